#include "db/sqlite/sqlite_block.h"

#include "common/cs_ascii.h"
#include "db/db_driver.h"
#include "db/sqlite/sqlite_ddl_reader.h"
#include "db/sqlite/sqlite_ddl_support.h"
#include "db/sqlite/sqlite_env.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_plsql.h"
#include "db/sqlite/sqlite_statement_tables.h"

#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// The statement words a block may hold as they are.
bool IsDataStatement(const TDdlReader& R)
{
    return R.IsWord("INSERT") || R.IsWord("UPDATE") || R.IsWord("DELETE");
}

// The index of the ";" that ends the statement starting at R.Pos.
size_t StatementEnd(const TDdlReader& R)
{
    size_t I = R.Pos;
    int Depth = 0;
    while (I < R.End) {
        const TSqlToken& T = R.Token(I);
        if (Sql_IsSymbol(T, "(")) ++Depth;
        else if (Sql_IsSymbol(T, ")")) --Depth;
        else if (Depth == 0 && Sql_IsSymbol(T, ";")) return I;
        ++I;
    }
    throw EDatabaseError("PLS-00103: Encountered the symbol \"end-of-file\"; a statement of the block is not ended by \";\"");
}

void ExpectSemicolon(TDdlReader& R)
{
    if (!R.TakeSymbol(";")) throw EDatabaseError("PLS-00103: Encountered a symbol when expecting \";\"");
}

// "(a, b, ...)" at R.Pos: each argument's text.
std::vector<std::string> ReadArguments(TDdlReader& R)
{
    std::vector<std::string> Arguments;
    if (!R.IsSymbol("(")) return Arguments;
    const size_t Close = R.ClosingParenthesis(R.Pos);
    size_t Start = R.Pos + 1;
    int Depth = 0;
    for (size_t I = R.Pos + 1; I <= Close; ++I) {
        if (I < Close && R.IsSymbol("(", I - R.Pos)) ++Depth;
        else if (I < Close && R.IsSymbol(")", I - R.Pos)) --Depth;
        if (I == Close || (Depth == 0 && R.IsSymbol(",", I - R.Pos))) {
            if (I == Start) throw EDatabaseError(DdlOraText::MissingExpression);
            Arguments.emplace_back(R.Text(Start, I));
            Start = I + 1;
        }
    }
    R.Pos = Close + 1;
    return Arguments;
}

bool AtStepEnd(const TDdlReader& R)
{
    return R.IsWord("END") || R.IsWord("ELSIF") || R.IsWord("ELSE") || R.IsWord("EXCEPTION");
}

std::shared_ptr<TPlsqlBlock> ReadSteps(TDdlReader& R);

TPlsqlStep ReadIf(TDdlReader& R)
{
    TPlsqlStep Step;
    Step.Kind = TPlsqlStep::TKind::If;
    bool Else = false;
    while (true) {
        std::string Condition;
        if (!Else) {
            const size_t Start = R.Pos;
            while (!R.AtEnd() && !R.IsWord("THEN")) R.SkipItem();
            if (R.AtEnd() || R.Pos == Start) throw EDatabaseError("PLS-00103: Encountered the symbol \"end-of-file\" when expecting THEN");
            Condition = std::string(R.Text(Start, R.Pos));
            R.ExpectWord("THEN");
        }
        Step.Branches.emplace_back(Condition, ReadSteps(R));
        if (Else) break;
        if (R.TakeWord("ELSIF")) continue;
        if (R.TakeWord("ELSE")) {
            Else = true;
            continue;
        }
        break;
    }
    if (!R.TakeWords({"END", "IF"})) throw EDatabaseError("PLS-00103: Encountered a symbol when expecting END IF");
    ExpectSemicolon(R);
    return Step;
}

TPlsqlStep ReadStep(TDdlReader& R)
{
    TPlsqlStep Step;
    if (R.IsWord("BEGIN")) {
        Step.Kind = TPlsqlStep::TKind::Block;
        Step.Inner = Sqlite_ReadPlsqlBlock(R);
        ExpectSemicolon(R);
    } else if (R.TakeWord("NULL")) {
        Step.Kind = TPlsqlStep::TKind::Null;
        ExpectSemicolon(R);
    } else if (R.TakeWord("COMMIT")) {
        Step.Kind = TPlsqlStep::TKind::Commit;
        R.TakeWord("WORK");
        ExpectSemicolon(R);
    } else if (R.TakeWords({"EXECUTE", "IMMEDIATE"})) {
        if (!R.IsString()) Ddl_Unsupported("EXECUTE IMMEDIATE of anything but a quoted statement");
        Step.Kind = TPlsqlStep::TKind::Statement;
        Step.Dynamic = true;
        Step.Text = Sql_StringValue(R.Current());
        ++R.Pos;
        if (!R.IsSymbol(";")) Ddl_Unsupported("EXECUTE IMMEDIATE with INTO or USING");
        ExpectSemicolon(R);
    } else if (IsDataStatement(R)) {
        const size_t End = StatementEnd(R);
        Step.Kind = TPlsqlStep::TKind::Statement;
        Step.Text = std::string(R.Text(R.Pos, End));
        R.Pos = End + 1;
    } else if (R.TakeWord("IF")) {
        Step = ReadIf(R);
    } else if (R.TakeWord("RAISE_APPLICATION_ERROR")) {
        Step.Kind = TPlsqlStep::TKind::Raise;
        Step.Arguments = ReadArguments(R);
        if (Step.Arguments.size() < 2 || Step.Arguments.size() > 3)
            throw EDatabaseError("PLS-00306: wrong number or types of arguments in call to 'RAISE_APPLICATION_ERROR'");
        ExpectSemicolon(R);
    } else if (R.IsName() && (R.IsSymbol(";", 1) || R.IsSymbol("(", 1) || (R.IsSymbol(".", 1) && R.IsName(2)))
               && !R.IsWord("SELECT") && !R.IsWord("RETURN") && !R.IsWord("RAISE") && !R.IsWord("EXIT")) {
        // A procedure: name; or name(arguments); ([schema.]name)
        Step.Kind = TPlsqlStep::TKind::Call;
        Step.Text = R.TakeQualifiedName(DdlOraText::InvalidIdentifier).Name;
        Step.Arguments = ReadArguments(R);
        ExpectSemicolon(R);
    } else {
        const std::string Word = R.IsName() ? Ddl_Upper(R.Current().Text) : std::string(R.Current().Text);
        Ddl_Unsupported("PL/SQL " + Word + " in a block (a block may hold INSERT, UPDATE, DELETE, EXECUTE IMMEDIATE, "
                        "COMMIT, NULL, IF, RAISE_APPLICATION_ERROR, procedure calls and blocks)");
    }
    return Step;
}

std::shared_ptr<TPlsqlBlock> ReadSteps(TDdlReader& R)
{
    auto Block = std::make_shared<TPlsqlBlock>();
    while (true) {
        if (R.AtEnd()) throw EDatabaseError("PLS-00103: Encountered the symbol \"end-of-file\" when expecting END");
        if (AtStepEnd(R)) return Block;
        Block->Steps.push_back(ReadStep(R));
    }
}

// ---- Running -------------------------------------------------------------------------------

// A text of the unit with the names that stand for values made placeholders
// ":1" ... ":n", and those values.
struct TBoundText {
    std::string Sql;
    std::vector<TParamValue> Params;
};

TBoundText Bound(std::string_view Text, const TPlsqlValues& Values)
{
    TBoundText Result;
    if (Values.empty()) {
        Result.Sql = std::string(Text);
        return Result;
    }
    const TSqlTokens Lexed = Sql_Tokenize(Text);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    std::map<std::string, int> Numbers;
    size_t Copied = 0;
    auto Place = [&](size_t From, size_t To, const std::string& Name) {
        auto [At, New] = Numbers.emplace(Name, static_cast<int>(Result.Params.size()) + 1);
        if (New) Result.Params.push_back(Values.at(Name));
        Result.Sql.append(Text.substr(Copied, T[From].Offset - Copied));
        Result.Sql += ":" + std::to_string(At->second);
        Copied = T[To - 1].Offset + T[To - 1].Text.size();
    };
    for (size_t I = 0; I < T.size(); ++I) {
        // :NEW.column, :OLD.column
        if (Sql_IsSymbol(T[I], ":") && I + 3 < T.size() && (Sql_IsWord(T[I + 1], "NEW") || Sql_IsWord(T[I + 1], "OLD"))
            && Sql_IsSymbol(T[I + 2], ".") && (T[I + 3].Kind == TSqlTokenKind::Word || T[I + 3].Kind == TSqlTokenKind::QuotedName)) {
            const std::string Name = Cs_AsciiUpper(T[I + 1].Text) + "." + Sql_FoldedName(T[I + 3]);
            if (!Values.count(Name)) throw EDatabaseError("PLS-00049: bad bind variable '" + Name + "'");
            Place(I, I + 4, Name);
            I += 3;
            continue;
        }
        if (T[I].Kind != TSqlTokenKind::Word || (I > 0 && Sql_IsSymbol(T[I - 1], "."))
            || (I + 1 < T.size() && (Sql_IsSymbol(T[I + 1], ".") || Sql_IsSymbol(T[I + 1], "("))))
            continue;
        const std::string Name = Cs_AsciiUpper(T[I].Text);
        if (Values.count(Name)) Place(I, I + 1, Name);
    }
    Result.Sql.append(Text.substr(Copied));
    return Result;
}

class TBlockRunner {
public:
    TBlockRunner(const TPlsqlRun& Run, const TPlsqlValues& Values) : Run(Run), Values(Values) {}

    // The whole block: undone when an error leaves it.
    void RunTop(const TPlsqlBlock& Block)
    {
        if (Run.InTrigger) return RunBlock(Block);
        Sqlite_Exec(Run.Db, "SAVEPOINT TBLMNT_BLOCK");
        try {
            RunBlock(Block);
        } catch (const EDatabaseError&) {
            Sqlite_ExecQuietly(Run.Db, "ROLLBACK TO TBLMNT_BLOCK");
            Sqlite_ExecQuietly(Run.Db, "RELEASE TBLMNT_BLOCK");
            throw;
        }
        Sqlite_ExecQuietly(Run.Db, "RELEASE TBLMNT_BLOCK");
    }

    void RunBlock(const TPlsqlBlock& Block)
    {
        try {
            RunSteps(Block.Steps);
        } catch (const EDatabaseError&) {
            // WHEN OTHERS THEN NULL: the failed statement took back its own
            // work; what came before it stays.
            if (!Block.DropErrors) throw;
        }
    }

private:
    void RunSteps(const std::vector<TPlsqlStep>& Steps)
    {
        for (const TPlsqlStep& Step : Steps) {
            RunStep(Step);
            // A DDL statement commits, as in Oracle; the block goes on from
            // there.
            if (!Run.InTrigger && sqlite3_get_autocommit(Run.Db)) Sqlite_Exec(Run.Db, "SAVEPOINT TBLMNT_BLOCK");
        }
    }

    // The values of expressions, in one SELECT of DUAL.
    std::vector<TParamValue> Evaluate(const std::vector<std::string>& Expressions)
    {
        std::vector<TParamValue> Result;
        if (Expressions.empty()) return Result;
        std::string Select = "SELECT ";
        for (size_t I = 0; I < Expressions.size(); ++I) Select += (I ? ", " : "") + Expressions[I];
        Select += " FROM DUAL";
        const TBoundText Text = Bound(Select, Values);
        std::unique_ptr<TDbCursor> Cursor = Run.Prepare(Text.Sql);
        if (!Text.Params.empty()) Cursor->Bind(Text.Params);
        Cursor->Execute();
        if (!Cursor->Fetch()) throw EDatabaseError("ORA-01403: no data found");
        for (int I = 0; I < Cursor->ColumnCount(); ++I)
            Result.push_back(Cursor->IsNull(I) ? TParamValue::Null()
                                               : TParamValue::ForField(Cursor->Describe(I).DataType, std::string(Cursor->Value(I))));
        return Result;
    }

    bool Holds(const std::string& Condition)
    {
        const std::vector<TParamValue> V = Evaluate({"CASE WHEN " + Condition + " THEN 1 ELSE 0 END"});
        return V.at(0).Value == "1";
    }

    static bool IsDdl(std::string_view Sql)
    {
        const TSqlTokens Lexed = Sql_Tokenize(Sql);
        if (Lexed.Tokens.empty()) return false;
        for (std::string_view W : {"CREATE", "ALTER", "DROP", "TRUNCATE", "RENAME", "COMMENT", "GRANT", "REVOKE", "COMMIT", "ROLLBACK"})
            if (Sql_IsWord(Lexed.Tokens[0], W)) return true;
        return false;
    }

    void RunStep(const TPlsqlStep& Step)
    {
        switch (Step.Kind) {
        case TPlsqlStep::TKind::Null:
            return;
        case TPlsqlStep::TKind::Commit:
            if (Run.InTrigger) throw EDatabaseError("ORA-04092: cannot COMMIT in a trigger");
            Sqlite_ExecQuietly(Run.Db, "RELEASE TBLMNT_BLOCK");
            if (!sqlite3_get_autocommit(Run.Db)) Sqlite_Exec(Run.Db, "COMMIT");
            Sqlite_Exec(Run.Db, "SAVEPOINT TBLMNT_BLOCK");
            return;
        case TPlsqlStep::TKind::Block:
            RunBlock(*Step.Inner);
            return;
        case TPlsqlStep::TKind::If:
            for (const auto& [Condition, Branch] : Step.Branches)
                if (Condition.empty() || Holds(Condition)) {
                    RunSteps(Branch->Steps);
                    return;
                }
            return;
        case TPlsqlStep::TKind::Raise: {
            const std::vector<TParamValue> V = Evaluate({Step.Arguments[0], Step.Arguments[1]});
            const long long Number = V[0].Kind == TParamValue::TKind::Number ? std::atoll(V[0].Value.c_str()) : 0;
            if (Number < -20999 || Number > -20000)
                throw EDatabaseError("ORA-21000: error number argument to raise_application_error of " + V[0].Value + " is out of range");
            throw EDatabaseError("ORA-" + std::to_string(-Number) + ": " + V[1].Value);
        }
        case TPlsqlStep::TKind::Call:
            Run.Call(Step.Text, Evaluate(Step.Arguments), Run);
            return;
        case TPlsqlStep::TKind::Statement: {
            if (Run.InTrigger && IsDdl(Step.Text)) throw EDatabaseError("ORA-04092: cannot COMMIT in a trigger (" + Step.Text + ")");
            const TBoundText Text = Step.Dynamic ? TBoundText{Step.Text, {}} : Bound(Step.Text, Values);
            std::unique_ptr<TDbCursor> Cursor = Run.Prepare(Text.Sql);
            if (Cursor->ReturnsRows()) Ddl_Unsupported("queries in a block");
            if (!Text.Params.empty()) Cursor->Bind(Text.Params);
            Cursor->Execute();
            return;
        }
        }
    }

    const TPlsqlRun& Run;
    const TPlsqlValues& Values;
};

} // namespace

bool Sqlite_IsBlock(const TSqlTokens& Tokens)
{
    const std::vector<TSqlToken>& T = Tokens.Tokens;
    if (T.empty()) return false;
    if (Sql_IsWord(T[0], "DECLARE")) return true;
    if (!Sql_IsWord(T[0], "BEGIN")) return false;
    // BEGIN alone is a block that has not ended yet (SQLite would start a
    // transaction).
    if (T.size() == 1 || Sql_IsSymbol(T[1], ";")) return true;
    return !(Sql_IsWord(T[1], "TRANSACTION") || Sql_IsWord(T[1], "DEFERRED") || Sql_IsWord(T[1], "IMMEDIATE")
             || Sql_IsWord(T[1], "EXCLUSIVE"));
}

std::shared_ptr<TPlsqlBlock> Sqlite_ReadPlsqlBlock(TDdlReader& R)
{
    if (R.IsWord("DECLARE")) Ddl_Unsupported("PL/SQL declarations (DECLARE)");
    R.ExpectWord("BEGIN");
    std::shared_ptr<TPlsqlBlock> Block = ReadSteps(R);
    if (R.TakeWord("EXCEPTION")) {
        if (!R.TakeWords({"WHEN", "OTHERS", "THEN", "NULL"})) Ddl_Unsupported("exception handlers other than WHEN OTHERS THEN NULL");
        ExpectSemicolon(R);
        if (!R.IsWord("END")) Ddl_Unsupported("exception handlers other than WHEN OTHERS THEN NULL");
        Block->DropErrors = true;
    }
    if (!R.TakeWord("END")) throw EDatabaseError("PLS-00103: Encountered a symbol when expecting END");
    if (R.IsName() && !R.IsSymbol(";")) ++R.Pos;   // END label
    return Block;
}

void Sqlite_RunPlsqlBlock(const TPlsqlBlock& Block, const TPlsqlValues& Values, const TPlsqlRun& Run)
{
    TBlockRunner(Run, Values).RunTop(Block);
}

void Sqlite_RunPlsqlBody(const TPlsqlBlock& Block, const TPlsqlValues& Values, const TPlsqlRun& Run)
{
    TBlockRunner(Run, Values).RunBlock(Block);
}

std::unique_ptr<TDbCursor> Sqlite_PrepareBlock(const TSqliteEnv& Env, std::string_view Sql, const TSqlTokens& Tokens)
{
    TDdlReader R(Sql, Tokens);
    // The block keeps its own ";": the reader's end is the last token.
    R.End = Tokens.Tokens.size();
    std::shared_ptr<TPlsqlBlock> Block = Sqlite_ReadPlsqlBlock(R);
    while (R.TakeSymbol(";")) {
    }
    if (!R.AtEnd()) throw EDatabaseError(DbOraText::NotProperlyEnded);
    return Sqlite_Action([Env, Block] {
        TPlsqlRun Run;
        Run.Db = Env.Db;
        Run.Prepare = Env.Prepare;
        Run.Call = [Env](const std::string& Name, const std::vector<TParamValue>& Arguments, const TPlsqlRun& Caller) {
            Sqlite_CallProcedure(Env, Name, Arguments, Caller);
        };
        Sqlite_RunPlsqlBlock(*Block, {}, Run);
    });
}
