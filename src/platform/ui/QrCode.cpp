/*
 * Turns a text into the modules of a QR code with libqrencode and paints them as an image. encode
 * copies the modules into a bit array of its own, so the library's symbol can be freed on return;
 * isDark reads that array, and toImage paints through isDark. A null code, from an empty text or a
 * failed encoding, gives null images.
 */
#include "platform/ui/QrCode.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace platform::ui {

QrCode QrCode::encode(const QString &text)
{
    QrCode code;
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return code;
    // 8-bit mode for the whole text: an address keeps its letter case.
    const std::unique_ptr<QRcode, void (*)(QRcode *)> symbol(QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M),
                                                             QRcode_free);
    if (!symbol || symbol->width <= 0)
        return code;
    code.m_size = symbol->width;
    code.m_modules.resize(code.m_size * code.m_size);
    for (int i = 0; i < code.m_size * code.m_size; ++i)
        code.m_modules.setBit(i, symbol->data[i] & 1); // bit 0: dark module
    return code;
}

bool QrCode::isDark(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_size || y >= m_size)
        return false;
    return m_modules.testBit(y * m_size + x);
}

QImage QrCode::toImage(int moduleSize) const
{
    if (isNull() || moduleSize < 1)
        return {};
    const int side = (m_size + 2 * kQuietZone) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (isDark(x, y))
                painter.fillRect((x + kQuietZone) * moduleSize, (y + kQuietZone) * moduleSize, moduleSize, moduleSize,
                                 Qt::black);
        }
    }
    return image;
}

QImage QrCode::toImageWithin(int pixels) const
{
    if (isNull())
        return {};
    // Whole-number division keeps every module equally wide: 200 pixels for 21 modules gives 200 /
    // 29 = 6, a picture of 174 pixels.
    return toImage(qMax(1, pixels / (m_size + 2 * kQuietZone)));
}

} // namespace platform::ui
