#include "app/shell/tblmnt_application.h"

#include "app/error_display.h"
#include "common/cs_message.h"

#include <exception>
#include <string>

TTblMntApplication::TTblMntApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TTblMntApplication::notify(QObject* Receiver, QEvent* Event)
{
    std::string Text;
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& Error) {
        Text = App_ErrorDisplayText(Error.what());
    } catch (...) {
        Text = App_ErrorDisplayText(nullptr);
    }
    // Shown outside the handler: the box runs an event loop of its own.
    Cs_MessageBox(TMsgKind::Error, Text, mbOK);
    return false;
}
