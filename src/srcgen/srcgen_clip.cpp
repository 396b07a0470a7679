// The source generator's grid as clipboard text, and tab-separated clipboard
// text into the grid.
//
// Paste: line n of the text fills data row n, field m of a line data column m.
// The grid holds 99 data rows of 99 data columns; lines and fields beyond
// those are left out (SMake_PasteLoss tells how many would be), nothing is
// ever written outside the grid, and row 0 and column 0 (headers and row
// numbers) are never touched.
#include "srcgen/srcgen_clip.h"
#include "srcgen/srcgen_core.h"

#include "common/cs_com6b.h"

#include <string_view>

namespace {

constexpr size_t GridSize = 100;   // rows 0 to 99, columns 0 to 99
constexpr int LastData = 99;

// Walks ClipText as the paste reads it. Store(Row, Col, Field) receives each
// field that ends a TAB or CR, and the non-empty field that ends a line, with
// its trailing blanks removed; rows and columns count from 1 and are not
// limited. Returns the last row that a line filled (0 for an empty text).
template <class TStore>
int WalkClipText(std::string_view ClipText, TStore&& Store)
{
    auto FillRow = [&](int Row, std::string_view Line) {
        int Col = 1;
        size_t FieldStart = 0;
        for (size_t I = 0; I < Line.size(); ++I) {
            if (Line[I] == '\t' || Line[I] == '\r') {
                Store(Row, Col, Line.substr(FieldStart, I - FieldStart));
                ++Col;
                FieldStart = I + 1;
            }
        }
        if (FieldStart < Line.size()) Store(Row, Col, Line.substr(FieldStart));
    };

    int Row = 1;
    int LastFilled = 0;
    size_t LineStart = 0;
    for (size_t I = 0; I < ClipText.size(); ++I) {
        if (ClipText[I] != '\n') continue;
        FillRow(Row, ClipText.substr(LineStart, I - LineStart));
        LastFilled = Row++;
        LineStart = I + 1;
    }
    if (LineStart < ClipText.size()) {
        FillRow(Row, ClipText.substr(LineStart));
        LastFilled = Row;
    }
    return LastFilled;
}

} // namespace

std::string SMake_CopyText(const TSMakeGrid& Grid)
{
    std::string Text;
    size_t Bytes = GridSize * (GridSize + 2);
    for (const std::vector<std::string>& Row : Grid)
        for (const std::string& Cell : Row) Bytes += Cell.size();
    Text.reserve(Bytes);
    for (size_t R = 0; R < GridSize; ++R) {
        const std::vector<std::string>* Row = R < Grid.size() ? &Grid[R] : nullptr;
        for (size_t C = 0; C < GridSize; ++C) {
            if (Row && C < Row->size()) Text += (*Row)[C];
            Text += '\t';
        }
        Text += "\r\n";
    }
    return Text;
}

void SMake_Paste(TSMakeGrid& Grid, const std::string& ClipText)
{
    if (Grid.size() < GridSize) Grid.resize(GridSize);
    for (std::vector<std::string>& Row : Grid)
        if (Row.size() < GridSize) Row.resize(GridSize);

    const int LastFilled = WalkClipText(ClipText, [&](int Row, int Col, std::string_view Field) {
        if (Row > LastData || Col > LastData) return;
        Grid[static_cast<size_t>(Row)][static_cast<size_t>(Col)] = Cs_TrimRight(std::string(Field));
    });
    // Rows that the text did not reach are emptied; their row numbers stay.
    for (size_t R = static_cast<size_t>(LastFilled) + 1; R < GridSize; ++R)
        for (size_t C = 1; C < GridSize; ++C) Grid[R][C].clear();
}

TSMakePasteLoss SMake_PasteLoss(const std::string& ClipText)
{
    TSMakePasteLoss Loss;
    int LastLostLine = 0;
    WalkClipText(ClipText, [&](int Row, int Col, std::string_view Field) {
        if (Row <= LastData && Col <= LastData) return;
        if (Cs_TrimRight(std::string(Field)).empty()) return;   // a blank field loses nothing
        if (Row > LastData) {
            if (Row != LastLostLine) ++Loss.Lines;
            LastLostLine = Row;
        } else {
            ++Loss.Fields;
        }
    });
    return Loss;
}
