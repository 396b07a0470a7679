// Database errors. Everything the database (or a driver talking for it)
// refuses is raised as EDatabaseError; the query routines and the connection
// module catch exactly this kind and show it in the "*E:" form. Any other
// exception is a program fault and travels on to the caller.
#pragma once

#include <stdexcept>
#include <string>

class EDatabaseError : public std::runtime_error {
public:
    // Message is UTF-8, the drivers' own form; the routines that show it
    // convert it to Shift-JIS. Details are further lines the database gave
    // with it (a newer server's "Help:" line, a unit's compilation errors):
    // a message box shows them on request, below its one-line message.
    explicit EDatabaseError(const std::string& Message, std::string Details = {})
        : std::runtime_error(Message), DetailText(std::move(Details))
    {
    }
    const std::string& Details() const { return DetailText; }

private:
    std::string DetailText;
};

// A value that cannot be read in the form asked for (a text that is no
// number read as an integer, for example). Not a database error.
class EFieldConversionError : public std::runtime_error {
public:
    explicit EFieldConversionError(const std::string& Message) : std::runtime_error(Message) {}
};

// The Oracle texts the embedded engine answers with, so that both engines
// refuse the same situations with the same words.
namespace DbOraText {
inline constexpr const char* InvalidLogon = "ORA-01017: invalid username/password; logon denied";
inline constexpr const char* TableNotFound = "ORA-00942: table or view does not exist";
inline constexpr const char* NotAllBound = "ORA-01008: not all variables bound";
inline constexpr const char* NotProperlyEnded = "ORA-00933: SQL command not properly ended";
inline constexpr const char* InvalidStatement = "ORA-00900: invalid SQL statement";
inline constexpr const char* InvalidCharacter = "ORA-00911: invalid character";
inline constexpr const char* QuotedNotTerminated = "ORA-01756: quoted string not properly terminated";
} // namespace DbOraText
