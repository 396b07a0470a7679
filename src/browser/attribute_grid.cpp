/*
 * Works on the attribute grid as plain column-major vectors, column 0 holding the row labels from
 * AttrRowLabels. NewAttrGrid builds a fresh grid; FillQuickInfo and CopyTableInfo rewrite its
 * attribute columns from field records and table information rows. The read-only helpers
 * (RenamedLabels, TitleComments, AppliedDisplayWidth) turn its cells into what the data grid
 * shows. All cell access goes through Cell and SetCell, so a column or row outside the grid reads
 * as empty and ignores writes.
 */
#include "browser/attribute_grid.h"

#include "common/cs_sjis.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <unordered_map>

namespace {

// The cell (c, r); empty outside the grid.
const std::string& Cell(const TAttrGrid& Grid, size_t C, int R)
{
    // Returned by reference, so the empty result needs storage that outlives the call.
    static const std::string Empty;
    if (C >= Grid.size() || R < 0 || static_cast<size_t>(R) >= Grid[C].size()) return Empty;
    return Grid[C][static_cast<size_t>(R)];
}

void SetCell(TAttrGrid& Grid, size_t C, int R, const std::string& Text)
{
    if (C >= Grid.size() || R < 0) return;
    std::vector<std::string>& Column = Grid[C];
    // A short column is padded to arCount cells before the write.
    if (Column.size() <= static_cast<size_t>(R)) Column.resize(arCount);
    Column[static_cast<size_t>(R)] = Text;
}

std::vector<std::string> LabelColumn()
{
    std::vector<std::string> Column = AttrRowLabels();
    // Keeps the label column at arCount cells even if the label list changes length.
    Column.resize(arCount);
    return Column;
}

} // namespace

const std::vector<std::string>& AttrRowLabels()
{
    static const std::vector<std::string> Labels{
        std::string(),
        Cs_Utf8ToSjis("型"),
        Cs_Utf8ToSjis("初期値"),
        Cs_Utf8ToSjis("増減"),
        Cs_Utf8ToSjis("書式"),
        Cs_Utf8ToSjis("コメント"),
        Cs_Utf8ToSjis("表示形式"),
        Cs_Utf8ToSjis("列幅"),
        std::string(),
    };
    return Labels;
}

TAttrGrid NewAttrGrid(int Columns)
{
    // A count below one still yields the label column, so NewAttrGrid(0) gives a one-column grid.
    TAttrGrid Grid(static_cast<size_t>(std::max(Columns, 1)), std::vector<std::string>(arCount));
    Grid[0] = LabelColumn();
    return Grid;
}

size_t LeadingNamedCount(const std::vector<TColumn_Inf>& Rows)
{
    // Rows "ID", "NAME", "", "X" give 2: the empty name ends the count, and "X" is not read.
    size_t Count = 0;
    while (Count < Rows.size() && !Rows[Count].Name.empty()) ++Count;
    return Count;
}

void FillQuickInfo(TAttrGrid& Grid, const std::vector<TColumn_Inf>& Fields, const std::vector<TColumn_Inf>& TableInfoRows)
{
    // Columns that stay keep rows 5, 6 and 8; new ones start empty.
    Grid.resize(Fields.size() + 1, std::vector<std::string>(arCount));
    // A label column from an older grid may be shorter than arCount.
    if (Grid[0].size() < arCount) Grid[0].resize(arCount);
    // The first attribute column of each title.
    std::unordered_map<std::string, size_t> ColumnOf;
    ColumnOf.reserve(Fields.size());
    for (size_t I = 0; I < Fields.size(); ++I) {
        const size_t C = I + 1;
        SetCell(Grid, C, arName, Fields[I].Title());
        SetCell(Grid, C, arType, Fields[I].ClassName);
        SetCell(Grid, C, arInitial, std::string());
        SetCell(Grid, C, arStep, std::string());
        SetCell(Grid, C, arFormat, std::string());
        SetCell(Grid, C, arWidth, std::to_string(Fields[I].DisplayWidth));
        // emplace keeps the first column for a repeated title, so only that column receives the
        // comment.
        ColumnOf.emplace(Fields[I].Title(), C);
    }
    const size_t Named = LeadingNamedCount(TableInfoRows);
    for (size_t R = 0; R < Named; ++R)
        if (const auto It = ColumnOf.find(TableInfoRows[R].Name); It != ColumnOf.end())
            SetCell(Grid, It->second, arComment, TableInfoRows[R].Comment);
}

void CopyTableInfo(TAttrGrid& Grid, const std::vector<TColumn_Inf>& TableInfoRows)
{
    // Every attribute column is reset to arCount empty cells; the label column is not touched.
    for (size_t C = 1; C < Grid.size(); ++C) Grid[C].assign(arCount, std::string());
    const size_t Named = LeadingNamedCount(TableInfoRows);
    // Rows beyond the grid's attribute columns are dropped.
    for (size_t K = 0; K < Named && K + 1 < Grid.size(); ++K) {
        SetCell(Grid, K + 1, arName, TableInfoRows[K].Name);
        SetCell(Grid, K + 1, arComment, TableInfoRows[K].Comment);
    }
}

int AppliedDisplayWidth(const std::string& Cell)
{
    // A whole number with blanks around it and an optional sign; anything
    // else, or a number an int cannot hold, is no number.
    size_t P = 0;
    const size_t N = Cell.size();
    while (P < N && Cell[P] == ' ') ++P;
    bool Negative = false;
    if (P < N && (Cell[P] == '+' || Cell[P] == '-')) Negative = Cell[P++] == '-';
    const size_t DigitsFrom = P;
    long long Value = 0;
    while (P < N && std::isdigit(static_cast<unsigned char>(Cell[P]))) {
        Value = Value * 10 + (Cell[P++] - '0');
        // Checked after each digit, so the long long never overflows; "3000000000" returns 1.
        if (Value > INT_MAX) return 1;
    }
    if (P == DigitsFrom) return 1;
    while (P < N && Cell[P] == ' ') ++P;
    // Only spaces count as blanks, so "1 2" and "12\t" both give 1.
    if (P != N) return 1;
    if (Negative) Value = -Value;
    // A width below one character would hide the column.
    return Value < 1 ? 1 : static_cast<int>(Value);
}

std::vector<std::optional<std::string>> RenamedLabels(const TAttrGrid& Grid, const std::vector<std::string>& Titles)
{
    std::vector<std::optional<std::string>> Labels(Titles.size());
    for (size_t I = 0; I < Titles.size(); ++I) {
        const size_t C = I + 1;
        // Match by position only: if column 2 names "C" while title 1 is "B", Labels[1] stays
        // empty.
        if (C < Grid.size() && Cell(Grid, C, arName) == Titles[I]) Labels[I] = Cell(Grid, C, arComment);
    }
    return Labels;
}

std::vector<std::optional<std::string>> TitleComments(const TAttrGrid& Grid, const std::vector<std::string>& Titles)
{
    std::vector<std::optional<std::string>> Comments(Titles.size());
    for (size_t I = 0; I < Titles.size(); ++I) {
        // Unlike RenamedLabels, every column is searched, and the first match wins.
        for (size_t C = 1; C < Grid.size(); ++C) {
            if (Cell(Grid, C, arName) == Titles[I]) {
                Comments[I] = Cell(Grid, C, arComment);
                break;
            }
        }
    }
    return Comments;
}

void CopyRowToInitialValues(TAttrGrid& Grid, const std::vector<std::string>& Values)
{
    // Values past the last attribute column are skipped.
    for (size_t I = 0; I < Values.size() && I + 1 < Grid.size(); ++I) SetCell(Grid, I + 1, arInitial, Values[I]);
}
