#pragma once

// Common database routines every window calls for small, recurring questions
// (server date, current company, ...). Each routine runs one statement on the
// shared connection DBXConnection and frees its query on every path.

#include <QDateTime>
#include <QVariant>

// Date and time of the database server.
QDateTime RetornaDataServidor();

// The current company of the connection (0 when none is set).
QVariant RetornaEmpresa();
