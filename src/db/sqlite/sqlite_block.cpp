/*
 * Parses an anonymous block into a tree of steps before any of it runs, then runs that tree as one
 * action. ReadBlock walks the tokens after BEGIN and turns NULL, COMMIT, EXECUTE IMMEDIATE of a
 * quoted string, INSERT/UPDATE/DELETE and nested BEGIN ... END into TBlockStep entries, refusing
 * any other word. A closing WHEN OTHERS THEN NULL handler only sets DropErrors. TBlockRunner opens
 * one savepoint per nesting level, sends each statement through the session's Prepare callback,
 * and on failure rolls back to its own level. After anything that leaves SQLite in autocommit,
 * such as COMMIT or a DDL statement, it opens the enclosing savepoints again so that later
 * failures still have a point to roll back to.
 */
#include "db/sqlite/sqlite_block.h"

#include "db/db_driver.h"
#include "db/sqlite/sqlite_ddl_reader.h"
#include "db/sqlite/sqlite_ddl_support.h"
#include "db/sqlite/sqlite_errors.h"

#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

struct TBlock;

// One step of a block. Text is read only for Statement and Inner only for Block.
struct TBlockStep {
    enum class TKind { Statement, Null, Commit, Block };
    TKind Kind = TKind::Null;
    std::string Text;                // a statement
    std::shared_ptr<TBlock> Inner;   // a nested block
};

struct TBlock {
    std::vector<TBlockStep> Steps;
    bool DropErrors = false;   // EXCEPTION WHEN OTHERS THEN NULL
};

// The statement words a block may hold as they are.
bool IsDataStatement(const TDdlReader& R)
{
    // Only these three statements are copied from the block as written; any other statement has to
    // come through EXECUTE IMMEDIATE.
    return R.IsWord("INSERT") || R.IsWord("UPDATE") || R.IsWord("DELETE");
}

// The index of the ";" that ends the statement starting at R.Pos.
size_t StatementEnd(const TDdlReader& R)
{
    // Depth counts parentheses, so a ";" inside parentheses does not end the statement; only a ";"
    // at depth 0 does.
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

std::shared_ptr<TBlock> ReadBlock(TDdlReader& R)
{
    auto Block = std::make_shared<TBlock>();
    R.ExpectWord("BEGIN");
    while (true) {
        if (R.AtEnd()) throw EDatabaseError("PLS-00103: Encountered the symbol \"end-of-file\" when expecting END");
        if (R.TakeWord("END")) {
            // An optional label name after END is skipped. The ";" after it is left for the
            // caller: ExpectSemicolon for a nested block, or Sqlite_PrepareBlock for the outer
            // one.
            if (R.IsName() && !R.IsSymbol(";")) ++R.Pos;   // END label
            return Block;
        }
        if (R.TakeWord("EXCEPTION")) {
            if (!R.TakeWords({"WHEN", "OTHERS", "THEN", "NULL"}))
                Ddl_Unsupported("exception handlers other than WHEN OTHERS THEN NULL");
            ExpectSemicolon(R);
            // The handler has to be the last thing before END, so any step written after it is
            // refused.
            if (!R.IsWord("END")) Ddl_Unsupported("exception handlers other than WHEN OTHERS THEN NULL");
            Block->DropErrors = true;
            continue;
        }
        TBlockStep Step;
        if (R.IsWord("BEGIN")) {
            Step.Kind = TBlockStep::TKind::Block;
            // A nested block is read by this same function, and the ";" after its END is required
            // here.
            Step.Inner = ReadBlock(R);
            ExpectSemicolon(R);
        } else if (R.TakeWord("NULL")) {
            Step.Kind = TBlockStep::TKind::Null;
            ExpectSemicolon(R);
        } else if (R.TakeWord("COMMIT")) {
            Step.Kind = TBlockStep::TKind::Commit;
            R.TakeWord("WORK");
            ExpectSemicolon(R);
        } else if (R.TakeWords({"EXECUTE", "IMMEDIATE"})) {
            if (!R.IsString()) Ddl_Unsupported("EXECUTE IMMEDIATE of anything but a quoted statement");
            Step.Kind = TBlockStep::TKind::Statement;
            // The step's text is the value of a single string literal; anything other than a
            // literal followed directly by ";" is refused.
            Step.Text = Sql_StringValue(R.Current());
            ++R.Pos;
            if (!R.IsSymbol(";")) Ddl_Unsupported("EXECUTE IMMEDIATE with INTO or USING");
            ExpectSemicolon(R);
        } else if (IsDataStatement(R)) {
            const size_t End = StatementEnd(R);
            Step.Kind = TBlockStep::TKind::Statement;
            // The text runs from the statement's first token up to the ";", which is left out, and
            // reading resumes after that ";".
            Step.Text = std::string(R.Text(R.Pos, End));
            R.Pos = End + 1;
        } else {
            const std::string Word = R.IsName() ? Ddl_Upper(R.Current().Text) : std::string(R.Current().Text);
            Ddl_Unsupported("PL/SQL " + Word + " in a block (a block may hold INSERT, UPDATE, DELETE, "
                            "EXECUTE IMMEDIATE, COMMIT, NULL and blocks)");
        }
        Block->Steps.push_back(std::move(Step));
    }
}

class TBlockRunner {
public:
    TBlockRunner(sqlite3* Db, TPrepareStatement Prepare) : Db(Db), Prepare(std::move(Prepare)) {}

    void Run(const TBlock& Block)
    {
        // Depth++ gives this block its own level: 0 for the outermost block, 1 for a block nested
        // in it. Depth is set back to Level on both exit paths.
        const int Level = Depth++;
        Savepoint(Level);
        try {
            for (const TBlockStep& Step : Block.Steps) {
                RunStep(Step);
                // A DDL statement commits, as in Oracle; the block goes on
                // from there.
                if (sqlite3_get_autocommit(Db)) ReopenSavepoints();
            }
        } catch (const EDatabaseError&) {
            // The result is not checked, so a failing rollback cannot replace the error being
            // handled, which is rethrown or dropped below.
            sqlite3_exec(Db, ("ROLLBACK TO " + Name(Level) + "; RELEASE " + Name(Level)).c_str(), nullptr, nullptr, nullptr);
            Depth = Level;
            // A statement that committed before it failed took the outer
            // savepoints with it.
            if (sqlite3_get_autocommit(Db)) ReopenSavepoints();
            // With DropErrors the error ends here after this level's rollback, and the enclosing
            // block goes on with its next step.
            if (Block.DropErrors) return;
            // The enclosing Run rolls back its own level in turn, so the error undoes every level
            // up to the outermost block or to one that drops errors.
            throw;
        }
        Sqlite_Exec(Db, ("RELEASE " + Name(Level)).c_str());
        Depth = Level;
    }

private:
    // The level number in the name keeps the savepoints of nested blocks apart.
    static std::string Name(int Level) { return "TBLMNT_BLOCK" + std::to_string(Level); }

    void Savepoint(int Level) { Sqlite_Exec(Db, ("SAVEPOINT " + Name(Level)).c_str()); }

    void ReopenSavepoints()
    {
        // Opens levels 0 to Depth-1 in order, which are the current block and all blocks around
        // it. During a step of a nested block Depth is 2, so it opens TBLMNT_BLOCK0 and then
        // TBLMNT_BLOCK1.
        for (int L = 0; L < Depth; ++L) Savepoint(L);
    }

    void RunStep(const TBlockStep& Step)
    {
        switch (Step.Kind) {
        case TBlockStep::TKind::Null:
            return;
        case TBlockStep::TKind::Commit:
            // COMMIT is sent only while a transaction is open. The commit removes every savepoint,
            // so they are reopened, and the commit point becomes each level's new rollback point.
            if (!sqlite3_get_autocommit(Db)) Sqlite_Exec(Db, "COMMIT");
            ReopenSavepoints();
            return;
        case TBlockStep::TKind::Block:
            Run(*Step.Inner);
            return;
        case TBlockStep::TKind::Statement: {
            std::unique_ptr<TDbCursor> Cursor = Prepare(Step.Text);
            // A statement that returns rows is refused before it is executed.
            if (Cursor->ReturnsRows()) Ddl_Unsupported("queries in a block");
            Cursor->Execute();
            return;
        }
        }
    }

    sqlite3* Db;
    TPrepareStatement Prepare;
    int Depth = 0;
};

} // namespace

// DECLARE always counts as a block. BEGIN counts unless the next word is one of SQLite's
// transaction words: "BEGIN INSERT ..." is a block and "BEGIN IMMEDIATE" is not.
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

std::unique_ptr<TDbCursor> Sqlite_PrepareBlock(sqlite3* Db, std::string_view Sql, const TSqlTokens& Tokens,
                                               TPrepareStatement Prepare)
{
    TDdlReader R(Sql, Tokens);
    // The block keeps its own ";": the reader's end is the last token.
    R.End = Tokens.Tokens.size();
    // Declarations are refused up front, before ReadBlock expects BEGIN.
    if (R.IsWord("DECLARE")) Ddl_Unsupported("PL/SQL declarations (DECLARE)");
    std::shared_ptr<TBlock> Block = ReadBlock(R);
    // Any number of ";" may follow the final END; any other token left over raises
    // DbOraText::NotProperlyEnded.
    R.TakeSymbol(";");
    while (R.TakeSymbol(";")) {
    }
    if (!R.AtEnd()) throw EDatabaseError(DbOraText::NotProperlyEnded);
    // The block is parsed now but runs only when the returned action executes. The lambda keeps
    // the shared tree and a copy of Prepare, and each run starts a fresh runner at depth 0.
    return Sqlite_Action([Db, Block, Prepare] {
        TBlockRunner Runner(Db, Prepare);
        Runner.Run(*Block);
    });
}
