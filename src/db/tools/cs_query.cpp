/*
 * Runs a screen's SQL through a query or data set and turns database failures into a shown message
 * and a false result. Each routine first clears the old statement and parameters, then opens or
 * executes. Only EDatabaseError is caught; other exceptions reach the caller. After success and
 * after failure alike, a warning from a connection opened on demand is shown.
 */
#include "db/tools/cs_query.h"

#include "common/cs_message.h"
#include "common/cs_sjis.h"

namespace {

void ShowDatabaseError(const char* Prefix, const EDatabaseError& Error)
{
    // The prefix literals are UTF-8 and are converted to Shift-JIS for the display.
    Db_ShowDatabaseError(Cs_Utf8ToSjis(Prefix), Error);
}

// A connection the routine opened on demand may have brought a warning.
void ShowLogonWarningOf(TCustomSQLDataSet& DataSet)
{
    if (TSQLConnection* Connection = DataSet.SQLConnection()) Db_ShowLogonWarning(*Connection);
}

bool OpenReporting(TCustomSQLDataSet& DataSet)
{
    try {
        DataSet.Open();
        ShowLogonWarningOf(DataSet);
        return true;
    } catch (const EDatabaseError& E) {
        // Closing keeps a failed open from leaving the data set half open.
        DataSet.Close();
        ShowDatabaseError("*E:Cs_QueryOpenDbExでエラー発生\r\n", E);
        ShowLogonWarningOf(DataSet);
        return false;
    }
}

} // namespace

bool Cs_QueryOpenDbEx(TSQLQuery& Query, const std::string& SQL)
{
    Query.Close();
    Query.SQL.Clear();
    Query.SQL.Add(SQL);
    // Cleared so parameters of the previous statement are not bound to the new text.
    Query.Params.clear();
    return OpenReporting(Query);
}

bool Cs_QueryOpenDbEx(TSQLDataSet& DataSet, const std::string& SQL)
{
    DataSet.Close();
    DataSet.CommandText = SQL;
    DataSet.Params.clear();
    return OpenReporting(DataSet);
}

bool Cs_QueryExecDbEx(TSQLQuery& Query, const std::string& SQL)
{
    // Empty SQL runs nothing and counts as success.
    if (SQL.empty()) return true;
    try {
        Query.Close();
        Query.SQL.Clear();
        Query.SQL.Add(SQL);
        Query.Params.clear();
        Query.ExecSQL(false);
        Query.Close();
        ShowLogonWarningOf(Query);
        return true;
    } catch (const EDatabaseError& E) {
        Query.Close();
        ShowDatabaseError("*E:Cs_QueryExecDbExでエラー発生\r\n", E);
        ShowLogonWarningOf(Query);
        return false;
    }
}
