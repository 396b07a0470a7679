// Fuzz target for the source generator's paste ("クリップボードから張付",
// SMake_Paste and SMake_PasteLoss) on random clipboard texts and grids, and
// for the generation that then reads the pasted grid (SMake_Generate,
// SMake_Range) with random typed numbers.
//
// Promises checked: the paste never writes outside the grid's 99 data rows
// and columns and never touches the header row or the row numbers; the cells
// are exactly what the documented paste gives; what is left out is counted by
// SMake_PasteLoss; the generator makes one block (or source line) per row with
// a text in its range, and its output is made of whole CR LF lines.
#include "common/cs_com6b.h"
#include "common/cs_sjis.h"
#include "fuzz_support.h"
#include "srcgen/srcgen_clip.h"
#include "srcgen/srcgen_core.h"
#include "srcgen/srcgen_kinds.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr size_t GridSize = 100;

TSMakeGrid MakeGrid(FuzzedDataProvider& In)
{
    TSMakeGrid Grid(GridSize, std::vector<std::string>(GridSize));
    for (size_t C = 0; C < GridSize; ++C) Grid[0][C] = "H" + std::to_string(C);
    for (size_t R = 1; R < GridSize; ++R) Grid[R][0] = std::to_string(R);
    // A few cells filled before the paste.
    for (int N = In.ConsumeIntegralInRange<int>(0, 6); N > 0; --N) {
        const size_t R = In.ConsumeIntegralInRange<size_t>(1, GridSize - 1);
        const size_t C = In.ConsumeIntegralInRange<size_t>(1, GridSize - 1);
        std::string Text = In.ConsumeRandomLengthString(8);
        for (char& B : Text)
            if (B == '\t' || B == '\r' || B == '\n') B = 'x';  // a cell never holds what separates cells
        Grid[R][C] = Text;
    }
    return Grid;
}

// The documented paste, written out, with its losses counted.
TSMakeGrid DocumentedPaste(TSMakeGrid Grid, const std::string& Clip, TSMakePasteLoss& Loss)
{
    int LastLostLine = 0;
    auto Store = [&](size_t Row, size_t Col, const std::string& Field) {
        const std::string Text = Cs_TrimRight(Field);
        if (Row < GridSize && Col < GridSize) {
            Grid[Row][Col] = Text;
        } else if (!Text.empty()) {
            if (Row >= GridSize) {
                if (static_cast<int>(Row) != LastLostLine) ++Loss.Lines;
                LastLostLine = static_cast<int>(Row);
            } else {
                ++Loss.Fields;
            }
        }
    };
    auto FillRow = [&](size_t Row, const std::string& Line) {
        size_t Col = 1;
        std::string Field;
        for (char C : Line) {
            if (C == '\t' || C == '\r') {
                Store(Row, Col++, Field);
                Field.clear();
            } else {
                Field.push_back(C);
            }
        }
        if (!Field.empty()) Store(Row, Col, Field);
    };
    size_t Row = 1, LastFilled = 0;
    std::string Line;
    for (char C : Clip) {
        if (C != '\n') {
            Line.push_back(C);
            continue;
        }
        FillRow(Row, Line);
        LastFilled = Row++;
        Line.clear();
    }
    if (!Line.empty()) {
        FillRow(Row, Line);
        LastFilled = Row;
    }
    for (size_t R = LastFilled + 1; R < GridSize; ++R)
        for (size_t C = 1; C < GridSize; ++C) Grid[R][C].clear();
    return Grid;
}

struct TFixedMeasure : TSMakeMeasure {
    int TextWidth(const std::string& Text) const override { return 7 * static_cast<int>(Text.size()); }
    int TextHeight(const std::string& Text) const override { return 12 + static_cast<int>(Text.size() % 3); }
    int EditHeight() const override { return 21; }
};

void CheckGenerate(FuzzedDataProvider& In, const TSMakeGrid& Grid)
{
    const size_t KindIndex = In.ConsumeIntegralInRange<size_t>(0, SMakeKindCaptions.size());
    TSMakeOptions Options;
    Options.Kind = KindIndex < SMakeKindCaptions.size() ? Cs_Utf8ToSjis(SMakeKindCaptions[KindIndex]) : "?";
    Options.FromComment = In.ConsumeBool();
    Options.NameFromColumn = In.ConsumeBool();
    Options.NumText = In.ConsumeRandomLengthString(16);
    Options.LeftText = In.ConsumeRandomLengthString(16);
    Options.HoseiText = In.ConsumeRandomLengthString(16);
    Options.ParentFont = In.ConsumeBool();
    Options.FontName = "Font";
    Options.FontHeight = -In.ConsumeIntegralInRange<int>(0, 100);

    int First = 1, Last = 99, Next = 1;
    if (In.ConsumeBool()) {
        const int Current = In.ConsumeIntegral<int>();
        const int Count = In.ConsumeIntegral<int>();
        SMake_Range(Current, Count, First, Last, Next);
        FUZZ_CHECK(First >= 1 && First <= 99 && Last <= 99 && Next >= 1 && Next <= 99);
        FUZZ_CHECK(Last >= First - 1);
    }
    const std::string Text = SMake_Generate(Grid, Options, TFixedMeasure(), First, Last);

    // Whole CR LF lines only.
    size_t Lines = 0, Ends = 0;
    for (size_t P = 0; P < Text.size();) {
        const size_t Cr = Text.find("\r\n", P);
        FUZZ_CHECK(Cr != std::string::npos);
        const std::string Line = Text.substr(P, Cr - P);
        FUZZ_CHECK(Line.find_first_of("\r\n") == std::string::npos);
        ++Lines;
        Ends += Line == "end";
        P = Cr + 2;
    }
    size_t Rows = 0;
    for (int R = First; R <= Last; ++R) Rows += !Grid[static_cast<size_t>(R)][Options.FromComment ? 7 : 1].empty();
    switch (KindIndex) {
    case 0: case 1: case 3: case 4: case 5: FUZZ_CHECK(Ends == Rows); break;   // one block per row
    case 2: FUZZ_CHECK(Ends == 2 * Rows); break;                                // a label and an edit
    case 6: case 7: case 8: FUZZ_CHECK(Lines == Rows && Ends == 0); break;      // one source line per row
    default: FUZZ_CHECK(Text.empty()); break;                                   // no such kind
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    FuzzedDataProvider In(Data, Size);
    TSMakeGrid Grid = MakeGrid(In);
    const std::string Clip = In.ConsumeRandomLengthString(1 << 16);
    fuzz::Show("clipboard", Clip);

    TSMakePasteLoss Expected;
    const TSMakeGrid Want = DocumentedPaste(Grid, Clip, Expected);
    SMake_Paste(Grid, Clip);
    FUZZ_CHECK(Grid.size() == GridSize);
    for (const std::vector<std::string>& Row : Grid) FUZZ_CHECK(Row.size() == GridSize);
    FUZZ_CHECK(Grid == Want);
    for (size_t C = 0; C < GridSize; ++C) FUZZ_CHECK(Grid[0][C] == "H" + std::to_string(C));
    for (size_t R = 1; R < GridSize; ++R) FUZZ_CHECK(Grid[R][0] == std::to_string(R));
    const TSMakePasteLoss Loss = SMake_PasteLoss(Clip);
    FUZZ_CHECK(Loss.Lines == Expected.Lines && Loss.Fields == Expected.Fields);

    // What the grid's copy gives pastes back one row and one column further on.
    if (In.ConsumeBool()) {
        TSMakeGrid Again = Grid;
        SMake_Paste(Again, SMake_CopyText(Grid));
        for (size_t R = 1; R < GridSize; ++R)
            for (size_t C = 1; C < GridSize; ++C) FUZZ_CHECK(Again[R][C] == Cs_TrimRight(Grid[R - 1][C - 1]));
    }
    CheckGenerate(In, Grid);
    return 0;
}
