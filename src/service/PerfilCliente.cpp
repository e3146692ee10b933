/*
 * Builds the customer profile widget and loads its data: credit, titles, registration, blocks and
 * occurrences on the upper pages, last purchases and graphs on the lower ones. The constructor
 * builds the pages once and binds grids and value labels to data sources of the shared
 * TDMTelemarketing; later loads reopen those data sets with new parameters.
 * carregaPerfilAtendimento runs the load for one customer and settles the network mode before it
 * asks for the credit data. The graphs are not part of that load: each is queried when its tab
 * comes to the front. m_janelaPerfil turns on what belongs to the profile window alone.
 */
#include "service/PerfilCliente.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "order/PerfilClienteStatements.h"
#include "order/TDMTelemarketing.h"
#include "platform/Clock.h"
#include "platform/charts/BarChart.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

using namespace platform::data;
using namespace platform::ui;
using platform::charts::BarChart;

namespace {

// The two captions of a graph panel. They are seen while the chart on it is hidden, the first
// during the query and the second when there is nothing to draw.
const QString kAguarde = QStringLiteral("Aguarde carregando dados...");
const QString kSemPedidos = QStringLiteral("Cliente sem pedidos faturados...");
const QString kTituloMensal = QStringLiteral("Faturamento nos últimos 12 meses");
// The weight of an order's items is what was billed of them in all its
// invoices: a second invoice does not bill them again.
const QString kTituloMensalPeso =
    QStringLiteral("Faturamento nos últimos 12 meses - cada pedido uma vez, no mês da sua emissão, mesmo com várias notas");
const QString kTituloProdutos = QStringLiteral("Produtos mais vendidos para o cliente nos últimos 12 meses em KG");
const QColor kCorMarcas(193, 132, 255);
// graficoProdutos stops after this many rows, taken in the order the query returns them.
constexpr int kMaximoProdutos = 20;
// Number of days handed to the monthly graphs, today included: with 336 the first day is today
// minus 335.
constexpr int kDiasGrafico = 336;

// Closes the data set, sets the given parameters and opens it again, so the rows belong to the new
// values. A parameter that is not in the list keeps the value it had.
void reabre(ClientDataSet &ds, const QList<QPair<QString, QVariant>> &parametros)
{
    ds.close();
    for (const auto &[nome, valor] : parametros)
        ds.paramByName(nome).setValue(valor);
    ds.open();
}

// A read-only grid over a data source that selects whole rows. Grid and model are owned through
// their Qt parents, so the caller only has to put the grid in a layout. `banded` picks the style
// sheet for grids with bands; without a TGlobal_Library instance no style sheet is applied.
GridView *novaGrade(QWidget *parent, const QString &nome, DataSource *fonte, bool banded)
{
    auto *g = new GridView(parent);
    g->setObjectName(nome);
    g->setModel(new DataSetModel(fonte, g));
    g->setReadOnly(true);
    g->setRowSelect(true);
    if (const TGlobal_Library *lib = TGlobal_Library::instance())
        g->applyStyleSheet(banded ? lib->Default2() : lib->Default());
    return g;
}

// Adds a column and names it after the grid and the field: cxGridBloqueio and DATA give
// cxGridBloqueioDATA, so two grids can show the same field without sharing an object name. The
// column is returned so that the caller can add a format, a summary or a check box.
GridColumn *coluna(GridView *g, const char *campo, const QString &titulo, int largura, int banda = -1)
{
    GridColumn *c = g->addColumn(QString::fromLatin1(campo), titulo, banda);
    c->setObjectName(g->objectName() + QString::fromLatin1(campo));
    c->setWidth(largura);
    return c;
}

// A caption over a value bound to a field.
DBLabel *valor(QGridLayout *grade, int linha, int col, const QString &titulo, DataSource *fonte, const char *campo,
               const char *nome = nullptr)
{
    // The caption goes into `col` and the value into `col + 1`, so a second pair on the same row
    // starts two columns further on. Both labels are created without a parent and get one from
    // addWidget, which needs a grid that already belongs to a widget.
    auto *rotulo = new QLabel(titulo);
    auto *texto = new DBLabel;
    if (nome)
        texto->setObjectName(QString::fromLatin1(nome));
    texto->setDataSource(fonte);
    texto->setDataField(QString::fromLatin1(campo));
    texto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    texto->setFrameShape(QFrame::StyledPanel);
    texto->setMinimumWidth(110);
    grade->addWidget(rotulo, linha, col);
    grade->addWidget(texto, linha, col + 1);
    return texto;
}

// The same pair as valor, meant for text instead of figures: the calls here replace the right
// alignment by the left one and raise the minimum width from 110 to 160.
QLabel *textoFixo(QGridLayout *grade, int linha, int col, const QString &titulo, DataSource *fonte, const char *campo)
{
    DBLabel *l = valor(grade, linha, col, titulo, fonte, campo);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setMinimumWidth(160);
    return l;
}

// A mark of the titles' legend.
QWidget *marca(const QColor &cor, const QString &texto)
{
    // A 12 by 12 square with its text beside it. cor.name() writes the colour as #rrggbb for the
    // style sheet, so red becomes #ff0000. The widget has no parent until the caller adds it to a
    // layout.
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto *quadro = new QFrame;
    quadro->setFixedSize(12, 12);
    quadro->setStyleSheet(QStringLiteral("background-color: %1;").arg(cor.name()));
    h->addWidget(quadro);
    h->addWidget(new QLabel(texto));
    return w;
}

// Puts the chart in a panel that fills the page. The chart starts hidden so that the panel's
// caption can be read in its place; graficoMensal and graficoProdutos show it once they have
// something to draw. The panel is returned because those two write the caption.
Panel *painelGrafico(QWidget *pagina, const char *nome, BarChart *chart)
{
    auto *painel = new Panel(pagina);
    painel->setObjectName(QString::fromLatin1(nome));
    auto *v = new QVBoxLayout(painel);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(chart);
    chart->hide();
    auto *pv = new QVBoxLayout(pagina);
    pv->setContentsMargins(2, 2, 2, 2);
    pv->addWidget(painel);
    return painel;
}

} // namespace

// Builds the two page sets inside a vertical splitter. `janelaPerfil` has to be final here,
// because montaUltimasCompras reads it to decide which handlers are connected and a later change
// would not connect them. `dm` is kept as a plain pointer that the handlers go on using, so it has
// to outlive the widget.
PerfilCliente::PerfilCliente(TDMTelemarketing *dm, bool janelaPerfil, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_janelaPerfil(janelaPerfil)
{
    setObjectName(QStringLiteral("PerfilCliente"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *divisor = new QSplitter(Qt::Vertical, this);
    v->addWidget(divisor);

    m_paginas = new PageControl(divisor);
    m_paginas->setObjectName(QStringLiteral("PageControl1"));
    montaCreditos(m_paginas->addPage(QStringLiteral("TabSheetCreditos"), QStringLiteral("Créditos")));
    montaTitulos(m_paginas->addPage(QStringLiteral("TabSheetTitulos"), QStringLiteral("Títulos a Receber")));
    montaCadastro(m_paginas->addPage(QStringLiteral("TabSheetDadosCadastrais"), QStringLiteral("Dados Cadastrais")));
    QWidget *bloqueio = m_paginas->addPage(QStringLiteral("TabSheetBloqueio"), QStringLiteral("Crédito/Bloqueio"));
    m_bloqueio = novaGrade(bloqueio, QStringLiteral("cxGridBloqueio"), m_dm->source(QStringLiteral("DS_Bloqueio")), false);
    coluna(m_bloqueio, "DATA", QStringLiteral("Data"), 120)->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    coluna(m_bloqueio, "TIPO", QStringLiteral("Tipo"), 100);
    coluna(m_bloqueio, "MOTIVO", QStringLiteral("Motivo"), 360);
    coluna(m_bloqueio, "SITUACAO_ANTERIOR", QStringLiteral("Situação Anterior"), 200);
    coluna(m_bloqueio, "USUARIO", QStringLiteral("Usuário"), 110);
    (new QVBoxLayout(bloqueio))->addWidget(m_bloqueio);
    QWidget *ocorrencias = m_paginas->addPage(QStringLiteral("TabSheetOcorrencias"), QStringLiteral("Ocorrências"));
    m_ocorrencias = novaGrade(ocorrencias, QStringLiteral("cxGridOcorrencias"),
                              m_dm->source(QStringLiteral("DS_Ocorrencias")), false);
    coluna(m_ocorrencias, "DATA", QStringLiteral("Data"), 120)->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    coluna(m_ocorrencias, "DESCRICAO_OCORRENCIA", QStringLiteral("Ocorrência"), 220);
    coluna(m_ocorrencias, "OBSERVACAO", QStringLiteral("Observação"), 360);
    coluna(m_ocorrencias, "NOME_CONTATO", QStringLiteral("Contato"), 140);
    coluna(m_ocorrencias, "TELEFONE", QStringLiteral("Telefone"), 110);
    (new QVBoxLayout(ocorrencias))->addWidget(m_ocorrencias);

    m_detalhe = new PageControl(divisor);
    m_detalhe->setObjectName(QStringLiteral("PageControlDetalhePerfil"));
    montaUltimasCompras(m_detalhe->addPage(QStringLiteral("TabSheetUltimasCompras"), QStringLiteral("Últimas Compras")));
    // exibeGraficos looks this page up by its name; a new name here alone would stop the graphs
    // from loading.
    montaGraficos(m_detalhe->addPage(QStringLiteral("TabSheetGraficos"), QStringLiteral("Gráficos (Últimos 12 meses)")));
    // the credit pages keep what they need, the last purchases and the
    // graphs take the rest: the best sellers' chart labels every product
    divisor->setChildrenCollapsible(false);
    divisor->setStretchFactor(0, 0);
    divisor->setStretchFactor(1, 1);
    // A size of 1 is less than the upper pages need, and as they cannot collapse the splitter
    // gives them their minimum height and leaves the rest to the lower pages.
    divisor->setSizes({1, QWIDGETSIZE_MAX / 2});

    // Connected after the pages exist, so adding them starts no query, and m_graficos is only set
    // by montaGraficos above. Either tab change can bring a graph to the front, so both lead to
    // exibeGraficos. window() is evaluated when the tab changes, by which time the widget sits in
    // its final window.
    connect(m_detalhe, &QTabWidget::currentChanged, this, [this] { runGuarded(window(), [this] { exibeGraficos(); }); });
    connect(m_graficos, &QTabWidget::currentChanged, this, [this] { runGuarded(window(), [this] { exibeGraficos(); }); });
}

PerfilCliente::~PerfilCliente() = default;

// Builds the credit page, split 3 to 2 in width. The situation panel reads DsDadosCredito, filled
// by carregaDadosCredito; the limit panel reads DTS_Financeiro until configuraLimite moves it to
// the network's source.
void PerfilCliente::montaCreditos(QWidget *pagina)
{
    auto *h = new QHBoxLayout(pagina);
    DataSource *dados = m_dm->source(QStringLiteral("DsDadosCredito"));

    auto *situacao = new Panel(pagina);
    situacao->setObjectName(QStringLiteral("pnlSituacaoCredito"));
    situacao->setBevel(Panel::Bevel::Lowered);
    auto *gs = new QGridLayout(situacao);
    textoFixo(gs, 0, 0, QStringLiteral("Cliente desde"), dados, "DATA_CADASTRO");
    auto *titulo = new QLabel(QStringLiteral("Situação de Crédito"));
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    gs->addWidget(titulo, 1, 0, 1, 4);
    textoFixo(gs, 2, 0, QStringLiteral("Situação"), dados, "SITUACAO_CLIENTE");
    valor(gs, 3, 0, QStringLiteral("Vencido"), dados, "VENCIDO");
    valor(gs, 4, 0, QStringLiteral("A vencer"), dados, "A_VENCER");
    valor(gs, 5, 0, QStringLiteral("Vincendo"), dados, "VINCENDO");
    valor(gs, 0, 2, QStringLiteral("Maior Compra"), dados, "DATA_MAIOR_COMPRA");
    // With an empty caption in column 4 the amount lands in column 5, on the same row as its date
    // in column 3. The two amounts further down work the same way.
    valor(gs, 0, 4, QString(), dados, "MAIOR_COMPRA");
    valor(gs, 2, 2, QStringLiteral("Última Compra"), dados, "DATA_ULTIMA_COMPRA");
    valor(gs, 2, 4, QString(), dados, "ULTIMA_COMPRA");
    valor(gs, 3, 2, QStringLiteral("Maior Acúmulo"), dados, "DATA_MAIOR_ACUMULO");
    valor(gs, 3, 4, QString(), dados, "MAIOR_ACUMULO");
    auto *atraso = new QLabel(QStringLiteral("Média Atraso"));
    atraso->setStyleSheet(QStringLiteral("font-weight: bold;"));
    gs->addWidget(atraso, 4, 2);
    valor(gs, 5, 2, QStringLiteral("Dias"), dados, "MEDIA_DIAS_ATRASO");
    // Row 6 is empty and takes the spare height, which keeps rows 0 to 5 together at the top.
    gs->setRowStretch(6, 1);
    h->addWidget(situacao, 3);

    m_pnlLimite = new Panel(pagina);
    m_pnlLimite->setObjectName(QStringLiteral("pnlDescricaoLimite"));
    m_pnlLimite->setBevel(Panel::Bevel::Lowered);
    auto *vl = new QVBoxLayout(m_pnlLimite);
    auto *cabecalho = new QLabel(QStringLiteral("Limite Crédito - Cliente"));
    // configuraLimite finds the heading by this name to change its text.
    cabecalho->setObjectName(QStringLiteral("lblDescricaoLimite"));
    cabecalho->setStyleSheet(QStringLiteral("font-weight: bold;"));
    vl->addWidget(cabecalho);
    auto *gl = new QGridLayout;
    vl->addLayout(gl);
    vl->addStretch();
    DataSource *financeiro = m_dm->source(QStringLiteral("DTS_Financeiro"));
    // Kept in a list so that configuraLimite can move all of them to the other source at once. The
    // labels keep their field names in that switch, so the customer's and the network's data sets
    // both have to offer each field, ULTIMO_BLOQUIEO in exactly this spelling.
    m_limites = {
        valor(gl, 0, 0, QStringLiteral("Limite de Crédito"), financeiro, "LIMITE_CREDITO", "DBTxtLimiteCreditoLimiteCredito"),
        valor(gl, 1, 0, QStringLiteral("Limite p/ Pedido"), financeiro, "LIMITE_PEDIDO", "DBTxtLimiteCreditoLimitePedido"),
        valor(gl, 2, 0, QStringLiteral("Pedidos a Faturar"), financeiro, "PEDIDOS_PENDENTES",
              "DBTxtLimiteCreditoPedidosFaturar"),
        valor(gl, 3, 0, QStringLiteral("Disponível p/ Compra"), financeiro, "SALDO", "DBTxtLimiteCreditoDisponivelCompra"),
        valor(gl, 4, 0, QStringLiteral("Débito"), financeiro, "LIMITE_DEBITO", "DBTxtLimiteCreditoDebito"),
        valor(gl, 5, 0, QStringLiteral("Último Bloqueio"), financeiro, "ULTIMO_BLOQUIEO", "DBTxtLimiteCreditoUltimoBloqueio"),
    };
    // Index 3 is the SALDO label, the one corDisponivel colours. An entry inserted before it or a
    // new order of the list has to be matched here.
    m_disponivel = m_limites.at(3);
    h->addWidget(m_pnlLimite, 2);
}

// Builds the titles page: filter boxes, legend and grid. The boxes do not filter rows in the grid;
// abreTitulos passes their state as the LIQUIDADOS and ABERTOS parameters, so a change takes
// effect with a new query.
void PerfilCliente::montaTitulos(QWidget *pagina)
{
    auto *v = new QVBoxLayout(pagina);
    auto *topo = new QHBoxLayout;
    auto *filtro = new QGroupBox(QStringLiteral("Filtrar"));
    auto *hf = new QHBoxLayout(filtro);
    m_liquidados = new QCheckBox(QStringLiteral("Liquidados"));
    m_liquidados->setObjectName(QStringLiteral("cb_Liquidados"));
    m_emAberto = new QCheckBox(QStringLiteral("Em Aberto"));
    m_emAberto->setObjectName(QStringLiteral("cb_EmAberto"));
    // Unless a box is clicked before it, the first load therefore passes LIQUIDADOS 0 and ABERTOS
    // 1.
    m_emAberto->setChecked(true);
    hf->addWidget(m_liquidados);
    hf->addWidget(m_emAberto);
    topo->addWidget(filtro);
    topo->addStretch();
    topo->addWidget(new QLabel(QStringLiteral("Legenda:")));
    topo->addWidget(marca(Qt::black, QStringLiteral("Faturado")));
    topo->addWidget(marca(Qt::red, QStringLiteral("Pendente")));
    topo->addWidget(marca(QColor(0, 0, 128), QStringLiteral("Outras Situações")));
    v->addLayout(topo);

    m_titulos = novaGrade(pagina, QStringLiteral("cxGridTitulos"), m_dm->source(QStringLiteral("DTS_TitulosReceber")), false);
    coluna(m_titulos, "TIPO", QStringLiteral("Tipo"), 40);
    coluna(m_titulos, "DATA_EMISSAO", QStringLiteral("Emissão"), 80)->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    coluna(m_titulos, "CHAVE", QStringLiteral("Chave"), 70);
    coluna(m_titulos, "NUMERO_TITULO", QStringLiteral("Número Título"), 100)->setSummary(SummaryKind::Count, QStringLiteral("0"));
    coluna(m_titulos, "NOTA_SAIDA", QStringLiteral("Nota Fiscal"), 80);
    coluna(m_titulos, "DATA_VENCIMENTO", QStringLiteral("Vencimento"), 80)->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    coluna(m_titulos, "VALOR", QStringLiteral("Valor"), 90)->setSummary(SummaryKind::Sum, QStringLiteral("#,0.00"));
    coluna(m_titulos, "DATA_BAIXA", QStringLiteral("Data Liquidação"), 90)->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    coluna(m_titulos, "VALOR_RECEBIDO", QStringLiteral("Valor Recebido"), 90)->setSummary(SummaryKind::Sum, QStringLiteral("#,0.00"));
    coluna(m_titulos, "VALOR_ATUALIZADO", QStringLiteral("Valor Atualizado"), 95)->setSummary(SummaryKind::Sum, QStringLiteral("#,0.00"));
    coluna(m_titulos, "CODIGO_ESPECIE", QStringLiteral("Esp."), 40);
    coluna(m_titulos, "DESCRICAO_BAIXA", QStringLiteral("Tipo Baixa"), 110);
    coluna(m_titulos, "DATA_DEVOLUCAO", QStringLiteral("Última Devolução"), 95)->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    coluna(m_titulos, "MOTIVO_DEVOLUCAO", QStringLiteral("Motivo Devolução"), 180);
    // The count and the sums set on the columns above are shown in this footer.
    m_titulos->setFooterVisible(true);
    v->addWidget(m_titulos);

    for (QCheckBox *caixa : {m_liquidados, m_emAberto}) {
        // clicked is sent for a user's action but not for setChecked, so setting a box from code
        // does not reload the titles. Outside the profile window a click runs no query here; the
        // new state counts at the next abreTitulos.
        connect(caixa, &QCheckBox::clicked, this, [this, caixa] {
            if (m_janelaPerfil)
                runGuarded(window(), [this, caixa] { cb_LiquidadosClick(caixa); });
        });
    }
}

// Builds the registration page as three groups side by side. Apart from the CPF/CNPJ the values
// are bound to DsCliente and follow CDS_Cliente when it is reopened.
void PerfilCliente::montaCadastro(QWidget *pagina)
{
    DataSource *cliente = m_dm->source(QStringLiteral("DsCliente"));
    auto *h = new QHBoxLayout(pagina);
    // Each call adds one more group to the right of the previous one and returns its grid for the
    // fields.
    const auto grupo = [h](const QString &titulo) {
        auto *g = new QGroupBox(titulo);
        auto *grade = new QGridLayout(g);
        h->addWidget(g);
        return grade;
    };
    QGridLayout *cadastro = grupo(QStringLiteral("Cadastro"));
    cadastro->addWidget(new QLabel(QStringLiteral("CPF/CNPJ")), 0, 0);
    // A plain label and not a bound one, because its text is the number after masking. It stays
    // empty until aplicaMascaraCpfCnpj writes it.
    m_cpfCnpj = new QLabel;
    m_cpfCnpj->setObjectName(QStringLiteral("DBTxtCpfCnpj"));
    m_cpfCnpj->setFrameShape(QFrame::StyledPanel);
    cadastro->addWidget(m_cpfCnpj, 0, 1);
    textoFixo(cadastro, 1, 0, QStringLiteral("Razão Social"), cliente, "NOME");
    textoFixo(cadastro, 2, 0, QStringLiteral("Inscrição Estadual"), cliente, "RG_INSCRICAO");
    textoFixo(cadastro, 3, 0, QStringLiteral("Inscrição Municipal"), cliente, "INSCRICAO_MUNICIPAL");
    cadastro->setRowStretch(4, 1);
    QGridLayout *endereco = grupo(QStringLiteral("Endereço"));
    textoFixo(endereco, 0, 0, QStringLiteral("CEP"), cliente, "CEP");
    textoFixo(endereco, 1, 0, QStringLiteral("Endereço / Número"), cliente, "ENDERECO");
    // The number shares the row of the street, so the width of 160 set by textoFixo is lowered to
    // 50; the UF beside the city gets 30 in the same way.
    textoFixo(endereco, 1, 2, QString(), cliente, "NUMERO")->setMinimumWidth(50);
    textoFixo(endereco, 2, 0, QStringLiteral("Bairro"), cliente, "BAIRRO");
    textoFixo(endereco, 3, 0, QStringLiteral("Cidade / UF"), cliente, "CIDADE");
    textoFixo(endereco, 3, 2, QString(), cliente, "UF")->setMinimumWidth(30);
    endereco->setRowStretch(4, 1);
    QGridLayout *contato = grupo(QStringLiteral("Contato"));
    textoFixo(contato, 0, 0, QStringLiteral("Telefone"), cliente, "FONE");
    textoFixo(contato, 1, 0, QStringLiteral("Fax"), cliente, "FAX");
    textoFixo(contato, 2, 0, QStringLiteral("Celular"), cliente, "CELULAR");
    textoFixo(contato, 3, 0, QStringLiteral("E-mail"), cliente, "E_MAIL");
    contato->setRowStretch(4, 1);
}

// Builds the page of the last purchases: buttons, description box and banded grid. Listing all
// purchases works in both uses of the widget; the colours by situation, the filter by description
// and the cancelling are connected only for the profile window.
void PerfilCliente::montaUltimasCompras(QWidget *pagina)
{
    auto *v = new QVBoxLayout(pagina);
    m_grbUltimas = new QGroupBox(QStringLiteral("Últimas Compras"), pagina);
    m_grbUltimas->setObjectName(QStringLiteral("grbUltimasCompras"));
    v->addWidget(m_grbUltimas);
    auto *gv = new QVBoxLayout(m_grbUltimas);
    auto *barra = new QHBoxLayout;
    m_bUltimas = new SpeedButton(QStringLiteral("b_ultimasCompras"), QStringLiteral("Listar Todas"),
                                 QStringLiteral("Listar Todas as Compras"), QIcon(), m_grbUltimas);
    barra->addWidget(m_bUltimas);
    m_bCancelar = new SpeedButton(QStringLiteral("btnCancelarPedidos"), QStringLiteral("Cancelar Pedido"),
                                  QStringLiteral("Cancelar Pedidos"), QIcon(), m_grbUltimas);
    // The button is created in both uses and only hidden outside the profile window, so
    // m_bCancelar can be used without a null test once the page is built.
    m_bCancelar->setVisible(m_janelaPerfil);
    barra->addWidget(m_bCancelar);
    barra->addSpacing(12);
    barra->addWidget(new QLabel(QStringLiteral("Descrição Produto")));
    m_descricao = new EditBox(m_grbUltimas);
    m_descricao->setObjectName(QStringLiteral("edtDescricao"));
    m_descricao->setCharCase(EditBox::ecUpperCase);
    m_descricao->setMinimumWidth(260);
    barra->addWidget(m_descricao);
    barra->addStretch();
    gv->addLayout(barra);

    m_ultimas = novaGrade(m_grbUltimas, QStringLiteral("cxdbUltimasCompras"),
                          m_dm->source(QStringLiteral("DST_UltimasCompras")), true);
    // the description box types in upper case over mixed-case product names
    m_ultimas->filter()->setCaseInsensitive(true);
    // The bands come before the columns, since each column names its band by the number returned
    // here. Quantidade and Peso appear both in the first band and under Cortes, and only the band
    // heading tells them apart.
    const int pedido = m_ultimas->addBand(QString());
    const int cortes = m_ultimas->addBand(QStringLiteral("Cortes"));
    const int situacao = m_ultimas->addBand(QString());
    coluna(m_ultimas, "DATA_EMISSAO", QStringLiteral("Emissão"), 75, pedido)->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    coluna(m_ultimas, "DATA_ENTREGA", QStringLiteral("Entrega"), 75, pedido)->setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    coluna(m_ultimas, "PEDIDO", QStringLiteral("Pedido"), 70, pedido);
    coluna(m_ultimas, "CODIGO_PRODUTO", QStringLiteral("Cod. Produto"), 75, pedido);
    coluna(m_ultimas, "DESCRICAO_PRODUTO", QStringLiteral("Descrição"), 230, pedido);
    coluna(m_ultimas, "QUANTIDADE_EXIBICAO", QStringLiteral("Quantidade"), 70, pedido)->setSummary(SummaryKind::Sum, QStringLiteral("#,##0"));
    coluna(m_ultimas, "PESO_EXIBICAO", QStringLiteral("Peso"), 80, pedido)->setSummary(SummaryKind::Sum, QStringLiteral("#,###0.000"));
    coluna(m_ultimas, "VALOR_UNITARIO", QStringLiteral("Unitário"), 75, pedido);
    coluna(m_ultimas, "VALOR_TOTAL", QStringLiteral("Total"), 85, pedido)->setSummary(SummaryKind::Sum, QStringLiteral("#,##0.00"));
    coluna(m_ultimas, "QUANTIDADE_ORIGINAL", QStringLiteral("Qtde Original"), 80, pedido);
    coluna(m_ultimas, "DESC_TIPO_UNIDADE_MEDIDA", QStringLiteral("Und."), 60, pedido);
    coluna(m_ultimas, "QTDE_CORTE_NULO", QStringLiteral("Quantidade"), 70, cortes)->setSummary(SummaryKind::Sum, QStringLiteral("#,##0"));
    coluna(m_ultimas, "PESO_CORTE_NULO", QStringLiteral("Peso"), 75, cortes)->setSummary(SummaryKind::Sum, QStringLiteral("#,###0.000"));
    coluna(m_ultimas, "CONDICAO_PAGAMENTO", QStringLiteral("Condição de Pagamento"), 150, situacao);
    coluna(m_ultimas, "SITUACAO_PEDIDO", QStringLiteral("Situação"), 150, situacao);
    coluna(m_ultimas, "SITUACAO_APROVACAO", QStringLiteral("Situação Aprovação"), 110, situacao);
    coluna(m_ultimas, "DESCRICAO_CATEGORIA", QStringLiteral("Descrição Categoria"), 150, situacao);
    coluna(m_ultimas, "SEQUENCIAL_ROMANEIO", QStringLiteral("Romaneio"), 70, situacao);
    GridColumn *tele = coluna(m_ultimas, "TELEMARKETING", QStringLiteral("Telemarketing"), 80, situacao);
    // 1 shows a ticked box and 0 an empty one. The column is closed to editing, so the box only
    // displays the value.
    tele->setCheckBox(1, 0);
    tele->setEditable(false);
    m_ultimas->setFooterVisible(true);
    gv->addWidget(m_ultimas);

    if (m_janelaPerfil) {
        // Colours the text by the situation of the order. The column name is ignored, so all cells
        // of a row get the same colour, and the value is taken by the number of the row being
        // drawn instead of the current record. If the data set has no SITUACAO_PEDIDO field, the
        // cell keeps its style.
        m_ultimas->setCustomDrawCell([this](int row, const QString &, CellStyle &style) {
            const DataSet *ds = m_dm->dataSet(QStringLiteral("CDS_UltimasCompras"));
            const Field *f = ds->findField(QStringLiteral("SITUACAO_PEDIDO"));
            if (!f)
                return;
            const QString situacao = ds->value(row, f->index()).toString();
            // Built when the first cell is drawn and kept for all later ones, as this handler runs
            // for every cell.
            static const QHash<QString, QColor> cores = {
                {QStringLiteral("Pendente"), QColor(30, 144, 255)}, {QStringLiteral("Incompleto"), Qt::red},
                {QStringLiteral("Em Expedição"), QColor(60, 179, 113)}, {QStringLiteral("Expedido"), QColor(0, 128, 0)},
                {QStringLiteral("Aprovado"), Qt::blue}, {QStringLiteral("Cancelado"), QColor(140, 0, 140)},
                {QStringLiteral("Reprovado"), QColor(255, 111, 40)},
            };
            // Tested as a part of the text and before the table, so a longer situation that
            // contains Faturado is black too. The names in the table have to match whole, with
            // case and accents; a situation found in neither keeps the colour the grid gave it.
            if (situacao.contains(QLatin1String("Faturado")))
                style.textColor = Qt::black;
            else if (cores.contains(situacao))
                style.textColor = cores.value(situacao);
        });
        connect(m_descricao, &QLineEdit::textChanged, this, &PerfilCliente::edtDescricaoChange);
        connect(m_bCancelar, &QAbstractButton::clicked, this, &PerfilCliente::cancelarPedido);
    }
    connect(m_bUltimas, &QAbstractButton::clicked, this, [this] { runGuarded(window(), [this] { b_ultimasComprasClick(); }); });
}

// Builds the three graph tabs with empty charts and runs no query. exibeGraficos chooses the graph
// by the names given to the pages here, so both places have to change together.
void PerfilCliente::montaGraficos(QWidget *pagina)
{
    auto *v = new QVBoxLayout(pagina);
    m_graficos = new PageControl(pagina);
    m_graficos->setObjectName(QStringLiteral("PageControlGraficos"));
    v->addWidget(m_graficos);

    m_chartFaturamento = new BarChart(BarChart::Vertical);
    m_chartFaturamento->setObjectName(QStringLiteral("ChartFaturamento"));
    m_chartKg = new BarChart(BarChart::Vertical);
    m_chartKg->setObjectName(QStringLiteral("ChartFaturamentoKG"));
    for (BarChart *c : {m_chartFaturamento, m_chartKg}) {
        c->setTitle(kTituloMensal);
        c->setMarksFormat(QStringLiteral("#0.#0"));
        c->setMarksColor(kCorMarcas);
    }
    // Replaces the title set in the loop, because the weight graph has to explain how an order
    // with several invoices is counted.
    m_chartKg->setTitle(kTituloMensalPeso);
    m_chartFaturamento->setSeriesName(QStringLiteral("SeriesFaturamento"));
    m_chartKg->setSeriesName(QStringLiteral("SeriesFaturamentoQuilo"));
    m_chartProdutos = new BarChart(BarChart::Horizontal);
    m_chartProdutos->setObjectName(QStringLiteral("ChartProdutos"));
    m_chartProdutos->setTitle(kTituloProdutos);
    m_chartProdutos->setLegendVisible(false);
    m_chartProdutos->setSeriesName(QStringLiteral("BarSeriesProdutosMaisVendidos"));
    // the product names whole: the bars make room for them
    m_chartProdutos->categoryAxis()->setTruncateLabels(false);

    m_pnlFaturamento = painelGrafico(m_graficos->addPage(QStringLiteral("TabSheetGraficoFaturamento"),
                                                         QStringLiteral("Faturamento / Mês (R$)")),
                                     "pnlGraficoFaturamento", m_chartFaturamento);
    m_pnlKg = painelGrafico(m_graficos->addPage(QStringLiteral("TabSheetGraficoProdutoMes"),
                                                QStringLiteral("Faturamento / Mês (KG)")),
                            "pnlGraficoProdutosMes", m_chartKg);
    m_pnlProdutos = painelGrafico(m_graficos->addPage(QStringLiteral("TabSheetGraficoProduto"),
                                                      QStringLiteral("Produtos mais vendidos")),
                                  "pnlGraficoProdutosMaisVendidos", m_chartProdutos);
}

// ---------------------------------------------------------------------------
// loads

QVariantList PerfilCliente::clientesRede(TDMTelemarketing &dm, const QString &cnpj, const QString &cnpjMatriz)
{
    // Collects the customers that Q_MatrizFilial returns for the two CGC values. The query belongs
    // to the data module and is shared, so it is closed before its parameters are set and again at
    // the end. Without a match the list is empty, which carregaDadosCredito turns into the
    // customer alone.
    Query *q = dm.query(QStringLiteral("Q_MatrizFilial"));
    q->close();
    q->paramByName(QStringLiteral("CGC")).setAsString(cnpj);
    q->paramByName(QStringLiteral("CGC_MATRIZ")).setAsString(cnpjMatriz);
    q->open();
    QVariantList clientes;
    for (q->first(); !q->eof(); q->next())
        clientes << q->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    q->close();
    return clientes;
}

// Loads the credit figures. The customers are not passed as parameters: list 1 gets the customer
// and list 19 the network, and both have to be filled before the open. Each list is cleared first,
// or the customers of the previous load would stay in it. An empty `rede` stands for the customer
// itself, so for customer 500 without a network both lists hold just 500.
void PerfilCliente::carregaDadosCredito(double codigoCliente, const QVariantList &rede)
{
    ClientDataSet *dados = m_dm->dataSet(QStringLiteral("CDS_DadosCredito"));
    dados->close();
    LimpaClausulaIn(1);
    InsereClausulaIn(1, codigoCliente);
    LimpaClausulaIn(19);
    InsereClausulaIn(19, rede.isEmpty() ? QVariantList{codigoCliente} : rede);
    dados->open();
}

// Reopens the last purchases. `quantidade` limits them: carregaPerfilAtendimento asks for 10,
// while b_ultimasComprasClick passes 0 to the same parameter to list all. `pedido` is the order
// being edited, or 0 when there is none.
void PerfilCliente::abreUltimasCompras(double codigoCliente, int quantidade, double pedido)
{
    reabre(*m_dm->dataSet(QStringLiteral("CDS_UltimasCompras")), {{QStringLiteral("CODIGO_CLIENTE"), codigoCliente},
                                                                  {QStringLiteral("QTD"), quantidade},
                                                                  {QStringLiteral("SEQUENCIAL_PEDIDO"), pedido}});
}

// Loads the titles and remembers customer and company, so that a click on a filter box can repeat
// the load. Each box gives 1 or 0 to its own parameter.
void PerfilCliente::abreTitulos(double codigoCliente, double codigoEmpresa)
{
    m_clienteTitulos = codigoCliente;
    m_empresaTitulos = codigoEmpresa;
    reabre(*m_dm->dataSet(QStringLiteral("CDS_TitulosReceber")),
           {{QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa},
            {QStringLiteral("CODIGO_CLIENTE"), codigoCliente},
            {QStringLiteral("LIQUIDADOS"), m_liquidados->isChecked() ? 1 : 0},
            {QStringLiteral("ABERTOS"), m_emAberto->isChecked() ? 1 : 0}});
}

// The box passed in is not used. Customer and company are those of the last abreTitulos, which has
// to have run before.
void PerfilCliente::cb_LiquidadosClick(QCheckBox *)
{
    // both boxes as they are now: the clicked one decides its own parameter
    abreTitulos(m_clienteTitulos, m_empresaTitulos);
}

// Switches the limit panel between the customer's and the network's figures. Only the heading and
// the data source change; no data set is opened here, so the panel shows whatever CDS_Financeiro
// or CDS_FinanceiroRede already holds.
void PerfilCliente::configuraLimite(bool rede)
{
    if (auto *cabecalho = m_pnlLimite->findChild<QLabel *>(QStringLiteral("lblDescricaoLimite")))
        cabecalho->setText(rede ? QStringLiteral("Limite Crédito - Rede") : QStringLiteral("Limite Crédito - Cliente"));
    m_pnlLimite->setCaption(QString());
    DataSource *fonte = m_dm->source(rede ? QStringLiteral("DTS_FinanceiroRede") : QStringLiteral("DTS_Financeiro"));
    for (DBLabel *l : m_limites)
        l->setDataSource(fonte);
}

// Reopens the blocks, the occurrences and the customer's record; only the last one also depends on
// the company. The CPF/CNPJ label is not bound and does not follow this load, so
// aplicaMascaraCpfCnpj has to be called afterwards.
void PerfilCliente::abreCadastro(double codigoCliente, double codigoEmpresa)
{
    reabre(*m_dm->dataSet(QStringLiteral("CDS_Bloqueio")), {{QStringLiteral("CODIGO_CLIENTE"), codigoCliente}});
    reabre(*m_dm->dataSet(QStringLiteral("CDS_Ocorrencias")), {{QStringLiteral("codigo_cliente"), codigoCliente}});
    reabre(*m_dm->dataSet(QStringLiteral("CDS_Cliente")), {{QStringLiteral("CODIGO_CLIENTE"), codigoCliente},
                                                           {QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}});
}

// Loads all but the graphs for one customer and returns the credit mode it found, with the flag
// behind it. The order of the steps counts: the mode can only be told once CDS_Cliente is open,
// and it then decides which source the limit panel shows and which customers enter the credit
// data. A `sequencialPedidoEdicao` other than 0 is an order being edited and is passed on to the
// last purchases.
order::credito::PainelCredito PerfilCliente::carregaPerfilAtendimento(double codigoCliente, double codigoEmpresa,
                                                                      const QString &cgc, const QString &cgcMatriz,
                                                                      double sequencialPedidoEdicao)
{
    abreUltimasCompras(codigoCliente, 10, sequencialPedidoEdicao);
    if (sequencialPedidoEdicao != 0)
        m_dm->dataSet(QStringLiteral("CDS_UltimasCompras"))->first();
    const QList<QPair<QString, QVariant>> clienteEmpresa = {{QStringLiteral("CODIGO_CLIENTE"), codigoCliente},
                                                            {QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}};
    reabre(*m_dm->dataSet(QStringLiteral("CDS_Financeiro")), clienteEmpresa);
    reabre(*m_dm->dataSet(QStringLiteral("CDS_logoTipoAnaliseCredito")), {{QStringLiteral("codigo_cliente"), codigoCliente}});
    reabre(*m_dm->dataSet(QStringLiteral("CDS_FinanceiroRede")), clienteEmpresa);
    abreTitulos(codigoCliente, codigoEmpresa);

    // configuraPainelCredito: the customer's own flag decides the mode
    ClientDataSet *cliente = m_dm->dataSet(QStringLiteral("CDS_Cliente"));
    // An open CDS_Cliente is used as it stands, so the caller has to leave it closed or on this
    // customer. If it has no row, the flag keeps the default of PainelCredito.
    if (!cliente->active())
        reabre(*cliente, clienteEmpresa);
    order::credito::PainelCredito painel;
    if (!cliente->isEmpty())
        painel.ignorarLimiteCreditoMatriz = cliente->fieldByName(QStringLiteral("IGNORAR_LIMITE_CREDITO_MATRIZ")).asInteger();
    painel.modoRede = order::credito::modoRede(cgcMatriz, painel.ignorarLimiteCreditoMatriz);
    configuraLimite(painel.modoRede);

    // The network is only queried in network mode. Otherwise the empty list makes
    // carregaDadosCredito use the customer alone.
    carregaDadosCredito(codigoCliente, painel.modoRede ? clientesRede(*m_dm, cgc, cgcMatriz) : QVariantList{});
    abreCadastro(codigoCliente, codigoEmpresa);
    reabre(*m_dm->dataSet(QStringLiteral("CDS_BO")), {{QStringLiteral("codigo_cliente"), codigoCliente}});
    return painel;
}

// Lists all purchases of the customer already shown. In the profile window clearing the box also
// removes the grid's filter, through edtDescricaoChange; otherwise the old text would go on hiding
// rows of the full list.
void PerfilCliente::b_ultimasComprasClick()
{
    m_descricao->clear();
    ClientDataSet *ultimas = m_dm->dataSet(QStringLiteral("CDS_UltimasCompras"));
    // The customer is read back from the data set's own parameter, so abreUltimasCompras has to
    // have run before. It is passed again together with QTD 0, which lifts the limit of the first
    // load, and with no order being edited.
    const QVariant cliente = ultimas->paramByName(QStringLiteral("CODIGO_CLIENTE")).value();
    reabre(*ultimas, {{QStringLiteral("CODIGO_CLIENTE"), cliente},
                      {QStringLiteral("QTD"), 0},
                      {QStringLiteral("SEQUENCIAL_PEDIDO"), 0}});
    m_grbUltimas->setTitle(QStringLiteral("Últimas Compras"));
}

// Filters the rows already loaded, without a new query. CARNE becomes %CARNE% and keeps the
// products with that text anywhere in the description; 10 becomes %10%. An empty text or a lone 0
// adds no criterion, so all rows are shown.
void PerfilCliente::edtDescricaoChange(const QString &texto)
{
    GridFilter *filtro = m_ultimas->filter();
    // Clearing and adding lie within one update, so that the grid applies the finished filter once
    // instead of showing the unfiltered rows in between.
    filtro->beginUpdate();
    filtro->clear();
    if (!texto.isEmpty() && texto != QLatin1String("0"))
        filtro->addCriterion(QStringLiteral("DESCRICAO_PRODUTO"), FilterOperator::Like,
                             QVariant(QStringLiteral("%") + texto + QStringLiteral("%")));
    filtro->setActive(true);
    filtro->endUpdate();
}

// Colours the SALDO figure: -0.01 is red, while 0 and above are dark blue. The balance comes from
// the caller and is not read from the label, so a new load or a change between customer and
// network needs a new call.
void PerfilCliente::corDisponivel(double saldo)
{
    QPalette p = m_disponivel->palette();
    p.setColor(QPalette::WindowText, saldo < 0 ? QColor(Qt::red) : QColor(0, 0, 128));
    m_disponivel->setPalette(p);
}

// Writes the customer's number into its label with the mask of the entity type, J taking the CNPJ
// mask and F the CPF mask. It has to run after CDS_Cliente is loaded. Without a customer the label
// is emptied, so the number of the previous one does not stay on the screen.
void PerfilCliente::aplicaMascaraCpfCnpj()
{
    const DataSet *cliente = m_dm->dataSet(QStringLiteral("CDS_Cliente"));
    if (!cliente->active() || cliente->isEmpty()) {
        m_cpfCnpj->clear();
        return;
    }
    const QString tipo = cliente->fieldByName(QStringLiteral("TIPO_ENTIDADE")).asString();
    const QString numero = cliente->fieldByName(QStringLiteral("CPF_CNPJ")).asString();
    QString mascara;
    // Another type runs no query and leaves the mask empty, which shows the number as it is
    // stored.
    if (tipo == QLatin1String("J") || tipo == QLatin1String("F")) {
        Query q;
        q.setSql(order::sql::MascarasCpfCnpj);
        q.open();
        if (!q.isEmpty())
            mascara = q.fieldByName(tipo == QLatin1String("J") ? QStringLiteral("MASCARA_CNPJ") : QStringLiteral("MASCARA_CPF"))
                          .asString();
    }
    // The parts added to the mask say that the stored number comes without the mask's literals (0)
    // and that _ stands for a blank position. With an empty mask, or none found, EditMask is not
    // used at all.
    m_cpfCnpj->setText(mascara.isEmpty() ? numero : EditMask(mascara + QStringLiteral(";0;_")).format(numero));
}

// ---------------------------------------------------------------------------
// graphs

void PerfilCliente::repinta()
{
    // repaint draws at once, while update would wait for the event loop, which does not run during
    // the query: the waiting caption would then appear too late. Outside the profile window
    // nothing is forced.
    if (m_janelaPerfil)
        window()->repaint();
}

// Loads the graph in front and only that one, so the hidden tabs cost no query. It returns at once
// while the lower pages show the last purchases. Nothing is cached: each return to a graph queries
// again.
void PerfilCliente::exibeGraficos()
{
    if (m_detalhe->activePage() != m_detalhe->page(QStringLiteral("TabSheetGraficos")))
        return;
    // With no active page the name is empty and matches none of the tabs, so no graph is drawn.
    const QString ativa = m_graficos->activePage() ? m_graficos->activePage()->objectName() : QString();
    if (ativa == QLatin1String("TabSheetGraficoFaturamento"))
        graficoMensal(m_chartFaturamento, m_pnlFaturamento, QStringLiteral("Q_GraficoFaturamento"));
    else if (ativa == QLatin1String("TabSheetGraficoProdutoMes"))
        graficoMensal(m_chartKg, m_pnlKg, QStringLiteral("Q_GraficoProdutoMes"));
    else if (ativa == QLatin1String("TabSheetGraficoProduto"))
        graficoProdutos();
}

// The common path of both monthly graphs: empty the chart, show the waiting caption, store the
// days, run the query, then show the bars or the caption for no orders. `consulta` names a query
// that returns LABEL and VALOR, one row per bar and in the order in which the bars are to stand.
void PerfilCliente::graficoMensal(BarChart *chart, Panel *painel, const QString &consulta)
{
    chart->hide();
    chart->clear();
    painel->setCaption(kAguarde);
    repinta();

    // one row per day of the period under key 20, by the server's clock
    const QDate hoje = RetornaDataServidor().date();
    QVariantList dias;
    dias.reserve(kDiasGrafico);
    // Counts down so that the days go in from the oldest to the newest: i = 335 gives the first
    // day and i = 0 today, each at midnight.
    for (int i = kDiasGrafico - 1; i >= 0; --i)
        dias << QDateTime(hoje.addDays(-i), QTime(0, 0));
    // The list has to be cleared before it is filled, or a second graph would add the same days
    // again. It has to be complete before the query is opened.
    LimpaClausulaIn(20);
    InsereClausulaIn(20, dias);

    Query *q = m_dm->query(consulta);
    q->close();
    q->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(RetornaEmpresa());
    q->open();
    QList<BarChart::Bar> barras;
    bool algumValor = false;
    for (q->first(); !q->eof(); q->next()) {
        const double v = q->fieldByName(QStringLiteral("VALOR")).asFloat();
        barras.append({q->fieldByName(QStringLiteral("LABEL")).asString(), v});
        // One positive value is enough: 0, 0 and 150 show the chart. If all are zero it stays
        // hidden, even though the query returned rows.
        algumValor = algumValor || v > 0;
    }
    q->close();
    chart->setBars(barras);
    // The waiting caption is not removed when the chart is shown; the chart covers the panel and
    // hides it.
    chart->setVisible(algumValor);
    if (!algumValor)
        painel->setCaption(kSemPedidos);
    repinta();
}

// Follows the steps of graficoMensal but leaves list 20 alone, and here an empty result brings the
// caption for no orders, whatever the values are. The rows are not sorted here, so the query has
// to return the best sellers first: of 35 rows the first 20 are drawn and the rest are dropped.
void PerfilCliente::graficoProdutos()
{
    m_chartProdutos->clear();
    m_chartProdutos->hide();
    m_pnlProdutos->setCaption(kAguarde);
    repinta();
    Query *q = m_dm->query(QStringLiteral("Q_GraficoProdutos"));
    q->close();
    q->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(RetornaEmpresa());
    q->open();
    if (q->isEmpty()) {
        m_pnlProdutos->setCaption(kSemPedidos);
    } else {
        QList<BarChart::Bar> barras;
        for (q->first(); !q->eof() && barras.size() < kMaximoProdutos; q->next())
            barras.append({q->fieldByName(QStringLiteral("DESCRICAO_GRAFICO")).asString(),
                           q->fieldByName(QStringLiteral("PESO_GRAFICO")).asFloat()});
        m_chartProdutos->setBars(barras);
        m_chartProdutos->show();
    }
    q->close();
    repinta();
}
