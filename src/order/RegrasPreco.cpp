/*
 * Decides whether the unit price of an order item can stand and writes the outcome into the item.
 * FigurasPreco::de lifts the current price row into exact decimals, avaliaRegrasPreco runs the
 * floors and then the ceiling over them without touching a dataset, and aplicaDecisaoPreco copies
 * the decision into the row in edit and shows a refusal. The decision passes by value from helper
 * to helper, so figures copied into it before a refusal survive the refusal. ValidaTabelaPreco
 * supplies one of the settings, which the caller passes in through the context.
 */
#include "order/RegrasPreco.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "platform/LocaleFormats.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Dialogs.h"

using platform::Decimal;
using platform::data::DataSet;
using platform::data::Field;

namespace order::preco {

namespace {

Decimal r(const Decimal &x)
{
    return x.rounded(4);
}

Decimal t(const Decimal &x)
{
    return x.truncated(4);
}

// Delphi's "%.4F": four decimals, the system's decimal separator (a comma),
// no thousands separator.
QString quatroCasas(const Decimal &valor)
{
    return valor.toString(4).replace(QLatin1Char('.'), platform::LocaleFormats::locale().decimalPoint());
}

QString produto(const ItemPreco &item)
{
    return item.codigoProduto + QStringLiteral(" - ") + item.descricao;
}

// Takes the decision by value and changes only the outcome fields, so a weight or a dialog kind
// set before the call stays in the refusal.
DecisaoPreco recusa(DecisaoPreco decisao, const QString &mensagem, bool foco = false)
{
    decisao.aceito = false;
    decisao.mensagem = mensagem;
    decisao.focoUnitario = foco;
    return decisao;
}

// Message M of the minimum, promotional and released prices.
DecisaoPreco recusaMinimo(const DecisaoPreco &decisao, const ItemPreco &item, const Decimal &valor)
{
    return recusa(decisao,
                  QStringLiteral("Valor unitário do produto (") + produto(item) + QStringLiteral(") não pode ser menor que ") +
                      quatroCasas(valor) + QStringLiteral(" !"),
                  true);
}

// The agreement: its price, or the released price when there is one (the
// negotiated weight is copied first), is the floor of the truncated price.
DecisaoPreco regraAcordo(const FigurasPreco &f, const Decimal &p, bool campanha)
{
    DecisaoPreco decisao;
    Decimal piso = f.precoAcordo;
    if (f.precoLiberado.sign() > 0) {
        decisao.pesoMinimoNegociado = f.pesoMinimoNegociado;
        piso = f.precoLiberado;
    }
    // The unit price is truncated, not rounded, against the floor: 10.12349 becomes 10.1234 and
    // fails a floor of 10.1235, which rounding would have let through.
    if (!campanha && r(piso) > r(t(p)))
        return recusa(decisao, QStringLiteral("Valor unitário não pode ser menor que ") + quatroCasas(piso) +
                                   QStringLiteral(" !"));
    return decisao;
}

// The base table, when the price is under the base table's price: the
// minimum, the promotion or the released price is the floor.
DecisaoPreco regraTabelaBase(const FigurasPreco &f, const ItemPreco &item, const Decimal &p, bool campanha)
{
    DecisaoPreco decisao;
    if (!f.produtoNaTabelaBase)
        return recusa(decisao,
                      QStringLiteral("O Produto ") + item.codigoProduto + QStringLiteral(" não está informado na Tabela Base ") +
                          f.numeroTabelaBase + QStringLiteral(" .Verifique!"),
                      true);
    // Only a price below the base table's price is tested further. With a base of 10, a minimum of
    // 8 and no promotion or released price, 9 passes and 7.99 is refused; at 10 or more no floor
    // is looked at. A released price above 0 outranks the promotion, and the promotion outranks
    // the minimum, even when it is the lower figure.
    if (r(f.precoBase) > r(p)) {
        if (f.precoLiberado.sign() <= 0 && f.precoPromocao.sign() <= 0) {
            if (!campanha && r(f.precoMinimo) > r(p))
                return recusaMinimo(decisao, item, f.precoMinimo);
        } else if (f.precoLiberado.sign() <= 0) {
            // both sides at four places, as the refusal names the promotion
            if (!campanha && r(p) < r(f.precoPromocao))
                return recusaMinimo(decisao, item, f.precoPromocao);
        } else {
            // Copied ahead of the test so that a refused item gets the weight too; for an accepted
            // one avaliaRegrasPreco sets the same value again.
            decisao.pesoMinimoNegociado = f.pesoMinimoNegociado;
            if (!campanha && r(f.precoLiberado) > r(p))
                return recusaMinimo(decisao, item, f.precoLiberado);
        }
    }
    return decisao;
}

} // namespace

FigurasPreco FigurasPreco::de(const DataSet &ds)
{
    // A closed or empty dataset yields no field, so the figures keep their defaults; vendaLiberada
    // is then 0 and avaliaRegrasPreco refuses the item as not released.
    const bool temLinha = ds.active() && !ds.isEmpty();
    auto campo = [&](const char *nome) -> const Field * {
        return temLinha ? ds.findField(QLatin1String(nome)) : nullptr;
    };
    auto decimal = [&](const char *nome) {
        const Field *f = campo(nome);
        return f ? Decimal::fromVariant(f->value()) : Decimal();
    };
    FigurasPreco figuras;
    if (const Field *f = campo("VENDA_LIBERADA"))
        figuras.vendaLiberada = f->asInteger();
    figuras.precoTabela = decimal("PRECO_TABELA");
    figuras.precoMinimo = decimal("PRECO_MINIMO");
    figuras.precoMinimoTabela = decimal("PRECO_MINIMO_TABELA");
    figuras.precoMaximo = decimal("PRECO_MAXIMO");
    figuras.precoLiberado = decimal("PRECO_LIBERADO");
    figuras.precoAcordo = decimal("PRECO_ACORDO");
    figuras.precoPromocao = decimal("PRECO_PROMOCAO");
    figuras.precoFifo = decimal("PRECO_FIFO");
    figuras.precoBase = decimal("PRECO_BASE");
    if (const Field *f = campo("TABELA_PRECO_BASE"))
        figuras.tabelaPrecoBase = f->asFloat();
    if (const Field *f = campo("NUMERO_TABELA_BASE"))
        figuras.numeroTabelaBase = f->asString();
    if (const Field *f = campo("SEQUENCIAL_PRODUTO_BASE"))
        figuras.produtoNaTabelaBase = !f->asString().isEmpty();
    // Kept as a QVariant, so an absent column leaves it invalid instead of turning it into a
    // weight of 0.
    if (const Field *f = campo("PESO_MINIMO_NEGOCIADO"))
        figuras.pesoMinimoNegociado = f->value();
    return figuras;
}

DecisaoPreco validaPrecoMaximo(const Decimal &m, const Decimal &l, const Decimal &p, const ItemPreco &item,
                               bool campanhaSelecionada)
{
    DecisaoPreco decisao;
    // A product without a maximum has no ceiling (rather than refusing
    // every price against a maximum of 0).
    if (p.isZero() || m.sign() <= 0 || m >= p || campanhaSelecionada)
        return decisao;
    using platform::LocaleFormats;
    const QString inicio = QStringLiteral("O valor máximo permitido do produto (") + produto(item);
    decisao.caixa = DecisaoPreco::Caixa::AvisoSempreVisivel;
    if (l.sign() <= 0)
        return recusa(decisao, inicio + QStringLiteral(")  é de ") + LocaleFormats::formatCurrency(m, 10, 4));
    // The released price replaces the maximum as the ceiling: with m 10 and l 11 a price of 10.5
    // passes, with l 10.2 it is refused and the message names 10.2.
    if (l < p)
        return recusa(decisao, inicio + QStringLiteral(") é de ") + LocaleFormats::formatCurrency(l, 10, 4));
    // A fresh decision, because caixa of the local one has already been switched to the box that
    // stays on top.
    return {};
}

DecisaoPreco avaliaRegrasPreco(const FigurasPreco &f, const ItemPreco &item, const ContextoRegrasPreco &contexto)
{
    const Decimal &p = item.valorUnitario;
    const bool campanha = contexto.campanhaSelecionada;
    DecisaoPreco decisao;

    if (f.vendaLiberada != 1)
        return recusa(decisao, kMensagemNaoLiberado);

    // The campaign floor needs a code that parses as a number above 0; text that does not parse
    // counts as 0. Both prices are truncated before they are compared, so a campaign price of
    // 5.00009 lets 5.0000 through.
    const bool codigoPositivo = Decimal::parse(item.codigoProduto).value_or(Decimal()).sign() > 0;
    if (codigoPositivo && item.idCampanhaFifo > 0 && f.precoFifo.sign() > 0 && r(t(f.precoFifo)) > r(t(p)))
        return recusa(decisao, QStringLiteral("Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ ") +
                                   quatroCasas(f.precoFifo) + QStringLiteral(" ) !"));

    // Ends the rules here: the agreement, minimum and maximum tests below are skipped, and the
    // decision carries only the table price.
    if (contexto.itemAbaixoTabela) {
        decisao.valorUnitarioTabela = f.precoMinimoTabela;
        return decisao;
    }
    if (contexto.condicaoDescontoAcrescer)
        return regraAcordo(f, p, campanha);
    if (!contexto.utilizaTabelaPreco)
        return decisao;

    if (f.tabelaPrecoBase != 0) {
        decisao = regraTabelaBase(f, item, p, campanha);
    } else if (!campanha && r(f.precoMinimo) > r(p)) {
        decisao = recusaMinimo(decisao, item, f.precoMinimo);
    }
    if (!decisao.aceito)
        return decisao;
    // Set only once the floors have passed, so a refusal by a floor leaves VALOR_UNITARIO_MINIMO
    // of the item as it was.
    decisao.pesoMinimoNegociado = f.pesoMinimoNegociado;
    decisao.valorUnitarioMinimo = f.precoMinimo;

    // The maximum check starts from a blank decision, so the weight and the minimum are carried
    // over by hand; without that they would be lost whether it accepts or refuses.
    DecisaoPreco maximo = validaPrecoMaximo(r(f.precoMaximo), r(f.precoLiberado), r(p), item, campanha);
    maximo.pesoMinimoNegociado = decisao.pesoMinimoNegociado;
    maximo.valorUnitarioMinimo = decisao.valorUnitarioMinimo;
    return maximo;
}

bool ValidaTabelaPreco()
{
    // Read under a savepoint of its own when a transaction is open (an item
    // being written): a failed read must not leave that transaction aborted.
    try {
        platform::data::Transaction leitura(DBXConnection());
        const QVariant valor = RetornaConfiguracao(QStringLiteral("UTILIZA_TABELA_PRECO"));
        leitura.commit();
        // Any number other than 1 leaves the control off, and text that is no number converts to
        // 0.
        return !valor.isNull() && valor.toDouble() == 1;
    } catch (const std::exception &) {
        // the setting cannot be read (column missing, privilege withdrawn):
        // the price-table control counts as off
        return false;
    }
}

bool aplicaDecisaoPreco(const DecisaoPreco &decisao, DataSet &item, QWidget *parent)
{
    auto grava = [&item](const char *nome, const QVariant &valor) {
        if (Field *f = item.findField(QLatin1String(nome)))
            f->setValue(valor);
    };
    // These writes stay ahead of the test of aceito, since the figures belong in the row even when
    // the price is refused. An optional tells unset from zero, so a rule that did not run leaves
    // its column alone.
    if (decisao.valorUnitarioTabela)
        grava("VALOR_UNITARIO_TABELA", decisao.valorUnitarioTabela->toDouble());
    if (decisao.valorUnitarioMinimo)
        grava("VALOR_UNITARIO_MINIMO", decisao.valorUnitarioMinimo->toDouble());
    if (decisao.pesoMinimoNegociado)
        grava("PESO_MINIMO_NEGOCIADO", *decisao.pesoMinimoNegociado);
    if (decisao.aceito)
        return true;
    if (decisao.caixa == DecisaoPreco::Caixa::AvisoSempreVisivel) {
        platform::ui::showMessage({.text = decisao.mensagem,
                                   .title = kTituloAviso,
                                   .icon = platform::ui::MessageIcon::Warning,
                                   .stayOnTop = true},
                                  parent);
    } else {
        platform::ui::showWarning(decisao.mensagem, parent);
    }
    return false;
}

} // namespace order::preco
