// The database layer's own messages, in Japanese, in one place. The texts are
// UTF-8 like every message of the layer (EDatabaseError). What the database
// itself says is passed on as it is around them: Oracle's "ORA-nnnnn: ..."
// errors and the engines' own texts (given here as Detail or Why).
#pragma once

#include <string>

namespace DbMessage {

// ---- Queries and data sets -------------------------------------------------------
std::string NoConnection();
std::string NotAQuery();
std::string FieldNotFound(const std::string& Name);
std::string NotAnInteger(const std::string& Text);
std::string NotANumber(const std::string& Text);
std::string ReadSessionTakesNoTransactions();
std::string TransactionActive();
std::string NoDriverForAlias(const std::string& Database);
// A number setting of the connection (Setting as NAME=VALUE).
std::string SettingNotWholeNumber(const std::string& Setting);
std::string SettingTooLarge(const std::string& Setting);

// ---- The embedded engine's connection ---------------------------------------------
std::string AliasWithoutFile();
std::string DatabaseFileMissing(const std::string& Path);
std::string DatabaseFileIsFolder(const std::string& Path);
std::string DatabaseFileNotOpened(const std::string& Path, const std::string& Why);
std::string NotADatabaseFile(const std::string& Path);
std::string NoOwnerRecord(const std::string& Path);
std::string EmptyOwnerRecord(const std::string& Path);
std::string BadBusyTimeout(const std::string& Text);
std::string PasswordLibraryFailed();
std::string PasswordNotHashed();

// A lock of another process, with the engine's own text as Detail.
std::string ChangedSinceReading(const std::string& Detail);
std::string BeingRecovered(const std::string& Detail);
std::string LockedGaveUp(int WaitedMs, const std::string& Detail);
std::string LockedWhileReading(const std::string& Detail);
std::string LockedRefused(const std::string& Detail);

// ---- The Oracle client --------------------------------------------------------------
// Why: the parts below, joined by "; ".
std::string OracleLibraryMissing(const std::string& Why);
// LoaderPath and OracleHome empty when not set.
std::string OracleLibraryNotFound(const std::string& LoaderPath, const std::string& OracleHome);
std::string OracleLibraryNotLoadable(const std::string& File, const std::string& Reason);
std::string OracleLibraryTooOld(const std::string& File, const std::string& MissingCalls);
std::string OracleEnvironmentFailed(const std::string& Why);
std::string OracleEnvironmentStatus(int Status);
std::string OracleHandleFailed(const std::string& Why);
std::string OracleErrorWithoutText();
std::string OracleInvalidHandle();
std::string OracleNoData();
std::string OracleNeedData();
std::string OracleStillExecuting();
std::string OracleUnexpectedStatus(int Status);
std::string OracleNumberUnreadable(const std::string& Column);

} // namespace DbMessage
