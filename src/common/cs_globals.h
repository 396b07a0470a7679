// Program-wide values shared by the screens; each lives for the whole run.
#pragma once
#include <string>

extern std::string BasePath;       // settings root (see appsettings.h for how it is found)
extern std::string Cs_ResultText;  // "OK" / "ERROR": outcome of the SQL editor, status of the date routines
extern std::string MemoTblName;    // the main window's current table, for the SQL editor
