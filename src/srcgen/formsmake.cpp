#include "formsmake.h"

#include "cs_version.h"

TFormSMake* FormSMake = nullptr;

TFormSMake::TFormSMake(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("FormSMake");
    setWindowTitle(QString::fromUtf8("SMake(ソースプログラム作成プログラム)"));
    FormCreate();
}

void TFormSMake::FormCreate() { Cs_ApplyVersionMark(this); }
