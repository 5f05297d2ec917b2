/*
 * Writes small JSON assets into a test content tree, loads them and checks what materials, static
 * meshes and skeletal meshes give to the components that show them. The fixture writes the shared
 * assets and opens a fresh world for each test, so a test loads a mesh, puts it on a spawned actor
 * and reads back sockets, slots, bones, bodies or traces. Several assets hold a deliberately bad
 * entry, and the tests expect a log line for it while the rest of the asset still loads. Expected
 * positions are sums of the bone and socket offsets in the JSON, so a change to those numbers has
 * to be carried into the tests.
 */
#include "Animation/Skeleton.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/Components/ComponentTestClasses.h"
#include "TestUtilities/ContentTestFixture.h"
#include "Engine/PhysicsAsset.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Physics/PhysScene.h"

#include <functional>

namespace
{
// "Bad" holds a string where a number is expected, so loading logs it while "Glow" still reads
// 0.5. "Tint" gives three numbers and is read back with an alpha of 1.
const char* const MaterialJson = R"({"type": "Material", "scalarParameters": {"Glow": 0.5, "Bad": "x"},
    "vectorParameters": {"Tint": [1, 0, 0]}})";

// The second box has no "extent" and is reported as entry 1, counting from zero, which leaves one
// box with half-sizes of 50. "Trim" names no material, so the mesh has two slots of which the
// second is empty.
const char* const CrateJson = R"({"type": "StaticMesh",
    "sockets": [{"name": "Top", "location": [0, 0, 50], "rotation": [0, 90, 0]}],
    "materials": [{"slot": "Body", "material": "/Game/Materials/M_Body.M_Body"}, {"slot": "Trim"}],
    "collision": {"boxes": [{"extent": [50, 50, 50]}, {"size": [0, 1, 1]}]}})";

// root -> pelvis -> spine -> head, pelvis -> thigh_l, with a ragdoll on four of them
const char* const HumanJson = R"({"type": "SkeletalMesh", "skeleton": "/Game/Chars/SK_Human.SK_Human",
    "bones": [{"name": "root"},
              {"name": "pelvis", "parent": "root", "location": [0, 0, 100]},
              {"name": "spine", "parent": "pelvis", "location": [0, 0, 20]},
              {"name": "head", "parent": "spine", "location": [0, 0, 30]},
              {"name": "thigh_l", "parent": "pelvis", "location": [0, 10, -10]},
              {"name": "orphan", "parent": "nowhere"}],
    "sockets": [{"name": "head_socket", "bone": "head", "location": [0, 0, 10]},
                {"name": "lost_socket", "bone": "tail"}],
    "materials": [{"slot": "Skin", "material": "/Game/Materials/M_Body.M_Body"}],
    "physicsAsset": {
        "bodies": [{"bone": "pelvis", "collision": {"spheres": [{"radius": 12}]}},
                   {"bone": "spine", "collision": {"spheres": [{"radius": 8}]}},
                   {"bone": "head", "collision": {"spheres": [{"radius": 8}]}},
                   {"bone": "thigh_l", "collision": {"capsules": [{"radius": 5, "length": 10}]}}],
        "constraints": [{"bone1": "spine", "bone2": "pelvis"}, {"bone1": "head", "bone2": "spine"},
                        {"bone1": "thigh_l", "bone2": "pelvis"}]}})";

// Both skeleton assets are written from this same text, so only their paths tell them apart. That
// is enough for CopyPose to treat them as different skeletons.
const char* const SkeletonJson = R"({"type": "Object", "class": "/Script/Engine.Skeleton"})";
}

class MeshComponentTest : public FContentTestFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first because the WriteAsset calls below rely on it.
        FContentTestFixture::SetUp();
        WriteAsset("/Game/Materials/M_Body", MaterialJson);
        WriteAsset("/Game/Meshes/SM_Crate", CrateJson);
        WriteAsset("/Game/Chars/SK_Human", SkeletonJson);
        WriteAsset("/Game/Chars/SK_Other", SkeletonJson);
        WriteAsset("/Game/Chars/SKM_Human", HumanJson);
        // the same skeleton asset with fewer bones, and the same bones on another skeleton
        WriteAsset("/Game/Chars/SKM_Stub", R"({"type": "SkeletalMesh", "skeleton": "/Game/Chars/SK_Human.SK_Human",
            "bones": [{"name": "root"}, {"name": "pelvis", "parent": "root"}]})");
        // The copy differs from the human in its skeleton path alone. The 17 is the length of
        // "SK_Human.SK_Human", and find returns its first occurrence. If that text left the JSON,
        // find would return npos and replace would throw.
        std::string other = HumanJson;
        other.replace(other.find("SK_Human.SK_Human"), 17, "SK_Other.SK_Other");
        WriteAsset("/Game/Chars/SKM_OtherSkeleton", other);
        m_world = std::make_unique<FCollisionTestWorld>("MeshWorld");
    }
    void TearDown() override
    {
        // The world goes before the base fixture is torn down, the reverse of the order in SetUp,
        // so its actors do not outlive the content they were loaded from.
        m_world.reset();
        FContentTestFixture::TearDown();
    }
    // Paths are written as package, dot, object name, for example
    // "/Game/Meshes/SM_Crate.SM_Crate", whereas WriteAsset takes the package part alone.
    template <typename T>
    T* Load(const char* path)
    {
        return LoadObject<T>(nullptr, path);
    }
    // The actor is spawned with an empty mesh component and gets its mesh afterwards. Anything
    // that has to be in place before the mesh is set, such as a body setting, needs a separate
    // spawn, as the dedicated server test does. The mesh parameter lets the same helper place the
    // stub and the other-skeleton variant.
    ASkeletalMeshTestActor* SpawnHuman(const FVector& at, const FRotator& rotation, const char* mesh = "/Game/Chars/SKM_Human.SKM_Human")
    {
        ASkeletalMeshTestActor* actor = m_world->Spawn<ASkeletalMeshTestActor>(at, rotation);
        actor->Mesh->SetSkeletalMesh(Load<USkeletalMesh>(mesh));
        return actor;
    }
    std::unique_ptr<FCollisionTestWorld> m_world;
};

TEST_F(MeshComponentTest, MaterialAssetAndDynamicInstanceRecordParameters)
{
    // The capture has to exist before the load, since the complaint about "Bad" is logged while
    // the asset is read.
    FLogCapture capture;
    UMaterial* material = Load<UMaterial>("/Game/Materials/M_Body.M_Body");
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(capture.Contains("scalar parameter 'Bad' is not a number"));
    float value = 0.f;
    EXPECT_TRUE(material->GetScalarParameterValue(FName("Glow"), value));
    EXPECT_FLOAT_EQ(value, 0.5f);
    // A name the material does not have is reported by the return value, so a caller can tell a
    // missing parameter from one that is zero.
    EXPECT_FALSE(material->GetScalarParameterValue(FName("Missing"), value));

    UMaterialInstanceDynamic* instance = UMaterialInstanceDynamic::Create(material, nullptr);
    EXPECT_EQ(instance->GetMaterial(), material);
    EXPECT_FLOAT_EQ(instance->K2_GetScalarParameterValue(FName("Glow")), 0.5f);  // from the parent
    instance->SetScalarParameterValue(FName("Glow"), 2.f);
    instance->SetVectorParameterValue(FName("Tint"), FLinearColor(0.f, 1.f, 0.f, 1.f));
    // The material stands in as the texture value because the parameter is handed back as a plain
    // UObject pointer. The check below is about identity, not about the kind of object.
    instance->SetTextureParameterValue(FName("Diffuse"), material);
    EXPECT_FLOAT_EQ(instance->K2_GetScalarParameterValue(FName("Glow")), 2.f);
    EXPECT_EQ(instance->K2_GetVectorParameterValue(FName("Tint")), FLinearColor(0.f, 1.f, 0.f, 1.f));
    UObject* texture = nullptr;
    EXPECT_TRUE(instance->GetTextureParameterValue(FName("Diffuse"), texture));
    EXPECT_EQ(texture, material);
    // the parent is untouched, and clearing shows its values again
    EXPECT_TRUE(material->GetScalarParameterValue(FName("Glow"), value));
    EXPECT_FLOAT_EQ(value, 0.5f);
    instance->ClearParameterValues();
    EXPECT_FLOAT_EQ(instance->K2_GetScalarParameterValue(FName("Glow")), 0.5f);
    // The instance had set Tint to green. After the clear, the red from the JSON shows through
    // again.
    EXPECT_EQ(instance->K2_GetVectorParameterValue(FName("Tint")), FLinearColor(1.f, 0.f, 0.f, 1.f));
}

TEST_F(MeshComponentTest, StaticMeshGivesTheComponentCollisionSocketsAndSlots)
{
    FLogCapture capture;
    UStaticMesh* crate = Load<UStaticMesh>("/Game/Meshes/SM_Crate.SM_Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(capture.Contains("boxes entry 1 is malformed"));
    EXPECT_EQ(crate->GetAggGeom().BoxElems.Num(), 1);
    // One box with half-sizes of 50 around the origin gives corners at -50 and 50. The malformed
    // entry adds nothing to the bounds.
    EXPECT_EQ(crate->GetBoundingBox(), FBox(FVector(-50.f), FVector(50.f)));
    EXPECT_EQ(crate->GetNumMaterials(), 2);
    EXPECT_EQ(crate->GetMaterialIndex(FName("Trim")), 1);

    AStaticMeshTestActor* actor = m_world->Spawn<AStaticMeshTestActor>(FVector(500, 0, 0));
    UStaticMeshComponent* mesh = actor->Mesh;
    EXPECT_FALSE(mesh->HasValidPhysicsState());  // nothing to collide with yet
    // Setting a mesh returns whether anything changed, so the first call gives true and the repeat
    // gives false. The first call also creates the body, which is why the physics state is valid
    // afterwards without any tick.
    EXPECT_TRUE(mesh->SetStaticMesh(crate));
    EXPECT_FALSE(mesh->SetStaticMesh(crate));
    EXPECT_EQ(mesh->GetStaticMesh(), crate);
    EXPECT_TRUE(mesh->HasValidPhysicsState());
    FHitResult hit;
    ASSERT_TRUE(m_world->World->LineTraceSingleByChannel(hit, FVector(0, 0, 0), FVector(1000, 0, 0), ECC_Visibility));
    EXPECT_EQ(hit.GetComponent(), mesh);
    // The crate stands at X 500 and reaches 50 to each side, so a trace from the origin meets its
    // near face at 500 - 50 = 450.
    EXPECT_NEAR(hit.ImpactPoint.X, 450.f, 0.5f);
    EXPECT_EQ(mesh->Bounds.BoxExtent, FVector(50.f));

    EXPECT_TRUE(mesh->DoesSocketExist(FName("Top")));
    EXPECT_FALSE(mesh->DoesSocketExist(FName("Bottom")));
    // The actor is not turned, so the socket's world place is (500, 0, 0) plus its offset (0, 0,
    // 50), and the yaw of 90 checked next comes from the socket alone. In component space the
    // actor's location drops out and the offset remains.
    EXPECT_TRUE(mesh->GetSocketLocation(FName("Top")).Equals(FVector(500, 0, 50), 1e-3f));
    EXPECT_NEAR(mesh->GetSocketRotation(FName("Top")).Yaw, 90.f, 1e-3f);
    EXPECT_TRUE(mesh->GetSocketTransform(FName("Top"), RTS_Component).GetLocation().Equals(FVector(0, 0, 50), 1e-3f));

    UMaterial* body = Load<UMaterial>("/Game/Materials/M_Body.M_Body");
    EXPECT_EQ(mesh->GetNumMaterials(), 2);
    // No override has been set yet, so these are the mesh asset's own materials in slot order. The
    // unfilled "Trim" slot gives null.
    EXPECT_EQ(mesh->GetMaterial(0), body);
    EXPECT_EQ(mesh->GetMaterial(1), nullptr);
    EXPECT_EQ(mesh->GetMaterialSlotNames(), TArray<FName>({FName("Body"), FName("Trim")}));
    UMaterialInstanceDynamic* instance = mesh->CreateDynamicMaterialInstance(0);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetParent(), body);
    EXPECT_EQ(mesh->GetMaterial(0), instance);
    EXPECT_EQ(mesh->CreateDynamicMaterialInstance(0), instance);  // the slot's instance is reused
    // The value reaches slot 0 through the dynamic instance made above, which is why it can be
    // read back from that same pointer.
    mesh->SetScalarParameterValueOnMaterials(FName("Glow"), 3.f);
    EXPECT_FLOAT_EQ(instance->K2_GetScalarParameterValue(FName("Glow")), 3.f);
    EXPECT_EQ(mesh->CreateDynamicMaterialInstance(1), nullptr);  // an empty slot
    EXPECT_EQ(mesh->CreateDynamicMaterialInstance(5), nullptr);
    EXPECT_TRUE(capture.Contains("has no material slot 5"));
    // With a source material given, the empty slot has a parent to build on, unlike the call on
    // slot 1 above that gave null.
    UMaterialInstanceDynamic* trim = mesh->CreateDynamicMaterialInstance(1, body);
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->GetParent(), body);
    // Setting by slot name replaces the dynamic instance in slot 0 with the plain material, so the
    // override can be undone this way.
    mesh->SetMaterialByName(FName("Body"), body);
    EXPECT_EQ(mesh->GetMaterial(0), body);
}

TEST_F(MeshComponentTest, SkeletalMeshBonesAndSockets)
{
    FLogCapture capture;
    // The yaw of 90 turns X into Y and Y into -X. Without a turn, a mix-up between component space
    // and world space would show up only as an offset.
    ASkeletalMeshTestActor* actor = SpawnHuman(FVector(100, 0, 0), FRotator(0, 90, 0));
    USkeletalMeshComponent* mesh = actor->Mesh;
    ASSERT_NE(mesh->GetSkeletalMesh(), nullptr);
    EXPECT_TRUE(capture.Contains("bone 'orphan' names parent 'nowhere'"));
    EXPECT_TRUE(capture.Contains("socket 'lost_socket' is on bone 'tail'"));
    // The JSON lists six bones, but "orphan" is dropped because its parent does not exist. The
    // rest keep their listed order, giving root 0, pelvis 1, spine 2, head 3 and thigh_l 4, which
    // the index checks below rely on.
    EXPECT_EQ(mesh->GetNumBones(), 5);
    EXPECT_EQ(mesh->GetBoneIndex(FName("spine")), 2);
    EXPECT_EQ(mesh->GetBoneIndex(FName("tail")), INDEX_NONE);
    EXPECT_EQ(mesh->GetBoneName(3), FName("head"));
    EXPECT_EQ(mesh->GetBoneName(9), NAME_None);
    EXPECT_EQ(mesh->GetParentBone(FName("head")), FName("spine"));
    EXPECT_TRUE(mesh->BoneIsChildOf(FName("head"), FName("pelvis")));
    EXPECT_FALSE(mesh->BoneIsChildOf(FName("pelvis"), FName("head")));
    // Both bones hang from the pelvis, so this separates being a descendant from merely being in
    // another branch of the same tree.
    EXPECT_FALSE(mesh->BoneIsChildOf(FName("thigh_l"), FName("spine")));

    struct FBoneCase
    {
        const char* Name;
        FVector ComponentSpace;
        FVector World;  // the actor stands at (100, 0, 0) turned 90 degrees
    };
    // Component space adds the offsets down the chain: head is 100 + 20 + 30 = 150 high. For
    // thigh_l the sum is (0, 10, 90), the yaw turns Y 10 into X -10, and the actor's X 100 makes
    // it (90, 0, 90). It is the one bone off the vertical axis, so it alone shows the turn in its
    // position.
    const FBoneCase cases[] = {
        {"root", FVector(0, 0, 0), FVector(100, 0, 0)},
        {"pelvis", FVector(0, 0, 100), FVector(100, 0, 100)},
        {"head", FVector(0, 0, 150), FVector(100, 0, 150)},
        {"thigh_l", FVector(0, 10, 90), FVector(90, 0, 90)},
    };
    // The same bone is asked for by name in component space, by name in world space and by index,
    // so the three ways have to agree.
    for (const FBoneCase& c : cases)
    {
        EXPECT_TRUE(mesh->GetBoneLocation(FName(c.Name), EBoneSpaces::ComponentSpace).Equals(c.ComponentSpace, 1e-3f)) << c.Name;
        EXPECT_TRUE(mesh->GetBoneLocation(FName(c.Name)).Equals(c.World, 1e-3f)) << c.Name;
        EXPECT_TRUE(mesh->GetBoneTransform(mesh->GetBoneIndex(FName(c.Name))).GetLocation().Equals(c.World, 1e-3f)) << c.Name;
        EXPECT_TRUE(mesh->DoesSocketExist(FName(c.Name))) << c.Name;  // every bone is a socket
    }
    EXPECT_NEAR(mesh->GetBoneQuaternion(FName("head")).Rotator().Yaw, 90.f, 1e-3f);

    EXPECT_TRUE(mesh->DoesSocketExist(FName("head_socket")));
    EXPECT_FALSE(mesh->DoesSocketExist(FName("lost_socket")));
    EXPECT_EQ(mesh->GetSocketBoneName(FName("head_socket")), FName("head"));
    // The socket sits 10 above the head, so 150 + 10 = 160 high at the actor's place.
    EXPECT_TRUE(mesh->GetSocketLocation(FName("head_socket")).Equals(FVector(100, 0, 160), 1e-3f));
    EXPECT_TRUE(mesh->GetSocketTransform(FName("head_socket"), RTS_Component).GetLocation().Equals(FVector(0, 0, 160), 1e-3f));
    // The space here is that of the spine, the parent of the socket's own bone: 30 from spine to
    // head plus 10 from head to socket is 40.
    EXPECT_TRUE(mesh->GetSocketTransform(FName("head_socket"), RTS_ParentBoneSpace).GetLocation().Equals(FVector(0, 0, 40), 1e-3f));

    // a component attached at a socket follows it
    ASphereTestActor* hat = m_world->Spawn<ASphereTestActor>(FVector::ZeroVector);
    // Snapping drops the sphere's own location, so the actor ends up exactly at the socket without
    // any tick.
    hat->AttachToComponent(mesh, FAttachmentTransformRules::SnapToTargetNotIncludingScale, FName("head_socket"));
    EXPECT_TRUE(hat->GetActorLocation().Equals(FVector(100, 0, 160), 1e-3f));
}

TEST_F(MeshComponentTest, HiddenBonesHideWhatHangsBelowThem)
{
    USkeletalMeshComponent* mesh = SpawnHuman(FVector::ZeroVector, FRotator::ZeroRotator)->Mesh;
    // Hiding one bone has to cover its descendants, here the head, but neither its parent nor the
    // thigh, which is a sibling branch. An unknown bone counts as not hidden.
    mesh->HideBoneByName(FName("spine"), PBO_None);
    EXPECT_TRUE(mesh->IsBoneHiddenByName(FName("spine")));
    EXPECT_TRUE(mesh->IsBoneHiddenByName(FName("head")));
    EXPECT_FALSE(mesh->IsBoneHiddenByName(FName("pelvis")));
    EXPECT_FALSE(mesh->IsBoneHiddenByName(FName("thigh_l")));
    EXPECT_FALSE(mesh->IsBoneHiddenByName(FName("tail")));
    mesh->UnHideBoneByName(FName("spine"));
    EXPECT_FALSE(mesh->IsBoneHiddenByName(FName("head")));

    // a bone hidden on its own stays hidden when a parent shows again
    mesh->HideBoneByName(FName("head"), PBO_None);
    mesh->HideBoneByName(FName("spine"), PBO_None);
    // Each bone keeps its own hidden state. Showing the spine undoes what the head inherited from
    // it, not the hide that was set on the head itself.
    mesh->UnHideBoneByName(FName("spine"));
    EXPECT_TRUE(mesh->IsBoneHiddenByName(FName("head")));
    EXPECT_FALSE(mesh->IsBoneHiddenByName(FName("spine")));

    // terminating the bodies takes the bone out of collision
    FHitResult hit;
    FCollisionQueryParams params;
    // The line runs at height 100 through the pelvis sphere. The spine's sphere starts at 120 - 8
    // = 112 and the thigh's capsule lies off to the side, so no other body is on the line. The
    // second trace can therefore miss once the pelvis body is gone.
    EXPECT_TRUE(m_world->World->LineTraceSingleByObjectType(hit, FVector(-100, 0, 100), FVector(100, 0, 100),
                                                            FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects)));
    EXPECT_EQ(hit.BoneName, FName("pelvis"));
    mesh->HideBoneByName(FName("pelvis"), PBO_Term);
    EXPECT_FALSE(m_world->World->LineTraceTestByObjectType(FVector(-100, 0, 100), FVector(100, 0, 100),
                                                           FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllObjects)));
}

TEST_F(MeshComponentTest, CopyPoseRefusesMismatchedMeshesWithTheEngineLines)
{
    USkeletalMeshComponent* target = SpawnHuman(FVector::ZeroVector, FRotator::ZeroRotator)->Mesh;
    // No mesh is set on this one, so it serves in the table both as a target and as a source
    // without a mesh.
    USkeletalMeshComponent* empty = m_world->Spawn<ASkeletalMeshTestActor>(FVector(500, 0, 0))->Mesh;
    USkeletalMeshComponent* stub = SpawnHuman(FVector(0, 500, 0), FRotator::ZeroRotator, "/Game/Chars/SKM_Stub.SKM_Stub")->Mesh;
    USkeletalMeshComponent* other = SpawnHuman(FVector(0, -500, 0), FRotator::ZeroRotator, "/Game/Chars/SKM_OtherSkeleton.SKM_OtherSkeleton")->Mesh;
    // The sources are posed differently from the target on purpose. If a refused copy went through
    // after all, the target's pelvis would end up at 7 instead of 100 and the check in the loop
    // would see it.
    for (USkeletalMeshComponent* source : {stub, other}) source->SetBoneTransformByName(FName("pelvis"), FTransform(FVector(0, 0, 7)));

    struct FCase
    {
        USkeletalMeshComponent* Target;
        USkeletalMeshComponent* Source;
        const char* Line;
    };
    // Each pair fails for one reason. The other-skeleton mesh has the same five bones, so only its
    // skeleton differs. The stub shares the target's skeleton asset but has two bones, so it gets
    // past that comparison and fails on the count.
    const FCase cases[] = {
        {target, nullptr, "USkeletalMeshComponent::CopyPose: No valid source Mesh specified!"},
        {empty, target, "USkeletalMeshComponent::CopyPose: No SkeletalMesh set for target mesh!"},
        {target, empty, "USkeletalMeshComponent::CopyPose: No SkeletalMesh set for source mesh!"},
        {target, other, "USkeletalMeshComponent::CopyPose: Skeletons do not match, aborting!"},
        {target, stub, "USkeletalMeshComponent::CopyPose: Number of bones doesn't match, aborting."},
    };
    const TArray<FTransform> before = target->GetComponentSpaceTransforms();
    for (const FCase& c : cases)
    {
        // A new capture for each case keeps the count of 1 tied to that case's call.
        FLogCapture capture;
        c.Target->CopyPose(c.Source);
        EXPECT_EQ(capture.Count(c.Line), 1) << c.Line;
        // The check is on the human in every case, including the one where it is the source, so a
        // refused copy has to leave both ends alone.
        EXPECT_TRUE(target->GetBoneLocation(FName("pelvis"), EBoneSpaces::ComponentSpace).Equals(FVector(0, 0, 100))) << c.Line;
    }
    EXPECT_EQ(target->GetComponentSpaceTransforms().Num(), before.Num());

    // a matching source is copied and the kinematic bodies follow
    USkeletalMeshComponent* twin = SpawnHuman(FVector(300, 0, 0), FRotator::ZeroRotator)->Mesh;
    // Lowering the pelvis from 100 to 60 carries the spine and head down with it, so the copied
    // head is expected at 60 + 20 + 30 = 110.
    twin->SetBoneTransformByName(FName("pelvis"), FTransform(FVector(0, 0, 60)));
    FLogCapture capture;
    target->CopyPose(twin);
    EXPECT_EQ(capture.Count("CopyPose"), 0);
    EXPECT_TRUE(target->GetBoneLocation(FName("head"), EBoneSpaces::ComponentSpace).Equals(FVector(0, 0, 110), 1e-3f));
    // The target stands unturned at the origin, so the body's world location can be compared with
    // the component space height of 60. No tick runs in between: the copy itself has to move the
    // bodies.
    const FTransform pelvisBody = m_world->World->GetPhysicsScene()->GetBodyTransform(target->GetBodyHandleForBone(FName("pelvis")));
    EXPECT_TRUE(pelvisBody.GetLocation().Equals(FVector(0, 0, 60), 1e-3f));
}

// The pose is composed again whenever what it is made from has changed since the last time, however
// the mesh was changed: a refresh never keeps bones worked out on another skeleton.
TEST_F(MeshComponentTest, RefreshComposesThePoseOnTheMeshShownNow)
{
    // the human's five bones, all hanging from the root
    WriteAsset("/Game/Chars/SKM_Flat", R"({"type": "SkeletalMesh", "skeleton": "/Game/Chars/SK_Human.SK_Human",
        "bones": [{"name": "root"}, {"name": "pelvis", "parent": "root", "location": [0, 0, 100]},
                  {"name": "spine", "parent": "root", "location": [0, 0, 20]},
                  {"name": "head", "parent": "root", "location": [0, 0, 30]},
                  {"name": "thigh_l", "parent": "root", "location": [0, 10, -10]}]})");
    // Names, order, offsets and skeleton asset match the human's, and only the parents differ. A
    // pose composed on the wrong hierarchy therefore has the right number of bones but the wrong
    // places: the head at 150 instead of 30.
    USkeletalMesh* flat = Load<USkeletalMesh>("/Game/Chars/SKM_Flat.SKM_Flat");
    ASSERT_NE(flat, nullptr);
    // Works out the expected component space pose independently of the component, from its local
    // transforms and the hierarchy of the mesh it shows now. It reads pose[parent] while filling
    // the array, so it needs each parent to come before its children. The product applies the
    // bone's own transform first and its parent's second.
    auto composed = [](const USkeletalMeshComponent* mesh) {
        const TArray<FTransform>& local = mesh->GetBoneSpaceTransforms();
        const FReferenceSkeleton& skeleton = mesh->GetSkeletalMesh()->GetRefSkeleton();
        TArray<FTransform> pose;
        for (int32 i = 0; i < local.Num(); ++i)
        {
            const int32 parent = skeleton.GetParentIndex(i);
            pose.Add(parent == INDEX_NONE ? local[i] : local[i] * pose[parent]);
        }
        return pose;
    };
    auto same = [](const TArray<FTransform>& a, const TArray<FTransform>& b) {
        if (a.Num() != b.Num()) return false;
        for (int32 i = 0; i < a.Num(); ++i)
        {
            if (!a[i].Equals(b[i], 1e-4f)) return false;
        }
        return true;
    };
    struct FCase
    {
        const char* Name;
        std::function<void(USkeletalMeshComponent&)> Change;
    };
    // The first case writes the field directly and so bypasses the setter. The second uses the
    // setter but passes false so that the pose is kept. In both, the next refresh has to notice
    // the new mesh by itself.
    const FCase cases[] = {
        {"the mesh field set", [&](USkeletalMeshComponent& mesh) { mesh.SkeletalMesh = flat; }},
        {"the mesh set keeping the pose", [&](USkeletalMeshComponent& mesh) { mesh.SetSkeletalMesh(flat, false); }},
    };
    for (const FCase& c : cases)
    {
        USkeletalMeshComponent* mesh = SpawnHuman(FVector::ZeroVector, FRotator::ZeroRotator)->Mesh;
        mesh->SetComponentTickEnabled(false);
        // A pose has to be composed on the human first. Without it there would be no older result
        // that the later refresh could wrongly keep.
        mesh->RefreshBoneTransforms();
        ASSERT_TRUE(mesh->GetBoneLocation(FName("head"), EBoneSpaces::ComponentSpace).Equals(FVector(0, 0, 150), 1e-3f)) << c.Name;
        c.Change(*mesh);
        ASSERT_EQ(mesh->GetSkeletalMesh(), flat) << c.Name;
        // This makes sure the component still holds the old pose, so that the match after the
        // refresh is the refresh's doing.
        ASSERT_FALSE(same(mesh->GetComponentSpaceTransforms(), composed(mesh))) << c.Name;  // not yet composed on it
        mesh->RefreshBoneTransforms();
        EXPECT_TRUE(same(mesh->GetComponentSpaceTransforms(), composed(mesh))) << c.Name;
        EXPECT_TRUE(mesh->GetBoneLocation(FName("head"), EBoneSpaces::ComponentSpace).Equals(FVector(0, 0, 30), 1e-3f)) << c.Name;
        EXPECT_TRUE(mesh->GetBoneLocation(FName("thigh_l"), EBoneSpaces::ComponentSpace).Equals(FVector(0, 10, -10), 1e-3f)) << c.Name;
    }
}

TEST_F(MeshComponentTest, RagdollBodiesBelowABoneSimulateAndDriveTheirBones)
{
    ASkeletalMeshTestActor* actor = SpawnHuman(FVector(0, 0, 200), FRotator::ZeroRotator);
    USkeletalMeshComponent* mesh = actor->Mesh;
    // The root has no body in the physics asset, so five bones give four bodies and the pelvis is
    // the topmost of them.
    ASSERT_EQ(mesh->GetPhysicsAssetInstance().GetNumBodies(), 4);
    EXPECT_FALSE(mesh->IsAnySimulatingPhysics());

    // The call takes in the named bone and everything under it. The pelvis and thigh stay
    // kinematic and hold the upper body up.
    mesh->SetAllBodiesBelowSimulatePhysics(FName("spine"), true);
    EXPECT_TRUE(mesh->IsSimulatingPhysics(FName("spine")));
    EXPECT_TRUE(mesh->IsSimulatingPhysics(FName("head")));
    EXPECT_FALSE(mesh->IsSimulatingPhysics(FName("pelvis")));
    EXPECT_FALSE(mesh->IsSimulatingPhysics(FName("thigh_l")));
    EXPECT_TRUE(mesh->IsAnySimulatingPhysics());

    const FVector headBefore = mesh->GetBoneLocation(FName("head"));
    // The last argument makes the impulse a change of velocity, so the push of 300 does not depend
    // on the body's mass.
    mesh->AddImpulse(FVector(300, 0, 0), FName("head"), true);
    m_world->TickSeconds(1.f);
    const FVector headAfter = mesh->GetBoneLocation(FName("head"));
    EXPECT_GT(headAfter.X, headBefore.X + 5.f);  // it flops over on its joint
    EXPECT_LT(headAfter.Z, headBefore.Z);
    // The kinematic pelvis stays at the actor's 200 plus its own 100 while the bones above it
    // move.
    EXPECT_TRUE(mesh->GetBoneLocation(FName("pelvis")).Equals(FVector(0, 0, 300), 1e-3f));
    EXPECT_TRUE(actor->GetActorLocation().Equals(FVector(0, 0, 200), 1e-3f));  // the component stays

    mesh->SetAllBodiesPhysicsBlendWeight(0.5f);
    EXPECT_FLOAT_EQ(mesh->GetPhysicsBlendWeight(FName("thigh_l")), 0.5f);
    // The order matters: the weight is first set to 0.5 on all bodies and then raised for one
    // branch, so head reads 1 while pelvis keeps 0.5.
    mesh->SetAllBodiesBelowPhysicsBlendWeight(FName("spine"), 1.f);
    EXPECT_FLOAT_EQ(mesh->GetPhysicsBlendWeight(FName("head")), 1.f);
    EXPECT_FLOAT_EQ(mesh->GetPhysicsBlendWeight(FName("pelvis")), 0.5f);

    FLogCapture capture;
    // An unknown bone name is answered with a log line, so a misspelt bone does not pass
    // unnoticed.
    mesh->SetAllBodiesBelowSimulatePhysics(FName("tail"), true);
    EXPECT_TRUE(capture.Contains("bone 'tail' not found"));

    // the whole ragdoll falls, and the component goes with its root body
    mesh->SetSimulatePhysics(true);
    EXPECT_TRUE(mesh->IsSimulatingPhysics(FName("pelvis")));
    m_world->TickSeconds(0.5f);
    // The actor began at 200. At the engine's usual gravity of 980, half a second of free fall is
    // about 122 units, well past the 50 asked for here.
    EXPECT_LT(actor->GetActorLocation().Z, 150.f);
    mesh->SetSimulatePhysics(false);
    EXPECT_FALSE(mesh->IsAnySimulatingPhysics());
}

TEST_F(MeshComponentTest, NoBodiesOnADedicatedServerUnlessEnabled)
{
    // The net mode and the flag are set before the mesh because setting the mesh is what would
    // create the bodies. SpawnHuman sets the mesh at once, so it cannot be used here.
    m_world->World->SetNetMode(NM_DedicatedServer);
    ASkeletalMeshTestActor* actor = m_world->Spawn<ASkeletalMeshTestActor>(FVector::ZeroVector);
    actor->Mesh->bEnablePhysicsOnDedicatedServer = false;
    actor->Mesh->SetSkeletalMesh(Load<USkeletalMesh>("/Game/Chars/SKM_Human.SKM_Human"));
    EXPECT_EQ(actor->Mesh->GetPhysicsAssetInstance().GetNumBodies(), 0);
    actor->Mesh->bEnablePhysicsOnDedicatedServer = true;
    // The asset passed is the one the mesh already has. The true asks for it to be set up again
    // regardless, so the bodies are made under the new flag value.
    actor->Mesh->SetPhysicsAsset(actor->Mesh->GetSkeletalMesh()->GetPhysicsAsset(), true);
    EXPECT_EQ(actor->Mesh->GetPhysicsAssetInstance().GetNumBodies(), 4);
}

TEST_F(MeshComponentTest, AnimInstanceIsMadeOnRegisterAndTickedByTheComponent)
{
    ASkeletalMeshTestActor* actor = SpawnHuman(FVector::ZeroVector, FRotator::ZeroRotator);
    USkeletalMeshComponent* mesh = actor->Mesh;
    EXPECT_EQ(mesh->GetAnimInstance(), nullptr);
    // The instance is made and initialised within this call, so the checks below need no tick.
    mesh->SetAnimInstanceClass(UCountingAnimInstance::StaticClass());
    UCountingAnimInstance* anim = Cast<UCountingAnimInstance>(mesh->GetAnimInstance());
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(mesh->AnimScriptInstance, anim);
    EXPECT_EQ(anim->Initialized, 1);
    EXPECT_EQ(anim->GetOwningComponent(), mesh);
    EXPECT_EQ(anim->GetOwningActor(), actor);

    // Two frames of 0.05 make 0.1 seconds. The checks allow for an extra frame from rounding: the
    // count is a minimum, and the total time is compared with the count rather than with 0.1.
    m_world->TickSeconds(0.1f, 0.05f);
    EXPECT_GE(anim->Updates, 2);
    EXPECT_NEAR(anim->TotalTime, 0.05f * anim->Updates, 1e-4f);
    mesh->bPauseAnims = true;
    // The count is read after pausing and before ticking, so any update during the pause would
    // show as a difference.
    const int32 updates = anim->Updates;
    m_world->TickSeconds(0.1f, 0.05f);
    EXPECT_EQ(anim->Updates, updates);

    // the same class again keeps the instance; none drops it
    mesh->SetAnimInstanceClass(UCountingAnimInstance::StaticClass());
    EXPECT_EQ(mesh->GetAnimInstance(), anim);
    mesh->SetAnimInstanceClass(nullptr);
    EXPECT_EQ(mesh->GetAnimInstance(), nullptr);
}

TEST_F(MeshComponentTest, CustomBoneRefreshFrequencyThrottlesRefreshes)
{
    USkeletalMeshComponent* mesh = SpawnHuman(FVector::ZeroVector, FRotator::ZeroRotator)->Mesh;
    mesh->SetComponentTickEnabled(false);  // the component's own tick would ask too
    EXPECT_TRUE(mesh->ShouldUpdateTransform(false));
    mesh->m_useCustomBoneRefreshFrequency = true;
    mesh->m_customBoneRefreshFrequency = 0.1f;
    m_world->TickSeconds(0.2f, 0.05f);
    // Asking has a side effect: a true answer starts the interval again. The 0.2 seconds that
    // passed exceed the 0.1 interval, so this call gives true and uses them up, and the same
    // question right after gives false. Swapping or adding calls here changes the results.
    EXPECT_TRUE(mesh->ShouldUpdateTransform(false));
    EXPECT_FALSE(mesh->ShouldUpdateTransform(false));  // no time has passed since
    EXPECT_TRUE(mesh->ShouldUpdateTransform(true));    // a LOD change always refreshes
    // 0.15 seconds is again more than the interval, so the next question is answered with true.
    m_world->TickSeconds(0.15f, 0.05f);
    EXPECT_TRUE(mesh->ShouldUpdateTransform(false));
    // following a master pose component never refreshes on its own
    mesh->m_useCustomBoneRefreshFrequency = false;
    USkeletalMeshComponent* master = SpawnHuman(FVector(200, 0, 0), FRotator::ZeroRotator)->Mesh;
    mesh->SetMasterPoseComponent(master);
    // The throttle was switched off just above, a state in which the first question of this test
    // gave true. The false here therefore comes from the master pose alone.
    EXPECT_FALSE(mesh->ShouldUpdateTransform(false));
}
