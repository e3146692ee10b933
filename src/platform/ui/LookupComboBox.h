#pragma once

#include "platform/data/DataSource.h"

#include <QComboBox>
#include <QPointer>

class QStandardItemModel;

namespace platform::ui {

// A drop-down list over the rows of a dataset (its list source) that stands
// for the key of the chosen row. It is bound to no field: the window sets
// and reads the key itself.
//
//     auto *empresas = ui.DBLookupComboBox1;           // LookupComboBox in the .ui
//     empresas->setListSource(DS_Empresa);             // the rows offered
//     empresas->setKeyField("CODIGO_EMPRESA");         // what a row stands for
//     empresas->setListField("Razão Social");          // what the box shows
//     empresas->setKeyValue(RetornaEmpresa());         // the key shown, from code
//     connect(empresas, &LookupComboBox::closeUp, this, [..] { .. });
//
// - Setting the key, from code or by choosing a row, moves the cursor of the
//   list dataset to that row: right after a choice the window reads the
//   row's other columns from the dataset (its current row).
// - The list opens (Alt+Down, F4, a click) whether or not a field is bound;
//   Up/Down and typed letters choose rows without opening it.
// - ListField may name several fields, "TELEFONE;TIPO": the list then shows
//   one captioned column per field, and the box the field ListFieldIndex
//   names (the first by default).
// - FreeText makes the box editable: a typed text that is no row's shown
//   text is kept, and the key is then that text (null when the box is
//   empty); a text equal to a row's (case aside) stands for that row's key.
//
// Signals, as the windows' handlers expect them: dropDown() before the list
// opens, closeUp() after it closed (after the choice, when one was made),
// exited() when the focus leaves the box, keyValueChanged() whenever the
// key changes (by code, a choice or typing), QComboBox::activated() on the
// operator's choice of a row.
class LookupComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString KeyField READ keyField WRITE setKeyField)
    Q_PROPERTY(QString ListField READ listField WRITE setListField)
    Q_PROPERTY(int ListFieldIndex READ listFieldIndex WRITE setListFieldIndex)
    Q_PROPERTY(bool FreeText READ freeText WRITE setFreeText)
    Q_PROPERTY(QVariant KeyValue READ keyValue WRITE setKeyValue NOTIFY keyValueChanged)
public:
    explicit LookupComboBox(QWidget *parent = nullptr);
    ~LookupComboBox() override;

    platform::data::DataSource *listSource() const { return m_listSource; }
    void setListSource(platform::data::DataSource *source);
    QString keyField() const { return m_keyField; }
    void setKeyField(const QString &name);
    QString listField() const { return m_listField; }
    void setListField(const QString &names);
    QStringList listFields() const;
    int listFieldIndex() const { return m_listFieldIndex; }
    void setListFieldIndex(int index);
    bool freeText() const { return m_freeText; }
    void setFreeText(bool on);

    // The key shown: the chosen row's key, the key set by code (also when no
    // row has it, the box then showing nothing, or the key as text with
    // FreeText), or the typed text with FreeText. Null when none.
    QVariant keyValue() const { return m_key; }
    void setKeyValue(const QVariant &key);
    // The list row whose key this is (-1 when none).
    int rowOfKey(const QVariant &key) const;

Q_SIGNALS:
    void dropDown();
    void closeUp();
    void exited();
    void keyValueChanged(const QVariant &key);

protected:
    // The operator chose a row of the list: the key becomes its key. The
    // data-aware combo writes it to its field instead.
    virtual void keyChosen(const QVariant &key);
    // Shows a key without moving anything (the data-aware combo shows its
    // field this way).
    void showKey(const QVariant &key);

    void showPopup() override;
    void hidePopup() override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void reload();
    void chosen(int index);
    void typed(const QString &text);
    void moveListCursor(int row);
    void setKey(const QVariant &key);

    QStandardItemModel *m_model;
    QPointer<platform::data::DataSource> m_listSource;
    QList<QMetaObject::Connection> m_listConnections;
    QString m_keyField;
    QString m_listField;
    int m_listFieldIndex = 0;
    bool m_freeText = false;
    QVariant m_key;
    bool m_dropped = false;
    bool m_refreshing = false;
};

} // namespace platform::ui
