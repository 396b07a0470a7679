// The main window: alias and table boxes, the data grid and the commands
// around it. Closing it ends the program. It is a thin layer over its
// browser session (browser_session.h), which holds the result shown and does
// the work on it; the statement texts, recent tables and list texts come
// from browser_core; the other screens are reached only through the links
// (browser_links.h), which the program body hands over. The controls are
// private: code outside finds one by its object name, which is its name here.
#pragma once

#include "browser/attribute_grid.h"
#include "browser/browser_links.h"
#include "browser/browser_session.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

    // The other screens, as the program body wires them.
    void SetLinks(TMainWindowLinks Value) { Links = std::move(Value); }

    // The table box, for the table information screen: its text, its
    // entries and choosing an entry (as the program does, not the user).
    QString TableBoxText() const;
    QStringList TableBoxEntries() const;
    void SelectTableBoxEntry(int Index);

    // The result shown and everything done with it.
    TBrowserSession& Session() { return FSession; }
    // What the last open handed to the grid: whether a result is open, its
    // packet size (50, or -1 for all rows at once) and its read-only flag.
    bool ClientDataSetActive() const { return FSession.Active(); }
    int ClientPacketRecords() const { return FSession.ClientDataSet1().PacketRecords; }
    bool ClientReadOnly() const { return FSession.ClientDataSet1().ReadOnly; }

    QPushButton* RecentButton(int Slot) const;   // Slot 1..4

    // Lets pending events run before each exported row, so that the abort
    // button and the rest of the window react; tests may put their own here.
    void SetExportEventPump(std::function<void()> Pump) { ExportEventPump = std::move(Pump); }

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

    // ---- Column attribute grid, quick information, DROP script, exports ----
    // (formtblmntdbex_info.cpp, formtblmntdbex_export.cpp)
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

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Controls, named as the rest of the system refers to them (each
    // control's object name is its name here).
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
    QLabel* Panel3Caption;   // Panel3's caption: shown in the grid's place during an export
    QSplitter* Splitter1;
    TDBGrid* DBGrid1;
    TDBNavigator* DBNavigator1;
    TComboGrid* ComboGrid1;
    QLabel* StatusPanel1;
    QLabel* StatusPanel2;

    void BuildControls();
    void BuildMenu();
    void ConnectActions();
    void ReadSettings();
    void TakeTableList();
    void NoteConnectedAlias();
    void SetOpenButtonsVisible(bool Visible);
    // Shows the SQL editor modally; false when the user did not confirm.
    bool RunSqlEditor();
    std::vector<std::string> EditorLines() const;
    std::array<std::string, 4> RecentCaptions() const;
    void MccBoxAliasKeyPress();
    void MccBoxTablesKeyPress();

    // The grid, its navigator and the model between them and the session's
    // client data set.
    void BuildDataGrid(QWidget* Parent);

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

    TBrowserSession FSession;
    TMainWindowLinks Links;
    std::function<void()> ExportEventPump;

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
