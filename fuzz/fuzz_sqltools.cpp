// Fuzz target for "解析" and "整形": any bytes, as editor lines, must neither
// crash nor hang, line breaking must only cut lines, and the forward search
// behind it must answer exactly what Cs_PosFrom answers.
#include "common/cs_com6b.h"
#include "sqlwork/forward_search.h"
#include "sqlwork/sqltools.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Stops the run with a trap instruction when a promise is broken, printing nothing.
void Check(bool Condition)
{
    if (!Condition) __builtin_trap();
}

// Concatenates without separators, so equal joins mean line breaking only cut lines and never
// added, dropped or changed a byte.
std::string Joined(const std::vector<std::string>& Lines)
{
    std::string All;
    for (const std::string& Line : Lines) All += Line;
    return All;
}

void CheckForwardSearch(const std::string& Text, uint8_t Steps)
{
    // Steps rotates right by two bits per substring, so each substring gets its own stride of 1 to
    // 4; for example, Steps 6 gives stride 3, then rotates to 129, which gives stride 2.
    for (const char* Sub : {" FROM", ",", " (", "\x81"}) {
        TForwardSearch Search(Text, Sub);
        const int Step = 1 + (Steps & 3);
        // Start is 1-based and runs to one past the last byte, so a search from the end is
        // compared as well.
        for (int Start = 1; Start <= static_cast<int>(Text.size()) + 1; Start += Step)
            Check(Search.PosFrom(Start) == Cs_PosFrom(Text, Sub, Start));
        Steps = static_cast<uint8_t>((Steps >> 2) | (Steps << 6));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    // Byte 0 is the flags byte, so empty input has nothing to test.
    if (Size == 0) return 0;
    const uint8_t Flags = Data[0];
    const std::string Text(reinterpret_cast<const char*>(Data + 1), Size - 1);

    std::vector<std::string> Lines;
    size_t Start = 0;
    // Each LF splits, so empty text gives one empty line and a trailing LF gives a trailing empty
    // line.
    for (;;) {
        const size_t End = Text.find('\n', Start);
        Lines.push_back(Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
        if (End == std::string::npos) break;
        Start = End + 1;
    }

    const LiftResult Lifted = LiftSqlFromSource(Lines);
    Check(Lifted.Lines.size() <= Lines.size());
    Check(Lifted.Alias.size() <= 512 && Lifted.TableName.size() <= 512);

    const bool CommaBreak = Flags & 1;
    const std::vector<std::string> Broken = BreakSqlLines(Lines, CommaBreak);
    Check(Joined(Broken) == Joined(Lines));
    for (const std::string& Piece : Broken) Check(!Piece.empty());
    // The lifted lines get the opposite comma setting, so both settings run on every input.
    const std::vector<std::string> BrokenLift = BreakSqlLines(Lifted.Lines, !CommaBreak);
    Check(Joined(BrokenLift) == Joined(Lifted.Lines));

    // Cs_PosFrom rescans from every start position, so long texts are skipped to bound the cost.
    if (Text.size() < 4096) CheckForwardSearch(Text, Flags);
    return 0;
}
