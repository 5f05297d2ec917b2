// Weapon pickups: the record a weapon pickup builds and the records it refuses, the weapon's mesh,
// materials and hidden bones where something renders (only the record and the base mesh on the
// dedicated server), the mod meshes at their sockets, the icon a player sees and the level test,
// and a weapon taken by a client over the network only within reach and sight.
#include "RKGame/Interaction/InteractionSensorTestSupport.h"
#include "RKGame/TestSupport/WeaponItemTestSupport.h"

#include "Components/QActorLevelComponentStatic.h"
#include "Components/SkeletalMeshComponent.h"
#include "GameFramework/InputComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_ModdedWeapon.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QPickupWeapon.h"
#include "Materials/Material.h"
#include "Engine/PhysicsAsset.h"
#include "Weapons/Components/QWeaponComponentModdable.h"
#include "Weapons/Mods/QWeaponModification.h"
#include "Weapons/QWeapon.h"

#include <initializer_list>

namespace
{
// The scope mod and the rifle item both compare against this one name. Any other variation,
// NAME_None included, makes them return null, and the mesh then keeps its own material slots.
const FName NAME_WeaponPickupDesert("Desert");

// Hands back the same object for the same name, so an expectation can ask for a material by name
// again and compare pointers. The static map holds plain pointers the garbage collector does not
// see, so each material is added to the root set to stay alive between tests.
UMaterial* WeaponPickupMaterial(const char* name)
{
    static TMap<FName, UMaterial*> made;
    if (UMaterial** found = made.Find(FName(name))) return *found;
    UMaterial* material = NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass(), FName(name));
    material->AddToRoot();
    made.Add(FName(name), material);
    return material;
}

// Bones Root > Sight and Root > Magazine, the sockets named, two material slots; a box body on the
// root with physics (what the interaction trace finds).
USkeletalMesh* WeaponPickupMesh(const char* name, std::initializer_list<const char*> sockets, bool physics)
{
    // The object takes the given name in the transient package, so each name is meant to be built
    // once. The callers below keep their result in a function static, which also delays the making
    // until a test first needs the mesh.
    USkeletalMesh* mesh = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName(name));
    mesh->AddToRoot();
    FReferenceSkeleton& bones = mesh->GetRefSkeleton();
    // Root has to be added first: the next two bones name their parent by index 0.
    bones.AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
    bones.AddBone(FName("Sight"), 0, FTransform(FVector(0.0f, 0.0f, 5.0f)));
    bones.AddBone(FName("Magazine"), 0, FTransform(FVector(0.0f, 0.0f, -5.0f)));
    for (const char* socketName : sockets)
    {
        FMeshSocket socket;
        socket.SocketName = FName(socketName);
        socket.BoneName = FName("Root");
        mesh->Sockets.Add(socket);
    }
    // Both slots start with a null material. A non-null GetMaterial on a pickup can therefore only
    // come from the appearance set-up, and the expectations of null on the server and on a plain
    // weapon rest on this.
    mesh->Materials.Add(FMeshMaterialSlot{FName("Body"), nullptr});
    mesh->Materials.Add(FMeshMaterialSlot{FName("Trim"), nullptr});
    if (physics)
    {
        // The asset is created with the mesh as its outer. Only the rifle mesh asks for physics;
        // the mod meshes are for attaching and looking at, and get no body.
        UPhysicsAsset* asset = NewObject<UPhysicsAsset>(mesh);
        FPhysicsAssetBodySetup body;
        body.BoneName = FName("Root");
        body.AggGeom.BoxElems.Add(FKBoxElem(40.0f, 20.0f, 20.0f));
        asset->Data.BodySetups.Add(body);
        mesh->PhysicsAsset = asset;
    }
    return mesh;
}

USkeletalMesh* WeaponPickupRifleMesh()
{
    // The plain and the suffixed muzzle socket are both present, so a test can tell which of the
    // two names the set-up picked. The scope's mesh carries the suffixed one as well, so the same
    // name holds whether the muzzle hangs on the rifle or on the scope.
    static USkeletalMesh* mesh = WeaponPickupMesh("SKM_TestPickupRifle", {"ScopeSocket", "MuzzleSocket", "MuzzleSocket_Scoped"}, true);
    return mesh;
}
USkeletalMesh* WeaponPickupScopeMesh()
{
    static USkeletalMesh* mesh = WeaponPickupMesh("SKM_TestPickupScope", {"MuzzleSocket_Scoped"}, false);
    return mesh;
}
USkeletalMesh* WeaponPickupMuzzleMesh()
{
    // The socket has no suffix because the muzzle mod sets none: a laser hanging on the muzzle
    // slot is expected at "LaserSocket" exactly.
    static USkeletalMesh* mesh = WeaponPickupMesh("SKM_TestPickupMuzzle", {"LaserSocket"}, false);
    return mesh;
}
USkeletalMesh* WeaponPickupLaserMesh()
{
    static USkeletalMesh* mesh = WeaponPickupMesh("SKM_TestPickupLaser", {}, false);
    return mesh;
}

// A scope at its own socket; mods of slots that hang on the scope's slot take the "_Scoped" sockets.
class UQTestWeaponPickupScope : public UQWeaponModification
{
    DECLARE_CLASS(UQTestWeaponPickupScope, UQWeaponModification)
public:
    explicit UQTestWeaponPickupScope(const FObjectInitializer& init) : Super(init)
    {
        m_compatibleSlotNames = {FName("Scope")};
        m_skeletalMesh = WeaponPickupScopeMesh();
        m_targetSocketName = FName("ScopeSocket");
        // The suffix is added to the target socket of a mod whose slot hangs on this one's. With
        // the muzzle mod's "MuzzleSocket" it gives "MuzzleSocket_Scoped". The name must match the
        // sockets of the rifle and scope meshes.
        m_otherModSocketSuffix = FName("_Scoped");
    }
    // Level and material index are ignored: in the desert variation every index gets the same
    // material, and in any other variation the answer is null.
    UMaterialInterface* GetMaterialForAppearance(int32 appearanceLevel, FName materialVariation, int32 materialID) const override
    {
        return materialVariation == NAME_WeaponPickupDesert ? WeaponPickupMaterial("M_TestScopeDesert") : nullptr;
    }
};

class UQTestWeaponPickupMuzzle : public UQWeaponModification
{
    DECLARE_CLASS(UQTestWeaponPickupMuzzle, UQWeaponModification)
public:
    explicit UQTestWeaponPickupMuzzle(const FObjectInitializer& init) : Super(init)
    {
        m_compatibleSlotNames = {FName("Muzzle")};
        m_skeletalMesh = WeaponPickupMuzzleMesh();
        m_targetSocketName = FName("MuzzleSocket");
        // No appearance materials are counted, in keeping with a class that does not override
        // GetMaterialForAppearance.
        m_numAppearanceMaterials = 0;
    }
};

class UQTestWeaponPickupLaser : public UQWeaponModification
{
    DECLARE_CLASS(UQTestWeaponPickupLaser, UQWeaponModification)
public:
    explicit UQTestWeaponPickupLaser(const FObjectInitializer& init) : Super(init)
    {
        m_compatibleSlotNames = {FName("Laser")};
        m_skeletalMesh = WeaponPickupLaserMesh();
        m_targetSocketName = FName("LaserSocket");
        m_numAppearanceMaterials = 0;
    }
};

// Part of the weapon's merged mesh: no socket of its own.
class UQTestWeaponPickupGrip : public UQWeaponModification
{
    DECLARE_CLASS(UQTestWeaponPickupGrip, UQWeaponModification)
public:
    explicit UQTestWeaponPickupGrip(const FObjectInitializer& init) : Super(init)
    {
        m_compatibleSlotNames = {FName("Grip")};
        // The laser's mesh is borrowed so that the grip does have a mesh. What keeps it out of the
        // pickup's mod meshes is then the socket name it leaves unset, not an absent mesh.
        m_skeletalMesh = WeaponPickupLaserMesh();
    }
};

// A rifle whose slots hang on each other: the muzzle on the scope, the laser on the muzzle.
class AQTestWeaponPickupRifle : public AQWeapon
{
    DECLARE_CLASS(AQTestWeaponPickupRifle, AQWeapon)
public:
    explicit AQTestWeaponPickupRifle(const FObjectInitializer& init) : Super(init)
    {
        m_weaponType = QWT_AssaultRifle;
        if (m_mesh) m_mesh->SkeletalMesh = WeaponPickupRifleMesh();
        m_mods = CreateDefaultSubobject<UQWeaponComponentModdable>("Moddable");
        // Builds one slot entry. A null attachTo becomes NAME_None, meaning the slot hangs on no
        // other slot.
        const auto slot = [](const char* name, const char* attachTo) {
            FQS_WeaponModSlot made;
            made.m_slotName = FName(name);
            made.m_slotToAttachTo = attachTo ? FName(attachTo) : NAME_None;
            return made;
        };
        // The chain is Scope, then Muzzle on Scope, then Laser on Muzzle, with Grip apart. It is
        // two links deep so that the suffix of a parent slot's mod can be told from that of a slot
        // further up: the laser must not take "_Scoped" from the scope.
        m_mods->m_modificationSlots = {slot("Scope", nullptr), slot("Muzzle", "Scope"), slot("Laser", "Muzzle"), slot("Grip", nullptr)};
    }
    // Declares the pointer to the reflection system as an instanced subobject, so that each
    // spawned rifle refers to its own component and not to the one of the class default object.
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_mods", &AQTestWeaponPickupRifle::m_mods, CPF_InstancedReference); }
    UQWeaponComponentModdable* m_mods = nullptr;
};

// A weapon without mod slots.
class AQTestWeaponPickupPlainRifle : public AQWeapon
{
    DECLARE_CLASS(AQTestWeaponPickupPlainRifle, AQWeapon)
public:
    // Creates no moddable component. An item that names this actor class is how a test reaches the
    // "No moddable component" error in SetupModMeshes.
    explicit AQTestWeaponPickupPlainRifle(const FObjectInitializer& init) : Super(init) { m_weaponType = QWT_AssaultRifle; }
};

// The rifle's item: its own mesh, and the desert materials of its appearance.
class UQTestWeaponPickupRifleItem : public UQInventoryItem_ModdedWeapon
{
    DECLARE_CLASS(UQTestWeaponPickupRifleItem, UQInventoryItem_ModdedWeapon)
public:
    explicit UQTestWeaponPickupRifleItem(const FObjectInitializer& init) : Super(init)
    {
        m_itemName = FName("Rifle");
        // The item names the weapon actor, and the actor's class carries the mod slots. This link
        // is how a pickup that has only the item can learn which slot hangs on which.
        m_activeItemActor = AQTestWeaponPickupRifle::StaticClass();
        m_hasLevelsAndRarity = true;
        // Matches the two slots of the rifle mesh: index 0 gets the body material, any other index
        // the trim.
        m_numAppearanceMaterials = 2;
    }
    // The same mesh is given for every world, so a difference between the server's pickup and the
    // client's copy comes from the pickup and not from its item.
    USkeletalMesh* GetMesh(const UWorld* forWorld) const override { return WeaponPickupRifleMesh(); }
    UMaterialInterface* GetMaterialForAppearance(int32 level, FName variation, int32 materialIndex) const override
    {
        if (variation != NAME_WeaponPickupDesert) return nullptr;
        return WeaponPickupMaterial(materialIndex == 0 ? "M_TestRifleBodyDesert" : "M_TestRifleTrimDesert");
    }
};

class UQTestWeaponPickupPlainRifleItem : public UQInventoryItem_ModdedWeapon
{
    DECLARE_CLASS(UQTestWeaponPickupPlainRifleItem, UQInventoryItem_ModdedWeapon)
public:
    explicit UQTestWeaponPickupPlainRifleItem(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQTestWeaponPickupPlainRifle::StaticClass(); }
};

// Derives from the plain item class and not from a weapon item. It is thus a valid item that still
// fails the weapon check, which separates the "no weapon item" error from the "no item object"
// one.
class UQTestWeaponPickupAmmo : public UQInventoryItem
{
    DECLARE_CLASS(UQTestWeaponPickupAmmo, UQInventoryItem)
public:
    explicit UQTestWeaponPickupAmmo(const FObjectInitializer& init) : Super(init) { m_itemName = FName("Ammo"); }
};

// Hides the magazine; its blueprint gives a mesh component per mod slot unless a test says not.
class AQTestWeaponPickup : public AQPickupWeapon
{
    DECLARE_CLASS(AQTestWeaponPickup, AQPickupWeapon)
public:
    // Only the magazine is listed. The mesh's Sight bone stays out so that a test can see that
    // bones not named here remain visible.
    explicit AQTestWeaponPickup(const FObjectInitializer& init) : Super(init) { m_hiddenBones = {FName("Magazine")}; }
    USkeletalMeshComponent* CreateModSlotMeshComponent() override
    {
        // Returning null stands for a blueprint that makes no component, and drives the error path
        // of SetupModMeshes. The flag is read at each call, so a test can change it on a pickup
        // that is already placed.
        if (!m_givesModMeshes) return nullptr;
        USkeletalMeshComponent* component = NewObject<USkeletalMeshComponent>(this);
        component->RegisterComponent();
        return component;
    }
    bool m_givesModMeshes = true;
};

// With the icon its interaction shows (which the HUD, not the sensor, finds).
class AQTestWeaponPickupWithIcon : public AQTestWeaponPickup
{
    DECLARE_CLASS(AQTestWeaponPickupWithIcon, AQTestWeaponPickup)
public:
    // the icon every skeletal pickup hands to its loot actor
    explicit AQTestWeaponPickupWithIcon(const FObjectInitializer& init) : Super(init) { m_icon = m_ingameIconIIC; }
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_icon", &AQTestWeaponPickupWithIcon::m_icon, CPF_InstancedReference); }
    // A second pointer to the object in m_ingameIconIIC, not another component. Declaring it as a
    // property lets the icon be found through this class's own reflected members.
    UQInteractionIconComponent* m_icon = nullptr;
};

// Full whenever the test says so.
class AQTestWeaponPickupInventory : public AQInventory
{
    DECLARE_CLASS(AQTestWeaponPickupInventory, AQInventory)
public:
    using Super::Super;
    // The item class is ignored: the flag alone decides, so a test can switch between room and no
    // room without filling the inventory.
    bool CanHoldMoreItemsOfType(TSubclassOf<UQInventoryItem> itemBlueprint) const override { return !m_full; }
    bool m_full = false;
};
}

// Each class declared with DECLARE_CLASS above needs its matching line here. These stand at global
// scope, between the two unnamed namespaces, whose names remain visible in the rest of the file.
IMPLEMENT_CLASS(UQTestWeaponPickupScope, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestWeaponPickupMuzzle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestWeaponPickupLaser, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestWeaponPickupGrip, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestWeaponPickupRifle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestWeaponPickupPlainRifle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestWeaponPickupRifleItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestWeaponPickupPlainRifleItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestWeaponPickupAmmo, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestWeaponPickup, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestWeaponPickupWithIcon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestWeaponPickupInventory, "/Script/RKGameTests", CLASS_None)

namespace
{
// Holds one connected player whose server-side inventory is the test's own class. Tests act on the
// server's pickup or on the client's copy of it, and frames must be ticked between a change on one
// side and a check on the other.
class QPickupWeaponTest : public FInteractionSensorNetTest
{
protected:
    void SetUp() override
    {
        FInteractionSensorNetTest::SetUp();
        StartPlayers(1);
        // The class has to be set before SpawnInventory, which makes the inventory from it.
        // Otherwise the cast in Inventory() would give null, and HeldRifle uses that result
        // unchecked. The frames that follow let the new inventory reach the client, which the
        // assertion confirms.
        ServerPawn(0)->m_inventoryBlueprint = AQTestWeaponPickupInventory::StaticClass();
        ServerPawn(0)->SpawnInventory();
        TickFrames(5);
        ASSERT_NE(ClientPawn(0)->GetInventory(), nullptr);
    }

    AQTestWeaponPickupInventory* Inventory() const { return Cast<AQTestWeaponPickupInventory>(ServerPawn(0)->GetInventory()); }
    AQPlayerController* ServerController() const { return Cast<AQPlayerController>(ServerControllerOf(0)); }

    // A weapon pickup at offset from the player's eye set up with the record as the loot system
    // sets one up, replicated before it returns.
    template <typename T = AQTestWeaponPickup>
    T* Place(const FQInvItemRepData& record, const FVector& offset = FVector(80.0f, 0.0f, 0.0f))
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        // The offset is added along world axes and is not turned with the player's view. The
        // record is applied only after spawning, and the frames ticked at the end are what let
        // FindClientCopy find the copy straight after this returns.
        T* pickup = ServerWorld()->SpawnActor<T>(T::StaticClass(), ClientEye(0) + offset, FRotator::ZeroRotator, params);
        // Makes the pickup's disappearance a sign that it was taken, which the network tests read
        // through IsGone.
        pickup->m_destroyWhenPickedUp = true;
        pickup->SetupItemFromRepData(record);
        TickFrames(4);
        return pickup;
    }
    static FQInvItemRepData RifleRecord(FName variation = NAME_None, uint16 level = 0)
    {
        return MakeWeaponRecord(UQTestWeaponPickupRifleItem::StaticClass(), QIR_Rare, {MakeWeaponModEntry("Scope", UQTestWeaponPickupScope::StaticClass(), QIR_Rare)},
                                variation, level);
    }
    static FQInvItemRepData RifleRecordWithoutMods()
    {
        FQInvItemRepData record = RifleRecord();
        // Works on a copy of the record, so clearing the mods leaves later calls of RifleRecord as
        // they were. The mesh tests use it to start from an empty m_modMeshes on the client.
        record.m_weaponMods.Reset();
        return record;
    }
    // Runs the client's binding of the pick-up key, as the player's input does.
    bool PressX(EInputEvent event)
    {
        // A sensor without an input component gives null, which ends the loop at its first check,
        // so the method returns false.
        UInputComponent* input = ClientSensor(0)->m_interactionInputComponent;
        for (int32 i = 0; input && i < input->GetNumActionBindings(); ++i)
        {
            FInputActionBinding& binding = input->GetActionBinding(i);
            // Name and event must both match, since the press and the release of one key are
            // separate bindings. Only the first match is run. True means that a binding was found,
            // even if its delegate had nothing bound.
            if (binding.ActionName == FName("X Interact Button") && binding.KeyEvent == event)
            {
                binding.ActionDelegate.ExecuteIfBound();
                return true;
            }
        }
        return false;
    }
    UQInventoryItem* HeldRifle() const { return Inventory()->GetInventoryItemByClass(UQTestWeaponPickupRifleItem::StaticClass()); }
    // A destroyed actor stays in memory until garbage collection, so the pending-kill flag is
    // tested as well as null.
    static bool IsGone(const AActor* actor) { return !actor || actor->IsPendingKillPending(); }
};

// ---------------------------------------------------------------------------------------------
// the record

TEST_F(QPickupWeaponTest, SetupWeaponItemAppliesAFreshRecordOfTheWeapon)
{
    AQTestWeaponPickup* pickup = Place(RifleRecord(NAME_WeaponPickupDesert, 12));
    // Together with the desert variation, level 12 and the scope, this id fills fields that
    // SetupWeaponItem has no argument for, or gets as an empty list. Had the call edited the old
    // record instead of starting a fresh one, these values would survive it.
    pickup->m_inventoryItemRepData.m_uniqueItemID = 77;

    pickup->SetupWeaponItem(UQTestWeaponPickupRifleItem::StaticClass(), 1, {}, 0.25f, QIR_Unique);
    // A reference to the pickup's member, not a copy, so the expectations after the second
    // SetupWeaponItem call read the new record through the same name.
    const FQInvItemRepData& record = pickup->m_inventoryItemRepData;
    EXPECT_EQ(pickup->GetItemClass(), UQTestWeaponPickupRifleItem::StaticClass());
    EXPECT_EQ(record.m_itemCount, 1);
    EXPECT_EQ(record.m_currentDurability, 0.25f);
    EXPECT_EQ(record.m_itemRarity, QIR_Unique);
    EXPECT_TRUE(record.m_weaponMods.IsEmpty()) << "no mods: none kept";
    // the rest is a fresh record's
    EXPECT_EQ(record.m_uniqueItemID, 0);
    EXPECT_EQ(record.m_itemLevel, 0);
    EXPECT_TRUE(record.m_materialVariation.IsNone());
    EXPECT_EQ(pickup->m_meshComponent->GetSkeletalMesh(), WeaponPickupRifleMesh()) << "the server keeps the weapon's base mesh";

    const TArray<FQInventoryWeaponMod> mods = {MakeWeaponModEntry("Scope", UQTestWeaponPickupScope::StaticClass(), QIR_Legendary), MakeWeaponModEntry("Muzzle", nullptr)};
    // 65536 + 2 is 65538, which cut to 16 bits would be 2. The expected 65535 tells clamping apart
    // from wrapping.
    pickup->SetupWeaponItem(UQTestWeaponPickupRifleItem::StaticClass(), 65536 + 2, mods, 1.0f, QIR_Common);
    ASSERT_EQ(record.m_weaponMods.Num(), 2);
    EXPECT_EQ(record.m_weaponMods[0].m_modSlot, FName("Scope"));
    EXPECT_EQ(record.m_weaponMods[0].m_itemRarity, QIR_Legendary);
    // A slot with no mod is kept as an entry of its own, so the record still counts two.
    EXPECT_EQ(record.m_weaponMods[1].m_weaponModBlueprint.Get(), nullptr);
    EXPECT_EQ(record.m_itemCount, 65535) << "a count past 16 bits is the largest a record carries, never wrapped";
}

TEST_F(QPickupWeaponTest, ARecordOfNoWeaponLeavesThePickupAsItWasAndIsLogged)
{
    struct FCase
    {
        const char* Name;
        UClass* Item;
        TArray<const char*> Errors;
    };
    // The null class must log two errors: SetupWeaponItem reports it and still goes on to
    // SetupItemFromRepData, which then finds no item object. An actor class passes the null check
    // and fails only at the second step.
    const FCase cases[] = {
        {"no class", nullptr, {"AQPickupWeapon::SetupWeaponItem: null itemBlueprint specified for", "AQPickupWeapon::SetupItemFromRepData: no item object"}},
        {"not an item class", AActor::StaticClass(), {"AQPickupWeapon::SetupItemFromRepData: no item object"}},
        {"an item that is no weapon", UQTestWeaponPickupAmmo::StaticClass(), {"AQPickupWeapon::SetupItemFromRepData: no weapon item"}},
    };
    // One pickup serves all the cases, so each refusal has to leave the record whole for the next.
    // The log is cleared per case so that an error from an earlier one cannot satisfy a later one.
    AQTestWeaponPickup* pickup = Place(RifleRecord());
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_log.Clear();
        pickup->SetupWeaponItem(c.Item, 3, {}, 0.5f, QIR_Common);
        for (const char* error : c.Errors) EXPECT_TRUE(m_log.Contains(error, "LogQWeapon", ELogVerbosity::Error)) << error;
        EXPECT_EQ(pickup->GetItemClass(), UQTestWeaponPickupRifleItem::StaticClass()) << "the weapon's record stays";
        EXPECT_EQ(pickup->m_inventoryItemRepData.m_itemRarity, QIR_Rare);
        EXPECT_EQ(pickup->m_meshComponent->GetSkeletalMesh(), WeaponPickupRifleMesh()) << "and so does its mesh";
    }
}

// ---------------------------------------------------------------------------------------------
// what is shown

TEST_F(QPickupWeaponTest, TheServerKeepsOnlyTheBaseMeshAndAClientShowsTheAppearanceMaterialsAndHidesTheBones)
{
    AQTestWeaponPickup* pickup = Place(RifleRecord(NAME_WeaponPickupDesert));
    AQTestWeaponPickup* copy = FindClientCopy(0, pickup);
    ASSERT_NE(copy, nullptr);

    EXPECT_EQ(pickup->m_meshComponent->GetSkeletalMesh(), WeaponPickupRifleMesh());
    EXPECT_EQ(pickup->m_meshComponent->GetMaterial(0), nullptr) << "no materials on the dedicated server";
    EXPECT_FALSE(pickup->m_meshComponent->IsBoneHiddenByName(FName("Magazine")));
    EXPECT_TRUE(pickup->m_modMeshes.IsEmpty());

    EXPECT_EQ(copy->m_meshComponent->GetSkeletalMesh(), WeaponPickupRifleMesh());
    EXPECT_EQ(copy->m_meshComponent->GetMaterial(0), WeaponPickupMaterial("M_TestRifleBodyDesert"));
    EXPECT_EQ(copy->m_meshComponent->GetMaterial(1), WeaponPickupMaterial("M_TestRifleTrimDesert"));
    EXPECT_TRUE(copy->m_meshComponent->IsBoneHiddenByName(FName("Magazine")));
    EXPECT_FALSE(copy->m_meshComponent->IsBoneHiddenByName(FName("Sight")));

    // without a material variation the mesh keeps its own materials
    AQTestWeaponPickup* plain = FindClientCopy(0, Place(RifleRecord()));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_meshComponent->GetSkeletalMesh(), WeaponPickupRifleMesh());
    EXPECT_EQ(plain->m_meshComponent->GetMaterial(0), nullptr);
}

TEST_F(QPickupWeaponTest, ModMeshesHangAtTheirSocketsOnTheirParentSlotsMeshAndEachSlotKeepsItsComponent)
{
    // a record without mods: the copy has no mod meshes of its own before the set-up below
    AQTestWeaponPickup* copy = FindClientCopy(0, Place(RifleRecordWithoutMods()));
    ASSERT_NE(copy, nullptr);
    UQTestWeaponPickupRifleItem* rifle = NewObject<UQTestWeaponPickupRifleItem>();
    rifle->m_materialVariation = NAME_WeaponPickupDesert;
    // the muzzle comes first: its parent slot (the scope) has no mesh yet the first time
    rifle->m_modSetup = {MakeWeaponModEntry("Muzzle", UQTestWeaponPickupMuzzle::StaticClass()), MakeWeaponModEntry("Scope", UQTestWeaponPickupScope::StaticClass(), QIR_Rare),
                         MakeWeaponModEntry("Laser", UQTestWeaponPickupLaser::StaticClass()), MakeWeaponModEntry("Grip", UQTestWeaponPickupGrip::StaticClass()), MakeWeaponModEntry("Stock", nullptr)};
    copy->SetupModMeshes(rifle);

    // Gives null both for a slot without an entry and for an entry without a component. The count
    // of m_modMeshes is therefore checked separately.
    const auto entryOf = [copy](const char* slot) -> USkeletalMeshComponent* {
        const FQSlotModMesh* entry = copy->m_modMeshes.FindByPredicate([slot](const FQSlotModMesh& each) { return each.m_modSlot == FName(slot); });
        return entry ? entry->m_mesh : nullptr;
    };
    // Five entries go in. The grip has no socket and the stock has no mod, which leaves muzzle,
    // scope and laser.
    ASSERT_EQ(copy->m_modMeshes.Num(), 3) << "one per mod with a socket: the grip is part of the weapon's mesh, the stock is empty";
    USkeletalMeshComponent* muzzle = entryOf("Muzzle");
    USkeletalMeshComponent* scope = entryOf("Scope");
    USkeletalMeshComponent* laser = entryOf("Laser");
    ASSERT_TRUE(muzzle && scope && laser);
    struct FCase
    {
        const char* Name;
        USkeletalMeshComponent* Component;
        USkeletalMesh* Mesh;
        USceneComponent* Parent;
        const char* Socket;
    };
    // Entries are handled in the order of m_modSetup. The muzzle comes before the scope has a
    // component, so it falls back to the pickup's own mesh, yet its socket already has the suffix,
    // since that depends on the mod in the parent slot and not on its component. The laser comes
    // after the muzzle and finds it at once.
    const FCase first[] = {
        {"the muzzle on the root, at the socket of a mod hanging on the scope", muzzle, WeaponPickupMuzzleMesh(), copy->m_meshComponent, "MuzzleSocket_Scoped"},
        {"the scope", scope, WeaponPickupScopeMesh(), copy->m_meshComponent, "ScopeSocket"},
        {"the laser on the muzzle, whose mod adds no suffix", laser, WeaponPickupLaserMesh(), muzzle, "LaserSocket"},
    };
    for (const FCase& c : first)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Component->GetSkeletalMesh(), c.Mesh);
        EXPECT_EQ(c.Component->GetAttachParent(), c.Parent);
        EXPECT_EQ(c.Component->GetAttachSocketName(), FName(c.Socket));
    }
    EXPECT_EQ(scope->GetMaterial(0), WeaponPickupMaterial("M_TestScopeDesert")) << "the scope in the weapon's appearance";

    // again: the same components; the muzzle finds the scope's mesh now
    copy->SetupModMeshes(rifle);
    EXPECT_EQ(copy->m_modMeshes.Num(), 3);
    // Comparing with the pointers from the first pass shows that a slot's component is looked up
    // and used again. A second set-up must not add components beside the old ones.
    EXPECT_EQ(entryOf("Muzzle"), muzzle);
    EXPECT_EQ(entryOf("Scope"), scope);
    EXPECT_EQ(muzzle->GetAttachParent(), scope);
    EXPECT_EQ(muzzle->GetAttachSocketName(), FName("MuzzleSocket_Scoped"));

    // fewer mods: the other slots keep their components, empty
    rifle->m_modSetup = {MakeWeaponModEntry("Scope", UQTestWeaponPickupScope::StaticClass())};
    copy->SetupModMeshes(rifle);
    EXPECT_EQ(copy->m_modMeshes.Num(), 3);
    EXPECT_EQ(entryOf("Muzzle"), muzzle);
    // An unused slot is emptied by clearing its mesh while its entry and component stay. Without
    // that clearing, a muzzle from the earlier set-up would still be drawn.
    EXPECT_EQ(muzzle->GetSkeletalMesh(), nullptr);
    EXPECT_EQ(laser->GetSkeletalMesh(), nullptr);
    EXPECT_EQ(scope->GetSkeletalMesh(), WeaponPickupScopeMesh());
}

TEST_F(QPickupWeaponTest, ModMeshesNeedTheBlueprintsComponentAndAModdableWeapon)
{
    AQTestWeaponPickup* copy = FindClientCopy(0, Place(RifleRecordWithoutMods()));
    ASSERT_NE(copy, nullptr);
    copy->m_givesModMeshes = false;
    UQTestWeaponPickupRifleItem* rifle = NewObject<UQTestWeaponPickupRifleItem>();
    rifle->m_modSetup = {MakeWeaponModEntry("Scope", UQTestWeaponPickupScope::StaticClass())};
    m_log.Clear();
    copy->SetupModMeshes(rifle);
    EXPECT_TRUE(m_log.Contains("AQPickupWeapon::SetupModMeshes: " + copy->GetName() + ": no mod slot mesh returned by CreateModSlotMeshComponent", "LogQWeapon",
                               ELogVerbosity::Error));
    // The slot's entry is added even though no component came back, so code that walks m_modMeshes
    // has to expect a null m_mesh.
    ASSERT_EQ(copy->m_modMeshes.Num(), 1);
    EXPECT_EQ(copy->m_modMeshes[0].m_mesh, nullptr);

    UQTestWeaponPickupPlainRifleItem* plain = NewObject<UQTestWeaponPickupPlainRifleItem>();
    plain->m_modSetup = {MakeWeaponModEntry("Laser", UQTestWeaponPickupLaser::StaticClass())};
    // Components are allowed again so that only the missing moddable component can stop the
    // set-up. The laser is a new slot, so an entry made for it would raise the count from 1 to 2.
    copy->m_givesModMeshes = true;
    m_log.Clear();
    copy->SetupModMeshes(plain);
    EXPECT_TRUE(m_log.Contains("AQPickupWeapon::SetupModMeshes: No moddable component for pickup " + copy->GetName(), "LogQWeapon", ELogVerbosity::Error));
    EXPECT_EQ(copy->m_modMeshes.Num(), 1) << "nothing is made for it";
}

// ---------------------------------------------------------------------------------------------
// the player's view

TEST_F(QPickupWeaponTest, TheIconShowsTheHandSwapOrNotByRoomAndLevelAndLeavesTheInteractionsAlone)
{
    UQActorLevelComponentStatic* level = ServerPawn(0)->FindComponentByClass<UQActorLevelComponentStatic>();
    ASSERT_NE(level, nullptr);
    struct FCase
    {
        const char* Name;
        int32 PlayerLevel;
        bool Room;
        bool TooHigh;
        EQInteractionIconType Icon;
    };
    // a player has no level until his level is set
    ASSERT_EQ(ServerPawn(0)->GetLevel(nullptr), 0);
    // The weapon is of level 30. Level 5 is too low, 30 and 31 are not, and level 0 counts as
    // having no level and is let through. Room decides first: at level 5 with room the icon is the
    // hand although the level test fails. The level-0 row must stay first, because the loop sets
    // only levels above 0 and cannot take a level back.
    const FCase cases[] = {
        {"no room, a player of level 0 is never too low", 0, false, false, EQInteractionIconType::Swap},
        {"room", 5, true, true, EQInteractionIconType::Hand},
        {"no room, the weapon above the player", 5, false, true, EQInteractionIconType::PickupNot},
        {"no room, the player at the weapon's level", 30, false, false, EQInteractionIconType::Swap},
        {"no room, the player above it", 31, false, false, EQInteractionIconType::Swap},
    };
    AQTestWeaponPickupWithIcon* pickup = Place<AQTestWeaponPickupWithIcon>(RifleRecord(NAME_None, 30));
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        if (c.PlayerLevel > 0) level->SetActorLevel(c.PlayerLevel);
        ASSERT_EQ(ServerPawn(0)->GetLevel(nullptr), c.PlayerLevel);
        Inventory()->m_full = !c.Room;
        // The two interactions start in opposite states, so UpdateForPlayer switching either one
        // on or off would show up below.
        pickup->m_interactionComponent->SetInteractionEnabled(QICT_PickUp, true);
        pickup->m_interactionComponent->SetInteractionEnabled(QICT_Salvage, false);
        EXPECT_EQ(pickup->IsItemLevelTooHighFor(ServerController()), c.TooHigh);
        pickup->UpdateForPlayer(ServerController());
        EXPECT_EQ(pickup->m_icon->GetIconType(), c.Icon);
        const UQInteractionComponent* interactions = pickup->m_interactionComponent;
        EXPECT_TRUE(interactions->GetPossibleInteraction(interactions->FindInteractionIndexByType(QICT_PickUp))->m_enabled);
        EXPECT_FALSE(interactions->GetPossibleInteraction(interactions->FindInteractionIndexByType(QICT_Salvage))->m_enabled);
    }
}

// ---------------------------------------------------------------------------------------------
// taking it over the network

TEST_F(QPickupWeaponTest, AClientTakesAWeaponWithinReachAndSightAndTheServerRefusesItFarAwayOrBehindAWall)
{
    // The server allows its sensor range plus a tolerance, so the far case is measured from their
    // sum and stays out of reach if either value is changed.
    const float reach = ServerSensor(0)->m_sensorRange + ServerSensor(0)->m_serverReachTolerance;
    struct FCase
    {
        const char* Name;
        FVector Offset;
        bool Wall;
        const char* Refusal;
    };
    // The wall stands at 100 and its weapon at 150, so the wall lies between the eye and the
    // weapon. The successful case comes last: once a rifle is in the inventory, HeldRifle would no
    // longer be null for a refused case after it.
    const FCase cases[] = {
        {"out of reach", FVector(reach + 150.0f, 0.0f, 0.0f), false, "out of reach"},
        {"behind a wall", FVector(150.0f, 0.0f, 0.0f), true, "out of sight"},
        {"within reach and sight", FVector(100.0f, 0.0f, 0.0f), false, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestInteractionWall* wall = c.Wall ? SpawnInFront<AQTestInteractionWall>(0, FVector(100.0f, 0.0f, 0.0f)) : nullptr;
        AQTestWeaponPickup* pickup = Place(RifleRecord(), c.Offset);
        AQTestWeaponPickup* copy = FindClientCopy(0, pickup);
        ASSERT_NE(copy, nullptr);
        m_log.Clear();
        ServerSensor(0)->ResetInteraction();
        // Calls the server functions directly and skips the client's own search, so a pickup the
        // client could not have found is still asked for and the server has to decide. The press
        // and the trigger are sent separately, with time passing between them as when a key is
        // held.
        ClientSensor(0)->ServerInteractKeyPressed(QICK_X, copy, 0, 0);
        TickFrames(2);
        AdvanceSeconds(1.2f);
        ClientSensor(0)->ServerInteractionTriggered(QICK_X, copy, 0, 0);
        TickFrames(6);
        if (c.Refusal)
        {
            EXPECT_TRUE(m_log.Contains(c.Refusal, "LogQPlayerController", ELogVerbosity::Warning)) << c.Refusal;
            EXPECT_EQ(HeldRifle(), nullptr);
            EXPECT_FALSE(IsGone(pickup)) << "the weapon stays where it lies";
        }
        else
        {
            EXPECT_TRUE(m_log.Lines("LogQPlayerController", ELogVerbosity::Warning).IsEmpty());
            ASSERT_NE(HeldRifle(), nullptr);
            EXPECT_TRUE(IsGone(pickup));
            // The destruction on the server needs further frames before it reaches the client.
            TickFrames(4);
            EXPECT_EQ(FindClientCopy(0, pickup), nullptr) << "gone on the player's machine too";
            EXPECT_NE(ClientPawn(0)->GetInventory()->GetInventoryItemByClass(UQTestWeaponPickupRifleItem::StaticClass()), nullptr);
        }
        // Ends the interaction and removes what the case left behind. A wall left standing at 100
        // would stay in the player's line of sight for the next case, and a refused weapon would
        // still lie in the world.
        ClientSensor(0)->ServerActiveInteractionStopped();
        if (!IsGone(pickup)) pickup->Destroy();
        if (wall) wall->Destroy();
        AdvanceSeconds(1.0f);
    }
}

TEST_F(QPickupWeaponTest, APlayersSensorFindsTheWeaponPickupAndHoldingTheKeyTakesIt)
{
    AQTestWeaponPickup* pickup = Place(RifleRecord());
    AQTestWeaponPickup* copy = FindClientCopy(0, pickup);
    ASSERT_NE(copy, nullptr);
    // its icon as the pickup's script class and the player's HUD make it: one that shows when he
    // sees the pickup, and he does (an icon of no such kind hides it from his sensor)
    ASSERT_NE(copy->m_ingameIconIIC, nullptr);
    copy->m_ingameIconIIC->m_checkPlayerVisibility = true;
    copy->m_ingameIconIIC->SetVisibility(true, true);
    m_log.Clear();
    ClientSensor(0)->ResetInteraction();
    // The search comes before the key press because the press acts on what the sensor has found.
    ASSERT_EQ(Search(0), copy->m_interactionComponent) << "through the pickup's interaction box";
    ASSERT_TRUE(PressX(IE_Pressed));
    // Only the press is sent, never a release or an explicit trigger as in the test above. The
    // sensor itself has to complete the hold within this time and ask the server for the weapon.
    AdvanceSeconds(1.3f);
    TickFrames(6);
    ASSERT_NE(HeldRifle(), nullptr);
    EXPECT_TRUE(IsGone(pickup));
    EXPECT_TRUE(m_log.Lines("LogQPlayerController", ELogVerbosity::Warning).IsEmpty());
}
}
