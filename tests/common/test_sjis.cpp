// The Shift-JIS <-> UTF-8 pair (cs_sjis.h).
#include "common/cs_sjis.h"

#include <gtest/gtest.h>

TEST(Sjis, RoundTrip)
{
    const std::string Utf8 = "表ソポ漢字テスト、ｱｲｳ ABC ①～∥－￢";
    const std::string Sjis = Cs_Utf8ToSjis(Utf8);
    EXPECT_EQ(Sjis.substr(0, 2), "\x95\x5C");
    EXPECT_EQ(Cs_SjisToUtf8(Sjis), Utf8);
    EXPECT_EQ(Cs_Utf8ToSjis(Cs_SjisToUtf8(Sjis)), Sjis);
    EXPECT_TRUE(Cs_Utf8FitsSjis(Utf8));
}

TEST(Sjis, KnownBytes)
{
    EXPECT_EQ(Cs_Utf8ToSjis("あ"), "\x82\xA0");
    EXPECT_EQ(Cs_Utf8ToSjis("ｱ"), "\xB1");
    EXPECT_EQ(Cs_SjisToUtf8("\x83\x7C"), "ポ");
    EXPECT_EQ(Cs_SjisToUtf8(""), "");
    EXPECT_EQ(Cs_Utf8ToSjis(""), "");
    EXPECT_EQ(Cs_SjisToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Sjis, LoneLeadByteBecomesReplacementCharacter)
{
    EXPECT_EQ(Cs_SjisToUtf8("ab\x82"), "ab\xEF\xBF\xBD");
    // A lead byte before a byte that is no trail byte: only the lead byte is replaced.
    EXPECT_EQ(Cs_SjisToUtf8("\x82 x"), "\xEF\xBF\xBD x");
    // 82 82 is a character (ｂ); the A0 after it is no character.
    EXPECT_EQ(Cs_SjisToUtf8("\x82\x82\xA0"), "ｂ\xEF\xBF\xBD");
}

TEST(Sjis, UnmappableCharacterBecomesQuestionMark)
{
    EXPECT_EQ(Cs_Utf8ToSjis("a😀b"), "a?b");
    EXPECT_EQ(Cs_Utf8ToSjis("한"), "?");
    EXPECT_FALSE(Cs_Utf8FitsSjis("a😀b"));
    // Invalid UTF-8 is not dropped either.
    EXPECT_EQ(Cs_Utf8ToSjis("a\xFF" "b"), "a?b");
}

TEST(Sjis, AnyBytesNeverCrash)
{
    std::string All;
    for (int I = 0; I < 256; ++I)
        for (int J = 0; J < 256; J += 7) {
            All.push_back(static_cast<char>(I));
            All.push_back(static_cast<char>(J));
        }
    std::string Utf8 = Cs_SjisToUtf8(All);
    EXPECT_FALSE(Utf8.empty());
    Cs_Utf8ToSjis(All);
    Cs_Utf8ToSjis(Utf8);
}
