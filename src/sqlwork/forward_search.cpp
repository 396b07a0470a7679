#include "sqlwork/forward_search.h"

#include "common/cs_com6b.h"

#include <utility>

namespace {
inline unsigned char ByteAt(const std::string& Text, int Position) // 1-based
{
    return static_cast<unsigned char>(Text[static_cast<size_t>(Position - 1)]);
}
} // namespace

TForwardSearch::TForwardSearch(const std::string& Text, std::string Sub)
    : Text(Text), Sub(std::move(Sub)),
      Reusable(!this->Sub.empty() && !Cs_IsLeadByte(static_cast<unsigned char>(this->Sub[0])))
{
}

int TForwardSearch::PosFrom(int Start)
{
    if (Start < 1) Start = 1;
    if (From != 0 && Start == From) return Found;
    const int Result = Answer(Start);
    From = Start;
    Found = Result;
    return Result;
}

// Cs_PosFrom judges character boundaries by walking the text from Start. Two
// walks that start at different places agree from the first position that
// both reach on, and a byte that is no lead byte always ends a character
// (alone or as a trail byte). That is what lets an earlier answer stand.
int TForwardSearch::Answer(int Start) const
{
    const int Size = static_cast<int>(Text.size());
    if (Start > Size) return 0;
    if (!Reusable || From == 0 || Start < From || (Found != 0 && Found < Start))
        return Cs_PosFrom(Text, Sub, Start);

    // The byte before Start ends a character in the remembered walk too: both
    // walks are the same from Start on.
    if (!Cs_IsLeadByte(ByteAt(Text, Start - 1))) return Found;

    // Otherwise the walks can differ only over the run of lead bytes from
    // Start on and agree again after the first other byte F. No occurrence
    // can begin inside the run (Sub begins with no lead byte), so F is the
    // one place where the answer may change.
    int F = Start;
    while (F <= Size && Cs_IsLeadByte(ByteAt(Text, F))) ++F;
    if (F > Size) return 0;
    const std::string Window = Text.substr(static_cast<size_t>(Start - 1), static_cast<size_t>(F - Start) + Sub.size());
    if (Cs_PosFrom(Window, Sub, 1) > 0) return F;
    if (Found == F) return Cs_PosFrom(Text, Sub, F + 1);
    return Found;
}
