/*
 * Paints a caption in three offset passes and sizes the widget to fit them. Setters that affect
 * the text's extent end in geometryChanged(), which resizes the label when auto-size is on; the
 * others only repaint. sizeHint() adds depth() to the measured text and paintEvent() takes it off
 * again, so the two must stay in step. Caption, accelerator flag and focus control also feed
 * updateShortcut(), whose key event() turns into a focus change.
 */
#include "framework/TLabel3D.h"

#include <QEvent>
#include <QPainter>
#include <QShortcutEvent>

TLabel3D::TLabel3D(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TLabel3D::setCaption(const QString &caption)
{
    m_caption = caption;
    updateShortcut();
    geometryChanged();
}

void TLabel3D::setStyle(TLabelStyle style)
{
    if (style == m_style)
        return;
    // Only a direct change between raised and lowered swaps the colours; passing through floating
    // leaves them as they are.
    const bool swap = (m_style == TLabelStyle::lsRaised && style == TLabelStyle::lsLowered)
        || (m_style == TLabelStyle::lsLowered && style == TLabelStyle::lsRaised);
    if (swap)
        std::swap(m_colorHigh, m_colorShadow);
    if (style == TLabelStyle::lsFloating) {
        m_depthShadow = 5;
        m_depthHigh = 0;
    } else {
        m_depthShadow = 1;
        m_depthHigh = 1;
    }
    m_style = style;
    geometryChanged();
}

void TLabel3D::setColorHigh(const QColor &color)
{
    m_colorHigh = color;
    update();
}

void TLabel3D::setColorShadow(const QColor &color)
{
    m_colorShadow = color;
    update();
}

void TLabel3D::setDepthHigh(int depth)
{
    // A negative depth becomes 0, so depth() can't go negative and enlarge the text area.
    m_depthHigh = std::max(0, depth);
    geometryChanged();
}

void TLabel3D::setDepthShadow(int depth)
{
    m_depthShadow = std::max(0, depth);
    geometryChanged();
}

void TLabel3D::setAlignment(Qt::Alignment alignment)
{
    // Vertical bits are dropped because textFlags() takes the vertical position from m_layout.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void TLabel3D::setLayout(TTextLayout layout)
{
    m_layout = layout;
    update();
}

void TLabel3D::setAutoSize(bool on)
{
    m_autoSize = on;
    geometryChanged();
}

void TLabel3D::setWordWrap(bool on)
{
    m_wordWrap = on;
    geometryChanged();
}

void TLabel3D::setShowAccelChar(bool on)
{
    m_showAccelChar = on;
    updateShortcut();
    geometryChanged();
}

void TLabel3D::setFocusControl(QWidget *control)
{
    m_focusControl = control;
    updateShortcut();
}

void TLabel3D::setTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TLabel3D::setFontColor(const QColor &color)
{
    m_fontColor = color;
    update();
}

int TLabel3D::textFlags() const
{
    int flags = int(m_alignment);
    switch (m_layout) {
    case TTextLayout::tlTop: flags |= Qt::AlignTop; break;
    case TTextLayout::tlCenter: flags |= Qt::AlignVCenter; break;
    case TTextLayout::tlBottom: flags |= Qt::AlignBottom; break;
    }
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    if (m_showAccelChar)
        flags |= Qt::TextShowMnemonic;
    return flags;
}

QSize TLabel3D::sizeHint() const
{
    const QFontMetrics fm(font());
    QRect bounds;
    // Wrapping needs a width beyond the depth: at width 100 and depth 2, lines break at 98.
    // Otherwise the text is measured without wrapping.
    if (m_wordWrap && width() > depth())
        bounds = fm.boundingRect(QRect(0, 0, width() - depth(), 10000), textFlags(), m_caption);
    else
        bounds = fm.boundingRect(QRect(0, 0, 10000, 10000), textFlags() & ~Qt::TextWordWrap, m_caption);
    const QMargins m = contentsMargins();
    // An empty caption still gets the height of one text line.
    return QSize(bounds.width() + depth() + m.left() + m.right(),
                 std::max(bounds.height(), fm.height()) + depth() + m.top() + m.bottom());
}

void TLabel3D::geometryChanged()
{
    updateGeometry();
    if (m_autoSize)
        resize(sizeHint());
    update();
}

void TLabel3D::updateShortcut()
{
    // The old key is released first, so a changed caption doesn't leave its former accelerator
    // active; id 0 means none is held.
    if (m_shortcutId) {
        releaseShortcut(m_shortcutId);
        m_shortcutId = 0;
    }
    if (m_showAccelChar && m_focusControl) {
        const QKeySequence key = QKeySequence::mnemonic(m_caption);
        if (!key.isEmpty())
            m_shortcutId = grabShortcut(key);
    }
}

bool TLabel3D::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && m_focusControl
        && static_cast<QShortcutEvent *>(event)->shortcutId() == m_shortcutId) {
        m_focusControl->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    // A new font changes the measured size; the base class still gets the event.
    if (event->type() == QEvent::FontChange)
        geometryChanged();
    return QWidget::event(event);
}

void TLabel3D::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), palette().color(backgroundRole()));
    p.setFont(font());
    // The area shrinks by the full depth so the shadow, shifted furthest, stays inside the
    // contents. Depths 1 and 1 give offsets 0, 2 and 1.
    const QRect area = contentsRect().adjusted(0, 0, -depth(), -depth());
    const int flags = textFlags();
    p.setPen(m_colorHigh);
    p.drawText(area.translated(highlightOffset()), flags, m_caption);
    p.setPen(m_colorShadow);
    p.drawText(area.translated(shadowOffset()), flags, m_caption);
    // The text goes last, on top; in floating style its offset is 0, so it covers the highlight.
    p.setPen(isEnabled() ? m_fontColor : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(area.translated(textOffset()), flags, m_caption);
}
