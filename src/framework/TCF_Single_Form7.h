#pragma once

#include "framework/TCF_Global_Form7.h"

// A window with a close button (B_Sair) and a shortcut menu.
class TCF_Single_Form7 : public TCF_Global_Form7
{
    Q_OBJECT
public:
    explicit TCF_Single_Form7(QWidget *parent = nullptr);
    ~TCF_Single_Form7() override;

    platform::ui::SpeedButton *B_Sair() const { return m_sair; }
    QMenu *Main_PopupMenu() const { return m_popup; }

protected:
    // B_Sair: closes the window.
    virtual void B_SairClick(QObject *Sender);
    // Menu Sair1: a click on B_Sair, whatever handler the button has.
    virtual void Sair1Click(QObject *Sender);
    // Hides Localizar and LimparFiltro (no window has the filter they drive).
    virtual void FormCreate(QObject *Sender);

private:
    platform::ui::SpeedButton *m_sair;
    QMenu *m_popup;
};
