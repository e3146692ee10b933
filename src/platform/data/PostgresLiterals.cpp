#include "platform/data/PostgresLiterals.h"

#include <QDateTime>

#include <cmath>

namespace platform::data {

QString PostgresLiterals::literal(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float: {
        const double d = value.toDouble();
        if (!qIsFinite(d))
            return qIsNaN(d) ? QStringLiteral("'NaN'::float8")
                             : d > 0 ? QStringLiteral("'Infinity'::float8") : QStringLiteral("'-Infinity'::float8");
        QString number = value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float
                             ? QString::number(d, 'g', 17)
                             : value.toString();
        // "x-$1" must not become "x--5", a comment
        return number.startsWith(u'-') ? u'(' + number + u')' : number;
    }
    case QMetaType::QDate:
        return QStringLiteral("DATE '%1'").arg(value.toDate().toString(Qt::ISODate));
    case QMetaType::QTime:
        return QStringLiteral("TIME '%1'").arg(value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    case QMetaType::QDateTime:
        return QStringLiteral("TIMESTAMP '%1'").arg(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    case QMetaType::QByteArray:
        return QStringLiteral("decode('%1', 'hex')").arg(QString::fromLatin1(value.toByteArray().toHex()));
    default:
        break;
    }
    // E'' strings read the same whatever standard_conforming_strings says.
    QString text = value.toString();
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("E'") + text + u'\'';
}

QString PostgresLiterals::inlineBinds(const QString &text, const QList<QVariant> &values)
{
    QString out;
    out.reserve(text.size() + 16 * values.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out += QStringView(text).mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            qsizetype j = text.indexOf(u'\n', i);
            if (j < 0) j = n;
            out += QStringView(text).mid(i, j - i);
            i = j;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            qsizetype j = text.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(text).mid(i, j - i);
            i = j;
        } else if (c == u'$' && i + 1 < n && text[i + 1].isDigit()) {
            qsizetype j = i + 1;
            while (j < n && text[j].isDigit())
                ++j;
            const int index = QStringView(text).mid(i + 1, j - i - 1).toInt() - 1;
            out += index >= 0 && index < values.size() ? literal(values[index])
                                                       : QStringView(text).mid(i, j - i).toString();
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace platform::data
