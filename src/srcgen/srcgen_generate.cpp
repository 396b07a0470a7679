// Generation of object declarations and source lines from the column grid.
//
// Cells of a row (TSMakeColumn): the column name, the field class name, the
// comment, digits and decimals. T, the object's text, is the name or the
// comment; a row whose T is empty produces nothing and uses up neither a
// number nor a position.
//
// Choices of this generator:
// - "DBText" declares a TDBText bound to the row's column (DataField is the
//   column name), 100 pixels wide and as high as T, placed like a label.
// - Numbers are worked out in 64 bits, so a large start number or Left cannot
//   wrap around into negative names or positions.
// - A caption that names no kind produces nothing.
#include "srcgen/srcgen_core.h"

#include "common/cs_com6b.h"
#include "common/cs_sjis.h"
#include "srcgen/srcgen_kinds.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr int LastDataRow = 99;
constexpr int WrapTop = 600;      // a Top beyond this moves to the next column
constexpr int WrapLeft = 100;     // ... which is this much further right
constexpr int EditWidth = 100;
constexpr int NumEditWidth = 97;

enum class TKind { Label, Edit, LabelEdit, NumEdit, DBText, Auto, Source, SourceId, Append, None };

TKind KindOf(const std::string& Caption)
{
    static const std::vector<std::string> Captions = [] {
        std::vector<std::string> List;
        for (const char* Utf8 : SMakeKindCaptions) List.push_back(Cs_Utf8ToSjis(Utf8));
        return List;
    }();
    // Same order as SMakeKindCaptions.
    static const TKind Kinds[] = {TKind::Label,  TKind::Edit,   TKind::LabelEdit, TKind::NumEdit, TKind::DBText,
                                  TKind::Auto,   TKind::Source, TKind::SourceId,  TKind::Append};
    static_assert(std::size(Kinds) == SMakeKindCaptions.size());
    for (size_t I = 0; I < Captions.size(); ++I)
        if (Caption == Captions[I]) return Kinds[I];
    return TKind::None;
}

const std::string& Cell(const TSMakeGrid& Grid, int Row, int Col)
{
    static const std::string Empty;
    if (Row < 0 || Col < 0 || static_cast<size_t>(Row) >= Grid.size()) return Empty;
    const std::vector<std::string>& Cells = Grid[static_cast<size_t>(Row)];
    return static_cast<size_t>(Col) < Cells.size() ? Cells[static_cast<size_t>(Col)] : Empty;
}

// A whole number in 32-bit range: an optional sign and at least one digit,
// nothing else. False for anything else.
bool ReadWholeNumber(const std::string& Text, int64_t& Value)
{
    size_t P = 0;
    bool Negative = false;
    if (P < Text.size() && (Text[P] == '+' || Text[P] == '-')) Negative = Text[P++] == '-';
    if (P == Text.size()) return false;
    int64_t N = 0;
    for (; P < Text.size(); ++P) {
        if (Text[P] < '0' || Text[P] > '9') return false;
        N = N * 10 + (Text[P] - '0');
        if (N > int64_t(INT_MAX) + 1) return false;
    }
    N = Negative ? -N : N;
    if (N < INT_MIN || N > INT_MAX) return false;
    Value = N;
    return true;
}

// "数値初期値" and "補正": cleaned as a number, then whole; 0 when that fails.
int64_t NumberField(const std::string& Text)
{
    int64_t Value = 0;
    return ReadWholeNumber(Cs_NormalizeNumber(Text), Value) ? Value : 0;
}

// "Left": its digits as a whole number; 0 when there are none.
int64_t DigitsField(const std::string& Text)
{
    int64_t Value = 0;
    return ReadWholeNumber(Cs_KeepDigits(Text), Value) ? Value : 0;
}

class TWriter {
public:
    explicit TWriter(std::string& Out) : FOut(Out) {}
    void Line(const std::string& Text) { FOut += Text; FOut += "\r\n"; }
    void Line(const char* Head, int64_t Number) { Line(Head + std::to_string(Number)); }

private:
    std::string& FOut;
};

std::string PadRight(std::string Text, size_t Width)
{
    if (Text.size() < Width) Text.append(Width - Text.size(), ' ');
    return Text;
}

struct TPlace {
    int64_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// Moves a Top beyond 600 once into the next column.
void Wrap(TPlace& Place)
{
    if (Place.Top > WrapTop) {
        Place.Top -= WrapTop;
        Place.Left += WrapLeft;
    }
}

void WritePlace(TWriter& W, const TPlace& Place)
{
    W.Line("  Left = ", Place.Left);
    W.Line("  Top = ", Place.Top);
    W.Line("  Width = ", Place.Width);
    W.Line("  Height = ", Place.Height);
}

void WriteLabel(TWriter& W, const std::string& Name, const TPlace& Place, const std::string& T,
                const TSMakeOptions& Options)
{
    W.Line("object Label" + Name + " : TLabel");
    WritePlace(W, Place);
    W.Line("  Caption = '" + T + "'");
    if (!Options.ParentFont) {
        W.Line("  Font.Charset = SHIFTJIS_CHARSET");
        W.Line("  Font.Color = clWindowText");
        W.Line("  Font.Height = ", Options.FontHeight);
        W.Line("  Font.Name = '" + Options.FontName + "'");
        W.Line("  Font.Style = []");
        W.Line("  ParentFont = False");
    }
    W.Line("end");
    W.Line("");
}

void WriteEdit(TWriter& W, const std::string& Name, const TPlace& Place, int64_t Count, const std::string& T)
{
    W.Line("  object Edit" + Name + " : TEdit");
    WritePlace(W, Place);
    W.Line("  TabOrder = ", Count);
    W.Line("  Text = '" + T + "'");
    W.Line("end");
    W.Line("");
}

void WriteNumEdit(TWriter& W, const std::string& Name, const TPlace& Place, int64_t Count)
{
    W.Line("  object NumEdit" + Name + " : TNumEdit");
    WritePlace(W, Place);
    W.Line("  TabOrder = ", Count);
    W.Line("end");
    W.Line("");
}

void WriteDBText(TWriter& W, const std::string& Name, const TPlace& Place, const std::string& Field)
{
    W.Line("object DBText" + Name + " : TDBText");
    WritePlace(W, Place);
    W.Line("  DataField = '" + Field + "'");
    W.Line("end");
    W.Line("");
}

// The digits, then "." and the decimals unless they are "0".
std::string SizeText(const TSMakeGrid& Grid, int Row)
{
    const std::string& Decimals = Cell(Grid, Row, smDecimals);
    return Decimals == "0" ? Cell(Grid, Row, smDigits) : Cell(Grid, Row, smDigits) + "." + Decimals;
}

// The name of the type constant, as program source spells it.
const char* TypeConstantName(const std::string& FieldClass)
{
    if (FieldClass == "TStringField") return "CnsOraChar";
    if (FieldClass == "TDateTimeField") return "CnsOraDate";
    return "CnsOraNum";
}

} // namespace

std::string SMake_Generate(const TSMakeGrid& Grid, const TSMakeOptions& Options, const TSMakeMeasure& Measure,
                           int First, int Last)
{
    const int TextCol = Options.FromComment ? smComment : smName;
    const TKind Chosen = KindOf(Options.Kind);
    const int LastRow = std::min<int>(LastDataRow, static_cast<int>(Grid.size()) - 1);
    First = std::max(First, 1);
    Last = std::min(Last, LastRow);

    // The edits of "Label + Edit" line up right of the widest label of the
    // whole grid, whatever the range.
    int64_t MaxW = 0;
    if (Chosen == TKind::LabelEdit)
        for (int R = 1; R <= LastRow; ++R)
            if (const std::string& T = Cell(Grid, R, TextCol); !T.empty())
                MaxW = std::max<int64_t>(MaxW, Measure.TextWidth(T));

    int64_t Num = NumberField(Options.NumText);
    const int64_t Hosei = NumberField(Options.HoseiText);
    const int64_t LeftValue = DigitsField(Options.LeftText);
    int64_t Count = 0;

    std::string Result;
    TWriter W(Result);
    for (int R = First; R <= Last; ++R) {
        const std::string& T = Cell(Grid, R, TextCol);
        if (T.empty()) continue;
        ++Count;
        ++Num;
        const std::string& FieldClass = Cell(Grid, R, smClass);
        const std::string Name = Options.NameFromColumn ? Cs_Capitalize(Cell(Grid, R, smName)) : std::to_string(Num);
        TKind Kind = Chosen;
        if (Kind == TKind::Auto) Kind = FieldClass == "TFloatField" ? TKind::NumEdit : TKind::Edit;

        TPlace Place;
        Place.Left = LeftValue;
        switch (Kind) {
        case TKind::Label:
            Place.Width = Measure.TextWidth(T);
            Place.Height = Measure.TextHeight(T);
            Place.Top = (Place.Height + Hosei) * Count;
            Wrap(Place);
            WriteLabel(W, Name, Place, T, Options);
            break;
        case TKind::Edit:
            Place.Width = EditWidth;
            Place.Height = Measure.EditHeight();
            Place.Top = (Place.Height + Hosei) * Count;
            Wrap(Place);
            WriteEdit(W, Name, Place, Count, T);
            break;
        case TKind::LabelEdit: {
            Place.Width = Measure.TextWidth(T);
            Place.Height = std::max(Measure.TextHeight(T), Measure.EditHeight());
            Place.Top = (Place.Height + Hosei) * Count;
            Wrap(Place);
            WriteLabel(W, Name, Place, T, Options);
            TPlace EditPlace = Place;
            EditPlace.Left = Place.Left + MaxW;
            EditPlace.Width = EditWidth;
            WriteEdit(W, Name, EditPlace, Count, T);
            break;
        }
        case TKind::NumEdit:
            Place.Width = NumEditWidth;
            Place.Height = Measure.EditHeight();
            Place.Top = Place.Height * Count + Hosei;
            Wrap(Place);
            WriteNumEdit(W, Name, Place, Count);
            break;
        case TKind::DBText:
            Place.Width = EditWidth;
            Place.Height = Measure.TextHeight(T);
            Place.Top = (Place.Height + Hosei) * Count;
            Wrap(Place);
            WriteDBText(W, Name, Place, Cell(Grid, R, smName));
            break;
        case TKind::Source:
            W.Line("( FNm:" + Cs_QuoteSingle("Edit" + Name) + ";         ActP:-1; Act:0; ), // "
                   + std::to_string(R - 1) + " : " + Cell(Grid, R, smComment));
            break;
        case TKind::SourceId:
            W.Line("   ( FNm:" + Cs_QuoteSingle("Edit" + Name) + ";         ActP:-1; Act:0; FFNm:" + Cs_QuoteSingle(T)
                   + "; MLNG:" + SizeText(Grid, R) + "  ), // " + std::to_string(R - 1) + " : " + Cell(Grid, R, smComment));
            break;
        case TKind::Append:
            W.Line("   ( " + PadRight(Cs_QuoteSingle(T), 10) + ", " + PadRight(TypeConstantName(FieldClass), 10) + " ), // "
                   + PadRight(std::to_string(R - 1), 3) + " " + Cell(Grid, R, smComment));
            break;
        case TKind::Auto:
        case TKind::None:
            break;
        }
    }
    return Result;
}

void SMake_Range(int CurrentRow, int Count, int& First, int& Last, int& NextRow)
{
    // The grid's current row may be a header cell or lie outside the data rows.
    First = std::clamp(CurrentRow, 1, LastDataRow);
    if (Count < 1) {
        // Nothing to make; the current row stays.
        Last = First - 1;
        NextRow = First;
        return;
    }
    const int64_t End = int64_t(First) + Count - 1;
    if (End > LastDataRow) {
        Last = LastDataRow;
        NextRow = 1;
        return;
    }
    Last = static_cast<int>(End);
    // The next block starts right after this one; a block that ends on the
    // last data row starts the walk again at the top.
    NextRow = Last < LastDataRow ? Last + 1 : 1;
}
