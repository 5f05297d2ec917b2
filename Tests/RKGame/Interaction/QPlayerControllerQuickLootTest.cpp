// Quick looting on a client: the pass over the pickups in the cone before the pawn (walls and icons
// that hide a pickup), the passes while the button is held, the quick activation right after an
// equippable pickup, the swap at an equippable pickup, and the server's checks of what a pass asked.
#include "Components/CapsuleComponent.h"
#include "Engine/SceneComponent.h"
#include "Inventory/QEquippableActor.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QPickup.h"
#include "RKGame/Interaction/InteractionSensorTestSupport.h"

#include <cmath>

namespace
{
class UQTestQuickLootItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestQuickLootItem, UQInventoryItem)

public:
    explicit UQTestQuickLootItem(const FObjectInitializer& init) : Super(init)
    {
        m_isStackable = true;
        m_canBeQuickLooted = true;
    }
};

class UQTestQuickLootHeavyItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestQuickLootHeavyItem, UQInventoryItem)

public:
    using Super::Super;  // not quick-lootable
};

// Held in the hands.
class AQTestQuickLootHandActor : public AQEquippableActor
{
    DECLARE_CLASS(AQTestQuickLootHandActor, AQEquippableActor)

public:
    explicit AQTestQuickLootHandActor(const FObjectInitializer& init) : Super(init) { SetRootComponent(CreateDefaultSubobject<USceneComponent>("Root")); }
};

// A weapon: a second one of the class fits (as many as the inventory holds weapons); drawn with an
// actor of its own.
class UQTestQuickLootBladeItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestQuickLootBladeItem, UQInventoryItem_Weapon)

public:
    explicit UQTestQuickLootBladeItem(const FObjectInitializer& init) : Super(init)
    {
        m_canBeQuickLooted = true;
        m_activeItemActor = AQTestQuickLootHandActor::StaticClass();
    }
};

// Held in the hands with an actor of its own.
class UQTestQuickLootHandItem : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQTestQuickLootHandItem, UQInventoryItem_Equippable)

public:
    explicit UQTestQuickLootHandItem(const FObjectInitializer& init) : Super(init) { m_activeItemActor = AQTestQuickLootHandActor::StaticClass(); }
};

// A player inventory that is full whenever the test says so.
class AQTestQuickLootInventory : public AQInventory
{
    DECLARE_CLASS(AQTestQuickLootInventory, AQInventory)

public:
    using Super::Super;
    bool CanHoldMoreItemsOfType(TSubclassOf<UQInventoryItem> itemBlueprint) const override { return !m_full; }
    bool m_full = false;
};

// A pickup with a box on the quick-loot channel whose pick-up interaction hands its item over.
class AQTestQuickLootPickup : public AQPickup
{
    DECLARE_CLASS(AQTestQuickLootPickup, AQPickup)

public:
    explicit AQTestQuickLootPickup(const FObjectInitializer& init) : Super(init)
    {
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Box");
        SetRootComponent(box);
        box->SetBoxExtent(FVector(5.0f, 5.0f, 5.0f), false);
        box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        box->SetCollisionResponseToAllChannels(ECR_Ignore);
        box->SetCollisionResponseToChannel(ECC_GameTraceChannel6, ECR_Overlap);
        m_interaction = m_interactionComponent;
        bReplicates = true;
    }
    void ReceiveInteractionTriggeredByPlayer(QE_InteractionType interaction, AActor* actor, AQPawn* pawn, UPrimitiveComponent* collisionComp) override
    {
        m_triggered.Add(pawn);
        if (AQPlayerController* controller = pawn ? Cast<AQPlayerController>(pawn->GetController()) : nullptr) PickUp(controller);
        // taken: nobody takes it twice, and the client does not wait for the server to say so
        m_interaction->SetInteractionEnabled(QICT_PickUp, false);
    }
    UQInteractionComponent* m_interaction = nullptr;
    TArray<AQPawn*> m_triggered;
};
}

IMPLEMENT_CLASS(UQTestQuickLootItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestQuickLootHeavyItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestQuickLootBladeItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestQuickLootInventory, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestQuickLootHandActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestQuickLootHandItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestQuickLootPickup, "/Script/RKGameTests", CLASS_None)

namespace
{
class QPlayerControllerQuickLootTest : public FInteractionSensorNetTest
{
protected:
    // One player whose pawn has an inventory; the clock past the quick-activation window.
    void StartLooting()
    {
        StartPlayers(1);
        AQPawn* pawn = ServerPawn(0);
        pawn->m_inventoryBlueprint = AQTestQuickLootInventory::StaticClass();
        pawn->SpawnInventory();
        TickFrames(5);
        ASSERT_NE(ClientPawn(0)->GetInventory(), nullptr);
        AdvanceSeconds(3.0f);
    }
    AQPlayerController* Server() const { return Cast<AQPlayerController>(ServerControllerOf(0)); }
    AQTestQuickLootInventory* ServerInventory() const { return Cast<AQTestQuickLootInventory>(ServerPawn(0)->GetInventory()); }
    AQInventory* ClientInventory() const { return ClientPawn(0)->GetInventory(); }
    // Where the pass looks from on the server.
    FVector Origin() const
    {
        const AQPawn* pawn = ServerPawn(0);
        return pawn->GetActorLocation() + FVector(0.0f, 0.0f, pawn->GetCapsuleComponent()->GetScaledCapsuleHalfHeight());
    }
    // A pickup of the item at distance and yaw (degrees) from the origin, replicated before it returns.
    AQTestQuickLootPickup* SpawnPickup(UClass* itemClass, float distance, float yaw, int32 count = 1)
    {
        const float radians = FMath::DegreesToRadians(yaw);
        const FVector at = Origin() + FVector(std::cos(radians), std::sin(radians), 0.0f) * distance;
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQTestQuickLootPickup* pickup = ServerWorld()->SpawnActor<AQTestQuickLootPickup>(AQTestQuickLootPickup::StaticClass(), at, FRotator::ZeroRotator, params);
        pickup->m_inventoryItemRepData.m_itemBlueprintAsset = itemClass;
        pickup->m_inventoryItemRepData.m_itemCount = static_cast<uint16>(count);
        TickFrames(4);
        return pickup;
    }
    AQTestQuickLootPickup* Copy(AQTestQuickLootPickup* pickup) const { return FindClientCopy(0, pickup); }
    // Items of the class in the server's inventory, each stack by its count.
    int32 Held(UClass* itemClass) const
    {
        TArray<UQInventoryItem*> items;
        ServerInventory()->GetInventoryItemsByClass(itemClass, items);
        int32 count = 0;
        for (const UQInventoryItem* item : items) count += item->m_itemCount;
        return count;
    }
    // Something with an actor in the server's main hand: a picked-up equippable then waits for the
    // quick-activate press (empty hands take it at once).
    UQInventoryItem* HoldSomething()
    {
        UQInventoryItem* held = ServerInventory()->AddInventoryItemFromClass(UQTestQuickLootHandItem::StaticClass(), 1, false, false, 0, false);
        if (held) ServerInventory()->SetActiveItem(held, -1, true, false);
        TickFrames(2);
        return held;
    }
    void Press()
    {
        Client(0)->HandleQuickLootInput();
        TickFrames(5);
    }
    int32 Refusals(const char* text) const { return m_log.Count(text, "LogQPlayerController", ELogVerbosity::Warning); }
};
}

TEST_F(QPlayerControllerQuickLootTest, APassTakesTheQuickLootablePickupsInTheCone)
{
    StartLooting();
    UClass* coins = UQTestQuickLootItem::StaticClass();
    AQTestQuickLootPickup* edge = SpawnPickup(coins, 150.0f, 44.9f, 2);  // on the cone's edge
    AQTestQuickLootPickup* ahead = SpawnPickup(coins, 190.0f, 0.0f, 3);
    AQTestQuickLootPickup* otherSide = SpawnPickup(coins, 100.0f, -30.0f, 4);
    AQTestQuickLootPickup* outside = SpawnPickup(coins, 150.0f, 46.0f, 100);
    AQTestQuickLootPickup* tooFar = SpawnPickup(coins, 210.0f, 0.0f, 100);
    AQTestQuickLootPickup* heavy = SpawnPickup(UQTestQuickLootHeavyItem::StaticClass(), 120.0f, 0.0f);
    m_log.Clear();
    Press();
    EXPECT_EQ(Held(coins), 9) << "the three in the cone, through one server call";
    EXPECT_EQ(edge->m_triggered.Num(), 1);
    EXPECT_EQ(ahead->m_triggered.Num(), 1);
    EXPECT_EQ(otherSide->m_triggered.Num(), 1);
    EXPECT_EQ(Copy(ahead)->m_triggered.Num(), 1) << "the client runs the interaction too";
    for (AQTestQuickLootPickup* skipped : {outside, tooFar, heavy})
    {
        EXPECT_TRUE(skipped->m_triggered.IsEmpty()) << *skipped->GetName();
        EXPECT_TRUE(Copy(skipped)->m_triggered.IsEmpty()) << *skipped->GetName();
    }
    EXPECT_EQ(Held(UQTestQuickLootHeavyItem::StaticClass()), 0);
    EXPECT_EQ(Refusals("ServerQuickLoot"), 0);
    EXPECT_TRUE(Client(0)->m_wasQuickLootStarted);
}

TEST_F(QPlayerControllerQuickLootTest, WallsAndHiddenVisibilityIconsHidePickups)
{
    StartLooting();
    UClass* coins = UQTestQuickLootItem::StaticClass();
    AQTestQuickLootPickup* behindWall = SpawnPickup(coins, 180.0f, 0.0f, 1);
    FActorSpawnParameters params;
    params.bNoFail = true;
    ServerWorld()->SpawnActor<AQTestInteractionWall>(AQTestInteractionWall::StaticClass(), Origin() + FVector(100.0f, 0.0f, 0.0f), FRotator::ZeroRotator,
                                                    params);
    TickFrames(4);
    // in the open, but its icon shows only when the player sees it, and it does not
    AQTestQuickLootPickup* hiddenIcon = SpawnPickup(coins, 150.0f, 40.0f, 10);
    UQInteractionIconComponent* icon = NewObject<UQInteractionIconComponent>(Copy(hiddenIcon), UQInteractionIconComponent::StaticClass(), FName("Icon"));
    icon->m_checkPlayerVisibility = true;
    icon->SetupAttachment(Copy(hiddenIcon)->GetRootComponent());
    icon->RegisterComponent();
    icon->SetVisibility(false, true);
    // an icon of its own that is not about visibility leaves the pickup free, wall or not
    AQTestQuickLootPickup* plainIcon = SpawnPickup(coins, 150.0f, -40.0f, 100);
    UQInteractionIconComponent* plain = NewObject<UQInteractionIconComponent>(Copy(plainIcon), UQInteractionIconComponent::StaticClass(), FName("Icon"));
    plain->SetupAttachment(Copy(plainIcon)->GetRootComponent());
    plain->RegisterComponent();

    Press();
    EXPECT_TRUE(behindWall->m_triggered.IsEmpty());
    EXPECT_TRUE(hiddenIcon->m_triggered.IsEmpty());
    EXPECT_EQ(plainIcon->m_triggered.Num(), 1);
    EXPECT_EQ(Held(coins), 100);

    // once the icon shows, the next press takes it
    icon->SetVisibility(true, true);
    Client(0)->HandleQuickLootReleased();
    Press();
    EXPECT_EQ(hiddenIcon->m_triggered.Num(), 1);
    EXPECT_EQ(Held(coins), 110);
}

TEST_F(QPlayerControllerQuickLootTest, HoldingTheButtonKeepsLootingUntilReleased)
{
    StartLooting();
    UClass* coins = UQTestQuickLootItem::StaticClass();
    SpawnPickup(coins, 100.0f, 0.0f, 1);
    Press();
    EXPECT_EQ(Held(coins), 1);
    EXPECT_TRUE(Client(0)->m_isQuickLootInputHeld);
    EXPECT_TRUE(Client(0)->m_wasQuickLootStarted);
    AQTestQuickLootPickup* later = SpawnPickup(coins, 120.0f, 10.0f, 5);
    TickFrames(5);
    EXPECT_EQ(later->m_triggered.Num(), 1) << "the tick's pass while held";
    EXPECT_EQ(Held(coins), 6);

    Client(0)->HandleQuickLootReleased();
    EXPECT_FALSE(Client(0)->m_isQuickLootInputHeld);
    EXPECT_TRUE(Client(0)->m_wasQuickLootStarted) << "the release clears the held flag alone";
    AQTestQuickLootPickup* afterRelease = SpawnPickup(coins, 120.0f, -10.0f, 50);
    TickFrames(10);
    EXPECT_TRUE(afterRelease->m_triggered.IsEmpty());
    EXPECT_EQ(Held(coins), 6);
}

TEST_F(QPlayerControllerQuickLootTest, ThePassOnTheServerRunsTheInteractionsWithoutACall)
{
    StartLooting();
    UClass* coins = UQTestQuickLootItem::StaticClass();
    AQTestQuickLootPickup* pickup = SpawnPickup(coins, 100.0f, 0.0f, 7);
    Server()->QuickLootInternal();
    EXPECT_EQ(pickup->m_triggered.Num(), 1) << "at once, with authority";
    EXPECT_EQ(Held(coins), 7);
    TickFrames(5);
    EXPECT_TRUE(Copy(pickup)->m_triggered.IsEmpty()) << "no call went anywhere";
}

TEST_F(QPlayerControllerQuickLootTest, APressRightAfterAnEquippablePickupActivatesIt)
{
    StartLooting();
    UClass* blade = UQTestQuickLootBladeItem::StaticClass();
    UClass* coins = UQTestQuickLootItem::StaticClass();
    UQInventoryItem* held = HoldSomething();
    ASSERT_NE(held, nullptr);
    ASSERT_NE(ServerInventory()->GetActiveItemActor(QIST_MainHand), nullptr);
    // the client takes a blade: the server remembers it, the client marks the time
    AQTestQuickLootPickup* bladePickup = SpawnPickup(blade, 100.0f, 0.0f);
    Press();
    EXPECT_EQ(Held(blade), 1);
    UQInventoryItem* taken = ServerInventory()->GetInventoryItemByClass(blade);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(ServerInventory()->m_lastPickupUniqueID, taken->m_uniqueItemID);
    EXPECT_GT(Client(0)->GetLastEquippablePickupTime(), 0.0f);
    EXPECT_GT(Server()->GetLastEquippablePickupTime(), 0.0f) << "the inventory marks the server's too";
    Client(0)->HandleQuickLootReleased();
    EXPECT_EQ(ServerInventory()->GetActiveItem(QIST_MainHand), held);

    // 1.5 seconds later: the press activates the blade and loots nothing
    AQTestQuickLootPickup* coinPickup = SpawnPickup(coins, 100.0f, 5.0f, 3);
    Client(0)->m_lastEquippablePickupTime = ClientWorld(0)->GetTimeSeconds() - 1.5f;
    Press();
    EXPECT_EQ(ServerInventory()->GetActiveItem(QIST_MainHand), taken);
    EXPECT_EQ(ServerInventory()->m_lastPickupUniqueID, 0);
    EXPECT_TRUE(coinPickup->m_triggered.IsEmpty());
    EXPECT_EQ(Client(0)->GetLastEquippablePickupTime(), 0.0f);
    // right after, the press loots
    Client(0)->HandleQuickLootReleased();
    Press();
    EXPECT_EQ(Held(coins), 3);
    (void)bladePickup;
}

TEST_F(QPlayerControllerQuickLootTest, AnInventoryRestrictionStopsTheActivationButEndsTheWindow)
{
    StartLooting();
    UClass* blade = UQTestQuickLootBladeItem::StaticClass();
    UQInventoryItem* held = HoldSomething();
    ASSERT_NE(held, nullptr);
    FQInvItemRepData record;
    record.m_itemBlueprintAsset = blade;
    UQInventoryItem* taken = ServerInventory()->AddInventoryItemFromPickup(record);
    ASSERT_NE(taken, nullptr);
    Client(0)->SetSingleControlRestriction(QCR_ToggleInventory, "test");
    Client(0)->m_lastEquippablePickupTime = ClientWorld(0)->GetTimeSeconds() - 1.0f;
    Press();
    EXPECT_EQ(ServerInventory()->GetActiveItem(QIST_MainHand), held);
    EXPECT_EQ(ServerInventory()->m_lastPickupUniqueID, taken->m_uniqueItemID);
    EXPECT_EQ(Client(0)->GetLastEquippablePickupTime(), 0.0f);

    // 2.5 seconds after a pickup the window is over: a pass runs instead
    Client(0)->ClearSingleControlRestriction(QCR_ToggleInventory, "test");
    AQTestQuickLootPickup* coinPickup = SpawnPickup(UQTestQuickLootItem::StaticClass(), 100.0f, 0.0f, 2);
    Client(0)->HandleQuickLootReleased();
    Client(0)->m_lastEquippablePickupTime = ClientWorld(0)->GetTimeSeconds() - 2.5f;
    Press();
    EXPECT_EQ(coinPickup->m_triggered.Num(), 1);
    EXPECT_EQ(ServerInventory()->GetActiveItem(QIST_MainHand), held);
}

TEST_F(QPlayerControllerQuickLootTest, AtAnEquippablePickupThePressSwapsItForTheHeldItem)
{
    StartLooting();
    UClass* blade = UQTestQuickLootBladeItem::StaticClass();
    UClass* coins = UQTestQuickLootItem::StaticClass();
    // the hands hold a tool on both machines (the client's list is its own so far)
    UQInventoryItem* tool = ServerInventory()->AddInventoryItemFromClass(UQTestQuickLootHeavyItem::StaticClass(), 1, false, false, 0, false);
    ASSERT_NE(tool, nullptr);
    ServerInventory()->SetActiveItem(tool, -1, true, false);
    // dropped, it lies as a pickup (an item without one is never dropped)
    tool->m_pickupToSpawn = TAssetSubclassOf<AActor>(AQTestQuickLootPickup::StaticClass());
    tool->m_spawnDroppedPickupOnServer = true;
    // items change on the server only: the client's copy holds the item as its record brings it
    UQInventoryItem* clientTool = NewObject<UQTestQuickLootHeavyItem>(ClientInventory());
    clientTool->m_itemCount = 1;
    clientTool->m_uniqueItemID = tool->m_uniqueItemID;
    ClientInventory()->m_inventoryItems.Add(clientTool);
    ClientInventory()->SetActiveItem(clientTool, -1, true, false);
    ServerInventory()->m_full = true;
    Cast<AQTestQuickLootInventory>(ClientInventory())->m_full = true;

    AQTestQuickLootPickup* bladePickup = SpawnPickup(blade, 150.0f, 50.0f);  // outside the cone: only the swap takes it
    AQTestQuickLootPickup* coinPickup = SpawnPickup(coins, 100.0f, 0.0f, 5);
    Client(0)->m_currentInteractionActor = Copy(bladePickup);
    // the server's inventory has room once the drop it hears first is done (a pickup is only taken
    // into an inventory with room)
    ServerInventory()->m_full = false;
    Press();
    EXPECT_EQ(Held(UQTestQuickLootHeavyItem::StaticClass()), 0) << "dropped for room";
    EXPECT_EQ(Held(blade), 1);
    EXPECT_TRUE(coinPickup->m_triggered.IsEmpty()) << "a swap is no pass";

    // a pickup above the player's level is no swap; nothing in hand and no room: nothing is taken
    // (a player level of 0 is no limit)
    const int32 level = ClientPawn(0)->GetLevel(Client(0));
    struct FCase
    {
        const char* m_what;
        uint16 m_itemLevel;
        bool m_full;
        bool m_swapped;
        float m_yaw;
    } cases[] = {{"above the player's level", static_cast<uint16>(level + 1), false, level == 0, 52.0f},
                 {"nothing to drop", 0, true, false, 54.0f},
                 {"room", 0, false, true, 56.0f}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        ClientInventory()->ActivateNoneInventoryItem(0);
        ServerInventory()->m_full = c.m_full;
        Cast<AQTestQuickLootInventory>(ClientInventory())->m_full = c.m_full;
        const int32 before = Held(blade);
        AQTestQuickLootPickup* next = SpawnPickup(blade, 150.0f, c.m_yaw);
        next->m_itemLevel = c.m_itemLevel;
        Copy(next)->m_itemLevel = c.m_itemLevel;
        Client(0)->HandleQuickLootReleased();
        Client(0)->m_lastEquippablePickupTime = 0.0f;
        AdvanceSeconds(2.5f);
        Client(0)->m_currentInteractionActor = Copy(next);
        Press();
        EXPECT_EQ(Held(blade), before + (c.m_swapped ? 1 : 0));
    }
}

TEST_F(QPlayerControllerQuickLootTest, TheServerRefusesPickupsOutsideThePawnsConeOrNotItsToTake)
{
    StartLooting();
    UClass* coins = UQTestQuickLootItem::StaticClass();
    AQTestQuickLootPickup* behind = SpawnPickup(coins, 100.0f, 150.0f, 1);
    AQTestQuickLootPickup* noItem = SpawnPickup(nullptr, 100.0f, 0.0f, 1);
    AQTestQuickLootPickup* wide = SpawnPickup(coins, 100.0f, 55.0f, 4);  // past the cone, within the server's margin
    m_log.Clear();
    Client(0)->ServerQuickLoot({Copy(behind)});
    TickFrames(5);
    AdvanceSeconds(11.0f);  // room in the refusal log
    Client(0)->ServerQuickLoot({Copy(noItem), Copy(wide)});
    TickFrames(5);
    EXPECT_EQ(Refusals("degrees off its pawn's view, beyond 60"), 1);
    EXPECT_EQ(Refusals("which it may not pick up"), 1);
    EXPECT_TRUE(behind->m_triggered.IsEmpty());
    EXPECT_TRUE(noItem->m_triggered.IsEmpty());
    EXPECT_EQ(wide->m_triggered.Num(), 1);
    EXPECT_EQ(Held(coins), 4);
}

TEST_F(QPlayerControllerQuickLootTest, TheInventorysDropAndQuickActivationTakeOnlyItsOwnItemsInRange)
{
    StartLooting();
    UQInventoryItem* coins = ServerInventory()->AddInventoryItemFromClass(UQTestQuickLootItem::StaticClass(), 5, false, false, 0, false);
    // dropped, the coins lie as a pickup (an item without one is never dropped)
    coins->m_pickupToSpawn = TAssetSubclassOf<AActor>(AQTestQuickLootPickup::StaticClass());
    coins->m_spawnDroppedPickupOnServer = true;
    const uint16 id = coins->m_uniqueItemID;
    struct FCase
    {
        const char* m_what;
        uint16 m_id;
        int32 m_count;
        const char* m_log;
    } cases[] = {
        {"unknown item", 999, 1, "No item with the given ID: 999"},
        {"no count", id, 0, "count 0 of item"},
        {"more than held", id, 6, "count 6 of item"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AdvanceSeconds(11.0f);
        m_log.Clear();
        ClientInventory()->ServerDropItem(c.m_id, c.m_count);
        TickFrames(5);
        EXPECT_EQ(m_log.Count(c.m_log, "LogQInventory", ELogVerbosity::Warning), 1);
    }
    EXPECT_EQ(Held(UQTestQuickLootItem::StaticClass()), 5);
    ClientInventory()->ServerDropItem(id, 2);
    TickFrames(5);
    EXPECT_EQ(Held(UQTestQuickLootItem::StaticClass()), 3);

    // nothing remembered: nothing activated; a remembered item that is gone: forgotten
    ClientInventory()->ServerQuickActivateLastPickup();
    TickFrames(5);
    EXPECT_EQ(ServerInventory()->GetActiveItem(QIST_MainHand), nullptr);
    ServerInventory()->m_lastPickupUniqueID = 4321;
    ClientInventory()->ServerQuickActivateLastPickup();
    TickFrames(5);
    EXPECT_EQ(ServerInventory()->m_lastPickupUniqueID, 0);
    EXPECT_EQ(ServerInventory()->GetActiveItem(QIST_MainHand), nullptr);
}
