// The display-format screen: reading the program-wide format settings into
// its rows, writing the ticked rows back, and the range error.
#include "screens/formdispformat.h"

#include "common/cs_formatsettings.h"
#include "common/cs_sjis.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Tests write UTF-8 literals, while the format settings hold Shift-JIS.
std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }
// Builds a QString from a UTF-8 literal.
QString Q(const char* Utf8) { return QString::fromUtf8(Utf8); }

using TTexts = std::array<std::string, DispFormatWriteRows>;
using TTicks = std::array<bool, DispFormatWriteRows>;

class TDispFormatTest : public ::testing::Test {
protected:
    // Resets the program-wide settings after each test, so values set here, for example through
    // the screen, do not carry into the next test.
    ~TDispFormatTest() override { Cs_ResetFormatSettings(); }
};

} // namespace

TEST_F(TDispFormatTest, RowTextsOfTheSettings)
{
    // Every field gets its own value, so two rows that were swapped would show up in the
    // comparison.
    TFormatSettings S = Cs_JapaneseFormatSettings();
    S.CurrencyString = Sjis("円");
    S.CurrencyFormat = 3;
    S.NegCurrFormat = 15;
    S.ThousandSeparator = '\'';
    S.DecimalSeparator = ',';
    S.CurrencyDecimals = 200;
    S.DateSeparator = '-';
    S.ShortDateFormat = "yy-mm-dd";
    S.LongDateFormat = Sjis("yyyy年m月d日");
    S.TimeSeparator = '.';
    S.TimeAMString = "AM";
    S.TimePMString = "PM";
    S.ShortTimeFormat = "h.nn";
    S.LongTimeFormat = "hh.nn.ss";
    // The fourteen read rows in screen order: currency string, the two formats, both separators,
    // decimals, then the date and time fields.
    const std::array<std::string, DispFormatReadRows> Expected = {
        Sjis("円"), "3", "15", "'", ",", "200", "-", "yy-mm-dd", Sjis("yyyy年m月d日"), ".", "AM", "PM", "h.nn", "hh.nn.ss",
    };
    EXPECT_EQ(DispFormatRowTexts(S), Expected);
}

TEST_F(TDispFormatTest, WritingTheTickedRows)
{
    // One case per write: the texts and ticks for rows 1 to 6, the row the range error names, and
    // a check on the result.
    struct Case {
        const char* Name;
        TTexts Texts;
        TTicks Ticked;
        int ErrorRow;   // 0: no error
        std::function<void(const TFormatSettings&)> Check;
    };
    const TFormatSettings Old = Cs_JapaneseFormatSettings();
    // Only ticked rows are written, in row order, and the first row that fails stops the write, so
    // rows after it keep their old values.
    const Case Cases[] = {
        {"row 6 only, as created", {"X", "3", "3", "'", ",", "3"}, {false, false, false, false, false, true}, 0,
         [&](const TFormatSettings& S) {
             EXPECT_EQ(S.CurrencyDecimals, 3);
             EXPECT_EQ(S.CurrencyString, Old.CurrencyString);
             EXPECT_EQ(S.ThousandSeparator, Old.ThousandSeparator);
         }},
        {"row 6 keeps the low 8 bits", {"", "", "", "", "", "300"}, {false, false, false, false, false, true}, 0,
         [](const TFormatSettings& S) { EXPECT_EQ(S.CurrencyDecimals, 44); }},
        {"row 6 negative", {"", "", "", "", "", "-1"}, {false, false, false, false, false, true}, 0,
         [](const TFormatSettings& S) { EXPECT_EQ(S.CurrencyDecimals, 255); }},
        {"no numbers count as 0", {"", "x1", " ", "", "", "2.5"}, {false, true, true, false, false, true}, 0,
         [](const TFormatSettings& S) {
             EXPECT_EQ(S.CurrencyFormat, 0);
             EXPECT_EQ(S.NegCurrFormat, 0);
             EXPECT_EQ(S.CurrencyDecimals, 0);
         }},
        {"all six", {Sjis("円"), "2", " 255 ", "'abc", ";", "4"}, {true, true, true, true, true, true}, 0,
         [](const TFormatSettings& S) {
             EXPECT_EQ(S.CurrencyString, Sjis("円"));
             EXPECT_EQ(S.CurrencyFormat, 2);
             EXPECT_EQ(S.NegCurrFormat, 255);
             EXPECT_EQ(S.ThousandSeparator, '\'');
             EXPECT_EQ(S.DecimalSeparator, ';');
             EXPECT_EQ(S.CurrencyDecimals, 4);
         }},
        {"separator unticked changes nothing", {"", "", "", "'", "", ""}, {false, false, false, false, false, false}, 0,
         [&](const TFormatSettings& S) { EXPECT_EQ(S.ThousandSeparator, Old.ThousandSeparator); }},
        {"row 2 above 255", {"$", "256", "1", "", "", "5"}, {true, true, true, false, false, true}, 2,
         [&](const TFormatSettings& S) {
             EXPECT_EQ(S.CurrencyString, "$");   // the row before stays written
             EXPECT_EQ(S.CurrencyFormat, Old.CurrencyFormat);
             EXPECT_EQ(S.NegCurrFormat, Old.NegCurrFormat);
             EXPECT_EQ(S.CurrencyDecimals, Old.CurrencyDecimals);
         }},
        {"row 3 below 0", {"", "1", "-1", "", "", ""}, {false, true, true, false, false, false}, 3,
         [](const TFormatSettings& S) { EXPECT_EQ(S.CurrencyFormat, 1); }},
        {"row 5 empty", {"", "", "", ".", "", "3"}, {false, false, false, true, true, true}, 5,
         [&](const TFormatSettings& S) {
             EXPECT_EQ(S.ThousandSeparator, '.');
             EXPECT_EQ(S.DecimalSeparator, Old.DecimalSeparator);
             EXPECT_EQ(S.CurrencyDecimals, Old.CurrencyDecimals);
         }},
        {"row 4 empty", {"", "", "", "", ",", ""}, {false, false, false, true, true, false}, 4,
         [&](const TFormatSettings& S) { EXPECT_EQ(S.DecimalSeparator, Old.DecimalSeparator); }},
    };
    // Each case starts from a fresh copy of Old, so no case sees another's changes.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TFormatSettings S = Old;
        int Row = 0;
        try {
            DispFormatWrite(S, C.Texts, C.Ticked);
        } catch (const EDispFormatRangeError& Error) {
            Row = Error.Row;
            // The error text, turned into UTF-8, must begin with the caption of the row it names.
            EXPECT_EQ(Cs_SjisToUtf8(Error.what()).rfind(DispFormatCaption(Row), 0), 0u) << Cs_SjisToUtf8(Error.what());
        }
        // Row stays 0 when nothing is thrown, which matches cases with ErrorRow 0. For example,
        // "300" keeps its low 8 bits, 300 − 256 = 44, and "-1" becomes 255.
        EXPECT_EQ(Row, C.ErrorRow);
        C.Check(S);
    }
}

TEST_F(TDispFormatTest, ScreenReadsWhenShownAndWritesTheProgramWideRecord)
{
    TFormDispFormat Form;
    EXPECT_EQ(Form.windowTitle(), Q("DsipF(グリッド表示変数メンテナンス部) V0.7A"));
    EXPECT_EQ(Form.SpeedButtonRead->text(), Q("読込"));
    EXPECT_EQ(Form.SpeedButtonWrite->text(), Q("書込"));
    EXPECT_EQ(Form.SpeedButtonClose->text(), "Exit");
    for (int Row = 1; Row <= DispFormatRowCount; ++Row) {
        SCOPED_TRACE(Row);
        EXPECT_EQ(Form.Labels[Row - 1]->text(), Q(DispFormatCaption(Row)));
        // At creation only row 6 is ticked, and every field stays empty until the form is shown.
        EXPECT_EQ(Form.CheckBoxes[Row - 1]->isChecked(), Row == 6);
        EXPECT_TRUE(Form.Edits[Row - 1]->text().isEmpty());
    }
    EXPECT_TRUE(Form.Memo1->toPlainText().isEmpty());

    // Opened after the main window's decimals button chose 2.
    Cs_FormatSettings().CurrencyDecimals = 2;
    Form.show();
    EXPECT_EQ(Form.Edits[5]->text(), "2");
    EXPECT_EQ(Form.Edits[7]->text(), "yyyy/mm/dd");
    for (int Row = 15; Row <= 18; ++Row) EXPECT_TRUE(Form.Edits[Row - 1]->text().isEmpty());

    Form.Edits[5]->setText("3");
    // Row 4 is not ticked, so its new text is ignored and the thousand separator stays ','.
    Form.Edits[3]->setText("'");   // row 4, not ticked
    Form.SpeedButtonWrite->click();
    EXPECT_EQ(Cs_FormatSettings().CurrencyDecimals, 3);
    EXPECT_EQ(Cs_FormatSettings().ThousandSeparator, ',');

    // "読込" shows what the record holds now.
    Cs_FormatSettings().CurrencyDecimals = 6;
    // Reading again replaces every field, so row 4 loses the typed "'" and row 6 shows 6.
    Form.SpeedButtonRead->click();
    EXPECT_EQ(Form.Edits[5]->text(), "6");
    EXPECT_EQ(Form.Edits[3]->text(), ",");

    // The range error leaves the record as it was from that row on.
    Form.Edits[4]->clear();
    Form.CheckBoxes[4]->setChecked(true);
    Form.Edits[5]->setText("1");
    // Called directly rather than through click(), so that the exception reaches EXPECT_THROW.
    EXPECT_THROW(Form.SpeedButtonWriteClick(), EDispFormatRangeError);
    EXPECT_EQ(Cs_FormatSettings().CurrencyDecimals, 6);

    Form.SpeedButtonClose->click();
    EXPECT_FALSE(Form.isVisible());
}
