// FVariantData: one typed value of a session setting or search query (int32, float, FString, bool).
// Settings are advertised to and compared by other machines, so the type is part of the value: an
// int32 5 and a float 5 are different values, and reading a value as the wrong type leaves the output
// alone and answers false.
#pragma once

#include "Core/CoreMinimal.h"

namespace EOnlineKeyValuePairDataType
{
enum Type : uint8
{
    Empty,
    Int32,
    Float,
    String,
    Bool,
};
const char* ToString(Type type);
}

class FVariantData
{
public:
    FVariantData() = default;
    explicit FVariantData(int32 value) { SetValue(value); }
    explicit FVariantData(float value) { SetValue(value); }
    explicit FVariantData(const FString& value) { SetValue(value); }
    explicit FVariantData(const char* value) { SetValue(value); }
    explicit FVariantData(bool value) { SetValue(value); }

    void SetValue(int32 value);
    void SetValue(float value);
    void SetValue(const FString& value);
    // A literal would otherwise become a bool.
    void SetValue(const char* value) { SetValue(FString(value ? value : "")); }
    void SetValue(bool value);
    void Empty();

    // False (out untouched) when the value holds another type.
    bool GetValue(int32& out) const;
    bool GetValue(float& out) const;
    bool GetValue(FString& out) const;
    bool GetValue(bool& out) const;

    EOnlineKeyValuePairDataType::Type GetType() const { return m_type; }
    const char* GetTypeString() const { return EOnlineKeyValuePairDataType::ToString(m_type); }
    // The value as text: "5", "0.500000", the string, "true"/"false"; empty for Empty.
    FString ToString() const;
    // Same type and value.
    bool operator==(const FVariantData& other) const;
    bool operator!=(const FVariantData& other) const { return !(*this == other); }
    // Compares against other with op; values of different types never match (NotEquals does).
    bool Compare(const FVariantData& other, uint8 comparisonOp) const;

private:
    EOnlineKeyValuePairDataType::Type m_type = EOnlineKeyValuePairDataType::Empty;
    int32 m_int = 0;
    float m_float = 0.0f;
    bool m_bool = false;
    FString m_string;
};
