// Writing a client data set's changes back, and reading its rows again: the
// database side of the change log. It knows the result's field
// descriptions, the table the SELECT reads (db_resolver.h decides whether
// there is one) and the connection the rows were read from; it knows
// nothing of rows on the screen, of the log's order or of the reconcile
// handler: the client data set hands it the changes and takes back what
// became of each.
//
// Every write and every re-read runs on the main session of the connection
// the rows were read from, and only while that connection is on the same
// database as the same user as when they were read (after a reconnect to
// the same, the kept changes are written; never into another); the table's
// key is loaded there before the first of them. Apply writes a batch of changes in one read-committed
// transaction: per change one statement (each row located by the values all
// its columns had when it was read), the number of rows it changed checked,
// the written row read back, then one commit.
//
// Texts are UTF-8; records are the row store's (db_rowstore.h).
#pragma once

#include "db/db_connection.h"
#include "db/db_resolver.h"

#include <string>
#include <string_view>
#include <vector>

// What the change log holds for a row.
enum class TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

class TChangeApplier {
public:
    // One change to write.
    struct TChange {
        TUpdateStatus Kind = TUpdateStatus::usModified;   // modified, inserted or deleted
        const char* Original = nullptr;   // the values as read; null for an insert
        std::string_view Current;         // the record of the values now; empty for a delete
    };
    // What became of one change.
    struct TOutcome {
        bool Written = false;
        // Written and not a deletion: the row as the table holds it now
        // (read back; the values written when it could not be read back).
        std::string NewOriginal;
        // Refused: why (the database's message, or no row or several rows
        // changed).
        std::string Why;
    };

    // Nothing to write to (a closed client data set).
    TChangeApplier() = default;
    // The changes of a result of Select with these fields, read on
    // Connection.
    TChangeApplier(TSQLConnection* Connection, std::string_view Select, std::vector<TFieldDesc> Fields);

    // Whether the result can be written back, and why not (UTF-8).
    bool Editable() const { return Target.Editable; }
    const std::string& Refusal() const { return Target.Refusal; }

    // Writes Changes, in their order, in one read-committed transaction and
    // commits: one outcome per change. A change the database refuses, or
    // whose statement changes no row or several rows (they are taken back),
    // is refused and the others are written. Raises EDatabaseError when the
    // apply fails as a whole (no connection, no transaction, the session
    // lost, the commit failed): everything is then rolled back and nothing
    // was written.
    std::vector<TOutcome> Apply(const std::vector<TChange>& Changes);

    // Reads the row whose values as read are Original again from the table:
    // by its key when that makes it unique, else by all its values. False
    // when the table no longer holds it. Raises EDatabaseError.
    bool Reread(const char* Original, std::string& Fresh);

    // The change, the table and the row for a message:
    // "更新: 表 EMP の行 (EMPNO=7369)".
    std::string ContextOf(TUpdateStatus Kind, const char* Record) const;

    // The connection is being destroyed: nothing can be written any more.
    void ConnectionGone() { Connection = nullptr; }

private:
    // The main session of the connection the rows were read from, with the
    // table's key loaded: where every write and re-read begins, and where a
    // check that concerns the connection as a whole belongs. Raises
    // EDatabaseError when the connection was switched to another database
    // or user.
    TDbSession& Begin();
    TOutcome ApplyOne(TDbSession& Session, const TChange& Change);
    bool ReadRow(TDbSession& Session, const char* Record, TLocateBy By, std::string& Out);

    TSQLConnection* Connection = nullptr;
    std::vector<TFieldDesc> Fields;
    TEditTarget Target;
    std::string ReadFrom;   // DatabaseOf the connection when the rows were read
    bool KeyLoaded = false;
};
