/*
 * Maps the Windows Japanese font names that the screens request onto installed CJK families, and
 * makes the Gothic substitute at 10 points the application's default font.
 */
#include "fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {

// The first installed family of Candidates, or the first candidate when none is.
QString FirstInstalled(const QStringList& Candidates)
{
    const QStringList Families = QFontDatabase::families();
    for (const QString& Name : Candidates)
        if (Families.contains(Name, Qt::CaseInsensitive)) return Name;
    // When no candidate is installed, the first one is still returned, so every substitution names
    // some family.
    return Candidates.first();
}

} // namespace

void InstallJapaneseFontSubstitutes()
{
    const QString Gothic = FirstInstalled({"Noto Sans CJK JP", "Noto Sans JP", "IPAGothic", "VL Gothic"});
    // The Mincho list ends with the chosen Gothic, so without a serif font the serif names fall
    // back to the Gothic family.
    const QString Mincho = FirstInstalled({"Noto Serif CJK JP", "Noto Serif JP", "IPAMincho", Gothic});
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ ゴシック"), Gothic);
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐゴシック"), Gothic);
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ 明朝"), Mincho);
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐ明朝"), Mincho);

    QFont Base(QString::fromUtf8("ＭＳ ゴシック"));
    Base.setPointSize(10);
    QApplication::setFont(Base);
}
