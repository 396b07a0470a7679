// The Oracle client library, loaded at run time.
//
// The program is built and runs without any Oracle software; the client
// library (libclntsh.so, from the Oracle Instant Client or a full client or
// server installation) is loaded with dlopen when the first Oracle
// connection is opened, and stays loaded for the life of the process: its
// own threads may outlive the connections, and unloading it under them
// would crash the process.
//
// Search order: libclntsh.so and then the versioned names of the supported
// client releases (23, 21, 20, 19, 18, 12, 11), first through the loader's
// own search path (LD_LIBRARY_PATH, the folders known to ldconfig), then in
// $ORACLE_HOME/lib.
#pragma once

#include "db/oracle/oci_api.h"

#include <memory>
#include <string>
#include <vector>

struct TOciLibrary {
    void* Handle = nullptr;
    std::string Path;   // the name or path it was loaded from

    oci::FnEnvNlsCreate EnvNlsCreate = nullptr;
    oci::FnHandleAlloc HandleAlloc = nullptr;
    oci::FnHandleFree HandleFree = nullptr;
    oci::FnDescriptorAlloc DescriptorAlloc = nullptr;
    oci::FnDescriptorFree DescriptorFree = nullptr;
    oci::FnErrorGet ErrorGet = nullptr;
    oci::FnAttrGet AttrGet = nullptr;
    oci::FnAttrSet AttrSet = nullptr;
    oci::FnServerAttach ServerAttach = nullptr;
    oci::FnServerDetach ServerDetach = nullptr;
    oci::FnSessionBegin SessionBegin = nullptr;
    oci::FnSessionEnd SessionEnd = nullptr;
    oci::FnStmtPrepare2 StmtPrepare2 = nullptr;
    oci::FnStmtRelease StmtRelease = nullptr;
    oci::FnStmtExecute StmtExecute = nullptr;
    oci::FnStmtFetch2 StmtFetch2 = nullptr;
    oci::FnParamGet ParamGet = nullptr;
    oci::FnDefineByPos DefineByPos = nullptr;
    oci::FnBindByName BindByName = nullptr;
    oci::FnTransCommit TransCommit = nullptr;
    oci::FnTransRollback TransRollback = nullptr;
    oci::FnLobRead2 LobRead2 = nullptr;
    oci::FnLobIsTemporary LobIsTemporary = nullptr;
    oci::FnLobFreeTemporary LobFreeTemporary = nullptr;
    oci::FnBreak Break = nullptr;
    // Client 12.1 and later; null before.
    oci::FnDefineByPos2 DefineByPos2 = nullptr;

    TOciLibrary() = default;
    TOciLibrary(const TOciLibrary&) = delete;
    TOciLibrary& operator=(const TOciLibrary&) = delete;
};

// The file names tried, in order, without a folder.
const std::vector<std::string>& Oci_LibraryNames();

// The loaded library, loading it the first time. Raises EDatabaseError
// with a message that says what to install and which variables are read
// when no usable library is found (and tries again at the next call).
std::shared_ptr<TOciLibrary> Oci_LoadLibrary();
