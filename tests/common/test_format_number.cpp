// Cs_FormatNumber, Cs_NormalizeNumber, Cs_FormatText, and
// Cs_FormatValue.
#include "common/cs_com6b.h"
#include "test_format_support.h"

#include <vector>

namespace {

// "_" stands for one blank in the expected texts (the documented "·").
std::string B(std::string Text)
{
    for (char& C : Text)
        if (C == '_') C = ' ';
    return Text;
}

struct NumberCase {
    std::string Number, Mask, Expected;
};

} // namespace

TEST(FormatNumber, DocumentedTable)
{
    const std::vector<NumberCase> Cases = {
        {"1234", "", "______1234"},
        {"-1234", "", "_____-1234"},
        {"0", "", "_________0"},
        {"", "", "_________0"},
        {"12", "9999", "0012"},
        {"1234", "ZZ,ZZ9", "_1,234"},
        {"1234567", "ZZ,ZZ9", "******"},
        {"-12.345", "---9.99", "_-12.34"},
        {"0.5", "--9.99", "__0.50"},
        {"12.5", "ZZ9.ZZ", "_12.5_"},
        {"12", "ZZ9.ZZ", "_12___"},
        {"5", "+++9", "__+5"},
        {"-5", "+++9", "__-5"},
        {"-123", "--9", "***"},
        {"0", "ZZZZ", "____"},
        {"1,234", "ZZZZ9", "_1234"},
    };
    for (const NumberCase& C : Cases) {
        SCOPED_TRACE("'" + C.Number + "' mask '" + C.Mask + "'");
        EXPECT_EQ(Cs_FormatNumber(C.Number, C.Mask), B(C.Expected));
    }
}

TEST(FormatNumber, MoreCases)
{
    const std::vector<NumberCase> Cases = {
        {"1234", "---------9", "______1234"},      // the default mask written out
        {"1234", "\\\\\\\\\\9", "_\\1234"},        // currency sign floats before the first digit
        {"-1234", "\\\\\\\\\\9", "_-1234"},
        {"123456", "\\\\\\\\\\9", "******"},       // no room for the currency sign
        {"12.349", "99.99", "12.34"},              // cut, not rounded
        {".5", "9.9", "0.5"},
        {"  007", "ZZZ9", "___7"},                 // leading zeros and blanks dropped
        {"+-+-12", "---9", "_-12"},                // the last sign counts
        {"\\1,234", "ZZZZ9", "_1234"},             // backslashes and "," ignored
        {"1234567", "ZZ9.99", "******"},           // overflow is final, also with a fraction
        {"1234567", "9,999,999", "1,234,567"},
        {"1234", "9,999,999", "____1,234"},        // "," makes the mask not all-digit: blanks
        {"1234", "9999999", "0001234"},            // all-digit: leading positions show 0
        {"1234", "Z,ZZZ,ZZ9", "____1,234"},
        {"-1234", "-,---,--9", "___-1,234"},
        {"5", ".", "*"},                           // no integer position
        {"12", "99", "12"},
        {"123", "99", "**"},
        {"12", "XX9", "_12"},                      // other characters: digit positions, not suppressed
        {"1", "X.XX", "1.00"},
        {"0.05", "ZZ9.ZZ", "__0.05"},
        {"0.50", "ZZ9.ZZ", "__0.5_"},
        {"0", "ZZ9.ZZ", "__0___"},
        {"-0", "--9", "_-0"},
        {"7", "+9", "+7"},
        {"7", "-9", "_7"},
        {"12", "+9", "**"},
        // A first digit after the point takes the sign before the point; the
        // sign used to overwrite the point.
        {"-0.5", "--.99", "_-.50"},
        {"0.5", "--.99", "__.50"},
        {"0.5", "++.99", "_+.50"},
        {"-.5", "-.99", "-.50"},
        {".5", "+.99", "+.50"},
        {"0", "ZZZZ.ZZ-ZZ9", "____.000000"},
    };
    for (const NumberCase& C : Cases) {
        SCOPED_TRACE("'" + C.Number + "' mask '" + C.Mask + "'");
        EXPECT_EQ(Cs_FormatNumber(C.Number, C.Mask), B(C.Expected));
    }
}

TEST(FormatNumber, LongMasksAndNumbers)
{
    // Masks beyond 30 characters are used whole: the output is as long as the mask.
    const std::string Mask40 = std::string(39, 'Z') + "9";
    const std::string Digits35 = "12345678901234567890123456789012345";
    EXPECT_EQ(Cs_FormatNumber(Digits35, Mask40), std::string(5, ' ') + Digits35);
    EXPECT_EQ(Cs_FormatNumber(Digits35 + "0000000", Mask40), std::string(40, '*'));
    const std::string Mask45 = std::string(30, '-') + "9." + std::string(13, '9');
    EXPECT_EQ(Cs_FormatNumber("-1.25", Mask45), std::string(29, ' ') + "-1.2500000000000");
    // A fraction longer than its positions is cut.
    EXPECT_EQ(Cs_FormatNumber("0." + std::string(100, '7'), "9.99"), "0.77");
    // Very long inputs stay linear.
    const std::string Huge(200000, '9');
    EXPECT_EQ(Cs_FormatNumber(Huge, std::string(200000, 'Z')), Huge);
    EXPECT_EQ(Cs_FormatNumber(Huge, "ZZ9"), "***");
}

TEST(NormalizeNumber, DocumentedList)
{
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {"1,234", "1234"},   {"007", "7"},          {"-007", "-7"},   {".5", "0.5"},
        {"-0.5", "-.5"},     {"+5", "+5"},          {"12.3.4", "12.34"}, {"1,234.50", "1234.50"},
        {"abc", "0"},        {"", "0"},             {".", "0"},       {"-", "0"},
        {"-0", "0"},
        // beyond the list
        {"0", "0"},          {"000", "0"},          {"0.0", "0.0"},   {"-0.0", "-.0"},
        {"\\1,234", "1234"}, {" 12 ", "12"},        {"12-", "-12"},   {"1-2+3", "-123"},
        {"+", "0"},          {"-.", "0"},           {"+.", "0"},      {"..", "0"},
        {"1e5", "15"},       {"0.", "0"},           {"10", "10"},     {"100.00", "100.00"},
        {"--5", "-5"},       {"a1b2", "12"},
    };
    for (const auto& [In, Out] : Cases) {
        SCOPED_TRACE("'" + In + "'");
        EXPECT_EQ(Cs_NormalizeNumber(In), Out);
    }
}

TEST(FormatText, LengthSpecs)
{
    const std::string Value(200, 'a');
    EXPECT_EQ(Cs_FormatText(Value, "10"), std::string(10, 'a'));
    EXPECT_EQ(Cs_FormatText(Value, "XXXX"), std::string(4, 'a'));
    EXPECT_EQ(Cs_FormatText(Value, "XXXXXXXX"), std::string(8, 'a'));
    EXPECT_EQ(Cs_FormatText(Value, ""), std::string(128, 'a'));
    EXPECT_EQ(Cs_FormatText(Value, "0"), "a");            // 0 is not above 0: the value's own length
    EXPECT_EQ(Cs_FormatText(Value, "-5"), "aa");
    EXPECT_EQ(Cs_FormatText(Value, "10x"), "aaa");        // not a whole number
    EXPECT_EQ(Cs_FormatText(Value, "99999999999999999999"), std::string(20, 'a'));
    EXPECT_EQ(Cs_FormatText(Value, "2147483647"), Value);
    EXPECT_EQ(Cs_FormatText("abc", "10"), "abc");
    EXPECT_EQ(Cs_FormatText("", "10"), "");
}

TEST(FormatText, DoubleByteCharacterCutBecomesABlank)
{
    const std::string Text = Sj("あいう");   // 6 bytes
    EXPECT_EQ(Cs_FormatText(Text, "4"), Sj("あい"));
    EXPECT_EQ(Cs_FormatText(Text, "3"), Sj("あ") + " ");
    EXPECT_EQ(Cs_FormatText(Text, "1"), " ");
    EXPECT_EQ(Cs_FormatText("ab\x82", "10"), "ab ");   // lone lead byte at the end
}

TEST_F(FormatTest, FormatValueRoutesByKind)
{
    for (const char* Kind : {"D", "DA", "DT", "TI"})
        EXPECT_EQ(Cs_FormatValue("2025/06/02 13:04:05", Kind, "Cns_YYYYMMDDHHMMSSO"), "2025/06/02 13:04:05") << Kind;
    EXPECT_EQ(Cs_FormatValue("2025/06/02", "D", "Cns_GGEMD"), Sj("令和7年6月2日"));
    EXPECT_EQ(Cs_FormatValue("1234", "N", ""), B("______1234"));
    EXPECT_EQ(Cs_FormatValue("1234", "NU", "ZZ,ZZ9"), B("_1,234"));
    EXPECT_EQ(Cs_FormatValue("abcdef", "CH", "3"), "abc");
    EXPECT_EQ(Cs_FormatValue("abcdef", "", "XX"), "ab");
    EXPECT_EQ(Cs_FormatValue("abcdef", "d", "XX"), "ab");      // kinds compared exactly
    EXPECT_EQ(Cs_FormatValue("", "DA", "Cns_YYYYMMDDO"), "");
}
