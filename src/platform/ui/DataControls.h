#pragma once

#include "platform/data/DataSource.h"

#include <QCheckBox>
#include <QComboBox>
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
// with the field's display format.
class DBEdit : public QLineEdit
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

private:
    FieldDataLink m_link;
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

// A drop-down list over a second data source: it lists the ListField of
// its rows and writes the KeyField of the chosen row into DataField.
class DBLookupComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString KeyField READ keyField WRITE setKeyField)
    Q_PROPERTY(QString ListField READ listField WRITE setListField)
public:
    explicit DBLookupComboBox(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }

    platform::data::DataSource *listSource() const { return m_listSource; }
    void setListSource(platform::data::DataSource *source);
    QString keyField() const { return m_keyField; }
    void setKeyField(const QString &name);
    QString listField() const { return m_listField; }
    void setListField(const QString &name);

    // The key of the entry shown (null when none).
    QVariant keyValue() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showPopup() override;

private:
    void reload();
    void refresh();
    void chosen(int index);

    FieldDataLink m_link;
    QPointer<platform::data::DataSource> m_listSource;
    QList<QMetaObject::Connection> m_listConnections;
    QString m_keyField;
    QString m_listField;
    bool m_refreshing = false;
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

// A time editor bound to a time or date-time field ("HH:mm"; a date-time
// field keeps its date).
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

private:
    void refresh();
    void changed(QTime time);

    FieldDataLink m_link;
    bool m_refreshing = false;
};

// A multi-line text box bound to a text field, written as it is typed.
class DBMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
public:
    explicit DBMemo(QWidget *parent = nullptr);

    void setDataSource(platform::data::DataSource *source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString &name) { m_link.setFieldName(name); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void edited();

    FieldDataLink m_link;
    bool m_refreshing = false;
};

} // namespace platform::ui
