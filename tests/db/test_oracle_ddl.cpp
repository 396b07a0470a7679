// The embedded engine takes the DDL of ordinary Oracle schema scripts with
// Oracle's meaning: constraints, ALTER TABLE, sequences, views, indexes and
// blocks, reported through the dictionary views; what it cannot give
// Oracle's meaning is refused by name and changes nothing.
#include "db_test_support.h"

#include "common/cs_message.h"
#include "db/tools/cs_query.h"

#include "db/sql_lexer.h"
#include "db/tools/db_script.h"

#include <sqlite3.h>

namespace {

using TRows = std::vector<std::vector<std::string>>;

// Fixture for the tests below: each test gets a fresh connection, and its helpers pass UTF-8 SQL
// through Sjis on the way in and read values back through Cs_SjisToUtf8, so expectations can be
// written with Japanese comments as plain UTF-8 literals.
class OracleDdl : public TDbTest {
protected:
    void SetUp() override
    {
        TDbTest::SetUp();
        // A fatal failure inside SetUp makes gtest skip the test body, so no test runs against a
        // module that failed to connect.
        ASSERT_TRUE(Connect());
    }
    // The message of a statement that fails; "" when it ran (a query is
    // opened).
    std::string Error(const std::string& Utf8Sql)
    {
        // Only EDatabaseError is turned into a message; any other exception leaves this helper and
        // fails the test in the usual gtest way.
        try {
            // rfind with position 0 is a case-sensitive prefix test, so only statements written
            // starting with upper-case "SELECT" are opened as queries (their errors surface at
            // Open); everything else, blocks included, goes through Exec.
            if (Utf8Sql.rfind("SELECT", 0) == 0) {
                TSQLQuery Q(&Module->SQLConnection1);
                Q.SQL.Add(Sjis(Utf8Sql));
                Q.Open();
            } else {
                Exec(Utf8Sql);
            }
            return "";
        } catch (const EDatabaseError& E) {
            return E.what();
        }
    }
    // ASSERT_EQ inside a void helper returns only from Run, not from the calling test, so later
    // statements in a test still run after a failed one; the streamed SQL names the statement in
    // the failure message.
    void Run(const std::string& Utf8Sql) { ASSERT_EQ(Error(Utf8Sql), "") << Utf8Sql; }
    // Every field of every row comes back as a UTF-8 string, with NULL spelled "<null>" so an
    // expectation can tell a NULL from an empty string; rows keep the order the query gives.
    TRows Rows(const std::string& Utf8Sql)
    {
        TRows Result;
        TSQLQuery Q(&Module->SQLConnection1);
        Q.SQL.Add(Sjis(Utf8Sql));
        Q.Open();
        for (; !Q.Eof(); Q.Next()) {
            Result.emplace_back();
            // FieldCount is re-read for each row; every row of one result has the same width.
            for (int I = 0; I < Q.FieldCount(); ++I)
                Result.back().push_back(Q.Fields(I).IsNull() ? "<null>" : Cs_SjisToUtf8(Q.Fields(I).AsString()));
        }
        return Result;
    }
    std::string Value(const std::string& Utf8Sql)
    {
        const TRows R = Rows(Utf8Sql);
        // Guards both an empty result and a zero-column row, so a query that finds nothing
        // compares unequal as "<no row>" instead of indexing out of range.
        return R.empty() || R[0].empty() ? "<no row>" : R[0][0];
    }
    // name|fields|desc fields|P of each index, as the data set reports them.
    std::vector<std::string> Indexes(const std::string& Table)
    {
        // Opens the whole table through a data set and renders each IndexDef as fields|descending
        // fields|flags; for example, an index on DEPTNO and HIREDATE DESC that is neither primary
        // nor unique reads "DEPTNO;HIREDATE|HIREDATE|", and a primary key on EMPNO reads
        // "EMPNO||PU".
        TSQLDataSet D(&Module->SQLConnection1);
        // The table name is spliced in unquoted, so callers pass plain upper-case names only.
        D.CommandText = "SELECT * FROM " + Table;
        D.Open();
        std::vector<std::string> Result;
        for (const TIndexDef& Def : D.IndexDefs())
            Result.push_back(Def.Fields + "|" + Def.DescFields + "|" + (Def.Primary ? "P" : "") + (Def.Unique ? "U" : ""));
        return Result;
    }
    // Everything the file holds: definitions, rows, comments, catalog.
    std::string Snapshot()
    {
        sqlite3* Db = nullptr;
        // A second, read-only sqlite3 handle on DbPath, separate from the module's connection, so
        // the dump shows the file itself rather than anything the connection reports about it.
        sqlite3_open_v2(DbPath.c_str(), &Db, SQLITE_OPEN_READONLY, nullptr);
        std::string Out;
        std::vector<std::string> Tables;
        // Each column is appended as text, "<null>" for NULL, followed by '|', and each row ends
        // with a newline; a schema row for EMP comes out as "table|EMP|CREATE TABLE ...|" plus the
        // newline.
        auto Dump = [&](const std::string& Sql) {
            sqlite3_stmt* S = nullptr;
            sqlite3_prepare_v2(Db, Sql.c_str(), -1, &S, nullptr);
            while (sqlite3_step(S) == SQLITE_ROW) {
                for (int I = 0; I < sqlite3_column_count(S); ++I) {
                    const unsigned char* T = sqlite3_column_text(S, I);
                    Out += T ? reinterpret_cast<const char*>(T) : "<null>";
                    Out += '|';
                }
                Out += '\n';
            }
            sqlite3_finalize(S);
        };
        // The schema rows come first and are ordered by name, so two snapshots of the same file
        // produce the same text.
        Dump("SELECT type, name, sql FROM sqlite_schema ORDER BY name");
        sqlite3_stmt* S = nullptr;
        // The table names are gathered into a list and this statement is finalized before any
        // table is dumped, so Dump always works on a statement of its own.
        sqlite3_prepare_v2(Db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", -1, &S, nullptr);
        while (sqlite3_step(S) == SQLITE_ROW) Tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(S, 0)));
        sqlite3_finalize(S);
        // Each table name is double-quoted so lower-case or reserved names still work, and rows
        // are sorted by their first two columns so row order cannot make equal contents compare
        // unequal.
        for (const std::string& T : Tables) Dump("SELECT * FROM \"" + T + "\" ORDER BY 1, 2");
        sqlite3_close(Db);
        return Out;
    }
    // A small schema with rows: DEPT and EMP with keys both ways.
    void MakeDeptEmp()
    {
        // DEPT gets 10 and 20; EMP gets KING (7839, no manager, dept 10) and JONES (7566, managed
        // by KING, dept 20). The inserts run parents first — DEPT before EMP, KING before JONES —
        // because FK_EMP_DEPT and the self-reference FK_EMP_MGR are enforced on insert.
        Run("CREATE TABLE DEPT (DEPTNO NUMBER(2) CONSTRAINT PK_DEPT PRIMARY KEY, DNAME VARCHAR2(14) NOT NULL, LOC VARCHAR2(13))");
        // EMP has no unnamed constraint, so the first name the engine generates for EMP later is
        // SYS_C_EMP_1, as the MODIFY (MGR NOT NULL) refusal expects.
        Run("CREATE TABLE EMP (EMPNO NUMBER(4) CONSTRAINT PK_EMP PRIMARY KEY, ENAME VARCHAR2(10), MGR NUMBER(4),"
            " SAL NUMBER(7,2) CONSTRAINT CK_EMP_SAL CHECK (SAL > 0),"
            " DEPTNO NUMBER(2) CONSTRAINT FK_EMP_DEPT REFERENCES DEPT,"
            " CONSTRAINT FK_EMP_MGR FOREIGN KEY (MGR) REFERENCES EMP (EMPNO))");
        Run("INSERT INTO DEPT VALUES (10, 'ACCOUNTING', 'NEW YORK')");
        Run("INSERT INTO DEPT VALUES (20, 'RESEARCH', 'DALLAS')");
        Run("INSERT INTO EMP VALUES (7839, 'KING', NULL, 5000, 10)");
        Run("INSERT INTO EMP VALUES (7566, 'JONES', 7839, 2975, 20)");
        // The three comments are set here so later tests can check they follow renames, dropped
        // columns and rebuilt tables.
        Run("COMMENT ON TABLE EMP IS '社員'");
        Run("COMMENT ON COLUMN EMP.ENAME IS '氏名'");
        Run("COMMENT ON COLUMN EMP.SAL IS '給与'");
    }
    std::string Status(const std::string& Constraint)
    {
        // The constraint name is spliced into a string literal, so it must contain no quote; a
        // constraint that does not exist reads "<no row>".
        return Value("SELECT STATUS FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = '" + Constraint + "'");
    }
};

TEST_F(OracleDdl, AScriptsTablesKeysSequenceAndViewShowInTheDictionary)
{
    // Lower case, out-of-line and inline constraints, options Oracle stores
    // but that mean nothing here.
    Run("create table dept ( deptno number(2) constraint pk_dept primary key,"
        " dname varchar2(14 byte) constraint nn_dname not null enable, loc varchar2(13) )"
        " tablespace users storage (initial 64k next 64k) pctfree 10 logging");
    // The unnamed NOT NULL on EMPNO and the unnamed REFERENCES DEPT get generated names in the
    // order they appear: SYS_C_EMP_1 for the NOT NULL and SYS_C_EMP_2 for the foreign key, as the
    // dictionary queries below expect.
    Run("CREATE TABLE EMP ( EMPNO NUMBER(4) NOT NULL, ENAME VARCHAR2(10), HIREDATE DATE DEFAULT SYSDATE,"
        " SAL NUMBER(7,2) CONSTRAINT CK_EMP_SAL CHECK (SAL > 0), MGR NUMBER(4),"
        " DEPTNO NUMBER(2) REFERENCES DEPT ON DELETE SET NULL ) SEGMENT CREATION IMMEDIATE NOCOMPRESS");
    // One ADD with a parenthesised list adds two constraints; the USING INDEX TABLESPACE and
    // ENABLE options are accepted, and the primary key on EMPNO must exist before FK_EMP_MGR can
    // reference it.
    Run("ALTER TABLE EMP ADD ( CONSTRAINT PK_EMP PRIMARY KEY (EMPNO) USING INDEX TABLESPACE IDX ENABLE,"
        " CONSTRAINT FK_EMP_MGR FOREIGN KEY (MGR) REFERENCES EMP (EMPNO) )");
    // Two ADD CONSTRAINT clauses in one ALTER TABLE statement are both applied.
    Run("ALTER TABLE EMP ADD CONSTRAINT UQ_EMP_ENAME UNIQUE (ENAME) ADD CONSTRAINT CK_EMP_NAME CHECK (ENAME = UPPER(ENAME))");
    Run("CREATE INDEX IX_EMP_DEPT ON EMP (DEPTNO, HIREDATE DESC) TABLESPACE IDX COMPUTE STATISTICS");
    // The 28-nines MAXVALUE is reported clamped to 9223372036854775807, NOCACHE shows as
    // CACHE_SIZE 0, MIN_VALUE defaults to 1, and LAST_NUMBER is 7000 because no NEXTVAL has been
    // taken yet.
    Run("CREATE SEQUENCE SEQ_EMP START WITH 7000 INCREMENT BY 10 MAXVALUE 9999999999999999999999999999 NOCACHE NOCYCLE");
    // The column list renames the view's columns to NO, NAME and DEPT, which the later query
    // through Cs_QueryOpenDbEx relies on.
    Run("CREATE OR REPLACE VIEW V_EMP (NO, NAME, DEPT) AS SELECT E.EMPNO, E.ENAME, D.DNAME FROM EMP E"
        " JOIN DEPT D ON D.DEPTNO = E.DEPTNO WITH READ ONLY");
    Run("COMMENT ON TABLE EMP IS '社員'");
    Run("COMMENT ON COLUMN EMP.ENAME IS '氏名'");

    // Excluding type 'C' leaves primary, foreign and unique keys; the unnamed REFERENCES DEPT
    // names no column, so it points at PK_DEPT, and a foreign key without ON DELETE reports the
    // rule "NO ACTION".
    EXPECT_EQ(Rows("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME, R_CONSTRAINT_NAME, DELETE_RULE, STATUS"
                   " FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE <> 'C' ORDER BY TABLE_NAME, CONSTRAINT_NAME"),
              (TRows{{"PK_DEPT", "P", "DEPT", "<null>", "<null>", "ENABLED"},
                     {"FK_EMP_MGR", "R", "EMP", "PK_EMP", "NO ACTION", "ENABLED"},
                     {"PK_EMP", "P", "EMP", "<null>", "<null>", "ENABLED"},
                     {"SYS_C_EMP_2", "R", "EMP", "PK_DEPT", "SET NULL", "ENABLED"},
                     {"UQ_EMP_ENAME", "U", "EMP", "<null>", "<null>", "ENABLED"}}));
    // NOT NULL constraints are reported as checks whose condition quotes the column; the named one
    // keeps NN_DNAME, while the unnamed one on EMPNO gets its generated name.
    EXPECT_EQ(Rows("SELECT CONSTRAINT_NAME, SEARCH_CONDITION FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'C'"
                   " ORDER BY CONSTRAINT_NAME"),
              (TRows{{"CK_EMP_NAME", "ENAME = UPPER(ENAME)"},
                     {"CK_EMP_SAL", "SAL > 0"},
                     {"NN_DNAME", "\"DNAME\" IS NOT NULL"},
                     {"SYS_C_EMP_1", "\"EMPNO\" IS NOT NULL"}}));
    // As in Oracle, a check constraint's column has a NULL POSITION, while a key's columns are
    // numbered from 1.
    EXPECT_EQ(Rows("SELECT CONSTRAINT_NAME, COLUMN_NAME, POSITION FROM USER_CONS_COLUMNS WHERE TABLE_NAME = 'EMP'"
                   " AND CONSTRAINT_NAME IN ('FK_EMP_MGR', 'CK_EMP_SAL') ORDER BY 1"),
              (TRows{{"CK_EMP_SAL", "SAL", "<null>"}, {"FK_EMP_MGR", "MGR", "1"}}));
    // The DROP script's query: the sequence first, then tables and views.
    EXPECT_EQ(Rows("SELECT OWNER,OBJECT_NAME,OBJECT_TYPE FROM SYS.ALL_OBJECTS WHERE ( NOT ( OWNER IN( 'SYS','SYSTEM','PUBLIC') ) )"
                   " AND ( OBJECT_TYPE <> 'INDEX' ) ORDER BY OBJECT_TYPE,OBJECT_NAME"),
              (TRows{{"SCOTT", "SEQ_EMP", "SEQUENCE"}, {"SCOTT", "DEPT", "TABLE"}, {"SCOTT", "EMP", "TABLE"}, {"SCOTT", "V_EMP", "VIEW"}}));
    EXPECT_EQ(Rows("SELECT SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, CACHE_SIZE, LAST_NUMBER FROM USER_SEQUENCES"),
              (TRows{{"SEQ_EMP", "1", "9223372036854775807", "10", "N", "0", "7000"}}));
    EXPECT_EQ(Rows("SELECT TABLE_NAME, TABLE_TYPE, COMMENTS FROM USER_TAB_COMMENTS ORDER BY TABLE_NAME"),
              (TRows{{"DEPT", "TABLE", "<null>"}, {"EMP", "TABLE", "社員"}, {"V_EMP", "VIEW", "<null>"}}));
    EXPECT_EQ(Value("SELECT COMMENTS FROM USER_COL_COMMENTS WHERE TABLE_NAME = 'EMP' AND COLUMN_NAME = 'ENAME'"), "氏名");
    // The keys as the index information reads them: the primary key, the
    // unique key, then the script's index with its descending column.
    EXPECT_EQ(Indexes("EMP"), (std::vector<std::string>{"EMPNO||PU", "ENAME||U", "DEPTNO;HIREDATE|HIREDATE|"}));
    EXPECT_EQ(Indexes("DEPT"), (std::vector<std::string>{"DEPTNO||PU"}));

    TSQLQuery Q(&Module->SQLConnection1);
    Q.SQL.Add("SELECT * FROM EMP");
    Q.Open();
    // Required follows NOT NULL: EMPNO is required, while ENAME is not, even though it has a
    // unique key.
    EXPECT_TRUE(Q.FieldByName("EMPNO").Required());
    EXPECT_FALSE(Q.FieldByName("ENAME").Required());
    // NUMBER(7,2) comes back as a TFMTBCDField and DATE as a TDateTimeField.
    EXPECT_EQ(Q.FieldByName("SAL").ClassName(), "TFMTBCDField");
    EXPECT_EQ(Q.FieldByName("HIREDATE").ClassName(), "TDateTimeField");
    Q.Close();
    // The view is read by its renamed columns NO and NAME, and only the two selected fields come
    // back.
    ASSERT_TRUE(Cs_QueryOpenDbEx(Q, "SELECT NO, NAME FROM V_EMP"));
    EXPECT_EQ(Q.FieldCount(), 2);
}

TEST_F(OracleDdl, ConstraintsHoldAsInOracle)
{
    MakeDeptEmp();
    // BONUS holds one row for JONES and references EMP with ON DELETE CASCADE, so deleting JONES
    // below must take that row along.
    Run("CREATE TABLE BONUS (EMPNO NUMBER(4) REFERENCES EMP ON DELETE CASCADE, AMOUNT NUMBER)");
    Run("INSERT INTO BONUS VALUES (7566, 100)");
    // Constraint violations carry SQLite's own wording rather than ORA- numbers and are compared
    // whole. Department 99 does not exist, KING still points at department 10, a primary key
    // column refuses NULL as in Oracle, 7839 is already taken, and no employee 1234 exists.
    const std::pair<const char*, const char*> Refused[] = {
        {"INSERT INTO EMP VALUES (1, 'X', NULL, 10, 99)", "FOREIGN KEY constraint failed"},
        {"DELETE FROM DEPT WHERE DEPTNO = 10", "FOREIGN KEY constraint failed"},
        {"INSERT INTO DEPT VALUES (NULL, 'X', NULL)", "NOT NULL constraint failed: DEPT.DEPTNO"},
        {"INSERT INTO DEPT VALUES (30, NULL, NULL)", "NOT NULL constraint failed: DEPT.DNAME"},
        {"INSERT INTO EMP VALUES (2, 'X', NULL, -5, 10)", "CHECK constraint failed: CK_EMP_SAL"},
        {"INSERT INTO EMP VALUES (7839, 'X', NULL, 1, 10)", "UNIQUE constraint failed: EMP.EMPNO"},
        {"UPDATE EMP SET MGR = 1234 WHERE EMPNO = 7566", "FOREIGN KEY constraint failed"},
    };
    for (const auto& [Sql, Message] : Refused) EXPECT_EQ(Error(Sql), Message) << Sql;
    // ON DELETE CASCADE takes the children along.
    Run("DELETE FROM EMP WHERE EMPNO = 7566");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM BONUS"), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM EMP"), "1");
}

TEST_F(OracleDdl, AlteringKeepsRowsIndexesCommentsAndTriggers)
{
    MakeDeptEmp();
    Run("CREATE INDEX IX_EMP_NAME ON EMP (ENAME DESC)");
    Run("CREATE TABLE AUDIT_LOG (EMPNO NUMBER(4))");
    {
        // A trigger written by another program.
        sqlite3* Other = nullptr;
        // The trigger is created through a raw sqlite3 handle, so it never passes through the
        // engine's DDL; the ALTERs that follow must keep it.
        ASSERT_EQ(sqlite3_open(DbPath.c_str(), &Other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(Other, "CREATE TRIGGER T_AUDIT AFTER INSERT ON EMP BEGIN INSERT INTO AUDIT_LOG VALUES (new.EMPNO); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(Other);
    }
    // Existing rows take the new defaults; BONUS may be NOT NULL on a table with rows only because
    // it has a default, unlike the refused ADD (HIRED DATE NOT NULL) in the refusal test.
    Run("ALTER TABLE EMP ADD (HIREDATE DATE DEFAULT TO_DATE('2000/01/01', 'YYYY/MM/DD'), BONUS NUMBER(7,2) DEFAULT 0 NOT NULL)");
    // Widening ENAME and making it NOT NULL succeeds because both rows already have names.
    Run("ALTER TABLE EMP MODIFY (ENAME VARCHAR2(30) NOT NULL)");
    // Changes only the default: existing salaries stay, and the SCOTT row inserted later without
    // SAL gets 100.
    Run("ALTER TABLE EMP MODIFY SAL DEFAULT 100");
    // V_NAMES is made before the column rename and the table rename, so its query below checks
    // that the view is carried to EMP_NAME and STAFF.
    Run("CREATE VIEW V_NAMES AS SELECT ENAME, SAL FROM EMP");
    Run("ALTER TABLE EMP RENAME COLUMN ENAME TO EMP_NAME");
    Run("ALTER TABLE EMP DROP COLUMN BONUS");
    // A disabled constraint follows the table to its new name.
    Run("ALTER TABLE EMP DISABLE CONSTRAINT FK_EMP_MGR");
    // The table is renamed while FK_EMP_MGR is disabled, then that constraint is enabled by the
    // same name on STAFF, so its self-reference must now point at STAFF.
    Run("ALTER TABLE EMP RENAME TO STAFF");
    Run("ALTER TABLE STAFF ENABLE CONSTRAINT FK_EMP_MGR");
    EXPECT_EQ(Rows("SELECT * FROM V_NAMES ORDER BY 1"), (TRows{{"JONES", "2975"}, {"KING", "5000"}}));

    EXPECT_EQ(Rows("SELECT EMPNO, EMP_NAME, MGR, SAL, DEPTNO, HIREDATE FROM STAFF ORDER BY EMPNO"),
              (TRows{{"7566", "JONES", "7839", "2975", "20", "2000/01/01 00:00:00"},
                     {"7839", "KING", "<null>", "5000", "10", "2000/01/01 00:00:00"}}));
    EXPECT_EQ(Rows("SELECT COLUMN_NAME, COMMENTS FROM USER_COL_COMMENTS WHERE TABLE_NAME = 'STAFF' AND COMMENTS IS NOT NULL"
                   " ORDER BY 1"),
              (TRows{{"EMP_NAME", "氏名"}, {"SAL", "給与"}}));
    EXPECT_EQ(Value("SELECT COMMENTS FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'STAFF'"), "社員");
    // IX_EMP_NAME follows the column rename and keeps its descending order, shown as EMP_NAME in
    // both the fields and the descending fields.
    EXPECT_EQ(Indexes("STAFF"), (std::vector<std::string>{"EMPNO||PU", "EMP_NAME|EMP_NAME|"}));
    // The keys still hold, both ways, under the new names.
    EXPECT_EQ(Error("INSERT INTO STAFF (EMPNO, EMP_NAME, DEPTNO) VALUES (1, 'X', 99)"), "FOREIGN KEY constraint failed");
    EXPECT_EQ(Error("INSERT INTO STAFF (EMPNO, DEPTNO) VALUES (1, 10)"), "NOT NULL constraint failed: STAFF.EMP_NAME");
    EXPECT_EQ(Error("DELETE FROM STAFF WHERE EMPNO = 7839"), "FOREIGN KEY constraint failed");
    // Leaving out SAL and HIREDATE exercises the defaults; this insert is also what fires T_AUDIT.
    Run("INSERT INTO STAFF (EMPNO, EMP_NAME, DEPTNO) VALUES (7788, 'SCOTT', 20)");
    EXPECT_EQ(Rows("SELECT SAL FROM STAFF WHERE EMPNO = 7788"), (TRows{{"100"}}));
    // The trigger survived every rebuild and follows the table.
    EXPECT_EQ(Rows("SELECT EMPNO FROM AUDIT_LOG"), (TRows{{"7788"}}));
    // Renaming the table does not rename its constraints: both foreign keys keep their FK_EMP
    // names on STAFF.
    EXPECT_EQ(Rows("SELECT CONSTRAINT_NAME, TABLE_NAME FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'R' ORDER BY 1"),
              (TRows{{"FK_EMP_DEPT", "STAFF"}, {"FK_EMP_MGR", "STAFF"}}));
}

TEST_F(OracleDdl, DisabledConstraintsAreSetAsideAndCheckedWhenEnabled)
{
    MakeDeptEmp();
    Run("ALTER TABLE EMP DISABLE CONSTRAINT FK_EMP_DEPT");
    EXPECT_EQ(Status("FK_EMP_DEPT"), "DISABLED");
    // A constraint can be added disabled: the rows are not checked.
    Run("ALTER TABLE EMP ADD CONSTRAINT CK_RICH CHECK (SAL > 4000) DISABLE");
    EXPECT_EQ(Status("CK_RICH"), "DISABLED");
    Run("ALTER TABLE EMP DROP CONSTRAINT CK_RICH");
    // Accepted only because FK_EMP_DEPT is disabled; this orphan row is what makes the enable
    // below fail.
    Run("INSERT INTO EMP VALUES (1, 'ORPHAN', NULL, 10, 99)");
    // Enabling checks the rows; refused, it stays disabled.
    EXPECT_EQ(Error("ALTER TABLE EMP ENABLE CONSTRAINT FK_EMP_DEPT"),
              "ORA-02298: cannot validate (SCOTT.FK_EMP_DEPT) - parent keys not found");
    EXPECT_EQ(Status("FK_EMP_DEPT"), "DISABLED");
    // A disabled constraint follows a renamed column.
    Run("ALTER TABLE EMP RENAME COLUMN DEPTNO TO DEPT_NO");
    Run("DELETE FROM EMP WHERE EMPNO = 1");
    Run("ALTER TABLE EMP ENABLE VALIDATE CONSTRAINT FK_EMP_DEPT");
    EXPECT_EQ(Status("FK_EMP_DEPT"), "ENABLED");
    EXPECT_EQ(Error("INSERT INTO EMP VALUES (1, 'ORPHAN', NULL, 10, 99)"), "FOREIGN KEY constraint failed");

    // A key that enabled foreign keys need goes only with CASCADE.
    EXPECT_EQ(Error("ALTER TABLE DEPT DISABLE PRIMARY KEY"), "ORA-02297: cannot disable constraint (SCOTT.PK_DEPT) - dependencies exist");
    // CASCADE disables FK_EMP_DEPT along with PK_DEPT, which the plain DISABLE above refused to
    // do.
    Run("ALTER TABLE DEPT DISABLE PRIMARY KEY CASCADE");
    EXPECT_EQ(Rows("SELECT CONSTRAINT_NAME, STATUS FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME IN ('PK_DEPT', 'FK_EMP_DEPT') ORDER BY 1"),
              (TRows{{"FK_EMP_DEPT", "DISABLED"}, {"PK_DEPT", "DISABLED"}}));
    // The duplicate key 10 is accepted because the primary key is disabled, and the data set then
    // reports no index on DEPT.
    Run("INSERT INTO DEPT VALUES (10, 'DUPLICATE', NULL)");
    EXPECT_EQ(Indexes("DEPT"), std::vector<std::string>{});
    // Enabling PK_DEPT is refused because of the duplicate, and enabling FK_EMP_DEPT is refused
    // because its parent key is disabled; the order of the three steps below matters for the same
    // reason.
    EXPECT_EQ(Error("ALTER TABLE DEPT ENABLE CONSTRAINT PK_DEPT"), "ORA-02437: cannot validate (SCOTT.PK_DEPT) - primary key violated");
    EXPECT_EQ(Error("ALTER TABLE EMP ENABLE CONSTRAINT FK_EMP_DEPT"), "ORA-02270: no matching unique or primary key for this column-list");
    Run("DELETE FROM DEPT WHERE DNAME = 'DUPLICATE'");
    Run("ALTER TABLE DEPT ENABLE CONSTRAINT PK_DEPT");
    // The MODIFY CONSTRAINT ... ENABLE form works too; after it, the primary key's index is
    // reported again.
    Run("ALTER TABLE EMP MODIFY CONSTRAINT FK_EMP_DEPT ENABLE");
    EXPECT_EQ(Status("FK_EMP_DEPT"), "ENABLED");
    EXPECT_EQ(Indexes("DEPT"), (std::vector<std::string>{"DEPTNO||PU"}));
}

TEST_F(OracleDdl, DroppingFollowsOraclesRules)
{
    MakeDeptEmp();
    // PROJ has a two-column primary key and a foreign key that names no column, so it references
    // EMP's primary key.
    Run("CREATE TABLE PROJ (PNO NUMBER(4), PNAME VARCHAR2(20), EMPNO NUMBER(4), NOTE VARCHAR2(20),"
        " CONSTRAINT PK_PROJ PRIMARY KEY (PNO, EMPNO), CONSTRAINT FK_PROJ_EMP FOREIGN KEY (EMPNO) REFERENCES EMP)");
    Run("CREATE INDEX IX_PROJ_NOTE ON PROJ (NOTE)");
    Run("COMMENT ON COLUMN PROJ.NOTE IS 'メモ'");
    // Each refusal is compared whole. DEPT's key is referenced by FK_EMP_DEPT; EMPNO is the parent
    // of FK_EMP_MGR and FK_PROJ_EMP; PNO is part of PK_PROJ; PROJ has exactly those four columns;
    // PK_PROJ is a constraint, not an index the name can drop; and EMP is a table, not a sequence.
    const std::pair<const char*, const char*> Refused[] = {
        {"ALTER TABLE DEPT DROP PRIMARY KEY", "ORA-02273: this unique/primary key is referenced by some foreign keys"},
        {"ALTER TABLE EMP DROP COLUMN EMPNO", "ORA-12992: cannot drop parent key column"},
        {"ALTER TABLE PROJ DROP COLUMN PNO", "ORA-12991: column is referenced in a multi-column constraint"},
        {"ALTER TABLE PROJ DROP (PNO, PNAME, EMPNO, NOTE)", "ORA-12983: cannot drop all columns in a table"},
        {"ALTER TABLE PROJ DROP CONSTRAINT NO_SUCH", "ORA-02443: Cannot drop constraint  - nonexistent constraint"},
        {"ALTER TABLE PROJ DROP UNIQUE (PNAME)", "ORA-02442: Cannot drop nonexistent unique key"},
        {"DROP TABLE DEPT", "ORA-02449: unique/primary keys in table referenced by foreign keys"},
        {"TRUNCATE TABLE DEPT", "ORA-02266: unique/primary keys in table referenced by enabled foreign keys"},
        {"DROP INDEX PK_PROJ", "ORA-01418: specified index does not exist"},
        {"DROP SEQUENCE EMP", "ORA-02289: sequence does not exist"},
    };
    for (const auto& [Sql, Message] : Refused) EXPECT_EQ(Error(Sql), Message) << Sql;

    // A column goes with its one-column constraints, indexes and comments.
    Run("ALTER TABLE PROJ DROP COLUMN NOTE");
    EXPECT_EQ(Indexes("PROJ"), (std::vector<std::string>{"PNO;EMPNO||PU"}));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM USER_COL_COMMENTS WHERE TABLE_NAME = 'PROJ' AND COMMENTS IS NOT NULL"), "0");
    // CASCADE CONSTRAINTS drops the two-column PK_PROJ, which is exactly what blocked dropping PNO
    // alone.
    Run("ALTER TABLE PROJ DROP COLUMN PNO CASCADE CONSTRAINTS");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME = 'PK_PROJ'"), "0");
    // CASCADE takes the foreign keys of other tables along.
    Run("ALTER TABLE EMP DROP CONSTRAINT PK_EMP CASCADE");
    EXPECT_EQ(Rows("SELECT CONSTRAINT_NAME FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE IN ('P', 'R') ORDER BY 1"),
              (TRows{{"FK_EMP_DEPT"}, {"PK_DEPT"}}));
    // Removes FK_EMP_DEPT with the table, while EMP's rows stay; PURGE is accepted.
    Run("DROP TABLE DEPT CASCADE CONSTRAINTS PURGE");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE = 'R'"), "0");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM EMP"), "2");
    // No foreign key references EMP any more, so TRUNCATE is allowed; DROP STORAGE is accepted,
    // and the table comment survives the truncate.
    Run("TRUNCATE TABLE EMP DROP STORAGE");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM EMP"), "0");
    EXPECT_EQ(Value("SELECT COMMENTS FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'EMP'"), "社員");
}

TEST_F(OracleDdl, ARefusedStatementSaysWhatAndChangesNothing)
{
    MakeDeptEmp();
    // V_DEPT reads DNAME, which is why dropping DEPT.DNAME is refused with ORA-04063; S1 exists so
    // ALTER SEQUENCE has a target.
    Run("CREATE VIEW V_DEPT AS SELECT DEPTNO, DNAME FROM DEPT");
    Run("CREATE SEQUENCE S1");
    // Some derived cases: JONES's 2975 fails SAL > 3000; constraint names are unique across
    // tables, so PK_DEPT clashes; JONES has 5 characters against VARCHAR2(4); KING's NULL MGR
    // blocks NOT NULL; DEPTNO * 0 is 0 for both rows; and the block's first insert of 30 must be
    // undone with the duplicate 10.
    const std::pair<const char*, const char*> Cases[] = {
        {"ALTER TABLE EMP ADD CONSTRAINT CK_BIG CHECK (SAL > 3000)", "ORA-02293: cannot validate (SCOTT.CK_BIG) - check constraint violated"},
        {"ALTER TABLE EMP ADD CONSTRAINT PK2 PRIMARY KEY (ENAME)", "ORA-02260: table can have only one primary key"},
        {"ALTER TABLE EMP ADD CONSTRAINT UQ2 UNIQUE (EMPNO)", "ORA-02261: such unique or primary key already exists in the table"},
        {"ALTER TABLE EMP ADD CONSTRAINT PK_DEPT UNIQUE (ENAME)", "ORA-02264: name already used by an existing constraint"},
        {"ALTER TABLE EMP ADD CONSTRAINT FK_X FOREIGN KEY (ENAME) REFERENCES DEPT (DNAME)",
         "ORA-02270: no matching unique or primary key for this column-list"},
        {"ALTER TABLE EMP ADD CONSTRAINT FK_X FOREIGN KEY (ENAME) REFERENCES NOPE", "ORA-00942: table or view does not exist"},
        {"ALTER TABLE EMP ADD CONSTRAINT UQ_SAL_MGR UNIQUE (SAL, NOPE)", "ORA-00904: \"NOPE\": invalid identifier"},
        {"ALTER TABLE EMP ADD (ENAME VARCHAR2(5))", "ORA-01430: column being added already exists in table"},
        {"ALTER TABLE EMP ADD (HIRED DATE NOT NULL)", "ORA-01758: table must be empty to add mandatory (NOT NULL) column"},
        {"ALTER TABLE EMP MODIFY (ENAME VARCHAR2(4))", "ORA-01441: cannot decrease column length because some value is too big"},
        {"ALTER TABLE EMP MODIFY (ENAME NUMBER(5))", "ORA-01439: column to be modified must be empty to change datatype"},
        {"ALTER TABLE EMP MODIFY (SAL NUMBER(5,1))", "ORA-01440: column to be modified must be empty to decrease precision or scale"},
        {"ALTER TABLE EMP MODIFY (MGR NOT NULL)", "ORA-02296: cannot enable (SCOTT.SYS_C_EMP_1) - null values found"},
        {"ALTER TABLE DEPT MODIFY (DNAME NOT NULL)", "ORA-01442: column to be modified to NOT NULL is already NOT NULL"},
        {"ALTER TABLE EMP MODIFY (ENAME NULL)", "ORA-01451: column to be modified to NULL cannot be modified to NULL"},
        {"ALTER TABLE DEPT DROP COLUMN DNAME", "ORA-04063: view \"V_DEPT\" has errors"},
        {"ALTER TABLE EMP ENABLE CONSTRAINT NO_SUCH", "ORA-02430: cannot enable constraint (NO_SUCH) - no such constraint"},
        {"ALTER TABLE EMP RENAME COLUMN ENAME TO SAL", "ORA-00957: duplicate column name"},
        {"ALTER TABLE EMP ADD PARTITION P2 VALUES LESS THAN (10)", "ORA-03001: unimplemented feature: ADD PARTITION"},
        {"ALTER TABLE EMP DISABLE ALL TRIGGERS", "ORA-03001: unimplemented feature: DISABLE ALL TRIGGERS"},
        {"ALTER TABLE EMP FOO", "ORA-01735: invalid ALTER TABLE option"},
        {"ALTER TABLE NOPE ADD (X NUMBER)", "ORA-00942: table or view does not exist"},
        {"CREATE TABLE EMP (X NUMBER)", "ORA-00955: name is already used by an existing object"},
        {"CREATE TABLE T (X NUMBER, Y DATE, X VARCHAR2(2))", "ORA-00957: duplicate column name"},
        {"CREATE TABLE T (X NUMBER PRIMARY KEY, Y NUMBER PRIMARY KEY)", "ORA-02260: table can have only one primary key"},
        {"CREATE TABLE T (X NUMBER REFERENCES DEPT (LOC))", "ORA-02270: no matching unique or primary key for this column-list"},
        {"CREATE TABLE T (X NUMBER) ORGANIZATION EXTERNAL (TYPE ORACLE_LOADER)", "ORA-03001: unimplemented feature: external tables"},
        {"CREATE GLOBAL TEMPORARY TABLE T (X NUMBER) ON COMMIT DELETE ROWS", "ORA-03001: unimplemented feature: temporary tables"},
        {"CREATE TABLE T (ID NUMBER GENERATED ALWAYS AS IDENTITY)", "ORA-03001: unimplemented feature: generated columns"},
        {"CREATE TABLE T (D INTERVAL DAY(2) TO SECOND(6))", "ORA-03001: unimplemented feature: data type INTERVAL DAY TO SECOND"},
        {"CREATE TABLE T (X FOO_TYPE)", "ORA-00902: invalid datatype"},
        {"CREATE TABLE T (X NUMBER) ORGANIZATION INDEX", "ORA-25175: no PRIMARY KEY constraint found"},
        {"CREATE TABLE T (X NUMBER) FOOBAR", "ORA-00922: missing or invalid option"},
        {"CREATE TABLE T (X NUMBER", "ORA-00907: missing right parenthesis"},
        {"CREATE TABLE T AS SELECT NOPE FROM DUAL", "ORA-00904: \"NOPE\": invalid identifier"},
        {"CREATE SEQUENCE EMP", "ORA-00955: name is already used by an existing object"},
        {"CREATE SEQUENCE S2 INCREMENT BY 0", "ORA-04002: INCREMENT must be a non-zero integer"},
        {"CREATE SEQUENCE S2 MINVALUE 10 MAXVALUE 5", "ORA-04004: MINVALUE must be less than MAXVALUE"},
        {"CREATE SEQUENCE S2 START WITH 0", "ORA-04006: START WITH cannot be less than MINVALUE"},
        {"ALTER SEQUENCE S1 START WITH 5", "ORA-02283: cannot alter starting sequence number"},
        {"CREATE VIEW V_DEPT AS SELECT 1 X FROM DUAL", "ORA-00955: name is already used by an existing object"},
        {"CREATE OR REPLACE VIEW DEPT AS SELECT 1 X FROM DUAL", "ORA-00955: name is already used by an existing object"},
        {"CREATE VIEW V2 (A, B) AS SELECT DEPTNO FROM DEPT", "ORA-01730: invalid number of column names specified"},
        {"CREATE VIEW V2 AS SELECT * FROM NOPE", "ORA-00942: table or view does not exist"},
        {"CREATE UNIQUE INDEX IX2 ON EMP (DEPTNO * 0)", "ORA-01452: cannot CREATE UNIQUE INDEX; duplicate keys found"},
        {"CREATE INDEX IX2 ON V_DEPT (DNAME)", "ORA-01702: a view is not appropriate here"},
        {"CREATE INDEX PK_DEPT2 ON EMP (NOPE)", "ORA-00904: \"NOPE\": invalid identifier"},
        {"RENAME EMP TO DEPT", "ORA-00955: name is already used by an existing object"},
        {"RENAME NOPE TO X", "ORA-04043: object NOPE does not exist"},
        {"GRANT SELECT ON EMP TO PUBLIC", "ORA-03001: unimplemented feature: GRANT"},
        {"CREATE PUBLIC SYNONYM E FOR EMP", "ORA-03001: unimplemented feature: CREATE PUBLIC SYNONYM"},
        {"CREATE OR REPLACE PROCEDURE P AS BEGIN NULL; END;", "ORA-03001: unimplemented feature: CREATE PROCEDURE"},
        {"CREATE OR REPLACE TRIGGER TR BEFORE INSERT ON EMP FOR EACH ROW BEGIN NULL; END;",
         "ORA-03001: unimplemented feature: CREATE TRIGGER"},
        {"ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'", "ORA-03001: unimplemented feature: ALTER SESSION"},
        {"MERGE INTO EMP E USING DEPT D ON (1 = 0) WHEN NOT MATCHED THEN INSERT (EMPNO) VALUES (1)",
         "ORA-03001: unimplemented feature: MERGE"},
        {"DECLARE N NUMBER; BEGIN NULL; END;", "ORA-03001: unimplemented feature: PL/SQL declarations (DECLARE)"},
        {"BEGIN IF 1 = 1 THEN NULL; END IF; END;", "ORA-03001: unimplemented feature: PL/SQL IF in a block"},
        {"BEGIN INSERT INTO DEPT VALUES (30, 'SALES', NULL); INSERT INTO DEPT VALUES (10, 'AGAIN', NULL); END;",
         "UNIQUE constraint failed: DEPT.DEPTNO"},
        {"CREATE TABLE T (X NUMBER CONSTRAINT C1 CHECK (X > 0) INITIALLY DEFERRED)",
         "ORA-03001: unimplemented feature: deferred checking of other constraints than foreign keys"},
    };
    // Every case must be refused with a message that starts with the expected text (anything after
    // it may vary), must leave the file's schema, rows and catalog exactly as before, and must
    // leave no transaction open.
    for (const auto& [Sql, Message] : Cases) {
        const std::string Before = Snapshot();
        const std::string Got = Error(Sql);
        // If Got is shorter than Message, substr returns all of Got, so the comparison fails
        // instead of throwing.
        EXPECT_EQ(Got.substr(0, std::string(Message).size()), Message) << Sql;
        EXPECT_EQ(Snapshot(), Before) << Sql;
        EXPECT_FALSE(Module->SQLConnection1.InTransaction()) << Sql;
    }
}

TEST_F(OracleDdl, ATableOfAnotherProgramThatCannotBeTakenApartIsReadButNotAltered)
{
    {
        sqlite3* Other = nullptr;
        ASSERT_EQ(sqlite3_open(DbPath.c_str(), &Other), SQLITE_OK);
        // A generated column is made through a raw sqlite3 handle, outside what the engine can
        // rebuild.
        ASSERT_EQ(sqlite3_exec(Other, "CREATE TABLE G (A INTEGER, B INTEGER GENERATED ALWAYS AS (A * 2)); INSERT INTO G (A) VALUES (21)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(Other);
    }
    const std::string Before = Snapshot();
    // The refusal names both the table and the reason, and the snapshot comparison proves nothing
    // was touched.
    EXPECT_EQ(Error("ALTER TABLE G ADD (C NUMBER)"), "ORA-03001: unimplemented feature: altering table G (generated columns)");
    EXPECT_EQ(Snapshot(), Before);
    // B is computed by SQLite as 21 * 2 = 42, so the table stays readable.
    EXPECT_EQ(Rows("SELECT A, B FROM G"), (TRows{{"21", "42"}}));
    // COMMENT and DROP TABLE still succeed on a table that ALTER TABLE refuses.
    Run("COMMENT ON TABLE G IS 'ほかのプログラムの表'");
    Run("DROP TABLE G");
}

TEST_F(OracleDdl, SequencesNumberAsInOracle)
{
    // Hands out 5, 10 and 15; a fourth value would pass MAXVALUE 15.
    Run("CREATE SEQUENCE S_UP START WITH 5 INCREMENT BY 5 MAXVALUE 15 NOCACHE");
    // With CYCLE the sequence wraps from MAXVALUE 2 back to MINVALUE 1, giving 1, 2, 1, 2.
    Run("CREATE SEQUENCE S_CYCLE MINVALUE 1 MAXVALUE 2 CYCLE NOCACHE");
    // Counts down from 3 to MINVALUE 1, and the fourth NEXTVAL is refused.
    Run("CREATE SEQUENCE S_DOWN INCREMENT BY -1 START WITH 3 MINVALUE 1 MAXVALUE 3");
    // CURRVAL is refused until NEXTVAL has been taken in this session.
    EXPECT_EQ(Error("SELECT S_UP.CURRVAL FROM DUAL"), "ORA-08002: sequence S_UP.CURRVAL is not yet defined in this session");
    // NEXTVAL and CURRVAL in the same row both read 5: one row advances the sequence once.
    EXPECT_EQ(Rows("SELECT S_UP.NEXTVAL, S_UP.CURRVAL FROM DUAL"), (TRows{{"5", "5"}}));
    // The name is matched regardless of case, and with the SCOTT owner prefix on the next line.
    EXPECT_EQ(Value("SELECT s_up.nextval FROM DUAL"), "10");
    EXPECT_EQ(Value("SELECT SCOTT.S_UP.NEXTVAL FROM DUAL"), "15");
    // The refused NEXTVAL leaves CURRVAL at 15.
    EXPECT_EQ(Error("SELECT S_UP.NEXTVAL FROM DUAL"), "ORA-08004: sequence S_UP.NEXTVAL exceeds MAXVALUE and cannot be instantiated");
    EXPECT_EQ(Value("SELECT S_UP.CURRVAL FROM DUAL"), "15");
    std::vector<std::string> Cycle, Down;
    for (int I = 0; I < 4; ++I) Cycle.push_back(Value("SELECT S_CYCLE.NEXTVAL FROM DUAL"));
    for (int I = 0; I < 3; ++I) Down.push_back(Value("SELECT S_DOWN.NEXTVAL FROM DUAL"));
    EXPECT_EQ(Cycle, (std::vector<std::string>{"1", "2", "1", "2"}));
    EXPECT_EQ(Down, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(Error("SELECT S_DOWN.NEXTVAL FROM DUAL"), "ORA-08004: sequence S_DOWN.NEXTVAL goes below MINVALUE and cannot be instantiated");

    // Sequences in statements, altered, renamed, dropped.
    Run("CREATE TABLE T (ID NUMBER(9) PRIMARY KEY, NAME VARCHAR2(10))");
    Run("CREATE SEQUENCE SEQ_T");
    Run("INSERT INTO T VALUES (SEQ_T.NEXTVAL, 'a')");
    // The second NEXTVAL gives 2, and DUAL's DUMMY supplies the name "X".
    Run("INSERT INTO T SELECT SEQ_T.NEXTVAL, DUMMY FROM DUAL");
    Run("ALTER SEQUENCE SEQ_T INCREMENT BY 100 NOMAXVALUE");
    // Only the "X" row matches: its ID becomes 2 + 100 = 102, because the new increment applies to
    // the next value.
    Run("UPDATE T SET ID = SEQ_T.NEXTVAL WHERE NAME = 'X'");
    EXPECT_EQ(Rows("SELECT ID, NAME FROM T ORDER BY ID"), (TRows{{"1", "a"}, {"102", "X"}}));
    Run("RENAME SEQ_T TO SEQ_T2");
    // The rename keeps the sequence's state: 102 + 100 = 202.
    EXPECT_EQ(Value("SELECT SEQ_T2.NEXTVAL FROM DUAL"), "202");
    Run("ALTER SEQUENCE SEQ_T2 RESTART START WITH 7");
    EXPECT_EQ(Value("SELECT SEQ_T2.NEXTVAL FROM DUAL"), "7");
    // After the restart at 7, LAST_NUMBER reads 107 = 7 + 100, and INCREMENT_BY keeps its altered
    // 100.
    EXPECT_EQ(Rows("SELECT SEQUENCE_NAME, INCREMENT_BY, LAST_NUMBER FROM USER_SEQUENCES WHERE SEQUENCE_NAME = 'SEQ_T2'"),
              (TRows{{"SEQ_T2", "100", "107"}}));
    Run("DROP SEQUENCE SEQ_T2");
    EXPECT_EQ(Error("SELECT SEQ_T2.NEXTVAL FROM DUAL"), "ORA-02289: sequence does not exist");
    // Only S_UP, S_CYCLE and S_DOWN remain, since SEQ_T2 was dropped.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM SYS.ALL_OBJECTS WHERE OBJECT_TYPE = 'SEQUENCE'"), "3");

    // The grid reads on a read-only session: NEXTVAL says why it cannot.
    TSQLDataSet Grid(&Module->SQLConnection1);
    // The read session refuses NEXTVAL because it would change the sequence; only the first 50
    // characters of the message are fixed, so the text after "(NEX" may vary.
    Grid.UseReadSession = true;
    Grid.CommandText = "SELECT S_CYCLE.NEXTVAL FROM DUAL";
    try {
        Grid.Open();
        // FAIL() ends the test here if Open did not throw.
        FAIL() << "NEXTVAL ran on the read session";
    } catch (const EDatabaseError& E) {
        EXPECT_EQ(std::string(E.what()).substr(0, 50), "ORA-16000: database open for read-only access (NEX");
    }
}

TEST_F(OracleDdl, BlocksRunAsOneUnit)
{
    MakeDeptEmp();
    // A block spanning several lines runs both statements, so the UPDATE sees the row the INSERT
    // made.
    Run("BEGIN\n  INSERT INTO DEPT VALUES (30, 'SALES', 'CHICAGO');\n  UPDATE DEPT SET LOC = 'BOSTON' WHERE DEPTNO = 30;\nEND;");
    EXPECT_EQ(Value("SELECT LOC FROM DEPT WHERE DEPTNO = 30"), "BOSTON");
    // A failure undoes the whole block.
    EXPECT_EQ(Error("BEGIN INSERT INTO DEPT VALUES (40, 'OPS', NULL); INSERT INTO DEPT VALUES (40, 'AGAIN', NULL); END;"),
              "UNIQUE constraint failed: DEPT.DEPTNO");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM DEPT WHERE DEPTNO = 40"), "0");
    // WHEN OTHERS THEN NULL drops the error (and the failed block's work);
    // a COMMIT inside keeps what came before it.
    Run("BEGIN INSERT INTO DEPT VALUES (50, 'KEPT', NULL); COMMIT; "
        "BEGIN INSERT INTO DEPT VALUES (60, 'GONE', NULL); INSERT INTO DEPT VALUES (10, 'DUP', NULL); "
        "EXCEPTION WHEN OTHERS THEN NULL; END; END;");
    EXPECT_EQ(Rows("SELECT DEPTNO FROM DEPT WHERE DEPTNO >= 50 ORDER BY 1"), (TRows{{"50"}}));
    // The idiom of scripts that drop what may not be there.
    Run("BEGIN EXECUTE IMMEDIATE 'DROP TABLE NO_SUCH_TABLE'; EXCEPTION WHEN OTHERS THEN NULL; END;");
    // DDL and then DML through EXECUTE IMMEDIATE in one block, followed by a NULL statement; the
    // insert sees the table made just before it.
    Run("BEGIN EXECUTE IMMEDIATE 'CREATE TABLE MADE_IN_BLOCK (X NUMBER)'; "
        "EXECUTE IMMEDIATE 'INSERT INTO MADE_IN_BLOCK VALUES (1)'; NULL; END;");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM MADE_IN_BLOCK"), "1");
    // No block leaves a transaction open behind it, whether it committed, failed or swallowed an
    // error.
    EXPECT_FALSE(Module->SQLConnection1.InTransaction());
}

TEST_F(OracleDdl, ViewsIndexesAndTablesFromQueries)
{
    MakeDeptEmp();
    // FORCE and WITH CHECK OPTION are accepted; the comments on NAME and SAL are what the
    // replacement below has to sort out.
    Run("CREATE OR REPLACE FORCE VIEW V_EMP (NO, NAME, SAL) AS SELECT EMPNO, ENAME, SAL FROM EMP WITH CHECK OPTION");
    Run("COMMENT ON COLUMN V_EMP.NAME IS '氏名'");
    Run("COMMENT ON COLUMN V_EMP.SAL IS '給与'");
    // Replacing keeps the comments of the columns the view still has.
    Run("CREATE OR REPLACE VIEW V_EMP (NO, NAME) AS SELECT EMPNO, ENAME FROM EMP WHERE SAL > 3000");
    EXPECT_EQ(Rows("SELECT COLUMN_NAME, COMMENTS FROM USER_COL_COMMENTS WHERE TABLE_NAME = 'V_EMP' ORDER BY COLUMN_NAME"),
              (TRows{{"NAME", "氏名"}, {"NO", "<null>"}}));
    EXPECT_EQ(Rows("SELECT NO, NAME FROM V_EMP"), (TRows{{"7839", "KING"}}));
    // Renaming the view carries its column comments to V_RICH.
    Run("RENAME V_EMP TO V_RICH");
    EXPECT_EQ(Value("SELECT COMMENTS FROM USER_COL_COMMENTS WHERE TABLE_NAME = 'V_RICH' AND COLUMN_NAME = 'NAME'"), "氏名");
    // FORCE makes a view whose table is not there yet.
    Run("CREATE FORCE VIEW V_LATER AS SELECT * FROM LATER");
    Run("CREATE TABLE LATER (X NUMBER)");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM V_LATER"), "0");

    // An expression index holds uniqueness; a descending column shows.
    Run("CREATE UNIQUE INDEX IX_EMP_UPPER ON EMP (UPPER(ENAME)) TABLESPACE IDX");
    EXPECT_EQ(Error("INSERT INTO EMP VALUES (1, 'king', NULL, 10, 10)"), "UNIQUE constraint failed: index 'IX_EMP_UPPER'");
    // BITMAP and NOLOGGING are accepted; the expression index IX_EMP_UPPER is not among the
    // reported indexes, and the ASC column does not appear among the descending fields.
    Run("CREATE BITMAP INDEX IX_EMP_DEPT_SAL ON EMP (DEPTNO ASC, SAL DESC) NOLOGGING");
    EXPECT_EQ(Indexes("EMP"), (std::vector<std::string>{"EMPNO||PU", "DEPTNO;SAL|SAL|"}));
    Run("DROP INDEX IX_EMP_DEPT_SAL");

    // CREATE TABLE AS takes the types, the NOT NULLs and the rows.
    Run("CREATE TABLE EMP_COPY AS SELECT EMPNO, ENAME, SAL * 2 AS DOUBLE_SAL, SYSDATE AS COPIED FROM EMP");
    TSQLQuery Q(&Module->SQLConnection1);
    Q.SQL.Add("SELECT * FROM EMP_COPY");
    Q.Open();
    EXPECT_EQ(Q.FieldCount(), 4);
    EXPECT_EQ(Q.Fields(0).FieldName(), "EMPNO");
    EXPECT_EQ(Q.Fields(0).ClassName(), "TSmallintField");
    EXPECT_TRUE(Q.Fields(0).Required());
    EXPECT_EQ(Q.Fields(1).ClassName(), "TStringField");
    EXPECT_EQ(Q.Fields(1).Size(), 10);
    EXPECT_EQ(Q.Fields(2).ClassName(), "TFloatField");
    EXPECT_EQ(Q.Fields(3).ClassName(), "TDateTimeField");
    Q.Close();
    // The column list renames the copied columns, and WHERE 1 = 0 copies the structure without any
    // rows; the table's columns are listed even though none has a comment.
    Run("CREATE TABLE DEPT_NAMES (NO, NAME) AS SELECT DEPTNO, DNAME FROM DEPT WHERE 1 = 0");
    EXPECT_EQ(Rows("SELECT COLUMN_NAME FROM USER_COL_COMMENTS WHERE TABLE_NAME = 'DEPT_NAMES'"), (TRows{{"NO"}, {"NAME"}}));
}

TEST_F(OracleDdl, OraclesStorageClausesAreAcceptedWhereTheyMeanNothing)
{
    // T2 is index-organized with a primary key (without one it is refused with ORA-25175), and
    // T3's range partitions are accepted at creation, whereas ALTER TABLE ADD PARTITION is refused
    // elsewhere. T4's unnamed check gets the generated name SYS_C_T4_1.
    const char* const Statements[] = {
        "CREATE TABLE T1 (ID NUMBER(10) NOT NULL, NAME NVARCHAR2(20 CHAR), AMOUNT NUMBER(*,2), STAMP TIMESTAMP(6) WITH TIME ZONE,"
        " NOTE CLOB, CONSTRAINT PK_T1 PRIMARY KEY (ID) USING INDEX (CREATE UNIQUE INDEX PK_T1_IX ON T1 (ID)) ENABLE VALIDATE)"
        " PCTFREE 10 PCTUSED 40 INITRANS 1 MAXTRANS 255 NOCOMPRESS LOGGING"
        " STORAGE (INITIAL 65536 NEXT 1048576 MINEXTENTS 1 MAXEXTENTS 2147483645 BUFFER_POOL DEFAULT)"
        " TABLESPACE USERS LOB (NOTE) STORE AS SECUREFILE (ENABLE STORAGE IN ROW CHUNK 8192) ENABLE ROW MOVEMENT",
        "CREATE TABLE T2 (ID NUMBER, CONSTRAINT PK_T2 PRIMARY KEY (ID)) ORGANIZATION INDEX OVERFLOW TABLESPACE USERS",
        "CREATE TABLE T3 (D DATE, V NUMBER) PARTITION BY RANGE (D) (PARTITION P1 VALUES LESS THAN"
        " (TO_DATE('2020-01-01', 'YYYY-MM-DD')) TABLESPACE USERS, PARTITION P2 VALUES LESS THAN (MAXVALUE))",
        "CREATE TABLE T4 (A INTEGER, B DECIMAL(8,2), C CHAR(1) DEFAULT 'N' CHECK (C IN ('Y','N')), D RAW(16), E BLOB) CACHE PARALLEL 4",
        "ALTER TABLE T4 PCTFREE 20 MOVE TABLESPACE USERS NOLOGGING",
        "ALTER TABLE T4 ADD CONSTRAINT PK_T4 PRIMARY KEY (A) USING INDEX PCTFREE 10 TABLESPACE IDX ENABLE NOVALIDATE",
        "ANALYZE TABLE T4 COMPUTE STATISTICS",
        "ALTER INDEX PK_T1_IX REBUILD",
        "COMMIT WORK",
        "ROLLBACK",
    };
    // Every statement must succeed; they run in order, because the later ones use T4 and PK_T1_IX.
    for (const char* Sql : Statements) EXPECT_EQ(Error(Sql), "") << Sql;
    // What the types became.
    TSQLQuery Q(&Module->SQLConnection1);
    Q.SQL.Add("SELECT * FROM T1");
    Q.Open();
    // NVARCHAR2(20 CHAR) gives a field of size 20, NUMBER(*,2) a BCD field, TIMESTAMP WITH TIME
    // ZONE a timestamp field, and CLOB a memo.
    EXPECT_EQ(Q.FieldByName("NAME").Size(), 20);
    EXPECT_EQ(Q.FieldByName("AMOUNT").ClassName(), "TFMTBCDField");
    EXPECT_EQ(Q.FieldByName("STAMP").ClassName(), "TSQLTimeStampField");
    EXPECT_EQ(Q.FieldByName("NOTE").ClassName(), "TMemoField");
    Q.Close();
    // PK_T4, added ENABLE NOVALIDATE, is reported as a primary key index.
    EXPECT_EQ(Indexes("T4"), (std::vector<std::string>{"A||PU"}));
    // 'X' is neither 'Y' nor 'N', so T4's unnamed check refuses it under its generated name.
    EXPECT_EQ(Error("INSERT INTO T4 (A, C) VALUES (1, 'X')"), "CHECK constraint failed: SYS_C_T4_1");
}

TEST_F(OracleDdl, StatementsCutAnywhereAreRefusedWithADatabaseError)
{
    const char* const Statements[] = {
        "CREATE TABLE DEPT (DEPTNO NUMBER(2) CONSTRAINT PK_DEPT PRIMARY KEY, DNAME VARCHAR2(14 BYTE) NOT NULL ENABLE,"
        " LOC VARCHAR2(13) DEFAULT 'X' CHECK (LOC <> 'Y')) TABLESPACE USERS STORAGE (INITIAL 64K)"
        " LOB (A) STORE AS SECUREFILE (X) PARTITION BY RANGE (D) (PARTITION P1 VALUES LESS THAN (1))",
        "CREATE TABLE EMP (EMPNO NUMBER(4) NOT NULL, MGR NUMBER(4), D DATE DEFAULT SYSDATE,"
        " DEPTNO NUMBER(2) REFERENCES DEPT ON DELETE SET NULL,"
        " CONSTRAINT PK_EMP PRIMARY KEY (EMPNO) USING INDEX (CREATE INDEX X ON EMP (EMPNO)) ENABLE VALIDATE,"
        " CONSTRAINT FK FOREIGN KEY (MGR) REFERENCES EMP (EMPNO) DEFERRABLE INITIALLY DEFERRED)",
        "ALTER TABLE EMP ADD ( CONSTRAINT U1 UNIQUE (MGR, D), X NUMBER DEFAULT 1 NOT NULL ) MODIFY (D DATE NULL)"
        " DROP CONSTRAINT U1 CASCADE ENABLE NOVALIDATE CONSTRAINT FK DISABLE PRIMARY KEY CASCADE",
        "ALTER TABLE EMP RENAME COLUMN MGR TO BOSS",
        "ALTER TABLE EMP DROP (X, D) CASCADE CONSTRAINTS CHECKPOINT 10",
        "CREATE OR REPLACE FORCE VIEW V (A, B) AS SELECT EMPNO, DEPTNO FROM EMP WITH READ ONLY CONSTRAINT RO",
        "CREATE UNIQUE INDEX IX ON EMP (UPPER(EMPNO) DESC, DEPTNO) TABLESPACE X COMPUTE STATISTICS",
        "CREATE SEQUENCE S START WITH 1 INCREMENT BY 1 MAXVALUE 999999999999999999999999 NOCACHE CYCLE",
        "BEGIN INSERT INTO DEPT VALUES (1, 'A', 'B'); EXECUTE IMMEDIATE 'DROP TABLE X'; EXCEPTION WHEN OTHERS THEN NULL; END;",
        "SELECT A || B || -C * D / E, SYSDATE - 1 + 1/24, S.NEXTVAL, DATE '2020-01-01', CASE WHEN X THEN Y END || Z FROM T",
        "DROP TABLE DEPT CASCADE CONSTRAINTS PURGE",
    };
    // Each statement, cut after every token, runs or is refused as a
    // database error; nothing else escapes, and the session is left clean.
    for (const char* Statement : Statements) {
        // No statement has to succeed whole; every prefix runs against the same file in turn, so
        // objects made by earlier prefixes stay for later ones.
        const std::string Sql = Statement;
        const TSqlTokens Lexed = Sql_Tokenize(Sql);
        for (size_t Cut = 1; Cut <= Lexed.Tokens.size(); ++Cut) {
            // Token Cut's Offset marks where that token begins, so each Part holds the first Cut
            // tokens and the text between them; the last cut runs the whole statement.
            const std::string Part = Cut < Lexed.Tokens.size() ? Sql.substr(0, Lexed.Tokens[Cut].Offset) : Sql;
            try {
                // Statements go straight to a session cursor, bypassing Error, and any rows a
                // statement returns are fetched to the end so it runs in full.
                TDbSession& Session = Module->SQLConnection1.OpenSession();
                std::unique_ptr<TDbCursor> Cursor = Session.Prepare(Part);
                Cursor->Execute();
                if (Cursor->ReturnsRows())
                    while (Cursor->Fetch()) {
                    }
            } catch (const EDatabaseError& E) {
                // Handlers are tried in order, so the std::exception handler catches only
                // exceptions that are not EDatabaseError; a refusal must carry a non-empty
                // message.
                EXPECT_NE(std::string(E.what()), "") << Part;
            } catch (const std::exception& E) {
                ADD_FAILURE() << Part << ": " << E.what();
            }
            // Whether a prefix ran or was refused, it must leave no transaction open.
            EXPECT_FALSE(Module->SQLConnection1.InTransaction()) << Part;
            // Reading any prefix as a script must not throw either.
            EXPECT_NO_THROW(Db_ReadScript(Part)) << Part;
        }
    }
}

} // namespace
