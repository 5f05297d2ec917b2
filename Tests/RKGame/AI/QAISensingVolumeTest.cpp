// Sensing volumes on a dedicated server with the game's mode, its AI world and game state: players
// entering and leaving a volume are written into the target lists of the AI listening to it, a new
// listener hears at once of the players already inside, a full target list still takes a player in,
// and an AI leaving the world stops listening. The AI world's tick drives the once-a-second refresh.
#include "AI/Controllers/QAIController.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/Volumes/QAISensingVolume.h"
#include "AI/World/QAISensingVolumeManager.h"
#include "AI/World/QAIWorld.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreUObject/GarbageCollection.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"

#include <gtest/gtest.h>

namespace
{
// The volume: a 400-unit cube around (1000, 0, 100).
const FVector SensingVolumeCentre(1000.0f, 0.0f, 100.0f);
// Relative to the volume's own position. At the default centre it covers X 800 to 1200, Y -200 to
// 200 and Z -100 to 300 in the world.
const FBox SensingVolumeLocalBox(FVector(-200.0f, -200.0f, -200.0f), FVector(200.0f, 200.0f, 200.0f));
const FVector InsideFeet(1000.0f, 50.0f, 0.0f);
const FVector OutsideFeet(-1000.0f, 0.0f, 0.0f);

class QAISensingVolumeTest : public ::testing::Test
{
protected:
    // The game state has to exist before the first refresh, because Refresh() rebuilds the pawn
    // tree on it. It is also set as the world's GameState by hand.
    void SetUp() override
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_gameState = World()->SpawnActor<AQGameReplicationInfo>(AQGameReplicationInfo::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        ASSERT_NE(m_gameState, nullptr);
        World()->GameState = m_gameState;
        m_manager = m_nav.m_aiWorld->m_sensingVolumeManager;
        ASSERT_NE(m_manager, nullptr);
        World()->TimeSeconds = 10.0f;
    }
    UWorld* World() const { return m_nav.GetWorld(); }

    // The bounds are set after the spawn, so the volume has joined the manager before it has its
    // box. A test must not refresh in between.
    AQAISensingVolume* SpawnVolume(const FVector& centre = SensingVolumeCentre)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAISensingVolume* volume = World()->SpawnActor<AQAISensingVolume>(AQAISensingVolume::StaticClass(), centre, FRotator::ZeroRotator, params);
        volume->SetBrushBounds(SensingVolumeLocalBox);
        return volume;
    }
    AQPawnPlayer* SpawnPlayer(const FVector& feet) { return m_nav.SpawnPlayer(feet); }
    // An AI listening to volumes, as the AI world sets up a spawned one.
    AQAIController* SpawnListener(const TArray<AQAISensingVolume*>& volumes)
    {
        // The agent stands at (-1000, 500, 0), well outside the default volume, so it can't be
        // mistaken for something that entered.
        AQAIController* controller = m_nav.SpawnAgent(OutsideFeet + FVector(0.0f, 500.0f, 0.0f));
        m_manager->RegisterTargetListComponent(controller->GetTargetListComponent(), volumes);
        return controller;
    }
    // One refresh, a second after the last one.
    void Refresh()
    {
        // The clock moves by the manager's full interval, since a smaller step would make
        // TickVolumes() do nothing. The tree is rebuilt before the tick, so that players moved
        // since the last refresh are found where they stand now.
        World()->TimeSeconds += 1.0f;
        m_gameState->RebuildPawnKDTree();
        m_manager->TickVolumes();
    }
    // A plain search that creates nothing, so asking about an actor can't itself put that actor
    // into the list.
    static const FQAITarget* TargetOf(const AQAIController* controller, const AActor* actor)
    {
        return controller->GetTargetListComponent()->GetTargetByActorSearch(actor);
    }
    // "in", "out" for a record that has a volume state, "none" for a record without, "missing".
    static std::string StateOf(const AQAIController* controller, const AActor* actor)
    {
        // The order of the checks matters: the inside flag means something only when the record
        // has a volume state, because a target may be in the list for other reasons.
        const FQAITarget* target = TargetOf(controller, actor);
        if (!target) return "missing";
        if (!target->m_hasSensingVolumeState) return "none";
        return target->m_isInsideSensingVolume ? "in" : "out";
    }

    FQAINavTestWorld m_nav;
    AQGameReplicationInfo* m_gameState = nullptr;
    UQAISensingVolumeManager* m_manager = nullptr;
};
}  // namespace

TEST_F(QAISensingVolumeTest, TheAIWorldCarriesTheManagerAndVolumesJoinAndLeaveIt)
{
    EXPECT_EQ(m_manager->GetName(), "Sensing volume manager");
    EXPECT_FLOAT_EQ(m_manager->m_updateInterval, 1.0f);
    AQAISensingVolume* first = SpawnVolume();
    AQAISensingVolume* second = SpawnVolume(FVector(-3000.0f, 0.0f, 0.0f));
    EXPECT_FALSE(first->bNotForClientOrServer);
    EXPECT_TRUE(first->NeedsLoadForClient());
    EXPECT_TRUE(first->NeedsLoadForServer());
    // The manager keeps the volumes in the order they were spawned, and this comparison depends on
    // it.
    ASSERT_EQ(m_manager->m_volumes, (TArray<AQAISensingVolume*>{first, second}));
    // the start-up scan finds the volumes that registered already and adds none twice
    m_nav.m_aiWorld->PostInitializeComponents();
    EXPECT_EQ(m_manager->m_volumes.Num(), 2);
    first->Destroy();
    EXPECT_EQ(m_manager->m_volumes, (TArray<AQAISensingVolume*>{second}));
}

TEST_F(QAISensingVolumeTest, AVolumeBeforeTheAIWorldRegistersNowhereAndTheAIWorldsStartUpFindsIt)
{
    // With no AI world on the game mode, the spawning volume has nowhere to register. The AI world
    // object itself still exists, so its start-up can be run by hand below.
    m_nav.m_gameMode->m_aiWorld = nullptr;
    AQAISensingVolume* volume = SpawnVolume();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(m_manager->m_volumes.IsEmpty());
    m_nav.m_aiWorld->PostInitializeComponents();
    EXPECT_EQ(m_manager->m_volumes, (TArray<AQAISensingVolume*>{volume}));
    // Put back so that the game mode is whole again when the fixture is torn down.
    m_nav.m_gameMode->m_aiWorld = m_nav.m_aiWorld;
}

TEST_F(QAISensingVolumeTest, APlayerEnteringAndLeavingIsFlaggedInEveryListenersTargetList)
{
    AQAISensingVolume* volume = SpawnVolume();
    AQAISensingVolume* elsewhere = SpawnVolume(FVector(-3000.0f, 3000.0f, 100.0f));
    // The two listeners differ in that the second also listens to the other volume, where no
    // player ever stands. Its state must not be disturbed by that one.
    AQAIController* first = SpawnListener({volume});
    AQAIController* second = SpawnListener({volume, elsewhere});
    AQAIController* deaf = SpawnListener({elsewhere});
    AQPawnPlayer* player = SpawnPlayer(OutsideFeet);
    ASSERT_FALSE(player->IsDead());

    struct FStep
    {
        const char* what;
        FVector feet;
        const char* expected;  // for first and second; deaf never hears
    };
    // The steps build on each other with one player. "missing" is possible only before the first
    // entry: leaving keeps the record and turns its state to "out". In the corner step the feet
    // are at (1190, 190, -90). Lifted by 90 the pawn is at height 0, 10 units inside the faces in
    // X and Y.
    const FStep steps[] = {
        {"outside at the start: nobody hears", OutsideFeet, "missing"},
        {"walks in", InsideFeet, "in"},
        {"stays in", InsideFeet + FVector(100.0f, 0.0f, 0.0f), "in"},
        {"just inside the box's corner (the box counts, not the shape)", SensingVolumeCentre + FVector(190.0f, 190.0f, -190.0f), "in"},
        {"walks out", OutsideFeet, "out"},
        {"comes back", InsideFeet, "in"},
    };
    for (const FStep& step : steps)
    {
        // An actor's location is the middle of its capsule, so the feet position is raised by 90.
        player->SetActorLocation(step.feet + FVector(0, 0, 90));
        Refresh();
        EXPECT_EQ(StateOf(first, player), step.expected) << step.what;
        EXPECT_EQ(StateOf(second, player), step.expected) << step.what;
        EXPECT_EQ(StateOf(deaf, player), "missing") << step.what;
        EXPECT_EQ(volume->GetPlayersInside().Num(), std::string(step.expected) == "in" ? 1 : 0) << step.what;
    }
}

TEST_F(QAISensingVolumeTest, ARefreshComesOnlyOnceTheIntervalHasPassed)
{
    AQAISensingVolume* volume = SpawnVolume();
    AQAIController* listener = SpawnListener({volume});
    AQPawnPlayer* player = SpawnPlayer(InsideFeet);
    m_gameState->RebuildPawnKDTree();
    // The last update is pinned to the present time, 10 s, so the ticks fall at 10.9 and 11.0.
    // Refresh() can't be used here because it jumps a whole second.
    m_manager->m_lastUpdateTime = World()->TimeSeconds;
    World()->TimeSeconds += 0.9f;
    m_manager->TickVolumes();
    EXPECT_EQ(StateOf(listener, player), "missing") << "0.9 s after the last refresh";
    World()->TimeSeconds += 0.1f;
    m_manager->TickVolumes();
    EXPECT_EQ(StateOf(listener, player), "in") << "a second after";
    EXPECT_FLOAT_EQ(m_manager->m_lastUpdateTime, World()->TimeSeconds);
}

TEST_F(QAISensingVolumeTest, TheAIWorldsTickRefreshesTheVolumes)
{
    AQAISensingVolume* volume = SpawnVolume();
    // tall enough to hold the player wherever its movement takes it in height
    volume->SetBrushBounds(FBox(FVector(-200.0f, -200.0f, -100000.0f), FVector(200.0f, 200.0f, 100000.0f)));
    AQAIController* listener = SpawnListener({volume});
    AQPawnPlayer* player = SpawnPlayer(InsideFeet);
    // 25 frames of 0.1 s make 2.5 s, enough for the one-second interval to pass twice. Neither the
    // manager nor the pawn tree is touched by hand, so the world's tick has to do all the work.
    for (int32 frame = 0; frame < 25; ++frame) World()->Tick(LEVELTICK_All, 0.1f);
    EXPECT_EQ(StateOf(listener, player), "in");
}

TEST_F(QAISensingVolumeTest, ANewListenerHearsAtOnceOfEveryPlayerAlreadyInside)
{
    AQAISensingVolume* volume = SpawnVolume();
    AQPawnPlayer* one = SpawnPlayer(InsideFeet);
    AQPawnPlayer* two = SpawnPlayer(InsideFeet + FVector(-100.0f, -100.0f, 0.0f));
    AQPawnPlayer* away = SpawnPlayer(OutsideFeet);
    // The volume must know its players before the listener arrives. No refresh follows the
    // registration, so the states checked below can come only from registering.
    Refresh();
    ASSERT_EQ(volume->GetPlayersInside().Num(), 2);

    AQAIController* late = SpawnListener({volume});
    EXPECT_EQ(StateOf(late, one), "in");
    EXPECT_EQ(StateOf(late, two), "in");
    EXPECT_EQ(StateOf(late, away), "missing");
    // Registering also notes the volume on the target list's side. Unregistering goes through this
    // list to find the volumes to leave.
    EXPECT_EQ(late->GetTargetListComponent()->m_sensingVolumes, (TArray<AQAISensingVolume*>{volume}));
    ASSERT_EQ(volume->GetListeners().Num(), 1);
}

TEST_F(QAISensingVolumeTest, AFullTargetListStillTakesInWhatEntersAVolume)
{
    AQAISensingVolume* volume = SpawnVolume();
    AQAIController* listener = SpawnListener({volume});
    UQAITargetListComponent* list = listener->GetTargetListComponent();
    FActorSpawnParameters params;
    params.bNoFail = true;
    for (FQAITarget& slot : list->m_targets)
    {
        // Each slot gets its own plain actor and is marked valid directly, because a slot without
        // a valid target would count as free.
        slot = FQAITarget(list, World()->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params));
        slot.m_isValidTarget = true;
    }
    ASSERT_FALSE(list->CouldCreateTarget());
    // an actor no player controls gets a slot only by force
    AActor* intruder = World()->SpawnActor<AActor>(AActor::StaticClass(), InsideFeet, FRotator::ZeroRotator, params);
    // With false the list refuses the actor when full. The volume's notice below gets the same
    // actor in, so it must ask by force.
    ASSERT_EQ(list->GetAndCreateTarget(intruder, false), nullptr);
    FQSensingVolumeEvent entered;
    entered.m_eventType = QSVE_Entered;
    volume->NotifyListeners(intruder, entered);
    EXPECT_EQ(StateOf(listener, intruder), "in");

    // The same result by the normal way: the list is still full when the refresh finds this player
    // inside.
    AQPawnPlayer* player = SpawnPlayer(InsideFeet);
    Refresh();
    EXPECT_EQ(StateOf(listener, player), "in");
}

TEST_F(QAISensingVolumeTest, OnlyPlayersCountAndADestroyedPlayerIsDroppedWithoutALeaveEvent)
{
    AQAISensingVolume* volume = SpawnVolume();
    AQAIController* listener = SpawnListener({volume});
    // This agent stands in the volume itself, 100 units from the player, so the same refresh
    // judges both.
    AQAIController* otherAI = m_nav.SpawnAgent(InsideFeet);
    AQPawnPlayer* player = SpawnPlayer(InsideFeet + FVector(100.0f, 0.0f, 0.0f));
    Refresh();
    EXPECT_EQ(StateOf(listener, otherAI->GetPawn()), "missing") << "an AI pawn in the volume is no player";
    ASSERT_EQ(StateOf(listener, player), "in");
    // The volume still lists the pawn at this moment. The next refresh has to cope with a player
    // that is gone and clear it out.
    player->Destroy();
    Refresh();
    EXPECT_TRUE(volume->GetPlayersInside().IsEmpty());
}

TEST_F(QAISensingVolumeTest, AnAILeavingTheWorldStopsListeningToItsVolumes)
{
    AQAISensingVolume* volume = SpawnVolume();
    AQAISensingVolume* second = SpawnVolume(FVector(-3000.0f, 3000.0f, 100.0f));
    AQAIController* leaving = SpawnListener({volume, second});
    AQAIController* staying = SpawnListener({volume});
    ASSERT_EQ(volume->GetListeners().Num(), 2);
    leaving->UnPossess();  // leaves the AI world
    // Both sides are undone: the target list forgets its volumes, and each of the two volumes
    // forgets the listener.
    EXPECT_TRUE(leaving->GetTargetListComponent()->m_sensingVolumes.IsEmpty());
    ASSERT_EQ(volume->GetListeners().Num(), 1);
    EXPECT_EQ(volume->GetListeners()[0].Get(), staying->GetTargetListComponent());
    EXPECT_TRUE(second->GetListeners().IsEmpty());

    AQPawnPlayer* player = SpawnPlayer(InsideFeet);
    Refresh();
    EXPECT_EQ(StateOf(leaving, player), "missing");
    EXPECT_EQ(StateOf(staying, player), "in");
}

TEST_F(QAISensingVolumeTest, AGoneVolumeInATargetListsListIsReportedAndSkipped)
{
    // Given first in the listener's list, so that unregistering meets the dead entry before the
    // living one and has to carry on past it.
    AQAISensingVolume* gone = SpawnVolume(FVector(-3000.0f, 3000.0f, 100.0f));
    AQAISensingVolume* volume = SpawnVolume();
    AQAIController* listener = SpawnListener({gone, volume});
    UQAITargetListComponent* list = listener->GetTargetListComponent();
    gone->Destroy();
    // The collection turns the pointer to the destroyed volume into null without removing its
    // entry. The list therefore keeps its length of two, as the next check shows.
    CollectGarbage();
    ASSERT_EQ(list->m_sensingVolumes, (TArray<AQAISensingVolume*>{nullptr, volume}));
    m_manager->UnregisterTargetListComponent(list);
    EXPECT_TRUE(m_nav.m_logs.Contains("listens to a sensing volume that is gone; skipped", "LogQAISpawn", ELogVerbosity::Error));
    EXPECT_TRUE(volume->GetListeners().IsEmpty()) << "the volumes after the gone one are still left";
    EXPECT_TRUE(list->m_sensingVolumes.IsEmpty());
}
