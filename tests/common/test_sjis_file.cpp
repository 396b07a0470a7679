// The one question before a Shift-JIS file is written (cs_sjis_file.h).
#include "common/cs_message.h"
#include "common/cs_sjis.h"
#include "common/cs_sjis_file.h"

#include <gtest/gtest.h>

namespace {
// Converts a UTF-8 literal to Shift-JIS, so the tests hand the code the bytes a file would hold.
std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }
}

TEST(SjisFile, CharactersAFileCannotHoldAreFoundWithTheirLines)
{
    const std::vector<TUnconvertible> Lost = Cs_SjisUnconvertible(Sjis("表 é\r\n10〜20\r\n😀 é\n\n한"));
    ASSERT_EQ(Lost.size(), 3u);
    EXPECT_EQ(Lost[0].Code, U'é');
    EXPECT_EQ(Lost[0].Line, 1);
    EXPECT_EQ(Lost[1].Code, U'😀');
    EXPECT_EQ(Lost[1].Line, 3);
    EXPECT_EQ(Lost[2].Code, U'한');
    EXPECT_EQ(Lost[2].Line, 5);
    // Every character here has a code in the code page, so nothing is reported.
    EXPECT_TRUE(Cs_SjisUnconvertible(Sjis("10〜20 ‖ − ¢ £ ¬ 件")).empty());
}

TEST(SjisFile, TheUserIsAskedAndDecides)
{
    const std::string Text = Sjis("-- 10〜20 件 café\r\nSELECT '😀' FROM DUAL\r\n");
    // Each unconvertible character becomes one "?", and 〜 is written as its code-page bytes 81 60.
    const std::string Written = "-- 10\x81\x60" "20 " + Sjis("件") + " caf?\r\nSELECT '?' FROM DUAL\r\n";
    const std::string Question = "次の文字は Shift-JIS にないため「?」に置き換わります：U+00E9「é」（1行目）、U+1F600「😀」（2行目）。\r\n"
                                 "ファイル \"/tmp/表.sql\" に書き込みますか？";
    {
        // The recorder answers No, so the call returns false and empties Bytes even though it held
        // "stale".
        TMessageRecorder Recorder(mrNo);
        std::string Bytes = "stale";
        EXPECT_FALSE(Cs_SjisFileContent(Sjis("/tmp/表.sql"), Text, Bytes));
        EXPECT_TRUE(Bytes.empty());
        ASSERT_EQ(Recorder.Messages.size(), 1u);
        EXPECT_EQ(Recorder.Messages[0].Kind, TMsgKind::Confirmation);
        EXPECT_EQ(Recorder.Messages[0].Buttons, mbYes | mbNo);
        EXPECT_EQ(Cs_SjisToUtf8(Recorder.Messages[0].Text), Question);
    }
    {
        // Answering Yes gives the converted bytes after the same single question.
        TMessageRecorder Recorder(mrYes);
        std::string Bytes;
        EXPECT_TRUE(Cs_SjisFileContent(Sjis("/tmp/表.sql"), Text, Bytes));
        EXPECT_EQ(Bytes, Written);
        EXPECT_EQ(Recorder.Messages.size(), 1u);
    }
    {
        // Look-alikes have the code page's code: nothing to ask.
        TMessageRecorder Recorder(mrNo);
        std::string Bytes;
        // Nothing is lost, so no message is shown and the recorder's No answer is never used.
        EXPECT_TRUE(Cs_SjisFileContent("x.sql", Sjis("10〜20\r\n"), Bytes));
        EXPECT_EQ(Bytes, "10\x81\x60" "20\r\n");
        EXPECT_TRUE(Recorder.Messages.empty());
    }
}

TEST(SjisFile, ALongListIsCut)
{
    std::vector<TUnconvertible> Lost;
    for (char32_t C = 0xAC00; C < 0xAC00 + 10; ++C) Lost.push_back({C, 2});
    TMessageRecorder Recorder(mrYes);
    // The third argument is put in front of the question, so the shown text starts with it.
    EXPECT_TRUE(Cs_ConfirmUnconvertible("a.ini", Lost, Sjis("注意。\r\n")));
    const std::string Shown = Cs_SjisToUtf8(Recorder.Messages.at(0).Text);
    EXPECT_EQ(Shown.rfind("注意。\r\n次の文字は", 0), 0u) << Shown;
    // Eight characters are listed, U+AC00 to U+AC07, and the remaining 10 − 8 = 2 are counted as
    // "ほか2文字".
    EXPECT_NE(Shown.find("U+AC07「갇」（2行目）ほか2文字。"), std::string::npos) << Shown;
}
