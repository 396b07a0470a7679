// SQL files and slot files of the SQL editor: Shift-JIS lines, each ended by
// CR LF. File names here are the file system's own (UTF-8) names, so that a
// name picked in a file dialog reaches the file unchanged; a Shift-JIS name
// of the system is passed through Cs_NativeName first.
#pragma once

#include <string>
#include <vector>

// The lines the editor writes. With the alias switch on, an empty line is
// written as "---" and, unless a line already holds "//[DataSource]", the
// line "//[DataSource]" + Alias is added at the end.
std::vector<std::string> SqlFileLines(const std::vector<std::string>& Lines, bool WithAlias, const std::string& Alias);

// Lines of a text: CR LF, LF and CR each end a line; a line end at the very
// end opens no further line, so an empty text has no lines.
std::vector<std::string> SplitLines(const std::string& Text);

// Reads the lines of a file. False (Error: the system's reason) when it
// cannot be read.
bool ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines, std::string& Error);

// Writes Lines, each followed by CR LF, over the file (created when missing).
bool WriteTextLines(const std::string& FileName, const std::vector<std::string>& Lines, std::string& Error);

// Ctrl+S writes the editor's lines unchanged to FileName only when that
// names an existing file (not a folder) and holds no "*" or "?".
bool SavesDirectly(const std::string& FileName);
