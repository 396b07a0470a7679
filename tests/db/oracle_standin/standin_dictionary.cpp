#include "standin_dictionary.h"

#include "standin_values.h"

#include <sqlite3.h>
#include <vector>

namespace standin {

namespace {

// Returns the owner string stored as the function's user data for CURRENT_SCHEMA, SESSION_USER and
// CURRENT_USER, and NULL for any other key. The namespace and key are compared after Upper, so
// 'userenv' and 'current_schema' match too.
void SysContext(sqlite3_context* Ctx, int, sqlite3_value** Args)
{
    const auto* Owner = static_cast<const std::string*>(sqlite3_user_data(Ctx));
    const unsigned char* Space = sqlite3_value_text(Args[0]);
    const unsigned char* Key = sqlite3_value_text(Args[1]);
    // A NULL namespace or key, or any namespace other than USERENV, gives NULL rather than an
    // error.
    if (!Space || !Key || Upper(reinterpret_cast<const char*>(Space)) != "USERENV") {
        sqlite3_result_null(Ctx);
        return;
    }
    const std::string K = Upper(reinterpret_cast<const char*>(Key));
    if (K == "CURRENT_SCHEMA" || K == "SESSION_USER" || K == "CURRENT_USER")
        sqlite3_result_text(Ctx, Owner->c_str(), static_cast<int>(Owner->size()), SQLITE_TRANSIENT);
    else
        sqlite3_result_null(Ctx);
}

// The Position-th (from 0) item of the column list of a CREATE INDEX text,
// without a trailing ASC or DESC.
void IndexExpression(sqlite3_context* Ctx, int, sqlite3_value** Args)
{
    const unsigned char* Raw = sqlite3_value_text(Args[0]);
    const int Position = sqlite3_value_int(Args[1]);
    if (!Raw) {
        sqlite3_result_null(Ctx);
        return;
    }
    const std::string Sql(reinterpret_cast<const char*>(Raw));
    // Splits the text after the first '(' at commas outside quotes and nested parentheses, and
    // stops at the parenthesis that closes the list. For example, CREATE INDEX i ON t(a, lower(b)
    // DESC) gives the items "a" and " lower(b) DESC". With no '(' the loop never runs, so only
    // item 0 exists and it is empty.
    size_t Open = Sql.find('(');
    std::vector<std::string> Items(1);
    int Depth = 0;
    char Quote = 0;
    for (size_t I = Open == std::string::npos ? Sql.size() : Open + 1; I < Sql.size(); ++I) {
        const char C = Sql[I];
        if (Quote) {
            if (C == Quote) Quote = 0;
        } else if (C == '\'' || C == '"') {
            Quote = C;
        } else if (C == '(') {
            ++Depth;
        } else if (C == ')') {
            // Only a ')' met at depth 0 ends the list; inner ones just lower the depth and are
            // kept in the item.
            if (Depth-- == 0) break;
        } else if (C == ',' && Depth == 0) {
            Items.emplace_back();
            continue;
        }
        Items.back() += C;
    }
    // A position outside the item list yields NULL.
    if (Position < 0 || Position >= static_cast<int>(Items.size())) {
        sqlite3_result_null(Ctx);
        return;
    }
    std::string Item = Items[static_cast<size_t>(Position)];
    auto Trim = [&Item] {
        while (!Item.empty() && static_cast<unsigned char>(Item.back()) <= ' ') Item.pop_back();
        while (!Item.empty() && static_cast<unsigned char>(Item.front()) <= ' ') Item.erase(0, 1);
    };
    Trim();
    // Removes the suffix " DESC" and then " ASC", each at most once, comparing the upper-cased
    // tail. The length test keeps an item that is nothing but the suffix. The item " lower(b)
    // DESC" ends as "lower(b)".
    for (const char* Word : {" DESC", " ASC"}) {
        const std::string W = Word;
        if (Item.size() > W.size() && Upper(Item.substr(Item.size() - W.size())) == W) Item.resize(Item.size() - W.size());
    }
    Trim();
    sqlite3_result_text(Ctx, Item.c_str(), static_cast<int>(Item.size()), SQLITE_TRANSIENT);
}

// Makes Text an SQL string literal by doubling each single quote: O'Neil becomes 'O''Neil'.
std::string Quoted(const std::string& Text)
{
    std::string Result = "'";
    for (char C : Text) Result += C == '\'' ? std::string("''") : std::string(1, C);
    return Result + "'";
}

} // namespace

bool InstallDictionary(sqlite3* Db, const std::string& Owner, std::string& Error)
{
    // SQLite owns this copy of the owner name and frees it through the lambda when the function is
    // dropped or the connection closes, so SysContext can read it for the connection's lifetime.
    auto* Kept = new std::string(Owner);
    sqlite3_create_function_v2(Db, "SYS_CONTEXT", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, Kept, SysContext, nullptr, nullptr,
                               [](void* P) { delete static_cast<std::string*>(P); });
    sqlite3_create_function_v2(Db, "STANDIN_INDEX_EXPRESSION", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               IndexExpression, nullptr, nullptr, nullptr);

    // O is pasted as a literal into every view below.
    const std::string O = Quoted(Owner);
    // The user's tables: not SQLite's own, not the embedded engine's catalog.
    const std::string Mine =
        "m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND substr(m.name, 1, 7) <> 'TBLMNT$'";
    // Matches a table that declares a primary key but has no index with origin 'pk'. Such a key
    // lives on SQLite's row id, so the views invent the index and constraint Oracle would show for
    // it.
    const std::string RowidKey = "EXISTS (SELECT 1 FROM pragma_table_info(m.name, 'main') WHERE pk > 0)"
                                 " AND NOT EXISTS (SELECT 1 FROM pragma_index_list(m.name, 'main') WHERE origin = 'pk')";
    // The name given to that invented index, built from the table's rowid in sqlite_schema: rowid
    // 12 gives SYS_C0000012.
    const std::string RowidKeyName = "'SYS_C' || printf('%07d', m.rowid)";
    // Every index of every schema entry; the Mine filter later keeps only the user's tables.
    const std::string Indexes = "main.sqlite_schema m JOIN pragma_index_list(m.name, 'main') il";

    // Schema objects get the ID rowid*2 and invented row-id key indexes get rowid*2+1, so the two
    // kinds never share an ID. An index counts as function-based when a key column is descending
    // or an expression (cid -2). Such columns get the generated name SYS_NC plus 100 + index
    // seq*10 + column seqno, so seq 1 column 2 is SYS_NC00112$. Their ALL_IND_EXPRESSIONS text is
    // the parsed expression, or the quoted column name for a descending column. Unique-constraint
    // names add "_" and the index seq to the table's SYS_C name.
    const std::vector<std::string> Views = {
        "CREATE TEMP VIEW ALL_TABLES AS SELECT " + O + " AS OWNER, m.name AS TABLE_NAME FROM main.sqlite_schema m WHERE "
            + Mine,
        "CREATE TEMP VIEW ALL_TAB_COLUMNS AS SELECT " + O + " AS OWNER, m.name AS TABLE_NAME, p.name AS COLUMN_NAME,"
            " p.cid + 1 AS COLUMN_ID, CASE WHEN p.\"notnull\" THEN 'N' ELSE 'Y' END AS NULLABLE, p.type AS DATA_TYPE"
            " FROM main.sqlite_schema m JOIN pragma_table_info(m.name, 'main') p"
            " WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
            " AND substr(m.name, 1, 7) <> 'TBLMNT$'",
        "CREATE TEMP VIEW ALL_OBJECTS AS SELECT " + O + " AS OWNER, m.name AS OBJECT_NAME, upper(m.type) AS OBJECT_TYPE,"
            " m.rowid * 2 AS OBJECT_ID FROM main.sqlite_schema m"
            " WHERE m.type IN ('table', 'view', 'index', 'trigger') AND m.tbl_name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
            " AND substr(m.tbl_name, 1, 7) <> 'TBLMNT$'"
            " UNION ALL SELECT " + O + ", " + RowidKeyName + ", 'INDEX', m.rowid * 2 + 1 FROM main.sqlite_schema m WHERE "
            + Mine + " AND " + RowidKey,
        "CREATE TEMP VIEW ALL_INDEXES AS SELECT " + O + " AS OWNER, il.name AS INDEX_NAME, " + O
            + " AS TABLE_OWNER, m.name AS TABLE_NAME,"
              " CASE WHEN il.\"unique\" THEN 'UNIQUE' ELSE 'NONUNIQUE' END AS UNIQUENESS,"
              " CASE WHEN EXISTS (SELECT 1 FROM pragma_index_xinfo(il.name, 'main') x WHERE x.key = 1"
              " AND (x.\"desc\" OR x.cid = -2)) THEN 'FUNCTION-BASED NORMAL' ELSE 'NORMAL' END AS INDEX_TYPE"
              " FROM " + Indexes + " WHERE " + Mine
            + " UNION ALL SELECT " + O + ", " + RowidKeyName + ", " + O
            + ", m.name, 'UNIQUE', 'NORMAL' FROM main.sqlite_schema m WHERE " + Mine + " AND " + RowidKey,
        "CREATE TEMP VIEW ALL_IND_COLUMNS AS SELECT " + O + " AS INDEX_OWNER, il.name AS INDEX_NAME, " + O
            + " AS TABLE_OWNER, m.name AS TABLE_NAME,"
              " CASE WHEN x.cid = -2 OR x.\"desc\" THEN printf('SYS_NC%05d$', 100 + il.seq * 10 + x.seqno)"
              " ELSE x.name END AS COLUMN_NAME, x.seqno + 1 AS COLUMN_POSITION,"
              " CASE WHEN x.\"desc\" THEN 'DESC' ELSE 'ASC' END AS DESCEND"
              " FROM " + Indexes + " JOIN pragma_index_xinfo(il.name, 'main') x WHERE " + Mine
            + " AND x.key = 1"
              " UNION ALL SELECT " + O + ", " + RowidKeyName + ", " + O + ", m.name, p.name, p.pk, 'ASC'"
              " FROM main.sqlite_schema m JOIN pragma_table_info(m.name, 'main') p WHERE " + Mine
            + " AND p.pk > 0 AND " + RowidKey,
        "CREATE TEMP VIEW ALL_IND_EXPRESSIONS AS SELECT " + O + " AS INDEX_OWNER, il.name AS INDEX_NAME, " + O
            + " AS TABLE_OWNER, m.name AS TABLE_NAME,"
              " CASE WHEN x.cid = -2 THEN STANDIN_INDEX_EXPRESSION(s.sql, x.seqno) ELSE '\"' || x.name || '\"' END"
              " AS COLUMN_EXPRESSION, x.seqno + 1 AS COLUMN_POSITION"
              " FROM " + Indexes + " JOIN pragma_index_xinfo(il.name, 'main') x"
              " LEFT JOIN main.sqlite_schema s ON s.type = 'index' AND s.name = il.name"
              " WHERE " + Mine + " AND x.key = 1 AND (x.cid = -2 OR x.\"desc\")",
        "CREATE TEMP VIEW ALL_CONSTRAINTS AS SELECT " + O + " AS OWNER,"
            " CASE WHEN il.origin = 'pk' THEN " + RowidKeyName + " ELSE " + RowidKeyName
            + " || '_' || il.seq END AS CONSTRAINT_NAME,"
              " CASE WHEN il.origin = 'pk' THEN 'P' ELSE 'U' END AS CONSTRAINT_TYPE, m.name AS TABLE_NAME, " + O
            + " AS INDEX_OWNER, il.name AS INDEX_NAME, 'ENABLED' AS STATUS FROM " + Indexes + " WHERE " + Mine
            + " AND il.origin IN ('pk', 'u')"
              " UNION ALL SELECT " + O + ", " + RowidKeyName + ", 'P', m.name, " + O + ", " + RowidKeyName
            + ", 'ENABLED' FROM main.sqlite_schema m WHERE " + Mine + " AND " + RowidKey,
        // PL/SQL units' compilation errors (standin_plsql.h); the table is
        // made with the first unit.
        "CREATE TEMP VIEW ALL_ERRORS AS SELECT " + O + " AS OWNER, NAME, TYPE, SEQUENCE, LINE, POSITION, TEXT, ATTRIBUTE,"
            " MESSAGE_NUMBER FROM main.\"TBLMNT$STANDIN_ERRORS\"",
        "CREATE TEMP VIEW USER_ERRORS AS SELECT NAME, TYPE, SEQUENCE, LINE, POSITION, TEXT, ATTRIBUTE, MESSAGE_NUMBER"
            " FROM main.\"TBLMNT$STANDIN_ERRORS\"",
    };
    // On the first failure, SQLite's message is copied into Error and freed, and false is
    // returned. Views already created stay in place.
    for (const std::string& View : Views) {
        char* Message = nullptr;
        if (sqlite3_exec(Db, View.c_str(), nullptr, nullptr, &Message) != SQLITE_OK) {
            Error = Message ? Message : "unknown";
            sqlite3_free(Message);
            return false;
        }
    }
    return true;
}

} // namespace standin
