#pragma once

#include <QFrame>
#include <QIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace platform::ui {

// A flat tool bar button: glyph above the caption, hint on hover, never
// takes the keyboard focus. "&Sair" gives Alt+S.
class SpeedButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QString hint READ hint WRITE setHint)
public:
    explicit SpeedButton(QWidget *parent = nullptr);
    SpeedButton(const QString &objectName, const QString &caption, const QString &hint, const QIcon &glyph,
                QWidget *parent = nullptr);

    void setCaption(const QString &caption) { setText(caption); }
    QString caption() const { return text(); }
    void setHint(const QString &hint);
    QString hint() const { return toolTip(); }
    void setGlyph(const QIcon &glyph) { setIcon(glyph); }
};

// A panel with its own background and font colour and an optional centred
// caption; it reports clicks, presses and mouse moves so that groups of
// nested panels can act as one button.
class Panel : public QFrame
{
    Q_OBJECT
    // Set in Designer forms: the look of a panel lives in the window's .ui.
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QColor fontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(Bevel bevel READ bevel WRITE setBevel)
    Q_PROPERTY(bool handCursor READ handCursor WRITE setHandCursor)
public:
    enum class Bevel { None, Raised, Lowered };
    Q_ENUM(Bevel)

    explicit Panel(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &color);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    Bevel bevel() const { return m_bevel; }
    void setBevel(Bevel bevel);

    // A hand cursor over the panel and its children.
    void setHandCursor(bool on);
    bool handCursor() const { return m_handCursor; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();
    void mousePressed(QMouseEvent *event);
    void mouseMoved(QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QColor m_color;
    QColor m_fontColor;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    Bevel m_bevel = Bevel::None;
    bool m_pressed = false;
    bool m_handCursor = false;
};

// Tabbed pages found by name: each page is a widget whose objectName is the
// page's name ("TabClientes"); captions may carry '&' mnemonics.
class PageControl : public QTabWidget
{
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    // Adds a page (a new plain widget when none is given) and returns it.
    QWidget *addPage(const QString &name, const QString &caption, QWidget *page = nullptr);
    QWidget *page(const QString &name) const;
    void setActivePage(const QString &name);
    QWidget *activePage() const { return currentWidget(); }
    void setPageVisible(const QString &name, bool visible);
};

// Coalesces bursts: every trigger() restarts the wait, and fired() comes
// once, interval milliseconds after the last trigger.
class DebounceTimer : public QObject
{
    Q_OBJECT
public:
    explicit DebounceTimer(int intervalMs, QObject *parent = nullptr);

    void trigger();
    void cancel();
    bool isPending() const { return m_timer.isActive(); }
    int interval() const { return m_timer.interval(); }
    void setInterval(int ms) { m_timer.setInterval(ms); }

Q_SIGNALS:
    void fired();

private:
    QTimer m_timer;
};

} // namespace platform::ui
