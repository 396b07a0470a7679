// The SQL editor's commands on its Shift-JIS text: insertion, find, replace,
// overwrite, the typed-character filter, the memory slots, SQL files and the
// date keywords.
#include "sqlwork/memo_slots.h"
#include "sqlwork/memo_text.h"
#include "sqlwork/sql_file.h"
#include "sqlwork/sql_keywords.h"

#include "../common/test_tempdir.h"
#include "common/cs_com6b.h"
#include "common/cs_date.h"
#include "common/cs_formatsettings.h"
#include "common/cs_sjis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

// Converts a UTF-8 literal to the Shift-JIS bytes the editor works on, so tests can spell kanji
// readably; every offset in these tests then counts Shift-JIS bytes, two per kanji.
std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }

TEST(MemoInsert, EmptyTextGetsTheTextAndTheCaretAfterIt)
{
    // The caret after an insert is the insert position plus the inserted byte count: 0 + 7 = 7.
    const TEditPlan Plan = MemoInsertPlan("", 0, "SELECT ");
    EXPECT_EQ(ApplyEditPlan("", Plan), "SELECT ");
    EXPECT_EQ(Plan.Caret, 7);
}

TEST(MemoInsert, GoesInAtTheCaretAndKeepsTheRest)
{
    const std::string Text = Sjis("表 abc");  // the caret after "表 " is byte 3
    // Inserting the 6 bytes of " FROM " at byte 3 leaves the caret at 3 + 6 = 9, and the space
    // already after 表 stays, which gives two spaces.
    const TEditPlan Plan = MemoInsertPlan(Text, 3, " FROM ");
    EXPECT_EQ(ApplyEditPlan(Text, Plan), Sjis("表  FROM abc"));
    EXPECT_EQ(Plan.Caret, 9);
}

TEST(Find, OccurrenceAtTheCaretIsFoundAgainAndAgain)
{
    // Results are 0-based byte offsets, and a match starting exactly at the caret counts, so
    // finding again without moving the caret returns the same hit; the search ignores case, so
    // "ABC" at 2 matches "abc", and an empty find text finds nothing.
    const std::string Text = "xxABCxxabc";
    EXPECT_EQ(FindFromCaret(Text, 2, "abc"), 2);
    EXPECT_EQ(FindFromCaret(Text, 2, "abc"), 2);
    EXPECT_EQ(FindFromCaret(Text, 3, "abc"), 7);
    EXPECT_EQ(FindFromCaret(Text, 8, "abc"), -1);
    EXPECT_EQ(FindFromCaret(Text, 0, ""), -1);
}

TEST(Find, DoubleByteTextCountsBytesAndNeverMatchesATrailByte)
{
    // ソ is 0x83 0x5C: its trail byte is a backslash.
    const std::string Text = Sjis("ソ\\ソ");
    // Bytes are ソ(0-1), backslash(2), ソ(3-4); the backslash at byte 1 is a trail byte and is
    // skipped, so the first match is 2.
    EXPECT_EQ(FindFromCaret(Text, 0, "\\"), 2);
    EXPECT_EQ(FindFromCaret(Text, 0, Sjis("ソ")), 0);
    EXPECT_EQ(FindFromCaret(Text, 1 + 2, Sjis("ソ")), 3);
}

// Caret and ResultCaret are byte offsets, All chooses Replace All over a single replace, and Name
// becomes the test's suffix through the generator below.
struct TReplaceCase {
    const char* Name;
    std::string Text;
    int Caret;
    std::string Find, Replacement;
    bool All;
    std::string Result;
    int ResultCaret;
};

class ReplaceCases : public ::testing::TestWithParam<TReplaceCase> {};

TEST_P(ReplaceCases, ReplacesFromTheCaret)
{
    const TReplaceCase& C = GetParam();
    const TEditPlan Plan = ReplaceFromCaret(C.Text, C.Caret, C.Find, C.Replacement, C.All);
    EXPECT_EQ(ApplyEditPlan(C.Text, Plan), C.Result);
    EXPECT_EQ(Plan.Caret, C.ResultCaret);
}

// Replace All leaves the caret at 0 in every case, while a single replace puts it behind the
// inserted text: in "xaxa" the "A" matches "a" at 1 and the caret ends at 1 + 2 = 3. Only text
// from the caret on is replaced, so "aaa" from 1 keeps its first "a", and "a" to "aa" ends because
// the search resumes behind each inserted text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceCases,
    ::testing::Values(TReplaceCase{"AllFromStart", "aaa", 0, "a", "b", true, "bbb", 0},
                      TReplaceCase{"AllAfterFirst", "aaa", 1, "a", "b", true, "abb", 0},
                      TReplaceCase{"OneMovesCaretBehind", "xaxa", 0, "A", "yy", false, "xyyxa", 3},
                      TReplaceCase{"NothingFoundCaretToStart", "abc", 2, "z", "y", true, "abc", 0},
                      TReplaceCase{"GrowingReplacementEnds", "aaa", 0, "a", "aa", true, "aaaaaa", 0},
                      TReplaceCase{"EmptyFindText", "abc", 1, "", "y", true, "abc", 0},
                      TReplaceCase{"DoubleByte", Sjis("表a表a"), 0, "A", Sjis("漢"), true, Sjis("表漢表漢"), 0},
                      TReplaceCase{"DoubleByteOne", Sjis("表a表a"), 3, "a", "bb", false, Sjis("表a表bb"), 7}),
    [](const ::testing::TestParamInfo<TReplaceCase>& Info) { return Info.param.Name; });

// Replace All as the steps read: rebuild the text after every replacement
// and search the rebuilt text again from behind the inserted text.
std::string NaiveReplaceAll(std::string T, int Caret, const std::string& F, const std::string& R)
{
    // Cs_PosFromNoCase takes and returns 1-based positions, with 0 meaning not found, so the
    // 0-based caret becomes the start Caret + 1.
    int Next = Caret + 1;
    while (int P = Cs_PosFromNoCase(T, F, Next)) {
        T = T.substr(0, static_cast<size_t>(P - 1)) + R + T.substr(static_cast<size_t>(P - 1) + F.size());
        // Resuming right behind the inserted text means "aaa" with "a" to "aa" matches at 1, 3 and
        // 5 and ends as "aaaaaa" instead of matching its own output forever.
        Next = P + static_cast<int>(R.size());
    }
    return T;
}

TEST(Replace, AllAgreesWithTheStepsOnWholeCharacterTexts)
{
    std::mt19937 Rng(99);
    // The pieces mix single bytes, a line end and two kanji, of which ソ has a backslash trail
    // byte, so a match inside a character would show up as a difference.
    const std::vector<std::string> Parts = {"a", "A", "b", "\r\n", Sjis("表"), Sjis("ソ"), "\\"};
    std::uniform_int_distribution<size_t> Pick(0, Parts.size() - 1);
    for (int Round = 0; Round < 2000; ++Round) {
        std::vector<std::string> Chars;
        // Round % 30 pieces, so texts run from empty up to 29 characters.
        for (int I = Round % 30; I > 0; --I) Chars.push_back(Parts[Pick(Rng)]);
        std::string Text;
        for (const std::string& C : Chars) Text += C;
        std::string Find = Parts[Pick(Rng)];
        // Every third find text is two pieces long, and even rounds use an empty replacement,
        // which deletes each match.
        if (Round % 3 == 0) Find += Parts[Pick(Rng)];
        const std::string Replacement = Round % 2 ? Parts[Pick(Rng)] : std::string();
        // The caret sits on a character boundary.
        size_t Caret = 0;
        // Summing whole piece sizes over the first half keeps the caret on a character boundary,
        // never between the bytes of a kanji.
        for (size_t I = 0; I < Chars.size() / 2; ++I) Caret += Chars[I].size();
        const TEditPlan Plan = ReplaceFromCaret(Text, static_cast<int>(Caret), Find, Replacement, true);
        // The fixed seed makes a failing round reproducible from the printed round number.
        ASSERT_EQ(ApplyEditPlan(Text, Plan), NaiveReplaceAll(Text, static_cast<int>(Caret), Find, Replacement))
            << "round " << Round;
    }
}

TEST(Overwrite, LengthOfWhatATypedCharacterReplaces)
{
    // Bytes are a(0), 表(1-2), CR(3), LF(4), b(5), byte 26 (6) and c(7), eight in all.
    const std::string Text = Sjis("a表\r\nb") + "\x1A" + "c";
    EXPECT_EQ(OverwriteLength(Text, 0), 1);   // a
    EXPECT_EQ(OverwriteLength(Text, 1), 2);   // 表, both bytes
    EXPECT_EQ(OverwriteLength(Text, 3), 0);   // before a line end
    EXPECT_EQ(OverwriteLength(Text, 6), 0);   // before byte 26
    EXPECT_EQ(OverwriteLength(Text, 8), 0);   // at the end
    EXPECT_EQ(OverwriteLength("\x81", 0), 1); // a lone lead byte at the end
}

TEST(Overwrite, SeveralCommittedCharactersStopAtTheLineEnd)
{
    // Bytes are い(0-1), う(2-3), CR LF (4-5) and x(6); OverwriteSpan counts the bytes covered by
    // the given number of characters from the position.
    const std::string Text = Sjis("いう\r\nx");
    EXPECT_EQ(OverwriteSpan(Text, 0, 1), 2);  // "漢" over "い"
    EXPECT_EQ(OverwriteSpan(Text, 0, 2), 4);
    EXPECT_EQ(OverwriteSpan(Text, 0, 5), 4);  // never past the line end
    // From byte 6 only "x" is left before the end, so three characters cover one byte.
    EXPECT_EQ(OverwriteSpan(Text, 6, 3), 1);
}

TEST(TypedCharacters, OnlyTheKeptControlCharactersPass)
{
    // Of the codes below 32, only 3, 8, 13, 22 and 24 (Ctrl+C, backspace, carriage return, Ctrl+V,
    // Ctrl+X) pass.
    for (unsigned Code = 0; Code < 32; ++Code) {
        const bool Kept = Code == 3 || Code == 8 || Code == 13 || Code == 22 || Code == 24;
        EXPECT_EQ(IsKeptCharacter(Code), Kept) << Code;
    }
    EXPECT_TRUE(IsKeptCharacter(32));
    // Codes from 32 up pass, a double-byte code included.
    EXPECT_TRUE(IsKeptCharacter(0x8868));
}

TEST(MemorySlots, ElevenMemorizesKeepTheLastTenNewestFirst)
{
    TMemoSlots Slots;
    // Slot 1 holds the newest text, so after eleven memorizes slot 1 is "text 11", slot 10 is
    // "text 2" and "text 1" is gone.
    for (int I = 1; I <= 11; ++I) Slots.Memorize("text " + std::to_string(I));
    for (int N = 1; N <= 10; ++N) EXPECT_EQ(Slots.Slot(N), "text " + std::to_string(12 - N)) << N;
    // Slots are numbered 1 to 10, and any number past that throws.
    EXPECT_THROW(Slots.Slot(11), std::out_of_range);
}

TEST(SqlFileLines, AliasLineIsAddedOnceAndEmptyLinesBecomeDashes)
{
    const std::vector<std::string> Lines = {"SELECT *", "", "FROM T"};
    // With the flag set, each empty line becomes "---" and the alias line "//[DataSource]" plus
    // the name is appended.
    const std::vector<std::string> First = SqlFileLines(Lines, true, "ORCL");
    const std::vector<std::string> Expected = {"SELECT *", "---", "FROM T", "//[DataSource]ORCL"};
    EXPECT_EQ(First, Expected);
    // Lines that already end with an alias line come back unchanged, even for another name;
    // without the flag the lines pass through untouched, the empty one included.
    EXPECT_EQ(SqlFileLines(First, true, "OTHER"), Expected);
    EXPECT_EQ(SqlFileLines(Lines, false, "ORCL"), Lines);
}

TEST(SplitLines, LineEndsOfEveryKind)
{
    using V = std::vector<std::string>;
    // A final line end opens no extra empty line, CR LF counts as one end, and a lone LF or CR
    // each end a line.
    EXPECT_EQ(SplitLines(""), V{});
    EXPECT_EQ(SplitLines("a"), V{"a"});
    EXPECT_EQ(SplitLines("a\r\n"), V{"a"});
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (V{"a", ""}));
    EXPECT_EQ(SplitLines("a\nb\rc\r\nd"), (V{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("\n"), V{""});
}

class TempDir {
public:
    TempDir()
    {
        // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
        // array, and it creates the directory.
        char Pattern[] = "/tmp/sqltools-XXXXXX";
        Path = mkdtemp(Pattern);
    }
    // Removes the directory together with everything the test wrote into it.
    ~TempDir() { std::filesystem::remove_all(Path); }
    std::string File(const std::string& Name) const { return Path + "/" + Name; }
    std::string Path;
};

std::string FileBytes(const std::string& Name)
{
    // Binary mode keeps CR LF pairs exactly as they are on disk.
    std::ifstream In(Name, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Reads Bytes as a file and writes its text back in the form read.
struct TRoundTrip {
    // Content is what ReadTextFile produced; Written holds the bytes encoded back in the form that
    // was read, and Lost the characters that form could not hold.
    TTextFileContent Content;
    std::string Written;
    std::vector<TUnconvertible> Lost;
};
TRoundTrip RoundTrip(const TempDir& Dir, const std::string& Bytes)
{
    const std::string Name = Dir.File("in.sql");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read.
    std::ofstream(Name, std::ios::binary) << Bytes;
    TRoundTrip R;
    std::string Error;
    EXPECT_TRUE(ReadTextFile(Name, R.Content, Error)) << Error;
    // Encoding with the form that was read is what lets Written be compared byte for byte with the
    // input.
    R.Written = EncodeTextLines(SplitLines(R.Content.Text), R.Content.Form, R.Lost);
    return R;
}

TEST(TextFiles, AFileReadAndWrittenBackKeepsItsBytes)
{
    using E = TTextEncoding;
    // ShownUtf8 is the editor's text: UTF-8 with LF line ends and no BOM.
    struct TCase { const char* Name; std::string Bytes; E Encoding; const char* ShownUtf8; };
    const TCase Cases[] = {
        {"shift-jis crlf", Sjis("表\r\n\r\nb\r\n"), E::ShiftJis, "表\n\nb\n"},
        {"utf-8 lf", "SELECT 社員\nFROM 表\n", E::Utf8, "SELECT 社員\nFROM 表\n"},
        {"utf-8 without last line end", "a\n表", E::Utf8, "a\n表"},
        {"utf-8 bom crlf", "\xEF\xBB\xBF表\r\n", E::Utf8, "表\n"},
        {"utf-8 beyond shift-jis", "\xF0\x9F\x98\x80 \xE2\x82\xAC \xED\x95\x9C\xC2\xA0\n", E::Utf8,
         "\xF0\x9F\x98\x80 \xE2\x82\xAC \xED\x95\x9C\xC2\xA0\n"},
        {"shift-jis cr", Sjis("a\rソ\r"), E::ShiftJis, "a\nソ\n"},
        {"ascii lf, empty lines", "a\n\n\nb\n\n", E::ShiftJis, "a\n\n\nb\n\n"},
        {"empty", "", E::ShiftJis, ""},
    };
    TempDir Dir;
    for (const TCase& C : Cases) {
        const TRoundTrip R = RoundTrip(Dir, C.Bytes);
        EXPECT_EQ(R.Content.Form.Encoding, C.Encoding) << C.Name;
        EXPECT_EQ(R.Content.Text, C.ShownUtf8) << C.Name;
        EXPECT_TRUE(R.Content.InexactLines.empty()) << C.Name;
        // Matching bytes require the form to keep the encoding, a BOM, the kind of line end and
        // whether the last line ended; the ASCII-only and empty cases read as Shift-JIS.
        EXPECT_EQ(R.Written, C.Bytes) << C.Name;
        EXPECT_TRUE(R.Lost.empty()) << C.Name;
    }
}

TEST(TextFiles, BytesThatDoNotComeBackAreReported)
{
    TempDir Dir;
    // A lone lead byte, an undefined byte, and a second code of the code
    // page for "∵" (0x879A, written back as 0x81E6).
    const TRoundTrip R = RoundTrip(Dir, "ok\r\nab\x82\r\nc\xFD\r\nd\x87\x9A\r\n");
    EXPECT_EQ(R.Content.Form.Encoding, TTextEncoding::ShiftJis);
    // InexactLines are the 1-based numbers of the lines whose bytes would not be written back the
    // same.
    EXPECT_EQ(R.Content.InexactLines, (std::vector<int>{2, 3, 4}));
    EXPECT_NE(R.Written, "ok\r\nab\x82\r\nc\xFD\r\nd\x87\x9A\r\n");
    std::string Error;
    TTextFileContent Missing;
    // A missing file makes ReadTextFile fail with a message.
    EXPECT_FALSE(ReadTextFile(Dir.File("none.sql"), Missing, Error));
    EXPECT_FALSE(Error.empty());
}

TEST(TextFiles, ProgramFormIsShiftJisCrLfAndNamesWhatItCannotHold)
{
    std::vector<TUnconvertible> Lost;
    // The default form is Shift-JIS with CR LF after every line, the last one included.
    EXPECT_EQ(EncodeTextLines({"表", "", "b"}, TTextFileForm(), Lost), Sjis("表\r\n\r\nb\r\n"));
    EXPECT_TRUE(Lost.empty());
    // "€" twice, an emoji and Hangul: each named once with its first line.
    const std::string Bytes = EncodeTextLines({"a\xE2\x82\xAC", "\xF0\x9F\x98\x80\xE2\x82\xAC\xED\x95\x9C表"}, TTextFileForm(), Lost);
    // Each character the form cannot hold becomes one "?", the four-byte emoji included.
    EXPECT_EQ(Bytes, "a?\r\n???" + Sjis("表") + "\r\n");
    ASSERT_EQ(Lost.size(), 3u);
    EXPECT_EQ(Cs_CodePointName(Lost[0].Code) + "/" + std::to_string(Lost[0].Line), "U+20AC/1");
    EXPECT_EQ(Cs_CodePointName(Lost[1].Code) + "/" + std::to_string(Lost[1].Line), "U+1F600/2");
    EXPECT_EQ(Cs_CodePointName(Lost[2].Code) + "/" + std::to_string(Lost[2].Line), "U+D55C/2");
    // No lines give no bytes, not a lone line end.
    EXPECT_EQ(EncodeTextLines({}, TTextFileForm(), Lost), "");
}

TEST(TextFiles, SavesDirectlyOnlyToAnExistingPlainName)
{
    TempDir Dir;
    const std::string Name = Dir.File("x.sql");
    // This is false before the file exists and true once it does.
    EXPECT_FALSE(SavesDirectly(Name));
    std::ofstream(Name) << "x";
    EXPECT_TRUE(SavesDirectly(Name));
    // A wildcard name, a directory and an empty name never save directly.
    EXPECT_FALSE(SavesDirectly(Dir.File("*.sql")));
    EXPECT_FALSE(SavesDirectly(Dir.Path));
    EXPECT_FALSE(SavesDirectly(""));
}

TEST(SlotFiles, RoundTripAndEmptySlotGivesEmptyFile)
{
    TempDir Dir;
    std::string Error;
    ASSERT_TRUE(SaveSlotFile(Dir.File("Memo1.ini"), Sjis("SELECT *\r\n表"), Error));
    // Saving adds CR LF after the last line, and loading gives the text back without it.
    EXPECT_EQ(FileBytes(Dir.File("Memo1.ini")), "SELECT *\r\n" + Sjis("表") + "\r\n");
    std::string Text = "unchanged";
    ASSERT_TRUE(LoadSlotFile(Dir.File("Memo1.ini"), Text));
    EXPECT_EQ(Text, Sjis("SELECT *\r\n表"));
    // An empty slot writes a file with no bytes, not a lone line end.
    ASSERT_TRUE(SaveSlotFile(Dir.File("Memo2.ini"), "", Error));
    EXPECT_EQ(FileBytes(Dir.File("Memo2.ini")), "");
    Text = "unchanged";
    // Loading a missing file fails and leaves Text as it was.
    EXPECT_FALSE(LoadSlotFile(Dir.File("Memo3.ini"), Text));
    EXPECT_EQ(Text, "unchanged");
}

TEST(SlotFiles, FailedSaveLeavesTheOldFile)
{
    TempDir Dir;
    std::string Error;
    ASSERT_TRUE(SaveSlotFile(Dir.File("Memo4.ini"), "old", Error));
    // A folder others may read but not write: the new file cannot be made.
    std::filesystem::permissions(Dir.Path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
    // The owner keeps full access, so TempDir's destructor can still remove the folder; the save
    // itself is tried inside RunWithoutRoot.
    const std::string File = Dir.File("Memo4.ini");
    EXPECT_TRUE(RunWithoutRoot([&File] {
        std::string Reason;
        // This is true only when the save fails and fills in a reason.
        return !SaveSlotFile(File, "new", Reason) && !Reason.empty();
    }));
    // The old file survives with its content and the CR LF that the first save added.
    EXPECT_EQ(FileBytes(Dir.File("Memo4.ini")), "old\r\n");
}

TEST(Keywords, DateTextsUseTheSeparatorsOfTheFormatSettings)
{
    double At = 0;
    double Time = 0;
    ASSERT_TRUE(Cs_TryEncodeDate(2024, 3, 5, At));
    ASSERT_TRUE(Cs_TryEncodeTime(7, 8, 9, 0, Time));
    // The time of day is added to the day number, giving one value for 2024-03-05 07:08:09.
    At += Time;
    EXPECT_EQ(ToDateKeywordText(At), " TO_DATE( '2024/03/05','YYYY/MM/DD' )");
    EXPECT_EQ(ToDateTimeKeywordText(At), " TO_DATE( '2024/03/05 07:08:09','YYYY/MM/DD HH24:MI:SS' )");
    // An empty table name gives two spaces.
    EXPECT_EQ(TableNameKeywordText(""), "  ");
    // The literal takes its separators from the global format settings, while the TO_DATE mask
    // keeps "/" and ":".
    Cs_FormatSettings().DateSeparator = '-';
    Cs_FormatSettings().TimeSeparator = '.';
    EXPECT_EQ(ToDateTimeKeywordText(At), " TO_DATE( '2024-03-05 07.08.09','YYYY/MM/DD HH24:MI:SS' )");
    // Restores the global settings so that later tests see the defaults.
    Cs_ResetFormatSettings();
}

} // namespace
