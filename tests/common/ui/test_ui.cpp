/*
 * Exercises the UI service that Cs_Ui returns and that Cs_MessageBox and the file and modal dialog
 * calls go through. TUiRecorder and TMessageRecorder install themselves while they live and
 * restore the previous service when destroyed. They record each request and answer from queues
 * filled by the test. TQtUiService shows real Qt dialogs; the tests answer them from a zero-delay
 * timer that fires once the dialog's modal loop is running. Text is passed in as SJIS and read
 * back from widgets as Unicode.
 */
#include "common/ui/cs_ui.h"

#include "common/cs_sjis.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Converts UTF-8 to the SJIS bytes Cs_MessageBox takes and the recorder stores.
std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }

TEST(UiService, InstallingAServiceAlsoInstallsItsMessageBoxes)
{
    // Constructing the recorder installs it, as Cs_Ui returning its address shows.
    TUiRecorder Recorder;
    EXPECT_EQ(&Cs_Ui(), &Recorder);
    // With no buttons given, the call asks for mbOK and the recorder answers mrOk.
    const int Answer = Cs_MessageBox(TMsgKind::Warning, Sjis("先にORACLEと接続して下さい"));
    ASSERT_EQ(Recorder.Messages.size(), 1u);
    EXPECT_EQ(Recorder.Messages[0].Kind, TMsgKind::Warning);
    EXPECT_EQ(Recorder.Messages[0].Buttons, mbOK);
    EXPECT_EQ(Recorder.Texts(), std::vector<std::string>{Sjis("先にORACLEと接続して下さい")});
    EXPECT_EQ(Answer, mrOk);
}

TEST(UiService, RecorderRestoresWhatWasInstalledBefore)
{
    TMessageRecorder Outer;
    {
        TUiRecorder Inner;
        Cs_MessageBox(TMsgKind::Information, "inner");
        EXPECT_EQ(Inner.Messages.size(), 1u);
    }
    // Inner's destructor has put Outer back, so Outer holds only "outer".
    Cs_MessageBox(TMsgKind::Information, "outer");
    EXPECT_EQ(Outer.Texts(), std::vector<std::string>{"outer"});
    // With nothing installed the fallback never blocks and cancels dialogs.
    TFileDialogRequest Request;
    EXPECT_FALSE(Cs_Ui().ExecuteOpenDialog(nullptr, Request));
    EXPECT_FALSE(Cs_Ui().ExecuteSaveDialog(nullptr, Request));
    QDialog Form;
    // The fallback returns Rejected without ever showing the form.
    EXPECT_EQ(Cs_Ui().ShowModal(&Form), QDialog::Rejected);
    EXPECT_FALSE(Form.isVisible());
}

TEST(UiService, RecorderAnswersFromItsQueueThenWithTheFirstButton)
{
    TUiRecorder Recorder;
    // Queued answers are used first. Once the queue is empty, Yes|No yields Yes, OK|Cancel yields
    // OK and Retry|Cancel yields Cancel.
    Recorder.MessageAnswers = {mrNo};
    EXPECT_EQ(Cs_MessageBox(TMsgKind::Confirmation, "q1", mbYes | mbNo), mrNo);
    EXPECT_EQ(Cs_MessageBox(TMsgKind::Confirmation, "q2", mbYes | mbNo), mrYes);
    EXPECT_EQ(Cs_MessageBox(TMsgKind::Confirmation, "q3", mbOK | mbCancel), mrOk);
    EXPECT_EQ(Cs_MessageBox(TMsgKind::Error, "q4", mbRetry | mbCancel), mrCancel);
    EXPECT_EQ(Recorder.Messages.size(), 4u);
}

TEST(UiService, RecorderFileDialogs)
{
    TUiRecorder Recorder;
    // A path answers the dialog and fills FileName. An empty answer means cancel, and an empty
    // queue also returns false.
    Recorder.OpenAnswers = {"/tmp/a.sql", ""};
    Recorder.SaveAnswers = {"/tmp/out", "/tmp/keep.txt"};
    TFileDialogRequest Open;
    Open.Filter = "SQLファイル (*.sql)";
    ASSERT_TRUE(Cs_Ui().ExecuteOpenDialog(nullptr, Open));
    EXPECT_EQ(Open.FileName, QStringLiteral("/tmp/a.sql"));
    TFileDialogRequest Cancelled;
    EXPECT_FALSE(Cs_Ui().ExecuteOpenDialog(nullptr, Cancelled)); // empty answer
    EXPECT_FALSE(Cs_Ui().ExecuteOpenDialog(nullptr, Cancelled)); // none left
    // Requests are recorded even when the dialog returns false, hence three.
    ASSERT_EQ(Recorder.OpenRequests.size(), 3u);
    EXPECT_EQ(Recorder.OpenRequests[0].Filter, QStringLiteral("SQLファイル (*.sql)"));

    TFileDialogRequest Save;
    Save.DefaultExt = "sql";
    ASSERT_TRUE(Cs_Ui().ExecuteSaveDialog(nullptr, Save));
    // DefaultExt is appended when the answer has no extension, and an answer that already has one
    // keeps it.
    EXPECT_EQ(Save.FileName, QStringLiteral("/tmp/out.sql"));
    ASSERT_TRUE(Cs_Ui().ExecuteSaveDialog(nullptr, Save));
    EXPECT_EQ(Save.FileName, QStringLiteral("/tmp/keep.txt"));
    EXPECT_EQ(Recorder.SaveRequests.size(), 2u);
}

// A form that decides its result as soon as it is shown.
class TSelfClosingForm : public QDialog {
protected:
    void showEvent(QShowEvent* E) override
    {
        QDialog::showEvent(E);
        Shown = true;
        // The zero-delay timer finishes the dialog only after the caller's event loop starts
        // running, so the form really is shown first.
        QTimer::singleShot(0, this, [this] { done(QDialog::Accepted); });
    }
public:
    bool Shown = false;
};

TEST(UiService, RecorderShowModalShowsRunsEventsAndHides)
{
    TUiRecorder Recorder;
    TSelfClosingForm Form;
    // The recorder shows the form, runs events until it finishes, returns its result and hides it
    // again.
    EXPECT_EQ(Cs_Ui().ShowModal(&Form), QDialog::Accepted);
    EXPECT_TRUE(Form.Shown);
    EXPECT_FALSE(Form.isVisible());
    ASSERT_EQ(Recorder.ModalForms.size(), 1u);
    EXPECT_EQ(Recorder.ModalForms[0], &Form);

    QDialog Other;
    bool VisibleInCallback = false;
    // A hook replaces the event loop. The form is visible while the hook runs, and the hook's
    // return value is passed through unchanged.
    Recorder.OnShowModal = [&](QDialog* D) { VisibleInCallback = D->isVisible(); return 42; };
    EXPECT_EQ(Cs_Ui().ShowModal(&Other), 42);
    EXPECT_TRUE(VisibleInCallback);
    EXPECT_FALSE(Other.isVisible());
    EXPECT_EQ(Cs_Ui().ShowModal(nullptr), QDialog::Rejected);
}

TEST(QtUiService, MessageBoxInFrontOfTheActiveWindowWithTheRequestedButtons)
{
    TQtUiService Service;
    // Cs_SetUiService returns the service it replaces, which is put back right after the message
    // box call.
    TUiService* Before = Cs_SetUiService(&Service);
    QWidget Main;
    Main.setObjectName("FormTblMntDbEx");
    Main.show();
    Main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main));

    QWidget* Parent = nullptr;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Text, Title;
    QStringList Buttons;
    // Fires inside the message box's modal loop, records how the box was built, and answers No.
    QTimer::singleShot(0, [&] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!Box) return;
        Parent = Box->parentWidget();
        Icon = Box->icon();
        Text = Box->text();
        Title = Box->windowTitle();
        for (QAbstractButton* B : Box->buttons()) Buttons << QString::number(Box->standardButton(B));
        Box->button(QMessageBox::No)->click();
    });
    // A confirmation becomes a Question box titled 確認, parented to the active window.
    const int Result = Cs_MessageBox(TMsgKind::Confirmation, Sjis("削除しますか"), mbYes | mbNo);
    Cs_SetUiService(Before);

    EXPECT_EQ(Result, mrNo);
    EXPECT_EQ(Parent, &Main);
    EXPECT_EQ(Icon, QMessageBox::Question);
    EXPECT_EQ(Text, QStringLiteral("削除しますか"));
    EXPECT_EQ(Title, QStringLiteral("確認"));
    // Both lists are sorted, because the order of the buttons depends on the platform's button
    // layout.
    Buttons.sort();
    QStringList Expected{QString::number(QMessageBox::Yes), QString::number(QMessageBox::No)};
    Expected.sort();
    EXPECT_EQ(Buttons, Expected);
}

TEST(QtUiService, ErrorBoxIconAndCaption)
{
    TQtUiService Service;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Title;
    QTimer::singleShot(0, [&] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!Box) return;
        Icon = Box->icon();
        Title = Box->windowTitle();
        Box->button(QMessageBox::Ok)->click();
    });
    // The error kind gives the Critical icon, and the third argument becomes the window title.
    EXPECT_EQ(Service.Show(TMsgKind::Error, "*E:x", Sjis("接続"), mbOK), mrOk);
    EXPECT_EQ(Icon, QMessageBox::Critical);
    EXPECT_EQ(Title, QStringLiteral("接続"));
}

TEST(QtUiService, DetailsAreBehindTheBoxsDetailsButton)
{
    TQtUiService Service;
    QString Text, Details;
    QTimer::singleShot(0, [&] {
        auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!Box) return;
        Text = Box->text();
        Details = Box->detailedText();
        Box->button(QMessageBox::Ok)->click();
    });
    // The second text goes behind the box's details button, while the first stays as the main
    // text.
    EXPECT_EQ(Service.ShowWithDetails(TMsgKind::Error, "*E:x\r\nORA-00942: table or view does not exist",
                                      "Help: https://docs.oracle.com/error-help/db/ora-00942/", "", mbOK),
              mrOk);
    EXPECT_EQ(Text, QStringLiteral("*E:x\r\nORA-00942: table or view does not exist"));
    EXPECT_EQ(Details, QStringLiteral("Help: https://docs.oracle.com/error-help/db/ora-00942/"));
}

TEST(QtUiService, SaveDialogReturnsThePathWithTheDefaultExtension)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    TQtUiService Service;
    QString Filter;
    QTimer::singleShot(0, [&] {
        auto* D = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!D) return;
        Filter = D->nameFilters().join(";;");
        // The hook picks a name without an extension and accepts the dialog, so the .sql suffix
        // must come from DefaultExt.
        D->selectFile(Dir.filePath("memo"));
        static_cast<QDialog*>(D)->accept();
    });
    TFileDialogRequest Request;
    Request.Title = "保存";
    Request.Filter = "SQLファイル (*.sql)";
    Request.InitialDir = Dir.path();
    Request.DefaultExt = "sql";
    ASSERT_TRUE(Service.ExecuteSaveDialog(nullptr, Request));
    // Both paths go through cleanPath, because the dialog may return separators in a different
    // form.
    EXPECT_EQ(QDir::cleanPath(Request.FileName), QDir::cleanPath(Dir.filePath("memo.sql")));
    EXPECT_EQ(Filter, QStringLiteral("SQLファイル (*.sql)"));
}

} // namespace
