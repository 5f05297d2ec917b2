// UQCharacterProfileSaveGame: one player character's profile (its save data). Clients send theirs
// to the server as the profile blob of the join request.
#pragma once

#include "SaveGame/QPlayerCharacterSaveData.h"
#include "SaveGame/QSaveGame.h"

class UQCharacterProfileSaveGame : public UQSaveGame
{
    DECLARE_CLASS(UQCharacterProfileSaveGame, UQSaveGame)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    int32 GetLowestCompatibleVersion() const override { return 1; }
    int32 GetCurrentVersion() const override { return 2; }

    FQPlayerCharacterSaveData m_saveData;
};
