/*
 * Holds the short date format in one module-wide string that the setter replaces for later
 * readers, and writes money as pt-BR text. The money path limits significant digits, rounds, then
 * inserts separators into the Decimal's text, so no double is involved.
 */
#include "platform/LocaleFormats.h"

#include "platform/Decimal.h"

#include <algorithm>

namespace platform {

namespace {
QString g_shortDateFormat = QStringLiteral("dd/MM/yyyy");
}

QString LocaleFormats::shortDateFormat()
{
    return g_shortDateFormat;
}

void LocaleFormats::setShortDateFormat(const QString &qtFormat)
{
    g_shortDateFormat = qtFormat;
}

QLocale LocaleFormats::locale()
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil;
}

QString LocaleFormats::currencyString()
{
    return QStringLiteral("R$");
}

QString LocaleFormats::formatCurrency(const Decimal &value, int precision, int digits)
{
    const QString inteiros = value.abs().truncated(0).toString();
    const int digitosInteiros = inteiros == QLatin1String("0") ? 0 : int(inteiros.size());
    // With precision 6 and digits 4, 1234.567 has 4 integer digits, leaving 2 decimals: it rounds
    // to 1234.57 and shows as 1.234,5700.
    const Decimal valor = value.rounded(std::clamp(precision - digitosInteiros, 0, digits));
    const QString texto = valor.abs().toString(digits); // "1234.5600"
    const qsizetype ponto = texto.indexOf(u'.');
    const QString parteInteira = ponto < 0 ? texto : texto.left(ponto);
    const QLocale l = locale();
    QString numero;
    for (qsizetype i = 0; i < parteInteira.size(); ++i) {
        if (i > 0 && (parteInteira.size() - i) % 3 == 0)
            numero += l.groupSeparator();
        numero += parteInteira.at(i);
    }
    if (ponto >= 0)
        numero += l.decimalPoint() + texto.mid(ponto + 1);
    // The sign comes from the rounded value, so an amount that rounds to zero has no minus.
    return (valor.sign() < 0 ? QStringLiteral("-") : QString()) + currencyString() + u' ' + numero;
}

} // namespace platform
