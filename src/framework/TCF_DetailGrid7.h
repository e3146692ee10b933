#pragma once

#include "framework/TCF_Global_Form7.h"

// A master-detail editing window: B_Novo, B_Grava and B_Sair on the tool
// bar, the window's shortcut menu (Detail_PopupMenu) and a shortcut menu
// for its detail grids (Child_PopupMenu, see attachChildPopup).
class TCF_DetailGrid7 : public TCF_Global_Form7
{
    Q_OBJECT
public:
    explicit TCF_DetailGrid7(QWidget *parent = nullptr);
    ~TCF_DetailGrid7() override;

    platform::ui::SpeedButton *B_Novo() const { return m_novo; }
    platform::ui::SpeedButton *B_Grava() const { return m_grava; }
    platform::ui::SpeedButton *B_Sair() const { return m_sair; }
    QMenu *Detail_PopupMenu() const { return m_detailPopup; }
    QMenu *Child_PopupMenu() const { return m_childPopup; }

    // Gives a detail grid the Child_PopupMenu: on its right click, and its
    // shortcuts (Ctrl+Insert, Ctrl+Enter, Ctrl+Delete) while it has focus.
    void attachChildPopup(QWidget *grid);

protected:
    // B_Novo: runs the window's show handler (FormShow) again.
    virtual void B_NovoClick(QObject *Sender);
    // Menu Novo1 / Grava1: a click on B_Novo / B_Grava.
    virtual void B_Novo2Click(QObject *Sender);
    virtual void B_Grava2Click(QObject *Sender);
    // B_Sair: closes the window.
    virtual void B_SairClick(QObject *Sender);

private:
    platform::ui::SpeedButton *m_novo;
    platform::ui::SpeedButton *m_grava;
    platform::ui::SpeedButton *m_sair;
    QMenu *m_detailPopup;
    QMenu *m_childPopup;
};
