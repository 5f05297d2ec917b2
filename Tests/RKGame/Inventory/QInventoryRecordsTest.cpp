// The inventory's item records: the server keeps one per item and delta-replicates them; clients
// build, update and remove their item objects from them. Over the loopback net driver, a server and
// two clients; the inventory belongs to client 0 through an actor every client sees.
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "TestUtilities/NetTestFixture.h"

#include <gtest/gtest.h>

namespace
{
// Stacks; its records carry a long feat configuration text, so that a record resent shows on the wire.
class UQTestRecordItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestRecordItem, UQInventoryItem)

public:
    // Being stackable means that adding this class again raises the count of the existing item
    // instead of making a second one with its own record.
    explicit UQTestRecordItem(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
    void FillRepData(FQInvItemRepData& r_data) const override
    {
        // The base fills in the item's real data first, and the padding is then added on top of
        // it.
        Super::FillRepData(r_data);
        r_data.m_featConfigs.SetConfigValue("Padding", FString::ChrN(PaddingChars, 'x'));
    }
    // Serves as the yardstick for the byte counts: a frame that sends one whole record must exceed
    // it, and a frame that sends no record body must stay below it.
    static constexpr int32 PaddingChars = 200;
};

// A second class next to the stackable one, so the tests can check that a client builds each item
// from the class in its record.
class UQTestRecordTool : public UQInventoryItem
{
    DECLARE_CLASS(UQTestRecordTool, UQInventoryItem)

public:
    using Super::Super;
};

// Counts the items it heard leave.
class AQTestRecordInventory : public AQInventory
{
    DECLARE_CLASS(AQTestRecordInventory, AQInventory)

public:
    using Super::Super;
    // Notes the id and not the pointer, as the item is on its way out. A null item is noted as 0,
    // which would make the comparisons with real ids fail visibly.
    void OnRemoveItem(UQInventoryItem* removedItem) override { m_removed.Add(removedItem ? removedItem->m_uniqueItemID : 0); }
    TArray<uint16> m_removed;
};
}

IMPLEMENT_CLASS(UQTestRecordItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestRecordTool, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestRecordInventory, "/Script/RKGameTests", CLASS_None)

namespace
{
class QInventoryRecordsTest : public FNetTestFixture
{
protected:
    void SetUp() override
    {
        FNetTestFixture::SetUp();
        // The delegate is static and hears every inventory in the process, the server's included.
        // The net mode check keeps the client copies alone, so m_clientChanges counts what the
        // clients announce.
        m_anyChanged = AQInventory::OnAnyItemChanged.AddLambda([this](AQInventory* inventory, UQInventoryItem* item) {
            if (inventory && inventory->GetNetMode() == NM_Client && item) m_clientChanges.Add(item->m_uniqueItemID);
        });
    }
    void TearDown() override
    {
        // The lambda holds this, so it must be gone before the fixture is. Removing it before the
        // base teardown also keeps changes made during shutdown out of it.
        AQInventory::OnAnyItemChanged.Remove(m_anyChanged);
        FNetTestFixture::TearDown();
    }

    // The inventory of client 0's actor, replicated to both clients.
    AQTestRecordInventory* StartWithAnInventory()
    {
        StartServer(2);
        ANetTestActor* holder = SpawnReplicated<ANetTestActor>();
        // Ownership runs from the inventory to the holder to client 0's controller. This makes
        // client 0 the owner for properties sent to the owner alone, while the replicated holder
        // lets client 1 see the inventory too.
        holder->SetOwner(ServerControllerOf(0));
        FActorSpawnParameters params;
        params.Owner = holder;
        params.bNoFail = true;
        AQTestRecordInventory* inventory = ServerWorld()->SpawnActor<AQTestRecordInventory>(AQTestRecordInventory::StaticClass(), FVector::ZeroVector,
                                                                                           FRotator::ZeroRotator, params);
        // every frame, so that a frame shows what changed in it (the inventory's own rate is a few a second)
        inventory->NetUpdateFrequency = 1000.0f;
        // Lets the empty inventory reach both clients first, so that later frames carry just what
        // a test changes.
        TickFrames(3);
        return inventory;
    }
    AQTestRecordInventory* ClientInventory(int32 client, const AQInventory* inventory) const
    {
        return FindClientCopy(client, static_cast<const AQTestRecordInventory*>(inventory));
    }
    // Accepts a missing copy and returns null for it. A test that expects null should therefore
    // also check that the copy itself exists, as an absent inventory looks the same here.
    static UQInventoryItem* ItemOf(const AQInventory* inventory, uint16 id) { return inventory ? inventory->GetInventoryItemByUniqueID(id) : nullptr; }

    FDelegateHandle m_anyChanged;
    // Ids from both clients in one list without saying whose they are, so a change that each
    // client announces once appears twice.
    TArray<uint16> m_clientChanges;
};

TEST_F(QInventoryRecordsTest, EveryClientTheInventoryIsRelevantToBuildsOneItemPerRecord)
{
    AQTestRecordInventory* inventory = StartWithAnInventory();
    UQInventoryItem* coins = inventory->AddInventoryItemFromClass(UQTestRecordItem::StaticClass(), 5, false, false, 0, false);
    UQInventoryItem* tool = inventory->AddInventoryItemFromClass(UQTestRecordTool::StaticClass(), 1, false, false, 0, false);
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(tool, nullptr);
    // Checked before any frame runs: the server writes the records while adding the items, not
    // when it replicates.
    EXPECT_EQ(inventory->m_inventoryRepData.m_items.Num(), 2);
    TickFrames(2);

    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        const AQTestRecordInventory* copy = ClientInventory(client, inventory);
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(copy->GetInventoryItems().Num(), 2);
        // The server's id is used to look on the client. It is the one link between the two
        // objects, since each client creates its own item from the record.
        const UQInventoryItem* clientCoins = ItemOf(copy, coins->m_uniqueItemID);
        ASSERT_NE(clientCoins, nullptr);
        EXPECT_EQ(clientCoins->GetClass(), UQTestRecordItem::StaticClass());
        EXPECT_EQ(clientCoins->m_itemCount, 5);
        // The client's item must live inside the client's own copy of the inventory, not in the
        // server's, although both worlds share this process.
        EXPECT_EQ(clientCoins->GetOuter(), copy);
        ASSERT_NE(ItemOf(copy, tool->m_uniqueItemID), nullptr);
        EXPECT_EQ(ItemOf(copy, tool->m_uniqueItemID)->GetClass(), UQTestRecordTool::StaticClass());
    }
    // replicated again, nothing new appears
    TickFrames(5);
    EXPECT_EQ(ClientInventory(0, inventory)->GetInventoryItems().Num(), 2);
}

TEST_F(QInventoryRecordsTest, AChangedCountReachesTheClientsAndIsAnnounced)
{
    AQTestRecordInventory* inventory = StartWithAnInventory();
    UQInventoryItem* coins = inventory->AddInventoryItemFromClass(UQTestRecordItem::StaticClass(), 5, false, false, 0, false);
    TickFrames(2);
    // Drops the announcements caused by the first arrival of the item, so that the list holds just
    // those of the count change.
    m_clientChanges.Reset();

    inventory->AddInventoryItemFromClass(UQTestRecordItem::StaticClass(), 3, false, false, 0, false);
    // Adding 3 to the stack of 5 gives 8 in the same record. The false asks for a plain lookup: a
    // test that marked the record dirty would itself cause the update it is waiting for.
    EXPECT_EQ(inventory->FindRepDataByUniqueID(coins->m_uniqueItemID, false)->m_itemCount, 8);
    TickFrames(2);
    EXPECT_EQ(ItemOf(ClientInventory(0, inventory), coins->m_uniqueItemID)->m_itemCount, 8);
    EXPECT_EQ(ItemOf(ClientInventory(1, inventory), coins->m_uniqueItemID)->m_itemCount, 8);
    // each client announced the one change once
    EXPECT_EQ(m_clientChanges, (TArray<uint16>{coins->m_uniqueItemID, coins->m_uniqueItemID}));

    // Part of the stack goes, 8 - 2 = 6, so the item and its record stay and the change travels as
    // an update.
    inventory->RemoveInventoryItem(coins, 2, false);
    TickFrames(2);
    EXPECT_EQ(ItemOf(ClientInventory(0, inventory), coins->m_uniqueItemID)->m_itemCount, 6);
}

TEST_F(QInventoryRecordsTest, ARemovedRecordRemovesTheClientsItemAndIsAnnounced)
{
    AQTestRecordInventory* inventory = StartWithAnInventory();
    UQInventoryItem* coins = inventory->AddInventoryItemFromClass(UQTestRecordItem::StaticClass(), 5, false, false, 0, false);
    UQInventoryItem* tool = inventory->AddInventoryItemFromClass(UQTestRecordTool::StaticClass(), 1, false, false, 0, false);
    // Copied now because the whole stack is removed below, and the item should not be read after
    // that.
    const uint16 coinsId = coins->m_uniqueItemID;
    TickFrames(2);
    m_clientChanges.Reset();

    // Taking all 5 of 5 removes the item together with its record, and the return value is the
    // number actually taken.
    EXPECT_EQ(inventory->RemoveInventoryItem(coins, 5, false), 5);
    EXPECT_EQ(inventory->FindRepDataIndexByUniqueID(coinsId), INDEX_NONE);
    TickFrames(2);
    for (int32 client = 0; client < 2; ++client)
    {
        SCOPED_TRACE(client);
        const AQTestRecordInventory* copy = ClientInventory(client, inventory);
        EXPECT_EQ(ItemOf(copy, coinsId), nullptr);
        ASSERT_EQ(copy->GetInventoryItems().Num(), 1);
        EXPECT_EQ(copy->GetInventoryItems()[0]->m_uniqueItemID, tool->m_uniqueItemID);
        // Exactly one removal per client; a record handled twice would add the id a second time.
        EXPECT_EQ(copy->m_removed, TArray<uint16>{coinsId});
    }
    // A removal is announced through the same delegate as a change, once by each client.
    EXPECT_EQ(m_clientChanges, (TArray<uint16>{coinsId, coinsId}));
}

TEST_F(QInventoryRecordsTest, AChangeOfOneItemSendsThatRecordAlone)
{
    AQTestRecordInventory* inventory = StartWithAnInventory();
    // thirty stacks of their own (a stack class stacks: each gets its record by hand)
    TArray<UQInventoryItem*> items;
    for (int32 i = 0; i < 30; ++i)
    {
        UQInventoryItem* item = NewObject<UQInventoryItem>(inventory, UQTestRecordItem::StaticClass());
        // The id must be set before the item is published, because the record is later found by
        // it; UpdateItemRecord and the client lookups depend on it.
        item->m_uniqueItemID = UQInventoryItem::GenerateUniqueID();
        inventory->m_inventoryItems.Add(item);
        inventory->PublishItemRecord(item);
        items.Add(item);
    }
    UNetConnection* connection = ServerConnectionOf(0);
    connection->CurrentNetSpeed = 0;  // no send budget: a frame sends what changed in it
    TickFrames(3);
    // All thirty must have arrived before anything is measured, or late first sends would be
    // counted as part of a change.
    ASSERT_EQ(ClientInventory(0, inventory)->GetInventoryItems().Num(), 30);

    uint64 before = connection->OutBytes;
    Tick();
    // The traffic of a frame in which no record changes. It is subtracted from each later
    // measurement, leaving the bytes that the records themselves cost.
    const uint64 idle = connection->OutBytes - before;

    // every record once more
    before = connection->OutBytes;
    for (UQInventoryItem* item : items)
    {
        // The new count differs from the one sent before, so each of the thirty records has
        // something to send, and this frame gives the upper mark for the comparison.
        item->m_itemCount = 2;
        inventory->UpdateItemRecord(item);
    }
    Tick();
    const uint64 allRecords = connection->OutBytes - before - idle;

    TArray<int32> keys;
    // The keys are copied before the change, as the records are modified in place. Afterwards the
    // key at index 17 must be one higher and the other 29 the same.
    for (const FQInvItemRepData& record : inventory->m_inventoryRepData.m_items) keys.Add(record.ReplicationKey);
    before = connection->OutBytes;
    items[17]->m_itemCount = 9;
    inventory->UpdateItemRecord(items[17]);
    Tick();
    const uint64 oneChange = connection->OutBytes - before - idle;

    EXPECT_EQ(ItemOf(ClientInventory(0, inventory), items[17]->m_uniqueItemID)->m_itemCount, 9);
    // The neighbour still has the 2 from the previous round, so the update of item 17 did not
    // spill over to it.
    EXPECT_EQ(ItemOf(ClientInventory(0, inventory), items[16]->m_uniqueItemID)->m_itemCount, 2);
    // only that record's key moved
    for (int32 i = 0; i < 30; ++i) EXPECT_EQ(inventory->m_inventoryRepData.m_items[i].ReplicationKey, keys[i] + (i == 17 ? 1 : 0)) << i;
    // one record (its padding and header), nowhere near the thirty
    EXPECT_GT(oneChange, static_cast<uint64>(UQTestRecordItem::PaddingChars));
    // One record out of thirty is about a thirtieth of the full traffic; the limit of a tenth
    // leaves room for headers without letting a resend of several records pass.
    EXPECT_LT(oneChange, allRecords / 10);

    before = connection->OutBytes;
    // The count has been 2 since all records were updated, so taking 2 empties the stack and
    // removes the record.
    EXPECT_EQ(inventory->RemoveInventoryItem(items[3], 2, false), 2);
    Tick();
    const uint64 oneRemoval = connection->OutBytes - before - idle;
    // Less than the padding of a single record: a removal names what is gone and does not resend
    // the records that remain, not even the one moved within the array.
    EXPECT_LT(oneRemoval, static_cast<uint64>(UQTestRecordItem::PaddingChars));
    EXPECT_EQ(ClientInventory(0, inventory)->GetInventoryItems().Num(), 29);
}

TEST_F(QInventoryRecordsTest, PendingOperationsAreTheOwnersAlone)
{
    AQTestRecordInventory* inventory = StartWithAnInventory();
    // Set on the server before anything else is added, so that it goes out in the same frames as
    // the tool's record.
    inventory->m_numPendingAsyncOperations = 3;
    inventory->AddInventoryItemFromClass(UQTestRecordTool::StaticClass(), 1, false, false, 0, false);
    TickFrames(2);
    EXPECT_EQ(ClientInventory(0, inventory)->m_numPendingAsyncOperations, 3);
    // Client 1 keeps the default 0. The record it receives below shows that it does get updates of
    // this inventory, so the 0 is not merely a copy that was left out.
    EXPECT_EQ(ClientInventory(1, inventory)->m_numPendingAsyncOperations, 0);
    // the records themselves go to both
    EXPECT_EQ(ClientInventory(1, inventory)->GetInventoryItems().Num(), 1);
}

TEST_F(QInventoryRecordsTest, ARecordWithoutALoadedItemClassMakesNoItem)
{
    AQTestRecordInventory* inventory = StartWithAnInventory();
    FQInvItemRepData& record = inventory->m_inventoryRepData.m_items.Emplace_GetRef();
    // A real id, so that the missing class is the one thing wrong with this record; the case
    // without an id has its own test below.
    record.m_uniqueItemID = 4000;
    record.m_itemCount = 2;
    // Must come before the next add: that may grow the array and move its elements, which would
    // leave this reference dangling.
    inventory->m_inventoryRepData.MarkItemDirty(record);
    inventory->AddInventoryItemFromClass(UQTestRecordTool::StaticClass(), 1, false, false, 0, false);
    m_log.Clear();
    TickFrames(2);
    const AQTestRecordInventory* copy = ClientInventory(0, inventory);
    // The client keeps both records and builds one item. The record without a class waits in the
    // array instead of being thrown out, and it must not stop the other one from being built.
    ASSERT_EQ(copy->m_inventoryRepData.m_items.Num(), 2);
    ASSERT_EQ(copy->GetInventoryItems().Num(), 1);
    EXPECT_EQ(copy->GetInventoryItems()[0]->GetClass(), UQTestRecordTool::StaticClass());
    // A class that is not there is an expected state for a client, so it is passed over without a
    // message.
    EXPECT_FALSE(m_log.Contains("AQInventory::", "LogQInventory"));
}

TEST_F(QInventoryRecordsTest, AClientDropsARecordWithoutUniqueID)
{
    AQTestRecordInventory* inventory = StartWithAnInventory();
    FQInvItemRepData& record = inventory->m_inventoryRepData.m_items.Emplace_GetRef();
    // The class is given and the id left out, the reverse of the test above, so the class can not
    // be the reason that no item is made.
    record.m_itemBlueprintAsset = UQTestRecordTool::StaticClass();
    inventory->m_inventoryRepData.MarkItemDirty(record);
    TickFrames(2);
    const AQTestRecordInventory* copy = ClientInventory(0, inventory);
    // Dropping concerns the item: the replicated record remains in the client's array, but no item
    // is built from it and a warning is logged.
    ASSERT_EQ(copy->m_inventoryRepData.m_items.Num(), 1);
    EXPECT_TRUE(copy->GetInventoryItems().IsEmpty());
    EXPECT_TRUE(m_log.Contains("without a unique id is dropped", "LogQInventory", ELogVerbosity::Warning));
}

// ---- without the network ---------------------------------------------------------------------
class QInventoryRecordLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A bare world without a net driver; these tests look at the record arrays directly and
        // need no frames. The inventory is an actor of this world and goes with it in TearDown.
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/InventoryRecordsMap");
        m_inventory = m_world->SpawnActor<AQInventory>();
        ASSERT_NE(m_inventory, nullptr);
    }
    void TearDown() override { m_world->DestroyWorld(); }

    UWorld* m_world = nullptr;
    AQInventory* m_inventory = nullptr;
};

TEST_F(QInventoryRecordLookupTest, TheArrayKnowsItsInventory)
{
    // The link back to the inventory is there as soon as the actor is spawned, before any record
    // exists.
    EXPECT_EQ(m_inventory->m_inventoryRepData.m_owningInventory, m_inventory);
    EXPECT_TRUE(m_inventory->m_inventoryRepData.m_items.IsEmpty());
}

TEST_F(QInventoryRecordLookupTest, MarkingARecordDirtyGivesItAnIdentityAndANewKey)
{
    UQInventoryItem* item = m_inventory->AddInventoryItemFromClass(UQTestRecordTool::StaticClass(), 1, false, false, 0, false);
    ASSERT_NE(item, nullptr);
    FQInvItemRepData* record = m_inventory->FindRepDataByUniqueID(item->m_uniqueItemID, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_itemBlueprintAsset.Get(), UQTestRecordTool::StaticClass());
    // Copied as plain numbers, because record points at the live element and its fields change
    // with each marking.
    const int32 id = record->ReplicationID;
    const int32 key = record->ReplicationKey;
    const int32 arrayKey = m_inventory->m_inventoryRepData.ArrayReplicationKey;
    EXPECT_NE(id, INDEX_NONE);

    // looking without marking changes nothing
    m_inventory->FindRepDataByUniqueID(item->m_uniqueItemID, false);
    EXPECT_EQ(record->ReplicationKey, key);
    // The flag marks the found record dirty. The identity stays, so receivers see an update of a
    // known record, while the key of the record and that of the array each go up by one.
    m_inventory->FindRepDataByUniqueID(item->m_uniqueItemID, true);
    EXPECT_EQ(record->ReplicationID, id);
    EXPECT_EQ(record->ReplicationKey, key + 1);
    EXPECT_EQ(m_inventory->m_inventoryRepData.ArrayReplicationKey, arrayKey + 1);

    // An unknown id gives null even when marking is asked for; the lookup does not create a
    // record.
    EXPECT_EQ(m_inventory->FindRepDataByUniqueID(0xFFFF, true), nullptr);
    EXPECT_EQ(m_inventory->FindRepDataIndexByUniqueID(0xFFFF), INDEX_NONE);
}

TEST_F(QInventoryRecordLookupTest, AnItemIsPublishedOnce)
{
    UQInventoryItem* item = m_inventory->AddInventoryItemFromClass(UQTestRecordTool::StaticClass(), 1, false, false, 0, false);
    ASSERT_NE(item, nullptr);
    // Adding the item has already published it, so a second call must find the existing record and
    // not append another under the same id.
    m_inventory->PublishItemRecord(item);
    EXPECT_EQ(m_inventory->m_inventoryRepData.m_items.Num(), 1);
}

TEST_F(QInventoryRecordLookupTest, ActorRecordsAreMadeOnRequestAndTheLastFillsARemovedOnesPlace)
{
    // Without the flag a missing record is reported as null and not created. With it, the ids 1, 2
    // and 3 get their places in that order.
    EXPECT_EQ(m_inventory->FindEquippableActorRecord(1, false), nullptr);
    for (uint16 id : {1, 2, 3}) ASSERT_NE(m_inventory->FindEquippableActorRecord(id, true), nullptr);
    // Asking with the flag again returns the existing element at index 1, so the count stays at
    // three.
    EXPECT_EQ(m_inventory->FindEquippableActorRecord(2, true), &m_inventory->m_inventoryActorData[1]);
    EXPECT_EQ(m_inventory->m_inventoryActorData.Num(), 3);
    EXPECT_EQ(m_inventory->m_inventoryActorData[0].m_itemActor, nullptr);

    // The records 1, 2, 3 become 3, 2: the last moves into the gap instead of all others shifting
    // down. Order is not kept, and an index or pointer taken before a removal may then mean
    // another record.
    m_inventory->RemoveEquippableActorRecord(1);
    ASSERT_EQ(m_inventory->m_inventoryActorData.Num(), 2);
    EXPECT_EQ(m_inventory->m_inventoryActorData[0].m_uniqueItemID, 3);
    EXPECT_EQ(m_inventory->m_inventoryActorData[1].m_uniqueItemID, 2);
    // Removing an id that has no record leaves the array as it is.
    m_inventory->RemoveEquippableActorRecord(9);
    EXPECT_EQ(m_inventory->m_inventoryActorData.Num(), 2);
}

TEST_F(QInventoryRecordLookupTest, ALeavingItemTakesItsRecordAndActorRecord)
{
    UQInventoryItem* item = m_inventory->AddInventoryItemFromClass(UQTestRecordTool::StaticClass(), 1, false, false, 0, false);
    ASSERT_NE(item, nullptr);
    // Created by hand, so that the test can see it leave together with the item.
    m_inventory->FindEquippableActorRecord(item->m_uniqueItemID, true);
    const int32 arrayKey = m_inventory->m_inventoryRepData.ArrayReplicationKey;
    EXPECT_EQ(m_inventory->RemoveInventoryItem(item, 1, false), 1);
    EXPECT_TRUE(m_inventory->m_inventoryRepData.m_items.IsEmpty());
    EXPECT_TRUE(m_inventory->m_inventoryActorData.IsEmpty());
    // The array is empty and has no record left to carry a changed key, so the array's own key
    // must change for the removal to be noticed by replication.
    EXPECT_NE(m_inventory->m_inventoryRepData.ArrayReplicationKey, arrayKey);
}
}

namespace
{
TEST(QInvItemRepArrayTest, TakingAnotherArraysRecordsIsAChangeUnderNewIds)
{
    // a container hands its records to a player's array again and again: each hand-over must show
    FQInvItemRepArray source;
    // Default records that were not marked dirty, as a container might hold them; giving them
    // identities is left to the target.
    source.m_items.SetNum(3);
    FQInvItemRepArray target;
    target = source;
    FNetDeltaSerializeInfo identities;
    // Serializing gives the copied records their ids, which are then noted. The same step follows
    // the second assignment, so the two sets can be compared.
    target.NetDeltaSerialize(identities);
    TArray<int32> firstIds;
    for (const FQInvItemRepData& record : target.m_items) firstIds.Add(record.ReplicationID);
    const int32 firstKey = target.ArrayReplicationKey;

    source.m_items[1].m_itemCount = 4;
    // The target holds three records before and after, and just one differs in content. The array
    // key must change even so, and none of the earlier ids may return, so that a receiver does not
    // take a new record for one it already has.
    target = source;
    target.NetDeltaSerialize(identities);
    EXPECT_NE(target.ArrayReplicationKey, firstKey);
    for (int32 i = 0; i < 3; ++i) EXPECT_FALSE(firstIds.Contains(target.m_items[i].ReplicationID)) << i;
    EXPECT_EQ(target.m_items[1].m_itemCount, 4);

    // the copy of an inventory's array belongs to no inventory; an assignment keeps the owner
    FQInvItemRepArray owned;
    // The array's own address stands in as a recognisable non-null pointer. It is not an
    // inventory, so it may be compared but must not be followed.
    owned.m_owningInventory = reinterpret_cast<AQInventory*>(&owned);
    const FQInvItemRepArray copy(owned);
    EXPECT_EQ(copy.m_owningInventory, nullptr);
    // Assignment replaces the records and leaves the owner: the array still belongs to the same
    // inventory, whoever the records came from. Copy construction, as above, starts without an
    // owner.
    owned = source;
    EXPECT_EQ(owned.m_owningInventory, reinterpret_cast<AQInventory*>(&owned));
}
}
