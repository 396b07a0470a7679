// The Shift-JIS <-> UTF-8 pair (cs_sjis.h): lossless for the run, exactly the
// code page's bytes for what the code page holds, and the plain code page
// forms for files.
#include "common/cs_com6b.h"
#include "common/cs_sjis.h"
#include "common/cs_utf8.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <random>
#include <set>

namespace {

// The conversion as iconv alone does it, one undecodable byte at a time:
// the behaviour the code page's own characters must keep.
std::string IconvDecode(const std::string& Sjis)
{
    iconv_t Cd = iconv_open("UTF-8", "CP932");
    std::string Out;
    char* Src = const_cast<char*>(Sjis.data());
    size_t Left = Sjis.size();
    while (Left > 0) {
        char Buffer[64];
        char* Dst = Buffer;
        size_t Room = sizeof Buffer;
        const size_t R = iconv(Cd, &Src, &Left, &Dst, &Room);
        const int Error = errno;
        Out.append(Buffer, sizeof Buffer - Room);
        if (R != static_cast<size_t>(-1)) break;
        if (Error == E2BIG) continue;
        Out += "\xEF\xBF\xBD";
        ++Src;
        --Left;
    }
    iconv_close(Cd);
    return Out;
}

// iconv's encoding of a UTF-8 text whose characters it can all take.
std::string IconvEncode(const std::string& Utf8)
{
    iconv_t Cd = iconv_open("CP932", "UTF-8");
    std::string Out(Utf8.size() * 2 + 8, '\0');
    char* Src = const_cast<char*>(Utf8.data());
    size_t Left = Utf8.size();
    char* Dst = Out.data();
    size_t Room = Out.size();
    const size_t R = iconv(Cd, &Src, &Left, &Dst, &Room);
    iconv_close(Cd);
    if (R == static_cast<size_t>(-1)) return "<refused>";
    Out.resize(Out.size() - Room);
    return Out;
}

std::string Utf8Of(char32_t Code)
{
    std::string S;
    Cs_AppendUtf8(S, Code);
    return S;
}

// The code points of a UTF-8 text.
std::vector<char32_t> CodePoints(std::string_view Utf8)
{
    std::vector<char32_t> Codes;
    while (!Utf8.empty()) {
        char32_t Code = 0;
        const size_t N = Cs_Utf8Sequence(Utf8, Code);
        Codes.push_back(N ? Code : 0xFFFD);
        Utf8.remove_prefix(N ? N : Cs_Utf8InvalidLength(Utf8));
    }
    return Codes;
}

// True when the code page has a code of its own for Code.
bool CodePageHolds(char32_t Code)
{
    const std::string Bytes = IconvEncode(Utf8Of(Code));
    return Bytes != "<refused>" && !Bytes.empty() && IconvDecode(Bytes) == Utf8Of(Code);
}

// The characters of each class the boundary must keep, mixed with text the
// code page holds.
struct TTextCase {
    const char* Name;
    std::string Utf8;
};
const TTextCase TextCases[] = {
    {"latin accents", "café と Müller さん"},
    {"emoji", "確認済み😀👍🏽"},
    {"JIS X 0213", "𠮷野家の𩸽"},
    {"hangul", "한국어 コメント"},
    {"wave dash", "10〜20 件"},
    {"double vertical line", "A‖B"},
    {"minus sign", "−5 度"},
    {"cent pound not", "¢ £ ¬ 価格"},
    {"yen, em dash, overline", "¥100—‾"},
    {"tag characters", "旗🏴\U000E0067\U000E0062\U000E007F"},
    {"no-break space, euro", "1\u00A0000 €"},
    {"shift-jis only", "表ソポ漢字、ｱｲｳ ABC ①～∥－￢"},
};

} // namespace

TEST(Sjis, EveryCharacterTheCodePageHoldsConvertsAsTheCodePageDoes)
{
    TSjisRunCodes Codes;
    int Checked = 0;
    for (int Lead = 0; Lead < 256; ++Lead) {
        for (int Trail = -1; Trail < 256; ++Trail) {
            std::string Bytes(1, static_cast<char>(Lead));
            if (Trail >= 0) Bytes += static_cast<char>(Trail);
            // Decoding any one or two bytes gives exactly what iconv gives.
            ASSERT_EQ(Cs_SjisToUtf8(Bytes, Codes), IconvDecode(Bytes)) << Lead << " " << Trail;
            ASSERT_EQ(Cs_Cp932ToUtf8(Bytes), IconvDecode(Bytes)) << Lead << " " << Trail;
            // Each character decoded encodes as iconv encodes it.
            const std::string Utf8 = IconvDecode(Bytes);
            if (Utf8.find("\xEF\xBF\xBD") != std::string::npos) continue;
            const std::string Expected = IconvEncode(Utf8);
            if (Cs_SjisToUtf8(Expected, Codes) != Utf8) continue;   // a look-alike: checked below
            ASSERT_EQ(Cs_Utf8ToSjis(Utf8, Codes), Expected) << Lead << " " << Trail;
            ++Checked;
        }
    }
    EXPECT_GT(Checked, 7000);
    EXPECT_EQ(Codes.Count(), 0);   // none of them needed a code of the run
}

TEST(Sjis, ShiftJisTextGivesTheSameBytesAsBefore)
{
    // Random texts of the code page's characters, with line ends and blanks.
    TSjisRunCodes Codes;
    std::vector<std::string> Characters;
    for (int Lead = 0x81; Lead <= 0xFC; ++Lead)
        for (int Trail = 0x40; Trail <= 0xFC; Trail += 3) {
            const std::string Utf8 = IconvDecode(std::string{static_cast<char>(Lead), static_cast<char>(Trail)});
            if (Utf8.find("\xEF\xBF\xBD") == std::string::npos && Cs_Utf8FitsSjis(Utf8)
                && Cs_SjisToUtf8(IconvEncode(Utf8)) == Utf8)
                Characters.push_back(Utf8);
        }
    for (const char* Ascii : {"a", "Z", "\\", "'", "\r\n", " ", "\t", "~", "ｱ", "ﾟ"}) Characters.push_back(Ascii);
    std::mt19937 Random(24);
    for (int Round = 0; Round < 200; ++Round) {
        std::string Utf8;
        const int Length = static_cast<int>(Random() % 60);
        for (int I = 0; I < Length; ++I) Utf8 += Characters[Random() % Characters.size()];
        const std::string Sjis = Cs_Utf8ToSjis(Utf8, Codes);
        ASSERT_EQ(Sjis, IconvEncode(Utf8));
        ASSERT_EQ(Cs_SjisToUtf8(Sjis, Codes), Utf8);
    }
    EXPECT_EQ(Codes.Count(), 0);
    EXPECT_EQ(Cs_Utf8ToSjis("あ"), "\x82\xA0");
    EXPECT_EQ(Cs_Utf8ToSjis("ｱ"), "\xB1");
    EXPECT_EQ(Cs_SjisToUtf8("\x83\x7C"), "ポ");
    EXPECT_EQ(Cs_SjisToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Sjis, EveryCharacterComesBackUnchanged)
{
    TSjisRunCodes Codes;
    for (const TTextCase& C : TextCases) {
        const std::string Sjis = Cs_Utf8ToSjis(C.Utf8, Codes);
        EXPECT_EQ(Cs_SjisToUtf8(Sjis, Codes), C.Utf8) << C.Name;
        // Walked side by side, every character is one character of the core:
        // the code page's own bytes where it holds the character, else a
        // double-byte code of the run.
        size_t At = 0;
        for (char32_t Code : CodePoints(C.Utf8)) {
            ASSERT_LT(At, Sjis.size()) << C.Name;
            const size_t Length = Cs_IsLeadByte(static_cast<unsigned char>(Sjis[At])) ? 2 : 1;
            const std::string Bytes = Sjis.substr(At, Length);
            if (CodePageHolds(Code)) {
                EXPECT_EQ(Bytes, IconvEncode(Utf8Of(Code))) << C.Name << " U+" << std::hex << static_cast<unsigned>(Code);
            } else {
                ASSERT_EQ(Length, 2u) << C.Name;
                EXPECT_TRUE(TSjisRunCodes::IsRunLeadByte(static_cast<unsigned char>(Bytes[0]))) << C.Name;
                EXPECT_EQ(Codes.CharacterOf(static_cast<uint16_t>(static_cast<unsigned char>(Bytes[0]) << 8
                                                                  | static_cast<unsigned char>(Bytes[1]))),
                          Code);
            }
            At += Length;
        }
        EXPECT_EQ(At, Sjis.size()) << C.Name;
    }
    // The same character always gets the same code.
    EXPECT_EQ(Cs_Utf8ToSjis("é", Codes), Cs_Utf8ToSjis("café", Codes).substr(3));
}

TEST(Sjis, LookAlikesKeepTheFormTheyCameIn)
{
    // The code page would give the character on the right for the one on the left.
    const std::pair<const char*, const char*> Pairs[] = {
        {"〜", "～"}, {"‖", "∥"}, {"−", "－"}, {"¢", "￠"}, {"£", "￡"}, {"¬", "￢"}, {"—", "―"}, {"¥", "\\"}, {"‾", "~"},
    };
    for (const auto& [Typed, CodePageForm] : Pairs) {
        EXPECT_EQ(Cs_SjisToUtf8(Cs_Utf8ToSjis(Typed)), Typed);
        EXPECT_EQ(Cs_SjisToUtf8(Cs_Utf8ToSjis(CodePageForm)), CodePageForm);
        EXPECT_NE(Cs_Utf8ToSjis(Typed), Cs_Utf8ToSjis(CodePageForm)) << Typed;
    }
}

TEST(Sjis, BytesThatAreNoCharacter)
{
    // A lone lead byte, a lead byte before a byte that is no trail byte, an
    // undefined single byte: each byte becomes U+FFFD, the rest is read on.
    EXPECT_EQ(Cs_SjisToUtf8("ab\x82"), "ab\xEF\xBF\xBD");
    EXPECT_EQ(Cs_SjisToUtf8("\x82 x"), "\xEF\xBF\xBD x");
    EXPECT_EQ(Cs_SjisToUtf8("\x82\x82\xA0"), "ｂ\xEF\xBF\xBD");
    // A code of the run that was never given is no character either.
    TSjisRunCodes Codes;
    EXPECT_EQ(Cs_SjisToUtf8("\xEF\x40", Codes), "\xEF\xBF\xBD@");
    // Invalid UTF-8 becomes U+FFFD (one per invalid sequence), which comes back as such.
    EXPECT_EQ(Cs_SjisToUtf8(Cs_Utf8ToSjis("a\xFF" "b\xE3\x81" "c")), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c");
}

TEST(Sjis, TheByteRulesTakeARunCodeAsOneDoubleByteCharacter)
{
    // Give codes until the next trail bytes are those of "\\" (0x5C) and "a" (0x61).
    TSjisRunCodes Codes;
    for (char32_t Filler = 0xAC00; Codes.Count() < 0x5C - 0x40; ++Filler) Codes.CodeOf(Filler);
    const std::string Backslash = Cs_Utf8ToSjis("é", Codes);
    for (char32_t Filler = 0xB000; Codes.Count() < 0x61 - 0x40; ++Filler) Codes.CodeOf(Filler);
    const std::string LetterA = Cs_Utf8ToSjis("😀", Codes);
    ASSERT_EQ(Backslash, "\x85\x5C");
    ASSERT_EQ(LetterA, "\x85\x61");

    const std::string Text = "x" + Backslash + LetterA + "a\\";
    EXPECT_EQ(Cs_PosFrom(Text, "\\", 1), 7);                    // not the trail byte at 3
    EXPECT_EQ(Cs_UpperSingleByte(Text), "X" + Backslash + LetterA + "A\\");
    EXPECT_EQ(Cs_CopyDbcs(Text, 1, 2), "x ");                   // the character is not cut
    EXPECT_EQ(Cs_CopyDbcs(Text, 3, 2), "  ");                   // cut at both ends
    EXPECT_EQ(Cs_CopyDbcs(Text, 2, 4), Backslash + LetterA);
    std::vector<std::string> Words;
    Cs_SplitWords("'" + Backslash + "' " + LetterA, Words);
    EXPECT_EQ(Words, (std::vector<std::string>{"'" + Backslash + "'", LetterA}));
    EXPECT_EQ(Cs_SjisToUtf8(Cs_UpperSingleByte(Text), Codes), "Xé😀A\\");
}

TEST(Sjis, AFullTableStopsWithItsOwnErrorAndKeepsTheCodesGiven)
{
    TSjisRunCodes Codes;
    std::set<uint16_t> Given;
    for (int I = 0; I < TSjisRunCodes::Capacity; ++I) {
        const uint16_t Code = Codes.CodeOf(0xAC00 + static_cast<char32_t>(I));
        const unsigned char Lead = static_cast<unsigned char>(Code >> 8), Trail = static_cast<unsigned char>(Code);
        ASSERT_TRUE(TSjisRunCodes::IsRunLeadByte(Lead));
        ASSERT_TRUE((Trail >= 0x40 && Trail <= 0x7E) || (Trail >= 0x80 && Trail <= 0xFC));
        Given.insert(Code);
    }
    EXPECT_EQ(Given.size(), static_cast<size_t>(TSjisRunCodes::Capacity));
    EXPECT_EQ(*Given.rbegin(), 0xEFFC);

    const std::string Known = Cs_Utf8ToSjis("가각", Codes);
    try {
        Cs_Utf8ToSjis("表 😀", Codes);
        FAIL() << "no error";
    } catch (const ECsRunCodesFull& Error) {
        EXPECT_EQ(Error.Character(), U'😀');
        const std::string What = Error.what();
        EXPECT_NE(What.find("U+1F600"), std::string::npos) << What;
        EXPECT_NE(What.find("940"), std::string::npos) << What;
    }
    EXPECT_EQ(Codes.Count(), TSjisRunCodes::Capacity);
    EXPECT_EQ(Cs_SjisToUtf8(Known, Codes), "가각");
    EXPECT_EQ(Cs_Utf8ToSjis("가각 表", Codes), Known + " " + Cs_Utf8ToSjis("表", Codes));
}

TEST(SjisDeathTest, TheRunsOwnTableFullRaisesButAMessageStillShows)
{
    EXPECT_EXIT(
        {
            for (char32_t C = 0x4E00; Cs_RunCodes().Count() < TSjisRunCodes::Capacity; ++C)
                if (!Cs_Utf8FitsSjis(Utf8Of(C))) Cs_Utf8ToSjis(Utf8Of(C));
            bool Raised = false;
            try {
                Cs_Utf8ToSjis("한");
            } catch (const ECsRunCodesFull&) {
                Raised = true;
            }
            const bool Geta = Cs_Utf8ToSjisForMessage("a한b") == "a\x81\xAC" "b";
            std::exit(Raised && Geta ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- Files ------------------------------------------------------------------------------

TEST(Sjis, FilesGetTheCodePagesFormAndNameWhatItCannotHold)
{
    struct TCase {
        const char* Utf8;
        std::string Bytes;
        std::vector<char32_t> Missing;
    };
    const TCase Cases[] = {
        {"10〜20 件", "10\x81\x60" "20 " + IconvEncode("件"), {}},
        {"‖−¢£¬—¥‾", "\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\x81\x5C\\~", {}},
        {"café😀é", "caf??" "?", {U'é', U'😀'}},
        {"旗\U000E0067", IconvEncode("旗") + "?", {0xE0067}},
        {"a\xFF", "a?", {0xFFFD}},
        {"plain", "plain", {}},
    };
    for (const TCase& C : Cases) {
        std::vector<char32_t> Missing;
        EXPECT_EQ(Cs_Utf8ToCp932(C.Utf8, Missing), C.Bytes) << C.Utf8;
        EXPECT_EQ(Missing, C.Missing) << C.Utf8;
        EXPECT_EQ(Cs_Utf8FitsSjis(C.Utf8), C.Missing.empty()) << C.Utf8;
        // A core text goes to a file exactly as its UTF-8 would.
        std::vector<char32_t> FromCore;
        EXPECT_EQ(Cs_SjisToCp932(Cs_Utf8ToSjis(C.Utf8), FromCore), C.Bytes) << C.Utf8;
        EXPECT_EQ(FromCore, C.Missing) << C.Utf8;
    }
    // Bytes of the core that are no run code stay exactly as they are.
    std::vector<char32_t> Missing;
    const std::string Odd = "\x87\x9A x\xFD \x82";
    EXPECT_EQ(Cs_SjisToCp932(Odd, Missing), Odd);
    EXPECT_TRUE(Missing.empty());
}

TEST(Sjis, AFileIsReadWithoutTheRunsCodes)
{
    const std::string Code = Cs_Utf8ToSjis("ü");
    ASSERT_EQ(Cs_SjisToUtf8(Code), "ü");
    EXPECT_EQ(Cs_Cp932ToUtf8(Code), IconvDecode(Code));
    EXPECT_EQ(Cs_Cp932ToUtf8("表" "\x82\xA0"), IconvDecode("表" "\x82\xA0"));
}

TEST(Utf8, TextsTelledFromShiftJis)
{
    const std::pair<std::string, bool> Cases[] = {
        {"", false}, {"ascii only", false}, {"表", true}, {"\xEF\xBB\xBF" "abc", true},
        {"\x95\x5C", false},            // 表 in Shift-JIS
        {"\xC0\x80", false},            // overlong
        {"\xED\xA0\x80", false},        // surrogate
        {"\xF4\x90\x80\x80", false},    // above U+10FFFF
        {"a\xE3\x81", false},            // cut
        {"😀", true},
    };
    for (const auto& [Bytes, Utf8] : Cases) EXPECT_EQ(Cs_IsUtf8Text(Bytes), Utf8) << Bytes;
}
