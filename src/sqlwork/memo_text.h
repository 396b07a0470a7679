// What the SQL editor's commands do to its text, worked out on the Shift-JIS
// text (lines joined by CR LF) with the caret as a byte position counted from
// 0. The window applies the result to its widget.
#pragma once

#include <string>
#include <vector>

// Replace Length bytes at Start (0-based, in the text before any edit) by Insert.
struct TTextEdit {
    int Start = 0;
    int Length = 0;
    std::string Insert;
};

// Edits in ascending order, not overlapping, and where the caret goes in the
// resulting text.
struct TEditPlan {
    std::vector<TTextEdit> Edits;
    int Caret = 0;
};

// The resulting text (for tests and callers without a widget).
std::string ApplyEditPlan(const std::string& Text, const TEditPlan& Plan);

// Cs_MemoInsert: Insert goes in at the caret (the start of a selection) and
// the caret lands after it.
TEditPlan MemoInsertPlan(const std::string& Text, int Caret, const std::string& Insert);

// Find: the caret position directly before the first occurrence of FindText
// (single-byte letters in any case) at or after the caret; -1 when there is none.
int FindFromCaret(const std::string& Text, int Caret, const std::string& FindText);

// Replace / Replace All from the caret on. Text must consist of whole
// characters (what the editor always gives).
TEditPlan ReplaceFromCaret(const std::string& Text, int Caret, const std::string& FindText,
                           const std::string& Replacement, bool All);

// Overwrite mode: how many bytes at the caret a typed character replaces
// (0 at the end of the text and before a line end).
int OverwriteLength(const std::string& Text, int Caret);

// Overwrite mode for several characters committed at once (an input method
// commits a whole word): the bytes at the caret that Characters characters
// replace, each as OverwriteLength says, stopping at a line end or the end.
int OverwriteSpan(const std::string& Text, int Caret, int Characters);

// Whether a typed character with this code reaches the editor: 32 and above,
// and of the control characters only CR, backspace, copy, paste and cut.
bool IsKeptCharacter(unsigned Code);
