/*
 * Turns one declaration into a chain of four objects: a query with the statement, a provider over
 * that query, a cached dataset fed by the provider, and a data source over the dataset. Each
 * object after the query is built on or linked to the one before it, so the order of construction
 * matters. Nothing is opened here; flags are applied by a handler that runs at each later open.
 */
#include "platform/data/DataSetDeclaration.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateFlags.h"

namespace platform::data {

DeclaredDataSet declare(QObject *owner, const DataSetDeclaration &declaration, Connection *connection)
{
    DeclaredDataSet made;
    const QString &name = declaration.name;

    made.query = new Query(connection, owner);
    made.query->setObjectName(QStringLiteral("Q_") + name);
    made.query->setSql(declaration.sql);

    made.provider = new Provider(made.query, owner);
    made.provider->setObjectName(QStringLiteral("DSP_") + name);
    made.provider->setUpdateMode(declaration.updateMode);
    if (!declaration.table.isEmpty())
        made.provider->setUpdateTableName(declaration.table);

    made.dataSet = new ClientDataSet(owner);
    made.dataSet->setObjectName(QStringLiteral("CDS_") + name);
    made.dataSet->setProvider(made.provider);
    made.dataSet->setReadOnly(declaration.readOnly);
    for (auto it = declaration.displayFormats.cbegin(); it != declaration.displayFormats.cend(); ++it)
        made.dataSet->fieldSettings(it.key()).displayFormat = it.value();

    if (!declaration.keyFields.isEmpty() || !declaration.fieldFlags.isEmpty() || declaration.afterOpen) {
        // The handler captures copies of the lists and the callback, because it runs at later
        // opens, when the declaration passed by reference may be gone.
        made.dataSet->AfterOpen = [keys = declaration.keyFields, flags = declaration.fieldFlags,
                                   then = declaration.afterOpen](DataSet &ds) {
            if (!keys.isEmpty())
                SetFlagKey(ds, keys);
            for (const FieldFlags &f : flags)
                SetFlagField(ds, f.fields, f.flags);
            if (then)
                then(ds);
        };
    }

    made.source = new DataSource(made.dataSet, owner);
    made.source->setObjectName(declaration.sourcePrefix + name);
    made.source->setAutoEdit(declaration.sourceAutoEdit);
    return made;
}

} // namespace platform::data
