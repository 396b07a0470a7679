// The text routines.
#include "common/cs_com6b.h"

#include <climits>
#include <gtest/gtest.h>
#include <random>

namespace {

// Double-byte characters whose trail byte looks like ASCII.
const std::string Hyo = "\x95\x5C";   // 表: trail byte "\"
const std::string So = "\x83\x5C";    // ソ: trail byte "\"
const std::string Po = "\x83\x7C";    // ポ: trail byte "|"
// The trail byte here is an ASCII letter, so case mapping and case-blind search must leave it
// alone.
const std::string Dbcs_a = "\x83" "a";  // ャ: trail byte "a"
const std::string A_ = "\x82\xA0";   // あ

// Builds a string from byte values given as ints, each narrowed to char.
std::string Bytes(std::initializer_list<int> L)
{
    std::string S;
    for (int B : L) S.push_back(static_cast<char>(B));
    return S;
}

// the design's Cs_PosFrom, literally: tail, walk, candidates.
int RefPosFrom(const std::string& Text, const std::string& Sub, int Start)
{
    // Callers pass a Start of 1 or more. A Start equal to the length leaves a one-byte tail, and a
    // Start past it gives 0.
    if (static_cast<int>(Text.size()) < Start) return 0;
    std::string Tail = Text.substr(Start - 1);
    if (Sub.empty() || Tail.empty()) return 0;
    // Trail bytes are marked by walking from the tail's first byte, so character boundaries are
    // judged from Start and not from the start of Text. A lead byte in the last position marks
    // nothing.
    std::vector<bool> IsTrail(Tail.size(), false);
    for (size_t I = 0; I < Tail.size(); ++I)
        if (Cs_IsLeadByte(static_cast<unsigned char>(Tail[I])) && I + 1 < Tail.size()) IsTrail[++I] = true;
    for (size_t I = 0; I + Sub.size() <= Tail.size(); ++I)
        if (!IsTrail[I] && Tail.compare(I, Sub.size(), Sub) == 0) return static_cast<int>(I) + Start;
    return 0;
}

// the design's Cs_ReplaceAll loop, literally.
std::string RefReplaceAll(const std::string& Text, const std::string& Old, const std::string& New)
{
    // Returns at once when Old and New are the same. An empty Old also ends the loop at once,
    // because Cs_PosFrom gives 0 for an empty Sub.
    if (Old == New) return Text;
    std::string Work = Text;
    int P = 1;
    for (;;) {
        // Uses the real Cs_PosFrom, so only the replacing loop is being compared.
        P = Cs_PosFrom(Work, Old, P);
        if (P == 0) break;
        size_t After = static_cast<size_t>(P - 1) + Old.size();
        // After may equal the length, and then nothing follows the inserted text.
        Work = Work.substr(0, P - 1) + New + (After < Work.size() ? Work.substr(After) : std::string());
        // Moving P past New keeps the loop from searching the inserted text. "aaa" with "a"→"aa"
        // finds positions 1, 3 and 5 in turn, then stops at 7 past the six-byte "aaaaaa".
        P += static_cast<int>(New.size());
    }
    return Work;
}

// Short random strings over a small alphabet of letters, quote, backslash, pipe, comma, blanks,
// NUL and bytes above 0x7F. Double-byte pairs and ASCII-looking trail bytes therefore turn up
// often.
std::string RandomText(std::mt19937& Rng, size_t MaxLen)
{
    static const char Alphabet[] = {'a', 'b', 'A', '\\', '|', '\'', ' ', '\t', '\0', '\x82', '\x95', '\x5C', '\xA0', '\xE0', '\xFC', '\xB1', ','};
    std::uniform_int_distribution<size_t> Len(0, MaxLen), Pick(0, sizeof Alphabet - 1);
    // The length (0 to MaxLen) is drawn first, then every byte is picked.
    std::string S(Len(Rng), ' ');
    for (char& C : S) C = Alphabet[Pick(Rng)];
    return S;
}

} // namespace

// ---- Cs_PosFrom / Cs_PosFromNoCase ----------------------------------------

TEST(PosFrom, FindsFromStart)
{
    // Positions are 1-based and absolute in the text, not relative to Start: "c" searched from 4
    // is at 6.
    EXPECT_EQ(Cs_PosFrom("abcabc", "c", 1), 3);
    EXPECT_EQ(Cs_PosFrom("abcabc", "c", 4), 6);
    EXPECT_EQ(Cs_PosFrom("abcabc", "bc", 3), 5);
    EXPECT_EQ(Cs_PosFrom("abcabc", "x", 1), 0);
    // A Sub longer than the text is never found.
    EXPECT_EQ(Cs_PosFrom("abc", "abcd", 1), 0);
}

TEST(PosFrom, StartAtLengthLooksAtLastByteOnly)
{
    // Start equal to the length searches only the last byte.
    EXPECT_EQ(Cs_PosFrom("abc", "c", 3), 3);
    EXPECT_EQ(Cs_PosFrom("abc", "b", 3), 0);
}

TEST(PosFrom, StartPastEndEmptySubAndEmptyText)
{
    EXPECT_EQ(Cs_PosFrom("abc", "c", 4), 0);
    EXPECT_EQ(Cs_PosFrom("abc", "", 1), 0);
    EXPECT_EQ(Cs_PosFrom("", "a", 1), 0);
    EXPECT_EQ(Cs_PosFrom("", "", 1), 0);
    // Even an INT_MAX Start gives 0, like any Start past the end.
    EXPECT_EQ(Cs_PosFrom("abc", "a", INT_MAX), 0);
}

TEST(PosFrom, StartBelowOneIsTakenAsOne)
{
    // A Start of 0 or below searches from the first byte.
    EXPECT_EQ(Cs_PosFrom("abc", "a", 0), 1);
    EXPECT_EQ(Cs_PosFrom("abc", "c", -7), 3);
}

TEST(PosFrom, TrailByteNeverMatches)
{
    // The second byte of 表 equals "\" but is a trail byte, so it is not a match.
    EXPECT_EQ(Cs_PosFrom(Hyo, "\\", 1), 0);
    EXPECT_EQ(Cs_PosFrom("x" + So + "y", "\\", 1), 0);
    // The lone backslash after 表 is a character of its own and is found at 3.
    EXPECT_EQ(Cs_PosFrom(Hyo + "\\", "\\", 1), 3);
    EXPECT_EQ(Cs_PosFrom(Po + "|", "|", 1), 3);
    EXPECT_EQ(Cs_PosFrom(Dbcs_a + "a", "a", 1), 3);
    // From 2 the tail is "\" then 表; walking from there, "\" is a single byte and 表 starts at
    // offset 1, which is position 3.
    EXPECT_EQ(Cs_PosFrom(Hyo + Hyo, Hyo, 2), 3);
    EXPECT_EQ(Cs_PosFrom("a" + Hyo, Hyo, 1), 2);
}

TEST(PosFrom, StartOnTrailByteReadsFromThere)
{
    // Boundaries are judged from Start: the trail byte is taken as a character.
    EXPECT_EQ(Cs_PosFrom(Hyo, "\\", 2), 2);
}

TEST(PosFrom, MatchesTheLiteralAlgorithmOnRandomTexts)
{
    std::mt19937 Rng(7);
    for (int I = 0; I < 20000; ++I) {
        std::string T = RandomText(Rng, 12), S = RandomText(Rng, 3);
        // Starts of 1 to 15 against texts of at most 12 bytes also cover starts past the end.
        int Start = static_cast<int>(Rng() % 15) + 1;
        ASSERT_EQ(Cs_PosFrom(T, S, Start), RefPosFrom(T, S, Start)) << I;
    }
}

TEST(PosFromNoCase, IgnoresSingleByteCaseOnly)
{
    EXPECT_EQ(Cs_PosFromNoCase("abcDEF", "def", 1), 4);
    // Searching from 2 skips the "abc" at 1.
    EXPECT_EQ(Cs_PosFromNoCase("abcDEF", "ABC", 2), 0);
    // Full-width Ａ (82 60) and ａ (82 81) are not folded.
    EXPECT_EQ(Cs_PosFromNoCase("\x82\x60", "\x82\x81", 1), 0);
    // The trail byte "a" is not folded and not matched by "A".
    EXPECT_EQ(Cs_PosFromNoCase(Dbcs_a, "A", 1), 0);
    // The lone "a" at 3 is a character of its own, so it is folded and matches "A".
    EXPECT_EQ(Cs_PosFromNoCase(Dbcs_a + "a", "A", 1), 3);
}

// ---- Case mapping -----------------------------------------------------------

TEST(CaseMapping, UpperAndLower)
{
    // Only ASCII letters change. Digits, "-" and "_" stay as they are.
    EXPECT_EQ(Cs_UpperSingleByte("abc-XYZ_09"), "ABC-XYZ_09");
    EXPECT_EQ(Cs_LowerSingleByte("abc-XYZ_09"), "abc-xyz_09");
    EXPECT_EQ(Cs_UpperSingleByte(""), "");
}

TEST(CaseMapping, TrailByteUnchangedLoneLetterMapped)
{
    // The trail byte "a" stays lower case while the lone "a" after it is raised.
    EXPECT_EQ(Cs_UpperSingleByte(Dbcs_a + "a"), Dbcs_a + "A");
    // "\x82" "A" is one character whose trail byte is kept, and only the second "A" is lowered.
    EXPECT_EQ(Cs_LowerSingleByte("\x82" "A" "A"), "\x82" "A" "a");
}

TEST(CaseMapping, KatakanaAndHighBytesUnchanged)
{
    // These are single bytes above 0x7F, and neither mapping touches them.
    const std::string Kana = Bytes({0xB1, 0xB2, 0xDF, 0xA1});
    EXPECT_EQ(Cs_UpperSingleByte(Kana), Kana);
    EXPECT_EQ(Cs_LowerSingleByte(Kana), Kana);
}

TEST(CaseMapping, LoneLeadByteAtEnd)
{
    // A lead byte with nothing after it is kept unchanged, so the length stays the same.
    EXPECT_EQ(Cs_UpperSingleByte("a\x82"), "A\x82");
    EXPECT_EQ(Cs_LowerSingleByte("A\x82"), "a\x82");
}

TEST(Capitalize, Examples)
{
    // The first byte is raised and all the rest lowered.
    EXPECT_EQ(Cs_Capitalize("SYAIN_CD"), "Syain_cd");
    EXPECT_EQ(Cs_Capitalize(""), "");
    EXPECT_EQ(Cs_Capitalize("a"), "A");
    EXPECT_EQ(Cs_Capitalize("Z"), "Z");
    // A double-byte first character is kept as is and the rest is lowered.
    EXPECT_EQ(Cs_Capitalize(A_ + "ABC"), A_ + "abc");
    EXPECT_EQ(Cs_Capitalize(Dbcs_a + "X"), Dbcs_a + "x");
    // A first byte that is no letter stays, and the rest is still lowered.
    EXPECT_EQ(Cs_Capitalize("_ABC"), "_abc");
}

// ---- Cs_CompareStr ------------------------------------------------------------

TEST(CompareStr, Options)
{
    // "S" compares only the shorter length, so a prefix counts as equal in either order.
    EXPECT_EQ(Cs_CompareStr("ABC", "ABCDEF", "S"), 0);
    EXPECT_EQ(Cs_CompareStr("ABCDEF", "ABC", "S"), 0);
    EXPECT_NE(Cs_CompareStr("ABC", "ABCDEF", ""), 0);
    // "U", "u" and "L" each make letters compare without case. Letters that are no option, such as
    // "xyz", change nothing.
    EXPECT_EQ(Cs_CompareStr("abc", "ABC", "U"), 0);
    EXPECT_EQ(Cs_CompareStr("abc", "ABC", "u"), 0);
    EXPECT_EQ(Cs_CompareStr("abc", "ABC", "L"), 0);
    EXPECT_EQ(Cs_CompareStr("abc", "ABC", "UL"), 0);
    EXPECT_NE(Cs_CompareStr("abc", "ABC", ""), 0);
    EXPECT_NE(Cs_CompareStr("abc", "ABC", "xyz"), 0);
    EXPECT_EQ(Cs_CompareStr("abC", "ABCdef", "us"), 0);
    EXPECT_EQ(Cs_CompareStr("", "", ""), 0);
    // An empty text is a prefix of any text under "S".
    EXPECT_EQ(Cs_CompareStr("", "abc", "S"), 0);
}

TEST(CompareStr, DeterministicByteOrder)
{
    // Results are exactly −1, 0 or 1, and a shorter prefix sorts first.
    EXPECT_EQ(Cs_CompareStr("a", "b", ""), -1);
    EXPECT_EQ(Cs_CompareStr("b", "a", ""), 1);
    EXPECT_EQ(Cs_CompareStr("ab", "abc", ""), -1);
    EXPECT_EQ(Cs_CompareStr("abc", "ab", ""), 1);
    EXPECT_EQ(Cs_CompareStr("\x81", "a", ""), 1);  // bytes compare unsigned
    // Embedded NUL bytes are compared like any other byte, over the string's full length.
    EXPECT_EQ(Cs_CompareStr(std::string("a\0b", 3), std::string("a\0c", 3), ""), -1);
}

TEST(CompareStr, TrailBytesNotFolded)
{
    // With "U", trail bytes "a" and "A" still differ, while the lone letters after them fold.
    EXPECT_NE(Cs_CompareStr(Dbcs_a, "\x83" "A", "U"), 0);
    EXPECT_EQ(Cs_CompareStr(Dbcs_a + "b", Dbcs_a + "B", "U"), 0);
}

// ---- Cs_ReplaceAll --------------------------------------------------------------

TEST(ReplaceAll, Examples)
{
    // The inserted text is not searched again, so each "a" becomes "aa" just once.
    EXPECT_EQ(Cs_ReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(Cs_ReplaceAll("O'Neil", "'", "''"), "O''Neil");
    EXPECT_EQ(Cs_ReplaceAll("abc", "'", "''"), "abc");
    EXPECT_EQ(Cs_ReplaceAll("abc", "b", "b"), "abc");
    EXPECT_EQ(Cs_ReplaceAll("a-b-c", "-", ""), "abc");
    // An empty Old leaves the text unchanged.
    EXPECT_EQ(Cs_ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(Cs_ReplaceAll("", "a", "b"), "");
    // Matches are taken left to right without overlap.
    EXPECT_EQ(Cs_ReplaceAll("abab", "ab", "x"), "xx");
    EXPECT_EQ(Cs_ReplaceAll("line1\r\nline2", "\r\n", "' + '"), "line1' + 'line2");
}

TEST(ReplaceAll, NeverMatchesTrailBytes)
{
    // Only the lone backslash between the two characters is replaced. Their trail bytes stay.
    EXPECT_EQ(Cs_ReplaceAll(Hyo + "\\" + So, "\\", "/"), Hyo + "/" + So);
    EXPECT_EQ(Cs_ReplaceAll(Po + "|" + Po, "|", ","), Po + "," + Po);
    EXPECT_EQ(Cs_ReplaceAll(Dbcs_a + "a", "a", "b"), Dbcs_a + "b");
}

TEST(ReplaceAll, MatchesTheLiteralLoopOnRandomTexts)
{
    std::mt19937 Rng(11);
    for (int I = 0; I < 20000; ++I) {
        // Old may be empty or up to 2 bytes, and New up to 3.
        std::string T = RandomText(Rng, 14), O = RandomText(Rng, 2), N = RandomText(Rng, 3);
        ASSERT_EQ(Cs_ReplaceAll(T, O, N), RefReplaceAll(T, O, N)) << I;
    }
}

// ---- Quoting -----------------------------------------------------------------------

TEST(Quote, DoubleAndSingle)
{
    // Quotes of the quoting kind are doubled inside, and the other kind is left alone.
    EXPECT_EQ(Cs_QuoteSingle("O'Neil"), "'O''Neil'");
    EXPECT_EQ(Cs_QuoteSingle(""), "''");
    EXPECT_EQ(Cs_QuoteDouble(""), "\"\"");
    EXPECT_EQ(Cs_QuoteDouble("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(Cs_QuoteDouble("it's"), "\"it's\"");
    EXPECT_EQ(Cs_QuoteSingle(A_), "'" + A_ + "'");
}

TEST(Unquote, Examples)
{
    // A text starting with a quote gives what lies between that quote and the last quote. Doubled
    // quotes are not undone, and with no second quote the result is empty.
    EXPECT_EQ(Cs_Unquote("'abc'"), "abc");
    EXPECT_EQ(Cs_Unquote("'abc' + X"), "abc");
    EXPECT_EQ(Cs_Unquote("'ab' + 'cd'"), "ab' + 'cd");
    EXPECT_EQ(Cs_Unquote("'abc"), "");
    EXPECT_EQ(Cs_Unquote("''"), "");
    // A lone quote and a text that does not start with a quote come back unchanged.
    EXPECT_EQ(Cs_Unquote("'"), "'");
    EXPECT_EQ(Cs_Unquote("'a'"), "a");
    EXPECT_EQ(Cs_Unquote("abc'"), "abc'");
    EXPECT_EQ(Cs_Unquote(""), "");
    EXPECT_EQ(Cs_Unquote("'it''s'"), "it''s");
}

// ---- Blanks and digits ----------------------------------------------------------

TEST(Trim, BlanksAreBytesUpTo0x20)
{
    // Every byte up to 0x20 counts as blank, control bytes such as 0x01 included.
    EXPECT_EQ(Cs_TrimLeft(" \t\r\n\x01" "ab c "), "ab c ");
    EXPECT_EQ(Cs_TrimRight(" ab c \t\r\n"), " ab c");
    // A NUL byte is a blank too.
    EXPECT_EQ(Cs_TrimLeft(std::string("\0a", 2)), "a");
    EXPECT_EQ(Cs_TrimRight(std::string("a\0", 2)), "a");
    EXPECT_EQ(Cs_TrimLeft("   "), "");
    EXPECT_EQ(Cs_TrimRight(""), "");
}

TEST(Trim, FullWidthSpaceSurvives)
{
    // The full-width space is two bytes above 0x20, so no trim removes it.
    const std::string Zenkaku = "\x81\x40";
    EXPECT_EQ(Cs_TrimLeft(" " + Zenkaku + "a"), Zenkaku + "a");
    EXPECT_EQ(Cs_TrimRight("a" + Zenkaku + " "), "a" + Zenkaku);
    EXPECT_EQ(Cs_RemoveBlanks(" a " + Zenkaku + " b\t"), "a" + Zenkaku + "b");
}

TEST(RemoveBlanks, Everywhere)
{
    EXPECT_EQ(Cs_RemoveBlanks(" a b\tc\r\n"), "abc");
    // RemoveBlanks drops blanks anywhere in the text, NUL bytes included.
    EXPECT_EQ(Cs_RemoveBlanks(std::string("a\0b", 3)), "ab");
    EXPECT_EQ(Cs_RemoveBlanks(A_ + " " + Hyo), A_ + Hyo);
}

TEST(KeepDigits, OnlyAsciiDigits)
{
    EXPECT_EQ(Cs_KeepDigits("-1,234.50"), "123450");
    EXPECT_EQ(Cs_KeepDigits("\x82\x4F\x82\x50" "7"), "7");  // full-width 0 and 1 dropped
    EXPECT_EQ(Cs_KeepDigits(""), "");
    EXPECT_EQ(Cs_KeepDigits("abc"), "");
}

// ---- Cs_CopyDbcs -------------------------------------------------------------------

TEST(CopyDbcs, DocumentedExamples)
{
    // T is four bytes: "A", the two bytes of あ, then "B". Bytes 1–2 cut あ in half, and the half
    // becomes a space: "A ".
    const std::string T = "A" + A_ + "B";
    EXPECT_EQ(Cs_CopyDbcs(T, 1, 2), "A ");
    EXPECT_EQ(Cs_CopyDbcs(T, 3, 2), " B");
    EXPECT_EQ(Cs_CopyDbcs(T, 2, 2), A_);
    EXPECT_EQ(Cs_CopyDbcs(T, 1, 4), T);
}

TEST(CopyDbcs, EdgeCases)
{
    const std::string T = "A" + A_ + "B";
    // A single byte of あ, lead or trail, gives one space.
    EXPECT_EQ(Cs_CopyDbcs(T, 2, 1), " ");
    EXPECT_EQ(Cs_CopyDbcs(T, 3, 1), " ");
    // A Start past the four-byte text gives nothing, as does a Count of 0 or below.
    EXPECT_EQ(Cs_CopyDbcs(T, 5, 3), "");
    EXPECT_EQ(Cs_CopyDbcs(T, 1, 0), "");
    EXPECT_EQ(Cs_CopyDbcs(T, 1, -3), "");
    // A range running past the end is cut at the end, not padded.
    EXPECT_EQ(Cs_CopyDbcs(T, 3, 10), " B");  // ends with the text
    EXPECT_EQ(Cs_CopyDbcs(T, 4, 1), "B");
    EXPECT_EQ(Cs_CopyDbcs("", 1, 5), "");
    // Bytes 2–3 are the trail of the first あ and the lead of the second, so both become spaces.
    EXPECT_EQ(Cs_CopyDbcs(A_ + A_, 2, 2), "  ");
    EXPECT_EQ(Cs_CopyDbcs("abcdef", 2, 3), "bcd");
}

TEST(CopyDbcs, LoneLeadByteAtEndBecomesSpace)
{
    // A lead byte with no byte after it is blanked.
    EXPECT_EQ(Cs_CopyDbcs("AB\x82", 1, 3), "AB ");
    EXPECT_EQ(Cs_CopyDbcs("\x82", 1, 1), " ");
}

TEST(CopyDbcs, LoneLeadByteAtEndIsBlankedWhateverTheRange)
{
    // A range reaching past the end of the text used to return the lone lead
    // byte itself, half a character that swallows whatever is appended next.
    const struct {
        // Start and Count go in as written, INT_MAX and negative values included.
        std::string Text;
        int Start, Count;
        std::string Expected;
    } Cases[] = {
        {"AB\x82", 1, 10, "AB "},
        {"AB\x82", 3, 2, " "},
        {"AB\x82", 2, INT_MAX, "B "},
        {"AB\x82", 4, 3, ""},
        {"\x82", -3, 9, " "},
        {"A" + A_ + "\x82", 2, 8, A_ + " "},
    };
    // For example, "AB\x82" from 2 with INT_MAX gives "B ", the blanked lead byte taking the last
    // place.
    for (const auto& C : Cases)
        EXPECT_EQ(Cs_CopyDbcs(C.Text, C.Start, C.Count), C.Expected) << C.Start << " " << C.Count;
}

TEST(BlankLoneLeadBytes, OnlyLeadBytesWithoutTrailByteBecomeBlanks)
{
    const struct {
        std::string Text, Expected;
    } Cases[] = {
        {"", ""},
        {"abc", "abc"},
        {A_ + Hyo + Po, A_ + Hyo + Po},   // whole characters, trail bytes "\" and "|" included
        {"ab\x82", "ab "},                 // at the end
        {"\x82'x", " 'x"},                 // before a quote
        {"\x82\r\n", " \r\n"},             // before a line break
        {"\x82\x7F\x82\xFD", " \x7F \xFD"},  // before bytes outside the trail ranges
        {"\x81\x81'", "\x81\x81'"},        // a lead byte value as trail byte: one character
        {"\x81\x81\x81'", "\x81\x81 '"},
        {"\xA0\xDF\x82", "\xA0\xDF "},     // half-width katakana are single bytes
    };
    // A lead-byte value in trail position is taken as the trail, so "\x81\x81'" is one character
    // plus a quote. With three such bytes, the third has only the quote after it and is blanked.
    for (const auto& C : Cases) EXPECT_EQ(Cs_BlankLoneLeadBytes(C.Text), C.Expected) << C.Text;
}

TEST(CopyDbcs, HugeAndNegativeArgumentsDoNotCrash)
{
    const std::string T = "A" + A_ + "B";
    // An INT_MAX Start gives nothing, while a negative Start with an INT_MAX Count gives the whole
    // text.
    EXPECT_EQ(Cs_CopyDbcs(T, INT_MAX, INT_MAX), "");
    EXPECT_EQ(Cs_CopyDbcs(T, -5, INT_MAX), T);
    EXPECT_LE(Cs_CopyDbcs(T, INT_MIN, 3).size(), 3u);  // the loop copies byte 1 before it checks the end
}

TEST(CopyDbcs, FullRangeHasExactlyCountBytes)
{
    std::mt19937 Rng(3);
    for (int I = 0; I < 20000; ++I) {
        std::string T = RandomText(Rng, 12);
        // The text never ends in a lead byte, so every lead byte in it has a byte after it.
        if (!T.empty() && Cs_IsLeadByte(static_cast<unsigned char>(T.back()))) T.back() = 'z';
        int Start = static_cast<int>(Rng() % 14) + 1, Count = static_cast<int>(Rng() % 14) + 1;
        std::string R = Cs_CopyDbcs(T, Start, Count);
        // When Start + Count − 1 stays within the text, halves become spaces instead of being
        // dropped, so the result has exactly Count bytes. Otherwise it has at most Count.
        if (static_cast<size_t>(Start) + Count - 1 <= T.size()) ASSERT_EQ(R.size(), static_cast<size_t>(Count)) << I;
        else ASSERT_LE(R.size(), static_cast<size_t>(Count)) << I;
    }
}

// ---- Cs_SplitWords / Cs_AddItem ---------------------------------------------------

using Words = std::vector<std::string>;

TEST(SplitWords, Examples)
{
    // L starts non-empty to show that Cs_SplitWords replaces the list instead of appending to it.
    Words L{"stale"};
    // A doubled quote inside a quoted word becomes one quote, and the outer quotes stay.
    EXPECT_TRUE(Cs_SplitWords("'it''s' x", L));
    EXPECT_EQ(L, (Words{"'it's'", "x"}));
    // A quote inside a word starts no quoted part, so "Add('x')" is one word.
    Cs_SplitWords("Add('x')", L);
    EXPECT_EQ(L, (Words{"Add('x')"}));
    // A closing quote ends the word even with no blank after it.
    Cs_SplitWords("'abc'def", L);
    EXPECT_EQ(L, (Words{"'abc'", "def"}));
    Cs_SplitWords("  SELECT *\tFROM  T  ", L);
    EXPECT_EQ(L, (Words{"SELECT", "*", "FROM", "T"}));
    // Blanks inside quotes belong to the word.
    Cs_SplitWords("'a b' + 'c'", L);
    EXPECT_EQ(L, (Words{"'a b'", "+", "'c'"}));
}

TEST(SplitWords, EmptyAndBlankLines)
{
    Words L{"stale"};
    // Empty or all-blank input still returns true and leaves the list empty.
    EXPECT_TRUE(Cs_SplitWords("", L));
    EXPECT_TRUE(L.empty());
    L = {"stale"};
    EXPECT_TRUE(Cs_SplitWords(" \t \r\n", L));
    EXPECT_TRUE(L.empty());
}

TEST(SplitWords, DoubleByteCharacters)
{
    Words L;
    Cs_SplitWords(A_ + Hyo, L);
    EXPECT_EQ(L, (Words{A_ + Hyo}));
    // The trail bytes "|" of ポ and "\" of ソ neither start a quote nor split the word.
    Cs_SplitWords("'" + Po + "' " + So + "x", L);
    EXPECT_EQ(L, (Words{"'" + Po + "'", So + "x"}));
    // A lone lead byte at the end stops the scan, and the words found before it are kept.
    Cs_SplitWords("ab " + A_ + "\x82", L);  // lone lead byte at the end: scanning stops
    EXPECT_EQ(L, (Words{"ab", A_}));
    Cs_SplitWords("ab \x82", L);
    EXPECT_EQ(L, (Words{"ab"}));
}

TEST(SplitWords, UnterminatedQuote)
{
    Words L;
    // An unterminated quote runs to the end of the line as one word, blanks included.
    Cs_SplitWords("x 'abc def", L);
    EXPECT_EQ(L, (Words{"x", "'abc def"}));
    Cs_SplitWords("'", L);
    EXPECT_EQ(L, (Words{"'"}));
}

TEST(SplitWords, WordsAreNeverEmpty)
{
    std::mt19937 Rng(5);
    for (int I = 0; I < 20000; ++I) {
        Words L;
        // The call returns true for every random text here.
        ASSERT_TRUE(Cs_SplitWords(RandomText(Rng, 20), L));
        for (const std::string& W : L) ASSERT_FALSE(W.empty());
    }
}

TEST(AddItem, EmptyBecomesThreeDashes)
{
    Words L;
    // An empty item is stored as "---", and other items are appended as given.
    Cs_AddItem("", L);
    Cs_AddItem("a", L);
    EXPECT_EQ(L, (Words{"---", "a"}));
}

// ---- Any bytes ---------------------------------------------------------------------------

TEST(TextRoutines, AnyBytesNeverCrash)
{
    std::mt19937 Rng(1);
    std::uniform_int_distribution<int> ByteDist(0, 255);
    for (int I = 0; I < 5000; ++I) {
        // Fully random bytes: a text of 0–39 bytes and a Sub of 0–2 bytes.
        std::string T(Rng() % 40, '\0'), S(Rng() % 3, '\0');
        for (char& C : T) C = static_cast<char>(ByteDist(Rng));
        for (char& C : S) C = static_cast<char>(ByteDist(Rng));
        // Start and Count range from −5 to 44, so negative, zero and past-the-end values all
        // occur.
        int Start = static_cast<int>(Rng() % 50) - 5, Count = static_cast<int>(Rng() % 50) - 5;
        Cs_PosFrom(T, S, Start);
        Cs_PosFromNoCase(T, S, Start);
        // Case mapping and Capitalize keep the length of any input.
        ASSERT_EQ(Cs_UpperSingleByte(T).size(), T.size());
        ASSERT_EQ(Cs_LowerSingleByte(T).size(), T.size());
        ASSERT_EQ(Cs_Capitalize(T).size(), T.size());
        Cs_CompareStr(T, S, "USL");
        Cs_ReplaceAll(T, S, "xy");
        Cs_QuoteDouble(T);
        Cs_Unquote(T);
        Cs_TrimLeft(T);
        Cs_TrimRight(T);
        Cs_RemoveBlanks(T);
        Cs_KeepDigits(T);
        // CopyDbcs never returns more than Count bytes, and nothing for a negative Count.
        ASSERT_LE(Cs_CopyDbcs(T, Start, Count).size(), static_cast<size_t>(Count < 0 ? 0 : Count));
        Words L;
        Cs_SplitWords(T, L);
    }
}
