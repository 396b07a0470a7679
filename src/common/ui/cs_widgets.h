// Building the screens' widgets: captions written in this program's source
// (UTF-8) and object names, by which the screens' tests find their controls.
#pragma once

#include <QString>
#include <QWidget>

// A caption or message written in the source, as the widgets take it.
inline QString U(const char* Utf8) { return QString::fromUtf8(Utf8); }

// A widget of class T under Parent, named Name.
template <class T>
T* Cs_Named(QWidget* Parent, const char* Name)
{
    T* W = new T(Parent);
    W->setObjectName(QString::fromLatin1(Name));
    return W;
}

// A named control with a caption and an optional hint.
template <class T>
T* Cs_Captioned(QWidget* Parent, const char* Name, const char* Caption, const char* Hint = nullptr)
{
    auto* W = Cs_Named<T>(Parent, Name);
    W->setText(U(Caption));
    if (Hint) W->setToolTip(U(Hint));
    return W;
}
