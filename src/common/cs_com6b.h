// The common unit: routines shared by every screen.
// Texts are std::string holding Shift-JIS (CP932) bytes; positions are 1-based
// byte positions, 0 meaning "not found".
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

// ---- Text routines ---------------------------------------------------------
int Cs_PosFrom(const std::string& Text, const std::string& Sub, int Start);
int Cs_PosFromNoCase(const std::string& Text, const std::string& Sub, int Start);
std::string Cs_UpperSingleByte(const std::string& Text);
std::string Cs_LowerSingleByte(const std::string& Text);
std::string Cs_Capitalize(const std::string& Text);
int Cs_CompareStr(const std::string& A, const std::string& B, const std::string& Options);
std::string Cs_ReplaceAll(const std::string& Text, const std::string& Old, const std::string& New);
std::string Cs_QuoteDouble(const std::string& Text);
std::string Cs_QuoteSingle(const std::string& Text);
std::string Cs_Unquote(const std::string& Text);
std::string Cs_TrimLeft(const std::string& Text);
std::string Cs_TrimRight(const std::string& Text);
std::string Cs_RemoveBlanks(const std::string& Text);
std::string Cs_KeepDigits(const std::string& Text);
std::string Cs_CopyDbcs(const std::string& Text, int Start, int Count);
// Text with every lead byte that has no trail byte (0x40-0x7E, 0x80-0xFC)
// after it replaced by a blank, so that no quote or line break after it is
// taken for the second half of a character (the database's conversion reads
// such a byte on its own).
std::string Cs_BlankLoneLeadBytes(const std::string& Text);
bool Cs_SplitWords(const std::string& Line, std::vector<std::string>& List);
void Cs_AddItem(const std::string& Text, std::vector<std::string>& List);

// True for a Shift-JIS lead byte (0x81-0x9F, 0xE0-0xFC).
inline bool Cs_IsLeadByte(unsigned char B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xFC); }

// ---- Text files ------------------------------------------------------------
// The handle of a text file. It owns its file: a record that goes out of
// scope without Cs_FTClose closes the file quietly, and it cannot be copied
// (two copies would close one file twice).
struct TFS_Inf {
    TFS_Inf() = default;
    ~TFS_Inf();
    TFS_Inf(const TFS_Inf&) = delete;
    TFS_Inf& operator=(const TFS_Inf&) = delete;

    int32_t RecLen = 0;        // 0: text lines; above 0: fixed-length records
    std::string FileName;
    // When not empty, the file system's own name of the file (a name from a
    // file dialog, which never goes through Shift-JIS); FileName then only
    // names it in messages.
    std::string NativeName;
    int32_t HeaderLen = 0;     // bytes skipped at open
    std::string Data;          // the line or record of the last read
    int32_t Status = 0;
    std::string Carry;         // kept empty: the read buffer below holds the bytes not yet consumed
    int32_t DataLen = 0;
    int32_t EndMark = 0;
    std::FILE* Stream = nullptr;
    int32_t CarryPending = 0;  // 1 while the read buffer holds unconsumed bytes
    int32_t FileSize = 0;
    int32_t Consumed = 0;
    // Read buffer: the file is read in large blocks; the results are exactly
    // those of the documented 4-byte pieces (see cs_file.cpp).
    std::string Buffer;
    size_t BufferPos = 0;      // next unconsumed byte of Buffer
    int64_t PieceOffset = 0;   // offset of Buffer[0], counted from the end of the header
    size_t BufferEnd = 0;      // bytes of Buffer that hold file data
    int64_t DropUntil = 0;     // text mode: bytes before this offset are dropped (rest of a piece after a NUL)
    size_t NextCr = SIZE_MAX;  // text mode: index in Buffer of the next CR / LF / NUL at or after BufferPos
    size_t NextLf = SIZE_MAX;  // (BufferEnd: none in the buffer; SIZE_MAX: not searched yet)
    size_t NextNul = SIZE_MAX;
    int64_t CrLfAt = -1;       // text mode: offset where an LF still belongs to the CR that ended the last line
};
int Cs_FTOpen(TFS_Inf& F);
int Cs_FTRead(TFS_Inf& F);
int Cs_FTClose(TFS_Inf& F);
std::string Cs_NextField(const std::string& Text, int& Position, char Separator);
bool Cs_DeleteFile(const std::string& FileName);
std::string Cs_GetEnv(const std::string& Name);
bool Cs_PathList(std::vector<std::string>& List);
std::string Cs_AddPathDelim(const std::string& Directory);

// ---- Settings files ----------------------------------------------------------
std::string Cs_IniRead(const std::string& FileName, const std::string& Section, const std::string& Key, const std::string& Default);
// Returns true once the value is written. Every failure (folder missing or
// write-protected, disk full, a section, key or value that an INI line cannot
// hold) is raised as TIniWriteError, never returned as false: the exception
// is the one error channel. A value holding characters that code page 932
// has no code for is written (with "?" for them) only when the user agrees
// (cs_sjis_file.h); false when the user chose not to write it.
bool Cs_IniWrite(const std::string& FileName, const std::string& Section, const std::string& Key, const std::string& Value);
// what() is the whole message in Shift-JIS, ready for an error box:
// "*E:設定ファイルに書き込めません。(" + file name + ")", a line break and
// the reason (the program's own words, or the system's text converted).
class TIniWriteError : public std::runtime_error {
public:
    TIniWriteError(const std::string& FileName, const std::string& Reason);
    const std::string& FileName() const { return File; }
    const std::string& Reason() const { return Why; }

private:
    std::string File;
    std::string Why;
};

// ---- Dates and numbers -------------------------------------------------------
std::string Cs_FormatDate(const std::string& Value, const std::string& Code);
std::string Cs_NowText(const std::string& Code);
double Cs_ParseDateTime(const std::string& Text);
double Cs_ParseDate(const std::string& Text);
double Cs_TextToDate(const std::string& Text);          // throws a conversion error (a std::exception) when Text is no date
std::string Cs_FormatNumber(const std::string& Number, const std::string& Mask);
std::string Cs_NormalizeNumber(const std::string& Text);
std::string Cs_FormatText(const std::string& Value, const std::string& LengthSpec);
std::string Cs_FormatValue(const std::string& Value, const std::string& Kind, const std::string& FormatName);

// ---- SQL literals ------------------------------------------------------------
std::string Cs_OraSqlAddSepa(const std::string& Code, const std::string& Value);
std::string Cs_AccSqlAddSepa(const std::string& Code, const std::string& Value);
std::string Cs_ParaSqlAddSepa(const std::string& Code, const std::string& Value);
std::string Cs_SqlAddSepa(const std::string& Dialect, const std::string& Code, const std::string& Value);
extern const std::string CnsOraChar, CnsOraNum, CnsOraDate, CnsOraDateTime, CnsOraTime, CnsOraBool;
