// Items drawn from item-randomizer tables: the rows' texts and ranges, a base table under a derived
// one, and a server inventory adding what the loot manager drew at its next tick.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "DataTables/QItemPoolTableRow.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QItemRandomizer.h"
#include "Loot/QLootDefinition.h"
#include "Loot/QLootEvaluationLog.h"
#include "Loot/QLootEvaluationParams.h"
#include "Loot/QLootManager.h"
#include "CoreTypes/QLootRarity.h"

namespace
{
// Stands in for a real item: randomizer rows name it by its script path, and the inventory tests
// count how many of it are held.
class UQTestRandomizedCoin : public UQInventoryItem
{
    DECLARE_CLASS(UQTestRandomizedCoin, UQInventoryItem)

public:
    explicit UQTestRandomizedCoin(const FObjectInitializer& init) : Super(init)
    {
        // Stacking lets a draw of four arrive as one item object with a count of 4, which is why
        // the callback test expects a single call rather than four.
        m_isStackable = true;
        m_itemName = FName("RandomizedCoin");
    }
};

// Records the item passed to each callback in order, so a test can check both how often the
// delegate fired and which object it carried.
class UQTestRandomizerListener : public UObject
{
    DECLARE_CLASS(UQTestRandomizerListener, UObject)

public:
    using Super::Super;
    void OnItemAdded(UQInventoryItem* item) { m_calledWith.Add(item); }
    TArray<UQInventoryItem*> m_calledWith;
};
}  // namespace

// The package given here and the class name without its leading U make up the path the rows use,
// /Script/RKGameTests.QTestRandomizedCoin. Changing either breaks the tables written as text
// below.
IMPLEMENT_CLASS(UQTestRandomizedCoin, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestRandomizerListener, "/Script/RKGameTests", CLASS_None)

namespace
{
// Builds a table from sections of the form [RowName] followed by key=value lines; the row struct
// line is put in front here, so callers pass rows alone. A text that fails to parse marks the test
// as failed but still returns the table, so the caller runs on.
UQDataTable* RandomizerTable(const char* rows)
{
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    const FString text = FString("RowStruct=QItemRandomizerDataTableRow\n") + rows;
    EXPECT_TRUE(table->ReadFromText(text, "randomizer.tablesrc"));
    return table;
}

// Runs one draw with fresh parameters and a fresh definition, so results remembered by an earlier
// draw can't leak into the next. Tests that need to look at the parameters or the definition
// afterwards call GetRandomizedItemData themselves.
FQInvItemRepData Randomize(UQDataTable* table)
{
    QLootEvaluationParams params;
    FQLootDefinition definition;
    UQItemRandomizer::GetRandomizedItemData(table, params, definition, 0);
    return definition.m_lootItemSetup;
}

TEST(QItemRandomizerTest, ARowsTextIsALiteralOrARangeDrawnBetweenItsEnds)
{
    // The draw is random, so the loop checks bounds over many tries instead of one exact value.
    // Writing the ends as 5:2 must give the same span as 2:5.
    for (int32 draw = 0; draw < 50; ++draw)
    {
        for (const char* range : {"2:5", "5:2"})
        {
            const float value = FCString::Atof(*UQItemRandomizer::EvaluateRandomizerRow(FString(range)));
            EXPECT_GE(value, 2.0f) << range;
            EXPECT_LE(value, 5.0f) << range;
        }
    }
    EXPECT_EQ(UQItemRandomizer::EvaluateRandomizerRow(FString("7")), FString("7"));
    EXPECT_EQ(UQItemRandomizer::EvaluateRandomizerRow(FString("")), FString(""));
    // a malformed range stays as written (and the ammunition reader takes its leading number)
    EXPECT_EQ(UQItemRandomizer::EvaluateRandomizerRow(FString("1:2:3")), FString("1:2:3"));
    const FQInvItemRepData record = Randomize(RandomizerTable("[InitialAmmo]\nm_valueRaw=1:2:3\n"));
    EXPECT_EQ(record.m_ammoInMagazine, 1);
}

TEST(QItemRandomizerTest, TheWellKnownRowsFillTheItemRecordAndEveryOtherFieldKeepsItsValue)
{
    // The expected state of the record after one table. A field the row doesn't touch keeps its
    // starting value: count 1, durability 1.0, rarity QIR_None.
    struct FCase
    {
        const char* m_rows;
        uint16 m_count;
        float m_durability;
        EQItemRarity m_rarity;
    };
    // The count drops its fraction (2.9 gives 2) and stops at 65535, the most a uint16 holds,
    // where a plain cast of 99999 would wrap to 34463. Durability is held between 0 and 1, and
    // text that isn't a number reads as 0. Rarity names match after trimming and without regard to
    // case; an unknown name leaves QIR_None. An unknown row such as Flavour changes none of the
    // three fields.
    const FCase cases[] = {
        {"[ItemCount]\nm_valueRaw=2.9\n", 2, 1.0f, QIR_None},
        {"[DurabilityPercentage]\nm_valueRaw=1.5\n", 1, 1.0f, QIR_None},
        {"[DurabilityPercentage]\nm_valueRaw=-3\n", 1, 0.0f, QIR_None},
        {"[DurabilityPercentage]\nm_valueRaw=worn\n", 1, 0.0f, QIR_None},
        {"[BaseWeaponRarity]\nm_valueRaw=\"  Rare  \"\n", 1, 1.0f, QIR_Rare},
        {"[BaseWeaponRarity]\nm_valueRaw=rare\n", 1, 1.0f, QIR_Rare},
        {"[BaseWeaponRarity]\nm_valueRaw=None\n", 1, 1.0f, QIR_None},
        {"[BaseWeaponRarity]\nm_valueRaw=Mythic\n", 1, 1.0f, QIR_None},
        {"[ItemCount]\nm_valueRaw=99999\n", 65535, 1.0f, QIR_None},
        {"[Flavour]\nm_valueRaw=sweet\n", 1, 1.0f, QIR_None},
    };
    for (const FCase& c : cases)
    {
        const FQInvItemRepData record = Randomize(RandomizerTable(c.m_rows));
        EXPECT_EQ(record.m_itemCount, c.m_count) << c.m_rows;
        EXPECT_FLOAT_EQ(record.m_currentDurability, c.m_durability) << c.m_rows;
        EXPECT_EQ(record.m_itemRarity, c.m_rarity) << c.m_rows;
    }
    // Blueprint is read from m_value, an object reference, while MaterialVariation is read as text
    // from m_valueRaw.
    const FQInvItemRepData named = Randomize(RandomizerTable("[Blueprint]\nm_value=/Script/RKGameTests.QTestRandomizedCoin\n[MaterialVariation]\nm_valueRaw=Rusty\n"));
    EXPECT_EQ(named.GetItemBlueprint(), UQTestRandomizedCoin::StaticClass());
    EXPECT_EQ(named.m_materialVariation, FName("Rusty"));
}

TEST(QItemRandomizerTest, ARowNamingALootPoolTakesThePoolsDrawAndRollsItsRange)
{
    UQDataTable* pool = NewObject<UQDataTable>(GetTransientPackage());
    ASSERT_TRUE(pool->ReadFromText("RowStruct=QItemPoolTableRow\n[Few]\nm_itemRaw=2:5\n", "count pool"));
    // The row's own text is 1, outside the pool's 2:5, so a draw that ignored the pool would fail
    // the lower bound.
    UQDataTable* table = RandomizerTable("[ItemCount]\nm_valueRaw=1\n");
    // the pool set by hand: a randomizer row names its table by content path
    table->FindRowOverride<FQItemRandomizerDataTableRow>(FName("ItemCount"), FString())->m_value = pool;
    for (int32 draw = 0; draw < 30; ++draw)
    {
        const FQInvItemRepData record = Randomize(table);
        EXPECT_GE(record.m_itemCount, 2);
        EXPECT_LE(record.m_itemCount, 5);
    }
}

TEST(QItemRandomizerTest, ABaseTableIsReadFirstAndTheDerivedTablesRowsOfTheSameNameWin)
{
    UQDataTable* base = RandomizerTable("[ItemCount]\nm_valueRaw=3\n[MaterialVariation]\nm_valueRaw=Plain\n");
    base->Rename("RT_Base");
    // The base reference starts as None and is set by hand below. ItemCount is left out here so
    // that the 3 can come from the base alone, while MaterialVariation is in both tables to show
    // which one wins.
    UQDataTable* derived = RandomizerTable("[BaseRandomizer]\nm_value=None\n[MaterialVariation]\nm_valueRaw=Gold\n");
    FQItemRandomizerDataTableRow* baseRow = derived->FindRowOverride<FQItemRandomizerDataTableRow>(FName("BaseRandomizer"), FString());
    ASSERT_NE(baseRow, nullptr);
    baseRow->m_value = base;

    // The parameters are kept in the test because they hold the list of row results checked below.
    QLootEvaluationParams params;
    FQLootDefinition definition;
    UQItemRandomizer::GetRandomizedItemData(derived, params, definition, 0);
    EXPECT_EQ(definition.m_lootItemSetup.m_itemCount, 3);
    EXPECT_EQ(definition.m_lootItemSetup.m_materialVariation, FName("Gold"));
    // the derived row took the base row's place in the results
    ASSERT_EQ(params.GetPreviousResults().Num(), 2);
    // The base is read first, giving ItemCount then MaterialVariation. Gold replaces Plain in the
    // second place instead of being appended, and the BaseRandomizer row itself leaves no result,
    // so two entries remain.
    EXPECT_EQ(params.GetPreviousResults()[0].Key, FName("ItemCount"));
    EXPECT_EQ(params.GetPreviousResults()[1].Value.m_value, FString("Gold"));

    // a table that names itself as its base is read once
    baseRow->m_value = derived;
    // Following the reference without a check for tables already read would never end; here the
    // draw returns and the table's own row still applies.
    const FQInvItemRepData again = Randomize(derived);
    EXPECT_EQ(again.m_materialVariation, FName("Gold"));
}

TEST(QItemRandomizerTest, LevelsRoundHalvesUpAndStayWithinTheGameStatesRange)
{
    // the snapshot a task reads stands in for the director and the game state
    auto snapshot = MakeShared<QLootEvaluationSnapshot>();
    snapshot->m_hasDirector = true;
    snapshot->m_maximumLevel = 30;
    // LevelRange is an offset from the player's level. With level 1 the range -2:2 spans -1 to 3,
    // and the lower limit of 1 narrows that to 1 to 3.
    UQDataTable* relative = RandomizerTable("[LevelRange]\nm_valueRaw=-2:2\n");
    for (int32 draw = 0; draw < 60; ++draw)
    {
        QLootEvaluationParams params;
        params.m_snapshot = snapshot;
        params.m_playerLevel = 1;
        FQLootDefinition definition;
        UQItemRandomizer::GetRandomizedItemData(relative, params, definition, 0);
        EXPECT_GE(definition.m_lootItemSetup.m_itemLevel, 1);
        EXPECT_LE(definition.m_lootItemSetup.m_itemLevel, 3);
    }
    struct FCase
    {
        const char* m_rows;
        int32 m_maximum;
        bool m_director;
        uint16 m_level;
    };
    // In the first case 4.5 rounds up to 5, and the absolute row wins over LevelRange, which would
    // have given 1 + 9 = 10. Then 99 is cut to the maximum of 30 and -4 is raised to 1. Without a
    // director even a valid 7 is ignored and the level stays 0.
    const FCase cases[] = {
        {"[LevelRangeAbs]\nm_valueRaw=4.5\n[LevelRange]\nm_valueRaw=9\n", 30, true, 5},
        {"[LevelRangeAbs]\nm_valueRaw=99\n", 30, true, 30},
        {"[LevelRangeAbs]\nm_valueRaw=-4\n", 30, true, 1},
        {"[LevelRangeAbs]\nm_valueRaw=7\n", 30, false, 0},  // no director: the level stays
    };
    for (const FCase& c : cases)
    {
        auto caseSnapshot = MakeShared<QLootEvaluationSnapshot>();
        caseSnapshot->m_hasDirector = c.m_director;
        caseSnapshot->m_maximumLevel = c.m_maximum;
        QLootEvaluationParams params;
        params.m_snapshot = caseSnapshot;
        params.m_playerLevel = 1;
        FQLootDefinition definition;
        UQItemRandomizer::GetRandomizedItemData(RandomizerTable(c.m_rows), params, definition, 0);
        EXPECT_EQ(definition.m_lootItemSetup.m_itemLevel, c.m_level) << c.m_rows;
    }
}

TEST(QItemRandomizerTest, SlotRowsAddModsWithTheirRarityRows)
{
    // With m_mods at 0 the other two expectations are not checked, since there is no mod to look
    // at.
    struct FCase
    {
        const char* m_rows;
        int32 m_mods;
        bool m_modClass;
        EQItemRarity m_rarity;
    };
    // A row starting with QSlot or QModSlot adds a mod, and the row of the same name ending in
    // _Rarity sets its rarity, Common if absent. A rarity row alone adds nothing, nor does a slot
    // row holding text instead of a class. A class that isn't a weapon modification still adds an
    // entry, but with no blueprint and with its Rare row ignored.
    const FCase cases[] = {
        {"[QSlotBarrel]\nm_value=/Script/RKGame.QWeaponModification\n[QSlotBarrel_Rarity]\nm_valueRaw=Legendary\n", 1, true, QIR_Legendary},
        {"[QModSlotScope]\nm_value=/Script/RKGame.QWeaponModification\n", 1, true, QIR_Common},
        {"[QSlotBarrel_Rarity]\nm_valueRaw=Legendary\n", 0, false, QIR_Common},
        {"[QSlotGrip]\nm_value=/Script/RKGameTests.QTestRandomizedCoin\n[QSlotGrip_Rarity]\nm_valueRaw=Rare\n", 1, false, QIR_Common},
        {"[QSlotEmpty]\nm_valueRaw=nothing\n", 0, false, QIR_Common},
    };
    for (const FCase& c : cases)
    {
        const FQInvItemRepData record = Randomize(RandomizerTable(c.m_rows));
        // This must stop the test on a mismatch, because index 0 is read below.
        ASSERT_EQ(record.m_weaponMods.Num(), c.m_mods) << c.m_rows;
        if (c.m_mods == 0) continue;
        EXPECT_EQ(record.m_weaponMods[0].m_itemRarity, c.m_rarity) << c.m_rows;
        EXPECT_EQ(record.m_weaponMods[0].m_weaponModBlueprint.Get() != nullptr, c.m_modClass) << c.m_rows;
    }
}

TEST(QItemRandomizerTest, TheEvaluationLogTellsHowTheItemCameAboutAndTheDefinitionKeepsIt)
{
    QLootEvaluationParams params;
    // The caller supplies the log; the draw writes into it and hands the definition the same
    // shared object, not a copy.
    params.m_evaluationLog = MakeShared<FQLootEvaluationLog>();
    FQLootDefinition definition;
    // Flavour has an empty value, which the verbose text reports as none.
    UQItemRandomizer::GetRandomizedItemData(RandomizerTable("[ItemCount]\nm_valueRaw=3\n[Flavour]\nm_valueRaw=\n"), params, definition, 0);
    ASSERT_EQ(definition.m_evaluationLog, params.m_evaluationLog);
    EXPECT_TRUE(params.m_evaluationLog->m_log.Contains("ITEM RANDOMIZER EVAULATION"));
    EXPECT_TRUE(params.m_evaluationLog->m_log.Contains("ItemCount : 3"));
    EXPECT_TRUE(params.m_evaluationLog->m_verbose.Contains("Flavour : none"));

    // a table without rows leaves the definition without a share of the log
    UQDataTable* empty = NewObject<UQDataTable>(GetTransientPackage());
    ASSERT_TRUE(empty->ReadFromText("RowStruct=QItemRandomizerDataTableRow\n", "empty.tablesrc"));
    FQLootDefinition untouched;
    // The parameters still carry the log from the first draw, so the null below comes from the
    // table having no rows and not from a missing log.
    UQItemRandomizer::GetRandomizedItemData(empty, params, untouched, 0);
    EXPECT_EQ(untouched.m_evaluationLog, nullptr);
}

// Runs a server with one client, whose pawn is given an inventory, so that adds go through the
// real loot manager and the server's ticks.
class QItemRandomizerAddTest : public FWeaponNetTest
{
protected:
    // The order matters: the server must run for some frames before its pawn is looked up, and the
    // inventory is spawned only if the pawn has none yet. A failed ASSERT here keeps the test body
    // from running, which is what lets Inventory() skip null checks.
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        StartServer(1);
        TickFrames(5);
        AQPawn* pawn = ServerPawn(0);
        ASSERT_NE(pawn, nullptr);
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        ASSERT_NE(pawn->GetInventory(), nullptr);
        TickFrames(2);
    }
    AQInventory* Inventory() const { return ServerPawn(0)->GetInventory(); }
    // Blocks until the running draws finish or the limit of 10.0 passes. It doesn't add the items:
    // callers must tick frames afterwards for the inventory to take the result. The ASSERT leaves
    // this helper only, and the calling test goes on.
    void WaitForLootTasks() const
    {
        const UQLootManager* manager = UQLootManager::GetInstance(Inventory());
        ASSERT_NE(manager, nullptr);
        EXPECT_TRUE(manager->WaitForRunningEvaluations(10.0));
    }
};

TEST_F(QItemRandomizerAddTest, TheServerAddsWhatTheLootManagerDrewAtItsNextTickAndCallsBack)
{
    UQDataTable* table = RandomizerTable("[Blueprint]\nm_value=/Script/RKGameTests.QTestRandomizedCoin\n[ItemCount]\nm_valueRaw=4\n");
    UQTestRandomizerListener* listener = NewObject<UQTestRandomizerListener>(Inventory());
    FQOnInventoryItemAdded callback;
    callback.BindDynamic(listener, &UQTestRandomizerListener::OnItemAdded);

    Inventory()->AddInventoryItemFromItemRandomiserASyncWithCallback(TAssetPtr<UQDataTable>(table), QLR_Rare, callback, false, false, false);
    // the draw is on its way: nothing is held yet, and the owner can tell
    EXPECT_EQ(Inventory()->m_numPendingAsyncOperations, 1);
    EXPECT_EQ(Inventory()->GetInventoryItemCountByBlueprint(UQTestRandomizedCoin::StaticClass()), 0);
    // the test's frames take no time: the worker is given the time a real frame would
    WaitForLootTasks();
    // The finished draw is applied during a tick, so the pending count falls from 1 to 0 and the
    // coins appear here, not while waiting.
    TickFrames(2);
    EXPECT_EQ(Inventory()->m_numPendingAsyncOperations, 0);
    EXPECT_EQ(Inventory()->GetInventoryItemCountByBlueprint(UQTestRandomizedCoin::StaticClass()), 4);
    ASSERT_EQ(listener->m_calledWith.Num(), 1);
    // The callback receives the item as held by the inventory, the same object a lookup by class
    // finds.
    EXPECT_EQ(listener->m_calledWith[0], Inventory()->GetInventoryItemByBlueprint(UQTestRandomizedCoin::StaticClass()));

    // The form without a callback takes the same path; its 4 coins join the 4 already held, giving
    // 8.
    Inventory()->AddInventoryItemFromItemRandomiserASync(TAssetPtr<UQDataTable>(table), QLR_Common, false, false, false, false);
    WaitForLootTasks();
    TickFrames(2);
    EXPECT_EQ(Inventory()->GetInventoryItemCountByBlueprint(UQTestRandomizedCoin::StaticClass()), 8);
}

TEST_F(QItemRandomizerAddTest, AClientsCopyAndATableThatNamesNothingAddNothing)
{
    UQDataTable* table = RandomizerTable("[Blueprint]\nm_value=/Script/RKGameTests.QTestRandomizedCoin\n");
    // The client's own replica of the server's inventory, on which the add must be refused.
    AQInventory* own = FindClientCopy(0, Inventory());
    ASSERT_NE(own, nullptr);
    {
        // Each capture lives in its own block, so a message is looked for only among the lines
        // logged by its own call.
        FLogCapture log;
        own->AddInventoryItemFromItemRandomiserASync(TAssetPtr<UQDataTable>(table), QLR_Common, false, false, false, false);
        EXPECT_TRUE(log.Contains("AQInventory::AddInventoryItemFromItemRandomiserASync: Not called on server!"));
    }
    {
        FLogCapture log;
        // This call is made on the server, so it passes the check for the server and is turned
        // down by the loot manager for lack of a table.
        Inventory()->AddInventoryItemFromItemRandomiserASync(TAssetPtr<UQDataTable>(), QLR_Common, false, false, false, false);
        EXPECT_TRUE(log.Contains("UQLootManager::EvaluateLootDatatableAsync requested with no datatable specified"));
    }
    // Gives an add that was queued by mistake frames in which to show up before the counts are
    // read.
    TickFrames(3);
    EXPECT_EQ(Inventory()->m_numPendingAsyncOperations, 0);
    EXPECT_EQ(Inventory()->GetInventoryItemCountByBlueprint(UQTestRandomizedCoin::StaticClass()), 0);
    EXPECT_EQ(own->GetInventoryItemCountByBlueprint(UQTestRandomizedCoin::StaticClass()), 0);
}
}  // namespace
