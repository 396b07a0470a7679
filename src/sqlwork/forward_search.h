// Cs_PosFrom for one text searched again and again from starts that only move
// forward (a long line broken piece after piece). An earlier answer is reused
// while it provably still holds, so the whole series of searches over a line
// costs about one walk over it instead of one walk per search.
#pragma once

#include <string>

class TForwardSearch {
public:
    // Text must outlive the object.
    TForwardSearch(const std::string& Text, std::string Sub);

    // Exactly Cs_PosFrom(Text, Sub, Start).
    int PosFrom(int Start);

private:
    int Answer(int Start) const;

    const std::string& Text;
    std::string Sub;
    bool Reusable;   // Sub begins with a byte that is no lead byte
    int From = 0;    // start of the remembered search, 0 when there is none
    int Found = 0;   // its result
};
