// USkeletalMesh: a jointed mesh as the server needs it, content type "SkeletalMesh": its reference
// skeleton (bones with parents and reference pose), sockets on bones, material slots, the skeleton
// asset animations share, and optionally its ragdoll (a physics asset, by path or inline).
//   {"type": "SkeletalMesh", "skeleton": "/Game/Chars/SK_Human.SK_Human",
//    "bones": [{"name": "root"}, {"name": "pelvis", "parent": "root", "location": [0, 0, 90]}, ..],
//    "sockets": [{"name": "weapon_r", "bone": "hand_r", "location": [..], "rotation": [..]}],
//    "materials": [..], "bounds": {..}, "physicsAsset": "/Game/Chars/PA_Human.PA_Human" | {..}}
// A bone's parent is named (or given by index) and must come before it.
#pragma once

#include "Components/BoxSphereBounds.h"
#include "Components/MeshAssetJson.h"
#include "Components/ReferenceSkeleton.h"
#include "CoreUObject/CoreUObject.h"

class UPhysicsAsset;
class USkeleton;

class USkeletalMesh : public UObject
{
    DECLARE_CLASS(USkeletalMesh, UObject)

public:
    using UObject::UObject;

    const FReferenceSkeleton& GetRefSkeleton() const { return RefSkeleton; }
    FReferenceSkeleton& GetRefSkeleton() { return RefSkeleton; }
    USkeleton* GetSkeleton() const { return Skeleton; }
    UPhysicsAsset* GetPhysicsAsset() const { return PhysicsAsset; }
    const FMeshSocket* FindSocket(FName socketName) const;
    const TArray<FMeshSocket>& GetSockets() const { return Sockets; }
    int32 GetNumMaterials() const { return Materials.Num(); }
    // The bounds of the content, else of the reference pose's bone positions.
    FBoxSphereBounds GetBounds() const;

    void LoadFromJson(const FJsonObject& json, const FString& context);

    FReferenceSkeleton RefSkeleton;
    USkeleton* Skeleton = nullptr;
    UPhysicsAsset* PhysicsAsset = nullptr;
    TArray<FMeshSocket> Sockets;
    TArray<FMeshMaterialSlot> Materials;
    FBox ExplicitBounds = FBox(ForceInit);

    void AddReferencedObjects(FReferenceCollector& collector) override;
};
