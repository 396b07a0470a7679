// What the export tests expect on the clipboard.
#pragma once

#include <string>
#include <vector>

// One clipboard line of cells: each quoted with inner quotes doubled, a tab
// after each, CR LF at the end.
inline std::string ClipLine(const std::vector<std::string>& Cells)
{
    std::string Line;
    for (const std::string& Cell : Cells) {
        Line += '"';
        for (char C : Cell) Line += C == '"' ? std::string("\"\"") : std::string(1, C);
        Line += "\"\t";
    }
    return Line + "\r\n";
}
