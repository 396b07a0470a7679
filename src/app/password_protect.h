// Protection of the password stored under "PASS" in "\ENV\USER.ini",
// with libsodium secretbox.
//
// A protected value is the marker "{TBLMNT-SB1}" followed by the standard
// base64 form of a random 24-byte nonce and the secretbox of the password's
// Shift-JIS bytes: plain ASCII that an INI line holds unchanged. A password
// with characters that code page 932 has no code of its own for is boxed as
// UTF-8 under the marker "{TBLMNT-SB2}", so the next run reads the same
// characters. The key is 32 random
// bytes in a per-user key file (App_PasswordKeyFile), created on first use
// with mode 0600 in a folder of mode 0700, atomically: it appears complete or
// not at all, and two programs starting at once end up with the same key. A
// key file that is not a regular file of the current user with mode 0600 (no
// group or other bits) or has the wrong size is refused.
//
// A value without the marker is a readable password written earlier and is
// accepted as it is. A protected value that cannot be decrypted (other key,
// damaged text, missing key file) yields an empty password and the error
// flag, never other bytes.
#pragma once
#include <stdexcept>
#include <string>
#include <utility>

extern const char* const PasswordMarker;      // "{TBLMNT-SB1}"
extern const char* const PasswordMarkerUtf8;  // "{TBLMNT-SB2}"

// The per-user key file: App_ConfigHome() + "/tblmnt/pass.key" (native UTF-8
// path). Empty when there is no configuration folder.
std::string App_PasswordKeyFile();

// What is wrong with the key file (or what else kept the key from use).
enum class TKeyFileProblem {
    None,
    NoConfigFolder,  // neither XDG_CONFIG_HOME nor HOME gives a folder
    Missing,         // the key file does not exist (only when reading)
    SymbolicLink,    // the name is a symbolic link
    NotRegular,      // a folder, a device, a pipe
    OtherOwner,      // belongs to another user
    OpenToOthers,    // group or others have rights (mode must be 0600)
    WrongSize,       // not the size of a key: damaged
    SystemError,     // the system refused (ErrorNumber says why)
    NoLibrary,       // libsodium cannot start
};

class TPasswordError : public std::runtime_error {
public:
    // What: an English text for logs; the fields describe the problem.
    TPasswordError(const std::string& What, TKeyFileProblem Problem, std::string KeyFile, int ErrorNumber = 0,
                   unsigned Mode = 0)
        : std::runtime_error(What), Kind(Problem), File(std::move(KeyFile)), Errno(ErrorNumber), FileMode(Mode)
    {
    }
    TKeyFileProblem Problem() const { return Kind; }
    const std::string& KeyFile() const { return File; }  // native (UTF-8) path
    int ErrorNumber() const { return Errno; }
    unsigned Mode() const { return FileMode; }

private:
    TKeyFileProblem Kind;
    std::string File;
    int Errno;
    unsigned FileMode;
};

// The message for a key file problem (Shift-JIS, Japanese): what is wrong
// with which file and how to mend it.
std::string App_KeyFileProblemText(const TPasswordError& Error);

// The protected form of Plain (Shift-JIS bytes). An empty password stays
// empty. Creates the key file when it does not exist. Throws TPasswordError
// when the key cannot be created or read or libsodium cannot start.
std::string App_ProtectPassword(const std::string& Plain, const std::string& KeyFile = App_PasswordKeyFile());

struct TUnprotectResult {
    std::string Password;  // empty when Error
    bool Error = false;
    std::string Reason;    // English, for logs, when Error
};

// The password held by Stored: Stored itself when it carries no marker.
TUnprotectResult App_UnprotectPassword(const std::string& Stored, const std::string& KeyFile = App_PasswordKeyFile());

// True when Stored carries the marker of a protected value.
bool App_IsProtectedPassword(const std::string& Stored);
