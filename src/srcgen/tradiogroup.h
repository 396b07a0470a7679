// A captioned group of radio buttons laid out in columns, one of which is
// chosen (ItemIndex). Its buttons are named after the group: "<name>_<index>".
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& Name, const QString& Caption, const QStringList& Items, int Columns,
                QWidget* Parent = nullptr);

    int ItemIndex() const;              // -1 when none is chosen
    void SetItemIndex(int Index);
    QString ItemText() const;           // the chosen item's caption, empty when none
    int Count() const { return static_cast<int>(FButtons.size()); }
    QRadioButton* Button(int Index) const;

private:
    QButtonGroup* FGroup;
    QList<QRadioButton*> FButtons;
};
