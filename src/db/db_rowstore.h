// Compact storage for the rows of a result held in memory. A row's values
// are one record of bytes, and records are packed into large blocks, so a
// million fetched rows cost a million records and a few hundred blocks, not
// a heap object per value.
//
// A record is the row's values one after the other, each preceded by its
// length as a variable-length number (7 bits a byte, the high bit set on
// every byte but the last): 0 for NULL, else the byte count + 1. A value
// under 127 bytes thus costs one byte more than its text. Values are kept
// exactly as the driver gave them (UTF-8 text, or the bytes of a binary
// value); equal rows give equal records.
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

// Reading a record (Record points at its first byte). Finding a value walks
// the values before it.
namespace DbRecord {
bool IsNull(const char* Record, int Column);
std::string_view Value(const char* Record, int Columns, int Column);
// Both at once.
TCellValue Cell(const char* Record, int Column);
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
// its address until the arena is cleared or destroyed. Records start at even
// addresses, so that a holder may use the lowest bit of the address.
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
    struct TFreeBlock {
        void operator()(char* Block) const;
    };
    using TBlock = std::unique_ptr<char[], TFreeBlock>;
    static TBlock NewBlock(size_t Size);
    std::vector<TBlock> Blocks;
    char* Free = nullptr;      // next free byte of the last block
    size_t FreeLeft = 0;
    size_t ReservedBytes = 0;
};
