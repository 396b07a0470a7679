// Text file access and the small file and environment routines.
//
// Linux adaptations:
// - Cs_PathList splits PATH at ":"; Cs_AddPathDelim appends "/".
// - The "full name" of the missing-file message: a name longer than two bytes
//   that does not start with "/" (a relative name) gets the current directory
//   and "/" in front; an absolute name, or a name of two bytes or fewer, is
//   shown unchanged. (Windows' "second character is not ':'" has no Linux
//   counterpart: Linux has no drive letters.)
// - File names are Shift-JIS texts like all texts; they are converted to the
//   UTF-8 file-system form at the system call (cs_native.h). Cs_GetEnv and the
//   current directory of the message come back as Shift-JIS.
// - "File exists" means what the Windows test meant: the name exists and is
//   not a directory.
//
// Cs_FTRead, text mode. The reader works on 4-byte pieces (counted from the
// end of the header) and cuts each piece at its first NUL byte. A CR ends a
// line and consumes an LF that directly follows it (peeking into the next
// piece when the CR ends its piece's text); an LF that does not follow a CR
// ends a line too: on Linux nearly every text file ends its lines with LF
// alone (a tnsnames.ora written by the Oracle client, a script made by a
// Linux tool), and reading such a file as one line would lose every line of
// it. Files the program writes keep CR LF. A line ended either way has status
// 0; the bytes after the last line end, when there are any, form a last line
// with status -1; then -2 with status -3. This file reads the file in large
// blocks and produces exactly that, with memchr scans instead of a byte loop.
// tests/common/test_file.cpp checks it against a literal 4-byte-piece reader
// on many generated files.
#include "common/cs_com6b.h"
#include "common/cs_message.h"
#include "common/cs_native.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t BlockSize = 128 * 1024;

// Message texts (Shift-JIS).
// "*E:ファイルが存在しません。(Cs_FTOpen:"
const char* const MsgFileMissing =
    "*E:\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81" "B(Cs_FTOpen:";
// "*E:Cs_FTCloseでエラーが発生しました。"
const char* const MsgCloseFailed =
    "*E:Cs_FTClose\x82\xC5\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B";
// "ファイル：" + name + "OPEN中"
const char* const MsgFilePrefix = "\x83t\x83@\x83" "C\x83\x8B\x81" "F";
const char* const MsgOpenSuffix = "OPEN\x92\x86";
// name + "が削除できません"
const char* const MsgCannotDelete = "\x82\xAA\x8D\xED\x8F\x9C\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";

bool HasNul(const std::string& S) { return S.find('\0') != std::string::npos; }

// The name (the file system's own) exists and is not a directory (what the
// Windows "file exists" test says).
bool NativeFileExists(const std::string& Native)
{
    if (Native.empty() || HasNul(Native)) return false;
    struct stat St;
    if (::stat(Native.c_str(), &St) != 0) return false;
    return !S_ISDIR(St.st_mode);
}

bool FileExists(const std::string& Name) { return NativeFileExists(Cs_NativeName(Name)); }

std::string FullNameForMessage(const std::string& Name)
{
    if (Name.size() <= 2 || Name[0] == '/') return Name;
    std::string Dir;
    char Buf[PATH_MAX];
    if (::getcwd(Buf, sizeof Buf) != nullptr) Dir = Cs_FromNative(Buf);
    if (Dir.empty()) return Name;
    if (Dir.back() != '/') Dir.push_back('/');
    return Dir + Name;
}

int FdOf(const TFS_Inf& F) { return F.Stream ? ::fileno(F.Stream) : -1; }

// Reads up to Size bytes, retrying short reads (pipes) and interruptions.
// Returns the count read (less than Size only at end of file) or -1.
ssize_t ReadFull(int Fd, char* Dst, size_t Size)
{
    size_t Done = 0;
    while (Done < Size) {
        ssize_t N = ::read(Fd, Dst + Done, Size - Done);
        if (N < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (N == 0) break;
        Done += static_cast<size_t>(N);
    }
    return static_cast<ssize_t>(Done);
}

enum class TFill { Data, End, Failed };

// Refills the block buffer once it is used up.
TFill Fill(TFS_Inf& F)
{
    if (F.BufferPos < F.BufferEnd) return TFill::Data;
    if (F.EndMark == -3) return TFill::End;
    if (F.Buffer.size() < BlockSize) F.Buffer.resize(BlockSize);
    F.PieceOffset += static_cast<int64_t>(F.BufferEnd);
    F.BufferPos = F.BufferEnd = 0;
    F.NextCr = F.NextLf = F.NextNul = SIZE_MAX;
    const int Fd = FdOf(F);
    if (Fd < 0) return TFill::Failed;
    for (;;) {
        ssize_t N = ::read(Fd, F.Buffer.data(), F.Buffer.size());
        if (N < 0) {
            if (errno == EINTR) continue;
            return TFill::Failed;
        }
        if (N == 0) {
            F.EndMark = -3;  // the file is exhausted
            return TFill::End;
        }
        F.BufferEnd = static_cast<size_t>(N);
        return TFill::Data;
    }
}

int32_t SaturatingAdd(int32_t A, int64_t B)
{
    int64_t S = static_cast<int64_t>(A) + B;
    return S > INT32_MAX ? INT32_MAX : static_cast<int32_t>(S);
}

// Index of the first byte C at or after BufferPos, BufferEnd when none.
size_t FindIn(const TFS_Inf& F, char C)
{
    const char* P = F.Buffer.data() + F.BufferPos;
    const void* Hit = std::memchr(P, C, F.BufferEnd - F.BufferPos);
    return Hit ? static_cast<size_t>(static_cast<const char*>(Hit) - F.Buffer.data()) : F.BufferEnd;
}

// The cached index of the next byte C at or after BufferPos.
size_t NextOf(const TFS_Inf& F, size_t& Cached, char C)
{
    if (Cached == SIZE_MAX || Cached < F.BufferPos) Cached = FindIn(F, C);
    return Cached;
}

int ReadTextLine(TFS_Inf& F)
{
    for (;;) {
        const TFill R = Fill(F);
        if (R == TFill::Failed) return -1;
        if (R == TFill::End) {
            F.CrLfAt = -1;
            F.CarryPending = 0;
            F.Carry.clear();
            if (!F.Data.empty()) return 0;  // last line without a line end; status stays -1
            F.Status = -3;
            return -2;
        }
        // Rest of a 4-byte piece after a NUL byte.
        const int64_t Offset = F.PieceOffset + static_cast<int64_t>(F.BufferPos);
        if (Offset < F.DropUntil) {
            const size_t Skip = static_cast<size_t>(
                std::min<int64_t>(F.DropUntil - Offset, static_cast<int64_t>(F.BufferEnd - F.BufferPos)));
            F.BufferPos += Skip;
            continue;
        }
        // The byte after a CR: an LF there is part of that line end. When the
        // CR's piece was cut by a NUL, the byte looked at is the first of the
        // next piece; a next piece that starts with a NUL has no such byte.
        if (F.CrLfAt >= 0) {
            const int64_t At = F.CrLfAt;
            F.CrLfAt = -1;
            if (Offset == At) {
                const char B = F.Buffer[F.BufferPos];
                if (B == '\n') {
                    ++F.BufferPos;
                    continue;
                }
                if (B == '\0' && Offset % 4 != 0) F.CrLfAt = (Offset / 4 + 1) * 4;
            }
        }
        // The next CR, LF and NUL of the buffer are searched once each and
        // kept, so a buffer full of NUL bytes is still scanned in linear time.
        const char* P = F.Buffer.data() + F.BufferPos;
        const size_t Cr = NextOf(F, F.NextCr, '\r');
        const size_t Lf = NextOf(F, F.NextLf, '\n');
        const size_t Nul = NextOf(F, F.NextNul, '\0');
        const size_t Stop = std::min({Cr, Lf, Nul});
        F.Data.append(P, Stop - F.BufferPos);
        F.BufferPos = Stop;
        if (Stop == F.BufferEnd) continue;  // no line end in this buffer
        if (Stop == Nul) {
            const int64_t NulOffset = F.PieceOffset + static_cast<int64_t>(Stop);
            F.DropUntil = (NulOffset / 4 + 1) * 4;
            continue;
        }
        ++F.BufferPos;  // the CR or LF
        if (Stop == Cr) F.CrLfAt = F.PieceOffset + static_cast<int64_t>(F.BufferPos);
        F.Status = 0;
        F.CarryPending = F.BufferPos < F.BufferEnd ? 1 : 0;
        return 0;
    }
}

int ReadRecord(TFS_Inf& F)
{
    const size_t Want = static_cast<size_t>(F.RecLen);
    while (F.Data.size() < Want) {
        const TFill R = Fill(F);
        if (R == TFill::Failed) return -1;
        if (R == TFill::End) break;
        const size_t Take = std::min(Want - F.Data.size(), F.BufferEnd - F.BufferPos);
        F.Data.append(F.Buffer.data() + F.BufferPos, Take);
        F.BufferPos += Take;
    }
    F.CarryPending = F.BufferPos < F.BufferEnd ? 1 : 0;
    F.Consumed = SaturatingAdd(F.Consumed, static_cast<int64_t>(F.Data.size()));
    F.DataLen = static_cast<int32_t>(F.Data.size());
    if (F.Data.size() == Want) {
        F.Status = 0;
        return 0;
    }
    F.Status = -3;
    return -3;
}

} // namespace

int Cs_FTOpen(TFS_Inf& F)
{
    F.Status = -1;
    if (F.Stream) {  // a record reused without Cs_FTClose: release the old file quietly
        std::fclose(F.Stream);
        F.Stream = nullptr;
    }
    const std::string Native = F.NativeName.empty() ? Cs_NativeName(F.FileName) : F.NativeName;
    if (!NativeFileExists(Native)) {
        Cs_MessageBox(TMsgKind::Error, std::string(MsgFileMissing) + FullNameForMessage(F.FileName) + ")", mbYes);
        return -1;
    }
    // fopen takes no lock: other programs stay free to read and write the file.
    std::FILE* Stream = std::fopen(Native.c_str(), "rbe");
    if (!Stream) return -1;
    struct stat St;
    if (::fstat(::fileno(Stream), &St) != 0 || S_ISDIR(St.st_mode)) {
        std::fclose(Stream);
        return -1;
    }
    F.Stream = Stream;
    F.CarryPending = 0;
    F.Carry.clear();
    F.Status = 0;
    F.EndMark = 0;
    F.FileSize = St.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(St.st_size);
    F.Consumed = 0;
    F.DataLen = 0;
    F.BufferPos = F.BufferEnd = 0;
    F.PieceOffset = 0;
    F.DropUntil = 0;
    F.NextCr = F.NextLf = F.NextNul = SIZE_MAX;
    F.CrLfAt = -1;
    if (F.HeaderLen <= 0) return 0;

    char Piece[1024];
    int64_t Left = F.HeaderLen;
    while (Left > 0) {
        const size_t Want = static_cast<size_t>(std::min<int64_t>(Left, sizeof Piece));
        const ssize_t N = ReadFull(::fileno(Stream), Piece, Want);
        if (N < 0) {
            std::fclose(Stream);
            F.Stream = nullptr;
            return -1;
        }
        if (static_cast<size_t>(N) < Want) return -3;  // header longer than the file; the file stays open
        Left -= N;
    }
    F.Consumed = F.HeaderLen;
    return 0;
}

int Cs_FTRead(TFS_Inf& F)
{
    F.Data.clear();
    if (F.RecLen > 0) {
        if (F.Status == -3) return -3;
        if (!F.Stream) return -1;
        return ReadRecord(F);
    }
    F.Status = -1;
    if (!F.Stream) return -1;
    return ReadTextLine(F);
}

TFS_Inf::~TFS_Inf()
{
    if (Stream) std::fclose(Stream);
}

int Cs_FTClose(TFS_Inf& F)
{
    if (F.Stream) {
        if (std::fclose(F.Stream) != 0) Cs_MessageBox(TMsgKind::Error, MsgCloseFailed, mbYes);
        F.Stream = nullptr;
    }
    F.Buffer = std::string();
    F.BufferPos = F.BufferEnd = 0;
    F.Status = 0;
    return 0;
}

std::string Cs_NextField(const std::string& Text, int& Position, char Separator)
{
    if (Position <= 0) Position = 1;
    const int64_t Len = static_cast<int64_t>(Text.size());
    int64_t P = Position;
    const int64_t Start = P;
    while (P <= Len) {
        const unsigned char B = static_cast<unsigned char>(Text[P - 1]);
        if (B == static_cast<unsigned char>(Separator)) {
            if (P == Start) ++P;
            break;
        }
        if (B > 32) break;
        ++P;
    }
    std::string Field;
    while (P <= Len) {
        const unsigned char B = static_cast<unsigned char>(Text[P - 1]);
        if (Cs_IsLeadByte(B)) {
            Field.push_back(Text[P - 1]);
            if (P + 1 <= Len) Field.push_back(Text[P]);
            P += 2;
        } else if (B == static_cast<unsigned char>(Separator)) {
            break;
        } else {
            Field.push_back(static_cast<char>(B));
            ++P;
        }
    }
    if (P > Len + 1) P = Len + 1;  // a lone lead byte at the end
    Position = P > INT_MAX ? INT_MAX : static_cast<int>(P);
    return Field;
}

bool Cs_DeleteFile(const std::string& FileName)
{
    if (!FileExists(FileName)) return true;
    if (::unlink(Cs_NativeName(FileName).c_str()) == 0) return true;
    const int Err = errno;
    if (!FileExists(FileName)) return true;  // removed meanwhile
    if (Err == EBUSY || Err == ETXTBSY) {
        // The Linux counterparts of "in use by another program".
        Cs_MessageBox(TMsgKind::Warning, std::string(MsgFilePrefix) + FileName + MsgOpenSuffix, mbYes);
    } else {
        Cs_MessageBox(TMsgKind::Warning, FileName + MsgCannotDelete, mbYes);
    }
    return false;
}

std::string Cs_GetEnv(const std::string& Name)
{
    if (Name.empty() || HasNul(Name)) return std::string();
    const char* Value = std::getenv(Cs_NativeName(Name).c_str());
    if (!Value) return std::string();
    std::string Result = Cs_FromNative(Value);
    if (Result.size() > 10249) return std::string();  // does not fit the 10250-character buffer
    return Result;
}

bool Cs_PathList(std::vector<std::string>& List)
{
    List.clear();
    const std::string Path = Cs_GetEnv("PATH") + ":";
    size_t From = 0;
    for (;;) {
        const size_t Sep = Path.find(':', From);
        if (Sep == std::string::npos) break;
        Cs_AddItem(Path.substr(From, Sep - From), List);
        From = Sep + 1;
    }
    return true;
}

std::string Cs_AddPathDelim(const std::string& Directory)
{
    // Find the start of the last character, stepping over double-byte characters.
    size_t Last = std::string::npos;
    for (size_t I = 0; I < Directory.size();) {
        Last = I;
        I += Cs_IsLeadByte(static_cast<unsigned char>(Directory[I])) ? 2 : 1;
    }
    if (Last != std::string::npos && Last == Directory.size() - 1 && Directory[Last] == '/') return Directory;
    return Directory + "/";
}
