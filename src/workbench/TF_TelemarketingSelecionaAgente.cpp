/*
 * Finds the sales agents linked to a customer and settles on one, asking the operator only when
 * there is a choice. selecionarRepresentante runs a query that ranks the agents, then takes one of
 * three ways: a warning when there is none, the single agent straight away, or a modal window with
 * a combo box preset to the best ranked. The combo box and the result both use the same dataset,
 * whose current row is what is finally returned. "Cancelar" reports back through the
 * cancelarOperacao flag, which is read once the window has closed.
 */
#include "workbench/TF_TelemarketingSelecionaAgente.h"

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetDeclaration.h"
#include "platform/data/DataSource.h"
#include "platform/data/Provider.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include "ui_TF_TelemarketingSelecionaAgente.h"

using namespace platform::data;

namespace {

// The agents linked to the customer: 1 the operator's own, 2 the agent of the
// last sale, 3 the others.
const QString Q_SelecionaAgente = QStringLiteral(
    "SELECT /*PROG# 7507*/ R.NOME_FANTASIA, R.CODIGO_REPRESENTANTE, 1 PRIORIDADE\n"
    "  FROM ZENTA_FIN.CLIENTE_REPRESENTANTE CR\n"
    "  JOIN ZENTA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE\n"
    "  JOIN ZENTA_RH.FUNCIONARIO F ON F.ID_ENTIDADE = R.ID_ENTIDADE\n"
    " WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
    "   AND CR.DATA_EXCLUSAO IS NULL\n"
    "   AND F.USERNAME = USER\n"
    "UNION\n"
    "SELECT R.NOME_FANTASIA, R.CODIGO_REPRESENTANTE, 2 PRIORIDADE\n"
    "  FROM ZENTA_FIN.CLIENTE_REPRESENTANTE CR\n"
    "  JOIN ZENTA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE\n"
    "  LEFT JOIN ZENTA_RH.FUNCIONARIO F ON F.ID_ENTIDADE = R.ID_ENTIDADE\n"
    " WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
    "   AND CR.DATA_EXCLUSAO IS NULL\n"
    "   AND NVL(F.USERNAME, 'X') <> USER\n"
    "   AND R.CODIGO_REPRESENTANTE = :CODIGO_AGENTE_ULTIMA_VENDA\n"
    "UNION\n"
    "SELECT R.NOME_FANTASIA, R.CODIGO_REPRESENTANTE, 3 PRIORIDADE\n"
    "  FROM ZENTA_FIN.CLIENTE_REPRESENTANTE CR\n"
    "  JOIN ZENTA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE\n"
    "  LEFT JOIN ZENTA_RH.FUNCIONARIO F ON F.ID_ENTIDADE = R.ID_ENTIDADE\n"
    " WHERE CR.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
    "   AND CR.DATA_EXCLUSAO IS NULL\n"
    "   AND NVL(F.USERNAME, 'X') <> USER\n"
    "   AND R.CODIGO_REPRESENTANTE <> :CODIGO_AGENTE_ULTIMA_VENDA\n"
    " ORDER BY 3, 1");

} // namespace

// The list dataset, the extra tool button and the cancel flag that carries the operator's answer
// out of the modal loop.
struct TF_TelemarketingSelecionaAgente::Private
{
    Ui::TF_TelemarketingSelecionaAgente ui;
    DeclaredDataSet selecionaAgente;
    platform::ui::SpeedButton *bCancelar = nullptr;
    // Set only by bCancelarClick and cleared only in the constructor; "Ok" and Enter leave it
    // false.
    bool cancelarOperacao = false;
};

// Prepares the window without reading agents: the query needs the customer, which arrives only
// with selecionarRepresentante.
TF_TelemarketingSelecionaAgente::TF_TelemarketingSelecionaAgente(QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    // FormCreate
    setObjectName(QStringLiteral("F_TelemarketingSelecionaAgente"));
    QWidget *form = setUpForm(d->ui);
    resize(form->width(), form->height() + 60); // the tool bar above the form

    // The base class's exit button serves as "Ok". It needs no handler of its own here, because
    // closing without the cancel flag already counts as a confirmation.
    B_Sair()->setCaption(QStringLiteral("&Ok"));
    d->bCancelar = addToolButton(QStringLiteral("bCancelar"), QStringLiteral("&Cancelar"),
                                 QStringLiteral("Fechar a janela"), glyph(QStringLiteral("Cancela")));
    connect(d->bCancelar, &QAbstractButton::clicked, this, [this] { bCancelarClick(); });

    d->selecionaAgente = declare(this, {.name = QStringLiteral("SelecionaAgente"), .sql = Q_SelecionaAgente});
    d->selecionaAgente.provider->setObjectName(QStringLiteral("DataSetProvider1"));
    // The combo box lists the rows of this dataset, so the agents appear in the order the query
    // gives them.
    d->ui.DBLookupComboBoxSelecionaAgente->setListSource(d->selecionaAgente.source);
    d->cancelarOperacao = false;
}

TF_TelemarketingSelecionaAgente::~TF_TelemarketingSelecionaAgente() = default;

// Writes its results straight into the caller's variables. Suppose the operator's own agent is 12,
// the last sale was made by 30, and 45 is also linked: the list is 12, 30, 45 and the window opens
// on 12. Without 12 it opens on 30. With only 45 linked, 45 is returned and no window appears. The
// caller should check cancelar before using the agent.
void TF_TelemarketingSelecionaAgente::selecionarRepresentante(double codigoCliente,
                                                              double codigoRepresentanteUltimaVenda,
                                                              double &codigoRepresentanteSelecionado,
                                                              QString &nomeRepresentanteSelecionado, bool &cancelar)
{
    ClientDataSet *cds = d->selecionaAgente.dataSet;
    // Closing first makes open read the agents of the new customer and not keep the rows of an
    // earlier call.
    cds->close();
    cds->paramByName(QStringLiteral("CODIGO_CLIENTE")).setAsFloat(codigoCliente);
    cds->paramByName(QStringLiteral("CODIGO_AGENTE_ULTIMA_VENDA")).setAsFloat(codigoRepresentanteUltimaVenda);
    cds->open();
    // Gives cancelar a value for the way out that shows no window; the other two ways assign it
    // again.
    cancelar = d->cancelarOperacao;

    // The outputs are reset so that the caller does not go on with an agent left over from before.
    // The message belongs to the parent when there is one, since this window itself has not been
    // shown.
    if (cds->isEmpty()) {
        codigoRepresentanteSelecionado = 0;
        nomeRepresentanteSelecionado.clear();
        platform::ui::showMessage(
            {QStringLiteral("Atenção! Não existe nenhum agente de vendas configurado para o cliente selecionado!\r"
                            "Para configurar acesse o Cadastro de Entidades - Clientes - Aba \"Agente de Vendas\""),
             QStringLiteral("Atenção"), platform::ui::MessageIcon::Warning, QMessageBox::Ok},
            parentWidget() ? parentWidget() : this);
        // No button was pressed here, so the flag in Private is still unset and the stop has to be
        // reported explicitly.
        cancelar = true;
        return;
    }
    // Reads whatever row the dataset stands on, so each caller must position the cursor first.
    auto leLinhaAtual = [&] {
        codigoRepresentanteSelecionado = cds->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).asFloat();
        nomeRepresentanteSelecionado = cds->fieldByName(QStringLiteral("NOME_FANTASIA")).asString();
    };
    if (cds->recordCount() == 1) {
        cds->first();
        leLinhaAtual();
        return;
    }
    // The query sorts by priority and then by name, so the first row is the best choice: priority
    // 1 comes before 2, and two agents of priority 3 follow the alphabet.
    cds->first();
    // Set before the window is shown, so pressing Enter at once confirms this agent.
    d->ui.DBLookupComboBoxSelecionaAgente->setKeyValue(cds->fieldByName(QStringLiteral("CODIGO_REPRESENTANTE")).value());
    platform::ui::showModal(this);
    // Read again because the flag may have changed while the window was open.
    cancelar = d->cancelarOperacao;
    // the row the combo points at (choosing a row moves the list's cursor there)
    const QVariant chave = d->ui.DBLookupComboBoxSelecionaAgente->keyValue();
    // Puts the cursor on the agent shown in the combo box, in case the two differ. With a null key
    // there is nothing to look for and the cursor stays where it is.
    if (!chave.isNull())
        cds->locate(QStringLiteral("CODIGO_REPRESENTANTE"), chave);
    // This runs after "Cancelar" as well, so the outputs then hold an agent even though cancelar
    // is true.
    leLinhaAtual();
}

// The flag is set before close, so it is already in place when showModal returns and
// selecionarRepresentante reads it.
void TF_TelemarketingSelecionaAgente::bCancelarClick()
{
    d->cancelarOperacao = true;
    close();
}

// Acts on Enter alone and leaves other keys as they are. The confirmation goes through the
// button's click, so the keyboard and the mouse follow the same path.
void TF_TelemarketingSelecionaAgente::FormKeyPress(QObject *, QChar &Key)
{
    // Enter confirms the agent shown.
    if (Key == u'\r') {
        // Replacing the character with a null one marks the key as used, so that the Enter is not
        // handled a second time.
        Key = QChar();
        B_Sair()->click();
    }
}
