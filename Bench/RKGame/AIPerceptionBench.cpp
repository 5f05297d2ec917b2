// The AI's perception at scale: 250 AI agents on a 4000 x 4000 floor with a few walls (physics and
// navigation), each controller with its vision, hearing and nearby-enemies sensors, sensing 4
// players who stand among them. One iteration is one server frame of perception: the AI world's
// tick (the global query component updates m_numVisionCompUpdatesPerTick vision sensors in turn)
// and every nearby-enemies sensor's tick, with the clock advanced by 1/60 s. The counter
// traces_per_frame is the line traces vision made per frame; the argument is the number of vision
// updates per frame (15, the game's setting, and 250: every sensor every frame).
#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Sensors/QAISensorNearbyEnemiesComponent.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIGlobalQueryComponent.h"
#include "AI/World/QAIWorld.h"
#include "AI/World/QAIWorldZone.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameInfo.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "Navigation/NavMeshBuilder.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/TestGeometry.h"

#include <benchmark/benchmark.h>

namespace
{
// At most 256 agents fit the 16 x 16 spawn grid: a seventeenth row would lie at y = -1850 + 246 *
// 16 = 2086, past the floor's edge at 2000.
constexpr int32 PerceptionBenchAgents = 250;
// The position formula below yields four distinct corners; a fifth player (i = 4) would get the
// same spot as i = 2.
constexpr int32 PerceptionBenchPlayers = 4;

// Owns one complete scene: the constructor builds it, Frame() advances it by hand and the
// destructor tears it down. The world itself is never ticked here, so work that only its tick
// would drive stays out of the measurement.
class FPerceptionBenchWorld
{
public:
    explicit FPerceptionBenchWorld(int32 visionUpdatesPerTick)
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Bench/PerceptionMap");
        // The net mode is set before play begins, so everything spawned below starts out in a
        // dedicated server's world.
        m_world->SetNetMode(NM_DedicatedServer);
        m_world->InitializeActorsForPlay(FURL());
        m_world->BeginPlay();
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQGameInfo* gameMode = m_world->SpawnActor<AQGameInfo>(AQGameInfo::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        m_world->AuthorityGameMode = gameMode;
        // The AI world must exist before the navigation mesh is spawned further down, because the
        // mesh registers itself with it.
        m_aiWorld = m_world->SpawnActor<AQAIWorld>(AQAIWorld::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        gameMode->m_aiWorld = m_aiWorld;
        m_aiWorld->SetAIWorldZone(m_world->SpawnActor<AQAIWorldZone>(AQAIWorldZone::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params));
        // With 15 updates a frame, a round over 250 vision sensors takes about 17 frames, or 0.28
        // s on the world's clock; with 250 it takes one frame.
        m_aiWorld->m_globalQueryComponent->m_numVisionCompUpdatesPerTick = visionUpdatesPerTick;

        // walls across the floor hide some players from some agents
        m_world->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, 0.0f, -50.0f), FVector(2000.0f, 2000.0f, 50.0f)));
        FNavMeshBuildInput input;
        // The quad lies at z = 0, the top of the physics floor, whose box is centred at z = -50
        // with a half height of 50.
        input.AddQuad(FVector(-2000, -2000, 0), FVector(2000, -2000, 0), FVector(2000, 2000, 0), FVector(-2000, 2000, 0));
        // The four walls form a square ring around the players, open at the corners: one wall ends
        // at y = 700 while its neighbour starts at y = 860.
        const FBox walls[] = {FBox(FVector(-900, -700, 0), FVector(-860, 700, 300)), FBox(FVector(860, -700, 0), FVector(900, 700, 300)),
                              FBox(FVector(-700, 860, 0), FVector(700, 900, 300)), FBox(FVector(-700, -900, 0), FVector(700, -860, 300))};
        // Each wall goes into both the level's geometry and the navigation input, so traces and
        // the navigation mesh agree on where it stands.
        for (const FBox& wall : walls)
        {
            m_world->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(wall.GetCenter(), wall.GetExtent()));
            input.AddBox(wall);
        }
        AQRecastNavMesh* navMesh = m_world->SpawnActor<AQRecastNavMesh>(AQRecastNavMesh::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        navMesh->RegisterAllAreaClasses();  // the mesh registered itself with the AI world as it spawned
        navMesh->SetNavMeshData(FNavMeshBuilder::Build(input, navMesh->GetBuildSettings()));

        // All agents share this row. The corner agent at (-1850, -1850) is about 2192 from the
        // nearest player at (-300, -300), beyond the vision range of 2000, so distance as well as
        // walls separates some agents from the players.
        FQS_CharacterDataTableRow row;
        row.m_visionRange = 2000.0f;
        row.m_visionAngle = 90.0f;
        row.m_visionRangeClose = 150.0f;
        row.m_visionAngleClose = 60.0f;
        row.m_hearingRangeMultiplier = 1.0f;
        row.m_notifyAIRangeWalking = 600.0f;
        row.m_notifyAIRangeCrouching = 300.0f;
        row.m_hearPlayerWhileWalkingAngle = 60.0f;
        row.m_hearPlayerWhileCrouchingAngle = 30.0f;
        row.m_timeUntilNotifyAIWalking = 0.5f;
        row.m_timeUntilNotifyAICrouching = 2.0f;
        row.m_becomeInvisibleTime = 3.0f;
        AQAIWorldZone* zone = m_aiWorld->GetAIWorldZone();
        for (int32 i = 0; i < PerceptionBenchPlayers; ++i)
        {
            AQPlayerController* controller =
                m_world->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
            // The low bit of i picks the side in x and the next one the side in y: i = 1 gives
            // (300, -300), i = 2 gives (-300, 300).
            const FVector at(i % 2 ? 300.0f : -300.0f, i / 2 ? 300.0f : -300.0f, 90.0f);
            AQPawnPlayer* pawn = m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), at, FRotator::ZeroRotator, params);
            controller->Possess(pawn);
            pawn->SetTeamIndex(QTI_TeamPlayers);
            zone->AddTarget(pawn);
        }
        // a 16 x 16 grid (250 used), facing the middle give or take
        for (int32 i = 0; i < PerceptionBenchAgents; ++i)
        {
            // Columns come from i % 16 and rows from i / 16: the last agent, i = 249, is in column
            // 9 of row 15, at (364, 1840).
            const FVector feet(-1850.0f + 246.0f * (i % 16), -1850.0f + 246.0f * (i / 16), 0.0f);
            // Atan2 of the negated position points at the origin, and the second term turns the
            // agent by -60 to 59 degrees. It depends on i alone, so every run has the same scene:
            // i = 0 faces 45 - 60 = -15 degrees.
            const float yaw = FMath::RadiansToDegrees(FMath::Atan2(-feet.Y, -feet.X)) + float((i * 37) % 120 - 60);
            AQPawnAI* pawn = m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), feet + FVector(0, 0, 90), FRotator(0.0f, yaw, 0.0f), params);
            pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
            AQAIController* controller = m_world->SpawnActor<AQAIController>(AQAIController::StaticClass(), feet, FRotator::ZeroRotator, params);
            // AgentsWithTargets() reads the list through the controller, so each controller kept
            // in m_controllers needs one.
            NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
            NewObject<UQAIPathFollowerComponent>(controller, UQAIPathFollowerComponent::StaticClass(), FName("PathFollower"))->RegisterComponent();
            controller->Possess(pawn);
            pawn->m_finishedSpawning = true;
            controller->SetCharacterData(row);
            controller->UpdateCharacterData();
            // Agents join the same zone as the players, which makes 254 AddTarget calls in all.
            zone->AddTarget(pawn);
            m_controllers.Add(controller);
        }
        // Nothing above ticks the world, so its clock is set by hand; the first Frame() runs at 10
        // + 1/60 s.
        m_world->TimeSeconds = 10.0f;
    }
    // Collecting right after the destruction keeps this world's objects from lingering into the
    // next benchmark run, which builds its own.
    ~FPerceptionBenchWorld()
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    // Asks the AI world for its count instead of using m_controllers, so an agent that was spawned
    // but is not counted there also fails the setup.
    bool IsReady() const { return m_aiWorld && m_aiWorld->GetAIControllerCount() == PerceptionBenchAgents; }

    // The clock moves first, so the AI world and the sensors ticked after it see the same new
    // time. The step passed to both ticks must match the clock's.
    void Frame()
    {
        m_world->TimeSeconds += 1.0f / 60.0f;
        m_aiWorld->Tick(1.0f / 60.0f);
        for (AQAIController* controller : m_controllers)
        {
            controller->m_sensorNearbyEnemiesComponent->TickComponent(1.0f / 60.0f, LEVELTICK_All, nullptr);
        }
    }
    // How many agents have a player in their list.
    int32 AgentsWithTargets() const
    {
        int32 count = 0;
        for (const AQAIController* controller : m_controllers)
        {
            for (const FQAITarget& target : controller->GetTargetListComponent()->m_targets)
            {
                // One valid entry is enough: the break keeps an agent with several targets from
                // being counted more than once.
                if (target.IsValidTarget())
                {
                    ++count;
                    break;
                }
            }
        }
        return count;
    }

private:
    UWorld* m_world = nullptr;
    AQAIWorld* m_aiWorld = nullptr;
    // Filled once by the constructor and not owned: the controllers belong to the world and are
    // gone once it is destroyed.
    TArray<AQAIController*> m_controllers;
};
}  // namespace

static void BM_AIPerceptionFrame(benchmark::State& state)
{
    // The library may call this function several times while it settles on an iteration count;
    // each call builds a fresh scene outside the timed loop.
    FPerceptionBenchWorld bench(static_cast<int32>(state.range(0)));
    if (!bench.IsReady())
    {
        state.SkipWithError("the agents could not be set up");
        return;
    }
    // a warm-up second: the lists fill, the nearby sensors settle
    for (int32 i = 0; i < 60; ++i) bench.Frame();
    // The trace counter is static and keeps running across worlds and the warm-up, so only the
    // difference from this point belongs to the timed frames.
    const uint64 tracesBefore = UQAISensorVisionComponent::s_traceCount;
    for (auto _ : state) bench.Frame();
    const double frames = static_cast<double>(state.iterations());
    state.counters["traces_per_frame"] = static_cast<double>(UQAISensorVisionComponent::s_traceCount - tracesBefore) / frames;
    // A snapshot after the last frame, not an average; zero would mean that no agent held a valid
    // target at the end.
    state.counters["agents_with_targets"] = bench.AgentsWithTargets();
    state.counters["agents"] = PerceptionBenchAgents;
}
// The second argument equals PerceptionBenchAgents and has to follow it if that changes, or the
// case no longer updates every vision sensor each frame.
BENCHMARK(BM_AIPerceptionFrame)->Arg(15)->Arg(250)->Unit(benchmark::kMicrosecond);
