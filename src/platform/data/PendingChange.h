#pragma once

#include <QVariantList>

namespace platform::data {

enum class UpdateKind { Modify, Insert, Delete };

// One changed row of a cached dataset, kept as data until it is written or
// dropped: the operation, the row as it was fetched and the row as it is to
// be written, both by field index.
struct PendingChange
{
    UpdateKind kind = UpdateKind::Modify;
    QVariantList oldValues; // empty for an insertion
    QVariantList newValues; // empty for a deletion
};

} // namespace platform::data
