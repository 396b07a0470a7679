/*
 * Keeps the process-wide list of registered drivers and resolves a Database parameter to the
 * driver whose alias prefix matches it best. It also looks up named connection parameters and maps
 * field types to parameter kinds.
 */
#include "db/db_driver.h"

#include "common/cs_ascii.h"
#include "db/db_messages.h"
#include "db/db_values.h"

#include <cassert>

namespace {

// One registry entry, which owns its driver: replacing or removing the entry destroys the driver.
struct TRegisteredDriver {
    std::string Name;
    std::string AliasPrefix;
    std::unique_ptr<TDbDriver> Driver;
};

std::vector<TRegisteredDriver>& Registry()
{
    // A function-local static, created on first use, so registration from other static
    // initializers finds it already built.
    static std::vector<TRegisteredDriver> Drivers;
    return Drivers;
}

// The driver with the longest prefix that begins Database.
const TRegisteredDriver* Find(const std::string& Database)
{
    const TRegisteredDriver* Best = nullptr;
    for (const TRegisteredDriver& Entry : Registry()) {
        if (!Cs_AsciiStartsWithNoCase(Database, 0, Entry.AliasPrefix)) continue;
        // The longest matching prefix wins, and the empty prefix matches everything but loses to
        // any other match. With "" and "sqlite:" registered, "sqlite:a.db" goes to "sqlite:" and
        // "ora" goes to "". Of equal lengths, the one registered first is kept.
        if (!Best || Entry.AliasPrefix.size() > Best->AliasPrefix.size()) Best = &Entry;
    }
    return Best;
}

} // namespace

void Db_RegisterDriver(const std::string& Name, const std::string& AliasPrefix, std::unique_ptr<TDbDriver> Driver)
{
    assert(Driver);
    // A name already present keeps its position in the list and takes the new prefix and driver.
    for (TRegisteredDriver& Entry : Registry()) {
        if (Entry.Name != Name) continue;
        Entry.AliasPrefix = AliasPrefix;
        Entry.Driver = std::move(Driver);
        return;
    }
    Registry().push_back({Name, AliasPrefix, std::move(Driver)});
}

void Db_UnregisterDriver(const std::string& Name)
{
    // Removing a name that is not registered does nothing.
    std::erase_if(Registry(), [&](const TRegisteredDriver& Entry) { return Entry.Name == Name; });
}

TDbDriver& Db_DriverForDatabase(const std::string& Database)
{
    const TRegisteredDriver* Entry = Find(Database);
    // Raised when no prefix matches, not even an empty one.
    if (!Entry) throw EDatabaseError(DbMessage::NoDriverForAlias(Database));
    return *Entry->Driver;
}

std::string Db_DriverNameForDatabase(const std::string& Database)
{
    const TRegisteredDriver* Entry = Find(Database);
    return Entry ? Entry->Name : std::string();
}

namespace {

// The line whose name (the part before "=") equals Name without regard to case.
const std::string* FindLine(const std::vector<std::string>& Lines, const std::string& Name)
{
    for (const std::string& Line : Lines)
        if (Line.find('=') == Name.size() && Cs_AsciiStartsWithNoCase(Line, 0, Name)) return &Line;
    return nullptr;
}

} // namespace

std::string TConnectionParams::Value(const std::string& Name) const
{
    const std::string* Line = FindLine(Lines, Name);
    // A missing name and an empty value both give ""; Has tells them apart.
    return Line ? Line->substr(Name.size() + 1) : std::string();
}

bool TConnectionParams::Has(const std::string& Name) const { return FindLine(Lines, Name) != nullptr; }

TParamValue TParamValue::Real(double V)
{
    // The number's text is formed in a local buffer and becomes the value's string.
    char Buffer[DbNumberTextMax];
    return {TKind::Number, std::string(Db_FormatNumber(V, Buffer))};
}

TParamValue::TKind TParamValue::KindFor(TFieldType Type)
{
    // ftTime and ftMemo travel as Text, and ftDate and ftDateTime both travel as Date.
    switch (Type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
    case TFieldType::ftAutoInc:
        return TKind::Number;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
        return TKind::Date;
    case TFieldType::ftTimeStamp:
        return TKind::Timestamp;
    case TFieldType::ftBlob:
    case TFieldType::ftVarBytes:
        return TKind::Bytes;
    case TFieldType::ftUnknown:
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftTime:
    case TFieldType::ftMemo:
        return TKind::Text;
    }
    // Reached only for a value outside the listed enumerators.
    Db_UnknownFieldType(Type, "TParamValue::KindFor");
}
