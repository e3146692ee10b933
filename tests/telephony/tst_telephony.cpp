// The module's telephony: the numbers it dials, its setting, the framing of
// the softphone's control connection, and calls between two real baresip
// processes on loopback (the module's softphone and the customer's).

#include "Baresip.h"

#include "platform/ui/Dialogs.h"
#include "telephony/Netstring.h"
#include "telephony/PhoneNumber.h"
#include "telephony/Telephony.h"
#include "telephony/TelephonySettings.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using telephony::EndCause;
using telephony::Telephony;
using testsupport::Baresip;

// Stands for the desktop's handler of tel: addresses.
class TelHandler : public QObject
{
    Q_OBJECT
public:
    // Kept in arrival order and compared as a whole list, so an address opened twice would fail
    // the test.
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this slot by the name given to setUrlHandler(), so it must stay a
    // slot named "open" taking one QUrl.
    void open(const QUrl &url) { urls << url; }
};

// The tests share the one object behind Telephony::instance(). Each test that dials therefore
// writes its own setting and reloads first, and a test that ends in the state Ended calls forget()
// so that the next one starts from Idle.
class TestTelephony : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_settingsDir;
    // Texts of the module's message boxes, filled by the handler of initTestCase() and emptied by
    // init() before each test and each data row.
    QStringList m_messages;

    // Writes the text as the module's setting file, names that file in the environment and makes
    // the module read it again. It has to return void, because a failing QVERIFY leaves by a bare
    // return.
    void useSettings(const QString &text)
    {
        const QString path = m_settingsDir.filePath(QStringLiteral("softphone"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        // Closing writes out the buffered text, so the file is complete before reload() runs.
        f.close();
        qputenv("TELEMARKETING_SOFTPHONE_FILE", QFile::encodeName(path));
        Telephony::reload();
    }

    // Waits for the call to reach a state; the state text it shows then.
    static bool waitFor(Telephony::State state, int ms)
    {
        // True as soon as the state is seen, false after ms milliseconds. The event loop runs
        // between the polls, so socket and process events still get through.
        return QTest::qWaitFor([state] { return Telephony::instance().state() == state; }, ms);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here stops the whole run, since Qt Test runs no test function after a failed
        // initTestCase().
        QVERIFY(m_settingsDir.isValid());
        // Answers Ok at once and keeps the text. It is installed once and serves all the tests.
        platform::ui::setMessageHandler([this](const platform::ui::MessageRequest &r) {
            m_messages << r.text;
            return QMessageBox::Ok;
        });
    }
    void init() { m_messages.clear(); }
    void cleanupTestCase() { Telephony::release(); }

    // The columns ddd and prefixo are the station's own area code and its dialling prefix. Without
    // a prefix the area code is always dialled. With one, a number of the same area loses its area
    // code (11 3333-4444 becomes 33334444) and one of another area gets the prefix in front (015
    // and 2122223333 make 0152122223333).
    void normalizesNumbers_data()
    {
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<QString>("ddd");
        QTest::addColumn<QString>("prefixo");
        QTest::addColumn<QString>("discado"); // empty: refused
        QTest::addColumn<QString>("motivo");  // part of the refusal

        QTest::newRow("area code and number") << "(11) 3333-4444" << "" << "" << "1133334444" << "";
        QTest::newRow("mobile, trunk zero") << "011 98888-7777" << "" << "" << "11988887777" << "";
        QTest::newRow("country code") << "+55 21 2222-3333" << "" << "" << "2122223333" << "";
        // The trunk zero and the two carrier digits 15 are dropped, which leaves area code 21 and
        // the eight digits of the number.
        QTest::newRow("carrier code") << "0 15 21 2222-3333" << "" << "" << "2122223333" << "";
        QTest::newRow("local number, local area") << "3333-4444" << "11" << "" << "1133334444" << "";
        QTest::newRow("local number, no area set") << "3333-4444" << "" << "" << "" << "não tem DDD";
        QTest::newRow("same area with a prefix") << "(11) 3333-4444" << "11" << "015" << "33334444" << "";
        QTest::newRow("other area with a prefix") << "(21) 2222-3333" << "11" << "015" << "0152122223333" << "";
        QTest::newRow("too short") << "4444" << "11" << "" << "" << "4 dígitos";
        QTest::newRow("letters only") << "não tem" << "11" << "" << "" << "não tem dígitos";
        QTest::newRow("empty") << "" << "11" << "" << "" << "Não há telefone";
        // Only the country code 55 is taken off; a number with another one is refused rather than
        // dialled as a local one.
        QTest::newRow("other country") << "+1 212 555 0100" << "11" << "" << "" << "outro país";
        // Ten digits are not enough: 10 is refused as an area code.
        QTest::newRow("area code ending in zero") << "(10) 3333-4444" << "" << "" << "" << "DDD válido";
    }
    void normalizesNumbers()
    {
        QFETCH(QString, telefone);
        QFETCH(QString, ddd);
        QFETCH(QString, prefixo);
        QFETCH(QString, discado);
        QFETCH(QString, motivo);
        // Both parts of the second argument are strings, so swapping the area code and the prefix
        // would still compile.
        const auto n = telephony::normalizeNumber(telefone, {ddd, prefixo});
        QCOMPARE(n.digits, discado);
        QCOMPARE(n.ok(), !discado.isEmpty());
        // Only the refused rows carry a reason, and a fragment of the message is enough to match
        // it.
        if (!motivo.isEmpty())
            QVERIFY2(n.error.contains(motivo), qPrintable(n.error));
    }

    // A faulty text gives the kind None and an error that names the faulty part. The first row
    // also shows that a # starts a comment in the middle of a line.
    void readsTheSetting_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("erro");

        using K = telephony::TelephonySettings::Kind;
        QTest::newRow("baresip") << "softphone = baresip 127.0.0.1:4444\narea-code = 11 # São Paulo\n" << int(K::Baresip) << "";
        QTest::newRow("tel") << "softphone = tel\n" << int(K::TelUrl) << "";
        QTest::newRow("not loopback") << "softphone = baresip 192.0.2.7:4444\n" << int(K::None) << "própria estação";
        QTest::newRow("no port") << "softphone = baresip 127.0.0.1\n" << int(K::None) << "IP:porta";
        // One unknown name spoils the whole setting: the valid softphone line above it does not
        // count either.
        QTest::newRow("unknown name") << "softphone = tel\nvolume = 3\n" << int(K::None) << "volume";
        QTest::newRow("dial-uri with a blank") << "softphone = tel\ndial-uri = sip:%1 x\n" << int(K::None) << "dial-uri";
        QTest::newRow("no softphone line") << "area-code = 11\n" << int(K::None) << "softphone";
    }
    void readsTheSetting()
    {
        QFETCH(QString, texto);
        QFETCH(int, tipo);
        QFETCH(QString, erro);
        const auto s = telephony::TelephonySettings::parse(texto);
        QCOMPARE(int(s.kind), tipo);
        // A faulty setting still counts as configured; only a missing one means no telephony, as
        // the next test shows.
        QVERIFY(s.configured());
        if (erro.isEmpty())
            QVERIFY2(s.error.isEmpty(), qPrintable(s.error));
        else
            QVERIFY2(s.error.contains(erro), qPrintable(s.error));
    }

    void withoutTheSettingThereIsNoTelephony()
    {
        // No test creates a file named "none", so the variable points at a file that does not
        // exist.
        qputenv("TELEMARKETING_SOFTPHONE_FILE", QFile::encodeName(m_settingsDir.filePath(QStringLiteral("none"))));
        Telephony::reload();
        QVERIFY(!Telephony::instance().configured());
        // Without a setting dial() refuses silently: it returns false and shows no message.
        QVERIFY(!Telephony::instance().dial(1, QStringLiteral("(11) 3333-4444"), nullptr));
        QVERIFY(m_messages.isEmpty());
    }

    // The column pedacos holds the pieces as they would arrive from the socket, mensagens what all
    // of them together must yield, and falhou whether the reader must have given up by the end.
    void readsNetstrings_data()
    {
        QTest::addColumn<QList<QByteArray>>("pedacos");
        QTest::addColumn<QList<QByteArray>>("mensagens");
        QTest::addColumn<bool>("falhou");
        QTest::newRow("two in one") << QList<QByteArray>{"2:{},3:abc,"} << QList<QByteArray>{"{}", "abc"} << false;
        // The length 10 is itself cut in two, "1" and then "0:", so the reader has to keep
        // unfinished digits as well as unfinished text between calls.
        QTest::newRow("split") << QList<QByteArray>{"1", "0:0123", "456789,"} << QList<QByteArray>{"0123456789"} << false;
        // A length of zero yields one empty message, which is not the same as no message.
        QTest::newRow("empty message") << QList<QByteArray>{"0:,"} << QList<QByteArray>{""} << false;
        // After the two bytes "ab" a comma must follow; the "c" in its place is an error.
        QTest::newRow("no comma") << QList<QByteArray>{"2:abc"} << QList<QByteArray>{} << true;
        QTest::newRow("no length") << QList<QByteArray>{":a,"} << QList<QByteArray>{} << true;
        // A zero may stand alone, as in "0:,", but not in front of other digits.
        QTest::newRow("leading zero") << QList<QByteArray>{"02:ab,"} << QList<QByteArray>{} << true;
        QTest::newRow("not digits") << QList<QByteArray>{"x"} << QList<QByteArray>{} << true;
        // The length alone is refused, before a single byte of the message has come.
        QTest::newRow("too long") << QList<QByteArray>{"99999999:"} << QList<QByteArray>{} << true;
    }
    void readsNetstrings()
    {
        QFETCH(QList<QByteArray>, pedacos);
        QFETCH(QList<QByteArray>, mensagens);
        QFETCH(bool, falhou);
        // One reader for all pieces of a row, because it carries the unfinished part from one
        // feed() to the next.
        telephony::NetstringReader reader;
        QList<QByteArray> lidas;
        for (const QByteArray &p : pedacos)
            lidas += reader.feed(p);
        QCOMPARE(lidas, mensagens);
        QCOMPARE(reader.failed(), falhou);
        QCOMPARE(telephony::encodeNetstring("abc"), QByteArray("3:abc,"));
    }

    // The module's softphone calls the customer's; what the module sees.
    void callsTheCustomer_data()
    {
        // The enum values travel as int and are cast back in the test. The delay desligaDepoisMs
        // matters only in the row where the customer answers.
        QTest::addColumn<int>("comportamento");
        QTest::addColumn<int>("desligaDepoisMs");
        QTest::addColumn<int>("causa");
        QTest::addColumn<bool>("atendida");

        QTest::newRow("answers, hangs up after 2 s") << int(Baresip::Behaviour::Answers) << 2000 << int(EndCause::Completed) << true;
        QTest::newRow("rejects") << int(Baresip::Behaviour::Rejects) << 0 << int(EndCause::Busy) << false;
        QTest::newRow("does not answer") << int(Baresip::Behaviour::DoesNotAnswer) << 0 << int(EndCause::NotAnswered) << false;
    }
    void callsTheCustomer()
    {
        QFETCH(int, comportamento);
        QFETCH(int, desligaDepoisMs);
        QFETCH(int, causa);
        QFETCH(bool, atendida);

        Baresip agente(QStringLiteral("agente"), Baresip::Behaviour::Agent);
        Baresip cliente(QStringLiteral("1133334444"), Baresip::Behaviour(comportamento));
        // Both processes have to run before the setting is written, since it is built from the
        // agent's control port and the customer's address.
        QVERIFY2(agente.start(), qPrintable(agente.error()));
        QVERIFY2(cliente.start(), qPrintable(cliente.error()));
        cliente.setHangUpAfter(desligaDepoisMs);
        // the agent's softphone dials the customer's address; the ring time-out is short
        useSettings(QStringLiteral("softphone = baresip 127.0.0.1:%1\narea-code = 11\ndial-uri = %2\nring-timeout = 2\n")
                        .arg(agente.controlPort())
                        .arg(cliente.dialUri()));

        Telephony &t = Telephony::instance();
        QSignalSpy mudou(&t, &Telephony::changed);
        QVERIFY(t.dial(42, QStringLiteral("(11) 3333-4444"), nullptr));
        // Checked without running the event loop in between, so dial() itself must have set this
        // state.
        QCOMPARE(t.stateText(), QStringLiteral("Chamando…"));
        QVERIFY(t.callFor(42));
        // The call belongs to the customer it was dialled for, 42, and to no other.
        QVERIFY(!t.callFor(43));
        if (atendida) {
            QVERIFY(waitFor(Telephony::State::Talking, 5000));
            // The text stops before the last digit of the seconds, so any time from 0 to 9 seconds
            // passes.
            QVERIFY2(t.stateText().startsWith(QStringLiteral("Em ligação 00:00:0")), qPrintable(t.stateText()));
        }
        // Eight seconds leave room for the two-second ring time-out and for the customer's hanging
        // up after two seconds.
        QVERIFY2(waitFor(Telephony::State::Ended, 8000), qPrintable(m_messages.join(u'|')));
        QCOMPARE(cliente.incomingCalls(), 1);
        QCOMPARE(t.stateText(), QStringLiteral("Encerrada"));
        QCOMPARE(int(t.cause()), causa);
        // The customer hangs up after 2 s; one second either way allows for the processes' own
        // timing. A call that was not answered lasts 0.
        if (atendida)
            QVERIFY2(t.durationSeconds() >= 1 && t.durationSeconds() <= 3, qPrintable(QString::number(t.durationSeconds())));
        else
            QCOMPARE(t.durationSeconds(), 0);
        QVERIFY(m_messages.isEmpty());
        // the outcome is kept for the customer until it is recorded
        QVERIFY(t.callFor(42));
        // Only forget() lets go of an ended call: the customer's entry goes and the state returns
        // to Idle.
        t.forget();
        QVERIFY(!t.callFor(42));
        QCOMPARE(t.state(), Telephony::State::Idle);
    }

    void theOperatorHangsUpWhileItRings()
    {
        Baresip agente(QStringLiteral("agente"), Baresip::Behaviour::Agent);
        Baresip cliente(QStringLiteral("1133334444"), Baresip::Behaviour::DoesNotAnswer);
        QVERIFY2(agente.start(), qPrintable(agente.error()));
        QVERIFY2(cliente.start(), qPrintable(cliente.error()));
        useSettings(QStringLiteral("softphone = baresip 127.0.0.1:%1\ndial-uri = %2\n").arg(agente.controlPort()).arg(cliente.dialUri()));
        Telephony &t = Telephony::instance();
        QVERIFY(t.dial(7, QStringLiteral("11 3333-4444"), nullptr));
        // Waits until the customer's process has counted the call, so hangUp() meets a call that
        // is really ringing and not one still being set up.
        QVERIFY(QTest::qWaitFor([&] { return cliente.incomingCalls() == 1; }, 5000));
        t.hangUp();
        QVERIFY(waitFor(Telephony::State::Ended, 5000));
        // Hanging up before an answer has a cause of its own, apart from NotAnswered and Busy.
        QCOMPARE(int(t.cause()), int(EndCause::Cancelled));
        t.forget();
    }

    // The softphone down, or its control address wrong: a clear message, and
    // the call is no one's (the service goes on by hand).
    void theSoftphoneDoesNotRespond()
    {
        QTcpServer closed;
        // Port 0 lets the system choose a free port. Closing the server afterwards leaves a port
        // number on which nothing listens.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        useSettings(QStringLiteral("softphone = baresip 127.0.0.1:%1\n").arg(port));
        Telephony &t = Telephony::instance();
        // dial() still returns true, because the missing softphone is noticed only later, when the
        // connection fails.
        QVERIFY(t.dial(9, QStringLiteral("(11) 3333-4444"), nullptr));
        QVERIFY(QTest::qWaitFor([&] { return !m_messages.isEmpty(); }, 5000));
        QVERIFY2(m_messages.first().contains(QStringLiteral("O softphone não responde no endereço de controle 127.0.0.1:%1").arg(port)),
                 qPrintable(m_messages.first()));
        QVERIFY(m_messages.first().contains(QStringLiteral("o atendimento pode seguir pelo telefone")));
        // A failed connection leads straight back to Idle and not to Ended, so there is no outcome
        // to record or forget.
        QCOMPARE(t.state(), Telephony::State::Idle);
        QVERIFY(!t.callFor(9));
    }

    // a tel: address for the desktop's softphone: the number in its global
    // form, and no call state to follow
    void telAddressGoesToTheDesktop()
    {
        TelHandler desktop;
        QDesktopServices::setUrlHandler(QStringLiteral("tel"), &desktop, "open");
        useSettings(QStringLiteral("softphone = tel\narea-code = 19\n"));
        Telephony &t = Telephony::instance();
        // The number has no area code, so 19 comes from the setting and the country code goes in
        // front: 3772-0000 becomes +551937720000.
        QVERIFY(t.dial(5, QStringLiteral("3772-0000"), nullptr));
        // Taken away before the checks, since a failing QCOMPARE leaves the function at once.
        QDesktopServices::unsetUrlHandler(QStringLiteral("tel"));
        QCOMPARE(desktop.urls, QList<QUrl>{QUrl(QStringLiteral("tel:+551937720000"))});
        QCOMPARE(t.state(), Telephony::State::Idle);
        QVERIFY(!t.callFor(5));
        QVERIFY(m_messages.isEmpty());
    }

    void aNumberThatCannotBeDialledSaysWhy()
    {
        // No softphone has to run here: the setting has no area code, so the number is refused
        // before anything is dialled.
        useSettings(QStringLiteral("softphone = baresip 127.0.0.1:4444\n"));
        QVERIFY(!Telephony::instance().dial(9, QStringLiteral("3333-4444"), nullptr));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains(QStringLiteral("não tem DDD")));
        QCOMPARE(Telephony::instance().state(), Telephony::State::Idle);
    }
};

// The classes with Q_OBJECT stand in this .cpp, so their moc output has to be included after them.
QTEST_MAIN(TestTelephony)
#include "tst_telephony.moc"
