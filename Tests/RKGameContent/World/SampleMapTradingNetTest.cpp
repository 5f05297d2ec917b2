// Two players on the sample map with the chest and the trader by the crossing. The first player opens
// the chest by holding X at it, his machine stores rifle rounds in it and takes some back; then he
// opens the trader's stall, buys rounds and the axe with ASP, is refused what he can not pay, sells
// rounds back and is refused selling his soul-bound keepsake. What the server holds and what his
// machine holds agree at every step; the other player sees none of his contents and is refused from
// afar. A second scene runs the trader's rules: his prices, closing the stall, and the restock.
#include "Interaction/QInteractionComponent.h"
#include "Interaction/QInteractionSensorPlayerComponent.h"
#include "Inventory/BP_SampleInventory.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QItemContainerComponent.h"
#include "Inventory/QItemContainerComponentRepData.h"
#include "Inventory/QMerchantComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "Weapons/BP_SampleAxe.h"
#include "World/BP_SampleTrading.h"
#include "Components/BoxComponent.h"

#include <gtest/gtest.h>

namespace
{
class SampleMapTradingNetTest : public FSampleMapNetTest
{
protected:
    void StartAtTheCrossing(int32 players)
    {
        StartPlayers(players);
        m_chest = FindActorNamed<ABP_SampleChest>(ServerWorld(), "Chest_Crossing");
        m_stall = FindActorNamed<ABP_SampleMerchant>(ServerWorld(), "Merchant_Crossing");
        ASSERT_NE(m_chest, nullptr);
        ASSERT_NE(m_stall, nullptr);
        for (int32 client = 0; client < players; ++client)
        {
            ASSERT_NE(ServerInventory(client), nullptr) << client;
            ASSERT_NE(OwnInventory(client), nullptr) << client;
            ASSERT_NE(SeenBy(client, m_chest), nullptr) << client;
            ASSERT_NE(SeenBy(client, m_stall), nullptr) << client;
        }
    }
    AQInventory* ServerInventory(int32 client) const { return ServerPawn(client) ? ServerPawn(client)->GetInventory() : nullptr; }
    AQInventory* OwnInventory(int32 client) const { return OwnPawn(client) ? OwnPawn(client)->GetInventory() : nullptr; }
    UQItemContainerComponent* Chest() const { return m_chest->m_container; }
    UQItemContainerComponent* OwnChest(int32 client) const { return SeenBy(client, m_chest)->m_container; }
    UQMerchantComponent* Trader() const { return m_stall->m_merchant; }
    UQMerchantComponent* OwnTrader(int32 client) const { return SeenBy(client, m_stall)->m_merchant; }
    static int32 Held(const AQInventory* inventory, UClass* itemClass)
    {
        TArray<UQInventoryItem*> items;
        if (inventory) inventory->GetInventoryItemsByClass(itemClass, items);
        int32 count = 0;
        for (const UQInventoryItem* item : items) count += item->m_itemCount;
        return count;
    }
    static int32 Asp(const AQPawn* pawn)
    {
        const AQPawnPlayer* player = Cast<AQPawnPlayer>(pawn);
        return player ? player->GetAspAmount() : -1;
    }
    // The player's count of the class in the container as the controller holds it (server or his machine).
    static int32 Stored(const UQItemContainerComponent* container, const AQPlayerController* player, UClass* itemClass)
    {
        const FQInvItemRepArray* contents = container->GetContents(player);
        int32 count = 0;
        if (contents)
            for (const FQInvItemRepData& record : contents->m_items)
                if (record.GetItemBlueprint() == itemClass) count += record.m_itemCount;
        return count;
    }
    // The player's stock of the class at the trader, over its slots.
    static int32 Offered(const UQMerchantComponent* trader, AQPlayerController* player, UClass* itemClass)
    {
        const FQMerchantSlotsAccessor stock = trader->GetSlotsAccessor(player);
        int32 count = 0;
        if (stock.IsAssigned())
            for (const FQMerchantSlotsEntry& entry : stock.GetEntries())
                for (const FQMerchantSlot& slot : entry.m_slots)
                    if (slot.m_item.GetItemBlueprint() == itemClass) count += slot.m_item.m_itemCount;
        return count;
    }
    // The player walks up to the prop, looks at it and holds X: his sensor's use runs on both machines.
    void OpenByHoldingX(int32 client, ABP_SampleTradingProp* prop)
    {
        const FVector at = prop->GetActorLocation();
        PlacePlayer(client, at + FVector(-150.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
        ABP_SampleTradingProp* seen = SeenBy(client, prop);
        const FVector eye = OwnPawn(client)->GetPawnViewLocation();
        PlacePlayer(client, at + FVector(-150.0f, 0.0f, 0.0f), (seen->m_interactionBox->GetComponentLocation() - eye).Rotation());
        UQInteractionSensorPlayerComponent* sensor = OwnPlayer(client)->m_interactionSensor;
        ASSERT_NE(sensor, nullptr);
        sensor->ResetInteraction();
        sensor->CheckForInteractions();
        ASSERT_EQ(sensor->GetCurrentInteraction(), seen->m_interactionComponent) << *prop->GetName();
        sensor->InteractKeyPressed_X();
        AdvanceSeconds(1.3f);
        sensor->InteractKeyReleased_X();
        TickFrames(8);
    }
    FString WarningsOf(std::initializer_list<const char*> categories) const
    {
        FString warnings;
        for (const char* category : categories)
            for (const FCapturedLogLine& line : m_log.Lines(category, ELogVerbosity::Warning)) warnings += line.Text + "\n";
        return warnings;
    }
    int32 Warned(const char* text, const char* category = "LogQInventory") const { return m_log.Count(text, category, ELogVerbosity::Warning); }

    ABP_SampleChest* m_chest = nullptr;
    ABP_SampleMerchant* m_stall = nullptr;
};
}  // namespace

TEST_F(SampleMapTradingNetTest, APlayerStoresRoundsInTheChestTradesWithTheMerchantAndTheOtherPlayerSeesNoneOfIt)
{
    StartAtTheCrossing(2);
    UClass* rounds = UBP_SampleRifleAmmoItem::StaticClass();
    UClass* axe = UBP_SampleAxeItem::StaticClass();
    AQInventory* server = ServerInventory(0);
    AQInventory* own = OwnInventory(0);
    ASSERT_EQ(Held(server, rounds), ABP_SampleInventory::RifleAmmo);
    EXPECT_EQ(Asp(ServerPawn(0)), 0) << "a new character has no money";

    // he opens the chest; nothing is in it for him yet
    m_log.Clear();
    OpenByHoldingX(0, m_chest);
    EXPECT_EQ(Chest()->GetItemCount(ServerPlayer(0)), 0);
    EXPECT_EQ(OwnChest(0)->GetItemCount(OwnPlayer(0)), 0);

    // his machine stores 30 rounds, then takes 10 back
    const uint16 roundsID = own->GetInventoryItemByClass(rounds)->m_uniqueItemID;
    EXPECT_TRUE(OwnChest(0)->MoveFromInventoryByUniqueID(OwnPlayer(0), roundsID, 30)) << "sent";
    TickFrames(8);
    EXPECT_EQ(Held(server, rounds), ABP_SampleInventory::RifleAmmo - 30);
    EXPECT_EQ(Stored(Chest(), ServerPlayer(0), rounds), 30);
    EXPECT_EQ(Held(own, rounds), ABP_SampleInventory::RifleAmmo - 30) << "his machine's inventory";
    EXPECT_EQ(Stored(OwnChest(0), OwnPlayer(0), rounds), 30) << "his machine's contents";
    ASSERT_EQ(OwnChest(0)->GetItemCount(OwnPlayer(0)), 1);
    const uint16 storedID = Chest()->GetContents(ServerPlayer(0))->m_items[0].m_uniqueItemID;
    EXPECT_NE(storedID, roundsID) << "part of a stack is stored under an id of its own";

    EXPECT_TRUE(OwnChest(0)->MoveToInventoryByUniqueID(OwnPlayer(0), storedID, 10, false, false));
    TickFrames(8);
    EXPECT_EQ(Held(server, rounds), ABP_SampleInventory::RifleAmmo - 20);
    EXPECT_EQ(Stored(Chest(), ServerPlayer(0), rounds), 20);
    EXPECT_EQ(Held(own, rounds), ABP_SampleInventory::RifleAmmo - 20);
    EXPECT_EQ(Stored(OwnChest(0), OwnPlayer(0), rounds), 20);

    // the other player has no contents in the chest, on the server or on his machine
    EXPECT_EQ(Chest()->GetItemCount(ServerPlayer(1)), 0);
    EXPECT_TRUE(OwnPlayer(1)->m_itemContainerRepData.m_containerItems.IsEmpty());
    // from his start far away his machine asks for the first player's rounds: refused, nothing moves
    OwnChest(1)->MoveToInventoryByUniqueID(OwnPlayer(1), storedID, 5, false, false);
    TickFrames(6);
    EXPECT_EQ(Warned("ServerContainerMoveToInventoryByUniqueID", "LogQPlayerController"), 1) << *WarningsOf({"LogQPlayerController"});
    EXPECT_EQ(Warned("farther than 450 from its pawn", "LogQPlayerController"), 1);
    EXPECT_EQ(Held(ServerInventory(1), rounds), ABP_SampleInventory::RifleAmmo);
    EXPECT_EQ(Stored(Chest(), ServerPlayer(0), rounds), 20);
    // at the chest his own contents do not hold them either
    PlacePlayer(1, m_chest->GetActorLocation() + FVector(-150.0f, 120.0f, 0.0f), FRotator::ZeroRotator);
    OwnChest(1)->MoveToInventoryByUniqueID(OwnPlayer(1), storedID, 5, false, false);
    TickFrames(6);
    EXPECT_EQ(Warned("is not part of the container."), 1);
    EXPECT_EQ(Held(ServerInventory(1), rounds), ABP_SampleInventory::RifleAmmo);
    EXPECT_EQ(Stored(Chest(), ServerPlayer(0), rounds), 20);
    EXPECT_EQ(Held(OwnInventory(1), rounds), ABP_SampleInventory::RifleAmmo) << "his machine";
    EXPECT_EQ(Stored(OwnChest(0), OwnPlayer(0), rounds), 20) << "the first player's machine";

    // he earns 100 ASP and opens the stall: the server fills his stock, his machine receives it
    Cast<AQPawnPlayer>(ServerPawn(0))->GiveAsp(100);
    TickFrames(6);
    EXPECT_EQ(Asp(ServerPawn(0)), 100);
    EXPECT_EQ(Asp(OwnPawn(0)), 100);
    OpenByHoldingX(0, m_stall);
    EXPECT_TRUE(Trader()->IsPlayerInitiallyStocked(ServerPlayer(0)));
    EXPECT_EQ(Trader()->GetItemCount(ServerPlayer(0)), 2) << "rounds and an axe";
    EXPECT_EQ(OwnTrader(0)->GetItemCount(OwnPlayer(0)), 2) << "his machine's stock";
    EXPECT_EQ(Offered(OwnTrader(0), OwnPlayer(0), rounds), UBP_SampleMerchantStock::RifleRounds);
    EXPECT_EQ(Trader()->GetItemCount(ServerPlayer(1)), 0) << "the other player was never stocked";
    EXPECT_TRUE(OwnPlayer(1)->m_merchantItemContainerRepData.m_merchantSlots.IsEmpty());

    // he buys 10 rounds: 2 ASP each from the price table, 10% margin: 22
    const int32 heldRounds = Held(server, rounds);
    EXPECT_TRUE(OwnTrader(0)->MoveToInventoryByBlueprint(OwnPlayer(0), rounds, 10, false, false));
    TickFrames(8);
    EXPECT_EQ(Asp(ServerPawn(0)), 78);
    EXPECT_EQ(Asp(OwnPawn(0)), 78);
    EXPECT_EQ(Held(server, rounds), heldRounds + 10);
    EXPECT_EQ(Held(own, rounds), heldRounds + 10);
    EXPECT_EQ(Offered(Trader(), ServerPlayer(0), rounds), UBP_SampleMerchantStock::RifleRounds - 10);
    EXPECT_EQ(Offered(OwnTrader(0), OwnPlayer(0), rounds), UBP_SampleMerchantStock::RifleRounds - 10);

    // the axe: 40 with the margin 44; its slot is gone, the axe is his
    EXPECT_TRUE(OwnTrader(0)->MoveToInventoryByBlueprint(OwnPlayer(0), axe, 1, false, false));
    TickFrames(8);
    EXPECT_EQ(Asp(ServerPawn(0)), 34);
    EXPECT_EQ(Asp(OwnPawn(0)), 34);
    EXPECT_EQ(Held(server, axe), 1);
    EXPECT_EQ(Held(own, axe), 1);
    EXPECT_EQ(Trader()->GetItemCount(ServerPlayer(0)), 1);
    EXPECT_EQ(OwnTrader(0)->GetItemCount(OwnPlayer(0)), 1);

    // 20 more rounds would cost 44: refused, nothing changes
    m_log.Clear();
    OwnTrader(0)->MoveToInventoryByBlueprint(OwnPlayer(0), rounds, 20, false, false);
    TickFrames(8);
    EXPECT_EQ(Warned("PreMoveFromContainer returned false."), 1);
    EXPECT_EQ(Asp(ServerPawn(0)), 34);
    EXPECT_EQ(Held(server, rounds), heldRounds + 10);
    EXPECT_EQ(Offered(Trader(), ServerPlayer(0), rounds), UBP_SampleMerchantStock::RifleRounds - 10);
    EXPECT_EQ(Asp(OwnPawn(0)), 34) << "his machine";
    EXPECT_EQ(Held(own, rounds), heldRounds + 10);
    EXPECT_EQ(Offered(OwnTrader(0), OwnPlayer(0), rounds), UBP_SampleMerchantStock::RifleRounds - 10);

    // he sells 20 rounds: 1 ASP each, less the trader's 20%: 16; they join the trader's stock
    EXPECT_TRUE(OwnTrader(0)->MoveFromInventoryByUniqueID(OwnPlayer(0), own->GetInventoryItemByClass(rounds)->m_uniqueItemID, 20));
    TickFrames(8);
    EXPECT_EQ(Asp(ServerPawn(0)), 50);
    EXPECT_EQ(Asp(OwnPawn(0)), 50);
    EXPECT_EQ(Held(server, rounds), heldRounds - 10);
    EXPECT_EQ(Held(own, rounds), heldRounds - 10);
    EXPECT_EQ(Offered(Trader(), ServerPlayer(0), rounds), UBP_SampleMerchantStock::RifleRounds + 10);
    EXPECT_EQ(Offered(OwnTrader(0), OwnPlayer(0), rounds), UBP_SampleMerchantStock::RifleRounds + 10);

    // a soul-bound keepsake is not for sale
    UQInventoryItem* keepsake = server->AddInventoryItemFromClass(UBP_SampleKeepsakeItem::StaticClass(), 1, false, false, 0, false);
    ASSERT_NE(keepsake, nullptr);
    TickFrames(6);
    m_log.Clear();
    OwnTrader(0)->MoveFromInventoryByUniqueID(OwnPlayer(0), keepsake->m_uniqueItemID, 1);
    TickFrames(8);
    EXPECT_EQ(Warned("UQMerchantComponent::PreMoveFromContainer. Item can't be sold, its soul bound:"), 1);
    EXPECT_EQ(Held(server, UBP_SampleKeepsakeItem::StaticClass()), 1);
    EXPECT_EQ(Held(own, UBP_SampleKeepsakeItem::StaticClass()), 1);
    EXPECT_EQ(Asp(ServerPawn(0)), 50);
    EXPECT_EQ(Offered(Trader(), ServerPlayer(0), UBP_SampleKeepsakeItem::StaticClass()), 0);

    // the chest still holds his 20 rounds, for him alone
    EXPECT_EQ(Stored(Chest(), ServerPlayer(0), rounds), 20);
    EXPECT_EQ(Stored(OwnChest(0), OwnPlayer(0), rounds), 20);
    EXPECT_EQ(Chest()->GetItemCount(ServerPlayer(1)), 0);
}

TEST_F(SampleMapTradingNetTest, TheTraderPricesByHisTablesClosesHisStallAndRestocksWhatWasBought)
{
    StartAtTheCrossing(1);
    UClass* rounds = UBP_SampleRifleAmmoItem::StaticClass();
    UClass* axe = UBP_SampleAxeItem::StaticClass();
    AQPlayerController* player = ServerPlayer(0);

    // the cost of a slot: its buy price by the margin by the amount, truncated; never below 0
    FQMerchantSlot slot;
    slot.m_buyPrice = 5;
    struct FCase
    {
        float m_margin;
        int32 m_amount;
        int32 m_cost;
    } costs[] = {{10.0f, 3, 16}, {0.0f, 3, 15}, {10.0f, 1, 5}, {-300.0f, 3, 0}};
    const float margin = Trader()->m_defaultSellingArbitragePercent;
    for (const FCase& c : costs)
    {
        Trader()->m_defaultSellingArbitragePercent = c.m_margin;
        EXPECT_EQ(Trader()->GetBuyCost(player, slot, c.m_amount), c.m_cost) << c.m_margin << " " << c.m_amount;
    }
    Trader()->m_defaultSellingArbitragePercent = margin;

    Cast<AQPawnPlayer>(ServerPawn(0))->GiveAsp(200);
    OpenByHoldingX(0, m_stall);
    ASSERT_EQ(Trader()->GetItemCount(player), 2);

    // the trader closes his stall: no opening, no buying, no selling
    EXPECT_FALSE(Trader()->CloseMerchant()) << "an unsafe trader is closed now";
    TickFrames(6);
    EXPECT_FALSE(OwnTrader(0)->IsMerchantOpen()) << "his machine knows";
    m_log.Clear();
    EXPECT_FALSE(Trader()->OpenTradingMenu(player));
    EXPECT_EQ(Warned("UQMerchantComponent::OpenTradingMenu. Merchant is closed."), 1);
    OwnTrader(0)->MoveToInventoryByBlueprint(OwnPlayer(0), axe, 1, false, false);
    OwnTrader(0)->MoveFromInventoryByBlueprint(OwnPlayer(0), rounds, 5);
    TickFrames(8);
    EXPECT_EQ(Warned("UQMerchantComponent::PreMoveFromContainer. Merchant is closed."), 1);
    EXPECT_EQ(Warned("UQMerchantComponent::PreMoveToContainer. Merchant is closed."), 1);
    EXPECT_EQ(Asp(ServerPawn(0)), 200);
    EXPECT_EQ(Held(ServerInventory(0), axe), 0);
    EXPECT_EQ(Held(ServerInventory(0), rounds), ABP_SampleInventory::RifleAmmo);

    // open again; money is not something he buys
    EXPECT_TRUE(Trader()->OpenMerchant());
    TickFrames(6);
    m_log.Clear();
    OwnTrader(0)->MoveFromInventoryByBlueprint(OwnPlayer(0), UBP_SampleAspItem::StaticClass(), 50);
    TickFrames(8);
    EXPECT_EQ(Warned("can't sell money"), 1);
    EXPECT_EQ(Asp(ServerPawn(0)), 200);

    // a bought axe comes back after the restock delay, one item at its old level
    Trader()->m_itemRestockTime = 3.0f;
    OwnTrader(0)->MoveToInventoryByBlueprint(OwnPlayer(0), axe, 1, false, false);
    TickFrames(8);
    EXPECT_EQ(Held(ServerInventory(0), axe), 1);
    EXPECT_EQ(Offered(Trader(), player, axe), 0);
    EXPECT_EQ(Trader()->GetSlotsAccessor(player).GetPending().Num(), 1);
    AdvanceSeconds(3.5f);
    EXPECT_EQ(Offered(Trader(), player, axe), 1);
    ASSERT_NE(Trader()->GetSlotForPlayer(player, QMSL_Equal), nullptr);
    EXPECT_TRUE(Trader()->GetSlotsAccessor(player).GetPending().IsEmpty());
    EXPECT_EQ(Offered(OwnTrader(0), OwnPlayer(0), axe), 1) << "his machine's stock";

    // cleared, his stock is filled anew at the next opening
    EXPECT_TRUE(Trader()->ClearStockForPlayer(player));
    EXPECT_EQ(Trader()->GetItemCount(player), 0);
    EXPECT_FALSE(Trader()->IsPlayerInitiallyStocked(player));
    EXPECT_FALSE(Trader()->OpenTradingMenu(player)) << "no trading screen on the server";
    EXPECT_EQ(Trader()->GetItemCount(player), 2);
    EXPECT_EQ(Offered(Trader(), player, rounds), UBP_SampleMerchantStock::RifleRounds);
}

TEST_F(SampleMapTradingNetTest, ASecondAxeBoughtWhileHoldingOneIsPaidOnceAndTakesTheSlot)
{
    StartAtTheCrossing(1);
    UClass* axe = UBP_SampleAxeItem::StaticClass();
    AQPlayerController* player = ServerPlayer(0);
    Cast<AQPawnPlayer>(ServerPawn(0))->GiveAsp(200);
    OpenByHoldingX(0, m_stall);
    Trader()->m_itemRestockTime = 1.0f;
    EXPECT_TRUE(OwnTrader(0)->MoveToInventoryByBlueprint(OwnPlayer(0), axe, 1, false, false));
    TickFrames(8);
    ASSERT_EQ(Held(ServerInventory(0), axe), 1);
    ASSERT_EQ(Asp(ServerPawn(0)), 156);
    AdvanceSeconds(1.5f);
    ASSERT_EQ(Offered(Trader(), player, axe), 1) << "the trader has his axe again";

    // the second axe, while the first is held: one more axe, paid once, the slot gone
    m_log.Clear();
    EXPECT_TRUE(OwnTrader(0)->MoveToInventoryByBlueprint(OwnPlayer(0), axe, 1, false, false));
    TickFrames(8);
    EXPECT_EQ(Held(ServerInventory(0), axe), 2);
    EXPECT_EQ(Asp(ServerPawn(0)), 112);
    EXPECT_EQ(Offered(Trader(), player, axe), 0);
    EXPECT_EQ(Warned("The inventory took"), 0) << *WarningsOf({"LogQInventory"});
    EXPECT_EQ(Held(OwnInventory(0), axe), 2) << "his machine's records";
    EXPECT_EQ(Asp(OwnPawn(0)), 112);
    EXPECT_EQ(Offered(OwnTrader(0), OwnPlayer(0), axe), 0);
}

TEST_F(SampleMapTradingNetTest, TheChestsAxeTakenWhileHoldingOneLeavesTheChest)
{
    StartAtTheCrossing(1);
    UClass* axe = UBP_SampleAxeItem::StaticClass();
    AQPlayerController* player = ServerPlayer(0);
    ASSERT_NE(ServerInventory(0)->AddInventoryItemFromClass(axe, 1, false, false, 0, false), nullptr);
    UQInventoryItem* stored = NewObject<UQInventoryItem>(Chest(), axe);
    ASSERT_TRUE(Chest()->AddInventoryItem(player, stored, 1));
    OpenByHoldingX(0, m_chest);
    ASSERT_EQ(Stored(OwnChest(0), OwnPlayer(0), axe), 1);

    EXPECT_TRUE(OwnChest(0)->MoveToInventoryByBlueprint(OwnPlayer(0), axe, 1, false, false));
    TickFrames(8);
    EXPECT_EQ(Held(ServerInventory(0), axe), 2);
    EXPECT_EQ(Stored(Chest(), player, axe), 0) << "the chest is empty";
    EXPECT_EQ(Held(OwnInventory(0), axe), 2);
    EXPECT_EQ(Stored(OwnChest(0), OwnPlayer(0), axe), 0);

    // nothing left to take again
    m_log.Clear();
    OwnChest(0)->MoveToInventoryByBlueprint(OwnPlayer(0), axe, 1, false, false);
    TickFrames(8);
    EXPECT_EQ(Warned("is not part of the container."), 1);
    EXPECT_EQ(Held(ServerInventory(0), axe), 2);
}

TEST_F(SampleMapTradingNetTest, ASafeTraderSellsTheAxeThePlayerSoldHimOnlyOnce)
{
    StartAtTheCrossing(1);
    // stands in for a safe trader: the map's is unsafe, so the server's copy is switched before he opens
    Trader()->m_type = QMST_Safe;
    UClass* axe = UBP_SampleAxeItem::StaticClass();
    AQPlayerController* player = ServerPlayer(0);
    Cast<AQPawnPlayer>(ServerPawn(0))->GiveAsp(200);
    UQInventoryItem* own = ServerInventory(0)->AddInventoryItemFromClass(axe, 1, false, false, 0, false);
    ASSERT_NE(own, nullptr);
    const uint16 id = own->m_uniqueItemID;
    OpenByHoldingX(0, m_stall);
    TickFrames(4);

    EXPECT_TRUE(OwnTrader(0)->MoveFromInventoryByUniqueID(OwnPlayer(0), id, 1));
    TickFrames(8);
    ASSERT_EQ(Held(ServerInventory(0), axe), 0);
    ASSERT_NE(Trader()->FindItemByUniqueID(player, id), nullptr) << "his axe is on offer";
    const int32 afterSale = Asp(ServerPawn(0));

    // he buys it back: the axe is his again and the offer is gone
    EXPECT_TRUE(OwnTrader(0)->MoveToInventoryByUniqueID(OwnPlayer(0), id, 1, false, false));
    TickFrames(8);
    EXPECT_EQ(Held(ServerInventory(0), axe), 1);
    EXPECT_EQ(Trader()->FindItemByUniqueID(player, id), nullptr);
    const int32 afterBuy = Asp(ServerPawn(0));
    EXPECT_LT(afterBuy, afterSale);

    // a second purchase of the same record is refused and costs nothing
    m_log.Clear();
    OwnTrader(0)->MoveToInventoryByUniqueID(OwnPlayer(0), id, 1, false, false);
    TickFrames(8);
    EXPECT_EQ(Warned("is not part of the container."), 1);
    EXPECT_EQ(Held(ServerInventory(0), axe), 1);
    EXPECT_EQ(Held(OwnInventory(0), axe), 1);
    EXPECT_EQ(Asp(ServerPawn(0)), afterBuy);
}

TEST_F(SampleMapTradingNetTest, APurseHoldsWhatARecordCarriesAndASaleIsPaidWholeOrRefused)
{
    StartAtTheCrossing(1);
    UClass* rounds = UBP_SampleRifleAmmoItem::StaticClass();
    AQPlayerController* player = ServerPlayer(0);
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(ServerPawn(0));
    // more money than a record carries stays out: the server and his machine agree
    pawn->GiveAsp(70000);
    TickFrames(6);
    EXPECT_EQ(Asp(ServerPawn(0)), 65535);
    EXPECT_EQ(Asp(OwnPawn(0)), 65535);
    pawn->GiveAsp(-10);
    TickFrames(6);
    OpenByHoldingX(0, m_stall);

    // 1 ASP a round, less the trader's 20%: a large sale is worked out whole
    UQInventoryItem* held = ServerInventory(0)->GetInventoryItemByClass(rounds);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(Trader()->GetSalePayment(player, held, 100000), 80000);

    // 20 rounds would pay 16, more than the purse takes: refused, nothing moves
    const int32 heldRounds = Held(ServerInventory(0), rounds);
    const int32 offered = Offered(Trader(), player, rounds);
    m_log.Clear();
    OwnTrader(0)->MoveFromInventoryByUniqueID(OwnPlayer(0), OwnInventory(0)->GetInventoryItemByClass(rounds)->m_uniqueItemID, 20);
    TickFrames(8);
    EXPECT_EQ(Warned("can't be paid 16 ASP"), 1) << *WarningsOf({"LogQInventory"});
    EXPECT_EQ(Asp(ServerPawn(0)), 65525);
    EXPECT_EQ(Held(ServerInventory(0), rounds), heldRounds);
    EXPECT_EQ(Held(OwnInventory(0), rounds), heldRounds);
    EXPECT_EQ(Offered(Trader(), player, rounds), offered);

    // 10 rounds pay 8, which fits
    EXPECT_TRUE(OwnTrader(0)->MoveFromInventoryByUniqueID(OwnPlayer(0), OwnInventory(0)->GetInventoryItemByClass(rounds)->m_uniqueItemID, 10));
    TickFrames(8);
    EXPECT_EQ(Asp(ServerPawn(0)), 65533);
    EXPECT_EQ(Held(ServerInventory(0), rounds), heldRounds - 10);
}
