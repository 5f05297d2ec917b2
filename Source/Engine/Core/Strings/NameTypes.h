// FName: an interned, case-insensitive name with an optional number part ("Door_2" is "Door" and 2).
// Game code names bones, traits, events and table rows with FNames and compares them every frame,
// so a name is two integers: the comparison index of its text in one process-wide table (the same
// for every casing) and its number. The table keeps the casing it saw first as the display text.
//
// Number part: a text ending in '_' and decimal digits without a leading zero splits into the
// plain text and the number ("Door_2" -> "Door", shown 2, internal 3; "Door_0" -> shown 0).
// "Door_02", "Door_", "_2" and "123" stay whole. "" and "None" (any casing) are NAME_None.
// Texts of NAME_SIZE characters or more are refused (logged, None): names are never freed,
// so the table must not take arbitrary long texts from outside.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/UnrealString.h"
#include "Core/Templates/TypeHash.h"

// Internal numbers are one above the shown one; 0 means "no number".
#define NAME_NO_NUMBER_INTERNAL 0
#define NAME_EXTERNAL_TO_INTERNAL(x) ((x) + 1)
#define NAME_INTERNAL_TO_EXTERNAL(x) ((x) - 1)
#define NAME_SIZE 1024

enum EName : int32 { NAME_None = 0 };

enum EFindName
{
    FNAME_Find,  // look the text up only; an unknown text gives None
    FNAME_Add,   // add the text to the table when it is new
};

class FName
{
public:
    FName() = default;
    FName(EName) {}
    FName(const char* text, EFindName findType = FNAME_Add);
    FName(const FString& text, EFindName findType = FNAME_Add) : FName(*text, findType) {}
    // The text is taken whole (no number is split off); internalNumber is
    // NAME_EXTERNAL_TO_INTERNAL of the shown number, or NAME_NO_NUMBER_INTERNAL.
    FName(const char* text, int32 internalNumber, EFindName findType = FNAME_Add);
    FName(const FString& text, int32 internalNumber, EFindName findType = FNAME_Add) : FName(*text, internalNumber, findType) {}
    // The same text with another internal number ("Door", 3 is "Door_2").
    FName(const FName& other, int32 internalNumber) : m_index(other.m_index), m_number(internalNumber) {}

    bool IsNone() const { return m_index == 0 && m_number == NAME_NO_NUMBER_INTERNAL; }
    bool IsValid() const { return m_index >= 0 && m_index < GetNameTableSize(); }
    int32 GetComparisonIndex() const { return m_index; }
    int32 GetNumber() const { return m_number; }  // internal
    void SetNumber(int32 internalNumber) { m_number = internalNumber; }

    // "Door_2"; "None" for NAME_None
    FString ToString() const;
    void ToString(FString& out) const { out = ToString(); }
    void AppendString(FString& out) const { out += ToString(); }
    // "Door", without the number
    FString GetPlainNameString() const;

    bool operator==(const FName& other) const { return m_index == other.m_index && m_number == other.m_number; }
    bool operator!=(const FName& other) const { return !(*this == other); }
    bool operator==(EName) const { return IsNone(); }
    bool operator!=(EName) const { return !IsNone(); }
    // Case-insensitive compare with a text, number part included; never adds to the table.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    // Orders by text, case-insensitively, then by number (for sorting for display).
    int32 Compare(const FName& other) const;
    bool LexicalLess(const FName& other) const { return Compare(other) < 0; }
    // Fast ordering by index; stable within one run only.
    bool FastLess(const FName& other) const { return m_index != other.m_index ? m_index < other.m_index : m_number < other.m_number; }
    bool operator<(const FName& other) const { return Compare(other) < 0; }

    // Entries in the name table, None included; the table only grows.
    static int32 GetNameTableSize();

private:
    int32 m_index = 0;
    int32 m_number = NAME_NO_NUMBER_INTERNAL;
};

inline uint32 GetTypeHash(const FName& name) { return HashCombine(static_cast<uint32>(name.GetComparisonIndex()), static_cast<uint32>(name.GetNumber())); }

inline FString LexToString(const FName& name) { return name.ToString(); }
inline void LexFromString(FName& out, const char* text) { out = FName(text); }

namespace std
{
template <>
struct hash<FName>
{
    size_t operator()(const FName& n) const { return GetTypeHash(n); }
};
}
