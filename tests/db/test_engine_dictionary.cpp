// Oracle's dictionary views of the embedded engine, with Oracle's column
// names and meanings, each read with one query for all tables of a small
// schema.
#include "engine_fixture.h"

namespace {

// One dictionary query and the whole of its expected result.
struct TViewCase {
    const char* Query;
    TRows Expected;
};

class EngineDictionary : public TEngineTest {};

// One small schema exercises each view: two tables with every constraint kind, a plain index and
// an expression index, a view, an identity column and a sequence.
TEST_F(EngineDictionary, ViewsDescribeTheSchemaAsOraclesDo)
{
    Run("CREATE TABLE DEPT (DEPTNO NUMBER(2) CONSTRAINT PK_DEPT PRIMARY KEY, DNAME VARCHAR2(14 CHAR) NOT NULL, CODE CHAR(3),"
        " CONSTRAINT UQ_DEPT_CODE UNIQUE (CODE))");
    // The identity column gives a system sequence, ISEQ$$_1, that appears in USER_SEQUENCES with
    // LAST_NUMBER 100 and as the column's DATA_DEFAULT.
    Run("CREATE TABLE EMP (ID INTEGER GENERATED ALWAYS AS IDENTITY (START WITH 100),"
        " NAME NVARCHAR2(10), SAL NUMBER(7,2) DEFAULT 0 CONSTRAINT CK_SAL CHECK (SAL >= 0), HIRED DATE DEFAULT SYSDATE,"
        " STAMP TIMESTAMP(3), PHOTO BLOB, TAG RAW(8), RATE FLOAT, DEPTNO NUMBER(2),"
        " CONSTRAINT PK_EMP PRIMARY KEY (ID), CONSTRAINT FK_EMP_DEPT FOREIGN KEY (DEPTNO) REFERENCES DEPT ON DELETE CASCADE)");
    // Because of its DESC column, the index is listed as FUNCTION-BASED NORMAL, like the
    // expression index below.
    Run("CREATE INDEX IX_EMP_NAME ON EMP (NAME DESC, SAL)");
    // In USER_IND_COLUMNS, the column name of this index is the expression itself, UPPER(NAME).
    Run("CREATE INDEX IX_EMP_UPPER ON EMP (UPPER(NAME))");
    Run("CREATE VIEW V_EMP AS SELECT ID, NAME FROM EMP WHERE SAL > 0");
    // No NEXTVAL is ever taken, so LAST_NUMBER stays at the start value of 50.
    Run("CREATE SEQUENCE SEQ_DEPT START WITH 50 INCREMENT BY 10");
    // Lengths follow the declared semantics: DNAME's 14 characters give DATA_LENGTH 56 (14 × 4)
    // with CHAR_USED C, NVARCHAR2(10) gives 20, and CHAR(3) in bytes gives 3 with B; USER_OBJECTS
    // counts 5 indexes, the two created ones plus one each for PK_DEPT, PK_EMP and UQ_DEPT_CODE.
    const TViewCase Cases[] = {
        {"SELECT TABLE_NAME, STATUS, TEMPORARY FROM USER_TABLES ORDER BY 1", {{"DEPT", "VALID", "N"}, {"EMP", "VALID", "N"}}},
        {"SELECT TABLE_NAME, COLUMN_NAME, COLUMN_ID, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE, DATA_DEFAULT,"
         " CHAR_LENGTH, CHAR_USED, IDENTITY_COLUMN FROM USER_TAB_COLUMNS ORDER BY TABLE_NAME, COLUMN_ID",
         {{"DEPT", "DEPTNO", "1", "NUMBER", "22", "2", "0", "N", "<null>", "0", "<null>", "NO"},
          {"DEPT", "DNAME", "2", "VARCHAR2", "56", "<null>", "<null>", "N", "<null>", "14", "C", "NO"},
          {"DEPT", "CODE", "3", "CHAR", "3", "<null>", "<null>", "Y", "<null>", "3", "B", "NO"},
          {"EMP", "ID", "1", "NUMBER", "22", "<null>", "0", "N", "\"SCOTT\".\"ISEQ$$_1\".nextval", "0", "<null>", "YES"},
          {"EMP", "NAME", "2", "NVARCHAR2", "20", "<null>", "<null>", "Y", "<null>", "10", "C", "NO"},
          {"EMP", "SAL", "3", "NUMBER", "22", "7", "2", "Y", "0", "0", "<null>", "NO"},
          {"EMP", "HIRED", "4", "DATE", "7", "<null>", "<null>", "Y", "SYSDATE", "0", "<null>", "NO"},
          {"EMP", "STAMP", "5", "TIMESTAMP(3)", "11", "<null>", "3", "Y", "<null>", "0", "<null>", "NO"},
          {"EMP", "PHOTO", "6", "BLOB", "4000", "<null>", "<null>", "Y", "<null>", "0", "<null>", "NO"},
          {"EMP", "TAG", "7", "RAW", "8", "<null>", "<null>", "Y", "<null>", "0", "<null>", "NO"},
          {"EMP", "RATE", "8", "FLOAT", "22", "126", "<null>", "Y", "<null>", "0", "<null>", "NO"},
          {"EMP", "DEPTNO", "9", "NUMBER", "22", "2", "0", "Y", "<null>", "0", "<null>", "NO"},
          {"V_EMP", "ID", "1", "NUMBER", "22", "<null>", "0", "Y", "<null>", "0", "<null>", "NO"},
          {"V_EMP", "NAME", "2", "NVARCHAR2", "20", "<null>", "<null>", "Y", "<null>", "10", "C", "NO"}}},
        {"SELECT INDEX_NAME, INDEX_TYPE, TABLE_NAME, UNIQUENESS, CONSTRAINT_INDEX FROM USER_INDEXES ORDER BY 1",
         {{"IX_EMP_NAME", "FUNCTION-BASED NORMAL", "EMP", "NONUNIQUE", "NO"},
          {"IX_EMP_UPPER", "FUNCTION-BASED NORMAL", "EMP", "NONUNIQUE", "NO"},
          {"PK_DEPT", "NORMAL", "DEPT", "UNIQUE", "YES"},
          {"PK_EMP", "NORMAL", "EMP", "UNIQUE", "YES"},
          {"UQ_DEPT_CODE", "NORMAL", "DEPT", "UNIQUE", "YES"}}},
        {"SELECT INDEX_NAME, TABLE_NAME, COLUMN_NAME, COLUMN_POSITION, DESCEND FROM USER_IND_COLUMNS ORDER BY 1, 4",
         {{"IX_EMP_NAME", "EMP", "NAME", "1", "DESC"},
          {"IX_EMP_NAME", "EMP", "SAL", "2", "ASC"},
          {"IX_EMP_UPPER", "EMP", "UPPER(NAME)", "1", "ASC"},
          {"PK_DEPT", "DEPT", "DEPTNO", "1", "ASC"},
          {"PK_EMP", "EMP", "ID", "1", "ASC"},
          {"UQ_DEPT_CODE", "DEPT", "CODE", "1", "ASC"}}},
        {"SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME, SEARCH_CONDITION, R_CONSTRAINT_NAME, DELETE_RULE, STATUS, INDEX_NAME"
         " FROM USER_CONSTRAINTS WHERE CONSTRAINT_NAME NOT LIKE 'SYS%' ORDER BY 1",
         {{"CK_SAL", "C", "EMP", "SAL >= 0", "<null>", "<null>", "ENABLED", "<null>"},
          {"FK_EMP_DEPT", "R", "EMP", "<null>", "PK_DEPT", "CASCADE", "ENABLED", "<null>"},
          {"PK_DEPT", "P", "DEPT", "<null>", "<null>", "<null>", "ENABLED", "PK_DEPT"},
          {"PK_EMP", "P", "EMP", "<null>", "<null>", "<null>", "ENABLED", "PK_EMP"},
          {"UQ_DEPT_CODE", "U", "DEPT", "<null>", "<null>", "<null>", "ENABLED", "UQ_DEPT_CODE"}}},
        {"SELECT CONSTRAINT_NAME, TABLE_NAME, COLUMN_NAME, POSITION FROM USER_CONS_COLUMNS WHERE CONSTRAINT_NAME NOT LIKE 'SYS%'"
         " ORDER BY 1",
         {{"CK_SAL", "EMP", "SAL", "<null>"},
          {"FK_EMP_DEPT", "EMP", "DEPTNO", "1"},
          {"PK_DEPT", "DEPT", "DEPTNO", "1"},
          {"PK_EMP", "EMP", "ID", "1"},
          {"UQ_DEPT_CODE", "DEPT", "CODE", "1"}}},
        {"SELECT VIEW_NAME, TEXT FROM USER_VIEWS", {{"V_EMP", "SELECT ID, NAME FROM EMP WHERE SAL > 0"}}},
        {"SELECT TABLE_NAME, COLUMN_NAME, GENERATION_TYPE, SEQUENCE_NAME, SUBSTR(IDENTITY_OPTIONS, 1, 32) FROM USER_TAB_IDENTITY_COLS",
         {{"EMP", "ID", "ALWAYS", "ISEQ$$_1", "START WITH: 100, INCREMENT BY: 1"}}},
        {"SELECT SEQUENCE_NAME, INCREMENT_BY, LAST_NUMBER FROM USER_SEQUENCES ORDER BY 1",
         {{"ISEQ$$_1", "1", "100"}, {"SEQ_DEPT", "10", "50"}}},
        {"SELECT OBJECT_TYPE, COUNT(*) FROM USER_OBJECTS GROUP BY OBJECT_TYPE ORDER BY 1",
         {{"INDEX", "5"}, {"SEQUENCE", "2"}, {"TABLE", "2"}, {"VIEW", "1"}}},
    };
    // Each case is compared whole, and the failure names its query; EXPECT_EQ lets the remaining
    // cases run after one fails.
    for (const TViewCase& C : Cases) EXPECT_EQ(Rows(C.Query), C.Expected) << C.Query;
}

} // namespace
