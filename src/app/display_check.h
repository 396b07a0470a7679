// Whether a window can be shown at all, checked before Qt starts so that a
// missing display gets a plain explanation instead of Qt's abort.
#pragma once

// nullptr when a display (or an explicit Qt platform) is available; else a
// message telling how to run the program.
const char* App_DisplayProblem();
