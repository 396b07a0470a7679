// The source-text tools of the SQL editor, as plain functions on Shift-JIS
// lines: lifting SQL out of program source, breaking long statements into
// lines, and the SELECT / INSERT templates built from a column list.
#pragma once

#include <string>
#include <vector>

struct LiftResult {
    std::vector<std::string> Lines;
    bool HasAlias = false;
    std::string Alias;
    bool HasTableName = false;
    std::string TableName;
};

// "解析": the header, call, cut and word passes over the editor's lines.
LiftResult LiftSqlFromSource(const std::vector<std::string>& Lines);
// "整形": breaks lines before keywords and at commas, pass after pass.
std::vector<std::string> BreakSqlLines(const std::vector<std::string>& Lines, bool CommaBreak);
// "SELECT文作成(&S)"
std::string MakeSelectStatement(const std::vector<std::string>& Items, const std::string& TableName);
// "INS作成"
std::string MakeInsertStatement(const std::vector<std::string>& Items);
