/*
 * Builds a captioned group of radio buttons on a grid and lets callers read or set the chosen one
 * by its index. Each button is registered in the QButtonGroup with its list position as its id, so
 * checkedId and FButtons use the same indexes. SetItemIndex and ItemText both go through Button()
 * for the bounds check.
 */
#include "srcgen/tradiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& Name, const QString& Caption, const QStringList& Items, int Columns,
                         QWidget* Parent)
    : QGroupBox(Caption, Parent), FGroup(new QButtonGroup(this))
{
    setObjectName(Name);
    // A column count of zero or less is taken as one, so the division below never divides by zero.
    Columns = qMax(1, Columns);
    // The row count is the item count divided by the column count, rounded up: 9 items in 3
    // columns give (9+2)/3 = 3 rows, and 10 items give 4.
    const int Rows = (static_cast<int>(Items.size()) + Columns - 1) / Columns;
    auto* Layout = new QGridLayout(this);
    Layout->setContentsMargins(6, 2, 6, 2);
    Layout->setHorizontalSpacing(12);
    Layout->setVerticalSpacing(0);
    for (int I = 0; I < Items.size(); ++I) {
        auto* Button = new QRadioButton(Items[I], this);
        Button->setObjectName(Name + QLatin1Char('_') + QString::number(I));
        FGroup->addButton(Button, I);
        FButtons.append(Button);
        // Filled column by column, as a radio group with several columns is.
        Layout->addWidget(Button, I % qMax(1, Rows), I / qMax(1, Rows));
    }
}

int TRadioGroup::ItemIndex() const { return FGroup->checkedId(); }

void TRadioGroup::SetItemIndex(int Index)
{
    if (QRadioButton* B = Button(Index)) B->setChecked(true);
}

QString TRadioGroup::ItemText() const
{
    const QRadioButton* B = Button(ItemIndex());
    return B ? B->text() : QString();
}

QRadioButton* TRadioGroup::Button(int Index) const
{
    return Index >= 0 && Index < FButtons.size() ? FButtons[Index] : nullptr;
}
