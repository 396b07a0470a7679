// Oracle's sample schemas load into the embedded engine through
// --run-script without a failure and read back with the values the scripts
// wrote: HR (tables, keys, indexes, sequences, the view, comments, its
// procedures and triggers, and its rows) and the identity columns of the
// newer customer orders schema.
#include "engine_fixture.h"

#include "common/cs_clock.h"
#include "common/cs_date.h"

#include <cstdlib>

namespace {

double At(int Year, int Month, int Day, int Hour, int Minute)
{
    double Date = 0, Time = 0;
    EXPECT_TRUE(Cs_TryEncodeDate(Year, Month, Day, Date));
    EXPECT_TRUE(Cs_TryEncodeTime(Hour, Minute, 0, 0, Time));
    return Cs_ComposeDateTime(Date, Time);
}

class SampleSchemas : public TEngineTest {
protected:
    // Runs the fixture scripts as a user would: tblmnt --run-script.
    void Load(std::vector<std::string> Scripts)
    {
        std::vector<std::string> Words{"--run-script", Alias(), "--user", "scott"};
        for (const std::string& S : Scripts) Words.push_back(std::string(TBLMNT_DB_FIXTURES) + "/" + S);
        setenv("TBLMNT_PASSWORD", "tiger", 1);
        int ExitCode = -1;
        EXPECT_TRUE(RunCommandLine(Words, ExitCode));
        unsetenv("TBLMNT_PASSWORD");
        EXPECT_EQ(ExitCode, 0) << "a statement of the scripts failed";
    }
};

TEST_F(SampleSchemas, HrLoadsAndReadsBackWhatItsScriptsWrote)
{
    Load({"hr_cre.sql", "hr_popul.sql"});
    EXPECT_EQ(Rows("SELECT EMPLOYEE_ID, HIRE_DATE, SALARY, COMMISSION_PCT FROM EMPLOYEES WHERE EMPLOYEE_ID IN (100, 104, 145, 178, 206)"
                   " ORDER BY 1"),
              (TRows{{"100", "2003/06/17 00:00:00", "24000", "<null>"},
                     {"104", "2007/05/21 00:00:00", "6000.75", "<null>"},
                     {"145", "2004/10/01 00:00:00", "14000", "0.4"},
                     {"178", "2007/05/24 00:00:00", "7000", "0.15"},
                     {"206", "2002/06/07 00:00:00", "8300.25", "<null>"}}));
    EXPECT_EQ(Rows("SELECT EMPLOYEE_ID, START_DATE, END_DATE, JOB_ID FROM JOB_HISTORY WHERE EMPLOYEE_ID = 101 ORDER BY START_DATE"),
              (TRows{{"101", "1997/09/21 00:00:00", "2001/10/27 00:00:00", "AC_ACCOUNT"},
                     {"101", "2001/10/28 00:00:00", "2005/03/15 00:00:00", "AC_MGR"}}));
    EXPECT_EQ(Rows("SELECT FIRST_NAME, LAST_NAME, DEPARTMENT_NAME, CITY, COUNTRY_NAME, REGION_NAME, SALARY, COMMISSION_PCT"
                   " FROM EMP_DETAILS_VIEW WHERE EMPLOYEE_ID = 145"),
              (TRows{{"John", "Russell", "Sales", "Oxford", "United Kingdom", "Europe", "14000", "0.4"}}));
    EXPECT_EQ(Rows("SELECT COUNT(*), SUM(SALARY) FROM EMPLOYEES"), (TRows{{"14", "153409"}}));
    EXPECT_EQ(Rows("SELECT COUNTRY_ID, COUNTRY_NAME FROM COUNTRIES WHERE COUNTRY_ID = 'UK'"), (TRows{{"UK", "United Kingdom"}}));
    // The keys (the departments' manager key enabled again), indexes,
    // sequences, comments and units are those of the scripts.
    EXPECT_EQ(Rows("SELECT COUNT(*), SUM(CASE WHEN STATUS = 'ENABLED' THEN 1 ELSE 0 END) FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE IN ('P', 'U', 'R')"),
              (TRows{{"18", "18"}}));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM USER_INDEXES"), "19");
    EXPECT_EQ(Rows("SELECT SEQUENCE_NAME, LAST_NUMBER FROM USER_SEQUENCES ORDER BY 1"),
              (TRows{{"DEPARTMENTS_SEQ", "280"}, {"EMPLOYEES_SEQ", "207"}, {"LOCATIONS_SEQ", "3300"}}));
    EXPECT_EQ(Value("SELECT COMMENTS FROM USER_COL_COMMENTS WHERE TABLE_NAME = 'REGIONS' AND COLUMN_NAME = 'REGION_ID'"),
              "Primary key of regions table.");
    EXPECT_EQ(Rows("SELECT OBJECT_NAME, OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_TYPE IN ('PROCEDURE', 'TRIGGER') ORDER BY 1"),
              (TRows{{"ADD_JOB_HISTORY", "PROCEDURE"}, {"SECURE_DML", "PROCEDURE"}, {"SECURE_EMPLOYEES", "TRIGGER"},
                     {"UPDATE_JOB_HISTORY", "TRIGGER"}}));

    // The row trigger keeps the job history through the procedure.
    TFixedClock Clock(At(2025, 6, 4, 10, 0));   // a Wednesday
    Run("UPDATE EMPLOYEES SET JOB_ID = 'AD_VP' WHERE EMPLOYEE_ID = 104");
    EXPECT_EQ(Rows("SELECT START_DATE, END_DATE, JOB_ID, DEPARTMENT_ID FROM JOB_HISTORY WHERE EMPLOYEE_ID = 104"),
              (TRows{{"2007/05/21 00:00:00", "2025/06/04 10:00:00", "IT_PROG", "60"}}));
    // The statement trigger, once enabled, keeps changes to office hours.
    Run("ALTER TRIGGER SECURE_EMPLOYEES ENABLE");
    Run("UPDATE EMPLOYEES SET SALARY = SALARY + 1 WHERE EMPLOYEE_ID = 206");
    Clock.Set(At(2025, 6, 1, 10, 0));   // a Sunday
    const std::string Before = Snapshot();
    EXPECT_EQ(Error("UPDATE EMPLOYEES SET JOB_ID = 'AD_PRES', SALARY = 1 WHERE EMPLOYEE_ID = 206"),
              "ORA-20205: You may only make changes during normal office hours");
    EXPECT_EQ(Snapshot(), Before);
    Run("ALTER TRIGGER SECURE_EMPLOYEES DISABLE");
    Run("DELETE FROM JOB_HISTORY WHERE EMPLOYEE_ID = 104");
    EXPECT_EQ(Value("SELECT SALARY FROM EMPLOYEES WHERE EMPLOYEE_ID = 206"), "8301.25");
}

TEST_F(SampleSchemas, IdentityColumnsNumberRowsAsOraclesDo)
{
    Load({"co_identity.sql"});
    EXPECT_EQ(Rows("SELECT CUSTOMER_ID, FULL_NAME FROM CUSTOMERS ORDER BY 1"),
              (TRows{{"1", "Tammy Bryant"}, {"2", "Roy White"}, {"3", "Gary Jenkins"}}));
    EXPECT_EQ(Rows("SELECT ORDER_ID, ORDER_DATETIME FROM ORDERS ORDER BY 1"),
              (TRows{{"1000", "2018/02/04 13:20:22.245676"}, {"1001", "2018/02/05 09:01:02.500000"}}));
    EXPECT_EQ(Value("SELECT SUM(UNIT_PRICE * QUANTITY) FROM ORDER_ITEMS WHERE ORDER_ID = 1000"), "108.64");
    ExpectCases({
        // BY DEFAULT ON NULL: a value given is taken, a NULL numbered.
        {"INSERT INTO CUSTOMERS (CUSTOMER_ID, EMAIL_ADDRESS, FULL_NAME) VALUES (50, 'a@x', 'A')", "SELECT MAX(CUSTOMER_ID) FROM CUSTOMERS", "50"},
        {"INSERT INTO CUSTOMERS (CUSTOMER_ID, EMAIL_ADDRESS, FULL_NAME) VALUES (NULL, 'b@x', 'B')",
         "SELECT CUSTOMER_ID FROM CUSTOMERS WHERE FULL_NAME = 'B'", "4"},
        // GENERATED ALWAYS: no value given, no change.
        {"INSERT INTO SHIPMENTS (SHIPMENT_ID, STORE_ID, CUSTOMER_ID, DELIVERY_ADDRESS, SHIPMENT_STATUS) VALUES (9, 1, 1, 'x', 'y')", "",
         "ORA-32795: cannot insert into a generated always identity column"},
        {"UPDATE SHIPMENTS SET SHIPMENT_ID = 9", "", "ORA-32796: cannot update a generated always identity column"},
        {"INSERT INTO SHIPMENTS (STORE_ID, CUSTOMER_ID, DELIVERY_ADDRESS, SHIPMENT_STATUS) SELECT 2, 2, 'z', 'OPEN' FROM DUAL",
         "SELECT MAX(SHIPMENT_ID) FROM SHIPMENTS", "2"},
        // BY DEFAULT without ON NULL: a NULL given is a NULL in a key.
        {"CREATE TABLE T (ID NUMBER GENERATED BY DEFAULT AS IDENTITY (START WITH 10 INCREMENT BY 5), NAME VARCHAR2(5))",
         "SELECT COUNT(*) FROM T", "0"},
        {"INSERT INTO T (NAME) VALUES ('a')", "SELECT ID FROM T", "10"},
        {"INSERT INTO T (ID, NAME) VALUES (NULL, 'b')", "", "ORA-01400: cannot insert NULL into (\"SCOTT\".\"T\".\"ID\")"},
        // The identity goes with the table through a rebuild and a rename.
        {"ALTER TABLE T ADD (NOTE VARCHAR2(10))", "SELECT IDENTITY_COLUMN FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'T' AND COLUMN_NAME = 'ID'", "YES"},
        {"ALTER TABLE T RENAME TO T2", "SELECT GENERATION_TYPE FROM USER_TAB_IDENTITY_COLS WHERE TABLE_NAME = 'T2'", "BY DEFAULT"},
        {"INSERT INTO T2 (NAME) VALUES ('c')", "SELECT MAX(ID) FROM T2", "15"},
        {"DROP SEQUENCE ISEQ$$_6", "", "ORA-32794: cannot drop a system-generated sequence"},
        {"DROP TABLE T2", "SELECT COUNT(*) FROM USER_SEQUENCES", "5"},
    });
}

} // namespace
