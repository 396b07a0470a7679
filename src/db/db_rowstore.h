// Compact storage for the rows of a result held in memory. A row's values
// are one record of bytes, and records are packed into large blocks, so a
// million fetched rows cost a million records and a few hundred blocks, not
// a heap object per value.
//
// A record of a result with C columns:
//
//   [1 byte: offset width, 2 or 4] [(C + 7) / 8 bytes: null bits]
//   [C end offsets of that width]  [the values' bytes, one after the other]
//
// Value k runs from end offset k - 1 (0 for the first) to end offset k. A
// null value has its bit set and no bytes. Values are kept exactly as the
// driver gave them (UTF-8 text, or the bytes of a binary value).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One value on its way into a record.
struct TCellValue {
    bool Null = true;
    std::string_view Value;
};

// Reading a record (Record points at its first byte).
namespace DbRecord {
bool IsNull(const char* Record, int Column);
std::string_view Value(const char* Record, int Columns, int Column);
// The record's length in bytes.
size_t Size(const char* Record, int Columns);
// Bytes a record of these values takes.
size_t SizeFor(const TCellValue* Cells, int Columns);
// Writes the record of Cells into Out, which holds SizeFor(Cells) bytes.
void Write(const TCellValue* Cells, int Columns, char* Out);
// The record of Cells as a string of its own (for rows being changed).
std::string Make(const TCellValue* Cells, int Columns);
} // namespace DbRecord

// Append-only blocks that records are copied into; a stored record keeps
// its address until the arena is cleared or destroyed.
class TRecordArena {
public:
    TRecordArena() = default;
    TRecordArena(const TRecordArena&) = delete;
    TRecordArena& operator=(const TRecordArena&) = delete;

    // Room for a record of Size bytes; the caller writes it at once.
    char* Allocate(size_t Size);
    const char* Store(const TCellValue* Cells, int Columns);
    const char* Store(std::string_view Record);
    void Clear();
    // Bytes taken from the system (blocks), for reports.
    size_t Reserved() const { return ReservedBytes; }

private:
    static constexpr size_t BlockSize = 4u << 20;
    std::vector<std::unique_ptr<char[]>> Blocks;
    char* Free = nullptr;      // next free byte of the last block
    size_t FreeLeft = 0;
    size_t ReservedBytes = 0;
};
