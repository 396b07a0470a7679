// The message service (cs_message.h).
#include "common/cs_message.h"

#include <gtest/gtest.h>

TEST(MessageService, RecorderRecordsAndAnswers)
{
    // The recorder's default answer is No; Answers is used first, one entry per message, so q1
    // gets Yes and q2, with the list used up, gets No.
    TMessageRecorder Rec(mrNo);
    Rec.Answers = {mrYes};
    EXPECT_EQ(Cs_MessageBox(TMsgKind::Confirmation, "q1", mbYes | mbNo, "cap"), mrYes);
    EXPECT_EQ(Cs_MessageBox(TMsgKind::Confirmation, "q2", mbYes | mbNo), mrNo);
    ASSERT_EQ(Rec.Messages.size(), 2u);
    EXPECT_EQ(Rec.Messages[0].Caption, "cap");
    EXPECT_EQ(Rec.Messages[0].Buttons, mbYes | mbNo);
    EXPECT_EQ(Rec.Texts(), (std::vector<std::string>{"q1", "q2"}));
}

TEST(MessageService, NestedRecordersRestoreThePrevious)
{
    // Outside any recorder no service is set; each recorder installs itself and, when it goes,
    // puts back the service it replaced.
    EXPECT_EQ(Cs_GetMessageService(), nullptr);
    {
        TMessageRecorder Outer;
        {
            TMessageRecorder Inner;
            // Messages reach only the innermost recorder, so Outer records just the message sent
            // after Inner is gone.
            Cs_MessageBox(TMsgKind::Error, "inner");
            EXPECT_EQ(Inner.Messages.size(), 1u);
        }
        Cs_MessageBox(TMsgKind::Error, "outer");
        EXPECT_EQ(Outer.Texts(), (std::vector<std::string>{"outer"}));
    }
    EXPECT_EQ(Cs_GetMessageService(), nullptr);
}

TEST(MessageService, WithoutServiceWritesStandardErrorAndDoesNotBlock)
{
    testing::internal::CaptureStderr();
    // With no service the message goes to standard error and the single button offered is returned
    // at once, so a run with nobody to answer does not wait.
    EXPECT_EQ(Cs_MessageBox(TMsgKind::Warning, "\x95\x5C", mbYes), mrYes);
    EXPECT_EQ(Cs_MessageBox(TMsgKind::Error, "x", mbOK), mrOk);
    EXPECT_EQ(Cs_MessageBox(TMsgKind::Error, "x", mbCancel), mrCancel);
    std::string Err = testing::internal::GetCapturedStderr();
    EXPECT_NE(Err.find("表"), std::string::npos) << Err;  // converted to UTF-8
}

// A service that knows no details place: they follow the text.
class TPlainService : public TMessageService {
public:
    // Ignores the kind, the caption and the buttons, keeps the text and always answers mrOk.
    int Show(TMsgKind, const std::string& Text, const std::string&, int) override
    {
        Shown.push_back(Text);
        return mrOk;
    }
    std::vector<std::string> Shown;
};

TEST(MessageService, DetailsAreRecordedApartOrFollowTheText)
{
    {
        TMessageRecorder Rec;
        Cs_MessageBoxDetails(TMsgKind::Error, "first line", "Help: more");
        Cs_MessageBoxDetails(TMsgKind::Error, "no details", "");
        ASSERT_EQ(Rec.Messages.size(), 2u);
        EXPECT_EQ(Rec.Messages[0].Text, "first line");
        EXPECT_EQ(Rec.Messages[0].Details, "Help: more");
        EXPECT_EQ(Rec.Messages[1].Details, "");
    }
    TPlainService Plain;
    // Setting a service returns the one it replaces; putting that one back leaves later tests
    // without a service.
    TMessageService* Previous = Cs_SetMessageService(&Plain);
    Cs_MessageBoxDetails(TMsgKind::Error, "first line", "Help: more");
    Cs_SetMessageService(Previous);
    // A service with no place for details gets them after the text, joined by CRLF.
    EXPECT_EQ(Plain.Shown, (std::vector<std::string>{"first line\r\nHelp: more"}));

    testing::internal::CaptureStderr();
    Cs_MessageBoxDetails(TMsgKind::Error, "first line", "Help: more");
    const std::string Err = testing::internal::GetCapturedStderr();
    // On standard error the text and the details are joined by LF instead.
    EXPECT_NE(Err.find("first line\nHelp: more"), std::string::npos) << Err;
}
