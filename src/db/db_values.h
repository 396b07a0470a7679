// The exact text forms of values that every driver reads and binds (see
// db_driver.h). Shared so that both engines write and check them alike.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

// Longest text Db_FormatNumber writes.
inline constexpr size_t DbNumberTextMax = 32;

// The shortest text that reads back to exactly Value: plain decimal
// notation ("0.30000000000000004", "1200000.5", "-42") when the decimal
// exponent lies between -7 and 20, otherwise "d.dddE+nn" / "d.dddE-nn".
// Negative zero is "0"; infinities are "Inf" and "-Inf"; NaN is "NaN".
// Writes into Buffer (at least DbNumberTextMax bytes) and returns the text.
std::string_view Db_FormatNumber(double Value, char* Buffer);

// A number parameter's text: an optional sign, digits with an optional
// decimal point, an optional exponent (E or e); blanks around it are
// ignored; "Inf" and "-Inf" are infinities. Whole numbers within 64 bits
// are integers, anything else the nearest double. Nothing for any other
// text (no locale is consulted: the point is always ".").
std::optional<std::variant<long long, double>> Db_ParseNumber(std::string_view Text);

// "YYYY/MM/DD HH:MM:SS" naming a real day and time (year 0001 to 9999).
bool Db_IsDateText(std::string_view Text);
// A date text, optionally followed by "." and 1 to 9 fraction digits.
bool Db_IsTimestampText(std::string_view Text);
