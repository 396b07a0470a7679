// Index information of a table: the lines of the table information screen's
// index list and the key field list by which the main window sorts a table.
// Texts are Shift-JIS.
#pragma once

#include "db/db_dataset.h"
#include "db/db_indexdef.h"

#include <string>
#include <vector>

struct TIndexInfo {
    // "Indexファイル数 = n", then "Index1情報:CODE,SEQ DESC", ...
    std::vector<std::string> Lines;
    // Field list of the last primary-key index, else of the first index;
    // empty when there is none.
    std::string KeyFields;
};

// An index field list: the names of Fields (";"-separated) joined by ",",
// each name that also stands in DescFields followed by " DESC". An empty
// name within a list counts as "---"; an empty text is an empty list.
std::string JoinIndexFields(const std::string& Fields, const std::string& DescFields);

// The index list lines and key field list of the given index definitions.
TIndexInfo BuildIndexInfo(const std::vector<TIndexDef>& Indexes);

// Opens DataSet on "SELECT * FROM " + TableName, reads its index
// definitions and closes it again. A table that cannot be opened gives the
// count line with 0 and no key fields; nothing is reported.
TIndexInfo ReadIndexInfo(TSQLDataSet& DataSet, const std::string& TableName);
