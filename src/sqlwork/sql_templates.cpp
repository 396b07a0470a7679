// "SELECT文作成(&S)" and "INS作成": statements built from the column list.
#include "sqlwork/sqltools.h"

namespace {
std::string JoinWithCommas(const std::vector<std::string>& Items)
{
    std::string Text;
    for (size_t I = 0; I < Items.size(); ++I) {
        if (I > 0) Text += ',';
        Text += Items[I];
    }
    return Text;
}
} // namespace

std::string MakeSelectStatement(const std::vector<std::string>& Items, const std::string& TableName)
{
    return "SELECT " + JoinWithCommas(Items) + " FROM " + TableName;
}

// A template to complete: the target table is left out, the source is TMP.
std::string MakeInsertStatement(const std::vector<std::string>& Items)
{
    const std::string Columns = JoinWithCommas(Items);
    return "INSERT INTO ( " + Columns + " ) SELECT " + Columns + " FROM TMP";
}
