// A modded weapon's whole way on the server: its record in a character profile becomes the item in
// the player's inventory, the item spawns its weapon with the mods mounted, the rarity feats and the
// level, it has its power, name colour and appearance, it is dropped as a weapon pickup that carries
// all of it, and picked up again it is the same weapon.
#include "RKGame/RPG/FeatTestSupport.h"
#include "RKGame/TestSupport/WeaponItemTestSupport.h"
#include "RKGame/TestSupport/WeaponPowerTableScope.h"
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Components/QActorLevelComponentStatic.h"
#include "Components/SkeletalMeshComponent.h"
#include "DataTable/QDataTable.h"
#include "Engine/SkeletalMesh.h"
#include "Interaction/QInteractionComponent.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_ModdedWeapon.h"
#include "Inventory/QPickupWeapon.h"
#include "RPG/QFeatsComponent.h"
#include "RPG/QFeatsDataTableRow.h"
#include "SaveGame/QPlayerCharacterSaveData.h"
#include "Weapons/Components/QWeaponComponentDurability.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/Components/QWeaponComponentModdable.h"
#include "Weapons/Mods/QWeaponModification.h"

#include <memory>
#include <string>

namespace
{
// A barrel whose card line reads {Spread}; the fixture gives it a Common and a Rare table.
class UQTestJourneyBarrel : public UQWeaponModification
{
    DECLARE_CLASS(UQTestJourneyBarrel, UQWeaponModification)
public:
    explicit UQTestJourneyBarrel(const FObjectInitializer& init) : Super(init)
    {
        // Must match a slot name of the blade, which has "Barrel" and "Grip".
        m_compatibleSlotNames = {FName("Barrel")};
        m_additionalWeaponStats = {FText::FromString("{Spread} spread")};
        FQItemRarityPrefixName prefix;
        // The adjective belongs to the rare barrel, which is how the rare one in the profile makes
        // the item's name "Steady Blade".
        prefix.m_rarityLevel = QIR_Rare;
        prefix.m_prefix = FText::FromString("Steady");
        m_weaponNamePrefixes = {prefix};
        // A mod with a socket is left out of the weapon's merged mesh; the mesh test relies on
        // this difference between barrel and grip.
        m_targetSocketName = FName("MuzzleSocket");
    }
};

// A grip: part of the weapon's own mesh (no socket); its power row is missing from the table.
class UQTestJourneyGrip : public UQWeaponModification
{
    DECLARE_CLASS(UQTestJourneyGrip, UQWeaponModification)
public:
    explicit UQTestJourneyGrip(const FObjectInitializer& init) : Super(init)
    {
        m_compatibleSlotNames = {FName("Grip")};
        // Names no row of the power table on purpose: the grip must then add no points and log a
        // warning, even at legendary rarity.
        m_powerPointsTableRow = FName("NoSuchRow");
        FQItemRarityPrefixName prefix;
        // The prefix's rarity keeps its default here, and the legendary grip in the naming test
        // still shows "Light".
        prefix.m_prefix = FText::FromString("Light");
        m_weaponNamePrefixes = {prefix};
    }
};

// A blade whose melee feat reads $Keen$, with a barrel and a grip slot and durability.
class AQTestJourneyBlade : public AQWeapon
{
    DECLARE_CLASS(AQTestJourneyBlade, AQWeapon)
public:
    explicit AQTestJourneyBlade(const FObjectInitializer& init) : Super(init)
    {
        TakeTestFeatTables(m_featsComponent);
        m_weaponType = QWT_Melee_1Handed;
        m_mods = CreateDefaultSubobject<UQWeaponComponentModdable>("Mods");
        // The order fixes the slot indexes: the barrel is 0 and the grip 1. The naming test sets
        // priorities by these indexes, and JourneyWeaponState lists the slots in this order.
        for (const char* name : {"Barrel", "Grip"})
        {
            // The reference is valid until the next element is added, as the array may move then;
            // it is used within this pass alone.
            FQS_WeaponModSlot& slot = m_mods->m_modificationSlots.Emplace_GetRef();
            slot.m_slotName = FName(name);
        }
        m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Melee");
        // The feat's effect reads $Keen$, which ties the item's Keen value to the weapon.
        m_melee->m_weaponFeats = {FName("QTestJourneyKeenEdge")};
        m_durability = CreateDefaultSubobject<UQWeaponComponentDurability>("Durability");
    }
    // its melee is the active one, as the weapon's script makes it
    void PostInitializeComponents() override
    {
        // The base class runs first, so the components are initialised before the melee is
        // activated. This runs for spawned blades and not for the class defaults.
        Super::PostInitializeComponents();
        ActivateComponentMelee(m_melee);
    }
    // As instanced references, the three components belong to each spawned blade and are not
    // shared with the class defaults, which the fixture changes.
    static void DeclareReflection(FClassBuilder& c)
    {
        using T = AQTestJourneyBlade;
        c.Property("m_mods", &T::m_mods, CPF_InstancedReference);
        c.Property("m_melee", &T::m_melee, CPF_InstancedReference);
        c.Property("m_durability", &T::m_durability, CPF_InstancedReference);
    }
    UQWeaponComponentModdable* m_mods = nullptr;
    UQWeaponComponentMelee* m_melee = nullptr;
    UQWeaponComponentDurability* m_durability = nullptr;
};

// A class of its own, so that the tests can find the pickups of this item by class among the
// world's actors.
class AQTestJourneyPickup : public AQPickupWeapon
{
    DECLARE_CLASS(AQTestJourneyPickup, AQPickupWeapon)
public:
    using Super::Super;
};

// The blade's rarity tables while a test runs (a new item takes them when it is made).
TArray<FQItemRarityConfig>& JourneyBladeRarityConfigs()
{
    // Made on first use, so the item's constructor can read it whenever the class defaults are
    // created. It is empty unless a test's SetUp has filled it.
    static TArray<FQItemRarityConfig> configs;
    return configs;
}

// Drops as a weapon pickup the server spawns.
class UQTestJourneyBladeItem : public UQInventoryItem_ModdedWeapon
{
    DECLARE_CLASS(UQTestJourneyBladeItem, UQInventoryItem_ModdedWeapon)
public:
    explicit UQTestJourneyBladeItem(const FObjectInitializer& init) : Super(init)
    {
        m_itemName = FName("Blade");
        // Links the item to the blade: this class is spawned for it, and its defaults answer for
        // name, mesh and mods while no weapon is spawned.
        m_activeItemActor = AQTestJourneyBlade::StaticClass();
        m_pickupToSpawn = TAssetSubclassOf<AActor>(AQTestJourneyPickup::StaticClass());
        m_spawnDroppedPickupOnServer = true;
        m_numAppearanceMaterials = 0;
        // Copies the list as it stands at this moment. An item made before SetUp fills the list
        // would not have the ranges, so tests make their items afterwards.
        m_weaponRarityConfigs = JourneyBladeRarityConfigs();
    }
};
}

IMPLEMENT_CLASS(UQTestJourneyBarrel, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestJourneyGrip, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestJourneyBlade, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestJourneyPickup, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestJourneyBladeItem, "/Script/RKGameTests", CLASS_None)

namespace
{
// As std::string the states compare case-sensitively, and both texts are printed in full when they
// differ.
std::string JourneyStr(const FString& text)
{
    return std::string(*text);
}

FString JourneyValue(const FQS_FeatConfigSet& set, const char* name)
{
    const int32 index = set.FindConfigIndex(FString(name));
    return index == INDEX_NONE ? FString("<none>") : set.m_configs[index].m_configValue;
}

// Everything the weapon is, as text: what the item holds and what its spawned weapon shows.
FString JourneyItemState(const UQInventoryItem_ModdedWeapon& item)
{
    // Starts at 0 so that the text is defined even if GetItemLevel writes nothing.
    int32 level = 0;
    item.GetItemLevel(level);
    // The enums are printed as numbers: rarity 4 is legendary and colour 4 orange. The temporary
    // strings whose characters are passed here live until the whole expression ends, so they are
    // still there while Printf reads them.
    FString state = FString::Printf("rarity %d level %d durability %.3f variation %s keen %s power %d colour %d appearance %d name %s\n",
                                    static_cast<int32>(item.GetItemRarity()), level, item.GetCurrentDurability(), *item.GetMaterialVariation().ToString(),
                                    *JourneyValue(item.m_weaponFeatConfigs, "Keen"), item.GetPowerValue(), static_cast<int32>(item.GetNameColor()),
                                    item.GetAppearanceLevel(), *item.GetItemDisplayName(false).ToString());
    for (const FQInventoryWeaponMod& mod : item.m_modSetup)
    {
        // Entries without a mod are left out, so a free slot does not make two states differ.
        if (!UQInventoryItem_ModdedWeapon::IsValidMod(mod)) continue;
        state += FString::Printf("mod %s %s %d spread %s\n", *mod.m_modSlot.ToString(), *mod.m_weaponModBlueprint.Get()->GetName(), static_cast<int32>(mod.m_itemRarity),
                                 *JourneyValue(mod.m_featConfigs, "Spread"));
    }
    return state;
}

// Reads the spawned actor and not the item, which shows whether level, feat values and mods really
// reached the weapon.
FString JourneyWeaponState(const AQTestJourneyBlade& weapon)
{
    FString state = FString::Printf("weapon level %d\n", weapon.m_weaponLevelComponent->GetActorLevel(nullptr));
    for (const FName& feat : weapon.m_featsComponent->GetFeatNames())
    {
        const FQS_FeatConfigSet* configs = weapon.m_featsComponent->GetFeatConfigs(feat);
        state += FString::Printf("feat %s keen %s\n", *feat.ToString(), configs ? *JourneyValue(*configs, "Keen") : "<no configs>");
    }
    for (const FQS_WeaponModSlot& slot : weapon.m_mods->GetSlots())
    {
        const UQWeaponModification* mod = slot.m_appliedModification;
        // The values come from the mounted modification object itself. A slot without one prints
        // "empty", so free slots are part of the comparison here, unlike in the item's state.
        state += FString::Printf("slot %s %s\n", *slot.m_slotName.ToString(),
                                 mod ? *FString::Printf("%s spread %s", *mod->GetClass()->GetName(), *JourneyValue(mod->m_modStats.m_featConfigs, "Spread")) : "empty");
    }
    return state;
}

class QWeaponItemJourneyTest : public FWeaponNetTest
{
protected:
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        StartServer(1);
        if (!ServerPawn(0)->GetInventory()) ServerPawn(0)->SpawnInventory();
        // Needs the server's world, so it comes after StartServer.
        m_powerTable = std::make_unique<FWeaponPowerTableScope>(ServerWorld(), false);
        ASSERT_TRUE(m_powerTable->IsReady());

        m_feats = NewObject<UQDataTable>(GetTransientPackage());
        // The fixture's raw pointer does not keep the table from garbage collection; the root set
        // does until TearDown takes it out again.
        m_feats->AddToRoot();
        // The row struct comes before the row, since a table needs it to store one.
        m_feats->SetRowStruct(FQS_FeatsDataTableRow::StaticStruct());
        FQS_FeatsDataTableRow keen;
        keen.m_triggers = "Hit()";
        // Reading $Keen$ here is what makes Keen a value of the blade. The saved "Stale" is read
        // by no feat and is expected to be dropped.
        keen.m_effects = "AM(Damage +$Keen$%)";
        m_feats->AddRow(FName("QTestJourneyKeenEdge"), keen);
        BladeDefaults()->m_featsComponent->m_featsDataTablesToLookUp = {m_feats};  // the card reads the defaults
        TestFeatTablesForNewComponents() = {m_feats};                              // the blades spawned
        // The ranges depend on the rarity: Keen lies in 10 to 20 for common and in 30 to 40 for
        // legendary. A saved 35.00 is therefore valid on a legendary blade, while 999 is valid on
        // neither.
        JourneyBladeRarityConfigs() = {Config(QIR_Common, m_configTables.Table({{"Keen", "10:20"}})),
                                       Config(QIR_Legendary, m_configTables.Table({{"Keen", "30:40"}}))};
        // The position matters too: index 1 is the rare table, which the first test compares with
        // the table recorded in the pickup.
        BarrelDefaults()->m_itemRarityConfigs = {Config(QIR_Common, m_configTables.Table({{"Spread", "1:2"}})),
                                                 Config(QIR_Rare, m_configTables.Table({{"Spread", "3:4"}}))};
    }
    // The class defaults are shared and outlive a test, so what the tests change on them is undone
    // here and not in the test bodies, where a failed ASSERT would skip it.
    void TearDown() override
    {
        BladeDefaults()->m_mesh->SkeletalMesh = nullptr;
        for (FQS_WeaponModSlot& slot : BladeDefaults()->m_mods->m_modificationSlots) slot.m_slotPrefixPriority = 0;
        BarrelDefaults()->m_skeletalMesh = nullptr;
        GripDefaults()->m_skeletalMesh = nullptr;
        BladeDefaults()->m_featsComponent->m_featsDataTablesToLookUp.Reset();
        TestFeatTablesForNewComponents().Reset();
        // Emptied together with the barrel's configs before m_configTables lets go of the tables
        // they refer to.
        JourneyBladeRarityConfigs().Reset();
        BarrelDefaults()->m_itemRarityConfigs.Reset();
        // Null if SetUp stopped at its ASSERT on the power table, because the feat table is made
        // after it.
        if (m_feats) m_feats->RemoveFromRoot();
        m_configTables.Release();
        m_powerTable.reset();
        FWeaponNetTest::TearDown();
    }
    // Gives the helper a short name for the config lists in SetUp.
    static constexpr auto Config = &FFeatConfigTables::Config;
    static AQTestJourneyBlade* BladeDefaults() { return Cast<AQTestJourneyBlade>(AQTestJourneyBlade::StaticClass()->GetDefaultObject()); }
    static UQWeaponModification* BarrelDefaults() { return Cast<UQWeaponModification>(UQTestJourneyBarrel::StaticClass()->GetDefaultObject()); }
    static UQWeaponModification* GripDefaults() { return Cast<UQWeaponModification>(UQTestJourneyGrip::StaticClass()->GetDefaultObject()); }
    // A blade item outside any inventory with the mods.
    static UQTestJourneyBladeItem* LooseBlade(EQItemRarity rarity, const TArray<FQInventoryWeaponMod>& mods)
    {
        // The item goes through no profile and no inventory, so its rarity and mods are exactly
        // what the test passes in.
        UQTestJourneyBladeItem* item = NewObject<UQTestJourneyBladeItem>(GetTransientPackage());
        item->m_weaponRarity = rarity;
        item->m_modSetup = mods;
        return item;
    }
    // A mesh of one root bone, or of the root and a child bone.
    static USkeletalMesh* JourneyMesh(const char* name, const char* childBone)
    {
        USkeletalMesh* mesh = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName(name));
        mesh->RefSkeleton.AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
        // The child's parent is bone 0, the root added just before. The child's name is the trace
        // by which a test sees whether this mesh went into a merged one.
        if (childBone) mesh->RefSkeleton.AddBone(FName(childBone), 0, FTransform::Identity);
        mesh->Materials.Add(FMeshMaterialSlot{FName("Body"), nullptr});
        return mesh;
    }
    AQInventory* Inventory() const { return ServerPawn(0)->GetInventory(); }
    // Null when the inventory has no such item, which is how the test sees that a dropped blade is
    // gone.
    UQTestJourneyBladeItem* HeldBlade() const { return Cast<UQTestJourneyBladeItem>(Inventory()->GetInventoryItemByClass(UQTestJourneyBladeItem::StaticClass())); }
    AQTestJourneyBlade* Spawn(UQTestJourneyBladeItem* item) const
    {
        return Cast<AQTestJourneyBlade>(item->SpawnItemActor(ServerWorld(), FActorSpawnParameters()));
    }
    TArray<AQTestJourneyPickup*> Pickups() const
    {
        TArray<AQTestJourneyPickup*> pickups;
        ServerWorld()->GetActorsOfClass(pickups);
        // An actor that is being destroyed can still be listed by the world, so it is taken out
        // here; otherwise the count of pickups could be too high.
        pickups.RemoveAll([](const AQTestJourneyPickup* pickup) { return !pickup || pickup->IsPendingKillPending(); });
        return pickups;
    }

    std::unique_ptr<FWeaponPowerTableScope> m_powerTable;
    FFeatConfigTables m_configTables;
    UQDataTable* m_feats = nullptr;
};

TEST_F(QWeaponItemJourneyTest, AProfilesWeaponIsSpawnedDroppedAndPickedUpAsTheSameWeapon)
{
    // the profile's record: a legendary level-12 blade at 60 %, its values inside their tables'
    // ranges, a rare barrel; a value no feat of the blade reads
    FQInvItemRepData saved = MakeWeaponRecord(UQTestJourneyBladeItem::StaticClass(), QIR_Legendary,
                                              {MakeWeaponModEntry("Barrel", UQTestJourneyBarrel::StaticClass(), QIR_Rare)}, FName("Desert"), 12);
    // An ID chosen by the test, to see that the item takes over the saved one instead of getting a
    // new one.
    saved.m_uniqueItemID = 41;
    saved.m_currentDurability = 0.6f;
    // Within the legendary range of 30 to 40, so it must be kept as it is. The later comparisons
    // are of the text, "35.00" included.
    saved.m_featConfigs.SetConfigValue("Keen", "35.00");
    saved.m_featConfigs.SetConfigValue("Stale", "7");
    // Index 0 is the barrel, the record's one mod; 3.50 lies within the 3 to 4 of its rare table.
    saved.m_weaponMods[0].m_featConfigs.SetConfigValue("Spread", "3.50");
    FQPlayerCharacterSaveData profile;
    profile.m_persistantInventoryData.m_data = {saved};
    Inventory()->SetupInventoryFromPersistantData(profile, FName("QClass_Test"));

    UQTestJourneyBladeItem* item = HeldBlade();
    // An ASSERT because the lines below dereference the item.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_uniqueItemID, 41);
    // legendary 50 points and a rare barrel 30: orange; level 12 is step 2, orange +2, so 3
    const FString expected = "rarity 4 level 12 durability 0.600 variation Desert keen 35.00 power 80 colour 4 appearance 3 name Steady Blade\n"
                             "mod Barrel QTestJourneyBarrel 2 spread 3.50\n";
    EXPECT_EQ(JourneyStr(JourneyItemState(*item)), JourneyStr(expected));
    EXPECT_EQ(JourneyValue(item->m_weaponFeatConfigs, "Stale"), "<none>") << "values no feat reads are not kept";
    // The record must agree with the item as well, since it is the item's state in the form that
    // is saved and handed on.
    const FQInvItemRepData* record = item->GetRepData(false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_itemRarity, QIR_Legendary);
    EXPECT_EQ(record->m_itemLevel, 12);
    EXPECT_EQ(record->m_weaponMods.Num(), 1);

    // the weapon: the barrel mounted with its values, the blade's feat with the item's, its level
    AQTestJourneyBlade* weapon = Spawn(item);
    // The Cast in Spawn gives null for a failed spawn as well as for an actor of another class;
    // both end the test here.
    ASSERT_NE(weapon, nullptr);
    const FString weaponExpected = "weapon level 12\nfeat QTestJourneyKeenEdge keen 35.00\nslot Barrel QTestJourneyBarrel spread 3.50\nslot Grip empty\n";
    EXPECT_EQ(JourneyStr(JourneyWeaponState(*weapon)), JourneyStr(weaponExpected));
    // Compared with a tolerance, as the durability passes through floating-point steps on its way
    // to the component.
    EXPECT_NEAR(weapon->m_durability->GetDurabilityFraction(), 0.6f, 1e-4f);

    // dropped: a weapon pickup that carries it all, and the item is gone
    Inventory()->DropItem(item, 1);
    const TArray<AQTestJourneyPickup*> pickups = Pickups();
    // Exactly one pickup, and the lines below use index 0. The item sets
    // m_spawnDroppedPickupOnServer, so the pickup is expected in the server's world.
    ASSERT_EQ(pickups.Num(), 1);
    EXPECT_EQ(HeldBlade(), nullptr);
    // Refers to the record inside the pickup, so it is read before the pickup is taken up further
    // down and not afterwards.
    const FQInvItemRepData& carried = pickups[0]->m_inventoryItemRepData;
    EXPECT_EQ(carried.GetItemBlueprint(), UQTestJourneyBladeItem::StaticClass());
    EXPECT_EQ(carried.m_itemRarity, QIR_Legendary);
    EXPECT_EQ(carried.m_itemLevel, 12);
    EXPECT_NEAR(carried.m_currentDurability, 0.6f, 1e-4f);
    EXPECT_EQ(carried.m_materialVariation, FName("Desert"));
    EXPECT_EQ(JourneyValue(carried.m_featConfigs, "Keen"), "35.00");
    ASSERT_EQ(carried.m_weaponMods.Num(), 1) << "the free grip slot is no mod";
    EXPECT_EQ(carried.m_weaponMods[0].m_weaponModBlueprint.Get(), UQTestJourneyBarrel::StaticClass());
    EXPECT_EQ(JourneyValue(carried.m_weaponMods[0].m_featConfigs, "Spread"), "3.50");
    EXPECT_TRUE(pickups[0]->GetPickupDisplayName().ToString().Contains("Steady Blade")) << "the interaction names the weapon as the item does";
    EXPECT_TRUE(pickups[0]->m_interactionComponent->GetObjectName().Contains("Steady Blade")) << "the pickup was set up from the record it got";
    // where the values came from goes with them: the legendary table, the barrel's rare one
    EXPECT_EQ(carried.m_featConfigs.m_generatingDataTable, FStringAssetReference(JourneyBladeRarityConfigs()[1].m_featConfigsDataTable));
    // Index 1 is the barrel's rare entry in SetUp, as it is the legendary one in the blade's list.
    EXPECT_EQ(carried.m_weaponMods[0].m_featConfigs.m_generatingDataTable, FStringAssetReference(BarrelDefaults()->m_itemRarityConfigs[1].m_featConfigsDataTable));

    // picked up again: the same weapon, and it spawns as the same weapon
    pickups[0]->PickUp(ServerPlayer(0));
    // A new lookup, because the first item left the inventory with the drop and its pointer says
    // nothing about the one picked up.
    UQTestJourneyBladeItem* again = HeldBlade();
    ASSERT_NE(again, nullptr);
    // Compared with the same text as before the drop. Values drawn anew on the way would show up
    // here as a different Keen or Spread.
    EXPECT_EQ(JourneyStr(JourneyItemState(*again)), JourneyStr(expected));
    AQTestJourneyBlade* respawned = Spawn(again);
    ASSERT_NE(respawned, nullptr);
    EXPECT_EQ(JourneyStr(JourneyWeaponState(*respawned)), JourneyStr(weaponExpected));
}

TEST_F(QWeaponItemJourneyTest, ValuesAProfileForgedAreDrawnAnewAndAMissingModValueIsMade)
{
    // Both rarities are common, so the ranges are 10 to 20 for Keen and 1 to 2 for Spread. The mod
    // entry is given no Spread value at all.
    FQInvItemRepData saved = MakeWeaponRecord(UQTestJourneyBladeItem::StaticClass(), QIR_Common,
                                              {MakeWeaponModEntry("Barrel", UQTestJourneyBarrel::StaticClass(), QIR_Common)}, NAME_None, 3);
    saved.m_uniqueItemID = 7;
    // Far outside the common range, so the item must not take it over.
    saved.m_featConfigs.SetConfigValue("Keen", "999");
    FQPlayerCharacterSaveData profile;
    profile.m_persistantInventoryData.m_data = {saved};
    Inventory()->SetupInventoryFromPersistantData(profile, FName("QClass_Test"));

    UQTestJourneyBladeItem* item = HeldBlade();
    ASSERT_NE(item, nullptr);
    const float keen = FCString::Atof(*JourneyValue(item->m_weaponFeatConfigs, "Keen"));
    EXPECT_GE(keen, 10.0f);
    EXPECT_LE(keen, 20.0f) << "a value outside the rarity's range is drawn within it";
    ASSERT_EQ(item->m_modSetup.Num(), 1);
    // No Spread was saved, so a number from 1 to 2 can only have been made when the item was set
    // up.
    const float spread = FCString::Atof(*JourneyValue(item->m_modSetup[0].m_featConfigs, "Spread"));
    EXPECT_GE(spread, 1.0f);
    EXPECT_LE(spread, 2.0f);
    // the record says what the item now holds
    const FQInvItemRepData* record = item->GetRepData(false);
    ASSERT_NE(record, nullptr);
    // The drawn value differs from run to run, so the record is compared with the item and not
    // with a fixed number.
    EXPECT_EQ(JourneyValue(record->m_featConfigs, "Keen"), JourneyValue(item->m_weaponFeatConfigs, "Keen"));
    ASSERT_EQ(record->m_weaponMods.Num(), 1);
    EXPECT_EQ(JourneyValue(record->m_weaponMods[0].m_featConfigs, "Spread"), JourneyValue(item->m_modSetup[0].m_featConfigs, "Spread"));
}
TEST_F(QWeaponItemJourneyTest, AModdedWeaponsPowerCountsItsModsAndItsNameCarriesTheirAdjectivesByPriority)
{
    // Two mods that differ in what they add: the rare barrel has points and a prefix for its
    // rarity, the legendary grip a prefix but no points.
    const TArray<FQInventoryWeaponMod> mods = {MakeWeaponModEntry("Barrel", UQTestJourneyBarrel::StaticClass(), QIR_Rare),
                                               MakeWeaponModEntry("Grip", UQTestJourneyGrip::StaticClass(), QIR_Legendary)};
    UQTestJourneyBladeItem* blade = LooseBlade(QIR_Uncommon, mods);
    m_log.Clear();
    // uncommon 20, the rare barrel 30, the grip's missing row nothing
    EXPECT_EQ(blade->GetPowerValue(), 50);
    // The grip's missing row must be reported and not pass silently as 0 points; the log was
    // cleared just before the power was asked for.
    EXPECT_TRUE(m_log.Contains("Power points row NoSuchRow not found for mod ", "LogQWeapon", ELogVerbosity::Warning));
    // 20 points from the blade alone would be green; the barrel's 30 lift the sum to 50, where
    // orange begins.
    EXPECT_EQ(blade->GetNameColor(), QNC_Orange) << "the colour counts the mods";
    EXPECT_EQ(LooseBlade(QIR_Uncommon, {})->GetPowerValue(), 20);
    EXPECT_EQ(LooseBlade(QIR_Uncommon, {MakeWeaponModEntry("Barrel", UQTestJourneyBarrel::StaticClass(), QIR_None)})->GetPowerValue(), 20)
        << "a mod without rarity has no points";

    struct FCase
    {
        const char* Name;
        int32 BarrelPriority;
        int32 GripPriority;
        const char* DisplayName;
    };
    // The adjectives build up from the name towards the left. With 2 for the barrel, "Steady"
    // stands in front of "Light"; with 1 against 2 they change places. With equal priorities the
    // grip, later in the setup, is placed next to the name and the barrel in front of it.
    const FCase cases[] = {
        {"the higher priority leftmost", 2, 1, "Steady Light Blade"},
        {"the other way round", 1, 2, "Light Steady Blade"},
        {"one priority: the later mod first", 0, 0, "Steady Light Blade"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Set on the class defaults while the item already exists: the name must follow the slots
        // as they are at each call. TearDown puts the priorities back to 0.
        BladeDefaults()->m_mods->m_modificationSlots[0].m_slotPrefixPriority = c.BarrelPriority;
        BladeDefaults()->m_mods->m_modificationSlots[1].m_slotPrefixPriority = c.GripPriority;
        EXPECT_EQ(JourneyStr(blade->GetItemDisplayName(false).ToString()), c.DisplayName);
    }
    // A slot without a mod adds no adjective, so the item's bare name remains.
    EXPECT_EQ(JourneyStr(LooseBlade(QIR_Uncommon, {MakeWeaponModEntry("Barrel", nullptr)})->GetItemDisplayName(false).ToString()), "Blade");
}

TEST_F(QWeaponItemJourneyTest, AModdedWeaponsMeshMergesTheModsAtItsRootButNotThoseAtASocket)
{
    USkeletalMesh* bladeMesh = JourneyMesh("SKM_TestJourneyBlade", nullptr);
    // No weapon is spawned in this test, so the mesh has to come from the class defaults.
    BladeDefaults()->m_mesh->SkeletalMesh = bladeMesh;
    // The Muzzle bone occurs in this mesh alone, so finding it in the result would mean that the
    // barrel had been merged in.
    BarrelDefaults()->m_skeletalMesh = JourneyMesh("SKM_TestJourneyBarrel", "Muzzle");
    GripDefaults()->m_skeletalMesh = JourneyMesh("SKM_TestJourneyGrip", "Handle");

    // Without mods the very same mesh object is expected, not a merged copy.
    EXPECT_EQ(LooseBlade(QIR_Common, {})->GetMesh(ServerWorld()), bladeMesh);
    EXPECT_EQ(LooseBlade(QIR_Common, {MakeWeaponModEntry("Barrel", UQTestJourneyBarrel::StaticClass())})->GetMesh(ServerWorld()), bladeMesh)
        << "a socket mod is placed by whoever shows it";
    const USkeletalMesh* merged = LooseBlade(QIR_Common, {MakeWeaponModEntry("Barrel", UQTestJourneyBarrel::StaticClass()),
                                                          MakeWeaponModEntry("Grip", UQTestJourneyGrip::StaticClass())})
                                      ->GetMesh(ServerWorld());
    ASSERT_NE(merged, nullptr);
    // The grip has no socket, so a new mesh is made. It must have the grip's Handle bone and, even
    // with the barrel mounted, no Muzzle bone.
    EXPECT_NE(merged, bladeMesh);
    EXPECT_NE(merged->RefSkeleton.FindBoneIndex(FName("Handle")), INDEX_NONE);
    EXPECT_EQ(merged->RefSkeleton.FindBoneIndex(FName("Muzzle")), INDEX_NONE);

    // meshes that make no one skeleton: the weapon shows its own
    USkeletalMesh* otherRoot = NewObject<USkeletalMesh>(GetTransientPackage());
    // Its root has another name than the blade's "Root", so the two meshes share no root bone to
    // be joined at.
    otherRoot->RefSkeleton.AddBone(FName("Elsewhere"), INDEX_NONE, FTransform::Identity);
    GripDefaults()->m_skeletalMesh = otherRoot;
    // Cleared so that the warning below can only come from the merge that fails.
    m_log.Clear();
    EXPECT_EQ(LooseBlade(QIR_Common, {MakeWeaponModEntry("Grip", UQTestJourneyGrip::StaticClass())})->GetMesh(ServerWorld()), bladeMesh);
    EXPECT_TRUE(m_log.Contains("do not merge with its mesh", "LogQWeapon", ELogVerbosity::Warning));
}
}  // namespace
