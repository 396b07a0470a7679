// Values cross the layer in one exact text form per type and come back as
// typed parameters that find exactly the row they were read from; for every
// driver.
#include "db_driver_fixture.h"

#include "db/db_values.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// A double and the exact text Db_FormatNumber must give for it.
struct TNumberCase {
    double Value;
    const char* Text;
};

// Each text has just enough digits to read back as the same double: 0.1 + 0.2 needs 17, 0.3 only
// one. Plain decimals run up to 1e20 (21 digits), and 1e21 switches to E+21. Among small values
// 1.5e-7 stays plain while 1e-8 becomes E-08, with a two-digit exponent. -0.0 is written as "0"
// and negative infinity as "-Inf".
TEST(NumberText, IsTheShortestExactFormInPlainDecimalWherePossible)
{
    const TNumberCase Cases[] = {
        {0.1 + 0.2, "0.30000000000000004"}, {0.3, "0.3"},     {-2.5, "-2.5"},          {1200000.5, "1200000.5"},
        {5e6, "5000000"},                   {1e20, "100000000000000000000"},           {1e21, "1E+21"},
        {1.5e-7, "0.00000015"},             {1e-8, "1E-08"},  {-0.0, "0"},             {123.456, "123.456"},
        {std::numeric_limits<double>::denorm_min(), "5E-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {-std::numeric_limits<double>::infinity(), "-Inf"},
    };
    for (const TNumberCase& C : Cases) {
        char Buffer[DbNumberTextMax];
        EXPECT_EQ(Db_FormatNumber(C.Value, Buffer), C.Text);
    }
    // A Real parameter carries the same text as Db_FormatNumber, so bound doubles keep all 17
    // digits.
    EXPECT_EQ(TParamValue::Real(0.1 + 0.2).Value, "0.30000000000000004");
}

TEST(NumberText, ReadsBackToTheSameDouble)
{
    // A fixed seed makes every run check the same 20000 raw bit patterns. These cover subnormals,
    // infinities and both signs, not just ordinary values.
    std::mt19937_64 Bits(20250602);
    for (int I = 0; I < 20000; ++I) {
        const uint64_t Pattern = Bits();
        double Value;
        std::memcpy(&Value, &Pattern, sizeof Value);
        // NaN is skipped: it never equals itself, and the parser refuses "nan" anyway.
        if (std::isnan(Value)) continue;
        char Buffer[DbNumberTextMax];
        const std::string_view Text = Db_FormatNumber(Value, Buffer);
        const auto Back = Db_ParseNumber(Text);
        ASSERT_TRUE(Back) << Text;
        // Texts in long long range parse as integers and the rest as doubles, so both are brought
        // to double before comparing.
        const double Read = std::holds_alternative<long long>(*Back) ? static_cast<double>(std::get<long long>(*Back))
                                                                     : std::get<double>(*Back);
        // Either zero is expected back as 0.0, which == also accepts for -0.0.
        ASSERT_EQ(Read, Value == 0 ? 0.0 : Value) << Text;
    }
}

TEST(NumberText, ParsesDecimalsAndRefusesEverythingElse)
{
    using TParsed = std::variant<long long, double>;
    // Integers within long long parse as long long, and 9223372036854775808, one past its maximum,
    // as a double. Blanks around the text, a leading '+', an exponent and a point at either end
    // are all accepted. 1E+400 overflows to infinity instead of failing. "-Inf", the spelling the
    // formatter writes, is read back.
    const std::pair<const char*, TParsed> Good[] = {
        {"12", 12LL},   {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"9223372036854775808", 9223372036854775808.0}, {" 12.50 ", 12.5}, {"+5", 5LL}, {"1e-3", 0.001},
        {".5", 0.5},    {"5.", 5.0}, {"1E+400", std::numeric_limits<double>::infinity()}, {"-Inf", -std::numeric_limits<double>::infinity()},
    };
    for (const auto& [Text, Expected] : Good) {
        const auto Parsed = Db_ParseNumber(Text);
        ASSERT_TRUE(Parsed) << Text;
        EXPECT_EQ(*Parsed, Expected) << Text;
    }
    // Refused: empty text, a lone sign or point, an exponent without digits, hex, a comma decimal,
    // an inner blank, trailing letters, a doubled sign, and the lowercase words nan and inf.
    for (const char* Bad : {"", "abc", "1e", ".", "-", "0x10", "nan", "inf", "1,5", "1 2", "12a", "--1"})
        EXPECT_FALSE(Db_ParseNumber(Bad)) << Bad;
}

// A date text is exactly YYYY/MM/DD HH24:MI:SS, and a timestamp text may add a point and 1 to 9
// digits. Every date text is therefore also a timestamp text, but not the reverse. Refused:
// dashes, a missing time, 02/29 in a non-leap year, month 13, hour 24, year 0, a point without
// digits, ten digits and a trailing blank.
TEST(DateText, OneFormForDatesAndTimestamps)
{
    for (const char* Good : {"2025/06/02 13:45:07", "2024/02/29 23:59:59", "0001/01/01 00:00:00"})
        EXPECT_TRUE(Db_IsDateText(Good) && Db_IsTimestampText(Good)) << Good;
    for (const char* Good : {"2025/06/02 13:45:07.1", "2025/06/02 13:45:07.123456789"})
        EXPECT_TRUE(Db_IsTimestampText(Good) && !Db_IsDateText(Good)) << Good;
    for (const char* Bad : {"2025-06-02 13:45:07", "2025/06/02", "2025/02/29 00:00:00", "2025/13/01 00:00:00",
                            "2025/06/02 24:00:00", "0000/01/01 00:00:00", "2025/06/02 13:45:07.", "2025/06/02 13:45:07.1234567890",
                            "2025/06/02 13:45:07 "})
        EXPECT_FALSE(Db_IsTimestampText(Bad)) << Bad;
}

// The rows are written with typed values, as the grid writes them: the
// same statements then run on every engine.
class ExactValuesFixture : public TDriverFixture {
protected:
    // Each test gets a fresh V with three rows. Rows 1 and 2 pair up per column, and row 3 has
    // only ID set.
    void SetUp() override
    {
        TDriverFixture::SetUp();
        // Connect uses the driver chosen by the subclass's Kind().
        ASSERT_TRUE(Connect());
        Exec("CREATE TABLE V (ID NUMBER(9) NOT NULL, R FLOAT, N NUMBER, BIG NUMBER(19), D DATE, TS TIMESTAMP(6),"
             " S VARCHAR2(40), C CLOB, B BLOB, RW RAW(4))");
        // Pairs of rows whose values differ only beyond what a rounded text
        // would show.
        const std::string Insert = "INSERT INTO V VALUES (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10)";
        // Against row 2, R differs at the 17th digit (0.1 + 0.2 against 0.3). N is the double 1/3
        // against a 15-digit decimal, BIG is 2^53 + 1 against 2^53, D is one second later and TS
        // one microsecond later. RW differs in its last byte, while C and B are equal in both
        // rows.
        Exec(Insert, {TParamValue::Integer(1), TParamValue::Real(0.1 + 0.2), TParamValue::Real(1.0 / 3),
                      TParamValue::Number("9007199254740993"), TParamValue::Date("2025/06/02 13:45:07"),
                      TParamValue::Timestamp("2025/06/02 13:45:07.123456"), TParamValue::Text("日本語テキスト"),
                      TParamValue::Text("memo"), TParamValue::Bytes(std::string("\x00\xFF", 2)),
                      TParamValue::Bytes(std::string("\x01\x02", 2))});
        Exec(Insert, {TParamValue::Integer(2), TParamValue::Real(0.3), TParamValue::Number("0.333333333333333"),
                      TParamValue::Number("9007199254740992"), TParamValue::Date("2025/06/02 13:45:08"),
                      TParamValue::Timestamp("2025/06/02 13:45:07.123457"), TParamValue::Text("日本語テキスト2"),
                      TParamValue::Text("memo"), TParamValue::Bytes(std::string("\x00\xFF", 2)),
                      TParamValue::Bytes(std::string("\x01\x03", 2))});
        // Row 3 holds nulls in every column but ID, which exercises the IS NULL path of RowsWhere.
        Exec("INSERT INTO V (ID) VALUES (3)");
    }
    // The IDs of the rows where Column matches Value (IS NULL for a null).
    std::vector<long long> RowsWhere(const std::string& Column, const TParamValue& Value)
    {
        // Column goes into the SQL text as given, and only Value is bound.
        TSQLQuery Q(&Module->SQLConnection1);
        // A null never matches with =, so it is looked for with IS NULL and no parameter is bound.
        const bool Null = Value.Kind == TParamValue::TKind::Null;
        Q.SQL.Add("SELECT ID FROM V WHERE " + Column + (Null ? " IS NULL" : " = :1") + " ORDER BY ID");
        if (!Null) Q.Params = {Value};
        Q.Open();
        std::vector<long long> Ids;
        // The IDs come back ascending because of the ORDER BY.
        for (; !Q.Eof(); Q.Next()) Ids.push_back(Q.Fields(0).AsInteger());
        return Ids;
    }
};

// Kind() takes the driver from the test parameter, so each TEST_P runs once per entry of
// AllDrivers().
class ExactValues : public ExactValuesFixture, public ::testing::WithParamInterface<TDriverKind> {
protected:
    TDriverKind Kind() const override { return GetParam(); }
};

// Every non-LOB value read through the grid is bound back with its own AsParam. Non-null values
// must find exactly their own row. Since rows 1 and 2 differ only past what rounded text shows,
// any digit lost on the way out or back lets the wrong row match, or none.
TEST_P(ExactValues, ARowIsFoundByTheValuesItWasReadWith)
{
    TSQLDataSet Grid(&Module->SQLConnection1);
    // The read session is used here as the grid uses it, so that path is the one checked.
    Grid.UseReadSession = true;
    Grid.CommandText = "SELECT * FROM V ORDER BY ID";
    Grid.Open();
    int Rows = 0;
    for (; !Grid.Eof(); Grid.Next(), ++Rows) {
        const long long Id = Grid.FieldByName("ID").AsInteger();
        for (int I = 0; I < Grid.FieldCount(); ++I) {
            TField& F = Grid.Fields(I);
            // C and B are equal in rows 1 and 2, so they could not single out one row anyway.
            if (F.IsLargeObject()) continue;
            const std::vector<long long> Found = RowsWhere(F.FieldNameUtf8(), F.AsParam());
            // A null finds every row that is null in that column, so only membership is required.
            if (F.IsNull()) EXPECT_NE(std::find(Found.begin(), Found.end(), Id), Found.end()) << F.FieldNameUtf8();
            else EXPECT_EQ(Found, std::vector<long long>{Id}) << F.FieldNameUtf8() << " = " << F.AsUtf8();
        }
    }
    // All three rows written in SetUp were visited.
    EXPECT_EQ(Rows, 3);
}

// Checks the text each type gives. R shows all 17 digits and BIG the exact 2^53 + 1. D has no
// fraction, and TS has the six digits of TIMESTAMP(6).
TEST_P(ExactValues, TextFormsOfTheContract)
{
    TSQLDataSet Grid(&Module->SQLConnection1);
    Grid.CommandText = "SELECT R, BIG, D, TS, N * 3 AS THREE, 7 AS SEVEN FROM V WHERE ID = 1";
    Grid.Open();
    EXPECT_EQ(Grid.FieldByName("R").AsUtf8(), "0.30000000000000004");
    EXPECT_EQ(Grid.FieldByName("BIG").AsUtf8(), "9007199254740993");
    EXPECT_EQ(Grid.FieldByName("D").AsUtf8(), "2025/06/02 13:45:07");
    EXPECT_EQ(Grid.FieldByName("TS").AsUtf8(), "2025/06/02 13:45:07.123456");
    EXPECT_EQ(Grid.FieldByName("THREE").AsUtf8(), "1");
    EXPECT_EQ(Grid.FieldByName("SEVEN").AsUtf8(), "7");
    // FLOAT and NUMBER(19) both come back as Number kind; DATE and TIMESTAMP keep kinds of their
    // own.
    const TParamValue::TKind Kinds[] = {TParamValue::TKind::Number, TParamValue::TKind::Number, TParamValue::TKind::Date,
                                        TParamValue::TKind::Timestamp};
    for (int I = 0; I < 4; ++I) EXPECT_EQ(Grid.Fields(I).AsParam().Kind, Kinds[I]) << I;
}

// One bound-parameter check: Name labels the test instance, and Column is compared against Value.
struct TParamCase {
    const char* Name;
    const char* Column;
    TParamValue Value;
    const char* Refusal;   // start of the engine's text, or null when accepted
};

class TypedParams : public ExactValuesFixture, public ::testing::WithParamInterface<std::tuple<TDriverKind, TParamCase>> {
protected:
    TDriverKind Kind() const override { return std::get<0>(GetParam()); }
};

// An accepted case only has to run. A refused one must throw EDatabaseError whose text starts with
// Refusal; rfind at position 0 tests for that prefix.
TEST_P(TypedParams, AreCheckedAgainstTheirKind)
{
    const TParamCase& C = std::get<1>(GetParam());
    if (!C.Refusal) {
        EXPECT_NO_THROW(RowsWhere(C.Column, C.Value));
        return;
    }
    try {
        RowsWhere(C.Column, C.Value);
        // Reaching here means a value meant to be refused was run.
        FAIL() << "accepted";
    } catch (const EDatabaseError& E) {
        EXPECT_EQ(std::string(E.what()).rfind(C.Refusal, 0), 0u) << E.what();
    }
}

// Each case runs against every driver. A comma decimal is refused, while " 12.50 " passes with its
// blanks, as Db_ParseNumber reads it. Date parameters must be in the one stored form: dashes,
// 2025/02/29 and a fraction all give ORA-01861. Timestamps take up to nine fraction digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TypedParams,
    ::testing::Combine(AllDrivers(), ::testing::Values(TParamCase{"NumberText", "ID", TParamValue::Number("abc"), "ORA-01722: invalid number"},
                      TParamCase{"NumberWithComma", "R", TParamValue::Number("0,3"), "ORA-01722: invalid number"},
                      TParamCase{"NumberDecimal", "R", TParamValue::Number(" 12.50 "), nullptr},
                      TParamCase{"DateWithDashes", "D", TParamValue::Date("2025-06-02 13:45:07"), "ORA-01861"},
                      TParamCase{"DateNoSuchDay", "D", TParamValue::Date("2025/02/29 00:00:00"), "ORA-01861"},
                      TParamCase{"DateWithFraction", "D", TParamValue::Date("2025/06/02 13:45:07.5"), "ORA-01861"},
                      TParamCase{"TimestampNineDigits", "TS", TParamValue::Timestamp("2025/06/02 13:45:07.123456789"), nullptr},
                      TParamCase{"TimestampTenDigits", "TS", TParamValue::Timestamp("2025/06/02 13:45:07.1234567890"), "ORA-01861"},
                      TParamCase{"Bytes", "RW", TParamValue::Bytes(std::string("\x01\x02", 2)), nullptr})),
    DriverCaseTestName<TParamCase>);

// Placeholders refer to Params by number, so :2 used twice takes the second value both times, and
// ':1' inside quotes is only text.
TEST_P(ExactValues, PlaceholdersAreNumberedNotCounted)
{
    TSQLQuery Q(&Module->SQLConnection1);
    Q.SQL.Add("SELECT :2 || '-' || :1 || '-' || :2 || ':1' AS T FROM DUAL");
    Q.Params = {TParamValue::Text("a"), TParamValue::Text("b")};
    Q.Open();
    EXPECT_EQ(Q.Fields(0).AsUtf8(), "b-a-b:1");
    Q.Close();
    // Only :1 gets a value now, so opening fails on :2 rather than taking "a" for it.
    Q.Params = {TParamValue::Text("a")};
    EXPECT_THROW(Q.Open(), EDatabaseError);   // :2 has no value
}

// Runs every ExactValues test once per driver, named through DriverTestName.
INSTANTIATE_TEST_SUITE_P(Drivers, ExactValues, AllDrivers(), DriverTestName);

} // namespace
