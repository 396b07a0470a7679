// Shift-JIS files that other programs read (settings, SQL files, CREATE
// TABLE and DROP scripts, memory slots): a character that code page 932 has
// no code for is never written as a run code, nor as "?" without a word. The
// user is told which characters and decides; this is the one question every
// writer asks.
#pragma once

#include <string>
#include <vector>

// A character a Shift-JIS file cannot hold.
struct TUnconvertible {
    char32_t Code;  // Unicode code point
    int Line;       // 1-based line of its first occurrence; 0 for a text without lines
};

// The characters of a core text (lines ended by LF or CR LF) that a
// Shift-JIS file cannot hold, each once, in order of first occurrence.
std::vector<TUnconvertible> Cs_SjisUnconvertible(const std::string& Sjis);

// "U+20AC" for a code point.
std::string Cs_CodePointName(char32_t Code);

// Asks whether FileName (Shift-JIS, as shown) is to be written with "?" for
// the characters of Lost (the first few named, each by code, glyph and
// line). Note (Shift-JIS, may be empty) comes first. True: write.
bool Cs_ConfirmUnconvertible(const std::string& FileName, const std::vector<TUnconvertible>& Lost,
                             const std::string& Note = std::string());

// The bytes of a Shift-JIS file holding the core text Sjis: run codes become
// their look-alike's code or "?", and when any becomes "?" the user is asked
// first. False when the user declined: nothing is to be written.
bool Cs_SjisFileContent(const std::string& FileName, const std::string& Sjis, std::string& Bytes);
