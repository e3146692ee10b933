#include "service/ServiceWindowGallery.h"

#include "connection/TGlobal_Library.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "service/CatalogoProdutos.h"
#include "service/ItensPedido.h"
#include "service/CabecalhoPedido.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "workbench/TF_Telemarketing.h"
#include "platform/ui/WindowPicture.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>

namespace {

// A customer with an agent and a default price table, the one with the most
// invoiced products first (its catalogue has last purchases to show).
const QString kCliente = QStringLiteral(R"SQL(
SELECT CR.CODIGO_CLIENTE, CR.CODIGO_REPRESENTANTE
  FROM ZENTA_FIN.CLIENTE_REPRESENTANTE CR
 INNER JOIN ZENTA_FIN.CLIENTE_TABELA_PRECO CT ON CT.CODIGO_CLIENTE = CR.CODIGO_CLIENTE AND CT.PADRAO = 1
 ORDER BY (SELECT COUNT(*) FROM ZENTA_VEN.PEDIDO P
            WHERE P.CODIGO_CLIENTE = CR.CODIGO_CLIENTE AND P.SITUACAO = 'F') DESC, CR.CODIGO_CLIENTE
 FETCH FIRST 1 ROWS ONLY
)SQL");

// Products of the catalogue with stock go into the picture's order, a few
// units each, as an operator would add them; a product the rules refuse is
// passed over (its message is answered, not shown).
void incluiItensDeExemplo(TF_TelemarketingAtendimento &janela, int quantos)
{
    janela.cabecalho()->gravaCabecalhoPedido();
    platform::data::ClientDataSet *ds = janela.catalogo()->dataSet();
    ds->setFiltered(false);
    int incluidos = 0;
    for (ds->first(); !ds->eof() && incluidos < quantos; ds->next()) {
        if (ds->fieldByName(QStringLiteral("PESO_DISPONIVEL_PRODUCAO")).asFloat() <= 0)
            continue;
        const platform::data::Bookmark linha = ds->bookmark();
        ds->edit();
        ds->fieldByName(QStringLiteral("QUANTIDADE")).setAsFloat(6 + 4 * (incluidos % 3));
        ds->fieldByName(QStringLiteral("VALOR_UNITARIO")).setValue(ds->fieldByName(QStringLiteral("PRECO")).value());
        ds->post();
        try {
            janela.itens()->regras().InsereProdutos(*ds);
            ++incluidos;
        } catch (...) {
        }
        ds->setFiltered(false);
        ds->gotoBookmark(linha);
    }
    janela.atualizaCreditoCliente();
    janela.itens()->ItemPreenchePrecoMinimo();
    janela.catalogo()->filtraProdutos();
    ds->first();
}

} // namespace

void renderServiceWindowGallery(const QString &dir)
{
    QDir().mkpath(dir);
    platform::data::Query cliente;
    cliente.setSql(kCliente);
    cliente.open();
    if (cliente.isEmpty())
        return;
    TF_Telemarketing workbench;
    workbench.codigo_cliente = cliente.fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    workbench.codigoRepresentante = cliente.fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat();
    cliente.close();

    TF_TelemarketingAtendimento janela(workbench);
    // the picture's call ends without a question and without an occurrence
    janela.encerraAtendimento = [](TF_TelemarketingAtendimento &) { return true; };
    janela.setQueryState(QStringLiteral("Insert"), 0);
    platform::ui::showForPicture(&janela);

    // the order pictured is thrown away: everything it writes (header, items,
    // the customer's credit block switched off so that no item is refused for
    // credit) is rolled back when the pictures are taken
    platform::data::Connection &conexao = DBXConnection();
    platform::data::Transaction descartavel(conexao);
    platform::ui::setMessageHandler([](const platform::ui::MessageRequest &) { return QMessageBox::Ok; });
    try {
        conexao.execute(QStringLiteral("UPDATE ZENTA_FIN.CLIENTE SET BLOQUEIO_LIMITE = 0 WHERE CODIGO_CLIENTE = :C"),
                        {{QStringLiteral("C"), workbench.codigo_cliente}});
        incluiItensDeExemplo(janela, 6);
    } catch (...) {
        // a picture without items rather than none
    }
    platform::ui::setMessageHandler({});
    QApplication::processEvents();
    platform::ui::saveWindowPicture(&janela, QDir(dir).filePath(QStringLiteral("service_catalogue.png")));
    if (auto *abas = janela.findChild<QTabWidget *>(QStringLiteral("PageControl1"))) {
        abas->setCurrentWidget(janela.findChild<QWidget *>(QStringLiteral("tabResumoPedido")));
        QApplication::processEvents();
        platform::ui::saveWindowPicture(&janela, QDir(dir).filePath(QStringLiteral("service_order_summary.png")));
    }
    descartavel.rollback();
    janela.close();
}
