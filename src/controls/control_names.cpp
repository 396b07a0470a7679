/*
 * Compares control names after trimming blanks at both ends, folding only the letters a to z to
 * capitals. It also finds a widget under a root by such a name.
 */
#include "controls/control_names.h"

#include <QWidget>

namespace {
bool IsBlank(QChar C) { return C.unicode() <= 0x20; }
// Only a to z are folded, so letters outside that range must match case exactly.
QChar FoldAscii(QChar C) { return (C >= u'a' && C <= u'z') ? QChar(C.unicode() - 0x20) : C; }
}

QString BlankTrimmed(const QString& Text)
{
    qsizetype First = 0, Last = Text.size();
    while (First < Last && IsBlank(Text[First])) ++First;
    while (Last > First && IsBlank(Text[Last - 1])) --Last;
    return Text.mid(First, Last - First);
}

bool SameControlName(const QString& A, const QString& B)
{
    const QString X = BlankTrimmed(A), Y = BlankTrimmed(B);
    if (X.size() != Y.size()) return false;
    for (qsizetype I = 0; I < X.size(); ++I)
        if (FoldAscii(X[I]) != FoldAscii(Y[I])) return false;
    return true;
}

QWidget* FindNamedWidget(const QWidget* Root, const QString& Name)
{
    if (!Root || BlankTrimmed(Name).isEmpty()) return nullptr;
    // findChildren searches every level below Root, and the first match in its order is returned.
    const auto All = Root->findChildren<QWidget*>();
    for (QWidget* W : All)
        if (SameControlName(W->objectName(), Name)) return W;
    return nullptr;
}
