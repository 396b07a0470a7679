#include "browser/attribute_grid.h"

#include "common/cs_sjis.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

// The cell (c, r); empty outside the grid.
const std::string& Cell(const TAttrGrid& Grid, size_t C, int R)
{
    static const std::string Empty;
    if (C >= Grid.size() || R < 0 || static_cast<size_t>(R) >= Grid[C].size()) return Empty;
    return Grid[C][static_cast<size_t>(R)];
}

void SetCell(TAttrGrid& Grid, size_t C, int R, const std::string& Text)
{
    if (C >= Grid.size() || R < 0) return;
    std::vector<std::string>& Column = Grid[C];
    if (Column.size() <= static_cast<size_t>(R)) Column.resize(arCount);
    Column[static_cast<size_t>(R)] = Text;
}

std::vector<std::string> LabelColumn()
{
    std::vector<std::string> Column = AttrRowLabels();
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
    TAttrGrid Grid(static_cast<size_t>(std::max(Columns, 1)), std::vector<std::string>(arCount));
    Grid[0] = LabelColumn();
    return Grid;
}

std::vector<TNameComment> LeadingNamedRows(const std::vector<TNameComment>& Rows)
{
    std::vector<TNameComment> Named;
    for (const TNameComment& Row : Rows) {
        if (Row.Name.empty()) break;
        Named.push_back(Row);
    }
    return Named;
}

void FillQuickInfo(TAttrGrid& Grid, const std::vector<TQuickField>& Fields, const std::vector<TNameComment>& TableInfoRows)
{
    // Columns that stay keep rows 5, 6 and 8; new ones start empty.
    Grid.resize(Fields.size() + 1, std::vector<std::string>(arCount));
    if (Grid[0].size() < arCount) Grid[0].resize(arCount);
    for (size_t I = 0; I < Fields.size(); ++I) {
        const size_t C = I + 1;
        SetCell(Grid, C, arName, Fields[I].Label);
        SetCell(Grid, C, arType, Fields[I].ClassName);
        SetCell(Grid, C, arInitial, std::string());
        SetCell(Grid, C, arStep, std::string());
        SetCell(Grid, C, arFormat, std::string());
        SetCell(Grid, C, arWidth, std::to_string(Fields[I].DisplayWidth));
    }
    for (const TNameComment& Row : LeadingNamedRows(TableInfoRows)) {
        for (size_t C = 1; C <= Fields.size(); ++C) {
            if (Cell(Grid, C, arName) == Row.Name) {
                SetCell(Grid, C, arComment, Row.Comment);
                break;
            }
        }
    }
}

void CopyTableInfo(TAttrGrid& Grid, const std::vector<TNameComment>& TableInfoRows)
{
    for (size_t C = 1; C < Grid.size(); ++C) Grid[C].assign(arCount, std::string());
    const std::vector<TNameComment> Rows = LeadingNamedRows(TableInfoRows);
    for (size_t K = 0; K < Rows.size() && K + 1 < Grid.size(); ++K) {
        SetCell(Grid, K + 1, arName, Rows[K].Name);
        SetCell(Grid, K + 1, arComment, Rows[K].Comment);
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
        if (Value > INT_MAX) return 1;
    }
    if (P == DigitsFrom) return 1;
    while (P < N && Cell[P] == ' ') ++P;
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
        if (C < Grid.size() && Cell(Grid, C, arName) == Titles[I]) Labels[I] = Cell(Grid, C, arComment);
    }
    return Labels;
}

std::vector<std::optional<std::string>> TitleComments(const TAttrGrid& Grid, const std::vector<std::string>& Titles)
{
    std::vector<std::optional<std::string>> Comments(Titles.size());
    for (size_t I = 0; I < Titles.size(); ++I) {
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
    for (size_t I = 0; I < Values.size() && I + 1 < Grid.size(); ++I) SetCell(Grid, I + 1, arInitial, Values[I]);
}
