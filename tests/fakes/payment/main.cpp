// The card payment-link fake as a program of its own, for the demo:
//   fake-payment-link [--port N] [--client-id ID] [--client-secret-file FILE]
//                     [--links-file FILE]
// Serves http://127.0.0.1:N/api/public until it is stopped (SIGTERM/SIGINT).
// The links file names the links the demo company already has, one a line:
// the link's id, its short address and the order's card situation, separated
// by tabs; "P" links are payable, "A" ones paid, "R" ones denied.
// The client secret is read from a file (never from the command line, where
// every user of the machine could read it); without one the service accepts
// the placeholder credentials of the demo's integration row.
#include "FakePaymentLink.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2];

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the card payment-link service."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1."), QStringLiteral("N"), QStringLiteral("47801")});
    parser.addOption({QStringLiteral("client-id"), QStringLiteral("Client id accepted."), QStringLiteral("ID"),
                      QStringLiteral("configure-o-client-id")});
    parser.addOption({QStringLiteral("client-secret-file"), QStringLiteral("File holding the client secret."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("links-file"), QStringLiteral("Links the service knows from the start."),
                      QStringLiteral("FILE")});
    parser.process(app);

    QString secret = QStringLiteral("configure-o-client-secret");
    if (parser.isSet(QStringLiteral("client-secret-file"))) {
        QFile f(parser.value(QStringLiteral("client-secret-file")));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "fake-payment-link: cannot read the client secret file\n");
            return 2;
        }
        secret = QString::fromUtf8(f.readAll()).trimmed();
    }

    fakes::FakePaymentLinkService service(parser.value(QStringLiteral("client-id")), secret);
    const quint16 port = service.start(quint16(parser.value(QStringLiteral("port")).toUInt()));
    if (port == 0) {
        std::fprintf(stderr, "fake-payment-link: cannot listen on port %s\n", qPrintable(parser.value(QStringLiteral("port"))));
        return 1;
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    }
    if (parser.isSet(QStringLiteral("links-file"))) {
        QFile f(parser.value(QStringLiteral("links-file")));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "fake-payment-link: cannot read the links file\n");
            return 2;
        }
        int adopted = 0;
        while (!f.atEnd()) {
            const QStringList campos = QString::fromUtf8(f.readLine()).trimmed().split(u'\t');
            if (campos.size() < 3 || campos[0].isEmpty())
                continue;
            service.adoptLink(campos[0], campos[1]);
            if (campos[2] == u"A")
                service.pay(campos[0], QStringLiteral("Paid"), 0);
            else if (campos[2] == u"R")
                service.pay(campos[0], QStringLiteral("Denied"), 0);
            ++adopted;
        }
        std::printf("fake-payment-link: %d links of the demo known\n", adopted);
    }
    std::printf("fake-payment-link: serving %s\n", qPrintable(service.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
