// How the controls compare and find names: blanks (characters up to U+0020)
// trimmed at both ends, single-byte letters compared without case.
#pragma once

#include <QString>

class QWidget;

QString BlankTrimmed(const QString& Text);
// True when A and B name the same control.
bool SameControlName(const QString& A, const QString& B);
// The first widget inside Root (Root itself excluded) whose objectName is
// Name, in creation order; nullptr when Name is blank or no widget has it.
QWidget* FindNamedWidget(const QWidget* Root, const QString& Name);
