/*
 * Loads a static mesh from its content JSON and answers queries for bounds, sockets and materials.
 * The registered factory creates the object, fills it through LoadFromJson and calls PostLoad.
 * Simple and complex collision are optional, and both feed the bounding box when the content gives
 * none.
 */
#include "Engine/StaticMesh.h"

#include "Content/AssetLoader.h"
#include "Content/AssetPaths.h"
#include "Materials/MaterialInterface.h"

IMPLEMENT_CLASS(UStaticMesh, "/Script/Engine", CLASS_None)

namespace
{
UObject* CreateStaticMeshAsset(const FAssetLoadContext& context)
{
    UStaticMesh* mesh = NewObject<UStaticMesh>(context.Package, FName(*context.AssetName), RF_Public | RF_WasLoaded);
    if (!mesh) return nullptr;
    mesh->LoadFromJson(*context.Json, context.SourceFile);
    mesh->PostLoad();
    return mesh;
}

const bool GStaticMeshRegistered = (FAssetLoader::RegisterAssetType("StaticMesh", &CreateStaticMeshAsset), true);
}

void UStaticMesh::LoadFromJson(const FJsonObject& json, const FString& context)
{
    MeshAssetJson::ReadBounds(json, ExplicitBounds, context);
    MeshAssetJson::ReadSockets(json, Sockets, context);
    MeshAssetJson::ReadMaterialSlots(json, StaticMaterials, context);
    const TSharedPtr<FJsonObject>* section = nullptr;
    if (json.TryGetObjectField("collision", section) && section && *section) MeshAssetJson::ReadAggGeom(**section, AggGeom, context);
    if (json.TryGetObjectField("complexCollision", section) && section && *section)
    {
        MeshAssetJson::ReadTriMesh(**section, ComplexCollision, context);
    }
}

FBox UStaticMesh::GetBoundingBox() const
{
    if (ExplicitBounds.IsValid) return ExplicitBounds;
    FBox box = MeshAssetJson::CalcAggGeomBox(AggGeom);
    // Triangles widen the simple collision's box, so the result covers both kinds of collision.
    if (!ComplexCollision.IsEmpty()) box += FBox(ComplexCollision.Vertices);
    // With neither bounds nor collision, callers get a valid zero-size box at the origin.
    return box.IsValid ? box : FBox(FVector::ZeroVector, FVector::ZeroVector);
}

const FMeshSocket* UStaticMesh::FindSocket(FName socketName) const
{
    // NAME_None means no socket, so it never matches an entry, even one without a name.
    if (socketName == NAME_None) return nullptr;
    for (const FMeshSocket& socket : Sockets)
    {
        if (socket.SocketName == socketName) return &socket;
    }
    return nullptr;
}

UMaterialInterface* UStaticMesh::GetMaterial(int32 materialIndex) const
{
    return StaticMaterials.IsValidIndex(materialIndex) ? StaticMaterials[materialIndex].Material : nullptr;
}

int32 UStaticMesh::GetMaterialIndex(FName materialSlotName) const
{
    // The first slot of that name wins; no match gives INDEX_NONE, for which GetMaterial returns
    // null.
    return StaticMaterials.IndexOfByPredicate([&](const FMeshMaterialSlot& slot) { return slot.SlotName == materialSlotName; });
}

void UStaticMesh::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    for (FMeshMaterialSlot& slot : StaticMaterials) collector.AddReferencedObject(slot.Material, this);
}
