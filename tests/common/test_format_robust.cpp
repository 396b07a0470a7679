// Date, number and literal routines: bad input never crashes, never hangs, and only the
// conversion error of an unreadable time part escapes.
#include "common/cs_com6b.h"
#include "test_format_support.h"

#include <random>
#include <vector>

namespace {

// Random texts biased towards the bytes the routines react to.
class TextMaker {
public:
    explicit TextMaker(unsigned Seed) : Rng(Seed) {}
    std::string Make(size_t MaxLen)
    {
        // Digits, date and time separators, sign and decimal characters, backslash, blanks, line
        // ends, quotes and pattern letters such as yyyymmdd and hhnnss, so most random texts reach
        // the parsing branches instead of being rejected at the first byte.
        static const std::string Interesting = "0123456789/:.,+-\\ Z9Zaa ggee yyyymmdd hhnnss\r\n'|#PAM";
        std::uniform_int_distribution<size_t> Len(0, MaxLen);
        std::uniform_int_distribution<int> Kind(0, 9), Byte(0, 255);
        std::uniform_int_distribution<size_t> Pick(0, Interesting.size() - 1);
        std::string S;
        const size_t N = Len(Rng);
        for (size_t I = 0; I < N; ++I) {
            const int K = Kind(Rng);
            // Kind picks one of ten equal cases: 0 to 5 take a byte from Interesting (60%), 6 and
            // 7 take any byte (20%), and 8 and 9 take a byte from 0x81 to 0x9F (20%), since 0x81
            // plus a remainder of 0x1F stays in that range.
            if (K < 6) S += Interesting[Pick(Rng)];
            else if (K < 8) S += static_cast<char>(Byte(Rng));
            else S += static_cast<char>(0x81 + Byte(Rng) % 0x1F);   // a lead byte
        }
        return S;
    }
private:
    std::mt19937 Rng;
};

// Six codes of the literal table plus an unknown code and the empty code; only the date and time
// codes among them may raise.
const char* const kCodes[] = {"CH", "NU", "DA", "DT", "TI", "BL", "XX", ""};
const char* const kDialects[] = {"", "MSACCESS", "PARADOX"};

} // namespace

TEST_F(FormatTest, NumberRoutinesTakeAnyBytes)
{
    // A fixed seed makes a failing input come back on the next run, and each assertion streams the
    // input so it can be copied out.
    TextMaker Maker(12345);
    for (int I = 0; I < 20000; ++I) {
        const std::string Number = Maker.Make(40);
        // Every tenth mask may reach 120 bytes, longer than any number text here, so masks with
        // more places than digits are covered too.
        const std::string Mask = Maker.Make(I % 10 == 0 ? 120 : 35);
        std::string Out;
        ASSERT_NO_THROW(Out = Cs_FormatNumber(Number, Mask)) << Number << " / " << Mask;
        // Whatever the bytes, the formatted number is exactly as long as the mask, or 10 bytes
        // when the mask is empty.
        ASSERT_EQ(Out.size(), Mask.empty() ? 10u : Mask.size());
        ASSERT_NO_THROW(Out = Cs_NormalizeNumber(Number));
        ASSERT_FALSE(Out.empty());
        ASSERT_NO_THROW(Out = Cs_FormatText(Number, Mask));
        // Formatting text never lengthens it: the result fits within the source bytes.
        ASSERT_LE(Out.size(), Number.size());
    }
}

TEST_F(FormatTest, DateRoutinesTakeAnyBytes)
{
    TextMaker Maker(777);
    // Counts passes where the date-and-time block raised; the check at the end proves the random
    // inputs reach that path, so the test cannot pass by never trying it.
    int TimeErrors = 0;
    for (int I = 0; I < 20000; ++I) {
        const std::string Text = Maker.Make(I % 10 == 0 ? 200 : 30);
        const std::string Code = Maker.Make(20);
        ASSERT_NO_THROW(Cs_ParseDate(Text)) << Text;
        try {
            // A conversion error is ignored here; only a crash, a hang or another exception type
            // fails the test.
            Cs_TextToDate(Text);
        } catch (const EConvertError&) {
        }
        try {
            Cs_ParseDateTime(Text);
            Cs_FormatDate(Text, Code);
            Cs_FormatDate(Text, "Cns_YYYYMMDDHHMMSSO");
        } catch (const EConvertError&) {
            ++TimeErrors;   // only an unreadable time part may raise
        }
        // The current-time text takes the same random code and must not raise.
        ASSERT_NO_THROW(Cs_NowText(Code));
    }
    EXPECT_GT(TimeErrors, 0);
}

TEST_F(FormatTest, LiteralRoutinesTakeAnyBytes)
{
    TextMaker Maker(4242);
    for (int I = 0; I < 8000; ++I) {
        const std::string Value = Maker.Make(40);
        for (const char* Dialect : kDialects)
            for (const char* Code : kCodes) {
                try {
                    Cs_SqlAddSepa(Dialect, Code, Value);
                } catch (const EConvertError&) {
                    const std::string C = Code;
                    ASSERT_TRUE(C == "DA" || C == "DT" || C == "TI") << C;
                }
            }
        try {
            Cs_FormatValue(Value, I % 2 ? "D" : "N", Maker.Make(12));
        } catch (const EConvertError&) {
        }
    }
}

TEST_F(FormatTest, EveryPlainValueOfNoTimeIsSafe)
{
    // Texts without ":" never carry a time part, so nothing may escape at all.
    TextMaker Maker(99);
    for (int I = 0; I < 8000; ++I) {
        std::string Value = Maker.Make(30);
        // Turning every colon into a slash removes any time part, so below not even the date and
        // time codes may raise.
        for (char& C : Value)
            if (C == ':') C = '/';
        for (const char* Dialect : kDialects)
            for (const char* Code : kCodes)
                ASSERT_NO_THROW(Cs_SqlAddSepa(Dialect, Code, Value)) << Value;
        ASSERT_NO_THROW(Cs_FormatDate(Value, Maker.Make(20)));
    }
}

TEST_F(FormatTest, HugeInputsFinish)
{
    // Each input is 300000 bytes, or 270000 for Mixed (30000 copies of 9 bytes), so a routine
    // whose work grows faster than the length shows up as a timeout.
    const std::string Zeros(300000, '0');
    const std::string Digits(300000, '7');
    const std::string Slashes(300000, '/');
    std::string Build;
    for (int I = 0; I < 30000; ++I) Build += "12/ :ab\x82\xA0";
    const std::string Mixed = Build;
    for (const std::string* T : {&Zeros, &Digits, &Slashes, &Mixed}) {
        EXPECT_NO_THROW(Cs_ParseDate(*T));
        EXPECT_NO_THROW(Cs_NormalizeNumber(*T));
        EXPECT_NO_THROW(Cs_FormatNumber(*T, *T));
        EXPECT_NO_THROW(Cs_FormatText(*T, *T));
        EXPECT_NO_THROW(Cs_OraSqlAddSepa("CH", *T));
        EXPECT_NO_THROW(Cs_ParaSqlAddSepa("CH", *T));
        try {
            Cs_FormatDate(*T, *T);
        } catch (const EConvertError&) {
        }
        // None of the four huge inputs is a readable date, so the strict text-to-date conversion
        // must raise each time.
        EXPECT_THROW(Cs_TextToDate(*T), EConvertError);
    }
    std::string Breaks;
    for (int I = 0; I < 100000; ++I) Breaks += "'\r\n";
    // Each "'\r\n" becomes a doubled quote plus the 22-byte break expression, 24 bytes, and the
    // enclosing quotes add 2; the value's last CRLF is dropped instead of becoming a break, which
    // takes 22 off.
    EXPECT_EQ(Cs_OraSqlAddSepa("CH", Breaks).size(), 2 + 100000 * 24 - 22);
    // Paradox keeps CRLF as it is, so each unit is a doubled quote plus CR and LF, 4 bytes, inside
    // two quotes.
    EXPECT_EQ(Cs_ParaSqlAddSepa("CH", Breaks).size(), 2 + 100000 * 4);
    // With the zeros in front the text is not read as a date, and parsing falls back to 2000/01/01
    // instead of raising.
    EXPECT_EQ(Cs_ParseDate(Zeros + "20250602"), Day(2000, 1, 1));
    EXPECT_EQ(Cs_TextToDate(Zeros + "2025/06/02"), Day(2025, 6, 2));   // leading zeros do not count
    // Each pattern letter of this very long pattern gives one output byte, 100000 in all.
    EXPECT_EQ(Cs_FormatDate("2025/06/02", std::string(100000, 'y')).size(), 100000u);
}
