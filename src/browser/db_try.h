// Runs one action of the user's on the client data set and shows a refusal
// of the database's. Free of Qt: the grid, its navigator and the browser
// session share it.
#pragma once

#include <functional>

// Runs Action; an EDatabaseError it raises is shown as an error box with its
// own text, and the result is false. Any other error is a fault of the
// program, not a refusal: it goes on to the caller (in the window, to the
// general error display).
bool DbGridTry(const std::function<void()>& Action);
