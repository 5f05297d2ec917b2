// Material variations of mounted upgrade groups on a vehicle in a standalone world: a scalar or
// colour on each upgrade mesh's and the chassis' dynamic instance, new instances per mesh, the
// higher slot winning, plain materials warned about, materials loaded asynchronously first (and a
// vehicle destroyed meanwhile left alone), and collection parameters read from the material asset.
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "ContentStreaming/QContentStreamer.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/QEngineGameSingleton.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Materials/MaterialParameterCollection.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleUpgradeData.h"

#include <gtest/gtest.h>

// No groups of its own: each test mounts the records it makes.
class AQTestVariationVehicle : public AQVehicle
{
    // Together with IMPLEMENT_CLASS below this gives the subclass its own StaticClass, which Spawn
    // hands to SpawnActor.
    DECLARE_CLASS(AQTestVariationVehicle, AQVehicle)

public:
    using Super::Super;
};
IMPLEMENT_CLASS(AQTestVariationVehicle, "/Script/RKGameTests", CLASS_None)

namespace QVehicleUpgradeVariationsTest
{
// Full object paths, package then object name, as the asset references and StaticLoadObject take
// them. SetUp writes the same packages without the object name, so the two spellings must be
// changed together.
constexpr const char* PaintPath = "/Game/Tests/Variations/M_Paint.M_Paint";
constexpr const char* CollectionPath = "/Game/Tests/Variations/MPC_Paint.MPC_Paint";
constexpr const char* ReadsCollectionPath = "/Game/Tests/Variations/M_ReadsCollection.M_ReadsCollection";

USkeletalMesh* Chassis()
{
    static USkeletalMesh* mesh = [] {
        USkeletalMesh* made = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName("SK_TestVariationChassis"));
        // The mesh is made once and kept in a static, while TearDown collects garbage after each
        // test. Without the root reference the second test could be handed a dead pointer.
        made->AddToRoot();
        made->RefSkeleton.AddBone(FName("bodyJNT"), INDEX_NONE, FTransform(FVector(0, 0, 70)));
        // Two empty slots: tests use indices 0 and 1, and index 4 stands for a slot that does not
        // exist.
        made->Materials.SetNum(2);
        return made;
    }();
    return mesh;
}

UStaticMesh* PartMesh()
{
    static UStaticMesh* mesh = [] {
        UStaticMesh* made = NewObject<UStaticMesh>(GetTransientPackage(), UStaticMesh::StaticClass(), FName("SM_TestVariationPart"));
        // Rooted for the same reason as the chassis, since the static pointer outlives the
        // collection in TearDown.
        made->AddToRoot();
        made->StaticMaterials.SetNum(2);
        return made;
    }();
    return mesh;
}

// Gives null for an empty slot or a plain material, which is why several tests assert on the
// result before reading a parameter.
UMaterialInstanceDynamic* Dynamic(UMaterialInterface* material)
{
    return Cast<UMaterialInstanceDynamic>(material);
}

// The framework builds a new fixture for each test, so the log counts start at zero and the world
// is new. The meshes from Chassis and PartMesh are shared by all tests and must not be altered.
class QVehicleUpgradeVariationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The stored value of 0.25 differs from the 0.75 that the load tests apply, so a parameter
        // that was not set cannot pass for one that was.
        m_content.Write("/Game/Tests/Variations/M_Paint", R"({"type": "Material", "scalarParameters": {"Dirt": 0.25}})");
        m_content.Write("/Game/Tests/Variations/MPC_Paint",
                        R"({"type": "MaterialParameterCollection", "scalarParameters": {"Gloss": 0}, "vectorParameters": {"Tint": [0, 0, 0, 1]}})");
        // Two nodes refer to the same collection under different node names. A variation picks its
        // collection by node name, so this checks that PaintNode is found among several.
        m_content.Write("/Game/Tests/Variations/M_ReadsCollection",
                        std::string(R"({"type": "Material", "collectionParameters": [{"collection": ")") + CollectionPath +
                            R"(", "parameterName": "PaintNode"}, {"collection": ")" + CollectionPath +
                            R"(", "parameterName": "OtherNode"}]})");
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/VehicleVariations");
        m_world->BeginPlay();
    }
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    AQTestVariationVehicle* Spawn()
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        params.bDeferConstruction = true;
        const FTransform at(FVector(0, 0, 60));
        auto* vehicle = Cast<AQTestVariationVehicle>(m_world->SpawnActor(AQTestVariationVehicle::StaticClass(), &at, params));
        // Set between SpawnActor and FinishSpawning, so bodyJNT, the bone the parts attach to,
        // exists by the time construction completes.
        vehicle->VehicleMesh->SetSkeletalMesh(Chassis());
        vehicle->FinishSpawning(at);
        return vehicle;
    }
    // A group of that type carrying two part meshes on the body bone.
    static FQVehicleUpgradeGroup Group(const char* id, EQVehicleUpgradeGroupType type, bool bParts = true)
    {
        FQVehicleUpgradeGroup group;
        group.m_id = FName(id);
        group.m_type = type;
        if (bParts)
        {
            // The reference points into the array, so it must not be used after another element is
            // added to m_parts.
            FQVehicleUpgrade& part = group.m_parts.Emplace_GetRef();
            part.m_mesh = PartMesh();
            part.m_sockets.Emplace_GetRef().m_name = FName("bodyJNT");
            // Two sockets on the same bone make two mesh components from one part. Targets
            // therefore finds two part meshes plus the chassis.
            part.m_sockets.Emplace_GetRef().m_name = FName("bodyJNT");
        }
        return group;
    }
    static FQVehicleMaterialVariation Scalar(const char* parameter, float value, UMaterialInterface* material = nullptr, bool bDynamic = false)
    {
        FQVehicleMaterialVariation variation;
        variation.m_type = QVMVT_Scalar;
        // A null name becomes NAME_None, the case of a variation without a parameter. The material
        // index is left at its default, slot 0, unless a test sets it.
        variation.m_parameterName = parameter ? FName(parameter) : NAME_None;
        variation.m_scalar = value;
        variation.m_material = material;
        variation.m_materialCreateDynamicInstance = bDynamic;
        return variation;
    }
    static void Mount(AQVehicle* vehicle, const FQVehicleUpgradeGroup& group) { vehicle->MountUpgradeGroup(&group, false, true); }
    // Every upgrade mesh and then the chassis.
    static TArray<UMeshComponent*> Targets(const AQVehicle& vehicle)
    {
        TArray<UStaticMeshComponent*> meshes;
        vehicle.GetAllAttachedUpgradeMeshes(meshes);
        TArray<UMeshComponent*> all;
        for (UStaticMeshComponent* mesh : meshes) all.Add(mesh);
        // The chassis goes in last and is present even with no parts mounted, so loops over the
        // result run at least once.
        all.Add(vehicle.VehicleMesh);
        return all;
    }
    UMaterial* PlainMaterial()
    {
        UMaterial* material = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass());
        // 0.5 is the value to find wherever a variation was not applied. A new material on every
        // call keeps the tests from affecting each other through it.
        material->ScalarParameterValues.Add(FName("Dirt"), 0.5f);
        return material;
    }

    // Members are built in this order and destroyed in reverse, so the engine is there before the
    // test content and outlasts it.
    FScopedGameEngine m_engine;
    FScopedTestContent m_content;
    UWorld* m_world = nullptr;
    FLogCapture m_log;
};
}  // namespace QVehicleUpgradeVariationsTest
using namespace QVehicleUpgradeVariationsTest;

TEST_F(QVehicleUpgradeVariationsTest, AScalarLandsOnEachUpgradeMeshsAndTheChassisDynamicInstance)
{
    AQTestVariationVehicle* vehicle = Spawn();
    UMaterial* base = PlainMaterial();
    // The parts go on first, so that their meshes exist and can be given dynamic instances before
    // the variation arrives.
    Mount(vehicle, Group("Plates", QVUGT_Defense));
    TArray<UMeshComponent*> targets = Targets(*vehicle);
    // Two part meshes and the chassis. A wrong count here would make the loops below check too
    // little.
    ASSERT_EQ(targets.Num(), 3);
    for (UMeshComponent* mesh : targets) mesh->CreateAndSetMaterialInstanceDynamicFromMaterial(1, base);

    FQVehicleUpgradeGroup dirt = Group("Dirt", QVUGT_Material, false);
    FQVehicleMaterialVariation variation = Scalar("Dirt", 0.9f);
    // Slot 1 rather than the default 0, to show that the index is respected; slot 0 is left empty
    // on all three meshes.
    variation.m_materialIndex = 1;
    dirt.m_materialVariations = {variation};
    vehicle->MountUpgradeGroup(&dirt, false, true);
    for (UMeshComponent* mesh : Targets(*vehicle))
    {
        UMaterialInstanceDynamic* instance = Dynamic(mesh->GetMaterial(1));
        ASSERT_NE(instance, nullptr);
        EXPECT_FLOAT_EQ(instance->K2_GetScalarParameterValue(FName("Dirt")), 0.9f);
        // The parent is still the original material: the value went into an instance made from it
        // and did not replace what was in the slot.
        EXPECT_EQ(instance->GetParent(), base);
    }
    EXPECT_EQ(m_log.Count("AQVehicle::ApplyMaterialVariation", "LogQVehicle"), 0);

    // unmounting leaves what the group set
    vehicle->UnmountUpgradeGroupBySlot(QVUGT_Material);
    EXPECT_FLOAT_EQ(Dynamic(vehicle->VehicleMesh->GetMaterial(1))->K2_GetScalarParameterValue(FName("Dirt")), 0.9f);
}

TEST_F(QVehicleUpgradeVariationsTest, AVectorGoesToTheInstanceToo)
{
    AQTestVariationVehicle* vehicle = Spawn();
    // With no parts mounted the chassis is the one target, so a single instance is enough.
    vehicle->VehicleMesh->CreateAndSetMaterialInstanceDynamicFromMaterial(0, PlainMaterial());
    FQVehicleUpgradeGroup paint = Group("Paint", QVUGT_Material, false);
    FQVehicleMaterialVariation variation;
    variation.m_type = QVMVT_Vector;
    variation.m_parameterName = FName("Tint");
    variation.m_vector = FLinearColor(1.0f, 0.5f, 0.0f, 1.0f);
    paint.m_materialVariations = {variation};
    vehicle->MountUpgradeGroup(&paint, false, true);
    EXPECT_EQ(Dynamic(vehicle->VehicleMesh->GetMaterial(0))->K2_GetVectorParameterValue(FName("Tint")), FLinearColor(1.0f, 0.5f, 0.0f, 1.0f));
}

TEST_F(QVehicleUpgradeVariationsTest, WithCreateDynamicInstanceEachMeshGetsANewInstanceCarryingTheParameter)
{
    AQTestVariationVehicle* vehicle = Spawn();
    UMaterial* paint = PlainMaterial();
    Mount(vehicle, Group("Plates", QVUGT_Defense));
    FQVehicleUpgradeGroup group = Group("Paint", QVUGT_Material, false);
    // The variation brings its own material and asks for an instance, so the slots can start out
    // empty; no test code prepares them here.
    group.m_materialVariations = {Scalar("Dirt", 0.1f, paint, true)};
    vehicle->MountUpgradeGroup(&group, false, true);
    TArray<UMaterialInstanceDynamic*> instances;
    for (UMeshComponent* mesh : Targets(*vehicle))
    {
        UMaterialInstanceDynamic* instance = Dynamic(mesh->GetMaterial(0));
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->GetParent(), paint);
        EXPECT_FLOAT_EQ(instance->K2_GetScalarParameterValue(FName("Dirt")), 0.1f);
        // With one instance shared between meshes, a later change to one mesh would show on the
        // others.
        EXPECT_FALSE(instances.Contains(instance)) << "one instance per mesh";
        instances.Add(instance);
    }
    // The value was written to the instances. In the parent it would reach everything else that
    // uses the same material.
    EXPECT_FLOAT_EQ(paint->ScalarParameterValues[FName("Dirt")], 0.5f) << "the parent is left as it was";
}

TEST_F(QVehicleUpgradeVariationsTest, TheHigherSlotIsAppliedLastAndWins)
{
    AQTestVariationVehicle* vehicle = Spawn();
    vehicle->VehicleMesh->CreateAndSetMaterialInstanceDynamicFromMaterial(0, PlainMaterial());
    FQVehicleUpgradeGroup high = Group("High", QVUGT_Material, false);
    high.m_materialVariations = {Scalar("Dirt", 3.0f)};
    FQVehicleUpgradeGroup low = Group("Low", QVUGT_Defense, false);
    low.m_materialVariations = {Scalar("Dirt", 1.0f)};
    // the high slot first: the order of mounting does not matter, the slot order does
    vehicle->MountUpgradeGroup(&high, false, false);
    // This call passes true last, after a false for the first group, and leads to both groups
    // being applied. Low is mounted second with 1.0, yet 3.0 from the higher slot stands.
    vehicle->MountUpgradeGroup(&low, false, true);
    EXPECT_FLOAT_EQ(Dynamic(vehicle->VehicleMesh->GetMaterial(0))->K2_GetScalarParameterValue(FName("Dirt")), 3.0f);
}

TEST_F(QVehicleUpgradeVariationsTest, APlainMaterialWarnsOncePerMeshAndForTheChassisAndAnEmptyVariationOnce)
{
    AQTestVariationVehicle* vehicle = Spawn();
    UMaterial* plain = PlainMaterial();
    Mount(vehicle, Group("Plates", QVUGT_Defense));
    // Replaces whatever is in slot 0 on the three meshes with a material that cannot take a
    // parameter for one mesh alone.
    for (UMeshComponent* mesh : Targets(*vehicle)) mesh->SetMaterial(0, plain);
    FQVehicleUpgradeGroup group = Group("Paint", QVUGT_Material, false);
    FQVehicleMaterialVariation missingSlot = Scalar("Dirt", 1.0f);
    missingSlot.m_materialIndex = 4;
    // Three different failures in one group. The first meets a plain material on three meshes and
    // warns three times. The second has neither name nor material and is dropped with one warning
    // before any mesh is looked at. The third asks for slot 4 of two and again warns once per
    // mesh. One failing does not stop the next.
    group.m_materialVariations = {Scalar("Dirt", 1.0f), Scalar(nullptr, 1.0f), missingSlot};
    vehicle->MountUpgradeGroup(&group, false, true);
    EXPECT_EQ(m_log.Count("AQVehicle::ApplyMaterialVariation: Given material is not a dynamic material instance. Index <0> of upgrade group: Paint.",
                          "LogQVehicle", ELogVerbosity::Warning),
              3);
    EXPECT_EQ(m_log.Count("AQVehicle::MountUpgradeGroup: Material variation parameter name not defined and material not set/found for upgrade "
                          "group: Paint.",
                          "LogQVehicle", ELogVerbosity::Warning),
              1);
    EXPECT_EQ(m_log.Count("AQVehicle::ApplyMaterialVariation: Missing material for index <4> of upgrade group: Paint.", "LogQVehicle",
                          ELogVerbosity::Warning),
              3);
    // The plain material is shared by the three meshes, so the value must not be written into it
    // as a substitute for an instance.
    EXPECT_FLOAT_EQ(plain->ScalarParameterValues[FName("Dirt")], 0.5f);
}

TEST_F(QVehicleUpgradeVariationsTest, AMaterialStillOnDiskIsLoadedFirstAndEmptyReferencesAreNotListed)
{
    AQTestVariationVehicle* vehicle = Spawn();
    vehicle->VehicleMesh->CreateAndSetMaterialInstanceDynamicFromMaterial(1, PlainMaterial());
    FQVehicleUpgradeGroup group = Group("Paint", QVUGT_Material, false);
    FQVehicleMaterialVariation fromDisk = Scalar("Dirt", 0.75f, nullptr, true);
    // The reference holds just a path, so the material has to be loaded before the variation can
    // be applied.
    fromDisk.m_material = TAssetPtr<UMaterialInterface>(FStringAssetReference(PaintPath));
    FQVehicleMaterialVariation onSlotOne = Scalar("Dirt", 0.3f);
    onSlotOne.m_materialIndex = 1;
    group.m_materialVariations = {fromDisk, onSlotOne};
    UQContentStreamer* streamer = UQEngineGameSingleton::GetContentStreamer();
    // The streamer may have finished requests already, so the test counts from here instead of
    // expecting a fixed total.
    const int32 finishedBefore = streamer->GetFinishedRequests().Num();
    vehicle->MountUpgradeGroup(&group, false, true);
    EXPECT_EQ(vehicle->VehicleMesh->GetMaterial(0), nullptr) << "nothing before the load completes";
    // This variation needs nothing from disk but waits all the same: the group's variations are
    // applied together once the load is done, which keeps their order.
    EXPECT_FLOAT_EQ(Dynamic(vehicle->VehicleMesh->GetMaterial(1))->K2_GetScalarParameterValue(FName("Dirt")), 0.5f);

    // Runs the pending load and its completion to the end, so the results can be checked without
    // ticking the world.
    UQContentStreamer::FlushAllAsyncLoading();
    ASSERT_EQ(streamer->GetFinishedRequests().Num(), finishedBefore + 1) << "one request: the variation without material lists nothing";
    EXPECT_EQ(streamer->GetFinishedRequests().Last().m_debugName, "AQVehicle::UpdateMountedUpgradeMeshVariations");
    UMaterialInstanceDynamic* instance = Dynamic(vehicle->VehicleMesh->GetMaterial(0));
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetParent()->GetPathName(), PaintPath);
    EXPECT_FLOAT_EQ(instance->K2_GetScalarParameterValue(FName("Dirt")), 0.75f);
    EXPECT_FLOAT_EQ(Dynamic(vehicle->VehicleMesh->GetMaterial(1))->K2_GetScalarParameterValue(FName("Dirt")), 0.3f);
    // The variation without a material must be left out of the request. Passing its empty
    // reference on would draw a warning about it.
    EXPECT_FALSE(m_log.Contains("empty", nullptr, ELogVerbosity::Warning));
}

TEST_F(QVehicleUpgradeVariationsTest, AVehicleDestroyedDuringTheLoadGetsNothing)
{
    AQTestVariationVehicle* vehicle = Spawn();
    // Taken before Destroy, so the chassis can still be looked at after the load has finished.
    USkeletalMeshComponent* chassis = vehicle->VehicleMesh;
    FQVehicleUpgradeGroup group = Group("Paint", QVUGT_Material, false);
    FQVehicleMaterialVariation fromDisk = Scalar("Dirt", 0.75f, nullptr, true);
    fromDisk.m_material = TAssetPtr<UMaterialInterface>(FStringAssetReference(PaintPath));
    group.m_materialVariations = {fromDisk};
    vehicle->MountUpgradeGroup(&group, false, true);
    vehicle->Destroy();
    // The load completes after the vehicle was destroyed, so its completion has to notice that and
    // apply nothing.
    UQContentStreamer::FlushAllAsyncLoading();
    EXPECT_EQ(chassis->GetMaterial(0), nullptr);
    // Silence is part of the rule: a vehicle that went away during a load is a normal event and
    // not worth a warning.
    EXPECT_EQ(m_log.Count("AQVehicle::", "LogQVehicle", ELogVerbosity::Warning), 0);
}

TEST_F(QVehicleUpgradeVariationsTest, ACollectionParameterChangesTheCollectionTheMaterialReads)
{
    AQTestVariationVehicle* vehicle = Spawn();
    UMaterialInterface* reads = Cast<UMaterialInterface>(StaticLoadObject(nullptr, nullptr, ReadsCollectionPath));
    ASSERT_NE(reads, nullptr);
    auto* collection = Cast<UMaterialParameterCollection>(StaticLoadObject(nullptr, nullptr, CollectionPath));
    ASSERT_NE(collection, nullptr);
    // Confirms that both collection nodes came through loading; without them the variations below
    // would find nothing to match.
    ASSERT_EQ(Cast<UMaterial>(reads)->Expressions.Num(), 2);
    // the chassis reads through a dynamic instance: the base material's nodes count
    vehicle->VehicleMesh->CreateAndSetMaterialInstanceDynamicFromMaterial(0, reads);

    FQVehicleUpgradeGroup group = Group("Gloss", QVUGT_Material, false);
    FQVehicleMaterialVariation gloss = Scalar("Gloss", 0.8f);
    // Despite the member's name this is the name of a node in the material, not of the collection.
    // PaintNode leads to the collection at CollectionPath, where Gloss is then set.
    gloss.m_parameterCollectionName = FName("PaintNode");
    FQVehicleMaterialVariation tint;
    tint.m_type = QVMVT_Vector;
    tint.m_parameterName = FName("Tint");
    tint.m_parameterCollectionName = FName("PaintNode");
    tint.m_vector = FLinearColor(0.2f, 0.4f, 0.6f, 1.0f);
    // Comes last with a different value on purpose: if an unknown node name still reached the
    // collection, Gloss would end at 5 and not at 0.8.
    FQVehicleMaterialVariation noNode = Scalar("Gloss", 5.0f);
    noNode.m_parameterCollectionName = FName("NoSuchNode");
    group.m_materialVariations = {gloss, tint, noNode};
    vehicle->MountUpgradeGroup(&group, false, true);
    EXPECT_FLOAT_EQ(collection->ScalarParameters[FName("Gloss")], 0.8f) << "a name matching no node changes nothing";
    // The values are read from the collection asset itself, so a change made through one vehicle
    // is seen by every material that reads the collection.
    EXPECT_EQ(collection->VectorParameters[FName("Tint")], FLinearColor(0.2f, 0.4f, 0.6f, 1.0f));
    // The unmatched node name is passed over without a log line, unlike a missing slot or a plain
    // material.
    EXPECT_EQ(m_log.Count("AQVehicle::ApplyMaterialVariation", "LogQVehicle"), 0);
}
