// What the table information screen generates from its grid: comment
// statements, the two clipboard texts, the CREATE TABLE script and the
// SELECT statement.
#include "tableinfo/grid_cells.h"

#include "common/cs_com6b.h"
#include "common/cs_sjis.h"

#include <utility>

namespace {

const char* const CrLf = "\r\n";

// The Japanese type word of a field class name, or null.
const std::string* TypeWord(const std::string& Cell)
{
    // Built once, on the first call, with each word converted to Shift-JIS only then.
    static const std::vector<std::pair<std::string, std::string>> Words = {
        {"TStringField", Cs_Utf8ToSjis("文字型")},
        {"TFloatField", Cs_Utf8ToSjis("実数型")},
        {"TIntegerField", Cs_Utf8ToSjis("整数型")},
        {"TSmallintField", Cs_Utf8ToSjis("整数型(Small)")},
        {"TCurrencyField", Cs_Utf8ToSjis("金額型")},
        {"TMemoField", Cs_Utf8ToSjis("メモ型")},
        {"TBooleanField", Cs_Utf8ToSjis("論理型")},
        {"TDateField", Cs_Utf8ToSjis("日付型")},
        {"TDateTimeField", Cs_Utf8ToSjis("日付時間型")},
    };
    // The whole cell must equal the class name, case included.
    for (const auto& [Class, Word] : Words)
        if (Cell == Class) return &Word;
    return nullptr;
}

// A lead byte without its trail byte is blanked first, so that it cannot hide
// a quote from the doubling (see Cs_BlankLoneLeadBytes).
std::string QuotedComment(const std::string& Text)
{
    // Example: O'Brien becomes 'O''Brien'.
    return "'" + Cs_ReplaceAll(Cs_BlankLoneLeadBytes(Text), "'", "''") + "'";
}

// The type piece of a script's column line, by the field class name.
std::string ScriptTypePiece(const std::string& ClassCell, const std::string& SizeCell)
{
    const std::string Class = Cs_UpperSingleByte(ClassCell);
    // The class is upper-cased and searched for a part, so TDateTimeField also counts as DATE. The
    // size is one less than the cell: "11" gives VARCHAR2(10), and an unreadable size falls back
    // to 2, giving VARCHAR2(1).
    if (Class.find("STRING") != std::string::npos)
        return " VARCHAR2(" + std::to_string(static_cast<long long>(WholeNumberOr(SizeCell, 2)) - 1) + "),  -- ";
    // Every other class gets the size cell's text unchanged, so an empty size gives "NUMBER()".
    if (Class.find("DATE") == std::string::npos) return " NUMBER(" + SizeCell + "),  -- ";
    return " DATE,  -- ";
}

void AppendRowCells(std::string& Text, const std::vector<std::string>& Row)
{
    // Exactly ten cells are written, each followed by a tab, the last one too; missing cells give
    // empty fields and cells past the tenth are dropped.
    for (int Col = 0; Col < gcCount; ++Col) {
        if (static_cast<size_t>(Col) < Row.size()) Text += Row[static_cast<size_t>(Col)];
        Text += '\t';
    }
    Text += CrLf;
}

} // namespace

std::vector<std::string> CreateTableScriptLines(const std::string& TableName, const std::string& TableComment,
                                                const TGridRows& Grid, const std::string& NowText)
{
    std::vector<std::string> Lines;
    Lines.reserve(Grid.size() + 6);
    Lines.push_back("-- " + NowText);
    // This remark is the last "-- " line before CREATE, so ReadSqlDefinitionLines takes it back as
    // the table comment.
    Lines.push_back("-- " + TableComment);
    Lines.push_back("DROP   TABLE " + TableName + " CASCADE CONSTRAINTS;");
    Lines.push_back("CREATE TABLE " + TableName + " (");
    static const std::string Indent(8, ' ');
    for (size_t Row = 1; Row < Grid.size(); ++Row) {
        const std::string& Name = GridCell(Grid, Row, gcName);
        // Writing stops at the first row with an empty name, and the rows after it are left out.
        if (Name.empty()) break;
        // The type piece ends in "-- ", so the comment becomes a remark that
        // ReadSqlDefinitionLines reads back as the column's comment.
        Lines.push_back(Indent + Name + Indent + ScriptTypePiece(GridCell(Grid, Row, gcClass), GridCell(Grid, Row, gcSize))
                        + GridCell(Grid, Row, gcComment));
    }
    // Each column line ends with ",", and this constraint line always follows them with an empty
    // key list.
    Lines.push_back("CONSTRAINT " + TableName + "_PRIMARY_KEY PRIMARY KEY (  )");
    Lines.push_back(");");
    return Lines;
}

std::string SpecCopyText(const std::string& Caption, const std::string& TableName, const std::string& TableComment,
                         const std::vector<std::string>& IndexLines, const TGridRows& Grid, bool ForSpec)
{
    static const std::string TableLabel = Cs_Utf8ToSjis("表名：");
    static const std::string IndexLabel = Cs_Utf8ToSjis("インデックス名：");
    std::string Text = Caption + CrLf + CrLf;
    Text += TableLabel + "\t" + TableName + "\t" + TableComment + CrLf + CrLf;
    Text += IndexLabel + CrLf;
    for (const std::string& Line : IndexLines) Text += Line + CrLf;
    Text += CrLf;
    // Row 0, the headers, is written as well.
    for (size_t Row = 0; Row < Grid.size(); ++Row) {
        for (int Col = 0; Col < gcCount; ++Col) {
            const std::string& Cell = GridCell(Grid, Row, Col);
            // Any cell equal to a class name becomes its Japanese word, in both forms.
            if (const std::string* Word = TypeWord(Cell)) {
                Text += *Word;
            } else if (!ForSpec) {
                Text += Cell;
            } else if (Col == gcSize || Col == gcAlign || Col == gcWidth) {
                // Skipping here also skips the tab, so each row of this form has seven fields.
                continue;   // the 仕様書用 form leaves out sizes, alignment and widths
            } else {
                Text += Cs_TrimLeft(Cs_TrimRight(Cell));
            }
            Text += '\t';
        }
        Text += CrLf;
    }
    return Text;
}

std::string PlainCopyText(const std::string& Caption, const std::vector<std::string>& IndexLines, const TGridRows& Grid)
{
    std::string Text = Caption + CrLf + CrLf;
    // The grid comes before the index lines here, which is the reverse of SpecCopyText.
    for (const std::vector<std::string>& Row : Grid) AppendRowCells(Text, Row);
    Text += CrLf;
    for (const std::string& Line : IndexLines) Text += Line + CrLf;
    return Text;
}

std::string SelectStatementText(const std::string& TableName, const TGridRows& Grid)
{
    std::string Text = "SELECT ";
    for (size_t Row = 1; Row < Grid.size(); ++Row) {
        // Rows with an empty name are not skipped, so they leave an empty entry between commas; a
        // grid with headers only gives "SELECT  FROM " and the table.
        if (Row > 1) Text += ',';
        Text += GridCell(Grid, Row, gcName);
    }
    return Text + " FROM " + TableName;
}

std::vector<std::string> CommentStatements(const std::string& TableName, const std::string& TableComment,
                                           const TGridRows& Grid)
{
    std::vector<std::string> Statements;
    // An empty table comment gives no table statement.
    if (!TableComment.empty()) Statements.push_back("comment on table " + TableName + " is " + QuotedComment(TableComment));
    for (size_t Row = 1; Row < Grid.size(); ++Row) {
        const std::string& Comment = GridCell(Grid, Row, gcComment);
        if (Comment.empty()) continue;
        Statements.push_back("comment on column " + TableName + "." + GridCell(Grid, Row, gcName) + " is "
                             + QuotedComment(Comment));
    }
    return Statements;
}

void SwapNamesAndComments(TGridRows& Grid)
{
    for (size_t Row = 1; Row < Grid.size(); ++Row) {
        // Both cells are copied before either is written; short rows grow to ten cells.
        std::string Name = GridCell(Grid, Row, gcName);
        std::string Comment = GridCell(Grid, Row, gcComment);
        SetGridCell(Grid, Row, gcName, Comment);
        SetGridCell(Grid, Row, gcComment, Name);
    }
}
