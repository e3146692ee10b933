#pragma once

#include "platform/data/Field.h"

#include <QStringList>

namespace platform::data {

class DataSet;

// Marks the key of a dataset for the statements generated from its cached
// changes: every column whose name is exactly one of `keys` gets exactly
// {in-update, in-where, in-key}; every other column loses in-where and keeps
// its other flags.
void SetFlagKey(DataSet &dataSet, const QStringList &keys);

// Sets the update flags of the named columns (the empty set keeps a column
// out of every generated statement) and clears their required mark. A name
// that is not a column raises the field-not-found error.
void SetFlagField(DataSet &dataSet, const QStringList &fields, ProviderFlags flags);

} // namespace platform::data
