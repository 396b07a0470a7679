#include "browser/browser_core.h"

#include "common/cs_com6b.h"

#include <algorithm>

namespace {

bool IsBlank(unsigned char B) { return B >= 1 && B <= 0x20; }

bool MentionsUnlimitedFetch(const std::string& Line)
{
    const std::string Upper = Cs_UpperSingleByte(Line);
    return Upper.find("SORT") != std::string::npos || Upper.find("WHERE") != std::string::npos;
}

} // namespace

std::string QueryTextFromLines(const std::vector<std::string>& EditorLines, bool& Unlimited)
{
    std::string Text;
    Unlimited = false;
    for (const std::string& Line : EditorLines) {
        const int P = Cs_PosFrom(Line, "//", 1);
        if (P == 1) continue;
        const std::string Kept = P > 1 ? Line.substr(0, static_cast<size_t>(P - 1)) : Line;
        if (Text.empty())
            Text = Kept;
        else
            Text += "\r\n" + Kept;
        if (MentionsUnlimitedFetch(Line)) Unlimited = true;
    }
    return Text;
}

std::string TableSelectText(const std::string& TableName, const std::string& KeyFields)
{
    std::string Text = "SELECT * FROM " + TableName;
    if (!KeyFields.empty()) Text += " ORDER BY " + KeyFields;
    return Text;
}

std::string RecentSlotCaption(int Slot) { return "ButtonMemo(&" + std::to_string(Slot) + ")"; }

void UpdateRecentTables(std::array<std::string, 4>& Captions, const std::string& TableName)
{
    // Used slots run from the top; the first empty one ends them.
    int Used = 0;
    while (Used < 4 && Captions[static_cast<size_t>(Used)] != RecentSlotCaption(Used + 1)) ++Used;
    if (Used == 0) {
        Captions[0] = TableName;
        return;
    }
    // The slot that moves to the front: where the name stands already, or
    // the first free one (the last one when all are used, its name dropped).
    int From = std::min(Used, 3);
    for (int I = 0; I < Used; ++I) {
        if (Captions[static_cast<size_t>(I)] == TableName) {
            From = I;
            break;
        }
    }
    for (int I = From; I > 0; --I) Captions[static_cast<size_t>(I)] = Captions[static_cast<size_t>(I - 1)];
    Captions[0] = TableName;
}

std::vector<std::string> SplitListEntry(const std::string& Entry)
{
    // Blanks, commas and quotes are single bytes below 0x40, so they never
    // occur as the trail byte of a double-byte character.
    std::vector<std::string> Values;
    const size_t N = Entry.size();
    size_t P = 0;
    auto SkipBlanks = [&] {
        while (P < N && IsBlank(static_cast<unsigned char>(Entry[P]))) ++P;
    };
    SkipBlanks();
    while (P < N && Entry[P] != '\0') {
        std::string Value;
        if (Entry[P] == '"') {
            ++P;
            while (P < N) {
                if (Entry[P] == '"') {
                    if (P + 1 < N && Entry[P + 1] == '"') {
                        Value += '"';
                        P += 2;
                        continue;
                    }
                    ++P;
                    break;
                }
                Value += Entry[P++];
            }
        } else {
            const size_t Start = P;
            while (P < N && !IsBlank(static_cast<unsigned char>(Entry[P])) && Entry[P] != ',' && Entry[P] != '\0') ++P;
            Value.assign(Entry, Start, P - Start);
        }
        Values.push_back(std::move(Value));
        SkipBlanks();
        if (P < N && Entry[P] == ',') {
            // A comma that ends the entry still closes one (empty) value.
            if (P + 1 == N) Values.emplace_back();
            ++P;
            SkipBlanks();
        }
    }
    return Values;
}

int FindEntryByFirstColumn(const std::vector<std::string>& Entries, const std::string& Name)
{
    for (size_t I = 0; I < Entries.size(); ++I) {
        const std::vector<std::string> Columns = SplitListEntry(Entries[I]);
        if (!Columns.empty() && Columns.front() == Name) return static_cast<int>(I);
    }
    return -1;
}

std::string ListClipText(const std::vector<std::string>& Entries)
{
    std::string Text;
    for (const std::string& Entry : Entries) {
        const std::vector<std::string> Columns = SplitListEntry(Entry);
        // An entry of blanks only has no column: it counts as empty.
        if (Columns.empty()) continue;
        const size_t Shown = std::min<size_t>(Columns.size(), 3);
        for (size_t C = 0; C < Shown; ++C) {
            if (C > 0) Text += '\t';
            Text += Columns[C];
        }
        Text += "\r\n";
    }
    return Text;
}

int NarrowedDisplayWidth(int Width) { return Width > 20 ? 15 : Width; }

std::vector<std::string> DropScriptLines(const std::vector<std::array<std::string, 3>>& Objects)
{
    std::vector<std::string> Lines;
    for (const auto& [Owner, Name, Type] : Objects) {
        // The first four bytes, case-sensitive: the event log and sample
        // tables stay.
        const std::string Prefix = Name.substr(0, 4);
        if (Prefix == "EVT_" || Prefix == "SMP_") continue;
        if (Type == "SEQUENCE")
            Lines.push_back("DROP SEQUENCE " + Name + ";");
        else if (Type == "TABLE")
            Lines.push_back("DROP TABLE " + Name + " CASCADE CONSTRAINTS;");
        else if (Type == "VIEW")
            Lines.push_back("DROP VIEW " + Name + ";");
    }
    return Lines;
}
