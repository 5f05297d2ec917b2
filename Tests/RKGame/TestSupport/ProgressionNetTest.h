// FProgressionNetTest: the loopback game of FGameFrameworkNetTest under the co-op game mode (player
// pawns, the 21 team actors), with what the progression tests share: an XP threshold table for the
// server's controllers, AI pawns with character data, and a listener that counts level-ups.
#pragma once

#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "CoreGame/QGameInfo_Coop.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <initializer_list>

// The co-op game mode with player pawns.
class AQTestGameInfoCoop : public AQGameInfo_Coop
{
    DECLARE_CLASS(AQTestGameInfoCoop, AQGameInfo_Coop)

public:
    explicit AQTestGameInfoCoop(const FObjectInitializer& init);
};

// Records the level-ups of one player state.
class UQTestLevelUpListener : public UObject
{
    DECLARE_CLASS(UQTestLevelUpListener, UObject)

public:
    using Super::Super;
    void OnLevelUp(int32 newLevel, int32 numUnspentSkillpoints) { m_levelUps.Add({newLevel, numUnspentSkillpoints}); }

    struct FLevelUp
    {
        int32 m_level;
        int32 m_points;
    };
    TArray<FLevelUp> m_levelUps;
};

class FProgressionNetTest : public FGameFrameworkNetTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A table whose row N holds the cumulative XP of level N + 1.
    UQDataTable* MakeThresholds(std::initializer_list<int32> requiredXP);
    // Every server controller reads its XP thresholds from the table.
    void UseThresholds(UQDataTable* table);
    AQPlayerController* ServerPlayer(int32 client) const { return Cast<AQPlayerController>(ServerControllerOf(client)); }
    AQPlayerReplicationInfo* ServerState(int32 client) const;
    // Client `client`'s copy of the player state of client `of`.
    AQPlayerReplicationInfo* ClientState(int32 client, int32 of) const;
    // An AI pawn possessed by an AI controller whose character row is worth xpValue.
    AQPawnAI* SpawnAI(float xpValue, int32 relativeLevel = 0);
    UQTestLevelUpListener* ListenToLevelUps(AQPlayerReplicationInfo* playerState);

private:
    TArray<UQDataTable*> m_tables;  // rooted until the test ends
};
