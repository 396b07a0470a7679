/*
 * Implements a right-aligned numeric line edit. It keeps its number as a plain string, FPlain,
 * made of an optional minus, digits, and an optional point with decimals, and shows it through
 * Displayed, with thousands commas when Comma is set. Printable keys are checked one by one
 * against the integer and decimal lengths. Editing keys, paste and cut go to the line edit, and
 * the result is read back through Sanitize. Assignments by the program go through Normalize and
 * never emit Change, while typed edits emit it when FPlain changes.
 */
#include "controls/tnumedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Keeps the characters a number may hold: digits, the first decimal point and
// a leading minus sign (a minus anywhere in the text counts as the sign).
QString Sanitize(const QString& Text)
{
    QString Digits;
    bool Negative = false, Point = false;
    for (QChar C : Text) {
        if (C >= u'0' && C <= u'9') Digits += C;
        else if (C == u'.' && !Point) { Digits += C; Point = true; }
        else if (C == u'-') Negative = true;
    }
    // For example 1-2.3.4 becomes -12.34.
    return Negative ? u'-' + Digits : Digits;
}

} // namespace

TNumEdit::TNumEdit(QWidget* Parent) : QLineEdit(Parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TNumEdit::SetIntegerLength(int Value) { FIntegerLength = qMax(0, Value); }
void TNumEdit::SetDecimalLength(int Value) { FDecimalLength = qMax(0, Value); }

void TNumEdit::SetComma(bool Value)
{
    FComma = Value;
    Redisplay();
}

QString TNumEdit::Normalize(const QString& Text)
{
    // For example " -007.50 " becomes -7.50; leading integer zeros go, trailing decimals stay.
    QString S = Sanitize(Text.trimmed());
    const bool Negative = S.startsWith(u'-');
    if (Negative) S.remove(0, 1);
    const qsizetype Dot = S.indexOf(u'.');
    QString Int = Dot < 0 ? S : S.left(Dot);
    QString Dec = Dot < 0 ? QString() : S.mid(Dot + 1);
    // A text with no digits, such as a lone point, becomes empty.
    if (Int.isEmpty() && Dec.isEmpty()) return QString();
    while (Int.size() > 1 && Int.startsWith(u'0')) Int.remove(0, 1);
    if (Int.isEmpty()) Int = QStringLiteral("0");
    QString Result = Dec.isEmpty() ? Int : Int + u'.' + Dec;
    // A result made only of zeros and points, such as -0.0, loses its minus.
    const bool Zero = Result.count(u'0') + Result.count(u'.') == Result.size();
    return Negative && !Zero ? u'-' + Result : Result;
}

QString TNumEdit::Text() const
{
    // With ZeroFixed the integer part is padded with zeros to IntegerLength, so length 4 turns
    // -12.5 into -0012.5.
    if (!FZeroFixed || FPlain.isEmpty()) return FPlain;
    const bool Negative = FPlain.startsWith(u'-');
    QString Rest = Negative ? FPlain.mid(1) : FPlain;
    const qsizetype Dot = Rest.indexOf(u'.');
    const qsizetype IntDigits = Dot < 0 ? Rest.size() : Dot;
    if (IntDigits < FIntegerLength) Rest.prepend(QString(FIntegerLength - IntDigits, u'0'));
    return Negative ? u'-' + Rest : Rest;
}

void TNumEdit::SetText(const QString& Text) { SetPlain(Normalize(Text), false); }

double TNumEdit::Value() const
{
    bool Ok = false;
    // An empty or unreadable plain text counts as 0.
    const double V = FPlain.toDouble(&Ok);
    return Ok ? V : 0.0;
}

void TNumEdit::SetValue(double Value)
{
    // With DecimalLength 2, 3.1 becomes 3.10 and then 3.1, and 5 becomes 5. Only texts with a
    // point are trimmed, so 10 stays 10.
    QString S = QString::number(Value, 'f', FDecimalLength);
    if (S.contains(u'.')) {
        while (S.endsWith(u'0')) S.chop(1);
        if (S.endsWith(u'.')) S.chop(1);
    }
    SetText(S);
}

QString TNumEdit::Displayed(const QString& Plain) const
{
    if (!FComma) return Plain;
    const bool Negative = Plain.startsWith(u'-');
    const QString Body = Negative ? Plain.mid(1) : Plain;
    const qsizetype Dot = Body.indexOf(u'.');
    const QString Int = Dot < 0 ? Body : Body.left(Dot);
    QString Grouped;
    for (qsizetype I = 0; I < Int.size(); ++I) {
        // A comma goes before every digit that has a multiple of three digits after it, so 1234567
        // shows as 1,234,567.
        if (I > 0 && (Int.size() - I) % 3 == 0) Grouped += u',';
        Grouped += Int[I];
    }
    return (Negative ? QStringLiteral("-") : QString()) + Grouped + (Dot < 0 ? QString() : Body.mid(Dot));
}

void TNumEdit::Redisplay()
{
    const QString Shown = Displayed(FPlain);
    // The text is replaced only when it differs, but the cursor always moves to the end.
    if (QLineEdit::text() != Shown) QLineEdit::setText(Shown);
    setCursorPosition(Shown.size());
}

void TNumEdit::SetPlain(const QString& Plain, bool Typed)
{
    const bool Changed = Plain != FPlain;
    FPlain = Plain;
    Redisplay();
    // Change is emitted only for typed edits that alter the number.
    if (Changed && Typed) emit Change();
}

bool TNumEdit::AcceptsDigit() const
{
    const QString Body = FPlain.startsWith(u'-') ? FPlain.mid(1) : FPlain;
    const qsizetype Dot = Body.indexOf(u'.');
    // After a point only DecimalLength decimals fit, so with 2, 3.14 takes no more digits; without
    // a point, IntegerLength digits fit.
    if (Dot >= 0) return Body.size() - Dot - 1 < FDecimalLength;
    return Body.size() < FIntegerLength;
}

void TNumEdit::TakeDisplayedText()
{
    // Sanitize drops the display commas. The minus is then dropped when Minus is off, and the
    // point and decimals when no decimals are allowed.
    QString S = Sanitize(QLineEdit::text());
    if (!FMinus) S.remove(u'-');
    if (FDecimalLength == 0 && S.contains(u'.')) S = S.left(S.indexOf(u'.'));
    SetPlain(S, true);
}

void TNumEdit::keyPressEvent(QKeyEvent* Event)
{
    // Backspace and the clipboard and select-all keys go to the line edit instead of the digit
    // rules.
    const bool PassThrough = Event->matches(QKeySequence::SelectAll) || Event->matches(QKeySequence::Copy)
        || Event->matches(QKeySequence::Paste) || Event->matches(QKeySequence::Cut)
        || Event->key() == Qt::Key_Backspace;
    const QString Typed = Event->text();
    const bool Character = !Typed.isEmpty() && Typed[0].isPrint()
        && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));

    if (PassThrough || !Character) {
        // Editing keys and navigation: the edit does the work, the number is
        // then read back from what it shows.
        const QString Before = QLineEdit::text();
        QLineEdit::keyPressEvent(Event);
        // The number is read back only when the key changed the shown text.
        if (QLineEdit::text() != Before) TakeDisplayedText();
        return;
    }

    // Printable keys are accepted even when dropped, so they never reach the parent.
    Event->accept();
    if (isReadOnly()) return;
    const QChar C = Typed[0];
    if (C >= u'0' && C <= u'9') {
        const bool Negative = FPlain.startsWith(u'-');
        const QString Body = Negative ? FPlain.mid(1) : FPlain;
        // For example -0 followed by 5 gives -5.
        if (Body == QStringLiteral("0")) {
            // A lone zero is a placeholder: the first digit replaces it.
            SetPlain((Negative ? QStringLiteral("-") : QString()) + C, true);
        } else if (AcceptsDigit()) {
            SetPlain(FPlain + C, true);
        }
    } else if (C == u'.') {
        if (FDecimalLength != 0 && !FPlain.contains(u'.')) SetPlain(FPlain + C, true);
    } else if (C == u'-') {
        // The minus key toggles the sign instead of inserting a character.
        if (FMinus) SetPlain(FPlain.startsWith(u'-') ? FPlain.mid(1) : u'-' + FPlain, true);
    }
    // Every other character is dropped.
}

void TNumEdit::focusInEvent(QFocusEvent* Event)
{
    QLineEdit::focusInEvent(Event);
    // The selection is made on the next event loop pass, once the focus change has finished.
    if (FAutoSelect) QTimer::singleShot(0, this, [this] { selectAll(); });
}
