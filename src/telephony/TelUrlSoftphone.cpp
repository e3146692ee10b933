#include "telephony/TelUrlSoftphone.h"

#include <QDesktopServices>
#include <QUrl>

namespace telephony {

void TelUrlSoftphone::dial(const QString &number)
{
    // "+" and digits (the number's normalisation): nothing else reaches the URL
    const QUrl url(QStringLiteral("tel:") + number);
    if (!QDesktopServices::openUrl(url))
        Q_EMIT ended(EndCause::Failed, 0,
                     QStringLiteral("A estação não tem um programa para endereços tel: (o softphone)."));
}

} // namespace telephony
