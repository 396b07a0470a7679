// What the tests' stand-in client counts, read from the copy the test
// process has loaded (-1 before the first Oracle connection loaded it).
#pragma once

#include <dlfcn.h>
#include <string>

template <class TFunction> TFunction StandInFunction(const char* Name)
{
    const std::string Path = std::string(TBLMNT_STANDIN_HOME) + "/lib/libclntsh.so";
    void* Loaded = dlopen(Path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!Loaded) return nullptr;
    auto Function = reinterpret_cast<TFunction>(dlsym(Loaded, Name));
    dlclose(Loaded);
    return Function;
}

// Handles and descriptors of Type (0: all) not freed.
inline long LiveHandles(unsigned Type)
{
    auto Function = StandInFunction<long (*)(unsigned)>("StandIn_LiveHandles");
    return Function ? Function(Type) : -1;
}

// Calls a real client would have sent to the server so far.
inline long RoundTrips()
{
    auto Function = StandInFunction<long (*)()>("StandIn_RoundTrips");
    return Function ? Function() : -1;
}

// Temporary large objects the sessions still hold.
inline long TemporaryLobs()
{
    auto Function = StandInFunction<long (*)()>("StandIn_TemporaryLobs");
    return Function ? Function() : -1;
}
