#pragma once

#include <QByteArray>
#include <QString>

// The password of the database role ZENTA_USER is a setting of the
// installation, kept in a regular file only its owner can read:
//   $TELEMARKETING_ROLE_PASSWORD_FILE, or else
//   ~/.config/telemarketing/role-password
// It is read for each connect, handed to the role switch, and overwritten in
// memory right after; the module never shows, logs or writes it.
namespace RolePassword {

QString settingsFilePath();

// The password (first line, blanks trimmed); throws
// platform::data::DatabaseError with a clear text when the file is missing,
// not a regular file (a FIFO is refused without opening it for reading),
// empty, or readable by others. The caller overwrites the result once used.
QByteArray read();

} // namespace RolePassword
