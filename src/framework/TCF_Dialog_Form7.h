#pragma once

#include "framework/TCF_Global_Form7.h"

// An OK/Cancel dialog. B_OK closes with OK, B_Cancela (and Escape, and the
// title bar's close button) with Cancel.
class TCF_Dialog_Form7 : public TCF_Global_Form7
{
    Q_OBJECT
public:
    explicit TCF_Dialog_Form7(QWidget *parent = nullptr);
    ~TCF_Dialog_Form7() override;

    platform::ui::SpeedButton *B_OK() const { return m_ok; }
    platform::ui::SpeedButton *B_Cancela() const { return m_cancela; }

protected:
    virtual void B_OKClick(QObject *Sender);
    virtual void B_CancelaClick(QObject *Sender);
    void keyPressEvent(QKeyEvent *event) override;

private:
    platform::ui::SpeedButton *m_ok;
    platform::ui::SpeedButton *m_cancela;
};
