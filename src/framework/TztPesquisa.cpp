/*
 * Fills a line edit with a code picked in a search dialog, and checks codes typed by hand against
 * the same SQL. TVarnel holds the statement, its parameters and the target box; when that box
 * changes, its signal makes the button move its event filter to the new one. A click, or F3 in the
 * box, opens the dialog and puts the chosen value back, while leaving the box runs
 * VerificaCodigo(). Both paths call OnParam first, so the window can set parameter values before
 * the statement runs.
 */
#include "framework/TztPesquisa.h"

#include "framework/TF_PesquisaGlobal_zt.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

using platform::data::DatabaseError;
using platform::data::Field;
using platform::data::Param;
using platform::data::Params;
using platform::data::Query;

namespace {

// A result column as the outer query names it. A name the statement gives
// as a quoted alias ("UF", "Razão Social") is quoted exactly: PostgreSQL keeps
// such a name as written, and an unquoted UF would be read as uf. Other plain
// upper-case names stay unquoted (Oracle folds them to upper case,
// PostgreSQL to lower); anything else is quoted.
QString columnRef(const QString &name, const QString &statement)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
    if (plain.match(name).hasMatch() && !TF_PesquisaGlobal_zt::captionsOf(statement).contains(name))
        return name;
    // An embedded quote is doubled, as SQL requires: a"b becomes "a""b".
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// Copies values by parameter name. Parameters that the query doesn't mention are skipped, so the
// same list serves queries of different text.
void bindAll(Query &query, const Params &params)
{
    for (const Param &p : params) {
        if (Param *mine = query.findParam(p.name()))
            *mine = p;
    }
}

} // namespace

// ------------------------------------------------------------------ options

TVarnel::TVarnel(QObject *parent) : QObject(parent)
{
}

// Rebuilds the parameter list from the names in the new text. A parameter whose name was there
// before, in whatever case, keeps its value; new names start fresh and vanished ones are dropped.
// If :emp is set and the new text uses :EMP and :uf, the value of emp survives and uf has to be
// set.
void TVarnel::setSQL(const QStringList &lines)
{
    m_sql = lines;
    platform::data::Params fresh;
    for (const QString &name : Query::parameterNames(m_sql.join(u'\n'))) {
        const auto old = std::find_if(m_params.cbegin(), m_params.cend(), [&](const Param &p) {
            return p.name().compare(name, Qt::CaseInsensitive) == 0;
        });
        fresh << (old != m_params.cend() ? *old : Param(name));
    }
    m_params = fresh;
}

// The reference points into m_params, which setSQL() replaces: set the SQL first, and don't hold
// the reference across a change of it. An unknown name throws.
Param &TVarnel::ParamByName(const QString &name)
{
    for (Param &p : m_params) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    throw DatabaseError(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

void TVarnel::setReturn(QLineEdit *edit)
{
    QLineEdit *previous = m_return;
    if (previous == edit)
        return;
    // Stored before the signal goes out, so a receiver that asks Return() already sees the new
    // box. The old one travels with the signal because it can't be asked for any more.
    m_return = edit;
    Q_EMIT returnChanged(previous, edit);
}

// ------------------------------------------------------------------ button

TztPesquisa::TztPesquisa(QWidget *parent)
    : platform::ui::SpeedButton(parent)
    , m_options(new TVarnel(this))
{
    setIcon(glyph());
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(16, 16));
    setToolTip(QStringLiteral("Pesquisar (F3)"));
    connect(m_options, &TVarnel::returnChanged, this, &TztPesquisa::watch);
    // First in line: the window's own click handler runs after the lookup.
    connect(this, &QAbstractButton::clicked, this, &TztPesquisa::Click);
}

TztPesquisa::~TztPesquisa()
{
    // The options are a child object, deleted later by QObject's destructor, so they can still be
    // used here.
    if (QLineEdit *edit = m_options->Return())
        edit->removeEventFilter(this);
}

QIcon TztPesquisa::glyph()
{
    return TF_PesquisaGlobal_zt::glyph();
}

// Keeps the filter on one box at a time. Either pointer may be null, for the first assignment or
// when the box is taken away.
void TztPesquisa::watch(QLineEdit *previous, QLineEdit *current)
{
    if (previous)
        previous->removeEventFilter(this);
    if (current)
        current->installEventFilter(this);
}

void TztPesquisa::fireParam()
{
    if (OnParam)
        OnParam(*this);
}

void TztPesquisa::Click()
{
    try {
        fireParam();
        TF_PesquisaGlobal_zt dialog(window(), m_options->Connection());
        dialog.setObjectName(QStringLiteral("F_PesquisaGlobal_zt"));
        dialog.resize(m_options->Width, dialog.height());
        // Taken after fireParam(), so the dialog gets the values that OnParam has just set.
        dialog.setParams(m_options->Params());
        const QVariant value = dialog.Open(m_options->statement(), m_options->Result, m_options->Default,
                                           int(m_options->Operator) + 1, pgStyle::pgWordSearch,
                                           m_options->PacketRecords);
        // A null value ends the click here, with the box, the description and the focus left as
        // they were.
        if (value.isNull())
            return;
        putValue(value, dialog.chosenText(m_options->Result));
        // ResultDesc and Result count columns from 1; 0 or less means there is no description
        // column.
        if (QLabel *description = m_options->Description(); description && m_options->ResultDesc > 0)
            description->setText(dialog.chosenText(m_options->ResultDesc));
        if (QLineEdit *edit = m_options->Return())
            edit->setFocus();
    } catch (const DatabaseError &e) {
        platform::ui::showError(e.message(), window());
    }
}

void TztPesquisa::putValue(const QVariant &value, const QString &text)
{
    QLineEdit *edit = m_options->Return();
    if (!edit)
        return;
    // A bound box gets the raw value, written through its link to the field; a plain box, or a
    // DBEdit without a field, gets the text shown in the dialog.
    if (auto *bound = qobject_cast<platform::ui::DBEdit *>(edit); bound && bound->field()) {
        // Into the field: the dataset goes into edit state first.
        bound->dataLink().write(value);
        return;
    }
    edit->setText(text);
}

// Runs two queries: one that finds the name and type of the code column, then one that looks for
// the code in it. Returns true when the code exists or there is nothing to check, and false after
// telling the user. Database errors are thrown on to the caller.
bool TztPesquisa::VerificaCodigo()
{
    QLineEdit *edit = m_options->Return();
    if (!edit || m_options->Result <= 0)
        return true;
    const QString code = edit->text().trimmed();
    fireParam();
    // Wrapping lets the condition be added outside, whatever WHERE or GROUP BY the statement has.
    // The line break before the closing parenthesis keeps a trailing -- comment from swallowing
    // it.
    const QString statement = QStringLiteral("SELECT * FROM (\n") + m_options->statement() + QStringLiteral("\n)");

    // The name of the code column, from the statement's columns alone.
    QString name;
    bool numeric = false;
    {
        Query columns(m_options->Connection());
        // ROWNUM = 0 matches no row, yet the result still describes its columns.
        columns.setSql(statement + QStringLiteral(" WHERE ROWNUM = 0"));
        bindAll(columns, m_options->Params());
        columns.open();
        const Field *field = columns.field(m_options->Result - 1);
        // Result points past the last column, so the code is accepted unchecked.
        if (!field)
            return true;
        name = field->fieldName();
        numeric = field->isNumeric();
    }

    Query check(m_options->Connection());
    check.setSql(statement + QStringLiteral(" WHERE ") + columnRef(name, statement) + QStringLiteral(" = :campo"));
    bindAll(check, m_options->Params());
    Param &campo = check.paramByName(QStringLiteral("campo"));
    bool found = false;
    if (numeric) {
        // A code column of numbers is compared as a number; a text that is
        // no number is no code.
        bool ok = false;
        // A decimal comma is accepted: "12,5" is looked up as 12.5. "1.234,5" turns into
        // "1.234.5", fails to parse and counts as not found without the query being opened.
        const double number = QString(code).replace(u',', u'.').toDouble(&ok);
        if (ok) {
            campo.setAsFloat(number);
            check.open();
            found = !check.isEmpty();
        }
    } else {
        campo.setAsString(code);
        check.open();
        found = !check.isEmpty();
    }

    QLabel *description = m_options->Description();
    if (found) {
        if (description && m_options->ResultDesc > 0) {
            const Field *shown = check.field(m_options->ResultDesc - 1);
            // A ResultDesc beyond the last column empties the label, so no description of an
            // earlier code stays behind.
            description->setText(shown ? shown->displayText() : QString());
        }
        return true;
    }
    platform::ui::showMessage({m_options->MsgNotFound, {}, platform::ui::MessageIcon::Error, QMessageBox::Ok,
                               QMessageBox::Ok},
                              window());
    if (description)
        description->setText(m_options->MsgNotFound);
    // Back into the box once the focus has finished moving away from it.
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    return false;
}

bool TztPesquisa::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_options->Return())
        return SpeedButton::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        // click() emits clicked, so F3 runs the lookup and then the window's own handler, just
        // like the mouse. The key is consumed even while the button is disabled.
        if (isEnabled())
            click();
        return true;
    }
    // The filter sees the event before the box does, so the text checked is still as typed. Each
    // path of this branch returns false, because the line edit has to handle its own loss of
    // focus.
    if (event->type() == QEvent::FocusOut && !m_checking) {
        // Leaving for another control of the window (not for a message box,
        // a menu or the dialog itself).
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        auto *edit = m_options->Return();
        // An empty box means no code, which is allowed; a hidden one has no one typing in it.
        if (edit->text().trimmed().isEmpty() || !edit->isVisible())
            return false;
        // A further loss of focus while VerificaCodigo() is running must not start a second check
        // and a second message.
        m_checking = true;
        try {
            // The result isn't needed here: on a missing code VerificaCodigo() has already shown
            // the message and arranged for the focus to return.
            VerificaCodigo();
        } catch (const DatabaseError &e) {
            platform::ui::showError(e.message(), window());
        }
        m_checking = false;
    }
    return false;
}
