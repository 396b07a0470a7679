// The program body: options, application, connection module, screens.
#pragma once

// Runs TblMnt; returns the process exit status.
int TblMnt_Run(int argc, char** argv);

// Creates the connection module and every screen once, hidden, in their
// fixed order (the main window first: it fixes BasePath that the others read).
void TblMnt_CreateScreens();

// Deletes the screens and the data module, which closes the connections.
void TblMnt_DeleteScreens();
