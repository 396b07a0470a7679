// The version dialog.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Its widgets are public fields created in the constructor; FormCreate then fills in the version
// line.
class TFMAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFMAbout(QWidget* Parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* LabelVersion;
    QLabel* LabelCopyright;
    QLabel* Comments;
    QPushButton* OKButton;
    QPlainTextEdit* Memo1;

    void FormCreate();
    void OKButtonClick();
};

// Defined as null in fmabout.cpp.
extern TFMAbout* FMAbout;
