#include "Components/QPlayerCharacterPersistenceComponent.h"

#include "SaveGame/QPlayerCharacterSaveData.h"
#include "CoreGame/QRKGameSingleton.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "Net/NetTypes.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Profile/QRKProfileManager.h"
#include "RKGameModule.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"

#include <cstdlib>

IMPLEMENT_CLASS(UQPlayerCharacterPersistenceComponent, "/Script/RKGame", CLASS_None)

UQPlayerCharacterPersistenceComponent::UQPlayerCharacterPersistenceComponent(const FObjectInitializer& init) : Super(init)
{
    // the owning client's server calls travel through it
    bReplicates = true;
}

void UQPlayerCharacterPersistenceComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_profileInitialized", &UQPlayerCharacterPersistenceComponent::m_profileInitialized, CPF_Transient);
    c.Property("m_currentProfileData", &UQPlayerCharacterPersistenceComponent::m_currentProfileData, CPF_Transient);
    c.Property("m_maxProfilePushesPerSecond", &UQPlayerCharacterPersistenceComponent::m_maxProfilePushesPerSecond, CPF_Config);
}

void UQPlayerCharacterPersistenceComponent::SetCharacterProfile(UQCharacterProfileSaveGame* profile)
{
    if (m_profileInitialized)
    {
        UE_LOG(LogQCharacterProfile, Error, "UQPlayerCharacterPersistenceComponent::SetCharacterProfile: profile already set for %s", *GetPathName());
        return;
    }
    if (!profile) return;
    m_currentProfileData = profile;
    m_profileInitialized = true;
    BroadcastProfileLoaded();
}

void UQPlayerCharacterPersistenceComponent::ResetProfile(UClass* profileClass)
{
    if (!profileClass || !profileClass->IsChildOf(UQCharacterProfileSaveGame::StaticClass())) profileClass = UQCharacterProfileSaveGame::StaticClass();
    m_currentProfileData = NewObject<UQCharacterProfileSaveGame>(this, profileClass);
    m_profileInitialized = true;
    BroadcastProfileLoaded();
}

void UQPlayerCharacterPersistenceComponent::BroadcastProfileLoaded()
{
    OnCharacterProfileLoaded.Broadcast(m_currentProfileData->m_saveData);
}

bool UQPlayerCharacterPersistenceComponent::IsAutoSaveAllowed() const
{
    const AActor* owner = GetOwner();
    if (!owner) return false;
    switch (owner->GetNetMode())
    {
    case NM_DedicatedServer: return false;
    case NM_Client: return owner->Role == ROLE_AutonomousProxy;
    default: return owner->IsNetMode(NM_Standalone) || owner->GetRemoteRole() != ROLE_AutonomousProxy;
    }
}

void UQPlayerCharacterPersistenceComponent::RequestSave()
{
    if (!IsAutoSaveAllowed() || m_pawnDied) return;
    ++m_numSaveRequests;
}

const FName UQPlayerCharacterPersistenceComponent::PlayerClassNames[4] = {FName("Berserker"), FName("Speeder"), FName("VuroRiz"), FName("Support")};

FName UQPlayerCharacterPersistenceComponent::GetAutoClassForNewProfile()
{
    FString value;
    if (FParse::Value(FCommandLine::Get(), "-QPlayerClass=", value) && !value.IsEmpty())
    {
        int32 comma = INDEX_NONE;
        if (value.FindChar(',', comma)) value = value.Left(comma);
        for (const FName& name : PlayerClassNames)
        {
            if (value.Equals(name.ToString(), ESearchCase::IgnoreCase)) return name;
        }
        UE_LOG(LogQCharacterProfile, Error, "UQPlayerCharacterPersistenceComponent::GetAutoClassForNewProfile: unknown command line class name: %s", *value);
    }
    // the game's rand() gives 0 to 32767; this C library's goes higher, so only its low 15 bits count
    const int32 index = FMath::Clamp(static_cast<int32>(static_cast<double>(std::rand() & 0x7FFF) / 32768.0 * 4.0), 0, 3);
    return PlayerClassNames[index];
}

bool UQPlayerCharacterPersistenceComponent::IsAutoLoadAndSaveEnabled()
{
    const char* commandLine = FCommandLine::Get();
    if (FString(commandLine).Contains("-QPlayerClass=")) return false;
    return !FParse::Param(commandLine, "NoCharacterProfileAutoLoadAndSave");
}

UQCharacterProfileSaveGame* UQPlayerCharacterPersistenceComponent::GetCurrentProfileData() const
{
    check(m_currentProfileData);
    return m_currentProfileData;
}

// ---------------------------------------------------------------------------------------------
// console commands of the controller

void UQPlayerCharacterPersistenceComponent::RequestAutoSaveOnClient()
{
    RequestSave();
}

void UQPlayerCharacterPersistenceComponent::SaveProfile()
{
    if (!IsAutoSaveAllowed())
    {
        UE_LOG(LogQCharacterProfile, Display, "UQPlayerCharacterPersistenceComponent::SaveProfile: %s holds a copy of the profile; only its owner saves it",
               *GetPathName());
        return;
    }
    RequestAutoSaveOnClient();
}

void UQPlayerCharacterPersistenceComponent::LoadProfile()
{
    if (!IsAutoSaveAllowed())
    {
        UE_LOG(LogQCharacterProfile, Display, "UQPlayerCharacterPersistenceComponent::LoadProfile: %s holds a copy of the profile; it keeps the one it joined with",
               *GetPathName());
        return;
    }
    UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    UQRKProfileManager* profileManager = singleton ? singleton->GetProfileManager() : nullptr;
    UQCharacterProfileSaveGame* profile = profileManager ? profileManager->GetCurrentCharacterProfile(false) : nullptr;
    if (!profile)
    {
        UE_LOG(LogQCharacterProfile, Warning, "UQPlayerCharacterPersistenceComponent::LoadProfile: no character profile to load for %s", *GetPathName());
        return;
    }
    m_currentProfileData = profile;
    m_profileInitialized = true;
    BroadcastProfileLoaded();
}

void UQPlayerCharacterPersistenceComponent::ResetProfile(FName className)
{
    const FString characterName = m_profileInitialized && m_currentProfileData ? m_currentProfileData->m_saveData.m_characterName : FString();
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(this);
    profile->m_saveData.m_selectedClassName = className;
    profile->m_saveData.m_characterName = characterName;
    m_currentProfileData = profile;
    m_profileInitialized = true;
    BroadcastProfileLoaded();
}

// ---------------------------------------------------------------------------------------------
// the profile pushed to the server

void UQPlayerCharacterPersistenceComponent::PushProfileToServer()
{
    if (!m_profileInitialized) return;
    check(m_currentProfileData);
    FQGenericBlob blob;
    if (!m_currentProfileData->SerializeToBlob(blob, true))
    {
        UE_LOG(LogQCharacterProfile, Error, "UQPlayerCharacterPersistenceComponent::PushProfileToServer: error serializing profile to blob");
        return;
    }
    ServerSetProfileData(blob);
}

bool UQPlayerCharacterPersistenceComponent::ServerSetProfileData_Validate(FQGenericBlob currentProfileData)
{
    return true;
}

void UQPlayerCharacterPersistenceComponent::ServerSetProfileData_Implementation(FQGenericBlob currentProfileData)
{
    if (m_profileInitialized && !m_currentProfileData)
    {
        // the server's own profile went: nothing the client did
        UE::Net::RefuseRemoteCallUncounted(this, "ServerSetProfileData",
                                           FString::Printf("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: %s holds no profile any more; the pushed one is not taken",
                                                           *GetPathName()),
                                           &LogQCharacterProfile);
        return;
    }
    if (!m_profileInitialized)
    {
        UE::Net::RefuseRemoteCall(this, "ServerSetProfileData",
                                  FString::Printf("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: %s holds no profile yet; the pushed one is not taken",
                                                  *GetPathName()),
                                  &LogQCharacterProfile);
        return;
    }
    const float rate = FMath::IsFinite(m_maxProfilePushesPerSecond) ? FMath::Max(0.0f, m_maxProfilePushesPerSecond) : 0.0f;
    const UWorld* world = GetWorld();
    if (!m_profilePushBudget.Take(world ? world->GetTimeSeconds() : 0.0f, 1.0f, FMath::Max(2.0f, rate), rate))
    {
        UE::Net::RefuseRemoteCall(this, "ServerSetProfileData",
                                  FString::Printf("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: %s pushed its profile more often than %.1f a second; not read",
                                                  *GetPathName(), rate),
                                  &LogQCharacterProfile);
        return;
    }
    const int32 maxBytes = UE::Net::MaxProfileBlobBytes;
    if (currentProfileData.m_blob.Num() > maxBytes || currentProfileData.UncompressedSize > static_cast<uint32>(maxBytes))
    {
        UE::Net::RefuseRemoteCall(this, "ServerSetProfileData",
                                  FString::Printf("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: %s pushed %d bytes (%u unpacked); at most %d",
                                                  *GetPathName(), currentProfileData.m_blob.Num(), currentProfileData.UncompressedSize, maxBytes),
                                  &LogQCharacterProfile);
        return;
    }
    // read into a profile of its own: the server's copy keeps what the server computed. A profile
    // naming classes not in memory completes after they loaded: it is held until then, and what it
    // says is taken only if this component is still there and no later push began reading meanwhile.
    UQCharacterProfileSaveGame* pushed = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage(), m_currentProfileData->GetClass());
    pushed->AddToRoot();
    TWeakObjectPtr<UQPlayerCharacterPersistenceComponent> weakThis(this);
    const int32 push = ++m_latestProfilePush;
    pushed->SerializeFromBlob(currentProfileData, [weakThis, push](bool bSuccess, UQSaveGame* saveGame) {
        saveGame->RemoveFromRoot();
        UQPlayerCharacterPersistenceComponent* component = weakThis.Get();
        if (component) component->TakePushedProfile(bSuccess, Cast<UQCharacterProfileSaveGame>(saveGame), push);
    });
}

void UQPlayerCharacterPersistenceComponent::TakePushedProfile(bool bRead, const UQCharacterProfileSaveGame* pushed, int32 push)
{
    if (!bRead || !pushed)
    {
        UE::Net::RefuseRemoteCall(this, "ServerSetProfileData",
                                  FString::Printf("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: error serializing profile from blob of %s",
                                                  *GetPathName()),
                                  &LogQCharacterProfile);
        return;
    }
    if (!m_currentProfileData)
    {
        // the server's own profile went while the push was read: nothing the client did
        UE::Net::RefuseRemoteCallUncounted(this, "ServerSetProfileData",
                                           FString::Printf("UQPlayerCharacterPersistenceComponent::ServerSetProfileData: %s holds no profile any more; the pushed one is not taken",
                                                           *GetPathName()),
                                           &LogQCharacterProfile);
        return;
    }
    if (push != m_latestProfilePush)
    {
        // a read that waited for its classes ended after a later push began: the later one says more
        UE_LOG(LogQCharacterProfile, Display,
               "UQPlayerCharacterPersistenceComponent::ServerSetProfileData: push %d of %s was read after the later push %d; dropped", push, *GetPathName(),
               m_latestProfilePush);
        return;
    }
    const float pushedHealth = pushed->m_saveData.m_health;
    float& storedHealth = m_currentProfileData->m_saveData.m_health;
    if (FMath::IsFinite(pushedHealth) && pushedHealth >= 0.0f && pushedHealth < storedHealth) storedHealth = pushedHealth;
}
