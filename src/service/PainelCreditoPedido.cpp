/*
 * Shows four credit figures in two columns, the customer's and the network's, and lets one column
 * at a time judge the order. The constructor creates the labels and files them per column in the
 * order of kFiguras; configura then binds the judging column to its data source and unbinds the
 * other, and texto reads a label back by its position. The order of kFiguras therefore sets both
 * the grid rows and the lookup index.
 */
#include "service/PainelCreditoPedido.h"

#include "order/TDMTelemarketing.h"
#include "platform/ui/DataControls.h"

#include <QGridLayout>
#include <QLabel>

using platform::ui::DBLabel;

namespace {

// the figures, as the profile names them
constexpr std::pair<const char *, const char *> kFiguras[] = {
    {"Limite de Crédito", "LIMITE_CREDITO"},
    {"Limite p/ Pedido", "LIMITE_PEDIDO"},
    {"Débito", "LIMITE_DEBITO"},
    {"Saldo", "SALDO"},
};

} // namespace

PainelCreditoPedido::PainelCreditoPedido(TDMTelemarketing *dm, QWidget *parent) : QGroupBox(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("Panel92"));
    auto *grade = new QGridLayout(this);
    grade->setHorizontalSpacing(12);
    grade->addWidget(new QLabel(QStringLiteral("Cliente"), this), 0, 1, Qt::AlignRight);
    grade->addWidget(new QLabel(QStringLiteral("Rede"), this), 0, 2, Qt::AlignRight);
    int linha = 1;
    for (const auto &[titulo, campo] : kFiguras) {
        grade->addWidget(new QLabel(QString::fromUtf8(titulo), this), linha, 0);
        for (auto [coluna, sufixo, indice] : {std::tuple{&m_cliente, "Cliente", 1}, std::tuple{&m_rede, "Rede", 2}}) {
            auto *valor = new DBLabel(this);
            // Names come out as, for example, "DBTxtRedeSALDO".
            valor->setObjectName(QStringLiteral("DBTxt%1%2").arg(QLatin1String(sufixo), QLatin1String(campo)));
            valor->setDataField(QLatin1String(campo));
            valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            valor->setMinimumWidth(90);
            grade->addWidget(valor, linha, indice);
            coluna->valores << valor;
        }
        ++linha;
    }
    // Must follow the loop: configura walks the label lists filled there.
    configura(false);
}

void PainelCreditoPedido::configura(bool modoRede)
{
    m_modoRede = modoRede;
    setTitle(modoRede ? QStringLiteral("Limite Crédito - Rede") : QStringLiteral("Limite Crédito - Cliente"));
    // A null source unbinds the label, and "0,00" is written after that so no figure of the former
    // source stays on screen.
    const auto liga = [](Coluna &coluna, platform::data::DataSource *fonte) {
        for (DBLabel *valor : std::as_const(coluna.valores)) {
            valor->setDataSource(fonte);
            if (!fonte)
                valor->setText(QStringLiteral("0,00"));
        }
    };
    liga(m_cliente, modoRede ? nullptr : m_dm->source(QStringLiteral("DTS_Financeiro")));
    liga(m_rede, modoRede ? m_dm->source(QStringLiteral("DTS_FinanceiroRede")) : nullptr);
}

QString PainelCreditoPedido::texto(bool rede, const QString &campo) const
{
    const Coluna &coluna = rede ? m_rede : m_cliente;
    // The index in kFiguras is also the index in valores; an unknown field name gives a null
    // string.
    for (int i = 0; i < int(std::size(kFiguras)); ++i)
        if (campo == QLatin1String(kFiguras[i].second))
            return coluna.valores.at(i)->text();
    return {};
}
