// Reads a workbook back for the tests: the cells of its first sheet as texts.
// Inline strings, shared strings and plain values are read; "_xHHHH_" escapes
// are decoded as a spreadsheet program decodes them.
#pragma once

#include <string>
#include <vector>

// Rows[r][c] holds the text of the cell in row r + 1, column c + 1 (UTF-8);
// rows and cells that the sheet leaves out are empty. Rows end with the
// sheet's last row and each row with its last cell. False with Error when
// the file is no readable workbook.
bool ReadWorkbookSheet(const std::string& Path, std::vector<std::vector<std::string>>& Rows, std::string& Error);
