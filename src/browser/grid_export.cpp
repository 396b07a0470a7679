#include "browser/grid_export.h"

#include "common/cs_com6b.h"
#include "common/cs_sjis.h"

#include <cctype>

namespace {

// A quoted field: Cs_QuoteDouble doubles the quote byte by byte, which is
// as right for UTF-8 as for Shift-JIS (neither has 0x22 inside a character).
void AddQuoted(std::string& Text, const std::string& Value)
{
    Text += Cs_QuoteDouble(Value);
    Text += '\t';
}

} // namespace

void TClipTextSink::CommentRow(const std::vector<std::optional<std::string>>& Comments)
{
    for (const std::optional<std::string>& Comment : Comments) {
        if (Comment)
            AddQuoted(Text, *Comment);
        else
            Text += '\t';
    }
    Text += "\r\n";
}

void TClipTextSink::TitleRow(const std::vector<std::string>& Titles)
{
    for (const std::string& Title : Titles) {
        Text += '"';
        Text += Title;
        Text += "\"\t";
    }
    Text += "\r\n";
}

void TClipTextSink::DataRow(const std::vector<std::string>& Values)
{
    for (const std::string& Value : Values) AddQuoted(Text, Value);
    Text += "\r\n";
}

long long ClipRowLimit(const std::string& FieldText)
{
    // A whole number, digits only after an optional sign: "12.5" or "" is none.
    size_t P = 0;
    if (P < FieldText.size() && (FieldText[P] == '+' || FieldText[P] == '-')) ++P;
    if (P == FieldText.size()) return ClipRowLimitMax;
    const bool Negative = FieldText[0] == '-';
    long long Value = 0;
    for (; P < FieldText.size(); ++P) {
        if (!std::isdigit(static_cast<unsigned char>(FieldText[P]))) return ClipRowLimitMax;
        if (Value <= ClipRowLimitMax) Value = Value * 10 + (FieldText[P] - '0');
    }
    if (Negative || Value <= 0 || Value > ClipRowLimitMax) return ClipRowLimitMax;
    return Value;
}

std::string ExportTotalPart(bool Counted, long long Count)
{
    return Counted ? "/" + std::to_string(Count) : std::string("/???");
}

std::string ExportProgressCaption(long long Rows, const std::string& TotalPart)
{
    static const std::string Reading = Cs_Utf8ToSjis("読込中");
    return Reading + "\r" + std::to_string(Rows) + TotalPart;
}

std::string ExportDoneCaption(long long Rows, const std::string& TotalPart)
{
    return std::to_string(Rows) + TotalPart;
}

TExportResult ExportGridRows(TExportRowSource& Source, const TExportRequest& Request, TExportSink& Sink)
{
    TExportResult Result;
    Result.TotalPart = ExportTotalPart(Request.CountTotal, Request.CountTotal ? Source.RecordCount() : 0);

    const size_t Columns = Request.Titles.size();
    std::vector<std::optional<std::string>> Comments(Columns);
    bool AnyComment = false;
    for (size_t C = 0; C < Columns && C < Request.Comments.size(); ++C) {
        if (!Request.Comments[C]) continue;
        Comments[C] = Cs_SjisToUtf8(*Request.Comments[C]);
        AnyComment = true;
    }
    // The comment line only when at least one column has a comment cell.
    if (AnyComment) Sink.CommentRow(Comments);
    std::vector<std::string> Titles;
    Titles.reserve(Columns);
    for (const std::string& Title : Request.Titles) Titles.push_back(Cs_SjisToUtf8(Title));
    Sink.TitleRow(Titles);

    // One buffer per column, reused for every row.
    std::vector<std::string> Values(Columns);
    for (;;) {
        // Events first: they may stop the walk, or close the rows under it.
        if (Request.StopRequested && Request.StopRequested()) {
            Result.Stopped = true;
            break;
        }
        if (Source.Eof()) break;
        if (Request.RowLimit >= 0 && Result.Rows == Request.RowLimit) break;
        for (size_t C = 0; C < Columns; ++C) Source.CellText(static_cast<int>(C), Values[C]);
        Sink.DataRow(Values);
        ++Result.Rows;
        Source.Next();
        if (Result.Rows % 10 == 0 && Request.Progress) Request.Progress(ExportProgressCaption(Result.Rows, Result.TotalPart));
    }
    return Result;
}
