/*
 * Builds the editor's find and replace dialogs and gives them plain outward signals. Each
 * constructor lays its widgets out in a grid and wires its buttons. In the find dialog, Find Next
 * raises Find. In the replace dialog, Replace and Replace All raise one Replace signal with a
 * flag. Cancel closes either dialog. The editor reads the typed text through FindText and
 * ReplaceText when it gets a signal, and Execute opens a dialog without blocking.
 */
#include "common/ui/cs_widgets.h"
#include "sqlwork/memo_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// show() returns at once, unlike exec(). raise() and activateWindow() bring an already open dialog
// to the front and give it focus, so calling Execute again reuses the same window.
void ShowWithoutBlocking(QDialog* Dialog)
{
    Dialog->show();
    Dialog->raise();
    Dialog->activateWindow();
}

} // namespace

TMemoFindDialog::TMemoFindDialog(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("FindDialog1");
    setWindowTitle(QString::fromUtf8("検索"));
    // The dialog is not modal, so the editor stays usable beside it while the user keeps
    // searching.
    setModal(false);

    auto* Label = new QLabel(QString::fromUtf8("検索する文字列(&N):"), this);
    EditFindText = new QLineEdit(this);
    EditFindText->setObjectName("EditFindText");
    // The buddy makes the label's &N mnemonic move focus to this edit field.
    Label->setBuddy(EditFindText);
    CheckBoxWholeWord = Cs_Captioned<QCheckBox>(this, "CheckBoxWholeWord", "単語単位で探す(&W)");
    CheckBoxMatchCase = Cs_Captioned<QCheckBox>(this, "CheckBoxMatchCase", "大文字と小文字を区別する(&C)");
    auto* Direction = new QGroupBox(QString::fromUtf8("検索する方向"), this);
    RadioButtonUp = new QRadioButton(QString::fromUtf8("上へ(&U)"), Direction);
    RadioButtonUp->setObjectName("RadioButtonUp");
    RadioButtonDown = new QRadioButton(QString::fromUtf8("下へ(&D)"), Direction);
    RadioButtonDown->setObjectName("RadioButtonDown");
    // Down starts checked so the group always has exactly one checked direction; both radio
    // buttons share the group box and exclude each other.
    RadioButtonDown->setChecked(true);
    auto* DirectionLayout = new QHBoxLayout(Direction);
    DirectionLayout->addWidget(RadioButtonUp);
    DirectionLayout->addWidget(RadioButtonDown);
    ButtonFindNext = Cs_Captioned<QPushButton>(this, "ButtonFindNext", "次を検索(&F)");
    // As the default button, Find Next is pressed by Enter in the text field.
    ButtonFindNext->setDefault(true);
    ButtonCancel = Cs_Captioned<QPushButton>(this, "ButtonCancel", "キャンセル");

    auto* Grid = new QGridLayout(this);
    Grid->addWidget(Label, 0, 0);
    Grid->addWidget(EditFindText, 0, 1, 1, 2);
    Grid->addWidget(CheckBoxWholeWord, 1, 0, 1, 2);
    Grid->addWidget(CheckBoxMatchCase, 2, 0, 1, 2);
    // The direction group spans rows 1 and 2 in column 2, beside the two check boxes, and the
    // buttons take column 3.
    Grid->addWidget(Direction, 1, 2, 2, 1);
    Grid->addWidget(ButtonFindNext, 0, 3);
    Grid->addWidget(ButtonCancel, 1, 3);

    // The click is passed on as the Find signal, and the dialog itself searches nothing.
    connect(ButtonFindNext, &QPushButton::clicked, this, &TMemoFindDialog::Find);
    // Closing only hides the dialog, so it keeps its text and settings for the next Execute.
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::close);
}

// The field is read at each call, so a search term edited while the dialog is open takes effect on
// the next Find.
QString TMemoFindDialog::FindText() const { return EditFindText->text(); }

void TMemoFindDialog::Execute() { ShowWithoutBlocking(this); }

TMemoReplaceDialog::TMemoReplaceDialog(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("ReplaceDialog1");
    setWindowTitle(QString::fromUtf8("置換"));
    setModal(false);

    auto* FindLabel = new QLabel(QString::fromUtf8("検索する文字列(&N):"), this);
    EditFindText = new QLineEdit(this);
    EditFindText->setObjectName("EditFindText");
    FindLabel->setBuddy(EditFindText);
    auto* ReplaceLabel = new QLabel(QString::fromUtf8("置換後の文字列(&P):"), this);
    EditReplaceText = new QLineEdit(this);
    EditReplaceText->setObjectName("EditReplaceText");
    ReplaceLabel->setBuddy(EditReplaceText);
    CheckBoxWholeWord = Cs_Captioned<QCheckBox>(this, "CheckBoxWholeWord", "単語単位で探す(&W)");
    CheckBoxMatchCase = Cs_Captioned<QCheckBox>(this, "CheckBoxMatchCase", "大文字と小文字を区別する(&C)");
    ButtonFindNext = Cs_Captioned<QPushButton>(this, "ButtonFindNext", "次を検索(&F)");
    ButtonFindNext->setDefault(true);
    ButtonReplace = Cs_Captioned<QPushButton>(this, "ButtonReplace", "置換して次に(&R)");
    ButtonReplaceAll = Cs_Captioned<QPushButton>(this, "ButtonReplaceAll", "すべて置換(&A)");
    ButtonCancel = Cs_Captioned<QPushButton>(this, "ButtonCancel", "キャンセル");

    auto* Grid = new QGridLayout(this);
    Grid->addWidget(FindLabel, 0, 0);
    Grid->addWidget(EditFindText, 0, 1);
    Grid->addWidget(ReplaceLabel, 1, 0);
    Grid->addWidget(EditReplaceText, 1, 1);
    Grid->addWidget(CheckBoxWholeWord, 2, 0, 1, 2);
    Grid->addWidget(CheckBoxMatchCase, 3, 0, 1, 2);
    auto* Buttons = new QVBoxLayout;
    Buttons->addWidget(ButtonFindNext);
    Buttons->addWidget(ButtonReplace);
    Buttons->addWidget(ButtonReplaceAll);
    Buttons->addWidget(ButtonCancel);
    Buttons->addStretch();
    // The button column spans all four grid rows, and its stretch keeps the buttons at the top.
    Grid->addLayout(Buttons, 0, 2, 4, 1);

    // The two buttons differ only in the All flag they pass with Replace.
    connect(ButtonReplace, &QPushButton::clicked, this, [this] { emit Replace(false); });
    connect(ButtonReplaceAll, &QPushButton::clicked, this, [this] { emit Replace(true); });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::close);
}

QString TMemoReplaceDialog::FindText() const { return EditFindText->text(); }

QString TMemoReplaceDialog::ReplaceText() const { return EditReplaceText->text(); }

void TMemoReplaceDialog::Execute() { ShowWithoutBlocking(this); }
