// Items leaving the inventory: removal by instance, class and blueprint, emptying, dropping as a
// pickup (never more than is held), and the owning client's item calls over the loopback network:
// what the server refuses (and so leaves unchanged) and what it accepts.
#include "RKGame/Weapons/WeaponTestSupport.h"
#include "RKGame/Interaction/InteractionSensorTestSupport.h"

#include "Components/BoxComponent.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Engine/SceneComponent.h"
#include "GameFramework/CheatManager.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QItemDataTable.h"
#include "Inventory/QPickup.h"
#include "Loot/QSalvageComponent.h"
#include "Net/NetLogLimiter.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/TestGeometry.h"

#include <functional>

namespace
{
// Lies on the ground with a small box as its root.
class AQTestRemovalPickup : public AQPickup
{
    DECLARE_CLASS(AQTestRemovalPickup, AQPickup)

public:
    explicit AQTestRemovalPickup(const FObjectInitializer& init) : Super(init)
    {
        // The box has to be the root: the pickup's actor location is then the box's location,
        // which the drop tests measure. The extent is a half size, so the box is 10 units on a
        // side.
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Box");
        SetRootComponent(box);
        box->SetBoxExtent(FVector(5.0f, 5.0f, 5.0f), false);
        // Without replication a client would have no copy of the pickup, and FindClientCopy would
        // give the tests nothing to name in their calls.
        bReplicates = true;
    }
};

// Stacks and drops as a replicated pickup spawned on the server.
class UQTestRemovalCoin : public UQInventoryItem
{
    DECLARE_CLASS(UQTestRemovalCoin, UQInventoryItem)

public:
    explicit UQTestRemovalCoin(const FObjectInitializer& init) : Super(init)
    {
        // Stacking puts repeated adds into one item with one id, so the tests can follow a count
        // through a single record.
        m_isStackable = true;
        // The warnings expected by the quantity cases print this name ("item Coin"), while the
        // refusals of client calls print the class name QTestRemovalCoin. Renaming either one
        // breaks a different set of expected texts.
        m_itemName = FName("Coin");
        m_pickupToSpawn = TAssetSubclassOf<AActor>(AQTestRemovalPickup::StaticClass());
        // The tests look for pickups in the server's world only, directly after the drop, so the
        // drop has to spawn there.
        m_spawnDroppedPickupOnServer = true;
    }
};

// What a coin salvages into.
class UQTestRemovalMetal : public UQInventoryItem
{
    DECLARE_CLASS(UQTestRemovalMetal, UQInventoryItem)

public:
    explicit UQTestRemovalMetal(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};

// Names no pickup.
class UQTestRemovalTool : public UQInventoryItem
{
    DECLARE_CLASS(UQTestRemovalTool, UQInventoryItem)

public:
    // With neither a pickup class nor stacking, this item serves as the one that a drop must leave
    // in the inventory, and as a class that is not held.
    explicit UQTestRemovalTool(const FObjectInitializer& init) : Super(init) { m_isStackable = false; }
};

// Has a place of its own in the hands.
class AQTestRemovalActor : public AQEquippableActor
{
    DECLARE_CLASS(AQTestRemovalActor, AQEquippableActor)

public:
    explicit AQTestRemovalActor(const FObjectInitializer& init) : Super(init) { SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root")); }
};

// An equippable item with both an actor for the hand and a pickup for the ground. It therefore
// serves the tests of the active item as well as those of dropping it.
class UQTestRemovalBlade : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQTestRemovalBlade, UQInventoryItem_Equippable)

public:
    explicit UQTestRemovalBlade(const FObjectInitializer& init) : Super(init)
    {
        // Making the blade active has to yield an actor of this class. The tests move that actor,
        // and check that it is destroyed along with the item.
        m_activeItemActor = AQTestRemovalActor::StaticClass();
        m_pickupToSpawn = TAssetSubclassOf<AActor>(AQTestRemovalPickup::StaticClass());
        m_spawnDroppedPickupOnServer = true;
    }
};

// Another blade class: a class that does not stack is held once.
class UQTestRemovalOtherBlade : public UQTestRemovalBlade
{
    DECLARE_CLASS(UQTestRemovalOtherBlade, UQTestRemovalBlade)

public:
    using Super::Super;
};

// Hears the items that leave.
class AQTestRemovalInventory : public AQInventory
{
    DECLARE_CLASS(AQTestRemovalInventory, AQInventory)

public:
    using Super::Super;
    // Keeps the id, not the pointer, so a test can compare it after the item is gone. A null item
    // is recorded as 0, which would show up as an unexpected entry in the list.
    void OnRemoveItem(UQInventoryItem* removedItem) override { m_removed.Add(removedItem ? removedItem->m_uniqueItemID : 0); }
    TArray<uint16> m_removed;
};

// Counts the change notifications of the inventory it is bound to. It is a UObject because a
// dynamic delegate binds to methods of UObjects.
class UQTestRemovalListener : public UObject
{
    DECLARE_CLASS(UQTestRemovalListener, UObject)

public:
    using Super::Super;
    void OnItemsChanged(AQInventory* inventory, UQInventoryItem* item) { ++m_changes; }
    int32 m_changes = 0;
};
}

IMPLEMENT_CLASS(AQTestRemovalPickup, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestRemovalCoin, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestRemovalTool, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestRemovalMetal, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestRemovalActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestRemovalBlade, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestRemovalOtherBlade, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestRemovalInventory, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestRemovalListener, "/Script/RKGameTests", CLASS_None)

namespace
{
// Fixture with one server and two clients, each player holding an inventory of the recording
// class. Tests act on the server's inventory through Inventory() or on a client's replicated copy
// through Own(), then compare what is held, the replicated records, the pickups in the server's
// world and the log.
class QInventoryRemovalTest : public FWeaponNetTest
{
protected:
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        // the players stand: falling, they would soon be too far for the pickups to reach them
        m_populateServer = [](UWorld& world) { AddTestFloor(*world.PersistentLevel); };
        // The floor callback is set before this call because starting the server is what fills the
        // world. Client 0 is the player under test, and client 1 is the other player whose things
        // must stay out of reach.
        StartServer(2);
        // The pawns exist only once the clients have joined, so the loop below would find null
        // pawns without these frames.
        TickFrames(5);
        for (int32 client = 0; client < 2; ++client)
        {
            AQPawn* pawn = ServerPawn(client);
            ASSERT_NE(pawn, nullptr);
            // The class has to be set before SpawnInventory, which reads it. With another class
            // the cast in Inventory() would give null.
            pawn->m_inventoryBlueprint = AQTestRemovalInventory::StaticClass();
            pawn->SpawnInventory();
            ASSERT_NE(pawn->GetInventory(), nullptr);
        }
        m_listener = NewObject<UQTestRemovalListener>(Inventory());
        // Only the inventory of client 0 is listened to, so changes to the other player's items
        // never move the counter.
        Inventory()->OnItemsChanged.AddDynamic(m_listener, &UQTestRemovalListener::OnItemsChanged);
        // Gives the new inventories time to reach their clients, so that Own() finds a copy from
        // the start of each test.
        TickFrames(3);
    }

    // The server's inventory of that client. The pawn is dereferenced unchecked, so this is for
    // use while the player's pawn exists; the result is null if the pawn holds no inventory of the
    // test class.
    AQTestRemovalInventory* Inventory(int32 client = 0) const { return Cast<AQTestRemovalInventory>(ServerPawn(client)->GetInventory()); }
    // The same inventory as replicated to the client that owns it. The cast to the base type makes
    // the lookup return AQInventory, so item calls made on the result start from the client's
    // side.
    AQInventory* Own(int32 client = 0) const { return FindClientCopy(client, static_cast<const AQInventory*>(Inventory(client))); }
    // Grants items directly on the server, past the checks that client calls meet. For a stackable
    // class already held it returns the existing item with a raised count, not a second one.
    UQInventoryItem* Add(UClass* cls, int32 count, int32 client = 0) const
    {
        return Inventory(client)->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(cls), count, false, false, 0, false);
    }
    // Sums the counts over all items of the class, so stacks of 3 and 2 would read as 5. Nothing
    // held gives 0, which lets tests check for absence without a null test.
    int32 Held(UClass* cls, int32 client = 0) const
    {
        TArray<UQInventoryItem*> items;
        Inventory(client)->GetInventoryItemsByClass(cls, items);
        int32 count = 0;
        for (const UQInventoryItem* item : items) count += item->m_itemCount;
        return count;
    }
    TArray<AQTestRemovalPickup*> Pickups() const
    {
        TArray<AQTestRemovalPickup*> pickups;
        ServerWorld()->GetActorsOfClass(pickups);
        // A destroyed actor can still be listed until it is collected, so actors pending kill are
        // dropped here. An empty result then means that no pickup is left in play.
        pickups.RemoveAll([](const AQTestRemovalPickup* pickup) { return !pickup || pickup->IsPendingKill(); });
        return pickups;
    }
    // A pickup of the item that far before pawn 0, replicated before it returns.
    AQTestRemovalPickup* PlacePickup(UClass* itemClass, int32 count, float distance)
    {
        FActorSpawnParameters params;
        // The spawn must not be refused because something else occupies the place.
        params.bNoFail = true;
        // The offset runs along the world's X axis and starts at the pawn's centre. A distance of
        // 100 therefore lies inside the reach of 400 that the server's refusals mention, and 1000
        // lies well outside it.
        const FVector at = ServerPawn(0)->GetActorLocation() + FVector(distance, 0.0f, 0.0f);
        AQTestRemovalPickup* pickup = ServerWorld()->SpawnActor<AQTestRemovalPickup>(AQTestRemovalPickup::StaticClass(), at, FRotator::ZeroRotator, params);
        // The record is filled in after the spawn, and the frames below carry it to the clients. A
        // test that reads the record from a client's copy depends on that wait.
        pickup->m_inventoryItemRepData.m_itemBlueprintAsset = itemClass;
        pickup->m_inventoryItemRepData.m_itemCount = static_cast<uint16>(count);
        TickFrames(4);
        return pickup;
    }
    // Having a cheat manager on the server's controller is what separates a refused mint from an
    // accepted one in these tests. It is set per controller, so allowing client 0 leaves client 1
    // without.
    void AllowCheats(int32 client)
    {
        APlayerController* controller = ServerControllerOf(client);
        controller->CheatManager = NewObject<UCheatManager>(controller);
    }
    // Counts the refusals of one named call. Tests pass only a telling part of the reason, such as
    // "count 6 of item", so the rest of the message may change freely.
    int32 RefusalLines(const char* call, const FString& reason) const { return CountRefusals("LogQInventory", call, reason); }
    FString WarningLines() const { return WarningText("LogQInventory"); }

    UQTestRemovalListener* m_listener = nullptr;
};

// ---------------------------------------------------------------------------------------------
// removing on the server

TEST_F(QInventoryRemovalTest, APartialRemovalLowersTheStackAndAWholeOneTakesTheItemAndItsRecordAway)
{
    UQInventoryItem* coins = Add(UQTestRemovalCoin::StaticClass(), 5);
    ASSERT_NE(coins, nullptr);
    const uint16 id = coins->m_uniqueItemID;
    // Adding the coins may have notified the listener too. Starting again from 0 makes the count
    // of 1 below belong to the removal alone.
    m_listener->m_changes = 0;

    EXPECT_TRUE(Inventory()->RemoveInventoryItemInstance(coins, 3, false));
    EXPECT_EQ(coins->m_itemCount, 2);
    // The item and its replicated record each carry a count. Both must drop from 5 to 2, because
    // the clients learn the count from the record.
    EXPECT_EQ(Inventory()->FindRepDataByUniqueID(id, false)->m_itemCount, 2);
    EXPECT_EQ(m_listener->m_changes, 1);
    // Lowering a stack is a change but not a departure: OnRemoveItem must stay silent until the
    // last coin goes.
    EXPECT_TRUE(Inventory()->m_removed.IsEmpty());

    // This takes the remaining two, so the item itself goes. From here on the test looks it up by
    // the saved id and no longer touches the coins pointer.
    EXPECT_TRUE(Inventory()->RemoveInventoryItemInstance(coins, 2, false));
    EXPECT_EQ(Inventory()->GetInventoryItemByUniqueID(id), nullptr);
    EXPECT_EQ(Inventory()->FindRepDataIndexByUniqueID(id), INDEX_NONE);
    EXPECT_EQ(Inventory()->m_removed, TArray<uint16>{id});
    // The record's absence has to travel to the client before its copy of the item can disappear.
    TickFrames(3);
    EXPECT_EQ(Own()->GetInventoryItemByUniqueID(id), nullptr);
}

TEST_F(QInventoryRemovalTest, QuantitiesOutsideTheStackAreHandledAsEachOperationSays)
{
    // One way of removing, run against a fresh stack of five coins. Left is what must remain of
    // the five, and Log is the single warning expected, or null where no warning at all may
    // appear.
    struct FCase
    {
        const char* Name;
        std::function<bool(AQInventory*, UQInventoryItem*)> Remove;
        bool Result;
        int32 Left;  // 0: the item is gone
        const char* Log;
    };
    // The two ways of asking for too much differ. By instance, 7 of 5 is cut down to the stack:
    // all five go, the result is true and a warning is logged. By blueprint, 7 of 5 is skipped:
    // the result is false and five remain. Removing 0 by instance counts as success and changes
    // nothing, while -1 is rejected.
    const FCase cases[] = {
        {"nothing", [](AQInventory* inv, UQInventoryItem* item) { return inv->RemoveInventoryItemInstance(item, 0, false); }, true, 5, nullptr},
        {"a negative count", [](AQInventory* inv, UQInventoryItem* item) { return inv->RemoveInventoryItemInstance(item, -1, false); }, false, 5,
         "AQInventory::RemoveInventoryItemInstance: Called with negative quantity!"},
        {"no item", [](AQInventory* inv, UQInventoryItem*) { return inv->RemoveInventoryItemInstance(nullptr, 1, false); }, false, 5,
         "AQInventory::RemoveInventoryItemInstance: attempting to remove a nullptr item"},
        {"more than the stack", [](AQInventory* inv, UQInventoryItem* item) { return inv->RemoveInventoryItemInstance(item, 7, false); }, true, 0,
         "Attempting to remove 7 of item Coin but item count is only 5"},
        {"more than the stack by blueprint",
         [](AQInventory* inv, UQInventoryItem*) { return inv->RemoveInventoryItemByBlueprint(UQTestRemovalCoin::StaticClass(), 7); }, false, 5,
         "AQInventory::RemoveInventoryItemByBlueprint: item Coin has itemCount 5 but 7 requested to remove; skipping"},
        {"a blueprint not held",
         [](AQInventory* inv, UQInventoryItem*) { return inv->RemoveInventoryItemByBlueprint(UQTestRemovalTool::StaticClass(), 1); }, false, 5,
         "AQInventory::RemoveInventoryItemByBlueprint: No item with the given blueprint!"},
        {"no blueprint", [](AQInventory* inv, UQInventoryItem*) { return inv->RemoveInventoryItemByBlueprint(TSubclassOf<UQInventoryItem>(), 1); }, false, 5,
         "AQInventory::RemoveInventoryItemByBlueprint: No blueprint!"},
        {"the stack by blueprint",
         [](AQInventory* inv, UQInventoryItem*) { return inv->RemoveInventoryItemByBlueprint(UQTestRemovalCoin::StaticClass(), 5); }, true, 0, nullptr},
        {"one", [](AQInventory* inv, UQInventoryItem* item) { return inv->RemoveItem(item, false); }, true, 4, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Each case needs exactly five coins. Without emptying first, the leftovers would stack
        // with the new ones: after "one" leaves 4, adding 5 would give 9.
        Inventory()->RemoveAllItems();
        UQInventoryItem* coins = Add(UQTestRemovalCoin::StaticClass(), 5);
        ASSERT_NE(coins, nullptr);
        // Cleared after the setup and just before the removal, so that the counts below hold only
        // what the removal itself logs.
        m_log.Clear();
        EXPECT_EQ(c.Remove(Inventory(), coins), c.Result);
        EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass()), c.Left);
        if (c.Log)
        {
            EXPECT_EQ(m_log.Count(c.Log, "LogQInventory", ELogVerbosity::Warning), 1);
        }
        else
        {
            // Quiet cases are checked for any warning in the category, not just for the texts
            // known to this table.
            EXPECT_TRUE(m_log.Lines("LogQInventory", ELogVerbosity::Warning).IsEmpty());
        }
    }
}

TEST_F(QInventoryRemovalTest, OffTheServerRemovalsAndDropsLogAndChangeNothing)
{
    Add(UQTestRemovalCoin::StaticClass(), 5);
    TickFrames(3);
    AQInventory* own = Own();
    ASSERT_NE(own, nullptr);
    // The client's own copy of the item is passed to the calls below, so they cannot fail merely
    // because the item is unknown to that inventory.
    UQInventoryItem* copy = own->GetInventoryItemByClass(UQTestRemovalCoin::StaticClass());
    ASSERT_NE(copy, nullptr);
    m_log.Clear();
    // Every removal and drop is tried once on the client's copy. Those that return a value must
    // return false, and those that return nothing are judged by the log and the unchanged counts.
    EXPECT_FALSE(own->RemoveInventoryItemInstance(copy, 1, false));
    EXPECT_FALSE(own->RemoveItem(copy, false));
    EXPECT_FALSE(own->RemoveInventoryItemByBlueprint(UQTestRemovalCoin::StaticClass(), 1));
    own->RemoveAllItems();
    own->DropItem(copy, 1);
    own->DropAllItems();
    // Each message must appear exactly once although related calls run side by side. RemoveItem
    // must therefore stop at its own check and not go on to log the message of
    // RemoveInventoryItemInstance as well; the same holds for DropAllItems and DropItem.
    EXPECT_EQ(m_log.Count("AQInventory::RemoveInventoryItemInstance: Not called on server!", "LogQInventory", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count("AQInventory::RemoveItem: Not called on server!", "LogQInventory", ELogVerbosity::Error), 1);
    EXPECT_EQ(m_log.Count("AQInventory::RemoveInventoryItemByBlueprint: Not called on server!", "LogQInventory", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count("AQInventory::RemoveAllItems: not called on server: will have no effect", "LogQInventory", ELogVerbosity::Warning), 1);
    EXPECT_EQ(m_log.Count("AQInventory::DropItem: Not called on server!", "LogQInventory", ELogVerbosity::Error), 1);
    EXPECT_EQ(m_log.Count("AQInventory::DropAllItems: Not called on server!", "LogQInventory", ELogVerbosity::Error), 1);
    // The client's view must not run ahead of the server either, so its copy still shows all five.
    EXPECT_EQ(copy->m_itemCount, 5);
    EXPECT_EQ(own->GetNumInventoryItems(), 1);
    EXPECT_TRUE(Pickups().IsEmpty());
}

TEST_F(QInventoryRemovalTest, RemovingAllItemsEmptiesRecordsActorsAndTheActivatedEquipSlot)
{
    Add(UQTestRemovalCoin::StaticClass(), 5);
    UQInventoryItem_Equippable* blade = Cast<UQInventoryItem_Equippable>(Add(UQTestRemovalBlade::StaticClass(), 1));
    ASSERT_NE(blade, nullptr);
    ASSERT_TRUE(Inventory()->SetActiveItem(blade, -1, true, false));
    AQEquippableActor* actor = blade->GetItemActor();
    ASSERT_NE(actor, nullptr);
    ASSERT_FALSE(Inventory()->m_inventoryActorData.IsEmpty());
    // Set by hand to a value other than -1, so that the check after the removal can tell a reset
    // from a slot that was never activated.
    Inventory()->m_currentActivatedEquipSlot = 2;

    // No frames are ticked between this call and the checks, so the records, the actor data and
    // the item's actor must all be gone when it returns. Nothing may be left to a later tick.
    Inventory()->RemoveAllItems();
    EXPECT_EQ(Inventory()->GetNumInventoryItems(), 0);
    EXPECT_TRUE(Inventory()->m_inventoryRepData.m_items.IsEmpty());
    EXPECT_TRUE(Inventory()->m_inventoryActorData.IsEmpty());
    EXPECT_EQ(Inventory()->m_currentActivatedEquipSlot, -1);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), nullptr);
    EXPECT_TRUE(actor->IsPendingKill()) << "item actors go at once";
    EXPECT_EQ(Inventory()->m_itemActorDestroyDelay, 10.0f) << "the delay is kept for later";
}

TEST_F(QInventoryRemovalTest, RemovingTheHeldItemGivesTheHandBackWhatItHeldBefore)
{
    UQInventoryItem_Equippable* first = Cast<UQInventoryItem_Equippable>(Add(UQTestRemovalBlade::StaticClass(), 1));
    // The second blade needs another class, since adding the first one again would not give a
    // second item to switch to.
    UQInventoryItem_Equippable* second = Cast<UQInventoryItem_Equippable>(Add(UQTestRemovalOtherBlade::StaticClass(), 1));
    ASSERT_TRUE(first && second && first != second);
    // The order matters: making the first active and then the second leaves the first as what the
    // hand held before.
    ASSERT_TRUE(Inventory()->SetActiveItem(first, -1, true, false));
    ASSERT_TRUE(Inventory()->SetActiveItem(second, -1, true, false));
    ASSERT_EQ(Inventory()->GetActiveItem(QIST_MainHand), second);
    // Taken as a baseline, so the checks compare the difference in requests and do not depend on
    // what the setup did.
    const int32 nextRequests = Inventory()->GetNextEquipSlotRequests();

    // The hand can go back to the first blade, so no other slot needs to be asked for and the
    // request count stays where it was.
    EXPECT_TRUE(Inventory()->RemoveItem(second, true));
    EXPECT_EQ(Inventory()->GetActiveItem(QIST_MainHand), first);
    EXPECT_EQ(Inventory()->GetNextEquipSlotRequests(), nextRequests);

    // nothing held before: the next equip slot is asked
    EXPECT_TRUE(Inventory()->RemoveItem(first, true));
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), nullptr);
    EXPECT_EQ(Inventory()->GetNextEquipSlotRequests(), nextRequests + 1);
}

// ---------------------------------------------------------------------------------------------
// dropping

TEST_F(QInventoryRemovalTest, ADropNeverPutsMoreIntoTheWorldThanTheStackHeld)
{
    UQInventoryItem* coins = Add(UQTestRemovalCoin::StaticClass(), 5);
    ASSERT_NE(coins, nullptr);
    // Two of five go to the world and three stay. The pickup's count and the inventory's count are
    // checked together, since a drop is only right if they add up to five.
    Inventory()->DropItem(coins, 2);
    TArray<AQTestRemovalPickup*> pickups = Pickups();
    ASSERT_EQ(pickups.Num(), 1);
    EXPECT_EQ(pickups[0]->GetItemCount(), 2);
    EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass()), 3);

    // seven of the three left: three go, and the pickup carries three
    Inventory()->DropItem(coins, 7);
    pickups = Pickups();
    ASSERT_EQ(pickups.Num(), 2);
    int32 inTheWorld = 0;
    // The counts are summed because the order of the two pickups does not matter here: 2 from the
    // first drop and 3 from the second make the original 5.
    for (const AQTestRemovalPickup* pickup : pickups) inTheWorld += pickup->GetItemCount();
    EXPECT_EQ(inTheWorld, 5) << "as many as the inventory held";
    EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass()), 0);
    EXPECT_TRUE(Inventory()->m_inventoryRepData.m_items.IsEmpty());
}

TEST_F(QInventoryRemovalTest, AStackHoldsNoMoreThanItsRecordCarriesAndADropPutsInTheWorldExactlyWhatLeaves)
{
    UClass* coin = UQTestRemovalCoin::StaticClass();
    // The record's count is a 16-bit number with a maximum of 65535. Two adds of 65000 ask for
    // 130000, which would wrap to 64464 if merely cut to 16 bits; the stack must stop at 65535
    // instead.
    UQInventoryItem* coins = Add(coin, 65000);
    ASSERT_NE(coins, nullptr);
    // what is over stays out: the count held, the record and the client's copy agree
    EXPECT_EQ(Add(coin, 65000), coins);
    EXPECT_EQ(coins->m_itemCount, 65535);
    EXPECT_EQ(Inventory()->FindRepDataByUniqueID(coins->m_uniqueItemID, false)->m_itemCount, 65535);
    // The client builds its count from the replicated record, so checking its copy shows that no
    // larger number was kept on the server alone.
    TickFrames(4);
    const UQInventoryItem* copy = Own()->GetInventoryItemByUniqueID(coins->m_uniqueItemID);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_itemCount, 65535);

    // the whole stack in the world, as one pickup's record says it
    Inventory()->DropAllItems();
    const TArray<AQTestRemovalPickup*> pickups = Pickups();
    ASSERT_EQ(pickups.Num(), 1);
    EXPECT_EQ(pickups[0]->GetItemCount(), 65535);
    EXPECT_EQ(Held(coin), 0);
}

TEST_F(QInventoryRemovalTest, ADroppedItemLiesBeforeTheOwnerAtItsHeightAndOneWithoutPickupStays)
{
    UQInventoryItem* coins = Add(UQTestRemovalCoin::StaticClass(), 1);
    const AQPawn* pawn = ServerPawn(0);
    // Read before the drop, so the distance is measured from where the owner stood when the item
    // left.
    const FVector from = pawn->GetActorLocation();
    Inventory()->DropItem(coins, 1);
    const TArray<AQTestRemovalPickup*> pickups = Pickups();
    ASSERT_EQ(pickups.Num(), 1);
    const FVector at = pickups[0]->GetActorLocation();
    // The distance is 64 units in total and the heights are equal, so all of it lies in the
    // horizontal plane.
    EXPECT_NEAR(FVector::Dist(at, from), 64.0f, 0.01f);
    EXPECT_NEAR(at.Z, from.Z, 0.01f);

    UQInventoryItem* tool = Add(UQTestRemovalTool::StaticClass(), 1);
    m_log.Clear();
    // An item that names no pickup cannot be put into the world, so it has to stay held or it
    // would be lost. The one pickup still counted below is the coin from before.
    Inventory()->DropItem(tool, 1);
    EXPECT_EQ(m_log.Count("AQInventory::DropItem: Attempting to drop an item that has no pickup!", "LogQInventory", ELogVerbosity::Warning), 1);
    EXPECT_EQ(Held(UQTestRemovalTool::StaticClass()), 1);
    EXPECT_EQ(Pickups().Num(), 1);
}

TEST_F(QInventoryRemovalTest, TheActiveItemDropsUnlessItIsSoulboundOrHidden)
{
    UQInventoryItem_Equippable* blade = Cast<UQInventoryItem_Equippable>(Add(UQTestRemovalBlade::StaticClass(), 1));
    ASSERT_NE(blade, nullptr);
    ASSERT_TRUE(Inventory()->SetActiveItem(blade, -1, true, false));
    for (const bool soulbound : {true, false})
    {
        SCOPED_TRACE(soulbound ? "soulbound" : "hidden");
        // Each round sets just one of the two flags: first soulbound without hidden, then hidden
        // without soulbound. Either one must be enough on its own to keep the blade in the hand.
        blade->m_isSoulbound = soulbound;
        blade->m_isHidden = !soulbound;
        Inventory()->DropActiveItem(QIST_MainHand);
        EXPECT_EQ(Inventory()->GetActiveItem(QIST_MainHand), blade);
        EXPECT_TRUE(Pickups().IsEmpty());
    }
    // The last round left only the hidden flag set, so clearing it makes the blade droppable.
    blade->m_isHidden = false;
    // The point is about 55 units from the pawn and 50 above it. That is neither the pawn's own
    // place nor the 64 units at equal height of an ordinary drop, so a drop at the wrong spot
    // would be noticed.
    const FVector held = ServerPawn(0)->GetActorLocation() + FVector(20.0f, 10.0f, 50.0f);
    blade->GetItemActor()->SetActorLocation(held);
    Inventory()->DropActiveItem(QIST_MainHand);
    const TArray<AQTestRemovalPickup*> pickups = Pickups();
    ASSERT_EQ(pickups.Num(), 1);
    EXPECT_EQ(pickups[0]->GetItemClass(), UQTestRemovalBlade::StaticClass());
    EXPECT_NEAR(FVector::Dist(pickups[0]->GetActorLocation(), held), 0.0f, 0.01f) << "where the hand held it";
    EXPECT_EQ(Held(UQTestRemovalBlade::StaticClass()), 0);
    EXPECT_EQ(Inventory()->GetActiveItemActor(QIST_MainHand), nullptr);
}

// ---------------------------------------------------------------------------------------------
// the owning client's calls

TEST_F(QInventoryRemovalTest, TheServerRefusesItemCallsAboutWhatTheCallerDoesNotHoldOrReachAndChangesNothing)
{
    UQInventoryItem* coins = Add(UQTestRemovalCoin::StaticClass(), 5);
    UQInventoryItem* othersCoins = Add(UQTestRemovalCoin::StaticClass(), 5, 1);
    // The three pickups carry different counts, 4, 3 and 2, so the count printed in a refusal
    // tells which pickup the call was about.
    AQTestRemovalPickup* near = PlacePickup(UQTestRemovalCoin::StaticClass(), 4, 100.0f);
    AQTestRemovalPickup* far = PlacePickup(UQTestRemovalCoin::StaticClass(), 3, 1000.0f);
    // in reach, behind a wall on the interaction channel
    AQTestRemovalPickup* behind = PlacePickup(UQTestRemovalCoin::StaticClass(), 2, 300.0f);
    FActorSpawnParameters wallParams;
    wallParams.bNoFail = true;
    // The wall stands at 200, between the pawn and the pickup at 300. The pickup at 100 stays in
    // front of it, so only the far side loses its line of sight and the refusal comes from the
    // wall, not from distance.
    ASSERT_NE(ServerWorld()->SpawnActor<AQTestInteractionWall>(AQTestInteractionWall::StaticClass(), ServerPawn(0)->GetActorLocation() + FVector(200.0f, 0.0f, 0.0f),
                                                                FRotator::ZeroRotator, wallParams),
              nullptr);
    ASSERT_TRUE(coins && othersCoins && near && far && behind);
    TickFrames(3);
    AQInventory* own = Own();
    // A client can name only actors of its own world in a call, so the server's pickups and pawn
    // are looked up as their copies on client 0.
    AQTestRemovalPickup* nearCopy = FindClientCopy(0, near);
    AQTestRemovalPickup* farCopy = FindClientCopy(0, far);
    AActor* pawnCopy = FindClientCopy(0, static_cast<const AActor*>(ServerPawn(0)));
    ASSERT_TRUE(own && nearCopy && farCopy && pawnCopy);
    const uint16 id = coins->m_uniqueItemID;
    const uint16 othersId = othersCoins->m_uniqueItemID;
    // This record is made up from nothing: a real class with a count of 100 that none of the
    // placed pickups carries.
    FQInvItemRepData minted;
    minted.m_itemBlueprintAsset = UQTestRemovalCoin::StaticClass();
    minted.m_itemCount = 100;
    // A true record with only the count raised from 4 to 40. It shows that the server compares the
    // count as well, and does not simply find a pickup of the class and pay out what the client
    // claims.
    FQInvItemRepData wrongCount = near->m_inventoryItemRepData;
    wrongCount.m_itemCount = 40;

    // One call that must be refused, with the name and the part of the reason that the server's
    // log has to show. Reason is an FString because some of the texts contain ids known only at
    // run time.
    struct FCase
    {
        const char* Name;
        std::function<void()> Call;
        const char* CallName;
        FString Reason;
    };
    // The lambdas capture the locals above by reference and run inside this test, while those
    // locals still exist. The cases with othersId depend on player 0 not holding an item under
    // that id.
    const FCase cases[] = {
        {"items from a class without cheats",
         [&] { own->ServerAddInventoryItemFromClass(UQTestRemovalCoin::StaticClass(), 100, false, false, 0, false); }, "ServerAddInventoryItemFromClass",
         "items from nothing without cheats"},
        {"items from a record without cheats", [&] { own->ServerAddInventoryItem(minted, false, false, false); }, "ServerAddInventoryItem",
         "items from nothing without cheats"},
        {"a pickup out of reach", [&] { own->ServerAddInventoryItemFromPickup(far->m_inventoryItemRepData); }, "ServerAddInventoryItemFromPickup",
         "no pickup of 3 QTestRemovalCoin within 400"},
        {"a pickup behind a wall", [&] { own->ServerAddInventoryItemFromPickup(behind->m_inventoryItemRepData); }, "ServerAddInventoryItemFromPickup",
         "no pickup of 2 QTestRemovalCoin within 400 of its pawn in sight"},
        {"a count no pickup carries", [&] { own->ServerAddInventoryItemFromPickup(wrongCount); }, "ServerAddInventoryItemFromPickup",
         "no pickup of 40 QTestRemovalCoin"},
        {"a record no pickup carries", [&] { own->ServerAddInventoryItemFromPickup(minted); }, "ServerAddInventoryItemFromPickup",
         "no pickup of 100 QTestRemovalCoin"},
        {"a pickup it is not taking", [&] { own->ServerDestroyPickupActor(nearCopy); }, "ServerDestroyPickupActor", "is not one it takes"},
        {"an actor that is no pickup", [&] { own->ServerDestroyPickupActor(pawnCopy); }, "ServerDestroyPickupActor", "is not a pickup"},
        {"no actor", [&] { own->ServerDestroyPickupActor(nullptr); }, "ServerDestroyPickupActor", "no actor"},
        {"removing an id not held", [&] { own->ServerRemoveInventoryItemByUniqueID(60000, 1, false); }, "ServerRemoveInventoryItemByUniqueID",
         "ServerRemoveInventoryItemByUniqueName: No item with the given unique ID 60000"},
        {"removing another player's item", [&] { own->ServerRemoveInventoryItemByUniqueID(othersId, 1, false); },
         "ServerRemoveInventoryItemByUniqueID", FString::Printf("No item with the given unique ID %d", othersId)},
        {"removing none", [&] { own->ServerRemoveInventoryItemByUniqueID(id, 0, false); }, "ServerRemoveInventoryItemByUniqueID", "count 0 of item"},
        {"removing a negative count", [&] { own->ServerRemoveInventoryItemByUniqueID(id, -3, false); }, "ServerRemoveInventoryItemByUniqueID",
         "count -3 of item"},
        {"removing more than held", [&] { own->ServerRemoveInventoryItemByUniqueID(id, 6, false); }, "ServerRemoveInventoryItemByUniqueID",
         "count 6 of item"},
        {"removing a class not held", [&] { own->ServerRemoveInventoryItemFromClass(UQTestRemovalTool::StaticClass(), 1, false); },
         "ServerRemoveInventoryItemFromClass", "no item of class QTestRemovalTool"},
        {"removing more of a class than held", [&] { own->ServerRemoveInventoryItemFromClass(UQTestRemovalCoin::StaticClass(), 6, false); },
         "ServerRemoveInventoryItemFromClass", "count 6 of item"},
        {"dropping an id not held", [&] { own->ServerDropItem(othersId, 1); }, "ServerDropItem",
         FString::Printf("AQInventory::Server_DropItem_Implementation: No item with the given ID: %d", othersId)},
        {"dropping none", [&] { own->ServerDropItem(id, 0); }, "ServerDropItem", "count 0 of item"},
        {"dropping more than held", [&] { own->ServerDropItem(id, 6); }, "ServerDropItem", "count 6 of item"},
    };
    // All cases share one setup. That works only because a refusal changes nothing, so the full
    // state is checked after each call and a leak is reported under the case that caused it.
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_log.Clear();
        Send(c.Call);
        EXPECT_EQ(RefusalLines(c.CallName, c.Reason), 1) << *WarningLines();
        EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass()), 5) << "nothing changed";
        EXPECT_EQ(Inventory()->GetNumInventoryItems(), 1);
        EXPECT_EQ(Inventory()->FindRepDataByUniqueID(id, false)->m_itemCount, 5);
        EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass(), 1), 5);
        // The list is compared in the order the pickups were spawned, so placing them differently
        // above means changing this line too.
        EXPECT_EQ(Pickups(), (TArray<AQTestRemovalPickup*>{near, far, behind}));
        EXPECT_EQ(near->GetItemCount(), 4);
        // A refused call must not leave the pickup marked as being taken, or a later honest take
        // of it would be turned away.
        EXPECT_FALSE(Inventory()->IsTakingPickup(near));
    }
}

TEST_F(QInventoryRemovalTest, APickupInReachIsTakenOnceSpentAtOnceAndDestroyedOnlyByTheInventoryTakingIt)
{
    Add(UQTestRemovalCoin::StaticClass(), 5);
    AQTestRemovalPickup* near = PlacePickup(UQTestRemovalCoin::StaticClass(), 4, 100.0f);
    TickFrames(3);
    AQTestRemovalPickup* copy = FindClientCopy(0, near);
    ASSERT_NE(copy, nullptr);

    // the client's own take: its inventory asks the server
    m_log.Clear();
    const FQInvItemRepData record = copy->m_inventoryItemRepData;
    // The result is null because the client adds nothing itself. It only asks the server, and the
    // item arrives later by replication.
    EXPECT_EQ(Own()->AddInventoryItemFromPickup(record), nullptr);
    // The empty call sends nothing of its own. It gives the request made just above the time to
    // reach the server.
    Send([] {});
    // The four from the pickup join the five already held.
    EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass()), 9);
    EXPECT_TRUE(Inventory()->IsTakingPickup(near));
    EXPECT_TRUE(m_log.Lines("LogQInventory", ELogVerbosity::Warning).IsEmpty());

    // taken already: neither this player nor another takes it again, nor may the other destroy it
    Send([&] { Own()->ServerAddInventoryItemFromPickup(record); });
    EXPECT_EQ(RefusalLines("ServerAddInventoryItemFromPickup", "nobody takes"), 1);
    // the other player beside it (its calls run on the server as they would arrive)
    ServerPawn(1)->SetActorLocation(ServerPawn(0)->GetActorLocation() + FVector(0.0f, 50.0f, 0.0f));
    // At 100 units ahead and 50 to the side, the pickup is about 112 units from player 1. He is
    // well inside the reach of 400, so being too far away is not what stops him.
    Send([&] { Inventory(1)->ServerAddInventoryItemFromPickup(near->m_inventoryItemRepData); });
    Send([&] { Inventory(1)->ServerDestroyPickupActor(near); });
    EXPECT_EQ(RefusalLines("ServerDestroyPickupActor", "is not one it takes"), 1);
    // nor does the server's own pick-up hand it out again
    near->PickUp(Cast<AQPlayerController>(ServerControllerOf(0)));
    EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass()), 9);
    EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass(), 1), 0);
    // Being taken and being destroyed are separate steps: after all these attempts the pickup is
    // still there, waiting for the taker's own destroy call.
    EXPECT_FALSE(near->IsPendingKill());
    // spent: hidden at once, so the clients no longer see it (once their channels of it time out)
    EXPECT_TRUE(near->IsHidden());
    // A client's channel for an actor that is no longer relevant stays open for the driver's
    // timeout, so the test waits that long and one second more.
    AdvanceSeconds(ServerDriver()->RelevantTimeout + 1.0f);
    EXPECT_EQ(FindClientCopy(1, near), nullptr);

    // the taker's call to destroy it (his machine sends it with the take) destroys it
    Send([&] { Inventory()->ServerDestroyPickupActor(near); });
    EXPECT_TRUE(Pickups().IsEmpty());
    // The taker must also forget the pickup, so no mark is left for an actor that is gone.
    EXPECT_FALSE(Inventory()->IsTakingPickup(near));
}

TEST_F(QInventoryRemovalTest, APickupTakenThroughItsClientIsSpentForSalvageAndForAnotherPlayerOnceTheTakerIsGone)
{
    // the world salvages a coin into two metal
    AQWorldSettings* settings = Cast<AQWorldSettings>(ServerWorld()->GetWorldSettings(false, false));
    ASSERT_NE(settings, nullptr);
    UQDataTable* items = NewObject<UQDataTable>(settings);
    // The row type comes first, because the table stores its rows in that layout.
    items->SetRowStruct(FQItemDataTable::StaticStruct());
    FQItemDataTable row;
    row.m_metal = 2;
    // The row is named after the item's class without the leading U, which is how the table is
    // keyed for the coin.
    items->AddRow(FName("QTestRemovalCoin"), row);
    settings->m_itemsDataTablePtr = items;
    settings->m_metalInventoryBlueprintPtr = UQTestRemovalMetal::StaticClass();
    UClass* coin = UQTestRemovalCoin::StaticClass();
    UClass* metal = UQTestRemovalMetal::StaticClass();
    AQTestRemovalPickup* coins = PlacePickup(coin, 4, 100.0f);
    TickFrames(3);
    AQTestRemovalPickup* copy = FindClientCopy(0, coins);
    ASSERT_NE(copy, nullptr);
    // Makes sure salvaging is possible before the take. Otherwise the failure expected later could
    // come from a badly set up table and would prove nothing.
    ASSERT_TRUE(coins->CanSalvage());

    // the client's own take: the pickup is spent at once, hidden and offering nothing
    Own()->AddInventoryItemFromPickup(copy->m_inventoryItemRepData);
    Send([] {});
    EXPECT_EQ(Held(coin), 4);
    // A spent pickup still exists, so each way of using it has to be closed: it is hidden, its
    // pick-up interaction is disabled, and salvaging it is tried next.
    EXPECT_TRUE(coins->IsSpent());
    EXPECT_TRUE(coins->IsHidden());
    EXPECT_FALSE(coins->m_interactionComponent->GetPossibleInteraction(coins->m_interactionComponent->FindInteractionIndexByType(QICT_PickUp))->m_enabled);

    // salvaging the same pickup pays nothing
    EXPECT_FALSE(coins->m_salvageComponent->PerformSalvageInternal(ServerPawn(0)));
    EXPECT_EQ(Held(metal), 0);
    EXPECT_EQ(Held(coin), 4);

    // nor does another player beside it once the taker's inventory is gone (his pawn left); the
    // server removes the pickup whose destroy call can no longer come
    ServerPawn(1)->SetActorLocation(ServerPawn(0)->GetActorLocation() + FVector(0.0f, 50.0f, 0.0f));
    // Copied by value, because the pickup is destroyed in the frames below while its record is
    // still needed for the last call.
    const FQInvItemRepData record = coins->m_inventoryItemRepData;
    EXPECT_FALSE(coins->m_salvageComponent->PerformSalvageInternal(ServerPawn(1)));
    // Only the taker's inventory goes, yet the mark of the take was tied to it. The pickup must
    // not become free again when its taker vanishes, so the server has to remove it.
    ServerPawn(0)->GetInventory()->Destroy();
    TickFrames(2);
    EXPECT_TRUE(Pickups().IsEmpty());
    m_log.Clear();
    // Player 1 is in reach and names a record that was true a moment ago. He must still get
    // nothing, neither coins nor metal.
    Send([&] { Inventory(1)->ServerAddInventoryItemFromPickup(record); });
    EXPECT_EQ(RefusalLines("ServerAddInventoryItemFromPickup", "nobody takes"), 1) << *WarningLines();
    EXPECT_EQ(Held(coin, 1), 0);
    EXPECT_EQ(Held(metal, 1), 0);
}

TEST_F(QInventoryRemovalTest, ASoulboundItemIsNotDroppedThroughTheClientsCall)
{
    UQInventoryItem* blade = Add(UQTestRemovalBlade::StaticClass(), 1);
    ASSERT_NE(blade, nullptr);
    // Set on the server's item directly. The client's call carries only an id and a count, so the
    // decision rests on what the server knows about the item.
    blade->m_isSoulbound = true;
    const uint16 id = blade->m_uniqueItemID;
    TickFrames(3);
    m_log.Clear();
    Send([&] { Own()->ServerDropItem(id, 1); });
    EXPECT_EQ(RefusalLines("ServerDropItem", FString::Printf("item %d can not be dropped", static_cast<int32>(id))), 1) << *WarningLines();
    EXPECT_EQ(Held(UQTestRemovalBlade::StaticClass()), 1);
    EXPECT_NE(Inventory()->FindRepDataByUniqueID(id, false), nullptr);
    EXPECT_TRUE(Pickups().IsEmpty());
    // The client must not have dropped its copy in advance, or the two sides would disagree after
    // the refusal.
    EXPECT_NE(Own()->GetInventoryItemByUniqueID(id), nullptr) << "the client still holds it too";
}

TEST_F(QInventoryRemovalTest, TheCallersOwnRemovalsAndDropsAreAcceptedAndCheatsMayMintItems)
{
    UQInventoryItem* coins = Add(UQTestRemovalCoin::StaticClass(), 5);
    const uint16 id = coins->m_uniqueItemID;
    // the dropped pickup asks the world whether its item salvages, so the world has its item table
    AQWorldSettings* settings = Cast<AQWorldSettings>(ServerWorld()->GetWorldSettings(false, false));
    ASSERT_NE(settings, nullptr);
    UQDataTable* items = NewObject<UQDataTable>(settings);
    items->SetRowStruct(FQItemDataTable::StaticStruct());
    // A row with default values is enough here, since the test needs the lookup to find the coin
    // and not to pay anything.
    items->AddRow(FName("QTestRemovalCoin"), FQItemDataTable());
    settings->m_itemsDataTablePtr = items;
    TickFrames(3);
    m_log.Clear();

    // Called on the client's copy but judged on the server. The three calls take 1, 2 and 2 of the
    // five coins, leaving 4, 2 and 0, and each stays within what is held at that moment.
    Send([&] { Own()->RemoveInventoryItemByUniqueID(id, 1, false); });
    EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass()), 4);
    Send([&] { Own()->ServerDropItem(id, 2); });
    EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass()), 2);
    ASSERT_EQ(Pickups().Num(), 1);
    EXPECT_EQ(Pickups()[0]->GetItemCount(), 2);
    Send([&] { Own()->RemoveInventoryFromClassReplicated(UQTestRemovalCoin::StaticClass(), 2, false); });
    EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass()), 0);
    EXPECT_EQ(Inventory()->FindRepDataIndexByUniqueID(id), INDEX_NONE);
    // Covers the whole sequence since the log was cleared: accepted calls must not log a warning.
    EXPECT_TRUE(m_log.Lines("LogQInventory", ELogVerbosity::Warning).IsEmpty());

    AllowCheats(0);
    // The same kind of call that is refused without cheats. Now the seven coins are created from
    // nothing.
    Send([&] { Own()->ServerAddInventoryItemFromClass(UQTestRemovalCoin::StaticClass(), 7, false, false, 0, false); });
    EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass()), 7);
    // a record naming an id that is held already: the new item gets its own
    UQInventoryItem* minted = Inventory()->GetInventoryItemByClass(UQTestRemovalCoin::StaticClass());
    ASSERT_NE(minted, nullptr);
    FQInvItemRepData record;
    record.m_itemBlueprintAsset = UQTestRemovalTool::StaticClass();
    record.m_itemCount = 1;
    // The record claims an id that the coins already use. If the server kept it, two items would
    // share one id and every lookup by id would be ambiguous.
    record.m_uniqueItemID = minted->m_uniqueItemID;
    Send([&] { Own()->ServerAddInventoryItem(record, false, false, false); });
    UQInventoryItem* tool = Inventory()->GetInventoryItemByClass(UQTestRemovalTool::StaticClass());
    ASSERT_NE(tool, nullptr);
    EXPECT_NE(tool->m_uniqueItemID, minted->m_uniqueItemID);
    // Zero must not be handed out either, so the new id has to be a real one as well as a
    // different one.
    EXPECT_NE(tool->m_uniqueItemID, 0);
    EXPECT_TRUE(m_log.Lines("LogQInventory", ELogVerbosity::Warning).IsEmpty());
    // another player's cheats are not this one's
    Send([&] { Own(1)->ServerAddInventoryItemFromClass(UQTestRemovalCoin::StaticClass(), 7, false, false, 0, false); });
    EXPECT_EQ(Held(UQTestRemovalCoin::StaticClass(), 1), 0);
}
}
