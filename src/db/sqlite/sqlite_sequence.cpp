/*
 * Oracle-style sequences kept as rows of a catalog table in the SQLite file. Statement text is
 * parsed into TSequenceOptions, which are laid over the defaults of a TSequenceRow, checked, and
 * then written as one row. The CREATE, ALTER and DROP functions finish parsing before they return.
 * The catalog change itself runs in a closure wrapped in a cursor, inside a TDdlTransaction. The
 * SQL functions share one TSessionValues per connection: NEXTVAL advances the row's LAST_VALUE and
 * records the number, and CURRVAL reads only that record.
 */
#include "db/sqlite/sqlite_sequence.h"

#include "db/db_driver.h"
#include "db/sqlite/sqlite_catalog.h"
#include "db/sqlite/sqlite_ddl_support.h"
#include "db/sqlite/sqlite_errors.h"
#include "db/sqlite/sqlite_schema_model.h"
#include "db/sqlite/sqlite_statement.h"
#include "db/sqlite/sqlite_table_rebuild.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <sqlite3.h>

namespace {

// Stands in for any bound above 64 bits, and is the ascending default for MAXVALUE and NOMAXVALUE.
constexpr long long Largest = std::numeric_limits<long long>::max();
// Stands in for any negative bound below 64 bits, and is the descending default for MINVALUE and
// NOMINVALUE.
constexpr long long Smallest = std::numeric_limits<long long>::min();

struct TSequenceOptions {
    // An empty optional means the clause was not written, so Apply keeps the row's current or
    // default value.
    std::optional<long long> Increment, Start, Min, Max, Cache;
    bool NoMin = false, NoMax = false, NoCache = false, Restart = false;
    std::optional<bool> Cycle, Order;
};

// A number of a sequence option. Bounds beyond 64 bits (Oracle's default
// MAXVALUE has 28 digits) are the largest 64-bit numbers; other numbers must
// fit.
long long ReadNumber(TDdlReader& R, bool Bound)
{
    // A sign arrives as its own symbol before the number token, so it is read and consumed first;
    // "- 5" gives -5.
    bool Negative = false;
    if (R.IsSymbol("-") || R.IsSymbol("+")) {
        Negative = R.IsSymbol("-");
        ++R.Pos;
    }
    if (!R.IsNumber()) throw EDatabaseError("ORA-01722: invalid number");
    const std::string Text(R.Current().Text);
    ++R.Pos;
    // Only plain digits are accepted, so "1.5" or "1e3" raises ORA-01722 here.
    for (char C : Text)
        if (C < '0' || C > '9') throw EDatabaseError("ORA-01722: invalid number");
    errno = 0;
    const unsigned long long Magnitude = std::strtoull(Text.c_str(), nullptr, 10);
    // The value 9999999999999999999999999999 sets errno to ERANGE, and 9223372036854775808 fits in
    // unsigned but exceeds Largest; both count as too large.
    const bool TooLarge = errno == ERANGE || Magnitude > static_cast<unsigned long long>(Largest);
    if (TooLarge) {
        if (!Bound) Ddl_Unsupported("sequence numbers beyond 64 bits");
        // A too-large bound is clamped by its sign, so MINVALUE -99999999999999999999 becomes
        // Smallest.
        return Negative ? Smallest : Largest;
    }
    // Magnitude is at most Largest here, so the negation cannot overflow.
    return Negative ? -static_cast<long long>(Magnitude) : static_cast<long long>(Magnitude);
}

TSequenceOptions ReadOptions(TDdlReader& R, bool Alter)
{
    TSequenceOptions O;
    // Clauses may come in any order. A repeated clause overwrites the earlier one, and the loop
    // consumes the whole remaining text.
    while (!R.AtEnd()) {
        if (R.TakeWord("INCREMENT")) {
            R.ExpectWord("BY");
            O.Increment = ReadNumber(R, false);
        } else if (R.TakeWord("START")) {
            R.ExpectWord("WITH");
            // In ALTER, START WITH is accepted only after RESTART in the same statement: "RESTART
            // START WITH 5" passes, while "START WITH 5 RESTART" fails.
            if (Alter && !O.Restart) throw EDatabaseError("ORA-02283: cannot alter starting sequence number");
            O.Start = ReadNumber(R, false);
        } else if (Alter && R.TakeWord("RESTART")) {
            O.Restart = true;
        } else if (R.TakeWord("MAXVALUE")) {
            O.Max = ReadNumber(R, true);
        } else if (R.TakeWord("NOMAXVALUE")) {
            O.NoMax = true;
        } else if (R.TakeWord("MINVALUE")) {
            O.Min = ReadNumber(R, true);
        } else if (R.TakeWord("NOMINVALUE")) {
            O.NoMin = true;
        } else if (R.TakeWord("CYCLE")) {
            O.Cycle = true;
        } else if (R.TakeWord("NOCYCLE")) {
            O.Cycle = false;
        } else if (R.TakeWord("CACHE")) {
            O.Cache = ReadNumber(R, false);
        } else if (R.TakeWord("NOCACHE")) {
            O.NoCache = true;
        } else if (R.TakeWord("ORDER")) {
            O.Order = true;
        } else if (R.TakeWord("NOORDER")) {
            O.Order = false;
        } else if (R.TakeWord("KEEP") || R.TakeWord("NOKEEP") || R.TakeWord("NOSCALE") || R.TakeWord("GLOBAL")
                   || R.TakeWord("NOSHARD") || R.TakeWord("NOEXTEND")) {
            // Meaningless for one file with one user.
        } else if (R.IsWord("SESSION") || R.IsWord("SCALE") || R.IsWord("SHARD") || R.IsWord("EXTEND")) {
            // The word is checked, not taken, so the reader still points at it when the text is
            // built.
            Ddl_Unsupported("sequence option " + Ddl_Upper(R.Current().Text));
        } else {
            // Any other token, including a stray number or symbol, ends parsing with this error.
            throw EDatabaseError(DdlOraText::MissingOption);
        }
    }
    return O;
}

std::string SequenceName(TDdlReader& R, const std::string& Owner)
{
    const TDdlName Name = R.TakeQualifiedName(DdlOraText::InvalidIdentifier);
    // A schema qualifier must name the session's owner. Only the bare name is stored and looked
    // up.
    if (!Name.Schema.empty() && !Ddl_SameName(Name.Schema, Owner)) throw EDatabaseError(DdlOraText::SequenceNotFound);
    return Name.Name;
}

// Last is the number NEXTVAL gave last (none before the first NEXTVAL
// after creation or RESTART, which gives Start).
struct TSequenceRow {
    // Defaults describe an ascending sequence: 1 up to Largest, step 1, cache 20, starting at 1.
    long long Min = 1, Max = Largest, Increment = 1, Cache = 20, Start = 1;
    std::optional<long long> Last;
    bool Cycle = false, Order = false;
};

void Check(const TSequenceRow& S)
{
    // Cache 0 is allowed and is what NOCACHE stores; only 1 and negative values are refused.
    if (S.Increment == 0) throw EDatabaseError("ORA-04002: INCREMENT must be a non-zero integer");
    if (S.Min >= S.Max) throw EDatabaseError("ORA-04004: MINVALUE must be less than MAXVALUE");
    if (S.Cache == 1 || S.Cache < 0) throw EDatabaseError("ORA-04010: the number of values to CACHE must be greater than 1");
}

// Increment is applied first so that NOMINVALUE and NOMAXVALUE choose their defaults by the new
// direction; for example, INCREMENT BY -2 NOMAXVALUE gives Max -1. The No* flags come after the
// explicit values, so they win when both are given.
void Apply(const TSequenceOptions& O, TSequenceRow& S)
{
    if (O.Increment) S.Increment = *O.Increment;
    if (O.Min) S.Min = *O.Min;
    if (O.Max) S.Max = *O.Max;
    if (O.NoMin) S.Min = S.Increment > 0 ? 1 : Smallest;
    if (O.NoMax) S.Max = S.Increment > 0 ? Largest : -1;
    if (O.Cycle) S.Cycle = *O.Cycle;
    if (O.Order) S.Order = *O.Order;
    if (O.Cache) S.Cache = *O.Cache;
    if (O.NoCache) S.Cache = 0;
}

// A new sequence's row from its options, Oracle's defaults for the rest.
TSequenceRow NewSequence(const TSequenceOptions& Options)
{
    TSequenceRow S;
    // A descending sequence starts from the range Smallest..-1. Explicit MINVALUE or MAXVALUE in
    // Apply then override it.
    if (Options.Increment && *Options.Increment < 0) {
        S.Min = Smallest;
        S.Max = -1;
    }
    Apply(Options, S);
    Check(S);
    // Without START WITH, an ascending sequence starts at Min and a descending one at Max;
    // INCREMENT BY -1 alone starts at -1.
    S.Start = Options.Start ? *Options.Start : S.Increment > 0 ? S.Min : S.Max;
    if (S.Start < S.Min) throw EDatabaseError("ORA-04006: START WITH cannot be less than MINVALUE");
    if (S.Start > S.Max) throw EDatabaseError("ORA-04008: START WITH cannot be more than MAXVALUE");
    return S;
}

// Returns nullopt both when no row has that name and when the catalog table was never created.
std::optional<TSequenceRow> ReadRow(sqlite3* Db, const std::string& Name)
{
    if (!Sqlite_HasCatalogTable(Db, SqliteCatalog::SequenceTableName)) return std::nullopt;
    TSqliteStatement Find(Db, std::string("SELECT MIN_VALUE, MAX_VALUE, INCREMENT_BY, CACHE_SIZE, START_VALUE, LAST_VALUE,"
                                          " CYCLE_FLAG, ORDER_FLAG FROM main.")
                                  + SqliteCatalog::SequenceTable + " WHERE SEQUENCE_NAME = ?1");
    Find.BindText(1, Name);
    if (!Find.Step()) return std::nullopt;
    TSequenceRow S;
    auto Int = [&Find](int C) { return static_cast<long long>(sqlite3_column_int64(Find.Get(), C)); };
    S.Min = Int(0);
    S.Max = Int(1);
    S.Increment = Int(2);
    S.Cache = Int(3);
    S.Start = Int(4);
    if (!Find.IsNull(5)) S.Last = Int(5);
    // Flags are stored as the text 'Y' or 'N'; any other text reads as false.
    S.Cycle = Find.Text(6) == "Y";
    S.Order = Find.Text(7) == "Y";
    return S;
}

// The insert and the update bind the same nine parameters in the same order, with the name always
// in ?9.
void WriteRow(sqlite3* Db, const std::string& Name, const TSequenceRow& S, bool Insert)
{
    const std::string Table = std::string("main.") + SqliteCatalog::SequenceTable;
    TSqliteStatement Write(Db, Insert ? "INSERT INTO " + Table
                                            + " (MIN_VALUE, MAX_VALUE, INCREMENT_BY, CACHE_SIZE, START_VALUE, LAST_VALUE,"
                                              " CYCLE_FLAG, ORDER_FLAG, SEQUENCE_NAME) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
                                      : "UPDATE " + Table
                                            + " SET MIN_VALUE = ?1, MAX_VALUE = ?2, INCREMENT_BY = ?3, CACHE_SIZE = ?4,"
                                              " START_VALUE = ?5, LAST_VALUE = ?6, CYCLE_FLAG = ?7, ORDER_FLAG = ?8"
                                              " WHERE SEQUENCE_NAME = ?9");
    Write.BindInt(1, S.Min);
    Write.BindInt(2, S.Max);
    Write.BindInt(3, S.Increment);
    Write.BindInt(4, S.Cache);
    Write.BindInt(5, S.Start);
    // NULL in LAST_VALUE means the next NEXTVAL returns START_VALUE.
    if (S.Last) Write.BindInt(6, *S.Last);
    else sqlite3_bind_null(Write.Get(), 6);
    Write.BindText(7, S.Cycle ? "Y" : "N");
    Write.BindText(8, S.Order ? "Y" : "N");
    Write.BindText(9, Name);
    Write.Step();
}

// The catalog table is created lazily, by the first CREATE SEQUENCE or identity sequence.
void EnsureCatalog(sqlite3* Db)
{
    Sqlite_Exec(Db, (std::string("CREATE TABLE IF NOT EXISTS main.") + SqliteCatalog::SequenceTable
                     + " (SEQUENCE_NAME TEXT NOT NULL PRIMARY KEY, MIN_VALUE INTEGER NOT NULL, MAX_VALUE INTEGER NOT NULL,"
                       " INCREMENT_BY INTEGER NOT NULL, CYCLE_FLAG TEXT NOT NULL, ORDER_FLAG TEXT NOT NULL,"
                       " CACHE_SIZE INTEGER NOT NULL, START_VALUE INTEGER NOT NULL, LAST_VALUE INTEGER)")
                        .c_str());
}

// ---- NEXTVAL and CURRVAL ----------------------------------------------------------------------

// What a session remembers: the last NEXTVAL of each sequence.
struct TSessionValues {
    // Keyed by the exact text passed to the function; no case folding is done here.
    std::map<std::string, long long> Current;
};

void Fail(sqlite3_context* Ctx, const std::string& Text) { sqlite3_result_error(Ctx, Text.c_str(), static_cast<int>(Text.size())); }

// Computes Last + Increment, or Start when there is no Last. It then checks the result against the
// bound in the direction of travel.
void SqlNextval(sqlite3_context* Ctx, int, sqlite3_value** Argv)
{
    sqlite3* Db = sqlite3_context_db_handle(Ctx);
    auto* Values = static_cast<TSessionValues*>(sqlite3_user_data(Ctx));
    const unsigned char* NameText = sqlite3_value_text(Argv[0]);
    const std::string Name = NameText ? reinterpret_cast<const char*>(NameText) : "";
    try {
        std::optional<TSequenceRow> Row = ReadRow(Db, Name);
        if (!Row) return Fail(Ctx, DdlOraText::SequenceNotFound);
        const TSequenceRow& S = *Row;
        long long Value = S.Start;
        bool Beyond = false;
        // Example: Last 10, Increment 5 and Max 12 give 15, which is beyond the bound. Overflow
        // near Largest also counts as beyond.
        if (S.Last) Beyond = __builtin_add_overflow(*S.Last, S.Increment, &Value);
        Beyond = Beyond || (S.Increment > 0 ? Value > S.Max : Value < S.Min);
        if (Beyond) {
            if (!S.Cycle)
                return Fail(Ctx, "ORA-08004: sequence " + Name + ".NEXTVAL " + (S.Increment > 0 ? "exceeds MAXVALUE" : "goes below MINVALUE")
                                     + " and cannot be instantiated");
            // A cycling sequence wraps to Min going up or Max going down, not to Start.
            Value = S.Increment > 0 ? S.Min : S.Max;
        }
        const std::string Table = std::string("main.") + SqliteCatalog::SequenceTable;
        TSqliteStatement Update(Db, "UPDATE " + Table + " SET LAST_VALUE = ?1 WHERE SEQUENCE_NAME = ?2");
        Update.BindInt(1, Value);
        Update.BindText(2, Name);
        // Masking with 0xFF maps an extended result code to its primary code, so every
        // SQLITE_READONLY variant matches.
        const int Rc = sqlite3_step(Update.Get());
        if ((Rc & 0xFF) == SQLITE_READONLY)
            return Fail(Ctx, "ORA-16000: database open for read-only access (NEXTVAL of " + Name
                                 + " changes the sequence; results shown in the grid are read on a read-only session)");
        if (Rc != SQLITE_DONE) return Fail(Ctx, sqlite3_errmsg(Db));
        // The session value is recorded only after the row update succeeded, so a failed NEXTVAL
        // leaves CURRVAL unchanged.
        Values->Current[Name] = Value;
        sqlite3_result_int64(Ctx, Value);
    } catch (const EDatabaseError& Error) {
        // Parse and catalog errors become an SQL error of the calling statement instead of
        // escaping through SQLite.
        Fail(Ctx, Error.what());
    }
}

// Reads no table. It fails until a NEXTVAL of the same name has succeeded on this connection.
void SqlCurrval(sqlite3_context* Ctx, int, sqlite3_value** Argv)
{
    auto* Values = static_cast<TSessionValues*>(sqlite3_user_data(Ctx));
    const unsigned char* NameText = sqlite3_value_text(Argv[0]);
    const std::string Name = NameText ? reinterpret_cast<const char*>(NameText) : "";
    const auto Found = Values->Current.find(Name);
    if (Found == Values->Current.end())
        return Fail(Ctx, "ORA-08002: sequence " + Name + ".CURRVAL is not yet defined in this session");
    sqlite3_result_int64(Ctx, Found->second);
}

// Runs when SQLite drops the function it was registered with, freeing the shared map.
void ForgetValues(void* Values) { delete static_cast<TSessionValues*>(Values); }

// An identity column's default: the next number of its sequence (the mode
// is read by the statements that write rows).
void SqlIdentity(sqlite3_context* Ctx, int, sqlite3_value** Argv) { SqlNextval(Ctx, 1, Argv); }

// The first free number n of ISEQ$$_n.
long long NextIdentityNumber(sqlite3* Db)
{
    // substr from position 8 skips the 7-character prefix. The underscore is escaped because it is
    // a LIKE wildcard. Names ISEQ$$_3 and ISEQ$$_7 give 8.
    TSqliteStatement Find(Db, std::string("SELECT max(CAST(substr(SEQUENCE_NAME, 8) AS INTEGER)) FROM main.")
                                  + SqliteCatalog::SequenceTable + " WHERE SEQUENCE_NAME LIKE 'ISEQ$$\\_%' ESCAPE '\\'");
    // With no identity rows, max() is NULL and numbering starts at 1; gaps below the maximum are
    // never reused.
    return Find.Step() && !Find.IsNull(0) ? Find.Int64(0) + 1 : 1;
}

} // namespace

void Sqlite_RegisterSequenceFunctions(sqlite3* Db)
{
    // One map is shared by all three functions, so identity defaults also feed CURRVAL.
    auto* Values = new TSessionValues;
    // SQLite owns Values from here on (the destructor runs when the last of
    // the two functions goes, also when registering fails).
    int Rc = sqlite3_create_function_v2(Db, "TBLMNT_NEXTVAL", 1, SQLITE_UTF8, Values, SqlNextval, nullptr, nullptr, nullptr);
    // The first registration carries no destructor, so Values must be freed here.
    if (Rc != SQLITE_OK) {
        delete Values;
        Sqlite_Raise(Db, Rc);
    }
    Rc = sqlite3_create_function_v2(Db, "TBLMNT_CURRVAL", 1, SQLITE_UTF8, Values, SqlCurrval, nullptr, nullptr, ForgetValues);
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
    // Two arguments are declared, but only the first, the sequence name, is used.
    Rc = sqlite3_create_function_v2(Db, "TBLMNT_IDENTITY", 2, SQLITE_UTF8, Values, SqlIdentity, nullptr, nullptr, nullptr);
    if (Rc != SQLITE_OK) Sqlite_Raise(Db, Rc);
}

std::unique_ptr<TDbCursor> Sqlite_PrepareCreateSequence(sqlite3* Db, const std::string& Owner, TDdlReader& R)
{
    // Parsing happens now, so a malformed statement raises before any change is made.
    const std::string Name = SequenceName(R, Owner);
    const TSequenceOptions Options = ReadOptions(R, false);
    return Sqlite_Action([Db, Name, Options] {
        TDdlTransaction Work(Db, false);
        // A sequence name may not match any schema object of any kind, not only another sequence.
        if (TSchemaModel(Db).KindOf(Name) != TSchemaObjectKind::None) throw EDatabaseError(DdlOraText::NameInUse);
        const TSequenceRow S = NewSequence(Options);
        EnsureCatalog(Db);
        WriteRow(Db, Name, S, true);
        Work.Commit();
    });
}

std::unique_ptr<TDbCursor> Sqlite_PrepareAlterSequence(sqlite3* Db, const std::string& Owner, TDdlReader& R)
{
    const std::string Name = SequenceName(R, Owner);
    // Identity sequences are refused by name before their options are read.
    if (Sqlite_IsIdentitySequence(Name)) throw EDatabaseError("ORA-32793: cannot alter a system-generated sequence");
    const TSequenceOptions Options = ReadOptions(R, true);
    return Sqlite_Action([Db, Name, Options] {
        TDdlTransaction Work(Db, false);
        std::optional<TSequenceRow> Row = ReadRow(Db, Name);
        if (!Row) throw EDatabaseError(DdlOraText::SequenceNotFound);
        TSequenceRow& S = *Row;
        Apply(Options, S);
        Check(S);
        // Without RESTART, Start and Last are kept, so the next NEXTVAL continues from Last under
        // the new increment and bounds.
        if (Options.Restart) {
            S.Start = Options.Start ? *Options.Start : S.Increment > 0 ? S.Min : S.Max;
            S.Last.reset();
            // The start is checked against the bounds after Check, so it is compared with the
            // altered MINVALUE and MAXVALUE.
            if (S.Start < S.Min) throw EDatabaseError("ORA-04006: START WITH cannot be less than MINVALUE");
            if (S.Start > S.Max) throw EDatabaseError("ORA-04008: START WITH cannot be more than MAXVALUE");
        }
        WriteRow(Db, Name, S, false);
        Work.Commit();
    });
}

std::unique_ptr<TDbCursor> Sqlite_PrepareDropSequence(sqlite3* Db, const std::string& Owner, TDdlReader& R)
{
    const std::string Name = SequenceName(R, Owner);
    R.ExpectEnd();
    // DROP takes no options, so any trailing text fails before the identity check.
    if (Sqlite_IsIdentitySequence(Name)) throw EDatabaseError("ORA-32794: cannot drop a system-generated sequence");
    return Sqlite_Action([Db, Name] {
        TDdlTransaction Work(Db, false);
        // Existence is checked inside the transaction, just before the row is deleted.
        if (!ReadRow(Db, Name)) throw EDatabaseError(DdlOraText::SequenceNotFound);
        TSqliteStatement Drop(Db, std::string("DELETE FROM main.") + SqliteCatalog::SequenceTable + " WHERE SEQUENCE_NAME = ?1");
        Drop.BindText(1, Name);
        Drop.Step();
        Work.Commit();
    });
}

// Checks nothing; a name with no row simply updates no row.
void Sqlite_RenameSequence(sqlite3* Db, const std::string& Name, const std::string& NewName)
{
    TSqliteStatement Rename(Db, std::string("UPDATE main.") + SqliteCatalog::SequenceTable
                                    + " SET SEQUENCE_NAME = ?2 WHERE SEQUENCE_NAME = ?1");
    Rename.BindText(1, Name);
    Rename.BindText(2, NewName);
    Rename.Step();
}

// The options text goes through the same CREATE parser, so RESTART is refused. No transaction is
// opened here.
std::string Sqlite_CreateIdentitySequence(sqlite3* Db, std::string_view OptionsText)
{
    const TSqlTokens Lexed = Sql_Tokenize(OptionsText);
    TDdlReader R(OptionsText, Lexed);
    const TSequenceOptions Options = ReadOptions(R, false);
    const TSequenceRow S = NewSequence(Options);
    EnsureCatalog(Db);
    // The number is taken after EnsureCatalog, because the lookup needs the table.
    const std::string Name = "ISEQ$$_" + std::to_string(NextIdentityNumber(Db));
    WriteRow(Db, Name, S, true);
    return Name;
}

void Sqlite_ForgetSequence(sqlite3* Db, const std::string& Name)
{
    // A file without the catalog table has no sequences to forget.
    if (!Sqlite_HasCatalogTable(Db, SqliteCatalog::SequenceTableName)) return;
    TSqliteStatement Drop(Db, std::string("DELETE FROM main.") + SqliteCatalog::SequenceTable + " WHERE SEQUENCE_NAME = ?1");
    Drop.BindText(1, Name);
    Drop.Step();
}

// The prefix test is case-sensitive and applies to any name, whatever its length.
bool Sqlite_IsIdentitySequence(std::string_view Name) { return Name.substr(0, 7) == "ISEQ$$_"; }
