// The registry fixture pages as a stand-alone server, for the demo:
//   registry-fixtures [--port N]      (default 47802; 0 picks a free port)
// Prints the address it listens on, then every request it serves.

#include "RegistryFixtureServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local copies of the state tax-registry query pages."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("N"),
                                  QStringLiteral("47802"));
    parser.addOption(port);
    parser.process(app);

    RegistryFixtureServer server;
    server.setVerbose(true);
    if (!server.listen(quint16(parser.value(port).toUInt()))) {
        QTextStream(stderr) << "registry-fixtures: cannot listen on 127.0.0.1:" << parser.value(port) << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "listening on " << server.baseUrl() << Qt::endl;
    return app.exec();
}
