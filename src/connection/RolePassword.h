#pragma once

#include <QString>

// The password of the database role ZENTA_USER is a setting of the
// installation, kept in a file only its owner can read:
//   $TELEMARKETING_ROLE_PASSWORD_FILE, or else
//   ~/.config/telemarketing/role-password
// It is read for each connect and never shown, logged or written by the module.
namespace RolePassword {

QString settingsFilePath();

// The password; throws platform::data::DatabaseError with a clear text when
// the file is missing, empty, or readable by others.
QString read();

} // namespace RolePassword
