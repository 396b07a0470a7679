// Cs_IniRead / Cs_IniWrite.
#include "common/cs_com6b.h"
#include "common/cs_message.h"
#include "common/cs_native.h"
#include "common/cs_sjis.h"
#include "test_tempdir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

namespace {
std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }

// Counts the entries directly inside Dir, files and folders alike, without descending; used to
// prove that a write leaves no temporary file behind.
size_t FilesIn(const std::string& Dir)
{
    size_t N = 0;
    for ([[maybe_unused]] const auto& E : std::filesystem::directory_iterator(Dir)) ++N;
    return N;
}
} // namespace

TEST(IniRead, MissingFileSectionOrKeyGivesDefault)
{
    TTempDir T;
    // A path that does not exist yields the caller's default, not an error.
    EXPECT_EQ(Cs_IniRead(T / "none.ini", "ENV", "AUTOC", "1"), "1");
    std::string F = T.Write("a.ini", "[ENV]\r\nAUTOC=0\r\n");
    EXPECT_EQ(Cs_IniRead(F, "ENV", "AUTOC", "1"), "0");
    EXPECT_EQ(Cs_IniRead(F, "DB", "AUTOC", "1"), "1");
    EXPECT_EQ(Cs_IniRead(F, "ENV", "OTHER", "d"), "d");
    // An empty section or key name never matches any line, so the default comes back.
    EXPECT_EQ(Cs_IniRead(F, "", "AUTOC", "d"), "d");
    EXPECT_EQ(Cs_IniRead(F, "ENV", "", "d"), "d");
    // A folder and an empty path are both read like a missing file.
    EXPECT_EQ(Cs_IniRead(T.Path, "ENV", "AUTOC", "d"), "d");  // a folder
    EXPECT_EQ(Cs_IniRead("", "ENV", "AUTOC", "d"), "d");
}

TEST(IniRead, CaseInsensitiveNamesAndBlanks)
{
    TTempDir T;
    // The comment line, the blanks inside the brackets and the blanks around key and value are all
    // skipped; section and key match whatever their letter case, and an empty value comes back as
    // the empty string, not the default.
    std::string F = T.Write("a.ini", "; comment\r\n[ Alias ]\r\n  User = scott  \r\nALIAS=orcl\r\nempty=\r\n");
    EXPECT_EQ(Cs_IniRead(F, "ALIAS", "USER", ""), "scott");
    EXPECT_EQ(Cs_IniRead(F, "alias", "alias", ""), "orcl");
    EXPECT_EQ(Cs_IniRead(F, "ALIAS", "EMPTY", "d"), "");
    // A line starting with ';' is never taken as a key, even when it is asked for by its whole
    // text.
    EXPECT_EQ(Cs_IniRead(F, "ALIAS", "; comment", "d"), "d");
}

TEST(IniRead, FullWidthLettersAreNotFolded)
{
    TTempDir T;
    // Ａ (82 60) and ａ (82 81) are different keys.
    std::string F = T.Write("a.ini", "[S]\r\n\x82\x60=upper\r\n\x82\x81=lower\r\n");
    // Only single-byte letters are folded, so the two double-byte keys stay apart.
    EXPECT_EQ(Cs_IniRead(F, "S", "\x82\x60", ""), "upper");
    EXPECT_EQ(Cs_IniRead(F, "S", "\x82\x81", ""), "lower");
}

TEST(IniRead, AcceptsLfLineEnds)
{
    TTempDir T;
    // Bare LF line ends, and a last line with no line end at all, are read like CRLF lines.
    std::string F = T.Write("a.ini", "[DB]\nT1=EMP\nT2=DEPT");
    EXPECT_EQ(Cs_IniRead(F, "DB", "T1", ""), "EMP");
    EXPECT_EQ(Cs_IniRead(F, "DB", "T2", ""), "DEPT");
}

TEST(IniRead, FirstSectionAndKeyWin)
{
    TTempDir T;
    // Only the first [S] block and its first K count: K=2, the second [S] and its L=5 are never
    // consulted.
    std::string F = T.Write("a.ini", "[S]\r\nK=1\r\nK=2\r\n[T]\r\nX=3\r\n[S]\r\nK=4\r\nL=5\r\n");
    EXPECT_EQ(Cs_IniRead(F, "S", "K", ""), "1");
    EXPECT_EQ(Cs_IniRead(F, "S", "L", "d"), "d");
    EXPECT_EQ(Cs_IniRead(F, "T", "X", ""), "3");
}

TEST(IniRead, ShiftJisBytesAndBracketTrailBytes)
{
    TTempDir T;
    const std::string Zo = "\x83\x5D";  // ゾ: trail byte "]"
    const std::string Value = Sjis("表ソ ポ'\"=漢字");
    std::string F = T.Write("a.ini", "[" + Zo + "]\r\nK=" + Value + "\r\n");
    // The closing bracket is found after the double-byte character, whose trail byte looks like
    // ']'; quotes, '=' and blanks inside the value come back unchanged.
    EXPECT_EQ(Cs_IniRead(F, Zo, "K", ""), Value);
}

TEST(IniRead, GarbageNeverCrashes)
{
    TTempDir T;
    std::mt19937 Rng(9);
    // Brackets, '=', ';', line ends, NUL and a double-byte pair whose second byte is ']' are the
    // bytes that section and key parsing react to.
    static const char Alphabet[] = {'[', ']', '=', ';', '\r', '\n', ' ', 'K', 'S', '\0', '\x83', '\x5D'};
    for (int I = 0; I < 1000; ++I) {
        std::string S(Rng() % 60, ' ');
        for (char& C : S) C = Alphabet[Rng() % sizeof Alphabet];
        std::string F = T.Write("g.ini", S);
        // The result is ignored: reading any of these texts only has to finish without a crash.
        Cs_IniRead(F, "S", "K", "d");
        // Every hundredth text is also written to, and the new value must read back, so a write
        // has to produce a readable entry whatever garbage surrounds it.
        if (I % 100 == 0) {
            ASSERT_TRUE(Cs_IniWrite(F, "S", "K", "v"));
            ASSERT_EQ(Cs_IniRead(F, "S", "K", "d"), "v");
        }
    }
}

TEST(IniWrite, CreatesFileAndSectionWithCrLf)
{
    TTempDir T;
    std::string F = T / "ENV.ini";
    EXPECT_TRUE(Cs_IniWrite(F, "ENV", "AUTOC", "1"));
    EXPECT_EQ(TTempDir::Read(F), "[ENV]\r\nAUTOC=1\r\n");
    EXPECT_TRUE(Cs_IniWrite(F, "DB", "T1", "EMP"));
    EXPECT_EQ(TTempDir::Read(F), "[ENV]\r\nAUTOC=1\r\n[DB]\r\nT1=EMP\r\n");
    // A case-insensitive match keeps the existing [ENV] header but rewrites the key line with the
    // caller's spelling.
    EXPECT_TRUE(Cs_IniWrite(F, "env", "autoc", "0"));
    EXPECT_EQ(TTempDir::Read(F), "[ENV]\r\nautoc=0\r\n[DB]\r\nT1=EMP\r\n");
    // An empty value is still written as a key line, and reading it gives the empty string, not
    // the default.
    EXPECT_TRUE(Cs_IniWrite(F, "ENV", "X", ""));
    EXPECT_EQ(TTempDir::Read(F), "[ENV]\r\nautoc=0\r\nX=\r\n[DB]\r\nT1=EMP\r\n");
    EXPECT_EQ(Cs_IniRead(F, "ENV", "X", "d"), "");
}

TEST(IniWrite, NewKeyGoesAtTheEndOfItsSection)
{
    TTempDir T;
    std::string F = T.Write("a.ini", "[A]\r\nK1=1\r\n\r\n[B]\r\nK=2\r\n");
    // The new key goes straight after the section's last key, before the blank line that separates
    // it from [B].
    Cs_IniWrite(F, "A", "K2", "x");
    EXPECT_EQ(TTempDir::Read(F), "[A]\r\nK1=1\r\nK2=x\r\n\r\n[B]\r\nK=2\r\n");
}

TEST(IniWrite, UntouchedLinesKeepTheirBytes)
{
    TTempDir T;
    // Lines with LF ends and lines with blanks keep their bytes; only the replaced line changes.
    std::string F = T.Write("a.ini", "; note\n[A]\nK=old\nOther = keep \n");
    Cs_IniWrite(F, "a", "k", "new");
    EXPECT_EQ(TTempDir::Read(F), "; note\n[A]\nk=new\nOther = keep \n");
    // When the last line has no line end, the writer first ends it with CRLF and writes its own
    // lines with CRLF, while the LF already in the file stays.
    F = T.Write("b.ini", "[A]\nK=1");  // no final line end
    Cs_IniWrite(F, "A", "L", "2");
    EXPECT_EQ(TTempDir::Read(F), "[A]\nK=1\r\nL=2\r\n");
    Cs_IniWrite(F, "B", "M", "3");
    EXPECT_EQ(TTempDir::Read(F), "[A]\nK=1\r\nL=2\r\n[B]\r\nM=3\r\n");
}

TEST(IniWrite, ShiftJisRoundTrip)
{
    TTempDir T;
    std::string F = T / "USER.ini";
    const std::string Value = Sjis("表ソポ\\|a");
    const std::string Section = "\x83\x5D";  // ゾ: trail byte "]"
    ASSERT_TRUE(Cs_IniWrite(F, Section, "K", Value));
    EXPECT_EQ(Cs_IniRead(F, Section, "K", ""), Value);
    // Only the first '=' separates key and value, so the '=' signs at the end of this value
    // survive the round trip.
    ASSERT_TRUE(Cs_IniWrite(F, "ALIAS", "PASS", "{TBLMNT-SB1}abc+/=="));
    EXPECT_EQ(Cs_IniRead(F, "ALIAS", "PASS", ""), "{TBLMNT-SB1}abc+/==");
}

TEST(IniWrite, ReplacesAtomicallyAndKeepsMode)
{
    TTempDir T;
    std::string F = T.Write("a.ini", "[A]\r\nK=1\r\n");
    ASSERT_EQ(::chmod(F.c_str(), 0640), 0);
    // A second name of the old file keeps the old bytes: the file was replaced, not rewritten.
    ASSERT_EQ(::link(F.c_str(), (T / "old").c_str()), 0);
    // After the write the second name still shows the old bytes while F shows the new ones, which
    // holds only if a new file took F's name.
    Cs_IniWrite(F, "A", "K", "2");
    EXPECT_EQ(TTempDir::Read(T / "old"), "[A]\r\nK=1\r\n");
    EXPECT_EQ(TTempDir::Read(F), "[A]\r\nK=2\r\n");
    struct stat St;
    ASSERT_EQ(::stat(F.c_str(), &St), 0);
    // The replacement keeps the 0640 permission bits of the file it replaced.
    EXPECT_EQ(St.st_mode & 07777, 0640u);
    // The folder holds just a.ini and the hard link named old.
    EXPECT_EQ(FilesIn(T.Path), 2u);  // no temporary file left
}

TEST(IniWrite, SymbolicLinkTargetIsReplaced)
{
    TTempDir T;
    std::string Real = T.Write("real.ini", "[A]\r\nK=1\r\n");
    ASSERT_EQ(::symlink(Real.c_str(), (T / "link.ini").c_str()), 0);
    // Writing through the link replaces the target's contents and leaves link.ini a symbolic link
    // instead of turning it into a plain file.
    Cs_IniWrite(T / "link.ini", "A", "K", "2");
    EXPECT_TRUE(std::filesystem::is_symlink(T / "link.ini"));
    EXPECT_EQ(TTempDir::Read(Real), "[A]\r\nK=2\r\n");
}

TEST(IniWrite, FailureThrowsNamingTheFile)
{
    TTempDir T;
    const std::string F = T / "no_such_folder/ENV.ini";
    try {
        Cs_IniWrite(F, "ENV", "AUTOC", "1");
        FAIL() << "no exception";
    } catch (const TIniWriteError& E) {
        // The error's message names the full path that could not be written.
        EXPECT_NE(std::string(E.what()).find(F), std::string::npos) << E.what();
    }
    // For a folder any std::exception passes, while the empty path below must raise TIniWriteError
    // itself.
    EXPECT_THROW(Cs_IniWrite(T.Path, "ENV", "AUTOC", "1"), std::exception);  // a folder
    EXPECT_THROW(Cs_IniWrite("", "ENV", "AUTOC", "1"), TIniWriteError);
}

TEST(IniWrite, FailureMessageIsJapaneseShiftJisWithTheSystemReason)
{
    TTempDir T;
    const std::string Folder = T / Sjis("無い");  // a Shift-JIS name, as every name of the system
    const std::string Head = Sjis("*E:設定ファイルに書き込めません。(");
    struct TCase { std::string File; std::string Value; std::string Reason; };
    // The reason is the system's text for ENOENT when the folder is missing, one fixed text when
    // the path is a folder, and another fixed text when the value holds a line end.
    const TCase Cases[] = {
        {Folder + "/ENV.ini", "1", Cs_SystemErrorText(ENOENT)},
        {T.Path, "1", Sjis("フォルダーです。")},
        {T / "a.ini", "x\ny", Sjis("値に改行またはNUL文字が含まれています。")},
    };
    for (const TCase& C : Cases) {
        try {
            Cs_IniWrite(C.File, "ENV", "AUTOC", C.Value);
            ADD_FAILURE() << "no exception for " << C.File;
        } catch (const TIniWriteError& E) {
            // The message is the head, the file name, a closing parenthesis, CRLF and the reason,
            // and FileName returns the path unchanged.
            EXPECT_EQ(std::string(E.what()), Head + C.File + ")\r\n" + C.Reason);
            EXPECT_EQ(E.FileName(), C.File);
        }
    }
}

TEST(IniWrite, ValuesAnIniLineCannotHoldAreRefused)
{
    TTempDir T;
    std::string F = T.Write("a.ini", "[A]\r\nK=1\r\n");
    // A line end in the value would add a second key line to the file, so the value is refused
    // instead of written.
    EXPECT_THROW(Cs_IniWrite(F, "A", "K", "x\r\nEVIL=1"), TIniWriteError);
    EXPECT_THROW(Cs_IniWrite(F, "A", "K", std::string("x\0y", 3)), TIniWriteError);
    // '=' in a key, an empty key, ']' in a section name and an empty section name are refused,
    // since the line written could not be read back under the same names.
    EXPECT_THROW(Cs_IniWrite(F, "A", "K=", "x"), TIniWriteError);
    EXPECT_THROW(Cs_IniWrite(F, "A", "", "x"), TIniWriteError);
    EXPECT_THROW(Cs_IniWrite(F, "A]", "K", "x"), TIniWriteError);
    // A section name ending in a lone lead byte: "[A\x82]" would read back as
    // a section of another name, and every write would add one more.
    EXPECT_THROW(Cs_IniWrite(F, "A\x82", "K", "x"), TIniWriteError);
    EXPECT_THROW(Cs_IniWrite(F, " \xF3 ", "K", "x"), TIniWriteError);
    EXPECT_THROW(Cs_IniWrite(F, "", "K", "x"), TIniWriteError);
    // None of the refused writes changed the file.
    EXPECT_EQ(TTempDir::Read(F), "[A]\r\nK=1\r\n");
}

TEST(IniWrite, ReadOnlyFolderThrows)
{
    TTempDir T;
    std::string F = T.Write("a.ini", "[A]\r\nK=1\r\n");
    // With the folder read-only no new file can be made beside F even though F itself is writable,
    // so the write must raise and name F.
    ASSERT_EQ(::chmod(T.Path.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(F.c_str(), 0644), 0);
    EXPECT_TRUE(RunWithoutRoot([&] {
        try {
            Cs_IniWrite(F, "A", "K", "2");
        } catch (const TIniWriteError& E) {
            return std::string(E.what()).find(F) != std::string::npos;
        }
        return false;
    }));
    ::chmod(T.Path.c_str(), 0700);
    EXPECT_EQ(TTempDir::Read(F), "[A]\r\nK=1\r\n");
    // Unreadable existing file: not overwritten blindly.
    ASSERT_EQ(::chmod(T.Path.c_str(), 0777), 0);
    // Mode 0 makes F unreadable: reading gives the default, and writing raises instead of
    // replacing a file whose other keys it could not keep.
    ASSERT_EQ(::chmod(F.c_str(), 0), 0);
    EXPECT_TRUE(RunWithoutRoot([&] {
        if (Cs_IniRead(F, "A", "K", "d") != "d") return false;
        try {
            Cs_IniWrite(F, "A", "K", "2");
        } catch (const TIniWriteError&) {
            return true;
        }
        return false;
    }));
    ::chmod(F.c_str(), 0644);
    EXPECT_EQ(TTempDir::Read(F), "[A]\r\nK=1\r\n");
}

TEST(IniWrite, CharactersTheFileCannotHoldAreWrittenOnlyWhenTheUserAgrees)
{
    TTempDir T;
    const std::string F = T.Write("USER.ini", "[ALIAS]\r\nUSER=scott\r\n");
    {
        // The recorder answers No, so Cs_IniWrite returns false and the old value stays.
        TMessageRecorder Recorder(mrNo);
        EXPECT_FALSE(Cs_IniWrite(F, "ALIAS", "USER", Sjis("josé😀")));
        ASSERT_EQ(Recorder.Messages.size(), 1u);
        // The question names the section, the key, each missing character with its code point, and
        // the file.
        EXPECT_EQ(Cs_SjisToUtf8(Recorder.Messages[0].Text),
                  "設定 [ALIAS] USER の値：\r\n次の文字は Shift-JIS にないため「?」に置き換わります：U+00E9「é」、U+1F600「😀」。\r\n"
                  "ファイル \"" + F + "\" に書き込みますか？");
        EXPECT_EQ(Cs_IniRead(F, "ALIAS", "USER", ""), "scott");
    }
    {
        TMessageRecorder Recorder(mrYes);
        EXPECT_TRUE(Cs_IniWrite(F, "ALIAS", "USER", Sjis("josé😀")));
        EXPECT_EQ(Cs_IniRead(F, "ALIAS", "USER", ""), "jos??");
    }
    {
        // A look-alike is written as the code page's code, without a question.
        TMessageRecorder Recorder(mrNo);
        // No question is asked, so the recorder gets no message and the write returns true.
        EXPECT_TRUE(Cs_IniWrite(F, "DB", "T1", Sjis("A〜B")));
        EXPECT_TRUE(Recorder.Messages.empty());
        EXPECT_EQ(Cs_IniRead(F, "DB", "T1", ""), "A\x81\x60" "B");
    }
}
