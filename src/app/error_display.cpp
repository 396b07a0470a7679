#include "app/error_display.h"

#include "common/cs_sjis.h"
#include "common/cs_utf8.h"

std::string App_ErrorDisplayText(const char* What)
{
    if (!What || !*What) return Cs_Utf8ToSjis("原因不明のエラーが発生しました");
    const std::string Text(What);
    // Errors of the database layer are UTF-8, the program's own Shift-JIS
    // (whose double-byte characters are no valid UTF-8). Reporting an error
    // must not fail on its text, even with the run's codes used up.
    return Cs_IsUtf8Text(Text) ? Cs_Utf8ToSjisForMessage(Text) : Text;
}
