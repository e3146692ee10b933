// The platform's controls laid out in a Designer form: what the form sets
// (look and binding) reaches the controls through their properties.

#include "ui_designer_controls.h"

#include <QtTest>

// Builds the form on a bare QWidget and reads back, through the controls' own getters, the values
// it expects setupUi to have set. The test opens no dataset, so a binding such as dataField is
// checked purely as a name.
class TestDesignerForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formSetsTheControlsProperties();
};

void TestDesignerForm::formSetsTheControlsProperties()
{
    QWidget window;
    // Holds plain pointers to the controls; setupUi makes them children of the window, which
    // destroys them.
    Ui::DesignerControls ui;
    ui.setupUi(&window);
    QCOMPARE(ui.DBEdit1->dataField(), QStringLiteral("RAZAO_SOCIAL"));
    QCOMPARE(ui.DBEdit1->charCase(), platform::ui::EditBox::ecUpperCase);
    QCOMPARE(ui.dbeCEP->inputMask(), QStringLiteral("99999-999;_"));
    QCOMPARE(ui.Memo1->maxLength(), 200);
    QCOMPARE(ui.rgChamada->items(), (QStringList{"Ativa", "Passiva"}));
    // Buttons count from 0, so 1 is the second item.
    QCOMPARE(ui.rgChamada->button(1)->text(), QStringLiteral("Passiva"));
    QCOMPARE(ui.rgChamada->columns(), 2);
    QVERIFY(ui.DBImage1->stretch() && ui.DBImage1->proportional());
    QCOMPARE(ui.edtPreco->Decimals(), 4);
    QCOMPARE(ui.edtPreco->dataField(), QStringLiteral("PRECO"));
    QCOMPARE(ui.DBLookupComboBox1->listFields(), QStringList{QStringLiteral("Razão Social")});
    QVERIFY(ui.cxLookupComboBox1->freeText() && ui.cxLookupComboBox1->isEditable());
    QCOMPARE(ui.cxLookupComboBox1->listFields(), (QStringList{"TELEFONE", "TIPO"}));
    QCOMPARE(ui.ChartFaturamento->title(), QStringLiteral("Faturamento nos últimos 12 meses"));
    QCOMPARE(ui.ChartFaturamento->marksColor(), QColor(193, 132, 255));
    // Two decimals, a comma and no thousands point: 1520.4 becomes 1520,40.
    QCOMPARE(ui.ChartFaturamento->markText(1520.4), QStringLiteral("1520,40"));
}

QTEST_MAIN(TestDesignerForm)
#include "tst_ui_designerform.moc"
