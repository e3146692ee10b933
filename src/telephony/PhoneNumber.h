#pragma once

#include <QString>

namespace telephony {

// The installation's rule for turning a telephone as the cadastre keeps it
// ("(11) 3333-4444", "011 98888-7777", "+55 21 2222-3333") into what the
// softphone dials.
struct AreaCodeRule
{
    // The area code (DDD) of the call centre: numbers kept without one are
    // taken to be of this area. Empty: such numbers cannot be dialled.
    QString localAreaCode;
    // Dialled before the area code of a number of another area (the trunk
    // "0" and the carrier, "015"); numbers of the local area are then dialled
    // without their area code. Empty: every number is dialled as area code
    // and number.
    QString longDistancePrefix;
};

struct DialledNumber
{
    QString national; // area code and number, 10 or 11 digits
    QString digits;   // what the softphone dials under the rule
    QString error;    // why the number cannot be dialled; empty when it can
    bool ok() const { return error.isEmpty(); }
};

DialledNumber normalizeNumber(const QString &telephone, const AreaCodeRule &rule);

} // namespace telephony
