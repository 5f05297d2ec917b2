/*
 * Ties the root bodies of two actors together with one constraint in the physics scene and relays
 * its break to listeners. The actors, bones and limits are only stored by the setters;
 * InitComponentConstraint reads them, makes the joint and subscribes to the scene's break event.
 * From then on m_constraint, m_brokenHandle and m_world belong together, and
 * TermComponentConstraint clears all three. Unregistering and destroying both end in that same
 * call.
 */
#include "Components/PhysicsConstraintComponent.h"

#include "Components/PrimitiveComponent.h"
#include "Engine/Actor.h"
#include "Engine/World.h"
#include "Physics/ConstraintBrokenEvent.h"
#include "Physics/PhysScene.h"
#include "Physics/PhysicsLog.h"

IMPLEMENT_CLASS(UPhysicsConstraintComponent, "/Script/Engine", CLASS_None)

void UPhysicsConstraintComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("ConstraintActor1", &UPhysicsConstraintComponent::ConstraintActor1, CPF_Edit);
    c.Property("ConstraintActor2", &UPhysicsConstraintComponent::ConstraintActor2, CPF_Edit);
    c.Property("ConstraintIndex", &UPhysicsConstraintComponent::ConstraintIndex);
}

namespace
{
// The body of the actor's root component for the bone (its single body for a simple component).
FPhysicsBodyHandle ConstrainedBody(const AActor* actor, FName bone)
{
    const UPrimitiveComponent* root = actor ? Cast<UPrimitiveComponent>(actor->GetRootComponent()) : nullptr;
    return root ? root->GetBodyHandleForBone(bone) : FPhysicsBodyHandle();
}
}  // namespace

// Goes through the world remembered at creation, not GetWorld, so the joint is looked up and
// destroyed in the scene that made it. Null before a joint is made, after it is let go and once
// that world is gone.
FPhysScene* UPhysicsConstraintComponent::Scene() const
{
    UWorld* world = m_world.Get();
    return world ? world->GetPhysicsScene() : nullptr;
}

// Stored only: a joint that already exists keeps its bodies until InitComponentConstraint runs
// again. The same holds for the break threshold and the lock below.
void UPhysicsConstraintComponent::SetConstrainedActors(AActor* actor1, AActor* actor2)
{
    ConstraintActor1 = actor1;
    ConstraintActor2 = actor2;
}

void UPhysicsConstraintComponent::SetLinearBreakable(bool bBreakable, float threshold)
{
    ConstraintInstance.bLinearBreakable = bBreakable;
    ConstraintInstance.LinearBreakThreshold = threshold;
}

void UPhysicsConstraintComponent::LockAllMotions()
{
    ConstraintInstance.ConstraintType = EConstraintType::Fixed;
}

void UPhysicsConstraintComponent::InitComponentConstraint()
{
    // The old joint goes first, so a call that then fails leaves the component with no joint, not
    // with the former one.
    TermComponentConstraint();
    UWorld* world = GetWorld();
    FPhysScene* scene = world ? world->GetPhysicsScene() : nullptr;
    const FPhysicsBodyHandle body1 = ConstrainedBody(ConstraintActor1.Get(), ConstraintInstance.ConstraintBone1);
    const FPhysicsBodyHandle body2 = ConstrainedBody(ConstraintActor2.Get(), ConstraintInstance.ConstraintBone2);
    if (!scene || !scene->IsValidBody(body1) || !scene->IsValidBody(body2))
    {
        UE_LOG(LogPhysics, Warning, "UPhysicsConstraintComponent::InitComponentConstraint: %s has no body for bone %s of %s and bone %s of %s",
               *GetName(), *ConstraintInstance.ConstraintBone1.ToString(), ConstraintActor1.IsValid() ? *ConstraintActor1->GetName() : "None",
               *ConstraintInstance.ConstraintBone2.ToString(), ConstraintActor2.IsValid() ? *ConstraintActor2->GetName() : "None");
        return;
    }
    m_constraint = scene->CreateConstraintAtWorldFrame(ConstraintInstance, body1, body2, scene->GetBodyTransform(body2));
    // The world is remembered and the event bound only for a joint that was made, so after a
    // failure there is nothing to undo.
    if (!m_constraint.IsValid()) return;
    m_world = world;
    m_brokenHandle = scene->OnConstraintBroken.AddUObject(this, &UPhysicsConstraintComponent::HandleBroken);
}

void UPhysicsConstraintComponent::TermComponentConstraint()
{
    if (FPhysScene* scene = Scene())
    {
        if (m_brokenHandle.IsValid()) scene->OnConstraintBroken.Remove(m_brokenHandle);
        if (scene->IsValidConstraint(m_constraint)) scene->DestroyConstraint(m_constraint);
    }
    // The fields are cleared even when the scene is gone, which makes a second call harmless;
    // destroying a registered component can lead here twice.
    m_brokenHandle = FDelegateHandle();
    m_constraint.Reset();
    m_world.Reset();
}

bool UPhysicsConstraintComponent::IsBroken() const
{
    const FPhysScene* scene = Scene();
    return scene && scene->IsValidConstraint(m_constraint) && scene->IsConstraintBroken(m_constraint);
}

void UPhysicsConstraintComponent::HandleBroken(const FConstraintBrokenEvent& event)
{
    // The scene announces the breaks of all its constraints, so those of other components are
    // dropped by comparing handles.
    if (!m_constraint.IsValid() || event.Constraint != m_constraint) return;
    OnConstraintBroken.Broadcast(ConstraintIndex);
}

void UPhysicsConstraintComponent::OnUnregister()
{
    TermComponentConstraint();
    Super::OnUnregister();
}

void UPhysicsConstraintComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
    TermComponentConstraint();
    Super::OnComponentDestroyed(bDestroyingHierarchy);
}
