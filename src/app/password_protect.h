// Protection of the password stored under "PASS" in "\ENV\USER.ini",
// with libsodium secretbox.
//
// A protected value is the marker "{TBLMNT-SB1}" followed by the standard
// base64 form of a random 24-byte nonce and the secretbox of the password's
// bytes: plain ASCII that an INI line holds unchanged. The key is 32 random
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

extern const char* const PasswordMarker;  // "{TBLMNT-SB1}"

// The per-user key file: App_ConfigHome() + "/tblmnt/pass.key" (native UTF-8
// path). Empty when there is no configuration folder.
std::string App_PasswordKeyFile();

class TPasswordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The protected form of Plain (Shift-JIS bytes). An empty password stays
// empty. Creates the key file when it does not exist. Throws TPasswordError
// when the key cannot be created or read or libsodium cannot start.
std::string App_ProtectPassword(const std::string& Plain, const std::string& KeyFile = App_PasswordKeyFile());

struct TUnprotectResult {
    std::string Password;  // empty when Error
    bool Error = false;
    std::string Reason;    // ASCII, when Error
};

// The password held by Stored: Stored itself when it carries no marker.
TUnprotectResult App_UnprotectPassword(const std::string& Stored, const std::string& KeyFile = App_PasswordKeyFile());

// True when Stored carries the marker of a protected value.
bool App_IsProtectedPassword(const std::string& Stored);
