// One logged-on Oracle session of the client library: its environment,
// server attachment, service context and session handles, and the checks
// that turn a failed call into the layer's error.
#pragma once

#include "db/oracle/oci_library.h"

#include <memory>
#include <string>

// The client's environment (AL32UTF8 for texts and national texts). Shared by
// a connection's main and read sessions; freed, with every handle still
// under it, after the last of them.
class TOciEnvironment {
public:
    // Raises EDatabaseError.
    static std::shared_ptr<TOciEnvironment> Create(std::shared_ptr<TOciLibrary> Library);
    ~TOciEnvironment();
    TOciEnvironment(const TOciEnvironment&) = delete;
    TOciEnvironment& operator=(const TOciEnvironment&) = delete;

    const TOciLibrary& Lib() const { return *Library; }
    oci::OCIEnv* Env() const { return Handle; }

private:
    TOciEnvironment() = default;
    std::shared_ptr<TOciLibrary> Library;
    oci::OCIEnv* Handle = nullptr;
};

class TOciConnection {
public:
    // Attaches to Database (a net service name, an Easy Connect text or a
    // connect descriptor), logs on and sets the session's formats. Raises
    // EDatabaseError with the client's "ORA-nnnnn: text".
    TOciConnection(std::shared_ptr<TOciEnvironment> Environment, const std::string& Database, const std::string& User,
                   const std::string& Password);
    // Rolls back an open transaction (ending a session would commit it),
    // logs off and detaches; never raises.
    ~TOciConnection();
    TOciConnection(const TOciConnection&) = delete;
    TOciConnection& operator=(const TOciConnection&) = delete;

    const TOciLibrary& Lib() const { return Environment->Lib(); }
    oci::OCIEnv* Env() const { return Environment->Env(); }
    oci::OCISvcCtx* Service() const { return ServiceHandle; }
    oci::OCIError* Err() const { return ErrorHandle; }
    const std::shared_ptr<TOciEnvironment>& SharedEnvironment() const { return Environment; }

    // Raises EDatabaseError unless Rc is a success.
    void Check(oci::sword Rc) const;
    // The text of the failure Rc reported on the error handle.
    std::string ErrorText(oci::sword Rc) const;

    // Runs a statement that returns no rows and commits it (session setup).
    void ExecuteImmediate(const std::string& Sql);

    // A change was made since the last commit or rollback.
    bool InTransaction = false;

    // The schema unqualified names refer to, read once when first asked for.
    const std::string& CurrentSchema();

private:
    void Release();

    std::shared_ptr<TOciEnvironment> Environment;
    oci::OCIError* ErrorHandle = nullptr;
    oci::OCIServer* ServerHandle = nullptr;
    oci::OCISvcCtx* ServiceHandle = nullptr;
    oci::OCISession* SessionHandle = nullptr;
    bool Attached = false;
    bool LoggedOn = false;
    std::string Schema;
};
