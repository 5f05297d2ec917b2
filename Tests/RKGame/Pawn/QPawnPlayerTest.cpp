// The player pawn: its slot and net priority on joining, money and health packs of the level's
// classes, what its server calls accept from a client, the carried actor (and the empty hands it tells
// the animation of), the flashlight, reload and
// repair through the action queue, and the client-side feedback that stays idle on the server.
#include <gtest/gtest.h>

#include "Animation/QAnimGraphInstance.h"
#include "Assets/QAudioParameter.h"
#include "Components/QActionQueueComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreGame/QWorldSettings.h"
#include "GUI/HUD/QHUDHitFeedbackComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Interaction/QInteractionComponent.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Net/ActorChannel.h"
#include "Net/NetConnection.h"
#include "Pawn/QPawnPlayer.h"
#include "Physics/CollisionQueryParams.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "Vehicle/QVehicle.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLinePlayerClass.h"
#include "VoiceLines/QVoiceLineUnique.h"
#include "Pawn/Component/QHealthComponent.h"

namespace
{
class UQTestMoneyItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestMoneyItem, UQInventoryItem)

public:
    // Being stackable lets an amount of money be held as the quantity of an item. The GiveAsp
    // tests read their sums from that quantity.
    explicit UQTestMoneyItem(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
};

class UQTestHealthItem : public UQInventoryItem_Consumable
{
    DECLARE_CLASS(UQTestHealthItem, UQInventoryItem_Consumable)

public:
    explicit UQTestHealthItem(const FObjectInitializer& init) : Super(init) { m_isStackable = true; }
    // The refusal can be switched during a test, so the same health pack can first be turned down
    // by ActivateHealth and then accepted.
    bool IsItemNotConsumable(AQPawn* byPawn) const override { return m_refuse; }
    bool m_refuse = false;
};

// Records what the pawn asks of the inventory's removal.
class AQTestRecordingInventory : public AQInventory
{
    DECLARE_CLASS(AQTestRecordingInventory, AQInventory)

public:
    using Super::Super;
    // The request is noted before it is passed on, so a test sees the quantity asked for even when
    // the stack holds less. The base call still removes the items, which keeps the amounts the
    // tests read real.
    int32 RemoveInventoryItemFromClass(TSubclassOf<UQInventoryItem> item, int32 quantityToRemove, bool activateNextEquipSlot) override
    {
        m_lastRemoveQuantity = quantityToRemove;
        m_lastRemoveActivatesNext = activateNextEquipSlot;
        return Super::RemoveInventoryItemFromClass(item, quantityToRemove, activateNextEquipSlot);
    }
    int32 m_lastRemoveQuantity = 0;
    bool m_lastRemoveActivatesNext = false;
};

// Both overrides note their call and do not go on to the base. The order of m_changes is the order
// in which the levels were announced.
class UQTestHitFeedback : public UQHUDHitFeedbackComponent
{
    DECLARE_CLASS(UQTestHitFeedback, UQHUDHitFeedbackComponent)

public:
    using Super::Super;
    void ReceiveTresholdChanged(int32 index) override { m_changes.Add(index); }
    void ReceivePlayerTakeDamage(float amount, FVector, FVector) override { m_damage.Add(amount); }
    TArray<int32> m_changes;
    TArray<float> m_damage;
};

class AQPlayerTestPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQPlayerTestPawn, AQPawnPlayer)

public:
    // Both classes are chosen in the constructor, before the pawn creates its inventory or its hit
    // feedback. Set later, they could miss objects already made from the default classes.
    explicit AQPlayerTestPawn(const FObjectInitializer& init) : Super(init)
    {
        m_inventoryBlueprint = AQTestRecordingInventory::StaticClass();
        m_hudHitFeedbackBlueprint = UQTestHitFeedback::StaticClass();
    }
    // Gives null while the pawn has no inventory, and also when the inventory is not the recording
    // one.
    AQTestRecordingInventory* TestInventory() const { return Cast<AQTestRecordingInventory>(GetInventory()); }
};

class AQPlayerTestGameInfo : public AQTestGameInfo
{
    DECLARE_CLASS(AQPlayerTestGameInfo, AQTestGameInfo)

public:
    // Joining players get the test pawn through this default class. ServerPawn depends on it,
    // since its cast gives null for a pawn of another class.
    explicit AQPlayerTestGameInfo(const FObjectInitializer& init) : Super(init) { DefaultPawnClass = AQPlayerTestPawn::StaticClass(); }
    bool AllowCheats(APlayerController*) override { return m_allowCheats; }
    bool m_allowCheats = false;
};
}

namespace
{
// Writes down the item-activated events it hears.
class UQTestCarryHandsAnim : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQTestCarryHandsAnim, UQAnimGraphInstance)

public:
    using Super::Super;
    // Each event becomes one line of text, so a test can compare a whole list at once. A null
    // actor, which is how empty hands are reported, is written as "none", as in "none 0.0 off=0
    // fury=0".
    void OnItemActivated(AQEquippableActor* actor, float activationTime, bool inOffHand, bool isFuryWeapon) override
    {
        m_events.Add(FString::Printf("%s %.1f off=%d fury=%d", actor ? *actor->GetName() : TEXT("none"), activationTime, inOffHand ? 1 : 0,
                                     isFuryWeapon ? 1 : 0));
    }
    TArray<FString> m_events;
};
}  // namespace

IMPLEMENT_CLASS(UQTestCarryHandsAnim, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestMoneyItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestHealthItem, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestRecordingInventory, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestHitFeedback, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQPlayerTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQPlayerTestGameInfo, "/Script/RKGameTests", CLASS_None)

class QPawnPlayerTest : public FQPawnTest
{
protected:
    // The game mode class and the settings callback are stored here and used when a server starts.
    // The callback reads m_withItemClasses at that moment, so a test can still change the flag
    // between SetUp and StartServer.
    void SetUp() override
    {
        FQPawnTest::SetUp();
        m_gameModeClass = AQPlayerTestGameInfo::StaticClass();
        m_setUpWorldSettings = [this](AQWorldSettings& settings) {
            if (m_withItemClasses)
            {
                settings.m_moneyInventoryBlueprintPtr = UQTestMoneyItem::StaticClass();
                settings.m_healthInventoryBlueprintPtr = UQTestHealthItem::StaticClass();
            }
        };
    }
    // A client's map names the same item classes.
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FQPawnTest::PopulateWorld(world, bServer);
        // The server's settings are filled by the callback from SetUp. Going on here for the
        // server as well would replace them with a second settings actor.
        if (bServer || !m_withItemClasses) return;
        FActorSpawnParameters params;
        params.Name = FName("QClientWorldSettings");
        AQWorldSettings* settings = world->SpawnActor<AQWorldSettings>(params);
        ASSERT_NE(settings, nullptr);
        settings->m_moneyInventoryBlueprintPtr = UQTestMoneyItem::StaticClass();
        settings->m_healthInventoryBlueprintPtr = UQTestHealthItem::StaticClass();
        // The world finds its settings through its persistent level, so the new actor has no
        // effect until this pointer names it. Without the classes, the client's copy of a pawn
        // could not count its own money.
        world->PersistentLevel->WorldSettings = settings;
    }
    // The controller must exist, as it is used without a check. The result is null when the
    // controller has no pawn or one of another class.
    AQPlayerTestPawn* ServerPawn(int32 client) const { return Cast<AQPlayerTestPawn>(ServerControllerOf(client)->GetPawn()); }
    AQPlayerTestPawn* ClientPawn(int32 client) const { return FindClientCopy(client, ServerPawn(client)); }
    // The pawn's inventory with money on the server.
    AQTestRecordingInventory* GiveMoney(AQPlayerTestPawn* pawn, int32 amount)
    {
        // The inventory is spawned when there is none yet, so a second call adds to the same purse
        // and does not replace it.
        if (!pawn->GetInventory()) pawn->SpawnInventory();
        pawn->GiveAsp(amount);
        return pawn->TestInventory();
    }
    bool m_withItemClasses = true;
};

TEST_F(QPawnPlayerTest, AJoiningPlayersPawnTakesASlotAndGoesFirstUntilTheClientHasIt)
{
    StartServer(1);
    AQPlayerTestPawn* joined = ServerPawn(0);
    ASSERT_NE(joined, nullptr);
    // The highest id stands for "no slot", so anything else means that the pawn was given one on
    // joining.
    EXPECT_NE(joined->GetReplicationID(), Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT);
    ASSERT_NE(ClientPawn(0), nullptr);
    // the client's acknowledgement comes back with its next packets
    TickFrames(2);

    UActorChannel* channel = ServerConnectionOf(0)->FindActorChannel(joined);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->bSpawnAcked);
    // once acknowledged, the engine's priority: NetPriority (3 for pawns) times the time waited
    EXPECT_FLOAT_EQ(joined->GetNetPriority(FVector::ZeroVector, FVector::ZeroVector, nullptr, channel, 2.0f, false), 6.0f);
    // Without a channel the client can't have the pawn yet, so the fixed top value is returned. It
    // is not multiplied by the time waited: it is the same 9999 for 2 seconds here and for 1
    // second below.
    EXPECT_FLOAT_EQ(joined->GetNetPriority(FVector::ZeroVector, FVector::ZeroVector, nullptr, nullptr, 2.0f, false), 9999.0f);

    // a pawn whose open is still on its way
    Network().SetDelay(0.5);
    // Spawned after the delay is set, so that the opening of its channel is held up on the way to
    // the client.
    AQPlayerTestPawn* late = SpawnReplicated<AQPlayerTestPawn>(FVector(200.0f, 0.0f, 100.0f));
    Tick();
    UActorChannel* lateChannel = ServerConnectionOf(0)->FindActorChannel(late);
    ASSERT_NE(lateChannel, nullptr);
    EXPECT_FALSE(lateChannel->bSpawnAcked);
    EXPECT_FLOAT_EQ(late->GetNetPriority(FVector::ZeroVector, FVector::ZeroVector, nullptr, lateChannel, 1.0f, false), 9999.0f);
    // With 0.5 seconds of delay in each direction, the opening and its acknowledgement need about
    // one second. The 1.5 seconds leave some room, and after them the priority falls to 3 times 1.
    AdvanceSeconds(1.5f);
    EXPECT_TRUE(lateChannel->bSpawnAcked);
    EXPECT_FLOAT_EQ(late->GetNetPriority(FVector::ZeroVector, FVector::ZeroVector, nullptr, lateChannel, 1.0f, false), 3.0f);
}

TEST_F(QPawnPlayerTest, AnUnacknowledgedPlayerPawnGoesBeforeEverythingElseWhenTheBudgetIsShort)
{
    StartServer(1);
    UNetConnection* connection = ServerConnectionOf(0);
    TArray<ANetTestActor*> crowd;
    for (int32 i = 0; i < 5; ++i) crowd.Add(SpawnReplicated<ANetTestActor>(FVector(100.0f + 10.0f * i, 0.0f, 0.0f)));
    // The player pawn is spawned last, so the order of spawning can't be what puts it ahead of the
    // five actors.
    AQPlayerTestPawn* arriving = SpawnReplicated<AQPlayerTestPawn>(FVector(300.0f, 0.0f, 100.0f));
    // room for one actor this frame: the first one sent uses the frame's budget up
    connection->CurrentNetSpeed = 1;
    // Clearing the count removes any credit or debt left from joining. With a speed of 1 almost
    // nothing is added during the frame, so the first actor sent already puts the connection over
    // its limit.
    connection->QueuedBits = 0;
    Tick();
    EXPECT_NE(FindClientCopy(0, arriving), nullptr);
    for (ANetTestActor* actor : crowd) EXPECT_EQ(FindClientCopy(0, actor), nullptr);
    // the rest follow as the budget allows
    connection->CurrentNetSpeed = 0;
    // With the low speed gone, one tick is enough for the whole crowd. Actors passed over in the
    // frame before were put off, not lost.
    Tick();
    for (ANetTestActor* actor : crowd) EXPECT_NE(FindClientCopy(0, actor), nullptr);
}

TEST_F(QPawnPlayerTest, GiveAspOnTheServerAddsAndRemovesMoneyItems)
{
    StartServer(1);
    AQPlayerTestPawn* pawn = ServerPawn(0);
    AQTestRecordingInventory* inventory = GiveMoney(pawn, 80);
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(pawn->GetAspAmount(), 80);

    // A negative amount turns into a removal of its positive size: 80 - 50 leaves 30, and the
    // inventory is asked to remove 50.
    pawn->GiveAsp(-50);
    EXPECT_EQ(pawn->GetAspAmount(), 30);
    EXPECT_EQ(inventory->m_lastRemoveQuantity, 50);
    EXPECT_TRUE(inventory->m_lastRemoveActivatesNext);

    // nothing to remove past the stack, and the most negative amount does not overflow
    pawn->GiveAsp(MIN_int32);
    // The positive counterpart of MIN_int32 does not fit in an int32, so the request is held at
    // MAX_int32. The inventory then takes just the 30 that are there and the amount ends at 0.
    EXPECT_EQ(inventory->m_lastRemoveQuantity, MAX_int32);
    EXPECT_EQ(pawn->GetAspAmount(), 0);

    // a stack never wraps, and holds no more than its record carries
    pawn->GiveAsp(MAX_int32);
    pawn->GiveAsp(5);
    // 65535 is the largest value of 16 unsigned bits. The 5 added to the full stack are dropped;
    // had the count wrapped, it would read 4.
    EXPECT_EQ(pawn->GetAspAmount(), 65535);

    // 0 does nothing
    inventory->m_lastRemoveQuantity = -1;
    pawn->GiveAsp(0);
    EXPECT_EQ(inventory->m_lastRemoveQuantity, -1);
}

TEST_F(QPawnPlayerTest, WithoutAMoneyClassGiveAspWarnsAndZeroStaysSilent)
{
    // This has to come before StartServer, because the world settings are filled while the server
    // starts.
    m_withItemClasses = false;
    StartServer(1);
    AQPlayerTestPawn* pawn = ServerPawn(0);
    pawn->SpawnInventory();
    // The capture starts after the set-up, so the count below covers just the calls under test.
    FLogCapture capture;
    pawn->GiveAsp(0);
    // An amount of 0 returns before the money class is looked up, so the missing class goes
    // unmentioned. The next call, with 10, does get that far and warns.
    EXPECT_EQ(capture.Count("No ASP blueprint"), 0);
    pawn->GiveAsp(10);
    EXPECT_TRUE(capture.Contains(FString::Printf("No ASP blueprint specified for AQPawn. %s", *pawn->GetName())));
    // The getters answer 0 when their class is missing and log a warning of their own, so callers
    // get a usable number in place of a failure.
    EXPECT_EQ(pawn->GetAspAmount(), 0);
    EXPECT_TRUE(capture.Contains("AQPawnPlayer::GetAspAmount: No ASP blueprint specified for AQWorldSettings"));
    EXPECT_EQ(pawn->GetHealthPackCount(), 0);
    EXPECT_TRUE(capture.Contains("AQPawnPlayer::GetHealthPackCount: No health pack blueprint specified for AQWorldSettings"));
}

TEST_F(QPawnPlayerTest, AClientPaysWithItsMoneyButCanNotMintAnyWithoutCheats)
{
    StartServer(1);
    AQPlayerTestPawn* pawn = ServerPawn(0);
    GiveMoney(pawn, 100);
    // A few frames let the inventory and its money reach the client before its copy of the pawn is
    // used.
    TickFrames(3);
    AQPlayerTestPawn* copy = ClientPawn(0);
    ASSERT_NE(copy, nullptr);

    // a charge arrives and is taken from the server's inventory, not from the client's copy
    copy->GiveAsp(-30);
    TickFrames(3);
    EXPECT_EQ(pawn->GetAspAmount(), 70);

    FLogCapture capture;
    // The direction of the amount decides: the charge of 30 above was accepted, while a positive
    // amount from a client is turned down and the sum stays at 70.
    copy->GiveAsp(1000000);
    TickFrames(3);
    EXPECT_EQ(pawn->GetAspAmount(), 70);
    EXPECT_EQ(copy->GetAspAmount(), 70) << "the client sees the server's purse";
    EXPECT_TRUE(capture.Contains("a client can not grant itself money"));
    EXPECT_NE(ServerConnectionOf(0), nullptr);  // refused, not dropped

    // The permission is asked of the server's game mode, so changing it there is enough. The same
    // kind of call now goes through, and 70 becomes 75.
    Cast<AQPlayerTestGameInfo>(GameMode())->m_allowCheats = true;
    copy->GiveAsp(5);
    TickFrames(3);
    EXPECT_EQ(pawn->GetAspAmount(), 75);
}

TEST_F(QPawnPlayerTest, LeavingAVehicleActsOnlyForTheCallersOwnPawnInThatVehicle)
{
    StartServer(2);
    AQPlayerTestPawn* first = ServerPawn(0);
    AQPlayerTestPawn* second = ServerPawn(1);
    AQVehicle* vehicle = SpawnReplicated<AQVehicle>(FVector(500.0f, 500.0f, 100.0f));
    AQVehicle* otherVehicle = SpawnReplicated<AQVehicle>(FVector(-500.0f, 500.0f, 100.0f));
    vehicle->SetupSeat(QVS_Driver, {}, false, false);
    otherVehicle->SetupSeat(QVS_Driver, {}, false, false);
    // the seat bookkeeping stands in for entering
    ASSERT_TRUE(vehicle->TakeSeat(first, QVS_Driver));
    ASSERT_TRUE(otherVehicle->TakeSeat(second, QVS_Driver));
    TickFrames(3);
    // Client 0 needs its own copies of both pawns and both vehicles, because the calls below pass
    // them as arguments and the server has to resolve each one to its own object.
    AQPlayerTestPawn* firstOnClient0 = FindClientCopy(0, first);
    AQPlayerTestPawn* secondOnClient0 = FindClientCopy(0, second);
    AQVehicle* vehicleOnClient0 = FindClientCopy(0, vehicle);
    AQVehicle* otherOnClient0 = FindClientCopy(0, otherVehicle);
    ASSERT_TRUE(firstOnClient0 && secondOnClient0 && vehicleOnClient0 && otherOnClient0);

    FLogCapture capture;
    // another player's pawn named as the one to leave
    firstOnClient0->ServerLeaveVehicle(otherOnClient0, secondOnClient0);
    // a vehicle the caller is not in
    firstOnClient0->ServerLeaveVehicle(otherOnClient0, firstOnClient0);
    TickFrames(3);
    // Both refused calls leave the seats as they were. The first names a pawn that is not the
    // caller's, the second the caller's own pawn with a vehicle it is not in, and each logs its
    // own reason.
    EXPECT_EQ(second->m_vehicleDriving.Get(), otherVehicle);
    EXPECT_EQ(first->m_vehicleDriving.Get(), vehicle);
    EXPECT_TRUE(capture.Contains("only its own pawn may leave"));
    EXPECT_TRUE(capture.Contains(FString::Printf("%s is not in %s", *first->GetName(), *otherVehicle->GetName())));

    firstOnClient0->ServerLeaveVehicle(vehicleOnClient0, firstOnClient0);
    TickFrames(3);
    EXPECT_EQ(first->m_vehicleDriving.Get(), nullptr);
    // The accepted call reached this vehicle once. The 0 on the other vehicle shows that the
    // refused calls were stopped before any request was made to it.
    EXPECT_EQ(vehicle->m_leaveRequests, 1);
    EXPECT_EQ(otherVehicle->m_leaveRequests, 0);
}

TEST_F(QPawnPlayerTest, ALeaveRequestWithoutAVehicleDropsTheSender)
{
    StartServer(1);
    AQPlayerTestPawn* copy = ClientPawn(0);
    ASSERT_NE(copy, nullptr);
    // A missing vehicle is treated more strictly than a wrong one. The wrong pawn or vehicle in
    // the test above was refused and the player stayed, whereas here the connection is closed.
    copy->ServerLeaveVehicle(nullptr, copy);
    TickFrames(3);
    EXPECT_EQ(ServerConnectionOf(0), nullptr);
}

TEST_F(QPawnPlayerTest, ActivateHealthTakesTheFirstHealthPackUnlessAConsumableIsHeld)
{
    StartServer(1);
    AQPlayerTestPawn* pawn = ServerPawn(0);
    pawn->SpawnInventory();
    AQInventory* inventory = pawn->GetInventory();
    // The inventory exists but holds no health pack, so the call has nothing to pick and must
    // leave the hand empty.
    pawn->ActivateHealth();  // no health items
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), nullptr);

    UQInventoryItem* pack = inventory->AddInventoryItemFromClass(UQTestHealthItem::StaticClass(), 2, false, false, 0, false);
    ASSERT_NE(pack, nullptr);
    // The count is the quantity in the stack: one item holding 2 gives 2.
    EXPECT_EQ(pawn->GetHealthPackCount(), 2);
    // A pack that says it can't be consumed is not put in the hand. Once the refusal is lifted,
    // the same call activates it.
    Cast<UQTestHealthItem>(pack)->m_refuse = true;
    pawn->ActivateHealth();
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), nullptr);
    Cast<UQTestHealthItem>(pack)->m_refuse = false;
    pawn->ActivateHealth();
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), pack);

    // another consumable already in hand stays there
    UQInventoryItem* other = inventory->AddInventoryItemFromClass(UQInventoryItem_Consumable::StaticClass(), 1, false, false, 0, false);
    // This item is a plain consumable, not one of the health class. ActivateHealth leaves it in
    // place, so what counts is that the held item is a consumable of some kind.
    inventory->SetActiveItem(other, -1, true, false);
    pawn->ActivateHealth();
    EXPECT_EQ(inventory->GetActiveItem(QIST_MainHand), other);
}

TEST_F(QPawnPlayerTest, TheCarriedActorStopsReplicatingMovementAndIsIgnoredByQueries)
{
    StartServer(0);
    AQPlayerTestPawn* pawn = SpawnPawn<AQPlayerTestPawn>();
    AActor* box = SpawnReplicated<ANetTestActor>(FVector(100.0f, 0.0f, 0.0f));
    AActor* crate = SpawnReplicated<ANetTestActor>(FVector(200.0f, 0.0f, 0.0f));
    // Both actors must replicate their movement to begin with, or switching it off and on again
    // would not be visible.
    box->SetReplicateMovement(true);
    crate->SetReplicateMovement(true);

    pawn->SetCarriedActor(box);
    pawn->SetCarriedActor(box);  // the same again changes nothing
    EXPECT_FALSE(box->ReplicatesTransformThroughChannel());
    EXPECT_EQ(pawn->GetCarriedActor(), box);
    FCollisionQueryParams params;
    pawn->AddCollisionIgnoreActors(params);
    EXPECT_TRUE(params.IsActorIgnored(FCollisionQueryParams::GetObjectId(box)));

    pawn->SetCarriedActor(crate);
    // Swapping directly from one actor to the next has to give the old one its movement
    // replication back before it is forgotten, although no empty state lay between them.
    EXPECT_TRUE(box->ReplicatesTransformThroughChannel());
    EXPECT_FALSE(crate->ReplicatesTransformThroughChannel());

    // The carried actor is destroyed while still held. The getter then gives null, and clearing
    // the carried actor afterwards must cope with the earlier one being gone.
    crate->Destroy();
    EXPECT_EQ(pawn->GetCarriedActor(), nullptr);
    pawn->SetCarriedActor(nullptr);
    EXPECT_EQ(pawn->GetCarriedActor(), nullptr);
}

TEST_F(QPawnPlayerTest, ACarryChangeWithNothingDrawnTellsTheAnimationTheHandsAreEmpty)
{
    StartServer(0);
    AQPlayerTestPawn* pawn = SpawnPawn<AQPlayerTestPawn>();
    AActor* box = SpawnReplicated<ANetTestActor>(FVector(100.0f, 0.0f, 0.0f));
    AActor* crate = SpawnReplicated<ANetTestActor>(FVector(200.0f, 0.0f, 0.0f));
    // The recording instance is set before the first carry change, so that an event sent too early
    // would be caught as well.
    pawn->GetMesh()->SetAnimInstanceClass(UQTestCarryHandsAnim::StaticClass());
    UQTestCarryHandsAnim* anim = Cast<UQTestCarryHandsAnim>(pawn->GetMesh()->GetAnimInstance());
    ASSERT_NE(anim, nullptr);

    // without an inventory nothing is known of the hands
    ASSERT_EQ(pawn->GetInventory(), nullptr);
    pawn->SetCarriedActor(box);
    pawn->SetCarriedActor(nullptr);
    EXPECT_TRUE(anim->m_events.IsEmpty());
    pawn->SpawnInventory();
    AQInventory* inventory = pawn->GetInventory();
    ASSERT_NE(inventory, nullptr);

    // The same change as before the inventory was spawned is now announced, with no actor, the
    // main hand and a time of 0. The inventory is what lets the pawn know that nothing is drawn.
    pawn->SetCarriedActor(box);
    EXPECT_EQ(anim->m_events, TArray<FString>{"none 0.0 off=0 fury=0"});
    pawn->SetCarriedActor(box);  // no change: no event
    EXPECT_EQ(anim->m_events.Num(), 1);

    // a drawn item keeps its pose: nothing is said
    FActorSpawnParameters params;
    params.Owner = pawn;
    params.Instigator = pawn;
    AQEquippableActor* sword = ServerWorld()->SpawnActor<AQEquippableActor>(AQEquippableActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_TRUE(inventory->SetActiveItemActor(QIST_MainHand, sword));
    // Going from box to crate is a real change, yet the number of events stays at 1, because the
    // main hand now holds the sword.
    pawn->SetCarriedActor(crate);
    EXPECT_EQ(anim->m_events.Num(), 1);

    // emptied again, letting go is told too
    ASSERT_TRUE(inventory->SetActiveItemActor(QIST_MainHand, nullptr));
    pawn->SetCarriedActor(nullptr);
    // The outer parentheses keep the macro from splitting its arguments at the comma in the list.
    // The single-entry list further up needs none.
    EXPECT_EQ(anim->m_events, (TArray<FString>{"none 0.0 off=0 fury=0", "none 0.0 off=0 fury=0"}));
}

TEST_F(QPawnPlayerTest, TheFlashlightIsTheServersAndReachesEveryoneButItsOwner)
{
    StartServer(2);
    AQPlayerTestPawn* pawn = ServerPawn(0);
    AQPlayerTestPawn* own = ClientPawn(0);
    AQPlayerTestPawn* seen = FindClientCopy(1, pawn);
    ASSERT_TRUE(own && seen);
    // The call is made on the owning client's copy, since a server call needs an owning connection
    // to travel over.
    own->ServerToggleFlashLight(true);
    TickFrames(3);
    EXPECT_TRUE(pawn->IsFlashLightActive());
    EXPECT_EQ(pawn->m_flashLightEvents, 1);
    EXPECT_TRUE(seen->IsFlashLightActive());
    EXPECT_EQ(seen->m_flashLightEvents, 1);
    // The owner's copy keeps the old state and gets no event. Code on the owning client can't
    // learn the state of the light from this replicated value.
    EXPECT_FALSE(own->IsFlashLightActive());
    EXPECT_EQ(own->m_flashLightEvents, 0);
}

TEST_F(QPawnPlayerTest, ServerSideReloadsRunAtOnceAndARepairableWeaponAsksForTheRepair)
{
    StartServer(1);
    AQPlayerTestPawn* pawn = ServerPawn(0);
    AQTestWeapon* weapon = GiveWeapon(pawn, QIST_MainHand);
    weapon->AddShootingComponent();
    // the server's controller of a remote player is not local: no action queue
    pawn->ReloadActiveWeapons();
    // The reload reached the weapon within the call itself, with no tick in between.
    EXPECT_EQ(weapon->m_reloadRequests, 1);
    EXPECT_EQ(pawn->m_repairProcessEvents, 0);
    // The weapon now reports that it can be repaired, and the same reload call leads to the repair
    // event. The weapon's state picks the branch, not the caller.
    weapon->m_canBeRepaired = true;
    pawn->ReloadActiveWeapons();
    EXPECT_EQ(pawn->m_repairProcessEvents, 1);
    auto* queue = Cast<AQPlayerController>(ServerControllerOf(0))->m_actionQueueComponent;
    ASSERT_NE(queue, nullptr);
    // The controller does have a queue component, so the empty queue shows that the pawn went past
    // it and not that there was nothing to use.
    EXPECT_FALSE(queue->HasPendingAction());
}

TEST_F(QPawnPlayerTest, TheHitFeedbackStepsOneBandPerTick)
{
    StartServer(0);
    AQPlayerTestPawn* pawn = SpawnPawn<AQPlayerTestPawn>();
    auto* feedback = Cast<UQTestHitFeedback>(pawn->GetHUDHitFeedback());
    ASSERT_NE(feedback, nullptr);
    // registered with the pawn: initialised, level 0 announced
    EXPECT_TRUE(feedback->IsRegistered());
    EXPECT_EQ(feedback->m_changes, TArray<int32>{0});
    feedback->m_changes.Reset();
    feedback->m_opacityThreshholds = {0.25f, 0.5f, 0.75f};
    // With a fading speed of 0 the opacity stays at 0.9 through the three steps, so that only the
    // index moves.
    feedback->SetOpacityReduceSpeed(0.0f);
    feedback->SetCurrentBloodOpacity(0.9f);  // sets the level at once (3 bands at or below)
    feedback->SetCurrentThresholdIndex(0);
    feedback->StepFeedback(0.1f);
    feedback->StepFeedback(0.1f);
    feedback->StepFeedback(0.1f);
    // Setting 0.9, which is above all three thresholds, announces 3 at once. Putting the index
    // back to 0 adds no entry, and the steps then announce 1 and 2. The third step adds nothing,
    // as 2 is the last index of the three thresholds.
    EXPECT_EQ(feedback->m_changes, (TArray<int32>{3, 1, 2}));

    // fading back down, one band at a time
    feedback->SetOpacityReduceSpeed(10.0f);
    feedback->StepFeedback(0.1f);
    // A speed of 10 over 0.1 seconds takes off 1.0, more than the 0.9 there was, and the opacity
    // is held at 0 instead of going negative.
    EXPECT_FLOAT_EQ(feedback->GetCurrentBloodOpacity(), 0.0f);
    feedback->StepFeedback(0.1f);
    feedback->StepFeedback(0.1f);
    // The opacity fell to 0 in one step, but the index still passes through 1 on its way from 2 to
    // 0, so no level is skipped.
    EXPECT_EQ(feedback->m_changes, (TArray<int32>{3, 1, 2, 1, 0}));
    EXPECT_EQ(feedback->GetCurrentThresholdIndex(), 0);

    // an index left outside the bands reads nothing outside them
    feedback->SetCurrentThresholdIndex(17);
    feedback->StepFeedback(0.1f);
    feedback->SetCurrentThresholdIndex(-5);
    feedback->StepFeedback(0.1f);
    // Neither 17 nor -5 leads to a new announcement, so the list still has its five entries.
    EXPECT_EQ(feedback->m_changes.Num(), 5);

    pawn->TriggerHUDFeedbackEvent(12.0f, FVector::ZeroVector, FVector::ZeroVector);
    EXPECT_EQ(feedback->m_damage, TArray<float>{12.0f});
}

TEST_F(QPawnPlayerTest, OnTheDedicatedServerTheDamageAudioStaysIdleAndTheDamageAddsUp)
{
    StartServer(1);
    AQPlayerTestPawn* pawn = ServerPawn(0);
    // Both parameters are given so that the audio has something to drive. Their absence can then
    // not be the reason why it stays idle.
    pawn->m_damageParameter = NewObject<UQAudioParameter>(pawn);
    pawn->m_healthDamageParameter = NewObject<UQAudioParameter>(pawn);
    // The loss is broadcast directly, without changing the health, so the test covers just the
    // pawn's reaction to the event.
    pawn->m_pawnHealth->OnHealthLostDelegate.Broadcast(10.0f);
    pawn->m_pawnHealth->OnHealthLostDelegate.Broadcast(5.0f);
    TickFrames(3);
    EXPECT_EQ(pawn->m_damageAudioUpdates, 0);
    // The two losses add up, 10 + 5 = 15, and the sum is still there after three frames on the
    // server.
    EXPECT_FLOAT_EQ(pawn->GetDamageThisFrame(), 15.0f);
}

TEST_F(QPawnPlayerTest, ThePlayersCharacterClassChoosesTheLineOfAPerClassVoiceLine)
{
    StartServer(1);
    AQPlayerTestPawn* pawn = ServerPawn(0);
    ASSERT_NE(pawn, nullptr);
    UQVoiceLinePlayerClass* perClass = NewObject<UQVoiceLinePlayerClass>(GetTransientPackage());
    TArray<UQVoiceLine*> lines;
    // The place of a line in this array is the class index used below: 0 Berserker, 1 Speeder, 2
    // VuroRiz, 3 Support.
    for (int32 i = 0; i < 4; ++i) lines.Add(NewObject<UQVoiceLineUnique>(GetTransientPackage(), UQVoiceLineUnique::StaticClass(), FName(*FString::Printf("VO_PerClass%d", i))));
    perClass->m_voiceLineBerserker = lines[0];
    perClass->m_voiceLineSpeeder = lines[1];
    perClass->m_voiceLineVuroRiz = lines[2];
    perClass->m_voiceLineSupport = lines[3];
    // The list of considered lines is needed for the call and then dropped. The tests look at the
    // chosen line alone.
    auto select = [&](UQPlayVoiceLinesComponent* component) {
        TArray<UQVoiceLine*> considered;
        return perClass->SelectLineToPlay(component, considered);
    };
    AQPlayerController* controller = Cast<AQPlayerController>(pawn->GetController());
    ASSERT_NE(controller, nullptr);

    // without a player class component the pawn has no class
    EXPECT_EQ(pawn->GetPlayerClass(), 4);
    EXPECT_EQ(select(pawn->GetPlayVoiceLineComponent()), nullptr);

    // content gives player pawns their class component; the class comes through the pawn
    UQPlayerCharacterClassComponent* classComponent =
        NewObject<UQPlayerCharacterClassComponent>(pawn, UQPlayerCharacterClassComponent::StaticClass(), FName("CharacterClass"));
    classComponent->RegisterComponent();
    pawn->m_characterClassComponent = classComponent;
    const struct
    {
        const char* className;
        int32 index;
    } cases[] = {{"Berserker", 0}, {"Speeder", 1}, {"VuroRiz", 2}, {"Support", 3}, {"Medic", 4}};
    // One component is switched from class to class, so each round also shows that the earlier
    // class leaves no trace. "Medic" is not among the known names and gives 4 again.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.className);
        pawn->SetPawnClass(FName(c.className));
        EXPECT_EQ(pawn->GetPlayerClass(), c.index);
        // The index has to be checked first, since 4 would read past the end of the four lines.
        UQVoiceLine* expected = c.index < 4 ? lines[c.index] : nullptr;
        EXPECT_EQ(select(pawn->GetPlayVoiceLineComponent()), expected);
        // the player's radio on the controller speaks with the pawn's class too
        EXPECT_EQ(select(controller->m_playRadioVoiceLinesComponent), expected);
    }

    // a class component that is not a player one gives no class
    UQCharacterClassComponent* plain = NewObject<UQCharacterClassComponent>(pawn, UQCharacterClassComponent::StaticClass(), FName("PlainClass"));
    // "Speeder" is a name the player component accepts, so the 4 below comes from the type of the
    // component and not from an unknown name.
    plain->SetCurrentClass(FName("Speeder"));
    pawn->m_characterClassComponent = plain;
    EXPECT_EQ(pawn->GetPlayerClass(), 4);
    // The player component is put back, so the pawn does not end the test pointing at the plain
    // one.
    pawn->m_characterClassComponent = classComponent;
}
