// TNumEdit: a right-aligned numeric entry field. Keys only ever append to the
// end of the number; the display may carry thousand separators, Text() never.
#pragma once

#include <QLineEdit>

class TNumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int IntegerLength READ IntegerLength WRITE SetIntegerLength)
    Q_PROPERTY(int DecimalLength READ DecimalLength WRITE SetDecimalLength)
    Q_PROPERTY(bool Minus READ Minus WRITE SetMinus)
    Q_PROPERTY(bool Comma READ Comma WRITE SetComma)
    Q_PROPERTY(bool ZeroFixed READ ZeroFixed WRITE SetZeroFixed)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    explicit TNumEdit(QWidget* Parent = nullptr);

    int IntegerLength() const { return FIntegerLength; }
    void SetIntegerLength(int Value);
    int DecimalLength() const { return FDecimalLength; }
    void SetDecimalLength(int Value);
    bool Minus() const { return FMinus; }
    void SetMinus(bool Value) { FMinus = Value; }
    bool Comma() const { return FComma; }
    void SetComma(bool Value);
    bool ZeroFixed() const { return FZeroFixed; }
    void SetZeroFixed(bool Value) { FZeroFixed = Value; }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool Value) { setReadOnly(Value); }
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }

    // The plain number ("-1234.5"), padded with leading zeros when ZeroFixed.
    QString Text() const;
    // Trims and normalises Text, then displays it.
    void SetText(const QString& Text);
    double Value() const;
    void SetValue(double Value);

    // The normal form of a typed or assigned number: blanks and separators
    // gone, one leading minus, one decimal point, no superfluous leading zeros.
    static QString Normalize(const QString& Text);

signals:
    // Every change accepted from the keyboard.
    void Change();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;

private:
    bool AcceptsDigit() const;
    void SetPlain(const QString& Plain, bool Typed);
    void Redisplay();
    void TakeDisplayedText(); // after a cut, paste or erase by the edit itself
    QString Displayed(const QString& Plain) const;

    QString FPlain;
    int FIntegerLength = 9;
    int FDecimalLength = 3;
    bool FMinus = true;
    bool FComma = true;
    bool FZeroFixed = false;
    bool FAutoSelect = true;
};
