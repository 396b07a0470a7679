/*
 * Tests the toggle button that shows one caption when up and another when down: each click
 * switches state and caption, and pressing a button releases the others of its group index. The
 * helper sets both captions and shows the off one, giving a known starting text. The tests cover
 * the caption being set before clicked fires, releases that keep captions, and separate groups.
 * They also cover a checkable tool button joining through a GroupIndex property and ReleaseGroup,
 * AllowAllUp, state pictures and SetDown.
 */
#include "controls/tspbtn2.h"

#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TSpBtn2* MakeButton(QWidget* Parent, const char* Off, const char* On)
{
    auto* B = new TSpBtn2(Parent);
    B->SetOffStr(QString::fromUtf8(Off));
    B->SetOnStr(QString::fromUtf8(On));
    B->setText(B->OffStr());
    return B;
}

TEST(SpBtn2, ClickTogglesAndSetsTheCaptionBeforeTheClickSignal)
{
    QWidget Panel;
    TSpBtn2* B = MakeButton(&Panel, "小数桁表示0桁", "小数桁表示2桁");
    QStringList SeenAtClick;
    // Caption and state are recorded when clicked fires: the first click gives the on caption and
    // down (+), the second the off caption and up (-).
    QObject::connect(B, &QAbstractButton::clicked, [&] { SeenAtClick << B->text() + (B->Down() ? "+" : "-"); });
    QTest::mouseClick(B, Qt::LeftButton);
    QTest::mouseClick(B, Qt::LeftButton);
    EXPECT_EQ(SeenAtClick, (QStringList{"小数桁表示2桁+", "小数桁表示0桁-"}));
}

TEST(SpBtn2, PressingAnotherButtonOfTheGroupReleasesItKeepingItsCaption)
{
    QWidget Panel;
    TSpBtn2* Decimals = MakeButton(&Panel, "小数桁表示0桁", "小数桁表示2桁");
    TSpBtn2* Decimals2 = MakeButton(&Panel, "小数桁表示4桁", "小数桁表示6桁");
    QTest::mouseClick(Decimals2, Qt::LeftButton);
    EXPECT_EQ(Decimals2->text(), QStringLiteral("小数桁表示6桁"));
    // Pressing Decimals releases Decimals2, which keeps its on caption.
    QTest::mouseClick(Decimals, Qt::LeftButton);
    EXPECT_TRUE(Decimals->Down());
    EXPECT_EQ(Decimals->text(), QStringLiteral("小数桁表示2桁"));
    EXPECT_FALSE(Decimals2->Down());
    EXPECT_EQ(Decimals2->text(), QStringLiteral("小数桁表示6桁"));
}

TEST(SpBtn2, OtherGroupsAndAPlainToggleButtonJoiningTheGroup)
{
    QWidget Panel;
    TSpBtn2* A = MakeButton(&Panel, "a", "A");
    TSpBtn2* Other = MakeButton(&Panel, "o", "O");
    // A stays in the default group, which the tool button's GroupIndex of 1 reaches, since
    // ReleaseGroup(Abort) releases A.
    Other->SetGroupIndex(2);
    auto* Abort = new QToolButton(&Panel);
    Abort->setCheckable(true);
    Abort->setProperty("GroupIndex", 1);
    QObject::connect(Abort, &QAbstractButton::toggled, [Abort](bool Down) { if (Down) TSpBtn2::ReleaseGroup(Abort); });

    QTest::mouseClick(Other, Qt::LeftButton);
    QTest::mouseClick(A, Qt::LeftButton);
    EXPECT_TRUE(Other->Down()); // another group is not touched
    EXPECT_TRUE(A->Down());
    QTest::mouseClick(Abort, Qt::LeftButton);
    EXPECT_FALSE(A->Down());
    EXPECT_EQ(A->text(), QStringLiteral("A"));
    // Pressing A unchecks the tool button in turn.
    QTest::mouseClick(A, Qt::LeftButton);
    EXPECT_TRUE(A->Down());
    EXPECT_FALSE(Abort->isChecked());
}

TEST(SpBtn2, WithoutAllowAllUpADownButtonStaysDown)
{
    QWidget Panel;
    TSpBtn2* B = MakeButton(&Panel, "off", "on");
    // Without AllowAllUp, a second click leaves the button down with its on caption.
    B->SetAllowAllUp(false);
    QTest::mouseClick(B, Qt::LeftButton);
    QTest::mouseClick(B, Qt::LeftButton);
    EXPECT_TRUE(B->Down());
    EXPECT_EQ(B->text(), QStringLiteral("on"));
}

TEST(SpBtn2, PicturesFollowTheStateOnlyWithChgImg)
{
    QWidget Panel;
    TSpBtn2* B = MakeButton(&Panel, "off", "on");
    QPixmap Red(8, 8), Blue(8, 8);
    Red.fill(Qt::red);
    Blue.fill(Qt::blue);
    B->SetOnImg(QIcon(Red));
    B->SetOffImg(QIcon(Blue));
    // Before SetChgImg no icon is shown; afterwards going up shows OffImg (blue) and going down
    // shows OnImg (red).
    QTest::mouseClick(B, Qt::LeftButton);
    EXPECT_TRUE(B->icon().isNull());
    B->SetChgImg(true);
    QTest::mouseClick(B, Qt::LeftButton);
    EXPECT_EQ(B->icon().pixmap(8, 8).toImage().pixelColor(0, 0), QColor(Qt::blue));
    QTest::mouseClick(B, Qt::LeftButton);
    EXPECT_EQ(B->icon().pixmap(8, 8).toImage().pixelColor(0, 0), QColor(Qt::red));
}

TEST(SpBtn2, SetDownReleasesTheGroupWithoutTouchingCaptions)
{
    QWidget Panel;
    TSpBtn2* A = MakeButton(&Panel, "a", "A");
    TSpBtn2* B = MakeButton(&Panel, "b", "B");
    // SetDown releases the group as a click would, but no caption changes.
    A->SetDown(true);
    B->SetDown(true);
    EXPECT_FALSE(A->Down());
    EXPECT_EQ(A->text(), QStringLiteral("a"));
    EXPECT_EQ(B->text(), QStringLiteral("b"));
}

} // namespace
