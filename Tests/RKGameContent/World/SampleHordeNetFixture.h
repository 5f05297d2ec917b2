// What the horde map's net tests share: the server plays /Game/Maps/Sample_Horde, the map's nests can
// be silenced (what they sent before is taken back), and single AI arrive as a nest's director asks
// for them, through the AI world's spawn requests.
#pragma once

#include "AI/BP_SampleHorde.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QS_SpawningDataTableRow.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QS_AISpawnData.h"
#include "ContentStreaming/QContentStreamer.h"
#include "TestUtilities/SampleMapNetFixture.h"

class FSampleHordeNetTest : public FSampleMapNetTest
{
protected:
    void SetUp() override
    {
        FSampleMapNetTest::SetUp();
        m_mapFile = "/Game/Maps/Sample_Horde";
    }

    // The players joined, the map's nests silenced and the AI they sent before that taken back; the nests.
    TArray<ABP_SampleHordeNest*> StartPlayersWithoutNests(int32 players)
    {
        StartPlayers(players);
        TArray<ABP_SampleHordeNest*> nests;
        ServerWorld()->GetActorsOfClass(nests);
        for (ABP_SampleHordeNest* nest : nests)
        {
            nest->CancelForcedSpawning();
            nest->DisableGenericSpawning();
            nest->m_waveDelay = 0.0f;
        }
        UQContentStreamer::FlushAllAsyncLoading();
        AdvanceSeconds(1.0f);
        TArray<AQPawnAI*> early;
        ServerWorld()->GetActorsOfClass(early);
        for (AQPawnAI* pawn : early)
            if (pawn->m_finishedSpawning) pawn->Despawn();
        TickFrames(3);
        return nests;
    }

    // A spawn request of the enemy type as a nest's director fills it, at the spot facing the view; the
    // living AI that came of it, or null.
    AQPawnAI* SpawnThroughTheAIWorld(QE_EnemyType enemyType, const FVector& spot, const FRotator& facing)
    {
        AQAIWorld* aiWorld = AQAIWorld::GetInstance(ServerWorld());
        if (!aiWorld) return nullptr;
        const FQS_SpawningDataTableRow* row = FQS_SpawningDataTableRow::GetRow(aiWorld, enemyType, QE_CharacterAttribute(0));
        if (!row) return nullptr;
        FQS_AISpawnData request;
        request.m_enemyType = enemyType;
        request.m_characterDataName = row->m_characterDataName;
        request.m_spawnLocation = spot;
        request.m_spawnRotation = facing;
        request.m_roamingLocation = spot;
        request.m_roamingRadius = 500.0f;
        request.m_creationTime = ServerWorld()->GetTimeSeconds();
        aiWorld->AddSpawnRequest(request);
        for (int32 i = 0; i < 8; ++i)
        {
            UQContentStreamer::FlushAllAsyncLoading();
            AdvanceSeconds(0.25f);
            TArray<AQPawnAI*> all;
            ServerWorld()->GetActorsOfClass(all);
            for (AQPawnAI* pawn : all)
                if (pawn->m_finishedSpawning && !pawn->IsDead() && pawn->GetEnemyType() == enemyType && FVector::Dist2D(pawn->GetActorLocation(), spot) < 300.0f)
                    return pawn;
        }
        return nullptr;
    }
};
