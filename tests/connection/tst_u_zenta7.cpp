// The common routines: database questions on the module's shared connection,
// the in-clause table, and the user-interface chores.
#include "../platform/DataTestFixture.h"

#include "connection/TGlobal_Library.h"
#include "connection/U_ZENTA7.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using platform::data::DatabaseError;
using testsupport::TestDatabase;

// A window whose class names its section in the filter file.
class TF_JanelaTeste : public QWidget
{
    Q_OBJECT
};
// Q_OBJECT gives the window a class name of its own; without it the meta-object would report
// QWidget. The different name lets persisteFiltros keep two sections in one file.
class TF_OutraJanela : public QWidget
{
    Q_OBJECT
};
// Behaves exactly like QCheckBox and differs only in class name, which is what setCheckedSemEvento
// needs to tell an exact class from a descendant.
class CheckBoxDerivado : public QCheckBox
{
    Q_OBJECT
};

namespace {

// The module's shared connection opened on a fresh test database.
struct Module
{
    // Tables and the pinned clock are in place before the connection opens. The after-connect
    // steps are set before open(), so they run for this opening and again when a test calls open()
    // a second time.
    explicit Module(const QDateTime &clock = {})
    {
        datatest::createTables(db);
        // The default argument is an invalid date-time, which leaves the server's clock running.
        if (clock.isValid())
            db.pinServerClock(clock);
        platform::data::Connection &c = *library.DBXConnection();
        c.setDatabaseName(db.serverName());
        c.setUserName(qEnvironmentVariable("PGUSER"));
        c.setAfterConnect([](platform::data::Connection &conn) {
            conn.execute(QStringLiteral("BEGIN ZENTA.SET_NLS_PARAMETERS; END;"));
            // Company 7 is the value that databaseQuestions expects from RetornaEmpresa.
            conn.execute(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;"),
                         {{QStringLiteral("empresa"), 7}});
        });
        c.open();
    }
    // Declared before the library so that it is destroyed after it: the connection goes first,
    // then the database it was using.
    TestDatabase db;
    TGlobal_Library library;
};

// Gives the rows of one key as NUMERO|DIA|CARACTER joined by semicolons, with nothing in place of
// a null, so 12 alone reads "12||" and no rows give an empty text. It reads through the shared
// connection because the rows are visible to that connection only.
QString clausulaIn(int chave)
{
    platform::data::Query q(&DBXConnection());
    q.setSql(QStringLiteral("SELECT NUMERO, TO_CHAR(DATA, 'YYYY-MM-DD') DIA, CARACTER FROM ZENTA.CLAUSULA_IN"
                            " WHERE CHAVE = :C ORDER BY NUMERO, DATA, CARACTER"));
    q.paramByName(QStringLiteral("C")).setAsInteger(chave);
    q.open();
    QStringList rows;
    for (; !q.eof(); q.next()) {
        rows << q.field(0)->asString() + u'|' + q.field(1)->asString() + u'|' + q.field(2)->asString();
    }
    return rows.join(u';');
}

// A file that cannot be opened gives an empty list, and blank lines are dropped, so a final line
// break makes no difference.
QStringList readLines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Each test that needs the database builds its own Module, so rows, sequences and companies do not
// carry over from one test to the next.
class tst_U_ZENTA7 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void retornaValorCampo_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("chave");
        QTest::addColumn<QVariant>("esperado");
        // The apostrophe has to come back from the data unchanged.
        QTest::newRow("text") << "nome" << 2 << QVariant(QStringLiteral("D'Avila Mercado"));
        QTest::newRow("number as its text") << "limite" << 1 << QVariant(QStringLiteral("1000,5"));
        // A null column gives a valid but empty text, whereas a missing row gives an invalid
        // variant; callers can tell the two apart.
        QTest::newRow("null column: empty text") << "limite" << 3 << QVariant(QString(QLatin1String("")));
        QTest::newRow("missing row: Null") << "nome" << 99 << QVariant();
        // The field name goes into the statement as SQL, which is why an expression works as well
        // as a column.
        QTest::newRow("expression") << "nome || '!'" << 1 << QVariant(QStringLiteral("Padaria Central!"));
    }
    void retornaValorCampo()
    {
        QFETCH(QString, campo);
        QFETCH(int, chave);
        QFETCH(QVariant, esperado);
        Module m;
        const QVariant v = RetornaValorCampo(QStringLiteral("testdata.cliente"), campo, QStringLiteral("id"), chave);
        // Validity is compared first because an invalid variant also converts to empty text, which
        // would make a null column and a missing row look alike.
        QCOMPARE(v.isValid(), esperado.isValid());
        if (esperado.isValid()) {
            // Even the numeric column must arrive as text, here with a decimal comma.
            QCOMPARE(v.metaType().id(), int(QMetaType::QString));
            QCOMPARE(v.toString(), esperado.toString());
        }
    }

    void databaseQuestions()
    {
        const QDateTime pinned(QDate(2027, 3, 17), QTime(9, 30, 15));
        Module m(pinned);
        QCOMPARE(RetornaDataServidor(), pinned);
        QCOMPARE(RetornaEmpresa(), QVariant(7));
        QCOMPARE(RetornaUsuarioBanco().toUpper(), qEnvironmentVariable("PGUSER").toUpper());
        // the session's user is read once for the session, and again once
        // the connection has been opened again
        quint64 antes = DBXConnection().statementsSent();
        QCOMPARE(RetornaUsuarioBanco().toUpper(), qEnvironmentVariable("PGUSER").toUpper());
        QCOMPARE(DBXConnection().statementsSent() - antes, quint64(0));
        // Opening again starts a new session, which must discard the remembered user; the next
        // question then costs exactly one statement.
        DBXConnection().open();
        antes = DBXConnection().statementsSent();
        QCOMPARE(RetornaUsuarioBanco().toUpper(), qEnvironmentVariable("PGUSER").toUpper());
        QCOMPARE(DBXConnection().statementsSent() - antes, quint64(1));

        QVERIFY(!RetornaConfiguracao(QStringLiteral("NOME_INSTALACAO")).isValid()); // empty table
        m.db.exec(QStringLiteral("INSERT INTO zenta.config_zenta (id_config, nome_instalacao, utiliza_tabela_preco,"
                                 " condicao_pagamento_vista) VALUES (1, 'Matriz', 1, NULL)"));
        QCOMPARE(RetornaConfiguracao(QStringLiteral("NOME_INSTALACAO")), QVariant(QStringLiteral("Matriz")));
        QCOMPARE(RetornaConfiguracao(QStringLiteral("utiliza_tabela_preco")).toInt(), 1);
        // A null setting comes back invalid, unlike a null column in RetornaValorCampo, which
        // gives empty text.
        QVERIFY(!RetornaConfiguracao(QStringLiteral("CONDICAO_PAGAMENTO_VISTA")).isValid());

        m.db.exec(QStringLiteral("INSERT INTO zenta_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, ativa)"
                                 " VALUES (10, 10, 'J', 'Ativa', 1), (11, 11, 'J', 'Inativa', 0)"));
        QCOMPARE(RetornaEntidadeAtiva(10), 1);
        QCOMPARE(RetornaEntidadeAtiva(11), 0);
        // There is no entity 12: a missing one answers 0, just like an inactive one.
        QCOMPARE(RetornaEntidadeAtiva(12), 0);
    }

    void retornaSequencial()
    {
        Module m;
        QCOMPARE(RetornaSequencial(QStringLiteral("  testdata.sq_cliente ")), 1.0);
        // Getting 2 here shows that the padded and the plain name reached the same sequence.
        QCOMPARE(RetornaSequencial(QStringLiteral("testdata.sq_cliente")), 2.0);
        try {
            RetornaSequencial(QStringLiteral("  testdata.sq_nao_existe  "));
            QFAIL("a missing sequence must be refused");
        } catch (const DatabaseError &e) {
            // The message shows the name without the surrounding blanks that were passed in.
            QCOMPARE(e.message(), QStringLiteral("Sequence testdata.sq_nao_existe não existe!"));
        }
    }

    void clausulaInAcceptedTypes()
    {
        Module m;
        InsereClausulaIn(7, 12);
        InsereClausulaIn(7, 2.5);
        InsereClausulaIn(7, QVariant::fromValue<short>(3));
        InsereClausulaIn(7, QDate(2027, 3, 5));
        InsereClausulaIn(7, QStringLiteral("O'Hara"));
        // A row under another key, there to show that clearing key 7 leaves key 8 alone.
        InsereClausulaIn(8, 99);
        // Rows sort by number first, so 2,5, 3 and 12 lead. The date and text rows have no number
        // and PostgreSQL puts nulls last; between those two, the row with a date precedes the one
        // without.
        QCOMPARE(clausulaIn(7), QStringLiteral("2,5||;3||;12||;|2027-03-05|;||O'Hara"));
        LimpaClausulaIn(7);
        QCOMPARE(clausulaIn(7), QString());
        QCOMPARE(clausulaIn(8), QStringLiteral("99||"));
        // rows of this connection only
        QCOMPARE(m.db.scalar(QStringLiteral("SELECT count(*) FROM zenta.clausula_in")).toInt(), 0);
    }

    void clausulaInRefusedTypes_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("null") << QVariant();
        QTest::newRow("boolean") << QVariant(true);
        // The value 5 would fit a plain int, but acceptance goes by the variant's type and not by
        // its size.
        QTest::newRow("64-bit integer") << QVariant(qlonglong(5));
        QTest::newRow("unsigned 32-bit") << QVariant(5u);
    }
    void clausulaInRefusedTypes()
    {
        QFETCH(QVariant, valor);
        Module m;
        try {
            InsereClausulaIn(5, valor);
            QFAIL("the type must be refused");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
        // The refusal must come before anything is written.
        QCOMPARE(clausulaIn(5), QString());
    }

    void substituiTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("localizar");
        QTest::addColumn<QString>("substituir");
        QTest::addColumn<QString>("esperado");
        // The first two letters become "b" and the search goes on after them, so the single "a"
        // left over stays: "ba".
        QTest::newRow("no rescanning") << "aaa" << "aa" << "b" << "ba";
        // The search resumes behind the inserted text; looking at it again would find "a" forever.
        QTest::newRow("replacement holds the text") << "ab" << "a" << "aa" << "aab";
        QTest::newRow("case-sensitive") << "Abc abc" << "abc" << "x" << "Abc x";
        // An empty search text matches nowhere and leaves the text as it was.
        QTest::newRow("empty find") << "abc" << "" << "x" << "abc";
        QTest::newRow("removal") << ":CODIGO_EMPRESA and :CODIGO_EMPRESA" << ":CODIGO_EMPRESA" << "1" << "1 and 1";
    }
    void substituiTexto()
    {
        QFETCH(QString, texto);
        QFETCH(QString, localizar);
        QFETCH(QString, substituir);
        QFETCH(QString, esperado);
        QCOMPARE(SubstituiTexto(texto, localizar, substituir), esperado);
    }

    void localizaNaLista_data()
    {
        QTest::addColumn<QStringList>("lista");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("fim");
        QTest::addColumn<int>("esperado");
        const QStringList l{"zero", "um", "dois", "tres", "quatro", "cinco", "seis"};
        // A range from 5 to 2 is not taken as an empty one: the whole list is searched and "um" is
        // found at 1.
        QTest::newRow("inverted range searches all") << l << "um" << 5 << 2 << 1;
        QTest::newRow("negative first searches all") << l << "seis" << -1 << 2 << 6;
        // "zero" at index 0 also contains an "o" but lies before the range, so the first hit is
        // "dois" at 2.
        QTest::newRow("within range") << l << "o" << 2 << 4 << 2;
        QTest::newRow("outside range") << l << "um" << 2 << 4 << -1;
        // The range -1 to -1 searches everything, so only the capital letter keeps "Tres" from
        // matching "tres".
        QTest::newRow("substring, case-sensitive") << l << "Tres" << -1 << -1 << -1;
        QTest::newRow("empty text never matches") << l << "" << -1 << -1 << -1;
        QTest::newRow("empty list") << QStringList{} << "x" << 0 << 0 << -1;
    }
    void localizaNaLista()
    {
        QFETCH(QStringList, lista);
        QFETCH(QString, texto);
        QFETCH(int, inicio);
        QFETCH(int, fim);
        QFETCH(int, esperado);
        QCOMPARE(LocalizaNaLista(lista, texto, inicio, fim), esperado);
    }

    void setCheckedSemEvento()
    {
        QCheckBox plain;
        CheckBoxDerivado derived;
        QSignalSpy clicked(&plain, &QCheckBox::clicked);
        QSignalSpy toggled(&plain, &QCheckBox::toggled);
        SetCheckedSemEvento(true, &plain);
        QVERIFY(plain.isChecked());
        // setChecked() emits toggled but not clicked, so both signals are watched to show that the
        // change stays silent.
        QCOMPARE(clicked.size() + toggled.size(), 0);
        SetCheckedSemEvento(true, &derived); // a descendant class is left alone
        QVERIFY(!derived.isChecked());
        // Registering the class name makes the same call work on the derived box that was left
        // alone before.
        RegistraClasseCheckBox("CheckBoxDerivado");
        SetCheckedSemEvento(true, &derived);
        QVERIFY(derived.isChecked());
        // A null box is accepted and does nothing; the test passes by getting past this line.
        SetCheckedSemEvento(true, nullptr);
    }

    void habilitaComponentes()
    {
        QWidget panel;
        auto *edit = new QLineEdit(&panel);
        auto *button = new QPushButton(&panel);
        auto *nested = new QWidget(&panel);
        auto *check = new QCheckBox(nested);
        HabilitaComponentes(&panel, false);
        QVERIFY(edit->isReadOnly());
        // A line edit is locked through its read-only flag and stays enabled, while buttons and
        // check boxes are disabled.
        QVERIFY(edit->isEnabled());
        QVERIFY(!button->isEnabled());
        QVERIFY(!check->isEnabled());
        // The nested container stays enabled, so the disabled state of the box inside it is its
        // own and not inherited from a disabled parent. It also shows that the routine descends
        // below direct children.
        QVERIFY(nested->isEnabled());
        QVERIFY(panel.isEnabled());
        HabilitaComponentes(&panel, true);
        QVERIFY(!edit->isReadOnly());
        QVERIFY(button->isEnabled());
        QVERIFY(check->isEnabled());
    }

    void persisteFiltros()
    {
        QTemporaryDir home;
        // Must be set before the folder is asked for, so that the test writes into its own
        // temporary directory and not into the user's cache.
        qputenv("XDG_CACHE_HOME", home.path().toUtf8());
        const QString pasta = RetornaPastaTemporaria();
        QVERIFY(pasta.endsWith(u'/'));
        QVERIFY(pasta.startsWith(home.path()));
        // The mask keeps only the group's and others' read bits and others' write bit; all of them
        // must be clear.
        QCOMPARE(QFile::permissions(pasta) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        const QString arquivo = pasta + QStringLiteral("FiltrosTelemarketing.ini");

        TF_JanelaTeste janela;
        auto *a = new QCheckBox(&janela);
        a->setObjectName(QStringLiteral("ckbAgendados"));
        auto *v = new QCheckBox(&janela);
        v->setObjectName(QStringLiteral("ckbVendas"));
        auto *sv = new QCheckBox(&janela);
        sv->setObjectName(QStringLiteral("ckbSemVendas"));
        // ckbSemVendas exists already but is left out of the list, so the first save writes only
        // two boxes.
        ListaComponentesFiltro lista{{QStringLiteral("ckbAgendados"), a}, {QStringLiteral("ckbVendas"), v}};

        QVERIFY(!PersisteFiltros(u'L', &janela, lista)); // no file yet
        QVERIFY(!PersisteFiltros(u'E', &janela, {}));    // nothing to save
        a->setChecked(true);
        // The operation letter works in lower case too.
        QVERIFY(PersisteFiltros(u'e', &janela, lista));
        // A checked box is stored as -1 and an unchecked one as 0, in the order of the list.
        const QStringList criado{"<TF_JanelaTeste>", "<componentes>",
                                 "componente valor=\"-1\">ckbAgendados</componente>",
                                 "componente valor=\"0\">ckbVendas</componente>", "</componentes>",
                                 "</TF_JanelaTeste>"};
        QCOMPARE(readLines(arquivo), criado);

        // another window's section is added after, and left alone afterwards
        TF_OutraJanela outra;
        auto *o = new QCheckBox(&outra);
        o->setObjectName(QStringLiteral("ckbTodos"));
        QVERIFY(PersisteFiltros(u'E', &outra, {{QStringLiteral("ckbTodos"), o}}));

        // updated in place; a box added later gets its line inside the section
        v->setChecked(true);
        sv->setChecked(true);
        lista << qMakePair(QStringLiteral("ckbSemVendas"), static_cast<QObject *>(sv));
        // ckbVendas changes from 0 to -1 on its existing line, and the new box goes in before the
        // closing tag of this window's section, not at the end of the file.
        QVERIFY(PersisteFiltros(u'E', &janela, lista));
        QCOMPARE(readLines(arquivo),
                 (QStringList{"<TF_JanelaTeste>", "<componentes>", "componente valor=\"-1\">ckbAgendados</componente>",
                              "componente valor=\"-1\">ckbVendas</componente>",
                              "componente valor=\"-1\">ckbSemVendas</componente>", "</componentes>",
                              "</TF_JanelaTeste>", "<TF_OutraJanela>", "<componentes>",
                              "componente valor=\"0\">ckbTodos</componente>", "</componentes>", "</TF_OutraJanela>"}));

        // restored without running click logic
        a->setChecked(false);
        v->setChecked(false);
        sv->setChecked(false);
        // The spy is created after the boxes were cleared, so it counts only what the loading
        // emits.
        QSignalSpy toggled(a, &QCheckBox::toggled);
        QVERIFY(PersisteFiltros(u'L', &janela, lista));
        QVERIFY(a->isChecked() && v->isChecked() && sv->isChecked());
        QCOMPARE(toggled.size(), 0);

        // a window without a section changes nothing
        QWidget semSecao;
        // The name matches a box stored in another window's section, so a search by box name alone
        // would wrongly check it.
        auto *x = new QCheckBox(&semSecao);
        x->setObjectName(QStringLiteral("ckbAgendados"));
        QVERIFY(!PersisteFiltros(u'L', &semSecao, {{QStringLiteral("ckbAgendados"), x}}));
        QVERIFY(!x->isChecked());

        // a state that is not a Boolean is skipped
        QStringList lines = readLines(arquivo);
        lines[2] = QStringLiteral("componente valor=\"talvez\">ckbAgendados</componente>");
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(u'\n').toUtf8());
        // Closing writes out the buffered text before PersisteFiltros reads the file.
        f.close();
        a->setChecked(false);
        v->setChecked(false);
        // One unreadable state does not stop the load: ckbAgendados keeps its cleared state, the
        // boxes after it are still restored, and the call reports success.
        QVERIFY(PersisteFiltros(u'L', &janela, lista));
        QVERIFY(!a->isChecked());
        QVERIFY(v->isChecked());
    }
};

QTEST_MAIN(tst_U_ZENTA7)
#include "tst_u_zenta7.moc"
