// UPhysicsConstraintComponent: a joint between the bodies of two actors (a bone of each actor's root
// component, or its single body), made in the world's physics scene when the component initialises
// its constraint. A breakable joint that lets go fires OnConstraintBroken with ConstraintIndex once;
// the joint goes when the component is unregistered or destroyed.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/SceneComponent.h"
#include "Physics/ConstraintInstance.h"
#include "Physics/PhysicsConstraintHandle.h"

class AActor;
class FPhysScene;
class UWorld;
struct FConstraintBrokenEvent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FConstraintBrokenSignature, int32, constraintIndex);

class UPhysicsConstraintComponent : public USceneComponent
{
    DECLARE_CLASS(UPhysicsConstraintComponent, USceneComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Makes the joint between the two actors' bodies at the second body's current place, replacing
    // one made before. Nothing (a warning) without a world, both actors or a body of each.
    void InitComponentConstraint();
    // Lets go of the joint; nothing fires.
    void TermComponentConstraint();
    bool HasConstraint() const { return m_constraint.IsValid(); }
    bool IsBroken() const;

    void SetConstrainedActors(AActor* actor1, AActor* actor2);
    void SetLinearBreakable(bool bBreakable, float threshold);
    // No relative motion along any axis nor about any (the joint welds the two bodies).
    void LockAllMotions();

    void OnUnregister() override;
    void OnComponentDestroyed(bool bDestroyingHierarchy) override;

    TWeakObjectPtr<AActor> ConstraintActor1;
    TWeakObjectPtr<AActor> ConstraintActor2;
    int32 ConstraintIndex = 0;
    FConstraintInstance ConstraintInstance;  // ConstraintBone1 and ConstraintBone2 name the bones
    FConstraintBrokenSignature OnConstraintBroken;

private:
    void HandleBroken(const FConstraintBrokenEvent& event);

    FPhysicsConstraintHandle m_constraint;
    FPhysScene* Scene() const;

    TWeakObjectPtr<UWorld> m_world;  // whose scene holds the joint
    FDelegateHandle m_brokenHandle;
};
