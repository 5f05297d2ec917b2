// Pickups: the record and the name it gives the pickup, the pick-up and salvage interactions, taking
// the item through the real pawn, inventory and interaction sensor, a full inventory, pulling a pickup
// out of the pawn it is stuck in, physics, what reaches clients, and a drop that another player sees
// and takes.
#include "RKGame/Interaction/InteractionSensorTestSupport.h"

#include "Components/BoxComponent.h"
#include "CoreGame/QWorldSettings.h"
#include "DataTable/QDataTable.h"
#include "GameFramework/InputComponent.h"
#include "GUI/HUD/QHUD.h"
#include "Interaction/QInteractionIconComponent.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QItemDataTable.h"
#include "Inventory/QPickup.h"
#include "Inventory/QPickupSkeletalWithMesh.h"
#include "Inventory/QPickupStatic.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/StaticMesh.h"
#include "Loot/QSalvageComponent.h"
#include "RKGame/TestSupport/WorldSettingsTestSupport.h"

namespace
{
// A small box as its root.
class AQTestPickupBox : public AQPickup
{
    // Constructor order matters to the derived box below: the root is made and set here, so code
    // that runs after this constructor can attach to GetRootComponent() and find it non-null.
    DECLARE_CLASS(AQTestPickupBox, AQPickup)

public:
    explicit AQTestPickupBox(const FObjectInitializer& init) : Super(init)
    {
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Box");
        SetRootComponent(box);
        // The extent is a half size, so the box is 20 units on a side. The false leaves overlaps
        // alone, as nothing can overlap yet while the object is being constructed.
        box->SetBoxExtent(FVector(10.0f, 10.0f, 10.0f), false);
    }
};

// With the icon a pick-up shows on (which the HUD, not the sensor, finds).
class AQTestPickupWithIcon : public AQTestPickupBox
{
    DECLARE_CLASS(AQTestPickupWithIcon, AQTestPickupBox)

public:
    explicit AQTestPickupWithIcon(const FObjectInitializer& init) : Super(init)
    {
        m_icon = CreateDefaultSubobject<UQInteractionIconComponent>("InteractionIconComponent");
        // GetRootComponent() already returns the box here, since the Super constructor in the
        // initialiser list has run before this body.
        m_icon->SetupAttachment(GetRootComponent());
    }
    UQInteractionIconComponent* m_icon = nullptr;
};

// Stacks; dropped as a box pickup spawned on the server.
class UQTestPickupCoin : public UQInventoryItem
{
    DECLARE_CLASS(UQTestPickupCoin, UQInventoryItem)

public:
    explicit UQTestPickupCoin(const FObjectInitializer& init) : Super(init)
    {
        // Several coins can share one item, with the number in m_itemCount. That is why the tests
        // count through Held, which adds up counts and not items.
        m_isStackable = true;
        m_itemName = FName("Coin");
        // A drop spawns this class, so Pickups, which looks for AQTestPickupBox, finds dropped
        // coins and placed ones alike.
        m_pickupToSpawn = TAssetSubclassOf<AActor>(AQTestPickupBox::StaticClass());
        m_spawnDroppedPickupOnServer = true;
    }
};

// A weapon with a name but no ammunition class set here. The tests use it for the message about
// weapons, for the item the first salvage table has no row for, and for a magazine count with no
// round item to turn it into.
class UQTestPickupRifle : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestPickupRifle, UQInventoryItem_Weapon)

public:
    explicit UQTestPickupRifle(const FObjectInitializer& init) : Super(init) { m_itemName = FName("Rifle"); }
};

// Full whenever the test says so.
class AQTestPickupInventory : public AQInventory
{
    DECLARE_CLASS(AQTestPickupInventory, AQInventory)

public:
    using Super::Super;
    // The item class is ignored, so m_full refuses or admits everything at once. The flag lives in
    // each inventory object: the server's inventory and the client's copy answer separately, and a
    // test that wants both full has to set both.
    bool CanHoldMoreItemsOfType(TSubclassOf<UQInventoryItem> itemBlueprint) const override { return !m_full; }
    bool m_full = false;
};

// Counts the broadcasts of a pickup's OnPickupItemSet. It has to be a UObject with a class of its
// own, because a dynamic delegate binds to an object and a named function on it.
class UQTestPickupListener : public UObject
{
    DECLARE_CLASS(UQTestPickupListener, UObject)

public:
    using Super::Super;
    void OnItemSet() { ++m_sets; }
    int32 m_sets = 0;
};
}

// The class macros stand at file scope, between two blocks of the unnamed namespace, one for each
// class declared above. A new test class needs its own line here as well as its DECLARE_CLASS.
IMPLEMENT_CLASS(AQTestPickupBox, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestPickupWithIcon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestPickupCoin, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestPickupRifle, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestPickupInventory, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestPickupListener, "/Script/RKGameTests", CLASS_None)

namespace
{
// Starts two networked players and gives each server pawn an inventory the test can fill at will.
// Inventory, Held and ServerController look at the server's side, Own looks at the client's, and
// Place and PickUpWithSensor tick the worlds so that both sides agree before a test compares them.
class QPickupTest : public FInteractionSensorNetTest
{
protected:
    void SetUp() override
    {
        FInteractionSensorNetTest::SetUp();
        StartPlayers(2);
        for (int32 client = 0; client < 2; ++client)
        {
            // The inventory is spawned on the server's pawn and reaches the client by replication,
            // so the client's side is checked after the frames below and not inside this loop.
            AQPawn* pawn = ServerPawn(client);
            ASSERT_NE(pawn, nullptr);
            // The class has to be set before SpawnInventory. With any other class the cast in
            // Inventory() would give null, and Held and the m_full switch would dereference it.
            pawn->m_inventoryBlueprint = AQTestPickupInventory::StaticClass();
            pawn->SpawnInventory();
        }
        TickFrames(5);
        // Own() is dereferenced by the tests without a check, so the copy must have arrived on
        // both clients before a test body starts.
        for (int32 client = 0; client < 2; ++client) ASSERT_NE(ClientPawn(client)->GetInventory(), nullptr);
    }

    AQTestPickupInventory* Inventory(int32 client = 0) const { return Cast<AQTestPickupInventory>(ServerPawn(client)->GetInventory()); }
    AQInventory* Own(int32 client = 0) const { return ClientPawn(client)->GetInventory(); }
    AQPlayerController* ServerController(int32 client = 0) const { return Cast<AQPlayerController>(ServerControllerOf(client)); }
    // Works on the server's inventory, which decides what a player owns. Stacks are added
    // together: one item of 3 and one of 2 give 5, the same as a single stack of 5, so the tests
    // don't depend on how a pick-up is merged.
    int32 Held(UClass* cls, int32 client = 0) const
    {
        TArray<UQInventoryItem*> items;
        Inventory(client)->GetInventoryItemsByClass(cls, items);
        int32 count = 0;
        for (const UQInventoryItem* item : items) count += item->m_itemCount;
        return count;
    }
    // A pickup of count items of the class at offset from client 0's eye, replicated before it returns.
    template <typename T = AQTestPickupBox>
    T* Place(UClass* itemClass, int32 count, const FVector& offset = FVector(80.0f, 0.0f, 0.0f))
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        // Deferred construction leaves a gap between spawning and FinishSpawning in which the
        // record is written. Without it the pickup would finish spawning with an empty record, and
        // its name and interactions would be set up for no item.
        params.bDeferConstruction = true;
        // The default offset is 80 units along world X from client 0's eye, whichever client the
        // test is about. A test for client 1 has to move that pawn itself.
        const FTransform at(FRotator::ZeroRotator, ClientEye(0) + offset);
        T* pickup = Cast<T>(ServerWorld()->SpawnActor(T::StaticClass(), &at, params));
        pickup->m_inventoryItemRepData.m_itemBlueprintAsset = itemClass;
        // The record's count is 16 bits wide, and this cast does not clamp. Callers must stay
        // within 0 to 65535; larger counts are tested through SetPickupItem.
        pickup->m_inventoryItemRepData.m_itemCount = static_cast<uint16>(count);
        pickup->FinishSpawning(at);
        // The frames let the new actor replicate, which is why callers can ask for FindClientCopy
        // right after Place.
        TickFrames(4);
        return pickup;
    }
    TArray<AQTestPickupBox*> Pickups(UWorld* world) const
    {
        TArray<AQTestPickupBox*> pickups;
        world->GetActorsOfClass(pickups);
        // An actor marked for destruction can still be listed until the world lets go of it, so it
        // is dropped here. An empty result then means that no usable pickup is left.
        pickups.RemoveAll([](const AQTestPickupBox* pickup) { return !pickup || pickup->IsPendingKillPending(); });
        return pickups;
    }
    // Runs the client's binding of the action and event, as the player's input does.
    bool Press(int32 client, EInputEvent event)
    {
        // A client without an interaction input component fails the loop condition at once, and
        // the function returns false instead of dereferencing null.
        UInputComponent* input = ClientSensor(client)->m_interactionInputComponent;
        for (int32 i = 0; input && i < input->GetNumActionBindings(); ++i)
        {
            FInputActionBinding& binding = input->GetActionBinding(i);
            // Press and release of one button are separate bindings under the same action name, so
            // the event has to match too.
            if (binding.ActionName == FName("X Interact Button") && binding.KeyEvent == event)
            {
                binding.ActionDelegate.ExecuteIfBound();
                // True says that a binding was found. ExecuteIfBound does nothing for an unbound
                // delegate, so callers still have to check the effect of the press.
                return true;
            }
        }
        return false;
    }
    // The player's pick-up through his sensor: looks, presses X, holds past the pick-up's second.
    void PickUpWithSensor(int32 client, AQPickup* copy)
    {
        // Clears what an earlier look or press left in the sensor, so the search below starts
        // fresh.
        ClientSensor(client)->ResetInteraction();
        // A failed ASSERT leaves this helper and not the calling test. The test goes on to its own
        // checks and fails there too.
        ASSERT_EQ(Search(client), copy->m_interactionComponent);
        ASSERT_TRUE(Press(client, IE_Pressed));
        // The pick-up entry asks for a hold of 1.0 second, so 1.3 passes it with some margin. No
        // release event is sent: the interaction has to trigger while X is still held.
        AdvanceSeconds(1.3f);
        TickFrames(4);
    }
};

// ---------------------------------------------------------------------------------------------
// the record

TEST_F(QPickupTest, ThePickupIsNamedByItsItemItsCountAndItsOwnName)
{
    struct FCase
    {
        const char* Name;
        UClass* Item;
        int32 Count;
        const char* PickupName;
        const char* Expected;
    };
    // The cases pin three rules. Counts of 0 and 1 show the bare item name, and from 2 on the
    // count goes in front. A pickup's own name takes the lead and moves the rest into brackets, so
    // 2 coins in a Purse read "Purse (2 x Coin)". A class that is no item gives an empty name.
    const FCase cases[] = {
        {"no count", UQTestPickupCoin::StaticClass(), 0, "", "Coin"},
        {"one", UQTestPickupCoin::StaticClass(), 1, "", "Coin"},
        {"two", UQTestPickupCoin::StaticClass(), 2, "", "2 x Coin"},
        {"two in a named pickup", UQTestPickupCoin::StaticClass(), 2, "Purse", "Purse (2 x Coin)"},
        {"one in a named pickup", UQTestPickupCoin::StaticClass(), 1, "Purse", "Purse (Coin)"},
        {"no item class", AActor::StaticClass(), 1, "", ""},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestPickupBox* pickup = Place(nullptr, 1);
        // Set before SetupItemFromRepData, because the prompt's object name is compared after that
        // call and no later step in this test refreshes it.
        pickup->m_pickupName = FText::FromString(c.PickupName);
        FQInvItemRepData record;
        record.m_itemBlueprintAsset = c.Item;
        record.m_itemCount = static_cast<uint16>(c.Count);
        pickup->SetupItemFromRepData(record);
        EXPECT_EQ(pickup->GetPickupDisplayName().ToString(), FString(c.Expected));
        EXPECT_EQ(pickup->m_interactionComponent->GetObjectName(), FString(c.Expected)) << "the prompts name it";
        // All cases spawn at the same spot, so each one clears its pickup away before the next.
        pickup->Destroy();
    }
}

TEST_F(QPickupTest, SettingTheItemKeepsTheRarityForNoneClampsTheCountTo16BitsAndTellsListeners)
{
    AQTestPickupBox* pickup = Place(nullptr, 1);
    // A fresh listener per pickup starts at zero, so m_sets can be compared with the number of
    // SetPickupItem calls made so far.
    UQTestPickupListener* listener = NewObject<UQTestPickupListener>(pickup);
    pickup->OnPickupItemSet.AddDynamic(listener, &UQTestPickupListener::OnItemSet);

    pickup->SetPickupItem(UQTestPickupCoin::StaticClass(), 3, QIR_Rare);
    EXPECT_EQ(pickup->GetItemClass(), UQTestPickupCoin::StaticClass());
    EXPECT_EQ(pickup->GetItemCount(), 3);
    EXPECT_EQ(pickup->m_inventoryItemRepData.m_itemRarity, QIR_Rare);
    EXPECT_EQ(pickup->GetPickupDisplayName().ToString(), FString("3 x Coin"));
    EXPECT_EQ(listener->m_sets, 1);

    // a count past what the record carries is the largest it carries, never a wrapped small one
    pickup->SetPickupItem(UQTestPickupCoin::StaticClass(), 65536 + 5, QIR_None);
    // 65536 + 5 is 65541, which cut to 16 bits would read 5. The expected 65535 shows that the
    // count is clamped before it is stored.
    EXPECT_EQ(pickup->GetItemCount(), 65535);
    EXPECT_EQ(pickup->m_inventoryItemRepData.m_itemRarity, QIR_Rare) << "no rarity keeps the one it had";

    pickup->SetPickupItem(AActor::StaticClass(), 1, QIR_Common);
    EXPECT_EQ(pickup->GetItemClass(), nullptr);
    EXPECT_EQ(pickup->m_inventoryItemRepData.m_itemBlueprintAsset.Get(), nullptr) << "only item classes are kept";
    // With no item class, each way of using the pickup has to refuse by itself: picking up,
    // salvaging and creating the item. Rejecting the class when it is set does not spare callers
    // these checks.
    EXPECT_FALSE(pickup->CheckCanBePickedUp(ServerController(0)));
    EXPECT_FALSE(pickup->CanSalvage());
    EXPECT_EQ(pickup->CreateInventoryItem(), nullptr);
    // Three calls, three notifications. The last one counts although its class was rejected, so a
    // listener cannot take the event as proof that the pickup holds an item.
    EXPECT_EQ(listener->m_sets, 3);
}

TEST_F(QPickupTest, APickupOffersSalvageOnYThenPickUpOnXEachHeldForASecond)
{
    // Reads the class default object, so the check covers what the constructors set up, before any
    // item or player has switched an entry on or off.
    const AQPickup* defaults = Cast<AQPickup>(AQTestPickupBox::StaticClass()->GetDefaultObject());
    ASSERT_NE(defaults->m_interactionComponent, nullptr);
    ASSERT_NE(defaults->m_salvageComponent, nullptr);
    EXPECT_FALSE(defaults->m_salvageComponent->m_destroyOnSalvage);
    const TArray<FQS_PossibleInteraction>& entries = defaults->m_interactionComponent->m_interactions;
    ASSERT_EQ(entries.Num(), 2);
    // The position in the array is part of the check: index 0 must be salvage on Y and index 1
    // pick-up on X. Swapping the two in the pickup's constructor fails here even though both
    // entries would still exist.
    const TPair<QE_InteractionType, QE_InteractionButton> expected[] = {{QICT_Salvage, QICK_Y}, {QICT_PickUp, QICK_X}};
    for (int32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const FQS_PossibleInteraction& entry = entries[i];
        EXPECT_EQ(entry.m_type, expected[i].Key);
        EXPECT_EQ(entry.m_button, expected[i].Value);
        // The waits of 1.3 and 1.2 seconds in the pick-up tests rest on this value. A longer hold
        // would need longer waits there.
        EXPECT_EQ(entry.m_customInteractionHoldTime, 1.0f);
        EXPECT_TRUE(entry.m_enabled && entry.m_allowPlayers && entry.m_passThroughOnInterrupt && entry.m_releaseInteractionOnTrigger);
        EXPECT_FALSE(entry.m_allowAIs || entry.m_allowAIOnlyIfAttackCompIntersectsWithPath || entry.m_possibleOverride);
        EXPECT_TRUE(entry.m_customInteractionMessage.IsEmpty());
        EXPECT_EQ(entry.m_priority, 0);
    }
}

TEST_F(QPickupTest, SalvageIsOfferedOnlyForAnItemTheWorldSalvagesThatIsNeitherHiddenNorSoulbound)
{
    AQWorldSettings* settings = Cast<AQWorldSettings>(ServerWorld()->GetWorldSettings(false, false));
    // The world's settings actor may be of another class, in which case the cast gives null and a
    // suitable one is spawned.
    if (!settings) settings = SpawnTestWorldSettings(*ServerWorld(), TSubclassOf<AGameMode>());
    ASSERT_NE(settings, nullptr);
    UQDataTable* table = NewObject<UQDataTable>();
    table->SetRowStruct(FQItemDataTable::StaticStruct());
    FQItemDataTable row;
    // Something has to come out of the salvage, so the row carries 2 metal.
    row.m_metal = 2;
    // Rows are found by the class name without its U or A prefix, so UQTestPickupCoin is looked up
    // as QTestPickupCoin. A row under the C++ name would not match.
    table->AddRow(FName("QTestPickupCoin"), row);
    settings->m_itemsDataTablePtr = table;

    // Hidden and soulbound are read from the item's class and not from the pickup's record, so the
    // cases switch them on the default object. It is shared by everything in the process that uses
    // this class.
    UQTestPickupCoin* coin = Cast<UQTestPickupCoin>(UQTestPickupCoin::StaticClass()->GetDefaultObject());
    struct FCase
    {
        const char* Name;
        UClass* Item;
        bool Hidden;
        bool Soulbound;
        bool Offered;
    };
    const FCase cases[] = {
        {"a salvaged item", UQTestPickupCoin::StaticClass(), false, false, true},
        {"hidden", UQTestPickupCoin::StaticClass(), true, false, false},
        {"soulbound", UQTestPickupCoin::StaticClass(), false, true, false},
        {"an item without a row", UQTestPickupRifle::StaticClass(), false, false, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Set before Place, because the salvage entry is expected to be right as soon as the
        // pickup has spawned.
        coin->m_isHidden = c.Hidden;
        coin->m_isSoulbound = c.Soulbound;
        AQTestPickupBox* pickup = Place(c.Item, 1);
        // The pointer leads into the component's own entry and is read again after
        // SetIsInteractionEnabled, so it shows the entry changing in place.
        const FQS_PossibleInteraction* salvage =
            pickup->m_interactionComponent->GetPossibleInteraction(pickup->m_interactionComponent->FindInteractionIndexByType(QICT_Salvage));
        ASSERT_NE(salvage, nullptr);
        EXPECT_EQ(pickup->CanSalvage(), c.Offered);
        EXPECT_EQ(salvage->m_enabled, c.Offered);
        // switched on again, salvage still follows the item
        pickup->SetIsInteractionEnabled(true);
        EXPECT_EQ(salvage->m_enabled, c.Offered);
        pickup->Destroy();
    }
    // Put back for the tests that follow, which share this default object and expect coins to be
    // visible and not soulbound.
    coin->m_isHidden = false;
    coin->m_isSoulbound = false;
}

// ---------------------------------------------------------------------------------------------
// picking up

TEST_F(QPickupTest, APlayersPickUpOnTheServerGivesHimTheStackAndTheDroppedPickupGoes)
{
    AQTestPickupBox* pickup = Place(UQTestPickupCoin::StaticClass(), 3);
    pickup->m_destroyWhenPickedUp = true;
    // Calls the interact interface straight on the server's actor, skipping the sensor and the
    // hold. What happens next is the pickup's own handling alone.
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(pickup, QICT_PickUp, pickup, ServerPawn(0), nullptr);
    EXPECT_EQ(Held(UQTestPickupCoin::StaticClass()), 3);
    EXPECT_TRUE(pickup->IsPendingKillPending());

    // a pickup kept for reuse is hidden and untouchable instead
    AQTestPickupBox* kept = Place(UQTestPickupCoin::StaticClass(), 2);
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(kept, QICT_PickUp, kept, ServerPawn(0), nullptr);
    // 3 from the first pickup and 2 from this one make 5, so the second pick-up adds to the stack
    // and does not replace it.
    EXPECT_EQ(Held(UQTestPickupCoin::StaticClass()), 5);
    EXPECT_FALSE(kept->IsPendingKillPending());
    EXPECT_TRUE(kept->IsHidden());
    // Hiding alone would leave the actor in the way of traces and overlaps, so collision has to be
    // off as well for a pickup that stays in the world.
    EXPECT_FALSE(kept->GetActorEnableCollision());

    // the salvage trigger takes nothing and leaves a pickup whose item is not salvaged
    AQTestPickupBox* other = Place(UQTestPickupCoin::StaticClass(), 4);
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(other, QICT_Salvage, other, ServerPawn(0), nullptr);
    // Still 5, so the 4 coins in this pickup were not handed over. The interaction type decides
    // what is done, not the mere fact that the pickup was triggered.
    EXPECT_EQ(Held(UQTestPickupCoin::StaticClass()), 5);
    EXPECT_FALSE(other->IsPendingKillPending());
}

TEST_F(QPickupTest, AFullInventoryLeavesThePickupShowsItUntakeableAndTellsThePlayerWhatHeCannotCarry)
{
    // The server's flag decides CanPawnCarryItem below, and the client's flag decides what
    // UpdateForPlayer shows. With one of them unset, half of the checks would see an inventory
    // with room.
    Inventory(0)->m_full = true;
    Cast<AQTestPickupInventory>(Own(0))->m_full = true;
    struct FCase
    {
        const char* Name;
        UClass* Item;
        const char* Message;
    };
    const FCase cases[] = {
        {"a weapon", UQTestPickupRifle::StaticClass(), "You cannot carry any more Weapons"},
        {"another item", UQTestPickupCoin::StaticClass(), "You cannot carry any more Coin"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestPickupWithIcon* pickup = Place<AQTestPickupWithIcon>(c.Item, 1);
        AQTestPickupWithIcon* copy = FindClientCopy(0, pickup);
        ASSERT_NE(copy, nullptr);
        // Icon and entries depend on who is looking, so they are refreshed on the client's copy
        // with that client's own controller.
        copy->UpdateForPlayer(Client(0));
        EXPECT_EQ(copy->m_icon->GetIconType(), EQInteractionIconType::PickupNot);
        for (const QE_InteractionType type : {QICT_PickUp, QICT_Salvage})
            EXPECT_FALSE(copy->m_interactionComponent->GetPossibleInteraction(copy->m_interactionComponent->FindInteractionIndexByType(type))->m_enabled);

        AQHUD* hud = Client(0)->GetQHUD();
        ASSERT_NE(hud, nullptr);
        // Messages pile up in the HUD from case to case, so each case compares with the number it
        // started from.
        const int32 before = hud->GetEventTrackerMessages().Num();
        // Asked on the server, while the message appears in the client's HUD. The frames that
        // follow give it time to arrive.
        EXPECT_FALSE(pickup->CanPawnCarryItem(ServerPawn(0)));
        TickFrames(3);
        EXPECT_FALSE(pickup->IsPendingKillPending());
        EXPECT_EQ(Inventory(0)->GetNumInventoryItems(), 0);
        ASSERT_EQ(hud->GetEventTrackerMessages().Num(), before + 1);
        // Last() needs a non-empty list, which the ASSERT on before + 1 has just established.
        const FQHUDEventTrackerMessage& message = hud->GetEventTrackerMessages().Last();
        EXPECT_EQ(message.m_message.ToString(), FString(c.Message));
        EXPECT_EQ(message.m_type, 1) << "an alert";
        EXPECT_EQ(message.m_icon, static_cast<int32>(EEIT_Ammo));
        EXPECT_EQ(message.m_amount, 0);
    }
    // room again: the hand shows and the pick-up is offered
    Cast<AQTestPickupInventory>(Own(0))->m_full = false;
    // Room was made on the client's side only and the server's inventory still counts as full.
    // That is enough here, since the icon and the entries are read from the client's copy.
    AQTestPickupWithIcon* copy = FindClientCopy(0, Place<AQTestPickupWithIcon>(UQTestPickupCoin::StaticClass(), 1));
    copy->UpdateForPlayer(Client(0));
    EXPECT_EQ(copy->m_icon->GetIconType(), EQInteractionIconType::Hand);
    EXPECT_TRUE(copy->m_interactionComponent->GetPossibleInteraction(copy->m_interactionComponent->FindInteractionIndexByType(QICT_PickUp))->m_enabled);
}

TEST_F(QPickupTest, PullingAPickupOutOfAPawnHurtsItAlongThePullAndFreesThePickup)
{
    struct FCase
    {
        const char* Name;
        float Damage;
        float Stability;
    };
    // The second case has zero damage and still has to free the pickup, so the release must not
    // depend on a hit being dealt.
    const FCase cases[] = {{"the detach damages", 10.0f, 50.0f}, {"no detach damage", 0.0f, 0.0f}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        AQTestDamagePawn* victim = SpawnVictim(ServerPawn(0)->GetActorLocation() + FVector(150.0f, 0.0f, 0.0f));
        TickFrames(2);
        const float health = victim->GetHealth();
        // More than 20 health keeps the 10 damage from killing the victim, so the expected health
        // - 10 is reached without running into zero.
        ASSERT_GT(health, 20.0f);
        AQTestPickupBox* pickup = Place(UQTestPickupCoin::StaticClass(), 1);
        pickup->m_pawnDetachDamage = c.Damage;
        pickup->m_pawnDetachStabilityDamage = c.Stability;
        pickup->AttachPickup(victim->GetRootComponent(), NAME_None, victim->GetActorLocation(), FRotator::ZeroRotator);
        // Set by hand after AttachPickup, because DetachFromAttachedPawn works from this pointer
        // and the test attaches the pickup without a pawn having been hit.
        pickup->m_attachPawn = victim;
        ASSERT_EQ(pickup->GetRootComponent()->GetAttachParent(), victim->GetRootComponent());
        // While attached the pickup follows its parent, so it does not replicate a movement of its
        // own.
        EXPECT_FALSE(pickup->bReplicateMovement);

        pickup->DetachFromAttachedPawn(ServerController(0));
        EXPECT_EQ(pickup->m_attachPawn, nullptr);
        EXPECT_EQ(pickup->GetRootComponent()->GetAttachParent(), nullptr);
        EXPECT_NEAR(victim->GetHealth(), health - c.Damage, 0.01f);
        // once free, it is not pulled out again
        pickup->DetachFromAttachedPawn(ServerController(0));
        // The first pull cleared m_attachPawn, so the second finds no pawn. A victim with health h
        // stays at h - 10 and does not go down to h - 20.
        EXPECT_NEAR(victim->GetHealth(), health - c.Damage, 0.01f);
        // The next case spawns its victim at the same place, so this one must be gone first.
        victim->Destroy();
        pickup->Destroy();
    }
}

TEST_F(QPickupTest, PhysicsOnRestsOnTheWorldAndLetsInteractionTracesThroughAndOffKeepsThatResponse)
{
    AQTestPickupBox* pickup = Place(UQTestPickupCoin::StaticClass(), 1);
    UPrimitiveComponent* root = Cast<UPrimitiveComponent>(pickup->GetRootComponent());
    ASSERT_NE(root, nullptr);
    // The starting point for the steps below. The trace channel goes Block, off Block, on Ignore,
    // off Ignore, while WorldStatic goes Ignore, on Block, off Ignore. Only the second is restored
    // by switching off.
    EXPECT_EQ(root->GetCollisionResponseToChannel(AQPickup::InteractionTraceChannel), ECR_Block);
    EXPECT_EQ(root->GetCollisionResponseToChannel(AQPickup::LootOverlapChannel), ECR_Overlap);
    EXPECT_EQ(root->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Ignore);

    // Switched off before it was ever on. Together with the last call this shows that off leaves
    // the trace channel as it finds it, once Block and once Ignore.
    pickup->SetIsPhysicalised(false);
    EXPECT_EQ(root->GetCollisionResponseToChannel(AQPickup::InteractionTraceChannel), ECR_Block) << "kept as it was";
    EXPECT_FALSE(root->IsSimulatingPhysics());
    EXPECT_FALSE(pickup->bReplicateMovement);

    pickup->SetIsPhysicalised(true);
    EXPECT_EQ(root->GetCollisionResponseToChannel(AQPickup::InteractionTraceChannel), ECR_Ignore);
    // A simulating body has to rest on something, so world geometry blocks it for as long as
    // physics is on.
    EXPECT_EQ(root->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Block);
    EXPECT_EQ(root->GetCollisionResponseToChannel(ECC_WorldDynamic), ECR_Block);
    EXPECT_TRUE(root->IsSimulatingPhysics());
    EXPECT_TRUE(pickup->bReplicateMovement);

    pickup->SetIsPhysicalised(false);
    EXPECT_EQ(root->GetCollisionResponseToChannel(AQPickup::InteractionTraceChannel), ECR_Ignore) << "off leaves the trace response alone";
    EXPECT_EQ(root->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Ignore);
}

// ---------------------------------------------------------------------------------------------
// what clients see

TEST_F(QPickupTest, AClientKeepsTheRecordItFirstReceived)
{
    AQTestPickupBox* pickup = Place(UQTestPickupCoin::StaticClass(), 2);
    for (int32 client = 0; client < 2; ++client)
    {
        AQTestPickupBox* copy = FindClientCopy(client, pickup);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetItemClass(), UQTestPickupCoin::StaticClass());
        EXPECT_EQ(copy->GetItemCount(), 2);
        // The prompt's name is not part of the record. Finding it on the client shows that the
        // arriving record was run through the item setup there, not just stored.
        EXPECT_EQ(copy->m_interactionComponent->GetObjectName(), FString("2 x Coin")) << "its record was applied";
    }
    pickup->SetPickupItem(UQTestPickupCoin::StaticClass(), 7, QIR_None);
    // Longer than the four frames in which Place gets a pickup across, so a changed record would
    // have had time to arrive.
    TickFrames(6);
    // The server now says 7 and the client still says 2. Whoever changes the item of a pickup that
    // clients already know must not count on them seeing it.
    EXPECT_EQ(FindClientCopy(0, pickup)->GetItemCount(), 2);
}

TEST_F(QPickupTest, AClientPicksUpThroughItsSensorDropsAndAnotherClientSeesThePickupAndTakesIt)
{
    AQTestPickupBox* pickup = Place(UQTestPickupCoin::StaticClass(), 3);
    pickup->m_destroyWhenPickedUp = true;
    AQTestPickupBox* copy = FindClientCopy(0, pickup);
    ASSERT_NE(copy, nullptr);
    // Cleared after the set-up, so the warnings gathered at the end of the test come from this
    // exchange alone.
    m_log.Clear();

    // the first player takes it with his own sensor: press, hold, the server's copy of the trigger
    PickUpWithSensor(0, copy);
    EXPECT_EQ(Held(UQTestPickupCoin::StaticClass()), 3);
    EXPECT_TRUE(Pickups(ServerWorld()).IsEmpty());
    TickFrames(4);
    EXPECT_TRUE(Pickups(ClientWorld(0)).IsEmpty());
    EXPECT_TRUE(Pickups(ClientWorld(1)).IsEmpty());
    // Taken from the server's inventory for its m_uniqueItemID, the number by which the client
    // names the item when it drops it.
    UQInventoryItem* coins = Inventory(0)->GetInventoryItemByClass(UQTestPickupCoin::StaticClass());
    ASSERT_NE(coins, nullptr);
    TickFrames(4);
    ASSERT_NE(Own(0)->GetInventoryItemByClass(UQTestPickupCoin::StaticClass()), nullptr) << "its record reached the player";

    // the dropped pickup asks the world whether its item salvages, so the world has its item table
    AQWorldSettings* settings = Cast<AQWorldSettings>(ServerWorld()->GetWorldSettings(false, false));
    ASSERT_NE(settings, nullptr);
    UQDataTable* items = NewObject<UQDataTable>(settings);
    items->SetRowStruct(FQItemDataTable::StaticStruct());
    // A default row holds no set resources, but it exists, so the lookup of the item's name finds
    // something.
    items->AddRow(FName("QTestPickupCoin"), FQItemDataTable());
    settings->m_itemsDataTablePtr = items;

    // he drops two; both players' machines get the pickup
    Own(0)->ServerDropItem(coins->m_uniqueItemID, 2);
    // The call was made on the client's copy of the inventory, so these frames have to cover the
    // way to the server, the spawn there and the new pickup's replication to both clients.
    TickFrames(8);
    // 3 taken less 2 dropped leaves 1: the stack is split and not dropped whole.
    EXPECT_EQ(Held(UQTestPickupCoin::StaticClass()), 1);
    const TArray<AQTestPickupBox*> dropped = Pickups(ServerWorld());
    ASSERT_EQ(dropped.Num(), 1);
    EXPECT_EQ(dropped[0]->GetItemCount(), 2);
    AQTestPickupBox* seen = FindClientCopy(1, dropped[0]);
    ASSERT_NE(seen, nullptr) << "the other player sees the dropped pickup";
    EXPECT_EQ(seen->GetItemClass(), UQTestPickupCoin::StaticClass());
    EXPECT_EQ(seen->GetItemCount(), 2);
    ASSERT_NE(FindClientCopy(0, dropped[0]), nullptr);

    // the second player walks up to it and takes it: his calls name his own copy of the pickup
    AdvanceSeconds(2.0f);  // it came to rest
    // Read after the two seconds of falling, because the pawn's position and view are both worked
    // out from where the pickup ended up.
    const FVector lying = dropped[0]->GetActorLocation();
    ServerPawn(1)->SetActorLocation(lying + FVector(120.0f, 0.0f, 60.0f));
    // The pawn is moved first, since the direction is the pickup's place minus the pawn's eye.
    // Taken before the move it would point from the old spot.
    SetView(1, (lying - ServerPawn(1)->GetPawnViewLocation()).Rotation());
    TickFrames(6);
    // Makes the sensor's server calls directly instead of going through Press. The pickup is
    // passed as client 1's own copy, which the network has to turn into the server's actor.
    ClientSensor(1)->ServerInteractKeyPressed(QICK_X, seen, 0, 0);
    TickFrames(2);
    // Together with the two frames before it, this puts more than the required 1.0 second between
    // the press and the trigger.
    AdvanceSeconds(1.2f);
    ClientSensor(1)->ServerInteractionTriggered(QICK_X, seen, 0, 0);
    TickFrames(6);
    // 2 here and 1 with the first player add up to the 3 placed at the start, so the drop and the
    // second pick-up neither lost nor doubled a coin.
    EXPECT_EQ(Held(UQTestPickupCoin::StaticClass(), 1), 2);
    EXPECT_EQ(Held(UQTestPickupCoin::StaticClass(), 0), 1);
    EXPECT_TRUE(Pickups(ServerWorld()).IsEmpty());
    EXPECT_TRUE(Pickups(ClientWorld(1)).IsEmpty());
    // The text is gathered into one string and not merely counted, so a failure prints the
    // warnings themselves.
    FString warnings;
    for (const char* category : {"LogQPlayerController", "LogQInventory", "LogNet", "LogNetRPC"})
        for (const FCapturedLogLine& line : m_log.Lines(category, ELogVerbosity::Warning)) warnings += line.Text + "\n";
    EXPECT_TRUE(warnings.IsEmpty()) << *warnings;
}

TEST_F(QPickupTest, APickupGoesToOnePlayerOnlyWhenTwoReachForIt)
{
    AQTestPickupBox* pickup = Place(UQTestPickupCoin::StaticClass(), 2);
    pickup->m_destroyWhenPickedUp = true;
    // Brings the second pawn to within 40 units of the first, so that distance is no reason for
    // him to come away empty-handed.
    ServerPawn(1)->SetActorLocation(ServerPawn(0)->GetActorLocation() + FVector(0.0f, 40.0f, 0.0f));
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(pickup, QICT_PickUp, pickup, ServerPawn(0), nullptr);
    // No frame passes between the two calls, so the second one reaches a pickup that has been
    // given away but may not have left the world yet. The pickup has to remember that by itself.
    UQInterface_Interact::Execute_ReceiveInteractionTriggeredByPlayer(pickup, QICT_PickUp, pickup, ServerPawn(1), nullptr);
    EXPECT_EQ(Held(UQTestPickupCoin::StaticClass(), 0), 2);
    EXPECT_EQ(Held(UQTestPickupCoin::StaticClass(), 1), 0);
}
}

// ---------------------------------------------------------------------------------------------
// the mesh variants

namespace
{
// Builds the mesh on the first call and returns the same one from then on, so the class that
// configures it and the test that compares it see one pointer.
USkeletalMesh* PickupLanternMesh()
{
    static USkeletalMesh* mesh = [] {
        USkeletalMesh* made = NewObject<USkeletalMesh>(GetTransientPackage(), USkeletalMesh::StaticClass(), FName("SKM_TestPickupLantern"));
        // A static pointer does not keep a UObject alive for the garbage collector. Adding it to
        // the root set does, for the rest of the process.
        made->AddToRoot();
        // INDEX_NONE as the parent makes this the root bone. One bone is enough for a skeleton
        // here, as nothing animates it.
        made->RefSkeleton.AddBone(FName("Root"), INDEX_NONE, FTransform::Identity);
        return made;
    }();
    return mesh;
}
// The same single shared object as the lantern mesh, without geometry: the tests compare which
// mesh is set and don't look at its shape.
UStaticMesh* PickupCrateMesh()
{
    static UStaticMesh* mesh = [] {
        UStaticMesh* made = NewObject<UStaticMesh>(GetTransientPackage(), UStaticMesh::StaticClass(), FName("SM_TestPickupCrate"));
        made->AddToRoot();
        return made;
    }();
    return mesh;
}

// Classes that configure their mesh, as a pickup's script class does.
class AQTestPickupLantern : public AQPickupSkeletalWithMesh
{
    DECLARE_CLASS(AQTestPickupLantern, AQPickupSkeletalWithMesh)
public:
    // Set in the constructor, so it is already in place when spawning finishes and the mesh
    // component takes its mesh from the class.
    explicit AQTestPickupLantern(const FObjectInitializer& init) : Super(init) { m_pickupSkeletalMesh = PickupLanternMesh(); }
};
class AQTestPickupCrate : public AQPickupStatic
{
    DECLARE_CLASS(AQTestPickupCrate, AQPickupStatic)
public:
    // Goes into the static variant's own field. The two pickup classes share the idea but not the
    // member, so each needs its own test class.
    explicit AQTestPickupCrate(const FObjectInitializer& init) : Super(init) { m_pickupStaticMesh = PickupCrateMesh(); }
};
}

IMPLEMENT_CLASS(AQTestPickupLantern, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestPickupCrate, "/Script/RKGameTests", CLASS_None)

TEST_F(QPickupTest, TheMeshVariantsShowTheMeshTheirClassConfiguresAsTheirRoot)
{
    AQTestPickupLantern* skeletal = Place<AQTestPickupLantern>(UQTestPickupCoin::StaticClass(), 1);
    AQTestPickupCrate* box = Place<AQTestPickupCrate>(UQTestPickupCoin::StaticClass(), 1);
    ASSERT_NE(skeletal, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(skeletal->m_meshComponent->GetSkeletalMesh(), PickupLanternMesh());
    // The mesh component has to be the root itself. Attached below another root, it could move
    // away from the actor when physics drives it.
    EXPECT_EQ(skeletal->GetRootComponent(), skeletal->m_meshComponent);
    EXPECT_EQ(box->m_meshComponent->GetStaticMesh(), PickupCrateMesh());
    EXPECT_EQ(box->GetRootComponent(), box->m_meshComponent);

    // a static pickup whose class names no mesh says so; a skeletal one keeps quiet
    m_log.Clear();
    // The plain base class has no mesh configured, as no subclass has set one. For the skeletal
    // variant that is accepted without a log line.
    Place<AQPickupSkeletalWithMesh>(UQTestPickupCoin::StaticClass(), 1);
    EXPECT_FALSE(m_log.Contains("SetSkeletalMesh", "LogQInventory"));
    AQPickupStatic* bare = Place<AQPickupStatic>(UQTestPickupCoin::StaticClass(), 1);
    EXPECT_TRUE(m_log.Contains("AQPickupStatic::SetStaticMesh: No mesh!", "LogQInventory", ELogVerbosity::Warning));
    // The warning does not stop the spawn: the pickup exists and its component simply has no mesh.
    EXPECT_EQ(bare->m_meshComponent->GetStaticMesh(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// salvage

namespace
{
class UQTestSalvageMetal : public UQInventoryItem
{
    DECLARE_CLASS(UQTestSalvageMetal, UQInventoryItem)

public:
    // Lets repeated salvages gather in a stack, as the metal total grows over the cases below.
    explicit UQTestSalvageMetal(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};

class UQTestSalvageRounds : public UQInventoryItem_Ammo
{
    DECLARE_CLASS(UQTestSalvageRounds, UQInventoryItem_Ammo)

public:
    // Well above the 12 rounds a case hands out, so the result is not cut off by a full stock of
    // ammunition.
    explicit UQTestSalvageRounds(const FObjectInitializer& init) : Super(init) { m_maximumAmmo = 500; }
};

// A weapon that loads the rounds above.
class UQTestSalvageCarbine : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestSalvageCarbine, UQInventoryItem_Weapon)

public:
    // This link is what turns a magazine count into rounds. The rifle above lacks it and gives the
    // warning case.
    explicit UQTestSalvageCarbine(const FObjectInitializer& init) : Super(init) { m_ammoItem = UQTestSalvageRounds::StaticClass(); }
};

// An actor that is no pickup, named like an item row plus the "_C" of a script class.
class AQTestSalvageScrap_C : public AActor
{
    DECLARE_CLASS(AQTestSalvageScrap_C, AActor)

public:
    explicit AQTestSalvageScrap_C(const FObjectInitializer& init) : Super(init)
    {
        SetRootComponent(CreateDefaultSubobject<UBoxComponent>("Box"));
        // Made with no interactions in it. The salvage entry the test finds there was added by the
        // salvage component when it initialised.
        m_interaction = CreateDefaultSubobject<UQInteractionComponent>("InteractionComponent");
        m_salvage = CreateDefaultSubobject<UQSalvageComponent>("SalvageComponent");
    }
    UQInteractionComponent* m_interaction = nullptr;
    UQSalvageComponent* m_salvage = nullptr;
};

// Salvageable, but with nothing to offer it through.
class AQTestSalvageBare : public AActor
{
    DECLARE_CLASS(AQTestSalvageBare, AActor)

public:
    // The component is not kept in a field, because the test needs nothing from it but the error
    // it logs on initialising.
    explicit AQTestSalvageBare(const FObjectInitializer& init) : Super(init) { CreateDefaultSubobject<UQSalvageComponent>("SalvageComponent"); }
};
}  // namespace

IMPLEMENT_CLASS(UQTestSalvageMetal, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestSalvageRounds, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestSalvageCarbine, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestSalvageScrap_C, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestSalvageBare, "/Script/RKGameTests", CLASS_None)

namespace
{
// Adds to the pickup fixture a world in which four names can be salvaged for 2 metal each, with
// the item class that metal is paid out in. TriggerSalvage stands in for the finished hold, so
// these tests need neither sensor nor waiting time.
class QSalvageTest : public QPickupTest
{
protected:
    void SetUp() override
    {
        QPickupTest::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only. Without this
        // line the set-up would go on with players or pawns that may not exist.
        if (HasFatalFailure()) return;
        AQWorldSettings* settings = Cast<AQWorldSettings>(ServerWorld()->GetWorldSettings(false, false));
        if (!settings) settings = SpawnTestWorldSettings(*ServerWorld(), TSubclassOf<AGameMode>());
        ASSERT_NE(settings, nullptr);
        UQDataTable* table = NewObject<UQDataTable>(settings);
        table->SetRowStruct(FQItemDataTable::StaticStruct());
        FQItemDataTable row;
        row.m_metal = 2;
        // Names as the lookup forms them: no class prefix, and for the scrap actor no "_C" either.
        // The carbine, coin and rifle are found through a pickup's item, the scrap through its own
        // class.
        for (const char* name : {"QTestSalvageCarbine", "QTestPickupCoin", "QTestPickupRifle", "QTestSalvageScrap"}) table->AddRow(FName(name), row);
        settings->m_itemsDataTablePtr = table;
        settings->m_metalInventoryBlueprintPtr = UQTestSalvageMetal::StaticClass();
    }
    // The player's hold of Y on the server's copy (his machine's trigger reaches the server so).
    static void TriggerSalvage(UQInteractionComponent* interaction, AQPawn* pawn, QE_InteractionType type = QICT_Salvage)
    {
        // Runs the handlers bound on this component at once. The effect is there when the call
        // returns, so the tests on the server check it without ticking.
        interaction->OnInteractionTriggered.Broadcast(type, pawn, nullptr);
    }
    template <typename T>
    T* SpawnOwner()
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        // Spawned in one go, unlike Place, as these actors have no record to fill in first. No
        // frames are ticked, so a client has no copy of it yet when this returns.
        return ServerWorld()->SpawnActor<T>(T::StaticClass(), ServerPawn(0)->GetActorLocation() + FVector(80.0f, 0.0f, 0.0f), FRotator::ZeroRotator, params);
    }
};
}  // namespace

TEST_F(QSalvageTest, APickupYieldsItsResourcesAndTheRoundsInAWeaponsMagazineOnce)
{
    struct FCase
    {
        const char* Name;
        UClass* Item;
        int32 Rounds;
        int32 Metal;
        int32 Ammo;
        const char* Warning;
    };
    // The metal is paid in each case. The rounds need a weapon and its ammunition class, and where
    // one is lacking the 12 rounds are given up with a warning while the salvage itself still
    // succeeds.
    const FCase cases[] = {
        {"a weapon with 12 rounds", UQTestSalvageCarbine::StaticClass(), 12, 2, 12, nullptr},
        {"an empty magazine", UQTestSalvageCarbine::StaticClass(), 0, 2, 0, nullptr},
        {"a weapon without ammunition", UQTestPickupRifle::StaticClass(), 12, 2, 0, "Pickup specifies ammo in mag, but no ammo item found"},
        {"no weapon", UQTestPickupCoin::StaticClass(), 12, 2, 0, "Pickup specifies ammo in mag, but no weapon item found"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The player keeps what earlier cases gave him: by the fourth case he already holds 6
        // metal and 12 rounds. The checks therefore compare differences.
        const int32 metal = Held(UQTestSalvageMetal::StaticClass());
        const int32 ammo = Held(UQTestSalvageRounds::StaticClass());
        AQTestPickupBox* pickup = Place(c.Item, 1);
        // Written after Place and on the server's pickup alone, which is the one that gets
        // salvaged.
        pickup->m_inventoryItemRepData.m_ammoInMagazine = static_cast<int16>(c.Rounds);
        m_log.Clear();
        TriggerSalvage(pickup->m_interactionComponent, ServerPawn(0));
        EXPECT_EQ(Held(UQTestSalvageMetal::StaticClass()) - metal, c.Metal);
        EXPECT_EQ(Held(UQTestSalvageRounds::StaticClass()) - ammo, c.Ammo);
        EXPECT_EQ(Held(c.Item), 0) << "salvaged, not taken";
        if (c.Warning) EXPECT_TRUE(m_log.Contains(c.Warning, "LogQInventory", ELogVerbosity::Warning));
        // the pickup's record is handed out once: it stays (the pickup's default) but yields no more
        EXPECT_TRUE(pickup->IsSpent());
        EXPECT_FALSE(pickup->IsPendingKillPending());
        TriggerSalvage(pickup->m_interactionComponent, ServerPawn(0));
        // Still 2 for this case and not 4. The record counts as spent although the actor is there
        // and its trigger still fires.
        EXPECT_EQ(Held(UQTestSalvageMetal::StaticClass()) - metal, c.Metal);
        pickup->Destroy();
    }
}

TEST_F(QSalvageTest, AnItemWithoutARowCannotBeSalvagedAndStays)
{
    UQDataTable* empty = NewObject<UQDataTable>();
    empty->SetRowStruct(FQItemDataTable::StaticStruct());
    // Replaces the table from SetUp, so the carbine's row is gone while the world still has a
    // table. This is the case of an unknown item and not of a world without salvage.
    Cast<AQWorldSettings>(ServerWorld()->GetWorldSettings(false, false))->m_itemsDataTablePtr = empty;
    AQTestPickupBox* pickup = Place(UQTestSalvageCarbine::StaticClass(), 1);
    m_log.Clear();
    EXPECT_FALSE(pickup->m_salvageComponent->PerformSalvageInternal(ServerPawn(0)));
    EXPECT_TRUE(m_log.Contains("UQSalvageComponent::PerformSalvageInternal: Actor QTestSalvageCarbine can't be salvaged (maybe has no entry in the item database)",
                               "LogQInventory", ELogVerbosity::Error));
    // A refused salvage must not use the pickup up, so that the player can still take the item
    // itself.
    EXPECT_FALSE(pickup->IsSpent());
    EXPECT_EQ(Held(UQTestSalvageMetal::StaticClass()), 0);
    // a pickup without an item has no name to look up
    AQTestPickupBox* none = Place(AActor::StaticClass(), 1);
    EXPECT_FALSE(none->m_salvageComponent->PerformSalvageInternal(ServerPawn(0)));
    EXPECT_TRUE(m_log.Contains("Unable to get item name for actor", "LogQInventory", ELogVerbosity::Error));
}

TEST_F(QSalvageTest, AnActorThatIsNoPickupYieldsTheRowOfItsClassAndStaysForMoreUnlessDestroyed)
{
    // The class is called QTestSalvageScrap_C, and the "_C" is cut off to reach the row
    // QTestSalvageScrap. The default object will do, as the name comes from the class.
    EXPECT_EQ(UQSalvageComponent::GetOwnerItemName(*AQTestSalvageScrap_C::StaticClass()->GetDefaultObject<AQTestSalvageScrap_C>()), FName("QTestSalvageScrap"));
    AQTestSalvageScrap_C* scrap = SpawnOwner<AQTestSalvageScrap_C>();
    ASSERT_NE(scrap, nullptr);
    // initialised, it offers salvage on Y held a second
    const int32 index = scrap->m_interaction->FindInteractionIndexByType(QICT_Salvage);
    ASSERT_NE(index, INDEX_NONE);
    // A reference into the array. It is read only before InitializeComponent runs again, since a
    // second entry could move the array and leave it dangling.
    const FQS_PossibleInteraction& entry = scrap->m_interaction->m_interactions[index];
    EXPECT_EQ(entry.m_button, QICK_Y);
    EXPECT_EQ(entry.m_customInteractionHoldTime, 1.0f);
    EXPECT_TRUE(entry.m_enabled && entry.m_allowPlayers && entry.m_passThroughOnInterrupt && entry.m_releaseInteractionOnTrigger);
    EXPECT_FALSE(entry.m_allowAIs || entry.m_possibleOverride);
    // initialising again adds no second entry and no second binding
    scrap->m_salvage->InitializeComponent();
    // One entry shows that nothing was added twice. The binding cannot be counted this way, so it
    // shows in the yield below: a second one would give 4 metal for one trigger instead of 2.
    EXPECT_EQ(scrap->m_interaction->m_interactions.Num(), 1);

    scrap->m_salvage->m_destroyOnSalvage = false;
    TriggerSalvage(scrap->m_interaction, ServerPawn(0));
    EXPECT_EQ(Held(UQTestSalvageMetal::StaticClass()), 2) << "one binding: salvaged once";
    // The handler hears each interaction of the component, pick-ups included, and has to sort them
    // by type itself.
    TriggerSalvage(scrap->m_interaction, ServerPawn(0), QICT_PickUp);
    EXPECT_EQ(Held(UQTestSalvageMetal::StaticClass()), 2) << "only the salvage interaction counts";
    TriggerSalvage(scrap->m_interaction, ServerPawn(0));
    // Unlike a pickup, this actor has no record to be spent, so each salvage pays the full row
    // again: 2, then 4, then 6.
    EXPECT_EQ(Held(UQTestSalvageMetal::StaticClass()), 4) << "it stays and salvages again";
    EXPECT_FALSE(scrap->IsPendingKillPending());
    scrap->m_salvage->m_destroyOnSalvage = true;
    TriggerSalvage(scrap->m_interaction, ServerPawn(0));
    EXPECT_EQ(Held(UQTestSalvageMetal::StaticClass()), 6);
    // Destroyed after paying out: the last 2 metal were counted above even though the actor goes
    // with this salvage.
    EXPECT_TRUE(scrap->IsPendingKillPending());
}

TEST_F(QSalvageTest, WithoutAnInteractionComponentNothingCanBeSalvagedAndOnlyTheServerSalvages)
{
    // Cleared before the spawn, because the error is logged while the actor initialises, before
    // SpawnOwner returns.
    m_log.Clear();
    AQTestSalvageBare* bare = SpawnOwner<AQTestSalvageBare>();
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(m_log.Contains(
        FString::Printf("UQSalvageComponent::InitializeComponent: Actor %s has no interaction component so salvage cannot happen", *bare->GetName()),
        "LogQInventory", ELogVerbosity::Error));
    // the player's machine's copy of a placed pickup only shows the hold: the server salvages
    AQTestPickupBox* pickup = Place(UQTestPickupCoin::StaticClass(), 1);
    AQTestPickupBox* copy = FindClientCopy(0, pickup);
    ASSERT_NE(copy, nullptr);
    // Fires the trigger on the client's copy with the client's pawn. The frames after it would
    // bring any effect across, and the server's inventory and pickup are then checked for none.
    TriggerSalvage(copy->m_interactionComponent, ClientPawn(0));
    TickFrames(3);
    EXPECT_EQ(Held(UQTestSalvageMetal::StaticClass()), 0);
    EXPECT_FALSE(pickup->IsSpent());
    // no pawn, no inventory: an error, nothing changes
    m_log.Clear();
    // Without a pawn there is no inventory to pay into. The salvage has to find that out before it
    // marks the pickup as spent, as the last check shows.
    EXPECT_FALSE(pickup->m_salvageComponent->PerformSalvageInternal(nullptr));
    EXPECT_TRUE(m_log.Contains(FString::Printf("UQSalvageComponent::PerformSalvageInternal: No inventory for player None, salvaging %s", *pickup->GetName()),
                               "LogQInventory", ELogVerbosity::Error));
    EXPECT_FALSE(pickup->IsSpent());
}
