#pragma once

#include <QBitArray>
#include <QImage>
#include <QString>

namespace platform::ui {

// A QR code of a text (libqrencode; error correction level M, the smallest
// version that holds the text as UTF-8 bytes): its square of modules and a
// picture of it, dark modules on white with the quiet zone of four modules
// the readers need around it.
class QrCode
{
public:
    static constexpr int kQuietZone = 4;

    // Null when the text is empty or too long for a QR code.
    static QrCode encode(const QString &text);

    bool isNull() const { return m_size == 0; }
    // Modules on each side (21 for version 1, four more for each version).
    int size() const { return m_size; }
    bool isDark(int x, int y) const;

    // The symbol with `moduleSize` pixels for each module, quiet zone
    // included: (size + 8) * moduleSize pixels on each side.
    QImage toImage(int moduleSize) const;
    // The largest picture of whole modules that fits `pixels` on each side
    // (at least one pixel a module).
    QImage toImageWithin(int pixels) const;

private:
    int m_size = 0;
    QBitArray m_modules; // row by row
};

} // namespace platform::ui
