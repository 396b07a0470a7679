// File names and environment values at the system-call boundary.
//
// Inside the system every text is Shift-JIS, the file names it builds itself
// included (a name from a file dialog goes to the system call in its own
// form and never through Shift-JIS). Linux file names and
// environment values are UTF-8 bytes. The common routines that touch the file
// system (Cs_FTOpen, Cs_DeleteFile, Cs_IniRead, Cs_IniWrite, ...) convert a
// name with Cs_NativeName just before the system call, and Cs_GetEnv and the
// current directory come back through Cs_FromNative. Pure ASCII passes both
// ways unchanged and without a conversion.
#pragma once
#include <cstddef>
#include <string>

std::string Cs_NativeName(const std::string& Sjis);
std::string Cs_FromNative(const std::string& Native);

// The system's text for an errno value (strerror, in the language of the
// user's locale, which is UTF-8 text) as Shift-JIS, ready for a message.
std::string Cs_SystemErrorText(int ErrorNumber);

// Writes all Size bytes to the descriptor (retrying short writes and
// interruptions) and flushes them to the disk. False with errno set on failure.
bool Cs_WriteAllAndSync(int Fd, const char* Data, size_t Size);

// Replaces the file NativeName (a UTF-8 path; a symbolic link's target is
// replaced) with Content through a temporary file in the same folder that is
// flushed and renamed over it, so a failure never leaves a half-written file.
// An existing file keeps its permissions. False with Reason (Shift-JIS, for
// a message) when it failed; the old file is then untouched.
bool Cs_ReplaceFile(const std::string& NativeName, const std::string& Content, std::string& Reason);
