/*
 * Scans a statement's tokens for Oracle constructs the engine cannot run and calls Ddl_Unsupported
 * with the construct's name, which the header says raises ORA-03001. It also answers whether a
 * name is one of Oracle's built-in functions. Each word token is tried against every check with
 * bounded lookahead (and sometimes one token behind), so a keyword is refused only in the shape
 * its clause takes. A column named PIVOT or CUBE, for example, passes unless it is followed by "("
 * or a clause keyword.
 */
#include "db/sqlite/sqlite_unsupported.h"

#include "common/cs_ascii.h"
#include "db/sqlite/sqlite_ddl_reader.h"

#include <array>

namespace {

// Each helper is bounds-checked, so looking past the end gives false rather than reading out of
// range.
bool Word(const std::vector<TSqlToken>& T, size_t I, std::string_view W) { return I < T.size() && Sql_IsWord(T[I], W); }
bool Symbol(const std::vector<TSqlToken>& T, size_t I, std::string_view S) { return I < T.size() && Sql_IsSymbol(T[I], S); }
// A call is the word immediately followed by "(".
bool Call(const std::vector<TSqlToken>& T, size_t I, std::string_view W) { return Word(T, I, W) && Symbol(T, I + 1, "("); }

// Names whose call the engine cannot give.
constexpr std::array<std::string_view, 20> UnsupportedCalls{
    "JSON_TABLE",  "JSON_VALUE",   "JSON_QUERY",     "JSON_EXISTS",     "JSON_OBJECT",     "JSON_ARRAY",  "JSON_ARRAYAGG",
    "JSON_OBJECTAGG", "JSON_SERIALIZE", "JSON_MERGEPATCH", "XMLAGG",       "XMLELEMENT",      "XMLFOREST",   "XMLTYPE",
    "XMLTABLE",    "XMLQUERY",     "ROLLUP",         "CUBE",            "GROUPING",        "GROUPING_ID"};

// Oracle's built-in functions (SQL reference), those the engine has and
// those it has not; an unknown function of this list is a missing feature,
// any other an invalid identifier.
constexpr std::array<std::string_view, 158> OracleFunctions{
    "ABS", "ACOS", "ADD_MONTHS", "APPROX_COUNT_DISTINCT", "ASCII", "ASCIISTR", "ASIN", "ATAN", "ATAN2", "AVG",
    "BFILENAME", "BIN_TO_NUM", "BITAND", "CARDINALITY", "CAST", "CEIL", "CHARTOROWID", "CHR", "COALESCE", "COLLECT",
    "COMPOSE", "CONCAT", "CONVERT", "CORR", "COS", "COSH", "COUNT", "COVAR_POP", "COVAR_SAMP", "CUME_DIST",
    "CURRENT_DATE", "CURRENT_TIMESTAMP", "DBTIMEZONE", "DECODE", "DECOMPOSE", "DENSE_RANK", "DEPTH", "DEREF", "DUMP",
    "EMPTY_BLOB", "EMPTY_CLOB", "EXP", "EXTRACT", "FIRST_VALUE", "FLOOR", "FROM_TZ", "GREATEST", "GROUPING",
    "GROUPING_ID", "GROUP_ID", "HEXTORAW", "INITCAP", "INSTR", "INSTRB", "JSON_ARRAY", "JSON_OBJECT", "JSON_QUERY",
    "JSON_VALUE", "LAG", "LAST_DAY", "LAST_VALUE", "LEAD", "LEAST", "LENGTH", "LENGTHB", "LISTAGG", "LN", "LNNVL",
    "LOCALTIMESTAMP", "LOG", "LOWER", "LPAD", "LTRIM", "MAX", "MEDIAN", "MIN", "MOD", "MONTHS_BETWEEN", "NANVL",
    "NCHR", "NEW_TIME", "NEXT_DAY", "NLS_INITCAP", "NLS_LOWER", "NLS_UPPER", "NLSSORT", "NTH_VALUE", "NTILE",
    "NULLIF", "NUMTODSINTERVAL", "NUMTOYMINTERVAL", "NVL", "NVL2", "ORA_HASH", "PERCENT_RANK", "PERCENTILE_CONT",
    "PERCENTILE_DISC", "POWER", "RANK", "RATIO_TO_REPORT", "RAWTOHEX", "REGEXP_COUNT", "REGEXP_INSTR", "REGEXP_LIKE",
    "REGEXP_REPLACE", "REGEXP_SUBSTR", "REMAINDER", "REPLACE", "ROUND", "ROW_NUMBER", "ROWIDTOCHAR", "RPAD", "RTRIM",
    "SESSIONTIMEZONE", "SIGN", "SIN", "SINH", "SOUNDEX", "SQRT", "STANDARD_HASH", "STDDEV", "STDDEV_POP",
    "STDDEV_SAMP", "SUBSTR", "SUBSTRB", "SUM", "SYS_CONNECT_BY_PATH", "SYS_CONTEXT", "SYS_EXTRACT_UTC", "SYS_GUID",
    "SYSDATE", "SYSTIMESTAMP", "TAN", "TANH", "TO_BLOB", "TO_CHAR", "TO_CLOB", "TO_DATE", "TO_DSINTERVAL",
    "TO_NCHAR", "TO_NCLOB", "TO_NUMBER", "TO_TIMESTAMP", "TO_TIMESTAMP_TZ", "TO_YMINTERVAL", "TRANSLATE", "TRIM",
    "TRUNC", "TZ_OFFSET", "UID", "UNISTR", "UPPER", "USERENV", "VARIANCE", "VAR_POP", "VAR_SAMP", "VSIZE",
    "WIDTH_BUCKET"};

} // namespace

bool Sqlite_IsOracleFunction(std::string_view Name)
{
    // Linear search with an ASCII case-insensitive compare, so "regexp_like" matches.
    for (std::string_view F : OracleFunctions)
        if (Cs_AsciiEqualNoCase(F, Name)) return true;
    return false;
}

void Sqlite_RefuseUnsupported(const std::vector<TSqlToken>& T)
{
    for (size_t I = 0; I < T.size(); ++I) {
        if (T[I].Kind == TSqlTokenKind::Symbol) {
            // The outer join marker is matched as three separate tokens "(", "+", ")".
            if (Symbol(T, I, "(") && Symbol(T, I + 1, "+") && Symbol(T, I + 2, ")")) Ddl_Unsupported("the outer join operator (+)");
            // An "@" that is not the first token and has a word after it is taken as a link, e.g.
            // emp@remote names "remote".
            if (Symbol(T, I, "@") && I > 0 && I + 1 < T.size() && T[I + 1].Kind == TSqlTokenKind::Word)
                Ddl_Unsupported("database links (@" + std::string(T[I + 1].Text) + ")");
            continue;
        }
        // Quoted names are not Word tokens, so a quoted "ROWNUM" or "PRIOR" is never refused.
        if (T[I].Kind != TSqlTokenKind::Word) continue;
        // A word after "." is a qualified member (alias.model, t.prior) and not a keyword.
        const bool AfterDot = I > 0 && Sql_IsSymbol(T[I - 1], ".");
        if (AfterDot) continue;
        for (std::string_view W : UnsupportedCalls)
            if (Call(T, I, W)) Ddl_Unsupported(std::string(W));
        if (Word(T, I, "GROUPING") && Word(T, I + 1, "SETS")) Ddl_Unsupported("GROUPING SETS");
        // The whole rest of the statement is searched for ON OVERFLOW, so that more specific name
        // is given before the plain LISTAGG one.
        if (Call(T, I, "LISTAGG")) {
            for (size_t K = I; K < T.size(); ++K)
                if (Word(T, K, "ON") && Word(T, K + 1, "OVERFLOW")) Ddl_Unsupported("LISTAGG ... ON OVERFLOW");
            Ddl_Unsupported("LISTAGG");
        }
        if (Word(T, I, "WITHIN") && Word(T, I + 1, "GROUP")) Ddl_Unsupported("WITHIN GROUP");
        if (Word(T, I, "KEEP") && Symbol(T, I + 1, "(") && Word(T, I + 2, "DENSE_RANK")) Ddl_Unsupported("KEEP (DENSE_RANK FIRST | LAST)");
        if ((Word(T, I, "IGNORE") || Word(T, I, "RESPECT")) && Word(T, I + 1, "NULLS"))
            Ddl_Unsupported(Ddl_Upper(T[I].Text) + " NULLS");
        if (Word(T, I, "CONNECT") && Word(T, I + 1, "BY")) Ddl_Unsupported("hierarchical queries (CONNECT BY)");
        if (Word(T, I, "START") && Word(T, I + 1, "WITH")) Ddl_Unsupported("hierarchical queries (START WITH)");
        if (Word(T, I, "PRIOR")) Ddl_Unsupported("hierarchical queries (PRIOR)");
        if (Word(T, I, "CONNECT_BY_ROOT") || Word(T, I, "CONNECT_BY_ISLEAF") || Word(T, I, "CONNECT_BY_ISCYCLE"))
            Ddl_Unsupported("hierarchical queries (" + Ddl_Upper(T[I].Text) + ")");
        // PIVOT and UNPIVOT count only when followed by "(" or XML, INCLUDE or EXCLUDE.
        if ((Word(T, I, "PIVOT") || Word(T, I, "UNPIVOT")) && (Symbol(T, I + 1, "(") || Word(T, I + 1, "XML")
                                                               || Word(T, I + 1, "INCLUDE") || Word(T, I + 1, "EXCLUDE")))
            Ddl_Unsupported(Ddl_Upper(T[I].Text));
        if (Word(T, I, "MODEL") && (Word(T, I + 1, "DIMENSION") || Word(T, I + 1, "PARTITION") || Word(T, I + 1, "RETURN")
                                    || Word(T, I + 1, "MAIN") || Word(T, I + 1, "REFERENCE") || Word(T, I + 1, "IGNORE")
                                    || Word(T, I + 1, "KEEP") || Word(T, I + 1, "UNIQUE")))
            Ddl_Unsupported("the MODEL clause");
        if (Call(T, I, "MATCH_RECOGNIZE")) Ddl_Unsupported("MATCH_RECOGNIZE");
        if (Word(T, I, "ROWNUM")) Ddl_Unsupported("ROWNUM (FETCH FIRST n ROWS ONLY gives the first rows)");
        if (Word(T, I, "FOR") && Word(T, I + 1, "UPDATE")) Ddl_Unsupported("SELECT ... FOR UPDATE");
        if (Word(T, I, "AS") && Word(T, I + 1, "OF") && (Word(T, I + 2, "SCN") || Word(T, I + 2, "TIMESTAMP")))
            Ddl_Unsupported("flashback queries (AS OF)");
        if (Word(T, I, "VERSIONS") && Word(T, I + 1, "BETWEEN")) Ddl_Unsupported("flashback queries (VERSIONS BETWEEN)");
        // SAMPLE needs a name just before it (the table or its alias) and "(" or BLOCK just after
        // it.
        if (Word(T, I, "SAMPLE") && (Symbol(T, I + 1, "(") || Word(T, I + 1, "BLOCK")) && I > 0
            && (T[I - 1].Kind == TSqlTokenKind::Word || T[I - 1].Kind == TSqlTokenKind::QuotedName))
            Ddl_Unsupported("SAMPLE");
        // Only INTERVAL followed by a string literal, as in INTERVAL '1' DAY, counts.
        if (Word(T, I, "INTERVAL") && I + 1 < T.size() && T[I + 1].Kind == TSqlTokenKind::String)
            Ddl_Unsupported("INTERVAL literals");
        if (Word(T, I, "MULTISET")) Ddl_Unsupported("MULTISET");
        // TABLE( counts only where a table source can start: after FROM, a comma or JOIN.
        if (Call(T, I, "TABLE") && I > 0 && (Sql_IsWord(T[I - 1], "FROM") || Sql_IsSymbol(T[I - 1], ",") || Sql_IsWord(T[I - 1], "JOIN")))
            Ddl_Unsupported("collection expressions (TABLE(...))");
        if (Word(T, I, "LATERAL") && Symbol(T, I + 1, "(")) Ddl_Unsupported("LATERAL");
        if ((Word(T, I, "CROSS") || Word(T, I, "OUTER")) && Word(T, I + 1, "APPLY")) Ddl_Unsupported(Ddl_Upper(T[I].Text) + " APPLY");
        // Only the second token of a statement that starts with INSERT is tested.
        if (I == 1 && Word(T, 0, "INSERT") && (Word(T, I, "ALL") || Word(T, I, "FIRST"))) Ddl_Unsupported("multitable INSERT");
        if (Word(T, I, "RETURNING")) {
            // Any later INTO counts, wherever it stands after RETURNING.
            for (size_t K = I + 1; K < T.size(); ++K)
                if (Word(T, K, "INTO")) Ddl_Unsupported("RETURNING ... INTO");
        }
    }
}
