#include "db/db_connection.h"

#include "common/cs_sjis.h"

#include <algorithm>
#include <cassert>
#include <utility>

TSQLConnection::~TSQLConnection()
{
    Notifying = true;
    for (TConnectionClient* Client : Clients) Client->ConnectionGone();
    Clients.clear();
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
    for (const std::string& Line : Params.Items()) DriverParams.Add(Cs_SjisToUtf8(Line));
    TDbDriver& Driver = Db_DriverForDatabase(DriverParams.Value("Database"));
    Session = Driver.Connect(DriverParams);
    ReadOnMain = false;
    PendingLogonWarning = Session->LogonWarning();
}

void TSQLConnection::Close()
{
    if (!Session) return;
    Notifying = true;
    for (TConnectionClient* Client : Clients) Client->ConnectionClosing();
    Notifying = false;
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
    if (Session) Session->Commit();
}

void TSQLConnection::Rollback(const TTransactionDesc&)
{
    if (Session) Session->Rollback();
}

bool TSQLConnection::InTransaction() const { return Session && Session->InTransaction(); }

void TSQLConnection::Attach(TConnectionClient* Client)
{
    assert(!Notifying);
    if (std::find(Clients.begin(), Clients.end(), Client) == Clients.end()) Clients.push_back(Client);
}

void TSQLConnection::Detach(TConnectionClient* Client)
{
    assert(!Notifying);
    Clients.erase(std::remove(Clients.begin(), Clients.end(), Client), Clients.end());
}
