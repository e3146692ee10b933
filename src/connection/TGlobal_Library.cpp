/*
 * Builds the container that holds the module's database connection and grid styles, and prepares
 * each database session as the connection opens. The constructor installs the column mapping rules
 * and the after-connect hook before anything can connect, then publishes the object as the
 * instance, its connection as the default for queries, and a clock source that asks the server.
 * The destructor withdraws those registrations. Other code reaches the connection through the free
 * function DBXConnection(), which throws while no instance exists.
 */
#include "connection/TGlobal_Library.h"

#include "connection/RolePassword.h"
#include "platform/Clock.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Query.h"

#include <QPointer>

#include <cmath>

using platform::data::Bind;
using platform::data::Connection;
using platform::data::FieldType;
using platform::data::MapRule;
using platform::data::SourceType;
using platform::ui::GridElement;
using platform::ui::GridStyle;
using platform::ui::GridStyleSheet;

namespace {

// Clears itself when the object is destroyed, so instance() gives nullptr and never a dangling
// pointer.
QPointer<TGlobal_Library> g_instance;

GridStyle makeStyle(const char *name, const char *background, const QColor &text,
                    const char *family, int pixelSize, bool bold = false)
{
    // The size is set in pixels, not points, so it doesn't follow the screen's DPI.
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return GridStyle{QString::fromLatin1(name), QColor(QString::fromLatin1(background)), text, font};
}

// "DEFAULT COMPANY" read as a number; missing or not a number (NaN and
// infinity included) gives 0.
double companyParameter(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? companyCode(value) : 0.0;
}

// The server's date and time, read on the connection given.
QDateTime serverMoment(Connection *connection)
{
    platform::data::Query q(connection);
    q.setSql(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    const QDateTime agora = q.fieldByName(QStringLiteral("Data")).asDateTime();
    q.close();
    return agora;
}

} // namespace

TGlobal_Library::TGlobal_Library(QObject *parent)
    : QObject(parent)
    , m_connection(new Connection(QStringLiteral("OracleConnection"), this))
{
    setObjectName(QStringLiteral("Global_Library"));
    m_connection->setObjectName(QStringLiteral("DBXConnection"));
    m_connection->typeMapping().setRules(columnMapRules());
    m_connection->setAfterConnect([this](Connection &c) { afterConnect(c); });
    createStyles();
    g_instance = this;
    // Queries built at run time use the shared connection unless told otherwise.
    platform::data::Query::setDefaultConnection(m_connection);
    // The server's day, for the controls that need it, while connected.
    platform::Clock::setServerSource([this] { return m_connection->isOpen() ? serverMoment(m_connection) : QDateTime(); });
}

TGlobal_Library::~TGlobal_Library()
{
    // Each registration is withdrawn only if it still points to this object, so one made later by
    // another instance stays in place.
    if (platform::data::Query::defaultConnection() == m_connection)
        platform::data::Query::setDefaultConnection(nullptr);
    // Closed here, while this object is still whole; the connection itself is a child and is
    // deleted later by QObject.
    m_connection->close();
    if (g_instance == this) {
        g_instance = nullptr;
        // The clock source captured this object, so leaving it set would let a later call reach
        // freed memory.
        platform::Clock::setServerSource({});
    }
}

TGlobal_Library *TGlobal_Library::instance()
{
    return g_instance;
}

QList<MapRule> TGlobal_Library::columnMapRules()
{
    // The Bcd rows pair digit counts with an integer type wide enough for them: two digits reach
    // 99 (Int8 holds 127), four reach 9999 (Int16 holds 32767) and eight reach 99999999, within
    // Int32. Their ranges don't overlap.
    return {
        {SourceType::FmtBcd, 0, 38, 1, 38, FieldType::Float},
        {SourceType::Bcd, 0, 2, 0, 0, FieldType::Int8},
        {SourceType::Bcd, 3, 4, 0, 0, FieldType::Int16},
        {SourceType::Bcd, 5, 8, 0, 0, FieldType::Int32},
        {SourceType::DateTime, -1, -1, -1, -1, FieldType::DateTime},
    };
}

void TGlobal_Library::afterConnect(Connection &connection)
{
    // SET ROLE ZENTA_USER IDENTIFIED BY <password>: the password goes to the
    // server apart from any statement text and is overwritten right after.
    QByteArray password = RolePassword::read();
    // The role comes first, so the two ZENTA calls below run with it enabled. If reading the
    // password throws, none of the three steps runs.
    connection.enableRole(QStringLiteral("ZENTA_USER"), password);
    connection.execute(QStringLiteral("BEGIN ZENTA.SET_NLS_PARAMETERS; END;"));
    connection.execute(QStringLiteral("BEGIN ZENTA.PKG_ZENTA.SET_EMPRESA(:empresa); END;"),
                       {Bind{QStringLiteral("empresa"), companyParameter(connection.param(QStringLiteral("DEFAULT COMPANY")))}});
}

void TGlobal_Library::createStyles()
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const QColor windowText; // the system's window-text colour
    for (const GridStyle &s : {
             makeStyle("cxStyle2", "#FFFFFF", black, "Verdana", 11),
             makeStyle("cxStyle3", "#F1F0ED", black, "Verdana", 11),
             makeStyle("cxStyle4", "#FFFFFF", black, "Verdana", 11),
             makeStyle("cxStyle5", "#D4D0C8", black, "Verdana", 11),
             makeStyle("cxStyle6", "#808080", QColor(0xD4, 0xD0, 0xC8), "Verdana", 11),
             makeStyle("cxStyle7", "#3A6EA5", white, "Verdana", 11),
             makeStyle("cxStyle8", "#DEDEBC", windowText, "Verdana", 11),
             makeStyle("cxStyle9", "#0A246A", white, "Verdana", 11),
             makeStyle("cxStyle10", "#D4D0C8", black, "Verdana", 11),
             makeStyle("cxStyle11", "#FFFFFF", QColor(0x0A, 0x24, 0x6A), "Verdana", 11),
             makeStyle("cxStyle12", "#0A246A", white, "Verdana", 11),
             makeStyle("cxStyle13", "#D4D0C8", black, "Tahoma", 13),
             makeStyle("cxStyle19", "#3A6EA5", white, "Tahoma", 13, true),
         }) {
        // Styles must be added before the sheets are built, because the sheets look them up by
        // name. cxStyle19 goes into neither sheet and is reached only through style().
        m_styles.addStyle(s);
    }

    // The style found is dereferenced at once, so every name used here must be in the list above.
    // The two sheets differ, apart from their names, only in the band header, which Default2 alone
    // sets.
    auto sheet = [this](const char *name, bool banded) {
        GridStyleSheet sheet(QString::fromLatin1(name), QStringLiteral("Windows Standard"));
        const auto use = [&](GridElement e, const char *style) { sheet.set(e, *m_styles.style(QString::fromLatin1(style))); };
        use(GridElement::Content, "cxStyle2");
        use(GridElement::ContentEven, "cxStyle3");
        use(GridElement::ContentOdd, "cxStyle4");
        use(GridElement::Inactive, "cxStyle9");
        use(GridElement::Selection, "cxStyle12");
        use(GridElement::Footer, "cxStyle5");
        use(GridElement::Group, "cxStyle6");
        use(GridElement::GroupByBox, "cxStyle7");
        use(GridElement::Header, "cxStyle8");
        use(GridElement::Indicator, "cxStyle10");
        use(GridElement::Preview, "cxStyle11");
        if (banded)
            use(GridElement::BandHeader, "cxStyle13");
        return sheet;
    };
    m_styles.addSheet(sheet("Default", false));
    m_styles.addSheet(sheet("Default2", true));
}

const GridStyleSheet &TGlobal_Library::Default() const
{
    return *m_styles.sheet(QStringLiteral("Default"));
}

const GridStyleSheet &TGlobal_Library::Default2() const
{
    return *m_styles.sheet(QStringLiteral("Default2"));
}

const GridStyle &TGlobal_Library::style(const QString &name) const
{
    // The name must be one that createStyles added; the assert checks this only in debug builds.
    const GridStyle *s = m_styles.style(name);
    Q_ASSERT(s);
    return *s;
}

double companyCode(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

Connection &DBXConnection()
{
    // Tells only that the container exists: the connection returned may still be closed.
    TGlobal_Library *library = TGlobal_Library::instance();
    if (!library)
        throw platform::data::DatabaseError(QStringLiteral("O módulo não está carregado (Global_Library ausente)."));
    return *library->DBXConnection();
}
