// The display-format screen: shows the program-wide format settings and
// changes six of them for the rest of the run. Nothing is stored.
//
// One row per setting, each a caption, an edit field EditN and a check box
// CheckBoxN (N = 1..18). "読込" fills rows 1 to 14 from the settings, "書込"
// writes rows 1 to 6 whose box is ticked, in order; rows 7 to 18 are shown
// only.
#pragma once

#include "common/cs_formatsettings.h"

#include <QDialog>
#include <array>
#include <stdexcept>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

inline constexpr int DispFormatRowCount = 18;
inline constexpr int DispFormatReadRows = 14;
inline constexpr int DispFormatWriteRows = 6;

// The caption of row Row (1..18).
const char* DispFormatCaption(int Row);

// The texts of rows 1 to 14 (Shift-JIS): the numbers in decimal digits, the
// separators as their one character.
std::array<std::string, DispFormatReadRows> DispFormatRowTexts(const TFormatSettings& Settings);

// A value the settings cannot take: a currency format outside 0 to 255 or an
// empty separator. what() is the message (Shift-JIS); Row is the row (1..6).
class EDispFormatRangeError : public std::runtime_error {
public:
    EDispFormatRangeError(int Row, const std::string& Message) : std::runtime_error(Message), Row(Row) {}
    int Row;
};

// Writes rows 1 to 6 whose Ticked flag is set into Settings, in order. A
// text that is no whole number counts as 0; row 6 keeps the low 8 bits of
// its number. Raises EDispFormatRangeError at the first row whose value is
// out of range; the rows before it stay written.
void DispFormatWrite(TFormatSettings& Settings, const std::array<std::string, DispFormatWriteRows>& Texts,
                     const std::array<bool, DispFormatWriteRows>& Ticked);

class TFormDispFormat : public QDialog {
    Q_OBJECT
public:
    explicit TFormDispFormat(QWidget* Parent = nullptr);

    QToolButton* SpeedButtonRead;
    QToolButton* SpeedButtonWrite;
    QToolButton* SpeedButtonClose;
    std::array<QLabel*, DispFormatRowCount> Labels;
    std::array<QLineEdit*, DispFormatRowCount> Edits;         // Edit1 .. Edit18
    std::array<QCheckBox*, DispFormatRowCount> CheckBoxes;    // CheckBox1 .. CheckBox18
    QPlainTextEdit* Memo1;

    void FormCreate();
    void FormShow();
    void SpeedButtonReadClick();
    // A range error travels on to the general error display.
    void SpeedButtonWriteClick();
    void SpeedButtonCloseClick();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void BuildControls();
};

extern TFormDispFormat* FormDispFormat;
