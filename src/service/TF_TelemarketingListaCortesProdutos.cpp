/*
 * Shows one customer's pending and discarded cuts in two grids and lets the operator put ticked
 * pending cuts back into an order or discard them. FormShow loads both lists through reabreListas,
 * and each opening of the pending list switches the buttons. The ticks live in the FLAG field of
 * the pending dataset, where both actions read them. Reclaiming first raises quantities in the
 * caller's catalogue, then calls insereProdutos, and restores the saved rows if that call throws.
 * The reclaimed item numbers stay in the dialog's state, and mostra derives its answer from them.
 */
#include "service/TF_TelemarketingListaCortesProdutos.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "platform/Decimal.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"
#include "service/ListaCortesStatements.h"

#include "ui_TF_TelemarketingListaCortesProdutos.h"

#include <QPointer>
#include <QPushButton>
#include <QToolBar>

using namespace platform::data;
using platform::Decimal;
using platform::ui::GridColumn;
using platform::ui::GridView;
using platform::ui::SummaryKind;

namespace {

// Keys under which item numbers are handed to InsereClausulaIn. The discard and the reclaim use
// different ones, so neither mixes its list with the other's.
constexpr int kChaveDescarte = 19;
constexpr int kChaveRecuperados = 91;

const QString kQtde = QStringLiteral("#,##0");
const QString kPeso = QStringLiteral("###,##0.000");

// One grid column as constant data. The banda is a zero-based position in the band list given to
// montaGrade, so the two must be changed together.
struct Coluna
{
    const char *campo;
    const char *titulo;
    int banda;
    int largura;
    // Null leaves the column without a display format of its own; the footer sum reuses this same
    // format.
    const char *formato = nullptr;
    bool soma = false;
};

// Bands: 0 the cut, 1 "Corte", 2 unit and price, 3 the stock, 4 the rest.
const Coluna kPendentes[] = {
    {"FLAG", "...", 0, 30},
    {"CODIGO_PRODUTO", "Código", 0, 60},
    {"DESCRICAO_PRODUTO", "Descrição", 0, 220},
    {"NUMERO_PEDIDO", "Pedido", 0, 70},
    {"QTDE_CORTE", "Qtde", 1, 60, "#,##0", true},
    {"PESO_CORTE", "KG", 1, 80, "###,##0.000", true},
    {"CODIGO_UNIDADE_MEDIDO", "Unid.", 2, 45},
    {"VALOR_UNITARIO", "Vlr. Unit.", 2, 80, "###,##0.0000"},
    {"DISPONIVEL_CAIXA", "Qtde", 3, 60, "#,##0", true},
    {"DISPONIVEL_PESO", "KG", 3, 80, "###,##0.000", true},
    {"DATA_CORTE", "Data Corte", 4, 80, "dd/mm/yyyy"},
    {"USUARIO_CORTE", "Usuário Corte", 4, 100},
    {"SEQUENCIAL_ITEM_PEDIDO", "Item", 4, 60},
    {"JUSTIFICATIVA_CORTE", "Justificativa Corte", 4, 220},
};
// Uses bands 0 to 2, matching the three bands the constructor passes for this grid.
const Coluna kDescartados[] = {
    {"CODIGO_PRODUTO", "Código", 0, 60},
    {"DESCRICAO_PRODUTO", "Descrição", 0, 220},
    {"NUMERO_PEDIDO", "Pedido", 0, 70},
    {"QTDE_CORTE", "Qtde", 1, 60, "#,##0", true},
    {"PESO_CORTE", "KG", 1, 80, "###,##0.000", true},
    {"CODIGO_UNIDADE_MEDIDO", "Unid.", 2, 45},
    {"VALOR_UNITARIO", "Vlr. Unit.", 2, 80, "###,##0.0000"},
    {"DATA_DESCARTE", "Data Descarte", 2, 120, "dd/mm/yyyy hh:nn"},
    {"USUARIO_DESCARTE", "Usuário Descarte", 2, 110},
};

// N is deduced from the array, so a column added to a table above is picked up without touching a
// count.
template <std::size_t N> void montaGrade(GridView *g, const Coluna (&colunas)[N], const QStringList &bandas)
{
    g->setReadOnly(true);
    g->setRowSelect(true);
    if (TGlobal_Library *lib = TGlobal_Library::instance())
        g->applyStyleSheet(lib->Default2());
    // Bands go in before the columns, because each column names its band by position.
    for (const QString &banda : bandas)
        g->addBand(banda);
    for (const Coluna &c : colunas) {
        GridColumn *coluna = g->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.banda);
        // The object name comes from the field, for example "colFLAG", so renaming a field in the
        // tables renames the column object too.
        coluna->setObjectName(QStringLiteral("col") + QString::fromLatin1(c.campo));
        coluna->setWidth(c.largura);
        if (c.formato)
            coluna->setDisplayFormat(QString::fromLatin1(c.formato));
        if (c.soma)
            coluna->setSummary(SummaryKind::Sum, QString::fromLatin1(c.formato));
    }
    g->setFooterVisible(true);
}

// Resolves a field name to its position, so that callers can read value(row, position) without
// moving the current record.
int indice(const DataSet &ds, const char *campo)
{
    return ds.fieldByName(QLatin1String(campo)).index();
}

} // namespace

struct TF_TelemarketingListaCortesProdutos::Private
{
    Ui::TF_TelemarketingListaCortesProdutos ui;
    double codigoCliente = 0;
    // A copy of the caller's structure, but its catalogo still points at the caller's dataset,
    // which must outlive the dialog.
    Pedido pedido;
    DeclaredDataSet pendentes;
    DeclaredDataSet descartados;
    platform::ui::SpeedButton *btnRecuperar = nullptr;
    platform::ui::SpeedButton *btnDescartar = nullptr;
    // Filled once the insertion into the order has gone through; it stays empty when the operator
    // just closes the dialog or only discards.
    QList<double> recuperados;
    // catalogue rows as they were before this reclaim added to them
    struct LinhaCatalogo
    {
        Bookmark linha;
        QVariant quantidade, valorUnitario, valorTotal;
    };
    // Kept in the order of the changes. Two cuts of the same product leave two entries for one
    // catalogue row.
    QList<LinhaCatalogo> antes;
};

TF_TelemarketingListaCortesProdutos::TF_TelemarketingListaCortesProdutos(double codigoCliente, const Pedido &pedido,
                                                                         QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    // FormCreate
    setObjectName(QStringLiteral("F_TelemarketingListaCortesProdutos"));
    QWidget *form = setUpForm(d->ui);
    setBorderStyle(BorderStyle::Sizeable);
    resize(form->width(), form->height() + 50);
    d->codigoCliente = codigoCliente;
    d->pedido = pedido;

    d->btnRecuperar = addToolButton(QStringLiteral("btnRecuperar"), QStringLiteral("&Recuperar"),
                                    QStringLiteral("Recuperar Produto"), glyph(QStringLiteral("OK")));
    d->btnDescartar = addToolButton(QStringLiteral("btnDescartar"), QStringLiteral("&Descartar"),
                                    QStringLiteral("Descartar Produto"), glyph(QStringLiteral("Cancela")));
    connect(d->btnRecuperar, &QAbstractButton::clicked, this,
            [this] { platform::ui::runGuarded(this, [this] { btnRecuperarClick(); }); });
    connect(d->btnDescartar, &QAbstractButton::clicked, this,
            [this] { platform::ui::runGuarded(this, [this] { btnDescartarClick(); }); });

    // the ticks are the operator's: kept in the list, never written
    d->pendentes = declare(this, {.name = QStringLiteral("Pendentes"),
                                  .sql = service::sql::Q_Pendentes,
                                  .readOnly = false,
                                  .displayFormats = {{QStringLiteral("VALOR_UNITARIO"), QStringLiteral("###,##0.0000")},
                                                     {QStringLiteral("PESO_CORTE"), kPeso},
                                                     {QStringLiteral("DISPONIVEL_PESO"), kPeso}},
                                  .afterOpen = [this](DataSet &) { CDS_PendentesAfterOpen(); }});
    d->descartados = declare(this, {.name = QStringLiteral("Descartados"), .sql = service::sql::Q_Descartados});
    // The parameter's type is fixed here once; its value is set by reabreListas before every
    // opening.
    for (const DeclaredDataSet &ds : {d->pendentes, d->descartados})
        ds.dataSet->paramByName(QStringLiteral("CODIGO_CLIENTE")).setDataType(FieldType::Float);

    GridView *pendentes = d->ui.cxGridPendentesDBBandedTableView1;
    pendentes->setModel(new DataSetModel(d->pendentes.source, this));
    montaGrade(pendentes, kPendentes,
               {QString(), QStringLiteral("Corte"), QString(), QStringLiteral("Estoque Diponível"), QString()});
    // The checked and unchecked values must stay 1 and 0: marcaVisiveis writes them and both
    // button handlers compare with 1.
    pendentes->column(QStringLiteral("FLAG"))->setCheckBox(1, 0);
    // Hidden from the operator only; the code reads this key from the dataset, not from the grid.
    pendentes->column(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"))->setVisible(false);
    pendentes->setColumnFiltering(true);
    GridView *descartados = d->ui.cxGridDescartesDBBandedTableView1;
    descartados->setModel(new DataSetModel(d->descartados.source, this));
    montaGrade(descartados, kDescartados, {QString(), QStringLiteral("Corte"), QString()});
    descartados->setColumnFiltering(true);

    connect(d->ui.btnSelecionarTodos, &QAbstractButton::clicked, this,
            [this] { platform::ui::runGuarded(this, [this] { marcaVisiveis(1); }); });
    connect(d->ui.btnDesmarcarTodos, &QAbstractButton::clicked, this,
            [this] { platform::ui::runGuarded(this, [this] { marcaVisiveis(0); }); });
    // A negative value asks for inversion, while 1 and 0 are written as they are.
    connect(d->ui.btnInverterSelecao, &QAbstractButton::clicked, this,
            [this] { platform::ui::runGuarded(this, [this] { marcaVisiveis(-1); }); });
}

TF_TelemarketingListaCortesProdutos::~TF_TelemarketingListaCortesProdutos() = default;

// Blocks until the dialog closes. The answer comes from the reclaimed list and not from the modal
// result, so discarding alone returns false.
bool TF_TelemarketingListaCortesProdutos::mostra(QWidget *owner, double codigoCliente, const Pedido &pedido)
{
    TF_TelemarketingListaCortesProdutos janela(codigoCliente, pedido, owner);
    platform::ui::showModal(&janela);
    return !janela.recuperados().isEmpty();
}

QList<double> TF_TelemarketingListaCortesProdutos::recuperados() const
{
    return d->recuperados;
}

ClientDataSet *TF_TelemarketingListaCortesProdutos::CDS_Pendentes() const { return d->pendentes.dataSet; }
ClientDataSet *TF_TelemarketingListaCortesProdutos::CDS_Descartados() const { return d->descartados.dataSet; }

void TF_TelemarketingListaCortesProdutos::FormShow(QObject *Sender)
{
    TCF_Single_Form7::FormShow(Sender);
    raise();
    activateWindow();
    d->ui.pgCtlListaCortesProdutos->setCurrentWidget(d->ui.tabPendentes);
    platform::ui::runGuarded(this, [this] { reabreListas(); });
}

// Closing first makes the query run again with the current customer. The reload also drops the
// ticks, since they are never written to the database.
void TF_TelemarketingListaCortesProdutos::reabreListas()
{
    for (const DeclaredDataSet &ds : {d->pendentes, d->descartados}) {
        ds.dataSet->close();
        ds.dataSet->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(d->codigoCliente);
        ds.dataSet->open();
    }
}

// Runs after every opening, so the buttons go dead as soon as a reload brings no pending cuts.
// Both click handlers check the enabled state again.
void TF_TelemarketingListaCortesProdutos::CDS_PendentesAfterOpen()
{
    const bool temLinhas = !d->pendentes.dataSet->isEmpty();
    d->btnRecuperar->setEnabled(temLinhas);
    d->btnDescartar->setEnabled(temLinhas);
    HabilitaComponentes(d->ui.pnlBotoes, temLinhas);
}

void TF_TelemarketingListaCortesProdutos::marcaVisiveis(int valor)
{
    ClientDataSet *ds = d->pendentes.dataSet;
    if (!ds->active())
        return;
    // the rows the grid shows, in its order; those it filters out stay as they are
    GridView *g = d->ui.cxGridPendentesDBBandedTableView1;
    const int item = indice(*ds, "SEQUENCIAL_ITEM_PEDIDO");
    QList<QVariant> itens;
    // Grid rows are mapped through the filter to dataset rows. The keys are gathered before any
    // edit, because changing FLAG under a filter on that column could change which rows are shown
    // while the loop runs.
    for (int r = 0; r < g->model()->rowCount(); ++r)
        itens << ds->value(g->filter()->mapToSource(g->model()->index(r, 0)).row(), item);

    const Bookmark atual = ds->bookmark();
    // Keeps the grid from following each step of the loop. Every way out below must call
    // enableControls again.
    ds->disableControls();
    try {
        for (const QVariant &chave : itens) {
            if (!ds->locate(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO"), chave))
                continue;
            Field &flag = ds->fieldByName(QStringLiteral("FLAG"));
            ds->edit();
            // With -1, a row at 1 becomes 0 and any other becomes 1.
            flag.setAsInteger(valor >= 0 ? valor : (flag.asInteger() == 1 ? 0 : 1));
            ds->post();
        }
    } catch (...) {
        // Drops the edit in progress; rows already posted keep their new tick.
        ds->cancel();
        ds->enableControls();
        throw;
    }
    if (ds->bookmarkValid(atual))
        ds->gotoBookmark(atual);
    ds->enableControls();
}

void TF_TelemarketingListaCortesProdutos::btnDescartarClick()
{
    if (!d->btnDescartar->isEnabled())
        return;
    ClientDataSet *ds = d->pendentes.dataSet;
    // Settles an edit still open on the list, so that the loop reads the final ticks.
    ds->checkBrowseMode();
    const int flag = indice(*ds, "FLAG");
    const int item = indice(*ds, "SEQUENCIAL_ITEM_PEDIDO");
    QVariantList itens;
    // Walks the dataset and not the grid, so a ticked row hidden by a column filter is discarded
    // too.
    for (int r = 0; r < ds->recordCount(); ++r) {
        if (ds->value(r, flag).toInt() == 1)
            itens << ds->value(r, item).toDouble();
    }
    if (itens.isEmpty()) {
        platform::ui::showWarning(QStringLiteral("Não há itens selecionados para realizar o descarte!"), this);
        return;
    }
    const auto resposta = platform::ui::showMessage(
        {QStringLiteral("Os itens selecionados serão descartados e não aparecerão mais como corte a ser resgatado. "
                        "Confirma Operação?"),
         QString(), platform::ui::MessageIcon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        this);
    // Any answer other than Yes, including closing the question, leaves the cuts pending.
    if (resposta != QMessageBox::Yes)
        return;

    Connection *conexao = Query::defaultConnection();
    if (!conexao)
        throw DatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados."));
    {
        Transaction t(*conexao);
        // Numbers left under this key by an earlier discard must go before the new ones are added,
        // or the statement could pick them up. The statement receives no items directly, so the
        // list has to be filled before it runs.
        LimpaClausulaIn(kChaveDescarte);
        InsereClausulaIn(kChaveDescarte, itens);
        conexao->execute(service::sql::DescartaCortes);
        t.commit();
    }
    // Reached only after the commit, so both grids show the stored state.
    reabreListas();
}

// Adds one pending cut to the catalogue row of the same product and the order's condition. Returns
// false with the row unchanged when there is no such row or the cut has no quantity. It leaves the
// catalogue on the row found; the caller restores the position.
bool TF_TelemarketingListaCortesProdutos::adicionaAoCatalogo(int linha)
{
    DataSet *catalogo = d->pedido.catalogo;
    const DataSet &ds = *d->pendentes.dataSet;
    const QVariant produto = ds.value(linha, indice(ds, "SEQUENCIAL_PRODUTO"));
    if (!catalogo->locate(QStringLiteral("SEQUENCIAL_PRODUTO;SEQUENCIAL_CONDICAO"),
                          QVariantList{produto, d->pedido.sequencialCondicao}))
        return false;
    // the cut in the unit the product is ordered in
    const bool unidades = catalogo->fieldByName(QStringLiteral("UNIDADE_MEDIDA_PEDIDO")).asString() == QLatin1String("UN");
    // With QTDE_CORTE 3 and PESO_CORTE 7.5, a product ordered in "UN" gains 3 and one in any other
    // unit gains 7.5.
    const QVariant corte = ds.value(linha, indice(ds, unidades ? "QTDE_CORTE" : "PESO_CORTE"));
    if (corte.isNull())
        return false;

    Field &quantidade = catalogo->fieldByName(QStringLiteral("QUANTIDADE"));
    Field &valorUnitario = catalogo->fieldByName(QStringLiteral("VALOR_UNITARIO"));
    Field &valorTotal = catalogo->fieldByName(QStringLiteral("VALOR_TOTAL"));
    // Saved before the edit, while the fields still hold the old values that desfazCatalogo needs.
    d->antes.append({catalogo->bookmark(), quantidade.value(), valorUnitario.value(), valorTotal.value()});
    catalogo->edit();
    try {
        const Decimal total = Decimal::fromVariant(quantidade.value()) + Decimal::fromVariant(corte);
        quantidade.setAsFloat(total.toDouble());
        // A price already above zero in the catalogue is kept; otherwise the price of the cut is
        // taken.
        if (Decimal::fromVariant(valorUnitario.value()).sign() <= 0)
            valorUnitario.setValue(ds.value(linha, indice(ds, "VALOR_UNITARIO")));
        // Uses the whole new quantity and must follow the price choice. With 10 in the row, a cut
        // of 5 and a price of 2.50, the quantity becomes 15 and the total 37.50.
        valorTotal.setAsFloat((total * Decimal::fromVariant(valorUnitario.value())).rounded(2).toDouble());
        catalogo->post();
    } catch (...) {
        catalogo->cancel();
        throw;
    }
    return true;
}

void TF_TelemarketingListaCortesProdutos::desfazCatalogo()
{
    DataSet *catalogo = d->pedido.catalogo;
    if (!catalogo || !catalogo->active())
        return;
    // An edit left open by the failed insertion is abandoned before moving to other rows.
    if (catalogo->state() != DataSetState::Browse)
        catalogo->cancel();
    // Newest first, so the oldest values win. If one row went from 10 to 15 to 18, the entries
    // hold 10 and 15; going backwards writes 15 and then 10.
    for (auto it = d->antes.crbegin(); it != d->antes.crend(); ++it) {
        if (!catalogo->bookmarkValid(it->linha))
            continue;
        catalogo->gotoBookmark(it->linha);
        catalogo->edit();
        catalogo->fieldByName(QStringLiteral("QUANTIDADE")).setValue(it->quantidade);
        catalogo->fieldByName(QStringLiteral("VALOR_UNITARIO")).setValue(it->valorUnitario);
        catalogo->fieldByName(QStringLiteral("VALOR_TOTAL")).setValue(it->valorTotal);
        catalogo->post();
    }
    d->antes.clear();
}

void TF_TelemarketingListaCortesProdutos::btnRecuperarClick()
{
    if (!d->btnRecuperar->isEnabled())
        return;
    ClientDataSet *ds = d->pendentes.dataSet;
    ds->checkBrowseMode();
    const int flag = indice(*ds, "FLAG");
    const int item = indice(*ds, "SEQUENCIAL_ITEM_PEDIDO");
    const int caixa = indice(*ds, "DISPONIVEL_CAIXA");
    const int peso = indice(*ds, "DISPONIVEL_PESO");

    // a cut counts only once its quantity went into the catalogue: one
    // without a catalogue row is left pending
    QVariantList recuperados;
    DataSet *catalogo = d->pedido.catalogo;
    // Entries of an earlier attempt in the same dialog must not be restored by this one.
    d->antes.clear();
    // Without an open catalogue nothing can be reclaimed, and the click ends in the warning below.
    if (catalogo && catalogo->active()) {
        // adicionaAoCatalogo moves the catalogue's current row, so the caller's position is
        // remembered and given back after the loop.
        const Bookmark linhaCatalogo = catalogo->bookmark();
        for (int r = 0; r < ds->recordCount(); ++r) {
            // Both stock figures must be above zero: a ticked cut with 5 in DISPONIVEL_CAIXA but 0
            // in DISPONIVEL_PESO is skipped and stays pending.
            if (ds->value(r, flag).toInt() != 1 || ds->value(r, caixa).toDouble() <= 0 || ds->value(r, peso).toDouble() <= 0)
                continue;
            if (adicionaAoCatalogo(r))
                recuperados << ds->value(r, item).toDouble();
        }
        if (catalogo->bookmarkValid(linhaCatalogo))
            catalogo->gotoBookmark(linhaCatalogo);
    }
    if (recuperados.isEmpty()) {
        platform::ui::showWarning(QStringLiteral("Não há itens selecionados ou estoque insuficiente para recuperar!"),
                                  this);
        return;
    }

    // the catalogue goes into the order; the cuts are reclaimed once it did,
    // and when it did not the catalogue is given back as it was
    try {
        if (d->pedido.insereProdutos)
            d->pedido.insereProdutos();
    } catch (...) {
        // The rows are restored before the error travels on, so no item is counted as reclaimed
        // and the dialog is not closed by this click.
        desfazCatalogo();
        throw;
    }
    // Comes after the insertion, so a refused order never lists its cuts under this key.
    InsereClausulaIn(kChaveRecuperados, recuperados);
    for (const QVariant &v : recuperados)
        d->recuperados << v.toDouble();
    reabreListas();
    // Ends the modal display, so a successful reclaim closes the dialog, whereas a discard leaves
    // it open.
    setModalResult(mrOk);
}
