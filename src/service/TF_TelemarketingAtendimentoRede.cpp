/*
 * Lets the operator choose which stores take part in the distribution of one order and writes that
 * choice to the database as numbered columns, one or more per store. The constructor builds the
 * tool bar, the list and the grid, and the list is first opened in FormShow with the order key.
 * Each tick is checked as it changes and kept in the list. Confirming compares the ticks with the
 * selection the list was opened with and writes the difference in one transaction, and only then
 * does the dialog end with mrOk.
 */
#include "service/TF_TelemarketingAtendimentoRede.h"

#include "connection/TGlobal_Library.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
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
#include "service/AtendimentoRedeStatements.h"

#include "ui_TF_TelemarketingAtendimentoRede.h"

#include <QAction>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QToolBar>

using namespace platform::data;
using platform::ui::CellStyle;
using platform::ui::GridColumn;
using platform::ui::GridView;

namespace {

// The SITUACAO_CLIENTE value that makes a tick be refused and paints the store's row text red.
const QString kBloqueado = QStringLiteral("B");

struct Coluna
{
    const char *campo;
    const char *titulo;
    int largura;
};
// The fields hidden by name in the constructor must also stand here, because the grid column is
// looked up and used without a null check.
const Coluna kColunas[] = {
    {"SELECIONADO", "...", 30},
    {"CODIGO_CLIENTE", "Código", 60},
    {"CGC", "CNPJ", 120},
    {"NOME_FANTAZIA", "Fantasia", 200},
    {"RAZAO_SOCIAL", "Razão Social", 260},
    {"DESCRICAO_SIT_CLIENTE", "Situação", 100},
    {"OLD_SELECAO", "", 30},
    {"COLUNA", "", 30},
    {"SITUACAO_CLIENTE", "", 30},
};

// Throws when there is no default connection, so callers get a reference they can use without
// testing it.
Connection &conexao()
{
    Connection *c = Query::defaultConnection();
    if (!c)
        throw DatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados."));
    return *c;
}

// The (store -> columns) pairs of the order as they stand in the transaction.
QMap<double, QList<int>> colunasDoPedido(Connection &c, const Binds &pedido)
{
    // A store can hold several columns, so each key carries a list: rows (7, 2) and (7, 5) give 7
    // -> {2, 5}.
    QMap<double, QList<int>> colunas;
    QSqlQuery q = c.execute(service::sql::Q_LocalizaColuna(false), pedido);
    while (q.next())
        colunas[q.value(0).toDouble()] << q.value(1).toInt();
    return colunas;
}

} // namespace

struct TF_TelemarketingAtendimentoRede::Private
{
    Ui::TF_TelemarketingAtendimentoRede ui;
    double sequencialPedido = 0;
    DeclaredDataSet redesLojas;
    platform::ui::SpeedButton *B_Adicionar = nullptr;
    bool ajustando = false; // a refused tick being reset
};

TF_TelemarketingAtendimentoRede::TF_TelemarketingAtendimentoRede(double sequencialPedido, QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("F_TelemarketingAtendimentoRede"));
    QWidget *form = setUpForm(d->ui);
    setBorderStyle(BorderStyle::Sizeable);
    resize(form->width(), form->height() + 50);
    d->sequencialPedido = sequencialPedido;

    // "&Confirmar" at the left, "&Sair" right after it
    d->B_Adicionar = new platform::ui::SpeedButton(QStringLiteral("B_Adicionar"), QStringLiteral("&Confirmar"),
                                                   QStringLiteral("Adicionar Lojas Selecionadas"),
                                                   glyph(QStringLiteral("OK")), ToolBar1());
    // The tool bar inserts before an action, not before a widget, so the action that carries
    // B_Sair is looked up first. If none matches, sair stays null and Qt appends the button at the
    // end.
    QAction *sair = nullptr;
    for (QAction *a : ToolBar1()->actions()) {
        if (ToolBar1()->widgetForAction(a) == B_Sair())
            sair = a;
    }
    ToolBar1()->insertWidget(sair, d->B_Adicionar);
    connect(d->B_Adicionar, &QAbstractButton::clicked, this,
            [this] { platform::ui::runGuarded(this, [this] { B_AdicionarClick(); }); });

    // the ticks are kept in the list until confirmed
    d->redesLojas = declare(this, {.name = QStringLiteral("RedesLojas"),
                                   .sql = service::sql::Q_RedesLojas(),
                                   .readOnly = false,
                                   .afterOpen = [this](DataSet &ds) {
                                       // The handler is attached after each opening, when the
                                       // fields of the list are there to be looked up.
                                       ds.fieldByName(QStringLiteral("SELECIONADO")).OnChange = [this](Field &) {
                                           cxGridRedesLojasDBTVSELECIONADOPropertiesChange();
                                       };
                                   }});
    d->redesLojas.dataSet->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setDataType(FieldType::Float);

    GridView *g = d->ui.cxGridRedesLojasDBTV;
    auto *model = new DataSetModel(d->redesLojas.source, this);
    g->setModel(model);
    g->setReadOnly(true);
    g->setRowSelect(true);
    if (TGlobal_Library *lib = TGlobal_Library::instance())
        g->applyStyleSheet(lib->Default());
    for (const Coluna &c : kColunas) {
        GridColumn *coluna = g->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo));
        coluna->setObjectName(QStringLiteral("col") + QString::fromLatin1(c.campo));
        coluna->setWidth(c.largura);
    }
    // 1 is ticked and 0 is unticked; the counting, the tick check and the saving all rely on these
    // same values.
    g->column(QStringLiteral("SELECIONADO"))->setCheckBox(1, 0);
    for (const char *oculta : {"OLD_SELECAO", "COLUNA", "SITUACAO_CLIENTE"})
        g->column(QLatin1String(oculta))->setVisible(false);
    // cxGridRedesLojasDBTVCustomDrawCell: blocked stores in red
    g->setCustomDrawCell([this](int linha, const QString &, CellStyle &estilo) {
        // Reads the value by the row being painted, not from the current record, so painting does
        // not move the cursor.
        const DataSet *ds = d->redesLojas.dataSet;
        const Field *situacao = ds->findField(QStringLiteral("SITUACAO_CLIENTE"));
        if (situacao)
            estilo.textColor = ds->value(linha, situacao->index()).toString() == kBloqueado ? Qt::red : Qt::black;
    });
}

TF_TelemarketingAtendimentoRede::~TF_TelemarketingAtendimentoRede() = default;

// Runs the dialog modally and returns true only when it closed with mrOk, which B_AdicionarClick
// sets after the selection was written.
bool TF_TelemarketingAtendimentoRede::mostra(QWidget *owner, double sequencialPedido)
{
    TF_TelemarketingAtendimentoRede janela(sequencialPedido, owner);
    return platform::ui::showModal(&janela) == mrOk;
}

ClientDataSet *TF_TelemarketingAtendimentoRede::CDS_RedesLojas() const
{
    return d->redesLojas.dataSet;
}

// Counts the ticked rows by index, leaving the current record where it is; a closed list counts as
// 0.
int TF_TelemarketingAtendimentoRede::qtdeAdicionada() const
{
    const DataSet *ds = d->redesLojas.dataSet;
    if (!ds->active())
        return 0;
    const int selecionado = ds->fieldByName(QStringLiteral("SELECIONADO")).index();
    int quantas = 0;
    for (int r = 0; r < ds->recordCount(); ++r) {
        if (ds->value(r, selecionado).toInt() == 1)
            ++quantas;
    }
    return quantas;
}

void TF_TelemarketingAtendimentoRede::FormShow(QObject *Sender)
{
    TCF_Single_Form7::FormShow(Sender);
    platform::ui::runGuarded(this, [this] {
        ClientDataSet *ds = d->redesLojas.dataSet;
        // The list is closed before the order key is set, so that the opening runs with this key
        // and reads the stores afresh.
        ds->close();
        ds->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(d->sequencialPedido);
        ds->open();
    });
}

void TF_TelemarketingAtendimentoRede::cxGridRedesLojasDBTVSELECIONADOPropertiesChange()
{
    // Resetting a refused tick changes the field again and re-enters this handler; the nested call
    // must leave here, before the checks and the post.
    if (d->ajustando)
        return;
    ClientDataSet *ds = d->redesLojas.dataSet;
    Field &selecionado = ds->fieldByName(QStringLiteral("SELECIONADO"));
    if (selecionado.asInteger() == 1) {
        QString recusa;
        // A blocked store is reported as blocked even when the limit is exceeded too. For the
        // limit, a count equal to kColunasDistribuicao still passes and one more is refused.
        // Unticking skips both checks.
        if (ds->fieldByName(QStringLiteral("SITUACAO_CLIENTE")).asString() == kBloqueado)
            recusa = QStringLiteral("ATENÇÃO! O Cliente está Bloqueado. Por favor verifique.");
        else if (qtdeAdicionada() > service::sql::kColunasDistribuicao)
            recusa = QStringLiteral("ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. "
                                    "Por favor verifique.");
        if (!recusa.isEmpty()) {
            platform::ui::showError(recusa, this);
            d->ajustando = true;
            try {
                selecionado.setAsInteger(0);
            } catch (...) {
                // Without this reset an exception would leave the flag set, and later ticks would
                // pass unchecked and unposted.
                d->ajustando = false;
                throw;
            }
            d->ajustando = false;
        }
    }
    // Reached for accepted, refused and removed ticks alike, so the row does not stay in edit
    // after a change.
    ds->post();
}

void TF_TelemarketingAtendimentoRede::B_AdicionarClick()
{
    ClientDataSet *ds = d->redesLojas.dataSet;
    if (!ds->active())
        return;
    // Settles a row still being edited before gravaSelecao reads the rows.
    ds->checkBrowseMode();
    gravaSelecao();
    // Comes after the saving: if gravaSelecao throws, mrOk is not set and the caller is not told
    // that the stores were added.
    setModalResult(mrOk);
}

// Sorts the stores into new, kept and removed, then brings the order's columns in line with them.
// Removals go first, so that their columns are free for the new stores. An exception on the way
// leaves before the commit.
void TF_TelemarketingAtendimentoRede::gravaSelecao()
{
    const DataSet *ds = d->redesLojas.dataSet;
    const int selecionado = ds->fieldByName(QStringLiteral("SELECIONADO")).index();
    const int antes = ds->fieldByName(QStringLiteral("OLD_SELECAO")).index();
    const int cliente = ds->fieldByName(QStringLiteral("CODIGO_CLIENTE")).index();
    QList<double> novas, mantidas, retiradas;
    for (int r = 0; r < ds->recordCount(); ++r) {
        // Now 1 and before 1 is kept, 1 and 0 is new, 0 and 1 is removed; a store with 0 in both
        // needs no work.
        const bool agora = ds->value(r, selecionado).toInt() == 1;
        const bool tinha = ds->value(r, antes).toInt() == 1;
        const double loja = ds->value(r, cliente).toDouble();
        if (agora && tinha)
            mantidas << loja;
        else if (agora)
            novas << loja;
        else if (tinha)
            retiradas << loja;
    }

    Connection &c = conexao();
    const Binds pedido{Bind{QStringLiteral("SEQUENCIAL_PEDIDO"), d->sequencialPedido}};
    Transaction t(c);
    // With no store ticked the distribution is deleted by one statement for the order, and this
    // early return needs its own commit.
    if (novas.isEmpty() && mantidas.isEmpty()) {
        c.execute(service::sql::ApagaDistribuicao, pedido);
        t.commit();
        return;
    }
    // Runs before the columns are read and filled, so the steps below work on the rows it leaves.
    c.execute(service::sql::InsereDistribuicao, pedido);

    // an unticked store leaves every column it holds, with its quantities
    QMap<double, QList<int>> colunas = colunasDoPedido(c, pedido);
    for (double loja : retiradas) {
        // take() also drops the store from the map, so its columns do not count as occupied below.
        // If store 7 leaves column 2, a new store can get column 2 in the same run. A store
        // without columns gives an empty list and no statement.
        for (int coluna : colunas.take(loja))
            c.execute(service::sql::RetiraLoja(coluna), pedido);
    }
    // Built from everything left in the map, including columns of stores that are not in the list,
    // so that no new store is put over them.
    QSet<int> ocupadas;
    for (const QList<int> &lista : colunas)
        for (int coluna : lista)
            ocupadas.insert(coluna);

    const auto coloca = [&](double loja, int coluna, bool nova) {
        c.execute(service::sql::ColocaLoja(coluna, nova),
                  {pedido.first(), Bind{QStringLiteral("CODIGO_CLIENTE"), loja}});
    };
    // a store kept holds its columns on every row (items added since included)
    for (double loja : mantidas) {
        // The list was read when the dialog opened, the columns only now. A kept store without a
        // column is treated as new, and the loop below finds nothing for it.
        if (!colunas.contains(loja))
            novas << loja; // its column went meanwhile
        for (int coluna : colunas.value(loja))
            coloca(loja, coluna, false);
    }
    // a new store takes the lowest free column
    for (double loja : novas) {
        // With columns 1, 2 and 4 occupied, the first new store gets 3 and the next gets 5.
        int livre = 1;
        while (livre <= service::sql::kColunasDistribuicao && ocupadas.contains(livre))
            ++livre;
        // The tick check counts stores, this one counts columns. A store holding two columns, or
        // columns of stores outside the list, can use up the range although the number of ticks
        // was accepted.
        if (livre > service::sql::kColunasDistribuicao)
            throw DatabaseError(QStringLiteral("ATENÇÃO! É permitido selecionar apenas 50 Lojas para a distribuição. "
                                               "Por favor verifique."));
        coloca(loja, livre, true);
        // Marks the column at once, otherwise the next new store would be given the same one.
        ocupadas.insert(livre);
    }
    t.commit();
}
