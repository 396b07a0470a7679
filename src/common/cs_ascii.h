// Case-insensitive matching of ASCII letters: SQL words, user names, option
// and parameter names, component names.
//
// Only 'a'..'z' and 'A'..'Z' are folded. No locale is consulted (the
// program runs under the user's locale, where toupper may fold bytes of
// 0x80 and above), so UTF-8 sequences are never changed. Shift-JIS text whose
// trail bytes must not be folded goes through Cs_UpperSingleByte and
// Cs_PosFromNoCase instead.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr char Cs_AsciiUpper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

inline std::string Cs_AsciiUpper(std::string_view Text)
{
    std::string Result(Text);
    for (char& C : Result) C = Cs_AsciiUpper(C);
    return Result;
}

// The C locale's white space: blank, tab, line feed, vertical tab, form feed,
// carriage return. No byte of 0x80 and above is white space.
constexpr bool Cs_AsciiIsSpace(char C) { return C == ' ' || (C >= '\t' && C <= '\r'); }

// Text without the white space (Cs_AsciiIsSpace) at its start and end.
constexpr std::string_view Cs_AsciiTrim(std::string_view Text)
{
    size_t B = 0, E = Text.size();
    while (B < E && Cs_AsciiIsSpace(Text[B])) ++B;
    while (E > B && Cs_AsciiIsSpace(Text[E - 1])) --E;
    return Text.substr(B, E - B);
}

// Text has Prefix at Pos, without regard to the case of ASCII letters.
constexpr bool Cs_AsciiStartsWithNoCase(std::string_view Text, size_t Pos, std::string_view Prefix)
{
    if (Pos > Text.size() || Text.size() - Pos < Prefix.size()) return false;
    for (size_t I = 0; I < Prefix.size(); ++I)
        if (Cs_AsciiUpper(Text[Pos + I]) != Cs_AsciiUpper(Prefix[I])) return false;
    return true;
}

constexpr bool Cs_AsciiEqualNoCase(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && Cs_AsciiStartsWithNoCase(A, 0, B);
}

// First position at or after From where Sub occurs without regard to the case
// of ASCII letters; npos when none.
constexpr size_t Cs_AsciiFindNoCase(std::string_view Text, std::string_view Sub, size_t From = 0)
{
    for (size_t I = From; I <= Text.size() && Text.size() - I >= Sub.size(); ++I)
        if (Cs_AsciiStartsWithNoCase(Text, I, Sub)) return I;
    return std::string_view::npos;
}

constexpr bool Cs_AsciiContainsNoCase(std::string_view Text, std::string_view Sub)
{
    return Cs_AsciiFindNoCase(Text, Sub) != std::string_view::npos;
}
