// Spawn nests on a dedicated server with the game's mode, its AI world, world zone and spawn director:
// a nest registers as it joins the level and leaves as it goes; it hears the AI world's noises; it asks
// the director for an AI (the request queued in the AI world) by heard noise within its total and
// alive limits and its delay, or by forced spawning whatever the noise and the limits; it starts over
// after a quiet period; it needs a player near and chooses a spawn transform no player sees.
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QAISpawnDirector.h"
#include "AI/Spawning/QAISpawnInfluence.h"
#include "AI/Spawning/QAISpawnNest.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Physics/CollisionShape.h"
#include "RKGame/AI/Navigation/QAINavTestWorld.h"
#include "RKGame/AI/Spawning/QAISpawnRequestTestSupport.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"
#include "TestUtilities/TestGeometry.h"

#include <gtest/gtest.h>

// A nest that counts its script events.
class AQTestCountingSpawnNest : public AQAISpawnNest
{
    // The overrides below hide nothing from the nest: they record the calls, so a test can compare
    // script events with the nest's own counters.
    DECLARE_CLASS(AQTestCountingSpawnNest, AQAISpawnNest)

public:
    using Super::Super;
    // A finished spawn with a pawn arrives here even if that pawn has no data object, so this list
    // can grow while m_spawnedAIData stays as it was. A finish with a null pawn adds nothing.
    void OnQAIPawnSpawned(AQPawnAI* spawnedAIPawn) override { m_spawned.Add(spawnedAIPawn); }
    // Goes up when the quiet period runs out during a SpawnCheck, which lets a test tell one reset
    // from a reset repeated at later checks.
    void OnQAIGenericReset() override { ++m_resets; }
    TArray<AQPawnAI*> m_spawned;
    int32 m_resets = 0;
};
IMPLEMENT_CLASS(AQTestCountingSpawnNest, "/Script/RKGameTests", CLASS_None)

namespace
{
// What the director's spawn phase hands every spawn point.
constexpr float NestTestDefaultVisibilityRadius = 1500.0f;
// Outer bound on a player's distance, applied on top of the nest's own m_spawnRadius: a player
// 10100 units away does not count even for a nest whose spawn radius is 50000.
constexpr float NestTestMaxSpawnRadius = 10000.0f;
// The time since the last spawn must exceed this, not just reach it, before the nest starts over:
// with a last spawn at 210.5, a check at 270.5 keeps the count and one at 271 clears it.
constexpr float NestTestResetDuration = 60.0f;
const FVector NestTestNestLocation(0.0f, 0.0f, 100.0f);

// Fixture that plays the parts around a nest by hand. Check stands in for the director's turn,
// MakeNoise for the level and Finish for the AI world's answer, and each of them sets the world
// clock first. Nothing advances time between these calls, so a test's times are exactly the ones
// it writes down.
class QAISpawnNestTest : public ::testing::Test
{
protected:
    // Builds the surroundings before a nest exists: a nest looks up its director and AI world
    // while it is being initialised, so both must already hang on the game mode by the time
    // SpawnNest runs.
    void SetUp() override
    {
        UWorld* world = World();
        m_settings = SpawnTestWorldSettings(*world, AQTestGameInfo::StaticClass());
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use m_settings
        // without checking it again.
        ASSERT_NE(m_settings, nullptr);
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_director = world->SpawnActor<AQTestPermittingSpawnDirector>(AQTestPermittingSpawnDirector::StaticClass(), FVector::ZeroVector,
                                                                      FRotator::ZeroRotator, params);
        // The director gets its world and AI world by hand here. The second pointer is what lets
        // it queue requests: the refused-request test clears it to make the director turn
        // everything down.
        m_director->m_world = world;
        m_director->m_AIWorld = AIWorld();
        // The nest reads its director from the game mode, not from this fixture. The test of a
        // nest without a director swaps this pointer to null while it spawns the nest and puts it
        // back afterwards.
        m_nav.m_gameMode->m_spawnDirector = m_director;
        AIWorld()->SetAIWorldZone(world->SpawnActor<AQAIWorldZone>(AQAIWorldZone::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params));
        // A fresh nest holds -100 as the time of its last noise, so at 100 that value lies 200
        // seconds back and does not pass for a noise just heard.
        world->TimeSeconds = 100.0f;
        // what the director needs to accept a walker: its spawning row and navigation under the nests
        m_spawningTable = NewObject<UQDataTable>();
        // The fixture's raw pointer does not keep a UObject alive, so the table is rooted against
        // garbage collection until TearDown releases it.
        m_spawningTable->AddToRoot();
        // The row carries the enemy type's name, QET_Walker, which is the type a nest asks for by
        // default.
        ASSERT_TRUE(m_spawningTable->ReadFromText("RowStruct=QS_SpawningDataTableRow\n[QET_Walker]\nm_characterDataName=Walker_Default\n",
                                                  "nest_spawning.tablesrc"));
        m_settings->m_aiSpawningDataTablePtr = m_spawningTable;
        ASSERT_TRUE(BuildMainNavigationForSpawnRequests(World(), m_nav.m_navMesh, QAINavTest::MakeFloorInput()));
    }
    void TearDown() override
    {
        // TearDown runs even after SetUp stopped early, and then the table may not have been
        // created, hence the null check.
        if (m_spawningTable) m_spawningTable->RemoveFromRoot();
    }
    UWorld* World() const { return m_nav.GetWorld(); }
    AQAIWorld* AIWorld() const { return m_nav.m_aiWorld; }
    // The live queue of the AI world, not a copy. Finish takes nothing out of it, so its size is
    // the running number of requests accepted since a test last emptied it, and entries keep their
    // index in the order they were made.
    const TArray<FQS_AISpawnData>& Requests() const { return AIWorld()->m_spawnRequests; }

    // Spawns the nest and then has the AI world initialise it, which registers it and caches its
    // volumes. A test that wants the nest inside an influence therefore spawns the influence
    // first.
    AQTestCountingSpawnNest* SpawnNest(const FVector& location = NestTestNestLocation, const FRotator& rotation = FRotator::ZeroRotator)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestCountingSpawnNest* nest = World()->SpawnActor<AQTestCountingSpawnNest>(AQTestCountingSpawnNest::StaticClass(), location, rotation, params);
        // as the director's next tick does
        if (AQAIWorld* aiWorld = AIWorld()) aiWorld->InitializeSpawnActors();
        return nest;
    }
    // A player standing at feet who stays there (nothing ticks its movement).
    AQPawnPlayer* SpawnPlayer(const FVector& feet, const FRotator& rotation = FRotator::ZeroRotator)
    {
        // The player's actor location ends up 90 units above feet, which matters wherever a test
        // needs an exact distance from the nest.
        AQPawnPlayer* player = m_nav.SpawnPlayer(feet, rotation);
        player->GetCharacterMovement()->SetComponentTickEnabled(false);
        return player;
    }
    // A player 1000 units from the nest, looking away from it.
    AQPawnPlayer* SpawnPlayerNearby() { return SpawnPlayer(FVector(-1000.0f, 0.0f, 0.0f), FRotator(0.0f, 180.0f, 0.0f)); }
    // The director's spawn phase reaching the nest at that world time.
    void Check(AQAISpawnNest* nest, float time)
    {
        // The clock is set as well as passed on, because the nest also takes times from the world:
        // a request refused during this check stamps m_lastSpawnTime without being handed a time.
        // The clock may go backwards from one call to the next.
        World()->TimeSeconds = time;
        nest->SpawnCheck(time, NestTestDefaultVisibilityRadius, NestTestMaxSpawnRadius, NestTestResetDuration);
    }
    // A noise loud enough, made beside the nest, through the AI world.
    void MakeNoise(AQAISpawnNest* nest, float time)
    {
        // MakeNoiseForAI takes no time, so the moment the nest remembers is the world clock at
        // this point.
        World()->TimeSeconds = time;
        // The numbers clear both limits of a default nest: strength 3000 against a threshold of
        // 2500, and a distance of 100 against a hearing range of 2500. The marker stays in the
        // world after the call.
        AIWorld()->MakeNoiseForAI(m_nav.SpawnMarker(nest->GetActorLocation() + FVector(100.0f, 0.0f, 0.0f)), 3000.0f, QTI_NoTeam);
    }
    // The AI world's answer to the nest's request at that time: an AI pawn with its data object.
    AQPawnAI* Finish(AQAISpawnNest* nest, float time)
    {
        // NotifyQAISpawnFinished is not told the time either. The nest stamps the end of the spawn
        // from the clock, and its delay counts from there.
        World()->TimeSeconds = time;
        // m_agents moves each new pawn 200 units further along y, so the first stands at y 3000
        // and the second at 3200 and they do not overlap.
        AQAIController* controller = m_nav.SpawnAgent(FVector(3000.0f, 3000.0f + 200.0f * m_agents++, 0.0f));
        AQPawnAI* pawn = Cast<AQPawnAI>(controller->GetPawn());
        pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
        // The data object is what the nest keeps in m_spawnedAIData and counts as alive. Without
        // it the nest logs an error and stores nothing for this pawn.
        pawn->CreatePawnAIData(nullptr);
        // Ends the request: the nest lifts its block on further requests and calls its script
        // event.
        nest->NotifyQAISpawnFinished(pawn, controller);
        return pawn;
    }

    FQAINavTestWorld m_nav;
    AQWorldSettings* m_settings = nullptr;
    AQAISpawnDirector* m_director = nullptr;
    UQDataTable* m_spawningTable = nullptr;
    int32 m_agents = 0;
};

TEST_F(QAISpawnNestTest, ANestRegistersWithTheAIWorldCachesItsInfluenceAndLeavesWhenItGoes)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    // The influence must stand before the two nests are spawned, since they look for it as they
    // are initialised.
    AQAISpawnInfluence* influence =
        World()->SpawnActor<AQAISpawnInfluence>(AQAISpawnInfluence::StaticClass(), NestTestNestLocation, FRotator::ZeroRotator, params);
    influence->SetBrushBounds(FBox(FVector(-500.0f), FVector(500.0f)));
    // One volume then fills both roles, so the nest inside ends up with the same influence in its
    // two volume pointers.
    influence->m_useSelfAsSpawnVisibilityVolume = true;
    AQAISpawnNest* inside = SpawnNest();
    AQAISpawnNest* outside = SpawnNest(FVector(5000.0f, 0.0f, 100.0f));

    EXPECT_EQ(inside->GetSpawnDirector(), m_director);
    EXPECT_EQ(inside->GetAIWorld(), AIWorld());
    EXPECT_EQ(inside->m_spawnInfluenceVolume, influence);
    EXPECT_EQ(inside->m_spawnVisibilityVolume, influence);
    EXPECT_EQ(outside->m_spawnInfluenceVolume, nullptr);
    EXPECT_EQ(outside->m_spawnVisibilityVolume, nullptr);
    // A nest is entered in two lists, the one for all spawn actors and the one for nests, and both
    // must let go of it when it is destroyed.
    EXPECT_TRUE(AIWorld()->m_globalSpawnActorList.Contains(TWeakObjectPtr<AQAISpawn>(inside)));
    ASSERT_EQ(AIWorld()->m_globalSpawnNestList.Num(), 2);
    EXPECT_EQ(AIWorld()->m_globalSpawnNestList[0].Get(), inside);

    // Destroying the nest is enough to clear the lists. InitializeSpawnActors is not called again
    // before they are checked.
    inside->Destroy();
    EXPECT_FALSE(AIWorld()->m_globalSpawnActorList.Contains(TWeakObjectPtr<AQAISpawn>(inside)));
    ASSERT_EQ(AIWorld()->m_globalSpawnNestList.Num(), 1);
    EXPECT_EQ(AIWorld()->m_globalSpawnNestList[0].Get(), outside);
}

TEST_F(QAISpawnNestTest, ANestWithoutDirectorOrAIWorldStaysUnregisteredAndNeverSpawns)
{
    struct Case
    {
        bool withDirector;
        const char* log;
    };
    const Case cases[] = {
        {false, "QAISpawn: Cannot initialize Actor. Missing SpawnDirector. Different Game Mode?"},
        {true, "QAISpawn: Cannot initialize Actor. Missing AI World. Different Game Mode?"},
    };
    SpawnPlayerNearby();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.log);
        m_nav.m_logs.Clear();
        m_nav.m_gameMode->m_spawnDirector = c.withDirector ? m_director : nullptr;
        // This clears the game mode's pointer only. AIWorld() reads the test world's own, so
        // SpawnNest still runs the initialisation and the nest itself finds nothing. In the first
        // case both pointers are missing and the director's message is the one expected.
        m_nav.m_gameMode->m_aiWorld = nullptr;
        AQAISpawnNest* nest = SpawnNest();
        // Both pointers return before the check, so what holds the nest back afterwards is its
        // missed initialisation and not a game mode that still lacks something.
        m_nav.m_gameMode->m_spawnDirector = m_director;
        m_nav.m_gameMode->m_aiWorld = AIWorld();
        EXPECT_TRUE(m_nav.m_logs.Contains(c.log, "LogQAISpawn", ELogVerbosity::Error));
        EXPECT_EQ(nest->GetAIWorld(), nullptr);
        EXPECT_TRUE(AIWorld()->m_globalSpawnNestList.IsEmpty());
        EXPECT_TRUE(AIWorld()->m_globalSpawnActorList.IsEmpty());
        // Forced spawning needs neither noise nor room in the limits, and a player stands near, so
        // the usual reasons for not spawning are out of the way.
        nest->StartForcedSpawning(1);
        Check(nest, 200.0f);
        EXPECT_TRUE(Requests().IsEmpty());
        nest->Destroy();
    }
}

TEST_F(QAISpawnNestTest, ANestHearsTheAIWorldsNoisesLoudEnoughCloseEnoughAndOfTeamsItListens)
{
    struct Case
    {
        const char* name;
        float strength;
        float distance;
        bool fromIgnoredTeam;
        bool heard;
    };
    // The two limits treat equality differently: a strength of exactly 2500 is heard, a distance
    // of exactly 2500 is not.
    const Case cases[] = {
        {"strength below the threshold", 2499.0f, 100.0f, false, false},
        {"strength at the threshold", 2500.0f, 100.0f, false, true},
        {"exactly at the hearing range", 3000.0f, 2500.0f, false, false},
        {"just inside the hearing range", 3000.0f, 2499.0f, false, true},
        {"a team the nest ignores", 3000.0f, 100.0f, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AQAISpawnNest* nest = SpawnNest();
        nest->m_teamIndexesIngoreNoiseFrom = {QTI_TeamPlayers};
        const FVector makerLocation = NestTestNestLocation + FVector(0.0f, c.distance, 0.0f);
        // The player is placed 90 lower because his location lies that far above his feet, which
        // brings him to the same distance as a marker. The team the nest ignores has to come from
        // the maker itself, since every noise here is made with QTI_NoTeam.
        AActor* maker = c.fromIgnoredTeam ? static_cast<AActor*>(SpawnPlayer(makerLocation - FVector(0.0f, 0.0f, 90.0f))) : m_nav.SpawnMarker(makerLocation);
        ASSERT_NEAR(FVector::Dist(maker->GetActorLocation(), nest->GetActorLocation()), c.distance, 1e-3f);
        World()->TimeSeconds = 123.0f;
        AIWorld()->MakeNoiseForAI(maker, c.strength, QTI_NoTeam);
        // An unheard noise must leave the initial -100 in place, and a heard one brings the
        // clock's 123.
        EXPECT_EQ(nest->m_lastTimeNoiseHeard, c.heard ? 123.0f : -100.0f);
        EXPECT_EQ(nest->m_noiseMakerActor, c.heard ? maker : nullptr);
        // Nest and maker both go, so the next case's noise meets one fresh nest.
        nest->Destroy();
        maker->Destroy();
    }
    // a noise without maker reaches nobody
    AQAISpawnNest* nest = SpawnNest();
    // Called directly on the nest, so it is the nest's own null check that is tested and not one
    // in the AI world.
    nest->HearNoise(nullptr, 3000.0f, QTI_NoTeam, 123.0f);
    EXPECT_EQ(nest->m_lastTimeNoiseHeard, -100.0f);
}

TEST_F(QAISpawnNestTest, AHeardNoiseMakesTheNestRequestAnAIAtItsOwnPlaceWhenItHasNoSpawnTransforms)
{
    SpawnPlayerNearby();
    AQAISpawnNest* nest = SpawnNest(NestTestNestLocation, FRotator(0.0f, 45.0f, 0.0f));
    nest->m_zombieLimbDestructionOnSpawn = static_cast<QE_ZombieLimbDestructionOnSpawn>(1);
    nest->m_spawningPriority = EQSpawningPriority::Horde;
    Check(nest, 100.0f);
    EXPECT_TRUE(Requests().IsEmpty()) << "no noise heard";

    MakeNoise(nest, 101.0f);
    // One second after the noise, which still counts: the nest remembers it for
    // m_durationNoiseHeardStatusLasts seconds.
    Check(nest, 102.0f);
    ASSERT_EQ(Requests().Num(), 1);
    // This reference points into the AI world's array and would dangle if the array grew, so it is
    // read before the next check and not after it.
    const FQS_AISpawnData& request = Requests()[0];
    // Without entries in m_spawnLocations the request takes the nest's location as it stands, z
    // 100, with no lift. An entry's location would be raised by 91.
    EXPECT_EQ(request.m_spawnLocation, NestTestNestLocation);
    EXPECT_TRUE(request.m_spawnRotation.Equals(FRotator(0.0f, 45.0f, 0.0f), 1e-3f)) << *request.m_spawnRotation.ToString();
    EXPECT_EQ(request.m_roamingRadius, -1.0f);
    // The respawn radius is the default radius that SpawnCheck was given, 1500, and not the nest's
    // own spawn radius.
    EXPECT_EQ(request.m_respawnRadius, NestTestDefaultVisibilityRadius);
    EXPECT_EQ(request.m_spawner.Get(), nest);
    EXPECT_EQ(request.m_enemyType, static_cast<uint8>(QET_Walker));
    EXPECT_EQ(request.m_spawningPriority, static_cast<int32>(EQSpawningPriority::Horde));
    // The total counts a request when it is made, not when its pawn arrives, so it is already 1
    // with the spawn in flight.
    EXPECT_EQ(nest->m_numAIsSpawned, 1);
    EXPECT_TRUE(nest->m_blockSpawnUntilLastRequestHasFinished);

    Check(nest, 110.0f);
    EXPECT_EQ(Requests().Num(), 1) << "nothing more while the request is in flight";
}

TEST_F(QAISpawnNestTest, ForcedSpawningSpawnsOnePerDelayWithoutNoiseAndWhateverTheLimits)
{
    SpawnPlayerNearby();
    AQTestCountingSpawnNest* nest = SpawnNest();
    // Both limits are below the three AIs asked for, so going past one AI proves that forced
    // spawning ignores them.
    nest->m_maxAIsAlive = 1;
    nest->m_maxAIsToSpawn = 1;
    nest->StartForcedSpawning(3);
    float time = 200.0f;
    for (int32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        Check(nest, time);
        ASSERT_EQ(Requests().Num(), i + 1);
        Finish(nest, time + 0.5f);
        // With the delay of 3 the first round finishes at 200.5 and looks again at 203.49, just
        // too early. The margin of 0.01 keeps the check clear of float rounding.
        Check(nest, time + 0.5f + nest->m_spawnDelay - 0.01f);
        EXPECT_EQ(Requests().Num(), i + 1) << "the delay runs from the end of the spawn";
        // The next check falls exactly on the delay, 203.5 in the first round, and must spawn:
        // reaching the delay is enough.
        time += 0.5f + nest->m_spawnDelay;
    }
    EXPECT_EQ(nest->m_spawned.Num(), 3);
    EXPECT_EQ(nest->GetNumAIsAlive(), 3);
    EXPECT_EQ(nest->m_numAIsLeftToForceSpawn, 0.0f);
    // A hundred seconds on, the forced count is used up and no noise was heard, so nothing new is
    // requested.
    Check(nest, time + 100.0f);
    EXPECT_EQ(Requests().Num(), 3);
}

TEST_F(QAISpawnNestTest, ForcedSpawningKeepsTheDelayFromARequestStillInFlight)
{
    SpawnPlayerNearby();
    AQAISpawnNest* nest = SpawnNest();
    nest->StartForcedSpawning(3);
    Check(nest, 200.0f);
    // The first request stamps the delay at 200, although no end of the spawn was reported.
    // Without that stamp these two checks would each use up one of the forced spawns.
    Check(nest, 200.1f);
    Check(nest, 200.2f);
    EXPECT_EQ(Requests().Num(), 1) << "one per delay, not one per check";
    // Forced spawning does not wait for m_blockSpawnUntilLastRequestHasFinished, unlike generic
    // spawning: at 203 the second request goes out with the first still unanswered.
    Check(nest, 200.0f + nest->m_spawnDelay);
    EXPECT_EQ(Requests().Num(), 2) << "the request in flight does not hold it up";
}

TEST_F(QAISpawnNestTest, CancelledForcedSpawningSpawnsNothingMore)
{
    SpawnPlayerNearby();
    AQAISpawnNest* nest = SpawnNest();
    nest->StartForcedSpawning(2);
    nest->CancelForcedSpawning();
    Check(nest, 200.0f);
    // The second check lies far beyond any delay, so an empty queue means the forced count was
    // cleared and not merely postponed.
    Check(nest, 300.0f);
    EXPECT_TRUE(Requests().IsEmpty());
}

TEST_F(QAISpawnNestTest, GenericSpawningWaitsTheDelayAfterASpawnOrAFailedRequest)
{
    struct Case
    {
        const char* name;
        bool failed;
        float afterEnd;
        bool spawns;
    };
    const Case cases[] = {
        {"spawned, just before the delay", false, 2.99f, false},
        {"spawned, at the delay", false, 3.0f, true},
        {"failed, just before the delay", true, 2.99f, false},
        {"failed, at the delay", true, 3.0f, true},
    };
    SpawnPlayerNearby();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one AI world, so the queue is emptied to let each case count from zero.
        AIWorld()->m_spawnRequests.Empty();
        AQAISpawnNest* nest = SpawnNest();
        // The first AI is still alive when the second is due, so the alive limit is raised to
        // leave the delay as the thing tested.
        nest->m_maxAIsAlive = 5;
        MakeNoise(nest, 200.0f);
        Check(nest, 200.0f);
        ASSERT_EQ(Requests().Num(), 1);
        if (c.failed)
        {
            // OnSpawnRequestFailed takes no time, so the clock must show 201 before the call for
            // both endings to start the delay at the same moment.
            World()->TimeSeconds = 201.0f;
            nest->OnSpawnRequestFailed();
        }
        else
        {
            Finish(nest, 201.0f);
        }
        EXPECT_FALSE(nest->m_blockSpawnUntilLastRequestHasFinished);
        EXPECT_EQ(nest->m_lastSpawnTime, 201.0f);
        // A new noise at the moment of the check rules out a noise that has worn off. The checks
        // then fall at 203.99, too early, and at 204, on the delay.
        MakeNoise(nest, 201.0f + c.afterEnd);
        Check(nest, 201.0f + c.afterEnd);
        EXPECT_EQ(Requests().Num(), c.spawns ? 2 : 1);
        nest->Destroy();
    }
}

TEST_F(QAISpawnNestTest, GenericSpawningKeepsAtMostTheAliveLimitAliveCountingPawnsNotThereYet)
{
    SpawnPlayerNearby();
    AQAISpawnNest* nest = SpawnNest();
    nest->m_maxAIsAlive = 1;
    MakeNoise(nest, 200.0f);
    Check(nest, 200.0f);
    ASSERT_EQ(Requests().Num(), 1);
    AQPawnAI* pawn = Finish(nest, 200.5f);
    EXPECT_EQ(nest->GetNumAIsAlive(), 1);

    // The noise is new and the check comes 9.5 seconds after the spawn ended, past the delay of 3,
    // so the alive limit is what holds the nest back.
    MakeNoise(nest, 210.0f);
    Check(nest, 210.0f);
    EXPECT_EQ(Requests().Num(), 1) << "the one allowed is alive";

    // the data object of a pawn still being set up points at no pawn yet: it counts
    UQPawnAIData* data = pawn->m_pawnAIData;
    ASSERT_NE(data, nullptr);
    data->m_pawn = nullptr;
    EXPECT_EQ(nest->GetNumAIsAlive(), 1);
    data->m_pawn = pawn;

    // The flag alone makes IsDead true, so the pawn can count as dead without going through a real
    // death.
    pawn->m_hasPlayedDeath = true;
    ASSERT_TRUE(pawn->IsDead());
    EXPECT_EQ(nest->GetNumAIsAlive(), 0);
    // The noise of 210 is still remembered, so the freed place is filled without a new one.
    Check(nest, 211.0f);
    EXPECT_EQ(Requests().Num(), 2);
}

TEST_F(QAISpawnNestTest, GenericSpawningStopsAtTheTotalLimitAndResumesOnlyAfterTheQuietPeriod)
{
    SpawnPlayerNearby();
    AQTestCountingSpawnNest* nest = SpawnNest();
    nest->m_maxAIsToSpawn = 2;
    nest->m_maxAIsAlive = 5;
    float time = 200.0f;
    for (int32 i = 0; i < 2; ++i)
    {
        MakeNoise(nest, time);
        Check(nest, time);
        ASSERT_EQ(Requests().Num(), i + 1);
        Finish(nest, time + 0.5f);
        time += 10.0f;
    }
    // The second spawn ended at 210.5, so the checks that follow fall at 220, 270.5, 271 and
    // 370.5.
    const float lastSpawn = nest->m_lastSpawnTime;
    MakeNoise(nest, time);
    Check(nest, time);
    EXPECT_EQ(Requests().Num(), 2) << "the total is spent";

    // exactly the quiet period after the last spawn is not yet past it
    Check(nest, lastSpawn + NestTestResetDuration);
    EXPECT_EQ(nest->m_resets, 0);
    EXPECT_EQ(nest->m_numAIsSpawned, 2);
    Check(nest, lastSpawn + NestTestResetDuration + 0.5f);
    EXPECT_EQ(nest->m_resets, 1);
    EXPECT_EQ(nest->m_numAIsSpawned, 0);
    // A reset marks the nest as having no last spawn. That value also stops the later check at
    // 370.5 from resetting again.
    EXPECT_EQ(nest->m_lastSpawnTime, -MAX_flt);
    EXPECT_EQ(Requests().Num(), 2) << "the reset itself spawns nothing";
    Check(nest, lastSpawn + NestTestResetDuration + 100.0f);
    EXPECT_EQ(nest->m_resets, 1) << "once: nothing spawned since";

    // After the reset the count starts from zero and no delay is running, so one noise is enough
    // for a third request.
    MakeNoise(nest, lastSpawn + NestTestResetDuration + 101.0f);
    Check(nest, lastSpawn + NestTestResetDuration + 101.0f);
    EXPECT_EQ(Requests().Num(), 3);
}

TEST_F(QAISpawnNestTest, AHeardNoiseKeepsGenericSpawningOnForItsDurationOnly)
{
    SpawnPlayerNearby();
    AQAISpawnNest* nest = SpawnNest();
    MakeNoise(nest, 200.0f);
    // The later time is checked first on purpose. A check that spawns nothing leaves the nest as
    // it was, so the same noise can then be tried at the edge of its duration; the other way
    // round, the request in flight would block the second check.
    Check(nest, 200.0f + nest->m_durationNoiseHeardStatusLasts + 0.01f);
    EXPECT_TRUE(Requests().IsEmpty());
    Check(nest, 200.0f + nest->m_durationNoiseHeardStatusLasts);
    EXPECT_EQ(Requests().Num(), 1);

    AQAISpawnNest* disabled = SpawnNest(FVector(0.0f, 500.0f, 100.0f));
    disabled->DisableGenericSpawning();
    MakeNoise(disabled, 300.0f);
    Check(disabled, 300.0f);
    EXPECT_EQ(Requests().Num(), 1) << "generic spawning is off";
    disabled->StartGenericSpawning();
    // The nest recorded the noise while generic spawning was off, so switching it on at the same
    // time is enough and no new noise is needed.
    Check(disabled, 300.0f);
    EXPECT_EQ(Requests().Num(), 2);
}

TEST_F(QAISpawnNestTest, ANestSpawnsOnlyWithAPlayerNearAndNoneTooClose)
{
    struct Case
    {
        const char* name;
        float playerDistance;  // from the spawn place, along x
        float spawnRadius;
        float blockSpawnRadius;
        bool spawns;
    };
    // A block radius of -1 switches that limit off, which is why a player at 150 does no harm in
    // the second case. With 200 the same player blocks the spawn and one at 250 does not.
    const Case cases[] = {
        {"near, nothing blocks", 1000.0f, 5000.0f, -1.0f, true},
        {"beside the place, no block radius", 150.0f, 5000.0f, -1.0f, true},
        {"beside the place, inside the block radius", 150.0f, 5000.0f, 200.0f, false},
        {"outside the block radius", 250.0f, 5000.0f, 200.0f, true},
        {"beyond the spawn radius", 1000.0f, 900.0f, -1.0f, false},
        {"beyond the director's radius", NestTestMaxSpawnRadius + 100.0f, 50000.0f, -1.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AIWorld()->m_spawnRequests.Empty();
        // Feet at z 10 put the player's location at z 100, level with the nest, so the distance is
        // exactly the one in the table.
        AQPawnPlayer* player = SpawnPlayer(FVector(-c.playerDistance, 0.0f, 10.0f), FRotator(0.0f, 180.0f, 0.0f));
        AQAISpawnNest* nest = SpawnNest();
        nest->m_spawnRadius = c.spawnRadius;
        nest->m_blockSpawnRadius = c.blockSpawnRadius;
        nest->StartForcedSpawning(1);
        Check(nest, 200.0f);
        EXPECT_EQ(Requests().Num(), c.spawns ? 1 : 0);
        nest->Destroy();
        // The controller is fetched while the pawn still leads to it. Both have to go, or this
        // player could count as near in the next case.
        AController* controller = player->GetController();
        player->Destroy();
        controller->Destroy();
    }
}

TEST_F(QAISpawnNestTest, WithAVisibilityVolumeAPlayerMustBeInsideIt)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQAISpawnInfluence* influence =
        World()->SpawnActor<AQAISpawnInfluence>(AQAISpawnInfluence::StaticClass(), NestTestNestLocation, FRotator::ZeroRotator, params);
    influence->SetBrushBounds(FBox(FVector(-2000.0f), FVector(2000.0f)));
    influence->m_useSelfAsSpawnVisibilityVolume = true;
    influence->m_spawningPriority = EQSpawningPriority::Test1;
    AQAISpawnNest* nest = SpawnNest();
    ASSERT_EQ(nest->m_spawnVisibilityVolume, influence);
    // The radius alone would admit the player at 3000, as would the director's limit of 10000, so
    // only the volume can keep him out.
    nest->m_spawnRadius = 100000.0f;
    AQPawnPlayer* player = SpawnPlayer(FVector(-3000.0f, 0.0f, 0.0f), FRotator(0.0f, 180.0f, 0.0f));
    nest->StartForcedSpawning(1);
    Check(nest, 200.0f);
    EXPECT_TRUE(Requests().IsEmpty()) << "the player is outside the volume";

    player->SetActorLocation(FVector(-1500.0f, 0.0f, 90.0f));
    // The failed check did not use up the forced spawn and started no delay, so the nest asks
    // again one second later.
    Check(nest, 201.0f);
    ASSERT_EQ(Requests().Num(), 1);
    EXPECT_EQ(Requests()[0].m_spawnVisibilityVolume, influence);
    // The nest's own priority was left alone, so this value can only have come from the influence.
    EXPECT_EQ(Requests()[0].m_spawningPriority, static_cast<int32>(EQSpawningPriority::Test1)) << "the influence's priority";
}

TEST_F(QAISpawnNestTest, SpawnTransformsFollowTheNestAndTakeTurns)
{
    SpawnPlayerNearby();
    AQAISpawnNest* nest = SpawnNest(FVector(1000.0f, 0.0f, 100.0f), FRotator(0.0f, 90.0f, 0.0f));
    nest->m_spawnLocations = {FTransform(FRotator(0.0f, 10.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f)),
                              FTransform(FRotator(0.0f, -30.0f, 0.0f), FVector(0.0f, 200.0f, 0.0f))};
    // The nest's yaw of 90 turns the offset (100, 0) into (0, 100). Added to the nest's (1000, 0,
    // 100) and lifted by 90 plus 1, that gives (1000, 100, 191), with a yaw of 90 plus 10.
    const FTransform first = nest->GetSpawnTransformForIndex(0);
    // the entry's offset turned with the nest, lifted by the walker's half height and one
    EXPECT_TRUE(first.GetLocation().Equals(FVector(1000.0f, 100.0f, 191.0f), 1e-3f)) << *first.GetLocation().ToString();
    EXPECT_NEAR(first.Rotator().Yaw, 100.0f, 1e-3f);
    // Here (0, 200) turns into (-200, 0), so x becomes 800, and the yaw is 90 minus 30.
    const FTransform second = nest->GetSpawnTransformForIndex(1);
    EXPECT_TRUE(second.GetLocation().Equals(FVector(800.0f, 0.0f, 191.0f), 1e-3f)) << *second.GetLocation().ToString();
    EXPECT_NEAR(second.Rotator().Yaw, 60.0f, 1e-3f);

    nest->StartForcedSpawning(3);
    const FVector expected[] = {first.GetLocation(), second.GetLocation(), first.GetLocation()};
    for (int32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // Ten seconds between the rounds is more than the delay of 3, so each check asks for one
        // AI and the three requests show the turn 0, 1, 0.
        Check(nest, 200.0f + 10.0f * i);
        ASSERT_EQ(Requests().Num(), i + 1);
        EXPECT_TRUE(Requests()[i].m_spawnLocation.Equals(expected[i], 1e-3f));
        Finish(nest, 200.0f + 10.0f * i);
    }
}

TEST_F(QAISpawnNestTest, WhereTheMapAsksItTheNestChoosesASpawnTransformNoPlayerSees)
{
    struct Case
    {
        const char* name;
        bool mapSwitch;
        float playerYaw;  // the player stands at the origin; the entries lie ahead of yaw 0
        bool wall;        // between the player and the first entry
        int32 expectedIndex;
    };
    // entry 0 at x 1000, entry 1 at x -1000 (behind a player facing +x)
    const Case cases[] = {
        {"the first is seen, the second is not", true, 0.0f, false, 1},
        {"the player looks away from the first", true, 180.0f, false, 0},
        {"a wall hides the first", true, 0.0f, true, 0},
        {"both are seen: the last tried", true, 90.0f, false, 1},
        {"the map does not ask for it", false, 0.0f, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AIWorld()->m_spawnRequests.Empty();
        World()->PersistentLevel->StaticGeometry.Empty();
        if (c.wall) World()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(500.0f, 0.0f, 150.0f), FVector(20.0f, 500.0f, 300.0f)));
        // The map's switch is read from the world settings. With it off, the last case takes entry
        // 0 although the player looks straight at it.
        m_settings->m_enableSpawnInvisiblyForSpawnNest = c.mapSwitch;
        AQPawnPlayer* player = SpawnPlayer(FVector(0.0f, 0.0f, 0.0f), FRotator(0.0f, c.playerYaw, 0.0f));
        if (c.playerYaw == 90.0f)
        {
            // at the side, looking across both entries' line from above: both ahead of the view
            player->SetActorLocation(FVector(0.0f, -3000.0f, 90.0f));
        }
        AQAISpawnNest* nest = SpawnNest(FVector(0.0f, 0.0f, 0.0f));
        nest->m_spawnLocations = {FTransform(FVector(1000.0f, 0.0f, 0.0f)), FTransform(FVector(-1000.0f, 0.0f, 0.0f))};
        nest->StartForcedSpawning(1);
        // A seen place does not stop the spawn: when both entries are visible the nest still sends
        // its request, from the last one it tried.
        Check(nest, 200.0f);
        ASSERT_EQ(Requests().Num(), 1);
        EXPECT_TRUE(Requests()[0].m_spawnLocation.Equals(nest->GetSpawnTransformForIndex(c.expectedIndex).GetLocation(), 1e-3f))
            << *Requests()[0].m_spawnLocation.ToString();
        EXPECT_EQ(nest->m_nextSpawnLocationIndex, 1) << "one step per choice, whichever entry it took";
        nest->Destroy();
        AController* controller = player->GetController();
        player->Destroy();
        controller->Destroy();
    }
    World()->PersistentLevel->StaticGeometry.Empty();
}

TEST_F(QAISpawnNestTest, ABlockedSpawnPlaceSpawnsNothing)
{
    SpawnPlayerNearby();
    AQAISpawnNest* nest = SpawnNest(FVector(0.0f, 0.0f, 0.0f));
    nest->m_spawnLocations = {FTransform(FVector(0.0f, 0.0f, 0.0f)), FTransform(FVector(0.0f, 1000.0f, 0.0f))};
    // a crate over the first entry
    World()->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, 0.0f, 100.0f), FVector(50.0f, 50.0f, 100.0f)));
    // The test is made per entry, so one covered place does not rule out the nest's others. An
    // index past the entries counts as blocked and logs a warning instead of reading beyond the
    // array.
    EXPECT_TRUE(nest->IsBlockedByStaticCollision(0));
    EXPECT_FALSE(nest->IsBlockedByStaticCollision(1));
    EXPECT_TRUE(nest->IsBlockedByStaticCollision(2)) << "no such entry";
    EXPECT_TRUE(m_nav.m_logs.Contains("has no spawn location 2", "LogQAISpawn", ELogVerbosity::Warning));

    nest->StartForcedSpawning(2);
    // The nest picks entry 0, finds it covered and gives up for this check without trying entry 1.
    // The turn has still moved on, which is what helps the next check.
    Check(nest, 200.0f);
    EXPECT_TRUE(Requests().IsEmpty());
    EXPECT_EQ(nest->m_numAIsLeftToForceSpawn, 2.0f) << "nothing spent";
    // One second is less than the delay of 3, so a blocked place does not start the delay.
    Check(nest, 201.0f);
    ASSERT_EQ(Requests().Num(), 1) << "the next entry is free";
    EXPECT_TRUE(Requests()[0].m_spawnLocation.Equals(nest->GetSpawnTransformForIndex(1).GetLocation(), 1e-3f));
}

TEST_F(QAISpawnNestTest, ARefusedRequestFreesTheNestAndResetSpawningForgetsEverything)
{
    SpawnPlayerNearby();
    AQAISpawnNest* nest = SpawnNest();
    // Only the director loses its AI world. The nest keeps its own, so it still hears the noise
    // and gets as far as asking.
    m_director->m_AIWorld = nullptr;  // the director refuses every request
    MakeNoise(nest, 200.0f);
    Check(nest, 200.0f);
    EXPECT_TRUE(Requests().IsEmpty());
    EXPECT_FALSE(nest->m_blockSpawnUntilLastRequestHasFinished);
    // The refusal ends the request within the same check: the block is lifted and the delay starts
    // at 200, as after a failure reported later.
    EXPECT_EQ(nest->m_lastSpawnTime, 200.0f);
    // A refused request still uses up one of the nest's total.
    EXPECT_EQ(nest->m_numAIsSpawned, 1);

    nest->StartForcedSpawning(4);
    nest->ResetSpawning();
    // The noise time goes to the lowest float and not back to the -100 a fresh nest starts with.
    EXPECT_EQ(nest->m_lastTimeNoiseHeard, -MAX_flt);
    EXPECT_EQ(nest->m_lastSpawnTime, -MAX_flt);
    EXPECT_EQ(nest->m_numAIsLeftToForceSpawn, 0.0f);
    EXPECT_EQ(nest->m_numAIsSpawned, 0);
}

TEST_F(QAISpawnNestTest, FinishedSpawnsReuseStaleSlotsAndAPawnWithoutDataIsReported)
{
    SpawnPlayerNearby();
    AQTestCountingSpawnNest* nest = SpawnNest();
    AQPawnAI* first = Finish(nest, 200.0f);
    Finish(nest, 201.0f);
    ASSERT_EQ(nest->m_spawnedAIData.Num(), 2);
    // An empty weak pointer looks to the nest like one whose object was destroyed, so its slot is
    // free for the next spawn.
    nest->m_spawnedAIData[0] = TWeakObjectPtr<UQPawnAIData>();  // its data object went
    AQPawnAI* third = Finish(nest, 202.0f);
    ASSERT_EQ(nest->m_spawnedAIData.Num(), 2);
    EXPECT_EQ(nest->m_spawnedAIData[0].Get(), third->m_pawnAIData);
    EXPECT_EQ(nest->m_spawned.Num(), 3);
    EXPECT_NE(first, third);

    AQAIController* controller = m_nav.SpawnAgent(FVector(-3000.0f, 0.0f, 0.0f));
    AQPawnAI* bare = Cast<AQPawnAI>(controller->GetPawn());
    ASSERT_EQ(bare->m_pawnAIData, nullptr);
    // The pawn without a data object is reported and takes no slot, but the script event still
    // fires, which brings the events to 4 with 2 slots in use.
    nest->NotifyQAISpawnFinished(bare, controller);
    EXPECT_TRUE(m_nav.m_logs.Contains("AQAISpawnNest::NotifyQAISpawnFinished - spawnedAIPawn->GetPawnAIData is nullptr", "LogQAI", ELogVerbosity::Error));
    EXPECT_EQ(nest->m_spawnedAIData.Num(), 2);
    EXPECT_EQ(nest->m_spawned.Num(), 4);

    nest->NotifyQAISpawnFinished(nullptr, nullptr);
    EXPECT_EQ(nest->m_spawned.Num(), 4) << "no pawn, no event";
    // The clock has stood at 202 since the last Finish, so the two direct notifications leave the
    // same time behind.
    EXPECT_EQ(nest->m_lastSpawnTime, 202.0f);
}

TEST_F(QAISpawnNestTest, TheDebugTextTellsTheNestsState)
{
    AQAISpawnNest* nest = SpawnNest();
    // The text reads the reset duration from the director, since no check hands it over here.
    m_director->m_resetSpawningDuration = 60.0f;
    World()->TimeSeconds = 200.0f;
    FString text;
    nest->GetDebugString(text);
    // The numbers are a default nest's: a total limit of 5, a spawn radius of 5000 and no block
    // radius.
    EXPECT_EQ(text, nest->GetName() + "\n Current AIs Alive: 0 \n AIs in total spawned: 0 out of 5\n No Noise heard.\n SpawnRadius: 5000 BlockSpawnRadius: -1");

    AActor* maker = m_nav.SpawnMarker(NestTestNestLocation);
    nest->HearNoise(maker, 3000.0f, QTI_NoTeam, 199.0f);
    Finish(nest, 190.0f);
    // Finish set the clock to 190, so it is put forward again. Ten of the 60 seconds have then
    // passed, which gives the 50 in the text. The total stays 0 because no request was made.
    World()->TimeSeconds = 200.0f;
    nest->GetDebugString(text);
    EXPECT_EQ(text, nest->GetName() + "\n Current AIs Alive: 1 \n AIs in total spawned: 0 out of 5\n 50 seconds left before reset\n Activated by Noise" +
                        maker->GetName() + "\n SpawnRadius: 5000 BlockSpawnRadius: -1");

    // With generic spawning off and forced spawning running, the text drops the noise, the limits
    // and the radii and tells just the forced count.
    nest->DisableGenericSpawning();
    nest->StartForcedSpawning(3);
    nest->GetDebugString(text);
    EXPECT_EQ(text, nest->GetName() + "\n Num Scripted AIs to spawn: 3");
}

TEST(QAISpawnShapesTest, SpawnCapsulesEnemyTypeNamesAndShapeExtents)
{
    struct Case
    {
        QE_EnemyType type;
        float radius;
        float halfHeight;
        const char* name;
    };
    const Case cases[] = {
        {QET_Invalid, 0.0f, 0.0f, "QET_Invalid"},   {QET_Shambler, 30.0f, 90.0f, "QET_Shambler"}, {QET_Runner, 30.0f, 90.0f, "QET_Runner"},
        {QET_Thug, 45.0f, 90.0f, "QET_Thug"},       {QET_Slobber, 45.0f, 90.0f, "QET_Slobber"},  {QET_Assaulter, 30.0f, 90.0f, "QET_Assaulter"},
        {QET_Savage, 30.0f, 90.0f, "QET_Savage"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int32>(c.type));
        // The values start at -1 so that a zero in the result must have been written by the
        // function and is not just what was there before.
        float radius = -1.0f;
        float halfHeight = -1.0f;
        AQAISpawn::GetSpawnCollisionCapsuleForEnemyType(c.type, radius, halfHeight);
        EXPECT_EQ(radius, c.radius);
        EXPECT_EQ(halfHeight, c.halfHeight);
        EXPECT_EQ(QGetEnemyTypeAsString(c.type), FString(c.name));
    }
    float radius = -1.0f;
    float halfHeight = -1.0f;
    // A value outside the known kinds is answered like QET_Invalid, with a capsule of size zero.
    AQAISpawn::GetSpawnCollisionCapsuleForEnemyType(static_cast<QE_EnemyType>(13), radius, halfHeight);
    EXPECT_EQ(radius, 0.0f) << "past the kinds";
    EXPECT_EQ(halfHeight, 0.0f);
    // The scale applies to all three axes, height included: (10, 20, 30) times 2 gives (20, 40,
    // 60).
    EXPECT_EQ(QGetCollisionShapeExtent2D(FCollisionShape::MakeBox(FVector(10.0f, 20.0f, 30.0f)), 2.0f), FVector(20.0f, 40.0f, 60.0f));
    EXPECT_EQ(QGetCollisionShapeExtent2D(FCollisionShape::MakeSphere(15.0f), 2.0f), FVector(30.0f));
    EXPECT_EQ(QGetCollisionShapeExtent2D(FCollisionShape::MakeCapsule(30.0f, 90.0f), 1.0f), FVector(30.0f, 30.0f, 90.0f));
    // A default shape has no size, so scaling leaves zero.
    EXPECT_EQ(QGetCollisionShapeExtent2D(FCollisionShape(), 1.0f), FVector::ZeroVector);
}
}  // namespace
