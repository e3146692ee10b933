/*
 * Wires buttons to the add, edit, delete and save work on one cached dataset and runs the modal
 * window in which a row is edited. The click methods run inside guarded, so an error thrown midway
 * skips the rest of that click. CreateFormDetail and eventFilter work as a pair: a close of the
 * detail window passes through mayClose, and a refused close makes the loop show the window again.
 * The dataset's edit state links them, as it decides whether there is anything to save or to ask
 * about.
 */
#include "framework/TztDataControl.h"

#include "connection/TGlobal_Library.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Transaction.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialog>

using platform::data::ClientDataSet;
using platform::data::DataSetState;
using platform::data::DatabaseError;

TztDataControl::TztDataControl(QWidget *window) : QObject(window), m_window(window)
{
}

// The pointer is null if the detail window was already destroyed with its parent, and deleting
// null does nothing.
TztDataControl::~TztDataControl()
{
    delete m_detail.data();
}

// An existing detail window is kept, so the new factory is used only once there is none.
void TztDataControl::setFormDetail(FormFactory factory)
{
    m_formDetail = std::move(factory);
    // A detail window made before answers to the controller from now on.
    if (m_detail) {
        // Removing and installing again puts this filter ahead of others installed on the window
        // since.
        m_detail->removeEventFilter(this);
        m_detail->installEventFilter(this);
    }
}

// The old connection is dropped first, or the previous button would go on triggering this slot's
// work. A null button leaves the slot without a connection.
void TztDataControl::takeOver(TakenButton &slot, QAbstractButton *button, ClickHandler own,
                              void (TztDataControl::*click)())
{
    if (slot.connection)
        disconnect(slot.connection);
    slot.button = button;
    slot.own = std::move(own);
    slot.connection = {};
    if (button)
        slot.connection = connect(button, &QAbstractButton::clicked, this, [this, click] { (this->*click)(); });
}

void TztDataControl::setButtonInsert(QAbstractButton *button, ClickHandler own)
{
    takeOver(m_insert, button, std::move(own), &TztDataControl::insertClick);
}

void TztDataControl::setButtonEdit(QAbstractButton *button, ClickHandler own)
{
    takeOver(m_edit, button, std::move(own), &TztDataControl::editClick);
}

void TztDataControl::setButtonDelete(QAbstractButton *button, ClickHandler own)
{
    takeOver(m_delete, button, std::move(own), &TztDataControl::deleteClick);
}

void TztDataControl::setButtonPost(QAbstractButton *button, ClickHandler own)
{
    takeOver(m_post, button, std::move(own), &TztDataControl::postClick);
}

void TztDataControl::setButtonPostInsert(QAbstractButton *button, ClickHandler own)
{
    takeOver(m_postInsert, button, std::move(own), &TztDataControl::postInsertClick);
}

void TztDataControl::guarded(const std::function<void()> &work)
{
    platform::ui::runGuarded(m_window, work);
}

// An exception from the own logic keeps the row from being appended.
void TztDataControl::insertClick()
{
    guarded([this] {
        if (m_insert.own)
            m_insert.own();
        Insert(true);
    });
}

// Edit returns after the modal window has closed, so the own logic finds the row as the operator
// left it.
void TztDataControl::editClick()
{
    guarded([this] {
        Edit();
        if (m_edit.own)
            m_edit.own();
    });
}

void TztDataControl::deleteClick()
{
    guarded([this] {
        Delete();
        if (m_delete.own)
            m_delete.own();
    });
}

// Post comes before the close, because a row still in edit state would bring up the save question
// in mayClose.
void TztDataControl::postClick()
{
    guarded([this] {
        if (m_post.own)
            m_post.own();
        Post();
        if (m_detail)
            m_detail->close();
    });
}

void TztDataControl::postInsertClick()
{
    guarded([this] {
        // A row nobody typed into is not written: the new row replaces it.
        if (editing() && m_mainTable->modified())
            Post();
        Insert(false);
        if (m_postInsert.own)
            m_postInsert.own();
    });
}

bool TztDataControl::editing() const
{
    return m_mainTable
           && (m_mainTable->isEditing());
}

void TztDataControl::OpenDataSet()
{
    if (m_mainTable && !m_mainTable->active())
        m_mainTable->open();
}

// The row is appended before the window opens, so the window starts on the new row. Without
// ShowFormDetail, the closing FirstFucus moves the focus in a detail window already in use back to
// its first field.
void TztDataControl::Insert(bool ShowFormDetail)
{
    if (!m_mainTable)
        return;
    OpenDataSet();
    m_mainTable->append();
    if (ShowFormDetail)
        CreateFormDetail();
    FirstFucus();
}

// Does not put the dataset in edit state itself, and mayClose asks nothing as long as it is in
// none.
void TztDataControl::Edit()
{
    if (m_mainTable && m_mainTable->active() && !m_mainTable->isEmpty())
        CreateFormDetail();
}

// If post() throws, applyUpdates is not reached and the row's changes stay unapplied.
void TztDataControl::Post()
{
    if (!editing())
        return;
    m_mainTable->post();
    m_mainTable->applyUpdates(-1);
}

void TztDataControl::Delete()
{
    if (!m_mainTable || !m_mainTable->active() || m_mainTable->isEmpty())
        return;
    const auto answer = platform::ui::showMessage({QStringLiteral("Deseja excluir registro?"), {},
                                                   platform::ui::MessageIcon::Question,
                                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
                                                  m_window);
    if (answer != QMessageBox::Yes)
        return;
    // The transaction has to run on the connection the updates go through, hence the provider's
    // own. The global one steps in when the table has no provider or the provider no connection.
    platform::data::Connection *connection =
        m_mainTable->provider() && m_mainTable->provider()->connection() ? m_mainTable->provider()->connection()
                                                                          : &DBXConnection();
    try {
        // Declared inside the try block, so that unwinding destroys it before the handler below
        // starts.
        platform::data::Transaction transaction(*connection);
        m_mainTable->deleteRecord();
        m_mainTable->applyUpdates(-1);
        transaction.commit();
    } catch (...) {
        // The transaction guard has rolled back; the row comes back.
        m_mainTable->cancelUpdates();
        throw;
    }
}

// Returns without a window when no factory is set or the factory gives null.
void TztDataControl::CreateFormDetail()
{
    if (!m_detail) {
        if (!m_formDetail)
            return;
        m_detail = m_formDetail(m_window);
        if (!m_detail)
            return;
        m_detail->installEventFilter(this);
    }
    FirstFucus();
    // Once the question was answered with Yes or No, the row is no longer in edit state and the
    // extra close() passes without asking again.
    for (;;) {
        platform::ui::showModal(m_detail);
        // However the window went away, it closes once more here; unsaved
        // changes are asked about, and Cancel brings the window back.
        if (!m_detail || m_detail->close())
            break;
    }
}

void TztDataControl::FirstFucus()
{
    if (m_firstTabField && m_detail && m_detail->isAncestorOf(m_firstTabField))
        m_firstTabField->setFocus();
}

// Reached from the filter of the detail window's close event, so m_detail is set here.
bool TztDataControl::mayClose()
{
    if (!editing())
        return true;
    // What is typed in the focused box counts as typed.
    if (auto *edit = qobject_cast<platform::ui::DBEdit *>(m_detail->focusWidget()); edit && !edit->updateRecord())
        return false;
    const auto answer = platform::ui::showMessage({QStringLiteral("Deseja gravar os dados alterados ?"), {},
                                                   platform::ui::MessageIcon::Question,
                                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                   QMessageBox::Yes},
                                                  m_detail);
    switch (answer) {
    case QMessageBox::Yes:
        try {
            Post();
        } catch (const DatabaseError &e) {
            // Not saved: the window stays with the row as typed.
            platform::ui::showError(e.message(), m_detail);
            return false;
        } catch (const platform::data::Abort &) {
            // Refused by the dataset's own check, which has said why.
            return false;
        }
        return true;
    case QMessageBox::No:
        // Also drops the text that updateRecord took from the focused box above.
        m_mainTable->cancel();
        return true;
    default:
        return false;
    }
}

bool TztDataControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_detail && event->type() == QEvent::Close) {
        if (!mayClose()) {
            // Ignored as well as swallowed: close() then answers false, which sends the loop in
            // CreateFormDetail round again.
            event->ignore();
            return true;
        }
        // The window's own close handling runs next.
        return false;
    }
    return QObject::eventFilter(watched, event);
}
