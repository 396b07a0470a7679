/*
 * Shows database errors and logon warnings in message boxes, with the database's further lines as
 * the box's details.
 */
#include "db/db_error_display.h"

#include "common/cs_message.h"
#include "common/cs_sjis.h"

void Db_ShowDatabaseError(const std::string& Prefix, const EDatabaseError& Error)
{
    // Only the database's texts are converted; Prefix arrives already in Shift-JIS.
    Cs_MessageBoxDetails(TMsgKind::Error, Prefix + Cs_Utf8ToSjis(Error.what()), Cs_Utf8ToSjis(Error.Details()), mbOK);
}

void Db_ShowLogonWarning(TSQLConnection& Connection)
{
    const TDbWarning Warning = Connection.TakeLogonWarning();
    if (Warning.Empty()) return;
    Cs_MessageBoxDetails(TMsgKind::Warning,
                         Cs_Utf8ToSjis("接続しましたが、データベースから警告があります。\r\n" + Warning.Message),
                         Cs_Utf8ToSjis(Warning.Details), mbOK);
}
