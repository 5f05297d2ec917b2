// The pawn's inventory and the character profile over the loopback network: the server rebuilds a
// pawn's inventory from the join profile when the pawn gets its inventory (the class's default without
// stored items, only live item classes from a profile that comes from the client), waits for the
// class mesh where one comes, and the machine that saves the profile writes the inventory back; a
// player who leaves and joins again with the profile his client wrote finds the same inventory.
#include "PlayerController/QPlayerController.h"

#include "Components/QActorLevelComponentStatic.h"
#include "Components/QPlayerCharacterPersistenceComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "CoreGame/QGameReplicationInfo.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryEquipSlots.h"
#include "Inventory/QInventoryItem.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "Inventory/QInventoryItem_Crafting.h"
#include "Inventory/QInventoryItem_Equippable.h"
#include "Inventory/QInventoryItem_ModdedWeapon.h"
#include "Inventory/QItemDataTable.h"
#include "Net/NetConnection.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"
#include "RKGame/TestSupport/RKGameTestSupport.h"
#include "RKGame/Weapons/ModTestSupport.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "SaveGame/QCharacterProfileSaveGame.h"

#include <limits>

namespace
{
// Stacks and sets no maximum of its own, so the only bound the tests meet on it is the 16-bit
// count of a record: 65000 and another 65000 come to 65535.
class UQTestProfileCoinItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestProfileCoinItem, UQInventoryItem)

public:
    explicit UQTestProfileCoinItem(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};

// Ammunition whose stack holds at most 300.
class UQTestProfileShellItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestProfileShellItem, UQInventoryItem)

public:
    explicit UQTestProfileShellItem(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
    // A stored count of 65535 comes back as 300 through this bound, and the log then names 65235
    // as dropped (65535 - 300). Tests that expect 300 or 65235 rest on this number.
    int32 GetMaximumItemCount() const override { return 300; }
};

// Adds nothing to its base; the gear items only need an actor class of their own to name as their
// active item actor.
class AQTestProfileGearActor : public AQEquippableActor
{
    DECLARE_CLASS(AQTestProfileGearActor, AQEquippableActor)

public:
    using Super::Super;
};

// One-handed gear with an actor: held in a hand, equipped in a slot; a class is held once.
class UQTestProfileToolItem : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQTestProfileToolItem, UQInventoryItem_Equippable)

public:
    explicit UQTestProfileToolItem(const FObjectInitializer& init) : Super(init)
    {
        // With stacking off, a stored count of 3 is cut to 1 when the inventory is rebuilt.
        m_isStackable = false;
        m_activeItemActor = AQTestProfileGearActor::StaticClass();
    }
    bool IsOneHanded() const override { return true; }
};

// A class apart from the tool, so that one inventory can hold two pieces of gear at once although
// it takes a class of this kind only once.
class UQTestProfileKnifeItem : public UQTestProfileToolItem
{
    DECLARE_CLASS(UQTestProfileKnifeItem, UQTestProfileToolItem)

public:
    using Super::Super;
};

// Gear kept out of sight: never equipped from a profile.
class UQTestProfileHiddenItem : public UQTestProfileToolItem
{
    DECLARE_CLASS(UQTestProfileHiddenItem, UQTestProfileToolItem)

public:
    // Hidden gear still enters the inventory as an item; what it loses is its place in an equip
    // slot, where the rebuild leaves 0 instead of its id.
    explicit UQTestProfileHiddenItem(const FObjectInitializer& init) : Super(init) { m_isHidden = true; }
};

// The fury attack's equippable.
class UQTestProfileFuryItem : public UQTestProfileToolItem
{
    DECLARE_CLASS(UQTestProfileFuryItem, UQTestProfileToolItem)

public:
    // The slot type sends it to the fury activation slot, so it can be active while other items
    // are in the main hand and the off hand.
    explicit UQTestProfileFuryItem(const FObjectInitializer& init) : Super(init) { m_slotType = QIST_Fury; }
};

// A one-handed modded weapon with levels and rarity; a player carries several of one class.
class UQTestProfileRifleItem : public UQInventoryItem_ModdedWeapon
{
    DECLARE_CLASS(UQTestProfileRifleItem, UQInventoryItem_ModdedWeapon)

public:
    explicit UQTestProfileRifleItem(const FObjectInitializer& init) : Super(init)
    {
        // The actor comes from the shared mod test support and belongs with the barrel mod the
        // tests mount. The flag below is what makes level and rarity in a record count for this
        // item.
        m_activeItemActor = AQTestModdableWeapon::StaticClass();
        m_hasLevelsAndRarity = true;
    }
};

// Another item that does not stack (a held tool's class takes no second one).
class UQTestProfileLampItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestProfileLampItem, UQInventoryItem)

public:
    // The tests add one after a rebuild to see which id a fresh item gets. As it does not stack,
    // it cannot disappear into a stack that is already there.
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
    // Only notes the class name and does not call the base, so no default items appear. A test can
    // therefore tell the two outcomes apart: a rebuild leaves items and no entry here, the
    // defaults leave no items and one entry.
    void ResetInventory(FName forClass) override { m_resets.Add(forClass); }
    TArray<FName> m_resets;
};

// Brings together what the rebuild needs on the pawn's side: an inventory class that notes its
// resets and a class component that can name a mesh to wait for.
class AQTestProfilePawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQTestProfilePawn, AQPawnPlayer)

public:
    explicit AQTestProfilePawn(const FObjectInitializer& init) : Super(init)
    {
        // SpawnInventory must create this class, because TestInventory casts to it and would
        // otherwise return null.
        m_inventoryBlueprint = AQTestProfileInventory::StaticClass();
        // as the game's player pawn blueprints have one
        CreateDefaultSubobject<UQPlayerCharacterClassComponent>("CharacterClassComponent");
    }
    // Null until the pawn has its inventory, so call it only after SpawnInventory.
    AQTestProfileInventory* TestInventory() const { return Cast<AQTestProfileInventory>(GetInventory()); }
};

// Stands in the place of the game's controller on the server; JoinWithProfile sets it as the game
// mode's controller class.
class AQTestProfileController : public AQPlayerController
{
    DECLARE_CLASS(AQTestProfileController, AQPlayerController)

public:
    using Super::Super;
    // Notes the request without calling the base, so the profile is not filled with defaults here.
    // It is called when the profile holds no records at all; a profile with only unusable records
    // is reset through the inventory instead.
    void ResetCharacterProfile(FName className) override { m_profileResets.Add(className); }
    TArray<FName> m_profileResets;
};

// MakeProfile puts this class into each profile, and the test of the class defaults expects it
// back from the resets. One expected log line there spells the name out, so change both together.
const FName TestClassName("QClass_Ranger");

// Fills only class, id and count; the other fields keep the defaults of the record. The class may
// be null or no item at all, which some tests use to feed the rebuild records it has to refuse.
FQInvItemRepData Record(UClass* itemClass, uint16 id, uint16 count)
{
    FQInvItemRepData record;
    record.m_itemBlueprintAsset = itemClass;
    record.m_uniqueItemID = id;
    record.m_itemCount = count;
    return record;
}

// Packs the inventory into a whole character profile and returns it as a blob, so each join passes
// through the same serialization as a real one. The object in the transient package only serves to
// fill the blob.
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

// Each class declared above needs its registration here. The flag on the abstract item is what
// matters in these lines: without CLASS_Abstract its record would make an ordinary item, and the
// test that counts on its removal would find one too many.
IMPLEMENT_CLASS(UQTestProfileCoinItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileShellItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestProfileGearActor, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileToolItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileKnifeItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileHiddenItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileFuryItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileRifleItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileLampItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileAbstractItem, "/Script/RKGameTests", CLASS_Abstract)
IMPLEMENT_CLASS(AQTestProfileInventory, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestProfilePawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestProfileController, "/Script/RKGameTests", CLASS_None)

class QPlayerControllerInventoryProfileTest : public FGameFrameworkNetTest
{
protected:
    // One more player joins with the inventory in its profile; m_server becomes its server controller.
    void Join(const FQS_PersistantInventoryData& inventory) { JoinWithProfile(MakeProfile(inventory)); }
    // Starts the server on the first call and only adds a client on later ones, so a test can join
    // several players, or the same player again, in one running world. A failed ASSERT leaves just
    // this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void JoinWithProfile(const FQGenericBlob& profile)
    {
        // An existing world is kept, along with the pawns and controllers of earlier joins;
        // starting a second one would lose the state a rejoin is tested against.
        if (!ServerWorld())
        {
            StartServer(0);
            GameMode()->PlayerControllerClass = AQTestProfileController::StaticClass();
        }
        // The controller class has to be set before this call, since the login creates the
        // controller. With another class the cast below gives null and the assert after it stops
        // the test.
        m_client = AddClientWithProfile(profile);
        ASSERT_TRUE(Client(m_client)->HasJoined());
        // The newest connection is the last one in the driver's list, so this picks the controller
        // of the player who has just joined, not that of an earlier one.
        m_server = Cast<AQTestProfileController>(ServerDriver()->ClientConnections.Last()->PlayerController);
        ASSERT_NE(m_server, nullptr);
        // The rebuild reads the profile from this controller, so a pawn must not get its inventory
        // before the profile has arrived.
        ASSERT_TRUE(m_server->IsProfileInitialized());
    }
    // A pawn of the test class possessed by the player, then given its inventory.
    AQTestProfilePawn* PossessNewPawn(bool withInventory = true)
    {
        // The order counts: the pawn is possessed first, because its inventory is rebuilt from the
        // profile of the controller that owns it. Passing false leaves out the last step, so that
        // a test can set a level or a class mesh in between and then call SpawnInventory itself.
        AQTestProfilePawn* pawn = ServerWorld()->SpawnActor<AQTestProfilePawn>(AQTestProfilePawn::StaticClass(), FVector(0, 0, 200), FRotator::ZeroRotator);
        m_server->Possess(pawn);
        if (withInventory) pawn->SpawnInventory();
        return pawn;
    }
    // Returns the first item with the id, or null when there is none; empty entries are skipped.
    // Tests use the null as proof that a record was dropped or merged. The inventory itself must
    // not be null.
    static UQInventoryItem* ItemWithId(AQInventory* inventory, uint16 id)
    {
        for (UQInventoryItem* item : inventory->GetInventoryItems())
            if (item && item->m_uniqueItemID == id) return item;
        return nullptr;
    }

    // The index of the latest client and, below it, that client's controller on the server. Each
    // join overwrites both, so what a test needs of an earlier player has to be taken before the
    // next join. The controller belongs to the server's world, not to the fixture.
    int32 m_client = 0;
    AQTestProfileController* m_server = nullptr;
};

// Two usable records come back with their own ids 40 and 41, the coins with all 25 and the tool
// cut from 3 to 1. Held items are stored by id, so the main hand finds the tool through the 41.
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
    // No reset was asked for, so the items come from the profile and not from the class's
    // defaults.
    EXPECT_TRUE(pawn->TestInventory()->m_resets.IsEmpty());
    // a new item never takes a restored id
    UQInventoryItem* added = inventory->AddInventoryItemFromClass(UQTestProfileLampItem::StaticClass(), 1, false, false, 0, false);
    ASSERT_NE(added, nullptr);
    EXPECT_GT(added->m_uniqueItemID, 41);
    // the rebuilt inventory was written back into the server's copy once
    const FQS_PersistantInventoryData& written = m_server->GetProfileDataForReading().m_persistantInventoryData;
    // The write-back keeps the order of the items, which is why the coins are expected at index 0.
    ASSERT_EQ(written.m_data.Num(), 2);
    EXPECT_EQ(written.m_data[0].m_uniqueItemID, 40);
    EXPECT_EQ(written.m_data[0].m_itemCount, 25);
    // The check of the length must come before the next line, which reads the array at the main
    // hand's index.
    ASSERT_GE(written.m_activeItemsByUniqueID.Num(), 1);
    EXPECT_EQ(written.m_activeItemsByUniqueID[QIST_MainHand], 41);
}

// Both cases end with an empty inventory and one request for the class's defaults, but they arrive
// there by different ways: without records the controller resets the profile, with only unusable
// records the inventory finds that nothing is left and logs it.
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
    // Each round joins a further player on the same server, with a new pawn and controller, so the
    // reset lists start out empty every time.
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        FQS_PersistantInventoryData stored;
        stored.m_data = c.m_records;
        // These ids belong to records that are absent or refused, so the held items must not bring
        // anything back either.
        stored.m_activeItemsByUniqueID = {5, 6, 7};
        ASSERT_NO_FATAL_FAILURE(Join(stored));
        // Started after the join, so it catches what the rebuild logs and not what the join said
        // before.
        FLogCapture log;
        AQTestProfilePawn* pawn = PossessNewPawn();
        EXPECT_TRUE(pawn->GetInventory()->GetInventoryItems().IsEmpty());
        ASSERT_EQ(pawn->TestInventory()->m_resets.Num(), 1);
        EXPECT_EQ(pawn->TestInventory()->m_resets[0], TestClassName);
        // The last check depends on the way taken: the controller's own list for a profile without
        // records, the inventory's error text for records that all proved unusable.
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

// The records are rifles because a player may carry several of that class. With a stacking item
// they would all merge into one, and the number of items would say nothing about where the reading
// stopped.
TEST_F(QPlayerControllerInventoryProfileTest, AnOverlongProfileIsReadOnlyAsFarAsTheBoundAndUnknownHeldIdsAreReported)
{
    FQS_PersistantInventoryData stored;
    // Ten records more than the bound, with ids from 100 upwards, so none of them can be the id 9
    // named below.
    for (int32 i = 0; i < AQInventory::MaxPersistedRecords + 10; ++i) stored.m_data.Add(Record(UQTestProfileRifleItem::StaticClass(), static_cast<uint16>(100 + i), 1));
    // Init takes the element first and the number second: this makes 40 entries that each hold the
    // id 9.
    stored.m_activeItemsByUniqueID.Init(9, 40);  // more slots than there are, naming an item that is not there
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    FLogCapture log;
    AQTestProfilePawn* pawn = PossessNewPawn();
    EXPECT_EQ(pawn->GetInventory()->GetInventoryItems().Num(), AQInventory::MaxPersistedRecords);
    EXPECT_EQ(pawn->GetInventory()->GetActiveItem(QIST_MainHand), nullptr);
    EXPECT_TRUE(log.Contains("AQInventory::SetupInventoryFromPersistantData: Error getting equippable by unique ID 9", "LogQInventory", ELogVerbosity::Error));
}

// Five records give three items. The first rifle keeps 65535, the abstract class and the coins
// with the repeated id are dropped, the rifle without an id gets a fresh one, and the last keeps
// its 1. The fresh id can be neither 0 nor 1 nor 65535, although the record that holds the 1 comes
// after the one that needs it.
TEST_F(QPlayerControllerInventoryProfileTest, RepeatedIdsAndAbstractClassesInTheProfileAreDroppedAndEveryIdNamesOneItem)
{
    FQS_PersistantInventoryData stored;
    stored.m_data.Add(Record(UQTestProfileRifleItem::StaticClass(), 65535, 1));
    stored.m_data.Add(Record(UQTestProfileAbstractItem::StaticClass(), 70, 1));  // no object of it: dropped
    stored.m_data.Add(Record(UQTestProfileCoinItem::StaticClass(), 65535, 9));   // the id of the first record again: a copy, dropped
    stored.m_data.Add(Record(UQTestProfileRifleItem::StaticClass(), 0, 1));      // no id
    stored.m_data.Add(Record(UQTestProfileRifleItem::StaticClass(), 1, 1));      // where the counter goes on after the largest id
    stored.m_activeItemsByUniqueID = {65535, 1};
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    FLogCapture log;
    AQTestProfilePawn* pawn = PossessNewPawn();
    AQInventory* inventory = pawn->GetInventory();
    const TArray<UQInventoryItem*>& items = inventory->GetInventoryItems();
    ASSERT_EQ(items.Num(), 3);
    // Collects the ids as a set, so two items with the same id would leave fewer than three
    // entries. The set is used again below to check the id of the added item.
    TSet<uint16> ids;
    for (const UQInventoryItem* item : items)
    {
        EXPECT_NE(item->GetClass(), UQTestProfileAbstractItem::StaticClass());
        EXPECT_NE(item->m_uniqueItemID, 0);
        ids.Add(item->m_uniqueItemID);
    }
    EXPECT_EQ(ids.Num(), 3) << "every id names one item";
    // the first record keeps its id and the held item is that one; the copy of its id is not taken
    EXPECT_EQ(ItemWithId(inventory, 65535), items[0]);
    // The dropped coins were of another class than the rifle whose id they repeat, so finding none
    // shows that the copy was not kept under a new id.
    EXPECT_EQ(inventory->GetInventoryItemByClass(UQTestProfileCoinItem::StaticClass()), nullptr);
    EXPECT_TRUE(log.Contains("repeats the unique id 65535 of an earlier record; it is dropped", "LogQInventory", ELogVerbosity::Warning));
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), items[0]);
    // a restored id stays with its record: the fresh ones go around it
    EXPECT_EQ(ItemWithId(inventory, 1), items[2]);
    EXPECT_EQ(inventory->GetActiveItem(1), items[2]);  // the second activation slot names it
    // a new item takes none of them either
    UQInventoryItem* added = inventory->AddInventoryItemFromClass(UQTestProfileLampItem::StaticClass(), 1, false, false, 0, false);
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(ids.Contains(added->m_uniqueItemID));
}

// A class mesh that is still to come holds the rebuild back, and the answer to its load lets it go
// on, even when the mesh cannot be found. After that the same answer must not start a second
// rebuild.
TEST_F(QPlayerControllerInventoryProfileTest, TheRebuildWaitsForTheClassMeshWhereTheClassBringsOne)
{
    FQS_PersistantInventoryData stored;
    stored.m_data.Add(Record(UQTestProfileCoinItem::StaticClass(), 40, 2));
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    // Without the inventory for now: the class and its mesh must be known to the component before
    // SpawnInventory, or the rebuild would have nothing to wait for.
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
    // Asks for the class mesh. The load answers in a later frame, so the items can only be checked
    // after some ticks.
    m_server->RefreshPawnCharacterClass();
    TickFrames(5);  // the load answers (this mesh is not in the content: the pawn goes on with its own)
    ASSERT_EQ(pawn->GetInventory()->GetInventoryItems().Num(), 1);
    EXPECT_EQ(pawn->GetInventory()->GetInventoryItems()[0]->m_itemCount, 2);
    // once: a later mesh change does not rebuild it again
    pawn->GetInventory()->AddInventoryItemFromClass(UQTestProfileToolItem::StaticClass(), 1, false, false, 0, false);
    m_server->RefreshPawnCharacterClass();
    TickFrames(5);
    // The stored coins and the tool added by hand make two. The profile does not name the tool, so
    // a rebuild that replaced the items would lose it.
    EXPECT_EQ(pawn->GetInventory()->GetInventoryItems().Num(), 2);
}

// Looks at the two sides of one player. His own client writes each inventory change into its
// profile and asks for a save; the dedicated server changes its inventory but leaves its copy of
// the profile as it was.
TEST_F(QPlayerControllerInventoryProfileTest, TheOwningClientWritesItsInventoryChangesIntoItsProfile)
{
    Join(FQS_PersistantInventoryData());
    AQTestProfilePawn* pawn = PossessNewPawn();
    // Time for the pawn, its possession and its inventory to replicate; before that the client has
    // no pawn to look at.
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
    // Taken before the change, so the later comparison counts only requests that the change itself
    // brought about.
    const int32 requestsBefore = persistence->GetNumSaveRequests();

    // items change on the server only; the client's copy learns of a new item as its record arrives
    ownInventory->m_inventoryRepData.m_items.Add(Record(UQTestProfileCoinItem::StaticClass(), 77, 4));
    ownInventory->OnRep_InventoryItems();
    UQInventoryItem* coins = ItemWithId(ownInventory, 77);
    ASSERT_NE(coins, nullptr);
    const FQS_PersistantInventoryData& written = own->GetProfileDataForReading().m_persistantInventoryData;
    ASSERT_EQ(written.m_data.Num(), 1);
    EXPECT_EQ(written.m_data[0].m_itemCount, 4);
    EXPECT_EQ(written.m_data[0].m_uniqueItemID, coins->m_uniqueItemID);
    EXPECT_GT(persistence->GetNumSaveRequests(), requestsBefore);
    // Taking an item in hand changes no record, only the ids of the active items, so it needs a
    // write of its own. The profile is indexed by activation slot, here the main hand.
    ownInventory->SetActiveItem(coins, QIST_MainHand, true, false);
    EXPECT_EQ(own->GetProfileDataForReading().m_persistantInventoryData.m_activeItemsByUniqueID[QIST_MainHand], coins->m_uniqueItemID);

    // the dedicated server saves nothing itself: its inventory changes leave its copy alone
    const int32 serverRecords = m_server->GetProfileDataForReading().m_persistantInventoryData.m_data.Num();
    pawn->GetInventory()->AddInventoryItemFromClass(UQTestProfileToolItem::StaticClass(), 1, false, false, 0, false);
    EXPECT_EQ(m_server->GetProfileDataForReading().m_persistantInventoryData.m_data.Num(), serverRecords);
}

// Follows the items one step further than the rebuild: item, record in the replicated list, record
// on the client, item made there from it. Ids must survive the whole way, because both sides name
// items by them.
TEST_F(QPlayerControllerInventoryProfileTest, TheRestoredItemsReachThePlayersOwnClientAsRecords)
{
    FQS_PersistantInventoryData stored;
    stored.m_data.Add(Record(UQTestProfileCoinItem::StaticClass(), 40, 25));
    stored.m_data.Add(Record(UQTestProfileToolItem::StaticClass(), 41, 1));
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    AQTestProfilePawn* pawn = PossessNewPawn();
    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);
    // One record for each restored item has to stand in the list before any tick, since the client
    // builds its copy from this list.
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
    // The five coins join the stack with the id 40, so the client has to update the item it
    // already has, from 25 to 30, instead of making another.
    AdvanceSeconds(0.5f);  // the inventory sends a few times a second
    EXPECT_EQ(ItemWithId(copy, 40)->m_itemCount, 30);
}

namespace
{
// What a rejoin must bring back of an inventory: every item's record as the item fills it (in the
// items' order), the equip slots of both hands, the item of the main hand, foot, fury and off hand
// slots, and the equip slot in use.
struct FProfileInventoryState
{
    // Filled by the items themselves and not copied from the inventory's replicated list, so it
    // shows what the items really hold.
    TArray<FQInvItemRepData> m_items;
    TArray<uint16> m_mainHand;
    TArray<uint16> m_offHand;
    // Ids in the order main hand, foot, fury, off hand, with 0 for a slot that holds nothing.
    TArray<uint16> m_active;
    int32 m_equipSlot = -1;
};

// Copies everything by value, so the state can be compared after the player has left and his pawn
// and inventory are gone. It works the same on the server's inventory and on a client's copy.
FProfileInventoryState CaptureInventory(const AQInventory& inventory)
{
    FProfileInventoryState state;
    for (const UQInventoryItem* item : inventory.GetInventoryItems()) item->FillRepData(state.m_items.Emplace_GetRef());
    state.m_mainHand = inventory.m_equippedItemsMainHand;
    state.m_offHand = inventory.m_equippedItemsOffHand;
    // Tests compare the result with a literal list, so a change of this order has to be made there
    // too.
    for (const uint8 slotType : {QIST_MainHand, QIST_Foot, QIST_Fury, QIST_OffHand})
    {
        const UQInventoryItem* item = inventory.GetActiveItem(slotType);
        state.m_active.Add(item ? item->m_uniqueItemID : 0);
    }
    state.m_equipSlot = inventory.m_currentActivatedEquipSlot;
    return state;
}

// Compares the items by index, so the order must survive as well as the contents. The numbers are
// asserted first, because the loops read both arrays with the same index. Feats are compared by
// their number, not by their contents. The expected state comes first, which decides how a failure
// reads.
void ExpectSameInventory(const FProfileInventoryState& expected, const FProfileInventoryState& actual)
{
    ASSERT_EQ(actual.m_items.Num(), expected.m_items.Num());
    for (int32 i = 0; i < expected.m_items.Num(); ++i)
    {
        const FQInvItemRepData& want = expected.m_items[i];
        const FQInvItemRepData& got = actual.m_items[i];
        SCOPED_TRACE(testing::Message() << "item " << i << " id " << want.m_uniqueItemID);
        // Compares the classes that the references resolve to, as one side may have come through a
        // serialized profile and the other not.
        EXPECT_EQ(got.m_itemBlueprintAsset.Get(), want.m_itemBlueprintAsset.Get());
        EXPECT_EQ(got.m_uniqueItemID, want.m_uniqueItemID);
        EXPECT_EQ(got.m_itemCount, want.m_itemCount);
        EXPECT_EQ(got.m_ammoInMagazine, want.m_ammoInMagazine);
        EXPECT_EQ(got.m_itemLevel, want.m_itemLevel);
        EXPECT_EQ(got.m_itemRarity, want.m_itemRarity);
        // Allows for a few steps of rounding in the float, and fails when either side is not a
        // number.
        EXPECT_FLOAT_EQ(got.m_currentDurability, want.m_currentDurability);
        EXPECT_EQ(got.m_materialVariation, want.m_materialVariation);
        EXPECT_EQ(got.m_featConfigs.m_configs.Num(), want.m_featConfigs.m_configs.Num());
        ASSERT_EQ(got.m_weaponMods.Num(), want.m_weaponMods.Num());
        for (int32 m = 0; m < want.m_weaponMods.Num(); ++m)
        {
            EXPECT_EQ(got.m_weaponMods[m].m_modSlot, want.m_weaponMods[m].m_modSlot);
            EXPECT_EQ(got.m_weaponMods[m].m_itemRarity, want.m_weaponMods[m].m_itemRarity);
            EXPECT_EQ(got.m_weaponMods[m].m_weaponModBlueprint.Get(), want.m_weaponMods[m].m_weaponModBlueprint.Get());
            EXPECT_EQ(got.m_weaponMods[m].m_featConfigs.m_configs.Num(), want.m_weaponMods[m].m_featConfigs.m_configs.Num());
        }
    }
    EXPECT_EQ(actual.m_mainHand, expected.m_mainHand);
    EXPECT_EQ(actual.m_offHand, expected.m_offHand);
    EXPECT_EQ(actual.m_active, expected.m_active);
    EXPECT_EQ(actual.m_equipSlot, expected.m_equipSlot);
}

// The id is left at 0, so the inventory gives one itself. Tests that need a certain id set it
// afterwards. The values are not checked here, which lets a test pass a rarity or durability that
// no item can have.
FQInvItemRepData RifleRecord(uint16 level, EQItemRarity rarity, float durability, int16 magazine)
{
    FQInvItemRepData record = Record(UQTestProfileRifleItem::StaticClass(), 0, 1);
    record.m_itemLevel = level;
    record.m_itemRarity = rarity;
    record.m_currentDurability = durability;
    record.m_ammoInMagazine = magazine;
    return record;
}
}  // namespace

// Goes once round the whole way: items are given and equipped on the server, reach the client as
// records, are written into its profile, go into a blob, and come back with a new join. The state
// before and after must match on the server and then on the client too.
TEST_F(QPlayerControllerInventoryProfileTest, ARejoinWithTheProfileTheClientWroteRestoresTheSameInventory)
{
    ASSERT_NO_FATAL_FAILURE(Join(FQS_PersistantInventoryData()));
    AQTestProfilePawn* pawn = PossessNewPawn();
    AdvanceSeconds(0.5f);
    AQPlayerController* own = Cast<AQPlayerController>(ClientController(m_client));
    ASSERT_NE(own, nullptr);
    // the client keeps its own profile; its controller is the one that writes it
    own->m_characterPersistenceComp->ResetProfile(TestClassName);
    ASSERT_TRUE(own->IsProfileInitialized());

    // what a game gives: stacks, weapons with level, rarity, wear, a loaded magazine and mods, gear;
    // then the player equips both hands of a slot, two more slots, draws the first and takes his fury item
    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);
    ASSERT_NE(inventory->AddInventoryItemFromClass(UQTestProfileCoinItem::StaticClass(), 1234, false, false, 0, false), nullptr);
    ASSERT_NE(inventory->AddInventoryItemFromClass(UQTestProfileShellItem::StaticClass(), 250, false, false, 0, false), nullptr);
    // Each value differs from what a fresh rifle would be likely to have, so a field lost on the
    // way shows. The durability 0.625 is exact in binary, so the stages between add no rounding.
    FQInvItemRepData modded = RifleRecord(12, QIR_Rare, 0.625f, 7);
    modded.m_materialVariation = FName("Rusty");
    FQInventoryWeaponMod& barrel = modded.m_weaponMods.Emplace_GetRef();
    barrel.m_modSlot = FName("Barrel");
    barrel.m_itemRarity = QIR_Uncommon;
    barrel.m_weaponModBlueprint = UQTestModBarrel::StaticClass();
    // Added through a record, since the call that takes a class has no place for durability,
    // magazine or mods. The spare below is of the same class and must still become an item of its
    // own.
    UQInventoryItem* rifle = inventory->AddInventoryItemFromReplicationData(modded, 1, false, false);
    UQInventoryItem* spare = inventory->AddInventoryItemFromReplicationData(RifleRecord(3, QIR_Common, 1.0f, 30), 1, false, false);
    UQInventoryItem* knife = inventory->AddInventoryItemFromClass(UQTestProfileKnifeItem::StaticClass(), 1, false, false, 0, false);
    UQInventoryItem* tool = inventory->AddInventoryItemFromClass(UQTestProfileToolItem::StaticClass(), 1, false, false, 0, false);
    UQInventoryItem* fury = inventory->AddInventoryItemFromClass(UQTestProfileFuryItem::StaticClass(), 1, false, false, 0, false);
    ASSERT_TRUE(rifle && spare && knife && tool && fury);
    // Two pointers to the same item would mean that the spare had merged into the first rifle, and
    // both hands of slot 0 would then hold one weapon.
    ASSERT_NE(rifle, spare);
    // The last argument chooses the hand: the rifle takes the main hand of slot 0 and the spare
    // its off hand, so that drawing slot 0 below fills both hands at once.
    ASSERT_TRUE(inventory->EquipItemFromInventory(rifle, 0, false));
    ASSERT_TRUE(inventory->EquipItemFromInventory(spare, 0, true));
    ASSERT_TRUE(inventory->EquipItemFromInventory(knife, 1, false));
    ASSERT_TRUE(inventory->EquipItemFromInventory(tool, 2, false));
    ASSERT_TRUE(inventory->ActivateEquipSlotItems(0));
    // SetActiveItem wants an index into the activation slots and not a slot type, so the index is
    // looked up first. The same index finds the fury item in the written profile further down.
    const int32 furySlot = inventory->GetActivationSlotIndexForType(QIST_Fury);
    ASSERT_TRUE(inventory->SetActiveItem(fury, furySlot, true, false));
    AdvanceSeconds(2.0f);  // the draws end and the records reach the client

    const FProfileInventoryState before = CaptureInventory(*inventory);
    // Coins, shells, two rifles, knife, tool and fury item. In that order the modded rifle has
    // index 2, which the check of its one mod below relies on.
    ASSERT_EQ(before.m_items.Num(), 7);
    ASSERT_EQ(before.m_active, (TArray<uint16>{rifle->m_uniqueItemID, 0, fury->m_uniqueItemID, spare->m_uniqueItemID}));
    ASSERT_EQ(before.m_equipSlot, 0);
    ASSERT_EQ(before.m_items[2].m_weaponMods.Num(), 1);

    // the client wrote it all: the records, both hands of the five equip slots, every activation slot
    const FQS_PersistantInventoryData& written = own->GetProfileDataForReading().m_persistantInventoryData;
    // Everything here is read from the client's profile but compared with the server's state, so a
    // record that did not arrive in time would show as a difference.
    EXPECT_EQ(written.m_data.Num(), before.m_items.Num());
    EXPECT_EQ(written.m_equippedItemsByUniqueID, before.m_mainHand);
    EXPECT_EQ(written.m_equippedItemsByUniqueIDOffHand, before.m_offHand);
    EXPECT_EQ(written.m_equippedItemsByUniqueID.Num(), AQInventory::NumEquipSlots);
    EXPECT_EQ(written.m_equippedItemsByUniqueIDOffHand.Num(), AQInventory::NumEquipSlots);
    EXPECT_EQ(written.m_activeEquipSlot, 0);
    ASSERT_EQ(written.m_activeItemsByUniqueID.Num(), inventory->m_inventorySlots.Num());
    EXPECT_EQ(written.m_activeItemsByUniqueID[furySlot], fury->m_uniqueItemID);

    // The blob has to be made while the client is still connected, because its controller owns the
    // profile and goes away with it.
    FQGenericBlob profile;
    ASSERT_TRUE(own->m_characterPersistenceComp->GetCurrentProfileData()->SerializeToBlob(profile, true));
    DisconnectClient(m_client, true);
    TickFrames(3);

    // the player comes back with that profile: the same items, ids, counts, states, slots and hands
    ASSERT_NO_FATAL_FAILURE(JoinWithProfile(profile));
    AQTestProfilePawn* rejoined = PossessNewPawn();
    ASSERT_NE(rejoined->GetInventory(), nullptr);
    // The comparison that follows means something only if it looks at a new inventory and not at
    // the one the player left behind.
    ASSERT_NE(rejoined->GetInventory(), inventory);
    EXPECT_TRUE(rejoined->TestInventory()->m_resets.IsEmpty());
    ExpectSameInventory(before, CaptureInventory(*rejoined->GetInventory()));

    // and the player's own client sees it so
    AdvanceSeconds(2.0f);
    // The join above has set m_client to the new client, so this is the copy the returned player
    // sees, built from replicated records alone.
    const AQInventory* copy = FindClientCopy(m_client, static_cast<const AQInventory*>(rejoined->GetInventory()));
    ASSERT_NE(copy, nullptr);
    ExpectSameInventory(before, CaptureInventory(*copy));
}

// Three limits meet here: 65535 shells are cut to 300 by the class, 65000 and 65000 coins would be
// 130000 and stop at 65535, and 3 tools become 1. The log names the rest, 65235 shells and 64465
// coins.
TEST_F(QPlayerControllerInventoryProfileTest, StoredCountsStayWithinWhatAStackHoldsAndNeverWrap)
{
    FQS_PersistantInventoryData stored;
    stored.m_data.Add(Record(UQTestProfileShellItem::StaticClass(), 10, 65535));  // a stack of 300 at most
    stored.m_data.Add(Record(UQTestProfileCoinItem::StaticClass(), 11, 65000));
    stored.m_data.Add(Record(UQTestProfileCoinItem::StaticClass(), 12, 65000));  // joins the stack of its class
    stored.m_data.Add(Record(UQTestProfileToolItem::StaticClass(), 13, 3));      // gear does not stack
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    FLogCapture log;
    AQInventory* inventory = PossessNewPawn()->GetInventory();
    ASSERT_EQ(inventory->GetInventoryItems().Num(), 3);
    for (const uint16 id : {10, 11, 13}) ASSERT_NE(ItemWithId(inventory, id), nullptr) << id;
    EXPECT_EQ(ItemWithId(inventory, 10)->m_itemCount, 300);
    // the two stacks join as far as a stack holds, which is what a record carries: the server holds
    // what the client sees and the profile keeps, and says what it does not take
    EXPECT_EQ(ItemWithId(inventory, 11)->m_itemCount, 65535);
    // The record 12 has joined the stack of 11, so its id names nothing any more.
    EXPECT_EQ(ItemWithId(inventory, 12), nullptr);
    EXPECT_TRUE(log.Contains("more than the inventory takes; 64465 are dropped", "LogQInventory", ELogVerbosity::Warning));
    EXPECT_TRUE(log.Contains("more than the inventory takes; 65235 are dropped", "LogQInventory", ELogVerbosity::Warning));
    EXPECT_EQ(ItemWithId(inventory, 13)->m_itemCount, 1);
    // one record per item, each count as far as a record can say it
    ASSERT_EQ(inventory->m_inventoryRepData.m_items.Num(), 3);
    for (const uint16 id : {10, 11, 13}) ASSERT_NE(inventory->FindRepDataByUniqueID(id, false), nullptr) << id;
    EXPECT_EQ(inventory->FindRepDataByUniqueID(10, false)->m_itemCount, 300);
    EXPECT_EQ(inventory->FindRepDataByUniqueID(11, false)->m_itemCount, 65535);
    EXPECT_EQ(inventory->FindRepDataByUniqueID(13, false)->m_itemCount, 1);
    // Items and records must agree in number; a merged record that left an entry of its own behind
    // would set off this error.
    EXPECT_FALSE(log.Contains("Mismatch number of inventory items", "LogQInventory", ELogVerbosity::Error));
    const FQS_PersistantInventoryData& written = m_server->GetProfileDataForReading().m_persistantInventoryData;
    ASSERT_EQ(written.m_data.Num(), 3);
    // The coins are at index 1, after the shells, as the merged record takes no place in the list.
    EXPECT_EQ(written.m_data[1].m_itemCount, 65535);
}

// The same bound as for stored counts, this time for items gained in play. If the server held more
// than a record can say, the client would save less than the player had, and a rejoin would change
// his money.
TEST_F(QPlayerControllerInventoryProfileTest, MoneyPastWhatARecordCarriesStaysOutAndARejoinRestoresWhatTheServerHeld)
{
    ASSERT_NO_FATAL_FAILURE(Join(FQS_PersistantInventoryData()));
    AQTestProfilePawn* pawn = PossessNewPawn();
    AdvanceSeconds(0.5f);
    AQPlayerController* own = Cast<AQPlayerController>(ClientController(m_client));
    ASSERT_NE(own, nullptr);
    own->m_characterPersistenceComp->ResetProfile(TestClassName);
    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);
    UClass* coin = UQTestProfileCoinItem::StaticClass();
    // The first payment goes in whole, of the second only 535 fit. A 16-bit count that wrapped
    // would show 64464 instead.
    for (int32 payment = 0; payment < 2; ++payment) inventory->AddInventoryItemFromClass(coin, 65000, false, false, 0, false);
    const int32 held = inventory->GetInventoryItemCountByClass(coin);
    EXPECT_EQ(held, 65535);
    AdvanceSeconds(1.0f);
    ASSERT_EQ(own->GetProfileDataForReading().m_persistantInventoryData.m_data.Num(), 1);
    EXPECT_EQ(own->GetProfileDataForReading().m_persistantInventoryData.m_data[0].m_itemCount, held) << "the client wrote what the server holds";

    FQGenericBlob profile;
    ASSERT_TRUE(own->m_characterPersistenceComp->GetCurrentProfileData()->SerializeToBlob(profile, true));
    DisconnectClient(m_client, true);
    TickFrames(3);
    ASSERT_NO_FATAL_FAILURE(JoinWithProfile(profile));
    AQTestProfilePawn* rejoined = PossessNewPawn();
    ASSERT_NE(rejoined->GetInventory(), nullptr);
    // The count has gone through record, profile and blob and must still be the one the server
    // held before the player left.
    EXPECT_EQ(rejoined->GetInventory()->GetInventoryItemCountByClass(coin), held);
}

// Of six records four stay: the rifle of level 6 with the id 30, the coins, the shells cut to 300,
// and the knife. The rifle of level 9 is too high for a player of level 5, and the second record
// with the id 30 repeats an earlier one. One bad record does not cost the player the others.
TEST_F(QPlayerControllerInventoryProfileTest, AnEditedProfileGivesOnlyWhatIsConsistentAndLogsWhatItDrops)
{
    auto withId = [](FQInvItemRepData record, uint16 id) {
        record.m_uniqueItemID = id;
        return record;
    };
    FQS_PersistantInventoryData stored;
    stored.m_data.Add(withId(RifleRecord(6, QIR_Common, 1.0f, 3), 30));  // one above the player: a merchant's band
    stored.m_data.Add(withId(RifleRecord(9, QIR_Common, 1.0f, 3), 31));  // beyond what his level brings
    stored.m_data.Add(Record(UQTestProfileCoinItem::StaticClass(), 32, 40));
    stored.m_data.Add(withId(RifleRecord(3, QIR_Common, 1.0f, 3), 30));  // a copy of the first rifle
    stored.m_data.Add(Record(UQTestProfileShellItem::StaticClass(), 33, 65535));
    stored.m_data.Add(Record(UQTestProfileKnifeItem::StaticClass(), 34, 1));
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    // The level has to be set before the rebuild, because the records are measured against it; so
    // the inventory is spawned by hand further down.
    AQTestProfilePawn* pawn = PossessNewPawn(false);
    UQActorLevelComponentStatic* level = pawn->FindComponentByClass<UQActorLevelComponentStatic>();
    ASSERT_NE(level, nullptr);
    level->SetActorLevel(5);
    FLogCapture log;
    pawn->SpawnInventory();
    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);

    // the rest is kept
    ASSERT_EQ(inventory->GetInventoryItems().Num(), 4);
    for (const uint16 id : {30, 32, 33, 34}) ASSERT_NE(ItemWithId(inventory, id), nullptr) << id;
    // The two records with the id 30 differ in level, 6 and 3, so the level tells which of them
    // was kept.
    int32 rifleLevel = 0;
    ASSERT_TRUE(ItemWithId(inventory, 30)->GetItemLevel(rifleLevel));
    EXPECT_EQ(rifleLevel, 6) << "the first record of the id";
    EXPECT_EQ(ItemWithId(inventory, 31), nullptr);
    EXPECT_EQ(ItemWithId(inventory, 32)->m_itemCount, 40);
    EXPECT_EQ(ItemWithId(inventory, 33)->m_itemCount, 300);
    TArray<UQInventoryItem*> rifles;
    inventory->GetInventoryItemsByClass(UQTestProfileRifleItem::StaticClass(), rifles);
    EXPECT_EQ(rifles.Num(), 1);
    // The replicated list must have lost the dropped records as well, or the client would build
    // items the server does not hold.
    EXPECT_EQ(inventory->m_inventoryRepData.m_items.Num(), 4);
    // and what was dropped is said
    EXPECT_TRUE(log.Contains("record 1 (QTestProfileRifleItem) has level 9, above what level 5 allows; it is dropped", "LogQInventory", ELogVerbosity::Warning));
    EXPECT_TRUE(log.Contains("record 3 (QTestProfileRifleItem) repeats the unique id 30 of an earlier record; it is dropped", "LogQInventory",
                             ELogVerbosity::Warning));
    EXPECT_TRUE(log.Contains("more than the inventory takes; 65235 are dropped", "LogQInventory", ELogVerbosity::Warning));
}

// The level is checked again when a slot is drawn, not only at the rebuild. While the player has
// no level, the rifle of level 9 gets its slot; once he has level 5, drawing that slot fails and
// the knife stays in his hand.
TEST_F(QPlayerControllerInventoryProfileTest, AnItemAboveTheOwnersLevelInAnEquipSlotIsNotDrawn)
{
    FQS_PersistantInventoryData stored;
    stored.m_data.Add(RifleRecord(9, QIR_Common, 1.0f, 3));
    stored.m_data.Last().m_uniqueItemID = 40;
    stored.m_data.Add(Record(UQTestProfileKnifeItem::StaticClass(), 41, 1));
    // The index is the equip slot: the knife in slot 0, the rifle in slot 1, the other three
    // empty.
    stored.m_equippedItemsByUniqueID = {41, 40, 0, 0, 0};
    stored.m_activeEquipSlot = 0;
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    // a player without a level yet: nothing is above him, so the rifle takes its slot
    AQTestProfilePawn* pawn = PossessNewPawn();
    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);
    ASSERT_EQ(inventory->m_equippedItemsMainHand, (TArray<uint16>{41, 40, 0, 0, 0}));
    ASSERT_EQ(inventory->GetActiveItem(QIST_MainHand), ItemWithId(inventory, 41));

    // his level arrives below the rifle's: its slot is not drawn, the knife stays in hand
    pawn->FindComponentByClass<UQActorLevelComponentStatic>()->SetActorLevel(5);
    FLogCapture log;
    EXPECT_FALSE(inventory->ActivateEquipSlotItems(1));
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), ItemWithId(inventory, 41));
    EXPECT_TRUE(log.Contains("equip slot 1 holds an item above the owner's level", "LogQInventory", ELogVerbosity::Warning));
}

// Six records give five items, since 24 is no item class. Slot 0 loses that id, slot 1 the hidden
// item, and slot 3 keeps the knife with the rifle in the off hand. A lost id leaves a 0 in its
// place, so the slots behind it do not move up. The seventh entry lies beyond the five slots and
// is not read.
TEST_F(QPlayerControllerInventoryProfileTest, TheEquipSlotInUseDrawsBothHandsAndTheOtherSlotsComeFromTheirIds)
{
    FQS_PersistantInventoryData stored;
    stored.m_data.Add(Record(UQTestProfileKnifeItem::StaticClass(), 20, 1));
    stored.m_data.Add(Record(UQTestProfileHiddenItem::StaticClass(), 21, 1));
    stored.m_data.Add(Record(UQTestProfileToolItem::StaticClass(), 22, 1));
    stored.m_data.Add(Record(UQTestProfileRifleItem::StaticClass(), 23, 1));
    stored.m_data.Add(Record(AQInventory::StaticClass(), 24, 1));  // a class that is no item any more
    stored.m_data.Add(Record(UQTestProfileFuryItem::StaticClass(), 25, 1));
    // the lost item, the hidden one, the knife; the tool only beyond the five slots
    stored.m_equippedItemsByUniqueID = {24, 21, 0, 20, 0, 0, 22};
    stored.m_equippedItemsByUniqueIDOffHand = {0, 0, 0, 23, 0};
    stored.m_activeEquipSlot = 3;
    // the hands' ids give way to the equip slot in use; the fury slot takes its own
    stored.m_activeItemsByUniqueID = {22, 0, 25, 22};
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    AQInventory* inventory = PossessNewPawn()->GetInventory();
    ASSERT_EQ(inventory->GetInventoryItems().Num(), 5);
    EXPECT_EQ(inventory->m_equippedItemsMainHand, (TArray<uint16>{0, 0, 0, 20, 0}));
    EXPECT_EQ(inventory->m_equippedItemsOffHand, (TArray<uint16>{0, 0, 0, 23, 0}));
    EXPECT_EQ(inventory->m_currentActivatedEquipSlot, 3);
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), ItemWithId(inventory, 20));
    EXPECT_EQ(inventory->GetActiveItem(QIST_OffHand), ItemWithId(inventory, 23));
    EXPECT_EQ(inventory->GetActiveItem(QIST_Fury), ItemWithId(inventory, 25));
    EXPECT_EQ(inventory->GetActiveItem(QIST_Foot), nullptr);
    // all at once: nothing is still being drawn
    for (int32 slot = 0; slot < inventory->m_inventorySlots.Num(); ++slot) EXPECT_FALSE(inventory->IsItemSwitchOccurring(slot)) << slot;
}

// The three numbers are a slot that exists but is empty, one past the end and a negative one. Each
// is logged and ends as -1, no slot in use. The slots keep their items, and the main hand falls
// back to the stored id 31.
TEST_F(QPlayerControllerInventoryProfileTest, AnEquipSlotInUseThatHoldsNothingLeavesTheHandsToTheirIds)
{
    for (const int32 equipSlot : {4, 9, -7})
    {
        SCOPED_TRACE(equipSlot);
        FQS_PersistantInventoryData stored;
        stored.m_data.Add(Record(UQTestProfileKnifeItem::StaticClass(), 30, 1));
        stored.m_data.Add(Record(UQTestProfileToolItem::StaticClass(), 31, 1));
        stored.m_equippedItemsByUniqueID = {30, 31, 0, 0, 0};
        stored.m_activeEquipSlot = equipSlot;
        // A different item from the one in slot 0, so the test sees that the hand was filled from
        // this list and not from the first equip slot.
        stored.m_activeItemsByUniqueID = {31};
        ASSERT_NO_FATAL_FAILURE(Join(stored));
        FLogCapture log;
        AQInventory* inventory = PossessNewPawn()->GetInventory();
        EXPECT_TRUE(log.Contains(FString::Printf("equip slot %d in use holds no item", equipSlot), "LogQInventory", ELogVerbosity::Warning));
        EXPECT_EQ(inventory->m_currentActivatedEquipSlot, -1);
        EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), ItemWithId(inventory, 31));
        EXPECT_EQ(inventory->m_equippedItemsMainHand, (TArray<uint16>{30, 31, 0, 0, 0}));
    }
}

// The player has no level here, so the record is not dropped for being above him, and what remains
// is the game's own maximum. The expected value is read from the game state, so the test holds for
// whatever maximum is set there.
TEST_F(QPlayerControllerInventoryProfileTest, AStoredLevelAboveTheGamesMaximumIsCutToIt)
{
    FQS_PersistantInventoryData stored;
    stored.m_data.Add(RifleRecord(65535, QIR_Common, 1.0f, 3));
    stored.m_data.Last().m_uniqueItemID = 60;
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(ServerWorld()->GetGameState());
    ASSERT_NE(gameState, nullptr);
    FLogCapture log;
    AQInventory* inventory = PossessNewPawn()->GetInventory();
    const FQInvItemRepData* record = inventory->FindRepDataByUniqueID(60, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_itemLevel, gameState->m_maximumLevel);
    EXPECT_TRUE(log.Contains("holds values no item can have: level 65535", "LogQInventory", ELogVerbosity::Warning));
}

// Values outside the range are replaced one by one, and the record stays. In the first, rarity 200
// becomes none, a durability that is not a number becomes 1, magazine -9 becomes -1 and mod rarity
// 77 becomes common, while level 9 and the material stay. In the second, durability 7.5 becomes 1
// and the rest is kept.
TEST_F(QPlayerControllerInventoryProfileTest, StoredValuesNoItemCanHaveBecomeNeutralAndTheRestOfTheRecordStays)
{
    FQS_PersistantInventoryData stored;
    // The cast puts a number into the enum that none of the rarities used here has, as a profile
    // read from bytes could. The durability that is not a number matters because every comparison
    // with it is false, so a plain check against bounds can miss it.
    FQInvItemRepData broken = RifleRecord(9, static_cast<EQItemRarity>(200), std::numeric_limits<float>::quiet_NaN(), -9);
    broken.m_uniqueItemID = 50;
    broken.m_materialVariation = FName("Rusty");
    FQInventoryWeaponMod& barrel = broken.m_weaponMods.Emplace_GetRef();
    barrel.m_modSlot = FName("Barrel");
    barrel.m_itemRarity = static_cast<EQItemRarity>(77);
    barrel.m_weaponModBlueprint = UQTestModBarrel::StaticClass();
    stored.m_data.Add(broken);
    stored.m_data.Add(RifleRecord(4, QIR_Rare, 7.5f, 12));  // worn beyond whole
    stored.m_data.Last().m_uniqueItemID = 51;
    stored.m_data.Add(Record(UQTestProfileCoinItem::StaticClass(), 52, 17));
    ASSERT_NO_FATAL_FAILURE(Join(stored));
    FLogCapture log;
    AQInventory* inventory = PossessNewPawn()->GetInventory();
    ASSERT_EQ(inventory->GetInventoryItems().Num(), 3);
    EXPECT_TRUE(log.Contains("AQInventory::SetupInventoryFromPersistantData: record 0 (", "LogQInventory", ELogVerbosity::Warning));
    EXPECT_TRUE(log.Contains("holds values no item can have: rarity 200, durability nan, magazine -9, mod rarity 77", "LogQInventory", ELogVerbosity::Warning));
    // Read from the replicated records and not from the items, as these are what the client and
    // the profile get.
    const FQInvItemRepData* first = inventory->FindRepDataByUniqueID(50, false);
    const FQInvItemRepData* second = inventory->FindRepDataByUniqueID(51, false);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->m_itemRarity, QIR_None);
    EXPECT_FLOAT_EQ(first->m_currentDurability, 1.0f);
    EXPECT_EQ(first->m_ammoInMagazine, -1);
    EXPECT_EQ(first->m_itemLevel, 9);
    EXPECT_EQ(first->m_materialVariation, FName("Rusty"));
    ASSERT_EQ(first->m_weaponMods.Num(), 1);
    EXPECT_EQ(first->m_weaponMods[0].m_itemRarity, QIR_Common);
    EXPECT_EQ(first->m_weaponMods[0].m_weaponModBlueprint.Get(), UQTestModBarrel::StaticClass());
    EXPECT_FLOAT_EQ(second->m_currentDurability, 1.0f);
    EXPECT_EQ(second->m_itemRarity, QIR_Rare);
    EXPECT_EQ(second->m_ammoInMagazine, 12);
    ASSERT_NE(ItemWithId(inventory, 52), nullptr);
    EXPECT_EQ(ItemWithId(inventory, 52)->m_itemCount, 17);
}

namespace
{
// The world settings name this class as the game's metal, so crafting is paid from this stack and
// salvage adds to it.
class UQTestProfileCraftMetal : public UQInventoryItem_Crafting
{
    DECLARE_CLASS(UQTestProfileCraftMetal, UQInventoryItem_Crafting)

public:
    explicit UQTestProfileCraftMetal(const FObjectInitializer& init) : Super(init) { m_itemName = FName("Metal"); }
};

// Stacks, so the two bombs of one crafting are a single item with the count 2 and take one record.
class UQTestProfileCraftBomb : public UQInventoryItem
{
    DECLARE_CLASS(UQTestProfileCraftBomb, UQInventoryItem)

public:
    explicit UQTestProfileCraftBomb(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};

// Broken up into metal (its item-table row).
class UQTestProfileCraftScrap : public UQInventoryItem
{
    DECLARE_CLASS(UQTestProfileCraftScrap, UQInventoryItem)

public:
    explicit UQTestProfileCraftScrap(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};

// Three metal make two bombs.
class UQTestProfileCraftBombRecipe : public UQInventoryItem_CraftingRecipe
{
    DECLARE_CLASS(UQTestProfileCraftBombRecipe, UQInventoryItem_CraftingRecipe)

public:
    explicit UQTestProfileCraftBombRecipe(const FObjectInitializer& init) : Super(init)
    {
        // Only what is made stands in the recipe, two bombs at a time; the price of three metal
        // comes from the recipe's row in the item table.
        m_createdItems = {FQCraftingIngredient(UQTestProfileCraftBomb::StaticClass(), 2)};
    }
};

// Two metal mount a barrel on a rifle.
class UQTestProfileCraftBarrelRecipe : public UQInventoryItem_CraftingRecipe
{
    DECLARE_CLASS(UQTestProfileCraftBarrelRecipe, UQInventoryItem_CraftingRecipe)

public:
    explicit UQTestProfileCraftBarrelRecipe(const FObjectInitializer& init) : Super(init)
    {
        // What is made here is a weapon mod and not an item, so crafting it needs a rifle to go
        // on, and the number of items does not grow.
        m_createdItems = {FQCraftingIngredient(UQTestModBarrel::StaticClass(), 1)};
    }
};
}  // namespace

IMPLEMENT_CLASS(UQTestProfileCraftMetal, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileCraftBomb, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileCraftScrap, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileCraftBombRecipe, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestProfileCraftBarrelRecipe, "/Script/RKGameTests", CLASS_None)

TEST_F(QPlayerControllerInventoryProfileTest, WhatTheClientCraftsAndSalvagesIsWrittenToItsProfileAndARejoinRestoresIt)
{
    // the item table: the two recipes' costs and what scrap breaks into
    UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
    // Nothing that the garbage collector follows is certain to hold the table while the test sets
    // up its world, so it is rooted here and let go at the end.
    table->AddToRoot();
    // The row type must be known before the first row is added, as the table stores its rows by
    // that type.
    table->SetRowStruct(FQItemDataTable::StaticStruct());
    FQItemDataTable bombRow;
    bombRow.m_recipeBlueprint = "/Game/Recipes/QTestProfileCraftBombRecipe";
    bombRow.m_metal = 3;
    // The row names are those of the classes without their prefix.
    table->AddRow(FName("QTestProfileCraftBombRecipe"), bombRow);
    FQItemDataTable barrelRow;
    barrelRow.m_recipeBlueprint = "/Game/Recipes/QTestProfileCraftBarrelRecipe";
    barrelRow.m_metal = 2;
    table->AddRow(FName("QTestProfileCraftBarrelRecipe"), barrelRow);
    FQItemDataTable scrapRow;
    scrapRow.m_metal = 4;
    table->AddRow(FName("QTestProfileCraftScrap"), scrapRow);
    // Set before the join, because the first join starts the server, and its world settings need
    // the table and the metal class from the beginning.
    m_setUpWorldSettings = [table](AQWorldSettings& settings) {
        settings.m_itemsDataTablePtr = table;
        settings.m_metalInventoryBlueprintPtr = UQTestProfileCraftMetal::StaticClass();
    };

    ASSERT_NO_FATAL_FAILURE(Join(FQS_PersistantInventoryData()));
    AQTestProfilePawn* pawn = PossessNewPawn();
    AdvanceSeconds(0.5f);
    AQPlayerController* own = Cast<AQPlayerController>(ClientController(m_client));
    ASSERT_NE(own, nullptr);
    own->m_characterPersistenceComp->ResetProfile(TestClassName);
    ASSERT_TRUE(own->IsProfileInitialized());

    // metal, scrap, both recipes and a rifle with an empty barrel slot, the rifle in hand
    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);
    ASSERT_NE(inventory->AddInventoryItemFromClass(UQTestProfileCraftMetal::StaticClass(), 10, false, false, 0, false), nullptr);
    UQInventoryItem* scrap = inventory->AddInventoryItemFromClass(UQTestProfileCraftScrap::StaticClass(), 2, false, false, 0, false);
    UQInventoryItem* bombRecipe = inventory->AddInventoryItemFromClass(UQTestProfileCraftBombRecipe::StaticClass(), 1, false, false, 0, false);
    UQInventoryItem* barrelRecipe = inventory->AddInventoryItemFromClass(UQTestProfileCraftBarrelRecipe::StaticClass(), 1, false, false, 0, false);
    // The mod entry names the slot but no blueprint: the rifle has a place for a barrel and
    // nothing in it, which is what the recipe fills.
    FQInvItemRepData rifleRecord = RifleRecord(8, QIR_Rare, 0.75f, 5);
    FQInventoryWeaponMod& slot = rifleRecord.m_weaponMods.Emplace_GetRef();
    slot.m_modSlot = FName("Barrel");
    UQInventoryItem_ModdedWeapon* rifle = Cast<UQInventoryItem_ModdedWeapon>(inventory->AddInventoryItemFromReplicationData(rifleRecord, 1, false, false));
    ASSERT_TRUE(scrap && bombRecipe && barrelRecipe && rifle);
    bombRecipe->SetItemRarity(QIR_Uncommon);
    ASSERT_TRUE(inventory->EquipItemFromInventory(rifle, 0, false));
    ASSERT_TRUE(inventory->ActivateEquipSlotItems(0));
    AdvanceSeconds(2.0f);

    // the player's own client asks for it all
    AQInventory* ownInventory = FindClientCopy(m_client, static_cast<const AQInventory*>(inventory));
    ASSERT_NE(ownInventory, nullptr);
    FLogCapture log;
    // The ids are copied while the items surely exist. They are also what the requests carry,
    // since client and server have different objects for one item but the same id.
    const uint16 bombRecipeId = bombRecipe->m_uniqueItemID;
    const uint16 barrelRecipeId = barrelRecipe->m_uniqueItemID;
    const uint16 rifleId = rifle->m_uniqueItemID;
    const uint16 scrapId = scrap->m_uniqueItemID;
    // The 0 names no target, as bombs go into the inventory. The barrel recipe below passes the
    // rifle's id, the item the mod is mounted on. The time between the requests lets each one
    // reach the server and its records come back before the next.
    ownInventory->ServerCraftRecipe(bombRecipeId, 0);
    AdvanceSeconds(1.0f);
    ownInventory->ServerCraftRecipe(barrelRecipeId, rifleId);
    AdvanceSeconds(1.0f);
    ownInventory->ServerSalvageItem(scrapId);
    AdvanceSeconds(2.0f);
    EXPECT_FALSE(log.Contains("Rejected RPC", "LogQInventory", ELogVerbosity::Warning));

    // the server charged 3 and 2 metal, added 4 from the scrap, made two bombs and mounted the barrel
    EXPECT_EQ(inventory->GetInventoryItemCountByClass(UQTestProfileCraftMetal::StaticClass()), 9);
    EXPECT_EQ(inventory->GetInventoryItemCountByClass(UQTestProfileCraftScrap::StaticClass()), 1);
    const UQInventoryItem* bombs = inventory->GetInventoryItemByClass(UQTestProfileCraftBomb::StaticClass());
    ASSERT_NE(bombs, nullptr);
    EXPECT_EQ(bombs->m_itemCount, 2);
    // Finds the mod by its slot name and gives null when the weapon has no such slot. The pointer
    // leads into the weapon's own array, so it is good only while that array stays unchanged.
    const auto barrelOf = [](const UQInventoryItem_ModdedWeapon* weapon) {
        return weapon->m_modSetup.FindByPredicate([](const FQInventoryWeaponMod& mod) { return mod.m_modSlot == FName("Barrel"); });
    };
    const FQInventoryWeaponMod* mounted = barrelOf(rifle);
    ASSERT_NE(mounted, nullptr);
    EXPECT_EQ(mounted->m_weaponModBlueprint.Get(), UQTestModBarrel::StaticClass());
    EXPECT_EQ(mounted->m_itemRarity, QIR_Common) << "the crafted rarity";
    EXPECT_NE(inventory->GetInventoryItemByUniqueID(bombRecipeId), nullptr) << "recipes that do not stack stay";

    const FProfileInventoryState before = CaptureInventory(*inventory);
    // Metal, scrap, two recipes, rifle and the stack of bombs. The mounted barrel is part of the
    // rifle's record and does not count.
    ASSERT_EQ(before.m_items.Num(), 6);
    // the client wrote what the server holds, field by field
    const FQS_PersistantInventoryData& written = own->GetProfileDataForReading().m_persistantInventoryData;
    ASSERT_EQ(written.m_data.Num(), before.m_items.Num());
    for (int32 i = 0; i < written.m_data.Num(); ++i)
    {
        // Looked up by id, so the written records need not stand in the order of the server's
        // list. A record the server does not know gives null and ends the test.
        const FQInvItemRepData* record = inventory->FindRepDataByUniqueID(written.m_data[i].m_uniqueItemID, false);
        ASSERT_NE(record, nullptr) << written.m_data[i].m_uniqueItemID;
        EXPECT_EQ(written.m_data[i].m_itemBlueprintAsset.Get(), record->m_itemBlueprintAsset.Get());
        EXPECT_EQ(written.m_data[i].m_itemCount, record->m_itemCount);
        EXPECT_EQ(written.m_data[i].m_itemRarity, record->m_itemRarity);
        EXPECT_EQ(written.m_data[i].m_weaponMods.Num(), record->m_weaponMods.Num());
    }
    EXPECT_EQ(written.m_equippedItemsByUniqueID, before.m_mainHand);
    EXPECT_EQ(written.m_activeEquipSlot, 0);

    FQGenericBlob profile;
    // Made before the client leaves, as the profile goes with its controller.
    ASSERT_TRUE(own->m_characterPersistenceComp->GetCurrentProfileData()->SerializeToBlob(profile, true));
    DisconnectClient(m_client, true);
    TickFrames(3);

    ASSERT_NO_FATAL_FAILURE(JoinWithProfile(profile));
    AQTestProfilePawn* rejoined = PossessNewPawn();
    ASSERT_NE(rejoined->GetInventory(), nullptr);
    EXPECT_TRUE(rejoined->TestInventory()->m_resets.IsEmpty());
    ExpectSameInventory(before, CaptureInventory(*rejoined->GetInventory()));
    // Beyond the comparison of records, this asks the restored weapon itself, so a barrel that
    // came back in a record but was not set up on the rifle would show.
    const UQInventoryItem_ModdedWeapon* restoredRifle = Cast<UQInventoryItem_ModdedWeapon>(rejoined->GetInventory()->GetInventoryItemByUniqueID(rifleId));
    ASSERT_NE(restoredRifle, nullptr);
    const FQInventoryWeaponMod* restoredBarrel = barrelOf(restoredRifle);
    ASSERT_NE(restoredBarrel, nullptr);
    EXPECT_EQ(restoredBarrel->m_weaponModBlueprint.Get(), UQTestModBarrel::StaticClass());
    table->RemoveFromRoot();
}
