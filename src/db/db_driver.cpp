#include "db_driver.h"

#include "cs_ascii.h"
#include "db_values.h"

namespace {

std::unique_ptr<TDbDriver>& OracleDriver()
{
    static std::unique_ptr<TDbDriver> Driver = Db_MakeOracleClientDriver();
    return Driver;
}

TDbDriver& EmbeddedDriver()
{
    static std::unique_ptr<TDbDriver> Driver = Db_MakeEmbeddedDriver();
    return *Driver;
}

} // namespace

bool Db_IsEmbeddedAlias(const std::string& Database)
{
    return Cs_AsciiStartsWithNoCase(Database, 0, "sqlite:");
}

TDbDriver& Db_DriverForDatabase(const std::string& Database)
{
    if (Db_IsEmbeddedAlias(Database)) return EmbeddedDriver();
    return *OracleDriver();
}

void Db_SetOracleDriver(std::unique_ptr<TDbDriver> Driver)
{
    if (Driver) OracleDriver() = std::move(Driver);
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
    return Line ? Line->substr(Name.size() + 1) : std::string();
}

bool TConnectionParams::Has(const std::string& Name) const { return FindLine(Lines, Name) != nullptr; }

TParamValue TParamValue::Real(double V)
{
    char Buffer[DbNumberTextMax];
    return {TKind::Number, std::string(Db_FormatNumber(V, Buffer))};
}

TParamValue::TKind TParamValue::KindFor(TFieldType Type)
{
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
    return TKind::Text;
}
