// Conversions between Oracle's external value forms and the layer's exact
// text forms (db_driver.h), and the field description of a described column.
// Pure functions: the driver and its tests use them without a library.
#pragma once

#include "db/db_fieldtypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// ---- NUMBER -----------------------------------------------------------------
//
// A NUMBER travels as VARNUM: a length byte and up to 21 bytes of Oracle's
// own decimal form (an exponent byte with the sign in its top bit, then up to
// 20 base-100 digits; negative numbers store each digit as 101 - d, the
// exponent byte inverted, and end in 102 when shorter than 20 digits). It is
// exact, so the text made from it is exactly the stored decimal.

inline constexpr size_t OraVarnumSize = 22;

// The text of a VARNUM: plain decimal for integers of up to 40 digits and for
// every number whose decimal exponent lies between -7 and 20
// ("0.30000000000000004", "-42", "0.00000015"), else "d.dddE+nn"; "Inf" and
// "-Inf" for Oracle's infinities. Nothing for bytes that are no number.
std::optional<std::string> Ora_VarnumToText(const unsigned char* Bytes, size_t Size);

// A VARNUM for a decimal text ("12.50", "-1e-3", " 7 "); numbers with more
// than 40 significant digits are rounded to 40, as Oracle rounds them.
// Nothing for a text that is no decimal number, or one beyond Oracle's range
// (1E+126 and more); infinities are no decimal either.
std::optional<std::string> Ora_TextToVarnum(std::string_view Text);

// ---- DATE -------------------------------------------------------------------
//
// A DATE travels as 7 bytes: century + 100, year in the century + 100,
// month, day, hour + 1, minute + 1, second + 1.

inline constexpr size_t OraDateSize = 7;

// "YYYY/MM/DD HH:MM:SS" (a year before 1 gets a leading "-").
std::string Ora_DateToText(const unsigned char* Bytes);
// The 7 bytes of a text Db_IsDateText accepts; false for any other text.
bool Ora_TextToDate(std::string_view Text, unsigned char* Bytes);

// ---- TIMESTAMP --------------------------------------------------------------

// A timestamp text as the session's format gives it ("YYYY/MM/DD
// HH24:MI:SS.FF") with exactly Digits fraction digits: padded with zeros or
// cut, and without the "." when Digits is 0.
std::string Ora_TimestampText(std::string_view Text, int Digits);

// ---- Field descriptions -----------------------------------------------------

// What the client's describe data say about one result column.
struct TOraColumnInfo {
    uint16_t DataType = 0;     // ATTR_DATA_TYPE
    uint16_t DataSize = 0;     // ATTR_DATA_SIZE, bytes
    int Precision = 0;         // ATTR_PRECISION
    int Scale = 0;             // ATTR_SCALE
    bool Nullable = true;      // ATTR_IS_NULL
    bool CharSemantics = false;// ATTR_CHAR_USED
    uint16_t CharSize = 0;     // ATTR_CHAR_SIZE, characters
    uint8_t CharsetForm = 1;   // ATTR_CHARSET_FORM: 2 for the national set
};

// The Oracle type a described column has, for the shared type table.
TOracleType Ora_TypeOfColumn(const TOraColumnInfo& Info);

// The field description of a described column (without its name and
// origin): the shared type table, Required from the column's NOT NULL,
// National for the national character set, and the types the layer has no
// exact text form for (time zones, intervals, BFILE, XMLType, JSON, VECTOR,
// BOOLEAN, object types) marked read-only.
TFieldDesc Ora_FieldDescOfColumn(const TOraColumnInfo& Info);
