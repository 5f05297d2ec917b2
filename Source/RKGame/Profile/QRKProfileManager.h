// UQRKProfileManager: the local machine's profiles, one player profile and four character slots
// ("PlayerProfile", "CharacterProfile0".."3"). The game singleton holds the one manager. A load reads
// all five; a missing or broken file leaves that profile at its defaults. The first character asked
// for selects the first slot holding a class (slot 0 without one), and an empty slot gets a name and
// a class. On a dedicated server nothing is on disk: the connected players' profiles are theirs, held
// by their controllers' persistence components, never these.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "CoreUObject/CoreUObject.h"

class UQCharacterProfileSaveGame;
class UQPlayerProfileSaveGame;
class UQSaveGame;

// Fired when the selected character slot changes or its profile is deleted.
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnQSelectedCharacterSlotChanged);
// Fired when a load of all profiles has finished.
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnQProfileDataLoaded);

class UQRKProfileManager : public UObject
{
    DECLARE_CLASS(UQRKProfileManager, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    static constexpr int32 NumCharacterSlots = 4;

    // The game singleton's manager, or null (no singleton of the game's class, or none made yet).
    static UQRKProfileManager* GetProfileManager();
    // The same, for callers that run only once the singleton is there.
    static UQRKProfileManager* GetProfileManagerChecked();

    bool IsProfileDataLoaded() const { return m_isProfileDataLoaded; }
    bool HasPendingLoads() const { return m_pendingLoads > 0; }
    int32 GetNumPendingLoads() const { return m_pendingLoads; }
    // Discards the profiles and loads all five again; refused (Warning) while a load runs.
    void LoadProfileData();

    // The player profile once profile data is loaded, else null.
    UQPlayerProfileSaveGame* GetPlayerProfile() const;
    // The slot's profile once loaded; an invalid slot logs an Error and gives null.
    UQCharacterProfileSaveGame* GetCharacterProfile(int32 inSlot) const;
    // The selected slot's profile (selecting one first when none is); with createIfEmpty the data is
    // loaded first and an empty slot gets a name and a class.
    UQCharacterProfileSaveGame* GetCurrentCharacterProfile(bool createIfEmpty);
    // An invalid slot logs an Error and changes nothing; another slot tells OnProfileChanged.
    void SetSelectedCharacterProfile(int32 profileSlot);
    int32 GetNumCharacterSlots() const { return NumCharacterSlots; }

    // Puts profile into the selected slot (slot 0 when none is) and counts the data as loaded: what a
    // menu's character choice or a test's prepared profile does.
    void SetCurrentCharacterProfile(UQCharacterProfileSaveGame* profile);
    void SetPlayerProfile(UQPlayerProfileSaveGame* profile) { m_playerProfile = profile; }

    // The selected character slot, -1 for none; changing it tells OnProfileChanged (an equal slot
    // tells nothing). Slots below -1 count as none.
    int32 GetSelectedCharacterSlot() const { return m_selectedCharacterProfile; }
    void SetSelectedCharacterSlot(int32 slot);

    FOnQSelectedCharacterSlotChanged OnProfileChanged;
    FOnQProfileDataLoaded OnProfileDataLoaded;
    bool m_isProfileDataLoaded = false;

private:
    // Called once per profile of a load, whatever its outcome.
    void OnProfileLoadFinished(bool bSuccess, UQSaveGame* saveGame);

    int32 m_selectedCharacterProfile = -1;
    UQPlayerProfileSaveGame* m_playerProfile = nullptr;
    TArray<UQCharacterProfileSaveGame*> m_characterProfiles;
    int32 m_pendingLoads = 0;
};
