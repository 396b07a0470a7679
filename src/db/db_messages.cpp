/*
 * Builds the database layer's user-facing texts, each a Japanese std::string assembled from its
 * arguments. The fragments at file scope are appended to the lock and recovery refusals so that
 * each ends alike: a note that the statement was not run, then what to do. Nothing here keeps
 * state or raises.
 */
#include "db/db_messages.h"

namespace {
// Follows the detail of every lock or recovery refusal below, then one of the two remedies that
// come next.
const char* const NotCarriedOut = "文は実行していません。";
const char* const TryAgain = "やり直して下さい。";
// The remedy for the two refusals caused by this session still reading: its open results must be
// closed first.
const char* const CloseResultsAndTryAgain = "開いている結果を閉じてからやり直して下さい。";
// Appended where no database of the expected kind exists yet: a missing file, or a file without an
// owner record.
const char* const CreateWith = "tblmnt --create-database PATH --user NAME で作成して下さい。";
} // namespace

namespace DbMessage {

std::string NoConnection() { return "問合せにデータベースの接続がありません。"; }

std::string NotAQuery() { return "この文は行を返さないため、問合せとして開けません。"; }

std::string FieldNotFound(const std::string& Name) { return "列 '" + Name + "' がありません。"; }

std::string NotAnInteger(const std::string& Text) { return "'" + Text + "' は整数ではありません。"; }

std::string NotANumber(const std::string& Text) { return "'" + Text + "' は数値ではありません。"; }

std::string ReadSessionTakesNoTransactions()
{
    return "読み取り用のセッションではトランザクションを始められません。変更は主セッションで行います。";
}

std::string TransactionActive() { return "トランザクションはもう始まっています。"; }

std::string NoDriverForAlias(const std::string& Database)
{
    return "別名 " + Database + " に接続できるデータベースドライバがありません。";
}

std::string SettingNotWholeNumber(const std::string& Setting)
{
    return "設定 " + Setting + " は 0 以上の整数ではありません。";
}

std::string SettingTooLarge(const std::string& Setting) { return "設定 " + Setting + " は大きすぎます。"; }

// Points to the sqlite:PATH alias form that the embedded engine is reached with.
std::string AliasWithoutFile() { return "別名にデータベースファイルの名前がありません。sqlite:PATH の形で書いて下さい。"; }

std::string DatabaseFileMissing(const std::string& Path)
{
    return "データベースファイル " + Path + " がありません。別名を確かめるか、" + CreateWith;
}

std::string DatabaseFileIsFolder(const std::string& Path)
{
    return "データベースファイル " + Path + " はフォルダーです。データベースファイルではありません。";
}

std::string DatabaseFileNotOpened(const std::string& Path, const std::string& Why)
{
    return "データベースファイル " + Path + " を開けません: " + Why;
}

std::string NotADatabaseFile(const std::string& Path) { return "ファイル " + Path + " はデータベースファイルではありません。"; }

// Only a missing owner record gets the hint to create the database; an empty record does not.
std::string NoOwnerRecord(const std::string& Path)
{
    return "ファイル " + Path + " は TblMnt のデータベースではありません（所有者の記録がありません）。" + CreateWith;
}

std::string EmptyOwnerRecord(const std::string& Path)
{
    return "ファイル " + Path + " は TblMnt のデータベースではありません（所有者の記録が空です）。";
}

// States the accepted range, 0 to 600000 milliseconds, then repeats the text that was given.
std::string BadBusyTimeout(const std::string& Text)
{
    return "BusyTimeout には 0 から 600000 までのミリ秒数を書いて下さい: " + Text;
}

std::string PasswordLibraryFailed() { return "パスワードのライブラリ (libsodium) を初期化できません。"; }

std::string PasswordNotHashed() { return "パスワードのハッシュを作れません（メモリ不足）。"; }

std::string ChangedSinceReading(const std::string& Detail)
{
    return "このセッションが読み始めた後に他のプロセスがデータベースファイルを変更したため、読んでいる古い状態には書き込めません ("
           + Detail + ")。" + NotCarriedOut + CloseResultsAndTryAgain;
}

std::string BeingRecovered(const std::string& Detail)
{
    return "他のプロセスが書き込みの途中で止まったため、データベースファイルを回復しています (" + Detail + ")。" + NotCarriedOut
           + TryAgain;
}

// WaitedMs is printed as a plain number: 5000 gives 「5000 ミリ秒待ちましたが解けません」.
std::string LockedGaveUp(int WaitedMs, const std::string& Detail)
{
    return "データベースファイルは他のプロセスがロックしています。" + std::to_string(WaitedMs) + " ミリ秒待ちましたが解けません ("
           + Detail + ")。" + NotCarriedOut + TryAgain;
}

std::string LockedWhileReading(const std::string& Detail)
{
    return "データベースファイルは他のプロセスがロックしています。このセッションはまだファイルを読んでいるため、ロックを待てません ("
           + Detail + ")。" + NotCarriedOut + CloseResultsAndTryAgain;
}

std::string LockedRefused(const std::string& Detail)
{
    return "データベースファイルは他のプロセスがロックしています。エンジンが待たずに断りました (" + Detail + ")。" + NotCarriedOut
           + TryAgain;
}

// The full guidance on making libclntsh.so loadable: install Instant Client with libaio, and add
// its folder to LD_LIBRARY_PATH or ldconfig or set ORACLE_HOME. It also says where tnsnames.ora is
// read from, and that Easy Connect needs no name file.
std::string OracleLibraryMissing(const std::string& Why)
{
    return "Oracle クライアントのライブラリ libclntsh.so を読み込めないため (" + Why
           + ")、Oracle のデータベースには接続できません。Oracle Instant Client（Basic または Basic Light のパッケージと、"
             "それが使う libaio のパッケージ）をインストールし、ライブラリが見つかるようにして下さい: そのフォルダーを "
             "LD_LIBRARY_PATH かローダーの設定 (ldconfig) に加えるか、lib フォルダーにそれがある Oracle クライアントの"
             "インストール先を ORACLE_HOME に設定します。ネットサービス名は TNS_ADMIN のフォルダー（または "
             "$ORACLE_HOME/network/admin）の tnsnames.ora から読みます。Easy Connect の host:port/service には名前の"
             "ファイルは要りません。組み込みのデータベースには sqlite:PATH の形の別名で接続します。";
}

// An empty LoaderPath or OracleHome is shown as 未設定 (not set) rather than left blank: an unset
// ORACLE_HOME gives 「(ORACLE_HOME: 未設定)」.
std::string OracleLibraryNotFound(const std::string& LoaderPath, const std::string& OracleHome)
{
    const std::string Unset = "未設定";
    return "ローダーの検索パス (LD_LIBRARY_PATH: " + (LoaderPath.empty() ? Unset : LoaderPath)
           + ") にも $ORACLE_HOME/lib (ORACLE_HOME: " + (OracleHome.empty() ? Unset : OracleHome) + ") にもありません";
}

std::string OracleLibraryNotLoadable(const std::string& File, const std::string& Reason)
{
    return File + " はありますが読み込めません: " + Reason;
}

// MissingCalls names the entry points the library lacks; the text then calls the library older
// than client release 11.1.
std::string OracleLibraryTooOld(const std::string& File, const std::string& MissingCalls)
{
    return File + " には " + MissingCalls + " がなく、クライアントのリリース 11.1 より古いものです";
}

std::string OracleEnvironmentFailed(const std::string& Why)
{
    return "Oracle クライアントが文字セット AL32UTF8 の環境を作れません (" + Why + ")。";
}

// Renders a bare status number, such as 状態 -1, where no text explains the status.
std::string OracleEnvironmentStatus(int Status) { return "状態 " + std::to_string(Status); }

// An empty Why ends the sentence at once; otherwise Why follows in parentheses, so Why = "x" gives
// "...できません (x)。".
std::string OracleHandleFailed(const std::string& Why)
{
    return "Oracle クライアントがハンドルを確保できません" + (Why.empty() ? std::string("。") : " (" + Why + ")。");
}

std::string OracleErrorWithoutText() { return "Oracle クライアントがテキストのないエラーを返しました。"; }

// This function and the next three each name the OCI status constant they report, so the code can
// be recognised.
std::string OracleInvalidHandle() { return "Oracle クライアントがハンドルを無効として断りました (OCI_INVALID_HANDLE)。"; }

std::string OracleNoData() { return "Oracle クライアントが、データのあるべき所でデータがないと返しました (OCI_NO_DATA)。"; }

std::string OracleNeedData() { return "Oracle クライアントが実行時のデータを求めました (OCI_NEED_DATA)。"; }

std::string OracleStillExecuting() { return "Oracle クライアントはまだ実行中です (OCI_STILL_EXECUTING)。"; }

// Any other status is shown by its number.
std::string OracleUnexpectedStatus(int Status)
{
    return "Oracle クライアントが思いがけない状態 " + std::to_string(Status) + " を返しました。";
}

std::string OracleNumberUnreadable(const std::string& Column)
{
    return "Oracle クライアントが読めない数値を返しました (列 " + Column + ")。";
}

} // namespace DbMessage
