#include "sqlwork/memo_text.h"

#include "common/cs_com6b.h"

#include <algorithm>

std::string ApplyEditPlan(const std::string& Text, const TEditPlan& Plan)
{
    std::string Out;
    Out.reserve(Text.size());
    size_t Done = 0;
    for (const TTextEdit& Edit : Plan.Edits) {
        const size_t Start = std::clamp<size_t>(static_cast<size_t>(std::max(Edit.Start, 0)), Done, Text.size());
        const size_t End = std::min(Text.size(), Start + static_cast<size_t>(std::max(Edit.Length, 0)));
        Out.append(Text, Done, Start - Done);
        Out += Edit.Insert;
        Done = End;
    }
    Out.append(Text, Done, std::string::npos);
    return Out;
}

TEditPlan MemoInsertPlan(const std::string& Text, int Caret, const std::string& Insert)
{
    const int P = std::clamp(Caret, 0, static_cast<int>(Text.size()));
    TEditPlan Plan;
    Plan.Edits.push_back({P, 0, Insert});
    Plan.Caret = P + static_cast<int>(Insert.size());
    return Plan;
}

int FindFromCaret(const std::string& Text, int Caret, const std::string& FindText)
{
    const int P = Cs_PosFromNoCase(Text, FindText, std::max(Caret, 0) + 1);
    return P > 0 ? P - 1 : -1;
}

// Each search starts right behind the text inserted last. The bytes from
// there on are still those of the original text, so the searches run on the
// original text upper-cased once (as Cs_PosFromNoCase would upper-case it)
// instead of on a rebuilt text each time.
TEditPlan ReplaceFromCaret(const std::string& Text, int Caret, const std::string& FindText,
                           const std::string& Replacement, bool All)
{
    const std::string UpperText = Cs_UpperSingleByte(Text);
    const std::string UpperFind = Cs_UpperSingleByte(FindText);
    TEditPlan Plan;
    int Shift = 0;  // growth of the text by the replacements so far
    int Next = std::max(Caret, 0) + 1;
    while (int P = Cs_PosFrom(UpperText, UpperFind, Next)) {
        Plan.Edits.push_back({P - 1, static_cast<int>(FindText.size()), Replacement});
        Shift += static_cast<int>(Replacement.size()) - static_cast<int>(FindText.size());
        Next = P + static_cast<int>(FindText.size());
        if (!All) {
            Plan.Caret = Next - 1 + Shift;  // directly after the inserted text
            return Plan;
        }
    }
    Plan.Caret = 0;
    return Plan;
}

int OverwriteLength(const std::string& Text, int Caret)
{
    if (Caret < 0 || Caret >= static_cast<int>(Text.size())) return 0;
    const unsigned char B = static_cast<unsigned char>(Text[static_cast<size_t>(Caret)]);
    if (B == 13 || B == 26) return 0;
    if (Cs_IsLeadByte(B) && Caret + 1 < static_cast<int>(Text.size())) return 2;
    return 1;
}

int OverwriteSpan(const std::string& Text, int Caret, int Characters)
{
    int End = Caret;
    for (int I = 0; I < Characters; ++I) {
        const int Length = OverwriteLength(Text, End);
        if (Length == 0) break;
        End += Length;
    }
    return End - Caret;
}

bool IsKeptCharacter(unsigned Code)
{
    return Code >= 32 || Code == 13 || Code == 8 || Code == 3 || Code == 22 || Code == 24;
}
