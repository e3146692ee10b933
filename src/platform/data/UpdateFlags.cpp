/*
 * Controls which columns generated statements write and which they use to find the row, through
 * the provider flags of the dataset's fields.
 */
#include "platform/data/UpdateFlags.h"

#include "platform/data/DataSet.h"

namespace platform::data {

void SetFlagKey(DataSet &dataSet, const QStringList &keys)
{
    for (Field *f : dataSet.fields()) {
        if (keys.contains(f->fieldName(), Qt::CaseSensitive))
            f->setProviderFlags(ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere | ProviderFlag::InKey);
        else
            f->setProviderFlags(f->providerFlags() & ~ProviderFlags(ProviderFlag::InWhere));
    }
}

void SetFlagField(DataSet &dataSet, const QStringList &fields, ProviderFlags flags)
{
    for (const QString &name : fields) {
        // A wrong name throws here, when the names before it are already changed.
        Field &f = dataSet.fieldByName(name);
        f.setProviderFlags(flags);
        f.setRequired(false);
    }
}

} // namespace platform::data
