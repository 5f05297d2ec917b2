// UPrimitiveComponent: a scene component with a shape in the world. It owns one physics body (its
// BodyInstance says how the body collides and moves; the shape comes from the derived class through
// GetSimpleCollision / GetComplexCollision), keeps it where the component is, reads it back while it
// simulates, sweeps it when asked to move with a sweep, tracks what it overlaps and raises the hit
// and overlap events on itself and its actor. Bodies exist while the component is registered in a
// world that has a physics scene.
#pragma once

#include "Components/BoxSphereBounds.h"
#include "Engine/SceneComponent.h"
#include "Physics/AggregateGeom.h"
#include "Physics/BodyInstance.h"
#include "Physics/CollisionShape.h"
#include "Physics/HitResult.h"
#include "Physics/OverlapResult.h"
#include "Physics/TriMeshCollisionData.h"

#include <functional>

class APawn;
class FPhysScene;
class UMaterialInterface;
class UPhysicalMaterial;
struct FCollisionQueryParams;
struct FCollisionObjectQueryParams;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_FiveParams(FComponentHitSignature, UPrimitiveComponent*, hitComponent, AActor*, otherActor,
                                              UPrimitiveComponent*, otherComp, FVector, normalImpulse, const FHitResult&, hit);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_SixParams(FComponentBeginOverlapSignature, UPrimitiveComponent*, overlappedComponent, AActor*, otherActor,
                                             UPrimitiveComponent*, otherComp, int32, otherBodyIndex, bool, bFromSweep,
                                             const FHitResult&, sweepResult);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FComponentEndOverlapSignature, UPrimitiveComponent*, overlappedComponent, AActor*, otherActor,
                                              UPrimitiveComponent*, otherComp, int32, otherBodyIndex);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FComponentSleepSignature, UPrimitiveComponent*, sleepingComponent, FName, boneName);

// Whether a character may stand on (step up onto) a component.
enum ECanBeCharacterBase : uint8
{
    ECB_No,
    ECB_Yes,
    ECB_Owner,  // the owning actor decides (CanBeBaseForCharacter)
};

enum ERadialImpulseFalloff : uint8
{
    RIF_Constant,
    RIF_Linear,
};

// One component overlapped (and which of its bodies), with the sweep that found it when it came
// from a sweeping move.
struct FOverlapInfo
{
    FOverlapInfo() = default;
    FOverlapInfo(UPrimitiveComponent* component, int32 bodyIndex = INDEX_NONE);

    UPrimitiveComponent* GetComponent() const { return OverlapInfo.Component.Get(); }
    int32 GetBodyIndex() const { return OverlapInfo.Item; }
    bool operator==(const FOverlapInfo& other) const
    {
        return OverlapInfo.Component == other.OverlapInfo.Component && OverlapInfo.Item == other.OverlapInfo.Item;
    }

    bool bFromSweep = false;
    FHitResult OverlapInfo;  // Component and Item name the other body; the rest is the sweep's hit
};

class UPrimitiveComponent : public USceneComponent
{
    DECLARE_CLASS(UPrimitiveComponent, USceneComponent)

public:
    explicit UPrimitiveComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    // Overlaps are first worked out when play begins.
    void BeginPlay() override;
    void EndPlay(EEndPlayReason::Type reason) override;

    // ---- collision settings ------------------------------------------------------------------
    // Effective collision: NoCollision while the owner has collision switched off.
    ECollisionEnabled::Type GetCollisionEnabled() const;
    virtual void SetCollisionEnabled(ECollisionEnabled::Type value);
    bool IsCollisionEnabled() const { return GetCollisionEnabled() != ECollisionEnabled::NoCollision; }
    bool IsQueryCollisionEnabled() const { return CollisionEnabledHasQuery(GetCollisionEnabled()); }
    bool IsPhysicsCollisionEnabled() const { return CollisionEnabledHasPhysics(GetCollisionEnabled()); }
    virtual void SetCollisionProfileName(FName profileName);
    FName GetCollisionProfileName() const { return BodyInstance.GetCollisionProfileName(); }
    virtual void SetCollisionObjectType(ECollisionChannel channel);
    ECollisionChannel GetCollisionObjectType() const { return BodyInstance.GetObjectType(); }
    void SetCollisionResponseToChannel(ECollisionChannel channel, ECollisionResponse response);
    void SetCollisionResponseToAllChannels(ECollisionResponse response);
    void SetCollisionResponseToChannels(const FCollisionResponseContainer& responses);
    ECollisionResponse GetCollisionResponseToChannel(ECollisionChannel channel) const { return BodyInstance.GetResponseToChannel(channel); }
    const FCollisionResponseContainer& GetCollisionResponseToChannels() const { return BodyInstance.GetResponseToChannels(); }
    // The response settled between this and another component (the weaker of the two).
    ECollisionResponse GetCollisionResponseToComponent(const UPrimitiveComponent* other) const;
    void SetNotifyRigidBodyCollision(bool bNewNotify);
    bool IsNotifyRigidBodyCollision() const { return BodyInstance.bNotifyRigidBodyCollision; }
    void SetGenerateOverlapEvents(bool bGenerate);
    bool GetGenerateOverlapEvents() const { return bGenerateOverlapEvents; }
    // The owner's collision switch changed (AActor::SetActorEnableCollision).
    void OnActorEnableCollisionChanged();
    // WorldStatic or WorldDynamic bodies that do not move count as world geometry.
    bool IsWorldGeometry() const;
    virtual bool CanCharacterStepUp(APawn* pawn) const;
    // The shape queries use for this component, grown by inflation (a box of the bounds by default).
    virtual FCollisionShape GetCollisionShape(float inflation = 0.f) const;
    // Whether two rotations give the same shape (spheres turn freely, capsules about their axis).
    virtual bool AreSymmetricRotations(const FQuat& a, const FQuat& b, const FVector& scale3D) const { return a.Equals(b); }

    // ---- physics -----------------------------------------------------------------------------
    // The body (bones of skeletal meshes have their own; this is the component's one).
    virtual FBodyInstance* GetBodyInstance(FName boneName = NAME_None, bool bGetWelded = true) const;
    FPhysicsBodyHandle GetBodyHandle() const { return m_bodyHandle; }
    // The body a bone follows (the component's own body when it has no bones).
    virtual FPhysicsBodyHandle GetBodyHandleForBone(FName boneName) const { return m_bodyHandle; }
    FPhysScene* GetPhysicsScene() const;
    bool HasValidPhysicsState() const { return m_bodyHandle.IsValid(); }
    // Starts or stops simulation. Starting detaches the component from its parent, keeping where it
    // is, because a simulated body answers to physics alone.
    virtual void SetSimulatePhysics(bool bSimulate);
    virtual bool IsSimulatingPhysics(FName boneName = NAME_None) const;
    virtual bool IsAnySimulatingPhysics() const { return IsSimulatingPhysics(); }
    virtual void SetAllBodiesSimulatePhysics(bool bSimulate) { SetSimulatePhysics(bSimulate); }
    virtual void SetAllBodiesBelowSimulatePhysics(FName boneName, bool bNewSimulate, bool bIncludeSelf = true);
    virtual void SetPhysicsBlendWeight(float weight);
    virtual void SetAllBodiesPhysicsBlendWeight(float weight, bool bSkipCustomPhysicsType = false) { SetPhysicsBlendWeight(weight); }
    void SetEnableGravity(bool bGravityEnabled);
    bool IsGravityEnabled() const { return BodyInstance.bEnableGravity; }
    void SetMassOverrideInKg(FName boneName = NAME_None, float massInKg = 1.f, bool bOverrideMass = true);
    float GetMass() const;
    void SetLinearDamping(float damping);
    void SetAngularDamping(float damping);
    float GetLinearDamping() const { return BodyInstance.LinearDamping; }
    float GetAngularDamping() const { return BodyInstance.AngularDamping; }
    virtual void SetPhysMaterialOverride(UPhysicalMaterial* newPhysMaterial);

    virtual void AddImpulse(FVector impulse, FName boneName = NAME_None, bool bVelChange = false);
    virtual void AddImpulseAtLocation(FVector impulse, FVector location, FName boneName = NAME_None);
    virtual void AddRadialImpulse(FVector origin, float radius, float strength, ERadialImpulseFalloff falloff, bool bVelChange = false);
    virtual void AddForce(FVector force, FName boneName = NAME_None, bool bAccelChange = false);
    virtual void AddForceAtLocation(FVector force, FVector location, FName boneName = NAME_None);
    virtual void AddTorque(FVector torque, FName boneName = NAME_None, bool bAccelChange = false);  // radians
    virtual void AddAngularImpulse(FVector impulse, FName boneName = NAME_None, bool bVelChange = false);  // radians
    virtual void SetPhysicsLinearVelocity(FVector newVel, bool bAddToCurrent = false, FName boneName = NAME_None);
    virtual FVector GetPhysicsLinearVelocity(FName boneName = NAME_None) const;
    virtual void SetAllPhysicsLinearVelocity(FVector newVel, bool bAddToCurrent = false) { SetPhysicsLinearVelocity(newVel, bAddToCurrent); }
    void SetPhysicsAngularVelocity(FVector newAngVel, bool bAddToCurrent = false, FName boneName = NAME_None);  // degrees/s
    FVector GetPhysicsAngularVelocity(FName boneName = NAME_None) const;                                         // degrees/s
    virtual void WakeRigidBody(FName boneName = NAME_None);
    virtual void WakeAllRigidBodies() { WakeRigidBody(); }
    virtual void PutRigidBodyToSleep(FName boneName = NAME_None);
    virtual void PutAllRigidBodiesToSleep() { PutRigidBodyToSleep(); }
    virtual bool RigidBodyIsAwake(FName boneName = NAME_None) const;
    virtual bool IsAnyRigidBodyAwake() const { return RigidBodyIsAwake(); }
    // The velocity of the simulated body, else the one the last move implied.
    FVector GetComponentVelocity() const;

    // Physics state: made on register, gone on unregister; made again when the shape changes.
    void RecreatePhysicsState();
    // Copies the simulated body's transform to the component (the world calls this after each step).
    virtual void SyncComponentToRBPhysics();

    // ---- moving ------------------------------------------------------------------------------
    // Moves by delta; with bSweep the body's shape is swept there first and the move stops at the
    // first blocking hit (pulled back a little), which outHit gets and the hit events report.
    bool MoveComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult* outHit = nullptr,
                       ETeleportType teleport = ETeleportType::None) override;
    void IgnoreActorWhenMoving(AActor* actor, bool bShouldIgnore);
    const TArray<AActor*>& GetMoveIgnoreActors() const { return MoveIgnoreActors; }
    void ClearMoveIgnoreActors() { MoveIgnoreActors.Reset(); }
    void IgnoreComponentWhenMoving(UPrimitiveComponent* component, bool bShouldIgnore);
    const TArray<UPrimitiveComponent*>& GetMoveIgnoreComponents() const { return MoveIgnoreComponents; }
    void ClearMoveIgnoreComponents() { MoveIgnoreComponents.Reset(); }
    // Fills the ignore lists of a query made on this component's behalf (owner, MoveIgnoreActors, ...).
    void InitSweepCollisionParams(FCollisionQueryParams& outParams) const;
    // Reports a blocking hit to the owner (NotifyHit, OnActorHit) and to this component's OnComponentHit.
    void DispatchBlockingHit(AActor& owner, const FHitResult& blockingHit);

    // ---- overlaps ----------------------------------------------------------------------------
    // Works out what the component overlaps where it is now and raises begin and end events for the
    // changes; pendingOverlaps are ones a sweep passed through. Children are updated too.
    void UpdateOverlaps(const TArray<FOverlapInfo>* pendingOverlaps = nullptr, bool bDoNotifies = true);
    void GetOverlappingActors(TArray<AActor*>& outOverlappingActors, UClass* classFilter = nullptr) const;
    void GetOverlappingComponents(TArray<UPrimitiveComponent*>& outOverlappingComponents) const;
    const TArray<FOverlapInfo>& GetOverlapInfos() const { return OverlappingComponents; }
    bool IsOverlappingActor(const AActor* other) const;
    bool IsOverlappingComponent(const UPrimitiveComponent* other) const;
    void BeginComponentOverlap(const FOverlapInfo& otherOverlap, bool bDoNotifies);
    void EndComponentOverlap(const FOverlapInfo& otherOverlap, bool bDoNotifies = true, bool bSkipNotifySelf = false);
    void ClearComponentOverlaps(bool bDoNotifies = true, bool bSkipNotifySelf = false);
    // The body's shape placed at pos/rot against the world (this component excluded).
    bool ComponentOverlapMulti(TArray<FOverlapResult>& outOverlaps, const UWorld* world, const FVector& pos, const FQuat& rot,
                               ECollisionChannel testChannel, const FCollisionQueryParams& params,
                               const FCollisionObjectQueryParams& objectQueryParams) const;
    // A trace against this component alone.
    bool LineTraceComponent(FHitResult& outHit, const FVector& start, const FVector& end, const FCollisionQueryParams& params) const;
    // Distance from a point to the body (0 inside; -1 without a body to measure).
    float GetDistanceToCollision(const FVector& point, FVector& closestPointOnCollision) const;

    // ---- shape and bounds --------------------------------------------------------------------
    // The body's simple shapes in component space (unscaled; the component's scale applies).
    virtual bool GetSimpleCollision(FKAggregateGeom& outGeom) const { return false; }
    // The scale the body applies to GetSimpleCollision's shapes (shapes that stay round use one number).
    virtual FVector GetBodyScale3D() const { return GetComponentScale(); }
    // Triangles for complex collision, in component space; null when there are none.
    virtual const FTriMeshCollisionData* GetComplexCollision() const { return nullptr; }
    virtual TArray<UPhysicalMaterial*> GetComplexCollisionMaterials() const { return {}; }
    virtual FBoxSphereBounds CalcBounds(const FTransform& localToWorld) const;
    void UpdateBounds() { Bounds = CalcBounds(GetComponentTransform()); }

    // ---- materials ---------------------------------------------------------------------------
    virtual int32 GetNumMaterials() const { return 0; }
    virtual UMaterialInterface* GetMaterial(int32 elementIndex) const { return nullptr; }
    virtual void SetMaterial(int32 elementIndex, UMaterialInterface* material) {}

    // ---- members (the engine's names) --------------------------------------------------------
    FBodyInstance BodyInstance;
    // What a move and a transform update read and write, from here to OverlappingComponents, kept
    // together so that placing a component (and each child it carries) reads two lines of it.
    FBoxSphereBounds Bounds;
    bool bGenerateOverlapEvents = true;
    // Off: this component's overlaps are never updated (the game switches it off where nothing
    // listens, to save the queries).
    bool m_bShouldUpdateOverlaps = true;
    bool bMultiBodyOverlap = false;
    bool bTraceComplexOnMove = false;
    bool bReturnMaterialOnMove = false;
    ECanBeCharacterBase CanCharacterStepUpOn = ECB_Yes;

protected:
    bool m_inPhysicsSync = false;  // the transform being set comes from the body: do not push it back
    FPhysicsBodyHandle m_bodyHandle;

private:
    FVector m_lastBodyScale = FVector::OneVector;

public:
    TArray<AActor*> MoveIgnoreActors;
    TArray<UPrimitiveComponent*> MoveIgnoreComponents;
    TArray<FOverlapInfo> OverlappingComponents;

    bool bCheckAsyncSceneOnMove = false;
    bool bCanEverAffectNavigation = true;
    bool bIgnoreRadialImpulse = false;
    bool bIgnoreRadialForce = false;
    bool bApplyImpulseOnDamage = true;
    bool bReceivesDecals = true;
    // Beyond this distance (0: no limit) clients stop drawing the component; the cached value is
    // what the culling uses.
    float LDMaxDrawDistance = 0.0f;
    float CachedMaxDrawDistance = 0.0f;
    bool bOwnerNoSee = false;
    bool bOnlyOwnerSee = false;
    bool CastShadow = false;

private:
    // A world or level going away tells overlap partners nothing; a destroyed actor does tell them.
    bool m_quietOverlapEnd = false;

public:
    FComponentHitSignature OnComponentHit;
    FComponentBeginOverlapSignature OnComponentBeginOverlap;
    FComponentEndOverlapSignature OnComponentEndOverlap;
    FComponentSleepSignature OnComponentWake;
    FComponentSleepSignature OnComponentSleep;

    void AddReferencedObjects(FReferenceCollector& collector) override;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void OnUpdateTransform(bool bSkipPhysicsMove, ETeleportType teleport) override;

    // Body lifetime; derived components with bodies of their own (ragdolls) extend these.
    virtual void CreatePhysicsState();
    virtual void DestroyPhysicsState();
    // Whether this component wants bodies at all (a mesh without collision data does not).
    virtual bool ShouldCreatePhysicsState() const;
    // The body settings handed to the scene: BodyInstance with owner ids and effective collision.
    FBodyInstance MakeBodySetup() const;
    // Applies fn to every body this component drives (the single body here; bones in meshes).
    virtual void ForEachBody(const std::function<void(FPhysicsBodyHandle)>& fn) const;
    // Sets the world transform without pushing it back to physics (the body already is there).
    void SetWorldTransformFromPhysics(const FTransform& transform);

private:
    void ApplyToBody(const std::function<void(FPhysScene&, FPhysicsBodyHandle)>& fn) const;
};
