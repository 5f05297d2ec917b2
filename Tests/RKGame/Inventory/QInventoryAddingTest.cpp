// Items entering a player's inventory over the loopback network (a server and two clients, the
// inventory client 0's): stacking and the limits of stacks and weapons, the player's own rules
// (scaled amounts, feat triggers, quest contributions, statistics), the follow-up of an add in its
// order, the owning player's HUD messages, menu tab and achievements, and pickups taken by a client
// that reach it through the records.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "Profile/QRKProfileManager.h"
#include "Statistics/LocalPersistentDataSystem/QLocalPersistentDataSystem.h"

#include "Components/BoxComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Engine/SceneComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "GUI/HUD/QHUD.h"
#include "GUI/HUD/QUiTypes.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventoryEquipSlots.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Crafting.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryPlayer.h"
#include "Inventory/QPickup.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Statistics/QStatistics.h"

namespace
{
// What the items, the inventory and the listeners heard, in order.
TArray<FString> GAddingTestEvents;

// Stands in the world as something to take. PlacePickup spawns it on the server and fills in its
// item record, and a client then reads that record from its own copy.
class AQTestAddingPickup : public AQPickup
{
    DECLARE_CLASS(AQTestAddingPickup, AQPickup)

public:
    explicit AQTestAddingPickup(const FObjectInitializer& init) : Super(init)
    {
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Box");
        SetRootComponent(box);
        // The second argument skips the overlap update, which has no use while the object is still
        // being constructed.
        box->SetBoxExtent(FVector(5.0f, 5.0f, 5.0f), false);
        // Without replication no client would get a copy, and the test in which a client takes the
        // pickup would have nothing to pass on.
        bReplicates = true;
    }
};

// Stacks up to six.
class UQTestAddingCoin : public UQInventoryItem
{
    DECLARE_CLASS(UQTestAddingCoin, UQInventoryItem)

public:
    explicit UQTestAddingCoin(const FObjectInitializer& init) : Super(init)
    {
        // The flag lets a second add grow the held item. The limit of six below is what the
        // numbers in the stacking tables are built on.
        m_isStackable = true;
        m_itemName = FName("Coin");
    }
    int32 GetMaximumItemCount() const override { return 6; }
    // Coins are the only test items that write an event when added, so "added 2" in the event list
    // stands for the amount that went in, ahead of whatever the listener notes.
    void OnAdded(int32 numItems, AQInventory* inventory) override { GAddingTestEvents.Add(FString::Printf("added %d", numItems)); }
};

// Does not stack and sets no limit of its own. Adding it by class gives at most one item, and its
// HUD message carries the name without an amount.
class UQTestAddingTool : public UQInventoryItem
{
    DECLARE_CLASS(UQTestAddingTool, UQInventoryItem)

public:
    explicit UQTestAddingTool(const FObjectInitializer& init) : Super(init)
    {
        m_isStackable = false;
        m_itemName = FName("Tool");
    }
};

// Recipes are held once: adding the class again answers the recipe already held. A new one also
// moves the owner's menu to the crafting tab.
class UQTestAddingRecipe : public UQInventoryItem_CraftingRecipe
{
    DECLARE_CLASS(UQTestAddingRecipe, UQInventoryItem_CraftingRecipe)

public:
    explicit UQTestAddingRecipe(const FObjectInitializer& init) : Super(init) { m_itemName = FName("Recipe"); }
};

// Derives from the plain item class as the coin does, so its name is the mark of money it carries.
// It sets no stack limit, and the achievement test brings it to 400 in one stack.
class UQTestAddingMoney : public UQInventoryItem
{
    DECLARE_CLASS(UQTestAddingMoney, UQInventoryItem)

public:
    explicit UQTestAddingMoney(const FObjectInitializer& init) : Super(init)
    {
        m_isStackable = true;
        m_itemName = FName("dollars");
    }
};

// A resource that triggers feats and whose looted amount the pawn's attribute scales.
class UQTestAddingMetal : public UQInventoryItem_Crafting
{
    DECLARE_CLASS(UQTestAddingMetal, UQInventoryItem_Crafting)

public:
    explicit UQTestAddingMetal(const FObjectInitializer& init) : Super(init)
    {
        // Quests are matched against this name, and the feat trigger carries it as its resource
        // name.
        m_itemName = FName("Metal");
        m_isTriggeringFeatsOnResourceGain = true;
        // Names the attribute looked up on the pawn. Tests that never add "TestLootAmount" get the
        // plain amount, so 4 stays 4 in the quest test.
        m_amountIsModifiedByGameplayAttribute = FName("TestLootAmount");
    }
};

// Counts towards the inventory's weapon limit, and names itself on the HUD with the number of
// weapons held and allowed, as in "Rifle 1 / 3".
class UQTestAddingRifle : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestAddingRifle, UQInventoryItem_Weapon)

public:
    explicit UQTestAddingRifle(const FObjectInitializer& init) : Super(init) { m_itemName = FName("Rifle"); }
};

// A second weapon class that is never added. It is only asked about, to show that rifles use up
// the room for other weapons too.
class UQTestAddingPistol : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestAddingPistol, UQInventoryItem_Weapon)

public:
    explicit UQTestAddingPistol(const FObjectInitializer& init) : Super(init) { m_itemName = FName("Pistol"); }
};

// The actor a blade puts into the hand, with a bare scene component as its root. Since it is an
// actor and no item, it also serves as the wrong class in the tests of invalid input.
class AQTestAddingActor : public AQEquippableActor
{
    DECLARE_CLASS(AQTestAddingActor, AQEquippableActor)

public:
    explicit AQTestAddingActor(const FObjectInitializer& init) : Super(init) { SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root")); }
};

// Has a place of its own in the hands.
class UQTestAddingBlade : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQTestAddingBlade, UQInventoryItem_Equippable)

public:
    explicit UQTestAddingBlade(const FObjectInitializer& init) : Super(init)
    {
        // An item with an actor of its own can be drawn, which is why the follow-up of an add
        // activates a blade but not a coin.
        m_activeItemActor = AQTestAddingActor::StaticClass();
        m_itemName = FName("Blade");
    }
};

// Inherits the blade's constructor and with it the actor and the name "Blade". Being a class of
// its own, it can be held next to a blade although adding by class gives one item per class.
class UQTestAddingAxe : public UQTestAddingBlade
{
    DECLARE_CLASS(UQTestAddingAxe, UQTestAddingBlade)

public:
    using Super::Super;
};

// Differs from the blade only by the hidden flag, so a missing slot can have no other cause.
class UQTestAddingHiddenBlade : public UQTestAddingBlade
{
    DECLARE_CLASS(UQTestAddingHiddenBlade, UQTestAddingBlade)

public:
    explicit UQTestAddingHiddenBlade(const FObjectInitializer& init) : Super(init) { m_isHidden = true; }
};

// The bare hands: an item that fills the slots nothing else holds.
class UQTestAddingFists : public UQTestAddingBlade
{
    DECLARE_CLASS(UQTestAddingFists, UQTestAddingBlade)

public:
    using Super::Super;
};

// The player inventory under test, noting two steps of an add in the shared event list so that
// their order can be checked. SetUp installs it on both pawns before their inventories are
// spawned.
class AQTestAddingInventory : public AQInventoryPlayer
{
    DECLARE_CLASS(AQTestAddingInventory, AQInventoryPlayer)

public:
    using Super::Super;
    // Only the event is noted; the base version is not called.
    void ReceiveInventoryItemPickedUp(UQInventoryItem* item) override { GAddingTestEvents.Add("picked up"); }
    bool SetActiveItem(UQInventoryItem* inventoryItem, int32 inSlotWithIndex, bool instant, bool replicateToServer) override
    {
        // The server's inventory and the clients' copies live in one process and would write to
        // the same list. Noting only the authority's calls keeps a client's own activation from
        // disturbing the order.
        if (HasAuthority()) GAddingTestEvents.Add("activate");
        // The call goes on to the base with its arguments unchanged, so noting it does not alter
        // how the item becomes active.
        return Super::SetActiveItem(inventoryItem, inSlotWithIndex, instant, replicateToServer);
    }
};

// Receives the inventory's change broadcast and the callback of an add. It is a UObject because
// dynamic delegates bind to functions of UObjects.
class UQTestAddingListener : public UObject
{
    DECLARE_CLASS(UQTestAddingListener, UObject)

public:
    using Super::Super;
    // Leaves its arguments unchecked; only the moment of the broadcast relative to the item's own
    // event matters.
    void OnItemsChanged(AQInventory* inventory, UQInventoryItem* item) { GAddingTestEvents.Add("items changed"); }
    void OnItemAdded(UQInventoryItem* item)
    {
        GAddingTestEvents.Add("callback");
        m_calledWith = item;
    }
    // The item of the latest callback, so a test can tell that the callback brought the item it
    // was asked for and not merely that it ran.
    UQInventoryItem* m_calledWith = nullptr;
};
}  // namespace

// Each class declared with DECLARE_CLASS above has its line here, and a new test class needs one
// as well. The lines stand outside the unnamed namespace, whose names remain visible in the rest
// of this file.
IMPLEMENT_CLASS(AQTestAddingPickup, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAddingCoin, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAddingTool, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAddingRecipe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAddingMoney, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAddingMetal, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAddingRifle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAddingPistol, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestAddingActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAddingBlade, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAddingAxe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAddingHiddenBlade, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAddingFists, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestAddingInventory, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestAddingListener, "/Script/RKGameTests", CLASS_None)

namespace
{
// Gives each test a running server with two clients and a fresh test inventory on both pawns. The
// helpers take a client index and default to client 0, whose server-side inventory most checks
// look at.
class QInventoryAddingTest : public FWeaponNetTest
{
protected:
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        // The event list is global and outlives a single test, so it is emptied on both ends of
        // one.
        GAddingTestEvents.Reset();
        StartServer(2);
        // The frames let both clients join, since the loop below needs their pawns to exist on the
        // server.
        TickFrames(5);
        for (int32 client = 0; client < 2; ++client)
        {
            AQPawn* pawn = ServerPawn(client);
            // A fatal failure in SetUp keeps the test body from running, so the helpers can use
            // the pawns and inventories without checking them again.
            ASSERT_NE(pawn, nullptr);
            // The class has to be set before SpawnInventory reads it. With another inventory class
            // the cast in Inventory() would answer null.
            pawn->m_inventoryBlueprint = AQTestAddingInventory::StaticClass();
            pawn->SpawnInventory();
            ASSERT_NE(pawn->GetInventory(), nullptr);
        }
        m_listener = NewObject<UQTestAddingListener>(Inventory());
        // Bound on the server's inventory of client 0 only, so changes in the other inventories
        // leave no "items changed" in the list.
        Inventory()->OnItemsChanged.AddDynamic(m_listener, &UQTestAddingListener::OnItemsChanged);
        // Gives the new inventories time to reach the clients, where Own() looks for them.
        TickFrames(3);
    }
    void TearDown() override
    {
        GAddingTestEvents.Reset();
        FWeaponNetTest::TearDown();
    }

    // The server's inventory of the given client, which is the one that decides. Own() is the same
    // inventory as that client sees it.
    AQTestAddingInventory* Inventory(int32 client = 0) const { return Cast<AQTestAddingInventory>(ServerPawn(client)->GetInventory()); }
    // The cast to the base type makes the lookup, and so the answer, one of AQInventory; the tests
    // need nothing of the derived class on the client.
    AQInventory* Own(int32 client = 0) const { return FindClientCopy(client, static_cast<const AQInventory*>(Inventory(client))); }
    // Server() and Local() are two objects for one player: the server's controller, which holds
    // the quests here, and the client's own, which has the HUD.
    AQPlayerController* Server(int32 client = 0) const { return Cast<AQPlayerController>(ServerControllerOf(client)); }
    AQPlayerController* Local(int32 client = 0) const { return Cast<AQPlayerController>(ClientController(client)); }
    AQHUD* ClientHUD(int32 client = 0) const { return Local(client) ? Local(client)->GetQHUD() : nullptr; }
    UQInventoryItem* Add(UClass* cls, int32 count, bool displayEventTracker = false) const
    {
        // The two false flags stand for equipping and activating right away. Tests that want
        // either call the inventory directly.
        return Inventory()->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(cls), count, false, false, 0, displayEventTracker);
    }
    // Answers item objects, not amounts: a stack of six coins is one entry.
    TArray<UQInventoryItem*> ItemsOf(UClass* cls) const
    {
        TArray<UQInventoryItem*> items;
        Inventory()->GetInventoryItemsByClass(cls, items);
        return items;
    }
    // The unique id keeps its default, and tests about ids set it afterwards. The count is
    // narrowed to 16 bits, so it has to lie between 0 and 65535. The class may be null or no item
    // class at all, which the tests of bad records use.
    static FQInvItemRepData RecordOf(UClass* cls, int32 count)
    {
        FQInvItemRepData record;
        record.m_itemBlueprintAsset = cls;
        record.m_itemCount = static_cast<uint16>(count);
        return record;
    }
    // An active quest of the player that collects items its target names.
    FQS_QuestItem* CollectingQuest(FName id, const char* target, uint16 maximum)
    {
        // Quests are added to the server's controller, because contributions are counted where the
        // items are added.
        FQS_QuestItem* quest = Server()->m_questStateComponent->AddQuestItem(id);
        // Every quest starts active. A test that needs an inactive or completed one changes it
        // after this helper returns.
        quest->SetActive(true);
        quest->m_contributionKind = FQS_QuestItem::ItemCollectionContribution;
        quest->m_contributionTargetName = target;
        quest->m_contribution.m_type = EQQuestContributionSystemType::Explicit;
        // The player's own count starts at 0 and stops at this maximum.
        quest->m_contribution.m_maximum = maximum;
        return quest;
    }
    AQTestAddingPickup* PlacePickup(UClass* itemClass, int32 count, float distance)
    {
        FActorSpawnParameters params;
        // Asks the engine to spawn even where its usual conditions would refuse, so that the
        // pickup can be used below without a check.
        params.bNoFail = true;
        // The distance runs along the world's X axis from client 0's pawn, whichever way the pawn
        // faces.
        const FVector at = ServerPawn(0)->GetActorLocation() + FVector(distance, 0.0f, 0.0f);
        AQTestAddingPickup* pickup = ServerWorld()->SpawnActor<AQTestAddingPickup>(AQTestAddingPickup::StaticClass(), at, FRotator::ZeroRotator, params);
        // The record is filled in before the frames run, so that the client's copy already carries
        // it when the helper returns.
        pickup->m_inventoryItemRepData = RecordOf(itemClass, count);
        TickFrames(4);
        return pickup;
    }

    UQTestAddingListener* m_listener = nullptr;
};

// ---------------------------------------------------------------------------------------------
// stacks and limits

TEST_F(QInventoryAddingTest, AnAddTakesOnlyWhatFitsAndAnswersTheItemThatHoldsIt)
{
    // Tells which object an add answers, compared by pointer: growing a stack has to answer the
    // very object held before and not an equal one.
    enum class EAnswer
    {
        Held,  // the item held before
        New,   // a new item object
        None,
    };
    struct FCase
    {
        const char* m_name;
        UClass* m_class;
        int32 m_held;  // added first
        int32 m_add;
        EAnswer m_answer;
        int32 m_countAfter;  // of the first item of the class
        int32 m_itemsAfter;
        bool m_warns;
    };
    UClass* coin = UQTestAddingCoin::StaticClass();
    UClass* tool = UQTestAddingTool::StaticClass();
    UClass* recipe = UQTestAddingRecipe::StaticClass();
    // The fourth column is the amount asked for and the sixth the amount held afterwards. In the
    // first row 3 are held and 5 asked for; the limit of 6 leaves room for 3, so the stack ends at
    // 6 and the other 2 are dropped without a warning.
    const FCase cases[] = {
        {"five onto three of six: three fit", coin, 3, 5, EAnswer::Held, 6, 1, false},
        {"onto a full stack nothing fits", coin, 6, 2, EAnswer::Held, 6, 1, false},
        {"more than a stack holds is cut", coin, 0, 10, EAnswer::New, 6, 1, false},
        {"a first stack", coin, 0, 4, EAnswer::New, 4, 1, false},
        {"a count of 0 adds nothing, quietly", coin, 3, 0, EAnswer::Held, 3, 1, false},
        {"a negative count warns and adds nothing", coin, 3, -2, EAnswer::Held, 3, 1, true},
        {"a negative count without a stack", coin, 0, -1, EAnswer::None, 0, 0, true},
        {"one item that does not stack, whatever the count", tool, 0, 3, EAnswer::New, 1, 1, false},
        {"a second item of a held class that does not stack: nothing", tool, 1, 1, EAnswer::None, 1, 1, false},
        {"a unique recipe held already: the held one, unchanged", recipe, 1, 1, EAnswer::Held, 1, 1, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // The cases share one inventory. Coins left over from the case before would turn "a first
        // stack" into a growing one.
        Inventory()->RemoveAllItems();
        ASSERT_EQ(Inventory()->GetNumInventoryItems(), 0);
        // The starting amount goes in through the same call that is tested, so it has to be one
        // that fits.
        UQInventoryItem* held = c.m_held > 0 ? Add(c.m_class, c.m_held) : nullptr;
        if (c.m_held > 0)
        {
            ASSERT_NE(held, nullptr);
        }
        // Cleared after the starting add, so that the warnings counted below belong to the tested
        // add alone.
        m_log.Clear();

        UQInventoryItem* answer = Add(c.m_class, c.m_add);

        const TArray<UQInventoryItem*> items = ItemsOf(c.m_class);
        EXPECT_EQ(items.Num(), c.m_itemsAfter);
        // The table writes 0 for a class of which nothing is held, so the count is read only when
        // there is an item.
        EXPECT_EQ(items.IsEmpty() ? 0 : items[0]->m_itemCount, c.m_countAfter);
        switch (c.m_answer)
        {
        // Every row with this answer holds something beforehand, so two null pointers can not pass
        // as a match.
        case EAnswer::Held: EXPECT_EQ(answer, held); break;
        case EAnswer::New:
            ASSERT_NE(answer, nullptr);
            // A new item has to have been given an id; its record is looked up by that id below.
            EXPECT_NE(answer->m_uniqueItemID, 0);
            EXPECT_EQ(answer->GetOuter(), Inventory());
            break;
        case EAnswer::None: EXPECT_EQ(answer, nullptr); break;
        }
        // one record per item, with its count
        ASSERT_EQ(Inventory()->m_inventoryRepData.m_items.Num(), c.m_itemsAfter);
        if (c.m_itemsAfter > 0)
        {
            ASSERT_FALSE(items.IsEmpty());
            const FQInvItemRepData* record = Inventory()->FindRepDataByUniqueID(items[0]->m_uniqueItemID, false);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->m_itemCount, c.m_countAfter);
        }
        // Only the negative counts warn, once each. A count of 0 and an amount cut to the limit
        // stay silent.
        EXPECT_EQ(m_log.Count("AQInventory::AddInventoryItem: Called with invalid quantity", "LogQInventory"), c.m_warns ? 1 : 0);
    }
}

TEST_F(QInventoryAddingTest, AWeaponOfAHeldClassComesFromARecordButNotByClassAndTheWeaponLimitCountsBoth)
{
    // Set low so that two rifles already reach the limit.
    Inventory()->m_maximumWeaponCount = 2;
    UClass* rifle = UQTestAddingRifle::StaticClass();
    ASSERT_TRUE(Inventory()->CanHoldMoreItemsOfType(rifle));
    UQInventoryItem* first = Add(rifle, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Add(rifle, 1), nullptr) << "a class default answers one per class";
    // The refused add left one rifle of two, so there is still room although the same class was
    // just turned down.
    EXPECT_TRUE(Inventory()->CanHoldMoreItemsOfType(rifle));

    // Each weapon from a record is an item of its own, because two weapons of one class can both
    // be held. The record brings no id, so the inventory gives the new rifle one that differs from
    // the first.
    UQInventoryItem* second = Inventory()->AddInventoryItemFromReplicatedData(RecordOf(rifle, 1), false);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(second->m_uniqueItemID, first->m_uniqueItemID);
    EXPECT_EQ(ItemsOf(rifle).Num(), 2);
    EXPECT_EQ(Inventory()->m_inventoryRepData.m_items.Num(), 2);
    // Two of two are held now, so the answer changes for the rifle and the pistol alike.
    EXPECT_FALSE(Inventory()->CanHoldMoreItemsOfType(rifle));
    EXPECT_FALSE(Inventory()->CanHoldMoreItemsOfType(UQTestAddingPistol::StaticClass())) << "the limit is of all weapons";

    // the pawn's capacity attribute lifts the limit: 2 x 1.5
    UQGameplayAttributeComponent* attributes = ServerPawn(0)->GetGameplayAttributeComponent();
    ASSERT_NE(attributes, nullptr);
    // The attribute is added at 0, and the modifier below brings the 50 percent, so the capacity
    // has no other bonus: 2 x 1.5 = 3.
    attributes->AddAttribute(AQInventory::WeaponCapacityAttribute, 0.0f);
    ASSERT_GE(attributes->AddAttributeModifier("AM(InventoryWeaponCapacity +50%)", FName("TestCapacity")), 0);
    EXPECT_EQ(Inventory()->GetMaximumWeaponCount(), 3);
    // Two rifles of three allowed leave room for one more weapon of any class.
    EXPECT_TRUE(Inventory()->CanHoldMoreItemsOfType(UQTestAddingPistol::StaticClass()));

    // an event demo allows four, whatever is configured
    FScopedGameEngine engine;
    ServerGameState()->SetDemoType("eventdemo");
    ASSERT_EQ(ServerGameState()->GetDemoType(), FQDemoType::EventDemo);
    // Four replaces both the configured 2 and the 3 that the modifier makes of it.
    EXPECT_EQ(Inventory()->GetMaximumWeaponCount(), 4);
    // Put back so that the fixture is taken down without a demo type set.
    ServerGameState()->SetDemoType("nodemo");
}

TEST_F(QInventoryAddingTest, RoomForMoreIsAStackBelowItsLimitAndAnythingElseAlwaysFits)
{
    struct FCase
    {
        const char* m_name;
        UClass* m_class;
        int32 m_held;
        bool m_fits;
        const char* m_error;
    };
    // Having room is not a promise that an add gives something: a held tool still answers true
    // here, while adding that class a second time gives nothing. Without a class the answer is
    // also true, but an error is logged.
    const FCase cases[] = {
        {"no stack yet", UQTestAddingCoin::StaticClass(), 0, true, nullptr},
        {"a stack below its limit", UQTestAddingCoin::StaticClass(), 5, true, nullptr},
        {"a full stack", UQTestAddingCoin::StaticClass(), 6, false, nullptr},
        {"an item that does not stack, held", UQTestAddingTool::StaticClass(), 1, true, nullptr},
        {"no class", nullptr, 0, true, "AQInventory::CanHoldMoreItemsOfType: null blueprint!"},
        // an item class reference holds no other class
        {"a class that is no item", AQTestAddingActor::StaticClass(), 0, true, "AQInventory::CanHoldMoreItemsOfType: null blueprint!"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Inventory()->RemoveAllItems();
        if (c.m_held > 0)
        {
            ASSERT_NE(Add(c.m_class, c.m_held), nullptr);
        }
        m_log.Clear();
        // Turning a class that is no item into an item class reference leaves it null, so the last
        // two rows go through the same branch.
        EXPECT_EQ(Inventory()->CanHoldMoreItemsOfType(TSubclassOf<UQInventoryItem>(c.m_class)), c.m_fits);
        // Counts every error of this function by its prefix, so a row without an expected error
        // also fails on a message with another text.
        EXPECT_EQ(m_log.Count("AQInventory::CanHoldMoreItemsOfType:", "LogQInventory", ELogVerbosity::Error), c.m_error ? 1 : 0);
        if (c.m_error)
        {
            EXPECT_EQ(m_log.Count(c.m_error, "LogQInventory", ELogVerbosity::Error), 1);
        }
    }
}

TEST_F(QInventoryAddingTest, ARecordWhoseItemIsHeldGrowsThatItemAndACountOfZeroAddsNothing)
{
    UQInventoryItem* coins = Add(UQTestAddingCoin::StaticClass(), 2);
    ASSERT_NE(coins, nullptr);
    FQInvItemRepData record = RecordOf(UQTestAddingCoin::StaticClass(), 1);
    record.m_uniqueItemID = coins->m_uniqueItemID;
    // The count passed beside the record decides, not the 1 inside it: 2 + 3 = 5. The id in the
    // record is what leads to the held stack.
    EXPECT_EQ(Inventory()->AddInventoryItemFromReplicationData(record, 3, false, false), coins);
    EXPECT_EQ(coins->m_itemCount, 5);
    // Unlike an add by class, where a count of 0 answers the held stack, an add from a record
    // answers null here.
    EXPECT_EQ(Inventory()->AddInventoryItemFromReplicationData(record, 0, false, false), nullptr);
    EXPECT_EQ(coins->m_itemCount, 5);

    // a record of an id not held makes the item, with that id
    FQInvItemRepData tool = RecordOf(UQTestAddingTool::StaticClass(), 1);
    // An offset of 100 keeps the id clear of the only one in use. The cast brings the sum back to
    // the 16 bits of an id.
    tool.m_uniqueItemID = static_cast<uint16>(coins->m_uniqueItemID + 100);
    UQInventoryItem* made = Inventory()->AddInventoryItemFromReplicationData(tool, 1, false, false);
    ASSERT_NE(made, nullptr);
    // An id that is free is kept as it came, so the item goes by the same id as its record.
    EXPECT_EQ(made->m_uniqueItemID, tool.m_uniqueItemID);
    EXPECT_EQ(Inventory()->GetNumInventoryItems(), 2);
}

TEST_F(QInventoryAddingTest, AnIdAnotherItemHoldsIsNeverGivenTwice)
{
    UQInventoryItem* coins = Add(UQTestAddingCoin::StaticClass(), 2);
    ASSERT_NE(coins, nullptr);
    FQInvItemRepData record = RecordOf(UQTestAddingTool::StaticClass(), 1);
    // The record claims the id of the coins but names another class, so it can neither grow the
    // coins nor keep that id.
    record.m_uniqueItemID = coins->m_uniqueItemID;
    UQInventoryItem* tool = Inventory()->AddInventoryItemFromReplicatedData(record, false);
    ASSERT_NE(tool, nullptr);
    EXPECT_NE(tool->m_uniqueItemID, coins->m_uniqueItemID);
    // The item's record has to be filed under the new id as well, since records are looked up by
    // it.
    EXPECT_NE(Inventory()->FindRepDataByUniqueID(tool->m_uniqueItemID, false), nullptr);
    EXPECT_EQ(Inventory()->m_inventoryRepData.m_items.Num(), 2);
}

TEST_F(QInventoryAddingTest, AClientCannotMakeItemsItself)
{
    AQInventory* own = Own();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->AddInventoryItemFromClass(UQTestAddingCoin::StaticClass(), 3, false, false, 0, false), nullptr);
    // The class default serves as a ready item to copy from, so the client needs no item of its
    // own for the two calls below.
    UQInventoryItem* coinDefaults = Cast<UQInventoryItem>(UQTestAddingCoin::StaticClass()->GetDefaultObject());
    EXPECT_EQ(own->AddInventoryItem(coinDefaults, 3, 0, false), nullptr);
    EXPECT_EQ(own->AddInventoryItemFromItem(coinDefaults, 3, 0, false, false), nullptr);
    EXPECT_EQ(m_log.Count("AQInventory::AddInventoryItemFromClass: Not called on server! (requested BP: ", "LogQInventory"), 1);
    // The direct call logs the error once and the call from an item once more, through the same
    // function. The add by class stops at its own message and does not add a third.
    EXPECT_EQ(m_log.Count("AQInventory::AddInventoryItem: Not called on server!", "LogQInventory", ELogVerbosity::Error), 2);
    EXPECT_EQ(own->GetNumInventoryItems(), 0);
    // Gives any request the client might have sent time to arrive. The server's empty inventory
    // shows that none did, in contrast to a pickup, where the client does ask the server.
    TickFrames(3);
    EXPECT_EQ(Inventory()->GetNumInventoryItems(), 0);
}

// ---------------------------------------------------------------------------------------------
// the player's rules

TEST_F(QInventoryAddingTest, APlayersLootIsScaledTriggersItsFeatsAndIsRecorded)
{
    UQGameplayAttributeComponent* attributes = ServerPawn(0)->GetGameplayAttributeComponent();
    ASSERT_NE(attributes, nullptr);
    // The name has to be the one the metal item asks for. The attribute is added at 0 so that only
    // the modifier's 50 percent scales the loot.
    attributes->AddAttribute(FName("TestLootAmount"), 0.0f);
    ASSERT_GE(attributes->AddAttributeModifier("AM(TestLootAmount +50%)", FName("TestLoot")), 0);
    UQTestFeatsComponent* feats = ServerPawn(0)->Feats();
    ASSERT_NE(feats, nullptr);
    // Drops whatever was triggered while the test was set up, so the list holds the triggers of
    // this add only.
    feats->m_triggers.Reset();
    // the test's controller has no unique name to ask for: every pick-up is counted
    QStatisticsQuery pickups;
    pickups.m_eventType = EQStatisticsEventType::PlayerPickupItem;
    // Earlier events may be on record already, so the test compares with this number instead of
    // with a fixed total.
    const int32 eventsBefore = UQStatistics::Execute(pickups);

    // 3 x 1.5 = 4.5, rounded up
    UQInventoryItem* metal = Add(UQTestAddingMetal::StaticClass(), 3);
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(metal->m_itemCount, 5);
    // One trigger for the whole add, not one for each piece of metal.
    ASSERT_EQ(feats->m_triggers.Num(), 1);
    EXPECT_EQ(feats->m_triggers[0].m_trigger, AQInventory::ResourceGainFeatTrigger);
    EXPECT_EQ(feats->m_triggers[0].m_resourceName, FName("Metal"));
    TArray<QStatisticsResult> events;
    ASSERT_EQ(UQStatistics::Execute(pickups, events), eventsBefore + 1);
    // newest first
    const FQStatisticsEntry* entry = events[0].GetEntry();
    ASSERT_NE(entry, nullptr);
    // The scaled amount is recorded, not the 3 that were asked for.
    EXPECT_EQ(entry->m_amount, 5);
    ASSERT_EQ(entry->m_contextItems.Num(), 2);
    EXPECT_EQ(QGetContextObjectById(entry->m_contextItems[1].m_idx), UQTestAddingMetal::StaticClass());

    // items from records (containers, merchants) come as they are: no scaling, no feats, no statistic
    Inventory()->AddInventoryItemFromReplicationData(RecordOf(UQTestAddingMetal::StaticClass(), 2), 2, false, false);
    // 5 + 2 = 7. With the scaling, 2 x 1.5 = 3 would have made it 8.
    EXPECT_EQ(metal->m_itemCount, 7);
    EXPECT_EQ(feats->m_triggers.Num(), 1);
    EXPECT_EQ(UQStatistics::Execute(pickups), eventsBefore + 1);

    // an AI's inventory has none of the player's rules
    AQPawnAI* ai = SpawnAIWithRow(nullptr);
    ai->SpawnInventory();
    ASSERT_NE(ai->GetInventory(), nullptr);
    UQInventoryItem* aiMetal = ai->GetInventory()->AddInventoryItemFromClass(UQTestAddingMetal::StaticClass(), 3, false, false, 0, false);
    ASSERT_NE(aiMetal, nullptr);
    EXPECT_EQ(aiMetal->m_itemCount, 3);
}

TEST_F(QInventoryAddingTest, TheItemsAnActiveQuestCollectsCountTowardsItAndAlwaysFit)
{
    // The target is free text, and an item counts when its name occurs in it in any case: "Metal"
    // is found in "Scrap METAL pieces" but not in "Wood". The two quests after that name the metal
    // as well and are ruled out by their state alone.
    FQS_QuestItem* collecting = CollectingQuest(FName("CollectMetal"), "Scrap METAL pieces", 6);
    FQS_QuestItem* otherTarget = CollectingQuest(FName("CollectWood"), "Wood", 6);
    FQS_QuestItem* inactive = CollectingQuest(FName("CollectMetalLater"), "Metal", 6);
    FQS_QuestItem* completed = CollectingQuest(FName("CollectedMetal"), "Metal", 6);
    inactive->SetActive(false);
    completed->SetCompleted(true);
    ASSERT_TRUE(completed->IsCompleted());

    TArray<FQS_QuestItem*> needing;
    // The list is optional: with one the quests are collected, and with null, as below, only the
    // answer counts.
    EXPECT_TRUE(Inventory()->GetQuestsNeedingItem(UQTestAddingMetal::StaticClass(), &needing));
    EXPECT_EQ(needing, TArray<FQS_QuestItem*>{collecting});
    EXPECT_FALSE(Inventory()->GetQuestsNeedingItem(UQTestAddingCoin::StaticClass(), nullptr));

    ASSERT_NE(Add(UQTestAddingMetal::StaticClass(), 4), nullptr);
    EXPECT_EQ(collecting->m_contribution.m_own, 4);
    EXPECT_EQ(otherTarget->m_contribution.m_own, 0);
    EXPECT_EQ(inactive->m_contribution.m_own, 0);
    EXPECT_EQ(completed->m_contribution.m_own, 0);
    // the goal is the limit
    ASSERT_NE(Add(UQTestAddingMetal::StaticClass(), 4), nullptr);
    EXPECT_EQ(collecting->m_contribution.m_own, 6);
    EXPECT_EQ(collecting->m_contribution.GetContributionLeft(), 0);
    EXPECT_FALSE(Inventory()->GetQuestsNeedingItem(UQTestAddingMetal::StaticClass(), nullptr)) << "a reached goal needs no more";

    // a full stack still takes what a quest needs
    FQS_QuestItem* coins = CollectingQuest(FName("CollectCoins"), "Coin", 10);
    // Fills the stack to its limit of 6 while the quest wants 10, so only the quest can be the
    // reason for the room reported next.
    ASSERT_NE(Add(UQTestAddingCoin::StaticClass(), 6), nullptr);
    EXPECT_TRUE(Inventory()->CanHoldMoreItemsOfType(UQTestAddingCoin::StaticClass()));
    // The combined count alone is raised to 10 while the player's own share stays below it. The
    // quest then needs nothing more, and the full stack decides again.
    coins->m_contribution.m_combined = coins->m_contribution.m_maximum;
    EXPECT_FALSE(Inventory()->CanHoldMoreItemsOfType(UQTestAddingCoin::StaticClass()));
}

// ---------------------------------------------------------------------------------------------
// the follow-up and the owning player's messages

TEST_F(QInventoryAddingTest, TheFollowUpActivatesThenCallsBackWithTheItem)
{
    // The follow-up is called directly with these parameters, so the test can watch it apart from
    // the add that comes before it.
    FQItemAddedCallbackParams params;
    params.m_activateRightAway = true;
    params.m_numAdded = 1;
    params.m_callback.BindDynamic(m_listener, &UQTestAddingListener::OnItemAdded);

    UQInventoryItem* coins = Add(UQTestAddingCoin::StaticClass(), 2);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(GAddingTestEvents, (TArray<FString>{"added 2", "items changed"})) << "the item hears of its items before the listeners";
    GAddingTestEvents.Reset();
    Inventory()->HandleAddedInventoryItem(coins, params);
    EXPECT_EQ(GAddingTestEvents, TArray<FString>{"callback"}) << "an item that is not held in the hands is not activated";
    // The callback comes even without an activation and brings the item along.
    EXPECT_EQ(m_listener->m_calledWith, coins);

    UQInventoryItem* blade = Add(UQTestAddingBlade::StaticClass(), 1);
    ASSERT_NE(blade, nullptr);
    GAddingTestEvents.Reset();
    Inventory()->HandleAddedInventoryItem(blade, params);
    // The order matters to whoever is called back: by then the item has already been activated.
    EXPECT_EQ(GAddingTestEvents, (TArray<FString>{"activate", "callback"}));
    EXPECT_EQ(m_listener->m_calledWith, blade);

    // no item: an error, and nothing follows
    GAddingTestEvents.Reset();
    // The parameters still ask for an activation and a callback, but without an item neither
    // happens.
    Inventory()->HandleAddedInventoryItem(nullptr, params);
    EXPECT_TRUE(GAddingTestEvents.IsEmpty());
    EXPECT_EQ(m_log.Count("AQInventory::HandleAddedInventoryItem: error adding item!", "LogQInventory", ELogVerbosity::Error), 1);
}

TEST_F(QInventoryAddingTest, EquippingRightAwayTakesTheFirstFreeSlotActivatesThroughItAndTheBareHandsFillTheRest)
{
    AQTestAddingInventory* inventory = Inventory();
    // Tells two kinds of absence apart: -1 is an item in no slot, -2 an inventory without slots.
    // Expecting -1 for the hidden item therefore also shows that the slots exist.
    const auto slotOf = [&](const UQInventoryItem* item) { return inventory->GetEquipSlots() ? inventory->GetEquipSlots()->GetSlotIndexOfItem(item) : -2; };

    // The first flag after the count equips and the second one activates. Here only the first is
    // set, so the blade gets a slot but stays undrawn.
    UQInventoryItem* blade = inventory->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UQTestAddingBlade::StaticClass()), 1, true, false, 0, false);
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(slotOf(blade), 0);
    EXPECT_FALSE(GAddingTestEvents.Contains("activate")) << "equipped, not drawn";
    // No slot is drawn yet, which -1 stands for.
    EXPECT_EQ(inventory->m_currentActivatedEquipSlot, -1);

    // Cleared so that the "activate" looked for next can only come from the axe.
    GAddingTestEvents.Reset();
    UQInventoryItem* axe = inventory->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UQTestAddingAxe::StaticClass()), 1, true, true, 0, false);
    ASSERT_NE(axe, nullptr);
    EXPECT_EQ(slotOf(axe), 1);
    EXPECT_TRUE(GAddingTestEvents.Contains("activate"));
    EXPECT_EQ(inventory->m_currentActivatedEquipSlot, 1) << "drawn through its slot";

    // a hidden item is held but never equipped
    UQInventoryItem* hidden = inventory->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UQTestAddingHiddenBlade::StaticClass()), 1, true, false, 0, false);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(slotOf(hidden), -1);

    // the bare hands go into every slot still free, without being asked
    inventory->m_emptyEquipSlotItem = TSubclassOf<UQInventoryItem_Equippable>(UQTestAddingFists::StaticClass());
    UQInventoryItem* fists = inventory->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UQTestAddingFists::StaticClass()), 1, false, false, 0, false);
    ASSERT_NE(fists, nullptr);
    UQInventoryEquipSlots* slots = inventory->GetEquipSlots();
    ASSERT_NE(slots, nullptr);
    // Occupied slots keep their items. The one fists object then stands in slots 2 and 3 and in
    // the drugs slot at the same time.
    EXPECT_EQ(slots->GetEquippedItem(0, false), blade);
    EXPECT_EQ(slots->GetEquippedItem(1, false), axe);
    EXPECT_EQ(slots->GetEquippedItem(2, false), fists);
    EXPECT_EQ(slots->GetEquippedItem(3, false), fists);
    EXPECT_EQ(slots->GetEquippedItem(AQInventory::DrugsEquipSlot, false), fists);
}

TEST_F(QInventoryAddingTest, TheOwningPlayerSeesWhatArrivedAndTheMenuTabItOpens)
{
    // The HUDs have to exist before anything is added, because the messages are read from them.
    ASSERT_NE(ClientHUD(0), nullptr);
    ASSERT_NE(ClientHUD(1), nullptr);
    // Appears in the rifle's message as the second number of "1 / 3".
    Inventory()->m_maximumWeaponCount = 3;
    ASSERT_NE(Add(UQTestAddingCoin::StaticClass(), 2, true), nullptr);
    ASSERT_NE(Add(UQTestAddingCoin::StaticClass(), 3, true), nullptr);
    ASSERT_NE(Add(UQTestAddingTool::StaticClass(), 1, true), nullptr);
    ASSERT_NE(Add(UQTestAddingRifle::StaticClass(), 1, true), nullptr);
    // The add answers the held stack although nothing went in, so a non-null answer does not mean
    // that something was added.
    ASSERT_NE(Add(UQTestAddingCoin::StaticClass(), 0, true), nullptr) << "nothing added: no message";
    // The messages travel from the server to the client, so they are there only after some frames.
    TickFrames(4);

    struct FExpected
    {
        int32 m_type;
        const char* m_text;
        int32 m_icon;
        int32 m_amount;
    };
    // Each message tells what one add brought, not the total: the coins show 2 and then 3, never
    // 5. Items that do not stack are announced by text alone, with an amount of 0.
    const FExpected expected[] = {
        {EEMT_Amount, "Coin", EEIT_Ammo, 2},
        {EEMT_Amount, "Coin", EEIT_Ammo, 3},
        {EEMT_Info, "Tool", EEIT_Ammo, 0},
        {EEMT_Info, "Rifle 1 / 3", EEIT_Weapon, 0},  // a weapon announces itself with its own icon
    };
    const TArray<FQHUDEventTrackerMessage>& messages = ClientHUD(0)->GetEventTrackerMessages();
    // Five adds and four messages: the one of count 0 is missing.
    ASSERT_EQ(messages.Num(), static_cast<int32>(std::size(expected)));
    for (int32 i = 0; i < messages.Num(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(messages[i].m_type, expected[i].m_type);
        EXPECT_EQ(messages[i].m_message.ToString(), expected[i].m_text);
        EXPECT_EQ(messages[i].m_icon, expected[i].m_icon);
        EXPECT_EQ(messages[i].m_amount, expected[i].m_amount);
    }
    EXPECT_TRUE(ClientHUD(1)->GetEventTrackerMessages().IsEmpty()) << "only the owner";
    EXPECT_EQ(ClientHUD(0)->GetNextIngameMenuTab(), EQIngameMenu::Inventory) << "a new weapon";
    // Added without asking for a message, which shows that the menu tab does not depend on that
    // flag.
    ASSERT_NE(Add(UQTestAddingRecipe::StaticClass(), 1), nullptr);
    TickFrames(4);
    EXPECT_EQ(ClientHUD(0)->GetNextIngameMenuTab(), EQIngameMenu::Crafting) << "a new recipe";
    // The other client's tab has not been moved by anything client 0 received.
    EXPECT_EQ(ClientHUD(1)->GetNextIngameMenuTab(), EQIngameMenu::Skill);
}

TEST_F(QInventoryAddingTest, OnlyAGrowingStackOfMoneyOrResourcesCountsForTheOwnersAchievements)
{
    AQGameReplicationInfo* clientState = ClientGameState(0);
    ASSERT_NE(clientState, nullptr);
    UQAchievementsSystem* achievements = clientState->GetAchievementSystem();
    ASSERT_NE(achievements, nullptr);
    ASSERT_TRUE(Local(0)->IsLocalController());
    // the player's machine keeps these counts in its player profile: the process's profiles, loaded
    const FScopedGameEngine engine;
    engine.Singleton()->GetProfileManager()->LoadProfileData();
    // Checked up front, because without a store the counts below could not be read at all.
    ASSERT_TRUE(UQLocalPersistentDataSystem::HasStore(PersistentDatabase_PlayerProfile, Local(0)));
    // Starts at -1, a value no count takes, so a missing entry can be told from a stored 0.
    const auto Stored = [this](const char* id) {
        float value = -1.0f;
        UQLocalPersistentDataSystem::FindValue(PersistentDatabase_PlayerProfile, FName(id), value, Local(0));
        return value;
    };

    // the first money makes the stack: no gain yet
    ASSERT_NE(Add(UQTestAddingMoney::StaticClass(), 100), nullptr);
    // The first metal makes its stack too and is not counted either, so the 2 are missing from the
    // total at the end.
    ASSERT_NE(Add(UQTestAddingMetal::StaticClass(), 2), nullptr);
    TickFrames(4);
    EXPECT_EQ(Stored("CaMillionaire"), 0.0f);
    EXPECT_EQ(Stored("Hoarder"), 0.0f);

    // Two gains are added up: 250 + 50 = 300. The 100 that made the stack are not among them.
    ASSERT_NE(Add(UQTestAddingMoney::StaticClass(), 250), nullptr);
    ASSERT_NE(Add(UQTestAddingMoney::StaticClass(), 50), nullptr);
    ASSERT_NE(Add(UQTestAddingMetal::StaticClass(), 7), nullptr);
    // The second add of coins grows a stack from 2 to 4 and is a real gain, yet it shows up in
    // neither count, because coins are neither money nor a resource.
    ASSERT_NE(Add(UQTestAddingCoin::StaticClass(), 2), nullptr);
    ASSERT_NE(Add(UQTestAddingCoin::StaticClass(), 2), nullptr);
    TickFrames(4);
    // exactly the owner's gains: the server's inventory of the same player counts nothing (its
    // controller is not local), and client 1's inventory never saw the money. Both clients of this
    // process share its one player profile, so client 1's own count can not be read apart here.
    EXPECT_EQ(Stored("CaMillionaire"), 300.0f);
    EXPECT_EQ(Stored("Hoarder"), 7.0f);
}

// ---------------------------------------------------------------------------------------------
// pickups

TEST_F(QInventoryAddingTest, APickupAClientTakesReachesItThroughTheRecordsAndEmptyHandsTakeIt)
{
    // Placed near the pawn, since the taking is meant to start from a pickup in the world and not
    // from a record made up by the test.
    AQTestAddingPickup* pickup = PlacePickup(UQTestAddingBlade::StaticClass(), 1, 100.0f);
    const AQTestAddingPickup* copy = FindClientCopy(0, static_cast<const AQTestAddingPickup*>(pickup));
    ASSERT_NE(copy, nullptr);
    AQInventory* own = Own();
    ASSERT_NE(own, nullptr);
    // Empty hands are the condition for the blade to be drawn at once; the test after this one
    // covers the other case.
    ASSERT_EQ(Inventory()->GetActiveItem(QIST_MainHand), nullptr);

    // Called on the client's copy with the record the client sees. Null is the normal answer here
    // and no failure: the item is made on the server and comes back later.
    EXPECT_EQ(own->AddInventoryItemFromPickup(copy->m_inventoryItemRepData), nullptr) << "the client only asks";
    EXPECT_EQ(own->GetNumInventoryItems(), 0);
    // Enough frames for the request to reach the server and for the new record to return to the
    // client.
    TickFrames(6);

    const TArray<UQInventoryItem*> blades = ItemsOf(UQTestAddingBlade::StaticClass());
    ASSERT_EQ(blades.Num(), 1);
    EXPECT_NE(blades[0]->m_uniqueItemID, 0);
    EXPECT_TRUE(Inventory()->IsTakingPickup(pickup));
    EXPECT_TRUE(GAddingTestEvents.Contains("picked up"));
    // A missing event has the index -1, so the comparison also fails if the blade was never
    // activated.
    EXPECT_LT(GAddingTestEvents.IndexOfByKey("picked up"), GAddingTestEvents.IndexOfByKey("activate"));
    // 0 means that no picked up item is waiting for the player to draw it.
    EXPECT_EQ(Inventory()->m_lastPickupUniqueID, 0) << "taken into empty hands at once";

    // The id is what ties the two sides together: client and server hold different objects with
    // the same id.
    const UQInventoryItem* arrived = own->GetInventoryItemByUniqueID(blades[0]->m_uniqueItemID);
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->GetClass(), UQTestAddingBlade::StaticClass());
    // The client built the item for its own inventory from the record.
    EXPECT_EQ(arrived->GetOuter(), own);
    ASSERT_FALSE(ClientHUD(0)->GetEventTrackerMessages().IsEmpty());
    EXPECT_EQ(ClientHUD(0)->GetEventTrackerMessages().Last().m_message.ToString(), "Blade");
    EXPECT_GT(Local(0)->GetLastEquippablePickupTime(), 0.0f);
}

TEST_F(QInventoryAddingTest, APickupWhileSomethingIsInHandWaitsForTheQuickActivateInput)
{
    UQInventoryItem* inHand = Add(UQTestAddingBlade::StaticClass(), 1);
    ASSERT_NE(inHand, nullptr);
    // Drawn without a slot (-1), at once and without a message to the server, since this already
    // is the server.
    ASSERT_TRUE(Inventory()->SetActiveItem(inHand, -1, true, false));
    TickFrames(2);
    // The hand has to hold a spawned actor as well as an item before it counts as occupied for
    // this test.
    ASSERT_NE(Inventory()->GetActiveItemActor(QIST_MainHand), nullptr);
    ASSERT_EQ(Inventory()->GetActiveItem(QIST_MainHand), inHand);
    // Removes the "activate" the preparation caused, which would otherwise look like one from the
    // pickup.
    GAddingTestEvents.Reset();

    // Called on the server this time, so the item is there at once and is answered directly.
    UQInventoryItem* axe = Inventory()->AddInventoryItemFromPickup(RecordOf(UQTestAddingAxe::StaticClass(), 1));
    ASSERT_NE(axe, nullptr);
    // The id is remembered in place of an activation, so that the player's input can find the item
    // later.
    EXPECT_EQ(Inventory()->m_lastPickupUniqueID, axe->m_uniqueItemID);
    EXPECT_FALSE(GAddingTestEvents.Contains("activate"));
    EXPECT_EQ(Inventory()->GetActiveItem(QIST_MainHand), inHand);
}

TEST_F(QInventoryAddingTest, AmmunitionPickedUpRefillsACompletelyEmptyWeapon)
{
    AQPawn* pawn = ServerPawn(0);
    AQTestFirearm* weapon = SpawnWeapon<AQTestFirearm>(pawn);
    ASSERT_NE(weapon, nullptr);
    // Both counts are 0, magazine and reserve, which the assertions below confirm. Only a
    // completely empty weapon is the case tested here.
    GiveWeaponItem(Inventory(), weapon, 0, 0);
    weapon->ActivateComponentShooting(weapon->m_shooting);
    ASSERT_TRUE(weapon->ActivateItem(pawn, QIST_MainHand, true));
    // The weapon has to be the active one, because the ammunition is added without naming a
    // weapon.
    ASSERT_TRUE(Inventory()->SetActiveItemActor(QIST_MainHand, weapon));
    ASSERT_EQ(Inventory()->GetActiveWeapon(), weapon);
    ASSERT_FALSE(weapon->HasAmmoInMagazine());
    ASSERT_EQ(weapon->GetAmmoInReserve(), 0);
    // No reload has begun yet, so the single start counted at the end belongs to the pickup.
    ASSERT_EQ(weapon->m_ammo->GetReloadStarts(), 0);

    ASSERT_NE(Inventory()->AddInventoryItemFromPickup(RecordOf(UQInventoryItem_Ammo::StaticClass(), 5)), nullptr);
    // The five rounds are still in the reserve: the reload has only been started, and no frame has
    // run in which it could move them to the magazine.
    EXPECT_EQ(weapon->GetAmmoInReserve(), 5);
    EXPECT_EQ(weapon->m_ammo->GetReloadStarts(), 1);
}

TEST_F(QInventoryAddingTest, APickupRecordWithoutAnItemClassAddsNothing)
{
    // A missing class and a class that is no item end the same way, with the same error, so it is
    // counted twice.
    EXPECT_EQ(Inventory()->AddInventoryItemFromPickup(RecordOf(nullptr, 1)), nullptr);
    EXPECT_EQ(Inventory()->AddInventoryItemFromPickup(RecordOf(AQTestAddingActor::StaticClass(), 1)), nullptr);
    EXPECT_EQ(m_log.Count("AQInventory::AddInventoryItemFromPickup: null itemBP", "LogQInventory", ELogVerbosity::Error), 2);
    EXPECT_EQ(Inventory()->GetNumInventoryItems(), 0);
}

// ---------------------------------------------------------------------------------------------
// by soft class

TEST_F(QInventoryAddingTest, ALoadedSoftClassIsAddedAtOnceAndNoneWarns)
{
    // The class is already in memory, so nothing has to be loaded: the coins are there when the
    // call returns, without a frame in between, and no operation stays pending.
    Inventory()->AddInventoryItemFromClassAsync(TAssetSubclassOf<UQInventoryItem>(UQTestAddingCoin::StaticClass()), 2, false, false, 0, false);
    EXPECT_EQ(ItemsOf(UQTestAddingCoin::StaticClass()).Num(), 1);
    EXPECT_EQ(Inventory()->m_numPendingAsyncOperations, 0);
    // An empty reference starts no load, so the number of pending operations stays at 0 here too.
    Inventory()->AddInventoryItemFromClassAsync(TAssetSubclassOf<UQInventoryItem>(), 2, false, false, 0, false);
    EXPECT_EQ(m_log.Count("AQInventory::AddInventoryItemFromClassAsync: No class specified!", "LogQInventory"), 1);
    EXPECT_EQ(Inventory()->m_numPendingAsyncOperations, 0);
}
}  // namespace
