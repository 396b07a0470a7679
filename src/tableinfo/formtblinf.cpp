#include "formtblinf.h"

#include "cs_version.h"

TFormTblInf* FormTblInf = nullptr;

TFormTblInf::TFormTblInf(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("FormTblInf");
    setWindowTitle(QString::fromUtf8("テーブル情報表示"));
    FormCreate();
}

void TFormTblInf::FormCreate() { Cs_ApplyVersionMark(this); }
