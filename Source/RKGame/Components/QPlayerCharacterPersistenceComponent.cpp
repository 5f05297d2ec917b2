#include "Components/QPlayerCharacterPersistenceComponent.h"

#include "CoreGame/QRKGameSingleton.h"
#include "Engine/Actor.h"
#include "Profile/QRKProfileManager.h"
#include "RKGameModule.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

IMPLEMENT_CLASS(UQPlayerCharacterPersistenceComponent, "/Script/RKGame", CLASS_None)

void UQPlayerCharacterPersistenceComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_profileInitialized", &UQPlayerCharacterPersistenceComponent::m_profileInitialized, CPF_Transient);
    c.Property("m_currentProfileData", &UQPlayerCharacterPersistenceComponent::m_currentProfileData, CPF_Transient);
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

// The four character classes and -QPlayerClass= come with the character classes.
UClass* UQPlayerCharacterPersistenceComponent::GetAutoClassForNewProfile()
{
    return UQCharacterProfileSaveGame::StaticClass();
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
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(this, GetAutoClassForNewProfile());
    profile->m_saveData.m_selectedClassName = className;
    profile->m_saveData.m_characterName = characterName;
    m_currentProfileData = profile;
    m_profileInitialized = true;
    BroadcastProfileLoaded();
}
