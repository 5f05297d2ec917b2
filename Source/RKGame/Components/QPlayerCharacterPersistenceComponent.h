// UQPlayerCharacterPersistenceComponent: the character profile of one player, on its controller. The
// server gets it from the join request (through the game mode) or makes a fresh one; the player's
// progression reads and writes its save data.
#pragma once

#include "Engine/ActorComponent.h"
#include "SaveGame/QPlayerCharacterSaveData.h"

class UQCharacterProfileSaveGame;

class UQPlayerCharacterPersistenceComponent : public UActorComponent
{
    DECLARE_CLASS(UQPlayerCharacterPersistenceComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Sets the profile once; an error when one is set already.
    void SetCharacterProfile(UQCharacterProfileSaveGame* profile);
    // Replaces the profile with a fresh one of the class.
    void ResetProfile(UClass* profileClass);
    // The class of a new character's profile.
    static UClass* GetAutoClassForNewProfile();
    // The current profile; there must be one.
    UQCharacterProfileSaveGame* GetCurrentProfileData() const;

    bool m_profileInitialized = false;

private:
    UQCharacterProfileSaveGame* m_currentProfileData = nullptr;
};
