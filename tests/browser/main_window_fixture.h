// The main window connected as scott to a new embedded database in the
// test's folder, shown as the user has it (the alias screen that opens with it
// closed again), with a way to run SQL on the window's connection.
#pragma once

#include "screens_fixture.h"

#include "db/tools/db_create.h"

#include <QTimer>

#include <string>

class TMainWindowFixture : public TScreensTest {
protected:
    // Call as ASSERT_NO_FATAL_FAILURE(ShowMainWindow("x.db")).
    void ShowMainWindow(const std::string& DbName)
    {
        DbPath = MakeDatabase(DbName);
        CreateScreens();
        FormAlias->Timer1->stop();
        Main = FormTblMntDbEx;
        ASSERT_TRUE(DMInput->DbExConnect(Alias(), "scott", "tiger"));
        Main->show();
        ASSERT_TRUE(WaitFor([this] { return !Ui.ModalForms.empty(); }));
        Ui.ModalForms.clear();
        ASSERT_TRUE(Ui.Messages.empty());
    }

    // A new database Name in the test's folder (user scott, password tiger).
    std::string MakeDatabase(const std::string& Name)
    {
        const std::string Path = Root + "/" + Name;
        Db_CreateDatabase(Path, "scott", "tiger", TPasswordCost::Minimal);
        return Path;
    }
    std::string Alias() const { return "sqlite:" + DbPath; }

    void Exec(const std::string& Utf8Sql)
    {
        TSQLQuery Query(&DMInput->SQLConnection1);
        Query.SQL.Add(Cs_Utf8ToSjis(Utf8Sql));
        Query.ExecSQL();
    }

    std::string DbPath;
    TFormTblMntDbEx* Main = nullptr;
};
