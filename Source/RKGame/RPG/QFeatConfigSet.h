// FQS_FeatConfigSet: the configuration values a feat (or a weapon mod's card text) is given: named
// values as texts, the names kept as the game's case-insensitive name checksum (FCrc::StriHash). Item generation rolls them from
// feat-configuration tables; they travel with an item's records and its profile. A set names the
// table it was drawn from, or for a blend of two sets both tables and the blend's weight: saved with
// the profile, never sent (a client has no use for them).
#pragma once

#include "Core/Strings/Text.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/SoftObjectPtr.h"

struct FQS_FeatConfigValue
{
    DECLARE_STRUCT(FQS_FeatConfigValue)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint32 m_configNameHash = 0;  // HashConfigName (FCrc::StriHash) of the configuration's name
    FText m_configValue;
};

struct FQS_FeatConfigSet
{
    DECLARE_STRUCT(FQS_FeatConfigSet)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The hash a configuration name is kept under (case-insensitive).
    static uint32 HashConfigName(const FString& configName);
    // Index of the configuration whose hash is the name's, or INDEX_NONE.
    int32 FindConfigIndex(const FString& configName) const;
    int32 FindConfigIndex(FName configName) const { return FindConfigIndex(configName.ToString()); }
    // Sets the named value, adding the configuration when the set has none of that name.
    void SetConfigValue(const FString& configName, const FText& value);

    TArray<FQS_FeatConfigValue> m_configs;
    FStringAssetReference m_generatingDataTable;   // the table drawn from; a blend's first set's
    FStringAssetReference m_generatingDataTable2;  // a blend's second set's table, else empty
    float m_dataTableLerpAlpha = 0.0f;             // a blend's weight of the second set
};
