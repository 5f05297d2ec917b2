// UQRKProfileManager: the local machine's profiles (one player profile, four character slots). The game
// singleton holds the one manager. On the dedicated server no profile files exist: its data counts
// as loaded once asked for, with no current character.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQCharacterProfileSaveGame;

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
    // The selected character's profile (loading the profile data first when allowed), or null.
    UQCharacterProfileSaveGame* GetCurrentCharacterProfile(bool bAllowLoading);
    // Makes profile the current character (what a client's profile selection does).
    void SetCurrentCharacterProfile(UQCharacterProfileSaveGame* profile);

    bool m_isProfileDataLoaded = false;

private:
    int32 m_pendingLoads = 0;
    UQCharacterProfileSaveGame* m_currentCharacterProfile = nullptr;
};
