// The main window's plain work: the statement texts it opens and executes,
// the four recent-table slots, the clipboard text of its lists and the DROP
// script of the schema's objects. Free of Qt; every text is Shift-JIS.
#pragma once

#include <array>
#include <string>
#include <vector>

// Rows fetched per request when a result is opened; -1 fetches all at once.
inline constexpr int BrowserPacketRecords = 50;
inline constexpr int BrowserAllRecords = -1;

// The statement of the SQL editor's lines: a line starting with "//" is
// skipped, the rest of a line from its first "//" is dropped, the kept pieces
// are joined by CR LF. Unlimited is set when a kept line, comment part
// included and upper-cased, contains "SORT" or "WHERE".
std::string QueryTextFromLines(const std::vector<std::string>& EditorLines, bool& Unlimited);

// "SELECT * FROM " + TableName, with " ORDER BY " + KeyFields when there are
// key fields.
std::string TableSelectText(const std::string& TableName, const std::string& KeyFields);

// Moves TableName to the front of the recent-table captions (most recent
// first). A slot is empty while it holds its initial caption
// "ButtonMemo(&1)" .. "ButtonMemo(&4)"; slots fill from the top.
void UpdateRecentTables(std::array<std::string, 4>& Captions, const std::string& TableName);

// The clipboard text of a list: for each non-empty entry its first one to
// three columns separated by tabs, each line ended by CR LF.
std::string ListClipText(const std::vector<std::string>& Entries);

// The dictionary query whose rows DropScriptLines takes: every object the
// user can see outside SYS, SYSTEM and PUBLIC except indexes, sequences
// first, then tables, then views, each group by name.
inline constexpr const char* DropScriptQuery =
    "SELECT OWNER,OBJECT_NAME,OBJECT_TYPE FROM SYS.ALL_OBJECTS WHERE ( NOT ( OWNER IN( 'SYS','SYSTEM','PUBLIC') ) )"
    " AND ( OBJECT_TYPE <> 'INDEX' ) ORDER BY OBJECT_TYPE,OBJECT_NAME";

// The DROP statements of Objects (OWNER, OBJECT_NAME, OBJECT_TYPE each, in
// the query's order), without line ends: one per sequence, table and view,
// no owner prefix; names beginning with "EVT_" or "SMP_" and every other
// object type are left out.
std::vector<std::string> DropScriptLines(const std::vector<std::array<std::string, 3>>& Objects);

// ---- Helpers the window shares with the functions above -------------------

// The initial caption of recent-table slot Slot (1..4).
std::string RecentSlotCaption(int Slot);

// The columns of a list entry: values separated by commas and, outside
// double quotes, by blanks; a quoted value keeps its blanks and commas and
// reads a doubled quote as one.
std::vector<std::string> SplitListEntry(const std::string& Entry);

// Index of the first entry whose first column equals Name exactly; -1 when
// there is none.
int FindEntryByFirstColumn(const std::vector<std::string>& Entries, const std::string& Name);

// The display width of a field after a table open: wider than 20 characters
// becomes 15, narrower fields keep theirs.
int NarrowedDisplayWidth(int Width);
