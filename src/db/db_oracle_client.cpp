// Stand-in for the Oracle driver until the driver proper is installed with
// Db_SetOracleDriver. It tries to load the Oracle client library the way the
// driver will, so that a missing client is reported in the same words then
// and now.
#include "db_driver.h"

#include <dlfcn.h>

namespace {

constexpr const char* ClientLibrary = "libclntsh.so";

class TOracleClientDriver : public TDbDriver {
public:
    std::unique_ptr<TDbSession> Connect(const TConnectionParams& Params) override
    {
        if (Params.Value("Database").empty())
            throw EDatabaseError("ORA-12162: TNS:net service name is incorrectly specified");
        void* Library = dlopen(ClientLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!Library) {
            const char* Why = dlerror();
            throw EDatabaseError(std::string("The Oracle client library ") + ClientLibrary
                                 + " could not be loaded (" + (Why ? Why : "not found")
                                 + "). Install the Oracle Instant Client and add its folder to LD_LIBRARY_PATH,"
                                   " or use an alias of the form sqlite:PATH for the embedded database.");
        }
        dlclose(Library);
        throw EDatabaseError(std::string("The Oracle client library ") + ClientLibrary
                             + " was found, but this build has no Oracle driver; use an alias of the form"
                               " sqlite:PATH for the embedded database.");
    }
};

} // namespace

std::unique_ptr<TDbDriver> Db_MakeOracleClientDriver() { return std::make_unique<TOracleClientDriver>(); }
