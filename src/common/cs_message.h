// One replaceable message service. Routines that must tell the user something
// call Cs_MessageBox; the application installs real message boxes, tests
// install a recorder. With nothing installed the text goes to standard error
// and the call never blocks.
#pragma once
#include <string>
#include <vector>

enum class TMsgKind { Information, Warning, Error, Confirmation };

// Buttons of a box (bit set) and the result of showing it.
enum TMsgButton : int {
    mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64,
};
enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
};

class TMessageService {
public:
    virtual ~TMessageService() = default;
    // Text and Caption are Shift-JIS. Returns the modal result of the button pressed.
    virtual int Show(TMsgKind Kind, const std::string& Text, const std::string& Caption, int Buttons) = 0;
    // A box with further lines (Details, Shift-JIS) that the user opens on
    // request; a service without such a place shows them after the text.
    virtual int ShowWithDetails(TMsgKind Kind, const std::string& Text, const std::string& Details,
                                const std::string& Caption, int Buttons)
    {
        return Show(Kind, Details.empty() ? Text : Text + "\r\n" + Details, Caption, Buttons);
    }
};

// Installs Service (not owned; nullptr restores the standard-error fallback).
// Returns the service that was installed before.
TMessageService* Cs_SetMessageService(TMessageService* Service);
TMessageService* Cs_GetMessageService();

int Cs_MessageBox(TMsgKind Kind, const std::string& Text, int Buttons = mbOK, const std::string& Caption = "");
// The same with details (see TMessageService::ShowWithDetails); an empty
// Details gives a plain box.
int Cs_MessageBoxDetails(TMsgKind Kind, const std::string& Text, const std::string& Details, int Buttons = mbOK,
                         const std::string& Caption = "");

// Records every message and answers with a fixed result; installs itself for
// its lifetime. Used by tests and by command-line runs that must not block.
class TMessageRecorder : public TMessageService {
public:
    struct Entry { TMsgKind Kind; std::string Text; std::string Caption; int Buttons; std::string Details = {}; };
    explicit TMessageRecorder(int Answer = mrOk);
    ~TMessageRecorder() override;
    TMessageRecorder(const TMessageRecorder&) = delete;
    TMessageRecorder& operator=(const TMessageRecorder&) = delete;
    int Show(TMsgKind Kind, const std::string& Text, const std::string& Caption, int Buttons) override;
    int ShowWithDetails(TMsgKind Kind, const std::string& Text, const std::string& Details, const std::string& Caption,
                        int Buttons) override;

    std::vector<Entry> Messages;
    int Answer;            // result returned when Answers is empty
    std::vector<int> Answers; // results returned in order, before falling back to Answer
    // Texts of all messages, in order (convenient for assertions).
    std::vector<std::string> Texts() const;
private:
    TMessageService* Previous;
};
