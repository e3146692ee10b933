/*
 * Builds the customer profile window and fills it for one customer at a time. The PerfilCliente
 * panel holds the views and works on a data module created just for this window, so the module
 * must exist before the panel and outlive it. carregaPerfil sets the parameters and opens the
 * datasets; the module reports the credit and registration openings back through the CDS_
 * handlers, which update the panel. Showing the window then reruns the last purchases and resets
 * the tabs and the description box.
 */
#include "service/TF_TelemarketingPerfilCliente.h"

#include "connection/U_ZENTA7.h"
#include "orderquery/TF_TelemarketingPedidoCancelamento.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"
#include "service/PerfilCliente.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform::data;

TF_TelemarketingPerfilCliente::TF_TelemarketingPerfilCliente(QWidget *parent) : TCF_Single_Form7(parent)
{
    // FormCreate: a module of the window's own, which calls back into it
    setObjectName(QStringLiteral("TF_TelemarketingPerfilCliente"));
    setWindowTitle(QStringLiteral("Perfil do Cliente"));
    setBorderStyle(BorderStyle::Sizeable);
    // Must come before the panel, which takes the module in its constructor. m_perfil is still
    // null here, which is why the AfterOpen handlers test it.
    m_dm = new TDMTelemarketing(this);

    m_lblPerfil = new QLabel(QStringLiteral("Perfil do Cliente"));
    m_lblPerfil->setObjectName(QStringLiteral("LblPerfil"));
    m_lblPerfil->setAlignment(Qt::AlignCenter);
    m_lblPerfil->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: navy;"));
    // value(0) gives null on a bar without actions, and insertWidget then appends the label
    // instead of putting it first.
    if (QToolBar *barra = ToolBar1())
        barra->insertWidget(barra->actions().value(0), m_lblPerfil);

    m_perfil = new PerfilCliente(m_dm, true, clientArea());
    auto *v = new QVBoxLayout(clientArea());
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(m_perfil);
    connect(m_perfil, &PerfilCliente::cancelarPedido, this,
            [this] { platform::ui::runGuarded(this, [this] { btnCancelarPedidosClick(); }); });

    // Starting values for a window shown without a load: FormShow reads QTD back to choose the
    // title of the purchases box.
    ClientDataSet *ultimas = m_dm->dataSet(QStringLiteral("CDS_UltimasCompras"));
    ultimas->paramByName(QStringLiteral("QTD")).setValue(10);
    ultimas->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(0);
    // at least 1100 x 720, and the whole screen when it is larger: the
    // graphs label every product and the grids show their columns
    resize(1100, 720);
    setWindowState(windowState() | Qt::WindowMaximized);
}

TF_TelemarketingPerfilCliente::~TF_TelemarketingPerfilCliente()
{
    // FormDestroy: the views first, then the module they show
    delete m_perfil;
    // Cleared before the module goes, so that a dataset event raised during its destruction finds
    // null instead of a deleted panel.
    m_perfil = nullptr;
    delete m_dm;
    m_dm = nullptr;
}

DataSource *TF_TelemarketingPerfilCliente::getDST_UltimasCompras() const
{
    return m_dm->source(QStringLiteral("DST_UltimasCompras"));
}

ClientDataSet *TF_TelemarketingPerfilCliente::getCDS_UltimasCompras() const
{
    return m_dm->dataSet(QStringLiteral("CDS_UltimasCompras"));
}

void TF_TelemarketingPerfilCliente::carregaPerfil(int quantidade, const QString &cnpj, const QString &cnpjMatriz,
                                                  double codigoEmpresa, double codigoCliente)
{
    m_quantidade = quantidade;
    m_perfil->abreUltimasCompras(codigoCliente, quantidade, 0);
    const QList<QPair<QString, QVariant>> clienteEmpresa = {{QStringLiteral("CODIGO_CLIENTE"), codigoCliente},
                                                            {QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa}};
    // Each dataset is closed first so that open() runs with the new customer and company. The
    // network's credit opens second, so when it has a row its SALDO is the last one handed to the
    // panel.
    for (const char *nome : {"CDS_Financeiro", "CDS_FinanceiroRede"}) {
        ClientDataSet *ds = m_dm->dataSet(QLatin1String(nome));
        ds->close();
        for (const auto &[parametro, valor] : clienteEmpresa)
            ds->paramByName(parametro).setValue(valor);
        ds->open();
    }
    m_perfil->abreTitulos(codigoCliente, codigoEmpresa);
    // A head office number made only of blanks counts as none, and the network's customer list
    // then stays empty.
    const bool temMatriz = !cnpjMatriz.trimmed().isEmpty();
    m_perfil->configuraLimite(temMatriz);
    // the whole network feeds the graphs whenever there is a head office
    m_perfil->carregaDadosCredito(codigoCliente,
                                  temMatriz ? PerfilCliente::clientesRede(*m_dm, cnpj, cnpjMatriz) : QVariantList{});
    m_perfil->abreCadastro(codigoCliente, codigoEmpresa);
}

void TF_TelemarketingPerfilCliente::carregaTelemarketingPerfilCliente(int quantidade, const QString &cnpj,
                                                                      const QString &cnpjMatriz, double codigoEmpresa,
                                                                      double codigoCliente)
{
    carregaPerfil(quantidade, cnpj, cnpjMatriz, codigoEmpresa, codigoCliente);
    raise();
    activateWindow();
    platform::ui::showModal(this);
}

// The dataset keeps its parameters, so closing and opening it repeats the last query without
// needing the customer again.
void TF_TelemarketingPerfilCliente::reabreUltimasCompras()
{
    ClientDataSet *ultimas = getCDS_UltimasCompras();
    ultimas->close();
    ultimas->open();
}

void TF_TelemarketingPerfilCliente::FormShow(QObject *Sender)
{
    TCF_Single_Form7::FormShow(Sender);
    // The title takes what the bar leaves beside the exit button, less 80 pixels, but at least
    // 100: a bar of 1100 with a button of 60 gives 960.
    if (QToolBar *barra = ToolBar1())
        m_lblPerfil->setFixedWidth(qMax(100, barra->width() - 80 - B_Sair()->width()));
    ClientDataSet *ultimas = getCDS_UltimasCompras();
    if (ultimas->active())
        reabreUltimasCompras();
    m_perfil->grbUltimasCompras()->setTitle(ultimas->paramByName(QStringLiteral("QTD")).value().toInt() == 10
                                                ? QStringLiteral("10 Últimas Compras")
                                                : QStringLiteral("Últimas Compras"));
    m_perfil->edtDescricao()->clear();
    if (m_perfil->edtDescricao()->isEnabled())
        m_perfil->edtDescricao()->setFocus();

    // the cuts band only where the company cuts orders automatically
    Query *parametro = m_dm->query(QStringLiteral("Q_ParametroVenda"));
    // The company asked for is the one RetornaEmpresa returns, not the codigoEmpresa given to
    // carregaPerfil.
    parametro->close();
    parametro->paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(RetornaEmpresa());
    parametro->open();
    // Read before the query is closed again. A company without a parameter row counts as not
    // cutting, so band 1 is hidden.
    const bool corte = !parametro->isEmpty() && parametro->fieldByName(QStringLiteral("CORTE_AUTOMATICO_PEDIDO")).asInteger() == 1;
    parametro->close();
    m_perfil->cxdbUltimasCompras()->setBandVisible(1, corte);
    m_perfil->PageControl1()->setCurrentIndex(0);
    FormActivate();
}

void TF_TelemarketingPerfilCliente::FormActivate()
{
    m_perfil->PageControlDetalhePerfil()->setCurrentIndex(0);
    m_perfil->PageControlGraficos()->setCurrentIndex(0);
}

void TF_TelemarketingPerfilCliente::FormKeyPress(QObject *Sender, QChar &Key)
{
    platform::ui::EditBox *descricao = m_perfil->edtDescricao();
    const bool enter = Key == u'\r';
    // Tested before the general Enter case below, which would otherwise send the focus back to
    // this same box. Clearing Key marks the keystroke as used.
    if (enter && Sender == descricao) {
        m_perfil->cxdbUltimasCompras()->setFocus();
        Key = QChar();
        return;
    }
    if (enter || Key == QChar(0x1b)) {
        descricao->setFocus();
        descricao->selectAll();
        Key = QChar();
        return;
    }
    TCF_Single_Form7::FormKeyPress(Sender, Key);
}

void TF_TelemarketingPerfilCliente::btnCancelarPedidosClick()
{
    ClientDataSet *ultimas = getCDS_UltimasCompras();
    if (!ultimas->active() || ultimas->isEmpty())
        return;
    if (platform::ui::showMessage({.text = QStringLiteral("Deseja cancelar o pedido selecionado ?"),
                                   .title = windowTitle(),
                                   .icon = platform::ui::MessageIcon::Question,
                                   .buttons = QMessageBox::Yes | QMessageBox::No},
                                  this) != QMessageBox::Yes)
        return;
    const double pedido = ultimas->fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
    // The list is reloaded whether the dialog returns or throws, since the order may have changed
    // either way. The exception is passed on so that the runGuarded around the button's handler
    // still gets it.
    try {
        ShowPedidoCancelamento(this, pedido);
    } catch (...) {
        reabreUltimasCompras();
        throw;
    }
    reabreUltimasCompras();
}

// Passes the balance just read to the panel. An empty result leaves the panel as the previous
// opening set it.
void TF_TelemarketingPerfilCliente::CDS_FinanceiroAfterOpen(DataSet &ds)
{
    if (m_perfil && !ds.isEmpty())
        m_perfil->corDisponivel(ds.fieldByName(QStringLiteral("SALDO")).asFloat());
}

void TF_TelemarketingPerfilCliente::CDS_FinanceiroRedeAfterOpen(DataSet &ds)
{
    CDS_FinanceiroAfterOpen(ds);
}

void TF_TelemarketingPerfilCliente::CDS_ClienteAfterOpen(DataSet &)
{
    if (m_perfil)
        m_perfil->aplicaMascaraCpfCnpj();
}
