/*
 * Implements the two-caption toggle. A click runs nextCheckState, which picks the new state by the
 * group's rules and sets the caption and picture. SetDown and ReleaseGroup then raise the other
 * buttons with the same parent and GroupIndex.
 */
#include "controls/tspbtn2.h"

TSpBtn2::TSpBtn2(QWidget* Parent) : QToolButton(Parent)
{
    setCheckable(true);
    setAutoRaise(false);
}

void TSpBtn2::ReleaseGroup(QAbstractButton* Pressed)
{
    if (!Pressed || !Pressed->parentWidget()) return;
    const int Group = Pressed->property("GroupIndex").toInt();
    // Group 0 means no group, so nothing is released.
    if (Group == 0) return;
    const auto Siblings = Pressed->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    for (QAbstractButton* B : Siblings) {
        if (B == Pressed || !B->isCheckable() || !B->isChecked()) continue;
        if (B->property("GroupIndex").toInt() == Group) B->setChecked(false);
    }
}

void TSpBtn2::SetDown(bool Value)
{
    setChecked(Value);
    if (Value) ReleaseGroup(this);
}

void TSpBtn2::nextCheckState()
{
    if (isChecked()) {
        // Up again only where the group allows nothing to be down.
        if (FAllowAllUp || FGroupIndex == 0) setChecked(false);
    } else {
        SetDown(true);
    }
    const bool IsDown = isChecked();
    setText(IsDown ? FOnStr : FOffStr);
    if (FChgImg) setIcon(IsDown ? FOnImg : FOffImg);
}
