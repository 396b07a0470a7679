// Index information: the index list lines, the key field list and
// JoinIndexFields, on definitions and on real tables.
#include "common/cs_message.h"
#include "db_test_support.h"
#include "tableinfo/indexinfo.h"

namespace {

// Each case pairs a semicolon-separated field list with a semicolon-separated list of descending
// fields. The expected text joins the fields with commas and adds " DESC" to every field that also
// appears in the descending list, so "A;B;C" with "C;A" gives "A DESC,B,C DESC". An empty entry
// between two semicolons is expected as "---", and a "---" descending entry marks nothing.
TEST(JoinIndexFields, JoinsWithCommasAndMarksDescendingFields)
{
    const struct {
        const char* Fields;
        const char* Desc;
        const char* Expected;
    } Cases[] = {
        {"CODE;SEQ", "SEQ", "CODE,SEQ DESC"},
        {"CODE", "", "CODE"},
        {"A;B;C", "C;A", "A DESC,B,C DESC"},
        {"A;;B", "", "A,---,B"},
        {"", "", ""},
        {"seq;SEQ", "SEQ", "seq,SEQ DESC"},   // names compare exactly
        {"A;B", "---", "A,B"},
    };
    // The streamed field and descending texts name the failing case.
    for (const auto& C : Cases) EXPECT_EQ(JoinIndexFields(C.Fields, C.Desc), C.Expected) << C.Fields << " / " << C.Desc;
}

// Builds an index definition from its field text, descending text and primary flag, so each case
// fits on one line.
TIndexDef Index(const char* Fields, const char* Desc, bool Primary)
{
    TIndexDef D;
    D.Fields = Fields;
    D.DescFields = Desc;
    D.Primary = Primary;
    return D;
}

TEST(BuildIndexInfo, CountsNumbersAndPicksTheKey)
{
    // With no indexes, the list still holds its count line and the key field text is empty.
    const TIndexInfo None = BuildIndexInfo({});
    EXPECT_EQ(None.Lines, std::vector<std::string>{Sjis("Indexファイル数 = 0")});
    EXPECT_EQ(None.KeyFields, "");

    // Without a primary index, the first index supplies the key fields. The index lines are
    // numbered from 1 in list order.
    const TIndexInfo FirstWithoutPrimary = BuildIndexInfo({Index("B", "", false), Index("C;D", "D", false)});
    EXPECT_EQ(FirstWithoutPrimary.Lines,
              (std::vector<std::string>{Sjis("Indexファイル数 = 2"), Sjis("Index1情報:B"), Sjis("Index2情報:C,D DESC")}));
    EXPECT_EQ(FirstWithoutPrimary.KeyFields, "B");

    // A primary index takes the key even when it is not first in the list.
    const TIndexInfo PrimarySecond = BuildIndexInfo({Index("JAN", "", false), Index("CD", "", true), Index("NM", "", false)});
    EXPECT_EQ(PrimarySecond.KeyFields, "CD");

    const TIndexInfo TwoPrimaries = BuildIndexInfo({Index("A", "", true), Index("B", "", false), Index("C", "", true)});
    EXPECT_EQ(TwoPrimaries.KeyFields, "C");   // the later one wins
}

class ReadIndexInfoTest : public TDbTest {
protected:
    // The connection must succeed before any table is created. MEMO has no index. SHOHIN has a
    // unique constraint, a primary key and a descending index. MEISAI has a two-column primary key
    // with one descending column.
    void SetUp() override
    {
        TDbTest::SetUp();
        ASSERT_TRUE(Connect());
        Exec("CREATE TABLE MEMO (A VARCHAR2(30), B DATE)");
        Exec("CREATE TABLE SHOHIN (CD VARCHAR2(13), JAN VARCHAR2(13), NM VARCHAR2(40),"
             " CONSTRAINT UQ UNIQUE (JAN), CONSTRAINT PK PRIMARY KEY (CD))");
        Exec("CREATE INDEX IX_NM ON SHOHIN (NM DESC)");
        Exec("CREATE TABLE MEISAI (CODE VARCHAR2(10), SEQ NUMBER(4), CONSTRAINT PK_M PRIMARY KEY (CODE, SEQ DESC))");
    }
    // Shared by every ReadIndexInfo call in a test; the tests check that it is left closed
    // afterwards.
    TSQLDataSet DataSet{&Module->SQLConnection1};
};

TEST_F(ReadIndexInfoTest, TheCasesOfTheTableInformationScreen)
{
    // Collects the messages raised during the test; the final expectation requires none.
    TMessageRecorder Messages;
    const TIndexInfo Memo = ReadIndexInfo(DataSet, "MEMO");
    EXPECT_EQ(Memo.Lines, std::vector<std::string>{Sjis("Indexファイル数 = 0")});
    EXPECT_EQ(Memo.KeyFields, "");

    // The expected order is JAN, CD, NM DESC, and the key is CD, the primary key, even though it
    // is second.
    const TIndexInfo Shohin = ReadIndexInfo(DataSet, "SHOHIN");
    EXPECT_EQ(Shohin.Lines, (std::vector<std::string>{Sjis("Indexファイル数 = 3"), Sjis("Index1情報:JAN"), Sjis("Index2情報:CD"),
                                                      Sjis("Index3情報:NM DESC")}));
    EXPECT_EQ(Shohin.KeyFields, "CD");

    const TIndexInfo Meisai = ReadIndexInfo(DataSet, "MEISAI");
    EXPECT_EQ(Meisai.Lines, (std::vector<std::string>{Sjis("Indexファイル数 = 1"), Sjis("Index1情報:CODE,SEQ DESC")}));
    EXPECT_EQ(Meisai.KeyFields, "CODE,SEQ DESC");
    EXPECT_FALSE(DataSet.Active());
    EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(ReadIndexInfoTest, ATableThatCannotBeOpenedGivesNothingAndSaysNothing)
{
    TMessageRecorder Messages;
    // A missing table, an empty name and a name with a statement tail must each give only the
    // zero-count line and an empty key, with the data set closed.
    for (const char* Name : {"NO_SUCH_TABLE", "", "MEMO; DROP TABLE MEMO"}) {
        const TIndexInfo Info = ReadIndexInfo(DataSet, Name);
        EXPECT_EQ(Info.Lines, std::vector<std::string>{Sjis("Indexファイル数 = 0")}) << Name;
        EXPECT_EQ(Info.KeyFields, "");
        EXPECT_FALSE(DataSet.Active());
    }
    EXPECT_TRUE(Messages.Messages.empty());
    // MEMO must still read through the same data set after the failed names.
    EXPECT_EQ(ReadIndexInfo(DataSet, "MEMO").Lines.size(), 1u);   // still there
}

} // namespace
