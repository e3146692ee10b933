/*
 * Turns Qt values into SQL literal text and splices them into a statement in one left-to-right
 * scan. inlineBinds copies the statement piece by piece and, at a placeholder, chooses between
 * typedNull, a numeric cast around literal, and literal alone. The choice rests on context the
 * scan keeps in local variables: the function owning the innermost open parenthesis and the
 * nearest characters on both sides. A value that cannot be written raises DatabaseError, so the
 * caller gets no half-built statement.
 */
#include "platform/data/PostgresLiterals.h"

#include "platform/data/DatabaseError.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <vector>

namespace platform::data {

namespace {

// Used for a bad date-time as well as a bad date.
const QString kInvalidDate = QStringLiteral("O valor informado não é uma data válida; o banco de dados não o aceita.");
const QString kInvalidTime = QStringLiteral("O valor informado não é uma hora válida; o banco de dados não o aceita.");

bool isNumberType(int type)
{
    switch (type) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// The dollar sign counts because PostgreSQL allows it inside a name: a$1 is one identifier, not a
// followed by a placeholder.
bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Functions whose arguments share one type decided by the arguments
// themselves: an untyped NULL among them leaves PostgreSQL without a type.
bool takesTypedNulls(QStringView function)
{
    static const char *const names[] = {"NVL", "NVL2", "DECODE", "COALESCE", "NULLIF", "GREATEST", "LEAST"};
    for (const char *name : names) {
        // Whole names are compared: nvl matches, NVL_X does not.
        if (function.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The null QChar that stands for the start or end of the text matches none of these, so a bind at
// either edge needs no special case.
bool isArithmetic(QChar c)
{
    return c == u'*' || c == u'/' || c == u'+' || c == u'-' || c == u'%' || c == u'^';
}

} // namespace

// A null QVariant can still carry a type, and that type picks the cast; a null int and a null
// double both give numeric.
QString PostgresLiterals::typedNull(const QVariant &value)
{
    const int type = value.metaType().id();
    if (isNumberType(type))
        return QStringLiteral("CAST(NULL AS numeric)");
    switch (type) {
    case QMetaType::Bool: return QStringLiteral("CAST(NULL AS boolean)");
    case QMetaType::QDate: return QStringLiteral("CAST(NULL AS date)");
    case QMetaType::QTime: return QStringLiteral("CAST(NULL AS time)");
    case QMetaType::QDateTime: return QStringLiteral("CAST(NULL AS timestamp)");
    case QMetaType::QByteArray: return QStringLiteral("CAST(NULL AS bytea)");
    // texts as varchar, the type of the ERP's text columns: NVL(:a, COLUMN)
    // must find NVL(varchar, varchar)
    default: return QStringLiteral("CAST(NULL AS varchar)");
    }
}

// The null test comes first, so the branches below see only variants that hold something. Lists
// call back into this function for their items.
QString PostgresLiterals::literal(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    const int type = value.metaType().id();
    if (isNumberType(type)) {
        QString number;
        if (type == QMetaType::Double || type == QMetaType::Float) {
            const double d = value.toDouble();
            if (!qIsFinite(d))
                return qIsNaN(d) ? QStringLiteral("'NaN'::float8")
                                 : d > 0 ? QStringLiteral("'Infinity'::float8") : QStringLiteral("'-Infinity'::float8");
            // the shortest text that reads back as the same double: 0.1, not 0.10000000000000001
            number = QString::number(d, 'g', QLocale::FloatingPointShortest);
        } else {
            // Integers go straight to text, since a double cannot hold every 64-bit value exactly.
            number = value.toString();
        }
        // "x-$1" must not become "x--5", a comment
        return number.startsWith(u'-') ? u'(' + number + u')' : number;
    }
    switch (type) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // an invalid date or time has no text (it would be DATE '', a syntax
    // error of the server that names no value)
    case QMetaType::QDate:
        // In Qt 6 a QVariant holding an invalid QDate is not itself null, so it gets past the test
        // at the top and must be caught here.
        if (!value.toDate().isValid())
            throw DatabaseError(kInvalidDate);
        return QStringLiteral("DATE '%1'").arg(value.toDate().toString(Qt::ISODate));
    case QMetaType::QTime:
        if (!value.toTime().isValid())
            throw DatabaseError(kInvalidTime);
        return QStringLiteral("TIME '%1'").arg(value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid())
            throw DatabaseError(kInvalidDate);
        // The date-time's own clock reading is written, with no offset and no conversion between
        // zones.
        return QStringLiteral("TIMESTAMP '%1'").arg(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
    case QMetaType::QByteArray:
        // Hex text holds only digits and the letters a to f, so it needs no escaping: bytes 01 FF
        // become decode('01ff', 'hex').
        return QStringLiteral("decode('%1', 'hex')").arg(QString::fromLatin1(value.toByteArray().toHex()));
    case QMetaType::QVariantList: {
        const QVariantList items = value.toList();
        QString out = QStringLiteral("ARRAY[");
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (i > 0)
                out += u',';
            // Each item picks its own form: 1, null and -2 give ARRAY[1,NULL,(-2)].
            out += literal(items[i]);
        }
        return out + u']';
    }
    default:
        break;
    }
    // E'' strings read the same whatever standard_conforming_strings says.
    QString text = value.toString();
    if (text.contains(QChar(u'\0')))
        throw DatabaseError(QStringLiteral("O texto contém um caractere nulo (código 0), que o banco de dados não aceita."));
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("E'") + text + u'\'';
}

// Inserted literals go to the output and are never scanned again, so a text value containing $2
// stays as it is.
QString PostgresLiterals::inlineBinds(const QString &text, const QList<QVariant> &values)
{
    QString out;
    out.reserve(text.size() + 16 * values.size());
    const qsizetype n = text.size();
    // The function each open parenthesis belongs to (empty when none).
    std::vector<QStringView> calls;
    // This and the entries of calls are views into text, which must stay unchanged during the
    // scan.
    QStringView lastWord;       // the identifier just before, if nothing came since
    QChar lastSignificant;      // the last character outside blanks and comments
    qsizetype i = 0;
    auto nextSignificant = [&](qsizetype from) {
        while (from < n && text[from].isSpace())
            ++from;
        return from < n ? text[from] : QChar();
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    // A doubled delimiter does not end the string: in 'a''$1' the scan goes on and
                    // $1 remains text.
                    if (j + 1 < n && text[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // Without a closing delimiter j is already n, and the minimum keeps it from passing
            // the end.
            j = std::min(j + 1, n);
            out += QStringView(text).mid(i, j - i);
            i = j;
            lastWord = {};
            lastSignificant = c;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            // to the end of the line: PostgreSQL ends it at CR as at LF
            qsizetype j = i + 2;
            while (j < n && text[j] != u'\n' && text[j] != u'\r')
                ++j;
            out += QStringView(text).mid(i, j - i);
            // lastWord and lastSignificant are left alone, so an operator before a comment still
            // counts for the bind after it.
            i = j;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            // block comments nest in PostgreSQL
            qsizetype j = i + 2;
            int depth = 1;
            while (j < n && depth > 0) {
                if (text[j] == u'/' && j + 1 < n && text[j + 1] == u'*') { ++depth; j += 2; }
                else if (text[j] == u'*' && j + 1 < n && text[j + 1] == u'/') { --depth; j += 2; }
                else ++j;
            }
            out += QStringView(text).mid(i, j - i);
            i = j;
        } else if (c == u'$' && i + 1 < n && text[i + 1].isDigit() && !(i > 0 && isIdentifierChar(text[i - 1]))) {
            // All the digits are taken: $12 is bind 12, not $1 followed by a 2.
            qsizetype j = i + 1;
            while (j < n && text[j].isDigit())
                ++j;
            bool ok = false;
            const qlonglong number = QStringView(text).mid(i + 1, j - i - 1).toLongLong(&ok);
            // A number that overflows or has no matching value, such as $0, is copied as written,
            // without an error.
            if (!ok || number < 1 || number > values.size()) {
                out += QStringView(text).mid(i, j - i);
            } else {
                const QVariant &value = values[qsizetype(number - 1)];
                // Only the innermost parenthesis counts: in NVL(a, TO_CHAR($1)) it is TO_CHAR, so
                // a null there is a plain NULL.
                const QStringView function = calls.empty() ? QStringView() : calls.back();
                if (value.isNull()) {
                    out += !function.isEmpty() && takesTypedNulls(function) ? typedNull(value) : QStringLiteral("NULL");
                } else if (isNumberType(value.metaType().id())
                           && (isArithmetic(lastSignificant) || isArithmetic(nextSignificant(j)))
                           && qIsFinite(value.toDouble())) {
                    // With 7 and 2, $1 / $2 becomes CAST(7 AS numeric) / CAST(2 AS numeric): the
                    // first bind sees the slash ahead, the second behind. NaN and infinities keep
                    // their float8 form.
                    out += QStringLiteral("CAST(") + literal(value) + QStringLiteral(" AS numeric)");
                } else {
                    out += literal(value);
                }
            }
            i = j;
            lastWord = {};
            // Any character that is not an operator would do; it marks that an operand came last.
            lastSignificant = u'0';
        } else if (c == u'$' && !(i > 0 && isIdentifierChar(text[i - 1]))
                   && i + 1 < n && (text[i + 1] == u'$' || text[i + 1].isLetter() || text[i + 1] == u'_')) {
            // a dollar-quoted string $tag$...$tag$, copied whole
            qsizetype j = i + 1;
            while (j < n && text[j] != u'$' && (text[j].isLetterOrNumber() || text[j] == u'_'))
                ++j;
            if (j < n && text[j] == u'$') {
                // The tag includes both dollar signs, so only the identical tag closes the string;
                // for $$ it is just those two characters.
                const QStringView tag = QStringView(text).mid(i, j + 1 - i);
                const qsizetype close = text.indexOf(tag, j + 1);
                // An unclosed string takes the rest of the text.
                const qsizetype end = close < 0 ? n : close + tag.size();
                out += QStringView(text).mid(i, end - i);
                i = end;
                lastWord = {};
                lastSignificant = u'$';
            } else {
                out += c;
                ++i;
                lastSignificant = c;
            }
        } else if (isIdentifierChar(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdentifierChar(text[j]))
                ++j;
            lastWord = QStringView(text).mid(i, j - i);
            out += lastWord;
            i = j;
            // The first character is enough, as no identifier character is an operator.
            lastSignificant = c;
        } else {
            if (c == u'(') {
                // Pushed even when empty or a keyword, as in IN (, so that each closing
                // parenthesis removes its own entry.
                calls.push_back(lastWord);
            } else if (c == u')') {
                if (!calls.empty())
                    calls.pop_back();
            }
            // Blanks change neither variable, so NVL ( is still recognised as a call.
            if (!c.isSpace()) {
                lastSignificant = c;
                if (c != u'.')
                    lastWord = {};
            }
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace platform::data
