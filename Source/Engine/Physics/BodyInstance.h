// FBodyInstance: everything that says how one physics body behaves, apart from its geometry and
// where it is: who owns it, how it collides (profile, object type, responses), whether it simulates,
// its mass, damping, material and events. The component layer keeps one per body it wants and hands
// it to FPhysScene::CreateBody; the scene keeps its own copy as the body's record, which the scene's
// setters change and GetBodyInstance shows.
#pragma once

#include "Core/Math/Vector.h"
#include "Core/Strings/NameTypes.h"
#include "Physics/CollisionResponseContainer.h"

class UPhysicalMaterial;

struct FBodyInstance
{
    // collision settings
    // Takes collision enabled, object type and responses from a named profile; false (nothing
    // changes) for an unknown name. "Custom" keeps the current settings and only records the name.
    bool SetCollisionProfileName(FName profileName);
    FName GetCollisionProfileName() const { return CollisionProfileName; }
    void SetResponseToChannel(ECollisionChannel channel, ECollisionResponse response);
    void SetResponseToAllChannels(ECollisionResponse response);
    void SetResponseToChannels(const FCollisionResponseContainer& responses);
    ECollisionResponse GetResponseToChannel(ECollisionChannel channel) const { return CollisionResponses.GetResponse(channel); }
    const FCollisionResponseContainer& GetResponseToChannels() const { return CollisionResponses; }
    void SetObjectType(ECollisionChannel channel);
    ECollisionChannel GetObjectType() const { return ObjectType; }
    void SetCollisionEnabled(ECollisionEnabled::Type value) { CollisionEnabled = value; }
    ECollisionEnabled::Type GetCollisionEnabled() const { return CollisionEnabled; }

    // owner: filled by the component layer; this layer only passes them on
    uint64 OwnerActorId = 0;      // for query ignore lists and hit results
    uint64 OwnerComponentId = 0;  // for query ignore lists and hit results
    void* UserData = nullptr;     // anything the component layer wants back from a hit
    FName BoneName;               // the bone a body of a skeletal mesh follows
    int32 InstanceBodyIndex = INDEX_NONE;

    // collision
    FName CollisionProfileName = FName("Custom");
    ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
    ECollisionChannel ObjectType = ECC_WorldStatic;
    FCollisionResponseContainer CollisionResponses = FCollisionResponseContainer::GetDefaultResponseContainer();

    // simulation
    bool bSimulatePhysics = false;         // false: static, or kinematic when bKinematic
    bool bKinematic = false;               // moved by its owner, pushes simulated bodies
    bool bEnableGravity = true;
    bool bStartAwake = true;
    bool bOverrideMass = false;
    float MassInKgOverride = 100.f;        // used when bOverrideMass
    float LinearDamping = 0.01f;
    float AngularDamping = 0.0f;
    float PhysicsBlendWeight = 0.f;        // how much animation shows the simulated pose; stored only
    FVector Scale3D = FVector::OneVector;  // applied to the geometry
    UPhysicalMaterial* PhysMaterialOverride = nullptr;  // the whole body's material; not owned

    // events
    bool bNotifyRigidBodyCollision = false;  // report simulation hits with this body
    bool bGenerateOverlapEvents = false;     // report overlap begin and end
};
