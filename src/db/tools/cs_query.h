// The query routines every screen runs its SQL through. They pass the SQL
// text (Shift-JIS) on unchanged and report a database failure in the common
// form: "*E:" + routine + "でエラー発生", a line break, the database's own
// message. Other failures travel on to the caller. Lines the database gave
// beyond its one-line message (a newer server's "Help:" line, compilation
// errors) are the box's details.
#pragma once

#include "db/db_dataset.h"
#include "db/db_error_display.h"

#include <string>

// Replaces the statement by SQL and opens the query; true when it is open
// on its first row (or at the end when there is none).
bool Cs_QueryOpenDbEx(TSQLQuery& Query, const std::string& SQL);
// The same for a data set (the text becomes its command text).
bool Cs_QueryOpenDbEx(TSQLDataSet& DataSet, const std::string& SQL);
// Runs a statement that returns no rows; true when it ran or SQL is empty.
bool Cs_QueryExecDbEx(TSQLQuery& Query, const std::string& SQL);

