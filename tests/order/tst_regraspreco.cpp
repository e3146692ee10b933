// The price rules of an order item: one row per rule and boundary, each
// decision applied to an item row with its box answered; then the figures
// read from the database's price function and the price-table control
// setting on a fresh copy of the demo company.

#include "TestDatabase.h"

#include "connection/TGlobal_Library.h"
#include "host/TelemarketingExports.h"
#include "order/PrecoProduto.h"
#include "order/RegrasPreco.h"
#include "order/TDMTelemarketing.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Dialogs.h"

#include <QtTest>

#include <memory>

using namespace order::preco;
using platform::Decimal;
using platform::data::ClientDataSet;
using platform::data::FieldType;
using testsupport::TestDatabase;

namespace {

// Fixed notation with no decimals, so a key of seven digits or more goes into the SQL as 1234567
// and not as 1.23457e+06.
QString n(double valor)
{
    return QString::number(valor, 'f', 0);
}

// The text has to be a valid number written with a point, because the parse result is dereferenced
// without a check.
Decimal d(const char *texto)
{
    return *Decimal::parse(QString::fromLatin1(texto));
}

// What the operator sees and what lands in the item.
struct Esperado
{
    QString mensagem; // empty: accepted
    // Also selects the expected title: kTituloAviso when set, an empty title otherwise.
    bool sempreVisivel = false;
    // Checked against the decision's focoUnitario, not against the box.
    bool foco = false;
    QVariant tabela, minimo, peso; // VALOR_UNITARIO_TABELA, VALOR_UNITARIO_MINIMO, PESO_MINIMO_NEGOCIADO; null: untouched
};

const QString kCodigo = QStringLiteral("10001");
const QString kDescricao = QStringLiteral("Linguiça Toscana Aurora 5kg");
// Built from the two constants above, which must stay before it: constants in one source file are
// initialised in order of definition.
const QString kProduto = kCodigo + QStringLiteral(" - ") + kDescricao;

// A sellable product: table 10, table minimum 9.3 lowered to 9.2, maximum
// 13, agreement 10.5, asked for 12.5 kg.
FigurasPreco vendavel()
{
    // Figures not assigned here keep their defaults. The rows count on those defaults meaning no
    // FIFO, promotion, released or base price.
    FigurasPreco f;
    f.vendaLiberada = 1;
    f.precoTabela = d("10");
    f.precoMinimoTabela = d("9.3");
    f.precoMinimo = d("9.2");
    f.precoMaximo = d("13");
    f.precoAcordo = d("10.5");
    f.pesoMinimoNegociado = 12.5;
    return f;
}

// With the base table 11 ("100"), which prices the product at 10.
FigurasPreco comBase()
{
    // The base price 10 lies above the minimum 9.2, which leaves room for a price such as 9.5 that
    // is under the base and still accepted.
    FigurasPreco f = vendavel();
    f.tabelaPrecoBase = 11;
    f.numeroTabelaBase = QStringLiteral("100");
    f.produtoNaTabelaBase = true;
    f.precoBase = d("10");
    return f;
}

// A campaign of 0 stands for an item without one, which the FIFO floor does not touch; the P2 rows
// that need the floor pass 7.
ItemPreco item(const char *preco, double campanhaDoItem = 0)
{
    // Filled by position. Code and description are both strings, so swapping them would still
    // compile and show up only in the messages.
    return {kCodigo, kDescricao, d(preco), campanhaDoItem};
}

// The three null values at the end are expectations too: a plain refusal must leave the recorded
// fields null.
Esperado recusa(const QString &mensagem, bool foco = false)
{
    return {mensagem, false, foco, {}, {}, {}};
}

// The amount is given as the operator reads it, with a comma and four places. It does not go
// through registraMinimo, because a refusal at the minimum records no minimum.
Esperado minimo(const char *valor) // message M, with focus
{
    return recusa(QStringLiteral("Valor unitário do produto (") + kProduto + QStringLiteral(") não pode ser menor que ") +
                      QLatin1String(valor) + QStringLiteral(" !"),
                  true);
}

// An empty message means accepted, and the null values mean that nothing may be written to the
// item.
Esperado aceito()
{
    return {};
}

// Accepted or refused past the minimum: the minimum and the weight recorded.
Esperado registraMinimo(Esperado e = {})
{
    // This is precoMinimo, not the 9.3 of precoMinimoTabela. It stays 9.2 even in rows where a
    // promotion or a released price takes over as the floor.
    e.minimo = 9.2;
    e.peso = 12.5;
    return e;
}

// The separator is a parameter because the two ceilings word it differently: two spaces before "é"
// for the table maximum, one for the released price. The amount carries its own currency sign.
Esperado maximo(const QString &separador, const char *valor)
{
    // The maximum is checked after the minimum has been passed, so the minimum and the weight are
    // recorded even though the price is then refused.
    Esperado e = registraMinimo();
    e.mensagem = QStringLiteral("O valor máximo permitido do produto (") + kProduto + separador + QLatin1String(valor);
    e.sempreVisivel = true;
    return e;
}

} // namespace

// QtTest carries the columns in QVariant, which needs these types registered. The macro
// specialises a Qt template and so must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(FigurasPreco)
Q_DECLARE_METATYPE(ItemPreco)
Q_DECLARE_METATYPE(ContextoRegrasPreco)
Q_DECLARE_METATYPE(Esperado)

class TestRegrasPreco : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after each test function and each data row, also when the row failed.
    void cleanup();

    void rulesDecideAndTheItemRecords_data();
    void rulesDecideAndTheItemRecords();
    void figuresComeFromThePriceFunction();
    void priceTableControlSetting_data();
    void priceTableControlSetting();

private:
    // Kept out of the slots section, since QtTest would run a private slot as a test of its own.
    void conecta();
    void capturaCaixas() // boxes answered with OK and kept
    {
        // Answering here keeps a modal box from stopping the run. The handler holds this object,
        // so cleanup has to replace it.
        platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
            m_caixas << r;
            return QMessageBox::Ok;
        });
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TDMTelemarketing> m_dm;
    QList<platform::ui::MessageRequest> m_caixas;
};

void TestRegrasPreco::conecta()
{
    // A new copy for each call, so a row that changes or renames something in the database cannot
    // affect the next one.
    m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
    // Held in a named variable so that the pointer passed on the next line stays valid for the
    // whole call.
    const QByteArray parametros = m_db->hostParameters(m_db->createLogin()).toLocal8Bit();
    DBSyncXE(nullptr, nullptr, parametros.constData());
    // An empty last error counts as success. Anything else returns from here before the data
    // module is built.
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    m_dm = std::make_unique<TDMTelemarketing>(nullptr);
}

void TestRegrasPreco::cleanup()
{
    platform::ui::setMessageHandler({});
    m_caixas.clear();
    // The rule rows never connect, so for them there is no library session to close.
    if (m_db) {
        // Reverse order of conecta: the data module goes first, then the library session, and last
        // the database that both were opened on.
        m_dm.reset();
        LibExit();
        m_db.reset();
    }
}

// ---------------------------------------------------------------------------

void TestRegrasPreco::rulesDecideAndTheItemRecords_data()
{
    // Each row must stream its values in this order and with exactly these types; QtTest checks
    // them when the row is built.
    QTest::addColumn<FigurasPreco>("figuras");
    QTest::addColumn<ItemPreco>("item");
    QTest::addColumn<ContextoRegrasPreco>("contexto");
    QTest::addColumn<Esperado>("esperado");

    // With the default flags, the expectations below cover just the release check and the FIFO
    // floor.
    const ContextoRegrasPreco semControle;
    const ContextoRegrasPreco controle{.utilizaTabelaPreco = true};
    const ContextoRegrasPreco controleCampanha{.utilizaTabelaPreco = true, .campanhaSelecionada = true};
    // The agreement contexts also switch the table control on, so the P4 rows prove that the
    // agreement takes precedence over the minimum and maximum rules.
    const ContextoRegrasPreco acordo{.utilizaTabelaPreco = true, .condicaoDescontoAcrescer = true};
    const ContextoRegrasPreco acordoCampanha{
        .utilizaTabelaPreco = true, .condicaoDescontoAcrescer = true, .campanhaSelecionada = true};

    FigurasPreco f = vendavel();
    // The price 10 lies between the minimum 9.2 and the maximum 13, so nothing but the missing
    // release can refuse it.
    f.vendaLiberada = 0;
    QTest::newRow("P1 not released") << f << item("10") << controle << recusa(kMensagemNaoLiberado);

    // FIFO floor: truncated to 4 places, then rounded, on both sides
    const auto fifo = [](const char *preco) {
        // A fresh set for each row, separate from the outer variable of the same name.
        FigurasPreco f = vendavel();
        f.precoFifo = d(preco);
        return f;
    };
    const QString fifoMsg = QStringLiteral("Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ %1 ) !");
    QTest::newRow("P2 equal to the FIFO price") << fifo("10.1234") << item("10.1234", 7) << semControle << aceito();
    QTest::newRow("P2 one ten-thousandth below") << fifo("10.1234") << item("10.1233", 7) << semControle
                                                 << recusa(fifoMsg.arg(QLatin1String("10,1234")));
    // Truncation comes first: 10.12349 becomes 10.1234 and equals the price. Rounding alone would
    // give 10.1235 and refuse it.
    QTest::newRow("P2 FIFO price 10.12349 compared as 10.1234") << fifo("10.12349") << item("10.1234", 7) << semControle
                                                                << aceito();
    // The same on the item's side: 10.12349 is cut to 10.1234, below 10.1235, where rounding alone
    // would have let it pass.
    QTest::newRow("P2 price 10.12349 compared as 10.1234") << fifo("10.1235") << item("10.12349", 7) << semControle
                                                           << recusa(fifoMsg.arg(QLatin1String("10,1235")));
    QTest::newRow("P2 a selected campaign does not lift it") << fifo("10.1234") << item("10.1233", 7) << controleCampanha
                                                             << recusa(fifoMsg.arg(QLatin1String("10,1234")));
    QTest::newRow("P2 item without a campaign") << fifo("10.1234") << item("10.1233") << semControle << aceito();

    Esperado tabela;
    // The recorded table price is precoMinimoTabela, 9.3, and not precoTabela, 10. The price 1 is
    // below every floor, so acceptance shows that this rule ends the evaluation.
    tabela.tabela = 9.3;
    QTest::newRow("P3 below table: only the table price recorded")
        << comBase() << item("1")
        << ContextoRegrasPreco{.itemAbaixoTabela = true, .utilizaTabelaPreco = true, .condicaoDescontoAcrescer = true}
        << tabela;

    // agreement: its price, or the released price, is the floor of the truncated price
    const QString acordoMsg = QStringLiteral("Valor unitário não pode ser menor que %1 !");
    QTest::newRow("P4 equal to the agreement price") << vendavel() << item("10.5") << acordo << aceito();
    // Rounding to four places would give 10.5000 and accept the price; truncation gives 10.4999
    // and refuses it.
    QTest::newRow("P4 price 10.49999 compared as 10.4999") << vendavel() << item("10.49999") << acordo
                                                           << recusa(acordoMsg.arg(QLatin1String("10,5000")));
    QTest::newRow("P4 ends the rules: no maximum check") << vendavel() << item("20") << acordo << aceito();
    f = vendavel();
    // 10.9999 is above the agreement's 10.5, so the refusal can come only from the released price
    // 11. The weight is expected because a released price is set; the agreement rows without one
    // record nothing.
    f.precoLiberado = d("11");
    Esperado pesoCopiado = recusa(acordoMsg.arg(QLatin1String("11,0000")));
    pesoCopiado.peso = 12.5;
    QTest::newRow("P4 below the released price: weight copied though refused") << f << item("10.9999") << acordo
                                                                                << pesoCopiado;
    // 10.2 is under the agreement's 10.5 but not under the released 10, so the released price
    // replaces the agreement even when it is lower.
    f.precoLiberado = d("10");
    Esperado liberado;
    liberado.peso = 12.5;
    QTest::newRow("P4 released price below the agreement is the floor") << f << item("10.2") << acordo << liberado;
    QTest::newRow("P4 a selected campaign lifts it") << vendavel() << item("5") << acordoCampanha << aceito();

    // base table: under the base price, the minimum, promotion or released price is the floor
    f = comBase();
    // The price 10 would pass the other rules, and a selected campaign lifts the minimum, yet the
    // missing product still refuses the item.
    f.produtoNaTabelaBase = false;
    QTest::newRow("P5 missing from the base table, even under a campaign")
        << f << item("10") << controleCampanha
        << recusa(QStringLiteral("O Produto 10001 não está informado na Tabela Base 100 .Verifique!"), true);
    QTest::newRow("P5 under the base price, above the minimum") << comBase() << item("9.5") << controle << registraMinimo();
    QTest::newRow("P5 under the base price and the minimum") << comBase() << item("9.1999") << controle << minimo("9,2000");
    f = comBase();
    // 9.1 is under the minimum 9.2 but not under the base price 9, and the minimum is looked at
    // only below the base price.
    f.precoBase = d("9");
    QTest::newRow("P5 not under the base price: no minimum") << f << item("9.1") << controle << registraMinimo();
    f = comBase();
    // 9.1 is under the base price 10 and the usual minimum 9.2, yet it passes the promotion's 9.
    // The minimum recorded is still 9.2.
    f.precoPromocao = d("9");
    QTest::newRow("P5 promotion replaces the minimum") << f << item("9.1") << controle << registraMinimo();
    QTest::newRow("P5 under the promotion") << f << item("8.9999") << controle << minimo("9,0000");
    // a promotion of more than four places is compared at four, as it is named
    f.precoPromocao = d("7.00001");
    QTest::newRow("P5 promotion 7.00001, price 7.0000") << f << item("7.0000") << controle << registraMinimo();
    QTest::newRow("P5 promotion 7.00001, price 6.9999") << f << item("6.9999") << controle << minimo("7,0000");
    // Rounded half up, 7.00005 becomes 7.0001, so 7.0000 is now one ten-thousandth short; 7.00001
    // above became 7.0000 and let it pass.
    f.precoPromocao = d("7.00005");
    QTest::newRow("P5 promotion 7.00005 rounds up to 7.0001") << f << item("7.0000") << controle << minimo("7,0001");
    f = comBase();
    // 9.4999 passes the minimum 9.2, so the released 9.5 must be the floor here. The refusal
    // copies the weight but leaves the minimum null.
    f.precoLiberado = d("9.5");
    Esperado liberadoBase = minimo("9,5000");
    liberadoBase.peso = 12.5;
    QTest::newRow("P5 under the released price: weight copied though refused") << f << item("9.4999") << controle
                                                                               << liberadoBase;
    QTest::newRow("P5 a selected campaign lifts it") << comBase() << item("1") << controleCampanha << registraMinimo();
    // 13.0001 is not under the base price, so no minimum applies, but unlike the agreement this
    // branch goes on to the maximum.
    QTest::newRow("P5 then the maximum") << comBase() << item("13.0001") << controle
                                         << maximo(QStringLiteral(")  é de "), "R$ 13,0000");

    // minimum without a base table
    QTest::newRow("P6 equal to the minimum after rounding") << vendavel() << item("9.19995") << controle << registraMinimo();
    QTest::newRow("P6 one ten-thousandth below the minimum") << vendavel() << item("9.1999") << controle << minimo("9,2000");
    QTest::newRow("P6 a selected campaign lifts it") << vendavel() << item("1") << controleCampanha << registraMinimo();

    // maximum: the released price, when set, is the ceiling
    f = vendavel();
    // An empty maximum means no ceiling, not a ceiling of zero, so even 50 is accepted.
    f.precoMaximo = {};
    QTest::newRow("P7 no maximum") << f << item("50") << controle << registraMinimo();
    // 13.00004 rounds to 13.0000, which equals the maximum and is allowed.
    QTest::newRow("P7 equal to the maximum") << vendavel() << item("13.00004") << controle << registraMinimo();
    QTest::newRow("P7 above the maximum") << vendavel() << item("13.0001") << controle
                                          << maximo(QStringLiteral(")  é de "), "R$ 13,0000");
    f = vendavel();
    // The ceiling rounds to 1234.5679 and replaces the 13 of the table. 1234.5678 is just under it
    // and accepted, which also shows that without a base table the released price is no floor.
    f.precoLiberado = d("1234.56785");
    QTest::newRow("P7 released price above the maximum") << f << item("1234.5678") << controle << registraMinimo();
    QTest::newRow("P7 above the released price") << f << item("1234.568") << controle
                                                 << maximo(QStringLiteral(") é de "), "R$ 1.234,5679");
    QTest::newRow("P7 a selected campaign lifts it") << vendavel() << item("50") << controleCampanha << registraMinimo();

    // 50 is far above the maximum 13, but without control or agreement neither the base table nor
    // the limits are consulted, and nothing is recorded.
    QTest::newRow("no control and no agreement: only the first rules") << comBase() << item("50") << semControle << aceito();
}

void TestRegrasPreco::rulesDecideAndTheItemRecords()
{
    QFETCH(FigurasPreco, figuras);
    QFETCH(ItemPreco, item);
    QFETCH(ContextoRegrasPreco, contexto);
    QFETCH(Esperado, esperado);

    // The decision is checked on its own first, before it is applied to a row, so a failure tells
    // whether the rule or its application is wrong.
    const DecisaoPreco decisao = avaliaRegrasPreco(figuras, item, contexto);
    QCOMPARE(decisao.aceito, esperado.mensagem.isEmpty());
    QCOMPARE(decisao.mensagem, esperado.mensagem);
    QCOMPARE(decisao.focoUnitario, esperado.foco);

    ClientDataSet itens;
    itens.createDataSet({{QStringLiteral("VALOR_UNITARIO"), FieldType::Float},
                         {QStringLiteral("VALOR_UNITARIO_TABELA"), FieldType::Float},
                         {QStringLiteral("VALOR_UNITARIO_MINIMO"), FieldType::Float},
                         {QStringLiteral("PESO_MINIMO_NEGOCIADO"), FieldType::Float}});
    // The fields of the new row start out null, which is how the checks below tell an untouched
    // field from a written one.
    itens.append();
    // Must be in place before the decision is applied, because a refusal shows its box during that
    // call.
    capturaCaixas();
    QCOMPARE(aplicaDecisaoPreco(decisao, itens), decisao.aceito);

    if (esperado.mensagem.isEmpty()) {
        QVERIFY(m_caixas.isEmpty());
    } else {
        // The count is compared first, since taking the first entry of an empty list is not
        // allowed.
        QCOMPARE(m_caixas.size(), 1);
        const platform::ui::MessageRequest &caixa = m_caixas.first();
        QCOMPARE(caixa.text, esperado.mensagem);
        QCOMPARE(caixa.icon, platform::ui::MessageIcon::Warning);
        QCOMPARE(caixa.stayOnTop, esperado.sempreVisivel);
        QCOMPARE(caixa.title, esperado.sempreVisivel ? kTituloAviso : QString());
    }
    // A null expectation demands a null field, so a 0 written by mistake fails. Other values are
    // compared as doubles without tolerance.
    const auto confere = [&itens](const char *campo, const QVariant &valor) {
        const QVariant gravado = itens.fieldByName(QLatin1String(campo)).value();
        if (valor.isNull())
            return gravado.isNull();
        return !gravado.isNull() && gravado.toDouble() == valor.toDouble();
    };
    QVERIFY(confere("VALOR_UNITARIO_TABELA", esperado.tabela));
    QVERIFY(confere("VALOR_UNITARIO_MINIMO", esperado.minimo));
    QVERIFY(confere("PESO_MINIMO_NEGOCIADO", esperado.peso));
}

// ---------------------------------------------------------------------------

// The figures of a product on the demo's table 600, whose base table is
// table 100, read through the function's real columns: each figure is
// compared with the function asked directly.
void TestRegrasPreco::figuresComeFromThePriceFunction()
{
    conecta();
    // Tables are addressed by key, not by the number the operator knows: the base table checked
    // below has key 11 and number 100.
    const double tabela = 16;
    // The lowest active product of the table without any block history, so the choice is
    // repeatable and the product can be expected to be released for sale.
    const double produto = m_db->scalar(QStringLiteral(
        "SELECT min(i.sequencial_produto) FROM zenta_ven.item_preco i JOIN zenta_ven.produto p USING (sequencial_produto) "
        "WHERE i.sequencial_tabela_preco = 16 AND p.ativo = 1 AND NOT EXISTS (SELECT 1 FROM "
        "zenta_mat.historico_bloqueio_material h WHERE h.codigo_material = p.codigo_material)")).toDouble();
    const double linha =
        m_db->scalar(QStringLiteral("SELECT sequencial_linha FROM zenta_ven.produto WHERE sequencial_produto = %1").arg(n(produto)))
            .toDouble();
    const double cliente = m_db->scalar(QStringLiteral("SELECT min(codigo_cliente) FROM zenta_fin.cliente")).toDouble();

    ConsultaPreco consulta;
    consulta.sequencialTabelaPreco = tabela;
    consulta.sequencialProduto = produto;
    consulta.codigoEmpresa = 1;
    consulta.codigoCliente = cliente;
    consulta.sequencialCondicaoPagamento = 1;
    // Has to be the same day that the direct query gets from TRUNC(zenta.clock_sysdate()), or the
    // two calls could pick different prices.
    consulta.dataEmissao = QDateTime(testsupport::testDay(), QTime());
    consulta.sequencialLinha = linha;
    // Four decimals on purpose: the negotiated weight is expected back as 12.346, rounded to
    // three.
    consulta.peso = 12.3456;
    const FigurasPreco f = FigurasPreco::de(abrePrecoProduto(*m_dm, consulta));

    const QString direto = QStringLiteral(
        "SELECT %2 FROM zenta_ven.pkg_tabela_preco__ppl_tabela_preco(16, %1, 1, %3, 1, TRUNC(zenta.clock_sysdate()), %4, "
        "0, 0, 0, 0, 12.3456, 0, 0, 0)");
    // The three-argument and four-argument forms of arg fill the markers in one pass: %1 product,
    // %2 column name, %3 customer, %4 line.
    const auto coluna = [&](const char *nome) {
        return Decimal::fromVariant(m_db->scalar(
            direto.arg(n(produto), QLatin1String(nome), n(cliente), n(linha))));
    };
    QCOMPARE(f.vendaLiberada, 1);
    QCOMPARE(f.precoTabela, coluna("preco_tabela"));
    QCOMPARE(f.precoMinimo, coluna("preco_minimo"));
    QCOMPARE(f.precoMinimoTabela, coluna("preco_minimo_tabela"));
    QCOMPARE(f.precoMaximo, coluna("preco_maximo"));
    QCOMPARE(f.precoLiberado, coluna("preco_liberado"));
    QCOMPARE(f.precoAcordo, coluna("preco_acordo"));
    QCOMPARE(f.precoPromocao, coluna("preco_promocao"));
    QCOMPARE(f.precoFifo, coluna("preco_fifo"));
    QCOMPARE(f.precoBase, coluna("preco_base"));
    // distinct figures, so a column read into the wrong figure shows
    QVERIFY(f.precoMaximo > f.precoTabela && f.precoTabela > f.precoMinimoTabela && !f.precoBase.isZero());
    // Were the two prices equal, a mix-up between their columns would go unnoticed.
    QCOMPARE(f.precoBase == f.precoTabela, false);
    QCOMPARE(f.tabelaPrecoBase, 11.0);
    QCOMPARE(f.numeroTabelaBase, QStringLiteral("100"));
    QVERIFY(f.produtoNaTabelaBase);
    QCOMPARE(f.pesoMinimoNegociado.toDouble(), 12.346);

    // the product dropped from the base table
    m_db->exec(QStringLiteral("DELETE FROM zenta_ven.item_preco WHERE sequencial_tabela_preco = 11 AND sequencial_produto = %1")
                   .arg(n(produto)));
    // The same query is run again, so the deleted price row is the one difference from the first
    // reading.
    const FigurasPreco semBase = FigurasPreco::de(abrePrecoProduto(*m_dm, consulta));
    QVERIFY(!semBase.produtoNaTabelaBase);
    // The base table is still reported although the product is gone from it. That combination is
    // what the missing-product refusal rests on.
    QCOMPARE(semBase.tabelaPrecoBase, 11.0);
}

// The setting read while an item is being written: whatever it holds, and
// when it cannot be read at all, the transaction of the item goes on and
// nothing is shown.
void TestRegrasPreco::priceTableControlSetting_data()
{
    QTest::addColumn<QString>("ajuste");
    QTest::addColumn<bool>("controle");

    QTest::newRow("1: on") << QStringLiteral("UPDATE zenta.config_zenta SET utiliza_tabela_preco = 1") << true;
    QTest::newRow("0: off") << QStringLiteral("UPDATE zenta.config_zenta SET utiliza_tabela_preco = 0") << false;
    QTest::newRow("null: off") << QStringLiteral("UPDATE zenta.config_zenta SET utiliza_tabela_preco = NULL") << false;
    QTest::newRow("column missing: off")
        << QStringLiteral("ALTER TABLE zenta.config_zenta RENAME COLUMN utiliza_tabela_preco TO utiliza_tabela_preco_x")
        << false;
}

void TestRegrasPreco::priceTableControlSetting()
{
    QFETCH(QString, ajuste);
    QFETCH(bool, controle);

    conecta();
    // Changed before the transaction below begins, so the setting is not part of the item's own
    // work.
    m_db->exec(ajuste);
    capturaCaixas();
    platform::data::Connection &c = DBXConnection();
    {
        platform::data::Transaction item(c);
        // Gives the transaction something to lose: if reading the setting rolled it back, this row
        // would be missing at the end.
        c.execute(QStringLiteral("INSERT INTO ZENTA_CRM.TEMP_ITEM_PEDIDO (SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO)"
                                 " VALUES (2, 1, 10)"));
        // With the column renamed the read fails inside the open transaction. It must come back as
        // off, without an exception and without spoiling the statements that follow.
        QCOMPARE(ValidaTabelaPreco(), controle);
        // the item's transaction still takes statements and commits what it wrote
        c.execute(QStringLiteral("UPDATE ZENTA_CRM.TEMP_ITEM_PEDIDO SET QUANTIDADE = 3 WHERE SEQUENCIAL_PRODUTO = 2"));
        // Reached before the scope closes, so the query below reads committed data.
        item.commit();
    }
    QCOMPARE(m_caixas.size(), 0);
    platform::data::Query q(&c);
    q.setSql(QStringLiteral("SELECT QUANTIDADE FROM ZENTA_CRM.TEMP_ITEM_PEDIDO WHERE SEQUENCIAL_PRODUTO = 2"));
    q.open();
    // 3 proves both halves: the row inserted with 1 before the setting was read has survived, and
    // so has the update made after it.
    QCOMPARE(q.fieldByName(QStringLiteral("QUANTIDADE")).asFloat(), 3.0);
    // outside a transaction as well
    QCOMPARE(ValidaTabelaPreco(), controle);
    // Reading the setting on its own must not leave a transaction open on the shared connection.
    QVERIFY(!c.inTransaction());
}

// Supplies main with the application object. The moc file included after it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRegrasPreco)
#include "tst_regraspreco.moc"
