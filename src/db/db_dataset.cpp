/*
 * Implements fields and the SQL data set over a driver cursor. Open prepares the statement on the
 * main or read session, executes it, fetches the first row and builds one TField per column. The
 * fields read the current row through their owner's cursor, and Next moves it one fetch at a time.
 * Close and the connection's callbacks release the cursor; Close may first hand it to an inactive
 * heir data set. The index definitions of a single-table query load on first request and stay
 * cached until the cursor changes.
 */
#include "db/db_dataset.h"

#include "common/cs_ascii.h"
#include "common/cs_sjis.h"
#include "db/sql_lexer.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool IsAscii(std::string_view Text)
{
    for (char C : Text)
        if (static_cast<unsigned char>(C) >= 0x80) return false;
    return true;
}

} // namespace

std::string Db_Utf8ToSjis(std::string_view Utf8)
{
    // ASCII text is the same bytes in UTF-8 and Shift-JIS, so only text with a byte of 0x80 or
    // above goes through the converter.
    if (IsAscii(Utf8)) return std::string(Utf8);
    return Cs_Utf8ToSjis(std::string(Utf8));
}

// ---- TField -------------------------------------------------------------------

TField::TField(TCustomSQLDataSet* Owner, int Column, TFieldDesc Desc)
    : Owner(Owner), Column(Column), Desc(std::move(Desc)), Name(Db_Utf8ToSjis(this->Desc.Name)), Width(this->Desc.DisplayWidth)
{
}

bool TField::IsIndexField() const
{
    // Loads the owner's index definitions on first use; FieldInIndex stays empty when the data set
    // is closed or disconnected, and the bound check then gives false.
    Owner->LoadIndexDefs();
    return static_cast<size_t>(Column) < Owner->FieldInIndex.size() && Owner->FieldInIndex[static_cast<size_t>(Column)];
}

bool TField::IsNull() const
{
    // At the end of the rows, or when closed, there is no current row: the field reads as null,
    // and AsUtf8 reads as empty.
    if (Owner->Eof()) return true;
    return Owner->Cursor->IsNull(Column);
}

std::string_view TField::AsUtf8() const
{
    if (Owner->Eof()) return {};
    return Owner->Cursor->Value(Column);
}

std::string TField::AsString() const
{
    const std::string_view Value = AsUtf8();
    // Binary values are raw bytes and must not pass through the text conversion.
    if (IsBinary()) return std::string(Value);
    return Db_Utf8ToSjis(Value);
}

TParamValue TField::AsParam() const
{
    if (IsNull()) return TParamValue::Null();
    return TParamValue::ForField(Desc, std::string(AsUtf8()));
}

long long TField::AsInteger() const
{
    // Tries a whole number first, then a real rounded to the nearest integer with halves away from
    // zero: "42" gives 42, " 12.5 " is trimmed and gives 13, and "1e3" gives 1000. The 9.2e18
    // bound keeps the rounded value inside long long. Blank text, trailing characters or overflow
    // raise.
    if (IsNull()) return 0;
    const std::string Text(Cs_AsciiTrim(AsUtf8()));
    if (!Text.empty()) {
        char* End = nullptr;
        errno = 0;
        const long long Whole = std::strtoll(Text.c_str(), &End, 10);
        if (*End == '\0' && errno == 0) return Whole;
        errno = 0;
        const double Real = std::strtod(Text.c_str(), &End);
        if (*End == '\0' && errno == 0 && std::isfinite(Real) && std::fabs(Real) < 9.2e18) return std::llround(Real);
    }
    throw EFieldConversionError("'" + Text + "' is not a valid integer value");
}

double TField::AsFloat() const
{
    // Blank text, trailing characters, or a value outside the double range ("1e999" sets errno)
    // raise; null gives 0.0.
    if (IsNull()) return 0.0;
    const std::string Text(Cs_AsciiTrim(AsUtf8()));
    if (!Text.empty()) {
        char* End = nullptr;
        errno = 0;
        const double Real = std::strtod(Text.c_str(), &End);
        if (*End == '\0' && errno == 0) return Real;
    }
    throw EFieldConversionError("'" + Text + "' is not a valid floating point value");
}

// ---- TCustomSQLDataSet ------------------------------------------------------------

TCustomSQLDataSet::TCustomSQLDataSet(TSQLConnection* Connection_) { SetSQLConnection(Connection_); }

TCustomSQLDataSet::~TCustomSQLDataSet()
{
    Close();
    if (Connection) Connection->DetachDataSet(this);
}

void TCustomSQLDataSet::SetSQLConnection(TSQLConnection* Value)
{
    // Setting the same connection does nothing; otherwise the open cursor is closed first, because
    // it belongs to a session of the old connection.
    if (Value == Connection) return;
    Close();
    if (Connection) Connection->DetachDataSet(this);
    Connection = Value;
    if (Connection) Connection->AttachDataSet(this);
}

// Called while the connection iterates its data sets, so neither a handover nor a detach happens
// here.
void TCustomSQLDataSet::ConnectionClosing() { CloseCursor(false); }

void TCustomSQLDataSet::ConnectionGone()
{
    CloseCursor(false);
    // The connection is being destroyed; dropping the pointer keeps the destructor and later calls
    // from touching it.
    Connection = nullptr;
}

std::unique_ptr<TDbCursor> TCustomSQLDataSet::Prepare(bool OnReadSession)
{
    if (!Connection) throw EDatabaseError("The query has no connection.");
    TDbSession& Session = OnReadSession ? Connection->OpenReadSession() : Connection->OpenSession();
    // OpenedSql keeps the UTF-8 text the cursor runs; LoadIndexDefs parses it for the table name.
    OpenedSql = Cs_SjisToUtf8(StatementText());
    std::unique_ptr<TDbCursor> Prepared = Session.Prepare(OpenedSql);
    // Bind is skipped only when there are neither values nor placeholders; a statement with ":1"
    // and no Params still reaches Bind, where the driver refuses the count.
    if (!Params.empty() || Prepared->ParamCount() > 0) Prepared->Bind(Params);
    return Prepared;
}

void TCustomSQLDataSet::Open()
{
    // Opening an open data set keeps the current cursor and row.
    if (Cursor) return;
    std::unique_ptr<TDbCursor> Prepared = Prepare(UseReadSession);
    // A statement that returns no rows is refused before it runs: opening
    // must never change data.
    if (!Prepared->ReturnsRows()) throw EDatabaseError("The statement returns no rows; it is not a query.");
    Prepared->Execute();
    // Columns are described after the first fetch, because a driver describes expressions exactly
    // only once a row has been fetched.
    const bool HasRow = Prepared->Fetch();
    const int Count = Prepared->ColumnCount();
    FieldList.clear();
    FieldList.reserve(static_cast<size_t>(Count));
    for (int I = 0; I < Count; ++I) FieldList.push_back(TField(this, I, Prepared->Describe(I)));
    // The cursor is stored only after every step that can raise, so a failing Open leaves the data
    // set closed.
    Cursor = std::move(Prepared);
    AtEnd = !HasRow;
    Empty = !HasRow;
    IndexesLoaded = false;
    Indexes.clear();
    FieldInIndex.clear();
}

void TCustomSQLDataSet::Close() { CloseCursor(true); }

void TCustomSQLDataSet::CloseCursor(bool HandOver)
{
    // The heir is read and cleared at once, so a cursor is handed over at most once per setting of
    // CursorHeir.
    TCustomSQLDataSet* Heir = CursorHeir;
    CursorHeir = nullptr;
    // Only Close hands over, and only to another inactive data set on the same connection while it
    // is still connected; otherwise the cursor is simply released.
    if (HandOver && Cursor && Heir && Heir != this && !Heir->Active() && Connection && Heir->Connection == Connection
        && Connection->Connected())
        Heir->TakeCursorFrom(*this);
    Cursor.reset();
    FieldList.clear();
    AtEnd = true;
    Empty = true;
    IndexesLoaded = false;
    Indexes.clear();
    FieldInIndex.clear();
}

void TCustomSQLDataSet::TakeCursorFrom(TCustomSQLDataSet& Other)
{
    Close();
    Cursor = std::move(Other.Cursor);
    FieldList = std::move(Other.FieldList);
    // Each field keeps a pointer to its owner, so the moved fields must point at the taker.
    for (TField& F : FieldList) F.Owner = this;
    OpenedSql = Other.OpenedSql;
    UseReadSession = Other.UseReadSession;
    AtEnd = Other.AtEnd;
    Empty = Other.Empty;
    // The index cache is not taken over; the taker loads it again from OpenedSql when asked.
    IndexesLoaded = false;
    Indexes.clear();
    FieldInIndex.clear();
}

void TCustomSQLDataSet::SetActive(bool Value)
{
    if (Value) Open();
    else Close();
}

// The bool argument is unused; the statement always runs prepared on the main session.
int64_t TCustomSQLDataSet::ExecSQL(bool)
{
    Close();
    std::unique_ptr<TDbCursor> Prepared = Prepare(false);
    Prepared->Execute();
    // Affected is recorded before a warning raises, so RowsAffected still holds the count in that
    // case.
    Affected = Prepared->RowsAffected();
    // A unit created with compilation errors exists, but does not work: the
    // statement did not do what it was asked to.
    if (const TDbWarning Warning = Prepared->Warning(); !Warning.Empty())
        throw EDatabaseError(Warning.Message, Warning.Details);
    return Affected;
}

void TCustomSQLDataSet::Next()
{
    if (!Cursor || AtEnd) return;
    // After a failed fetch the rows are over: fetching again would start the
    // statement anew.
    AtEnd = true;
    AtEnd = !Cursor->Fetch();
}

TField* TCustomSQLDataSet::FindField(const std::string& Name)
{
    // Returns the first field whose name matches, with only ASCII letters compared without case;
    // any other bytes must match exactly.
    for (TField& F : FieldList)
        if (Cs_AsciiEqualNoCase(F.FieldName(), Name)) return &F;
    return nullptr;
}

TField& TCustomSQLDataSet::FieldByName(const std::string& Name)
{
    TField* F = FindField(Name);
    // The error message is UTF-8, so the Shift-JIS name is converted for it.
    if (!F) throw EDatabaseError("Field '" + Cs_SjisToUtf8(Name) + "' not found");
    return *F;
}

const std::vector<TIndexDef>& TCustomSQLDataSet::IndexDefs()
{
    LoadIndexDefs();
    return Indexes;
}

void TCustomSQLDataSet::LoadIndexDefs()
{
    // Loads at most once per open cursor; because IndexesLoaded is set before the lookup, a lookup
    // that raises is not retried until the cursor changes.
    if (IndexesLoaded || !Cursor || !Connection || !Connection->Connected()) return;
    IndexesLoaded = true;
    FieldInIndex.assign(FieldList.size(), false);
    const std::optional<TSqlQualifiedName> Table = Sql_SingleTableOfSelect(OpenedSql);
    // Only a SELECT from a single table has indexes to report; otherwise FieldInIndex stays all
    // false.
    if (!Table) return;
    std::vector<TIndexDef> Found = Connection->OpenSession().IndexDefs(Table->Schema, Table->Name);
    for (TIndexDef& Def : Found) {
        size_t Start = 0;
        // Fields is a ';'-separated column list: "ID;NAME" yields "ID" and then "NAME". The <=
        // bound also takes the last piece, after which Start moves past the end.
        while (Start <= Def.Fields.size()) {
            size_t End = Def.Fields.find(';', Start);
            if (End == std::string::npos) End = Def.Fields.size();
            const std::string_view Column(Def.Fields.data() + Start, End - Start);
            for (size_t I = 0; I < FieldList.size(); ++I)
                if (Cs_AsciiEqualNoCase(FieldList[I].FieldNameUtf8(), Column)) FieldInIndex[I] = true;
            Start = End + 1;
        }
        // Columns are matched while the names are still UTF-8, and only then are the definitions
        // converted to Shift-JIS for callers.
        Def.Name = Db_Utf8ToSjis(Def.Name);
        Def.Fields = Db_Utf8ToSjis(Def.Fields);
        Def.DescFields = Db_Utf8ToSjis(Def.DescFields);
    }
    Indexes = std::move(Found);
}

// ---- TSqlLines ---------------------------------------------------------------------

std::string TSqlLines::Text() const
{
    // Every line ends with CR LF, the last one included: {"a","b"} gives "a\r\nb\r\n".
    std::string Result;
    for (const std::string& Line : Lines) {
        Result += Line;
        Result += "\r\n";
    }
    return Result;
}
