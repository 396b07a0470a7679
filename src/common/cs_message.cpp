/*
 * Keeps one process-wide message service pointer, which is not owned, and Cs_MessageBox and
 * Cs_MessageBoxDetails hand every message to it. With none installed, the text goes to standard
 * error and the call answers at once without blocking. TMessageRecorder installs itself when
 * constructed and puts back the service it replaced when destroyed, so several recorders must be
 * destroyed in the reverse order of their creation.
 */
#include "common/cs_message.h"
#include "common/cs_sjis.h"

#include <cstdio>

namespace {
// Null selects the standard-error fallback in Cs_MessageBoxDetails.
TMessageService* g_Service = nullptr;
}

TMessageService* Cs_SetMessageService(TMessageService* Service)
{
    TMessageService* Old = g_Service;
    g_Service = Service;
    return Old;
}

TMessageService* Cs_GetMessageService() { return g_Service; }

int Cs_MessageBox(TMsgKind Kind, const std::string& Text, int Buttons, const std::string& Caption)
{
    return Cs_MessageBoxDetails(Kind, Text, std::string(), Buttons, Caption);
}

int Cs_MessageBoxDetails(TMsgKind Kind, const std::string& Text, const std::string& Details, int Buttons,
                         const std::string& Caption)
{
    // An empty Details goes to Show, so a service that only implements Show still sees plain boxes
    // unchanged.
    if (g_Service)
        return Details.empty() ? g_Service->Show(Kind, Text, Caption, Buttons)
                               : g_Service->ShowWithDetails(Kind, Text, Details, Caption, Buttons);
    static const char* const Names[] = {"information", "warning", "error", "confirmation"};
    // Kind indexes Names in enum order, and the Shift-JIS text is converted to UTF-8 for the
    // terminal.
    std::fprintf(stderr, "tblmnt %s: %s\n", Names[static_cast<int>(Kind)], Cs_SjisToUtf8(Text).c_str());
    if (!Details.empty()) std::fprintf(stderr, "%s\n", Cs_SjisToUtf8(Details).c_str());
    // Nobody can answer: take the first button offered.
    if (Buttons & mbYes) return mrYes;
    // For example, mbYes|mbNo answers mrYes, mbOK|mbCancel answers mrOk, and mbCancel alone
    // answers mrCancel.
    if (Buttons & mbOK) return mrOk;
    return mrCancel;
}

// Previous is taken from the install call itself, so the destructor can restore exactly that
// service.
TMessageRecorder::TMessageRecorder(int Answer_) : Answer(Answer_), Previous(Cs_SetMessageService(this)) {}

TMessageRecorder::~TMessageRecorder() { Cs_SetMessageService(Previous); }

int TMessageRecorder::Show(TMsgKind Kind, const std::string& Text, const std::string& Caption, int Buttons)
{
    return ShowWithDetails(Kind, Text, std::string(), Caption, Buttons);
}

int TMessageRecorder::ShowWithDetails(TMsgKind Kind, const std::string& Text, const std::string& Details,
                                      const std::string& Caption, int Buttons)
{
    Messages.push_back({Kind, Text, Caption, Buttons, Details});
    // Queued answers are used first to last, one per message; every later message gets Answer.
    if (!Answers.empty()) {
        int Result = Answers.front();
        Answers.erase(Answers.begin());
        return Result;
    }
    return Answer;
}

std::vector<std::string> TMessageRecorder::Texts() const
{
    std::vector<std::string> Result;
    Result.reserve(Messages.size());
    for (const Entry& E : Messages) Result.push_back(E.Text);
    return Result;
}
