// The source generator's text work: generation, the range rule, the grid's
// clipboard copy and paste.
#include "srcgen/srcgen_clip.h"
#include "srcgen/srcgen_core.h"

#include "common/cs_sjis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <regex>

namespace {

// Sjis and Utf8 convert between readable literals and the Shift-JIS bytes that SMake_Generate
// reads and writes.
std::string Sjis(const std::string& Utf8) { return Cs_Utf8ToSjis(Utf8); }
std::string Utf8(const std::string& Sjis) { return Cs_SjisToUtf8(Sjis); }

// Fixed sizes: 7 pixels a byte, labels TextH high, edits EditH high.
struct TFixedMeasure : TSMakeMeasure {
    int TextH = 12;
    int EditH = 21;
    // At 7 pixels a byte, widths can be worked out by hand: SYAIN_CD, 8 bytes, is 56 wide.
    int TextWidth(const std::string& Text) const override { return 7 * static_cast<int>(Text.size()); }
    int TextHeight(const std::string&) const override { return TextH; }
    int EditHeight() const override { return EditH; }
};

struct TRow {
    std::string Name, Class, Comment, Digits, Decimals;   // UTF-8
};

// Builds a full 100 x 100 grid. Row I+1 gets its number in column 0, then the name, class,
// comment, digits and decimals in columns 1, 2, 7, 8 and 9; columns 3 to 6 stay empty.
TSMakeGrid MakeGrid(const std::vector<TRow>& Rows)
{
    TSMakeGrid Grid(100, std::vector<std::string>(100));
    for (size_t I = 0; I < Rows.size(); ++I) {
        std::vector<std::string>& Cells = Grid[I + 1];
        Cells[0] = std::to_string(I + 1);
        Cells[1] = Sjis(Rows[I].Name);
        Cells[2] = Rows[I].Class;
        Cells[7] = Sjis(Rows[I].Comment);
        Cells[8] = Rows[I].Digits;
        Cells[9] = Rows[I].Decimals;
    }
    return Grid;
}

// Two columns: an employee code and a salary.
TSMakeGrid ExampleGrid()
{
    return MakeGrid({{"SYAIN_CD", "TStringField", "社員コード", "10", "0"}, {"KYUYO", "TFloatField", "給与", "9", "2"}});
}

TSMakeOptions Options(const char* KindUtf8)
{
    TSMakeOptions O;
    O.Kind = Sjis(KindUtf8);
    O.FontName = Sjis("ＭＳ Ｐゴシック");
    // A fixed font name and height, so the Font lines of label blocks can be compared byte for
    // byte.
    O.FontHeight = -12;
    return O;
}

std::string Generate(const TSMakeGrid& Grid, const TSMakeOptions& O, const TSMakeMeasure& M = TFixedMeasure(),
                     int First = 1, int Last = 99)
{
    // Converts the Shift-JIS output back to UTF-8, so the expectations stay readable; the default
    // range covers data rows 1 to 99.
    return Utf8(SMake_Generate(Grid, O, M, First, Last));
}

// One object block of the output: its first line and its numbers by key.
struct TBlock {
    std::string Head;
    std::map<std::string, long> Values;
};

// Splits the output at each CRLF. A line containing "object " starts a new block, and a line of
// the form "  Key = number" for the five keys adds to the latest block. Any other line, such as
// Caption or Text, is ignored, as are values before the first block.
std::vector<TBlock> Blocks(const std::string& Text)
{
    std::vector<TBlock> Result;
    static const std::regex Value("^  (Left|Top|Width|Height|TabOrder) = (-?[0-9]+)$");
    size_t Start = 0;
    while (Start < Text.size()) {
        size_t End = Text.find("\r\n", Start);
        if (End == std::string::npos) End = Text.size();
        const std::string Line = Text.substr(Start, End - Start);
        Start = End + 2;
        std::smatch M;
        if (Line.find("object ") != std::string::npos) Result.push_back({Line, {}});
        else if (std::regex_match(Line, M, Value) && !Result.empty()) Result.back().Values[M[1]] = std::stol(M[2]);
    }
    return Result;
}

// ---- Employee code and salary, byte for byte -------------------------------------

TEST(SMakeGenerate, ExampleSourceLinesByteForByte)
{
    struct TCase { const char* Kind; bool NameFromColumn; std::string Expected; };
    // APPEND names are quoted and padded to ten characters ('KYUYO' and three blanks), and the
    // type constants pad to the same width. The comment numbers count from 0. In the ID lines,
    // MLNG is digits, then a dot and the decimals, except when the decimals are "0".
    const TCase Cases[] = {
        {"APPEND用", false,
         "   ( 'SYAIN_CD', CnsOraChar ), // 0   社員コード\r\n"
         "   ( 'KYUYO'   , CnsOraNum  ), // 1   給与\r\n"},
        {"ソース(ID付)", false,
         "   ( FNm:'Edit101';         ActP:-1; Act:0; FFNm:'SYAIN_CD'; MLNG:10  ), // 0 : 社員コード\r\n"
         "   ( FNm:'Edit102';         ActP:-1; Act:0; FFNm:'KYUYO'; MLNG:9.2  ), // 1 : 給与\r\n"},
        {"ソース", true,
         "( FNm:'EditSyain_cd';         ActP:-1; Act:0; ), // 0 : 社員コード\r\n"
         "( FNm:'EditKyuyo';         ActP:-1; Act:0; ), // 1 : 給与\r\n"},
    };
    for (const TCase& C : Cases) {
        TSMakeOptions O = Options(C.Kind);
        O.NameFromColumn = C.NameFromColumn;
        // Shift-JIS bytes, compared as such.
        EXPECT_EQ(SMake_Generate(ExampleGrid(), O, TFixedMeasure(), 1, 99), Sjis(C.Expected)) << C.Kind;
    }
}

TEST(SMakeGenerate, ObjectBlocksOfEachPlacedKind)
{
    const TSMakeGrid Grid = MakeGrid({{"SYAIN_CD", "TStringField", "社員コード", "10", "0"}});
    TFixedMeasure M;   // SYAIN_CD: 56 x 12; edits 21 high
    struct TCase { const char* Kind; bool ParentFont; std::string Expected; };
    const TCase Cases[] = {
        {"Label(ラベル)", true,
         "object Label101 : TLabel\r\n  Left = 0\r\n  Top = 12\r\n  Width = 56\r\n  Height = 12\r\n"
         "  Caption = 'SYAIN_CD'\r\nend\r\n\r\n"},
        {"Label(ラベル)", false,
         "object Label101 : TLabel\r\n  Left = 0\r\n  Top = 12\r\n  Width = 56\r\n  Height = 12\r\n"
         "  Caption = 'SYAIN_CD'\r\n  Font.Charset = SHIFTJIS_CHARSET\r\n  Font.Color = clWindowText\r\n"
         "  Font.Height = -12\r\n  Font.Name = 'ＭＳ Ｐゴシック'\r\n  Font.Style = []\r\n  ParentFont = False\r\n"
         "end\r\n\r\n"},
        {"Edit (テキストボックス)", false,
         "  object Edit101 : TEdit\r\n  Left = 0\r\n  Top = 21\r\n  Width = 100\r\n  Height = 21\r\n"
         "  TabOrder = 1\r\n  Text = 'SYAIN_CD'\r\nend\r\n\r\n"},
        {"NumEdit", false,
         "  object NumEdit101 : TNumEdit\r\n  Left = 0\r\n  Top = 21\r\n  Width = 97\r\n  Height = 21\r\n"
         "  TabOrder = 1\r\nend\r\n\r\n"},
        {"Label + Edit", true,
         "object Label101 : TLabel\r\n  Left = 0\r\n  Top = 21\r\n  Width = 56\r\n  Height = 21\r\n"
         "  Caption = 'SYAIN_CD'\r\nend\r\n\r\n"
         "  object Edit101 : TEdit\r\n  Left = 56\r\n  Top = 21\r\n  Width = 100\r\n  Height = 21\r\n"
         "  TabOrder = 1\r\n  Text = 'SYAIN_CD'\r\nend\r\n\r\n"},
        {"DBText", false,
         "object DBText101 : TDBText\r\n  Left = 0\r\n  Top = 12\r\n  Width = 100\r\n  Height = 12\r\n"
         "  DataField = 'SYAIN_CD'\r\nend\r\n\r\n"},
    };
    // Each kind is tried once; only the Label cases change ParentFont, and only the one without it
    // declares a font.
    for (const TCase& C : Cases) {
        TSMakeOptions O = Options(C.Kind);
        O.ParentFont = C.ParentFont;
        EXPECT_EQ(Generate(Grid, O, M), C.Expected) << C.Kind << " ParentFont " << C.ParentFont;
    }
}

TEST(SMakeGenerate, CommentAsTextGoesUnquotedIntoTemplatesAndQuotedIntoSourceLines)
{
    const TSMakeGrid Grid = MakeGrid({{"CODE", "TStringField", "得意先's", "5", "0"}});
    TSMakeOptions O = Options("Edit (テキストボックス)");
    O.FromComment = true;
    // In templates the comment goes in unquoted, keeping its single quote as it is. In the APPEND
    // line the quote is doubled, and the comment replaces the name.
    EXPECT_NE(Generate(Grid, O).find("  Text = '得意先's'\r\n"), std::string::npos);
    O.Kind = Sjis("APPEND用");
    EXPECT_EQ(Generate(Grid, O), "   ( '得意先''s', CnsOraChar ), // 0   得意先's\r\n");
}

// ---- Edge cases -----------------------------------------------------------------------

TEST(SMakeGenerate, EmptyTextInTheMiddleLeavesNoGap)
{
    const TSMakeGrid Grid =
        MakeGrid({{"A", "TStringField", "", "1", "0"}, {"", "TStringField", "x", "1", "0"}, {"C", "TStringField", "", "1", "0"}});
    TSMakeOptions O = Options("Edit (テキストボックス)");
    // The second row has no name, so it makes no block. The third row becomes the second object:
    // Edit102, Top (21 + 4) * 2 = 50, TabOrder 2.
    O.HoseiText = "4";
    const std::vector<TBlock> B = Blocks(Generate(Grid, O));
    ASSERT_EQ(B.size(), 2u);
    EXPECT_EQ(B[1].Head, "  object Edit102 : TEdit");
    EXPECT_EQ(B[1].Values.at("Top"), (21 + 4) * 2);
    EXPECT_EQ(B[1].Values.at("TabOrder"), 2);

    // The source lines keep the grid position of their row.
    O.Kind = Sjis("ソース");
    // The names count only the rows that were made, but the comment numbers keep the grid
    // position, so the third row shows "// 2".
    EXPECT_EQ(Generate(Grid, O), "( FNm:'Edit101';         ActP:-1; Act:0; ), // 0 : \r\n"
                                 "( FNm:'Edit102';         ActP:-1; Act:0; ), // 2 : \r\n");
}

TEST(SMakeGenerate, NameFromAColumnThatBeginsWithADoubleByteCharacter)
{
    // A name starting with a double-byte character keeps that character and is lowered after it,
    // giving 社員code_ab; dEPT becomes Dept.
    const TSMakeGrid Grid = MakeGrid({{"社員CODE_Ab", "TStringField", "", "1", "0"}, {"dEPT", "TStringField", "", "1", "0"}});
    TSMakeOptions O = Options("Label(ラベル)");
    O.NameFromColumn = true;
    const std::vector<TBlock> B = Blocks(Generate(Grid, O));
    ASSERT_EQ(B.size(), 2u);
    EXPECT_EQ(B[0].Head, "object Label社員code_ab : TLabel");
    EXPECT_EQ(B[1].Head, "object LabelDept : TLabel");
}

TEST(SMakeGenerate, AutomaticKindFollowsTheFieldClassInOneSequence)
{
    // Only the exact TFloatField class gives a NumEdit; TFloatFieldX falls back to an Edit. Both
    // kinds share one count.
    const TSMakeGrid Grid = MakeGrid({{"A", "TFloatField", "", "1", "0"},
                                      {"B", "TStringField", "", "1", "0"},
                                      {"C", "TFloatField", "", "1", "0"},
                                      {"D", "TFloatFieldX", "", "1", "0"}});
    TSMakeOptions O = Options("自動");
    O.HoseiText = "5";
    const std::vector<TBlock> B = Blocks(Generate(Grid, O));
    ASSERT_EQ(B.size(), 4u);
    struct TExpect { const char* Head; long Width, Top, TabOrder; };
    // The tops differ by kind: a NumEdit gets 21 times its count plus the offset once, so 26 for
    // the first. An Edit gets 21 plus the offset, times its count, so (21 + 5) * 2 = 52 for the
    // second.
    const TExpect Expected[] = {
        {"  object NumEdit101 : TNumEdit", 97, 21 * 1 + 5, 1},
        {"  object Edit102 : TEdit", 100, (21 + 5) * 2, 2},
        {"  object NumEdit103 : TNumEdit", 97, 21 * 3 + 5, 3},
        {"  object Edit104 : TEdit", 100, (21 + 5) * 4, 4},
    };
    for (size_t I = 0; I < 4; ++I) {
        EXPECT_EQ(B[I].Head, Expected[I].Head);
        EXPECT_EQ(B[I].Values.at("Width"), Expected[I].Width) << I;
        EXPECT_EQ(B[I].Values.at("Top"), Expected[I].Top) << I;
        EXPECT_EQ(B[I].Values.at("TabOrder"), Expected[I].TabOrder) << I;
    }
}

TEST(SMakeGenerate, LabelPlusEditLinesUpTheEditsAlsoAfterTheColumnWrap)
{
    // 40 rows of different widths, generated rows 1 to 35; the widest text of
    // the grid is in row 38, outside the range.
    std::vector<TRow> Rows;
    // Name lengths cycle from 1 to 7 bytes, and Rows[37], grid row 38, gets the 30-byte name.
    for (int I = 1; I <= 40; ++I) Rows.push_back({std::string(1 + I % 7, 'N'), "TStringField", "", "1", "0"});
    Rows[37].Name = std::string(30, 'W');
    const TSMakeGrid Grid = MakeGrid(Rows);
    TSMakeOptions O = Options("Label + Edit");
    O.LeftText = "8";
    const std::vector<TBlock> B = Blocks(Generate(Grid, O, TFixedMeasure(), 1, 35));
    ASSERT_EQ(B.size(), 70u);
    // 7 * 30 = 210. Every edit stands that far right of its label, so the widest text counts even
    // though its row lies outside the range.
    const long MaxW = 7 * 30;
    for (size_t I = 0; I < B.size(); I += 2) {
        const TBlock& Label = B[I];
        const TBlock& Edit = B[I + 1];
        const long Count = static_cast<long>(I / 2 + 1);
        const long Top = 21 * Count;
        // Count 29 gives Top 21 * 29 = 609, above 600, so it becomes 9, and Left moves from 8 to
        // 108.
        EXPECT_EQ(Label.Values.at("Top"), Top > 600 ? Top - 600 : Top) << Count;
        EXPECT_EQ(Label.Values.at("Left"), Top > 600 ? 108 : 8) << Count;
        EXPECT_EQ(Edit.Values.at("Left"), Label.Values.at("Left") + MaxW) << Count;
        EXPECT_EQ(Edit.Values.at("Top"), Label.Values.at("Top")) << Count;
        EXPECT_EQ(Edit.Values.at("Width"), 100);
    }
}

TEST(SMakeGenerate, ColumnWrapHappensOnceAboveTop600)
{
    struct TCase { int Rows; const char* Hosei; long Top, Left; };
    const TCase Cases[] = {
        {1, "579", 600, 10},     // exactly 600 stays
        {1, "580", 1, 110},      // 601 moves
        {1, "1180", 601, 110},   // 1201 moves once only
        {29, "0", 9, 110},       // the 29th edit of height 21: 609 - 600
        {28, "0", 588, 10},
    };
    for (const TCase& C : Cases) {
        // C.Rows identical rows, with a Left of 10 and the given offset; only the last block is
        // checked.
        std::vector<TRow> Rows(static_cast<size_t>(C.Rows), TRow{"X", "TStringField", "", "1", "0"});
        TSMakeOptions O = Options("Edit (テキストボックス)");
        O.HoseiText = C.Hosei;
        O.LeftText = "10";
        const std::vector<TBlock> B = Blocks(Generate(MakeGrid(Rows), O));
        ASSERT_EQ(B.size(), static_cast<size_t>(C.Rows));
        EXPECT_EQ(B.back().Values.at("Top"), C.Top) << C.Rows << " rows, hosei " << C.Hosei;
        EXPECT_EQ(B.back().Values.at("Left"), C.Left) << C.Rows << " rows, hosei " << C.Hosei;
    }
}

TEST(SMakeGenerate, SizeOfTheIdLinesWithDecimalsZeroEmptyAndOther)
{
    struct TCase { const char* Digits; const char* Decimals; const char* Mlng; };
    const TCase Cases[] = {{"10", "0", "MLNG:10  )"}, {"10", "", "MLNG:10.  )"}, {"9", "2", "MLNG:9.2  )"},
                           {"9", "00", "MLNG:9.00  )"}};
    for (const TCase& C : Cases) {
        const TSMakeGrid Grid = MakeGrid({{"A", "TFloatField", "", C.Digits, C.Decimals}});
        const std::string Text = Generate(Grid, Options("ソース(ID付)"));
        EXPECT_NE(Text.find(C.Mlng), std::string::npos) << Text;
    }
}

TEST(SMakeGenerate, AppendTypeConstantsAndPadding)
{
    const TSMakeGrid Grid = MakeGrid({{"A", "TStringField", "", "1", "0"},
                                      {"BIRTHDAY_DATE", "TDateTimeField", "誕生日", "1", "0"},
                                      {"C", "TIntegerField", "", "1", "0"},
                                      {"D", "TDateField", "", "1", "0"}});
    // TDateTimeField gives CnsOraDate, while TDateField and TIntegerField give CnsOraNum. A name
    // longer than the padding width is not cut.
    EXPECT_EQ(Generate(Grid, Options("APPEND用")),
              "   ( 'A'       , CnsOraChar ), // 0   \r\n"
              "   ( 'BIRTHDAY_DATE', CnsOraDate ), // 1   誕生日\r\n"
              "   ( 'C'       , CnsOraNum  ), // 2   \r\n"
              "   ( 'D'       , CnsOraNum  ), // 3   \r\n");
}

TEST(SMakeGenerate, NumberFieldsAsTyped)
{
    const TSMakeGrid Grid = MakeGrid({{"A", "TStringField", "", "1", "0"}});
    struct TCase { const char* Num; const char* Left; const char* Hosei; const char* Head; long Left_, Top; };
    // "1,000" reads 1000, so the first object is Edit1001, and "L12px" reads 12, so only the
    // digits count. The offset keeps its sign, so -3 makes the top 18. "2147483647" plus one is
    // still written out in full.
    const TCase Cases[] = {
        {"100", "", "", "  object Edit101 : TEdit", 0, 21},
        {"1,000", "L12px", "-3", "  object Edit1001 : TEdit", 12, 18},
        {"abc", "-5", "2.5", "  object Edit1 : TEdit", 5, 21},      // no number, sign dropped, not whole
        {"", "99999999999", "+4", "  object Edit1 : TEdit", 0, 25},  // Left too large reads 0
        {"2147483647", "", "", "  object Edit2147483648 : TEdit", 0, 21},
    };
    for (const TCase& C : Cases) {
        TSMakeOptions O = Options("Edit (テキストボックス)");
        O.NumText = C.Num;
        O.LeftText = C.Left;
        O.HoseiText = C.Hosei;
        const std::vector<TBlock> B = Blocks(Generate(Grid, O));
        ASSERT_EQ(B.size(), 1u);
        EXPECT_EQ(B[0].Head, C.Head) << C.Num;
        EXPECT_EQ(B[0].Values.at("Left"), C.Left_) << C.Left;
        EXPECT_EQ(B[0].Values.at("Top"), C.Top) << C.Hosei;
    }
}

TEST(SMakeGenerate, NothingForAnEmptyListAnUnknownKindOrAnEmptyRange)
{
    // An empty list, the unknown kind "Button", and a range whose first row is after its last each
    // give empty output.
    EXPECT_EQ(Generate(MakeGrid({}), Options("Label(ラベル)")), "");
    EXPECT_EQ(Generate(ExampleGrid(), Options("Button")), "");
    EXPECT_EQ(Generate(ExampleGrid(), Options("APPEND用"), TFixedMeasure(), 5, 4), "");
    // A comment column that is empty everywhere gives nothing either.
    TSMakeOptions O = Options("Label(ラベル)");
    O.FromComment = true;
    EXPECT_EQ(Generate(MakeGrid({{"A", "TStringField", "", "1", "0"}}), O), "");
}

TEST(SMakeGenerate, RangeAndGridSizeAreClampedToTheDataRows)
{
    // A small grid and a range reaching outside it: rows 1 and 2 only.
    const TSMakeGrid Small = {{"No"}, {"1", "A"}, {"2", "B", "TStringField"}};
    // Row 1 has no class cell, which gives CnsOraNum. The range -5 to 500 is clamped to the two
    // data rows that exist.
    EXPECT_EQ(Generate(Small, Options("APPEND用"), TFixedMeasure(), -5, 500),
              "   ( 'A'       , CnsOraNum  ), // 0   \r\n"
              "   ( 'B'       , CnsOraChar ), // 1   \r\n");
    // Row 0 holds headers and is never generated.
    TSMakeGrid Grid = ExampleGrid();
    // Row 0 gets a name, and the range starts at 0, yet only row 1 is generated.
    Grid[0][1] = "HEADER";
    EXPECT_EQ(Generate(Grid, Options("APPEND用"), TFixedMeasure(), 0, 1),
              "   ( 'SYAIN_CD', CnsOraChar ), // 0   社員コード\r\n");
}

TEST(SMakeGenerate, ARangeStartsCountingAfresh)
{
    const TSMakeGrid Grid = MakeGrid({{"A", "TStringField", "", "1", "0"},
                                      {"B", "TStringField", "", "1", "0"},
                                      {"C", "TStringField", "", "1", "0"}});
    // Rows 2 and 3 are generated as if they were the first: Edit101, Top 21 and TabOrder 1.
    const std::vector<TBlock> B = Blocks(Generate(Grid, Options("Edit (テキストボックス)"), TFixedMeasure(), 2, 3));
    ASSERT_EQ(B.size(), 2u);
    EXPECT_EQ(B[0].Head, "  object Edit101 : TEdit");
    EXPECT_EQ(B[0].Values.at("Top"), 21);
    EXPECT_EQ(B[0].Values.at("TabOrder"), 1);
}

// ---- The range rule ------------------------------------------------------------------

TEST(SMakeRange, BlocksWalkThroughTheList)
{
    struct TCase { int Current, Count, First, Last, Next; };
    // First is Current clamped to 1 through 99, and Last is First + Count - 1, held to 99. Next is
    // Last + 1, or 1 when Last is 99. For example, 74 with 25 gives 74 to 98 and next 99, while 75
    // gives 75 to 99 and next 1. A count of 0 or less gives Last = First - 1 and keeps the row.
    const TCase Cases[] = {
        {90, 25, 90, 99, 1},
        {1, 25, 1, 25, 26},
        {74, 25, 74, 98, 99},   // row 99 is the next block's
        {75, 25, 75, 99, 1},    // a block ending on row 99 starts again at the top
        {99, 1, 99, 99, 1},
        {0, 5, 1, 5, 6},        // the header row is no data row
        {-3, 2, 1, 2, 3},
        {150, 2, 99, 99, 1},
        {10, 0, 10, 9, 10},     // nothing made, the row stays
        {10, -4, 10, 9, 10},
        {50, 2147483647, 50, 99, 1},
    };
    for (const TCase& C : Cases) {
        int First = -1, Last = -1, Next = -1;
        SMake_Range(C.Current, C.Count, First, Last, Next);
        EXPECT_EQ(First, C.First) << C.Current << "/" << C.Count;
        EXPECT_EQ(Last, C.Last) << C.Current << "/" << C.Count;
        EXPECT_EQ(Next, C.Next) << C.Current << "/" << C.Count;
    }
}

TEST(SMakeRange, RepeatedBlocksCoverEveryRowOnce)
{
    // Starting at row 1 and following Next until it comes back to 1 must reach each data row
    // exactly once, for block sizes that divide 99 and ones that do not.
    for (int Count : {1, 7, 25, 49, 98, 99}) {
        std::vector<int> Seen(100, 0);
        int Current = 1;
        do {
            int First, Last, Next;
            SMake_Range(Current, Count, First, Last, Next);
            for (int R = First; R <= Last; ++R) ++Seen[static_cast<size_t>(R)];
            Current = Next;
        } while (Current != 1);
        for (int R = 1; R <= 99; ++R) EXPECT_EQ(Seen[static_cast<size_t>(R)], 1) << "count " << Count << " row " << R;
    }
}

// ---- Copy and paste ---------------------------------------------------------------------

TEST(SMakeCopy, EveryCellOfAHundredRowsAndColumnsEndsWithATab)
{
    TSMakeGrid Grid = ExampleGrid();
    Grid[0][0] = " No";
    Grid[5][99] = "last";
    const std::string Text = SMake_CopyText(Grid);
    std::vector<std::string> Lines;
    for (size_t Start = 0, End; (End = Text.find("\r\n", Start)) != std::string::npos; Start = End + 2)
        Lines.push_back(Text.substr(Start, End - Start));
    ASSERT_EQ(Lines.size(), 100u);
    // The text ends with a CRLF, so the last line also ends with one.
    EXPECT_EQ(Text.size() - Text.rfind("\r\n"), 2u);   // nothing after the last line end
    for (const std::string& Line : Lines) EXPECT_EQ(std::count(Line.begin(), Line.end(), '\t'), 100);
    EXPECT_EQ(Lines[0].substr(0, 5), " No\t\t");
    EXPECT_EQ(Lines[1].substr(0, 16), "1\tSYAIN_CD\tTStri");
    // Row 5 is 99 empty cells with their tabs, then "last" and its tab.
    EXPECT_EQ(Lines[5], std::string(99, '\t') + "last\t");

    // A grid given smaller still copies 100 x 100 cells.
    std::string Expected = "a" + std::string(100, '\t') + "\r\n";
    for (int R = 1; R < 100; ++R) Expected += std::string(100, '\t') + "\r\n";
    EXPECT_EQ(SMake_CopyText({{"a"}}), Expected);
}

// Fills every cell with Fill, then marks column 0 as "rowN" and row 0 as "headN", so any write by
// a paste to either is visible.
TSMakeGrid FullGrid(const std::string& Fill)
{
    TSMakeGrid Grid(100, std::vector<std::string>(100, Fill));
    for (int R = 0; R < 100; ++R) Grid[static_cast<size_t>(R)][0] = "row" + std::to_string(R);
    for (int C = 1; C < 100; ++C) Grid[0][static_cast<size_t>(C)] = "head" + std::to_string(C);
    return Grid;
}

TEST(SMakePaste, TwoLinesFillTwoRowsAndEmptyTheRest)
{
    TSMakeGrid Grid = FullGrid("old");
    SMake_Paste(Grid, "A\tB\r\nC\r\n");
    EXPECT_EQ(Grid[1][1], "A");
    EXPECT_EQ(Grid[1][2], "B");
    // Cells right of a line's last field keep their old text.
    EXPECT_EQ(Grid[1][3], "old");   // right of the line's last field
    EXPECT_EQ(Grid[2][1], "C");
    EXPECT_EQ(Grid[2][2], "old");
    // Every data cell in the rows after the last pasted line is emptied.
    for (size_t R = 3; R < 100; ++R)
        for (size_t C = 1; C < 100; ++C) ASSERT_EQ(Grid[R][C], "") << R << "," << C;
    for (size_t R = 0; R < 100; ++R) EXPECT_EQ(Grid[R][0], "row" + std::to_string(R));
    for (size_t C = 1; C < 100; ++C) EXPECT_EQ(Grid[0][C], "head" + std::to_string(C));
}

TEST(SMakePaste, FieldsAndLineEnds)
{
    struct TCase { const char* Text; std::vector<std::vector<std::string>> Rows; };   // rows 1.., columns 1..4
    // LF alone ends a line, and CR alone ends a field. Trailing blanks are cut but leading ones
    // kept. Blank lines move to the next row without touching it. Empty text empties row 1 like
    // every other data row.
    const TCase Cases[] = {
        {"A\nB", {{"A", "old", "old", "old"}, {"B", "old", "old", "old"}, {"", "", "", ""}}},
        {"X\t\tZ  \t \r\n", {{"X", "", "Z", ""}, {"", "", "", ""}}},
        {"A\rB\rC\n", {{"A", "B", "C", "old"}, {"", "", "", ""}}},        // CR alone ends a field
        {"\n\nA\n", {{"old", "old", "old", "old"}, {"old", "old", "old", "old"}, {"A", "old", "old", "old"}}},
        {"  x\t", {{"  x", "old", "old", "old"}, {"", "", "", ""}}},    // only trailing blanks go
        {"", {{"", "", "", ""}}},
    };
    for (const TCase& C : Cases) {
        TSMakeGrid Grid = FullGrid("old");
        SMake_Paste(Grid, C.Text);
        for (size_t R = 0; R < C.Rows.size(); ++R)
            for (size_t Col = 0; Col < 4; ++Col)
                EXPECT_EQ(Grid[R + 1][Col + 1], C.Rows[R][Col]) << "text " << C.Text << " row " << R + 1 << " col " << Col + 1;
    }
}

TEST(SMakePaste, OversizeTextFillsWhatFitsAndCountsTheRest)
{
    // 150 lines of 120 fields each, named by their line and field.
    std::string Text;
    for (int L = 1; L <= 150; ++L) {
        for (int F = 1; F <= 120; ++F) Text += "r" + std::to_string(L) + "c" + std::to_string(F) + (F < 120 ? "\t" : "");
        Text += "\r\n";
    }
    TSMakeGrid Grid = FullGrid("old");
    SMake_Paste(Grid, Text);
    ASSERT_EQ(Grid.size(), 100u);
    for (const auto& Row : Grid) ASSERT_EQ(Row.size(), 100u);
    EXPECT_EQ(Grid[99][99], "r99c99");
    EXPECT_EQ(Grid[1][1], "r1c1");
    EXPECT_EQ(Grid[0][5], "head5");
    EXPECT_EQ(Grid[7][0], "row7");

    const TSMakePasteLoss Loss = SMake_PasteLoss(Text);
    // Lines lost: 150 - 99 = 51.
    EXPECT_EQ(Loss.Lines, 51);
    // Fields lost: each of the 99 lines that fit drops 120 - 99 = 21 fields, and the fields of
    // lost lines are not counted again.
    EXPECT_EQ(Loss.Fields, 99 * 21);
    EXPECT_TRUE(Loss.Any());

    // Blank lines and fields beyond the grid lose nothing.
    const std::string Fits = "a" + std::string(98, '\t') + "b\t \t\r\n" + std::string(99 - 1, '\n') + "\n \r\n\t\n";
    EXPECT_FALSE(SMake_PasteLoss(Fits).Any());
    EXPECT_FALSE(SMake_PasteLoss("A\tB\r\nC\r\n").Any());
}

TEST(SMakePaste, AnyBytesStayInsideTheGrid)
{
    // The fixed seed makes the 200 rounds the same on every run. The bytes mix separators, NUL and
    // Shift-JIS lead bytes, which can be left without a trail byte.
    std::mt19937 Random(14);
    const char Alphabet[] = {'\t', '\r', '\n', 'a', ' ', '\0', '\x81', '\x82', '\xA0', '\xFC'};
    for (int Round = 0; Round < 200; ++Round) {
        std::string Text;
        const size_t Length = Random() % 3000;
        for (size_t I = 0; I < Length; ++I) Text += Alphabet[Random() % sizeof(Alphabet)];
        // Odd rounds start from a full grid, whose column 0 must survive the paste. Even rounds
        // start from an empty grid, which must come back as 100 x 100.
        TSMakeGrid Grid = Round % 2 ? FullGrid("old") : TSMakeGrid{};
        SMake_Paste(Grid, Text);
        ASSERT_EQ(Grid.size(), 100u);
        for (size_t R = 0; R < 100; ++R) {
            ASSERT_EQ(Grid[R].size(), 100u);
            if (Round % 2) {
                ASSERT_EQ(Grid[R][0], "row" + std::to_string(R));
            }
        }
        (void)SMake_PasteLoss(Text);
    }
}

} // namespace
