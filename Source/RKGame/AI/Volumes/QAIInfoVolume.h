// AQAIInfoVolume: a volume that answers scripts which AI pawns are inside it and which despawned AI
// the spawn director remembers inside it. The pawns come from the game state's pawn index (the
// volume's world box), then the exact point test; the answer is kept for the rest of the world time
// stamp. Base of the spawn influences. Server game thread only; not re-entrant (one scratch list).
#pragma once

#include "GameFramework/Volume.h"

class AQPawnAI;
struct FQAIDespawnInfoCompact;

class AQAIInfoVolume : public AVolume
{
    DECLARE_CLASS(AQAIInfoVolume, AVolume)

public:
    explicit AQAIInfoVolume(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The live AI pawns whose location lies inside (only those hostile to the players with
    // getOnlyHostileAIs); numAIPawns is their count, -1 without the game's game state. A second call
    // at the same world time returns the first one's list, whatever getOnlyHostileAIs says.
    void GetAIPawnsInside(TArray<AQPawnAI*>& aiPawns, bool getOnlyHostileAIs, int32& numAIPawns);
    // The spawn director's despawned records inside (empty, warned, without a director).
    void GetDespawnedAIInfoInVolume(TArray<FQAIDespawnInfoCompact>& despawnedAIs);
    int32 GetDespawnedInVolumeCount();

    TArray<AQPawnAI*> m_cachedAIPawnsInside;
    float m_timeStampLastAIPawnsInsideUpdate = -1.0f;
};
