// The main window's grid export: "Clip Copy(&P)" and "Excel Copy(&P)" share
// BitBtnCopyClick; the rows come from ExportGridRows (grid_export.h), the
// window only asks for the file, shows the progress and comes back to rest.
#include "formtblmntdbex.h"

#include "attribute_grid.h"
#include "cs_com6b.h"
#include "cs_qtext.h"
#include "cs_screen.h"
#include "cs_sjis.h"
#include "cs_ui.h"
#include "grid_export.h"
#include "tnumedit.h"
#include "tspbtn2.h"
#include "workbook_writer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include <exception>
#include <memory>

namespace {

std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }

// The open result's rows, walked on its own cursor.
class TDataSetRows : public TExportRowSource {
public:
    TDataSetRows(TCustomSQLDataSet& DataSet, std::vector<int> Columns) : DataSet(DataSet), Columns(std::move(Columns)) {}
    bool Eof() override { return DataSet.Eof(); }
    void Next() override { DataSet.Next(); }
    long long RecordCount() override { return 0; }
    void CellText(int Column, std::string& Text) override
    {
        Text.assign(DataSet.Fields(Columns[static_cast<size_t>(Column)]).AsUtf8());
    }

private:
    TCustomSQLDataSet& DataSet;
    std::vector<int> Columns;
};

} // namespace

void TFormTblMntDbEx::SetPanelCaption(const std::string& Sjis)
{
    // The caption's carriage return breaks the line on the screen.
    QString Text = Cs_SjisToQ(Sjis);
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Panel3Caption->setText(Text);
}

void TFormTblMntDbEx::SetExporting(bool Exporting)
{
    DBGrid1->setVisible(!Exporting);
    Panel3Caption->setVisible(Exporting);
    BitBtnCopy->setVisible(!Exporting);
    BitBtnExcelCopy->setVisible(!Exporting);
    SpeedButtonAbort->setVisible(Exporting);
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
        TField& Field = GridField(I);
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
    TDataSetRows Rows(SQLDataSet1, std::move(Columns));
    TClipTextSink ClipText;
    TWorkbookSink WorkbookRows(Writer);
    std::exception_ptr Failure;
    try {
        const TExportResult Result = ExportGridRows(Rows, Request, ToWorkbook ? static_cast<TExportSink&>(WorkbookRows) : ClipText);
        SetPanelCaption(ExportDoneCaption(Result.Rows, Result.TotalPart));
        if (!ToWorkbook) QApplication::clipboard()->setText(QString::fromUtf8(ClipText.Text));
    } catch (...) {
        Failure = std::current_exception();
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
