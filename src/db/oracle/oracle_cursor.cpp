#include "db/oracle/oracle_cursor.h"

#include "db/db_values.h"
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
// Bytes read from a large object per call.
constexpr size_t LobPiece = 64 * 1024;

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

TOracleCursor::TOracleCursor(std::shared_ptr<TOciConnection> Connection_, std::string_view Sql_, bool ReadSession)
    : Connection(std::move(Connection_)), Sql(Sql_)
{
    Placeholders = Ora_PlaceholderNumbers(Sql);
    const TOciLibrary& L = Connection->Lib();
    Connection->Check(L.StmtPrepare2(Connection->Service(), &Stmt, Connection->Err(),
                                     reinterpret_cast<const OraText*>(Sql.data()), static_cast<ub4>(Sql.size()), nullptr,
                                     0, NTV_SYNTAX, DEFAULT));
    try {
        ub2 Type = 0;
        Connection->Check(L.AttrGet(Stmt, HTYPE_STMT, &Type, nullptr, ATTR_STMT_TYPE, Connection->Err()));
        StatementType = Type;
        if (ReadSession && StatementType != STMT_SELECT)
            throw EDatabaseError("The read session only reads; changes are made on the main session.");
        ub4 Prefetch = OraPrefetchRows;
        Connection->Check(L.AttrSet(Stmt, HTYPE_STMT, &Prefetch, sizeof Prefetch, ATTR_PREFETCH_ROWS, Connection->Err()));
    } catch (...) {
        L.StmtRelease(Stmt, Connection->Err(), nullptr, 0, DEFAULT);
        throw;
    }
}

TOracleCursor::~TOracleCursor()
{
    FreeColumns();
    Connection->Lib().StmtRelease(Stmt, Connection->Err(), nullptr, 0, DEFAULT);
}

void TOracleCursor::FreeColumns()
{
    for (TColumn& C : Columns)
        if (C.Lob) Connection->Lib().DescriptorFree(C.Lob, C.LobType);
    Columns.clear();
}

void TOracleCursor::FillBind(TBindValue& B, const TParamValue& P, int Number)
{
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
        // Longer texts go as LONG, which Oracle converts into a CLOB.
        B.Type = P.Value.size() > 32767 ? sqlt::LNG : sqlt::CHR;
        B.Data = P.Value;
        break;
    case TParamValue::TKind::Bytes:
        B.Type = P.Value.size() > 32767 ? sqlt::LBI : sqlt::BIN;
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
    for (int N : Placeholders) {
        TBindValue& B = Binds[static_cast<size_t>(N - 1)];
        const std::string Name = ":" + std::to_string(N);
        void* Data = B.Indicator == -1 ? nullptr : B.Data.data();
        Connection->Check(L.BindByName(Stmt, &B.Handle, Connection->Err(), reinterpret_cast<const OraText*>(Name.data()),
                                       static_cast<sb4>(Name.size()), Data, static_cast<sb4>(B.Data.size()), B.Type,
                                       &B.Indicator, nullptr, nullptr, 0, nullptr, DEFAULT));
    }
    Bound = true;
}

void TOracleCursor::Execute()
{
    if (ParamCount() > 0 && !Bound) throw EDatabaseError(DbOraText::NotAllBound);
    const TOciLibrary& L = Connection->Lib();
    HasRow = false;
    Executed = false;
    Affected = 0;
    const bool Query = ReturnsRows();
    // Outside a transaction every change is committed at once, like the
    // embedded engine's; inside one it waits for Commit.
    const ub4 Mode = Query || Connection->InTransaction ? DEFAULT : COMMIT_ON_SUCCESS;
    Connection->Check(L.StmtExecute(Connection->Service(), Stmt, Connection->Err(), Query ? 0 : 1, 0, nullptr, nullptr, Mode));
    Executed = true;
    if (Query) {
        if (Columns.empty()) DescribeAndDefine();
        return;
    }
    ub4 Count = 0;
    Connection->Check(L.AttrGet(Stmt, HTYPE_STMT, &Count, nullptr, ATTR_ROW_COUNT, Connection->Err()));
    Affected = Count;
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

    for (ub4 I = 0; I < Count; ++I) {
        TColumn& C = Columns[I];
        const TOracleType Kind = Ora_TypeOfColumn(C.Info);
        void* Target = nullptr;
        sb4 TargetSize = 0;
        switch (Kind.Kind) {
        case TOracleType::Number:
        case TOracleType::Float:
            if (C.Info.DataType == col::BINARY_FLOAT || C.Info.DataType == col::BINARY_DOUBLE) {
                C.External = sqlt::BDOUBLE;
                C.Allocate(sizeof(double));
            } else {
                C.External = sqlt::VNU;
                C.Allocate(OraVarnumSize);
            }
            break;
        case TOracleType::Date:
            C.External = sqlt::DAT;
            C.Allocate(OraDateSize);
            break;
        case TOracleType::Timestamp:
            C.External = sqlt::CHR;
            C.FractionDigits = Kind.Length;
            C.Allocate(64);
            break;
        case TOracleType::Raw:
            C.External = sqlt::BIN;
            C.Allocate(std::max<size_t>(C.Info.DataSize, 1));
            break;
        case TOracleType::Long:
        case TOracleType::LongRaw:
            C.External = Kind.Kind == TOracleType::Long ? sqlt::LVC : sqlt::LVB;
            C.Allocate(LongValueLimit + sizeof(sb4));
            break;
        case TOracleType::Clob:
        case TOracleType::Blob: {
            C.External = C.Info.DataType == col::CLOB ? sqlt::CLOB : C.Info.DataType;
            C.LobType = C.Info.DataType == col::BFILE ? DTYPE_FILE : DTYPE_LOB;
            Connection->Check(L.DescriptorAlloc(Connection->Env(), reinterpret_cast<void**>(&C.Lob), C.LobType, 0, nullptr));
            Target = &C.Lob;
            TargetSize = sizeof(C.Lob);
            break;
        }
        case TOracleType::Varchar2:
        case TOracleType::Char:
        case TOracleType::Rowid:
        case TOracleType::Unknown: {
            // Texts, row addresses, intervals: the client converts them to
            // UTF-8, which may take up to three bytes per byte of the
            // database's character set.
            C.External = sqlt::CHR;
            const size_t Declared = std::max<size_t>(C.Info.DataSize, C.Info.CharSize);
            C.Allocate(std::clamp<size_t>(Declared * 4, 64, 65535));
            break;
        }
        }
        if (!Target) {
            Target = C.Buffer.get();
            TargetSize = static_cast<sb4>(C.BufferSize);
        }
        OCIDefine* Define = nullptr;
        Connection->Check(L.DefineByPos(Stmt, &Define, Err, I + 1, Target, TargetSize, C.External, &C.Indicator, &C.Length,
                                        &C.ReturnCode, DEFAULT));
    }
}

bool TOracleCursor::Fetch()
{
    HasRow = false;
    if (!Executed || !ReturnsRows()) return false;
    const TOciLibrary& L = Connection->Lib();
    const sword Rc = L.StmtFetch2(Stmt, Connection->Err(), 1, FETCH_NEXT, 0, DEFAULT);
    if (Rc == NO_DATA) {
        // Fetching past the end is an error for the client; the rows are over.
        Executed = false;
        return false;
    }
    if (Rc != SUCCESS && Rc != SUCCESS_WITH_INFO) {
        Executed = false;
        Connection->Check(Rc);
    }
    for (TColumn& C : Columns) ReadColumn(C);
    HasRow = true;
    return true;
}

void TOracleCursor::ReadColumn(TColumn& C)
{
    C.Text.clear();
    C.Null = true;
    if (C.Indicator == -1) return;
    if (C.Indicator > 0 || C.Indicator == -2 || C.ReturnCode == RCODE_TRUNCATED)
        throw EDatabaseError("ORA-01406: fetched column value was truncated (column " + C.Desc.Name + ", more than "
                             + std::to_string(C.BufferSize) + " bytes)");
    const unsigned char* Data = C.Buffer.get();
    switch (C.External) {
    case sqlt::VNU: {
        std::optional<std::string> Text = Ora_VarnumToText(Data, C.BufferSize);
        if (!Text) throw EDatabaseError("The Oracle client delivered a number that cannot be read (column " + C.Desc.Name + ").");
        C.Text = std::move(*Text);
        break;
    }
    case sqlt::BDOUBLE: {
        double Value = 0;
        std::memcpy(&Value, Data, sizeof Value);
        char Buffer[DbNumberTextMax];
        C.Text = Db_FormatNumber(Value, Buffer);
        break;
    }
    case sqlt::DAT:
        C.Text = Ora_DateToText(Data);
        break;
    case sqlt::LVC:
    case sqlt::LVB: {
        sb4 Size = 0;
        std::memcpy(&Size, Data, sizeof Size);
        const size_t Length = std::min<size_t>(static_cast<size_t>(std::max<sb4>(Size, 0)), C.BufferSize - sizeof Size);
        C.Text.assign(reinterpret_cast<const char*>(Data) + sizeof Size, Length);
        break;
    }
    case sqlt::CLOB:
    case sqlt::BLOB:
        ReadLob(C);
        break;
    case col::BFILE:
        // A file outside the database: its locator is not read.
        break;
    default:
        C.Text.assign(reinterpret_cast<const char*>(Data), std::min<size_t>(C.Length, C.BufferSize));
        if (C.FractionDigits >= 0) C.Text = Ora_TimestampText(C.Text, C.FractionDigits);
        break;
    }
    C.Null = false;
}

void TOracleCursor::ReadLob(TColumn& C)
{
    const TOciLibrary& L = Connection->Lib();
    LobBuffer.resize(LobPiece);
    const ub1 Form = C.External == sqlt::CLOB && C.Info.CharsetForm == SQLCS_NCHAR ? SQLCS_NCHAR : SQLCS_IMPLICIT;
    // Amount 0 from offset 1: the whole value in streaming mode, piece by
    // piece until the client stops asking for another call.
    ub1 Piece = FIRST_PIECE;
    for (;;) {
        oraub8 Bytes = 0, Chars = 0;
        const sword Rc = L.LobRead2(Connection->Service(), Connection->Err(), C.Lob, &Bytes, &Chars, 1, LobBuffer.data(),
                                    LobBuffer.size(), Piece, nullptr, nullptr, 0, Form);
        if (Rc == NO_DATA) break;   // nothing (more) to read: an empty value
        if (Rc != SUCCESS && Rc != SUCCESS_WITH_INFO && Rc != NEED_DATA) Connection->Check(Rc);
        C.Text.append(reinterpret_cast<const char*>(LobBuffer.data()), std::min<size_t>(Bytes, LobBuffer.size()));
        if (Rc != NEED_DATA) break;
        Piece = NEXT_PIECE;
    }
}

bool TOracleCursor::IsNull(int Column)
{
    return !HasRow || Columns.at(static_cast<size_t>(Column)).Null;
}

std::string_view TOracleCursor::Value(int Column)
{
    const TColumn& C = Columns.at(static_cast<size_t>(Column));
    if (!HasRow || C.Null) return {};
    return C.Text;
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
            TOracleCursor Dictionary(Connection, TableColumnsSql, false);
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
    TOracleCursor Query(Self, "SELECT SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') FROM DUAL", false);
    Query.Execute();
    if (Query.Fetch()) Schema = std::string(Query.Value(0));
    return Schema;
}
