// The server's frame of the horde map as it is played: the real map (/Game/Maps/Sample_Horde under its
// own game mode, its horde spawning and character tables), 4 clients joined over the loopback
// transport that load the same map, their players standing in a row facing the south of the ground,
// and the AI entered through the AI world's spawn requests, as the nests fill them (the spawning
// table's row, the spawn info's pawn, controller and pooled weapon drawn by the spawn steps, the
// generic behaviour, the character row): walkers and rifle fighters by turns, spread over the south.
// Nothing is armed or aimed by hand; they find the players (and each other: the two kinds are foes)
// by their own perception. The map's own nests are silenced so that the count is the benchmark's.
// A ground fire of 10,000 burning cells (a square of 100 x 100 cells east of the fight, where nobody
// stands: it neither spreads nor goes out, so every frame ticks the same fire) burns meanwhile.
//
// Timed: a fixed number of the server's frames from the session's fixed random state (their mean and
// the mean of the last 100); the clients apply outside the timing, and the players and the AI are
// healed there too (what they take is handed back, so that the same number fight every frame). The
// share of each part of the frame comes from the frame-part stats (STATGROUP_FrameParts: exclusive
// cycle scopes around AI behaviour, perception, navigation, movement, physics queries, the physics
// simulation, replication and fire; what no part holds is "other"). It stops with an error when the AI fired no shot or the
// walkers' claws hit nothing in the timed frames. Goal: at most 0.15 of a 33.3 ms frame (5 ms) on
// one core at 250 AI, the frame growing linearly from 50 to 250. The last run has the AI on the cheap
// movement along the navigation mesh, which a host switches on for crowds (the AI world's
// m_bForceCheapAIMovement).
//
// BM_ServerFrameHordeCold plays the same fights with every cache emptied before each timed frame, as
// on a host packed with matches, where the other matches' frames run between two of this one's. The
// warm runs keep what the clients' worlds leave of the server's data in the cache: all of it at 50
// AI and little at 250, so the warm frame grows faster than its work from 50 to 250 AI; the cold
// frame pays every fetch at every count and shows how the work itself grows.
#include "BenchUtilities/BenchFire.h"
#include "BenchUtilities/BenchFrames.h"
#include "BenchUtilities/LoopbackBenchSession.h"
#include "RKGame/SavedGamesIsolation.h"

#include "AI/BP_SampleHorde.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Spawning/QS_SpawningDataTableRow.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QS_AISpawnData.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Platform/PlatformTime.h"
#include "Core/Stats/Stats.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QSessionTotalsComponent.h"
#include "Engine/Level.h"
#include "FireManager/QFireManager.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/QPawn.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/ProjectConfigScope.h"
#include "TestUtilities/SampleMapWorld.h"

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

namespace
{
constexpr const char* HordeBenchMap = "/Game/Maps/Sample_Horde";
constexpr int32 HordeBenchFireSide = 100;  // cells on a side of the fire's square

// What stands behind every world of the session: its own saved games, the project's configuration and
// the game's engine.
struct FHordeBenchEnvironment
{
    FSessionSavedGames m_savedGames;
    FProjectConfigScope m_config;
    FSampleMapEngine m_engine;
};

class FServerFrameHordeSession : private FHordeBenchEnvironment, public FLoopbackBenchSession
{
public:
    // cheapMovement: the AI world moves every AI it registers along the navigation mesh
    FServerFrameHordeSession(int32 numAI, int32 numClients, bool cheapMovement)
        : FLoopbackBenchSession(HordeBenchMap, numClients, 23, nullptr, EMapSource::FromMapFile)
    {
        if (!m_engine.GetError().IsEmpty() || !GetError().IsEmpty())
        {
            m_setupError = "the horde map did not load: " + (GetError().IsEmpty() ? m_engine.GetError() : GetError());
            return;
        }
        m_aiWorld = AQAIWorld::GetInstance(Server());
        if (!m_aiWorld)
        {
            m_setupError = "the horde map's game mode made no AI world";
            return;
        }
        m_aiWorld->m_bForceCheapAIMovement = cheapMovement;
        SilenceNests();
        PlacePlayers();
        if (m_players.Num() != numClients)
        {
            m_setupError = FString::Printf("%d of %d players joined", m_players.Num(), numClients);
            return;
        }
        LightFire();
        SpawnHorde(numAI);
        if (m_ai.Num() < numAI)
        {
            m_setupError = FString::Printf("the AI world spawned %d of %d AI", m_ai.Num(), numAI);
            return;
        }
        // until the clients have the AI, the AI have seen the players and the fight is on
        for (int32 frame = 0; frame < 600; ++frame)
        {
            Tick();
            Heal();
        }
    }

    const FString& GetSetupError() const { return m_setupError; }
    int32 NumAI() const { return m_ai.Num(); }
    int32 NumPlayers() const { return m_players.Num(); }
    int32 NumAlive() const
    {
        int32 alive = 0;
        for (const TWeakObjectPtr<AQPawnAI>& pawn : m_ai) alive += pawn.IsValid() && !pawn->IsDead() && pawn->m_finishedSpawning ? 1 : 0;
        return alive;
    }
    int32 NumFighters() const { return m_numFighters; }
    int32 NumCheapMovers() const
    {
        int32 cheap = 0;
        for (const TWeakObjectPtr<AQPawnAI>& pawn : m_ai) cheap += pawn.IsValid() && pawn->IsUsingCheapMovement() ? 1 : 0;
        return cheap;
    }
    int32 NumBurningCells() const { return CountBenchBurningCells(Server()); }
    const UQSessionTotalsComponent* Totals() const { return UQSessionTotalsComponent::Find(Server()); }

    // What the AI took is handed back, and the players' too: the same crowd fights every frame.
    void Heal()
    {
        // a player the crowd brought down in one frame stands up again, as a respawn would have him
        for (AQPawn* player : m_players)
            if (player) player->ResetHealth();
        for (const TWeakObjectPtr<AQPawnAI>& pawn : m_ai)
            if (pawn.IsValid() && !pawn->IsDead()) pawn->ResetHealth();
    }

private:
    // The map's nests send nothing, and what they sent before that goes.
    void SilenceNests()
    {
        TArray<ABP_SampleHordeNest*> nests;
        Server()->GetActorsOfClass(nests);
        for (ABP_SampleHordeNest* nest : nests)
        {
            nest->CancelForcedSpawning();
            nest->DisableGenericSpawning();
            nest->m_waveDelay = 0.0f;  // no later wave either
        }
        UQContentStreamer::FlushAllAsyncLoading();
        for (int32 frame = 0; frame < 10; ++frame) Tick();
        TArray<AQPawnAI*> early;
        Server()->GetActorsOfClass(early);
        for (AQPawnAI* pawn : early)
            if (pawn->m_finishedSpawning) pawn->Despawn();
        for (int32 frame = 0; frame < 3; ++frame) Tick();
    }

    // The players in a row on the north of the ground, looking south, on the server and at home.
    void PlacePlayers()
    {
        int32 index = 0;
        for (AController* controller : Server()->GetControllers())
        {
            AQPlayerController* player = Cast<AQPlayerController>(controller);
            AQPawn* pawn = player ? Cast<AQPawn>(player->GetPawn()) : nullptr;
            if (!pawn) continue;
            const FVector spot(-7200.0f + 800.0f * index++, -4200.0f, pawn->GetActorLocation().Z);
            const FRotator view(0.0f, -90.0f, 0.0f);
            pawn->SetActorLocation(spot);
            if (UCharacterMovementComponent* movement = pawn->GetCharacterMovement()) movement->Velocity = FVector::ZeroVector;
            player->SetControlRotation(view);
            // the player's own machine has the pawn under the server's id for it
            const FNetworkGUID guid = Driver()->GuidCache->GetNetGUID(pawn);
            for (UWorld* world : ClientWorlds())
            {
                UNetDriver* clientDriver = world->GetNetDriver();
                APawn* own = clientDriver && clientDriver->GuidCache ? Cast<APawn>(clientDriver->GuidCache->GetObjectFromNetGUID(guid)) : nullptr;
                if (!own || !own->GetController()) continue;
                own->SetActorLocation(spot);
                own->GetController()->SetControlRotation(view);
            }
            m_players.Add(pawn);
        }
        for (int32 frame = 0; frame < 5; ++frame) Tick();
    }

    // Burnable ground in every world (the clients mirror the server's cells), a square of
    // HordeBenchFireSide cells east of the ground, all burning on the server; the fire damages
    // nothing and never ends.
    void LightFire()
    {
        FQFireCellKey low;
        if (!GetQFireCellKey(FVector(-2800.0f, -6000.0f - 0.5f * HordeBenchFireSide * QFireGrid::CellSize, 0.0f), low)) return;
        TArray<FVector> ground;
        for (int32 x = 0; x < HordeBenchFireSide; ++x)
            for (int32 y = 0; y < HordeBenchFireSide; ++y) ground.Add(GetQFireCellCentre({static_cast<int16>(low.x + x), static_cast<int16>(low.y + y)}));
        TArray<UWorld*> worlds = ClientWorlds();
        worlds.Insert(Server(), 0);
        LightBenchFire(worlds, Server(), ground, [](const FVector&) { return true; });
    }

    // Spots on a grid over the south of the ground, clear of the map's walls, facing north.
    static TArray<FVector> HordeSpots(int32 count)
    {
        const FBox walls[] = {FBox(FVector(-7050.0f, -5975.0f, 0.0f), FVector(-6550.0f, -5825.0f, 100.0f)),
                              FBox(FVector(-5450.0f, -5975.0f, 0.0f), FVector(-4950.0f, -5825.0f, 100.0f))};
        TArray<FVector> spots;
        for (int32 i = 0; spots.Num() < count && i < count * 2; ++i)
        {
            const FVector spot(-8700.0f + 225.0f * (i % 25), -7100.0f + 210.0f * (i / 25), 100.0f);
            bool clear = true;
            for (const FBox& wall : walls) clear = clear && wall.ComputeSquaredDistanceToPoint(spot - FVector(0, 0, 50.0f)) > 60.0f * 60.0f;
            if (clear) spots.Add(spot);
        }
        return spots;
    }

    // The AI world's spawn requests, as a nest's director fills them: walkers and fighters by turns.
    void SpawnHorde(int32 numAI)
    {
        const TArray<FVector> spots = HordeSpots(numAI);
        for (int32 i = 0; i < spots.Num(); ++i)
        {
            const QE_EnemyType enemyType = i % 2 == 0 ? QET_Walker : QET_Assaulter;
            const FQS_SpawningDataTableRow* row = FQS_SpawningDataTableRow::GetRow(m_aiWorld, enemyType, QE_CharacterAttribute(0));
            if (!row) continue;
            FQS_AISpawnData request;
            request.m_enemyType = enemyType;
            request.m_characterDataName = row->m_characterDataName;
            request.m_spawnLocation = spots[i];
            request.m_spawnRotation = FRotator(0.0f, 90.0f, 0.0f);
            request.m_roamingLocation = FVector(-6000.0f, -4600.0f, 0.0f);
            request.m_roamingRadius = 800.0f;
            request.m_creationTime = Server()->GetTimeSeconds();
            m_aiWorld->AddSpawnRequest(request);
        }
        for (int32 frame = 0; frame < 300 && CountSpawned() < spots.Num(); ++frame)
        {
            UQContentStreamer::FlushAllAsyncLoading();
            Tick();
        }
        TArray<AQPawnAI*> all;
        Server()->GetActorsOfClass(all);
        for (AQPawnAI* pawn : all)
        {
            if (!pawn->m_finishedSpawning || pawn->IsDead()) continue;
            m_ai.Add(pawn);
            m_numFighters += pawn->GetEnemyType() == QET_Assaulter ? 1 : 0;
        }
    }
    int32 CountSpawned() const
    {
        TArray<AQPawnAI*> all;
        Server()->GetActorsOfClass(all);
        int32 spawned = 0;
        for (const AQPawnAI* pawn : all) spawned += pawn->m_finishedSpawning && !pawn->IsDead() ? 1 : 0;
        return spawned;
    }

    FString m_setupError;
    AQAIWorld* m_aiWorld = nullptr;
    TArray<AQPawn*> m_players;
    TArray<TWeakObjectPtr<AQPawnAI>> m_ai;
    int32 m_numFighters = 0;
};

// The frame parts' time so far, by the part's description.
std::map<std::string, int64> ReadFrameParts()
{
    std::map<std::string, int64> parts;
    for (const FStatEntry* entry : FStatsRegistry::Get().GetGroupStats("STATGROUP_FrameParts")) parts[*entry->GetDescription()] = entry->GetCycleNanoseconds();
    return parts;
}

// "Physics queries" -> "physics_queries_share"
std::string FramePartCounterName(const std::string& description)
{
    std::string name;
    for (char c : description) name += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + "_share";
}
}  // namespace

// Frames a run times: a fixed count (10 s of play), so that one run has the shots and the claw hits
// its error checks ask for (a first run of one frame, as the iteration estimate makes, has neither).
const int64 BM_ServerFrameHordeFrames = BenchFrames(300, 60);

static void RunServerFrameHorde(benchmark::State& state, bool bCold)
{
    FServerFrameHordeSession session(static_cast<int32>(state.range(0)), static_cast<int32>(state.range(1)), state.range(2) != 0);
    if (!session.GetSetupError().IsEmpty() || !session.Totals())
    {
        state.SkipWithError(session.GetSetupError().IsEmpty() ? "the horde map has no session totals" : *session.GetSetupError());
        return;
    }
    // only the parts are timed: the frame's other scopes would add clock reads a server does not pay
    const bool timingWas = FStatsRegistry::IsFramePartTimingEnabled();
    FStatsRegistry::SetFramePartTimingEnabled(true);
    const std::map<std::string, int64> partsBefore = ReadFrameParts();
    const int32 shotsBefore = session.Totals()->m_aiShotsFired;
    const double clawsBefore = session.Totals()->m_damageByWalkers;
    const uint64 bytesBefore = session.BytesToClients();
    FBenchFrameTimes times;
    std::optional<FBenchCacheEviction> eviction;
    if (bCold) eviction.emplace();
    for (auto _ : state)
    {
        const double start = FPlatformTime::Seconds();
        session.TickServer();
        times.Add(FPlatformTime::Seconds() - start);
        state.PauseTiming();
        // the clients' frames run the same parts, which are not the server's
        FStatsRegistry::SetFramePartTimingEnabled(false);
        session.TickClients();
        session.Heal();
        if (eviction) eviction->Evict();
        FStatsRegistry::SetFramePartTimingEnabled(true);
        state.ResumeTiming();
    }
    const int64 frames = times.Num();
    const std::map<std::string, int64> partsAfter = ReadFrameParts();
    FStatsRegistry::SetFramePartTimingEnabled(timingWas);

    const int32 shots = session.Totals()->m_aiShotsFired - shotsBefore;
    const double clawDamage = session.Totals()->m_damageByWalkers - clawsBefore;
    const double frameMs = times.MeanMs();
    const double playedSeconds = static_cast<double>(frames) * FLoopbackBenchSession::FrameSeconds;
    state.counters["ai"] = session.NumAI();
    state.counters["ai_alive"] = session.NumAlive();
    state.counters["fighters"] = session.NumFighters();
    state.counters["cheap_movers"] = session.NumCheapMovers();
    state.counters["players"] = session.NumPlayers();
    state.counters["burning_cells"] = session.NumBurningCells();
    state.counters["server_frame_ms"] = frameMs;
    state.counters["last_100_frames_ms"] = times.LastMeanMs();
    state.counters["share_of_33ms_frame"] = frameMs / 33.333;
    state.counters["ai_shots_per_s"] = playedSeconds > 0.0 ? shots / playedSeconds : 0.0;
    state.counters["claw_damage_per_s"] = playedSeconds > 0.0 ? clawDamage / playedSeconds : 0.0;
    state.counters["bytes_per_client_s"] = playedSeconds > 0.0 && session.NumConnections() > 0
                                               ? static_cast<double>(session.BytesToClients() - bytesBefore) / (playedSeconds * session.NumConnections())
                                               : 0.0;
    double inParts = 0.0;
    for (const auto& [description, nanoseconds] : partsAfter)
    {
        const auto before = partsBefore.find(description);
        const double partMs = static_cast<double>(nanoseconds - (before != partsBefore.end() ? before->second : 0)) * 1e-6 / static_cast<double>(frames > 0 ? frames : 1);
        inParts += partMs;
        state.counters[FramePartCounterName(description)] = frameMs > 0.0 ? partMs / frameMs : 0.0;
    }
    state.counters["other_share"] = frameMs > 0.0 ? (frameMs - inParts) / frameMs : 0.0;
    if (eviction) state.counters["evicted_mib"] = static_cast<double>(eviction->BlockBytes()) / (1024.0 * 1024.0);
    if (shots == 0) state.SkipWithError("the AI fired no shot");
    else if (clawDamage <= 0.0) state.SkipWithError("the walkers' claws hit nothing");
}
static void BM_ServerFrameHorde(benchmark::State& state)
{
    RunServerFrameHorde(state, false);
}
static void BM_ServerFrameHordeCold(benchmark::State& state)
{
    RunServerFrameHorde(state, true);
}
// the smoke run: the smallest horde, once
static void ServerFrameHordeCases(benchmark::internal::Benchmark* bench)
{
    bench->Args({50, 4, 0});
    if (IsBenchSmokeRun()) return;
    bench->Args({150, 4, 0});
    bench->Args({250, 4, 0});
    bench->Args({250, 4, 1});
}
BENCHMARK(BM_ServerFrameHorde)
    ->ArgNames({"ai", "clients", "cheap"})
    ->Apply(ServerFrameHordeCases)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BM_ServerFrameHordeFrames);
// the growth from 50 to 250 AI, on the full movement
static void ServerFrameHordeColdCases(benchmark::internal::Benchmark* bench)
{
    bench->Args({50, 4, 0});
    if (IsBenchSmokeRun()) return;
    bench->Args({150, 4, 0});
    bench->Args({250, 4, 0});
}
BENCHMARK(BM_ServerFrameHordeCold)
    ->ArgNames({"ai", "clients", "cheap"})
    ->Apply(ServerFrameHordeColdCases)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BM_ServerFrameHordeFrames);
