// The version mark of screen titles and the about box.
#include "common/ui/cs_ui.h"
#include "common/ui/cs_version.h"
#include "screens/fmabout.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

// Cs_ApplyVersionMark appends " V0.7A" to a plain title and moves the window to (0, 0). A title
// that already carries the mark is left as it is, and so is the window's position. Applying the
// mark twice therefore neither doubles the suffix nor moves the window again.
TEST(VersionMark, AppendedOnceAndMovesTheWindow)
{
    QWidget Plain;
    Plain.setWindowTitle("Screen");
    Plain.move(50, 60);
    Cs_ApplyVersionMark(&Plain);
    EXPECT_EQ(Plain.windowTitle(), "Screen V0.7A");
    EXPECT_EQ(Plain.pos(), QPoint(0, 0));

    QWidget Marked;
    Marked.setWindowTitle("Screen V0.7A");
    Marked.move(50, 60);
    Cs_ApplyVersionMark(&Marked);
    EXPECT_EQ(Marked.windowTitle(), "Screen V0.7A");
    EXPECT_EQ(Marked.pos(), QPoint(50, 60));   // left where it was
}

// The about box builds its caption, version label, product name and read-only credits text at
// construction, so they can be checked before it is ever shown.
TEST(AboutBox, VersionLabelCreditsAndStableCaption)
{
    TUiRecorder Ui;
    TFMAbout About;
    EXPECT_EQ(About.windowTitle(), QString::fromUtf8("InputA(バージョン表示画面) V0.7A"));
    EXPECT_EQ(About.LabelVersion->text(), "TblMnt Ver V0.7A");
    EXPECT_EQ(About.ProductName->text(), "TblMnt");
    const QString Credits = About.Memo1->toPlainText();
    EXPECT_TRUE(Credits.startsWith(QString::fromUtf8("このシステムでは以下のコンポーネントを利用させていただいています。\n\n")));
    for (const char* Library : {"Qt", "SQLite", "libxlsxwriter", "libsodium"}) EXPECT_TRUE(Credits.contains(Library));
    EXPECT_TRUE(About.Memo1->isReadOnly());

    // Shown twice: the same caption, OK closes it.
    for (int Round = 0; Round < 2; ++Round) {
        Ui.OnShowModal = [](QDialog* Form) {
            static_cast<TFMAbout*>(Form)->OKButton->click();
            return Form->result();
        };
        EXPECT_EQ(Ui.ShowModal(&About), QDialog::Accepted);
        EXPECT_EQ(About.windowTitle(), QString::fromUtf8("InputA(バージョン表示画面) V0.7A"));
        EXPECT_FALSE(About.isVisible());
    }
}
