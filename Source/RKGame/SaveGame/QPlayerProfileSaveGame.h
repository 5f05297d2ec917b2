// UQPlayerProfileSaveGame: the account-wide player profile: whether the player allows online play,
// the key of the last matchmaking session, and the challenge progress of all characters.
#pragma once

#include "SaveGame/QSaveGame.h"
#include "Statistics/Challenges/QChallenge.h"

class UQPlayerProfileSaveGame : public UQSaveGame
{
    DECLARE_CLASS(UQPlayerProfileSaveGame, UQSaveGame)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    int32 GetLowestCompatibleVersion() const override { return 1; }
    int32 GetCurrentVersion() const override { return 2; }

    // @name script functions
    // False when the player turned online play off, else whether the first local player is logged in.
    bool GetOnlinePlayEnabled() const;
    // Stores and saves a changed value.
    void SetOnlinePlayEnabled(bool enabled);
    // Stores and saves a key that differs other than in letter case.
    void SetSessionKey(const FString& key);

    // Raises each challenge's progress to the given one; a challenge not here yet is added, never
    // below 0.
    void MergeChallenges(const TArray<FQChallenge>& challenges);

    bool m_onlinePlayEnabled = true;
    FString m_onlineSessionKey;
    TArray<FQChallenge> m_challenges;
};
