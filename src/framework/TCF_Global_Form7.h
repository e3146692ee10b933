#pragma once

#include "platform/data/Field.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QAction;
class QFrame;
class QIcon;
class QMenu;
class QToolBar;

namespace platform::data {
class DataSet;
}

namespace platform::ui {
class Panel;
class SpeedButton;
}

namespace Ui {
class CF_Global_Form7;
}

// The frame every window of the module is built on: a white tool bar strip
// at the top with a rule under it, the window's own components below it (in
// clientArea()), and the keyboard behaviour of the module: Enter moves to
// the next field, as Tab does.
//
// The window sees every key before the focused control does and hands the
// characters to FormKeyPress; a descendant may replace it.
class TCF_Global_Form7 : public QDialog
{
    Q_OBJECT
public:
    // Results a window shown modally returns (platform::ui::showModal).
    enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

    enum class BorderStyle {
        Single,   // fixed size (the default)
        Sizeable, // the user may resize and maximise
    };

    explicit TCF_Global_Form7(QWidget *parent = nullptr);
    ~TCF_Global_Form7() override;

    platform::ui::Panel *Panel_ToolBar() const;
    QFrame *Bevel_Panel() const;
    platform::ui::Panel *Panel_TopToolBar() const;
    QToolBar *ToolBar1() const;
    QAction *Template_Separator1() const { return m_templateSeparator1; }
    platform::ui::Panel *Panel_Separator_1() const;

    // Where a window lays out its own components (a .ui form set up on it,
    // or a layout of its own).
    QWidget *clientArea() const;
    // Sets a window's Designer form up in the client area, without margins;
    // the window takes the form's title when it has one. Returns the form.
    template <class Ui> QWidget *setUpForm(Ui &ui)
    {
        QWidget *form = newClientForm();
        ui.setupUi(form);
        adoptClientForm(form);
        return form;
    }

    // A flat speed button at the end of ToolBar1.
    platform::ui::SpeedButton *addToolButton(const QString &name, const QString &caption, const QString &hint,
                                             const QIcon &glyph);
    // Shows or hides a button of ToolBar1. A widget in a tool bar is shown
    // and hidden through its tool-bar action (the bar lays it out again);
    // hiding the widget itself leaves a greyed gap that comes back.
    void setToolButtonVisible(QWidget *button, bool visible);
    // A divider at the end of ToolBar1.
    QAction *addToolSeparator(const QString &name);

    // Closing with a modal result (as a button with a result does).
    int ModalResult() const { return result(); }
    void setModalResult(int result);

    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(BorderStyle style);

    // Runs for each character typed anywhere in the window before the
    // focused control sees it. Setting Key to a null QChar swallows it.
    // Enter: in a grid it goes on to the grid (which moves to its next
    // column), on a push button to the button; anywhere else it is swallowed and
    // the focus moves to the next control in tab order.
    virtual void FormKeyPress(QObject *Sender, QChar &Key);

    // Update flags of a dataset's columns, called by windows from the
    // after-open event of the query behind a cached dataset:
    //   SetFlagKey   - the named columns (exact names) become the row's key
    //                  (written, used to find the row, part of the key);
    //                  every other column stops being used to find the row.
    //   SetFlagField - the named columns get exactly Flags (empty: never
    //                  written) and lose their required mark; an unknown
    //                  name raises the field-not-found error.
    void SetFlagKey(platform::data::DataSet &DataSet, const QStringList &Keys);
    void SetFlagField(platform::data::DataSet &DataSet, const QStringList &Field,
                      platform::data::ProviderFlags Flags);

    // Glyphs of the tool bar buttons.
    static QIcon glyph(const QString &name);

public Q_SLOTS:
    void reject() override;

private:
    QWidget *newClientForm();
    void adoptClientForm(QWidget *form);

protected:
    // Runs each time the window is shown; descendants put their show
    // handling here.
    virtual void FormShow(QObject *Sender);
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Shortcut menus: actions added here also work by their shortcut
    // anywhere in the window.
    QAction *addMenuAction(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut);
    QAction *addMenuSeparator(QMenu *menu, const QString &name);
    // The menu the window shows on a right click.
    void setPopupMenu(QMenu *menu);

private:
    std::unique_ptr<Ui::CF_Global_Form7> ui;
    QAction *m_templateSeparator1 = nullptr;
    QMenu *m_popupMenu = nullptr;
    BorderStyle m_borderStyle = BorderStyle::Single;
    bool m_shownOnce = false;
    bool m_fittedToScreen = false;
    void fitToScreen();
};
