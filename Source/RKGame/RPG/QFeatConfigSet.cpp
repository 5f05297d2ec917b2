#include "RPG/QFeatConfigSet.h"

#include "Core/Hash/Crc.h"

IMPLEMENT_STRUCT(FQS_FeatConfigValue, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_FeatConfigSet, "/Script/RKGame")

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

void FQS_FeatConfigSet::SetConfigValue(const FString& configName, const FText& value)
{
    const int32 index = FindConfigIndex(configName);
    FQS_FeatConfigValue& entry = index == INDEX_NONE ? m_configs.Emplace_GetRef() : m_configs[index];
    entry.m_configNameHash = HashConfigName(configName);
    entry.m_configValue = value;
}
