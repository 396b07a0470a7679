#include "db/db_rowstore.h"

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace {

size_t VarintSize(size_t Value)
{
    size_t Bytes = 1;
    while (Value >= 0x80) {
        Value >>= 7;
        ++Bytes;
    }
    return Bytes;
}

char* PutVarint(char* Out, size_t Value)
{
    while (Value >= 0x80) {
        *Out++ = static_cast<char>((Value & 0x7F) | 0x80);
        Value >>= 7;
    }
    *Out++ = static_cast<char>(Value);
    return Out;
}

const char* GetVarint(const char* In, size_t& Value)
{
    unsigned char Byte = static_cast<unsigned char>(*In++);
    Value = Byte & 0x7F;
    for (unsigned Shift = 7; Byte & 0x80; Shift += 7) {
        Byte = static_cast<unsigned char>(*In++);
        Value |= static_cast<size_t>(Byte & 0x7F) << Shift;
    }
    return In;
}

// The length word of a value: 0 for NULL, else its byte count + 1.
size_t LengthWord(const TCellValue& Cell) { return Cell.Null ? 0 : Cell.Value.size() + 1; }

// Moves past one value.
const char* Skip(const char* At)
{
    size_t Word;
    At = GetVarint(At, Word);
    return At + (Word ? Word - 1 : 0);
}

} // namespace

namespace DbRecord {

TCellValue Cell(const char* Record, int Column)
{
    assert(Record && Column >= 0);
    const char* At = Record;
    for (int I = 0; I < Column; ++I) At = Skip(At);
    size_t Word;
    At = GetVarint(At, Word);
    if (Word == 0) return TCellValue{};
    return TCellValue{false, std::string_view(At, Word - 1)};
}

bool IsNull(const char* Record, int Column) { return Cell(Record, Column).Null; }

std::string_view Value(const char* Record, int, int Column) { return Cell(Record, Column).Value; }

size_t Size(const char* Record, int Columns)
{
    assert(Record && Columns >= 0);
    const char* At = Record;
    for (int I = 0; I < Columns; ++I) At = Skip(At);
    return static_cast<size_t>(At - Record);
}

size_t SizeFor(const TCellValue* Cells, int Columns)
{
    size_t Bytes = 0;
    for (int I = 0; I < Columns; ++I) {
        const size_t Word = LengthWord(Cells[I]);
        Bytes += VarintSize(Word) + (Word ? Word - 1 : 0);
    }
    return Bytes;
}

void Write(const TCellValue* Cells, int Columns, char* Out)
{
    for (int I = 0; I < Columns; ++I) {
        Out = PutVarint(Out, LengthWord(Cells[I]));
        if (!Cells[I].Null && !Cells[I].Value.empty()) {
            std::memcpy(Out, Cells[I].Value.data(), Cells[I].Value.size());
            Out += Cells[I].Value.size();
        }
    }
}

std::string Make(const TCellValue* Cells, int Columns)
{
    std::string Record(SizeFor(Cells, Columns), '\0');
    Write(Cells, Columns, Record.data());
    return Record;
}

} // namespace DbRecord

void TRecordArena::TFreeBlock::operator()(char* Block) const { std::free(Block); }

TRecordArena::TBlock TRecordArena::NewBlock(size_t Size)
{
    // Blocks of the usual size are aligned so that the system can back them
    // with large pages: filling a million rows then takes a few hundred page
    // faults instead of tens of thousands.
    constexpr size_t LargePage = 2u << 20;
    const bool Aligned = Size % LargePage == 0;
    void* Memory = Aligned ? std::aligned_alloc(LargePage, Size) : std::malloc(Size);
    if (!Memory) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (Aligned) madvise(Memory, Size, MADV_HUGEPAGE);
#endif
    return TBlock(static_cast<char*>(Memory));
}

char* TRecordArena::Allocate(size_t Size)
{
    Size += Size & 1;   // the next record starts at an even address
    if (Size > BlockSize / 4) {
        // A large value gets a block of its own; the current block keeps
        // taking the small records.
        Blocks.push_back(NewBlock(Size));
        ReservedBytes += Size;
        assert((reinterpret_cast<uintptr_t>(Blocks.back().get()) & 1u) == 0);
        return Blocks.back().get();
    }
    if (Size > FreeLeft) {
        Blocks.push_back(NewBlock(BlockSize));
        ReservedBytes += BlockSize;
        Free = Blocks.back().get();
        FreeLeft = BlockSize;
    }
    char* Result = Free;
    Free += Size;
    FreeLeft -= Size;
    assert((reinterpret_cast<uintptr_t>(Result) & 1u) == 0);
    return Result;
}

const char* TRecordArena::Store(const TCellValue* Cells, int Columns)
{
    const size_t Size = DbRecord::SizeFor(Cells, Columns);
    char* Out = Allocate(Size);
    DbRecord::Write(Cells, Columns, Out);
    // The record reads back as exactly the bytes written.
    assert(DbRecord::Size(Out, Columns) == Size);
    return Out;
}

const char* TRecordArena::Store(std::string_view Record)
{
    char* Out = Allocate(Record.size());
    if (!Record.empty()) std::memcpy(Out, Record.data(), Record.size());
    return Out;
}

void TRecordArena::Clear()
{
    Blocks.clear();
    Blocks.shrink_to_fit();
    Free = nullptr;
    FreeLeft = 0;
    ReservedBytes = 0;
}
