// The alias screen: pick a connection, connect, disconnect; after a
// connection it reads the schema's table list for the main window.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTimer;
class TMCCBoxEx;
class TScrollBoxEx;
class TSQLQuery;

class TFormAlias : public QDialog {
    Q_OBJECT
public:
    explicit TFormAlias(QWidget* Parent = nullptr);
    ~TFormAlias() override;

    QLabel* LabelStatus;
    QPushButton* BitBtnClose;
    TMCCBoxEx* MCCBoxExAlias;
    QLineEdit* EditUser;
    QLineEdit* EditPass;
    QPushButton* BitBtnExec;
    QPushButton* BitBtnDiscon;
    QStatusBar* StatusBar1;
    QLabel* StatusPanel1;
    TMCCBoxEx* MCCBoxExTblNames;
    TScrollBoxEx* ScrollBoxEx1;
    QTimer* Timer1;

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void BitBtnExecClick();
    void BitBtnDisconClick();
    void BitBtnCloseClick();
    // Writes alias, user and password to "\ENV\USER.ini"; false (after an
    // error box) when the file could not be written. A password that cannot
    // be protected (a key file problem) is not written: the screen says what
    // is wrong and closes all the same.
    bool FormCloseQuery();
    bool FillTableList();
    void FillAliasList();

protected:
    void showEvent(QShowEvent* Event) override;
    void done(int Result) override;

private:
    void BuildControls();
    TSQLQuery* Query1;
    // The stored password could not be decrypted: it stays stored until the
    // user types a new one, rather than being overwritten with nothing.
    bool StoredPassUnreadable = false;
};

extern TFormAlias* FormAlias;
