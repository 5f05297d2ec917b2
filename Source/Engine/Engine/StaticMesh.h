// UStaticMesh: a rigid mesh as the server needs it, content type "StaticMesh": its bounds, its
// sockets, its simple collision (boxes, spheres, capsules, convex hulls) and optional triangles for
// complex collision, and its material slots. Static mesh components place it in the world.
//   {"type": "StaticMesh", "bounds": {"min": [..], "max": [..]}, "sockets": [..], "materials": [..],
//    "collision": {..}, "complexCollision": {"vertices": [..], "indices": [..]}}
// Without bounds the collision gives them.
#pragma once

#include "Components/BoxSphereBounds.h"
#include "Components/MeshAssetJson.h"
#include "CoreUObject/CoreUObject.h"

class UStaticMesh : public UObject
{
    DECLARE_CLASS(UStaticMesh, UObject)

public:
    using UObject::UObject;

    FBoxSphereBounds GetBounds() const { return FBoxSphereBounds(GetBoundingBox()); }
    FBox GetBoundingBox() const;
    const FMeshSocket* FindSocket(FName socketName) const;
    const TArray<FMeshSocket>& GetSockets() const { return Sockets; }
    int32 GetNumMaterials() const { return StaticMaterials.Num(); }
    UMaterialInterface* GetMaterial(int32 materialIndex) const;
    int32 GetMaterialIndex(FName materialSlotName) const;
    const FKAggregateGeom& GetAggGeom() const { return AggGeom; }
    // Null when the mesh has no triangles for complex collision.
    const FTriMeshCollisionData* GetComplexCollisionMesh() const { return ComplexCollision.IsEmpty() ? nullptr : &ComplexCollision; }

    // Reads a content file's fields; what does not parse is logged and left out.
    void LoadFromJson(const FJsonObject& json, const FString& context);

    FBox ExplicitBounds = FBox(ForceInit);  // from content; empty: from the collision
    TArray<FMeshSocket> Sockets;
    TArray<FMeshMaterialSlot> StaticMaterials;
    FKAggregateGeom AggGeom;
    FTriMeshCollisionData ComplexCollision;

    void AddReferencedObjects(FReferenceCollector& collector) override;
};
