#include "Profile/QRKProfileManager.h"

#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "SaveGame/QPlayerProfileSaveGame.h"

IMPLEMENT_CLASS(UQRKProfileManager, "/Script/RKGame", CLASS_None)

void UQRKProfileManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isProfileDataLoaded", &UQRKProfileManager::m_isProfileDataLoaded, CPF_Transient);
    c.Property("m_currentCharacterProfile", &UQRKProfileManager::m_currentCharacterProfile, CPF_Transient);
    c.Property("m_playerProfile", &UQRKProfileManager::m_playerProfile, CPF_Transient);
    c.Property("m_selectedCharacterProfile", &UQRKProfileManager::m_selectedCharacterProfile, CPF_Transient);
}

// Reading the save slots comes with the save-game storage; until then there is nothing to read.
void UQRKProfileManager::LoadProfileData()
{
    if (m_pendingLoads > 0) return;
    m_isProfileDataLoaded = true;
}

UQCharacterProfileSaveGame* UQRKProfileManager::GetCurrentCharacterProfile(bool bCreateIfEmpty)
{
    if (!bCreateIfEmpty) return m_currentCharacterProfile;
    if (!m_isProfileDataLoaded) LoadProfileData();
    if (!m_currentCharacterProfile)
    {
        m_currentCharacterProfile = NewObject<UQCharacterProfileSaveGame>(this);
        FString name;
        if (!FParse::Value(FCommandLine::Get(), "-Name=", name) || name.IsEmpty()) name = FString::Printf("NewCharacter_%d", 0);
        m_currentCharacterProfile->m_saveData.m_characterName = name;
    }
    return m_currentCharacterProfile;
}

void UQRKProfileManager::SetCurrentCharacterProfile(UQCharacterProfileSaveGame* profile)
{
    m_currentCharacterProfile = profile;
}

void UQRKProfileManager::SetSelectedCharacterSlot(int32 slot)
{
    const int32 selected = slot < 0 ? -1 : slot;
    if (selected == m_selectedCharacterProfile) return;
    m_selectedCharacterProfile = selected;
    OnProfileChanged.Broadcast();
}
