/*
 * Builds the common window frame and routes its keyboard input. The constructor lays out the white
 * tool bar and installs the window as an event filter on the whole application, so a key press
 * passes through eventFilter, then FormKeyPress, before the focused control gets it. A null
 * character coming back from FormKeyPress is the signal that the key is used up. Showing the
 * window sizes and centres it once, runs FormShow at each show, and checks the fit to the screen
 * after the first one. Closing goes through done(), whose number is the modal result.
 */
#include "framework/TCF_Global_Form7.h"

#include "platform/ui/KeyDown.h"

#include "platform/data/UpdateFlags.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridView.h"
#include "ui_TCF_Global_Form7.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The search starts at w itself, so the grid counts as well as an editor inside it. A null w gives
// false.
bool insideGrid(const QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (qobject_cast<const platform::ui::GridView *>(w))
            return true;
        // A window's parent widget is the window that owns it. Stopping here keeps a dialog opened
        // from a grid from counting as part of that grid.
        if (w->isWindow())
            break;
    }
    return false;
}

// Simple drawn glyphs, crisp at the tool bar's 24 pixels.
QIcon drawGlyph(const QString &name)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are given in 24 by 24 units on a 48 pixel image: the point (21, 12) lands on pixel
    // (42, 24). A name that matches no branch leaves the image fully transparent.
    p.scale(2, 2);
    // Changes only the outline. The brush stays as last set, so a filled shape sets its own brush
    // before it is drawn.
    const auto pen = [&](const QColor &c, qreal w) {
        QPen pen(c, w);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
    };
    if (name == u"Sair") {
        // A door with an arrow leaving it.
        p.setBrush(QColor(0xC8, 0x9B, 0x5A));
        pen(QColor(0x6B, 0x4A, 0x1E), 1.2);
        p.drawRect(QRectF(3.5, 3.5, 10, 17));
        p.setBrush(QColor(0x6B, 0x4A, 0x1E));
        p.drawEllipse(QPointF(11, 12.5), 0.9, 0.9);
        // Drawn after the door because the shaft starts at x 12, inside the door's right edge at
        // 13.5. The two head strokes end at the shaft's tip, (21, 12).
        pen(QColor(0xC0, 0x20, 0x20), 2.2);
        p.drawLine(QPointF(12, 12), QPointF(21, 12));
        p.drawLine(QPointF(17.5, 8.5), QPointF(21, 12));
        p.drawLine(QPointF(17.5, 15.5), QPointF(21, 12));
    } else if (name == u"OK") {
        pen(QColor(0x1E, 0x8C, 0x2E), 3.2);
        p.drawLine(QPointF(4, 12.5), QPointF(9.5, 18));
        p.drawLine(QPointF(9.5, 18), QPointF(20, 6));
    } else if (name == u"Cancela") {
        pen(QColor(0xC0, 0x20, 0x20), 3.2);
        p.drawLine(QPointF(5.5, 5.5), QPointF(18.5, 18.5));
        p.drawLine(QPointF(18.5, 5.5), QPointF(5.5, 18.5));
    } else if (name == u"Novo") {
        // A sheet with a folded corner and a plus.
        QPainterPath sheet;
        sheet.moveTo(5, 2.5);
        sheet.lineTo(14, 2.5);
        sheet.lineTo(19, 7.5);
        sheet.lineTo(19, 21.5);
        sheet.lineTo(5, 21.5);
        sheet.closeSubpath();
        pen(QColor(0x50, 0x60, 0x78), 1.2);
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        p.drawLine(QPointF(14, 2.5), QPointF(14, 7.5));
        p.drawLine(QPointF(14, 7.5), QPointF(19, 7.5));
        pen(QColor(0x1E, 0x8C, 0x2E), 2.2);
        p.drawLine(QPointF(12, 11), QPointF(12, 18));
        p.drawLine(QPointF(8.5, 14.5), QPointF(15.5, 14.5));
    } else if (name == u"Editar") {
        // A pencil across a sheet.
        pen(QColor(0x50, 0x60, 0x78), 1.2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 2.5, 13, 19));
        pen(QColor(0xB0, 0x70, 0x10), 3.2);
        p.drawLine(QPointF(9, 17), QPointF(20, 6));
        // The dark tip carries on the pencil's line down to (7.5, 18.5), starting where the body
        // ends at (9, 17).
        pen(QColor(0x30, 0x30, 0x30), 1.6);
        p.drawLine(QPointF(7.5, 18.5), QPointF(9, 17));
    } else if (name == u"Excluir") {
        // A sheet with a red minus.
        pen(QColor(0x50, 0x60, 0x78), 1.2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 2.5, 14, 19));
        pen(QColor(0xC0, 0x20, 0x20), 2.6);
        p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
    } else if (name == u"Pesquisa") {
        // A magnifying glass.
        pen(QColor(0x1F, 0x3A, 0x6B), 2.2);
        p.setBrush(QColor(0xDD, 0xEE, 0xFF));
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The handle starts just outside the lens: on the diagonal the circle's edge lies near 10
        // + 6 × 0.71 = 14.2.
        pen(QColor(0x6B, 0x4A, 0x1E), 3.2);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
    } else if (name == u"Grava") {
        // A diskette.
        pen(QColor(0x1F, 0x3A, 0x6B), 1.2);
        p.setBrush(QColor(0x3A, 0x6E, 0xA5));
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3.5, 10, 6.5));
        p.setBrush(QColor(0xD4, 0xD0, 0xC8));
        p.drawRect(QRectF(6.5, 13.5, 11, 7));
    }
    // Painting has to end before the pixmap is copied into the icon.
    p.end();
    return QIcon(pm);
}

} // namespace

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::CF_Global_Form7>())
{
    ui->setupUi(this);
    // The explicit list leaves out the minimise and maximise buttons; setBorderStyle adds them for
    // a sizeable window.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    for (platform::ui::Panel *panel : {ui->Panel_ToolBar, ui->Panel_TopToolBar, ui->Panel_Separator_1})
        panel->setColor(Qt::white);
    QPalette white = ui->ToolBar1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Button, Qt::white);
    ui->ToolBar1->setPalette(white);
    ui->ToolBar1->setAutoFillBackground(true);
    ui->ToolBar1->setIconSize(QSize(24, 24));
    ui->ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; spacing: 2px; }"));

    // The leading separator is a gap before the first button.
    auto *gap = new QWidget(ui->ToolBar1);
    gap->setObjectName(QStringLiteral("Template_Separator1"));
    gap->setFixedWidth(4);
    // The action is kept, not the widget, because a tool bar shows and hides its widgets through
    // their actions.
    m_templateSeparator1 = ui->ToolBar1->addWidget(gap);
    m_templateSeparator1->setObjectName(QStringLiteral("Template_Separator1"));

    // The window previews every key (FormKeyPress).
    qApp->installEventFilter(this);
}

// The filter comes off before ui and the base class are destroyed, so no event reaches a
// half-destroyed window. The body stays in the .cpp because the unique_ptr needs the complete Ui
// type to delete it.
TCF_Global_Form7::~TCF_Global_Form7()
{
    qApp->removeEventFilter(this);
}

platform::ui::Panel *TCF_Global_Form7::Panel_ToolBar() const { return ui->Panel_ToolBar; }
QFrame *TCF_Global_Form7::Bevel_Panel() const { return ui->Bevel_Panel; }
platform::ui::Panel *TCF_Global_Form7::Panel_TopToolBar() const { return ui->Panel_TopToolBar; }
QToolBar *TCF_Global_Form7::ToolBar1() const { return ui->ToolBar1; }
platform::ui::Panel *TCF_Global_Form7::Panel_Separator_1() const { return ui->Panel_Separator_1; }
QWidget *TCF_Global_Form7::clientArea() const { return ui->clientArea; }

QWidget *TCF_Global_Form7::newClientForm()
{
    return new QWidget(ui->clientArea);
}

// Called by setUpForm after setupUi, when the form already has its title. Use it once per window:
// a widget holds a single layout, so a second one would not be installed on the client area.
void TCF_Global_Form7::adoptClientForm(QWidget *form)
{
    auto *layout = new QVBoxLayout(ui->clientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    if (!form->windowTitle().isEmpty())
        setWindowTitle(form->windowTitle());
}

platform::ui::SpeedButton *TCF_Global_Form7::addToolButton(const QString &name, const QString &caption,
                                                           const QString &hint, const QIcon &glyph)
{
    auto *button = new platform::ui::SpeedButton(name, caption, hint, glyph, ui->ToolBar1);
    ui->ToolBar1->addWidget(button);
    return button;
}

// Looks for the action that wraps the button. A widget that is not on the bar has none and is
// shown or hidden directly.
void TCF_Global_Form7::setToolButtonVisible(QWidget *button, bool visible)
{
    for (QAction *action : ui->ToolBar1->actions()) {
        if (ui->ToolBar1->widgetForAction(action) == button) {
            action->setVisible(visible);
            return;
        }
    }
    button->setVisible(visible);
}

QAction *TCF_Global_Form7::addToolSeparator(const QString &name)
{
    QAction *separator = ui->ToolBar1->addSeparator();
    separator->setObjectName(name);
    return separator;
}

QAction *TCF_Global_Form7::addMenuAction(QMenu *menu, const QString &name, const QString &caption,
                                         const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    menu->addAction(action);
    // Adding the action to the window as well lets its shortcut work while the menu is closed. The
    // window is also its parent and so deletes it.
    addAction(action);
    return action;
}

QAction *TCF_Global_Form7::addMenuSeparator(QMenu *menu, const QString &name)
{
    QAction *separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

void TCF_Global_Form7::setPopupMenu(QMenu *menu)
{
    m_popupMenu = menu;
    setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // Drops the connection of an earlier call, otherwise a second menu would make one right click
    // open the popup twice. A null menu ends here, with the default policy restored.
    disconnect(this, &QWidget::customContextMenuRequested, this, nullptr);
    if (menu) {
        connect(this, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &pos) { m_popupMenu->popup(mapToGlobal(pos)); });
    }
}

// The window closes at once for any value, mrNone included.
void TCF_Global_Form7::setModalResult(int result)
{
    done(result);
}

// Call this before the window is shown: changing window flags hides a visible window, and
// showEvent reads the style only at the first show.
void TCF_Global_Form7::setBorderStyle(BorderStyle style)
{
    m_borderStyle = style;
    if (style == BorderStyle::Sizeable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
        setSizeGripEnabled(false);
    }
}

// Each glyph is drawn once and then shared by all windows. It needs the running application
// object, since it creates pixmaps.
QIcon TCF_Global_Form7::glyph(const QString &name)
{
    static QHash<QString, QIcon> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(name, drawGlyph(name));
    return *it;
}

// QDialog's own version would leave 0, which equals mrNone here.
void TCF_Global_Form7::reject()
{
    // Closing a window (title bar, B_Sair) leaves Cancel as its modal result.
    done(mrCancel);
}

void TCF_Global_Form7::FormShow(QObject *)
{
}

void TCF_Global_Form7::showEvent(QShowEvent *event)
{
    // Only the first show sets size and position, so a window shown again stays where the user
    // left it. A fixed window grows to what its layout needs: 300 by 200 with a hint of 320 by 180
    // becomes 320 by 200. The size is settled before centring, and the move comes before
    // QDialog::showEvent, which would otherwise place the dialog itself.
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (m_borderStyle == BorderStyle::Single)
            setFixedSize(size().expandedTo(minimumSizeHint()));
        // Centred on the screen.
        if (QScreen *s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
    FormShow(this);
    if (!m_fittedToScreen) {
        m_fittedToScreen = true;
        // once its contents are laid out (FormShow filled them)
        QTimer::singleShot(0, this, [this] { fitToScreen(); });
    }
}

// With 1366 by 728 available, a fixed window of 1400 by 700 becomes 1366 by 700. Its minimum has
// to come down first, because resize() never goes below it.
void TCF_Global_Form7::fitToScreen()
{
    // A window opens within its screen: one designed larger than the agent's
    // screen takes the screen, never less than its layout needs.
    QScreen *s = screen();
    if (!s || isMaximized() || isFullScreen())
        return;
    const QSize room = s->availableGeometry().size();
    if (width() <= room.width() && height() <= room.height())
        return;
    // the layout keeps what its contents need (a window that cannot be
    // smaller stays as small as they allow)
    setMinimumSize(minimumSize().boundedTo(room));
    resize(size().boundedTo(room));
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close a window of the module by itself (a dialog maps
    // it to its Cancel button).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Sees the events of the whole application. Returning false lets the key go on to its control,
// true stops it there.
bool TCF_Global_Form7::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // Only the first delivery, to the focused control of this window; the
    // event comes by again for each parent when a control passes it on.
    auto *target = qobject_cast<QWidget *>(watched);
    // Every open window of this class has its own filter, so the window check leaves the key to
    // the one that holds the focus.
    if (!target || target != QApplication::focusWidget() || target->window() != this)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The control's own key-down handler first; the window sees only what
    // it left alone.
    if (platform::ui::runKeyDownHandler(target, key))
        return true;
    const bool enterKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter with Ctrl, Alt or Meta goes on untouched, so it does not move the focus. Shift+Enter
    // and the keypad's Enter count as plain Enter.
    if (enterKey && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    QChar character;
    if (enterKey)
        character = u'\r';
    else if (!key->text().isEmpty())
        character = key->text().at(0);
    else
        return false;
    // Keys without text, such as the arrows, have already left. Only a null result matters:
    // another character put in Key does not change the event the control receives.
    FormKeyPress(target, character);
    if (!character.isNull())
        return false;
    platform::ui::keyTakenByWindow(target);
    return true;
}

void TCF_Global_Form7::FormKeyPress(QObject *Sender, QChar &Key)
{
    if (Key != u'\r')
        return;
    auto *control = qobject_cast<QWidget *>(Sender);
    if (insideGrid(control))
        return; // the grid moves to its next column itself
    if (qobject_cast<QPushButton *>(control))
        return; // a focused push button presses itself
    // The null character makes eventFilter stop the key, so the control being left does not act on
    // Enter too.
    Key = QChar();
    focusNextChild();
}

void TCF_Global_Form7::SetFlagKey(platform::data::DataSet &DataSet, const QStringList &Keys)
{
    // The namespace is required: the bare name would find this method and call itself without end.
    platform::data::SetFlagKey(DataSet, Keys);
}

void TCF_Global_Form7::SetFlagField(platform::data::DataSet &DataSet, const QStringList &Field,
                                    platform::data::ProviderFlags Flags)
{
    platform::data::SetFlagField(DataSet, Field, Flags);
}
