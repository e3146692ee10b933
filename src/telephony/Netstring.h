#pragma once

#include <QByteArray>
#include <QList>

namespace telephony {

// Netstrings ("<length>:<bytes>,"), the framing of the softphone's control
// connection. The reader takes the bytes as they arrive and hands back the
// whole messages; a stream that is not made of netstrings is refused for good.
QByteArray encodeNetstring(const QByteArray &payload);

class NetstringReader
{
public:
    // Longer than any command or event of the control connection.
    static constexpr qsizetype kMaxMessage = 1 << 20;

    // Appends what arrived; the messages completed by it, in order.
    QList<QByteArray> feed(const QByteArray &bytes);
    // The stream broke the framing (no digits, a length beyond kMaxMessage,
    // no comma after the bytes); nothing more is read.
    bool failed() const { return m_failed; }

private:
    QByteArray m_buffer;
    bool m_failed = false;
};

} // namespace telephony
