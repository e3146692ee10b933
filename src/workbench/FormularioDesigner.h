#pragma once

#include "framework/TCF_Global_Form7.h"

#include <QVBoxLayout>
#include <QWidget>

// Sets a window's Designer form up in its client area; the window takes the
// form's title. Returns the form.
template <class Ui> QWidget *montaFormulario(TCF_Global_Form7 *janela, Ui &ui)
{
    auto *form = new QWidget(janela->clientArea());
    ui.setupUi(form);
    auto *layout = new QVBoxLayout(janela->clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    janela->setWindowTitle(form->windowTitle());
    return form;
}
