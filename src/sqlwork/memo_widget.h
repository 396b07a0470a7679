// The boundary between the SQL editor widget (Unicode) and the Shift-JIS
// text the editor's commands are defined on: byte positions, lines, edits.
#pragma once

#include "sqlwork/memo_text.h"

#include <QString>
#include <string>
#include <vector>

class QPlainTextEdit;

// The editor's text in Shift-JIS with CR LF line ends, and the mapping
// between its byte positions and the widget's character positions.
class TSjisTextMap {
public:
    explicit TSjisTextMap(const QString& PlainText);

    const std::string& Text() const { return Sjis; }
    // Byte position of a widget position.
    int ByteOf(int WidgetPosition) const;
    // Widget position of a byte position; a byte inside a character (or
    // inside a line end) gives the position before that character.
    int WidgetOf(int BytePosition) const;

private:
    std::string Sjis;
    std::vector<int> WidgetToByte;
    std::vector<int> ByteToWidget;
};

// Shift-JIS text to what the widget shows (line ends as "\n").
QString Cs_SjisToWidgetText(const std::string& Sjis);

// The editor's lines in Shift-JIS (a line end at the very end opens no
// further line) and setting them.
std::vector<std::string> Cs_EditorLines(const QPlainTextEdit* Editor);
void Cs_SetEditorLines(QPlainTextEdit* Editor, const std::vector<std::string>& Lines);

// Applies Plan, worked out on Map (made from Editor's present text), to the
// editor as one undoable step and puts the caret where the plan says.
void Cs_ApplyEditPlan(QPlainTextEdit* Editor, const TSjisTextMap& Map, const TEditPlan& Plan);

// Puts the caret at a byte position of the editor's text, nothing selected.
void Cs_SetEditorCaret(QPlainTextEdit* Editor, int BytePosition);

// The common insertion routine: Text (Shift-JIS) goes in at the caret, or at
// the start of a selection, which stays in the text after it. Always true.
bool Cs_MemoInsert(QPlainTextEdit* Editor, const std::string& Text);
