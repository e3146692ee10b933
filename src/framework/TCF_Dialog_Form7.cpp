/*
 * Ends the window with one of two results: each button's virtual handler passes mrOk or mrCancel
 * to setModalResult, and a plain Escape becomes a click on B_Cancela.
 */
#include "framework/TCF_Dialog_Form7.h"

#include "platform/ui/Controls.h"

#include <QKeyEvent>

TCF_Dialog_Form7::TCF_Dialog_Form7(QWidget *parent) : TCF_Global_Form7(parent)
{
    setObjectName(QStringLiteral("CF_Dialog_Form7"));
    m_ok = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QStringLiteral("Confirma a operação"),
                         glyph(QStringLiteral("OK")));
    m_cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"),
                              QStringLiteral("Cancelar a operação"), glyph(QStringLiteral("Cancela")));
    connect(m_ok, &QAbstractButton::clicked, this, [this] { B_OKClick(m_ok); });
    connect(m_cancela, &QAbstractButton::clicked, this, [this] { B_CancelaClick(m_cancela); });
}

TCF_Dialog_Form7::~TCF_Dialog_Form7() = default;

void TCF_Dialog_Form7::B_OKClick(QObject *)
{
    setModalResult(mrOk);
}

void TCF_Dialog_Form7::B_CancelaClick(QObject *)
{
    setModalResult(mrCancel);
}

void TCF_Dialog_Form7::keyPressEvent(QKeyEvent *event)
{
    // Tested before the base class, which drops a plain Escape. Clicking the button keeps an
    // overridden B_CancelaClick in the path and lets a disabled B_Cancela block the key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_cancela->click();
        return;
    }
    TCF_Global_Form7::keyPressEvent(event);
}
