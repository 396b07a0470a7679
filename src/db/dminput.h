// The connection module: the one connection of the whole system and the
// probe that proves a new connection works.
//
// The installation's default connection (used by any database access before
// the first DbExConnect) comes from the environment:
//   TBLMNT_DEFAULT_DATABASE   alias, e.g. sqlite:/home/me/demo.db
//   TBLMNT_DEFAULT_USER       user name
//   TBLMNT_DEFAULT_PASSWORD   password (read from the environment only; the
//                             program never writes it to a file)
// Without them the default set carries empty values and such an access fails
// with the database's login error.
#pragma once

#include "db/db_connection.h"
#include "db/db_dataset.h"

#include <string>

class TDMInput {
public:
    TDMInput();
    TDMInput(const TDMInput&) = delete;
    TDMInput& operator=(const TDMInput&) = delete;

    TSQLConnection SQLConnection1;
    TSQLQuery SQLQueryDummy;

    // Texts are Shift-JIS. True when the connection is open and the probe ran.
    bool DbExConnect(const std::string& Database, const std::string& User, const std::string& Password);
    // True when the connection is closed (also when it was not open).
    bool DbExDisConnect();

    // Fills Params with the eight entries in their fixed order.
    static void SetConnectParams(TConnectionParams& Params, const std::string& Database, const std::string& User,
                                 const std::string& Password);
};

// The single instance; the program creates it first and keeps it to the end.
extern TDMInput* DMInput;
