/*
 * Decodes and encodes single UTF-8 sequences and classifies whole texts. Cs_Utf8Sequence is the
 * one validator: Cs_IsUtf8Text walks a text by the lengths it returns and fails at the first 0.
 * After such a 0, Cs_Utf8InvalidLength tells a reader how far to skip. Cs_AppendUtf8 writes back
 * any code point that Cs_Utf8Sequence accepts, in the same byte form.
 */
#include "common/cs_utf8.h"

size_t Cs_Utf8Sequence(std::string_view Text, char32_t& Code)
{
    if (Text.empty()) return 0;
    const unsigned char B = static_cast<unsigned char>(Text[0]);
    if (B < 0x80) {
        Code = B;
        return 1;
    }
    size_t N;
    char32_t Min;
    // Lead bytes 0xC0 and 0xC1 fall to the reject branch because they could only begin overlong
    // two-byte forms; 0xF5 and above would pass U+10FFFF.
    if (B >= 0xC2 && B <= 0xDF) {
        N = 2;
        Code = B & 0x1F;
        Min = 0x80;
    } else if (B >= 0xE0 && B <= 0xEF) {
        N = 3;
        Code = B & 0x0F;
        Min = 0x800;
    } else if (B >= 0xF0 && B <= 0xF4) {
        N = 4;
        Code = B & 0x07;
        Min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of Text is rejected before any byte past the view is read.
    if (N > Text.size()) return 0;
    for (size_t I = 1; I < N; ++I) {
        const unsigned char C = static_cast<unsigned char>(Text[I]);
        if ((C & 0xC0) != 0x80) return 0;
        Code = (Code << 6) | (C & 0x3F);
    }
    // Example: E0 80 80 decodes to 0, which is below Min 0x800, so the overlong form gives 0. ED
    // A0 80 decodes to 0xD800, a surrogate, and gives 0 too.
    if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
    return N;
}

size_t Cs_Utf8InvalidLength(std::string_view Text)
{
    if (Text.empty()) return 0;
    const unsigned char B = static_cast<unsigned char>(Text[0]);
    size_t N = 1;
    if (B >= 0xF0) N = 4;
    else if (B >= 0xE0) N = 3;
    else if (B >= 0xC0) N = 2;
    // Clamping keeps a cut sequence at the end inside Text. The loop returns at least 1, so a
    // non-empty text always moves a reader forward.
    if (N > Text.size()) N = Text.size();
    for (size_t I = 1; I < N; ++I)
        if ((static_cast<unsigned char>(Text[I]) & 0xC0) != 0x80) return I;
    return N;
}

void Cs_AppendUtf8(std::string& Out, char32_t Code)
{
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

bool Cs_IsUtf8Text(std::string_view Bytes)
{
    bool Beyond = false;
    while (!Bytes.empty()) {
        char32_t Code;
        const size_t N = Cs_Utf8Sequence(Bytes, Code);
        if (N == 0) return false;
        // Only a multi-byte character sets Beyond, so an empty or pure ASCII text yields false.
        if (N > 1) Beyond = true;
        Bytes.remove_prefix(N);
    }
    return Beyond;
}

bool Cs_IsAscii(std::string_view Text)
{
    for (char C : Text)
        if (static_cast<unsigned char>(C) >= 0x80) return false;
    return true;
}
