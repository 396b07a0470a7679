// The text of a value of the open result as the exports write it: the
// field's edit text. Values arrive in the driver's exact forms (db_driver.h)
// and leave as UTF-8.
#pragma once

#include <string>
#include <string_view>

class TClientField;

// Number (a plain decimal such as "-12.345", or an exponent form such as
// "1.5E+25") with exactly Decimals digits after the separator, rounded half
// away from zero, without thousand separators. Decimal texts are rounded as
// texts, so that no digit changes beyond the rounding.
std::string FixedDecimalText(std::string_view Number, int Decimals, std::string_view DecimalSeparator);

// Bytes as two upper-case hexadecimal digits each, appended to Text.
void AppendHexText(std::string_view Bytes, std::string& Text);
std::string BytesHexText(std::string_view Bytes);

// The edit text of Value of Field (UTF-8): empty for NULL; a currency
// field's amount with the program-wide currency decimals; binary values as
// hexadecimal digits; dates and other numbers as the grid's edit text
// (grid_format.h); texts as they are.
void FieldEditText(const TClientField& Field, bool Null, std::string_view Value, std::string& Text);
