// The source generator: screen source text from a list of columns.
#pragma once

#include <QDialog>

class TFormSMake : public QDialog {
    Q_OBJECT
public:
    explicit TFormSMake(QWidget* Parent = nullptr);
    void FormCreate();
};

extern TFormSMake* FormSMake;
