// Shock spreading on a dedicated server: 250 enemies stand in a line a metre apart and a shock with
// more spreads than pawns starts at one end; the shock's script shocks every pawn it is handed, one
// generation on, so the shock jumps along the whole line, one jump per frame (no delay). The benchmark
// times the server's frames from the first shock until the last pawn is shocked (the pawns' and
// traits' tick, the spatial queries, the relationship checks, the jump records) and reports the
// pawns reached and the frame time per jump. The shocks are ended outside the timing. A second
// benchmark times the target search alone, in a crowd.
#include "AI/World/QAIWorld.h"
#include "BenchUtilities/BenchFrames.h"
#include "BenchUtilities/LoopbackBenchSession.h"
#include "RKGame/SavedGamesIsolation.h"
#include "Core/Platform/PlatformTime.h"
#include "CoreGame/QGameInfo.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Pawn/QPawn.h"
#include "Trait/QTrait_WeaponEffectShock.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr const char* ShockMapName = "/Game/Maps/ShockSpreadingBench";
const FName ShockBenchRow("Zap");

UQDataTable* ShockBenchTable()
{
    static UQDataTable* const table = [] {
        UQDataTable* t = NewObject<UQDataTable>();
        t->AddToRoot();
        t->ReadFromText("RowStruct=QWeaponEffectShockDataTableRow\n[Zap]\nm_damagePerSecond=0\nm_duration=600\nm_priority=1\nm_numberOfSpreads=1000\n",
                        "shockbench.tablesrc");
        return t;
    }();
    return table;
}

// The shock as its script makes it: no delay, and each found pawn is shocked one generation on.
class UQBenchShock : public UQTrait_WeaponEffectShock
{
    DECLARE_CLASS(UQBenchShock, UQTrait_WeaponEffectShock)

public:
    explicit UQBenchShock(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("QTrait_Shocked");
        m_usedQDataTable = ShockBenchTable();
        m_shockSpreadingDelayMin = 0.0f;
        m_shockSpreadingDelayMax = 0.0f;
    }
    // the generation saturates: the row allows more spreads than a byte counts
    void OnSpreadTargetFound(AQPawn* foundPawn) override { ShockSpreadTarget(foundPawn); }
};

// An enemy that stands still and carries the shock.
class AQBenchShockPawn : public AQPawn
{
    DECLARE_CLASS(AQBenchShockPawn, AQPawn)

public:
    explicit AQBenchShockPawn(const FObjectInitializer& init) : Super(init)
    {
        m_traitBlueprints = {UQBenchShock::StaticClass()};
        m_traitShockedName = FName("QTrait_Shocked");
    }
    void BeginPlay() override
    {
        Super::BeginPlay();
        if (GetCharacterMovement()) GetCharacterMovement()->SetComponentTickEnabled(false);
    }
    QE_TeamIndex GetTeamIndex() const override { return m_benchTeam; }
    QE_TeamIndex m_benchTeam = QTI_TeamZombies;
};

class AQBenchShockGameInfo : public AQGameInfo
{
    DECLARE_CLASS(AQBenchShockGameInfo, AQGameInfo)

public:
    explicit AQBenchShockGameInfo(const FObjectInitializer& init) : Super(init)
    {
        GameStateClass = AQGameReplicationInfo::StaticClass();
        m_aiWorldBlueprint = AQAIWorld::StaticClass();
    }
};

class FShockSpreadingSession : private FSessionSavedGames, public FLoopbackBenchSession
{
public:
    // perRow: pawns per row of the crowd, a metre apart (numPawns: one line)
    FShockSpreadingSession(int32 numPawns, int32 perRow) : FLoopbackBenchSession(ShockMapName, 0, 11, AQBenchShockGameInfo::StaticClass())
    {
        UWorld* server = Server();
        AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(server->GetGameState());
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_causer = server->SpawnActor<AQBenchShockPawn>(AQBenchShockPawn::StaticClass(), FVector(0.0f, -5000.0f, 100.0f), FRotator::ZeroRotator, params);
        m_causer->m_benchTeam = QTI_Team0;
        for (int32 i = 0; i < numPawns; ++i)
        {
            const FVector location(static_cast<float>(i % perRow) * 100.0f, static_cast<float>(i / perRow) * 100.0f, 100.0f);
            AQBenchShockPawn* pawn = server->SpawnActor<AQBenchShockPawn>(AQBenchShockPawn::StaticClass(), location, FRotator::ZeroRotator, params);
            if (gameState) gameState->RegisterPawn(pawn);
            m_pawns.Add(pawn);
        }
        for (int32 frame = 0; frame < 5; ++frame) TickServer();
    }
    UQTrait* ShockOf(int32 index) const { return m_pawns[index]->GetTraitByName(FName("QTrait_Shocked")); }
    void StartChain() { StartShockOn(0); }
    void StartShockOn(int32 index)
    {
        FQS_TraitExecutionData data;
        data.m_nameParam1 = ShockBenchRow;
        data.m_actorParam1 = m_causer;
        ShockOf(index)->ActivateTrait(data);
    }
    int32 NumShocked() const
    {
        int32 shocked = 0;
        for (int32 i = 0; i < m_pawns.Num(); ++i) shocked += ShockOf(i)->IsTraitRunning() ? 1 : 0;
        return shocked;
    }
    bool LastShocked() const { return ShockOf(m_pawns.Num() - 1)->IsTraitRunning(); }
    // Ends every shock; an attempt still armed runs first (an attempt outlives its shock's finish).
    void EndAll()
    {
        for (int32 pass = 0; pass < 2; ++pass)
        {
            TickServer();
            for (int32 i = 0; i < m_pawns.Num(); ++i) ShockOf(i)->FinishTraitIfRunning();
        }
        TickServer();
    }
    // The trait the target search of the second benchmark runs on: pawn index's.
    UQTrait_WeaponEffectShock* ShockTraitOf(int32 index) const { return Cast<UQTrait_WeaponEffectShock>(ShockOf(index)); }
    int32 NumPawns() const { return m_pawns.Num(); }

private:
    AQBenchShockPawn* m_causer = nullptr;
    TArray<AQBenchShockPawn*> m_pawns;
};
}  // namespace

IMPLEMENT_CLASS(UQBenchShock, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(AQBenchShockPawn, "/Script/RKGameBench", CLASS_None)
IMPLEMENT_CLASS(AQBenchShockGameInfo, "/Script/RKGameBench", CLASS_None)

static void BM_ShockSpreadingThroughPawns(benchmark::State& state)
{
    FShockSpreadingSession session(static_cast<int32>(state.range(0)), static_cast<int32>(state.range(0)));
    // a jump a frame, with a margin for the frames the first start and the last jump take
    const int32 maxFrames = session.NumPawns() + 10;
    int64 chains = 0;
    int64 frames = 0;
    int64 reached = 0;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const double start = FPlatformTime::Seconds();
        session.StartChain();
        int32 frame = 0;
        for (; frame < maxFrames && !session.LastShocked(); ++frame) session.TickServer();
        seconds += FPlatformTime::Seconds() - start;
        state.PauseTiming();
        reached += session.NumShocked();
        frames += frame;
        ++chains;
        session.EndAll();
        state.ResumeTiming();
    }
    const double jumps = static_cast<double>(reached - chains);
    state.counters["pawns"] = session.NumPawns();
    state.counters["pawns_reached"] = chains > 0 ? static_cast<double>(reached) / static_cast<double>(chains) : 0.0;
    state.counters["frames_per_chain"] = chains > 0 ? static_cast<double>(frames) / static_cast<double>(chains) : 0.0;
    // the whole server frame per jump, the 250 pawns' tick included
    state.counters["frame_us_per_jump"] = jumps > 0.0 ? seconds * 1e6 / jumps : 0.0;
    state.counters["server_ms_per_frame"] = frames > 0 ? seconds * 1000.0 / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_ShockSpreadingThroughPawns)->ArgNames({"pawns"})->Arg(250)->Unit(benchmark::kMillisecond)->MinTime(BenchMinTime(2.0));

// The target search alone: a shocked pawn in the middle of a crowd of 250 (16 a row, a metre apart)
// looks for its nearest enemy; the search box holds it and its eight neighbours.
static void BM_ShockSpreadTargetSearch(benchmark::State& state)
{
    FShockSpreadingSession session(static_cast<int32>(state.range(0)), 16);
    const int32 middle = 8 * 16 + 8;
    session.StartShockOn(middle);
    UQTrait_WeaponEffectShock* shock = session.ShockTraitOf(middle);
    int64 found = 0;
    for (auto _ : state)
    {
        AQPawn* target = nullptr;
        found += shock->FindClosestValidSpreadTarget(target) ? 1 : 0;
        benchmark::DoNotOptimize(target);
    }
    state.counters["found"] = state.iterations() > 0 ? static_cast<double>(found) / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_ShockSpreadTargetSearch)->ArgNames({"pawns"})->Arg(250)->Unit(benchmark::kMicrosecond);
