#include "formdispformat.h"

#include "cs_version.h"

TFormDispFormat* FormDispFormat = nullptr;

TFormDispFormat::TFormDispFormat(QWidget* Parent) : QDialog(Parent)
{
    setObjectName("FormDispFormat");
    setWindowTitle(QString::fromUtf8("DsipF(グリッド表示変数メンテナンス部)"));
    FormCreate();
}

void TFormDispFormat::FormCreate() { Cs_ApplyVersionMark(this); }
