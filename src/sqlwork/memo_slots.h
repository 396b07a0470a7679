// The ten memory slots of the SQL editor. A slot holds a whole editor text in
// Shift-JIS with CR LF line ends, like every text of the Qt-free layer.
#pragma once

#include <array>
#include <string>

inline constexpr int MemoSlotCount = 10;

class TMemoSlots {
public:
    // "記憶": every slot moves one place down (slot 10 is lost), then Text
    // goes into slot 1.
    void Memorize(std::string Text);
    // N from 1 to MemoSlotCount.
    const std::string& Slot(int N) const;
    void SetSlot(int N, std::string Text);
    void Clear();

private:
    std::array<std::string, MemoSlotCount> Slots;
};

// Slot files are plain text despite their ".ini" name: the slot's lines in
// Shift-JIS, each ended by CR LF. FileName is the file system's own name
// (Cs_NativeName of a Shift-JIS name).
// False when the file does not exist or cannot be read (Text unchanged).
bool LoadSlotFile(const std::string& FileName, std::string& Text);
// Replaces the file by one made from Text (an empty slot gives an empty
// file); on failure the old file stays as it was.
bool SaveSlotFile(const std::string& FileName, const std::string& Text, std::string& Error);
