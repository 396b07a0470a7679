// Table conversion parameter files (".prm"): the table comment of the TITLE
// line and the column comments of the FLD lines.
#include "tableinfo/grid_cells.h"

#include "common/cs_com6b.h"

#include <memory>

// Splits the text after the four-character prefix into eight comma-separated values. Value2 is
// always cleared rather than read, and the first and fourth values become whole numbers, with 0
// for text that is not one.
void ParseFldLine(const std::string& Line, FiledInf_Inf& Record)
{
    const std::string Values = Line.size() > 4 ? Line.substr(4) : std::string();
    std::string Value[8];
    int Position = 1;
    for (std::string& V : Value) {
        V = Cs_NextField(Values, Position, ',');
        ++Position;   // past the comma
    }
    Record.Value1 = WholeNumberOr(Value[0], 0);
    Record.Value2.clear();
    Record.Value3 = Value[2];
    Record.Value4 = WholeNumberOr(Value[3], 0);
    Record.Value5 = Value[4];
    Record.Value6 = Value[5];
    Record.Name = Value[6];
    Record.Comment = Value[7];
}

void ApplyConvParamLines(const std::vector<std::string>& Lines, std::string& TableComment, TGridRows& Grid)
{
    TableComment.clear();
    std::unique_ptr<TGridNameIndex> Names;
    FiledInf_Inf Record;
    for (const std::string& Raw : Lines) {
        if (Raw.empty()) continue;
        // The line is upper-cased before matching, so the prefixes match in any letter case; the
        // table comment, names and comments taken from it are upper-cased too.
        const std::string Line = Cs_UpperSingleByte(Raw);
        if (Line.compare(0, 5, "TITLE") == 0) {
            TableComment = Cs_RemoveBlanks(Line.substr(5));
        } else if (Line.compare(0, 3, "FLD") == 0) {
            ParseFldLine(Line, Record);
            // The name index is built once, on the first FLD line, from the grid as it was passed
            // in. Later writes change only comment cells, so the index stays valid.
            if (!Names) Names = std::make_unique<TGridNameIndex>(Grid);
            // An FLD line whose name matches no row (Find gives 0) is ignored.
            if (const size_t Row = Names->Find(Record.Name)) SetGridCell(Grid, Row, gcComment, Record.Comment);
        }
    }
}
