// The game state's registries and rules: the pawn and vehicle trees against a brute-force scan, the
// spawn ids, the faction damage rule and team comparison, level scaling, the statistics that reach
// a client every second and the server capture's report header and flags.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Components/CapsuleComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Platform/PlatformMemory.h"
#include "Engine/GameInstance.h"
#include "CoreGame/QGameEngine.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreGame/QTeamInfo.h"
#include "Pawn/Component/QHealthComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "Profile/QEZProfileHelper.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "Vehicle/QVehicle.h"

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Taking any pointer type, this serves pawns and vehicles alike. Both sides of a comparison are
// sorted with it, and since sorting keeps duplicates, an entry found twice would still show.
constexpr auto RulesByAddress = [](const auto* a, const auto* b) { return a < b; };
}

// The test game state counts its statistics; this one keeps the real update.
class AQStatisticsGameReplicationInfo : public AQGameReplicationInfo
{
    DECLARE_CLASS(AQStatisticsGameReplicationInfo, AQGameReplicationInfo)
public:
    using Super::Super;
};
IMPLEMENT_CLASS(AQStatisticsGameReplicationInfo, "/Script/RKGameTests", CLASS_None)

class AQStatisticsGameInfo : public AQTestGameInfo
{
    DECLARE_CLASS(AQStatisticsGameInfo, AQTestGameInfo)
public:
    // The class is set in the constructor, so a server started with this game mode creates the
    // game state with the real statistics update.
    explicit AQStatisticsGameInfo(const FObjectInitializer& init) : Super(init) { GameStateClass = AQStatisticsGameReplicationInfo::StaticClass(); }
};
IMPLEMENT_CLASS(AQStatisticsGameInfo, "/Script/RKGameTests", CLASS_None)

class QGameStateRulesTest : public FGameFrameworkNetTest
{
protected:
    AQGameReplicationInfo* State() const { return ServerGameState(); }

    template <typename T>
    T* Spawn(const FVector& location)
    {
        return ServerWorld()->SpawnActor<T>(T::StaticClass(), location, FRotator::ZeroRotator);
    }
    // A pawn with a health component and, for a player, a player state of the team.
    AQPawn* MakePawn(bool bPlayer, QE_TeamIndex team, EQHostileState hostility = QHS_Neutral)
    {
        // The cast gives both branches a common type, which the conditional operator cannot find
        // by itself between two sibling classes.
        AQPawn* pawn = bPlayer ? static_cast<AQPawn*>(Spawn<AQPawnPlayer>(FVector::ZeroVector)) : Spawn<AQPawnAI>(FVector::ZeroVector);
        UQHealthComponent* health = NewObject<UQHealthComponent>(pawn, UQHealthComponent::StaticClass(), FName("Health"));
        // The damage rule looks for a health component and refuses pawns without one, so each pawn
        // made here gets one.
        pawn->AddInstanceComponent(health);
        if (bPlayer)
        {
            AQPlayerReplicationInfo* playerState = ServerWorld()->SpawnActor<AQPlayerReplicationInfo>(AQPlayerReplicationInfo::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
            // A player's team lives in the player state while an AI carries it on the pawn. For an
            // AI the hostility argument is therefore ignored.
            playerState->SetTeamIndex(team);
            playerState->SetHostileState(hostility);
            pawn->PlayerState = playerState;
        }
        else
        {
            Cast<AQPawnAI>(pawn)->m_teamIndex = team;
        }
        return pawn;
    }
    AController* ControllerOf(APawn* pawn)
    {
        // Player pawns get an AI controller as well: the rules are to judge by the controlled
        // pawn, not by the kind of controller. SetPawn links the two without going through
        // possession.
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
        controller->SetPawn(pawn);
        return controller;
    }
};

// Fills both trees with random pawns and vehicles, then asks 200 random boxes and compares each
// answer with a loop over everything spawned.
TEST_F(QGameStateRulesTest, PawnAndVehicleTreesAnswerBoxQueriesAsABruteForceScan)
{
    StartServer(0);
    AQGameReplicationInfo* state = State();
    ASSERT_NE(state, nullptr);
    // The fixed seed repeats the draws in each run of one build, so a failing query number can be
    // reproduced.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> coordinate(-3000.0f, 3000.0f);
    std::uniform_real_distribution<float> size(10.0f, 120.0f);
    TArray<AQPawn*> pawns;
    for (int32 i = 0; i < 300; ++i)
    {
        AQPawn* pawn = Spawn<AQPawnAI>(FVector(coordinate(random), coordinate(random), coordinate(random) * 0.1f));
        // Radii run from 5 to 60 and half heights from 10 to 120. The expectation reads the box
        // back from the pawn, so it holds even if the capsule adjusts a half height smaller than
        // its radius.
        pawn->GetCapsuleComponent()->SetCapsuleSize(size(random) * 0.5f, size(random));
        // AI pawns are registered by hand here; without this call the tree would stay empty.
        state->RegisterPawn(pawn);
        pawns.Add(pawn);
    }
    TArray<AQVehicle*> vehicles;
    for (int32 i = 0; i < 80; ++i)
    {
        AQVehicle* vehicle = Spawn<AQVehicle>(FVector(coordinate(random), coordinate(random), 0.0f));
        state->RegisterVehicle(vehicle);
        vehicles.Add(vehicle);
    }
    Tick();  // the game state's tick rebuilds both trees
    EXPECT_EQ(state->GetPawnKDTree().NumEntries(), 300);
    EXPECT_EQ(state->GetVehicleKDTree().NumEntries(), 80);
    // A tree of more than one node has really been split, so the queries below test the descent
    // and not just one leaf.
    EXPECT_GT(state->GetPawnKDTree().GetNodes().Num(), 1);

    for (int32 q = 0; q < 200; ++q)
    {
        const FVector centre(coordinate(random), coordinate(random), coordinate(random) * 0.1f);
        // Half sizes run from 50 to 600 horizontally and from 30 to 360 vertically, large enough
        // to catch several of the scattered pawns.
        const FVector extent(size(random) * 5.0f, size(random) * 5.0f, size(random) * 3.0f);
        const FBox box(centre - extent, centre + extent);
        TArray<AQPawn*> found;
        state->GetPawnsInBox(found, box);
        TArray<AQPawn*> expected;
        for (AQPawn* pawn : pawns)
        {
            // The capsule's bounding box decides, so a pawn is expected even when its centre lies
            // outside the query.
            if (pawn->GetCapsuleBoundingBox().Intersect(box)) expected.Add(pawn);
        }
        found.Sort(RulesByAddress);
        expected.Sort(RulesByAddress);
        ASSERT_EQ(found, expected) << "query " << q;

        TArray<AQVehicle*> foundVehicles;
        // The same box is put to the vehicle tree, which is separate from that of the pawns.
        state->GetVehiclesInBox(foundVehicles, box);
        TArray<AQVehicle*> expectedVehicles;
        for (AQVehicle* vehicle : vehicles)
        {
            // without a mesh a vehicle's box is its location
            if (box.IsInsideOrOn(vehicle->GetActorLocation())) expectedVehicles.Add(vehicle);
        }
        foundVehicles.Sort(RulesByAddress);
        expectedVehicles.Sort(RulesByAddress);
        ASSERT_EQ(foundVehicles, expectedVehicles) << "query " << q;
    }
}

// Walks through the registries' special cases in one world. Each Tick rebuilds the trees, so a
// change shows in the queries after the next Tick.
TEST_F(QGameStateRulesTest, RegistriesKeepDuplicatesLeaveOutDriversAndDestroyedPawns)
{
    StartServer(0);
    AQGameReplicationInfo* state = State();
    AQPawn* twice = Spawn<AQPawnAI>(FVector(0, 0, 0));
    state->RegisterPawn(twice);
    // The registry does not check for duplicates, so a pawn registered twice is also found twice
    // below.
    state->RegisterPawn(twice);
    // a player pawn registers itself when it is made
    AQPawnPlayer* driver = Spawn<AQPawnPlayer>(FVector(10, 0, 0));
    AQVehicle* car = Spawn<AQVehicle>(FVector(10, 0, 0));
    state->RegisterVehicle(car);
    // The driver stands inside the queried box, so if he is missing from the result it is because
    // he drives.
    driver->m_vehicleDriving = car;
    const FBox around(FVector(-100, -100, -200), FVector(100, 100, 200));
    Tick();
    TArray<AQPawn*> found;
    state->GetPawnsInBox(found, around);
    EXPECT_EQ(found, (TArray<AQPawn*>{twice, twice}));
    TArray<AQVehicle*> foundVehicles;
    state->GetVehiclesInBox(foundVehicles, around);
    EXPECT_EQ(foundVehicles, TArray<AQVehicle*>{car});

    state->UnregisterPawn(twice);
    // One call removed both entries of the doubled pawn. The driver stayed registered all along
    // and was merely left out of the tree.
    EXPECT_EQ(state->GetRegisteredPawns(), TArray<AQPawn*>{driver});
    // Once he no longer drives, the next rebuild takes the driver in again, so the query below can
    // find him.
    driver->m_vehicleDriving.Reset();
    state->RemoveVehicle(car);
    // a registered pawn that was destroyed without unregistering is never read
    AQPawn* gone = Spawn<AQPawnAI>(FVector(0, 0, 0));
    state->RegisterPawn(gone);
    // The pawn is destroyed while still listed, so the rebuild in the next Tick has to recognise
    // and skip it.
    gone->Destroy();
    Tick();
    found.Reset();
    state->GetPawnsInBox(found, around);
    EXPECT_EQ(found, TArray<AQPawn*>{driver});
    foundVehicles.Reset();
    state->GetVehiclesInBox(foundVehicles, around);
    EXPECT_TRUE(foundVehicles.IsEmpty());
}

// Follows the pool of free ids through acquiring and releasing; each expected number depends on
// the calls before it.
TEST_F(QGameStateRulesTest, SpawnIdsComeFromTheTopAndADoubleReleaseIsCaught)
{
    StartServer(0);
    AQGameReplicationInfo* state = State();
    // With 255 ids, numbered 0 to 254, the first one handed out is the highest.
    EXPECT_EQ(state->AcquireSpawnReplicationId(), 254);
    EXPECT_EQ(state->AcquireSpawnReplicationId(), 253);
    EXPECT_EQ(state->AcquireSpawnReplicationId(), 252);
    state->ReleaseSpawnReplicationId(7);  // already free: moved to the top, still once
    EXPECT_EQ(state->AcquireSpawnReplicationId(), 7);
    // Handed out at this point are 254, 252 and 7; 253 goes back to the top of the free ids.
    state->ReleaseSpawnReplicationId(253);
    {
        FLogCapture log;
        state->ReleaseSpawnReplicationId(253);
        // The second release in a row has to leave a message in the log.
        EXPECT_GT(log.Count(""), 0);
    }
    // The double release must not have put 253 in the pool twice: it comes out here, and the next
    // id has to be a different one.
    EXPECT_EQ(state->AcquireSpawnReplicationId(), 253);
    EXPECT_NE(state->AcquireSpawnReplicationId(), 253);  // not handed out twice
    // This lies just past the highest id, 254, and must not change the number of free ones.
    state->ReleaseSpawnReplicationId(255);
    // Five ids are out: 254, 252, 7, 253 and the one acquired last, which leaves 250 free.
    EXPECT_EQ(state->GetSpawnReplicationIds().NumFree(), 255 - 5);
}

TEST_F(QGameStateRulesTest, CanDealDamageFollowsTheFactionRules)
{
    StartServer(0);
    AQGameReplicationInfo* state = State();
    // The hostility matters for players alone, as MakePawn does not pass it to an AI.
    struct FSide
    {
        bool bPlayer;
        QE_TeamIndex team;
        EQHostileState hostility;
    };
    struct FCase
    {
        const char* name;
        FSide instigator;
        FSide injured;
        bool bFriendlyFire;
        bool bExpected;
    };
    // Zombies spare each other even with friendly fire on, while defender AIs of one team do not.
    // Players of one team need friendly fire. Between player teams one side has to be hostile and
    // neither may be passive.
    const FCase cases[] = {
        {"zombie on zombie", {false, QTI_TeamZombies, QHS_Neutral}, {false, QTI_TeamZombies, QHS_Neutral}, false, false},
        {"zombie on zombie, friendly fire", {false, QTI_TeamZombies, QHS_Neutral}, {false, QTI_TeamZombies, QHS_Neutral}, true, false},
        {"raider on raider", {false, QTI_TeamRaiders, QHS_Neutral}, {false, QTI_TeamRaiders, QHS_Neutral}, false, false},
        {"defender AIs of one team", {false, QTI_TeamDefenders, QHS_Neutral}, {false, QTI_TeamDefenders, QHS_Neutral}, false, true},
        {"zombie on player", {false, QTI_TeamZombies, QHS_Neutral}, {true, QTI_Team0, QHS_Neutral}, false, true},
        {"player on zombie", {true, QTI_Team0, QHS_Neutral}, {false, QTI_TeamZombies, QHS_Neutral}, false, true},
        {"team mates", {true, QTI_Team1, QHS_Hostile}, {true, QTI_Team1, QHS_Hostile}, false, false},
        {"team mates, friendly fire", {true, QTI_Team1, QHS_Neutral}, {true, QTI_Team1, QHS_Neutral}, true, true},
        {"other teams, both neutral", {true, QTI_Team1, QHS_Neutral}, {true, QTI_Team2, QHS_Neutral}, false, false},
        {"other teams, instigator hostile", {true, QTI_Team1, QHS_Hostile}, {true, QTI_Team2, QHS_Neutral}, false, true},
        {"other teams, injured hostile", {true, QTI_Team1, QHS_Neutral}, {true, QTI_Team2, QHS_Hostile}, false, true},
        {"other teams, hostile on passive", {true, QTI_Team1, QHS_Hostile}, {true, QTI_Team2, QHS_Passive}, false, false},
        {"other teams, passive on hostile", {true, QTI_Team1, QHS_Passive}, {true, QTI_Team2, QHS_Hostile}, false, false},
        {"no faction", {true, QTI_NoTeam, QHS_Hostile}, {false, QTI_TeamZombies, QHS_Neutral}, false, false},
    };
    for (const FCase& c : cases)
    {
        state->m_isPlayersFriendlyFireAllowed = c.bFriendlyFire;
        // Fresh pawns for each case keep health, team and hostility from carrying over.
        AQPawn* instigator = MakePawn(c.instigator.bPlayer, c.instigator.team, c.instigator.hostility);
        AQPawn* injured = MakePawn(c.injured.bPlayer, c.injured.team, c.injured.hostility);
        EXPECT_EQ(state->CanDealDamage(injured, ControllerOf(instigator)), c.bExpected) << c.name;
    }
    // With friendly fire off, the next check shows that harming oneself does not depend on it.
    state->m_isPlayersFriendlyFireAllowed = false;

    // a player damages himself; nobody damages a dying pawn; no instigator or no game pawn: allowed
    AQPawn* self = MakePawn(true, QTI_Team3);
    EXPECT_TRUE(state->CanDealDamage(self, ControllerOf(self)));
    EXPECT_TRUE(state->CanDealDamage(self, nullptr));
    // A vehicle is a pawn to the engine but not an AQPawn, so there is no faction to compare and
    // the damage goes through.
    EXPECT_TRUE(state->CanDealDamage(self, ControllerOf(Spawn<AQVehicle>(FVector::ZeroVector))));
    // A zombie may normally hurt a player, as the table shows, so the refusal below comes from the
    // dying flag.
    self->FindComponentByClass<UQHealthComponent>()->m_isDying = true;
    EXPECT_FALSE(state->CanDealDamage(self, ControllerOf(MakePawn(false, QTI_TeamZombies))));
    AQPawn* noHealth = Spawn<AQPawnAI>(FVector::ZeroVector);
    EXPECT_FALSE(state->CanDealDamage(noHealth, ControllerOf(MakePawn(false, QTI_TeamZombies))));

    FLogCapture log;
    // Now the injured side has no faction; the table's last case had it on the instigator's side.
    EXPECT_FALSE(state->CanDealDamage(MakePawn(true, QTI_NoTeam), ControllerOf(MakePawn(false, QTI_TeamZombies))));
    // The message prints the teams as numbers, 13 for the zombies and 19 for no team, so
    // renumbering the enum breaks this text.
    EXPECT_TRUE(log.Contains("Unable to deal damage due to pawn with no faction. Instigator: 13 Injured: 19", "LogQTeamGame", ELogVerbosity::Warning));
}

TEST_F(QGameStateRulesTest, AreOnSameTeamComparesPawnsPlayerStatesAndControllers)
{
    StartServer(0);
    AQGameReplicationInfo* state = State();
    AQPawn* first = MakePawn(true, QTI_Team2);
    AQPawn* second = MakePawn(true, QTI_Team2);
    AQPawn* other = MakePawn(true, QTI_Team4);
    AQPawn* noTeam = MakePawn(true, QTI_NoTeam);
    AQPawn* zombie = MakePawn(false, QTI_TeamZombies);
    AQPawn* zombie2 = MakePawn(false, QTI_TeamZombies);
    // The two sides may be of different kinds: a pawn is compared with a player state here and the
    // other way round in the next line.
    EXPECT_TRUE(state->AreOnSameTeam(first, second->PlayerState));
    EXPECT_TRUE(state->AreOnSameTeam(first->PlayerState, second));
    EXPECT_TRUE(state->AreOnSameTeam(zombie, zombie2));
    EXPECT_FALSE(state->AreOnSameTeam(first, other));
    // Having no team is not a team: even the same pawn given twice is not on its own side then.
    EXPECT_FALSE(state->AreOnSameTeam(noTeam, noTeam));
    // A vehicle has no team to offer, and null on either side is answered with false in the same
    // way.
    EXPECT_FALSE(state->AreOnSameTeam(first, Spawn<AQVehicle>(FVector::ZeroVector)));
    EXPECT_FALSE(state->AreOnSameTeam(first, nullptr));
    EXPECT_FALSE(state->AreOnSameTeam(nullptr, first));
}

TEST_F(QGameStateRulesTest, ScaleByLevelAndTeamsArray)
{
    StartServer(0);
    AQGameReplicationInfo* state = State();
    // Each level multiplies by 1.1, so two levels turn 10 into 10 x 1.1 x 1.1 = 12.1. With the
    // flag set the factor is 1.15, which gives 13.225.
    EXPECT_NEAR(state->ScaleByLevel(10.0f, 2, false), 12.1f, 1e-4f);
    EXPECT_NEAR(state->ScaleByLevel(10.0f, 2, true), 10.0f * 1.15f * 1.15f, 1e-4f);
    // At level 0 no factor applies and the value comes back as it was.
    EXPECT_FLOAT_EQ(state->ScaleByLevel(10.0f, 0, true), 10.0f);

    const int32 before = state->m_teams.Num();
    // A negative index is ignored and must not resize the array.
    state->SetTeam(-1, nullptr);
    EXPECT_EQ(state->m_teams.Num(), before);
    state->SetTeam(before + 5, nullptr);
    // Index before + 5 needs before + 6 entries, so the array grows to fit. With 2 teams, index 7
    // would make it 8 long.
    EXPECT_EQ(state->m_teams.Num(), before + 6);
    EXPECT_EQ(state->GetTeam(before + 5), nullptr);
}

TEST_F(QGameStateRulesTest, ServerStatisticsReachAClientEverySecond)
{
    // The usual test game state would not fill in the figures, so the game mode with the real
    // update is chosen before the server starts.
    m_gameModeClass = AQStatisticsGameInfo::StaticClass();
    StartServer(0);
    AddClient();
    AQPawnAI* ai = Spawn<AQPawnAI>(FVector::ZeroVector);
    ControllerOf(ai);
    // A little more than one interval leaves time for the update itself and for its replication.
    AdvanceSeconds(1.2f);
    AQGameReplicationInfo* server = ServerGameState();
    AQGameReplicationInfo* client = ClientGameState(0);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(server->m_serverNumAIs, 1);
    EXPECT_GT(server->m_serverUsedMemMB, 0.0f);
    EXPECT_EQ(client->m_serverNumAIs, 1);
    EXPECT_FLOAT_EQ(client->m_serverUsedMemMB, server->m_serverUsedMemMB);

    Spawn<AQAIController>(FVector::ZeroVector)->SetPawn(Spawn<AQPawnAI>(FVector::ZeroVector));
    AdvanceSeconds(0.3f);
    // The second AI came after the last refresh, and 0.3 seconds later the client still has the
    // old figure. The next wait brings the total to 1.3 seconds, which must contain a refresh.
    EXPECT_EQ(client->m_serverNumAIs, 1);  // not yet: once a second
    AdvanceSeconds(1.0f);
    EXPECT_EQ(client->m_serverNumAIs, 2);
}

// A benchmark fixes the platform's reading so that its game does not follow the allocator's page use:
// the figure the clients get must be that reading and nothing else of the process's.
TEST_F(QGameStateRulesTest, ServerMemoryFigureIsThePlatformReading)
{
    // The guard removes the fixed reading when the test ends, also when an ASSERT returns early;
    // later tests would otherwise read it too.
    struct FFixedReading
    {
        explicit FFixedReading(const FPlatformMemoryStats& stats) { FPlatformMemory::SetFixedStats(&stats); }
        ~FFixedReading() { FPlatformMemory::SetFixedStats(nullptr); }
    };
    FPlatformMemoryStats reading;
    // Shifting by 20 multiplies by 1,048,576, so this is 300 MB in bytes and the clients should
    // see 300.
    reading.UsedPhysical = 300ull << 20;
    // The platform is given a pointer to the reading. Declared after it, the guard is destroyed
    // first, so the pointer is withdrawn before the reading goes. It also has to be in place
    // before the server takes its first figure.
    const FFixedReading fixed(reading);
    m_gameModeClass = AQStatisticsGameInfo::StaticClass();
    StartServer(0);
    AddClient();
    AdvanceSeconds(1.2f);
    AQGameReplicationInfo* client = ClientGameState(0);
    ASSERT_NE(client, nullptr);
    EXPECT_FLOAT_EQ(client->m_serverUsedMemMB, 300.0f);

    std::vector<char> touched(64u << 20);
    // Writing to each byte makes the 64 MB really occupy memory, which would move a figure taken
    // from the process itself.
    std::memset(touched.data(), 1, touched.size());
    // A further second makes sure the figure has been refreshed since the memory was touched.
    AdvanceSeconds(1.0f);
    EXPECT_FLOAT_EQ(ServerGameState()->m_serverUsedMemMB, 300.0f);
    EXPECT_FLOAT_EQ(client->m_serverUsedMemMB, 300.0f);
}

TEST_F(QGameStateRulesTest, ReportHeaderLinesComeInTheirOrderAndCaptureFlagsFollowTheEvents)
{
    StartServer(0);
    AQGameReplicationInfo* state = State();
    TMap<FString, FString> header;
    state->FillServerReportHeader(header);
    TArray<FString> keys;
    // The map is walked in the order its keys were added, so the comparison below covers the order
    // of the lines as well as their names.
    for (const auto& pair : header) keys.Add(pair.Key);
    // These are 22 keys, the number the engine test below expects too. They are compared character
    // by character, including the two spaces in the last one.
    const TArray<FString> expected = {"Date", "Version", "GameName", "PlatformName", "BuildConfiguration", "Hostname", "Username", "CommandLine",
                                      "Map", "UpTimeSeconds", "PlayerNum", "Physical Cores", "Logical Cores", "High Frequency Timer Resolution",
                                      "CPU Page Size (KB)", "Physical Memory Total (GB)", "Physical Memory Allocated (GB)", "Used Physical (GB used)",
                                      "Peak Used Physical (GB peak)", "Pagefile (GB)", "Virtual Memory Total (GB)", "Used  Virtual (GB)"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(*header.Find("PlatformName"), "WindowsServer");
    EXPECT_EQ(*header.Find("GameName"), "RKGame");
    EXPECT_EQ(*header.Find("PlayerNum"), "0");
    // A date and time to the second fills 19 characters: 4 for the year, 10 for five two-digit
    // fields and 5 separators.
    EXPECT_EQ(header.Find("Date")->Len(), 19);
    // The gigabytes are written with a decimal point and not as a whole number.
    EXPECT_NE(header.Find("Physical Memory Total (GB)")->Find("."), INDEX_NONE);

    FLogCapture log;
    state->OnEZProfileStarted();
    EXPECT_TRUE(state->m_isServerProfiling);
    // A second start is answered with a warning and leaves the running capture's flag set.
    state->OnEZProfileStarted();
    EXPECT_TRUE(log.Contains("OnEZProfileStarted: Profile is already in progress.", "LogQTeamGame", ELogVerbosity::Warning));
    state->OnEZProfileFinished("report");
    EXPECT_FALSE(state->m_isServerProfiling);
    state->OnEZProfileFinished("report");
    EXPECT_TRUE(log.Contains("OnEZProfileFinished: Profile was not in progress.", "LogQTeamGame", ELogVerbosity::Warning));
    // Finishing once too often must not turn the flag on again.
    EXPECT_FALSE(state->m_isServerProfiling);
}

TEST_F(QGameStateRulesTest, TheGameStateListensToTheEnginesCaptures)
{
    UQGameEngine* engine = NewObject<UQGameEngine>(GetTransientPackage(), UQGameEngine::StaticClass(), FName("RulesTestEngine"));
    // Rooting keeps the garbage collector from taking the engine while the test uses it.
    engine->AddToRoot();
    UEngine* previous = GEngine;
    // The engine has to be in place before StartServer, because the game state connects to its
    // captures when it starts.
    GEngine = engine;
    StartServer(0);
    AQGameReplicationInfo* state = State();
    engine->m_ezProfile->StartEZProfile(ServerWorld(), 5.0f, "ManualTrigger");
    // Nothing here calls the state directly, so the flag shows that the engine's start event
    // reached it.
    EXPECT_TRUE(state->m_isServerProfiling);
    const TMap<FString, FString> header = engine->m_ezProfile->CollectReportHeader();
    EXPECT_EQ(header.Num(), 22);
    engine->m_ezProfile->StopEZProfile();
    EXPECT_FALSE(state->m_isServerProfiling);
    state->Destroy();
    // With the game state destroyed nobody fills in the header any more, so it comes back empty
    // and the state is not called after its end.
    EXPECT_EQ(engine->m_ezProfile->CollectReportHeader().Num(), 0);
    GEngine = previous;
    engine->RemoveFromRoot();
}

TEST_F(QGameStateRulesTest, ASlowBusyEventDemoServerStartsItsOwnCapture)
{
    StartServer(0);
    AQGameReplicationInfo* state = State();
    // One player state is enough for all cases, since it merely has to make the player list
    // non-empty.
    APlayerState* player = ServerWorld()->SpawnActor<AQPlayerReplicationInfo>(AQPlayerReplicationInfo::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    struct FCase
    {
        const char* label;
        float frameSeconds;  // one engine frame of that length sets the smoothed frame time
        const char* demoType;
        bool bProfiling;
        bool bPlayers;
        bool bIntervalReached;
        bool bStarts;
    };
    // The first case meets every condition and the later refusals change one condition each. The
    // threshold is 100 ms, and a frame of exactly 0.1 s already starts a capture.
    const FCase cases[] = {
        {"slow busy event demo", 0.2f, "eventdemo", false, true, true, true},
        {"exactly at the threshold", 0.1f, "eventdemo", false, true, true, true},
        {"fast enough", 0.05f, "eventdemo", false, true, true, false},
        {"no event demo", 0.2f, "nodemo", false, true, true, false},
        {"another demo", 0.2f, "TechnicalAlpha", false, true, true, false},
        {"a capture runs already", 0.2f, "eventdemo", true, true, true, false},
        {"no players", 0.2f, "eventdemo", false, false, true, false},
        {"before the check interval", 0.2f, "eventdemo", false, true, false, false},
    };
    UEngine* previous = GEngine;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A new engine for each case starts with no smoothed frame time and an unused check timer,
        // so one case cannot influence the next.
        UQGameEngine* engine = NewObject<UQGameEngine>(GetTransientPackage(), UQGameEngine::StaticClass(), FName("CaptureTestEngine"));
        engine->AddToRoot();
        engine->GameSingleton = NewObject<UQRKGameSingleton>(engine, UQRKGameSingleton::StaticClass(), FName("GameSingleton"));
        engine->GameInstance = NewObject<UGameInstance>(engine);
        engine->GameInstance->InitializeStandalone();
        // The world context points the engine to the server's world, where it finds the game state
        // with the demo type and the players.
        engine->GameInstance->GetWorldContext()->SetCurrentWorld(ServerWorld());
        GEngine = engine;
        state->SetDemoType(c.demoType);
        // Setting the flag alone is enough to pretend that a capture runs; the engine's own helper
        // stays idle.
        state->m_isServerProfiling = c.bProfiling;
        state->PlayerArray.Reset();
        if (c.bPlayers) state->PlayerArray.Add(player);
        // An interval as long as the frame is reached by the single tick below, while 60 seconds
        // are far out of its reach.
        engine->m_cpuCheckInterval = c.bIntervalReached ? c.frameSeconds : 60.0f;

        engine->Tick(c.frameSeconds, false);
        UQEZProfileHelper* profile = engine->m_ezProfile;
        EXPECT_EQ(profile->IsProfileInProgress(), c.bStarts);
        if (c.bStarts)
        {
            // For the first case the reason reads "ServerCPU 200.0 > 100.0", with both values in
            // milliseconds.
            EXPECT_EQ(profile->GetTriggerReason(), FString::Printf("ServerCPU %.01f > %.01f", c.frameSeconds * 1000.0f, 100.0f));
            EXPECT_FLOAT_EQ(profile->GetProfileDuration(), engine->m_defaultEZProfileTime);
            EXPECT_EQ(engine->m_cpuCheckTime, 0.0f) << "the interval counts again";
        }
        else
        {
            // Without a capture the timer is not set back, so it still holds the time of the one
            // frame.
            EXPECT_GT(engine->m_cpuCheckTime, 0.0f);
        }
        // A capture that was started has to end before its engine is shut down.
        profile->StopEZProfile();
        // the context lets go of the world, which stays the fixture's, then goes with the engine
        engine->GameInstance->GetWorldContext()->SetCurrentWorld(nullptr);
        engine->PreExit();
        // The global pointer returns to the previous engine before this one loses its root and may
        // be collected.
        GEngine = previous;
        engine->RemoveFromRoot();
    }
    // The game state is shared by all cases, so the flag and the player list are cleared before
    // the fixture takes the world down.
    state->m_isServerProfiling = false;
    state->PlayerArray.Reset();
}
