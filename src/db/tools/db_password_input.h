// Reading a database password: from the environment variable
// TBLMNT_PASSWORD when it is set, otherwise from the terminal without echo
// (a new database's password is asked twice).
#pragma once

#include <string>

// True with the password in Password; false with the reason in Why (no
// terminal and no TBLMNT_PASSWORD, the two entries differ, empty password).
bool Db_ReadNewPassword(std::string& Password, std::string& Why);

// The password of an existing database, asked once. Same sources and
// failures as above.
bool Db_ReadPassword(std::string& Password, std::string& Why);
