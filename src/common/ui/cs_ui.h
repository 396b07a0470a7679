// The user-interface service: message boxes, file dialogs and showing a screen
// modally go through one replaceable object, so tests run with nobody present.
// The program installs TQtUiService; tests install a TUiRecorder.
#pragma once

#include "common/cs_message.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

// What a file dialog is asked for and, after a true result, what was chosen.
struct TFileDialogRequest {
    QString Title;
    QString Filter;      // Qt filter text, e.g. "SQLファイル (*.sql);;すべて (*)"
    QString InitialDir;
    QString FileName;    // in: proposed name; out: chosen full path
    QString DefaultExt;  // appended on save when the name has no extension
};

class TUiService : public TMessageService {
public:
    virtual bool ExecuteOpenDialog(QWidget* Parent, TFileDialogRequest& Request) = 0;
    virtual bool ExecuteSaveDialog(QWidget* Parent, TFileDialogRequest& Request) = 0;
    // Shows Form modally and returns its result code (QDialog::exec's value).
    virtual int ShowModal(QDialog* Form) = 0;
};

// Installs Service as the UI service and as the message service; nullptr
// removes it. Returns the previous one.
TUiService* Cs_SetUiService(TUiService* Service);
// The installed service; never null (a fallback that writes messages to
// standard error and cancels dialogs stands in when none is installed).
TUiService& Cs_Ui();

// Real dialogs. Message boxes are placed in front of the active window.
class TQtUiService : public TUiService {
public:
    int Show(TMsgKind Kind, const std::string& Text, const std::string& Caption, int Buttons) override;
    // Details behind the box's "details" button.
    int ShowWithDetails(TMsgKind Kind, const std::string& Text, const std::string& Details, const std::string& Caption,
                        int Buttons) override;
    bool ExecuteOpenDialog(QWidget* Parent, TFileDialogRequest& Request) override;
    bool ExecuteSaveDialog(QWidget* Parent, TFileDialogRequest& Request) override;
    int ShowModal(QDialog* Form) override;
};

// For tests: records messages and dialogs, answers from queues. Installs
// itself for its lifetime.
class TUiRecorder : public TUiService {
public:
    struct Message { TMsgKind Kind; std::string Text; std::string Caption; int Buttons; std::string Details = {}; };
    TUiRecorder();
    ~TUiRecorder() override;
    TUiRecorder(const TUiRecorder&) = delete;
    TUiRecorder& operator=(const TUiRecorder&) = delete;

    int Show(TMsgKind Kind, const std::string& Text, const std::string& Caption, int Buttons) override;
    int ShowWithDetails(TMsgKind Kind, const std::string& Text, const std::string& Details, const std::string& Caption,
                        int Buttons) override;
    bool ExecuteOpenDialog(QWidget* Parent, TFileDialogRequest& Request) override;
    bool ExecuteSaveDialog(QWidget* Parent, TFileDialogRequest& Request) override;
    int ShowModal(QDialog* Form) override;

    std::vector<std::string> Texts() const;   // message texts (Shift-JIS), in order

    std::vector<Message> Messages;
    std::deque<int> MessageAnswers;     // answers in order; when empty: first button offered
    std::deque<QString> OpenAnswers;    // chosen file names; empty string or none left: cancelled
    std::deque<QString> SaveAnswers;
    std::vector<TFileDialogRequest> OpenRequests, SaveRequests;
    std::vector<QDialog*> ModalForms;   // every form shown modally
    // Called for ShowModal while the form is shown (non-modally); its result is
    // returned. Without one the form is shown, events run once, and it is
    // hidden again with its own result code.
    std::function<int(QDialog*)> OnShowModal;

private:
    TMessageService* PreviousMessages;  // restored too: it may be a plain message recorder
    TUiService* Previous;
};
