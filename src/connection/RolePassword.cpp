/*
 * Finds the file that holds the database role's password, checks it and returns its first line
 * without surrounding blanks. read() opens the path from settingsFilePath() once and makes every
 * check on that open descriptor, so the file checked is the file read. Each failure is thrown as a
 * DatabaseError naming the path, and the descriptor is closed on every way out.
 */
#include "connection/RolePassword.h"

#include "platform/data/DatabaseError.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RolePassword {

namespace {

// Longer than any password the setting may hold (29 characters).
constexpr qsizetype kMaxFileSize = 4096;

// Closes the descriptor when read() leaves, by return or by exception; -1 means nothing was
// opened.
struct FileDescriptor
{
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void wipe(char *data, std::size_t size)
{
    // Writes through a volatile pointer may not be dropped by the compiler, even though the buffer
    // is never read again.
    volatile char *p = data;
    for (std::size_t i = 0; i < size; ++i)
        p[i] = 0;
}

} // namespace

QString settingsFilePath()
{
    // An empty variable counts as unset and leads to the default path.
    const QByteArray fromEnv = qgetenv("TELEMARKETING_ROLE_PASSWORD_FILE");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("telemarketing/role-password"));
}

QByteArray read()
{
    using platform::data::DatabaseError;
    const QString path = settingsFilePath();
    // Opened without waiting (a FIFO would block a plain open) and without
    // following a final symbolic link; what was opened is then checked.
    FileDescriptor file;
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (file.fd < 0) {
        // A missing file is reported as not configured. Other open errors, such as a final
        // symbolic link or lack of permission, get the general text below.
        if (errno == ENOENT)
            throw DatabaseError(
                QStringLiteral("A senha do papel do banco de dados não está configurada (arquivo %1).").arg(path));
        throw DatabaseError(
            QStringLiteral("Não foi possível ler o arquivo da senha do papel do banco de dados (%1).").arg(path));
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        throw DatabaseError(QStringLiteral("O arquivo da senha do papel do banco de dados (%1) não é um arquivo "
                                           "comum.")
                                .arg(path));
    }
    // No permission bit for group or others may be set: mode 0600 passes, 0640 is refused. The
    // owner must be the effective user of the process.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_uid != ::geteuid()) {
        throw DatabaseError(QStringLiteral("O arquivo da senha do papel do banco de dados (%1) deve "
                                           "pertencer ao usuário e ser legível só por ele (modo 600).")
                                .arg(path));
    }
    char buffer[kMaxFileSize];
    qsizetype size = 0;
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer + size, std::size_t(kMaxFileSize - size));
        // A read interrupted by a signal has failed without data and is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            wipe(buffer, std::size_t(size));
            throw DatabaseError(
                QStringLiteral("Não foi possível ler o arquivo da senha do papel do banco de dados (%1).").arg(path));
        }
        // Ends at the end of the file or when the buffer is full; anything beyond 4096 bytes is
        // not read.
        if (n == 0 || size + n >= kMaxFileSize) {
            size += n;
            break;
        }
        size += n;
    }
    // Keeps the first line and trims it. For two blanks, "abc", one blank and CR LF, end stops at
    // 6, begin moves to 2 and end goes back to 5, leaving "abc".
    qsizetype end = 0;
    while (end < size && buffer[end] != '\n' && buffer[end] != '\r')
        ++end;
    qsizetype begin = 0;
    while (begin < end && (buffer[begin] == ' ' || buffer[begin] == '\t'))
        ++begin;
    while (end > begin && (buffer[end - 1] == ' ' || buffer[end - 1] == '\t'))
        --end;
    QByteArray password(buffer + begin, end - begin);
    // The array above holds its own copy, so the raw buffer can be overwritten before the
    // emptiness check may throw.
    wipe(buffer, std::size_t(size));
    if (password.isEmpty()) {
        throw DatabaseError(
            QStringLiteral("O arquivo da senha do papel do banco de dados (%1) está vazio.").arg(path));
    }
    return password;
}

} // namespace RolePassword
