// Every test program that reaches a database registers the program's
// drivers before its tests run, as the program body does at its start.
#include "db/oracle/oracle_driver.h"
#include "db/sqlite/sqlite_driver.h"

namespace {

const bool DriversRegistered = [] {
    Db_RegisterEmbeddedDriver();
    Db_RegisterOracleDriver();
    return true;
}();

} // namespace
