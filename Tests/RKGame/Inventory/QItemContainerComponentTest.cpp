// Item containers: moves between a player's inventory and his contents of a container on the server,
// contents kept per player (and shared by the stash containers), the change notification, a client's
// moves through its controller (refused away from the container or past the move budget), his contents
// reaching his machine, and a merchant that buys no hidden item.
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QItemContainerComponent.h"
#include "Inventory/QItemContainerComponentRepData.h"
#include "Inventory/QMerchantComponent.h"
#include "Net/NetLogLimiter.h"
#include "RKGame/Interaction/InteractionSensorTestSupport.h"

namespace
{
class UQTestContainerCoinItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestContainerCoinItem, UQInventoryItem)

public:
    // Stacking is switched on explicitly, because these tests take parts such as 10 of 30 out of
    // one stack.
    explicit UQTestContainerCoinItem(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};

// Coins whose stack holds at most 40
class UQTestContainerCappedCoinItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestContainerCappedCoinItem, UQInventoryItem)

public:
    explicit UQTestContainerCappedCoinItem(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
    // The low cap lets a test fill a stack and then try a move of which only a part would fit.
    int32 GetMaximumItemCount() const override { return 40; }
};

// An equippable: it comes back into the hand
class UQTestContainerToolItem : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQTestContainerToolItem, UQInventoryItem_Equippable)

public:
    using Super::Super;
};

// A quest prop the player carries unseen
class UQTestContainerHiddenItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestContainerHiddenItem, UQInventoryItem)

public:
    explicit UQTestContainerHiddenItem(const FObjectInitializer& init) : Super(init)
    {
        // Stacking matters here too: the merchant test offers one of two props, then both, and so
        // covers a part of a stack and a whole one.
        m_isStackable = true;
        m_isHidden = true;
    }
};

// A trader's stall (a safe merchant: always open)
class AQTestContainerStall : public AActor
{
    DECLARE_CLASS(AQTestContainerStall, AActor)

public:
    explicit AQTestContainerStall(const FObjectInitializer& init) : Super(init)
    {
        // The root and the merchant are default subobjects, so each copy of the stall, on the
        // server or on a client, has its own m_merchant. The tests find the client's counterpart
        // through that field.
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        m_merchant = CreateDefaultSubobject<UQMerchantComponent>("Merchant");
        // Without replication the client would have no copy of the stall to name in its call to
        // the server.
        bReplicates = true;
    }
    UQMerchantComponent* m_merchant = nullptr;
};

class AQTestContainerActor : public AActor
{
    DECLARE_CLASS(AQTestContainerActor, AActor)

public:
    explicit AQTestContainerActor(const FObjectInitializer& init) : Super(init)
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        // Two components on one actor let a test compare the kinds: m_container keeps its default
        // type, with contents of its own, while m_stash shares its contents with the other stash
        // containers.
        m_container = CreateDefaultSubobject<UQItemContainerComponent>("Container");
        m_stash = CreateDefaultSubobject<UQItemContainerComponent>("Stash");
        m_stash->m_type = EQItemContainerComponentType::GlobalPlayerStash;
        bReplicates = true;
    }
    UQItemContainerComponent* m_container = nullptr;
    UQItemContainerComponent* m_stash = nullptr;
};
}

IMPLEMENT_CLASS(UQTestContainerCoinItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestContainerToolItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestContainerCappedCoinItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestContainerActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestContainerHiddenItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestContainerStall, "/Script/RKGameTests", CLASS_None)

namespace
{
// Builds on the network fixture, which supplies the server and client controllers, the stepping of
// time and the log in m_log. Tests call Container() and Server() for the server's side, and
// m_clientContainer and Client() for a player's machine.
class QItemContainerComponentTest : public FInteractionSensorNetTest
{
protected:
    // Players whose pawns have an inventory with 30 coins and a tool; a container in front of the first.
    void StartWithContainer(const FVector& offset = FVector(150.0f, 0.0f, 0.0f), int32 players = 1)
    {
        // The order matters: pawns must exist before they get inventories, and the container must
        // be spawned in front of a pawn before its client copy can be looked up.
        StartPlayers(players);
        for (int32 player = 0; player < players; ++player)
        {
            // Every player's pawn gets an inventory, but only the first is given coins and a tool
            // below. The tests with two players count on the second having nothing in the
            // container.
            AQPawn* pawn = ServerPawn(player);
            pawn->m_inventoryBlueprint = AQInventory::StaticClass();
            pawn->SpawnInventory();
        }
        m_inventory = ServerPawn(0)->GetInventory();
        ASSERT_NE(m_inventory, nullptr);
        m_coins = m_inventory->AddInventoryItemFromClass(UQTestContainerCoinItem::StaticClass(), 30, false, false, 0, false);
        m_tool = m_inventory->AddInventoryItemFromClass(UQTestContainerToolItem::StaticClass(), 1, false, false, 0, false);
        m_actor = SpawnInFront<AQTestContainerActor>(0, offset);
        m_clientContainer = FindClientCopy(0, m_actor)->m_container;
    }
    AQPlayerController* Server(int32 player = 0) const { return Cast<AQPlayerController>(ServerControllerOf(player)); }
    UQItemContainerComponent* Container() const { return m_actor->m_container; }
    // The player's records in the container (none: empty).
    static TArray<FQInvItemRepData> Items(const UQItemContainerComponent* container, const AQPlayerController* player)
    {
        // The records are returned as a copy, so a result is a snapshot. The tests call Items()
        // again after each move.
        const FQInvItemRepArray* contents = container->GetContents(player);
        return contents ? contents->m_items : TArray<FQInvItemRepData>();
    }
    TArray<FQInvItemRepData> Items() const { return Items(Container(), Server()); }
    // Adds up all records of the class, because one class can fill several. Records of 10 and 20
    // coins give 30, whereas GetItemCount would give 2.
    static int32 CountIn(const TArray<FQInvItemRepData>& items, UClass* itemClass)
    {
        int32 count = 0;
        for (const FQInvItemRepData& item : items)
            if (item.GetItemBlueprint() == itemClass) count += item.m_itemCount;
        return count;
    }
    // Builds a record without any item in an inventory, so a test can fill a container directly.
    // The caller chooses the id, and two records of the same class stay apart if their ids differ.
    FQInvItemRepData CoinRecord(int32 count, uint16 id) const
    {
        FQInvItemRepData coins;
        coins.m_itemBlueprintAsset = UQTestContainerCoinItem::StaticClass();
        coins.m_itemCount = static_cast<uint16>(count);
        coins.m_uniqueItemID = id;
        return coins;
    }
    // Counts warnings since m_log was last cleared, so tests clear it before the calls whose
    // refusals they count.
    int32 Refusals(const char* text) const { return m_log.Count(text, "LogQPlayerController", ELogVerbosity::Warning); }

    AQInventory* m_inventory = nullptr;
    UQInventoryItem* m_coins = nullptr;
    UQInventoryItem* m_tool = nullptr;
    AQTestContainerActor* m_actor = nullptr;
    // The first player's copy of the container. A move called on it is sent to the server, while
    // the same call on m_actor->m_container runs at once.
    UQItemContainerComponent* m_clientContainer = nullptr;
};
}

TEST_F(QItemContainerComponentTest, ServerMovesItemsBothWaysWithTheWholeCountForAmountsOutOfRange)
{
    StartWithContainer();
    UClass* coinClass = UQTestContainerCoinItem::StaticClass();
    struct FCase
    {
        int32 m_amount;
        int32 m_inContainer;  // coins in the container afterwards
    } intoContainer[] = {{10, 10}, {0, 30}};  // 0: the 20 left
    for (const FCase& c : intoContainer)
    {
        // The amount 10 splits the stack and leaves 20 in the inventory. The amount 0 then takes
        // all that is left, so the container ends with 30.
        EXPECT_TRUE(Container()->MoveFromInventoryByUniqueID(Server(), m_coins->m_uniqueItemID, c.m_amount));
        EXPECT_EQ(CountIn(Items(), coinClass), c.m_inContainer) << c.m_amount;
    }
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 0);
    // the first ten left as a duplicate with an id of its own, the last twenty as the stack itself
    ASSERT_EQ(Items().Num(), 2);
    EXPECT_NE(Items()[0].m_uniqueItemID, Items()[1].m_uniqueItemID);
    EXPECT_EQ(Container()->GetItemCount(Server()), 2) << "records, not items";

    // A move by class takes from the first matching record only: 12 are asked for, that record has
    // 10, so 10 move and the record of 20 stays.
    EXPECT_TRUE(Container()->MoveToInventoryByBlueprint(Server(), coinClass, 12, false, false));
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 10) << "the first record has ten";
    // The remaining record has 20 coins, so asking for 500 moves those 20 and brings the inventory
    // back to 30.
    EXPECT_TRUE(Container()->MoveToInventoryByUniqueID(Server(), Items()[0].m_uniqueItemID, 500, false, false));
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 30);
    EXPECT_TRUE(Items().IsEmpty());

    // the tool goes in and comes back as the held item
    EXPECT_TRUE(Container()->MoveFromInventoryByUniqueID(Server(), m_tool->m_uniqueItemID, -1));
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(UQTestContainerToolItem::StaticClass()), 0);
    // The last argument is true here, unlike in the other moves of these tests, and the tool then
    // becomes the active item in slot 0.
    EXPECT_TRUE(Container()->MoveToInventoryByBlueprint(Server(), UQTestContainerToolItem::StaticClass(), 1, false, true));
    EXPECT_NE(m_inventory->GetActiveItem(0), nullptr);
}

TEST_F(QItemContainerComponentTest, AMoveThatTheInventoryCanTakeOnlyPartOfIsUndoneAndLosesNothing)
{
    StartWithContainer();
    UClass* capped = UQTestContainerCappedCoinItem::StaticClass();
    // The counts are set up in steps: 30 are added, 20 go into the container, and 30 more on top
    // of the 10 left fill the stack to its cap of 40.
    UQInventoryItem* stack = m_inventory->AddInventoryItemFromClass(capped, 30, false, false, 0, false);
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(Container()->MoveFromInventoryByUniqueID(Server(), stack->m_uniqueItemID, 20));
    ASSERT_EQ(CountIn(Items(), capped), 20);
    m_inventory->AddInventoryItemFromClass(capped, 30, false, false, 0, false);
    ASSERT_EQ(m_inventory->GetInventoryItemCountByClass(capped), 40) << "the stack is full";

    // twenty into a full stack, then twenty into a stack with room for ten: both refused whole
    for (const int32 room : {0, 10})
    {
        // On the second pass ten are removed, so 30 are held and half of the 20 would fit. That is
        // the case where a part is taken and must be given back.
        if (room > 0) m_inventory->RemoveInventoryItemByUniqueID(m_inventory->GetInventoryItemByBlueprint(capped)->m_uniqueItemID, room, false);
        const int32 held = m_inventory->GetInventoryItemCountByClass(capped);
        EXPECT_FALSE(Container()->MoveToInventoryByBlueprint(Server(), capped, 20, false, false)) << room;
        // The inventory is compared with the count from just before the move, and the container
        // with its 20. Together they show that a failed move neither loses coins nor doubles them.
        EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(capped), held) << room;
        EXPECT_EQ(CountIn(Items(), capped), 20) << "the record stays whole, room " << room;
    }
    EXPECT_GE(m_log.Count("The inventory took", "LogQInventory", ELogVerbosity::Warning), 1);
    // what fits moves
    EXPECT_TRUE(Container()->MoveToInventoryByBlueprint(Server(), capped, 10, false, false));
    // A request for exactly the free room succeeds: 30 + 10 = 40 in the inventory and 20 - 10 = 10
    // left in the record.
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(capped), 40);
    EXPECT_EQ(CountIn(Items(), capped), 10);
}

TEST_F(QItemContainerComponentTest, ServerMovesOfMissingThingsWarnAndMoveNothing)
{
    StartWithContainer();
    UClass* coinClass = UQTestContainerCoinItem::StaticClass();
    struct FCase
    {
        const char* m_what;
        // Each move is kept as a function so that it runs inside the loop, after that case's log
        // capture has started.
        std::function<bool()> m_move;
        const char* m_log;
    } cases[] = {
        {"no player", [&] { return Container()->MoveFromInventoryByUniqueID(nullptr, m_coins->m_uniqueItemID, 1); },
         "UQItemContainerComponentBase::MoveFromInventoryByUniqueName. Missing player parameter."},
        {"not in the inventory", [&] { return Container()->MoveFromInventoryByUniqueID(Server(), 9999, 1); },
         "UQItemContainerComponentBase::MoveFromInventoryByUniqueName. Unable to find inventory item by its unique ID <9999>."},
        {"an id beyond 16 bits", [&] { return Container()->MoveFromInventoryByUniqueID(Server(), 65536 + 5, 1); },
         "UQItemContainerComponentBase::MoveFromInventoryByUniqueName. Missing item name parameter."},
        {"no class", [&] { return Container()->MoveToInventoryByBlueprint(Server(), nullptr, 1, false, false); },
         "UQItemContainerComponentBase::MoveToInventoryByBlueprint. Missing item blueprint parameter."},
        {"class not in the container", [&] { return Container()->MoveToInventoryByBlueprint(Server(), coinClass, 1, false, false); },
         "UQItemContainerComponentBase::MoveToInventoryByBlueprint. Given inventory item <"},
        {"no id", [&] { return Container()->MoveToInventoryByUniqueID(Server(), 0, 1, false, false); },
         "UQItemContainerComponentBase::MoveToInventoryByUniqueName. Missing unique item name parameter."},
        {"id not in the container", [&] { return Container()->MoveToInventoryByUniqueID(Server(), 4321, 1, false, false); },
         "UQItemContainerComponentBase::MoveToInventoryByUniqueName. Given inventory item <4321> is not part of the container."},
    };
    // The id 65536 + 5 would become 5 if it were cut to 16 bits. The expected warning shows that
    // it counts as a missing id and is not mistaken for item 5.
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // A new capture for each case makes the count of 1 belong to that case alone.
        FLogCapture capture;
        EXPECT_FALSE(c.m_move());
        EXPECT_EQ(capture.Count(c.m_log, "LogQInventory", ELogVerbosity::Warning), 1);
    }
    // Checked once after all cases: none of the failed moves changed the inventory or left a
    // record behind.
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 30);
    EXPECT_TRUE(Items().IsEmpty());

    // Without a pawn the controller leads to no inventory. This comes last because the player
    // stays without his pawn from here on.
    Server()->UnPossess();
    FLogCapture capture;
    EXPECT_FALSE(Container()->MoveFromInventoryByUniqueID(Server(), m_coins->m_uniqueItemID, 1));
    EXPECT_EQ(capture.Count("UQItemContainerComponentBase::MoveFromInventoryByUniqueName. Unable to retrieve player inventory.", "LogQInventory",
                            ELogVerbosity::Warning),
              1);
}

TEST_F(QItemContainerComponentTest, AClientsMovesRunOnTheServerAndItsCopyShowsTheContents)
{
    StartWithContainer();
    UClass* coinClass = UQTestContainerCoinItem::StaticClass();
    int32 heard = 0;
    // The delegate is shared by all controllers, those on the server included, so the handler
    // counts only calls for the first client's own.
    const FDelegateHandle handle = AQPlayerController::OnItemContainerReplicated.AddLambda([&](AQPlayerController* controller) {
        if (controller == Client(0)) ++heard;
    });
    // On a client, true means only that the request went out. The result is checked after some
    // frames, which give the call time to reach the server and the contents time to come back.
    EXPECT_TRUE(m_clientContainer->MoveFromInventoryByUniqueID(Client(0), m_coins->m_uniqueItemID, 10)) << "sent";
    TickFrames(8);
    EXPECT_EQ(CountIn(Items(), coinClass), 10);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 20);
    EXPECT_GE(heard, 1);
    EXPECT_EQ(CountIn(Items(m_clientContainer, Client(0)), coinClass), 10) << "the client's controller holds his contents";
    EXPECT_EQ(m_clientContainer->GetItemCount(Client(0)), 1);

    // The id is read from the server's records and used in the client's call, so a record must
    // have the same id on both sides. Four coins go back: 20 + 4 = 24 in the inventory and 10 - 4
    // = 6 in the container.
    EXPECT_TRUE(m_clientContainer->MoveToInventoryByUniqueID(Client(0), Items()[0].m_uniqueItemID, 4, false, false));
    TickFrames(8);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 24);
    EXPECT_EQ(CountIn(Items(m_clientContainer, Client(0)), coinClass), 6);
    // an id the container lacks goes to the server from the client, which refuses it there
    FLogCapture forwarded;
    EXPECT_TRUE(m_clientContainer->MoveToInventoryByUniqueID(Client(0), 4321, 1, false, false)) << "sent";
    TickFrames(8);
    EXPECT_EQ(forwarded.Count("UQItemContainerComponentBase::MoveToInventoryByUniqueName. Given inventory item <4321> is not part of the container.",
                              "LogQInventory", ELogVerbosity::Warning),
              1);

    // a class that is no item class reaches the container as none and moves nothing
    FLogCapture capture;
    // The server call is made directly on the controller with an inventory class. The warning is
    // the same one that a null class gets.
    Client(0)->ServerContainerMoveToInventoryByBlueprint(FindClientCopy(0, m_actor)->m_container, AQInventory::StaticClass(), 1, false, false);
    TickFrames(8);
    EXPECT_EQ(capture.Count("UQItemContainerComponentBase::MoveToInventoryByBlueprint. Missing item blueprint parameter.", "LogQInventory",
                            ELogVerbosity::Warning),
              1);
    EXPECT_EQ(CountIn(Items(), coinClass), 6);

    // no container: nothing, and no refusal
    m_log.Clear();
    Client(0)->ServerContainerMoveFromInventory(nullptr, m_coins->m_uniqueItemID, 1);
    TickFrames(5);
    EXPECT_EQ(Refusals("ServerContainerMoveFromInventory"), 0);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 24);
    // The handler refers to a local variable of this test, and the delegate outlives the test, so
    // it must be removed before returning.
    AQPlayerController::OnItemContainerReplicated.Remove(handle);
}

TEST_F(QItemContainerComponentTest, AClientsMoveAtAContainerOutOfReachIsRefused)
{
    // At 900 units the container lies beyond the 450 that the refusal message names.
    StartWithContainer(FVector(900.0f, 0.0f, 0.0f));
    UClass* coinClass = UQTestContainerCoinItem::StaticClass();
    const uint16 id = UQInventoryItem::GenerateUniqueID();
    // Added on the server, where the distance does not matter, so that the client has something to
    // ask for and a refusal cannot be put down to an empty container.
    ASSERT_TRUE(Container()->AddItem(Server(), CoinRecord(5, id)));
    ASSERT_EQ(Items().Num(), 1);
    m_log.Clear();
    m_clientContainer->MoveFromInventoryByUniqueID(Client(0), m_coins->m_uniqueItemID, 1);
    TickFrames(5);
    AdvanceSeconds(11.0f);  // room in the refusal log
    m_clientContainer->MoveToInventoryByUniqueID(Client(0), id, 5, false, false);
    TickFrames(5);
    // One refusal for each direction, and the two counts below stay at 30 in the inventory and 5
    // in the container.
    EXPECT_EQ(Refusals("farther than 450 from its pawn"), 2);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 30);
    EXPECT_EQ(CountIn(Items(), coinClass), 5);

    // once it stands by the pawn, the same move is taken
    m_actor->SetActorLocation(ServerPawn(0)->GetActorLocation() + FVector(200.0f, 0.0f, 0.0f));
    TickFrames(5);
    m_clientContainer->MoveToInventoryByUniqueID(Client(0), id, 5, false, false);
    TickFrames(5);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 35);
}

TEST_F(QItemContainerComponentTest, AClientsMovesPastTheMoveBudgetAreRefusedAndChangeNothing)
{
    StartWithContainer(FVector(150.0f, 0.0f, 0.0f), 2);
    UClass* coinClass = UQTestContainerCoinItem::StaticClass();
    UQItemContainerComponentBase* seen = FindClientCopy(0, m_actor)->m_container;
    // Set on the server's controller of the first player only, so the second player keeps his
    // default budget. The low value lets a handful of calls run past it.
    Server()->m_maxContainerMovesPerSecond = 3.0f;
    m_log.Clear();
    // a burst of five in one frame: one second's three moves, then two refusals
    for (int32 i = 0; i < 5; ++i) Client(0)->ServerContainerMoveFromInventory(seen, m_coins->m_uniqueItemID, 1);
    TickFrames(8);
    // The three accepted moves take one coin each, giving 3 in the container and 30 - 3 = 27 in
    // the inventory.
    EXPECT_EQ(CountIn(Items(), coinClass), 3);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 27);
    EXPECT_EQ(CountRefusals("LogQPlayerController", "ServerContainerMoveFromInventory", "more than 3.0 times per second"), 2);
    EXPECT_EQ(Refusals(*FString::Printf("%s moved items at container %s more than", *Server()->GetName(), *m_actor->GetName())), 2)
        << "the refusal names the player and the container";

    // the budget refills with time and the three moves share it; the other player has his own
    ServerPawn(1)->SetActorLocation(m_actor->GetActorLocation() + FVector(0.0f, 150.0f, 0.0f));
    // The wait serves two ends: the budget fills up again, and the log limiter lets the same kind
    // of refusal be written once more.
    AdvanceSeconds(static_cast<float>(FNetLogLimiter::DefaultIntervalSeconds));
    m_log.Clear();
    const uint16 record = Items()[0].m_uniqueItemID;
    // Of these five calls by the first player the first three use up the budget, whichever kinds
    // they are. The container goes 3 - 1 - 1 + 5 = 6 and the inventory 27 + 1 + 1 - 5 = 24, and
    // the last two calls are refused.
    Client(0)->ServerContainerMoveToInventoryByUniqueID(seen, record, 1, false, false);
    Client(0)->ServerContainerMoveToInventoryByBlueprint(seen, coinClass, 1, false, false);
    Client(0)->ServerContainerMoveFromInventory(seen, m_coins->m_uniqueItemID, 5);
    Client(0)->ServerContainerMoveToInventoryByBlueprint(seen, coinClass, 1, false, false);
    Client(0)->ServerContainerMoveToInventoryByUniqueID(seen, record, 1, false, false);
    // This call is within the second player's own budget. It fails only because he has no coins in
    // the container, and it logs the container's warning instead of a refusal.
    Client(1)->ServerContainerMoveToInventoryByBlueprint(FindClientCopy(1, m_actor)->m_container, coinClass, 1, false, false);
    TickFrames(8);
    EXPECT_EQ(CountIn(Items(), coinClass), 6) << "two out, five in, then two refused";
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 24);
    EXPECT_EQ(CountRefusals("LogQPlayerController", "ServerContainerMoveToInventoryByBlueprint", "more than 3.0 times per second"), 1);
    EXPECT_EQ(CountRefusals("LogQPlayerController", "ServerContainerMoveToInventoryByUniqueID", "more than 3.0 times per second"), 1);
    EXPECT_EQ(m_log.Count("UQItemContainerComponentBase::MoveToInventoryByBlueprint. Given inventory item <", "LogQInventory", ELogVerbosity::Warning), 1)
        << "the other player's move reached his own, empty contents";
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "a few refusals leave the player connected";
}

TEST_F(QItemContainerComponentTest, AMerchantBuysNoHiddenItemButAnOrdinaryOne)
{
    StartWithContainer();
    UClass* hidden = UQTestContainerHiddenItem::StaticClass();
    UQInventoryItem* prop = m_inventory->AddInventoryItemFromClass(hidden, 2, false, false, 0, false);
    ASSERT_NE(prop, nullptr);
    AQTestContainerStall* stall = SpawnInFront<AQTestContainerStall>(0, FVector(150.0f, 60.0f, 0.0f));
    UQMerchantComponent* merchant = stall->m_merchant;
    // A closed merchant could turn the items away for another reason, so the test first makes sure
    // that it is open.
    ASSERT_TRUE(merchant->IsMerchantOpen());
    m_log.Clear();
    // on the server, and through the client's call
    EXPECT_FALSE(merchant->MoveFromInventoryByUniqueID(Server(), prop->m_uniqueItemID, 1));
    Client(0)->ServerContainerMoveFromInventory(FindClientCopy(0, stall)->m_merchant, prop->m_uniqueItemID, 2);
    TickFrames(8);
    // (a part of a stack is offered as a copy of its own name)
    EXPECT_EQ(m_log.Count(FString::Printf("UQMerchantComponent::PreMoveToContainer. %s can't sell hidden item: ", *Server()->GetName()), "LogQInventory",
                          ELogVerbosity::Warning),
              2);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(hidden), 2);
    EXPECT_EQ(merchant->GetItemCount(Server()), 0) << "nothing on offer";

    // The same merchant takes five ordinary coins as one record, leaving 30 - 5 = 25. The refusals
    // above were therefore due to the hidden items.
    EXPECT_TRUE(merchant->MoveFromInventoryByUniqueID(Server(), m_coins->m_uniqueItemID, 5));
    EXPECT_EQ(merchant->GetItemCount(Server()), 1);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(UQTestContainerCoinItem::StaticClass()), 25);
}

TEST_F(QItemContainerComponentTest, EachPlayerHasHisOwnContentsAndTheStashIsSharedByItsContainers)
{
    StartWithContainer(FVector(150.0f, 0.0f, 0.0f), 2);
    UClass* coinClass = UQTestContainerCoinItem::StaticClass();
    // A second actor of the same class, so that its m_container and its m_stash can be compared
    // with those of the first.
    AQTestContainerActor* other = SpawnInFront<AQTestContainerActor>(0, FVector(150.0f, 100.0f, 0.0f));

    // adding the same item object twice: one record with the summed count
    EXPECT_TRUE(Container()->AddInventoryItem(Server(), m_coins, 4));
    EXPECT_TRUE(Container()->AddInventoryItem(Server(), m_coins, 6));
    ASSERT_EQ(Items().Num(), 1);
    EXPECT_EQ(Items()[0].m_itemCount, 10);
    EXPECT_EQ(Items()[0].m_uniqueItemID, m_coins->m_uniqueItemID);

    EXPECT_TRUE(Items(Container(), Server(1)).IsEmpty()) << "another player's contents";
    EXPECT_TRUE(Items(other->m_container, Server()).IsEmpty()) << "another unique container";
    // Contents belong to a player, so without one there is nowhere to put the record.
    EXPECT_FALSE(Container()->AddItem(nullptr, CoinRecord(1, 77)));

    // the stash: two records of five in one stash container, seen by the other container of its kind
    EXPECT_TRUE(m_actor->m_stash->AddItem(Server(), CoinRecord(5, 901)));
    EXPECT_TRUE(m_actor->m_stash->AddItem(Server(), CoinRecord(5, 902)));
    EXPECT_EQ(other->m_stash->GetItemCount(Server()), 2);
    EXPECT_EQ(CountIn(Items(other->m_stash, Server()), coinClass), 10);
    EXPECT_EQ(other->m_stash->GetItemCount(Server(1)), 0);

    // records by id and class; id 0 and classes that are no item class find nothing
    EXPECT_NE(other->m_stash->FindItemByUniqueID(Server(), 902), nullptr);
    EXPECT_EQ(other->m_stash->FindItemByUniqueID(Server(), 0), nullptr);
    // With two records of the class the search returns the first one added, 901.
    EXPECT_EQ(other->m_stash->FindItemByBlueprint(Server(), coinClass)->m_uniqueItemID, 901);
    EXPECT_EQ(other->m_stash->FindItemByBlueprint(Server(), AQInventory::StaticClass()), nullptr);

    // counts below 1 are stored as 0 and the record stays; unknown ids change nothing
    EXPECT_TRUE(other->m_stash->SetItemCount(Server(), CoinRecord(0, 902), -3));
    EXPECT_EQ(other->m_stash->FindItemByUniqueID(Server(), 902)->m_itemCount, 0);
    EXPECT_FALSE(other->m_stash->SetItemCount(Server(), CoinRecord(0, 903), 2));
    EXPECT_TRUE(other->m_stash->RemoveItem(Server(), CoinRecord(0, 902)));
    // Removing the same record a second time reports false, as there is nothing left with that id.
    EXPECT_FALSE(other->m_stash->RemoveItem(Server(), CoinRecord(0, 902)));
    EXPECT_EQ(m_actor->m_stash->GetItemCount(Server()), 1);

    // the player's stash reaches his machine, and no other
    TickFrames(8);
    // One stash record is left, 901, and the first player sees it through either actor's client
    // copy. His ten coins in the unique container arrive separately from it.
    EXPECT_EQ(FindClientCopy(0, other)->m_stash->GetItemCount(Client(0)), 1);
    EXPECT_EQ(CountIn(Items(FindClientCopy(0, m_actor)->m_container, Client(0)), coinClass), 10);
    EXPECT_TRUE(Client(1)->m_globalItemContainerRepData.m_items.IsEmpty());
}

TEST_F(QItemContainerComponentTest, ABurstOfChangesRaisesOneNotificationAfterATenthOfASecond)
{
    StartWithContainer();
    int32 raised = 0;
    // This delegate serves all containers, client copies included, so the handler counts only the
    // server's container under test.
    const FDelegateHandle handle = UQItemContainerComponentBase::OnContainerChangedGlobal.AddLambda([&](UQItemContainerComponentBase* container) {
        if (container == Container()) ++raised;
    });
    EXPECT_TRUE(Container()->MoveFromInventoryByUniqueID(Server(), m_coins->m_uniqueItemID, 3));
    EXPECT_TRUE(Container()->MoveFromInventoryByUniqueID(Server(), m_coins->m_uniqueItemID, 3));
    // The player is marked dirty at once, but no time has passed yet, so the two moves have raised
    // nothing so far.
    EXPECT_TRUE(Container()->IsPlayerDirty(Server()));
    EXPECT_EQ(raised, 0);
    // 0.2 seconds lie well past the tenth of a second, so the one pending notification for both
    // moves has been raised and the mark cleared.
    AdvanceSeconds(0.2f);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(Container()->IsPlayerDirty(Server()));
    // A change after the mark was cleared starts a new wait and raises a second notification. The
    // amount 0 moves the whole of the first matching record.
    EXPECT_TRUE(Container()->MoveToInventoryByBlueprint(Server(), UQTestContainerCoinItem::StaticClass(), 0, false, false));
    AdvanceSeconds(0.2f);
    EXPECT_EQ(raised, 2);
    // The handler refers to locals of this test, so it has to leave the shared delegate before
    // they go out of scope.
    UQItemContainerComponentBase::OnContainerChangedGlobal.Remove(handle);
}
