// The bind writer: a statement adapted from any text, with values taken from
// the input written into it. It must not crash, and a text value must never
// end up outside its literal: with one text bind whose value is the
// input's second half, removing that literal from the result gives back the
// same statement as a harmless value does.
#include "platform/data/DatabaseError.h"
#include "platform/data/OracleDialect.h"
#include "platform/data/PostgresLiterals.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <cstdlib>

using namespace platform::data;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf(u'\x1f');
    const QString sql = split < 0 ? input : input.left(split);
    const QString value = split < 0 ? QString() : input.mid(split + 1);
    for (const AdaptedStatement &statement : OracleDialect::toPostgres(sql)) {
        QList<QVariant> values;
        QList<QVariant> harmless;
        for (qsizetype i = 0; i < statement.bindNames.size(); ++i) {
            switch (i % 4) {
            case 0: values << value; break;
            case 1: values << QVariant(); break;
            case 2: values << qlonglong(value.size()) * 100003; break;
            default: values << value.toDouble(); break;
            }
            harmless << (i % 4 == 0 ? QVariant(QStringLiteral("v")) : values.back());
        }
        QString written;
        try {
            written = PostgresLiterals::inlineBinds(statement.text, values);
        } catch (const DatabaseError &) {
            continue; // a NUL character is refused
        }
        const QString reference = PostgresLiterals::inlineBinds(statement.text, harmless);
        const QString literal = value.contains(QChar(0)) ? QString() : PostgresLiterals::literal(value);
        if (!literal.isEmpty() && !statement.text.contains(literal)
            && !reference.contains(literal)) {
            // each text value is one literal: swap it back for the harmless one
            QString swapped = written;
            swapped.replace(literal, PostgresLiterals::literal(QStringLiteral("v")));
            if (!value.isEmpty() && swapped != reference)
                std::abort();
        }
    }
    return 0;
}
