/*
 * Connects the Unicode text of a QPlainTextEdit with the Shift-JIS byte text that edit plans are
 * worked out on. TSjisTextMap converts the widget text once and builds a position table for each
 * direction. A caller takes byte positions from ByteOf, works out a TEditPlan on Text(), and hands
 * the same map to Cs_ApplyEditPlan, which turns byte positions back into widget positions with
 * WidgetOf. The map is not updated when the widget changes, so it must be built from the editor's
 * present text.
 */
#include "sqlwork/memo_widget.h"

#include "common/cs_com6b.h"
#include "common/ui/cs_qtext.h"
#include "sqlwork/sql_file.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

TSjisTextMap::TSjisTextMap(const QString& PlainText)
{
    QString Expanded = PlainText;
    // The widget keeps each line end as a single \n. Expanding it first gives the Shift-JIS text
    // CR LF, two bytes per line end, which the walk below relies on.
    Expanded.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    Sjis = Cs_QToSjis(Expanded);

    // Every character of the widget text became exactly one Shift-JIS
    // character (a double-byte code of the run when the code page has no
    // code of its own for it), and a line end became CR LF: walk both side
    // by side.
    const int Length = static_cast<int>(PlainText.size());
    const int Size = static_cast<int>(Sjis.size());
    // Both tables start out filled with the end position, so any position the walk never reaches
    // maps to the end of the other text.
    WidgetToByte.assign(static_cast<size_t>(Length) + 1, Size);
    ByteToWidget.assign(static_cast<size_t>(Size) + 1, Length);
    int B = 0;
    int I = 0;
    while (I < Length) {
        const QChar C = PlainText.at(I);
        int Units = 1;
        // A surrogate pair is one character made of two UTF-16 units. Both units map to the same
        // byte position.
        if (C.isHighSurrogate() && I + 1 < Length && PlainText.at(I + 1).isLowSurrogate()) Units = 2;
        int Bytes = 1;
        if (C == QLatin1Char('\n')) Bytes = 2;
        else if (B < Size && Cs_IsLeadByte(static_cast<unsigned char>(Sjis[static_cast<size_t>(B)]))) Bytes = 2;
        // Clamping keeps B from passing Size when the Shift-JIS text is shorter than the walk
        // expects, so ByteToWidget is never indexed past its end.
        Bytes = std::min(Bytes, Size - B);
        for (int U = 0; U < Units; ++U) WidgetToByte[static_cast<size_t>(I + U)] = B;
        // Each byte of a character points back to the character's start. For the widget text
        // "aあ\n", bytes 0 to 4 map to widget positions 0,1,1,2,2, and WidgetToByte holds 0,1,3 and
        // then 5 at the end.
        for (int K = 0; K < Bytes; ++K) ByteToWidget[static_cast<size_t>(B + K)] = I;
        B += Bytes;
        I += Units;
    }
    WidgetToByte[static_cast<size_t>(Length)] = B;
    for (int K = B; K <= Size; ++K) ByteToWidget[static_cast<size_t>(K)] = Length;
}

int TSjisTextMap::ByteOf(int WidgetPosition) const
{
    const int Last = static_cast<int>(WidgetToByte.size()) - 1;
    return WidgetToByte[static_cast<size_t>(std::clamp(WidgetPosition, 0, Last))];
}

int TSjisTextMap::WidgetOf(int BytePosition) const
{
    const int Last = static_cast<int>(ByteToWidget.size()) - 1;
    return ByteToWidget[static_cast<size_t>(std::clamp(BytePosition, 0, Last))];
}

QString Cs_SjisToWidgetText(const std::string& Sjis)
{
    QString Text = Cs_SjisToQ(Sjis);
    Text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return Text;
}

std::vector<std::string> Cs_EditorLines(const QPlainTextEdit* Editor)
{
    return SplitLines(Cs_QToSjis(Editor->toPlainText()));
}

void Cs_SetEditorLines(QPlainTextEdit* Editor, const std::vector<std::string>& Lines)
{
    std::string Joined;
    for (size_t I = 0; I < Lines.size(); ++I) {
        if (I > 0) Joined += '\n';
        Joined += Lines[I];
    }
    Editor->setPlainText(Cs_SjisToQ(Joined));
}

void Cs_SetEditorCaret(QPlainTextEdit* Editor, int BytePosition)
{
    const TSjisTextMap Map(Editor->toPlainText());
    QTextCursor Caret = Editor->textCursor();
    Caret.setPosition(Map.WidgetOf(BytePosition));
    Editor->setTextCursor(Caret);
}

void Cs_ApplyEditPlan(QPlainTextEdit* Editor, const TSjisTextMap& Map, const TEditPlan& Plan)
{
    if (!Plan.Edits.empty()) {
        QTextCursor Cursor(Editor->document());
        Cursor.beginEditBlock();
        // A single edit replaces only its own range, selected with the cursor, and leaves the rest
        // of the document untouched.
        if (Plan.Edits.size() == 1) {
            const TTextEdit& Edit = Plan.Edits.front();
            Cursor.setPosition(Map.WidgetOf(Edit.Start));
            Cursor.setPosition(Map.WidgetOf(Edit.Start + Edit.Length), QTextCursor::KeepAnchor);
            Cursor.insertText(Cs_SjisToWidgetText(Edit.Insert));
        } else {
            // Many edits at once: build the new text from the untouched
            // pieces of the widget text and swap it in as one step.
            const QString Old = Editor->toPlainText();
            QString New;
            New.reserve(Old.size());
            int Done = 0;
            for (const TTextEdit& Edit : Plan.Edits) {
                // Each start is clamped to Done, so edits that are out of order or overlap never
                // copy a piece of the old text twice.
                const int Start = std::max(Map.WidgetOf(Edit.Start), Done);
                New += QStringView(Old).mid(Done, Start - Done);
                New += Cs_SjisToWidgetText(Edit.Insert);
                Done = std::max(Map.WidgetOf(Edit.Start + Edit.Length), Start);
            }
            New += QStringView(Old).mid(Done);
            Cursor.select(QTextCursor::Document);
            Cursor.insertText(New);
        }
        Cursor.endEditBlock();
    }
    Cs_SetEditorCaret(Editor, Plan.Caret);
}

bool Cs_MemoInsert(QPlainTextEdit* Editor, const std::string& Text)
{
    const TSjisTextMap Map(Editor->toPlainText());
    // The selection start is taken, not the cursor position. The plan removes nothing, so a
    // selected text stays and ends up after the insertion.
    const int Caret = Map.ByteOf(Editor->textCursor().selectionStart());
    Cs_ApplyEditPlan(Editor, Map, MemoInsertPlan(Map.Text(), Caret, Text));
    Editor->ensureCursorVisible();
    return true;
}
