/*
 * Turns edits of an in-memory result into parameterised statements on the one table its SELECT
 * reads. Db_EditTargetOf decides from the SELECT text and the field descriptions whether
 * write-back is possible and maps each field to a table column, and Db_ChooseKey may then add a
 * primary or unique key. Every statement builder goes through AppendLocation, which numbers its
 * parameters after those already in the statement. An UPDATE's WHERE parameters therefore continue
 * from its SET parameters.
 */
#include "db/db_resolver.h"

#include "common/cs_ascii.h"
#include "db/db_rowstore.h"

namespace {

// Keeps whatever the target has already gathered, such as the table, and only marks it not
// editable with the reason.
TEditTarget Refused(TEditTarget Target, std::string Why)
{
    Target.Editable = false;
    Target.Refusal = std::move(Why);
    return Target;
}

// DISTINCT or UNIQUE right after SELECT, GROUP BY or HAVING at the outer
// level: the rows are made from several rows of the table. The columns do
// not show it, so the statement is read.
bool AggregatesRows(std::string_view Select)
{
    const TSqlTokens Lexed = Sql_Tokenize(Select);
    const std::vector<TSqlToken>& T = Lexed.Tokens;
    if (T.size() > 1 && (Sql_IsWord(T[1], "DISTINCT") || Sql_IsWord(T[1], "UNIQUE"))) return true;
    // Parentheses are counted so that GROUP or HAVING inside a subquery, for example in "WHERE x
    // IN (SELECT ... GROUP BY ...)", is skipped, because Depth is 1 there.
    int Depth = 0;
    for (const TSqlToken& Token : T) {
        if (Sql_IsSymbol(Token, "(")) ++Depth;
        else if (Sql_IsSymbol(Token, ")")) --Depth;
        else if (Depth == 0 && (Sql_IsWord(Token, "GROUP") || Sql_IsWord(Token, "HAVING"))) return true;
    }
    return false;
}

TParamValue ParamOf(const TFieldDesc& Field, const char* Record, int Columns, int Column)
{
    // A NULL becomes a null parameter. Any other value's stored bytes are copied and typed by the
    // field through TParamValue::ForField.
    if (DbRecord::IsNull(Record, Column)) return TParamValue::Null();
    return TParamValue::ForField(Field, std::string(DbRecord::Value(Record, Columns, Column)));
}

// " WHERE ..." locating the row of Record by the given fields.
void AppendLocation(TRowStatement& S, const TEditTarget& Target, const std::vector<TFieldDesc>& Fields, const char* Record,
                    const std::vector<int>& By)
{
    const int Columns = static_cast<int>(Fields.size());
    bool First = true;
    for (int Column : By) {
        S.Sql += First ? " WHERE " : " AND ";
        First = false;
        S.Sql += Db_QuoteName(Target.Columns[static_cast<size_t>(Column)]);
        // A NULL is matched with IS NULL instead of a parameter, because an "=" comparison with
        // NULL is never true in SQL.
        if (DbRecord::IsNull(Record, Column)) {
            S.Sql += " IS NULL";
        } else {
            S.Params.push_back(ParamOf(Fields[static_cast<size_t>(Column)], Record, Columns, Column));
            // The placeholder is the 1-based position in S.Params, so after two SET parameters the
            // first location parameter is ":3".
            S.Sql += " = :" + std::to_string(S.Params.size());
        }
    }
}

// These are the fields marked in Locates, that is, every field that is not a large object.
std::vector<int> LocatingFields(const TEditTarget& Target)
{
    std::vector<int> By;
    for (size_t I = 0; I < Target.Locates.size(); ++I)
        if (Target.Locates[I]) By.push_back(static_cast<int>(I));
    return By;
}

bool SameValue(const char* A, const char* B, int Columns, int Column)
{
    // Two NULLs count as the same value and a NULL never equals a value, unlike an SQL comparison.
    // Otherwise the stored bytes are compared.
    const bool NullA = DbRecord::IsNull(A, Column), NullB = DbRecord::IsNull(B, Column);
    if (NullA || NullB) return NullA == NullB;
    return DbRecord::Value(A, Columns, Column) == DbRecord::Value(B, Columns, Column);
}

// A value as a message shows it: short, on one line.
std::string Shown(const TFieldDesc& Field, const char* Record, int Columns, int Column)
{
    if (DbRecord::IsNull(Record, Column)) return "NULL";
    const std::string_view V = DbRecord::Value(Record, Columns, Column);
    if (TParamValue::KindFor(Field.DataType) == TParamValue::TKind::Bytes)
        return "(" + std::to_string(V.size()) + " bytes)";
    std::string Text;
    size_t Characters = 0;
    for (size_t I = 0; I < V.size(); ++I) {
        const unsigned char C = static_cast<unsigned char>(V[I]);
        // Only UTF-8 lead bytes (those not of the form 10xxxxxx) are counted, so a multibyte
        // character counts once. At the 31st character "..." is appended and the rest is dropped,
        // and control bytes become spaces to keep the text on one line.
        if ((C & 0xC0) != 0x80 && ++Characters > 30) {
            Text += "...";
            break;
        }
        Text += C < 0x20 ? ' ' : static_cast<char>(C);
    }
    return Text;
}

} // namespace

std::string Db_QuoteName(std::string_view Name)
{
    // For example, a"b becomes "a""b".
    std::string Quoted = "\"";
    for (char C : Name) {
        if (C == '"') Quoted += '"';
        Quoted += C;
    }
    Quoted += '"';
    return Quoted;
}

TEditTarget Db_EditTargetOf(std::string_view Select, const std::vector<TFieldDesc>& Fields)
{
    TEditTarget Target;
    // An empty optional means the SELECT does not read exactly one table. The refusal then carries
    // no table.
    const std::optional<TSqlQualifiedName> Table = Sql_SingleTableOfSelect(Select);
    if (!Table)
        return Refused(std::move(Target), "この結果は 1 つの表だけを読む SELECT ではない (結合・副問合せ・集合演算など) ため、"
                                          "変更を書き戻せません。");
    Target.Table = *Table;
    if (AggregatesRows(Select))
        return Refused(std::move(Target), "DISTINCT・GROUP BY・HAVING で行をまとめた結果は、変更を書き戻せません。");

    for (const TFieldDesc& Field : Fields) {
        if (Field.ReadOnly)
            return Refused(std::move(Target), "列 " + Field.Name
                                                  + " は表の列ではない (式・集計・読み取り専用の列) ため、この結果は変更を書き戻せません。");
        // An empty OriginTable is not checked. A different name, compared without regard to ASCII
        // case, is refused.
        if (!Field.OriginTable.empty() && !Cs_AsciiEqualNoCase(Field.OriginTable, Table->Name))
            return Refused(std::move(Target), "列 " + Field.Name + " は " + Table->Name + " ではなく表 " + Field.OriginTable
                                                  + " の列です (ビューまたは別の表)。この結果は変更を書き戻せません。");
        // The field's own name is used when no origin column is given.
        const std::string& Column = Field.OriginColumn.empty() ? Field.Name : Field.OriginColumn;
        for (const std::string& Earlier : Target.Columns)
            if (Cs_AsciiEqualNoCase(Earlier, Column))
                return Refused(std::move(Target), "列 " + Column + " が結果に 2 回あるため、この結果は変更を書き戻せません。");
        Target.Columns.push_back(Column);
        // Large objects stay in Columns, so they are written, but they never take part in locating
        // a row.
        Target.Locates.push_back(!Field.LargeObject);
    }
    bool CanLocate = false;
    for (bool L : Target.Locates) CanLocate = CanLocate || L;
    if (!CanLocate)
        return Refused(std::move(Target), "行を特定できる列がない (大きなオブジェクトの列だけ) ため、この結果は変更を書き戻せません。");
    Target.Editable = true;
    return Target;
}

void Db_ChooseKey(TEditTarget& Target, const std::vector<TIndexDef>& Indexes)
{
    Target.Key.clear();
    Target.KeyIsPrimary = false;
    // Splits the index's ';'-separated column list and maps each name to a locating field. It
    // fails when any column is missing from the result or is a large object. For "A;B" the loop
    // takes "A", then "B", and stops when Start reaches 4, past the size of 3.
    auto FieldsOf = [&Target](const TIndexDef& Def, std::vector<int>& Out) {
        Out.clear();
        size_t Start = 0;
        while (Start <= Def.Fields.size()) {
            size_t End = Def.Fields.find(';', Start);
            if (End == std::string::npos) End = Def.Fields.size();
            const std::string_view Column(Def.Fields.data() + Start, End - Start);
            int Found = -1;
            for (size_t I = 0; I < Target.Columns.size(); ++I)
                if (Target.Locates[I] && Cs_AsciiEqualNoCase(Target.Columns[I], Column)) Found = static_cast<int>(I);
            if (Found < 0) return false;
            Out.push_back(Found);
            Start = End + 1;
        }
        return !Out.empty();
    };
    // Any usable primary key wins over unique indexes. Within each kind, the first index in the
    // given order whose columns all map is taken, and if none fits, Key stays empty.
    std::vector<int> Candidate;
    for (const TIndexDef& Def : Indexes)
        if (Def.Primary && FieldsOf(Def, Candidate)) {
            Target.Key = Candidate;
            Target.KeyIsPrimary = true;
            return;
        }
    for (const TIndexDef& Def : Indexes)
        if (Def.Unique && FieldsOf(Def, Candidate)) {
            Target.Key = Candidate;
            return;
        }
}

bool Db_RowIsUnique(const TEditTarget& Target, const char* Record, int)
{
    if (Target.Key.empty()) return false;
    // A primary key is never NULL in the table, but a row inserted without
    // its key value (the engine assigns it) does not know it.
    for (int Column : Target.Key)
        if (DbRecord::IsNull(Record, Column)) return false;
    return true;
}

TRowStatement Db_UpdateStatement(const TEditTarget& Target, const std::vector<TFieldDesc>& Fields, const char* Original,
                                 const char* Current)
{
    const int Columns = static_cast<int>(Fields.size());
    TRowStatement S;
    for (int I = 0; I < Columns; ++I) {
        // Only changed columns are set. The first change writes the UPDATE head and each later one
        // a comma.
        if (SameValue(Original, Current, Columns, I)) continue;
        S.Sql += S.Sql.empty() ? "UPDATE " + Target.Table.Written + " SET " : ", ";
        S.Params.push_back(ParamOf(Fields[static_cast<size_t>(I)], Current, Columns, I));
        S.Sql += Db_QuoteName(Target.Columns[static_cast<size_t>(I)]) + " = :" + std::to_string(S.Params.size());
    }
    if (S.Sql.empty()) return S;
    // The row is found by Original, the values as read, because the edited values are not yet in
    // the table.
    AppendLocation(S, Target, Fields, Original, LocatingFields(Target));
    return S;
}

TRowStatement Db_InsertStatement(const TEditTarget& Target, const std::vector<TFieldDesc>& Fields, const char* Current)
{
    const int Columns = static_cast<int>(Fields.size());
    bool AnyValue = false;
    // When some value is non-null, NULL columns are left out so the table's defaults apply. When
    // every value is null, all columns are listed with null parameters, so the column list is
    // never empty.
    for (int I = 0; I < Columns; ++I) AnyValue = AnyValue || !DbRecord::IsNull(Current, I);
    TRowStatement S;
    std::string Names, Values;
    for (int I = 0; I < Columns; ++I) {
        if (AnyValue && DbRecord::IsNull(Current, I)) continue;
        if (!Names.empty()) {
            Names += ", ";
            Values += ", ";
        }
        S.Params.push_back(ParamOf(Fields[static_cast<size_t>(I)], Current, Columns, I));
        Names += Db_QuoteName(Target.Columns[static_cast<size_t>(I)]);
        Values += ":" + std::to_string(S.Params.size());
    }
    S.Sql = "INSERT INTO " + Target.Table.Written + " (" + Names + ") VALUES (" + Values + ")";
    return S;
}

TRowStatement Db_DeleteStatement(const TEditTarget& Target, const std::vector<TFieldDesc>& Fields, const char* Original)
{
    TRowStatement S;
    S.Sql = "DELETE FROM " + Target.Table.Written;
    AppendLocation(S, Target, Fields, Original, LocatingFields(Target));
    return S;
}

TRowStatement Db_RereadStatement(const TEditTarget& Target, const std::vector<TFieldDesc>& Fields, const char* Record,
                                 TLocateBy By)
{
    TRowStatement S;
    S.Sql = "SELECT ";
    for (size_t I = 0; I < Target.Columns.size(); ++I) S.Sql += (I ? ", " : "") + Db_QuoteName(Target.Columns[I]);
    S.Sql += " FROM " + Target.Table.Written;
    // GivenValues drops the null columns, so defaults the table filled in on insert do not stop
    // the match.
    std::vector<int> Columns = By == TLocateBy::Key ? Target.Key : LocatingFields(Target);
    if (By == TLocateBy::GivenValues)
        std::erase_if(Columns, [Record](int Column) { return DbRecord::IsNull(Record, Column); });
    AppendLocation(S, Target, Fields, Record, Columns);
    return S;
}

std::string Db_RowContext(const TEditTarget& Target, const std::vector<TFieldDesc>& Fields, const char* Record)
{
    const int Columns = static_cast<int>(Fields.size());
    // Shows the key columns when a key is known. Otherwise it shows at most the first four
    // locating fields, so a result with EMPNO, ENAME, JOB, MGR and HIREDATE and no key lists the
    // first four.
    std::vector<int> Shown_;
    if (!Target.Key.empty()) {
        Shown_ = Target.Key;
    } else {
        for (int I = 0; I < Columns && Shown_.size() < 4; ++I)
            if (Target.Locates[static_cast<size_t>(I)]) Shown_.push_back(I);
    }
    std::string Text = "表 " + Target.Table.Written + " の行 (";
    for (size_t K = 0; K < Shown_.size(); ++K) {
        const int Column = Shown_[K];
        Text += (K ? ", " : "") + Target.Columns[static_cast<size_t>(Column)] + "="
                + Shown(Fields[static_cast<size_t>(Column)], Record, Columns, Column);
    }
    Text += ")";
    return Text;
}
