// Showing what the database said through the message service: an error in
// the common "*E:" form, and the warning of a logon.
#pragma once

#include "db/db_connection.h"
#include "db/db_error.h"

#include <string>

// The database's error in the common form: Prefix (Shift-JIS, "*E:...\r\n")
// and the message, with its further lines as the box's details.
void Db_ShowDatabaseError(const std::string& Prefix, const EDatabaseError& Error);
// Shows the warning the database gave at the connection's last logon (the
// password will expire, ...), once; nothing when there is none.
void Db_ShowLogonWarning(TSQLConnection& Connection);
