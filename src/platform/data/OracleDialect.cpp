#include "OracleDialect.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

// The adapter works on tokens, never on raw text: strings, quoted names and
// comments are single tokens, so nothing inside them can be rewritten. Each
// rewrite is a small pass that looks at an unchanging token list, records
// its edits (drop these tokens, insert this text before that token) and
// produces the next list. A pass runs only when the statement holds a word
// it looks for, and bind numbering writes the final text straight from the
// tokens, so a plain statement costs little more than one tokenizer run.

namespace platform::data {

namespace {

enum class Kind : quint8 {
    Word,
    QuotedName,
    String,
    Number,
    Bind,
    Comment,
    Whitespace,
    Symbol,
};

// The few words the passes care about; any other word is None.
enum class Kw : quint8 {
    None,
    And,
    As,
    Begin,
    By,
    Commit,
    Connect,
    Continue,
    Cross,
    Currval,
    Declare,
    Delete,
    End,
    Except,
    Exception,
    Exit,
    Fetch,
    For,
    From,
    Full,
    Group,
    Having,
    Identified,
    If,
    Inner,
    Insert,
    Intersect,
    Into,
    Join,
    Left,
    Limit,
    Loop,
    Merge,
    Minus,
    Natural,
    Nextval,
    Null,
    Offset,
    On,
    Or,
    Order,
    Raise,
    RaiseApplicationError,
    Return,
    Returning,
    Right,
    Role,
    Rollback,
    Rownum,
    Savepoint,
    Select,
    Set,
    Start,
    Sysdate,
    Table,
    Union,
    Update,
    User,
    Using,
    Where,
    With,
};

struct Token
{
    Kind kind;
    Kw kw = Kw::None;
    QStringView text;
};

using Tokens = std::vector<Token>;

struct KeywordEntry
{
    QStringView word;
    Kw kw;
};

// Keywords by first letter, for a lookup with no hashing: tokenizing is the
// hot path of the adapter and sees every word of every statement. Most words
// are column names whose first letter and length match no keyword at all.
struct KeywordIndex
{
    std::array<std::vector<KeywordEntry>, 26> byLetter;
    std::array<quint32, 26> lengths{}; // bit n: some keyword of that letter has n letters
};

const KeywordIndex &keywordIndex()
{
    static const KeywordIndex index = [] {
        static constexpr KeywordEntry all[] = {
        {u"AND", Kw::And},
        {u"AS", Kw::As},
        {u"BEGIN", Kw::Begin},
        {u"BY", Kw::By},
        {u"COMMIT", Kw::Commit},
        {u"CONNECT", Kw::Connect},
        {u"CONTINUE", Kw::Continue},
        {u"CROSS", Kw::Cross},
        {u"CURRVAL", Kw::Currval},
        {u"DECLARE", Kw::Declare},
        {u"DELETE", Kw::Delete},
        {u"END", Kw::End},
        {u"EXCEPT", Kw::Except},
        {u"EXCEPTION", Kw::Exception},
        {u"EXIT", Kw::Exit},
        {u"FETCH", Kw::Fetch},
        {u"FOR", Kw::For},
        {u"FROM", Kw::From},
        {u"FULL", Kw::Full},
        {u"GROUP", Kw::Group},
        {u"HAVING", Kw::Having},
        {u"IDENTIFIED", Kw::Identified},
        {u"IF", Kw::If},
        {u"INNER", Kw::Inner},
        {u"INSERT", Kw::Insert},
        {u"INTERSECT", Kw::Intersect},
        {u"INTO", Kw::Into},
        {u"JOIN", Kw::Join},
        {u"LEFT", Kw::Left},
        {u"LIMIT", Kw::Limit},
        {u"LOOP", Kw::Loop},
        {u"MERGE", Kw::Merge},
        {u"MINUS", Kw::Minus},
        {u"NATURAL", Kw::Natural},
        {u"NEXTVAL", Kw::Nextval},
        {u"NULL", Kw::Null},
        {u"OFFSET", Kw::Offset},
        {u"ON", Kw::On},
        {u"OR", Kw::Or},
        {u"ORDER", Kw::Order},
        {u"RAISE", Kw::Raise},
        {u"RAISE_APPLICATION_ERROR", Kw::RaiseApplicationError},
        {u"RETURN", Kw::Return},
        {u"RETURNING", Kw::Returning},
        {u"RIGHT", Kw::Right},
        {u"ROLE", Kw::Role},
        {u"ROLLBACK", Kw::Rollback},
        {u"ROWNUM", Kw::Rownum},
        {u"SAVEPOINT", Kw::Savepoint},
        {u"SELECT", Kw::Select},
        {u"SET", Kw::Set},
        {u"START", Kw::Start},
        {u"SYSDATE", Kw::Sysdate},
        {u"TABLE", Kw::Table},
        {u"UNION", Kw::Union},
        {u"UPDATE", Kw::Update},
        {u"USER", Kw::User},
        {u"USING", Kw::Using},
        {u"WHERE", Kw::Where},
        {u"WITH", Kw::With},
        };
        KeywordIndex index;
        for (const KeywordEntry &entry : all) {
            const size_t letter = size_t(entry.word[0].unicode() - u'A');
            index.byLetter[letter].push_back(entry);
            index.lengths[letter] |= quint32(1) << entry.word.size();
        }
        return index;
    }();
    return index;
}

char16_t asciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

Kw keywordOf(QStringView word)
{
    const char16_t first = asciiUpper(word[0].unicode());
    if (first < u'A' || first > u'Z' || word.size() >= 32)
        return Kw::None;
    const KeywordIndex &index = keywordIndex();
    const size_t letter = size_t(first - u'A');
    if (!(index.lengths[letter] & (quint32(1) << word.size())))
        return Kw::None;
    for (const KeywordEntry &entry : index.byLetter[letter]) {
        if (entry.word.size() != word.size())
            continue;
        qsizetype i = 1;
        while (i < word.size() && asciiUpper(word[i].unicode()) == entry.word[i].unicode())
            ++i;
        if (i == word.size())
            return entry.kw;
    }
    return Kw::None;
}

// Character classes of the ASCII range, looked up once per character; the
// rest of Unicode goes through QChar.
enum CharClass : quint8 {
    Space = 1,
    WordStart = 2,
    WordChar = 4,
    BindChar = 8,
    Digit = 16,
};

constexpr std::array<quint8, 128> asciiClasses = [] {
    std::array<quint8, 128> classes{};
    for (int c = 0; c < 128; ++c) {
        quint8 k = 0;
        if (c == ' ' || (c >= '\t' && c <= '\r'))
            k |= Space;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || c == '_')
            k |= WordStart | WordChar | BindChar;
        if (digit)
            k |= WordChar | BindChar | Digit;
        if (c == '$' || c == '#')
            k |= WordChar;
        classes[size_t(c)] = k;
    }
    return classes;
}();

bool hasClassOutsideAscii(QChar c, CharClass k)
{
    switch (k) {
    case Space: return c.isSpace();
    case WordStart: return c.isLetter();
    case WordChar:
    case BindChar: return c.isLetterOrNumber();
    default: return false;
    }
}

inline bool hasClass(QChar c, CharClass k)
{
    const char16_t u = c.unicode();
    return u < 128 ? (asciiClasses[u] & k) != 0 : hasClassOutsideAscii(c, k);
}

// Two-character operators, kept whole so that "::" and ":=" are never binds
// and "<=" reads as one operator.
bool isOperatorPair(QChar c, QChar next)
{
    switch (c.unicode()) {
    case u':': return next == u':' || next == u'=';
    case u'<': return next == u'=' || next == u'>';
    case u'>':
    case u'!':
    case u'^': return next == u'=';
    case u'|': return next == u'|';
    case u'=': return next == u'>';
    case u'*': return next == u'*';
    case u'.': return next == u'.';
    default: return false;
    }
}

// Length of a quoted run starting at 'from' (which holds the quote); a doubled
// quote stands for itself. An unterminated run extends to the end.
qsizetype quotedLength(QStringView s, qsizetype from, QChar quote)
{
    qsizetype i = from + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1 - from;
        }
        ++i;
    }
    return s.size() - from;
}

// Oracle's alternative quoting q'[...]', q'{...}', q'!...!' and so on; 'from'
// is the opening quote. Returns the length from there, or 0 when it is not one.
qsizetype alternativeQuoteLength(QStringView s, qsizetype from)
{
    if (from + 1 >= s.size())
        return 0;
    const QChar open = s[from + 1];
    if (open.isSpace())
        return 0;
    QChar close = open;
    switch (open.unicode()) {
    case u'[': close = u']'; break;
    case u'{': close = u'}'; break;
    case u'(': close = u')'; break;
    case u'<': close = u'>'; break;
    default: break;
    }
    for (qsizetype i = from + 2; i + 1 < s.size(); ++i) {
        if (s[i] == close && s[i + 1] == u'\'')
            return i + 2 - from;
    }
    return s.size() - from;
}

// Appends the tokens of 's' to 'tokens'.
void tokenize(QStringView s, Tokens &tokens)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        Kind kind;
        qsizetype j = i + 1; // end of the token
        if (hasClass(c, Space)) {
            kind = Kind::Whitespace;
            while (j < n && hasClass(s[j], Space))
                ++j;
        } else if (hasClass(c, WordStart)) {
            kind = Kind::Word;
            const char16_t lower = c.unicode() | 0x20;
            if (lower == u'q' && next == u'\'' && alternativeQuoteLength(s, i + 1) > 0) {
                kind = Kind::String;
                j = i + 1 + alternativeQuoteLength(s, i + 1);
            } else if (lower == u'n' && next == u'\'') {
                kind = Kind::String;
                j = i + 1 + quotedLength(s, i + 1, u'\'');
            } else if (lower == u'n' && (next.unicode() | 0x20) == u'q' && i + 2 < n && s[i + 2] == u'\''
                       && alternativeQuoteLength(s, i + 2) > 0) {
                kind = Kind::String;
                j = i + 2 + alternativeQuoteLength(s, i + 2);
            } else {
                while (j < n && hasClass(s[j], WordChar))
                    ++j;
            }
        } else if (c == u'\'') {
            kind = Kind::String;
            j = i + quotedLength(s, i, u'\'');
        } else if (c == u'"') {
            kind = Kind::QuotedName;
            j = i + quotedLength(s, i, u'"');
        } else if (c == u'-' && next == u'-') {
            kind = Kind::Comment;
            while (j < n && s[j] != u'\n' && s[j] != u'\r')
                ++j;
        } else if (c == u'/' && next == u'*') {
            kind = Kind::Comment;
            const qsizetype close = s.indexOf(u"*/", i + 2);
            j = close < 0 ? n : close + 2;
        } else if (hasClass(c, Digit) || (c == u'.' && hasClass(next, Digit))) {
            kind = Kind::Number;
            j = i;
            while (j < n && hasClass(s[j], Digit))
                ++j;
            if (j < n && s[j] == u'.' && !(j + 1 < n && s[j + 1] == u'.')) {
                ++j;
                while (j < n && hasClass(s[j], Digit))
                    ++j;
            }
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && hasClass(s[k], Digit)) {
                    while (k < n && hasClass(s[k], Digit))
                        ++k;
                    j = k;
                }
            }
        } else if (c == u':' && hasClass(next, BindChar)) {
            kind = Kind::Bind;
            while (j < n && hasClass(s[j], BindChar))
                ++j;
        } else {
            kind = Kind::Symbol;
            if (isOperatorPair(c, next))
                ++j;
        }
        const QStringView text = s.sliced(i, j - i);
        tokens.push_back({kind, kind == Kind::Word && j - i > 1 ? keywordOf(text) : Kw::None, text});
        i = j;
    }
}

bool isSignificant(const Token &t)
{
    return t.kind != Kind::Whitespace && t.kind != Kind::Comment;
}

bool isSymbol(const Token &t, QStringView symbol)
{
    if (t.kind != Kind::Symbol || t.text.size() != symbol.size())
        return false;
    for (qsizetype i = 0; i < symbol.size(); ++i) {
        if (t.text[i] != symbol[i])
            return false;
    }
    return true;
}

bool isName(const Token &t)
{
    return t.kind == Kind::Word || t.kind == Kind::QuotedName;
}

int nextSig(const Tokens &t, int i)
{
    for (int j = i + 1; j < int(t.size()); ++j) {
        if (isSignificant(t[j]))
            return j;
    }
    return -1;
}

int prevSig(const Tokens &t, int i)
{
    for (int j = i - 1; j >= 0; --j) {
        if (isSignificant(t[j]))
            return j;
    }
    return -1;
}

int firstSig(const Tokens &t)
{
    return nextSig(t, -1);
}

bool symbolAt(const Tokens &t, int i, QStringView symbol)
{
    return i >= 0 && i < int(t.size()) && isSymbol(t[i], symbol);
}

bool kwAt(const Tokens &t, int i, Kw kw)
{
    return i >= 0 && i < int(t.size()) && t[i].kind == Kind::Word && t[i].kw == kw;
}

// Index of the parenthesis that closes the one at 'open', or -1.
int closingParenthesis(const Tokens &t, int open)
{
    int depth = 0;
    for (int i = open; i < int(t.size()); ++i) {
        if (t[i].kind != Kind::Symbol || t[i].text.size() != 1)
            continue;
        if (t[i].text[0] == u'(') {
            ++depth;
        } else if (t[i].text[0] == u')' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

// Owns the text of everything a pass creates, so tokens can keep viewing it.
// QString buffers stay put when the vector grows, so the views stay valid.
class TextStore
{
public:
    QStringView keep(QString text)
    {
        m_texts.push_back(std::move(text));
        return m_texts.back();
    }

private:
    std::vector<QString> m_texts;
};

// The edits one pass makes to a token list, applied all at once.
class Edits
{
public:
    explicit Edits(const Tokens &tokens) : m_tokens(tokens) { }

    bool isEmpty() const { return m_dropped.empty() && m_inserts.empty(); }

    void drop(int first, int last)
    {
        if (m_dropped.empty())
            m_dropped.assign(m_tokens.size(), 0);
        for (int i = first; i <= last; ++i)
            m_dropped[size_t(i)] = 1;
    }

    // 'text' must outlive the result (a literal or a TextStore entry).
    void insertBefore(int index, QStringView text)
    {
        const size_t first = m_inserted.size();
        tokenize(text, m_inserted);
        m_inserts.push_back({index, first, m_inserted.size()});
    }
    void insertAfter(int index, QStringView text) { insertBefore(index + 1, text); }

    void replace(int first, int last, QStringView text)
    {
        drop(first, last);
        insertBefore(first, text);
    }

    // Replaces the token list the edits were made on with the edited one.
    void applyTo(Tokens &target)
    {
        if (isEmpty())
            return;
        std::stable_sort(m_inserts.begin(), m_inserts.end(),
                         [](const Insert &a, const Insert &b) { return a.index < b.index; });
        Tokens out;
        out.reserve(m_tokens.size() + m_inserted.size());
        auto next = m_inserts.cbegin();
        for (int i = 0; i <= int(m_tokens.size()); ++i) {
            for (; next != m_inserts.cend() && next->index == i; ++next)
                out.insert(out.end(), m_inserted.begin() + qsizetype(next->first),
                           m_inserted.begin() + qsizetype(next->last));
            if (i < int(m_tokens.size()) && (m_dropped.empty() || !m_dropped[size_t(i)]))
                out.push_back(m_tokens[size_t(i)]);
        }
        target = std::move(out);
    }

private:
    struct Insert
    {
        int index;
        size_t first;
        size_t last;
    };

    const Tokens &m_tokens;
    std::vector<char> m_dropped;
    std::vector<Insert> m_inserts;
    Tokens m_inserted;
};

QString singleQuoted(QString text)
{
    text.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

// The name a word or quoted name stands for: a quoted name without its quotes.
QString nameOf(const Token &t)
{
    if (t.kind != Kind::QuotedName)
        return t.text.toString();
    QStringView inner = t.text.sliced(1);
    if (inner.endsWith(u'"'))
        inner.chop(1);
    return inner.toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// SET ROLE name IDENTIFIED BY password: its role and password, or nothing
// when the statement is something else.
std::optional<RoleSwitch> roleSwitchOf(const Tokens &t)
{
    if (!kwAt(t, firstSig(t), Kw::Set))
        return std::nullopt;
    std::vector<int> sig;
    for (int i = 0; i < int(t.size()); ++i) {
        if (isSignificant(t[i]))
            sig.push_back(i);
    }
    if (!sig.empty() && symbolAt(t, sig.back(), u";"))
        sig.pop_back();
    if (sig.size() < 6 || !kwAt(t, sig[0], Kw::Set) || !kwAt(t, sig[1], Kw::Role)
        || !isName(t[size_t(sig[2])]) || !kwAt(t, sig[3], Kw::Identified) || !kwAt(t, sig[4], Kw::By))
        return std::nullopt;

    RoleSwitch result{nameOf(t[size_t(sig[2])]), {}};
    const int first = sig[5];
    const int last = sig.back();
    if (first == last && t[size_t(first)].kind == Kind::QuotedName) {
        result.password = nameOf(t[size_t(first)]);
    } else {
        // An unquoted password may start with digits, which the tokenizer
        // splits into a number and a word; they must be adjacent.
        for (int i = first; i <= last; ++i) {
            if (t[size_t(i)].kind != Kind::Word && t[size_t(i)].kind != Kind::Number)
                return std::nullopt;
            result.password += t[size_t(i)].text;
        }
    }
    return result;
}

// The role switch on PostgreSQL, which has no role passwords: the stand-in's
// challenge and the answer to it, computed by the caller from the password
// (Connection::enableRole); the password itself is in neither statement.
QList<AdaptedStatement> roleSwitchStatements(const QString &role)
{
    return {AdaptedStatement{u"SELECT salt, nonce FROM zenta.role_challenge(" + singleQuoted(role) + u')', {}},
            AdaptedStatement{u"CALL zenta.set_role_answered(" + singleQuoted(role) + u", $1, $2)",
                             {QStringLiteral("nonce"), QStringLiteral("answer")}}};
}

// FROM TABLE(fn(...)) -> FROM fn(...): PostgreSQL calls set-returning
// functions in FROM directly.
void unwrapTableFunctions(Tokens &t)
{
    Edits edits(t);
    for (int i = 0; i < int(t.size()); ++i) {
        if (t[i].kw != Kw::Table || t[i].kind != Kind::Word)
            continue;
        const int before = prevSig(t, i);
        if (!kwAt(t, before, Kw::From) && !kwAt(t, before, Kw::Join))
            continue;
        const int open = nextSig(t, i);
        if (!symbolAt(t, open, u"("))
            continue;
        const int close = closingParenthesis(t, open);
        if (close < 0)
            continue;
        // TABLE, the parentheses and the blanks just inside them
        edits.drop(i, nextSig(t, open) - 1);
        edits.drop(prevSig(t, close) + 1, close);
    }
    edits.applyTo(t);
}

// seq.NEXTVAL / schema.seq.CURRVAL -> nextval('schema.seq'). Unquoted names
// go in lower case, as PostgreSQL folds them.
void rewriteSequences(Tokens &t, TextStore &store)
{
    Edits edits(t);
    for (int i = 2; i < int(t.size()); ++i) {
        const Kw kw = t[i].kw;
        if (t[i].kind != Kind::Word || (kw != Kw::Nextval && kw != Kw::Currval))
            continue;
        if (!symbolAt(t, i - 1, u".") || !isName(t[size_t(i - 2)]))
            continue;
        if (symbolAt(t, i + 1, u".") || symbolAt(t, i + 1, u"("))
            continue;
        int first = i - 2;
        if (symbolAt(t, i - 3, u".")) {
            if (i < 4 || !isName(t[size_t(i - 4)]) || symbolAt(t, i - 5, u"."))
                continue;
            first = i - 4;
        }
        QString name;
        for (int j = first; j < i - 1; ++j) {
            const Token &part = t[size_t(j)];
            name += part.kind == Kind::Word ? part.text.toString().toLower() : part.text.toString();
        }
        const QStringView function = kw == Kw::Nextval ? u"nextval(" : u"currval(";
        edits.replace(first, i, store.keep(function + singleQuoted(name) + u')'));
    }
    edits.applyTo(t);
}

bool startsWithPkg(QStringView word)
{
    return word.size() > 4 && (word[0] == u'P' || word[0] == u'p')
        && word.startsWith(u"PKG_", Qt::CaseInsensitive);
}

// schema.PKG_X.routine -> schema.PKG_X__routine: PostgreSQL has no packages,
// so the stand-in names each routine after its package. A function called
// without parentheses gets them.
void rewritePackageRoutines(Tokens &t, TextStore &store)
{
    Edits edits(t);
    for (int i = 0; i + 4 < int(t.size()); ++i) {
        if (t[i].kind != Kind::Word || !symbolAt(t, i + 1, u".") || t[size_t(i + 2)].kind != Kind::Word
            || !startsWithPkg(t[size_t(i + 2)].text) || !symbolAt(t, i + 3, u".")
            || t[size_t(i + 4)].kind != Kind::Word)
            continue;
        if (symbolAt(t, i - 1, u".") || symbolAt(t, i + 5, u"."))
            continue;
        edits.replace(i + 2, i + 4,
                      store.keep(t[size_t(i + 2)].text + u"__" + t[size_t(i + 4)].text));
        if (!symbolAt(t, nextSig(t, i + 4), u"("))
            edits.insertAfter(i + 4, u"()");
        i += 4;
    }
    edits.applyTo(t);
}

// DELETE table WHERE ... -> DELETE FROM table WHERE ...
void addDeleteFrom(Tokens &t)
{
    const int del = firstSig(t);
    if (!kwAt(t, del, Kw::Delete))
        return;
    const int target = nextSig(t, del);
    if (target < 0 || kwAt(t, target, Kw::From))
        return;
    Edits edits(t);
    edits.insertBefore(target, u"FROM ");
    edits.applyTo(t);
}

// SYSDATE -> the stand-in's server clock (which tests can pin); USER -> the
// login user, which SET ROLE does not change, as in Oracle.
void rewritePseudoColumns(Tokens &t)
{
    for (int i = 0; i < int(t.size()); ++i) {
        if (t[i].kind != Kind::Word || (t[i].kw != Kw::Sysdate && t[i].kw != Kw::User))
            continue;
        const int before = prevSig(t, i);
        const int after = nextSig(t, i);
        if (symbolAt(t, before, u".") || kwAt(t, before, Kw::As) || symbolAt(t, after, u".")
            || symbolAt(t, after, u"("))
            continue;
        // One opaque token: later passes have nothing to look for inside.
        t[i].text = t[i].kw == Kw::Sysdate ? QStringView(u"zenta.clock_sysdate()") : QStringView(u"session_user");
        t[i].kw = Kw::None;
    }
}

bool startsQuery(const Tokens &t, int open)
{
    const int first = nextSig(t, open);
    return kwAt(t, first, Kw::Select) || kwAt(t, first, Kw::With);
}

// Words that may follow a FROM item and are not its alias.
bool endsFromItem(Kw kw)
{
    switch (kw) {
    case Kw::Where:
    case Kw::Order:
    case Kw::Group:
    case Kw::Having:
    case Kw::Join:
    case Kw::Inner:
    case Kw::Left:
    case Kw::Right:
    case Kw::Full:
    case Kw::Cross:
    case Kw::Natural:
    case Kw::On:
    case Kw::Using:
    case Kw::Union:
    case Kw::Intersect:
    case Kw::Minus:
    case Kw::Except:
    case Kw::Connect:
    case Kw::Start:
    case Kw::For:
    case Kw::Limit:
    case Kw::Offset:
    case Kw::Fetch:
        return true;
    default:
        return false;
    }
}

// Words after which a query is no longer in its FROM clause.
bool leavesFromClause(Kw kw)
{
    switch (kw) {
    case Kw::Where:
    case Kw::Order:
    case Kw::Group:
    case Kw::Having:
    case Kw::Union:
    case Kw::Intersect:
    case Kw::Minus:
    case Kw::Except:
    case Kw::Connect:
    case Kw::Start:
    case Kw::For:
    case Kw::Select:
    case Kw::Set:
    case Kw::Limit:
    case Kw::Offset:
    case Kw::Fetch:
        return true;
    default:
        return false;
    }
}

// FROM (SELECT ...) without an alias: PostgreSQL 15 requires one.
void aliasSubqueries(Tokens &t, TextStore &store)
{
    bool any = false;
    for (int i = 0; i + 1 < int(t.size()) && !any; ++i)
        any = isSymbol(t[i], u"(") && startsQuery(t, i);
    if (!any)
        return;

    struct Level
    {
        bool query;
        bool inFrom;
    };
    std::vector<Level> levels{{true, false}};
    Edits edits(t);
    int count = 0;
    for (int i = 0; i < int(t.size()); ++i) {
        const Token &token = t[i];
        if (token.kind == Kind::Word) {
            Level &level = levels.back();
            if (token.kw == Kw::From)
                level.inFrom = level.query;
            else if (leavesFromClause(token.kw))
                level.inFrom = false;
        } else if (isSymbol(token, u"(")) {
            const bool query = startsQuery(t, i);
            const int before = prevSig(t, i);
            const bool fromItem = query && levels.back().inFrom
                && (kwAt(t, before, Kw::From) || kwAt(t, before, Kw::Join) || symbolAt(t, before, u","));
            const int close = fromItem ? closingParenthesis(t, i) : -1;
            if (close >= 0) {
                const int after = nextSig(t, close);
                const bool aliased = after >= 0
                    && ((t[size_t(after)].kind == Kind::Word && !endsFromItem(t[size_t(after)].kw))
                        || t[size_t(after)].kind == Kind::QuotedName);
                if (!aliased && (after < 0 || t[size_t(after)].kind == Kind::Word || symbolAt(t, after, u")")
                                 || symbolAt(t, after, u",") || symbolAt(t, after, u";")))
                    edits.insertAfter(close, store.keep(u" AS sub_" + QString::number(++count)));
            }
            levels.push_back({query, false});
        } else if (isSymbol(token, u")") && levels.size() > 1) {
            levels.pop_back();
        }
    }
    edits.applyTo(t);
}

// ROWNUM conditions in a WHERE become a LIMIT on that query: the condition
// (with its AND) goes away and "LIMIT n" is added at the end of the query,
// before FOR UPDATE if there is one. Conditions mixed with OR, or in forms
// other than ROWNUM =, <= or < a number (or a bind for <= and <), stay as
// they are.
void rewriteRownum(Tokens &t, TextStore &store)
{
    bool any = false;
    for (const Token &token : t)
        any = any || (token.kind == Kind::Word && token.kw == Kw::Rownum);
    if (!any)
        return;

    struct Level
    {
        bool query = false;
        bool inWhere = false;
        bool orInWhere = false;
        int lastSig = -1;
        int forUpdate = -1;
        int dropFirst = -1;
        int dropLast = -1;
        QString limit;
    };
    Edits edits(t);

    auto finish = [&](const Level &level) {
        if (!level.query || level.limit.isNull() || level.orInWhere)
            return;
        edits.drop(level.dropFirst, level.dropLast);
        if (level.forUpdate >= 0)
            edits.insertBefore(level.forUpdate, store.keep(u"LIMIT " + level.limit + u' '));
        else
            edits.insertAfter(level.lastSig, store.keep(u" LIMIT " + level.limit));
    };

    // Recognises "ROWNUM op value" at i; fills the level's drop range and limit.
    auto condition = [&](Level &level, int i) {
        const int before = prevSig(t, i);
        const bool afterWhere = kwAt(t, before, Kw::Where);
        if (!afterWhere && !kwAt(t, before, Kw::And))
            return;
        const int op = nextSig(t, i);
        const int value = nextSig(t, op);
        if (op < 0 || value < 0)
            return;
        const Token &v = t[size_t(value)];
        QString limit;
        if (v.kind == Kind::Number) {
            bool ok = false;
            const double n = v.text.toDouble(&ok);
            if (!ok)
                return;
            double rows;
            if (symbolAt(t, op, u"<="))
                rows = std::floor(n);
            else if (symbolAt(t, op, u"<"))
                rows = std::ceil(n) - 1;
            else if (symbolAt(t, op, u"="))
                rows = n == 1 ? 1 : 0; // ROWNUM = 2 is never true
            else
                return;
            // beyond what a 64-bit count holds, no limit at all
            limit = rows >= 9.0e18 || std::isnan(rows) ? QStringLiteral("ALL")
                                                        : QString::number(qint64(std::max(rows, 0.0)));
        } else if (v.kind == Kind::Bind) {
            if (symbolAt(t, op, u"<="))
                limit = v.text.toString();
            else if (symbolAt(t, op, u"<"))
                limit = u'(' + v.text + u" - 1)";
            else
                return;
        } else {
            return;
        }
        const int after = nextSig(t, value);
        const bool andFollows = kwAt(t, after, Kw::And);
        if (after >= 0 && !andFollows && !kwAt(t, after, Kw::Or) && t[size_t(after)].kind != Kind::Word
            && !symbolAt(t, after, u")") && !symbolAt(t, after, u";"))
            return;
        if (!afterWhere) {
            level.dropFirst = prevSig(t, before) + 1; // the AND and the space before it
            level.dropLast = value;
        } else if (andFollows) {
            if (nextSig(t, after) < 0)
                return;
            level.dropFirst = i; // the condition, its AND and the space after it
            level.dropLast = nextSig(t, after) - 1;
        } else {
            level.dropFirst = prevSig(t, before) + 1; // the whole WHERE
            level.dropLast = value;
        }
        level.limit = limit;
    };

    std::vector<Level> levels(1);
    levels.back().query = true;
    for (int i = 0; i < int(t.size()); ++i) {
        const Token &token = t[i];
        if (!isSignificant(token))
            continue;
        if (isSymbol(token, u"(")) {
            levels.back().lastSig = i;
            Level inner;
            inner.query = startsQuery(t, i);
            levels.push_back(inner);
            continue;
        }
        if (isSymbol(token, u")") && levels.size() > 1) {
            finish(levels.back());
            levels.pop_back();
            levels.back().lastSig = i;
            continue;
        }
        Level &level = levels.back();
        if (!isSymbol(token, u";"))
            level.lastSig = i;
        if (token.kind != Kind::Word)
            continue;
        switch (token.kw) {
        case Kw::Where:
            level.inWhere = true;
            break;
        case Kw::Or:
            level.orInWhere = level.orInWhere || level.inWhere;
            break;
        case Kw::For:
            if (kwAt(t, nextSig(t, i), Kw::Update))
                level.forUpdate = i;
            break;
        case Kw::Rownum:
            if (level.query && level.inWhere && level.limit.isNull())
                condition(level, i);
            break;
        default:
            if (leavesFromClause(token.kw))
                level.inWhere = false;
            break;
        }
    }
    finish(levels.front());
    edits.applyTo(t);
}

// A quoted name in capitals ("DEFAULT") is Oracle's spelling of a plain
// name, which PostgreSQL keeps in lower case: it is written "default".
bool foldsToLowerCase(const Token &token)
{
    if (token.kind != Kind::QuotedName || token.text.size() < 3 || !token.text.endsWith(u'"'))
        return false;
    const QStringView inner = token.text.sliced(1, token.text.size() - 2);
    if (!(inner.front() >= u'A' && inner.front() <= u'Z'))
        return false;
    return std::all_of(inner.begin(), inner.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'$' || u == u'#';
    });
}

// :name -> $n in order of first use; a name used again keeps its number.
// This is the last pass, so it writes the text itself.
AdaptedStatement numberBinds(const Tokens &t)
{
    AdaptedStatement statement;
    std::vector<QStringView> names;
    std::vector<QString> numbers; // "$n" of each bind, in order
    // PostgreSQL nests block comments, Oracle does not: a "/*" inside one
    // would hide what follows its end from PostgreSQL, so it is broken up.
    std::vector<QString> comments;
    std::vector<QString> folded;
    qsizetype size = 0;
    for (const Token &token : t) {
        if (foldsToLowerCase(token)) {
            folded.push_back(token.text.toString().toLower());
            size += token.text.size();
            continue;
        }
        if (token.kind == Kind::Comment && token.text.startsWith(u"/*") && token.text.indexOf(u"/*", 2) >= 0) {
            QString text = token.text.toString();
            for (qsizetype at = text.indexOf(u"/*", 2); at >= 0; at = text.indexOf(u"/*", at + 3))
                text.insert(at + 1, u' ');
            comments.push_back(text);
            size += text.size();
            continue;
        }
        if (token.kind != Kind::Bind) {
            size += token.text.size();
            continue;
        }
        const QStringView name = token.text.sliced(1);
        size_t position = 0;
        while (position < names.size() && names[position].compare(name, Qt::CaseInsensitive) != 0)
            ++position;
        if (position == names.size()) {
            names.push_back(name);
            statement.bindNames.append(name.toString());
        }
        numbers.push_back(u'$' + QString::number(position + 1));
        size += numbers.back().size();
    }

    // Tokens that lie side by side in the same text are copied in one go.
    statement.text = QString(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(statement.text.data());
    const char16_t *runStart = nullptr;
    const char16_t *runEnd = nullptr;
    auto flush = [&] {
        out = std::copy(runStart, runEnd, out);
        runStart = runEnd = nullptr;
    };
    auto number = numbers.cbegin();
    auto comment = comments.cbegin();
    auto fold = folded.cbegin();
    for (const Token &token : t) {
        QStringView text = token.text;
        if (foldsToLowerCase(token))
            text = *fold++;
        else if (token.kind == Kind::Bind)
            text = *number++;
        else if (token.kind == Kind::Comment && token.text.startsWith(u"/*") && token.text.indexOf(u"/*", 2) >= 0)
            text = *comment++;
        if (text.utf16() != runEnd) {
            flush();
            runStart = text.utf16();
        }
        runEnd = text.utf16() + text.size();
    }
    flush();
    return statement;
}

AdaptedStatement adaptStatement(Tokens tokens)
{
    // Most statements need few of the passes; skip the others outright.
    static_assert(unsigned(Kw::With) < 64, "one bit per keyword");
    quint64 seen = 0;
    bool packages = false;
    for (const Token &token : tokens) {
        if (token.kind != Kind::Word)
            continue;
        seen |= quint64(1) << unsigned(token.kw);
        packages = packages || startsWithPkg(token.text);
    }
    auto has = [seen](Kw kw) { return (seen & (quint64(1) << unsigned(kw))) != 0; };

    TextStore store;
    if (has(Kw::Table))
        unwrapTableFunctions(tokens);
    if (has(Kw::Nextval) || has(Kw::Currval))
        rewriteSequences(tokens, store);
    if (packages)
        rewritePackageRoutines(tokens, store);
    if (has(Kw::Delete))
        addDeleteFrom(tokens);
    if (has(Kw::Sysdate) || has(Kw::User))
        rewritePseudoColumns(tokens);
    if (has(Kw::From))
        aliasSubqueries(tokens, store);
    if (has(Kw::Rownum))
        rewriteRownum(tokens, store);
    return numberBinds(tokens);
}

// Anonymous blocks ---------------------------------------------------------

// Statements of a block that need PL/SQL and keep the block in one piece.
bool isProceduralWord(Kw kw)
{
    switch (kw) {
    case Kw::Begin:
    case Kw::Declare:
    case Kw::End:
    case Kw::Exception:
    case Kw::Exit:
    case Kw::Continue:
    case Kw::If:
    case Kw::Loop:
    case Kw::Raise:
    case Kw::RaiseApplicationError:
    case Kw::Return:
        return true;
    default:
        return false;
    }
}

// Index of the last part of the dotted name that starts at 'first'.
int endOfDottedName(const Tokens &t, int first)
{
    int last = first;
    for (;;) {
        const int dot = nextSig(t, last);
        const int part = nextSig(t, dot);
        if (!symbolAt(t, dot, u".") || part < 0 || !isName(t[size_t(part)]))
            return last;
        last = part;
    }
}

enum class BlockPart { Skip, Plain, Call, Procedural };

// What one statement of a block is: a bare routine call (a qualified name
// with or without arguments), a statement PostgreSQL takes as it is, a no-op,
// or procedural code.
BlockPart classify(const Tokens &t)
{
    const int first = firstSig(t);
    if (first < 0)
        return BlockPart::Skip;
    const Token &head = t[size_t(first)];
    if (head.kind == Kind::Word) {
        switch (head.kw) {
        case Kw::Null:
            return nextSig(t, first) < 0 ? BlockPart::Skip : BlockPart::Procedural;
        case Kw::Commit:
        case Kw::Rollback:
        case Kw::Savepoint:
            return BlockPart::Plain;
        case Kw::Select:
        case Kw::With:
        case Kw::Insert:
        case Kw::Update:
        case Kw::Delete:
        case Kw::Merge: {
            // SELECT ... INTO and RETURNING ... INTO fill PL/SQL variables.
            int depth = 0;
            for (int i = first; i < int(t.size()); ++i) {
                if (isSymbol(t[i], u"("))
                    ++depth;
                else if (isSymbol(t[i], u")"))
                    --depth;
                else if (depth == 0 && t[i].kind == Kind::Word
                         && (t[i].kw == Kw::Returning
                             || (t[i].kw == Kw::Into && head.kw != Kw::Insert && head.kw != Kw::Merge)))
                    return BlockPart::Procedural;
            }
            return BlockPart::Plain;
        }
        default:
            if (isProceduralWord(head.kw))
                return BlockPart::Procedural;
            break;
        }
    } else if (head.kind != Kind::QuotedName) {
        return BlockPart::Procedural;
    }

    int after = nextSig(t, endOfDottedName(t, first));
    if (symbolAt(t, after, u"(")) {
        const int close = closingParenthesis(t, after);
        if (close < 0)
            return BlockPart::Procedural;
        after = nextSig(t, close);
    }
    return after < 0 ? BlockPart::Call : BlockPart::Procedural;
}

Tokens trimmed(const Tokens &t, int first, int last)
{
    while (first <= last && t[size_t(first)].kind == Kind::Whitespace)
        ++first;
    while (last >= first && t[size_t(last)].kind == Kind::Whitespace)
        --last;
    return Tokens(t.begin() + first, t.begin() + last + 1);
}

Tokens asCall(const Tokens &t)
{
    Edits edits(t);
    const int first = firstSig(t);
    edits.insertBefore(first, u"CALL ");
    const int last = endOfDottedName(t, first);
    if (!symbolAt(t, nextSig(t, last), u"("))
        edits.insertAfter(last, u"()");
    Tokens call = t;
    edits.applyTo(call);
    return call;
}

// The statements of BEGIN ...; ...; END; in order, or nothing when the text
// is not such a block or holds procedural code.
std::optional<QList<AdaptedStatement>> splitBlock(const Tokens &t)
{
    const int begin = firstSig(t);
    if (!kwAt(t, begin, Kw::Begin))
        return std::nullopt;
    int end = prevSig(t, int(t.size()));
    if (symbolAt(t, end, u";"))
        end = prevSig(t, end);
    if (!kwAt(t, end, Kw::End))
        return std::nullopt;

    std::vector<Tokens> parts;
    int from = begin + 1;
    for (int i = begin + 1; i <= end; ++i) {
        if (i == end || isSymbol(t[i], u";")) {
            Tokens part = trimmed(t, from, i - 1);
            switch (classify(part)) {
            case BlockPart::Skip:
                break;
            case BlockPart::Plain:
                parts.push_back(std::move(part));
                break;
            case BlockPart::Call:
                parts.push_back(asCall(part));
                break;
            case BlockPart::Procedural:
                return std::nullopt;
            }
            from = i + 1;
        }
    }
    QList<AdaptedStatement> statements;
    statements.reserve(qsizetype(parts.size()));
    for (Tokens &part : parts)
        statements.append(adaptStatement(std::move(part)));
    return statements;
}

} // namespace

QStringList OracleDialect::bindNames(const QString &oracleSql)
{
    Tokens tokens;
    tokenize(oracleSql, tokens);
    QStringList names;
    for (const Token &token : tokens) {
        if (token.kind != Kind::Bind)
            continue;
        const QString name = token.text.sliced(1).toString();
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

QList<AdaptedStatement> OracleDialect::toPostgres(const QString &oracleSql)
{
    Tokens tokens;
    tokens.reserve(size_t(oracleSql.size() / 2) + 8);
    tokenize(oracleSql, tokens);
    const int first = firstSig(tokens);
    if (kwAt(tokens, first, Kw::Begin)) {
        if (std::optional<QList<AdaptedStatement>> statements = splitBlock(tokens))
            return *statements;
        return {AdaptedStatement{oracleSql, {}}};
    }
    if (kwAt(tokens, first, Kw::Declare))
        return {AdaptedStatement{oracleSql, {}}};
    if (kwAt(tokens, first, Kw::Set)) {
        if (std::optional<RoleSwitch> role = roleSwitchOf(tokens)) {
            role->password.fill(u'\0');
            return roleSwitchStatements(role->role);
        }
    }
    return {adaptStatement(std::move(tokens))};
}

std::optional<RoleSwitch> OracleDialect::roleSwitch(const QString &oracleSql)
{
    Tokens tokens;
    tokenize(oracleSql, tokens);
    return roleSwitchOf(tokens);
}

} // namespace platform::data
