// The source generator window: a grid of table columns (filled by the table
// information screen or pasted from the clipboard) and the settings from which
// "Object作成" puts object declarations or source lines on the clipboard.
// The text work itself is in srcgen_core.h; this window measures the objects
// in the chosen font and moves texts between the widgets and the clipboard.
#pragma once

#include "srcgen/srcgen_core.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QToolButton;
class QWidget;
class TComboGrid;
class TNumEdit;
class TRadioGroup;

class TFormSMake : public QDialog {
    Q_OBJECT
public:
    explicit TFormSMake(QWidget* Parent = nullptr);

    // The table information screen's hand-over: empties the grid's data cells,
    // copies Cells in at the same positions (data rows 1 on, every column,
    // nothing beyond the grid's 100 x 100; row 0 of Cells, the other grid's
    // headers, is not taken) and shows this window modally.
    void ShowWithGrid(const TSMakeGrid& Cells);
    // The grid's cells as Shift-JIS, [row][column], 100 x 100.
    TSMakeGrid Grid() const;

    // Settings
    TRadioGroup* RadioGroupObj;
    TRadioGroup* RadioGroupObj2;
    TRadioGroup* RadioGroupMakeName;
    QLineEdit* EditNum;
    QLineEdit* EditLeft;
    QLineEdit* EditTop;
    QLineEdit* EditHosei;
    QCheckBox* CkBoxParentFont;
    QToolButton* SpeedButtonFont;
    QWidget* PanelFont;
    QLineEdit* EditFName;
    QLineEdit* EditFontSize;
    QCheckBox* CkBoxFFuto;
    QCheckBox* CkBoxFSya;
    QCheckBox* CkBoxFShita;
    QCheckBox* CkBoxFUchiKeshi;
    QCheckBox* CheckBoxHani;
    QLabel* LabelHani1;
    TNumEdit* NumEditHani;
    QLabel* LabelHani2;
    // Buttons and the font height of the last generation
    QLabel* LabelHeight;
    QPushButton* BitBtnMake;
    QPushButton* BitBtnCopy;
    QPushButton* BitBtnPaste;
    QPushButton* BitBtnEnd;
    // The column list
    QWidget* Panel2;
    TComboGrid* ComboGrid1;
    // Hidden measuring controls: a label sized to its text, edits of 100 and 97 pixels
    QLabel* LabelMeasure;
    QLineEdit* EditMeasure;
    QLineEdit* NumEditMeasure;
    // Menu
    QMenuBar* MainMenu1;
    QAction* New1;
    QAction* Open1;
    QAction* Exit1;

    void FormCreate();
    void FormShow();
    void BitBtnMakeClick();
    void BitBtnCopyClick();
    void BitBtnPasteClick();
    void BitBtnEndClick();
    void SpeedButtonFontClick();
    void CkBoxParentFontClick();
    void CheckBoxHaniClick();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void BuildControls();
    void BuildGrid();
    void BuildMenu();
    void ConnectControls();
    void SetGrid(const TSMakeGrid& Cells);
    void PutWindowFontInFields();
};

extern TFormSMake* FormSMake;
