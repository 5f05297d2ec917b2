/*
 * Turns a content file's JSON into a skeletal mesh and answers socket and bounds queries on it. A
 * factory registered at static initialisation creates the object, has LoadFromJson fill it and
 * then calls PostLoad. Bones are read first, because sockets are checked against the finished
 * reference skeleton and the fallback bounds come from its pose. Bad bones and sockets are logged
 * and left out, so one faulty entry does not stop the load.
 */
#include "Engine/SkeletalMesh.h"

#include "Animation/Skeleton.h"
#include "Content/AssetLoader.h"
#include "Content/AssetPaths.h"
#include "Engine/PhysicsAsset.h"
#include "Materials/MaterialInterface.h"

IMPLEMENT_CLASS(USkeletalMesh, "/Script/Engine", CLASS_None)

namespace
{
UObject* CreateSkeletalMeshAsset(const FAssetLoadContext& context)
{
    USkeletalMesh* mesh = NewObject<USkeletalMesh>(context.Package, FName(*context.AssetName), RF_Public | RF_WasLoaded);
    if (!mesh) return nullptr;
    mesh->LoadFromJson(*context.Json, context.SourceFile);
    mesh->PostLoad();
    return mesh;
}

// The comma expression registers the factory and then yields true; the constant exists so that
// this runs during static initialisation.
const bool GSkeletalMeshRegistered = (FAssetLoader::RegisterAssetType("SkeletalMesh", &CreateSkeletalMeshAsset), true);
}

void USkeletalMesh::LoadFromJson(const FJsonObject& json, const FString& context)
{
    RefSkeleton.Empty();
    const TArray<TSharedPtr<FJsonValue>>* bones = nullptr;
    if (json.TryGetArrayField("bones", bones) && bones)
    {
        for (int32 i = 0; i < bones->Num(); ++i)
        {
            const TSharedPtr<FJsonObject>* entry = nullptr;
            FString name;
            if (!(*bones)[i] || !(*bones)[i]->TryGetObject(entry) || !entry || !*entry || !(*entry)->TryGetStringField("name", name))
            {
                UE_LOG(LogContent, Warning, "%s: bone %d has no name; skipped", *context, i);
                continue;
            }
            int32 parent = INDEX_NONE;
            FString parentName;
            if ((*entry)->TryGetStringField("parent", parentName))
            {
                // The lookup sees just the bones added so far, so a parent listed later is not
                // found. Skipping a bone therefore also skips those that name it as parent:
                // without "pelvis", a "spine" naming it goes too, then whatever names "spine".
                parent = RefSkeleton.FindBoneIndex(FName(*parentName));
                if (parent == INDEX_NONE)
                {
                    UE_LOG(LogContent, Warning, "%s: bone '%s' names parent '%s', which is not an earlier bone; skipped", *context, *name,
                           *parentName);
                    continue;
                }
            }
            else
            {
                (*entry)->TryGetNumberField("parent", parent);
            }
            FTransform local;
            if (!MeshAssetJson::ReadTransform(**entry, local))
            {
                UE_LOG(LogContent, Warning, "%s: bone '%s' has a malformed transform; the identity is used", *context, *name);
                // The bone is kept with an identity transform rather than skipped, so children
                // that name it still find their parent.
                local = FTransform::Identity;
            }
            if (!RefSkeleton.AddBone(FName(*name), parent, local))
            {
                UE_LOG(LogContent, Warning, "%s: bone '%s' is repeated, a second root or has an invalid parent; skipped", *context, *name);
            }
        }
    }
    MeshAssetJson::ReadSockets(json, Sockets, context);
    // Must follow the bone loop: a socket whose bone was skipped above is dropped here as well.
    Sockets.RemoveAll([&](const FMeshSocket& socket) {
        if (RefSkeleton.FindBoneIndex(socket.BoneName) != INDEX_NONE) return false;
        UE_LOG(LogContent, Warning, "%s: socket '%s' is on bone '%s', which the mesh does not have; dropped", *context,
               *socket.SocketName.ToString(), *socket.BoneName.ToString());
        return true;
    });
    MeshAssetJson::ReadMaterialSlots(json, Materials, context);
    MeshAssetJson::ReadBounds(json, ExplicitBounds, context);

    FString path;
    if (json.TryGetStringField("skeleton", path) && !path.IsEmpty())
    {
        Skeleton = Cast<USkeleton>(StaticLoadObject(USkeleton::StaticClass(), nullptr, *path));
        if (!Skeleton) UE_LOG(LogContent, Warning, "%s: skeleton '%s' did not load", *context, *path);
    }
    const TSharedPtr<FJsonObject>* inlineAsset = nullptr;
    // An object value is an inline physics asset, created with this mesh as its outer; otherwise a
    // non-empty string is taken as the path of a separate asset.
    if (json.TryGetObjectField("physicsAsset", inlineAsset) && inlineAsset && *inlineAsset)
    {
        PhysicsAsset = NewObject<UPhysicsAsset>(this, FName("PhysicsAsset"), RF_Public | RF_WasLoaded);
        PhysicsAsset->LoadFromJson(**inlineAsset, context);
    }
    else if (json.TryGetStringField("physicsAsset", path) && !path.IsEmpty())
    {
        PhysicsAsset = Cast<UPhysicsAsset>(StaticLoadObject(UPhysicsAsset::StaticClass(), nullptr, *path));
        if (!PhysicsAsset) UE_LOG(LogContent, Warning, "%s: physics asset '%s' did not load", *context, *path);
    }
}

const FMeshSocket* USkeletalMesh::FindSocket(FName socketName) const
{
    if (socketName == NAME_None) return nullptr;
    for (const FMeshSocket& socket : Sockets)
    {
        if (socket.SocketName == socketName) return &socket;
    }
    return nullptr;
}

FBoxSphereBounds USkeletalMesh::GetBounds() const
{
    if (ExplicitBounds.IsValid) return FBoxSphereBounds(ExplicitBounds);
    FBox box(ForceInit);
    // Only joint positions count here, not the surface around them. With a root at the origin and
    // a pelvis at (0, 0, 90), the box runs from z 0 to 90, centred at 45.
    for (const FTransform& bone : RefSkeleton.ComputeComponentSpaceRefPose()) box += bone.GetLocation();
    // Without bones the box stays invalid, and default bounds are returned.
    return box.IsValid ? FBoxSphereBounds(box) : FBoxSphereBounds();
}

void USkeletalMesh::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // These are plain pointers, so they are reported to the collector by hand; a new object member
    // needs its own line here.
    collector.AddReferencedObject(Skeleton, this);
    collector.AddReferencedObject(PhysicsAsset, this);
    for (FMeshMaterialSlot& slot : Materials) collector.AddReferencedObject(slot.Material, this);
}
