// Two players on the sample map with the map's pickups at the crossing: the first player's machine
// takes the rifle rounds (they join his stack) and the axe (it takes the first free equip slot) through
// his inventory's server calls, walks his equip slots forward and back over the empty ones, drops the
// axe from his hands, and the second player sees the dropped axe and takes it with his interaction
// sensor. What the server holds, what the taker's machine holds and what the other player sees agree at
// every step; a player out of reach is refused.
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionSensorPlayerComponent.h"
#include "Inventory/BP_SampleInventory.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QPickup.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "Weapons/BP_SampleAxe.h"
#include "Weapons/BP_SampleRifle.h"
#include "Weapons/BP_SampleShotgun.h"

#include <gtest/gtest.h>

namespace
{
class SampleMapPickupNetTest : public FSampleMapNetTest
{
protected:
    AQInventory* ServerInventory(int32 client) const { return ServerPawn(client) ? ServerPawn(client)->GetInventory() : nullptr; }
    AQInventory* OwnInventory(int32 client) const { return OwnPawn(client) ? OwnPawn(client)->GetInventory() : nullptr; }
    // How many items of the class the inventory holds, over all its stacks.
    static int32 Held(const AQInventory* inventory, UClass* itemClass)
    {
        TArray<UQInventoryItem*> items;
        if (inventory) inventory->GetInventoryItemsByClass(itemClass, items);
        int32 count = 0;
        for (const UQInventoryItem* item : items) count += item->m_itemCount;
        return count;
    }
    static int32 Stacks(const AQInventory* inventory, UClass* itemClass)
    {
        TArray<UQInventoryItem*> items;
        if (inventory) inventory->GetInventoryItemsByClass(itemClass, items);
        return items.Num();
    }
    // The class of the actor in the main hand, null for empty hands.
    static UClass* InHand(const AQInventory* inventory)
    {
        const AQEquippableActor* actor = inventory ? inventory->GetActiveItemActor(QIST_MainHand) : nullptr;
        return actor ? actor->GetClass() : nullptr;
    }
    // The item id in the main hand of the equip slot, 0 for none.
    static uint16 SlotId(const AQInventory* inventory, int32 slot)
    {
        return inventory && inventory->m_equippedItemsMainHand.IsValidIndex(slot) ? inventory->m_equippedItemsMainHand[slot] : 0;
    }
    // The live pickups of the class in the world.
    template <typename T>
    static TArray<T*> Pickups(UWorld* world)
    {
        TArray<T*> pickups;
        if (world) world->GetActorsOfClass(pickups);
        // a player's own loot actors (his loot display's, from his pool) are no placed pickups
        pickups.RemoveAll([](const T* pickup) { return !pickup || pickup->IsPendingKillPending() || pickup->m_taken || pickup->m_playerLootOnly; });
        return pickups;
    }
    // Every machine's view of the first player's main hand and its equip slot in use, after the walk.
    void ExpectInHand(UClass* weapon, int32 slot, const char* step)
    {
        EXPECT_EQ(InHand(ServerInventory(0)), weapon) << step;
        EXPECT_EQ(ServerInventory(0)->m_currentActivatedEquipSlot, slot) << step;
        EXPECT_EQ(InHand(OwnInventory(0)), weapon) << step << ": his own machine";
        EXPECT_EQ(OwnInventory(0)->m_currentActivatedEquipSlot, slot) << step << ": his own machine";
        EXPECT_EQ(InHand(SeenBy(1, ServerInventory(0))), weapon) << step << ": the other player";
    }
    FString WarningsOf(std::initializer_list<const char*> categories) const
    {
        FString warnings;
        for (const char* category : categories)
            for (const FCapturedLogLine& line : m_log.Lines(category, ELogVerbosity::Warning)) warnings += line.Text + "\n";
        return warnings;
    }
};
}

TEST_F(SampleMapPickupNetTest, APlayerTakesTheCrossingsPickupsWalksHisSlotsDropsTheAxeAndAnotherPlayerTakesIt)
{
    StartPlayers(2);
    for (int32 client = 0; client < 2; ++client)
    {
        ASSERT_NE(ServerInventory(client), nullptr) << client;
        ASSERT_NE(OwnInventory(client), nullptr) << client;
        ASSERT_NE(SeenBy(1 - client, ServerInventory(client)), nullptr) << client;
    }
    AQInventory* server = ServerInventory(0);
    AQInventory* own = OwnInventory(0);
    UClass* rounds = UBP_SampleRifleAmmoItem::StaticClass();
    UClass* axeItem = UBP_SampleAxeItem::StaticClass();
    // the new character's kit: the rifle drawn from slot 0, the shotgun in slot 1, 90 rounds
    ASSERT_EQ(Held(server, rounds), ABP_SampleInventory::RifleAmmo);
    ExpectInHand(ABP_SampleRifle::StaticClass(), 0, "the start");

    // the map's pickups, the same placed actors on every machine
    AQPickup* ammo = FindActorNamed<AQPickup>(ServerWorld(), "Pickup_RifleAmmo_Crossing");
    AQPickup* axe = FindActorNamed<AQPickup>(ServerWorld(), "Pickup_Axe_Crossing");
    ASSERT_NE(ammo, nullptr);
    ASSERT_NE(axe, nullptr);
    EXPECT_EQ(ammo->GetItemClass(), rounds);
    EXPECT_EQ(ammo->GetItemCount(), 30);
    EXPECT_EQ(axe->GetItemClass(), axeItem);
    AQPickup* ownAmmo = SeenBy(0, ammo);
    AQPickup* ownAxe = SeenBy(0, axe);
    ASSERT_NE(ownAmmo, nullptr);
    ASSERT_NE(ownAxe, nullptr);
    EXPECT_EQ(ownAxe, FindActorNamed<AQPickup>(ClientWorld(0), "Pickup_Axe_Crossing"));
    EXPECT_EQ(ownAxe->GetItemClass(), axeItem);
    ASSERT_NE(SeenBy(1, axe), nullptr);

    // the second player, still at his start far from the crossing, asks for the axe: refused, nothing moves
    PlacePlayer(1, FVector(-300.0f, -300.0f, 0.0f), FRotator::ZeroRotator);
    m_log.Clear();
    OwnInventory(1)->AddInventoryItemFromPickup(SeenBy(1, axe)->m_inventoryItemRepData);
    TickFrames(4);
    EXPECT_EQ(m_log.Count("Rejected RPC ServerAddInventoryItemFromPickup"), 1) << *WarningsOf({"LogQInventory", "LogNet", "LogNetRPC"});
    EXPECT_EQ(Held(ServerInventory(1), axeItem), 0);
    EXPECT_EQ(Pickups<AQPickup>(ServerWorld()).Num(), 2);

    // the first player walks up to the crossing; his machine takes the rounds, then the axe
    PlacePlayer(0, FVector(450.0f, 100.0f, 0.0f), FRotator::ZeroRotator);
    m_log.Clear();
    own->AddInventoryItemFromPickup(ownAmmo->m_inventoryItemRepData);
    own->ServerDestroyPickupActor(ownAmmo);
    TickFrames(6);
    EXPECT_EQ(Held(server, rounds), ABP_SampleInventory::RifleAmmo + 30);
    EXPECT_EQ(Stacks(server, rounds), 1) << "the rounds join the stack he holds";
    EXPECT_EQ(Held(own, rounds), ABP_SampleInventory::RifleAmmo + 30) << "his machine's records";
    EXPECT_EQ(Stacks(own, rounds), 1);

    AdvanceSeconds(0.5f);
    own->AddInventoryItemFromPickup(ownAxe->m_inventoryItemRepData);
    own->ServerDestroyPickupActor(ownAxe);
    TickFrames(6);
    UQInventoryItem* taken = server->GetInventoryItemByClass(axeItem);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->m_itemCount, 1);
    EXPECT_TRUE(Pickups<AQPickup>(ServerWorld()).IsEmpty());
    for (int32 client = 0; client < 2; ++client)
        EXPECT_TRUE(Pickups<AQPickup>(ClientWorld(client)).IsEmpty()) << "both pickups left player " << client << "'s world";
    // the axe takes the first free equip slot; the rifle stays drawn and the axe waits for the quick input
    EXPECT_EQ(SlotId(server, 2), taken->m_uniqueItemID);
    EXPECT_EQ(SlotId(own, 2), taken->m_uniqueItemID) << "his machine's equip slots";
    EXPECT_EQ(server->m_lastPickupUniqueID, taken->m_uniqueItemID);
    ExpectInHand(ABP_SampleRifle::StaticClass(), 0, "after the pickup");
    ASSERT_NE(own->GetInventoryItemByClass(axeItem), nullptr);
    EXPECT_EQ(own->GetInventoryItemByClass(axeItem)->m_uniqueItemID, taken->m_uniqueItemID);

    // his machine walks the equip slots: forward to the shotgun and the axe, on over the empty slots 3
    // and 4 round to the rifle, and back from slot 0 round to the axe
    own->ActivateNextEquipSlot();
    AdvanceSeconds(1.5f);
    ExpectInHand(ABP_SampleShotgun::StaticClass(), 1, "next");
    own->ActivateNextEquipSlot();
    AdvanceSeconds(1.5f);
    ExpectInHand(ABP_SampleAxe::StaticClass(), 2, "next again");
    own->ActivateNextEquipSlot();
    AdvanceSeconds(1.5f);
    ExpectInHand(ABP_SampleRifle::StaticClass(), 0, "next past the last slot");
    own->ActivatePreviousEquipSlot();
    AdvanceSeconds(1.5f);
    ExpectInHand(ABP_SampleAxe::StaticClass(), 2, "previous past the first slot");
    EXPECT_TRUE(WarningsOf({"LogQInventory", "LogNet", "LogNetRPC"}).IsEmpty()) << *WarningsOf({"LogQInventory", "LogNet", "LogNetRPC"});

    // he drops the axe from his hands: it lies where his hand held it, for everybody
    ASSERT_NE(server->GetActiveItemActor(QIST_MainHand), nullptr);
    const FVector hand = server->GetActiveItemActor(QIST_MainHand)->GetActorLocation();
    own->ServerDropItem(taken->m_uniqueItemID, 1);
    TickFrames(6);
    EXPECT_EQ(Held(server, axeItem), 0);
    EXPECT_EQ(Held(own, axeItem), 0) << "his machine's records";
    EXPECT_EQ(SlotId(server, 2), 0);
    EXPECT_EQ(SlotId(own, 2), 0);
    EXPECT_EQ(InHand(server), nullptr) << "the hands are empty";
    const TArray<ABP_SampleAxePickup*> dropped = Pickups<ABP_SampleAxePickup>(ServerWorld());
    ASSERT_EQ(dropped.Num(), 1);
    EXPECT_EQ(dropped[0]->GetItemClass(), axeItem);
    EXPECT_EQ(dropped[0]->GetItemCount(), 1);
    EXPECT_LT(FVector::Dist(dropped[0]->GetActorLocation(), hand), 50.0f);
    ABP_SampleAxePickup* seen = SeenBy(1, dropped[0]);
    ASSERT_NE(seen, nullptr) << "the other player sees the dropped axe";
    EXPECT_EQ(seen->GetItemClass(), axeItem);
    EXPECT_NE(SeenBy(0, dropped[0]), nullptr);

    // the second player walks up to it, looks at it and holds X: his sensor's use reaches the server
    AdvanceSeconds(2.0f);  // it came to rest
    const FVector lying = dropped[0]->GetActorLocation();
    PlacePlayer(1, lying + FVector(-120.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    const FVector eye = OwnPawn(1)->GetPawnViewLocation();
    PlacePlayer(1, lying + FVector(-120.0f, 0.0f, 0.0f), (seen->GetActorLocation() - eye).Rotation());
    UQInteractionSensorPlayerComponent* sensor = OwnPlayer(1)->m_interactionSensor;
    ASSERT_NE(sensor, nullptr);
    sensor->ResetInteraction();
    sensor->CheckForInteractions();
    ASSERT_EQ(sensor->GetCurrentInteraction(), seen->m_interactionComponent);
    m_log.Clear();
    sensor->InteractKeyPressed_X();
    AdvanceSeconds(1.3f);
    sensor->InteractKeyReleased_X();
    TickFrames(6);
    UQInventoryItem* second = ServerInventory(1)->GetInventoryItemByClass(axeItem);
    ASSERT_NE(second, nullptr) << "the second player holds the axe";
    EXPECT_EQ(Held(server, axeItem), 0);
    EXPECT_EQ(SlotId(ServerInventory(1), 2), second->m_uniqueItemID) << "his first free equip slot";
    EXPECT_NE(OwnInventory(1)->GetInventoryItemByClass(axeItem), nullptr) << "his machine's records";
    EXPECT_TRUE(Pickups<ABP_SampleAxePickup>(ServerWorld()).IsEmpty());
    for (int32 client = 0; client < 2; ++client) EXPECT_TRUE(Pickups<ABP_SampleAxePickup>(ClientWorld(client)).IsEmpty()) << client;
    EXPECT_TRUE(WarningsOf({"LogQPlayerController", "LogQInventory", "LogNet", "LogNetRPC"}).IsEmpty())
        << *WarningsOf({"LogQPlayerController", "LogQInventory", "LogNet", "LogNetRPC"});
}
