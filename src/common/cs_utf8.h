// UTF-8 sequences: reading one character, writing one, and telling a UTF-8
// text from a Shift-JIS one. Every reader of UTF-8 in the system goes
// through these, so that all of them agree on what is valid.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Length of the valid UTF-8 sequence at the start of Text and its code point
// in Code; 0 when the bytes there are no valid UTF-8 (an empty text, a stray
// continuation byte, a cut sequence, an overlong form, a surrogate, a code
// above U+10FFFF).
size_t Cs_Utf8Sequence(std::string_view Text, char32_t& Code);

// How many bytes a reader skips at an invalid sequence: the bytes its first
// byte announces, up to the first that does not continue it (at least 1).
size_t Cs_Utf8InvalidLength(std::string_view Text);

// Appends the UTF-8 form of Code (a code point that is no surrogate).
void Cs_AppendUtf8(std::string& Out, char32_t Code);

// True when Bytes is valid UTF-8 holding at least one character outside
// ASCII: the sign that a file or text is UTF-8 rather than Shift-JIS, whose
// double-byte characters are no valid UTF-8 (a UTF-8 byte order mark at the
// start counts as such a character).
bool Cs_IsUtf8Text(std::string_view Bytes);

// True when every byte of Text is ASCII.
bool Cs_IsAscii(std::string_view Text);
