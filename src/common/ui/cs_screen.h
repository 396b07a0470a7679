// Screen support routines of the common unit: the initial emptying of a form,
// progress texts, drop-down history and lookup, emptying a combo grid, the
// screen details table that gives a scroll box its field order, and finding
// a named control of a named form. None of them shows a message.
//
// Texts are Shift-JIS std::string, as everywhere in the common unit.
//
// How the platform kinds appear in Qt:
// - a static text is a QLabel whose objectName begins with "StaticText"
//   (letters in any case); every other QLabel is a plain label;
// - edit controls are QLineEdit (not TNumEdit), QTextEdit and QPlainTextEdit;
// - a drop-down list is a QComboBox (TMCCBoxEx is one);
// - the first panel of a QStatusBar is its first QLabel child; a status bar
//   without one shows the text as its message (QStatusBar::currentMessage).
// A form is a top-level widget; its name is its objectName ("FormAlias").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

class QObject;
class QWidget;
class TComboGrid;
class TScrollBoxEx;

// One row of a screen details table. A screen declares its table as an array
// of these, e.g. { {"MCCBoxExAlias", -1}, {"EditUser", -1}, ... }.
struct Scr_Details_Inf {
    Scr_Details_Inf() = default;
    Scr_Details_Inf(std::string Name, int32_t Group = -1) : FNm(std::move(Name)), ActP(Group) {}

    std::string FNm;          // control name; a blank name makes the row ignored
    std::string NavText2;     // fourth item of the navigation entry
    int32_t ActP = -1;        // group (page); -1 when the screen has no groups
    int32_t Act = 0;          // not read
    std::string FFNm;         // not read (the column name the generator writes)
    float MLNG = 0;           // not read (the digits the generator writes)
    std::string NavText1;     // third item of the navigation entry
    std::string TypeCode;     // "CH", "NU", "DA", "DT", "BL", "TI"; anything else: none
    std::string SecondName;   // a second control of the same row, or empty
    int32_t Number10 = 0;     // not read
    int32_t Number11 = 0;     // not read
    std::string SkipFlag;     // first character "Y" or "y": the entry is marked "Skip"
    int32_t Number13 = 0;     // not read
    int32_t Number14 = 0;     // not read
    std::string Text15;       // not read
    int32_t Number16 = 0;     // not read
};

// Empties the fields of Form (its descendants in creation order).
void Cs_FormInit(QWidget* Form);
// Shows Text in a label or the first panel of a status bar, then repaints the
// form at once. Other controls are left unchanged (the form still repaints).
void Cs_ShowStatus(const std::string& Text, QWidget* Control);
// Selects the box's first entry equal to its text, or appends the text.
void Cs_ComboHistory(QWidget* Box);
// Looks Key up in column KeyColumn of the box's entries; see the routine.
void Cs_ComboLookup(QWidget* Box, int KeyColumn, int ValueColumn, std::string& Result, const std::string& Key);
// Empties every data cell; fixed rows and row labels stay.
void Cs_ClearComboGrid(TComboGrid* Grid);
// Fills Box's NameTables from rows 0..High of Table that belong to Group.
void Cs_ScrDetailsToBox(int Mode, std::span<const Scr_Details_Inf> Table, int High, TScrollBoxEx* Box, int Group);
// Sets attributes of the named controls on a form with a mode label
// ("LabelKubun"); no form of this system has one, so it changes nothing.
void Cs_ScrDetailsAttr(int Count, int FirstTabOrder, const std::string& FormName, int High,
                       std::span<const Scr_Details_Inf> Table);
// The component named ComponentName (case ignored) of the open form named
// FormName (single-byte letters' case ignored); nullptr when either is missing.
QObject* Cs_FindFormComponent(const std::string& FormName, const std::string& ComponentName);

// The navigation entry of row Index (without the "+" line).
std::string Cs_ScrDetailsEntry(const Scr_Details_Inf& Row, int Index);
