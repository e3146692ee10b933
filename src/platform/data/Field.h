#pragma once

#include "platform/data/TypeMapping.h"

#include <QDateTime>
#include <QFlags>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace platform::data {

class DataSet;

// How a column takes part in the statements generated for cached changes:
// written (in-update), used to find the row (in-where), part of the key
// (in-key); hidden columns travel with the data but are never written.
enum class ProviderFlag : unsigned {
    InUpdate = 0x1,
    InWhere = 0x2,
    InKey = 0x4,
    Hidden = 0x8,
};
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

inline constexpr ProviderFlag pfInUpdate = ProviderFlag::InUpdate;
inline constexpr ProviderFlag pfInWhere = ProviderFlag::InWhere;
inline constexpr ProviderFlag pfInKey = ProviderFlag::InKey;
inline constexpr ProviderFlag pfHidden = ProviderFlag::Hidden;

// A column of a dataset: its name, type and presentation, and access to its
// value in the dataset's current row. Field objects belong to their dataset
// and survive a reopen that delivers a column of the same name.
class Field
{
public:
    DataSet *dataSet() const { return m_dataSet; }
    const QString &fieldName() const { return m_name; }
    int index() const { return m_index; }
    FieldType dataType() const { return m_type; }
    bool isNumeric() const;
    bool isDateTime() const;
    int size() const { return m_size; }         // characters of a text column, 0 if unknown
    int precision() const { return m_precision; }
    int scale() const { return m_scale; }

    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &mask);
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    ProviderFlags providerFlags() const { return m_providerFlags; }
    void setProviderFlags(ProviderFlags flags) { m_providerFlags = flags; }
    Qt::Alignment alignment() const;

    // Value in the current row (a null QVariant of the field's type for NULL).
    QVariant value() const;
    void setValue(const QVariant &value); // the dataset must be in edit or insert state
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    QString asString() const;      // a null gives ""
    qint64 asLargeInt() const;     // a null gives 0
    int asInteger() const { return int(asLargeInt()); }
    double asFloat() const;        // a null gives 0
    bool asBoolean() const;
    QDateTime asDateTime() const;
    QDate asDate() const { return asDateTime().date(); }
    void setAsString(const QString &text);
    void setAsInteger(qint64 v) { setValue(QVariant::fromValue(v)); }
    void setAsFloat(double v) { setValue(QVariant::fromValue(v)); }
    void setAsDateTime(const QDateTime &v) { setValue(QVariant::fromValue(v)); }

    // The value as shown: with the display format, or the default text of
    // the type (dates "dd/mm/yyyy", numbers with a decimal comma).
    QString displayText() const;
    QString formatValue(const QVariant &value) const;

    // The value before the pending change of the current row (the value
    // itself when the row has none); the value as it will be written.
    QVariant oldValue() const;
    QVariant newValue() const { return value(); }

    // Converts a value to this field's type; throws DatabaseError when the
    // value cannot be taken (text that is not a number, ...).
    QVariant convert(const QVariant &value) const;

    // Run when a value is set: OnValidate before it is stored (throwing
    // refuses the value), OnChange after.
    std::function<void(Field &, const QVariant &)> OnValidate;
    std::function<void(Field &)> OnChange;

private:
    friend class DataSet;
    friend class DataSetPrivate;
    Field(DataSet *dataSet, const QString &name, FieldType type)
        : m_dataSet(dataSet), m_name(name), m_type(type) {}

    DataSet *m_dataSet;
    QString m_name;
    FieldType m_type;
    int m_index = -1;
    int m_size = 0;
    int m_precision = 0;
    int m_scale = 0;
    QString m_displayLabel;
    QString m_displayFormat;
    bool m_required = false;
    bool m_readOnly = false;
    bool m_visible = true;
    ProviderFlags m_providerFlags = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
};

// The description of a column: what a dataset is created with, and what a
// query delivers.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    int precision = 0;
    int scale = 0;
    bool required = false;
    bool readOnly = false;
};

// Presentation and behaviour a window fixes for a column by name before the
// dataset opens; applied again on every open.
struct FieldSettings
{
    std::optional<FieldType> type;   // deliver the column as this type
    std::optional<bool> required;
    std::optional<bool> readOnly;
    std::optional<bool> visible;
    std::optional<int> size;
    QString displayFormat;
    QString displayLabel;
};

} // namespace platform::data
