// Text file access, file and environment routines.
#include "common/cs_com6b.h"
#include "common/cs_message.h"
#include "common/cs_sjis.h"
#include "test_tempdir.h"

#include <climits>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <tuple>
#include <type_traits>
#include <unistd.h>

namespace {

// Messages are compared as Shift-JIS bytes, so the expected prefixes are converted once here.
const std::string MsgMissing = Cs_Utf8ToSjis("*E:ファイルが存在しません。(Cs_FTOpen:");
const std::string MsgClose = Cs_Utf8ToSjis("*E:Cs_FTCloseでエラーが発生しました。");

// The text-mode reader, literally: 4-byte pieces, each cut at its first NUL,
// a carry-over, an LF after a CR looked up in the next piece, a lone LF
// ending a line like a CR.
struct TRefFile {
    std::FILE* F = nullptr;
    // Bytes of the current piece left after a line end; the next RefRead starts from them.
    std::string Carry;
    bool CarryPending = false;
    // Set once a read returns fewer than 4 bytes; no further piece is read after that.
    bool EndMark = false;
    // Set to -1 at the start of each RefRead. A CR or LF changes it to 0 and the end of input
    // changes it to -3, so a last line with no line end keeps -1.
    int Status = 0;
    std::string Data;
};

// Reads up to 4 bytes and cuts them at the first NUL. It returns false only when the end was
// already marked before the call, so the short read that reaches the end still yields its piece.
bool RefPiece(TRefFile& R, std::string& Out)
{
    if (R.EndMark) return false;
    char Buf[4];
    size_t N = std::fread(Buf, 1, 4, R.F);
    if (N < 4) R.EndMark = true;
    Out.assign(Buf, N);
    size_t Nul = Out.find('\0');
    if (Nul != std::string::npos) Out.resize(Nul);
    return true;
}

// Returns 0 with a line, or -2 with Status -3 once input is exhausted. Bytes are copied into Line
// until a CR or LF, pulling a new piece whenever the current one is used up.
int RefRead(TRefFile& R)
{
    R.Data.clear();
    R.Status = -1;
    std::string Line, Bytes;
    size_t I = 0;
    if (R.CarryPending) {
        Bytes = R.Carry;
        R.CarryPending = false;
        R.Carry.clear();
    }
    for (;;) {
        while (I < Bytes.size()) {
            char C = Bytes[I++];
            if (C == '\r') {
                R.Status = 0;
                // A CR with bytes after it in its piece swallows an LF only if that LF comes next
                // in the same piece.
                if (I < Bytes.size()) {
                    if (Bytes[I] == '\n') ++I;
                } else {
                    // A CR that ends its piece looks at the next piece. Only that piece's first
                    // byte is tested, so an LF hidden behind a NUL cut stays in the input as a
                    // lone LF.
                    std::string Next;
                    Bytes.clear();
                    I = 0;
                    if (RefPiece(R, Next)) {
                        Bytes = Next;
                        if (!Bytes.empty() && Bytes[0] == '\n') I = 1;
                    }
                }
                // Whatever is left of the piece after the line end becomes the carry for the next
                // call.
                R.Carry = Bytes.substr(I);
                R.CarryPending = !R.Carry.empty();
                R.Data = Line;
                return 0;
            }
            if (C == '\n') {
                R.Status = 0;
                R.Carry = Bytes.substr(I);
                R.CarryPending = !R.Carry.empty();
                R.Data = Line;
                return 0;
            }
            Line.push_back(C);
        }
        if (R.EndMark) {
            R.Carry.clear();
            R.CarryPending = false;
            // At the end, an unterminated line is still returned with result 0 and Status -1. Only
            // an empty remainder gives -2.
            if (!Line.empty()) {
                R.Data = Line;
                return 0;
            }
            R.Status = -3;
            return -2;
        }
        RefPiece(R, Bytes);
        I = 0;
    }
}

using TRead = std::tuple<int, int, std::string>;  // result, status, data

std::vector<TRead> ReadAllRef(const std::string& Path, int Header)
{
    TRefFile R;
    R.F = std::fopen(Path.c_str(), "rb");
    std::vector<TRead> Out;
    char Skip[64];
    // The header is consumed before any piece, so pieces count from the header's end, matching
    // what NulDropsTheRestOfItsPiece expects. A header the file cannot fill gives one -3 entry,
    // like Cs_FTOpen does. The callers pass headers of 6 bytes at most.
    if (Header > 0 && std::fread(Skip, 1, static_cast<size_t>(Header), R.F) < static_cast<size_t>(Header)) {
        std::fclose(R.F);
        return {TRead{-3, 0, ""}};
    }
    for (;;) {
        int Rc = RefRead(R);
        Out.emplace_back(Rc, R.Status, R.Data);
        if (Rc != 0) break;
    }
    // One more read after the end checks that the end result repeats.
    Out.emplace_back(RefRead(R), R.Status, R.Data);  // once more after the end
    std::fclose(R.F);
    return Out;
}

// Records every Cs_FTRead result in the same shape as ReadAllRef, so the two can be compared entry
// by entry. A failed open yields a single entry holding the open result.
std::vector<TRead> ReadAllCs(const std::string& Path, int Header)
{
    TFS_Inf F;
    F.FileName = Path;
    F.HeaderLen = Header;
    std::vector<TRead> Out;
    int Open = Cs_FTOpen(F);
    if (Open != 0) {
        Cs_FTClose(F);
        return {TRead{Open, 0, ""}};
    }
    for (;;) {
        int Rc = Cs_FTRead(F);
        Out.emplace_back(Rc, F.Status, F.Data);
        if (Rc != 0) break;
    }
    int Rc = Cs_FTRead(F);
    Out.emplace_back(Rc, F.Status, F.Data);
    EXPECT_EQ(Cs_FTClose(F), 0);
    return Out;
}

// Lines (result 0) of a file read from the start.
std::vector<std::string> Lines(const std::string& Path, int Header = 0, int* LastStatus = nullptr)
{
    std::vector<std::string> Out;
    for (const TRead& R : ReadAllCs(Path, Header)) {
        if (std::get<0>(R) == 0) {
            Out.push_back(std::get<2>(R));
            if (LastStatus) *LastStatus = std::get<1>(R);
        }
    }
    return Out;
}

// Dense mode draws from line ends, NUL, blank and high bytes, giving short lines and many edge
// cases. Sparse mode makes about 95% of bytes lower-case letters, so lines grow long.
std::string RandomContent(std::mt19937& Rng, size_t Len, bool Sparse)
{
    static const char Dense[] = {'a', 'b', '\r', '\n', '\0', '\x82', '\xA0', ' '};
    std::string S(Len, 'x');
    std::uniform_int_distribution<size_t> Pick(0, sizeof Dense - 1);
    std::uniform_int_distribution<int> Chance(0, 99);
    for (char& C : S) {
        if (Sparse && Chance(Rng) < 95) C = static_cast<char>('a' + Chance(Rng) % 26);
        else C = Dense[Pick(Rng)];
    }
    return S;
}

using Strings = std::vector<std::string>;

} // namespace

// ---- Text mode ---------------------------------------------------------------

TEST(FTRead, CrLfAndCrAloneAreTheSame)
{
    TTempDir T;
    // CR LF and a lone CR give the same three lines.
    EXPECT_EQ(Lines(T.Write("a", "ab\r\ncd\r\nef\r\n")), (Strings{"ab", "cd", "ef"}));
    EXPECT_EQ(Lines(T.Write("b", "ab\rcd\ref\r")), (Strings{"ab", "cd", "ef"}));
}

TEST(FTRead, LfAloneEndsALineAndCrLfStaysOneLineEnd)
{
    struct TCase { const char* Name; std::string Content; Strings Expected; int LastStatus; };
    // Trace of "lf-cr": the LF ends "a", the CR that follows ends an empty line, and "b" comes
    // last. In "cr-lf-at-piece-edge", "abc\r" fills the first 4-byte piece, so the LF is found at
    // the start of the next piece.
    const TCase Cases[] = {
        {"lf", "ab\ncd\nef\n", {"ab", "cd", "ef"}, 0},
        {"lf-no-final", "ab\ncd", {"ab", "cd"}, -1},
        {"mixed", "a\r\nb\nc\rd\n\ne", {"a", "b", "c", "d", "", "e"}, -1},
        {"lf-cr", "a\n\rb\n", {"a", "", "b"}, 0},
        {"cr-lf-at-piece-edge", "abc\r\ndef\n", {"abc", "def"}, 0},
        {"lf-only", "\n\n", {"", ""}, 0},
    };
    TTempDir T;
    for (const TCase& C : Cases) {
        int Status = 99;
        EXPECT_EQ(Lines(T.Write(C.Name, C.Content), 0, &Status), C.Expected) << C.Name;
        EXPECT_EQ(Status, C.LastStatus) << C.Name;
    }
}

TEST(FTRead, LastLineWithoutLineEnd)
{
    TTempDir T;
    // Four entries: two lines, the end, and the repeated end. "cd" has no line end, so its status
    // is -1.
    std::vector<TRead> R = ReadAllCs(T.Write("a", "ab\r\ncd"), 0);
    ASSERT_EQ(R.size(), 4u);
    EXPECT_EQ(R[0], (TRead{0, 0, "ab"}));
    EXPECT_EQ(R[1], (TRead{0, -1, "cd"}));
    EXPECT_EQ(R[2], (TRead{-2, -3, ""}));
    EXPECT_EQ(R[3], (TRead{-2, -3, ""}));
}

TEST(FTRead, EndsWithCrLf)
{
    TTempDir T;
    std::vector<TRead> R = ReadAllCs(T.Write("a", "ab\r\ncd\r\n"), 0);
    ASSERT_EQ(R.size(), 4u);
    EXPECT_EQ(R[1], (TRead{0, 0, "cd"}));
    EXPECT_EQ(R[2], (TRead{-2, -3, ""}));
}

TEST(FTRead, CrAtMultipleOfFourBytes)
{
    TTempDir T;
    // "abc\r" fills exactly one piece. The next piece is empty, so no LF follows and only the end
    // remains.
    std::vector<TRead> R = ReadAllCs(T.Write("a", "abc\r"), 0);
    ASSERT_EQ(R.size(), 3u);
    EXPECT_EQ(R[0], (TRead{0, 0, "abc"}));
    EXPECT_EQ(R[1], (TRead{-2, -3, ""}));
    EXPECT_EQ(Lines(T.Write("b", "abc\r\nabcdef\r")), (Strings{"abc", "abcdef"}));
}

TEST(FTRead, EmptyLineInTheMiddle)
{
    TTempDir T;
    std::vector<TRead> R = ReadAllCs(T.Write("a", "ab\r\n\r\ncd\r\n"), 0);
    ASSERT_EQ(R.size(), 5u);
    EXPECT_EQ(R[1], (TRead{0, 0, ""}));
    EXPECT_EQ(R[2], (TRead{0, 0, "cd"}));
}

TEST(FTRead, EmptyFile)
{
    TTempDir T;
    std::vector<TRead> R = ReadAllCs(T.Write("a", ""), 0);
    ASSERT_EQ(R.size(), 2u);
    EXPECT_EQ(R[0], (TRead{-2, -3, ""}));
    EXPECT_EQ(R[1], (TRead{-2, -3, ""}));
}

TEST(FTRead, NulDropsTheRestOfItsPiece)
{
    TTempDir T;
    // Pieces: "ab\0c" "defg" "\r\n".
    EXPECT_EQ(Lines(T.Write("a", std::string("ab\0cdefg\r\n", 10))), (Strings{"abdefg"}));
    // Pieces counted from the end of the header: after "HH" the pieces are
    // "a\0bc" "def\r"; counted from the file start it would be "HHa\0" "bcde" "f\r".
    EXPECT_EQ(Lines(T.Write("b", std::string("HHa\0bcdef\r", 10)), 2), (Strings{"adef"}));
    // A NUL piece that follows a CR hides an LF, which then is a lone LF and
    // ends a line of its own; a NUL inside the CR's piece hides nothing.
    EXPECT_EQ(Lines(T.Write("c", std::string("abc\r\0\0\0\0\nxy", 11))), (Strings{"abc", "", "xy"}));
    // Trace: the piece "a\r\0b" is cut to "a\r", so the CR ends its piece. The next piece "\nxy"
    // starts with an LF, which the CR swallows, giving "a" then "xy".
    EXPECT_EQ(Lines(T.Write("e", std::string("a\r\0b\nxy", 7))), (Strings{"a", "xy"}));
    // Every piece is empty after its NUL cut, so no line is produced.
    EXPECT_EQ(Lines(T.Write("d", std::string("\0\0\0\0\0\0\0", 7))), (Strings{}));
}

TEST(FTRead, DoubleByteTextIsKept)
{
    TTempDir T;
    // Shift-JIS trail bytes such as the backslash in 表 pass through unchanged.
    const std::string Line = Cs_Utf8ToSjis("表ソポ漢字テスト");
    EXPECT_EQ(Lines(T.Write("a", Line + "\r\n" + Line)), (Strings{Line, Line}));
}

TEST(FTRead, HeaderIsSkipped)
{
    TTempDir T;
    // The header "HEADER\r\n" is exactly 8 bytes, so reading starts at "ab".
    EXPECT_EQ(Lines(T.Write("a", "HEADER\r\nab\r\n"), 8), (Strings{"ab"}));
    std::string Big(3000, 'h');
    EXPECT_EQ(Lines(T.Write("b", Big + "line\r\n"), 3000), (Strings{"line"}));
}

TEST(FTRead, VeryLongLine)
{
    TTempDir T;
    // A line of over 5 MiB must come back whole, followed by the short last line.
    std::string Long(5 * 1024 * 1024 + 3, 'q');
    Strings L = Lines(T.Write("a", Long + "\r\nz"));
    ASSERT_EQ(L.size(), 2u);
    EXPECT_EQ(L[0], Long);
    EXPECT_EQ(L[1], "z");
}

TEST(FTRead, SameResultsAsFourBytePiecesOnRandomFiles)
{
    TTempDir T;
    // The fixed seed makes every case repeatable. Contents run from 0 to 63 bytes and headers from
    // 0 to 6.
    std::mt19937 Rng(42);
    for (int I = 0; I < 2000; ++I) {
        std::string Content = RandomContent(Rng, Rng() % 64, false);
        int Header = static_cast<int>(Rng() % 7);
        std::string Path = T.Write("r", Content);
        ASSERT_EQ(ReadAllCs(Path, Header), ReadAllRef(Path, Header)) << "case " << I;
    }
}

TEST(FTRead, SameResultsAsFourBytePiecesAcrossBufferBoundaries)
{
    TTempDir T;
    std::mt19937 Rng(43);
    for (int I = 0; I < 6; ++I) {
        // Contents of 300000 to 399999 mostly-letter bytes put long lines across the reader's
        // internal refills.
        std::string Content = RandomContent(Rng, 300000 + Rng() % 100000, true);
        int Header = static_cast<int>(Rng() % 7);
        std::string Path = T.Write("r", Content);
        ASSERT_EQ(ReadAllCs(Path, Header), ReadAllRef(Path, Header)) << "case " << I;
    }
}

TEST(FTRead, NotOpenedGivesMinusOne)
{
    TFS_Inf F;
    // A record that was never opened reads -1.
    EXPECT_EQ(Cs_FTRead(F), -1);
}

TEST(FTRead, ReadFailureGivesMinusOne)
{
    // /proc/self/mem opens, but reading its first page fails (EIO).
    TFS_Inf F;
    F.FileName = "/proc/self/mem";
    ASSERT_EQ(Cs_FTOpen(F), 0);
    EXPECT_EQ(Cs_FTRead(F), -1);
    // A failed read stays -1 on retry rather than turning into an end of file. Record mode behaves
    // the same way.
    EXPECT_EQ(Cs_FTRead(F), -1);
    EXPECT_EQ(Cs_FTClose(F), 0);
    F.RecLen = 8;
    ASSERT_EQ(Cs_FTOpen(F), 0);
    EXPECT_EQ(Cs_FTRead(F), -1);
    EXPECT_EQ(Cs_FTClose(F), 0);
}

// ---- Record mode --------------------------------------------------------------

TEST(FTRead, RecordMode)
{
    TTempDir T;
    TFS_Inf F;
    // Trace: the header "HH" is skipped (Consumed 2). The records "abcd" and "\0fgh" come back
    // with their NUL kept. The short remainder "12" is returned with result -3, and a further read
    // gives empty data.
    F.FileName = T.Write("a", std::string("HHabcd\0fgh12", 12));
    F.RecLen = 4;
    F.HeaderLen = 2;
    ASSERT_EQ(Cs_FTOpen(F), 0);
    EXPECT_EQ(F.Consumed, 2);
    EXPECT_EQ(F.FileSize, 12);
    EXPECT_EQ(Cs_FTRead(F), 0);
    EXPECT_EQ(F.Data, "abcd");
    EXPECT_EQ(F.DataLen, 4);
    EXPECT_EQ(F.Status, 0);
    EXPECT_EQ(Cs_FTRead(F), 0);
    EXPECT_EQ(F.Data, std::string("\0fgh", 4));  // NUL bytes kept
    EXPECT_EQ(Cs_FTRead(F), -3);
    EXPECT_EQ(F.Data, "12");
    EXPECT_EQ(F.DataLen, 2);
    EXPECT_EQ(F.Status, -3);
    EXPECT_EQ(F.Consumed, 12);
    EXPECT_EQ(Cs_FTRead(F), -3);
    EXPECT_EQ(F.Data, "");
    EXPECT_EQ(Cs_FTClose(F), 0);
}

TEST(FTRead, RecordModeExactEnd)
{
    TTempDir T;
    TFS_Inf F;
    F.FileName = T.Write("a", "abcdefgh");
    F.RecLen = 4;
    ASSERT_EQ(Cs_FTOpen(F), 0);
    EXPECT_EQ(Cs_FTRead(F), 0);
    EXPECT_EQ(Cs_FTRead(F), 0);
    // A file that ends exactly on a record boundary gives -3 with empty data on the read after the
    // last full record.
    EXPECT_EQ(Cs_FTRead(F), -3);
    EXPECT_EQ(F.Data, "");
    Cs_FTClose(F);
}

TEST(FTRead, RecordModeHugeRecordLength)
{
    TTempDir T;
    TFS_Inf F;
    F.FileName = T.Write("a", "abc");
    // A record length far beyond the file returns the whole 3-byte file as a short record.
    F.RecLen = INT32_MAX;
    ASSERT_EQ(Cs_FTOpen(F), 0);
    EXPECT_EQ(Cs_FTRead(F), -3);
    EXPECT_EQ(F.Data, "abc");
    Cs_FTClose(F);
}

// ---- Open and close ----------------------------------------------------------------

TEST(FTOpen, DefaultRecordStartsEmpty)
{
    TFS_Inf F;
    EXPECT_EQ(F.RecLen, 0);
    EXPECT_EQ(F.HeaderLen, 0);
    EXPECT_EQ(F.Status, 0);
    EXPECT_EQ(F.Stream, nullptr);
    EXPECT_TRUE(F.FileName.empty());
    EXPECT_TRUE(F.Data.empty());
    EXPECT_EQ(F.FileSize, 0);
    EXPECT_EQ(F.Consumed, 0);
}

TEST(FTOpen, MissingRelativeNameIsExpanded)
{
    TTempDir T;
    // TKeepCwd returns the test to its working directory. The message shows the name joined to the
    // absolute directory from getcwd.
    TKeepCwd Keep;
    ASSERT_EQ(::chdir(T.Path.c_str()), 0);
    TMessageRecorder Rec;
    TFS_Inf F;
    F.FileName = "missing.sql";
    EXPECT_EQ(Cs_FTOpen(F), -1);
    EXPECT_EQ(F.Status, -1);
    char Cwd[4096];
    ASSERT_NE(::getcwd(Cwd, sizeof Cwd), nullptr);
    ASSERT_EQ(Rec.Messages.size(), 1u);
    EXPECT_EQ(Rec.Messages[0].Text, MsgMissing + std::string(Cwd) + "/missing.sql)");
    EXPECT_EQ(Rec.Messages[0].Kind, TMsgKind::Error);
    EXPECT_EQ(Rec.Messages[0].Buttons, mbYes);
}

TEST(FTOpen, MissingAbsoluteOrShortNameIsShownUnchanged)
{
    TMessageRecorder Rec;
    TFS_Inf F;
    F.FileName = "/nonexistent/dir/x.prm";
    // Absolute, short and empty names appear in the message exactly as given.
    EXPECT_EQ(Cs_FTOpen(F), -1);
    F.FileName = "ab";
    EXPECT_EQ(Cs_FTOpen(F), -1);
    F.FileName = "";
    EXPECT_EQ(Cs_FTOpen(F), -1);
    EXPECT_EQ(Rec.Texts(), (Strings{MsgMissing + "/nonexistent/dir/x.prm)", MsgMissing + "ab)", MsgMissing + ")"}));
}

TEST(FTOpen, ShiftJisNameIsFound)
{
    TTempDir T;
    const std::string Name = Cs_Utf8ToSjis("表ソ.txt");
    // The name is converted to UTF-8 for the disk but opened by its Shift-JIS form, with no
    // message raised.
    T.Write(Cs_SjisToUtf8(Name), "x\r\n");  // on disk: UTF-8
    TMessageRecorder Rec;
    EXPECT_EQ(Lines(Cs_Utf8ToSjis(T.Path) + "/" + Name), (Strings{"x"}));
    EXPECT_TRUE(Rec.Messages.empty());
}

TEST(FTOpen, DirectoryCountsAsMissing)
{
    TTempDir T;
    TMessageRecorder Rec;
    TFS_Inf F;
    F.FileName = T.Path;
    EXPECT_EQ(Cs_FTOpen(F), -1);
    EXPECT_EQ(Rec.Texts(), (Strings{MsgMissing + T.Path + ")"}));
}

TEST(FTOpen, HeaderLongerThanFile)
{
    TTempDir T;
    TFS_Inf F;
    F.FileName = T.Write("a", "abc");
    F.HeaderLen = 4;
    // A header longer than the file gives -3 but leaves the stream open until Cs_FTClose. A
    // 5000-byte header over a 4000-byte file behaves the same way.
    EXPECT_EQ(Cs_FTOpen(F), -3);
    EXPECT_NE(F.Stream, nullptr);  // stays open until Cs_FTClose
    EXPECT_EQ(Cs_FTClose(F), 0);
    EXPECT_EQ(F.Stream, nullptr);
    F.HeaderLen = 5000;
    F.FileName = T.Write("b", std::string(4000, 'x'));
    EXPECT_EQ(Cs_FTOpen(F), -3);
    Cs_FTClose(F);
}

TEST(FTOpen, HeaderAsLongAsFile)
{
    TTempDir T;
    TFS_Inf F;
    F.FileName = T.Write("a", "abc");
    F.HeaderLen = 3;
    EXPECT_EQ(Cs_FTOpen(F), 0);
    EXPECT_EQ(F.Consumed, 3);
    // A header as long as the file opens with 0, and the first read then reports the end (-2).
    EXPECT_EQ(Cs_FTRead(F), -2);
    Cs_FTClose(F);
}

TEST(FTOpen, HeaderReadFailureClosesTheFile)
{
    TFS_Inf F;
    // A failure while reading the header gives -1 and closes the stream.
    F.FileName = "/proc/self/mem";
    F.HeaderLen = 10;
    EXPECT_EQ(Cs_FTOpen(F), -1);
    EXPECT_EQ(F.Stream, nullptr);
}

TEST(FTOpen, UnreadableFileGivesMinusOneWithoutMessage)
{
    TTempDir T;
    ASSERT_EQ(::chmod(T.Path.c_str(), 0755), 0);
    const std::string Path = T.Write("a", "abc");
    // The file is made unreadable. Unlike a missing file, it gives -1 without any message.
    ASSERT_EQ(::chmod(Path.c_str(), 0), 0);
    EXPECT_TRUE(RunWithoutRoot([&] {
        TMessageRecorder Rec;
        TFS_Inf F;
        F.FileName = Path;
        return Cs_FTOpen(F) == -1 && F.Stream == nullptr && Rec.Messages.empty();
    }));
}

TEST(FTClose, FailureIsReported)
{
    TTempDir T;
    TFS_Inf F;
    F.FileName = T.Write("a", "abc");
    ASSERT_EQ(Cs_FTOpen(F), 0);
    ::close(::fileno(F.Stream));  // make the release fail
    TMessageRecorder Rec;
    EXPECT_EQ(Cs_FTClose(F), 0);
    EXPECT_EQ(F.Status, 0);
    EXPECT_EQ(Rec.Texts(), (Strings{MsgClose}));
    EXPECT_EQ(Rec.Messages[0].Kind, TMsgKind::Error);
}

// Open descriptors of this process.
size_t OpenDescriptors()
{
    size_t N = 0;
    for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator("/proc/self/fd")) ++N;
    return N;
}

TEST(FTClose, RecordOwnsItsFileAndCannotBeCopied)
{
    // Each TFS_Inf goes out of scope without Cs_FTClose. An equal descriptor count afterwards
    // shows that the record closes its own file.
    EXPECT_FALSE(std::is_copy_constructible_v<TFS_Inf> || std::is_copy_assignable_v<TFS_Inf>);
    TTempDir T;
    const std::string Path = T.Write("a", "abc\r\n");
    const size_t Before = OpenDescriptors();
    for (int I = 0; I < 3; ++I) {
        TFS_Inf F;  // left without Cs_FTClose, as an early return would
        F.FileName = Path;
        ASSERT_EQ(Cs_FTOpen(F), 0);
        ASSERT_EQ(Cs_FTRead(F), 0);
    }
    EXPECT_EQ(OpenDescriptors(), Before);
}

TEST(FTClose, NotOpenedIsFine)
{
    TFS_Inf F;
    // Closing a record that was never opened resets Status from -3 to 0 silently.
    F.Status = -3;
    TMessageRecorder Rec;
    EXPECT_EQ(Cs_FTClose(F), 0);
    EXPECT_EQ(F.Status, 0);
    EXPECT_TRUE(Rec.Messages.empty());
}

// ---- Cs_NextField ------------------------------------------------------------------

TEST(NextField, DocumentedExamples)
{
    // Positions are 1-based, and after a call P rests on the separator that ended the field.
    // "ab,cd" gives "ab" with P 3. From 3, the separator is stepped over, giving "cd" with P 6,
    // one past the text.
    int P = 1;
    EXPECT_EQ(Cs_NextField("ab,cd", P, ','), "ab");
    EXPECT_EQ(P, 3);
    EXPECT_EQ(Cs_NextField("ab,cd", P, ','), "cd");
    EXPECT_EQ(P, 6);
    P = 1;
    EXPECT_EQ(Cs_NextField(",x", P, ','), "x");
    EXPECT_EQ(P, 3);
}

TEST(NextField, CallerStepsOverSeparator)
{
    int P = 1;
    // Trace in "a,b,,c": "a" leaves P on 2 and ++P moves it to 3. "b" leaves P on 4 and ++P moves
    // it to 5, the second comma.
    EXPECT_EQ(Cs_NextField("a,b,,c", P, ','), "a");
    ++P;
    EXPECT_EQ(Cs_NextField("a,b,,c", P, ','), "b");
    ++P;
    // The caller stepped onto the second comma: a separator at the start is
    // stepped over (step 2 of the algorithm), so the empty field is passed.
    EXPECT_EQ(Cs_NextField("a,b,,c", P, ','), "c");
    EXPECT_EQ(P, 7);
}

TEST(NextField, LeadingBlanksSkippedOthersKept)
{
    int P = 1;
    // Leading blanks and tabs are skipped, but trailing blanks are kept. P 8 is the comma.
    EXPECT_EQ(Cs_NextField("  a b  ,c", P, ','), "a b  ");
    EXPECT_EQ(P, 8);
    P = 1;
    EXPECT_EQ(Cs_NextField(" \t ,x", P, ','), "");
    EXPECT_EQ(P, 4);
}

TEST(NextField, NeverSplitsDoubleByteCharacters)
{
    const std::string Po = "\x83\x7C";   // ポ: trail byte "|"
    const std::string Hyo = "\x95\x5C";  // 表: trail byte "\"
    int P = 1;
    // The trail byte of ポ equals "|" but stays with its lead byte, so the first field ends at
    // position 3.
    EXPECT_EQ(Cs_NextField(Po + "|x", P, '|'), Po);
    EXPECT_EQ(P, 3);
    EXPECT_EQ(Cs_NextField(Po + "|x", P, '|'), "x");
    P = 1;
    EXPECT_EQ(Cs_NextField(Hyo + "\\" + Hyo, P, '\\'), Hyo);
    EXPECT_EQ(Cs_NextField(Hyo + "\\" + Hyo, P, '\\'), Hyo);
    P = 1;
    // 0x83 takes the first "a" as its trail byte, so only the second "a" separates.
    EXPECT_EQ(Cs_NextField("\x83" "a" "a", P, 'a'), "\x83" "a");
}

TEST(NextField, OddPositionsAndBytes)
{
    // A position of 0 or below starts at the beginning. Positions past the text, up to INT_MAX,
    // give an empty field.
    int P = 0;
    EXPECT_EQ(Cs_NextField("ab", P, ','), "ab");
    EXPECT_EQ(P, 3);
    P = -5;
    EXPECT_EQ(Cs_NextField("ab", P, ','), "ab");
    P = 100;  // beyond the text: the position ends one past the text
    EXPECT_EQ(Cs_NextField("ab", P, ','), "");
    EXPECT_EQ(P, 3);
    P = 1;
    // A high byte at the end with nothing after it stays in the field.
    EXPECT_EQ(Cs_NextField("a\x82", P, ','), "a\x82");  // lone lead byte at the end
    EXPECT_EQ(P, 3);
    P = 1;
    EXPECT_EQ(Cs_NextField("", P, ','), "");
    EXPECT_EQ(P, 1);
    P = INT_MAX;
    EXPECT_EQ(Cs_NextField("ab", P, ','), "");
}

// ---- Cs_DeleteFile ---------------------------------------------------------------

TEST(DeleteFile, MissingAndExisting)
{
    TTempDir T;
    TMessageRecorder Rec;
    // Deleting a missing file counts as success.
    EXPECT_TRUE(Cs_DeleteFile(T / "missing"));
    std::string Path = T.Write("a", "x");
    EXPECT_TRUE(Cs_DeleteFile(Path));
    EXPECT_FALSE(std::filesystem::exists(Path));
    EXPECT_TRUE(Rec.Messages.empty());
}

TEST(DeleteFile, FailureIsReported)
{
    // Files of /proc cannot be deleted, not even by root.
    TMessageRecorder Rec;
    EXPECT_FALSE(Cs_DeleteFile("/proc/self/status"));
    ASSERT_EQ(Rec.Messages.size(), 1u);
    // The message is the path followed by Shift-JIS text, shown as a warning.
    EXPECT_EQ(Rec.Messages[0].Text, "/proc/self/status" + Cs_Utf8ToSjis("が削除できません"));
    EXPECT_EQ(Rec.Messages[0].Kind, TMsgKind::Warning);
    EXPECT_EQ(Rec.Messages[0].Buttons, mbYes);
}

// ---- Environment and paths ---------------------------------------------------------

TEST(GetEnv, ValuesAndLimits)
{
    {
        TScopedEnv E("TBLMNT_TEST_VAR", "value");
        EXPECT_EQ(Cs_GetEnv("TBLMNT_TEST_VAR"), "value");
    }
    EXPECT_EQ(Cs_GetEnv("TBLMNT_TEST_VAR"), "");
    EXPECT_EQ(Cs_GetEnv(""), "");
    // 10249 bytes is the longest value returned. A value one byte longer gives an empty string.
    std::string Max(10249, 'v'), TooLong(10250, 'v');
    {
        TScopedEnv E("TBLMNT_TEST_VAR", Max.c_str());
        EXPECT_EQ(Cs_GetEnv("TBLMNT_TEST_VAR"), Max);
    }
    {
        TScopedEnv E("TBLMNT_TEST_VAR", TooLong.c_str());
        EXPECT_EQ(Cs_GetEnv("TBLMNT_TEST_VAR"), "");
    }
    {
        TScopedEnv E("TBLMNT_TEST_VAR", "/opt/表");
        // Values are returned converted to Shift-JIS.
        EXPECT_EQ(Cs_GetEnv("TBLMNT_TEST_VAR"), "/opt/" + Cs_Utf8ToSjis("表"));  // comes back as Shift-JIS
    }
}

TEST(PathList, SplitsAtColon)
{
    // The list starts as "stale" to show that each call replaces it. Empty PATH entries become
    // "---", and an unset PATH gives a single "---".
    Strings L{"stale"};
    {
        TScopedEnv E("PATH", "A::B");
        EXPECT_TRUE(Cs_PathList(L));
    }
    EXPECT_EQ(L, (Strings{"A", "---", "B"}));
    {
        TScopedEnv E("PATH", "/usr/bin:/bin:");
        Cs_PathList(L);
    }
    EXPECT_EQ(L, (Strings{"/usr/bin", "/bin", "---"}));
    {
        TScopedEnv E("PATH", nullptr);
        Cs_PathList(L);
    }
    EXPECT_EQ(L, (Strings{"---"}));
}

TEST(AddPathDelim, Examples)
{
    const std::string Hyo = "\x95\x5C";
    // An empty path becomes "/", and a path already ending in "/" is left alone.
    EXPECT_EQ(Cs_AddPathDelim(""), "/");
    EXPECT_EQ(Cs_AddPathDelim("/tmp"), "/tmp/");
    EXPECT_EQ(Cs_AddPathDelim("/tmp/"), "/tmp/");
    EXPECT_EQ(Cs_AddPathDelim("/"), "/");
    EXPECT_EQ(Cs_AddPathDelim("/tmp/" + Hyo), "/tmp/" + Hyo + "/");
    // A double-byte character whose trail byte is "/" (0x2F is no trail byte in
    // Shift-JIS, but a lone lead byte before "/" swallows it).
    EXPECT_EQ(Cs_AddPathDelim("/tmp\x82/"), "/tmp\x82//");
    EXPECT_EQ(Cs_AddPathDelim("/tmp\x82"), "/tmp\x82/");
}
