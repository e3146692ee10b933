#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QDialog;
class QWidget;

namespace platform::data {
class ClientDataSet;
}

// The record-maintenance controller: dropped next to a cached dataset and a
// few tool bar buttons, it gives them the usual add / change / delete / save
// behaviour: it opens a detail window for one record, confirms deletions
// and unsaved changes, and writes every change straight to the database.
//
// Taking over a button: once assigned, a click runs the controller's work
// together with the button's own click logic, in this order:
//   ButtonInsert      own logic, then Insert with the detail window
//   ButtonEdit        Edit, then own logic
//   ButtonDelete      Delete, then own logic (also when the operator declined)
//   ButtonPost        own logic, Post, then the detail window closes
//   ButtonPostInsert  Post when the row was changed, Insert without the
//                     detail window, then own logic
// A window gives a taken-over button its own click logic here (the `own`
// argument), not through clicked(), so that it runs in that order.
// Database errors of a click are shown in the platform's error box.
class TztDataControl : public QObject
{
    Q_OBJECT
public:
    // Makes the window that edits one row of MainTable (owned by the
    // controller, created on first use, hidden after each use).
    using FormFactory = std::function<QDialog *(QWidget *parent)>;
    using ClickHandler = std::function<void()>;

    explicit TztDataControl(QWidget *window);
    ~TztDataControl() override;

    platform::data::ClientDataSet *MainTable() const { return m_mainTable; }
    void setMainTable(platform::data::ClientDataSet *table) { m_mainTable = table; }

    void setFormDetail(FormFactory factory);
    template<class Form>
    void setFormDetailClass()
    {
        setFormDetail([](QWidget *parent) -> QDialog * { return new Form(parent); });
    }
    // The detail window, once it was created.
    QDialog *formDetail() const { return m_detail; }

    QAbstractButton *ButtonInsert() const { return m_insert.button; }
    void setButtonInsert(QAbstractButton *button, ClickHandler own = {});
    QAbstractButton *ButtonEdit() const { return m_edit.button; }
    void setButtonEdit(QAbstractButton *button, ClickHandler own = {});
    QAbstractButton *ButtonDelete() const { return m_delete.button; }
    void setButtonDelete(QAbstractButton *button, ClickHandler own = {});
    QAbstractButton *ButtonPost() const { return m_post.button; }
    void setButtonPost(QAbstractButton *button, ClickHandler own = {});
    QAbstractButton *ButtonPostInsert() const { return m_postInsert.button; }
    void setButtonPostInsert(QAbstractButton *button, ClickHandler own = {});

    // The control that gets the focus when the detail window opens.
    QWidget *FirstTabField() const { return m_firstTabField; }
    void setFirstTabField(QWidget *control) { m_firstTabField = control; }

    // Opens MainTable when it is closed.
    void OpenDataSet();
    // Appends a row (the dataset's own after-insert logic fills it),
    // optionally in the detail window.
    void Insert(bool ShowFormDetail);
    // The detail window on the current row, when there is one.
    void Edit();
    // Asks "Deseja excluir registro?" and deletes the current row in the
    // database in a transaction of its own; when the database refuses, the
    // transaction is rolled back, the pending changes are dropped (the row
    // is back) and the error is thrown on.
    void Delete();
    // Posts a row being edited or inserted and applies the pending changes
    // (each refused row goes to the dataset's reconcile event).
    void Post();
    // Shows the detail window modally; closing it with unsaved changes asks
    // "Deseja gravar os dados alterados ?" (Yes saves, No discards, Cancel
    // keeps the window open).
    void CreateFormDetail();
    // Focus on FirstTabField in the detail window.
    void FirstFucus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TakenButton
    {
        QPointer<QAbstractButton> button;
        ClickHandler own;
        QMetaObject::Connection connection;
    };

    void takeOver(TakenButton &slot, QAbstractButton *button, ClickHandler own, void (TztDataControl::*click)());
    void insertClick();
    void editClick();
    void deleteClick();
    void postClick();
    void postInsertClick();
    // Runs one click's work; errors go to the error box.
    void guarded(const std::function<void()> &work);
    bool editing() const;
    // The detail window's question when it closes with unsaved changes:
    // true when it may close.
    bool mayClose();

    QPointer<QWidget> m_window;
    QPointer<platform::data::ClientDataSet> m_mainTable;
    FormFactory m_formDetail;
    QPointer<QDialog> m_detail;
    QPointer<QWidget> m_firstTabField;
    TakenButton m_insert;
    TakenButton m_edit;
    TakenButton m_delete;
    TakenButton m_post;
    TakenButton m_postInsert;
};
