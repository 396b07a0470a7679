// TSpBtn2: a toggle button with two captions (and optionally two pictures).
// Buttons under the same parent with the same non-zero GroupIndex form a group
// in which at most one is down. A plain checkable button joins a group by
// carrying a "GroupIndex" property and calling TSpBtn2::ReleaseGroup when it
// goes down.
#pragma once

#include <QIcon>
#include <QToolButton>

class TSpBtn2 : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString OnStr READ OnStr WRITE SetOnStr)
    Q_PROPERTY(QString OffStr READ OffStr WRITE SetOffStr)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool ChgImg READ ChgImg WRITE SetChgImg)

public:
    explicit TSpBtn2(QWidget* Parent = nullptr);

    QString OnStr() const { return FOnStr; }
    void SetOnStr(const QString& Value) { FOnStr = Value; }
    QString OffStr() const { return FOffStr; }
    void SetOffStr(const QString& Value) { FOffStr = Value; }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
    bool ChgImg() const { return FChgImg; }
    void SetChgImg(bool Value) { FChgImg = Value; }
    QIcon OnImg() const { return FOnImg; }
    void SetOnImg(const QIcon& Value) { FOnImg = Value; }
    QIcon OffImg() const { return FOffImg; }
    void SetOffImg(const QIcon& Value) { FOffImg = Value; }

    bool Down() const { return isChecked(); }
    // Sets the state without touching the caption; going down releases the
    // rest of the group.
    void SetDown(bool Value);

    // Releases every other checkable button of Pressed's group (same parent,
    // same non-zero "GroupIndex" property). Their captions stay as they are.
    static void ReleaseGroup(QAbstractButton* Pressed);

protected:
    // A click: new down state first, then the caption (and picture), then
    // the click signals.
    void nextCheckState() override;

private:
    QString FOnStr, FOffStr;
    QIcon FOnImg, FOffImg;
    int FGroupIndex = 1;
    bool FAllowAllUp = true;
    bool FChgImg = false;
};
