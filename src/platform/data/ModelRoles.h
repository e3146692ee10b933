#pragma once

#include <Qt>

namespace platform::data {

// Item roles shared by the item model over a cached dataset and the grids
// and controls that show it:
//   Qt::DisplayRole  the value formatted with the field's display format
//   Qt::EditRole     the raw typed value (null QVariant for NULL)
//   headerData(column, Qt::Horizontal, FieldNameRole)   the field name
//   headerData(column, Qt::Horizontal, Qt::DisplayRole) the field's caption
enum ModelRole {
    FieldNameRole = Qt::UserRole + 1, // header: field name (upper case as the dataset has it)
    FieldTypeRole,                    // header: platform::data::FieldType as int
    DisplayFormatRole,                // header: the field's display format mask
    RowStateRole,                     // vertical header / any cell: 0 browse, 1 edit, 2 insert
    IsCurrentRowRole,                 // any cell: true on the dataset's current row
};

} // namespace platform::data
