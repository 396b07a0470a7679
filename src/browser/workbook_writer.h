// A workbook file written row by row: one sheet of text cells, streamed to
// disk as the rows come (libxlsxwriter's constant-memory mode), so that a
// result of any size is written without holding its rows.
//
// The file appears only when Close has written it whole: the workbook is
// assembled under a temporary name in the same folder and renamed over the
// chosen name at the end, so a failure never leaves a broken file behind.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;

// A row the sheet cannot take. what() is UTF-8.
class TWorkbookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TWorkbookWriter {
public:
    // Rows a sheet holds, and characters a cell holds.
    static constexpr long long MaxRows = 1048576;
    static constexpr size_t MaxCellCharacters = 32767;

    TWorkbookWriter() = default;
    // A workbook still open is written and closed.
    ~TWorkbookWriter();
    TWorkbookWriter(const TWorkbookWriter&) = delete;
    TWorkbookWriter& operator=(const TWorkbookWriter&) = delete;

    // Starts a workbook that Close writes to FileName (a path of the file
    // system). False, with Error (UTF-8), when its folder cannot take it.
    bool Open(const std::string& FileName, std::string& Error);
    bool IsOpen() const { return Workbook != nullptr; }

    // The next row's cells from the first column on, UTF-8, all as text; an
    // empty text, or none, leaves its cell empty. A text longer than a cell
    // holds is cut to MaxCellCharacters (CutCells counts them). Raises
    // TWorkbookError when the sheet is full.
    void WriteRow(const std::vector<std::string>& Cells);
    void WriteRow(const std::vector<std::optional<std::string>>& Cells);

    long long Rows() const { return RowCount; }
    long long CutCells() const { return CutCount; }

    // Writes the file and closes the workbook. False, with Error (UTF-8),
    // when the file could not be written; nothing is left under its name
    // then. True when nothing was open.
    bool Close(std::string& Error);

private:
    void BeginRow();
    void WriteCell(int Column, const std::string& Text);
    void Discard();

    lxw_workbook* Workbook = nullptr;
    lxw_worksheet* Sheet = nullptr;
    std::string FinalName;
    std::string PartName;   // the temporary name the workbook is assembled under
    std::string Folder;     // also the folder of the library's own temporary files
    long long RowCount = 0;
    long long CutCount = 0;
    std::string Cut;        // reused for a cut text
};
