// The navigator bar of the data grid: first, prior, next, last, insert,
// delete, edit, post, cancel and refresh on the client data set shown in a
// grid. It acts through the grid, so that an open cell editor is taken over
// first, the grid's current row follows, and a delete is confirmed. Buttons
// that cannot act (no result, a result that cannot be changed, nothing being
// edited) are disabled.
#pragma once

#include <QWidget>

#include <array>

class QToolButton;
class TDBGrid;

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    static constexpr int ButtonCount = 10;

    explicit TDBNavigator(QWidget* Parent = nullptr);

    // The grid whose client data set the bar works on; its model must be set.
    void SetGrid(TDBGrid* Grid);
    QToolButton* Button(TNavigateBtn Which) const { return Buttons[static_cast<size_t>(Which)]; }
    // What the button does, as a click.
    void BtnClick(TNavigateBtn Which);
    void UpdateButtons();

private:
    std::array<QToolButton*, ButtonCount> Buttons{};
    TDBGrid* Grid = nullptr;
};
