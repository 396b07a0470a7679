// TMCCBoxEx: a drop-down list whose entries are comma-text lines shown as rows
// of cells, one cell per column of Columns. The text field shows the
// TargetColumn value of the selected entry; reading an entry back gives its
// whole line.
//
// Entries as lines go through AddItem/InsertItem/SetItems and Item/Items.
// QComboBox's own addItem/itemText keep their meaning (one shown text per
// entry), whichever type the caller holds the box by.
#pragma once

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QList>
#include <QStringList>

class QStandardItemModel;
class QTableView;

// One column of the drop-down.
struct TMCColumn {
    int Width = 145;
    QColor Color;        // invalid: the list's own background
    QFont Font;
    bool HasFont = false; // false: the list's own font
};

class TMCCBoxEx : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int TargetColumn READ TargetColumn WRITE SetTargetColumn)
    Q_PROPERTY(bool CanEdit READ CanEdit WRITE SetCanEdit)
    Q_PROPERTY(bool DropDownFlg READ DropDownFlg WRITE SetDropDownFlg)
    Q_PROPERTY(QString InputName READ InputName WRITE SetInputName)
    Q_PROPERTY(int TargetInput READ TargetInput WRITE SetTargetInput)
    Q_PROPERTY(int Indent READ Indent WRITE SetIndent)
    Q_PROPERTY(int RefMode READ RefMode WRITE SetRefMode)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)

public:
    enum { rmNormal = 0 };
    // TargetInput value that passes the entry's index instead of a column.
    static constexpr int TargetInputIndex = 255;

    explicit TMCCBoxEx(QWidget* Parent = nullptr);

    QList<TMCColumn> Columns() const { return FColumns; }
    void SetColumns(const QList<TMCColumn>& Columns);
    int TargetColumn() const { return FTargetColumn; }
    void SetTargetColumn(int Value);
    bool CanEdit() const { return isEditable(); }
    void SetCanEdit(bool Value);
    bool DropDownFlg() const { return FDropDownFlg; }
    void SetDropDownFlg(bool Value) { FDropDownFlg = Value; }
    QString InputName() const { return FInputName; }
    void SetInputName(const QString& Value);
    int TargetInput() const { return FTargetInput; }
    void SetTargetInput(int Value) { FTargetInput = Value; PassToInput(); }
    int Indent() const { return FIndent; }
    void SetIndent(int Value) { FIndent = Value; }
    int RefMode() const { return FRefMode; }
    void SetRefMode(int Value) { FRefMode = Value; }

    // Entries as whole lines.
    QStringList Items() const;
    void SetItems(const QStringList& Lines);
    // Empty when Index is out of range; an entry added through QComboBox's
    // own functions is the one text it was given.
    QString Item(int Index) const;
    void AddItem(const QString& Line);
    void InsertItem(int Index, const QString& Line);
    void ClearItems();

    // The values of entry Index (empty when out of range).
    QStringList ItemValues(int Index) const;

    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int Index);
    // The text field. Assigning selects the first entry whose TargetColumn
    // value equals the text, else no entry, keeping the text.
    QString Text() const;
    void SetText(const QString& Text);

    void showPopup() override;
    void hidePopup() override;

protected:
    void changeEvent(QEvent* Event) override;

private:
    QStandardItemModel* Model() const;
    void EnsureModelColumns(int Count);
    void ApplyColumns();
    void EditTextChanged(const QString& Text);
    void PassToInput();
    void EntryActivated();
    QWidget* InputControl() const;

    QList<TMCColumn> FColumns;
    QTableView* FView = nullptr;
    int FTargetColumn = 0;
    bool FDropDownFlg = true;
    QString FInputName;
    int FTargetInput = 0;
    int FIndent = 0;
    int FRefMode = rmNormal;
    bool FPopupClosing = false;
    bool FMatching = false;
};
