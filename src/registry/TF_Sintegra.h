#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

// The state tax-registry query: opens the state's query page in the embedded
// browser, lets the operator type the page's image code where the state asks
// for one, fills in and sends the registration, and reads the registration's
// status from the result page.
//
// The caller creates the window, calls ConsultarIE once and releases it.
class TF_Sintegra : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Sintegra(QWidget *parent = nullptr);
    ~TF_Sintegra() override;

    // Queries the registration pInscricaoEstadual of the state pEstado:
    //   0  the status says the registration is enabled,
    //   1  the status says it is not,
    //  -1  not completed: the operator closed the window, the page did not
    //      load in time, the state's page is not filled in, or the result page
    //      shows no status.
    // With 0 and 1, pResultadoPesquisa gets the status text and pHTMLStream
    // the result page (the body's HTML, UTF-8); with -1 both stay unchanged.
    // A state without a query address: "Site não cadastrado para o Estado",
    // then the calling operation stops quietly (platform::data::Abort).
    // A script that fails on the page raises platform::web::ScriptError.
    int ConsultarIE(const QString &pEstado, const QString &pInscricaoEstadual, QString &pResultadoPesquisa,
                    QByteArray &pHTMLStream);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;

    int exibe(void (TF_Sintegra::*aoExibir)());
    void abrePagina();
    void enviaConsulta();
    void WebBrowser1DocumentComplete();
    void WebBrowser1LoadFailed();
    void buscaImagemCodigo(std::function<void()> depois);
    void leResultado(std::function<void()> depois);
    using RespostaScript = std::function<void(const QString &resposta, const QString &erro)>;
    RespostaScript seguir(std::function<void(const QString &)> depois);
    RespostaScript seguir(std::function<void()> depois);
    void falhou(std::exception_ptr erro);
};
