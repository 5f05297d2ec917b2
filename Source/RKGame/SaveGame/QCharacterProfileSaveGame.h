// UQCharacterProfileSaveGame: one player character's profile (its save data). Clients send theirs
// to the server as the profile blob of the join request; menus and scripts read it through the
// views below.
#pragma once

#include "Core/Strings/Text.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "SaveGame/QSaveGame.h"

class UQCharacterProfileSaveGame : public UQSaveGame
{
    DECLARE_CLASS(UQCharacterProfileSaveGame, UQSaveGame)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // A reset keeps at most this many characters of the name.
    static constexpr int32 MaxCharacterNameLength = 15;

    int32 GetLowestCompatibleVersion() const override { return 1; }
    int32 GetCurrentVersion() const override { return 2; }

    // @name script functions
    // A fresh record of newClass named newName; an empty name with a class takes the first local
    // player's nickname ("NewCharacter" without one).
    void Reset(FName newClass, const FString& newName);
    // Empties the slot and saves it; tells the profile manager's listeners when it is the current one.
    void DeleteProfile();
    FName GetProfileClassName() const { return m_saveData.m_selectedClassName; }
    // Class name, character name, level, XP, last map.
    TArray<FString> GetSaveDataArray() const;
    TArray<FString> GetAllMapNames() const;
    // "No Profile", or "<name>: Level <level> <class>".
    FText GetProfileDetails() const;
    // The display text of the class (its index among the four player classes).
    FText GetClassDisplayText() const;

    // Raises the player profile's challenge progress to this character's and saves it.
    void SaveChallengesToPlayerProfile(UObject* caller);

    FQPlayerCharacterSaveData m_saveData;
};
