#pragma once

#include "telephony/PhoneNumber.h"

#include <QString>

namespace telephony {

// The softphone of the workstation is a setting of the installation, a text
// file named by $TELEMARKETING_SOFTPHONE_FILE, or else
// ~/.config/telemarketing/softphone, of lines "name = value" (# starts a
// remark):
//
//   softphone = baresip 127.0.0.1:4444   the agent's baresip, through its
//                                        ctrl_tcp control address (loopback)
//   softphone = tel                      a tel: address handed to the desktop
//   area-code = 11                       DDD of numbers kept without one
//   long-distance-prefix = 015           dialled before another area's code;
//                                        local numbers then go without theirs
//   dial-uri = sip:%1@pbx.example        (baresip) what is dialled, %1 being
//                                        the digits; by default the digits,
//                                        which baresip completes with its
//                                        account's domain
//   ring-timeout = 30                    (baresip) seconds a call may ring
//                                        before it counts as not answered
//
// No file: the module has no telephony and its windows show no call action.
struct TelephonySettings
{
    enum class Kind { None, Baresip, TelUrl };
    Kind kind = Kind::None;
    QString controlHost;
    quint16 controlPort = 0;
    QString dialUri = QStringLiteral("%1");
    int ringTimeoutSeconds = 30;
    AreaCodeRule areaCode;
    // A file that names a softphone but cannot be used: what is wrong. The
    // call actions are then offered and say it when used.
    QString error;

    bool configured() const { return kind != Kind::None || !error.isEmpty(); }

    static QString settingsFilePath();
    static TelephonySettings read();
    // The settings of a text as the file holds it (for the reader and its tests).
    static TelephonySettings parse(const QString &text);
};

} // namespace telephony
