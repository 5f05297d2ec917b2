// The replication hooks of actors and components: their base replicated properties and relevancy.
#include "Engine/Actor.h"
#include "Components/PrimitiveComponent.h"
#include "GameFramework/RepMovement.h"
#include "Physics/PhysScene.h"
#include "Physics/RigidBodyErrorCorrection.h"
#include "Engine/ActorComponent.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "Net/NetDriver.h"
#include "Net/UnrealNetwork.h"

void AActor::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    // marked by their setters (SetActorHiddenInGame, SetOwner); bCanBeDamaged and Instigator are
    // written in place by many callers and stay compared
    FDoRepLifetimeParams marked;
    marked.bIsPushBased = true;
    DOREPLIFETIME_WITH_PARAMS(AActor, bHidden, marked);
    DOREPLIFETIME(AActor, bCanBeDamaged);
    DOREPLIFETIME_WITH_PARAMS(AActor, Owner, marked);
    DOREPLIFETIME(AActor, Instigator);
}

// Corrects the physics body only when the root is a primitive whose valid body is simulating here.
// In every other case the velocities and sleep flag are dropped and just location and rotation are
// applied.
void AActor::PostNetReceivePhysicState(const FRepMovement& state)
{
    UPrimitiveComponent* root = Cast<UPrimitiveComponent>(RootComponent);
    FPhysScene* scene = root ? root->GetPhysicsScene() : nullptr;
    const FPhysicsBodyHandle body = root ? root->GetBodyHandle() : FPhysicsBodyHandle();
    if (!scene || !scene->IsValidBody(body) || !scene->IsSimulatingPhysics(body))
    {
        PostNetReceiveTransform(state.Location, state.Rotation);
        return;
    }
    FRigidBodyState target;
    target.Position = state.Location;
    target.Quaternion = state.Rotation.Quaternion();
    target.LinVel = state.LinearVelocity;
    target.AngVel = state.AngularVelocity;
    target.bSleeping = state.bSimulatedPhysicSleep;
    UE::Physics::ApplyRigidBodyState(*scene, body, target, FRigidBodyErrorCorrection(), GetName());
}

// The first test that matches decides, so the order matters: bAlwaysRelevant or ownership wins
// even over bOnlyRelevantToOwner and bHidden.
bool AActor::IsNetRelevantFor(const AActor* realViewer, const AActor* viewTarget, const FVector& srcLocation) const
{
    if (bAlwaysRelevant || IsOwnedBy(viewTarget) || IsOwnedBy(realViewer) || this == viewTarget ||
        (viewTarget && static_cast<const AActor*>(viewTarget->GetInstigator()) == this))
    {
        return true;
    }
    // The owner's answer is final: this actor's own hidden flag and cull distance are not
    // consulted.
    if (bNetUseOwnerRelevancy && Owner) return Owner->IsNetRelevantFor(realViewer, viewTarget, srcLocation);
    // Owners have already returned true above, so whoever gets here is not one.
    if (bOnlyRelevantToOwner) return false;
    if (const AActor* parent = GetAttachParentActor())
    {
        // An attached actor likewise takes its parent's answer. The self check prevents endless
        // recursion.
        if (parent != this) return parent->IsNetRelevantFor(realViewer, viewTarget, srcLocation);
    }
    // A hidden actor that has a root and collision enabled still goes on to the distance test.
    if (bHidden && (!RootComponent || !GetActorEnableCollision())) return false;
    if (!RootComponent) return false;
    // Both sides are squared, which avoids a root: a limit of 10000 means closer than 100 units,
    // with exactly 100 excluded.
    return FVector::DistSquared(GetActorLocation(), srcLocation) < NetCullDistanceSquared;
}

// Scales NetPriority by the time passed, so a waiting actor keeps rising. With NetPriority 1 and
// time 0.5 the result is 2.0 for the viewer or its instigator, 0.5 in front and 0.1 behind.
float AActor::GetNetPriority(const FVector& viewPos, const FVector& viewDir, AActor* viewer, UActorChannel* /*channel*/, float time,
                             bool /*bLowBandwidth*/) const
{
    float weight = time;
    if (viewer && (viewer == this || (GetInstigator() && static_cast<const AActor*>(GetInstigator()) == viewer)))
    {
        weight *= 4.0f;
    }
    else if (RootComponent && !viewDir.IsNearlyZero())
    {
        const FVector toActor = GetActorLocation() - viewPos;
        // what the viewer turns its back on can wait
        if (!toActor.IsNearlyZero() && FVector::DotProduct(toActor.GetSafeNormal(), viewDir.GetSafeNormal()) < 0.0f) weight *= 0.2f;
    }
    return NetPriority * weight;
}

UNetConnection* AActor::GetNetConnection() const
{
    UNetDriver* driver = GetNetDriver();
    return driver ? driver->GetOwningConnection(this) : nullptr;
}

// Null without a world, which GetNetConnection passes on as a null connection.
UNetDriver* AActor::GetNetDriver() const
{
    UWorld* world = GetWorld();
    return world ? world->GetNetDriver() : nullptr;
}

// The base component registers no properties of its own.
void UActorComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
}
