// The SQL editor window: the free SQL statement the main window runs in its
// query mode, with keyword buttons, ten memory slots, SQL files, find and
// replace, an overwrite mode and the source-text tools.
//
// The main window clears Cs_ResultText, sets MemoTblName, shows this window
// modally and reads Lines() when Cs_ResultText is not "ERROR". At its own
// close it calls WriteMemorySlots().
#pragma once

#include "sqlwork/memo_slots.h"
#include "sqlwork/sql_file.h"

#include <QDialog>
#include <array>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QInputMethodEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QWidget;
class TMemoFindDialog;
class TMemoReplaceDialog;

class TFormMemo : public QDialog {
    Q_OBJECT
public:
    explicit TFormMemo(QWidget* Parent = nullptr);

    // The editor's lines (Shift-JIS) and setting them.
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& Lines);

    // Writes the ten slot files from the slots, empty slots as empty files;
    // a slot holding characters Shift-JIS has no code for is written (with
    // "?") only when the user agrees, else its file stays as it was.
    // Returns the names (Shift-JIS) of the files that could not be written.
    std::vector<std::string> WriteMemorySlots() const;
    // The slot file of slot N (1 to 10) under BasePath.
    static std::string MemorySlotFileName(int N);
    const TMemoSlots& MemorySlots() const { return Slots; }

    // Row 1
    QWidget* Panel1;
    QPushButton* ButtonOK;
    QPushButton* ButtonClear;
    QPushButton* ButtonCancel;
    QCheckBox* CheckBoxOver;
    QComboBox* ComboBoxItem;
    QLineEdit* EditAlias;
    QPushButton* ButtonSqlWrite;
    QPushButton* ButtonSqlOverwrite;
    // Row 2
    QPushButton* ButtonMemorize;
    std::array<QPushButton*, MemoSlotCount> ButtonSlot;  // ButtonSlot1 .. ButtonSlot10
    QLabel* LabelFID;
    QLineEdit* EditFID;
    // Row 3
    QPushButton* ButtonSelect;
    QPushButton* ButtonAster;
    QPushButton* ButtonUpdate;
    QPushButton* ButtonInsert;
    QPushButton* ButtonValues;
    QPushButton* ButtonFrom;
    QPushButton* ButtonTblName;
    QPushButton* ButtonWhere;
    QPushButton* ButtonBetween;
    QPushButton* ButtonToDate;
    QPushButton* ButtonToDtime;
    QPushButton* ButtonAnd;
    QPushButton* ButtonOr;
    QPushButton* ButtonNot;
    QCheckBox* CheckBoxEdOp;
    // Row 4
    QPushButton* ButtonKaiseki;
    QPushButton* ButtonClipCopy;
    QPushButton* ButtonPaste;
    QPushButton* ButtonSeikei;
    QPushButton* ButtonColumnNames;
    QPushButton* ButtonSelectMake;
    QPushButton* ButtonInsMake;
    QCheckBox* CheckBoxAlias;
    QPushButton* ButtonTmpWrite;
    // Editor and status bar
    QPlainTextEdit* Memo1;
    QStatusBar* StatusBar1;
    // Menu
    QMenuBar* MainMenu1;
    QAction* MenuFileRead;
    QAction* MenuFileWrite;
    QAction* MenuFileExit;
    QAction* MenuEditUndo;
    QAction* MenuEditCopy;
    QAction* MenuEditPaste;
    QAction* MenuEditFind;
    QAction* MenuEditReplace;
    QAction* MenuRead;
    QAction* MenuWrite;
    // Find and replace
    TMemoFindDialog* FindDialog1;
    TMemoReplaceDialog* ReplaceDialog1;

    void FormCreate();
    void ButtonOKClick();
    void ButtonClearClick();
    void ButtonCancelClick();
    void ComboBoxItemDblClick();
    void ButtonSqlWriteClick();
    void ButtonSqlOverwriteClick();
    void ButtonMemorizeClick();
    void ButtonSlotClick(int N);
    void ButtonTblNameClick();
    void ButtonToDateClick();
    void ButtonToDtimeClick();
    void ButtonKaisekiClick();
    void ButtonClipCopyClick();
    void ButtonPasteClick();
    void ButtonSeikeiClick();
    void ButtonColumnNamesClick();
    void ButtonSelectMakeClick();
    void ButtonInsMakeClick();
    void ButtonTmpWriteClick();
    void MenuReadClick();
    void MenuExitClick();
    void MenuUndoClick();
    void MenuFindClick();
    void MenuReplaceClick();
    void FindDialog1Find();
    void ReplaceDialog1Replace(bool All);

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    enum class TWriteTarget { AskForName, NameField };

    void BuildControls();
    void BuildMenu();
    void ConnectControls();
    void LoadMemorySlots();
    // The common write procedure; false when nothing was written.
    bool WriteSql(TWriteTarget Target);
    void SaveFromKeyboard();
    // Writes Utf8Lines to FileName atomically, in the form of the file read
    // from there (else Shift-JIS, CR LF). Asks first when the file's own
    // bytes would not come back or characters would become "?"; false when
    // nothing was written.
    bool WriteTextFile(const QString& FileName, const std::vector<std::string>& Utf8Lines, bool EndsWithLineEnd);
    bool ConfirmLossyWrite(const QString& FileName, bool Inexact, const std::vector<TUnconvertible>& Lost);
    // The editor's text as UTF-8 lines, exactly as shown.
    std::vector<std::string> EditorUtf8Lines(bool& EndsWithLineEnd) const;
    bool IsFormFile(const QString& FileName) const;
    bool Memo1KeyDown(QKeyEvent* Event);
    bool Memo1KeyPress(QKeyEvent* Event);
    void Memo1InputMethod(QInputMethodEvent* Event);
    std::vector<std::string> ColumnItems() const;
    void ShowFileError(const char* Utf8Format, const QString& FileName, const std::string& SjisReason);

    TMemoSlots Slots;
    QString SaveFileName;  // the save dialog's current file name, what Ctrl+S looks at
    // The file last read or written and its form, which a write back to it keeps.
    QString FormFileName;
    TTextFileForm FileForm;
    std::vector<int> FileInexactLines;  // its lines whose bytes would not come back
};

extern TFormMemo* FormMemo;
