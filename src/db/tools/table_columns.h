// The columns of one table with their comments, read with one query per
// dictionary view whatever the number of columns: the table itself (its
// fields, and the index definitions that give the index marks), then
// USER_TAB_COMMENTS once and USER_COL_COMMENTS once. Texts are Shift-JIS.
#pragma once

#include "db/db_columns.h"
#include "db/db_dataset.h"
#include "db/db_indexdef.h"

#include <string>
#include <vector>

struct TTableColumns {
    std::string Comment;                // the table comment
    std::vector<TColumn_Inf> Columns;   // in table order, each with its comment
    std::vector<TIndexDef> Indexes;     // the table's index definitions
};

enum class TTableColumnsRead {
    Read,                   // everything was read
    TableCommentFailed,     // the columns were read, without any comment
    ColumnCommentsFailed,   // the columns and the table comment were read, no column comment
};

// Reads TableName into Table: DataSet is opened on "SELECT * FROM " and the
// name; the two dictionary queries run on Query through Cs_QueryOpenDbEx,
// which reports a failing one in the common form. A table that cannot be
// opened raises EDatabaseError and leaves Table as it was. DataSet and Query
// are closed afterwards.
TTableColumnsRead Db_ReadTableColumns(TSQLDataSet& DataSet, TSQLQuery& Query, const std::string& TableName,
                                      TTableColumns& Table);
