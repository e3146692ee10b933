// The base windows: Enter moving through the fields, tool bar buttons and
// shortcut menus, modal results.

#include "framework/TCF_DetailGrid7.h"
#include "framework/TCF_Dialog_Form7.h"
#include "framework/TCF_Single_Form7.h"
#include "framework/TNumEdit.h"
#include "platform/data/ModelRoles.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/GridView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using platform::ui::GridView;
using platform::ui::SpeedButton;

namespace {

// A window of each kind with a few fields, as a module window would have.
template <class Base>
class SampleWindow : public Base
{
public:
    // Qt's default focus chain follows the order in which widgets are created, so the order of the
    // add() calls is the tab order: first, memo, combo, number, check, grid, button, last. The
    // rows of enterMovesToTheNextControl_data() rely on it; a field added in between changes their
    // targets.
    SampleWindow()
    {
        auto *layout = new QVBoxLayout(this->clientArea());
        first = add<QLineEdit>(layout, "first");
        memo = add<QPlainTextEdit>(layout, "memo");
        combo = add<QComboBox>(layout, "combo");
        combo->addItems({QStringLiteral("um"), QStringLiteral("dois")});
        number = add<TNumEdit>(layout, "number");
        check = add<QCheckBox>(layout, "check");
        grid = add<GridView>(layout, "grid");
        button = add<QPushButton>(layout, "button");
        button->setText(QStringLiteral("Aplicar"));
        last = add<QLineEdit>(layout, "last");

        model.setColumnCount(3);
        const char *fields[] = {"A", "B", "C"};
        for (int c = 0; c < 3; ++c)
            model.setHeaderData(c, Qt::Horizontal, QString::fromLatin1(fields[c]), platform::data::FieldNameRole);
        for (int r = 0; r < 3; ++r)
            model.appendRow({new QStandardItem(QStringLiteral("a%1").arg(r)), new QStandardItem(QStringLiteral("b")),
                             new QStandardItem(QStringLiteral("c"))});
        grid->setModel(&model);
        for (const char *f : fields)
            grid->addColumn(QString::fromLatin1(f));
        this->resize(420, 520);
    }

    // Records the sender of each call and does not run the inherited handler.
    // detailGridNovoRunsTheShowHandlerAgain() uses the list to count the calls and to see which
    // object started the last one.
    void FormShow(QObject *Sender) override
    {
        showSenders.append(Sender);
    }

    // The object name is what the tests use to find a field and to compare the focus, so it
    // matches the member's name. The client area is the parent and deletes the widget.
    template <class W>
    W *add(QVBoxLayout *layout, const char *name)
    {
        auto *w = new W(this->clientArea());
        w->setObjectName(QLatin1String(name));
        layout->addWidget(w);
        return w;
    }

    QLineEdit *first, *last;
    QPlainTextEdit *memo;
    QComboBox *combo;
    TNumEdit *number;
    QCheckBox *check;
    GridView *grid;
    QPushButton *button;
    QStandardItemModel model;
    QList<QObject *> showSenders;
};

// Lists the tool bar in the order of its actions. An action with a name of its own is reported by
// that name; one without gives the name of its widget, as QToolBar wraps an added widget in an
// action that has no name. With neither, the entry is an empty string, so its position still shows
// in a comparison.
QStringList toolBarNames(TCF_Global_Form7 &form)
{
    QStringList names;
    for (QAction *action : form.ToolBar1()->actions()) {
        QWidget *w = form.ToolBar1()->widgetForAction(action);
        names << (action->objectName().isEmpty() && w ? w->objectName() : action->objectName());
    }
    return names;
}

} // namespace

class TestBaseForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void enterMovesToTheNextControl_data();
    void enterMovesToTheNextControl();
    void enterInAMultiLineBoxAddsNoLine();
    void enterInTheGridWalksItsColumnsAndStays();
    void enterOnAButtonPressesIt();
    void otherKeysReachTheControl();
    void aDescendantMaySwallowKeys();

    void modalResults_data();
    void modalResults();

    void toolBarButtons_data();
    void toolBarButtons();
    void singleFormMenuAndClose();
    void sair1ActsAsAClickOnAReplacedButton();
    void detailGridNovoRunsTheShowHandlerAgain();
    void detailGridShortcuts();
    void windowIsCentredAndFixedInSize();
};

// Runs after each test and each data row, also when a failed check has left the test function
// early. An observer left set would act on the modal windows of the next test.
void TestBaseForms::cleanup()
{
    platform::ui::setModalObserver({});
}

// Each row's target is the next row's source, so together they walk the chain from first to grid.
// The grid and the button are no sources here because Enter walks the columns in one and presses
// the other.
void TestBaseForms::enterMovesToTheNextControl_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("line edit") << "first" << "memo";
    QTest::newRow("multi-line box") << "memo" << "combo";
    QTest::newRow("combo box") << "combo" << "number";
    QTest::newRow("numeric box") << "number" << "check";
    QTest::newRow("check box") << "check" << "grid";
}

void TestBaseForms::enterMovesToTheNextControl()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    SampleWindow<TCF_Single_Form7> form;
    form.show();
    // QApplication::focusWidget() reports a widget only while its window is active, so the focus
    // checks must wait for activation and not just for the window to be shown.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *source = form.findChild<QWidget *>(from);
    source->setFocus();
    QCOMPARE(QApplication::focusWidget(), source);
    QTest::keyClick(source, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    // The keypad's Enter does the same.
    source->setFocus();
    // Qt gives the two keys different codes, Key_Return for the main one and Key_Enter for the
    // keypad, so a handler that tests one code would pass the first half and fail here.
    QTest::keyClick(source, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
}

void TestBaseForms::enterInAMultiLineBoxAddsNoLine()
{
    // The dialog window is the strict case, since a QDialog may press its default button on Enter
    // and close. The move of the focus has to use up the key before the box adds a line or the
    // dialog acts on it.
    SampleWindow<TCF_Dialog_Form7> form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.memo->setFocus();
    QTest::keyClicks(form.memo, QStringLiteral("linha"));
    QTest::keyClick(form.memo, Qt::Key_Return);
    QCOMPARE(form.memo->toPlainText(), QStringLiteral("linha"));
    QCOMPARE(QApplication::focusWidget(), form.combo);
    QVERIFY(form.isVisible()); // Enter did not press a default button either
}

void TestBaseForms::enterInTheGridWalksItsColumnsAndStays()
{
    SampleWindow<TCF_DetailGrid7> form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.grid->setFocus();
    // Starting at B in row 1, the first Enter goes to C and the second wraps to A in the same row,
    // not on to row 2. If the window and the grid both acted on one key press, the first step
    // would already end at A.
    form.grid->setCurrentCell(1, form.grid->column(QStringLiteral("B")));
    QTest::keyClick(form.grid, Qt::Key_Return);
    QCOMPARE(form.grid->currentColumn()->fieldName(), QStringLiteral("C")); // one column, not two
    QTest::keyClick(form.grid, Qt::Key_Return);
    QCOMPARE(form.grid->currentColumn()->fieldName(), QStringLiteral("A"));
    QCOMPARE(form.grid->currentIndex().row(), 1);
    QCOMPARE(QApplication::focusWidget(), form.grid);
}

void TestBaseForms::enterOnAButtonPressesIt()
{
    SampleWindow<TCF_Single_Form7> form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The exact count of 1 also fails if the window and the button both turn the same key press
    // into a click.
    QSignalSpy clicked(form.button, &QPushButton::clicked);
    form.button->setFocus();
    QTest::keyClick(form.button, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
}

void TestBaseForms::otherKeysReachTheControl()
{
    SampleWindow<TCF_Single_Form7> form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.first->setFocus();
    QTest::keyClicks(form.first, QStringLiteral("abc"));
    QCOMPARE(form.first->text(), QStringLiteral("abc"));
    QCOMPARE(QApplication::focusWidget(), form.first);
    // Ctrl+Enter is not Enter: the focus stays.
    QTest::keyClick(form.first, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), form.first);
}

void TestBaseForms::aDescendantMaySwallowKeys()
{
    // A null QChar drops the key, so a1b2 arrives as ab. Other keys go on to the inherited
    // FormKeyPress(), and Enter still moves the focus, as the last check shows. The class just
    // overrides a virtual method and so needs no Q_OBJECT, which a local class cannot have.
    class NoDigits : public SampleWindow<TCF_Single_Form7>
    {
    public:
        void FormKeyPress(QObject *Sender, QChar &Key) override
        {
            if (Key.isDigit())
                Key = QChar();
            else
                TCF_Single_Form7::FormKeyPress(Sender, Key);
        }
    } form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.first->setFocus();
    QTest::keyClicks(form.first, QStringLiteral("a1b2"));
    QCOMPARE(form.first->text(), QStringLiteral("ab"));
    QTest::keyClick(form.first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form.memo);
}

void TestBaseForms::modalResults_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::newRow("B_OK") << "B_OK" << int(TCF_Global_Form7::mrOk);
    QTest::newRow("B_Cancela") << "B_Cancela" << int(TCF_Global_Form7::mrCancel);
    QTest::newRow("title bar close") << "close" << int(TCF_Global_Form7::mrCancel);
    QTest::newRow("Escape") << "escape" << int(TCF_Global_Form7::mrCancel);
    QTest::newRow("Alt+O") << "alt+o" << int(TCF_Global_Form7::mrOk);
}

void TestBaseForms::modalResults()
{
    QFETCH(QString, how);
    QFETCH(int, expected);
    SampleWindow<TCF_Dialog_Form7> dialog;
    // showModal() does not return until the window closes, so the input has to come from this
    // observer, which is called with the open window. Each branch must end in closing the dialog,
    // or the test would hang in showModal().
    platform::ui::setModalObserver([how](QWidget *window) {
        auto *form = dynamic_cast<SampleWindow<TCF_Dialog_Form7> *>(window);
        QVERIFY(form);
        if (how == u"close") {
            // What the title bar's close button sends.
            QCloseEvent close;
            QApplication::sendEvent(form, &close);
        } else if (how == u"escape") {
            form->first->setFocus();
            QTest::keyClick(form->first, Qt::Key_Escape);
        } else if (how == u"alt+o") {
            // Qt fires shortcuts just for the active window, so Alt+O, which comes from the & in
            // the caption &OK, needs a wait that the other branches do without.
            QVERIFY(QTest::qWaitForWindowActive(form));
            QTest::keyClick(form, Qt::Key_O, Qt::AltModifier);
        } else {
            QTest::mouseClick(form->findChild<SpeedButton *>(how), Qt::LeftButton);
        }
    });
    QCOMPARE(platform::ui::showModal(&dialog), expected);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.ModalResult(), expected);
}

// The order column names all entries of the tool bar, separators included, while captions and
// hints list the buttons alone in the same sequence. For detail that makes five names but three
// captions and three hints, because toolBarButtons() skips what is no SpeedButton. A new button
// needs an entry in all three lists.
void TestBaseForms::toolBarButtons_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("hints");
    QTest::newRow("single") << "single" << QStringList{"Template_Separator1", "B_Sair"} << QStringList{"&Sair"}
                            << QStringList{"Fechar a janela"};
    QTest::newRow("dialog") << "dialog" << QStringList{"Template_Separator1", "B_OK", "B_Cancela"}
                            << QStringList{"&OK", "&Cancela"}
                            << QStringList{"Confirma a operação", "Cancelar a operação"};
    QTest::newRow("detail") << "detail"
                            << QStringList{"Template_Separator1", "B_Novo", "B_Grava", "Template_Separator2", "B_Sair"}
                            << QStringList{"&Novo", "&Grava", "&Sair"}
                            << QStringList{"Gravar e inserir um registro", "Gravar e fechar a tela", "Fechar a janela"};
}

void TestBaseForms::toolBarButtons()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, order);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, hints);
    // The plain classes are used here and not SampleWindow, so what is found comes from the base
    // windows themselves.
    std::unique_ptr<TCF_Global_Form7> form;
    if (kind == u"single")
        form = std::make_unique<TCF_Single_Form7>();
    else if (kind == u"dialog")
        form = std::make_unique<TCF_Dialog_Form7>();
    else
        form = std::make_unique<TCF_DetailGrid7>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QCOMPARE(toolBarNames(*form), order);
    QStringList shownCaptions, shownHints;
    for (const QString &name : order) {
        if (auto *button = form->findChild<SpeedButton *>(name)) {
            shownCaptions << button->text();
            shownHints << button->toolTip();
            QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QVERIFY(button->autoRaise());
            QVERIFY(!button->icon().isNull());
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        }
    }
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(shownHints, hints);
    // Every window keeps the frame's components.
    for (const char *name : {"Panel_ToolBar", "Bevel_Panel", "Panel_TopToolBar", "ToolBar1", "Panel_Separator_1"})
        QVERIFY2(form->findChild<QWidget *>(QLatin1String(name)), name);
}

void TestBaseForms::singleFormMenuAndClose()
{
    SampleWindow<TCF_Single_Form7> form;
    QCOMPARE(form.windowTitle(), QStringLiteral("<coloque um título aqui>"));
    QMenu *menu = form.findChild<QMenu *>(QStringLiteral("Main_PopupMenu"));
    QVERIFY(menu);
    QStringList items;
    // Each item becomes name|text|shortcut|v or h, where h means hidden. A separator has neither
    // text nor shortcut, hence N2|||v. The menu is read before the window is shown, so the state
    // checked is the one the constructor set up.
    for (QAction *a : menu->actions())
        items << a->objectName() + u'|' + a->text() + u'|' + a->shortcut().toString() + u'|'
                + (a->isVisible() ? u'v' : u'h');
    QCOMPARE(items, (QStringList{"Localizar|Localizar|F9|h", "LimparFiltro|Limpar Filtro|F10|h", "N2|||v",
                                 "Sair1|&Sair|Ctrl+F4|v"}));

    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::mouseClick(form.B_Sair(), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.ModalResult(), int(TCF_Global_Form7::mrCancel));

    TCF_Global_Form7 bare;
    QCOMPARE(bare.windowTitle(), QStringLiteral("<Inserir um Título>"));
}

void TestBaseForms::sair1ActsAsAClickOnAReplacedButton()
{
    SampleWindow<TCF_Single_Form7> form;
    int replaced = 0;
    // A descendant gives B_Sair a handler of its own.
    form.B_Sair()->disconnect();
    // The disconnect() above drops all receivers of the button's signals, the inherited close
    // among them, so it has to come before this connection. Ctrl+F4 then counts 1 and the window
    // stays open; a menu item that closed the window itself, past the button, would fail both
    // checks.
    QObject::connect(form.B_Sair(), &QAbstractButton::clicked, &form, [&replaced] { ++replaced; });
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_F4, Qt::ControlModifier);
    QCOMPARE(replaced, 1);
    QVERIFY(form.isVisible());
    // F9 and F10 do nothing: their items are hidden.
    QSignalSpy localizar(form.findChild<QAction *>(QStringLiteral("Localizar")), &QAction::triggered);
    QTest::keyClick(form.first, Qt::Key_F9);
    QCOMPARE(localizar.count(), 0);
}

void TestBaseForms::detailGridNovoRunsTheShowHandlerAgain()
{
    SampleWindow<TCF_DetailGrid7> form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // One call comes from showing the window, the second from the click and the third from the
    // Insert key. The key's call has B_Novo as its sender and not the menu action, so the shortcut
    // goes through the button.
    QCOMPARE(form.showSenders.size(), 1);
    QTest::mouseClick(form.B_Novo(), Qt::LeftButton);
    QCOMPARE(form.showSenders.size(), 2);
    QCOMPARE(form.showSenders.last(), form.B_Novo());
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_Insert); // Novo1
    QCOMPARE(form.showSenders.size(), 3);
    QCOMPARE(form.showSenders.last(), form.B_Novo());
}

void TestBaseForms::detailGridShortcuts()
{
    SampleWindow<TCF_DetailGrid7> form;
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    form.attachChildPopup(form.grid);
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QSignalSpy grava(form.B_Grava(), &QAbstractButton::clicked);
    form.first->setFocus();
    QTest::keyClick(form.first, Qt::Key_S, Qt::ControlModifier); // Grava1
    QCOMPARE(grava.count(), 1);
    QVERIFY(form.isVisible()); // B_Grava does nothing in the base
    QTest::keyClick(form.first, Qt::Key_F4, Qt::ControlModifier); // Sair1: nothing in the base
    QVERIFY(form.isVisible());

    // The detail grid's menu works by its shortcuts while the grid has focus.
    QSignalSpy adiciona(form.findChild<QAction *>(QStringLiteral("Adiciona1")), &QAction::triggered);
    QSignalSpy exclui(form.findChild<QAction *>(QStringLiteral("Exclui1")), &QAction::triggered);
    QSignalSpy modifica(form.findChild<QAction *>(QStringLiteral("Modifica1")), &QAction::triggered);
    // With the focus in a field the grid's shortcut must stay silent, hence 0; the same press
    // inside the grid gives 1.
    QTest::keyClick(form.first, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(adiciona.count(), 0);
    form.grid->setFocus();
    QTest::keyClick(form.grid, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClick(form.grid, Qt::Key_Delete, Qt::ControlModifier);
    // Plain Enter walks the grid's columns; with Ctrl it must reach Modifica1 instead.
    QTest::keyClick(form.grid, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(adiciona.count(), 1);
    QCOMPARE(exclui.count(), 1);
    QCOMPARE(modifica.count(), 1);

    // The button closes the window although Ctrl+F4 did not, unlike in the single window, where
    // Sair1 clicks B_Sair.
    QTest::mouseClick(form.B_Sair(), Qt::LeftButton);
    QVERIFY(!form.isVisible());
}

void TestBaseForms::windowIsCentredAndFixedInSize()
{
    SampleWindow<TCF_Single_Form7> form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // frameGeometry() counts the title bar and borders. The tolerance of 1 covers the rounding of
    // QRect::center(): on a screen 801 wide the centre is 400, while a window 420 wide placed at
    // (801 - 420) / 2 = 190 has its centre at 399.
    const QRect screen = form.screen()->availableGeometry();
    QVERIFY(std::abs(form.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(std::abs(form.frameGeometry().center().y() - screen.center().y()) <= 1);
    QCOMPARE(form.minimumSize(), form.maximumSize());
}

QTEST_MAIN(TestBaseForms)
#include "tst_baseforms.moc"
