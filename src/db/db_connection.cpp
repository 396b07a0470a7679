/*
 * Manages a connection's main and read sessions and keeps the data sets attached to it informed.
 * Open converts the Shift-JIS parameters to UTF-8, picks the driver by the Database parameter and
 * connects. OpenSession and OpenReadSession open the connection on demand. Close releases the data
 * sets' cursors first, then the read session, then the main session.
 */
#include "db/db_connection.h"

#include "common/cs_sjis.h"
#include "db/db_dataset.h"

#include <algorithm>
#include <utility>

TSQLConnection::~TSQLConnection()
{
    // ConnectionGone only clears each data set's cursor and connection pointer without detaching,
    // so the vector is not changed while it is iterated.
    for (TCustomSQLDataSet* DataSet : DataSets) DataSet->ConnectionGone();
    DataSets.clear();
}

void TSQLConnection::SetConnected(bool Value)
{
    if (Value) Open();
    else Close();
}

void TSQLConnection::Open()
{
    // A session whose connection is gone is put away first: opening on
    // demand is how the system reconnects.
    if (Session && Session->Lost()) Close();
    if (Session) return;
    TConnectionParams DriverParams;
    // Each line is converted on its own into a separate list for the driver; Params itself stays
    // Shift-JIS.
    for (const std::string& Line : Params.Items()) DriverParams.Add(Cs_SjisToUtf8(Line));
    TDbDriver& Driver = Db_DriverForDatabase(DriverParams.Value("Database"));
    Session = Driver.Connect(DriverParams);
    // A new session has not yet been asked for a read session, so the cached answer is reset.
    ReadOnMain = false;
    PendingLogonWarning = Session->LogonWarning();
}

void TSQLConnection::Close()
{
    if (!Session) return;
    // The data sets' cursors are released before the sessions they were prepared on.
    for (TCustomSQLDataSet* DataSet : DataSets) DataSet->ConnectionClosing();
    // The read session goes before the main session, as the driver contract requires.
    ReadSession.reset();
    // An open transaction ends with the session, whose engine rolls it back.
    Session.reset();
    ReadOnMain = false;
}

TDbSession& TSQLConnection::OpenSession()
{
    Open();
    return *Session;
}

TDbSession& TSQLConnection::OpenReadSession()
{
    Open();
    // ReadOnMain remembers that the engine gave no read session, so the main session is used
    // without asking again until the next Open or Close.
    if (!ReadSession && !ReadOnMain) {
        ReadSession = Session->OpenReadSession();
        ReadOnMain = !ReadSession;
    }
    return ReadSession ? *ReadSession : *Session;
}

void TSQLConnection::Break()
{
    if (Session) Session->Break();
    if (ReadSession) ReadSession->Break();
}

TDbWarning TSQLConnection::TakeLogonWarning() { return std::exchange(PendingLogonWarning, TDbWarning{}); }

void TSQLConnection::StartTransaction(const TTransactionDesc&) { OpenSession().StartTransaction(); }

void TSQLConnection::Commit(const TTransactionDesc&)
{
    // With no session there is no transaction to end, so Commit and Rollback do nothing rather
    // than open one.
    if (Session) Session->Commit();
}

void TSQLConnection::Rollback(const TTransactionDesc&)
{
    if (Session) Session->Rollback();
}

bool TSQLConnection::InTransaction() const { return Session && Session->InTransaction(); }

void TSQLConnection::AttachDataSet(TCustomSQLDataSet* DataSet)
{
    // Attaching the same data set twice keeps one entry, so each data set is told only once.
    if (std::find(DataSets.begin(), DataSets.end(), DataSet) == DataSets.end()) DataSets.push_back(DataSet);
}

void TSQLConnection::DetachDataSet(TCustomSQLDataSet* DataSet)
{
    DataSets.erase(std::remove(DataSets.begin(), DataSets.end(), DataSet), DataSets.end());
}
