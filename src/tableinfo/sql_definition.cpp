// Reading the table and column comments back from a CREATE TABLE script.
#include "tableinfo/grid_cells.h"

#include "common/cs_com6b.h"

#include <memory>

namespace {

bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 0x20; }

bool StartsWith(const std::string& Text, const char* Prefix)
{
    return Text.compare(0, std::char_traits<char>::length(Prefix), Prefix) == 0;
}

// The table named after "TABLE" on a CREATE line: the first word behind it,
// without a schema prefix and without what follows an opening parenthesis
// ("SCOTT.EMP(" and "EMP(A" both give EMP).
std::string CreateTableName(const std::string& Line, int TablePos)
{
    // TablePos is 1-based, so TablePos - 1 is where "TABLE" starts and + 5 steps past it. Example:
    // "CREATE TABLE EMP" has TablePos 8, so P starts at 12, the blank, and the skip moves it to
    // 13.
    size_t P = static_cast<size_t>(TablePos - 1) + 5;
    while (P < Line.size() && IsBlank(Line[P])) ++P;
    size_t E = P;
    while (E < Line.size() && !IsBlank(Line[E])) ++E;
    std::string Word = Line.substr(P, E - P);
    // Dot is 1-based, so erasing Dot characters drops the schema and the first dot: "SCOTT.EMP"
    // has Dot 6 and leaves "EMP".
    if (const int Dot = Cs_PosFrom(Word, ".", 1); Dot > 0) Word.erase(0, static_cast<size_t>(Dot));
    // Paren - 1 is the 0-based place of "(", so only the name before it remains.
    if (const int Paren = Cs_PosFrom(Word, "(", 1); Paren > 0) Word.erase(static_cast<size_t>(Paren - 1));
    return Word;
}

} // namespace

void ParseColumnLine(const std::string& Line, std::string& Name, std::string& Comment)
{
    Name.clear();
    Comment.clear();
    const int Remark = Cs_PosFrom(Line, "--", 1);
    // A result of 0 means the line holds no "--".
    if (Remark == 0) return;
    const size_t HeadEnd = static_cast<size_t>(Remark - 1);
    size_t P = 0;
    while (P < HeadEnd && (IsBlank(Line[P]) || Line[P] == ',')) ++P;
    size_t E = P;
    while (E < HeadEnd && !IsBlank(Line[E])) ++E;
    Name = Line.substr(P, E - P);
    Comment = Cs_RemoveBlanks(Line.substr(HeadEnd + 2));
}

TSqlDefinitionResult ReadSqlDefinitionLines(const std::vector<std::string>& Lines, std::string& TableComment,
                                            TGridRows& Grid, const TOpenScriptTable& OpenTable,
                                            std::string& TableName)
{
    enum { BeforeCreate, Columns, AfterColumns } Phase = BeforeCreate;
    TableName.clear();
    std::unique_ptr<TGridNameIndex> Names;
    std::string Name, Comment;
    for (const std::string& Raw : Lines) {
        if (Raw.empty()) continue;
        const std::string Line = Cs_UpperSingleByte(Raw);
        if (Phase == BeforeCreate) {
            if (StartsWith(Line, "--")) {
                // Only "--" followed by a blank is taken, and each such remark overwrites the
                // last, so the last one before CREATE wins.
                if (Line.size() >= 3 && IsBlank(Line[2])) TableComment = Cs_TrimLeft(Line.substr(3));
                continue;
            }
            // The line is already upper-cased, so "create" anywhere in it also counts.
            if (Cs_PosFrom(Line, "CREATE", 1) == 0) continue;
            Phase = Columns;
            // A CREATE line without TABLE starts the column phase without OpenTable, and the grid
            // stays as it is.
            if (const int TablePos = Cs_PosFrom(Line, "TABLE", 1); TablePos > 0) {
                TableName = CreateTableName(Line, TablePos);
                // The comment box keeps the remark's text over the table's own comment.
                if (!OpenTable || !OpenTable(TableName, Grid)) return TSqlDefinitionResult::TableMissing;
            }
            continue;
        }
        // Once a CONSTRAINT line is met, the next non-empty line ends the reading.
        if (Phase == AfterColumns) break;
        if (Cs_PosFrom(Line, "CONSTRAINT", 1) > 0) {
            Phase = AfterColumns;
            continue;
        }
        ParseColumnLine(Line, Name, Comment);
        if (Comment.empty()) continue;
        // The index is built only here, after OpenTable may have replaced Grid, so it sees the
        // loaded rows. Later writes change comments only, so it stays valid.
        if (!Names) Names = std::make_unique<TGridNameIndex>(Grid);
        // Row 0 holds the headers, so 0 is free to mean that no row has this name.
        if (const size_t Row = Names->Find(Name)) SetGridCell(Grid, Row, gcComment, Comment);
    }
    // Read is returned even when no column line matched a grid row.
    return Phase == BeforeCreate ? TSqlDefinitionResult::NoCreateTable : TSqlDefinitionResult::Read;
}
