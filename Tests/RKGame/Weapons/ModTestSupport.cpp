/*
 * Provides mods, a weapon with slots for them and a fixture for tests of weapon modification. A
 * test mod writes its callbacks as strings into a list, in the order they arrive, and Count
 * searches that list by prefix. The mod classes differ mainly in the slot names they accept, to be
 * read against the weapon's three slots: Barrel, Grip and Charm. The fixture's SetUp puts the
 * feats these mods add into a table, its helpers build item records, tables and meshes, and its
 * TearDown releases what was rooted.
 */
#include "RKGame/Weapons/ModTestSupport.h"

#include "DataTable/QDataTable.h"
#include "Engine/SkeletalMesh.h"
#include "Inventory/QInventory.h"
#include "Physics/HitResult.h"
#include "Weapons/Mods/QValidModDataTableRow.h"

IMPLEMENT_CLASS(UQTestMod, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestModBarrel, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestModBarrelHeavy, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestModCharm, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestModFirstHidden, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestModLaterHidden, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestModNowhere, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestModGrip, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestModCharged, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestModChargedGrip, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestModPawnFeat, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestModdableWeapon, "/Script/RKGameTests", CLASS_None)

void UQTestMod::OnAttackHit(const FHitResult& hit)
{
    // A hit may carry no actor; it is then logged as "hit nothing", so it still counts as a hit.
    const AActor* actor = hit.GetActor();
    m_events.Add("hit " + (actor ? actor->GetName() : FString("nothing")));
}

void UQTestMod::OnModAttached(AQWeapon* toWeapon)
{
    m_events.Add("attached " + toWeapon->GetName());
}

void UQTestMod::OnModDetached(AQWeapon* fromWeapon)
{
    m_events.Add("detached " + fromWeapon->GetName());
}

void UQTestMod::OnChargeChanged(float chargedAmount, bool currentlyCharged)
{
    // Two fixed decimals keep the text predictable: 0.5 while charged becomes "charge 0.50 yes".
    m_events.Add(FString::Printf("charge %.2f %s", chargedAmount, currentlyCharged ? "yes" : "no"));
}

UMaterialInterface* UQTestMod::GetMaterialForAppearance(int32 appearanceLevel, FName materialVariation, int32 materialID) const
{
    // The material index alone decides; level and variation are ignored, and an index outside the
    // list gives null.
    return m_materials.IsValidIndex(materialID) ? m_materials[materialID] : nullptr;
}

int32 UQTestMod::Count(const FString& prefix) const
{
    int32 count = 0;
    for (const FString& event : m_events)
    {
        // The match is anchored at the start, so "attached" does not count "detached" entries, and
        // a longer prefix such as "charge 1.00" narrows the count to one value.
        if (event.StartsWith(prefix)) ++count;
    }
    return count;
}

UQTestModBarrel::UQTestModBarrel(const FObjectInitializer& init) : UQTestMod(init)
{
    m_compatibleSlotNames = {FName("Barrel")};
}

UQTestModBarrelHeavy::UQTestModBarrelHeavy(const FObjectInitializer& init) : UQTestMod(init)
{
    m_compatibleSlotNames = {FName("Barrel")};
}

UQTestModCharm::UQTestModCharm(const FObjectInitializer& init) : UQTestMod(init)
{
    m_compatibleSlotNames = {FName("Charm")};
}

UQTestModFirstHidden::UQTestModFirstHidden(const FObjectInitializer& init) : UQTestMod(init)
{
    // The first choice is the test weapon's hidden slot, the second a visible one.
    m_compatibleSlotNames = {FName("Charm"), FName("Barrel")};
}

UQTestModLaterHidden::UQTestModLaterHidden(const FObjectInitializer& init) : UQTestMod(init)
{
    // The test weapon has no Scope slot, so the first name that exists on it is the visible
    // Barrel; the hidden Charm comes after that.
    m_compatibleSlotNames = {FName("Scope"), FName("Barrel"), FName("Charm")};
}

UQTestModNowhere::UQTestModNowhere(const FObjectInitializer& init) : UQTestMod(init)
{
    // The test weapon has no slot of this name, so the mod fits none of its slots.
    m_compatibleSlotNames = {FName("Scope")};
}

UQTestModGrip::UQTestModGrip(const FObjectInitializer& init) : UQTestMod(init)
{
    m_compatibleSlotNames = {FName("Grip"), FName("Barrel")};
    m_addedFeats = {FName("SteadyHands")};
}

UQTestModCharged::UQTestModCharged(const FObjectInitializer& init) : UQTestMod(init)
{
    m_compatibleSlotNames = {FName("Barrel")};
    m_rechargeTime = 10.0f;
    m_addedFeats = {FName("Shock")};
}

UQTestModChargedGrip::UQTestModChargedGrip(const FObjectInitializer& init) : UQTestMod(init)
{
    m_compatibleSlotNames = {FName("Grip")};
    m_rechargeTime = 10.0f;
    // Shock is also added by the charged barrel mod. The two accept different slots, so one weapon
    // can carry both and have two sources for the same feat, while Bleed comes from this one
    // alone.
    m_addedFeats = {FName("Shock"), FName("Bleed")};
}

UQTestModPawnFeat::UQTestModPawnFeat(const FObjectInitializer& init) : UQTestMod(init)
{
    m_compatibleSlotNames = {FName("Grip")};
    m_addedFeats = {FName("Sprinter")};
    m_addToOwningPawnInstead = true;
}

void AQTestModdableWeapon::DeclareReflection(FClassBuilder& c)
{
    using T = AQTestModdableWeapon;
    // Declared as instanced references so that reflection knows these components as the weapon's
    // own subobjects.
    c.Property("m_mods", &T::m_mods, CPF_InstancedReference);
    c.Property("m_melee", &T::m_melee, CPF_InstancedReference);
    c.Property("m_durability", &T::m_durability, CPF_InstancedReference);
}

AQTestModdableWeapon::AQTestModdableWeapon(const FObjectInitializer& init) : Super(init)
{
    TakeTestFeatTables(m_featsComponent);
    m_weaponType = QWT_Melee_1Handed;
    m_mods = CreateDefaultSubobject<UQWeaponComponentModdable>("Mods");
    for (const char* name : {"Barrel", "Grip", "Charm"})
    {
        FQS_WeaponModSlot& slot = m_mods->m_modificationSlots.Emplace_GetRef();
        slot.m_slotName = FName(name);
        slot.m_hidden = FName(name) == FName("Charm");
    }
    // Index 1 is Grip by the order of the names in the loop above; reordering them would make
    // another slot the required one.
    m_mods->m_modificationSlots[1].m_required = true;
    m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Melee");
    m_durability = CreateDefaultSubobject<UQWeaponComponentDurability>("Durability");
}

void FModNetTest::SetUp()
{
    FWeaponNetTest::SetUp();
    // Has a row for each feat the test mods add. A mod with a new feat needs its row here as well.
    UQDataTable* table = m_featTables.Make({
        {"SteadyHands", "OnAcquire()", "", ""},
        {"Shock", "OnAcquire()", "", ""},
        {"Bleed", "OnAcquire()", "", ""},
        {"Sprinter", "OnAcquire()", "", ""},
    });
    m_featTables.UseForNewComponents({table});
}

void FModNetTest::TearDown()
{
    m_featTables.Release();
    // Garbage collection never frees a rooted object, so these would outlive the test. Emptying
    // the list afterwards drops pointers that may soon be stale.
    for (UObject* object : m_rooted) object->RemoveFromRoot();
    m_rooted.Reset();
    FWeaponNetTest::TearDown();
}

FQInventoryWeaponMod FModNetTest::Record(UClass* modClass, const char* slot, std::initializer_list<std::pair<const char*, const char*>> configs)
{
    FQInventoryWeaponMod record;
    record.m_weaponModBlueprint = modClass;
    record.m_modSlot = FName(slot);
    for (const auto& [name, value] : configs) record.m_featConfigs.SetConfigValue(FString(name), FString(value));
    return record;
}

UQInventoryItem_ModdedWeapon* FModNetTest::GiveModdedItem(AQInventory* inventory, AQWeapon* weapon, const TArray<FQInventoryWeaponMod>& records)
{
    UQInventoryItem_ModdedWeapon* item = NewObject<UQInventoryItem_ModdedWeapon>(inventory);
    // The records go in before the weapon is given the item, so whatever the weapon reads from it
    // during that call is complete.
    item->m_modSetup = records;
    inventory->m_inventoryItems.Add(item);
    weapon->SetInventoryItem(item);
    return item;
}

UQDataTable* FModNetTest::MakeSupportedTable(std::initializer_list<UClass*> classes)
{
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    // Only local pointers refer to the table at first, so the root set keeps it alive until
    // TearDown.
    table->AddToRoot();
    m_rooted.Add(table);
    // The row type has to be set before rows are added. They are named Row0, Row1 and so on in the
    // order of the classes.
    table->SetRowStruct(FQValidModDataTableRow::StaticStruct());
    int32 index = 0;
    for (UClass* cls : classes)
    {
        FQValidModDataTableRow row;
        // the table's source names classes by path; case does not matter
        row.m_validMod = TAssetSubclassOf<UQWeaponModification>(FStringAssetReference(cls->GetPathName().ToUpper()));
        table->AddRow(FName(*FString::Printf("Row%d", index++)), row);
    }
    return table;
}

// A parent has to be listed before its children, because it is looked up among the bones added so
// far: root with a null parent, then grip with parent root, gives grip the parent index 0. Unlike
// the tables, the mesh is not rooted, so a test that needs it across a garbage collection must
// keep it referenced.
USkeletalMesh* FModNetTest::MakeMesh(const char* name, std::initializer_list<std::pair<const char*, const char*>> bonesAndParents)
{
    USkeletalMesh* mesh = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName(name));
    for (const auto& [bone, parent] : bonesAndParents)
        mesh->RefSkeleton.AddBone(FName(bone), parent ? mesh->RefSkeleton.FindBoneIndex(FName(parent)) : INDEX_NONE, FTransform::Identity);
    FMeshMaterialSlot& slot = mesh->Materials.Emplace_GetRef();
    slot.SlotName = FName(*(FString(name) + "_Material"));
    return mesh;
}

UQTestMod* FModNetTest::TestMod(const UQWeaponComponentModdable* mods, const char* slot)
{
    // An unknown slot, an empty slot and a mod of another class all give null, so check the
    // pointer before using it.
    const int32 index = mods->FindSlotIndex(FName(slot));
    return index == INDEX_NONE ? nullptr : Cast<UQTestMod>(mods->GetSlots()[index].m_appliedModification);
}
