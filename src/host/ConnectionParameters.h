#pragma once

#include <QHash>
#include <QString>

// The connection parameter text the host hands to DBSyncXE: lines separated by
// CR, LF or CR LF, each "NAME=VALUE". Names match without regard to case; an
// absent name yields an empty value.
class ConnectionParameters
{
public:
    static ConnectionParameters parse(const QString &text);

    QString value(const QString &name) const { return m_values.value(name.toUpper()); }

    QString serverName() const { return value(QStringLiteral("SERVER NAME")); }
    QString userName() const { return value(QStringLiteral("USER NAME")); }
    QString password() const { return value(QStringLiteral("PASSWORD")); }
    QString defaultCompany() const { return value(QStringLiteral("DEFAULT COMPANY")); }

private:
    QHash<QString, QString> m_values;
};
