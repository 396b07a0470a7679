// The source generator's text work, free of Qt: object declarations and
// source lines from the column grid, the block-by-block range rule, and the
// grid's clipboard copy and paste. Texts are Shift-JIS byte strings.
#pragma once

#include <string>
#include <vector>

using TSMakeGrid = std::vector<std::vector<std::string>>;   // [row][column], 100 x 100
// The cells of a row the generator reads. They stand where the table
// information screen's column grid has them, which "Object作成" copies in
// cell by cell.
enum TSMakeColumn : int { smName = 1, smClass = 2, smComment = 7, smDigits = 8, smDecimals = 9 };
struct TSMakeMeasure {
    virtual ~TSMakeMeasure() = default;
    virtual int TextWidth(const std::string& Text) const = 0;   // pixels of Text in the chosen font
    virtual int TextHeight(const std::string& Text) const = 0;  // its height
    virtual int EditHeight() const = 0;                         // a one-line edit box in that font
};
struct TSMakeOptions {
    std::string Kind;               // the chosen kind's caption, e.g. "Label(ラベル)", "自動"
    bool FromComment = false;       // 作成対象: false 項目名, true コメント
    bool NameFromColumn = false;    // 名前のつけ方: false 数値, true 項目名
    std::string NumText = "100";    // 数値初期値 as typed
    std::string LeftText;           // Left as typed
    std::string HoseiText;          // 補正 as typed
    bool ParentFont = false;
    std::string FontName;           // the font name field
    int FontHeight = 0;             // the negative pixel height of step 2
};
std::string SMake_Generate(const TSMakeGrid& Grid, const TSMakeOptions& Options, const TSMakeMeasure& Measure, int First, int Last);
void SMake_Range(int CurrentRow, int Count, int& First, int& Last, int& NextRow);
std::string SMake_CopyText(const TSMakeGrid& Grid);
void SMake_Paste(TSMakeGrid& Grid, const std::string& ClipText);
