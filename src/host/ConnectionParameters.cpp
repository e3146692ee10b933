#include "host/ConnectionParameters.h"

#include <QRegularExpression>

ConnectionParameters ConnectionParameters::parse(const QString &text)
{
    ConnectionParameters parameters;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineBreak);
    for (const QString &line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString name = line.left(equals).trimmed().toUpper();
        // The first line of a name wins, as a lookup by name finds it first.
        if (!parameters.m_values.contains(name))
            parameters.m_values.insert(name, line.mid(equals + 1));
    }
    return parameters;
}
