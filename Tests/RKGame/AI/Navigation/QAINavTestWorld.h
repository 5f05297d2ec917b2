// A dedicated-server world with the game's mode, its AI world and one game navigation mesh built
// from geometry the test gives, plus AI agents whose controllers carry a path follower.
//
// The route map (MakeRouteInput): a 4000 x 4000 floor at Z 0; a block X [-200, 200], Y [-1200, 1200]
// and a second one X [-200, 200], Y [1500, 2000], both 300 high, so that between them a corridor
// X [-200, 200], Y [1200, 1500] is the short way from West to East; the long way goes round the
// south end of the first block.
#pragma once

#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pathfinding/QNavAreaComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIWorld.h"
#include "Navigation/NavMeshBuilder.h"
#include "Navigation/NavigationSystem.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

namespace QAINavTest
{
inline const FVector West(-1000.0f, 600.0f, 0.0f);
inline const FVector East(1000.0f, 600.0f, 0.0f);
inline const FBox Corridor(FVector(-200.0f, 1200.0f, -50.0f), FVector(200.0f, 1500.0f, 50.0f));

inline FNavMeshBuildInput MakeFloorInput()
{
    FNavMeshBuildInput input;
    input.AddQuad(FVector(-2000, -2000, 0), FVector(2000, -2000, 0), FVector(2000, 2000, 0), FVector(-2000, 2000, 0));
    return input;
}

inline FNavMeshBuildInput MakeRouteInput()
{
    FNavMeshBuildInput input = MakeFloorInput();
    input.AddBox(FBox(FVector(-200, -1200, 0), FVector(200, 1200, 300)));
    input.AddBox(FBox(FVector(-200, 1500, 0), FVector(200, 2000, 300)));
    return input;
}

// Which way round the first block a path goes.
enum class ERoute
{
    None,
    North,  // through the corridor
    South,
};

inline ERoute RouteOf(const FNavMeshPath* path)
{
    if (!path) return ERoute::None;
    for (const FNavPathPoint& point : path->PathPoints)
    {
        if (point.Location.Y > 1200.0f) return ERoute::North;
        if (point.Location.Y < -1200.0f) return ERoute::South;
    }
    return ERoute::None;
}
}

namespace QAINavTest
{
// A player's pawn standing at feet in world, controlled and on the players' team.
inline AQPawnPlayer* SpawnControlledPlayer(UWorld* world, const FVector& feet, const FRotator& rotation = FRotator::ZeroRotator)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPlayerController* controller = world->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    AQPawnPlayer* pawn = world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), feet + FVector(0, 0, 90), rotation, params);
    controller->Possess(pawn);
    pawn->SetTeamIndex(QTI_TeamPlayers);
    return pawn;
}
}  // namespace QAINavTest

class FQAINavTestWorld
{
public:
    FQAINavTestWorld()
    {
        UWorld* world = m_base.m_world;
        m_gameMode = world->SpawnActor<AQTestGameInfo>();
        world->AuthorityGameMode = m_gameMode;
        m_aiWorld = world->SpawnActor<AQAIWorld>();
        m_gameMode->m_aiWorld = m_aiWorld;
        m_navMesh = world->SpawnActor<AQRecastNavMesh>();  // registers itself with the AI world
        m_navMesh->RegisterAllAreaClasses();
    }
    UWorld* GetWorld() const { return m_base.m_world; }

    // The mesh (the world's own by default) from the geometry and whatever the world's actors export
    // (area boxes, links).
    bool Build(FNavMeshBuildInput input, AQRecastNavMesh* mesh = nullptr)
    {
        if (!mesh) mesh = m_navMesh;
        if (UNavigationSystem* navigation = UNavigationSystem::GetNavigationSystem(GetWorld()))
        {
            FNavMeshBuildInput exported;
            navigation->GatherBuildInput(*mesh, exported);
            input.AreaModifiers.Append(exported.AreaModifiers);
            input.Links.Append(exported.Links);
        }
        TSharedPtr<FRecastNavMeshData> data = FNavMeshBuilder::Build(input, mesh->GetBuildSettings());
        mesh->SetNavMeshData(data);
        return data.IsValid();
    }
    // An actor whose root stands at location (a hazard, a goal to walk to).
    AActor* SpawnMarker(const FVector& location)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AActor* actor = GetWorld()->SpawnActor<AActor>(AActor::StaticClass(), location, FRotator::ZeroRotator, params);
        USceneComponent* root = NewObject<USceneComponent>(actor, USceneComponent::StaticClass(), FName("Root"));
        actor->SetRootComponent(root);
        root->RegisterComponent();
        root->SetWorldLocation(location);
        return actor;
    }

    // An actor holding one area box over box (world space) painted with areaClass.
    UQNavAreaComponent* PaintArea(const FBox& box, UClass* areaClass)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AActor* actor = GetWorld()->SpawnActor<AActor>(AActor::StaticClass(), box.GetCenter(), FRotator::ZeroRotator, params);
        UQNavAreaComponent* area = NewObject<UQNavAreaComponent>(actor, UQNavAreaComponent::StaticClass(), FName("Area"));
        actor->SetRootComponent(area);
        area->RegisterComponent();
        area->SetWorldLocation(box.GetCenter());
        area->SetBoxExtent(box.GetExtent(), false);
        area->m_navAreaDefinition = areaClass;
        return area;
    }

    // A controller with a path follower possessing a new AI pawn standing on the floor at feet.
    AQAIController* SpawnAgent(const FVector& feet)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPawnAI* pawn = GetWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), feet + FVector(0, 0, 90), FRotator::ZeroRotator, params);
        pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
        AQAIController* controller = GetWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), feet, FRotator::ZeroRotator, params);
        NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
        NewObject<UQAIPathFollowerComponent>(controller, UQAIPathFollowerComponent::StaticClass(), FName("PathFollower"))->RegisterComponent();
        controller->Possess(pawn);
        return controller;
    }
    // A player's pawn standing at feet, controlled and on the players' team.
    AQPawnPlayer* SpawnPlayer(const FVector& feet, const FRotator& rotation = FRotator::ZeroRotator)
    {
        return QAINavTest::SpawnControlledPlayer(GetWorld(), feet, rotation);
    }
    static UQAIPathFollowerComponent* Follower(const AQAIController* controller) { return controller->GetPathFollowerComponent(); }

    FLogCapture m_logs;
    FQAIBehaviorTestWorld m_base{"/Game/Tests/NavMap"};
    AQTestGameInfo* m_gameMode = nullptr;
    AQAIWorld* m_aiWorld = nullptr;
    AQRecastNavMesh* m_navMesh = nullptr;
};
