#include "standin_state.h"

#include <algorithm>
#include <mutex>
#include <sqlite3.h>
#include <unordered_map>

namespace standin {

namespace {

std::unordered_map<const void*, THandle*>& Registry()
{
    static std::unordered_map<const void*, THandle*> Handles;
    return Handles;
}

// A break comes from another thread while the calling thread allocates and
// frees handles.
std::mutex& RegistryGuard()
{
    static std::mutex Guard;
    return Guard;
}

std::atomic<long> Trips{0};

} // namespace

THandle::THandle(ub4 Type_, THandle* Parent_) : Type(Type_), Parent(Parent_)
{
    {
        std::lock_guard<std::mutex> Lock(RegistryGuard());
        Registry()[this] = this;
    }
    if (Parent) Parent->Children.push_back(this);
}

THandle::~THandle()
{
    // Children first, newest first (a statement before the descriptors of
    // its columns were made would not matter, but the order is the
    // allocation's reverse like a real client's).
    while (!Children.empty()) {
        THandle* Child = Children.back();
        Child->Parent = nullptr;
        Children.pop_back();
        delete Child;
    }
    if (Parent) {
        auto& Siblings = Parent->Children;
        Siblings.erase(std::remove(Siblings.begin(), Siblings.end(), this), Siblings.end());
    }
    std::lock_guard<std::mutex> Lock(RegistryGuard());
    Registry().erase(this);
}

THandle* LiveAny(const void* Pointer)
{
    std::lock_guard<std::mutex> Lock(RegistryGuard());
    auto It = Registry().find(Pointer);
    return It == Registry().end() ? nullptr : It->second;
}

template <class T> T* Live(const void* Pointer, ub4 Type)
{
    THandle* H = LiveAny(Pointer);
    return H && H->Type == Type ? static_cast<T*>(H) : nullptr;
}

template TEnv* Live<TEnv>(const void*, ub4);
template TErrorHandle* Live<TErrorHandle>(const void*, ub4);
template TServer* Live<TServer>(const void*, ub4);
template TSession* Live<TSession>(const void*, ub4);
template TSvcCtx* Live<TSvcCtx>(const void*, ub4);
template TStmt* Live<TStmt>(const void*, ub4);
template TBind* Live<TBind>(const void*, ub4);
template TDefine* Live<TDefine>(const void*, ub4);
template TParam* Live<TParam>(const void*, ub4);
template TLob* Live<TLob>(const void*, ub4);

long LiveCount(ub4 Type)
{
    std::lock_guard<std::mutex> Lock(RegistryGuard());
    long Count = 0;
    for (const auto& [Pointer, H] : Registry())
        if (Type == 0 || H->Type == Type) ++Count;
    return Count;
}

std::vector<THandle*> LiveHandles(ub4 Type)
{
    std::lock_guard<std::mutex> Lock(RegistryGuard());
    std::vector<THandle*> Found;
    for (const auto& [Pointer, H] : Registry())
        if (H->Type == Type) Found.push_back(H);
    return Found;
}

TReader::~TReader()
{
    // Statements still reading here finalize later; the file closes then.
    if (Db) sqlite3_close_v2(Db);
}

bool TSession::EndTransaction(bool Commit, std::string& Why)
{
    if (!InTransaction || !Db) return true;
    InTransaction = false;
    ++Transaction;
    char* Message = nullptr;
    if (sqlite3_exec(Db, Commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, &Message) == SQLITE_OK) return true;
    Why = Message ? Message : "unknown";
    sqlite3_free(Message);
    // A failed COMMIT leaves SQLite's transaction open: Oracle's is over.
    sqlite3_exec(Db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void TSession::Close(bool Commit)
{
    if (!Db) return;
    std::string Ignored;
    EndTransaction(Commit, Ignored);
    // The session's temporary tablespace goes with it.
    TemporaryLobs.clear();
    Readers.clear();
    sqlite3_close_v2(Db);
    Db = nullptr;
}

TSession::~TSession()
{
    // A session freed while logged on is a lost connection: Oracle rolls
    // its transaction back.
    Close(false);
}

void TStmt::Finish()
{
    if (Running) sqlite3_finalize(Running);
    Running = nullptr;
    if (Reader) --Reader->Running;
    Reader.reset();
    Db = nullptr;
    Server.clear();
    Buffered.clear();
    Exhausted = true;
}

TStmt::~TStmt() { Finish(); }

void CountRoundTrip() { ++Trips; }
long RoundTrips() { return Trips; }

long TemporaryLobCount()
{
    long Count = 0;
    for (THandle* H : LiveHandles(kHtypeSession)) Count += static_cast<long>(static_cast<TSession*>(H)->TemporaryLobs.size());
    return Count;
}

} // namespace standin
