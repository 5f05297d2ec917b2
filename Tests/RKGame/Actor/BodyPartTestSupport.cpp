/*
 * Builds the skeletal meshes, the cloth material and the class defaults that the body-part and
 * ragdoll tests work with. Bone names tie the parts together: the mesh builder adds Hip, Thigh_L
 * and Spine, and both the pawn's part data and the leg part's transfer list refer to those names,
 * so a renamed bone has to change in all of them. The skeletal meshes and the cloth material are
 * made once, on first use, and rooted so that garbage collection between tests leaves them alone.
 */
#include "RKGame/Actor/BodyPartTestSupport.h"

#include "Components/SkeletalMeshComponent.h"
#include "Engine/PhysicsAsset.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Materials/Material.h"

IMPLEMENT_CLASS(AQTestLimbPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestLegPart, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestRagdoll, "/Script/RKGameTests", CLASS_None)

namespace BodyPartTest
{
USkeletalMesh* LegMesh(bool withPhysics)
{
    auto make = [](const char* name, bool physics) {
        USkeletalMesh* made = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName(name));
        made->AddToRoot();
        FReferenceSkeleton& bones = made->GetRefSkeleton();
        // The second argument is the index of a bone added earlier, so the order of these calls
        // matters: Foot_L passes 2 for Thigh_L, Spine passes 1 for Hip. Transforms are relative to
        // the parent, which puts Foot_L at height 90 - 10 - 80 = 0.
        bones.AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
        bones.AddBone(FName("Hip"), 0, FTransform(FVector(0.0f, 0.0f, 90.0f)));
        bones.AddBone(FName("Thigh_L"), 1, FTransform(FVector(0.0f, 10.0f, -10.0f)));
        bones.AddBone(FName("Foot_L"), 2, FTransform(FVector(0.0f, 0.0f, -80.0f)));
        bones.AddBone(FName("Spine"), 1, FTransform(FVector(0.0f, 0.0f, 20.0f)));
        made->Materials.Add(FMeshMaterialSlot{FName("Skin"), nullptr});
        made->Materials.Add(FMeshMaterialSlot{FName("Cloth"), nullptr});
        // Only Hip gets a body; the other bones have none in this asset.
        if (physics)
        {
            UPhysicsAsset* asset = NewObject<UPhysicsAsset>(made);
            FPhysicsAssetBodySetup hip;
            hip.BoneName = FName("Hip");
            hip.AggGeom.BoxElems.Add(FKBoxElem(20.f, 20.f, 20.f));
            hip.MassInKgOverride = 10.f;
            asset->Data.BodySetups.Add(hip);
            made->PhysicsAsset = asset;
        }
        return made;
    };
    // Both meshes are built on the first call, whichever one is asked for, and then shared, so a
    // change one test makes to a mesh is seen by later tests.
    static USkeletalMesh* plain = make("SKM_TestLeg", false);
    static USkeletalMesh* physical = make("SKM_TestLegPhysics", true);
    return withPhysics ? physical : plain;
}

UStaticMesh* NamedStaticMesh(const char* name)
{
    // Unlike the leg meshes this one is not rooted: it lasts through a collection only while
    // something else references it.
    UStaticMesh* mesh = NewObject<UStaticMesh>(GetTransientPackage(), UStaticMesh::StaticClass(), FName(name));
    return mesh;
}
}

AQTestLimbPawn::AQTestLimbPawn(const FObjectInitializer& init) : Super(init)
{
    FQS_BodyPartLocalData leg;
    leg.m_startBone = FName("Thigh_L");
    leg.m_hitZone = FName("LeftLeg");
    leg.m_attachSocket = FName("Hip");
    leg.m_healthDismemberThreshold = 60.0f;
    leg.m_healthBreakThreshold = 30.0f;
    m_bodyPartsLocalData.Add(leg);
    FQS_BodyPartLocalData spine;
    spine.m_startBone = FName("Spine");
    spine.m_hitZone = FName("Torso");
    spine.m_attachSocket = FName("Spine");
    // No break threshold is set here, so the spine keeps the struct's default.
    spine.m_healthDismemberThreshold = 100.0f;
    m_bodyPartsLocalData.Add(spine);
}

void AQTestLimbPawn::PostInitializeComponents()
{
    // Set before the base class runs, so the bones named in the part data already exist when it
    // initialises.
    if (USkeletalMeshComponent* mesh = GetMesh()) mesh->SetSkeletalMesh(BodyPartTest::LegMesh());
    Super::PostInitializeComponents();
}

AQTestLegPart::AQTestLegPart(const FObjectInitializer& init) : Super(init)
{
    m_skeletalMeshRegular = BodyPartTest::LegMesh();
    m_bodyPartsToTransfer = {FName("Thigh_L"), FName("Spine")};
    // Index 1 is the Cloth slot, the second material LegMesh adds.
    m_clothMaterialIndex = 1;
    m_clothMaterial = ClothBase();
}

UMaterial* AQTestLegPart::ClothBase()
{
    static UMaterial* material = [] {
        UMaterial* made = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass(), FName("M_TestLegCloth"));
        made->AddToRoot();
        return made;
    }();
    return material;
}
