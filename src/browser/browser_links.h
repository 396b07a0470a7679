// What the main window needs of the other screens. The main window never
// touches another screen's controls; the program body (src/app/shell/program.cpp)
// fills these in when it creates the screens and hands them to the window
// (TFormTblMntDbEx::SetLinks). A link left empty makes its operation do
// nothing (a window tested on its own).
#pragma once

#include "browser/attribute_grid.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

// The alias screen: its alias box and table list, shown modally.
struct TAliasScreenLink {
    std::function<void(const QString& Text)> SetAliasText;
    std::function<QString()> AliasText;
    std::function<QStringList()> AliasEntries;
    std::function<int()> AliasIndex;
    std::function<QStringList()> TableEntries;
    // Disables the alias box and gives it Hint, or enables it again with the
    // hint it had before.
    std::function<void(const QString& Hint)> LockAliasBox;
    std::function<void()> UnlockAliasBox;
    std::function<void()> ShowModal;
    // Writes the login as the screen now holds it (as its closing does).
    std::function<void()> RememberLogin;
};

// The SQL editor: shown modally; sets Cs_ResultText to "OK" only when the
// user confirms. Its statement comes back as lines (Shift-JIS).
struct TSqlEditorLink {
    std::function<void()> ShowModal;
    std::function<std::vector<std::string>()> Lines;
    // Writes the ten memory slot files; returns the files that failed.
    std::function<std::vector<std::string>()> SaveMemorySlots;
    // Its item box: emptied, and a text selected there or added to it
    // (Cs_ComboHistory), as the quick information lists the titles.
    std::function<void()> ClearItems;
    std::function<void(const QString& Text)> ItemHistory;
};

struct TMainWindowLinks {
    TAliasScreenLink AliasScreen;
    TSqlEditorLink SqlEditor;
    // The key field list of a table (Shift-JIS in and out): the columns of
    // its primary key, else of its first index, comma-separated, a
    // descending column followed by " DESC"; empty without an index.
    std::function<std::string(const std::string& TableName)> KeyFields;
    // The table information screen's column grid as it now stands: the
    // name and comment of each row below its header (Shift-JIS).
    std::function<std::vector<TColumn_Inf>()> TableInfoColumns;
    // Shows the table information screen modally ("表情報(&I)",
    // "テーブル構造表示").
    std::function<void()> ShowTableInfo;
    std::function<void()> ShowAbout;
    std::function<void()> ShowDisplayFormat;
};
