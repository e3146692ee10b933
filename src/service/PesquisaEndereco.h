#pragma once

#include <QString>

class QLineEdit;
class TztPesquisa;

// The lookups of the customer's address windows: a postal code of
// ZENTA_FIN.CEP with its street, city and state, and a state of
// ZENTA_MAT.ESTADO. Each returns its code into `retorno`.
void ConfiguraPesquisaCep(TztPesquisa *pesquisa, QLineEdit *retorno, const QString &mensagemNaoEncontrado);
void ConfiguraPesquisaUf(TztPesquisa *pesquisa, QLineEdit *retorno);
