/*
 * Builds a row of tool buttons, one per navigator command, from a text table indexed by the button
 * enum. Each click goes to BtnClick with that button's value. UpdateButtons recomputes every
 * button's enabled state from the grid's data set after construction, after SetGrid, after each
 * click, and whenever the model resets or reports a data set change. A click first commits any
 * open cell editor through the grid and ends by giving the grid the focus.
 */
#include "browser/dbnavigator.h"

#include "browser/db_try.h"
#include "browser/dbgrid.h"
#include "browser/dbgrid_model.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// Name becomes the button's object name, Caption its text and Hint its tooltip.
struct TButtonText {
    const char* Name;
    const char* Caption;
    const char* Hint;
};

// The order must match TNavigateBtn, since the constructor indexes this table with each enum
// value.
const TButtonText Texts[TDBNavigator::ButtonCount] = {
    {"nbFirst", "|\u25C0", "先頭の行"},
    {"nbPrior", "\u25C0", "前の行"},
    {"nbNext", "\u25B6", "次の行"},
    {"nbLast", "\u25B6|", "最後の行"},
    {"nbInsert", "+", "行の挿入"},
    {"nbDelete", "\u2212", "行の削除"},
    {"nbEdit", "\u25B2", "行の編集"},
    {"nbPost", "\u2713", "編集の保存"},
    {"nbCancel", "\u00D7", "編集の取消"},
    {"nbRefresh", "\u21BB", "行の再読込"},
};

} // namespace

TDBNavigator::TDBNavigator(QWidget* Parent) : QWidget(Parent)
{
    setObjectName("DBNavigator1");
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(1);
    for (int I = 0; I < ButtonCount; ++I) {
        auto* B = new QToolButton(this);
        B->setObjectName(QString::fromLatin1(Texts[I].Name));
        B->setText(QString::fromUtf8(Texts[I].Caption));
        B->setToolTip(QString::fromUtf8(Texts[I].Hint));
        B->setMinimumWidth(28);
        // Only prior and next repeat while held, stepping one row per repeat.
        B->setAutoRepeat(I == nbPrior || I == nbNext);
        Layout->addWidget(B);
        Buttons[static_cast<size_t>(I)] = B;
        const auto Which = static_cast<TNavigateBtn>(I);
        // Which is captured by value, so each lambda keeps its own button.
        connect(B, &QToolButton::clicked, this, [this, Which] { BtnClick(Which); });
    }
    Layout->addStretch();
    UpdateButtons();
}

void TDBNavigator::SetGrid(TDBGrid* Value)
{
    Grid = Value;
    // The model is taken from the grid at this point, which is why the grid's model must be set
    // before this call.
    if (TClientDataSetModel* Model = Grid ? Grid->DataModel() : nullptr) {
        connect(Model, &TClientDataSetModel::DataSetChanged, this, &TDBNavigator::UpdateButtons);
        connect(Model, &QAbstractItemModel::modelReset, this, &TDBNavigator::UpdateButtons);
    }
    UpdateButtons();
}

void TDBNavigator::UpdateButtons()
{
    TClientDataSetModel* Model = Grid ? Grid->DataModel() : nullptr;
    const bool Active = Model && Model->DataSet().Active();
    // Every button starts disabled, so a missing grid or model or an inactive data set leaves the
    // whole bar disabled.
    bool Enabled[ButtonCount] = {};
    if (Active) {
        const TClientDataSet& Data = Model->DataSet();
        const int Row = Data.CurrentRow();
        const int Count = Data.RecordCount();
        const bool Browse = Data.State() == TDataSetState::dsBrowse;
        const bool Modify = Data.CanModify();
        Enabled[nbFirst] = Enabled[nbPrior] = Row > 0;
        // Next and last stay enabled on the last loaded row while more packets can be fetched; for
        // example, Count 50 and Row 49 with more to read leaves them enabled.
        Enabled[nbNext] = Enabled[nbLast] = Row < Count - 1 || Data.CanFetchMore();
        Enabled[nbInsert] = Modify;
        Enabled[nbDelete] = Modify && Count > 0;
        Enabled[nbEdit] = Modify && Browse && Count > 0;
        // Post and cancel are enabled exactly while the data set is not browsing.
        Enabled[nbPost] = Enabled[nbCancel] = !Browse;
        Enabled[nbRefresh] = Browse && Count > 0;
    }
    for (int I = 0; I < ButtonCount; ++I) Buttons[static_cast<size_t>(I)]->setEnabled(Enabled[I]);
}

void TDBNavigator::BtnClick(TNavigateBtn Which)
{
    TClientDataSetModel* Model = Grid ? Grid->DataModel() : nullptr;
    if (!Model || !Model->DataSet().Active()) return;
    TClientDataSet& Data = Model->DataSet();
    // A value still in the cell editor belongs to the row first.
    Grid->CommitEdit();
    auto MoveBy = [this, Model, &Data](int Step) {
        int Row = Data.CurrentRow() + Step;
        // A step past the loaded rows fetches another packet first, so next can walk on into rows
        // not read yet.
        if (Row >= Model->rowCount() && Model->canFetchMore(QModelIndex())) Model->fetchMore(QModelIndex());
        // Clamped to the loaded rows, so prior on the first row and next on the last stay where
        // they are.
        Row = qBound(0, Row, Model->rowCount() - 1);
        // The grid's column is kept; with no current index the move goes to column 0.
        const int Column = qMax(0, Grid->currentIndex().column());
        // The move is made through the grid so that the grid's current row follows it.
        Grid->setCurrentIndex(Model->index(Row, Column));
    };
    switch (Which) {
    case nbFirst: Grid->GoFirst(); break;
    case nbPrior: MoveBy(-1); break;
    case nbNext: MoveBy(1); break;
    case nbLast: Grid->GoLast(); break;
    case nbInsert: DbGridTry([&] { Data.Insert(); }); break;
    case nbDelete: Grid->DeleteRowsAsked(false); break;
    case nbEdit: DbGridTry([&] { Data.Edit(); }); break;
    case nbPost: DbGridTry([&] { Data.Post(); }); break;
    case nbCancel: Data.Cancel(); break;
    case nbRefresh: DbGridTry([&] { Data.RefreshRecord(); }); break;
    }
    // The buttons are recomputed after every command, since each can change the row, the state or
    // the count.
    Grid->setFocus();
    UpdateButtons();
}
