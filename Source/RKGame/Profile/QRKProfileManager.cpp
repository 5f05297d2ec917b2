/*
 * Loads the profiles and hands them out by slot. LoadProfileData creates the save objects and
 * starts their loads; each load reports to OnProfileLoadFinished, which counts down and, on the
 * last one, opens the getters, spreads the player's challenges to the characters and notifies
 * listeners. Until then the getters give null. The selection is a slot index kept apart from the
 * objects, so it survives a reload.
 */
#include "Profile/QRKProfileManager.h"

#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Core/Misc/CommandLine.h"
#include "Core/Misc/Parse.h"
#include "CoreGame/QRKGameSingleton.h"
#include "GameFramework/LocalPlayer.h"
#include "RKGameModule.h"
#include "SaveGame/QCharacterProfileSaveGame.h"
#include "SaveGame/QPlayerProfileSaveGame.h"

IMPLEMENT_CLASS(UQRKProfileManager, "/Script/RKGame", CLASS_None)

void UQRKProfileManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_isProfileDataLoaded", &UQRKProfileManager::m_isProfileDataLoaded, CPF_Transient | CPF_BlueprintReadOnly);
    c.Property("m_selectedCharacterProfile", &UQRKProfileManager::m_selectedCharacterProfile, CPF_Transient | CPF_BlueprintReadOnly);
    c.Property("m_playerProfile", &UQRKProfileManager::m_playerProfile, CPF_Transient);
    c.Property("m_characterProfiles", &UQRKProfileManager::m_characterProfiles, CPF_Transient);
    c.Function("LoadProfileData", &UQRKProfileManager::LoadProfileData, FUNC_BlueprintCallable);
    c.Function("GetPlayerProfile", &UQRKProfileManager::GetPlayerProfile, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetCharacterProfile", &UQRKProfileManager::GetCharacterProfile, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.Function("GetCurrentCharacterProfile", &UQRKProfileManager::GetCurrentCharacterProfile, FUNC_BlueprintCallable);
    c.Function("SetSelectedCharacterProfile", &UQRKProfileManager::SetSelectedCharacterProfile, FUNC_BlueprintCallable);
    c.Function("GetNumCharacterSlots", &UQRKProfileManager::GetNumCharacterSlots, FUNC_BlueprintCallable | FUNC_BlueprintPure);
}

UQRKProfileManager* UQRKProfileManager::GetProfileManager()
{
    const UQRKGameSingleton* singleton = UQRKGameSingleton::Get();
    return singleton ? singleton->GetProfileManager() : nullptr;
}

UQRKProfileManager* UQRKProfileManager::GetProfileManagerChecked()
{
    const UQRKGameSingleton* gameSingleton = UQRKGameSingleton::Get();
    checkf(gameSingleton != nullptr, "gameSingleton != nullptr");
    UQRKProfileManager* manager = gameSingleton->GetProfileManager();
    checkf(manager != nullptr, "manager != nullptr");
    return manager;
}

void UQRKProfileManager::LoadProfileData()
{
    // The counter stays above zero from the start of a load to its last callback. A second load in
    // between would mix its callbacks into the first one's count.
    if (m_pendingLoads > 0)
    {
        UE_LOG(LogQCharacterProfile, Warning, "UQRKProfileManager::LoadProfileData: loading already in progress");
        return;
    }
    // the previous profiles go: whoever still holds one keeps a profile that is no longer the machine's
    if (m_playerProfile) m_playerProfile->MarkPendingKill();
    for (UQCharacterProfileSaveGame* profile : m_characterProfiles)
    {
        if (profile) profile->MarkPendingKill();
    }
    m_playerProfile = nullptr;

    // One player profile plus four slots gives 5. The count must be complete before any
    // LoadFromDisk call, since a callback that arrives at once would otherwise find 0, be ignored,
    // and leave the load unfinished for good.
    m_pendingLoads = 1 + NumCharacterSlots;
    // Closes the getters during a reload, so nobody is handed a profile that is only partly read.
    m_isProfileDataLoaded = false;

    m_playerProfile = NewObject<UQPlayerProfileSaveGame>(this);
    TWeakObjectPtr<UQRKProfileManager> weakThis(this);
    // The callback can outlive the manager, so it holds a weak pointer and does nothing once the
    // manager is gone.
    auto finished = [weakThis](bool bSuccess, UQSaveGame* saveGame) {
        if (UQRKProfileManager* manager = weakThis.Get()) manager->OnProfileLoadFinished(bSuccess, saveGame);
    };
    m_characterProfiles.Empty(NumCharacterSlots);
    for (int32 slot = 0; slot < NumCharacterSlots; ++slot) m_characterProfiles.Add(NewObject<UQCharacterProfileSaveGame>(this));
    // all five exist before the first load reports back: a load read at once finishes inside this loop
    m_playerProfile->LoadFromDisk("PlayerProfile", finished);
    for (int32 slot = 0; slot < NumCharacterSlots; ++slot) m_characterProfiles[slot]->LoadFromDisk(FString::Printf("CharacterProfile%d", slot), finished);
}

// The outcome is not looked at: a failed load counts down like a successful one, so one bad file
// cannot hold up the rest.
void UQRKProfileManager::OnProfileLoadFinished(bool, UQSaveGame*)
{
    if (m_pendingLoads <= 0) return;
    // Starting from 5, the first four callbacks leave 4, 3, 2 and 1 and return here; the fifth
    // reaches 0 and completes the load.
    if (--m_pendingLoads > 0) return;
    // Must come before the block below: when this is the singleton's manager, the getters used
    // there read this very flag.
    m_isProfileDataLoaded = true;
    const UQRKProfileManager* singletonManager = GetProfileManager();
    // The challenges come from the singleton's manager, which need not be this object. Without
    // one, or while its data is not loaded, the characters keep the challenges they have.
    if (singletonManager && singletonManager->IsProfileDataLoaded() && singletonManager->GetPlayerProfile())
    {
        const UQPlayerProfileSaveGame* player = singletonManager->GetPlayerProfile();
        for (UQCharacterProfileSaveGame* profile : m_characterProfiles)
        {
            if (profile) profile->m_saveData.m_challenges = player->m_challenges;
        }
    }
    // Sent last, when the challenges are in place and the counter is 0, so a listener can read
    // every profile or start a new load.
    OnProfileDataLoaded.Broadcast();
}

UQPlayerProfileSaveGame* UQRKProfileManager::GetPlayerProfile() const
{
    return m_isProfileDataLoaded ? m_playerProfile : nullptr;
}

UQCharacterProfileSaveGame* UQRKProfileManager::GetCharacterProfile(int32 inSlot) const
{
    if (!m_isProfileDataLoaded) return nullptr;
    if (inSlot < 0 || inSlot >= NumCharacterSlots)
    {
        UE_LOG(LogQCharacterProfile, Error, "UQRKProfileManager::GetCurrentCharacterProfile: Invalid character slot selected: %d", inSlot);
        return nullptr;
    }
    return m_characterProfiles.IsValidIndex(inSlot) ? m_characterProfiles[inSlot] : nullptr;
}

// More than a getter: with nothing selected it selects a slot and tells listeners, even when
// createIfEmpty is false. The result is null while a load is still running, including one started
// here, so callers must be ready to ask again.
UQCharacterProfileSaveGame* UQRKProfileManager::GetCurrentCharacterProfile(bool createIfEmpty)
{
    if (createIfEmpty && !m_isProfileDataLoaded) LoadProfileData();
    if (m_selectedCharacterProfile == -1)
    {
        // Slot 0 is the fallback. If slots 0 and 1 have no class and slot 2 has one, the loop
        // picks 2; if none has a class, 0 stays.
        int32 chosen = NumCharacterSlots > 0 ? 0 : -1;
        for (int32 slot = 0; slot < m_characterProfiles.Num(); ++slot)
        {
            if (m_characterProfiles[slot] && !m_characterProfiles[slot]->m_saveData.m_selectedClassName.IsNone())
            {
                chosen = slot;
                break;
            }
        }
        if (chosen >= 0)
        {
            // Stored before the broadcast, so a listener that asks for the current profile finds a
            // selection and does not enter this branch again.
            m_selectedCharacterProfile = chosen;
            OnProfileChanged.Broadcast();
        }
    }
    UQCharacterProfileSaveGame* profile = GetCharacterProfile(m_selectedCharacterProfile);
    if (!profile || !createIfEmpty) return profile;
    FQPlayerCharacterSaveData& data = profile->m_saveData;
    // Name and class are filled separately, so a profile lacking only one keeps the other. The
    // name comes from the first source that has one: the local player's nickname, the command
    // line, then a name made from the slot, such as NewCharacter_2 for slot 2.
    if (data.m_characterName.IsEmpty())
    {
        const ULocalPlayer* player = UQSaveGame::FindFirstLocalPlayer(this);
        if (player) data.m_characterName = player->GetNickname();
        // a headless client is given its player's name on the command line
        if (data.m_characterName.IsEmpty()) FParse::Value(FCommandLine::Get(), "-Name=", data.m_characterName);
        if (data.m_characterName.IsEmpty()) data.m_characterName = FString::Printf("NewCharacter_%d", m_selectedCharacterProfile);
    }
    if (data.m_selectedClassName.IsNone()) data.m_selectedClassName = UQPlayerCharacterPersistenceComponent::GetAutoClassForNewProfile();
    return profile;
}

void UQRKProfileManager::SetSelectedCharacterProfile(int32 profileSlot)
{
    if (profileSlot < 0 || profileSlot >= NumCharacterSlots)
    {
        UE_LOG(LogQCharacterProfile, Error, "UQRKProfileManager::SetSelectedCharacterProfile: Invalid slot: %d", profileSlot);
        return;
    }
    SetSelectedCharacterSlot(profileSlot);
}

void UQRKProfileManager::SetCurrentCharacterProfile(UQCharacterProfileSaveGame* profile)
{
    // Ensures a valid index for the array write below. SetSelectedCharacterSlot has no upper
    // limit, so a selection of 4 or more is possible and is moved to slot 0 here.
    if (m_selectedCharacterProfile < 0 || m_selectedCharacterProfile >= NumCharacterSlots) SetSelectedCharacterSlot(0);
    while (m_characterProfiles.Num() < NumCharacterSlots) m_characterProfiles.Add(NewObject<UQCharacterProfileSaveGame>(this));
    // The loop above has padded the array to four entries, so this index exists even if no load
    // has ever run.
    m_characterProfiles[m_selectedCharacterProfile] = profile;
    if (!m_playerProfile) m_playerProfile = NewObject<UQPlayerProfileSaveGame>(this);
    // While a load runs, the flag is left to its last callback. OnProfileDataLoaded is not sent
    // from here in either case.
    if (m_pendingLoads == 0) m_isProfileDataLoaded = true;
}

void UQRKProfileManager::SetSelectedCharacterSlot(int32 slot)
{
    // Negative values fold into -1 before the comparison, so going from -1 to -5 is no change and
    // tells nobody.
    const int32 selected = slot < 0 ? -1 : slot;
    if (selected == m_selectedCharacterProfile) return;
    m_selectedCharacterProfile = selected;
    OnProfileChanged.Broadcast();
}
