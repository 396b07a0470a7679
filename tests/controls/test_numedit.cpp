/*
 * Checks the numeric edit control through simulated keys, pastes and setters, comparing the raw
 * text from Text() with the separator-formatted display from text(). One parameter table drives
 * typed-key cases under the integer, decimal and minus limits, and another drives SetText
 * normalisation. The other tests cover separators, backspace, paste filtering, read-only mode, the
 * Change count, zero padding, value round trips and defaults. Each test builds its own control, so
 * no state passes between cases.
 */
#include "controls/tnumedit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One keystroke case: the three limits are set before Typed is sent, and Expected is compared with
// Text(), not with the display.
struct TKeyCase {
    const char* Name;
    int IntegerLength;
    int DecimalLength;
    bool Minus;
    const char* Typed;     // characters sent one by one
    const char* Expected;  // Text() afterwards
};

class NumEditKeys : public ::testing::TestWithParam<TKeyCase> {};

TEST_P(NumEditKeys, AcceptsOnlyWhatTheRulesAllow)
{
    const TKeyCase& C = GetParam();
    TNumEdit E;
    E.SetIntegerLength(C.IntegerLength);
    E.SetDecimalLength(C.DecimalLength);
    E.SetMinus(C.Minus);
    // Each character is its own key event, so the rules apply key by key: with lengths 2 and 2,
    // "123.456" keeps 12, drops 3, takes the point, keeps 45 and drops 6, giving 12.45.
    QTest::keyClicks(&E, QString::fromUtf8(C.Typed));
    EXPECT_EQ(E.Text(), QString::fromUtf8(C.Expected)) << C.Name;
}

// The minus acts as a toggle wherever it is typed: "12-" puts it in front, a second minus removes
// it, and with Minus off every minus is dropped.
INSTANTIATE_TEST_SUITE_P(Rules, NumEditKeys, ::testing::Values(
    TKeyCase{"tenth digit ignored", 9, 0, true, "1234567890", "123456789"},
    TKeyCase{"no point without decimals", 9, 0, true, "12.5", "125"},
    TKeyCase{"decimals limited", 9, 3, true, "1.23456", "1.234"},
    TKeyCase{"one point only", 9, 3, true, "1.2.3", "1.23"},
    TKeyCase{"minus toggles", 9, 3, true, "12-", "-12"},
    TKeyCase{"minus twice removes it", 9, 3, true, "-5-", "5"},
    TKeyCase{"minus ignored when not allowed", 9, 3, false, "-12-", "12"},
    TKeyCase{"letters and blanks dropped", 9, 3, true, "1a b,2", "12"},
    TKeyCase{"integer limit before the point only", 2, 2, true, "123.456", "12.45"}));

TEST(NumEdit, DisplayHasSeparatorsTextHasNot)
{
    TNumEdit E;
    QTest::keyClicks(&E, "1234567.5");
    // Only the display groups the integer part in threes; turning Comma off redraws it at once.
    EXPECT_EQ(E.text(), QStringLiteral("1,234,567.5"));
    EXPECT_EQ(E.Text(), QStringLiteral("1234567.5"));
    EXPECT_DOUBLE_EQ(E.Value(), 1234567.5);
    E.SetComma(false);
    EXPECT_EQ(E.text(), QStringLiteral("1234567.5"));
    EXPECT_EQ(E.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(NumEdit, BackspaceRemovesTheLastCharacter)
{
    TNumEdit E;
    QTest::keyClicks(&E, "1234");
    QTest::keyClick(&E, Qt::Key_Backspace);
    EXPECT_EQ(E.Text(), QStringLiteral("123"));
    EXPECT_EQ(E.text(), QStringLiteral("123"));
}

TEST(NumEdit, PastedTextKeepsOnlyWhatANumberHolds)
{
    TNumEdit E;
    QApplication::clipboard()->setText("-1,2a3.45.6");
    // Paste applies the same rules: commas and letters go and the second point is dropped but its
    // digits kept, so "-1,2a3.45.6" gives -123.456; with minus and decimals off the same text
    // gives 123.
    QTest::keyClick(&E, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(E.Text(), QStringLiteral("-123.456"));
    E.SetText("");
    E.SetMinus(false);
    E.SetDecimalLength(0);
    QTest::keyClick(&E, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(E.Text(), QStringLiteral("123"));
}

TEST(NumEdit, ReadOnlyChangesNothing)
{
    TNumEdit E;
    E.SetText("42");
    E.SetReadOnly(true);
    QSignalSpy Changes(&E, &TNumEdit::Change);
    QTest::keyClicks(&E, "7-.");
    QTest::keyClick(&E, Qt::Key_Backspace);
    EXPECT_EQ(E.Text(), QStringLiteral("42"));
    EXPECT_EQ(Changes.count(), 0);
}

TEST(NumEdit, EachAcceptedKeyReportsAChange)
{
    TNumEdit E;
    E.SetDecimalLength(0);
    QSignalSpy Changes(&E, &TNumEdit::Change);
    // Only the two digits emit Change: the letter is dropped and the point is refused because
    // DecimalLength is 0.
    QTest::keyClicks(&E, "1x.2");
    EXPECT_EQ(Changes.count(), 2);
}

TEST(NumEdit, TypingOverTheZeroOfAnEmptiedField)
{
    TNumEdit E;
    E.SetValue(0);
    EXPECT_EQ(E.Text(), QStringLiteral("0"));
    // After SetValue(0) the field holds a lone zero, and typing "50" must not leave it as a
    // leading zero.
    QTest::keyClicks(&E, "50");
    EXPECT_EQ(E.Text(), QStringLiteral("50"));
}

struct TSetCase { const char* In; const char* Out; };

class NumEditSetText : public ::testing::TestWithParam<TSetCase> {};

TEST_P(NumEditSetText, TrimsAndNormalises)
{
    TNumEdit E;
    E.SetText(QString::fromUtf8(GetParam().In));
    EXPECT_EQ(E.Text(), QString::fromUtf8(GetParam().Out)) << GetParam().In;
}

// Leading zeros go but trailing decimal zeros stay (-0012.50 gives -12.50), a bare trailing point
// is dropped, a lone point gets a 0 before it, and text with no digits becomes empty.
INSTANTIATE_TEST_SUITE_P(Cases, NumEditSetText, ::testing::Values(
    TSetCase{"  1,234 ", "1234"}, TSetCase{"007", "7"}, TSetCase{"-0012.50", "-12.50"},
    TSetCase{"12.", "12"}, TSetCase{".5", "0.5"}, TSetCase{"-0", "0"}, TSetCase{"abc", ""},
    TSetCase{"", ""}));

TEST(NumEdit, ZeroFixedPadsTheTextReadBack)
{
    TNumEdit E;
    E.SetZeroFixed(true);
    E.SetText("-42.5");
    // ZeroFixed pads to IntegerLength digits after the sign: -42.5 under the default 9 gives
    // -000000042.5, 7 under 4 gives 0007, and empty text stays empty.
    EXPECT_EQ(E.Text(), QStringLiteral("-000000042.5"));
    E.SetIntegerLength(4);
    E.SetText("7");
    EXPECT_EQ(E.Text(), QStringLiteral("0007"));
    E.SetText("");
    EXPECT_EQ(E.Text(), QString());
}

TEST(NumEdit, ValueRoundTrips)
{
    TNumEdit E;
    E.SetValue(-1234.5);
    EXPECT_EQ(E.Text(), QStringLiteral("-1234.5"));
    EXPECT_DOUBLE_EQ(E.Value(), -1234.5);
    E.SetText("");
    EXPECT_DOUBLE_EQ(E.Value(), 0.0);
}

TEST(NumEdit, DefaultsAreThoseOfTheControl)
{
    TNumEdit E;
    EXPECT_EQ(E.IntegerLength(), 9);
    EXPECT_EQ(E.DecimalLength(), 3);
    EXPECT_TRUE(E.Minus());
    EXPECT_TRUE(E.Comma());
    EXPECT_FALSE(E.ZeroFixed());
    EXPECT_TRUE(E.AutoSelect());
    // IntegerLength is also a Qt property, readable by name.
    EXPECT_EQ(E.property("IntegerLength").toInt(), 9);
}

} // namespace
