#include "platform/ui/EditMask.h"

namespace platform::ui {

namespace {

// The mask character of QLineEdit for one of ours; a null QChar for a literal.
QChar slotFor(QChar c)
{
    switch (c.unicode()) {
    case u'0': return u'9';
    case u'9': return u'0';
    case u'#': return u'#';
    case u'L': return u'A';
    case u'l': return u'a';
    case u'A': return u'N';
    case u'a': return u'n';
    case u'C': return u'X';
    case u'c': return u'x';
    default: return {};
    }
}

// Characters QLineEdit's masks give a meaning to.
bool specialInInputMask(QChar c)
{
    return QStringView(u"AaNnXx90DdHhBb#><!\\[]{};").contains(c);
}

} // namespace

EditMask::EditMask(const QString &mask) : m_text(mask)
{
    // "mask;save literals;blank": the last two fields are optional, and a
    // literal ';' inside the mask is written "\;".
    QString body;
    QStringList tail;
    for (int i = 0; i < mask.size(); ++i) {
        if (mask[i] == u'\\' && i + 1 < mask.size()) {
            body += mask[i];
            body += mask[++i];
        } else if (mask[i] == u';') {
            tail = mask.mid(i + 1).split(u';');
            break;
        } else {
            body += mask[i];
        }
    }
    if (tail.size() >= 1 && !tail[0].isEmpty())
        m_saveLiterals = tail[0] != u"0";
    if (tail.size() >= 2 && !tail[1].isEmpty())
        m_blank = tail[1].at(0);

    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c == u'\\' && i + 1 < body.size()) {
            const QChar literal = body[++i];
            m_inputMask += u'\\';
            m_inputMask += literal;
            m_slots << false;
            m_literals += literal;
        } else if (c == u'<' && i + 1 < body.size() && body[i + 1] == u'>') {
            m_inputMask += u'!';
            ++i;
        } else if (c == u'>' || c == u'<') {
            m_inputMask += c;
        } else if (c == u'!') {
            // (blanks first: the box keeps what is typed as it is)
        } else if (const QChar slot = slotFor(c); !slot.isNull()) {
            m_inputMask += slot;
            m_slots << true;
            m_literals += u' ';
        } else {
            if (specialInInputMask(c))
                m_inputMask += u'\\';
            m_inputMask += c;
            m_slots << false;
            m_literals += c;
        }
    }
    if (!m_slots.isEmpty())
        m_inputMask += u';' + QString(m_blank);
    else
        m_inputMask.clear();
}

QString EditMask::valueOf(const QString &shown) const
{
    if (isEmpty())
        return shown;
    QString typed;
    QString all;
    for (int i = 0; i < m_slots.size() && i < shown.size(); ++i) {
        const QChar c = shown[i];
        if (m_slots[i]) {
            if (c != m_blank && c != u' ')
                typed += c;
            all += c == m_blank ? u' ' : c;
        } else {
            all += c;
        }
    }
    if (typed.isEmpty())
        return {};
    return m_saveLiterals ? all.trimmed() : typed;
}

QString EditMask::format(const QString &value) const
{
    if (isEmpty())
        return value;
    QString shown;
    int next = 0;
    for (int i = 0; i < m_slots.size(); ++i) {
        if (!m_slots[i]) {
            shown += m_literals[i];
            // A value with the literals in place (kept so, or typed so).
            if (next < value.size() && value[next] == m_literals[i])
                ++next;
            continue;
        }
        shown += next < value.size() ? value[next++] : m_blank;
    }
    return shown;
}

} // namespace platform::ui
