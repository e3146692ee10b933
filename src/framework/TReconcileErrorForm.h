#pragma once

#include "platform/data/ClientDataSet.h"

#include <QDialog>

#include <memory>

// The dialog in which the operator decides what to do with a row that the
// database refused while the cached changes of a dataset were applied: it
// shows the kind of change, the database's error and the row's values (new,
// conflicting and original), and offers the actions skip, cancel, correct
// and, when the row changed in the database meanwhile, refresh and merge.
// OK answers the chosen action; Cancel stops applying the remaining changes.
class TReconcileErrorForm : public QDialog
{
    Q_OBJECT
public:
    TReconcileErrorForm(platform::data::ClientDataSet &DataSet, platform::data::ReconcileError &Error,
                        QWidget *parent = nullptr);
    ~TReconcileErrorForm() override;

    // The action of the choice made (what OK answers).
    platform::data::ReconcileAction selectedAction() const;
    // Texts of the grid as shown: the header and one list per row.
    QStringList columnCaptions() const;
    QList<QStringList> rows() const;

public Q_SLOTS:
    void accept() override;

private:
    struct Private;
    std::unique_ptr<Private> const d;
};

// For a cached dataset's reconcile event: shows TReconcileErrorForm modally
// for the refused row and returns the action the operator chose (abort when
// the dialog was cancelled). Corrections typed in the dialog are left in the
// fields' new values of `Error`.
//     CDS_Item.OnReconcileError = HandleReconcileError;
platform::data::ReconcileAction HandleReconcileError(platform::data::ClientDataSet &DataSet,
                                                     platform::data::ReconcileError &Error);
