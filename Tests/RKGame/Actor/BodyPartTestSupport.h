// What the body-part and pooled-ragdoll tests share: a small AI pawn with a leg part, and the parts
// and ragdolls that count their releases. Skeleton: Root > Hip > Thigh_L > Foot_L, Hip > Spine.
#pragma once

#include "AI/Pawns/QPawnAI.h"
#include "Actor/QLimbBodyPartActor.h"
#include "Actor/QPooledRagdoll.h"
#include "RKGame/Actor/QActorPoolTestFixture.h"

class UMaterial;
class UPhysicsAsset;
class USkeletalMesh;
class UStaticMesh;

namespace BodyPartTest
{
USkeletalMesh* LegMesh(bool withPhysics = false);
UStaticMesh* NamedStaticMesh(const char* name);
}

class AQTestLimbPawn : public AQPawnAI
{
    DECLARE_CLASS(AQTestLimbPawn, AQPawnAI)
public:
    explicit AQTestLimbPawn(const FObjectInitializer& init);
    void PostInitializeComponents() override;
};

class AQTestLegPart : public AQLimbBodyPartActor
{
    DECLARE_CLASS(AQTestLegPart, AQLimbBodyPartActor)
public:
    explicit AQTestLegPart(const FObjectInitializer& init);
    // The base of its cloth slot (slot 1).
    static UMaterial* ClothBase();
    void PrepareAndReleaseActorToPool() override
    {
        Super::PrepareAndReleaseActorToPool();
        ++m_releases;
    }
    int32 m_releases = 0;
};

class AQTestRagdoll : public AQPooledRagdoll
{
    DECLARE_CLASS(AQTestRagdoll, AQPooledRagdoll)
public:
    using Super::Super;
    void OnActorReleasedToPool() override { ++m_releases; }
    int32 m_releases = 0;
};

class FQBodyPartTestBase : public FQActorPoolTestBase
{
protected:
    // A pooled world; the component pool serves only a world that is not a dedicated server.
    void StartPartWorld(ENetMode netMode, const char* commandLine = "")
    {
        StartWorld(commandLine);
        m_world->SetNetMode(netMode);
    }
    AQTestLimbPawn* SpawnPawn(const FVector& at = FVector(0.0f, 0.0f, 200.0f))
    {
        return m_world->SpawnActor<AQTestLimbPawn>(AQTestLimbPawn::StaticClass(), at, FRotator::ZeroRotator);
    }
    float Now() const { return m_world->GetTimeSeconds(); }
    // Ticks until the world's time reaches the moment.
    void RunUntil(float seconds)
    {
        while (m_world->GetTimeSeconds() + 1e-4f < seconds) TickFrames(1);
    }
};
