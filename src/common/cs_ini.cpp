// The settings routines Cs_IniRead and Cs_IniWrite, with the
// semantics of the Windows INI functions on CP932 files.
//
// - Layout: "[Section]" lines and "Key=Value" lines. Lines end in CR LF; LF
//   alone is read as well. Spaces and tabs around section names, keys and
//   values are not part of them. Lines whose first non-blank byte is ";" are
//   comments. Section and key names are matched without regard to the case of
//   single-byte letters (double-byte characters compared exactly, a trail byte
//   is never folded). The first matching section and, in it, the first
//   matching key count.
// - Bytes are kept exactly: a value reads back byte for byte as written
//   (unlike Windows, enclosing quotes are not stripped on reading), and the
//   lines that a write does not touch keep their bytes and line ends.
// - Missing file, section or key (or an unreadable file): the default.
// - Writing creates the file and the section when missing (not the folder),
//   adds a missing key at the end of its section and writes new lines with
//   CR LF. The new file is written next to the old one under a temporary name,
//   flushed to disk and renamed over it, so the file is always either the old
//   or the new one. Every failure raises TIniWriteError naming the file and
//   the reason in Japanese (the system's own text converted from the locale),
//   and so does a name or value that a line cannot hold so that it reads back
//   (a line break, a "]" in a section name or a lone lead byte ending it,
//   an "=" in a key).
// - File names are Shift-JIS texts, converted at the system call (cs_native.h).
#include "common/cs_com6b.h"
#include "common/cs_native.h"
#include "common/cs_sjis.h"
#include "common/cs_sjis_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TLine {
    size_t Begin;  // first byte of the line
    size_t End;    // end of the content (before CR LF / LF)
    size_t Next;   // first byte of the next line
};

std::vector<TLine> SplitLines(const std::string& Text)
{
    std::vector<TLine> Lines;
    size_t Pos = 0;
    while (Pos < Text.size()) {
        size_t Lf = Text.find('\n', Pos);
        size_t Next = Lf == std::string::npos ? Text.size() : Lf + 1;
        size_t End = Lf == std::string::npos ? Text.size() : Lf;
        if (End > Pos && Text[End - 1] == '\r') --End;
        Lines.push_back({Pos, End, Next});
        Pos = Next;
    }
    return Lines;
}

inline bool IsSpace(char C) { return C == ' ' || C == '\t'; }

std::string Trim(const std::string& S, size_t Begin, size_t End)
{
    while (Begin < End && IsSpace(S[Begin])) ++Begin;
    while (End > Begin && IsSpace(S[End - 1])) --End;
    return S.substr(Begin, End - Begin);
}

std::string Trim(const std::string& S) { return Trim(S, 0, S.size()); }

bool SameName(const std::string& A, const std::string& B)
{
    return A.size() == B.size() && Cs_UpperSingleByte(A) == Cs_UpperSingleByte(B);
}

// Position of the first "]" that is not the trail byte of a double-byte
// character, searching from From; npos when none.
size_t FindCloseBracket(const std::string& S, size_t From, size_t End)
{
    for (size_t I = From; I < End;) {
        unsigned char B = static_cast<unsigned char>(S[I]);
        if (Cs_IsLeadByte(B)) {
            I += 2;
            continue;
        }
        if (B == ']') return I;
        ++I;
    }
    return std::string::npos;
}

// True when the last lead byte of S, walked from its first byte, has no byte after it.
bool EndsInLoneLeadByte(const std::string& S)
{
    size_t I = 0;
    while (I < S.size()) I += Cs_IsLeadByte(static_cast<unsigned char>(S[I])) ? 2 : 1;
    return I > S.size();
}

enum class TKind { Other, Section, Entry };

struct TParsed {
    TKind Kind = TKind::Other;
    std::string Name;   // section name or key
    std::string Value;  // entry value
};

TParsed ParseLine(const std::string& Text, const TLine& L)
{
    TParsed R;
    size_t B = L.Begin;
    while (B < L.End && IsSpace(Text[B])) ++B;
    if (B >= L.End) return R;
    if (Text[B] == '[') {
        size_t Close = FindCloseBracket(Text, B + 1, L.End);
        R.Kind = TKind::Section;
        R.Name = Trim(Text, B + 1, Close == std::string::npos ? L.End : Close);
        return R;
    }
    if (Text[B] == ';') return R;
    size_t Eq = Text.find('=', B);
    if (Eq == std::string::npos || Eq >= L.End) return R;
    R.Kind = TKind::Entry;
    R.Name = Trim(Text, B, Eq);
    R.Value = Trim(Text, Eq + 1, L.End);
    return R;
}

// Reads the whole file; false when it does not exist or cannot be read.
bool ReadWholeFile(const std::string& FileName, std::string& Out)
{
    Out.clear();
    if (FileName.empty() || FileName.find('\0') != std::string::npos) return false;
    int Fd = ::open(Cs_NativeName(FileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0) return false;
    struct stat St;
    if (::fstat(Fd, &St) != 0 || S_ISDIR(St.st_mode)) {
        ::close(Fd);
        return false;
    }
    char Buf[65536];
    for (;;) {
        ssize_t N = ::read(Fd, Buf, sizeof Buf);
        if (N < 0) {
            if (errno == EINTR) continue;
            ::close(Fd);
            return false;
        }
        if (N == 0) break;
        Out.append(Buf, static_cast<size_t>(N));
    }
    ::close(Fd);
    return true;
}

// Reason: the program's own words (UTF-8 here, converted for the message).
[[noreturn]] void Fail(const std::string& FileName, const char* Utf8Reason)
{
    throw TIniWriteError(FileName, Cs_Utf8ToSjis(Utf8Reason));
}

bool HasLineBreakOrNul(const std::string& S)
{
    return S.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Writes Content to FileName by way of a temporary file in the same folder.
void ReplaceFile(const std::string& FileName, const std::string& Content)
{
    std::string Reason;
    if (!Cs_ReplaceFile(Cs_NativeName(FileName), Content, Reason)) throw TIniWriteError(FileName, Reason);
}

// Completes the line end of a last line whose own line end (Ending) is
// missing or a lone CR, so that a new line can follow it.
void EndLine(std::string& Out, const std::string& Ending)
{
    if (Ending.empty()) Out += "\r\n";
    else if (Ending == "\r") Out += "\n";
}

} // namespace

std::string Cs_IniRead(const std::string& FileName, const std::string& Section, const std::string& Key,
                       const std::string& Default)
{
    const std::string WantSection = Trim(Section);
    const std::string WantKey = Trim(Key);
    if (WantSection.empty() || WantKey.empty()) return Default;
    std::string Text;
    if (!ReadWholeFile(FileName, Text)) return Default;
    bool InSection = false;
    bool SectionSeen = false;
    for (const TLine& L : SplitLines(Text)) {
        TParsed P = ParseLine(Text, L);
        if (P.Kind == TKind::Section) {
            if (SectionSeen) return Default;  // only the first matching section counts
            InSection = SameName(P.Name, WantSection);
            SectionSeen = InSection;
        } else if (P.Kind == TKind::Entry && InSection && SameName(P.Name, WantKey)) {
            return P.Value;
        }
    }
    return Default;
}

TIniWriteError::TIniWriteError(const std::string& FileName, const std::string& Reason)
    : std::runtime_error(Cs_Utf8ToSjis("*E:設定ファイルに書き込めません。(") + FileName + ")\r\n" + Reason),
      File(FileName), Why(Reason)
{
}

namespace {

bool WriteValue(const std::string& FileName, const std::string& Section, const std::string& Key,
                const std::string& Value)
{
    const std::string WantSection = Trim(Section);
    const std::string WantKey = Trim(Key);
    if (FileName.empty() || FileName.find('\0') != std::string::npos) Fail(FileName, "ファイル名が正しくありません。");
    // A section name ending in a lone lead byte would swallow its closing "]"
    // and never be found again.
    if (WantSection.empty() || HasLineBreakOrNul(WantSection) || EndsInLoneLeadByte(WantSection) ||
        FindCloseBracket(WantSection, 0, WantSection.size()) != std::string::npos)
        Fail(FileName, "セクション名が正しくありません。");
    if (WantKey.empty() || HasLineBreakOrNul(WantKey) || WantKey.find('=') != std::string::npos ||
        WantKey[0] == '[' || WantKey[0] == ';')
        Fail(FileName, "キー名が正しくありません。");
    if (HasLineBreakOrNul(Value)) Fail(FileName, "値に改行またはNUL文字が含まれています。");

    const std::string NewLine = WantKey + "=" + Value;
    std::string Text;
    if (!ReadWholeFile(FileName, Text)) {
        // A file that exists but cannot be read must not be overwritten blindly.
        struct stat St;
        if (::stat(Cs_NativeName(FileName).c_str(), &St) == 0)
            Fail(FileName, S_ISDIR(St.st_mode) ? "フォルダーです。" : "今のファイルを読めないため、上書きしません。");
        Text.clear();
    }
    const std::vector<TLine> Lines = SplitLines(Text);

    std::string Out;
    size_t SectionLine = std::string::npos;
    for (size_t I = 0; I < Lines.size(); ++I) {
        TParsed P = ParseLine(Text, Lines[I]);
        if (P.Kind == TKind::Section && SameName(P.Name, WantSection)) {
            SectionLine = I;
            break;
        }
    }
    if (SectionLine == std::string::npos) {
        Out = Text;
        if (!Out.empty()) EndLine(Out, Out.back() == '\r' ? "\r" : Out.back() == '\n' ? "\n" : "");
        Out += "[" + WantSection + "]\r\n" + NewLine + "\r\n";
    } else {
        // The section's lines run up to the next section line.
        size_t LastContent = SectionLine;  // last non-blank line of the section
        size_t KeyLine = std::string::npos;
        for (size_t I = SectionLine + 1; I < Lines.size(); ++I) {
            TParsed P = ParseLine(Text, Lines[I]);
            if (P.Kind == TKind::Section) break;
            if (P.Kind == TKind::Entry && SameName(P.Name, WantKey)) {
                KeyLine = I;
                break;
            }
            if (!Trim(Text, Lines[I].Begin, Lines[I].End).empty()) LastContent = I;
        }
        if (KeyLine != std::string::npos) {
            const TLine& L = Lines[KeyLine];
            Out.append(Text, 0, L.Begin);
            Out += NewLine;
            Out.append(Text, L.End, std::string::npos);  // the line's own line end and the rest
        } else {
            const TLine& L = Lines[LastContent];
            Out.append(Text, 0, L.Next);
            EndLine(Out, Text.substr(L.End, L.Next - L.End));
            Out += NewLine + "\r\n";
            Out.append(Text, L.Next, std::string::npos);
        }
    }
    ReplaceFile(FileName, Out);
    return true;
}

} // namespace

bool Cs_IniWrite(const std::string& FileName, const std::string& Section, const std::string& Key,
                 const std::string& Value)
{
    try {
        // The file is code page 932: a character the code page has no code
        // for is written as "?" only when the user agrees.
        std::vector<char32_t> Missing;
        const std::string FileSection = Cs_SjisToCp932(Section, Missing);
        const std::string FileKey = Cs_SjisToCp932(Key, Missing);
        const std::string FileValue = Cs_SjisToCp932(Value, Missing);
        if (!Missing.empty()) {
            std::vector<TUnconvertible> Lost;
            for (char32_t Code : Missing) Lost.push_back({Code, 0});
            const std::string Note =
                Cs_Utf8ToSjisForMessage("設定 [") + Section + "] " + Key + Cs_Utf8ToSjisForMessage(" の値：\r\n");
            if (!Cs_ConfirmUnconvertible(FileName, Lost, Note)) return false;
        }
        return WriteValue(FileName, FileSection, FileKey, FileValue);
    } catch (const TIniWriteError&) {
        throw;
    } catch (const std::exception& Error) {
        // Anything else that went wrong (no memory, no converter) still
        // reaches the caller through the one channel.
        throw TIniWriteError(FileName, Error.what());
    }
}
