// The actor level components in a game world: the fixed level's bounds, the per-player rule and its
// map, and the player pawn's level from its player state or profile.
#include "Components/QActorLevelComponentPerPlayer.h"
#include "Components/QActorLevelComponentPlayerPawn.h"
#include "Components/QActorLevelComponentStatic.h"
#include "GameFramework/PlayerController.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/TestSupport/ProgressionNetTest.h"
#include "RKGameModule.h"

// Sets level caps on the game state and levels on the player states, then checks what three kinds
// of level component answer from them. AddComponent makes a component on an owner and registers
// it, and SpawnHolder supplies a plain actor as that owner. The per-player component stores what
// it computed, so a test that changes its inputs afterwards has to generate the levels again
// before reading them.
class QActorLevelComponentTest : public FProgressionNetTest
{
protected:
    template <typename T>
    T* AddComponent(AActor* owner)
    {
        T* component = NewObject<T>(owner);
        // Registration makes the per-player component fill its map. A test that needs the map
        // empty creates its component with NewObject alone.
        component->RegisterComponent();
        return component;
    }
    AActor* SpawnHolder()
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        return ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    }
};

TEST_F(QActorLevelComponentTest, AFixedLevelRefusesLevelsBelowOneAndClampsToTheCap)
{
    StartServer(0);
    ServerGameState()->m_maximumLevel = 30;
    UQActorLevelComponentStatic* level = AddComponent<UQActorLevelComponentStatic>(SpawnHolder());
    level->SetActorLevel(12);
    // 0 is the first refused value and -3 lies further below. Both leave the 12 set before, rather
    // than being lifted to 1.
    for (int32 refused : {0, -3})
    {
        SCOPED_TRACE(refused);
        m_log.Clear();
        level->SetActorLevel(refused);
        EXPECT_EQ(level->GetActorLevel(nullptr), 12);
        EXPECT_TRUE(m_log.Contains("UQActorLevelComponentStatic::SetActorLevel: Attempting to set level <= 0", "LogQPawn", ELogVerbosity::Warning));
    }
    // One above the cap of 30 is stored as 30, so a level too high is changed where one too low is
    // dropped.
    level->SetActorLevel(31);
    EXPECT_EQ(level->GetActorLevel(nullptr), 30);
    EXPECT_TRUE(m_log.Contains("UQActorLevelComponentStatic::SetActorLevel: Attempting to set level > max, clamping", "LogQPawn", ELogVerbosity::Warning));

    // outside a world with the game's game state the cap is 0
    UQActorLevelComponentStatic* loose = NewObject<UQActorLevelComponentStatic>(GetTransientPackage());
    loose->SetActorLevel(5);
    EXPECT_EQ(loose->GetActorLevel(nullptr), 0);
}

TEST_F(QActorLevelComponentTest, PerPlayerLevelsFollowTheRuleInItsOrder)
{
    StartServer(1);
    // Each case overwrites this with its own aiCap. The player cap of 70 set next lies above all
    // player levels and results in the table.
    ServerGameState()->m_maximumAILevel = 100;
    ServerGameState()->m_maximumLevel = 70;
    // The level is the player's level plus the relative one, then bounded; a minimum or maximum of
    // 0 sets no bound. In the first case 3 - 5 = -2 becomes 1. In the second, 20 is cut to 5 and
    // not lifted to the minimum of 10 again. In the fifth, 60 + 10 = 70 is cut to the AI cap of
    // 50. The AI cap also beats the floor of one, so a cap of 0 stores 0.
    const struct
    {
        const char* name;
        int32 relative, minimum, maximum, playerLevel, aiCap, stored;
    } cases[] = {
        {"below one becomes one", -5, 0, 0, 3, 100, 1},
        {"the maximum wins over the minimum", 0, 10, 5, 20, 100, 5},
        {"relative level added", 4, 0, 0, 7, 100, 11},
        {"the minimum lifts", 0, 10, 0, 3, 100, 10},
        {"the AI cap", 10, 0, 0, 60, 50, 50},
        {"no AI cap: 0", 0, 0, 0, 5, 0, 0},
    };
    AQPlayerController* player = ServerPlayer(0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ServerGameState()->m_maximumAILevel = c.aiCap;
        ServerState(0)->SetLevel(c.playerLevel);
        UQActorLevelComponentPerPlayer* levels = AddComponent<UQActorLevelComponentPerPlayer>(SpawnHolder());
        levels->m_relativeLevel = c.relative;
        levels->m_minimumLevel = c.minimum;
        levels->m_maximumLevel = c.maximum;
        // AddComponent registered the component before the three fields were set, so the entry
        // made then has to be computed anew.
        levels->GenerateLevelsForAllPlayers(true);
        EXPECT_EQ(levels->GetActorLevel(player), c.stored);
    }
}

TEST_F(QActorLevelComponentTest, PerPlayerEntriesAreMadeOnDemandAndForNobodyTheLevelIsOne)
{
    StartServer(1);
    // Left unregistered so that the map starts empty and the entry counted below can only come
    // from the lookup.
    UQActorLevelComponentPerPlayer* levels = NewObject<UQActorLevelComponentPerPlayer>(SpawnHolder());
    EXPECT_EQ(levels->GetNumPlayerLevels(), 0);
    EXPECT_EQ(levels->GetActorLevel(nullptr), 1);
    // Asking for nobody must not leave an entry under the null key.
    EXPECT_EQ(levels->GetNumPlayerLevels(), 0);
    ServerState(0)->SetLevel(4);
    EXPECT_EQ(levels->GetActorLevel(ServerPlayer(0)), 4);
    EXPECT_EQ(levels->GetNumPlayerLevels(), 1);
    // registration makes an entry for every player controller
    UQActorLevelComponentPerPlayer* registered = AddComponent<UQActorLevelComponentPerPlayer>(SpawnHolder());
    EXPECT_EQ(registered->FindLevelForPlayer(ServerPlayer(0)), 4);
    // a controller of another class counts under the null key, at player level 1
    FActorSpawnParameters params;
    params.bNoFail = true;
    ServerWorld()->SpawnActor<APlayerController>(APlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    registered->m_relativeLevel = 2;
    registered->GenerateLevelsForAllPlayers(true);
    // The null entry holds player level 1 plus the relative level 2, which gives 3.
    EXPECT_EQ(registered->FindLevelForPlayer(nullptr), 3);
}

TEST_F(QActorLevelComponentTest, APlayerPawnsLevelComesFromItsPlayer)
{
    StartServer(1);
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(ServerPlayer(0)->GetPawn());
    ASSERT_NE(pawn, nullptr);
    UQActorLevelComponentPlayerPawn* level = AddComponent<UQActorLevelComponentPlayerPawn>(pawn);
    ServerState(0)->SetLevel(8);
    // No player is passed, so the 8 can only come from the pawn's own player.
    EXPECT_EQ(level->GetActorLevel(nullptr), 8);

    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnPlayer* orphan = ServerWorld()->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(0, 800, 100), FRotator::ZeroRotator, params);
    UQActorLevelComponentPlayerPawn* orphanLevel = AddComponent<UQActorLevelComponentPlayerPawn>(orphan);
    // The controller passed in has a level, but this pawn belongs to no player, so the answer is 0
    // and an error.
    EXPECT_EQ(orphanLevel->GetActorLevel(ServerPlayer(0)), 0);
    EXPECT_TRUE(m_log.Contains(FString::Printf("UQActorLevelComponentPlayerPawn::GetActorLevel: Unable to get level for pawn %s", *orphan->GetName()),
                               "LogQPawn", ELogVerbosity::Error));
}
