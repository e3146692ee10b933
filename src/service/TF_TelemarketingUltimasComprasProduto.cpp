/*
 * Fills a read-only grid with one customer's purchases of one product and fills it again whenever
 * a row limit is picked. mostra checks the catalogue's current row and runs the window modally;
 * FormShow and the combo box both end in preencheLista, which closes the data module's data set
 * and reopens it with the customer, the row limit and the product. That data set and the catalogue
 * belong to others, so the window holds them through guarded pointers and only closes the list
 * when it goes.
 */
#include "service/TF_TelemarketingUltimasComprasProduto.h"

#include "connection/TGlobal_Library.h"
#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"

#include "ui_TF_TelemarketingUltimasComprasProduto.h"

#include <QPointer>

using namespace platform::data;
using platform::ui::GridColumn;
using platform::ui::GridView;
using platform::ui::SummaryKind;

namespace {

struct Coluna
{
    const char *campo;
    const char *titulo;
    int largura;
    // Null leaves the column with its default display; the constructor sets a format only when
    // there is one.
    const char *formato = nullptr;
};
// The grid shows the columns in this order. The constructor looks up CODIGO_PRODUTO, Valor
// Unitário and PESO_EXIBICAO by these field names, so renaming one here means changing it there
// too. Names and titles are read as UTF-8 because of their accents, the formats as Latin-1.
const Coluna kColunas[] = {
    {"Data", "Data", 80, "dd/mm/yyyy"},
    {"Pedido", "Pedido", 80},
    {"Condição de Pagamento", "Condição de Pagamento", 180},
    {"QUANTIDADE_EXIBICAO", "Quantidade", 80, "#,##0"},
    {"PESO_EXIBICAO", "Peso", 90, "#,###0.000"},
    {"Valor Unitário", "Valor Unitário", 100, "#,###0.00"},
    {"Total", "Total", 110, "#,###,###,##0.00"},
    {"CODIGO_PRODUTO", "Código", 60},
};

} // namespace

struct TF_TelemarketingUltimasComprasProduto::Private
{
    Ui::TF_TelemarketingUltimasComprasProduto ui;
    double codigoCliente = 0;
    // Turns null if the data set is destroyed first, which is why each later use tests it.
    QPointer<DataSet> catalogo;
    QPointer<ClientDataSet> lista;
};

TF_TelemarketingUltimasComprasProduto::TF_TelemarketingUltimasComprasProduto(double codigoCliente, DataSet *catalogo,
                                                                             QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    // FormCreate
    setObjectName(QStringLiteral("F_TelemarketingUltimasComprasProduto"));
    QWidget *form = setUpForm(d->ui);
    setBorderStyle(BorderStyle::Sizeable);
    resize(form->width(), form->height() + 50);
    d->codigoCliente = codigoCliente;
    d->catalogo = catalogo;
    // Must come before the first use of the module below; without it there is neither list nor
    // source to bind.
    if (!DMTelemarketing)
        throw DatabaseError(QStringLiteral("Módulo de dados do atendimento não criado"));
    d->lista = DMTelemarketing->dataSet(QStringLiteral("CDS_UltimasComprasProduto"));

    GridView *g = d->ui.cxgdUltimasComprasDBBandedTableView1;
    g->setModel(new DataSetModel(DMTelemarketing->source(QStringLiteral("DS_UltimasComprasProduto")), this));
    g->setReadOnly(true);
    g->setRowSelect(true);
    if (TGlobal_Library *lib = TGlobal_Library::instance())
        g->applyStyleSheet(lib->Default2());
    for (const Coluna &c : kColunas) {
        GridColumn *coluna = g->addColumn(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo));
        coluna->setWidth(c.largura);
        if (c.formato)
            coluna->setDisplayFormat(QString::fromLatin1(c.formato));
    }
    // Hidden only after the loop has added it, since column() finds existing columns by field
    // name.
    g->column(QStringLiteral("CODIGO_PRODUTO"))->setVisible(false);
    g->column(QStringLiteral("Valor Unitário"))->setSummary(SummaryKind::Average, QStringLiteral("#,###0.00"));
    g->column(QStringLiteral("PESO_EXIBICAO"))->setSummary(SummaryKind::Average, QStringLiteral("#,###0.000"));
    g->setFooterVisible(true);

    // activated also fires when the item already selected is picked again, so the operator can
    // refresh the list that way; changing the index from code does not fire it.
    connect(d->ui.cmbFiltroProduto, &QComboBox::activated, this,
            [this](int) { platform::ui::runGuarded(this, [this] { cmbFiltroProdutoCloseUp(); }); });
}

TF_TelemarketingUltimasComprasProduto::~TF_TelemarketingUltimasComprasProduto()
{
    // The list stays in the data module after the window is gone, so it is closed here rather than
    // left open with this customer's rows.
    if (d->lista)
        d->lista->close();
}

void TF_TelemarketingUltimasComprasProduto::mostra(QWidget *owner, double codigoCliente, DataSet *catalogo)
{
    // The same three conditions that preencheLista tests, checked here first so that the operator
    // gets a message instead of an empty window.
    if (!catalogo || !catalogo->active() || catalogo->currentRow() < 0) {
        platform::ui::showMessage({QStringLiteral("Operação não permitida! É necessário selecionar um produto antes de "
                                                  "listar as últimas compras. Por favor verifique."),
                                   QString(), platform::ui::MessageIcon::Error, QMessageBox::Ok},
                                  owner);
        return;
    }
    // Lives on the stack: showModal returns once the window is closed, and the destructor then
    // closes the list.
    TF_TelemarketingUltimasComprasProduto janela(codigoCliente, catalogo, owner);
    platform::ui::showModal(&janela);
}

int TF_TelemarketingUltimasComprasProduto::numeroLinhas() const
{
    switch (d->ui.cmbFiltroProduto->currentIndex()) {
    case 0: return 10;
    case 1: return 20;
    case 2: return 50;
    // Reached by the item after 50 and also by an index of -1 (nothing selected); both ask for all
    // rows.
    default: return 0;
    }
}

void TF_TelemarketingUltimasComprasProduto::FormShow(QObject *Sender)
{
    TCF_Single_Form7::FormShow(Sender);
    platform::ui::runGuarded(this, [this] { preencheLista(); });
}

void TF_TelemarketingUltimasComprasProduto::cmbFiltroProdutoCloseUp()
{
    preencheLista();
}

void TF_TelemarketingUltimasComprasProduto::preencheLista()
{
    if (!d->lista)
        return;
    // Closed before the checks below, so that an early return leaves the grid empty instead of
    // showing the previous product's rows.
    d->lista->close();
    // an empty catalogue leaves the list empty
    if (!d->catalogo || !d->catalogo->active() || d->catalogo->currentRow() < 0)
        return;
    TDMTelemarketing::reabre(
        *d->lista, {{QStringLiteral("CODIGO_CLIENTE"), d->codigoCliente},
                    {QStringLiteral("NUMERO_LINHAS"), numeroLinhas()},
                    {QStringLiteral("CODIGO_PRODUTO"), d->catalogo->fieldByName(QStringLiteral("CODIGO_PRODUTO")).asFloat()}});
}
