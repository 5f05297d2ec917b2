// The server's frame in combat: 4 clients joined over the loopback transport, their players standing
// in the open on a 6000 x 6000 floor with walls, and 250 human AI fighters of the sample world's
// rifle, each running the game's "Simple Shoot" behaviour (shoot and strafe) against the nearest
// player: they see (the AI world's vision updates over the world zone's targets, and the target
// lists), path (strafe and combat moves on the game
// navigation mesh), aim and shoot (instant traces), and the movement handler and the net driver send
// it all to the clients. Ground fire burns in a band of the open between the walls and the players
// (it neither spreads nor goes out, so every frame has the same fire to tick). The benchmark times
// a fixed number of the server's frames from the same random state (the session's), and reports
// their mean and the mean of the last 100; the clients apply outside the timing. The goal: at most 0.15 of a 33.3 ms
// frame on one core (5 ms). The second run has the fighters on the cheap AI movement along the
// navigation mesh, which a host switches on for crowds (the AI world's m_bForceCheapAIMovement).
#include "BenchUtilities/AIBenchWorld.h"
#include "BenchUtilities/BenchFire.h"
#include "BenchUtilities/BenchFrames.h"
#include "BenchUtilities/LoopbackBenchSession.h"
#include "RKGame/SavedGamesIsolation.h"

#include "AI/Behavior/QAIBehaviorComponent.h"
#include "Pawn/QReplicatedMovementData.h"
#include "AI/Targets/QAITarget.h"
#include "AI/World/QAIWorldZone.h"
#include "Core/Platform/PlatformTime.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/Level.h"
#include "FireManager/QFireManager.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Kismet/QKismetFunctionLibrary.h"
#include "Weapons/BP_SampleRifle.h"
#include "Weapons/Components/QWeaponComponentShootingInstant.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr const char* CombatBenchMap = "/Game/Maps/ServerFrameCombatBench";

class AQBenchCombatGameState : public AQGameReplicationInfo
{
    DECLARE_CLASS(AQBenchCombatGameState, AQGameReplicationInfo)

public:
    explicit AQBenchCombatGameState(const FObjectInitializer& init) : Super(init) { m_fireManager = CreateDefaultSubobject<UQFireManager>("FireManager"); }
};

class AQBenchCombatGameInfo : public AQGameInfo
{
    DECLARE_CLASS(AQBenchCombatGameInfo, AQGameInfo)

public:
    explicit AQBenchCombatGameInfo(const FObjectInitializer& init) : Super(init) { GameStateClass = AQBenchCombatGameState::StaticClass(); }
};

// The sample world's rifle in a fighter's hands: without its mesh asset its muzzle is where it is.
class ABenchCombatRifle : public ABP_SampleRifle
{
    DECLARE_CLASS(ABenchCombatRifle, ABP_SampleRifle)

public:
    using Super::Super;
    void GetMuzzleOrigin(FVector& r_location, FRotator& r_rotation) const override
    {
        r_location = GetActorLocation();
        r_rotation = GetActorRotation();
    }
};

UCurveFloat* CombatBenchCurve(UObject* outer, float value)
{
    UCurveFloat* curve = NewObject<UCurveFloat>(outer);
    curve->FloatCurve.AddKey(0.0f, value);
    return curve;
}

FQS_CharacterDataTableRow CombatBenchRow()
{
    FQS_CharacterDataTableRow row;
    row.m_roamingMovementSpeed = row.m_searchingMovementSpeed = row.m_combatMovementSpeed = 300.0f;
    row.m_combatDistanceFallback = 600.0f;
    row.m_combatDistanceStrafeMax = 1500.0f;
    row.m_minStrafeDistance = 150.0f;
    row.m_maxStrafeDistance = 400.0f;
    row.m_minStrafeTime = 1.0f;
    row.m_maxStrafeTime = 3.0f;
    row.m_minCombatStrafeDistance = 200.0f;
    row.m_maxCombatStrafeDistance = 500.0f;
    row.m_angleCombatStrafe = 45.0f;
    row.m_numShotsPerReload = 30.0f;
    row.m_notVisTargetCombatTime = 10.0f;
    row.m_damageAIvsPlayer = 10.0f;
    row.m_visionRange = 4000.0f;
    row.m_visionAngle = 90.0f;
    row.m_becomeInvisibleTime = 5.0f;
    return row;
}

class FServerFrameCombatSession : private FSessionSavedGames, public FLoopbackBenchSession
{
public:
    FServerFrameCombatSession(int32 numFighters, int32 numClients, bool cheapMovement)
        : FLoopbackBenchSession(CombatBenchMap, numClients, 11, AQBenchCombatGameInfo::StaticClass())
    {
        UWorld* server = Server();
        AQGameInfo* gameMode = Cast<AQGameInfo>(server->GetAuthGameMode());
        if (!gameMode) return;
        AQAIWorld* aiWorld = QAIBench::AddAIWorld(server, gameMode);
        // the zone holds what the fighters' vision looks for
        AQAIWorldZone* zone = server->SpawnActor<AQAIWorldZone>(AQAIWorldZone::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, QAIBench::NoFail());
        aiWorld->SetAIWorldZone(zone);
        TArray<FBox> walls;
        for (int32 i = 0; i < 8; ++i)
        {
            const float x = -2400.0f + 700.0f * i;
            walls.Add(FBox(FVector(x, -300.0f, 0.0f), FVector(x + 200.0f, -260.0f, 150.0f)));
        }
        if (!QAIBench::BuildFloorWithWalls(server, 3000.0f, walls)) return;
        QAIBench::SpawnCombatZone(server, FBox(FVector(-3000.0f, -3000.0f, -500.0f), FVector(3000.0f, 3000.0f, 500.0f)));
        LightFire(2900.0f, 100.0f, 900.0f);

        // the players stand in a row in the open north of the walls
        int32 index = 0;
        for (AController* controller : server->GetControllers())
        {
            if (!Cast<APlayerController>(controller)) continue;
            const FVector feet(-1500.0f + 1000.0f * index++, 1200.0f, 0.0f);
            AQPawnPlayer* player = QAIBench::SpawnPlayerPawn(server, controller, feet);
            zone->AddTarget(player);  // as a player's possession files it
            m_players.Add(player);
        }
        if (m_players.IsEmpty()) return;

        // the fighters in a grid south of the walls, each on the nearest player
        AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(server->GetGameState());
        const FQS_AIKismetBehavior simpleShoot = UQKismetFunctionLibrary::AIBehaviorSimpleShoot(false);
        const QAIBehaviorFactory factory = UQAIBehaviorComponent::GetBehaviorFactory(simpleShoot);
        if (!factory || !gameState) return;
        const FQS_CharacterDataTableRow row = CombatBenchRow();
        for (int32 i = 0; i < numFighters && gameState->GetSpawnReplicationIds().NumFree() > 0; ++i)
        {
            const FVector feet(-2800.0f + 224.0f * (i % 25), -2800.0f + 224.0f * (i / 25), 0.0f);
            AQAIController* controller = QAIBench::SpawnAgent(server, feet);
            if (!controller) continue;
            AQPawnAI* pawn = controller->GetPawnAI();
            pawn->SetReplicates(true);
            // one movement slot each (the pawn may have taken its own already)
            if (pawn->GetReplicationID() == Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT) pawn->AcquireReplicationID();
            pawn->m_spawningState = QE_DecidedSpawningState::Runtime;
            pawn->m_finishedSpawning = true;  // the spawn steps' end, from which the pawn looks around
            pawn->SetIsActive();
            if (cheapMovement) pawn->SetUseCheapMovement(true);
            controller->SetCharacterData(row);
            controller->UpdateCharacterData();
            Arm(pawn);
            zone->AddTarget(pawn);
            AQPawnPlayer* target = Nearest(feet);
            pawn->SetStanceInternal(QAIS_InCombat);
            pawn->m_currentAttackTarget = target;
            UQAIBehaviorComponent* behavior = controller->GetBehaviorComponent();
            if (!behavior) continue;
            behavior->GetBlackboard().GetEntry(QAIBBE_Target).m_actor = target;
            if (FQAITarget* record = controller->GetTargetListComponent()->GetAndCreateTarget(target, true))
            {
                record->UpdateFromVision(server->GetTimeSeconds(), target->GetActorLocation());
                record->m_isValidTarget = true;
                record->m_isInSight = true;
                record->m_isSpotted = true;
            }
            behavior->RunBehavior(factory, simpleShoot.m_creationData);
            m_fighters.Add(pawn);
        }
        // until the clients have the fighters, then a few seconds of fighting before the timing
        for (int32 frame = 0; frame < 150; ++frame) Tick();
    }
    bool IsReady() const { return !m_players.IsEmpty() && !m_fighters.IsEmpty(); }
    int32 NumFighters() const { return m_fighters.Num(); }
    int32 NumPlayers() const { return m_players.Num(); }
    int32 NumBurningCells() const { return CountBenchBurningCells(Server()); }
    int32 NumCheapMovers() const
    {
        int32 cheap = 0;
        for (const AQPawnAI* pawn : m_fighters) cheap += pawn->IsUsingCheapMovement() ? 1 : 0;
        return cheap;
    }
    int64 ShotsFired() const
    {
        int64 shots = 0;
        for (const AQPawnAI* pawn : m_fighters) shots += pawn->GetShotsFiredWithoutReload();
        return shots;
    }
    float DistanceMoved() const
    {
        float moved = 0.0f;
        for (int32 i = 0; i < m_fighters.Num(); ++i) moved += FVector::Dist2D(m_fighters[i]->GetActorLocation(), m_startSpots.IsValidIndex(i) ? m_startSpots[i] : FVector::ZeroVector);
        return moved;
    }
    void MarkStartSpots()
    {
        m_startSpots.Reset();
        for (const AQPawnAI* pawn : m_fighters) m_startSpots.Add(pawn->GetActorLocation());
    }
    // The players stay alive and in the fight: what the fighters take from them is handed back.
    void HealPlayers()
    {
        for (AQPawnPlayer* player : m_players) player->ResetHealth();
    }

private:
    // Burnable ground over the floor in every world (the clients mirror the server's cells), burning
    // on the server between fireMinY and fireMaxY; the fire damages nothing around it and never ends.
    void LightFire(float halfSize, float fireMinY, float fireMaxY)
    {
        FQFireCellKey low, high;
        if (!GetQFireCellKey(FVector(-halfSize, -halfSize, 0.0f), low) || !GetQFireCellKey(FVector(halfSize, halfSize, 0.0f), high)) return;
        TArray<FVector> ground;
        for (int32 x = low.x; x <= high.x; ++x)
        {
            for (int32 y = low.y; y <= high.y; ++y)
            {
                const FVector centre = GetQFireCellCentre({static_cast<int16>(x), static_cast<int16>(y)});
                if (FMath::Abs(centre.X) < halfSize && FMath::Abs(centre.Y) < halfSize) ground.Add(centre);
            }
        }
        TArray<UWorld*> worlds = ClientWorlds();
        worlds.Insert(Server(), 0);
        LightBenchFire(worlds, Server(), ground, [&](const FVector& centre) { return centre.Y >= fireMinY && centre.Y <= fireMaxY; });
    }
    // The spawn steps' arming (AQAIWorld's inventory step): the rifle from the actor pool, drawn by
    // SetPooledWeapon; the fighter's shoot pattern as its pawn class would carry it.
    void Arm(AQPawnAI* pawn)
    {
        pawn->SetPooledWeapon(ABenchCombatRifle::StaticClass());
        pawn->m_shootPattern.m_refireIntervalOverDistance = CombatBenchCurve(pawn, 0.15f);
        pawn->m_shootPattern.m_pauseTimeOverDistance = CombatBenchCurve(pawn, 1.0f);
        pawn->m_shootPattern.m_numShotsOverDistance = CombatBenchCurve(pawn, 3.0f);
    }
    AQPawnPlayer* Nearest(const FVector& at) const
    {
        AQPawnPlayer* best = nullptr;
        for (AQPawnPlayer* player : m_players)
            if (!best || FVector::DistSquared(player->GetActorLocation(), at) < FVector::DistSquared(best->GetActorLocation(), at)) best = player;
        return best;
    }

    TArray<AQPawnPlayer*> m_players;
    TArray<AQPawnAI*> m_fighters;
    TArray<FVector> m_startSpots;
};
}  // namespace

IMPLEMENT_CLASS(AQBenchCombatGameState, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(AQBenchCombatGameInfo, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(ABenchCombatRifle, "/Script/RKGameBench", CLASS_None)

// Frames a run times: a fixed count (20 s of play) from the session's fixed start, so that two runs
// time the same fight.
const int64 BM_ServerFrameCombatFrames = BenchFrames(600, 20);

static void BM_ServerFrameCombat(benchmark::State& state)
{
    FServerFrameCombatSession session(static_cast<int32>(state.range(0)), static_cast<int32>(state.range(1)), state.range(2) != 0);
    if (!session.IsReady())
    {
        state.SkipWithError("the players or the fighters could not be set up");
        return;
    }
    session.MarkStartSpots();
    FBenchFrameTimes frames;
    const uint64 bytesBefore = session.BytesToClients();
    const double replicationBefore = session.Driver()->ReplicationSeconds;
    for (auto _ : state)
    {
        const double start = FPlatformTime::Seconds();
        session.TickServer();
        frames.Add(FPlatformTime::Seconds() - start);
        state.PauseTiming();
        session.TickClients();
        session.HealPlayers();
        state.ResumeTiming();
    }
    const double numFrames = static_cast<double>(frames.Num());
    const double frameMs = frames.MeanMs();
    state.counters["fighters"] = session.NumFighters();
    state.counters["players"] = session.NumPlayers();
    state.counters["burning_cells"] = session.NumBurningCells();
    state.counters["cheap_movers"] = session.NumCheapMovers();
    state.counters["connections"] = session.NumConnections();
    state.counters["server_frame_ms"] = frameMs;
    state.counters["last_100_frames_ms"] = frames.LastMeanMs();
    state.counters["share_of_33ms_frame"] = frameMs / 33.333;
    // the net driver's part: gathering, comparing and sending the actors
    const double replicationMs = numFrames > 0 ? (session.Driver()->ReplicationSeconds - replicationBefore) * 1000.0 / numFrames : 0.0;
    state.counters["replication_ms"] = replicationMs;
    state.counters["replication_share"] = frameMs > 0.0 ? replicationMs / frameMs : 0.0;
    state.counters["shots_in_magazines"] = static_cast<double>(session.ShotsFired());
    state.counters["mean_distance_moved"] = session.NumFighters() > 0 ? session.DistanceMoved() / session.NumFighters() : 0.0;
    state.counters["bytes_per_connection_frame"] =
        numFrames > 0 && session.NumConnections() > 0 ? static_cast<double>(session.BytesToClients() - bytesBefore) / (numFrames * session.NumConnections()) : 0.0;
}
// the smoke run: the smallest fight, once
static void ServerFrameCombatCases(benchmark::internal::Benchmark* bench)
{
    if (IsBenchSmokeRun())
    {
        bench->Args({50, 4, 0});
        return;
    }
    bench->Args({250, 4, 0});
    bench->Args({250, 4, 1});
}
BENCHMARK(BM_ServerFrameCombat)
    ->ArgNames({"fighters", "clients", "cheap"})
    ->Apply(ServerFrameCombatCases)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BM_ServerFrameCombatFrames);

// How the frame grows with the crowd: the same fight from 32 to 250 fighters over a longer fixed run
// (30 s of play), whose means give the log-log slope of the frame over the AI count.
const int64 BM_ServerFrameCombatSeriesFrames = BenchFrames(900, 20);

static void BM_ServerFrameCombatSeries(benchmark::State& state)
{
    BM_ServerFrameCombat(state);
}
static void ServerFrameCombatSeriesCases(benchmark::internal::Benchmark* bench)
{
    bench->Args({32, 4, 0});
    if (IsBenchSmokeRun()) return;
    for (int64 fighters : {64, 125, 150, 250}) bench->Args({fighters, 4, 0});
}
BENCHMARK(BM_ServerFrameCombatSeries)
    ->ArgNames({"fighters", "clients", "cheap"})
    ->Apply(ServerFrameCombatSeriesCases)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BM_ServerFrameCombatSeriesFrames);
