#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Provider.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace platform::data {

class ClientDataSet;
class Connection;
class DataSource;
class Query;

// The columns of one SetFlagField call.
struct FieldFlags
{
    QStringList fields{};
    ProviderFlags flags{};
};

// A window's (or a data module's) cached dataset, declared in one place: the
// statement, the table its changes go to and how the rows are found, the
// update flags of its columns, its formats and its open event. declare()
// builds the query, provider, cached dataset and data source from it, named
// as the window names them ("Q_X", "DSP_X", "CDS_X", "DS_X" or "DTS_X").
struct DataSetDeclaration
{
    QString name{};                  // "Telemarketing": Q_Telemarketing, DSP_Telemarketing, ...
    QString sql{};                   // the statement as written, program tag included
    QString table{};                 // the table written; empty: the first after FROM
    UpdateMode updateMode = UpdateMode::WhereAll;
    bool readOnly = true;
    QStringList keyFields{};         // SetFlagKey once the columns are known
    QList<FieldFlags> fieldFlags{};  // SetFlagField, in order, after the keys
    QMap<QString, QString> displayFormats{}; // column -> mask
    QString sourcePrefix = QStringLiteral("DS_");
    bool sourceAutoEdit = true;
    // Runs after every open, once the flags are set. Set it here rather than
    // on the dataset, which would replace the flags' handler.
    DataSet::Event afterOpen{};
};

// The four components of a declared dataset; the owner owns them.
struct DeclaredDataSet
{
    Query *query = nullptr;
    Provider *provider = nullptr;
    ClientDataSet *dataSet = nullptr;
    DataSource *source = nullptr;
};

// Builds the components as children of `owner`. `connection` null means the
// module's shared connection.
DeclaredDataSet declare(QObject *owner, const DataSetDeclaration &declaration, Connection *connection = nullptr);

} // namespace platform::data
