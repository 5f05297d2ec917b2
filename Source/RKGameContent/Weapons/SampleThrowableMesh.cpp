/*
 * Builds one skeletal mesh with a single-sphere physics asset on the first call and returns that
 * same object afterwards.
 */
#include "Weapons/SampleThrowableMesh.h"

#include "Engine/SkeletalMesh.h"
#include "Engine/PhysicsAsset.h"

namespace
{
constexpr float SampleThrowableRadius = 8.0f;
}

USkeletalMesh* GetSampleThrowableMesh()
{
    static USkeletalMesh* s_mesh = nullptr;
    if (s_mesh) return s_mesh;
    UPackage* package = GetTransientPackage();
    s_mesh = NewObject<USkeletalMesh>(package, USkeletalMesh::StaticClass(), FName("SK_SampleThrowable"));
    s_mesh->RefSkeleton.AddBone(FName("root"), INDEX_NONE, FTransform::Identity);
    s_mesh->PhysicsAsset = NewObject<UPhysicsAsset>(package, UPhysicsAsset::StaticClass(), FName("PA_SampleThrowable"));
    FPhysicsAssetBodySetup body;
    body.BoneName = FName("root");
    // The body is tied to the bone by name, so "root" must match the bone added above.
    body.AggGeom.SphereElems.Add(FKSphereElem(SampleThrowableRadius));
    s_mesh->PhysicsAsset->Data.BodySetups.Add(body);
    // A static pointer does not hold off garbage collection; rooting does.
    s_mesh->AddToRoot();
    s_mesh->PhysicsAsset->AddToRoot();
    return s_mesh;
}
