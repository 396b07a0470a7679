/*
 * Rewrites Oracle-flavoured SQL text into a form SQLite accepts, and turns SQLite's result column
 * names back into Oracle's spelling. Sqlite_RewriteOracleWords runs three stages in order. First
 * comes a token pass that renumbers placeholders, makes divisions real, and turns sequence
 * references, DATE literals and bare SYSDATE into calls. Then date sums and || chains are
 * rewritten one at a time. Each of those later rounds lexes the whole text again through
 * TExpressionTokens, which pairs parentheses and CASE/END and measures operands forwards and
 * backwards. Sqlite_OracleColumnName reverses the generated spellings through OracleSpelling.
 */
#include "db/sqlite/sqlite_rewrite.h"

#include "common/cs_ascii.h"
#include "db/db_error.h"
#include "db/sql_lexer.h"

#include <array>
#include <cctype>
#include <vector>

namespace {

bool IsNameToken(const TSqlToken& T) { return T.Kind == TSqlTokenKind::Word || T.Kind == TSqlTokenKind::QuotedName; }

// Unquoted names are folded to upper case, so seq and SEQ give the same sequence; quoted names
// keep the spelling Sql_NameOf returns.
std::string FoldName(const TSqlToken& T)
{
    return T.Kind == TSqlTokenKind::Word ? Cs_AsciiUpper(Sql_NameOf(T)) : Sql_NameOf(T);
}

// Wraps Text in single quotes and doubles each quote inside: O'K becomes 'O''K'.
std::string Literal(const std::string& Text)
{
    std::string S = "'";
    for (char C : Text) {
        if (C == '\'') S += '\'';
        S += C;
    }
    return S + "'";
}

// ---- Stage 1: single words --------------------------------------------------------------

// Words after which a "/" cannot be a division (none in valid SQL; kept
// out so that nothing but divisions is touched).
bool IsClauseWordForDivision(const TSqlToken& T)
{
    return Sql_IsWord(T, "SELECT") || Sql_IsWord(T, "WHERE") || Sql_IsWord(T, "AND") || Sql_IsWord(T, "OR")
        || Sql_IsWord(T, "NOT") || Sql_IsWord(T, "BY") || Sql_IsWord(T, "THEN") || Sql_IsWord(T, "ELSE") || Sql_IsWord(T, "WHEN");
}

// SQLite's highest placeholder number.
constexpr int SqliteMaxPlaceholder = 32766;

// The placeholder ":k" as SQLite's "?k".
void RewritePlaceholder(const std::vector<TSqlToken>& T, size_t I, std::string& Out, std::string_view Sql, size_t& Copied)
{
    const TSqlToken& Number = T[I + 1];
    int Value = 0;
    for (char C : Number.Text) {
        // The 100000 bound is checked before each multiply, so the value stops far below int
        // overflow; any non-digit also refuses the placeholder.
        if (C < '0' || C > '9' || Value > 100000) throw EDatabaseError("ORA-01036: illegal variable name/number");
        Value = Value * 10 + (C - '0');
    }
    if (Value < 1 || Value > SqliteMaxPlaceholder) throw EDatabaseError("ORA-01036: illegal variable name/number");
    // Copies the text up to the colon, then writes ? and the digits as written, so :3 becomes ?3
    // and :03 becomes ?03; Copied then moves past the number.
    Out.append(Sql.substr(Copied, T[I].Offset - Copied));
    Out += '?';
    Out.append(Number.Text);
    Copied = Number.Offset + Number.Text.size();
}

bool IsSequenceWord(const TSqlToken& T) { return Sql_IsWord(T, "NEXTVAL") || Sql_IsWord(T, "CURRVAL"); }

// True when a token can end the left operand of a binary operator.
bool EndsOperand(const TSqlToken& T)
{
    return T.Kind == TSqlTokenKind::Number || T.Kind == TSqlTokenKind::String || T.Kind == TSqlTokenKind::QuotedName
        || Sql_IsSymbol(T, ")") || (T.Kind == TSqlTokenKind::Word && !IsClauseWordForDivision(T));
}

std::string RewriteWords(std::string_view Sql)
{
    // Returns the input untouched when none of the text that could start a rewrite appears; VAL
    // covers NEXTVAL and CURRVAL. The test is on raw text, so a hit inside a literal only costs a
    // lexing pass.
    if (!Cs_AsciiContainsNoCase(Sql, "SYSDATE") && Sql.find(':') == std::string_view::npos && Sql.find('?') == std::string_view::npos
        && !Cs_AsciiContainsNoCase(Sql, "VAL") && !Cs_AsciiContainsNoCase(Sql, "DATE") && Sql.find('/') == std::string_view::npos)
        return std::string(Sql);
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    std::string Out;
    Out.reserve(Sql.size() + 8);
    size_t Copied = 0;
    // Appends the unchanged text from Copied to From, then With, and skips to To. Every rewrite
    // goes through this or RewritePlaceholder, so Copied only moves forward and the tail is
    // appended after the loop.
    auto Replace = [&](size_t From, size_t To, const std::string& With) {
        Out.append(Sql.substr(Copied, From - Copied));
        Out += With;
        Copied = To;
    };
    for (size_t I = 0; I < T.size(); ++I) {
        // A bare ? is refused because ?k is the form this stage produces and the later stages read
        // as a placeholder.
        if (Sql_IsSymbol(T[I], "?")) throw EDatabaseError(DbOraText::InvalidCharacter);
        // Only a colon directly followed by digits is a placeholder; a colon, a space and then
        // digits is left alone.
        if (Sql_IsSymbol(T[I], ":") && I + 1 < T.size() && T[I + 1].Kind == TSqlTokenKind::Number
            && T[I + 1].Offset == T[I].Offset + 1) {
            RewritePlaceholder(T, I, Out, Sql, Copied);
            ++I;
            continue;
        }
        // Oracle divides numbers exactly (1/24 is no 0): the division is
        // made one of real numbers.
        if (Sql_IsSymbol(T[I], "/") && I > 0 && EndsOperand(T[I - 1])) {
            // 1/24 becomes 1* 1.0 /24, so SQLite computes a real quotient; EndsOperand keeps a /
            // after a clause word untouched.
            Replace(T[I].Offset, T[I].Offset + 1, "* 1.0 /");
            continue;
        }
        const bool AfterDot = I > 0 && Sql_IsSymbol(T[I - 1], ".");
        // [owner.]sequence.NEXTVAL / CURRVAL
        if (IsNameToken(T[I]) && !AfterDot) {
            // Name is the sequence token and Word the NEXTVAL/CURRVAL token. Word stays 0 when
            // neither SEQ.NEXTVAL nor OWNER.SEQ.NEXTVAL starts at I; a real match puts Word at I +
            // 2 or later. AfterDot keeps a match from starting in the middle of a longer dotted
            // name.
            size_t Name = I, Word = 0;
            if (I + 2 < T.size() && Sql_IsSymbol(T[I + 1], ".") && IsSequenceWord(T[I + 2])) Word = I + 2;
            else if (I + 4 < T.size() && Sql_IsSymbol(T[I + 1], ".") && IsNameToken(T[I + 2]) && Sql_IsSymbol(T[I + 3], ".")
                     && IsSequenceWord(T[I + 4])) {
                Name = I + 2;
                Word = I + 4;
            }
            // A following ( leaves the text as written. SCOTT.seq.nextval becomes
            // tblmnt_nextval('SEQ'): the owner is dropped here and only the folded sequence name
            // is passed.
            if (Word != 0 && !(Word + 1 < T.size() && Sql_IsSymbol(T[Word + 1], "("))) {
                const char* Function = Sql_IsWord(T[Word], "NEXTVAL") ? "tblmnt_nextval(" : "tblmnt_currval(";
                Replace(T[I].Offset, T[Word].Offset + T[Word].Text.size(), Function + Literal(FoldName(T[Name])) + ")");
                I = Word;
                continue;
            }
        }
        // DATE 'YYYY-MM-DD', Oracle's date literal.
        if (Sql_IsWord(T[I], "DATE") && !AfterDot && I + 1 < T.size() && T[I + 1].Kind == TSqlTokenKind::String) {
            // The literal keeps its quotes: DATE 'x' becomes TO_DATE('x', 'YYYY-MM-DD').
            Replace(T[I].Offset, T[I + 1].Offset + T[I + 1].Text.size(),
                    "TO_DATE(" + std::string(T[I + 1].Text) + ", 'YYYY-MM-DD')");
            ++I;
            continue;
        }
        // SYSDATE after a dot is a column such as T.SYSDATE, and SYSDATE already followed by (
        // stays as written. Otherwise () is inserted after the word, giving SYSDATE(), the call
        // form the date stage recognises as a date.
        if (!Sql_IsWord(T[I], "SYSDATE") || AfterDot) continue;
        if (I + 1 < T.size() && Sql_IsSymbol(T[I + 1], "(")) continue;
        const size_t End = T[I].Offset + T[I].Text.size();
        Replace(End, End, "()");
    }
    Out.append(Sql.substr(Copied));
    return Out;
}

// ---- Expression extents -----------------------------------------------------------------

// Words that are no operand of an operator (they start or join clauses).
bool IsClauseWord(const TSqlToken& T)
{
    static constexpr std::array<std::string_view, 38> Words{
        "SELECT", "FROM",  "WHERE",  "AND",    "OR",    "NOT",  "IS",        "IN",     "LIKE",   "BETWEEN",
        "THEN",   "ELSE",  "WHEN",   "AS",     "ON",    "BY",   "HAVING",    "UNION",  "INTERSECT", "MINUS",
        "EXCEPT", "ALL",   "DISTINCT", "VALUES", "SET", "INTO", "ORDER",     "GROUP",  "JOIN",   "ESCAPE",
        "EXISTS", "WITH",  "USING",  "LIMIT",  "ASC",   "DESC", "RETURNING", "CASE"};
    if (T.Kind != TSqlTokenKind::Word) return false;
    for (std::string_view W : Words)
        if (Sql_IsWord(T, W)) return true;
    return false;
}

// Tokens of one text, with each ( paired to its ) and each CASE to its END, used to find operand
// extents in both directions. Unpaired tokens keep NoMatch, and every walk treats them as ending
// no operand.
class TExpressionTokens {
public:
    explicit TExpressionTokens(std::string_view Sql) : Sql(Sql), Lexed(Sql_Tokenize(Sql)), T(Lexed.Tokens)
    {
        // Two separate stacks pair parentheses and CASE/END independently; a ) with no open ( and
        // an END with no CASE stay NoMatch.
        Match.assign(T.size(), NoMatch);
        std::vector<size_t> Open;
        std::vector<size_t> Cases;
        for (size_t I = 0; I < T.size(); ++I) {
            if (Sql_IsSymbol(T[I], "(")) Open.push_back(I);
            else if (Sql_IsSymbol(T[I], ")") && !Open.empty()) {
                Match[I] = Open.back();
                Match[Open.back()] = I;
                Open.pop_back();
            } else if (Sql_IsWord(T[I], "CASE")) Cases.push_back(I);
            else if (Sql_IsWord(T[I], "END") && !Cases.empty()) {
                Match[I] = Cases.back();
                Match[Cases.back()] = I;
                Cases.pop_back();
            }
        }
    }

    static constexpr size_t NoMatch = static_cast<size_t>(-1);

    size_t Size() const { return T.size(); }
    const TSqlToken& operator[](size_t I) const { return T[I]; }
    bool Is(size_t I, std::string_view Symbol) const { return I < T.size() && Sql_IsSymbol(T[I], Symbol); }

    // One past the operand (literal, name, call, parenthesized expression,
    // CASE ... END) that starts at I; I when there is none.
    size_t PrimaryEnd(size_t I) const
    {
        if (I >= T.size()) return I;
        const TSqlToken& Tok = T[I];
        // Checked first because ?k is two tokens: ?3 ends at I + 2.
        if (IsPlaceholder(I)) return I + 2;
        if (Tok.Kind == TSqlTokenKind::String || Tok.Kind == TSqlTokenKind::Number) return I + 1;
        if (Sql_IsSymbol(Tok, "(")) return Match[I] == NoMatch ? I : Match[I] + 1;
        if (Sql_IsWord(Tok, "CASE")) return Match[I] == NoMatch ? I : Match[I] + 1;
        // A clause word such as FROM is no operand, so the extent is empty.
        if (!IsNameToken(Tok) || IsClauseWord(Tok)) return I;
        // A name extends over its .name parts and one following matched call: from A in A.B(x, y)
        // + 1 the result is one past the ).
        size_t J = I + 1;
        while (Is(J, ".") && J + 1 < T.size() && IsNameToken(T[J + 1])) J += 2;
        if (Is(J, "(") && Match[J] != NoMatch) J = Match[J] + 1;
        return J;
    }

    size_t SignedPrimaryEnd(size_t I) const
    {
        if (Is(I, "-") || Is(I, "+")) {
            // Signs stack, as in - -5; a sign with no operand behind it returns I, so callers see
            // no operand.
            const size_t E = SignedPrimaryEnd(I + 1);
            return E == I + 1 ? I : E;
        }
        return PrimaryEnd(I);
    }

    // One past the product (operands joined by * and /) that starts at I.
    size_t TermEnd(size_t I) const
    {
        size_t J = SignedPrimaryEnd(I);
        if (J == I) return I;
        // For 2 * 3 / X + 1 starting at 2, the product ends before the +. A trailing * with no
        // operand after it ends the product before that *.
        while (Is(J, "*") || Is(J, "/")) {
            const size_t K = SignedPrimaryEnd(J + 1);
            if (K == J + 1) break;
            J = K;
        }
        return J;
    }

    // The start of the operand that ends just before End; End when none.
    size_t PrimaryStart(size_t End) const
    {
        if (End == 0) return End;
        size_t K = End - 1;
        const TSqlToken& Tok = T[K];
        // A ) closes either a parenthesized expression or a call. For a call the start moves back
        // over the function's dotted name, so SCHEMA.F(x) is one operand.
        if (Sql_IsSymbol(Tok, ")")) {
            if (Match[K] == NoMatch) return End;
            K = Match[K];
            if (K > 0 && IsNameToken(T[K - 1]) && !IsClauseWord(T[K - 1])) K = DottedStart(K - 1);
        } else if (Sql_IsWord(Tok, "END")) {
            if (Match[K] == NoMatch) return End;
            K = Match[K];
        } else if (Tok.Kind == TSqlTokenKind::Number && K > 0 && IsPlaceholder(K - 1)) {
            --K;
        } else if (Tok.Kind == TSqlTokenKind::String || Tok.Kind == TSqlTokenKind::Number) {
        } else if (IsNameToken(Tok) && !IsClauseWord(Tok)) {
            K = DottedStart(K);
        } else {
            return End;
        }
        // A sign in front belongs to the operand.
        if (K > 0 && (Is(K - 1, "-") || Is(K - 1, "+")) && StartsOperand(K - 1)) --K;
        return K;
    }

    size_t TermStart(size_t End) const
    {
        size_t S = PrimaryStart(End);
        if (S == End) return End;
        // Walks back over * and / the way TermEnd walks forward, stopping where no operand ends
        // before the operator.
        while (S > 0 && (Is(S - 1, "*") || Is(S - 1, "/"))) {
            const size_t P = PrimaryStart(S - 1);
            if (P == S - 1) break;
            S = P;
        }
        return S;
    }

    // True when a token at I is where an operand may begin (after an
    // operator, a "(", a comma, a clause word or at the start).
    bool StartsOperand(size_t I) const
    {
        if (I == 0) return true;
        const TSqlToken& Before = T[I - 1];
        if (Before.Kind == TSqlTokenKind::Symbol) return !Sql_IsSymbol(Before, ")");
        return IsClauseWord(Before);
    }

    // True when the + or - at I is a binary operator.
    bool IsBinary(size_t I) const { return I > 0 && !StartsOperand(I); }

    std::string_view Text(size_t From, size_t To) const
    {
        // The slice runs from the first token's offset to the end of the last token, keeping the
        // source's own spacing between them.
        if (From >= To) return {};
        const size_t Begin = T[From].Offset;
        return Sql.substr(Begin, T[To - 1].Offset + T[To - 1].Text.size() - Begin);
    }
    size_t Offset(size_t I) const { return T[I].Offset; }
    size_t EndOffset(size_t I) const { return T[I].Offset + T[I].Text.size(); }
    size_t MatchOf(size_t I) const { return Match[I]; }

private:
    // "?k": a placeholder (the rewritten ":k").
    bool IsPlaceholder(size_t I) const
    {
        // The digits must follow the ? with no space, matching the ?k that RewriteWords writes.
        return Is(I, "?") && I + 1 < T.size() && T[I + 1].Kind == TSqlTokenKind::Number && T[I + 1].Offset == T[I].Offset + 1;
    }

    size_t DottedStart(size_t K) const
    {
        while (K >= 2 && Sql_IsSymbol(T[K - 1], ".") && IsNameToken(T[K - 2])) K -= 2;
        return K;
    }

    std::string_view Sql;
    TSqlTokens Lexed;
    // Declared after Lexed, so it binds to the token vector only once Lexed is built.
    const std::vector<TSqlToken>& T;
    // For each token, the index of its partner for ( ) and CASE END, else NoMatch.
    std::vector<size_t> Match;
};

// ---- Stage 2: date arithmetic ---------------------------------------------------------------

bool IsDateFunction(const TSqlToken& T)
{
    static constexpr std::array<std::string_view, 7> Names{
        "SYSDATE", "TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "TBLMNT_DATE_PLUS", "TBLMNT_DATE_MINUS"};
    for (std::string_view N : Names)
        if (Sql_IsWord(T, N)) return true;
    return false;
}

// True when the operand [A, B) is a date by its form.
bool IsDateOperand(const TExpressionTokens& E, size_t A, size_t B)
{
    if (A >= B) return false;
    // A wrapping pair of parentheses counts only when it holds a single operand that is itself a
    // date, so (SYSDATE()) is a date.
    if (E.Is(A, "(") && E.MatchOf(A) == B - 1) return E.PrimaryEnd(A + 1) == B - 1 && IsDateOperand(E, A + 1, B - 1);
    // Otherwise the operand must be one call whose ( follows the name and closes at B - 1.
    if (!(A + 1 < B && E.Is(A + 1, "(") && E.MatchOf(A + 1) == B - 1)) return false;
    // The TBLMNT_DATE_PLUS and TBLMNT_DATE_MINUS entries let a sum rewritten in an earlier round
    // count as a date operand.
    if (IsDateFunction(E[A])) return true;
    if (Sql_IsWord(E[A], "TRUNC") || Sql_IsWord(E[A], "ROUND")) {
        // TRUNC and ROUND are dates only when their first argument is one: TRUNC(SYSDATE(), 'MM')
        // is, TRUNC(1.5) is not.
        const size_t ArgEnd = E.PrimaryEnd(A + 2);
        return (ArgEnd == B - 1 || E.Is(ArgEnd, ",")) && IsDateOperand(E, A + 2, ArgEnd);
    }
    return false;
}

// Rewrites the first date sum it finds; false when there is none.
bool RewriteOneDateSum(std::string& Sql)
{
    // Built fresh on each call because the previous round changed the text and every offset.
    const TExpressionTokens E(Sql);
    // Starts at 1 because a + or - at position 0 cannot be binary.
    for (size_t I = 1; I < E.Size(); ++I) {
        if (!(E.Is(I, "+") || E.Is(I, "-")) || !E.IsBinary(I)) continue;
        const size_t LeftStart = E.PrimaryStart(I);
        // The right operand runs to the end of its product, as * and / bind closer than + and -.
        const size_t RightEnd = E.TermEnd(I + 1);
        if (LeftStart == I || RightEnd == I + 1) continue;
        // The left operand of + - is everything back to the previous + - ||
        // at this level; it must be a single operand to be read as a date.
        const bool LeftIsOperand = E.TermStart(I) == LeftStart;
        const bool LeftDate = LeftIsOperand && IsDateOperand(E, LeftStart, I);
        // The right side is a date only when its whole product is one signed operand.
        const bool RightDate = E.SignedPrimaryEnd(I + 1) == RightEnd && IsDateOperand(E, I + 1, RightEnd);
        if (!LeftDate && !RightDate) continue;
        // A date beside a product on the left, as in 2 * X + SYSDATE(), is skipped, since that
        // left side is never a single operand.
        if (!LeftIsOperand) continue;
        const bool Plus = E.Is(I, "+");
        std::string With = Plus ? "tblmnt_date_plus(" : "tblmnt_date_minus(";
        With.append(E.Text(LeftStart, I));
        With += ", ";
        With.append(E.Text(I + 1, RightEnd));
        With += ')';
        // SYSDATE() + 1 - 2 takes two rounds. The first gives tblmnt_date_plus(SYSDATE(), 1) - 2,
        // and the second wraps that in tblmnt_date_minus(..., 2), keeping left-to-right order.
        Sql.replace(E.Offset(LeftStart), E.EndOffset(RightEnd - 1) - E.Offset(LeftStart), With);
        return true;
    }
    return false;
}

// ---- Stage 3: || -------------------------------------------------------------------------------

// Rewrites the first || chain at or after offset From; false when there is
// none. From moves past a chain that cannot be rewritten (a || without
// operands, which SQLite will then refuse).
bool RewriteOneConcat(std::string& Sql, size_t& From)
{
    const TExpressionTokens E(Sql);
    for (size_t I = 0; I < E.Size(); ++I) {
        // From skips chains that an earlier call could not rewrite, so the loop in
        // Sqlite_RewriteOracleWords ends.
        if (!E.Is(I, "||") || E.Offset(I) < From) continue;
        // The left operand is the whole product before the first ||.
        const size_t Start = E.TermStart(I);
        if (Start == I) {
            From = E.EndOffset(I);
            continue;
        }
        std::vector<std::pair<size_t, size_t>> Operands{{Start, I}};
        size_t At = I;
        bool Complete = true;
        // Collects each further ||-joined product. The chain ends at the first token that is not
        // ||, so in A || B + 1 the operands are A and B and the + 1 stays outside.
        while (E.Is(At, "||")) {
            const size_t End = E.TermEnd(At + 1);
            if (End == At + 1) {
                Complete = false;
                break;
            }
            Operands.emplace_back(At + 1, End);
            At = End;
        }
        // One missing operand leaves the whole chain as written; From moves past its first ||, so
        // the next call looks further on.
        if (!Complete) {
            From = E.EndOffset(I);
            continue;
        }
        std::string With = "tblmnt_concat(";
        for (size_t K = 0; K < Operands.size(); ++K) {
            if (K) With += ", ";
            With.append(E.Text(Operands[K].first, Operands[K].second));
        }
        With += ')';
        // A || B || C becomes tblmnt_concat(A, B, C), with each operand's source text kept.
        Sql.replace(E.Offset(Start), E.EndOffset(Operands.back().second - 1) - E.Offset(Start), With);
        return true;
    }
    return false;
}

bool MayHaveDateSum(std::string_view Sql)
{
    // A cheap text test for a + or - together with a date function's name; only dates recognised
    // by their form are handled in this stage.
    return (Sql.find('+') != std::string_view::npos || Sql.find('-') != std::string_view::npos)
        && (Cs_AsciiContainsNoCase(Sql, "SYSDATE") || Cs_AsciiContainsNoCase(Sql, "TO_DATE") || Cs_AsciiContainsNoCase(Sql, "ADD_MONTHS")
            || Cs_AsciiContainsNoCase(Sql, "LAST_DAY") || Cs_AsciiContainsNoCase(Sql, "NEXT_DAY"));
}

// ---- Column names ------------------------------------------------------------------------------

std::string OracleSpelling(std::string_view Name, int Depth);

// The arguments of the call whose "(" is at Open, each in Oracle's spelling.
std::vector<std::string> Arguments(const TExpressionTokens& E, std::string_view Name, size_t Open, int Depth)
{
    std::vector<std::string> Args;
    const size_t Close = E.MatchOf(Open);
    size_t Start = Open + 1;
    int Level = 0;
    // Splits at commas at parenthesis depth 0 of the call. The pass runs onto Close itself so the
    // last argument is flushed there, and empty arguments are dropped.
    for (size_t I = Open + 1; I <= Close; ++I) {
        if (I < Close && (E.Is(I, "(") )) ++Level;
        else if (I < Close && E.Is(I, ")")) --Level;
        if (I == Close || (Level == 0 && E.Is(I, ","))) {
            if (I > Start) {
                const size_t From = E.Offset(Start);
                // Offsets index Name because E was built from it; each argument is spelled again
                // one level deeper.
                Args.push_back(OracleSpelling(Name.substr(From, E.EndOffset(I - 1) - From), Depth + 1));
            }
            Start = I + 1;
        }
    }
    return Args;
}

std::string OracleSpelling(std::string_view Name, int Depth)
{
    // Past 32 levels of nesting the text is returned as it stands, which bounds the recursion.
    if (Depth > 32) return std::string(Name);
    const TExpressionTokens E(Name);
    std::string Out;
    size_t Copied = 0;
    for (size_t I = 0; I < E.Size(); ++I) {
        // Only a word directly followed by a matched ( is considered; everything else is copied
        // unchanged.
        const bool Call = E.Is(I + 1, "(") && E.MatchOf(I + 1) != TExpressionTokens::NoMatch;
        if (!Call) continue;
        std::string With;
        // Only the empty call SYSDATE() turns back into SYSDATE.
        if (Sql_IsWord(E[I], "SYSDATE") && E.MatchOf(I + 1) == I + 2) {
            With = "SYSDATE";
        } else if (Sql_IsWord(E[I], "TBLMNT_CONCAT") || Sql_IsWord(E[I], "TBLMNT_DATE_PLUS")
                   || Sql_IsWord(E[I], "TBLMNT_DATE_MINUS")) {
            const char* Operator = Sql_IsWord(E[I], "TBLMNT_CONCAT") ? "||" : Sql_IsWord(E[I], "TBLMNT_DATE_PLUS") ? "+" : "-";
            const std::vector<std::string> Args = Arguments(E, Name, I + 1, Depth);
            // Arguments are joined without spaces: tblmnt_concat(A, B) gives A||B, and
            // tblmnt_date_plus(SYSDATE(), 1) gives SYSDATE+1.
            for (size_t K = 0; K < Args.size(); ++K) With += (K ? Operator : "") + Args[K];
        } else if ((Sql_IsWord(E[I], "TBLMNT_NEXTVAL") || Sql_IsWord(E[I], "TBLMNT_CURRVAL")) && E.MatchOf(I + 1) == I + 3
                   && E[I + 2].Kind == TSqlTokenKind::String) {
            // The quoted sequence name becomes its value: tblmnt_nextval('SEQ') gives SEQ.NEXTVAL.
            With = Sql_StringValue(E[I + 2]) + (Sql_IsWord(E[I], "TBLMNT_NEXTVAL") ? ".NEXTVAL" : ".CURRVAL");
        } else {
            continue;
        }
        Out.append(Name.substr(Copied, E.Offset(I) - Copied));
        Out += With;
        // The scan resumes after the call's ), so its inner text is handled only through
        // Arguments.
        Copied = E.EndOffset(E.MatchOf(I + 1));
        I = E.MatchOf(I + 1);
    }
    Out.append(Name.substr(Copied));
    return std::string(Cs_AsciiTrim(Out));
}

} // namespace

std::string Sqlite_RewriteOracleWords(std::string_view Sql)
{
    // Words are rewritten first because the later stages recognise the forms this step writes: ?k
    // as one operand and SYSDATE() as a date call.
    std::string Text = RewriteWords(Sql);
    if (MayHaveDateSum(Text)) {
        // Each round replaces one + or -, so this ends.
        while (RewriteOneDateSum(Text)) {
        }
    }
    // Concatenation runs after date sums, so a rewritten sum is already one call inside a chain:
    // SYSDATE() + 1 || 'x' becomes tblmnt_concat(tblmnt_date_plus(SYSDATE(), 1), 'x').
    if (Text.find("||") != std::string::npos) {
        size_t From = 0;
        while (RewriteOneConcat(Text, From)) {
        }
    }
    return Text;
}

std::string Sqlite_OracleColumnName(std::string_view Name)
{
    std::string Result(Name);
    // Undoes the division rewrite first, so 1* 1.0 /24 comes back as 1/24; the search resumes at
    // At, where the single / now stands.
    for (size_t At = Result.find("* 1.0 /"); At != std::string::npos; At = Result.find("* 1.0 /", At)) Result.replace(At, 7, "/");
    // A name with no generated function is returned after that step alone, without lexing.
    if (!Cs_AsciiContainsNoCase(Result, "TBLMNT_") && !Cs_AsciiContainsNoCase(Result, "SYSDATE()")) return Result;
    return OracleSpelling(Result, 0);
}
