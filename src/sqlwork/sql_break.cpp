// "整形": breaks SQL lines before keywords and at commas.
#include "sqlwork/sqltools.h"

#include "sqlwork/forward_search.h"

#include <array>

namespace {

constexpr size_t ShortLine = 55;
constexpr int MaxPasses = 50;

// In order of priority, each with its leading blank (" OR" also starts " ORDER").
const std::array<const char*, 7> BreakKeys = {" FROM", " WHERE", " GROUP", " AND", " OR", " SELECT", " ("};

// Breaks one line as often as it qualifies and appends the pieces to Out.
// Returns whether it broke anything. The remaining line L is the tail of
// Line from Start on; searching Line from a position inside L is the same
// as searching L, so no tail is copied.
bool BreakLine(const std::string& Line, bool CommaBreak, std::vector<std::string>& Out)
{
    std::vector<TForwardSearch> Keys;
    Keys.reserve(BreakKeys.size());
    for (const char* Key : BreakKeys) Keys.emplace_back(Line, Key);
    TForwardSearch Comma(Line, ",");

    const int Size = static_cast<int>(Line.size());
    int Start = 0;  // bytes of Line already handed out
    bool Broke = false;
    for (;;) {
        const int Length = Size - Start;
        int P = 0;  // break position, 1-based in Line
        for (TForwardSearch& Key : Keys)
            if ((P = Key.PosFrom(Start + 2)) != 0) break;  // from byte 2 of L
        if (P == 0) {
            if (CommaBreak) P = Comma.PosFrom(Start + 1);
            else if (Length > static_cast<int>(ShortLine)) P = Comma.PosFrom(Start + static_cast<int>(ShortLine));
            if (P == Size) P = 0;  // a comma that ends the line is no break position
        }
        const int PieceLength = P == 0 ? 0 : P - Start;
        const bool Break = (PieceLength > 1 && Length > static_cast<int>(ShortLine)) || (P != 0 && CommaBreak);
        if (!Break) {
            if (Length > 0) Out.push_back(Line.substr(static_cast<size_t>(Start)));
            return Broke;
        }
        Out.push_back(Line.substr(static_cast<size_t>(Start), static_cast<size_t>(PieceLength)));
        Start = P;
        Broke = true;
    }
}

} // namespace

std::vector<std::string> BreakSqlLines(const std::vector<std::string>& Lines, bool CommaBreak)
{
    std::vector<std::string> Current = Lines;
    for (int Pass = 0; Pass < MaxPasses; ++Pass) {
        std::vector<std::string> Result;
        Result.reserve(Current.size());
        bool Broke = false;
        for (const std::string& Line : Current)
            if (BreakLine(Line, CommaBreak, Result)) Broke = true;
        Current = std::move(Result);
        if (!Broke) break;
    }
    return Current;
}
