// The client data set: packets, the compact row store, which results can
// be written back, and edits, inserts and deletes written to the table at
// once and seen by another user.
#include "clientdataset_fixture.h"

#include "db/db_resolver.h"
#include "db/db_rowstore.h"

namespace {

// ---- Row store and statements ---------------------------------------------------------

TEST(RowStore, KeepsEveryValueExactly)
{
    const std::string Binary("a\0b\xff", 4);
    const std::string Large(70000, 'x');         // a three-byte length
    const std::string Huge(3u << 20, 'y');       // a block of its own
    const std::vector<std::vector<TCellValue>> Rows = {
        {{false, "1"}, {true, {}}, {false, ""}, {false, "日本語"}},
        {{true, {}}, {true, {}}, {true, {}}, {true, {}}},
        {{false, Binary}, {false, Large}, {true, {}}, {false, "z"}},
        {{false, Huge}, {false, "after"}, {false, ""}, {true, {}}},
        // Nine columns: the null bits take two bytes.
        {{false, "1"}, {false, "2"}, {false, "3"}, {false, "4"}, {false, "5"}, {false, "6"}, {false, "7"}, {false, "8"}, {true, {}}},
    };
    TRecordArena Arena;
    for (const std::vector<TCellValue>& Row : Rows) {
        const int Columns = static_cast<int>(Row.size());
        const char* Stored = Arena.Store(Row.data(), Columns);
        const std::string Own = DbRecord::Make(Row.data(), Columns);
        EXPECT_EQ(DbRecord::Size(Stored, Columns), Own.size());
        for (int C = 0; C < Columns; ++C) {
            for (const char* Record : {Stored, Own.data()}) {
                EXPECT_EQ(DbRecord::IsNull(Record, C), Row[static_cast<size_t>(C)].Null) << C;
                EXPECT_EQ(DbRecord::Value(Record, Columns, C), Row[static_cast<size_t>(C)].Null ? "" : Row[static_cast<size_t>(C)].Value) << C;
            }
        }
    }
    EXPECT_GE(Arena.Reserved(), Huge.size() + Large.size());
    // Records keep their place while later ones are added.
    const char* First = Arena.Store(Rows[0].data(), 4);
    for (int I = 0; I < 100000; ++I) Arena.Store(Rows[1].data(), 4);
    EXPECT_EQ(DbRecord::Value(First, 4, 3), "日本語");
}

TEST(RowStatements, LocateByEveryValueWithNullsAndLargeObjectsLeftOut)
{
    std::vector<TFieldDesc> Fields(4);
    const std::pair<const char*, const char*> Columns[] = {{"ID", "NUMBER(9)"}, {"Na\"me", "VARCHAR2(10)"}, {"D", "DATE"}, {"DOC", "CLOB"}};
    for (size_t I = 0; I < Fields.size(); ++I) {
        Fields[I] = Db_FieldDescForOracleType(Db_ParseOracleTypeName(Columns[I].second));
        Fields[I].Name = Columns[I].first;
    }
    const TEditTarget Target = Db_EditTargetOf("select * from scott.\"Emp\" e where 1 = 1", Fields);
    ASSERT_TRUE(Target.Editable) << Target.Refusal;
    const TCellValue Before[] = {{false, "7"}, {true, {}}, {false, "2025/06/02 00:00:00"}, {false, "long text"}};
    const TCellValue After[] = {{false, "7"}, {false, "x"}, {false, "2025/06/02 00:00:00"}, {false, "long text"}};
    const std::string Original = DbRecord::Make(Before, 4), Current = DbRecord::Make(After, 4);

    const TRowStatement Update = Db_UpdateStatement(Target, Fields, Original.data(), Current.data());
    EXPECT_EQ(Update.Sql, "UPDATE scott.\"Emp\" SET \"Na\"\"me\" = :1 WHERE \"ID\" = :2 AND \"Na\"\"me\" IS NULL AND \"D\" = :3");
    ASSERT_EQ(Update.Params.size(), 3u);
    EXPECT_EQ(Update.Params[0].Kind, TParamValue::TKind::Text);
    EXPECT_EQ(Update.Params[1].Kind, TParamValue::TKind::Number);
    EXPECT_EQ(Update.Params[2].Kind, TParamValue::TKind::Date);
    EXPECT_EQ(Db_UpdateStatement(Target, Fields, Original.data(), Original.data()).Sql, "");
    // An insert leaves out what is NULL, so that the table's defaults apply.
    EXPECT_EQ(Db_InsertStatement(Target, Fields, Original.data()).Sql,
              "INSERT INTO scott.\"Emp\" (\"ID\", \"D\", \"DOC\") VALUES (:1, :2, :3)");
}

TEST(FieldTypes, OnlyFixedPointAmountsAreCurrency)
{
    const std::pair<const char*, bool> Cases[] = {
        {"NUMBER(10,2)", true}, {"NUMBER(12,4)", true}, {"NUMBER(3,1)", true}, {"NUMBER(10)", false},
        {"NUMBER(10,0)", false}, {"NUMBER(4)", false},  {"NUMBER", false},      {"FLOAT", false},
        {"INTEGER", false},     {"VARCHAR2(10)", false}, {"DATE", false},
    };
    for (const auto& [Type, Currency] : Cases)
        EXPECT_EQ(Db_FieldDescForOracleType(Db_ParseOracleTypeName(Type)).Currency, Currency) << Type;
}

// ---- Fetching ----------------------------------------------------------------------------

TEST_F(ClientDataSetTest, FetchesPacketsOfFiftyOrEverythingAtOnce)
{
    MakeTable(120);
    struct TCase {
        int Packet;
        std::vector<int> Counts;   // after opening, then after each FetchMore
    };
    for (const TCase& C : {TCase{50, {50, 100, 120}}, TCase{-1, {120}}}) {
        OpenGrid("SELECT * FROM T ORDER BY K", C.Packet);
        for (size_t I = 0; I < C.Counts.size(); ++I) {
            if (I > 0) {
                EXPECT_EQ(Grid.FetchMore(), C.Counts[I] - C.Counts[I - 1]);
            }
            EXPECT_EQ(Grid.RecordCount(), C.Counts[I]) << C.Packet << " step " << I;
            EXPECT_EQ(Grid.AllRowsFetched(), I + 1 == C.Counts.size());
            EXPECT_EQ(Grid.CanFetchMore(), I + 1 < C.Counts.size());
        }
        EXPECT_EQ(Grid.FetchMore(), 0);
        EXPECT_EQ(Cell(0, "K"), "1");
        EXPECT_EQ(Cell(119, "NAME"), "row 120");
        EXPECT_EQ(Grid.CurrentRow(), 0);
        Mirror.ExpectInStep();
    }
}

TEST_F(ClientDataSetTest, RowsKeepComingWhenTheDataSetIsClosedOrReopened)
{
    // The window closes its data set before it asks for the next statement
    // and keeps the result shown when the user cancels.
    MakeTable(120);
    OpenGrid("SELECT * FROM T ORDER BY K", 50);
    Source.Close();
    ASSERT_TRUE(Grid.CanFetchMore());
    // The data set opened again with another statement changes nothing here.
    ASSERT_TRUE(Cs_QueryOpenDbEx(Source, "SELECT * FROM T WHERE K > 100 ORDER BY K DESC"));
    EXPECT_EQ(Grid.FetchMore(), 50);
    Source.Close();
    EXPECT_EQ(Grid.FetchMore(), 20);
    EXPECT_TRUE(Grid.AllRowsFetched());
    for (int R = 0; R < 120; ++R) ASSERT_EQ(Cell(R, "K"), std::to_string(R + 1));
    // Still written back.
    EditAndPost("K", "120", "NAME", "last");
    TSecondUser Other(DbPath);
    EXPECT_EQ(Other.Text("SELECT NAME FROM T WHERE K = 120"), "last");

    // Closing the connection ends the fetching; nothing is read from a
    // session that is gone.
    OpenGrid("SELECT * FROM T ORDER BY K", 50);
    Source.Close();
    Module->SQLConnection1.Close();
    EXPECT_FALSE(Grid.CanFetchMore());
    EXPECT_EQ(Grid.FetchMore(), 0);
    EXPECT_EQ(Grid.RecordCount(), 50);
    Mirror.ExpectInStep();
}

TEST_F(ClientDataSetTest, TheDataSetHandsItsResultOverWhole)
{
    MakeTable(3);
    Source.UseReadSession = true;
    ASSERT_TRUE(Cs_QueryOpenDbEx(Source, "SELECT K, NAME FROM T ORDER BY K"));
    Source.Next();
    TOpenResult Taken = Source.TakeResult();
    // The data set is closed, with nothing left of the result.
    EXPECT_FALSE(Source.Active());
    EXPECT_EQ(Source.FieldCount(), 0);
    EXPECT_EQ(Source.OpenedStatement(), "");
    EXPECT_THROW(Source.TakeResult(), EDatabaseError);
    // The cursor where it stood, its fields, its statement and connection.
    ASSERT_TRUE(Taken.Active());
    EXPECT_EQ(Taken.Statement(), "SELECT K, NAME FROM T ORDER BY K");
    EXPECT_EQ(Taken.Connection(), &Module->SQLConnection1);
    ASSERT_EQ(Taken.FieldCount(), 2);
    EXPECT_EQ(Taken.Fields()[1].Name, "NAME");
    // The data set runs another statement meanwhile; each reads its own rows.
    ASSERT_TRUE(Cs_QueryOpenDbEx(Source, "SELECT K FROM T WHERE K = 3"));
    std::vector<std::string> Rest;
    for (; !Taken.Eof(); Taken.Next()) Rest.push_back(std::string(Taken.Value(0)) + ":" + std::string(Taken.Value(1)));
    EXPECT_EQ(Rest, (std::vector<std::string>{"2:row 2", "3:row 3"}));
    EXPECT_TRUE(Taken.IsNull(0));   // past the last row
    EXPECT_EQ(Source.Fields(0).AsUtf8(), "3");
}

TEST_F(ClientDataSetTest, TheRowsOutliveTheirConnection)
{
    MakeTable(120);
    OpenGrid("SELECT * FROM T ORDER BY K", 50);
    EXPECT_FALSE(Source.Active());   // the grid alone holds the rows to come
    // The connection goes first: the cursor ends with it, the rows stay, and
    // a change is kept and reported, never written elsewhere or lost.
    DMInput = nullptr;
    Module.reset();
    EXPECT_FALSE(Grid.CanFetchMore());
    EXPECT_EQ(Grid.FetchMore(), 0);
    ASSERT_EQ(Grid.RecordCount(), 50);
    EXPECT_EQ(Cell(49, "NAME"), "row 50");
    EditAndPost("K", "1", "NAME", "kept");
    ASSERT_EQ(Failures.size(), 1u);
    EXPECT_TRUE(Has(Failures[0], "接続がありません"));
    EXPECT_EQ(Grid.ChangeCount(), 1);
    EXPECT_EQ(Cell(0, "NAME"), "kept");
    EXPECT_THROW(Grid.RefreshRecord(), EDatabaseError);
    TSecondUser Other(DbPath);
    EXPECT_EQ(Other.Text("SELECT NAME FROM T WHERE K = 1"), "row 1");
}

TEST_F(ClientDataSetTest, ReadingAndWritingShareNoSession)
{
    MakeTable(100);
    OpenGrid("SELECT * FROM T ORDER BY K");
    ASSERT_EQ(Grid.RecordCount(), 50);
    // Another user commits while the grid's cursor is still open; writing on
    // the main session must not be refused for it.
    TSecondUser Other(DbPath);
    ASSERT_EQ(Other.Exec("INSERT INTO T VALUES (500, 'other', 0)"), SQLITE_OK);
    // The first row's sort key moves behind every row still to come.
    EditAndPost("K", "1", "K", "1000");
    EXPECT_TRUE(Failures.empty()) << Failures.front();
    EXPECT_EQ(Other.Text("SELECT NAME FROM T WHERE K = 1000"), "row 1");

    Grid.FetchAll();
    // Each row once, as it was when the SELECT began: the moved row is not
    // delivered a second time, the other user's row came after the start.
    ASSERT_EQ(Grid.RecordCount(), 100);
    EXPECT_EQ(Cell(0, "K"), "1000");
    for (int R = 1; R < 100; ++R) ASSERT_EQ(Cell(R, "K"), std::to_string(R + 1));
}

// ---- Which results can be written back -----------------------------------------------------

struct TRefusalCase {
    const char* Name;
    const char* Sql;
    const char* Why;   // part of the refusal; "" when the result is editable
};

class Editability : public ClientDataSetTest, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(Editability, IsDecidedWhenTheResultOpens)
{
    Exec("CREATE TABLE A (K NUMBER(9) PRIMARY KEY, NAME VARCHAR2(20))");
    Exec("CREATE TABLE B (K NUMBER(9) PRIMARY KEY, X VARCHAR2(10))");
    Exec("CREATE TABLE L (DOC CLOB, PIC BLOB)");
    Exec("CREATE VIEW VA AS SELECT K, NAME FROM A");
    Exec("CREATE VIEW VJ AS SELECT A.K, A.NAME, B.X FROM A JOIN B ON B.K = A.K");
    Exec("INSERT INTO A VALUES (1, 'a')");
    Exec("INSERT INTO B VALUES (1, 'b')");
    Exec("INSERT INTO L VALUES ('doc', X'00')");
    const TRefusalCase& C = GetParam();
    OpenGrid(C.Sql);
    ASSERT_GE(Grid.RecordCount(), 1);   // every result opens and shows its rows
    const std::string Why = C.Why;
    if (Why.empty()) {
        EXPECT_TRUE(Grid.CanModify()) << Grid.ModifyRefusal();
        EXPECT_EQ(Grid.ModifyRefusal(), "");
        return;
    }
    EXPECT_FALSE(Grid.CanModify());
    EXPECT_NE(Grid.ModifyRefusal().find(Why), std::string::npos) << Grid.ModifyRefusal();
    // Every way to change a row is refused at once, with that reason.
    for (auto Attempt : {+[](TClientDataSet& G) { G.Edit(); }, +[](TClientDataSet& G) { G.Insert(); },
                         +[](TClientDataSet& G) { G.Append(); }, +[](TClientDataSet& G) { G.Delete(); },
                         +[](TClientDataSet& G) { G.SetValue(0, "2"); }}) {
        try {
            Attempt(Grid);
            ADD_FAILURE() << "a change was accepted";
        } catch (const EDatabaseError& E) {
            EXPECT_EQ(std::string(E.what()), Grid.ModifyRefusal());
        }
    }
    EXPECT_EQ(Grid.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Grid.ChangeCount(), 0);
    EXPECT_EQ(TSecondUser(DbPath).Text("SELECT NAME FROM A WHERE K = 1"), "a");
}

INSTANTIATE_TEST_SUITE_P(
    Results, Editability,
    ::testing::Values(TRefusalCase{"Table", "SELECT * FROM A ORDER BY K", ""},
                      TRefusalCase{"ColumnsWithWhere", "select name, k from a where k > 0", ""},
                      TRefusalCase{"Join", "SELECT * FROM A JOIN B ON B.K = A.K", "1 つの表だけ"},
                      TRefusalCase{"CommaJoin", "SELECT A.K, B.X FROM A, B", "1 つの表だけ"},
                      TRefusalCase{"Union", "SELECT K FROM A UNION SELECT K FROM B", "1 つの表だけ"},
                      TRefusalCase{"Subquery", "SELECT * FROM (SELECT * FROM A)", "1 つの表だけ"},
                      TRefusalCase{"Distinct", "SELECT DISTINCT NAME FROM A", "DISTINCT"},
                      TRefusalCase{"GroupBy", "SELECT K, NAME FROM A GROUP BY K, NAME", "GROUP BY"},
                      TRefusalCase{"Aggregate", "SELECT COUNT(*) KENSU FROM A", "KENSU"},
                      TRefusalCase{"Computed", "SELECT K, NAME || 'x' AS N2 FROM A", "N2"},
                      TRefusalCase{"ViewOfOneTable", "SELECT * FROM VA", "ビュー"},
                      TRefusalCase{"ViewOfAJoin", "SELECT * FROM VJ", "ビュー"},
                      TRefusalCase{"ColumnTwice", "SELECT K, NAME, K FROM A", "2 回"},
                      TRefusalCase{"OnlyLargeObjects", "SELECT DOC, PIC FROM L", "特定できる列がない"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ClientDataSetTest, ReadOnlyRefusesEveryChange)
{
    MakeTable(3);
    OpenGrid("SELECT * FROM T ORDER BY K", 50, true);
    EXPECT_FALSE(Grid.CanModify());
    EXPECT_NE(Grid.ModifyRefusal().find("読み取り専用"), std::string::npos);
    EXPECT_THROW(Grid.Edit(), EDatabaseError);
    EXPECT_THROW(Grid.Insert(), EDatabaseError);
    EXPECT_THROW(Grid.Delete(), EDatabaseError);
    EXPECT_EQ(Grid.RecordCount(), 3);
    EXPECT_EQ(TSecondUser(DbPath).Number("SELECT COUNT(*) FROM T"), 3);
}

// ---- Edit, insert, delete ----------------------------------------------------------------------

TEST_F(ClientDataSetTest, EditInsertAndDeleteAreCommittedForOtherUsersAtOnce)
{
    MakeTable(5);
    OpenGrid("SELECT * FROM T ORDER BY K");
    TSecondUser Other(DbPath);

    EditAndPost("K", "2", "NAME", "変更後");
    EXPECT_EQ(Other.Text("SELECT NAME FROM T WHERE K = 2"), "変更後");
    EXPECT_EQ(Grid.ChangeCount(), 0);
    EXPECT_EQ(Grid.UpdateStatus(1), TUpdateStatus::usUnmodified);
    EXPECT_EQ(Grid.ValueSjis(1, Col("NAME")), Sjis("変更後"));

    Grid.SetCurrentRow(3);
    Grid.Insert();   // before the current row
    EXPECT_EQ(Grid.State(), TDataSetState::dsInsert);
    EXPECT_EQ(Grid.RecordCount(), 6);
    EXPECT_EQ(Grid.CurrentRow(), 3);
    Grid.SetValue(Col("K"), "600");
    Grid.SetValueSjis(Col("NAME"), Sjis("新しい行"));
    Grid.Post();
    EXPECT_EQ(Other.Text("SELECT NAME || '/' || quote(N) FROM T WHERE K = 600"), "新しい行/NULL");
    EXPECT_EQ(Cell(3, "K"), "600");
    EXPECT_EQ(Grid.UpdateStatus(3), TUpdateStatus::usUnmodified);

    Grid.SetCurrentRow(RowWhere("K", "4"));
    Grid.Delete();
    EXPECT_EQ(Other.Number("SELECT COUNT(*) FROM T WHERE K = 4"), 0);
    EXPECT_EQ(Grid.RecordCount(), 5);
    EXPECT_EQ(RowWhere("K", "4"), -1);
    EXPECT_EQ(Grid.ChangeCount(), 0);
    EXPECT_TRUE(Reconciled.empty());
    EXPECT_TRUE(Failures.empty());

    // Appending reads every row first and adds the new one at the end.
    Grid.Append();
    EXPECT_EQ(Grid.CurrentRow(), 5);
    Grid.SetValue(Col("K"), "700");
    Grid.SetValue(Col("NAME"), "last");
    Grid.Post();
    EXPECT_EQ(Other.Number("SELECT COUNT(*) FROM T"), 6);
}

TEST_F(ClientDataSetTest, LeavingARowPostsItOrDropsAnInsertNobodyTypedInto)
{
    MakeTable(3);
    OpenGrid("SELECT * FROM T ORDER BY K");
    TSecondUser Other(DbPath);
    Grid.SetCurrentRow(1);
    Grid.Insert();
    Grid.SetCurrentRow(2);   // K = 2, which moves up when the empty row goes
    EXPECT_EQ(Grid.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Grid.RecordCount(), 3);
    EXPECT_EQ(Grid.CurrentRow(), 1);
    EXPECT_EQ(Cell(1, "K"), "2");

    Grid.SetValue(Col("NAME"), "typed");   // starts editing the current row
    EXPECT_EQ(Grid.State(), TDataSetState::dsEdit);
    EXPECT_EQ(Cell(1, "NAME"), "typed");
    Grid.SetCurrentRow(0);
    EXPECT_EQ(Other.Text("SELECT NAME FROM T WHERE K = 2"), "typed");

    Grid.Edit();
    Grid.SetValue(Col("NAME"), "not kept");
    Grid.Cancel();
    EXPECT_EQ(Cell(0, "NAME"), "row 1");
    EXPECT_EQ(Grid.ChangeCount(), 0);
}

TEST_F(ClientDataSetTest, ValuesAreCheckedAgainstTheirFieldKind)
{
    Exec("CREATE TABLE V (K NUMBER(9) PRIMARY KEY, N NUMBER(10,2), D DATE, TS TIMESTAMP(3), S VARCHAR2(10))");
    Exec("INSERT INTO V (K) VALUES (1)");
    OpenGrid("SELECT * FROM V");
    struct TCase {
        const char* Column;
        const char* Typed;
        const char* Kept;   // nullptr: refused
    };
    const TCase Cases[] = {
        {"N", " 12.50 ", "12.50"}, {"N", "1e3", "1e3"}, {"N", "", "NULL"}, {"N", "12,5", nullptr}, {"N", "abc", nullptr},
        {"D", "2025/06/02", "2025/06/02 00:00:00"}, {"D", "2025/06/02 13:45:07", "2025/06/02 13:45:07"},
        {"D", "2025-06-02", nullptr}, {"D", "2025/02/30", nullptr}, {"D", "", "NULL"},
        {"TS", "2025/06/02 13:45:07.125", "2025/06/02 13:45:07.125"}, {"TS", "2025/06/02 13:45", nullptr},
        {"S", " as typed ", " as typed "},
    };
    for (const TCase& C : Cases) {
        if (!C.Kept) {
            EXPECT_THROW(Grid.SetValue(Col(C.Column), C.Typed), EDatabaseError) << C.Column << " " << C.Typed;
            continue;
        }
        Grid.SetValue(Col(C.Column), C.Typed);
        EXPECT_EQ(Cell(0, C.Column), C.Kept) << C.Column << " " << C.Typed;
    }
    Grid.Cancel();
    EXPECT_EQ(Grid.ChangeCount(), 0);
}

TEST_F(ClientDataSetTest, RowsAreLocatedByTheirExactValues)
{
    // No key: every statement locates its row by all its values.
    Exec("CREATE TABLE V (ID NUMBER(9), \"Mixed Case\" VARCHAR2(40), R FLOAT, D DATE, TS TIMESTAMP(6), MEMO CLOB,"
         " AMOUNT NUMBER(10,2), RAWV RAW(4))");
    Exec("INSERT INTO V VALUES (1, 'plain', 0.1 + 0.2, '2025/06/02 13:45:07', '2025/06/02 13:45:07.123456', 'a memo', 12.5, X'00FF')");
    Exec("INSERT INTO V VALUES (2, '日本語テキスト「全角」', NULL, NULL, NULL, NULL, NULL, NULL)");
    Exec("INSERT INTO V VALUES (3, '', 1e-8, '1999/12/31 23:59:59', '2000/01/01 00:00:00.000001', '', -0.01, X'')");
    Exec("INSERT INTO V VALUES (4, 'O''Brien \"q\"', 1.7976931348623157e308, '2024/02/29 00:00:00', NULL, 'memo', 99999999.99, NULL)");
    // Looks like rows 1 and 2 but differs in one value each: never touched.
    Exec("INSERT INTO V VALUES (1, 'plain', 0.3, '2025/06/02 13:45:07', '2025/06/02 13:45:07.123456', 'a memo', 12.5, X'00FF')");
    Exec("INSERT INTO V VALUES (2, '日本語テキスト「全角」', NULL, NULL, NULL, NULL, 0, NULL)");
    OpenGrid("SELECT * FROM V ORDER BY ID, R DESC, AMOUNT");
    ASSERT_EQ(Grid.RecordCount(), 6);
    EXPECT_EQ(Cell(0, "R"), "0.30000000000000004");
    EXPECT_EQ(Grid.ValueSjis(2, Col("Mixed Case")), Sjis("日本語テキスト「全角」"));

    TSecondUser Other(DbPath);
    const std::string Before = Other.Text("SELECT group_concat(quote(R) || quote(AMOUNT) || quote(RAWV), ';') FROM V");
    for (const std::string Id : {"1", "2", "3", "4"}) {
        const int Row = RowWhere("ID", Id);
        Grid.SetCurrentRow(Row);
        Grid.Edit();
        Grid.SetValue(Col("Mixed Case"), Cell(Row, "Mixed Case") + "+");
        Grid.Post();
        EXPECT_TRUE(Reconciled.empty()) << Id << ": " << Reconciled.front().Text();
        EXPECT_EQ(Other.Number("SELECT COUNT(*) FROM V WHERE ID = " + Id + " AND \"Mixed Case\" LIKE '%+'"), 1) << Id;
    }
    EXPECT_EQ(Other.Number("SELECT COUNT(*) FROM V WHERE \"Mixed Case\" LIKE '%+'"), 4);
    // Nothing else changed: values are written back exactly as read.
    EXPECT_EQ(Other.Text("SELECT group_concat(quote(R) || quote(AMOUNT) || quote(RAWV), ';') FROM V"), Before);

    // A large object is written like any other value, though never used to
    // find a row.
    EditAndPost("ID", "3", "MEMO", "長いメモ");
    EXPECT_TRUE(Reconciled.empty());
    EXPECT_EQ(Other.Text("SELECT MEMO FROM V WHERE ID = 3"), "長いメモ");

    // A deletion is located the same way.
    Grid.SetCurrentRow(RowWhere("ID", "2"));
    Grid.Delete();
    EXPECT_TRUE(Reconciled.empty());
    EXPECT_EQ(Other.Number("SELECT COUNT(*) FROM V WHERE ID = 2"), 1);
    EXPECT_EQ(Other.Text("SELECT AMOUNT FROM V WHERE ID = 2"), "0");
}

TEST_F(ClientDataSetTest, AnInsertedRowShowsWhatTheTableHoldsAndCanBeEditedAgain)
{
    Exec("CREATE TABLE D (K NUMBER(9) PRIMARY KEY, NAME VARCHAR2(20), STATUS VARCHAR2(5) DEFAULT 'NEW', AMOUNT NUMBER(10,2))");
    OpenGrid("SELECT * FROM D");
    ASSERT_EQ(Grid.RecordCount(), 0);
    EXPECT_EQ(Grid.CurrentRow(), -1);
    Grid.Insert();
    Grid.SetValue(Col("K"), "1");
    Grid.SetValue(Col("AMOUNT"), "12.50");
    Grid.Post();
    EXPECT_EQ(Cell(0, "STATUS"), "NEW");   // the table's default
    EXPECT_EQ(Cell(0, "AMOUNT"), "12.5");  // the engine's form of the value
    EditAndPost("K", "1", "NAME", "second edit");
    EXPECT_TRUE(Reconciled.empty()) << Reconciled.front().Text();
    EXPECT_EQ(TSecondUser(DbPath).Text("SELECT NAME || STATUS FROM D WHERE K = 1"), "second editNEW");
}

TEST_F(ClientDataSetTest, ARowInsertedWithoutItsKeyShowsTheKeyTheTableGaveIt)
{
    Exec("CREATE TABLE R (ID INTEGER PRIMARY KEY, NAME VARCHAR2(20))");
    Exec("INSERT INTO R VALUES (41, 'first')");
    OpenGrid("SELECT * FROM R");
    Grid.Append();
    Grid.SetValue(Col("NAME"), "second");
    Grid.Post();
    EXPECT_EQ(Cell(1, "ID"), "42");
    EditAndPost("ID", "42", "NAME", "again");
    EXPECT_TRUE(Reconciled.empty()) << Reconciled.front().Text();
    EXPECT_EQ(TSecondUser(DbPath).Text("SELECT NAME FROM R WHERE ID = 42"), "again");
}

} // namespace

namespace {

// ---- The embedded engine's column rules seen from the grid ------------------------------

TEST_F(ClientDataSetTest, RowsWithDatesOfAnotherProgramCanBeEditedAndDeleted)
{
    Exec("CREATE TABLE H (ID NUMBER(4), D DATE, NOTE VARCHAR2(10))");
    TSecondUser Other(DbPath);
    ASSERT_EQ(Other.Exec("INSERT INTO H VALUES (1, '2025-01-01 00:00:00', 'iso'), (2, '2025/01/02 10:00:00.5', 'fraction'),"
                         " (3, '2025/01/03 00:00:00', 'ours')"),
              SQLITE_OK);
    OpenGrid("SELECT * FROM H ORDER BY ID");
    EXPECT_EQ(Cell(0, "D"), "2025-01-01 00:00:00");   // shown as it is stored
    EditAndPost("ID", "1", "NOTE", "edited");
    EditAndPost("ID", "2", "NOTE", "edited");
    EXPECT_TRUE(Reconciled.empty()) << Reconciled.front().Text();
    EXPECT_EQ(Other.Text("SELECT group_concat(NOTE, ',') FROM H WHERE ID < 3"), "edited,edited");
    // A date written from the grid takes the stored form.
    EditAndPost("ID", "1", "D", "2025/02/01 00:00:00");
    EXPECT_EQ(Other.Text("SELECT D FROM H WHERE ID = 1"), "2025/02/01 00:00:00");
    Grid.SetCurrentRow(RowWhere("ID", "2"));
    Grid.Delete();
    EXPECT_TRUE(Reconciled.empty()) << Reconciled.front().Text();
    EXPECT_EQ(Other.Number("SELECT COUNT(*) FROM H"), 2);
}

TEST_F(ClientDataSetTest, AValueTheColumnCannotHoldIsRefusedWithOraclesError)
{
    Exec("CREATE TABLE G (K NUMBER(4) PRIMARY KEY, NAME VARCHAR2(5), AMOUNT NUMBER(5,2), CODE CHAR(3))");
    Exec("INSERT INTO G VALUES (1, 'a', 1, 'x')");
    OpenGrid("SELECT * FROM G");
    EditAndPost("K", "1", "NAME", "too long");
    ASSERT_EQ(Reconciled.size(), 1u);
    EXPECT_TRUE(Has(Reconciled[0].Message, "ORA-12899: value too large for column \"SCOTT\".\"G\".\"NAME\" (actual: 8, maximum: 5)"));
    Grid.RevertRecord();
    Reconciled.clear();
    // Rounded to the column's scale and padded, the row shows what it holds.
    EditAndPost("K", "1", "AMOUNT", "1.005");
    EditAndPost("K", "1", "CODE", "y");
    EXPECT_TRUE(Reconciled.empty()) << Reconciled.front().Text();
    EXPECT_EQ(Cell(0, "AMOUNT"), "1.01");
    EXPECT_EQ(Cell(0, "CODE"), "y  ");
    EditAndPost("K", "1", "AMOUNT", "1000");
    ASSERT_EQ(Reconciled.size(), 1u);
    EXPECT_TRUE(Has(Reconciled[0].Message, "ORA-01438"));
    EXPECT_EQ(TSecondUser(DbPath).Text("SELECT AMOUNT FROM G"), "1.01");
}

TEST_F(ClientDataSetTest, ARowInsertedIntoAnIdentityTableShowsItsNumber)
{
    Exec("CREATE TABLE C (ID NUMBER GENERATED ALWAYS AS IDENTITY (START WITH 7), NAME VARCHAR2(20) NOT NULL)");
    OpenGrid("SELECT * FROM C");
    Grid.Append();
    Grid.SetValue(Col("NAME"), "first");
    Grid.Post();
    Grid.Append();
    Grid.SetValue(Col("NAME"), "second");
    Grid.Post();
    EXPECT_TRUE(Reconciled.empty()) << Reconciled.front().Text();
    EXPECT_EQ(Cell(0, "ID"), "7");
    EXPECT_EQ(Cell(1, "ID"), "8");
    // Its number is the table's to give.
    EditAndPost("NAME", "second", "ID", "99");
    ASSERT_EQ(Reconciled.size(), 1u);
    EXPECT_TRUE(Has(Reconciled[0].Message, "ORA-32796"));
}

} // namespace
