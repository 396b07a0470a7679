// The main window: alias and table boxes, the data grid and the commands
// around it. Closing it ends the program.
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTableView;
class QToolButton;
class QWidget;
class TComboGrid;
class TMCCBoxEx;
class TNumEdit;
class TSpBtn2;

class TFormTblMntDbEx : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormTblMntDbEx(QWidget* Parent = nullptr);

    // Controls, named as the rest of the system refers to them.
    QPushButton* ButtonFClose;
    QToolButton* SpeedButtonKensu;
    QLabel* LabelKensu;
    QCheckBox* CheckBoxAutoP;
    TMCCBoxEx* MCCBoxExAlias;
    QPushButton* ButtonAToClip;
    TMCCBoxEx* MCCBoxExTblNames;
    QPushButton* ButtonTToClip;
    QPushButton* ButtonMemo1;
    QPushButton* ButtonMemo2;
    QPushButton* ButtonMemo3;
    QPushButton* ButtonMemo4;
    QCheckBox* CheckBoxSpeed;
    QCheckBox* CheckBoxQuery;
    QCheckBox* CheckBoxIAuto;
    QPushButton* ButtonGetTblNM;
    QPushButton* ButtonOpen;
    QPushButton* ButtonSEdit;
    QPushButton* ButtonClose;
    QToolButton* SpeedButtonExec;
    QToolButton* SpeedButtonRecDel;
    TSpBtn2* SpBtnDecimals;
    TSpBtn2* SpBtnDecimals2;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButtonDMake;
    QPushButton* ButtonDBCopy;
    QPushButton* Button10;
    QToolButton* SpeedButtonGetSimpleInf;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton3;
    QPushButton* BitBtnCopy;
    QPushButton* BitBtnExcelCopy;
    QToolButton* SpeedButtonDBCopy;
    TSpBtn2* SpeedButtonAbort;
    QCheckBox* CheckBoxKensu;
    TNumEdit* NumEditFirst;
    QLabel* LabelTime;
    QWidget* Panel3;
    QSplitter* Splitter1;
    QTableView* DBGrid1;
    TComboGrid* ComboGrid1;
    QLabel* StatusPanel1;
    QLabel* StatusPanel2;

    QPushButton* RecentButton(int Slot) const;   // Slot 1..4

    // Shows the table information screen ("表情報(&I)", "テーブル構造表示");
    // wired by the program body.
    std::function<void()> ShowTableInfo;

    // Window events.
    void FormCreate();
    void FormShow();
    void FormClose();

    void OpenTableList(const QString& Alias);
    void MCCBoxExAliasChange();
    void ButtonMemo1Click(QPushButton* Sender);
    void SpBtnDecimalsClick(TSpBtn2* Sender);
    void CopyListToClip(TMCCBoxEx* Box);

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildControls();
    void BuildMenu();
    void ConnectActions();
    void ReadSettings();
    void TakeTableList();

    bool FShownOnce = false;
    bool FSettingsReady = false;   // the settings folder exists; saving may run
    bool FInAliasChange = false;
};

extern TFormTblMntDbEx* FormTblMntDbEx;
