// Japanese screen fonts and Qt's own texts in Japanese.
//
// The screens ask for the Windows faces "ＭＳ ゴシック" (fixed pitch),
// "ＭＳ Ｐゴシック" (proportional) and "ＭＳ 明朝", which Linux does not have;
// they are substituted by the installed Noto CJK faces of the same kind, so a
// fixed-pitch request stays fixed pitch (the SQL editor lines up columns).
#pragma once

void InstallJapaneseFontSubstitutes();

// Loads Qt's Japanese translations (qtbase_ja from Qt's translations folder)
// into the application, so the standard dialogs and buttons speak Japanese
// like the rest of the program, whatever the user's locale, and makes
// Japanese Qt's default locale (the file kinds a file dialog names). False
// when they are not installed (Debian: qt6-translations-l10n); the texts stay
// English.
bool InstallQtJapaneseTranslations();
