// A test with the whole program's screens, created as at program start in a
// settings folder of its own, with the user-interface recorder answering
// every dialog. Settings files can be prepared before the screens exist.
#pragma once

#include "app/appsettings.h"
#include "app/shell/program.h"
#include "browser/formtblmntdbex.h"
#include "common/cs_com6b.h"
#include "common/cs_globals.h"
#include "common/cs_sjis.h"
#include "common/ui/cs_ui.h"
#include "db/dminput.h"
#include "db/ui/formalias.h"
#include "screens/fmabout.h"
#include "screens/formdispformat.h"
#include "sqlwork/formmemo.h"
#include "srcgen/formsmake.h"
#include "tableinfo/formtblinf.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

class TScreensTest : public ::testing::Test {
protected:
    TScreensTest()
    {
        std::string Pattern = (std::filesystem::temp_directory_path() / "tblmnt-screens-XXXXXX").string();
        if (!mkdtemp(Pattern.data())) std::abort();
        Root = Pattern;
        Base = Root + "/base";
        OldDir = std::filesystem::current_path();
        setenv("TBLMNT_BASE", Base.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (Root + "/config").c_str(), 1);
        unsetenv("TNS_ADMIN");
        unsetenv("ORACLE_HOME");
    }

    ~TScreensTest() override
    {
        DeleteScreens();
        std::filesystem::current_path(OldDir);
        unsetenv("TBLMNT_BASE");
        unsetenv("XDG_CONFIG_HOME");
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }

    void CreateScreens() { TblMnt_CreateScreens(); }

    void DeleteScreens() { TblMnt_DeleteScreens(); }

    // A settings file under the base path (created with its folder).
    std::string SettingsFile(const std::string& Name) const { return Base + "/ENV/" + Name; }
    void WriteSetting(const std::string& Name, const char* Section, const char* Key, const std::string& Utf8Value)
    {
        std::filesystem::create_directories(Base + "/ENV");
        Cs_IniWrite(SettingsFile(Name), Section, Key, Cs_Utf8ToSjis(Utf8Value));
    }
    std::string ReadSetting(const std::string& Name, const char* Section, const char* Key) const
    {
        return Cs_SjisToUtf8(Cs_IniRead(SettingsFile(Name), Section, Key, "<missing>"));
    }
    static std::string FileBytes(const std::string& Path)
    {
        std::ifstream In(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), {});
    }

    // Lets events run until Done() holds or Milliseconds pass; true when done.
    static bool WaitFor(const std::function<bool()>& Done, int Milliseconds = 5000)
    {
        QDeadlineTimer Deadline(Milliseconds);
        while (!Done()) {
            if (Deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // A control of the main window found by its object name (its own, not
    // one of the same name on another screen); a missing one fails the test.
    template <class T>
    static T* MainControl(const char* Name)
    {
        if (FormTblMntDbEx)
            for (T* Control : FormTblMntDbEx->findChildren<T*>(QString::fromLatin1(Name)))
                if (Control->window() == FormTblMntDbEx) return Control;
        throw std::logic_error(std::string("the main window has no control named ") + Name);
    }

    std::vector<std::string> MessagesUtf8() const
    {
        std::vector<std::string> Result;
        for (const std::string& Text : Ui.Texts()) Result.push_back(Cs_SjisToUtf8(Text));
        return Result;
    }

    std::string Root;
    std::string Base;
    std::filesystem::path OldDir;
    TUiRecorder Ui;
};
