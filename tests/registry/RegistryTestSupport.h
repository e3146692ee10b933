#pragma once

// Shared by the registry tests: the local registry pages as the states'
// query addresses of a test database, and pictures compared pixel for pixel.

#include "RegistryFixtureServer.h"
#include "TestDatabase.h"

#include <QImage>
#include <QStringList>

namespace registrytest {

// Every state of the fixture pages, pointed at the server.
inline void pointStatesAt(const testsupport::TestDatabase &db, const RegistryFixtureServer &server)
{
    static const char *const states[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                         "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    QStringList rows;
    for (const char *uf : states)
        rows << QStringLiteral("('%1', 'Estado %1', '%2/%3/')").arg(QLatin1String(uf), server.baseUrl(),
                                                                  QString::fromLatin1(uf).toLower());
    db.exec(QStringLiteral("DELETE FROM zenta_mat.estado;"
                           "INSERT INTO zenta_mat.estado (uf, nome, site_sintegra) VALUES ")
            + rows.join(u',') + QStringLiteral(", ('EX', 'Exterior', NULL)"));
}

// Pixel for pixel (resolution and colour space differ by where a picture
// was made).
inline bool samePixels(const QImage &a, const QImage &b)
{
    if (a.isNull() || a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            if (x.pixel(col, row) != y.pixel(col, row))
                return false;
    return true;
}

} // namespace registrytest
