#include "db/oracle/oracle_cursor.h"

#include "db/db_messages.h"
#include "db/db_values.h"
#include "db/oracle/oracle_compile.h"
#include "db/oracle/oracle_origins.h"
#include "db/sql_lexer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <variant>

using namespace oci;

namespace {

// Bytes a LONG or LONG RAW value may have; a longer one is refused with
// ORA-01406 rather than cut.
constexpr size_t LongValueLimit = 4 * 1024 * 1024;
// Bytes read from a large object per call, and the bytes of a large object
// that come with its row.
constexpr size_t LobPiece = 64 * 1024;
constexpr ub4 LobPrefetchBytes = 32 * 1024;
// Define buffers of one statement, and the most rows of one fetch.
constexpr size_t BatchBudget = 4 * 1024 * 1024;
constexpr ub4 MostRowsPerFetch = 10000;
constexpr ub4 MostLobRowsPerFetch = 256;
// A text bind longer than this is taken as LONG by the server unless it is
// told how much room the value needs after conversion.
constexpr size_t StandardStringBytes = 4000;
// The longest value a character or binary bind carries; longer ones go as
// LONG / LONG RAW, which Oracle writes into a CLOB / BLOB or LONG column.
constexpr size_t LongestPlainBind = 32767;

// The table columns "*" stands for, when the object is a table.
constexpr const char* TableColumnsSql =
    "SELECT c.COLUMN_NAME FROM ALL_TAB_COLUMNS c"
    " WHERE c.OWNER = :1 AND c.TABLE_NAME = :2"
    " AND EXISTS (SELECT 1 FROM ALL_TABLES t WHERE t.OWNER = c.OWNER AND t.TABLE_NAME = c.TABLE_NAME)"
    " ORDER BY c.COLUMN_ID";

std::string BindWhere(int Number, const std::string& Value)
{
    return " (:" + std::to_string(Number) + " = '" + Value + "')";
}

bool IsPlsql(ub2 Type) { return Type == STMT_BEGIN || Type == STMT_DECLARE || Type == STMT_CALL; }

bool IsAlterSession(std::string_view Sql)
{
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    return Lexed.Tokens.size() >= 2 && Sql_IsWord(Lexed.Tokens[0], "ALTER") && Sql_IsWord(Lexed.Tokens[1], "SESSION");
}

} // namespace

std::vector<int> Ora_PlaceholderNumbers(std::string_view Sql)
{
    const TSqlTokens Lexed = Sql_Tokenize(Sql);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    std::vector<int> Numbers;
    for (size_t I = 0; I < T.size(); ++I) {
        if (Sql_IsSymbol(T[I], "?")) throw EDatabaseError(DbOraText::InvalidCharacter);
        if (!Sql_IsSymbol(T[I], ":") || I + 1 >= T.size()) continue;
        const TSqlToken& Next = T[I + 1];
        if (Next.Kind != TSqlTokenKind::Number || Next.Offset != T[I].Offset + 1) continue;
        int Value = 0;
        for (char C : Next.Text) {
            if (C < '0' || C > '9' || Value > 65535) throw EDatabaseError("ORA-01036: illegal variable name/number");
            Value = Value * 10 + (C - '0');
        }
        if (Value < 1 || Value > 65535) throw EDatabaseError("ORA-01036: illegal variable name/number");
        Numbers.push_back(Value);
    }
    std::sort(Numbers.begin(), Numbers.end());
    Numbers.erase(std::unique(Numbers.begin(), Numbers.end()), Numbers.end());
    return Numbers;
}

TOracleCursor::TOracleCursor(std::shared_ptr<TOciConnection> Connection_, std::string_view Sql_)
    : Connection(std::move(Connection_)), Sql(Sql_)
{
    Placeholders = Ora_PlaceholderNumbers(Sql);
    Connection->RequireAlive();
    const TOciLibrary& L = Connection->Lib();
    Connection->Check(L.StmtPrepare2(Connection->Service(), &Stmt, Connection->Err(),
                                     reinterpret_cast<const OraText*>(Sql.data()), static_cast<ub4>(Sql.size()), nullptr,
                                     0, NTV_SYNTAX, DEFAULT));
    try {
        ub2 Type = 0;
        Connection->Check(L.AttrGet(Stmt, HTYPE_STMT, &Type, nullptr, ATTR_STMT_TYPE, Connection->Err()));
        StatementType = Type;
        // The execution brings the first packet with it.
        ub4 Prefetch = OraFirstFetchRows;
        Connection->Check(L.AttrSet(Stmt, HTYPE_STMT, &Prefetch, sizeof Prefetch, ATTR_PREFETCH_ROWS, Connection->Err()));
    } catch (...) {
        L.StmtRelease(Stmt, Connection->Err(), nullptr, 0, DEFAULT);
        throw;
    }
}

TOracleCursor::~TOracleCursor()
{
    FreeUnreadLobs();
    FreeColumns();
    Connection->Lib().StmtRelease(Stmt, Connection->Err(), nullptr, 0, DEFAULT);
    EndQuery();
}

void TOracleCursor::EndQuery()
{
    if (!CountedOpen) return;
    CountedOpen = false;
    --Connection->OpenQueries;
    // The locks of a SELECT ... FOR UPDATE outside the layer's transaction
    // go with its cursor: nobody is kept waiting for rows nobody will change.
    Connection->EndStrayTransaction();
}

void TOracleCursor::FreeColumns()
{
    for (TColumn& C : Columns)
        for (OCILobLocator* Locator : C.Locators)
            if (Locator) Connection->Lib().DescriptorFree(Locator, C.LobType);
    Columns.clear();
}

void TOracleCursor::FillBind(TBindValue& B, const TParamValue& P, int Number)
{
    B.National = P.National;
    switch (P.Kind) {
    case TParamValue::TKind::Null:
        B.Indicator = -1;
        B.Type = sqlt::CHR;
        break;
    case TParamValue::TKind::Number: {
        const auto Parsed = Db_ParseNumber(P.Value);
        if (!Parsed) throw EDatabaseError("ORA-01722: invalid number" + BindWhere(Number, P.Value));
        const double* Real = std::get_if<double>(&*Parsed);
        if (Real && std::isinf(*Real)) {
            B.Type = sqlt::BDOUBLE;
            B.Data.assign(reinterpret_cast<const char*>(Real), sizeof(double));
            break;
        }
        const std::optional<std::string> Bytes = Ora_TextToVarnum(P.Value);
        if (!Bytes) throw EDatabaseError("ORA-01426: numeric overflow" + BindWhere(Number, P.Value));
        B.Type = sqlt::VNU;
        B.Data = *Bytes;
        B.Data.resize(OraVarnumSize, '\0');
        break;
    }
    case TParamValue::TKind::Date: {
        unsigned char Bytes[OraDateSize];
        if (!Ora_TextToDate(P.Value, Bytes))
            throw EDatabaseError("ORA-01861: literal does not match format string (:" + std::to_string(Number) + " = '"
                                 + P.Value + "', expected YYYY/MM/DD HH:MM:SS)");
        B.Type = sqlt::DAT;
        B.Data.assign(reinterpret_cast<const char*>(Bytes), OraDateSize);
        break;
    }
    case TParamValue::TKind::Timestamp:
        // Converted by the session's timestamp format (YYYY/MM/DD
        // HH24:MI:SS.FF), set when the session began.
        if (!Db_IsTimestampText(P.Value))
            throw EDatabaseError("ORA-01861: literal does not match format string (:" + std::to_string(Number) + " = '"
                                 + P.Value + "', expected YYYY/MM/DD HH:MM:SS[.fffffffff])");
        B.Type = sqlt::CHR;
        B.Data = P.Value;
        break;
    case TParamValue::TKind::Text:
        B.Type = P.Value.size() > LongestPlainBind ? sqlt::LNG : sqlt::CHR;
        B.Data = P.Value;
        break;
    case TParamValue::TKind::Bytes:
        B.Type = P.Value.size() > LongestPlainBind ? sqlt::LBI : sqlt::BIN;
        B.Data = P.Value;
        break;
    }
}

void TOracleCursor::Bind(const std::vector<TParamValue>& Params)
{
    const int Count = ParamCount();
    if (static_cast<int>(Params.size()) < Count) throw EDatabaseError(DbOraText::NotAllBound);
    if (static_cast<int>(Params.size()) > Count) throw EDatabaseError("ORA-01036: illegal variable name/number");
    Bound = false;
    // Every buffer is in place before the first is handed over: the client
    // reads them when the statement runs.
    std::vector<TBindValue> Values(static_cast<size_t>(Count));
    for (int N : Placeholders) FillBind(Values[static_cast<size_t>(N - 1)], Params[static_cast<size_t>(N - 1)], N);
    Binds = std::move(Values);
    const TOciLibrary& L = Connection->Lib();
    OCIError* Err = Connection->Err();
    for (int N : Placeholders) {
        TBindValue& B = Binds[static_cast<size_t>(N - 1)];
        const std::string Name = ":" + std::to_string(N);
        void* Data = B.Indicator == -1 ? nullptr : B.Data.data();
        Connection->Check(L.BindByName(Stmt, &B.Handle, Err, reinterpret_cast<const OraText*>(Name.data()),
                                       static_cast<sb4>(Name.size()), Data, static_cast<sb4>(B.Data.size()), B.Type,
                                       &B.Indicator, nullptr, nullptr, 0, nullptr, DEFAULT));
        // A value for a national column travels in the national character
        // set: the database's own set may not hold all its characters.
        if (B.National && B.Indicator != -1 && (B.Type == sqlt::CHR || B.Type == sqlt::LNG)) {
            ub1 Form = SQLCS_NCHAR;
            Connection->Check(L.AttrSet(B.Handle, HTYPE_BIND, &Form, 0, ATTR_CHARSET_FORM, Err));
        }
        // Beyond 4000 bytes the server would take the text as LONG, which
        // no VARCHAR2 column or comparison takes (ORA-01461), although the
        // value may need fewer bytes in the database's character set
        // (1500 kanji: 4500 bytes here, 3000 in Shift-JIS). PL/SQL
        // variables are sized by the block itself.
        if (B.Type == sqlt::CHR && B.Data.size() > StandardStringBytes && !IsPlsql(StatementType)) {
            sb4 Room = static_cast<sb4>(B.Data.size());
            Connection->Check(L.AttrSet(B.Handle, HTYPE_BIND, &Room, 0, ATTR_MAXDATA_SIZE, Err));
        }
    }
    Bound = true;
}

void TOracleCursor::RaiseExecute(sword Rc)
{
    int Code = 0;
    Connection->ErrorText(Rc, &Code);
    if (Code == ora::LongBindMisplaced) {
        // Say which value was too long for where it went.
        for (int N : Binds.empty() ? std::vector<int>() : Placeholders) {
            const TBindValue& B = Binds[static_cast<size_t>(N - 1)];
            if (B.Indicator == -1 || B.Data.size() <= LongestPlainBind) continue;
            try {
                Connection->Raise(Rc);
            } catch (const EDatabaseError& E) {
                throw EDatabaseError(std::string(E.what()) + " (the value of :" + std::to_string(N) + " has "
                                         + std::to_string(B.Data.size())
                                         + " bytes: only a CLOB or LONG column takes a text that long; a VARCHAR2 takes"
                                           " at most 4000 bytes, 32767 where MAX_STRING_SIZE is EXTENDED)",
                                     E.Details());
            }
        }
    }
    Connection->Raise(Rc);
}

void TOracleCursor::Execute()
{
    if (ParamCount() > 0 && !Bound) throw EDatabaseError(DbOraText::NotAllBound);
    const TOciLibrary& L = Connection->Lib();
    FreeUnreadLobs();
    HasRow = false;
    Executed = false;
    Affected = 0;
    ExecWarning = {};
    LastBatch = false;
    const bool Query = ReturnsRows();
    // Outside a transaction every change is committed at once, like the
    // embedded engine's; inside one it waits for Commit.
    const ub4 Mode = Query || Connection->InTransaction ? DEFAULT : COMMIT_ON_SUCCESS;
    sword Rc;
    {
        TOciCall Call(*Connection);
        Rc = L.StmtExecute(Connection->Service(), Stmt, Connection->Err(), Query ? 0 : 1, 0, nullptr, nullptr, Mode);
    }
    if (Rc != SUCCESS && Rc != SUCCESS_WITH_INFO) RaiseExecute(Rc);
    Executed = true;
    if (Query) {
        if (!CountedOpen) {
            CountedOpen = true;
            ++Connection->OpenQueries;
        }
        if (Columns.empty()) DescribeAndDefine();
        NextBatch = std::min(Capacity, OraFirstFetchRows);
        return;
    }
    if (Rc == SUCCESS_WITH_INFO) NoteWarning();
    ub4 Count = 0;
    Connection->Check(L.AttrGet(Stmt, HTYPE_STMT, &Count, nullptr, ATTR_ROW_COUNT, Connection->Err()));
    Affected = Count;
    // The session's current schema may have changed with it.
    if (StatementType == STMT_ALTER && IsAlterSession(Sql)) Connection->ForgetSchema();
}

void TOracleCursor::NoteWarning()
{
    int Code = 0;
    TDbWarning Warning = Connection->WarningOf(&Code);
    // A NULL left out of an aggregate is SQL's rule, not news.
    if (Code == ora::NullInAggregate) return;
    if (Code == ora::CompilationError) {
        // The unit exists but is invalid: its errors say why.
        const std::optional<TOraCreatedUnit> Unit = Ora_CreatedUnit(Sql);
        if (Unit) {
            std::string Lines;
            try {
                TOracleCursor Errors(Connection, OraUnitErrorsSql);
                const std::string Owner = Unit->Owner.empty() ? Connection->CurrentSchema() : Unit->Owner;
                Errors.Bind({TParamValue::Text(Owner), TParamValue::Text(Unit->Name), TParamValue::Text(Unit->Type)});
                Errors.Execute();
                while (Errors.Fetch()) {
                    std::string Text(Errors.Value(2));
                    std::replace(Text.begin(), Text.end(), '\n', ' ');
                    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\r')) Text.pop_back();
                    Lines += (Lines.empty() ? "" : "\n") + Unit->Type + " " + Unit->Name + " line "
                           + std::string(Errors.Value(0)) + ", column " + std::string(Errors.Value(1)) + ": " + Text;
                }
            } catch (const EDatabaseError& E) {
                Lines += (Lines.empty() ? "" : "\n") + std::string("(the errors could not be read: ") + E.what() + ")";
            }
            if (!Lines.empty()) Warning.Details = Lines + (Warning.Details.empty() ? "" : "\n" + Warning.Details);
        }
    }
    ExecWarning = std::move(Warning);
}

void TOracleCursor::DescribeAndDefine()
{
    const TOciLibrary& L = Connection->Lib();
    OCIError* Err = Connection->Err();
    ub4 Count = 0;
    Connection->Check(L.AttrGet(Stmt, HTYPE_STMT, &Count, nullptr, ATTR_PARAM_COUNT, Err));
    std::vector<TColumn> Described(Count);
    for (ub4 I = 0; I < Count; ++I) {
        void* Param = nullptr;
        Connection->Check(L.ParamGet(Stmt, HTYPE_STMT, Err, &Param, I + 1));
        TColumn& C = Described[I];
        ub2 Type = 0, Size = 0, CharSize = 0;
        sb2 Precision = 0;
        sb1 Scale = 0;
        ub1 Nullable = 1, CharUsed = 0, Form = 0;
        OraText* Name = nullptr;
        ub4 NameLength = 0;
        const sword Rc[] = {
            L.AttrGet(Param, DTYPE_PARAM, &Type, nullptr, ATTR_DATA_TYPE, Err),
            L.AttrGet(Param, DTYPE_PARAM, &Size, nullptr, ATTR_DATA_SIZE, Err),
            L.AttrGet(Param, DTYPE_PARAM, &Precision, nullptr, ATTR_PRECISION, Err),
            L.AttrGet(Param, DTYPE_PARAM, &Scale, nullptr, ATTR_SCALE, Err),
            L.AttrGet(Param, DTYPE_PARAM, &Nullable, nullptr, ATTR_IS_NULL, Err),
            L.AttrGet(Param, DTYPE_PARAM, &CharUsed, nullptr, ATTR_CHAR_USED, Err),
            L.AttrGet(Param, DTYPE_PARAM, &CharSize, nullptr, ATTR_CHAR_SIZE, Err),
            L.AttrGet(Param, DTYPE_PARAM, &Form, nullptr, ATTR_CHARSET_FORM, Err),
            L.AttrGet(Param, DTYPE_PARAM, &Name, &NameLength, ATTR_NAME, Err),
        };
        // The name lives in the descriptor: copied before it is freed.
        const std::string ColumnName = Name ? std::string(reinterpret_cast<const char*>(Name), NameLength) : std::string();
        std::string Failure;
        for (sword R : Rc)
            if (Failure.empty() && R != SUCCESS && R != SUCCESS_WITH_INFO) Failure = Connection->ErrorText(R);
        L.DescriptorFree(Param, DTYPE_PARAM);
        if (!Failure.empty()) throw EDatabaseError(Failure);

        C.Info.DataType = Type;
        C.Info.DataSize = Size;
        C.Info.Precision = Precision;
        C.Info.Scale = Scale;
        C.Info.Nullable = Nullable != 0;
        C.Info.CharSemantics = CharUsed != 0;
        C.Info.CharSize = CharSize;
        C.Info.CharsetForm = Form;
        C.Desc = Ora_FieldDescOfColumn(C.Info);
        C.Desc.Name = ColumnName;
    }
    FreeColumns();
    Columns = std::move(Described);
    OriginsFound = false;

    // What one row takes in the define buffers sets the rows per fetch.
    size_t RowBytes = 0;
    bool Lobs = false;
    for (TColumn& C : Columns) {
        const TOracleType Kind = Ora_TypeOfColumn(C.Info);
        switch (Kind.Kind) {
        case TOracleType::Number:
        case TOracleType::Float:
            if (C.Info.DataType == col::BINARY_FLOAT || C.Info.DataType == col::BINARY_DOUBLE) {
                C.Read = TRead::Double;
                C.External = sqlt::BDOUBLE;
                C.ElementSize = sizeof(double);
            } else {
                C.Read = TRead::Number;
                C.External = sqlt::VNU;
                C.ElementSize = OraVarnumSize;
            }
            break;
        case TOracleType::Date:
            C.Read = TRead::Date;
            C.External = sqlt::DAT;
            C.ElementSize = OraDateSize;
            break;
        case TOracleType::Timestamp:
            C.Read = TRead::Timestamp;
            C.External = sqlt::CHR;
            C.FractionDigits = Kind.Length;
            C.ElementSize = 64;
            break;
        case TOracleType::Raw:
            C.External = sqlt::BIN;
            C.ElementSize = std::max<size_t>(C.Info.DataSize, 1);
            break;
        case TOracleType::Long:
        case TOracleType::LongRaw:
            C.Read = TRead::LongValue;
            C.External = Kind.Kind == TOracleType::Long ? sqlt::LVC : sqlt::LVB;
            C.ElementSize = LongValueLimit + sizeof(sb4);
            break;
        case TOracleType::Clob:
        case TOracleType::Blob:
            Lobs = true;
            C.Read = C.Info.DataType == col::BFILE ? TRead::File : TRead::Lob;
            // XMLType, JSON and VECTOR are read as the text Oracle gives for
            // them; another object type has none and is refused by name.
            C.Object = C.Info.DataType == col::OBJECT || C.Info.DataType == col::REF;
            C.External = C.Info.DataType == col::BLOB || C.Info.DataType == col::BFILE ? C.Info.DataType : sqlt::CLOB;
            C.LobType = C.Info.DataType == col::BFILE ? DTYPE_FILE : DTYPE_LOB;
            C.ElementSize = sizeof(OCILobLocator*);
            break;
        case TOracleType::Varchar2:
        case TOracleType::Char:
        case TOracleType::Rowid:
        case TOracleType::Unknown:
            if (C.Info.DataType == col::BOOLEAN) {
                C.Read = TRead::Boolean;
                C.External = sqlt::BOL;
                C.ElementSize = sizeof(int);
                break;
            }
            // Texts, row addresses, intervals: the client converts them to
            // UTF-8, which may take up to three bytes per byte of the
            // database's character set.
            C.External = sqlt::CHR;
            C.ElementSize = std::clamp<size_t>(std::max<size_t>(C.Info.DataSize, C.Info.CharSize) * 4, 64, 65535);
            break;
        }
        RowBytes += C.ElementSize + sizeof(sb2) + sizeof(ub4) + sizeof(ub2);
    }
    ub4 Rows = static_cast<ub4>(std::clamp<size_t>(BatchBudget / std::max<size_t>(RowBytes, 1), 1, MostRowsPerFetch));
    if (Lobs) Rows = std::min(Rows, MostLobRowsPerFetch);
    if (const ub4 Asked = Connection->Settings().RowsPerFetch; Asked > 0)
        Rows = std::min(Asked, static_cast<ub4>(std::max<size_t>(1, 16 * BatchBudget / std::max<size_t>(RowBytes, 1))));
    Capacity = Rows;
    for (ub4 I = 0; I < Count; ++I) DefineColumn(Columns[I], I + 1);
}

void TOracleCursor::DefineColumn(TColumn& C, ub4 Position)
{
    const TOciLibrary& L = Connection->Lib();
    OCIError* Err = Connection->Err();
    C.Indicators.assign(Capacity, -1);
    C.Codes.assign(Capacity, 0);
    void* Target = nullptr;
    if (C.Read == TRead::Lob || C.Read == TRead::File) {
        C.Locators.assign(Capacity, nullptr);
        for (OCILobLocator*& Locator : C.Locators)
            Connection->Check(L.DescriptorAlloc(Connection->Env(), reinterpret_cast<void**>(&Locator), C.LobType, 0, nullptr));
        Target = C.Locators.data();
    } else {
        C.Buffer.reset(new unsigned char[C.ElementSize * Capacity]);
        Target = C.Buffer.get();
    }
    const bool Prefixed = C.Read == TRead::LongValue;
    if (L.DefineByPos2) {
        // The 32-bit lengths: a LONG value can be longer than 64 KiB.
        C.Lengths.assign(Capacity, 0);
        Connection->Check(L.DefineByPos2(Stmt, &C.Define, Err, Position, Target, static_cast<int64_t>(C.ElementSize),
                                         C.External, C.Indicators.data(), C.Lengths.data(), C.Codes.data(), DEFAULT));
    } else {
        // An older client: a LONG value's length is read from its prefix,
        // never from a 16-bit length.
        if (!Prefixed) C.ShortLengths.assign(Capacity, 0);
        Connection->Check(L.DefineByPos(Stmt, &C.Define, Err, Position, Target, static_cast<sb4>(C.ElementSize), C.External,
                                        C.Indicators.data(), Prefixed ? nullptr : C.ShortLengths.data(), C.Codes.data(),
                                        DEFAULT));
    }
    // National columns are read in the national character set: read
    // through the database's own set, characters it lacks would be lost.
    if (C.Info.CharsetForm == SQLCS_NCHAR && (C.External == sqlt::CHR || C.External == sqlt::CLOB)) {
        ub1 Form = SQLCS_NCHAR;
        Connection->Check(L.AttrSet(C.Define, HTYPE_DEFINE, &Form, 0, ATTR_CHARSET_FORM, Err));
    }
    // Small large objects come with their row; a client before 11.1 knows
    // no such thing and reads each one separately.
    if (C.Read == TRead::Lob) {
        ub4 Bytes = LobPrefetchBytes;
        int Length = 1;
        L.AttrSet(C.Define, HTYPE_DEFINE, &Bytes, 0, ATTR_LOBPREFETCH_SIZE, Err);
        L.AttrSet(C.Define, HTYPE_DEFINE, &Length, 0, ATTR_LOBPREFETCH_LENGTH, Err);
    }
}

void TOracleCursor::RaiseFetch(sword Rc)
{
    int Code = 0;
    Connection->ErrorText(Rc, &Code);
    std::string Objects;
    for (const TColumn& C : Columns)
        if (C.Object) Objects += (Objects.empty() ? "" : ", ") + C.Desc.Name;
    if (Code == ora::InconsistentTypes && !Objects.empty()) {
        try {
            Connection->Raise(Rc);
        } catch (const EDatabaseError& E) {
            throw EDatabaseError(std::string(E.what()) + " (the column " + Objects
                                     + " is of an object type, which this program cannot show: select its attributes, or"
                                       " its text with XMLSERIALIZE(... AS CLOB) or JSON_SERIALIZE(... RETURNING CLOB))",
                                 E.Details());
        }
    }
    Connection->Raise(Rc);
}

bool TOracleCursor::Fetch()
{
    HasRow = false;
    if (!Executed || !ReturnsRows()) return false;
    if (RowInBatch + 1 < RowsInBatch) {
        ++RowInBatch;
    } else {
        if (LastBatch) {
            // Fetching past the end is an error for the client; the rows are over.
            Executed = false;
            return false;
        }
        const TOciLibrary& L = Connection->Lib();
        const ub4 Asked = NextBatch;
        sword Rc;
        {
            TOciCall Call(*Connection);
            Rc = L.StmtFetch2(Stmt, Connection->Err(), Asked, FETCH_NEXT, 0, DEFAULT);
        }
        if (Rc != SUCCESS && Rc != SUCCESS_WITH_INFO && Rc != NO_DATA) {
            Executed = false;
            RaiseFetch(Rc);
        }
        ub4 Delivered = 0;
        Connection->Check(L.AttrGet(Stmt, HTYPE_STMT, &Delivered, nullptr, ATTR_ROWS_FETCHED, Connection->Err()));
        LastBatch = Rc == NO_DATA;
        // A reader that goes on reading is given more per round trip.
        NextBatch = std::min(Capacity, Asked * 2);
        RowsInBatch = std::min(Delivered, Capacity);
        RowInBatch = 0;
        RowsRead = 0;
        if (RowsInBatch == 0) {
            Executed = false;
            return false;
        }
    }
    RowsRead = RowInBatch + 1;   // its large objects are read (and freed) now, whatever comes
    for (TColumn& C : Columns) ReadColumn(C, RowInBatch);
    HasRow = true;
    return true;
}

void TOracleCursor::ReadColumn(TColumn& C, ub4 Row)
{
    C.Text.clear();
    C.View = {};
    C.Null = true;
    const sb2 Indicator = C.Indicators[Row];
    if (Indicator == -1) return;
    if (Indicator > 0 || Indicator == -2 || C.Codes[Row] == RCODE_TRUNCATED)
        throw EDatabaseError("ORA-01406: fetched column value was truncated (column " + C.Desc.Name + ", more than "
                             + std::to_string(C.ElementSize) + " bytes)");
    const unsigned char* Data = C.Buffer ? C.Buffer.get() + static_cast<size_t>(Row) * C.ElementSize : nullptr;
    switch (C.Read) {
    case TRead::Number: {
        std::optional<std::string> Text = Ora_VarnumToText(Data, C.ElementSize);
        if (!Text) throw EDatabaseError(DbMessage::OracleNumberUnreadable(C.Desc.Name));
        C.Text = std::move(*Text);
        C.View = C.Text;
        break;
    }
    case TRead::Double: {
        double Value = 0;
        std::memcpy(&Value, Data, sizeof Value);
        char Buffer[DbNumberTextMax];
        C.Text = Db_FormatNumber(Value, Buffer);
        C.View = C.Text;
        break;
    }
    case TRead::Date:
        C.Text = Ora_DateToText(Data);
        C.View = C.Text;
        break;
    case TRead::LongValue: {
        sb4 Size = 0;
        std::memcpy(&Size, Data, sizeof Size);
        const size_t Length = std::min<size_t>(static_cast<size_t>(std::max<sb4>(Size, 0)), C.ElementSize - sizeof Size);
        C.View = std::string_view(reinterpret_cast<const char*>(Data) + sizeof Size, Length);
        break;
    }
    case TRead::Lob:
        ReadLob(C, C.Locators[Row]);
        C.View = C.Text;
        break;
    case TRead::File:
        // A file outside the database: its locator is not read.
        break;
    case TRead::Boolean: {
        int Value = 0;
        std::memcpy(&Value, Data, sizeof Value);
        C.View = Value ? "TRUE" : "FALSE";
        break;
    }
    case TRead::Text:
    case TRead::Timestamp: {
        const size_t Length = C.Lengths.empty() ? C.ShortLengths[Row] : C.Lengths[Row];
        C.View = std::string_view(reinterpret_cast<const char*>(Data), std::min(Length, C.ElementSize));
        if (C.Read == TRead::Timestamp) {
            C.Text = Ora_TimestampText(C.View, C.FractionDigits);
            C.View = C.Text;
        }
        break;
    }
    }
    C.Null = false;
}

void TOracleCursor::ReadLob(TColumn& C, OCILobLocator* Locator)
{
    const TOciLibrary& L = Connection->Lib();
    LobBuffer.resize(LobPiece);
    const ub1 Form = C.External == sqlt::CLOB && C.Info.CharsetForm == SQLCS_NCHAR ? SQLCS_NCHAR : SQLCS_IMPLICIT;
    // Amount 0 from offset 1: the whole value in streaming mode, piece by
    // piece until the client stops asking for another call.
    ub1 Piece = FIRST_PIECE;
    try {
        for (;;) {
            oraub8 Bytes = 0, Chars = 0;
            sword Rc;
            {
                TOciCall Call(*Connection);
                Rc = L.LobRead2(Connection->Service(), Connection->Err(), Locator, &Bytes, &Chars, 1, LobBuffer.data(),
                                LobBuffer.size(), Piece, nullptr, nullptr, 0, Form);
            }
            if (Rc == NO_DATA) break;   // nothing (more) to read: an empty value
            if (Rc != SUCCESS && Rc != SUCCESS_WITH_INFO && Rc != NEED_DATA) Connection->Raise(Rc);
            C.Text.append(reinterpret_cast<const char*>(LobBuffer.data()), std::min<size_t>(Bytes, LobBuffer.size()));
            if (Rc != NEED_DATA) break;
            Piece = NEXT_PIECE;
        }
    } catch (...) {
        FreeIfTemporary(Locator);
        throw;
    }
    // A value made by the query (XMLType, JSON, an expression) is a
    // temporary large object: it would stay in the temporary tablespace
    // until the session ends.
    FreeIfTemporary(Locator);
}

void TOracleCursor::FreeIfTemporary(OCILobLocator* Locator)
{
    if (!Locator || Connection->Lost()) return;
    const TOciLibrary& L = Connection->Lib();
    int Temporary = 0;
    if (L.LobIsTemporary(Connection->Env(), Connection->Err(), Locator, &Temporary) != SUCCESS || !Temporary) return;
    TOciCall Call(*Connection);
    L.LobFreeTemporary(Connection->Service(), Connection->Err(), Locator);
}

void TOracleCursor::FreeUnreadLobs()
{
    // The rows of the last fetch that were not handed out.
    for (TColumn& C : Columns) {
        if (C.Read != TRead::Lob) continue;
        for (ub4 Row = RowsRead; Row < RowsInBatch && Row < C.Locators.size(); ++Row) {
            try {
                FreeIfTemporary(C.Locators[Row]);
            } catch (const EDatabaseError&) {
                return;   // the connection is gone, and its temporary values with it
            }
        }
    }
    RowsInBatch = RowInBatch = RowsRead = 0;
}

bool TOracleCursor::IsNull(int Column)
{
    return !HasRow || Columns.at(static_cast<size_t>(Column)).Null;
}

std::string_view TOracleCursor::Value(int Column)
{
    const TColumn& C = Columns.at(static_cast<size_t>(Column));
    if (!HasRow || C.Null) return {};
    return C.View;
}

TFieldDesc TOracleCursor::Describe(int Column) const
{
    FindOrigins();
    return Columns.at(static_cast<size_t>(Column)).Desc;
}

void TOracleCursor::FindOrigins() const
{
    if (OriginsFound) return;
    OriginsFound = true;
    std::vector<std::string> Origins;
    std::string Table;
    try {
        const std::optional<TOraSelectTarget> Target = Ora_SelectTarget(Sql, Connection->CurrentSchema());
        if (Target) {
            TOracleCursor Dictionary(Connection, TableColumnsSql);
            Dictionary.Bind({TParamValue::Text(Target->Owner), TParamValue::Text(Target->Table)});
            Dictionary.Execute();
            std::vector<std::string> TableColumns;
            while (Dictionary.Fetch()) TableColumns.emplace_back(Dictionary.Value(0));
            if (!TableColumns.empty()) {
                std::optional<std::vector<std::string>> Listed = Ora_SelectListColumns(Sql, *Target, TableColumns);
                if (Listed && Listed->size() == Columns.size()) {
                    Origins = std::move(*Listed);
                    Table = Target->Table;
                }
            }
        }
    } catch (const EDatabaseError&) {
        // A dictionary that cannot be read tells nothing: every column
        // stays without origin, and so read-only.
        Origins.clear();
    }
    for (size_t I = 0; I < Columns.size(); ++I) {
        TFieldDesc& D = Columns[I].Desc;
        if (I < Origins.size() && !Origins[I].empty()) {
            D.OriginTable = Table;
            D.OriginColumn = Origins[I];
        } else {
            D.ReadOnly = true;
        }
    }
}

const std::string& TOciConnection::CurrentSchema()
{
    if (!Schema.empty()) return Schema;
    // A cursor that does not own this connection (it lives only here).
    const std::shared_ptr<TOciConnection> Self(std::shared_ptr<TOciConnection>(), this);
    TOracleCursor Query(Self, "SELECT SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') FROM DUAL");
    Query.Execute();
    if (Query.Fetch()) Schema = std::string(Query.Value(0));
    return Schema;
}
