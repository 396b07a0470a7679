/*
 * Routines that act on a form's widgets by their Qt class and objectName: emptying fields, writing
 * progress text, keeping drop-down history, looking up keys in comma-separated entries, clearing a
 * combo grid, building a scroll box's navigation lines from a details table, and finding a named
 * component of a top-level form. Texts cross into Qt through Cs_SjisToQ and come back through
 * Cs_QToSjis. The helpers in the anonymous namespace decide which children count as a form's own
 * fields. They also read and add TMCCBoxEx entries through its own item list instead of the
 * QComboBox items.
 */
#include "common/ui/cs_screen.h"

#include "common/cs_ascii.h"
#include "common/cs_com6b.h"
#include "common/cs_sjis.h"
#include "common/ui/cs_qtext.h"
#include "controls/comma_text.h"
#include "controls/control_names.h"
#include "controls/tcombogrid.h"
#include "controls/tmccboxex.h"
#include "controls/tnumedit.h"
#include "controls/tscrollboxex.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTextEdit>


namespace {

// Blank means nothing remains after Cs_TrimLeft; an empty name is blank too.
bool IsBlankText(const std::string& Text) { return Cs_TrimLeft(Text).empty(); }

// Component names: equal but for the case of single-byte letters.
bool SameAsciiNoCase(const QString& A, const QString& B)
{
    // Both names are compared as their UTF-8 bytes.
    const QByteArray X = A.toUtf8(), Y = B.toUtf8();
    return Cs_AsciiEqualNoCase(std::string_view(X.constData(), static_cast<size_t>(X.size())),
                               std::string_view(Y.constData(), static_cast<size_t>(Y.size())));
}

bool IsStaticText(const QWidget* W)
{
    // The prefix test ignores case, so a label named "statictext1" is a static text as well.
    return qobject_cast<const QLabel*>(W) && W->objectName().startsWith(QStringLiteral("StaticText"), Qt::CaseInsensitive);
}

// Static texts named StaticTextCs... keep their captions.
void ClearStaticText(QLabel* Label)
{
    // A label keeps its caption only when the upper-cased head of its name is STATICTEXTCS;
    // "StaticTextCsTitle" keeps it and "StaticText1" is cleared.
    const std::string Head = Cs_UpperSingleByte(Cs_CopyDbcs(Cs_QToSjis(Label->objectName()), 1, 12));
    if (Head != "STATICTEXTCS") Label->clear();
}

// Widgets that are parts of another control (a drop-down's edit, a spin
// box's edit, a grid's cell editor) are not the form's own fields.
bool IsPartOfControl(const QWidget* W, const QWidget* Form)
{
    // Ancestors are walked only up to Form, so a combo box or item view enclosing the form itself
    // does not make its fields parts of a control.
    for (const QWidget* P = W->parentWidget(); P && P != Form; P = P->parentWidget())
        if (qobject_cast<const QComboBox*>(P) || qobject_cast<const QAbstractSpinBox*>(P)
            || qobject_cast<const QAbstractItemView*>(P))
            return true;
    return false;
}

// A drop-down shows no entry; Keep the text when KeepText is set.
void Unselect(QComboBox* Box, const QString& Text, bool KeepText)
{
    // Returns early when no entry is selected and, if the text is to be kept, the box already
    // shows it.
    if (Box->currentIndex() == -1 && (!KeepText || Box->currentText() == Text)) return;
    Box->setCurrentIndex(-1);
    // Setting index -1 empties an editable box's text, so Text is put back afterwards; a
    // non-editable box has nowhere to show it.
    if (KeepText && Box->isEditable()) Box->setEditText(Text);
}

void ClearInputControl(TMCCBoxEx* Box)
{
    // InputName names a companion control on the same window, which is emptied by its kind; static
    // texts follow the StaticTextCs rule. A missing target, or the box naming itself, is left
    // alone.
    QWidget* Target = FindNamedWidget(Box->window(), Box->InputName());
    if (!Target || Target == Box) return;
    if (auto* Label = qobject_cast<QLabel*>(Target)) {
        if (IsStaticText(Label)) ClearStaticText(Label);
        else Label->clear();
    } else if (auto* Num = qobject_cast<TNumEdit*>(Target)) {
        Num->SetText(QString());
    } else if (auto* Edit = qobject_cast<QLineEdit*>(Target)) {
        Edit->clear();
    } else if (auto* Memo = qobject_cast<QTextEdit*>(Target)) {
        Memo->clear();
    } else if (auto* Plain = qobject_cast<QPlainTextEdit*>(Target)) {
        Plain->clear();
    }
}

QStringList EntriesOf(QComboBox* Box)
{
    // A TMCCBoxEx's entries come from Items(), not from the QComboBox item texts.
    if (auto* Mc = qobject_cast<TMCCBoxEx*>(Box)) return Mc->Items();
    QStringList Lines;
    for (int I = 0; I < Box->count(); ++I) Lines << Box->itemText(I);
    return Lines;
}

void Append(QComboBox* Box, const QString& Entry)
{
    if (auto* Mc = qobject_cast<TMCCBoxEx*>(Box)) Mc->AddItem(Entry);
    else Box->addItem(Entry);
}

// The result is the fifth item of a navigation entry, trailing comma included. Unknown codes give
// just the comma, so every entry keeps the same item count.
const char* TypeName(const std::string& Code)
{
    if (Code == "CH") return "CnsOraChar,";
    if (Code == "NU") return "CnsOraNum,";
    if (Code == "DA") return "CnsOraDate,";
    if (Code == "DT") return "CnsOraDateTime,";
    if (Code == "BL") return "CnsOraBool,";
    if (Code == "TI") return "CnsOraTime,";
    return ",";
}

QWidget* FindForm(const std::string& FormName)
{
    // Popups, tool tips and the desktop are skipped. The first remaining top-level widget whose
    // name compares equal to FormName under mode "U" is returned.
    for (QWidget* W : QApplication::topLevelWidgets()) {
        const Qt::WindowType Type = W->windowType();
        if (Type == Qt::Popup || Type == Qt::ToolTip || Type == Qt::Desktop) continue;
        if (Cs_CompareStr(Cs_QToSjis(W->objectName()), FormName, "U") == 0) return W;
    }
    return nullptr;
}

} // namespace

void Cs_FormInit(QWidget* Form)
{
    if (!Form) return;
    // findChildren returns every descendant, so fields inside nested panels are reached; parts of
    // compound controls are skipped just below.
    const auto Children = Form->findChildren<QWidget*>();
    for (QWidget* W : Children) {
        if (IsPartOfControl(W, Form)) continue;
        if (auto* Label = qobject_cast<QLabel*>(W)) {
            // Plain labels keep their captions; only static texts are emptied.
            if (IsStaticText(Label)) ClearStaticText(Label);
        } else if (auto* Num = qobject_cast<TNumEdit*>(W)) {
            // Here a numeric edit is set to 0, whereas ClearInputControl empties its text.
            Num->SetValue(0);
        } else if (auto* Edit = qobject_cast<QLineEdit*>(W)) {
            Edit->clear();
        } else if (auto* Memo = qobject_cast<QTextEdit*>(W)) {
            Memo->clear();
        } else if (auto* Plain = qobject_cast<QPlainTextEdit*>(W)) {
            Plain->clear();
        } else if (auto* Mc = qobject_cast<TMCCBoxEx*>(W)) {
            Mc->SetItemIndex(-1);
            if (Mc->isEditable()) Mc->setEditText(QString());
            ClearInputControl(Mc);
        } else if (auto* Box = qobject_cast<QComboBox*>(W)) {
            Box->setCurrentIndex(-1);
            if (Box->isEditable()) Box->setEditText(QString());
        }
    }
}

void Cs_ShowStatus(const std::string& Text, QWidget* Control)
{
    if (!Control) return;
    const QString Shown = Cs_SjisToQ(Text);
    if (auto* Label = qobject_cast<QLabel*>(Control)) {
        Label->setText(Shown);
    } else if (auto* Bar = qobject_cast<QStatusBar*>(Control)) {
        // Only direct QLabel children count as panels, and the first one found takes the text.
        const auto Panels = Bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        if (!Panels.isEmpty()) Panels.first()->setText(Shown);
        else if (Shown.isEmpty()) Bar->clearMessage();
        else Bar->showMessage(Shown);
    }
    // The text must be visible while a long operation goes on in this thread.
    if (QWidget* Form = Control->window(); Form && Form->isVisible()) Form->repaint();
}

// Example: with entries "A" and "B", the text "B" selects index 1. The text "C" is appended, and
// the box is left with no selection while still showing "C".
void Cs_ComboHistory(QWidget* Widget)
{
    auto* Box = qobject_cast<QComboBox*>(Widget);
    if (!Box) return;
    const QString T = Box->currentText();
    const QStringList Entries = EntriesOf(Box);
    for (int I = 0; I < Entries.size(); ++I) {
        if (Entries[I] == T) {
            Box->setCurrentIndex(I);
            return;
        }
    }
    Append(Box, T);
    Unselect(Box, T, true);
}

void Cs_ComboLookup(QWidget* Widget, int KeyColumn, int ValueColumn, std::string& Result, const std::string& Key)
{
    // Result is emptied first, so every early return leaves it empty.
    Result.clear();
    auto* Box = qobject_cast<QComboBox*>(Widget);
    if (!Box) return;
    const QStringList Entries = EntriesOf(Box);
    // With a negative ValueColumn the routine only reads column KeyColumn of the selected entry
    // and leaves the selection as it is.
    if (ValueColumn < 0) {
        const int Selected = Box->currentIndex();
        if (Selected >= 0 && Selected < Entries.size() && KeyColumn >= 0)
            Result = Cs_QToSjis(CommaTextSplit(Entries[Selected]).value(KeyColumn));
        return;
    }
    // In lookup mode the selection is always cleared first, so a key that is not found leaves
    // nothing selected.
    Unselect(Box, QString(), false);
    if (KeyColumn < 0) return;
    // Example: entries "01,Tokyo" and "02,Osaka", KeyColumn 0, ValueColumn 1 and Key "02" select
    // index 1 and give "Osaka". An entry too short for either column is skipped.
    for (int I = 0; I < Entries.size(); ++I) {
        const QStringList Columns = CommaTextSplit(Entries[I]);
        if (Columns.size() < KeyColumn + 1) continue;
        if (Cs_QToSjis(Columns[KeyColumn]) != Key || Columns.size() <= ValueColumn) continue;
        Box->setCurrentIndex(I);
        Result = Cs_QToSjis(Columns[ValueColumn]);
        return;
    }
}

void Cs_ClearComboGrid(TComboGrid* Grid)
{
    if (!Grid) return;
    // Example: with one fixed row and one fixed column, row 1's data cells are emptied. Each later
    // row then copies row 1's cells, so all become empty, and the current cell moves to (1,1); row
    // labels in column 0 stay.
    const int FirstRow = Grid->FixedRows(), FirstCol = Grid->FixedCols();
    // A grid that has only fixed rows has no data cells to clear.
    if (FirstRow >= Grid->RowCount()) return;
    for (int C = FirstCol; C < Grid->ColCount(); ++C) Grid->SetCells(C, FirstRow, QString());
    for (int R = FirstRow + 1; R < Grid->RowCount(); ++R)
        for (int C = FirstCol; C < Grid->ColCount(); ++C) Grid->SetCells(C, R, Grid->Cells(C, FirstRow));
    Grid->SetCurrentCell(FirstCol, FirstRow);
}

std::string Cs_ScrDetailsEntry(const Scr_Details_Inf& Row, int Index)
{
    // Example: FNm "EditUser", Index 3, NavText1 "a", NavText2 "b", TypeCode "NU" and SkipFlag "Y"
    // give "EditUser,3,a,b,CnsOraNum,Skip".
    std::string Line = Row.FNm + "," + std::to_string(Index) + "," + Row.NavText1 + "," + Row.NavText2 + ","
        + TypeName(Row.TypeCode);
    if (!Row.SkipFlag.empty() && (Row.SkipFlag[0] == 'Y' || Row.SkipFlag[0] == 'y')) Line += "Skip";
    return Line;
}

void Cs_ScrDetailsToBox(int Mode, std::span<const Scr_Details_Inf> Table, int High, TScrollBoxEx* Box, int Group)
{
    (void)Mode; // modes 1 and 2 are not used by any screen
    if (!Box) return;
    QStringList Lines;
    // Last is High clamped to the table's last index, so a High beyond the table reads no further
    // than its end, and a negative High reads nothing.
    const int Last = qMin(High, int(Table.size()) - 1);
    for (int I = 0; I <= Last; ++I) {
        const Scr_Details_Inf& Row = Table[I];
        // Skipped rows still count in I, so every entry carries its row's position in the whole
        // table.
        if (Row.ActP != Group || IsBlankText(Row.FNm)) continue;
        Lines << Cs_SjisToQ(Cs_ScrDetailsEntry(Row, I));
        // A row's second control follows it as its own line, "+Name,0".
        if (!IsBlankText(Row.SecondName)) Lines << Cs_SjisToQ("+" + Row.SecondName + ",0");
    }
    Box->SetNameTables(Lines);
}

void Cs_ScrDetailsAttr(int Count, int FirstTabOrder, const std::string& FormName, int High,
                       std::span<const Scr_Details_Inf> Table)
{
    // Only screens with a mode label get attributes from their table, and no
    // screen of this system has one: the routine leaves every form as it is.
    (void)Count;
    (void)FirstTabOrder;
    (void)FormName;
    (void)High;
    (void)Table;
}

QObject* Cs_FindFormComponent(const std::string& FormName, const std::string& ComponentName)
{
    // An empty component name never matches, not even an unnamed child.
    if (ComponentName.empty()) return nullptr;
    QWidget* Form = FindForm(FormName);
    if (!Form) return nullptr;
    const QString Name = Cs_SjisToQ(ComponentName);
    // Every QObject descendant is searched, not only widgets, and the first match in findChildren
    // order is returned.
    const auto All = Form->findChildren<QObject*>();
    for (QObject* O : All)
        if (SameAsciiNoCase(O->objectName(), Name)) return O;
    return nullptr;
}
