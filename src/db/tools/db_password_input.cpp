/*
 * Reads a database password from TBLMNT_PASSWORD, or failing that from the controlling terminal
 * with echo off. ReadPassword holds the shared rules, and the two exported functions differ only
 * in whether a second entry is asked for to confirm. ReadHidden writes the prompt to that same
 * terminal descriptor and puts the saved terminal settings back after the line.
 */
#include "db/tools/db_password_input.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Reads one line from the terminal Fd with echo off.
bool ReadHidden(int Fd, const char* Prompt, std::string& Line)
{
    (void)!::write(Fd, Prompt, std::char_traits<char>::length(Prompt));
    termios Saved{};
    // tcgetattr fails when Fd is not a terminal. The line is then read without touching any
    // settings.
    const bool HaveTerm = ::tcgetattr(Fd, &Saved) == 0;
    if (HaveTerm) {
        termios Quiet = Saved;
        Quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still echoes the newline, so output after the hidden entry starts on a fresh
        // line.
        Quiet.c_lflag |= ECHONL;
        ::tcsetattr(Fd, TCSAFLUSH, &Quiet);
    }
    Line.clear();
    bool Ok = false;
    char C;
    while (true) {
        const ssize_t N = ::read(Fd, &C, 1);
        // End of input or a read error before a line end gives false, even when some characters
        // were read.
        if (N <= 0) break;
        if (C == '\n' || C == '\r') {
            Ok = true;
            break;
        }
        Line += C;
    }
    if (HaveTerm) ::tcsetattr(Fd, TCSAFLUSH, &Saved);
    return Ok;
}

// Reads the password from TBLMNT_PASSWORD or the terminal (twice when
// Confirm). Returns false with Why set.
bool ReadPassword(std::string& Password, std::string& Why, bool Confirm)
{
    // When the variable is set it always wins. An empty value is an error and does not fall back
    // to the terminal.
    if (const char* FromEnv = std::getenv("TBLMNT_PASSWORD")) {
        Password = FromEnv;
        if (Password.empty()) {
            Why = "TBLMNT_PASSWORD is set but empty";
            return false;
        }
        return true;
    }
    // Opens the terminal itself rather than standard input, so redirected input is not read as the
    // password.
    const int Fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (Fd < 0) {
        Why = "there is no terminal to read the password from; set TBLMNT_PASSWORD";
        return false;
    }
    std::string Again;
    bool Read = ReadHidden(Fd, "Password: ", Password);
    // Without confirmation, Again copies the entry so that the comparison below passes.
    if (Read && Confirm) Read = ReadHidden(Fd, "Password again: ", Again);
    else Again = Password;
    ::close(Fd);
    if (!Read) {
        Why = "the password could not be read from the terminal";
        return false;
    }
    if (Password != Again) {
        Why = "the two passwords differ";
        return false;
    }
    if (Password.empty()) {
        Why = "the password is empty";
        return false;
    }
    return true;
}

} // namespace

bool Db_ReadNewPassword(std::string& Password, std::string& Why) { return ReadPassword(Password, Why, true); }

bool Db_ReadPassword(std::string& Password, std::string& Why) { return ReadPassword(Password, Why, false); }
