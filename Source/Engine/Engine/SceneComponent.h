// USceneComponent: a component with a transform, attached to a parent (optionally at a socket) or the
// actor's root. Its world transform is the relative one on top of the parent's socket transform, kept
// up to date when either moves.
#pragma once

#include "Engine/ActorComponent.h"

class APhysicsVolume;

class USceneComponent : public UActorComponent
{
    DECLARE_CLASS(USceneComponent, UActorComponent)

public:
    explicit USceneComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // transform
    const FTransform& GetComponentTransform() const { return ComponentToWorld; }
    FVector GetComponentLocation() const { return ComponentToWorld.GetLocation(); }
    FRotator GetComponentRotation() const { return ComponentToWorld.Rotator(); }
    FQuat GetComponentQuat() const { return ComponentToWorld.GetRotation(); }
    FVector GetComponentScale() const { return ComponentToWorld.GetScale3D(); }
    FVector GetForwardVector() const { return ComponentToWorld.GetUnitAxis(EAxis::X); }
    FVector GetRightVector() const { return ComponentToWorld.GetUnitAxis(EAxis::Y); }
    FVector GetUpVector() const { return ComponentToWorld.GetUnitAxis(EAxis::Z); }
    FTransform GetRelativeTransform() const { return FTransform(GetRelativeRotationQuat(), RelativeLocation, RelativeScale3D); }
    // RelativeRotation as a quaternion, worked out again only when the rotator has changed: a moving
    // component's children keep theirs, and each move updates every one of them.
    FQuat GetRelativeRotationQuat() const
    {
        if (!(m_relativeRotationCacheKey == RelativeRotation))
        {
            m_relativeRotationCacheKey = RelativeRotation;
            m_relativeRotationCacheQuat = RelativeRotation.Quaternion();
        }
        return m_relativeRotationCacheQuat;
    }

    void SetRelativeLocation(const FVector& location, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void SetRelativeRotation(const FRotator& rotation, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void SetRelativeLocationAndRotation(const FVector& location, const FRotator& rotation, bool bSweep = false,
                                        FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void SetRelativeTransform(const FTransform& transform, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void SetRelativeScale3D(const FVector& scale);
    void SetWorldLocation(const FVector& location, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void SetWorldRotation(const FRotator& rotation, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void SetWorldRotation(const FQuat& rotation, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void SetWorldLocationAndRotation(const FVector& location, const FRotator& rotation, bool bSweep = false,
                                     FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void SetWorldTransform(const FTransform& transform, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void SetWorldScale3D(const FVector& scale);
    void AddRelativeLocation(const FVector& delta, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void AddRelativeRotation(const FRotator& delta, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void AddWorldOffset(const FVector& delta, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void AddWorldRotation(const FRotator& delta, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void AddLocalOffset(const FVector& delta, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    void AddLocalRotation(const FRotator& delta, bool bSweep = false, FHitResult* outHit = nullptr, ETeleportType teleport = ETeleportType::None);
    // Moves by delta to the new rotation; primitive components sweep for blocking hits when asked.
    virtual bool MoveComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult* outHit = nullptr,
                               ETeleportType teleport = ETeleportType::None);
    // Recomputes the world transform from the parent and the relative one, then the children's.
    void UpdateComponentToWorld(bool bSkipPhysicsMove = false, ETeleportType teleport = ETeleportType::None);

    // attachment
    bool AttachToComponent(USceneComponent* parent, const FAttachmentTransformRules& rules, FName socketName = NAME_None);
    bool AttachTo(USceneComponent* parent, FName socketName = NAME_None, EAttachLocation::Type attachType = EAttachLocation::KeepRelativeOffset,
                  bool bWeldSimulatedBodies = false);
    void SetupAttachment(USceneComponent* parent, FName socketName = NAME_None);
    void DetachFromComponent(const FDetachmentTransformRules& rules);
    void DetachFromParent(bool bMaintainWorldPosition = false, bool bCallModify = true);
    USceneComponent* GetAttachParent() const { return AttachParent; }
    FName GetAttachSocketName() const { return AttachSocketName; }
    const TArray<USceneComponent*>& GetAttachChildren() const { return AttachChildren; }
    void GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& children) const;
    bool IsAttachedTo(const USceneComponent* component) const;
    USceneComponent* GetAttachmentRoot() const;
    AActor* GetAttachmentRootActor() const;

    // sockets (meshes have them; a plain scene component has none)
    virtual FTransform GetSocketTransform(FName socketName, ERelativeTransformSpace space = RTS_World) const;
    virtual bool DoesSocketExist(FName socketName) const { return false; }
    virtual bool HasAnySockets() const { return false; }
    FVector GetSocketLocation(FName socketName) const { return GetSocketTransform(socketName).GetLocation(); }
    FRotator GetSocketRotation(FName socketName) const { return GetSocketTransform(socketName).Rotator(); }
    FQuat GetSocketQuaternion(FName socketName) const { return GetSocketTransform(socketName).GetRotation(); }

    // visibility and mobility
    void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
    bool IsVisible() const { return bVisible; }
    void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);
    void SetMobility(EComponentMobility::Type mobility) { Mobility = mobility; }
    EComponentMobility::Type GetMobility() const { return Mobility; }

    FVector GetComponentVelocity() const { return ComponentVelocity; }
    // The physics volume the component is in: the one a volume set (volumes that change physics set
    // themselves on the components entering them), else the world's default one.
    APhysicsVolume* GetPhysicsVolume() const;
    // Null goes back to the world's default.
    void SetPhysicsVolume(APhysicsVolume* volume);

    FVector RelativeLocation = FVector::ZeroVector;
    FRotator RelativeRotation = FRotator::ZeroRotator;
    FVector RelativeScale3D = FVector::OneVector;
    FVector ComponentVelocity = FVector::ZeroVector;
    bool bAbsoluteLocation = false;
    bool bAbsoluteRotation = false;
    bool bAbsoluteScale = false;
    bool bVisible = true;
    bool bHiddenInGame = false;
    bool bShouldUpdatePhysicsVolume = false;
    TWeakObjectPtr<APhysicsVolume> m_physicsVolume;  // set by a volume; empty: the world's default
    EComponentMobility::Type Mobility = EComponentMobility::Movable;

protected:
    void OnRegister() override;
    // Called when the world transform changed (derived components move their bodies).
    virtual void OnUpdateTransform(bool bSkipPhysicsMove, ETeleportType teleport) {}
    virtual void OnAttachmentChanged() {}
    void DestroyComponent(bool bPromoteChildren = false) override;

private:
    void PropagateTransformUpdate(bool bSkipPhysicsMove, ETeleportType teleport);
    // The world transform for the given relative one under the current parent.
    FTransform CalcNewComponentToWorld(const FTransform& relative) const;

    FTransform ComponentToWorld;
    USceneComponent* AttachParent = nullptr;
    FName AttachSocketName;
    TArray<USceneComponent*> AttachChildren;
    mutable FRotator m_relativeRotationCacheKey = FRotator::ZeroRotator;
    mutable FQuat m_relativeRotationCacheQuat = FQuat::Identity;
};
