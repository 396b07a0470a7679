// Small helpers shared by the table information algorithms.
#pragma once

#include "tableinfo/tableinfo_core.h"

#include <algorithm>
#include <string>
#include <unordered_map>

// Cell Col of Row; empty when the grid has no such cell.
inline const std::string& GridCell(const TGridRows& Grid, size_t Row, int Col)
{
    static const std::string Empty;
    if (Row >= Grid.size() || Col < 0 || static_cast<size_t>(Col) >= Grid[Row].size()) return Empty;
    return Grid[Row][static_cast<size_t>(Col)];
}

// Writes a cell, growing the row to the grid's ten columns when it is short.
inline void SetGridCell(TGridRows& Grid, size_t Row, int Col, const std::string& Text)
{
    if (Row >= Grid.size() || Col < 0) return;
    std::vector<std::string>& Cells = Grid[Row];
    if (Cells.size() <= static_cast<size_t>(Col)) Cells.resize(std::max<size_t>(static_cast<size_t>(Col) + 1, gcCount));
    Cells[static_cast<size_t>(Col)] = Text;
}

// Finds data rows by column name without regard to the case of single-byte
// letters (Cs_CompareStr with option U), built once so that a file of many
// column lines is matched in one pass.
class TGridNameIndex {
public:
    explicit TGridNameIndex(const TGridRows& Grid);
    // The first data row whose name equals Name; 0 when there is none.
    size_t Find(const std::string& Name) const;

private:
    std::unordered_map<std::string, size_t> FirstRow;
};

// A text read as a whole number: blanks around it, an optional sign and
// decimal digits; Default for anything else (or a number out of range).
int WholeNumberOr(const std::string& Text, int Default);
