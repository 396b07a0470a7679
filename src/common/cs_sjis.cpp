#include "common/cs_sjis.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

// One iconv descriptor per direction and thread; iconv keeps shift state, so a
// descriptor must not be shared between threads.
class TConverter {
public:
    TConverter(const char* To, const char* From) : Cd(iconv_open(To, From))
    {
        if (Cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert from ") + From + " to " + To);
    }
    ~TConverter() { iconv_close(Cd); }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    // Converts In; each input position that cannot be converted is skipped by
    // SkipBytes(position) bytes and Replacement is written in its place.
    template <class SkipFn>
    std::string Run(const std::string& In, const std::string& Replacement, SkipFn SkipBytes, bool* Replaced)
    {
        iconv(Cd, nullptr, nullptr, nullptr, nullptr);
        std::string Out;
        Out.resize(In.size() * 2 + 16);
        char* Src = const_cast<char*>(In.data());
        size_t SrcLeft = In.size();
        size_t Done = 0;
        while (SrcLeft > 0) {
            char* Dst = Out.data() + Done;
            size_t DstLeft = Out.size() - Done;
            size_t R = iconv(Cd, &Src, &SrcLeft, &Dst, &DstLeft);
            Done = Out.size() - DstLeft;
            if (R != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                Out.resize(Out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: an unconvertible or incomplete sequence.
            size_t Skip = SkipBytes(reinterpret_cast<const unsigned char*>(Src), SrcLeft);
            if (Skip > SrcLeft) Skip = SrcLeft;
            Src += Skip;
            SrcLeft -= Skip;
            if (Out.size() - Done < Replacement.size() + 16) Out.resize(Out.size() * 2 + Replacement.size());
            Out.replace(Done, Replacement.size(), Replacement);
            Done += Replacement.size();
            if (Replaced) *Replaced = true;
        }
        Out.resize(Done);
        return Out;
    }

private:
    iconv_t Cd;
};

// Length of the UTF-8 sequence starting at P (at least 1, never past Left).
size_t Utf8SequenceLength(const unsigned char* P, size_t Left)
{
    size_t N = 1;
    if (P[0] >= 0xF0) N = 4;
    else if (P[0] >= 0xE0) N = 3;
    else if (P[0] >= 0xC0) N = 2;
    if (N > Left) N = Left;
    for (size_t I = 1; I < N; ++I)
        if ((P[I] & 0xC0) != 0x80) return I;
    return N;
}

} // namespace

std::string Cs_SjisToUtf8(const std::string& Sjis)
{
    thread_local TConverter Conv("UTF-8", "CP932");
    // One undecodable byte at a time, so a lone lead byte does not swallow
    // the character after it.
    return Conv.Run(Sjis, "\xEF\xBF\xBD", [](const unsigned char*, size_t) { return size_t(1); }, nullptr);
}

std::string Cs_Utf8ToSjis(const std::string& Utf8)
{
    thread_local TConverter Conv("CP932", "UTF-8");
    return Conv.Run(Utf8, "?", Utf8SequenceLength, nullptr);
}

bool Cs_Utf8FitsSjis(const std::string& Utf8)
{
    thread_local TConverter Conv("CP932", "UTF-8");
    bool Replaced = false;
    Conv.Run(Utf8, "?", Utf8SequenceLength, &Replaced);
    return !Replaced;
}
