// The text-fit check of a window: each kind of shown text is listed when
// its widget is narrower than the text, and only then.

#include "platform/data/ModelRoles.h"
#include "platform/ui/GridView.h"
#include "platform/ui/TextFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QtTest>

#include <functional>

using namespace platform::ui;

class TestTextFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsWhatDoesNotFit_data();
    void listsWhatDoesNotFit();
};

using Build = std::function<QWidget *(QWidget *window, int width)>;
Q_DECLARE_METATYPE(Build)

void TestTextFit::listsWhatDoesNotFit_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QString>("object");
    const QString texto = QStringLiteral("  &Incluir Produto");
    QTest::newRow("label") << Build([](QWidget *w, int width) {
        auto *l = new QLabel(QStringLiteral("Quantidade Pretendida"), w);
        l->setGeometry(0, 0, width, 20);
        return l;
    }) << QStringLiteral("QLabel");
    QTest::newRow("button") << Build([texto](QWidget *w, int width) {
        auto *b = new QPushButton(texto, w);
        b->setObjectName(QStringLiteral("btnIncluirProduto"));
        b->setGeometry(0, 0, width, 26);
        return b;
    }) << QStringLiteral("btnIncluirProduto");
    QTest::newRow("check box") << Build([](QWidget *w, int width) {
        auto *c = new QCheckBox(QStringLiteral("Distribuição Rede"), w);
        c->setObjectName(QStringLiteral("ckbDistribuicaoRede"));
        c->setGeometry(0, 0, width, 20);
        return c;
    }) << QStringLiteral("ckbDistribuicaoRede");
    QTest::newRow("group title") << Build([](QWidget *w, int width) {
        auto *g = new QGroupBox(QStringLiteral("Quantidade Negociada Por Pedido"), w);
        g->setObjectName(QStringLiteral("grpQtdeNegociada"));
        g->setGeometry(0, 0, width, 60);
        return g;
    }) << QStringLiteral("grpQtdeNegociada/title");
    QTest::newRow("tab") << Build([](QWidget *w, int width) {
        auto *t = new QTabWidget(w);
        t->setObjectName(QStringLiteral("PageControl1"));
        t->setUsesScrollButtons(false);
        t->setElideMode(Qt::ElideRight);
        t->addTab(new QWidget, QStringLiteral("Resumo do Pedido"));
        t->setGeometry(0, 0, 2 * width, 80);
        return t;
    }) << QStringLiteral("PageControl1/QTabBar/tab 0");
    QTest::newRow("grid caption") << Build([](QWidget *w, int width) {
        auto *model = new QStandardItemModel(1, 1, w);
        model->setHeaderData(0, Qt::Horizontal, QStringLiteral("DATA_CORTE"), platform::data::FieldNameRole);
        auto *g = new GridView(w);
        g->setObjectName(QStringLiteral("cxGrid"));
        g->setModel(model);
        g->addColumn(QStringLiteral("DATA_CORTE"), QStringLiteral("Data Corte"))->setWidth(width);
        g->setGeometry(0, 0, 400, 100);
        // a header section squeezed by hand below what the caption needs
        g->horizontalHeader()->resizeSection(0, width);
        return g;
    }) << QStringLiteral("cxGrid/DATA_CORTE");
}

void TestTextFit::listsWhatDoesNotFit()
{
    QFETCH(Build, build);
    QFETCH(QString, object);
    for (const int width : {30, 400}) {
        QWidget window;
        window.resize(900, 200);
        build(&window, width);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QList<TextOverflow> found = textOverflows(&window);
        if (width == 400) {
            QVERIFY2(found.isEmpty(), qPrintable(describe(found)));
        } else {
            QCOMPARE(found.size(), 1);
            QCOMPARE(found.first().object, object);
            QVERIFY(found.first().needed > found.first().available);
        }
    }
}

QTEST_MAIN(TestTextFit)
#include "tst_ui_textfit.moc"
