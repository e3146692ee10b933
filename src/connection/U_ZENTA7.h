#pragma once

// Common routines every window calls: small database questions on the shared
// connection (each runs one statement on a query of its own, freed on every
// path), the in-clause table, and a few user-interface chores (enabling the
// controls of a panel, setting a check box without its click logic, saving
// and restoring the filter check boxes of a window).

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class QObject;
class QWidget;

// The database user of the connection.
QString RetornaUsuarioBanco();

// The first column of the first row of "SELECT campo FROM tabela WHERE
// campoChave = :1", as text (a null column gives ""); Null when there is no row.
QVariant RetornaValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                           const QVariant &valorChave);

// A column of the installation's settings (first row of ZENTA.CONFIG_ZENTA)
// with its own type; Null when the table is empty or the column is null.
QVariant RetornaConfiguracao(const QString &campo);

// The current company of the connection, as an integer (0 when none).
QVariant RetornaEmpresa();

// The next value of a sequence. Any failure raises "Sequence <name> não existe!".
double RetornaSequencial(const QString &sequencia);

// Date and time of the database server.
QDateTime RetornaDataServidor();

// The in-clause table: lists of values passed to SQL under a numeric key.
void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant &valor); // "Tipo de dado inválido!" for other types
// A whole list under one key in one statement (the values checked first;
// one statement per column when numbers, dates and texts are mixed).
void InsereClausulaIn(int chave, const QVariantList &valores);

// Replaces every occurrence, scanning left to right; replacements are not searched again.
QString SubstituiTexto(const QString &texto, const QString &localizar, const QString &substituir);

// The ATIVA flag of an entity; 0 when it does not exist or the flag is null.
int RetornaEntidadeAtiva(double idEntidade);

// Enables (habilita) or disables the controls inside a container, nested
// containers first: plain and data-bound edit boxes become read-only or
// editable; memos, numeric edits, buttons, check and radio boxes, radio
// groups and date editors are enabled or disabled; anything else (labels,
// grids, panels, the other editors) keeps its state.
void HabilitaComponentes(QWidget *container, bool habilita);

// How HabilitaComponentes treats a control class and its descendants
// (registered rules are tried first, in order of registration).
enum class RegraHabilitacao { SomenteLeitura, Habilitar, Manter };
void RegistraRegraHabilitacao(const char *className, RegraHabilitacao regra);

// Sets a check box without running its click logic: only for the classes
// registered as check boxes, matched exactly (QCheckBox, and the module's
// data-aware check box once it registers); anything else is left alone.
void SetCheckedSemEvento(bool checked, QObject *componente);
void RegistraClasseCheckBox(const char *className);

// The user's private temporary folder (created on first use, mode 0700),
// ending with "/".
QString RetornaPastaTemporaria();

// Index of the first line of the range holding the text (case-sensitive);
// -1 when none. A negative or inverted range searches the whole list.
int LocalizaNaLista(const QStringList &lista, const QString &texto, int inicio, int fim);

// The filter check boxes of a window: component name and the check box.
using ListaComponentesFiltro = QList<QPair<QString, QObject *>>;

// Saves (modo 'E') or restores (any other mode) the states of the filter check
// boxes in the window's section of "FiltrosTelemarketing.ini" in the temporary
// folder. True when saved or restored; never raises.
bool PersisteFiltros(QChar modo, QWidget *janela, const ListaComponentesFiltro &lista);
