#pragma once

#include "platform/data/Query.h"
#include "platform/ui/Controls.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;

// Default search operator of the lookup dialog; position n (from 1) is the
// n-th entry of its operator list: "Iniciado", "Finalizado", "Contendo",
// "=", "<", "<=", ">", ">=", "<>".
enum class TOperador { Iniciado, Finalizado, Contendo, Igual, Menor, MenorIgual, Maior, MaiorIgual, Diferente };

// The options of a lookup button: the lookup statement with its parameters,
// the edit box that receives (and whose text is checked against) the code,
// the label that shows its description, and how the dialog opens.
class TVarnel : public QObject
{
    Q_OBJECT
public:
    explicit TVarnel(QObject *parent = nullptr);

    // The lookup statement; its select list captions each column with a
    // double-quoted alias and it may hold named parameters (:NAME).
    QStringList SQL() const { return m_sql; }
    void setSQL(const QStringList &lines);
    void setSQL(const QString &text) { setSQL(text.split(u'\n')); }
    QString statement() const { return m_sql.join(u'\n'); }

    // One parameter per name in SQL, rebuilt when SQL changes (values kept
    // by name); the window fills them in OnParam.
    platform::data::Params &Params() { return m_params; }
    platform::data::Param &ParamByName(const QString &name);

    // The connection the statement runs on (the module's when none).
    platform::data::Connection *Connection() const { return m_connection; }
    void setConnection(platform::data::Connection *connection) { m_connection = connection; }

    QLineEdit *Return() const { return m_return; }
    void setReturn(QLineEdit *edit);
    QLabel *Description() const { return m_description; }
    void setDescription(QLabel *label) { m_description = label; }

    // 1-based columns: the code, its description, the one searched at first.
    int Result = 0;
    int ResultDesc = 0;
    int Default = 1;
    TOperador Operator = TOperador::Contendo;
    // -1: the dialog loads every row and filters them in memory; any other
    // value: it searches in the database.
    int PacketRecords = -1;
    QString MsgNotFound = QStringLiteral("...Não Encontrado");
    int Width = 468;

Q_SIGNALS:
    void returnChanged(QLineEdit *previous, QLineEdit *current);

private:
    QStringList m_sql;
    platform::data::Params m_params;
    platform::data::Connection *m_connection = nullptr;
    QPointer<QLineEdit> m_return;
    QPointer<QLabel> m_description;
};

// The lookup button placed next to a code's edit box. A click (or F3 in
// the edit box) opens the lookup dialog over the statement and puts the
// chosen code into the edit box (into its field, for a data-bound one) and
// its description into the label. Leaving the edit box with a code typed
// checks it against the statement: its description, or MsgNotFound.
//
// The window's own click handler (connected to clicked()) runs after the
// lookup.
class TztPesquisa : public platform::ui::SpeedButton
{
    Q_OBJECT
public:
    explicit TztPesquisa(QWidget *parent = nullptr);
    ~TztPesquisa() override;

    TVarnel *VarnelOptions() const { return m_options; }

    // Fired before every use of the statement: the window fills the
    // parameters here.
    std::function<void(TztPesquisa &)> OnParam;

    // Checks the code typed in Return against the statement: true when it
    // exists (the description is shown); otherwise MsgNotFound is shown
    // and the focus goes back to the edit box.
    bool VerificaCodigo();

    // The glyph of the lookup buttons (a magnifying glass).
    static QIcon glyph();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Click();
    void watch(QLineEdit *previous, QLineEdit *current);
    void fireParam();
    void putValue(const QVariant &value, const QString &text);

    TVarnel *m_options;
    bool m_checking = false;
};
