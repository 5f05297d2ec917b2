// The inventory item: its value from the item table, its display name and card text, its rarity
// words, and how it leaves as a pickup (dynamic loot or a server pickup); over the loopback network,
// item changes on a client copy of an inventory log and change nothing, and an item there never
// writes its record.
#include "Core/Logging/LogCapture.h"
#include "Core/Serialization/MemoryWriter.h"
#include "CoreGame/QWorldSettings.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryPlayer.h"
#include "Inventory/QItemDataTable.h"
#include "Inventory/QPickup.h"
#include "Loot/DynamicLootRepArray.h"
#include "Loot/QLootManager.h"
#include "Net/NetConnection.h"
#include "Pawn/QPawnPlayer.h"
#include "DataTable/QDataTable.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Its item table row is "QTestCardCoin", the class name without the leading U, so a test table
// needs a row of that name to price it. The item name "Coin" is a separate thing: it shows in the
// display name and in log messages.
class UQTestCardCoin : public UQInventoryItem
{
    DECLARE_CLASS(UQTestCardCoin, UQInventoryItem)

public:
    explicit UQTestCardCoin(const FObjectInitializer& init) : Super(init) { m_itemName = FName("Coin"); }
};

// A weapon item, so unlike the coin it has a rarity and a level to put into a price. Its table row
// is "QTestCardRifle".
class UQTestCardRifle : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestCardRifle, UQInventoryItem_Weapon)

public:
    using Super::Super;
};

// A dropped coin lies as this pickup.
class AQTestCardPickup : public AQPickup
{
    DECLARE_CLASS(AQTestCardPickup, AQPickup)

public:
    explicit AQTestCardPickup(const FObjectInitializer& init) : Super(init)
    {
        m_pickupSpawnOffset = FVector(0, 0, 30);
    }
};

// Buys at twice the base price and the level, sells at the base price.
class AQTestCardGameState : public AQGameReplicationInfo
{
    DECLARE_CLASS(AQTestCardGameState, AQGameReplicationInfo)

public:
    using Super::Super;
    // The price modifiers and the last argument are ignored, so a test can work the price out by
    // hand: base 100 at level 3 gives 2 * 100 * 3 = 600.
    int32 CalculateItemBuyPrice(int32 basePrice, int32 itemLevel, const TArray<FQItemPriceValue>&, int32) override { return 2 * basePrice * itemLevel; }
    // The level is left out here on purpose of contrast: a level 3 rifle of base 100 still sells
    // at 100 while it buys at 600, so a mix-up of the two calls shows.
    int32 CalculateItemSalePrice(int32 basePrice, int32, const TArray<FQItemPriceValue>&, int32) override { return basePrice; }
};

// Builds an item table from pairs of row name and base cost; the other fields of a row keep their
// defaults. An empty list gives a table without rows, which is a different case from having no
// table.
UQDataTable* ItemTable(std::initializer_list<TPair<const char*, int32>> costs)
{
    UQDataTable* table = NewObject<UQDataTable>();
    // The row struct has to be set before the first AddRow, because the table stores its rows by
    // that struct.
    table->SetRowStruct(FQItemDataTable::StaticStruct());
    for (const auto& [name, cost] : costs)
    {
        FQItemDataTable row;
        row.m_baseCost = cost;
        table->AddRow(FName(name), row);
    }
    return table;
}
}  // namespace

// These stand outside the unnamed namespace and still find its classes, whose names are visible in
// the rest of this source.
IMPLEMENT_CLASS(UQTestCardCoin, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCardRifle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestCardPickup, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestCardGameState, "/Script/RKGameTests", CLASS_None)

class QInventoryItemTest : public ::testing::Test
{
protected:
    // Each step needs the one before: the settings and the pawn live in the world, and the
    // inventory belongs to the pawn. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/InventoryItemMap");
        // The settings are kept in a member because the tests swap the item table on them between
        // calls.
        m_settings = SpawnTestWorldSettings(*m_world, TSubclassOf<AGameMode>());
        ASSERT_NE(m_settings, nullptr);
        m_pawn = m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(0, 0, 100), FRotator::ZeroRotator);
        ASSERT_NE(m_pawn, nullptr);
        // The inventory class must be chosen before SpawnInventory, which makes the pawn's
        // inventory from it.
        m_pawn->m_inventoryBlueprint = AQInventoryPlayer::StaticClass();
        m_pawn->SpawnInventory();
        ASSERT_NE(m_pawn->GetInventory(), nullptr);
    }
    // gtest runs this even when SetUp stopped at an ASSERT, so it relies on the world alone, which
    // SetUp makes first. The collection comes after the world is destroyed, so that it can take
    // the objects the world held.
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    // Returns the item as it lies in the pawn's inventory, or null when the inventory refuses it,
    // which is why callers assert on it first.
    UQInventoryItem* Add(UClass* cls, int32 count)
    {
        return m_pawn->GetInventory()->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(cls), count, false, false, 0, false);
    }

    UWorld* m_world = nullptr;
    AQWorldSettings* m_settings = nullptr;
    AQPawnPlayer* m_pawn = nullptr;
};

TEST_F(QInventoryItemTest, TheBasePriceComesFromTheItemTableRowElseFive)
{
    // One coin serves all the cases: the price is looked up at every call, so swapping the table
    // on the settings is enough to change it.
    UQInventoryItem* coin = Add(UQTestCardCoin::StaticClass(), 3);
    ASSERT_NE(coin, nullptr);
    struct FCase
    {
        const char* m_name;
        UQDataTable* m_table;
        int32 m_price;
        const char* m_error;
    };
    // The second table does hold a cost of 40, but under another row name. Getting 5 there shows
    // that the row is found by the item's class and not taken from whatever the table has.
    const FCase cases[] = {
        {"the row's cost", ItemTable({{"QTestCardCoin", 40}}), 40, nullptr},
        {"no row", ItemTable({{"Other", 40}}), 5, "UQInventoryItem::GetBasePrice: no entry for item "},
        {"no table", nullptr, 5, "UQInventoryItem::GetBasePrice: no item data table"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_settings->m_itemsDataTablePtr = c.m_table;
        // A new capture for each round, so that a count of 1 means one error from this call and
        // not a sum over the cases.
        FLogCapture log;
        FQItemPriceValue value;
        TArray<FQItemPriceValue> mods;
        // Starts at -1 so that the 0 expected below must have been written by the call.
        int32 numMods = -1;
        coin->GetBasePrice(value, mods, numMods, m_world);
        EXPECT_EQ(value.m_basePrice, c.m_price);
        EXPECT_EQ(value.m_powerLevel, 1);  // no rarity
        EXPECT_TRUE(mods.IsEmpty());
        EXPECT_EQ(numMods, 0);
        if (c.m_error)
            EXPECT_EQ(log.Count(c.m_error, "LogQInventory", ELogVerbosity::Error), 1);
        else
            EXPECT_EQ(log.Count("UQInventoryItem::GetBasePrice", "LogQInventory"), 0);
    }
    // the error names the item
    m_settings->m_itemsDataTablePtr = ItemTable({});
    FLogCapture log;
    FQItemPriceValue value;
    TArray<FQItemPriceValue> mods;
    int32 numMods = 0;
    coin->GetBasePrice(value, mods, numMods, m_world);
    // GetName is the object's own name, not the item name "Coin", so the message points at one
    // particular object.
    EXPECT_TRUE(log.Contains(FString("no entry for item ") + coin->GetName()));
}

TEST_F(QInventoryItemTest, ThePowerLevelIsTheRarityPlusOne)
{
    m_settings->m_itemsDataTablePtr = ItemTable({{"QTestCardRifle", 100}});
    UQInventoryItem_Weapon* rifle = Cast<UQInventoryItem_Weapon>(Add(UQTestCardRifle::StaticClass(), 1));
    ASSERT_NE(rifle, nullptr);
    // Common is the lowest step and gives 1, rare gives 3 and legendary 5. QIR_None does not
    // follow the sum; it counts as power level 1, the same as common.
    const TPair<EQItemRarity, int32> cases[] = {{QIR_Common, 1}, {QIR_Rare, 3}, {QIR_Legendary, 5}, {QIR_None, 1}};
    for (const auto& [rarity, power] : cases)
    {
        SCOPED_TRACE(static_cast<int32>(rarity));
        // The field is set directly, without touching the item's record; the price follows at
        // once, so it is read from the item itself.
        rifle->m_weaponRarity = rarity;
        FQItemPriceValue value;
        TArray<FQItemPriceValue> mods;
        int32 numMods = 0;
        rifle->GetBasePrice(value, mods, numMods, m_world);
        // The base price stays 100 in each round: the rarity moves the power level and leaves the
        // row's cost alone.
        EXPECT_EQ(value.m_basePrice, 100);
        EXPECT_EQ(value.m_powerLevel, power);
    }
}

TEST_F(QInventoryItemTest, RarityWordsAndDisplayNames)
{
    // The values are held as uint8 so that the list can include 9, which is no named rarity. No
    // rarity gives an empty word, while an unknown value gives "UNKNOWN"; the two must stay apart.
    const TPair<uint8, const char*> words[] = {{QIR_Common, "Common"},   {QIR_Uncommon, "Uncommon"},  {QIR_Rare, "Rare"}, {QIR_Unique, "Unique"},
                                               {QIR_Legendary, "Legendary"}, {QIR_None, ""}, {9, "UNKNOWN"}};
    for (const auto& [rarity, word] : words) EXPECT_EQ(UQInventoryItem::GetRarityText(static_cast<EQItemRarity>(rarity)), FString(word));

    UQInventoryItem* coin = Add(UQTestCardCoin::StaticClass(), 1);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->GetItemDisplayName(false).ToString(), FString("Coin"));  // empty: its internal name
    coin->m_itemDisplayName = FText::FromString("Silver Coin");
    // A plain item ignores the request for markup: the name comes back without a colour tag, which
    // weapons add in their own override.
    EXPECT_EQ(coin->GetItemDisplayName(true).ToString(), FString("Silver Coin"));
    EXPECT_EQ(coin->GetItemDataTableRowName(), FName("QTestCardCoin"));
}

// The repair happens in Serialize and changes the item in memory, so the test reads the item's
// field afterwards and does not look at the written bytes.
TEST_F(QInventoryItemTest, SavingRepairsAnEmptyOrProbeDisplayName)
{
    struct FCase
    {
        const char* m_name;
        const char* m_displayName;
        const char* m_itemName;
        const char* m_saved;
    };
    const FCase cases[] = {
        {"the probe text, any case", "testing transient SERIALIZATION detection", "Coin", "Coin"},
        {"the probe text without a name", "Testing Transient serialization detection", nullptr, ""},
        {"empty", "", "Coin", "Coin"},
        {"a real name stays", "Silver Coin", "Coin", "Silver Coin"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Made directly and not through Add, so the item only has the inventory as its outer and
        // the names can be set freely for each case.
        UQInventoryItem* coin = NewObject<UQTestCardCoin>(m_pawn->GetInventory());
        // The constructor has already set "Coin", so the case without a name has to overwrite it
        // with NAME_None. The repaired display name must then be empty and not the word "None".
        coin->m_itemName = c.m_itemName ? FName(c.m_itemName) : NAME_None;
        coin->m_itemDisplayName = FText::FromString(c.m_displayName);
        TArray<uint8> bytes;
        FMemoryWriter writer(bytes);
        // A memory writer is a saving archive, and that is what brings on the repair. A real name
        // such as "Silver Coin" has to come through the same call unchanged.
        coin->Serialize(writer);
        EXPECT_EQ(coin->m_itemDisplayName.ToString(), FString(c.m_saved));
    }
}

TEST_F(QInventoryItemTest, TheCardOfASoulboundOrHiddenItemHasNoPricesValueOrSalvage)
{
    m_settings->m_itemsDataTablePtr = ItemTable({{"QTestCardCoin", 40}});
    UQInventoryItem* coin = Add(UQTestCardCoin::StaticClass(), 1);
    ASSERT_NE(coin, nullptr);
    // The plain card is checked first: without proof that the price line appears for an ordinary
    // coin, its absence below would show nothing.
    const FString plain = coin->GetItemInfoText(m_world, 1.0f, 1.0f);
    EXPECT_NE(plain.Find("BasePrice: 40 PowerLevel 1 NumActualMods 0\n"), INDEX_NONE) << *plain;
    coin->m_isSoulbound = true;
    const FString soulbound = coin->GetItemInfoText(m_world, 1.0f, 1.0f);
    EXPECT_EQ(soulbound.Find("BasePrice"), INDEX_NONE) << *soulbound;
    EXPECT_EQ(soulbound.Find("Salvaged"), INDEX_NONE) << *soulbound;
    TArray<FQCraftingIngredient> salvage;
    EXPECT_FALSE(coin->GetSalvagedItems(false, m_world, salvage));
    // Cleared again so that the next refusal can come from the hidden flag alone.
    coin->m_isSoulbound = false;
    coin->m_isHidden = true;
    EXPECT_FALSE(coin->GetSalvagedItems(false, m_world, salvage));
    EXPECT_TRUE(salvage.IsEmpty());
}

TEST_F(QInventoryItemTest, PricesComeFromTheGameStateAndReachTheCard)
{
    m_settings->m_itemsDataTablePtr = ItemTable({{"QTestCardRifle", 100}});
    AQTestCardGameState* gameState = m_world->SpawnActor<AQTestCardGameState>();
    ASSERT_NE(gameState, nullptr);
    // Prices are asked of the world's game state, so spawning the actor is not enough; the world
    // has to point at it.
    m_world->GameState = gameState;
    UQInventoryItem_Weapon* rifle = Cast<UQInventoryItem_Weapon>(Add(UQTestCardRifle::StaticClass(), 1));
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->GetShopBuyPrice(m_world), 200);  // level 1 without a level of its own
    // Once the rifle has levels of its own, its level 3 replaces the 1 used above, and the buy
    // price goes from 2 * 100 * 1 to 2 * 100 * 3.
    rifle->m_hasLevelsAndRarity = true;
    rifle->m_weaponLevel = 3;
    EXPECT_EQ(rifle->GetShopBuyPrice(m_world), 600);
    EXPECT_EQ(rifle->GetShopPrice(m_world), 100);
    // The factor 0.5 halves the sale price from 100 to 50 on the card, while the buy price still
    // reads 600.
    const FString card = rifle->GetItemInfoText(m_world, 0.5f, 1.0f);
    EXPECT_NE(card.Find("Buy Price: 600\n"), INDEX_NONE) << *card;
    EXPECT_NE(card.Find("Sell Price: 50\n"), INDEX_NONE) << *card;
    EXPECT_NE(card.Find("Level: 3\n"), INDEX_NONE) << *card;
    // prices a record's 16 bits can not carry are the largest it carries, never wrapped
    m_settings->m_itemsDataTablePtr = ItemTable({{"QTestCardRifle", 70000}});
    // The game state answers 2 * 70000 * 3 = 420000, far above what 16 bits hold. Wrapping would
    // leave an arbitrary small price, so the result stops at 65535.
    EXPECT_EQ(rifle->GetShopBuyPrice(m_world), 65535);
    // Here the bare 70000 is already too large, so the sale price stops at the same limit.
    EXPECT_EQ(rifle->GetShopPrice(m_world), 65535);
    rifle->m_isSoulbound = true;
    // A soulbound item sells for 0 even though the game state would still name a price.
    EXPECT_EQ(rifle->GetShopPrice(m_world), 0);
    // no game state of the game's class: no prices
    m_world->GameState = nullptr;
    EXPECT_EQ(rifle->GetShopBuyPrice(m_world), 0);
}

// ---- over the network ----------------------------------------------------------------------

class QInventoryItemNetTest : public FGameFrameworkNetTest
{
protected:
    // One player with a pawn of the player inventory; m_inventory is the server's.
    void StartWithPlayer()
    {
        // One client joins, so index 0 means that client throughout these tests.
        StartServer(1);
        APlayerController* controller = ServerControllerOf(0);
        ASSERT_NE(controller, nullptr);
        m_pawn = ServerWorld()->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(0, 0, 200), FRotator::ZeroRotator);
        ASSERT_NE(m_pawn, nullptr);
        m_pawn->m_inventoryBlueprint = AQInventoryPlayer::StaticClass();
        controller->Possess(m_pawn);
        m_pawn->SpawnInventory();
        m_inventory = m_pawn->GetInventory();
        ASSERT_NE(m_inventory, nullptr);
        // The pawn and its inventory need some frames to reach the client before a test can look
        // for their copies.
        TickFrames(10);
    }
    // The inventory is an argument so that the same call can be made on the server's inventory and
    // on the client's copy.
    UQInventoryItem* Add(AQInventory* inventory, UClass* cls, int32 count)
    {
        return inventory->AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(cls), count, false, false, 0, false);
    }

    AQPawnPlayer* m_pawn = nullptr;
    AQInventory* m_inventory = nullptr;
};

TEST_F(QInventoryItemNetTest, OnAClientItemChangesLogAndChangeNothing)
{
    StartWithPlayer();
    ASSERT_NE(Add(m_inventory, UQTestCardCoin::StaticClass(), 4), nullptr);
    TickFrames(10);
    AQInventory* copy = FindClientCopy(0, m_inventory);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetNetMode(), NM_Client);
    // The copy must lead to the client's own pawn copy and not to the server's pawn, although both
    // live in the same process.
    EXPECT_EQ(copy->GetQPawn(), FindClientCopy(0, static_cast<AQPawn*>(m_pawn)));
    // Taken before the refused calls, so that the later comparison shows neither of them changed
    // the list.
    const int32 itemsBefore = copy->GetNumInventoryItems();

    FLogCapture log;
    EXPECT_EQ(Add(copy, UQTestCardCoin::StaticClass(), 2), nullptr);
    EXPECT_EQ(log.Count("AQInventory::AddInventoryItemFromClass: Not called on server! (requested BP: QTestCardCoin)", "LogQInventory",
                        ELogVerbosity::Warning),
              1);
    // The return value is the number removed, so a refusal reads as 0 and the caller can tell that
    // nothing left the inventory.
    EXPECT_EQ(copy->RemoveInventoryItemFromClass(UQTestCardCoin::StaticClass(), 1, false), 0);
    EXPECT_EQ(log.Count("AQInventory::RemoveInventoryItemFromClass: Not called on server!", "LogQInventory", ELogVerbosity::Warning), 1);
    EXPECT_EQ(copy->GetNumInventoryItems(), itemsBefore);

    // an item object on the client never writes into its record
    UQInventoryItem* local = NewObject<UQTestCardCoin>(copy);
    local->m_uniqueItemID = 900;
    // The item and the record are tied by the shared ID 900 alone. The reference points into the
    // array, so the fields are filled before anything else could be added to it.
    FQInvItemRepData& record = copy->m_inventoryRepData.m_items.Emplace_GetRef();
    record.m_uniqueItemID = 900;
    record.m_itemCount = 4;
    local->SetItemCount(7);
    EXPECT_EQ(local->m_itemCount, 7);
    // The item's own count is now 7 while the record still says 4: on a client the record is the
    // server's word and local changes must not reach it.
    EXPECT_EQ(copy->FindRepDataByUniqueID(900, false)->m_itemCount, 4);
    // the server's item does
    UQInventoryItem* coins = m_inventory->GetInventoryItemByClass(UQTestCardCoin::StaticClass());
    ASSERT_NE(coins, nullptr);
    coins->SetItemCount(9);
    EXPECT_EQ(coins->GetRepData()->m_itemCount, 9);
}

TEST_F(QInventoryItemNetTest, ADroppedStackBecomesLootOfTheCountGivenOrAServerPickup)
{
    StartWithPlayer();
    UQInventoryItem* coins = Add(m_inventory, UQTestCardCoin::StaticClass(), 10);
    ASSERT_NE(coins, nullptr);
    // SpawnPickup needs to know which actor stands for the dropped item; the last step of this
    // test clears it to show the refusal.
    coins->m_pickupToSpawn = TAssetSubclassOf<AActor>(AQTestCardPickup::StaticClass());

    // through the loot manager: one entry of 3
    const int32 lootId = coins->SpawnPickup(FVector(100, 0, 0), FRotator::ZeroRotator, 3, ServerWorld());
    ASSERT_NE(lootId, -1);
    const UQLootManager* manager = UQLootManager::GetInstance(ServerWorld());
    ASSERT_NE(manager, nullptr);
    const FQDynamicLootPositionItem* loot = manager->FindDynamicLoot(lootId);
    ASSERT_NE(loot, nullptr);
    const FQLootDefinition* preset = manager->FindPresetLootDefinition(lootId);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->m_lootItemSetup.m_itemCount, 3);
    EXPECT_EQ(preset->m_lootItemSetup.m_itemBlueprintAsset.Get(), UQTestCardCoin::StaticClass());
    EXPECT_EQ(preset->m_lootActor.Get(), AQTestCardPickup::StaticClass());
    EXPECT_TRUE(loot->m_positionData.m_onlyOneItem);
    // never more than the stack
    const FQDynamicLootPositionItem* all = manager->FindDynamicLoot(coins->SpawnPickup(FVector::ZeroVector, FRotator::ZeroRotator, 50, ServerWorld()));
    ASSERT_NE(all, nullptr);
    ASSERT_NE(manager->FindPresetLootDefinition(all->m_dynamicLootID), nullptr);
    EXPECT_EQ(manager->FindPresetLootDefinition(all->m_dynamicLootID)->m_lootItemSetup.m_itemCount, 10);

    // a server pickup records exactly the count given
    coins->m_spawnDroppedPickupOnServer = true;
    // -1 is no failure in this mode: it says that no loot entry was made. The pickup has to be
    // looked up in the world instead.
    EXPECT_EQ(coins->SpawnPickup(FVector(200, 0, 0), FRotator::ZeroRotator, 50, ServerWorld()), -1);
    TArray<AQTestCardPickup*> pickups;
    ServerWorld()->GetActorsOfClass(pickups);
    // Finding exactly one also shows that the two earlier drops through the loot manager placed no
    // actor of this class in the server's world.
    ASSERT_EQ(pickups.Num(), 1);
    AQTestCardPickup* pickup = pickups[0];
    // Unlike the loot path, the count is not cut to the stack: 50 stays 50, so a caller has to
    // pass a count that it really means.
    EXPECT_EQ(pickup->m_inventoryItemRepData.m_itemCount, 50);
    // ID 0 keeps the pickup free of the stack it came from; its record stands for a new item and
    // not for the one still in the inventory.
    EXPECT_EQ(pickup->m_inventoryItemRepData.m_uniqueItemID, 0);
    EXPECT_EQ(pickup->m_inventoryItemRepData.m_itemBlueprintAsset.Get(), UQTestCardCoin::StaticClass());
    EXPECT_TRUE(pickup->m_destroyWhenPickedUp);
    EXPECT_TRUE(pickup->GetIsReplicated());

    // nothing to spawn: a warning
    coins->m_pickupToSpawn.Reset();
    FLogCapture log;
    // Here -1 does mean that nothing was dropped, and the warning is what tells it from the server
    // pickup above.
    EXPECT_EQ(coins->SpawnPickup(FVector::ZeroVector, FRotator::ZeroRotator, 1, ServerWorld()), -1);
    EXPECT_EQ(log.Count("UQInventoryItem::SpawnPickup: no pickup to spawn specified for Coin", "LogQInventory", ELogVerbosity::Warning), 1);
}
