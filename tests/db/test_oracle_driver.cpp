// The Oracle driver's own parts: loading the client library, connect
// identifiers, its conversions of Oracle's value forms, field descriptions
// from describe data, origins from the select list, and the contract with
// the client (handles returned, prefetch, error texts), checked against the
// tests' stand-in client.
#include "db_driver_fixture.h"
#include "standin_counters.h"

#include "common/cs_message.h"
#include "db/oracle/oracle_compile.h"
#include "db/oracle/oracle_cursor.h"
#include "db/oracle/oracle_origins.h"
#include "db/oracle/oracle_values.h"
#include "db/tools/cs_query.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every failed DbExConnect message is expected to begin with this prefix, followed directly by the
// client's error text.
const std::string ConnectPrefix = "*E:DbEx Connectでエラー発生\r\n";

// Writes each byte as two upper-case hex digits, with single spaces between bytes. For example,
// byte 0xC1 gives 0xC1 >> 4 = 12, which is 'C', and 0xC1 & 15 = 1, which is '1'. An empty input
// gives an empty text.
std::string Hex(const std::string& Bytes)
{
    static const char Digits[] = "0123456789ABCDEF";
    std::string Text;
    for (unsigned char C : Bytes) {
        if (!Text.empty()) Text += ' ';
        Text += Digits[C >> 4];
        Text += Digits[C & 15];
    }
    return Text;
}

// ---- Oracle's value forms ---------------------------------------------------------

TEST(OracleNumber, BytesAsOracleStoresThem)
{
    // Length byte, exponent byte, base-100 digits (negative: 101 - d, 102 at the end).
    const std::pair<const char*, const char*> Cases[] = {
        {"0", "01 80"},           {"1", "02 C1 02"},          {"-1", "03 3E 64 66"},
        {"100", "02 C2 02"},      {"123.45", "04 C2 02 18 2E"}, {"-123.45", "05 3D 64 4E 38 66"},
        {"0.05", "02 C0 06"},     {"12.50", "03 C1 0D 33"},   {"-0.001", "03 40 5B 66"},
    };
    // Each text must encode, and its bytes are compared as spaced hex, so a wrong byte shows up in
    // the failure message.
    for (const auto& [Text, Bytes] : Cases) {
        const std::optional<std::string> Encoded = Ora_TextToVarnum(Text);
        ASSERT_TRUE(Encoded) << Text;
        EXPECT_EQ(Hex(*Encoded), Bytes) << Text;
    }
}

TEST(OracleNumber, TextsComeBackInTheLayersForm)
{
    const std::pair<const char*, const char*> Cases[] = {
        {"0.30000000000000004", "0.30000000000000004"},
        {"-42", "-42"},
        {"12.50", "12.5"},
        {"1e-3", "0.001"},
        {"1200000.5", "1200000.5"},
        {"1E+20", "100000000000000000000"},
        {"1E+21", "1E+21"},
        {"-0.00000015", "-0.00000015"},
        {"1E-8", "1E-08"},
        {"123456789012345678901234567890", "1.2345678901234567890123456789E+29"},
        {"9007199254740993", "9007199254740993"},
        {"-0", "0"},
        {"1E-130", "1E-130"},
        // More than 20 base-100 digits: rounded like Oracle rounds.
        {"1234567890123456789012345678901234567890123", "1.23456789012345678901234567890123456789E+42"},
        {"0.99999999999999999999999999999999999999999999", "1"},
    };
    // Round trip: text is encoded, then read back by Ora_VarnumToText. The expected texts show the
    // normalised forms: trailing fraction zeros dropped, exponents expanded up to 1E+20 and kept
    // from 1E+21, "-0" read as "0", and inputs longer than the digit limit rounded.
    for (const auto& [Input, Expected] : Cases) {
        const std::optional<std::string> Bytes = Ora_TextToVarnum(Input);
        ASSERT_TRUE(Bytes) << Input;
        std::string Buffer = *Bytes;
        // The reader is handed a buffer of the full fixed size, zero-padded after the encoded
        // bytes, the way a fetched value arrives.
        Buffer.resize(OraVarnumSize, '\0');
        const std::optional<std::string> Text = Ora_VarnumToText(reinterpret_cast<const unsigned char*>(Buffer.data()), Buffer.size());
        ASSERT_TRUE(Text) << Input;
        EXPECT_EQ(*Text, Expected) << Input;
    }
    // The encoder refuses these inputs: empty, non-numeric, a dangling exponent, a lone point, a
    // comma as decimal mark, an exponent beyond the range, and "Inf".
    for (const char* Bad : {"", "abc", "1e", ".", "1,5", "1E+126", "Inf"}) EXPECT_FALSE(Ora_TextToVarnum(Bad)) << Bad;
    // Three hand-made byte forms: one must read as "Inf", one as "-Inf", and one the reader must
    // refuse.
    const unsigned char Infinity[] = {2, 0xFF, 101}, MinusInfinity[] = {1, 0x00}, Broken[] = {3, 0xC1, 0, 5};
    EXPECT_EQ(Ora_VarnumToText(Infinity, sizeof Infinity), "Inf");
    EXPECT_EQ(Ora_VarnumToText(MinusInfinity, sizeof MinusInfinity), "-Inf");
    EXPECT_FALSE(Ora_VarnumToText(Broken, sizeof Broken));
}

TEST(OracleDate, SevenBytesBothWays)
{
    // Dates at both ends of the range and a leap day must survive text, then seven bytes, then
    // text unchanged.
    for (const char* Text : {"2025/06/02 13:45:07", "0001/01/01 00:00:00", "9999/12/31 23:59:59", "2024/02/29 12:00:00"}) {
        unsigned char Bytes[OraDateSize];
        ASSERT_TRUE(Ora_TextToDate(Text, Bytes)) << Text;
        EXPECT_EQ(Ora_DateToText(Bytes), Text);
    }
    unsigned char Bytes[OraDateSize];
    ASSERT_TRUE(Ora_TextToDate("2025/06/02 13:45:07", Bytes));
    // Pins the exact stored bytes of one date, not just the round trip.
    EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(Bytes), OraDateSize)), "78 7D 06 02 0E 2E 08");
    // The encoder refuses dashes instead of slashes, 29 February in a non-leap year, and a date
    // without its time part.
    for (const char* Bad : {"2025-06-02 13:45:07", "2025/02/29 00:00:00", "2025/06/02"}) EXPECT_FALSE(Ora_TextToDate(Bad, Bytes)) << Bad;
}

TEST(OracleTimestamp, CarriesExactlyTheColumnsFractionDigits)
{
    // The column's digit count decides the fraction. With 0 digits a bare trailing point is
    // dropped. A short fraction is zero-padded (".5" at 3 gives ".500"). A long one is cut, not
    // rounded (".123456789" at 6 gives ".123456", not ".123457"). A missing fraction at 2 digits
    // gives ".00".
    const std::tuple<const char*, int, const char*> Cases[] = {
        {"2025/06/02 13:45:07.", 0, "2025/06/02 13:45:07"},
        {"2025/06/02 13:45:07.123456", 6, "2025/06/02 13:45:07.123456"},
        {"2025/06/02 13:45:07.5", 3, "2025/06/02 13:45:07.500"},
        {"2025/06/02 13:45:07.123456789", 6, "2025/06/02 13:45:07.123456"},
        {"2025/06/02 13:45:07", 2, "2025/06/02 13:45:07.00"},
    };
    for (const auto& [Text, Digits, Expected] : Cases) EXPECT_EQ(Ora_TimestampText(Text, Digits), Expected) << Text;
}

// ---- Describe data through the shared type table -------------------------------

struct TDescribeCase {
    // Describe data as the client would report it for one select-list column.
    TOraColumnInfo Info;
    // Expected field class name from the shared type table.
    const char* ClassName;
    // Expected field size. In the cases below it is 0 for numeric, date and large-object classes.
    int Size;
    int DisplayWidth;
    // In every case Required is the inverse of Nullable, and ReadOnly is set only for the
    // time-zone timestamp, ROWID and interval cases.
    bool Required, LargeObject, ReadOnly;
};

TEST(OracleDescribe, ColumnsMapThroughTheSharedTypeTable)
{
    // The defaults describe a nullable column sized in bytes, with no character count and form 1.
    // The NVARCHAR2 case passes form 2.
    auto Info = [](uint16_t Type, uint16_t Size, int Precision, int Scale, bool Nullable = true, bool InChars = false,
                   uint16_t Chars = 0, uint8_t Form = 1) {
        return TOraColumnInfo{Type, Size, Precision, Scale, Nullable, InChars, Chars, Form};
    };
    // Where a column is sized in characters (InChars or form 2), Size and DisplayWidth follow the
    // character count, not the byte size: 80 bytes declared as 20 CHAR gives 20. NUMBER maps by
    // precision and scale: scale -127 gives a float, precision 4 gives a smallint, precision 9 an
    // integer, and other precisions a BCD field.
    const TDescribeCase Cases[] = {
        {Info(1, 40, 0, 0, false), "TStringField", 40, 40, true, false, false},
        {Info(1, 80, 0, 0, true, true, 20), "TStringField", 20, 20, false, false, false},        // VARCHAR2(20 CHAR)
        {Info(1, 40, 0, 0, true, false, 20, 2), "TStringField", 20, 20, false, false, false},   // NVARCHAR2(20)
        {Info(96, 3, 0, 0), "TStringField", 3, 3, false, false, false},
        {Info(2, 22, 0, -127), "TFloatField", 0, 16, false, false, false},                      // NUMBER, COUNT(*)
        {Info(2, 22, 126, -127), "TFloatField", 0, 16, false, false, false},                    // FLOAT
        {Info(2, 22, 4, 0), "TSmallintField", 0, 6, false, false, false},
        {Info(2, 22, 9, 0, false), "TIntegerField", 0, 11, true, false, false},
        {Info(2, 22, 10, 2), "TFMTBCDField", 2, 11, false, false, false},
        {Info(2, 22, 0, 0), "TFMTBCDField", 0, 39, false, false, false},                        // INTEGER
        {Info(101, 8, 0, 0), "TFloatField", 0, 16, false, false, false},
        {Info(12, 7, 0, 0), "TDateTimeField", 0, 19, false, false, false},
        {Info(187, 11, 0, 3), "TSQLTimeStampField", 0, 23, false, false, false},
        {Info(188, 13, 0, 6), "TSQLTimeStampField", 0, 26, false, false, true},                 // WITH TIME ZONE
        {Info(112, 4000, 0, 0), "TMemoField", 0, 10, false, true, false},
        {Info(113, 4000, 0, 0), "TBlobField", 0, 10, false, true, false},
        {Info(8, 0, 0, 0), "TMemoField", 0, 10, false, true, false},
        {Info(24, 0, 0, 0), "TBlobField", 0, 10, false, true, false},
        {Info(23, 16, 0, 0), "TVarBytesField", 16, 32, false, false, false},
        {Info(104, 10, 0, 0), "TStringField", 18, 18, false, false, true},                      // ROWID
        {Info(190, 24, 2, 6), "TStringField", 64, 64, false, false, true},                      // INTERVAL DAY TO SECOND
    };
    // Where names the data type and size so a failing case can be found in the table.
    for (const TDescribeCase& C : Cases) {
        const TFieldDesc D = Ora_FieldDescOfColumn(C.Info);
        const std::string Where = "type " + std::to_string(C.Info.DataType) + " size " + std::to_string(C.Info.DataSize);
        EXPECT_EQ(D.ClassName, C.ClassName) << Where;
        EXPECT_EQ(D.Size, C.Size) << Where;
        EXPECT_EQ(D.DisplayWidth, C.DisplayWidth) << Where;
        EXPECT_EQ(D.Required, C.Required) << Where;
        EXPECT_EQ(D.LargeObject, C.LargeObject) << Where;
        EXPECT_EQ(D.ReadOnly, C.ReadOnly) << Where;
    }
}

TEST(OraclePlaceholders, AreNumbersWhereverTheyAppear)
{
    // The result is the distinct numbers, sorted. ":3" inside a quoted literal and ":4" after "--"
    // are not counted, so the first query yields {1, 2}.
    EXPECT_EQ(Ora_PlaceholderNumbers("SELECT :2 || ':3' || :1 FROM DUAL WHERE X = :2 -- :4"), (std::vector<int>{1, 2}));
    // ":=" is assignment, not a placeholder, so a block with no placeholders gives an empty list.
    EXPECT_EQ(Ora_PlaceholderNumbers("BEGIN X := 1; END;"), std::vector<int>{});
    // A "?" placeholder, the number 0, and a number followed by letters are all refused with
    // EDatabaseError.
    EXPECT_THROW(Ora_PlaceholderNumbers("SELECT ? FROM DUAL"), EDatabaseError);
    EXPECT_THROW(Ora_PlaceholderNumbers("SELECT :0 FROM DUAL"), EDatabaseError);
    EXPECT_THROW(Ora_PlaceholderNumbers("SELECT :1x FROM DUAL"), EDatabaseError);
}

TEST(OracleOrigins, ComeFromTheSelectListOfAOneTableQuery)
{
    // The table's columns in their stored order. "Mixed" is stored in mixed case.
    const std::vector<std::string> Columns = {"CODE", "NAME", "Mixed"};
    // Each expected list has one entry per select-list item: the table column it comes from, or ""
    // when it is not a plain column. "*" and "i.*" expand to all three. The alias "code k" maps to
    // CODE. A parenthesised column, a quoted lower-case name that matches no stored column, a
    // qualifier that is neither table nor alias, expressions, subqueries, placeholders, ROWID and
    // COUNT(*) all give "".
    const std::tuple<const char*, std::vector<std::string>> Cases[] = {
        {"SELECT * FROM ITEM", {"CODE", "NAME", "Mixed"}},
        {"select i.*, code k, \"Mixed\" AS M, name || 'x' FROM item i WHERE x = 1", {"CODE", "NAME", "Mixed", "CODE", "Mixed", ""}},
        {"SELECT SCOTT.ITEM.CODE, ITEM.NAME, ROWID, COUNT(*) FROM SCOTT.ITEM", {"CODE", "NAME", "", ""}},
        {"SELECT DISTINCT (CODE), \"code\", X.CODE FROM ITEM", {"", "", ""}},
        {"SELECT CODE, (SELECT MAX(A) FROM B) S, :1 P FROM ITEM ORDER BY CODE", {"CODE", "", ""}},
    };
    for (const auto& [Sql, Expected] : Cases) {
        // "SCOTT" is the owner assumed when the FROM clause names none; the third case names it
        // explicitly.
        const std::optional<TOraSelectTarget> Target = Ora_SelectTarget(Sql, "SCOTT");
        ASSERT_TRUE(Target) << Sql;
        EXPECT_EQ(Target->Owner, "SCOTT");
        EXPECT_EQ(Target->Table, "ITEM");
        EXPECT_EQ(Ora_SelectListColumns(Sql, *Target, Columns), Expected) << Sql;
    }
    // No single-table target is found for a comma join, an explicit JOIN, a UNION, or a statement
    // that is not a SELECT.
    for (const char* NoTarget : {"SELECT * FROM A, B", "SELECT * FROM A JOIN B ON A.X = B.X", "SELECT 1 FROM DUAL UNION SELECT 2 FROM DUAL",
                                 "UPDATE ITEM SET CODE = 1"})
        EXPECT_FALSE(Ora_SelectTarget(NoTarget, "SCOTT")) << NoTarget;
}

TEST(OracleCompile, TheUnitACreateMakesIsNamedAsOraclesErrorViewsNameIt)
{
    // The owner is "" when the statement names none. Unquoted names come back upper-cased and
    // quoted names keep their case. OR REPLACE, EDITIONABLE, NONEDITIONABLE and FORCE are skipped
    // before the unit type.
    const std::tuple<const char*, const char*, const char*, const char*> Cases[] = {
        {"CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;", "", "P", "PROCEDURE"},
        {"create editionable package body Scott.Pkg as end;", "SCOTT", "PKG", "PACKAGE BODY"},
        {"CREATE OR REPLACE NONEDITIONABLE TYPE \"Point\" AS OBJECT (X NUMBER)", "", "Point", "TYPE"},
        {"CREATE OR REPLACE FORCE VIEW V AS SELECT 1 X FROM DUAL", "", "V", "VIEW"},
        {"CREATE TRIGGER T_BI BEFORE INSERT ON T BEGIN NULL; END;", "", "T_BI", "TRIGGER"},
    };
    for (const auto& [Sql, Owner, Name, Type] : Cases) {
        const std::optional<TOraCreatedUnit> Unit = Ora_CreatedUnit(Sql);
        ASSERT_TRUE(Unit) << Sql;
        EXPECT_EQ(Unit->Owner, Owner) << Sql;
        EXPECT_EQ(Unit->Name, Name) << Sql;
        EXPECT_EQ(Unit->Type, Type) << Sql;
    }
    // Tables and indexes make no such unit, DROP is not a CREATE, and a broken "CREATE OR" is
    // refused.
    for (const char* None : {"CREATE TABLE P (X NUMBER)", "CREATE INDEX I ON T (X)", "DROP PROCEDURE P", "CREATE OR PROCEDURE P"})
        EXPECT_FALSE(Ora_CreatedUnit(None)) << None;
}

// ---- Loading the client library ------------------------------------------------

class OracleClient : public TDriverFixture {
protected:
    TDriverKind Kind() const override { return TDriverKind::Oracle; }
    // Checks that the connect is refused and the connection left closed, then returns the first
    // recorded message converted with Cs_SjisToUtf8. If nothing was recorded, it returns a marker
    // text so the comparison fails visibly.
    std::string ConnectFailure(const std::string& Database)
    {
        TMessageRecorder Messages;
        EXPECT_FALSE(Module->DbExConnect(Database, "scott", "tiger")) << Database;
        EXPECT_FALSE(Module->SQLConnection1.Connected());
        return Messages.Messages.empty() ? std::string("<no message>") : Cs_SjisToUtf8(Messages.Messages[0].Text);
    }
};

// Connects in a process of its own (oracle_loader_check) with the
// environment Settings: the client library, once loaded, stays loaded for
// the life of a process. Gives the exit status and what it wrote.
std::pair<int, std::string> ConnectInOwnProcess(const TTempFolder& Folder,
                                                const std::vector<std::pair<std::string, std::string>>& Settings)
{
    // The child's stderr goes to this file, which the parent reads after the child ends.
    const std::string Errors = Folder.File("errors.txt");
    const pid_t Child = fork();
    if (Child < 0) return {-1, "fork failed"};
    // In the child, an empty value unsets the variable rather than setting it empty. _exit is used
    // so the child does not run the parent's exit handlers or flush its copied stdio buffers.
    // Status 126 means stderr could not be redirected, and 127 means execl itself failed.
    if (Child == 0) {
        for (const auto& [Name, Value] : Settings) {
            if (Value.empty()) unsetenv(Name.c_str());
            else setenv(Name.c_str(), Value.c_str(), 1);
        }
        if (!freopen(Errors.c_str(), "w", stderr)) _exit(126);
        execl(TBLMNT_LOADER_CHECK, TBLMNT_LOADER_CHECK, "localhost/main", "scott", "tiger", static_cast<char*>(nullptr));
        _exit(127);
    }
    int Status = 0;
    // A child killed by a signal or otherwise not exiting normally is reported as -1, the same as
    // a failed fork.
    if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) return {-1, "the check did not end normally"};
    std::ifstream In(Errors);
    return {WEXITSTATUS(Status), std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>())};
}

TEST(OracleLoader, AMissingLibrarySaysWhatToInstallAndWhichVariablesCount)
{
    TTempFolder Folder;
    const std::string Home = Folder.File("no-client");
    // ORACLE_HOME points to a folder that does not exist, and LD_LIBRARY_PATH is unset, so nothing
    // leads to the client library.
    const auto [Status, Text] = ConnectInOwnProcess(Folder, {{"ORACLE_HOME", Home}, {"LD_LIBRARY_PATH", ""}});
    EXPECT_EQ(Status, 1) << Text;
    // The message must name the library, what to install, every variable the search uses, the
    // exact home that was searched, and the sqlite:PATH alternative.
    for (const std::string Needed : {"libclntsh.so", "Instant Client", "libaio", "LD_LIBRARY_PATH", "ORACLE_HOME", "TNS_ADMIN",
                                     Home.c_str(), "sqlite:PATH"})
        EXPECT_NE(Text.find(Needed), std::string::npos) << Needed << " in " << Text;
}

TEST(OracleLoader, ALibraryThatCannotBeLoadedIsNamedWithTheLoadersReason)
{
    TTempFolder Folder;
    std::filesystem::create_directories(Folder.File("broken/lib"));
    // A file with the right name but text content: it is found, but the dynamic loader must reject
    // it.
    std::ofstream(Folder.File("broken/lib/libclntsh.so")) << "not a shared object";
    const auto [Status, Text] = ConnectInOwnProcess(Folder, {{"ORACLE_HOME", Folder.File("broken")}, {"LD_LIBRARY_PATH", ""}});
    EXPECT_EQ(Status, 1) << Text;
    EXPECT_NE(Text.find(Folder.File("broken/lib/libclntsh.so") + " was found but could not be loaded"), std::string::npos) << Text;
}

TEST_F(OracleClient, TheLibraryStaysLoadedOnceItWasLoaded)
{
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Module->DbExDisConnect());
    // Unloading it would pull the code from under the client's own threads.
    const std::string Path = std::string(TBLMNT_STANDIN_HOME) + "/lib/libclntsh.so";
    // RTLD_NOLOAD returns a handle only if the library is already in the process and never loads
    // it. The dlclose only drops the reference this call added.
    void* Still = dlopen(Path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(Still, nullptr);
    if (Still) dlclose(Still);
    // Another ORACLE_HOME afterwards changes nothing for this process.
    TEnvSetting Home("ORACLE_HOME", Folder.File("no-client"));
    // The connect still succeeds because the client loaded earlier is used, not the folder
    // ORACLE_HOME now names.
    EXPECT_TRUE(Connect());
}

TEST_F(OracleClient, ConnectIdentifiersAreResolvedAsTheClientResolvesThem)
{
    std::filesystem::create_directories(Folder.File("admin"));
    // Two aliases on one entry (one with a domain), and a second entry whose host is not reachable
    // from the test.
    std::ofstream(Folder.File("admin/tnsnames.ora"))
        << "# the test's names\n"
           "MAIN.WORLD, MAINDB =\n"
           "  (DESCRIPTION =\n"
           "    (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521))\n"
           "    (CONNECT_DATA = (SERVICE_NAME = main)))\n"
           "FARAWAY = (DESCRIPTION = (ADDRESS = (HOST = db.example.com)(PORT = 1521))(CONNECT_DATA = (SERVICE_NAME = main)))\n";
    TEnvSetting Names("TNS_ADMIN", Folder.File("admin"));
    // Covered: an alias with its domain, an alias in lower case, Easy Connect with port, with a
    // "//" prefix and IP, with a server-type suffix, and a full descriptor.
    for (const char* Good : {"MAIN.WORLD", "maindb", "localhost:1521/main", "//127.0.0.1/MAIN", "localhost/main:dedicated",
                             "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=localhost)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=main)))"}) {
        TMessageRecorder Messages;
        EXPECT_TRUE(Module->DbExConnect(Good, "scott", "tiger")) << Good;
        // gtest evaluates the streamed message only when the check fails, so Messages[0] is read
        // only when a message exists.
        EXPECT_TRUE(Messages.Messages.empty()) << Good << ": " << Cs_SjisToUtf8(Messages.Messages[0].Text);
    }
    // Unknown alias, unknown service, unreachable host, and a non-numeric port must each give the
    // client's own text after ConnectPrefix.
    const std::pair<const char*, const char*> Bad[] = {
        {"NOSUCH", "ORA-12154: TNS:could not resolve the connect identifier specified"},
        {"localhost:1521/nosuch", "ORA-12514: TNS:listener does not currently know of service requested in connect descriptor"},
        {"FARAWAY", "ORA-12545: Connect failed because target host or object does not exist"},
        {"localhost:port/main", "ORA-12262: Cannot resolve the host name in the Easy Connect string"},
    };
    for (const auto& [Database, Error] : Bad) EXPECT_EQ(ConnectFailure(Database), ConnectPrefix + Error) << Database;
}

TEST_F(OracleClient, ACallTimeoutThatIsNoNumberIsRefused)
{
    // Text, a negative value and an oversized value must each make Open throw and leave the
    // connection closed.
    for (const char* Bad : {"CallTimeout=soon", "CallTimeout=-1", "CallTimeout=99999999999"}) {
        TSQLConnection Connection;
        TDMInput::SetConnectParams(Connection.Params, Alias(), "scott", "tiger");
        Connection.Params.Add(Bad);
        EXPECT_THROW(Connection.Open(), EDatabaseError) << Bad;
        EXPECT_FALSE(Connection.Connected());
    }
}

TEST_F(OracleClient, EveryHandleGoesBackToTheClient)
{
    ASSERT_TRUE(Connect());
    Exec("CREATE TABLE L (ID NUMBER(9), NAME VARCHAR2(10), C CLOB, B BLOB)");
    // One row holding a CLOB and a BLOB, so the loop below opens statements that create
    // large-object handles.
    Exec("INSERT INTO L VALUES (1, 'a', 'text', :1)", {TParamValue::Bytes("xyz")});
    TSQLDataSet Grid(&Module->SQLConnection1);
    Grid.UseReadSession = true;
    // Five open and close cycles: any handle a close failed to free would add up and show in the
    // counts below.
    for (int I = 0; I < 5; ++I) {
        Grid.CommandText = "SELECT * FROM L WHERE ID = :1";
        Grid.Params = {TParamValue::Integer(1)};
        Grid.Open();
        EXPECT_EQ(Grid.FieldByName("C").AsUtf8(), "text");
        EXPECT_EQ(Grid.IndexDefs().size(), 0u);
        Grid.Close();
    }
    // Connected still: nothing of the closed statements is left.
    constexpr unsigned Statement = 4, Lob = 50, Param = 53;
    EXPECT_EQ(LiveHandles(Statement), 0);
    EXPECT_EQ(LiveHandles(Lob), 0);
    EXPECT_EQ(LiveHandles(Param), 0);
    // LiveHandles(0) must stay above zero while connected and fall to zero once disconnected.
    EXPECT_GT(LiveHandles(0), 0);
    ASSERT_TRUE(Module->DbExDisConnect());
    // Closed: nothing of the connection is left, and the library stays
    // loaded for the life of the process.
    EXPECT_EQ(LiveHandles(0), 0);
}

TEST_F(OracleClient, RowsComeInFetchesThatGrow)
{
    ASSERT_TRUE(Connect());
    Exec("CREATE TABLE P (ID NUMBER(9))");
    // All 120 inserts go in one transaction.
    Module->SQLConnection1.StartTransaction({});
    for (int I = 1; I <= 120; ++I) Exec("INSERT INTO P VALUES (:1)", {TParamValue::Integer(I)});
    Module->SQLConnection1.Commit({});
    TSQLQuery Q(&Module->SQLConnection1);
    Q.SQL.Add("SELECT ID FROM P ORDER BY ID");
    Q.Open();   // outside the count: the origins of the columns are looked up once
    Q.Close();
    const long Before = RoundTrips();
    Q.Open();
    long long Sum = 0;
    for (; !Q.Eof(); Q.Next()) Sum += Q.Fields(0).AsInteger();
    // 1 + 2 + ... + 120 = 120 * 121 / 2 = 7260, so every row was fetched exactly once.
    EXPECT_EQ(Sum, 120 * 121 / 2);
    // The query with its first 50 rows, its dictionary lookup, and one
    // fetch of up to 100 rows that brings the other 70; packets of 50 would
    // take one more, one row per trip 120.
    EXPECT_LE(RoundTrips() - Before, 3);
}

TEST_F(OracleClient, TimestampsAndDatesTakeTheSessionsExactForms)
{
    ASSERT_TRUE(Connect());
    Exec("CREATE TABLE TS (T0 TIMESTAMP(0), T3 TIMESTAMP(3), T9 TIMESTAMP(9), D DATE)");
    // The same three timestamp texts as in the Ora_TimestampText cases, bound to TIMESTAMP(0), (3)
    // and (9), plus a DATE.
    Exec("INSERT INTO TS VALUES (:1, :2, :3, :4)",
         {TParamValue::Timestamp("2025/06/02 13:45:07"), TParamValue::Timestamp("2025/06/02 13:45:07.5"),
          TParamValue::Timestamp("2025/06/02 13:45:07.123456789"), TParamValue::Date("2025/06/02 13:45:07")});
    // The (0) column has no fraction and ".5" in the (3) column reads as ".500". The (9) column
    // keeps all nine digits, so nothing on the path cuts them to six.
    EXPECT_EQ(Rows("SELECT * FROM TS"), (std::vector<std::vector<std::string>>{
                                            {"2025/06/02 13:45:07", "2025/06/02 13:45:07.500", "2025/06/02 13:45:07.123456789",
                                             "2025/06/02 13:45:07"}}));
}

TEST_F(OracleClient, DatabaseErrorsAreOraclesTextsWithoutTheLineEnd)
{
    ASSERT_TRUE(Connect());
    TSQLQuery Q(&Module->SQLConnection1);
    // An unknown table, an unknown column, and a trailing semicolon that the client rejects.
    const std::pair<const char*, const char*> Cases[] = {
        {"SELECT * FROM NO_SUCH_TABLE", "ORA-00942: table or view does not exist"},
        {"SELECT NOPE FROM DUAL", "ORA-00904: \"NOPE\": invalid identifier"},
        {"SELECT * FROM DUAL;", "ORA-00911: invalid character"},
    };
    for (const auto& [Sql, Text] : Cases) {
        TMessageRecorder Messages;
        EXPECT_FALSE(Cs_QueryOpenDbEx(Q, Sql));
        ASSERT_EQ(Messages.Messages.size(), 1u);
        // Exactly one message per failure: the routine's prefix and then the ORA text, with
        // nothing after it.
        EXPECT_EQ(Cs_SjisToUtf8(Messages.Messages[0].Text), std::string("*E:Cs_QueryOpenDbExでエラー発生\r\n") + Text);
    }
}

// The loader reads LD_LIBRARY_PATH when a process starts: a process of its
// own connects with only the loader's path leading to the client.
TEST(OracleLoaderPath, FindsTheClientOnLdLibraryPath)
{
    TTempFolder Folder;
    MakeDatabase(Folder, "main.db");
    const auto [Status, Said] = ConnectInOwnProcess(Folder, {{"LD_LIBRARY_PATH", std::string(TBLMNT_STANDIN_HOME) + "/lib"},
                                                             {"ORACLE_HOME", ""},
                                                             {"TNS_ADMIN", ""},
                                                             {"TBLMNT_STANDIN_DATA", Folder.Path}});
    // Status 0 is what the check process gives for a successful connect.
    EXPECT_EQ(Status, 0) << Said;
}

} // namespace
