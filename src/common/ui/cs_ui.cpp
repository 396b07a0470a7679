/*
 * Keeps one replaceable UI service in g_UiService and hands it out through Cs_Ui, with g_Fallback
 * standing in while none is installed. Cs_SetUiService installs the same object as the message
 * service, so message code and UI code reach one receiver. TQtUiService shows real QMessageBox and
 * QFileDialog windows. TUiRecorder installs itself on construction, records each request, answers
 * from its queues, and restores both previous services on destruction, so recorders must end in
 * reverse order of creation. Both services write a chosen FileName only on success, and on save
 * they append DefaultExt to a name without an extension.
 */
#include "common/ui/cs_ui.h"

#include "common/cs_sjis.h"
#include "common/ui/cs_qtext.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace {

// Stands in while no service is installed: messages go to standard error,
// dialogs are cancelled, nothing ever blocks.
class TFallbackUiService : public TUiService {
public:
    int Show(TMsgKind Kind, const std::string& Text, const std::string&, int Buttons) override
    {
        static const char* const Names[] = {"information", "warning", "error", "confirmation"};
        std::fprintf(stderr, "tblmnt %s: %s\n", Names[static_cast<int>(Kind)], Cs_SjisToUtf8(Text).c_str());
        // Yes is the answer when it is offered, else OK, else Cancel; no other button is ever
        // chosen here.
        if (Buttons & mbYes) return mrYes;
        if (Buttons & mbOK) return mrOk;
        return mrCancel;
    }
    // The dialogs report a cancel and leave the request untouched.
    bool ExecuteOpenDialog(QWidget*, TFileDialogRequest&) override { return false; }
    bool ExecuteSaveDialog(QWidget*, TFileDialogRequest&) override { return false; }
    int ShowModal(QDialog*) override { return QDialog::Rejected; }
};

TFallbackUiService g_Fallback;
TUiService* g_UiService = nullptr;

// The answer a box gives when nobody chooses: its first button.
int FirstButtonResult(int Buttons)
{
    // The table's order decides precedence: mbYes|mbNo gives mrYes, and mbOK|mbCancel gives mrOk.
    static const std::pair<int, int> Order[] = {
        {mbYes, mrYes}, {mbNo, mrNo}, {mbOK, mrOk}, {mbCancel, mrCancel},
        {mbAbort, mrAbort}, {mbRetry, mrRetry}, {mbIgnore, mrIgnore},
    };
    for (const auto& [Button, Result] : Order)
        if (Buttons & Button) return Result;
    // Buttons without any known flag still yield mrOk.
    return mrOk;
}

// Appends DefaultExt when the chosen name has none.
QString WithDefaultExt(const QString& FileName, const QString& DefaultExt)
{
    if (FileName.isEmpty() || DefaultExt.isEmpty()) return FileName;
    // A name that already has any suffix is kept: with DefaultExt ".csv", "data" becomes
    // "data.csv" and "data.txt" stays as it is.
    if (!QFileInfo(FileName).suffix().isEmpty()) return FileName;
    QString Ext = DefaultExt;
    if (Ext.startsWith('.')) Ext.remove(0, 1);
    return FileName + '.' + Ext;
}

QString StartPath(const TFileDialogRequest& Request)
{
    if (Request.FileName.isEmpty()) return Request.InitialDir;
    // Example: InitialDir "/tmp" and FileName "a.sql" start the dialog at "/tmp/a.sql"; an
    // absolute FileName ignores InitialDir.
    if (Request.InitialDir.isEmpty() || QFileInfo(Request.FileName).isAbsolute()) return Request.FileName;
    return Request.InitialDir + '/' + Request.FileName;
}

QWidget* DialogParent(QWidget* Parent) { return Parent ? Parent : QApplication::activeWindow(); }

bool RunFileDialog(QWidget* Parent, TFileDialogRequest& Request, QFileDialog::AcceptMode Mode)
{
    QFileDialog Dialog(DialogParent(Parent), Request.Title, StartPath(Request), Request.Filter);
    Dialog.setAcceptMode(Mode);
    // Open accepts only an existing file, while save accepts any name.
    Dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!Request.DefaultExt.isEmpty()) {
        QString Ext = Request.DefaultExt;
        if (Ext.startsWith('.')) Ext.remove(0, 1);
        // QFileDialog takes the suffix without its dot.
        Dialog.setDefaultSuffix(Ext);
    }
    if (Dialog.exec() != QDialog::Accepted) return false;
    const QStringList Files = Dialog.selectedFiles();
    // An accepted dialog with no usable name counts as cancelled, and FileName keeps its proposed
    // value.
    if (Files.isEmpty() || Files.first().isEmpty()) return false;
    Request.FileName = Files.first();
    return true;
}

} // namespace

TUiService* Cs_SetUiService(TUiService* Service)
{
    TUiService* Old = g_UiService;
    g_UiService = Service;
    // The message service is switched in the same call, and nullptr removes both.
    Cs_SetMessageService(Service);
    return Old;
}

TUiService& Cs_Ui() { return g_UiService ? *g_UiService : g_Fallback; }

// ---- TQtUiService ----------------------------------------------------------

int TQtUiService::Show(TMsgKind Kind, const std::string& Text, const std::string& Caption, int Buttons)
{
    return ShowWithDetails(Kind, Text, std::string(), Caption, Buttons);
}

int TQtUiService::ShowWithDetails(TMsgKind Kind, const std::string& Text, const std::string& Details,
                                  const std::string& Caption, int Buttons)
{
    QMessageBox::Icon Icon = QMessageBox::Information;
    // Information's icon and title are the defaults; a non-empty Caption overrides the title of
    // any kind.
    QString Title = QStringLiteral("情報");
    switch (Kind) {
    case TMsgKind::Information: break;
    case TMsgKind::Warning: Icon = QMessageBox::Warning; Title = QStringLiteral("警告"); break;
    case TMsgKind::Error: Icon = QMessageBox::Critical; Title = QStringLiteral("エラー"); break;
    case TMsgKind::Confirmation: Icon = QMessageBox::Question; Title = QStringLiteral("確認"); break;
    }
    if (!Caption.empty()) Title = Cs_SjisToQ(Caption);

    QWidget* Front = QApplication::activeWindow();
    QMessageBox Box(Icon, Title, Cs_SjisToQ(Text), QMessageBox::NoButton, Front);
    if (!Details.empty()) Box.setDetailedText(Cs_SjisToQ(Details));
    struct Pair { int Flag; QMessageBox::StandardButton Button; int Result; };
    static const Pair Pairs[] = {
        {mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk}, {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},
    };
    // A Buttons value without any known flag shows a single OK button.
    if ((Buttons & (mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry | mbIgnore)) == 0) Buttons = mbOK;
    bool First = true;
    for (const Pair& P : Pairs) {
        if (!(Buttons & P.Flag)) continue;
        QPushButton* B = Box.addButton(P.Button);
        // The first offered button in Pairs order becomes the default, the same one
        // FirstButtonResult would pick.
        if (First) Box.setDefaultButton(B);
        First = false;
    }
    // Escape maps to Cancel when it is offered, otherwise to No.
    if (Buttons & mbCancel) Box.setEscapeButton(QMessageBox::Cancel);
    else if (Buttons & mbNo) Box.setEscapeButton(QMessageBox::No);
    // The box is window-modal over the active window when there is one, and application-modal
    // otherwise.
    Box.setWindowModality(Front ? Qt::WindowModal : Qt::ApplicationModal);
    Box.show();
    Box.raise();
    Box.activateWindow();
    // exec() returns the clicked StandardButton, which is mapped back to its mr result through
    // Pairs.
    const int Clicked = Box.exec();
    for (const Pair& P : Pairs)
        if (Clicked == P.Button) return P.Result;
    // Closed without a button (window manager): treat as cancel when offered.
    if (Buttons & mbCancel) return mrCancel;
    if (Buttons & mbNo) return mrNo;
    return FirstButtonResult(Buttons);
}

bool TQtUiService::ExecuteOpenDialog(QWidget* Parent, TFileDialogRequest& Request)
{
    return RunFileDialog(Parent, Request, QFileDialog::AcceptOpen);
}

bool TQtUiService::ExecuteSaveDialog(QWidget* Parent, TFileDialogRequest& Request)
{
    if (!RunFileDialog(Parent, Request, QFileDialog::AcceptSave)) return false;
    Request.FileName = WithDefaultExt(Request.FileName, Request.DefaultExt);
    return true;
}

int TQtUiService::ShowModal(QDialog* Form)
{
    if (!Form) return QDialog::Rejected;
    return Form->exec();
}

// ---- TUiRecorder -----------------------------------------------------------

TUiRecorder::TUiRecorder()
    : PreviousMessages(Cs_GetMessageService()), Previous(Cs_SetUiService(this))
{
}

TUiRecorder::~TUiRecorder()
{
    // g_UiService is set directly rather than through Cs_SetUiService, so the message service can
    // be restored to PreviousMessages, which may differ from Previous.
    g_UiService = Previous;
    Cs_SetMessageService(PreviousMessages);
}

int TUiRecorder::Show(TMsgKind Kind, const std::string& Text, const std::string& Caption, int Buttons)
{
    return ShowWithDetails(Kind, Text, std::string(), Caption, Buttons);
}

int TUiRecorder::ShowWithDetails(TMsgKind Kind, const std::string& Text, const std::string& Details,
                                 const std::string& Caption, int Buttons)
{
    // Each message is recorded before an answer is taken, so Messages holds every call, whether
    // answered from the queue or by default.
    Messages.push_back({Kind, Text, Caption, Buttons, Details});
    // Queued answers are returned in order as given, whatever buttons were offered.
    if (!MessageAnswers.empty()) {
        const int Answer = MessageAnswers.front();
        MessageAnswers.pop_front();
        return Answer;
    }
    return FirstButtonResult(Buttons);
}

namespace {
// Each dialog uses up one queued name; an empty string cancels but is still removed from the
// queue.
bool Answer(std::deque<QString>& Answers, TFileDialogRequest& Request)
{
    if (Answers.empty()) return false;
    const QString Chosen = Answers.front();
    Answers.pop_front();
    if (Chosen.isEmpty()) return false;
    Request.FileName = Chosen;
    return true;
}
} // namespace

bool TUiRecorder::ExecuteOpenDialog(QWidget*, TFileDialogRequest& Request)
{
    // The request is copied before the answer fills FileName, so OpenRequests keeps what was
    // asked.
    OpenRequests.push_back(Request);
    return Answer(OpenAnswers, Request);
}

bool TUiRecorder::ExecuteSaveDialog(QWidget*, TFileDialogRequest& Request)
{
    SaveRequests.push_back(Request);
    if (!Answer(SaveAnswers, Request)) return false;
    // As with the real dialog, the extension is added after the answer is taken.
    Request.FileName = WithDefaultExt(Request.FileName, Request.DefaultExt);
    return true;
}

int TUiRecorder::ShowModal(QDialog* Form)
{
    if (!Form) return QDialog::Rejected;
    ModalForms.push_back(Form);
    // The QPointer goes null if the form is deleted during the callback or the event pass.
    QPointer<QDialog> Guard(Form);
    Form->show();
    int Result;
    if (OnShowModal) {
        Result = OnShowModal(Form);
    } else {
        // Without a callback, one pass of events runs and the form's current result is returned,
        // or Rejected if the form was deleted.
        QCoreApplication::processEvents();
        Result = Guard ? Guard->result() : QDialog::Rejected;
    }
    // A modal showing ends with the form hidden, as after exec().
    if (Guard && Guard->isVisible()) Guard->hide();
    return Result;
}

std::vector<std::string> TUiRecorder::Texts() const
{
    std::vector<std::string> Result;
    // Texts lists the Shift-JIS text of every recorded message, in the order they were shown.
    Result.reserve(Messages.size());
    for (const Message& M : Messages) Result.push_back(M.Text);
    return Result;
}
