// The weapon item over the loopback network (a server and one client, the inventory client 0's): its
// rarity and level as it joins an inventory, durability, magazine and variation written into its
// record on the server only, the record both ways, the weapon actor it configures, its hands, and its
// power, name colour, appearance, materials, mesh and display name.
#include "RKGame/RPG/FeatTestSupport.h"
#include "RKGame/TestSupport/WeaponPowerTableScope.h"
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "RKGame/TestSupport/RKGameTestSupport.h"

#include "AI/Pawns/QPawnAI.h"
#include "Components/QActorLevelComponentStatic.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QRKGameSingleton.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventoryAI.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Materials/Material.h"
#include "RPG/QFeatsComponent.h"

#include <cmath>
#include <limits>

namespace
{
// These names have to match the row names made by FeatRows, because a feat is looked up in the
// tables by its name.
const FName NAME_FeatKeen("TestKeen");
const FName NAME_FeatHeavy("TestHeavy");

// A pistol: one hand.
class AQTestItemPistol : public AQWeapon
{
    DECLARE_CLASS(AQTestItemPistol, AQWeapon)

public:
    // The type is set in the constructor so that the class defaults carry it too: a weapon item
    // can judge its hands without any spawned actor.
    explicit AQTestItemPistol(const FObjectInitializer& init) : Super(init) { m_weaponType = QWT_Pistol; }
};

// A two-handed melee weapon that declares its durability (250 points, two meshes by wear) and a swing
// with two feats.
class AQTestItemAxe : public AQWeapon
{
    DECLARE_CLASS(AQTestItemAxe, AQWeapon)

public:
    explicit AQTestItemAxe(const FObjectInitializer& init) : Super(init)
    {
        // Gives the axe's feats component the test tables, without which the two feats of the
        // swing could not be looked up.
        TakeTestFeatTables(m_featsComponent);
        m_weaponType = QWT_Melee_2HandedHeavy;
        m_durability = CreateDefaultSubobject<UQWeaponComponentDurability>("Durability");
        // A maximum that differs from the fallback of 100 points, so that a result shows where it
        // came from: half wear gives 125 here and would give 50 by the fallback.
        m_durability->m_baseMaxDurability = 250.0f;
        m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Swing");
        m_melee->m_weaponFeats = {NAME_FeatKeen, NAME_FeatHeavy};
    }
    // reflected, so that the class defaults keep their components
    static void DeclareReflection(FClassBuilder& c)
    {
        // An instanced reference makes each axe own its component instead of sharing the one of
        // the class defaults.
        c.Property("m_durability", &AQTestItemAxe::m_durability, CPF_InstancedReference);
        c.Property("m_melee", &AQTestItemAxe::m_melee, CPF_InstancedReference);
    }
    UQWeaponComponentDurability* m_durability = nullptr;
    UQWeaponComponentMelee* m_melee = nullptr;
};

// The same axe: its durability and swing are its parent's, not its own.
class AQTestItemAxeCopy : public AQTestItemAxe
{
    // Adds nothing of its own on purpose: looking for components that this very class declares has
    // to come back empty, although its instances inherit both.
    DECLARE_CLASS(AQTestItemAxeCopy, AQTestItemAxe)

public:
    using Super::Super;
};

class UQTestItemPistol : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestItemPistol, UQInventoryItem_Weapon)

public:
    explicit UQTestItemPistol(const FObjectInitializer& init) : Super(init)
    {
        m_itemName = FName("Pistol");
        // The actor class is read in two ways: to spawn the weapon, and through its class defaults
        // for hands, durability and mesh while nothing is spawned.
        m_activeItemActor = AQTestItemPistol::StaticClass();
    }
};

// A second class, so that two pistols can lie in the inventory as separate items, one for each
// hand.
class UQTestItemPistolB : public UQTestItemPistol
{
    DECLARE_CLASS(UQTestItemPistolB, UQTestItemPistol)

public:
    using Super::Super;
};

// Rare and legendary feat tables; a script that answers the handedness and the first appearance
// material.
class UQTestItemAxeItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestItemAxeItem, UQInventoryItem_Weapon)

public:
    explicit UQTestItemAxeItem(const FObjectInitializer& init) : Super(init)
    {
        m_itemName = FName("Axe");
        m_activeItemActor = AQTestItemAxe::StaticClass();
        m_weaponRarityConfigs.SetNum(2);
        // The order counts: an axe that joins an inventory without a rarity takes that of the
        // first entry, so these axes become rare and not legendary.
        m_weaponRarityConfigs[0].m_rarityLevel = QIR_Rare;
        m_weaponRarityConfigs[1].m_rarityLevel = QIR_Legendary;
    }
    // QIH_Default means that the script has no opinion, and the weapon type of the actor class
    // then decides.
    EQItemHandedness GetHandednessOverride() const override { return m_handedness; }
    // Just slot 0 has an answer. The null for higher slots is what the test of missing materials
    // builds on.
    UMaterialInterface* GetMaterialForAppearance(int32 appearanceLevel, FName materialVariation, int32 materialIndex) const override
    {
        return materialIndex == 0 ? m_material : nullptr;
    }
    EQItemHandedness m_handedness = QIH_Default;
    UMaterialInterface* m_material = nullptr;
};

// Already level 12.
class UQTestItemVeteranAxe : public UQTestItemAxeItem
{
    DECLARE_CLASS(UQTestItemVeteranAxe, UQTestItemAxeItem)

public:
    // A level other than 0 counts as already given, so joining an inventory must leave the 12
    // alone.
    explicit UQTestItemVeteranAxe(const FObjectInitializer& init) : Super(init) { m_weaponLevel = 12; }
};

// Throwing knives: a stack, no levels; every roll of its variation pool yields "Rust".
class UQTestItemKnives : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestItemKnives, UQInventoryItem_Weapon)

public:
    explicit UQTestItemKnives(const FObjectInitializer& init) : Super(init)
    {
        m_itemName = FName("Knives");
        // Being stackable changes much of the weapon's behaviour: it has no rarity, takes its
        // level from the player and may roll a new variation when the stack shrinks.
        m_isStackable = true;
        m_inventoryWeaponType = QIWT_Grenade;
    }

protected:
    // The pool itself is not read here, so an empty table is enough as a pool. Whether a roll
    // happens at all is still decided by SetItemCount.
    bool RollMaterialVariation(FName& r_variation) const override
    {
        r_variation = FName("Rust");
        return true;
    }
};

// A weapon that carries mods: its name is built elsewhere.
class UQTestItemModded : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestItemModded, UQInventoryItem_Weapon)

public:
    using Super::Super;
    // This one answer keeps GetItemDisplayName from adding the colour tag.
    bool IsModdedWeapon() const override { return true; }
};
}  // namespace

IMPLEMENT_CLASS(UQTestItemModded, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestItemPistol, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestItemAxe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestItemAxeCopy, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestItemPistol, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestItemPistolB, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestItemAxeItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestItemVeteranAxe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestItemKnives, "/Script/RKGameTests", CLASS_None)

namespace
{
// Differs from the fixed levels the tests use, such as 3, 12 and 21, so that a weapon showing 7
// can have got it from the player alone.
constexpr int32 PlayerLevel = 7;

class QInventoryItemWeaponTest : public FWeaponNetTest
{
protected:
    // The feat tables are put in place before the server starts, so that feats components made
    // from then on can use them. The player's level comes last because it needs the spawned pawn.
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        m_featTables.UseForNewComponents({FeatRows()});
        StartServer(1);
        TickFrames(5);
        ASSERT_NE(Inventory(), nullptr);
        ServerPawn(0)->m_actorLevelComponent->SetActorLevel(PlayerLevel);
    }
    // Undoes SetUp from the top down: the feat tables and the power table scope, which was built
    // on the server world, go before the base class takes down the network and its worlds.
    void TearDown() override
    {
        m_featTables.Release();
        m_powerTable.reset();
        FWeaponNetTest::TearDown();
    }
    // The axe's feats, as its class's content would list them.
    UQDataTable* FeatRows()
    {
        // Made once and kept, so that the tables given out in SetUp and those a test sets by hand
        // are the same object within one test.
        if (!m_featRows) m_featRows = m_featTables.Make({{"TestKeen", "OnAcquire()", "", ""}, {"TestHeavy", "OnAcquire()", "", ""}});
        return m_featRows;
    }
    FQTestFeatTables m_featTables;
    UQDataTable* m_featRows = nullptr;

    AQInventory* Inventory() const { return ServerPawn(0)->GetInventory(); }
    // Null until the inventory has reached the client, so a test ticks some frames and asserts on
    // it before use.
    AQInventory* Own() const { return FindClientCopy(0, static_cast<const AQInventory*>(Inventory())); }
    template <typename T = UQInventoryItem_Weapon>
    T* Add(UClass* cls, int32 count = 1, AQInventory* inventory = nullptr) const
    {
        // Without an inventory given, the weapon goes to the player's; the AI cases pass their
        // own. The result is null when the item is refused or is not of the type asked for.
        AQInventory* into = inventory ? inventory : Inventory();
        return Cast<T>(into->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(cls), count, false, false, QIR_None, false));
    }
    // Looks the record up anew by the item's ID at each call, so a test sees the present state and
    // does not hold a pointer into a list that may move. Null when the inventory has no record of
    // the item.
    const FQInvItemRepData* Record(const UQInventoryItem* item, AQInventory* inventory = nullptr) const
    {
        AQInventory* in = inventory ? inventory : Inventory();
        return in->FindRepDataByUniqueID(item->m_uniqueItemID, false);
    }
    // An AI pawn with an inventory of its own.
    AQInventory* AIInventory()
    {
        AQPawnAI* pawn = SpawnAIWithRow(nullptr);
        FActorSpawnParameters params;
        // The owner ties the inventory to the AI pawn, and so an item in it finds no player whose
        // level it could take.
        params.Owner = pawn;
        params.bNoFail = true;
        return ServerWorld()->SpawnActor<AQInventoryAI>(AQInventoryAI::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    }
    // The weapon power table in the server world's settings and that world as the engine's current
    // one, with the game singleton's name colours: rarity points 10..50, name colours from 20, 30, 40,
    // 50 (a second colour row starts green at 0).
    void UsePowerTable()
    {
        // The second argument and the extra row go to the scope. In that row the first two tiers
        // both begin at 0, so that a power of 0 already meets the second one and turns green.
        m_powerTable = std::make_unique<FWeaponPowerTableScope>(
            ServerWorld(), true, "[GreenFromZero]\nm_tier1Points=0\nm_tier2Points=0\nm_tier3Points=30\nm_tier4Points=40\nm_tier5Points=50\n");
        ASSERT_TRUE(m_powerTable->IsReady());
        UQRKGameSingleton* singleton = m_powerTable->Singleton();
        // Five different colours, so that the tag in a display name tells exactly which name
        // colour was chosen.
        singleton->m_nameColorHTMLWhite = "ffffff";
        singleton->m_nameColorHTMLGreen = "00ff00";
        singleton->m_nameColorHTMLBlue = "0000ff";
        singleton->m_nameColorHTMLPurple = "ff00ff";
        singleton->m_nameColorHTMLOrange = "ff8000";
    }
    // A weapon outside any inventory, with its fields set directly: no joining step replaces the
    // rarity or level, and no record is involved.
    static UQInventoryItem_Weapon* Loose(EQItemRarity rarity, uint32 level)
    {
        UQInventoryItem_Weapon* weapon = NewObject<UQInventoryItem_Weapon>();
        weapon->m_weaponRarity = rarity;
        weapon->m_weaponLevel = level;
        return weapon;
    }
    static UMaterial* Material(const char* name) { return NewObject<UMaterial>(GetTransientPackage(), UMaterial::StaticClass(), FName(name)); }
    // The slots exist but hold no material, so a material found in one later must have been put
    // there by the call under test.
    static USkeletalMesh* Mesh(int32 slots)
    {
        USkeletalMesh* mesh = NewObject<USkeletalMesh>(GetTransientPackage());
        mesh->Materials.SetNum(slots);
        return mesh;
    }

    // Empty unless a test calls UsePowerTable. While it lives, the table and the game singleton
    // are in place.
    std::unique_ptr<FWeaponPowerTableScope> m_powerTable;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// rarity and level
// ---------------------------------------------------------------------------------------------
TEST_F(QInventoryItemWeaponTest, AFreshWeaponHasNoRarityNoLevelAWholeDurabilityAndNoMagazine)
{
    const UQInventoryItem_Weapon* weapon = NewObject<UQInventoryItem_Weapon>();
    EXPECT_EQ(weapon->GetItemRarity(), QIR_None);
    int32 level = -1;
    // True with a level of 0: the weapon has levels, it just has none assigned yet. False is kept
    // for weapons that have no level to tell.
    EXPECT_TRUE(weapon->GetItemLevel(level));
    EXPECT_EQ(level, 0);
    EXPECT_FLOAT_EQ(weapon->GetCurrentDurability(), 1.0f);
    // -1 stands for a magazine that was never set, which differs from 0, an empty one.
    EXPECT_EQ(weapon->GetAmmoInClip(), -1);
    EXPECT_FALSE(weapon->m_isStackable);
    EXPECT_EQ(weapon->m_eventTrackerIconType, EEIT_Weapon);
    EXPECT_EQ(weapon->m_slotType, QIST_MainHand);
    EXPECT_EQ(weapon->m_powerPointsTableRow, FName("DefaultPowerPoints"));
    EXPECT_EQ(weapon->m_nameColorThresholdsTableRow, FName("DefaultNameColorThresholds"));
    EXPECT_FALSE(weapon->IsModdedWeapon());
}

TEST_F(QInventoryItemWeaponTest, AnAddedWeaponTakesItsFirstRarityAndAPlayersLevelButAnAIsWeaponKeepsLevelZero)
{
    struct FCase
    {
        const char* Name;
        UClass* Class;
        bool ForAI;
        EQItemRarity Rarity;
        int32 Level;
    };
    // Level 0 and no rarity mean "not given yet" and are filled in on joining. The pistol has no
    // configs and stays without a rarity, the axe takes rare from its first entry, the veteran
    // keeps 12, and the AI's axe has no player to take a level from.
    const FCase cases[] = {
        {"no rarity configs", UQTestItemPistol::StaticClass(), false, QIR_None, PlayerLevel},
        {"the first rarity config's", UQTestItemAxeItem::StaticClass(), false, QIR_Rare, PlayerLevel},
        {"a level of its own stays", UQTestItemVeteranAxe::StaticClass(), false, QIR_Rare, 12},
        {"an AI's weapon", UQTestItemAxeItem::StaticClass(), true, QIR_Rare, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The AI case makes a new pawn with an inventory of its own, so the record must be sought
        // there too and not in the player's inventory.
        AQInventory* inventory = c.ForAI ? AIInventory() : Inventory();
        ASSERT_NE(inventory, nullptr);
        // a new object as loot brings it (adding by class asks for a rarity of its own)
        const UQInventoryItem_Weapon* weapon = Cast<UQInventoryItem_Weapon>(inventory->AddInventoryItem(NewObject<UQInventoryItem>(GetTransientPackage(), c.Class), 1, 0, false));
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->GetItemRarity(), c.Rarity);
        int32 level = -1;
        EXPECT_TRUE(weapon->GetItemLevel(level));
        EXPECT_EQ(level, c.Level);
        const FQInvItemRepData* record = Record(weapon, inventory);
        ASSERT_NE(record, nullptr);
        // The record is compared as well as the item, because the record is what travels to the
        // client.
        EXPECT_EQ(record->m_itemRarity, c.Rarity);
        EXPECT_EQ(record->m_itemLevel, c.Level);
    }
}

TEST_F(QInventoryItemWeaponTest, AStackOfWeaponsHasNoRarityAndItsPlayersLevelOnly)
{
    UQInventoryItem_Weapon* knives = Add(UQTestItemKnives::StaticClass(), 3);
    ASSERT_NE(knives, nullptr);
    // The setter refuses a rarity for a stack instead of just hiding it: the field itself stays at
    // QIR_None.
    knives->SetItemRarity(QIR_Legendary);
    EXPECT_EQ(knives->m_weaponRarity, QIR_None) << "never stored";
    EXPECT_EQ(knives->GetItemRarity(), QIR_None);
    int32 level = -1;
    EXPECT_TRUE(knives->GetItemLevel(level));
    // The level is the player's present one and not a stored value; the weapon's own field is
    // still 0, as the refused 30 below shows.
    EXPECT_EQ(level, PlayerLevel);
    knives->SetWeaponLevel(30);
    EXPECT_EQ(knives->m_weaponLevel, 0u);

    UQInventoryItem_Weapon* aiKnives = Add(UQTestItemKnives::StaticClass(), 2, AIInventory());
    ASSERT_NE(aiKnives, nullptr);
    // False means that there is no level at all, as opposed to a level of 0, so the number in the
    // out parameter has no meaning here.
    EXPECT_FALSE(aiKnives->GetItemLevel(level)) << "an AI pawn is no player";
    EXPECT_FALSE(NewObject<UQTestItemKnives>()->GetItemLevel(level)) << "no inventory";
    UQInventoryItem_Weapon* noLevels = NewObject<UQInventoryItem_Weapon>();
    noLevels->m_hasLevelsAndRarity = false;
    // The rarity is written straight into the field, past the setter. It still reads as none,
    // because the flag is checked when the rarity is read.
    noLevels->m_weaponRarity = QIR_Rare;
    EXPECT_FALSE(noLevels->GetItemLevel(level));
    EXPECT_EQ(noLevels->GetItemRarity(), QIR_None);
}

TEST_F(QInventoryItemWeaponTest, TheLevelReachesTheRecordAndTheSpawnedWeaponsLevelComponent)
{
    UQInventoryItem_Weapon* pistol = Add(UQTestItemPistol::StaticClass());
    ASSERT_NE(pistol, nullptr);
    // Spawning through the item also configures the actor, so the level is there without a further
    // call.
    AQWeapon* weapon = Cast<AQWeapon>(pistol->SpawnItemActor(ServerWorld(), FActorSpawnParameters()));
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->m_weaponLevelComponent->GetActorLevel(nullptr), PlayerLevel) << "the configuration at spawn";
    pistol->SetWeaponLevel(3);
    EXPECT_EQ(weapon->m_weaponLevelComponent->GetActorLevel(nullptr), 3);
    EXPECT_EQ(Record(pistol)->m_itemLevel, 3);
    // The two sides part here: the record takes the 0, as it mirrors the item, while the actor
    // stays at 3, since 0 stands for no level and must not wipe out one it has.
    pistol->SetWeaponLevel(0);
    EXPECT_EQ(weapon->m_weaponLevelComponent->GetActorLevel(nullptr), 3) << "level 0 is none: the actor keeps its own";
    EXPECT_EQ(Record(pistol)->m_itemLevel, 0);
}

// ---------------------------------------------------------------------------------------------
// durability, magazine, stack
// ---------------------------------------------------------------------------------------------
TEST_F(QInventoryItemWeaponTest, DurabilityIsKeptInZeroToOneAndNotANumberChangesNothing)
{
    UQInventoryItem_Weapon* pistol = Add(UQTestItemPistol::StaticClass());
    ASSERT_NE(pistol, nullptr);
    struct FCase
    {
        float In;
        float Stored;
    };
    // The order matters: NaN keeps what the step before left, here the 0.0 that came from -0.5.
    // Infinity is a real upper value and is cut to 1.0. Moving a row means working out the NaN row
    // again.
    const FCase cases[] = {{0.4f, 0.4f},
                           {1.7f, 1.0f},
                           {-0.5f, 0.0f},
                           {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                           {std::numeric_limits<float>::infinity(), 1.0f},
                           {0.25f, 0.25f}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.In);
        pistol->SetCurrentDurabilityPercentage(c.In, false);
        EXPECT_FLOAT_EQ(pistol->GetCurrentDurability(), c.Stored);
        // The record must hold the corrected value too; otherwise the client would be sent a wear
        // outside the range.
        EXPECT_FLOAT_EQ(Record(pistol)->m_currentDurability, c.Stored);
    }
}

TEST_F(QInventoryItemWeaponTest, DurabilityPointsComeFromTheWeaponOrTheDurabilityItsClassDeclares)
{
    UQTestItemAxeItem* axe = Add<UQTestItemAxeItem>(UQTestItemAxeItem::StaticClass());
    ASSERT_NE(axe, nullptr);
    // No axe actor is spawned in this part, so the 250 points can come from nowhere but the class:
    // 0.5 * 250 = 125.
    axe->SetCurrentDurabilityPercentage(0.5f, false);
    EXPECT_FLOAT_EQ(axe->CalcMaxDurability(), 250.0f) << "the class's own component";
    EXPECT_FLOAT_EQ(axe->CalcCurrentDurability(), 125.0f);

    UQInventoryItem_Weapon* loose = NewObject<UQInventoryItem_Weapon>();
    // With no class to ask, the fallback of 100 points applies: 0.3 * 100 = 30. The single warning
    // comes from CalcMaxDurability.
    loose->m_currentWeaponDurabilityPercentage = 0.3f;
    m_log.Clear();
    EXPECT_FLOAT_EQ(loose->CalcCurrentDurability(), 30.0f) << "no actor class: 100 points";
    EXPECT_EQ(m_log.Count("UQInventoryItem_Weapon::CalcMaxDurability: no component for", "LogQWeapon", ELogVerbosity::Warning), 1);
    // A search that also accepted inherited components would find the axe's durability here, so
    // null is the expected answer.
    loose->m_activeItemActor = AQTestItemAxeCopy::StaticClass();
    EXPECT_EQ(loose->GetDurabilityComponent(), nullptr) << "the parent's component is not the class's own";

    UQInventoryItem_Weapon* pistol = Add(UQTestItemPistol::StaticClass());
    ASSERT_NE(pistol->SpawnItemActor(ServerWorld(), FActorSpawnParameters()), nullptr);
    // Cleared after the spawn, so that the count covers the one call that follows. A spawned
    // weapon without the component counts as whole, and the warning now comes from
    // CalcCurrentDurability.
    m_log.Clear();
    EXPECT_FLOAT_EQ(pistol->CalcCurrentDurability(), 100.0f) << "a weapon without durability";
    EXPECT_EQ(m_log.Count("UQInventoryItem_Weapon::CalcCurrentDurability: no component for", "LogQWeapon", ELogVerbosity::Warning), 1);
}

TEST_F(QInventoryItemWeaponTest, TheMagazineAndDurabilityAreSavedIntoTheRecord)
{
    UQInventoryItem_Weapon* pistol = Add(UQTestItemPistol::StaticClass());
    ASSERT_NE(pistol, nullptr);
    pistol->SetAmmoInMagazine(9);
    EXPECT_EQ(Record(pistol)->m_ammoInMagazine, 9);
    // The item keeps the full 70000, but the record's field is a signed 16-bit number and stops at
    // 32767. Without the stop the client could receive a negative magazine.
    pistol->SetAmmoInMagazine(70000);
    EXPECT_EQ(pistol->GetAmmoInClip(), 70000);
    EXPECT_EQ(Record(pistol)->m_ammoInMagazine, MAX_int16) << "the record's 16 bits hold the largest they can";
    // values set around the record (as the weapon's components do) are saved at once
    pistol->m_ammoInMagazine = 4;
    pistol->m_currentWeaponDurabilityPercentage = 0.6f;
    // Both fields were written past their setters, so the record is still at its old values until
    // this call carries them over.
    EXPECT_TRUE(pistol->ApplyWeaponConfiguration());
    EXPECT_EQ(Record(pistol)->m_ammoInMagazine, 4);
    EXPECT_FLOAT_EQ(Record(pistol)->m_currentDurability, 0.6f);
}

TEST_F(QInventoryItemWeaponTest, TheAmmunitionIsTheInventorysItemOfTheAmmunitionClass)
{
    UQInventoryItem_Weapon* pistol = Add(UQTestItemPistol::StaticClass());
    ASSERT_NE(pistol, nullptr);
    // Without an ammunition class there is nothing to search for: no item, a count of 0 and no
    // type, and none of these calls may fail.
    EXPECT_EQ(pistol->GetAmmoInventoryItem(), nullptr);
    EXPECT_EQ(pistol->GetAmmoItemCount(), 0);
    EXPECT_TRUE(pistol->GetAmmoType().IsNone());
    // The weapon stores just the class. The item is looked up in the inventory at each call, so
    // ammunition given later is found without telling the weapon.
    pistol->m_ammoItem = UQInventoryItem_Ammo::StaticClass();
    UQInventoryItem* ammo = GiveItems(Inventory(), UQInventoryItem_Ammo::StaticClass(), 12);
    ammo->m_itemName = FName("9mm");
    EXPECT_EQ(pistol->GetAmmoInventoryItem(), ammo);
    EXPECT_EQ(pistol->GetAmmoItemCount(), 12);
    // The type is the ammunition item's name, which is why the name is set on that item and not on
    // the pistol.
    EXPECT_EQ(pistol->GetAmmoType(), FName("9mm"));
}

TEST_F(QInventoryItemWeaponTest, TheStackLimitIsTheInventorysWeaponLimitAndACountNeverExceedsItUnlessItDid)
{
    // Set before the pistol is added and differing from 1, so that the limit of a held weapon can
    // be told from that of a loose one.
    Inventory()->m_maximumWeaponCount = 3;
    UQInventoryItem_Weapon* held = Add(UQTestItemPistol::StaticClass());
    ASSERT_NE(held, nullptr);
    UQInventoryItem_Weapon* loose = NewObject<UQInventoryItem_Weapon>();
    UQInventoryItem_Weapon* looseStack = NewObject<UQTestItemKnives>();
    UQInventoryItem_Weapon* hidden = NewObject<UQInventoryItem_Weapon>(Inventory());
    hidden->m_isHidden = true;
    // The inventory's limit of 3 holds for a visible weapon inside it. Outside, a single weapon is
    // limited to 1 and a stack is not limited. A hidden weapon has no limit although its outer is
    // the same inventory.
    EXPECT_EQ(held->GetMaximumItemCount(), 3);
    EXPECT_EQ(loose->GetMaximumItemCount(), 1);
    EXPECT_EQ(looseStack->GetMaximumItemCount(), MAX_int32);
    EXPECT_EQ(hidden->GetMaximumItemCount(), MAX_int32);

    // Written directly to get above the limit of 1. The cap is then the larger of limit and
    // present count: 5 is cut to 3, and 2 is below 3 and so passes, though it is above the limit.
    loose->m_itemCount = 3;
    loose->SetItemCount(5);
    EXPECT_EQ(loose->m_itemCount, 3) << "above a limit of 1 it keeps what it had";
    loose->SetItemCount(2);
    EXPECT_EQ(loose->m_itemCount, 2);
}

TEST_F(QInventoryItemWeaponTest, AStackThatLosesWeaponsRollsANewVariationAndOneThatGrowsDoesNot)
{
    UQInventoryItem_Weapon* knives = Add(UQTestItemKnives::StaticClass(), 3);
    ASSERT_NE(knives, nullptr);
    knives->SetMaterialVariation(FName("Shiny"));
    EXPECT_EQ(Record(knives)->m_materialVariation, FName("Shiny"));

    m_log.Clear();
    // From 3 to 2 the stack loses a weapon and would roll, but it has no pool. The new count must
    // still be taken; just the variation stays, and the error reports the missing pool.
    knives->SetItemCount(2);
    EXPECT_EQ(knives->m_itemCount, 2);
    EXPECT_EQ(knives->GetMaterialVariation(), FName("Shiny")) << "no pool: it keeps its variation";
    EXPECT_EQ(m_log.Count("UQInventoryItem_Weapon::SetItemCount: stackable weapon with no material variation loot pool set", "LogQWeapon",
                          ELogVerbosity::Error),
              1);

    // An empty table will do, since the knives answer the roll themselves. What counts is that the
    // pool is no longer null.
    knives->m_materialVariationLootPool = NewObject<UQDataTable>();
    knives->SetItemCount(3);
    EXPECT_EQ(knives->GetMaterialVariation(), FName("Shiny")) << "growing never rolls";
    // From 3 to 1 the stack shrinks with a pool set, so "Rust" replaces "Shiny". Taking two at
    // once is still a single change of count.
    knives->SetItemCount(1);
    EXPECT_EQ(knives->GetMaterialVariation(), FName("Rust"));
    // The new variation must reach the record together with the new count, or the client would go
    // on showing the old look.
    EXPECT_EQ(Record(knives)->m_materialVariation, FName("Rust"));
    EXPECT_EQ(Record(knives)->m_itemCount, 1);
}

// ---------------------------------------------------------------------------------------------
// the record
// ---------------------------------------------------------------------------------------------
TEST_F(QInventoryItemWeaponTest, ARecordCarriesTheWeaponsStateBothWays)
{
    UQTestItemAxeItem* source = Add<UQTestItemAxeItem>(UQTestItemAxeItem::StaticClass());
    ASSERT_NE(source, nullptr);
    // Set after adding, because joining gives the weapon its own rarity and level. Each value
    // differs from a new weapon's default, so one that was not carried over would show.
    source->SetItemRarity(QIR_Legendary);
    source->SetWeaponLevel(33);
    source->SetCurrentDurabilityPercentage(0.75f, false);
    source->SetAmmoInMagazine(6);
    source->SetMaterialVariation(FName("Camo"));
    source->m_weaponFeatConfigs.SetConfigValue("Bleed", "12.50");
    // A record of the test's own and not the one in the inventory, so what it holds afterwards has
    // come from FillRepData.
    FQInvItemRepData record;
    source->FillRepData(record);
    EXPECT_EQ(record.m_uniqueItemID, source->m_uniqueItemID);
    EXPECT_EQ(record.m_itemBlueprintAsset.Get(), UQTestItemAxeItem::StaticClass());
    EXPECT_EQ(record.m_itemRarity, QIR_Legendary);
    EXPECT_EQ(record.m_itemLevel, 33);
    EXPECT_FLOAT_EQ(record.m_currentDurability, 0.75f);
    EXPECT_EQ(record.m_ammoInMagazine, 6);
    EXPECT_EQ(record.m_materialVariation, FName("Camo"));
    ASSERT_EQ(record.m_featConfigs.m_configs.Num(), 1);

    // Made outside any inventory, so it can get its values from the record alone, including the
    // unique ID that ties it to the source.
    UQTestItemAxeItem* copy = NewObject<UQTestItemAxeItem>();
    EXPECT_TRUE(copy->ApplyRepData(record));
    EXPECT_EQ(copy->m_uniqueItemID, source->m_uniqueItemID);
    EXPECT_EQ(copy->GetItemRarity(), QIR_Legendary);
    EXPECT_EQ(copy->m_weaponLevel, 33u);
    EXPECT_FLOAT_EQ(copy->GetCurrentDurability(), 0.75f);
    EXPECT_EQ(copy->GetAmmoInClip(), 6);
    EXPECT_EQ(copy->GetMaterialVariation(), FName("Camo"));
    ASSERT_EQ(copy->m_weaponFeatConfigs.m_configs.Num(), 1);
    // Feat configs travel as text, so the value has to come back letter for letter, with its
    // trailing zero.
    EXPECT_EQ(copy->m_weaponFeatConfigs.m_configs[0].m_configValue, FString("12.50"));

    // a record that lies about the durability is kept in range
    record.m_currentDurability = 1.7f;
    copy->ApplyRepData(record);
    EXPECT_FLOAT_EQ(copy->GetCurrentDurability(), 1.0f);
    // NaN compares false with everything, so a plain cut to the range could let it through. The
    // weapon must still read 1.0, as after the step before.
    record.m_currentDurability = std::numeric_limits<float>::quiet_NaN();
    copy->ApplyRepData(record);
    EXPECT_FLOAT_EQ(copy->GetCurrentDurability(), 1.0f);
}

TEST_F(QInventoryItemWeaponTest, AClientsCopyTakesTheRecordButNeverWritesIt)
{
    UQTestItemAxeItem* axe = Add<UQTestItemAxeItem>(UQTestItemAxeItem::StaticClass());
    ASSERT_NE(axe, nullptr);
    axe->SetItemRarity(QIR_Legendary);
    axe->SetAmmoInMagazine(3);
    axe->m_weaponFeatConfigs.SetConfigValue("Bleed", "4.00");
    // The feat config was changed directly on the item, which writes no record. This call brings
    // the record up to date; the setters above do that for their own values.
    Inventory()->UpdateItemRecord(axe);
    TickFrames(5);
    ASSERT_NE(Own(), nullptr);
    // The client's item is a different object. The unique ID is the same on both sides and serves
    // to find it.
    UQInventoryItem_Weapon* copy = Cast<UQInventoryItem_Weapon>(Own()->GetInventoryItemByUniqueID(axe->m_uniqueItemID));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetItemRarity(), QIR_Legendary);
    EXPECT_EQ(copy->GetAmmoInClip(), 3);
    ASSERT_EQ(copy->m_weaponFeatConfigs.m_configs.Num(), 1);

    // Fetched before the changes and held across them. Nothing is added to the list in between, so
    // the pointer stays good and would show any write by the setters below.
    const FQInvItemRepData* clientRecord = Own()->FindRepDataByUniqueID(axe->m_uniqueItemID, false);
    ASSERT_NE(clientRecord, nullptr);
    // Each new value differs from what the server sent, so that a write to the record would be
    // seen in the checks that follow.
    copy->SetAmmoInMagazine(1);
    copy->SetCurrentDurabilityPercentage(0.2f, false);
    copy->SetMaterialVariation(FName("Gold"));
    copy->SetWeaponLevel(40);
    copy->SetItemRarity(QIR_Rare);
    EXPECT_EQ(copy->GetAmmoInClip(), 1) << "the item's own fields change";
    EXPECT_FLOAT_EQ(copy->GetCurrentDurability(), 0.2f);
    EXPECT_EQ(clientRecord->m_ammoInMagazine, 3) << "the server's record stays";
    EXPECT_FLOAT_EQ(clientRecord->m_currentDurability, 1.0f);
    EXPECT_TRUE(clientRecord->m_materialVariation.IsNone());
    // The server's axe took the player's level 7 on joining, and the record must still say so
    // after the copy was set to 40.
    EXPECT_EQ(clientRecord->m_itemLevel, PlayerLevel);
    EXPECT_EQ(clientRecord->m_itemRarity, QIR_Legendary);
}

// ---------------------------------------------------------------------------------------------
// the weapon actor
// ---------------------------------------------------------------------------------------------
TEST_F(QInventoryItemWeaponTest, ConfiguringAnActorThatIsNoWeaponIsRefused)
{
    UQInventoryItem_Weapon* pistol = Add(UQTestItemPistol::StaticClass());
    ASSERT_NE(pistol, nullptr);
    m_log.Clear();
    // A null actor is refused like a wrong one, and the message then prints the name None.
    EXPECT_FALSE(pistol->ApplyItemConfiguration(nullptr));
    EXPECT_EQ(m_log.Count("Unable to apply item configuration for item None. Item must be of type AQWeapon.", "LogQWeapon", ELogVerbosity::Warning), 1);
    FActorSpawnParameters params;
    params.bNoFail = true;
    // An equippable actor, but no weapon. The refusal rests on the type of the actor, and its name
    // in the message separates this warning from the one before.
    AQEquippableActor* plain = ServerWorld()->SpawnActor<AQEquippableActor>(AQEquippableActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    EXPECT_FALSE(pistol->ApplyItemConfiguration(plain));
    EXPECT_EQ(m_log.Count(FString::Printf("Unable to apply item configuration for item %s.", *plain->GetName()), "LogQWeapon"), 1);
}

TEST_F(QInventoryItemWeaponTest, AServerWeaponTakesTheItemsDurabilityLevelAndForARarityItsSwingsFeats)
{
    struct FCase
    {
        const char* Name;
        EQItemRarity Rarity;
        bool Feats;
    };
    const FCase cases[] = {{"with a rarity", QIR_Legendary, true}, {"without", QIR_None, false}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Created in the inventory but not added to it: joining would give the axe the rarity of
        // its first config, and the case without a rarity could not be tested.
        UQTestItemAxeItem* axe = NewObject<UQTestItemAxeItem>(Inventory());
        axe->m_weaponRarity = c.Rarity;
        axe->m_weaponLevel = 21;
        axe->m_currentWeaponDurabilityPercentage = 0.4f;
        axe->m_weaponFeatConfigs.SetConfigValue("Bleed", "3.00");
        AQTestItemAxe* weapon = SpawnWeapon<AQTestItemAxe>(ServerPawn(0), AQTestItemAxe::StaticClass());
        ASSERT_NE(weapon, nullptr);
        // The actor has to know its item, and its swing has to be the active melee component,
        // before the configuration runs, because the feats to grant are those of the swing.
        weapon->SetInventoryItem(axe);
        weapon->ActivateComponentMelee(weapon->m_melee);
        EXPECT_TRUE(axe->ApplyItemConfiguration(weapon));
        EXPECT_FLOAT_EQ(weapon->m_durability->CalcCurrentDurability(), 100.0f) << "0.4 of 250";
        // Durability and level are expected in both cases. The rarity decides about the feats
        // alone.
        EXPECT_EQ(weapon->m_weaponLevelComponent->GetActorLevel(nullptr), 21);
        EXPECT_EQ(weapon->m_featsComponent->HasFeat(NAME_FeatKeen), c.Feats);
        EXPECT_EQ(weapon->m_featsComponent->HasFeat(NAME_FeatHeavy), c.Feats);
        if (c.Feats)
        {
            // The feat must carry the item's own config with it. "Bleed" is the first entry set on
            // the axe and so is found at index 0.
            const FQS_FeatConfigSet* configs = weapon->m_featsComponent->GetFeatConfigs(NAME_FeatKeen);
            ASSERT_NE(configs, nullptr);
            EXPECT_EQ(configs->FindConfigIndex(FString("Bleed")), 0);
        }
    }
}

// No weapon is spawned here: the feats are read from the defaults of the actor class, as needed
// where an item has to show its feats without an actor.
TEST_F(QInventoryItemWeaponTest, PreparingAFeatsComponentGivesItTheAttributesAndTheFeatsTheClassDeclares)
{
    UQTestItemAxeItem* axe = NewObject<UQTestItemAxeItem>();
    axe->m_weaponFeatConfigs.SetConfigValue("Bleed", "3.00");
    AQWeapon* defaults = AQTestItemAxe::StaticClass()->GetDefaultObject<AQWeapon>();
    UQFeatsComponent* feats = NewObject<UQFeatsComponent>();
    // The component has to know the tables before the call, because the feats are looked up by
    // name while they are granted.
    feats->m_featsDataTablesToLookUp = {FeatRows()};
    UQGameplayAttributeComponent* attributes = NewObject<UQGameplayAttributeComponent>();
    axe->InitializeFeatsComp(attributes, feats);
    EXPECT_EQ(feats->m_gameplayAttributeComponent, attributes);
    EXPECT_TRUE(feats->HasFeat(NAME_FeatKeen));
    EXPECT_TRUE(feats->HasFeat(NAME_FeatHeavy));
    ASSERT_NE(feats->GetFeatConfigs(NAME_FeatHeavy), nullptr);
    EXPECT_NE(defaults, nullptr);

    // the copy's swing is its parent's: nothing of its own to grant
    UQFeatsComponent* copyFeats = NewObject<UQFeatsComponent>();
    copyFeats->m_featsDataTablesToLookUp = {FeatRows()};
    // The class is changed on the same item, and a new component is used so that feats from the
    // first call can not be counted.
    axe->m_activeItemActor = AQTestItemAxeCopy::StaticClass();
    axe->InitializeFeatsComp(attributes, copyFeats);
    EXPECT_EQ(copyFeats->NumFeats(), 0);

    // An actor class that is no weapon has no weapon defaults to read, so the call logs an error
    // and returns.
    axe->m_activeItemActor = AQEquippableActor::StaticClass();
    m_log.Clear();
    axe->InitializeFeatsComp(attributes, NewObject<UQFeatsComponent>());
    EXPECT_EQ(m_log.Count("UQInventoryItem_Weapon::InitializeFeatsComp: No weapon CDO!", "LogQWeapon", ELogVerbosity::Error), 1);
}

TEST_F(QInventoryItemWeaponTest, TheScriptOrElseTheWeaponTypeSaysWhetherAWeaponTakesOneHand)
{
    struct FCase
    {
        const char* Name;
        UClass* Actor;
        EQItemHandedness Override;
        bool OneHanded;
    };
    // The script's answer wins in both directions: it makes the heavy axe one-handed and the
    // pistol two-handed. With no actor class and no answer, a weapon counts as two-handed, the
    // stricter choice for the off hand.
    const FCase cases[] = {
        {"a pistol", AQTestItemPistol::StaticClass(), QIH_Default, true},
        {"a heavy axe", AQTestItemAxe::StaticClass(), QIH_Default, false},
        {"no actor class", nullptr, QIH_Default, false},
        {"the script says one hand", AQTestItemAxe::StaticClass(), QIH_OneHanded, true},
        {"the script says two hands", AQTestItemPistol::StaticClass(), QIH_TwoHanded, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        UQTestItemAxeItem* item = NewObject<UQTestItemAxeItem>();
        item->m_activeItemActor = c.Actor;
        item->m_handedness = c.Override;
        EXPECT_EQ(item->IsOneHanded(), c.OneHanded);
    }
    // The class defaults are shared by every test in the process, so the type is put back below.
    // An EXPECT does not leave the test, so a failure there still reaches the line that restores
    // it.
    AQTestItemPistol* pistolDefaults = AQTestItemPistol::StaticClass()->GetDefaultObject<AQTestItemPistol>();
    pistolDefaults->m_weaponType = QWT_Melee_1Handed;
    EXPECT_TRUE(NewObject<UQTestItemPistol>()->IsOneHanded()) << "a one-handed melee weapon";
    pistolDefaults->m_weaponType = QWT_Pistol;
}

TEST_F(QInventoryItemWeaponTest, TheEquipSlotsPutTwoPistolsInBothHandsButNoAxeInTheOffHand)
{
    UQInventoryItem_Weapon* pistol = Add(UQTestItemPistol::StaticClass());
    UQInventoryItem_Weapon* pistolB = Add(UQTestItemPistolB::StaticClass());
    UQInventoryItem_Weapon* axe = Add(UQTestItemAxeItem::StaticClass());
    ASSERT_TRUE(pistol && pistolB && axe);
    EXPECT_TRUE(Inventory()->EquipItemFromInventory(pistol, 0, false));
    // The same slot number with the last argument true is the other hand, so the two pistols do
    // not push each other out.
    EXPECT_TRUE(Inventory()->EquipItemFromInventory(pistolB, 0, true));
    m_log.Clear();
    // Slot 1 has not been used so far, so the axe is not turned away for lack of room: the reason
    // is that it takes two hands, as the warning says.
    EXPECT_FALSE(Inventory()->EquipItemFromInventory(axe, 1, true));
    EXPECT_EQ(m_log.Count("Attempting to equip a two-handed item in offhand slot: Axe", "LogQInventory", ELogVerbosity::Warning), 1);
}

// ---------------------------------------------------------------------------------------------
// power, name colour, appearance
// ---------------------------------------------------------------------------------------------
TEST_F(QInventoryItemWeaponTest, PowerComesFromTheRarityAndColoursTheNameByTiers)
{
    // Without the table there are no points to read. This also sets the tiers that the expected
    // colours below are worked out from.
    UsePowerTable();
    struct FCase
    {
        const char* Name;
        EQItemRarity Rarity;
        FName PowerRow;
        FName ColourRow;
        int32 Power;
        EQNameColor Colour;
    };
    const FName points("DefaultPowerPoints");
    const FName colours("DefaultNameColorThresholds");
    // The name takes the highest tier whose points the power reaches, and white when it reaches
    // none above the first. Rare has 30 and the blue tier starts at 30, so meeting it exactly is
    // enough. A missing power row gives 0 points, which is white by the default row but green by
    // the row that starts green at 0.
    const FCase cases[] = {
        {"common", QIR_Common, points, colours, 10, QNC_White},
        {"uncommon", QIR_Uncommon, points, colours, 20, QNC_Green},
        {"rare: exactly the third tier is blue", QIR_Rare, points, colours, 30, QNC_Blue},
        {"unique", QIR_Unique, points, colours, 40, QNC_Purple},
        {"legendary", QIR_Legendary, points, colours, 50, QNC_Orange},
        {"no rarity", QIR_None, points, colours, 0, QNC_White},
        {"no power row", QIR_Legendary, NAME_None, colours, 0, QNC_White},
        {"no power row against a colour row green from 0", QIR_Legendary, NAME_None, FName("GreenFromZero"), 0, QNC_Green},
        {"no colour row", QIR_Legendary, points, NAME_None, 50, QNC_White},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        UQInventoryItem_Weapon* weapon = Loose(c.Rarity, 1);
        weapon->m_powerPointsTableRow = c.PowerRow;
        weapon->m_nameColorThresholdsTableRow = c.ColourRow;
        EXPECT_EQ(weapon->GetPowerValue(), c.Power);
        EXPECT_EQ(weapon->GetNameColor(), c.Colour);
    }
    UQInventoryItem_Weapon* unknown = Loose(QIR_Legendary, 1);
    // A row name that is set but not in the table also gives 0 points, and the warning names the
    // row so that a misspelt one can be found.
    unknown->m_powerPointsTableRow = FName("NoSuchPower");
    m_log.Clear();
    EXPECT_EQ(unknown->GetPowerValue(), 0);
    EXPECT_EQ(m_log.Count("Power points row NoSuchPower not found for weapon", "LogQWeapon", ELogVerbosity::Warning), 1);
    UQTestItemKnives* knives = NewObject<UQTestItemKnives>();
    // Written directly into the field, as the setter would refuse it. The power still comes out as
    // 0, because it goes by the rarity as read and not by the field.
    knives->m_weaponRarity = QIR_Legendary;
    EXPECT_EQ(knives->GetPowerValue(), 0) << "a stack has no rarity";
}

TEST_F(QInventoryItemWeaponTest, TheAppearanceLevelFollowsTheLevelStepMovedByTheNameColour)
{
    UsePowerTable();
    struct FCase
    {
        uint32 Level;
        EQItemRarity Rarity;  // common white .. legendary orange
        int32 Appearance;
    };
    // The values fit a step from 0 to 4 by level, moved by -2 for white, -1 for green, 0 for blue,
    // +1 for purple and +2 for orange, then kept in 0 to 4. Level 60 common is 4 - 2 = 2, level 25
    // unique is 2 + 1 = 3, level 5 common would be -2 and stays 0, and level 50 legendary would
    // pass 4 and stops there.
    const FCase cases[] = {{0, QIR_Legendary, 2}, {60, QIR_Common, 2}, {5, QIR_Common, 0},  {25, QIR_Unique, 3},
                           {9, QIR_Rare, 0},      {10, QIR_Rare, 1},   {49, QIR_Rare, 3}, {50, QIR_Legendary, 4},
                           {34, QIR_Uncommon, 1}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.Level << " rarity " << static_cast<int32>(c.Rarity));
        EXPECT_EQ(Loose(c.Rarity, c.Level)->GetAppearanceLevel(), c.Appearance);
    }
    UQInventoryItem_Weapon* noLevels = Loose(QIR_Legendary, 50);
    // The flag hides both stored values, so the legendary rarity and level 50 count for nothing.
    noLevels->m_hasLevelsAndRarity = false;
    EXPECT_EQ(noLevels->GetAppearanceLevel(), 0) << "no level and no rarity: white at level 0";
}

TEST_F(QInventoryItemWeaponTest, AppearanceMaterialsAreAskedPerSlotAndAMissingOneIsLogged)
{
    UQTestItemAxeItem* axe = NewObject<UQTestItemAxeItem>();
    axe->m_material = Material("AxeRust");
    // Three slots are asked for but the script answers just slot 0, so slots 1 and 2 each log an
    // error.
    axe->m_numAppearanceMaterials = 3;
    TArray<UMaterialInterface*> materials;
    m_log.Clear();
    axe->GetMaterialsForAppearance(2, FName("Rust"), materials);
    // A missing material leaves no null in the list, so after a gap an index in this list is no
    // longer the slot number.
    ASSERT_EQ(materials.Num(), 1);
    EXPECT_EQ(materials[0], axe->m_material);
    EXPECT_EQ(m_log.Count(FString("GetMaterialsForAppearance: Weapon ") + axe->GetName() + FString(" has material variation Rust for level 2 but no material"), "LogQWeapon",
                          ELogVerbosity::Error),
              2);
    EXPECT_EQ(m_log.Count("by GetMaterialForAppearance for material 2", "LogQWeapon"), 1);
}

TEST_F(QInventoryItemWeaponTest, MaterialsGoOnACopyOfTheMeshAsFarAsItHasSlots)
{
    USkeletalMesh* mesh = Mesh(2);
    UMaterial* red = Material("Red");
    UMaterial* blue = Material("Blue");
    // With nothing to do the call gives back what it was handed: null for no mesh, and the same
    // mesh for an empty material list or a mesh without slots. A caller can not count on getting a
    // new object.
    EXPECT_EQ(UQInventoryItem_Weapon::CopyMaterialsToMesh(nullptr, {red}), nullptr);
    EXPECT_EQ(UQInventoryItem_Weapon::CopyMaterialsToMesh(mesh, {}), mesh);
    USkeletalMesh* bare = Mesh(0);
    EXPECT_EQ(UQInventoryItem_Weapon::CopyMaterialsToMesh(bare, {red}), bare);

    // Three materials for two slots: the first two are set in order and the third is dropped. The
    // mesh must not grow a slot for it.
    USkeletalMesh* coloured = UQInventoryItem_Weapon::CopyMaterialsToMesh(mesh, {red, blue, Material("Extra")});
    ASSERT_NE(coloured, nullptr);
    EXPECT_NE(coloured, mesh) << "the shared asset keeps its materials";
    ASSERT_EQ(coloured->Materials.Num(), 2);
    EXPECT_EQ(coloured->Materials[0].Material, red);
    EXPECT_EQ(coloured->Materials[1].Material, blue);
    // The source mesh may be in use by other weapons, so its slot has to be as empty as before.
    EXPECT_EQ(mesh->Materials[0].Material, nullptr);
}

TEST_F(QInventoryItemWeaponTest, TheMeshIsTheDurabilityStatesForTheWearElseTheWeaponClasss)
{
    // With no actor class there are no defaults to take a mesh from, and null is the answer.
    EXPECT_EQ(NewObject<UQInventoryItem_Weapon>()->GetMesh(), nullptr);
    USkeletalMesh* whole = Mesh(1);
    USkeletalMesh* worn = Mesh(1);
    USkeletalMesh* classMesh = Mesh(1);
    // The meshes and states are set on the class defaults, because GetMesh is asked on an item
    // without a spawned actor.
    AQTestItemAxe* defaults = AQTestItemAxe::StaticClass()->GetDefaultObject<AQTestItemAxe>();
    defaults->m_mesh->SetSkeletalMesh(classMesh);
    UQTestItemAxeItem* axe = NewObject<UQTestItemAxeItem>();
    EXPECT_EQ(axe->GetMesh(), classMesh) << "no durability states";
    // Two states with thresholds 1.0 and 0.5. A wear of 0.8 is covered by the first alone; 0.3
    // lies under both, and the lower threshold wins, so the first match in the list would be
    // wrong.
    defaults->m_durability->m_durabilityStates.SetNum(2);
    defaults->m_durability->m_durabilityStates[0].m_mesh = whole;
    defaults->m_durability->m_durabilityStates[0].m_maxDurabilityThreshold = 1.0f;
    defaults->m_durability->m_durabilityStates[1].m_mesh = worn;
    defaults->m_durability->m_durabilityStates[1].m_maxDurabilityThreshold = 0.5f;
    axe->m_currentWeaponDurabilityPercentage = 0.8f;
    EXPECT_EQ(axe->GetMesh(), whole);
    axe->m_currentWeaponDurabilityPercentage = 0.3f;
    EXPECT_EQ(axe->GetMesh(), worn);
    // The defaults outlive this test, so the states and the mesh are taken off again; otherwise
    // later tests would find a worn axe class.
    defaults->m_durability->m_durabilityStates.Reset();
    defaults->m_mesh->SetSkeletalMesh(nullptr);
}

// ---------------------------------------------------------------------------------------------
// name
// ---------------------------------------------------------------------------------------------
TEST_F(QInventoryItemWeaponTest, TheDisplayNameWearsItsNameColourOnlyWithMarkupAndNotOnAModdedWeapon)
{
    UsePowerTable();
    // Rare gives 30 points, which is the blue tier, and so the tag holds the blue set in
    // UsePowerTable.
    UQInventoryItem_Weapon* weapon = Loose(QIR_Rare, 1);
    weapon->m_itemDisplayName = FText::FromString("Axe");
    EXPECT_EQ(weapon->GetItemDisplayName(false).ToString(), FString("Axe"));
    EXPECT_EQ(weapon->GetItemDisplayName(true).ToString(), FString("<font color='#0000ff'>Axe</font>"));
    // The colour is worked out at each call, so the new rarity shows at once without setting the
    // name again.
    weapon->m_weaponRarity = QIR_Legendary;
    EXPECT_EQ(weapon->GetItemDisplayName(true).ToString(), FString("<font color='#ff8000'>Axe</font>"));

    UQTestItemModded* modded = NewObject<UQTestItemModded>();
    // The display name is left empty, so the item name stands in for it. Legendary would be orange
    // on an ordinary weapon, which makes the missing tag here the result of being modded.
    modded->m_itemName = FName("Modded");
    modded->m_weaponRarity = QIR_Legendary;
    EXPECT_EQ(modded->GetItemDisplayName(true).ToString(), FString("Modded")) << "a modded weapon's own name builds its markup";
}
