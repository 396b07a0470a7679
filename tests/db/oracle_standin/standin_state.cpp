#include "standin_state.h"

#include <algorithm>
#include <sqlite3.h>
#include <unordered_map>

namespace standin {

namespace {

std::unordered_map<const void*, THandle*>& Registry()
{
    static std::unordered_map<const void*, THandle*> Handles;
    return Handles;
}

long Trips = 0;

} // namespace

THandle::THandle(ub4 Type_, THandle* Parent_) : Type(Type_), Parent(Parent_)
{
    Registry()[this] = this;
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
    Registry().erase(this);
}

THandle* LiveAny(const void* Pointer)
{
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
    long Count = 0;
    for (const auto& [Pointer, H] : Registry())
        if (Type == 0 || H->Type == Type) ++Count;
    return Count;
}

std::vector<THandle*> LiveHandles(ub4 Type)
{
    std::vector<THandle*> Found;
    for (const auto& [Pointer, H] : Registry())
        if (H->Type == Type) Found.push_back(H);
    return Found;
}

void TSession::Close(bool Commit)
{
    if (!Db) return;
    if (InTransaction) sqlite3_exec(Db, Commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    InTransaction = false;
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
    Buffered.clear();
    Exhausted = true;
}

TStmt::~TStmt() { Finish(); }

void CountRoundTrip() { ++Trips; }
long RoundTrips() { return Trips; }

} // namespace standin
