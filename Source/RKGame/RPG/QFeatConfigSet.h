// FQS_FeatConfigSet: the configuration values a feat (or a weapon mod's card text) is given: named
// values as texts, the names kept as the game's case-insensitive name checksum (FCrc::StriHash). Item generation rolls them from
// feat-configuration tables; they travel with an item's records and its profile. A set names the
// table it was drawn from, or for a blend of two sets both tables and the blend's weight: saved with
// the profile, never sent (a client has no use for them).
//
// Feat texts carry placeholders $Name$ or $Name=Default$ that ParseConfigs fills from a set before
// the texts are parsed. Values come from item records, and so from a client's profile: a value
// fills one placeholder and never adds grammar (a trigger, an effect, another placeholder) or a
// number that is not finite.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/SoftObjectPtr.h"

struct FQS_FeatConfigValue
{
    DECLARE_STRUCT(FQS_FeatConfigValue)
public:
    static void DeclareReflection(FClassBuilder& c);

    uint32 m_configNameHash = 0;  // HashConfigName (FCrc::StriHash) of the configuration's name
    FString m_configValue;        // profiles written while this was a text still load into it
};

struct FQS_FeatConfigSet
{
    DECLARE_STRUCT(FQS_FeatConfigSet)
public:
    static void DeclareReflection(FClassBuilder& c);
    FQS_FeatConfigSet() = default;
    FQS_FeatConfigSet(const FQS_FeatConfigSet&) = default;
    FQS_FeatConfigSet& operator=(const FQS_FeatConfigSet&) = default;
    FQS_FeatConfigSet(FQS_FeatConfigSet&&) noexcept = default;
    FQS_FeatConfigSet& operator=(FQS_FeatConfigSet&&) noexcept = default;
    virtual ~FQS_FeatConfigSet() = default;

    // The hash a configuration name is kept under (case-insensitive).
    static uint32 HashConfigName(const FString& configName);
    // Index of the configuration whose hash is the name's, or INDEX_NONE.
    int32 FindConfigIndex(const FString& configName) const;
    int32 FindConfigIndex(FName configName) const { return FindConfigIndex(configName.ToString()); }
    // Sets the named value, adding the configuration when the set has none of that name.
    void SetConfigValue(const FString& configName, const FString& value);
    // The named value into r_value; false, r_value untouched, when the set has none.
    virtual bool GetConfigValue(const FString& configName, FString& r_value) const;
    bool GetConfigValue(FName configName, FString& r_value) const { return GetConfigValue(configName.ToString(), r_value); }

    // Replaces each $Name$ / $Name=Default$ of r_text by the set's value for Name, else the default,
    // else CONFIG_PARSE_FAIL (a warning); contextName (the feat row) is for the messages. Each group
    // is replaced once and the search goes on after the inserted text. A value that holds grammar
    // ($ ( ) ; : |) or reads as a number that is not finite is refused like a missing one. False when
    // a name failed; an unclosed or empty group also ends the search there, the rest left as it is.
    static bool ParseConfigs(const FQS_FeatConfigSet& set, FString& r_text, FName contextName);
    // Whether a value from a set may stand in a feat text (see ParseConfigs).
    static bool IsSafeConfigValue(const FString& value);

    TArray<FQS_FeatConfigValue> m_configs;
    FStringAssetReference m_generatingDataTable;   // the table drawn from; a blend's first set's
    FStringAssetReference m_generatingDataTable2;  // a blend's second set's table, else empty
    float m_dataTableLerpAlpha = 0.0f;             // a blend's weight of the second set
};

// A set that answers "0" for every name: feats of an item whose values could not be made read zeros.
struct FQS_FeatConfigSetAlwaysZero : public FQS_FeatConfigSet
{
    DECLARE_STRUCT_DERIVED(FQS_FeatConfigSetAlwaysZero, FQS_FeatConfigSet)
public:
    using FQS_FeatConfigSet::GetConfigValue;
    bool GetConfigValue(const FString& configName, FString& r_value) const override;
};
