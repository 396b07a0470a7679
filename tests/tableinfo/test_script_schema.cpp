// A schema loaded from an ordinary script, seen through the index
// information of the table information screen.
#include "db_test_support.h"

#include "db/tools/db_script.h"
#include "tableinfo/indexinfo.h"

#include <fstream>
#include <sstream>

namespace {

// The script mixes remarks, a SET line, tables with tablespace clauses, a unique index later used
// for a primary key, constraints added by ALTER TABLE, a descending index, a sequence, comments,
// inserts and a commit. SetUp requires every statement to run without failure.
constexpr const char* SchemaScript = R"(REM 受注管理
SET DEFINE OFF
CREATE TABLE TOKUISAKI (
  TOKUISAKI_CD VARCHAR2(10) NOT NULL,
  TOKUISAKI_NM VARCHAR2(60) NOT NULL,
  TEL_NO       VARCHAR2(20)
) TABLESPACE USERS;
CREATE TABLE JUCHU (
  JUCHU_NO     NUMBER(10),
  JUCHU_BI     DATE DEFAULT SYSDATE NOT NULL,
  TOKUISAKI_CD VARCHAR2(10) NOT NULL,
  BIKO         VARCHAR2(200)
);
CREATE TABLE JUCHU_MEISAI (
  JUCHU_NO  NUMBER(10) NOT NULL,
  GYO_NO    NUMBER(4)  NOT NULL,
  SHOHIN_NM VARCHAR2(80),
  SURYO     NUMBER(7) CHECK (SURYO > 0)
);
CREATE UNIQUE INDEX PK_TOKUISAKI ON TOKUISAKI (TOKUISAKI_CD);
ALTER TABLE TOKUISAKI ADD CONSTRAINT PK_TOKUISAKI PRIMARY KEY (TOKUISAKI_CD) USING INDEX PK_TOKUISAKI ENABLE;
ALTER TABLE JUCHU ADD (
  CONSTRAINT PK_JUCHU PRIMARY KEY (JUCHU_NO),
  CONSTRAINT FK_JUCHU_TOKUISAKI FOREIGN KEY (TOKUISAKI_CD) REFERENCES TOKUISAKI (TOKUISAKI_CD)
);
ALTER TABLE JUCHU_MEISAI ADD CONSTRAINT PK_JUCHU_MEISAI PRIMARY KEY (JUCHU_NO, GYO_NO)
  ADD CONSTRAINT FK_MEISAI_JUCHU FOREIGN KEY (JUCHU_NO) REFERENCES JUCHU ON DELETE CASCADE;
CREATE INDEX IX_JUCHU_BI ON JUCHU (JUCHU_BI DESC, TOKUISAKI_CD) TABLESPACE IDX;
CREATE SEQUENCE SEQ_JUCHU_NO START WITH 1000 NOCACHE;
COMMENT ON TABLE JUCHU IS '受注';
COMMENT ON COLUMN JUCHU.JUCHU_BI IS '受注日';
INSERT INTO TOKUISAKI VALUES ('C001', '山田商事', NULL);
INSERT INTO JUCHU (JUCHU_NO, TOKUISAKI_CD) VALUES (SEQ_JUCHU_NO.NEXTVAL, 'C001');
INSERT INTO JUCHU_MEISAI VALUES (SEQ_JUCHU_NO.CURRVAL, 1, 'ボールペン', 10);
COMMIT;
)";

// Before each test, the fixture creates the schema by running the script through the script
// runner.
class ScriptSchema : public TDbTest {
protected:
    void SetUp() override
    {
        TDbTest::SetUp();
        ASSERT_TRUE(Connect());
        const std::string Path = Folder.File("schema.sql");
        // The text is converted with Sjis and written in binary mode, so no line-end translation
        // changes the bytes on disk.
        std::ofstream(Path, std::ios::binary) << Sjis(SchemaScript);
        TConnectionParams Params;
        TDMInput::SetConnectParams(Params, Alias(), "scott", "tiger");
        // The script runs on its own session, opened from the driver for the same alias. The index
        // reads in the tests go through Module->SQLConnection1.
        std::unique_ptr<TDbSession> Session = Db_DriverForDatabase(Alias()).Connect(Params);
        std::ostringstream Output, Errors;
        const TScriptRun Run = Db_RunScripts(*Session, {Path}, Output, Errors);
        // Failed counts the statements that failed; if any did, the error stream is printed.
        ASSERT_EQ(Run.Failed, 0) << Errors.str();
    }
    TIndexInfo Info(const std::string& Table)
    {
        // Each call uses a fresh data set, so no state carries over between tables.
        TSQLDataSet DataSet(&Module->SQLConnection1);
        return ReadIndexInfo(DataSet, Table);
    }
};

TEST_F(ScriptSchema, TheIndexInformationShowsTheScriptsKeys)
{
    // The script's unique index became the primary key's own index.
    const TIndexInfo Tokuisaki = Info("TOKUISAKI");
    EXPECT_EQ(Tokuisaki.Lines, (std::vector<std::string>{Sjis("Indexファイル数 = 1"), Sjis("Index1情報:TOKUISAKI_CD")}));
    EXPECT_EQ(Tokuisaki.KeyFields, "TOKUISAKI_CD");

    // The primary key comes from the ALTER TABLE ADD list. The descending index keeps its column
    // order, and the foreign key adds no index line.
    const TIndexInfo Juchu = Info("JUCHU");
    EXPECT_EQ(Juchu.Lines, (std::vector<std::string>{Sjis("Indexファイル数 = 2"), Sjis("Index1情報:JUCHU_NO"),
                                                     Sjis("Index2情報:JUCHU_BI DESC,TOKUISAKI_CD")}));
    EXPECT_EQ(Juchu.KeyFields, "JUCHU_NO");

    // The two-column primary key gives the only index line and is also the key.
    const TIndexInfo Meisai = Info("JUCHU_MEISAI");
    EXPECT_EQ(Meisai.Lines, (std::vector<std::string>{Sjis("Indexファイル数 = 1"), Sjis("Index1情報:JUCHU_NO,GYO_NO")}));
    EXPECT_EQ(Meisai.KeyFields, "JUCHU_NO,GYO_NO");

    // The rows the script wrote, numbered by its sequence, and the keys hold.
    TSQLQuery Q(&Module->SQLConnection1);
    // The sequence starts at 1000. The header row took NEXTVAL and the detail row took CURRVAL, so
    // the joined row carries 1000.
    Q.SQL.Add("SELECT M.JUCHU_NO, M.SURYO FROM JUCHU_MEISAI M JOIN JUCHU J ON J.JUCHU_NO = M.JUCHU_NO");
    Q.Open();
    EXPECT_EQ(Q.Fields(0).AsString(), "1000");
    Q.Close();
    Q.SQL.Clear();
    // Deleting the header rows must remove the detail rows through the cascading foreign key.
    Q.SQL.Add("DELETE FROM JUCHU");
    Q.ExecSQL();
    Q.SQL.Clear();
    Q.SQL.Add("SELECT COUNT(*) FROM JUCHU_MEISAI");
    Q.Open();
    EXPECT_EQ(Q.Fields(0).AsString(), "0");   // ON DELETE CASCADE
}

} // namespace
