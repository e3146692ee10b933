/*
 * Checks the customers of one agent against the state tax registry, one dataset row after another.
 * Showing the form fills the agent selector, and abreClientes then loads that agent's customers
 * and zeroes the counters. A pass makes each ticked row current in turn, and consultaCliente works
 * on that current row: it runs the query window, writes an attachment or a blocking to the
 * database and then marks the row. The grid colours and the two counters are derived from those
 * row marks, and a pass that stops early leaves the counters untouched. The caller's DadosSintegra
 * is held by pointer and must outlive the form.
 */
#include "registry/TF_TelemarketingSintegraRaruduva.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Provider.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"
#include "registry/SintegraStatements.h"
#include "registry/TF_Sintegra.h"
#include "ui_TF_TelemarketingSintegraRaruduva.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace platform::data;
using namespace platform::ui;

namespace {

const QColor kVerdeEscuro(0x00, 0x80, 0x00);

// States whose customers this check does not query.
const QStringList kEstadosExcluidos = {QStringLiteral("GO"), QStringLiteral("DF"), QStringLiteral("RS"),
                                       QStringLiteral("PE")};

} // namespace

// The CDS_ pointers are shortcuts to the dataSet members of the two declarations, so they are null
// until the constructor has run its declare calls.
struct TF_TelemarketingSintegraRaruduva::Private
{
    Ui::TF_TelemarketingSintegraRaruduva ui;
    registry::PedidoSintegra pedido;
    // Borrowed from the caller and overwritten during a pass; consultaCliente dereferences it
    // without a null check.
    registry::DadosSintegra *dados = nullptr;

    DeclaredDataSet raruduva;
    DeclaredDataSet clientes;
    ClientDataSet *CDS_Raruduva = nullptr;
    ClientDataSet *CDS_Clientes = nullptr;
    DataSetModel *modelClientes = nullptr;

    Query *Q_Bloqueado = nullptr;
};

TF_TelemarketingSintegraRaruduva::TF_TelemarketingSintegraRaruduva(const registry::PedidoSintegra &pedido,
                                                                   registry::DadosSintegra &dados, QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("F_TelemarketingSintegraRaruduva"));
    setWindowTitle(QStringLiteral("Raruduva"));
    d->pedido = pedido;
    d->dados = &dados;

    // ---- datasets
    d->raruduva = declare(this, {.name = QStringLiteral("Raruduva"), .sql = registry::sql::Q_Raruduva});
    // the marks of the pass are kept in the list only
    d->clientes = declare(this, {.name = QStringLiteral("Clientes"), .sql = registry::sql::Q_Clientes, .readOnly = false});
    d->CDS_Raruduva = d->raruduva.dataSet;
    d->CDS_Clientes = d->clientes.dataSet;
    d->modelClientes = new DataSetModel(d->clientes.source, this);

    d->Q_Bloqueado = new Query(nullptr, this);
    d->Q_Bloqueado->setObjectName(QStringLiteral("Q_Bloqueado"));
    d->Q_Bloqueado->setSql(registry::sql::Q_Bloqueado);

    // ---- layout
    setUpForm(d->ui);
    resize(780, 520);

    for (SpeedButton *b : {d->ui.SpeedButton1, d->ui.SpeedButton2, d->ui.SpeedButton3})
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    d->ui.SpeedButton1->setGlyph(glyph(QStringLiteral("OK")));
    d->ui.SpeedButton2->setGlyph(glyph(QStringLiteral("Cancela")));
    d->ui.SpeedButton3->setGlyph(glyph(QStringLiteral("Grava")));

    GridView *g = d->ui.cxGrid1;
    g->setModel(d->modelClientes);
    g->setReadOnly(true);
    g->setRowSelect(true);
    if (TGlobal_Library *lib = TGlobal_Library::instance())
        g->applyStyleSheet(lib->Default());
    // Returns the new column so that the calls below can add a check box or an alignment to it.
    auto coluna = [g](const QString &campo, const QString &titulo, int largura) {
        GridColumn *c = g->addColumn(campo, titulo);
        c->setObjectName(QStringLiteral("col") + campo);
        c->setWidth(largura);
        return c;
    };
    coluna(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 380);
    coluna(QStringLiteral("INSCRICAO_ESTADUAL"), QStringLiteral("Inscrição"), 150);
    // the tick of the customers to query ...
    coluna(QStringLiteral("CONSULTAR"), QStringLiteral("Consultar"), 70)->setCheckBox(1, 0);
    // ... apart from the mark of those checked for this order
    coluna(QStringLiteral("STATUS"), QStringLiteral("Status"), 60)->setAlignment(Qt::AlignCenter);
    // Reads the painted row by its index and leaves the dataset's current row alone, because a
    // running pass depends on that position.
    g->setCustomDrawCell([this](int linha, const QString &, CellStyle &estilo) {
        const DataSet *ds = d->CDS_Clientes;
        const Field *habilitado = ds->findField(QStringLiteral("HABILITADO"));
        const Field *bloqueado = ds->findField(QStringLiteral("BLOQUEADO"));
        if (!habilitado || !bloqueado)
            return;
        const bool estaBloqueado = ds->value(linha, bloqueado->index()).toInt() == 1;
        // A null value converts to 0 and is painted red, so a row is black only when HABILITADO
        // holds something other than 0 and 1. The blocked mark is tested first and wins over both.
        const int h = ds->value(linha, habilitado->index()).toInt();
        if (estaBloqueado)
            estilo.textColor = kVerdeEscuro;
        else if (h == 1)
            estilo.textColor = Qt::blue;
        else if (h == 0)
            estilo.textColor = Qt::red;
        else
            estilo.textColor = Qt::black;
    });

    // Qt emits activated for a choice made by the user and not for setCurrentIndex, which is why
    // FormShow calls abreClientes itself.
    connect(d->ui.DBLookupComboBox1, &QComboBox::activated, this,
            [this](int) { runGuarded(this, [this] { DBLookupComboBox1CloseUp(); }); });
    connect(d->ui.SpeedButton1, &QAbstractButton::clicked, this,
            [this] { runGuarded(this, [this] { SpeedButton1Click(); }); });
    connect(d->ui.SpeedButton2, &QAbstractButton::clicked, this,
            [this] { runGuarded(this, [this] { marcaTodos(0); }); });
    connect(d->ui.SpeedButton3, &QAbstractButton::clicked, this,
            [this] { runGuarded(this, [this] { marcaTodos(1); }); });
}

// Defined here because unique_ptr needs the complete Private type to destroy it.
TF_TelemarketingSintegraRaruduva::~TF_TelemarketingSintegraRaruduva() = default;

ClientDataSet *TF_TelemarketingSintegraRaruduva::CDS_Clientes() const { return d->CDS_Clientes; }

void TF_TelemarketingSintegraRaruduva::FormShow(QObject *Sender)
{
    TCF_Single_Form7::FormShow(Sender);
    runGuarded(this, [this] {
        d->CDS_Raruduva->close();
        d->CDS_Raruduva->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(d->pedido.CODIGO_CLIENTE);
        d->CDS_Raruduva->paramByName(QStringLiteral("CODIGO_REPRESENTANTE")).setAsFloat(d->pedido.CODIGO_REPRESENTANTE);
        d->CDS_Raruduva->open();
        QComboBox *agentes = d->ui.DBLookupComboBox1;
        agentes->clear();
        // The representative's code travels as the item's data; abreClientes reads it back from
        // the selected item to filter the customers.
        for (d->CDS_Raruduva->first(); !d->CDS_Raruduva->eof(); d->CDS_Raruduva->next())
            agentes->addItem(d->CDS_Raruduva->fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
                             d->CDS_Raruduva->fieldValue(QStringLiteral("CODIGO_REPRESENTANTE")));
        d->CDS_Raruduva->first();
        // Index -1 leaves the selector without data when no agent was found, and abreClientes then
        // asks for representative 0.
        agentes->setCurrentIndex(agentes->count() > 0 ? 0 : -1);
        abreClientes();
    });
}

void TF_TelemarketingSintegraRaruduva::DBLookupComboBox1CloseUp()
{
    abreClientes();
}

// Loads the customers of the selected agent afresh. Counters and result labels go back to their
// starting state, because they describe a pass over the list that has just been replaced.
void TF_TelemarketingSintegraRaruduva::abreClientes()
{
    const QVariant agente = d->ui.DBLookupComboBox1->currentData();
    d->CDS_Clientes->close();
    // Format 'f' with no decimals writes the key in full: 12345678 becomes "12345678", where
    // QString's default format would give "1.23457e+07".
    d->CDS_Clientes->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO"))
        .setAsString(QString::number(d->pedido.SEQUENCIAL_PEDIDO, 'f', 0));
    d->CDS_Clientes->paramByName(QStringLiteral("codigo_representante")).setAsFloat(agente.isValid() ? agente.toDouble() : 0);
    d->CDS_Clientes->open();
    d->ui.SpeedButton1->setEnabled(!d->CDS_Clientes->isEmpty());
    for (QLabel *l : {d->ui.Label2, d->ui.Label3, d->ui.Label4, d->ui.Label5})
        l->setEnabled(false);
    consultou = 0;
    habilitados = 0;
}

// Writes the same tick into every row: 1 selects all customers for the pass, 0 none. It walks the
// dataset itself, so the row that was current is remembered and restored at the end.
void TF_TelemarketingSintegraRaruduva::marcaTodos(int valor)
{
    ClientDataSet *ds = d->CDS_Clientes;
    if (!ds->active())
        return;
    const int atual = ds->currentRow();
    // Disabling must be paired with enabling on both ways out, or the grid would stay cut off from
    // the dataset after a failed post.
    ds->disableControls();
    try {
        for (ds->first(); !ds->eof(); ds->next()) {
            ds->edit();
            ds->fieldByName(QStringLiteral("CONSULTAR")).setAsInteger(valor);
            ds->post();
        }
    } catch (...) {
        ds->enableControls();
        throw;
    }
    ds->enableControls();
    if (atual >= 0)
        ds->setCurrentRow(atual);
}

// Runs one pass over the ticked rows. The tick is not removed after a query, so pressing the
// button again queries the same customers from the first row on.
void TF_TelemarketingSintegraRaruduva::SpeedButton1Click()
{
    ClientDataSet *ds = d->CDS_Clientes;
    for (ds->first(); !ds->eof(); ds->next()) {
        if (ds->fieldByName(QStringLiteral("CONSULTAR")).asInteger() != 1)
            continue;
        // The marks written so far stay in their rows, and the dataset stays on the customer that
        // could not be queried.
        if (!consultaCliente())
            return; // the counters stay until a pass runs to its end
    }
    for (QLabel *l : {d->ui.Label2, d->ui.Label3, d->ui.Label4, d->ui.Label5})
        l->setEnabled(true);
    int ok = 0;
    int habilitado = 0;
    // Counts over the whole list, so marks left by an earlier pass on it count too. Rows with
    // STATUS "OK" and HABILITADO 1, "OK" and 0, and one blocked without a status give consultou 2
    // and habilitados 1.
    for (int linha = 0; linha < ds->recordCount(); ++linha) {
        if (ds->value(linha, ds->fieldByName(QStringLiteral("STATUS")).index()).toString() == QLatin1String("OK"))
            ++ok;
        if (ds->value(linha, ds->fieldByName(QStringLiteral("HABILITADO")).index()).toInt() == 1)
            ++habilitado;
    }
    consultou = ok;
    habilitados = habilitado;
    ds->first();
}

// Handles the current row. A customer that is blocked or not subject to the query also returns
// true, so the pass goes on; false comes only from a query that was not completed. An exception
// ends the pass as well, through runGuarded.
bool TF_TelemarketingSintegraRaruduva::consultaCliente()
{
    ClientDataSet *ds = d->CDS_Clientes;
    const double cliente = ds->fieldByName(QStringLiteral("CODIGO_CLIENTE")).asFloat();
    // Marks the current row in one edit and post. Without a status text STATUS keeps its value, so
    // a customer found blocked is not counted as consulted.
    auto marca = [ds](const char *campo, const QVariant &valor, const QString &status = {}) {
        ds->edit();
        ds->fieldByName(QLatin1String(campo)).setValue(valor);
        if (!status.isEmpty())
            ds->fieldByName(QStringLiteral("STATUS")).setAsString(status);
        ds->post();
    };

    // a blocked customer is not queried
    d->Q_Bloqueado->close();
    d->Q_Bloqueado->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(cliente);
    d->Q_Bloqueado->open();
    if (!d->Q_Bloqueado->isEmpty() && d->Q_Bloqueado->fieldByName(QStringLiteral("TIPO")).asString() == QLatin1String("B")) {
        marca("BLOQUEADO", 1);
        return true;
    }

    const QString uf = ds->fieldByName(QStringLiteral("UF")).asString();
    const QString ie = ds->fieldByName(QStringLiteral("INSCRICAO_ESTADUAL")).asString();
    registry::DadosSintegra &dados = *d->dados;
    // Emptied before the applicability test, so a customer that is skipped does not leave the
    // previous one's page in the order header's fields.
    dados.vHTMLFile.clear();
    dados.vHTMLStream.clear();
    dados.uf = uf;
    dados.ie = ie;
    if (!registry::ConsultaSintegraAplicavel(ds->fieldByName(QStringLiteral("TIPO_PESSOA")).asString(), ie, uf,
                                             kEstadosExcluidos))
        return true; // left as it is: nothing to record for this customer
    {
        // The inner block destroys the query window before the warning box or the database work
        // starts.
        TF_Sintegra consulta(this);
        QString situacao;
        QByteArray pagina;
        dados.vResult = consulta.ConsultarIE(uf, ie, situacao, pagina);
        dados.vHTMLStream = pagina;
        dados.vResultadoConsulta = situacao;
    }

    if (dados.vResult == -1) {
        showWarning(QStringLiteral("Não foi possível consultar!"), this);
        return false;
    }
    Connection &conexao = DBXConnection();
    if (dados.vResult == 0) {
        // The commit comes before the row mark: if storing the attachment throws, the row does not
        // claim a finished check.
        Transaction t(conexao);
        registry::inclui_anexo(dados.vHTMLStream, dados.vHTMLFile,
                               registry::sql::kObservacaoAnexo + QString::number(d->pedido.SEQUENCIAL_PEDIDO, 'f', 0),
                               QStringLiteral("HABILITADO"), cliente);
        t.commit();
        marca("HABILITADO", 1, QStringLiteral("OK"));
    } else {
        // The customer's present situation is looked up before the blocking is written and goes
        // with it as the previous one.
        const QVariant anterior =
            RetornaValorCampo(QStringLiteral("zenta_fin.situacao_cliente"), QStringLiteral("sequencial_situacao_cliente"),
                              QStringLiteral("codigo_situacao"), ds->fieldValue(QStringLiteral("CODIGO_SITUACAO")));
        Transaction t(conexao);
        Query bloqueio(&conexao);
        bloqueio.setSql(registry::sql::BloqueiaCliente);
        bloqueio.paramByName(QStringLiteral("codigo_cliente")).setAsFloat(cliente);
        bloqueio.paramByName(QStringLiteral("motivo")).setAsString(QStringLiteral("CLIENTE NAO HABILITADO NO SITE DO SINTEGRA"));
        bloqueio.paramByName(QStringLiteral("tipo_motivo")).setAsInteger(1);
        bloqueio.paramByName(QStringLiteral("tipo")).setAsString(QStringLiteral("B"));
        Param &p = bloqueio.paramByName(QStringLiteral("sequencial_situacao_anterior"));
        // The type is set by hand because the parameter may be left without a value, and a null
        // cannot tell its own type.
        p.setDataType(FieldType::Float);
        if (!anterior.isNull() && !anterior.toString().isEmpty())
            p.setValue(anterior.toString().toDouble());
        bloqueio.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(d->pedido.CODIGO_EMPRESA);
        bloqueio.execSql();
        t.commit();
        marca("HABILITADO", 0, QStringLiteral("OK"));
    }
    return true;
}
