// Reading a table's columns with their comments: the records on every
// driver, one query per dictionary view whatever the number of columns, and
// what a refused dictionary query leaves.
#include "db_driver_fixture.h"
#include "db_watch_driver.h"

#include "db/tools/table_columns.h"

#include <algorithm>
#include <functional>

namespace {

// Six columns of different kinds give the expected records a string, fixed-decimal, small integer,
// date and memo field each, and the primary key on CD supplies one of the two indexes the first
// test looks for.
const char* const CustomerTable = "CREATE TABLE KOKYAKU (CD VARCHAR2(10) NOT NULL PRIMARY KEY, NM VARCHAR2(40) NOT NULL,"
                                  " KINGAKU NUMBER(10,2), SU NUMBER(4), TOROKU DATE, MEMO CLOB)";

// Takes the statement runner as a callback so both fixtures build the same table. Only the table,
// CD and KINGAKU get comments, so NM, SU, TOROKU and MEMO are the cases whose read-back comment is
// empty.
void CreateCustomers(const std::function<void(const std::string&)>& Exec)
{
    Exec(CustomerTable);
    Exec("CREATE INDEX KOKYAKU_NM ON KOKYAKU (NM DESC)");
    Exec("COMMENT ON TABLE KOKYAKU IS '顧客'");
    Exec("COMMENT ON COLUMN KOKYAKU.CD IS '顧客コード'");
    Exec("COMMENT ON COLUMN KOKYAKU.KINGAKU IS '金額'");
}

// Both DataSet and Query are bound to the module's SQLConnection1 and are the pair handed to
// Db_ReadTableColumns.
class TableColumns : public TDriverTest {
protected:
    void SetUp() override
    {
        TDriverTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test reads without a
        // connection.
        ASSERT_TRUE(Connect());
    }
    TSQLDataSet DataSet{&Module->SQLConnection1};
    TSQLQuery Query{&Module->SQLConnection1};
};

// Each TEST_P below runs once for every driver AllDrivers() yields, each instance named by
// DriverTestName.
INSTANTIATE_TEST_SUITE_P(Drivers, TableColumns, AllDrivers(), DriverTestName);

TEST_P(TableColumns, RecordsCarryTheFieldsIndexMarksAndComments)
{
    CreateCustomers([this](const std::string& Sql) { Exec(Sql); });
    TMessageRecorder Messages;
    TTableColumns Table;
    // A successful read leaves no message and closes both the data set and the query it was given,
    // as the next checks show.
    ASSERT_EQ(Db_ReadTableColumns(DataSet, Query, "KOKYAKU", Table), TTableColumnsRead::Read);
    EXPECT_TRUE(Messages.Messages.empty());
    EXPECT_FALSE(DataSet.Active());
    EXPECT_FALSE(Query.Active());
    EXPECT_EQ(Table.Comment, Sjis("顧客"));

    const TAlignment L = TAlignment::taLeftJustify, R = TAlignment::taRightJustify;
    // String columns report a DataSize one above the declared length (VARCHAR2(10) gives 11,
    // VARCHAR2(40) gives 41) and a DisplayWidth equal to it. Index marks the columns that appear
    // in an index, and Required marks the NOT NULL ones.
    const struct {
        const char* Name;
        const char* ClassName;
        TFieldType Type;
        int DataSize, DisplayWidth;
        TAlignment Alignment;
        bool Index, Required;
        const char* Comment;
        int Digits, Decimals;
    } Expected[] = {
        {"CD", "TStringField", TFieldType::ftString, 11, 10, L, true, true, "顧客コード", 10, 0},
        {"NM", "TStringField", TFieldType::ftString, 41, 40, L, true, true, "", 40, 0},
        {"KINGAKU", "TFMTBCDField", TFieldType::ftFMTBcd, 34, 11, R, false, false, "金額", 10, 2},
        {"SU", "TSmallintField", TFieldType::ftSmallint, 2, 6, R, false, false, "", 5, 0},
        {"TOROKU", "TDateTimeField", TFieldType::ftDateTime, 8, 19, L, false, false, "", 1, 0},
        {"MEMO", "TMemoField", TFieldType::ftMemo, 0, 10, L, false, false, "", 10, 0},
    };
    // Asserted first so that the loop below never indexes past the records read.
    ASSERT_EQ(Table.Columns.size(), std::size(Expected));
    for (size_t I = 0; I < std::size(Expected); ++I) {
        const auto& E = Expected[I];
        const TColumn_Inf& C = Table.Columns[I];
        SCOPED_TRACE(E.Name);
        EXPECT_EQ(C.Position, static_cast<int>(I) + 1);
        EXPECT_EQ(C.Name, E.Name);
        // The title stays the column name even where the column has a comment, as CD shows.
        EXPECT_EQ(C.Title(), E.Name);
        EXPECT_EQ(C.ClassName, E.ClassName);
        EXPECT_EQ(C.DataType, E.Type);
        EXPECT_EQ(C.DataSize, E.DataSize);
        EXPECT_EQ(C.DisplayWidth, E.DisplayWidth);
        EXPECT_EQ(C.Alignment, E.Alignment);
        EXPECT_EQ(C.IndexField, E.Index);
        EXPECT_EQ(C.Required, E.Required);
        EXPECT_EQ(C.Comment, Sjis(E.Comment));
        EXPECT_EQ(C.Digits, E.Digits);
        EXPECT_EQ(C.Decimals, E.Decimals);
    }
    // The two indexes are found by their Primary flag rather than by position, so their order in
    // the list is not assumed.
    ASSERT_EQ(Table.Indexes.size(), 2u);
    const auto Key = std::find_if(Table.Indexes.begin(), Table.Indexes.end(), [](const TIndexDef& D) { return D.Primary; });
    ASSERT_NE(Key, Table.Indexes.end());
    EXPECT_EQ(Key->Fields, "CD");
    const auto ByName = std::find_if(Table.Indexes.begin(), Table.Indexes.end(), [](const TIndexDef& D) { return !D.Primary; });
    ASSERT_NE(ByName, Table.Indexes.end());
    EXPECT_EQ(ByName->Fields, "NM");
    // The DESC in the index definition shows up in DescFields as well as in Fields.
    EXPECT_EQ(ByName->DescFields, "NM");
}

// No table is created, so opening it fails. The error escapes as EDatabaseError, no message is
// recorded, and the data set is left closed.
TEST_P(TableColumns, ATableThatCannotBeOpenedRaisesAndLeavesTheRecordsAlone)
{
    TMessageRecorder Messages;
    TTableColumns Table;
    // The record is seeded with a comment and two columns, so a read that cleared it would show.
    Table.Comment = "before";
    Table.Columns.resize(2);
    EXPECT_THROW(Db_ReadTableColumns(DataSet, Query, "NO_SUCH_TABLE", Table), EDatabaseError);
    EXPECT_EQ(Table.Comment, "before");
    EXPECT_EQ(Table.Columns.size(), 2u);
    EXPECT_TRUE(Messages.Messages.empty());
    EXPECT_FALSE(DataSet.Active());
}

// The statements that reach the database, through the watched seam.
class TableColumnsQueries : public ::testing::Test {
protected:
    // The database is opened through the watched driver's alias, so every statement from here on
    // is logged. An ASSERT inside the lambda returns only from the lambda, so the remaining
    // creation statements still run.
    void SetUp() override
    {
        DbPath = MakeDatabase(Folder, "watched.db");
        DMInput = Module.get();
        ASSERT_TRUE(Module->DbExConnect(TWatchedDriver::Alias(DbPath), "scott", "tiger"));
        CreateCustomers([this](const std::string& Sql) {
            TSQLQuery Q(&Module->SQLConnection1);
            ASSERT_TRUE(Cs_QueryExecDbEx(Q, Sjis(Sql))) << Sql;
        });
    }
    // The global pointer is cleared before the module is destroyed, so it never refers to a freed
    // module.
    void TearDown() override
    {
        DMInput = nullptr;
        Module.reset();
    }
    // The log and the lookup count are reset first, so they hold only what this one read sends.
    TTableColumnsRead Read(const std::string& Table, TTableColumns& Into)
    {
        Watched.Log.Statements.clear();
        Watched.Log.IndexLookups = 0;
        return Db_ReadTableColumns(DataSet, Query, Table, Into);
    }

    // Declaration order matters: Module is declared before DataSet and Query because their
    // initializers dereference it, and members are initialized in that order.
    TTempFolder Folder;
    // Logs each statement and index lookup, and fails any statement that contains the text in
    // Log.Refuse.
    TWatchedDriver Watched;
    std::string DbPath;
    std::unique_ptr<TDMInput> Module = std::make_unique<TDMInput>();
    TSQLDataSet DataSet{&Module->SQLConnection1};
    TSQLQuery Query{&Module->SQLConnection1};
};

TEST_F(TableColumnsQueries, OneQueryPerDictionaryViewWhateverTheNumberOfColumns)
{
    // A table of 60 columns, each with a comment.
    std::string Create = "CREATE TABLE WIDE (C1 NUMBER(4)";
    for (int I = 2; I <= 60; ++I) Create += ", C" + std::to_string(I) + " VARCHAR2(10)";
    ASSERT_TRUE(Cs_QueryExecDbEx(Query, Create + ")"));
    for (int I = 1; I <= 60; ++I)
        ASSERT_TRUE(Cs_QueryExecDbEx(Query, "COMMENT ON COLUMN WIDE.C" + std::to_string(I) + " IS 'c" + std::to_string(I) + "'"));

    // Six columns and sixty produce the same three statements. One comment query covers all
    // columns and there is a single index lookup, so the count does not grow with the width. The
    // double space before FROM is part of the exact text.
    for (const char* Name : {"KOKYAKU", "WIDE"}) {
        SCOPED_TRACE(Name);
        TTableColumns Table;
        ASSERT_EQ(Read(Name, Table), TTableColumnsRead::Read);
        const std::string T = Name;
        EXPECT_EQ(Watched.Log.Statements,
                  (std::vector<std::string>{"SELECT * FROM " + T,
                                            "SELECT COMMENTS  FROM USER_TAB_COMMENTS WHERE TABLE_NAME = '" + T + "'",
                                            "SELECT COLUMN_NAME,COMMENTS  FROM USER_COL_COMMENTS WHERE ( TABLE_NAME = '"
                                                + T + "' )"}));
        EXPECT_EQ(Watched.Log.IndexLookups, 1);
    }
    TTableColumns Wide;
    // A second read checks that each of the sixty comments lands on its own column in order, with
    // C1 getting "c1".
    ASSERT_EQ(Read("WIDE", Wide), TTableColumnsRead::Read);
    ASSERT_EQ(Wide.Columns.size(), 60u);
    for (size_t I = 0; I < Wide.Columns.size(); ++I) EXPECT_EQ(Wide.Columns[I].Comment, "c" + std::to_string(I + 1));
}

TEST_F(TableColumnsQueries, ARefusedDictionaryQueryIsReportedAndLeavesTheColumns)
{
    // Both refusals are expected to be reported with this same single message.
    const std::string Refused = Sjis(OpenPrefix + DbOraText::TableNotFound);
    {
        // The column comments refused: the table comment is read.
        TMessageRecorder Messages;
        // Refusing only the column comment query gives ColumnCommentsFailed. The table comment is
        // still filled, all six columns are present with empty comments, and the query is left
        // closed.
        Watched.Log.Refuse = "USER_COL_COMMENTS";
        TTableColumns Table;
        ASSERT_EQ(Read("KOKYAKU", Table), TTableColumnsRead::ColumnCommentsFailed);
        EXPECT_EQ(Messages.Texts(), std::vector<std::string>{Refused});
        EXPECT_EQ(Table.Comment, Sjis("顧客"));
        ASSERT_EQ(Table.Columns.size(), 6u);
        for (const TColumn_Inf& C : Table.Columns) EXPECT_EQ(C.Comment, "") << C.Name;
        EXPECT_FALSE(Query.Active());
    }
    {
        // The table comment refused: the column comments are not asked for.
        TMessageRecorder Messages;
        // Refusing the table comment query gives TableCommentFailed and clears the old comment.
        // Only two statements reach the database, SELECT * and the refused one, so the column
        // comments are never asked for.
        Watched.Log.Refuse = "USER_TAB_COMMENTS";
        TTableColumns Table;
        Table.Comment = "old";
        ASSERT_EQ(Read("KOKYAKU", Table), TTableColumnsRead::TableCommentFailed);
        EXPECT_EQ(Messages.Texts(), std::vector<std::string>{Refused});
        EXPECT_EQ(Table.Comment, "");
        ASSERT_EQ(Table.Columns.size(), 6u);
        EXPECT_EQ(Table.Columns[0].Comment, "");
        EXPECT_EQ(Watched.Log.Statements.size(), 2u);
    }
}

} // namespace
