#include "app/shell/fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace {

// The first installed family of Candidates, or the first candidate when none is.
QString FirstInstalled(const QStringList& Candidates)
{
    const QStringList Families = QFontDatabase::families();
    for (const QString& Name : Candidates)
        if (Families.contains(Name, Qt::CaseInsensitive)) return Name;
    return Candidates.first();
}

} // namespace

void InstallJapaneseFontSubstitutes()
{
    const QString Mono = FirstInstalled({"Noto Sans Mono CJK JP", "IPAGothic", "VL Gothic", "Noto Sans CJK JP"});
    const QString Gothic = FirstInstalled({"Noto Sans CJK JP", "Noto Sans JP", "IPAPGothic", "VL PGothic", Mono});
    const QString Mincho = FirstInstalled({"Noto Serif CJK JP", "Noto Serif JP", "IPAMincho", Gothic});
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ ゴシック"), Mono);
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐゴシック"), Gothic);
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ 明朝"), Mincho);
    QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐ明朝"), Mincho);

    // Captions and labels in the proportional face; a screen that needs
    // fixed pitch asks for it by name.
    QFont Base(QString::fromUtf8("ＭＳ Ｐゴシック"));
    Base.setPointSize(10);
    QApplication::setFont(Base);
}

bool InstallQtJapaneseTranslations()
{
    auto* Translator = new QTranslator(QCoreApplication::instance());
    if (!Translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete Translator;
        return false;
    }
    QCoreApplication::installTranslator(Translator);
    // Qt's own texts that come with the locale (the kinds of files in a file
    // dialog) in Japanese too.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    return true;
}
