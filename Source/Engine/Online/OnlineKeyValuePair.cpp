/*
 * Holds one tagged value, where the tag says which of the four value fields counts. Setters clear
 * the whole object and then write one field; getters and equality look at the tag first. Compare
 * adds ordering by turning both sides into doubles.
 */
#include "Online/OnlineKeyValuePair.h"

#include "Online/OnlineSubsystemTypes.h"

#include <cmath>

const char* EOnlineKeyValuePairDataType::ToString(Type type)
{
    switch (type)
    {
    case Empty: return "Empty";
    case Int32: return "Int32";
    case Float: return "Float";
    case String: return "String";
    case Bool: return "Bool";
    }
    // Reached for a number outside the enum; empty text rather than null, so the result can be
    // formatted directly.
    return "";
}

void FVariantData::SetValue(int32 value)
{
    Empty();
    m_type = EOnlineKeyValuePairDataType::Int32;
    m_int = value;
}

void FVariantData::SetValue(float value)
{
    Empty();
    m_type = EOnlineKeyValuePairDataType::Float;
    m_float = value;
}

void FVariantData::SetValue(const FString& value)
{
    Empty();
    m_type = EOnlineKeyValuePairDataType::String;
    m_string = value;
}

void FVariantData::SetValue(bool value)
{
    Empty();
    m_type = EOnlineKeyValuePairDataType::Bool;
    m_bool = value;
}

// Returns to the default-constructed state. The setters start here, so no field but the one named
// by m_type keeps an older value.
void FVariantData::Empty()
{
    m_type = EOnlineKeyValuePairDataType::Empty;
    m_int = 0;
    m_float = 0.0f;
    m_bool = false;
    m_string.Empty();
}

bool FVariantData::GetValue(int32& out) const
{
    if (m_type != EOnlineKeyValuePairDataType::Int32) return false;
    out = m_int;
    return true;
}

bool FVariantData::GetValue(float& out) const
{
    if (m_type != EOnlineKeyValuePairDataType::Float) return false;
    out = m_float;
    return true;
}

bool FVariantData::GetValue(FString& out) const
{
    if (m_type != EOnlineKeyValuePairDataType::String) return false;
    out = m_string;
    return true;
}

bool FVariantData::GetValue(bool& out) const
{
    if (m_type != EOnlineKeyValuePairDataType::Bool) return false;
    out = m_bool;
    return true;
}

FString FVariantData::ToString() const
{
    switch (m_type)
    {
    case EOnlineKeyValuePairDataType::Int32: return FString::Printf("%d", m_int);
    // Six decimals are printed, so 0.0000001 reads as 0.000000 and the text cannot restore the
    // value.
    case EOnlineKeyValuePairDataType::Float: return FString::Printf("%f", static_cast<double>(m_float));
    case EOnlineKeyValuePairDataType::String: return m_string;
    case EOnlineKeyValuePairDataType::Bool: return m_bool ? FString("true") : FString("false");
    case EOnlineKeyValuePairDataType::Empty: break;
    }
    return FString();
}

bool FVariantData::operator==(const FVariantData& other) const
{
    if (m_type != other.m_type) return false;
    switch (m_type)
    {
    case EOnlineKeyValuePairDataType::Int32: return m_int == other.m_int;
    // Exact comparison with no tolerance; a NaN differs even from itself.
    case EOnlineKeyValuePairDataType::Float: return m_float == other.m_float;
    // settings keep the case they were given: "Map" and "map" are different maps to a search
    case EOnlineKeyValuePairDataType::String: return m_string.Equals(other.m_string, ESearchCase::CaseSensitive);
    case EOnlineKeyValuePairDataType::Bool: return m_bool == other.m_bool;
    case EOnlineKeyValuePairDataType::Empty: return true;
    }
    return false;
}

bool FVariantData::Compare(const FVariantData& other, uint8 comparisonOp) const
{
    // Stands before the type check because different types do count as unequal: int32 5 against
    // float 5 is true for NotEquals and false for Equals.
    if (comparisonOp == EOnlineComparisonOp::NotEquals) return !(*this == other);
    if (m_type != other.m_type) return false;
    if (comparisonOp == EOnlineComparisonOp::Equals) return *this == other;
    // A double holds every int32 and float exactly, so one set of comparisons serves them all. As
    // floats, 2147483647 and 2147483646 would come out equal.
    double a = 0.0;
    double b = 0.0;
    switch (m_type)
    {
    case EOnlineKeyValuePairDataType::Int32: a = m_int; b = other.m_int; break;
    case EOnlineKeyValuePairDataType::Float: a = m_float; b = other.m_float; break;
    case EOnlineKeyValuePairDataType::Bool: a = m_bool ? 1.0 : 0.0; b = other.m_bool ? 1.0 : 0.0; break;
    case EOnlineKeyValuePairDataType::String:
    {
        // Compare gives a negative, zero or positive number, which is then held against 0: "abc"
        // against "abd" is negative, so LessThan is true.
        const int32 order = m_string.Compare(other.m_string, ESearchCase::CaseSensitive);
        a = order;
        b = 0.0;
        break;
    }
    // Two empty values count as equal: the strict orderings fail, while GreaterThanEquals,
    // LessThanEquals and Near hold.
    case EOnlineKeyValuePairDataType::Empty: return comparisonOp != EOnlineComparisonOp::GreaterThan && comparisonOp != EOnlineComparisonOp::LessThan;
    }
    switch (comparisonOp)
    {
    case EOnlineComparisonOp::GreaterThan: return a > b;
    case EOnlineComparisonOp::GreaterThanEquals: return a >= b;
    case EOnlineComparisonOp::LessThan: return a < b;
    case EOnlineComparisonOp::LessThanEquals: return a <= b;
    // every value is "near" itself; the search orders by distance elsewhere
    case EOnlineComparisonOp::Near: return true;
    default: return false;
    }
}
