// The one conversion pair between the system's Shift-JIS texts and UTF-8,
// and the plain code page 932 forms for files.
//
// The pair is lossless for the run. Text from the screens or the database
// keeps every code point on its way through the Shift-JIS core and back:
// - A character that code page 932 holds becomes its code, exactly as the
//   code page converts it.
// - Any other character gets a double-byte code of the run, given on first
//   use from lead bytes that Shift-JIS leaves wholly unassigned (0x85, 0x86,
//   0xEB, 0xEC, 0xEF, 940 codes; never the user-defined area 0xF0-0xF9 that
//   real external characters use), and turns back into itself. So do the
//   characters that the code page would turn into a look-alike (WAVE DASH
//   U+301C into U+FF5E, U+2016 into U+2225, U+2212 into U+FF0D, the cent,
//   pound, yen and not signs, EM DASH, OVERLINE). The byte rules count such
//   a code as one double-byte character.
// - Invalid UTF-8 becomes U+FFFD (one per invalid sequence), itself kept with
//   a run code; a Shift-JIS byte that is no character (a lone lead byte, an
//   unassigned code) becomes U+FFFD.
//
// Run codes must never reach a file: a file written in Shift-JIS goes
// through Cs_SjisToCp932 and the question of cs_sjis_file.h.
#pragma once

#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

std::string Cs_SjisToUtf8(const std::string& Sjis);
// Throws ECsRunCodesFull when a character needs a run code and none is left.
std::string Cs_Utf8ToSjis(const std::string& Utf8);

// For the text of a message only: as Cs_Utf8ToSjis, but a character that
// finds the run's codes used up is shown as the geta mark "〓" instead of
// raising (an error being reported must not fail on its own text).
std::string Cs_Utf8ToSjisForMessage(const std::string& Utf8);

// Raised when a character needs a run code and all 940 are given. What was
// converted before keeps its codes; the operation that needed the character
// stops. what() is Japanese UTF-8 naming the character by its code.
class ECsRunCodesFull : public std::runtime_error {
public:
    explicit ECsRunCodesFull(char32_t Character);
    char32_t Character() const { return Code; }

private:
    char32_t Code;
};

// The double-byte codes of one run. The program uses one table (Cs_RunCodes);
// tests and the fuzz target make their own.
class TSjisRunCodes {
public:
    static constexpr int Capacity = 940;

    // The code (lead byte in the high byte) that stands for Character, given
    // on first use. Throws ECsRunCodesFull when a new one is needed and none is left.
    uint16_t CodeOf(char32_t Character);
    // The character Code stands for; 0 when the code is not given.
    char32_t CharacterOf(uint16_t Code) const;
    int Count() const;

    static bool IsRunLeadByte(unsigned char Byte)
    {
        return Byte == 0x85 || Byte == 0x86 || Byte == 0xEB || Byte == 0xEC || Byte == 0xEF;
    }

private:
    mutable std::mutex Lock;
    std::unordered_map<char32_t, uint16_t> Codes;
    std::vector<char32_t> Characters;  // by order of giving
};

TSjisRunCodes& Cs_RunCodes();

// The pair on a table of one's own.
std::string Cs_SjisToUtf8(const std::string& Sjis, const TSjisRunCodes& Codes);
std::string Cs_Utf8ToSjis(const std::string& Utf8, TSjisRunCodes& Codes);

// ---- Code page 932 as files hold it ------------------------------------------

// A file's Shift-JIS bytes as UTF-8, run codes not consulted (a file never
// holds them): bytes that are no character become U+FFFD.
std::string Cs_Cp932ToUtf8(const std::string& Bytes);

// UTF-8 as code page 932 bytes for a file: a look-alike becomes the code
// page's code for it (U+301C as 0x8160); a character without any code
// becomes "?" and is added to Missing once, in order of first occurrence
// (invalid UTF-8 counts as U+FFFD), with the byte offset of that occurrence
// in Offsets when it is given.
std::string Cs_Utf8ToCp932(const std::string& Utf8, std::vector<char32_t>& Missing,
                           std::vector<size_t>* Offsets = nullptr);

// A core text as code page 932 bytes for a file: every run code becomes the
// code page's code of its look-alike, or "?" (its character then added to
// Missing once, as above); every other byte stays as it is.
std::string Cs_SjisToCp932(const std::string& Sjis, std::vector<char32_t>& Missing,
                           std::vector<size_t>* Offsets = nullptr);
std::string Cs_SjisToCp932(const std::string& Sjis, const TSjisRunCodes& Codes, std::vector<char32_t>& Missing,
                           std::vector<size_t>* Offsets = nullptr);

// True when Utf8 can be written as code page 932 without a "?".
bool Cs_Utf8FitsSjis(const std::string& Utf8);
