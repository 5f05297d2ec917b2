// The inventory actor on real pawns: the player's and the AI's inventory class and network settings,
// the look-ups by class, rarity, index and unique id, the records that follow the items, unique ids
// across the counter's wrap, and destruction with the pawn.
#include "AI/Pawns/QPawnAI.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "CoreUObject/ObjectIterator.h"
#include "Engine/World.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventoryAI.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryPlayer.h"
#include "Pawn/QPawnPlayer.h"

#include <gtest/gtest.h>

namespace
{
// It keeps its base's defaults and is a stacking item: adding 5 to a stack of 10 leaves one item
// and one record with 15.
class UQTestInvCoin : public UQInventoryItem
{
    DECLARE_CLASS(UQTestInvCoin, UQInventoryItem)

public:
    using Super::Super;
};

// A subclass is another item: look-ups by the coin class never find it.
class UQTestInvGoldCoin : public UQTestInvCoin
{
    DECLARE_CLASS(UQTestInvGoldCoin, UQTestInvCoin)

public:
    using Super::Super;
};

class UQTestInvTool : public UQInventoryItem
{
    DECLARE_CLASS(UQTestInvTool, UQInventoryItem)

public:
    // Clearing the flag in the constructor makes it hold for each instance. A request for two
    // tools therefore gives one item with a count of 1, and SetItemCount(3) leaves it at 1.
    explicit UQTestInvTool(const FObjectInitializer& init) : Super(init) { m_isStackable = false; }
};

// Being a consumable, it enters GetConsumableItemsCount, while coins do not. It also serves as a
// class that is absent from an inventory, and as a second item class in the id tests.
class UQTestInvMedkit : public UQInventoryItem_Consumable
{
    DECLARE_CLASS(UQTestInvMedkit, UQInventoryItem_Consumable)

public:
    using Super::Super;
};

class UQTestInvRifle : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestInvRifle, UQInventoryItem_Weapon)

public:
    using Super::Super;
};

// A stack whose limit a test sets.
class UQTestInvLimited : public UQInventoryItem
{
    DECLARE_CLASS(UQTestInvLimited, UQInventoryItem)

public:
    using Super::Super;
    // The limit is read on each call, so a test can change it while a stack already exists.
    int32 GetMaximumItemCount() const override { return s_limit; }
    // One value is shared by all instances and outlives a test, so a test that depends on it sets
    // it first.
    static inline int32 s_limit = 10;
};
}  // namespace

IMPLEMENT_CLASS(UQTestInvCoin, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestInvGoldCoin, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestInvTool, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestInvMedkit, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestInvRifle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestInvLimited, "/Script/RKGameTests", CLASS_None)

class QInventoryTest : public ::testing::Test
{
protected:
    // Each test gets a new world with one player pawn and one AI pawn, both with an inventory. A
    // failed ASSERT here makes gtest skip the test body, so the tests use both inventories without
    // checking them again.
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/InventoryActorMap");
        m_player = m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(0, 0, 100), FRotator::ZeroRotator);
        m_ai = m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(500, 0, 100), FRotator::ZeroRotator);
        ASSERT_NE(m_player, nullptr);
        ASSERT_NE(m_ai, nullptr);
        // The classes must be set before SpawnInventory, which picks the actor class from this
        // field. Left unset, it would spawn the base inventory.
        m_player->m_inventoryBlueprint = AQInventoryPlayer::StaticClass();
        m_ai->m_inventoryBlueprint = AQInventoryAI::StaticClass();
        m_player->SpawnInventory();
        m_ai->SpawnInventory();
        ASSERT_NE(m_player->GetInventory(), nullptr);
        ASSERT_NE(m_ai->GetInventory(), nullptr);
    }
    void TearDown() override
    {
        // The world goes first so that its actors and their items are no longer held when the
        // collection runs. Items that lived on would keep their unique ids, and the id tests
        // depend on which ids are held.
        m_world->DestroyWorld();
        CollectGarbage();
    }
    // Both pawns' inventories, for the cases that hold for each.
    TArray<AQInventory*> Inventories() const { return {m_player->GetInventory(), m_ai->GetInventory()}; }
    // The cast to TSubclassOf lets the tests pass a plain UClass from StaticClass(). For a class
    // that stacks and is already held, the call raises the count of the existing item.
    static UQInventoryItem* Add(AQInventory* inventory, UClass* cls, int32 count)
    {
        return inventory->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(cls), count, false, false, 0, false);
    }
    // A rifle as a record brings it: by class a weapon class is held once, by record up to the
    // inventory's weapon count.
    static UQInventoryItem_Weapon* AddWeapon(AQInventory* inventory, EQItemRarity rarity)
    {
        // Each call brings a separate record with a count of 1, so two calls give two weapons
        // instead of one stack of two. The caller must leave room under m_maximumWeaponCount, or
        // the result may be null.
        FQInvItemRepData record;
        record.m_itemBlueprintAsset = UQTestInvRifle::StaticClass();
        record.m_itemCount = 1;
        UQInventoryItem_Weapon* weapon = Cast<UQInventoryItem_Weapon>(inventory->AddInventoryItemFromReplicatedData(record, false));
        // The rarity is written to the finished item and not to the record, so the look-ups by
        // rarity have to read it from the item.
        if (weapon) weapon->m_weaponRarity = rarity;
        return weapon;
    }

    // These are plain pointers that keep nothing alive. The world holds the actors, so they are
    // valid from SetUp until TearDown destroys it.
    UWorld* m_world = nullptr;
    AQPawnPlayer* m_player = nullptr;
    AQPawnAI* m_ai = nullptr;
};

TEST_F(QInventoryTest, EachPawnGetsItsInventoryClassWithItsNetworkSettings)
{
    struct FCase
    {
        const char* m_name;
        AQPawn* m_pawn;
        UClass* m_class;
        bool m_replicates;
        bool m_loadsOnClient;
    };
    // Only the two network flags and the class differ between the pawns. The remaining
    // expectations in the loop are the same for both, even though the AI's inventory does not
    // replicate.
    const FCase cases[] = {
        {"player", m_player, AQInventoryPlayer::StaticClass(), true, true},
        {"AI: the server's only", m_ai, AQInventoryAI::StaticClass(), false, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        AQInventory* inventory = c.m_pawn->GetInventory();
        EXPECT_EQ(inventory->GetClass(), c.m_class);
        EXPECT_EQ(inventory->GetOwner(), c.m_pawn);
        EXPECT_EQ(inventory->GetQPawn(), c.m_pawn);
        EXPECT_EQ(inventory->GetQPlayerController(), nullptr);  // nobody controls the pawn
        EXPECT_EQ(inventory->GetIsReplicated(), c.m_replicates);
        EXPECT_EQ(inventory->bNetLoadOnClient, c.m_loadsOnClient);
        // With these two flags the owning pawn decides whether the inventory is relevant to a
        // connection, which is why the owner is checked above.
        EXPECT_FALSE(inventory->bAlwaysRelevant);
        EXPECT_TRUE(inventory->bNetUseOwnerRelevancy);
        EXPECT_FLOAT_EQ(inventory->NetUpdateFrequency, 8.0f);
        EXPECT_FLOAT_EQ(inventory->NetPriority, 1.5f);
        // This default leaves room for the two rifles that other tests add without touching the
        // limit.
        EXPECT_EQ(inventory->m_maximumWeaponCount, 1000);
        EXPECT_EQ(inventory->m_currentActivatedEquipSlot, -1);
        EXPECT_FLOAT_EQ(inventory->m_itemActorDestroyDelay, 10.0f);
    }
    // an unset class gives the base inventory
    AQPawnAI* bare = m_world->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), FVector(900, 0, 100), FRotator::ZeroRotator);
    ASSERT_NE(bare, nullptr);
    // The class is cleared explicitly, so the result does not depend on what the pawn sets by
    // default.
    bare->m_inventoryBlueprint = TSubclassOf<AQInventory>();
    bare->SpawnInventory();
    ASSERT_NE(bare->GetInventory(), nullptr);
    EXPECT_EQ(bare->GetInventory()->GetClass(), AQInventory::StaticClass());
}

TEST_F(QInventoryTest, LookUpsMatchTheExactClassAndTheRarityAsked)
{
    for (AQInventory* inventory : Inventories())
    {
        SCOPED_TRACE(*inventory->GetClass()->GetName());
        // The order of these five calls matters, because items keep the order in which they were
        // added: coins at index 0, gold 1, tool 2, common rifle 3, rare rifle 4. The index checks
        // and the "first weapon" case rely on it.
        UQInventoryItem* coins = Add(inventory, UQTestInvCoin::StaticClass(), 10);
        UQInventoryItem* gold = Add(inventory, UQTestInvGoldCoin::StaticClass(), 3);
        UQInventoryItem* tool = Add(inventory, UQTestInvTool::StaticClass(), 2);  // one: it does not stack
        UQInventoryItem_Weapon* common = AddWeapon(inventory, QIR_Common);
        UQInventoryItem_Weapon* rare = AddWeapon(inventory, QIR_Rare);
        ASSERT_NE(coins, nullptr);
        ASSERT_NE(gold, nullptr);
        ASSERT_NE(tool, nullptr);
        ASSERT_NE(common, nullptr);
        ASSERT_NE(rare, nullptr);
        // Five items show that gold did not join the coin stack and that the second rifle did not
        // join the first.
        ASSERT_EQ(inventory->GetNumInventoryItems(), 5);

        struct FCase
        {
            const char* m_name;
            UClass* m_class;
            EQItemRarity m_rarity;
            UQInventoryItem* m_byClass;
        };
        // QIR_None as the asked rarity means no filter, so the rifle case returns the common one,
        // added first. Any other rarity must match the weapon's own, and a coin matches none of
        // them.
        const FCase cases[] = {
            {"exact class", UQTestInvCoin::StaticClass(), QIR_None, coins},
            {"the subclass's own", UQTestInvGoldCoin::StaticClass(), QIR_None, gold},
            {"a base class matches no item of a subclass", UQInventoryItem::StaticClass(), QIR_None, nullptr},
            {"any rarity: the first weapon", UQTestInvRifle::StaticClass(), QIR_None, common},
            {"only the rare one", UQTestInvRifle::StaticClass(), QIR_Rare, rare},
            {"no legendary one", UQTestInvRifle::StaticClass(), QIR_Legendary, nullptr},
            {"no rarity of a coin but none", UQTestInvCoin::StaticClass(), QIR_Common, nullptr},
            {"a class that is no item class", AActor::StaticClass(), QIR_None, nullptr},
            {"no class", nullptr, QIR_None, nullptr},
        };
        for (const FCase& c : cases)
        {
            SCOPED_TRACE(c.m_name);
            // Both look-ups must give the same answer in each case, including null for a missing
            // class or one that is no item class.
            EXPECT_EQ(inventory->GetInventoryItemByClass(c.m_class, c.m_rarity), c.m_byClass);
            EXPECT_EQ(inventory->GetInventoryItemByBlueprint(c.m_class, c.m_rarity), c.m_byClass);
        }
        // The count is that of the exact class: 10 coins, without the 3 gold coins of the
        // subclass. An absent class counts as 0 and is no error.
        EXPECT_EQ(inventory->GetInventoryItemCountByClass(UQTestInvCoin::StaticClass()), 10);
        EXPECT_EQ(inventory->GetInventoryItemCountByBlueprint(UQTestInvGoldCoin::StaticClass()), 3);
        EXPECT_EQ(inventory->GetInventoryItemCountByClass(UQTestInvMedkit::StaticClass()), 0);
        TArray<UQInventoryItem*> rifles;
        // Without a rarity argument the whole class is returned, in the order of the inventory.
        inventory->GetInventoryItemsByClass(UQTestInvRifle::StaticClass(), rifles);
        EXPECT_EQ(rifles, TArray<UQInventoryItem*>({common, rare}));
        TArray<UQInventoryItem*> rares;
        inventory->GetInventoryItemsByClass(UQTestInvRifle::StaticClass(), rares, QIR_Rare);
        EXPECT_EQ(rares, TArray<UQInventoryItem*>({rare}));

        EXPECT_EQ(inventory->GetInventoryItemByIdx(0), coins);
        EXPECT_EQ(inventory->GetInventoryItemByIdx(4), rare);
        // The capture starts here, so only the two bad indices below are counted. With five items
        // the last valid index is 4, so 5 is the first beyond the end, and each bad index logs one
        // error.
        FLogCapture log;
        EXPECT_EQ(inventory->GetInventoryItemByIdx(5), nullptr);
        EXPECT_EQ(inventory->GetInventoryItemByIdx(-1), nullptr);
        EXPECT_EQ(log.Count("AQInventory::GetInventoryItemByIdx: index", "LogQInventory", ELogVerbosity::Error), 2);

        EXPECT_EQ(inventory->GetInventoryItemByUniqueID(tool->m_uniqueItemID), tool);
        EXPECT_EQ(inventory->FindItemByUniqueID(rare->m_uniqueItemID), rare);
        // The id 0 is never given to an item, so it can stand for "no item".
        EXPECT_EQ(inventory->GetInventoryItemByUniqueID(0), nullptr);
    }
}

TEST_F(QInventoryTest, ConsumablesAndSpareWeaponSlotsAreCounted)
{
    AQInventory* inventory = m_player->GetInventory();
    Add(inventory, UQTestInvMedkit::StaticClass(), 4);
    Add(inventory, UQTestInvCoin::StaticClass(), 7);
    // The result adds up the counts of the consumables: 4 medkits in one stack give 4, and the 7
    // coins are left out.
    EXPECT_EQ(inventory->GetConsumableItemsCount(), 4);
    inventory->m_maximumWeaponCount = 1;
    // The spare count is the maximum less the weapons that are not hidden. The steps here give 1 -
    // 0 = 1, then 1 - 2 = -1, then 1 - 1 = 0 once one rifle is hidden.
    EXPECT_EQ(inventory->GetSpareWeaponSlotCount(), 1);
    // The limit is raised only while the two rifles are added, since adding by record stops at the
    // weapon count. Lowering it afterwards removes no weapon, which is how the inventory comes to
    // hold one too many.
    inventory->m_maximumWeaponCount = 2;
    ASSERT_NE(AddWeapon(inventory, QIR_Common), nullptr);
    UQInventoryItem_Weapon* hidden = AddWeapon(inventory, QIR_Common);
    ASSERT_NE(hidden, nullptr);
    inventory->m_maximumWeaponCount = 1;
    EXPECT_EQ(inventory->GetSpareWeaponSlotCount(), -1);  // carrying more than now allowed
    hidden->m_isHidden = true;
    EXPECT_EQ(inventory->GetSpareWeaponSlotCount(), 0);
}

TEST_F(QInventoryTest, EveryItemHasOneRecordThatFollowsItsCount)
{
    for (AQInventory* inventory : Inventories())
    {
        SCOPED_TRACE(*inventory->GetClass()->GetName());
        UQInventoryItem* coins = Add(inventory, UQTestInvCoin::StaticClass(), 10);
        UQInventoryItem* tool = Add(inventory, UQTestInvTool::StaticClass(), 1);
        ASSERT_NE(coins, nullptr);
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(inventory->m_inventoryRepData.m_items.Num(), 2);
        // The record is asked for again after each change below and not read through this pointer,
        // as a change to the array of records may move its elements.
        FQInvItemRepData* record = coins->GetRepData();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_uniqueItemID, coins->m_uniqueItemID);
        EXPECT_EQ(record->m_itemCount, 10);
        EXPECT_EQ(record->m_itemBlueprintAsset.Get(), UQTestInvCoin::StaticClass());
        // the stack grows and shrinks in its record
        Add(inventory, UQTestInvCoin::StaticClass(), 5);
        EXPECT_EQ(coins->GetRepData()->m_itemCount, 15);
        // The return value is the number actually removed: 12 of 15, which leaves 3 in the item
        // and in its record.
        EXPECT_EQ(inventory->RemoveInventoryItemFromClass(UQTestInvCoin::StaticClass(), 12, false), 12);
        EXPECT_EQ(coins->GetRepData()->m_itemCount, 3);
        // an item that leaves takes its record
        EXPECT_EQ(inventory->RemoveInventoryItem(tool, 1, false), 1);
        // The tool has left the inventory, but its object can still be read because no garbage
        // collection has run since. Its id must no longer lead to a record.
        EXPECT_EQ(inventory->FindRepDataIndexByUniqueID(tool->m_uniqueItemID), INDEX_NONE);
        EXPECT_EQ(inventory->m_inventoryRepData.m_items.Num(), 1);
    }
}

TEST_F(QInventoryTest, AStackStaysWithinItsLimitButALoweredLimitTakesNothingAway)
{
    struct FCase
    {
        const char* m_name;
        int32 m_current;
        int32 m_requested;
        int32 m_expected;
    };
    // The expected values follow min(requested, max(limit, current)) with a limit of 10. Asking
    // for 15 gives 10 from an empty stack but 12 from a stack of 12, because the larger of limit
    // and current count is the ceiling.
    const FCase cases[] = {
        {"within the limit", 0, 7, 7},
        {"above the limit: cut to it", 0, 15, 10},
        {"already above: kept", 12, 15, 12},
        {"less than a count above the limit", 12, 5, 5},
        {"emptied", 4, 0, 0},
    };
    AQInventory* inventory = m_player->GetInventory();
    UQInventoryItem* item = Add(inventory, UQTestInvLimited::StaticClass(), 1);
    ASSERT_NE(item, nullptr);
    UQTestInvLimited::s_limit = 10;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The field is written directly because SetItemCount would not let a stack rise to 12. The
        // record does not see this write, so the check below shows that SetItemCount itself brings
        // the record up to date.
        item->m_itemCount = c.m_current;
        item->SetItemCount(c.m_requested);
        EXPECT_EQ(item->m_itemCount, c.m_expected);
        EXPECT_EQ(item->GetRepData()->m_itemCount, c.m_expected);
    }
    // a tool never stacks
    UQInventoryItem* tool = Add(inventory, UQTestInvTool::StaticClass(), 1);
    ASSERT_NE(tool, nullptr);
    tool->SetItemCount(3);
    EXPECT_EQ(tool->m_itemCount, 1);
}

TEST_F(QInventoryTest, PastTheWrapNewIdsSkipIdsLiveItemsStillHold)
{
    AQInventory* player = m_player->GetInventory();
    AQInventory* ai = m_ai->GetInventory();
    // One tool goes into each inventory, so that the search for a free id has to take in live
    // items of both and not just those of the inventory being filled.
    UQInventoryItem* first = Add(player, UQTestInvTool::StaticClass(), 1);
    UQInventoryItem* second = Add(ai, UQTestInvTool::StaticClass(), 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // items made before the counter wrapped hold the low ids
    first->m_uniqueItemID = 1;
    second->m_uniqueItemID = 2;
    // The counter holds the last id given, so 65534 makes 65535 the next one, the highest value
    // that fits in 16 bits.
    UQInventoryItem::SetUniqueIDCounterForTesting(65534);
    // another class: a tool is held once
    UQInventoryItem* last = Add(player, UQTestInvMedkit::StaticClass(), 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_uniqueItemID, 65535);
    UQInventoryItem* wrapped = Add(ai, UQTestInvMedkit::StaticClass(), 1);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->m_uniqueItemID, 3);  // 0 is never given, 1 and 2 are held
    // The search goes on from the id given last, so the call returns 4 and does not begin again at
    // 1.
    EXPECT_EQ(UQInventoryItem::GenerateUniqueID(), 4);
    // a held id further on is skipped as well
    first->m_uniqueItemID = 5;
    EXPECT_EQ(UQInventoryItem::GenerateUniqueID(), 6);
}

TEST_F(QInventoryTest, TheLastIdIsFollowedByOneNeverByZero)
{
    // Items left from earlier tests would still hold ids until they are collected, and a held 1
    // would be skipped.
    CollectGarbage();
    bool oneIsHeld = false;
    // The iterator visits live item objects whatever inventory they belong to, so this checks the
    // precondition for the whole process.
    for (TObjectIterator<UQInventoryItem> it; it; ++it)
        oneIsHeld |= (*it)->m_uniqueItemID == 1;
    ASSERT_FALSE(oneIsHeld);
    UQInventoryItem::SetUniqueIDCounterForTesting(65534);
    EXPECT_EQ(UQInventoryItem::GenerateUniqueID(), 65535);
    EXPECT_EQ(UQInventoryItem::GenerateUniqueID(), 1);
    EXPECT_EQ(UQInventoryItem::GenerateUniqueID(), 2);
}

TEST_F(QInventoryTest, DestroyingThePawnDestroysTheItemActorsItsInventorySpawned)
{
    struct FCase
    {
        const char* m_name;
        bool m_respawnInventory;  // else the pawn goes
    };
    const FCase cases[] = {{"the pawn spawns a new inventory", true}, {"the pawn is destroyed", false}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Each case uses a pawn of its own, so that destroying it does not touch the fixture's
        // player.
        AQPawnPlayer* pawn = m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(0, 300, 100), FRotator::ZeroRotator);
        ASSERT_NE(pawn, nullptr);
        pawn->m_inventoryBlueprint = AQInventoryPlayer::StaticClass();
        pawn->SpawnInventory();
        AQInventory* inventory = pawn->GetInventory();
        ASSERT_NE(inventory, nullptr);
        UQInventoryItem_Weapon* weapon = AddWeapon(inventory, QIR_Common);
        ASSERT_NE(weapon, nullptr);
        FActorSpawnParameters params;
        params.Owner = pawn;
        AQEquippableActor* actor = m_world->SpawnActor<AQEquippableActor>(AQEquippableActor::StaticClass(), params);
        ASSERT_NE(actor, nullptr);
        // With true the call creates the weapon's actor record if there is none, and with false it
        // only searches. The second call therefore proves that the entry was stored and that it
        // carries the actor.
        inventory->FindEquippableActorRecord(weapon->m_uniqueItemID, true)->m_itemActor = actor;
        ASSERT_EQ(inventory->FindEquippableActorRecord(weapon->m_uniqueItemID, false)->m_itemActor, actor);
        if (c.m_respawnInventory)
            pawn->SpawnInventory();
        else
            pawn->Destroy();
        // The old inventory and the actor are only marked at this point. Their memory stays until
        // a collection, so the pointers kept from before can still be read.
        EXPECT_TRUE(inventory->IsPendingKill());
        EXPECT_TRUE(actor->IsPendingKill());
        // The records must be gone as well, so that the dead inventory does not go on pointing at
        // destroyed actors.
        EXPECT_TRUE(inventory->m_inventoryActorData.IsEmpty());
    }
}
