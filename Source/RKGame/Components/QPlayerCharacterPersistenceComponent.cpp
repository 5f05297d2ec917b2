#include "Components/QPlayerCharacterPersistenceComponent.h"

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
}

void UQPlayerCharacterPersistenceComponent::ResetProfile(UClass* profileClass)
{
    if (!profileClass || !profileClass->IsChildOf(UQCharacterProfileSaveGame::StaticClass())) profileClass = UQCharacterProfileSaveGame::StaticClass();
    m_currentProfileData = NewObject<UQCharacterProfileSaveGame>(this, profileClass);
    m_profileInitialized = true;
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
