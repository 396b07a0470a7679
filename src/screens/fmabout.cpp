#include "screens/fmabout.h"

#include "common/cs_product.h"
#include "common/ui/cs_version.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// Starts as null; nothing in this file assigns it.
TFMAbout* FMAbout = nullptr;

namespace {

// Credits: the libraries the program is built on, each with its authors.
const char* const CreditLines[] = {
    "このシステムでは以下のコンポーネントを利用させていただいています。",
    "",
    "Qt 6 (The Qt Company Ltd. and other contributors)",
    "SQLite (D. Richard Hipp and the SQLite developers)",
    "libxlsxwriter (John McNamara)",
    "libsodium (Frank Denis)",
};

} // namespace

TFMAbout::TFMAbout(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("FMAbout");
    setWindowTitle(QString::fromUtf8("InputA(バージョン表示画面)"));

    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setFixedSize(48, 48);
    ProgramIcon->setFrameShape(QFrame::Box);

    ProductName = new QLabel(QString::fromLatin1(Cs_ProductTitle), this);
    ProductName->setObjectName("ProductName");
    QFont Big = ProductName->font();
    // Six points above the label's inherited size, so the title scales with the dialog's font.
    Big.setPointSize(Big.pointSize() + 6);
    Big.setBold(true);
    ProductName->setFont(Big);

    LabelVersion = new QLabel(this);
    LabelVersion->setObjectName("LabelVersion");

    LabelCopyright = new QLabel(QString::fromUtf8("Copyright (C) 2026 TblMnt developers"), this);
    LabelCopyright->setObjectName("LabelCopyright");

    Comments = new QLabel(QStringLiteral("Comments"), this);
    Comments->setObjectName("Comments");

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList Lines;
    // Each credit is decoded from UTF-8 and the lines are joined with newlines; the empty entry
    // becomes a blank line between the heading and the list.
    for (const char* Line : CreditLines) Lines << QString::fromUtf8(Line);
    Memo1->setPlainText(Lines.join('\n'));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName("OKButton");
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &TFMAbout::OKButtonClick);

    auto* Grid = new QGridLayout(this);
    Grid->addWidget(ProgramIcon, 0, 0, 3, 1, Qt::AlignTop);
    Grid->addWidget(ProductName, 0, 1);
    Grid->addWidget(LabelVersion, 1, 1);
    Grid->addWidget(LabelCopyright, 2, 1);
    Grid->addWidget(Comments, 3, 0, 1, 2);
    Grid->addWidget(Memo1, 4, 0, 1, 2);
    Grid->addWidget(OKButton, 5, 0, 1, 2, Qt::AlignHCenter);
    setFixedSize(420, 320);

    FormCreate();
}

void TFMAbout::FormCreate()
{
    Cs_ApplyVersionMark(this);
    // The version line reads as the product title, " Ver ", then the version mark, e.g. "Title Ver
    // 1.2".
    LabelVersion->setText(QString::fromLatin1(Cs_ProductTitle) + QStringLiteral(" Ver ")
                          + QString::fromLatin1(Cs_VersionMark));
    // Focus starts on OK, so Enter or Space closes the dialog at once.
    OKButton->setFocus();
}

// Accept closes the dialog with the Accepted result.
void TFMAbout::OKButtonClick() { accept(); }
