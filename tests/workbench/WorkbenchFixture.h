/*
 * Prepares a private database, login and cache directory for a workbench test and takes them down
 * again in a fixed order. The constructor installs the handlers for message boxes and modal
 * windows, pins the clocks and inserts the base rows. Helpers then add customers, scheduled calls,
 * services and orders directly as SQL, and abre() signs the login in and shows the window. The
 * handlers note what appeared in public lists and look up the test's callbacks at each call, so a
 * test may change its answers at any time.
 */
#pragma once

// A company with a few customers, agents and occurrence types of its own on
// a fresh database, the server clock pinned, and the workbench opened on
// it; modal windows and message boxes are answered by the test.

#include "Operator.h"
#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "platform/Clock.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"
#include "workbench/TF_Telemarketing.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace workbenchtest {

// Ten in the morning of the test day (a Wednesday).
inline const QDateTime kAgora = testsupport::testMoment();

// Yields the moment with its quotes, such as '2026-12-16 10:00:00', so the statements below must
// not quote the marker again.
inline QString sqlData(const QDateTime &dt)
{
    return QStringLiteral("'") + dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("'");
}

// Only one may live at a time: the handlers, the cache variable and the module's clock belong to
// the whole process. The handlers hold this object's address and are taken out in the destructor.
class Fixture
{
public:
    // Occurrence types: 1 a sale, 3 "call back" (scheduled in 3 days),
    // 9 without a next call, 11 the cancellation type. Agents: 1 is the
    // operator's, 2 and 3 belong to other users.
    Fixture()
    {
        // A new, empty cache directory for each fixture, set before the module starts, so that
        // nothing cached by an earlier test is found.
        m_cache = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CACHE_HOME", m_cache->path().toLocal8Bit());
        m_db = std::make_unique<testsupport::TestDatabase>();
        m_login = m_db->createLogin();
        // The text is noted before the test's answer is asked for, so it is in the list even while
        // resposta runs.
        platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
            mensagens << r.text;
            return resposta ? resposta(r) : QMessageBox::Ok;
        });
        // Notes each modal window, lets the test act on it and then closes it if it is still open.
        // Without that last step the window's event loop would never return to the test.
        platform::ui::setModalObserver([this](QWidget *w) {
            janelasModais << w->objectName();
            if (modal) {
                testsupport::op::activate(w);
                modal(w);
            }
            // a window the test left open ends its loop all the same
            if (auto *dialogo = qobject_cast<QDialog *>(w); dialogo && dialogo->isVisible()) {
                // Counts as left open only if the test had an action for it; with modal unset,
                // closing the window here is the normal course.
                if (modal)
                    deixadasAbertas << w->objectName();
                // Result 0 is QDialog::Rejected, so the caller sees the dialog as cancelled.
                dialogo->done(0);
            } else if (w->isVisible()) {
                w->close();
            }
        });
        // Has to come before abre(), since the sessions the module opens take the server's pinned
        // time only if they start afterwards.
        m_db->pinClocks(kAgora);
        // The login's name goes in twice: as a user of company 1 and as the user of employee 1,
        // which makes agent 1 the operator's own. Situation 4 is the blocked one that cliente()
        // uses.
        exec(QStringLiteral(
                 "INSERT INTO zenta_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Distribuidora Teste Ltda');"
                 "INSERT INTO zenta_ven.parametros (codigo_empresa, tipo_nome_cliente) VALUES (1, 'F');"
                 "INSERT INTO zenta_ven.categoria_pedido (sequencial_categoria_pedido, descricao) VALUES (1, 'Venda');"
                 "INSERT INTO zenta_crm.tipo_ocorrencia (id_tipo_ocorrencia, descricao, exige_agendamento, ocorrencia_venda,"
                 "       dias_agendamento) VALUES (1, 'Venda Realizada', 1, 1, 7), (3, 'Retornar Ligação', 1, 0, 3),"
                 "       (9, 'Encerrou as Atividades', 0, 0, NULL), (11, 'Cancelamento de Pedido', 0, 0, NULL);"
                 "INSERT INTO zenta_crm.parametro_callcenter (codigo_empresa, visualizar_todos_clientes,"
                 "       sequencial_categoria_pedido, id_tipo_ocorrenciacancelamento) VALUES (1, 1, 1, 11);"
                 "INSERT INTO zenta.usuario_empresa (username, codigo_empresa) VALUES ('%1', 1);"
                 "INSERT INTO zenta_fin.situacao_cliente VALUES (1, 'NORM', 'Normal', 0), (4, 'BLOQ', 'Bloqueado', 1);"
                 "INSERT INTO zenta_fin.especie_cobranca (id_especie_cobranca, descricao, tipo) VALUES (1, 'Boleto', 'BL'),"
                 "       (2, 'Cartão', 'CT');"
                 "INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome)"
                 "     VALUES (1, 1, 'F', 'Agente Um'), (2, 2, 'F', 'Agente Dois'), (3, 3, 'F', 'Agente Tres');"
                 "INSERT INTO zenta_fin.representante (codigo_representante, id_entidade, razao_social, nome_fantasia)"
                 "     VALUES (1, 1, 'Agente Um', 'Um'), (2, 2, 'Agente Dois', 'Dois'), (3, 3, 'Agente Tres', 'Tres');"
                 "INSERT INTO zenta_rh.funcionario (id_funcionario, nome, id_entidade, username, codigo_empresa)"
                 "     VALUES (1, 'Agente Um', 1, '%1', 1), (2, 'Agente Dois', 2, 'OUTRO', 1),"
                 "            (3, 'Agente Tres', 3, 'TERCEIRO', 1);"
                 "INSERT INTO zenta_ven.categoria_pedido_representante (codigo_representante, sequencial_categoria_pedido)"
                 "     VALUES (1, 1), (2, 1), (3, 1);"
                 "INSERT INTO zenta_ven.motivo_cancelamento VALUES (3, 'Ocorrência sem venda');"
                 "INSERT INTO zenta_ven.linha VALUES (1, 'CAR', 'Carnes');"
                 "INSERT INTO zenta_ven.produto (sequencial_produto, codigo_produto, descricao, sequencial_linha,"
                 "       codigo_material, codigo_unidade_medida, tipo_unidade_expedicao)"
                 "     VALUES (1, 100, 'Picanha', 1, 100, 'UN', 'U');")
                 .arg(m_login.user));
    }

    // The order matters. The window closes while the module and its data still work, LibExit()
    // then ends the module, and the handlers stay until both are done so that a late box is still
    // answered. The database is dropped only after that.
    ~Fixture()
    {
        fecha();
        LibExit();
        platform::ui::setMessageHandler({});
        platform::ui::setModalObserver({});
        platform::Clock::unpin();
        m_db.reset();
        m_cache.reset();
    }

    void exec(const QString &sql) const { m_db->exec(sql); }
    QVariant scalar(const QString &sql) const { return m_db->scalar(sql); }
    // For counting queries; a NULL or missing result reads as 0.
    int conta(const QString &sql) const { return scalar(sql).toInt(); }

    // A customer linked to the agents given, with a telephone and a contact.
    void cliente(int codigo, const QString &nome, const QList<int> &agentes = {1}, bool bloqueado = false)
    {
        // The other keys are derived from the code: customer 5 gets entity 1005, telephone
        // 987650005 and a cgc of 5 padded with zeros to 14 digits. The offset of 1000 keeps clear
        // of the agents' entities 1 to 3. The name is pasted between quotes, so it must not
        // contain an apostrophe.
        exec(QStringLiteral("INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, fantasia,"
                            " fone, contato) VALUES (%1 + 1000, %1, 'J', '%2 Ltda', '%2', '1133334444', 'Maria');"
                            "INSERT INTO zenta_ven.telefone_entidade (id_telefone_entidade, id_entidade, tipo_telefone,"
                            " ddd, numero_telefone) VALUES (%1, %1 + 1000, 'CE', 11, 987650000 + %1);"
                            "INSERT INTO zenta_fin.cliente (codigo_cliente, id_entidade, tipo_pessoa, cgc, razao_social,"
                            " nome_fantazia, sequencial_situacao_cliente, cidade, fone)"
                            " VALUES (%1, %1 + 1000, 'J', lpad('%1', 14, '0'), '%2 Ltda', '%2', %3, 'Campinas', '1122223333');")
                 .arg(codigo)
                 .arg(nome)
                 .arg(bloqueado ? 4 : 1));
        // One link for each agent; an empty list leaves the customer without any.
        for (int agente : agentes)
            exec(QStringLiteral("INSERT INTO zenta_fin.cliente_representante (codigo_cliente, codigo_representante)"
                                " VALUES (%1, %2)")
                     .arg(codigo)
                     .arg(agente));
    }

    void agenda(int id, int cliente, const QDateTime &quando, int agente = 1, const QString &contato = QStringLiteral("JOSE"))
    {
        // The scheduled call always has occurrence type 3, "call back". The last arg() fills the
        // moment and the contact together, so a percent sign in the contact is not taken for a
        // marker.
        exec(QStringLiteral("INSERT INTO zenta_crm.agenda_callcenter (id_agenda_callcenter, codigo_empresa, codigo_cliente,"
                            " id_agente_vendas, id_tipo_ocorrencia, data_agenda, nome_contato, telefone)"
                            " VALUES (%1, 1, %2, %3, 3, %4, '%5', '(11)5555-0000')")
                 .arg(id)
                 .arg(cliente)
                 .arg(agente)
                 .arg(sqlData(quando), contato));
    }

    void atendimento(int id, int cliente, const QDateTime &inicio, int agenda = 0, int agente = 1)
    {
        // An agenda of 0 is written as NULL, a service that did not come from a scheduled call.
        // Only the start is set. Mind the order of the last two parameters: the scheduled call
        // comes before the agent.
        exec(QStringLiteral("INSERT INTO zenta_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa,"
                            " id_agenda_callcenter, codigo_cliente, id_agente_vendas, inicio_atendimento)"
                            " VALUES (%1, 1, %2, %3, %4, %5)")
                 .arg(id)
                 .arg(agenda > 0 ? QString::number(agenda) : QStringLiteral("NULL"))
                 .arg(cliente)
                 .arg(agente)
                 .arg(sqlData(inicio)));
    }

    // An open order of today for the customer; with an item it can be closed,
    // without one its closing is refused.
    void pedido(int sequencial, int cliente, bool comItem = true)
    {
        exec(QStringLiteral("INSERT INTO zenta_ven.pedido (sequencial_pedido, numero_pedido, codigo_empresa, codigo_cliente,"
                            " codigo_representante, data_emissao, fechado) VALUES (%1, '%1', 1, %2, 1, %3, 0)")
                 .arg(sequencial)
                 .arg(cliente)
                 .arg(sqlData(kAgora)));
        // Two units of product 1 at 10 each. The item takes the order's key as its own, so an
        // order gets one item at most this way.
        if (comItem)
            exec(QStringLiteral("INSERT INTO zenta_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,"
                                " sequencial_produto, tipo_unidade_medida, quantidade, valor_unitario)"
                                " VALUES (%1, %1, 1, 'U', 2, 10)")
                     .arg(sequencial));
    }

    // Opens the workbench on the screen given (the application's first
    // when none), where it lays itself out for that screen's size.
    TF_Telemarketing *abre(QScreen *tela = nullptr)
    {
        const QByteArray parametros = m_db->hostParameters(m_login).toLocal8Bit();
        DBSyncXE(nullptr, nullptr, parametros.constData());
        // An empty error text means the sign-in worked. Otherwise the process ends here, because
        // no test could go on without a session.
        if (QString::fromUtf8(TelemarketingLastError()) != QString())
            qFatal("DBSyncXE: %s", TelemarketingLastError());
        janela = new TF_Telemarketing();
        // Screen and position are set before show(), so the window already lies on that screen
        // when it lays itself out.
        if (tela) {
            janela->setScreen(tela);
            janela->move(tela->availableGeometry().topLeft());
        }
        janela->show();
        if (!QTest::qWaitForWindowExposed(janela))
            qFatal("workbench not shown");
        // Drops the messages of the opening, so a test sees only those it causes itself. The list
        // janelasModais is not emptied and may still name windows from before.
        mensagens.clear();
        return janela;
    }

    // May be called more than once, by a test and again by the destructor: deleting the window
    // empties the QPointer, and the next call then does nothing.
    void fecha()
    {
        if (janela) {
            janela->close();
            delete janela.data();
        }
    }

    // Looks through all descendants for the type and object name. A missing component or a null
    // owner ends the process, so callers can use the result unchecked.
    template <class T> T *componente(QObject *dono, const char *nome) const
    {
        T *w = dono ? dono->findChild<T *>(QLatin1String(nome)) : nullptr;
        if (!w)
            qFatal("componente %s não encontrado", nome);
        return w;
    }
    // Searches the whole workbench, so abre() must have been called.
    template <class T> T *componente(const char *nome) const { return componente<T>(janela.data(), nome); }

    // Makes a customer shown in the queue grid its focused row.
    void focaCliente(int codigo)
    {
        // Goes through the rows of the grid's model and compares the raw value, not the displayed
        // text. The first match becomes the current row.
        auto *g = componente<platform::ui::GridView>("cxGrid2DBBandedTableView1");
        const int coluna = g->filter()->sourceColumnOf(QStringLiteral("CODIGO_CLIENTE"));
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            if (g->model()->index(r, coluna).data(Qt::EditRole).toInt() == codigo) {
                g->setCurrentIndex(g->model()->index(r, coluna));
                return;
            }
        }
        // Ends the run instead of leaving the focus on some other customer, on whom the test would
        // then act.
        qFatal("cliente %d não está na grade", codigo);
    }

    QStringList mensagens;
    // Object names in the order in which the windows appeared, whether or not the test had an
    // action for them.
    QStringList janelasModais;
    QStringList deixadasAbertas; // modal windows the test's action did not close
    // Answers the message boxes (Ok when unset) and acts on each modal
    // window, which it must close (closed at once when unset).
    std::function<QMessageBox::StandardButton(const platform::ui::MessageRequest &)> resposta;
    std::function<void(QWidget *)> modal;
    // Becomes null by itself when the window is deleted, which fecha() relies on.
    QPointer<TF_Telemarketing> janela;

private:
    std::unique_ptr<QTemporaryDir> m_cache;
    std::unique_ptr<testsupport::TestDatabase> m_db;
    // Created in the constructor, whose rows need the user name; abre() signs in with it.
    testsupport::Login m_login;
};

} // namespace workbenchtest
