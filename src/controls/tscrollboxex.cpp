/*
 * Keeps the focus order of the fields placed on the content panel and moves the focus by keys.
 * Every widget added beneath the panel gets this box as its event filter. Direct children of the
 * panel are queued as pending placements and become "name,number" lines of NameTables only when a
 * method next reads the list, so a name set after placement is still seen. Key presses reach
 * HandleKey, which picks a direction and lets Move and FocusFrom walk the lines, handing over to
 * PriorName or NextName past the ends. Separately, the application's focusChanged signal recolours
 * the field holding the focus.
 */
#include "controls/tscrollboxex.h"

#include "controls/control_names.h"
#include "controls/virtual_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The name part of a NameTables line is the text before the first comma, trimmed; "Amount,3" gives
// "Amount", and a line with no comma is all name.
QString LineName(const QString& Line) { return BlankTrimmed(Line.section(u',', 0, 0)); }

bool IsEnterKey(int Key) { return Key == Qt::Key_Return || Key == Qt::Key_Enter; }

bool IsMemo(const QWidget* W) { return qobject_cast<const QTextEdit*>(W) || qobject_cast<const QPlainTextEdit*>(W); }

// True when the memo's caret lies beyond the end of its first line.
bool CaretBelowFirstLine(QWidget* W)
{
    // The first block's length counts its closing separator, so with a first line "abc" (length 4)
    // a caret at 3 is still on it and 4 or more is below. Only the first paragraph counts, however
    // it wraps.
    const QTextDocument* Doc = nullptr;
    int Position = 0;
    if (auto* T = qobject_cast<QTextEdit*>(W)) { Doc = T->document(); Position = T->textCursor().position(); }
    else if (auto* P = qobject_cast<QPlainTextEdit*>(W)) { Doc = P->document(); Position = P->textCursor().position(); }
    if (!Doc) return false;
    return Position > Doc->firstBlock().length() - 1;
}

void InsertLineBreak(QWidget* W)
{
    // A read-only memo gets no break, but HandleKey still consumes the key.
    if (auto* T = qobject_cast<QTextEdit*>(W)) { if (!T->isReadOnly()) T->textCursor().insertText(QStringLiteral("\n")); }
    else if (auto* P = qobject_cast<QPlainTextEdit*>(W)) { if (!P->isReadOnly()) P->textCursor().insertText(QStringLiteral("\n")); }
}

// Controls that show the focus colour.
bool TakesFocusColour(const QWidget* W)
{
    return qobject_cast<const QLineEdit*>(W) || IsMemo(W) || qobject_cast<const QComboBox*>(W)
        || qobject_cast<const QAbstractSpinBox*>(W) || qobject_cast<const QListView*>(W)
        || qobject_cast<const QCheckBox*>(W);
}

// Edits and lists paint their field with Base, a closed list's face is
// Button, a check box fills with Window.
QPalette FocusPalette(QPalette P, const QColor& Colour)
{
    // All three roles are set because one palette serves every kind in TakesFocusColour; P is a
    // copy, so the widget's own palette changes only when the caller sets it.
    P.setColor(QPalette::Base, Colour);
    P.setColor(QPalette::Window, Colour);
    P.setColor(QPalette::Button, Colour);
    return P;
}

} // namespace

TScrollBoxEx::TScrollBoxEx(QWidget* Parent) : QScrollArea(Parent)
{
    // setWidget gives the scroll area the panel; widgetResizable lets it follow the viewport, so a
    // layout on it fills the box.
    FContent = new QWidget;
    FContent->setObjectName(QStringLiteral("qt_scrollboxex_content"));
    setWidget(FContent);
    setWidgetResizable(true);
    // This filter is what sees ChildAdded and ChildRemoved for the fields; a field added before it
    // would never enter NameTables.
    FContent->installEventFilter(this);
    // The signal fires for every focus change in the application; FocusChanged restores the colour
    // when the focus leaves the panel.
    connect(qApp, &QApplication::focusChanged, this, &TScrollBoxEx::FocusChanged);
}

TScrollBoxEx::~TScrollBoxEx()
{
    // Set first so eventFilter and FocusChanged ignore the ChildRemoved events and focus changes
    // that tearing down the children causes.
    FDestroying = true;
    disconnect(qApp, &QApplication::focusChanged, this, &TScrollBoxEx::FocusChanged);
    RestoreColour();
    // takeWidget hands the panel back, so it and its fields are deleted here while FDestroying
    // holds.
    delete takeWidget();
}

// ---- the list of fields ----------------------------------------------------

QStringList TScrollBoxEx::NameTables() const
{
    // Pending placements become lines first, so the list includes every placed field that has a
    // name by now.
    FlushPlacements();
    return FNameTables;
}

void TScrollBoxEx::SetNameTables(const QStringList& Lines)
{
    // Flushing first keeps queued placements from being appended to the new list at the next
    // flush.
    FlushPlacements();
    FNameTables = Lines;
}

void TScrollBoxEx::Watch(QWidget* W)
{
    // Watches W and, recursively, each child widget it already has; children added later reach the
    // filter as ChildAdded and are watched then.
    W->installEventFilter(this);
    const auto Children = W->children();
    for (QObject* C : Children)
        if (C->isWidgetType()) Watch(static_cast<QWidget*>(C));
}

void TScrollBoxEx::Placed(QWidget* W)
{
    // The new child is already among the panel's children at ChildAdded, so the first widget
    // placed on an empty panel gets 1.
    int Number = 0;
    for (const QObject* C : FContent->children())
        if (C->isWidgetType()) ++Number;
    // The QPointer shows at flush time whether the widget still lives; the raw address lets
    // Removed match the entry after it is gone.
    FPending.append({W, W, Number});
    FNames.insert(W, QString());
    // The lambda keeps only the address; the contains check stops a rename after removal from
    // adding the entry back.
    connect(W, &QObject::objectNameChanged, this, [this, Raw = static_cast<const QObject*>(W)](const QString& Name) {
        if (FNames.contains(Raw)) FNames[Raw] = Name;
    });
}

void TScrollBoxEx::FlushPlacements() const
{
    for (const TPending& P : FPending) {
        // A deleted widget is skipped, and an unnamed one adds no line, so naming it later does
        // not bring it into the order.
        if (!P.Widget) continue;
        const QString Name = BlankTrimmed(P.Widget->objectName());
        if (!Name.isEmpty()) FNameTables.append(Name + u',' + QString::number(P.Number));
    }
    FPending.clear();
}

void TScrollBoxEx::Removed(const QObject* Raw)
{
    // Walks backwards so removeAt does not skip an entry.
    for (qsizetype I = FPending.size() - 1; I >= 0; --I)
        if (FPending[I].Raw == Raw) FPending.removeAt(I);
    if (!FNames.contains(Raw)) return;
    const QString Name = FNames.take(Raw);
    if (!BlankTrimmed(Name).isEmpty()) {
        // Every line naming the field, with or without a leading '+', is deleted.
        for (qsizetype I = FNameTables.size() - 1; I >= 0; --I) {
            const QString L = LineName(FNameTables[I]);
            if (SameControlName(L, Name) || SameControlName(L, u'+' + BlankTrimmed(Name))) FNameTables.removeAt(I);
        }
    }
    // Clears targets and stops that were this widget; this matters when it is reparented rather
    // than deleted, as a QPointer then stays set.
    for (QPointer<QWidget>* P : {&FPriorName, &FNextName, &FPriorStop, &FNextStop})
        if (P->data() == Raw) *P = nullptr;
    if (FColoured.Widget.data() == Raw) FColoured = {};
}

int TScrollBoxEx::LineOf(const QString& Name) const
{
    if (BlankTrimmed(Name).isEmpty()) return -1;
    for (int I = 0; I < FNameTables.size(); ++I)
        if (SameControlName(LineName(FNameTables[I]), Name)) return I;
    // A "+Name" line is used only when no line names Name itself; with duplicates the earlier line
    // wins.
    const QString Second = u'+' + BlankTrimmed(Name);
    for (int I = 0; I < FNameTables.size(); ++I)
        if (SameControlName(LineName(FNameTables[I]), Second)) return I;
    return -1;
}

// The field a widget belongs to: itself or its nearest ancestor inside the
// box that has a line.
QWidget* TScrollBoxEx::FieldOf(QWidget* W) const
{
    // Only widgets in the same window and inside the panel can be fields; the walk stops at the
    // panel.
    if (!W || W->window() != window() || !FContent->isAncestorOf(W)) return nullptr;
    for (QWidget* P = W; P && P != FContent; P = P->parentWidget())
        if (LineOf(P->objectName()) >= 0) return P;
    return nullptr;
}

// ---- keys ------------------------------------------------------------------

bool TScrollBoxEx::eventFilter(QObject* Watched, QEvent* Event)
{
    if (FDestroying) return false;
    switch (Event->type()) {
    case QEvent::ChildAdded: {
        QObject* Child = static_cast<QChildEvent*>(Event)->child();
        if (Child->isWidgetType()) {
            Watch(static_cast<QWidget*>(Child));
            // Every new widget beneath the panel is watched, but only direct children of the panel
            // become placements.
            if (Watched == FContent) Placed(static_cast<QWidget*>(Child));
        }
        break;
    }
    case QEvent::ChildRemoved:
        if (Watched == FContent) Removed(static_cast<QChildEvent*>(Event)->child());
        break;
    case QEvent::KeyPress:
        // Keys on any watched widget except the panel go to HandleKey, whose result decides
        // whether the event is consumed.
        if (Watched->isWidgetType() && Watched != FContent)
            return HandleKey(static_cast<QWidget*>(Watched), static_cast<QKeyEvent*>(Event));
        break;
    default:
        break;
    }
    return QScrollArea::eventFilter(Watched, Event);
}

bool TScrollBoxEx::HandleKey(QWidget* Receiver, QKeyEvent* Event)
{
    // The function-key copy that HandleKey sends to the control passes this filter again and must
    // go through untouched.
    if (FForwarding) return false;
    // Flushed so that fields named since placement are found by FieldOf and LineOf.
    FlushPlacements();
    QWidget* Field = FieldOf(Receiver);
    if (!Field) return false; // not in the order: standard handling
    // A key travels from the focused widget up to its parents; decide once.
    QWidget* Focus = QApplication::focusWidget();
    // An unaccepted key is delivered again to each watched parent; only the focused widget, or the
    // field when the focus is not inside it, handles it, and every other receiver returns false.
    const bool First = Receiver == Focus || (Receiver == Field && !(Focus && Field->isAncestorOf(Focus)));
    if (!First) return false;

    int Key = Event->key();
    // Keypad and Meta flags are dropped, so a keypad Enter still counts as plain.
    const Qt::KeyboardModifiers Mods = Event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool Plain = Mods == Qt::NoModifier;
    auto* Combo = qobject_cast<QComboBox*>(Field);

    // 1, 2: keys the list or the memo uses itself.
    if (Combo && Plain && Key == Qt::Key_Up && Combo->currentIndex() != 0) return false;
    if (Combo && Plain && Key == Qt::Key_Down) return false;
    if (IsMemo(Field) && Plain && Key == Qt::Key_Up && CaretBelowFirstLine(Field)) return false;

    // 3: the box's own handler.
    const bool Paging = Key == Qt::Key_PageUp || Key == Qt::Key_PageDown;
    // PageUp and PageDown reach the handler here only with EndFirstFlg off.
    if (OnKeyDown && !(Paging && FEndFirstFlg)) {
        OnKeyDown(Key, Mods);
        // Key is passed by reference: 0 consumes the event, and any other value it is changed to
        // is what the steps below act on.
        if (Key == 0) return true;
    }

    // 4: Enter presses a button.
    if (IsEnterKey(Key)) {
        // Tested before the direction, so Enter clicks a button field even with NextEnter off.
        if (auto* Button = qobject_cast<QPushButton*>(Field)) {
            Button->click();
            return true;
        }
    }

    // 5: which way, if any.
    const bool Tab = Key == Qt::Key_Tab && !(Mods & (Qt::ControlModifier | Qt::AltModifier));
    // Shift+Tab counts as BackTab and Ctrl or Alt with Tab as neither; both directions need
    // NextTab.
    const bool BackTab = Key == Qt::Key_Backtab || (Tab && (Mods & Qt::ShiftModifier));
    TMove Direction;
    if (Tab && !BackTab && FNextTab) {
        Direction = TMove::Next;
    } else if (BackTab && FNextTab) {
        Direction = TMove::Prior;
    } else if (IsEnterKey(Key) && FNextEnter) {
        if (IsMemo(Field) && (Mods & Qt::ControlModifier)) {
            InsertLineBreak(Field); // Ctrl+Enter is the memo's line break
            return true;
        }
        Direction = TMove::Next;
    } else if (Key == Qt::Key_Up && FPriorUp) {
        Direction = TMove::Prior;
    } else if (FPriorKeyCode != 0 && Key == QtKeyFromVirtualKey(FPriorKeyCode)) {
        Direction = TMove::Prior;
    } else if (Paging) {
        // The key is consumed only if the bar moved; at the top or bottom it goes on to the
        // control.
        return Scroll(Key == Qt::Key_PageDown ? 1 : -1);
    } else {
        // 8: other keys go to the control; function keys also to the form.
        const bool Function = (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) || Key == Qt::Key_Escape;
        // Only F1 to F24 and Escape are forwarded, only with FunctionFlg on, and not when the box
        // is its own window.
        if (!FFunctionFlg || !Function || window() == this) return false;
        // The control handles the key first; a key it ignores travels on to
        // the form by itself, one it used is posted there.
        QKeyEvent Copy(QEvent::KeyPress, Key, Event->modifiers(), Event->text(), Event->isAutoRepeat(), Event->count());
        // FForwarding lets the copy pass the filter; an ignored copy propagates to the parents by
        // itself, while an accepted one is followed by a fresh event posted to the window.
        FForwarding = true;
        QCoreApplication::sendEvent(Receiver, &Copy);
        FForwarding = false;
        if (Copy.isAccepted())
            QCoreApplication::postEvent(window(), new QKeyEvent(QEvent::KeyPress, Key, Event->modifiers()));
        return true;
    }

    // A stop keeps the focus where it is; the key is used up.
    if (Direction == TMove::Prior && FPriorStop && Field == FPriorStop) return true;
    if (Direction == TMove::Next && FNextStop && Field == FNextStop) return true;
    return Move(Field, Direction);
}

bool TScrollBoxEx::CanTakeFocus(QWidget* W) const
{
    if (!W || qobject_cast<QLabel*>(W) || qobject_cast<QToolButton*>(W)) return false;
    // isVisibleTo the window fails for a field on a page that is not shown, so it is skipped.
    if (!W->isEnabled() || !W->isVisibleTo(W->window()) || W->focusPolicy() == Qt::NoFocus) return false;
    if (FSKipReadOnly) {
        if (auto* Edit = qobject_cast<QLineEdit*>(W); Edit && Edit->isReadOnly()) return false;
    }
    return true;
}

// Focuses the first control after (or before) line Start that can take it.
bool TScrollBoxEx::FocusFrom(int Start, TMove Direction)
{
    const int Step = Direction == TMove::Next ? 1 : -1;
    // Start is exclusive: FocusFirst passes -1 and FocusLast the line count, so the whole list is
    // searched.
    for (int I = Start + Step; I >= 0 && I < FNameTables.size(); I += Step) {
        const QString Name = LineName(FNameTables[I]);
        if (Name.isEmpty()) continue;
        QWidget* W = FindNamedWidget(FContent, Name);
        if (!CanTakeFocus(W)) continue;
        // The Tab or Backtab reason makes the target behave as on a keyboard move; a line edit,
        // for instance, selects its text.
        W->setFocus(Direction == TMove::Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

bool TScrollBoxEx::Move(QWidget* Field, TMove Direction)
{
    if (FocusFrom(LineOf(Field->objectName()), Direction)) return true;
    // 7: past the first or the last field.
    if (!FEndFirstFlg) return false;
    QWidget* Target = Direction == TMove::Prior ? FPriorName.data() : FNextName.data();
    // Past an end the key is consumed in every case: the focus goes to PriorName or NextName, or
    // else the handler gets PageUp going back or PageDown going forward.
    if (Target) {
        FocusOutside(Target, Direction);
    } else if (OnKeyDown) {
        int Key = Direction == TMove::Prior ? Qt::Key_PageUp : Qt::Key_PageDown;
        OnKeyDown(Key, Qt::NoModifier);
    }
    return true;
}

void TScrollBoxEx::FocusOutside(QWidget* Target, TMove Direction)
{
    // Bring forward every page that holds the target.
    for (QWidget* W = Target; W && W->parentWidget(); W = W->parentWidget())
        if (auto* Pages = qobject_cast<QStackedWidget*>(W->parentWidget())) Pages->setCurrentWidget(W);
    // A box as target takes the focus on its last field going back and its first going forward.
    if (auto* Box = qobject_cast<TScrollBoxEx*>(Target)) {
        if (Direction == TMove::Prior) Box->FocusLast();
        else Box->FocusFirst();
        return;
    }
    Target->setFocus(Direction == TMove::Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool TScrollBoxEx::FocusFirst()
{
    FlushPlacements();
    return FocusFrom(-1, TMove::Next);
}

bool TScrollBoxEx::FocusLast()
{
    FlushPlacements();
    return FocusFrom(int(FNameTables.size()), TMove::Prior);
}

bool TScrollBoxEx::Scroll(int Pages)
{
    QScrollBar* Bar = verticalScrollBar();
    const int Before = Bar->value();
    // For example, with a viewport height of 300, a value of 500 and a maximum of 600, PageDown
    // asks for 800 and lands on 600; a second PageDown stays at 600 and returns false.
    Bar->setValue(qBound(Bar->minimum(), Before + Pages * viewport()->height(), Bar->maximum()));
    return Bar->value() != Before;
}

// ---- focus colour ----------------------------------------------------------

void TScrollBoxEx::SetFocusColorChange(bool Value)
{
    FFocusColorChange = Value;
    // Switching off restores the field that is coloured now.
    if (!Value) RestoreColour();
}

void TScrollBoxEx::SetFocusColor(const QColor& Value)
{
    FFocusColor = Value;
    // Only the shown colour changes; FColoured keeps the palette from before the focus.
    if (FColoured.Widget) FColoured.Widget->setPalette(FocusPalette(FColoured.Widget->palette(), FFocusColor));
}

void TScrollBoxEx::RestoreColour()
{
    if (QWidget* W = FColoured.Widget) {
        // A widget with no palette of its own gets an empty QPalette rather than the copy taken at
        // focus time.
        W->setPalette(FColoured.OwnPalette ? FColoured.Palette : QPalette());
        W->setAutoFillBackground(FColoured.AutoFill);
    }
    FColoured = {};
}

void TScrollBoxEx::FocusChanged(QWidget*, QWidget* Now)
{
    if (FDestroying || !FFocusColorChange) return;
    // The control placed directly in the box that now holds the focus.
    QWidget* Field = nullptr;
    // Climbs to the ancestor directly on the panel, so the focus inside a composite field colours
    // the whole field.
    for (QWidget* W = Now; W; W = W->parentWidget())
        if (W->parentWidget() == FContent) { Field = W; break; }
    if (Field && !TakesFocusColour(Field)) Field = nullptr;
    // The focus moving within one field leaves it as it is; restoring before saving keeps the
    // focus colour out of the saved palette.
    if (Field == FColoured.Widget) return;
    RestoreColour();
    if (!Field) return;
    FColoured.Widget = Field;
    FColoured.OwnPalette = Field->testAttribute(Qt::WA_SetPalette);
    FColoured.Palette = Field->palette();
    FColoured.AutoFill = Field->autoFillBackground();
    Field->setPalette(FocusPalette(Field->palette(), FFocusColor));
    // A check box does not fill its background by default; autofill makes the Window colour
    // visible.
    if (qobject_cast<QCheckBox*>(Field)) Field->setAutoFillBackground(true);
}
