/*
 * Converts between the program-wide format settings and the texts of this screen's rows, and
 * builds the 18-row screen. DispFormatRowTexts turns settings into the texts of rows 1 to 14.
 * DispFormatWrite parses rows 1 to 6 back, checking them through ByteInRange and FirstByte, which
 * throw with the row's caption in a Shift-JIS message. The dialog reads the settings each time it
 * is shown (showEvent, FormShow, SpeedButtonReadClick) and writes only when the write button is
 * pressed, converting widget text to and from Shift-JIS at that boundary.
 */
#include "screens/formdispformat.h"

#include "common/cs_sjis.h"
#include "common/cs_source_text.h"
#include "common/ui/cs_qtext.h"
#include "common/ui/cs_screen.h"
#include "common/ui/cs_version.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <climits>
#include <cstdlib>

TFormDispFormat* FormDispFormat = nullptr;

namespace {

// Captions are UTF-8 source text: labels decode them with fromUtf8 and error messages pass them
// through Sjis. The order must match DispFormatRowTexts and the switch in DispFormatWrite.
const char* const Captions[DispFormatRowCount] = {
    "CurrencyString", "CurrencyFormat",  "NegCurrFormat",   "数値３桁区切り", "小数点",          "小数桁数",
    "DateSeparator",  "ShortDateFormat", "LongDateFormat",  "TimeSeparator",  "TimeAMString",    "TimePMString",
    "ShortTimeFormat", "LongTimeFormat", "ShortMonthNames", "LongMonthNames", "ShortDayNames",   "LongDayNames",
};

std::string Digits(unsigned Value) { return std::to_string(Value); }

// A NUL separator shows as an empty field; writing that row back empty would then be rejected by
// FirstByte.
std::string OneChar(char C) { return C ? std::string(1, C) : std::string(); }

// The whole number a field holds; 0 when it holds none (or one too large).
long long WholeNumber(const std::string& Text)
{
    // Bytes up to 0x20 (blanks, tabs, control bytes) are trimmed at both ends, so " -12 " gives
    // -12.
    size_t B = 0, E = Text.size();
    while (B < E && static_cast<unsigned char>(Text[B]) <= 0x20) ++B;
    while (E > B && static_cast<unsigned char>(Text[E - 1]) <= 0x20) --E;
    const std::string Core = Text.substr(B, E - B);
    if (Core.empty()) return 0;
    // One leading sign is allowed. A lone "+" or "-" gives 0, and so does any non-digit after it,
    // e.g. "12a".
    size_t P = Core[0] == '+' || Core[0] == '-' ? 1 : 0;
    if (P == Core.size()) return 0;
    for (size_t I = P; I < Core.size(); ++I)
        if (Core[I] < '0' || Core[I] > '9') return 0;
    // strtoll only sets errno on failure, so it is cleared first to tell an overflow from an
    // earlier error.
    errno = 0;
    const long long Value = std::strtoll(Core.c_str(), nullptr, 10);
    // A number beyond the int range, e.g. "99999999999", gives 0 rather than an error, like any
    // non-number.
    if (errno == ERANGE || Value < INT_MIN || Value > INT_MAX) return 0;
    return Value;
}

uint8_t ByteInRange(int Row, const std::string& Text)
{
    const long long Value = WholeNumber(Text);
    // "300" and "-1" throw, but "abc" gives 0 and is accepted. The message quotes the raw text.
    if (Value < 0 || Value > 255)
        throw EDispFormatRangeError(Row, Sjis(Captions[Row - 1]) + Sjis("：0から255までの数値を入力して下さい(")
                                             + Text + ")");
    return static_cast<uint8_t>(Value);
}

char FirstByte(int Row, const std::string& Text)
{
    if (Text.empty()) throw EDispFormatRangeError(Row, Sjis(Captions[Row - 1]) + Sjis("：1文字入力して下さい"));
    // Only the first byte is kept: "ab" gives 'a', and a double-byte Shift-JIS character keeps
    // only its lead byte.
    return Text[0];
}

} // namespace

// Rows outside 1 to 18 get an empty caption instead of reading past the array.
const char* DispFormatCaption(int Row) { return Row >= 1 && Row <= DispFormatRowCount ? Captions[Row - 1] : ""; }

std::array<std::string, DispFormatReadRows> DispFormatRowTexts(const TFormatSettings& S)
{
    return {
        S.CurrencyString,        Digits(S.CurrencyFormat),    Digits(S.NegCurrFormat), OneChar(S.ThousandSeparator),
        OneChar(S.DecimalSeparator), Digits(S.CurrencyDecimals), OneChar(S.DateSeparator), S.ShortDateFormat,
        S.LongDateFormat,        OneChar(S.TimeSeparator),    S.TimeAMString,          S.TimePMString,
        S.ShortTimeFormat,       S.LongTimeFormat,
    };
}

void DispFormatWrite(TFormatSettings& S, const std::array<std::string, DispFormatWriteRows>& Texts,
                     const std::array<bool, DispFormatWriteRows>& Ticked)
{
    // Rows are 1-based to match the captions and EDispFormatRangeError::Row; the arrays are
    // indexed Row - 1.
    for (int Row = 1; Row <= DispFormatWriteRows; ++Row) {
        if (!Ticked[Row - 1]) continue;
        const std::string& Text = Texts[Row - 1];
        switch (Row) {
        case 1: S.CurrencyString = Text; break;
        case 2: S.CurrencyFormat = ByteInRange(Row, Text); break;
        case 3: S.NegCurrFormat = ByteInRange(Row, Text); break;
        case 4: S.ThousandSeparator = FirstByte(Row, Text); break;
        case 5: S.DecimalSeparator = FirstByte(Row, Text); break;
        // Row 6 has no range check: "300" becomes 300 & 0xFF = 44, and "-1" becomes 255.
        case 6: S.CurrencyDecimals = static_cast<uint8_t>(WholeNumber(Text) & 0xFF); break;
        }
    }
}

TFormDispFormat::TFormDispFormat(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("FormDispFormat");
    setWindowTitle(QString::fromUtf8("DsipF(グリッド表示変数メンテナンス部)"));
    BuildControls();
    FormCreate();
}

void TFormDispFormat::BuildControls()
{
    auto* Outer = new QVBoxLayout(this);
    auto* Buttons = new QHBoxLayout;
    auto MakeButton = [this, Buttons](const char* Name, const char* Caption) {
        auto* B = new QToolButton(this);
        B->setObjectName(QString::fromLatin1(Name));
        B->setText(QString::fromUtf8(Caption));
        B->setToolButtonStyle(Qt::ToolButtonTextOnly);
        B->setMinimumWidth(70);
        Buttons->addWidget(B);
        return B;
    };
    SpeedButtonRead = MakeButton("SpeedButtonRead", "読込");
    SpeedButtonWrite = MakeButton("SpeedButtonWrite", "書込");
    // The stretch pushes Exit to the right edge, apart from the read and write buttons.
    Buttons->addStretch();
    SpeedButtonClose = MakeButton("SpeedButtonClose", "Exit");
    Outer->addLayout(Buttons);

    auto* Rows = new QGridLayout;
    // Object names are 1-based (Label1, Edit1, CheckBox1) while the arrays are 0-based.
    for (int I = 0; I < DispFormatRowCount; ++I) {
        const QString N = QString::number(I + 1);
        Labels[I] = new QLabel(QString::fromUtf8(Captions[I]), this);
        Labels[I]->setObjectName("Label" + N);
        Edits[I] = new QLineEdit(this);
        Edits[I]->setObjectName("Edit" + N);
        Edits[I]->setMinimumWidth(260);
        CheckBoxes[I] = new QCheckBox(this);
        CheckBoxes[I]->setObjectName("CheckBox" + N);
        Rows->addWidget(Labels[I], I, 0);
        Rows->addWidget(Edits[I], I, 1);
        Rows->addWidget(CheckBoxes[I], I, 2);
    }
    // Index 5 is row 6 (小数桁数), so only that row is written unless the user ticks others.
    CheckBoxes[5]->setChecked(true);
    Outer->addLayout(Rows);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setMaximumHeight(60);
    Outer->addWidget(Memo1);

    connect(SpeedButtonRead, &QToolButton::clicked, this, &TFormDispFormat::SpeedButtonReadClick);
    connect(SpeedButtonWrite, &QToolButton::clicked, this, &TFormDispFormat::SpeedButtonWriteClick);
    connect(SpeedButtonClose, &QToolButton::clicked, this, &TFormDispFormat::SpeedButtonCloseClick);
}

void TFormDispFormat::FormCreate()
{
    Cs_ApplyVersionMark(this);
    Cs_FormInit(this);
}

void TFormDispFormat::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // The base class handles the show first; the fields are then refilled on every showing, so
    // edits that were not written are dropped.
    FormShow();
}

void TFormDispFormat::FormShow() { SpeedButtonReadClick(); }

void TFormDispFormat::SpeedButtonReadClick()
{
    const std::array<std::string, DispFormatReadRows> Texts = DispFormatRowTexts(Cs_FormatSettings());
    // Only rows 1 to 14 are filled; the edits of rows 15 to 18 stay as they are.
    for (int I = 0; I < DispFormatReadRows; ++I) Edits[I]->setText(Cs_SjisToQ(Texts[I]));
}

void TFormDispFormat::SpeedButtonWriteClick()
{
    std::array<std::string, DispFormatWriteRows> Texts;
    std::array<bool, DispFormatWriteRows> Ticked;
    for (int I = 0; I < DispFormatWriteRows; ++I) {
        // Every row's text is converted, ticked or not; DispFormatWrite skips the unticked ones.
        Texts[I] = Cs_QToSjis(Edits[I]->text());
        Ticked[I] = CheckBoxes[I]->isChecked();
    }
    // DispFormatWrite takes the settings by non-const reference, so the program-wide settings
    // change in place; a range error leaves this slot uncaught.
    DispFormatWrite(Cs_FormatSettings(), Texts, Ticked);
}

void TFormDispFormat::SpeedButtonCloseClick() { close(); }
