// Every field type through every classification the program makes of it:
// how a value is bound, how the grid shows and reads it, its digits and
// decimals. A type added to the layer fails here until each of them answers
// it (and the compiler has pointed at every switch that must).
#include "browser/grid_format.h"
#include "db/db_columns.h"
#include "db/db_driver.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

namespace {

using K = TParamValue::TKind;
using G = TGridKind;

struct TExpected {
    TFieldType Type;
    const char* Name;
    K Kind;
    G Grid;           // not an amount
    G GridCurrency;   // marked as an amount (TFieldDesc::Currency)
    bool Editable;
    int Digits, Decimals;   // for a size of 3 shown 12 characters wide
};

// clang-format off
const TExpected Expected[] = {
    {TFieldType::ftUnknown,   "ftUnknown",   K::Text,      G::Text,       G::Text,       true,  0,  0},
    {TFieldType::ftString,    "ftString",    K::Text,      G::Text,       G::Text,       true,  3,  0},
    {TFieldType::ftFixedChar, "ftFixedChar", K::Text,      G::Text,       G::Text,       true,  3,  0},
    {TFieldType::ftSmallint,  "ftSmallint",  K::Number,    G::Integer,    G::Integer,    true,  11, 3},
    {TFieldType::ftInteger,   "ftInteger",   K::Number,    G::Integer,    G::Integer,    true,  11, 3},
    {TFieldType::ftLargeint,  "ftLargeint",  K::Number,    G::Integer,    G::Integer,    true,  11, 3},
    {TFieldType::ftWord,      "ftWord",      K::Number,    G::Integer,    G::Integer,    true,  11, 3},
    {TFieldType::ftFloat,     "ftFloat",     K::Number,    G::Number,     G::Currency,   true,  11, 3},
    {TFieldType::ftCurrency,  "ftCurrency",  K::Number,    G::Number,     G::Currency,   true,  11, 3},
    {TFieldType::ftBCD,       "ftBCD",       K::Number,    G::Number,     G::Currency,   true,  11, 3},
    {TFieldType::ftFMTBcd,    "ftFMTBcd",    K::Number,    G::Number,     G::Currency,   true,  11, 3},
    {TFieldType::ftAutoInc,   "ftAutoInc",   K::Number,    G::Integer,    G::Integer,    true,  11, 3},
    {TFieldType::ftDate,      "ftDate",      K::Date,      G::Date,       G::Date,       true,  1,  0},
    {TFieldType::ftTime,      "ftTime",      K::Text,      G::Text,       G::Text,       true,  0,  0},
    {TFieldType::ftDateTime,  "ftDateTime",  K::Date,      G::Date,       G::Date,       true,  1,  0},
    {TFieldType::ftTimeStamp, "ftTimeStamp", K::Timestamp, G::Timestamp,  G::Timestamp,  true,  1,  0},
    {TFieldType::ftMemo,      "ftMemo",      K::Text,      G::Text,       G::Text,       true,  12, 0},
    {TFieldType::ftBlob,      "ftBlob",      K::Bytes,     G::LargeBytes, G::LargeBytes, false, 0,  0},
    {TFieldType::ftVarBytes,  "ftVarBytes",  K::Bytes,     G::Bytes,      G::Bytes,      false, 0,  0},
};
// clang-format on

const TExpected* ExpectedFor(TFieldType Type)
{
    for (const TExpected& E : Expected)
        if (E.Type == Type) return &E;
    return nullptr;
}

TFieldDesc DescOf(TFieldType Type, bool Currency)
{
    TFieldDesc D;
    D.Name = "F";
    D.DataType = Type;
    D.Currency = Currency;
    return D;
}

TEST(FieldClasses, EveryTypeIsAnsweredByEveryClassification)
{
    std::set<std::string> Names;
    for (const TFieldType Type : Db_FieldTypes) {
        const TExpected* E = ExpectedFor(Type);
        ASSERT_NE(E, nullptr) << "no expectation for field type " << static_cast<int>(Type);
        SCOPED_TRACE(E->Name);
        EXPECT_EQ(Db_FieldTypeName(Type), std::string(E->Name));
        EXPECT_TRUE(Names.insert(Db_FieldTypeName(Type)).second);
        EXPECT_EQ(TParamValue::KindFor(Type), E->Kind);
        EXPECT_EQ(GridKindOf(DescOf(Type, false)), E->Grid);
        EXPECT_EQ(GridKindOf(DescOf(Type, true)), E->GridCurrency);
        EXPECT_EQ(GridKindEditable(E->Grid), E->Editable);
        const TColumnDigits Digits = Db_ColumnDigits(Type, 3, 12);
        EXPECT_EQ(Digits.Digits, E->Digits);
        EXPECT_EQ(Digits.Decimals, E->Decimals);

        // Reading a typed text agrees with the editability: an empty text
        // is NULL where the grid edits, refused where it does not.
        const TGridInput Empty = GridReadText(DescOf(Type, false), "");
        EXPECT_EQ(Empty.Ok, E->Editable);
        EXPECT_EQ(Empty.Null, E->Editable);
        // A record of the type carries the same digits.
        TFieldDesc D = DescOf(Type, false);
        D.Size = 3;
        const TColumn_Inf Column = Db_ColumnOfField(D, 1, 12);
        EXPECT_EQ(Column.Digits, E->Digits);
        EXPECT_EQ(Column.Decimals, E->Decimals);
    }
    EXPECT_EQ(Names.size(), std::size(Expected));
}

TEST(FieldClasses, AValueNamingNoTypeIsRefusedNotGuessed)
{
    // The value after the last listed type: were a type added to the
    // enumeration but not to Db_FieldTypes, it would have a name here.
    const auto After = static_cast<TFieldType>(std::size(Db_FieldTypes));
    EXPECT_THROW(Db_FieldTypeName(After), std::logic_error);
    EXPECT_THROW(TParamValue::KindFor(After), std::logic_error);
    EXPECT_THROW(Db_ColumnDigits(After, 0, 0), std::logic_error);
    EXPECT_THROW(GridKindOf(DescOf(After, false)), std::logic_error);
}

TEST(FieldClasses, EveryOracleTypeLandsOnAClassifiedField)
{
    // Unknown is the first kind, Rowid the last.
    for (int Kind = TOracleType::Unknown; Kind <= TOracleType::Rowid; ++Kind) {
        TOracleType T;
        T.Kind = static_cast<TOracleType::TKind>(Kind);
        T.Length = 10;
        const TFieldDesc D = Db_FieldDescForOracleType(T);
        SCOPED_TRACE(Kind);
        ASSERT_NE(ExpectedFor(D.DataType), nullptr);
        EXPECT_FALSE(D.ClassName.empty());
        // Large objects are texts or bytes, never numbers or dates.
        if (D.LargeObject) {
            const K Value = TParamValue::KindFor(D.DataType);
            EXPECT_TRUE(Value == K::Text || Value == K::Bytes);
        }
    }
}

} // namespace
