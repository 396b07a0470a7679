/*
 * Reads and writes the main window's settings in two INI files of the settings folder: the
 * auto-connect flag in ENV.ini, and the four recent-table captions and the alias in BC.ini.
 * Reading passes each field's current value, in Shift-JIS, as the default, so a missing key leaves
 * the field as it was. Writing tries every key on its own and gathers each file whose write raised
 * TIniWriteError, once per file. SavingFailedMessage then lists those files under one error line.
 */
#include "browser/main_settings.h"

#include "app/appsettings.h"
#include "common/cs_com6b.h"
#include "common/cs_sjis.h"
#include "common/ui/cs_qtext.h"

#include <algorithm>

namespace {

const char* const RecentKeys[4] = {"T1", "T2", "T3", "T4"};

void NoteFailure(std::vector<std::string>& Failed, const std::string& File)
{
    // A linear search keeps the list free of duplicates, so a file that fails on several keys is
    // named once.
    if (std::find(Failed.begin(), Failed.end(), File) == Failed.end()) Failed.push_back(File);
}

void TryWrite(std::vector<std::string>& Failed, const std::string& File, const char* Section, const char* Key,
              const std::string& Value)
{
    // Catching here, key by key, lets the later writes go ahead after one fails; any other
    // exception still propagates.
    try {
        Cs_IniWrite(File, Section, Key, Value);
    } catch (const TIniWriteError&) {
        NoteFailure(Failed, File);
    }
}

} // namespace

void ReadMainSettings(TMainSettings& Settings)
{
    const std::string Env = App_SettingsFile("\\ENV\\ENV.ini");
    const std::string Bc = App_SettingsFile("\\ENV\\BC.ini");
    // Anything but "0" means on, so a stray value keeps auto-connect ticked.
    Settings.AutoConnect = Cs_IniRead(Env, "ENV", "AUTOC", "1") != "0";
    for (int I = 0; I < 4; ++I)
        Settings.Recent[I] = Cs_SjisToQ(Cs_IniRead(Bc, "DB", RecentKeys[I], Cs_QToSjis(Settings.Recent[I])));
    Settings.Alias = Cs_SjisToQ(Cs_IniRead(Bc, "ALIAS", "ALIAS", Cs_QToSjis(Settings.Alias)));
}

std::vector<std::string> WriteMainSettings(const TMainSettings& Settings)
{
    std::vector<std::string> Failed;
    const std::string Env = App_SettingsFile("\\ENV\\ENV.ini");
    const std::string Bc = App_SettingsFile("\\ENV\\BC.ini");
    TryWrite(Failed, Env, "ENV", "AUTOC", Settings.AutoConnect ? "1" : "0");
    for (int I = 0; I < 4; ++I) TryWrite(Failed, Bc, "DB", RecentKeys[I], Cs_QToSjis(Settings.Recent[I]));
    TryWrite(Failed, Bc, "ALIAS", "ALIAS", Cs_QToSjis(Settings.Alias));
    return Failed;
}

std::string SavingFailedMessage(const std::vector<std::string>& Failed)
{
    // Only the message is converted; the file names are appended as they are, each on its own CRLF
    // line.
    std::string Text = Cs_Utf8ToSjis("*E:設定を保存できませんでした。");
    for (const std::string& File : Failed) Text += "\r\n" + File;
    return Text;
}

void AddFailedFiles(std::vector<std::string>& Failed, const std::vector<std::string>& Files)
{
    for (const std::string& File : Files) NoteFailure(Failed, File);
}
