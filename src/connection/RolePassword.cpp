#include "connection/RolePassword.h"

#include "platform/data/DatabaseError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace RolePassword {

QString settingsFilePath()
{
    const QByteArray fromEnv = qgetenv("TELEMARKETING_ROLE_PASSWORD_FILE");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("telemarketing/role-password"));
}

QString read()
{
    using platform::data::DatabaseError;
    const QString path = settingsFilePath();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        throw DatabaseError(
            QStringLiteral("A senha do papel do banco de dados não está configurada (arquivo %1).").arg(path));
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_uid != ::geteuid()) {
        throw DatabaseError(QStringLiteral("O arquivo da senha do papel do banco de dados (%1) deve "
                                           "pertencer ao usuário e ser legível só por ele (modo 600).")
                                .arg(path));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw DatabaseError(
            QStringLiteral("Não foi possível ler o arquivo da senha do papel do banco de dados (%1).").arg(path));
    }
    const QString password = QString::fromUtf8(file.readLine()).trimmed();
    if (password.isEmpty()) {
        throw DatabaseError(
            QStringLiteral("O arquivo da senha do papel do banco de dados (%1) está vazio.").arg(path));
    }
    return password;
}

} // namespace RolePassword
