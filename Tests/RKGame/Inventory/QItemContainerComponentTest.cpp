// Item containers: moves between a player's inventory and a container on the server, a client's moves
// through its controller (refused away from the container), and the contents reaching the client.
#include "Engine/World.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QItemContainerComponentBase.h"
#include "RKGame/Interaction/InteractionSensorTestSupport.h"

namespace
{
class UQTestContainerCoinItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestContainerCoinItem, UQInventoryItem)

public:
    explicit UQTestContainerCoinItem(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};

// An equippable: it comes back into the hand
class UQTestContainerToolItem : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQTestContainerToolItem, UQInventoryItem_Equippable)

public:
    using Super::Super;
};

class AQTestContainerActor : public AActor
{
    DECLARE_CLASS(AQTestContainerActor, AActor)

public:
    explicit AQTestContainerActor(const FObjectInitializer& init) : Super(init)
    {
        SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root"));
        m_container = CreateDefaultSubobject<UQItemContainerComponentBase>("Container");
        bReplicates = true;
    }
    UQItemContainerComponentBase* m_container = nullptr;
};
}

IMPLEMENT_CLASS(UQTestContainerCoinItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestContainerToolItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestContainerActor, "/Script/RKGameTests", CLASS_None)

namespace
{
class QItemContainerComponentTest : public FInteractionSensorNetTest
{
protected:
    // One player whose pawn has an inventory with 30 coins and a tool; a container in front of it.
    void StartWithContainer(const FVector& offset = FVector(150.0f, 0.0f, 0.0f))
    {
        StartPlayers(1);
        AQPawn* pawn = ServerPawn(0);
        pawn->m_inventoryBlueprint = AQInventory::StaticClass();
        pawn->SpawnInventory();
        m_inventory = pawn->GetInventory();
        ASSERT_NE(m_inventory, nullptr);
        m_coins = m_inventory->AddInventoryItemFromClass(UQTestContainerCoinItem::StaticClass(), 30, false, false, 0, false);
        m_tool = m_inventory->AddInventoryItemFromClass(UQTestContainerToolItem::StaticClass(), 1, false, false, 0, false);
        m_actor = SpawnInFront<AQTestContainerActor>(0, offset);
        m_clientContainer = FindClientCopy(0, m_actor)->m_container;
    }
    AQPlayerController* Server() const { return Cast<AQPlayerController>(ServerControllerOf(0)); }
    UQItemContainerComponentBase* Container() const { return m_actor->m_container; }
    int32 CountIn(const TArray<FQInvItemRepData>& items, UClass* itemClass) const
    {
        int32 count = 0;
        for (const FQInvItemRepData& item : items)
            if (item.GetItemBlueprint() == itemClass) count += item.m_itemCount;
        return count;
    }
    int32 Refusals(const char* text) const { return m_log.Count(text, "LogQPlayerController", ELogVerbosity::Warning); }

    AQInventory* m_inventory = nullptr;
    UQInventoryItem* m_coins = nullptr;
    UQInventoryItem* m_tool = nullptr;
    AQTestContainerActor* m_actor = nullptr;
    UQItemContainerComponentBase* m_clientContainer = nullptr;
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
        EXPECT_TRUE(Container()->MoveFromInventoryByUniqueID(Server(), m_coins->m_uniqueItemID, c.m_amount));
        EXPECT_EQ(CountIn(Container()->GetItems(), coinClass), c.m_inContainer) << c.m_amount;
    }
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 0);
    ASSERT_EQ(Container()->GetItems().Num(), 1) << "coins stack in one record";

    EXPECT_TRUE(Container()->MoveToInventoryByBlueprint(Server(), coinClass, 12, false, false));
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 12);
    EXPECT_TRUE(Container()->MoveToInventoryByUniqueID(Server(), Container()->GetItems()[0].m_uniqueItemID, 500, false, false));
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 30);
    EXPECT_TRUE(Container()->GetItems().IsEmpty());

    // the tool goes in and comes back as the held item
    EXPECT_TRUE(Container()->MoveFromInventoryByUniqueID(Server(), m_tool->m_uniqueItemID, -1));
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(UQTestContainerToolItem::StaticClass()), 0);
    EXPECT_TRUE(Container()->MoveToInventoryByBlueprint(Server(), UQTestContainerToolItem::StaticClass(), 1, false, true));
    EXPECT_NE(m_inventory->GetActiveItem(0), nullptr);
}

TEST_F(QItemContainerComponentTest, ServerMovesOfMissingThingsWarnAndMoveNothing)
{
    StartWithContainer();
    UClass* coinClass = UQTestContainerCoinItem::StaticClass();
    struct FCase
    {
        const char* m_what;
        std::function<bool()> m_move;
        const char* m_log;
    } cases[] = {
        {"no player", [&] { return Container()->MoveFromInventoryByUniqueID(nullptr, m_coins->m_uniqueItemID, 1); },
         "UQItemContainerComponentBase::MoveFromInventoryByUniqueName. Missing player parameter."},
        {"not in the inventory", [&] { return Container()->MoveFromInventoryByUniqueID(Server(), 9999, 1); }, "is not in the inventory of"},
        {"no class", [&] { return Container()->MoveToInventoryByBlueprint(Server(), nullptr, 1, false, false); },
         "UQItemContainerComponentBase::MoveToInventoryByBlueprint. Missing item blueprint parameter."},
        {"class not in the container", [&] { return Container()->MoveToInventoryByBlueprint(Server(), coinClass, 1, false, false); },
         "UQItemContainerComponentBase::MoveToInventoryByBlueprint. Given inventory item <"},
        {"no id", [&] { return Container()->MoveToInventoryByUniqueID(Server(), 0, 1, false, false); },
         "UQItemContainerComponentBase::MoveToInventoryByUniqueName. Missing unique item name parameter."},
        {"id not in the container", [&] { return Container()->MoveToInventoryByUniqueID(Server(), 4321, 1, false, false); },
         "UQItemContainerComponentBase::MoveToInventoryByUniqueName. Given inventory item <4321> is not part of the container."},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        FLogCapture capture;
        EXPECT_FALSE(c.m_move());
        EXPECT_EQ(capture.Count(c.m_log, "LogQInventory", ELogVerbosity::Warning), 1);
    }
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 30);
    EXPECT_TRUE(Container()->GetItems().IsEmpty());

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
    const FDelegateHandle handle = AQPlayerController::OnItemContainerRepData.AddLambda([&](AQPlayerController* controller) {
        if (controller == Client(0)) ++heard;
    });
    EXPECT_TRUE(m_clientContainer->MoveFromInventoryByUniqueID(Client(0), m_coins->m_uniqueItemID, 10)) << "sent";
    TickFrames(8);
    EXPECT_EQ(CountIn(Container()->GetItems(), coinClass), 10);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 20);
    EXPECT_GE(heard, 1);
    EXPECT_EQ(CountIn(m_clientContainer->GetItems(), coinClass), 10) << "the client's copy re-read its contents";

    EXPECT_TRUE(m_clientContainer->MoveToInventoryByUniqueID(Client(0), Container()->GetItems()[0].m_uniqueItemID, 4, false, false));
    TickFrames(8);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 24);
    EXPECT_EQ(CountIn(m_clientContainer->GetItems(), coinClass), 6);

    // a class that is no item class reaches the container as none and moves nothing
    FLogCapture capture;
    Client(0)->ServerContainerMoveToInventoryByBlueprint(FindClientCopy(0, m_actor)->m_container, AQInventory::StaticClass(), 1, false, false);
    TickFrames(8);
    EXPECT_EQ(capture.Count("UQItemContainerComponentBase::MoveToInventoryByBlueprint. Missing item blueprint parameter.", "LogQInventory",
                            ELogVerbosity::Warning),
              1);
    EXPECT_EQ(CountIn(Container()->GetItems(), coinClass), 6);

    // no container: nothing, and no refusal
    m_log.Clear();
    Client(0)->ServerContainerMoveFromInventory(nullptr, m_coins->m_uniqueItemID, 1);
    TickFrames(5);
    EXPECT_EQ(Refusals("ServerContainerMoveFromInventory"), 0);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 24);
    AQPlayerController::OnItemContainerRepData.Remove(handle);
}

TEST_F(QItemContainerComponentTest, AClientsMoveAtAContainerOutOfReachIsRefused)
{
    StartWithContainer(FVector(900.0f, 0.0f, 0.0f));
    UClass* coinClass = UQTestContainerCoinItem::StaticClass();
    Container()->AddItem(FQInvItemRepData());  // no class: not added
    FQInvItemRepData coins;
    coins.m_itemBlueprintAsset = coinClass;
    coins.m_itemCount = 5;
    Container()->AddItem(coins);
    ASSERT_EQ(Container()->GetItems().Num(), 1);
    const uint16 id = Container()->GetItems()[0].m_uniqueItemID;
    m_log.Clear();
    m_clientContainer->MoveFromInventoryByUniqueID(Client(0), m_coins->m_uniqueItemID, 1);
    TickFrames(5);
    AdvanceSeconds(11.0f);  // room in the refusal log
    m_clientContainer->MoveToInventoryByUniqueID(Client(0), id, 5, false, false);
    TickFrames(5);
    EXPECT_EQ(Refusals("farther than 450 from its pawn"), 2);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 30);
    EXPECT_EQ(CountIn(Container()->GetItems(), coinClass), 5);

    // once it stands by the pawn, the same move is taken
    m_actor->SetActorLocation(ServerPawn(0)->GetActorLocation() + FVector(200.0f, 0.0f, 0.0f));
    TickFrames(5);
    m_clientContainer->MoveToInventoryByUniqueID(Client(0), id, 5, false, false);
    TickFrames(5);
    EXPECT_EQ(m_inventory->GetInventoryItemCountByClass(coinClass), 35);
}
