/*
 * Encrypts stored passwords with a per-user secret key and decrypts them again, using libsodium's
 * secretbox. The key lives in a file under the configuration folder. LoadKey accepts it only as a
 * regular file of the effective user, with no group or other permissions and exactly the key size.
 * CreateOrLoadKey makes the file through a temporary file and link() when it is missing. A
 * protected value is a marker followed by the base64 of nonce, tag and ciphertext, and the marker
 * tells whether the plain text is Shift-JIS or UTF-8.
 */
#include "app/password_protect.h"

#include "app/appsettings.h"
#include "common/cs_native.h"
#include "common/cs_sjis.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sodium.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

// A value starting with either marker is treated as protected; any other value is read back as a
// plain password.
const char* const PasswordMarker = "{TBLMNT-SB1}";
const char* const PasswordMarkerUtf8 = "{TBLMNT-SB2}";

namespace {

constexpr size_t KeyBytes = crypto_secretbox_KEYBYTES;

void InitSodium()
{
    // The function-local static runs sodium_init once per process; later calls only test the
    // stored result, so a failure is raised again on every call.
    static const int Rc = sodium_init();  // 0 first time, 1 when already done, -1 on failure
    if (Rc < 0) throw TPasswordError("libsodium cannot be initialised", TKeyFileProblem::NoLibrary, std::string());
}

// Holds a key and wipes it when it goes.
struct TKey {
    unsigned char Bytes[KeyBytes];
    // The key is zeroed on creation so a failed load leaves no stale bytes, and copying is deleted
    // so the key cannot be duplicated.
    TKey() { std::memset(Bytes, 0, sizeof Bytes); }
    ~TKey() { sodium_memzero(Bytes, sizeof Bytes); }
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
};

std::string Errno(const std::string& What, int Err) { return What + ": " + std::strerror(Err); }

bool ReadAll(int Fd, unsigned char* Dst, size_t Size, size_t& Got)
{
    // Reads until Size bytes arrive or the file ends, retrying on EINTR; false means a read error,
    // with errno set.
    Got = 0;
    while (Got < Size) {
        ssize_t N = ::read(Fd, Dst + Got, Size - Got);
        if (N < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (N == 0) return true;
        Got += static_cast<size_t>(N);
    }
    // One byte more would mean the file is too long.
    unsigned char Extra;
    ssize_t N;
    do N = ::read(Fd, &Extra, 1); while (N < 0 && errno == EINTR);
    // Got becomes Size + 1 when the file is longer, so the caller's size check rejects a long file
    // the same way as a short one.
    if (N > 0) ++Got;
    return N >= 0;
}

// What is wrong with the key file, when anything is.
struct TKeyProblem {
    TKeyFileProblem Kind = TKeyFileProblem::None;
    std::string What;
    int Err = 0;
    unsigned Mode = 0;
    // A problem can be tested like a flag: false means the key was loaded.
    explicit operator bool() const { return Kind != TKeyFileProblem::None; }
};

TKeyProblem SystemProblem(const std::string& What, int Err) { return {TKeyFileProblem::SystemError, Errno(What, Err), Err, 0}; }

[[noreturn]] void Raise(const TKeyProblem& Problem, const std::string& KeyFile)
{
    throw TPasswordError(Problem.What, Problem.Kind, KeyFile, Problem.Err, Problem.Mode);
}

// Reads the key file into Key.
TKeyProblem LoadKey(const std::string& KeyFile, TKey& Key)
{
    // O_NOFOLLOW makes open fail with ELOOP on a symbolic link, and lstat then tells that case
    // apart from other ELOOP errors.
    int Fd = ::open(KeyFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (Fd < 0) {
        const int Err = errno;
        // Missing is the one problem that CreateOrLoadKey recovers from, by creating the file.
        if (Err == ENOENT) return {TKeyFileProblem::Missing, Errno("key file " + KeyFile, Err), Err, 0};
        struct stat Link;
        if (Err == ELOOP && ::lstat(KeyFile.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode))
            return {TKeyFileProblem::SymbolicLink, "key file " + KeyFile + " is a symbolic link", 0, 0};
        return SystemProblem("key file " + KeyFile, Err);
    }
    struct stat St;
    TKeyProblem Problem;
    // The checks run on the opened descriptor, so they concern the same file that is then read;
    // only the open-to-others case records the permission bits, for the message.
    if (::fstat(Fd, &St) != 0) Problem = SystemProblem("key file " + KeyFile, errno);
    else if (!S_ISREG(St.st_mode)) Problem = {TKeyFileProblem::NotRegular, "key file " + KeyFile + " is not a regular file", 0, 0};
    else if (St.st_uid != ::geteuid())
        Problem = {TKeyFileProblem::OtherOwner, "key file " + KeyFile + " belongs to another user", 0, 0};
    else if ((St.st_mode & 077) != 0)
        Problem = {TKeyFileProblem::OpenToOthers, "key file " + KeyFile + " is readable by others (mode must be 0600)", 0,
                   static_cast<unsigned>(St.st_mode & 0777)};
    // The key is read only when every check has passed, and a file of any other length, even one
    // byte longer, is WrongSize.
    if (!Problem) {
        size_t Got = 0;
        if (!ReadAll(Fd, Key.Bytes, KeyBytes, Got)) Problem = SystemProblem("key file " + KeyFile, errno);
        else if (Got != KeyBytes) Problem = {TKeyFileProblem::WrongSize, "key file " + KeyFile + " has the wrong size", 0, 0};
    }
    ::close(Fd);
    // When a problem is returned, Key may hold partial bytes, and every caller then raises or
    // fails without using it.
    return Problem;
}

void SyncFolder(const std::string& Dir)
{
    // Flushes the folder itself so the new key file's name is written to disk; failures here are
    // ignored.
    int D = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (D >= 0) {
        ::fsync(D);
        ::close(D);
    }
}

// Creates the key file with a new random key unless it exists; either way the
// key file's key ends up in Key. Throws TPasswordError.
void CreateOrLoadKey(const std::string& KeyFile, TKey& Key)
{
    TKeyProblem Problem = LoadKey(KeyFile, Key);
    if (!Problem) return;
    // Any problem other than a missing file is raised unchanged, so an existing unusable key file
    // is never replaced.
    if (Problem.Kind != TKeyFileProblem::Missing) Raise(Problem, KeyFile);

    const std::filesystem::path Dir = std::filesystem::path(KeyFile).parent_path();
    if (!Dir.empty()) {
        std::error_code Ec;
        // Existence is tested before creating, so only a folder made here gets mode 0700; an
        // existing folder keeps its permissions.
        const bool Existed = std::filesystem::exists(Dir, Ec);
        std::filesystem::create_directories(Dir, Ec);
        if (Ec)
            throw TPasswordError("cannot create the folder " + Dir.string() + ": " + Ec.message(),
                                 TKeyFileProblem::SystemError, KeyFile, Ec.value());
        if (!Existed) ::chmod(Dir.c_str(), 0700);
    }

    TKey Fresh;
    // The new key counts only if this process's file wins the link below; otherwise the other
    // file's key is loaded.
    crypto_secretbox_keygen(Fresh.Bytes);
    std::random_device Rd;
    std::string Temp;
    int Fd = -1;
    // O_EXCL with a random suffix: a name collision tries a new name, up to 100 times, while any
    // other error gives up at once.
    for (int Attempt = 0; Attempt < 100 && Fd < 0; ++Attempt) {
        Temp = KeyFile + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(Rd() % 1000000);
        Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (Fd < 0 && errno != EEXIST) Raise(SystemProblem("cannot create the key file " + KeyFile, errno), KeyFile);
    }
    if (Fd < 0) Raise(SystemProblem("cannot create the key file " + KeyFile, EEXIST), KeyFile);
    // Every failure after the temporary file exists closes and removes it before raising.
    auto Abandon = [&](int Err) {
        ::close(Fd);
        ::unlink(Temp.c_str());
        Raise(SystemProblem("cannot create the key file " + KeyFile, Err), KeyFile);
    };
    if (::fchmod(Fd, 0600) != 0) Abandon(errno);
    // The whole key is written and synced before the file gets its real name, so that name never
    // shows a partial key.
    if (!Cs_WriteAllAndSync(Fd, reinterpret_cast<const char*>(Fresh.Bytes), KeyBytes)) Abandon(errno);
    if (::close(Fd) != 0) {
        int Err = errno;
        ::unlink(Temp.c_str());
        Raise(SystemProblem("cannot create the key file " + KeyFile, Err), KeyFile);
    }
    // link() publishes the complete file under its name, and fails when
    // another program was faster: then its key is the one to use.
    const int Linked = ::link(Temp.c_str(), KeyFile.c_str());
    // errno is saved before unlink can change it, and the temporary name goes in either case,
    // since after a successful link the key file keeps the data.
    const int LinkErr = errno;
    ::unlink(Temp.c_str());
    if (Linked != 0 && LinkErr != EEXIST) Raise(SystemProblem("cannot create the key file " + KeyFile, LinkErr), KeyFile);
    SyncFolder(Dir.empty() ? std::string(".") : Dir.string());
    // The key is read back through the same checks instead of using Fresh, which also covers the
    // case where another process's file won.
    Problem = LoadKey(KeyFile, Key);
    if (Problem) Raise(Problem, KeyFile);
}

} // namespace

std::string App_PasswordKeyFile()
{
    // Empty when no configuration folder is found; App_ProtectPassword then throws and
    // App_UnprotectPassword fails.
    const std::string Config = App_ConfigHome();
    if (Config.empty()) return std::string();
    return Config + "/tblmnt/pass.key";
}

bool App_IsProtectedPassword(const std::string& Stored)
{
    // With a stored value shorter than a marker, compare only sees the shorter text and reports a
    // mismatch, so short values give false.
    return Stored.compare(0, std::strlen(PasswordMarker), PasswordMarker) == 0
           || Stored.compare(0, std::strlen(PasswordMarkerUtf8), PasswordMarkerUtf8) == 0;
}

std::string App_ProtectPassword(const std::string& Plain, const std::string& KeyFile)
{
    // An empty password is stored as empty, and no key file is needed for it.
    if (Plain.empty()) return std::string();
    if (KeyFile.empty())
        throw TPasswordError("no configuration folder for the key file", TKeyFileProblem::NoConfigFolder, KeyFile);
    InitSodium();
    TKey Key;
    CreateOrLoadKey(KeyFile, Key);

    // A password with characters that code page 932 has no code of its own
    // for holds codes of this run, which mean nothing to the next one: it is
    // kept as UTF-8, under a marker of its own.
    std::vector<char32_t> Missing;
    // Missing collects the characters that have no code page code; only whether the result equals
    // Plain is used here.
    const bool CodePage = Cs_SjisToCp932(Plain, Missing) == Plain;
    std::string Utf8;
    if (!CodePage) Utf8 = Cs_SjisToUtf8(Plain);
    const std::string& Bytes = CodePage ? Plain : Utf8;

    // Layout: the nonce comes first, then crypto_secretbox_easy writes the tag followed by the
    // ciphertext, so the box holds nonce + tag + the text's bytes.
    std::vector<unsigned char> Box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + Bytes.size());
    unsigned char* Nonce = Box.data();
    // A fresh random nonce on each call, so protecting the same password twice gives different
    // stored values.
    randombytes_buf(Nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(Box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(Bytes.data()),
                          Bytes.size(), Nonce, Key.Bytes);

    // The encoded length counts the terminating null, and the resize drops it.
    std::string Text(sodium_base64_ENCODED_LEN(Box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(Text.data(), Text.size(), Box.data(), Box.size(), sodium_base64_VARIANT_ORIGINAL);
    Text.resize(std::strlen(Text.c_str()));
    return (CodePage ? PasswordMarker : PasswordMarkerUtf8) + Text;
}

TUnprotectResult App_UnprotectPassword(const std::string& Stored, const std::string& KeyFile)
{
    TUnprotectResult R;
    if (!App_IsProtectedPassword(Stored)) {
        R.Password = Stored;  // a readable value written earlier
        return R;
    }
    // Every failure returns an empty password with Error set, so a damaged value is never passed
    // on as a password.
    auto Failed = [&R](const std::string& Reason) {
        R.Password.clear();
        R.Error = true;
        R.Reason = Reason;
        return R;
    };
    try {
        InitSodium();
    } catch (const TPasswordError& E) {
        return Failed(E.what());
    }
    // App_IsProtectedPassword has already shown that one of the two markers matches, so testing
    // for the UTF-8 marker is enough to pick the payload.
    const bool Utf8 = Stored.compare(0, std::strlen(PasswordMarkerUtf8), PasswordMarkerUtf8) == 0;
    const std::string Payload = Stored.substr(std::strlen(Utf8 ? PasswordMarkerUtf8 : PasswordMarker));
    // Decoded base64 is never longer than its text, so Payload.size() + 1 bytes are always enough.
    std::vector<unsigned char> Box(Payload.size() + 1);
    size_t BoxLen = 0;
    if (Payload.empty() ||
        sodium_base642bin(Box.data(), Box.size(), Payload.data(), Payload.size(), nullptr, &BoxLen, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return Failed("the protected password is damaged (not base64)");
    // Anything shorter than nonce plus tag cannot be a box, and this is checked before the key
    // file is read.
    if (BoxLen < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return Failed("the protected password is damaged (too short)");
    if (KeyFile.empty()) return Failed("no configuration folder for the key file");
    TKey Key;
    if (const TKeyProblem Problem = LoadKey(KeyFile, Key)) return Failed(Problem.What);

    // Example: a 5-byte password gives a box of nonce, tag and 5 bytes, and subtracting the two
    // fixed sizes leaves 5.
    const size_t PlainLen = BoxLen - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
    std::string Plain(PlainLen, '\0');
    // Opening checks the tag, so a wrong key or an altered value fails here.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(Plain.data()), Box.data() + crypto_secretbox_NONCEBYTES,
                                   BoxLen - crypto_secretbox_NONCEBYTES, Box.data(), Key.Bytes) != 0)
        return Failed("the protected password cannot be decrypted with the key file " + KeyFile);
    if (!Utf8) {
        R.Password = std::move(Plain);
        return R;
    }
    // A UTF-8 password is converted back to Shift-JIS; when its characters need more run codes
    // than remain, the conversion throws and the result reports a failure.
    try {
        R.Password = Cs_Utf8ToSjis(Plain);
    } catch (const ECsRunCodesFull& Error) {
        return Failed(Error.what());
    }
    return R;
}

std::string App_KeyFileProblemText(const TPasswordError& Error)
{
    // The key file path is native and is converted for the Shift-JIS message.
    const std::string File = Cs_FromNative(Error.KeyFile());
    const std::string Quoted = "\"" + File + "\"";
    auto J = [](const char* Utf8) { return Cs_Utf8ToSjis(Utf8); };
    // Appended to the messages whose advice is to remove the key file or, for another owner,
    // optionally to remove it.
    const std::string NewKey = J("次に保存するとき新しい鍵が作られます（保存済みのパスワードは入力し直しになります）。");
    switch (Error.Problem()) {
    // None leaves the switch and gets the error's own text, as does any value the switch does not
    // list.
    case TKeyFileProblem::None:
        break;
    case TKeyFileProblem::NoConfigFolder:
        return J("鍵ファイルを置く設定フォルダーがありません。\r\n環境変数 HOME か XDG_CONFIG_HOME を設定して下さい。");
    case TKeyFileProblem::Missing:
        return J("鍵ファイル ") + File + J(" がありません。");
    case TKeyFileProblem::SymbolicLink:
        return J("鍵ファイル ") + File + J(" はシンボリックリンクです。\r\nリンクを削除して下さい（rm ") + Quoted + J("）。") + NewKey;
    case TKeyFileProblem::NotRegular:
        return J("鍵ファイル ") + File + J(" は通常のファイルではありません。\r\nこれを取り除いて下さい。") + NewKey;
    case TKeyFileProblem::OtherOwner:
        return J("鍵ファイル ") + File + J(" は別のユーザーのものです。\r\n所有者を直すか（chown 自分のユーザー名 ") +
               Quoted + J("）、このファイルを削除して下さい。") + NewKey;
    case TKeyFileProblem::OpenToOthers: {
        char Mode[8];
        // Mode holds only the permission bits and is printed as four octal digits, for example
        // 0644.
        std::snprintf(Mode, sizeof Mode, "%04o", Error.Mode());
        return J("鍵ファイル ") + File + J(" は本人以外も読める設定です（アクセス権 ") + Mode +
               J("）。\r\n本人だけが読み書きできるようにして下さい（chmod 600 ") + Quoted + J("）。");
    }
    case TKeyFileProblem::WrongSize:
        return J("鍵ファイル ") + File + J(" が壊れています（大きさが正しくありません）。\r\nこのファイルを削除して下さい。") + NewKey;
    case TKeyFileProblem::SystemError:
        return J("鍵ファイル ") + File + J(" を使えません。\r\n") + Cs_SystemErrorText(Error.ErrorNumber());
    case TKeyFileProblem::NoLibrary:
        return J("暗号ライブラリ libsodium を初期化できません。");
    }
    return Cs_FromNative(Error.what());
}
