// UCollisionProfile: the registry of collision profiles and channel names, shared by every body and
// query of the process. The engine's standard profiles are built in; the project adds channels
// (a name and a default response for a game trace channel), profiles and edits of profiles in the
// engine config, section [/Script/Engine.CollisionProfile], in the engine's syntax:
//   +DefaultChannelResponses=(Channel=ECC_GameTraceChannel1,Name="Weapon",DefaultResponse=ECR_Block,bTraceType=True,bStaticObject=False)
//   +Profiles=(Name="QAIMeshCollision",CollisionEnabled=QueryOnly,ObjectTypeName="Pawn",CustomResponses=((Channel="Visibility",Response=ECR_Ignore)),HelpMessage="...")
//   +EditProfiles=(Name="Pawn",CustomResponses=((Channel="Weapon",Response=ECR_Ignore)))
//   +ProfileRedirects=(OldName="OldName",NewName="NewName")
// Every profile starts from the default responses (Block, or the project channel's default) and
// applies its custom responses in order. A profile defined again replaces the earlier one. Not a
// UObject: it holds no references and is reached only through Get().
#pragma once

#include "Core/Containers/Map.h"
#include "Physics/CollisionResponseTemplate.h"

class FConfigFile;
struct FBodyInstance;

class UCollisionProfile
{
public:
    static const FName NoCollision_ProfileName;
    static const FName BlockAll_ProfileName;
    static const FName BlockAllDynamic_ProfileName;
    static const FName PhysicsActor_ProfileName;
    static const FName Pawn_ProfileName;
    static const FName Vehicle_ProfileName;
    static const FName CustomCollisionProfileName;  // "Custom": the body's own settings, no profile

    static const char* ConfigSectionName;  // "/Script/Engine.CollisionProfile"

    // The process registry: the built-in profiles plus the engine config's section, read on the
    // first call made once the engine config is loaded.
    static UCollisionProfile* Get();
    // Back to the built-in profiles and channel names (tests, map changes); the engine config is read
    // again on the next Get() only when asked.
    static void Reset(bool bReadEngineConfig = false);

    // config
    // Reads the collision section of the loaded engine config (GConfig, GEngineIni). False when there
    // is no config or no such section; the built-in profiles stay either way.
    bool LoadFromEngineConfig();
    // Reads the collision section of one config file; entries that do not parse are skipped with a
    // warning. Returns whether the section was there.
    bool LoadConfig(const FConfigFile& file);
    // The same from ini text (used by tests and tools).
    bool LoadConfigText(const FString& iniText, const FString& sourceName = FString("memory"));

    // profiles
    // False, out untouched, for an unknown name (redirects are followed).
    bool GetProfileTemplate(FName profileName, FCollisionResponseTemplate& outTemplate) const;
    const FCollisionResponseTemplate* FindProfile(FName profileName) const;
    int32 GetNumOfProfiles() const { return m_profiles.Num(); }
    const FCollisionResponseTemplate* GetProfileByIndex(int32 index) const;
    // Sets the body's collision enabled, object type and responses from the profile and remembers the
    // name; false (body untouched) for an unknown profile.
    bool ReadConfig(FName profileName, FBodyInstance& body) const;

    // channels
    // The config name of a channel: the project's name for a game channel ("Weapon"), the engine's
    // for the built-in ones ("Visibility"), the enum name ("GameTraceChannel5") for unnamed ones.
    FName ReturnChannelNameFromContainerIndex(int32 containerIndex) const;
    // The channel for a config name, an engine name or an enum name ("ECC_GameTraceChannel1");
    // INDEX_NONE when unknown.
    int32 ReturnContainerIndexFromChannelName(FName channelName) const;
    bool FindChannel(const FString& channelName, ECollisionChannel& outChannel) const;
    // Project channels declared as trace types (queries only, never an object type).
    bool IsTraceType(ECollisionChannel channel) const { return channel < ECC_MAX && m_channels[channel].bTraceType; }
    bool IsStaticObject(ECollisionChannel channel) const { return channel < ECC_MAX && m_channels[channel].bStaticObject; }
    // Every channel's default response (Block unless the project channel says otherwise).
    const FCollisionResponseContainer& GetDefaultResponses() const { return m_defaultResponses; }

private:
    struct FChannelInfo
    {
        FName Name;
        ECollisionResponse DefaultResponse = ECR_Block;
        bool bTraceType = false;
        bool bStaticObject = false;
        bool bCustomName = false;
    };
    struct FProfileSource
    {
        FString Text;
        FString SourceName;
        bool bEdit = false;  // an EditProfiles entry: changes a profile defined before it
    };

    UCollisionProfile();
    void LoadBuiltIns();
    void LoadEntries(const TArray<FString>& channels, const TArray<FString>& profiles, const TArray<FString>& edits,
                     const TArray<FString>& redirects, const FString& sourceName);
    bool ParseChannelEntry(const FString& text, const FString& sourceName);
    bool ParseProfileEntry(const FString& text, const FString& sourceName, bool bEdit);
    bool ParseRedirectEntry(const FString& text, const FString& sourceName);
    // Rebuilds every profile's responses and object type from its config text (after channel changes).
    void RebuildProfiles();
    void ResolveProfile(FCollisionResponseTemplate& profile) const;
    FName Redirect(FName profileName) const;

    FChannelInfo m_channels[ECC_MAX];
    FCollisionResponseContainer m_defaultResponses;
    TArray<FCollisionResponseTemplate> m_profiles;
    TMap<FName, int32> m_profileIndex;
    TMap<FName, FName> m_redirects;
    TArray<FProfileSource> m_sources;  // every profile's text as read, replayed when channels change
    bool m_bEngineConfigPending = true;  // Get() reads the engine config once it is there
};
