#include "db/db_applier.h"

#include "common/cs_ascii.h"
#include "common/cs_sjis.h"
#include "db/db_rowstore.h"

#include <cassert>
#include <memory>

namespace {

const char* KindWord(TUpdateStatus Kind)
{
    switch (Kind) {
    case TUpdateStatus::usInserted: return "追加";
    case TUpdateStatus::usDeleted: return "削除";
    default: return "更新";
    }
}

// The statement that takes a row back out of the transaction when it
// changed more rows than the one it was meant for.
constexpr const char* SavepointSql = "SAVEPOINT TBLMNT_ROW";
constexpr const char* BackToSavepointSql = "ROLLBACK TO SAVEPOINT TBLMNT_ROW";

void Run(TDbSession& Session, const char* Sql) { Session.Prepare(Sql)->Execute(); }

const char* const RowNotFound = "他のユーザーがこの行を変更または削除したため、読み込んだときの値の行が見つかりません。"
                                "この変更は書き込んでいません (再読込で今の行を表示できます)。";

// The connection's database and user, as compared for the kept changes. A
// user name is the same in any case, as the databases take it.
std::string DatabaseOf(const TSQLConnection& Connection)
{
    return Connection.Params.Value("Database") + '\n' + Cs_AsciiUpper(Connection.Params.Value("User_Name"));
}

} // namespace

TChangeApplier::TChangeApplier(TSQLConnection* Connection_, std::string_view Select, std::vector<TFieldDesc> Fields_)
    : Connection(Connection_), Fields(std::move(Fields_)), Target(Db_EditTargetOf(Select, Fields)),
      ReadFrom(Connection ? DatabaseOf(*Connection) : std::string())
{
    // An editable target names one table column per field.
    assert(!Target.Editable || (Target.Columns.size() == Fields.size() && Target.Locates.size() == Fields.size()));
}

TDbSession& TChangeApplier::Begin()
{
    if (!Connection) throw EDatabaseError("データセットに接続がありません。");
    // The rows came from one database as one user: after a reconnect to the
    // same, the kept changes are written; never into another.
    if (DatabaseOf(*Connection) != ReadFrom)
        throw EDatabaseError("接続先が表を開いたときと違うため、変更を書き込みません (表を開いたとき: "
                             + Cs_SjisToUtf8(ReadFrom.substr(0, ReadFrom.find('\n'))) + ")。変更はすべて保持しています。"
                             "同じ接続先とユーザーで接続し直すと、次の保存または削除のときに書き込みます。");
    TDbSession& Session = Connection->OpenSession();
    if (!KeyLoaded && Target.Editable) {
        Db_ChooseKey(Target, Session.IndexDefs(Target.Table.Schema, Target.Table.Name));
        KeyLoaded = true;
        for ([[maybe_unused]] int Column : Target.Key) assert(Column >= 0 && static_cast<size_t>(Column) < Fields.size());
    }
    return Session;
}

std::string TChangeApplier::ContextOf(TUpdateStatus Kind, const char* Record) const
{
    return std::string(KindWord(Kind)) + ": " + Db_RowContext(Target, Fields, Record);
}

// Reads the row of Record from the table into Out. Found by its non-null
// values, it must be the only row that has them.
bool TChangeApplier::ReadRow(TDbSession& Session, const char* Record, TLocateBy By, std::string& Out)
{
    const TRowStatement S = Db_RereadStatement(Target, Fields, Record, By);
    std::unique_ptr<TDbCursor> Cursor = Session.Prepare(S.Sql);
    Cursor->Bind(S.Params);
    Cursor->Execute();
    if (!Cursor->Fetch()) return false;
    const int Columns = static_cast<int>(Fields.size());
    std::vector<TCellValue> Values(static_cast<size_t>(Columns));
    for (int I = 0; I < Columns; ++I) {
        Values[static_cast<size_t>(I)].Null = Cursor->IsNull(I);
        if (!Values[static_cast<size_t>(I)].Null) Values[static_cast<size_t>(I)].Value = Cursor->Value(I);
    }
    std::string Found = DbRecord::Make(Values.data(), Columns);
    if (By == TLocateBy::GivenValues && Cursor->Fetch()) return false;
    Out = std::move(Found);
    return true;
}

bool TChangeApplier::Reread(const char* Original, std::string& Fresh)
{
    assert(Original && Target.Editable);
    TDbSession& Session = Begin();
    const int Columns = static_cast<int>(Fields.size());
    return ReadRow(Session, Original, Db_RowIsUnique(Target, Original, Columns) ? TLocateBy::Key : TLocateBy::AllValues,
                   Fresh);
}

TChangeApplier::TOutcome TChangeApplier::ApplyOne(TDbSession& Session, const TChange& Change)
{
    assert((Change.Kind == TUpdateStatus::usInserted) == (Change.Original == nullptr));
    assert((Change.Kind == TUpdateStatus::usDeleted) == Change.Current.empty());
    const int Columns = static_cast<int>(Fields.size());
    TOutcome Outcome;
    TRowStatement S;
    switch (Change.Kind) {
    case TUpdateStatus::usModified:
        S = Db_UpdateStatement(Target, Fields, Change.Original, Change.Current.data());
        if (S.Sql.empty()) {
            Outcome.Written = true;
            Outcome.NewOriginal = Change.Current;
            return Outcome;
        }
        break;
    case TUpdateStatus::usInserted:
        S = Db_InsertStatement(Target, Fields, Change.Current.data());
        break;
    case TUpdateStatus::usDeleted:
        S = Db_DeleteStatement(Target, Fields, Change.Original);
        break;
    case TUpdateStatus::usUnmodified:
        assert(!"an unmodified row is no change to write");
        Outcome.Written = true;
        return Outcome;
    }

    // Without a key that makes the row unique, a statement might change
    // several rows; those are taken back to the savepoint.
    const bool Guard = Change.Kind != TUpdateStatus::usInserted && !Db_RowIsUnique(Target, Change.Original, Columns);
    try {
        if (Guard) Run(Session, SavepointSql);
        std::unique_ptr<TDbCursor> Cursor = Session.Prepare(S.Sql);
        Cursor->Bind(S.Params);
        Cursor->Execute();
        const int64_t Count = Cursor->RowsAffected();
        if (Count != 1) {
            if (Count > 1 && Guard) Run(Session, BackToSavepointSql);
            Outcome.Why = Count == 0 ? std::string(RowNotFound)
                                     : "読み込んだときの値に合う行が " + std::to_string(Count)
                                           + " 行あり、1 行に特定できないため、この変更は書き込んでいません。";
            return Outcome;
        }
    } catch (const EDatabaseError& E) {
        // Without its transaction the session cannot go on: the whole
        // apply has failed (the connection was lost, for instance).
        if (!Session.InTransaction()) throw;
        Outcome.Why = E.what();
        if (Guard) {
            try {
                Run(Session, BackToSavepointSql);
            } catch (const EDatabaseError&) {
                if (!Session.InTransaction()) throw;
            }
        }
        return Outcome;
    }
    Outcome.Written = true;
    if (Change.Kind == TUpdateStatus::usDeleted) return Outcome;

    // What the table holds now: defaults, a key the engine assigned, the
    // engine's own forms of values. Without a complete key, a row is taken
    // only when it is the one row with the values written.
    Outcome.NewOriginal = Change.Current;
    const TLocateBy By = Db_RowIsUnique(Target, Change.Current.data(), Columns) ? TLocateBy::Key
                       : Change.Kind == TUpdateStatus::usInserted    ? TLocateBy::GivenValues
                                                                      : TLocateBy::AllValues;
    try {
        std::string Read;
        if (ReadRow(Session, Change.Current.data(), By, Read)) Outcome.NewOriginal = std::move(Read);
    } catch (const EDatabaseError&) {
        if (!Session.InTransaction()) throw;
    }
    return Outcome;
}

std::vector<TChangeApplier::TOutcome> TChangeApplier::Apply(const std::vector<TChange>& Changes)
{
    std::vector<TOutcome> Outcomes;
    if (Changes.empty()) return Outcomes;
    assert(Target.Editable);
    Outcomes.reserve(Changes.size());
    const TTransactionDesc Desc{1, TTransIsolationLevel::xilReadCommitted};
    TDbSession& Session = Begin();
    Connection->StartTransaction(Desc);
    try {
        for (const TChange& Change : Changes) Outcomes.push_back(ApplyOne(Session, Change));
        Connection->Commit(Desc);
    } catch (const EDatabaseError&) {
        try {
            Connection->Rollback(Desc);
        } catch (const EDatabaseError&) {
            // The transaction is gone with the connection.
        }
        throw;
    }
    return Outcomes;
}
