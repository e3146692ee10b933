/*
 * Runs a lookup statement, shows its rows in a grid, narrows them by the operator's text and hands
 * back the accepted row. Prepare builds the statement, reads it through run and lays out grid and
 * combo boxes; Open adds the modal loop and copies the chosen row into chosenValues and
 * chosenTexts. The value of packetRecord picks the path: at -1 the loaded rows are filtered in the
 * grid, otherwise searchInDatabase and sortBy edit commandText line by line and run it again.
 * Captions taken from the SQL tie result columns, combo entries and generated conditions together,
 * so Prepare must succeed before a search can do anything.
 */
#include "framework/TF_PesquisaGlobal_zt.h"

#include "framework/TCF_Global_Form7.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DisplayFormat.h"
#include "platform/data/Provider.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"
#include "ui_TF_PesquisaGlobal_zt.h"

#include <QAction>
#include <QHeaderView>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

using platform::data::ClientDataSet;
using platform::data::Connection;
using platform::data::DataSetModel;
using platform::data::DataSource;
using platform::data::DatabaseError;
using platform::data::Field;
using platform::data::FieldType;
using platform::data::Params;
using platform::data::Provider;
using platform::data::Query;
using platform::ui::FilterOperator;
using platform::ui::GridView;

namespace {

// Both marks stand alone on a line of the paged statement. searchInDatabase and sortBy split
// commandText at line breaks and look for a line equal to the mark, so a mark that shares its line
// with other text is not found and the search or sort does nothing.
const QString kWhereMark = QStringLiteral("/* Clausula WHERE */");
const QString kOrderMark = QStringLiteral("/* Clausula ORDER BY */");
// The bind that carries the operator's search text.
const QString kSearchBind = QStringLiteral("VALOR_PESQUISA");

// The values are the positions in ComboBox2 and the indexes of both comparison tables, so the
// order here, in the list and in the tables must change together. Callers pass DefaultOperator
// 1-based: 4 selects Igual, which is 3.
enum Operator { Iniciado, Finalizado, Contendo, Igual, Menor, MenorIgual, Maior, MaiorIgual, Diferente };

// Makes an SQL identifier of a caption by doubling the quotes inside it: Qtd "A" becomes "Qtd
// ""A""". captionsOf undoes the same doubling when it reads a name.
QString quoted(const QString &caption)
{
    QString inner = caption;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

// The hourglass while a search runs.
struct WaitCursor
{
    // Restoring in the destructor brings the old cursor back even when a DatabaseError leaves run.
    // Qt stacks override cursors, so nested waits unwind in order.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool isIntegral(FieldType t)
{
    return t == FieldType::Int8 || t == FieldType::Int16 || t == FieldType::Int32 || t == FieldType::Int64;
}

} // namespace

// The data objects and menus are plain pointers because their Qt parents own them; only this
// struct is held by the dialog's unique_ptr.
struct TF_PesquisaGlobal_zt::Private
{
    Ui::F_PesquisaGlobal_zt ui;
    Connection *connection = nullptr;
    Query *qryPesquisa = nullptr;
    Provider *dsp = nullptr;
    ClientDataSet *cdsPesquisa = nullptr;
    DataSource *dtsPesquisa = nullptr;
    DataSetModel *model = nullptr;
    QMenu *menu = nullptr;
    QMenu *searchMenu = nullptr;

    // Holds the caller's values and, during a database search with text, one extra entry named
    // VALOR_PESQUISA, which searchInDatabase replaces on the next search.
    Params params;
    // Entry i is used as the caption of result column i. That holds when the first quoted names in
    // the statement are its column aliases, in order and without repeats; a column past the end of
    // the list falls back to its field name.
    QStringList Campos;
    // The statement without the row limit that run wraps around it, so searches, sorts and further
    // packets all start from the same text.
    QString commandText;
    // At -1 all rows are loaded and searched in memory. A positive value is the packet size. With
    // any other value searches go to the database but the rows are read without a limit.
    int packetRecord = -1;
    pgStyle style = pgStyle::pgWordSearch;
    QVariantList chosenValues;
    QStringList chosenTexts;
    // True while Prepare refills the combo boxes, whose change signals would otherwise start a
    // filter on half-built lists.
    bool opening = false;
    int limit = 0;          // rows read at most (paged)
    // Blocks re-entry: putting back the current cell and the scroll position in fetchMore can emit
    // the very signals that call fetchMore.
    bool fetching = false;

    // Reads the rows of a statement. Paged, only the first `limit` rows are
    // read; more come as the operator reaches the last row (fetchMore).
    void run(const QString &text, int rows = 0)
    {
        const WaitCursor wait;
        // With packets of 50, a first read passes rows as 0 and gets a limit of 50; the next
        // packet passes 100 and gets 100. A limit of 0 means unpaged.
        limit = packetRecord > 0 ? qMax(rows, packetRecord) : 0;
        // The statement, its ORDER BY included, sits inside the subquery, so ROWNUM counts rows
        // that are already ordered and the limit keeps the first ones of that order. The line
        // break before the closing parenthesis keeps a trailing line comment from swallowing it.
        const QString read = limit > 0 ? QStringLiteral("SELECT * FROM (\n") + text
                                             + QStringLiteral("\n) WHERE ROWNUM <= ") + QString::number(limit)
                                       : text;
        qryPesquisa->setSql(read);
        // A value whose name the statement does not contain is skipped, so a search bind left over
        // from an earlier statement does no harm after a new Prepare.
        for (const auto &p : std::as_const(params)) {
            if (platform::data::Param *mine = qryPesquisa->findParam(p.name()))
                *mine = p;
        }
        cdsPesquisa->setCommandText(read);
        cdsPesquisa->close();
        cdsPesquisa->open();
        // Stored last, so when opening throws, the text of the last successful read stays the base
        // for the next search or sort.
        commandText = text;
    }

    // The next packet of rows, when the last one read was full.
    void fetchMore()
    {
        // Fewer rows than the limit means the last read reached the end: 37 rows under a limit of
        // 50 leave nothing to fetch. Unpaged reads have a limit of 0 and stop here too.
        if (limit <= 0 || fetching || !cdsPesquisa->active() || cdsPesquisa->recordCount() < limit)
            return;
        fetching = true;
        GridView *grid = ui.cxGrid1;
        const int current = grid->currentIndex().row();
        const int scrolled = grid->verticalScrollBar()->value();
        // Reads the statement again from its first row with a larger limit rather than appending
        // rows. The data set is closed and reopened on the way, which is why the row and scroll
        // position are saved before and put back after.
        run(commandText, limit + packetRecord);
        if (current >= 0)
            grid->setCurrentCell(current, grid->currentColumn());
        grid->verticalScrollBar()->setValue(scrolled);
        fetching = false;
    }

    // The result column the selected entry of ComboBox1 stands for.
    int searchColumn() const
    {
        // The item data carries the result column, which differs from the list position once ROWID
        // has been taken out. With no entry selected the data is invalid and -1 tells the callers
        // to search without a condition.
        const QVariant column = ui.ComboBox1->currentData();
        return column.isValid() ? column.toInt() : -1;
    }

    QString searchValue() const
    {
        // Surrounding blanks are dropped, so text made of blanks counts as empty and brings all
        // rows back. The case is changed here to match the UPPER or LOWER that searchInDatabase
        // puts around the column.
        QString value = ui.Word_Search->text().trimmed();
        if (ui.RadioMaiuscula->isChecked())
            value = value.toUpper();
        else if (ui.RadioMinuscula->isChecked())
            value = value.toLower();
        return value;
    }

    static QString likeValue(int op, const QString &value)
    {
        // For the text "silva", Iniciado gives "silva%", Finalizado "%silva" and Contendo, through
        // the default, "%silva%".
        switch (op) {
        case Iniciado: return value + u'%';
        case Finalizado: return u'%' + value;
        default: return u'%' + value + u'%';
        }
    }

    static bool isPattern(int op) { return op == Iniciado || op == Finalizado || op == Contendo; }

    // Replaces the grid filter's criterion with one built from the search box. With no text or no
    // valid column the filter stays cleared, so all the loaded rows can show again.
    void searchInMemory()
    {
        const WaitCursor wait;
        platform::ui::GridFilter *filter = ui.cxGrid1->filter();
        // No current row while rows come and go: the row chosen is the
        // first one left.
        ui.cxGrid1->selectionModel()->clearCurrentIndex();
        filter->beginUpdate();
        filter->clear();
        const QString value = searchValue();
        const int column = searchColumn();
        if (!value.isEmpty() && column >= 0 && column < cdsPesquisa->fieldCount()) {
            const Field *field = cdsPesquisa->field(column);
            // The index is -1 when nothing is selected in ComboBox2, so the table below is read
            // through qBound, which turns -1 into entry 0.
            const int op = ui.ComboBox2->currentIndex();
            // A number is found by its value: "12" finds 12, never 112.
            static const FilterOperator comparison[] = {FilterOperator::Like, FilterOperator::Like,
                                                        FilterOperator::Like, FilterOperator::Equal,
                                                        FilterOperator::Less, FilterOperator::LessEqual,
                                                        FilterOperator::Greater, FilterOperator::GreaterEqual,
                                                        FilterOperator::NotEqual};
            if (isPattern(op) && field->isNumeric())
                filter->addCriterion(field->fieldName(), FilterOperator::Equal, value);
            else if (isPattern(op))
                filter->addCriterion(field->fieldName(), FilterOperator::Like, likeValue(op, value));
            else
                filter->addCriterion(field->fieldName(), comparison[qBound(0, op, 8)], value);
        }
        // As in the database search, "Maiúsculas" and "Minúsculas" find the
        // text in any case; "Idêntico" only as typed.
        filter->setCaseInsensitive(!ui.RadioIdentico->isChecked());
        // The criterion and the case setting are both in place before the update ends, and the
        // first row is chosen afterwards, from the rows that remain.
        filter->endUpdate();
        selectFirstRow();
    }

    // Turns the typed text into one WHERE line and one bound value, puts the line between the two
    // marks of commandText and reads the rows again. Searching a numeric column "Saldo" for 12
    // with Igual gives WHERE "Saldo" = :VALOR_PESQUISA with 12 bound.
    void searchInDatabase()
    {
        const QString value = searchValue();
        const int column = searchColumn();
        QString condition;
        QVariant bound;
        if (!value.isEmpty() && column >= 0 && column < cdsPesquisa->fieldCount()) {
            const Field *field = cdsPesquisa->field(column);
            // The condition stands outside the subquery that holds the caller's statement, where a
            // column is known by its alias and not by its table name.
            const QString name = quoted(Campos.value(column, field->fieldName()));
            const int op = ui.ComboBox2->currentIndex();
            static const char *const comparison[] = {"LIKE", "LIKE", "LIKE", "=", "<", "<=", ">", ">=", "<>"};
            const QString sqlOp = QString::fromLatin1(comparison[qBound(0, op, 8)]);
            if (field->isNumeric()) {
                // Numbers compare as numbers; a pattern on a number asks for the number itself.
                bool ok = false;
                // A decimal comma is accepted: "12,5" becomes 12.5. Text that is no number binds a
                // null double, and since a comparison with null is never true in SQL, the search
                // finds no rows instead of failing.
                const double number = QString(value).replace(u',', u'.').toDouble(&ok);
                bound = ok ? QVariant(number) : QVariant(QMetaType::fromType<double>());
                condition = name + u' ' + (isPattern(op) ? QStringLiteral("=") : sqlOp) + u" :" + kSearchBind;
            } else if (field->isDateTime() && !isPattern(op)) {
                // TRUNC drops the time of day, so a row stamped 14:30 still equals its date. Text
                // that does not parse as a day binds a null date and finds nothing.
                const QDate date = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
                bound = date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
                condition = QStringLiteral("TRUNC(") + name + u") " + sqlOp + u" :" + kSearchBind;
            } else {
                // Pattern searches on dates work on the day written as text, so Contendo with
                // "/03/" finds the rows of March. This local name hides the column index declared
                // above.
                QString column = field->isDateTime() ? QStringLiteral("TO_CHAR(") + name + QStringLiteral(", 'DD/MM/YYYY')")
                                                     : name;
                // Both sides must be in the same case: "silva" is turned into "SILVA" by
                // searchValue, and UPPER on the column lets it match "Silva". With neither button
                // checked both sides stay as they are.
                if (ui.RadioMaiuscula->isChecked())
                    column = QStringLiteral("UPPER(") + column + u')';
                else if (ui.RadioMinuscula->isChecked())
                    column = QStringLiteral("LOWER(") + column + u')';
                // Oracle's LIKE has no escape character; PostgreSQL's takes
                // the backslash as one unless it is doubled.
                QString pattern = value;
                const platform::data::Connection *server = qryPesquisa->connection();
                if (isPattern(op) && server && server->dialect() == platform::data::Dialect::PostgreSQL)
                    pattern.replace(u'\\', QStringLiteral("\\\\"));
                // Wildcards and doubled backslashes belong to LIKE alone; the other comparisons
                // bind the text unchanged.
                bound = isPattern(op) ? likeValue(op, pattern) : value;
                condition = column + u' ' + sqlOp + u" :" + kSearchBind;
            }
        }
        QStringList lines = commandText.split(u'\n');
        const qsizetype where = lines.indexOf(kWhereMark);
        const qsizetype order = lines.indexOf(kOrderMark);
        // A missing ORDER mark gives -1, which is below any found WHERE mark, so this one test
        // covers either mark being absent as well as a wrong order.
        if (where < 0 || order < where)
            return;
        // Removes the condition of the previous search, so conditions replace one another and do
        // not pile up. On the first search the marks are adjacent and the range is empty. The
        // ORDER BY line lies after the second mark and survives.
        lines.erase(lines.begin() + where + 1, lines.begin() + order);
        if (!condition.isEmpty())
            lines.insert(where + 1, QStringLiteral("WHERE ") + condition);
        platform::data::Param search(kSearchBind);
        search.setValue(bound);
        // Taking the old entry out first keeps a single VALOR_PESQUISA in the list, and none when
        // the search has no condition.
        params.erase(std::remove_if(params.begin(), params.end(),
                                    [](const platform::data::Param &p) { return p.name() == kSearchBind; }),
                     params.end());
        if (!condition.isEmpty())
            params << search;
        // Called without a row count, so a new search starts again at one packet however many had
        // been read.
        run(lines.join(u'\n'));
        selectFirstRow();
    }

    // Paged rows are ordered by the database: the ordering line follows
    // the column the operator sorts the grid by (ascending).
    void sortBy(int section)
    {
        // A section without a grid column, or a column without a field in the data set, leaves the
        // order as it is.
        const platform::ui::GridColumn *column = ui.cxGrid1->columnForSection(section);
        const Field *field = column ? cdsPesquisa->findField(column->fieldName()) : nullptr;
        if (!field)
            return;
        QStringList lines = commandText.split(u'\n');
        const qsizetype order = lines.indexOf(kOrderMark);
        if (order < 0)
            return;
        // Everything after the mark is the ordering, so it can be cut to the end of the text. The
        // WHERE line stands before the mark, so the current search stays in force.
        lines.erase(lines.begin() + order + 1, lines.end());
        lines << QStringLiteral("ORDER BY ") + quoted(Campos.value(field->index(), field->fieldName()));
        run(lines.join(u'\n'));
        ui.cxGrid1->horizontalHeader()->setSortIndicatorShown(true);
        // A header flips its arrow when the same title is clicked again, but the line written
        // above has no DESC, so the arrow is set back to ascending to agree with the rows.
        ui.cxGrid1->horizontalHeader()->setSortIndicator(section, Qt::AscendingOrder);
        selectFirstRow();
    }

    void selectFirstRow()
    {
        GridView *grid = ui.cxGrid1;
        if (grid->model() && grid->model()->rowCount() > 0)
            grid->setCurrentCell(0, nullptr);
    }
};

// Builds the chain the rows travel through: query, provider, client data set, data source, model,
// grid. It stays closed here; Prepare opens it through run.
TF_PesquisaGlobal_zt::TF_PesquisaGlobal_zt(QWidget *parent, Connection *connection)
    : QDialog(parent)
    , d(std::make_unique<Private>())
{
    d->ui.setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->connection = connection;

    d->ui.Panel4->setColor(Qt::white);
    // the column the results are ordered by shows the sort arrow: every
    // column keeps room for it beside its caption, none shows it yet
    d->ui.cxGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    d->ui.cxGrid1->horizontalHeader()->setSortIndicatorShown(true);
    d->ui.B_OK->setIcon(TCF_Global_Form7::glyph(QStringLiteral("OK")));
    d->ui.B_Cancela->setIcon(TCF_Global_Form7::glyph(QStringLiteral("Cancela")));
    d->ui.B_Localiza->setIcon(glyph());

    d->qryPesquisa = new Query(connection, this);
    d->qryPesquisa->setObjectName(QStringLiteral("qryPesquisa"));
    d->dsp = new Provider(d->qryPesquisa, this);
    d->dsp->setObjectName(QStringLiteral("dsp"));
    // run hands its statement to the client data set as command text, so the provider has to
    // accept text from that side.
    d->dsp->setAllowCommandText(true);
    d->cdsPesquisa = new ClientDataSet(this);
    d->cdsPesquisa->setObjectName(QStringLiteral("cdsPesquisa"));
    d->cdsPesquisa->setProvider(d->dsp);
    d->cdsPesquisa->setReadOnly(true);
    d->dtsPesquisa = new DataSource(d->cdsPesquisa, this);
    d->dtsPesquisa->setObjectName(QStringLiteral("dtsPesquisa"));
    d->model = new DataSetModel(d->dtsPesquisa, this);

    GridView *grid = d->ui.cxGrid1;
    grid->setObjectName(QStringLiteral("cxGrid1"));
    grid->setModel(d->model);
    grid->setReadOnly(true);
    grid->setRowSelect(true);
    grid->setFooterVisible(true);
    platform::ui::GridStyleSheet sheet(QStringLiteral("cxGrid1DBTableView1"), {});
    const QColor highlight(0xCF, 0xCF, 0x9E);
    sheet.set(platform::ui::GridElement::ContentEven, {QStringLiteral("even"), QColor(0xF4, 0xF4, 0xEC), {}, grid->font()});
    sheet.set(platform::ui::GridElement::Selection, {QStringLiteral("selection"), highlight, Qt::black, grid->font()});
    sheet.set(platform::ui::GridElement::Inactive, {QStringLiteral("inactive"), highlight, Qt::black, grid->font()});
    sheet.set(platform::ui::GridElement::Indicator, {QStringLiteral("indicator"), highlight, Qt::black, grid->font()});
    grid->applyStyleSheet(sheet);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
    // Paged: reaching the last row, by the scroll bar or the keyboard, reads
    // the next packet.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // When all rows fit, the maximum is 0 and so is the value; asking for more than 0 keeps
        // that case, and the jump back to the top, from reading another packet.
        if (value > 0 && value == d->ui.cxGrid1->verticalScrollBar()->maximum())
            d->fetchMore();
    });
    connect(grid, &GridView::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row == d->cdsPesquisa->recordCount() - 1)
            d->fetchMore();
    });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Handles paged grids alone; with all rows loaded the grid sorts by itself, as Prepare
        // sets it up.
        if (d->packetRecord == -1 || !d->cdsPesquisa->active())
            return;
        try {
            d->sortBy(section);
        } catch (const DatabaseError &e) {
            platform::ui::showError(e.message(), this);
        }
    });

    connect(d->ui.B_OK, &QAbstractButton::clicked, this, [this] { accept(); });
    connect(d->ui.B_Cancela, &QAbstractButton::clicked, this, [this] { reject(); });
    connect(d->ui.B_Localiza, &QAbstractButton::clicked, this, [this] { Localizar(); });
    connect(d->ui.Word_Search, &QLineEdit::textChanged, this, [this](const QString &text) {
        d->ui.B_Localiza->setEnabled(!text.isEmpty());
        if (d->packetRecord == -1 && !d->opening)
            d->searchInMemory();
    });
    // A change of column, operator or case filters again what is typed.
    const auto again = [this] {
        // Paged searches cost a round trip to the database, so they wait for Localizar and do not
        // run on each change.
        if (d->packetRecord == -1 && !d->opening)
            d->searchInMemory();
    };
    connect(d->ui.ComboBox1, &QComboBox::currentIndexChanged, this, again);
    connect(d->ui.ComboBox2, &QComboBox::currentIndexChanged, this, again);
    for (QRadioButton *radio : {d->ui.RadioMaiuscula, d->ui.RadioMinuscula, d->ui.RadioIdentico})
        connect(radio, &QRadioButton::toggled, this, [again](bool on) {
            // Switching radio buttons emits toggled twice, once for the button going off and once
            // for the one going on; reacting to the second gives one search per change.
            if (on)
                again();
        });

    // Shortcut menus: F3 searches anywhere, Enter confirms (in the search
    // box it searches and goes to the grid), Esc cancels.
    d->menu = new QMenu(this);
    d->menu->setObjectName(QStringLiteral("PopupMenu1"));
    auto *localizar = d->menu->addAction(QStringLiteral("&Localizar"));
    localizar->setShortcut(Qt::Key_F3);
    localizar->setShortcutContext(Qt::WindowShortcut);
    // An action that is merely in a popup menu does not receive its shortcut from the window;
    // adding it to the dialog as well makes F3 work while the menu is closed.
    addAction(localizar);
    connect(localizar, &QAction::triggered, this, [this] { Localizar(); });
    // Enter and Esc are shown in the menus; the keys themselves are taken
    // by the search box and the grid (eventFilter) and by the dialog.
    const auto item = [this](QMenu *menu, const QString &caption, const QKeySequence &key, auto slot) {
        auto *action = new QAction(caption, menu);
        action->setShortcut(key);
        // The widget context ties the key to the menu that holds the action, so the shortcut text
        // is displayed without competing with the event filter for Enter.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, slot);
        menu->addAction(action);
    };
    item(d->menu, QStringLiteral("OK"), QKeySequence(Qt::Key_Return), [this] { accept(); });
    item(d->menu, QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape), [this] { reject(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { d->menu->popup(mapToGlobal(pos)); });
    d->searchMenu = new QMenu(d->ui.Word_Search);
    item(d->searchMenu, QStringLiteral("Localizar"), QKeySequence(Qt::Key_Return), [this] {
        Localizar();
        d->ui.cxGrid1->setFocus();
    });
    d->ui.Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->ui.Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { d->searchMenu->popup(d->ui.Word_Search->mapToGlobal(pos)); });
    d->ui.Word_Search->installEventFilter(this);
    d->ui.cxGrid1->setSearchBox(d->ui.Word_Search);
    grid->installEventFilter(this);
}

// Defined here because the unique_ptr needs the complete Private to delete it, and the header only
// declares that type.
TF_PesquisaGlobal_zt::~TF_PesquisaGlobal_zt() = default;

void TF_PesquisaGlobal_zt::setParams(const Params &params)
{
    // Replaces the whole list, and run is what copies it to the query, so the call has to come
    // before Open or Prepare for the first read to use it.
    d->params = params;
}

// Walks the text once, skipping strings and comments whole so that quotes inside them are not
// taken for names. SELECT A "Code", 'x "y"' "Name" gives Code and Name. Unterminated strings,
// comments or names simply run to the end of the text.
QStringList TF_PesquisaGlobal_zt::captionsOf(const QString &sql)
{
    // Double-quoted names outside strings and comments; each caption once.
    QStringList captions;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'') {
            for (++i; i < n; ++i) {
                if (sql.at(i) == u'\'') {
                    // Two quotes in a row are an escaped quote and the string goes on; a single
                    // one ends it.
                    if (i + 1 < n && sql.at(i + 1) == u'\'')
                        ++i;
                    else
                        break;
                }
            }
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            // The search starts after the opening two characters, so their asterisk cannot double
            // as the closing one. The index is left on the final slash and the loop's own step
            // moves past it.
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u'"') {
            QString name;
            for (++i; i < n; ++i) {
                if (sql.at(i) == u'"') {
                    if (i + 1 < n && sql.at(i + 1) == u'"') {
                        name += u'"';
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    name += sql.at(i);
                }
            }
            if (!captions.contains(name))
                captions << name;
        }
    }
    return captions;
}

bool TF_PesquisaGlobal_zt::Prepare(const QString &SQL, int DefaultField, int DefaultOperator, pgStyle Style,
                                   int PacketRecord, const QString &OrderField)
{
    // Set before run, which derives the row limit from it.
    d->packetRecord = PacketRecord;
    d->style = Style;
    d->Campos = captionsOf(SQL);
    // Values of an earlier Open are dropped at once, so after a failure or a cancel chosenValue
    // and chosenText return nothing from the previous choice.
    d->chosenValues.clear();
    d->chosenTexts.clear();

    QString text;
    if (PacketRecord == -1) {
        text = QStringLiteral("SELECT * FROM (\n") + SQL + QStringLiteral("\n)");
        if (!OrderField.isEmpty())
            text += QStringLiteral("\nORDER BY ") + quoted(OrderField);
    } else {
        // The fixed lines are laid out for later editing: a condition goes between the two marks,
        // the ordering after the second. The unpaged text above needs no marks because its
        // searches never rewrite it.
        QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), kWhereMark, kOrderMark};
        if (!OrderField.isEmpty())
            lines << QStringLiteral("ORDER BY ") + quoted(OrderField);
        text = lines.join(u'\n');
    }
    try {
        d->run(text);
    } catch (const DatabaseError &e) {
        // The dialog is not shown yet, so the error box belongs to its parent.
        platform::ui::showError(e.message(), parentWidget());
        return false;
    }

    // One grid column per result column, captioned in order.
    GridView *grid = d->ui.cxGrid1;
    // A dialog 640 wide with 4 columns gives 150 each. Text columns then take 7 pixels per
    // character between 40 and twice that share: size 30 gives 210, size 100 is cut from 700 to
    // 300.
    const int columnWidth = qMax(60, (width() - 40) / qMax(1, d->cdsPesquisa->fieldCount()));
    // Columns are added only to a grid that has none. A second Prepare on the same dialog starts
    // the loop at its end and keeps the existing columns, so its statement should return the same
    // fields.
    for (int i = grid->columns().isEmpty() ? 0 : d->cdsPesquisa->fieldCount(); i < d->cdsPesquisa->fieldCount(); ++i) {
        const Field *field = d->cdsPesquisa->field(i);
        platform::ui::GridColumn *column =
            grid->addColumn(field->fieldName(), d->Campos.value(i, field->fieldName()));
        if (field->isNumeric() || field->isDateTime())
            column->setWidth(80);
        else
            column->setWidth(qBound(40, field->size() * 7, qMax(columnWidth * 2, 120)));
        // The footer counts the rows found.
        if (i == 0)
            column->setSummary(platform::ui::SummaryKind::Count, QStringLiteral("0"));
    }

    // With every row loaded the operator filters each column from its
    // header and sorts by a click on a title, in memory; paged rows are
    // sorted by the database when a title is clicked.
    grid->setColumnFiltering(PacketRecord == -1);
    grid->setSorting(PacketRecord == -1);
    // The click signal that leads to sortBy depends on clickable titles, so this is set for paged
    // rows too, where grid sorting is off.
    grid->horizontalHeader()->setSectionsClickable(true);

    d->opening = true;
    const bool words = Style == pgStyle::pgWordSearch;
    d->ui.Panel1->setVisible(words);
    d->ui.B_Localiza->setVisible(words);
    if (words) {
        d->ui.ComboBox1->clear();
        // Each entry knows its result column, so that a column left out of
        // the list does not shift the others.
        for (int i = 0; i < d->Campos.size(); ++i)
            d->ui.ComboBox1->addItem(d->Campos[i], i);
        // DefaultField counts all result columns, so the entry is selected before ROWID is
        // removed; the other way round, the fields after ROWID would be off by one.
        d->ui.ComboBox1->setCurrentIndex(qBound(0, DefaultField - 1, int(d->ui.ComboBox1->count()) - 1));
        const int rowid = d->ui.ComboBox1->findText(QStringLiteral("ROWID"), Qt::MatchFixedString);
        // The remaining entries keep their stored column: with ROWID, Code and Name, the entry
        // Name moves to position 1 but still carries 2.
        if (rowid >= 0)
            d->ui.ComboBox1->removeItem(rowid);
        d->ui.ComboBox2->setCurrentIndex(qBound(0, DefaultOperator - 1, 8));
    }
    d->opening = false;
    d->selectFirstRow();
    return true;
}

QVariant TF_PesquisaGlobal_zt::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                    pgStyle Style, int PacketRecord, const QString &OrderField)
{
    if (!Prepare(SQL, DefaultField, DefaultOperator, Style, PacketRecord, OrderField))
        return {};
    GridView *grid = d->ui.cxGrid1;
    // Closing or cancelling returns an invalid QVariant, the same result as a failed statement or
    // an accepted dialog without a current row.
    if (platform::ui::showModal(this) != QDialog::Accepted)
        return {};
    QVariant result;
    const int row = d->cdsPesquisa->currentRow();
    // The data set's row supplies the values, while the grid's row confirms that a row is selected
    // on screen; both are required.
    if (row >= 0 && grid->currentRow() >= 0) {
        for (int i = 0; i < d->cdsPesquisa->fieldCount(); ++i) {
            d->chosenValues << d->cdsPesquisa->value(row, i);
            const QVariant v = d->chosenValues.last();
            const Field *field = d->cdsPesquisa->field(i);
            QString text = v.isNull() ? QString() : field->formatValue(v);
            // Numbers bypass the field's own formatting: integer types become plain digits and
            // other numeric types go through generalFloat. Dates and text keep formatValue, and a
            // null gives an empty string.
            if (!v.isNull() && field->isNumeric())
                text = isIntegral(field->dataType()) ? QString::number(v.toLongLong())
                                                     : platform::data::DisplayFormat::generalFloat(v.toDouble());
            d->chosenTexts << text;
        }
        result = chosenValue(ResultField);
    }
    // The row has been copied by now, so dropping the search criterion and the header filters
    // cannot change the result.
    grid->filter()->clear();
    grid->filter()->clearColumnCriteria();
    return result;
}

const QStringList &TF_PesquisaGlobal_zt::Campos() const
{
    return d->Campos;
}

QVariant TF_PesquisaGlobal_zt::chosenValue(int column) const
{
    // QList::value returns a default for an index out of range, so column 0, a column past the
    // last or a call without an accepted row gives an invalid QVariant.
    return d->chosenValues.value(column - 1);
}

QString TF_PesquisaGlobal_zt::chosenText(int column) const
{
    return d->chosenTexts.value(column - 1);
}

void TF_PesquisaGlobal_zt::Localizar()
{
    // Before Prepare has opened the rows there are no fields to search.
    if (!d->cdsPesquisa->active())
        return;
    try {
        if (d->packetRecord == -1)
            d->searchInMemory();
        else
            d->searchInDatabase();
    } catch (const DatabaseError &e) {
        platform::ui::showError(e.message(), this);
    }
}

QString TF_PesquisaGlobal_zt::commandText() const
{
    // For paged rows this includes the mark lines but not the ROWNUM limit, which run adds only to
    // the text it sends.
    return d->commandText;
}

ClientDataSet *TF_PesquisaGlobal_zt::cdsPesquisa() const
{
    return d->cdsPesquisa;
}

GridView *TF_PesquisaGlobal_zt::grid() const
{
    return d->ui.cxGrid1;
}

bool TF_PesquisaGlobal_zt::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter with Ctrl or Alt is left to normal handling. The keypad's Enter counts, since its
        // keypad modifier is not among those tested.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (enter && watched == d->ui.Word_Search) {
            Localizar();
            d->ui.cxGrid1->setFocus();
            // Consuming the key matters: passed on, Enter could reach the dialog and press its
            // default button, closing it before the operator has chosen a row.
            return true;
        }
        // Down in the search box goes to the grid's first row (the grid's
        // search box); Page Down goes on in the grid as well: type, go down
        // to the row, Enter.
        if (watched == d->ui.Word_Search && key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_PageDown) {
            GridView *grid = d->ui.cxGrid1;
            grid->setFocus();
            // With no current row the key just selects the first one; otherwise it is sent on to
            // the grid, which pages down from where it stands. The resent event passes this filter
            // again with the grid as target and falls through to the base class.
            if (grid->model()->rowCount() > 0 && !grid->currentIndex().isValid())
                d->selectFirstRow();
            else
                QApplication::sendEvent(grid, event);
            return true;
        }
        if (enter && watched == d->ui.cxGrid1) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_PesquisaGlobal_zt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (d->style == pgStyle::pgWordSearch) {
        d->ui.Word_Search->setFocus();
        // Selecting the old text lets the first key typed replace it.
        d->ui.Word_Search->selectAll();
    } else {
        d->ui.cxGrid1->setFocus();
    }
}

QIcon TF_PesquisaGlobal_zt::glyph()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing uses a 16 by 16 coordinate space on a 32 pixel image, so coordinates and pen
    // widths double: the 2.6 handle comes out 5.2 pixels wide.
    p.scale(2, 2);
    p.setPen(QPen(QColor(0x30, 0x40, 0x60), 1.6));
    p.setBrush(QColor(0xCF, 0xE4, 0xF7));
    p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    QPen handle(QColor(0x6B, 0x4A, 0x1E), 2.6);
    handle.setCapStyle(Qt::RoundCap);
    p.setPen(handle);
    p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
    // The painter must let go of the pixmap before the icon is made from it.
    p.end();
    return QIcon(pm);
}
