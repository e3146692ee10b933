/*
 * Distributes the items of one order over stores as a pivot: a row for each item and a numbered
 * column for each store. The check box or the stored order shows the tab and opens the rows;
 * entering the tab first completes the rows in the database, then reopens them, rebuilds the
 * columns and checks the stock. A typed quantity is validated in its cell, then its field's
 * OnChange posts the row, and the row is checked once more before it is written. The rows live in
 * a dataset of the window's data module, which all these steps share. The static functions need
 * just the order number and check the stored rows by query.
 */
#include "service/DistribuicaoRede.h"

#include "connection/TGlobal_Library.h"
#include "framework/TCF_Global_Form7.h"
#include "order/DistribuicaoRedeStatements.h"
#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/BandedHeader.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"
#include "service/AtendimentoRedeStatements.h"
#include "service/CabecalhoPedido.h"
#include "service/TF_TelemarketingAtendimento.h"
#include "service/TF_TelemarketingAtendimentoRede.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace platform::data;
using platform::ui::CellStyle;
using platform::ui::GridColumn;
using platform::ui::GridView;
using platform::ui::runGuarded;
using platform::ui::SpeedButton;
using service::sql::colunaCliente;
using service::sql::colunaQuantidade;
using service::sql::kColunasDistribuicao;

namespace {

const QString kExcede = QStringLiteral("Operação não permitida! A quantidade total distribuída não pode ultrapassar "
                                       "a quantidade do pedido. Por favor verifique.");
const QString kNegativa = QStringLiteral("Operação não permitida! A quantidade distribuída não pode ser negativa. "
                                         "Por favor verifique.");
const QString kSemSaldo = QStringLiteral("Pedido não possui saldo, para seguir desmarque a opção \"Distribuição de Rede\"! ");

// The sum of the visible product columns: 70 + 200 + 60 + 80 + 41 + 80 = 531. A change to one of
// those widths has to be carried over here.
constexpr int kLarguraFixa = 531;
constexpr int kLarguraLoja = 80;

// Quantities are kept with three decimals: compared in thousandths.
qint64 milesimos(double valor)
{
    // Sums of doubles carry tiny errors: 0.1 + 0.2 is slightly more than 0.3 and would be refused
    // against a quantity of 0.3, while here both sides become 300.
    return std::llround(valor * 1000.0);
}

// The column n of a field QUANTIDADE_n, or 0.
int colunaDoCampo(const QString &campo)
{
    static const QString prefixo = QStringLiteral("QUANTIDADE_");
    if (!campo.startsWith(prefixo))
        return 0;
    bool ok = false;
    const int n = campo.mid(prefixo.size()).toInt(&ok);
    // QUANTIDADE_7 gives 7. QUANTIDADE_ITEM has the prefix but no number, so it gives 0, as does a
    // number outside 1 to kColunasDistribuicao.
    return ok && n >= 1 && n <= kColunasDistribuicao ? n : 0;
}

double valorDe(const DataSet &ds, int linha, const QString &campo)
{
    const Field *f = ds.findField(campo);
    // A field the dataset lacks counts as 0 in the sums.
    if (!f)
        return 0;
    return ds.value(linha, f->index()).toDouble();
}

Connection &conexao()
{
    // Callers get a reference and need no null check, since a missing connection ends in the
    // exception.
    Connection *c = Query::defaultConnection();
    if (!c)
        throw DatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados."));
    return *c;
}

} // namespace

DistribuicaoRede::DistribuicaoRede(TF_TelemarketingAtendimento &janela, platform::ui::PageControl *paginas, QWidget *aba,
                                   QCheckBox *ckbDistribuicaoRede)
    : QObject(&janela)
    , m_janela(janela)
    , m_dm(janela.DMTelemarketing())
    , m_paginas(paginas)
    , m_aba(aba)
    , m_ckb(ckbDistribuicaoRede)
{
    // Creates m_destinos and m_grade, which the connections below use, so it has to come first.
    montaAba(aba);
    m_paginas->setPageVisible(aba->objectName(), false);
    // The page to go back to if the first visit to the distribution tab is refused.
    m_paginaAnterior = m_paginas->currentWidget();

    // clicked is emitted for the user's clicks and not for setChecked, so restauraEstado can set
    // the box without running this handler.
    connect(m_ckb, &QCheckBox::clicked, this, [this] { runGuarded(&m_janela, [this] { ckbDistribuicaoRedeClick(); }); });
    connect(m_destinos, &QAbstractButton::clicked, this, [this] { runGuarded(&m_janela, [this] { btnDestinosClick(); }); });
    // currentChanged also fires when the code changes the page, which is why the handler looks at
    // m_voltando.
    connect(m_paginas, &QTabWidget::currentChanged, this,
            [this] { runGuarded(&m_janela, [this] { pageControlDetalhePedidoChange(); }); });
    // cxGridDistribuicaoRedeExit: the focus went out of the grid and its editors
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        // Moving from the grid to one of its cell editors is not leaving it, because the editors
        // are descendants of the grid. A null widget, as when the application loses the focus,
        // counts as outside.
        const auto naGrade = [this](QWidget *w) { return w && (w == m_grade || m_grade->isAncestorOf(w)); };
        if (naGrade(antes) && !naGrade(agora))
            runGuarded(&m_janela, [this] { cxGridDistribuicaoRedeExit(); });
    });
}

DistribuicaoRede::~DistribuicaoRede() = default;

ClientDataSet *DistribuicaoRede::cds(const char *nome) const
{
    return m_dm->dataSet(QLatin1String(nome));
}

double DistribuicaoRede::sequencialPedido() const
{
    // The open order record comes first; without one, the number kept by the data module is used.
    const ClientDataSet *pedido = cds("CDS_Pedido");
    if (pedido->active() && !pedido->isEmpty())
        return pedido->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    return m_dm->sequencialPedidoAtendimento();
}

void DistribuicaoRede::montaAba(QWidget *aba)
{
    // The page must arrive with a QVBoxLayout, to which the button row and the grid are added.
    auto *ly = qobject_cast<QVBoxLayout *>(aba->layout());
    auto *barra = new QHBoxLayout;
    m_destinos = new SpeedButton(QStringLiteral("btnDestinos"), QStringLiteral("Destinos"),
                                 QStringLiteral("Adicionar Clientes Distribuição"),
                                 TCF_Global_Form7::glyph(QStringLiteral("Novo")), aba);
    m_destinos->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_destinos->setFocusPolicy(Qt::StrongFocus);
    barra->addWidget(m_destinos);
    barra->addStretch(1);
    ly->addLayout(barra);

    m_grade = new GridView(aba);
    m_grade->setObjectName(QStringLiteral("cxGridDistribuicaoRedeDBBTV"));
    if (const TGlobal_Library *lib = TGlobal_Library::instance())
        m_grade->applyStyleSheet(lib->Default2());
    // The grid as a whole is editable; the product columns are locked one by one in the lambda
    // below.
    m_grade->setReadOnly(false);
    m_grade->setRowSelect(false);
    m_grade->setModel(new DataSetModel(m_dm->source(QStringLiteral("DTS_ItemDistribuicaoRede")), m_grade));

    // The order of the two bands matters: ajustaColunas addresses the product band as 0 and the
    // destinations band as 1.
    const int produto = m_grade->addBand();
    const int destinos = m_grade->addBand(QStringLiteral("Distribuição"));
    m_grade->beginUpdate();
    auto fixa = [this, produto](const char *campo, const QString &titulo, int largura) {
        GridColumn *c = m_grade->addColumn(QLatin1String(campo), titulo, produto);
        c->setObjectName(QStringLiteral("cxGridDistribuicaoRedeDBBTV") + QLatin1String(campo));
        c->setWidth(largura);
        c->setEditable(false);
        return c;
    };
    fixa("CODIGO_PRODUTO", QStringLiteral("Produto"), 70);
    fixa("DESCRICAO", QStringLiteral("Descrição"), 200);
    fixa("QUANTIDADE_ITEM", QStringLiteral("Qtde"), 60);
    fixa("PESO_ITEM", QStringLiteral("Peso"), 80);
    fixa("TIPO_UNIDADE_MEDIDA", QStringLiteral("Und."), 41);
    // Hidden, so its width is not part of kLarguraFixa.
    fixa("ID_PEDIDO_DISTRIBUICAO_REDE", QString(), 40)->setVisible(false);
    fixa("TOTAL_DISTRIBUIDO", QStringLiteral("Total   Distribuido"), 80);
    // Every possible store column is created once, hidden and without a title. ajustaColunas later
    // titles and shows those in use, so a change of stores creates no columns.
    for (int n = 1; n <= kColunasDistribuicao; ++n) {
        GridColumn *c = m_grade->addColumn(colunaQuantidade(n), QString(), destinos);
        c->setObjectName(QStringLiteral("cxGridDistribuicaoRedeDBBTV") + colunaQuantidade(n));
        c->setWidth(kLarguraLoja);
        c->setDisplayFormat(QStringLiteral(",0.000"));
        c->setEditable(true);
        c->setVisible(false);
    }
    m_grade->endUpdate();
    m_grade->setBandWidth(produto, kLarguraFixa);
    m_grade->setBandVisible(destinos, false);
    m_grade->bandedHeader()->setMinimumHeight(32);

    // cxGridDistribuicaoRedeDBBTVQUANTIDADE_nPropertiesValidate
    m_grade->setValidateCell([this](int linha, GridColumn *coluna, const QVariant &valor) {
        // A column that is not a store quantity gives 0 and is accepted without a check.
        const int n = coluna ? colunaDoCampo(coluna->fieldName()) : 0;
        return n > 0 ? validaQuantidade(linha, n, valor) : QString();
    });
    // the items whose distribution no longer fits in red
    m_grade->setCustomDrawCell([this](int linha, const QString &, CellStyle &estilo) {
        const ClientDataSet *ds = cds("CDS_ItemDistribuicaoRede");
        const Field *produtoCampo = ds->findField(QStringLiteral("CODIGO_PRODUTO"));
        // The codes are compared as text, the form in which abreDistribuicao stores them.
        if (produtoCampo && !m_invalidos.isEmpty()
            && m_invalidos.contains(ds->value(linha, produtoCampo->index()).toString()))
            estilo.textColor = Qt::red;
    });
    ly->addWidget(m_grade, 1);
}

// ---------------------------------------------------------------------------
// switching on and off, destinations

void DistribuicaoRede::ckbDistribuicaoRedeClick()
{
    if (!m_ckb->isEnabled())
        return;
    ClientDataSet *pedido = cds("CDS_Pedido");
    const bool marcado = m_ckb->isChecked();
    // The record is changed just when it is already being edited; otherwise the click affects the
    // tab alone.
    if (pedido->active() && pedido->isEditing())
        pedido->fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).setAsInteger(marcado ? 1 : 0);
    if (marcado) {
        m_paginas->setPageVisible(m_aba->objectName(), true);
        // Opens the rows as they are stored. Rows for new items or stores are added when the tab
        // is entered.
        abreDistribuicao(sequencialPedido());
    } else {
        cds("CDS_ItemDistribuicaoRede")->close();
        m_paginas->setPageVisible(m_aba->objectName(), false);
    }
}

void DistribuicaoRede::btnDestinosClick()
{
    ClientDataSet *pedido = cds("CDS_Pedido");
    // The store selection receives just the order number, so pending changes are posted first. The
    // record then goes back to editing so that the user can carry on.
    if (pedido->active() && pedido->isEditing()) {
        pedido->post();
        pedido->edit();
    }
    // The destructor rebuilds the grid however the store selection ends, by a normal return or by
    // an exception. The rebuild goes through runGuarded because an exception leaving a destructor
    // would end the program.
    struct Remonta
    {
        DistribuicaoRede *self;
        ~Remonta()
        {
            runGuarded(&self->m_janela, [this] { self->montarGridDistribuicaoRede(); });
        }
    } remonta{this};
    TF_TelemarketingAtendimentoRede::mostra(&m_janela, sequencialPedido());
}

void DistribuicaoRede::restauraEstado()
{
    const ClientDataSet *pedido = cds("CDS_Pedido");
    const bool distribuido = pedido->active() && !pedido->isEmpty()
                             && pedido->fieldByName(QStringLiteral("DISTRIBUICAO_REDE")).asInteger() == 1;
    // The click handler does not run here, so the order record is left untouched.
    m_ckb->setChecked(distribuido);
    m_paginas->setPageVisible(m_aba->objectName(), distribuido);
    if (!distribuido) {
        cds("CDS_ItemDistribuicaoRede")->close();
        return;
    }
    abreDistribuicao(sequencialPedido());
}

void DistribuicaoRede::pageControlDetalhePedidoChange()
{
    QWidget *atual = m_paginas->currentWidget();
    // On another page, or while a refused change is being undone, the page is just remembered as
    // the one to return to.
    if (m_voltando || atual != m_aba) {
        m_paginaAnterior = atual;
        return;
    }
    // The rows are completed and reopened before the stock check, so they are rebuilt even when
    // the page then goes back.
    montarGridDistribuicaoRede();
    if (!temSaldoParaDistribuir()) {
        // the change is undone
        m_voltando = true;
        // This call emits currentChanged at once and re-enters this method; m_voltando makes the
        // nested call stop after recording the page. If no other page is known, the first page is
        // chosen.
        m_paginas->setCurrentWidget(m_paginaAnterior && m_paginaAnterior != m_aba ? m_paginaAnterior
                                                                                   : m_paginas->widget(0));
        m_voltando = false;
        return;
    }
    m_paginaAnterior = atual;
}

bool DistribuicaoRede::temSaldoParaDistribuir()
{
    // There is nothing to check without a stock function, or when the order header has neither of
    // the two negotiated quantity options on.
    if (!verificaSaldoEstoque || !(m_janela.cabecalho()->vQtdeNegociadaPorItem || m_janela.cabecalho()->vExibirQtdeNegociadaMixProduto))
        return true;
    // The check also depends on the sales parameters: CORTE_AUTOMATICO_PEDIDO must be above 0,
    // otherwise the tab opens freely.
    const Query *parametros = m_dm->query(QStringLiteral("Q_ParametrosVendas"));
    if (!parametros->active() || parametros->isEmpty()
        || parametros->fieldByName(QStringLiteral("CORTE_AUTOMATICO_PEDIDO")).asFloat() <= 0)
        return true;
    ClientDataSet *temp = cds("CDS_TempItemPedido");
    // The temporary items are preferred while there are any; otherwise the items being edited are
    // checked.
    ClientDataSet *itens = temp->active() && !temp->isEmpty() ? temp : cds("CDS_ItemPedidoEdicao");
    if (!itens->active())
        return true;
    // The column positions are looked up once, and the loop then reads values by row number.
    const auto coluna = [itens](const char *campo) { return itens->fieldByName(QLatin1String(campo)).index(); };
    const int codigo = coluna("CODIGO_PRODUTO");
    const int descricao = coluna("DESCRICAO");
    const int produto = coluna("SEQUENCIAL_PRODUTO");
    const int unidades = coluna("QTDE_UN");
    for (int r = 0; r < itens->recordCount(); ++r) {
        // The text has the form code-description: code 120 and description ARROZ give "120-ARROZ".
        const QString texto = itens->value(r, codigo).toString() + QLatin1Char('-') + itens->value(r, descricao).toString();
        if (verificaSaldoEstoque(texto, sequencialPedido(), itens->value(r, produto).toDouble(),
                                 itens->value(r, unidades).toDouble()))
            continue;
        // The first item without enough stock decides and later items are not looked at. With the
        // check box off the page may still open; with it on the user is told to clear it and the
        // page is refused.
        if (!m_ckb->isChecked())
            return true;
        platform::ui::showMessage({.text = kSemSaldo, .title = QStringLiteral(".:Aviso:."),
                                   .icon = platform::ui::MessageIcon::Warning},
                                  &m_janela);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// the grid

void DistribuicaoRede::inserePedidoDistribuicao()
{
    Connection &c = conexao();
    const Binds pedido{Bind{QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido()}};
    // The new rows and their stores belong together: an exception in either step leaves the
    // function before the commit.
    Transaction t(c);
    c.execute(service::sql::InsereDistribuicao, pedido);
    // each store of the order on every row, items added since included
    QList<QPair<double, int>> pares;
    // The pairs of store and column are read to the end before the first update runs. A pair of
    // store 1001 and column 3 then puts that store in column 3 of the order's rows.
    QSqlQuery q = c.execute(service::sql::Q_LocalizaColuna(false), pedido);
    while (q.next())
        pares.append({q.value(0).toDouble(), q.value(1).toInt()});
    for (const auto &[loja, coluna] : pares)
        c.execute(service::sql::ColocaLoja(coluna, false), {pedido.first(), Bind{QStringLiteral("CODIGO_CLIENTE"), loja}});
    t.commit();
}

void DistribuicaoRede::abreDistribuicao(double pedido)
{
    ClientDataSet *ds = cds("CDS_ItemDistribuicaoRede");
    TDMTelemarketing::reabre(*ds, {{QStringLiteral("SEQUENCIAL_PEDIDO"), pedido}});
    // every quantity is written as soon as it is accepted; a row the post
    // refuses keeps its previous quantities
    for (int n = 1; n <= kColunasDistribuicao; ++n) {
        // Assigned again at each opening. When the post is refused, cancel brings back the
        // previous quantities and the exception goes on to whoever changed the field.
        ds->fieldByName(colunaQuantidade(n)).OnChange = [ds](Field &) {
            try {
                ds->post();
            } catch (...) {
                ds->cancel();
                throw;
            }
        };
    }
    m_invalidos.clear();
    // Each entry has the form "120 - ARROZ"; the part before the first " - ", here 120, is the
    // product code the grid looks up to colour the row.
    for (const QString &item : itensComDistribuicaoInvalida(pedido))
        m_invalidos << item.section(QStringLiteral(" - "), 0, 0);
    ajustaColunas();
}

void DistribuicaoRede::ajustaColunas()
{
    const ClientDataSet *ds = cds("CDS_ItemDistribuicaoRede");
    m_grade->beginUpdate();
    int lojas = 0;
    for (int n = 1; n <= kColunasDistribuicao; ++n) {
        GridColumn *c = m_grade->column(colunaQuantidade(n));
        c->setVisible(false);
        // With no rows every store column stays hidden, and so does the destinations band.
        if (!ds->active() || ds->isEmpty())
            continue;
        // The first row is enough to find the stores, because inserePedidoDistribuicao puts each
        // store in the same column on every row.
        const QVariant loja = ds->value(0, ds->fieldByName(colunaCliente(n)).index());
        if (loja.isNull())
            continue;
        const QString nome = ds->value(0, ds->fieldByName(QStringLiteral("NOME_FANTASIA_%1").arg(n)).index()).toString();
        // Format 'f' without decimals keeps long codes whole: the default would turn 1234567 into
        // 1.23457e+06. The name goes on a second line, cut to 11 characters, so "Supermercado Sol"
        // becomes "Supermercad".
        c->setCaption(QString::number(loja.toDouble(), 'f', 0) + QLatin1Char('\n') + nome.left(11));
        c->setWidth(kLarguraLoja);
        c->setVisible(true);
        ++lojas;
    }
    m_grade->endUpdate();
    m_grade->setBandWidth(0, kLarguraFixa);
    // The band is as wide as its visible columns: three stores give 3 * 80 = 240.
    m_grade->setBandVisible(1, lojas > 0);
    if (lojas > 0)
        m_grade->setBandWidth(1, lojas * kLarguraLoja);
}

void DistribuicaoRede::montarGridDistribuicaoRede()
{
    // Has to run before the rows are opened, or items and stores added since the last visit would
    // be absent from the grid.
    inserePedidoDistribuicao();
    abreDistribuicao(sequencialPedido());
    // an item reduced after its distribution
    const QStringList invalidos = itensComDistribuicaoInvalida(sequencialPedido());
    // The message lists the items but stops nothing: the rows stay open, so the quantities can be
    // corrected in the grid.
    if (!invalidos.isEmpty())
        platform::ui::showError(kExcede + QStringLiteral("\r\n\r\n") + invalidos.join(QStringLiteral("\r\n")), &m_janela);
}

double DistribuicaoRede::calculaTotalDistribuido(int linha, const QVariant &novoValor, int coluna) const
{
    const ClientDataSet *ds = cds("CDS_ItemDistribuicaoRede");
    // The new value takes the place of the stored one, and an emptied cell counts as 0. With 4, 3
    // and 2 in columns 1 to 3, typing 5 in column 3 gives 5 + 4 + 3 = 12.
    double total = novoValor.isNull() ? 0 : novoValor.toDouble();
    for (int n = 1; n <= kColunasDistribuicao; ++n) {
        if (n != coluna)
            total += valorDe(*ds, linha, colunaQuantidade(n));
    }
    return total;
}

QString DistribuicaoRede::validaQuantidade(int linha, int coluna, const QVariant &valor) const
{
    bool numero = true;
    // An empty cell is accepted as 0; numero turns false just for text that cannot be converted.
    const double quantidade = valor.isNull() ? 0 : valor.toDouble(&numero);
    if (!numero)
        return QStringLiteral("'%1' não é uma quantidade válida.").arg(valor.toString());
    if (quantidade < 0)
        return kNegativa;
    const ClientDataSet *ds = cds("CDS_ItemDistribuicaoRede");
    // A total equal to the quantity is accepted. If the stores would hold 12 of an item with 10,
    // 12000 is above 10000 and the value is refused.
    if (milesimos(calculaTotalDistribuido(linha, valor, coluna)) > milesimos(valorDe(*ds, linha, QStringLiteral("QUANTIDADE"))))
        return kExcede;
    return {};
}

void DistribuicaoRede::CDS_ItemDistribuicaoRedeBeforePost(DataSet &ds)
{
    double total = 0;
    bool negativa = false;
    for (int n = 1; n <= kColunasDistribuicao; ++n) {
        const double q = ds.fieldByName(colunaQuantidade(n)).asFloat();
        // Negative values are noted one by one because the total can hide them: 12 and -2 add up
        // to 10, which would fit an item of 10.
        negativa = negativa || q < 0;
        total += q;
    }
    if (negativa || milesimos(total) > milesimos(ds.fieldByName(QStringLiteral("QUANTIDADE")).asFloat())) {
        platform::ui::showError(negativa ? kNegativa : kExcede, &m_janela);
        // Abort stops the post after the message has been shown. When the post came from a field's
        // OnChange, the handler there cancels the row and passes the exception on.
        throw Abort{};
    }
    // Set from the sum just checked, before the row is written, so the stored total agrees with
    // the store columns.
    ds.fieldByName(QStringLiteral("TOTAL_DISTRIBUIDO")).setAsFloat(total);
}

void DistribuicaoRede::cxGridDistribuicaoRedeExit()
{
    ClientDataSet *ds = cds("CDS_ItemDistribuicaoRede");
    // A row not in edit state has nothing pending and is left alone. A post refused here raises
    // its exception into the runGuarded of the focus handler.
    if (ds->active() && ds->state() == DataSetState::Edit)
        ds->post();
}

// ---------------------------------------------------------------------------
// the order as a whole

QStringList DistribuicaoRede::itensComDistribuicaoInvalida(double sequencialPedido)
{
    // Reads the stored rows with a query of its own, so quantities typed but not yet posted are
    // not counted.
    Query q;
    q.setSql(order::sql::Q_DistribuicaoExcedida());
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
    q.open();
    QStringList itens;
    for (q.first(); !q.eof(); q.next())
        itens << q.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString() + QStringLiteral(" - ")
                     + q.fieldByName(QStringLiteral("DESCRICAO")).asString();
    return itens;
}

void DistribuicaoRede::verificaDistribuicao(double sequencialPedido)
{
    const QStringList itens = itensComDistribuicaoInvalida(sequencialPedido);
    if (!itens.isEmpty())
        throw DatabaseError(kExcede + QStringLiteral("\r\n\r\n") + itens.join(QStringLiteral("\r\n")));
}

void DistribuicaoRede::geraPedidosDistribuicao(double sequencialPedido)
{
    // An invalid distribution throws here, before the statement that generates the store orders is
    // run.
    verificaDistribuicao(sequencialPedido);
    Query q;
    q.setSql(order::sql::GeraPedidoDistribuicaoRede);
    q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(sequencialPedido);
    q.execSql();
}
