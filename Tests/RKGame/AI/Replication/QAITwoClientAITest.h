// Two clients and a server with the test floor, the AI world's navigation mesh over its middle and
// agents as the AI world's spawning leaves them: the base of the AI tests seen on two clients.
#pragma once

#include "AI/Controllers/QAIController.h"
#include "AI/Pathfinding/QAIPathFollowerComponent.h"
#include "AI/Pathfinding/QRecastNavMesh.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/Targets/QAITargetListComponent.h"
#include "AI/World/QAIWorld.h"
#include "Navigation/NavMeshBuilder.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "TestUtilities/TestGeometry.h"

class FQAITwoClientAITest : public FGameFrameworkNetTest
{
protected:
    static constexpr float FloorTopZ = -100.0f;  // the top of the test floor

    void SetUpWithGameMode(UClass* gameModeClass)
    {
        FGameFrameworkNetTest::SetUp();
        m_gameModeClass = gameModeClass;
        m_populateServer = [](UWorld& world) { AddTestFloor(*world.PersistentLevel); };
    }

    // The AI world's mesh over the floor's middle.
    bool BuildNavMesh()
    {
        AQAIWorld* aiWorld = AQAIWorld::GetInstance(ServerWorld());
        if (!aiWorld) return false;
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQRecastNavMesh* navMesh = ServerWorld()->SpawnActor<AQRecastNavMesh>(AQRecastNavMesh::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        navMesh->RegisterAllAreaClasses();
        FNavMeshBuildInput input;
        const float z = FloorTopZ;
        input.AddQuad(FVector(-3000, -3000, z), FVector(3000, -3000, z), FVector(3000, 3000, z), FVector(-3000, 3000, z));
        TSharedPtr<FRecastNavMeshData> data = FNavMeshBuilder::Build(input, navMesh->GetBuildSettings());
        navMesh->SetNavMeshData(data);
        return data.IsValid() && aiWorld->GetNavMesh(0) == navMesh;  // the mesh registered itself as it spawned
    }

    // An agent as the AI world's spawning leaves it: possessed, with its row, spawned and active.
    template <typename TPawn>
    TPawn* SpawnAgent(const FVector& feet)
    {
        TPawn* pawn = SpawnReplicated<TPawn>(feet + FVector(0, 0, 90));
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), feet, FRotator::ZeroRotator, params);
        NewObject<UQAITargetListComponent>(controller, UQAITargetListComponent::StaticClass(), FName("TargetList"))->RegisterComponent();
        NewObject<UQAIPathFollowerComponent>(controller, UQAIPathFollowerComponent::StaticClass(), FName("PathFollower"))->RegisterComponent();
        controller->Possess(pawn);
        FQS_CharacterDataTableRow row;
        row.m_roamingMovementSpeed = 300.0f;
        row.m_combatMovementSpeed = 450.0f;
        controller->SetCharacterData(row);
        pawn->m_spawningState = QE_DecidedSpawningState::Runtime;
        pawn->SetIsActive();
        return pawn;
    }

private:
    // these agents are about what both clients see; the director would take back a calm agent that no
    // player stands within its radius of
    FScopedAISpawningMode m_spawningMode{QAISpawningMode_Automation};
};
