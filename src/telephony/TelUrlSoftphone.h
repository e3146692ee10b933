#pragma once

#include "telephony/Softphone.h"

namespace telephony {

// A tel: address handed to the desktop, for a workstation whose softphone
// registers that scheme: the number is dialled there, no event comes back.
class TelUrlSoftphone : public Softphone
{
    Q_OBJECT
public:
    using Softphone::Softphone;
    // number: the global form, "+55" and the area code and number
    void dial(const QString &number) override;
    void hangUp() override {}
    bool reportsEvents() const override { return false; }
};

} // namespace telephony
