/*
 * Loads the designed form into the base window, turns off creation of new records and ties the
 * database edits to the caller's data source, then wires the postal code and state lookups to
 * their boxes.
 */
#include "service/TF_TelemarketingLocalEntrega.h"

#include "framework/TztPesquisa.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "service/PesquisaEndereco.h"

#include "ui_TF_TelemarketingLocalEntrega.h"

#include <QVBoxLayout>

struct TF_TelemarketingLocalEntrega::Private
{
    Ui::TF_TelemarketingLocalEntrega ui;
};

TF_TelemarketingLocalEntrega::TF_TelemarketingLocalEntrega(platform::data::DataSource *source, QWidget *parent)
    : TCF_DetailGrid7(parent)
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("F_TelemarketingLocalEntrega"));
    QWidget *form = setUpForm(d->ui);
    resize(form->width(), form->height() + 60);

    setToolButtonVisible(B_Novo(), false);
    B_Novo()->setEnabled(false);
    if (QAction *novo1 = findChild<QAction *>(QStringLiteral("Novo1")))
        novo1->setEnabled(false);

    // The search finds only controls that already exist, so it has to follow setUpForm; run before
    // it, the edits would stay without a source.
    for (platform::ui::DBEdit *edit : findChildren<platform::ui::DBEdit *>())
        edit->setDataSource(source);
    ConfiguraPesquisaCep(d->ui.ztPesquisa1, d->ui.dbeCEP, QStringLiteral("CEP Não Encontrado"));
    ConfiguraPesquisaUf(d->ui.ztPesquisa2, d->ui.dbeUF);
}

TF_TelemarketingLocalEntrega::~TF_TelemarketingLocalEntrega() = default;
