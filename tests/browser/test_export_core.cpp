// The DROP script, the column attribute grid and the grid export without a
// window: the export walks a row source of plain rows, and every workbook it
// writes is read back from the file and compared cell by cell.
#include "browser/attribute_grid.h"
#include "browser/browser_core.h"
#include "browser/grid_export.h"
#include "browser/value_text.h"
#include "browser/workbook_writer.h"
#include "clip_line.h"

#include "../common/test_tempdir.h"
#include "common/cs_sjis.h"
#include "xlsx_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <utility>
#include <stdexcept>

namespace {

// Converts a UTF-8 literal to Shift-JIS. The attribute grid's labels and the DROP script's names
// are compared in that encoding, as the checks on Grid[0] and the Japanese table name show.
std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }

using TRows = std::vector<std::vector<std::string>>;

// A field of the open result as the quick information reads it.
TColumn_Inf ResultField(const std::string& Title, const std::string& ClassName, int Width)
{
    // Only Name, ClassName and DisplayWidth are set and Label stays as constructed, so
    // FillQuickInfo shows the field name unless a case sets Label itself, as the renamed-field
    // case does.
    TColumn_Inf Field;
    Field.Name = Title;
    Field.ClassName = ClassName;
    Field.DisplayWidth = Width;
    return Field;
}

// Rows of the table information screen's grid: names and comments.
std::vector<TColumn_Inf> InfoRows(std::initializer_list<std::pair<std::string, std::string>> NamesAndComments)
{
    // Each pair becomes one row with only Name and Comment set. A pair with an empty name marks
    // the point where FillQuickInfo and CopyTableInfo stop reading, and the cases below rely on
    // that.
    std::vector<TColumn_Inf> Rows;
    for (const auto& [Name, Comment] : NamesAndComments) {
        TColumn_Inf& Row = Rows.emplace_back();
        Row.Name = Name;
        Row.Comment = Comment;
    }
    return Rows;
}

// Rows held in memory with a cursor, as the result's rows are walked.
class TVectorRows : public TExportRowSource {
public:
    // The rows are taken by value and moved in, and the cursor starts on row 0. Cases may set
    // Cursor themselves to start an export in the middle of the result, and then check where the
    // export left it.
    explicit TVectorRows(TRows Rows) : Rows(std::move(Rows)) {}
    // End of data means the cursor has passed the last row. A source built on no rows is therefore
    // at its end at once, and a second export after a full walk reads nothing.
    bool Eof() override { return Cursor >= Rows.size(); }
    void Next() override { ++Cursor; }
    // This is the full row count wherever the cursor stands. With CountTotal set, the export's
    // total part comes from it, so 25 rows give "/25".
    long long RecordCount() override { return static_cast<long long>(Rows.size()); }
    void CellText(int Column, std::string& Text) override
    {
        // With FailAt set to 4, reading any cell while the cursor is on index 4 (the fifth row)
        // throws, so an export fails after exactly four complete rows. The value -1 never matches.
        if (FailAt >= 0 && Cursor == static_cast<size_t>(FailAt)) throw std::runtime_error("row cannot be read");
        // There is no bounds check: the caller must keep Column below the row's width and must not
        // read at end of data.
        Text = Rows[Cursor][static_cast<size_t>(Column)];
    }
    TRows Rows;
    // The cursor is public so a case can place the export's first row and afterwards check that
    // the cursor stands on the first row not written.
    size_t Cursor = 0;
    long FailAt = -1;   // the row whose reading raises
};

// Rows of Columns cells: "r<row>c<column>", rows counted from 1.
TRows NumberedRows(int Count, int Columns)
{
    // Count 2 with Columns 2 gives {"r1c1","r1c2"},{"r2c1","r2c2"}. Each cell names its own place,
    // so a skipped, repeated or cut-off row shows up in a comparison.
    TRows Rows;
    for (int R = 1; R <= Count; ++R) {
        std::vector<std::string> Row;
        for (int C = 1; C <= Columns; ++C) Row.push_back("r" + std::to_string(R) + "c" + std::to_string(C));
        Rows.push_back(Row);
    }
    return Rows;
}

// The workbook cases keep the default limit of -1 and every row they give is written. The
// clipboard cases pass 600 or a ClipRowLimit value.
TExportRequest Request(std::vector<std::string> Titles, long long Limit = -1)
{
    TExportRequest R;
    R.Titles = std::move(Titles);
    // resize leaves one disengaged optional per title. By default no title has a comment, and the
    // export writes the titles as its first line.
    R.Comments.resize(R.Titles.size());
    R.RowLimit = Limit;
    return R;
}

TRows ReadBack(const std::string& Path)
{
    TRows Cells;
    std::string Error;
    // EXPECT rather than ASSERT, so a failed read reports Error and returns what it got (possibly
    // nothing). The comparison that follows then fails as well.
    EXPECT_TRUE(ReadWorkbookSheet(Path, Cells, Error)) << Error;
    return Cells;
}

// The sheet as the export should have written it: Header rows, then Data,
// trailing empty cells left out as a sheet leaves them out.
TRows SheetOf(TRows Header, const TRows& Data)
{
    // The header rows are followed by the data rows, then trailing empty cells are cut from every
    // row. {"番号","",""} becomes {"番号"}, and a comment row of only empty comments becomes an empty
    // row, as the reader returns it.
    TRows Sheet = std::move(Header);
    Sheet.insert(Sheet.end(), Data.begin(), Data.end());
    for (std::vector<std::string>& Row : Sheet)
        while (!Row.empty() && Row.back().empty()) Row.pop_back();
    return Sheet;
}

} // namespace

// ---- DROP script -----------------------------------------------------------

TEST(DropScriptLines, SequencesTablesViewsOnlyAndReservedPrefixesLeftOut)
{
    using TObjects = std::vector<std::array<std::string, 3>>;
    // In the dictionary query's order: by type, then by name.
    const TObjects Objects{
        {"SCOTT", "P1", "PACKAGE"},
        {"SCOTT", "PR1", "PROCEDURE"},
        {"SCOTT", "S1", "SEQUENCE"},
        {"PUBLIC2", "SYN1", "SYNONYM"},
        {"SCOTT", "A", "TABLE"},
        {"SCOTT", "EVT", "TABLE"},
        {"SCOTT", "EVT_LOG", "TABLE"},
        {"OTHER", "SMP_DATA", "TABLE"},
        {"SCOTT", "evt_lower", "TABLE"},
        {"SCOTT", Sjis("社員"), "TABLE"},
        {"SCOTT", "TR1", "TRIGGER"},
        {"SCOTT", "SMP_V", "VIEW"},
        {"SCOTT", "V1", "VIEW"},
    };
    // Packages, procedures, synonyms and triggers give no line, and neither do EVT_LOG, SMP_DATA
    // and SMP_V. EVT and evt_lower stay, so the prefixes are matched with their underscore and
    // case-sensitively. The lines keep the input's order.
    const std::vector<std::string> Expected{
        "DROP SEQUENCE S1;",
        "DROP TABLE A CASCADE CONSTRAINTS;",
        "DROP TABLE EVT CASCADE CONSTRAINTS;",
        "DROP TABLE evt_lower CASCADE CONSTRAINTS;",
        "DROP TABLE " + Sjis("社員") + " CASCADE CONSTRAINTS;",
        "DROP VIEW V1;",
    };
    // The owner column never appears in a line: each statement names the object alone, and only
    // tables get CASCADE CONSTRAINTS.
    EXPECT_EQ(DropScriptLines(Objects), Expected);

    // The example schema: three statements, EVT_LOG left out.
    EXPECT_EQ(DropScriptLines({{"U", "S1", "SEQUENCE"}, {"U", "A", "TABLE"}, {"U", "EVT_LOG", "TABLE"}, {"U", "V1", "VIEW"}}),
              (std::vector<std::string>{"DROP SEQUENCE S1;", "DROP TABLE A CASCADE CONSTRAINTS;", "DROP VIEW V1;"}));
    // An empty object list gives no lines at all.
    EXPECT_TRUE(DropScriptLines({}).empty());
}

// ---- Column attribute grid ------------------------------------------------

TEST(AttributeGrid, QuickInfoSizesTheGridAndKeepsTheUsersRows)
{
    // NewAttrGrid(5) makes five columns indexed column first, as Grid[column][row]. Column 0 holds
    // the row labels, so four columns are left for fields.
    TAttrGrid Grid = NewAttrGrid(5);
    EXPECT_EQ(Grid[0][arComment], Sjis("コメント"));
    EXPECT_EQ(Grid[0][arWidth], Sjis("列幅"));

    std::vector<TColumn_Inf> Fields;
    // The twelve fields COL1..COL12 have a width equal to their number. COL5 alone has another
    // class, which shows that the type row takes ClassName as it stands.
    for (int I = 1; I <= 12; ++I) Fields.push_back(ResultField("COL" + std::to_string(I), I == 5 ? "TFMTBCDField" : "TStringField", I));
    // The third info row has an empty name, so COL7's comment after it is never read and Grid[7]
    // keeps an empty comment.
    const std::vector<TColumn_Inf> Info = InfoRows({{"COL2", Sjis("二番")}, {"COL5", Sjis("五番")}, {"", "stop"}, {"COL7", "after the gap"}});
    FillQuickInfo(Grid, Fields, Info);
    // Twelve fields plus the label column give 13 columns, so quick information widens the grid
    // beyond its starting 5.
    ASSERT_EQ(Grid.size(), 13u);
    EXPECT_EQ(Grid[5][arName], "COL5");
    EXPECT_EQ(Grid[5][arType], "TFMTBCDField");
    EXPECT_EQ(Grid[5][arWidth], "5");
    EXPECT_EQ(Grid[2][arComment], Sjis("二番"));
    EXPECT_EQ(Grid[5][arComment], Sjis("五番"));
    EXPECT_EQ(Grid[7][arComment], "") << "rows after the first empty name are not read";
    EXPECT_EQ(Grid[0][arType], Sjis("型"));

    // The user types into rows 2, 3, 4 and 6; a second quick info empties
    // 2 to 4 only, and a column without a comment keeps the one it had.
    for (int Row : {arInitial, arStep, arFormat, arDisplayFormat}) Grid[3][static_cast<size_t>(Row)] = "typed";
    Grid[4][arComment] = "own comment";
    // COL4 is not named in Info, so the comment typed into column 4 is not overwritten on this
    // second pass.
    FillQuickInfo(Grid, Fields, Info);
    EXPECT_EQ(Grid[3][arInitial], "");
    EXPECT_EQ(Grid[3][arStep], "");
    EXPECT_EQ(Grid[3][arFormat], "");
    EXPECT_EQ(Grid[3][arDisplayFormat], "typed");
    EXPECT_EQ(Grid[4][arComment], "own comment");

    // A narrower result shrinks the grid.
    FillQuickInfo(Grid, {ResultField("X", "TIntegerField", 3)}, {});
    // A single field gives the label column plus one, so columns 2 to 12 are dropped rather than
    // emptied.
    ASSERT_EQ(Grid.size(), 2u);
    EXPECT_EQ(Grid[1][arName], "X");
}

TEST(AttributeGrid, QuickInfoShowsAndMatchesTheTitleOfARenamedField)
{
    TAttrGrid Grid = NewAttrGrid(5);
    TColumn_Inf Renamed = ResultField("CD", "TStringField", 10);
    // With Label set, the name row shows the label, and the info row matched is the one named by
    // the label. "by title" wins even though the row named "CD" comes first.
    Renamed.Label = Sjis("得意先");
    FillQuickInfo(Grid, {Renamed, ResultField("NM", "TStringField", 40)},
                  InfoRows({{"CD", "by name"}, {Sjis("得意先"), "by title"}, {"NM", Sjis("名称")}}));
    ASSERT_EQ(Grid.size(), 3u);
    EXPECT_EQ(Grid[1][arName], Sjis("得意先"));
    EXPECT_EQ(Grid[1][arComment], "by title");
    EXPECT_EQ(Grid[2][arName], "NM");
    EXPECT_EQ(Grid[2][arComment], Sjis("名称"));
    // NM has no label, so it still matches by its own name and carries its display width 40 into
    // the width row.
    EXPECT_EQ(Grid[2][arWidth], "40");
}

TEST(AttributeGrid, TableInfoCopyKeepsTheColumnCount)
{
    TAttrGrid Grid = NewAttrGrid(5);
    Grid[4][arType] = "old";
    std::vector<TColumn_Inf> Info;
    // Thirty info rows go into a grid of 5 columns. Column 0 holds labels and the copy never
    // widens the grid, so only C1 to C4 land.
    for (int I = 1; I <= 30; ++I) Info.push_back(InfoRows({{"C" + std::to_string(I), "comment " + std::to_string(I)}})[0]);
    CopyTableInfo(Grid, Info);
    ASSERT_EQ(Grid.size(), 5u);
    for (size_t C = 1; C <= 4; ++C) {
        EXPECT_EQ(Grid[C][arName], "C" + std::to_string(C));
        EXPECT_EQ(Grid[C][arComment], "comment " + std::to_string(C));
    }
    // Column 4's type was "old" before the copy and table information carries no type, so this
    // shows the copy clears every data cell before filling.
    EXPECT_EQ(Grid[4][arType], "") << "every data cell is emptied first";
    EXPECT_EQ(Grid[0][arType], Sjis("型"));

    // Two named rows in a wider grid: the rest stays empty.
    CopyTableInfo(Grid, InfoRows({{"A", "a"}, {"B", "b"}, {"", "x"}, {"D", "d"}}));
    EXPECT_EQ(Grid[2][arName], "B");
    // Column 3 stays empty although the fourth info row is named D: the copy stops at the first
    // empty name, just as quick information does.
    EXPECT_EQ(Grid[3][arName], "");
    EXPECT_EQ(Grid[4][arName], "");
}

TEST(AttributeGrid, AppliedWidthIsTheWholeNumberElseOne)
{
    // Only a positive whole number is applied. Surrounding spaces and a leading plus are accepted
    // (" 7 " gives 7, "+4" gives 4). Zero, negatives, fractions, trailing letters, empty text and
    // a number as large as 99999999999 all fall back to 1.
    const std::pair<const char*, int> Cases[] = {
        {"abc", 1}, {"12", 12}, {" 7 ", 7}, {"", 1}, {"1.5", 1}, {"0", 1}, {"-3", 1}, {"+4", 4},
        {"99999999999", 1}, {"12abc", 1},
    };
    for (const auto& [Cell, Width] : Cases) EXPECT_EQ(AppliedDisplayWidth(Cell), Width) << Cell;
}

TEST(AttributeGrid, RenameOnlyWhereTheNameStandsAtTheSamePosition)
{
    // Filled from another table: only EMPNO stands at its own position.
    TAttrGrid Grid = NewAttrGrid(4);
    // By position, EMPNO stands first in both the info rows and Titles. DEPTNO and ENAME stand in
    // different places in the two lists, so neither matches.
    CopyTableInfo(Grid, InfoRows({{"EMPNO", Sjis("社員番号")}, {"DEPTNO", Sjis("部門")}, {"ENAME", ""}}));
    const std::vector<std::string> Titles{"EMPNO", "ENAME", "DEPTNO", "JOB"};
    // RenamedLabels returns one optional per title. It is engaged only where grid column i+1 holds
    // title i as its name, and then it carries that column's comment.
    const auto Labels = RenamedLabels(Grid, Titles);
    ASSERT_EQ(Labels.size(), 4u);
    EXPECT_EQ(Labels[0], std::optional<std::string>(Sjis("社員番号")));
    EXPECT_FALSE(Labels[1]);
    EXPECT_FALSE(Labels[2]);
    EXPECT_FALSE(Labels[3]) << "no attribute column at that position";

    // After the rename the title no longer matches: a second click does nothing.
    EXPECT_FALSE(RenamedLabels(Grid, {Sjis("社員番号")})[0]);
    // An empty comment clears the label.
    EXPECT_EQ(RenamedLabels(Grid, {"EMPNO", "DEPTNO", "ENAME"})[2], std::optional<std::string>(""));
}

TEST(AttributeGrid, CommentsForTheExportAndDataCopy)
{
    TAttrGrid Grid = NewAttrGrid(5);
    // B appears twice and A has an empty comment, so these rows check both which duplicate wins
    // and how an empty comment differs from no match.
    CopyTableInfo(Grid, InfoRows({{"B", "first B"}, {"A", ""}, {"B", "second B"}}));
    const auto Comments = TitleComments(Grid, {"A", "B", "C", "b"});
    // A is named with an empty comment, which gives an engaged empty string; C is named nowhere,
    // which gives nullopt. The clipboard export writes the first as a quoted empty field and the
    // second as a bare empty field.
    EXPECT_EQ(Comments[0], std::optional<std::string>(""));
    // Of the two columns named B, the first one's comment is taken.
    EXPECT_EQ(Comments[1], std::optional<std::string>("first B"));
    EXPECT_FALSE(Comments[2]);
    EXPECT_FALSE(Comments[3]) << "names compare case-sensitively";

    Grid[4][arInitial] = "kept";
    // The values go into the initial-value row of columns 1 to 3 in order. Column 4, beyond the
    // three values, keeps "kept", and the name row is left alone.
    CopyRowToInitialValues(Grid, {"7369", "SMITH", ""});
    EXPECT_EQ(Grid[1][arInitial], "7369");
    EXPECT_EQ(Grid[2][arInitial], "SMITH");
    EXPECT_EQ(Grid[3][arInitial], "");
    EXPECT_EQ(Grid[4][arInitial], "kept");
    EXPECT_EQ(Grid[1][arName], "B");
    // More values than attribute columns: the rest is left out.
    CopyRowToInitialValues(Grid, {"1", "2", "3", "4", "5", "6"});
    // Six values meet a grid of 5 columns: the grid is not widened, values 5 and 6 are dropped,
    // and column 4 takes "4".
    EXPECT_EQ(Grid.size(), 5u);
    EXPECT_EQ(Grid[4][arInitial], "4");
}

// ---- Edit texts -------------------------------------------------------------

TEST(ValueText, CurrencyAmountsWithFixedDecimals)
{
    const struct {
        const char* Number;
        int Decimals;
        const char* Separator;
        const char* Text;
    } Cases[] = {
        {"35.75", 0, ".", "36"},
        {"35.25", 0, ".", "35"},
        {"-35.5", 0, ".", "-36"},
        {"35.745", 2, ".", "35.75"},
        {"9.995", 2, ".", "10.00"},
        {"999.5", 0, ".", "1000"},
        {"12", 2, ".", "12.00"},
        {"12.5", 2, ",", "12,50"},
        {"-0.004", 2, ".", "0.00"},
        {"0", 0, ".", "0"},
        {"007.1", 1, ".", "7.1"},
        // Digits beyond what a double holds are rounded as digits.
        {"12345678901234567890.125", 2, ".", "12345678901234567890.13"},
        // Exponent forms are rounded as digits too, as the grid rounds them:
        // 1.25 rounds up, where a double's printing would give 1.2.
        {"2.5E+3", 1, ".", "2500.0"},
        {"1.5E-8", 2, ".", "0.00"},
        {"1.25E+0", 1, ".", "1.3"},
        {"-4.5e-1", 0, ".", "0"},
        {"125E-2", 1, ",", "1,3"},
    };
    // Rounding is half away from zero on the decimal digits themselves: "35.745" with 2 decimals
    // gives "35.75" and "-35.5" gives "-36". A result of zero loses its sign ("-0.004" gives
    // "0.00"), and leading zeros go ("007.1" gives "7.1"). Exponent forms are shifted first, so
    // "125E-2" is 1.25 and becomes "1,3" with one decimal and a comma.
    for (const auto& C : Cases) EXPECT_EQ(FixedDecimalText(C.Number, C.Decimals, C.Separator), C.Text) << C.Number;
}

// ---- Export to the clipboard ----------------------------------------------

TEST(GridExport, ClipboardRowLimit)
{
    // Any text that is not a whole number from 1 to 600 gives 600. Larger numbers are capped
    // ("1000" and "601" give 600), and leading zeros are read ("0050" gives 50).
    const std::pair<const char*, long long> Cases[] = {
        {"", 600}, {"0", 600}, {"50", 50}, {"1000", 600}, {"600", 600}, {"601", 600}, {"12.5", 600},
        {"-5", 600}, {"abc", 600}, {"0050", 50}, {"99999999999999999999", 600},
    };
    for (const auto& [Text, Limit] : Cases) EXPECT_EQ(ClipRowLimit(Text), Limit) << Text;

    // The walk stops at the limit with the cursor on the first row not copied.
    for (const auto& [Field, Rows] : std::vector<std::pair<const char*, long long>>{{"", 600}, {"50", 50}, {"1000", 600}}) {
        // Each case gets a new source of 1000 rows with its cursor at 0, so every limit is
        // measured from the first row.
        TVectorRows Source(NumberedRows(1000, 2));
        TClipTextSink Sink;
        const TExportResult Result = ExportGridRows(Source, Request({"A", "B"}, ClipRowLimit(Field)), Sink);
        EXPECT_EQ(Result.Rows, Rows) << Field;
        // After the walk the cursor stands on the first row not copied. With limit 600 it is index
        // 600, which is row 601, so a next export would go on from there.
        EXPECT_EQ(Source.Cursor, static_cast<size_t>(Rows)) << Field;
        // Reaching the row limit does not count as stopping: Stopped is set only when a stop is
        // requested, as the stopped-workbook case shows.
        EXPECT_FALSE(Result.Stopped);
        // The text must end with the line of the limit's own row. For "50" that is the line of
        // r50c1 and r50c2, so neither more nor fewer rows were copied.
        const std::string Last = ClipLine({"r" + std::to_string(Rows) + "c1", "r" + std::to_string(Rows) + "c2"});
        EXPECT_TRUE(Sink.Text.ends_with(Last)) << Field;
    }
}

TEST(GridExport, ClipboardStartsAtTheCursorAndASecondExportGivesHeadersOnly)
{
    TVectorRows Source(NumberedRows(20, 2));
    // Index 9 is row 10 of 20. The export starts where the cursor is without rewinding, so rows 10
    // to 20 are copied, which is 11 rows.
    Source.Cursor = 9;   // row 10 of 20
    TClipTextSink First;
    const TExportResult Result = ExportGridRows(Source, Request({"A", "B"}, 600), First);
    std::string Expected = ClipLine({"A", "B"});
    for (int R = 10; R <= 20; ++R) Expected += ClipLine({"r" + std::to_string(R) + "c1", "r" + std::to_string(R) + "c2"});
    EXPECT_EQ(First.Text, Expected);
    EXPECT_EQ(Result.Rows, 11);
    EXPECT_TRUE(Source.Eof());
    EXPECT_EQ(ExportDoneCaption(Result.Rows, Result.TotalPart), "11/???");

    TClipTextSink Second;
    // The source is already at its end, so the second export writes only the title line and
    // reports 0 rows.
    EXPECT_EQ(ExportGridRows(Source, Request({"A", "B"}, 600), Second).Rows, 0);
    EXPECT_EQ(Second.Text, ClipLine({"A", "B"}));
}

TEST(GridExport, ClipboardCommentLineQuotesAndEmptyResult)
{
    struct Case {
        const char* Name;
        std::vector<std::optional<std::string>> Comments;
        TRows Rows;
        std::string Expected;
    };
    // The comments are given in Shift-JIS and expected in UTF-8, while the row values, this one
    // included, are given and expected in UTF-8 already.
    const std::string Japanese = Cs_SjisToUtf8(Sjis("社員"));
    const Case Cases[] = {
        // No title has a comment: the comment line is dropped.
        {"no comment", {std::nullopt, std::nullopt}, {{"1", "x"}}, "\"ID\"\t\"say \"hi\"\"\t\r\n\"1\"\t\"x\"\t\r\n"},
        // One column named: a quoted comment, an empty field for the other.
        {"one comment", {Sjis("番号"), std::nullopt}, {}, "\"" + Cs_SjisToUtf8(Sjis("番号")) + "\"\t\t\r\n\"ID\"\t\"say \"hi\"\"\t\r\n"},
        // A matched empty comment is a quoted empty field, and a comment's
        // quotes are doubled.
        {"empty and quoted comment", {std::string(""), std::string("a\"b")}, {},
         "\"\"\t\"a\"\"b\"\t\r\n\"ID\"\t\"say \"hi\"\"\t\r\n"},
        // Values: inner quotes doubled, empty values as two quotes,
        // Japanese, tabs and line breaks kept inside the quotes.
        {"values", {std::nullopt, std::nullopt}, {{"", "He said \"no\""}, {Japanese, "a\tb\r\nc"}},
         "\"ID\"\t\"say \"hi\"\"\t\r\n\"\"\t\"He said \"\"no\"\"\"\t\r\n\"" + Japanese + "\"\t\"a\tb\r\nc\"\t\r\n"},
    };
    // Every field is quoted and followed by a tab (the last one too), and each line ends in CR LF.
    // Quotes inside comments and values are doubled, but a title's quotes are not: "say "hi""
    // stays as written.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TVectorRows Source(C.Rows);
        // Each case builds a new request with the same two titles, and the case's comments replace
        // the empty comment slots.
        TExportRequest R = Request({"ID", "say \"hi\""}, 600);
        R.Comments = C.Comments;
        TClipTextSink Sink;
        ExportGridRows(Source, R, Sink);
        EXPECT_EQ(Sink.Text, C.Expected);
    }
}

TEST(GridExport, ProgressEveryTenRowsWithTheTotalPart)
{
    for (const bool Count : {false, true}) {
        TVectorRows Source(NumberedRows(25, 1));
        TExportRequest R = Request({"A"}, 600);
        R.CountTotal = Count;
        std::vector<std::string> Captions;
        // Progress is reported every ten rows. With 25 rows the captions come at 10 and 20 only,
        // each being the reading label, a CR and "count/total". The final count appears only
        // through ExportDoneCaption.
        R.Progress = [&](const std::string& Caption) { Captions.push_back(Caption); };
        TClipTextSink Sink;
        const TExportResult Result = ExportGridRows(Source, R, Sink);
        const std::string Total = Count ? "/25" : "/???";
        EXPECT_EQ(Result.TotalPart, Total);
        EXPECT_EQ(Captions, (std::vector<std::string>{Sjis("読込中") + "\r10" + Total, Sjis("読込中") + "\r20" + Total}));
        EXPECT_EQ(ExportDoneCaption(Result.Rows, Result.TotalPart), "25" + Total);
    }
}

// ---- Export to a workbook ---------------------------------------------------

TEST(GridExport, WorkbookHoldsEveryValueAsTextUnderTheHeaderRows)
{
    TTempDir Dir;
    const std::string Path = Dir / "out.xlsx";
    // Every value must come back as the same text. This covers leading zeros and "1.50" kept as
    // text, XML special characters, an escape-like "_x0041_", an embedded NUL, tabs and line
    // breaks, control characters, a four-byte UTF-8 character, and a stray 0xFF byte.
    const TRows Rows{
        {"7369", Cs_SjisToUtf8(Sjis("社員マスタ")), "He said \"no\""},
        {"", " leading and trailing ", "a\tb\nc\rd"},
        {"0012", "_x0041_ stays literal", std::string("nul\0inside", 10)},
        {"1.50", "<&>'", std::string("bad \xFF byte") + "\x01\x1F" + "\xF0\x9F\x98\x80"},
    };
    TWorkbookWriter Writer;
    std::string Error;
    ASSERT_TRUE(Writer.Open(Path, Error)) << Error;
    TWorkbookSink Sink(Writer);
    TVectorRows Source(Rows);
    // The title is given in Shift-JIS and read back in UTF-8, while the row values are UTF-8 on
    // both sides.
    TExportRequest R = Request({"EMPNO", Sjis("名前"), "NOTE"});
    // Of the comments one is set, one is absent and one is empty, so the comment row holds only
    // the first. The empty comment leaves an empty cell, which SheetOf cuts away.
    R.Comments = {Sjis("番号"), std::nullopt, std::string("")};
    R.CountTotal = true;
    const TExportResult Result = ExportGridRows(Source, R, Sink);
    EXPECT_EQ(Result.Rows, 4);
    EXPECT_EQ(Result.TotalPart, "/4");
    // The file can be read back only after Close succeeds; the window case below shows nothing
    // stands at the path before that.
    ASSERT_TRUE(Writer.Close(Error)) << Error;

    TRows Expected = Rows;
    Expected[3][2] = std::string("bad \xEF\xBF\xBD byte") + "\x01\x1F" + "\xF0\x9F\x98\x80";   // the stray byte becomes U+FFFD
    EXPECT_EQ(ReadBack(Path),
              SheetOf({{Cs_SjisToUtf8(Sjis("番号")), "", ""}, {"EMPNO", Cs_SjisToUtf8(Sjis("名前")), "NOTE"}}, Expected));
    // Only the workbook is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path), std::filesystem::directory_iterator()), 1);
}

TEST(GridExport, WorkbookOfAnEmptyResultAndWithoutComments)
{
    TTempDir Dir;
    for (const bool Empty : {true, false}) {
        const std::string Path = Dir / (Empty ? "empty.xlsx" : "rows.xlsx");
        TWorkbookWriter Writer;
        std::string Error;
        ASSERT_TRUE(Writer.Open(Path, Error)) << Error;
        TWorkbookSink Sink(Writer);
        // Both an empty and a filled result are exported with no comments, so the first sheet row
        // holds the titles. For the empty result the sheet is that row alone.
        TVectorRows Source(Empty ? TRows{} : NumberedRows(3, 2));
        ExportGridRows(Source, Request({"A", "B"}), Sink);
        ASSERT_TRUE(Writer.Close(Error)) << Error;
        // Titles in row 1 when no column has a comment.
        EXPECT_EQ(ReadBack(Path), SheetOf({{"A", "B"}}, Empty ? TRows{} : NumberedRows(3, 2)));
    }
}

TEST(GridExport, WorkbookStoppedAfter25RowsHoldsExactlyThose)
{
    TTempDir Dir;
    const std::string Path = Dir / "stopped.xlsx";
    TWorkbookWriter Writer;
    std::string Error;
    ASSERT_TRUE(Writer.Open(Path, Error)) << Error;
    TWorkbookSink Sink(Writer);
    TVectorRows Source(NumberedRows(100, 3));
    TExportRequest R = Request({"A", "B", "C"});
    R.Comments = {std::string("ca"), std::nullopt, std::nullopt};
    int Polls = 0;
    // The predicate answers true from its 26th call on. The export writes 25 rows and leaves the
    // cursor on index 25, the first row not written.
    R.StopRequested = [&] { return ++Polls > 25; };
    const TExportResult Result = ExportGridRows(Source, R, Sink);
    EXPECT_TRUE(Result.Stopped);
    EXPECT_EQ(Result.Rows, 25);
    EXPECT_EQ(Source.Cursor, 25u);
    ASSERT_TRUE(Writer.Close(Error)) << Error;
    // Only column A has a comment, so the comment row is {"ca"} after trailing empty cells are
    // cut.
    EXPECT_EQ(ReadBack(Path), SheetOf({{"ca"}, {"A", "B", "C"}}, NumberedRows(25, 3)));
}

TEST(GridExport, WorkbookKeepsTheRowsReadBeforeAnError)
{
    TTempDir Dir;
    const std::string Path = Dir / "failed.xlsx";
    TWorkbookWriter Writer;
    std::string Error;
    ASSERT_TRUE(Writer.Open(Path, Error)) << Error;
    TWorkbookSink Sink(Writer);
    TVectorRows Source(NumberedRows(10, 2));
    // Reading index 4 throws, so rows 1 to 4 are complete before the failure.
    Source.FailAt = 4;
    // The exception comes out of ExportGridRows. The writer stays open, and Close still writes the
    // rows already handed to it.
    EXPECT_THROW(ExportGridRows(Source, Request({"A", "B"}), Sink), std::runtime_error);
    ASSERT_TRUE(Writer.Close(Error)) << Error;
    EXPECT_EQ(ReadBack(Path), SheetOf({{"A", "B"}}, NumberedRows(4, 2)));
}

TEST(WorkbookWriter, LongCellsAreCutAndCounted)
{
    TTempDir Dir;
    const std::string Path = Dir / "long.xlsx";
    const std::string Kanji = Cs_SjisToUtf8(Sjis("漢"));
    std::string Long;
    // Long holds MaxCellCharacters + 5 kanji of several UTF-8 bytes each, so a correct cut counts
    // characters, not bytes.
    for (size_t I = 0; I < TWorkbookWriter::MaxCellCharacters + 5; ++I) Long += Kanji;
    const std::string Fits(TWorkbookWriter::MaxCellCharacters, 'x');
    TWorkbookWriter Writer;
    std::string Error;
    ASSERT_TRUE(Writer.Open(Path, Error)) << Error;
    Writer.WriteRow(std::vector<std::string>{Long, Fits});
    // Only the long cell is counted as cut; Fits has exactly MaxCellCharacters characters and
    // passes whole.
    EXPECT_EQ(Writer.CutCells(), 1);
    ASSERT_TRUE(Writer.Close(Error)) << Error;
    const TRows Cells = ReadBack(Path);
    ASSERT_EQ(Cells.size(), 1u);
    ASSERT_EQ(Cells[0].size(), 2u);
    // The first MaxCellCharacters kanji make up Kanji.size() times that many bytes, so the cut
    // ends on a character boundary.
    EXPECT_EQ(Cells[0][0], Long.substr(0, Kanji.size() * TWorkbookWriter::MaxCellCharacters));
    EXPECT_EQ(Cells[0][1], Fits);
}

TEST(WorkbookWriter, FolderThatCannotTakeTheFileAndAClosedFileOnly)
{
    TTempDir Dir;
    TWorkbookWriter Writer;
    std::string Error;
    // The folder "missing" does not exist, so Open fails and the error names the path that could
    // not be written.
    EXPECT_FALSE(Writer.Open(Dir / "missing/out.xlsx", Error));
    EXPECT_NE(Error.find("missing/out.xlsx"), std::string::npos) << Error;
    EXPECT_FALSE(Writer.IsOpen());

    // Until Close the chosen name holds nothing; a workbook left open is
    // written when the writer goes.
    const std::string Path = Dir / "late.xlsx";
    {
        TWorkbookWriter Open;
        ASSERT_TRUE(Open.Open(Path, Error)) << Error;
        Open.WriteRow(std::vector<std::string>{"only"});
        EXPECT_FALSE(std::filesystem::exists(Path));
    }
    EXPECT_EQ(ReadBack(Path), (TRows{{"only"}}));
    // The failed Open left nothing behind, so late.xlsx is the only entry in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path), std::filesystem::directory_iterator()), 1);
}
