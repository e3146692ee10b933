#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace platform::net {

// A JSON value whose objects keep their members in the order they were
// written or read (QJsonObject sorts them), for bodies whose member order
// matters and for walks that must follow the document.
class JsonValue
{
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = QPair<QString, JsonValue>;

    JsonValue() = default;
    static JsonValue null() { return JsonValue(); }
    static JsonValue boolean(bool value);
    // A number kept as its text ("12", "-0.5", "1e3").
    static JsonValue number(qint64 value);
    static JsonValue numberText(const QString &text);
    static JsonValue string(const QString &value);
    static JsonValue array();
    static JsonValue object();

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isObject() const { return m_type == Type::Object; }
    bool isArray() const { return m_type == Type::Array; }
    bool isString() const { return m_type == Type::String; }

    // The value as text: strings as they are, numbers as written, booleans
    // "true"/"false", null and containers empty.
    QString toText() const;
    bool toBool() const { return m_type == Type::Bool && m_text == u"true"; }

    // ---- objects: members in order; names may repeat, the first one counts
    JsonValue &add(const QString &name, JsonValue value);
    const QList<Member> &members() const { return m_members; }
    // The first member of that exact name; nullptr when there is none.
    const JsonValue *member(const QString &name) const;
    // Its text value, or the empty text.
    QString text(const QString &name) const;

    // ---- arrays
    JsonValue &append(JsonValue value);
    const QList<JsonValue> &elements() const { return m_elements; }

    // Compact UTF-8 text, members in order.
    QByteArray toJson() const;

    // Reads UTF-8 JSON text; nullopt (and the reason) when it is not JSON.
    static std::optional<JsonValue> parse(const QByteArray &text, QString *error = nullptr);

private:
    void write(QByteArray &out) const;

    Type m_type = Type::Null;
    QString m_text;
    QList<Member> m_members;
    QList<JsonValue> m_elements;
};

} // namespace platform::net
