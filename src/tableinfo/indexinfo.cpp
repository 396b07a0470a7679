/*
 * Turns a table's index definitions into the screen's index list lines and one key field list.
 * ReadIndexInfo opens the data set on the whole table, passes its IndexDefs to BuildIndexInfo and
 * closes it again. BuildIndexInfo writes one line per index, with each field list built by
 * JoinIndexFields. A failed open, or failed read of the definitions, is treated as an empty
 * definition list. The data set's command text and parameters are overwritten, so any earlier
 * query on it is lost.
 */
#include "tableinfo/indexinfo.h"

#include "common/cs_com6b.h"
#include "common/cs_sjis.h"

#include <unordered_set>

namespace {

// The names of a ";"-separated list. An empty text is an empty list, so an
// index without descending fields marks none of its fields.
std::vector<std::string> SplitNames(const std::string& List)
{
    std::vector<std::string> Names;
    if (List.empty()) return Names;
    size_t Start = 0;
    while (true) {
        const size_t End = List.find(';', Start);
        // A list ending in ';' passes one more, empty piece to Cs_AddItem.
        Cs_AddItem(List.substr(Start, End == std::string::npos ? std::string::npos : End - Start), Names);
        if (End == std::string::npos) break;
        Start = End + 1;
    }
    return Names;
}

} // namespace

std::string JoinIndexFields(const std::string& Fields, const std::string& DescFields)
{
    const std::vector<std::string> Names = SplitNames(Fields);
    const std::vector<std::string> DescNames = SplitNames(DescFields);
    // Names are matched exactly, case included; a name given twice in DescFields still adds "
    // DESC" once. Example: Fields "CODE;SEQ", DescFields "SEQ" gives "CODE,SEQ DESC".
    const std::unordered_set<std::string> Descending(DescNames.begin(), DescNames.end());
    std::string Result;
    for (size_t I = 0; I < Names.size(); ++I) {
        if (I > 0) Result += ',';
        Result += Names[I];
        if (Descending.count(Names[I])) Result += " DESC";
    }
    return Result;
}

TIndexInfo BuildIndexInfo(const std::vector<TIndexDef>& Indexes)
{
    static const std::string CountLabel = Cs_Utf8ToSjis("Indexファイル数 = ");
    static const std::string InfoLabel = Cs_Utf8ToSjis("情報:");
    TIndexInfo Info;
    Info.Lines.reserve(Indexes.size() + 1);
    // The count line comes first even without indexes, which gives the count 0.
    Info.Lines.push_back(CountLabel + std::to_string(Indexes.size()));
    for (size_t I = 0; I < Indexes.size(); ++I) {
        const std::string FieldList = JoinIndexFields(Indexes[I].Fields, Indexes[I].DescFields);
        Info.Lines.push_back("Index" + std::to_string(I + 1) + InfoLabel + FieldList);
        // The first index seeds KeyFields, and each later primary index replaces it, so the last
        // primary wins.
        if (Info.KeyFields.empty() || Indexes[I].Primary) Info.KeyFields = FieldList;
    }
    return Info;
}

TIndexInfo ReadIndexInfo(TSQLDataSet& DataSet, const std::string& TableName)
{
    DataSet.Close();
    DataSet.CommandText = "SELECT * FROM " + TableName;
    // Parameters of the data set's previous command must not be bound to this statement.
    DataSet.Params.clear();
    try {
        DataSet.Open();
    } catch (const EDatabaseError&) {
        // Not reported: the caller then simply sorts by nothing.
    }
    TIndexInfo Info;
    try {
        // A failed Open leaves the set inactive, and IndexDefs itself may throw; both cases give
        // the empty list.
        Info = BuildIndexInfo(DataSet.Active() ? DataSet.IndexDefs() : std::vector<TIndexDef>());
    } catch (const EDatabaseError&) {
        Info = BuildIndexInfo({});
    }
    DataSet.Close();
    return Info;
}
