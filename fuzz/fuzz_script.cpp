// Fuzz target for the SQL script reader of --run-script (Db_ReadScript,
// Db_ScriptToUtf8) on random script files.
//
// Promises checked: any bytes become valid UTF-8 text, kept byte for byte
// when they were UTF-8 already; each statement is a piece of the script as
// written (trimmed, without its closing ";"), never empty, and never holds a
// ";" that ends a statement (outside literals and comments) unless it is a
// PL/SQL unit; line numbers lie inside the script and never go back.
#include "db/sql_lexer.h"
#include "db/tools/db_script.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The script's lines joined by LF, as the reader sees them (a CR before each
// line end dropped).
std::string AsRead(std::string_view Text, int& Lines)
{
    std::string Out;
    Lines = 0;
    size_t Pos = 0;
    for (;;) {
        size_t End = Text.find('\n', Pos);
        if (End == std::string_view::npos) End = Text.size();
        std::string_view Line = Text.substr(Pos, End - Pos);
        if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
        Out.append(Line);
        ++Lines;
        if (End == Text.size()) break;
        Out += '\n';
        Pos = End + 1;
    }
    return Out;
}

bool IsSpace(char C) { return C == ' ' || (C >= '\t' && C <= '\r'); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    fuzz::Show("script", Bytes);

    bool ShiftJis = false;
    const std::string Text = Db_ScriptToUtf8(Bytes, ShiftJis);
    FUZZ_CHECK(fuzz::ValidUtf8(Text));
    if (!ShiftJis) {
        const bool Bom = Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
        FUZZ_CHECK(Text == (Bom ? Bytes.substr(3) : Bytes));
    }

    int Lines = 0;
    const std::string Read = AsRead(Text, Lines);
    int Previous = 1;
    for (const TScriptItem& Item : Db_ReadScript(Text)) {
        fuzz::Show("item", Item.Text);
        FUZZ_CHECK(Item.Line >= Previous && Item.Line <= Lines);
        Previous = Item.Line;
        if (Item.Kind != TScriptItem::TKind::Statement && Item.Kind != TScriptItem::TKind::Block) continue;
        const std::string& S = Item.Text;
        FUZZ_CHECK(!S.empty() && !IsSpace(S.front()) && !IsSpace(S.back()));
        // EXECUTE wraps its statement; every other statement is written out in the script.
        const bool Wrapped = Item.Kind == TScriptItem::TKind::Block && S.compare(0, 6, "BEGIN ") == 0 &&
                             S.size() >= 12 && S.compare(S.size() - 6, 6, "; END;") == 0;
        if (!Wrapped) FUZZ_CHECK(Read.find(S) != std::string::npos);
        if (Item.Kind == TScriptItem::TKind::Statement) {
            FUZZ_CHECK(S.back() != ';');
            const TSqlTokens Tokens = Sql_Tokenize(S);
            FUZZ_CHECK(!Tokens.Tokens.empty() || Tokens.Unterminated);
            for (const TSqlToken& T : Tokens.Tokens) FUZZ_CHECK(!Sql_IsSymbol(T, ";"));
        }
    }
    return 0;
}
