#pragma once

#include <QString>
#include <QStringList>

namespace platform::data {

// A LIKE pattern: '%' stands for any run of characters (consecutive ones
// count as one), '_' for any one character. Matching never backtracks: the
// pieces between the '%' are found left to right, each at its first place,
// so a text is checked in time bounded by its length times the pattern's,
// and a text shorter than the pattern's fixed characters fails at once.
class LikePattern
{
public:
    LikePattern() = default;
    explicit LikePattern(const QString &pattern, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    bool matches(QStringView text) const;

private:
    bool pieceAt(QStringView text, qsizetype at, const QString &piece) const;
    qsizetype find(QStringView text, qsizetype from, const QString &piece) const;

    QStringList m_pieces;        // the text between the '%'
    bool m_openStart = false;    // starts with '%'
    bool m_openEnd = false;      // ends with '%'
    qsizetype m_fixedLength = 0; // characters every match needs
    Qt::CaseSensitivity m_cs = Qt::CaseSensitive;
};

} // namespace platform::data
