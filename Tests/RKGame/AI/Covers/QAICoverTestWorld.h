// A nav-mesh world for cover: the 4000 x 4000 floor (physics and navigation) with one wall
// X [480, 520], Y [-1000, -600], 300 high; a combat zone of 6000 x 6000 over it; a human agent at
// (-1000, 0) with its take-cover and cover-evaluation components and the cover tuning below, in
// combat with a player standing at (1000, 0).
#pragma once

#include "RKGame/AI/Navigation/QAINavTestWorld.h"

#include "AI/Covers/QAITakeCoverComponent.h"
#include "AI/Covers/QCoverEvaluationComponent.h"
#include "AI/Covers/QCoverpointComponent.h"
#include "AI/Sensors/QAISensorVisionComponent.h"
#include "AI/World/QAICombatZone.h"
#include "Components/CapsuleComponent.h"
#include "Engine/Level.h"
#include "TestUtilities/TestGeometry.h"

#include <gtest/gtest.h>

namespace QAICoverTest
{
inline const FBox Wall(FVector(480.0f, -1000.0f, 0.0f), FVector(520.0f, -600.0f, 300.0f));
inline const FVector AgentFeet(-1000.0f, 0.0f, 0.0f);
inline const FVector PlayerFeet(1000.0f, 0.0f, 0.0f);

inline FQS_CharacterDataTableRow CoverRow()
{
    FQS_CharacterDataTableRow row;
    row.m_roamingMovementSpeed = row.m_searchingMovementSpeed = row.m_combatMovementSpeed = 300.0f;
    row.m_combatDistanceFallback = 300.0f;
    row.m_ratingCoverTargetIsVisible = 10.0f;
    row.m_ratingCoverDistToCover = 5.0f;
    row.m_ratingCoverFacingTarget = 3.0f;
    row.m_ratingCoverCurrentCover = 2.0f;
    row.m_coverSpotFaceAngle = 60.0f;
    row.m_coverDistanceRating = 2000.0f;
    row.m_combatDistanceCoverMin = 500.0f;
    row.m_combatDistanceCoverMax = 1500.0f;
    row.m_minCoverCombatDistanceCantReachTarget = 0.0f;
    row.m_maxCoverCombatDistanceCantReachTarget = 3000.0f;
    row.m_minOutOfCoverTime = 5.0f;
    row.m_maxCoverTime = 8.0f;
    return row;
}
}  // namespace QAICoverTest

class FQAICoverTestWorld
{
public:
    static constexpr float Frame = 1.0f / 30.0f;

    FQAICoverTestWorld()
    {
        UWorld* world = GetWorld();
        world->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, 0.0f, -50.0f), FVector(2000.0f, 2000.0f, 50.0f)));
        world->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(QAICoverTest::Wall.GetCenter(), QAICoverTest::Wall.GetExtent(), FName("Wall")));
        FNavMeshBuildInput input = QAINavTest::MakeFloorInput();
        input.AddBox(QAICoverTest::Wall);
        m_built = m_nav.Build(input);
        m_zone = SpawnZone(FVector::ZeroVector, FVector(3000.0f, 3000.0f, 500.0f));
        m_player = m_nav.SpawnPlayer(QAICoverTest::PlayerFeet);
        // the game's traces of sight hit a pawn's body (its mesh's physics); the test pawn has no mesh
        // asset, so its capsule stands in for the body
        m_player->GetCapsuleComponent()->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);
        m_controller = SpawnCoverAgent(QAICoverTest::AgentFeet);
        m_pawn = m_controller->GetPawnAI();
        m_takeCover = m_pawn->GetTakeCoverComponent();
        m_evaluator = m_takeCover ? m_takeCover->m_coverEvaluationComponent : nullptr;
        Tick(3);  // world time leaves 0
    }
    UWorld* GetWorld() const { return m_nav.GetWorld(); }
    float Now() const { return GetWorld()->GetTimeSeconds(); }
    void Tick(int32 frames = 1)
    {
        for (int32 i = 0; i < frames; ++i) GetWorld()->Tick(LEVELTICK_All, Frame);
    }

    // A combat zone (a volume of halfExtent around location) that joined the AI world.
    AQAICombatZone* SpawnZone(const FVector& location, const FVector& halfExtent)
    {
        AQAICombatZone* zone = GetWorld()->SpawnActorDeferred<AQAICombatZone>(AQAICombatZone::StaticClass(), FTransform(location));
        zone->SetBrushBounds(FBox(-halfExtent, halfExtent));
        zone->FinishSpawning(FTransform(location));
        return zone;
    }
    // An agent with the two cover components, the cover tuning, in combat with the player.
    AQAIController* SpawnCoverAgent(const FVector& feet)
    {
        AQAIController* controller = m_nav.SpawnAgent(feet);
        AQPawnAI* pawn = controller->GetPawnAI();
        NewObject<UQCoverEvaluationComponent>(pawn, UQCoverEvaluationComponent::StaticClass(), FName("CoverEvaluation"))->RegisterComponent();
        NewObject<UQAITakeCoverComponent>(pawn, UQAITakeCoverComponent::StaticClass(), FName("TakeCover"))->RegisterComponent();
        GiveRow(pawn, QAICoverTest::CoverRow());
        pawn->SetStanceInternal(QAIS_InCombat);
        pawn->m_currentAttackTarget = m_player;
        return controller;
    }
    // The pawn's components take the row (the pawn hands its own row the same way).
    static void GiveRow(AQPawnAI* pawn, const FQS_CharacterDataTableRow& row)
    {
        pawn->GetAIController()->SetCharacterData(row);
        TArray<UActorComponent*> components;
        pawn->GetComponents(components);
        for (UActorComponent* component : components)
            if (IQInterface_CharacterData* user = Cast<IQInterface_CharacterData>(component)) user->UpdateFromCharacterData(row);
    }
    // A cover point component on an actor of its own at location, facing yaw; it registers as it
    // initialises.
    UQCoverpointComponent* PlaceCoverPoint(const FVector& location, float yaw, QE_AICoverType type = QE_AICoverType::CoverHorizontal)
    {
        AActor* actor = m_nav.SpawnMarker(location);
        actor->SetActorRotation(FRotator(0.0f, yaw, 0.0f));
        UQCoverpointComponent* point = NewObject<UQCoverpointComponent>(actor, UQCoverpointComponent::StaticClass(), FName("Cover"));
        point->m_coverType = type;
        point->SetupAttachment(actor->GetRootComponent());
        point->RegisterComponent();
        return point;
    }
    // The zone's copy of the cover point placed at location (added now when it is not there yet).
    FQAICoverPoint* Cover(const FVector& location, float yaw)
    {
        for (FQAICoverPoint& point : m_zone->m_coverPoints)
            if (point.m_location.Equals(location, 1.0f)) return &point;
        const int32 before = m_zone->GetCoverPointCount();
        m_nav.m_aiWorld->AddCoverPoint(location, FRotator(0.0f, yaw, 0.0f), QE_AICoverType::CoverHorizontal);
        return m_zone->GetCoverPointCount() > before ? &m_zone->m_coverPoints.Last() : nullptr;
    }
    int32 IndexOf(const FQAICoverPoint* cover) const { return cover ? static_cast<int32>(cover - m_zone->m_coverPoints.GetData()) : -1; }
    FQAICoverPointRef RefOf(const FQAICoverPoint* cover) const { return FQAICoverPointRef(m_zone, IndexOf(cover)); }

    FQAINavTestWorld m_nav;
    bool m_built = false;
    AQAICombatZone* m_zone = nullptr;
    AQPawnPlayer* m_player = nullptr;
    AQAIController* m_controller = nullptr;
    AQPawnAI* m_pawn = nullptr;
    UQAITakeCoverComponent* m_takeCover = nullptr;
    UQCoverEvaluationComponent* m_evaluator = nullptr;
};
