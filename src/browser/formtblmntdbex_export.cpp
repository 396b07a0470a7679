// The main window's grid export: "Clip Copy(&P)" and "Excel Copy(&P)" share
// BitBtnCopyClick; the rows come from ExportGridRows (grid_export.h), the
// window only asks for the file, shows the progress and comes back to rest.
#include "browser/formtblmntdbex.h"

#include "browser/attribute_grid.h"
#include "browser/client_export_rows.h"
#include "browser/dbgrid.h"
#include "browser/grid_export.h"
#include "browser/workbook_writer.h"
#include "common/cs_com6b.h"
#include "common/cs_sjis.h"
#include "common/cs_source_text.h"
#include "common/ui/cs_qtext.h"
#include "common/ui/cs_screen.h"
#include "common/ui/cs_ui.h"
#include "controls/tnumedit.h"
#include "controls/tspbtn2.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

void TFormTblMntDbEx::SetPanelCaption(const std::string& Sjis)
{
    // The caption's carriage return breaks the line on the screen.
    QString Text = Cs_SjisToQ(Sjis);
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Panel3Caption->setText(Text);
}

void TFormTblMntDbEx::SetExporting(bool Exporting)
{
    // The caption takes the grid's place in the splitter, and gives it back.
    QList<int> Sizes = Splitter1->sizes();
    const int Caption = Splitter1->indexOf(Panel3Caption);
    const int Grid = Splitter1->indexOf(DBGrid1);
    DBGrid1->setVisible(!Exporting);
    Panel3Caption->setVisible(Exporting);
    if (Caption >= 0 && Grid >= 0 && Sizes.size() == Splitter1->count()) {
        std::swap(Sizes[Caption], Sizes[Grid]);
        Splitter1->setSizes(Sizes);
    }
    // What goes is hidden before what comes is shown: the row of buttons
    // never holds both at once, which would widen the window for good.
    if (Exporting) {
        BitBtnCopy->hide();
        BitBtnExcelCopy->hide();
        SpeedButtonAbort->show();
    } else {
        SpeedButtonAbort->hide();
        BitBtnCopy->show();
        BitBtnExcelCopy->show();
    }
    repaint();
}

void TFormTblMntDbEx::BitBtnCopyClick(QPushButton* Sender)
{
    const bool ToWorkbook = Sender == BitBtnExcelCopy;
    SpeedButtonAbort->SetDown(false);
    if (!ClientDataSetActive()) return;

    const auto Now = [] { return Cs_SjisToQ(Cs_NowText("Cns_HHMMSS")); };
    LabelTime->setText(Now());
    BitBtnExcelCopy->hide();
    Cs_ShowStatus(Sjis("出力中"), statusBar());
    repaint();
    const auto GiveUp = [this] {
        BitBtnExcelCopy->show();
        Cs_ShowStatus(std::string(), statusBar());
    };

    TWorkbookWriter Writer;
    if (ToWorkbook) {
        TFileDialogRequest Request;
        Request.Filter = QStringLiteral("EXCEL (*.xlsx)");
        Request.FileName = QStringLiteral("*.xlsx");
        Request.DefaultExt = QStringLiteral("xlsx");
        if (!Cs_Ui().ExecuteSaveDialog(this, Request) || Request.FileName.isEmpty()) {
            GiveUp();
            return;
        }
        // A file of that name goes first (Cs_DeleteFile warns when it
        // cannot); a name that Shift-JIS cannot spell is replaced whole
        // when the workbook is written.
        const std::string Native = QFile::encodeName(Request.FileName).toStdString();
        if (Cs_Utf8FitsSjis(Native) && !Cs_DeleteFile(Cs_QToSjis(Request.FileName))) {
            GiveUp();
            return;
        }
        std::string Error;
        if (!Writer.Open(Native, Error)) {
            Cs_MessageBox(TMsgKind::Error, Cs_Utf8ToSjis(Error), mbOK);
            GiveUp();
            return;
        }
    }

    // The columns, their titles and comments, in the order shown.
    const int Count = GridFieldCount();
    TExportRequest Request;
    std::vector<int> Columns;
    for (int I = 0; I < Count; ++I) {
        const TClientField& Field = GridField(I);
        Request.Titles.push_back(Field.DisplayLabel());
        Columns.push_back(Field.Index());
    }
    Request.Comments = TitleComments(AttributeCells(), Request.Titles);
    Request.RowLimit = ToWorkbook ? -1 : ClipRowLimit(Cs_QToSjis(NumEditFirst->Text()));
    Request.CountTotal = ToWorkbook || CheckBoxKensu->isChecked();
    Request.StopRequested = [this] {
        if (ExportEventPump) ExportEventPump();
        return SpeedButtonAbort->Down();
    };
    Request.Progress = [this](const std::string& Caption) { SetPanelCaption(Caption); };

    SetExporting(true);
    TClipTextSink ClipText;
    TWorkbookSink WorkbookRows(Writer);
    std::exception_ptr Failure;
    std::optional<TClientDataSetRows> Rows;
    try {
        Rows.emplace(FSession.BeginExport(std::move(Columns)));
        const TExportResult Result = ExportGridRows(*Rows, Request, ToWorkbook ? static_cast<TExportSink&>(WorkbookRows) : ClipText);
        SetPanelCaption(ExportDoneCaption(Result.Rows, Result.TotalPart));
        if (!ToWorkbook) QApplication::clipboard()->setText(QString::fromUtf8(ClipText.Text));
    } catch (...) {
        Failure = std::current_exception();
    }
    // The cursor stays where the walk stopped.
    try {
        FSession.EndExport(Rows ? &*Rows : nullptr);
    } catch (...) {
        if (!Failure) Failure = std::current_exception();
    }

    // Closing steps, also after a failure: the rows read so far are in the
    // workbook, which is written and closed; the window comes back to rest.
    LabelTime->setText(LabelTime->text() + QString::fromUtf8("→") + Now());
    repaint();
    std::string CloseError;
    if (ToWorkbook) {
        SetPanelCaption(Sjis("Excelシート最終書込中"));
        repaint();
        Writer.Close(CloseError);
    }
    SetExporting(false);
    LabelTime->setText(LabelTime->text() + QString::fromUtf8("→") + Now());
    Cs_ShowStatus(std::string(), statusBar());
    repaint();

    if (!CloseError.empty()) Cs_MessageBox(TMsgKind::Error, Cs_Utf8ToSjis(CloseError), mbOK);
    if (Writer.CutCells() > 0)
        Cs_MessageBox(TMsgKind::Warning,
                      std::to_string(Writer.CutCells()) + Sjis("個のセルは長すぎるため")
                          + std::to_string(TWorkbookWriter::MaxCellCharacters) + Sjis("文字で切り詰めました"),
                      mbOK);
    if (Failure) std::rethrow_exception(Failure);
}
