// The find and replace dialogs of the SQL editor, laid out like the
// platform's standard ones. They stay open beside the editor (not modal) and
// only report their buttons; the editor does the searching.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TMemoFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TMemoFindDialog(QWidget* Parent);

    QLineEdit* EditFindText;
    QCheckBox* CheckBoxWholeWord;   // shown; the editor's search ignores it
    QCheckBox* CheckBoxMatchCase;   // shown; the editor's search ignores it
    QRadioButton* RadioButtonUp;    // shown; the search always runs forward
    QRadioButton* RadioButtonDown;
    QPushButton* ButtonFindNext;
    QPushButton* ButtonCancel;

    QString FindText() const;
    // Shows the dialog (or brings it to the front) without blocking.
    void Execute();

signals:
    void Find();
};

class TMemoReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit TMemoReplaceDialog(QWidget* Parent);

    QLineEdit* EditFindText;
    QLineEdit* EditReplaceText;
    QCheckBox* CheckBoxWholeWord;
    QCheckBox* CheckBoxMatchCase;
    QPushButton* ButtonFindNext;    // has no action in the editor
    QPushButton* ButtonReplace;
    QPushButton* ButtonReplaceAll;
    QPushButton* ButtonCancel;

    QString FindText() const;
    QString ReplaceText() const;
    void Execute();

signals:
    void Replace(bool All);
};
