// The table information screen: columns, comments and indexes of one table.
#pragma once

#include <QDialog>

class TFormTblInf : public QDialog {
    Q_OBJECT
public:
    explicit TFormTblInf(QWidget* Parent = nullptr);
    void FormCreate();
};

extern TFormTblInf* FormTblInf;
