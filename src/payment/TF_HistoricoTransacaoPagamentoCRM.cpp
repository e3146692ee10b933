/*
 * Shows the card transactions of one order in a read-only grid, on the same form as the order's
 * payment link panel. The order key must be stored before the window is shown: FormShow binds it,
 * opens the query and loads the panel. Rows reach the grid through a chain of query, data source
 * and model, so closing and reopening the query renews the list, which also happens when the panel
 * signals a change. A reason too long for its cell opens in a popup memo, by double click or
 * keyboard.
 */
#include "payment/TF_HistoricoTransacaoPagamentoCRM.h"

#include "connection/TGlobal_Library.h"
#include "payment/PainelLinkPagamento.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ErrorGuard.h"
#include "platform/ui/GridView.h"

#include "ui_TF_HistoricoTransacaoPagamentoCRM.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using platform::data::DataSetModel;
using platform::data::DataSource;
using platform::data::Query;
using platform::ui::GridColumn;
using platform::ui::GridView;

namespace {

// The order's history, oldest first. Status and operation codes in words;
// a status this window does not know shows empty.
const QString Q_HistoricoTransacaoPagamento = QStringLiteral(
    "SELECT CASE HTC.OPERACAO WHEN 'A' THEN 'Pré-Autorização Crédito'\n"
    "                         WHEN 'C' THEN 'Cancelamento'\n"
    "                         WHEN 'P' THEN 'Consulta Pré-Autorização'\n"
    "                         WHEN 'F' THEN 'Consulta Faturamento'\n"
    "                         WHEN 'V' THEN 'Captura de Valor' END OPERACAO,\n"
    "       HTC.DATA, HTC.DATA_EVENTO, HTC.VIGENCIA_AUTORIZACAO, HTC.VALOR,\n"
    "       CASE HTC.STATUS WHEN 1 THEN 'Pendente'\n"
    "                       WHEN 2 THEN 'Pago'\n"
    "                       WHEN 3 THEN 'Negado'\n"
    "                       WHEN 4 THEN 'Expirado'\n"
    "                       WHEN 5 THEN 'Cancelado'\n"
    "                       WHEN 6 THEN 'Não Finalizado'\n"
    "                       WHEN 7 THEN 'Autorizado'\n"
    "                       WHEN 8 THEN 'Chargeback' END STATUS,\n"
    "       M.SIGNIFICADO MOTIVO\n"
    "  FROM ZENTA_VEN.HISTORICO_TRANSACAO_CARTAO HTC\n"
    "  LEFT JOIN ZENTA_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO M ON HTC.MOTIVO = M.CODIGO_RESPOSTA\n"
    " WHERE HTC.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    " ORDER BY HTC.ID_HISTORICO_TRANSACAO_CARTAO");

} // namespace

// The raw pointers own nothing: the query, data source, model and memo are created with the window
// as parent, which deletes them, and grid points to a widget of the form.
struct TF_HistoricoTransacaoPagamentoCRM::Private
{
    Ui::TF_HistoricoTransacaoPagamentoCRM ui;
    // Order key, 0 until SetSequencialPedido is called.
    double VSequencialPedido = 0;
    Query *Q_HistoricoTransacaoPagamento = nullptr;
    DataSource *DTS_HistoricoTransacaoPagamento = nullptr;
    DataSetModel *model = nullptr;
    GridView *grid = nullptr;
    QPlainTextEdit *memo = nullptr;
};

TF_HistoricoTransacaoPagamentoCRM::TF_HistoricoTransacaoPagamentoCRM(QWidget *parent)
    : TCF_Single_Form7(parent)
    , d(std::make_unique<Private>())
{
    QWidget *form = setUpForm(d->ui);
    setObjectName(QStringLiteral("F_HistoricoTransacaoPagamentoCRM"));
    setBorderStyle(BorderStyle::Sizeable);
    resize(form->size().width(), form->size().height() + 40);

    d->Q_HistoricoTransacaoPagamento = new Query(nullptr, this);
    d->Q_HistoricoTransacaoPagamento->setObjectName(QStringLiteral("Q_HistoricoTransacaoPagamento"));
    // The argument is the SQL text at namespace scope; the member of the same name is reached only
    // through d.
    d->Q_HistoricoTransacaoPagamento->setSql(Q_HistoricoTransacaoPagamento);
    d->Q_HistoricoTransacaoPagamento->paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setDataType(platform::data::FieldType::Float);
    d->Q_HistoricoTransacaoPagamento->fieldSettings(QStringLiteral("VALOR")).displayFormat = QStringLiteral("#,##0.00");
    d->DTS_HistoricoTransacaoPagamento = new DataSource(d->Q_HistoricoTransacaoPagamento, this);
    d->DTS_HistoricoTransacaoPagamento->setObjectName(QStringLiteral("DTS_HistoricoTransacaoPagamento"));
    d->model = new DataSetModel(d->DTS_HistoricoTransacaoPagamento, this);

    GridView *g = d->ui.cxGridTransacao;
    d->grid = g;
    g->setModel(d->model);
    g->setReadOnly(true);
    g->setRowSelect(true);
    if (TGlobal_Library *lib = TGlobal_Library::instance())
        g->applyStyleSheet(lib->Default());
    // Adds one column bound to a field. Titles carry accents and so are read as UTF-8, while the
    // field names are plain ASCII.
    const auto coluna = [g](const char *campo, const char *titulo, int largura) {
        GridColumn *c = g->addColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo));
        c->setObjectName(QStringLiteral("cxGridTransacaoDBTV") + QString::fromLatin1(campo));
        c->setWidth(largura);
        return c;
    };
    coluna("OPERACAO", "Operação", 170);
    coluna("DATA", "Data", 135);
    coluna("DATA_EVENTO", "Data Evento", 135);
    coluna("VIGENCIA_AUTORIZACAO", "Vigência", 135);
    coluna("VALOR", "Valor", 90);
    coluna("STATUS", "Status", 100);
    coluna("MOTIVO", "Motivo", 260);

    // Motivo: the whole text in a read-only memo that drops down under the cell.
    d->memo = new QPlainTextEdit(this);
    d->memo->setObjectName(QStringLiteral("cxGridTransacaoDBTVMOTIVOMemo"));
    // Popup makes the memo a top-level window although the form is its parent, so it can extend
    // past the form's edge and closes on a click outside it.
    d->memo->setWindowFlags(Qt::Popup);
    d->memo->setReadOnly(true);
    d->memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Both objects report to eventFilter: the memo for Escape, the grid for the keys that open the
    // memo.
    d->memo->installEventFilter(this);
    g->installEventFilter(this);
    // a link created or a payment recorded from the link adds to the history
    connect(d->ui.pnlLinkPagamento, &PainelLinkPagamento::situacaoAlterada, this, [this] {
        // Reopens without setting the parameter, so it relies on the key that FormShow bound.
        Query &q = *d->Q_HistoricoTransacaoPagamento;
        q.close();
        q.open();
    });
    connect(g, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        GridColumn *c = d->grid->columnForSection(index.column());
        if (c && c->fieldName() == u"MOTIVO")
            platform::ui::runGuarded(this, [this] { abreMotivo(); });
    });
}

// Defined here, where Private is complete; unique_ptr could not delete it from the header's
// forward declaration.
TF_HistoricoTransacaoPagamentoCRM::~TF_HistoricoTransacaoPagamentoCRM() = default;

// Only stores the key. A window already on screen keeps its rows until FormShow runs again.
void TF_HistoricoTransacaoPagamentoCRM::SetSequencialPedido(double ASequencialPedido)
{
    d->VSequencialPedido = ASequencialPedido;
}

void TF_HistoricoTransacaoPagamentoCRM::FormShow(QObject *Sender)
{
    TCF_Single_Form7::FormShow(Sender);
    Query &q = *d->Q_HistoricoTransacaoPagamento;
    // The query comes before the panel, so the key is already bound if loading the panel signals a
    // change. An exception from the query leaves the lambda, and the panel is then not loaded.
    platform::ui::runGuarded(this, [&] {
        q.close();
        q.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setAsFloat(d->VSequencialPedido);
        q.open();
        d->ui.pnlLinkPagamento->carrega(d->VSequencialPedido);
    });
}

// Returning true consumes the key. Keys that are not handled here, including F4 on a column other
// than MOTIVO, go on to the base class.
bool TF_HistoricoTransacaoPagamentoCRM::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == d->memo && key->key() == Qt::Key_Escape) {
            d->memo->hide();
            return true;
        }
        const bool dropDown = key->key() == Qt::Key_F4
                              || (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier);
        if (watched == d->grid && dropDown) {
            GridColumn *c = d->grid->currentColumn();
            if (c && c->fieldName() == u"MOTIVO") {
                platform::ui::runGuarded(this, [this] { abreMotivo(); });
                return true;
            }
        }
    }
    return TCF_Single_Form7::eventFilter(watched, event);
}

// Expects the current cell to be in the MOTIVO column, which both callers check, because the
// position is taken from that cell. Does nothing when no row is current.
void TF_HistoricoTransacaoPagamentoCRM::abreMotivo()
{
    const int row = d->grid->currentRow();
    if (row < 0)
        return;
    GridColumn *c = d->grid->column(QStringLiteral("MOTIVO"));
    d->memo->setPlainText(d->grid->value(row, QStringLiteral("MOTIVO")).toString());
    const QModelIndex cell = d->grid->currentIndex();
    const QRect rect = d->grid->visualRect(cell);
    // visualRect is relative to the viewport, while a popup is moved in screen coordinates.
    const QPoint below = d->grid->viewport()->mapToGlobal(rect.bottomLeft());
    // As wide as the column but at least 260: the initial width 260 gives 260, a column dragged to
    // 400 gives 400, and one narrowed to 100 gives 260.
    d->memo->resize(qMax(c ? c->width() : 220, 260), 110);
    d->memo->move(below);
    d->memo->show();
    // Focus must move to the memo, or Escape would not reach its filter.
    d->memo->setFocus();
}

void ShowHistoricoTransacaoPagamento(QWidget *owner, double sequencialPedido)
{
    // The key is set before showModal because FormShow reads it while the window opens.
    const std::unique_ptr<TF_HistoricoTransacaoPagamentoCRM> janela(new TF_HistoricoTransacaoPagamentoCRM(owner));
    janela->SetSequencialPedido(sequencialPedido);
    platform::ui::showModal(janela.get());
}
