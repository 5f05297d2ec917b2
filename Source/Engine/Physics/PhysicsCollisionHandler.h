// UPhysicsCollisionHandler: what a world does with the contacts its physics step began. The world
// makes one from its world settings' PhysicsCollisionHandlerClass and hands it, after every physics
// tick, one notification per pair of bodies that started touching where either body asked for hit
// events. The engine's own handling only stamps LastImpactSoundTime for a hard enough impact with a
// default sound (sounds are the audio module's); games subclass it for their contact effects.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Physics/PhysicsBodyHandle.h"

class AActor;
class UPhysicalMaterial;
class UPrimitiveComponent;

// One contact point, with the materials of both sides (either may be null).
struct FRigidBodyContactInfo
{
    FVector ContactPosition = FVector::ZeroVector;
    FVector ContactNormal = FVector::ZeroVector;  // from side 1 toward side 0
    float ContactPenetration = 0.0f;
    UPhysicalMaterial* PhysMaterial[2] = {nullptr, nullptr};
};

struct FCollisionImpactData
{
    TArray<FRigidBodyContactInfo> ContactInfos;
    FVector TotalNormalImpulse = FVector::ZeroVector;    // on side 0
    FVector TotalFrictionImpulse = FVector::ZeroVector;  // not measured here: zero
};

// One side of a collision.
struct FRigidBodyCollisionInfo
{
    TWeakObjectPtr<AActor> Actor;
    TWeakObjectPtr<UPrimitiveComponent> Component;
    FPhysicsBodyHandle Body;  // the body in the world's physics scene
    // The body's velocities as the contact began (the engine fills them); otherwise its current ones
    // are read from the scene.
    bool bHasImpactVelocity = false;
    FVector ImpactLinearVelocity = FVector::ZeroVector;   // cm/s
    FVector ImpactAngularVelocity = FVector::ZeroVector;  // rad/s
    int32 BodyIndex = -1;
    FName BoneName;
};

struct FCollisionNotifyInfo
{
    bool bCallEvent0 = false;  // side 0 asked for hit events
    bool bCallEvent1 = false;
    FRigidBodyCollisionInfo Info0;
    FRigidBodyCollisionInfo Info1;
    FCollisionImpactData RigidCollisionData;

    bool IsValidForNotify() const { return Info0.Component.IsValid() && Info1.Component.IsValid(); }
};

class UPhysicsCollisionHandler : public UObject
{
    DECLARE_CLASS(UPhysicsCollisionHandler, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // The world that made the handler (its outer); null for the class default object.
    UWorld* GetWorld() const override;
    // A frame's notifications, in the order the contacts began.
    virtual void HandlePhysicsCollisions(TArray<FCollisionNotifyInfo>& pendingNotifyInfos);
    virtual void HandlePhysicsCollisions_AssumesLocked(TArray<FCollisionNotifyInfo>& pendingNotifyInfos);
    // One impact: faster than ImpactThreshold at the first contact with a default sound set.
    virtual void DefaultHandleCollision(const FRigidBodyCollisionInfo& myInfo, const FRigidBodyCollisionInfo& otherInfo,
                                        const FCollisionImpactData& rigidCollisionData);

    // The world velocity (cm/s) of a side's body at a world point, as the contact began where the
    // notification knows it; false when the body is gone.
    bool GetBodyVelocityAtPoint(const FRigidBodyCollisionInfo& info, const FVector& point, FVector& r_velocity) const;
    // Whether the side has a live body in the world's physics scene.
    bool HasBody(const FRigidBodyCollisionInfo& info) const;

    float ImpactThreshold = 1000.0f;  // relative speed at the first contact, cm/s
    float ImpactReFireDelay = 0.1f;   // seconds after the last impact before the next is handled
    UObject* DefaultImpactSound = nullptr;
    float LastImpactSoundTime = 0.0f;  // world time of the last impact handled
};
