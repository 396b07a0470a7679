// SQL files and slot files of the SQL editor. File names here are the file
// system's own (UTF-8) names, so that a name picked in a file dialog reaches
// the file unchanged; a Shift-JIS name of the system is passed through
// Cs_NativeName first.
//
// The program writes Shift-JIS with CR LF. A file it reads keeps its own form
// when it is written back: a UTF-8 file (as most files on Linux are) stays
// UTF-8, LF stays LF, a missing last line end stays missing, so text that was
// read and saved unchanged keeps its bytes exactly. Nothing is ever turned
// into "?" without the caller knowing: encoding reports what the target
// cannot hold, and reading reports what was not valid in the file.
#pragma once

#include "common/cs_sjis_file.h"

#include <string>
#include <vector>

// The lines the editor writes. With the alias switch on, an empty line is
// written as "---" and, unless a line already holds "//[DataSource]", the
// line "//[DataSource]" + Alias is added at the end. The lines may be
// Shift-JIS or UTF-8 (the marker is ASCII and starts with "/", which is never
// the trail byte of a Shift-JIS character).
std::vector<std::string> SqlFileLines(const std::vector<std::string>& Lines, bool WithAlias, const std::string& Alias);

// Lines of a text: CR LF, LF and CR each end a line; a line end at the very
// end opens no further line, so an empty text has no lines.
std::vector<std::string> SplitLines(const std::string& Text);

// Reads the lines of a file. False (Error: the system's reason, Shift-JIS)
// when it cannot be read.
bool ReadTextLines(const std::string& FileName, std::vector<std::string>& Lines, std::string& Error);

// Ctrl+S writes the editor's lines unchanged to FileName only when that
// names an existing file (not a folder) and holds no "*" or "?".
bool SavesDirectly(const std::string& FileName);

// ---- Text files in their own form ----------------------------------------------

enum class TTextEncoding { ShiftJis, Utf8 };

// How a text file is written: the form of the file it was read from, or the
// program's own form (the defaults).
struct TTextFileForm {
    TTextEncoding Encoding = TTextEncoding::ShiftJis;
    bool Bom = false;              // UTF-8 with a byte order mark
    std::string LineEnd = "\r\n";  // the first line end of the file read
    bool FinalLineEnd = true;      // the last line ends with a line end
};

struct TTextFileContent {
    std::string Text;   // UTF-8, every line end as "\n" (a final one kept)
    TTextFileForm Form;
    // 1-based lines whose bytes do not come back when the text is written in
    // Form: bytes that are not valid in the encoding (shown as U+FFFD), or
    // Shift-JIS codes of which the code page has a second one for the same
    // character. Empty for a file that is valid in its encoding.
    std::vector<int> InexactLines;
};

// Reads a text file: UTF-8 when its bytes are valid UTF-8 holding at least
// one non-ASCII character (or start with a UTF-8 byte order mark), else
// Shift-JIS. False with Error (Shift-JIS) when it cannot be read.
bool ReadTextFile(const std::string& FileName, TTextFileContent& Content, std::string& Error);

// The bytes of Utf8Lines written in Form: each line followed by the line end,
// the last one only with Form.FinalLineEnd; no lines give an empty file.
// Written as Shift-JIS, a look-alike becomes the code page's code for it and
// a character the code page has no code for becomes "?"; each of those is
// listed once, in order of first occurrence, in Unconvertible.
std::string EncodeTextLines(const std::vector<std::string>& Utf8Lines, const TTextFileForm& Form,
                            std::vector<TUnconvertible>& Unconvertible);
