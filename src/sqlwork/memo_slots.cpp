/*
 * Keeps the editor's memory slots in a fixed array addressed from 1 to MemoSlotCount, and moves
 * slot texts to and from files. Memorize shifts every slot down one place before it fills slot 1.
 * Slot files go through the shared line splitting, so any line-end style read from disk comes back
 * as CR LF.
 */
#include "sqlwork/memo_slots.h"

#include "common/cs_native.h"
#include "sqlwork/sql_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {
size_t Index(int N)
{
    // Slot and SetSlot both pass through here, so slot 0 or slot 11 throws std::out_of_range
    // instead of touching the array.
    if (N < 1 || N > MemoSlotCount) throw std::out_of_range("memory slot number out of range");
    return static_cast<size_t>(N - 1);
}
} // namespace

void TMemoSlots::Memorize(std::string Text)
{
    // The loop runs from the last slot backwards, so each string is moved away before its place is
    // overwritten.
    for (size_t I = Slots.size() - 1; I > 0; --I) Slots[I] = std::move(Slots[I - 1]);
    Slots[0] = std::move(Text);
}

const std::string& TMemoSlots::Slot(int N) const { return Slots[Index(N)]; }

void TMemoSlots::SetSlot(int N, std::string Text) { Slots[Index(N)] = std::move(Text); }

void TMemoSlots::Clear()
{
    for (std::string& S : Slots) S.clear();
}

bool LoadSlotFile(const std::string& FileName, std::string& Text)
{
    std::vector<std::string> Lines;
    std::string Error;
    if (!ReadTextLines(FileName, Lines, Error)) return false;
    std::string Joined;
    for (size_t I = 0; I < Lines.size(); ++I) {
        // CR LF goes only between lines, so the final line end of the file is not kept in the slot
        // text.
        if (I > 0) Joined += "\r\n";
        Joined += Lines[I];
    }
    Text = std::move(Joined);
    return true;
}

// Replaced through a temporary file, so a failure part-way (a full disk at
// the program's close) leaves the old slot intact.
bool SaveSlotFile(const std::string& FileName, const std::string& Text, std::string& Error)
{
    std::string Content;
    for (const std::string& Line : SplitLines(Text)) {
        Content += Line;
        Content += "\r\n";
    }
    return Cs_ReplaceFile(FileName, Content, Error);
}
