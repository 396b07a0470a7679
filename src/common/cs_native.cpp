/*
 * Converts texts between the internal Shift-JIS and the system's UTF-8 at the system-call
 * boundary, and replaces whole files safely. Cs_ReplaceFile first resolves a symbolic link and
 * refuses a folder. It then creates a uniquely named temporary file beside the target and copies
 * the old permissions onto it. It writes and flushes the content through Cs_WriteAllAndSync,
 * closes it, and renames it over the target. Every failure is reported as Shift-JIS text built by
 * Cs_SystemErrorText.
 */
#include "common/cs_native.h"
#include "common/cs_sjis.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A text with no byte at or above 0x80 is passed through unconverted.
bool IsAscii(const std::string& S)
{
    for (char C : S)
        if (static_cast<unsigned char>(C) >= 0x80) return false;
    return true;
}
} // namespace

std::string Cs_NativeName(const std::string& Sjis)
{
    return IsAscii(Sjis) ? Sjis : Cs_SjisToUtf8(Sjis);
}

std::string Cs_FromNative(const std::string& Native)
{
    return IsAscii(Native) ? Native : Cs_Utf8ToSjis(Native);
}

std::string Cs_SystemErrorText(int ErrorNumber)
{
    char Buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in Buffer.
    const char* Text = strerror_r(ErrorNumber, Buffer, sizeof Buffer);
    return Cs_FromNative(Text ? Text : "");
}

bool Cs_WriteAllAndSync(int Fd, const char* Data, size_t Size)
{
    size_t Done = 0;
    while (Done < Size) {
        // A short write advances Done and loops for the rest; EINTR retries the same write.
        ssize_t N = ::write(Fd, Data + Done, Size - Done);
        if (N < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        Done += static_cast<size_t>(N);
    }
    // Success needs the fsync too, so errno describes whichever step failed.
    return ::fsync(Fd) == 0;
}

namespace {

std::string FolderOf(const std::string& Path)
{
    // For example, "a.ini" gives ".", "/a.ini" gives "/", and "/x/y/a.ini" gives "/x/y".
    size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos) return ".";
    if (Slash == 0) return "/";
    return Path.substr(0, Slash);
}

} // namespace

bool Cs_ReplaceFile(const std::string& NativeName, const std::string& Content, std::string& Reason)
{
    // Replace the file a symbolic link points to, not the link.
    std::string Target = NativeName;
    struct stat Lst;
    // If realpath fails, Target stays the link's own name.
    if (::lstat(NativeName.c_str(), &Lst) == 0 && S_ISLNK(Lst.st_mode)) {
        if (char* Real = ::realpath(NativeName.c_str(), nullptr)) {
            Target = Real;
            std::free(Real);
        }
    }
    struct stat Old;
    const bool Exists = ::stat(Target.c_str(), &Old) == 0;
    if (Exists && S_ISDIR(Old.st_mode)) {
        Reason = Cs_Utf8ToSjis("フォルダーです。");
        return false;
    }

    std::random_device Rd;
    std::string Temp;
    int Fd = -1;
    for (int Attempt = 0; Attempt < 100 && Fd < 0; ++Attempt) {
        // Names look like "data.ini.tmp4211_73015"; O_EXCL makes an existing name fail with EEXIST
        // instead of being reused.
        Temp = Target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(Rd() % 1000000);
        Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is retried; any other error stops at once.
        if (Fd < 0 && errno != EEXIST) {
            Reason = Cs_SystemErrorText(errno);
            return false;
        }
    }
    if (Fd < 0) {
        Reason = Cs_Utf8ToSjis("一時ファイルの名前が空いていません。");
        return false;
    }
    // Only the permission bits are copied, so the renamed file keeps the old mode.
    if (Exists) ::fchmod(Fd, Old.st_mode & 07777);
    const bool Written = Cs_WriteAllAndSync(Fd, Content.data(), Content.size());
    // errno is saved before close, which may overwrite it.
    const int WriteError = errno;
    const bool Closed = ::close(Fd) == 0;
    const int CloseError = errno;
    if (!Written || !Closed) {
        Reason = Cs_SystemErrorText(!Written ? WriteError : CloseError);
        ::unlink(Temp.c_str());
        return false;
    }
    // On failure the temporary file is removed and the target keeps its old content.
    if (::rename(Temp.c_str(), Target.c_str()) != 0) {
        Reason = Cs_SystemErrorText(errno);
        ::unlink(Temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int Dir = ::open(FolderOf(Target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced does not fail the call.
    if (Dir >= 0) {
        ::fsync(Dir);
        ::close(Dir);
    }
    return true;
}
