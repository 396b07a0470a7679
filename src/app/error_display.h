// The general error display: an error that reaches the event loop is shown
// in a message box with its own text, and the program goes on.
#pragma once

#include <string>

// The text shown for an error whose what() is What (null for an error that
// carries no text). The system's own errors speak Shift-JIS, the database
// layer and the standard library UTF-8 or ASCII: a text that reads as UTF-8
// with characters beyond ASCII is converted, any other is shown as it is.
// The result is Shift-JIS.
std::string App_ErrorDisplayText(const char* What);
