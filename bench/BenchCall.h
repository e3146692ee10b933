#pragma once

// A call as the service benchmarks take it on the benchmark database: the
// call row the workbench writes, items confirmed in the item dialog and the
// occurrence dialog answered with "Venda Realizada"; and the offscreen
// platform's notes kept out of the test's messages.

#include "BenchDatabase.h"

#include "connection/TGlobal_Library.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/LookupComboBox.h"
#include "service/TF_TelemarketingFinalizar.h"
#include "service/TF_TelemarketingPedidoItem.h"

#include <QAbstractButton>
#include <QSqlQuery>

namespace bench {

inline QString numero(double v) { return QString::number(v, 'f', 0); }

inline QVariant valor(const QString &sql)
{
    QSqlQuery q = DBXConnection().execute(sql);
    return q.next() ? q.value(0) : QVariant();
}

// The offscreen platform's notes on every window shown (raise, size hints)
// would use up the test's allowance of messages, and the figures after them
// would be lost: they are dropped, everything else goes on to the test.
inline QtMessageHandler &mensagensDoTeste()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void filtraMensagens(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (tipo == QtWarningMsg && texto.startsWith(u"This plugin does not support"))
        return;
    mensagensDoTeste()(tipo, contexto, texto);
}

inline void dispensaNotasDaPlataforma() { mensagensDoTeste() = qInstallMessageHandler(filtraMensagens); }
inline void restauraMensagens() { qInstallMessageHandler(mensagensDoTeste()); }

// The benchmark's customer (the one with the most orders among those of an
// active agent) with its credit block switched off, so that items are not
// refused.
inline ClienteComPedidos clienteSemBloqueio()
{
    const ClienteComPedidos c = clienteComMaisPedidos();
    if (c.pedidos > 0) {
        DBXConnection().execute(
            QStringLiteral("UPDATE ZENTA_FIN.CLIENTE SET BLOQUEIO_LIMITE = 0 WHERE CODIGO_CLIENTE = %1").arg(numero(c.cliente)));
    }
    return c;
}

inline void recolheMensagens(QStringList &caixas);

// Connected to the benchmark database, the platform's notes dropped, the
// message boxes collected, and the customer found: an empty text, or why
// the benchmark cannot run.
inline QString conectaComCliente(ClienteComPedidos &cliente, QStringList &caixas)
{
    dispensaNotasDaPlataforma();
    recolheMensagens(caixas);
    const QString erro = connectBenchDatabase();
    if (!erro.isEmpty())
        return QStringLiteral("no benchmark database (%1): %2").arg(benchDatabase(), erro);
    cliente = clienteSemBloqueio();
    return cliente.pedidos > 0 ? QString() : QStringLiteral("no customer with orders in %1").arg(benchDatabase());
}

// Every box the call shows is a fault in a benchmark: collected, and answered
// as a refusal.
inline void recolheMensagens(QStringList &caixas)
{
    platform::ui::setMessageHandler([&caixas](const platform::ui::MessageRequest &r) {
        caixas << r.text;
        return r.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
    });
}

// The message and modal handlers put back and the module unloaded.
inline void encerraBenchmark()
{
    restauraMensagens();
    platform::ui::setMessageHandler({});
    platform::ui::setModalObserver({});
    LibExit();
}

// The call row the workbench writes when a call starts.
inline double novoAtendimento(double cliente, double agente)
{
    const double id = valor(QStringLiteral("SELECT ZENTA_CRM.SQ_ATENDIMENTO_CALLCENTER.NEXTVAL FROM DUAL")).toDouble();
    DBXConnection().execute(QStringLiteral("INSERT INTO ZENTA_CRM.ATENDIMENTO_CALLCENTER (ID_ATENDIMENTO_CALLCENTER,"
                                           " CODIGO_EMPRESA, CODIGO_CLIENTE, ID_AGENTE_VENDAS, INICIO_ATENDIMENTO)"
                                           " VALUES (%1, 1, %2, %3, SYSDATE)")
                                .arg(numero(id), numero(cliente), numero(agente)));
    return id;
}

// The item dialog confirmed with one unit of the catalogue's current row.
inline void confirmaUmaUnidade(platform::data::ClientDataSet *catalogo)
{
    platform::ui::setModalObserver([catalogo](QWidget *w) {
        auto *dialogo = qobject_cast<TF_TelemarketingPedidoItem *>(w);
        if (!dialogo) {
            w->close();
            return;
        }
        catalogo->fieldByName(QStringLiteral("QUANTIDADE")).setAsFloat(1);
        dialogo->B_Grava()->click();
        if (dialogo->isVisible())
            dialogo->B_Sair()->click();
    });
}

// The occurrence dialog answered at once with "Venda Realizada".
inline void respondeVendaRealizada()
{
    platform::ui::setModalObserver([](QWidget *w) {
        auto *dialogo = qobject_cast<TF_TelemarketingFinalizar *>(w);
        if (!dialogo) {
            w->close();
            return;
        }
        auto *combo = dialogo->findChild<platform::ui::LookupComboBox *>(QStringLiteral("DBLookupComboBox1"));
        const int i = combo->findText(QStringLiteral("Venda Realizada"));
        combo->setCurrentIndex(i);
        Q_EMIT combo->activated(i);
        Q_EMIT combo->closeUp();
        dialogo->findChild<QAbstractButton *>(QStringLiteral("B_OK"))->click();
        if (dialogo->isVisible())
            dialogo->findChild<QAbstractButton *>(QStringLiteral("B_Cancela"))->click();
    });
}

} // namespace bench
