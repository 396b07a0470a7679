#include "db/db_dataset.h"

#include "common/cs_ascii.h"
#include "common/cs_sjis.h"
#include "db/db_messages.h"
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
    Owner->LoadIndexDefs();
    return static_cast<size_t>(Column) < Owner->FieldInIndex.size() && Owner->FieldInIndex[static_cast<size_t>(Column)];
}

bool TField::IsNull() const { return Owner->Result.IsNull(Column); }

std::string_view TField::AsUtf8() const { return Owner->Result.Value(Column); }

std::string TField::AsString() const
{
    const std::string_view Value = AsUtf8();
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
    throw EFieldConversionError(DbMessage::NotAnInteger(Text));
}

double TField::AsFloat() const
{
    if (IsNull()) return 0.0;
    const std::string Text(Cs_AsciiTrim(AsUtf8()));
    if (!Text.empty()) {
        char* End = nullptr;
        errno = 0;
        const double Real = std::strtod(Text.c_str(), &End);
        if (*End == '\0' && errno == 0) return Real;
    }
    throw EFieldConversionError(DbMessage::NotANumber(Text));
}

// ---- TCustomSQLDataSet ------------------------------------------------------------

TCustomSQLDataSet::TCustomSQLDataSet(TSQLConnection* Connection_) { SetSQLConnection(Connection_); }

TCustomSQLDataSet::~TCustomSQLDataSet()
{
    Close();
    if (Connection) Connection->Detach(this);
}

void TCustomSQLDataSet::SetSQLConnection(TSQLConnection* Value)
{
    if (Value == Connection) return;
    Close();
    if (Connection) Connection->Detach(this);
    Connection = Value;
    if (Connection) Connection->Attach(this);
}

void TCustomSQLDataSet::ConnectionClosing() { Close(); }

void TCustomSQLDataSet::ConnectionGone()
{
    Close();
    Connection = nullptr;
}

std::unique_ptr<TDbCursor> TCustomSQLDataSet::Prepare(bool OnReadSession, std::string& Sql)
{
    if (!Connection) throw EDatabaseError(DbMessage::NoConnection());
    TDbSession& Session = OnReadSession ? Connection->OpenReadSession() : Connection->OpenSession();
    Sql = Cs_SjisToUtf8(StatementText());
    std::unique_ptr<TDbCursor> Prepared = Session.Prepare(Sql);
    if (!Params.empty() || Prepared->ParamCount() > 0) Prepared->Bind(Params);
    return Prepared;
}

void TCustomSQLDataSet::Open()
{
    if (Result.Active()) return;
    std::string Sql;
    std::unique_ptr<TDbCursor> Prepared = Prepare(UseReadSession, Sql);
    // A statement that returns no rows is refused before it runs: opening
    // must never change data.
    if (!Prepared->ReturnsRows()) throw EDatabaseError(DbMessage::NotAQuery());
    TOpenResult Opened(*Connection, std::move(Prepared), std::move(Sql));
    FieldList.clear();
    FieldList.reserve(Opened.Fields().size());
    for (int I = 0; I < Opened.FieldCount(); ++I) FieldList.push_back(TField(this, I, Opened.Fields()[static_cast<size_t>(I)]));
    Result = std::move(Opened);
    IndexesLoaded = false;
    Indexes.clear();
    FieldInIndex.clear();
}

void TCustomSQLDataSet::Close()
{
    Result.Close();
    FieldList.clear();
    IndexesLoaded = false;
    Indexes.clear();
    FieldInIndex.clear();
}

TOpenResult TCustomSQLDataSet::TakeResult()
{
    if (!Result.Active()) throw EDatabaseError("The data set is not open; it has no result to hand over.");
    TOpenResult Taken = std::move(Result);
    Close();
    return Taken;
}

void TCustomSQLDataSet::SetActive(bool Value)
{
    if (Value) Open();
    else Close();
}

int64_t TCustomSQLDataSet::ExecSQL(bool)
{
    Close();
    std::string Sql;
    std::unique_ptr<TDbCursor> Prepared = Prepare(false, Sql);
    Prepared->Execute();
    Affected = Prepared->RowsAffected();
    // A unit created with compilation errors exists, but does not work: the
    // statement did not do what it was asked to.
    if (const TDbWarning Warning = Prepared->Warning(); !Warning.Empty())
        throw EDatabaseError(Warning.Message, Warning.Details);
    return Affected;
}

TField* TCustomSQLDataSet::FindField(const std::string& Name)
{
    for (TField& F : FieldList)
        if (Cs_AsciiEqualNoCase(F.FieldName(), Name)) return &F;
    return nullptr;
}

TField& TCustomSQLDataSet::FieldByName(const std::string& Name)
{
    TField* F = FindField(Name);
    if (!F) throw EDatabaseError(DbMessage::FieldNotFound(Cs_SjisToUtf8(Name)));
    return *F;
}

const std::vector<TIndexDef>& TCustomSQLDataSet::IndexDefs()
{
    LoadIndexDefs();
    return Indexes;
}

void TCustomSQLDataSet::LoadIndexDefs()
{
    if (IndexesLoaded || !Result.Active() || !Connection || !Connection->Connected()) return;
    IndexesLoaded = true;
    FieldInIndex.assign(FieldList.size(), false);
    const std::optional<TSqlQualifiedName> Table = Sql_SingleTableOfSelect(Result.Statement());
    if (!Table) return;
    std::vector<TIndexDef> Found = Connection->OpenSession().IndexDefs(Table->Schema, Table->Name);
    for (TIndexDef& Def : Found) {
        size_t Start = 0;
        while (Start <= Def.Fields.size()) {
            size_t End = Def.Fields.find(';', Start);
            if (End == std::string::npos) End = Def.Fields.size();
            const std::string_view Column(Def.Fields.data() + Start, End - Start);
            for (size_t I = 0; I < FieldList.size(); ++I)
                if (Cs_AsciiEqualNoCase(FieldList[I].FieldNameUtf8(), Column)) FieldInIndex[I] = true;
            Start = End + 1;
        }
        Def.Name = Db_Utf8ToSjis(Def.Name);
        Def.Fields = Db_Utf8ToSjis(Def.Fields);
        Def.DescFields = Db_Utf8ToSjis(Def.DescFields);
    }
    Indexes = std::move(Found);
}

// ---- TSqlLines ---------------------------------------------------------------------

std::string TSqlLines::Text() const
{
    std::string Result;
    for (const std::string& Line : Lines) {
        Result += Line;
        Result += "\r\n";
    }
    return Result;
}
