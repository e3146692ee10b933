// Modal and non-modal windows, and the one error guard of what the operator
// starts.

#include "platform/data/DataSet.h"
#include "platform/data/DatabaseError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

using namespace platform::ui;

class TestWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void nonModalWindowOfAModalWindowTakesInput();
    void errorGuard_data();
    void errorGuard();
};

namespace {

// A window with one edit box that has the focus.
struct EditWindow
{
    explicit EditWindow(QWidget *owner, const char *name)
        : window(new QWidget(owner, Qt::Window)), edit(new QLineEdit(window))
    {
        window->setObjectName(QString::fromLatin1(name));
        auto *layout = new QVBoxLayout(window);
        layout->addWidget(edit);
        window->resize(200, 60);
    }
    QWidget *window;
    QLineEdit *edit;
};

// Keys typed into a window as the window system delivers them: a window
// blocked by a modal one does not get them.
void typeInto(QWidget *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window->windowHandle(), *c);
}

} // namespace

void TestWindows::init()
{
    setModalObserver({});
    setMessageHandler({});
}

void TestWindows::nonModalWindowOfAModalWindowTakesInput()
{
    // The workbench owns a details window; the modal service window shows it
    // non-modally. Keys typed into it arrive; keys typed into the workbench
    // behind the modal window do not.
    EditWindow workbench(nullptr, "workbench");
    EditWindow details(workbench.window, "details");
    workbench.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(workbench.window));

    auto *service = new QDialog(workbench.window);
    service->resize(300, 200);
    QString typedIntoDetails, typedIntoWorkbench;
    bool blockedWorkbench = false;
    QString typedWhileBlocked;
    setModalObserver([&](QWidget *modal) {
        // Shown plainly, the window belongs to the blocked workbench.
        details.window->show();
        if (!QTest::qWaitForWindowExposed(details.window))
            return;
        details.edit->setFocus();
        typeInto(details.window, "q");
        typedWhileBlocked = details.edit->text();
        details.window->hide();

        showNonModal(details.window);
        if (!QTest::qWaitForWindowExposed(details.window))
            return;
        details.edit->setFocus();
        typeInto(details.window, "abc");
        typedIntoDetails = details.edit->text();

        workbench.edit->setFocus();
        typeInto(workbench.window, "xyz");
        typedIntoWorkbench = workbench.edit->text();
        blockedWorkbench = QApplication::activeModalWidget() == modal;
        static_cast<QDialog *>(modal)->accept();
    });
    QCOMPARE(showModal(service), int(QDialog::Accepted));
    QVERIFY(blockedWorkbench);
    QCOMPARE(typedWhileBlocked, QString());
    QCOMPARE(typedIntoDetails, QStringLiteral("abc"));
    QCOMPARE(typedIntoWorkbench, QString());

    // Shown again with no modal window up, it belongs to its owner again.
    details.window->hide();
    showNonModal(details.window);
    QVERIFY(QTest::qWaitForWindowExposed(details.window));
    details.edit->clear();
    details.edit->setFocus();
    typeInto(details.window, "d");
    QCOMPARE(details.edit->text(), QStringLiteral("d"));
    delete workbench.window;
}

void TestWindows::errorGuard_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("ranToEnd");
    QTest::newRow("nothing thrown") << 0 << QString() << true;
    QTest::newRow("database error shows the database's text") << 1 << "ORA-20001: Pedido faturado" << false;
    QTest::newRow("quiet abort shows nothing") << 2 << QString() << false;
    QTest::newRow("other error shows its text") << 3 << "sem conexão" << false;
}

void TestWindows::errorGuard()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    QFETCH(bool, ranToEnd);
    QStringList messages;
    setMessageHandler([&](const MessageRequest &r) {
        messages << r.text;
        if (r.icon != MessageIcon::Error)
            messages << QStringLiteral("(not an error box)");
        return QMessageBox::Ok;
    });
    QWidget window;
    const bool result = runGuarded(&window, [&] {
        switch (kind) {
        case 1: throw platform::data::DatabaseError(QStringLiteral("ORA-20001: Pedido faturado"), QStringLiteral("BEGIN …"));
        case 2: throw platform::data::Abort{};
        case 3: throw std::runtime_error("sem conexão");
        }
    });
    QCOMPARE(result, ranToEnd);
    QCOMPARE(messages, shown.isEmpty() ? QStringList() : QStringList{shown});
    // The window is still there and usable after any of them.
    window.show();
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestWindows)
#include "tst_ui_windows.moc"
