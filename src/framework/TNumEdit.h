#pragma once

#include "platform/ui/DataControls.h"

#include <QLineEdit>

// Numeric edit box. Accepts digits, one decimal separator (',' or '.', both
// taken as the Brazilian ','), '-' (which flips the sign of the whole value)
// and the clipboard keys; everything else beeps. While focused it shows the
// bare number with `Decimals` decimals; otherwise the number formatted, with
// thousands separators when `ShowSeparator` is set.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE setValue)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(int Precision READ Precision WRITE setPrecision)
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    // The number in the text: its digits and first decimal separator, made
    // negative when the text starts with '-'; empty reads as 0.
    double Value() const;
    void setValue(double value);

    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);

    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    // Accepted range; both 0 means no range check.
    double MinValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }

    // The digits of the column the value goes to, decimals included (13 for
    // a NUMBER(13,3) with Decimals 3); 0: no limit. A value beyond what the
    // column holds counts as out of range, like one outside MinValue and
    // MaxValue.
    int Precision() const { return m_precision; }
    void setPrecision(int digits) { m_precision = std::max(0, digits); }
    // The largest value the column holds (0 without Precision) and that
    // value as the operator reads it ("9.999.999.999,999").
    double precisionLimit() const;
    QString precisionLimitText() const;
    // Whether the value typed is beyond the column.
    bool exceedsPrecision() const;

    // The text shown while not focused, and while focused.
    virtual QString displayText(double value) const;
    virtual QString editText(double value) const;

    static QChar decimalSeparator();

Q_SIGNALS:
    // The focus tried to leave with the value out of range; the box keeps
    // the focus. Without a receiver the box beeps instead.
    void OnOutOfRange();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refuse();
    void pasteNumber();
    bool outOfRange() const;

    int m_decimals = 2;
    bool m_showSeparator = true;
    double m_minValue = 0;
    double m_maxValue = 0;
    int m_precision = 0;
    bool m_selectAllOnRelease = false;
};

// A numeric edit box bound to a number field, with a fixed number of
// decimals (prices 4, quantities 3): it shows the field's value with
// `Decimals` places (an empty box for a null), and what is typed goes to the
// field as it is typed, rounded to `Decimals` places half away from zero,
// putting the dataset into edit state first (a dataset that cannot be
// edited refuses the key with a beep). Emptying the box writes a null.
//
// A `DisplayFormat` (a number mask such as ",0.000" or "0") says how the
// value is shown out of focus instead, and nothing more: the box still
// takes `Decimals` places, and while focused shows the bare value with the
// places it has, so what the format rounds away is neither refused nor
// hidden from the operator typing.
class DBNumEdit : public TNumEdit
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)
public:
    explicit DBNumEdit(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    platform::ui::FieldDataLink &dataLink() { return m_link; }

    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &mask);

    QString displayText(double value) const override;
    QString editText(double value) const override;

    // A value as the field gets it: rounded to Decimals places.
    double rounded(double value) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    void changed();

    platform::ui::FieldDataLink m_link;
    QString m_displayFormat;
    bool m_refreshing = false;
    bool m_writing = false;
};
