/*
 * Frames payloads as netstrings and takes them apart again from a stream that may split or join
 * them anywhere. The reader buffers what arrives, removes each complete message and keeps the rest
 * for the next feed; a framing error stops it permanently.
 */
#include "telephony/Netstring.h"

#include <algorithm>

namespace telephony {

QByteArray encodeNetstring(const QByteArray &payload)
{
    // "hello" becomes "5:hello,". The length counts bytes, so an accented letter in UTF-8 counts
    // as two.
    return QByteArray::number(payload.size()) + ':' + payload + ',';
}

QList<QByteArray> NetstringReader::feed(const QByteArray &bytes)
{
    QList<QByteArray> messages;
    if (m_failed)
        return messages;
    m_buffer.append(bytes);
    for (;;) {
        const qsizetype colon = m_buffer.indexOf(':');
        if (colon < 0) {
            // only digits may wait for their colon
            const bool digits = std::all_of(m_buffer.cbegin(), m_buffer.cend(), [](char c) { return c >= '0' && c <= '9'; });
            // Seven digits are enough, as kMaxMessage is 1048576; the limit also keeps the sum
            // below from overflowing.
            if (!digits || m_buffer.size() > 7)
                m_failed = true;
            break;
        }
        // a length has no leading zeros ("0:" is the empty message)
        if (colon == 0 || colon > 7 || (colon > 1 && m_buffer.at(0) == '0')) {
            m_failed = true;
            break;
        }
        qsizetype length = 0;
        for (qsizetype i = 0; i < colon; ++i) {
            const char c = m_buffer.at(i);
            if (c < '0' || c > '9') {
                m_failed = true;
                break;
            }
            length = length * 10 + (c - '0');
        }
        if (m_failed)
            break;
        if (length > kMaxMessage) {
            m_failed = true;
            break;
        }
        // For "5:hello," the colon is at 1 and the comma at 7, so 8 bytes must have arrived.
        const qsizetype end = colon + 1 + length;
        if (m_buffer.size() < end + 1)
            break; // the rest is on its way
        if (m_buffer.at(end) != ',') {
            m_failed = true;
            break;
        }
        messages.append(m_buffer.mid(colon + 1, length));
        m_buffer.remove(0, end + 1);
    }
    // Messages completed before the error are still returned.
    if (m_failed)
        m_buffer.clear();
    return messages;
}

} // namespace telephony
