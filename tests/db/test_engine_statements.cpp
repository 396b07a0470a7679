// The embedded engine reads statements as Oracle does: names qualified by
// the schema's owner, exactly one statement per text, Oracle's errors with
// the engine's own text as their detail, ALTER SESSION, and a refusal that
// names what the engine cannot give. Each refusal changes nothing.
#include "engine_fixture.h"

namespace {

// Each test starts with two employees, 7839 KING and 7566 JONES, and a sequence S that has not yet
// been used.
class EngineStatements : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        Run("CREATE TABLE EMP (EMPNO NUMBER(4) PRIMARY KEY, ENAME VARCHAR2(10), HIREDATE DATE, SAL NUMBER(7,2))");
        Run("CREATE SEQUENCE S");
        Run("INSERT INTO EMP VALUES (7839, 'KING', DATE '1981-11-17', 5000)");
        Run("INSERT INTO EMP VALUES (7566, 'JONES', DATE '1981-04-02', 2975)");
    }
};

TEST_F(EngineStatements, TheOwnersNamesMayBeQualified)
{
    // The cases run in order and share their changes: the first S.NEXTVAL gives 1, so SMITH gets
    // EMPNO 1, which the next two cases update and then delete, bringing the count back to 2.
    ExpectCases({
        {"SELECT COUNT(*) FROM SCOTT.EMP", "", "2"},
        {"SELECT COUNT(*) FROM \"SCOTT\".\"EMP\" E", "", "2"},
        {"SELECT scott.emp.ename FROM scott.emp WHERE scott.emp.empno = 7839", "", "KING"},
        {"INSERT INTO SCOTT.EMP (EMPNO, ENAME) VALUES (SCOTT.S.NEXTVAL, 'SMITH')", "SELECT ENAME FROM EMP WHERE EMPNO = 1", "SMITH"},
        {"UPDATE SCOTT.EMP E SET E.SAL = 800 WHERE E.EMPNO = 1", "SELECT SAL FROM EMP WHERE EMPNO = 1", "800"},
        {"DELETE SCOTT.EMP WHERE EMPNO = 1", "SELECT COUNT(*) FROM EMP", "2"},
        {"COMMENT ON TABLE SCOTT.EMP IS '社員'", "SELECT COMMENTS FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'EMP'", "社員"},
        {"CREATE VIEW SCOTT.V_EMP AS SELECT ENAME FROM SCOTT.EMP", "SELECT COUNT(*) FROM SCOTT.V_EMP", "2"},
        {"SELECT COUNT(*) FROM SYS.DUAL", "", "1"},
        {"SELECT USER FROM DUAL", "", "SCOTT"},
        // Another owner holds nothing here.
        {"SELECT * FROM HR.EMP", "", "ORA-00942: table or view does not exist"},
        {"INSERT INTO HR.EMP (EMPNO) VALUES (2)", "", "ORA-00942: table or view does not exist"},
        {"UPDATE \"scott\".EMP SET SAL = 0", "", "ORA-00942: table or view does not exist"},
        {"SELECT HR.S.NEXTVAL FROM DUAL", "", "ORA-02289: sequence does not exist"},
        {"CREATE TABLE HR.T (X NUMBER)", "", "ORA-01031: insufficient privileges"},
        {"COMMENT ON TABLE HR.EMP IS 'x'", "", "ORA-00942: table or view does not exist"},
        {"SELECT * FROM EMP@REMOTE", "", "ORA-03001: unimplemented feature: database links"},
    });
}

TEST_F(EngineStatements, ATextIsOneStatementOrNothingRuns)
{
    Run("CREATE TABLE S2 (A NUMBER)");
    Run("INSERT INTO S2 VALUES (1)");
    // Every text with a second statement is refused as a whole; the last case still finds employee
    // 7839, which shows that none of the DELETEs ran and that a single trailing semicolon is
    // accepted.
    ExpectCases({
        {"CREATE TABLE X2 AS SELECT * FROM EMP; DELETE FROM EMP", "", "ORA-00933: SQL command not properly ended"},
        {"CREATE OR REPLACE VIEW V1 AS SELECT * FROM S2; DROP TABLE EMP", "", "ORA-00933"},
        {"CREATE INDEX I2 ON S2 (A) WHERE A > 0; DELETE FROM EMP", "", "ORA-00933"},
        {"CREATE INDEX I2 ON S2 (A) WHERE A > 0", "", "ORA-00933"},
        {"ROLLBACK TO SP1; DELETE FROM EMP", "", "ORA-00933"},
        {"SELECT 1 FROM DUAL; DELETE FROM EMP", "", "ORA-00933"},
        {"UPDATE EMP SET SAL = 0; DELETE FROM EMP", "", "ORA-00933"},
        {"COMMENT ON TABLE EMP IS 'x'; DELETE FROM EMP", "", "ORA-00933"},
        {"ALTER SESSION SET NLS_LANGUAGE = AMERICAN; DELETE FROM EMP", "", "ORA-00933"},
        {"BEGIN NULL; END; DELETE FROM EMP", "", "ORA-00933"},
        {"CREATE PROCEDURE P AS BEGIN NULL; END; DELETE FROM EMP", "", "ORA-00933"},
        {"SELECT * FROM EMP;", "", "7839"},
    });
}

TEST_F(EngineStatements, NameAndSyntaxErrorsAreOracles)
{
    // Where the engine has its own text, it follows Oracle's in parentheses, as in "(no such
    // table: NOSUCH)".
    ExpectCases({
        {"UPDATE NOSUCH SET X = 1", "", "ORA-00942: table or view does not exist (no such table: NOSUCH)"},
        {"SELECT * FROM NOSUCH", "", "ORA-00942: table or view does not exist"},
        {"SELECT NOPE FROM EMP", "", "ORA-00904: \"NOPE\": invalid identifier (no such column: NOPE)"},
        {"SELECT E.NOPE FROM EMP E", "", "ORA-00904: \"E\".\"NOPE\": invalid identifier"},
        {"SELECT NO_FUNCTION(1) FROM DUAL", "", "ORA-00904: \"NO_FUNCTION\": invalid identifier"},
        {"SELECT MEDIAN(SAL) FROM EMP", "", "ORA-03001: unimplemented feature: function MEDIAN"},
        {"UPDAT EMP SET SAL = 1", "", "ORA-00900: invalid SQL statement"},
        {"SELECT * FROM EMP WHER SAL = 1", "", "ORA-00933: SQL command not properly ended (near \"SAL\": syntax error)"},
        {"SELECT * FROM", "", "ORA-00921: unexpected end of SQL command"},
        {"INSERT INTO EMP (EMPNO) VALUES (1, 2)", "", "ORA-00913: too many values"},
        {"INSERT INTO EMP (EMPNO, ENAME) VALUES (1)", "", "ORA-00947: not enough values"},
        {"INSERT INTO EMP (EMPNO, ENAME) SELECT EMPNO FROM EMP", "", "ORA-00947: not enough values"},
        {"SELECT SUBSTR('x') FROM DUAL", "", "ORA-00909: invalid number of arguments"},
        {"PRAGMA foreign_keys = OFF", "", "ORA-00900: invalid SQL statement (PRAGMA)"},
        {"INSERT OR REPLACE INTO EMP (EMPNO) VALUES (7839)", "", "ORA-00900"},
        {"INSERT INTO EMP (EMPNO) VALUES (7839) ON CONFLICT DO NOTHING", "", "ORA-00933"},
    });
}

TEST_F(EngineStatements, AlterSessionSetsWhatTheEngineKnows)
{
    // Settings stay for the later cases: after NLS_LENGTH_SEMANTICS = CHAR, VARCHAR2(2) holds two
    // characters, so '日本' fits A, while B, declared as 2 BYTE, refuses it with ORA-12899.
    ExpectCases({
        {"ALTER SESSION SET NLS_LANGUAGE=American", "SELECT TO_CHAR(HIREDATE, 'DD-MON-YYYY') FROM EMP WHERE EMPNO = 7839",
         "17-NOV-1981"},
        {"ALTER SESSION SET NLS_TERRITORY = AMERICA NLS_NUMERIC_CHARACTERS = '.,'", "SELECT 1 FROM DUAL", "1"},
        {"ALTER SESSION SET CURRENT_SCHEMA = scott", "SELECT COUNT(*) FROM EMP", "2"},
        {"ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD'", "SELECT TO_CHAR(HIREDATE) FROM EMP WHERE EMPNO = 7839", "1981-11-17"},
        {"ALTER SESSION SET NLS_LENGTH_SEMANTICS = CHAR", "SELECT 1 FROM DUAL", "1"},
        {"CREATE TABLE T (A VARCHAR2(2), B VARCHAR2(2 BYTE))", "SELECT CHAR_USED FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'T' AND COLUMN_NAME = 'A'", "C"},
        {"INSERT INTO T (A) VALUES ('日本')", "SELECT A FROM T", "日本"},
        {"INSERT INTO T (B) VALUES ('日本')", "", "ORA-12899"},
        {"ALTER SESSION SET NLS_LANGUAGE = JAPANESE", "", "ORA-03001: unimplemented feature: ALTER SESSION SET NLS_LANGUAGE = JAPANESE"},
        {"ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'", "", "ORA-03001: unimplemented feature: ALTER SESSION SET NLS_NUMERIC_CHARACTERS"},
        {"ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-QQ-XX'", "", "ORA-01821: date format not recognized"},
        {"ALTER SESSION SET NLS_LENGTH_SEMANTICS = WORDS", "", "ORA-12705"},
        {"ALTER SESSION SET CURRENT_SCHEMA = HR", "", "ORA-01435: user does not exist"},
        {"ALTER SESSION SET OPTIMIZER_MODE = ALL_ROWS", "", "ORA-03001: unimplemented feature: ALTER SESSION SET OPTIMIZER_MODE"},
        {"ALTER SESSION ENABLE PARALLEL DML", "", "ORA-03001: unimplemented feature: ALTER SESSION ENABLE PARALLEL"},
    });
    // A refused setting leaves the others of its statement unset too.
    EXPECT_TRUE(Begins(Error("ALTER SESSION SET NLS_DATE_FORMAT = 'DD.MM.YYYY' NLS_SORT = GERMAN"), "ORA-03001"));
    // The earlier 'YYYY-MM-DD' still holds, so the refused statement set neither the date format
    // nor NLS_SORT.
    EXPECT_EQ(Value("SELECT TO_CHAR(HIREDATE) FROM EMP WHERE EMPNO = 7839"), "1981-11-17");
}

TEST_F(EngineStatements, WhatTheEngineCannotGiveIsRefusedByName)
{
    // A table for the refused statements to name; none of them is ever run against it.
    Run("CREATE TABLE P (ID NUMBER, DETAILS VARCHAR2(4000), STORE VARCHAR2(10), QTY NUMBER)");
    // The second group's values follow from the data: SAL 5000 puts KING first and JONES second,
    // MINUS leaves 7566, and NVL, CONCAT and INITCAP join into "xabHello World".
    ExpectCases({
        {"CREATE VIEW PRODUCT_REVIEWS AS SELECT P.ID, R.RATING FROM P, JSON_TABLE (P.DETAILS, '$' COLUMNS (RATING INTEGER PATH '$.rating')) R",
         "", "ORA-03001: unimplemented feature: JSON_TABLE"},
        {"CREATE VIEW STORE_ORDERS AS SELECT STORE, SUM(QTY) Q FROM P GROUP BY GROUPING SETS (STORE, ())", "",
         "ORA-03001: unimplemented feature: GROUPING SETS"},
        {"CREATE VIEW ITEMS AS SELECT LISTAGG (STORE, ', ' ON OVERFLOW TRUNCATE '...' WITH COUNT) WITHIN GROUP (ORDER BY ID) I FROM P", "",
         "ORA-03001: unimplemented feature: LISTAGG ... ON OVERFLOW"},
        {"SELECT STORE FROM P GROUP BY ROLLUP (STORE)", "", "ORA-03001: unimplemented feature: ROLLUP"},
        {"MERGE INTO P USING EMP E ON (P.ID = E.EMPNO) WHEN NOT MATCHED THEN INSERT (ID) VALUES (E.EMPNO)", "",
         "ORA-03001: unimplemented feature: MERGE"},
        {"SELECT ENAME FROM EMP START WITH EMPNO = 7839 CONNECT BY PRIOR EMPNO = SAL", "", "ORA-03001: unimplemented feature: hierarchical queries"},
        {"SELECT * FROM P PIVOT (SUM(QTY) FOR STORE IN ('A', 'B'))", "", "ORA-03001: unimplemented feature: PIVOT"},
        {"SELECT * FROM EMP WHERE ROWNUM <= 1", "", "ORA-03001: unimplemented feature: ROWNUM"},
        {"SELECT * FROM EMP E, P WHERE E.EMPNO = P.ID (+)", "", "ORA-03001: unimplemented feature: the outer join operator (+)"},
        {"SELECT * FROM EMP FOR UPDATE", "", "ORA-03001: unimplemented feature: SELECT ... FOR UPDATE"},
        {"SELECT MAX(ENAME) KEEP (DENSE_RANK FIRST ORDER BY SAL) FROM EMP", "", "ORA-03001: unimplemented feature: KEEP"},
        {"SELECT LAG(SAL) IGNORE NULLS OVER (ORDER BY EMPNO) FROM EMP", "", "ORA-03001: unimplemented feature: IGNORE NULLS"},
        {"SELECT RATIO_TO_REPORT(SAL) OVER () FROM EMP", "", "ORA-03001: unimplemented feature: function RATIO_TO_REPORT"},
        {"SELECT HIREDATE + INTERVAL '1' DAY FROM EMP", "", "ORA-03001: unimplemented feature: INTERVAL literals"},
        {"INSERT ALL INTO P (ID) VALUES (1) SELECT * FROM DUAL", "", "ORA-03001: unimplemented feature: multitable INSERT"},
        // What the engine gives in its own words.
        {"SELECT ENAME FROM EMP ORDER BY SAL DESC FETCH FIRST 1 ROWS ONLY", "", "KING"},
        {"SELECT ENAME FROM EMP ORDER BY SAL DESC OFFSET 1 ROWS FETCH NEXT 1 ROW ONLY", "", "JONES"},
        {"SELECT EMPNO FROM EMP MINUS SELECT 7839 FROM DUAL", "", "7566"},
        {"SELECT RANK() OVER (ORDER BY SAL DESC) FROM EMP ORDER BY 1", "", "1"},
        {"SELECT NVL(NULL, 'x') || CONCAT('a', 'b') || INITCAP('hello world') FROM DUAL", "", "xabHello World"},
        {"SELECT GREATEST(1, 5, 3) || LEAST('b', 'a') FROM DUAL", "", "5a"},
    });
}

} // namespace
