// A host without a Qt application object: the module creates its own.

#include "TestDatabase.h"

#include "host/Module.h"
#include "host/TelemarketingExports.h"

#include <QApplication>
#include <QtTest>

// Runs the whole life of the module, from connection through a window to LibExit, in a process
// that starts without a Qt application object.
class TestOwnApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moduleCreatesTheApplicationWhenTheHostHasNone();
};

void TestOwnApplication::moduleCreatesTheApplicationWhenTheHostHasNone()
{
    // Guards the premise: an existing application object would make the later checks meaningless.
    QVERIFY(QCoreApplication::instance() == nullptr);
    testsupport::TestDatabase db;
    const QByteArray parameters = db.hostParameters(db.createLogin()).toLocal8Bit();

    DBSyncXE(nullptr, nullptr, parameters.constData());

    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    QVERIFY(qobject_cast<QApplication *>(QCoreApplication::instance()));
    // Ownership is recorded, not just the object's existence.
    QVERIFY(Module::ownsApplication());
    Ex_F_Telemarketing(nullptr, false);
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
    LibExit();
    QCOMPARE(QString::fromUtf8(TelemarketingLastError()), QString());
}

// QTEST_MAIN would create the application itself.
QTEST_APPLESS_MAIN(TestOwnApplication)
#include "tst_ownapplication.moc"
