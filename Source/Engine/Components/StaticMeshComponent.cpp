/*
 * Answers the component's questions about sockets, collision, bounds and materials by passing them
 * to the mesh it points to. With no mesh, each answer falls back to an empty one or to the base
 * class. SetStaticMesh swaps the mesh and then refreshes what was derived from the old one.
 */
#include "Components/StaticMeshComponent.h"

#include "Engine/Actor.h"
#include "Engine/StaticMesh.h"

IMPLEMENT_CLASS(UStaticMeshComponent, "/Script/Engine", CLASS_None)

UStaticMeshComponent::UStaticMeshComponent(const FObjectInitializer& init) : Super(init) {}

void UStaticMeshComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("StaticMesh", &UStaticMeshComponent::StaticMesh, CPF_Edit);
}

void UStaticMeshComponent::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // Reports the raw pointer to the collector, so the mesh counts as referenced while the
    // component holds it.
    collector.AddReferencedObject(StaticMesh, this);
}

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* newMesh)
{
    if (newMesh == StaticMesh) return false;
    StaticMesh = newMesh;
    UpdateBounds();
    if (IsRegistered())
    {
        // The body is made again before overlaps are updated, so that they are worked out with the
        // new mesh's body in place.
        RecreatePhysicsState();
        UpdateOverlaps();
    }
    return true;
}

FTransform UStaticMeshComponent::GetSocketTransform(FName socketName, ERelativeTransformSpace space) const
{
    const FMeshSocket* socket = StaticMesh ? StaticMesh->FindSocket(socketName) : nullptr;
    // A name the mesh doesn't know, or a missing mesh, is left to the base class.
    if (!socket) return Super::GetSocketTransform(socketName, space);
    const FTransform local = socket->GetLocalTransform();
    switch (space)
    {
    case RTS_Component:
    // A static mesh has no bones, so a socket's parent space is the component's own space.
    case RTS_ParentBoneSpace: return local;
    case RTS_Actor:
    {
        // Goes through world space because the component need not be the actor's root. Unrotated
        // and unscaled, a socket at x 10 on a component at x 100 is at 110 in the world, and at 70
        // for an actor at x 40. Without an owner the world transform is returned.
        const FTransform world = local * GetComponentTransform();
        const AActor* owner = GetOwner();
        return owner ? world.GetRelativeTransform(owner->GetActorTransform()) : world;
    }
    case RTS_World:
    default: return local * GetComponentTransform();
    }
}

bool UStaticMeshComponent::DoesSocketExist(FName socketName) const
{
    return StaticMesh && StaticMesh->FindSocket(socketName) != nullptr;
}

bool UStaticMeshComponent::HasAnySockets() const
{
    return StaticMesh && !StaticMesh->GetSockets().IsEmpty();
}

TArray<FName> UStaticMeshComponent::GetAllSocketNames() const
{
    TArray<FName> names;
    if (StaticMesh)
    {
        for (const FMeshSocket& socket : StaticMesh->GetSockets()) names.Add(socket.SocketName);
    }
    return names;
}

bool UStaticMeshComponent::GetSimpleCollision(FKAggregateGeom& outGeom) const
{
    outGeom.EmptyElements();
    // False also covers a mesh that has no simple shapes; outGeom is empty then.
    if (!StaticMesh || StaticMesh->GetAggGeom().IsEmpty()) return false;
    outGeom = StaticMesh->GetAggGeom();
    return true;
}

const FTriMeshCollisionData* UStaticMeshComponent::GetComplexCollision() const
{
    return StaticMesh ? StaticMesh->GetComplexCollisionMesh() : nullptr;
}

FBoxSphereBounds UStaticMeshComponent::CalcBounds(const FTransform& localToWorld) const
{
    // Without a mesh the bounds are a point at the component's location.
    if (!StaticMesh) return FBoxSphereBounds(localToWorld.GetLocation(), FVector::ZeroVector, 0.f);
    return StaticMesh->GetBounds().TransformBy(localToWorld);
}

int32 UStaticMeshComponent::GetNumMeshMaterials() const
{
    return StaticMesh ? StaticMesh->GetNumMaterials() : 0;
}

UMaterialInterface* UStaticMeshComponent::GetMeshMaterial(int32 elementIndex) const
{
    return StaticMesh ? StaticMesh->GetMaterial(elementIndex) : nullptr;
}

FName UStaticMeshComponent::GetMeshMaterialSlotName(int32 elementIndex) const
{
    return StaticMesh && StaticMesh->StaticMaterials.IsValidIndex(elementIndex) ? StaticMesh->StaticMaterials[elementIndex].SlotName : NAME_None;
}
