/*
 * Reads argv once against a joined table of declared options. Find matches a word to a
 * declaration, either exactly or as "name=value" for options that take a value, and reports the
 * attached text. Cs_ReadCommandLine sorts each word into an argument or a given option and takes a
 * separate value word when no "=value" is attached. It also lists command options. TCommandLine
 * then answers queries by the first occurrence of a name.
 */
#include "common/cs_command_line.h"

#include <algorithm>

namespace {

// The declaration Word names; Attached is then the value after "=", if any.
const TCommandLineOption* Find(std::string_view Word, std::span<const TCommandLineOption> Table, bool& HasAttached,
                               std::string_view& Attached)
{
    for (const TCommandLineOption& Option : Table) {
        std::string_view Name = Option.Name;
        std::string_view Candidate = Word;
        if (Option.EitherDash) {
            // "-platform" is also "--platform".
            if (Candidate.substr(0, 2) == "--") Candidate.remove_prefix(1);
        }
        if (Candidate == Name) {
            HasAttached = false;
            return &Option;
        }
        // For "--user=ann" against "--user", the name is followed by '=', so Attached is "ann".
        // Options without a value never match this way.
        if (Option.TakesValue && Candidate.size() > Name.size() && Candidate.substr(0, Name.size()) == Name
            && Candidate[Name.size()] == '=') {
            HasAttached = true;
            Attached = Candidate.substr(Name.size() + 1);
            return &Option;
        }
    }
    return nullptr;
}

} // namespace

bool TCommandLine::Has(std::string_view Name) const { return Value(Name) != nullptr; }

const std::string* TCommandLine::Value(std::string_view Name) const
{
    // When an option is given twice, the first occurrence wins.
    for (const TGiven& Given : Options)
        if (Given.Name == Name) return &Given.Value;
    return nullptr;
}

std::string_view TCommandLine::Command() const
{
    return CommandCount() > 0 ? Commands.front() : std::string_view();
}

int TCommandLine::CommandCount() const { return static_cast<int>(Commands.size()); }

std::string Cs_ReadCommandLine(int argc, const char* const* argv, std::span<const TCommandLineOption> Table,
                               TCommandLine& Out)
{
    bool OptionsEnded = false;
    for (int I = 1; I < argc; ++I) {
        const std::string_view Word = argv[I] ? argv[I] : "";
        // A lone "-" and every word after "--" are kept as arguments.
        if (OptionsEnded || Word.size() < 2 || Word[0] != '-') {
            Out.Arguments.emplace_back(Word);
            continue;
        }
        if (Word == "--") {
            OptionsEnded = true;
            continue;
        }
        bool HasAttached = false;
        std::string_view Attached;
        const TCommandLineOption* Option = Find(Word, Table, HasAttached, Attached);
        // Reading stops at the first error; Out keeps what was read before it.
        if (!Option) return "unknown option '" + std::string(Word) + "'";
        std::string Value;
        if (Option->TakesValue) {
            if (HasAttached) {
                Value = Attached;
            } else {
                if (I + 1 >= argc) return "option '" + std::string(Word) + "' needs a value";
                // The next word is taken as the value even when it begins with '-'.
                Value = argv[++I];
            }
        }
        // The stored Name views the declaration's text, so the table's names must outlive Out.
        Out.Options.push_back({Option->Name, std::move(Value)});
        if (Option->IsCommand) Out.Commands.push_back(Option->Name);
    }
    return {};
}
