#pragma once

#include <QGroupBox>

class QLabel;
class TDMTelemarketing;
namespace platform::ui {
class DBLabel;
}

// The credit figures beside the order summary ("Limite Crédito - Cliente" or
// "- Rede"): credit limit, per-order limit, debit and balance of the
// customer (CDS_Financeiro) and of its network (CDS_FinanceiroRede). The
// column that does not judge the order reads "0,00".
class PainelCreditoPedido : public QGroupBox
{
    Q_OBJECT
public:
    explicit PainelCreditoPedido(TDMTelemarketing *dm, QWidget *parent = nullptr);

    // Network mode: the network's figures judge the order.
    void configura(bool modoRede);
    bool modoRede() const { return m_modoRede; }
    // The text shown for a figure ("LIMITE_CREDITO", ...) of a column.
    QString texto(bool rede, const QString &campo) const;

private:
    struct Coluna
    {
        QList<platform::ui::DBLabel *> valores;
    };
    TDMTelemarketing *m_dm;
    Coluna m_cliente;
    Coluna m_rede;
    bool m_modoRede = false;
};
