// TScrollBoxEx: a scrolling panel holding a screen's fields. It moves the
// input focus through them with Enter, Tab, Up and a further key in the order
// of NameTables, and colours the focused field.
//
// Fields are placed on Content() (a layout may be set on it). Each field
// placed there appends the line "name,number" to NameTables (a control with a
// blank name adds nothing; the name is taken when the box next uses the list,
// so it may be set right after construction). Removing a field deletes its
// lines. A screen may also replace the whole list.
#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QScrollArea>
#include <QStringList>

#include <functional>

class QKeyEvent;

class TScrollBoxEx : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(QStringList NameTables READ NameTables WRITE SetNameTables)
    Q_PROPERTY(bool NextEnter READ NextEnter WRITE SetNextEnter)
    Q_PROPERTY(bool NextTab READ NextTab WRITE SetNextTab)
    Q_PROPERTY(bool PriorUp READ PriorUp WRITE SetPriorUp)
    Q_PROPERTY(int PriorKeyCode READ PriorKeyCode WRITE SetPriorKeyCode)
    Q_PROPERTY(bool SKipReadOnly READ SKipReadOnly WRITE SetSKipReadOnly)
    Q_PROPERTY(bool EndFirstFlg READ EndFirstFlg WRITE SetEndFirstFlg)
    Q_PROPERTY(bool FocusColorChange READ FocusColorChange WRITE SetFocusColorChange)
    Q_PROPERTY(QColor FocusColor READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(bool FunctionFlg READ FunctionFlg WRITE SetFunctionFlg)
    Q_PROPERTY(int ItemMax READ ItemMax WRITE SetItemMax)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)

public:
    explicit TScrollBoxEx(QWidget* Parent = nullptr);
    ~TScrollBoxEx() override;

    // The panel the fields are placed on.
    QWidget* Content() const { return FContent; }

    QStringList NameTables() const;
    void SetNameTables(const QStringList& Lines);

    bool NextEnter() const { return FNextEnter; }
    void SetNextEnter(bool Value) { FNextEnter = Value; }
    bool NextTab() const { return FNextTab; }
    void SetNextTab(bool Value) { FNextTab = Value; }
    bool PriorUp() const { return FPriorUp; }
    void SetPriorUp(bool Value) { FPriorUp = Value; }
    // A virtual-key number (36 is Home); 0 for none.
    int PriorKeyCode() const { return FPriorKeyCode; }
    void SetPriorKeyCode(int Value) { FPriorKeyCode = Value; }
    bool SKipReadOnly() const { return FSKipReadOnly; }
    void SetSKipReadOnly(bool Value) { FSKipReadOnly = Value; }
    bool EndFirstFlg() const { return FEndFirstFlg; }
    void SetEndFirstFlg(bool Value) { FEndFirstFlg = Value; }
    bool FocusColorChange() const { return FFocusColorChange; }
    void SetFocusColorChange(bool Value);
    QColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(const QColor& Value);
    bool FunctionFlg() const { return FFunctionFlg; }
    void SetFunctionFlg(bool Value) { FFunctionFlg = Value; }
    int ItemMax() const { return FItemMax; }
    void SetItemMax(int Value) { FItemMax = Value; }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value) { FItemIndex = Value; }

    QWidget* PriorName() const { return FPriorName; }
    void SetPriorName(QWidget* Value) { FPriorName = Value; }
    QWidget* NextName() const { return FNextName; }
    void SetNextName(QWidget* Value) { FNextName = Value; }
    QWidget* PriorStop() const { return FPriorStop; }
    void SetPriorStop(QWidget* Value) { FPriorStop = Value; }
    QWidget* NextStop() const { return FNextStop; }
    void SetNextStop(QWidget* Value) { FNextStop = Value; }

    // The box's own key handler: called with a Qt key before the box moves
    // (PageUp and PageDown only while EndFirstFlg is off), and with PageUp or
    // PageDown when a move runs past the first or last field and there is no
    // PriorName or NextName. Setting Key to 0 consumes the key.
    std::function<void(int& Key, Qt::KeyboardModifiers Modifiers)> OnKeyDown;

    // Focus the first or last field of the order that can take it.
    bool FocusFirst();
    bool FocusLast();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    enum class TMove { Prior, Next };
    struct TPending { QPointer<QWidget> Widget; const QObject* Raw; int Number; };
    struct TColoured { QPointer<QWidget> Widget; QPalette Palette; bool OwnPalette; bool AutoFill; };

    void Watch(QWidget* W);
    void Placed(QWidget* W);
    void Removed(const QObject* Raw);
    void FlushPlacements() const;
    int LineOf(const QString& Name) const;
    QWidget* FieldOf(QWidget* W) const;
    bool HandleKey(QWidget* Receiver, QKeyEvent* Event);
    bool Move(QWidget* Field, TMove Direction);
    bool FocusFrom(int Line, TMove Direction);
    bool CanTakeFocus(QWidget* W) const;
    void FocusOutside(QWidget* Target, TMove Direction);
    bool Scroll(int Pages);
    void FocusChanged(QWidget* Old, QWidget* Now);
    void RestoreColour();

    QWidget* FContent;
    mutable QStringList FNameTables;
    mutable QList<TPending> FPending;
    QHash<const QObject*, QString> FNames; // placed fields, by address: readable while they die
    bool FNextEnter = true;
    bool FNextTab = true;
    bool FPriorUp = true;
    int FPriorKeyCode = 0;
    bool FSKipReadOnly = false;
    bool FEndFirstFlg = true;
    bool FFocusColorChange = true;
    QColor FFocusColor = Qt::yellow;
    bool FFunctionFlg = false;
    int FItemMax = 1;
    int FItemIndex = 0;
    QPointer<QWidget> FPriorName, FNextName, FPriorStop, FNextStop;
    TColoured FColoured;
    bool FDestroying = false;
    bool FForwarding = false; // a function key is being handed to its control
};
