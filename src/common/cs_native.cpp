#include "cs_native.h"
#include "cs_sjis.h"

#include <cerrno>
#include <unistd.h>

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

bool Cs_WriteAllAndSync(int Fd, const char* Data, size_t Size)
{
    size_t Done = 0;
    while (Done < Size) {
        ssize_t N = ::write(Fd, Data + Done, Size - Done);
        if (N < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        Done += static_cast<size_t>(N);
    }
    return ::fsync(Fd) == 0;
}
