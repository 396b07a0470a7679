// The main window: alias and table boxes, the data grid and the commands
// around it. Closing it ends the program. The statement texts, recent tables
// and list texts come from browser_core; the other screens are reached only
// through Links, which the program body fills in.
#pragma once

#include "browser/attribute_grid.h"
#include "browser/browser_links.h"
#include "db/db_clientdataset.h"
#include "db/db_dataset.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QLayout;
class QPushButton;
class QSplitter;
class QToolButton;
class QWidget;
class TClientDataSetModel;
class TComboGrid;
class TDBGrid;
class TDBNavigator;
class TMCCBoxEx;
class TNumEdit;
class TSpBtn2;

class TFormTblMntDbEx : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormTblMntDbEx(QWidget* Parent = nullptr);
    ~TFormTblMntDbEx() override;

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
    TDBGrid* DBGrid1;
    TDBNavigator* DBNavigator1;
    TComboGrid* ComboGrid1;
    QLabel* StatusPanel1;
    QLabel* StatusPanel2;

    // The data set that holds the SELECT of the table or query shown, and
    // the query of the row count and of "SQL実行(&E)". Both on the one
    // connection of the connection module.
    TSQLDataSet SQLDataSet1;
    TSQLQuery SQLQuery1;
    // The grid's rows: an editable copy of the result of SQLDataSet1 (after
    // it: it goes first at the end). Every post and delete is applied at once.
    TClientDataSet ClientDataSet1;

    // The other screens, as the program body wires them.
    TMainWindowLinks Links;

    QPushButton* RecentButton(int Slot) const;   // Slot 1..4

    // Shows the table information screen ("表情報(&I)", "テーブル構造表示");
    // wired by the program body.
    std::function<void()> ShowTableInfo;

    // Window events.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormResize();

    // Who asked for an open: "表Open(&O)", "SQL編集(&S)" or Enter in the table box.
    enum class TOpenSender { OpenButton, EditButton, TableBox };

    void OpenTableList(const QString& Alias);
    // Typed: the user edited the text; otherwise an entry was chosen.
    void MCCBoxExAliasChange(bool Typed);
    void MCCBoxExTblNamesChange();
    void CheckBoxQueryClick();
    void CloseTable();
    void ButtonCloseClick();
    void ButtonOpenClick(TOpenSender Sender);
    void ButtonMemo1Click(QPushButton* Sender);
    void SpeedButtonKensuClick();
    void SpeedButtonExecClick();
    void SpeedButtonRecDelClick();
    void SpBtnDecimalsClick(TSpBtn2* Sender);
    void CopyListToClip(TMCCBoxEx* Box);
    // A row the database refused while the changes were applied: its
    // message, a carriage return and its context.
    void ClientDataSet1ReconcileError(const TReconcileError& Error);
    // Applying failed as a whole; the changes stay in the log.
    void ClientDataSet1ApplyFailed(const TApplyResult& Result);

    // ---- Column attribute grid, quick information, DROP script, exports ----
    // (formtblmntdbex_info.cpp, formtblmntdbex_export.cpp)
    QLabel* Panel3Caption;   // Panel3's caption: shown in the grid's place during an export
    // Lets pending events run before each exported row, so that the abort
    // button and the rest of the window react; tests may put their own here.
    std::function<void()> ExportEventPump;

    void SpeedButtonGetSimpleInfClick();
    void InfoDisplayClick();
    void ComboGrid1DblClick();
    void ComboGrid1KeyDown(int Key);
    void SpeedButton4Click();
    void SpeedButton3Click();
    // Sender: BitBtnCopy (clipboard) or BitBtnExcelCopy (workbook).
    void BitBtnCopyClick(QPushButton* Sender);
    void SpeedButtonDBCopyClick();
    // The attribute grid's cells (Shift-JIS), column by column.
    TAttrGrid AttributeCells() const;
    void SetAttributeCells(const TAttrGrid& Cells);

    // What the last open handed to the grid: whether a result is open, its
    // packet size (50, or -1 for all rows at once) and its read-only flag.
    bool ClientDataSetActive() const { return ClientDataSet1.Active(); }
    int ClientPacketRecords() const { return ClientDataSet1.PacketRecords; }
    bool ClientReadOnly() const { return ClientDataSet1.ReadOnly; }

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
    void NoteConnectedAlias();
    void SetOpenButtonsVisible(bool Visible);
    // Shows the SQL editor modally; false when the user did not confirm.
    bool RunSqlEditor();
    std::array<std::string, 4> RecentCaptions() const;
    void MccBoxAliasKeyPress();
    void MccBoxTablesKeyPress();

    // ---- The grid's data: ClientDataSet1 over SQLDataSet1 ------------------
    // The grid, its navigator and the model between them and ClientDataSet1.
    void BuildDataGrid(QWidget* Parent);
    // Opens ClientDataSet1 on the result SQLDataSet1 has just opened (its
    // CommandText is the statement; ClientDataSet1 takes the result, and
    // SQLDataSet1 is closed then) with PacketRecords rows per request
    // (BrowserPacketRecords, or BrowserAllRecords for all at once) and the
    // ReadOnly flag, and shows it in DBGrid1. True when a result is open.
    bool OpenClientDataSet(int PacketRecords, bool ReadOnly);
    // Closes ClientDataSet1 (after LeaveClientDataSet); the grid becomes empty.
    void CloseClientDataSet();
    // Before the rows go: a row being edited is posted (an untouched
    // inserted row dropped), and changes the database did not take are told
    // to the user, so that nothing posted disappears without a word.
    void LeaveClientDataSet();
    // Narrows every field of the open result wider than 20 characters to 15.
    void NarrowWideFields();
    // Deletes the current row of ClientDataSet1 (no confirmation) and applies it.
    void DeleteCurrentRow();

    // ---- Column attribute grid and exports ----
    void BuildAttributeGrid();
    void ConnectInfoAndExport();
    // The fields of the data grid's columns in display order.
    int GridFieldCount();
    TClientField& GridField(int Position);
    // Shows a field's display width in its data grid column.
    void ShowFieldWidth(int Position);
    // The window during an export, and back at rest.
    void SetExporting(bool Exporting);
    void SetPanelCaption(const std::string& Sjis);

    // After an export that ran to the end of the rows, the next one starts
    // past the last row (and gives the header lines only) while the current
    // row and the row count stay as that export left them.
    bool FExportPastEnd = false;
    int FExportEndRow = -1;
    int FExportEndCount = 0;

    TClientDataSetModel* DataSource1 = nullptr;

    QLayout* FTopControls = nullptr;   // the rows of controls above the grid panel
    bool FShownOnce = false;
    bool FSettingsReady = false;   // the settings folder exists; saving may run
    bool FInAliasChange = false;
    // The alias of the last connection that was made (Shift-JIS); what is
    // remembered for the next start.
    std::string FConnectedAlias;
};

extern TFormTblMntDbEx* FormTblMntDbEx;
