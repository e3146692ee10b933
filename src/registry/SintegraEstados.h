#pragma once

// What the registry query knows of each state's page: which form receives
// the registration (and the image code), how it is sent, which picture holds
// the image code, and how the status is read from the result page.

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace registry {

// The query form of a state's page.
struct FormularioSintegra
{
    QString uf;
    // The form: its name, or its number among the page's forms (from 0).
    QVariant formulario;
    QString campoInscricao;           // receives the registration
    QString campoCodigo;              // receives the image code (empty: none)
    QList<QPair<QString, QString>> camposFixos; // set first (name, value)
    bool clicaCampoInscricao = false; // the registration box is clicked before it is filled
    QString botao;                    // clicked to send (empty: the form itself is submitted)
    bool botaoNoDocumento = false;    // the button is looked up in the page, not in the form

    // The description the fill-in script receives.
    QJsonObject paraScript(const QString &inscricao, const QString &codigo) const;
};

// The form of a state; nullptr for the states whose page is not filled in
// (DF, RS and any state not listed).
const FormularioSintegra *FormularioDoEstado(const QString &uf);

// States whose page shows an image code the operator types.
bool EstadoComCodigoImagem(const QString &uf);
// Number of the picture with the image code among the page's pictures
// (from 0); -1 for a state without one.
int ImagemCodigoDoEstado(const QString &uf);

// The status text of a result page, from the texts of its FONT elements in
// page order: after each label of the status (the last one found counts),
// the next text, or the fourth after it in MG, PA and AL. Empty when no
// label is found.
QString LeSituacaoCadastral(const QString &uf, const QStringList &textosFont);

// The verdict of a status text: enabled when, word for word and ignoring
// accents and case, it says "habilitado", "ativo" or "ativa" and not "não"
// ("INATIVO" and "NAO HABILITADO" are not enabled).
bool SituacaoHabilitada(const QString &situacao);

} // namespace registry
