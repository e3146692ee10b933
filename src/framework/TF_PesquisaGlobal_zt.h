#pragma once

#include "platform/data/Query.h"

#include <QDialog>
#include <QIcon>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace platform::data {
class ClientDataSet;
class Connection;
}

namespace platform::ui {
class GridView;
}

enum class pgStyle { pgSingle, pgWordSearch };

// The lookup dialog: a searchable grid over the rows of a lookup statement
// whose select list captions its columns with double-quoted aliases
// (C.CODIGO_CLIENTE "Código"). The operator picks a column, an operator
// and a text; with every row loaded the grid is filtered as the text is
// typed, otherwise the search runs in the database on Enter, F3 or
// "Localizar" and the rows are read in packets, the next one when the
// operator reaches the last row. OK (Enter in the grid, a double click)
// returns the chosen row's value of the result column; Cancel (Esc)
// returns Null.
//
// Everything typed is passed to the database as a bound value, and the
// statement's own parameters keep their binds (setParams).
class TF_PesquisaGlobal_zt : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal_zt(QWidget *parent = nullptr, platform::data::Connection *connection = nullptr);
    ~TF_PesquisaGlobal_zt() override;

    // The glyph of the search (a magnifying glass), on the dialog's find
    // button and on the lookup buttons that open it.
    static QIcon glyph();

    // Values of the statement's named parameters, bound on every run.
    void setParams(const platform::data::Params &params);

    // Shows the dialog modally over the statement's rows. ResultField,
    // DefaultField and DefaultOperator are 1-based; PacketRecord -1 loads
    // every row and filters in memory, any other value searches in the
    // database. OrderField (a caption) orders the rows at first.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  int PacketRecord, const QString &OrderField = {});

    // Open without showing: reads the rows and lays out the dialog; false
    // (after the error box) when the statement fails.
    bool Prepare(const QString &SQL, int DefaultField, int DefaultOperator, pgStyle Style, int PacketRecord,
                 const QString &OrderField = {});

    // The captions of the statement's columns, in order.
    const QStringList &Campos() const;
    // The statement's select list captions (every double-quoted alias, each
    // once, in order of appearance).
    static QStringList captionsOf(const QString &sql);

    // After Open returned a value: the chosen row's value and text of a
    // 1-based column.
    QVariant chosenValue(int column) const;
    QString chosenText(int column) const;

    // Runs the search as typed (in memory or in the database).
    void Localizar();
    // The statement text the rows were last read with.
    QString commandText() const;

    platform::data::ClientDataSet *cdsPesquisa() const;
    platform::ui::GridView *grid() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> const d;
};
