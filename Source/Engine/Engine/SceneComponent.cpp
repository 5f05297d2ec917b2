/*
 * Keeps a tree of components, each storing a transform relative to its parent and caching the
 * resulting world transform. Location and rotation setters work out a world target and go through
 * MoveComponent, which writes the relative values back; scale and attachment write them directly.
 * UpdateComponentToWorld then recomputes the cache and walks down to the children, so
 * ComponentToWorld is derived and the relative values are the source. AttachParent and the
 * parent's AttachChildren mirror each other and must change together, and the tree must stay free
 * of loops or the walks would not end.
 */
#include "Engine/SceneComponent.h"

#include "GameFramework/PhysicsVolume.h"

#include "Engine/Actor.h"
#include "Engine/World.h"

#include <algorithm>

IMPLEMENT_CLASS(USceneComponent, "/Script/Engine", CLASS_None)

DEFINE_LOG_CATEGORY_STATIC(LogSceneComponent, Log, All);

const FAttachmentTransformRules FAttachmentTransformRules::KeepRelativeTransform(EAttachmentRule::KeepRelative, false);
const FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform(EAttachmentRule::KeepWorld, false);
const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale(EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget,
                                                                                          EAttachmentRule::KeepWorld, false);
const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetIncludingScale(EAttachmentRule::SnapToTarget, false);
const FDetachmentTransformRules FDetachmentTransformRules::KeepRelativeTransform(EDetachmentRule::KeepRelative, true);
const FDetachmentTransformRules FDetachmentTransformRules::KeepWorldTransform(EDetachmentRule::KeepWorld, true);

// SnapToTarget still keeps the world scale; only SnapToTargetIncludingScale resets it. An unlisted
// value falls back to keeping the relative offset.
FAttachmentTransformRules FAttachmentTransformRules::FromAttachLocation(EAttachLocation::Type type, bool bWeld)
{
    switch (type)
    {
    case EAttachLocation::KeepWorldPosition: return FAttachmentTransformRules(EAttachmentRule::KeepWorld, bWeld);
    case EAttachLocation::SnapToTarget:
        return FAttachmentTransformRules(EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepWorld, bWeld);
    case EAttachLocation::SnapToTargetIncludingScale: return FAttachmentTransformRules(EAttachmentRule::SnapToTarget, bWeld);
    case EAttachLocation::KeepRelativeOffset:
    default: return FAttachmentTransformRules(EAttachmentRule::KeepRelative, bWeld);
    }
}

USceneComponent::USceneComponent(const FObjectInitializer& init) : Super(init) {}

void USceneComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("RelativeLocation", &USceneComponent::RelativeLocation, CPF_Edit);
    c.Property("RelativeRotation", &USceneComponent::RelativeRotation, CPF_Edit);
    c.Property("RelativeScale3D", &USceneComponent::RelativeScale3D, CPF_Edit);
    c.Property("bAbsoluteLocation", &USceneComponent::bAbsoluteLocation, CPF_Edit);
    c.Property("bAbsoluteRotation", &USceneComponent::bAbsoluteRotation, CPF_Edit);
    c.Property("bAbsoluteScale", &USceneComponent::bAbsoluteScale, CPF_Edit);
    c.Property("bVisible", &USceneComponent::bVisible, CPF_Edit);
    c.Property("bHiddenInGame", &USceneComponent::bHiddenInGame, CPF_Edit);
}

// The relative transform is applied first, then the parent's: an offset of 10 under an unrotated
// parent at 100 with scale 2 gives 120. With bAbsoluteLocation the offset is itself the world
// position, so the result is 10.
FTransform USceneComponent::CalcNewComponentToWorld(const FTransform& relative) const
{
    if (!AttachParent) return relative;
    const FTransform parent = AttachParent->GetSocketTransform(AttachSocketName, RTS_World);
    FTransform world = relative * parent;
    if (bAbsoluteLocation) world.SetTranslation(relative.GetTranslation());
    if (bAbsoluteRotation) world.SetRotation(relative.GetRotation());
    if (bAbsoluteScale) world.SetScale3D(relative.GetScale3D());
    return world;
}

// The cache has to be set before the children are visited, because they read it through
// GetSocketTransform. OnUpdateTransform runs in between, so it sees this component moved and its
// children not yet.
void USceneComponent::UpdateComponentToWorld(bool bSkipPhysicsMove, ETeleportType teleport)
{
    ComponentToWorld = CalcNewComponentToWorld(GetRelativeTransform());
    OnUpdateTransform(bSkipPhysicsMove, teleport);
    PropagateTransformUpdate(bSkipPhysicsMove, teleport);
}

void USceneComponent::PropagateTransformUpdate(bool bSkipPhysicsMove, ETeleportType teleport)
{
    // a child's update may attach or detach others: the children of now are walked, from a copy,
    // kept on the stack for the usual few
    constexpr int32 InlineChildren = 8;
    USceneComponent* inlineCopy[InlineChildren];
    TArray<USceneComponent*> heapCopy;
    const int32 num = AttachChildren.Num();
    USceneComponent* const* children = inlineCopy;
    // Eight children still fit the stack array; a ninth sends the copy to heapCopy, which lives
    // until the loop is done. A child attached during the walk is not visited by it, and one
    // detached meanwhile still gets its update.
    if (num <= InlineChildren) std::copy(AttachChildren.begin(), AttachChildren.end(), inlineCopy);
    else children = (heapCopy = AttachChildren).GetData();
    for (int32 i = 0; i < num; ++i)
    {
        if (children[i]) children[i]->UpdateComponentToWorld(bSkipPhysicsMove, teleport);
    }
}

// There are no sockets at this level: socketName is ignored and the component's own transform
// answers for any name. In component space that is the identity; without an owner, actor space
// falls back to world space.
FTransform USceneComponent::GetSocketTransform(FName socketName, ERelativeTransformSpace space) const
{
    switch (space)
    {
    case RTS_Actor:
    {
        AActor* owner = GetOwner();
        return owner ? ComponentToWorld.GetRelativeTransform(owner->GetActorTransform()) : ComponentToWorld;
    }
    case RTS_Component:
    case RTS_ParentBoneSpace: return FTransform();
    case RTS_World:
    default: return ComponentToWorld;
    }
}

// The location and rotation setters end here. This version ignores bSweep, leaves outHit
// untouched, returns true in every case and does not change RelativeScale3D.
bool USceneComponent::MoveComponent(const FVector& delta, const FQuat& newRotation, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    // A plain scene component has no shape: it moves without sweeping.
    const FVector newLocation = GetComponentLocation() + delta;
    FTransform world(newRotation, newLocation, ComponentToWorld.GetScale3D());
    if (AttachParent)
    {
        const FTransform parent = AttachParent->GetSocketTransform(AttachSocketName, RTS_World);
        // Under an unrotated parent at 100 with scale 2, a move from 120 by 10 gives a world
        // position of 130 and a relative one of (130 - 100) / 2 = 15. An absolute flag skips the
        // conversion for its part, matching CalcNewComponentToWorld.
        const FTransform relative = world.GetRelativeTransform(parent);
        RelativeLocation = bAbsoluteLocation ? newLocation : relative.GetLocation();
        RelativeRotation = bAbsoluteRotation ? newRotation.Rotator() : relative.Rotator();
    }
    else
    {
        RelativeLocation = newLocation;
        RelativeRotation = newRotation.Rotator();
    }
    UpdateComponentToWorld(false, teleport);
    return true;
}

void USceneComponent::SetRelativeLocation(const FVector& location, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    SetRelativeLocationAndRotation(location, RelativeRotation, bSweep, outHit, teleport);
}

void USceneComponent::SetRelativeRotation(const FRotator& rotation, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    SetRelativeLocationAndRotation(RelativeLocation, rotation, bSweep, outHit, teleport);
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& location, const FRotator& rotation, bool bSweep, FHitResult* outHit,
                                                     ETeleportType teleport)
{
    // The wanted relative values are resolved to a world target under the current parent and
    // flags, then passed as a difference, since MoveComponent takes a delta. It writes the
    // members, not this method.
    const FTransform target = CalcNewComponentToWorld(FTransform(rotation, location, RelativeScale3D));
    MoveComponent(target.GetLocation() - GetComponentLocation(), target.GetRotation(), bSweep, outHit, teleport);
}

void USceneComponent::SetRelativeTransform(const FTransform& transform, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    // Set first because the call below builds its target from RelativeScale3D, and MoveComponent
    // does not write scale; its final update brings the new scale into the cache.
    RelativeScale3D = transform.GetScale3D();
    SetRelativeLocationAndRotation(transform.GetLocation(), transform.Rotator(), bSweep, outHit, teleport);
}

void USceneComponent::SetRelativeScale3D(const FVector& scale)
{
    RelativeScale3D = scale;
    UpdateComponentToWorld();
}

void USceneComponent::SetWorldLocation(const FVector& location, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    MoveComponent(location - GetComponentLocation(), GetComponentQuat(), bSweep, outHit, teleport);
}

void USceneComponent::SetWorldRotation(const FRotator& rotation, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    SetWorldRotation(rotation.Quaternion(), bSweep, outHit, teleport);
}

void USceneComponent::SetWorldRotation(const FQuat& rotation, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    MoveComponent(FVector::ZeroVector, rotation, bSweep, outHit, teleport);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& location, const FRotator& rotation, bool bSweep, FHitResult* outHit,
                                                  ETeleportType teleport)
{
    MoveComponent(location - GetComponentLocation(), rotation.Quaternion(), bSweep, outHit, teleport);
}

void USceneComponent::SetWorldTransform(const FTransform& transform, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    // MoveComponent keeps the current scale, so scale needs a step of its own. The subtree is
    // therefore updated twice per call.
    SetWorldScale3D(transform.GetScale3D());
    MoveComponent(transform.GetLocation() - GetComponentLocation(), transform.GetRotation(), bSweep, outHit, teleport);
}

void USceneComponent::SetWorldScale3D(const FVector& scale)
{
    if (AttachParent && !bAbsoluteScale)
    {
        const FVector parentScale = AttachParent->GetSocketTransform(AttachSocketName).GetScale3D();
        // Divides out the parent's scale per axis: a world scale of 6 under a parent scale of 2 is
        // stored as 3. Where the parent's scale is 0 the result is 0, which avoids a division by
        // zero.
        RelativeScale3D = FVector(parentScale.X != 0 ? scale.X / parentScale.X : 0.0f, parentScale.Y != 0 ? scale.Y / parentScale.Y : 0.0f,
                                  parentScale.Z != 0 ? scale.Z / parentScale.Z : 0.0f);
    }
    else
    {
        RelativeScale3D = scale;
    }
    UpdateComponentToWorld();
}

void USceneComponent::AddRelativeLocation(const FVector& delta, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    SetRelativeLocation(RelativeLocation + delta, bSweep, outHit, teleport);
}

void USceneComponent::AddRelativeRotation(const FRotator& delta, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    // Adds pitch, yaw and roll as separate numbers, which in general differs from composing the
    // rotations as AddLocalRotation does.
    SetRelativeRotation(RelativeRotation + delta, bSweep, outHit, teleport);
}

void USceneComponent::AddWorldOffset(const FVector& delta, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    MoveComponent(delta, GetComponentQuat(), bSweep, outHit, teleport);
}

void USceneComponent::AddWorldRotation(const FRotator& delta, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    // The order of the product decides the axes: delta on the left turns about the world axes,
    // while AddLocalRotation has it on the right and turns about the component's own.
    MoveComponent(FVector::ZeroVector, delta.Quaternion() * GetComponentQuat(), bSweep, outHit, teleport);
}

void USceneComponent::AddLocalOffset(const FVector& delta, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    // The delta runs along the component's own axes: at a yaw of 90 degrees, (10, 0, 0) becomes a
    // world move of (0, 10, 0).
    MoveComponent(GetComponentQuat().RotateVector(delta), GetComponentQuat(), bSweep, outHit, teleport);
}

void USceneComponent::AddLocalRotation(const FRotator& delta, bool bSweep, FHitResult* outHit, ETeleportType teleport)
{
    MoveComponent(FVector::ZeroVector, GetComponentQuat() * delta.Quaternion(), bSweep, outHit, teleport);
}

bool USceneComponent::AttachToComponent(USceneComponent* parent, const FAttachmentTransformRules& rules, FName socketName)
{
    if (!parent || parent == this) return false;
    if (parent->IsAttachedTo(this))
    {
        UE_LOG(LogSceneComponent, Warning, "AttachTo: '%s' is already attached to '%s'; attaching would make a loop", *parent->GetPathName(),
               *GetPathName());
        return false;
    }
    // Taken before the detach below, which recomputes ComponentToWorld as if the relative values
    // were world values. That detach uses KeepRelativeTransform so that a KeepRelative rule still
    // finds those values unchanged.
    const FTransform worldBefore = ComponentToWorld;
    if (AttachParent) DetachFromComponent(FDetachmentTransformRules::KeepRelativeTransform);
    AttachParent = parent;
    AttachSocketName = socketName;
    parent->AttachChildren.AddUnique(this);

    const FTransform parentTransform = parent->GetSocketTransform(socketName, RTS_World);
    const FTransform relative = worldBefore.GetRelativeTransform(parentTransform);
    // KeepWorld stores what reproduces worldBefore under the new parent, SnapToTarget the neutral
    // value. For a component at 130 and an unrotated parent at 100 with scale 2, the relative
    // location becomes 15 or 0; KeepRelative leaves it alone.
    auto apply = [](EAttachmentRule rule, auto keepWorld, auto snap, auto& member) {
        switch (rule)
        {
        case EAttachmentRule::KeepRelative: break;
        case EAttachmentRule::KeepWorld: member = keepWorld; break;
        case EAttachmentRule::SnapToTarget: member = snap; break;
        }
    };
    apply(rules.LocationRule, bAbsoluteLocation ? worldBefore.GetLocation() : relative.GetLocation(), FVector::ZeroVector, RelativeLocation);
    apply(rules.RotationRule, bAbsoluteRotation ? worldBefore.Rotator() : relative.Rotator(), FRotator::ZeroRotator, RelativeRotation);
    apply(rules.ScaleRule, bAbsoluteScale ? worldBefore.GetScale3D() : relative.GetScale3D(), FVector::OneVector, RelativeScale3D);
    UpdateComponentToWorld();
    // DetachFromComponent has already made this call if there was an earlier parent, so moving
    // between parents notifies twice.
    OnAttachmentChanged();
    return true;
}

bool USceneComponent::AttachTo(USceneComponent* parent, FName socketName, EAttachLocation::Type attachType, bool bWeldSimulatedBodies)
{
    return AttachToComponent(parent, FAttachmentTransformRules::FromAttachLocation(attachType, bWeldSimulatedBodies), socketName);
}

// Only links the two: the relative values stay, and neither the cache nor OnAttachmentChanged is
// involved. OnRegister computes the world transform later. A refused parent leaves the old
// attachment in place.
void USceneComponent::SetupAttachment(USceneComponent* parent, FName socketName)
{
    if (!parent || parent == this || parent->IsAttachedTo(this)) return;
    if (AttachParent) AttachParent->AttachChildren.RemoveSingle(this);
    AttachParent = parent;
    AttachSocketName = socketName;
    parent->AttachChildren.AddUnique(this);
}

void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& rules)
{
    if (!AttachParent) return;
    // Copied before the update below overwrites it. Without a parent the relative values are read
    // as world values, so storing the world ones keeps the component in place. Under KeepRelative
    // it moves: an offset of 10 below a parent at 100 ends at 10.
    const FTransform world = ComponentToWorld;
    AttachParent->AttachChildren.RemoveSingle(this);
    AttachParent = nullptr;
    AttachSocketName = NAME_None;
    if (rules.LocationRule == EDetachmentRule::KeepWorld) RelativeLocation = world.GetLocation();
    if (rules.RotationRule == EDetachmentRule::KeepWorld) RelativeRotation = world.Rotator();
    if (rules.ScaleRule == EDetachmentRule::KeepWorld) RelativeScale3D = world.GetScale3D();
    UpdateComponentToWorld();
    OnAttachmentChanged();
}

void USceneComponent::DetachFromParent(bool bMaintainWorldPosition, bool bCallModify)
{
    DetachFromComponent(bMaintainWorldPosition ? FDetachmentTransformRules::KeepWorldTransform : FDetachmentTransformRules::KeepRelativeTransform);
}

// Appends to children without clearing it; a child comes before its own descendants.
void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& children) const
{
    for (USceneComponent* child : AttachChildren)
    {
        if (!child) continue;
        children.Add(child);
        if (bIncludeAllDescendants) child->GetChildrenComponents(true, children);
    }
}

// Starts at the parent, so a component does not count as attached to itself, which is why
// AttachToComponent and SetupAttachment test that case apart.
bool USceneComponent::IsAttachedTo(const USceneComponent* component) const
{
    for (const USceneComponent* p = AttachParent; p; p = p->AttachParent)
    {
        if (p == component) return true;
    }
    return false;
}

USceneComponent* USceneComponent::GetAttachmentRoot() const
{
    const USceneComponent* top = this;
    while (top->AttachParent) top = top->AttachParent;
    return const_cast<USceneComponent*>(top);
}

AActor* USceneComponent::GetAttachmentRootActor() const
{
    // An unattached component is its own root, so there is always a component to ask for its
    // owner.
    return GetAttachmentRoot()->GetOwner();
}

// Propagation overwrites the flag on all descendants, so a value one of them had set for itself is
// lost. SetHiddenInGame works the same way.
void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
    bVisible = bNewVisibility;
    if (bPropagateToChildren)
    {
        for (USceneComponent* child : AttachChildren)
        {
            if (child) child->SetVisibility(bNewVisibility, true);
        }
    }
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
    bHiddenInGame = bNewHidden;
    if (bPropagateToChildren)
    {
        for (USceneComponent* child : AttachChildren)
        {
            if (child) child->SetHiddenInGame(bNewHidden, true);
        }
    }
}

void USceneComponent::OnRegister()
{
    Super::OnRegister();
    // Brings the cache up to date with relative values and links set without an update, as
    // SetupAttachment does; true is passed on as bSkipPhysicsMove.
    UpdateComponentToWorld(true);
}

void USceneComponent::DestroyComponent(bool bPromoteChildren)
{
    // children go to our parent (or become free) so nothing points at a dead component
    const TArray<USceneComponent*> children = AttachChildren;
    // Each pass takes a child out of AttachChildren, hence the walk over a copy. The KeepWorld
    // rules leave the children where they stand.
    for (USceneComponent* child : children)
    {
        if (!child) continue;
        if (bPromoteChildren && AttachParent) child->AttachToComponent(AttachParent, FAttachmentTransformRules::KeepWorldTransform);
        else child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    }
    DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
    // Clears the owner's root pointer, which would otherwise still name the destroyed component.
    if (AActor* owner = GetOwner(); owner && owner->GetRootComponent() == this) owner->RootComponent = nullptr;
    Super::DestroyComponent(bPromoteChildren);
}

APhysicsVolume* USceneComponent::GetPhysicsVolume() const
{
    // An unset volume, or one that no longer resolves, falls back to the world's default; without
    // a world the answer is null.
    if (APhysicsVolume* volume = m_physicsVolume.Get()) return volume;
    const UWorld* world = GetWorld();
    return world ? world->GetDefaultPhysicsVolume() : nullptr;
}

void USceneComponent::SetPhysicsVolume(APhysicsVolume* volume)
{
    m_physicsVolume = volume;
}
