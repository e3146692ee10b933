#pragma once

#include "platform/data/DataSource.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/LookupComboBox.h"

#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimeEdit>
#include <QVariant>


namespace platform::ui {

// The link of one control to one field of a data source's dataset: tells
// the control when the value it shows may have changed (cursor moved, row
// changed, dataset opened or closed, state changed) and writes the control's
// value back, first putting a browsing dataset into edit state (or into
// insert state when it has no row), as the data source allows.
//
// A value the field refuses (a validation, a text that is not a number)
// is reported through the platform's error box and the write fails.
class FieldDataLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldDataLink(QObject *parent = nullptr);

    platform::data::DataSource *dataSource() const { return m_source; }
    void setDataSource(platform::data::DataSource *source);
    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);

    platform::data::DataSet *dataSet() const;
    // The field in the open dataset; nullptr while closed or absent.
    platform::data::Field *field() const;
    // The dataset is open, positioned on a row (or inserting one).
    bool hasRow() const;
    // The dataset is in edit or insert state.
    bool editing() const;
    // Whether a value could be written now or after edit(): the source is
    // enabled, the dataset open and modifiable, the field not read-only.
    bool canModify() const;
    // Puts the dataset into edit state when needed; true when it is editing.
    bool edit();

    // Writes a value to the field (edit() first). Errors are reported when
    // `report` is set; returns whether the field took the value.
    bool write(const QVariant &value, bool report = true);
    bool writeText(const QString &text, bool report = true);

    // The value of the field in the current row (null without one).
    QVariant value() const;
    // The text shown while the control is not being typed into (the
    // field's display format), and while it is (the plain value).
    QString displayText() const;
    QString editText() const;

Q_SIGNALS:
    // Whatever the control shows may be stale.
    void dataChanged();
    void stateChanged();

private:
    void attach();
    void currentRowChanged(int row);

    QPointer<platform::data::DataSource> m_source;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
};

// An edit box bound to a field. Typing puts the dataset into edit state
// and writes the text to the field as it is typed (a text the field cannot
// take yet, such as half a date, is written when the box is left, where a
// refusal keeps the focus in the box). Not focused, the box shows the value
// with the field's display format. CharCase and EditMask as on EditBox:
// with a mask the field gets what the mask keeps (digits alone for ";0").
class DBEdit : public EditBox
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
public:
    explicit DBEdit(QWidget *parent = nullptr);

    platform::data::DataSource *dataSource() const { return m_link.dataSource(); }
    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    platform::data::Field *field() const { return m_link.field(); }
    FieldDataLink &dataLink() { return m_link; }

    // Writes a pending text now; false when the field refused it.
    bool updateRecord();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    void edited(const QString &text);

    FieldDataLink m_link;
    bool m_pending = false;
    bool m_refreshing = false;
    bool m_writing = false;
};

// A label that shows a field's value with its display format.
class DBLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
public:
    explicit DBLabel(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }

    // What the label shows while the field's text is empty (none by
    // default); it follows the field as the field changes.
    QString emptyText() const { return m_emptyText; }
    void setEmptyText(const QString &text);

private:
    void refresh();

    FieldDataLink m_link;
    QString m_emptyText;
};

// A check box bound to a field: checked when the field holds ValueChecked,
// unchecked when it holds ValueUnchecked, greyed for anything else (a null).
// A click by the user writes the other value; setting the state from code
// writes nothing.
class DBCheckBox : public QCheckBox
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
public:
    explicit DBCheckBox(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }

    // Defaults "True" and "False"; compared with the field's value as text
    // without regard to case.
    QVariant valueChecked() const { return m_checked; }
    void setValueChecked(const QVariant &value);
    QVariant valueUnchecked() const { return m_unchecked; }
    void setValueUnchecked(const QVariant &value);

protected:
    void nextCheckState() override;

private:
    void refresh();

    FieldDataLink m_link;
    QVariant m_checked = QStringLiteral("True");
    QVariant m_unchecked = QStringLiteral("False");
};

// A lookup combo (LookupComboBox: the list source, KeyField, ListField)
// bound to a field: it shows the row whose key the field holds, and the
// operator's choice writes that row's key into DataField. Without a field
// that can be changed the list does not open.
class DBLookupComboBox : public LookupComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }

protected:
    void keyChosen(const QVariant &key) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showPopup() override;

private:
    void refresh();

    FieldDataLink m_link;
};

// A combo box bound to a text field: the items are the texts offered; with
// an editable box the operator may also type another text.
class DBComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
public:
    explicit DBComboBox(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showPopup() override;

private:
    void refresh();
    void userText(const QString &text);

    FieldDataLink m_link;
    bool m_refreshing = false;
};

// A date editor bound to a date or date-time field ("dd/MM/yyyy", calendar
// drop-down). A null shows an empty box; Delete or Backspace with the whole
// text selected clears the value.
class DBDateEdit : public QDateEdit
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
public:
    explicit DBDateEdit(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    bool isNull() const { return date() == minimumDate(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void changed(QDate date);

    FieldDataLink m_link;
    bool m_refreshing = false;
};

// A time editor bound to a time or date-time field ("HH:mm"). A null shows
// an empty box, and typing into it starts at the hours; every time typed is
// a time, 00:00 included, and only Delete or Backspace with the whole text
// selected empties the field. Over a date-time the time keeps the value's
// own day (what a date editor over the same field shows), or, for an empty
// value, takes the server's today (Clock::serverNow).
class DBTimeEdit : public QTimeEdit
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
public:
    explicit DBTimeEdit(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    void changed(QTime time);
    void showEmpty(bool empty);
    void takeTypedMidnight();

    FieldDataLink m_link;
    bool m_refreshing = false;
};

// A multi-line text box bound to a text field, written as it is typed.
// MaxLength caps the text as on Memo (0: the field's size for a sized text
// field, or no cap).
class DBMemo : public Memo
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
public:
    explicit DBMemo(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    int effectiveMaxLength() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void edited() override;

private:
    void refresh();

    FieldDataLink m_link;
    bool m_refreshing = false;
};

// Radio buttons bound to a field, one per entry of Items (the captions),
// laid out in Columns columns. Button i stands for Values[i] (its caption
// when Values has no entry i): the field's value checks its button, a
// value no button stands for (or a null) checks none, and a click by the
// operator writes the button's value.
class DBRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(QStringList Values READ values WRITE setValues)
    Q_PROPERTY(int Columns READ columns WRITE setColumns)
public:
    explicit DBRadioGroup(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    QStringList values() const { return m_values; }
    void setValues(const QStringList &values);
    int columns() const { return m_columns; }
    void setColumns(int columns);

    // The checked button (-1: none) and its value.
    int itemIndex() const;
    QString value() const;
    QAbstractButton *button(int index) const;

private:
    void rebuild();
    void refresh();
    void clicked(int index);
    QString valueAt(int index) const;

    FieldDataLink m_link;
    QButtonGroup *m_group;
    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
};

// A picture kept in a binary field (any format Qt reads: PNG, JPEG, BMP),
// drawn in the frame as it is, centred (Center), or scaled to the frame
// (Stretch, keeping its proportions with Proportional). With the focus,
// Ctrl+C copies the picture, Ctrl+V writes the clipboard's picture to the
// field, Ctrl+X and Delete clear it.
class DBImage : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool Stretch READ stretch WRITE setStretch)
    Q_PROPERTY(bool Proportional READ proportional WRITE setProportional)
    Q_PROPERTY(bool Center READ center WRITE setCenter)
public:
    explicit DBImage(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }
    bool stretch() const { return m_stretch; }
    void setStretch(bool on);
    bool proportional() const { return m_proportional; }
    void setProportional(bool on);
    bool center() const { return m_center; }
    void setCenter(bool on);

    // The picture shown (null when the field is empty or holds no picture).
    QImage picture() const { return m_picture; }
    // Writes a picture to the field, as PNG (a null picture clears it).
    bool setPicture(const QImage &picture);
    // Where the picture is drawn in the frame.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();

    FieldDataLink m_link;
    QImage m_picture;
    bool m_stretch = false;
    bool m_proportional = false;
    bool m_center = true;
};

} // namespace platform::ui
