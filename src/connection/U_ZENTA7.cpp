#include "connection/U_ZENTA7.h"

#include "connection/TGlobal_Library.h"

#include <QSqlQuery>
#include <QSqlRecord>

QDateTime RetornaDataServidor()
{
    QSqlQuery query = DBXConnection().execute(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    query.next();
    return query.value(QStringLiteral("Data")).toDateTime();
}

QVariant RetornaEmpresa()
{
    QSqlQuery query = DBXConnection().execute(
        QStringLiteral("select ZENTA.PKG_ZENTA.Get_Empresa EMPRESA from dual"));
    query.next();
    return QVariant(query.value(0).toInt());
}
