/*
 * Small widgets built on Qt's own: a flat tool button, a coloured panel that can be clicked, a tab
 * control addressed by page name, and a timer that merges bursts of calls into one signal. They
 * work independently of each other. Panel's setters store a value and ask for a repaint, and
 * paintEvent() resolves unset colours from the palette at that moment. PageControl keeps no index
 * of its own but finds pages by their object name.
 */
#include "platform/ui/Controls.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform::ui {

// --- SpeedButton ------------------------------------------------------------

SpeedButton::SpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Clicking the button leaves the keyboard focus where it was, so a field being edited does not
    // lose it.
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(24, 24));
    setMinimumWidth(56);
}

SpeedButton::SpeedButton(const QString &objectName, const QString &caption, const QString &hint, const QIcon &glyph,
                         QWidget *parent)
    : SpeedButton(parent)
{
    setObjectName(objectName);
    setText(caption);
    setHint(hint);
    setIcon(glyph);
}

// The same text serves the tooltip at the pointer and the status bar.
void SpeedButton::setHint(const QString &hint)
{
    setToolTip(hint);
    setStatusTip(hint);
}

// --- Panel ------------------------------------------------------------------

Panel::Panel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void Panel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Panel::setFontColor(const QColor &color)
{
    m_fontColor = color;
    update();
}

void Panel::setCaption(const QString &caption)
{
    m_caption = caption;
    // sizeHint() depends on the caption, so the layout must be told as well; a repaint alone would
    // keep the old size.
    updateGeometry();
    update();
}

void Panel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void Panel::setBevel(Bevel bevel)
{
    m_bevel = bevel;
    update();
}

void Panel::setHandCursor(bool on)
{
    m_handCursor = on;
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

QSize Panel::sizeHint() const
{
    if (m_caption.isEmpty())
        return QFrame::sizeHint();
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(m_caption) + 12, fm.height() + 8);
}

void Panel::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, m_color.isValid() ? m_color : palette().color(backgroundRole()));
    if (m_bevel != Bevel::None) {
        const QColor base = m_color.isValid() ? m_color : palette().color(QPalette::Window);
        // Sunken swaps the light and dark edges of Raised.
        const QColor light = m_bevel == Bevel::Raised ? base.lighter(160) : base.darker(160);
        const QColor dark = m_bevel == Bevel::Raised ? base.darker(160) : base.lighter(160);
        p.setPen(light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    if (!m_caption.isEmpty()) {
        p.setPen(m_fontColor.isValid() ? m_fontColor : palette().color(QPalette::WindowText));
        p.setFont(font());
        // An '&' in the caption marks the next letter as underlined; "&&" shows a plain '&'.
        p.drawText(r.adjusted(3, 1, -3, -1), int(m_alignment) | Qt::TextShowMnemonic, m_caption);
    }
    QFrame::paintEvent(event);
}

void Panel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    // The event belongs to Qt and lives only during delivery, so receivers must use it at once and
    // not through a queued connection.
    Q_EMIT mousePressed(event);
    QFrame::mousePressEvent(event);
}

void Panel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release, both on the panel; dragging off before
    // letting go cancels it. It is worked out before m_pressed is cleared.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
    // Emitted last, when the panel's state is settled and no longer needed here.
    if (click)
        Q_EMIT clicked();
}

void Panel::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT mouseMoved(event);
    QFrame::mouseMoveEvent(event);
}

// --- PageControl ------------------------------------------------------------

PageControl::PageControl(QWidget *parent) : QTabWidget(parent)
{
    setDocumentMode(false);
    setUsesScrollButtons(true);
}

// Without a page an empty one is made. The tab widget becomes its parent and so owns it; the name
// is the key that page() looks up.
QWidget *PageControl::addPage(const QString &name, const QString &caption, QWidget *page)
{
    if (!page)
        page = new QWidget;
    page->setObjectName(name);
    addTab(page, caption);
    return page;
}

// With repeated names the first page wins. Hidden tabs are found too.
QWidget *PageControl::page(const QString &name) const
{
    for (int i = 0; i < count(); ++i) {
        if (widget(i)->objectName() == name)
            return widget(i);
    }
    return nullptr;
}

// An unknown name leaves the current page as it is.
void PageControl::setActivePage(const QString &name)
{
    if (QWidget *w = page(name))
        setCurrentWidget(w);
}

// Hides the tab but keeps the page and its index, so it can be shown again later.
void PageControl::setPageVisible(const QString &name, bool visible)
{
    if (QWidget *w = page(name))
        setTabVisible(indexOf(w), visible);
}

// --- DebounceTimer ----------------------------------------------------------

DebounceTimer::DebounceTimer(int intervalMs, QObject *parent) : QObject(parent)
{
    // Single shot, so one burst of triggers ends in one fired().
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &DebounceTimer::fired);
}

// Starting a running timer begins the interval anew: with 300 ms and triggers at 0, 100 and 200,
// fired() comes once, at about 500.
void DebounceTimer::trigger()
{
    m_timer.start();
}

// Drops a pending fired(); without one it does nothing.
void DebounceTimer::cancel()
{
    m_timer.stop();
}

} // namespace platform::ui
