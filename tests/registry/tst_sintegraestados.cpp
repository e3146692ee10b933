// The verdict of a registry status text and the reading of the status from
// the texts of a result page.

#include "registry/SintegraEstados.h"

#include <QtTest>

using namespace registry;

// Checks, table by table, how a registry status text becomes a yes or no, which text of a result
// page is taken as the status, and what is known per state about image codes and query forms. Qt
// Test calls the slot ending in _data first and then runs its partner once per row, so the two
// share nothing but named columns. The names and types given to QFETCH must match those in
// addColumn. No window, database or network is involved.
class TestSintegraEstados : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void verdictReadsWholeWords_data();
    void verdictReadsWholeWords();
    void statusFollowsTheLastLabel_data();
    void statusFollowsTheLastLabel();
    void imageCodeStates_data();
    void imageCodeStates();
};

void TestSintegraEstados::verdictReadsWholeWords_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("enabled in capitals") << QStringLiteral("HABILITADO") << true;
    QTest::newRow("enabled in lower case") << QStringLiteral("habilitado") << true;
    QTest::newRow("enabled mixed, with spaces") << QStringLiteral("  Habilitado  ") << true;
    QTest::newRow("active, feminine, capitals") << QStringLiteral("ATIVA") << true;
    QTest::newRow("active with a date") << QStringLiteral("Ativo desde 01/02/2020") << true;
    // The negated rows hold HABILITADO as a whole word, so finding that word is not enough: the
    // negation has to win, with or without its accent.
    QTest::newRow("not enabled in capitals") << QStringLiteral("NÃO HABILITADO") << false;
    QTest::newRow("not enabled, lower case") << QStringLiteral("não habilitado") << false;
    QTest::newRow("not enabled without accent") << QStringLiteral("NAO HABILITADO") << false;
    // Here the tilde is a separate combining character after a plain A, so the text differs code
    // unit by code unit from the composed form above yet must give the same verdict.
    QTest::newRow("not enabled, decomposed accent") << QStringLiteral("NA\u0303O HABILITADO") << false;
    QTest::newRow("not enabled, sale blocked") << QStringLiteral("NÃO HABILITADO - VENDA BLOQUEADA!") << false;
    // INATIVO contains ATIVO, so a plain substring search would wrongly accept it.
    QTest::newRow("inactive") << QStringLiteral("INATIVO") << false;
    QTest::newRow("inactive, feminine") << QStringLiteral("Inativa") << false;
    QTest::newRow("disabled") << QStringLiteral("DESABILITADO") << false;
    QTest::newRow("suspended") << QStringLiteral("SUSPENSO") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestSintegraEstados::verdictReadsWholeWords()
{
    QFETCH(QString, status);
    QFETCH(bool, enabled);
    QCOMPARE(SituacaoHabilitada(status), enabled);
}

void TestSintegraEstados::statusFollowsTheLastLabel_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("status");
    const QStringList perto = {QStringLiteral("Razão Social:"), QStringLiteral("X LTDA"),
                               QStringLiteral(" Situação Cadastral Vigente: "), QStringLiteral(" HABILITADO "),
                               QStringLiteral("Data:"), QStringLiteral("01/02/2020"), QStringLiteral("Regime:")};
    QTest::newRow("next text") << "SP" << perto << QStringLiteral("HABILITADO");
    // MG counts four texts on from the label instead of one: the label is at index 2, so index 6
    // is read, which is "Regime:". SP reads index 3 from the same list and drops the spaces around
    // it.
    QTest::newRow("fourth text in MG") << "MG" << perto << QStringLiteral("Regime:");
    const QStringList longe = {QStringLiteral("SITUAÇÃO CADASTRAL"), QStringLiteral("\u00a0"), QStringLiteral("Desde:"),
                               QStringLiteral("01/02/2020"), QStringLiteral("NÃO HABILITADO")};
    QTest::newRow("fourth text in PA") << "PA" << longe << QStringLiteral("NÃO HABILITADO");
    QTest::newRow("fourth text in AL") << "AL" << longe << QStringLiteral("NÃO HABILITADO");
    // BA reads index 1, a lone no-break space. It must come back as an empty status, without
    // searching on to a later text.
    QTest::newRow("blank next text is no status") << "BA" << longe << QString();
    const QStringList duas = {QStringLiteral("Situação Atual:"), QStringLiteral("NÃO HABILITADO"),
                              QStringLiteral("Situação Cadastral Atual:"), QStringLiteral("HABILITADO")};
    // Labels stand at indexes 0 and 2; the later one decides, so index 3 is the status and the
    // earlier refusal is ignored.
    QTest::newRow("last label counts") << "CE" << duas << QStringLiteral("HABILITADO");
    QTest::newRow("label at the end") << "CE" << QStringList{QStringLiteral("Situação Atual:")} << QString();
    QTest::newRow("no label") << "CE" << QStringList{QStringLiteral("Situação:"), QStringLiteral("HABILITADO")}
                              << QString();
}

void TestSintegraEstados::statusFollowsTheLastLabel()
{
    QFETCH(QString, uf);
    QFETCH(QStringList, texts);
    QFETCH(QString, status);
    QCOMPARE(LeSituacaoCadastral(uf, texts), status);
}

void TestSintegraEstados::imageCodeStates_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<bool>("asksCode");
    QTest::addColumn<int>("image");
    QTest::addColumn<bool>("filledIn");
    QTest::newRow("SP") << "SP" << true << 3 << true;
    QTest::newRow("RJ") << "RJ" << true << 2 << true;
    QTest::newRow("PR") << "PR" << true << 2 << true;
    QTest::newRow("RO") << "RO" << true << 6 << true;
    // Asking for a code does not imply a known image or form: RS has neither, and -1 stands for no
    // image.
    QTest::newRow("RS") << "RS" << true << -1 << false;
    QTest::newRow("DF") << "DF" << false << -1 << false;
    QTest::newRow("MG") << "MG" << false << -1 << true;
    QTest::newRow("no state") << "" << false << -1 << false;
    // A fragment must not pass for a state, as it could if codes were looked up as substrings of a
    // slash-separated list.
    QTest::newRow("part of the list") << "P/" << false << -1 << false;
}

void TestSintegraEstados::imageCodeStates()
{
    QFETCH(QString, uf);
    QFETCH(bool, asksCode);
    QFETCH(int, image);
    QFETCH(bool, filledIn);
    QCOMPARE(EstadoComCodigoImagem(uf), asksCode);
    QCOMPARE(ImagemCodigoDoEstado(uf), image);
    // Null for a state without a form, hence the test of f before its field is read.
    const FormularioSintegra *f = FormularioDoEstado(uf);
    QCOMPARE(f != nullptr, filledIn);
    // every state that asks for a code has the field to type it in
    if (f && image >= 0)
        QVERIFY(!f->campoCodigo.isEmpty());
}

QTEST_MAIN(TestSintegraEstados)
#include "tst_sintegraestados.moc"
