#pragma once

#include <QPointer>
#include <QWidget>

enum class TLabelStyle { lsRaised, lsLowered, lsFloating };
enum class TTextLayout { tlTop, tlCenter, tlBottom };

// A label drawn three times for a 3-D look: the highlight, the shadow
// DepthHigh + DepthShadow pixels to the right and down, and the text itself
// DepthHigh pixels in. The default text colour is grey.
class TLabel3D : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor ColorHigh READ ColorHigh WRITE setColorHigh)
    Q_PROPERTY(QColor ColorShadow READ ColorShadow WRITE setColorShadow)
    Q_PROPERTY(int DepthHigh READ DepthHigh WRITE setDepthHigh)
    Q_PROPERTY(int DepthShadow READ DepthShadow WRITE setDepthShadow)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE setShowAccelChar)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE setFontColor)
public:
    explicit TLabel3D(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // Raised and lowered swap the two colours when one changes to the other;
    // floating sets the depths to 0 and 5, the others to 1 and 1.
    TLabelStyle Style() const { return m_style; }
    void setStyle(TLabelStyle style);

    QColor ColorHigh() const { return m_colorHigh; }
    void setColorHigh(const QColor &color);
    QColor ColorShadow() const { return m_colorShadow; }
    void setColorShadow(const QColor &color);
    int DepthHigh() const { return m_depthHigh; }
    void setDepthHigh(int depth);
    int DepthShadow() const { return m_depthShadow; }
    void setDepthShadow(int depth);

    // Horizontal alignment of the text, and its vertical layout.
    Qt::Alignment Alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    TTextLayout Layout() const { return m_layout; }
    void setLayout(TTextLayout layout);
    using QWidget::setLayout;

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    // '&' marks the accelerator; with a FocusControl, Alt+letter focuses it.
    bool ShowAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool on);
    QWidget *FocusControl() const { return m_focusControl; }
    void setFocusControl(QWidget *control);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool on);

    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The offsets the three passes are drawn at (highlight, shadow, text).
    QPoint highlightOffset() const { return {0, 0}; }
    QPoint shadowOffset() const { return {depth(), depth()}; }
    QPoint textOffset() const { return {m_depthHigh, m_depthHigh}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int depth() const { return m_depthHigh + m_depthShadow; }
    int textFlags() const;
    void geometryChanged();
    void updateShortcut();

    QString m_caption;
    TLabelStyle m_style = TLabelStyle::lsRaised;
    QColor m_colorHigh = Qt::white;
    QColor m_colorShadow = Qt::black;
    QColor m_fontColor = QColor(0x80, 0x80, 0x80);
    int m_depthHigh = 1;
    int m_depthShadow = 1;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    TTextLayout m_layout = TTextLayout::tlTop;
    bool m_autoSize = true;
    bool m_wordWrap = false;
    bool m_showAccelChar = true;
    bool m_transparent = false;
    QPointer<QWidget> m_focusControl;
    int m_shortcutId = 0;
};
