#include "browser/client_export_rows.h"

#include "browser/value_text.h"
#include "db/db_clientdataset.h"

#include <algorithm>

TClientDataSetRows::TClientDataSetRows(TClientDataSet& Data, std::vector<int> Columns, int FirstRow)
    : Data(Data), Columns(std::move(Columns)), CurrentRow(FirstRow < 0 ? 0 : FirstRow),
      FieldsNeeded(this->Columns.empty() ? 0 : *std::max_element(this->Columns.begin(), this->Columns.end()) + 1)
{
}

bool TClientDataSetRows::Eof()
{
    // Closed meanwhile, or opened again on a result without these columns.
    if (!Data.Active() || Data.FieldCount() < FieldsNeeded) return true;
    while (CurrentRow >= Data.RecordCount()) {
        // The next packet; a fetch that brings nothing ends the rows too.
        if (!Data.CanFetchMore() || Data.FetchMore() == 0) return CurrentRow >= Data.RecordCount();
    }
    return false;
}

long long TClientDataSetRows::RecordCount() { return Data.Active() ? Data.RecordCount() : 0; }

void TClientDataSetRows::CellText(int Column, std::string& Text)
{
    const int Field = Columns[static_cast<size_t>(Column)];
    FieldEditText(Data.Fields(Field), Data.IsNull(CurrentRow, Field), Data.Value(CurrentRow, Field), Text);
}
