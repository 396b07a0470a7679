#include "app/error_display.h"

#include "common/cs_sjis.h"

#include <cstring>

namespace {

// True when Text is well-formed UTF-8 holding at least one non-ASCII
// character. Shift-JIS double-byte text fails this test: its lead bytes
// 0x81-0x9F cannot start a UTF-8 sequence and its trail bytes are mostly
// not continuation bytes.
bool IsUtf8BeyondAscii(const std::string& Text)
{
    bool Beyond = false;
    const size_t N = Text.size();
    for (size_t I = 0; I < N;) {
        const unsigned char B = static_cast<unsigned char>(Text[I]);
        if (B < 0x80) {
            ++I;
            continue;
        }
        size_t Length;
        unsigned Min;
        if (B >= 0xC2 && B <= 0xDF) { Length = 2; Min = 0x80; }
        else if (B >= 0xE0 && B <= 0xEF) { Length = 3; Min = 0x800; }
        else if (B >= 0xF0 && B <= 0xF4) { Length = 4; Min = 0x10000; }
        else return false;
        if (I + Length > N) return false;
        unsigned Code = B & (0xFF >> (Length + 1));
        for (size_t K = 1; K < Length; ++K) {
            const unsigned char C = static_cast<unsigned char>(Text[I + K]);
            if ((C & 0xC0) != 0x80) return false;
            Code = (Code << 6) | (C & 0x3F);
        }
        if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return false;
        Beyond = true;
        I += Length;
    }
    return Beyond;
}

} // namespace

std::string App_ErrorDisplayText(const char* What)
{
    if (!What || !*What) return Cs_Utf8ToSjis("原因不明のエラーが発生しました");
    const std::string Text(What);
    return IsUtf8BeyondAscii(Text) ? Cs_Utf8ToSjis(Text) : Text;
}
