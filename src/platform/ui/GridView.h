#pragma once

#include "platform/ui/GridFilter.h"
#include "platform/ui/GridStyles.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>

namespace platform::ui {

class BandedHeader;
class GridFooter;
class GridView;

// What a footer cell sums up over the rows the grid shows.
enum class SummaryKind { None, Sum, Count, Min, Max, Average };

// The look of one cell as the per-cell drawing callback may change it.
struct CellStyle
{
    QFont font;
    QColor textColor;
    QColor background;
    // The row is selected: the style holds the selection's colours (white on
    // dark blue); only a grid that draws its selected cells asks the callback.
    bool selected = false;
};

// A grid column, bound to a model column by field name (case-insensitive).
// Owned by its grid; found with grid->findChild<GridColumn *>(name) when
// given an object name.
class GridColumn : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Text, Image, CheckBox };

    const QString &fieldName() const { return m_fieldName; }
    // The model column it shows; -1 while the model has no such field.
    int modelColumn() const { return m_modelColumn; }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    int width() const { return m_width; }
    void setWidth(int width);

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // Unset, numbers are right-aligned and everything else left-aligned.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    // Mask for numbers ("#,##0.00") or dates ("dd/mm/yyyy"); empty shows the
    // model's display text.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &mask);

    // Band of a banded grid (-1: none).
    int band() const { return m_band; }
    void setBand(int band);

    // Footer summary; the format is a number mask ("0", "#,##0.00"), empty
    // for the column's display format.
    void setSummary(SummaryKind kind, const QString &format = {});
    SummaryKind summaryKind() const { return m_summaryKind; }
    QString summaryFormat() const { return m_summaryFormat; }

    // Image column: the cell shows the icon its value (as text) maps to.
    void setImages(const QHash<QString, QIcon> &images);
    // Check-box column, editable even in a read-only grid: a click or Space
    // writes the other value through the model's EditRole.
    void setCheckBox(const QVariant &checkedValue, const QVariant &uncheckedValue);
    Kind kind() const { return m_kind; }
    QIcon imageFor(const QVariant &value) const;

    // Editing. Unless set, a column is editable when its grid is not
    // read-only; set, the column decides (an editable column in a read-only
    // grid, a fixed column in an editable one). The model must allow it too.
    void setEditable(bool editable);
    bool isEditable() const;
    // A drop-down editor: the cell is edited by choosing one of the items,
    // or, with freeText, also by typing another text.
    void setDropDown(const QStringList &items, bool freeText = false);
    bool hasDropDown() const { return !m_dropDownItems.isEmpty(); }
    const QStringList &dropDownItems() const { return m_dropDownItems; }
    bool dropDownFreeText() const { return m_dropDownFreeText; }
    QVariant checkedValue() const { return m_checked; }
    QVariant uncheckedValue() const { return m_unchecked; }

    GridView *grid() const;

private:
    friend class GridView;
    GridColumn(GridView *grid, const QString &fieldName);
    void changed(bool layout);

    QString m_fieldName;
    QString m_caption;
    int m_modelColumn = -1;
    int m_width = 80;
    bool m_visible = true;
    Qt::Alignment m_alignment;
    QString m_displayFormat;
    int m_band = -1;
    SummaryKind m_summaryKind = SummaryKind::None;
    QString m_summaryFormat;
    Kind m_kind = Kind::Text;
    QHash<QString, QIcon> m_images;
    QVariant m_checked;
    QVariant m_unchecked;
    std::optional<bool> m_editable;
    QStringList m_dropDownItems;
    bool m_dropDownFreeText = false;
};

// The module's table grid: plain or banded (captioned bands over groups of
// columns), columns bound by field name, footer summaries, a style sheet,
// an optional per-cell drawing callback and its own filter on top of the
// model. The grid reads any item model through the roles of
// platform/data/ModelRoles.h.
//
// Keyboard: Enter moves to the next column and from the last one wraps to
// the first of the same row; arrows, Page Up/Down move as usual; in a grid
// that selects whole rows Home/End go to the first/last row. Tab leaves the
// grid, unless the grid walks its cells with Tab (setTabWalksCells).
//
// Editing (editable columns, see GridColumn::setEditable): a double click,
// F2 or a typed character opens the cell's editor (a text box, or the
// column's drop-down); Enter and Tab write the value and go on to the next
// cell, opening its editor when it is editable too; Esc closes the editor
// and the cell keeps the value it had. A value is written only when it
// changed: first the grid's validation hook sees it (setValidateCell), then
// the model takes it (a cached dataset's field may refuse it). A refusal
// shows its message through the platform's error box (none for a quiet
// refusal) and keeps the editor open on the cell with the text typed;
// Esc then brings the old value back. Esc outside an editor cancels the
// pending change of a cached dataset's row. Insert, or a click on the
// new-item row when it is shown, adds a row (a cached dataset appends one)
// and opens the editor of its first cell.
class GridView : public QTableView
{
    Q_OBJECT
public:
    // Called for every cell of a row that is not selected: the source-model
    // row, the column's field name, and the style to change.
    using CustomDrawCell = std::function<void(int row, const QString &fieldName, CellStyle &style)>;

    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    // The grid shows the model through its own filter (filter()).
    void setModel(QAbstractItemModel *model) override;
    QAbstractItemModel *sourceModel() const { return m_source; }
    GridFilter *filter() const { return m_filter; }
    // A selection model over the source model that follows the grid's
    // current row and moves it, both ways. A source row the grid's filter
    // hides leaves the grid without a current row.
    QItemSelectionModel *sourceSelectionModel() const { return m_sourceSelection; }
    // A grid over a dataset (platform::data::DataSetModel) keeps the
    // dataset's cursor on the row the operator sees as current, both ways:
    // a click, the keys, a filter, a sort or a search move the cursor, and a
    // move of the cursor moves the grid. Every action on "the current row"
    // then reads the dataset. On by default; a grid that must leave the
    // cursor alone says so before it gets its model.
    void setMovesDataSetCursor(bool on);
    bool movesDataSetCursor() const { return m_movesDataSetCursor; }

    // Bands. A grid with at least one band is banded.
    int addBand(const QString &caption = {}, int width = -1);
    int bandCount() const { return int(m_bands.size()); }
    QString bandCaption(int band) const;
    void setBandCaption(int band, const QString &caption);
    // Width of the visible columns of a band together; setting it scales
    // them, the last one taking the rounding.
    int bandWidth(int band) const;
    void setBandWidth(int band, int width);
    bool isBandVisible(int band) const;
    void setBandVisible(int band, bool visible);
    // A look of its own for one band's header (instead of the sheet's).
    void setBandHeaderStyle(int band, const GridStyle &style);
    const GridStyle *bandHeaderStyle(int band) const;

    // Columns, in display order within their bands.
    GridColumn *addColumn(const QString &fieldName, const QString &caption = {}, int band = -1);
    GridColumn *column(const QString &fieldName) const;
    GridColumn *columnAt(int index) const { return m_columns.value(index); }
    const QList<GridColumn *> &columns() const { return m_columns; }
    // Visible grid columns in display order.
    QList<GridColumn *> visibleColumns() const;

    // Focus: the source row of the current row (-1 when none) and column.
    int currentRow() const;
    GridColumn *currentColumn() const;
    void setCurrentCell(int viewRow, GridColumn *column);
    // Grid column shown in a view column, and the reverse.
    GridColumn *columnForSection(int section) const;

    QVariant value(int sourceRow, const QString &fieldName, int role = Qt::EditRole) const;
    // The text a cell shows (display format applied).
    QString displayText(const QModelIndex &viewIndex) const;

    // Footer
    void setFooterVisible(bool visible);
    bool isFooterVisible() const { return m_footerVisible; }
    QVariant footerValue(const QString &fieldName) const;
    QString footerText(const QString &fieldName) const;

    // Look
    void applyStyleSheet(const GridStyleSheet &sheet);
    const GridStyleSheet &gridStyleSheet() const { return m_sheet; }
    // The style of an element: the sheet's, or the grid's built-in one.
    GridStyle elementStyle(GridElement element) const;

    void setCustomDrawCell(CustomDrawCell handler);
    bool hasCustomDrawCell() const { return bool(m_customDraw); }
    // The callback also draws the cells of selected rows (CellStyle::selected);
    // otherwise they are white on dark blue whatever the callback says.
    void setCustomDrawSelected(bool on);
    // The style a cell is drawn with (sheet, selection, callback).
    CellStyle cellStyle(const QModelIndex &viewIndex) const;

    // Options
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setRowSelect(bool rowSelect);
    bool isRowSelect() const { return m_rowSelect; }

    // Filtering by column: each column header gets a drop-down arrow whose
    // list offers "(Todos)", "(Vazios)", "(Não vazios)" and the column's
    // values among the rows the other criteria let through; the choice
    // becomes the column's criterion in filter(), beside those set by code.
    void setColumnFiltering(bool on);
    bool isColumnFiltering() const { return m_columnFiltering; }
    // Opens a column's value list under its header (what its arrow does).
    void showColumnFilter(GridColumn *column);

    // Sorting by a click on a column caption: ascending, descending, then
    // the model's own order again. Rows are sorted in the grid, by typed
    // values; the model is not touched.
    void setSorting(bool on);
    bool isSorting() const { return m_sorting; }
    // Sorts by a column (nullptr: the model's order), as the clicks do.
    void sortBy(GridColumn *column, Qt::SortOrder order = Qt::AscendingOrder);
    GridColumn *sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    BandedHeader *bandedHeader() const { return m_header; }
    GridFooter *footer() const { return m_footer; }

    // Enter in the grid: the next column, wrapping to the first.
    void moveToNextColumn();

    // The search box above the grid: Down in the box goes to the grid's
    // first row (the current column kept), Esc in the grid (no cell being
    // edited, no pending row to cancel) goes back to the box with its text
    // selected. One box per grid; nullptr unlinks it.
    void setSearchBox(QWidget *box);
    QWidget *searchBox() const { return m_searchBox; }

    // Columns added or removed in a batch (the fifty store columns of a
    // distribution grid): laid out once, at the end.
    void beginUpdate();
    void endUpdate();
    void removeColumn(GridColumn *column);
    void clearColumns();

    // --- editing
    // Returns the message of a refusal, or an empty text to take the value
    // (a null QVariant is an emptied cell).
    using ValidateCell = std::function<QString(int sourceRow, GridColumn *column, const QVariant &value)>;
    void setValidateCell(ValidateCell handler) { m_validateCell = std::move(handler); }
    // Tab and Shift+Tab go from cell to cell: after the last column the
    // first of the next row, after the last cell the first one again.
    void setTabWalksCells(bool on);
    bool tabWalksCells() const { return m_tabWalksCells; }
    void moveToNextCell(bool backwards = false);
    // The new-item row over the rows ("Clique aqui para inserir um novo
    // registro" unless given another text).
    void setNewItemRowVisible(bool visible);
    bool isNewItemRowVisible() const { return m_newItemRowVisible; }
    void setNewItemRowText(const QString &text);
    QString newItemRowText() const { return m_newItemRowText; }
    QWidget *newItemRow() const { return m_newItemRow; }
    // Adds a row and opens the editor of its first cell; false when the
    // model refused (a read-only dataset) or the new row is filtered out.
    bool insertNewItem();
    // Opens the editor of the current cell when its column is editable.
    bool editCurrentCell();
    // The open cell editor (nullptr when none).
    QWidget *cellEditor() const;
    // Writes the open editor's value and closes it; false when the value was
    // refused (the editor stays open with the text typed). True without an editor.
    bool finishEditing();
    // Keys typed in a cell editor go first to this handler; true when it
    // handled the key (the editor then does nothing with it).
    using EditKeyDown = std::function<bool(QKeyEvent *event)>;
    void setEditKeyDown(EditKeyDown handler) { m_editKeyDown = std::move(handler); }
    const EditKeyDown &editKeyDown() const { return m_editKeyDown; }

Q_SIGNALS:
    // The current row moved (source-model row, -1 when none).
    void currentRowChanged(int sourceRow);
    void footerChanged();
    // The sort changed (a click or sortBy): the column's field name (empty when
    // the rows are back in the model's order) and the direction.
    void sortChanged(const QString &fieldName, Qt::SortOrder order);
    // A row was added through the new-item row or Insert (source-model row).
    void newItemInserted(int sourceRow);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class GridColumn;
    friend class GridFooter;
    struct Band
    {
        QString caption;
        bool visible = true;
        bool hasStyle = false;
        GridStyle style;
    };

    void bindColumns();
    void applyLayout();
    // The least width that shows a column's caption whole: a column set
    // narrower is drawn this wide (the widths given are minimums).
    int captionWidth(const GridColumn *column) const;
    // The number mask a column's cells show: its own, else its field's.
    QString columnMask(const GridColumn *column) const;
    void columnChanged(GridColumn *column, bool layout);
    void sectionResized(int section, int oldSize, int newSize);
    bool isColumnShown(const GridColumn *column) const;
    void invalidateFooter();
    void computeFooter() const;
    void applyRowHeight();
    void syncToSource(const QModelIndex &current);
    void syncFromSource(const QModelIndex &current);
    void captionClicked(int section);
    QString sourceText(int sourceRow, const GridColumn *column) const;
    bool cancelPendingRow();

    QPointer<QWidget> m_searchBox;
    QObject *m_searchBoxKeys = nullptr;
    QPointer<QAbstractItemModel> m_source;
    QItemSelectionModel *m_sourceSelection = nullptr;
    bool m_syncingSelection = false;
    bool m_movesDataSetCursor = true;
    int m_filterChanging = 0; // inside a row removal, insertion, layout change or reset of the filter
    GridFilter *m_filter;
    BandedHeader *m_header;
    GridFooter *m_footer;
    QList<Band> m_bands;
    QList<GridColumn *> m_columns;
    GridStyleSheet m_sheet;
    CustomDrawCell m_customDraw;
    bool m_customDrawSelected = false;
    EditKeyDown m_editKeyDown;
    bool m_readOnly = true;
    bool m_rowSelect = true;
    bool m_footerVisible = false;
    bool m_columnFiltering = false;
    bool m_sorting = false;
    GridColumn *m_sortColumn = nullptr;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_inGeometry = false;
    int m_updating = 0;
    bool m_layoutPending = false;
    ValidateCell m_validateCell;
    bool m_tabWalksCells = false;
    bool m_newItemRowVisible = false;
    QString m_newItemRowText;
    QWidget *m_newItemRow = nullptr;
    QPersistentModelIndex m_editIndex;
    QPointer<QWidget> m_editor;
    QWidget *m_refusedEditor = nullptr;
    QString m_refusalShown; // the refusal told in this turn of the event loop
    bool m_returnToEditor = false;
    bool m_applyingLayout = false;
    mutable bool m_footerDirty = true;
    mutable QHash<GridColumn *, QVariant> m_footerValues;
};

} // namespace platform::ui
