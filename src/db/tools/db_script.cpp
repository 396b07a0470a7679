/*
 * Reads SQL*Plus-style script files and runs them on a database session. TScriptReader splits the
 * text into items (statements, PL/SQL blocks, prompts, script calls, exit and error-handling
 * settings), tracking quotes, quoted names and block comments across lines. TScriptRunner executes
 * those items in order and follows script calls up to 20 deep. Db_RunScripts drives one runner
 * over every file, lets Finish commit or roll back what is left open, and prints a summary. Each
 * file's bytes are first turned into UTF-8, read as Shift JIS when they are not valid UTF-8.
 */
#include "db/tools/db_script.h"

#include "common/cs_ascii.h"
#include "common/cs_sjis.h"
#include "db/sql_lexer.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// ---- Reading -------------------------------------------------------------------------------------

// The first Count words of a statement, upper-cased; comments and literals
// are skipped.
std::vector<std::string> Words(std::string_view S, size_t Count)
{
    // Stops at the first token that is not a word. "CREATE OR REPLACE PACKAGE" gives four words,
    // but "BEGIN;" gives only BEGIN.
    std::vector<std::string> Result;
    for (const TSqlToken& T : Sql_Tokenize(S).Tokens) {
        if (Result.size() >= Count) break;
        if (T.Kind == TSqlTokenKind::Word) Result.push_back(Cs_AsciiUpper(T.Text));
        else break;
    }
    return Result;
}

// True when a statement that starts with Text is a PL/SQL unit, which only
// a "/" line ends.
bool IsPlsqlUnit(std::string_view Text)
{
    const std::vector<std::string> W = Words(Text, 6);
    if (W.empty()) return false;
    if (W[0] == "DECLARE") return true;
    // BEGIN starts a block, except BEGIN TRANSACTION, IMMEDIATE, DEFERRED or EXCLUSIVE, which are
    // plain statements.
    if (W[0] == "BEGIN") return W.size() < 2 || (W[1] != "TRANSACTION" && W[1] != "IMMEDIATE" && W[1] != "DEFERRED" && W[1] != "EXCLUSIVE");
    if (W[0] != "CREATE") return false;
    size_t I = 1;
    // Skips the optional OR REPLACE and EDITIONABLE. "CREATE OR REPLACE EDITIONABLE PACKAGE"
    // reaches I=4, where PACKAGE matches.
    if (I + 1 < W.size() && W[I] == "OR" && W[I + 1] == "REPLACE") I += 2;
    if (I < W.size() && (W[I] == "EDITIONABLE" || W[I] == "NONEDITIONABLE")) ++I;
    static constexpr std::array<std::string_view, 7> Units{"FUNCTION", "PROCEDURE", "PACKAGE", "TRIGGER", "TYPE", "LIBRARY", "JAVA"};
    if (I >= W.size()) return false;
    for (std::string_view U : Units)
        if (W[I] == U) return true;
    return false;
}

// SQL*Plus commands are matched by their abbreviations (REM, REMARK, ...).
bool IsCommand(const std::string& Word, std::string_view Full, size_t Shortest)
{
    // Word must be a prefix of Full at least Shortest long. "DESC" matches DESCRIBE (shortest 4),
    // "DES" does not.
    return Word.size() >= Shortest && Word.size() <= Full.size() && Full.substr(0, Word.size()) == Word;
}

// Commands of the tool that change nothing in the database.
bool IsQuietCommand(const std::string& W, const std::string& Next)
{
    // SET is a tool command except for SET TRANSACTION, ROLE and CONSTRAINT(S), which go to the
    // database.
    if (W == "SET") return Next != "TRANSACTION" && Next != "ROLE" && Next != "CONSTRAINT" && Next != "CONSTRAINTS";
    static constexpr std::pair<std::string_view, size_t> Commands[] = {
        {"REMARK", 3},  {"SPOOL", 3},    {"SHOW", 3},     {"COLUMN", 3},   {"TTITLE", 3},   {"BTITLE", 3},
        {"BREAK", 3},   {"COMPUTE", 4},  {"CLEAR", 2},    {"DEFINE", 3},   {"UNDEFINE", 5}, {"PAUSE", 3},
        {"ACCEPT", 3},  {"DESCRIBE", 4}, {"HOST", 2},     {"VARIABLE", 3}, {"PRINT", 3},    {"TIMING", 4},
        {"REPHEADER", 4}, {"REPFOOTER", 4}, {"ARCHIVE", 7}, {"STORE", 3},  {"SAVE", 3},     {"LIST", 1},
        {"PASSWORD", 5}, {"ATTRIBUTE", 4}, {"HELP", 4},   {"XQUERY", 6},   {"SHUTDOWN", 8}, {"STARTUP", 7},
        {"RECOVER", 7}, {"COPY", 4},     {"GET", 3},      {"EDIT", 2},     {"APPEND", 1},   {"CHANGE", 1},
        {"DEL", 3},     {"INPUT", 1},    {"RUN", 1},
    };
    for (const auto& [Full, Shortest] : Commands)
        if (IsCommand(W, Full, Shortest)) return true;
    return false;
}

class TScriptReader {
public:
    // Splits at '\n', drops a trailing '\r', and numbers lines from 1. Text that ends in '\n'
    // gives one last empty line.
    std::vector<TScriptItem> Read(std::string_view Text)
    {
        int LineNo = 0;
        size_t Pos = 0;
        while (Pos <= Text.size()) {
            size_t End = Text.find('\n', Pos);
            if (End == std::string_view::npos) End = Text.size();
            std::string_view Line = Text.substr(Pos, End - Pos);
            if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
            ++LineNo;
            TakeLine(Line, LineNo);
            if (End == Text.size()) break;
            Pos = End + 1;
        }
        // Leftover text that holds more than comments becomes an Unended item at the line where it
        // started.
        if (!Cs_AsciiTrim(Buffer).empty() && !OnlyComments(Buffer)) Items.push_back({TScriptItem::TKind::Unended, "", BufferLine});
        return std::move(Items);
    }

private:
    enum class TState { Code, String, Name, Comment };

    static bool OnlyComments(std::string_view Text)
    {
        const TSqlTokens Lexed = Sql_Tokenize(Text);
        return Lexed.Tokens.empty();
    }

    void TakeLine(std::string_view Line, int LineNo)
    {
        const std::string_view Trimmed = Cs_AsciiTrim(Line);
        // Tool commands, blank lines and -- lines are recognised only between statements. Inside a
        // statement every line goes to Scan.
        if (Buffer.empty() && State == TState::Code) {
            // The previous tool command ended with '-', so this line belongs to it and is dropped.
            // This goes on while lines keep ending with '-'.
            if (Continued) {
                Continued = !Trimmed.empty() && Trimmed.back() == '-';
                return;
            }
            if (Trimmed.empty() || Trimmed.substr(0, 2) == "--" || Trimmed == "/" || Trimmed == ".") return;
            if (Command(Trimmed, LineNo)) return;
            BufferLine = LineNo;
        } else if (State == TState::Code && Trimmed == "/") {
            Emit();
            return;
        } else if (State == TState::Code && Trimmed == ".") {
            Buffer.clear();
            UnitKnown = false;
            return;
        }
        Scan(Line, LineNo);
    }

    // A line of the tool's own commands; false for the start of a statement.
    bool Command(std::string_view Line, int LineNo)
    {
        // @ and @@ call scripts. RunItem later resolves an @@ path relative to the calling script.
        // A trailing ';' on the name is dropped.
        if (Line[0] == '@') {
            const bool Nested = Line.size() > 1 && Line[1] == '@';
            std::string Path(Cs_AsciiTrim(Line.substr(Nested ? 2 : 1)));
            if (!Path.empty() && Path.back() == ';') Path.pop_back();
            Items.push_back({Nested ? TScriptItem::TKind::NestedScript : TScriptItem::TKind::Script, Path, LineNo});
            return true;
        }
        if (Line.substr(0, 2) == "/*") return false;   // a comment: read as code, it holds no statement
        const std::vector<std::string> W = Words(Line, 3);
        if (W.empty()) return false;
        const std::string& First = W[0];
        const std::string Second = W.size() > 1 ? W[1] : std::string();
        // The line after the command's word.
        auto Rest = [&Line]() {
            size_t I = 0;
            while (I < Line.size() && !std::isspace(static_cast<unsigned char>(Line[I]))) ++I;
            return std::string(Cs_AsciiTrim(Line.substr(I)));
        };
        if (IsCommand(First, "PROMPT", 3)) {
            Items.push_back({TScriptItem::TKind::Prompt, Rest(), LineNo});
            return true;
        }
        if (First == "EXIT" || First == "QUIT") {
            TScriptItem Item{TScriptItem::TKind::Exit, "", LineNo};
            // ROLLBACK anywhere on the line asks for a rollback at exit.
            Item.Rollback = Cs_AsciiUpper(Line).find("ROLLBACK") != std::string::npos;
            Items.push_back(Item);
            return true;
        }
        if (First == "WHENEVER") {
            // WHENEVER forms other than SQLERROR are taken as commands and ignored.
            if (Second == "SQLERROR") {
                TScriptItem Item{W.size() > 2 && W[2] == "EXIT" ? TScriptItem::TKind::StopOnError : TScriptItem::TKind::GoOnAfterError,
                                 "", LineNo};
                Item.Rollback = Cs_AsciiUpper(Line).find("ROLLBACK") != std::string::npos;
                Items.push_back(Item);
            }
            return true;
        }
        if (IsCommand(First, "START", 3)) {
            Items.push_back({TScriptItem::TKind::Script, Rest(), LineNo});
            return true;
        }
        // "EXEC p(1);" becomes the block "BEGIN p(1); END;".
        if (IsCommand(First, "EXECUTE", 4)) {
            std::string Statement = Rest();
            while (!Statement.empty() && (Statement.back() == ';' || std::isspace(static_cast<unsigned char>(Statement.back()))))
                Statement.pop_back();
            Items.push_back({TScriptItem::TKind::Block, "BEGIN " + Statement + "; END;", LineNo});
            return true;
        }
        // The command is refused as an item that then counts as a failure when run.
        if (IsCommand(First, "CONNECT", 4) || IsCommand(First, "DISCONNECT", 4)) {
            Items.push_back({TScriptItem::TKind::Refused,
                             First + " is not carried out: the script runs as the user given with --user", LineNo});
            return true;
        }
        if (First == "REM" || First == "REMARK") return true;
        if (IsQuietCommand(First, Second)) {
            Continued = Line.back() == '-';
            return true;
        }
        // The line starts a statement and goes on to Scan.
        return false;
    }

    // Adds the line to the statement, ending statements at ";" outside
    // literals and comments.
    void Scan(std::string_view Line, int LineNo)
    {
        // Start marks where the text not yet added to Buffer begins. Each ';' that ends a
        // statement moves it past that ';'.
        size_t Start = 0;
        for (size_t I = 0; I < Line.size(); ++I) {
            const char C = Line[I];
            switch (State) {
            case TState::String:
                if (C == '\'') State = TState::Code;   // a doubled quote reopens at once
                break;
            case TState::Name:
                if (C == '"') State = TState::Code;
                break;
            case TState::Comment:
                if (C == '*' && I + 1 < Line.size() && Line[I + 1] == '/') {
                    State = TState::Code;
                    ++I;
                }
                break;
            case TState::Code:
                if (C == '\'') State = TState::String;
                else if (C == '"') State = TState::Name;
                else if (C == '/' && I + 1 < Line.size() && Line[I + 1] == '*') {
                    State = TState::Comment;
                    ++I;
                } else if (C == '-' && I + 1 < Line.size() && Line[I + 1] == '-') {
                    // Skips the rest of the line, so a quote or ';' in a -- comment opens nothing
                    // and ends nothing. The text still goes into the buffer.
                    I = Line.size();
                } else if (C == ';' && !InUnit(Line.substr(Start, I - Start))) {
                    Buffer.append(Line.substr(Start, I - Start));
                    Emit();
                    Start = I + 1;
                    // More on the line starts the next statement there.
                    if (!Cs_AsciiTrim(Line.substr(Start)).empty()) BufferLine = LineNo;
                }
                break;
            }
        }
        // min covers Start being one past the end when ';' was the last character.
        const std::string_view Rest = Line.substr(std::min(Start, Line.size()));
        if (Buffer.empty() && Cs_AsciiTrim(Rest).empty()) return;
        // A remainder that is only comments does not start a statement.
        if (Buffer.empty() && State == TState::Code && OnlyComments(Rest)) return;
        // Keeps a line set earlier by TakeLine or after a ';'.
        if (Buffer.empty()) BufferLine = BufferLine == 0 ? LineNo : BufferLine;
        Buffer.append(Rest);
        Buffer += '\n';
    }

    // True when the statement being read is a PL/SQL unit; decided at its
    // first ";" (the words before it tell).
    bool InUnit(std::string_view LineSoFar)
    {
        // Decided once per statement, at its first ';' in code. Emit and a "." line reset it.
        if (!UnitKnown) {
            IsUnit = IsPlsqlUnit(Buffer + std::string(LineSoFar));
            UnitKnown = true;
        }
        return IsUnit;
    }

    void Emit()
    {
        std::string Text(Buffer);
        Buffer.clear();
        UnitKnown = false;
        const TSqlTokens Lexed = Sql_Tokenize(Text);
        // Text the lexer finds unterminated, such as an open quote, is still passed on so the
        // database reports it.
        if (Lexed.Tokens.empty() && !Lexed.Unterminated) return;
        // Comments before the statement are no part of it: its line is the
        // line of its first word.
        const size_t First = Lexed.Tokens.empty() ? 0 : Lexed.Tokens.front().Offset;
        for (size_t I = 0; I < First; ++I)
            if (Text[I] == '\n') ++BufferLine;
        Text = std::string(Cs_AsciiTrim(std::string_view(Text).substr(First)));
        const bool Block = IsPlsqlUnit(Text);
        // Plain statements lose their trailing ';' and blanks. Blocks keep their final "END;".
        if (!Block)
            while (!Text.empty() && (Text.back() == ';' || std::isspace(static_cast<unsigned char>(Text.back())))) Text.pop_back();
        Items.push_back({Block ? TScriptItem::TKind::Block : TScriptItem::TKind::Statement, std::move(Text), BufferLine});
        BufferLine = 0;
    }

    std::vector<TScriptItem> Items;
    std::string Buffer;
    int BufferLine = 0;
    TState State = TState::Code;
    bool Continued = false;
    // Cached result of InUnit for the statement being read.
    bool UnitKnown = false, IsUnit = false;
};

// ---- Encoding -------------------------------------------------------------------------------------

bool ValidUtf8(std::string_view S)
{
    // Rejects bytes that cannot start a sequence, truncated or broken sequences, overlong forms,
    // surrogates and values above 0x10FFFF. For example, E2 82 AC gives 0x20AC, which is at least
    // 0x800, so it passes.
    size_t I = 0;
    while (I < S.size()) {
        const unsigned char C = static_cast<unsigned char>(S[I]);
        size_t Length = 0;
        unsigned Min = 0, Code = 0;
        if (C < 0x80) {
            ++I;
            continue;
        }
        if (C >= 0xC2 && C <= 0xDF) {
            Length = 2;
            Min = 0x80;
            Code = C & 0x1F;
        } else if (C >= 0xE0 && C <= 0xEF) {
            Length = 3;
            Min = 0x800;
            Code = C & 0x0F;
        } else if (C >= 0xF0 && C <= 0xF4) {
            Length = 4;
            Min = 0x10000;
            Code = C & 0x07;
        } else {
            return false;
        }
        if (I + Length > S.size()) return false;
        for (size_t K = 1; K < Length; ++K) {
            const unsigned char Next = static_cast<unsigned char>(S[I + K]);
            if ((Next & 0xC0) != 0x80) return false;
            Code = (Code << 6) | (Next & 0x3F);
        }
        if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return false;
        I += Length;
    }
    return true;
}

// ---- Running -------------------------------------------------------------------------------------

bool IsDdl(std::string_view Statement)
{
    // Only the first word decides.
    const std::vector<std::string> W = Words(Statement, 1);
    if (W.empty()) return false;
    static constexpr std::array<std::string_view, 13> Ddl{"CREATE", "ALTER", "DROP", "TRUNCATE", "RENAME", "COMMENT", "GRANT",
                                                          "REVOKE", "ANALYZE", "AUDIT", "NOAUDIT", "PURGE", "FLASHBACK"};
    for (std::string_view D : Ddl)
        if (W[0] == D) return true;
    return false;
}

// COMMIT [WORK] or ROLLBACK [WORK] alone (not ROLLBACK TO a savepoint).
int EndsTransaction(std::string_view Statement)
{
    // 1 for commit, -1 for rollback, 0 otherwise. "ROLLBACK WORK TO S" gives Next 2, where TO is
    // found, so 0.
    const std::vector<std::string> W = Words(Statement, 3);
    if (W.empty() || (W[0] != "COMMIT" && W[0] != "ROLLBACK")) return 0;
    const size_t Next = W.size() > 1 && W[1] == "WORK" ? 2 : 1;
    if (W[0] == "ROLLBACK" && W.size() > Next && W[Next] == "TO") return 0;
    return W[0] == "COMMIT" ? 1 : -1;
}

std::string Folder(const std::string& Path)
{
    // Keeps the trailing slash. With no slash it gives "", so the name stays relative to the
    // working directory.
    const size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
}

bool HasExtension(const std::string& Path)
{
    // Only a dot after the last slash counts. "dir.v/file" has no extension and gets ".sql".
    const size_t Slash = Path.rfind('/');
    const size_t Dot = Path.rfind('.');
    return Dot != std::string::npos && (Slash == std::string::npos || Dot > Slash);
}

class TScriptRunner {
public:
    TScriptRunner(TDbSession& Session, std::ostream& Output, std::ostream& Errors)
        : Session(Session), Output(Output), Errors(Errors)
    {
    }

    // Top-level files start at Depth 0, and each script call adds one.
    void RunFile(const std::string& Path, int Depth)
    {
        if (Run.Stopped) return;
        if (Depth > 20) {
            Fail(Path, 0, "scripts call each other more than 20 deep; stopped");
            Run.Stopped = true;
            return;
        }
        // Opened in binary mode so the bytes reach the encoding check unchanged.
        std::ifstream In(Path, std::ios::binary);
        if (!In) {
            Fail(Path, 0, std::string("cannot read the file: ") + std::strerror(errno));
            return;
        }
        std::ostringstream Bytes;
        Bytes << In.rdbuf();
        bool ShiftJis = false;
        const std::string Text = Db_ScriptToUtf8(Bytes.str(), ShiftJis);
        // The whole file is split into items before any of them runs. Run.Stopped is checked
        // between items, so a stop also ends the calling scripts and any later files.
        for (const TScriptItem& Item : Db_ReadScript(Text)) {
            if (Run.Stopped) return;
            RunItem(Path, Item, Depth);
        }
    }

    // Commits what the run left open (ROLLBACK after EXIT ... ROLLBACK).
    TScriptRun Finish()
    {
        try {
            // Commits unless the exit asked for a rollback. Without an open transaction this does
            // nothing.
            EndTransaction(!ExitRollback);
        } catch (const EDatabaseError& Error) {
            ++Run.Failed;
            Errors << "the changes could not be committed at the end: " << Error.what() << '\n';
            try {
                // After a failed commit a rollback is tried, and its own error is ignored.
                Session.Rollback();
            } catch (const EDatabaseError&) {
            }
        }
        return Run;
    }

private:
    void RunItem(const std::string& Path, const TScriptItem& Item, int Depth)
    {
        switch (Item.Kind) {
        case TScriptItem::TKind::Statement:
        case TScriptItem::TKind::Block:
            Execute(Path, Item);
            return;
        case TScriptItem::TKind::Prompt:
            Output << Item.Text << '\n';
            return;
        case TScriptItem::TKind::Script:
        case TScriptItem::TKind::NestedScript: {
            if (Item.Text.empty()) {
                Fail(Path, Item.Line, "no script file named");
                return;
            }
            std::string Target = Item.Text;
            if (!HasExtension(Target)) Target += ".sql";
            // An @@ path is made relative to the calling script's folder unless it is absolute. An
            // @ or START path is left as given.
            if (Item.Kind == TScriptItem::TKind::NestedScript && Target[0] != '/') Target = Folder(Path) + Target;
            RunFile(Target, Depth + 1);
            return;
        }
        case TScriptItem::TKind::Exit:
            // Stops the whole run, later files included, because Run is shared.
            ExitRollback = Item.Rollback;
            Run.Stopped = true;
            return;
        case TScriptItem::TKind::StopOnError:
            StopOnError = true;
            // Remembered for AfterFailure, which turns the next failure into a stop.
            StopRollback = Item.Rollback;
            return;
        case TScriptItem::TKind::GoOnAfterError:
            StopOnError = false;
            return;
        case TScriptItem::TKind::Refused:
            Fail(Path, Item.Line, Item.Text);
            AfterFailure();
            return;
        case TScriptItem::TKind::Unended:
            Fail(Path, Item.Line, "the statement that starts here is not ended by \";\" or a \"/\" line; it was not run");
            AfterFailure();
            return;
        }
    }

    void Execute(const std::string& Path, const TScriptItem& Item)
    {
        // Counted before anything runs, so COMMIT, ROLLBACK and failed statements are included.
        ++Run.Statements;
        try {
            // Only plain statements can be COMMIT or ROLLBACK. Blocks are sent to the database as
            // they are.
            const int End = Item.Kind == TScriptItem::TKind::Statement ? EndsTransaction(Item.Text) : 0;
            if (End != 0) {
                EndTransaction(End > 0);
                return;
            }
            const bool Ddl = Item.Kind == TScriptItem::TKind::Statement && IsDdl(Item.Text);
            // Oracle commits before DDL; other statements wait for COMMIT or
            // the end of the run.
            if (Ddl) EndTransaction(true);
            else if (!Session.InTransaction()) Session.StartTransaction();
            std::unique_ptr<TDbCursor> Cursor = Session.Prepare(Item.Text);
            Cursor->Execute();
            // Rows are fetched only to count them, and are not printed.
            if (Cursor->ReturnsRows()) {
                long long Rows = 0;
                while (Cursor->Fetch()) ++Rows;
                Output << Rows << (Rows == 1 ? " row selected.\n" : " rows selected.\n");
            }
            // Committing again after DDL keeps the DDL in a transaction of its own.
            if (Ddl) EndTransaction(true);
            // Created, but with compilation errors: the unit does not work,
            // so the statement failed, with the errors named.
            if (const TDbWarning Warning = Cursor->Warning(); !Warning.Empty()) {
                Fail(Path, Item.Line, Warning.Message, Warning.Details);
                AfterFailure();
            }
        } catch (const EDatabaseError& Error) {
            Fail(Path, Item.Line, Error.what(), Error.Details());
            AfterFailure();
        }
    }

    // Does nothing when no transaction is open.
    void EndTransaction(bool Commit)
    {
        if (!Session.InTransaction()) return;
        if (Commit) Session.Commit();
        else Session.Rollback();
    }

    // Details (further lines of the database's message) follow indented.
    void Fail(const std::string& Path, int Line, const std::string& Message, const std::string& Details = {})
    {
        ++Run.Failed;
        Errors << Path << ':' << Line << ": " << Message << '\n';
        size_t Start = 0;
        while (Start < Details.size()) {
            size_t End = Details.find('\n', Start);
            if (End == std::string::npos) End = Details.size();
            std::string_view Text(Details.data() + Start, End - Start);
            if (!Text.empty() && Text.back() == '\r') Text.remove_suffix(1);
            if (!Text.empty()) Errors << "    " << Text << '\n';
            Start = End + 1;
        }
    }

    void AfterFailure()
    {
        // Under WHENEVER SQLERROR EXIT the first failure stops the run, and Finish then rolls back
        // if ROLLBACK was named.
        if (!StopOnError) return;
        Run.Stopped = true;
        ExitRollback = StopRollback;
    }

    // One session serves every file, so an open transaction carries across script calls and files.
    TDbSession& Session;
    std::ostream& Output;
    std::ostream& Errors;
    TScriptRun Run;
    // Set by WHENEVER SQLERROR and EXIT items and read by AfterFailure and Finish.
    bool StopOnError = false, StopRollback = false, ExitRollback = false;
};

} // namespace

std::vector<TScriptItem> Db_ReadScript(std::string_view Text)
{
    TScriptReader Reader;
    return Reader.Read(Text);
}

std::string Db_ScriptToUtf8(std::string_view Bytes, bool& ShiftJis)
{
    // A UTF-8 byte-order mark is dropped before the check.
    if (Bytes.substr(0, 3) == "\xEF\xBB\xBF") Bytes.remove_prefix(3);
    ShiftJis = !ValidUtf8(Bytes);
    return ShiftJis ? Cs_SjisToUtf8(std::string(Bytes)) : std::string(Bytes);
}

TScriptRun Db_RunScripts(TDbSession& Session, const std::vector<std::string>& Files, std::ostream& Output, std::ostream& Errors)
{
    TScriptRunner Runner(Session, Output, Errors);
    // One runner for all files, so settings, the open transaction and a stop carry from one file
    // into the next.
    for (const std::string& File : Files) Runner.RunFile(File, 0);
    const TScriptRun Run = Runner.Finish();
    Output << Run.Statements << (Run.Statements == 1 ? " statement" : " statements") << " run, " << Run.Failed
           << (Run.Failed == 1 ? " failure" : " failures") << (Run.Stopped ? " (stopped early)" : "") << ".\n";
    return Run;
}
