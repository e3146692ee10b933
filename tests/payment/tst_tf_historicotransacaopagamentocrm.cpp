// The payment history window of an order, over a fresh copy of the demo.
#include "TestDatabase.h"

#include "host/TelemarketingExports.h"
#include "payment/TF_HistoricoTransacaoPagamentoCRM.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

using platform::ui::GridView;
using testsupport::TestDatabase;

// Each test opens the window through the exported call and inspects it from a modal observer,
// which must close it so the call can return. QtTest runs init() before and cleanup() after each
// test, so every test has its own database and an empty history table. What the observer reads
// goes into locals of the test and is compared once the call is back.
class tst_TF_HistoricoTransacaoPagamentoCRM : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(TestDatabase::Template::Demo);
            const QByteArray parameters = m_db->hostParameters(m_db->createLogin()).toLocal8Bit();
        // The named QByteArray keeps the parameter bytes alive for the whole call. An error text
        // left by the call fails init(), and QtTest then skips the test body.
        DBSyncXE(nullptr, nullptr, parameters.constData());
        QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
        m_pedido = m_db->scalar(QStringLiteral("SELECT min(sequencial_pedido) FROM zenta_ven.pedido")).toLongLong();
        // Clearing the history leaves just the rows a test inserts; orderWithoutTransactions()
        // needs this to see zero.
        m_db->exec(QStringLiteral("DELETE FROM zenta_ven.historico_transacao_cartao"));
    }
    void cleanup()
    {
        // The observer goes first because it refers to locals of the finished test. The host is
        // then shut down before the database it was started on is destroyed.
        platform::ui::setModalObserver({});
        LibExit();
        m_db.reset();
    }

    void showsTheHistoryInKeyOrder()
    {
        // Written out of key order; statuses known, unknown and empty.
        const char *rows[][5] = {
            {"30", "C", "8", "NULL", "'GD'"},
            {"10", "A", "1", "150.5", "NULL"},
            {"20", "P", "NULL", "150.5", "'05'"},
            {"40", "X", "9", "1", "'ZZ'"},
            {"25", "V", "7", "2", "NULL"},
        };
        for (const auto &r : rows) {
            // Array columns are id, operation, status, value and reason, but the SQL lists value
            // before status, hence %5 ahead of %4. Reasons carry their own SQL quotes so that NULL
            // can be written bare.
            m_db->exec(QStringLiteral("INSERT INTO zenta_ven.historico_transacao_cartao (id_historico_transacao_cartao,"
                                      " sequencial_pedido, operacao, data, valor, status, motivo)"
                                      " VALUES (%1, %2, '%3', zenta.clock_sysdate(), %5, %4, %6)")
                           .arg(QString::fromLatin1(r[0])).arg(m_pedido)
                           .arg(QString::fromLatin1(r[1]), QString::fromLatin1(r[2]), QString::fromLatin1(r[3]),
                                QString::fromLatin1(r[4])));
        }
        QStringList seen;
        QString memo;
        platform::ui::setModalObserver([&](QWidget *w) {
            auto *grid = w->findChild<GridView *>(QStringLiteral("cxGridTransacao"));
            QVERIFY(grid);
            QCOMPARE(w->windowTitle(), QStringLiteral("Histórico Transação Pagamento"));
            QStringList captions;
            for (auto *c : grid->visibleColumns())
                captions << c->caption();
            QCOMPARE(captions, QStringList({"Operação", "Data", "Data Evento", "Vigência", "Valor", "Status", "Motivo"}));
            QVERIFY(w->findChild<platform::ui::GridColumn *>(QStringLiteral("cxGridTransacaoDBTVMOTIVO")));
            for (int row = 0; row < grid->model()->rowCount(); ++row) {
                seen << grid->value(row, QStringLiteral("OPERACAO")).toString() + u'|'
                            + grid->value(row, QStringLiteral("STATUS")).toString() + u'|'
                            + grid->value(row, QStringLiteral("MOTIVO")).toString();
            }
            // F4 on the reason drops the memo with the whole text.
            grid->setFocus();
            // Row 3 is id 30 once the keys are sorted as 10, 20, 25, 30, 40; its reason 'GD' has a
            // long text to show.
            grid->setCurrentCell(3, grid->column(QStringLiteral("MOTIVO")));
            QTest::keyClick(grid, Qt::Key_F4);
            auto *m = w->findChild<QPlainTextEdit *>(QStringLiteral("cxGridTransacaoDBTVMOTIVOMemo"));
            QVERIFY(m);
            QTRY_VERIFY(m->isVisible());
            QVERIFY(m->isReadOnly());
            memo = m->toPlainText();
            QTest::keyClick(m, Qt::Key_Escape);
            QVERIFY(!m->isVisible());
            // The grid takes no edits.
            QVERIFY(!grid->model()->flags(grid->model()->index(0, 0)).testFlag(Qt::ItemIsEditable)
                    || grid->editTriggers() == QAbstractItemView::NoEditTriggers);
            w->close();
        });
        auto *owner = new QWidget;
        ShowHistoricoTransacaoPagamento(owner, double(m_pedido));
        // A form that was merely hidden would still be found among the owner's children.
        QVERIFY(owner->findChildren<TF_HistoricoTransacaoPagamentoCRM *>().isEmpty()); // released
        delete owner;
        // Id 20 has a NULL status and so an empty middle part; id 40 has codes without a text, and
        // all three parts come out empty.
        QCOMPARE(seen, QStringList({
                           "Pré-Autorização Crédito|Pendente|",
                           "Consulta Pré-Autorização||Não autorizada. Entre em contato com o banco emissor do cartão.",
                           "Captura de Valor|Autorizado|",
                           "Cancelamento|Chargeback|Transação não permitida. Entre em contato com a Cielo.",
                           "||",
                       }));
        QCOMPARE(memo, QStringLiteral("Transação não permitida. Entre em contato com a Cielo."));
    }

    void orderWithoutTransactions()
    {
        // Starting at -1 tells an observer that never ran from a grid with no rows.
        int rows = -1;
        platform::ui::setModalObserver([&](QWidget *w) {
            rows = w->findChild<GridView *>(QStringLiteral("cxGridTransacao"))->model()->rowCount();
            w->close();
        });
        ShowHistoricoTransacaoPagamento(nullptr, double(m_pedido));
        QCOMPARE(rows, 0);
    }

private:
    std::unique_ptr<TestDatabase> m_db;
    qint64 m_pedido = 0;
};

QTEST_MAIN(tst_TF_HistoricoTransacaoPagamentoCRM)
#include "tst_tf_historicotransacaopagamentocrm.moc"
