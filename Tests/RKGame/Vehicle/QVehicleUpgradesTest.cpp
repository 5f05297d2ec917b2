// Upgrade groups on a vehicle in a standalone world: the class tables its initialisation registers,
// the means over the mounted slots, torque, mass and wheels on the movement and the physics vehicle,
// parts made and destroyed on the chassis, armour following the mounted groups, and the queries.
#include "Components/QAiPawnGrabComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "Engine/Level.h"
#include "Engine/PhysicsAsset.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/GameplayStatics.h"
#include "Particles/ParticleSystem.h"
#include "Particles/ParticleSystemComponent.h"
#include "Pawn/Component/QHealthArmorComponent.h"
#include "Physics/PhysScene.h"
#include "Physics/PhysVehicle.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Vehicles/VehicleWheel.h"

#include <functional>
#include <gtest/gtest.h>

// Checks how upgrade groups mounted on a vehicle change its torque, mass, wheels, armour, blocked
// grab places and attached parts. The test vehicle's constructor fills in six groups and the base
// values; FUpgradeWorld then spawns it deferred, so that mesh and wheels are set before
// initialisation moves the groups into a table held per class. From there the tests mount and
// unmount by id or by type and compare results worked out from the base values, not from the last
// result. The test meshes and effects are static and rooted, so they outlive the worlds the tests
// create and destroy.
class UQTestWideWheel : public UVehicleWheel
{
    DECLARE_CLASS(UQTestWideWheel, UVehicleWheel)
public:
    using Super::Super;
};
IMPLEMENT_CLASS(UQTestWideWheel, "/Script/RKGameTests", CLASS_None)

class UQTestNarrowWheel : public UVehicleWheel
{
    DECLARE_CLASS(UQTestNarrowWheel, UVehicleWheel)
public:
    using Super::Super;
};
IMPLEMENT_CLASS(UQTestNarrowWheel, "/Script/RKGameTests", CLASS_None)

// Groups: Plating (defense, the default: armour 1.5, torque 1.2, mass 50), Engine (driving: torque
// 0.8, mass 30, wide wheels), Tyres (driving: narrow wheels), Bolts (offense: a mesh on the body bone
// and on a socket the chassis lacks, an effect on the body bone), Heavy (defense: armour 2.0), and
// Plating again under the same id (never found). Base: torque 500, mass 1500, armour 100.
class AQTestUpgradeMathVehicle : public AQVehicle
{
    DECLARE_CLASS(AQTestUpgradeMathVehicle, AQVehicle)

public:
    // Runs after the parent constructor, which has made the health and movement components used
    // here. These values must be in place before initialisation, which records 500 and 1500 as
    // base data.
    explicit AQTestUpgradeMathVehicle(const FObjectInitializer& init) : Super(init)
    {
        m_health->m_armorMax = 100.0f;
        m_vehicleMovement->EngineSetup.PeakTorque = 500.0f;
        m_vehicleMovement->Mass = 1500.0f;
        FQVehicleUpgradeGroup& plating = Add("Plating", QVUGT_Defense);
        // The one group marked as default, so a fresh vehicle starts with torque 500 * 1.2 = 600,
        // mass 1500 + 50 = 1550 and armour 100 * 1.5 = 150.
        plating.m_isDefault = true;
        plating.m_armorBonusMultiplier = 1.5f;
        plating.m_enginePeakTorqueMultiplier = 1.2f;
        plating.m_mass = 50.0f;
        plating.m_blockedGrabLocations = {FName("Roof")};
        FQVehicleUpgradeGroup& engine = Add("Engine", QVUGT_Driving);
        engine.m_enginePeakTorqueMultiplier = 0.8f;
        engine.m_mass = 30.0f;
        // Wheel classes go by index over the four base wheels, so four entries replace the whole
        // set.
        engine.m_wheelSetup = {UQTestWideWheel::StaticClass(), UQTestWideWheel::StaticClass(), UQTestWideWheel::StaticClass(),
                               UQTestWideWheel::StaticClass()};
        // "Roof" is blocked by Plating too; with both mounted the name appears twice in the
        // vehicle's list, which keeps duplicates.
        engine.m_blockedGrabLocations = {FName("Hood"), FName("Roof")};
        FQVehicleUpgradeGroup& tyres = Add("Tyres", QVUGT_Driving);
        // Two entries for four wheels: indices 0 and 1 turn narrow, 2 and 3 keep the base class.
        tyres.m_wheelSetup = {UQTestNarrowWheel::StaticClass(), UQTestNarrowWheel::StaticClass()};
        FQVehicleUpgradeGroup& bolts = Add("Bolts", QVUGT_Offense);
        bolts.m_damageBonusMultiplier = 0.5f;
        FQVehicleUpgrade& part = bolts.m_parts.Emplace_GetRef();
        part.m_mesh = PartMesh();
        part.m_sockets.Emplace_GetRef().m_name = FName("bodyJNT");
        // Placed between two valid entries, so a missing socket that ended the loop early would
        // show up as one mesh instead of two.
        part.m_sockets.Emplace_GetRef().m_name = FName("NoSuchSocket");
        part.m_sockets.Emplace_GetRef().m_name = FName("bodyJNT");
        part.m_particle = PartEffect();
        FQVehicleUpgradeSocket& effectAt = part.m_particleSockets.Emplace_GetRef();
        effectAt.m_name = FName("bodyJNT");
        // A scale other than one, so the test can tell that the socket's offset reaches the effect
        // component.
        effectAt.m_offset.SetScale3D(FVector(2.0f, 2.0f, 2.0f));
        FQVehicleUpgradeGroup& heavy = Add("Heavy", QVUGT_Defense);
        heavy.m_armorBonusMultiplier = 2.0f;
        // Shares its id with the first group but has another type and a mass of 1000. If a lookup
        // by id picked this one, the vehicle would weigh 2500 instead of 1550.
        FQVehicleUpgradeGroup& shadow = Add("Plating", QVUGT_Material);
        shadow.m_mass = 1000.0f;
    }
    // Counts the notifications; the tests compare the counter before and after a change, not its
    // absolute value.
    void OnMountedUpgradesChanged() override { ++m_changes; }
    // The returned reference points into m_upgrades and may dangle once another Add grows the
    // array. The constructor therefore finishes one group before it adds the next.
    FQVehicleUpgradeGroup& Add(const char* id, EQVehicleUpgradeGroupType type)
    {
        FQVehicleUpgradeGroup& group = m_upgrades.Emplace_GetRef();
        group.m_id = FName(id);
        group.m_type = type;
        return group;
    }
    static UStaticMesh* PartMesh()
    {
        // Made on first use and shared by all vehicles, so tests can compare the pointer.
        // AddToRoot keeps it through the CollectGarbage call that ends each world; the static
        // pointer alone would not.
        static UStaticMesh* mesh = [] {
            UStaticMesh* made = NewObject<UStaticMesh>(GetTransientPackage(), UStaticMesh::StaticClass(), FName("SM_TestBolts"));
            made->AddToRoot();
            return made;
        }();
        return mesh;
    }
    static UParticleSystem* PartEffect()
    {
        // Rooted for the same reason as the mesh above. Its name shows up in the log text that the
        // dedicated server test looks for.
        static UParticleSystem* effect = [] {
            UParticleSystem* made = NewObject<UParticleSystem>(GetTransientPackage(), UParticleSystem::StaticClass(), FName("PS_TestSparks"));
            made->AddToRoot();
            return made;
        }();
        return effect;
    }
    // Lists the group ids by slot index, which is the group type: defense 0, offense 1, driving 2.
    // An empty slot gives NAME_None, so the result has one entry per slot whatever is mounted.
    TArray<FName> MountedSlots() const
    {
        TArray<FName> ids;
        for (int32 type = 0; type < UpgradeSlotCount; ++type) ids.Add(GetMountedUpgradeGroup(type));
        return ids;
    }
    int32 m_changes = 0;
};
IMPLEMENT_CLASS(AQTestUpgradeMathVehicle, "/Script/RKGameTests", CLASS_None)

namespace QVehicleUpgradesTest
{
// "bodyJNT" at 70 up with a box body, four wheel bones under it.
USkeletalMesh* ChassisMesh()
{
    // Built once per process and rooted, since the vehicles of later worlds use the same mesh
    // after earlier worlds were collected.
    static USkeletalMesh* mesh = [] {
        UPackage* package = GetTransientPackage();
        USkeletalMesh* made = NewObject<USkeletalMesh>(package, USkeletalMesh::StaticClass(), FName("SK_TestUpgradeChassis"));
        made->AddToRoot();
        // The first bone, so it gets index 0, which the wheel bones below pass as their parent.
        made->RefSkeleton.AddBone(FName("bodyJNT"), INDEX_NONE, FTransform(FVector(0, 0, 70)));
        for (const char* bone : {"FL_Wheel", "FR_Wheel", "RL_Wheel", "RR_Wheel"})
        {
            // The place is read from the bone's name: F or R picks front or rear, L or R the side.
            // "FL_Wheel" gives (130, -80, -40) and "RR_Wheel" gives (-130, 80, -40).
            const FVector place(bone[0] == 'F' ? 130.0f : -130.0f, bone[1] == 'L' ? -80.0f : 80.0f, -40.0f);
            made->RefSkeleton.AddBone(FName(bone), 0, FTransform(place));
        }
        made->PhysicsAsset = NewObject<UPhysicsAsset>(package, UPhysicsAsset::StaticClass(), FName("SK_TestUpgradeChassis_PA"));
        FPhysicsAssetBodySetup body;
        // The body is tied to its bone by name, so this must match the root bone added above.
        body.BoneName = FName("bodyJNT");
        body.AggGeom.BoxElems.Add(FKBoxElem(400, 180, 80));
        made->PhysicsAsset->Data.BodySetups.Add(body);
        return made;
    }();
    return mesh;
}

struct FUpgradeWorld
{
    explicit FUpgradeWorld(const char* name)
    {
        World = UWorld::CreateWorld(EWorldType::Game, FString("/Game/Tests/") + name);
        World->BeginPlay();
    }
    ~FUpgradeWorld()
    {
        // The world has to go first: while it stands, its actors are still referenced and the
        // collection would leave them in memory.
        World->DestroyWorld();
        CollectGarbage();
    }
    // The vehicle on four wheels over a floor, simulating so its physics vehicle is made.
    AQTestUpgradeMathVehicle* SpawnVehicle()
    {
        // Centred at -50 with an extent of 50, the box has its top at height 0, below the
        // vehicle's spawn height of 60. A second call adds the same floor again in the same place.
        FWorldGeometryShape floor;
        floor.Type = EWorldGeometryType::Box;
        floor.Transform = FTransform(FVector(0, 0, -50));
        floor.BoxExtent = FVector(5000, 5000, 50);
        floor.Name = FName("Ground");
        World->PersistentLevel->StaticGeometry.Add(floor);
        FActorSpawnParameters params;
        params.bNoFail = true;
        // Holds back construction until FinishSpawning. Mesh and wheel setups have to be filled in
        // between, because initialisation records the wheel classes it finds as the base ones.
        params.bDeferConstruction = true;
        const FTransform at(FVector(0, 0, 60));
        auto* vehicle = Cast<AQTestUpgradeMathVehicle>(World->SpawnActor(AQTestUpgradeMathVehicle::StaticClass(), &at, params));
        vehicle->VehicleMesh->SetSkeletalMesh(ChassisMesh());
        for (const char* bone : {"FL_Wheel", "FR_Wheel", "RL_Wheel", "RR_Wheel"})
        {
            FWheelSetup setup;
            setup.WheelClass = UVehicleWheel::StaticClass();
            setup.BoneName = FName(bone);
            vehicle->m_vehicleMovement->WheelSetups.Add(setup);
        }
        vehicle->FinishSpawning(at);
        // One frame lets the movement component run before the caller reads its physics vehicle.
        World->Tick(LEVELTICK_All, 1.0f / 30.0f);
        return vehicle;
    }
    UWorld* World = nullptr;
};

// Reads the classes from the wheel setups, not from the live wheel objects, so it shows what the
// upgrades configured. The order is that of the wheel indices.
TArray<UClass*> WheelClasses(const AQVehicle& vehicle)
{
    TArray<UClass*> classes;
    for (const FWheelSetup& setup : vehicle.m_vehicleMovement->WheelSetups) classes.Add(setup.WheelClass.Get());
    return classes;
}

// A null entry stands for NAME_None, the value of an empty slot, so expected slots can be written
// as a plain list.
TArray<FName> Names(std::initializer_list<const char*> ids)
{
    TArray<FName> names;
    for (const char* id : ids) names.Add(id ? FName(id) : NAME_None);
    return names;
}
}  // namespace QVehicleUpgradesTest
using namespace QVehicleUpgradesTest;

TEST(QVehicleUpgradesTest, InitialisationRegistersTheClassTableAndMountsTheDefaultGroup)
{
    FUpgradeWorld world("VehicleUpgradeInit");
    AQTestUpgradeMathVehicle* vehicle = world.SpawnVehicle();
    // the groups live once per class; the instance keeps none
    EXPECT_TRUE(vehicle->m_upgrades.IsEmpty());
    const TArray<FQVehicleUpgradeGroup>& groups = QFindVehicleUpgradeDataForClass(vehicle);
    ASSERT_EQ(groups.Num(), 6);
    // Compares addresses, not contents: the lookup must return the entry in the class table
    // itself, and index 0 rather than index 5, which has the same id.
    EXPECT_EQ(vehicle->FindUpgradeGroup(FName("Plating")), &groups[0]) << "the first of two groups with one id";
    // The base data keeps the values from before any upgrade. Without it multipliers would pile
    // up: applying 1.2 to an already upgraded 600 would give 720 instead of 600 again.
    const FQVehicleUpgradeBaseData* base = QVehicleUpgradeTables::FindBaseData(vehicle->GetClass());
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->m_peakTorque, 500.0f);
    EXPECT_EQ(base->m_mass, 1500.0f);
    EXPECT_EQ(base->m_wheelClasses.Num(), 4);

    EXPECT_EQ(vehicle->MountedSlots(), Names({"Plating", nullptr, nullptr, nullptr}));
    // The replicated list holds just the mounted ids, while the slot list above also shows the
    // empty slots.
    EXPECT_EQ(vehicle->m_mountedUpgradeIdsRep.GetIds(), Names({"Plating"}));
    EXPECT_FLOAT_EQ(vehicle->m_vehicleMovement->EngineSetup.PeakTorque, 600.0f);
    EXPECT_FLOAT_EQ(vehicle->m_vehicleMovement->Mass, 1550.0f);
    EXPECT_FLOAT_EQ(vehicle->GetMaxArmor(), 150.0f);
    EXPECT_FLOAT_EQ(vehicle->GetArmor(), 150.0f) << "the server refills the armour";
    EXPECT_EQ(vehicle->m_pawnGrabComponent->m_blockedGrabLocations, Names({"Roof"}));
    ASSERT_NE(vehicle->m_vehicleMovement->GetPhysicsVehicle(), nullptr);
    // The physics vehicle holds its own copy of the mass, so it is checked apart from the
    // component's value, with a small tolerance for the conversion.
    EXPECT_NEAR(vehicle->m_vehicleMovement->GetPhysicsVehicle()->GetChassisMass(), 1550.0f, 0.5f);

    // a second vehicle of the class writes the same table
    AQTestUpgradeMathVehicle* second = world.SpawnVehicle();
    EXPECT_EQ(QFindVehicleUpgradeDataForClass(second).Num(), 6);
    // Still 500 although the first vehicle already runs at 600, so the second registration neither
    // read an upgraded value nor appended another six groups.
    EXPECT_EQ(QVehicleUpgradeTables::FindBaseData(second->GetClass())->m_peakTorque, 500.0f);
}

TEST(QVehicleUpgradesTest, TheMountedGroupsSetTorqueMassWheelsArmourAndGrabLocationsAsMeans)
{
    FUpgradeWorld world("VehicleUpgradeMeans");
    AQTestUpgradeMathVehicle* vehicle = world.SpawnVehicle();
    UClass* base = UVehicleWheel::StaticClass();
    UClass* wide = UQTestWideWheel::StaticClass();
    UClass* narrow = UQTestNarrowWheel::StaticClass();
    // One step of a sequence. Each case starts from the state the one before it left, so
    // reordering or removing a case changes the expected values of those after it.
    struct FCase
    {
        const char* m_what;
        std::function<void()> m_change;
        // Expected ids by slot index. A slot holds one group, so Tyres pushes out Engine, and
        // Heavy pushes out Plating.
        TArray<FName> m_slots;
        // Torque and armour use the mean of the multipliers over the mounted groups, and mass uses
        // the sum. Plating with Tyres: torque 500 * (1.2 + 1.0) / 2 = 550, mass 1500 + 50 + 0 =
        // 1550, armour 100 * (1.5 + 1.0) / 2 = 125. A group that sets no multiplier still counts
        // with 1.0.
        float m_torque, m_mass, m_armour;
        TArray<UClass*> m_wheels;
        // Blocked names are joined in slot order, so Plating's "Roof" comes before Engine's "Hood"
        // and "Roof".
        TArray<FName> m_blocked;
    } cases[] = {
        {"nothing mounted", [&] { vehicle->UnmountUpgradeGroup(FName("Plating")); }, Names({nullptr, nullptr, nullptr, nullptr}), 500.0f, 1500.0f, 100.0f,
         {base, base, base, base}, {}},
        {"1.2 and 0.8 leave the torque, 50 and 30 add 80", [&] { vehicle->MountDefaultUpgradeGroups(); vehicle->MountUpgradeGroup(FName("Engine")); },
         Names({"Plating", nullptr, "Engine", nullptr}), 500.0f, 1580.0f, 125.0f, {wide, wide, wide, wide}, Names({"Roof", "Hood", "Roof"})},
        {"another driving group replaces the first; its two wheels replace two of the base ones", [&] { vehicle->MountUpgradeGroup(FName("Tyres")); },
         Names({"Plating", nullptr, "Tyres", nullptr}), 550.0f, 1550.0f, 125.0f, {narrow, narrow, base, base}, Names({"Roof"})},
        {"unmounting the last wheel group restores the base wheels", [&] { vehicle->UnmountUpgradeGroupByType(QVUGT_Driving); },
         Names({"Plating", nullptr, nullptr, nullptr}), 600.0f, 1550.0f, 150.0f, {base, base, base, base}, Names({"Roof"})},
        {"armour 2.0 alone doubles the maximum", [&] { vehicle->MountUpgradeGroup(FName("Heavy")); }, Names({"Heavy", nullptr, nullptr, nullptr}), 500.0f,
         1500.0f, 200.0f, {base, base, base, base}, {}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // Taken before the change, because the counter already includes the mounts from spawning
        // and from earlier cases.
        const int32 changes = vehicle->m_changes;
        c.m_change();
        EXPECT_EQ(vehicle->MountedSlots(), c.m_slots);
        EXPECT_FLOAT_EQ(vehicle->m_vehicleMovement->EngineSetup.PeakTorque, c.m_torque);
        EXPECT_FLOAT_EQ(vehicle->m_vehicleMovement->Mass, c.m_mass);
        // Read before the next tick, so the new mass must reach the physics vehicle during the
        // mount call itself.
        EXPECT_NEAR(vehicle->m_vehicleMovement->GetPhysicsVehicle()->GetChassisMass(), c.m_mass, 0.5f);
        EXPECT_FLOAT_EQ(vehicle->GetMaxArmor(), c.m_armour);
        // The current armour follows the maximum in both directions: it drops from 150 to 100 in
        // the first case and rises to 125 in the second.
        EXPECT_FLOAT_EQ(vehicle->GetArmor(), c.m_armour);
        EXPECT_EQ(WheelClasses(*vehicle), c.m_wheels);
        EXPECT_EQ(vehicle->m_pawnGrabComponent->m_blockedGrabLocations, c.m_blocked);
        EXPECT_GT(vehicle->m_changes, changes);
        // Steps the simulation with the changed wheels and mass before the next case alters them
        // again.
        world.World->Tick(LEVELTICK_All, 1.0f / 30.0f);
    }
    // the rebuilt wheels drive the physics vehicle
    EXPECT_EQ(vehicle->m_vehicleMovement->Wheels.Num(), 4);
    // The live wheel went from base to wide to narrow and back, so the objects were remade along
    // with the setups.
    EXPECT_EQ(vehicle->m_vehicleMovement->Wheels[0]->GetClass(), base);
}

TEST(QVehicleUpgradesTest, MountingAgainRemakesThePartsAndMovesTheIdToTheEnd)
{
    FUpgradeWorld world("VehicleUpgradeParts");
    AQTestUpgradeMathVehicle* vehicle = world.SpawnVehicle();
    // Starts after spawning, so the counts below cover only the mounts made in this test.
    FLogCapture log;
    vehicle->MountUpgradeGroup(FName("Bolts"));
    // the socket the chassis lacks warns once for its entry; the group still mounts
    const FString warning = FString::Printf("Target socket/bone does not exist on vehicle chassis mesh. Socket=NoSuchSocket. Actor=%s", *vehicle->GetName());
    EXPECT_EQ(log.Count(warning, "LogQVehicle", ELogVerbosity::Warning), 1);
    EXPECT_EQ(vehicle->m_mountedUpgradeIdsRep.GetIds(), Names({"Plating", "Bolts"}));
    const FQVehicleMountedSlot& slot = vehicle->GetMountedSlot(QVUGT_Offense);
    ASSERT_EQ(slot.m_attachedComponents.Num(), 3) << "two meshes and the effect";
    TArray<UStaticMeshComponent*> meshes;
    EXPECT_EQ(vehicle->GetAllAttachedUpgradeMeshes(meshes), 2) << "effects are never listed";
    for (UStaticMeshComponent* mesh : meshes)
    {
        EXPECT_EQ(mesh->GetStaticMesh(), AQTestUpgradeMathVehicle::PartMesh());
        EXPECT_EQ(mesh->GetAttachParent(), vehicle->VehicleMesh);
        EXPECT_EQ(mesh->GetAttachSocketName(), FName("bodyJNT"));
        EXPECT_EQ(mesh->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
        EXPECT_EQ(mesh->GetOwner(), vehicle);
        EXPECT_TRUE(mesh->IsRegistered());
    }
    // The effect is last because the part's meshes are attached before its particle sockets are
    // handled.
    auto* effect = Cast<UParticleSystemComponent>(slot.m_attachedComponents[2].Get());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Template, AQTestUpgradeMathVehicle::PartEffect());
    EXPECT_EQ(effect->GetRelativeTransform().GetScale3D(), FVector(2.0f, 2.0f, 2.0f));

    // again: the old parts go, new ones come, the id moves behind Plating's
    vehicle->UnmountUpgradeGroup(FName("Plating"));
    vehicle->MountUpgradeGroup(FName("Plating"));
    EXPECT_EQ(vehicle->m_mountedUpgradeIdsRep.GetIds(), Names({"Bolts", "Plating"}));
    // A copy, since mounting Bolts again replaces the contents of the slot's own list. The weak
    // pointers do not keep the old parts alive.
    TArray<TWeakObjectPtr<USceneComponent>> before = vehicle->GetMountedSlot(QVUGT_Offense).m_attachedComponents;
    vehicle->MountUpgradeGroup(FName("Bolts"));
    EXPECT_EQ(vehicle->m_mountedUpgradeIdsRep.GetIds(), Names({"Plating", "Bolts"}));
    for (const TWeakObjectPtr<USceneComponent>& old : before)
    {
        // A destroyed component may stay in memory until garbage collection runs, so both an
        // expired pointer and one marked for destruction count as gone.
        EXPECT_TRUE(!old.IsValid() || old->IsPendingKill());
    }
    EXPECT_EQ(vehicle->GetMountedSlot(QVUGT_Offense).m_attachedComponents.Num(), 3);
    EXPECT_EQ(log.Count(warning, "LogQVehicle", ELogVerbosity::Warning), 2) << "one warning per mount of the entry";

    // a mesh other code destroyed is skipped
    UStaticMeshComponent* first = Cast<UStaticMeshComponent>(vehicle->GetMountedSlot(QVUGT_Offense).m_attachedComponents[0].Get());
    // The cast makes the lookup of DestroyComponent start at UActorComponent. The vehicle is not
    // told, so its slot still lists the component.
    static_cast<UActorComponent*>(first)->DestroyComponent();
    // Frees the destroyed mesh, so the slot's weak pointer to it expires before the meshes are
    // counted again.
    CollectGarbage();
    EXPECT_EQ(vehicle->GetAllAttachedUpgradeMeshes(meshes), 1);

    // unmounting takes everything off
    vehicle->UnmountUpgradeGroupByType(QVUGT_Offense);
    EXPECT_EQ(vehicle->GetAllAttachedUpgradeMeshes(meshes), 0);
    EXPECT_TRUE(vehicle->GetMountedSlot(QVUGT_Offense).m_attachedComponents.IsEmpty());
    EXPECT_EQ(vehicle->m_mountedUpgradeIdsRep.GetIds(), Names({"Plating"}));
}

TEST(QVehicleUpgradesTest, QueriesOverTheSlotsAndUnknownData)
{
    FUpgradeWorld world("VehicleUpgradeQueries");
    AQTestUpgradeMathVehicle* vehicle = world.SpawnVehicle();
    vehicle->UnmountUpgradeGroup(FName("Plating"));
    // With no group mounted there is nothing to average; the result is the neutral 1.0 rather than
    // a division by zero.
    EXPECT_EQ(vehicle->GetUpgradeArmorMultiplier(), 1.0f);
    EXPECT_FALSE(vehicle->IsUpgradeGroupMounted(FName("Plating")));
    EXPECT_FALSE(vehicle->IsUpgradeGroupMountedByType(QVUGT_Defense));
    // QVUGT_MAX lies one past the last slot and is answered with false.
    EXPECT_FALSE(vehicle->IsUpgradeGroupMountedByType(QVUGT_MAX));
    vehicle->MountUpgradeGroup(FName("Plating"));
    vehicle->MountUpgradeGroup(FName("Bolts"));
    EXPECT_TRUE(vehicle->IsUpgradeGroupMounted(FName("Bolts")));
    EXPECT_TRUE(vehicle->IsUpgradeGroupMountedByType(QVUGT_Offense));
    // Empty slots stay out of the mean: (1.5 + 1.0) / 2 = 1.25, whereas counting all four slots
    // would give 1.125.
    EXPECT_FLOAT_EQ(vehicle->GetUpgradeArmorMultiplier(), 1.25f);
    // The member pointer picks which multiplier to average. Plating leaves its damage value at 1.0
    // and Bolts has 0.5, hence 0.75.
    EXPECT_FLOAT_EQ(vehicle->GetUpgradeMean(&FQVehicleUpgradeGroup::m_damageBonusMultiplier), 0.75f);

    FLogCapture log;
    // a slot index past the four
    vehicle->UnmountUpgradeGroupBySlot(QVUGT_MAX);
    EXPECT_EQ(log.Count(FString::Printf("AQVehicle::UnmountUpgradeGroup: Invalid group type. %s", *vehicle->GetName()), "LogQVehicle"), 1);
    // a class no vehicle registered: no groups, one warning for the class
    UParticleSystem* notAVehicle = AQTestUpgradeMathVehicle::PartEffect();
    EXPECT_TRUE(QFindVehicleUpgradeDataForClass(notAVehicle).IsEmpty());
    // The lookup is repeated on purpose: the count below must still be one.
    EXPECT_TRUE(QFindVehicleUpgradeDataForClass(notAVehicle).IsEmpty());
    EXPECT_EQ(log.Count("QFindVehicleUpgradeDataForClass: no upgrade table for ParticleSystem", "LogQVehicle", ELogVerbosity::Warning), 1);
    EXPECT_TRUE(QFindVehicleUpgradeDataForClass(nullptr).IsEmpty());
    // Neither the invalid slot nor the failed lookups changed what is mounted.
    EXPECT_EQ(vehicle->MountedSlots(), Names({"Plating", "Bolts", nullptr, nullptr}));
}

TEST(QVehicleUpgradesTest, ADedicatedServerSpawnsNoEffectsAndSaysSo)
{
    FUpgradeWorld world("VehicleUpgradeDedicated");
    AQTestUpgradeMathVehicle* vehicle = world.SpawnVehicle();
    // Switched after spawning, so the vehicle was set up under the world's initial mode and only
    // the calls below see a dedicated server.
    world.World->SetNetMode(NM_DedicatedServer);
    FLogCapture log;
    EXPECT_EQ(UGameplayStatics::SpawnEmitterAttached(AQTestUpgradeMathVehicle::PartEffect(), vehicle->VehicleMesh), nullptr);
    // Counted before the mount, which asks for the same effect and could add a message of its own.
    EXPECT_EQ(log.Count("UGameplayStatics::SpawnEmitterAttached: trying to spawn emitter on server with template: PS_TestSparks!"), 1);
    // the group mounts with its meshes, without the effect
    vehicle->MountUpgradeGroup(FName("Bolts"));
    EXPECT_EQ(vehicle->GetMountedSlot(QVUGT_Offense).m_attachedComponents.Num(), 2);
    // A null template or a null parent also gives null back, without a crash.
    EXPECT_EQ(UGameplayStatics::SpawnEmitterAttached(nullptr, vehicle->VehicleMesh), nullptr);
    EXPECT_EQ(UGameplayStatics::SpawnEmitterAttached(AQTestUpgradeMathVehicle::PartEffect(), nullptr), nullptr);
}
