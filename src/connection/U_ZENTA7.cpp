/*
 * Offers plain functions over the shared connection, together with helpers that enable controls,
 * set check boxes silently and keep a window's filter boxes in a file. The database functions
 * throw when the module isn't loaded, since they all go through DBXConnection().
 * HabilitaComponentes and SetCheckedSemEvento consult two process-wide lists that other code
 * extends by registering class names, so registration has to come before their use.
 * PersisteFiltros builds on the helpers: it places its file with RetornaPastaTemporaria, finds
 * lines with LocalizaNaLista and restores boxes through SetCheckedSemEvento.
 */
#include "connection/U_ZENTA7.h"

#include "connection/TGlobal_Library.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <vector>

using platform::data::DatabaseError;
using platform::data::FieldType;
using platform::data::Query;

namespace {

// A query on the shared connection, closed when it goes out of scope.
struct RoutineQuery
{
    explicit RoutineQuery(const QString &sql) : query(&DBXConnection()) { query.setSql(sql); }
    // Runs on early returns and exceptions too, so the routines below needn't close the query on
    // each path.
    ~RoutineQuery() { query.close(); }
    Query query;
};

std::vector<QByteArray> &checkBoxClasses()
{
    // A static inside the function is built on first use, so a class can be registered from
    // another file's static initialiser whatever the order of initialisation.
    static std::vector<QByteArray> classes{QByteArrayLiteral("QCheckBox")};
    return classes;
}

std::vector<std::pair<QByteArray, RegraHabilitacao>> &enableRules()
{
    static std::vector<std::pair<QByteArray, RegraHabilitacao>> rules;
    return rules;
}

} // namespace

QString RetornaUsuarioBanco()
{
    // the login of the session: the same until the connection is opened again
    return DBXConnection()
        .sessionValue(QStringLiteral("USER"),
                      [] {
                          // USER is a reserved word, so the alias has to be quoted.
                          RoutineQuery q(QStringLiteral("select user \"USER\" from dual"));
                          q.query.open();
                          return QVariant(q.query.fieldByName(QStringLiteral("USER")).asString());
                      })
        .toString();
}

QVariant RetornaValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                           const QVariant &valorChave)
{
    // SQL can bind values but not names, so the table and both columns are joined into the text
    // and must be names fixed by the program, never typed input. Only the key value is bound.
    RoutineQuery q(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela
                   + QStringLiteral(" WHERE ") + campoChave + QStringLiteral(" = :1"));
    q.query.paramByName(QStringLiteral("1")).setValue(valorChave);
    q.query.open();
    if (q.query.isEmpty())
        return {};
    // The first row's value comes back as text whatever the column's type, so a numeric 42 gives
    // "42". An invalid QVariant means that no row has the key.
    return QVariant(q.query.field(0)->asString());
}

QVariant RetornaConfiguracao(const QString &campo)
{
    RoutineQuery q(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ZENTA.CONFIG_ZENTA"));
    q.query.open();
    if (q.query.isEmpty())
        return {};
    const platform::data::Field &f = q.query.fieldByName(campo);
    // Unlike RetornaValorCampo, this keeps the field's own type. A missing row and a NULL column
    // both give an invalid QVariant, so the caller can't tell them apart.
    return f.isNull() ? QVariant() : f.value();
}

QVariant RetornaEmpresa()
{
    // Asks the same server package to which afterConnect gives the company code, rather than
    // rereading the connection parameter. A select from dual gives one row, so there is no test
    // for an empty result.
    RoutineQuery q(QStringLiteral("select ZENTA.PKG_ZENTA.Get_Empresa EMPRESA from dual"));
    q.query.open();
    return QVariant(q.query.fieldByName(QStringLiteral("EMPRESA")).asInteger());
}

double RetornaSequencial(const QString &sequencia)
{
    const QString nome = sequencia.trimmed();
    try {
        // Each call advances the sequence, and a rollback doesn't give the number back.
        RoutineQuery q(QStringLiteral("SELECT ") + nome + QStringLiteral(".NEXTVAL SEQUENCIAL FROM DUAL"));
        q.query.open();
        // The empty text is never shown: this only jumps to the handler below, which writes the
        // message.
        if (q.query.isEmpty())
            throw DatabaseError(QString());
        return q.query.fieldByName(QStringLiteral("SEQUENCIAL")).asFloat();
    } catch (...) {
        // Any failure above, a lost connection included, leaves with this one text; the first
        // error isn't kept.
        throw DatabaseError(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!"));
    }
}

QDateTime RetornaDataServidor()
{
    RoutineQuery q(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.query.open();
    const QDateTime agora = q.query.fieldByName(QStringLiteral("Data")).asDateTime();
    q.query.close();
    return agora;
}

void LimpaClausulaIn(int chave)
{
    // The inserts below only add rows, so a key that is used again must be cleared first or its
    // old values stay in the list.
    RoutineQuery q(QStringLiteral("DELETE ZENTA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.query.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    q.query.execSql();
}

namespace {

// The column of ZENTA.CLAUSULA_IN a value goes to, as the statement's second
// line writes it, and the value as it is bound; "Tipo de dado inválido!" for
// any other type.
std::pair<QString, QVariant> colunaClausulaIn(const QVariant &valor)
{
    // A null value is treated as an unknown type and so reaches the default, which throws. So does
    // any type not listed, such as bool or qlonglong. The fragments returned also close the
    // statement's column list.
    switch (valor.isNull() ? QMetaType::UnknownType : valor.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        return {QStringLiteral("NUMERO ) "), valor.toInt()};
    case QMetaType::Float:
    case QMetaType::Double:
        return {QStringLiteral("NUMERO ) "), valor.toDouble()};
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return {QStringLiteral("DATA )"), valor};
    case QMetaType::QString:
        return {QStringLiteral("CARACTER ) "), valor};
    default:
        throw DatabaseError(QStringLiteral("Tipo de dado inválido!"));
    }
}

} // namespace

void InsereClausulaIn(int chave, const QVariant &valor)
{
    // The type is checked before a query exists. The fragment joined into the text is one of three
    // fixed ones, so no part of the value enters the statement.
    const auto [coluna, dados] = colunaClausulaIn(valor);
    RoutineQuery q(QStringLiteral("INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , \n") + coluna
                   + QStringLiteral("\nVALUES ( :CHAVE , :DADOS )"));
    q.query.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    q.query.paramByName(QStringLiteral("DADOS")).setValue(dados);
    q.query.execSql();
}

void InsereClausulaIn(int chave, const QVariantList &valores)
{
    // Every value is checked before anything is written.
    QList<std::pair<QString, QVariantList>> porColuna;
    // Groups the values by column, in the order the columns first appear: 1, "A", 2.5 gives NUMERO
    // with 1 and 2.5, then CARACTER with "A", hence two statements instead of three. An empty list
    // makes no group and writes nothing.
    for (const QVariant &valor : valores) {
        auto [coluna, dados] = colunaClausulaIn(valor);
        // A linear search is enough, as there can be three groups at most.
        auto grupo = std::find_if(porColuna.begin(), porColuna.end(), [&](const auto &g) { return g.first == coluna; });
        if (grupo == porColuna.end())
            porColuna.append({coluna, {dados}});
        else
            grupo->second.append(dados);
    }
    platform::data::Connection &conexao = DBXConnection();
    for (const auto &[coluna, dados] : std::as_const(porColuna)) {
        // The key is bound as a single value beside the whole list of data.
        const platform::data::Binds binds{{QStringLiteral("CHAVE"), qlonglong(chave)}, {QStringLiteral("DADOS"), dados}};
        if (conexao.dialect() == platform::data::Dialect::PostgreSQL) {
            // the list as one array, unnested by the server
            conexao.execute(QStringLiteral("INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , \n") + coluna
                                + QStringLiteral("\nSELECT :CHAVE , UNNEST(:DADOS)"),
                            binds);
        } else {
            // array DML: one statement, executed once for the whole list
            conexao.executeBatch(QStringLiteral("INSERT INTO ZENTA.CLAUSULA_IN ( CHAVE , \n") + coluna
                                     + QStringLiteral("\nVALUES ( :CHAVE , :DADOS )"),
                                 binds);
        }
    }
}

QString SubstituiTexto(const QString &texto, const QString &localizar, const QString &substituir)
{
    // An empty search text would match at the same place for ever, and the loop below would not
    // end.
    if (localizar.isEmpty())
        return texto;
    QString resultado;
    qsizetype inicio = 0;
    for (;;) {
        const qsizetype achado = texto.indexOf(localizar, inicio, Qt::CaseSensitive);
        if (achado < 0)
            break;
        resultado += QStringView(texto).mid(inicio, achado - inicio);
        resultado += substituir;
        // Goes on after the match in the original text, so inserted text is never searched again:
        // replacing "a" with "aa" in "aba" gives "aabaa" and stops.
        inicio = achado + localizar.size();
    }
    resultado += QStringView(texto).mid(inicio);
    return resultado;
}

int RetornaEntidadeAtiva(double idEntidade)
{
    RoutineQuery q(QStringLiteral(" select ativa \n   from zenta_ven.entidade \n  where id_entidade = :id_entidade "));
    q.query.paramByName(QStringLiteral("id_entidade")).setAsFloat(idEntidade);
    q.query.open();
    // An entity that doesn't exist gives 0, the same as one whose ativa is 0.
    return q.query.isEmpty() ? 0 : q.query.fieldByName(QStringLiteral("ativa")).asInteger();
}

void RegistraRegraHabilitacao(const char *className, RegraHabilitacao regra)
{
    // regraDe takes the first rule that matches, subclasses included, so a derived class must be
    // registered before its base, and registering a class again doesn't change its rule.
    enableRules().emplace_back(QByteArray(className), regra);
}

namespace {

RegraHabilitacao regraDe(const QWidget *w)
{
    // Registered rules come before the built-in ones and can override them: a QLineEdit subclass
    // registered as Habilitar is disabled instead of becoming read-only.
    for (const auto &[name, regra] : enableRules()) {
        if (w->inherits(name.constData()))
            return regra;
    }
    if (qobject_cast<const QLineEdit *>(w))
        return RegraHabilitacao::SomenteLeitura;
    if (qobject_cast<const QTextEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QDateTimeEdit *>(w))
        return RegraHabilitacao::Habilitar;
    // Labels, panels and other unlisted classes are left as they are.
    return RegraHabilitacao::Manter;
}

// A control that holds other controls of the window (panels, group boxes,
// tab pages); composite editors keep their inner parts to themselves.
bool ehConteiner(const QWidget *w)
{
    // A spin box has a QLineEdit inside; going into it would apply the line edit's rule to that
    // inner part as well as the editor's own rule.
    if (w->inherits("QAbstractSpinBox") || w->inherits("QComboBox") || w->inherits("QAbstractItemView")
        || w->inherits("QTextEdit") || w->inherits("QPlainTextEdit") || w->inherits("QLineEdit")
        || w->inherits("QAbstractButton"))
        return false;
    return !w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty();
}

} // namespace

void HabilitaComponentes(QWidget *container, bool habilita)
{
    if (!container)
        return;
    // Only direct children are taken, because the recursion covers the deeper levels. The
    // container passed in is not changed itself.
    const QList<QWidget *> filhos = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *w : filhos) {
        if (ehConteiner(w))
            HabilitaComponentes(w, habilita);
        // A panel normally gets Manter: disabling it would also disable everything inside, and its
        // line edits would be greyed rather than read-only.
        switch (regraDe(w)) {
        case RegraHabilitacao::SomenteLeitura:
            // Set by property name, so registered classes that have a readOnly property need no
            // cast here.
            w->setProperty("readOnly", !habilita);
            break;
        case RegraHabilitacao::Habilitar:
            w->setEnabled(habilita);
            break;
        case RegraHabilitacao::Manter:
            break;
        }
    }
}

void RegistraClasseCheckBox(const char *className)
{
    checkBoxClasses().emplace_back(className);
}

void SetCheckedSemEvento(bool checked, QObject *componente)
{
    if (!componente)
        return;
    // The name is compared exactly, not with inherits as in regraDe, so a QCheckBox subclass with
    // its own Q_OBJECT is ignored until it is registered.
    const QByteArray classe(componente->metaObject()->className());
    bool conhecida = false;
    for (const QByteArray &c : checkBoxClasses())
        conhecida = conhecida || c == classe;
    if (!conhecida)
        return;
    // Keeps slots connected to the box from running during the change; the blocker restores the
    // earlier state when it goes out of scope.
    const QSignalBlocker semEventos(componente);
    componente->setProperty("checked", checked);
}

QString RetornaPastaTemporaria()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    const QString pasta = QDir(base).filePath(QStringLiteral("telemarketing"));
    QDir().mkpath(pasta);
    // Applied on every call, so a folder that already existed is also limited to its owner.
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // cleanPath drops a trailing slash, so it is added last; callers append the file name
    // directly.
    return QDir::cleanPath(pasta) + u'/';
}

int LocalizaNaLista(const QStringList &lista, const QString &texto, int inicio, int fim)
{
    // A negative or reversed range means the whole list. With five lines, (-1, -1) and (4, 2) both
    // search 0 to 4, while (3, 99) is cut to 3 to 4 below. For an empty list the end becomes -1
    // and the loop doesn't run.
    if (inicio < 0 || fim < 0 || fim < inicio) {
        inicio = 0;
        fim = int(lista.size()) - 1;
    }
    fim = qMin(fim, int(lista.size()) - 1);
    if (texto.isEmpty())
        return -1;
    for (int i = inicio; i <= fim; ++i) {
        // A line matches when it contains the text anywhere, so callers must pass a text
        // distinctive enough for the line they want.
        if (lista[i].contains(texto, Qt::CaseSensitive))
            return i;
    }
    return -1;
}

namespace {

// One file serves all windows; each has its own section, named after its class.
const QString kArquivoFiltros = QStringLiteral("FiltrosTelemarketing.ini");

QString linhaComponente(const QString &nome, bool marcado)
{
    // Ticked is written as -1, which lerBooleano reads back as true because it isn't 0.
    return QStringLiteral("componente valor=\"") + (marcado ? QStringLiteral("-1") : QStringLiteral("0"))
        + QStringLiteral("\">") + nome + QStringLiteral("</componente>");
}

// The line of a component is found by its name as the line writes it.
QString marcaDoComponente(const QString &nome)
{
    // The leading sign ties the match to the start of the name, so looking for "Agenda" doesn't
    // find the line of "SemAgenda".
    return u'>' + nome + QStringLiteral("</componente>");
}

// Accepts true and false in any case, or an integer, where anything but 0 is true. "abc" or an
// empty text gives no value, and the caller then leaves the box alone.
std::optional<bool> lerBooleano(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n != 0;
}

bool lerLinhas(const QString &arquivo, QStringList &linhas)
{
    // False means that the file couldn't be opened; an empty file gives true and adds no lines.
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    while (!in.atEnd())
        linhas << in.readLine();
    return true;
}

bool estadoMarcado(QObject *o)
{
    // A null object, or one without a checked property, counts as unticked.
    return o && o->property("checked").toBool();
}

} // namespace

bool PersisteFiltros(QChar modo, QWidget *janela, const ListaComponentesFiltro &lista)
{
    try {
        if (lista.isEmpty() || !janela)
            return false;
        const QString arquivo = RetornaPastaTemporaria() + kArquivoFiltros;
        const QString classe = QString::fromLatin1(janela->metaObject()->className());
        const QString inicioSecao = u'<' + classe + u'>';
        const QString fimSecao = QStringLiteral("</") + classe + u'>';
        QStringList linhas;

        // E in either case saves; any other letter loads.
        if (modo.toUpper() == u'E') {
            // A file that exists but can't be read stops the save, since writing on would drop the
            // other windows' sections. A missing file simply starts from no lines.
            if (QFileInfo::exists(arquivo) && !lerLinhas(arquivo, linhas))
                return false;
            const int inicio = LocalizaNaLista(linhas, inicioSecao, -1, -1);
            int fim = LocalizaNaLista(linhas, fimSecao, -1, -1);
            // A missing end gives -1, which is below any start found, so this also covers a
            // section without its end. In each of these cases a new section is appended.
            if (inicio < 0 || fim < inicio) {
                linhas << inicioSecao << QStringLiteral("<componentes>");
                for (const auto &[nome, caixa] : lista)
                    linhas << linhaComponente(nome, estadoMarcado(caixa));
                linhas << QStringLiteral("</componentes>") << fimSecao;
            } else {
                for (const auto &[nome, caixa] : lista) {
                    const QString nova = linhaComponente(nome, estadoMarcado(caixa));
                    const int i = LocalizaNaLista(linhas, marcaDoComponente(nome), inicio, fim);
                    if (i >= 0) {
                        // Replaced in place, so the other lines of the section, even those of
                        // components not in this list, stay as they are.
                        linhas[i] = nova;
                    } else {
                        // inside the list of components, before its end when there is one
                        const int fimLista = LocalizaNaLista(linhas, QStringLiteral("</componentes>"), inicio, fim);
                        linhas.insert(fimLista >= 0 ? fimLista : fim, nova);
                        // The insertion moved the section's end down by one. With the list ending
                        // at 3 and the section at 4, the new line takes 3 and the section now ends
                        // at 5; without this step the next searches would miss its last line.
                        ++fim;
                    }
                }
            }
            // Written to a temporary file that replaces the old one only on commit, so a failure
            // on the way leaves the earlier filters intact.
            QSaveFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
                return false;
            QTextStream out(&f);
            for (const QString &l : std::as_const(linhas))
                out << l << '\n';
            // Pushes the text still held by the stream into the file; a commit before this would
            // save it incomplete.
            out.flush();
            if (!f.commit())
                return false;
            // Done after the commit, when the new file stands under its final name.
            QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return true;
        }

        if (!QFileInfo::exists(arquivo) || !lerLinhas(arquivo, linhas))
            return false;
        const int inicio = LocalizaNaLista(linhas, inicioSecao, -1, -1);
        if (inicio < 0)
            return false;
        int fim = LocalizaNaLista(linhas, fimSecao, inicio, int(linhas.size()) - 1);
        // Without an end line, the section is taken to run to the end of the file.
        if (fim < 0)
            fim = int(linhas.size()) - 1;
        for (const auto &[nome, caixa] : lista) {
            Q_UNUSED(caixa)
            const int i = LocalizaNaLista(linhas, marcaDoComponente(nome), inicio, fim);
            // A component with no saved line keeps its present state, and the load still returns
            // true.
            if (i < 0)
                continue;
            const QString &linha = linhas[i];
            // Takes the text between the quotes. In a line saved with -1 the opening pair is found
            // at 16 and the closing pair at 20, so mid(18, 2) gives "-1". A line without both
            // marks in this order is skipped.
            const qsizetype de = linha.indexOf(QStringLiteral("=\""));
            const qsizetype ate = linha.indexOf(QStringLiteral("\">"));
            if (de < 0 || ate < de + 2)
                continue;
            const std::optional<bool> marcado = lerBooleano(linha.mid(de + 2, ate - de - 2));
            if (!marcado)
                continue;
            // The box is looked up by name in the window, not taken from the list, and a name not
            // found is ignored. Its signals stay blocked, so loading doesn't set off the slots
            // connected to it.
            SetCheckedSemEvento(*marcado, janela->findChild<QObject *>(nome));
        }
        return true;
    } catch (...) {
        // Callers see every failure as false; no exception leaves this function.
        return false;
    }
}
