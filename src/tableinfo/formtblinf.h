// The table information screen: columns, comments and indexes of one table,
// and what is generated from them (comments written to the database, a
// CREATE TABLE script, clipboard texts, the SELECT statement, the hand-over
// to the source generator).
//
// It keeps its grid between showings; the main window reads the names
// (column 1) and comments (column 7) after it closes, and calls
// LoadIndexInfo, also while the screen is hidden, for a table's key fields.
#pragma once

#include "db/db_indexdef.h"
#include "tableinfo/tableinfo_core.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QWidget;
class TComboGrid;
class TMCCBoxEx;
class TSQLDataSet;
class TSQLQuery;

class TFormTblInf : public QDialog {
    Q_OBJECT
public:
    explicit TFormTblInf(QWidget* Parent = nullptr);
    ~TFormTblInf() override;

    // What this screen needs of the other screens; the program body wires
    // them. An unset link stands for an empty list or text.
    std::function<QStringList()> AliasTableList;   // the alias screen's table list entries
    std::function<QString()> MainTableText;        // the text of the main window's table box
    std::function<QStringList()> MainTableList;    // the entries of the main window's table box
    std::function<void(int)> SelectMainTable;      // selects entry Index of the main window's table box
    // "Object作成": receives the grid as it stands (headers in row 0).
    std::function<void(const TGridRows&)> OnObjectMake;

    // Controls, named as the rest of the system refers to them.
    QWidget* Panel1;
    QWidget* Panel2;
    QSplitter* Splitter1;
    TMCCBoxEx* MCCBoxExTblNames;
    QLineEdit* Edit_TableComment;
    QLabel* Label_TableType;
    QPushButton* BitBtn1;
    QPushButton* BitBtn_Comment;
    QPushButton* BitBtn_Copy;
    QCheckBox* CheckBoxShiyou;
    QPushButton* BitBtn_MkSQL;
    QPushButton* BitBtn4;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    TComboGrid* ComboGrid1;
    QListWidget* ListBoxIndexInfo;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel1;
    QMenuBar* MainMenu1;
    QAction* Open2;
    QAction* N3;
    QAction* Exit1;
    QAction* C1;
    QAction* N2;

    // Window events and commands.
    void FormCreate();
    void FormShow();
    void BitBtn1Click();
    void Open2Click();
    void BitBtn_CommentClick();
    void BitBtn_CopyClick();
    void C1Click();
    void BitBtn_MkSQLClick();
    void BitBtn4Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void N3Click();

    // Columns and comments, then indexes, of the table in the table box.
    void LoadTableInfo();
    // Fills the grid and the comments of TableName (Shift-JIS); true when the
    // table and every column comment were read.
    bool LoadColumns(const std::string& TableName);
    // Refills the index list and returns the key field list (Shift-JIS, e.g.
    // "CODE,SEQ DESC"; empty when the table has no index or cannot be opened).
    // Works while the screen is hidden and never reports anything.
    std::string LoadIndexInfo(const std::string& TableName);
    // Takes the comments of a CREATE TABLE script. FilePath is a path of the
    // file system; the file may be Shift-JIS or UTF-8.
    void ReadSqlDefinition(const QString& FilePath);
    // Takes the comments of a table conversion parameter file (as above).
    void ReadConvParam(const QString& FilePath);
    // Writes the CREATE TABLE script to the file (a path of the file system);
    // false when the user chose not to write characters the file cannot
    // hold, or after the error message.
    bool WriteCreateTableScript(const QString& FileName);

    // The grid as Shift-JIS rows (row 0 the headers) and back (data rows).
    TGridRows GridRows() const;
    void SetGridRows(const TGridRows& Rows);
    std::vector<std::string> IndexLines() const;
    std::string TableName() const;      // the table box's text
    std::string TableComment() const;   // the comment box's text

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void BuildControls();
    void BuildMenu();
    void ConnectActions();
    void SetFileCaption(const QString& FileName);
    void SetIndexLines(const std::vector<std::string>& Lines);
    TSQLDataSet& DataSet2();
    TSQLQuery& Query1();

    std::unique_ptr<TSQLDataSet> SQLDataSet2;
    std::unique_ptr<TSQLQuery> SQLQuery1;
    bool FTableOpened = false;   // the last LoadColumns could open its table
    std::vector<TIndexDef> FIndexes;   // ... and these are its indexes
};

extern TFormTblInf* FormTblInf;
