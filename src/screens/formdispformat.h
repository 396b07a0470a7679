// The display-format screen: shows and changes the program-wide format settings.
#pragma once

#include <QDialog>

class TFormDispFormat : public QDialog {
    Q_OBJECT
public:
    explicit TFormDispFormat(QWidget* Parent = nullptr);
    void FormCreate();
};

extern TFormDispFormat* FormDispFormat;
