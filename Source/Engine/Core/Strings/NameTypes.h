// FName: an interned, case-insensitive name with an optional number part ("Door_2" is "Door" and 2).
// Names compare by their comparison index (the same for every casing) and number;
// the display text keeps the casing the table first saw.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Templates/TypeHash.h"

// Internal numbers are one above the shown one; 0 means "no number".
#define NAME_NO_NUMBER_INTERNAL 0
#define NAME_EXTERNAL_TO_INTERNAL(x) ((x) + 1)
#define NAME_INTERNAL_TO_EXTERNAL(x) ((x) - 1)

enum EName : int32 { NAME_None = 0 };

enum EFindName { FNAME_Find, FNAME_Add };

class FName
{
public:
    FName() = default;
    FName(EName) {}
    FName(const char* text, EFindName findType = FNAME_Add);
    FName(const FString& text, EFindName findType = FNAME_Add) : FName(*text, findType) {}
    // number is the internal number (NAME_EXTERNAL_TO_INTERNAL of the shown one)
    FName(const char* text, int32 internalNumber, EFindName findType = FNAME_Add);
    FName(const FName& other, int32 internalNumber) : m_index(other.m_index), m_number(internalNumber) {}

    bool IsNone() const { return m_index == 0 && m_number == NAME_NO_NUMBER_INTERNAL; }
    bool IsValid() const { return true; }
    int32 GetComparisonIndex() const { return m_index; }
    int32 GetNumber() const { return m_number; }
    void SetNumber(int32 internalNumber) { m_number = internalNumber; }

    // "Door_2"
    FString ToString() const;
    void ToString(FString& out) const { out = ToString(); }
    void AppendString(FString& out) const { out += ToString(); }
    // "Door", without the number
    FString GetPlainNameString() const;

    bool operator==(const FName& other) const { return m_index == other.m_index && m_number == other.m_number; }
    bool operator!=(const FName& other) const { return !(*this == other); }
    bool operator==(EName) const { return IsNone(); }
    // Case-insensitive compare with a text, number part included.
    bool operator==(const char* text) const;
    // Orders by text, case-insensitively, then number (for sorting for display).
    bool LexicalLess(const FName& other) const { return Compare(other) < 0; }
    int32 Compare(const FName& other) const;
    // Fast ordering by index; stable within one run only.
    bool FastLess(const FName& other) const { return m_index != other.m_index ? m_index < other.m_index : m_number < other.m_number; }
    bool operator<(const FName& other) const { return Compare(other) < 0; }

    static int32 GetNameTableSize();

private:
    int32 m_index = 0;
    int32 m_number = NAME_NO_NUMBER_INTERNAL;
};

inline uint32 GetTypeHash(const FName& name) { return HashCombine(static_cast<uint32>(name.GetComparisonIndex()), static_cast<uint32>(name.GetNumber())); }

namespace std
{
template <>
struct hash<FName>
{
    size_t operator()(const FName& n) const { return GetTypeHash(n); }
};
}
