#include "db_rowstore.h"

#include <cstdint>
#include <cstring>

namespace {

size_t NullBytes(int Columns) { return (static_cast<size_t>(Columns) + 7) / 8; }

size_t EndOffset(const char* Record, int Columns, int Column)
{
    const unsigned char Width = static_cast<unsigned char>(Record[0]);
    const char* At = Record + 1 + NullBytes(Columns) + static_cast<size_t>(Column) * Width;
    if (Width == 2) {
        uint16_t End;
        std::memcpy(&End, At, sizeof End);
        return End;
    }
    uint32_t End;
    std::memcpy(&End, At, sizeof End);
    return End;
}

size_t DataBytes(const TCellValue* Cells, int Columns)
{
    size_t Bytes = 0;
    for (int I = 0; I < Columns; ++I)
        if (!Cells[I].Null) Bytes += Cells[I].Value.size();
    return Bytes;
}

// Offsets fit two bytes for nearly every row; four for rows of large values.
unsigned WidthFor(size_t Data) { return Data <= UINT16_MAX ? 2u : 4u; }

} // namespace

namespace DbRecord {

bool IsNull(const char* Record, int Column)
{
    return (static_cast<unsigned char>(Record[1 + Column / 8]) >> (Column % 8)) & 1u;
}

std::string_view Value(const char* Record, int Columns, int Column)
{
    const size_t Begin = Column == 0 ? 0 : EndOffset(Record, Columns, Column - 1);
    const size_t End = EndOffset(Record, Columns, Column);
    const unsigned char Width = static_cast<unsigned char>(Record[0]);
    const char* Data = Record + 1 + NullBytes(Columns) + static_cast<size_t>(Columns) * Width;
    return std::string_view(Data + Begin, End - Begin);
}

size_t Size(const char* Record, int Columns)
{
    const unsigned char Width = static_cast<unsigned char>(Record[0]);
    const size_t Data = Columns == 0 ? 0 : EndOffset(Record, Columns, Columns - 1);
    return 1 + NullBytes(Columns) + static_cast<size_t>(Columns) * Width + Data;
}

size_t SizeFor(const TCellValue* Cells, int Columns)
{
    const size_t Data = DataBytes(Cells, Columns);
    return 1 + NullBytes(Columns) + static_cast<size_t>(Columns) * WidthFor(Data) + Data;
}

void Write(const TCellValue* Cells, int Columns, char* Out)
{
    const size_t Data = DataBytes(Cells, Columns);
    const unsigned Width = WidthFor(Data);
    Out[0] = static_cast<char>(Width);
    unsigned char* Nulls = reinterpret_cast<unsigned char*>(Out + 1);
    std::memset(Nulls, 0, NullBytes(Columns));
    char* Ends = Out + 1 + NullBytes(Columns);
    char* Bytes = Ends + static_cast<size_t>(Columns) * Width;
    size_t End = 0;
    for (int I = 0; I < Columns; ++I) {
        const TCellValue& Cell = Cells[I];
        if (Cell.Null) {
            Nulls[I / 8] = static_cast<unsigned char>(Nulls[I / 8] | (1u << (I % 8)));
        } else if (!Cell.Value.empty()) {
            std::memcpy(Bytes + End, Cell.Value.data(), Cell.Value.size());
            End += Cell.Value.size();
        }
        if (Width == 2) {
            const uint16_t E = static_cast<uint16_t>(End);
            std::memcpy(Ends + static_cast<size_t>(I) * 2, &E, 2);
        } else {
            const uint32_t E = static_cast<uint32_t>(End);
            std::memcpy(Ends + static_cast<size_t>(I) * 4, &E, 4);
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

char* TRecordArena::Allocate(size_t Size)
{
    if (Size > BlockSize / 4) {
        // A large value gets a block of its own; the current block keeps
        // taking the small records.
        Blocks.push_back(std::make_unique_for_overwrite<char[]>(Size));
        ReservedBytes += Size;
        return Blocks.back().get();
    }
    if (Size > FreeLeft) {
        Blocks.push_back(std::make_unique_for_overwrite<char[]>(BlockSize));
        ReservedBytes += BlockSize;
        Free = Blocks.back().get();
        FreeLeft = BlockSize;
    }
    char* Result = Free;
    Free += Size;
    FreeLeft -= Size;
    return Result;
}

const char* TRecordArena::Store(const TCellValue* Cells, int Columns)
{
    char* Out = Allocate(DbRecord::SizeFor(Cells, Columns));
    DbRecord::Write(Cells, Columns, Out);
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
