#pragma once

#include "framework/TCF_Single_Form7.h"

#include <memory>

namespace platform::data {
class ClientDataSet;
}

// "Contatos": the e-mail, contact note, telephone, fax and mobile of the
// customer's entity, and, where the installation uses the call-centre
// features (UTILIZA_TELEMARKETING = 1), the entity's typed telephone
// numbers, each row written as soon as it is posted.
//
// The service window owns one instance and shows it non-modally through
// MostraContatos (its "Contatos" link); it stays open beside the service
// window while the operator works there.
class TF_TelemarketingTelefoneEntidade : public TCF_Single_Form7
{
    Q_OBJECT
public:
    explicit TF_TelemarketingTelefoneEntidade(QWidget *parent = nullptr);
    ~TF_TelemarketingTelefoneEntidade() override;

    // The "Contatos" link: an entity of 0 or less gets the warning "É
    // necessário que o Cliente seja também uma Entidade! " and nothing opens
    // (false). Otherwise the telephone rows may be added, deleted and edited
    // exactly when permissaoCadastro, and the window is shown non-modally
    // (also from a modal window) on the entity's data.
    bool MostraContatos(double idEntidade, bool permissaoCadastro);

    // The entity shown (ID_ENTIDADE of the workbench's current queue row),
    // read when the window is shown and when a telephone row is added.
    void setIdEntidade(double idEntidade);
    double idEntidade() const;
    // What the service window sets before showing: the add and delete
    // buttons, the grid's new-item row and the grid's editing.
    void setPermissaoCadastro(bool permite);

    platform::data::ClientDataSet *cdsEntidade() const;
    platform::data::ClientDataSet *CDS_Telefones() const;

protected:
    void FormShow(QObject *Sender) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(QObject *Sender) override;
    void btnGravarClick();
    void b_adicionaClick();
    void CDS_TelefonesAfterInsert();
    void CDS_TelefonesBeforePost();
    // A row being typed is posted and written; false when it was refused.
    bool FormClose();

    struct Private;
    std::unique_ptr<Private> d;
};
