/*
 * Reads one table's columns, index definitions and comments in three steps. The table itself is
 * opened on DataSet to take each field and the index definitions, then the table-comment and
 * column-comment queries run on Query. Column comments are matched to the columns by name, and
 * names the table lacks are skipped. Table is replaced only once the first step has succeeded.
 */
#include "db/tools/table_columns.h"

#include "db/tools/cs_query.h"

#include <unordered_map>
#include <utility>

namespace {

// Closes a data set on every way out.
struct TClosing {
    // A reference only, so the data set must outlive the guard.
    TCustomSQLDataSet& DataSet;
    ~TClosing() { DataSet.Close(); }
};

} // namespace

TTableColumnsRead Db_ReadTableColumns(TSQLDataSet& DataSet, TSQLQuery& Query, const std::string& TableName,
                                      TTableColumns& Table)
{
    TTableColumns Read;
    {
        // The guard is made before Open so that a throwing Open still closes the data set.
        const TClosing Closing{DataSet};
        DataSet.Close();
        DataSet.CommandText = "SELECT * FROM " + TableName;
        DataSet.Params.clear();
        DataSet.Open();
        const int Count = DataSet.FieldCount();
        Read.Columns.reserve(static_cast<size_t>(Count));
        // Field numbers passed on are 1-based: the first field gets 1.
        for (int I = 0; I < Count; ++I) Read.Columns.push_back(Db_ColumnOfField(DataSet.Fields(I), I + 1));
        Read.Indexes = DataSet.IndexDefs();
    }
    // Reached only when Open did not throw, so a table that cannot be opened leaves Table
    // unchanged.
    Table = std::move(Read);

    const TClosing Closing{Query};
    if (!Cs_QueryOpenDbEx(Query, Db_TableCommentSql(TableName))) return TTableColumnsRead::TableCommentFailed;
    Table.Comment = Query.FieldByName("COMMENTS").AsString();

    if (!Cs_QueryOpenDbEx(Query, Db_ColumnCommentsSql(TableName))) return TTableColumnsRead::ColumnCommentsFailed;
    std::unordered_map<std::string, size_t> ByName;
    ByName.reserve(Table.Columns.size());
    // With two columns of one name, emplace keeps the first, and only that one gets the comment.
    for (size_t I = 0; I < Table.Columns.size(); ++I) ByName.emplace(Table.Columns[I].Name, I);
    TField& Name = Query.FieldByName("COLUMN_NAME");
    TField& Comment = Query.FieldByName("COMMENTS");
    for (; !Query.Eof(); Query.Next())
        if (const auto It = ByName.find(Name.AsString()); It != ByName.end()) Table.Columns[It->second].Comment = Comment.AsString();
    return TTableColumnsRead::Read;
}
