// The one conversion pair between Shift-JIS (CP932) and UTF-8.
//
// Bytes that cannot be converted are never dropped silently nor turned into a
// different valid text: each undecodable byte (for example a lone lead byte)
// becomes U+FFFD in UTF-8, and each character that CP932 cannot hold becomes
// "?" (0x3F) in Shift-JIS. Valid input converts losslessly both ways.
#pragma once
#include <string>

std::string Cs_SjisToUtf8(const std::string& Sjis);
std::string Cs_Utf8ToSjis(const std::string& Utf8);
// True when Utf8 converts to CP932 without a replacement.
bool Cs_Utf8FitsSjis(const std::string& Utf8);
