// The sample map in this process, as the server runs it: its game state carries the fire manager, its
// meadow is burnable ground, and a fire lit there spreads, burns a pawn standing in it and goes out.
#include "Core/Misc/App.h"
#include "Core/Misc/CommandLine.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Engine.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Launch/EngineLoop.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "FireManager/QFireManager.h"
#include "Game/BP_SampleGameState.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "TestUtilities/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Counts its burning events.
class AQSampleFireTestPawn : public AQPawn
{
    DECLARE_CLASS(AQSampleFireTestPawn, AQPawn)
public:
    using Super::Super;
    void StartBurning(float damagePerSecond, float duration, AController* EventInstigator) override { ++m_burns; }
    int32 m_burns = 0;
};
}
IMPLEMENT_CLASS(AQSampleFireTestPawn, "/Script/RKGameContentTests", CLASS_None)

TEST(BP_SampleGameStateTest, AFireLitOnTheSampleMeadowSpreadsBurnsAPawnAndGoesOut)
{
    const FString savedCommandLine = FCommandLine::Get();
    const std::string commandLine = "/Game/Maps/Sample -port=" + std::to_string(FindFreeUdpPort()) + " -NoLogFile";
    {
        FEngineLoop loop;
        ASSERT_EQ(loop.PreInit(commandLine.c_str(), "FireSampleMapTest", true), 0);
        ASSERT_EQ(loop.Init(), 0);

        UGameEngine* engine = Cast<UGameEngine>(GEngine);
        ASSERT_NE(engine, nullptr);
        UWorld* world = engine->GetGameWorld();
        ASSERT_NE(world, nullptr);
        ABP_SampleGameState* gameState = Cast<ABP_SampleGameState>(world->GetGameState());
        ASSERT_NE(gameState, nullptr) << "the sample game mode makes the sample game state";
        UQFireManager* fire = gameState->m_fireManager;
        ASSERT_NE(fire, nullptr) << "the sample game state carries the fire manager";
        FQFireLevelGrid* meadow = fire->FindGrid(world->PersistentLevel);
        ASSERT_NE(meadow, nullptr);
        ASSERT_GT(meadow->m_cells.Num(), 16);
        EXPECT_FLOAT_EQ(fire->m_hitPoints, 100.0f);  // from the game configuration

        // a pawn stands in the meadow, two cells away from where the fire is lit
        const FQFireCellKey litKey = UQFireManager::GetCellKey(FVector(1024, 1536, 0));
        const FVector lit = GetQFireCellCentre(litKey);
        const FVector pawnSpot = GetQFireCellCentre({litKey.x, static_cast<int16>(litKey.y + 1)}) + FVector(0, 0, 90);
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQSampleFireTestPawn* pawn = world->SpawnActor<AQSampleFireTestPawn>(AQSampleFireTestPawn::StaticClass(), pawnSpot, FRotator::ZeroRotator, params);
        ASSERT_NE(pawn, nullptr);
        if (pawn->GetCharacterMovement()) pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        // and a player's pawn, as the game makes them, on the other side of the lit cell
        const FVector playerSpot = GetQFireCellCentre({litKey.x, static_cast<int16>(litKey.y - 1)}) + FVector(0, 0, 90);
        AQPawnPlayer* player = world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), playerSpot, FRotator::ZeroRotator, params);
        ASSERT_NE(player, nullptr);
        if (player->GetCharacterMovement()) player->GetCharacterMovement()->SetComponentTickEnabled(false);
        const float playerHealth = player->GetHealth();
        ASSERT_GT(playerHealth, 0.0f);

        fire->DoFireDamageAtPosition(lit, 1000.0f, 0.0f, nullptr);
        ASSERT_EQ(meadow->m_burningCells.Num(), 1);
        int32 mostBurning = 0;
        for (int32 i = 0; i < 30 * 30 && (i < 30 || !meadow->m_burningCells.IsEmpty()); ++i)
        {
            loop.Tick(1.0f / 30.0f);
            mostBurning = FMath::Max(mostBurning, meadow->m_burningCells.Num());
        }
        EXPECT_GE(mostBurning, 7) << "the fire spreads";
        EXPECT_GT(pawn->m_burns, 0) << "the pawn in the fire burns";
        EXPECT_LT(player->GetHealth(), playerHealth) << "the player's pawn in the fire loses health";
        EXPECT_TRUE(meadow->m_burningCells.IsEmpty()) << "and it goes out";
        EXPECT_GE(meadow->m_burnedCells.Num(), 7);

        GIsRequestingExit = false;
        loop.Exit();
    }
    FCommandLine::Set(*savedCommandLine);
    CollectGarbage();
}
