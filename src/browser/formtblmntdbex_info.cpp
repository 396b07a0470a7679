// The main window's column attribute grid: quick table information, the
// copy from the table information screen, applying a width, the column
// rename, DataCopy, and the DROP script of the schema's objects.
#include "browser/formtblmntdbex.h"

#include "browser/attribute_grid.h"
#include "browser/dbgrid.h"
#include "common/cs_com6b.h"
#include "common/cs_native.h"
#include "common/cs_sjis.h"
#include "common/cs_sjis_file.h"
#include "common/cs_source_text.h"
#include "common/ui/cs_qtext.h"
#include "common/ui/cs_screen.h"
#include "common/ui/cs_ui.h"
#include "controls/tcombogrid.h"
#include "controls/tnumedit.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>

#include <chrono>

namespace {

// The key that applies a width ("Enter", key code 13).
constexpr int KeyEnter = 13;

// The attribute grid as it is at start: 5 columns, 9 rows, labels in column 0.
constexpr int AttrStartColumns = 5;
// Pixel widths of the five starting columns, column 0 being the label column; BuildAttributeGrid
// applies them one by one.
constexpr int AttrColumnWidths[AttrStartColumns] = {68, 95, 94, 80, 80};
// Width for every column beyond these: the header's default, and the width SetAttributeCells gives
// to columns it adds.
constexpr int AttrDefaultColumnWidth = 80;
// Used as both the minimum and the default row height, so rows cannot be dragged lower than 18
// pixels.
constexpr int AttrRowHeight = 18;

// Calls OnEnter when Enter or the keypad's Enter is pressed in the watched
// widget; the key goes on as usual.
class TEnterWatcher : public QObject {
public:
    // The parent owns the watcher under Qt's object tree, so it is deleted together with the
    // watched widget.
    TEnterWatcher(QObject* Parent, std::function<void()> OnEnter) : QObject(Parent), OnEnter(std::move(OnEnter)) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::KeyPress) {
            const int Key = static_cast<QKeyEvent*>(Event)->key();
            // OnEnter runs before the widget itself sees the key.
            if (Key == Qt::Key_Return || Key == Qt::Key_Enter) OnEnter();
        }
        // The base result is returned rather than true, so the key is not swallowed.
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> OnEnter;
};

// A header strip with no texts: the grid has no header row, but its columns
// stay resizable by dragging the strip's section borders.
class TBlankHeader : public QHeaderView {
public:
    // Section resizing comes from QHeaderView itself; only the painting differs.
    explicit TBlankHeader(QWidget* Parent) : QHeaderView(Qt::Horizontal, Parent) {}

protected:
    // Each section is painted as a plain button-coloured strip with one line at its right edge,
    // marking the border the user drags; no text is drawn.
    void paintSection(QPainter* Painter, const QRect& Rect, int) const override
    {
        Painter->fillRect(Rect, palette().button());
        Painter->setPen(palette().mid().color());
        Painter->drawLine(Rect.topRight(), Rect.bottomRight());
    }
};

} // namespace

// Needs ComboGrid1, Splitter1 and NumEditFirst already built, and must run before any export,
// because SetExporting and SetPanelCaption use the Panel3Caption created here.
void TFormTblMntDbEx::BuildAttributeGrid()
{
    ComboGrid1->SetFixedRows(0);
    // The one fixed column holds the row labels; the remaining columns take one field each, field
    // position P in column P + 1.
    ComboGrid1->SetFixedCols(1);
    ComboGrid1->SetRowCount(arCount);
    ComboGrid1->SetColCount(AttrStartColumns);
    ComboGrid1->setToolTip(QString::fromUtf8("利用できる書式の形式文字は浮動小数点型です"));
    auto* Header = new TBlankHeader(ComboGrid1);
    ComboGrid1->setHorizontalHeader(Header);
    Header->setSectionResizeMode(QHeaderView::Interactive);
    Header->setDefaultSectionSize(AttrDefaultColumnWidth);
    // A six-pixel strip: just enough to grab the column borders.
    Header->setFixedHeight(6);
    Header->show();
    for (int C = 0; C < AttrStartColumns; ++C) ComboGrid1->setColumnWidth(C, AttrColumnWidths[C]);
    ComboGrid1->verticalHeader()->setMinimumSectionSize(AttrRowHeight);
    ComboGrid1->verticalHeader()->setDefaultSectionSize(AttrRowHeight);
    QList<TCellData> Labels;
    const std::vector<std::string>& Texts = AttrRowLabels();
    // AttrRowLabels must supply at least arCount texts, one per row.
    for (int Row = 0; Row < arCount; ++Row) Labels.append({0, Row, Cs_SjisToQ(Texts[static_cast<size_t>(Row)])});
    ComboGrid1->SetCellData(Labels);

    // Panel3's caption stands where the data grid stood while it is hidden.
    Panel3Caption = new QLabel(Splitter1);
    // The object name lets code outside find the caption.
    Panel3Caption->setObjectName("Panel3Caption");
    Panel3Caption->setAlignment(Qt::AlignCenter);
    Panel3Caption->hide();
    // Placed at index 0, ahead of the grid; SetExporting swaps the sizes at the two indexes so the
    // caption takes the grid's space.
    Splitter1->insertWidget(0, Panel3Caption);

    NumEditFirst->SetMinus(false);
}

void TFormTblMntDbEx::ConnectInfoAndExport()
{
    // Events run every 10 ms of an export: as responsive as once per row,
    // without the cost of a pass through the event loop for every row.
    ExportEventPump = [Last = std::chrono::steady_clock::time_point()]() mutable {
        const auto Now = std::chrono::steady_clock::now();
        if (Now - Last < std::chrono::milliseconds(10)) return;
        Last = Now;
        QCoreApplication::processEvents();
    };
    connect(SpeedButtonGetSimpleInf, &QToolButton::clicked, this, &TFormTblMntDbEx::SpeedButtonGetSimpleInfClick);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFormTblMntDbEx::SpeedButton4Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFormTblMntDbEx::SpeedButton3Click);
    connect(SpeedButtonDBCopy, &QToolButton::clicked, this, &TFormTblMntDbEx::SpeedButtonDBCopyClick);
    // Both buttons share one handler, which tells clipboard from workbook by the sender passed.
    connect(BitBtnCopy, &QPushButton::clicked, this, [this] { BitBtnCopyClick(BitBtnCopy); });
    connect(BitBtnExcelCopy, &QPushButton::clicked, this, [this] { BitBtnCopyClick(BitBtnExcelCopy); });
    connect(ComboGrid1, &QTableWidget::cellDoubleClicked, this, [this] { ComboGrid1DblClick(); });
    // Enter on a cell, and Enter that ends typing into one, both apply.
    ComboGrid1->installEventFilter(new TEnterWatcher(ComboGrid1, [this] { ComboGrid1KeyDown(KeyEnter); }));
    connect(ComboGrid1->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint Hint) {
                // Only the Enter commit counts; an editor closed by Tab or Escape carries other
                // hints and applies nothing.
                if (Hint == QAbstractItemDelegate::SubmitModelCache) ComboGrid1KeyDown(KeyEnter);
            });
}

// Returns ColCount columns of exactly arCount texts each, label column included; rows the grid
// does not have stay empty.
TAttrGrid TFormTblMntDbEx::AttributeCells() const
{
    TAttrGrid Cells(static_cast<size_t>(ComboGrid1->ColCount()));
    for (int C = 0; C < ComboGrid1->ColCount(); ++C) {
        std::vector<std::string>& Column = Cells[static_cast<size_t>(C)];
        Column.resize(arCount);
        for (int R = 0; R < arCount && R < ComboGrid1->RowCount(); ++R)
            Column[static_cast<size_t>(R)] = Cs_QToSjis(ComboGrid1->Cells(C, R));
    }
    return Cells;
}

// The column count follows Cells.size(), adding or dropping columns; column 0 is never written, so
// the labels survive. Cells are set only when their text differs, and a short column leaves the
// rows past its end untouched.
void TFormTblMntDbEx::SetAttributeCells(const TAttrGrid& Cells)
{
    const int Columns = static_cast<int>(Cells.size());
    if (ComboGrid1->ColCount() != Columns) {
        const int Before = ComboGrid1->ColCount();
        ComboGrid1->SetColCount(Columns);
        for (int C = Before; C < Columns; ++C) ComboGrid1->setColumnWidth(C, AttrDefaultColumnWidth);
    }
    for (int C = 1; C < Columns; ++C)
        for (int R = 0; R < arCount && static_cast<size_t>(R) < Cells[static_cast<size_t>(C)].size(); ++R) {
            const QString Text = Cs_SjisToQ(Cells[static_cast<size_t>(C)][static_cast<size_t>(R)]);
            if (ComboGrid1->Cells(C, R) != Text) ComboGrid1->SetCells(C, R, Text);
        }
}

void TFormTblMntDbEx::SpeedButtonGetSimpleInfClick()
{
    // The button is enabled again only at the end of a successful pass; when no result is open it
    // stays disabled.
    SpeedButtonDMake->setEnabled(false);
    if (!ClientDataSetActive()) {
        Cs_MessageBox(TMsgKind::Error, Sjis("表がオープンされていないと実行できません"), mbOK);
        return;
    }
    const int Count = GridFieldCount();
    std::vector<TColumn_Inf> Fields;
    Fields.reserve(static_cast<size_t>(Count));
    for (int I = 0; I < Count; ++I) {
        const TClientField& Field = GridField(I);
        // Column numbers passed here start at 1.
        TColumn_Inf& Column = Fields.emplace_back(Db_ColumnOfField(Field.Description(), I + 1, Field.DisplayWidth()));
        Column.Label = Field.DisplayLabel();
    }
    // The editor's items are cleared first so that the loop below leaves only this result's titles
    // in them.
    if (Links.SqlEditor.ClearItems) Links.SqlEditor.ClearItems();

    TAttrGrid Cells = AttributeCells();
    // A missing link counts as an empty column list.
    FillQuickInfo(Cells, Fields, Links.TableInfoColumns ? Links.TableInfoColumns() : std::vector<TColumn_Inf>());
    SetAttributeCells(Cells);
    const QHeaderView* Header = DBGrid1->horizontalHeader();
    for (int I = 0; I < Count; ++I) {
        // Each attribute column as wide as its data grid column.
        const int Logical = Header->logicalIndex(I);
        if (Logical >= 0) ComboGrid1->setColumnWidth(I + 1, DBGrid1->columnWidth(Logical));
        if (Links.SqlEditor.ItemHistory) Links.SqlEditor.ItemHistory(Cs_SjisToQ(Fields[static_cast<size_t>(I)].Title()));
    }
    SpeedButtonDMake->setEnabled(true);
}

void TFormTblMntDbEx::InfoDisplayClick()
{
    if (Links.ShowTableInfo) Links.ShowTableInfo();
    Cs_ClearComboGrid(ComboGrid1);
    TAttrGrid Cells = AttributeCells();
    CopyTableInfo(Cells, Links.TableInfoColumns ? Links.TableInfoColumns() : std::vector<TColumn_Inf>());
    SetAttributeCells(Cells);
}

void TFormTblMntDbEx::ComboGrid1DblClick()
{
    // Only a cell in the width row applies a width.
    if (ComboGrid1->Row() != arWidth) return;
    // Attribute column 1 is field position 0; the label column gives -1 and is ignored.
    const int Position = ComboGrid1->Col() - 1;
    if (Position < 0 || Position >= GridFieldCount()) return;
    const int Width = AppliedDisplayWidth(Cs_QToSjis(ComboGrid1->Cells(ComboGrid1->Col(), arWidth)));
    GridField(Position).SetDisplayWidth(Width);
    ShowFieldWidth(Position);
}

void TFormTblMntDbEx::ComboGrid1KeyDown(int Key)
{
    if (Key == KeyEnter) ComboGrid1DblClick();
}

// Reads the attribute grid for new titles; a column whose entry is empty keeps its current label.
void TFormTblMntDbEx::SpeedButton4Click()
{
    const int Count = GridFieldCount();
    std::vector<std::string> Titles;
    Titles.reserve(static_cast<size_t>(Count));
    for (int I = 0; I < Count; ++I) Titles.push_back(GridField(I).DisplayLabel());
    const std::vector<std::optional<std::string>> Labels = RenamedLabels(AttributeCells(), Titles);
    for (int I = 0; I < Count; ++I)
        if (const std::optional<std::string>& Label = Labels[static_cast<size_t>(I)]) GridField(I).SetDisplayLabel(*Label);
    // The header is told all its titles changed, so the grid redraws the new labels at once.
    if (QAbstractItemModel* Model = DBGrid1->model(); Model && Model->columnCount() > 0)
        emit Model->headerDataChanged(Qt::Horizontal, 0, Model->columnCount() - 1);
}

void TFormTblMntDbEx::SpeedButton3Click()
{
    // Without a script nothing happens: no dialog and no clipboard change.
    const std::optional<std::string> Text = FSession.DropScriptText();
    if (!Text) return;

    TFileDialogRequest Request;
    Request.Filter = QStringLiteral("SQL (*.sql);;ALL (*)");
    Request.FileName = QStringLiteral("*.sql");
    std::string Bytes;
    // The file is written only when the dialog was confirmed and the Shift-JIS content could be
    // built.
    if (Cs_Ui().ExecuteSaveDialog(this, Request)
        && Cs_SjisFileContent(Cs_Utf8ToSjisForMessage(Request.FileName.toStdString()), *Text, Bytes)) {
        std::string Reason;
        if (!Cs_ReplaceFile(QFile::encodeName(Request.FileName).toStdString(), Bytes, Reason))
            Cs_MessageBox(TMsgKind::Error,
                          Sjis("*E:書込ファイル") + Cs_Utf8ToSjisForMessage(Request.FileName.toStdString())
                              + Sjis("が作成できません") + "\r\n" + Reason,
                          mbOK);
    }
    // The clipboard gets the script also when no file was written.
    QApplication::clipboard()->setText(Cs_SjisToQ(*Text));
}

void TFormTblMntDbEx::SpeedButtonDBCopyClick()
{
    // Copies the current row's edit texts, in the order the columns are shown, into the attribute
    // grid's initial-value cells.
    if (!ClientDataSetActive()) return;
    // The fields of the grid's columns in the order shown.
    const int Count = GridFieldCount();
    std::vector<int> Columns(static_cast<size_t>(Count));
    for (int I = 0; I < Count; ++I) Columns[static_cast<size_t>(I)] = GridField(I).Index();
    TAttrGrid Cells = AttributeCells();
    CopyRowToInitialValues(Cells, FSession.CurrentRowEditTexts(Columns));
    SetAttributeCells(Cells);
}

// Zero when no result is open, so every loop over grid fields does nothing.
int TFormTblMntDbEx::GridFieldCount() { return ClientDataSetActive() ? FSession.ClientDataSet1().FieldCount() : 0; }

TClientField& TFormTblMntDbEx::GridField(int Position)
{
    // The data grid's columns in the order shown.
    const int Logical = DBGrid1->model() ? DBGrid1->horizontalHeader()->logicalIndex(Position) : -1;
    // With no model, or a position the header does not know (-1), the position itself is used as
    // the field index; if columns were dragged so that visual 0 shows logical 2, Fields(2) is
    // returned.
    return FSession.ClientDataSet1().Fields(Logical >= 0 ? Logical : Position);
}

void TFormTblMntDbEx::ShowFieldWidth(int Position)
{
    const int Logical = DBGrid1->model() ? DBGrid1->horizontalHeader()->logicalIndex(Position) : -1;
    // Without a model or a known column there is nothing to size.
    if (Logical < 0) return;
    const int Characters = GridField(Position).DisplayWidth();
    // Characters become pixels with 8 added for margins: 10 characters at an average of 7 pixels
    // give 78.
    DBGrid1->setColumnWidth(Logical, Characters * DBGrid1->fontMetrics().averageCharWidth() + 8);
}
