#pragma once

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

    // The text shown while not focused, and while focused.
    QString displayText(double value) const;
    QString editText(double value) const;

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
    bool m_selectAllOnRelease = false;
};
