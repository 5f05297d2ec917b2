// The item card of weapons: statistics from the live weapon or, without one, from the class
// defaults with the item's feats for the call only; each statistic's line; the card text of weapons
// and modded weapons; and the mod summary of a modded weapon.
#include "RKGame/RPG/FeatTestSupport.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "RKGame/TestSupport/WeaponItemTestSupport.h"
#include "RKGame/TestSupport/WeaponPowerTableScope.h"
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/Engine.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_ModdedWeapon.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QWeaponCard.h"
#include "RPG/QFeatsComponent.h"
#include "Weapons/Mods/QWeaponModification.h"

#include <memory>
#include <string>

namespace
{
// Card entries as a weapon's components give them.
class UQTestCardStats : public UQWeaponComponent
{
    DECLARE_CLASS(UQTestCardStats, UQWeaponComponent)
public:
    using Super::Super;
    // Copies m_stats into the card in array order and ignores its arguments, so what these entries
    // say does not depend on the weapon, the item or the world.
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const override
    {
        // The values are plain strings turned into text, so "5.0" reaches the card as written,
        // with no number formatting on the way.
        for (const TPair<FName, FString>& stat : m_stats) r_stats.Add(stat.Key, FText::FromString(stat.Value));
    }
    TArray<TPair<FName, FString>> m_stats;
};

// Tells which weapon answered and which feats that weapon had while it did.
class UQTestCardFeatProbe : public UQWeaponComponent
{
    DECLARE_CLASS(UQTestCardFeatProbe, UQWeaponComponent)
public:
    using Super::Super;
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const override
    {
        // A component of a live weapon has m_owningWeapon set. On the class defaults it is null,
        // and there the outer object is the weapon. The component must therefore be a subobject of
        // a weapon, because the feats are read through this pointer without a null check.
        const AQWeapon* weapon = m_owningWeapon ? m_owningWeapon : Cast<AQWeapon>(GetOuter());
        // The prefix is what lets a test tell the two sources apart: "live:" for a spawned weapon,
        // "defaults:" for the class defaults.
        FString seen = m_owningWeapon ? "live:" : "defaults:";
        // The feats are read during the call, so feats lent to the defaults for just that time are
        // seen. Each name follows a space, in the component's order: one feat gives "defaults:
        // QTestCardKeenEdge", none gives the bare prefix.
        for (const FName& feat : weapon->m_featsComponent->GetFeatNames()) seen += " " + feat.ToString();
        r_stats.Add(FName("ProbeStat"), FText::FromString(seen));
    }
};

// The four entries are chosen for how they render: damage has a line whatever the item is,
// durability and projectile speed depend on the item's type and stacking, and repair time gives an
// empty line. Handedness and additional info are left out, as they come from the item and from the
// weapon.
void WeaponCardAddStats(UQTestCardStats* stats)
{
    stats->m_stats = {{QWeaponCard::DamageStat, "120"},
                      {QWeaponCard::MaxDurabilityStat, "100"},
                      {QWeaponCard::ProjectileSpeedStat, "45"},
                      {QWeaponCard::RepairTimeStat, "5.0"}};
}

// A balanced blade: one card component.
class AQTestCardBlade : public AQWeapon
{
    DECLARE_CLASS(AQTestCardBlade, AQWeapon)
public:
    explicit AQTestCardBlade(const FObjectInitializer& init) : Super(init)
    {
        TakeTestFeatTables(m_featsComponent);
        m_weaponType = QWT_Melee_1Handed;
        // Becomes the AdditionalInfoStat entry, which stands before the components' statistics in
        // the card text.
        m_additionalWeaponStats = {FText::FromString("Balanced")};
        m_cardStats = CreateDefaultSubobject<UQTestCardStats>("CardStats");
        WeaponCardAddStats(m_cardStats);
    }
    // Marked as an instanced reference so that a spawned weapon has a component of its own instead
    // of sharing the one on the class defaults.
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_cardStats", &AQTestCardBlade::m_cardStats, CPF_InstancedReference); }
    UQTestCardStats* m_cardStats = nullptr;
};

// Carries the same statistics and additional info as the blade, so a difference between their card
// texts comes from the item and not from these entries.
class AQTestCardCrossbow : public AQWeapon
{
    DECLARE_CLASS(AQTestCardCrossbow, AQWeapon)
public:
    explicit AQTestCardCrossbow(const FObjectInitializer& init) : Super(init)
    {
        TakeTestFeatTables(m_featsComponent);
        m_weaponType = QWT_Crossbow;
        m_additionalWeaponStats = {FText::FromString("Balanced")};
        m_cardStats = CreateDefaultSubobject<UQTestCardStats>("CardStats");
        WeaponCardAddStats(m_cardStats);
    }
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_cardStats", &AQTestCardCrossbow::m_cardStats, CPF_InstancedReference); }
    UQTestCardStats* m_cardStats = nullptr;
};

// An axe whose melee grants a feat, with the probe.
class AQTestCardAxe : public AQWeapon
{
    DECLARE_CLASS(AQTestCardAxe, AQWeapon)
public:
    explicit AQTestCardAxe(const FObjectInitializer& init) : Super(init)
    {
        TakeTestFeatTables(m_featsComponent);
        m_weaponType = QWT_Melee_2HandedHeavy;
        m_additionalWeaponStats = {FText::FromString("Heavy")};
        m_melee = CreateDefaultSubobject<UQWeaponComponentMelee>("Melee");
        // The feat must also have a row in the table that SetUp builds. It is the one feat
        // expected from an axe item without mods.
        m_melee->m_weaponFeats = {FName("QTestCardKeenEdge")};
        // The probe sits beside the melee component, so its text shows what the melee and the mods
        // gave the weapon by the time the card asks.
        m_probe = CreateDefaultSubobject<UQTestCardFeatProbe>("Probe");
    }
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_melee", &AQTestCardAxe::m_melee, CPF_InstancedReference);
        c.Property("m_probe", &AQTestCardAxe::m_probe, CPF_InstancedReference);
    }
    UQWeaponComponentMelee* m_melee = nullptr;
    UQTestCardFeatProbe* m_probe = nullptr;
};

// Adds its feat to the weapon itself, so the probe is expected to list QTestCardBurning after the
// melee's own feat.
class UQTestCardFireMod : public UQWeaponModification
{
    DECLARE_CLASS(UQTestCardFireMod, UQWeaponModification)
public:
    explicit UQTestCardFireMod(const FObjectInitializer& init) : Super(init)
    {
        m_modUIType = QWMT_Fire;
        m_addedFeats = {FName("QTestCardBurning")};
    }
};

// Has a UI type and no feats; it serves the tests of mod lines and of the mod summary.
class UQTestCardShockMod : public UQWeaponModification
{
    DECLARE_CLASS(UQTestCardShockMod, UQWeaponModification)
public:
    explicit UQTestCardShockMod(const FObjectInitializer& init) : Super(init) { m_modUIType = QWMT_Shock; }
};

// Its feat goes to the holder, not to the weapon.
class UQTestCardPawnMod : public UQWeaponModification
{
    DECLARE_CLASS(UQTestCardPawnMod, UQWeaponModification)
public:
    explicit UQTestCardPawnMod(const FObjectInitializer& init) : Super(init)
    {
        m_modUIType = QWMT_Poison;
        m_addedFeats = {FName("QTestCardHoldersOnly")};
        // With this set, QTestCardHoldersOnly must not turn up in the probe's text, although the
        // mod is mounted and the feat has a table row.
        m_addToOwningPawnInstead = true;
    }
};

// Weapon items whose handedness a test chooses.
class UQTestCardWeapon : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestCardWeapon, UQInventoryItem_Weapon)
public:
    explicit UQTestCardWeapon(const FObjectInitializer& init) : Super(init) { m_hasLevelsAndRarity = true; }
    // Overriding this takes the weapon class out of the decision: an item of the two-handed axe
    // still reports "true" while m_oneHanded is true.
    bool IsOneHanded() const override { return m_oneHanded; }
    bool m_oneHanded = true;
};

// Repeats the two members of the plain test item because the base class differs; the modded item
// adds m_modSetup, from which the mod lines and the summary are made.
class UQTestCardModdedWeapon : public UQInventoryItem_ModdedWeapon
{
    DECLARE_CLASS(UQTestCardModdedWeapon, UQInventoryItem_ModdedWeapon)
public:
    explicit UQTestCardModdedWeapon(const FObjectInitializer& init) : Super(init) { m_hasLevelsAndRarity = true; }
    bool IsOneHanded() const override { return m_oneHanded; }
    bool m_oneHanded = true;
};
}

// The registrations stand outside the unnamed namespace, one for each DECLARE_CLASS above. A test
// class added there needs its line here too.
IMPLEMENT_CLASS(UQTestCardStats, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCardFeatProbe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestCardBlade, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestCardCrossbow, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestCardAxe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCardFireMod, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCardShockMod, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCardPawnMod, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCardWeapon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCardModdedWeapon, "/Script/RKGameTests", CLASS_None)

namespace
{
// Comparing as std::string is case-sensitive, whereas FString's own == ignores case in Unreal, and
// GoogleTest prints a std::string readably when a check fails.
std::string WeaponCardStr(const FString& text)
{
    return std::string(*text);
}

class QWeaponCardTest : public FWeaponNetTest
{
protected:
    // The order matters: the feat tables are in place before the server starts and weapons are
    // spawned, while the pawn, its inventory and the power table need the running server's world.
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        // One row for each feat that the axe and the mods name, the holder's feat included. When
        // that feat is absent from the probe's text, the reason is the mod's flag and not a
        // missing row.
        UQDataTable* feats = m_featTables.Make({
            {"QTestCardKeenEdge", "OnAcquire()", "", ""},
            {"QTestCardBurning", "OnAcquire()", "", ""},
            {"QTestCardHoldersOnly", "OnAcquire()", "", ""},
        });
        // Without a live weapon the class defaults answer for the item, so they need the tables as
        // well. The defaults already exist at this point and outlive the test, which is why the
        // tables are put on them directly and released in TearDown.
        for (UClass* weapon : {AQTestCardBlade::StaticClass(), AQTestCardCrossbow::StaticClass(), AQTestCardAxe::StaticClass()})
            m_featTables.PutOnDefaults(Cast<AQWeapon>(weapon->GetDefaultObject())->m_featsComponent, {feats});
        // For feats components made from now on, such as that of the axe the first test spawns.
        m_featTables.UseForNewComponents({feats});
        StartServer(1);
        // MakeItem puts its items into this inventory, so the pawn must have one before a test
        // body runs.
        if (!ServerPawn(0)->GetInventory()) ServerPawn(0)->SpawnInventory();
        UsePowerTable();
    }
    // The tables and the power table scope go before the base class takes the server down. As a
    // member, the scope would otherwise live until the fixture is destroyed, which is after
    // TearDown, and so outlast the world it was made for.
    void TearDown() override
    {
        m_featTables.Release();
        m_powerTable.reset();
        FWeaponNetTest::TearDown();
    }
    FQTestFeatTables m_featTables;
    // The weapon power table where weapons look their power up: rarity points 10..50, name colours
    // from 20, 30, 40, 50.
    void UsePowerTable()
    {
        m_powerTable = std::make_unique<FWeaponPowerTableScope>(ServerWorld(), false);
        // A failed ASSERT leaves just this function. Since SetUp calls it last, nothing else runs
        // there, and GoogleTest skips the test body after a fatal failure in SetUp.
        ASSERT_TRUE(m_powerTable->IsReady());
    }
    // An item in the player's inventory; the crossbow's item says it is a ranged weapon.
    template <typename T = UQTestCardWeapon>
    T* MakeItem(UClass* weaponClass, EQItemRarity rarity = QIR_Rare)
    {
        // Anything but the crossbow class counts as melee, including a null class and
        // AQEquippableActor. That is why an item without a weapon behind it still shows its
        // current durability.
        const QE_InventoryWeaponType type = weaponClass == AQTestCardCrossbow::StaticClass() ? QIWT_Ranged : QIWT_Melee;
        return MakeWeaponItem<T>(ServerPawn(0)->GetInventory(), weaponClass, rarity, type);
    }
    // What the card puts after the statistics: power, name colour, appearance.
    static FString ClosingLines(const UQInventoryItem_Weapon& item)
    {
        // The numbers come from the item itself, so a test that uses this checks layout and order;
        // the values are pinned in the test of the closing lines. The leading newline is the blank
        // line after the statistics, and the appearance level is shown one higher than it is held,
        // so 0 reads "AppearanceLevel: 1".
        return FString::Printf("\nPowerValue: %d\n", item.GetPowerValue()) + QWeaponCard::NameColorLine(item.GetNameColor()) +
               FString::Printf("AppearanceLevel: %d\n", item.GetAppearanceLevel() + 1);
    }
    // The qualified name bypasses virtual dispatch, so this is the base item's part alone, even
    // for a weapon item that overrides the method.
    FString BaseText(const UQInventoryItem& item) const { return item.UQInventoryItem::GetItemInfoText(ServerWorld(), 0.0f, 0.0f); }

    // A pointer so that the scope can be made after the server starts and ended before it stops.
    std::unique_ptr<FWeaponPowerTableScope> m_powerTable;
};

// ---------------------------------------------------------------------------------------------
// statistics

TEST_F(QWeaponCardTest, TheLiveWeaponAnswersAndWithoutItTheClassDefaultsAnswerWithTheItemsFeatsForTheCallOnly)
{
    UQTestCardModdedWeapon* item = MakeItem<UQTestCardModdedWeapon>(AQTestCardAxe::StaticClass());
    // One mod that changes the weapon, one that gives its feat to the holder and one slot without
    // a mod; only the first may add to the weapon's feats.
    item->m_modSetup = {MakeWeaponModEntry("Effect", UQTestCardFireMod::StaticClass()), MakeWeaponModEntry("Handling", UQTestCardPawnMod::StaticClass()), MakeWeaponModEntry("Scope", nullptr)};
    AQTestCardAxe* live = SpawnWeapon<AQTestCardAxe>(ServerPawn(0));
    // Differs from the "Heavy" of the class defaults, so the text shows which of the two was
    // asked.
    live->m_additionalWeaponStats = {FText::FromString("Notched")};
    // The link is made in both directions: the weapon knows its item here, and the item its actor
    // on the next line, which is where the card looks for a live weapon.
    live->SetInventoryItem(item);
    item->m_itemActor = live;

    FQWeaponCardStatMap stats = QWeaponCard::GetWeaponCardStats(*item, ServerWorld());
    EXPECT_EQ(WeaponCardStr(stats.FindRef(QWeaponCard::AdditionalInfoStat).ToString()), "Notched");
    // rfind from position 0 tests for a prefix. Which feats the live weapon has is left open here.
    EXPECT_EQ(WeaponCardStr(stats.FindRef(FName("ProbeStat")).ToString()).rfind("live:", 0), 0u);
    // "true" although the axe is a two-handed type: the item's IsOneHanded decides.
    EXPECT_EQ(WeaponCardStr(stats.FindRef(QWeaponCard::DualWieldableStat).ToString()), "true");

    // the actor gone, the class defaults answer with this item's weapon and mod feats
    item->m_itemActor = nullptr;
    // The item's pointer is cleared first, so the item does not refer to a destroyed actor when
    // the card is asked for again.
    live->Destroy();
    // Switched between the two calls to show that handedness is read from the item on each call.
    item->m_oneHanded = false;
    stats = QWeaponCard::GetWeaponCardStats(*item, ServerWorld());
    EXPECT_EQ(WeaponCardStr(stats.FindRef(QWeaponCard::AdditionalInfoStat).ToString()), "Heavy");
    // The whole text is compared: the melee's feat, then the fire mod's. The empty scope slot adds
    // nothing either.
    EXPECT_EQ(WeaponCardStr(stats.FindRef(FName("ProbeStat")).ToString()), "defaults: QTestCardKeenEdge QTestCardBurning")
        << "a mod that gives its feat to the holder adds nothing to the weapon";
    EXPECT_TRUE(stats.Contains(QWeaponCard::SpeedStat)) << "the melee template added its own";
    EXPECT_EQ(WeaponCardStr(stats.FindRef(QWeaponCard::DualWieldableStat).ToString()), "false");
    const AQWeapon* defaults = Cast<AQWeapon>(AQTestCardAxe::StaticClass()->GetDefaultObject());
    // The defaults are shared by the items of this class, so a feat left behind here would show up
    // on the next item's card.
    EXPECT_EQ(defaults->m_featsComponent->NumFeats(), 0) << "the shared defaults keep nothing of the item";
    EXPECT_EQ(defaults->m_featsComponent->m_gameplayAttributeComponent, nullptr) << "nor the attribute component it was lent";

    // another item of the class sees only its own feats
    UQTestCardWeapon* plain = MakeItem(AQTestCardAxe::StaticClass());
    // This item has no mods, so QTestCardBurning from the call before must be gone while the
    // melee's own feat is there again.
    EXPECT_EQ(WeaponCardStr(QWeaponCard::GetWeaponCardStats(*plain, ServerWorld()).FindRef(FName("ProbeStat")).ToString()), "defaults: QTestCardKeenEdge");
}

TEST_F(QWeaponCardTest, ClassDefaultsThatAreNoWeaponGiveAnEmptyCardAndAnItemWithoutActorOnlyItsHandedness)
{
    // An actor class that can be equipped but is no weapon. The card then has no entry at all, not
    // even the handedness.
    UQTestCardWeapon* item = MakeItem(AQEquippableActor::StaticClass());
    // Cleared so that the message found below comes from this call.
    m_log.Clear();
    EXPECT_EQ(QWeaponCard::GetWeaponCardStats(*item, ServerWorld()).Num(), 0);
    EXPECT_TRUE(m_log.Contains("UQInventoryItem_Weapon::GetWeaponCardStats: No weapon CDO!", "LogQWeapon", ELogVerbosity::Error));

    // No class at all is a different case from a class that is no weapon: the item still answers
    // for its handedness, which gives exactly one entry.
    UQTestCardWeapon* none = MakeItem(nullptr);
    const FQWeaponCardStatMap stats = QWeaponCard::GetWeaponCardStats(*none, ServerWorld());
    ASSERT_EQ(stats.Num(), 1);
    EXPECT_EQ(WeaponCardStr(stats.FindRef(QWeaponCard::DualWieldableStat).ToString()), "true");
}

// ---------------------------------------------------------------------------------------------
// lines

TEST_F(QWeaponCardTest, EachStatisticHasItsLine)
{
    using namespace QWeaponCard;
    struct FCase
    {
        FName Key;
        const char* Value;
        // Of the two flags, this one lets the durability line through and Stackable the projectile
        // speed line; the other statistics in the table are tried with both false.
        bool MeleeNotStackable;
        bool Stackable;
        const char* Line;  // null: no line at all
    };
    const FCase cases[] = {
        {DamageStat, "120", false, false, "Damage: 120"},
        {CritChanceStat, "5", false, false, "Crit Chance: 5"},
        {CritMultiplierStat, "2.5", false, false, "Crit Damage: 2.5"},
        {DualWieldableStat, "true", false, false, "One Handed"},
        {DualWieldableStat, "TRUE", false, false, "One Handed"},
        {DualWieldableStat, "false", false, false, "Two Handed"},
        {DualWieldableStat, "yes", false, false, "Two Handed"},
        {DamageTypeStat, "Fire", false, false, "Damage Type: Fire"},
        {FireModeStat, "SemiAutomatic", false, false, "Fire Mode: Semi-Automatic"},
        {FireModeStat, "semiautomatic", false, false, "Fire Mode: Semi-Automatic"},
        {FireModeStat, "BurstFire", false, false, "Fire Mode: Burst-Fire"},
        {FireModeStat, "AUTOMATIC", false, false, "Fire Mode: Automatic"},
        {FireModeStat, "Single", false, false, "Fire Mode: ???"},
        {AccuracyStat, "88.00", false, false, "Accuracy: 88.00"},
        {FireRateStat, "4.0", false, false, "Fire Rate: 4.0 shots/second"},
        {ReloadSpeedStat, "2.5", false, false, "Reload Speed: 2.5s"},
        {MagazineSizeStat, "30", false, false, "Magazine Size: 30"},
        {ScopeZoomStat, "1.5", false, false, "Scope Zoom: 1.5x"},
        {MaxDurabilityStat, "100", true, false, "Durability: 100"},
        {MaxDurabilityStat, "100", false, false, nullptr},
        {MaxDurabilityStat, "100", false, true, nullptr},
        {SpeedStat, "1.10", false, false, "Speed: 1.10"},
        {ForceStat, "40", false, false, "Force: 40"},
        {ProjectileSpeedStat, "45", false, true, "Projectile Speed: 45"},
        {ProjectileSpeedStat, "45", true, false, nullptr},
        {AdditionalInfoStat, "Heavy\nLoud", false, false, "Heavy\nLoud"},
        {RepairResourceStat, "Scrap", false, false, ""},
        {RepairTimeStat, "5.0", false, false, ""},
        {FName("SomethingElse"), "1", false, false, ""},
    };
    for (const FCase& c : cases)
    {
        // Both key and value are named because several rows share a key.
        SCOPED_TRACE(std::string(*c.Key.ToString()) + " " + c.Value);
        // Filled beforehand so that a row expecting an empty line fails if the function leaves the
        // text untouched.
        FString line("stale");
        const bool shown = RenderStatLine(c.Key, FText::FromString(c.Value), c.MeleeNotStackable, c.Stackable, line);
        // False means that the card skips the entry, which is not the same as an empty line: that
        // one returns true and leaves a blank row in the card. The text is checked just for
        // entries that are shown.
        EXPECT_EQ(shown, c.Line != nullptr);
        if (c.Line)
        {
            EXPECT_EQ(WeaponCardStr(line), c.Line);
        }
    }
}

TEST_F(QWeaponCardTest, TheNameColourLineNamesEachColour)
{
    // The value 7 lies outside the five named colours and must give UNKNOWN. Each line brings its
    // own newline, so callers append it as it is.
    const TPair<EQNameColor, const char*> cases[] = {{QNC_White, "NameColor: White\n"},   {QNC_Green, "NameColor: Green\n"},
                                                     {QNC_Blue, "NameColor: Blue\n"},     {QNC_Purple, "NameColor: Purple\n"},
                                                     {QNC_Orange, "NameColor: Orange\n"}, {static_cast<EQNameColor>(7), "NameColor: UNKNOWN\n"}};
    for (const auto& c : cases) EXPECT_EQ(WeaponCardStr(QWeaponCard::NameColorLine(c.Key)), c.Value);
}

// ---------------------------------------------------------------------------------------------
// card text

TEST_F(QWeaponCardTest, TheCardTextShowsDurabilityForMeleeWeaponsThatDoNotStackAndTheStatisticsInOrder)
{
    struct FCase
    {
        const char* Name;
        UClass* Weapon;
        QE_InventoryWeaponType Type;  // what the item says it is decides, not the weapon class
        bool Stackable;
        bool OneHanded;
        float Durability;
        // What stands between the base item's text and the closing lines, without the newline that
        // separates it from the former.
        const char* Middle;
    };
    // Follow the first row: "Balanced" is the weapon's additional info, then come damage and
    // durability. Projectile speed is skipped because the item does not stack, repair time leaves
    // the blank line, and the handedness comes last. For the rounding, 0.125 is 12.5 percent and
    // shows as 13%.
    const FCase cases[] = {
        {"a melee weapon", AQTestCardBlade::StaticClass(), QIWT_Melee, false, true, 0.735f,
         "Current Durability: 74%\nBalanced\nDamage: 120\nDurability: 100\n\nOne Handed\n"},
        {"durability to the nearest percent, halves upward", AQTestCardBlade::StaticClass(), QIWT_Melee, false, true, 0.125f,
         "Current Durability: 13%\nBalanced\nDamage: 120\nDurability: 100\n\nOne Handed\n"},
        {"a melee weapon that stacks", AQTestCardBlade::StaticClass(), QIWT_Melee, true, true, 0.5f, "Balanced\nDamage: 120\nProjectile Speed: 45\n\nOne Handed\n"},
        {"a ranged weapon", AQTestCardCrossbow::StaticClass(), QIWT_Ranged, false, false, 0.5f, "Balanced\nDamage: 120\n\nTwo Handed\n"},
        {"a grenade item of a melee weapon class", AQTestCardBlade::StaticClass(), QIWT_Grenade, false, true, 0.5f, "Balanced\nDamage: 120\n\nOne Handed\n"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        UQTestCardWeapon* item = MakeItem(c.Weapon);
        // Replaces the type that MakeItem derived from the class, so a blade can be tested as a
        // grenade item, which then shows neither durability line.
        item->m_inventoryWeaponType = c.Type;
        item->m_isStackable = c.Stackable;
        item->m_oneHanded = c.OneHanded;
        item->SetCurrentDurabilityPercentage(c.Durability, false);
        const FString expected = BaseText(*item) + "\n" + c.Middle + ClosingLines(*item);
        EXPECT_EQ(WeaponCardStr(QWeaponCard::GetItemInfoText(*item, ServerWorld(), 0.0f, 0.0f)), WeaponCardStr(expected));
    }
}

TEST_F(QWeaponCardTest, TheCardTextEndsWithThePowerTheNameColourAndTheAppearanceLevel)
{
    struct FCase
    {
        EQItemRarity Rarity;
        const char* Lines;
    };
    // The first colour step is at 20 points, so common with 10 stays white; the other rarities
    // land exactly on their steps, which shows that a step includes its own value.
    const FCase cases[] = {
        {QIR_Common, "PowerValue: 10\nNameColor: White\n"},  {QIR_Uncommon, "PowerValue: 20\nNameColor: Green\n"},
        {QIR_Rare, "PowerValue: 30\nNameColor: Blue\n"},     {QIR_Unique, "PowerValue: 40\nNameColor: Purple\n"},
        {QIR_Legendary, "PowerValue: 50\nNameColor: Orange\n"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int32>(c.Rarity));
        // The crossbow makes a ranged item, so no durability lines come into the text.
        UQTestCardWeapon* item = MakeItem(AQTestCardCrossbow::StaticClass(), c.Rarity);
        item->m_oneHanded = false;
        const FString text = QWeaponCard::GetItemInfoText(*item, ServerWorld(), 0.0f, 0.0f);
        // The handedness is the last statistic, and the blank line after it belongs to the closing
        // lines. The power and the colour are written out here instead of being read from the
        // item.
        const FString closing = FString("\nTwo Handed\n\n") + c.Lines + FString::Printf("AppearanceLevel: %d\n", item->GetAppearanceLevel() + 1);
        EXPECT_TRUE(text.EndsWith(closing, ESearchCase::CaseSensitive)) << *text;
    }
    // without a weapon behind the (melee) item: no statistics, its durability and the closing lines
    UQTestCardWeapon* item = MakeItem(AQEquippableActor::StaticClass(), QIR_Rare);
    // The item's class is not the crossbow, so MakeItem made it melee: its durability is shown,
    // and at 100% as none was set. With no statistics, the closing lines follow directly after
    // their blank line.
    const FString expected = BaseText(*item) + "\nCurrent Durability: 100%\n\n" +
                             FString::Printf("PowerValue: 30\nNameColor: Blue\nAppearanceLevel: %d\n", item->GetAppearanceLevel() + 1);
    EXPECT_EQ(WeaponCardStr(QWeaponCard::GetItemInfoText(*item, ServerWorld(), 0.0f, 0.0f)), WeaponCardStr(expected));
}

TEST_F(QWeaponCardTest, AModdedWeaponsCardEndsWithOneLinePerModInSetupOrder)
{
    UQTestCardModdedWeapon* item = MakeItem<UQTestCardModdedWeapon>(AQTestCardCrossbow::StaticClass());
    item->m_oneHanded = false;
    // The legendary handling slot holds no mod and so gets no line, whatever its rarity. The
    // optics entry is made without a rarity and is expected to read "Common".
    item->m_modSetup = {MakeWeaponModEntry("Effect", UQTestCardFireMod::StaticClass(), QIR_Rare), MakeWeaponModEntry("Handling", nullptr, QIR_Legendary),
                        MakeWeaponModEntry("Optics", UQTestCardShockMod::StaticClass())};
    const FString text = QWeaponCard::GetItemInfoText(*item, ServerWorld(), 0.0f, 0.0f);
    // The modded item's card must first be the same text a plain weapon item of this class would
    // give.
    const FString weaponPart = BaseText(*item) + "\nBalanced\nDamage: 120\n\nTwo Handed\n" + ClosingLines(*item);
    // The mod lines follow one blank line, each as slot, rarity and the name of the mod's class.
    EXPECT_EQ(WeaponCardStr(text), WeaponCardStr(weaponPart + "\nEffect - Rare QTestCardFireMod\nOptics - Common QTestCardShockMod\n"));
}

// ---------------------------------------------------------------------------------------------
// mod summary

TEST_F(QWeaponCardTest, TheModSummaryReadsTheEffectAndHandlingSlotsAndChangesNothing)
{
    struct FCase
    {
        const char* Name;
        TArray<FQInventoryWeaponMod> Setup;
        bool AnyMod;
        // True in the rows where a mod sits outside the effect slots, whether in a handling slot
        // or in any other.
        bool NonEffectSlot;
        EQWeaponModUIType Effect;
        // Taken from the effect slot's entry even if no usable mod is in it; QIR_None means that
        // there is no effect slot.
        EQItemRarity EffectRarity;
        EQWeaponModUIType Handling;
    };
    // Slots are told apart by their names: "SECOND_EFFECT" still counts as an effect slot and
    // "HandlingGrip" as a handling slot. In the third row the empty second slot must not replace
    // the fire type or the unique rarity of the first.
    const FCase cases[] = {
        {"no setup", {}, false, false, QWMT_None, QIR_None, QWMT_None},
        {"an empty effect slot keeps its rarity", {MakeWeaponModEntry("Effect", nullptr, QIR_Rare)}, false, false, QWMT_None, QIR_Rare, QWMT_None},
        {"effect slots only, any case", {MakeWeaponModEntry("Effect", UQTestCardFireMod::StaticClass(), QIR_Unique), MakeWeaponModEntry("SECOND_EFFECT", nullptr)}, true, false,
         QWMT_Fire, QIR_Unique, QWMT_None},
        {"and a handling slot", {MakeWeaponModEntry("Effect", UQTestCardFireMod::StaticClass()), MakeWeaponModEntry("HandlingGrip", UQTestCardShockMod::StaticClass())}, true, true,
         QWMT_Fire, QIR_Common, QWMT_Shock},
        {"a mod in neither slot", {MakeWeaponModEntry("Scope", UQTestCardShockMod::StaticClass())}, true, true, QWMT_None, QIR_None, QWMT_None},
        {"a class that is no mod", {MakeWeaponModEntry("Effect", UQTestCardWeapon::StaticClass(), QIR_Uncommon)}, false, false, QWMT_None, QIR_Uncommon, QWMT_None},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        UQTestCardModdedWeapon* item = MakeItem<UQTestCardModdedWeapon>(AQTestCardCrossbow::StaticClass());
        item->m_modSetup = c.Setup;
        const FQWeaponCardInfo info = QWeaponCard::GetWeaponCardInfo(*item);
        EXPECT_EQ(info.m_hasAnyMod, c.AnyMod);
        EXPECT_EQ(info.m_hasNonEffectModSlot, c.NonEffectSlot);
        EXPECT_EQ(info.m_effectModUIType, c.Effect);
        EXPECT_EQ(info.m_effectModRarity, c.EffectRarity);
        EXPECT_EQ(info.m_handlingModUIType, c.Handling);
        // Building the summary must neither add nor drop entries of the item's setup.
        EXPECT_EQ(item->m_modSetup.Num(), c.Setup.Num());
    }
    UQTestCardModdedWeapon* item = MakeItem<UQTestCardModdedWeapon>(AQTestCardCrossbow::StaticClass());
    // The slot is there but holds no mod, which is enough for the search by type to find it.
    item->m_modSetup = {MakeWeaponModEntry("Effect", nullptr)};
    m_log.Clear();
    // 4 is no slot type the item knows: the answer is INDEX_NONE along with a log message. Type 1
    // below finds the effect slot at index 0.
    EXPECT_EQ(item->FindModSlotIndexByType(4), INDEX_NONE);
    EXPECT_TRUE(m_log.Contains("unknown slot type", "LogQWeapon"));
    EXPECT_EQ(item->FindModSlotIndexByType(1), 0);
}
}
