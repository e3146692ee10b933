#pragma once

// A call being served on a fresh copy of the demo company: the module
// connected through the host boundary, the workbench's service context of
// a call row written a minute and five seconds before the pinned clock, and
// the service window opened for it. Message boxes are answered by the
// fixture and their texts collected.

#include "Operator.h"
#include "TestDatabase.h"

#include "connection/U_ZENTA7.h"
#include "host/TelemarketingExports.h"
#include "platform/Clock.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "service/TF_TelemarketingPedidoItem.h"
#include "workbench/TF_Telemarketing.h"

#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace testsupport {

class AtendimentoFixture
{
public:
    static constexpr double kCliente = 10054; // demo customer of agent 3, tables 11 (default) and 13
    static constexpr double kAgente = 3;
    static constexpr double kAtendimento = 900001;
    static inline const QDateTime kAgora = testsupport::testMoment();

    // Connects the module and prepares the call of `cliente`.
    void inicia(double cliente = kCliente, double agente = kAgente)
    {
        db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
        db->pinClocks(kAgora);
        const auto login = db->createLogin();
        const QByteArray parametros = db->hostParameters(login).toLocal8Bit();
        DBSyncXE(nullptr, nullptr, parametros.constData());
        QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
        mensagens.clear();
        caixas.clear();
        resposta = QMessageBox::Yes;
        platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
            mensagens << r.text;
            caixas << r;
            return r.buttons.testFlag(QMessageBox::Yes) ? resposta : QMessageBox::Ok;
        });
        db->exec(QStringLiteral("INSERT INTO zenta_crm.atendimento_callcenter (id_atendimento_callcenter, codigo_empresa,"
                                " codigo_cliente, id_agente_vendas, inicio_atendimento)"
                                " VALUES (%1, 1, %2, %3, '2026-12-16 09:58:55')")
                     .arg(kAtendimento)
                     .arg(cliente)
                     .arg(agente));
        workbench = new TF_Telemarketing();
        workbench->codigo_cliente = cliente;
        workbench->codigoRepresentante = agente;
        workbench->id_atendimento_callcenter = kAtendimento;
        workbench->inicio_atendimento = QDateTime(kAgora.date(), QTime(9, 58, 55));
    }

    // A sale to the demo customer: its credit limit not in the way (it owes
    // more than the limit) and the catalogue's filter boxes as they start.
    void iniciaVenda()
    {
        inicia();
        QFile::remove(RetornaPastaTemporaria() + QStringLiteral("FiltrosTelemarketing.ini"));
        db->exec(QStringLiteral("UPDATE zenta_fin.cliente SET bloqueio_limite = 0 WHERE codigo_cliente = 10054"));
    }

    void encerra()
    {
        if (janela) {
            janela->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
            delete janela;
        }
        delete workbench;
        LibExit();
        platform::ui::setMessageHandler({});
        platform::ui::setModalObserver({});
        platform::Clock::unpin();
        db.reset();
    }

    void abre(const QString &estado = QStringLiteral("Insert"), double pedido = 0)
    {
        janela = new TF_TelemarketingAtendimento(*workbench);
        janela->setQueryState(estado, pedido);
        janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(janela));
    }

    template <class T> T *componente(const char *nome) const
    {
        T *w = janela->findChild<T *>(QLatin1String(nome));
        if (!w)
            qFatal("componente %s não encontrado", nome);
        return w;
    }

    QVariant scalar(const QString &sql) const { return db->scalar(sql); }

    std::unique_ptr<TestDatabase> db;
    QPointer<TF_Telemarketing> workbench;
    QPointer<TF_TelemarketingAtendimento> janela;
    QStringList mensagens;
    QList<platform::ui::MessageRequest> caixas; // the same boxes, with their title, icon and flags
    QMessageBox::StandardButton resposta = QMessageBox::Yes;
};

// The call taken from the workbench's queue instead of the prepared one:
// the test's login becomes the agent's employee (its user in every table
// that names it), the prepared call row and workbench of inicia() go, and
// the workbench is shown with the service window registered as the host
// registers it.
inline void abreFila(AtendimentoFixture &f, double agente = AtendimentoFixture::kAgente)
{
    delete f.workbench;
    platform::data::Query usuario;
    usuario.setSql(QStringLiteral("SELECT USER U FROM DUAL"));
    usuario.open();
    const QString login = usuario.fieldByName(QStringLiteral("U")).asString();
    const QString antigo = f.scalar(QStringLiteral("SELECT f.username FROM zenta_rh.funcionario f JOIN zenta_fin.representante r"
                                                   " ON r.id_entidade = f.id_entidade WHERE r.codigo_representante = %1")
                                        .arg(agente))
                               .toString();
    f.db->exec(QStringLiteral("DELETE FROM zenta_crm.atendimento_callcenter WHERE id_atendimento_callcenter = %1;"
                              "UPDATE zenta_rh.funcionario SET username = '%2' WHERE username = '%3';"
                              "UPDATE zenta.usuario_empresa SET username = '%2' WHERE username = '%3';"
                              "UPDATE zenta_fin.regiao_usuario SET username = '%2' WHERE username = '%3';"
                              "UPDATE zenta_ven.setup_entidade SET username = '%2' WHERE username = '%3';"
                              "UPDATE zenta_ven.permissao_analise_credito SET usuario = '%2' WHERE usuario = '%3'")
                   .arg(AtendimentoFixture::kAtendimento)
                   .arg(login, antigo));
    registraJanelaAtendimento();
    f.workbench = new TF_Telemarketing();
    f.workbench->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.workbench));
}

// The operator's way to an item: the product searched for in the catalogue
// and double-clicked, and in the dialog the unit clicked, the quantity and
// the price typed (an empty price keeps the one proposed), "Gravar"
// clicked. False when the item dialog did not open.
inline bool digitaItem(AtendimentoFixture &f, int codigo, const QString &pesquisa, const QString &unidade,
                       const QString &quantidade, const QString &preco = {},
                       const std::function<void(TF_TelemarketingPedidoItem *)> &antesDeGravar = {})
{
    bool mostrado = false;
    [&] {
        op::activate(f.janela);
        auto *todos = f.componente<QCheckBox>("ckbTodosProdutos");
        if (!todos->isChecked())
            op::click(todos);
        op::click(f.componente<QWidget>("EdtPesquisa"));
        op::keys(QKeySequence(QStringLiteral("Ctrl+A")));
        op::type(pesquisa);
        auto *grade = f.componente<platform::ui::GridView>("cxGrid1DBBandedTableView1");
        QTRY_VERIFY(!op::cellText(grade, QStringLiteral("CODIGO_PRODUTO"), codigo, QStringLiteral("DESCRICAO")).isNull());
        platform::ui::setModalObserver([&](QWidget *janela) {
            auto *dialogo = qobject_cast<TF_TelemarketingPedidoItem *>(janela);
            if (!dialogo) {
                janela->close();
                return;
            }
            mostrado = true;
            op::activate(dialogo);
            for (QRadioButton *opcao : dialogo->findChild<QWidget *>(QStringLiteral("rgTipoDeMedida"))->findChildren<QRadioButton *>()) {
                if (opcao->text() == unidade)
                    op::click(opcao);
            }
            for (const auto &[nome, texto] : {std::pair{"edtQuantidade", quantidade}, std::pair{"edtValorUnitario", preco}}) {
                if (texto.isEmpty())
                    continue;
                op::click(dialogo->findChild<QWidget *>(QLatin1String(nome)));
                op::keys(QKeySequence(QStringLiteral("Ctrl+A")));
                op::type(texto);
            }
            if (antesDeGravar)
                antesDeGravar(dialogo);
            op::click(dialogo->B_Grava());
            if (dialogo->isVisible())
                dialogo->B_Sair()->click();
        });
        const bool clicado = op::doubleClickCell(grade, QStringLiteral("CODIGO_PRODUTO"), codigo, QStringLiteral("DESCRICAO"));
        platform::ui::setModalObserver({});
        QVERIFY(clicado);
    }();
    return mostrado;
}

} // namespace testsupport
