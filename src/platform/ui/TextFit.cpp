/*
 * Finds the texts in a window that need more room than they get, and words them as a report.
 * textOverflows starts a Walk, which goes down through the visible child widgets and hands each to
 * the method for its class; that method works out the needed and the available pixels and passes
 * both to add, which keeps only what does not fit. Except in grids and wrapped labels, the room is
 * also cut to what the parents leave visible. The window must be shown first, since hidden widgets
 * are skipped.
 */
#include "platform/ui/TextFit.h"

#include "platform/ui/BandedHeader.h"
#include "platform/ui/GridView.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

namespace platform::ui {

namespace {

// A caption as drawn: the mnemonic's '&' is not shown, "&&" shows one.
QString shownCaption(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the '&' and takes the character after it as it is, so "&Salvar" gives "Salvar" and
        // "A && B" gives "A & B". A lone '&' at the very end stays.
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

// Lines break only at '\n', and the widest one decides. An empty text is one empty line, so its
// width is 0.
int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// The widget's path of object names under the window (unnamed steps show
// their class), which a test finds it by.
QString objectPath(const QWidget *window, const QObject *object)
{
    QStringList steps;
    for (const QObject *o = object; o && o != window; o = o->parent()) {
        const QString name = o->objectName();
        // Names that start with "qt_" count as unnamed, as Qt gives them to its own inner widgets.
        // Only the object itself falls back to its class name; unnamed parents are left out. An
        // unnamed QLabel in an unnamed frame on "page1" gives "page1/QLabel".
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            steps.prepend(name);
        else if (o == object)
            steps.prepend(QString::fromLatin1(o->metaObject()->className()));
    }
    return steps.join(u'/');
}

// How much of the widget's width its parents leave visible, up to the
// window or to a scrolled area (whose contents the operator scrolls to).
int visibleWidth(const QWidget *window, const QWidget *widget)
{
    // The rectangle starts in the widget's own coordinates; each step moves it into the parent's
    // and cuts it there. A widget 100 wide at x = 80 in a parent 150 wide keeps 150 - 80 = 70.
    QRect visible = widget->rect();
    const QWidget *w = widget;
    while (w != window && w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        // A scroll area's contents sit in its viewport, so the viewport is the direct parent here
        // and the scroll area is the parent of that. Stopping before the cut keeps contents that
        // are merely scrolled out of view from counting as cut off.
        if (qobject_cast<const QAbstractScrollArea *>(parent->parentWidget())
            && static_cast<const QAbstractScrollArea *>(parent->parentWidget())->viewport() == parent)
            break;
        visible.translate(w->pos());
        visible &= parent->rect();
        w = parent;
    }
    return std::max(0, visible.width());
}

class Walk
{
public:
    explicit Walk(const QWidget *window) : m_window(window) {}

    // Both sizes must be of the same kind, two widths or two heights. An exact fit is no overflow,
    // and blank texts are dropped whatever their size. The suffix names a part that is no widget
    // of its own, such as a tab or a column.
    void add(const QObject *object, const QString &suffix, const QString &text, int needed, int available)
    {
        if (text.trimmed().isEmpty() || needed <= available)
            return;
        QString path = objectPath(m_window, object);
        if (!suffix.isEmpty())
            path += u'/' + suffix;
        m_found.append({path, text, needed, available});
    }

    void label(const QLabel *label)
    {
        // A label with a pixmap shows that in place of a text.
        if (label->text().isEmpty() || label->pixmap().isNull() == false)
            return;
        const QRect contents = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                              -label->margin());
        // A negative indent is Qt's automatic one: half the width of an 'x' when the label has a
        // frame, none without a frame.
        int indent = label->indent();
        if (indent < 0)
            indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(u'x') / 2 : 0;
        const int width = std::min(contents.width() - indent, visibleWidth(m_window, label) - 2 * label->margin());
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (label->wordWrap()) {
            // a wrapped text must fit in the label's height
            const int needed = label->heightForWidth(label->width());
            add(label, {}, label->text(), needed, label->height());
            return;
        }
        // Tags take no room, so the text is laid out as a document without a set width, and its
        // ideal width is what it needs unwrapped. The document margin is set to 0 because the
        // default one would be added to that width.
        if (rich) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setHtml(label->text());
            document.setDocumentMargin(0);
            add(label, {}, document.toPlainText(), int(std::ceil(document.idealWidth())), width);
            return;
        }
        // QLabel treats '&' as a mnemonic only when it has a buddy; otherwise the '&' is drawn and
        // must be measured.
        const QString shown = label->buddy() ? shownCaption(label->text()) : label->text();
        add(label, {}, shown, widestLine(label->fontMetrics(), shown), width);
    }

    void button(const QAbstractButton *button)
    {
        if (button->text().isEmpty())
            return;
        const QString shown = shownCaption(button->text());
        const int textWidth = widestLine(button->fontMetrics(), shown);
        const int visible = visibleWidth(m_window, button);
        // a check box's or radio button's text goes right of its indicator
        const bool check = qobject_cast<const QCheckBox *>(button);
        if (check || qobject_cast<const QRadioButton *>(button)) {
            QStyleOptionButton option;
            option.initFrom(button);
            const QRect room = button->style()->subElementRect(
                check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
            // The style's contents rectangle starts after the indicator, so its left edge also
            // comes off the visible width. With contents 100 wide from x = 20 and 90 pixels of the
            // widget visible, the room is min(100, 70) = 70.
            add(button, {}, shown, textWidth, std::min(room.width(), visible - room.left()));
            return;
        }
        int iconRoom = 0;
        // The icon's width plus a gap of 4 pixels is added to what the text needs, not taken from
        // the room.
        if (!button->icon().isNull())
            iconRoom = button->iconSize().width() + 4;
        if (auto *tool = qobject_cast<const QToolButton *>(button)) {
            // An icon-only button draws no text, but one that has no icon is still measured.
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
                return;
            // Here the icon does not stand beside the text, which has the full width to itself.
            if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon || tool->toolButtonStyle() == Qt::ToolButtonTextOnly)
                iconRoom = 0;
            const int frame = tool->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tool);
            int room = std::min(tool->width(), visible) - 2 * frame;
            // In this mode the arrow has a section of its own at the button's side, which the text
            // cannot use.
            if (tool->popupMode() == QToolButton::MenuButtonPopup)
                room -= tool->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, tool);
            add(button, {}, shown, textWidth + iconRoom, room);
            return;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        // The menu flag must be set before the style is asked for the contents and the indicator,
        // since both answers may depend on the option.
        if (auto *push = qobject_cast<const QPushButton *>(button); push && push->menu())
            option.features |= QStyleOptionButton::HasMenu;
        QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (option.features & QStyleOptionButton::HasMenu)
            room.setRight(room.right() - button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button));
        // The left inset is taken twice from the visible width, once for each side. With contents
        // 88 wide from x = 6 and 80 pixels visible, the room is min(88, 80 - 12) = 68.
        add(button, {}, shown, textWidth + iconRoom, std::min(room.width(), visible - room.left() * 2));
    }

    void tabs(const QTabBar *bar)
    {
        const int visible = visibleWidth(m_window, bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            // where the style puts the tab's text (the tab bar elides it there)
            QStyleOptionTab option;
            option.initFrom(bar);
            // With the tab's rectangle in the option, the style answers in the bar's coordinates,
            // and the text's left edge can be set against the visible width. A text starting at
            // 260 in a bar visible for 300 has at most 40 pixels.
            option.rect = bar->tabRect(i);
            option.shape = bar->shape();
            option.text = bar->tabText(i);
            option.icon = bar->tabIcon(i);
            option.iconSize = bar->iconSize();
            option.documentMode = bar->documentMode();
            const QRect text = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            const QString shown = shownCaption(bar->tabText(i));
            const int room = std::min(text.width(), visible - text.left());
            // The number is the tab's index in the bar, counted from 0 with hidden tabs included.
            add(bar, QStringLiteral("tab %1").arg(i), shown, bar->fontMetrics().horizontalAdvance(shown), room);
        }
    }

    void group(const QGroupBox *box)
    {
        if (box->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        // The style places the title after the check box only when the option names that
        // sub-control.
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        option.textAlignment = box->alignment();
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        const QString shown = shownCaption(box->title());
        int needed = box->fontMetrics().horizontalAdvance(shown);
        if (box->isCheckable())
            needed += box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) + 6;
        // the title starts where the style puts it and must end inside the frame
        const int room = std::min(box->width(), visibleWidth(m_window, box)) - std::max(0, label.left()) * 2;
        add(box, QStringLiteral("title"), shown, needed, room);
    }

    void grid(const GridView *grid)
    {
        // Captions are drawn in the fonts of the grid's element styles, so those are measured
        // rather than the widget's font. The room comes from the header's and footer's own
        // rectangles, without visibleWidth.
        const BandedHeader *header = grid->bandedHeader();
        const GridFooter *footer = grid->footer();
        const QFontMetrics captionFont(grid->elementStyle(GridElement::Header).font);
        const QFontMetrics bandFont(grid->elementStyle(GridElement::BandHeader).font);
        const QFontMetrics footerFont(grid->elementStyle(GridElement::Footer).font);
        for (const GridColumn *column : grid->visibleColumns()) {
            const int section = column->modelColumn();
            if (section < 0 || header->isSectionHidden(section))
                continue;
            // A column without an object name is reported under its field name.
            const QString suffix = column->objectName().isEmpty() ? column->fieldName() : column->objectName();
            add(grid, suffix, column->caption(), widestLine(captionFont, column->caption()),
                header->captionRect(section).width());
            if (footer && grid->isFooterVisible() && column->summaryKind() != SummaryKind::None) {
                const QString text = grid->footerText(column->fieldName());
                add(grid, suffix + QStringLiteral(" (footer)"), text, footerFont.horizontalAdvance(text),
                    footer->textRect(section).width());
            }
        }
        for (int band = 0; band < grid->bandCount(); ++band) {
            if (!grid->isBandVisible(band))
                continue;
            const QRect room = header->bandCaptionRect(band);
            if (room.isEmpty())
                continue;
            const QString caption = grid->bandCaption(band);
            add(grid, QStringLiteral("band %1").arg(band), caption, widestLine(bandFont, caption), room.width());
        }
    }

    void widget(const QWidget *w)
    {
        if (auto *l = qobject_cast<const QLabel *>(w))
            label(l);
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            button(b);
        else if (auto *t = qobject_cast<const QTabBar *>(w))
            tabs(t);
        else if (auto *g = qobject_cast<const GridView *>(w))
            grid(g);
        // Tested apart from the chain above. A widget of none of these classes is not measured,
        // but walk still goes on into its children.
        if (auto *g = qobject_cast<const QGroupBox *>(w))
            group(g);
    }

    void walk(const QWidget *parent)
    {
        for (const QObject *child : parent->children()) {
            auto *w = qobject_cast<const QWidget *>(child);
            // A child that is a window of its own, such as a dialog, is left out with all its
            // contents. So is a hidden widget, which is how the pages not on show drop out.
            if (!w || w->isWindow() || !w->isVisible())
                continue;
            widget(w);
            walk(w);
        }
    }

    QList<TextOverflow> m_found;

private:
    const QWidget *m_window;
};

} // namespace

// The window's own widget is the starting point and is not measured itself. Overflows come in the
// order of the walk, a widget's before those of its children.
QList<TextOverflow> textOverflows(const QWidget *window)
{
    Walk walk(window);
    walk.walk(window);
    return walk.m_found;
}

// An empty list gives an empty string, so a test can compare the result with that and print it on
// failure.
QString describe(const QList<TextOverflow> &overflows)
{
    QStringList lines;
    for (const TextOverflow &o : overflows)
        lines << QStringLiteral("%1: \"%2\" needs %3 px, has %4 px").arg(o.object, o.text).arg(o.needed).arg(o.available);
    return lines.join(u'\n');
}

} // namespace platform::ui
