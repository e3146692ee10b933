/*
 * Lists orders of a company and period in a read-only grid, narrows them by situation, and lets
 * the operator consult, cancel or reopen one. The page must be marked active by PageControl1Change
 * before AbreMinhasVendas reads anything. A period choice sets the date fields, the read takes its
 * parameters from them, the situation boxes become a filter on the result, and the current row
 * decides which buttons are enabled. Altering first reopens the order in the database and then
 * hands a copy of its data to the function given to registraAbreAtendimentoEdicao.
 */
#include "workbench/MinhasVendas.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "framework/TCF_Global_Form7.h"
#include "order/PedidoCartao.h"
#include "orderquery/SituacaoPedido.h"
#include "orderquery/TF_TelemarketingConsultaPedido.h"
#include "orderquery/TF_TelemarketingPedidoCancelamento.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupComboBox.h"
#include "workbench/MinhasVendasStatements.h"
#include "workbench/TelemarketingStatements.h"

#include "ui_MinhasVendas.h"

#include <QPainter>
#include <QPainterPath>

using platform::data::Bind;
using platform::data::ClientDataSet;
using platform::data::Connection;
using platform::data::DataSet;
using platform::data::DataSetModel;
using platform::data::DeclaredDataSet;
using platform::data::Query;
using platform::data::Transaction;
using platform::ui::CellStyle;
using platform::ui::GridColumn;
using platform::ui::GridView;
using platform::ui::MessageIcon;
using platform::ui::SummaryKind;

namespace {

// The values are compared with the index of cmbPeriodo, so they must follow the order of that
// box's items.
enum Periodo { pHoje, pOntem, pEstaSemana, pSemanaPassada, pEsteMes, pMesPassado, pPersonalizado };

// The situation boxes and their codes, in the order of the filter.
struct Situacao
{
    const char *caixa;
    const char *codigo;
};
// FiltraMinhasVendas pairs these entries with Private::caixas() by position, not by the box name.
// Moving an entry in one list without the other would filter by the wrong situation.
const Situacao kSituacoes[] = {
    {"ckbPendentes", "P"}, {"ckbIncompletos", "I"}, {"ckbEmExpedicao", "X"}, {"ckbExpedidos", "E"},
    {"ckbAprovados", "A"}, {"ckbCancelados", "C"},  {"ckbFaturados", "F"},   {"ckbReprovados", "R"},
};

// The grid's bands and columns, in order.
struct Coluna
{
    const char *campo;
    const char *titulo;
    int banda;
    int largura;
    const char *formato = nullptr;
};
// Coluna::banda is an index into this list: inserting a band in the middle shifts the columns of
// those after it.
const char *const kBandas[] = {"", "Pedido", "Condições Comerciais", "Cliente", "Faturamento", "Criação", "Alteração"};
// The columns are created in this order. The constructor later looks up NUMERO_PEDIDO, PESO,
// TOTAL_DESCONTOS and VALOR_TOTAL for the footer and uses the result without a test, so these four
// must stay.
const Coluna kColunas[] = {
    {"CODIGO_EMPRESA", "Emp.", 0, 40},
    {"NUMERO_PEDIDO", "Nº Pedido", 0, 90},
    {"SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria", 1, 65},
    {"SEQUENCIAL_ROMANEIO", "Romaneio", 1, 70},
    {"DATA_ENTREGA", "Data Entrega", 1, 85, "dd/mm/yyyy"},
    {"CODIGO_CLIENTE", "Cliente", 1, 60},
    {"NOME_FANTASIA_CLIENTE", "Nome Fantasia", 1, 200},
    {"RAZAO_SOCIAL_CLIENTE", "Razão Social", 1, 220},
    {"PESO", "Peso Total", 1, 90, ",0.000;(,0.000)"},
    {"TOTAL_DESCONTOS", "Desconto", 1, 70, ",0.00;(,0.00)"},
    {"VALOR_TOTAL", "Valor Total", 1, 100, ",0.00;(,0.00)"},
    {"SITUACAO_PED", "Situação", 1, 95},
    {"CODIGO_REPRESENTANTE", "Agente Vendas", 2, 85},
    {"NOME_FANTASIA_REPRESENTANTE", "Nome", 2, 110},
    {"DESCRICAO_TABELA_PRECO", "Tabela de Preço", 2, 170},
    {"DESCRICAO_CONDICAO_PAGAMENTO", "Condição Pagamento", 2, 130},
    {"DESCRICAO_ESPECIE_COBRANCA", "Espécie Cobrança", 2, 150},
    {"TIPO_PESSOA", "Tipo Pessoa", 3, 75},
    {"CGC_CLIENTE", "CNPJ/CPF", 3, 120},
    {"CLIENTE_CEP", "CEP", 3, 75},
    {"CLIENTE_CIDADE", "Cidade", 3, 120},
    {"CLIENTE_UF", "UF", 3, 35},
    {"REGIAO_VENDA", "Região de Venda", 3, 150},
    {"MODELO_NF", "Modelo", 4, 50},
    {"ESPECIE", "Espécie", 4, 55},
    {"NR_NF", "Nota Fiscal", 4, 75},
    {"SERIE", "Série", 4, 45},
    {"SITUACAO_NF", "Situação", 4, 80},
    {"DATA_FATURAMENTO", "Data", 4, 85, "dd/mm/yyyy"},
    {"USUARIO_CRIACAO", "Usuário", 5, 100},
    {"DATA_CRIACAO_TRATADA", "Data", 5, 135},
    {"USUARIO_ALTERACAO", "Usuário", 6, 100},
    {"DATA_ALTERACAO", "Data", 6, 135, "dd/mm/yyyy hh:nn:ss"},
};

// The tab's button glyphs: a magnifier (consult) and a pencil (alter).
QIcon desenhaGlyph(bool lupa)
{
    QPixmap pm(32, 32);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (lupa) {
        p.setPen(QPen(QColor(30, 60, 120), 3));
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QRectF(5, 5, 15, 15));
        p.setPen(QPen(QColor(90, 60, 30), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 19), QPointF(27, 27));
    } else {
        QPainterPath lapis;
        lapis.moveTo(22, 4);
        lapis.lineTo(28, 10);
        lapis.lineTo(11, 27);
        lapis.lineTo(4, 28);
        lapis.lineTo(5, 21);
        lapis.closeSubpath();
        p.setPen(QPen(QColor(120, 80, 10), 1.5));
        p.setBrush(QColor(240, 190, 60));
        p.drawPath(lapis);
    }
    return QIcon(pm);
}

// One opener is shared by all pages of the program. It is empty until registered, and being local
// to the function it is created on first use, whatever the order in which static objects start.
MinhasVendas::AbreAtendimentoEdicao &aberturaAtendimento()
{
    static MinhasVendas::AbreAtendimentoEdicao abertura;
    return abertura;
}

Connection &conexao()
{
    // The missing connection becomes an exception here, so callers can use the reference without a
    // test.
    Connection *c = Query::defaultConnection();
    if (!c)
        throw platform::data::DatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados."));
    return *c;
}

} // namespace

struct MinhasVendas::Private
{
    Ui::MinhasVendas ui;
    DeclaredDataSet minhasVendas; // Q_, DSP_, CDS_, DS_MinhasVendas
    DeclaredDataSet empresa;      // Q_, DSP_, CDS_, DS_EmpresaEmpresaMinhasVendas
    QDate hoje;
    // Whether the page is the one shown; AbreMinhasVendas does nothing while it is false.
    bool ativa = false;
    bool visitada = false;

    ClientDataSet *cds() const { return minhasVendas.dataSet; }
    GridView *grade() const { return ui.Grd_MinhasVendas; }
    QList<QCheckBox *> caixas() const
    {
        // Same order as kSituacoes, which the filter relies on.
        return {ui.ckbPendentes, ui.ckbIncompletos, ui.ckbEmExpedicao, ui.ckbExpedidos,
                ui.ckbAprovados, ui.ckbCancelados,  ui.ckbFaturados,   ui.ckbReprovados};
    }
};

MinhasVendas::MinhasVendas(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    // The order of the set-up counts: the widgets must exist before anything is attached to them,
    // and the data set must be declared before the grid's model is built on its source.
    Ui::MinhasVendas &ui = d->ui;
    ui.setupUi(this);

    d->minhasVendas = platform::data::declare(this, {
        .name = QStringLiteral("MinhasVendas"),
        .sql = workbench::sql::Q_MinhasVendas,
        .updateMode = platform::data::UpdateMode::WhereKeyOnly,
        .displayFormats = {{QStringLiteral("DESCONTO_PROMOCIONAL"), QStringLiteral(",0.000000")},
                           {QStringLiteral("DESCONTO_ESPECIAL"), QStringLiteral(",0.00")},
                           {QStringLiteral("DESCONTO_DUPLICATA"), QStringLiteral(",0.00")},
                           {QStringLiteral("VALOR_FRETE"), QStringLiteral(",0.00")}},
        .sourceAutoEdit = false,
        .afterOpen = [this](DataSet &) { CDS_MinhasVendasAfterOpen(); },
    });
    ClientDataSet *cds = d->cds();
    // The parameter types are fixed once here; CODIGO_EMPRESA later receives the combo box's
    // QVariant, which need not have the type the query expects.
    cds->paramByName(QStringLiteral("CODIGO_EMPRESA")).setDataType(platform::data::FieldType::Float);
    cds->paramByName(QStringLiteral("DATA")).setDataType(platform::data::FieldType::Date);
    cds->paramByName(QStringLiteral("DATA_FINAL")).setDataType(platform::data::FieldType::Date);
    cds->paramByName(QStringLiteral("MINHAVENDAAGENTE")).setDataType(platform::data::FieldType::Int32);
    cds->AfterScroll = [this](DataSet &) { CDS_MinhasVendasAfterScroll(); };

    d->empresa = platform::data::declare(this, {.name = QStringLiteral("EmpresaEmpresaMinhasVendas"),
                                                .sql = workbench::sql::Q_Empresa,
                                                .afterOpen = [this](DataSet &) { AjustaColunaNomeMinhasVendas(); }});
    // Hooked on both opening and scrolling, because which name column is shown depends on the
    // company row that is current.
    d->empresa.dataSet->AfterScroll = [this](DataSet &) { AjustaColunaNomeMinhasVendas(); };
    ui.cmbEmpresaMinhasVendas->setListSource(d->empresa.source);
    ui.cmbEmpresaMinhasVendas->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    // ---- the grid
    GridView *g = d->grade();
    g->setModel(new DataSetModel(d->minhasVendas.source, this));
    g->setReadOnly(true);
    g->setRowSelect(true);
    // Without the library the grid keeps its own style. With it, only the background of the even
    // rows is changed and the rest of the sheet is applied as it comes.
    if (TGlobal_Library *lib = TGlobal_Library::instance()) {
        platform::ui::GridStyleSheet folha = lib->Default2();
        platform::ui::GridStyle par = folha.style(platform::ui::GridElement::ContentEven)
                                          ? *folha.style(platform::ui::GridElement::ContentEven)
                                          : platform::ui::GridStyle{};
        par.background = QColor(212, 212, 212);
        folha.set(platform::ui::GridElement::ContentEven, par);
        g->applyStyleSheet(folha);
    }
    // The bands go in before the columns, which refer to them by number.
    for (const char *banda : kBandas)
        g->addBand(QString::fromUtf8(banda));
    g->beginUpdate();
    for (const Coluna &c : kColunas) {
        GridColumn *coluna = g->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.banda);
        coluna->setObjectName(QStringLiteral("View_MinhasVendas") + QString::fromLatin1(c.campo));
        coluna->setWidth(c.largura);
        if (c.formato)
            coluna->setDisplayFormat(QString::fromLatin1(c.formato));
    }
    g->endUpdate();
    g->setFooterVisible(true);
    // The order count (every row is one order) reads "N Pedidos", and
    // nothing without orders.
    g->column(QStringLiteral("NUMERO_PEDIDO"))->setSummary(SummaryKind::Count, QStringLiteral(",0' Pedidos';;''"));
    // The sums show nothing when there is nothing to sum.
    g->column(QStringLiteral("PESO"))->setSummary(SummaryKind::Sum, QStringLiteral(",0.000;;''"));
    g->column(QStringLiteral("TOTAL_DESCONTOS"))->setSummary(SummaryKind::Sum, QStringLiteral(",0.00;;''"));
    g->column(QStringLiteral("VALOR_TOTAL"))->setSummary(SummaryKind::Sum, QStringLiteral(",0.00;;''"));
    // The column argument is ignored, so each cell takes the colour of its row's situation and the
    // whole line reads in one colour.
    g->setCustomDrawCell([g](int row, const QString &, CellStyle &style) {
        // View_MinhasVendasCustomDrawCell
        style.textColor = corSituacaoPedido(g->value(row, QStringLiteral("SITUACAO_PED")).toString());
    });
    // A double click does not pass through the button, so the button's state is tested here to
    // keep both ways under the same rule.
    connect(g, &QAbstractItemView::doubleClicked, this, [this] {
        if (d->ui.btn_consultapedido->isEnabled())
            platform::ui::runGuarded(window(), [this] { btn_consultapedidoClick(); });
    });

    // ---- the controls
    ui.btn_consultapedido->setIcon(desenhaGlyph(true));
    ui.btnAlterarPedido->setIcon(desenhaGlyph(false));
    ui.btnCancelarPedidos->setIcon(TCF_Global_Form7::glyph(QStringLiteral("Cancela")));
    // No order is loaded yet; the data set's open and scroll handlers enable the buttons
    // afterwards.
    for (platform::ui::SpeedButton *b : {ui.btn_consultapedido, ui.btnAlterarPedido, ui.btnCancelarPedidos})
        b->setEnabled(false);
    // Wraps a member function in a slot that runs it under runGuarded. The actions can throw, for
    // instance when the database fails, and an exception must not travel out of a slot into Qt's
    // event loop.
    const auto guardado = [this](void (MinhasVendas::*acao)()) {
        return [this, acao] { platform::ui::runGuarded(window(), [this, acao] { (this->*acao)(); }); };
    };
    connect(ui.btn_consultapedido, &QAbstractButton::clicked, this, guardado(&MinhasVendas::btn_consultapedidoClick));
    connect(ui.btnAlterarPedido, &QAbstractButton::clicked, this, guardado(&MinhasVendas::btnAlterarPedidoClick));
    connect(ui.btnCancelarPedidos, &QAbstractButton::clicked, this, guardado(&MinhasVendas::btnCancelarPedidosClick));
    // activated, like clicked on the check boxes, comes only from the operator's own choice.
    // Setting the company or the period from code therefore starts no read, as with the
    // setCurrentIndex call below.
    connect(ui.cmbEmpresaMinhasVendas, &QComboBox::activated, this, guardado(&MinhasVendas::AbreMinhasVendas));
    connect(ui.cmbPeriodo, &QComboBox::activated, this, guardado(&MinhasVendas::AplicaPeriodo));
    connect(ui.DataFinal, &QDateEdit::editingFinished, this, [this] {
        // DataFinalExit: only a range the operator types is loaded here
        if (d->ui.cmbPeriodo->currentIndex() == pPersonalizado)
            platform::ui::runGuarded(window(), [this] { AbreMinhasVendas(); });
    });
    connect(ui.CkB_AgenteVenda, &QCheckBox::clicked, this, guardado(&MinhasVendas::AbreMinhasVendas));
    for (QCheckBox *c : d->caixas()) {
        // ckbPendentesClick
        connect(c, &QCheckBox::clicked, this, [this] { platform::ui::runGuarded(window(), [this] { FiltraMinhasVendas(true); }); });
    }
    // The fixed caption covers the two date fields, which are uncovered only for a custom period.
    ui.cmbPeriodo->setCurrentIndex(pHoje);
    ui.stkPeriodo->setCurrentWidget(ui.pnlPeriodo);
}

// Defined here because unique_ptr can only destroy Private where the type is complete.
MinhasVendas::~MinhasVendas() = default;

ClientDataSet *MinhasVendas::CDS_MinhasVendas() const
{
    return d->cds();
}

void MinhasVendas::registraAbreAtendimentoEdicao(AbreAtendimentoEdicao abertura)
{
    // The buttons do not change at once; they take a newly registered opener into account at the
    // next open or scroll of the list. An empty function switches altering off.
    aberturaAtendimento() = std::move(abertura);
}

// ===========================================================================
// Showing, entering and leaving

void MinhasVendas::prepara(const QDate &hoje, const QVariant &empresa)
{
    // No orders are read here: setDate does not emit editingFinished. The thirty-day range is only
    // a starting value, which AplicaPeriodo replaces when the page is entered with the list
    // closed.
    d->hoje = hoje;
    d->ui.DataFinal->setDate(hoje);
    d->ui.Data->setDate(hoje.addDays(-30));
    // Closed and opened again so that the companies are fresh, and the key is set last, when the
    // list it refers to has been read.
    d->empresa.dataSet->close();
    d->empresa.dataSet->open();
    d->ui.cmbEmpresaMinhasVendas->setKeyValue(empresa);
}

void MinhasVendas::PageControl1Change(bool ativa)
{
    // Must be set before the calls below, since AbreMinhasVendas returns at once while it is
    // false.
    d->ativa = ativa;
    if (!ativa)
        return;
    // Covers a page entered without prepara having given a valid date: the server's date is used,
    // not the workstation's.
    if (!d->hoje.isValid())
        d->hoje = RetornaDataServidor().date();
    // Coming back to a list that is still open reads it again with the parameters it had. A closed
    // one, on the first entry or after fecha, starts from the period chosen.
    if (d->cds()->active()) {
        FiltraMinhasVendas(true);
    } else {
        d->visitada = true;
        AplicaPeriodo();
    }
}

void MinhasVendas::fecha()
{
    d->cds()->close();
}

std::pair<QDate, QDate> MinhasVendas::periodo(int indice, const QDate &hoje)
{
    // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 1 and Saturday into
    // 7. For a Wednesday, 3 becomes 4 and domingo is three days earlier; for a Sunday it is the
    // day itself.
    const int diaSemana = hoje.dayOfWeek() % 7 + 1; // 1 Sunday ... 7 Saturday
    const QDate domingo = hoje.addDays(1 - diaSemana);
    // The ends of months are found as the day before a first day, so month lengths and leap years
    // need no table. For 15 March, this month runs from 1 to 31 March and the last one from 1
    // February to its 28th or 29th.
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    switch (indice) {
    case pHoje: return {hoje, hoje};
    case pOntem: return {hoje.addDays(-1), hoje.addDays(-1)};
    // The week runs through Saturday, so the range may end after today, as this month's may.
    case pEstaSemana: return {domingo, domingo.addDays(6)};
    case pSemanaPassada: return {domingo.addDays(-7), domingo.addDays(-1)};
    case pEsteMes: return {primeiro, primeiro.addMonths(1).addDays(-1)};
    case pMesPassado: return {primeiro.addMonths(-1), primeiro.addDays(-1)};
    // The custom period has no computed range; AplicaPeriodo handles it before calling this.
    default: return {};
    }
}

void MinhasVendas::AplicaPeriodo()
{
    Ui::MinhasVendas &ui = d->ui;
    if (!d->hoje.isValid())
        d->hoje = RetornaDataServidor().date();
    const int escolha = ui.cmbPeriodo->currentIndex();
    if (escolha == pPersonalizado) {
        // The dates come uncovered and empty; nothing is read until the
        // operator leaves the last one.
        ui.Data->setSpecialValueText(QStringLiteral(" "));
        // QDateEdit shows this text in place of its minimum date, which is how a field looks
        // empty. It has to be a space, because an empty text turns the feature off.
        ui.DataFinal->setSpecialValueText(QStringLiteral(" "));
        // The minimum date doubles as the mark for "not typed yet", which AbreMinhasVendas tests
        // before reading.
        ui.Data->setDate(ui.Data->minimumDate());
        ui.DataFinal->setDate(ui.DataFinal->minimumDate());
        ui.stkPeriodo->setCurrentWidget(ui.pnlDatas);
        ui.Data->setFocus();
        repaint();
        return;
    }
    const auto [inicio, fim] = periodo(escolha, d->hoje);
    // Takes the blank display back, so that the fields show whatever date they hold.
    ui.Data->setSpecialValueText(QString());
    ui.DataFinal->setSpecialValueText(QString());
    ui.Data->setDate(inicio);
    ui.DataFinal->setDate(fim);
    ui.pnlPeriodo->setCaption(inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("  a  ")
                              + fim.toString(QStringLiteral("dd/MM/yyyy")));
    ui.stkPeriodo->setCurrentWidget(ui.pnlPeriodo);
    // Comes after both dates are set, because the read takes its range from the fields and not
    // from the values computed above.
    AbreMinhasVendas();
    repaint();
}

// ===========================================================================
// The list

void MinhasVendas::AbreMinhasVendas()
{
    // Guards calls that arrive while another page is in front; the list is then read or refreshed
    // when this one is entered.
    if (!d->ativa)
        return;
    Ui::MinhasVendas &ui = d->ui;
    const QDate inicio = ui.Data->date();
    const QDate fim = ui.DataFinal->date();
    // A typed range not yet complete reads nothing.
    if (inicio == ui.Data->minimumDate() || fim == ui.DataFinal->minimumDate())
        return;
    ClientDataSet *cds = d->cds();
    // The grid stays hidden during the read and must be shown again on both ways out, the normal
    // one and the exception.
    d->grade()->hide();
    ui.pnlMinhasVendas->repaint();
    // The set is closed before its parameters change, so that the open below runs the query with
    // the new values.
    cds->close();
    cds->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(ui.cmbEmpresaMinhasVendas->keyValue());
    cds->paramByName(QStringLiteral("DATA")).setAsDate(inicio);
    cds->paramByName(QStringLiteral("DATA_FINAL")).setAsDate(fim);
    cds->paramByName(QStringLiteral("MINHAVENDAAGENTE")).setAsInteger(ui.CkB_AgenteVenda->isChecked() ? 1 : 0);
    // Matched by exactly one enableControls on either path. FiltraMinhasVendas(false) makes no
    // such pair of its own, so the data set stays detached from the grid until the filter is in
    // place.
    cds->disableControls();
    try {
        cds->open();
        // The orders have just been read; passing true would run the query a second time.
        FiltraMinhasVendas(false);
    } catch (...) {
        cds->enableControls();
        d->grade()->show();
        throw;
    }
    cds->enableControls();
    d->grade()->show();
    CDS_MinhasVendasAfterScroll();
}

void MinhasVendas::FiltraMinhasVendas(bool recarrega)
{
    ClientDataSet *cds = d->cds();
    // A closed list is left alone and the boxes keep their state, which AbreMinhasVendas applies
    // when it next opens the list.
    if (recarrega) {
        // the boxes read the orders again, with the same parameters
        if (!cds->active())
            return;
        cds->disableControls();
        try {
            cds->close();
            cds->open();
        } catch (...) {
            // The controls must be freed before the error goes on, or the grid would stop
            // following the data set.
            cds->enableControls();
            throw;
        }
        cds->enableControls();
    }
    // With Pendentes and Faturados checked the filter reads SITUACAO_PED_FILTRO IN ('P','F').
    QStringList codigos;
    const QList<QCheckBox *> caixas = d->caixas();
    for (int i = 0; i < caixas.size(); ++i) {
        if (caixas[i]->isChecked())
            codigos << u'\'' + QString::fromLatin1(kSituacoes[i].codigo) + u'\'';
    }
    // With no box checked the list must come out empty. 'VAZIO' is none of the codes in
    // kSituacoes, and it keeps the IN list from being empty.
    if (codigos.isEmpty())
        codigos << QStringLiteral("'VAZIO'");
    cds->setFilter(QStringLiteral("SITUACAO_PED_FILTRO IN (") + codigos.join(u',') + u')');
    cds->setFiltered(true);
    // A new filter can leave another row current, or none, so the buttons are worked out again.
    CDS_MinhasVendasAfterScroll();
}

void MinhasVendas::AjustaColunaNomeMinhasVendas()
{
    ClientDataSet *empresas = d->empresa.dataSet;
    // Exactly one of the two name columns is visible. The company's TIPO_NOME_CLIENTE of R selects
    // RAZAO_SOCIAL_CLIENTE; any other value, or no company row, selects NOME_FANTASIA_CLIENTE.
    const bool razao = empresas->active() && !empresas->isEmpty()
                       && empresas->fieldByName(QStringLiteral("TIPO_NOME_CLIENTE")).asString() == u"R";
    if (GridColumn *c = d->grade()->column(QStringLiteral("NOME_FANTASIA_CLIENTE")))
        c->setVisible(!razao);
    if (GridColumn *c = d->grade()->column(QStringLiteral("RAZAO_SOCIAL_CLIENTE")))
        c->setVisible(razao);
}

void MinhasVendas::CDS_MinhasVendasAfterOpen()
{
    // Looks only at whether there are rows; CDS_MinhasVendasAfterScroll then refines the result by
    // the current order's situation.
    const bool linhas = !d->cds()->isEmpty();
    d->ui.btn_consultapedido->setEnabled(linhas);
    d->ui.btnAlterarPedido->setEnabled(linhas && bool(aberturaAtendimento()));
    d->ui.btnCancelarPedidos->setEnabled(linhas);
}

void MinhasVendas::CDS_MinhasVendasAfterScroll()
{
    ClientDataSet *cds = d->cds();
    // An open list can still have no current order, for example when the filter hides them all.
    const bool linha = cds->active() && !cds->isEmpty();
    d->ui.btn_consultapedido->setEnabled(linha);
    if (!linha) {
        d->ui.btnCancelarPedidos->setEnabled(false);
        d->ui.btnAlterarPedido->setEnabled(false);
        return;
    }
    const QString situacao = cds->fieldByName(QStringLiteral("SITUACAO_PED_FILTRO")).asString();
    // Only an order already cancelled blocks this button; an invoiced one, F, leaves it enabled
    // while altering is refused below.
    d->ui.btnCancelarPedidos->setEnabled(situacao != u"C");
    // Cancelled and invoiced orders are never reopened, distributed or not.
    bool altera;
    // For the other situations, DISTRIBUICAO_REDE 1 allows altering whatever the origin. Otherwise
    // the order must have no origin: with DISTRIBUICAO_REDE 0 and SEQUENCIAL_PEDIDO_ORIGEM 812 the
    // button stays off, with origin 0 it is on.
    if (situacao == u"C" || situacao == u"F")
        altera = false;
    else if (cds->fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).asInteger() == 1)
        altera = true;
    else
        altera = cds->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).asFloat() == 0;
    d->ui.btnAlterarPedido->setEnabled(altera && bool(aberturaAtendimento()));
}

// ===========================================================================
// The buttons

void MinhasVendas::btn_consultapedidoClick()
{
    ClientDataSet *cds = d->cds();
    if (!cds->active() || cds->isEmpty())
        return;
    ShowConsultaPedido(window(), cds->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat(),
                       d->ui.cmbEmpresaMinhasVendas->keyValue().toDouble());
}

void MinhasVendas::btnCancelarPedidosClick()
{
    ClientDataSet *cds = d->cds();
    if (!d->ui.btnCancelarPedidos->isEnabled() || !cds->active() || cds->isEmpty())
        return;
    // No is the default answer, so a stray Enter cancels nothing.
    const auto resposta = platform::ui::showMessage({QStringLiteral("Deseja cancelar o pedido selecionado ?"), QString(),
                                                     MessageIcon::Question, QMessageBox::Yes | QMessageBox::No,
                                                     QMessageBox::No},
                                                    window());
    if (resposta != QMessageBox::Yes)
        return;
    ShowPedidoCancelamento(window(), cds->fieldByName(QStringLiteral("sequencial_pedido")).asFloat());
    // Read again whatever the cancellation window did, since its result is not known here.
    AbreMinhasVendas();
}

void MinhasVendas::btnAlterarPedidoClick()
{
    ClientDataSet *cds = d->cds();
    const AbreAtendimentoEdicao abertura = aberturaAtendimento();
    if (!abertura || !cds->active() || cds->isEmpty())
        return;
    // Everything is copied out of the row first, so the order reopened and the one handed to the
    // opener are the same even if the current row changes meanwhile. The company is the one chosen
    // in the box, not a field of the row.
    ContextoAlteracao contexto;
    contexto.cgc_matriz = cds->fieldByName(QStringLiteral("CGC_MATRIZ")).asString();
    contexto.codigoRepresentante = cds->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat();
    contexto.codigo_cliente = cds->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    contexto.cond_pagamento = cds->fieldByName(QStringLiteral("SEQUENCIAL_CONDICAO_PAGAMENTO")).asFloat();
    contexto.tab_preco = cds->fieldByName(QStringLiteral("SEQUENCIAL_TABELA_PRECO")).asFloat();
    contexto.cat_pedido = cds->fieldByName(QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO")).asFloat();
    contexto.empresa_selecionada = d->ui.cmbEmpresaMinhasVendas->keyValue().toDouble();
    contexto.sequencial_pedido = cds->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    const QString situacao = cds->fieldByName(QStringLiteral("SITUACAO_PED_FILTRO")).asString();
    // Whatever happens, the list is read again.
    struct Recarrega
    {
        MinhasVendas *pagina;
        // The destructor runs on the refusal, after the opener returns and when either throws. The
        // read is guarded because destructors are noexcept by default: an exception escaping from
        // one would end the program.
        ~Recarrega() { platform::ui::runGuarded(pagina->window(), [this] { pagina->AbreMinhasVendas(); }); }
    } recarrega{this};
    if (!ReabrePedido(contexto.sequencial_pedido, situacao))
        return;
    // By now the reopening is committed, so an opener that fails or is abandoned leaves the order
    // open.
    abertura(window(), contexto);
}

// ===========================================================================
// Reopening an order

bool MinhasVendas::possuiPedidosDistribuidos(DataSet &pedido)
{
    // True only for an order that has no origin itself, is marked for distribution and has at
    // least one distributed order counted. The two field tests come first and spare the query for
    // the rest. Origin is tested for null here, whereas the button rule compares it with 0.
    if (!pedido.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).isNull())
        return false;
    if (pedido.fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).asInteger() != 1)
        return false;
    Query q;
    q.setSql(workbench::sql::PedidosDistribuidos);
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(pedido.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat());
    q.open();
    return q.fieldByName(QStringLiteral("QUANTIDADE")).asInteger() > 0;
}

bool MinhasVendas::ReabrePedido(double sequencialPedido, const QString &situacao)
{
    // All refusals come before the first write, so a false return leaves the order untouched. The
    // order is read afresh, because the row in the list may be older than what the database now
    // holds.
    Query pedido;
    pedido.setSql(workbench::sql::Q_PedidoReabertura);
    pedido.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
    pedido.open();
    // An order no longer found is refused without a message; the caller's reload brings the list
    // up to date.
    if (pedido.isEmpty())
        return false;

    // Reopening sets the order back to open: an invoiced or cancelled order
    // would come back to life.
    const QString atual = pedido.fieldByName(QStringLiteral("SITUACAO")).asString();
    if (atual == u"F" || atual == u"C") {
        platform::ui::showMessage({atual == u"F" ? QStringLiteral("Operação não permitida! O Pedido selecionado já foi Faturado e não pode ser alterado.")
                                                  : QStringLiteral("Operação não permitida! O Pedido selecionado está Cancelado e não pode ser alterado."),
                                   QString(), MessageIcon::Error, QMessageBox::Ok},
                                  window());
        return false;
    }
    if (situacao != u"I") {
        Query permissao;
        permissao.setSql(workbench::sql::PermiteReabrirPedido);
        permissao.open();
        if (permissao.fieldByName(QStringLiteral("PERMITE_REABRIR_PEDIDO")).asInteger() != 1) {
            platform::ui::showMessage({QStringLiteral("Atenção! Usuário sem permissão para Reabrir pedido. Verifique!"), QString(),
                                       MessageIcon::Warning, QMessageBox::Ok},
                                      window());
            return false;
        }
    }
    // Orders charged by card have a rule of their own, decided from the kind of charge and the
    // card's situation.
    if (!order::cartao::permiteReabrirPedido(pedido.fieldByName(QStringLiteral("TIPO_ESPECIE_COBRANCA")).asString(),
                                             pedido.fieldByName(QStringLiteral("CARTAO_SITUACAO")).asString())) {
        platform::ui::showMessage({order::cartao::kMensagemReaberturaCartao, QString(), MessageIcon::Error, QMessageBox::Ok},
                                  window());
        return false;
    }
    if (pedido.fieldByName(QStringLiteral("TRANSFERENCIAS")).asInteger() > 0) {
        platform::ui::showMessage({QStringLiteral("Operação não permitida! O Pedido selecionado é proveniente de uma transferência e "
                                                  "não pode ser alterado nesta tela."),
                                   QString(), MessageIcon::Error, QMessageBox::Ok},
                                  window());
        return false;
    }

    Connection &c = conexao();
    // The same key serves each of the statements below.
    const platform::data::Binds chave{Bind{QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido}};
    {
        Transaction t(c);
        // Asked before any statement changes the order. A distributed order needs two statements,
        // its reopening and the undoing of the distribution; sharing one transaction, with a
        // single commit after both, keeps them from being saved separately.
        if (possuiPedidosDistribuidos(pedido)) {
            c.execute(workbench::sql::ReabrePedidoDistribuido, chave);
            c.execute(workbench::sql::DesfazDistribuicao, chave);
        } else {
            c.execute(workbench::sql::ReabrePedido, chave);
        }
        t.commit();
    }
    {
        // Starts only after the reopening is committed. If the revalidation throws, the order
        // stays reopened, the opener is not called and the caller's reload shows the new
        // situation.
        Transaction t(c);
        c.execute(workbench::sql::RevalidaPedido, chave);
        t.commit();
    }
    return true;
}
