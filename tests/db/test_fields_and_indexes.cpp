// Field descriptions (the type table) and index definitions from the
// catalog, for every driver.
#include "db_driver_fixture.h"

#include "db/sql_lexer.h"
#include "db/tools/cs_query.h"

namespace {

// The field description expected for one declared Oracle type.
struct TTypeCase {
    const char* Declared;
    const char* ClassName;
    TFieldType DataType;
    int Size;
    int DataSize;
    int DisplayWidth;
    TAlignment Alignment;
};

class TypeTable : public ::testing::TestWithParam<TTypeCase> {};

// The declared text is parsed first and its description built from the parse, so the spelling
// handling (case, CHAR semantics) is checked along with the table.
TEST_P(TypeTable, MapsOracleTypesOntoFieldDescriptions)
{
    const TTypeCase& C = GetParam();
    const TFieldDesc D = Db_FieldDescForOracleType(Db_ParseOracleTypeName(C.Declared));
    EXPECT_EQ(D.ClassName, C.ClassName);
    EXPECT_EQ(D.DataType, C.DataType) << Db_FieldTypeName(D.DataType);
    EXPECT_EQ(D.Size, C.Size);
    EXPECT_EQ(D.DataSize, C.DataSize);
    EXPECT_EQ(D.DisplayWidth, C.DisplayWidth);
    EXPECT_EQ(D.Alignment, C.Alignment);
}

// Short names that keep the rows below on one line each.
constexpr TAlignment L = TAlignment::taLeftJustify;
constexpr TAlignment R = TAlignment::taRightJustify;

// The rows show the mapping. Strings have DataSize = Size + 1, and a bare CHAR has length 1.
// NUMBER(4) maps to Smallint and NUMBER(9,0) to Integer. Other sized NUMBERs map to FMTBcd with
// Size = scale and width = precision + 1: (10,2) gives 11, (3,1) gives 4. A bare NUMBER or FLOAT
// maps to an 8-byte float. DATE is 19 wide, the length of its text, and TIMESTAMP(6) is 19 + 1 + 6
// = 26. RAW(16) is 32 wide, two hex characters per byte. Numbers align right and everything else
// left.
INSTANTIATE_TEST_SUITE_P(
    Types, TypeTable,
    ::testing::Values(TTypeCase{"VARCHAR2(40)", "TStringField", TFieldType::ftString, 40, 41, 40, L},
                      TTypeCase{"varchar2(20 char)", "TStringField", TFieldType::ftString, 20, 21, 20, L},
                      TTypeCase{"NVARCHAR2(10)", "TStringField", TFieldType::ftString, 10, 11, 10, L},
                      TTypeCase{"CHAR(8)", "TStringField", TFieldType::ftFixedChar, 8, 9, 8, L},
                      TTypeCase{"CHAR", "TStringField", TFieldType::ftFixedChar, 1, 2, 1, L},
                      TTypeCase{"NUMBER(4)", "TSmallintField", TFieldType::ftSmallint, 0, 2, 6, R},
                      TTypeCase{"NUMBER(9,0)", "TIntegerField", TFieldType::ftInteger, 0, 4, 11, R},
                      TTypeCase{"NUMBER(10,2)", "TFMTBCDField", TFieldType::ftFMTBcd, 2, 34, 11, R},
                      TTypeCase{"NUMBER(10)", "TFMTBCDField", TFieldType::ftFMTBcd, 0, 34, 11, R},
                      TTypeCase{"NUMBER(*,3)", "TFMTBCDField", TFieldType::ftFMTBcd, 3, 34, 39, R},
                      TTypeCase{"NUMBER(3,1)", "TFMTBCDField", TFieldType::ftFMTBcd, 1, 34, 4, R},
                      TTypeCase{"NUMBER", "TFloatField", TFieldType::ftFloat, 0, 8, 16, R},
                      TTypeCase{"FLOAT", "TFloatField", TFieldType::ftFloat, 0, 8, 16, R},
                      TTypeCase{"INTEGER", "TFMTBCDField", TFieldType::ftFMTBcd, 0, 34, 39, R},
                      TTypeCase{"DATE", "TDateTimeField", TFieldType::ftDateTime, 0, 8, 19, L},
                      TTypeCase{"TIMESTAMP(6)", "TSQLTimeStampField", TFieldType::ftTimeStamp, 0, 16, 26, L},
                      TTypeCase{"TIMESTAMP(0)", "TSQLTimeStampField", TFieldType::ftTimeStamp, 0, 16, 19, L},
                      TTypeCase{"CLOB", "TMemoField", TFieldType::ftMemo, 0, 0, 10, L},
                      TTypeCase{"LONG", "TMemoField", TFieldType::ftMemo, 0, 0, 10, L},
                      TTypeCase{"BLOB", "TBlobField", TFieldType::ftBlob, 0, 0, 10, L},
                      TTypeCase{"LONG RAW", "TBlobField", TFieldType::ftBlob, 0, 0, 10, L},
                      TTypeCase{"RAW(16)", "TVarBytesField", TFieldType::ftVarBytes, 16, 18, 32, L},
                      TTypeCase{"TEXT", "TStringField", TFieldType::ftString, 4000, 4001, 4000, L},
                      TTypeCase{"BIGINT", "TFMTBCDField", TFieldType::ftFMTBcd, 0, 34, 39, R},
                      TTypeCase{"DOUBLE PRECISION", "TFloatField", TFieldType::ftFloat, 0, 8, 16, R}));

// A declared type and the flags its description must carry.
struct TFlagCase {
    const char* Declared;
    bool LargeObject;
    bool ReadOnly;
};

// All five LOB types, CLOB through LONG RAW, are large objects and RAW is not. ROWID and UROWID
// are read-only.
TEST(TypeTableFlags, MarkLargeObjectsAndRowAddresses)
{
    const TFlagCase Cases[] = {
        {"CLOB", true, false},  {"NCLOB", true, false},       {"LONG", true, false},    {"BLOB", true, false},
        {"LONG RAW", true, false}, {"RAW(16)", false, false}, {"ROWID", false, true},  {"UROWID(100)", false, true},
        {"VARCHAR2(4000)", false, false}, {"NUMBER(10,2)", false, false}, {"TIMESTAMP(3)", false, false},
    };
    for (const TFlagCase& C : Cases) {
        const TFieldDesc D = Db_FieldDescForOracleType(Db_ParseOracleTypeName(C.Declared));
        EXPECT_EQ(D.LargeObject, C.LargeObject) << C.Declared;
        EXPECT_EQ(D.ReadOnly, C.ReadOnly) << C.Declared;
        EXPECT_FALSE(D.Required) << C.Declared;   // a column's, not a type's
    }
    // A ROWID field is 18 wide.
    EXPECT_EQ(Db_FieldDescForOracleType(Db_ParseOracleTypeName("ROWID")).Size, 18);
}

class FieldsAndIndexesFixture : public TDriverFixture {
protected:
    // Each test connects with the driver given by Kind().
    void SetUp() override
    {
        TDriverFixture::SetUp();
        ASSERT_TRUE(Connect());
    }
    // The open is an EXPECT, so a failed open still returns whatever IndexDefs then holds. The SQL
    // is passed through Sjis first.
    std::vector<TIndexDef> IndexesOf(const std::string& Sql)
    {
        EXPECT_TRUE(Cs_QueryOpenDbEx(DataSet, Sjis(Sql))) << Sql;
        return DataSet.IndexDefs();
    }
    // The one data set every test of the fixture opens, on the module's connection.
    TSQLDataSet DataSet{&Module->SQLConnection1};
};

class FieldsAndIndexes : public FieldsAndIndexesFixture, public ::testing::WithParamInterface<TDriverKind> {
protected:
    TDriverKind Kind() const override { return GetParam(); }
};

// Runs every FieldsAndIndexes test once per driver.
INSTANTIATE_TEST_SUITE_P(Drivers, FieldsAndIndexes, AllDrivers(), DriverTestName);

// Classes follow the declared types: NUMBER(4) maps to Smallint, NUMBER(7) to Integer and
// NUMBER(10,2) to FMTBcd. Both primary-key columns are index fields, the descending SEQ included.
TEST_P(FieldsAndIndexes, FieldsOfATableCarryTheirDeclaredTypesAndIndexMarks)
{
    Exec("CREATE TABLE ITEM (CODE VARCHAR2(10) NOT NULL, SEQ NUMBER(4) NOT NULL, NAME VARCHAR2(40), PRICE NUMBER(10,2),"
         " QTY NUMBER(7), MADE DATE, NOTE CLOB, PIC BLOB, CONSTRAINT PK_ITEM PRIMARY KEY (CODE, SEQ DESC))");
    // The date as the system writes it into SQL; the bytes bound.
    Exec("INSERT INTO ITEM VALUES ('A', 1, NULL, 12.5, 3, '2025/06/02 00:00:00', 'memo', :1)",
         {TParamValue::Bytes(std::string("\x00\xFF", 2))});
    // Opens through Cs_QueryOpenDbEx, the same call IndexesOf uses.
    ASSERT_TRUE(Cs_QueryOpenDbEx(DataSet, "SELECT * FROM ITEM"));
    ASSERT_EQ(DataSet.FieldCount(), 8);
    const char* const Classes[] = {"TStringField", "TSmallintField", "TStringField", "TFMTBCDField",
                                   "TIntegerField", "TDateTimeField", "TMemoField",   "TBlobField"};
    const bool InIndex[] = {true, true, false, false, false, false, false, false};
    for (int I = 0; I < 8; ++I) {
        EXPECT_EQ(DataSet.Fields(I).ClassName(), Classes[I]) << I;
        EXPECT_EQ(DataSet.Fields(I).IsIndexField(), InIndex[I]) << I;
    }
    // CODE's DataSize is Size + 1, as in the type table.
    EXPECT_EQ(DataSet.FieldByName("CODE").DataSize(), 11);
    EXPECT_EQ(DataSet.FieldByName("CODE").Size(), 10);
    // PRICE's Size is its scale, and its text drops the trailing zero of 12.50.
    EXPECT_EQ(DataSet.FieldByName("PRICE").Size(), 2);
    EXPECT_EQ(DataSet.FieldByName("PRICE").AsString(), "12.5");
    EXPECT_EQ(DataSet.FieldByName("PIC").AsString(), std::string("\x00\xFF", 2));   // bytes unchanged
    EXPECT_EQ(DataSet.FieldByName("MADE").AsString(), "2025/06/02 00:00:00");
    // A width set by hand replaces the one from the type, and the label defaults to the column
    // name.
    DataSet.FieldByName("NAME").SetDisplayWidth(15);
    EXPECT_EQ(DataSet.FieldByName("NAME").DisplayWidth(), 15);
    EXPECT_EQ(DataSet.FieldByName("NAME").DisplayLabel(), "NAME");
}

// With no table behind them, columns take their types from their values. COUNT(*) gets the float
// class of an unqualified NUMBER, and no index is reported.
TEST_P(FieldsAndIndexes, ExpressionsAreDescribedByTheirValues)
{
    ASSERT_TRUE(Cs_QueryOpenDbEx(DataSet, "SELECT COUNT(*) AS KENSU, 'abc' AS T, TO_DATE('2025/06/02','YYYY/MM/DD') AS D FROM DUAL"));
    EXPECT_EQ(DataSet.FieldByName("KENSU").ClassName(), "TFloatField");
    EXPECT_EQ(DataSet.FieldByName("T").ClassName(), "TStringField");
    EXPECT_EQ(DataSet.FieldByName("D").ClassName(), "TDateTimeField");
    EXPECT_TRUE(DataSet.IndexDefs().empty());
}

// Per column: "required|large object|read-only|origin table.column".
// Where the engine cannot tell an origin (Oracle's client does not describe
// one: through a view, of a pseudo-column, of the dictionary) the column is
// read-only without one; OnOracle holds those expectations.
struct TOriginCase {
    // Name labels the test instance; Select is the query whose fields are checked.
    const char* Name;
    const char* Select;
    std::vector<std::string> Expected;
    std::vector<std::string> OnOracle;   // empty: as Expected
};

class Origins : public FieldsAndIndexesFixture, public ::testing::WithParamInterface<std::tuple<TDriverKind, TOriginCase>> {
protected:
    TDriverKind Kind() const override { return std::get<0>(GetParam()); }
};

TEST_P(Origins, TellWhatAWriterNeeds)
{
    const TOriginCase& C = std::get<1>(GetParam());
    // The quoted "Mixed Name" checks that an origin keeps case and blank. PIC is NOT NULL to show
    // a required large object.
    Exec("CREATE TABLE ITEM (CODE VARCHAR2(10) NOT NULL, \"Mixed Name\" VARCHAR2(40), NOTE CLOB, PIC BLOB NOT NULL,"
         " TAG RAW(4), PRICE NUMBER(10,2), CONSTRAINT PK_ITEM PRIMARY KEY (CODE))");
    // The view gives the ViewReadsItsTable case a column with an origin and an expression without
    // one.
    Exec("CREATE VIEW ITEM_VIEW AS SELECT CODE, PRICE * 2 AS DOUBLED FROM ITEM");
    // The NOT NULL PIC gets a one-byte zero value, and TAG one byte.
    Exec("INSERT INTO ITEM VALUES ('A', 'x', 'memo', :1, :2, 1.5)",
         {TParamValue::Bytes(std::string(1, '\0')), TParamValue::Bytes("\x01")});
    // The grid reads on the read session; its descriptions must be as full.
    DataSet.UseReadSession = true;
    DataSet.CommandText = C.Select;
    DataSet.Open();
    std::vector<std::string> Seen;
    for (int I = 0; I < DataSet.FieldCount(); ++I) {
        const TField& F = DataSet.Fields(I);
        // Each field is written as R/L/O flags or '-', then the origin, so an expression with no
        // origin shows as "|.".
        Seen.push_back(std::string(F.Required() ? "R" : "-") + (F.IsLargeObject() ? "L" : "-") + (F.ReadOnly() ? "O" : "-")
                       + "|" + F.OriginTable() + "." + F.OriginColumn());
    }
    // The Oracle-only expectation applies just when the driver is Oracle and the case gives one.
    EXPECT_EQ(Seen, OnOracle() && !C.OnOracle.empty() ? C.OnOracle : C.Expected);
}

// Expressions, constants and subqueries are read-only with no origin. An aliased column (K) keeps
// ITEM.CODE and its NOT NULL. Other drivers trace a view's CODE to ITEM, while Oracle reports it
// required but read-only without an origin. Oracle also leaves rowid and the dictionary columns
// without one.
INSTANTIATE_TEST_SUITE_P(
    Selects, Origins,
    ::testing::Combine(
        AllDrivers(),
        ::testing::Values(
            TOriginCase{"TableColumns", "SELECT * FROM ITEM",
                        {"R--|ITEM.CODE", "---|ITEM.Mixed Name", "-L-|ITEM.NOTE", "RL-|ITEM.PIC", "---|ITEM.TAG", "---|ITEM.PRICE"},
                        {}},
            TOriginCase{"ExpressionsAndRowid",
                        "SELECT i.rowid, i.CODE AS K, i.PRICE * 2 AS P2, UPPER(i.CODE) AS U, (SELECT COUNT(*) FROM ITEM) AS N,"
                        " 'const' AS C FROM ITEM i",
                        {"--O|ITEM.rowid", "R--|ITEM.CODE", "--O|.", "--O|.", "--O|.", "--O|."},
                        {"--O|.", "R--|ITEM.CODE", "--O|.", "--O|.", "--O|.", "--O|."}},
            TOriginCase{"Aggregate", "SELECT MAX(PRICE) AS M, CODE FROM ITEM GROUP BY CODE", {"--O|.", "R--|ITEM.CODE"}, {}},
            TOriginCase{"ViewReadsItsTable", "SELECT * FROM ITEM_VIEW", {"R--|ITEM.CODE", "--O|."}, {"R-O|.", "--O|."}},
            TOriginCase{"DictionaryViews", "SELECT DUMMY, (SELECT COUNT(*) FROM USER_TAB_COMMENTS) AS N FROM DUAL",
                        {"--O|DUAL.DUMMY", "--O|."}, {"--O|.", "--O|."}},
            TOriginCase{"SystemDictionary", "SELECT OBJECT_NAME FROM SYS.ALL_OBJECTS", {"--O|ALL_OBJECTS.OBJECT_NAME"},
                        {"--O|."}})),
    DriverCaseTestName<TOriginCase>);

// The DDL to run, the query whose index definitions are read, and the indexes expected in the
// catalog's order.
struct TIndexCase {
    const char* Name;
    const char* Ddl;
    const char* Select;
    std::vector<std::string> Expected;   // "fields|desc fields|P" per index (P for primary)
};

class IndexCases : public FieldsAndIndexesFixture, public ::testing::WithParamInterface<std::tuple<TDriverKind, TIndexCase>> {
protected:
    TDriverKind Kind() const override { return std::get<0>(GetParam()); }
};

TEST_P(IndexCases, ComeFromTheCatalogInTheirOrder)
{
    const TIndexCase& C = std::get<1>(GetParam());
    // The DDL may hold several statements, each run on its own.
    const std::string Ddl = C.Ddl;   // statements separated by "; "
    for (size_t Start = 0; Start < Ddl.size();) {
        size_t End = Ddl.find("; ", Start);
        if (End == std::string::npos) End = Ddl.size();
        Exec(Ddl.substr(Start, End - Start));
        // Skips the two-character separator; after the last statement Start passes the size and
        // the loop ends.
        Start = End + 2;
    }
    std::vector<std::string> Seen;
    // Fields and DescFields list names joined by ';', and the index is marked P when primary.
    for (const TIndexDef& D : IndexesOf(C.Select)) Seen.push_back(D.Fields + "|" + D.DescFields + (D.Primary ? "|P" : "|"));
    EXPECT_EQ(Seen, C.Expected);
}

// Per case: order is the catalog's, not primary first (JAN's unique index before CD). A lowercase
// query with WHERE still finds MEISAI. Only descending SEQ goes into DescFields. Aliases and ORDER
// BY keep the table's indexes. An index on upper(A) is left out while X2 stays. A view or a join
// has none.
INSTANTIATE_TEST_SUITE_P(
    Tables, IndexCases,
    ::testing::Combine(AllDrivers(), ::testing::Values(
        TIndexCase{"NoIndex", "CREATE TABLE MEMO (A VARCHAR2(10), B DATE)", "SELECT * FROM MEMO", {}},
        TIndexCase{"PrimaryKeySecond",
                   "CREATE TABLE SHOHIN (CD VARCHAR2(13), JAN VARCHAR2(13), NM VARCHAR2(40),"
                   " CONSTRAINT UQ UNIQUE (JAN), CONSTRAINT PK PRIMARY KEY (CD))",
                   "SELECT * FROM SHOHIN",
                   {"JAN||", "CD||P"}},
        TIndexCase{"DescendingColumn",
                   "CREATE TABLE MEISAI (CODE VARCHAR2(10), SEQ NUMBER(4), CONSTRAINT PK PRIMARY KEY (CODE, SEQ DESC))",
                   "select * from meisai where code > 'A'",
                   {"CODE;SEQ|SEQ|P"}},
        TIndexCase{"KeyWithoutIndex", "CREATE TABLE R (ID INTEGER PRIMARY KEY, A VARCHAR2(10))", "SELECT * FROM R r ORDER BY ID",
                   {"ID||P"}},
        TIndexCase{"ExpressionIndexLeftOut",
                   "CREATE TABLE X (A VARCHAR2(10), B VARCHAR2(10)); CREATE INDEX X1 ON X (upper(A)); CREATE INDEX X2 ON X (B DESC, A)",
                   "SELECT * FROM X x2",
                   {"B;A|B|"}},
        TIndexCase{"ViewHasNone", "CREATE TABLE Y (A NUMBER(5) PRIMARY KEY); CREATE VIEW VY AS SELECT * FROM Y",
                   "SELECT * FROM VY", {}},
        TIndexCase{"JoinHasNone", "CREATE TABLE Z (A NUMBER(5) PRIMARY KEY)", "SELECT * FROM Z, Z Z2", {}})),
    DriverCaseTestName<TIndexCase>);

// The embedded engine's own schema name for the file.
TEST(EmbeddedIndexes, TheFileSchemaMayBeNamed)
{
    // The database file lives in a temporary folder made for this test.
    TTempFolder Folder;
    TDMInput Module;
    // DMInput points at this module only for the test and is reset at the end.
    DMInput = &Module;
    // The "sqlite:" prefix opens the embedded engine on the new file.
    ASSERT_TRUE(Module.DbExConnect("sqlite:" + MakeDatabase(Folder, "main.db"), "scott", "tiger"));
    TSQLQuery Q(&Module.SQLConnection1);
    Q.SQL.Add("CREATE TABLE X (A VARCHAR2(10), B VARCHAR2(10))");
    Q.ExecSQL();
    Q.SQL.Clear();
    Q.SQL.Add("CREATE INDEX X2 ON X (B DESC, A)");
    Q.ExecSQL();
    TSQLDataSet DataSet(&Module.SQLConnection1);
    // A schema-qualified name with an alias must still lead to X's index.
    DataSet.CommandText = "SELECT * FROM main.X x2";
    DataSet.Open();
    ASSERT_EQ(DataSet.IndexDefs().size(), 1u);
    // Index columns are joined by ';' in index order, and only the descending B appears in
    // DescFields.
    EXPECT_EQ(DataSet.IndexDefs()[0].Fields, "B;A");
    EXPECT_EQ(DataSet.IndexDefs()[0].DescFields, "B");
    DataSet.Close();
    DMInput = nullptr;
}

// A name is returned only when the FROM clause names one table. A subquery in the select list does
// not count against it. Joins, comma lists, derived tables, UNION, non-SELECT statements, a
// missing FROM and an unclosed quote all give none. A quoted name comes back without its quotes,
// and a trailing ';' is ignored.
TEST(SingleTableOfSelect, FindsTheTableOfPlainQueriesOnly)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"SELECT * FROM EMP", "EMP"},
        {"SELECT * FROM EMP ORDER BY DEPTNO,EMPNO DESC", "EMP"},
        {"select a, (select max(b) from other) from scott.emp e where x = 1", "scott.emp"},
        {"SELECT * FROM \"Mixed Case\"", "Mixed Case"},
        {"SELECT COUNT(*) KENSU FROM T;", "T"},
        {"SELECT * FROM A JOIN B ON A.X = B.X", ""},
        {"SELECT * FROM A, B", ""},
        {"SELECT * FROM (SELECT * FROM A)", ""},
        {"SELECT * FROM A UNION SELECT * FROM B", ""},
        {"DELETE FROM A", ""},
        {"SELECT 1", ""},
        {"SELECT * FROM 'A", ""},
    };
    for (const auto& [Sql, Expected] : Cases) {
        const auto Found = Sql_SingleTableOfSelect(Sql);
        // A schema, when found, is joined to the name with a point, and no result gives the empty
        // text.
        const std::string Got = Found ? (Found->Schema.empty() ? "" : Found->Schema + ".") + Found->Name : "";
        EXPECT_EQ(Got, Expected) << Sql;
    }
}

} // namespace
