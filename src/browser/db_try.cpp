/*
 * Runs an action and turns an EDatabaseError into an error box and a false result; any other
 * exception passes through untouched.
 */
#include "browser/db_try.h"

#include "common/cs_message.h"
#include "common/cs_sjis.h"
#include "db/db_error.h"

bool DbGridTry(const std::function<void()>& Action)
{
    try {
        Action();
        return true;
    } catch (const EDatabaseError& E) {
        Cs_MessageBox(TMsgKind::Error, Cs_Utf8ToSjis(E.what()), mbOK);
    }
    return false;
}
