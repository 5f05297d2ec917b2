// The pawn's inventory and the character profile over the loopback network: the server rebuilds a
// pawn's inventory from the join profile when the pawn gets its inventory (the class's default without
// stored items, only live item classes from a profile that comes from the client), waits for the
// class mesh where one comes, and the machine that saves the profile writes the inventory back.
#include "QPlayerController.h"

#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Net/NetConnection.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

namespace
{
class UQTestProfileCoinItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestProfileCoinItem, UQInventoryItem)

public:
    explicit UQTestProfileCoinItem(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};

class UQTestProfileToolItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestProfileToolItem, UQInventoryItem)

public:
    explicit UQTestProfileToolItem(const FObjectInitializer& init) : Super(init) { m_isStackable = false; }
};

// Another item that does not stack (a held tool's class takes no second one).
class UQTestProfileLampItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestProfileLampItem, UQInventoryItem)

public:
    explicit UQTestProfileLampItem(const FObjectInitializer& init) : Super(init) { m_isStackable = false; }
};

// An item class no object is made of.
class UQTestProfileAbstractItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestProfileAbstractItem, UQInventoryItem)

public:
    using Super::Super;
};

// Counts the class defaults it is asked for.
class AQTestProfileInventory : public AQInventory
{
    DECLARE_CLASS(AQTestProfileInventory, AQInventory)

public:
    using Super::Super;
    void ResetInventory(FName forClass) override { m_resets.Add(forClass); }
    TArray<FName> m_resets;
};

class AQTestProfilePawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestProfilePawn, AQPawnPlayer)

public:
    explicit AQTestProfilePawn(const FObjectInitializer& init) : Super(init)
    {
        m_inventoryBlueprint = AQTestProfileInventory::StaticClass();
        // as the game's player pawn blueprints have one
        CreateDefaultSubobject<UQPlayerCharacterClassComponent>("CharacterClassComponent");
    }
    AQTestProfileInventory* TestInventory() const { return Cast<AQTestProfileInventory>(GetInventory()); }
};

class AQTestProfileController : public AQPlayerController
{
    DECLARE_CLASS(AQTestProfileController, AQPlayerController)

public:
    using Super::Super;
    void ResetCharacterProfile(FName className) override { m_profileResets.Add(className); }
    TArray<FName> m_profileResets;
};

const FName TestClassName("QClass_Ranger");

FQInvItemRepData Record(UClass* itemClass, uint16 id, uint16 count)
{
    FQInvItemRepData record;
    record.m_itemBlueprintAsset = itemClass;
    record.m_uniqueItemID = id;
    record.m_itemCount = count;
    return record;
}

FQGenericBlob MakeProfile(const FQS_PersistantInventoryData& inventory)
{
    UQCharacterProfileSaveGame* profile = NewObject<UQCharacterProfileSaveGame>(GetTransientPackage());
    profile->m_saveData.m_characterName = "Rook";
    profile->m_saveData.m_selectedClassName = TestClassName;
    profile->m_saveData.m_persistantInventoryData = inventory;
    FQGenericBlob blob;
    profile->SerializeToBlob(blob, true);  // as the game's client sends it
    return blob;
}
}  // namespace

IMPLEMENT_CLASS(UQTestProfileCoinItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileToolItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileLampItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileAbstractItem, "/Script/RKGameTests", CLASS_Abstract)
IMPLEMENT_CLASS(AQTestProfileInventory, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestProfilePawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestProfileController, "/Script/RKGameTests", CLASS_None)

class QPlayerControllerInventoryProfileTest : public FGameFrameworkNetTest
{
protected:
    // One more player joins with the inventory in its profile; m_server becomes its server controller.
    void Join(const FQS_PersistantInventoryData& inventory)
    {
        if (!ServerWorld())
        {
            StartServer(0);
            GameMode()->PlayerControllerClass = AQTestProfileController::StaticClass();
        }
        m_client = AddClientWithProfile(MakeProfile(inventory));
        ASSERT_TRUE(Client(m_client)->HasJoined());
        m_server = Cast<AQTestProfileController>(ServerDriver()->ClientConnections.Last()->PlayerController);
        ASSERT_NE(m_server, nullptr);
        ASSERT_TRUE(m_server->IsProfileInitialized());
    }
    // A pawn of the test class possessed by the player, then given its inventory.
    AQTestProfilePawn* PossessNewPawn(bool withInventory = true)
    {
        AQTestProfilePawn* pawn = ServerWorld()->SpawnActor<AQTestProfilePawn>(AQTestProfilePawn::StaticClass(), FVector(0, 0, 200), FRotator::ZeroRotator);
        m_server->Possess(pawn);
        if (withInventory) pawn->SpawnInventory();
        return pawn;
    }
    static UQInventoryItem* ItemWithId(AQInventory* inventory, uint16 id)
    {
        for (UQInventoryItem* item : inventory->GetInventoryItems())
            if (item && item->m_uniqueItemID == id) return item;
        return nullptr;
    }

    int32 m_client = 0;
    AQTestProfileController* m_server = nullptr;
};

TEST_F(QPlayerControllerInventoryProfileTest, ThePawnsInventoryIsRebuiltFromTheProfileWithItsIdsAndHeldItem)
{
    FQS_PersistantInventoryData stored;
    stored.m_data.Add(Record(UQTestProfileCoinItem::StaticClass(), 40, 25));
    stored.m_data.Add(Record(UQTestProfileToolItem::StaticClass(), 41, 3));  // a tool does not stack: one
    stored.m_activeItemsByUniqueID = {41};                                   // held in the main hand
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    AQTestProfilePawn* pawn = PossessNewPawn();
    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);
    ASSERT_EQ(inventory->GetInventoryItems().Num(), 2);
    UQInventoryItem* coins = ItemWithId(inventory, 40);
    UQInventoryItem* tool = ItemWithId(inventory, 41);
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(coins->GetClass(), UQTestProfileCoinItem::StaticClass());
    EXPECT_EQ(coins->m_itemCount, 25);
    EXPECT_EQ(tool->m_itemCount, 1);
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), tool);
    EXPECT_TRUE(pawn->TestInventory()->m_resets.IsEmpty());
    // a new item never takes a restored id
    UQInventoryItem* added = inventory->AddInventoryItemFromClass(UQTestProfileLampItem::StaticClass(), 1, false, false, 0, false);
    ASSERT_NE(added, nullptr);
    EXPECT_GT(added->m_uniqueItemID, 41);
    // the rebuilt inventory was written back into the server's copy once
    const FQS_PersistantInventoryData& written = m_server->GetProfileDataForReading().m_persistantInventoryData;
    ASSERT_EQ(written.m_data.Num(), 2);
    EXPECT_EQ(written.m_data[0].m_uniqueItemID, 40);
    EXPECT_EQ(written.m_data[0].m_itemCount, 25);
    ASSERT_GE(written.m_activeItemsByUniqueID.Num(), 1);
    EXPECT_EQ(written.m_activeItemsByUniqueID[QIST_MainHand], 41);
}

TEST_F(QPlayerControllerInventoryProfileTest, AProfileWithoutUsableItemsGivesTheClassDefaults)
{
    struct FCase
    {
        const char* m_name;
        TArray<FQInvItemRepData> m_records;
    };
    const FCase cases[] = {
        {"no records", {}},
        {"classes that are no items, none at all or an empty stack",
         {Record(AQInventory::StaticClass(), 5, 1), Record(nullptr, 6, 1), Record(UQTestProfileCoinItem::StaticClass(), 7, 0)}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        FQS_PersistantInventoryData stored;
        stored.m_data = c.m_records;
        stored.m_activeItemsByUniqueID = {5, 6, 7};
        ASSERT_NO_FATAL_FAILURE(Join(stored));
        FLogCapture log;
        AQTestProfilePawn* pawn = PossessNewPawn();
        EXPECT_TRUE(pawn->GetInventory()->GetInventoryItems().IsEmpty());
        ASSERT_EQ(pawn->TestInventory()->m_resets.Num(), 1);
        EXPECT_EQ(pawn->TestInventory()->m_resets[0], TestClassName);
        if (c.m_records.IsEmpty())
        {
            // the controller gives the defaults itself
            EXPECT_EQ(m_server->m_profileResets, TArray<FName>{TestClassName});
        }
        else
        {
            EXPECT_TRUE(log.Contains("AQInventory::SetupInventoryFromPersistantData: Inventory contains no items: resetting back to default for QClass_Ranger",
                                     "LogQInventory", ELogVerbosity::Error));
        }
    }
}

TEST_F(QPlayerControllerInventoryProfileTest, AnOverlongProfileIsReadOnlyAsFarAsTheBoundAndUnknownHeldIdsAreReported)
{
    FQS_PersistantInventoryData stored;
    for (int32 i = 0; i < AQInventory::MaxPersistedRecords + 10; ++i) stored.m_data.Add(Record(UQTestProfileToolItem::StaticClass(), static_cast<uint16>(100 + i), 1));
    stored.m_activeItemsByUniqueID.Init(9, 40);  // more slots than there are, naming an item that is not there
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    FLogCapture log;
    AQTestProfilePawn* pawn = PossessNewPawn();
    EXPECT_EQ(pawn->GetInventory()->GetInventoryItems().Num(), AQInventory::MaxPersistedRecords);
    EXPECT_EQ(pawn->GetInventory()->GetActiveItem(QIST_MainHand), nullptr);
    EXPECT_TRUE(log.Contains("AQInventory::SetupInventoryFromPersistantData: Error getting equippable by unique ID 9", "LogQInventory", ELogVerbosity::Error));
}

TEST_F(QPlayerControllerInventoryProfileTest, RepeatedIdsAndAbstractClassesInTheProfileLeaveOneItemPerId)
{
    FQS_PersistantInventoryData stored;
    stored.m_data.Add(Record(UQTestProfileToolItem::StaticClass(), 65535, 1));
    stored.m_data.Add(Record(UQTestProfileAbstractItem::StaticClass(), 70, 1));  // no object of it: dropped
    stored.m_data.Add(Record(UQTestProfileCoinItem::StaticClass(), 65535, 9));   // the id of the first record again
    stored.m_data.Add(Record(UQTestProfileToolItem::StaticClass(), 0, 1));       // no id
    stored.m_data.Add(Record(UQTestProfileToolItem::StaticClass(), 1, 1));       // where the counter goes on after the largest id
    stored.m_activeItemsByUniqueID = {65535, 1};
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    AQTestProfilePawn* pawn = PossessNewPawn();
    AQInventory* inventory = pawn->GetInventory();
    const TArray<UQInventoryItem*>& items = inventory->GetInventoryItems();
    ASSERT_EQ(items.Num(), 4);
    TSet<uint16> ids;
    for (const UQInventoryItem* item : items)
    {
        EXPECT_NE(item->GetClass(), UQTestProfileAbstractItem::StaticClass());
        EXPECT_NE(item->m_uniqueItemID, 0);
        ids.Add(item->m_uniqueItemID);
    }
    EXPECT_EQ(ids.Num(), 4) << "every id names one item";
    // the first record keeps its id and the held item is that one
    EXPECT_EQ(ItemWithId(inventory, 65535), items[0]);
    EXPECT_EQ(items[1]->m_itemCount, 9);
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), items[0]);
    // a restored id stays with its record: the fresh ones go around it
    EXPECT_EQ(ItemWithId(inventory, 1), items[3]);
    EXPECT_EQ(inventory->GetActiveItem(1), items[3]);  // the second activation slot names it
    // a new item takes none of them either
    UQInventoryItem* added = inventory->AddInventoryItemFromClass(UQTestProfileLampItem::StaticClass(), 1, false, false, 0, false);
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(ids.Contains(added->m_uniqueItemID));
}

TEST_F(QPlayerControllerInventoryProfileTest, TheRebuildWaitsForTheClassMeshWhereTheClassBringsOne)
{
    FQS_PersistantInventoryData stored;
    stored.m_data.Add(Record(UQTestProfileCoinItem::StaticClass(), 40, 2));
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    AQTestProfilePawn* pawn = PossessNewPawn(false);
    UQPlayerCharacterClassComponent* classComponent = Cast<UQPlayerCharacterClassComponent>(pawn->GetCharacterClassComponent());
    ASSERT_NE(classComponent, nullptr);
    ASSERT_NE(pawn->GetMesh(), nullptr);
    FQPlayerCharacterClassData& data = classComponent->m_classMeshes.Emplace_GetRef();
    data.m_className = TestClassName;
    data.m_skeletalMesh3P = TAssetPtr<USkeletalMesh>(FString("/Game/Tests/SK_ProfileClassMesh.SK_ProfileClassMesh"));
    classComponent->SetCurrentClass(TestClassName);

    pawn->SpawnInventory();
    EXPECT_TRUE(pawn->GetInventory()->GetInventoryItems().IsEmpty()) << "the class mesh is not on yet";
    m_server->RefreshPawnCharacterClass();
    ASSERT_EQ(pawn->GetInventory()->GetInventoryItems().Num(), 1);
    EXPECT_EQ(pawn->GetInventory()->GetInventoryItems()[0]->m_itemCount, 2);
    // once: a later mesh change does not rebuild it again
    pawn->GetInventory()->AddInventoryItemFromClass(UQTestProfileToolItem::StaticClass(), 1, false, false, 0, false);
    m_server->RefreshPawnCharacterClass();
    EXPECT_EQ(pawn->GetInventory()->GetInventoryItems().Num(), 2);
}

TEST_F(QPlayerControllerInventoryProfileTest, TheOwningClientWritesItsInventoryChangesIntoItsProfile)
{
    Join(FQS_PersistantInventoryData());
    AQTestProfilePawn* pawn = PossessNewPawn();
    AdvanceSeconds(0.5f);
    AQPlayerController* own = Cast<AQPlayerController>(ClientController(m_client));
    ASSERT_NE(own, nullptr);
    AQPawn* ownPawn = Cast<AQPawn>(own->GetPawn());
    ASSERT_NE(ownPawn, nullptr);
    AQInventory* ownInventory = ownPawn->GetInventory();
    ASSERT_NE(ownInventory, nullptr) << "the inventory reached its owner";
    // the client keeps its own profile; its controller is the one that saves it
    own->m_characterPersistenceComp->ResetProfile(TestClassName);
    ASSERT_TRUE(own->IsProfileInitialized());
    UQPlayerCharacterPersistenceComponent* persistence = own->FindComponentByClass<UQPlayerCharacterPersistenceComponent>();
    ASSERT_TRUE(persistence->IsAutoSaveAllowed());
    const int32 requestsBefore = persistence->GetNumSaveRequests();

    // items change on the server only; the client's copy learns of a new item as its record arrives
    UQInventoryItem* coins = NewObject<UQTestProfileCoinItem>(ownInventory);
    coins->m_itemCount = 4;
    coins->m_uniqueItemID = 77;
    ownInventory->m_inventoryItems.Add(coins);
    ownInventory->OnItemsChanged.Broadcast(ownInventory, coins);
    const FQS_PersistantInventoryData& written = own->GetProfileDataForReading().m_persistantInventoryData;
    ASSERT_EQ(written.m_data.Num(), 1);
    EXPECT_EQ(written.m_data[0].m_itemCount, 4);
    EXPECT_EQ(written.m_data[0].m_uniqueItemID, coins->m_uniqueItemID);
    EXPECT_GT(persistence->GetNumSaveRequests(), requestsBefore);
    ownInventory->SetActiveItem(coins, QIST_MainHand, true, false);
    EXPECT_EQ(own->GetProfileDataForReading().m_persistantInventoryData.m_activeItemsByUniqueID[QIST_MainHand], coins->m_uniqueItemID);

    // the dedicated server saves nothing itself: its inventory changes leave its copy alone
    const int32 serverRecords = m_server->GetProfileDataForReading().m_persistantInventoryData.m_data.Num();
    pawn->GetInventory()->AddInventoryItemFromClass(UQTestProfileToolItem::StaticClass(), 1, false, false, 0, false);
    EXPECT_EQ(m_server->GetProfileDataForReading().m_persistantInventoryData.m_data.Num(), serverRecords);
}

TEST_F(QPlayerControllerInventoryProfileTest, TheRestoredItemsReachThePlayersOwnClientAsRecords)
{
    FQS_PersistantInventoryData stored;
    stored.m_data.Add(Record(UQTestProfileCoinItem::StaticClass(), 40, 25));
    stored.m_data.Add(Record(UQTestProfileToolItem::StaticClass(), 41, 1));
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    AQTestProfilePawn* pawn = PossessNewPawn();
    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);
    ASSERT_EQ(inventory->m_inventoryRepData.m_items.Num(), 2);
    TickFrames(5);
    AQInventory* copy = FindClientCopy(m_client, inventory);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetInventoryItems().Num(), 2);
    ASSERT_NE(ItemWithId(copy, 40), nullptr);
    EXPECT_EQ(ItemWithId(copy, 40)->GetClass(), UQTestProfileCoinItem::StaticClass());
    EXPECT_EQ(ItemWithId(copy, 40)->m_itemCount, 25);
    ASSERT_NE(ItemWithId(copy, 41), nullptr);

    // a change of the stack on the server reaches the client's item
    inventory->AddInventoryItemFromClass(UQTestProfileCoinItem::StaticClass(), 5, false, false, 0, false);
    AdvanceSeconds(0.5f);  // the inventory sends a few times a second
    EXPECT_EQ(ItemWithId(copy, 40)->m_itemCount, 30);
}
