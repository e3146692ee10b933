// One sales agent at work, as its own process with its own database login:
// the module connected through the host boundary, the workbench opened, and
// then, once the runner says so, the call of one customer of the agent's
// queue taken through the windows as the operator takes it: the customer
// clicked in the queue, "&Iniciar", each product looked up by its code in
// the catalogue's search box and confirmed in the item dialog with its unit
// and quantity typed, "Total Pedido" read, "&Finalizar" and the outcome the
// occurrence dialog proposes confirmed with OK.
//
//   telemarketing_agent --params FILE --customer CODE --item CODE:UNIT:QTY ... --report FILE
//
// FILE holds the host's connection parameter lines (it carries the login's
// password: the runner writes it for the owner alone). UNIT is "U" (by the
// unit) or "K" (by the kilo); QTY is typed as the operator types it ("3,5").
// The agent prints "AGENTE-PRONTO" once its workbench shows the customer and
// waits for a line on its standard input before it starts the call, so that
// a runner can start many agents together. What the agent saw goes to the
// report (JSON): the totals the window showed, the working item list of its
// connection before the end of the call, the message boxes and any window it
// did not expect. The process fails (QtTest's way) when a step could not be
// done as the operator does it.

#include "Operator.h"
#include "TestCalendar.h"

#include "host/TelemarketingExports.h"
#include "order/TDMTelemarketing.h"
#include "platform/Clock.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupComboBox.h"
#include "service/CatalogoProdutos.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "service/TF_TelemarketingFinalizar.h"
#include "service/TF_TelemarketingPedidoItem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

#include <cstdio>
#include <iostream>
#include <string>

namespace op = testsupport::op;
using platform::ui::GridView;

namespace {

struct Item
{
    QString codigo;     // CODIGO_PRODUTO, as typed in the search box
    bool porQuilo = false;
    QString quantidade; // as typed
};

struct Pedido
{
    QString parametros;
    double cliente = 0;
    QList<Item> itens;
    QString relatorio;
};

Pedido g_pedido;

QString leArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(arquivo.readAll());
}

bool leArgumentos(const QStringList &args, QString *erro)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString valor = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == u"--params") {
            g_pedido.parametros = leArquivo(valor);
            if (g_pedido.parametros.isEmpty()) {
                *erro = QStringLiteral("não foi possível ler ") + valor;
                return false;
            }
        } else if (a == u"--customer") {
            g_pedido.cliente = valor.toDouble();
        } else if (a == u"--report") {
            g_pedido.relatorio = valor;
        } else if (a == u"--item") {
            const QStringList partes = valor.split(u':');
            if (partes.size() != 3 || (partes[1] != u"U" && partes[1] != u"K")) {
                *erro = QStringLiteral("item mal escrito: ") + valor;
                return false;
            }
            g_pedido.itens << Item{partes[0], partes[1] == u"K", partes[2]};
        } else {
            *erro = QStringLiteral("opção desconhecida: ") + a;
            return false;
        }
        ++i;
    }
    if (g_pedido.parametros.isEmpty() || g_pedido.cliente <= 0 || g_pedido.itens.isEmpty() || g_pedido.relatorio.isEmpty()) {
        *erro = QStringLiteral("uso: telemarketing_agent --params FILE --customer CODE --item CODE:U|K:QTY ... --report FILE");
        return false;
    }
    return true;
}

QWidget *janelaPrincipal()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("F_Telemarketing") && w->isVisible())
            return w;
    }
    return nullptr;
}

} // namespace

class AgenteTelemarketing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        platform::Clock::pin(testsupport::testMoment());
        platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
            m_mensagens << r.text;
            // a question is answered No: nothing the agent did not ask for goes on
            return r.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
        });
        platform::ui::setModalObserver([this](QWidget *w) { janelaModal(w); });
    }
    void cleanupTestCase()
    {
        escreveRelatorio();
        if (QWidget *w = janelaPrincipal())
            w->close();
        LibExit();
        platform::ui::setModalObserver({});
        platform::ui::setMessageHandler({});
    }

    void takesAnOrderFromTheQueue();

private:
    void janelaModal(QWidget *w);
    void atende(TF_TelemarketingAtendimento *janela);
    void incluiItem(TF_TelemarketingAtendimento *janela, const Item &item);
    void confirmaItem(TF_TelemarketingPedidoItem *dialogo);
    void confirmaOcorrencia(TF_TelemarketingFinalizar *dialogo);
    void registraListaDeTrabalho();
    void escreveRelatorio() const;

    QStringList m_mensagens;
    QStringList m_inesperadas; // windows the agent did not expect
    QStringList m_totais;      // "Total Pedido" after each item
    QStringList m_itensRecusados;
    QJsonArray m_listaTrabalho;
    QString m_ocorrencia;
    double m_sequencialPedido = 0;
    const Item *m_itemAtual = nullptr;
    bool m_atendimentoEncerrado = false;
    qint64 m_milissegundos = 0;
};

void AgenteTelemarketing::takesAnOrderFromTheQueue()
{
    const QByteArray parametros = g_pedido.parametros.toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parametros.constData());
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    Ex_F_Telemarketing(nullptr, false);
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    QWidget *workbench = janelaPrincipal();
    QVERIFY2(workbench, "a janela principal não apareceu");
    QVERIFY(QTest::qWaitForWindowExposed(workbench));
    auto *fila = workbench->findChild<GridView *>(QStringLiteral("cxGrid2DBBandedTableView1"));
    QVERIFY(fila);
    QTRY_VERIFY2(!op::cellText(fila, QStringLiteral("CODIGO_CLIENTE"), g_pedido.cliente, QStringLiteral("NOME_FANTASIA")).isNull(),
                 "o cliente não está na fila do agente");

    // every agent starts together
    std::cout << "AGENTE-PRONTO" << std::endl;
    std::string linha;
    std::getline(std::cin, linha);
    QElapsedTimer relogio;
    relogio.start();

    op::activate(workbench);
    QVERIFY(op::clickCell(fila, QStringLiteral("CODIGO_CLIENTE"), g_pedido.cliente, QStringLiteral("NOME_FANTASIA")));
    op::click(workbench->findChild<QWidget *>(QStringLiteral("B_Iniciar")));
    m_milissegundos = relogio.elapsed();
    QVERIFY2(m_atendimentoEncerrado, "o atendimento não terminou");
    QCOMPARE(m_inesperadas, QStringList());
    QCOMPARE(m_itensRecusados, QStringList());
    QCOMPARE(m_mensagens, QStringList());
}

// Each modal window as it opens: the service window of the call, the item
// dialog of the product asked for and the occurrence dialog at the end. A
// window left open by a failed step is closed, so that the agent always ends.
void AgenteTelemarketing::janelaModal(QWidget *w)
{
    op::activate(w);
    if (auto *janela = qobject_cast<TF_TelemarketingAtendimento *>(w)) {
        QPointer<TF_TelemarketingAtendimento> guarda(janela);
        atende(janela);
        if (guarda && guarda->isVisible()) {
            guarda->encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
            guarda->close();
        }
        return;
    }
    if (auto *dialogo = qobject_cast<TF_TelemarketingPedidoItem *>(w)) {
        confirmaItem(dialogo);
    } else if (auto *ocorrencia = qobject_cast<TF_TelemarketingFinalizar *>(w)) {
        confirmaOcorrencia(ocorrencia);
    } else {
        m_inesperadas << w->objectName();
    }
    if (auto *dialogo = qobject_cast<QDialog *>(w); dialogo && dialogo->isVisible())
        dialogo->done(0);
    else if (w->isVisible())
        w->close();
}

void AgenteTelemarketing::atende(TF_TelemarketingAtendimento *janela)
{
    QVERIFY(QTest::qWaitForWindowExposed(janela));
    QCOMPARE(janela->codigoCliente(), g_pedido.cliente);
    CatalogoProdutos *catalogo = janela->catalogo();
    // the whole price table, not only the customer's last purchases
    QTRY_VERIFY(catalogo->ckbTodosProdutos()->isVisible() && catalogo->ckbTodosProdutos()->isEnabled());
    if (!catalogo->ckbTodosProdutos()->isChecked())
        op::click(catalogo->ckbTodosProdutos());
    QVERIFY(catalogo->ckbTodosProdutos()->isChecked());
    // the products are looked up by their code
    QComboBox *opcao = catalogo->ComboOpcaoPesquisa();
    if (opcao->currentText() != u"Código") {
        op::click(opcao);
        op::key(Qt::Key_Home);
        op::key(Qt::Key_Return);
    }
    QCOMPARE(opcao->currentText(), QStringLiteral("Código"));
    auto *total = janela->findChild<QLabel *>(QStringLiteral("lblTotalPedido"));
    QVERIFY(total);
    for (const Item &item : std::as_const(g_pedido.itens)) {
        incluiItem(janela, item);
        if (QTest::currentTestFailed())
            return;
        m_totais << total->text().trimmed();
    }
    m_sequencialPedido =
        janela->DMTelemarketing()->dataSet(QStringLiteral("CDS_Pedido"))->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    registraListaDeTrabalho();

    op::activate(janela);
    op::click(janela->findChild<QWidget *>(QStringLiteral("B_Finalizar")));
    m_atendimentoEncerrado = !janela->isVisible();
}

// The product's code typed into the search box leaves one row; Enter asks
// for it, which opens the item dialog.
void AgenteTelemarketing::incluiItem(TF_TelemarketingAtendimento *janela, const Item &item)
{
    CatalogoProdutos *catalogo = janela->catalogo();
    op::activate(janela);
    op::click(catalogo->EdtPesquisa());
    QCOMPARE(op::focused(), static_cast<QWidget *>(catalogo->EdtPesquisa()));
    op::keys(QKeySequence::SelectAll);
    op::key(Qt::Key_Delete);
    op::type(item.codigo);
    QVERIFY2(QTest::qWaitFor([&] { return catalogo->grade()->model()->rowCount() == 1; }),
             qPrintable(QStringLiteral("a pesquisa \"%1\" (por %2) deixou %3 de %4 produtos no catálogo")
                            .arg(catalogo->EdtPesquisa()->text(), catalogo->ComboOpcaoPesquisa()->currentText())
                            .arg(catalogo->grade()->model()->rowCount())
                            .arg(catalogo->dataSet()->recordCount())));
    QVERIFY2(!op::cellText(catalogo->grade(), QStringLiteral("CODIGO_PRODUTO"), item.codigo.toDouble(), QStringLiteral("DESCRICAO")).isNull(),
             qPrintable(QStringLiteral("o produto %1 não está no catálogo").arg(item.codigo)));
    m_itemAtual = &item;
    op::key(Qt::Key_Return);
    if (m_itemAtual) {
        m_itensRecusados << item.codigo + QStringLiteral(": o diálogo do item não abriu");
        m_itemAtual = nullptr;
    }
}

void AgenteTelemarketing::confirmaItem(TF_TelemarketingPedidoItem *dialogo)
{
    const Item *item = m_itemAtual;
    m_itemAtual = nullptr;
    if (!item) {
        m_inesperadas << dialogo->objectName();
        return;
    }
    auto *unidades = dialogo->findChild<platform::ui::DBRadioGroup *>(QStringLiteral("rgTipoDeMedida"));
    QVERIFY(unidades);
    QAbstractButton *unidade = unidades->button(item->porQuilo ? 1 : 0);
    QVERIFY(unidade);
    auto *quantidade = dialogo->findChild<QLineEdit *>(QStringLiteral("edtQuantidade"));
    QVERIFY(quantidade);
    // the dialog opens on the quantity; another unit is clicked first, and
    // the quantity clicked again then
    if (!unidade->isChecked()) {
        op::click(unidade);
        QVERIFY2(unidade->isChecked(), qPrintable(item->codigo + QStringLiteral(": a unidade não pôde ser escolhida")));
        op::click(quantidade);
    }
    QCOMPARE(op::focused(), static_cast<QWidget *>(quantidade));
    op::type(item->quantidade);
    QCOMPARE(quantidade->text(), item->quantidade);
    op::keys(QKeySequence(QStringLiteral("Ctrl+S")));
    if (dialogo->isVisible()) {
        m_itensRecusados << item->codigo + QStringLiteral(": o item não foi gravado");
        op::click(dialogo->B_Sair());
    }
}

// At the end of a call with an order the dialog proposes the sale and its
// next call; the agent reads it and confirms.
void AgenteTelemarketing::confirmaOcorrencia(TF_TelemarketingFinalizar *dialogo)
{
    auto *tipo = dialogo->findChild<platform::ui::LookupComboBox *>(QStringLiteral("DBLookupComboBox1"));
    QVERIFY(tipo);
    const QString venda = QStringLiteral("Venda Realizada");
    if (tipo->currentText() != venda) {
        op::click(tipo);
        op::type(venda);
        op::key(Qt::Key_Return);
    }
    m_ocorrencia = tipo->currentText();
    QCOMPARE(m_ocorrencia, venda);
    op::click(dialogo->findChild<QWidget *>(QStringLiteral("B_OK")));
}

// The working item list is private to the agent's connection: it is read
// here, on that connection, before the end of the call clears it.
void AgenteTelemarketing::registraListaDeTrabalho()
{
    platform::data::Query q;
    q.setSql(QStringLiteral("SELECT SEQUENCIAL_PRODUTO, SEQUENCIAL_ITEM_PEDIDO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO,"
                            " VALOR_TOTAL FROM ZENTA_CRM.TEMP_ITEM_PEDIDO ORDER BY SEQUENCIAL_PRODUTO"));
    q.open();
    while (!q.eof()) {
        QJsonObject linha;
        for (const char *campo : {"SEQUENCIAL_PRODUTO", "SEQUENCIAL_ITEM_PEDIDO", "QUANTIDADE", "VALOR_UNITARIO", "VALOR_TOTAL"}) {
            const auto &f = q.fieldByName(QLatin1String(campo));
            linha.insert(QLatin1String(campo), f.isNull() ? QJsonValue() : QJsonValue(f.asFloat()));
        }
        linha.insert(QStringLiteral("TIPO_UNIDADE_MEDIDA"), q.fieldByName(QStringLiteral("TIPO_UNIDADE_MEDIDA")).asString());
        m_listaTrabalho.append(linha);
        q.next();
    }
}

void AgenteTelemarketing::escreveRelatorio() const
{
    QJsonObject relatorio{
        {QStringLiteral("cliente"), g_pedido.cliente},
        {QStringLiteral("pedido"), m_sequencialPedido},
        {QStringLiteral("totais"), QJsonArray::fromStringList(m_totais)},
        {QStringLiteral("listaTrabalho"), m_listaTrabalho},
        {QStringLiteral("ocorrencia"), m_ocorrencia},
        {QStringLiteral("encerrado"), m_atendimentoEncerrado},
        {QStringLiteral("mensagens"), QJsonArray::fromStringList(m_mensagens)},
        {QStringLiteral("inesperadas"), QJsonArray::fromStringList(m_inesperadas + m_itensRecusados)},
        {QStringLiteral("milissegundos"), double(m_milissegundos)},
    };
    QFile arquivo(g_pedido.relatorio);
    if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        arquivo.write(QJsonDocument(relatorio).toJson(QJsonDocument::Compact));
}

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QString erro;
    if (!leArgumentos(app.arguments(), &erro)) {
        std::fprintf(stderr, "telemarketing_agent: %s\n", qPrintable(erro));
        return 2;
    }
    AgenteTelemarketing agente;
    char *sozinho[] = {argv[0]};
    return QTest::qExec(&agente, 1, sozinho);
}

#include "telemarketing_agent.moc"
