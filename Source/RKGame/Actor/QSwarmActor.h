// AQSwarmActor: moves the actors attached to it as a flock (birds, bats, flies). Every member keeps a
// rotation and a speed; each step it steers toward or away from attractor volumes, keeps apart from,
// closes up with and aligns to its nearest flock mates, levels its roll, then flies on along its new
// heading. A member that was hit stops caring about attractors, dives, and pulls the others after it.
//
// The actor has no tick and no replicated state: its script calls ResetSwarm, TickSwarm and
// ChildActorHit, and the flock moves on whichever machine calls them. The random acceleration and the
// trees' pivots draw from FMath::Rand, so a seeded generator reproduces a step exactly.
#pragma once

#include "Actor/QSwarmAttractor.h"
#include "Actor/QSwarmKDTree.h"
#include "Core/Containers/Map.h"
#include "Core/Math/Quat.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/Actor.h"

struct FQSwarmEntity
{
    TWeakObjectPtr<AActor> Actor;  // a member destroyed since the last reset is skipped by the steps
    FQuat Rotation = FQuat::Identity;
    float Speed = 0.0f;
    int32 HitState = 0;  // 0 flying, 1 hit
};

class AQSwarmActor : public AActor
{
    DECLARE_CLASS(AQSwarmActor, AActor)

public:
    static constexpr int32 HitStateFlying = 0;
    static constexpr int32 HitStateHit = 1;
    // Attractors each member looks at per step.
    static constexpr int32 AttractorsPerMember = 4;
    // Steering within this angle of the heading (5 degrees) neither turns nor slows a member.
    static constexpr float MinTurnAngle = 0.08726646f;
    // Speed lost per second per unit of speed.
    static constexpr float SpeedDrag = 0.2f;

    explicit AQSwarmActor(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- script entries ----------------------------------------------------------------------
    // Rebuilds the members from the actors attached now (each once, in attachment order).
    void ResetSwarm();
    // One step of deltaTime seconds, simulated as at most 1 and at least 0.
    void TickSwarm(float DeltaTime);
    // Marks HitActor [opt] as hit when it is a member; it stays hit until the next reset.
    void ChildActorHit(AActor* HitActor);

    const TArray<FQSwarmEntity>& GetSwarmEntities() const { return m_swarmEntities; }

    // ---- tuning (editable on defaults and instances) -------------------------------------------
    float EntityDistance = 50.0f;
    float InitialVelocity = 100.0f;
    float MaxAcceleration = 100.0f;
    float MinAcceleration = 10.0f;
    bool Restrict2D = false;
    float CollisionAvoidanceWeight = 1.0f;
    float CohesionWeight = 1.0f;
    float AlignmentWeight = 1.0f;
    float HorizontalLevelingAgility = 1.0f;  // radians per second; 0: no levelling
    float Agility = 1.0f;                    // radians per second
    float FOVDegree = 360.0f;
    float HitAttractionWeight = 1.0f;
    float HitFallScale = 1.0f;
    int32 FlockSize = 4;  // nearest members considered, the member itself included
    TArray<FQSwarmAttractor> SwarmAttractors;

private:
    struct FStepConstants
    {
        float DeltaTime = 0.0f;
        float EntityDistanceSquared = 0.0f;
        float CosHalfFOV = 0.0f;
    };
    void BuildEntityTree();
    void BuildAttractorTree();
    void StepEntity(int32 index, const FStepConstants& constants);
    // Adds the pull of the nearest attractors to the steering sum.
    void AddAttractorSteering(const FVector& position, FVector& steering, float& weight);
    // Flock terms; returns the acceleration.
    float AddFlockSteering(int32 index, const FVector& position, const FVector& forward, FVector& steering, float& weight,
                           const FStepConstants& constants);

    TArray<FQSwarmEntity> m_swarmEntities;
    TMap<AActor*, int32> m_entityIndexByActor;
    FQSwarmKDTree m_entityTree;
    FQSwarmKDTree m_attractorTree;
    TArray<FQSwarmKDTree::FResult> m_queryResults;
    TArray<FQSwarmAttractor> m_stepAttractors;  // hit members, then copies of SwarmAttractors
};
