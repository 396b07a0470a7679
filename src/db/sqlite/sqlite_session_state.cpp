/*
 * Turns the settings of an ALTER SESSION SET statement into a change of the shared session state.
 * Sqlite_PrepareAlterSession reads each NAME = value pair from the reader and applies all of them
 * with Apply to a copy of the state; Apply raises on the first refused setting. It then returns an
 * action that writes the copy back over the shared state when the action is executed. A statement
 * with one bad setting therefore raises while it is being prepared and leaves the state as it was.
 */
#include "db/sqlite/sqlite_session_state.h"

#include "db/sqlite/sqlite_ddl_support.h"
#include "db/sqlite/sqlite_oracle_functions.h"

#include <vector>

namespace {

struct TSetting {
    std::string Name;    // upper case
    std::string Value;   // as written, without quotes
};

// Moves past the value token even when its kind is refused. A string literal or quoted name gives
// its contents, and a word or number gives its text as written.
std::string ValueOf(TDdlReader& R)
{
    if (R.AtEnd()) throw EDatabaseError(DdlOraText::MissingExpression);
    const TSqlToken& T = R.Current();
    ++R.Pos;
    if (T.Kind == TSqlTokenKind::String) return Sql_StringValue(T);
    if (T.Kind == TSqlTokenKind::QuotedName) return Sql_NameOf(T);
    if (T.Kind == TSqlTokenKind::Word || T.Kind == TSqlTokenKind::Number) return std::string(T.Text);
    throw EDatabaseError(DdlOraText::MissingExpression);
}

bool OneOf(const std::string& Value, std::initializer_list<std::string_view> Words)
{
    for (std::string_view W : Words)
        if (Ddl_SameName(Value, W)) return true;
    return false;
}

// Applies one setting to State; raises Oracle's refusal.
void Apply(TSqliteSessionState& State, const TSetting& S)
{
    const std::string& N = S.Name;
    const std::string& V = S.Value;
    auto Differs = [&](const std::string& Why) {
        Ddl_Unsupported("ALTER SESSION SET " + N + " = " + V + " (" + Why + ")");
    };
    if (N == "CURRENT_SCHEMA") {
        if (!Ddl_SameName(V, State.Owner)) throw EDatabaseError("ORA-01435: user does not exist");
    } else if (N == "NLS_DATE_FORMAT" || N == "NLS_TIMESTAMP_FORMAT") {
        std::string Text, Error;
        const bool Stamp = N == "NLS_TIMESTAMP_FORMAT";
        // A mask is accepted only when it can format a sample timestamp. The formatter's own error
        // text is what gets raised, and the old mask stays in place.
        if (!Ora_DateToChar("2001/02/03 04:05:06.123456", V, Text, Error)) throw EDatabaseError(Error);
        (Stamp ? State.TimestampFormat : State.DateFormat) = V;
    } else if (N == "NLS_LENGTH_SEMANTICS") {
        if (!OneOf(V, {"BYTE", "CHAR"})) throw EDatabaseError("ORA-12705: Cannot access NLS data files or invalid environment specified");
        State.CharSemantics = Ddl_SameName(V, "CHAR");
    } else if (N == "NLS_LANGUAGE" || N == "NLS_DATE_LANGUAGE") {
        if (!OneOf(V, {"AMERICAN", "ENGLISH"})) Differs("the engine's month and day names are English");
    } else if (N == "NLS_TERRITORY") {
        if (!OneOf(V, {"AMERICA"})) Differs("the engine keeps AMERICA's number and date conventions");
    } else if (N == "NLS_NUMERIC_CHARACTERS") {
        if (V != ".,") Differs("the engine writes numbers with the point \".\" and the group separator \",\"");
    } else if (N == "NLS_SORT" || N == "NLS_COMP") {
        if (!OneOf(V, {"BINARY"})) Differs("the engine compares texts by their bytes");
    } else if (N == "NLS_CALENDAR") {
        if (!OneOf(V, {"GREGORIAN"})) Differs("the engine's calendar is the Gregorian one");
    } else if (N == "NLS_CURRENCY" || N == "NLS_ISO_CURRENCY" || N == "NLS_DUAL_CURRENCY" || N == "NLS_TIMESTAMP_TZ_FORMAT"
               || N == "NLS_NCHAR_CONV_EXCP") {
        // Read by nothing the engine has (no currency masks, no time zones).
    } else {
        Ddl_Unsupported("ALTER SESSION SET " + N);
    }
}

} // namespace

std::unique_ptr<TDbCursor> Sqlite_PrepareAlterSession(std::shared_ptr<TSqliteSessionState> State, TDdlReader& R)
{
    if (!R.TakeWord("SET")) {
        std::string What = "ALTER SESSION";
        // Names at most two words of the clause: ALTER SESSION ENABLE PARALLEL DML gives "ALTER
        // SESSION ENABLE PARALLEL".
        for (size_t I = 0; I < 2 && !R.AtEnd() && R.Current().Kind == TSqlTokenKind::Word; ++I, ++R.Pos)
            What += " " + Ddl_Upper(R.Current().Text);
        Ddl_Unsupported(What);
    }
    std::vector<TSetting> Settings;
    // Settings follow one another with no separator until the end of the text, and at least one is
    // required.
    do {
        TSetting S;
        S.Name = R.TakeName(DdlOraText::MissingOption);
        R.ExpectSymbol("=", DdlOraText::MissingOption);
        S.Value = ValueOf(R);
        Settings.push_back(std::move(S));
    } while (!R.AtEnd());
    // Checked on a copy: all of them or none.
    TSqliteSessionState Checked = *State;
    // Apply compares names to upper-case literals, so it relies on TakeName giving Name in upper
    // case.
    for (const TSetting& S : Settings) Apply(Checked, S);
    return Sqlite_Action([State, Checked] { *State = Checked; }, "ORA-01036: illegal variable name/number");
}
