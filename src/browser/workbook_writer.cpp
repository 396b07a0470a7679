#include "browser/workbook_writer.h"

#include <xlsxwriter.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& FileName)
{
    const size_t Slash = FileName.rfind('/');
    if (Slash == std::string::npos) return ".";
    if (Slash == 0) return "/";
    return FileName.substr(0, Slash);
}

// Creates an empty file beside FileName under a name nobody uses, with the
// permissions a new file of the user gets; its name, or empty with errno set.
std::string CreatePartFile(const std::string& FileName)
{
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::string Name =
            FileName + ".part" + std::to_string(::getpid()) + (Attempt ? "-" + std::to_string(Attempt) : std::string());
        const int Fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd >= 0) {
            ::close(Fd);
            return Name;
        }
        if (errno != EEXIST) return std::string();
    }
    errno = EEXIST;
    return std::string();
}

// Length of the well-formed UTF-8 sequence at Text[I] (Code its character),
// 0 when the bytes there are none.
size_t Utf8Sequence(std::string_view Text, size_t I, char32_t& Code)
{
    const unsigned char B = static_cast<unsigned char>(Text[I]);
    size_t Length;
    char32_t Min;
    if (B < 0x80) { Code = B; return 1; }
    if (B >= 0xC2 && B <= 0xDF) { Length = 2; Min = 0x80; Code = B & 0x1F; }
    else if (B >= 0xE0 && B <= 0xEF) { Length = 3; Min = 0x800; Code = B & 0x0F; }
    else if (B >= 0xF0 && B <= 0xF4) { Length = 4; Min = 0x10000; Code = B & 0x07; }
    else return 0;
    if (I + Length > Text.size()) return 0;
    for (size_t K = 1; K < Length; ++K) {
        const unsigned char C = static_cast<unsigned char>(Text[I + K]);
        if ((C & 0xC0) != 0x80) return 0;
        Code = (Code << 6) | (C & 0x3F);
    }
    if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
    return Length;
}

bool IsHex(char C) { return std::isxdigit(static_cast<unsigned char>(C)) != 0; }

// "_xHHHH_" at Text[I]: the form a workbook escapes a character in, which a
// reader would decode; a text that holds it literally must escape its "_".
bool IsEscapeForm(std::string_view Text, size_t I)
{
    return I + 7 <= Text.size() && Text[I] == '_' && Text[I + 1] == 'x' && IsHex(Text[I + 2]) && IsHex(Text[I + 3])
        && IsHex(Text[I + 4]) && IsHex(Text[I + 5]) && Text[I + 6] == '_';
}

// What a character of Text becomes in a cell: the bytes to write (Piece, or
// Length bytes of Text itself when Piece stays empty) and the characters
// the cell counts for them. Returns the bytes of Text consumed.
size_t CellPiece(std::string_view Text, size_t I, std::string& Piece, size_t& Characters)
{
    Piece.clear();
    Characters = 1;
    char32_t Code = 0;
    const size_t Length = Utf8Sequence(Text, I, Code);
    if (Length == 0) {
        // A byte that is no UTF-8 cannot stand in the file: U+FFFD for it.
        Piece = "\xEF\xBF\xBD";
        return 1;
    }
    char Escaped[8];
    if (Code == 0 || Code == 0xFFFE || Code == 0xFFFF) {
        // No XML file can hold these characters; the escaped form reads back
        // as the character itself. (Other control characters the library
        // escapes on its own.)
        std::snprintf(Escaped, sizeof Escaped, "_x%04X_", static_cast<unsigned>(Code));
        Piece = Escaped;
        Characters = 7;
    } else if (IsEscapeForm(Text, I)) {
        Piece = "_x005F_";
        Characters = 7;
    }
    return Length;
}

// True when Text goes into a cell as it is: well-formed UTF-8 without a
// character CellPiece changes, no longer than a cell holds.
bool CellTakesAsIs(std::string_view Text, size_t MaxCharacters)
{
    size_t Characters = 0;
    for (size_t I = 0; I < Text.size();) {
        const unsigned char B = static_cast<unsigned char>(Text[I]);
        if (B == 0 || (B == '_' && IsEscapeForm(Text, I))) return false;
        if (B < 0x80) {
            ++I;
        } else {
            char32_t Code = 0;
            const size_t Length = Utf8Sequence(Text, I, Code);
            if (Length == 0 || Code == 0xFFFE || Code == 0xFFFF) return false;
            I += Length;
        }
        if (++Characters > MaxCharacters) return false;
    }
    return true;
}

// The system's text for an errno value, in the user's language (UTF-8).
std::string SystemText(int ErrorNumber)
{
    char Buffer[256];
    return strerror_r(ErrorNumber, Buffer, sizeof Buffer);
}

} // namespace

TWorkbookWriter::~TWorkbookWriter()
{
    std::string Ignored;
    Close(Ignored);
}

bool TWorkbookWriter::Open(const std::string& FileName, std::string& Error)
{
    std::string Ignored;
    Close(Ignored);
    RowCount = 0;
    CutCount = 0;
    PartName = CreatePartFile(FileName);
    if (PartName.empty()) {
        const int Err = errno;
        Error = FileName + " のフォルダにファイルを作成できません: " + SystemText(Err);
        return false;
    }
    FinalName = FileName;
    Folder = FolderOf(FileName);
    lxw_workbook_options Options{};
    Options.constant_memory = LXW_TRUE;
    // The rows wait in a temporary file until the workbook is assembled:
    // beside the target, on its disk, never in a memory-backed /tmp.
    Options.tmpdir = Folder.data();
    Options.use_zip64 = LXW_FALSE;
    Workbook = workbook_new_opt(PartName.c_str(), &Options);
    if (Workbook) Sheet = workbook_add_worksheet(Workbook, nullptr);
    if (!Workbook || !Sheet) {
        Discard();
        Error = FileName + " のワークブックを作成できません";
        return false;
    }
    return true;
}

void TWorkbookWriter::BeginRow()
{
    if (!Sheet) throw TWorkbookError("ワークブックが開かれていません");
    if (RowCount >= MaxRows)
        throw TWorkbookError("シートの行数の上限 (" + std::to_string(MaxRows) + " 行) に達しました。それより後の行は書き込まれていません。");
}

void TWorkbookWriter::WriteCell(int Column, const std::string& Text)
{
    if (Text.empty()) return;
    const char* Value = Text.c_str();
    if (!CellTakesAsIs(Text, MaxCellCharacters)) {
        // Rewritten character by character; a text too long for a cell is
        // cut at the last character that fits.
        Cut.clear();
        std::string Piece;
        size_t Characters = 0;
        for (size_t I = 0; I < Text.size();) {
            size_t PieceCharacters = 0;
            const size_t Consumed = CellPiece(Text, I, Piece, PieceCharacters);
            if (Characters + PieceCharacters > MaxCellCharacters) {
                ++CutCount;
                break;
            }
            if (Piece.empty())
                Cut.append(Text, I, Consumed);
            else
                Cut += Piece;
            Characters += PieceCharacters;
            I += Consumed;
        }
        Value = Cut.c_str();
    }
    const lxw_error Result =
        worksheet_write_string(Sheet, static_cast<lxw_row_t>(RowCount), static_cast<lxw_col_t>(Column), Value, nullptr);
    if (Result != LXW_NO_ERROR)
        throw TWorkbookError(std::to_string(RowCount + 1) + " 行 " + std::to_string(Column + 1)
                             + " 列のセルを書き込めません: " + lxw_strerror(Result));
}

void TWorkbookWriter::WriteRow(const std::vector<std::string>& Cells)
{
    BeginRow();
    for (size_t C = 0; C < Cells.size(); ++C) WriteCell(static_cast<int>(C), Cells[C]);
    ++RowCount;
}

void TWorkbookWriter::WriteRow(const std::vector<std::optional<std::string>>& Cells)
{
    BeginRow();
    for (size_t C = 0; C < Cells.size(); ++C)
        if (Cells[C]) WriteCell(static_cast<int>(C), *Cells[C]);
    ++RowCount;
}

bool TWorkbookWriter::Close(std::string& Error)
{
    if (!Workbook) return true;
    const lxw_error Result = workbook_close(Workbook);   // frees the workbook whatever the result
    Workbook = nullptr;
    Sheet = nullptr;
    if (Result != LXW_NO_ERROR) {
        Error = "ワークブック " + FinalName + " を書き込めません: " + lxw_strerror(Result);
        Discard();
        return false;
    }
    if (std::rename(PartName.c_str(), FinalName.c_str()) != 0) {
        const int Err = errno;
        Error = "ワークブック " + FinalName + " を書き込めません: " + SystemText(Err);
        Discard();
        return false;
    }
    PartName.clear();
    return true;
}

void TWorkbookWriter::Discard()
{
    if (Workbook) {
        // Closing is the only way to free it; its file goes with the rest.
        workbook_close(Workbook);
        Workbook = nullptr;
        Sheet = nullptr;
    }
    if (!PartName.empty()) ::unlink(PartName.c_str());
    PartName.clear();
}
