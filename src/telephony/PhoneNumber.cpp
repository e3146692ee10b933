/*
 * Reduces a telephone text to its ASCII digits, strips country code, trunk zero and carrier, and
 * completes it with the local area code, so that one national form remains to which the dialling
 * rule is applied. A step that fails returns at once with only the error text set.
 */
#include "telephony/PhoneNumber.h"

namespace telephony {

DialledNumber normalizeNumber(const QString &telephone, const AreaCodeRule &rule)
{
    DialledNumber result;
    QString digits;
    // QChar::isDigit also accepts the digits of other scripts, hence the ASCII bound.
    for (const QChar c : telephone)
        if (c.isDigit() && c.unicode() < 128)
            digits.append(c);
    const QString shown = telephone.trimmed();
    if (digits.isEmpty()) {
        result.error = shown.isEmpty() ? QStringLiteral("Não há telefone para ligar.")
                                       : QStringLiteral("O telefone \"%1\" não tem dígitos para discar.").arg(shown);
        return result;
    }
    // the country code, then the trunk prefix and its carrier
    if (telephone.trimmed().startsWith(QLatin1Char('+')) || ((digits.size() == 12 || digits.size() == 13) && digits.startsWith(QLatin1String("55")))) {
        // Only a number written with "+" can fail here, as the other way in already requires 55.
        // Ten or eleven digits beginning with 55 and no "+" never get here, so numbers of area
        // code 55 stay whole.
        if (!digits.startsWith(QLatin1String("55"))) {
            result.error = QStringLiteral("O telefone \"%1\" é de outro país; só se ligam números do Brasil.").arg(shown);
            return result;
        }
        digits.remove(0, 2);
    } else if (digits.startsWith(QLatin1Char('0'))) {
        // "011 98888-7777" leaves 11988887777. "0 15 11 98888-7777" leaves 13 digits after the
        // zero, so the 15 goes too.
        digits.remove(0, 1);
        if (digits.size() == 12 || digits.size() == 13)
            digits.remove(0, 2); // the carrier
    }
    QString national;
    if (digits.size() == 10 || digits.size() == 11) {
        national = digits;
    } else if (digits.size() == 8 || digits.size() == 9) {
        if (rule.localAreaCode.isEmpty()) {
            result.error = QStringLiteral("O telefone \"%1\" não tem DDD, e a instalação não define o DDD local.").arg(shown);
            return result;
        }
        national = rule.localAreaCode + digits;
    } else {
        result.error = QStringLiteral("O telefone \"%1\" tem %2 dígitos; um número discável tem DDD e 8 ou 9 dígitos.")
                           .arg(shown)
                           .arg(digits.size());
        return result;
    }
    if (national.at(0) == QLatin1Char('0') || national.at(1) == QLatin1Char('0')) {
        result.error = QStringLiteral("O telefone \"%1\" não tem um DDD válido.").arg(shown);
        return result;
    }
    // With area 11 and prefix 015, 1133334444 is dialled as 33334444 and 2122223333 as
    // 0152122223333.
    result.national = national;
    if (rule.longDistancePrefix.isEmpty())
        result.digits = national;
    else if (national.startsWith(rule.localAreaCode) && !rule.localAreaCode.isEmpty())
        result.digits = national.mid(rule.localAreaCode.size());
    else
        result.digits = rule.longDistancePrefix + national;
    return result;
}

} // namespace telephony
