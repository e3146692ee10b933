/*
 * Renders sample windows, grids, edit boxes, charts and dialogs to PNG files in a folder named by
 * the caller. renderFrameworkGallery fills its samples with literal values held in memory, while
 * renderDataGallery reads its rows through the module's connection, which must be usable by then.
 * Both create the folder first, then build each sample in a block of its own, so its objects are
 * gone before the next one starts. Windows go through saveGalleryPicture, which shows, settles,
 * saves and hides them; the charts and the combo with its open list are images written directly.
 * Grids and bound controls refer to models and datasets owned by the calling block, not by
 * themselves.
 */
#include "framework/Gallery.h"

#include "connection/TGlobal_Library.h"
#include "framework/TCF_DetailGrid7.h"
#include "framework/TCF_Dialog_Form7.h"
#include "framework/TCF_Single_Form7.h"
#include "framework/TLabel3D.h"
#include "framework/TF_PesquisaGlobal_zt.h"
#include "framework/TNumEdit.h"
#include "framework/TReconcileErrorForm.h"
#include "platform/charts/BarChart.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/ModelRoles.h"
#include "platform/data/Provider.h"
#include "platform/data/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/LookupComboBox.h"
#include "platform/ui/WindowPicture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <memory>

using platform::ui::CellStyle;
using platform::ui::GridColumn;
using platform::ui::GridStyle;
using platform::ui::GridView;
using platform::ui::SummaryKind;

// Takes the picture of a widget as it looks on screen: it must be fully built and sized before the
// call. The widget stays the caller's and is only hidden afterwards, so a stack object or a
// longer-lived window will do. It has external linkage, unlike the short save() below that
// forwards to it.
void saveGalleryPicture(QWidget *widget, const QString &dir, const QString &file)
{
    platform::ui::showForPicture(widget);
    // Showing a widget queues layout, resize and paint work; running the event loop once lets it
    // happen before the picture is taken. Without this the children could still have their initial
    // geometry.
    QApplication::processEvents();
    // filePath only joins the two parts, so "out" and "numedit.png" give "out/numedit.png". It
    // does not create the folder, which is why the gallery functions call mkpath first.
    platform::ui::saveWindowPicture(widget, QDir(dir).filePath(file));
    widget->hide();
}

namespace {

void save(QWidget *widget, const QString &dir, const QString &file)
{
    saveGalleryPicture(widget, dir, file);
}

// Builds an in-memory model whose cells are matched to fields by position: value n of a row
// belongs to fields[n]. A shorter row leaves its last cells empty. The caller owns the result and
// has to keep it alive while a grid is showing it, since the grid is given a bare pointer.
std::unique_ptr<QStandardItemModel> makeModel(const QStringList &fields, const QList<QVariantList> &rows)
{
    // The columns are created up front because setHeaderData refuses a section beyond the column
    // count. The field names go under FieldNameRole rather than the display role, leaving the
    // visible captions to the grid's own columns.
    auto model = std::make_unique<QStandardItemModel>(0, int(fields.size()));
    for (int c = 0; c < fields.size(); ++c)
        model->setHeaderData(c, Qt::Horizontal, fields[c], platform::data::FieldNameRole);
    for (const QVariantList &row : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : row) {
            auto *item = new QStandardItem;
            // Storing the variant itself, instead of building the item from text, keeps numbers
            // and dates in their own types, which the display formats and the sums and averages of
            // the footers work on.
            item->setData(v, Qt::EditRole);
            items << item;
        }
        // appendRow hands the items to the model, which deletes them; nothing here has to free
        // them.
        model->appendRow(items);
    }
    return model;
}

// Draws a legend icon: a filled circle of diameter 22 centred at (16, 16) in a 32 by 32 pixmap.
// The outline is the same colour with its brightness divided by 1.4, so pure blue (255) gets an
// edge of about 182.
QIcon dot(const QColor &color)
{
    QPixmap pm(32, 32);
    // A new pixmap has undefined contents, so it is cleared to transparent before drawing; the
    // cell's background then shows around the circle.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(140), 2));
    p.setBrush(color);
    p.drawEllipse(QRectF(5, 5, 22, 22));
    return QIcon(pm);
}

// These colours serve both the legend dots and the row text in queueGrid, which keeps the two in
// step: changing one here changes the dot and the matching rows together.
const QColor kAgendado(0, 98, 0);
const QColor kAtrasado(128, 0, 255);
const QColor kSemVenda(192, 150, 1);

// A call queue as the workbench shows it.
GridView *queueGrid(QWidget *parent, QStandardItemModel *model, const TGlobal_Library &library)
{
    auto *grid = new GridView(parent);
    grid->setObjectName(QStringLiteral("cxGrid2DBBandedTableView1"));
    grid->setModel(model);
    grid->applyStyleSheet(library.Default2());

    // addBand returns the number that addColumn later takes to place a column under that band. The
    // two bands without a caption still group columns, just with no common heading.
    const int legend = grid->addBand();
    const int agenda = grid->addBand(QStringLiteral("Agendamento"));
    const int cliente = grid->addBand();
    const int compra = grid->addBand(QStringLiteral("Última Compra"));
    // This is a copy of the library's style, so the colour and bold changes affect the two
    // captioned bands here and leave the shared style as it was.
    GridStyle teal = library.style(QStringLiteral("cxStyle13"));
    teal.background = QColor(250, 245, 228);
    teal.textColor = QColor(0, 128, 128);
    teal.font.setBold(true);
    grid->setBandHeaderStyle(agenda, teal);
    grid->setBandHeaderStyle(compra, teal);

    GridColumn *legenda = grid->addColumn(QStringLiteral("LEGENDA"), QString(), legend);
    legenda->setWidth(24);
    // Each code found in LEGENDA is paired with an icon, so a row holding "AT" gets the violet
    // dot. The codes must match the first argument of the rows in queueModel.
    legenda->setImages({{QStringLiteral("VR"), dot(Qt::blue)},
                        {QStringLiteral("SV"), dot(kSemVenda)},
                        {QStringLiteral("AT"), dot(kAtrasado)},
                        {QStringLiteral("AG"), dot(kAgendado)},
                        {QStringLiteral("BL"), dot(Qt::red)},
                        {QStringLiteral("NH"), dot(Qt::lightGray)}});
    grid->addColumn(QStringLiteral("DATA_AGENDA"), QStringLiteral("Data"), agenda)->setWidth(82);
    grid->addColumn(QStringLiteral("HORA_AGENDA"), QStringLiteral("Hora"), agenda)->setWidth(50);
    grid->addColumn(QStringLiteral("NOME_AGENTE_AGENDA"), QStringLiteral("Agente"), agenda)->setWidth(100);
    // TIPO and STATUS are hidden from the operator but still matter: the drawing callback below
    // reads both by name to choose the colour of the row.
    grid->addColumn(QStringLiteral("TIPO"), QStringLiteral("Tipo"), agenda)->setVisible(false);
    grid->addColumn(QStringLiteral("STATUS"), QStringLiteral("Status"), agenda)->setVisible(false);
    grid->addColumn(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Cliente"), cliente)->setWidth(56);
    GridColumn *fantasia = grid->addColumn(QStringLiteral("NOME_FANTASIA"), QStringLiteral("Nome Fantasia"), cliente);
    fantasia->setWidth(170);
    // The footer counts rows under this column; the sample queue from queueModel has eight of
    // them.
    fantasia->setSummary(SummaryKind::Count, QStringLiteral("0"));
    grid->addColumn(QStringLiteral("TELEFONE"), QStringLiteral("Telefone"), cliente)->setWidth(100);
    GridColumn *limite = grid->addColumn(QStringLiteral("LIMITE_CREDITO"), QStringLiteral("Limite Crédito"), cliente);
    limite->setWidth(104);
    limite->setDisplayFormat(QStringLiteral("#,###,###,##0.00"));
    // The total uses the same format as the cells. For the sample queue it is 80200.5, shown with
    // two decimals.
    limite->setSummary(SummaryKind::Sum, QStringLiteral("#,###,###,##0.00"));
    grid->addColumn(QStringLiteral("ULTIMA_COMPRA"), QStringLiteral("Data"), compra)->setWidth(82);
    GridColumn *dias = grid->addColumn(QStringLiteral("DIAS_ULTIMA_COMPRA"), QStringLiteral("Dias"), compra);
    dias->setWidth(44);
    // For the sample queue the days are 7, 21, 12, 64, 3, 0, 35 and 9, which add up to 151;
    // divided by 8 that is 18.875, shown with one decimal as 18.9. The purchase made today counts
    // as a real zero.
    dias->setSummary(SummaryKind::Average, QStringLiteral("0.0"));
    grid->addColumn(QStringLiteral("NOME_AGENTE_ULTIMA_COMPRA"), QStringLiteral("Agente"), compra)->setWidth(100);
    // The visible columns of this band take 82 + 50 + 100 = 232, so the band is set 48 wider than
    // their sum.
    grid->setBandWidth(agenda, 280);
    grid->setFooterVisible(true);

    // The callback is kept by the grid whose pointer it captures, so that pointer lasts as long as
    // the callback does. The column argument is left unnamed because the colour depends on the row
    // alone: its cells share one text colour.
    grid->setCustomDrawCell([grid](int row, const QString &, CellStyle &style) {
        const QString tipo = grid->value(row, QStringLiteral("TIPO")).toString();
        if (tipo == u"A" || tipo == u"C")
            style.textColor = kAgendado;
        else if (tipo == u"B")
            style.textColor = kAtrasado;
        else if (tipo == u"L")
            style.textColor = kSemVenda;
        else if (tipo == u"M")
            style.textColor = Qt::blue;
        else
            style.textColor = Qt::black;
        // This runs after the choice by type and may replace it: a blocked customer turns red,
        // except in rows of type L or M, which keep their own colour. ARMAZÉM CENTRAL, type A and
        // "Bloqueado", is first given the green of A and ends up red; the type N row stays black.
        if (tipo != u"L" && tipo != u"M" && grid->value(row, QStringLiteral("STATUS")).toString() == u"Bloqueado")
            style.textColor = Qt::red;
    });
    return grid;
}

// Sample rows for queueGrid. Between them they reach each colour branch of its callback: A and C,
// B, L, M, another type (N), and a blocked customer.
std::unique_ptr<QStandardItemModel> queueModel()
{
    // A fixed day instead of the current one keeps the dates in the picture the same from run to
    // run. The agenda and last-purchase dates are both counted from it.
    const QDate today(2024, 3, 12);
    // The order here has to follow the order of the values returned by the row lambda below,
    // thirteen in each, because makeModel pairs them by position.
    const QStringList fields = {"LEGENDA", "DATA_AGENDA", "HORA_AGENDA", "NOME_AGENTE_AGENDA", "TIPO", "STATUS",
                                "CODIGO_CLIENTE", "NOME_FANTASIA", "TELEFONE", "LIMITE_CREDITO", "ULTIMA_COMPRA",
                                "DIAS_ULTIMA_COMPRA", "NOME_AGENTE_ULTIMA_COMPRA"};
    const auto row = [&](const char *legenda, int dayOffset, const char *hora, const char *agente, const char *tipo,
                         const char *status, int codigo, const char *nome, const char *fone, double limite,
                         int dias, const char *agenteCompra) {
        // INT_MIN stands for "nothing scheduled" and gives an empty date cell instead of a date.
        // The last purchase is derived from the number of days, so the two columns cannot
        // disagree: the PADARIA row has offset -3, which is 9 March 2024, and 21 days, which is 20
        // February 2024 (a leap year).
        return QVariantList{QString::fromUtf8(legenda),
                            dayOffset == INT_MIN ? QVariant() : QVariant(today.addDays(dayOffset)),
                            QString::fromUtf8(hora), QString::fromUtf8(agente), QString::fromUtf8(tipo),
                            QString::fromUtf8(status), codigo, QString::fromUtf8(nome), QString::fromUtf8(fone), limite,
                            today.addDays(-dias), dias, QString::fromUtf8(agenteCompra)};
    };
    return makeModel(fields, {
        row("AG", 0, "09:00", "MARIANA", "A", "Ativo", 10234, "MERCADO BOA VISTA", "(54) 3222-1010", 15000, 7, "MARIANA"),
        row("AT", -3, "10:30", "MARIANA", "B", "Ativo", 10877, "PADARIA SÃO JORGE", "(54) 3028-4477", 4500, 21, "MARIANA"),
        row("AG", 0, "11:15", "RICARDO", "C", "Ativo", 11020, "EMPÓRIO DO VALE", "(51) 3344-9080", 8200.5, 12, "RICARDO"),
        row("BL", 0, "13:40", "MARIANA", "A", "Bloqueado", 11251, "ARMAZÉM CENTRAL", "(54) 3211-6060", 0, 64, "CARLOS"),
        row("SV", 0, "14:00", "RICARDO", "L", "Ativo", 12005, "SUPERMERCADO IRMÃOS ROSSI", "(54) 3290-1200", 32000, 3, "RICARDO"),
        row("VR", 0, "15:20", "MARIANA", "M", "Ativo", 12118, "CASA DE CARNES GAÚCHA", "(51) 3598-7788", 12500, 0, "MARIANA"),
        row("NH", INT_MIN, "", "", "N", "Ativo", 12390, "MINIMERCADO PRIMAVERA", "(54) 3035-2211", 2000, 35, "CARLOS"),
        row("AG", 0, "16:45", "RICARDO", "A", "Ativo", 12502, "RESTAURANTE SABOR DA SERRA", "(54) 3282-0909", 6000, 9, "RICARDO"),
    });
}

// Fields are created without a parent; the form layout gives them to the widget it is installed
// on, which then owns and deletes them. An empty label creates no label widget, so the field
// stands alone in its row, as the check boxes and the radio group do.
void addField(QFormLayout *form, const QString &label, QWidget *field, const QString &name)
{
    field->setObjectName(name);
    form->addRow(label, field);
}

// Paints a widget and, below it, an open drop-down list of one of its
// combos, as the operator sees them together.
QImage withOpenList(QWidget *page, QComboBox *combo)
{
    // The page is grabbed while the list is still closed. The list is a separate top-level window,
    // so a grab of the page would not contain it, and the two images have to be put together by
    // hand.
    platform::ui::showForPicture(page);
    QApplication::processEvents();
    const QImage back = page->grab().toImage();
    combo->showPopup();
    QApplication::processEvents();
    // The combo's view sits inside a popup container; window() climbs to that container, so the
    // grab includes its frame as well as the items. It must be grabbed before hidePopup.
    QWidget *popup = combo->view()->window();
    const QImage list = popup->grab().toImage();
    combo->hidePopup();
    // The lower left corner of the combo in page coordinates, where the list is drawn. mapTo
    // requires the page to be an ancestor of the combo.
    const QPoint at = combo->mapTo(page, QPoint(0, combo->height()));
    // The image grows when the list sticks out of the page, with 8 pixels to spare. For a 380 by
    // 200 page and a 300 by 120 list at (100, 70), the width is max(380, 408) = 408 and the height
    // max(200, 198) = 200.
    QImage picture(std::max(back.width(), at.x() + list.width() + 8), std::max(back.height(), at.y() + list.height() + 8),
                   QImage::Format_ARGB32_Premultiplied);
    // A new image has undefined contents; the window colour fills the strip that neither the page
    // nor the list covers.
    picture.fill(page->palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.drawImage(0, 0, back);
    painter.drawImage(at, list);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel pen draws the right and bottom edges of a rectangle at x + width and y + height,
    // one pixel outside it. Taking one off each keeps the border on the list's own edge.
    painter.drawRect(QRect(at, list.size()).adjusted(0, 0, -1, -1));
    page->hide();
    return picture;
}

// A cached dataset made in memory: fields, then rows of values in their order.
void fill(platform::data::ClientDataSet &ds, const QList<platform::data::FieldDef> &fields,
          const QList<QVariantList> &rows)
{
    // Rows can be appended once the fields exist. The values are assigned by field index, so each
    // row must follow the order of the definitions and may not be longer; a shorter one leaves the
    // remaining fields unassigned.
    ds.createDataSet(fields);
    for (const QVariantList &row : rows) {
        ds.append();
        for (int c = 0; c < row.size(); ++c)
            ds.field(c)->setValue(row[c]);
        ds.post();
    }
    ds.mergeChangeLog();
    // Appending leaves the cursor on the last row; going back to the first decides which row the
    // bound controls show.
    ds.first();
}

// The controls and grid editing of the order windows, and the profile's charts.
void renderEditingSamples(const QString &dir)
{
    using namespace platform::data;
    using namespace platform::ui;

    // Selectors: an occurrence type (no field behind it) and a telephone
    // that may be typed, its list showing number and type.
    {
        // The datasets and their sources are declared before the page, so they are destroyed after
        // it and the combos do not outlive what they point to. The same order is kept in the other
        // bound samples.
        ClientDataSet tipos;
        fill(tipos, {{QStringLiteral("ID_TIPO_OCORRENCIA"), FieldType::Int32}, {QStringLiteral("DESCRICAO"), FieldType::String, 40}},
             {{1, QStringLiteral("VENDA REALIZADA")}, {2, QStringLiteral("CLIENTE SEM ESTOQUE")},
              {3, QStringLiteral("RETORNAR LIGAÇÃO")}, {4, QStringLiteral("NÃO ATENDE")}});
        ClientDataSet telefones;
        fill(telefones, {{QStringLiteral("TELEFONE"), FieldType::String, 20}, {QStringLiteral("TIPO"), FieldType::String, 20}},
             {{QStringLiteral("(54)3222-1010"), QStringLiteral("Principal")},
              {QStringLiteral("(54)3028-4477"), QStringLiteral("Comercial")},
              {QStringLiteral("(54)99911-2233"), QStringLiteral("Celular")},
              {QStringLiteral("(54)3290-1200"), QStringLiteral("Fax")}});
        telefones.fieldByName(QStringLiteral("TELEFONE")).setDisplayLabel(QStringLiteral("Telefone"));
        telefones.fieldByName(QStringLiteral("TIPO")).setDisplayLabel(QStringLiteral("Tipo"));
        DataSource tiposSource(&tipos);
        DataSource telefonesSource(&telefones);
        QWidget page;
        auto *layout = new QFormLayout(&page);
        layout->setContentsMargins(12, 12, 12, 12);
        auto *ocorrencia = new LookupComboBox;
        ocorrencia->setListSource(&tiposSource);
        ocorrencia->setKeyField(QStringLiteral("ID_TIPO_OCORRENCIA"));
        ocorrencia->setListField(QStringLiteral("DESCRICAO"));
        // The key is looked up in ID_TIPO_OCORRENCIA and the text comes from DESCRICAO, so 3 shows
        // "RETORNAR LIGAÇÃO".
        ocorrencia->setKeyValue(3);
        addField(layout, QStringLiteral("Ocorrência:"), ocorrencia, QStringLiteral("DBLookupComboBox1"));
        auto *telefone = new LookupComboBox;
        // Free text is what lets this box hold the number set below, which matches none of the
        // four rows of its list.
        telefone->setFreeText(true);
        telefone->setListSource(&telefonesSource);
        telefone->setKeyField(QStringLiteral("TELEFONE"));
        telefone->setListField(QStringLiteral("TELEFONE;TIPO"));
        telefone->setKeyValue(QStringLiteral("(54)3344-9080")); // typed: not in the list
        addField(layout, QStringLiteral("Telefone:"), telefone, QStringLiteral("cxLookupComboBox1"));
        page.resize(380, 200);
        // The ordinary save() would picture the page alone, so this sample is composed by
        // withOpenList and written directly.
        withOpenList(&page, telefone).save(QDir(dir).filePath(QStringLiteral("lookup_combos.png")));
    }

    // Edit controls bound to an order item and a customer row.
    {
        ClientDataSet item;
        // The single row follows the order of the definitions. LOGO gets a null value, as its
        // picture is supplied to the control further down.
        fill(item, {{QStringLiteral("NOME"), FieldType::String, 60}, {QStringLiteral("CEP"), FieldType::String, 8},
                    {QStringLiteral("CNPJ"), FieldType::String, 14}, {QStringLiteral("FONE"), FieldType::String, 11},
                    {QStringLiteral("PRECO"), FieldType::Float}, {QStringLiteral("QUANTIDADE"), FieldType::Float},
                    {QStringLiteral("CHAMADA"), FieldType::String, 1}, {QStringLiteral("OBS"), FieldType::Memo},
                    {QStringLiteral("LOGO"), FieldType::Blob}},
             {{QStringLiteral("SUPERMERCADO IRMÃOS ROSSI"), QStringLiteral("95020120"), QStringLiteral("12345678000190"),
               QStringLiteral("5432221010"), 18.4375, 12.5, QStringLiteral("P"),
               QStringLiteral("Entregar pela manhã."), QVariant()}});
        DataSource source(&item);
        TCF_DetailGrid7 form;
        form.setWindowTitle(QStringLiteral("Controles de dados"));
        auto *layout = new QFormLayout(form.clientArea());
        layout->setContentsMargins(12, 12, 12, 12);
        // Ties a control to a field of the row and returns it with its own type, so the call can
        // sit inside addField. The field names are read as Latin-1, so plain ASCII names are
        // expected.
        const auto bind = [&](auto *control, const char *field) {
            control->setDataSource(&source);
            control->setDataField(QString::fromLatin1(field));
            return control;
        };
        auto *nome = bind(new DBEdit, "NOME");
        nome->setCharCase(EditBox::ecUpperCase);
        addField(layout, QStringLiteral("Razão social (maiúsculas):"), nome, QStringLiteral("DBEdit1"));
        auto *cep = new DBEdit;
        cep->setEditMask(masks::Cep);
        // bind runs while the arguments are evaluated: the mask is already set when the control is
        // bound, and the control is bound before it is named and placed. The other masked and
        // numeric boxes go in the same order.
        addField(layout, QStringLiteral("CEP:"), bind(cep, "CEP"), QStringLiteral("dbeCEP"));
        auto *cnpj = new DBEdit;
        cnpj->setEditMask(masks::Cnpj);
        addField(layout, QStringLiteral("CNPJ:"), bind(cnpj, "CNPJ"), QStringLiteral("DBEdit10"));
        auto *fone = new DBEdit;
        fone->setEditMask(masks::Telefone);
        addField(layout, QStringLiteral("Telefone:"), bind(fone, "FONE"), QStringLiteral("DBEdit14"));
        auto *preco = new DBNumEdit;
        // The sample price 18.4375 needs four decimals to appear unrounded; the quantity 12.5 fits
        // in the three given to the next box.
        preco->setDecimals(4);
        addField(layout, QStringLiteral("Preço (4 decimais):"), bind(preco, "PRECO"), QStringLiteral("edtPreco"));
        auto *quantidade = new DBNumEdit;
        quantidade->setDecimals(3);
        addField(layout, QStringLiteral("Quantidade (3 decimais):"), bind(quantidade, "QUANTIDADE"),
                 QStringLiteral("edtQuantidade"));
        auto *chamada = new DBRadioGroup;
        chamada->setTitle(QStringLiteral("Chamada"));
        chamada->setItems({QStringLiteral("Ativa"), QStringLiteral("Passiva")});
        // The values run parallel to the items above: the field stores "A" for "Ativa" and "P" for
        // "Passiva". The sample row holds "P", so the second button is the selected one. The two
        // lists must keep the same length and order.
        chamada->setValues({QStringLiteral("A"), QStringLiteral("P")});
        chamada->setColumns(2);
        addField(layout, QString(), bind(chamada, "CHAMADA"), QStringLiteral("rgChamada"));
        auto *obs = new DBMemo;
        obs->setMaxLength(200);
        obs->setMaximumHeight(48);
        addField(layout, QStringLiteral("Observações (até 200):"), bind(obs, "OBS"), QStringLiteral("Memo1"));
        auto *logo = bind(new DBImage, "LOGO");
        logo->setFixedSize(120, 60);
        logo->setStretch(true);
        logo->setProportional(true);
        // The picture is 160 by 80 and the control 120 by 60, both two to one, so scaling it down
        // in proportion does not distort it.
        QImage picture(160, 80, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(250, 245, 228));
        {
            // The painter lives in a block of its own so that it has finished with the image
            // before the image is handed to the control.
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(QColor(10, 36, 106));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(10, 10, 60, 60));
            p.setPen(QColor(0, 128, 128));
            QFont font = p.font();
            font.setBold(true);
            font.setPixelSize(22);
            p.setFont(font);
            p.drawText(QRect(76, 0, 84, 80), Qt::AlignCenter, QStringLiteral("ROSSI"));
        }
        logo->setPicture(picture);
        addField(layout, QStringLiteral("Logotipo:"), logo, QStringLiteral("DBImage1"));
        form.resize(480, 470);
        save(&form, dir, QStringLiteral("edit_controls.png"));
        // Drops an edit that the bound controls, such as the picture set above, may have left open
        // on the row. It comes after the save, so the picture still shows those values.
        item.cancel();
    }

    // Telephones of the customer, edited in the grid: a drop-down for the
    // type, the new-item row above, a number being typed.
    {
        ClientDataSet fones;
        fill(fones, {{QStringLiteral("DESCRICAO_TIPO"), FieldType::String, 20}, {QStringLiteral("DDI"), FieldType::Int32},
                     {QStringLiteral("DDD"), FieldType::Int32}, {QStringLiteral("NUMERO_TELEFONE"), FieldType::String, 20}},
             {{QStringLiteral("Principal"), 55, 54, QStringLiteral("3222-1010")},
              {QStringLiteral("Comercial"), 55, 54, QStringLiteral("3028-4477")},
              {QStringLiteral("Celular"), 55, 54, QStringLiteral("99911-2233")}});
        DataSource source(&fones);
        // The grid works on an item model, so the dataset reaches it through the source and this
        // adapter. All three are declared before the page and therefore outlive the grid.
        DataSetModel model(&source);
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(6, 6, 6, 6);
        auto *grid = new GridView(&page);
        grid->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
        grid->setModel(&model);
        // The library is reached through instance() and not checked for null:
        // renderFrameworkGallery makes sure that one exists before it calls this function.
        grid->applyStyleSheet(TGlobal_Library::instance()->Default());
        grid->setReadOnly(false);
        grid->setTabWalksCells(true);
        grid->setRowSelect(false);
        GridColumn *tipo = grid->addColumn(QStringLiteral("DESCRICAO_TIPO"), QStringLiteral("Tipo"));
        tipo->setWidth(110);
        tipo->setDropDown({QStringLiteral("Principal"), QStringLiteral("Comercial"), QStringLiteral("Residencial"),
                           QStringLiteral("Celular"), QStringLiteral("Outros"), QStringLiteral("Recado"),
                           QStringLiteral("Fax")});
        grid->addColumn(QStringLiteral("DDI"), QStringLiteral("DDI"))->setWidth(44);
        grid->addColumn(QStringLiteral("DDD"), QStringLiteral("DDD"))->setWidth(44);
        grid->addColumn(QStringLiteral("NUMERO_TELEFONE"), QStringLiteral("Número"))->setWidth(130);
        grid->setNewItemRowVisible(true);
        layout->addWidget(grid);
        page.resize(380, 170);
        // The page is shown and settled here, before save() does so again, because the cell editor
        // needs a visible grid with its final geometry to be placed on.
        platform::ui::showForPicture(&page);
        QApplication::processEvents();
        grid->setFocus();
        // Rows count from zero, so 2 is the third telephone, the "Celular" one.
        grid->setCurrentCell(2, grid->column(QStringLiteral("NUMERO_TELEFONE")));
        grid->editCurrentCell();
        // A null or different kind of editor makes the cast give null, and the sample is then
        // saved without the half-typed number. The shortened text goes into the editor and nothing
        // here posts it to the dataset.
        if (auto *editor = qobject_cast<QLineEdit *>(grid->cellEditor()))
            editor->setText(QStringLiteral("99911-22"));
        save(&page, dir, QStringLiteral("editable_grid.png"));
    }

    // The customer profile's charts.
    {
        // The charts are rendered straight into an image of the requested size, so they need
        // neither a window nor saveGalleryPicture.
        platform::charts::BarChart faturamento(platform::charts::BarChart::Vertical);
        faturamento.setObjectName(QStringLiteral("ChartFaturamento"));
        faturamento.setTitle(QStringLiteral("Faturamento nos últimos 12 meses"));
        faturamento.setMarksFormat(QStringLiteral("#0.#0"));
        faturamento.setMarksColor(QColor(193, 132, 255));
        const double valores[] = {8420.5, 9310.0, 7985.35, 10240.8, 11050.0, 9875.35,
                                  12480.9, 10990.0, 11780.45, 13020.0, 12155.6, 14210.75};
        const char *meses[] = {"jan/24", "fev/24", "mar/24", "abr/24", "mai/24", "jun/24",
                               "jul/24", "ago/24", "set/24", "out/24", "nov/24", "dez/24"};
        // Values and months are parallel arrays of twelve; the bound is written out, so adding a
        // month means changing both arrays and this number.
        for (int m = 0; m < 12; ++m)
            faturamento.add(QString::fromLatin1(meses[m]), valores[m]);
        faturamento.render(QSize(820, 360)).save(QDir(dir).filePath(QStringLiteral("bar_chart.png")));

        platform::charts::BarChart produtos(platform::charts::BarChart::Horizontal);
        produtos.setObjectName(QStringLiteral("ChartProdutos"));
        produtos.setTitle(QStringLiteral("Produtos mais vendidos para o cliente nos últimos 12 meses em KG"));
        produtos.setMarksFormat(QStringLiteral("#,##0.###"));
        produtos.setBarColor(QColor(0, 128, 128));
        const std::pair<const char *, double> vendidos[] = {
            {"ARROZ TIPO 1 5KG", 1840}, {"FEIJÃO CARIOCA 1KG", 1215.5}, {"AÇÚCAR CRISTAL 5KG", 990},
            {"ÓLEO DE SOJA 900ML", 742.25}, {"CAFÉ TORRADO 500G", 515}, {"FARINHA DE TRIGO 1KG", 402.75}};
        // The product names contain accented letters and are decoded as UTF-8; the Latin-1
        // conversion used for the plain month names would garble them.
        for (const auto &[produto, peso] : vendidos)
            produtos.add(QString::fromUtf8(produto), peso);
        produtos.render(QSize(820, 360)).save(QDir(dir).filePath(QStringLiteral("horizontal_bar_chart.png")));
    }
}

} // namespace

// Needs no prepared state: it creates the folder and, when necessary, the library. Apart from the
// editing samples at the end, each block below produces one picture and can be moved or removed
// without affecting the others.
void renderFrameworkGallery(const QString &dir)
{
    QDir().mkpath(dir);
    // A library is created just when the program has none, and it is deleted on return. Being
    // declared ahead of the sample blocks, it outlives the grids that take their styles from it.
    std::unique_ptr<TGlobal_Library> ownLibrary;
    if (!TGlobal_Library::instance())
        ownLibrary = std::make_unique<TGlobal_Library>();
    // The reference is taken from instance() in both cases, so this relies on the constructor
    // above registering the new object there.
    const TGlobal_Library &library = *TGlobal_Library::instance();

    // The bare frame, with a few fields.
    {
        TCF_Global_Form7 form;
        form.setWindowTitle(QStringLiteral("Atendimento"));
        // The contents are laid out on clientArea() and not on the form itself. The layout belongs
        // to that area, which also becomes the parent of the fields added to it.
        auto *layout = new QFormLayout(form.clientArea());
        layout->setContentsMargins(12, 12, 12, 12);
        auto *cliente = new QLineEdit(QStringLiteral("10234 - MERCADO BOA VISTA"));
        addField(layout, QStringLiteral("Cliente:"), cliente, QStringLiteral("edtCliente"));
        auto *quantidade = new TNumEdit;
        quantidade->setDecimals(0);
        quantidade->setShowSeparator(false);
        quantidade->setValue(12);
        addField(layout, QStringLiteral("Qtde. Pretendida:"), quantidade, QStringLiteral("EdtQtdePretendida"));
        form.resize(420, 170);
        save(&form, dir, QStringLiteral("global_form.png"));
    }

    // A single window: a plain grid with a footer.
    {
        TCF_Single_Form7 form;
        form.setWindowTitle(QStringLiteral("Minhas Vendas"));
        auto *layout = new QVBoxLayout(form.clientArea());
        layout->setContentsMargins(8, 8, 8, 8);
        auto model = makeModel({"SEQUENCIAL_PEDIDO", "DATA_EMISSAO", "RAZAO_SOCIAL", "VALOR_TOTAL", "SITUACAO"},
                               {{88120, QDate(2024, 3, 11), "MERCADO BOA VISTA LTDA", 1520.4, "Pendente"},
                                {88131, QDate(2024, 3, 11), "PADARIA SÃO JORGE ME", 312.0, "Aprovado"},
                                {88164, QDate(2024, 3, 12), "SUPERMERCADO IRMÃOS ROSSI LTDA", 9875.35, "Faturado"},
                                {88170, QDate(2024, 3, 12), "EMPÓRIO DO VALE EIRELI", 640.9, "Incompleto"},
                                {88182, QDate(2024, 3, 12), "CASA DE CARNES GAÚCHA LTDA", 2210.0, "Pendente"}});
        auto *grid = new GridView(form.clientArea());
        grid->setObjectName(QStringLiteral("cxGridMinhasVendas"));
        grid->setModel(model.get());
        grid->applyStyleSheet(library.Default());
        grid->addColumn(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido"))->setWidth(64);
        grid->addColumn(QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"))->setWidth(82);
        GridColumn *razao = grid->addColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Razão Social"));
        razao->setWidth(220);
        // The quoted part of the format is literal text after the number: the five sample orders
        // read "5 pedidos".
        razao->setSummary(SummaryKind::Count, QStringLiteral("0 'pedidos'"));
        GridColumn *valor = grid->addColumn(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"));
        valor->setWidth(96);
        valor->setDisplayFormat(QStringLiteral("#,##0.00"));
        // The five sample values add up to 14558.65.
        valor->setSummary(SummaryKind::Sum, QStringLiteral("#,##0.00"));
        grid->addColumn(QStringLiteral("SITUACAO"), QStringLiteral("Situação"))->setWidth(90);
        grid->setFooterVisible(true);
        // Selects the total of the third order; the row index starts at zero.
        grid->setCurrentCell(2, valor);
        layout->addWidget(grid);
        form.resize(600, 300);
        save(&form, dir, QStringLiteral("single_form.png"));
    }

    // An OK/Cancel dialog.
    {
        TCF_Dialog_Form7 form;
        form.setWindowTitle(QStringLiteral("Registrar Ocorrência"));
        auto *layout = new QFormLayout(form.clientArea());
        layout->setContentsMargins(12, 12, 12, 12);
        auto *tipo = new QComboBox;
        // Adding items to an empty combo selects the first one, so the picture shows "VENDA
        // REALIZADA" without an explicit choice.
        tipo->addItems({QStringLiteral("VENDA REALIZADA"), QStringLiteral("CLIENTE SEM ESTOQUE DISPONÍVEL")});
        addField(layout, QStringLiteral("Ocorrência:"), tipo, QStringLiteral("cbOcorrencia"));
        auto *data = new QDateEdit(QDate(2024, 3, 19));
        data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        addField(layout, QStringLiteral("Próxima ligação:"), data, QStringLiteral("dtProximaLigacao"));
        auto *obs = new QPlainTextEdit(QStringLiteral("Cliente pediu retorno na próxima terça-feira."));
        obs->setMaximumHeight(70);
        addField(layout, QStringLiteral("Observação:"), obs, QStringLiteral("mmObservacao"));
        form.resize(440, 240);
        save(&form, dir, QStringLiteral("dialog_form.png"));
    }

    // A master-detail window.
    {
        TCF_DetailGrid7 form;
        form.setWindowTitle(QStringLiteral("Local de Entrega"));
        auto *layout = new QVBoxLayout(form.clientArea());
        layout->setContentsMargins(8, 8, 8, 8);
        // This layout starts without a parent, so its fields have none either until addLayout
        // below attaches it to the outer layout; only then do they become children of the client
        // area.
        auto *fields = new QFormLayout;
        addField(fields, QStringLiteral("Cliente:"), new QLineEdit(QStringLiteral("12005 - SUPERMERCADO IRMÃOS ROSSI")),
                 QStringLiteral("edtCliente"));
        auto *ativo = new QCheckBox(QStringLiteral("Entrega ativa"));
        ativo->setChecked(true);
        addField(fields, QString(), ativo, QStringLiteral("ckbAtivo"));
        layout->addLayout(fields);
        auto model = makeModel({"SEQ", "ENDERECO", "CIDADE", "PADRAO"},
                               {{1, "AV. JÚLIO DE CASTILHOS, 1200", "CAXIAS DO SUL", "S"},
                                {2, "RUA SINIMBU, 455 - LOJA 2", "CAXIAS DO SUL", "N"},
                                {3, "RS 122, KM 67", "FARROUPILHA", "N"}});
        auto *grid = new GridView(form.clientArea());
        grid->setObjectName(QStringLiteral("cxGridLocais"));
        grid->setModel(model.get());
        grid->applyStyleSheet(library.Default());
        grid->addColumn(QStringLiteral("SEQ"), QStringLiteral("Seq."))->setWidth(40);
        grid->addColumn(QStringLiteral("ENDERECO"), QStringLiteral("Endereço"))->setWidth(220);
        grid->addColumn(QStringLiteral("CIDADE"), QStringLiteral("Cidade"))->setWidth(120);
        GridColumn *padrao = grid->addColumn(QStringLiteral("PADRAO"), QStringLiteral("Padrão"));
        padrao->setWidth(56);
        // The column is drawn as a check box: "S" is ticked and "N" is not, so of the three sample
        // addresses the first alone is ticked.
        padrao->setCheckBox(QStringLiteral("S"), QStringLiteral("N"));
        grid->setCurrentCell(0, nullptr);
        form.attachChildPopup(grid);
        layout->addWidget(grid);
        form.resize(500, 300);
        save(&form, dir, QStringLiteral("detailgrid_form.png"));
    }

    // The call queue: bands, legend images, colours by row, footer.
    {
        // The model is declared before the page so that it is destroyed after the grid, which is a
        // child of the page.
        auto model = queueModel();
        QWidget page;
        page.setObjectName(QStringLiteral("TabClientes"));
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(6, 6, 6, 6);
        GridView *grid = queueGrid(&page, model.get(), library);
        layout->addWidget(grid);
        grid->setCurrentCell(2, grid->column(QStringLiteral("NOME_FANTASIA")));
        // The page is not visible yet; Qt remembers the request and gives the grid the focus when
        // the window becomes active.
        grid->setFocus();
        page.resize(1040, 300);
        save(&page, dir, QStringLiteral("banded_grid.png"));
    }

    // Numeric boxes.
    {
        QWidget page;
        auto *layout = new QFormLayout(&page);
        layout->setContentsMargins(12, 12, 12, 12);
        auto *valor = new TNumEdit;
        // setDecimals is not called here, so this box shows the control's default, which the label
        // gives as two decimals; the third decimal of the value is there to be rounded away.
        valor->setValue(1234567.891);
        addField(layout, QStringLiteral("Valor (2 decimais):"), valor, QStringLiteral("edtValor"));
        auto *peso = new TNumEdit;
        peso->setDecimals(3);
        peso->setValue(-18.5);
        addField(layout, QStringLiteral("Peso (3 decimais):"), peso, QStringLiteral("edtPeso"));
        auto *qtde = new TNumEdit;
        qtde->setDecimals(0);
        qtde->setShowSeparator(false);
        // With no decimals and no separator, 1500 appears as plain digits.
        qtde->setValue(1500);
        addField(layout, QStringLiteral("Qtde. Pretendida:"), qtde, QStringLiteral("EdtQtdePretendida"));
        auto *off = new TNumEdit;
        off->setValue(99.9);
        off->setEnabled(false);
        addField(layout, QStringLiteral("Desabilitado:"), off, QStringLiteral("edtDesabilitado"));
        page.resize(320, 150);
        save(&page, dir, QStringLiteral("numedit.png"));
    }

    // 3-D labels.
    {
        QWidget page;
        page.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(16, 12, 16, 12);
        auto *perfil = new TLabel3D;
        perfil->setObjectName(QStringLiteral("LblPerfil"));
        // One font, copied from the first label and changed, is given to all three labels. The
        // size is in pixels, so it does not depend on the resolution of the screen.
        QFont bold = perfil->font();
        bold.setPixelSize(24);
        bold.setBold(true);
        perfil->setFont(bold);
        perfil->setFontColor(QColor(0, 0, 128));
        perfil->setColorHigh(Qt::white);
        perfil->setColorShadow(QColor(0x9D, 0x9D, 0xFF));
        perfil->setAlignment(Qt::AlignRight);
        perfil->setCaption(QStringLiteral("Perfil do Cliente"));
        // Aligning the item in the layout keeps the label at its preferred width against the right
        // edge; the two labels below are added without alignment and take the full width.
        layout->addWidget(perfil, 0, Qt::AlignRight);
        auto *lowered = new TLabel3D;
        lowered->setFont(bold);
        lowered->setStyle(TLabelStyle::lsLowered);
        lowered->setCaption(QStringLiteral("Rebaixado (lsLowered)"));
        layout->addWidget(lowered);
        auto *floating = new TLabel3D;
        floating->setFont(bold);
        floating->setFontColor(QColor(0x3A, 0x6E, 0xA5));
        floating->setColorShadow(QColor(0xB0, 0xB0, 0xB0));
        floating->setStyle(TLabelStyle::lsFloating);
        floating->setCaption(QStringLiteral("Flutuante (lsFloating)"));
        layout->addWidget(floating);
        page.resize(340, 130);
        save(&page, dir, QStringLiteral("label3d.png"));
    }

    // Called while the library is still alive, since the editable grid takes its style from the
    // shared instance.
    renderEditingSamples(dir);
}

// ---------------------------------------------------------------- with data

namespace {

// A cached dataset over a statement of the module's connection.
struct Rows
{
    // Chains query, provider and cached dataset, then opens the dataset at once, so a finished
    // object already holds its rows. The provider and the dataset keep pointers to their
    // neighbours in this object, so it has to stay where it was built and must not be copied.
    explicit Rows(const QString &sql) : query(&DBXConnection()), provider(&query)
    {
        query.setSql(sql);
        cds.setProvider(&provider);
        cds.open();
    }
    // The order of these members matters: they are constructed from top to bottom, the provider
    // taking the address of the query, and destroyed from bottom to top, so the dataset goes
    // before the provider and the provider before the query.
    platform::data::Query query;
    platform::data::Provider provider;
    platform::data::ClientDataSet cds;
};

} // namespace

void renderDataGallery(const QString &dir)
{
    QDir().mkpath(dir);

    // The lookup dialog over the customers, with a search typed.
    {
        TF_PesquisaGlobal_zt dialog;
        dialog.resize(640, 400);
        dialog.Prepare(QStringLiteral("SELECT C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\",\n"
                                      "       C.NOME_FANTAZIA \"Fantasia\", C.UF \"UF\"\n"
                                      "  FROM ZENTA_FIN.CLIENTE C\n"
                                      " ORDER BY C.RAZAO_SOCIAL"),
                       2, 3, pgStyle::pgWordSearch, -1);
        // The search box is found by its object name after Prepare has run. If the dialog has no
        // such box, it is pictured without a typed search.
        if (auto *search = dialog.findChild<QLineEdit *>(QStringLiteral("Word_Search")))
            search->setText(QStringLiteral("super"));
        save(&dialog, dir, QStringLiteral("lookup_dialog.png"));
    }

    // Kept outside the blocks because the two samples below both read its current row. The ORDER
    // BY gives the rows a fixed order, so the customer shown does not depend on how the database
    // happens to fetch them.
    Rows cliente(QStringLiteral("SELECT C.CODIGO_CLIENTE, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, C.UF, C.LIMITE_CREDITO,\n"
                                "       C.BLOQUEIO_LIMITE, C.DATA_CADASTRO\n"
                                "  FROM ZENTA_FIN.CLIENTE C\n"
                                " ORDER BY C.CODIGO_CLIENTE"));
    cliente.cds.setObjectName(QStringLiteral("CDS_Cliente"));
    cliente.cds.fieldByName(QStringLiteral("LIMITE_CREDITO")).setDisplayFormat(QStringLiteral("#,##0.00"));

    // Controls bound to a customer row.
    {
        Rows estados(QStringLiteral("SELECT UF, NOME FROM ZENTA_MAT.ESTADO ORDER BY NOME"));
        platform::data::DataSource source(&cliente.cds);
        platform::data::DataSource listSource(&estados.cds);
        TCF_DetailGrid7 form;
        form.setWindowTitle(QStringLiteral("Cliente"));
        auto *layout = new QFormLayout(form.clientArea());
        layout->setContentsMargins(12, 12, 12, 12);
        const auto bind = [&](auto *control, const char *field) {
            control->setDataSource(&source);
            control->setDataField(QString::fromLatin1(field));
            return control;
        };
        addField(layout, QStringLiteral("Código:"), bind(new platform::ui::DBLabel, "CODIGO_CLIENTE"),
                 QStringLiteral("lblCodigo"));
        addField(layout, QStringLiteral("Razão social:"), bind(new platform::ui::DBEdit, "RAZAO_SOCIAL"),
                 QStringLiteral("DBEdit1"));
        addField(layout, QStringLiteral("Fantasia:"), bind(new platform::ui::DBEdit, "NOME_FANTAZIA"),
                 QStringLiteral("DBEdit2"));
        // Two datasets meet in this control: the customer row supplies the UF code, and the list
        // of states turns it into a name. The key field is the column of the list that is matched
        // against the customer's value.
        auto *uf = new platform::ui::DBLookupComboBox;
        uf->setListSource(&listSource);
        uf->setKeyField(QStringLiteral("UF"));
        uf->setListField(QStringLiteral("NOME"));
        addField(layout, QStringLiteral("Estado:"), bind(uf, "UF"), QStringLiteral("cbUF"));
        addField(layout, QStringLiteral("Limite de crédito:"), bind(new platform::ui::DBEdit, "LIMITE_CREDITO"),
                 QStringLiteral("DBEdit3"));
        auto *bloqueio = new platform::ui::DBCheckBox;
        bloqueio->setText(QStringLiteral("Bloqueia pelo limite"));
        // The column holds numbers, so the two states are given as 1 and 0 instead of texts.
        bloqueio->setValueChecked(1);
        bloqueio->setValueUnchecked(0);
        addField(layout, QString(), bind(bloqueio, "BLOQUEIO_LIMITE"), QStringLiteral("ckbBloqueio"));
        addField(layout, QStringLiteral("Cadastro:"), bind(new platform::ui::DBDateEdit, "DATA_CADASTRO"),
                 QStringLiteral("DBDateEdit1"));
        form.resize(460, 300);
        save(&form, dir, QStringLiteral("data_controls.png"));
    }

    // The update-conflict dialog for a customer row changed meanwhile by
    // another user: the credit limit typed here, the name there.
    {
        // The conflict is put together by hand from the current row: no update is sent to the
        // database, and the dataset itself is not changed.
        platform::data::ReconcileError error;
        error.kind = platform::data::UpdateKind::Modify;
        error.message = QStringLiteral("Registro não encontrado ou alterado por outro usuário");
        error.databaseRowFound = true;
        for (platform::data::Field *field : cliente.cds.fields()) {
            platform::data::ReconcileField f;
            f.field = field;
            // Each field starts with its old, new and current values equal, which means no change
            // on either side; the two branches below then alter one value each and mark it as
            // assigned.
            f.oldValue = field->value();
            f.newValue = f.oldValue;
            f.curValue = f.oldValue;
            if (field->fieldName() == u"LIMITE_CREDITO") {
                // The change typed here: with a stored limit of 15000 the old and current values
                // stay at 15000 and the new one becomes 20000.
                f.newValue = field->asFloat() + 5000;
                f.newAssigned = true;
            } else if (field->fieldName() == u"RAZAO_SOCIAL") {
                // The change made by the other user, so it goes into the current value and leaves
                // the new one equal to the old. The outer QString turns the concatenation into a
                // plain string before it is stored.
                f.curValue = QString(field->asString() + QStringLiteral(" LTDA"));
                f.curAssigned = true;
            }
            error.fields << f;
        }
        TReconcileErrorForm form(cliente.cds, error);
        // The box is cleared before the picture is taken. The result of findChild is used without
        // a check, so the form must keep a check box of this name.
        form.findChild<QCheckBox *>(QStringLiteral("ConflictsOnly"))->setChecked(false);
        save(&form, dir, QStringLiteral("reconcile_dialog.png"));
    }
}
