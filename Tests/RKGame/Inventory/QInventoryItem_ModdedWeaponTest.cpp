// The modded weapon item on a dedicated server with a client: which slot a modification goes to, the
// feat configurations generated for its rarity (those that came with it discarded), the refusals
// (no mod, a client, no slot), a generation that fails leaving the item and its record as they were,
// the record both ways (invalid classes kept in the setup, dropped from the record), mounting the
// setup on the weapon (removals, missing slots, unsupported mods; nothing rebuilt on a client), the
// slot-type queries, the category override, mod prices and the feats the mods add.
#include "RKGame/TestSupport/WeaponItemTestSupport.h"
#include "RKGame/Weapons/ModTestSupport.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventory.h"
#include "Inventory/QItemDataTable.h"
#include "RPG/QFeatConfigsDataTableRow.h"
#include "RPG/QFeatsComponent.h"

#include <gtest/gtest.h>

namespace
{
// Barrel; its card line names {Damage}: Common 10, Legendary 30 (set up by the fixture).
class UQTestConfigBarrel : public UQTestMod
{
    DECLARE_CLASS(UQTestConfigBarrel, UQTestMod)
public:
    explicit UQTestConfigBarrel(const FObjectInitializer& init) : Super(init)
    {
        // Two compatible slots let the tests fill one and leave the other free. With an empty slot
        // name in the modification, the item picks among these; a slot named outright is used even
        // when it is not in this list.
        m_compatibleSlotNames = {FName("Barrel"), FName("Grip")};
        // The name in braces must match a key of the table set in SetUp. A generated value comes
        // out with two decimals, so the table's "30" is read back as "30.00".
        m_additionalWeaponStats = {FText::FromString("+{Damage} damage")};
    }
};

// Grip; {Chance} only for Uncommon and up: a Common one can not be generated.
class UQTestConfigGrip : public UQTestMod
{
    DECLARE_CLASS(UQTestConfigGrip, UQTestMod)
public:
    explicit UQTestConfigGrip(const FObjectInitializer& init) : Super(init)
    {
        m_compatibleSlotNames = {FName("Grip")};
        m_additionalWeaponStats = {FText::FromString("{Chance}% chance")};
    }
};

// An item whose spawned actor is a moddable weapon, so the tests can follow a setup from the item
// to the weapon's m_mods and back into the inventory record.
class UQTestModdedRifle : public UQInventoryItem_ModdedWeapon
{
    DECLARE_CLASS(UQTestModdedRifle, UQInventoryItem_ModdedWeapon)
public:
    explicit UQTestModdedRifle(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQTestModdableWeapon::StaticClass(); }
};

IMPLEMENT_CLASS(UQTestConfigBarrel, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestConfigGrip, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestModdedRifle, "/Script/RKGameTests", CLASS_None)

class QInventoryItem_ModdedWeaponTest : public FModNetTest
{
protected:
    void SetUp() override
    {
        FModNetTest::SetUp();
        // The configurations go into the class default objects, which all tests of the process
        // share; that is why TearDown has to empty them again. A Legendary barrel reads 30 and a
        // Common one 10.
        Barrel()->m_itemRarityConfigs = {Config(QIR_Common, m_configTables.Table({{"Damage", "10"}})), Config(QIR_Legendary, m_configTables.Table({{"Damage", "30"}}))};
        // The lowest table is Uncommon, so a Common grip finds nothing at or below its rarity. The
        // failure tests depend on this gap: a Common table added here would let their generations
        // succeed.
        Grip()->m_itemRarityConfigs = {Config(QIR_Uncommon, m_configTables.Table({{"Chance", "0.5"}}))};
    }
    void TearDown() override
    {
        // The class defaults outlive this test, so they let go of the tables before Release;
        // otherwise the next test would start with configurations that point at released tables.
        Barrel()->m_itemRarityConfigs.Reset();
        Grip()->m_itemRarityConfigs.Reset();
        // Each object in m_tables was added to the root set by the test that made it, and would
        // stay alive for the rest of the run without this.
        for (UObject* object : m_tables) object->RemoveFromRoot();
        m_configTables.Release();
        FModNetTest::TearDown();
    }
    // Returns the class default object itself, not a copy: what is written through it is seen by
    // every later user of the class in this process.
    static UQWeaponModification* Barrel() { return Cast<UQWeaponModification>(UQTestConfigBarrel::StaticClass()->GetDefaultObject()); }
    static UQWeaponModification* Grip() { return Cast<UQWeaponModification>(UQTestConfigGrip::StaticClass()->GetDefaultObject()); }

    static constexpr auto Config = &FFeatConfigTables::Config;
    // Builds a setup entry of a given rarity. The configs stand for values a sender claims, so the
    // tests can check whether they are kept (on a client) or replaced by generated ones (on the
    // server). An empty slot name leaves the choice of slot to the item.
    static FQInventoryWeaponMod Mod(UClass* cls, const char* slot, EQItemRarity rarity, std::initializer_list<std::pair<const char*, const char*>> configs = {})
    {
        FQInventoryWeaponMod mod = Record(cls, slot, configs);
        mod.m_itemRarity = rarity;
        return mod;
    }
    static FString Value(const FQInventoryWeaponMod& mod, const char* name)
    {
        const int32 index = mod.m_featConfigs.FindConfigIndex(FString(name));
        return index == INDEX_NONE ? FString("<none>") : mod.m_featConfigs.m_configs[index].m_configValue;
    }
    // A rifle the server adds to the inventory of client's pawn (with its record).
    UQTestModdedRifle* AddRifle(int32 client)
    {
        AQPawn* pawn = ServerPawn(client);
        // An inventory is spawned just when the pawn has none, so repeated calls for one client
        // work on the same inventory and its records.
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        return Cast<UQTestModdedRifle>(pawn->GetInventory()->AddInventoryItemFromClass(UQTestModdedRifle::StaticClass(), 1, false, false, QIR_None, false));
    }
    // The client's copy of the inventory of client's pawn (made on the server when it has none).
    AQInventory* ClientInventory(int32 client)
    {
        AQPawn* pawn = ServerPawn(client);
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        // The inventory has to replicate before a copy can exist on the client. The result can
        // still be null, so callers assert on it before they use it as the outer of a client item.
        TickFrames(10);
        return FindClientCopy(client, pawn->GetInventory());
    }
    // An item outside any inventory: generation runs, no record.
    static UQTestModdedRifle* LooseRifle(const TArray<FQInventoryWeaponMod>& setup = {})
    {
        UQTestModdedRifle* item = NewObject<UQTestModdedRifle>(GetTransientPackage());
        // The setup is written straight to the field, so these entries skip generation and keep
        // what the test gave them. With the transient package as outer there is no inventory to
        // make the item a client's, and ApplyModification is not refused.
        item->m_modSetup = setup;
        return item;
    }
    // The record of the item in its inventory.
    static const FQInvItemRepData* RecordOf(const UQInventoryItem* item) { return item->GetRepData(false); }

    FFeatConfigTables m_configTables;
    // Objects a test has added to the root set; whoever roots one must add it here so that
    // TearDown takes it out again.
    TArray<UObject*> m_tables;
};

// Each case gives a setup and one modification, then checks the slots left and the index that
// changed. In the first case Barrel is filled and Grip is empty, both are compatible, so the
// barrel goes to index 1; with both filled it replaces index 0. Charm is not compatible, yet
// naming it is enough to have it appended.
TEST_F(QInventoryItem_ModdedWeaponTest, AModificationGoesToAFreeCompatibleSlotElseTheFirstAndGetsItsOwnValues)
{
    UClass* barrel = UQTestConfigBarrel::StaticClass();
    UClass* other = UQTestModBarrel::StaticClass();
    const struct
    {
        const char* Name;
        TArray<FQInventoryWeaponMod> Setup;
        FQInventoryWeaponMod Applied;
        TArray<const char*> SlotsAfter;
        // Index into the setup after the call. For a refusal the slots in SlotsAfter equal those
        // of Setup, since nothing may be added.
        int32 ChangedIndex;  // INDEX_NONE: refused
    } cases[] = {
        {"a filled compatible slot, then a free one", {Mod(other, "Barrel", QIR_Common), Record(nullptr, "Grip")}, Mod(barrel, "", QIR_Legendary), {"Barrel", "Grip"}, 1},
        {"both filled: the first is replaced", {Mod(other, "Barrel", QIR_Common), Mod(other, "Grip", QIR_Common)}, Mod(barrel, "", QIR_Legendary), {"Barrel", "Grip"}, 0},
        {"a named slot the setup lacks is appended", {Mod(other, "Barrel", QIR_Common)}, Mod(barrel, "Charm", QIR_Legendary), {"Barrel", "Charm"}, 1},
        {"no compatible slot in the setup", {Record(nullptr, "Charm")}, Mod(barrel, "", QIR_Legendary), {"Charm"}, INDEX_NONE},
        {"an empty setup has no slot to choose", {}, Mod(barrel, "", QIR_Legendary), {}, INDEX_NONE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Cleared for each case, so that the count of one warning below belongs to this case and
        // not to an earlier refusal.
        m_log.Clear();
        UQTestModdedRifle* item = LooseRifle(c.Setup);
        FQInventoryWeaponMod applied = c.Applied;
        // The item has to overwrite this with the Legendary table's value: 999 goes in and 30.00
        // is expected below.
        applied.m_featConfigs.SetConfigValue("Damage", "999");  // what a caller sends is not kept
        item->ApplyModification(applied);
        // An assertion and not an expectation, because the loop and the changed index below read
        // the setup by position.
        ASSERT_EQ(item->m_modSetup.Num(), c.SlotsAfter.Num());
        for (int32 i = 0; i < c.SlotsAfter.Num(); ++i) EXPECT_EQ(item->m_modSetup[i].m_modSlot, FName(c.SlotsAfter[i]));
        if (c.ChangedIndex == INDEX_NONE)
        {
            EXPECT_EQ(m_log.Count("no compatible mod slot found!", "LogQWeapon", ELogVerbosity::Warning), 1);
            // A refusal has no changed entry, and INDEX_NONE can not be used as an index.
            continue;
        }
        const FQInventoryWeaponMod& changed = item->m_modSetup[c.ChangedIndex];
        EXPECT_EQ(changed.m_weaponModBlueprint.Get(), barrel);
        EXPECT_EQ(changed.m_itemRarity, QIR_Legendary);
        EXPECT_EQ(Value(changed, "Damage"), "30.00");
    }
}

TEST_F(QInventoryItem_ModdedWeaponTest, AModificationIsRefusedWithoutAModClassAndOnAClient)
{
    StartServer(1);
    UQTestModdedRifle* loose = LooseRifle({Record(nullptr, "Barrel")});
    // A class that is no weapon modification is refused in the same way as a null class, hence two
    // errors from the two calls. The slot exists in the setup, so the refusal can not come from a
    // missing slot.
    loose->ApplyModification(Record(AQTestModdableWeapon::StaticClass(), "Barrel"));
    loose->ApplyModification(Record(nullptr, "Barrel"));
    EXPECT_EQ(m_log.Count("UQInventoryItem_ModdedWeapon::ApplyModification: no modification!", "LogQWeapon", ELogVerbosity::Error), 2);
    EXPECT_FALSE(UQInventoryItem_ModdedWeapon::IsValidMod(loose->m_modSetup[0]));

    // a client's copy of an inventory
    AQInventory* clientInventory = ClientInventory(0);
    ASSERT_NE(clientInventory, nullptr);
    // The outer decides the side: an item inside a client's copy of the inventory counts as being
    // on a client, although the test creates it by hand.
    UQTestModdedRifle* onClient = NewObject<UQTestModdedRifle>(clientInventory);
    // The modification is valid and names its slot, which on the server would append it. That
    // leaves the client check as the reason the setup stays empty.
    onClient->ApplyModification(Mod(UQTestConfigBarrel::StaticClass(), "Barrel", QIR_Common));
    EXPECT_TRUE(onClient->m_modSetup.IsEmpty());
    EXPECT_EQ(m_log.Count("UQInventoryItem_ModdedWeapon::ApplyModification: not called on server!", "LogQWeapon", ELogVerbosity::Error), 1);
}

TEST_F(QInventoryItem_ModdedWeaponTest, AGenerationThatFailsLeavesTheItemAndItsRecordAsTheyWere)
{
    StartServer(1);
    UQTestModdedRifle* item = AddRifle(0);
    ASSERT_NE(item, nullptr);
    // The new item has no setup yet, so the named Barrel slot is appended and becomes entry 0. The
    // record is updated in the same call, without a separate publish by the test.
    item->ApplyModification(Mod(UQTestConfigBarrel::StaticClass(), "Barrel", QIR_Legendary));
    ASSERT_EQ(item->m_modSetup.Num(), 1);
    ASSERT_EQ(RecordOf(item)->m_weaponMods.Num(), 1);
    EXPECT_EQ(Value(RecordOf(item)->m_weaponMods[0], "Damage"), "30.00");

    // the grip has no table at or below Common: its set can not be made
    m_log.Clear();
    // Grip would be appended as a second entry if it succeeded. The count of one afterwards, in
    // the item and in its record, shows that the entry is not left behind by the failed
    // generation.
    item->ApplyModification(Mod(UQTestConfigGrip::StaticClass(), "Grip", QIR_Common));
    ASSERT_EQ(item->m_modSetup.Num(), 1);
    EXPECT_EQ(item->m_modSetup[0].m_weaponModBlueprint.Get(), UQTestConfigBarrel::StaticClass());
    EXPECT_EQ(Value(item->m_modSetup[0], "Damage"), "30.00");
    ASSERT_EQ(RecordOf(item)->m_weaponMods.Num(), 1);
    EXPECT_EQ(RecordOf(item)->m_weaponMods[0].m_weaponModBlueprint.Get(), UQTestConfigBarrel::StaticClass());
    // The message names the class without its U prefix, as class names are stored, and comes once
    // for the one mod that failed.
    EXPECT_EQ(m_log.Count("UQInventoryItem_ModdedWeapon::SetupMods: " + item->GetName() + ": no configs for mod QTestConfigGrip in slot Grip", "LogQWeapon",
                          ELogVerbosity::Error),
              1);

    // a whole setup fails the same way, even when its first mod could be generated
    const TArray<FQInventoryWeaponMod> setup = {Mod(UQTestConfigBarrel::StaticClass(), "Barrel", QIR_Common), Mod(UQTestConfigGrip::StaticClass(), "Grip", QIR_Common)};
    // The new setup is accepted as a whole or not at all. Its barrel could be generated as Common
    // with 10.00, but the item must still hold the Legendary one with 30.00; working on the item's
    // own array one mod after the other would break this.
    EXPECT_FALSE(item->SetModSetup(setup));
    ASSERT_EQ(item->m_modSetup.Num(), 1);
    EXPECT_EQ(item->m_modSetup[0].m_itemRarity, QIR_Legendary);
    EXPECT_EQ(Value(item->m_modSetup[0], "Damage"), "30.00");

    // once it can be generated it goes in
    EXPECT_TRUE(item->SetModSetup({Mod(UQTestConfigBarrel::StaticClass(), "Barrel", QIR_Common), Mod(UQTestConfigGrip::StaticClass(), "Grip", QIR_Uncommon)}));
    // With Uncommon the grip finds its table, so both entries reach the record: "10" becomes 10.00
    // and "0.5" becomes 0.50.
    ASSERT_EQ(RecordOf(item)->m_weaponMods.Num(), 2);
    EXPECT_EQ(Value(RecordOf(item)->m_weaponMods[0], "Damage"), "10.00");
    EXPECT_EQ(Value(RecordOf(item)->m_weaponMods[1], "Chance"), "0.50");
}

TEST_F(QInventoryItem_ModdedWeaponTest, TheRecordCarriesTheValidModsAndTheServerCompletesTheirValues)
{
    StartServer(1);
    UQTestModdedRifle* item = AddRifle(0);
    ASSERT_NE(item, nullptr);
    FQInvItemRepData record;
    // Filled from the item first, so that the record carries the item's own data and the test
    // changes just the mods in it.
    item->FillRepData(record);
    // a value out of its table's range, and a slot whose class is unknown here
    record.m_weaponMods = {Mod(UQTestConfigBarrel::StaticClass(), "Barrel", QIR_Common, {{"Damage", "99"}, {"Unexpected", "1"}}), Record(nullptr, "Grip")};
    // The server takes class, slot and rarity from the record but makes the values itself: Damage
    // 99 turns into the Common 10.00, and a name the table does not have disappears.
    EXPECT_TRUE(item->ApplyRepData(record));
    ASSERT_EQ(item->m_modSetup.Num(), 2);
    EXPECT_EQ(Value(item->m_modSetup[0], "Damage"), "10.00");
    EXPECT_EQ(Value(item->m_modSetup[0], "Unexpected"), "<none>");
    // An entry without a class stays in the setup because it still says which slot exists and is
    // empty.
    EXPECT_EQ(item->m_modSetup[1].m_modSlot, FName("Grip"));
    FQInvItemRepData out;
    item->FillRepData(out);
    // Two entries in the setup, one in the record: the empty Grip is left out when the item writes
    // its data. A round trip through the record therefore does not preserve empty slots.
    ASSERT_EQ(out.m_weaponMods.Num(), 1);
    EXPECT_EQ(out.m_weaponMods[0].m_weaponModBlueprint.Get(), UQTestConfigBarrel::StaticClass());

    // a client copies what it is sent
    AQInventory* clientInventory = ClientInventory(0);
    ASSERT_NE(clientInventory, nullptr);
    UQTestModdedRifle* onClient = NewObject<UQTestModdedRifle>(clientInventory);
    onClient->ApplyRepData(record);
    ASSERT_EQ(onClient->m_modSetup.Num(), 2);
    // The sent "99" is kept with its original formatting, a sign that no generation ran. A client
    // that made its own values could show something other than what the server decided.
    EXPECT_EQ(Value(onClient->m_modSetup[0], "Damage"), "99");

    // a mod whose values can not be made keeps none of the values it came with
    FQInvItemRepData sent = record;
    // This differs from SetModSetup, which rejects the whole setup. Here the record is applied:
    // the barrel gets its 10.00, and the grip stays in its slot without the 999 it was sent with.
    sent.m_weaponMods = {Mod(UQTestConfigBarrel::StaticClass(), "Barrel", QIR_Common), Mod(UQTestConfigGrip::StaticClass(), "Grip", QIR_Common, {{"Chance", "999"}})};
    m_log.Clear();
    item->ApplyRepData(sent);
    ASSERT_EQ(item->m_modSetup.Num(), 2);
    EXPECT_EQ(Value(item->m_modSetup[0], "Damage"), "10.00");
    EXPECT_EQ(Value(item->m_modSetup[1], "Chance"), "0");
    EXPECT_EQ(m_log.Count("no configs for mod QTestConfigGrip in slot Grip", "LogQWeapon", ELogVerbosity::Error), 1);

    // a forged record with more entries than any weapon has slots
    record.m_weaponMods.SetNum(UQInventoryItem_ModdedWeapon::MaxModRecords + 3);
    item->ApplyRepData(record);
    EXPECT_EQ(item->m_modSetup.Num(), UQInventoryItem_ModdedWeapon::MaxModRecords);
}

TEST_F(QInventoryItem_ModdedWeaponTest, TheSetupIsMountedOnTheWeaponOnTheServerOnly)
{
    StartServer(1);
    UQTestModdedRifle* item = AddRifle(0);
    ASSERT_NE(item, nullptr);
    AQTestModdableWeapon* weapon = Cast<AQTestModdableWeapon>(item->SpawnItemActor(ServerWorld(), FActorSpawnParameters()));
    ASSERT_NE(weapon, nullptr);
    // The weapon already exists here, so SetModSetup mounts the mods at once; the next check needs
    // no call to ApplyItemConfiguration in between.
    EXPECT_TRUE(item->SetModSetup({Mod(UQTestModBarrel::StaticClass(), "Barrel", QIR_Common), Mod(UQTestModGrip::StaticClass(), "Grip", QIR_Common)}));
    EXPECT_EQ(weapon->m_mods->GetModInSlot(FName("Grip")), UQTestModGrip::StaticClass());

    m_log.Clear();
    // an empty Grip takes the grip out; Scope is no slot of the weapon; the supported-mods table lacks the heavy barrel
    weapon->m_mods->m_supportedModsTable = MakeSupportedTable({UQTestModBarrel::StaticClass(), UQTestModGrip::StaticClass()});
    // Written to the field directly so that nothing is generated or mounted before
    // ApplyItemConfiguration. Each entry takes a different path: an unsupported mod, an empty
    // slot, and a slot the weapon lacks.
    item->m_modSetup = {Mod(UQTestModBarrelHeavy::StaticClass(), "Barrel", QIR_Common), Record(nullptr, "Grip"), Record(nullptr, "Optics")};
    // The call succeeds although two of the three entries can not be applied; those are reported
    // as warnings and the others still take effect.
    EXPECT_TRUE(item->ApplyItemConfiguration(weapon));
    EXPECT_EQ(weapon->m_mods->GetModInSlot(FName("Grip")), nullptr);
    // An unsupported mod does not clear its slot: the barrel mounted earlier stays where it is.
    EXPECT_EQ(weapon->m_mods->GetModInSlot(FName("Barrel")), UQTestModBarrel::StaticClass());
    EXPECT_EQ(m_log.Count("UQInventoryItem_ModdedWeapon::ApplyItemConfiguration: " + item->GetName() + ": Slot does not exist: Optics", "LogQWeapon",
                          ELogVerbosity::Warning),
              1);
    EXPECT_EQ(m_log.Count("UQInventoryItem_ModdedWeapon::ApplyItemConfiguration: " + item->GetName() + ": Mod is not supported: QTestModBarrelHeavy", "LogQWeapon",
                          ELogVerbosity::Warning),
              1);
    // the weapon's slots came back into the item
    ASSERT_EQ(item->m_modSetup.Num(), 3);
    // The item asked for the heavy barrel and now lists the one actually mounted, so item and
    // weapon agree again after entries were turned down.
    EXPECT_EQ(item->m_modSetup[0].m_weaponModBlueprint.Get(), UQTestModBarrel::StaticClass());

    // not a weapon
    EXPECT_FALSE(item->ApplyItemConfiguration(nullptr));
    EXPECT_FALSE(item->ApplyItemConfiguration(SpawnWeapon<AQTestDamageWeapon>(nullptr)));

    // the inventory saves the weapon's state
    EXPECT_TRUE(item->ApplyWeaponConfiguration());
    // Three slots in the setup but one record entry, because Grip was emptied and just Barrel
    // holds a mod.
    ASSERT_EQ(RecordOf(item)->m_weaponMods.Num(), 1);
    EXPECT_EQ(RecordOf(item)->m_weaponMods[0].m_weaponModBlueprint.Get(), UQTestModBarrel::StaticClass());
}

TEST_F(QInventoryItem_ModdedWeaponTest, AClientDoesNotRebuildTheModsOfAReplicatedWeapon)
{
    StartServer(1);
    AQInventory* clientInventory = ClientInventory(0);
    AQPawn* holder = ServerPawn(0);
    AQTestModdableWeapon* weapon = SpawnWeapon<AQTestModdableWeapon>(holder);
    GiveModdedItem(holder->GetInventory(), weapon, {Record(UQTestModBarrel::StaticClass(), "Barrel")});
    // Gives the weapon and its mods time to reach the client, since the test compares the copy
    // before and after the client's call.
    TickFrames(10);
    AQTestModdableWeapon* copy = FindClientCopy(0, weapon);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(clientInventory, nullptr);
    // The starting point must be certain: without a mounted barrel, the check that it is still
    // there afterwards would prove nothing.
    ASSERT_EQ(copy->m_mods->GetModInSlot(FName("Barrel")), UQTestModBarrel::StaticClass());
    UQTestModdedRifle* onClient = NewObject<UQTestModdedRifle>(clientInventory);
    // If the client rebuilt the weapon from this, Barrel would become empty and Grip would be
    // filled. Both slots differ from the replicated state, so a removal and an addition would each
    // show.
    onClient->m_modSetup = {Record(nullptr, "Barrel"), Record(UQTestModGrip::StaticClass(), "Grip")};
    // Leaving the mods alone is not reported as a failure: a client still gets true for a moddable
    // weapon.
    EXPECT_TRUE(onClient->ApplyItemConfiguration(copy));
    EXPECT_EQ(copy->m_mods->GetModInSlot(FName("Barrel")), UQTestModBarrel::StaticClass());
    EXPECT_EQ(copy->m_mods->GetModInSlot(FName("Grip")), nullptr);
}

TEST_F(QInventoryItem_ModdedWeaponTest, SlotTypesCategoryOverridesAndModFeats)
{
    // The slot names are what the type query goes by. Type 2 finds Grip_HANDLING at index 1 and
    // type 1 finds EffectSlot at index 2, while the plain Barrel answers to none of the types
    // asked for.
    UQTestModdedRifle* item = LooseRifle({Record(UQTestModBarrel::StaticClass(), "Barrel"), Record(UQTestModGrip::StaticClass(), "Grip_HANDLING"),
                                          Record(UQTestModPawnFeat::StaticClass(), "EffectSlot")});
    item->m_modSetup[1].m_itemRarity = QIR_Rare;
    const struct
    {
        int32 Type;
        int32 Index;
    } cases[] = {{1, 2}, {2, 1}, {3, INDEX_NONE}, {4, INDEX_NONE}, {0, INDEX_NONE}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Type);
        EXPECT_EQ(item->FindModSlotIndexByType(c.Type), c.Index);
    }
    // Five queries, three of them without a result, but two warnings: a type that simply has no
    // slot in this setup is not an unknown type.
    EXPECT_EQ(m_log.Count("unknown slot type", "LogQWeapon", ELogVerbosity::Warning), 2);
    EXPECT_EQ(item->GetModRarityForSlotType(2), QIR_Rare);
    // A type without a slot gives QIR_None, so callers need not check the index first.
    EXPECT_EQ(item->GetModRarityForSlotType(3), QIR_None);
    EXPECT_EQ(LooseRifle()->FindModSlotIndexByType(9), INDEX_NONE);
    EXPECT_EQ(m_log.Count("unknown slot type"), 2) << "an empty setup says nothing";

    // the last mod with an override decides; QIWC_None is no override
    item->m_inventoryWeaponCategory = QIWC_Machete;
    EXPECT_EQ(item->GetInventoryWeaponCategory(), QIWC_Machete);
    auto* barrel = Cast<UQWeaponModification>(UQTestModBarrel::StaticClass()->GetDefaultObject());
    auto* grip = Cast<UQWeaponModification>(UQTestModGrip::StaticClass()->GetDefaultObject());
    // These are class defaults shared with other tests, so both overrides are set back to
    // QIWC_None further down. Barrel is entry 0 and grip entry 1: with both set the grip's Crowbar
    // wins, and once the grip has none the barrel's Katana shows.
    barrel->m_inventoryWeaponCategoryOverride = QIWC_Katana;
    grip->m_inventoryWeaponCategoryOverride = QIWC_Crowbar;
    EXPECT_EQ(item->GetInventoryWeaponCategory(), QIWC_Crowbar);
    grip->m_inventoryWeaponCategoryOverride = QIWC_None;
    EXPECT_EQ(item->GetInventoryWeaponCategory(), QIWC_Katana);
    barrel->m_inventoryWeaponCategoryOverride = QIWC_None;

    // the grip's feat goes to the weapon with its values; the pawn feat stays with the holder
    item->m_modSetup[1].m_featConfigs.SetConfigValue("Chance", "0.25");
    UQFeatsComponent* feats = NewObject<UQFeatsComponent>(GetTransientPackage());
    TakeTestFeatTables(feats);  // the mods' feats
    // The setup holds three mods, yet one feat arrives. The feat of the third mod is meant for the
    // pawn and must not be added to the weapon's component as well.
    item->AddModFeats(*feats);
    ASSERT_EQ(feats->NumFeats(), 1);
    EXPECT_EQ(feats->GetFeatNames()[0], FName("SteadyHands"));
    ASSERT_NE(feats->GetFeatConfigs(FName("SteadyHands")), nullptr);
    EXPECT_EQ(feats->GetFeatConfigs(FName("SteadyHands"))->FindConfigIndex(FString("Chance")), 0);
}

TEST_F(QInventoryItem_ModdedWeaponTest, EachModAddsItsPriceAndRealSlotsCountAsMods)
{
    StartServer(1);
    AQWorldSettings* settings = Cast<AQWorldSettings>(ServerWorld()->GetWorldSettings(false, false));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(ServerGameState(), nullptr);
    UQDataTable* items = NewObject<UQDataTable>(GetTransientPackage());
    // The table is referenced from plain test code and the world settings, so it is rooted against
    // garbage collection and handed to m_tables for TearDown.
    items->AddToRoot();
    m_tables.Add(items);
    // The row struct has to be known before AddRow, which stores the row by that layout.
    items->SetRowStruct(FQItemDataTable::StaticStruct());
    FQItemDataTable row;
    row.m_baseCost = 40;
    // Just the barrel gets a row, keyed by its class name without prefix, so that the grip takes
    // the path for a missing price.
    items->AddRow(FName("QTestModBarrel"), row);
    settings->m_itemsDataTablePtr = items;
    // The count of mods goes by this list and not by the number of mods mounted: Barrel is in it,
    // Grip is not, so two mods give a count of one.
    ServerGameState()->m_realModSlotNames = {FName("Barrel")};

    UQTestModdedRifle* item = LooseRifle({Record(UQTestModBarrel::StaticClass(), "Barrel"), Record(UQTestModGrip::StaticClass(), "Grip"), Record(nullptr, "Charm")});
    item->m_modSetup[1].m_itemRarity = QIR_Unique;
    FQItemPriceValue value;
    TArray<FQItemPriceValue> mods;
    // Starts at a value no count can have, so a result left unwritten would show.
    int32 numMods = -1;
    item->GetBasePrice(value, mods, numMods, ServerWorld());
    EXPECT_EQ(numMods, 1);
    // Prices are listed for each entry that holds a mod, whether or not its slot is a real one;
    // the empty Charm slot adds nothing.
    ASSERT_EQ(mods.Num(), 2);
    EXPECT_EQ(mods[0].m_basePrice, 40);
    EXPECT_EQ(mods[0].m_powerLevel, 1);
    // The missing row is logged as an error, but the grip still gets an entry with a price, so the
    // list keeps its order. Its Unique rarity gives power level 4, against 1 for the barrel.
    EXPECT_EQ(mods[1].m_basePrice, 5);
    EXPECT_EQ(mods[1].m_powerLevel, 4);
    EXPECT_EQ(m_log.Count("UQInventoryItem::GetBasePrice: no entry for item QTestModGrip", "LogQInventory", ELogVerbosity::Error), 1);
    // The world settings live until the base fixture shuts down, while TearDown unroots the table
    // before that, so the pointer is taken away here.
    settings->m_itemsDataTablePtr = nullptr;
}
}  // namespace
