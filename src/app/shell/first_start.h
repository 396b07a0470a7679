// The first start: when no login is remembered and the demo database does
// not exist yet, the program creates the embedded demo database and
// remembers its login, so that it starts connected to it (as the run
// script does before it starts the program).
//
// Settings (environment), the same as the run script's:
//   TBLMNT_DEMO_DB        demo database file (default: BasePath/demo.sqlite)
//   TBLMNT_DEMO_USER      its user           (default: demo)
//   TBLMNT_DEMO_PASSWORD  its password       (default: demo, the demo's
//                         published password; the login is stored protected)
#pragma once

#include "db/tools/db_create.h"

#include <string>

struct TFirstStartResult {
    bool Created = false;   // the demo was created and its login remembered
    bool Failed = false;    // it was tried and failed; Message says why
    std::string Message;    // UTF-8, for standard output or error; empty when nothing was done
};

// Sets up BasePath and the settings folder first (as the main window does),
// then creates and remembers the demo when this is a first start.
TFirstStartResult App_PrepareFirstStart(TPasswordCost Cost = TPasswordCost::Interactive);
