/*
 * Turns a filter text into a tree of conditions and tests rows of a RowStore against it. compile
 * hands the text to Parser, which splits it into tokens and then builds the Node tree by recursive
 * descent. Literals are converted to the kind of the column they meet during that build, so bad
 * dates are refused there and little parsing is left for the rows. matches walks the tree through
 * Node::test, which reads operands with eval, compares them with compareValues and works in three
 * truth values. Columns are kept by index, so the column list given to compile must be in the
 * order of the store.
 */
#include "platform/data/FilterExpression.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/LikePattern.h"
#include "platform/data/RowStore.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace platform::data {

namespace {

// Scales a day number to milliseconds, so that Date columns, DateTime columns and date literals
// share one integer scale and compare directly.
constexpr qint64 kMsPerDay = 86400000;

// A value while a row is tested.
struct Value
{
    // A default-made Value is a null; parseOperand relies on this for the word NULL, and eval for
    // null cells.
    enum Kind : std::uint8_t { Null, Number, Text, Date } kind = Null;
    bool isInt = false;
    qint64 i = 0;      // whole numbers, and dates as milliseconds from Julian day 0
    // Filled for whole numbers too, so a whole number and a fraction can be compared through d
    // without a conversion.
    double d = 0;
    QStringView text;
    QString storage;   // backs `text` when it was computed

    static Value number(double v) { Value r; r.kind = Number; r.d = v; return r; }
    static Value integer(qint64 v) { Value r; r.kind = Number; r.isInt = true; r.i = v; r.d = double(v); return r; }
    static Value date(qint64 key) { Value r; r.kind = Date; r.i = key; return r; }
    // The view is taken after the string has moved into storage, so it points at the characters
    // this Value holds.
    static Value ownedText(QString s) { Value r; r.kind = Text; r.storage = std::move(s); r.text = r.storage; return r; }
    Value() = default;
    Value(const Value &o) { *this = o; }
    // A copied view must not depend on the source's lifetime, so it is pointed at the storage of
    // this object. When storage is null the text is borrowed from elsewhere, and the copy borrows
    // the same characters.
    Value &operator=(const Value &o)
    {
        kind = o.kind; isInt = o.isInt; i = o.i; d = o.d; storage = o.storage;
        text = o.storage.isNull() ? o.text : QStringView(storage);
        return *this;
    }
};

// Applied by eval to a column for each row tested; for a literal the parser applies it once and
// resets it to None.
enum class Func { None, Upper, Lower, Trim };

// Reads day/month/year first, then year-month-day, each with an optional time, into milliseconds
// from Julian day 0. "01/02/2024" is therefore 1 February. "01/01/1970 00:01" gives 2440588 *
// 86400000 + 60000 = 210866803260000. Other text gives nullopt.
std::optional<qint64> parseDateKey(QStringView s)
{
    static const QRegularExpression br(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    static const QRegularExpression iso(
        QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    int y, m, d;
    QRegularExpressionMatch match = br.match(s.toString());
    int h = 0, mi = 0, se = 0;
    if (match.hasMatch()) {
        d = match.captured(1).toInt(); m = match.captured(2).toInt(); y = match.captured(3).toInt();
    } else {
        match = iso.match(s.toString());
        if (!match.hasMatch())
            return std::nullopt;
        y = match.captured(1).toInt(); m = match.captured(2).toInt(); d = match.captured(3).toInt();
    }
    if (match.hasCaptured(4)) {
        h = match.captured(4).toInt(); mi = match.captured(5).toInt();
        se = match.hasCaptured(6) ? match.captured(6).toInt() : 0;
    }
    const QDate date(y, m, d);
    const QTime time(h, mi, se);
    // The patterns check only digit counts, so 31/02/2024 or 25:00 gets this far and is refused by
    // the calendar and clock checks.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return date.toJulianDay() * kMsPerDay + time.msecsSinceStartOfDay();
}

std::optional<double> parseNumber(QStringView s)
{
    QString t = s.trimmed().toString();
    if (t.contains(u',') && !t.contains(u'.'))
        t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

int compareText(QStringView a, QStringView b, bool ci)
{
    return a.compare(b, ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// -1, 0, 1, or 2 when the values cannot be compared (null, or unlike kinds).
int compareValues(const Value &a, const Value &b, bool ci)
{
    // Two nulls are not equal either. The 2 lies outside -1..1, so callers must check for it
    // before they test the sign.
    if (a.kind == Value::Null || b.kind == Value::Null)
        return 2;
    if (a.kind == b.kind) {
        switch (a.kind) {
        case Value::Number:
            // Whole numbers are compared as integers because a double is exact only up to 2^53:
            // 9007199254740993 and 9007199254740992 would look equal as doubles.
            if (a.isInt && b.isInt)
                return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
            return a.d < b.d ? -1 : a.d > b.d ? 1 : 0;
        case Value::Date:
            return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        case Value::Text: {
            const int c = compareText(a.text, b.text, ci);
            return c < 0 ? -1 : c > 0 ? 1 : 0;
        }
        default:
            return 2;
        }
    }
    // unlike kinds: read the text as the other kind
    const Value &t = a.kind == Value::Text ? a : b;
    const Value &o = a.kind == Value::Text ? b : a;
    // Reached with no text on either side, which leaves a number against a date; there is no
    // common reading for these.
    if (t.kind != Value::Text)
        return 2;
    Value converted;
    if (o.kind == Value::Date) {
        const auto key = parseDateKey(t.text);
        if (!key)
            return 2;
        converted = Value::date(*key);
    } else {
        const auto n = parseNumber(t.text);
        if (!n)
            return 2;
        converted = Value::number(*n);
    }
    // The operands keep their order so that the sign stays right: text "5" against number 7 gives
    // -1, number 7 against text "5" gives 1. Both kinds now agree, so the recursion goes one level
    // deep.
    return &t == &a ? compareValues(converted, o, ci) : compareValues(o, converted, ci);
}

// A double that is a whole number a 64-bit integer can hold.
bool isWholeInt64(double d)
{
    // The literal rounds up to 2^63, which no longer fits, so the bounds are strict; a cast of an
    // out-of-range double would be undefined. -2^63 is left out as well and simply stays a double.
    constexpr double limit = 9223372036854775807.0; // 2^63
    return std::isfinite(d) && d > -limit && d < limit && d == std::floor(d);
}

// Nesting deeper than this (parentheses, NOT) is refused, not recursed into.
constexpr int kMaxDepth = 200;

} // namespace

// One condition of the tree. The kind decides which members count: children for And, Or and Not,
// left and right for Compare, left with the sorted lists for In, left with the pattern members for
// Like. Testing is const and changes nothing in the tree.
struct FilterExpression::Node
{
    enum class Kind { And, Or, Not, Compare, In, Like, IsNull, Constant } kind;
    // operands
    struct Operand
    {
        // Index into the columns passed to compile, and used unchanged as the index into the
        // RowStore.
        int column = -1;       // a column, or -1 for a literal
        FieldType type = FieldType::Unknown;
        Value literal;
        Func func = Func::None;
    };
    std::vector<std::unique_ptr<Node>> children;
    Operand left, right;
    // Written by the tokenizer, which stores "!=" as "<>", so test has no case for "!=".
    QString op;                 // = <> < > <= >=
    // Set by NOT IN, NOT LIKE and IS NOT NULL. A NOT in front of a condition becomes a node of its
    // own instead.
    bool negate = false;
    bool ci = false;
    bool constant = false;
    // IN lists, sorted for a binary search
    std::vector<double> numbers;
    // Dates on the millisecond scale of parseDateKey, the same as eval delivers.
    std::vector<qint64> keys;
    QStringList texts;
    bool listHasNumbers = false, listHasDates = false, listHasTexts = false;
    // LIKE shortcuts
    enum class LikeShape { General, Equals, Prefix, Suffix, Contains } likeShape = LikeShape::General;
    // The pattern without its percent signs, compared directly when likeShape is not General.
    QString likeCore;
    LikePattern like;

    // Fetches an operand for one row, then applies its function. Text from a text column is a view
    // into the row store, not a copy, so the result must be used before the store changes.
    Value eval(const Operand &o, const RowStore &rows, std::uint32_t row) const
    {
        Value v;
        if (o.column < 0) {
            v = o.literal;
        } else {
            const platform::data::Column &c = rows.column(o.column);
            // Leaves before the function step, so UPPER of a null cell is still null and not an
            // empty text.
            if (c.isNull(row))
                return v;
            switch (o.type) {
            case FieldType::String: case FieldType::Memo:
                v.kind = Value::Text;
                v.text = c.text(row);
                break;
            case FieldType::Date:
                // A date column holds whole days and becomes midnight of that day: it equals a
                // date-time of 00:00 on the same day and is less than one of 00:01.
                v = Value::date(c.integer(row) * kMsPerDay);
                break;
            case FieldType::DateTime:
                v = Value::date(c.integer(row));
                break;
            case FieldType::Float:
                v = Value::number(c.number(row));
                break;
            case FieldType::Int8: case FieldType::Int16: case FieldType::Int32: case FieldType::Int64:
            case FieldType::Boolean: case FieldType::Time:
                // Booleans and times are compared by their stored integers, so kindOf has to
                // answer Number for them too.
                v = Value::integer(c.integer(row));
                break;
            default:
                // The string is a temporary here, so the Value must own it; a plain view would
                // dangle.
                v = Value::ownedText(c.value(row).toString());
                break;
            }
        }
        // A function always yields text, even from a number. With an integer column holding 5,
        // TRIM gives "5", and a comparison with the literal 5 then works because compareValues
        // reads the text back as a number.
        if (o.func != Func::None && v.kind != Value::Null) {
            QString s = v.kind == Value::Text ? v.text.toString()
                      : v.kind == Value::Number ? (v.isInt ? QString::number(v.i) : QString::number(v.d))
                                                : QString();
            switch (o.func) {
            case Func::Upper: s = s.toUpper(); break;
            case Func::Lower: s = s.toLower(); break;
            case Func::Trim: s = s.trimmed(); break;
            case Func::None: break;
            }
            v = Value::ownedText(std::move(s));
        }
        return v;
    }

    // Three-valued, as SQL: a comparison with a null is unknown, and NOT of
    // unknown stays unknown; a row passes only when the whole is true.
    enum Truth : std::uint8_t { False, True, Unknown };
    static Truth truth(bool b) { return b ? True : False; }

    // Evaluates the tree recursively. The parser's limit on nesting also bounds this recursion,
    // because a chain of AND or OR is one flat node rather than a deep one.
    Truth test(const RowStore &rows, std::uint32_t row) const
    {
        switch (kind) {
        case Kind::And: {
            Truth r = True;
            for (const auto &c : children) {
                const Truth t = c->test(rows, row);
                // False decides at once, but Unknown must not: unknown AND false is false. That
                // matters under a NOT, where false turns into a passing row and unknown does not.
                if (t == False)
                    return False;
                if (t == Unknown)
                    r = Unknown;
            }
            return r;
        }
        case Kind::Or: {
            Truth r = False;
            for (const auto &c : children) {
                const Truth t = c->test(rows, row);
                // The mirror of And: one true child settles it, even after an unknown one, so "A =
                // 1 OR B = 2" passes with A null and B equal to 2.
                if (t == True)
                    return True;
                if (t == Unknown)
                    r = Unknown;
            }
            return r;
        }
        case Kind::Not: {
            const Truth t = children.front()->test(rows, row);
            return t == Unknown ? Unknown : truth(t == False);
        }
        case Kind::Constant:
            return truth(constant);
        case Kind::IsNull: {
            const bool null = eval(left, rows, row).kind == Value::Null;
            // Never Unknown, since being null is itself a definite fact. With negate set, a null
            // gives true != true, which is False.
            return truth(null != negate);
        }
        case Kind::Compare: {
            const int c = compareValues(eval(left, rows, row), eval(right, rows, row), ci);
            // This must come before the operators: 2 would otherwise count as "greater", and a
            // null would pass "<>", ">" and ">=".
            if (c == 2)
                return Unknown;
            if (op == u"=") return truth(c == 0);
            if (op == u"<>") return truth(c != 0);
            if (op == u"<") return truth(c < 0);
            if (op == u">") return truth(c > 0);
            if (op == u"<=") return truth(c <= 0);
            return truth(c >= 0);
        }
        // The kind of the row's value picks the one list that is searched. Entries of another kind
        // are not looked at, which is why parseIn coerces them to the column's kind first.
        case Kind::In: {
            const Value v = eval(left, rows, row);
            bool found = false;
            switch (v.kind) {
            case Value::Null:
                // Returned before negate is applied, so a null cell passes neither IN nor NOT IN.
                return Unknown;
            case Value::Number:
                found = std::binary_search(numbers.begin(), numbers.end(), v.isInt ? double(v.i) : v.d);
                break;
            case Value::Date:
                found = std::binary_search(keys.begin(), keys.end(), v.i);
                break;
            case Value::Text:
                if (ci) {
                    // parseIn stores the list folded in the same way; both sides must use the same
                    // folding or the search misses matches.
                    const QString folded = v.text.toString().toCaseFolded();
                    found = std::binary_search(texts.begin(), texts.end(), folded);
                } else {
                    // The order used here must be the one parseIn sorted by. Comparing views
                    // avoids a copy of the cell's text for each row.
                    found = std::binary_search(texts.begin(), texts.end(), v.text,
                                               [](const auto &a, const auto &b) {
                                                   return QStringView(a).compare(QStringView(b)) < 0;
                                               });
                }
                break;
            }
            return truth(found != negate);
        }
        case Kind::Like: {
            const Value v = eval(left, rows, row);
            if (v.kind == Value::Null)
                return Unknown;
            // Declared outside the branch because s views it until the match is done.
            QString numberText;
            QStringView s = v.text;
            if (v.kind != Value::Text) {
                numberText = v.kind == Value::Number ? (v.isInt ? QString::number(v.i) : QString::number(v.d)) : QString();
                s = numberText;
            }
            const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
            bool m;
            // The simple shapes need one plain string comparison; the pattern matcher runs only
            // for the General shape.
            switch (likeShape) {
            case LikeShape::Equals: m = s.compare(likeCore, cs) == 0; break;
            case LikeShape::Prefix: m = s.startsWith(likeCore, cs); break;
            case LikeShape::Suffix: m = s.endsWith(likeCore, cs); break;
            case LikeShape::Contains: m = s.contains(likeCore, cs); break;
            default: m = like.matches(s); break;
            }
            return truth(m != negate);
        }
        }
        return False;
    }
};

namespace {

using Node = FilterExpression::Node;

// For a String the text has its quotes resolved, and for a delimited name the delimiters are gone.
// The position counts from 0 and is shown to the user plus one.
struct Token
{
    enum Type { End, Ident, String, Number, Op, LParen, RParen, Comma } type = End;
    QString text;
    qsizetype pos = 0;
};

// A recursive descent parser where each level calls the next tighter one: OR, AND, NOT, then a
// single condition. The constructor already tokenizes and may throw. An object serves for one call
// of parse, as the token index is not rewound.
class Parser
{
public:
    Parser(const QString &text, const std::vector<FilterExpression::Column> &columns, bool ci)
        : m_text(text), m_columns(columns), m_ci(ci)
    {
        tokenize();
    }

    std::unique_ptr<Node> parse()
    {
        auto node = parseOr();
        // Without this check, text after a complete condition, as in "A = 1 B", would be dropped
        // silently.
        if (peek().type != Token::End)
            fail(QStringLiteral("fim da expressão esperado"));
        return node;
    }

private:
    // The position comes from the current token, so m_index must point at the offending one before
    // the call. That is why callers step back or restore the index first.
    [[noreturn]] void fail(const QString &what) const
    {
        throw DatabaseError(QStringLiteral("Erro no filtro \"%1\" (posição %2): %3")
                                .arg(m_text.size() > 120 ? m_text.left(120) + QStringLiteral("…") : m_text)
                .arg(peek().pos + 1)
                .arg(what));
    }

    // Splits the whole text before any parsing starts. On an error the unfinished token is pushed
    // and made current, since fail reads its position from the token list.
    void tokenize()
    {
        const QString &s = m_text;
        qsizetype i = 0;
        while (i < s.size()) {
            const QChar c = s[i];
            if (c.isSpace()) { ++i; continue; }
            Token t;
            t.pos = i;
            if (c == u'\'') {
                QString v;
                ++i;
                for (;;) {
                    if (i >= s.size()) { m_tokens.push_back(t); m_index = m_tokens.size() - 1; fail(QStringLiteral("texto sem aspa final")); }
                    if (s[i] == u'\'') {
                        // A doubled quote stands for one quote inside the text: 'D''Avila' becomes
                        // D'Avila. A single one ends it.
                        if (i + 1 < s.size() && s[i + 1] == u'\'') { v += u'\''; i += 2; continue; }
                        ++i;
                        break;
                    }
                    v += s[i++];
                }
                t.type = Token::String;
                t.text = v;
            } else if (c == u'"' || c == u'[') {
                const QChar close = c == u'"' ? u'"' : u']';
                // The first closing delimiter ends the name, with no escape for it; spaces in
                // between are kept, as in [Unit Price].
                const qsizetype end = s.indexOf(close, i + 1);
                if (end < 0) { m_tokens.push_back(t); m_index = m_tokens.size() - 1; fail(QStringLiteral("nome sem delimitador final")); }
                t.type = Token::Ident;
                t.text = s.mid(i + 1, end - i - 1);
                i = end + 1;
            } else if (c.isDigit() || (c == u'.' && i + 1 < s.size() && s[i + 1].isDigit())
                       || (c == u'-' && i + 1 < s.size() && (s[i + 1].isDigit() || s[i + 1] == u'.') && numberMayStart())) {
                // A minus sign is part of the number only where a value can begin, so "A = -5"
                // yields one number token, while the minus in "A -5" is refused as an unexpected
                // character.
                qsizetype j = i + 1;
                while (j < s.size() && (s[j].isDigit() || s[j] == u'.'))
                    ++j;
                if (j < s.size() && (s[j] == u'e' || s[j] == u'E')) {
                    qsizetype k = j + 1;
                    if (k < s.size() && (s[k] == u'+' || s[k] == u'-'))
                        ++k;
                    // The exponent is taken only when a digit follows: "1e5" is one number, while
                    // "1e" is the number 1 followed by the name e.
                    if (k < s.size() && s[k].isDigit()) {
                        j = k;
                        while (j < s.size() && s[j].isDigit())
                            ++j;
                    }
                }
                t.type = Token::Number;
                t.text = s.mid(i, j - i);
                i = j;
            } else if (c.isLetter() || c == u'_') {
                qsizetype j = i + 1;
                while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'$' || s[j] == u'#'))
                    ++j;
                t.type = Token::Ident;
                t.text = s.mid(i, j - i);
                i = j;
            } else if (c == u'(') { t.type = Token::LParen; ++i; }
            else if (c == u')') { t.type = Token::RParen; ++i; }
            else if (c == u',') { t.type = Token::Comma; ++i; }
            else if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
                QString op(c);
                if (i + 1 < s.size() && (s[i + 1] == u'=' || (c == u'<' && s[i + 1] == u'>')))
                    op += s[i + 1];
                if (op == u"!")
                    { m_tokens.push_back(t); m_index = m_tokens.size() - 1; fail(QStringLiteral("operador desconhecido")); }
                if (op == u"!=")
                    op = QStringLiteral("<>");
                if (op == u"==")
                    op = QStringLiteral("=");
                t.type = Token::Op;
                t.text = op;
                i += (c == u'!' || op.size() == 2) ? 2 : 1;
            } else {
                m_tokens.push_back(t);
                m_index = m_tokens.size() - 1;
                fail(QStringLiteral("caractere inesperado '%1'").arg(c));
            }
            m_tokens.push_back(t);
        }
        // The closing End token keeps the list non-empty, which peek and take rely on, and places
        // errors about a cut-off expression just past the last character.
        Token end;
        end.pos = s.size();
        m_tokens.push_back(end);
        m_index = 0;
    }

    // Looks at the token before the minus: a value may begin at the start, after an operator, "(",
    // "," or a keyword, as in "A IN (-1, -2)".
    bool numberMayStart() const
    {
        if (m_tokens.empty())
            return true;
        const Token &prev = m_tokens.back();
        return prev.type == Token::Op || prev.type == Token::LParen || prev.type == Token::Comma
            || (prev.type == Token::Ident && isKeyword(prev.text));
    }

    static bool isKeyword(const QString &s)
    {
        static const QStringList words = {QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                          QStringLiteral("IN"), QStringLiteral("LIKE"), QStringLiteral("IS")};
        return words.contains(s, Qt::CaseInsensitive);
    }

    // Clamped to the last token, so looking beyond the end gives End instead of reading outside
    // the list.
    const Token &peek(std::size_t ahead = 0) const
    {
        return m_tokens[std::min(m_index + ahead, m_tokens.size() - 1)];
    }
    // The index moves on even at the End token, so a caller can put any token back with exactly
    // one decrement.
    Token take() { return m_tokens[std::min(m_index++, m_tokens.size() - 1)]; }
    bool isWord(const Token &t, const char *word) const
    {
        return t.type == Token::Ident && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool acceptWord(const char *word)
    {
        if (isWord(peek(), word)) {
            ++m_index;
            return true;
        }
        return false;
    }
    void expect(Token::Type type, const QString &what)
    {
        if (peek().type != type)
            fail(what + QStringLiteral(" esperado"));
        ++m_index;
    }

    // Copies the case setting into the node, because test has no access to the parser.
    std::unique_ptr<Node> makeNode(Node::Kind kind)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->ci = m_ci;
        return n;
    }

    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        // A single term is passed up unwrapped, and "A OR B OR C" becomes one node with three
        // children, not a nested pair.
        if (!isWord(peek(), "OR"))
            return left;
        auto node = makeNode(Node::Kind::Or);
        node->children.push_back(std::move(left));
        while (acceptWord("OR"))
            node->children.push_back(parseAnd());
        return node;
    }

    // Binds tighter than OR: "A = 1 OR B = 2 AND C = 3" becomes Or(A, And(B, C)).
    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        if (!isWord(peek(), "AND"))
            return left;
        auto node = makeNode(Node::Kind::And);
        node->children.push_back(std::move(left));
        while (acceptWord("AND"))
            node->children.push_back(parseNot());
        return node;
    }

    // Counts one level of nesting for as long as it lives.
    struct Nesting
    {
        explicit Nesting(Parser &parser) : p(parser)
        {
            // The count is raised before the check. If fail throws here the destructor does not
            // run, but the exception ends the parse anyway.
            if (++p.m_depth > kMaxDepth)
                p.fail(QStringLiteral("expressão aninhada demais (mais de %1 níveis)").arg(kMaxDepth));
        }
        ~Nesting() { --p.m_depth; }
        Parser &p;
    };

    std::unique_ptr<Node> parseNot()
    {
        // Counts one level for each condition, and a parenthesis adds another. N nested
        // parentheses around a plain condition thus reach 2N + 1, so 99 are accepted and 100
        // refused.
        const Nesting nesting(*this);
        if (acceptWord("NOT")) {
            auto node = makeNode(Node::Kind::Not);
            // Calls itself, so NOT may be repeated, and it covers just the next condition: "NOT A
            // = 1 AND B = 2" negates only the first part.
            node->children.push_back(parseNot());
            return node;
        }
        return parsePredicate();
    }

    bool startsGroup() const
    {
        // "(" opens a group unless it is the value list of IN (handled there).
        return peek().type == Token::LParen;
    }

    // Parses a group or one condition. After the left operand, the next word or operator decides
    // the node: IN, LIKE, IS or a comparison.
    std::unique_ptr<Node> parsePredicate()
    {
        if (startsGroup()) {
            // A parenthesised condition, or a parenthesised operand of a comparison.
            const Nesting nesting(*this);
            const std::size_t save = m_index;
            ++m_index;
            auto inner = parseOr();
            if (peek().type == Token::RParen) {
                ++m_index;
                return inner;
            }
            // Goes back so that the error points at the parenthesis left open, not at the place
            // where parsing stopped.
            m_index = save;
            fail(QStringLiteral("')' esperado"));
        }
        Node::Operand left = parseOperand();
        const bool negate = acceptWord("NOT");
        if (acceptWord("IN"))
            return parseIn(left, negate);
        if (acceptWord("LIKE"))
            return parseLike(left, negate);
        // A NOT after an operand has been consumed by now, and only IN or LIKE may follow it.
        if (negate)
            fail(QStringLiteral("IN ou LIKE esperado depois de NOT"));
        if (acceptWord("IS")) {
            auto node = makeNode(Node::Kind::IsNull);
            node->negate = acceptWord("NOT");
            if (!acceptWord("NULL"))
                fail(QStringLiteral("NULL esperado"));
            node->left = left;
            return node;
        }
        if (peek().type != Token::Op) {
            if (left.column < 0 && left.literal.kind == Value::Number) {
                // a bare number is a truth value (as in "1 = 1" shortcuts "1")
                auto node = makeNode(Node::Kind::Constant);
                // d is also set for whole numbers, so "0" and "0.0" both reject all rows, and any
                // other number accepts them.
                node->constant = left.literal.d != 0;
                return node;
            }
            fail(QStringLiteral("operador de comparação esperado"));
        }
        auto node = makeNode(Node::Kind::Compare);
        node->op = take().text;
        Node::Operand right = parseOperand();
        // Converting here, once, spares parsing the literal again for each row. Two columns, or
        // two literals, are left to compareValues at test time.
        if (left.column >= 0 && right.column < 0)
            coerce(right.literal, left);
        else if (right.column >= 0 && left.column < 0)
            coerce(left.literal, right);
        node->left = left;
        node->right = right;
        return node;
    }

    // Has to agree with the kinds eval produces; a literal coerced to a different kind would be
    // converted again for each row or not compare at all.
    static Value::Kind kindOf(FieldType type)
    {
        switch (type) {
        case FieldType::String: case FieldType::Memo: return Value::Text;
        case FieldType::Date: case FieldType::DateTime: return Value::Date;
        case FieldType::Unknown: case FieldType::Blob: return Value::Text;
        default: return Value::Number;
        }
    }

    // Reads a literal as the kind of the column it is compared with.
    void coerce(Value &literal, const Node::Operand &column)
    {
        // A function turns the column into text at test time, so the column's own type says
        // nothing about what the literal will meet.
        if (literal.kind == Value::Null || column.func != Func::None)
            return;
        const Value::Kind target = kindOf(column.type);
        if (literal.kind == target)
            return;
        if (target == Value::Date && literal.kind == Value::Text) {
            const auto key = parseDateKey(literal.text);
            // An impossible date stops the compile with an error, where at test time it would only
            // make the comparison unknown.
            if (!key)
                fail(QStringLiteral("'%1' não é uma data válida").arg(literal.text));
            literal = Value::date(*key);
        } else if (target == Value::Number && literal.kind == Value::Text) {
            // '10' against a number column becomes the integer 10 and '2,5' the number 2.5. Text
            // that is no number stays text, and the comparison is then unknown.
            if (const auto n = parseNumber(literal.text))
                literal = isWholeInt64(*n) ? Value::integer(qint64(*n)) : Value::number(*n);
        } else if (target == Value::Text && literal.kind == Value::Number) {
            // Uses the number as it was typed, so 007 against a text column is compared as "007"
            // and not as "7".
            literal = Value::ownedText(literal.storage);
        }
    }

    Node::Operand parseOperand()
    {
        Node::Operand o;
        const Token t = take();
        switch (t.type) {
        case Token::String:
            o.literal = Value::ownedText(t.text);
            return o;
        case Token::Number: {
            bool ok = false;
            // Fails for fractions, exponents and values beyond 64 bits, which then become doubles:
            // 1e3 is stored as 1000.0.
            const qint64 i = t.text.toLongLong(&ok);
            o.literal = ok ? Value::integer(i) : Value::number(t.text.toDouble());
            o.literal.storage = t.text; // the literal as written, for text comparisons
            return o;
        }
        case Token::Ident: {
            // The untouched operand is a null literal, so "A = NULL" is unknown for each row; IS
            // NULL is the test that finds nulls.
            if (t.text.compare(u"NULL", Qt::CaseInsensitive) == 0)
                return o;
            Func f = Func::None;
            // The names count as functions only before a parenthesis, so a column called Upper or
            // Trim can still be used.
            if (peek().type == Token::LParen) {
                if (t.text.compare(u"UPPER", Qt::CaseInsensitive) == 0) f = Func::Upper;
                else if (t.text.compare(u"LOWER", Qt::CaseInsensitive) == 0) f = Func::Lower;
                else if (t.text.compare(u"TRIM", Qt::CaseInsensitive) == 0) f = Func::Trim;
                else { --m_index; fail(QStringLiteral("função desconhecida %1").arg(t.text)); }
                ++m_index;
                // Chained functions are refused only after the inner operand is parsed, so the
                // depth has to be limited here as well.
                const Nesting nesting(*this);
                Node::Operand inner = parseOperand();
                expect(Token::RParen, QStringLiteral("')'"));
                if (inner.func != Func::None)
                    fail(QStringLiteral("funções encadeadas não são aceitas"));
                inner.func = f;
                if (inner.column < 0) {
                    // fold the function into the literal now
                    Value v = inner.literal;
                    // A number literal has no text view set here, so the function works on the
                    // digits as typed, kept in storage.
                    QString s = v.kind == Value::Text ? v.text.toString() : v.storage;
                    s = f == Func::Upper ? s.toUpper() : f == Func::Lower ? s.toLower() : s.trimmed();
                    inner.literal = Value::ownedText(s);
                    inner.func = Func::None;
                }
                return inner;
            }
            for (std::size_t i = 0; i < m_columns.size(); ++i) {
                // Names match without regard to case whatever the filter's own setting, and the
                // first match wins.
                if (m_columns[i].name.compare(t.text, Qt::CaseInsensitive) == 0) {
                    o.column = int(i);
                    o.type = m_columns[i].type;
                    return o;
                }
            }
            throw DatabaseError(QStringLiteral("Campo '%1' não encontrado").arg(t.text));
        }
        default:
            // Puts the unsuitable token back so that fail reports its position.
            --m_index;
            fail(QStringLiteral("valor ou nome de campo esperado"));
        }
    }

    std::unique_ptr<Node> parseIn(const Node::Operand &left, bool negate)
    {
        auto node = makeNode(Node::Kind::In);
        node->left = left;
        node->negate = negate;
        expect(Token::LParen, QStringLiteral("'('"));
        // An empty list is accepted: for a non-null value IN () is then false and NOT IN () true.
        if (peek().type != Token::RParen) {
            for (;;) {
                Node::Operand item = parseOperand();
                // The lists are sorted once, now, so their entries cannot depend on a row.
                if (item.column >= 0)
                    fail(QStringLiteral("a lista de IN aceita somente valores"));
                Value v = item.literal;
                if (left.column >= 0)
                    coerce(v, left);
                switch (v.kind) {
                case Value::Number: node->numbers.push_back(v.isInt ? double(v.i) : v.d); break;
                case Value::Date: node->keys.push_back(v.i); break;
                case Value::Text: node->texts << (m_ci ? v.text.toString().toCaseFolded() : v.text.toString()); break;
                case Value::Null: break;
                }
                if (peek().type == Token::Comma) {
                    ++m_index;
                    continue;
                }
                break;
            }
        }
        expect(Token::RParen, QStringLiteral("')'"));
        // The binary searches in test give wrong answers on unsorted lists. Duplicates do no harm.
        std::sort(node->numbers.begin(), node->numbers.end());
        std::sort(node->keys.begin(), node->keys.end());
        std::sort(node->texts.begin(), node->texts.end(),
                  [](const QString &a, const QString &b) { return QStringView(a).compare(QStringView(b)) < 0; });
        return node;
    }

    // Prepares the general matcher and, where the pattern allows it, a cheaper plain comparison
    // that gives the same answer.
    std::unique_ptr<Node> parseLike(const Node::Operand &left, bool negate)
    {
        auto node = makeNode(Node::Kind::Like);
        node->left = left;
        node->negate = negate;
        Node::Operand pattern = parseOperand();
        if (pattern.column >= 0 || pattern.literal.kind == Value::Null)
            fail(QStringLiteral("LIKE espera um texto"));
        // A number as pattern is matched as it was typed: LIKE 10 works like LIKE '10'.
        if (pattern.literal.kind != Value::Text)
            pattern.literal = Value::ownedText(pattern.literal.storage);
        node->right = pattern;
        const QString p = pattern.literal.text.toString();
        node->like = LikePattern(p, m_ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
        const bool underscore = p.contains(u'_');
        const QString core = QString(p).remove(u'%');
        // An underscore stands for a character in the pattern, so no plain comparison can replace
        // it and the shape stays General.
        if (!underscore) {
            const qsizetype percents = p.count(u'%');
            // Examples: 'ab' is Equals, 'ab%' Prefix, '%ab' Suffix and '%ab%' Contains, each with
            // the core "ab". 'a%b' fits none and stays General, where the core is not used.
            if (percents == 0) {
                node->likeShape = Node::LikeShape::Equals;
            } else if (percents == 1 && p.endsWith(u'%')) {
                node->likeShape = Node::LikeShape::Prefix;
            } else if (percents == 1 && p.startsWith(u'%')) {
                node->likeShape = Node::LikeShape::Suffix;
            } else if (percents == 2 && p.startsWith(u'%') && p.endsWith(u'%') && p.size() >= 2) {
                node->likeShape = Node::LikeShape::Contains;
            }
            node->likeCore = core;
        }
        return node;
    }

    QString m_text;
    // A reference, so the caller's list must outlive the parser; the finished tree keeps only
    // indexes and types.
    const std::vector<FilterExpression::Column> &m_columns;
    bool m_ci;
    std::vector<Token> m_tokens;
    std::size_t m_index = 0;
    int m_depth = 0;
};

} // namespace

FilterExpression::FilterExpression() = default;
FilterExpression::~FilterExpression() = default;
FilterExpression::FilterExpression(const FilterExpression &) = default;
FilterExpression &FilterExpression::operator=(const FilterExpression &) = default;

// A malformed text or an unknown column throws DatabaseError, and no expression is returned.
FilterExpression FilterExpression::compile(const QString &text, const std::vector<Column> &columns,
                                           bool caseInsensitive)
{
    FilterExpression e;
    // A blank filter has no tree, which matches treats as accepting all rows.
    if (text.trimmed().isEmpty())
        return e;
    Parser parser(text, columns, caseInsensitive);
    e.m_root = parser.parse();
    return e;
}

bool FilterExpression::matches(const RowStore &rows, std::uint32_t row) const
{
    // Unknown is treated like False here and only here; inside the tree the two must stay apart
    // for NOT to work.
    return !m_root || m_root->test(rows, row) == Node::True;
}

// Builds a text literal the tokenizer reads back unchanged: O'Neil becomes 'O''Neil'. Percent
// signs and underscores are left alone, so in a LIKE pattern they still act as wildcards.
QString FilterExpression::quoted(const QString &value)
{
    QString s = value;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

} // namespace platform::data
