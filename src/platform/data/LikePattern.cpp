/*
 * Cuts a LIKE pattern at its '%' once, so that each text is tested against ready pieces. matches()
 * pins the first and last piece to the ends of the text unless a '%' frees that end, then has
 * find() place the others in order between them. Pieces keep their '_', which pieceAt() lets stand
 * for any character.
 */
#include "platform/data/LikePattern.h"

namespace platform::data {

LikePattern::LikePattern(const QString &pattern, Qt::CaseSensitivity cs)
    : m_cs(cs)
{
    m_openStart = pattern.startsWith(u'%');
    m_openEnd = pattern.endsWith(u'%');
    const bool anyPercent = pattern.contains(u'%');
    for (const QString &piece : pattern.split(u'%', Qt::SkipEmptyParts)) {
        m_pieces << piece;
        // A '_' counts too, since it must consume one character: 'A_%B' needs 3.
        m_fixedLength += piece.size();
    }
    if (!anyPercent && m_pieces.isEmpty())
        m_pieces << QString(); // the empty pattern matches the empty text only
}

bool LikePattern::pieceAt(QStringView text, qsizetype at, const QString &piece) const
{
    // Keeps text[at + k] within the text for every k below.
    if (at < 0 || at + piece.size() > text.size())
        return false;
    for (qsizetype k = 0; k < piece.size(); ++k) {
        const QChar p = piece[k];
        if (p == u'_')
            continue;
        const QChar t = text[at + k];
        if (m_cs == Qt::CaseSensitive ? p != t : p.toCaseFolded() != t.toCaseFolded())
            return false;
    }
    return true;
}

qsizetype LikePattern::find(QStringView text, qsizetype from, const QString &piece) const
{
    // A plain search would take '_' literally, so such a piece is tried at each position instead.
    if (!piece.contains(u'_'))
        return text.indexOf(piece, from, m_cs);
    for (qsizetype at = from; at + piece.size() <= text.size(); ++at) {
        if (pieceAt(text, at, piece))
            return at;
    }
    return -1;
}

bool LikePattern::matches(QStringView text) const
{
    // Also keeps the pinned ends from sharing characters: 'AB%BC' needs 4, so 'ABC' fails here.
    if (text.size() < m_fixedLength)
        return false;
    const bool anyPercent = m_openStart || m_openEnd || m_pieces.size() > 1;
    if (!anyPercent) {
        const QString &whole = m_pieces.value(0);
        return text.size() == whole.size() && pieceAt(text, 0, whole);
    }
    qsizetype first = 0;
    qsizetype last = m_pieces.size();
    qsizetype from = 0;
    qsizetype to = text.size();
    if (!m_openStart) {
        if (!pieceAt(text, 0, m_pieces.front()))
            return false;
        from = m_pieces.front().size();
        ++first;
    }
    if (!m_openEnd && last > first) {
        const QString &tail = m_pieces.back();
        if (!pieceAt(text, text.size() - tail.size(), tail) || text.size() - tail.size() < from)
            return false;
        to = text.size() - tail.size();
        --last;
    }
    // The tail's characters are already spent: for 'A%B%B' and 'AXB' only 'AX' is left, so the
    // middle 'B' is not found.
    const QStringView middle = text.first(to);
    for (qsizetype i = first; i < last; ++i) {
        const qsizetype at = find(middle, from, m_pieces[i]);
        if (at < 0)
            return false;
        from = at + m_pieces[i].size();
    }
    return true;
}

} // namespace platform::data
