// What the AI benchmarks' server worlds share: the game mode's AI world, the game navigation mesh over
// a floor with walls (physics and navigation alike), a combat zone, a player's pawn the AI can see and
// AI agents whose controllers carry a target list and a path follower.
#pragma once

#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAICombatZone.h"
#include "AI/World/QAIWorld.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameInfo.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "Navigation/NavMeshBuilder.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/TestGeometry.h"

namespace QAIBench
{
inline FActorSpawnParameters NoFail()
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    return params;
}

// The game mode's AI world, spawned for it.
inline AQAIWorld* AddAIWorld(UWorld* world, AQGameInfo* gameMode)
{
    AQAIWorld* aiWorld = world->SpawnActor<AQAIWorld>(AQAIWorld::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, NoFail());
    if (gameMode) gameMode->m_aiWorld = aiWorld;
    return aiWorld;
}

// A square floor of halfSize around the origin at Z 0 and the walls, as level geometry and as the AI
// world's navigation mesh; the mesh, null when it could not be built.
inline AQRecastNavMesh* BuildFloorWithWalls(UWorld* world, float halfSize, const TArray<FBox>& walls)
{
    world->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, 0.0f, -50.0f), FVector(halfSize, halfSize, 50.0f)));
    FNavMeshBuildInput input;
    input.AddQuad(FVector(-halfSize, -halfSize, 0), FVector(halfSize, -halfSize, 0), FVector(halfSize, halfSize, 0), FVector(-halfSize, halfSize, 0));
    for (const FBox& wall : walls)
    {
        world->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(wall.GetCenter(), wall.GetExtent()));
        input.AddBox(wall);
    }
    AQRecastNavMesh* navMesh = world->SpawnActor<AQRecastNavMesh>(AQRecastNavMesh::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, NoFail());
    navMesh->RegisterAllAreaClasses();
    TSharedPtr<FRecastNavMeshData> data = FNavMeshBuilder::Build(input, navMesh->GetBuildSettings());
    navMesh->SetNavMeshData(data);
    return data.IsValid() ? navMesh : nullptr;
}

// A combat zone over bounds (world space) that joined the AI world.
inline AQAICombatZone* SpawnCombatZone(UWorld* world, const FBox& bounds)
{
    const FVector centre = bounds.GetCenter();
    AQAICombatZone* zone = world->SpawnActorDeferred<AQAICombatZone>(AQAICombatZone::StaticClass(), FTransform(centre));
    zone->SetBrushBounds(FBox(-bounds.GetExtent(), bounds.GetExtent()));
    zone->FinishSpawning(FTransform(centre));
    return zone;
}

// A player's pawn at feet on the players' team, possessed by controller; its capsule stands in for
// the body that sight traces hit, which a pawn without a mesh asset lacks.
inline AQPawnPlayer* SpawnPlayerPawn(UWorld* world, AController* controller, const FVector& feet)
{
    AQPawnPlayer* player = world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), feet + FVector(0, 0, 90), FRotator::ZeroRotator, NoFail());
    if (controller) controller->Possess(player);
    player->SetTeamIndex(QTI_TeamPlayers);
    player->GetCapsuleComponent()->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);
    return player;
}

// An AI agent of pawnClass standing at feet: its controller with a target list and a path follower.
inline AQAIController* SpawnAgent(UWorld* world, const FVector& feet, UClass* pawnClass = AQPawnAI::StaticClass())
{
    AQPawnAI* pawn = world->SpawnActor<AQPawnAI>(pawnClass, feet + FVector(0, 0, 90), FRotator::ZeroRotator, NoFail());
    if (!pawn) return nullptr;
    pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
    AQAIController* controller = world->SpawnActor<AQAIController>(AQAIController::StaticClass(), feet, FRotator::ZeroRotator, NoFail());
    NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
    NewObject<UQAIPathFollowerComponent>(controller, UQAIPathFollowerComponent::StaticClass(), FName("PathFollower"))->RegisterComponent();
    controller->Possess(pawn);
    return controller;
}
}  // namespace QAIBench
