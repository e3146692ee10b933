// The framing of the softphone's control connection on any bytes, as they
// may arrive from the socket: no crash, no undefined behaviour; the
// messages do not depend on how the bytes were split, every message read
// encodes back to the bytes it came from, and once the framing broke
// nothing more is read. The telephone normalisation runs on the same bytes
// as a text: a number it accepts is 10 or 11 digits.
#include "telephony/Netstring.h"
#include "telephony/PhoneNumber.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace telephony;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    NetstringReader whole;
    const QList<QByteArray> all = whole.feed(bytes);

    // the same bytes in pieces of a length the first byte chooses
    const qsizetype step = size > 0 ? 1 + data[0] % 7 : 1;
    NetstringReader pieces;
    QList<QByteArray> split;
    for (qsizetype i = 0; i < bytes.size(); i += step)
        split += pieces.feed(bytes.mid(i, step));
    if (split != all || pieces.failed() != whole.failed())
        std::abort();

    QByteArray again;
    for (const QByteArray &m : all)
        again += encodeNetstring(m);
    if (!bytes.startsWith(again))
        std::abort();
    if (whole.failed() && !whole.feed("0:,").isEmpty())
        std::abort();

    const DialledNumber n = normalizeNumber(QString::fromUtf8(bytes), {QStringLiteral("11"), QStringLiteral("015")});
    if (n.ok() && (n.national.size() < 10 || n.national.size() > 11 || n.digits.isEmpty()))
        std::abort();
    return 0;
}
