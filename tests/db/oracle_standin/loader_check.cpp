// Connects once through the Oracle driver and reports how it went: exit 0
// when connected, 1 with the database's text otherwise. The tests start it
// with an environment of their choosing, which the loader reads only when a
// process starts (LD_LIBRARY_PATH).
#include "db/db_connection.h"
#include "db/db_error.h"

#include <cstdio>

int main(int Argc, char** Argv)
{
    if (Argc != 4) {
        std::fprintf(stderr, "usage: %s DATABASE USER PASSWORD\n", Argv[0]);
        return 2;
    }
    try {
        TSQLConnection Connection;
        Connection.Params.Add(std::string("Database=") + Argv[1]);
        Connection.Params.Add(std::string("User_Name=") + Argv[2]);
        Connection.Params.Add(std::string("Password=") + Argv[3]);
        Connection.Open();
        return Connection.Connected() ? 0 : 1;
    } catch (const EDatabaseError& E) {
        std::fprintf(stderr, "%s\n", E.what());
        return 1;
    }
}
