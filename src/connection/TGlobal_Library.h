#pragma once

#include "platform/data/Connection.h"
#include "platform/ui/GridStyles.h"

#include <QObject>

// The module's shared, never-shown container: the database connection every
// window and routine uses, and the grid styles that give all grids one look.
// Created closed when the module loads, opened by DBSyncXE, freed by LibExit.
class TGlobal_Library : public QObject
{
    Q_OBJECT
public:
    explicit TGlobal_Library(QObject *parent = nullptr);
    ~TGlobal_Library() override;

    // The one instance while the module is loaded (nullptr after LibExit).
    static TGlobal_Library *instance();

    platform::data::Connection *DBXConnection() const { return m_connection; }

    const platform::ui::GridStyleRepository &Main_StyleRepository() const { return m_styles; }
    const platform::ui::GridStyleSheet &Default() const;
    const platform::ui::GridStyleSheet &Default2() const;
    const platform::ui::GridStyle &style(const QString &name) const;

    // The column type mapping rules of the connection (first match wins).
    static QList<platform::data::MapRule> columnMapRules();

private:
    void createStyles();
    void afterConnect(platform::data::Connection &connection);

    platform::data::Connection *m_connection;
    platform::ui::GridStyleRepository m_styles;
};

// A company code as the connection takes it: NaN and infinity give 0.
double companyCode(double value);

// The shared connection; throws when the module holds none.
platform::data::Connection &DBXConnection();
