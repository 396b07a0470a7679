// The grid export: the open result, from the row the cursor stands on to the
// end, as tab-separated text for the clipboard or as rows of a workbook,
// under a comment line (when the attribute grid names a column) and a title
// line. One routine walks the rows for both targets; they differ only in the
// sink the rows go to, so the two can never drift apart.
//
// Titles, comments and captions are Shift-JIS like the rest of the system.
// Values come as UTF-8 exactly as the result holds them, and the sinks work
// in UTF-8: the clipboard and the workbook are Unicode, and a value must not
// lose a character on its way there.
#pragma once

#include "browser/workbook_writer.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The rows of the open result as the export walks them: the cursor moves
// only forward and stays where the walk left it.
class TExportRowSource {
public:
    virtual ~TExportRowSource() = default;
    // True when the cursor stands past the last row (more rows are fetched
    // first when there may be any).
    virtual bool Eof() = 0;
    virtual void Next() = 0;
    // Rows the result holds at present.
    virtual long long RecordCount() = 0;
    // The edit text of exported column Column of the current row (UTF-8).
    virtual void CellText(int Column, std::string& Text) = 0;
};

// Receives the rows of one export. Texts are UTF-8.
class TExportSink {
public:
    virtual ~TExportSink() = default;
    // One cell per column; none where no attribute column names the title.
    virtual void CommentRow(const std::vector<std::optional<std::string>>& Comments) = 0;
    virtual void TitleRow(const std::vector<std::string>& Titles) = 0;
    virtual void DataRow(const std::vector<std::string>& Values) = 0;
};

// The clipboard text: every field followed by a tab, every line by CR LF.
// Comments and values are quoted with inner quotes doubled, a missing
// comment is an empty field, titles are quoted as they are.
class TClipTextSink : public TExportSink {
public:
    void CommentRow(const std::vector<std::optional<std::string>>& Comments) override;
    void TitleRow(const std::vector<std::string>& Titles) override;
    void DataRow(const std::vector<std::string>& Values) override;
    std::string Text;
};

// The workbook's rows, one sheet row per row, every value a text cell.
class TWorkbookSink : public TExportSink {
public:
    explicit TWorkbookSink(TWorkbookWriter& Writer) : Writer(Writer) {}
    void CommentRow(const std::vector<std::optional<std::string>>& Comments) override { Writer.WriteRow(Comments); }
    void TitleRow(const std::vector<std::string>& Titles) override { Writer.WriteRow(Titles); }
    void DataRow(const std::vector<std::string>& Values) override { Writer.WriteRow(Values); }

private:
    TWorkbookWriter& Writer;
};

// Rows one clipboard export takes at most.
inline constexpr long long ClipRowLimitMax = 600;

// The clipboard's row limit from the text of the "開始" field: its whole
// number, where none, 0 or a number below it means 600 and a number above
// 600 means 600.
long long ClipRowLimit(const std::string& FieldText);

struct TExportRequest {
    std::vector<std::string> Titles;                    // Shift-JIS, display order
    std::vector<std::optional<std::string>> Comments;   // Shift-JIS, per title (TitleComments)
    long long RowLimit = -1;      // rows at most; below 0 no limit
    bool CountTotal = false;      // the total part shows the record count at the start
    // Called before each row is read (and once more before the end is
    // noticed): lets the window's events run; true ends the walk there.
    std::function<bool()> StopRequested;
    // Called after every tenth row with the progress caption (Shift-JIS).
    std::function<void(const std::string& Caption)> Progress;
};

struct TExportResult {
    long long Rows = 0;       // data rows exported
    bool Stopped = false;     // StopRequested ended the walk
    std::string TotalPart;    // "/" and the record count, or "/???"
};

// Sends the header lines and then the rows from the cursor's row on to Sink,
// until the end of the rows, the row limit or a stop. The cursor is left on
// the first row not exported (past the last row after a complete walk).
TExportResult ExportGridRows(TExportRowSource& Source, const TExportRequest& Request, TExportSink& Sink);

// "/" and Count, or "/???" when the count is not taken.
std::string ExportTotalPart(bool Counted, long long Count);
// "読込中", a carriage return, Rows and the total part.
std::string ExportProgressCaption(long long Rows, const std::string& TotalPart);
// Rows and the total part.
std::string ExportDoneCaption(long long Rows, const std::string& TotalPart);
