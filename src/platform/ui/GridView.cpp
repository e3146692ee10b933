/*
 * Shows a source model as a table through a GridFilter proxy, so a row has two numbers, one in the
 * view and one in the source, and mapToSource and mapFromSource convert between them. bindColumns
 * ties each GridColumn to a model section, then applyLayout orders and sizes the sections.
 * GridDelegate paints the cells and makes their editors, asking the grid for styles and texts;
 * commitData checks and writes what was typed. The view's current row and the source's follow each
 * other through syncToSource and syncFromSource, with flags that stop the echo.
 */
#include "platform/ui/GridView.h"

#include "platform/LocaleFormats.h"
#include "platform/Variants.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/DisplayFormat.h"
#include "platform/data/ModelRoles.h"
#include "platform/ui/BandedHeader.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QStyledItemDelegate>

#include <algorithm>

namespace platform::ui {

namespace {

namespace DisplayFormat = platform::data::DisplayFormat;

// Used by the built-in look of selected rows and, once a custom draw handler is set, by cellStyle
// in place of the sheet's own selection colours.
const QColor kSelectedRowBackground(10, 36, 106);
const QColor kGridLine(0xD8, 0xD6, 0xD0);

QDateTime toDateTime(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

// Plain text for a raw value when the column has no mask of its own.
QString plainText(const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return DisplayFormat::generalFloat(v.toDouble());
    case QMetaType::QDate:
        return v.toDate().toString(LocaleFormats::shortDateFormat());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // A time of exactly midnight counts as no time given, so the value shows as a date alone;
        // one second later the time shows too.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(LocaleFormats::shortDateFormat());
        return dt.toString(LocaleFormats::shortDateFormat() + QStringLiteral(" HH:mm:ss"));
    }
    default:
        return v.toString();
    }
}

// The null test comes first, since a null number would otherwise read as 0 and show as one. A
// value that is neither number nor date ignores the mask.
QString formatWith(const QString &mask, const QVariant &v)
{
    if (v.isNull())
        return {};
    if (platform::isNumberValue(v))
        return DisplayFormat::formatFloat(mask, v.toDouble());
    if (platform::isDateValue(v))
        return DisplayFormat::formatDateTime(mask, toDateTime(v));
    return v.toString();
}

// A number mask's sections (positive;negative;zero), each left alone when it
// quotes a literal text.
QStringList numberSections(const QString &mask)
{
    // An empty mask gives one empty section, which isPlainNumberSection turns down, so
    // maskDecimals answers -1 for it.
    return mask.split(u';');
}

// A section with quotes or without any digit placeholder may be a word to show as written;
// counting or adding decimals there would spoil it.
bool isPlainNumberSection(const QString &section)
{
    return !section.contains(u'\'') && !section.contains(u'"')
        && (section.contains(u'0') || section.contains(u'#'));
}

// The decimals a number mask shows at most ("#,##0.##": 2).
int maskDecimals(const QString &mask)
{
    const QString first = numberSections(mask).value(0);
    // -1 says that the decimals cannot be told from the mask, 0 that it is a number mask without a
    // point. footerText relies on the difference and adjusts decimals only from 0 up.
    if (!isPlainNumberSection(first))
        return -1;
    const qsizetype point = first.indexOf(u'.');
    if (point < 0)
        return 0;
    int decimals = 0;
    // Stops at the first character that is no placeholder, so a unit after the number does not
    // count: "0.00 kg" gives 2.
    for (qsizetype i = point + 1; i < first.size() && (first.at(i) == u'0' || first.at(i) == u'#'); ++i)
        ++decimals;
    return decimals;
}

// The mask with exactly `decimals` decimals in each plain number section:
// every number of a column lines up on the same decimals.
QString withDecimals(const QString &mask, int decimals)
{
    QStringList sections = numberSections(mask);
    for (QString &section : sections) {
        if (!isPlainNumberSection(section))
            continue;
        // What follows the last placeholder is set aside, so that the decimals go in before it.
        // For 2 decimals "#,##0.# kg" splits into "#,##0.#" and " kg", is cut at the point to
        // "#,##0", gains ".00" and ends as "#,##0.00 kg".
        qsizetype end = section.size();
        while (end > 0 && !(section.at(end - 1) == u'0' || section.at(end - 1) == u'#' || section.at(end - 1) == u'.'
                            || section.at(end - 1) == u','))
            --end;
        const QString suffix = section.mid(end);
        QString number = section.left(end);
        const qsizetype point = number.indexOf(u'.');
        if (point >= 0)
            number.truncate(point);
        if (decimals > 0)
            number += u'.' + QString(decimals, u'0');
        section = number + suffix;
    }
    return sections.join(u';');
}

// A cell's number with its column's decimals, never fewer.
QString formatCell(const QString &mask, const QVariant &v)
{
    const int decimals = maskDecimals(mask);
    // Optional decimals become fixed ones: under "#,##0.##" a 2.5 is formatted with "#,##0.00" and
    // lines up with the 2.38 below it. A mask without decimals, or with a literal first section,
    // is used as it stands.
    return formatWith(decimals > 0 ? withDecimals(mask, decimals) : mask, v);
}

// Draws the cells and runs their editors for the grid. It keeps no state of its own about cells:
// look, text and column rules are asked of the grid each time. The grid is its parent and deletes
// it.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(GridView *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    // The base class is not called, so the colours of selected and alternate rows come from
    // cellStyle alone, not from the option's state or the widget style.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const CellStyle style = m_grid->cellStyle(index);
        const QRect cell = option.rect;
        painter->save();
        painter->fillRect(cell, style.background);
        painter->setPen(kGridLine);
        painter->drawLine(cell.topRight(), cell.bottomRight());
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());

        GridColumn *column = m_grid->columnForSection(index.column());
        // Keeps the text off the grid lines at the right and bottom edges: a cell 80 pixels wide
        // leaves 73 for its text.
        const QRect content = cell.adjusted(3, 0, -4, -1);
        // A section without a grid column counts as text. That default is also what lets the image
        // and check-box branches use column without a null test.
        const GridColumn::Kind kind = column ? column->kind() : GridColumn::Kind::Text;
        if (kind == GridColumn::Kind::Image) {
            const QIcon icon = column->imageFor(index.data(Qt::EditRole));
            const int side = std::min(16, cell.height() - 2);
            if (!icon.isNull())
                icon.paint(painter, QRect(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side));
        } else if (kind == GridColumn::Kind::CheckBox) {
            QStyleOptionButton box;
            const int side = std::min(13, cell.height() - 4);
            box.rect = QRect(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
            // Only checkedValue is compared: a value that does not match it is drawn unchecked,
            // whether or not it is the uncheckedValue.
            box.state = QStyle::State_Enabled
                | (platform::sameShownValue(index.data(Qt::EditRole), column->checkedValue()) ? QStyle::State_On : QStyle::State_Off);
            const QWidget *w = option.widget;
            (w ? w->style() : QApplication::style())->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, w);
        } else {
            const QString text = m_grid->displayText(index);
            // The column's own horizontal alignment wins; without one each cell decides by its
            // value, numbers to the right and the rest to the left.
            Qt::Alignment align = column ? column->alignment() & Qt::AlignHorizontal_Mask : Qt::Alignment();
            if (!align)
                align = platform::isNumberValue(index.data(Qt::EditRole)) ? Qt::AlignRight : Qt::AlignLeft;
            painter->setFont(style.font);
            painter->setPen(style.textColor);
            // Shaping a text is the dearest part of painting a cell: elide
            // (a second shaping) only a text that may not fit.
            const QFontMetrics metrics = painter->fontMetrics();
            // The widest character times the length is a rough upper bound that needs no shaping.
            // At 20 pixels, 8 characters make 160 and pass in a content width of 200; 11 make 220
            // and go to elidedText, which still returns them whole when they fit.
            const bool fits = qsizetype(metrics.maxWidth()) * text.size() <= content.width();
            const QString shown = fits ? text : metrics.elidedText(text, Qt::ElideRight, content.width());
            painter->drawText(content, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
        }

        // The focused cell of the focused grid gets a dotted frame, so the
        // column Enter moves to is visible.
        if ((option.state & QStyle::State_HasFocus) && m_grid->hasFocus()) {
            QPen pen(style.textColor, 1, Qt::DotLine);
            painter->setPen(pen);
            painter->drawRect(cell.adjusted(1, 1, -2, -2));
        }
        painter->restore();
    }

    // Cell editors: a text box, or the column's drop-down. Check-box and
    // image columns have none.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        GridColumn *column = m_grid->columnForSection(index.column());
        if (!column || column->kind() != GridColumn::Kind::Text)
            return nullptr;
        QWidget *editor = nullptr;
        if (column->hasDropDown()) {
            auto *combo = new QComboBox(parent);
            combo->setEditable(column->dropDownFreeText());
            // A free text typed here is the cell's value, not a new entry: NoInsert keeps Enter
            // from adding it to the list.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems(column->dropDownItems());
            editor = combo;
        } else {
            auto *line = new QLineEdit(parent);
            line->setFrame(false);
            Qt::Alignment align = column->alignment() & Qt::AlignHorizontal_Mask;
            if (!align)
                align = platform::isNumberValue(index.data(Qt::EditRole)) ? Qt::AlignRight : Qt::AlignLeft;
            line->setAlignment(align | Qt::AlignVCenter);
            editor = line;
        }
        editor->setObjectName(QStringLiteral("cellEditor"));
        editor->setFont(m_grid->elementStyle(GridElement::Content).font);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor starts from the raw value and not from the text the cell shows, because a
        // mask can round or add words that would then be read back as the value.
        const QString text = editText(index.data(Qt::EditRole));
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // Compares whole texts without regard to case. A value outside the list gives -1,
            // which clears the selection; an editable box then shows it as free text, a fixed list
            // shows nothing chosen.
            const int at = combo->findText(text, Qt::MatchFixedString);
            combo->setCurrentIndex(at);
            if (at < 0 && combo->isEditable())
                combo->setEditText(text);
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setText(text);
        }
    }

    // The model is written by the grid itself (GridView::commitData), which
    // validates first.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

    // What the editor holds, typed as the cell's value: numbers and dates
    // read the Brazilian way; an empty text is a null; a text that cannot
    // be read goes as it is, for the model to refuse.
    QVariant editorValue(QWidget *editor, const QModelIndex &index) const
    {
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            text = combo->currentText();
        else if (auto *line = qobject_cast<QLineEdit *>(editor))
            text = line->text();
        if (text.trimmed().isEmpty())
            return {};
        const QVariant old = index.data(Qt::EditRole);
        const auto type = platform::data::FieldType(
            index.model()->headerData(index.column(), Qt::Horizontal, platform::data::FieldTypeRole).toInt());
        // The value already in the cell tells how to read the new text. Only when that is null
        // does the header's field type decide whether a number is meant.
        const bool number = platform::isNumberValue(old)
            || (old.isNull() && (type == platform::data::FieldType::Float || type == platform::data::FieldType::Int8
                                 || type == platform::data::FieldType::Int16 || type == platform::data::FieldType::Int32
                                 || type == platform::data::FieldType::Int64));
        if (number) {
            QString t = text.trimmed();
            // Points are thousands separators only when a comma is there: "1.234,5" becomes
            // 1234.5, while "1.5" stays 1.5. A text that still does not read as a number falls
            // through to the last return.
            if (t.contains(u',')) {
                t.remove(u'.');
                t.replace(u',', u'.');
            }
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (ok)
                return d;
        } else if (platform::isDateValue(old)) {
            // The same pattern editText writes for a plain date, so an untouched one reads back as
            // it was. 31/02/2024 is not valid and goes on as text.
            const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (d.isValid())
                return old.typeId() == QMetaType::QDateTime ? QVariant(d.startOfDay()) : QVariant(d);
        }
        return text;
    }

    // Enter in an editor writes and goes on like Tab.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::ShortcutOverride) {
            // Enter and Esc typed in a cell editor are the editor's, not a window shortcut's
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape)) {
                // Accepting the override tells Qt to deliver the key as an ordinary KeyPress,
                // which then comes back to this filter and is handled below.
                event->accept();
                return true;
            }
        }
        if (editor && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The grid's own key handler is asked before anything else, and only for the grid's
            // open cell editor. When it returns true the key goes no further, Enter included.
            if (m_grid->editKeyDown() && editor == m_grid->cellEditor() && m_grid->editKeyDown()(key))
                return true;
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (enter && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // The commit must come before the close: GridView::commitData marks a refused
                // editor, and GridView::closeEditor reads that mark to keep it open. EditNextItem
                // is what makes closeEditor go on to the next cell and edit it.
                Q_EMIT commitData(editor);
                Q_EMIT closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        GridColumn *column = m_grid->columnForSection(index.column());
        return QSize(column ? column->width() : 80, m_grid->verticalHeader()->defaultSectionSize());
    }

    // Lets a left click, Space or Select toggle a check-box cell in place, with no editor.
    // Returning true tells the view that the event is used up; other kinds of column keep the base
    // behaviour.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        GridColumn *column = m_grid->columnForSection(index.column());
        if (!column || column->kind() != GridColumn::Kind::CheckBox)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
                return false;
            toggle(model, index, column);
            return true;
        }
        // Counts as handled without toggling; the button releases around it do that.
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
            toggle(model, index, column);
            return true;
        }
        default:
            return false;
        }
    }

private:
    static QString editText(const QVariant &v)
    {
        if (v.isNull())
            return {};
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return DisplayFormat::formatFloat({}, v.toDouble());
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime:
            return plainText(v);
        default:
            return v.toString();
        }
    }

    // Any value other than checkedValue becomes checkedValue, so a cell holding neither of the two
    // is checked first. The write goes straight to the model; m_validateCell is asked in
    // commitData, for typed values.
    static void toggle(QAbstractItemModel *model, const QModelIndex &index, GridColumn *column)
    {
        const bool checked = platform::sameShownValue(index.data(Qt::EditRole), column->checkedValue());
        model->setData(index, checked ? column->uncheckedValue() : column->checkedValue(), Qt::EditRole);
    }

    GridView *m_grid;
};

// What an entry of a column's filter list stands for.
enum class FilterChoice { All, Empty, NotEmpty, Value };
// kChoiceRole holds the FilterChoice as an int, kValueRole the typed value of a Value entry. The
// click handler in showColumnFilter reads both back, so the criterion compares the cell's value
// and not its shown text.
constexpr int kChoiceRole = Qt::UserRole;
constexpr int kValueRole = Qt::UserRole + 1;

// The drop-down list of a column's filter: a click or Enter chooses, Esc
// (or a click elsewhere) closes it.
class ColumnFilterList : public QListWidget
{
public:
    explicit ColumnFilterList(QWidget *parent) : QListWidget(parent)
    {
        // As a popup the list is closed by Qt on a click outside it, and WA_DeleteOnClose frees it
        // then, so showColumnFilter keeps no pointer to it.
        setWindowFlags(Qt::Popup);
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("columnFilterList"));
        setSelectionMode(QAbstractItemView::SingleSelection);
        setUniformItemSizes(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter goes out as itemClicked, so that the keyboard and the mouse share the one
            // handler that applies the choice.
            if (currentItem())
                Q_EMIT itemClicked(currentItem());
            return;
        case Qt::Key_Escape:
            close();
            return;
        default:
            QListWidget::keyPressEvent(event);
        }
    }
};

// The row over the others that adds a new one when clicked.
class NewItemRow : public QWidget
{
public:
    // A child of the grid and not of its viewport, so it stays put while the rows scroll. It
    // remains hidden until updateGeometries gives it a place under the header.
    explicit NewItemRow(GridView *grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("newItemRow"));
        setCursor(Qt::PointingHandCursor);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const GridStyle content = m_grid->elementStyle(GridElement::Content);
        painter.fillRect(rect(), content.background);
        painter.setPen(kGridLine);
        painter.drawLine(rect().bottomLeft(), rect().bottomRight());
        QFont font = content.font;
        font.setItalic(true);
        painter.setFont(font);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine, m_grid->newItemRowText());
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_grid->insertNewItem();
    }

private:
    GridView *m_grid;
};

// The last step of elementStyle, for an element the sheet styles neither directly nor through the
// one it falls back on. Except for selected rows, the colours follow the palette.
GridStyle builtInStyle(GridElement element, const QPalette &palette, const QFont &font)
{
    GridStyle s;
    s.font = font;
    switch (element) {
    case GridElement::Selection:
    case GridElement::Inactive:
        s.background = kSelectedRowBackground;
        s.textColor = Qt::white;
        break;
    case GridElement::Footer:
    case GridElement::Header:
    case GridElement::BandHeader:
    case GridElement::Indicator:
        s.background = palette.color(QPalette::Button);
        s.textColor = palette.color(QPalette::ButtonText);
        break;
    default:
        s.background = palette.color(QPalette::Base);
        s.textColor = palette.color(QPalette::Text);
        break;
    }
    return s;
}

} // namespace

// --- GridColumn -------------------------------------------------------------

GridColumn::GridColumn(GridView *grid, const QString &fieldName) : QObject(grid), m_fieldName(fieldName)
{
}

// The cast rests on the constructor, which makes the grid the parent. A column must not be given
// another parent.
GridView *GridColumn::grid() const
{
    return static_cast<GridView *>(parent());
}

// With layout true the grid orders and sizes its sections again, as a new width, band or
// visibility needs; with false it only repaints and marks the footer's values as stale.
void GridColumn::changed(bool layout)
{
    grid()->columnChanged(this, layout);
}

void GridColumn::setCaption(const QString &caption)
{
    m_caption = caption;
    changed(false);
}

void GridColumn::setWidth(int width)
{
    // At least 8 pixels, so that a shown column cannot vanish; setBandWidth keeps the same floor.
    m_width = std::max(width, 8);
    changed(true);
}

void GridColumn::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    changed(true);
}

void GridColumn::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    changed(false);
}

void GridColumn::setDisplayFormat(const QString &mask)
{
    m_displayFormat = mask;
    changed(false);
}

void GridColumn::setBand(int band)
{
    m_band = band;
    changed(true);
}

void GridColumn::setSummary(SummaryKind kind, const QString &format)
{
    m_summaryKind = kind;
    m_summaryFormat = format;
    changed(false);
}

// Also makes the column an image column, as setCheckBox makes it a check-box one; the later call
// wins. The keys are the values' string forms, which imageFor looks up. A value without an entry
// gives a null icon, and the delegate paints nothing.
void GridColumn::setImages(const QHash<QString, QIcon> &images)
{
    m_kind = Kind::Image;
    m_images = images;
    changed(false);
}

void GridColumn::setCheckBox(const QVariant &checkedValue, const QVariant &uncheckedValue)
{
    m_kind = Kind::CheckBox;
    m_checked = checkedValue;
    m_unchecked = uncheckedValue;
    changed(false);
}

void GridColumn::setEditable(bool editable)
{
    m_editable = editable;
}

bool GridColumn::isEditable() const
{
    // A column without a setting of its own asks the grid each time, so a later setReadOnly
    // reaches it. After setEditable the column's own answer holds, even on a read-only grid.
    return m_editable.value_or(!grid()->isReadOnly());
}

// Read by createEditor when an editor is made, so a change shows from the next editor on and needs
// no repaint.
void GridColumn::setDropDown(const QStringList &items, bool freeText)
{
    m_dropDownItems = items;
    m_dropDownFreeText = freeText;
}

QIcon GridColumn::imageFor(const QVariant &value) const
{
    return m_images.value(value.toString());
}

// --- GridView ---------------------------------------------------------------

GridView::GridView(QWidget *parent)
    : QTableView(parent)
    , m_filter(new GridFilter(this))
    , m_header(new BandedHeader(this))
    , m_footer(new GridFooter(this))
    , m_newItemRowText(QStringLiteral("Clique aqui para inserir um novo registro"))
    , m_newItemRow(new NewItemRow(this))
{
    setHorizontalHeader(m_header);
    m_footer->hide();
    verticalHeader()->hide();
    // Though hidden, the vertical header sets the rows' heights. Fixed sections take the default
    // size from applyRowHeight, and the low minimum keeps Qt from raising it for a small font.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(4);
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Which cells open an editor is the columns' business (edit()).
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // commitData casts itemDelegate() to GridDelegate, so the grid must keep this delegate.
    setItemDelegate(new GridDelegate(this));
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // updateGeometries sets both scroll ranges in pixels, which is right only with both modes per
    // pixel.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalScrollBar()->setSingleStep(20);

    // While the filter removes or adds rows, the view moves its current index
    // (off a row that goes away, say). Passing that move on to the source at
    // once would change the source model in the middle of the filter's own
    // change; it is passed on once the change is over. The "about to"
    // connections come before the view's own, the "done" ones after.
    for (auto aboutTo : {&QAbstractItemModel::rowsAboutToBeRemoved, &QAbstractItemModel::rowsAboutToBeInserted})
        connect(m_filter, aboutTo, this, [this] { ++m_filterChanging; });
    connect(m_filter, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { ++m_filterChanging; });
    connect(m_filter, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ++m_filterChanging; });
    // The base class's setModel: the view shows m_filter for good, and GridView::setModel changes
    // only the source behind it.
    QTableView::setModel(m_filter);
    // A count and not a flag, since changes can nest: the current index is passed on when the last
    // one ends. The test for more than 0 keeps an unmatched "done" from taking the count below
    // zero.
    const auto changeDone = [this] {
        if (m_filterChanging > 0 && --m_filterChanging == 0)
            syncToSource(currentIndex());
    };
    for (auto done : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(m_filter, done, this, changeDone);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, changeDone);
    connect(m_filter, &QAbstractItemModel::modelReset, this, changeDone);

    // Summaries cover the rows the filter lets through, so a change of filter makes them stale
    // just as a changed value does.
    connect(m_filter, &QAbstractItemModel::rowsInserted, this, &GridView::invalidateFooter);
    connect(m_filter, &QAbstractItemModel::rowsRemoved, this, &GridView::invalidateFooter);
    connect(m_filter, &QAbstractItemModel::modelReset, this, &GridView::invalidateFooter);
    connect(m_filter, &QAbstractItemModel::layoutChanged, this, &GridView::invalidateFooter);
    connect(m_filter, &QAbstractItemModel::dataChanged, this, &GridView::invalidateFooter);
    connect(m_header, &QHeaderView::sectionResized, this, &GridView::sectionResized);
    // a sort arrow shown takes room from the caption: the column widens for it
    connect(m_header, &QHeaderView::sortIndicatorChanged, this, [this] { applyLayout(); });
    connect(m_header, &QHeaderView::sectionClicked, this, &GridView::captionClicked);
    connect(m_header, &BandedHeader::filterButtonClicked, this,
            [this](int section) { showColumnFilter(columnForSection(section)); });
    connect(m_filter, &GridFilter::filterChanged, m_header->viewport(), qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    applyRowHeight();
}

GridView::~GridView() = default;

void GridView::setModel(QAbstractItemModel *model)
{
    // Drops every connection from the old model to the grid. Without it, setting the same model
    // again, as setMovesDataSetCursor does, would run bindColumns twice for each signal.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = model;
    m_filter->setSourceModel(model);
    delete m_sourceSelection;
    m_sourceSelection = nullptr;
    if (model) {
        // Holds the current row in the source's terms, apart from the view's own selection model.
        // It is made anew on each call, so the new one is bound to the dataset only when
        // m_movesDataSetCursor is set now.
        m_sourceSelection = new QItemSelectionModel(model, this);
        connect(m_sourceSelection, &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &current) { syncFromSource(current); });
        if (auto *rows = qobject_cast<platform::data::DataSetModel *>(model); rows && m_movesDataSetCursor)
            rows->bindSelection(m_sourceSelection);
    }
    if (model) {
        // Each of these can change which section a field stands in. headerDataChanged belongs here
        // too, because columns find their section by the header's field name.
        connect(model, &QAbstractItemModel::modelReset, this, &GridView::bindColumns);
        connect(model, &QAbstractItemModel::columnsInserted, this, &GridView::bindColumns);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &GridView::bindColumns);
        connect(model, &QAbstractItemModel::columnsMoved, this, &GridView::bindColumns);
        connect(model, &QAbstractItemModel::headerDataChanged, this, &GridView::bindColumns);
    }
    bindColumns();
}

void GridView::setMovesDataSetCursor(bool on)
{
    if (m_movesDataSetCursor == on)
        return;
    m_movesDataSetCursor = on;
    // Binding to the dataset is done in setModel, so the same model is set again to apply the
    // change.
    if (m_source)
        setModel(m_source);
}

// --- bands

int GridView::addBand(const QString &caption, int width)
{
    Band added;
    added.caption = caption;
    m_bands.append(added);
    // The band's position in the list is the number columns refer to. A width given here acts only
    // when shown columns already carry that number; otherwise setBandWidth returns at once.
    const int band = int(m_bands.size()) - 1;
    if (width > 0)
        setBandWidth(band, width);
    m_header->updateGeometry();
    updateGeometries();
    m_header->viewport()->update();
    return band;
}

QString GridView::bandCaption(int band) const
{
    return band >= 0 && band < m_bands.size() ? m_bands[band].caption : QString();
}

void GridView::setBandCaption(int band, const QString &caption)
{
    if (band < 0 || band >= m_bands.size())
        return;
    m_bands[band].caption = caption;
    m_header->viewport()->update();
}

// Adds up the widths asked for; applyLayout may show a column wider than that to make room for its
// caption.
int GridView::bandWidth(int band) const
{
    int width = 0;
    for (GridColumn *column : m_columns) {
        if (column->band() == band && isColumnShown(column))
            width += column->width();
    }
    return width;
}

// Shares the new width out in proportion to the present ones and gives the last column the rest,
// so rounding does not add up. Columns of 50, 30 and 20 set to 151 get 76 (from 75.5), 45 (from
// 45.3) and the remaining 30. The floor of 8 can make the sum larger than asked.
void GridView::setBandWidth(int band, int width)
{
    QList<GridColumn *> members;
    int total = 0;
    for (GridColumn *column : m_columns) {
        if (column->band() == band && isColumnShown(column)) {
            members.append(column);
            total += column->width();
        }
    }
    if (members.isEmpty() || total <= 0)
        return;
    int used = 0;
    for (int i = 0; i < members.size(); ++i) {
        GridColumn *column = members[i];
        if (i + 1 < members.size()) {
            // Written directly and not through setWidth, which would lay the grid out after each
            // column; the one applyLayout at the end serves them all.
            column->m_width = std::max(8, int(std::lround(double(column->width()) * width / total)));
            used += column->m_width;
        } else {
            column->m_width = std::max(8, width - used);
        }
    }
    applyLayout();
}

bool GridView::isBandVisible(int band) const
{
    return band >= 0 && band < m_bands.size() && m_bands[band].visible;
}

void GridView::setBandVisible(int band, bool visible)
{
    if (band < 0 || band >= m_bands.size() || m_bands[band].visible == visible)
        return;
    m_bands[band].visible = visible;
    applyLayout();
}

void GridView::setBandHeaderStyle(int band, const GridStyle &style)
{
    if (band < 0 || band >= m_bands.size())
        return;
    m_bands[band].hasStyle = true;
    m_bands[band].style = style;
    m_header->updateGeometry();
    m_header->viewport()->update();
}

const GridStyle *GridView::bandHeaderStyle(int band) const
{
    if (band < 0 || band >= m_bands.size() || !m_bands[band].hasStyle)
        return nullptr;
    // The pointer leads into m_bands and holds only until the list changes, as addBand does.
    return &m_bands[band].style;
}

// --- columns

GridColumn *GridView::addColumn(const QString &fieldName, const QString &caption, int band)
{
    // The grid owns the column as its parent. A caption left empty is filled from the model's
    // header by bindColumns, once the field is found there.
    auto *column = new GridColumn(this, fieldName);
    column->m_caption = caption;
    column->m_band = band;
    m_columns.append(column);
    bindColumns();
    return column;
}

GridColumn *GridView::column(const QString &fieldName) const
{
    for (GridColumn *column : m_columns) {
        if (column->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return column;
    }
    return nullptr;
}

bool GridView::isColumnShown(const GridColumn *column) const
{
    // A column whose field the model lacks has nothing to show. A band number outside the list
    // counts as no band, so hiding bands does not touch such a column.
    if (!column->isVisible() || column->modelColumn() < 0)
        return false;
    return column->band() < 0 || column->band() >= m_bands.size() || m_bands[column->band()].visible;
}

// Left to right as on the screen: it follows the header's visual order and not the order of
// m_columns. Moving from cell to cell depends on that.
QList<GridColumn *> GridView::visibleColumns() const
{
    QList<GridColumn *> shown;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(logical))
            continue;
        if (GridColumn *column = columnForSection(logical))
            shown.append(column);
    }
    return shown;
}

GridColumn *GridView::columnForSection(int section) const
{
    // Unbound columns have a section of -1, so without this test a search for -1 would find one of
    // them.
    if (section < 0)
        return nullptr;
    for (GridColumn *column : m_columns) {
        if (column->modelColumn() == section)
            return column;
    }
    return nullptr;
}

// Calls nest. Until the last endUpdate, requests for binding or layout are only noted in
// m_layoutPending.
void GridView::beginUpdate()
{
    ++m_updating;
}

void GridView::endUpdate()
{
    // bindColumns ends in applyLayout, so it serves either kind of pending request. An endUpdate
    // without its beginUpdate does nothing.
    if (m_updating > 0 && --m_updating == 0 && m_layoutPending)
        bindColumns();
}

void GridView::removeColumn(GridColumn *column)
{
    if (!column || !m_columns.removeOne(column))
        return;
    // Must come before the delete, or m_sortColumn would point at a column that no longer exists.
    if (m_sortColumn == column)
        sortBy(nullptr);
    // Criteria go by field name. A second column of the same field is unbound, and removing it
    // must not take away the criterion of the one that is shown.
    if (column->modelColumn() >= 0)
        m_filter->removeColumnCriterion(column->fieldName());
    delete column;
    bindColumns();
}

void GridView::clearColumns()
{
    // One rebinding at the end in place of one for each column removed.
    beginUpdate();
    while (!m_columns.isEmpty())
        removeColumn(m_columns.last());
    endUpdate();
}

void GridView::bindColumns()
{
    if (m_updating > 0) {
        m_layoutPending = true;
        return;
    }
    m_layoutPending = false;
    // The first column added for a field gets its section; a later one of the same field gets -1
    // and stays hidden.
    QSet<int> taken;
    for (GridColumn *column : std::as_const(m_columns)) {
        int section = m_filter->sourceColumnOf(column->fieldName());
        if (taken.contains(section))
            section = -1; // one grid column per field
        if (section >= 0)
            taken.insert(section);
        column->m_modelColumn = section;
        // Filled only while empty, so a caption set by code outlives every rebinding. One taken
        // from the model stays from then on as well.
        if (column->m_caption.isEmpty() && section >= 0 && m_source)
            column->m_caption = m_source->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    applyLayout();
}

void GridView::applyLayout()
{
    if (m_updating > 0) {
        m_layoutPending = true;
        return;
    }
    // Hiding and resizing sections makes the header emit sectionResized, and the flag tells that
    // handler that the size is the layout's. A column of 60 shown at 90 for its caption thus keeps
    // 60 as its own width and goes back to it when the room is no longer needed.
    m_applyingLayout = true;
    // Display order: band by band (columns outside bands last), each band's
    // columns in the order they were added.
    QList<GridColumn *> ordered = m_columns;
    const int bands = int(m_bands.size());
    // Columns outside the bands, with a negative or too high number, rank one past the last band.
    // With two bands, columns of bands 1, -1, 0, 1 come out as 0, 1, 1, -1, the two of band 1 in
    // the order they were added.
    std::stable_sort(ordered.begin(), ordered.end(), [bands](GridColumn *a, GridColumn *b) {
        const auto rank = [bands](GridColumn *c) { return c->band() >= 0 && c->band() < bands ? c->band() : bands; };
        return rank(a) < rank(b);
    });
    QSet<int> bound;
    int visual = 0;
    for (GridColumn *column : std::as_const(ordered)) {
        const int section = column->modelColumn();
        if (section < 0 || section >= m_header->count())
            continue;
        bound.insert(section);
        // visual counts hidden columns too. The places before it are already filled, so each move
        // goes left or stays and never disturbs a section placed earlier.
        m_header->moveSection(m_header->visualIndex(section), visual++);
        const bool shown = isColumnShown(column);
        m_header->setSectionHidden(section, !shown);
        if (shown)
            m_header->resizeSection(section, std::max(column->width(), captionWidth(column)));
    }
    // Model columns that no grid column claims are hidden; otherwise each further field of the
    // source would show as well.
    for (int section = 0; section < m_header->count(); ++section) {
        if (!bound.contains(section))
            m_header->setSectionHidden(section, true);
    }
    m_applyingLayout = false;
    invalidateFooter();
    m_header->viewport()->update();
    viewport()->update();
    updateGeometries();
}

QString GridView::columnMask(const GridColumn *column) const
{
    if (!column->displayFormat().isEmpty() || !m_source || column->modelColumn() < 0)
        return column->displayFormat();
    return m_source->headerData(column->modelColumn(), Qt::Horizontal, platform::data::DisplayFormatRole).toString();
}

int GridView::captionWidth(const GridColumn *column) const
{
    // the caption's widest line, the header's edges (4 pixels each side and
    // the resize grip), and the filter's and sort's arrows when they are shown
    const QFontMetrics fm(elementStyle(GridElement::Header).font);
    int text = 0;
    for (const QString &line : column->caption().split(u'\n'))
        text = std::max(text, fm.horizontalAdvance(line));
    // Without a caption there is no least width, even with arrows on: the column's own width
    // stands.
    if (text == 0)
        return 0;
    int width = text + 9;
    if (m_columnFiltering)
        width += 18;
    // Asked of the grid and not of the sorted column, so every caption keeps the room and widths
    // do not jump as the sort moves. A caption of 50 pixels with filtering and sorting on needs 50
    // + 9 + 18 + 13 = 90.
    if (m_sorting || m_header->isSortIndicatorShown())
        width += 13;
    return width;
}

void GridView::columnChanged(GridColumn *column, bool layout)
{
    Q_UNUSED(column);
    if (layout) {
        applyLayout();
    } else {
        invalidateFooter();
        m_header->viewport()->update();
        viewport()->update();
    }
}

void GridView::sectionResized(int section, int, int newSize)
{
    // Outside applyLayout a new size is taken as the operator's, and it becomes the column's own
    // width for later layouts.
    if (!m_applyingLayout) {
        if (GridColumn *column = columnForSection(section))
            column->m_width = newSize;
    }
    m_header->viewport()->update();
    m_footer->update();
}

// --- position and values

int GridView::currentRow() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return -1;
    // A row of the source model; under a filter or a sort it differs from the row in the view.
    return m_filter->mapToSource(current).row();
}

GridColumn *GridView::currentColumn() const
{
    return columnForSection(currentIndex().column());
}

// viewRow counts the rows as shown. A missing or unbound column is replaced by the first shown
// one, and a row out of range gives an invalid index, so nothing moves.
void GridView::setCurrentCell(int viewRow, GridColumn *column)
{
    int section = column ? column->modelColumn() : -1;
    if (section < 0) {
        const QList<GridColumn *> shown = visibleColumns();
        section = shown.isEmpty() ? 0 : shown.first()->modelColumn();
    }
    const QModelIndex index = m_filter->index(viewRow, section);
    if (!index.isValid())
        return;
    // The selection model knows nothing of the view's selection behaviour, so whole rows have to
    // be asked for here; without the flag only the one cell would be selected.
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_rowSelect)
        flags |= QItemSelectionModel::Rows;
    selectionModel()->setCurrentIndex(index, flags);
    scrollTo(index);
}

// Takes a source row, as currentRow gives it, so it also reads rows that the filter hides.
QVariant GridView::value(int sourceRow, const QString &fieldName, int role) const
{
    if (!m_source)
        return {};
    const int section = m_filter->sourceColumnOf(fieldName);
    if (section < 0)
        return {};
    return m_source->data(m_source->index(sourceRow, section), role);
}

QString GridView::displayText(const QModelIndex &viewIndex) const
{
    GridColumn *column = columnForSection(viewIndex.column());
    if (column) {
        const QString mask = columnMask(column);
        const QVariant raw = viewIndex.data(Qt::EditRole);
        if (!mask.isEmpty() && platform::isNumberValue(raw))
            return formatCell(mask, raw);
        // Dates follow only a mask set on the column itself; the model header's mask, which
        // columnMask falls back on, is used here for numbers alone.
        if (!column->displayFormat().isEmpty() && platform::isDateValue(raw))
            return formatWith(column->displayFormat(), raw);
    }
    return plainText(viewIndex.data(Qt::DisplayRole));
}

// Does what displayText does, but for a source row, which the view may not show. The two must stay
// alike, or the filter list would offer texts that differ from those in the cells. It needs a
// source model and a bound column.
QString GridView::sourceText(int sourceRow, const GridColumn *column) const
{
    const QModelIndex index = m_source->index(sourceRow, column->modelColumn());
    const QString mask = columnMask(column);
    const QVariant raw = index.data(Qt::EditRole);
    if (!mask.isEmpty() && platform::isNumberValue(raw))
        return formatCell(mask, raw);
    if (!column->displayFormat().isEmpty() && platform::isDateValue(raw))
        return formatWith(column->displayFormat(), raw);
    return plainText(index.data(Qt::DisplayRole));
}

// --- filtering by column

void GridView::setColumnFiltering(bool on)
{
    if (m_columnFiltering == on)
        return;
    m_columnFiltering = on;
    // Takes the operator's criteria away together with the arrows, which would be the way to undo
    // them. Criteria set by code stay.
    if (!on)
        m_filter->clearColumnCriteria();
    applyLayout(); // the arrows take room beside the captions
}

void GridView::showColumnFilter(GridColumn *column)
{
    if (!m_columnFiltering || !column || column->modelColumn() < 0 || !m_source)
        return;
    const QString field = column->fieldName();

    // The column's values among the rows the other criteria let through,
    // each shown text once, in the column's typed order.
    struct Entry
    {
        QString text;
        QVariant value;
    };
    QList<Entry> entries;
    QSet<QString> seen;
    const int rows = m_source->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QVariant value = m_source->index(row, column->modelColumn()).data(Qt::EditRole);
        // Nulls have an entry of their own, "(Vazios)".
        if (value.isNull())
            continue;
        const QString text = sourceText(row, column);
        // A text is noted as seen only once its row has passed. One that first comes up in a
        // refused row can therefore still be offered through a later row.
        if (text.isEmpty() || seen.contains(text) || !m_filter->acceptsRowIgnoringColumn(row, field))
            continue;
        seen.insert(text);
        entries.append({text, value});
    }
    // Ordered by value and not by text, so 9 comes before 10.
    std::stable_sort(entries.begin(), entries.end(), [this](const Entry &a, const Entry &b) {
        return m_filter->compareValues(a.value, b.value) < 0;
    });

    auto *list = new ColumnFilterList(this);
    list->setFont(elementStyle(GridElement::Content).font);
    const auto add = [list](const QString &text, FilterChoice choice, const QVariant &value = {}) {
        auto *item = new QListWidgetItem(text, list);
        item->setData(kChoiceRole, int(choice));
        item->setData(kValueRole, value);
        return item;
    };
    // The list opens on this entry unless a criterion is in force on the column; then current
    // moves to the entry that stands for it.
    QListWidgetItem *current = add(QStringLiteral("(Todos)"), FilterChoice::All);
    QListWidgetItem *empty = add(QStringLiteral("(Vazios)"), FilterChoice::Empty);
    QListWidgetItem *notEmpty = add(QStringLiteral("(Não vazios)"), FilterChoice::NotEmpty);
    const FilterCriterion *active = m_filter->columnCriterion(field);
    for (const Entry &entry : std::as_const(entries)) {
        QListWidgetItem *item = add(entry.text, FilterChoice::Value, entry.value);
        if (active && active->op == FilterOperator::Equal && m_filter->matches(entry.value, *active))
            current = item;
    }
    if (active && active->op == FilterOperator::IsNull)
        current = empty;
    else if (active && active->op == FilterOperator::IsNotNull)
        current = notEmpty;
    list->setCurrentItem(current);

    connect(list, &QListWidget::itemClicked, this, [this, list, field](QListWidgetItem *item) {
        const auto choice = FilterChoice(item->data(kChoiceRole).toInt());
        // The delete that close() brings about waits for the event loop, so item can still be read
        // below.
        list->close();
        switch (choice) {
        case FilterChoice::All: m_filter->removeColumnCriterion(field); break;
        case FilterChoice::Empty: m_filter->setColumnCriterion({field, FilterOperator::IsNull, {}}); break;
        case FilterChoice::NotEmpty: m_filter->setColumnCriterion({field, FilterOperator::IsNotNull, {}}); break;
        case FilterChoice::Value:
            m_filter->setColumnCriterion({field, FilterOperator::Equal, item->data(kValueRole)});
            break;
        }
        // The current row went with the rows filtered out: the first one
        // left takes its place.
        if (!currentIndex().isValid() && m_filter->rowCount() > 0)
            setCurrentCell(0, nullptr);
        setFocus();
    });

    // Under the column's header, at least as wide as the column.
    const int section = column->modelColumn();
    const int rowHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : fontMetrics().height() + 4;
    const int frame = list->frameWidth() * 2;
    const int shown = std::min<int>(list->count(), 16);
    const int widest = list->sizeHintForColumn(0);
    // At least 140 pixels and as wide as the column; long entries widen it up to 400. With a
    // section of 90 and a widest entry of 200 the list is 224 wide.
    const int width = std::max({m_header->sectionSize(section), 140, std::min(widest + 24, 400)});
    list->resize(width, shown * rowHeight + frame);
    // Section positions already take the horizontal scrolling into account, so the list opens
    // under the header where it stands now.
    const QPoint below(m_header->sectionViewportPosition(section), m_header->height());
    list->move(m_header->viewport()->mapToGlobal(below));
    list->show();
    list->setFocus();
    // Done last, since scrolling to an entry needs the list's final height.
    list->scrollToItem(current);
}

// --- sorting

void GridView::setSorting(bool on)
{
    if (m_sorting == on)
        return;
    m_sorting = on;
    m_header->setSectionsClickable(on);
    // Goes back to the source's own order, since the captions can no longer be clicked to change
    // it.
    if (!on && m_sortColumn)
        sortBy(nullptr);
    applyLayout();
}

// Clicks on one caption go through ascending, descending and the source's order; a click on
// another caption starts with ascending.
void GridView::captionClicked(int section)
{
    if (!m_sorting)
        return;
    GridColumn *column = columnForSection(section);
    if (!column)
        return;
    if (column != m_sortColumn)
        sortBy(column, Qt::AscendingOrder);
    else if (m_sortOrder == Qt::AscendingOrder)
        sortBy(column, Qt::DescendingOrder);
    else
        sortBy(nullptr);
}

// Sorts in the filter alone, so the source's rows keep their order. An unbound column counts as
// none, which gives back that order and emits sortChanged with an empty name.
void GridView::sortBy(GridColumn *column, Qt::SortOrder order)
{
    if (column && column->modelColumn() < 0)
        column = nullptr;
    m_sortColumn = column;
    m_sortOrder = column ? order : Qt::AscendingOrder;
    if (column) {
        m_filter->sort(column->modelColumn(), order);
        m_header->setSortIndicatorShown(true);
        m_header->setSortIndicator(column->modelColumn(), order);
    } else {
        m_filter->sort(-1);
        m_header->setSortIndicator(-1, Qt::AscendingOrder);
        m_header->setSortIndicatorShown(false);
    }
    m_header->viewport()->update();
    // The current row may have moved far away in the new order; the view follows it.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    Q_EMIT sortChanged(column ? column->fieldName() : QString(), m_sortOrder);
}

// --- footer

void GridView::setFooterVisible(bool visible)
{
    if (m_footerVisible == visible)
        return;
    m_footerVisible = visible;
    updateGeometries();
}

// Only marks the values as stale; computeFooter works them out at the next reading, so many
// changes in a row cost one pass. The signal goes out with the footer hidden too, since
// footerValue and footerText can be read all the same.
void GridView::invalidateFooter()
{
    m_footerDirty = true;
    if (m_footerVisible)
        m_footer->update();
    Q_EMIT footerChanged();
}

// Works out all columns' summaries at the first reading after a change, over the rows the filter
// lets through. Unbound columns and those without a summary get no entry.
void GridView::computeFooter() const
{
    if (!m_footerDirty)
        return;
    m_footerDirty = false;
    m_footerValues.clear();
    const int rows = m_filter->rowCount();
    for (GridColumn *column : m_columns) {
        const SummaryKind kind = column->summaryKind();
        if (kind == SummaryKind::None || column->modelColumn() < 0)
            continue;
        // Counts rows, those with a null in this column included, so no walk through the values is
        // needed.
        if (kind == SummaryKind::Count) {
            m_footerValues.insert(column, qlonglong(rows));
            continue;
        }
        double sum = 0;
        int numbers = 0;
        QVariant best;
        for (int row = 0; row < rows; ++row) {
            const QVariant v = m_filter->index(row, column->modelColumn()).data(Qt::EditRole);
            if (v.isNull())
                continue;
            if (kind == SummaryKind::Sum || kind == SummaryKind::Average) {
                bool ok = false;
                const double d = v.toDouble(&ok);
                // A text that is no number is left out of the sum and of the count, as a null is:
                // 10, null and 20 average 30 / 2 = 15.
                if (ok) {
                    sum += d;
                    ++numbers;
                }
                continue;
            }
            if (!best.isValid()) {
                best = v;
                continue;
            }
            // Two values that cannot be ordered against each other compare as neither less nor
            // greater, so the one found first stays.
            const QPartialOrdering order = QVariant::compare(v, best);
            if ((kind == SummaryKind::Min && order == QPartialOrdering::Less)
                || (kind == SummaryKind::Max && order == QPartialOrdering::Greater))
                best = v;
        }
        switch (kind) {
        case SummaryKind::Sum: m_footerValues.insert(column, sum); break;
        // Without a single number the average is null, which avoids dividing by zero, while the
        // sum is 0.
        case SummaryKind::Average: m_footerValues.insert(column, numbers ? QVariant(sum / numbers) : QVariant()); break;
        default: m_footerValues.insert(column, best); break;
        }
    }
}

QVariant GridView::footerValue(const QString &fieldName) const
{
    computeFooter();
    // For an unknown field column() gives a null pointer, which is never a key here, so the answer
    // is an invalid value.
    return m_footerValues.value(column(fieldName));
}

QString GridView::footerText(const QString &fieldName) const
{
    GridColumn *c = column(fieldName);
    if (!c)
        return {};
    const QVariant v = footerValue(fieldName);
    if (v.isNull())
        return {};
    QString mask = c->summaryFormat();
    // A count is a number of rows, so it takes only the summary's own mask and never the column's,
    // whose decimals mean nothing for it.
    if (c->summaryKind() == SummaryKind::Count)
        return mask.isEmpty() ? plainText(v) : formatWith(mask, v);
    // a sum, average or extreme shows its column's decimals: the footer of
    // quantities of 2,38 is 2,38, not 2
    const QString column = columnMask(c);
    if (mask.isEmpty())
        mask = column;
    if (mask.isEmpty())
        return plainText(v);
    // The larger number of decimals wins: a column of "#,##0.00" with a summary of "#,##0" gives
    // 2. When either mask starts with a literal section, the summary's mask is used as written.
    const int decimals = maskDecimals(column);
    if (decimals >= 0 && maskDecimals(mask) >= 0)
        return formatWith(withDecimals(mask, std::max(decimals, maskDecimals(mask))), v);
    return formatWith(mask, v);
}

// --- look

void GridView::applyStyleSheet(const GridStyleSheet &sheet)
{
    m_sheet = sheet;
    setFont(elementStyle(GridElement::Content).font);
    m_header->setFont(elementStyle(GridElement::Header).font);
    applyRowHeight();
    m_header->updateGeometry();
    applyLayout(); // the captions' font sets the columns' least widths
    updateGeometries();
    m_header->viewport()->update();
    viewport()->update();
    m_footer->update();
}

// Looks in three places: the sheet's own style, then that of the element it derives from
// (alternate rows from Content, band headers from Header, an unfocused selection from Selection),
// then the built-in look.
GridStyle GridView::elementStyle(GridElement element) const
{
    if (const GridStyle *own = m_sheet.style(element))
        return *own;
    switch (element) {
    case GridElement::ContentEven:
    case GridElement::ContentOdd:
        if (const GridStyle *content = m_sheet.style(GridElement::Content))
            return *content;
        break;
    case GridElement::BandHeader:
        if (const GridStyle *header = m_sheet.style(GridElement::Header))
            return *header;
        break;
    case GridElement::Inactive:
        if (const GridStyle *selection = m_sheet.style(GridElement::Selection))
            return *selection;
        break;
    default:
        break;
    }
    return builtInStyle(element, palette(), font());
}

// Seven pixels over the font's height: a font 16 high gives rows of 23. The scroll bar counts in
// pixels, so its single step is set to one row.
void GridView::applyRowHeight()
{
    const int height = QFontMetrics(elementStyle(GridElement::Content).font).height() + 7;
    verticalHeader()->setDefaultSectionSize(height);
    verticalScrollBar()->setSingleStep(height);
}

void GridView::setCustomDrawCell(CustomDrawCell handler)
{
    m_customDraw = std::move(handler);
    viewport()->update();
}

void GridView::setCustomDrawSelected(bool on)
{
    m_customDrawSelected = on;
    viewport()->update();
}

// Builds the look in layers: Content, then the sheet's alternate row, then the selection or the
// custom draw handler. The handler gets the source row, the field name (empty for a section
// without a column) and the style made so far, which it may change.
CellStyle GridView::cellStyle(const QModelIndex &viewIndex) const
{
    const GridStyle content = elementStyle(GridElement::Content);
    CellStyle s{content.font, content.resolvedTextColor(), content.background};
    // Rows counted from one: the first row is odd.
    const GridElement band = (viewIndex.row() % 2 == 0) ? GridElement::ContentOdd : GridElement::ContentEven;
    if (const GridStyle *alternate = m_sheet.style(band)) {
        s.background = alternate->background;
        s.textColor = alternate->resolvedTextColor();
        s.font = alternate->font;
    }

    const bool selected = m_rowSelect ? selectionModel()->isRowSelected(viewIndex.row(), {})
                                      : selectionModel()->isSelected(viewIndex);
    if (selected) {
        // With a handler set, a selected row takes fixed colours whatever the sheet and the focus
        // say. The handler is called for it only after setCustomDrawSelected(true), and s.selected
        // tells it so.
        if (m_customDraw) {
            s.textColor = Qt::white;
            s.background = kSelectedRowBackground;
            if (m_customDrawSelected) {
                s.selected = true;
                GridColumn *column = columnForSection(viewIndex.column());
                m_customDraw(m_filter->mapToSource(viewIndex).row(), column ? column->fieldName() : QString(), s);
            }
            return s;
        }
        const QWidget *focus = QApplication::focusWidget();
        // An open cell editor is a descendant of the grid, so the row keeps its active look while
        // one of its cells is edited.
        const bool active = focus && (focus == this || isAncestorOf(focus));
        const GridStyle sel = elementStyle(active ? GridElement::Selection : GridElement::Inactive);
        // Only the colours change; the font stays that of the row, so a text keeps its width when
        // selected.
        s.background = sel.background;
        s.textColor = sel.resolvedTextColor();
        return s;
    }
    if (m_customDraw) {
        GridColumn *column = columnForSection(viewIndex.column());
        m_customDraw(m_filter->mapToSource(viewIndex).row(), column ? column->fieldName() : QString(), s);
    }
    return s;
}

// --- options

void GridView::setReadOnly(bool readOnly)
{
    // Read when an editor is asked for; one that is already open stays open.
    m_readOnly = readOnly;
}

void GridView::setRowSelect(bool rowSelect)
{
    m_rowSelect = rowSelect;
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    viewport()->update();
}

// --- keyboard and focus

void GridView::moveToNextColumn()
{
    // Goes round within the row, from the last shown column to the first, where moveToNextCell
    // would go on to the next row. Without a current cell it starts at the first row's first
    // column.
    const QList<GridColumn *> shown = visibleColumns();
    if (shown.isEmpty() || m_filter->rowCount() == 0)
        return;
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    int next = 0;
    if (current.isValid()) {
        for (int i = 0; i < shown.size(); ++i) {
            if (shown[i]->modelColumn() == current.column()) {
                next = (i + 1) % int(shown.size());
                break;
            }
        }
    }
    setCurrentCell(row, shown[next]);
}

// Walks the shown cells row by row, round from the last to the first. With 3 columns and 5 rows, a
// step on from row 4, column 2 makes at 3, so it becomes column 0 of row (4 + 1) % 5 = 0.
void GridView::moveToNextCell(bool backwards)
{
    const QList<GridColumn *> shown = visibleColumns();
    const int rows = m_filter->rowCount();
    if (shown.isEmpty() || rows == 0)
        return;
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        setCurrentCell(0, shown.first());
        return;
    }
    int at = 0;
    for (int i = 0; i < shown.size(); ++i) {
        if (shown[i]->modelColumn() == current.column())
            at = i;
    }
    int row = current.row();
    at += backwards ? -1 : 1;
    if (at >= shown.size()) {
        at = 0;
        row = (row + 1) % rows;
    } else if (at < 0) {
        at = int(shown.size()) - 1;
        // rows is added first because the remainder of a negative number is negative in C++: from
        // row 0 of 5 it gives (0 - 1 + 5) % 5 = 4.
        row = (row - 1 + rows) % rows;
    }
    setCurrentCell(row, shown[at]);
}

void GridView::setTabWalksCells(bool on)
{
    m_tabWalksCells = on;
    // Without this, Qt uses Tab to move the focus to another widget and keyPressEvent never sees
    // it.
    setTabKeyNavigation(on);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // Shift and the keypad are left out, so Enter on the keypad or with Shift counts as plain
    // Enter, and Shift+Tab still reaches the Tab branch.
    const auto modifiers = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !modifiers) {
        moveToNextColumn();
        event->accept();
        return;
    }
    if (m_tabWalksCells && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && !modifiers) {
        moveToNextCell(event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Insert && !modifiers && m_newItemRowVisible) {
        insertNewItem();
        event->accept();
        return;
    }
    // Comes before the search box: the first Esc drops a pending edit or insert of the dataset,
    // and only an Esc with nothing pending goes back to the box.
    if (event->key() == Qt::Key_Escape && !modifiers && cancelPendingRow()) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && !modifiers && m_searchBox && m_searchBox->isVisible()
        && m_searchBox->isEnabled()) {
        m_searchBox->setFocus(Qt::ShortcutFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(m_searchBox))
            edit->selectAll();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

namespace {

// Down in a search box: the grid's first row.
class SearchBoxKeys : public QObject
{
public:
    SearchBoxKeys(GridView *grid, QWidget *box) : QObject(grid), m_grid(grid), m_box(box)
    {
        box->installEventFilter(this);
    }
    ~SearchBoxKeys() override
    {
        // The box may be deleted before this object; the guarded pointer is null then and there is
        // nothing to detach.
        if (m_box)
            m_box->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // False passes the key on to the box. Only a plain Down is taken, and only when the grid
        // is visible, enabled and has a row to go to.
        if (watched != m_box || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Down || key->modifiers() != Qt::NoModifier || !m_grid->isVisible()
            || !m_grid->isEnabled() || m_grid->model()->rowCount() == 0)
            return false;
        // Keeps the column the grid was on, or takes the first shown one.
        GridColumn *column = m_grid->currentColumn();
        if (!column && !m_grid->visibleColumns().isEmpty())
            column = m_grid->visibleColumns().first();
        m_grid->setFocus(Qt::OtherFocusReason);
        m_grid->setCurrentCell(0, column);
        return true;
    }

private:
    GridView *m_grid;
    QPointer<QWidget> m_box;
};

} // namespace

// The old watcher goes first, so a box set earlier no longer sends Down here; a null box just ends
// the link. m_searchBox is also where Esc in the grid leads back to.
void GridView::setSearchBox(QWidget *box)
{
    delete m_searchBoxKeys;
    m_searchBoxKeys = nullptr;
    m_searchBox = box;
    if (box)
        m_searchBoxKeys = new SearchBoxKeys(this, box);
}

// --- editing

void GridView::setNewItemRowVisible(bool visible)
{
    if (m_newItemRowVisible == visible)
        return;
    // The Insert key in keyPressEvent heeds this flag too. Showing and placing the row is left to
    // updateGeometries.
    m_newItemRowVisible = visible;
    updateGeometries();
}

void GridView::setNewItemRowText(const QString &text)
{
    m_newItemRowText = text;
    m_newItemRow->update();
}

// Null as soon as either half is gone: the editor widget deleted, or its cell removed from the
// model, which makes the persistent index invalid.
QWidget *GridView::cellEditor() const
{
    return m_editor && m_editIndex.isValid() ? m_editor.data() : nullptr;
}

// Stores the text being typed before the caller goes on. False means that it was refused, and that
// the editor is still open and has the focus.
bool GridView::finishEditing()
{
    QWidget *editor = cellEditor();
    if (!editor)
        return true;
    commitData(editor);
    // commitData has no result and answers through this mark. It is cleared here because
    // closeEditor, which otherwise clears it, is passed over.
    if (m_refusedEditor) {
        m_refusedEditor = nullptr;
        editor->setFocus(Qt::OtherFocusReason);
        return false;
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool GridView::insertNewItem()
{
    if (!m_source)
        return false;
    if (QWidget *editor = cellEditor()) {
        // The value being typed goes first; a refused one stays to be corrected.
        commitData(editor);
        if (m_refusedEditor) {
            // With the mark set, closeEditor does not close: it clears the mark, gives the editor
            // the focus and selects its text.
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            return false;
        }
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    int sourceRow = -1;
    // A dataset gets its row through append(), which puts it in the Insert state; any other model
    // is asked to insert a row at its end.
    if (auto *model = qobject_cast<platform::data::DataSetModel *>(m_source)) {
        platform::data::DataSet *ds = model->dataSet();
        if (!ds || !ds->active() || ds->readOnly()) {
            beep();
            return false;
        }
        const bool ok = runGuarded(this, [ds] { ds->append(); });
        // The state is tested as well, so that only a dataset that is really inserting goes on to
        // have its new row edited.
        if (!ok || ds->state() != platform::data::DataSetState::Insert)
            return false;
        sourceRow = ds->currentRow();
    } else {
        sourceRow = m_source->rowCount();
        if (!m_source->insertRows(sourceRow, 1)) {
            beep();
            return false;
        }
    }
    // The filter may not let the new row through. It has no place in the view then, and so no cell
    // to edit.
    const QModelIndex view = m_filter->mapFromSource(m_source->index(sourceRow, 0));
    if (!view.isValid())
        return false;
    setFocus(Qt::OtherFocusReason);
    setCurrentCell(view.row(), nullptr);
    // Emitted with the row current and its editor not yet open, so what a handler writes to the
    // row is there when the editor reads its cell.
    Q_EMIT newItemInserted(sourceRow);
    // The result is not looked at: the row has been added even when its first column opens no
    // editor.
    editCurrentCell();
    return true;
}

// True when there was an edit or insert to cancel, even if cancel() failed with a message, so the
// Esc is used up either way. A model that is no DataSetModel has nothing pending here.
bool GridView::cancelPendingRow()
{
    auto *model = qobject_cast<platform::data::DataSetModel *>(m_source);
    platform::data::DataSet *ds = model ? model->dataSet() : nullptr;
    if (!ds || (ds->state() != platform::data::DataSetState::Edit && ds->state() != platform::data::DataSetState::Insert))
        return false;
    runGuarded(this, [ds] { ds->cancel(); });
    return true;
}

bool GridView::editCurrentCell()
{
    const QModelIndex current = currentIndex();
    // AllEditTriggers makes Qt open the editor whatever triggers the view is set to. cellEditor()
    // has the last word, since a true from edit() alone does not prove that a text editor is open.
    return current.isValid() && edit(current, AllEditTriggers, nullptr) && cellEditor();
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    GridColumn *column = columnForSection(index.column());
    if (!column)
        return false;
    // Check boxes toggle through the delegate's events; text cells open an
    // editor when their column is editable.
    if (column->kind() == GridColumn::Kind::Text && !column->isEditable())
        return false;
    if (!QTableView::edit(index, trigger, event))
        return false;
    // Qt does not hand over the editor it has made, so it is looked up by its cell. commitData and
    // closeEditor know the grid's own editor by these two fields, and the persistent index follows
    // its row when others come or go.
    if (column->kind() == GridColumn::Kind::Text) {
        if (QWidget *editor = indexWidget(index)) {
            m_editIndex = index;
            m_editor = editor;
        }
    }
    return true;
}

// Reads, checks and writes what was typed, leaving the outcome in m_refusedEditor for closeEditor,
// finishEditing and insertNewItem. A widget that is not the grid's open editor goes the base
// class's way.
void GridView::commitData(QWidget *editor)
{
    if (!editor || editor != m_editor || !m_editIndex.isValid()) {
        QTableView::commitData(editor);
        return;
    }
    const QModelIndex index = m_editIndex;
    const QVariant value = static_cast<GridDelegate *>(itemDelegate())->editorValue(editor, index);
    if (platform::sameStoredValue(value, index.data(Qt::EditRole)))
        return; // nothing changed: nothing to check or write

    QString error;
    bool refused = false;
    // Gets the source row and the value before it is written. A non-empty answer refuses the value
    // and is the message to show; the model is not asked then.
    if (m_validateCell) {
        error = m_validateCell(m_filter->mapToSource(index).row(), columnForSection(index.column()), value);
        refused = !error.isEmpty();
    }
    if (!refused) {
        // setData says only yes or no; the reason comes by signal while it runs. The handler
        // writes to a local variable, so the connection must end with this call.
        QMetaObject::Connection told;
        if (auto *model = qobject_cast<platform::data::DataSetModel *>(m_source))
            told = connect(model, &platform::data::DataSetModel::errorOccurred, this,
                           [&error](const QString &message) { error = message; });
        refused = !m_filter->setData(index, value, Qt::EditRole);
        disconnect(told);
    }
    if (!refused)
        return;
    m_refusedEditor = editor;
    // One message for one action of the operator: a click elsewhere takes
    // the focus from the editor and moves the current cell, both of which
    // try the value again.
    const QString refusal = error + QChar(0) + value.toString();
    if (!error.isEmpty() && refusal != m_refusalShown) {
        // Set before the message is shown, because the box itself takes the focus from the editor
        // and can bring on another commit of the same value. The timer clears it once control is
        // back in the event loop, so a new try with the same text is told again.
        m_refusalShown = refusal;
        showError(error, this);
        QTimer::singleShot(0, this, [this] { m_refusalShown.clear(); });
    }
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor && editor == m_refusedEditor) {
        // Refused: the editor stays open on its cell with the text typed.
        m_refusedEditor = nullptr;
        // When the current cell moves, QTableView::currentChanged tries to close the editor with
        // the new index already in place. GridView::currentChanged calls it first and reads this
        // flag right after.
        if (currentIndex() != QModelIndex(m_editIndex))
            m_returnToEditor = true; // the move under way is undone (currentChanged)
        editor->setFocus(Qt::OtherFocusReason);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
        return;
    }
    const bool onward = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    if (editor == m_editor) {
        // Cleared before the base class closes the widget, so whatever runs while it goes away
        // finds cellEditor() null.
        m_editIndex = QPersistentModelIndex();
        m_editor = nullptr;
    }
    // Next and Previous are kept from Qt, since the step to the neighbour is made below over the
    // shown columns. The new cell becomes current even where its column opens no editor.
    QTableView::closeEditor(editor, onward ? QAbstractItemDelegate::NoHint : hint);
    if (onward) {
        moveToNextCell(hint == QAbstractItemDelegate::EditPreviousItem);
        editCurrentCell();
    }
}

QModelIndex GridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // With whole rows selected, Home and End lead to the first and last row in the same column;
    // QTableView would take them to the first and last column.
    if (m_rowSelect && (cursorAction == MoveHome || cursorAction == MoveEnd)) {
        const int rows = m_filter->rowCount();
        if (rows == 0)
            return {};
        int section = currentIndex().column();
        if (section < 0 || m_header->isSectionHidden(section)) {
            const QList<GridColumn *> shown = visibleColumns();
            section = shown.isEmpty() ? 0 : shown.first()->modelColumn();
        }
        return m_filter->index(cursorAction == MoveHome ? 0 : rows - 1, section);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void GridView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // cellStyle chooses between the Selection and Inactive looks by the focus, so the selected row
    // must be painted again.
    viewport()->update();
}

void GridView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

// Passes the view's current row on to the source's selection. It stands back while another sync
// runs, whose echo this would be, and while the filter is changing its rows; changeDone calls it
// again afterwards.
void GridView::syncToSource(const QModelIndex &current)
{
    if (!m_sourceSelection || m_syncingSelection || m_filterChanging > 0)
        return;
    const QModelIndex source = m_filter->mapToSource(current);
    // An invalid index is not passed on: when the filter hides every row, the source stays on the
    // row it had.
    if (!source.isValid() || source == m_sourceSelection->currentIndex())
        return;
    m_syncingSelection = true;
    m_sourceSelection->setCurrentIndex(source, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncingSelection = false;
}

void GridView::syncFromSource(const QModelIndex &current)
{
    if (m_syncingSelection)
        return;
    m_syncingSelection = true;
    QModelIndex view = m_filter->mapFromSource(current);
    if (view.isValid() && currentIndex().isValid() && !m_header->isSectionHidden(currentIndex().column()))
        view = view.siblingAtColumn(currentIndex().column()); // keep the focused column
    if (view.isValid()) {
        setCurrentCell(view.row(), columnForSection(view.column()));
    } else {
        // The source's current row is hidden by the filter, or there is none. The view then shows
        // no current row, which is better than one that is not the source's; the flag keeps this
        // from going back to the source.
        selectionModel()->clearCurrentIndex();
        clearSelection();
    }
    m_syncingSelection = false;
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Must run first: for the cell just left, the base class commits and closes the editor through
    // the overrides above, and that is where m_returnToEditor gets set.
    QTableView::currentChanged(current, previous);
    if (m_returnToEditor) {
        // The editor left behind refused its value: back to its cell.
        m_returnToEditor = false;
        QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
        if (m_rowSelect)
            flags |= QItemSelectionModel::Rows;
        // Calls this method again for the way back; the flag is already cleared, so that inner
        // call does the usual work. The outer one returns without telling the source of the move
        // that was undone.
        selectionModel()->setCurrentIndex(m_editIndex, flags);
        if (m_editor)
            m_editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    syncToSource(current);
    // Moves within one row are not announced. The signal carries the source row, or -1 when no
    // cell is current.
    if (current.row() != previous.row() || !previous.isValid()) {
        viewport()->update();
        Q_EMIT currentRowChanged(current.isValid() ? m_filter->mapToSource(current).row() : -1);
    }
}

// The footer sits between the rows and the horizontal scroll bar: the
// table's geometry is laid out as usual, then the viewport gives up its
// bottom strip to the footer and the scroll ranges follow the smaller
// viewport.
//
// The table lays itself out for a viewport without the footer's strip and
// sets its scroll ranges for that taller viewport. Left to themselves, the
// scroll bars would then show or hide by those ranges once the strip is
// taken off again; with rows and columns within a bar of filling the grid,
// a bar that comes takes the room that makes the other one needed, and the
// two flip on every pass without end. So each pass decides both bars here,
// once, from the sizes (the room left for the rows, the length of the rows
// and of the columns), sets the ranges for the viewport those bars leave,
// and only then gives the footer its strip: the scroll area's own layout
// then finds the bars as decided and the viewport keeps its size.
void GridView::updateGeometries()
{
    // Setting the margins and ranges below makes Qt lay the grid out again and come back here;
    // that inner call must do nothing.
    if (m_inGeometry)
        return;
    m_inGeometry = true;
    QTableView::updateGeometries();

    const int footerHeight = m_footerVisible ? m_footer->sizeHint().height() : 0;
    const int newRowHeight = m_newItemRowVisible ? verticalHeader()->defaultSectionSize() : 0;
    QMargins margins = viewportMargins();
    const int headerHeight = margins.top(); // as the table laid it out
    if (footerHeight > 0 || newRowHeight > 0) {
        // The room for the rows with no scroll bar that shows as needed
        // (one that always shows is already taken off).
        const QSize room = maximumViewportSize() - QSize(0, footerHeight + newRowHeight);
        const int contentWidth = m_header->length();
        const int contentHeight = verticalHeader()->length();
        QScrollBar *v = verticalScrollBar();
        QScrollBar *h = horizontalScrollBar();
        // What a bar takes of the room: nothing when it lies over the rows,
        // its width and the style's spacing when the frame runs around the rows only.
        QStyleOption option;
        option.initFrom(this);
        const bool frameAroundRows = frameStyle() != QFrame::NoFrame
            && style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, &option, this);
        const int spacing = frameAroundRows ? style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, &option, this) : 0;
        const auto extent = [&](QScrollBar *bar, int size) {
            return style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, bar) > 0 ? 0 : size + spacing;
        };
        const int vExtent = extent(v, v->sizeHint().width());
        const int hExtent = extent(h, h->sizeHint().height());
        const bool vAsNeeded = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
        const bool hAsNeeded = horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
        // Each bar is needed when the content overflows what the other one
        // leaves; starting from none, at most one more round settles it.
        bool needV = false;
        bool needH = false;
        // Take a room of 300 by 200, content of 290 by 205 and bars of 17. The first round needs
        // the vertical bar (205 > 200), the second then the horizontal one too (290 > 283), and
        // the third changes nothing. That leaves 283 by 183, with ranges up to 22 and 7.
        for (;;) {
            const bool v2 = vAsNeeded && contentHeight > room.height() - (needH ? hExtent : 0);
            const bool h2 = hAsNeeded && contentWidth > room.width() - (needV ? vExtent : 0);
            if (v2 == needV && h2 == needH)
                break;
            needV = v2;
            needH = h2;
        }
        const int width = std::max(0, room.width() - (needV ? vExtent : 0));
        const int height = std::max(0, room.height() - (needH ? hExtent : 0));
        v->setPageStep(height);
        v->setRange(0, std::max(0, contentHeight - height));
        h->setPageStep(width);
        h->setRange(0, std::max(0, contentWidth - width));
        margins.setBottom(footerHeight);
        margins.setTop(headerHeight + newRowHeight);
        setViewportMargins(margins);

        // The base class placed the headers for its own margins, so they are set again for the
        // larger ones. With a header of 20 and a new-item row of 23 the top margin is 43: the
        // header starts 43 above the viewport and the row 23 above it, just below the header.
        const QRect vg = viewport()->geometry();
        if (!m_header->isHidden())
            m_header->setGeometry(vg.left(), vg.top() - margins.top(), vg.width(), headerHeight);
        if (!verticalHeader()->isHidden())
            verticalHeader()->setGeometry(vg.left() - margins.left(), vg.top(), margins.left(), vg.height());
    }
    if (footerHeight > 0) {
        const QRect vg = viewport()->geometry();
        // bottom() is the last pixel row inside the viewport, hence the 1 added. The strip lies in
        // the bottom margin, so it covers no row of the grid.
        m_footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), footerHeight);
        m_footer->show();
        m_footer->raise();
    } else {
        m_footer->hide();
    }
    if (newRowHeight > 0) {
        const QRect vg = viewport()->geometry();
        m_newItemRow->setGeometry(vg.left(), vg.top() - newRowHeight, vg.width(), newRowHeight);
        m_newItemRow->show();
        m_newItemRow->raise();
    } else {
        m_newItemRow->hide();
    }
    m_inGeometry = false;
}

} // namespace platform::ui
