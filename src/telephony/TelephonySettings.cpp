/*
 * Finds the softphone's settings file, reads it and turns its lines into checked settings. read()
 * adds the file's path to whatever error parse() reports, and parse() works on text alone. The
 * first error found is the one kept, and with an error the kind falls back to None.
 */
#include "telephony/TelephonySettings.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStandardPaths>

namespace telephony {

QString TelephonySettings::settingsFilePath()
{
    const QByteArray fromEnv = qgetenv("TELEMARKETING_SOFTPHONE_FILE");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("telemarketing/softphone"));
}

TelephonySettings TelephonySettings::read()
{
    const QString path = settingsFilePath();
    QFile file(path);
    // A missing file is no error: the defaults have no kind and no error, so configured() is
    // false.
    if (!file.exists())
        return {};
    TelephonySettings s;
    // A file above 64 KiB is refused before its contents are loaded.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > 64 * 1024) {
        s.error = QStringLiteral("Não foi possível ler a configuração do softphone (%1).").arg(path);
        return s;
    }
    s = parse(QString::fromUtf8(file.readAll()));
    if (!s.error.isEmpty())
        s.error = QStringLiteral("A configuração do softphone (%1) não pode ser usada: %2").arg(path, s.error);
    return s;
}

TelephonySettings TelephonySettings::parse(const QString &text)
{
    TelephonySettings s;
    QString softphone;
    // Only the first problem is kept, so later ones that may follow from it do not hide the cause.
    const auto fail = [&s](const QString &why) {
        if (s.error.isEmpty())
            s.error = why;
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        // A "#" cuts the line wherever it stands, so no value can contain one.
        const qsizetype remark = line.indexOf(QLatin1Char('#'));
        if (remark >= 0)
            line.truncate(remark);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // The first "=" divides the line, so a value such as a dial-uri may hold further ones.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            fail(QStringLiteral("a linha %1 não tem a forma \"nome = valor\".").arg(n + 1));
            continue;
        }
        const QString name = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]*$"));
        if (name == u"softphone") {
            softphone = value;
        } else if (name == u"area-code") {
            // The pattern also matches an empty value; the size test is what refuses it here.
            if (!digitsOnly.match(value).hasMatch() || value.size() != 2 || value.startsWith(QLatin1Char('0')))
                fail(QStringLiteral("area-code deve ser um DDD de dois dígitos."));
            else
                s.areaCode.localAreaCode = value;
        } else if (name == u"long-distance-prefix") {
            // An empty prefix passes and means the same as leaving the line out.
            if (!digitsOnly.match(value).hasMatch() || value.size() > 5)
                fail(QStringLiteral("long-distance-prefix deve ter só dígitos (até cinco)."));
            else
                s.areaCode.longDistancePrefix = value;
        } else if (name == u"dial-uri") {
            // The character classes leave out "%", so a second %1 cannot match.
            static const QRegularExpression uri(QStringLiteral("^[A-Za-z0-9:@.;=_+-]*%1[A-Za-z0-9:@.;=_+-]*$"));
            if (!uri.match(value).hasMatch())
                fail(QStringLiteral("dial-uri deve conter %1 uma vez, sem espaços nem aspas."));
            else
                s.dialUri = value;
        } else if (name == u"ring-timeout") {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            if (!ok || seconds < 1 || seconds > 600)
                fail(QStringLiteral("ring-timeout deve ser de 1 a 600 segundos."));
            else
                s.ringTimeoutSeconds = seconds;
        } else {
            fail(QStringLiteral("o nome \"%1\" (linha %2) não é conhecido.").arg(name).arg(n + 1));
        }
    }
    // Checked after the loop so that the two lines may come in either order. Without the local
    // area code, local numbers could not be told from those that need the prefix.
    if (!s.areaCode.longDistancePrefix.isEmpty() && s.areaCode.localAreaCode.isEmpty())
        fail(QStringLiteral("long-distance-prefix pede area-code."));

    // A repeated softphone line replaces the earlier one, and its words are compared with case.
    const QStringList words = softphone.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        fail(QStringLiteral("falta a linha \"softphone = ...\"."));
    } else if (words.first() == u"tel" && words.size() == 1) {
        s.kind = Kind::TelUrl;
    } else if (words.first() == u"baresip" && words.size() == 2) {
        const QString address = words.at(1);
        // The last colon separates the port, because an IPv6 address has colons of its own:
        // "[::1]:4444" gives port 4444 and, without the brackets, host ::1.
        const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
        bool ok = false;
        const uint port = colon > 0 ? address.mid(colon + 1).toUInt(&ok) : 0;
        QString host = colon > 0 ? address.left(colon) : QString();
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
        // QHostAddress parses addresses and resolves no names, so "localhost" is refused as well.
        const QHostAddress ip(host);
        if (!ok || port == 0 || port > 65535 || ip.isNull()) {
            fail(QStringLiteral("o endereço de controle do baresip deve ser IP:porta (127.0.0.1:4444)."));
        } else if (!ip.isLoopback()) {
            // the control module takes commands from whoever connects: only
            // the workstation's own softphone
            fail(QStringLiteral("o endereço de controle do baresip deve ser o da própria estação (127.0.0.1)."));
        } else {
            s.kind = Kind::Baresip;
            s.controlHost = ip.toString();
            s.controlPort = quint16(port);
        }
    } else {
        fail(QStringLiteral("softphone deve ser \"baresip IP:porta\" ou \"tel\"."));
    }
    // One bad line disables even a valid softphone line. configured() stays true through the
    // error, which lets the call actions show it.
    if (!s.error.isEmpty())
        s.kind = Kind::None;
    return s;
}

} // namespace telephony
