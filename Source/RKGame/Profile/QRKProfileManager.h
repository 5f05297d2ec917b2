// UQRKProfileManager: the local machine's profiles (one player profile, four character slots). The game
// singleton holds the one manager. No save slots are read yet: its data counts as loaded once asked
// for, and the first character asked for with bCreateIfEmpty is a fresh one named after the local
// player (-Name=), or "NewCharacter_0".
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/CoreUObject.h"

class UQCharacterProfileSaveGame;
class UQPlayerProfileSaveGame;

// Fired when the selected character slot changes.
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnQSelectedCharacterSlotChanged);

class UQRKProfileManager : public UObject
{
    DECLARE_CLASS(UQRKProfileManager, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    bool IsProfileDataLoaded() const { return m_isProfileDataLoaded; }
    bool HasPendingLoads() const { return m_pendingLoads > 0; }
    // Starts loading the profiles; refused while a load runs.
    void LoadProfileData();
    // The selected character's profile, or null; with bCreateIfEmpty the profile data is loaded first
    // and an empty slot gets a fresh character.
    UQCharacterProfileSaveGame* GetCurrentCharacterProfile(bool bCreateIfEmpty);
    // Makes profile the current character (what a client's profile selection does).
    void SetCurrentCharacterProfile(UQCharacterProfileSaveGame* profile);

    // The account-wide player profile, null until profile data made one.
    UQPlayerProfileSaveGame* GetPlayerProfile() const { return m_playerProfile; }
    void SetPlayerProfile(UQPlayerProfileSaveGame* profile) { m_playerProfile = profile; }

    // The selected character slot, -1 for none; changing it tells OnProfileChanged (an equal slot
    // tells nothing). Slots below -1 count as none.
    int32 GetSelectedCharacterSlot() const { return m_selectedCharacterProfile; }
    void SetSelectedCharacterSlot(int32 slot);

    bool m_isProfileDataLoaded = false;
    FOnQSelectedCharacterSlotChanged OnProfileChanged;

private:
    int32 m_pendingLoads = 0;
    int32 m_selectedCharacterProfile = -1;
    UQCharacterProfileSaveGame* m_currentCharacterProfile = nullptr;
    UQPlayerProfileSaveGame* m_playerProfile = nullptr;
};
