#include "db/sqlite/sqlite_rewrite.h"

#include "common/cs_ascii.h"
#include "db/db_error.h"
#include "db/sql_lexer.h"
#include "db/sqlite/sqlite_dates.h"
#include "db/sqlite/sqlite_ddl_reader.h"
#include "db/sqlite/sqlite_statement_tables.h"

#include <array>
#include <cctype>
#include <vector>

namespace {

bool IsNameToken(const TSqlToken& T) { return T.Kind == TSqlTokenKind::Word || T.Kind == TSqlTokenKind::QuotedName; }

std::string FoldName(const TSqlToken& T)
{
    return T.Kind == TSqlTokenKind::Word ? Cs_AsciiUpper(Sql_NameOf(T)) : Sql_NameOf(T);
}

std::string Literal_(const std::string& Text)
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
        if (C < '0' || C > '9' || Value > 100000) throw EDatabaseError("ORA-01036: illegal variable name/number");
        Value = Value * 10 + (C - '0');
    }
    if (Value < 1 || Value > SqliteMaxPlaceholder) throw EDatabaseError("ORA-01036: illegal variable name/number");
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

// The dictionary views the engine keeps in the main schema; SYS.name names them too.
bool IsDictionaryView(const std::string& Name)
{
    return Name == "DUAL" || Name.rfind("USER_", 0) == 0 || Name.rfind("ALL_", 0) == 0;
}

// Oracle's TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.f]' as the engine's text.
std::string TimestampLiteral(const TSqlToken& Literal)
{
    const std::string Value(Cs_AsciiTrim(Sql_StringValue(Literal)));
    TOraStamp Stamp;
    if (Value.size() < 10 || Value[4] != '-' || !Ora_ReadStamp(Value, Stamp))
        throw EDatabaseError("ORA-01861: literal does not match format string (TIMESTAMP '" + Value + "')");
    return Literal_(Ora_StampText(Stamp, static_cast<int>(Stamp.Fraction.size())));
}

// OFFSET n ROWS and FETCH FIRST|NEXT [n] ROW[S] ONLY, from I: the tokens
// they take and SQLite's LIMIT clause; Count 0 when there is none at I.
struct TRowLimit {
    size_t Count = 0;
    std::string Limit;
};

TRowLimit RowLimitAt(const std::vector<TSqlToken>& T, size_t I, std::string_view Sql)
{
    TRowLimit R;
    auto Text = [&](size_t From, size_t To) {
        return std::string(Sql.substr(T[From].Offset, T[To - 1].Offset + T[To - 1].Text.size() - T[From].Offset));
    };
    auto RowsWord = [&](size_t K) { return K < T.size() && (Sql_IsWord(T[K], "ROW") || Sql_IsWord(T[K], "ROWS")); };
    size_t J = I;
    std::string Offset, Count = "-1";
    if (Sql_IsWord(T[J], "OFFSET")) {
        size_t K = J + 1;
        while (K < T.size() && !RowsWord(K)) ++K;
        if (K == J + 1 || K >= T.size()) return R;
        Offset = Text(J + 1, K);
        J = K + 1;
    }
    if (J < T.size() && Sql_IsWord(T[J], "FETCH")) {
        if (J + 1 >= T.size() || !(Sql_IsWord(T[J + 1], "FIRST") || Sql_IsWord(T[J + 1], "NEXT"))) return R;
        size_t K = J + 2;
        while (K < T.size() && !RowsWord(K)) ++K;
        if (K >= T.size()) return R;
        if (K > J + 2) Count = Text(J + 2, K);
        else Count = "1";
        for (size_t P = J + 2; P < K; ++P)
            if (Sql_IsWord(T[P], "PERCENT")) Ddl_Unsupported("FETCH FIRST ... PERCENT");
        if (K + 1 < T.size() && Sql_IsWord(T[K + 1], "WITH")) Ddl_Unsupported("FETCH FIRST ... WITH TIES");
        if (K + 1 >= T.size() || !Sql_IsWord(T[K + 1], "ONLY")) return R;
        J = K + 2;
    } else if (Offset.empty()) {
        return R;
    }
    R.Count = J - I;
    R.Limit = "LIMIT " + Count + (Offset.empty() ? "" : " OFFSET " + Offset);
    return R;
}

std::string RewriteWords(std::string_view Sql, const TRewriteContext* Context)
{
    if (!Context && !Cs_AsciiContainsNoCase(Sql, "SYSDATE") && Sql.find(':') == std::string_view::npos
        && Sql.find('?') == std::string_view::npos && !Cs_AsciiContainsNoCase(Sql, "VAL") && !Cs_AsciiContainsNoCase(Sql, "DATE")
        && Sql.find('/') == std::string_view::npos && Sql.find("''") == std::string_view::npos
        && !Cs_AsciiContainsNoCase(Sql, "MINUS") && !Cs_AsciiContainsNoCase(Sql, "EXTRACT") && !Cs_AsciiContainsNoCase(Sql, "TIMESTAMP")
        && !Cs_AsciiContainsNoCase(Sql, "FETCH") && !Cs_AsciiContainsNoCase(Sql, "OFFSET"))
        return std::string(Sql);
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    // The qualifiers the owner's names lose.
    std::vector<bool> Drop(T.size(), false);
    if (Context) {
        for (const TTableRef& Ref : Sql_TableRefs(T)) {
            if (Ref.Link) Ddl_Unsupported("database links (" + Ref.Name + "@...)");
            // SQLite's own name of the file's schema.
            if (Ref.Schema.empty() || Ref.Schema == "MAIN") continue;
            if (Ref.NameToken != Ref.First + 2) throw EDatabaseError(DbOraText::TableNotFound);
            const bool Own = Ref.Schema == Context->Owner;
            const bool Dictionary = Ref.Schema == "SYS" || Ref.Schema == "PUBLIC";
            if (Dictionary && Ref.Name == "ALL_OBJECTS" && Ref.Schema == "SYS") continue;
            if (!Own && !(Dictionary && IsDictionaryView(Ref.Name))) throw EDatabaseError(DbOraText::TableNotFound);
            Drop[Ref.First] = Drop[Ref.First + 1] = true;
        }
    }
    std::string Out;
    Out.reserve(Sql.size() + 8);
    size_t Copied = 0;
    auto Replace = [&](size_t From, size_t To, const std::string& With) {
        Out.append(Sql.substr(Copied, From - Copied));
        Out += With;
        Copied = To;
    };
    auto IsNameAt = [&T](size_t K) { return K < T.size() && IsNameToken(T[K]); };
    auto IsSymbolAt = [&T](size_t K, std::string_view S) { return K < T.size() && Sql_IsSymbol(T[K], S); };
    for (size_t I = 0; I < T.size(); ++I) {
        if (Drop[I]) {
            Replace(T[I].Offset, T[I + 1].Offset + T[I + 1].Text.size(), "");
            ++I;
            continue;
        }
        if (Sql_IsSymbol(T[I], "?")) throw EDatabaseError(DbOraText::InvalidCharacter);
        if (Sql_IsSymbol(T[I], ":") && I + 1 < T.size() && T[I + 1].Kind == TSqlTokenKind::Number
            && T[I + 1].Offset == T[I].Offset + 1) {
            RewritePlaceholder(T, I, Out, Sql, Copied);
            ++I;
            continue;
        }
        // Oracle divides numbers exactly (1/24 is no 0): the division is
        // made one of real numbers.
        if (Sql_IsSymbol(T[I], "/") && I > 0 && EndsOperand(T[I - 1])) {
            Replace(T[I].Offset, T[I].Offset + 1, "* 1.0 /");
            continue;
        }
        if (T[I].Kind == TSqlTokenKind::String) {
            // X'' is SQLite's (empty) byte string, no text.
            const bool Bytes = I > 0 && T[I - 1].Offset + 1 == T[I].Offset && (T[I - 1].Text == "X" || T[I - 1].Text == "x");
            if (T[I].Text == "''" && !Bytes) Replace(T[I].Offset, T[I].Offset + T[I].Text.size(), "NULL");
            continue;
        }
        const bool AfterDot = I > 0 && Sql_IsSymbol(T[I - 1], ".");
        // [owner.]sequence.NEXTVAL / CURRVAL
        if (IsNameToken(T[I]) && !AfterDot) {
            size_t Name = I, Word = 0;
            if (IsSymbolAt(I + 1, ".") && I + 2 < T.size() && IsSequenceWord(T[I + 2])) Word = I + 2;
            else if (IsSymbolAt(I + 1, ".") && IsNameAt(I + 2) && IsSymbolAt(I + 3, ".") && I + 4 < T.size() && IsSequenceWord(T[I + 4])) {
                Name = I + 2;
                Word = I + 4;
                if (Context && Sql_FoldedName(T[I]) != Context->Owner) throw EDatabaseError(DdlOraText::SequenceNotFound);
            }
            if (Word != 0 && !IsSymbolAt(Word + 1, "(")) {
                const char* Function = Sql_IsWord(T[Word], "NEXTVAL") ? "tblmnt_nextval(" : "tblmnt_currval(";
                Replace(T[I].Offset, T[Word].Offset + T[Word].Text.size(), Function + Literal_(FoldName(T[Name])) + ")");
                I = Word;
                continue;
            }
            // owner.table.column in an expression.
            if (Context && IsSymbolAt(I + 1, ".") && IsNameAt(I + 2) && IsSymbolAt(I + 3, ".") && IsNameAt(I + 4)
                && !IsSymbolAt(I + 5, "(") && !IsSymbolAt(I + 5, ".") && Sql_FoldedName(T[I]) == Context->Owner) {
                Replace(T[I].Offset, T[I + 2].Offset, "");
                I += 1;
                continue;
            }
        }
        if (T[I].Kind != TSqlTokenKind::Word || AfterDot || IsSymbolAt(I + 1, ".")) continue;
        // DATE 'YYYY-MM-DD', Oracle's date literal; TIMESTAMP '...'.
        if (Sql_IsWord(T[I], "DATE") && I + 1 < T.size() && T[I + 1].Kind == TSqlTokenKind::String) {
            Replace(T[I].Offset, T[I + 1].Offset + T[I + 1].Text.size(),
                    "TO_DATE(" + std::string(T[I + 1].Text) + ", 'YYYY-MM-DD')");
            ++I;
            continue;
        }
        if (Sql_IsWord(T[I], "TIMESTAMP") && I + 1 < T.size() && T[I + 1].Kind == TSqlTokenKind::String) {
            Replace(T[I].Offset, T[I + 1].Offset + T[I + 1].Text.size(), TimestampLiteral(T[I + 1]));
            ++I;
            continue;
        }
        if (Sql_IsWord(T[I], "MINUS")) {
            Replace(T[I].Offset, T[I].Offset + T[I].Text.size(), "EXCEPT");
            continue;
        }
        if (Sql_IsWord(T[I], "EXTRACT") && IsSymbolAt(I + 1, "(") && IsNameAt(I + 2) && I + 3 < T.size() && Sql_IsWord(T[I + 3], "FROM")) {
            Replace(T[I].Offset, T[I + 3].Offset + T[I + 3].Text.size(), "tblmnt_extract(" + Literal_(Cs_AsciiUpper(T[I + 2].Text)) + ",");
            I += 3;
            continue;
        }
        if (Sql_IsWord(T[I], "OFFSET") || Sql_IsWord(T[I], "FETCH")) {
            const TRowLimit Limit = RowLimitAt(T, I, Sql);
            if (Limit.Count > 0) {
                const size_t Last = I + Limit.Count - 1;
                Replace(T[I].Offset, T[Last].Offset + T[Last].Text.size(), Limit.Limit);
                I = Last;
                continue;
            }
        }
        if (IsSymbolAt(I + 1, "(")) continue;
        if (Sql_IsWord(T[I], "SYSDATE") || Sql_IsWord(T[I], "CURRENT_DATE") || Sql_IsWord(T[I], "USER")) {
            Replace(T[I].Offset, T[I].Offset + T[I].Text.size(), Sql_IsWord(T[I], "CURRENT_DATE") ? "SYSDATE()" : std::string(T[I].Text) + "()");
            continue;
        }
        if (Sql_IsWord(T[I], "SYSTIMESTAMP") || Sql_IsWord(T[I], "CURRENT_TIMESTAMP") || Sql_IsWord(T[I], "LOCALTIMESTAMP"))
            Replace(T[I].Offset, T[I].Offset + T[I].Text.size(), "SYSTIMESTAMP()");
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

class TExpressionTokens {
public:
    explicit TExpressionTokens(std::string_view Sql) : Sql(Sql), Lexed(Sql_Tokenize(Sql)), T(Lexed.Tokens)
    {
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
        if (IsPlaceholder(I)) return I + 2;
        if (Tok.Kind == TSqlTokenKind::String || Tok.Kind == TSqlTokenKind::Number) return I + 1;
        if (Sql_IsSymbol(Tok, "(")) return Match[I] == NoMatch ? I : Match[I] + 1;
        if (Sql_IsWord(Tok, "CASE")) return Match[I] == NoMatch ? I : Match[I] + 1;
        if (!IsNameToken(Tok) || IsClauseWord(Tok)) return I;
        size_t J = I + 1;
        while (Is(J, ".") && J + 1 < T.size() && IsNameToken(T[J + 1])) J += 2;
        if (Is(J, "(") && Match[J] != NoMatch) J = Match[J] + 1;
        return J;
    }

    size_t SignedPrimaryEnd(size_t I) const
    {
        if (Is(I, "-") || Is(I, "+")) {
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
        return Is(I, "?") && I + 1 < T.size() && T[I + 1].Kind == TSqlTokenKind::Number && T[I + 1].Offset == T[I].Offset + 1;
    }

    size_t DottedStart(size_t K) const
    {
        while (K >= 2 && Sql_IsSymbol(T[K - 1], ".") && IsNameToken(T[K - 2])) K -= 2;
        return K;
    }

    std::string_view Sql;
    TSqlTokens Lexed;
    const std::vector<TSqlToken>& T;
    std::vector<size_t> Match;
};

// ---- Stage 2: date arithmetic ---------------------------------------------------------------

bool IsDateFunction(const TSqlToken& T)
{
    static constexpr std::array<std::string_view, 10> Names{"SYSDATE",           "TO_DATE",           "ADD_MONTHS",   "LAST_DAY",
                                                            "NEXT_DAY",          "TBLMNT_DATE_PLUS", "TBLMNT_DATE_MINUS", "SYSTIMESTAMP",
                                                            "CURRENT_DATE",      "TO_TIMESTAMP"};
    for (std::string_view N : Names)
        if (Sql_IsWord(T, N)) return true;
    return false;
}

// What an operand of + and - is.
enum class TOperand { Number, Date, Timestamp, Unknown };

// The types of the columns a statement names.
class TColumnTyping {
public:
    TColumnTyping(const TRewriteContext& Context, std::vector<TTableRef> Refs) : Context(Context), Refs(std::move(Refs)) {}

    // The kind of the column that the name tokens [A, B) stand for.
    TOperand KindOf(const TExpressionTokens& E, size_t A, size_t B) const
    {
        std::vector<std::string> Parts;
        for (size_t I = A; I < B; I += 2) Parts.push_back(Sql_FoldedName(E[I]));
        const std::string& Column = Parts.back();
        std::string Type;
        if (Parts.size() == 1) {
            for (const TTableRef& Ref : Refs) {
                Type = Context.ColumnType(Ref.Name, Column);
                if (!Type.empty()) break;
            }
        } else {
            const std::string& Qualifier = Parts[Parts.size() - 2];
            for (const TTableRef& Ref : Refs)
                if (Ref.Alias == Qualifier || (Ref.Alias.empty() && Ref.Name == Qualifier)) {
                    Type = Context.ColumnType(Ref.Name, Column);
                    break;
                }
        }
        if (Type.empty()) return TOperand::Unknown;
        const std::string Upper = Cs_AsciiUpper(Cs_AsciiTrim(Type));
        if (Upper == "DATE") return TOperand::Date;
        if (Upper.rfind("TIMESTAMP", 0) == 0) return TOperand::Timestamp;
        return TOperand::Number;
    }

private:
    const TRewriteContext& Context;
    std::vector<TTableRef> Refs;
};

// True when [A, B) is a plain column reference (name or name.name...).
bool IsColumnReference(const TExpressionTokens& E, size_t A, size_t B)
{
    if (A >= B || !IsNameToken(E[A]) || IsClauseWord(E[A])) return false;
    for (size_t I = A + 1; I < B; I += 2)
        if (!E.Is(I, ".") || I + 1 >= B || !IsNameToken(E[I + 1])) return false;
    return (B - A) % 2 == 1 && !Sql_IsWord(E[B - 1], "NULL");
}

// What the operand [A, B) is: a date by its form or, with Typing, by its
// column; a placeholder or an unknown column is Unknown.
TOperand OperandKind(const TExpressionTokens& E, size_t A, size_t B, const TColumnTyping* Typing)
{
    if (A >= B) return TOperand::Number;
    if (E.Is(A, "(") && E.MatchOf(A) == B - 1)
        return E.PrimaryEnd(A + 1) == B - 1 ? OperandKind(E, A + 1, B - 1, Typing) : TOperand::Number;
    if (Typing && IsColumnReference(E, A, B)) return Typing->KindOf(E, A, B);
    if (Typing && B == A + 2 && E.Is(A, "?") && E[A + 1].Kind == TSqlTokenKind::Number) return TOperand::Unknown;
    if (!(A + 1 < B && E.Is(A + 1, "(") && E.MatchOf(A + 1) == B - 1)) return TOperand::Number;
    if (IsDateFunction(E[A])) return TOperand::Date;
    if (Sql_IsWord(E[A], "TRUNC") || Sql_IsWord(E[A], "ROUND")) {
        const size_t ArgEnd = E.PrimaryEnd(A + 2);
        if (ArgEnd != B - 1 && !E.Is(ArgEnd, ",")) return TOperand::Number;
        const TOperand Inner = OperandKind(E, A + 2, ArgEnd, Typing);
        return Inner == TOperand::Timestamp ? TOperand::Date : Inner;
    }
    return TOperand::Number;
}

// Rewrites the first date sum it finds; false when there is none.
bool RewriteOneDateSum(std::string& Sql, const TColumnTyping* Typing)
{
    const TExpressionTokens E(Sql);
    for (size_t I = 1; I < E.Size(); ++I) {
        if (!(E.Is(I, "+") || E.Is(I, "-")) || !E.IsBinary(I)) continue;
        const size_t LeftStart = E.PrimaryStart(I);
        const size_t RightEnd = E.TermEnd(I + 1);
        if (LeftStart == I || RightEnd == I + 1) continue;
        // The left operand of + - is everything back to the previous + - ||
        // at this level; it must be a single operand to be read as a date.
        const bool LeftIsOperand = E.TermStart(I) == LeftStart;
        const bool RightIsOperand = E.SignedPrimaryEnd(I + 1) == RightEnd;
        const TOperand Left = LeftIsOperand ? OperandKind(E, LeftStart, I, Typing) : TOperand::Number;
        const TOperand Right = RightIsOperand ? OperandKind(E, I + 1, RightEnd, Typing) : TOperand::Number;
        if (!LeftIsOperand || (Left == TOperand::Number && Right == TOperand::Number)) continue;
        const bool Plus = E.Is(I, "+");
        const bool LeftDated = Left == TOperand::Date || Left == TOperand::Timestamp;
        const bool RightDated = Right == TOperand::Date || Right == TOperand::Timestamp;
        if (!Plus && LeftDated && RightDated && (Left == TOperand::Timestamp || Right == TOperand::Timestamp))
            Ddl_Unsupported("TIMESTAMP - TIMESTAMP (Oracle's result is an INTERVAL DAY TO SECOND)");
        std::string With = Plus ? "tblmnt_date_plus(" : "tblmnt_date_minus(";
        With.append(E.Text(LeftStart, I));
        With += ", ";
        With.append(E.Text(I + 1, RightEnd));
        With += ')';
        Sql.replace(E.Offset(LeftStart), E.EndOffset(RightEnd - 1) - E.Offset(LeftStart), With);
        return true;
    }
    return false;
}

// A DATE or TIMESTAMP column in * or / (Oracle: ORA-00932).
void RefuseDateProducts(const std::string& Sql, const TColumnTyping& Typing)
{
    const TExpressionTokens E(Sql);
    for (size_t I = 0; I < E.Size(); ++I) {
        if (!(E.Is(I, "*") || E.Is(I, "/")) || E.Is(I - 1, "(") || E.Is(I + 1, ")") || E.Is(I - 1, ".")) continue;
        const size_t LeftStart = E.PrimaryStart(I);
        const size_t RightEnd = E.PrimaryEnd(I + 1);
        const bool Left = LeftStart < I && IsColumnReference(E, LeftStart, I) && Typing.KindOf(E, LeftStart, I) != TOperand::Number
                       && Typing.KindOf(E, LeftStart, I) != TOperand::Unknown;
        const bool Right = RightEnd > I + 1 && IsColumnReference(E, I + 1, RightEnd)
                        && Typing.KindOf(E, I + 1, RightEnd) != TOperand::Number && Typing.KindOf(E, I + 1, RightEnd) != TOperand::Unknown;
        if (Left || Right) throw EDatabaseError("ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
    }
}

// ---- Stage 3: || -------------------------------------------------------------------------------

// Rewrites the first || chain at or after offset From; false when there is
// none. From moves past a chain that cannot be rewritten (a || without
// operands, which SQLite will then refuse).
bool RewriteOneConcat(std::string& Sql, size_t& From)
{
    const TExpressionTokens E(Sql);
    for (size_t I = 0; I < E.Size(); ++I) {
        if (!E.Is(I, "||") || E.Offset(I) < From) continue;
        const size_t Start = E.TermStart(I);
        if (Start == I) {
            From = E.EndOffset(I);
            continue;
        }
        std::vector<std::pair<size_t, size_t>> Operands{{Start, I}};
        size_t At = I;
        bool Complete = true;
        while (E.Is(At, "||")) {
            const size_t End = E.TermEnd(At + 1);
            if (End == At + 1) {
                Complete = false;
                break;
            }
            Operands.emplace_back(At + 1, End);
            At = End;
        }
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
        Sql.replace(E.Offset(Start), E.EndOffset(Operands.back().second - 1) - E.Offset(Start), With);
        return true;
    }
    return false;
}

bool MayHaveDateSum(std::string_view Sql)
{
    return (Sql.find('+') != std::string_view::npos || Sql.find('-') != std::string_view::npos)
        && (Cs_AsciiContainsNoCase(Sql, "SYSDATE") || Cs_AsciiContainsNoCase(Sql, "TO_DATE") || Cs_AsciiContainsNoCase(Sql, "ADD_MONTHS")
            || Cs_AsciiContainsNoCase(Sql, "LAST_DAY") || Cs_AsciiContainsNoCase(Sql, "NEXT_DAY") || Cs_AsciiContainsNoCase(Sql, "TIMESTAMP"));
}

std::string RewriteExpressions(std::string Text, const TColumnTyping* Typing)
{
    if (Typing) RefuseDateProducts(Text, *Typing);
    if (Typing || MayHaveDateSum(Text)) {
        // Each round replaces one + or -, so this ends.
        while (RewriteOneDateSum(Text, Typing)) {
        }
    }
    if (Text.find("||") != std::string::npos) {
        size_t From = 0;
        while (RewriteOneConcat(Text, From)) {
        }
    }
    return Text;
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
    for (size_t I = Open + 1; I <= Close; ++I) {
        if (I < Close && (E.Is(I, "(") )) ++Level;
        else if (I < Close && E.Is(I, ")")) --Level;
        if (I == Close || (Level == 0 && E.Is(I, ","))) {
            if (I > Start) {
                const size_t From = E.Offset(Start);
                Args.push_back(OracleSpelling(Name.substr(From, E.EndOffset(I - 1) - From), Depth + 1));
            }
            Start = I + 1;
        }
    }
    return Args;
}

std::string OracleSpelling(std::string_view Name, int Depth)
{
    if (Depth > 32) return std::string(Name);
    const TExpressionTokens E(Name);
    std::string Out;
    size_t Copied = 0;
    for (size_t I = 0; I < E.Size(); ++I) {
        const bool Call = E.Is(I + 1, "(") && E.MatchOf(I + 1) != TExpressionTokens::NoMatch;
        if (!Call) continue;
        std::string With;
        if ((Sql_IsWord(E[I], "SYSDATE") || Sql_IsWord(E[I], "USER") || Sql_IsWord(E[I], "SYSTIMESTAMP")) && E.MatchOf(I + 1) == I + 2) {
            With = Cs_AsciiUpper(E[I].Text);
        } else if (Sql_IsWord(E[I], "TBLMNT_CONCAT") || Sql_IsWord(E[I], "TBLMNT_DATE_PLUS")
                   || Sql_IsWord(E[I], "TBLMNT_DATE_MINUS")) {
            const char* Operator = Sql_IsWord(E[I], "TBLMNT_CONCAT") ? "||" : Sql_IsWord(E[I], "TBLMNT_DATE_PLUS") ? "+" : "-";
            const std::vector<std::string> Args = Arguments(E, Name, I + 1, Depth);
            for (size_t K = 0; K < Args.size(); ++K) With += (K ? Operator : "") + Args[K];
        } else if ((Sql_IsWord(E[I], "TBLMNT_NEXTVAL") || Sql_IsWord(E[I], "TBLMNT_CURRVAL")) && E.MatchOf(I + 1) == I + 3
                   && E[I + 2].Kind == TSqlTokenKind::String) {
            With = Sql_StringValue(E[I + 2]) + (Sql_IsWord(E[I], "TBLMNT_NEXTVAL") ? ".NEXTVAL" : ".CURRVAL");
        } else {
            continue;
        }
        Out.append(Name.substr(Copied, E.Offset(I) - Copied));
        Out += With;
        Copied = E.EndOffset(E.MatchOf(I + 1));
        I = E.MatchOf(I + 1);
    }
    Out.append(Name.substr(Copied));
    return std::string(Cs_AsciiTrim(Out));
}

} // namespace

std::string Sqlite_RewriteOracleWords(std::string_view Sql) { return RewriteExpressions(RewriteWords(Sql, nullptr), nullptr); }

std::string Sqlite_RewriteStatement(std::string_view Sql, const TRewriteContext& Context)
{
    const std::string Words = RewriteWords(Sql, &Context);
    if (!Context.ColumnType || (Words.find('+') == std::string::npos && Words.find('-') == std::string::npos
                                && Words.find('*') == std::string::npos && Words.find('/') == std::string::npos))
        return RewriteExpressions(Words, nullptr);
    // The tables the statement names, read again in the rewritten text
    // (the owner's qualifiers are gone; the names and aliases stay).
    const TColumnTyping Typing(Context, Sql_TableRefs(Sql_Tokenize(Words).Tokens));
    return RewriteExpressions(Words, &Typing);
}

std::string Sqlite_OracleColumnName(std::string_view Name)
{
    std::string Result(Name);
    for (size_t At = Result.find("* 1.0 /"); At != std::string::npos; At = Result.find("* 1.0 /", At)) Result.replace(At, 7, "/");
    if (!Cs_AsciiContainsNoCase(Result, "TBLMNT_") && !Cs_AsciiContainsNoCase(Result, "SYSDATE()") && !Cs_AsciiContainsNoCase(Result, "USER()")
        && !Cs_AsciiContainsNoCase(Result, "SYSTIMESTAMP()"))
        return Result;
    return OracleSpelling(Result, 0);
}
