// The support fury from its owning client, on one server with two clients: the thrower's attack puts
// the bottle in hand and throws it there, the server takes the start against its own state and gives
// a used-up bottle back, and both clients see the hands come back. Refused
// starts change nothing; a bottle put away before it leaves the hand gives the controls back.
#include "RKGame/Inventory/FurySupportTestSupport.h"
#include "RKGame/Pawn/QPawnTestSupport.h"

#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerState.h"
#include "Inventory/QEquippableActor_FurySupport.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Pawn/Component/QRageComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "Weapons/Components/QWeaponComponentThrowing.h"

#include <functional>

namespace
{
// A player of a class without fury skills: every fury is allowed.
class AQSupportThrowerPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQSupportThrowerPawn, AQPawnPlayer)
public:
    // The component is created in the constructor so that it already exists when
    // PostInitializeComponents fills it.
    explicit AQSupportThrowerPawn(const FObjectInitializer& init) : Super(init)
    {
        m_classComponent = CreateDefaultSubobject<UQPlayerCharacterClassComponent>("CharacterClass");
    }
    static void DeclareReflection(FClassBuilder& c) { c.Property("m_classComponent", &AQSupportThrowerPawn::m_classComponent, CPF_InstancedReference); }
    void PostInitializeComponents() override
    {
        Super::PostInitializeComponents();
        // One entry is added and left at its defaults apart from its name. m_appliedClass carries
        // the same name, so the two must change together or the applied class names no entry.
        FQPlayerCharacterClassData& data = m_classComponent->m_classMeshes.Emplace_GetRef();
        data.m_className = FName("Medic");
        m_classComponent->m_appliedClass = FName("Medic");
    }
    QE_TeamIndex GetTeamIndex() const override { return QTI_TeamPlayers; }
    UQPlayerCharacterClassComponent* m_classComponent = nullptr;
};

// What the player holds before the attack.
class UQSupportHandsItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQSupportHandsItem, UQInventoryItem_Weapon)
public:
    explicit UQSupportHandsItem(const FObjectInitializer& init) : Super(init)
    {
        // This item shares the main hand slot with the test bottle. Drawing one therefore
        // displaces the other, and the tests read the held actor to tell whether a throw has begun
        // or ended.
        m_activeItemActor = AQTestWeapon::StaticClass();
        m_slotType = QIST_MainHand;
    }
};
}  // namespace

IMPLEMENT_CLASS(AQSupportThrowerPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQSupportHandsItem, "/Script/RKGameTests", CLASS_None)

namespace
{
// With two bottles, the case that uses one up takes the stack from 2 to 1 and the give-back
// returns it to 2. The stack never empties there, so m_bottleItem and its actor serve the next
// case too.
constexpr int32 SupportTestBottles = 2;

// Holds one throw scene seen from three machines. Plain members such as m_bottle and m_support are
// the server's objects, the m_own ones are client 0's copies and m_otherSupport is client 1's.
// SetUpSupport must run first in each test, inside ASSERT_NO_FATAL_FAILURE, because a failed
// ASSERT returns only from the helper and the test would go on with null pointers. PressFury then
// starts a throw on the thrower's machine, and Release stands in for the bottle leaving the hand.
class QEquippableActorFurySupportNetTest : public FQPawnTest
{
protected:
    // Client 0's player holds the hands item in the main hand and the support item drawn in the fury
    // slot, two bottles, in fury mode with rage; both clients' copies of his items (made from their
    // records) know their actors. The least delay since the last throw has passed.
    void SetUpSupport()
    {
        StartServer(2);
        TickFrames(3);
        // Both clients lose the pawn they joined with, but only client 0 is given a new one below.
        // Client 1 serves as the onlooker.
        for (int32 client = 0; client < 2; ++client)
            if (APawn* previous = ServerControllerOf(client)->GetPawn()) previous->Destroy();
        TickFrames(2);
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_pawn = ServerWorld()->SpawnActor<AQSupportThrowerPawn>(AQSupportThrowerPawn::StaticClass(), FVector(0.0f, 0.0f, 100.0f), FRotator::ZeroRotator,
                                                                 params);
        // The pawn is spawned 100 units up; without gravity it stays there however long a test
        // runs.
        m_pawn->GetCharacterMovement()->GravityScale = 0.0f;
        // Without replication the clients would get no copy of the pawn, and m_own could not be
        // found.
        m_pawn->SetReplicates(true);
        ServerControllerOf(0)->Possess(m_pawn);
        m_pawn->SpawnInventory();
        AQInventory* inventory = Inventory();
        ASSERT_NE(inventory, nullptr);
        m_handsItem = Cast<UQInventoryItem_Weapon>(inventory->AddInventoryItemFromClass(UQSupportHandsItem::StaticClass(), 1, false, false, 0, false));
        m_bottleItem = Cast<UQInventoryItem_Weapon>(
            inventory->AddInventoryItemFromClass(UQTestBottleItem::StaticClass(), SupportTestBottles, false, false, 0, false));
        m_furyItem = Cast<UQInventoryItem_Equippable>(inventory->AddInventoryItemFromClass(UQTestSupportItem::StaticClass(), 1, false, false, 0, false));
        ASSERT_TRUE(m_handsItem && m_bottleItem && m_furyItem);
        ASSERT_EQ(Bottles(), SupportTestBottles);
        // All three actors are spawned up front, the bottle included, so that the ticks below can
        // carry them to the clients before their copies are looked up.
        m_hands = Cast<AQTestWeapon>(m_handsItem->SpawnItemActor(ServerWorld(), FActorSpawnParameters()));
        m_bottle = Cast<AQTestBottle>(m_bottleItem->SpawnItemActor(ServerWorld(), FActorSpawnParameters()));
        m_support = Cast<AQTestSupport>(m_furyItem->SpawnItemActor(ServerWorld(), FActorSpawnParameters()));
        ASSERT_TRUE(m_hands && m_bottle && m_support);
        // The throwing component is activated separately on each machine: here for the server's
        // bottle, and further down for client 0's copy.
        m_bottle->ActivateComponentThrowing(m_bottle->m_throwing);
        // Rage is filled before fury mode is requested, so the request is not made with an empty
        // bar.
        m_pawn->m_rageComponent->m_currentRage = 50.0f;
        ASSERT_TRUE(m_pawn->m_rageComponent->TryActivateFuryMode());
        TickFrames(5);

        for (int32 client = 0; client < 2; ++client)
        {
            SCOPED_TRACE(client);
            AQInventory* copy = FindClientCopy(client, inventory);
            ASSERT_NE(copy, nullptr);
            for (UQInventoryItem_Equippable* item : TArray<UQInventoryItem_Equippable*>{m_handsItem, m_bottleItem, m_furyItem})
            {
                // Items are matched across machines by their unique ID. An item the client already
                // has is used as it is, so no second entry with the same ID is added.
                UQInventoryItem_Equippable* itemCopy = Cast<UQInventoryItem_Equippable>(copy->GetInventoryItemByUniqueID(item->m_uniqueItemID));
                if (!itemCopy)
                {
                    itemCopy = NewObject<UQInventoryItem_Equippable>(copy, item->GetClass());
                    itemCopy->m_uniqueItemID = item->m_uniqueItemID;
                    itemCopy->m_itemCount = item->m_itemCount;
                    copy->m_inventoryItems.Add(itemCopy);
                }
                AQEquippableActor* actorCopy = FindClientCopy(client, item->GetItemActor());
                ASSERT_NE(actorCopy, nullptr);
                // Links the client's actor to the client's own item, never to the server's,
                // although both live in the same process here.
                actorCopy->SetInventoryItem(itemCopy);
            }
        }
        m_ownBottle = FindClientCopy(0, m_bottle);
        m_ownSupport = FindClientCopy(0, m_support);
        m_otherSupport = FindClientCopy(1, m_support);
        m_ownBottle->ActivateComponentThrowing(m_ownBottle->m_throwing);

        // The hands go into the main hand slot and the support item into the fury slot, so drawing
        // the second leaves the first in place. The checks below confirm both on the client.
        ASSERT_TRUE(inventory->SetActiveItem(m_handsItem, -1, true, false));
        ASSERT_TRUE(inventory->SetActiveItem(m_furyItem, -1, true, false));
        // Waits a little longer than the support item's least delay of 1.0 s, so that the first
        // throw is not refused as too early.
        AdvanceSeconds(1.1f);
        m_own = FindClientCopy(0, m_pawn);
        ASSERT_NE(m_own, nullptr);
        ASSERT_TRUE(m_own->IsLocallyControlled());
        ASSERT_EQ(m_ownSupport->GetCurrentItemEquipState(), IES_Activated);
        ASSERT_EQ(OwnHeld(0), FindClientCopy(0, static_cast<AQEquippableActor*>(m_hands)));
        ASSERT_TRUE(m_own->m_rageComponent->IsFuryModeActive());
        ASSERT_GT(m_own->m_rageComponent->GetCurrentRage(), 0.0f);
        // The name becomes part of the refusal texts the tests look for. A missing player state
        // yields an empty string, which the next check turns into a clear failure.
        m_player = m_pawn->PlayerState ? m_pawn->PlayerState->GetHumanReadableName() : FString();
        ASSERT_FALSE(m_player.IsEmpty());
    }

    AQInventory* Inventory() const { return m_pawn->GetInventory(); }
    int32 Bottles() const { return Inventory()->GetInventoryItemCountByClass(UQTestBottleItem::StaticClass()); }
    // The main hand's actor of the player's inventory as client sees it.
    AQEquippableActor* OwnHeld(int32 client) const { return FindClientCopy(client, Inventory())->GetActiveItemActor(QIST_MainHand); }
    AQEquippableActor* ServerHeld() const { return Inventory()->GetActiveItemActor(QIST_MainHand); }
    // The throw holds the restriction on the thrower's machine.
    bool OwnRestricted(EQPlayerControlRestriction restriction) const
    {
        // Looks for the throw's own name among the holders, so another holder of the same
        // restriction does not count. It reads client 0's controller only.
        return Cast<AQPlayerController>(ClientController(0))->GetControlRestrictionHolders(restriction).Contains(AQEquippableActor_FurySupport::ThrowRestrictionsName);
    }
    // The thrower presses the fury input with rage enough for an attack.
    void PressFury()
    {
        // Rage is set on both copies: the thrower's own copy is the one that tries the attack, and
        // the server refuses a start when its own rage is 0.
        m_own->m_rageComponent->m_currentRage = 50.0f;
        m_pawn->m_rageComponent->m_currentRage = 50.0f;
        ASSERT_TRUE(m_own->m_rageComponent->TryActivateFuryAttack());
    }
    // The bottle leaves the hand on every machine, as the throwing component releases it there; the
    // server's copy uses one up when usesOne.
    void Release(bool usesOne, float animationLeft)
    {
        // The bottle is taken from the server's stack before the broadcasts, so whatever reacts to
        // the throw already sees the lower count.
        if (usesOne) Inventory()->RemoveInventoryItem(m_bottleItem, 1, false);
        // Only the server's bottle and the thrower's copy broadcast. Client 1's copy gets no
        // broadcast, so what client 1 shows has to come from the server.
        m_bottle->m_throwing->OnWeaponThrown.Broadcast(m_bottle, nullptr, animationLeft);
        m_ownBottle->m_throwing->OnWeaponThrown.Broadcast(m_ownBottle, nullptr, animationLeft);
    }

    AQSupportThrowerPawn* m_pawn = nullptr;
    AQSupportThrowerPawn* m_own = nullptr;
    UQInventoryItem_Weapon* m_handsItem = nullptr;
    UQInventoryItem_Weapon* m_bottleItem = nullptr;
    UQInventoryItem_Equippable* m_furyItem = nullptr;
    AQTestWeapon* m_hands = nullptr;
    AQTestBottle* m_bottle = nullptr;
    AQTestBottle* m_ownBottle = nullptr;
    AQTestSupport* m_support = nullptr;
    AQTestSupport* m_ownSupport = nullptr;
    AQTestSupport* m_otherSupport = nullptr;
    FString m_player;
};
}  // namespace

TEST_F(QEquippableActorFurySupportNetTest, AClientsThrowRunsOnTheServerAndGivesABottleBackOnlyWhenOneWasUsedUp)
{
    ASSERT_NO_FATAL_FAILURE(SetUpSupport());
    AQEquippableActor* ownHands = FindClientCopy(0, static_cast<AQEquippableActor*>(m_hands));
    AQEquippableActor* otherHands = FindClientCopy(1, static_cast<AQEquippableActor*>(m_hands));
    struct FCase
    {
        const char* m_name;
        bool m_usesOne;
    };
    // The first case goes from 2 to 1 and back to 2. The second stays at 2 throughout; a give-back
    // made without checking for use would show up there as 3.
    const FCase cases[] = {{"a throw that used a bottle up", true}, {"a throw that used none", false}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        m_log.Clear();
        ASSERT_NO_FATAL_FAILURE(PressFury());
        // These checks run before any tick, so they show what the thrower's machine does by
        // itself, without waiting for the server.
        EXPECT_TRUE(m_ownSupport->IsFuryAttackOccurring());
        EXPECT_TRUE(OwnRestricted(QCR_Aim));
        EXPECT_TRUE(OwnRestricted(QCR_ToggleInventory));
        EXPECT_EQ(OwnHeld(0), m_ownBottle) << "the thrower's hands switch at once";
        TickFrames(5);
        EXPECT_TRUE(m_support->IsFuryAttackOccurring()) << "the server took the start";
        EXPECT_EQ(ServerHeld(), m_bottle);
        // The test bottle only records StartFire and throws nothing, so it stays in the hand until
        // Release. Comparing the whole array also catches a second shot.
        EXPECT_EQ(m_ownBottle->m_fired, (TArray<EQFireInputType>{QFT_Primary})) << "thrown once drawn";
        EXPECT_EQ(OwnHeld(1), FindClientCopy(1, static_cast<AQEquippableActor*>(m_bottle))) << "the other player sees the bottle drawn";
        EXPECT_EQ(CountRefusals("LogQWeapon", "ServerStartSupportThrow", ""), 0) << *WarningText("LogQWeapon");

        // With 0.3 s of animation left, the server's throw must still be running right after this
        // call. The 0.5 s step below then takes it past the end.
        Release(c.m_usesOne, 0.3f);
        EXPECT_TRUE(m_support->IsFuryAttackOccurring()) << "until the throw animation ended";
        AdvanceSeconds(0.5f);
        EXPECT_FALSE(m_support->IsFuryAttackOccurring());
        EXPECT_FALSE(m_ownSupport->IsFuryAttackOccurring());
        EXPECT_FALSE(OwnRestricted(QCR_Aim));
        EXPECT_FALSE(OwnRestricted(QCR_ToggleInventory));
        EXPECT_EQ(Bottles(), SupportTestBottles) << "the server gave back what the throw used up, and no more";
        EXPECT_EQ(ServerHeld(), m_hands) << "the server followed the thrower's hands back";
        EXPECT_EQ(OwnHeld(0), ownHands);
        EXPECT_EQ(OwnHeld(1), otherHands) << "the other player sees the hands come back";
        EXPECT_FALSE(m_otherSupport->IsFuryAttackOccurring()) << "the other player's copy throws nothing itself";

        // Without the reset the next case would find two recorded shots and fail the comparison
        // with a single one.
        m_ownBottle->m_fired.Reset();
        AdvanceSeconds(1.1f);  // past the least delay for the next case
    }
}

TEST_F(QEquippableActorFurySupportNetTest, RefusedThrowStartsAreLoggedWithThePlayerAndChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(SetUpSupport());
    UQRageComponent* rage = m_pawn->m_rageComponent;
    struct FCase
    {
        const char* m_name;
        std::function<void()> m_arrange;
        std::function<void()> m_call;
        FString m_reason;  // empty: the call never reaches the server
        std::function<void()> m_undo;
    };
    // Calls the server function directly instead of using PressFury, which would refill the
    // server's rage and so spoil the case with none left.
    const auto own = [this] { m_ownSupport->ServerStartSupportThrow(); };
    // Each undo restores what its case changed, so that only one condition fails at a time. The
    // bottle case restores nothing and must stay last. The first case is sent by a client that
    // does not own the item, so the engine drops the call. The delay case expects only the text
    // after the elapsed seconds, as their number is not fixed.
    const FCase cases[] = {
        {"another player's copy of the item", [] {}, [this] { m_otherSupport->ServerStartSupportThrow(); }, FString(), [] {}},
        {"an item the server has put away", [this] { m_support->DeactivateItem(); }, own, FString::Printf("%s: item %s is not drawn", *m_player, *m_support->GetName()),
         [this] { ASSERT_TRUE(m_support->ActivateItem(m_pawn, QIST_Fury, true)); }},
        {"fury mode off on the server", [rage] { rage->DeactivateFuryMode(); }, own, FString::Printf("%s: fury mode is off on the server", *m_player),
         [rage] { ASSERT_TRUE(rage->TryActivateFuryMode()); }},
        // the server's rage ran out; its fury mode has not caught up yet
        {"no rage left on the server",
         [rage] {
             // With its tick stopped, the component cannot react to the empty rage by ending fury
             // mode, which would bring the other refusal reason instead.
             rage->SetComponentTickEnabled(false);
             rage->m_currentRage = 0.0f;
         },
         own, FString::Printf("%s: the server's rage is 0.00", *m_player),
         [rage] {
             // The rage is refilled before the tick is turned on again, so no tick sees fury mode
             // running on 0 rage.
             rage->m_currentRage = 50.0f;
             rage->SetComponentTickEnabled(true);
         }},
        {"inside the server's least delay", [this] { m_support->m_minThrowDelay = 600.0f; }, own, FString("s after the last throw (at least 600.000 s)"),
         [this] { m_support->m_minThrowDelay = 1.0f; }},
        {"no bottle on the server", [this] { Inventory()->RemoveInventoryItem(m_bottleItem, SupportTestBottles, false); }, own,
         FString::Printf("%s: the pawn holds no bottle", *m_player), [] {}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        c.m_arrange();
        // The counts are read after the arranging step, which may itself change them. In the last
        // case the bottles are already at 0, and the call must leave them there.
        const int32 bottles = Bottles();
        const float rageBefore = rage->GetCurrentRage();
        m_log.Clear();
        Send(c.m_call);
        // An empty reason expects no refusal at all, while any other expects exactly one with that
        // text.
        if (c.m_reason.IsEmpty())
            EXPECT_EQ(CountRefusals("LogQWeapon", "ServerStartSupportThrow", ""), 0) << "never reached the server";
        else
            EXPECT_EQ(CountRefusals("LogQWeapon", "ServerStartSupportThrow", c.m_reason), 1) << *WarningText("LogQWeapon");
        EXPECT_FALSE(m_support->IsFuryAttackOccurring());
        EXPECT_EQ(Bottles(), bottles);
        EXPECT_EQ(rage->GetCurrentRage(), rageBefore);
        EXPECT_EQ(ServerHeld(), m_hands);
        c.m_undo();
    }
    EXPECT_NE(ServerConnectionOf(0), nullptr) << "a few refusals leave the player connected";
}

TEST_F(QEquippableActorFurySupportNetTest, ABottlePutAwayBeforeItLeavesTheHandGivesTheControlsAndTheHandsBack)
{
    ASSERT_NO_FATAL_FAILURE(SetUpSupport());
    // The put-away is made on client 0's copy of the inventory, so the server learns of it only
    // through the network.
    AQInventory* own = FindClientCopy(0, Inventory());
    AQEquippableActor* ownHands = FindClientCopy(0, static_cast<AQEquippableActor*>(m_hands));
    struct FCase
    {
        const char* m_name;
        std::function<void()> m_putAway;
    };
    // The first case draws another item over the bottle. The second empties the slot, so there the
    // hands return only if ending the throw brings them back.
    const FCase cases[] = {
        {"the hands changed on the thrower's machine", [&] { own->SetActiveItem(ownHands->GetInventoryItem(), -1, true, true); }},
        {"the bottle was unequipped", [&] { own->ActivateNoneInventoryItem(QIST_MainHand, true, true); }},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ASSERT_NO_FATAL_FAILURE(PressFury());
        // The server must have taken the start before the bottle is put away, or the later check
        // that its copy ended would pass without a throw.
        TickFrames(5);
        ASSERT_TRUE(m_support->IsFuryAttackOccurring());
        ASSERT_TRUE(OwnRestricted(QCR_ToggleInventory));
        c.m_putAway();
        // No release has been broadcast yet, so the put-away alone has to end the throw on both
        // machines within these ticks.
        TickFrames(10);
        EXPECT_FALSE(m_ownSupport->IsFuryAttackOccurring());
        EXPECT_FALSE(m_support->IsFuryAttackOccurring()) << "the server's copy ends too: fury mode may end again";
        EXPECT_FALSE(OwnRestricted(QCR_Aim));
        EXPECT_FALSE(OwnRestricted(QCR_ToggleInventory));
        EXPECT_EQ(OwnHeld(0), ownHands) << "the hands came back";
        EXPECT_EQ(ServerHeld(), m_hands);
        EXPECT_EQ(Bottles(), SupportTestBottles) << "no bottle used, none made";
        // a late release of that bottle ends nothing more
        Release(false, 0.0f);
        // The late release had 0.0 s of animation left, so two ticks are enough for a wrong
        // reaction to show in the hands.
        TickFrames(2);
        EXPECT_EQ(OwnHeld(0), ownHands);
        AdvanceSeconds(1.1f);
    }
}

TEST_F(QEquippableActorFurySupportNetTest, ASupportItemThatGoesDuringAThrowGivesTheControlsBack)
{
    ASSERT_NO_FATAL_FAILURE(SetUpSupport());
    ASSERT_NO_FATAL_FAILURE(PressFury());
    TickFrames(5);
    // Shows that the restriction was really held, so finding it gone at the end means it was given
    // back.
    ASSERT_TRUE(OwnRestricted(QCR_Aim));
    // the server takes the item away; the thrower's copy of its actor goes with it
    Inventory()->RemoveInventoryItem(m_furyItem, 1, false);
    // The item's actor outlives its item by the inventory's destroy delay. The extra second leaves
    // time for the removal to reach the client.
    AdvanceSeconds(Inventory()->m_itemActorDestroyDelay + 1.0f);
    // From here on m_support and m_ownSupport must not be dereferenced. The checks below go
    // through the controller and the inventory instead.
    EXPECT_EQ(FindClientCopy(0, m_support), nullptr);
    EXPECT_FALSE(OwnRestricted(QCR_Aim));
    EXPECT_FALSE(OwnRestricted(QCR_ToggleInventory));
    // The bottle was drawn and never released, so the hands must return without a throw, and the
    // stack is still at 2.
    EXPECT_EQ(ServerHeld(), m_hands);
    EXPECT_EQ(Bottles(), SupportTestBottles);
}
