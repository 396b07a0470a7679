#include "cs_native.h"
#include "cs_sjis.h"

namespace {
bool IsAscii(const std::string& S)
{
    for (char C : S)
        if (static_cast<unsigned char>(C) >= 0x80) return false;
    return true;
}
} // namespace

std::string Cs_NativeName(const std::string& Sjis)
{
    return IsAscii(Sjis) ? Sjis : Cs_SjisToUtf8(Sjis);
}

std::string Cs_FromNative(const std::string& Native)
{
    return IsAscii(Native) ? Native : Cs_Utf8ToSjis(Native);
}
