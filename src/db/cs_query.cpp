/*
 * Opens or executes SQL text on a query or data set. Each call closes the object, replaces its
 * statement, clears its parameters, then opens or executes it. A database error is caught, the
 * object is closed, the message is shown in a box, and false is returned instead of an exception.
 */
#include "cs_query.h"

#include "cs_message.h"
#include "cs_sjis.h"

namespace {

void ShowDatabaseError(const char* Prefix, const EDatabaseError& Error)
{
    // The prefix and the error text are converted separately, the error text by the message
    // variant.
    Cs_MessageBox(TMsgKind::Error, Cs_Utf8ToSjis(Prefix) + Cs_Utf8ToSjisForMessage(Error.what()), mbOK);
}

bool OpenReporting(TCustomSQLDataSet& DataSet)
{
    try {
        DataSet.Open();
        return true;
    } catch (const EDatabaseError& E) {
        DataSet.Close();
        ShowDatabaseError("*E:Cs_QueryOpenDbExでエラー発生\r\n", E);
        return false;
    }
}

} // namespace

bool Cs_QueryOpenDbEx(TSQLQuery& Query, const std::string& SQL)
{
    Query.Close();
    Query.SQL.Clear();
    Query.SQL.Add(SQL);
    // Clearing the parameters keeps values bound for an earlier statement out of this one.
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
    // An empty statement counts as success and leaves the query as it is.
    if (SQL.empty()) return true;
    try {
        Query.Close();
        Query.SQL.Clear();
        Query.SQL.Add(SQL);
        Query.Params.clear();
        Query.ExecSQL(false);
        // Closed after running, so the query is left closed on success and on failure.
        Query.Close();
        return true;
    } catch (const EDatabaseError& E) {
        Query.Close();
        ShowDatabaseError("*E:Cs_QueryExecDbExでエラー発生\r\n", E);
        return false;
    }
}
