/*
 * Fills a combo box from the rows of a data set and keeps the chosen key apart from the list, so
 * the key survives a rebuild and may even have no row. A change in the list source or its fields
 * goes through reload(), which rebuilds the model and then shows the kept key again. A choice in
 * the list sets the key and moves the data set's cursor, while typed text only sets the key.
 * m_refreshing marks changes made by the code itself, so the handlers of user input ignore them.
 */
#include "platform/ui/LookupComboBox.h"

#include "platform/Variants.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/ErrorGuard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

using platform::data::DataSet;
using platform::data::DataSource;
using platform::data::Field;

namespace platform::ui {

namespace {

constexpr int kKeyRole = Qt::UserRole; // so that currentData() is the key
// The data set row an item was built from. Inserting or removing rows triggers a rebuild, which
// numbers the items afresh.
constexpr int kRowRole = Qt::UserRole + 1;

// The list of a combo with several list fields: a table with a caption over
// each column and whole rows selected.
QTableView *tableList()
{
    // Created without a parent: setView() hands it to the combo, which then owns it.
    auto *view = new QTableView;
    view->setObjectName(QStringLiteral("lookupList"));
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setShowGrid(false);
    view->setWordWrap(false);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

} // namespace

LookupComboBox::LookupComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_model(new QStandardItemModel(this))
{
    setModel(m_model);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &LookupComboBox::chosen);
}

LookupComboBox::~LookupComboBox() = default;

void LookupComboBox::setListSource(DataSource *source)
{
    // Without this, a source that was replaced would go on triggering reloads.
    for (const auto &c : std::as_const(m_listConnections))
        disconnect(c);
    m_listConnections.clear();
    m_listSource = source;
    if (source) {
        const auto again = [this] { reload(); };
        m_listConnections << connect(source, &DataSource::dataSetReplaced, this, again);
        m_listConnections << connect(source, &DataSource::dataSetChanged, this, again);
        m_listConnections << connect(source, &DataSource::rowInserted, this, again);
        m_listConnections << connect(source, &DataSource::rowRemoved, this, again);
        m_listConnections << connect(source, &DataSource::rowChanged, this, again);
        m_listConnections << connect(source, &QObject::destroyed, this, again);
    }
    reload();
}

void LookupComboBox::setKeyField(const QString &name)
{
    m_keyField = name;
    reload();
}

void LookupComboBox::setListField(const QString &names)
{
    m_listField = names;
    reload();
}

// Splits at semicolons and trims, so "code; name" gives two columns. With no list field, the key
// itself is shown.
QStringList LookupComboBox::listFields() const
{
    QStringList names;
    for (const QString &name : m_listField.split(u';', Qt::SkipEmptyParts))
        names << name.trimmed();
    if (names.isEmpty() && !m_keyField.isEmpty())
        names << m_keyField;
    return names;
}

void LookupComboBox::setListFieldIndex(int index)
{
    // Only the lower bound is fixed here; reload() applies the upper one, once the number of
    // columns is known.
    m_listFieldIndex = std::max(0, index);
    reload();
}

void LookupComboBox::setFreeText(bool on)
{
    if (m_freeText == on)
        return;
    m_freeText = on;
    m_refreshing = true;
    setEditable(on);
    if (on) {
        // The line edit exists only while the combo is editable, so each switch to free text has a
        // new one to set up and connect.
        setCompleter(nullptr); // a typed number is the operator's, never completed to another
        connect(lineEdit(), &QLineEdit::textEdited, this, &LookupComboBox::typed);
    }
    m_refreshing = false;
    showKey(m_key);
}

// The list stays empty unless the source is enabled, its data set is active, and the key field and
// all list fields are found. The key is kept even then.
void LookupComboBox::reload()
{
    m_refreshing = true;
    m_model->clear();
    const QStringList names = listFields();
    DataSet *list = m_listSource && m_listSource->enabled() ? m_listSource->dataSet() : nullptr;
    const Field *key = list && list->active() ? list->findField(m_keyField) : nullptr;
    QList<const Field *> shown;
    for (const QString &name : names) {
        if (const Field *f = key ? list->findField(name) : nullptr)
            shown << f;
    }
    if (key && shown.size() == names.size()) {
        const int rows = list->recordCount();
        m_model->setColumnCount(int(shown.size()));
        for (int c = 0; c < shown.size(); ++c)
            m_model->setHeaderData(c, Qt::Horizontal, shown[c]->displayLabel());
        for (int row = 0; row < rows; ++row) {
            const QVariant value = list->value(row, key->index());
            QList<QStandardItem *> items;
            for (const Field *f : std::as_const(shown)) {
                auto *item = new QStandardItem(list->displayText(row, f->index()));
                // Each column's item carries the key and row, because itemData() reads from
                // whichever column is the model column.
                item->setData(value, kKeyRole);
                item->setData(row, kRowRole);
                item->setEditable(false);
                items << item;
            }
            m_model->appendRow(items);
        }
    }
    // Index 5 with two columns becomes 1; an empty model gives 0.
    setModelColumn(std::min(m_listFieldIndex, std::max(0, m_model->columnCount() - 1)));
    // Several columns: a table with captions; one: the usual list.
    const bool table = m_model->columnCount() > 1;
    // The view is replaced only when its kind changes, since a reload follows every row change.
    if (table != bool(qobject_cast<QTableView *>(view())))
        setView(table ? static_cast<QAbstractItemView *>(tableList()) : new QListView);
    m_refreshing = false;
    showKey(m_key);
}

// The first matching row wins when keys repeat; a null key matches no row.
int LookupComboBox::rowOfKey(const QVariant &key) const
{
    if (platform::isNullValue(key))
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (platform::sameShownValue(itemData(i, kKeyRole), key))
            return i;
    }
    return -1;
}

// A key without a row leaves the combo blank, or shows as its own text with free text on. The
// display is updated before setKey(), so receivers of keyValueChanged find the new text in place.
void LookupComboBox::showKey(const QVariant &key)
{
    const bool was = m_refreshing;
    m_refreshing = true;
    const int at = rowOfKey(key);
    setCurrentIndex(at);
    if (m_freeText && at < 0)
        setEditText(platform::isNullValue(key) ? QString() : key.toString());
    m_refreshing = was;
    setKey(key);
}

// Any null value is stored as an invalid QVariant. The comparison must come before the assignment,
// and the signal after it, so that receivers read the new key.
void LookupComboBox::setKey(const QVariant &key)
{
    const bool changed = !platform::sameStoredValue(key, m_key);
    m_key = platform::isNullValue(key) ? QVariant() : key;
    if (changed)
        Q_EMIT keyValueChanged(m_key);
}

// keyValueChanged goes out before the list's cursor moves. A key without a row gives index -1 and
// leaves the cursor where it is.
void LookupComboBox::setKeyValue(const QVariant &key)
{
    showKey(key);
    moveListCursor(currentIndex());
}

void LookupComboBox::moveListCursor(int index)
{
    DataSet *list = m_listSource && m_listSource->enabled() ? m_listSource->dataSet() : nullptr;
    if (!list || !list->active() || index < 0)
        return;
    const int row = itemData(index, kRowRole).toInt();
    if (row == list->currentRow())
        return;
    runGuarded(this, [list, row] { list->setCurrentRow(row); });
}

void LookupComboBox::chosen(int index)
{
    if (m_refreshing || index < 0)
        return;
    keyChosen(itemData(index, kKeyRole));
}

void LookupComboBox::keyChosen(const QVariant &key)
{
    setKeyValue(key);
}

// Matches whole texts regardless of case: with a row shown as "ABC", typing "abc" gives that row's
// key, while "ab" is stored as the text "ab". It calls setKey() rather than showKey(), which would
// rewrite the text under the operator's hands.
void LookupComboBox::typed(const QString &text)
{
    if (m_refreshing)
        return;
    // The row whose shown text this is stands for its key; any other text
    // stands for itself.
    QVariant key = text.isEmpty() ? QVariant() : QVariant(text);
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            key = itemData(i, kKeyRole);
            break;
        }
    }
    setKey(key);
}

void LookupComboBox::showPopup()
{
    // Sent first, so a receiver may still refill the list; the view is fetched afterwards because
    // a reload can replace it.
    Q_EMIT dropDown();
    if (auto *table = qobject_cast<QTableView *>(view())) {
        // As wide as its columns, and never narrower than the box.
        table->resizeColumnsToContents();
        int width = 0;
        for (int c = 0; c < m_model->columnCount(); ++c)
            width += table->columnWidth(c) + 12;
        // Columns of 60 and 140 make 224; with a scroll bar of 16 that is 240, so a box 300 wide
        // keeps the list at 300.
        table->setMinimumWidth(std::max(width + table->verticalScrollBar()->sizeHint().width(), this->width()));
    }
    m_dropped = true; // (the list takes the focus while it opens)
    QComboBox::showPopup();
    // An empty combo opens no list, so the flag is set to what really happened.
    m_dropped = view()->isVisible();
}

void LookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_dropped)
        return;
    // Cleared at once, so one opening yields a single closeUp however often hidePopup() is called.
    m_dropped = false;
    // The combo chooses the row only after hiding its list: the close-up is
    // told once the choice is made.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT closeUp(); }, Qt::QueuedConnection);
}

// Emits exited() only when the focus really leaves the combo, not when its list opens or the whole
// window loses activation.
void LookupComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason || m_dropped)
        return;
    // The focus went into the combo's own list.
    const QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == view() || view()->isAncestorOf(focus) || focus->window() == view()->window()))
        return;
    Q_EMIT exited();
}

} // namespace platform::ui
