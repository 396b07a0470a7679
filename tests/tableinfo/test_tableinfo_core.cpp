// The table information algorithms without a screen: digits, script and
// parameter file reading, and the texts generated from the grid.
#include "common/cs_com6b.h"
#include "db_test_support.h"
#include "tableinfo/tableinfo_core.h"

#include <initializer_list>

namespace {

// A grid row from UTF-8 texts; missing cells are empty.
std::vector<std::string> Row(std::initializer_list<const char*> Utf8Cells)
{
    // Each cell is converted with Sjis, and the row is padded or cut to gcCount cells so it
    // compares equal to rows the functions build.
    std::vector<std::string> Cells;
    for (const char* C : Utf8Cells) Cells.push_back(Sjis(C));
    Cells.resize(gcCount);
    return Cells;
}

TGridRows WithHeaders(std::initializer_list<std::vector<std::string>> DataRows)
{
    // Row 0 is the header row from ColumnGridHeaders, so data rows start at index 1 throughout
    // these tests.
    TGridRows Grid{ColumnGridHeaders()};
    Grid.insert(Grid.end(), DataRows);
    return Grid;
}

std::vector<std::string> SjisLines(std::initializer_list<const char*> Utf8Lines)
{
    std::vector<std::string> Lines;
    for (const char* L : Utf8Lines) Lines.push_back(Sjis(L));
    return Lines;
}

// Converts results back so the expectations can be written in UTF-8.
std::string Utf8(const std::string& SjisText) { return Cs_SjisToUtf8(SjisText); }

// Strings take Size as their digits. Integer and float kinds take Width minus one, so ftSmallint
// with width 6 gives 5. BCD kinds take Size as decimals, so ftBCD with size 3 and width 9 gives 8
// digits and 3 decimals. Date kinds give 1 digit, memo takes the width, and blob, bytes, time and
// unknown types give 0.
TEST(GetDigits, ByDataType)
{
    const struct {
        TFieldType Type;
        int Size, Width, Digits, Decimals;
    } Cases[] = {
        {TFieldType::ftString, 10, 10, 10, 0},     {TFieldType::ftFixedChar, 8, 8, 8, 0},
        {TFieldType::ftSmallint, 0, 6, 5, 0},      {TFieldType::ftInteger, 0, 11, 10, 0},
        {TFieldType::ftWord, 0, 6, 5, 0},          {TFieldType::ftFloat, 0, 16, 15, 0},
        {TFieldType::ftCurrency, 0, 16, 15, 0},    {TFieldType::ftBCD, 3, 9, 8, 3},
        {TFieldType::ftFMTBcd, 2, 11, 10, 2},      {TFieldType::ftAutoInc, 0, 11, 10, 0},
        {TFieldType::ftDate, 0, 10, 1, 0},         {TFieldType::ftDateTime, 0, 19, 1, 0},
        {TFieldType::ftTimeStamp, 0, 26, 1, 0},    {TFieldType::ftMemo, 0, 10, 10, 0},
        {TFieldType::ftBlob, 0, 10, 0, 0},         {TFieldType::ftVarBytes, 4, 8, 0, 0},
        {TFieldType::ftTime, 0, 8, 0, 0},          {TFieldType::ftUnknown, 5, 5, 0, 0},
    };
    for (const auto& C : Cases) {
        // Both outputs start at -99, so a case where GetDigits leaves one unset fails.
        int Digits = -99, Decimals = -99;
        GetDigits(C.Type, C.Size, C.Width, Digits, Decimals);
        EXPECT_EQ(Digits, C.Digits) << Db_FieldTypeName(C.Type);
        EXPECT_EQ(Decimals, C.Decimals) << Db_FieldTypeName(C.Type);
    }
}

// Each declaration is parsed and mapped by the database layer before GetDigits runs. The
// expectations follow the mapped field: NUMBER(7) gives 10 digits, NUMBER(4) gives 5 and
// NUMBER(12) gives 12.
TEST(GetDigits, FromTheLayersTypeTable)
{
    const struct {
        const char* Declared;
        int Digits, Decimals;
    } Cases[] = {
        {"NUMBER(10,2)", 10, 2}, {"NUMBER(7)", 10, 0}, {"NUMBER(4)", 5, 0}, {"NUMBER(12)", 12, 0},
        {"DATE", 1, 0},          {"VARCHAR2(40)", 40, 0}, {"CHAR(8)", 8, 0},  {"CLOB", 10, 0},
    };
    for (const auto& C : Cases) {
        const TFieldDesc D = Db_FieldDescForOracleType(Db_ParseOracleTypeName(C.Declared));
        int Digits = -99, Decimals = -99;
        GetDigits(D.DataType, D.Size, D.DisplayWidth, Digits, Decimals);
        EXPECT_EQ(Digits, C.Digits) << C.Declared;
        EXPECT_EQ(Decimals, C.Decimals) << C.Declared;
    }
}

TEST(ColumnGrid, RowsOfTheColumnRecords)
{
    TColumn_Inf Code;
    Code.Position = 1;
    Code.Name = "CODE";
    Code.ClassName = "TStringField";
    Code.DataSize = 11;
    Code.IndexField = true;
    Code.DisplayWidth = 10;
    Code.Comment = Sjis("得意先コード");
    Code.Digits = 10;
    TColumn_Inf Amount;
    Amount.Position = 12;
    Amount.Name = "KINGAKU";
    Amount.ClassName = "TFMTBCDField";
    Amount.DataSize = 34;
    Amount.Alignment = TAlignment::taRightJustify;
    Amount.DisplayWidth = 11;
    Amount.Digits = 10;
    Amount.Decimals = 2;
    // A copy of Code with only its alignment changed, used to check the centred word.
    TColumn_Inf Centred = Code;
    Centred.Alignment = TAlignment::taCenter;

    // Positions are right-aligned to two characters (" 1", "12"). Alignment becomes a word, index
    // fields show "Index", and digits and decimals appear as numbers. An empty column list gives
    // only the header row.
    const TGridRows Grid = ColumnGridRows({Code, Amount});
    ASSERT_EQ(Grid.size(), 3u);
    EXPECT_EQ(Grid[0], ColumnGridHeaders());
    EXPECT_EQ(Grid[1], Row({" 1", "CODE", "TStringField", "11", "左寄せ", "Index", "10", "得意先コード", "10", "0"}));
    EXPECT_EQ(Grid[2], Row({"12", "KINGAKU", "TFMTBCDField", "34", "右寄せ", "", "11", "", "10", "2"}));
    EXPECT_EQ(ColumnGridRow(Centred)[gcAlign], Sjis("中央寄せ"));
    EXPECT_EQ(ColumnGridRows({}), TGridRows{ColumnGridHeaders()});
}

TEST(ColumnGrid, NamesAndCommentsAsTheyStand)
{
    // Short rows count as empty cells; the other cells are not read back.
    TGridRows Grid = WithHeaders({Row({" 1", "CODE", "abc", "x", "", "", "", "typed"}), {" 2", "NAME"}, Row({})});
    // Only position, name and comment are read back. The third data row has an empty position cell
    // but is still expected at position 3.
    const std::vector<TColumn_Inf> Columns = GridNamesAndComments(Grid);
    ASSERT_EQ(Columns.size(), 3u);
    EXPECT_EQ(Columns[0].Position, 1);
    EXPECT_EQ(Columns[0].Name, "CODE");
    EXPECT_EQ(Columns[0].Comment, "typed");
    EXPECT_EQ(Columns[0].ClassName, "");
    EXPECT_EQ(Columns[1].Name, "NAME");
    EXPECT_EQ(Columns[1].Comment, "");
    EXPECT_EQ(Columns[2].Position, 3);
    EXPECT_EQ(Columns[2].Name, "");
    // An empty grid gives no columns.
    EXPECT_TRUE(GridNamesAndComments({}).empty());
}

// The grid row of an open field is the row of its record; the comment
// queries quote the names as literals.
class FieldGridRowTest : public TDbTest {};

TEST_F(FieldGridRowTest, TheRowOfTheFieldsRecordAndTheCommentQueries)
{
    ASSERT_TRUE(Connect());
    Exec("CREATE TABLE T1 (CODE VARCHAR2(8) NOT NULL PRIMARY KEY, KINGAKU NUMBER(9,2), HI DATE)");
    TSQLDataSet DataSet(&Module->SQLConnection1);
    DataSet.CommandText = "SELECT * FROM T1";
    DataSet.Open();
    ASSERT_EQ(DataSet.FieldCount(), 3);
    // CODE, declared VARCHAR2(8), is expected with size 9, display width 8 and digits 8, and is
    // marked Index because it is the primary key. KINGAKU, declared NUMBER(9,2), becomes a
    // TFMTBCDField of size 34 and width 10 with 9 digits and 2 decimals.
    EXPECT_EQ(FieldGridRow(1, DataSet.Fields(0)), Row({" 1", "CODE", "TStringField", "9", "左寄せ", "Index", "8", "", "8", "0"}));
    EXPECT_EQ(FieldGridRow(2, DataSet.Fields(1)), Row({" 2", "KINGAKU", "TFMTBCDField", "34", "右寄せ", "", "10", "", "9", "2"}));
    // For every field, FieldGridRow must equal ColumnGridRow of the record that Db_ColumnOfField
    // builds.
    for (int I = 0; I < 3; ++I) EXPECT_EQ(FieldGridRow(I + 1, DataSet.Fields(I)), ColumnGridRow(Db_ColumnOfField(DataSet.Fields(I), I + 1)));

    // A quote in a name is doubled inside the literal. The two blanks after COMMENTS belong to the
    // expected text.
    EXPECT_EQ(TableCommentSql("O'K"), "SELECT COMMENTS  FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'O''K'");
    EXPECT_EQ(ColumnCommentSql("T1", "A'B"),
              "SELECT COMMENTS  FROM USER_COL_COMMENTS WHERE ( TABLE_NAME = 'T1' ) AND ( COLUMN_NAME = 'A''B' )");
    EXPECT_EQ(Db_ColumnCommentsSql("O'K"), "SELECT COLUMN_NAME,COMMENTS  FROM USER_COL_COMMENTS WHERE ( TABLE_NAME = 'O''K' )");
}

// The name is the first token after leading blanks, commas and tabs, and it is taken only when the
// line has a "--" remark. Blanks and tabs are removed from the comment, but full-width spaces are
// kept. Only the first "--" splits the line, so "c -- d" gives "c--d", and a name may contain a
// comma, as in "A,B".
TEST(ParseColumnLine, NameBeforeTheRemarkAndCommentWithoutBlanks)
{
    const struct {
        const char *Line, *Name, *Comment;
    } Cases[] = {
        {"        CODE         VARCHAR2(10),  -- 得意先 コード", "CODE", "得意先コード"},
        {"CODE VARCHAR2(10),", "", ""},
        {", \tNAME VARCHAR2(10) --\tx y ", "NAME", "xy"},
        {"-- only a remark", "", "onlyaremark"},
        {"  A,B NUMBER -- c -- d", "A,B", "c--d"},
        {"  得意先CD VARCHAR2(5) --　全角　", "得意先CD", "　全角　"},   // a full-width space is no blank
        {"X--", "X", ""},
    };
    for (const auto& C : Cases) {
        // Both outputs start as "old" to show that each is overwritten, even with an empty result.
        std::string Name = "old", Comment = "old";
        ParseColumnLine(Sjis(C.Line), Name, Comment);
        EXPECT_EQ(Utf8(Name), C.Name) << C.Line;
        EXPECT_EQ(Utf8(Comment), C.Comment) << C.Line;
    }
}

// Reads Lines with a table list of TableNames; OpenTable gives each found
// table the grid Loaded and records the names asked for.
struct TScriptRun {
    TSqlDefinitionResult Result;
    std::string Comment;
    TGridRows Grid;
    std::string TableName;
    // Every name passed to the opener, in call order.
    std::vector<std::string> Asked;
};

TScriptRun ReadScript(const std::vector<std::string>& Lines, const TGridRows& Loaded,
                      const std::vector<std::string>& TableNames, const std::string& CommentBefore = "")
{
    TScriptRun Run;
    Run.Comment = CommentBefore;
    // Starts with a stale row so a test can tell whether the opener replaced the grid.
    Run.Grid = WithHeaders({Row({" 1", "STALE"})});
    // Replaces the grid with Loaded and returns true only when Name is in TableNames; otherwise
    // the grid is untouched.
    const TOpenScriptTable Open = [&](const std::string& Name, TGridRows& Grid) {
        Run.Asked.push_back(Name);
        for (const std::string& T : TableNames)
            if (T == Name) {
                Grid = Loaded;
                return true;
            }
        return false;
    };
    // The comment, grid and table name are updated in place; the result tells how far reading got.
    Run.Result = ReadSqlDefinitionLines(Lines, Run.Comment, Run.Grid, Open, Run.TableName);
    return Run;
}

TEST(ReadSqlDefinitionLines, RemarksTableNameAndColumnComments)
{
    const TGridRows Loaded = WithHeaders({
        Row({" 1", "code", "TStringField", "11", "", "", "", "old"}),
        Row({" 2", "NAME", "TStringField", "41", "", "", "", "keep"}),
        Row({" 3", "AMT", "TFloatField", "8", "", "", "", "old amt"}),
    });
    const TScriptRun Run = ReadScript(SjisLines({
                                          "-- 2024/01/01 10:00",
                                          "",
                                          "-- 得意先マスタ",
                                          "--",
                                          "--x not a table comment",
                                          "DROP   TABLE EMP CASCADE CONSTRAINTS;",
                                          "CREATE TABLE SCOTT.EMP(",
                                          "        code         VARCHAR2(10),  -- 得意先 コード",
                                          "        NAME         VARCHAR2(40),",
                                          "        AMT          NUMBER(8),  -- amount",
                                          "        MISSING      NUMBER(8),  -- nowhere",
                                          "CONSTRAINT EMP_PRIMARY_KEY PRIMARY KEY (  )",
                                          "        NAME         VARCHAR2(40),  -- after the columns",
                                          ");",
                                      }),
                                      Loaded, {"EMP"});
    // Only the schema-stripped name EMP is asked for. The table comment is the "-- 得意先マスタ" remark;
    // the date remark, the bare "--" and the "--x" line do not become the comment.
    EXPECT_EQ(Run.Result, TSqlDefinitionResult::Read);
    EXPECT_EQ(Run.Asked, std::vector<std::string>{"EMP"});
    EXPECT_EQ(Run.TableName, "EMP");
    EXPECT_EQ(Utf8(Run.Comment), "得意先マスタ");
    // MISSING matches no row and adds none. The NAME line after the CONSTRAINT line leaves "keep",
    // so lines after the constraint are not applied.
    ASSERT_EQ(Run.Grid.size(), 4u);
    EXPECT_EQ(Utf8(Run.Grid[1][gcComment]), "得意先コード");
    EXPECT_EQ(Run.Grid[2][gcComment], "keep");     // a line without "--" changes nothing
    EXPECT_EQ(Run.Grid[3][gcComment], "AMOUNT");   // single-byte letters arrive upper-cased
    EXPECT_EQ(Run.Grid[1][gcName], "code");
}

TEST(ReadSqlDefinitionLines, TableNamesOfCreateLines)
{
    // The schema prefix up to the first dot is dropped, names are upper-cased, "(" ends the name,
    // and GLOBAL TEMPORARY is accepted, so "X.Y.Z" gives "Y.Z". With no table list, every case
    // ends as TableMissing.
    const struct {
        const char *Line, *Name;
    } Cases[] = {
        {"CREATE TABLE SCOTT.EMP(", "EMP"},
        {"create table emp (", "EMP"},
        {"CREATE TABLE   EMP(A NUMBER,", "EMP"},
        {"CREATE GLOBAL TEMPORARY TABLE X.Y.Z (", "Y.Z"},
        {"  CREATE TABLE 得意先", "得意先"},
    };
    for (const auto& C : Cases) {
        const TScriptRun Run = ReadScript({Sjis(C.Line)}, WithHeaders({}), {});
        EXPECT_EQ(Run.Result, TSqlDefinitionResult::TableMissing) << C.Line;
        EXPECT_EQ(Utf8(Run.TableName), C.Name) << C.Line;
    }
}

TEST(ReadSqlDefinitionLines, MissingCreateAndMissingTable)
{
    // Without a CREATE TABLE line, the result is NoCreateTable, the opener is never called and
    // column lines leave the grid alone.
    const TScriptRun NoCreate = ReadScript(SjisLines({"-- 表", "DROP TABLE EMP;", "  CODE VARCHAR2(1), -- X"}),
                                           WithHeaders({}), {"EMP"}, "before");
    EXPECT_EQ(NoCreate.Result, TSqlDefinitionResult::NoCreateTable);
    EXPECT_TRUE(NoCreate.Asked.empty());
    EXPECT_EQ(NoCreate.Grid[1][gcComment], "");

    const TScriptRun Missing = ReadScript(SjisLines({"-- 伝票", "CREATE TABLE NOPE (", "  STALE VARCHAR2(1), -- X"}),
                                          WithHeaders({}), {"EMP"});
    // The missing table's name is still recorded, and its remark still becomes the table comment.
    EXPECT_EQ(Missing.Result, TSqlDefinitionResult::TableMissing);
    EXPECT_EQ(Missing.TableName, "NOPE");
    EXPECT_EQ(Missing.Grid[1][gcComment], "");   // reading stopped at the CREATE line
    EXPECT_EQ(Utf8(Missing.Comment), "伝票");

    // A CREATE line that names no table starts the column lines on the grid as it is.
    const TScriptRun NoTable = ReadScript(SjisLines({"CREATE INDEX IX ON EMP", "  stale X, -- y"}), WithHeaders({}), {});
    EXPECT_EQ(NoTable.Result, TSqlDefinitionResult::Read);
    EXPECT_TRUE(NoTable.Asked.empty());
    // The lower-case name "stale" still reaches the STALE row, and its comment arrives
    // upper-cased.
    EXPECT_EQ(NoTable.Grid[1][gcComment], "Y");
}

TEST(ParseFldLine, EightValuesSeparatedByCommas)
{
    // Value1 and Value4 are numbers, and text that is not a number gives 0. The eighth value is
    // the comment, and a further comma cuts it short.
    FiledInf_Inf R;
    ParseFldLine(Sjis("FLD 12,A,B,10,C,D,CODE,得意先コード"), R);
    EXPECT_EQ(R.Value1, 12);
    EXPECT_EQ(R.Value2, "");
    EXPECT_EQ(R.Value3, "B");
    EXPECT_EQ(R.Value4, 10);
    EXPECT_EQ(R.Value5, "C");
    EXPECT_EQ(R.Value6, "D");
    EXPECT_EQ(R.Name, "CODE");
    EXPECT_EQ(Utf8(R.Comment), "得意先コード");

    ParseFldLine(Sjis("FLD x,A, B ,?,C,D,  CODE ,得意先,コード"), R);
    EXPECT_EQ(R.Value1, 0);
    EXPECT_EQ(R.Value3, "B ");       // blanks before a value are skipped, after it kept
    EXPECT_EQ(R.Value4, 0);
    EXPECT_EQ(R.Name, "CODE ");
    EXPECT_EQ(Utf8(R.Comment), "得意先");   // a comma ends the comment
}

TEST(ApplyConvParamLines, TitleAndFieldLines)
{
    TGridRows Grid = WithHeaders({
        Row({" 1", "CODE", "", "", "", "", "", "old"}),
        Row({" 2", "NAME", "", "", "", "", "", "kept"}),
        Row({" 3", "Kana", "", "", "", "", "", "old"}),
    });
    std::string Comment = "old table comment";
    // TITLE and FLD lines match in any case, and the last TITLE wins, with its blanks removed. REM
    // lines are ignored, and names match regardless of case, so "kana" reaches "Kana". A FLD
    // comment keeps its blank, and only single-byte letters are upper-cased.
    ApplyConvParamLines(SjisLines({
                            "TITLE 旧名",
                            "",
                            "title 得意先 マスタ",
                            "REM FLD 1,A,B,10,C,D,NAME,no",
                            "FLD 1,A,B,10,C,D,CODE,得意先コード",
                            "fld 1,a,b,10,c,d,kana,ｶﾅ name",
                            "FLD 1,A,B,10,C,D,NOWHERE,x",
                        }),
                        Comment, Grid);
    EXPECT_EQ(Utf8(Comment), "得意先マスタ");
    EXPECT_EQ(Utf8(Grid[1][gcComment]), "得意先コード");
    EXPECT_EQ(Grid[2][gcComment], "kept");
    EXPECT_EQ(Utf8(Grid[3][gcComment]), "ｶﾅ NAME");

    // The table comment is cleared even though these lines have no TITLE.
    ApplyConvParamLines(SjisLines({"FLD 1,A,B,10,C,D,NAME,x"}), Comment, Grid);
    EXPECT_EQ(Comment, "");   // cleared even when the file has no TITLE line
    EXPECT_EQ(Grid[2][gcComment], "X");
}

TGridRows SampleGrid()
{
    // Three data rows; AMT's comment ends with a blank, which read-back and spec copying remove.
    return WithHeaders({
        Row({" 1", "CODE", "TStringField", "11", "左寄せ", "Index", "10", "得意先コード", "10", "0"}),
        Row({" 2", "AMT", "TFMTBCDField", "34", "右寄せ", "", "11", "金額 ", "10", "2"}),
        Row({" 3", "DAY", "TDateTimeField", "8", "左寄せ", "", "19", "", "1", "0"}),
    });
}

TEST(CreateTableScriptLines, TheWholeScript)
{
    TGridRows Grid = SampleGrid();
    Grid.push_back(Row({" 4", "D2", "TDateField", "4"}));
    Grid.push_back(Row({" 5", "M", "TMemoField", "0", "", "", "", "memo"}));
    Grid.push_back(Row({" 6", "TS", "TSQLTimeStampField", "16"}));
    Grid.push_back(Row({" 7", "NOSIZE", "tstringfield", ""}));
    Grid.push_back(Row({" 8", "BADSIZE", "TStringField", "x"}));
    Grid.push_back(Row({" 9", ""}));
    Grid.push_back(Row({"10", "AFTER", "TStringField", "5"}));
    // The lines are the stamp and comment remarks, DROP, CREATE, one line per column and the
    // primary key line with an empty key list. Date classes become DATE. String classes, matched
    // in any case, give VARCHAR2, with VARCHAR2(1) when the row has no usable width. Other classes
    // become NUMBER(size), as in 34, 0 and 16. The row with an empty name ends the column lines,
    // so AFTER is not written.
    const std::vector<std::string> Lines = CreateTableScriptLines("T1", Sjis("得意先マスタ"), Grid, "2024/01/01 10:00");
    const std::vector<std::string> Expected = SjisLines({
        "-- 2024/01/01 10:00",
        "-- 得意先マスタ",
        "DROP   TABLE T1 CASCADE CONSTRAINTS;",
        "CREATE TABLE T1 (",
        "        CODE         VARCHAR2(10),  -- 得意先コード",
        "        AMT         NUMBER(34),  -- 金額 ",
        "        DAY         DATE,  -- ",
        "        D2         DATE,  -- ",
        "        M         NUMBER(0),  -- memo",
        "        TS         NUMBER(16),  -- ",
        "        NOSIZE         VARCHAR2(1),  -- ",
        "        BADSIZE         VARCHAR2(1),  -- ",
        "CONSTRAINT T1_PRIMARY_KEY PRIMARY KEY (  )",
        ");",
    });
    EXPECT_EQ(Lines, Expected);
}

TEST(CreateTableScriptLines, ReadsBackToTheSameComments)
{
    const TGridRows Grid = SampleGrid();
    const std::vector<std::string> Lines = CreateTableScriptLines("T1", Sjis("得意先マスタ"), Grid, "2024/01/01 10:00");
    TGridRows Cleared = Grid;
    // With the comments cleared, reading back must restore them; the expected values drop blanks
    // because reading removes them.
    for (size_t R = 1; R < Cleared.size(); ++R) Cleared[R][gcComment].clear();
    const TScriptRun Run = ReadScript(Lines, Cleared, {"T1"});
    EXPECT_EQ(Run.Result, TSqlDefinitionResult::Read);
    EXPECT_EQ(Utf8(Run.Comment), "得意先マスタ");
    for (size_t R = 1; R < Grid.size(); ++R)
        EXPECT_EQ(Run.Grid[R][gcComment], Cs_RemoveBlanks(Grid[R][gcComment])) << R;

    // An empty comment box gives an empty remark, which reads back as empty.
    const TScriptRun Empty = ReadScript(CreateTableScriptLines("T1", "", Grid, "2024/01/01 10:00"), Cleared, {"T1"});
    EXPECT_EQ(Empty.Comment, "");
}

TEST(SpecCopyText, ShiyoushoAndPlainForms)
{
    const TGridRows Grid = SampleGrid();
    const std::vector<std::string> Index = SjisLines({"Indexファイル数 = 1", "Index1情報:CODE"});
    const std::string Head = "テーブル情報表示 V0.7A\r\n\r\n表名：\tT1\t得意先マスタ\r\n\r\n"
                             "インデックス名：\r\nIndexファイル数 = 1\r\nIndex1情報:CODE\r\n\r\n";
    // Both forms begin with the caption, the table line and the index section. The spec form drops
    // the size, alignment and width columns, removes blanks from positions and comments, and turns
    // known class names into words. The plain form copies every cell as it stands.
    EXPECT_EQ(Utf8(SpecCopyText(Sjis("テーブル情報表示 V0.7A"), "T1", Sjis("得意先マスタ"), Index, Grid, true)),
              Head
                  + "No\t項  目  名\t型\tIndex\tコ　メ　ン　ト\t桁数\t小数\t\r\n"
                    "1\tCODE\t文字型\tIndex\t得意先コード\t10\t0\t\r\n"
                    "2\tAMT\tTFMTBCDField\t\t金額\t10\t2\t\r\n"
                    "3\tDAY\t日付時間型\t\t\t1\t0\t\r\n");
    EXPECT_EQ(Utf8(SpecCopyText(Sjis("テーブル情報表示 V0.7A"), "T1", Sjis("得意先マスタ"), Index, Grid, false)),
              Head
                  + " No\t項  目  名\t型\tサイズ\t文字表示位置\t Index\t表示幅\tコ　メ　ン　ト\t桁数\t小数\t\r\n"
                    " 1\tCODE\t文字型\t11\t左寄せ\tIndex\t10\t得意先コード\t10\t0\t\r\n"
                    " 2\tAMT\tTFMTBCDField\t34\t右寄せ\t\t11\t金額 \t10\t2\t\r\n"
                    " 3\tDAY\t日付時間型\t8\t左寄せ\t\t19\t\t1\t0\t\r\n");
}

TEST(SpecCopyText, EveryClassNameHasItsWord)
{
    const struct {
        const char *Class, *Word;
    } Cases[] = {
        {"TStringField", "文字型"},   {"TFloatField", "実数型"},      {"TIntegerField", "整数型"},
        {"TSmallintField", "整数型(Small)"}, {"TCurrencyField", "金額型"}, {"TMemoField", "メモ型"},
        {"TBooleanField", "論理型"},  {"TDateField", "日付型"},       {"TDateTimeField", "日付時間型"},
        {" TStringField", "TStringField"},   // only the whole text is a class name
    };
    for (const auto& C : Cases) {
        // With no table comment and no index lines, the head keeps all its blank lines. Only a
        // class cell equal to a known name is replaced.
        const std::string Text = Utf8(SpecCopyText("C", "T", "", {}, {Row({"", "", C.Class})}, true));
        EXPECT_EQ(Text, std::string("C\r\n\r\n表名：\tT\t\r\n\r\nインデックス名：\r\n\r\n\t\t") + C.Word + "\t\t\t\t\t\r\n")
            << C.Class;
    }
}

TEST(PlainCopyText, RowsThenIndexes)
{
    const TGridRows Grid = {Row({" No", "A"}), Row({" 1", "X", "TStringField"})};
    // Every grid row, the first one included, is written with each of its ten cells followed by a
    // tab. The index lines follow after a blank line.
    EXPECT_EQ(Utf8(PlainCopyText("Cap", SjisLines({"Indexファイル数 = 0"}), Grid)),
              "Cap\r\n\r\n No\tA\t\t\t\t\t\t\t\t\t\r\n 1\tX\tTStringField\t\t\t\t\t\t\t\t\r\n\r\nIndexファイル数 = 0\r\n");
}

TEST(SelectStatementText, NamesOfAllDataRows)
{
    // The names of the data rows are joined by commas. With no data rows, two blanks stand between
    // SELECT and FROM.
    EXPECT_EQ(SelectStatementText("T1", SampleGrid()), "SELECT CODE,AMT,DAY FROM T1");
    EXPECT_EQ(SelectStatementText("T1", {ColumnGridHeaders()}), "SELECT  FROM T1");
}

TEST(CommentStatements, QuotesDoubledEmptyCommentsSkipped)
{
    TGridRows Grid = SampleGrid();
    Grid[1][gcComment] = Sjis("得意先'コード");
    Grid[2][gcComment] = "it's ''x'";
    // The table comment comes first, then the column comments in grid order. Every quote is
    // doubled, and DAY's empty comment gives no statement.
    EXPECT_EQ(CommentStatements("T1", Sjis("O'Neil様"), Grid),
              (std::vector<std::string>{
                  Sjis("comment on table T1 is 'O''Neil様'"),
                  Sjis("comment on column T1.CODE is '得意先''コード'"),
                  "comment on column T1.AMT is 'it''s ''''x'''",
              }));
    EXPECT_EQ(CommentStatements("T1", "", WithHeaders({Row({" 1", "A"})})), std::vector<std::string>{});
}

TEST(CommentStatements, LeadByteBeforeAQuoteCannotEndTheLiteral)
{
    // Comments come from script and parameter files of any bytes; a lead byte
    // before a quote used to keep that quote from being doubled.
    TGridRows Grid = SampleGrid();
    Grid[1][gcComment] = "\x82' x";
    Grid[2][gcComment] = "ab\x82";
    // Each byte before a quote, and the trailing byte in "ab\x82", is expected as a blank. The
    // quote that follows is still doubled.
    EXPECT_EQ(CommentStatements("T1", "\xF6'", Grid),
              (std::vector<std::string>{
                  "comment on table T1 is ' '''",
                  "comment on column T1.CODE is ' '' x'",
                  "comment on column T1.AMT is 'ab '",
              }));
}

TEST(SwapNamesAndComments, TwiceRestores)
{
    const TGridRows Grid = SampleGrid();
    TGridRows Swapped = Grid;
    // Only the data rows exchange name and comment; the header row stays.
    SwapNamesAndComments(Swapped);
    EXPECT_EQ(Swapped[0], Grid[0]);
    EXPECT_EQ(Utf8(Swapped[1][gcName]), "得意先コード");
    EXPECT_EQ(Swapped[1][gcComment], "CODE");
    // Swapped names flow into later texts: AMT keeps its trailing blank, and DAY's empty comment
    // becomes an empty name.
    EXPECT_EQ(SelectStatementText("T", Swapped), Sjis("SELECT 得意先コード,金額 , FROM T"));
    EXPECT_EQ(CommentStatements("T", "", Swapped)[0], Sjis("comment on column T.得意先コード is 'CODE'"));
    // A second swap restores the grid exactly.
    SwapNamesAndComments(Swapped);
    EXPECT_EQ(Swapped, Grid);
}

} // namespace
