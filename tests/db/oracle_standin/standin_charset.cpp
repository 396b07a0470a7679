#include "standin_charset.h"

#include <cstdlib>
#include <cstring>
#include <iconv.h>

namespace standin {

namespace {

// The length of the UTF-8 sequence that starts with Lead (1 for a stray byte).
size_t SequenceLength(unsigned char Lead)
{
    if (Lead >= 0xF0) return 4;
    if (Lead >= 0xE0) return 3;
    if (Lead >= 0xC0) return 2;
    return 1;
}

// True when the one character C has a Shift-JIS code (code page 932).
bool HasShiftJisCode(std::string_view C)
{
    static iconv_t Convert = iconv_open("CP932", "UTF-8");
    if (Convert == reinterpret_cast<iconv_t>(-1)) return true;
    char In[8] = {};
    std::memcpy(In, C.data(), std::min<size_t>(C.size(), sizeof In));
    char Out[16];
    char* InPtr = In;
    char* OutPtr = Out;
    size_t InLeft = C.size(), OutLeft = sizeof Out;
    iconv(Convert, nullptr, nullptr, nullptr, nullptr);
    return iconv(Convert, &InPtr, &InLeft, &OutPtr, &OutLeft) != static_cast<size_t>(-1) && InLeft == 0;
}

} // namespace

bool DatabaseIsShiftJis()
{
    const char* Set = std::getenv("TBLMNT_STANDIN_CHARSET");
    return Set && std::strcmp(Set, "JA16SJIS") == 0;
}

std::string ThroughDatabaseCharset(std::string_view Utf8)
{
    if (!DatabaseIsShiftJis()) return std::string(Utf8);
    std::string Out;
    Out.reserve(Utf8.size());
    for (size_t I = 0; I < Utf8.size();) {
        const size_t N = std::min(SequenceLength(static_cast<unsigned char>(Utf8[I])), Utf8.size() - I);
        const std::string_view C = Utf8.substr(I, N);
        if (N == 1 || HasShiftJisCode(C)) Out += C;
        else Out += '?';
        I += N;
    }
    return Out;
}

} // namespace standin
