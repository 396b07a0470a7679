// "整形": breaking SQL lines, and the forward search it is built on.
#include "sqlwork/sqltools.h"

#include "common/cs_com6b.h"
#include "sqlwork/forward_search.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

using TLines = std::vector<std::string>;

// The line is 82 bytes, over the 55-byte length that allows breaking without comma break.
const std::string Example = "SELECT SYAIN_CD, SYAIN_NAME, BUMON_CD FROM SYAIN WHERE BUMON_CD = '01' AND KBN = 1";

TEST(BreakSqlLines, ExampleWithoutCommaBreak)
{
    ASSERT_EQ(Example.size(), 82u);
    // The highest-priority key " FROM" breaks first; the space before a key stays at the end of
    // the front piece, and the 44-byte rest is short enough not to be broken again.
    const TLines Expected = {"SELECT SYAIN_CD, SYAIN_NAME, BUMON_CD ", "FROM SYAIN WHERE BUMON_CD = '01' AND KBN = 1"};
    EXPECT_EQ(BreakSqlLines({Example}, false), Expected);
}

TEST(BreakSqlLines, ExampleWithCommaBreak)
{
    // With comma break, every key after a line's first byte and every comma that is not a line's
    // last byte breaks, whatever the length; a comma stays with the piece in front.
    const TLines Expected = {"SELECT SYAIN_CD,", " SYAIN_NAME,", " BUMON_CD ", "FROM SYAIN ",
                             "WHERE BUMON_CD = '01' ", "AND KBN = 1"};
    EXPECT_EQ(BreakSqlLines({Example}, true), Expected);
}

struct TBreakCase {
    const char* Name;
    TLines Input;
    bool CommaBreak;
    TLines Output;
};

class BreakCases : public ::testing::TestWithParam<TBreakCase> {};

TEST_P(BreakCases, GivesTheExpectedLines)
{
    EXPECT_EQ(BreakSqlLines(GetParam().Input, GetParam().CommaBreak), GetParam().Output);
}

// Exactly 55 bytes is not over the limit, so the " FROM" in this line does not break it.
const std::string Line55 = std::string(40, 'A') + " FROM " + std::string(9, 'B');         // 55 bytes
// The line is 56 bytes, with the comma at 1-based position 55, where the comma search on long
// lines starts.
const std::string Line56Comma = std::string(54, 'A') + "," + "B";                             // comma at 55
const std::string LongLower = "select " + std::string(50, 'a') + ", b from c where d";       // > 55 bytes

// The keys match only in upper case, so a long lower-case line breaks only at a comma from byte 55
// on; " OR" also matches the start of " ORDER".
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, BreakCases,
    ::testing::Values(
        TBreakCase{"ShortLineStays", {Line55}, false, {Line55}},
        TBreakCase{"CommaAt55", {Line56Comma}, false, {std::string(54, 'A') + ",", "B"}},
        TBreakCase{"FinalCommaIsNoBreak", {"A,"}, true, {"A,"}},
        TBreakCase{"LeadingComma", {",X"}, true, {",", "X"}},
        TBreakCase{"EmptyLinesDisappear", {"", "A", ""}, false, {"A"}},
        TBreakCase{"KeyAtByteOneIsNotFound", {" FROM X"}, true, {" FROM X"}},
        TBreakCase{"LowerCaseBreaksAtCommasOnly", {LongLower}, false,
                   {"select " + std::string(50, 'a') + ",", " b from c where d"}},
        // " AND" stands before " FROM", but " FROM" has the higher priority;
        // the part in front is broken before " AND" in the next pass.
        TBreakCase{"PriorityNotPosition",
                   {std::string(30, 'A') + " AND " + std::string(30, 'B') + " FROM C"},
                   false,
                   {std::string(30, 'A') + " ", "AND " + std::string(30, 'B') + " ", "FROM C"}},
        TBreakCase{"OrMatchesOrder", {"A ORDER BY B"}, true, {"A ", "ORDER BY B"}},
        TBreakCase{"Parenthesis", {"A (B)"}, true, {"A ", "(B)"}}),
    [](const ::testing::TestParamInfo<TBreakCase>& Info) { return Info.param.Name; });

// The algorithm as written, copying the rest of the line after every break:
// the reference the fast version must agree with.
TLines NaiveBreak(const TLines& Lines, bool CommaBreak)
{
    // Keys are tried in this order and the first one found anywhere in the line wins, so the order
    // is their priority.
    static const char* const Keys[] = {" FROM", " WHERE", " GROUP", " AND", " OR", " SELECT", " ("};
    TLines Current = Lines;
    for (int Pass = 0; Pass < 50; ++Pass) {
        TLines Result;
        bool Broke = false;
        for (std::string L : Current) {
            for (;;) {
                int P = 0;
                for (const char* Key : Keys)
                    if ((P = Cs_PosFrom(L, Key, 2)) != 0) break;
                if (P == 0) {
                    if (CommaBreak) P = Cs_PosFrom(L, ",", 1);
                    else if (L.size() > 55) P = Cs_PosFrom(L, ",", 55);
                    // A comma as a line's last byte is no break.
                    if (P == static_cast<int>(L.size())) P = 0;
                }
                // A key must sit after byte 1 of a line over 55 bytes; with comma break any find
                // breaks, so ",X" gives "," and "X".
                if ((P > 1 && L.size() > 55) || (P != 0 && CommaBreak)) {
                    Result.push_back(L.substr(0, static_cast<size_t>(P)));
                    // The rest is cut again in this pass, while the front piece waits for the next
                    // pass.
                    L = L.substr(static_cast<size_t>(P));
                    Broke = true;
                } else {
                    // Empty lines and empty rests are dropped.
                    if (!L.empty()) Result.push_back(L);
                    break;
                }
            }
        }
        Current = Result;
        // Passes repeat until one breaks nothing, at most 50 times.
        if (!Broke) break;
    }
    return Current;
}

// Random lines over bytes that matter: keys, commas, lead bytes (also
// lone ones and ones followed by a blank), trail bytes in the lead range.
std::string RandomLine(std::mt19937& Rng)
{
    // The pieces include a kanji, lone lead bytes, a lead byte whose trail byte is itself in the
    // lead range, and "\x83\x41", so a match inside a double-byte character would surface.
    static const char* const Pieces[] = {" FROM", " WHERE", " AND", " OR", " (", ",", " ", "A", "x",
                                         "\x88\x9F", "\x81", "\x81\x81", "\x83\x41", "\xE0", " SELECT", "'"};
    // Zero pieces are possible, so empty lines are tested too.
    std::uniform_int_distribution<int> Count(0, 60);
    std::uniform_int_distribution<size_t> Pick(0, std::size(Pieces) - 1);
    std::string Line;
    for (int I = Count(Rng); I > 0; --I) Line += Pieces[Pick(Rng)];
    return Line;
}

TEST(BreakSqlLines, AgreesWithTheAlgorithmAsWritten)
{
    std::mt19937 Rng(12345);
    for (int Round = 0; Round < 3000; ++Round) {
        TLines Input;
        // Each round has one to four input lines.
        for (int I = Round % 4; I >= 0; --I) Input.push_back(RandomLine(Rng));
        const bool CommaBreak = Round % 2 == 0;
        ASSERT_EQ(BreakSqlLines(Input, CommaBreak), NaiveBreak(Input, CommaBreak)) << "round " << Round;
    }
}

TEST(ForwardSearch, AgreesWithPosFromForRisingStarts)
{
    std::mt19937 Rng(777);
    for (int Round = 0; Round < 3000; ++Round) {
        const std::string Text = RandomLine(Rng) + RandomLine(Rng);
        for (const char* Sub : {" FROM", ",", " (", "\x81"}) {
            TForwardSearch Search(Text, Sub);
            std::uniform_int_distribution<int> Step(0, 4);
            // Steps of 0 to 4 repeat some starts and skip others, and starts run two past the end;
            // they never decrease.
            for (int Start = 1; Start <= static_cast<int>(Text.size()) + 2; Start += Step(Rng))
                ASSERT_EQ(Search.PosFrom(Start), Cs_PosFrom(Text, Sub, Start))
                    << "round " << Round << " sub '" << Sub << "' start " << Start;
        }
    }
}

TEST(BreakSqlLines, PiecesJoinBackToTheInput)
{
    // Breaking only cuts: the pieces in order are the non-empty input lines.
    const std::string Big = [] {
        std::string S;
        // Each repeat is 24 bytes, so Big is 120000 bytes with a key or a comma every few bytes.
        for (int I = 0; I < 5000; ++I) S += "A, B FROM C WHERE D AND ";
        return S;
    }();
    for (bool CommaBreak : {false, true}) {
        std::string Joined;
        for (const std::string& Piece : BreakSqlLines({Big}, CommaBreak)) Joined += Piece;
        EXPECT_EQ(Joined, Big);
    }
}

TEST(BreakSqlLines, LongHostileLinesFinishQuickly)
{
    std::string Commas;
    // 33000 repeats of three bytes make 99000 bytes.
    for (int I = 0; I < 33000; ++I) Commas += ",\x88\x9F";  // a comma and a kanji, over and over
    const TLines Hostile = {
        std::string(100000, ','),
        std::string(100000, '\x81'),
        Commas,
        std::string(100000, ' '),
        [] {
            std::string S;
            while (S.size() < 100000) S += " FROM";
            return S;
        }(),
    };
    // One clock covers both modes and all five lines.
    const auto Begin = std::chrono::steady_clock::now();
    for (bool CommaBreak : {false, true}) {
        for (const std::string& Line : Hostile) {
            std::string Joined;
            for (const std::string& Piece : BreakSqlLines({Line}, CommaBreak)) Joined += Piece;
            EXPECT_EQ(Joined, Line);
        }
    }
    // Generous: a search per break over the whole line would take minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - Begin, std::chrono::seconds(20));
}

TEST(Templates, SelectAndInsert)
{
    // Columns are joined by commas without spaces, and an empty list leaves two spaces.
    EXPECT_EQ(MakeSelectStatement({"A", "B"}, "T1"), "SELECT A,B FROM T1");
    EXPECT_EQ(MakeSelectStatement({}, "T1"), "SELECT  FROM T1");
    // The column list appears in both halves, and the source table is always TMP.
    EXPECT_EQ(MakeInsertStatement({"A", "B"}), "INSERT INTO ( A,B ) SELECT A,B FROM TMP");
    EXPECT_EQ(MakeInsertStatement({}), "INSERT INTO (  ) SELECT  FROM TMP");
}

} // namespace
