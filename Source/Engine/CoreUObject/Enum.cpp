/*
 * Keeps an enum as an ordered list of name and value pairs and answers lookups between names,
 * values, indices and display text by scanning it. SetEnums fills that list along with a parallel
 * list of display names. Lookups by name or value first find an index, and INDEX_NONE then passes
 * through the index getters as an empty name, an empty string or -1. The text functions at the end
 * build on these lookups to import and export enum values, with plain numbers as the fallback.
 */
#include "CoreUObject/Enum.h"

#include "CoreUObject/UObjectGlobals.h"

IMPLEMENT_CLASS(UEnum, "/Script/CoreUObject", CLASS_None)

static FString ShortName(const FString& name)
{
    // For "EColor::Red" the colons are at 6, so the text from 8 on, "Red", is returned; an
    // unscoped name comes back whole.
    const int32 colons = name.Find("::", ESearchCase::CaseSensitive);
    return colons == INDEX_NONE ? name : name.Mid(colons + 2);
}

void UEnum::SetEnums(const TArray<TPair<FName, int64>>& names, ECppForm form, bool bAddMaxKey)
{
    m_names = names;
    m_cppForm = form;
    // Display names share their indices with m_names, so both lists must grow together, as they do
    // for the added maximum below.
    m_displayNames.Init(FString(), m_names.Num());
    if (bAddMaxKey && !m_names.IsEmpty())
    {
        // Starts from the first value instead of 0, so an enum of -5 and -3 gets a maximum of -2.
        // For unscoped MOVE_Walk=0 and MOVE_Fly=1 the added entry is MOVE_MAX=2.
        int64 maxValue = m_names[0].Value;
        for (const auto& entry : m_names) maxValue = std::max(maxValue, entry.Value);
        const FString prefix = form == ECppForm::EnumClass ? GetName() + "::" : GenerateEnumPrefix() + "_";
        const FString maxName = (form == ECppForm::EnumClass ? prefix + GetName() : prefix) + "MAX";
        m_names.Add(TPair<FName, int64>(FName(*maxName, NAME_NO_NUMBER_INTERNAL), maxValue + 1));
        m_displayNames.Add(FString());
    }
}

FString UEnum::GenerateEnumPrefix() const
{
    if (m_names.IsEmpty()) return FString();
    // Shrinks to what all names share, then cuts at the last underscore: MOVE_Walking and
    // MOVE_WalkFast share "MOVE_Walk", which gives "MOVE".
    FString prefix = m_names[0].Key.ToString();
    for (const auto& entry : m_names)
    {
        const FString name = entry.Key.ToString();
        int32 i = 0;
        while (i < prefix.Len() && i < name.Len() && prefix[i] == name[i]) ++i;
        prefix = prefix.Left(i);
    }
    int32 underscore = INDEX_NONE;
    if (prefix.FindLastChar('_', underscore)) return prefix.Left(underscore);
    // no common "X_" prefix: the engine falls back to the enum's own name
    return GetName();
}

FName UEnum::GetNameByIndex(int32 index) const { return m_names.IsValidIndex(index) ? m_names[index].Key : FName(); }

FName UEnum::GetNameByValue(int64 value) const { return GetNameByIndex(GetIndexByValue(value)); }

FString UEnum::GetNameStringByIndex(int32 index) const
{
    return m_names.IsValidIndex(index) ? ShortName(m_names[index].Key.ToString()) : FString();
}

FString UEnum::GetNameStringByValue(int64 value) const { return GetNameStringByIndex(GetIndexByValue(value)); }

// The -1 for a bad index looks the same as an entry whose value is -1; where that matters, check
// the index first, as ImportEnumText does.
int64 UEnum::GetValueByIndex(int32 index) const { return m_names.IsValidIndex(index) ? m_names[index].Value : static_cast<int64>(INDEX_NONE); }

int32 UEnum::GetIndexByValue(int64 value) const
{
    // When several names share a value, the first one listed wins, and it is the one exported.
    for (int32 i = 0; i < m_names.Num(); ++i)
    {
        if (m_names[i].Value == value) return i;
    }
    return INDEX_NONE;
}

int32 UEnum::GetIndexByName(FName name) const
{
    for (int32 i = 0; i < m_names.Num(); ++i)
    {
        if (m_names[i].Key == name) return i;
    }
    // Falls back to text matching, so the short name "Red" also finds "EColor::Red".
    return name.IsNone() ? INDEX_NONE : GetIndexByNameString(name.ToString());
}

int32 UEnum::GetIndexByNameString(const FString& text) const
{
    // full names first, then the short form of a scoped name against the short form asked for
    for (int32 i = 0; i < m_names.Num(); ++i)
    {
        if (m_names[i].Key.ToString().Equals(text, ESearchCase::IgnoreCase)) return i;
    }
    for (int32 i = 0; i < m_names.Num(); ++i)
    {
        if (ShortName(m_names[i].Key.ToString()).Equals(ShortName(text), ESearchCase::IgnoreCase)) return i;
    }
    return INDEX_NONE;
}

int64 UEnum::GetValueByName(FName name) const { return GetValueByIndex(GetIndexByName(name)); }

int64 UEnum::GetValueByNameString(const FString& name) const { return GetValueByIndex(GetIndexByNameString(name)); }

int64 UEnum::GetMaxEnumValue() const
{
    // Starting from 0 means an empty or all-negative enum reports 0. A maximum entry added by
    // SetEnums is counted too.
    int64 maxValue = 0;
    for (const auto& entry : m_names) maxValue = std::max(maxValue, entry.Value);
    return maxValue;
}

FString UEnum::GetDisplayNameStringByIndex(int32 index) const
{
    // An empty display name means none was set, so the short name stands in.
    if (m_displayNames.IsValidIndex(index) && !m_displayNames[index].IsEmpty()) return m_displayNames[index];
    return GetNameStringByIndex(index);
}

FString UEnum::GetDisplayNameStringByValue(int64 value) const { return GetDisplayNameStringByIndex(GetIndexByValue(value)); }

void UEnum::SetDisplayName(int32 index, const FString& displayName)
{
    if (m_displayNames.IsValidIndex(index)) m_displayNames[index] = displayName;
}

namespace UE::Private
{
bool ImportEnumText(const char*& buffer, int64& value, UEnum* enumObject, bool bDelimited)
{
    FString token;
    // Parsing moves a copy, so the caller's buffer advances only on success.
    const char* cursor = buffer;
    if (!PropertyText::ReadToken(cursor, token, bDelimited)) return false;
    token = token.TrimQuotes();
    if (enumObject)
    {
        const int32 index = enumObject->GetIndexByNameString(token);
        if (index != INDEX_NONE)
        {
            value = enumObject->GetValueByIndex(index);
            buffer = cursor;
            return true;
        }
    }
    // Reached without an enum object or when no name matches, so a number needs no matching entry.
    // The token is already isolated, hence no delimiter handling.
    const char* numberText = *token;
    if (!PropertyText::ImportNumber(numberText, value, false)) return false;
    buffer = cursor;
    return true;
}

void ExportEnumText(FString& out, int64 value, UEnum* enumObject)
{
    if (enumObject)
    {
        const int32 index = enumObject->GetIndexByValue(value);
        if (index != INDEX_NONE)
        {
            // Writes the full name, which the first pass of GetIndexByNameString finds again; a
            // value without a name is written as a number.
            out += enumObject->GetNameByIndex(index).ToString();
            return;
        }
    }
    PropertyText::ExportNumber(out, value);
}

FString EnumCPPType(UEnum* enumObject)
{
    return enumObject ? enumObject->GetName() : FString("uint8");
}
}
