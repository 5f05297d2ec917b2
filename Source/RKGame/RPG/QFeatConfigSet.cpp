#include "RPG/QFeatConfigSet.h"

#include "Core/Hash/Crc.h"
#include "RPG/QFeatsComponent.h"

#include <cmath>
#include <cstdlib>

IMPLEMENT_STRUCT(FQS_FeatConfigValue, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_FeatConfigSet, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_FeatConfigSetAlwaysZero, "/Script/RKGame")

void FQS_FeatConfigValue::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_configNameHash", &FQS_FeatConfigValue::m_configNameHash, CPF_SaveGame);
    c.Property("m_configValue", &FQS_FeatConfigValue::m_configValue, CPF_SaveGame);
}

void FQS_FeatConfigSet::DeclareReflection(FClassBuilder& c)
{
    using T = FQS_FeatConfigSet;
    c.Property("m_configs", &T::m_configs, CPF_SaveGame);
    // where the values came from: kept in the profile, not sent
    c.Property("m_generatingDataTable", &T::m_generatingDataTable, CPF_SaveGame | CPF_NotReplicated);
    c.Property("m_generatingDataTable2", &T::m_generatingDataTable2, CPF_SaveGame | CPF_NotReplicated);
    c.Property("m_dataTableLerpAlpha", &T::m_dataTableLerpAlpha, CPF_SaveGame | CPF_NotReplicated);
}

uint32 FQS_FeatConfigSet::HashConfigName(const FString& configName)
{
    // profiles and records store hashes, never names: the game's own checksum (FCrc::StriHash)
    return FCrc::StriHash(configName);
}

int32 FQS_FeatConfigSet::FindConfigIndex(const FString& configName) const
{
    const uint32 hash = HashConfigName(configName);
    for (int32 i = 0; i < m_configs.Num(); ++i)
    {
        if (m_configs[i].m_configNameHash == hash) return i;
    }
    return INDEX_NONE;
}

void FQS_FeatConfigSet::SetConfigValue(const FString& configName, const FString& value)
{
    const int32 index = FindConfigIndex(configName);
    FQS_FeatConfigValue& entry = index == INDEX_NONE ? m_configs.Emplace_GetRef() : m_configs[index];
    entry.m_configNameHash = HashConfigName(configName);
    entry.m_configValue = value;
}

bool FQS_FeatConfigSet::GetConfigValue(const FString& configName, FString& r_value) const
{
    const int32 index = FindConfigIndex(configName);
    if (index == INDEX_NONE) return false;
    r_value = m_configs[index].m_configValue;
    return true;
}

bool FQS_FeatConfigSetAlwaysZero::GetConfigValue(const FString& configName, FString& r_value) const
{
    r_value = "0";
    return true;
}

bool FQS_FeatConfigSet::IsSafeConfigValue(const FString& value)
{
    // the characters of the feat grammar: a value with one would add groups, triggers or effects
    for (const char c : value.View())
    {
        if (c == '$' || c == '(' || c == ')' || c == ';' || c == ':' || c == '|') return false;
    }
    // what the parsers convert of it (its numeric prefix, as the C runtime reads it) must be finite:
    // "nan", "inf" and "1e999" would reach health, rage and attribute sums
    const char* begin = *value;
    char* end = nullptr;
    const double number = std::strtod(begin, &end);
    return end == begin || std::isfinite(number);
}

namespace
{
// The first occurrence of needle in text at or after from, compared without regard to case.
int32 FindFeatConfigGroup(const FString& text, const FString& needle, int32 from)
{
    return text.Find(needle, ESearchCase::IgnoreCase, ESearchDir::FromStart, from);
}
}

bool FQS_FeatConfigSet::ParseConfigs(const FQS_FeatConfigSet& set, FString& r_text, FName contextName)
{
    bool bResult = true;
    const FString tablePath = set.m_generatingDataTable.ToString();
    int32 searchFrom = 0;
    while (true)
    {
        const int32 open = r_text.Find("$", ESearchCase::CaseSensitive, ESearchDir::FromStart, searchFrom);
        if (open == INDEX_NONE) return bResult;
        const int32 close = r_text.Find("$", ESearchCase::CaseSensitive, ESearchDir::FromStart, open + 1);
        if (close == INDEX_NONE)
        {
            UE_LOG(LogQFeat, Error, "FQS_FeatConfigSet::ParseConfigs: '%s':'%s': failure parsing featConfigs in %s - no ending $", *contextName.ToString(),
                   *tablePath, *r_text);
            return false;
        }
        const FString inner = r_text.Mid(open + 1, close - open - 1);
        TArray<FString> pieces;
        inner.ParseIntoArray(pieces, "=", true);
        if (pieces.IsEmpty())
        {
            UE_LOG(LogQFeat, Error, "FQS_FeatConfigSet::ParseConfigs: '%s':'%s': failure parsing featConfigs in %s - No feat config name!",
                   *contextName.ToString(), *tablePath, *r_text);
            return false;
        }
        FString replacement;
        bool bFound = set.GetConfigValue(pieces[0], replacement);
        if (bFound && !IsSafeConfigValue(replacement))
        {
            UE_LOG(LogQFeat, Warning, "FQS_FeatConfigSet::ParseConfigs: '%s':'%s': refused the value of '%s' in %s: not a plain finite value",
                   *contextName.ToString(), *tablePath, *pieces[0], *r_text);
            bFound = false;
            replacement = "CONFIG_PARSE_FAIL";
            bResult = false;
        }
        else if (!bFound)
        {
            if (pieces.Num() >= 2)
            {
                replacement = pieces[1];
            }
            else
            {
                UE_LOG(LogQFeat, Warning,
                       "FQS_FeatConfigSet::ParseConfigs: '%s':'%s': failure parsing featConfigs for string %s - No feat config specified for '%s', and no default either in feat",
                       *contextName.ToString(), *tablePath, *r_text, *inner);
                replacement = "CONFIG_PARSE_FAIL";
                bResult = false;
            }
        }
        // every later copy of the group gets the same value; the search goes on after the first
        // inserted text, so nothing inserted is ever read as a group again
        const FString group = r_text.Mid(open, close - open + 1);
        FString rebuilt = r_text.Left(open);
        rebuilt += replacement;
        searchFrom = rebuilt.Len();
        int32 at = close + 1;
        for (int32 next = FindFeatConfigGroup(r_text, group, at); next != INDEX_NONE; next = FindFeatConfigGroup(r_text, group, at))
        {
            rebuilt += r_text.Mid(at, next - at);
            rebuilt += replacement;
            at = next + group.Len();
        }
        rebuilt += r_text.Mid(at);
        r_text = std::move(rebuilt);
    }
}
