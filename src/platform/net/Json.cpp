/*
 * Reads JSON text into a JsonValue tree and writes such a tree back out, keeping member order and
 * the spelling of numbers. JsonValue::parse() hands the bytes to a Parser, whose methods share one
 * cursor, m_pos, and one error text, m_error; a step starts at the cursor and leaves it just past
 * what it read. A failing step returns false, and its callers pass that straight up to document(),
 * which turns it into nullopt. Booleans, numbers and strings are all held as text in m_text.
 * Writing is a recursive walk appending to one shared byte buffer.
 */
#include "platform/net/Json.h"

namespace platform::net {

namespace {

// Bounds the recursion so that deeply nested input ends in an error instead of exhausting the
// stack. The outermost value has depth 0 and depth 200 still passes, so 201 nested empty arrays
// parse and 202 do not.
constexpr int kMaxDepth = 200;

void writeString(QByteArray &out, const QString &text)
{
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        // char may be signed: byte 0xC3 of a UTF-8 sequence would then be negative, pass the "<
        // 0x20" test below and be escaped as a control character.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += QByteArray::number(u, 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Recursive descent over the UTF-8 bytes.
class Parser
{
public:
    explicit Parser(const QByteArray &text) : m_text(text) {}

    // Parses one value and insists that only blanks follow it, so "1 2" is rejected. The error
    // text is written on failure only.
    std::optional<JsonValue> document(QString *error)
    {
        JsonValue value;
        skipBlanks();
        if (!parseValue(value, 0)) {
            if (error)
                *error = m_error;
            return std::nullopt;
        }
        skipBlanks();
        if (m_pos != m_text.size()) {
            if (error)
                *error = QStringLiteral("texto após o fim do JSON (posição %1)").arg(m_pos);
            return std::nullopt;
        }
        return value;
    }

private:
    // Returns false so that a caller can report and leave in one statement. The first message is
    // kept, with the byte offset (from 0) where the cursor stood at that moment; it counts bytes,
    // not characters.
    bool fail(const QString &what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 (posição %2)").arg(what).arg(m_pos);
        return false;
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    // The '\0' at the end matches none of the characters the parser looks for, so callers can
    // compare without testing atEnd() first.
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    void skipBlanks()
    {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++m_pos;
    }
    bool literal(const char *word)
    {
        const qsizetype n = qstrlen(word);
        // Near the end mid() returns fewer than n bytes, so a cut-off word such as "tru" simply
        // compares unequal.
        if (m_text.mid(m_pos, n) != word)
            return fail(QStringLiteral("valor inválido"));
        m_pos += n;
        return true;
    }

    // Picks the kind of value from its first byte. Anything unrecognised, the end of the text
    // included, falls to parseNumber(), which reports it as an invalid value.
    bool parseValue(JsonValue &value, int depth)
    {
        if (depth > kMaxDepth)
            return fail(QStringLiteral("aninhamento excessivo"));
        skipBlanks();
        switch (peek()) {
        case '{': return parseObject(value, depth);
        case '[': return parseArray(value, depth);
        case '"': {
            QString s;
            if (!parseString(s))
                return false;
            value = JsonValue::string(s);
            return true;
        }
        case 't':
            value = JsonValue::boolean(true);
            return literal("true");
        case 'f':
            value = JsonValue::boolean(false);
            return literal("false");
        case 'n':
            value = JsonValue::null();
            return literal("null");
        default:
            return parseNumber(value);
        }
    }

    // Expects the cursor on '{'. Repeated names are all kept, in order.
    bool parseObject(JsonValue &value, int depth)
    {
        value = JsonValue::object();
        ++m_pos; // {
        skipBlanks();
        if (peek() == '}') {
            ++m_pos;
            return true;
        }
        // A comma leads back to the top, where a name is required, so a trailing comma as in
        // {"a":1,} fails.
        for (;;) {
            skipBlanks();
            if (peek() != '"')
                return fail(QStringLiteral("nome de membro esperado"));
            QString name;
            if (!parseString(name))
                return false;
            skipBlanks();
            if (peek() != ':')
                return fail(QStringLiteral("':' esperado"));
            ++m_pos;
            JsonValue member;
            if (!parseValue(member, depth + 1))
                return false;
            value.add(name, std::move(member));
            skipBlanks();
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            if (peek() == '}') {
                ++m_pos;
                return true;
            }
            return fail(QStringLiteral("',' ou '}' esperado"));
        }
    }

    bool parseArray(JsonValue &value, int depth)
    {
        value = JsonValue::array();
        ++m_pos; // [
        skipBlanks();
        if (peek() == ']') {
            ++m_pos;
            return true;
        }
        // After a comma another value must follow: in [1,] parseValue() meets ']' and fails.
        for (;;) {
            JsonValue element;
            if (!parseValue(element, depth + 1))
                return false;
            value.append(std::move(element));
            skipBlanks();
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            if (peek() == ']') {
                ++m_pos;
                return true;
            }
            return fail(QStringLiteral("',' ou ']' esperado"));
        }
    }

    bool hex4(char16_t &unit)
    {
        if (m_pos + 4 > m_text.size())
            return fail(QStringLiteral("escape \\u incompleto"));
        bool ok = false;
        unit = char16_t(m_text.mid(m_pos, 4).toUInt(&ok, 16));
        if (!ok)
            return fail(QStringLiteral("escape \\u inválido"));
        m_pos += 4;
        return true;
    }

    // Expects the cursor on the opening quote. Bytes are collected in raw and decoded once at the
    // end, because a character of several UTF-8 bytes cannot be decoded one byte at a time.
    bool parseString(QString &out)
    {
        ++m_pos; // opening quote
        QByteArray raw;
        for (;;) {
            if (atEnd())
                return fail(QStringLiteral("texto sem aspas de fechamento"));
            const char c = m_text[m_pos++];
            if (c == '"')
                break;
            if (static_cast<unsigned char>(c) < 0x20)
                return fail(QStringLiteral("caractere de controle dentro de texto"));
            if (c != '\\') {
                raw += c;
                continue;
            }
            if (atEnd())
                return fail(QStringLiteral("escape incompleto"));
            const char e = m_text[m_pos++];
            switch (e) {
            case '"': raw += '"'; break;
            case '\\': raw += '\\'; break;
            case '/': raw += '/'; break;
            case 'b': raw += '\b'; break;
            case 'f': raw += '\f'; break;
            case 'n': raw += '\n'; break;
            case 'r': raw += '\r'; break;
            case 't': raw += '\t'; break;
            case 'u': {
                char16_t units[2];
                if (!hex4(units[0]))
                    return false;
                qsizetype count = 1;
                if (QChar::isHighSurrogate(units[0]) && m_text.mid(m_pos, 2) == "\\u") {
                    m_pos += 2;
                    if (!hex4(units[1]))
                        return false;
                    count = 2;
                }
                raw += QString(reinterpret_cast<const QChar *>(units), count).toUtf8();
                break;
            }
            default:
                return fail(QStringLiteral("escape inválido"));
            }
        }
        out = QString::fromUtf8(raw);
        return true;
    }

    // Checks the shape and keeps the matched bytes as text without converting them, so "1.50"
    // stays "1.50" and no digits are lost.
    bool parseNumber(JsonValue &value)
    {
        const qsizetype start = m_pos;
        auto digits = [&] {
            const qsizetype from = m_pos;
            while (!atEnd() && peek() >= '0' && peek() <= '9')
                ++m_pos;
            return m_pos > from;
        };
        if (peek() == '-')
            ++m_pos;
        if (!digits())
            return fail(QStringLiteral("valor inválido"));
        if (peek() == '.') {
            ++m_pos;
            if (!digits())
                return fail(QStringLiteral("número inválido"));
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_pos;
            if (peek() == '+' || peek() == '-')
                ++m_pos;
            if (!digits())
                return fail(QStringLiteral("número inválido"));
        }
        value = JsonValue::numberText(QString::fromLatin1(m_text.mid(start, m_pos - start)));
        return true;
    }

    // A reference, not a copy: the bytes must outlive the parser.
    const QByteArray &m_text;
    qsizetype m_pos = 0;
    QString m_error;
};

} // namespace

JsonValue JsonValue::boolean(bool value)
{
    JsonValue v;
    v.m_type = Type::Bool;
    v.m_text = value ? QStringLiteral("true") : QStringLiteral("false");
    return v;
}

// Goes through text rather than a double, which would round integers beyond 2^53, such as
// 9007199254740993.
JsonValue JsonValue::number(qint64 value)
{
    return numberText(QString::number(value));
}

// The text is not checked here and write() puts it out unquoted, so the caller must pass a valid
// JSON number.
JsonValue JsonValue::numberText(const QString &text)
{
    JsonValue v;
    v.m_type = Type::Number;
    v.m_text = text;
    return v;
}

JsonValue JsonValue::string(const QString &value)
{
    JsonValue v;
    v.m_type = Type::String;
    v.m_text = value;
    return v;
}

JsonValue JsonValue::array()
{
    JsonValue v;
    v.m_type = Type::Array;
    return v;
}

JsonValue JsonValue::object()
{
    JsonValue v;
    v.m_type = Type::Object;
    return v;
}

QString JsonValue::toText() const
{
    return m_text;
}

// Appends without looking for an existing member of that name. Returning the object allows chained
// calls.
JsonValue &JsonValue::add(const QString &name, JsonValue value)
{
    Q_ASSERT(m_type == Type::Object);
    m_members.append({name, std::move(value)});
    return *this;
}

// Scans from the front, so the first of several equal names wins. The pointer leads into
// m_members, and a later add() may move the list and leave it dangling.
const JsonValue *JsonValue::member(const QString &name) const
{
    for (const Member &m : m_members) {
        if (m.first == name)
            return &m.second;
    }
    return nullptr;
}

// A missing member, a null, a container and an empty string all give empty text; use member() to
// tell them apart.
QString JsonValue::text(const QString &name) const
{
    const JsonValue *m = member(name);
    return m ? m->toText() : QString();
}

JsonValue &JsonValue::append(JsonValue value)
{
    Q_ASSERT(m_type == Type::Array);
    m_elements.append(std::move(value));
    return *this;
}

QByteArray JsonValue::toJson() const
{
    QByteArray out;
    write(out);
    return out;
}

// m_type alone decides what is written. Children append to the same buffer, which spares a
// temporary array per level.
void JsonValue::write(QByteArray &out) const
{
    switch (m_type) {
    case Type::Null:
        out += "null";
        break;
    case Type::Bool:
    case Type::Number:
        out += m_text.toLatin1();
        break;
    case Type::String:
        writeString(out, m_text);
        break;
    case Type::Array:
        out += '[';
        for (qsizetype i = 0; i < m_elements.size(); ++i) {
            if (i)
                out += ',';
            m_elements[i].write(out);
        }
        out += ']';
        break;
    case Type::Object:
        out += '{';
        for (qsizetype i = 0; i < m_members.size(); ++i) {
            if (i)
                out += ',';
            writeString(out, m_members[i].first);
            out += ':';
            m_members[i].second.write(out);
        }
        out += '}';
        break;
    }
}

std::optional<JsonValue> JsonValue::parse(const QByteArray &text, QString *error)
{
    // The Parser lives until the end of this statement, within the lifetime of the text it refers
    // to.
    return Parser(text).document(error);
}

} // namespace platform::net
