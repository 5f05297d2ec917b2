// The controller's combat and item input on the owning client, with the server keeping the same
// state: aiming in step on both sides, fire reaching the server's weapon, the double attack's
// timing, reload, the quick switch to the last weapon, and the server refusing calls with bad
// arguments or for another player's things.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "RKGame/Interaction/InteractionSensorTestSupport.h"

#include "Camera/QPlayerCamera.h"
#include "Components/BoxComponent.h"
#include "Inventory/QEquippableActor_Consumable.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Consumable.h"
#include "Pawn/Component/QRageComponent.h"
#include "Net/NetLogLimiter.h"
#include "PlayerController/QPlayerController.h"
#include "TestUtilities/NetRefusalWindows.h"

#include <functional>

// An item actor that records the fire inputs it receives on its machine.
class AQTestRecordingEquippable : public AQEquippableActor
{
    // Declared through the engine's macros, here and in IMPLEMENT_CLASS below, so the type has a
    // StaticClass() that SpawnWeapon can be given and a class that FindClientCopy can match on the
    // client.
    DECLARE_CLASS(AQTestRecordingEquippable, AQEquippableActor)

public:
    using Super::Super;
    // Does not call Super, so a fire input leaves nothing behind but its number in the list. That
    // lets a test compare the whole sequence of inputs, their order included, with an expected
    // array.
    void StartFireInternal(EQFireInputType fireType, int32 numShots, int32 randomSeed) override { m_starts.Add(static_cast<int32>(fireType)); }
    TArray<int32> m_starts;
};
IMPLEMENT_CLASS(AQTestRecordingEquippable, "/Script/RKGameTests", CLASS_None)

// A box that blocks every trace, for the focus trace to find.
class AQTestFocusBox : public AActor
{
    DECLARE_CLASS(AQTestFocusBox, AActor)

public:
    explicit AQTestFocusBox(const FObjectInitializer& init) : Super(init)
    {
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Box");
        SetRootComponent(box);
        // Extents are half sizes: the box is 40 units thick along X and 400 wide and high. With an
        // unrotated box placed 500 units ahead along X, the near face is at 480, and the wide
        // sides leave room for a small offset of the trace.
        box->SetBoxExtent(FVector(20.0f, 200.0f, 200.0f), false);
        // Query only is enough for a trace to hit it, and the box takes no part in the physics
        // simulation.
        box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        box->SetCollisionResponseToAllChannels(ECR_Block);
        // The focus trace under test runs on the server's controller, so the clients need no copy
        // of the box.
        bReplicates = false;
    }
};
IMPLEMENT_CLASS(AQTestFocusBox, "/Script/RKGameTests", CLASS_None)


// An inventory whose drugs slot holds one consumable actor.
class AQTestDrugsInventory : public AQInventory
{
    DECLARE_CLASS(AQTestDrugsInventory, AQInventory)

public:
    using Super::Super;
    // Answers for index 0 of the drugs slot alone. Every other slot or index is reported as empty,
    // and so is the drugs slot itself until m_drugs is set.
    AQEquippableActor* GetEquipSlotItemActor(int32 equipSlot, int32 index) const override
    {
        return equipSlot == DrugsEquipSlot && index == 0 ? m_drugs : nullptr;
    }
    // Not owned here. The test spawns the actor and sets the pointer afterwards.
    AQEquippableActor* m_drugs = nullptr;
};
IMPLEMENT_CLASS(AQTestDrugsInventory, "/Script/RKGameTests", CLASS_None)

class QPlayerControllerCombatInputTest : public FWeaponNetTest
{
protected:
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        // Player 0 is the one whose input is tested. Player 1 is there to own the weapon that
        // player 0 must not be able to activate.
        StartServer(2);
        TickFrames(5);
        m_holder = ServerPawn(0);
        // Spawned only if the pawn came without one. The frames after it give the inventory time
        // to replicate, because ClientInventory() finds nothing until a copy exists on the client.
        if (!m_holder->GetInventory()) m_holder->SpawnInventory();
        TickFrames(3);
    }

    AQPlayerController* Server() const { return ServerPlayer(0); }
    AQPlayerController* Client() const { return Cast<AQPlayerController>(ClientController(0)); }
    // Looked up again on each call instead of being kept, so it follows the current replication
    // state. The result is null while the client has no copy yet.
    AQPawn* ClientPawn() const { return FindClientCopy(0, static_cast<AQPawn*>(m_holder)); }
    AQInventory* ServerInventory() const { return m_holder->GetInventory(); }
    AQInventory* ClientInventory() const { return FindClientCopy(0, ServerInventory()); }

    // A firearm of the holder with a reserve, drawn in the main hand of both copies.
    AQTestFirearm* ArmFirearm(int32 magazine)
    {
        // The weapon is built on the server and given its item first, then a few frames pass so
        // that the client has its copy. Draw() asserts that copy, so it cannot come before the
        // frames.
        AQTestFirearm* weapon = SpawnWeapon<AQTestFirearm>(m_holder);
        GiveWeaponItem(ServerInventory(), weapon, 30, magazine);
        // Tests that wait for a reload to finish advance 3 seconds, which is longer than this.
        // Raising it past 3 would leave the reload running when they check.
        weapon->m_ammo->m_reloadTime = 2.0f;
        TickFrames(5);
        Draw(weapon, QIST_MainHand);
        weapon->ActivateComponentShooting(weapon->m_shooting);
        AQTestFirearm* copy = FindClientCopy(0, weapon);
        // A failed ASSERT inside Draw() leaves only Draw(), not this function, so a missing copy
        // has to be caught here before it is dereferenced. The caller still gets the server's
        // weapon, never null for this reason.
        if (!copy) return weapon;
        copy->ActivateComponentShooting(copy->m_shooting);
        // the owning client's copy holds what the server holds, and fires at once
        copy->m_ammo->SetAmmoInMagazine(magazine, false);
        for (AQTestFirearm* each : {weapon, copy})
        {
            // Set on both sides, because the client and the server each run their own shooting
            // component. With an interval this short, a few ticked frames are enough for shots to
            // come out.
            each->m_shooting->m_refireInterval = 0.01f;
            each->m_shooting->m_initialNumberOfShots = 1;
        }
        TickFrames(3);
        return weapon;
    }
    // The server's actor and the owning client's copy become the active ones of the slot.
    void Draw(AQEquippableActor* actor, uint8 slot)
    {
        // Both sides are set directly instead of through the controller or a server call, so the
        // starting state does not depend on the switching that some of these tests examine. On
        // each side the inventory names the active actor first and then the actor itself is
        // activated.
        ServerInventory()->SetActiveItemActor(slot, actor);
        actor->ActivateItem(m_holder, slot, true);
        // The actor must have replicated already, so callers tick frames between spawning and
        // drawing. The asserts are allowed here because the function returns void.
        AQEquippableActor* copy = FindClientCopy(0, actor);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(ClientInventory(), nullptr);
        ClientInventory()->SetActiveItemActor(slot, copy);
        copy->ActivateItem(ClientPawn(), slot, true);
    }
    // Refusal lines of the call under the category that carry the reason.
    int32 RefusalLines(const char* category, const char* call, const char* reason) const
    {
        return CountRefusals(category, call, reason);
    }

    // The server's pawn of player 0, set in SetUp. Its counterpart on the client is reached
    // through ClientPawn(); changing this one directly is a change on the server.
    AQPawn* m_holder = nullptr;
};

TEST_F(QPlayerControllerCombatInputTest, AimingOnTheClientAimsThePawnOnTheServerAndStopsWithTheInput)
{
    ArmFirearm(5);
    ASSERT_NE(Client(), nullptr);
    // Only the wish changes here. The pawn follows when the per-frame step reads the wish, which
    // is why WantsToAim() and IsAimingInput() differ until then.
    Client()->StartAiming();
    EXPECT_TRUE(Client()->WantsToAim()) << "the client applies its wish at once";
    EXPECT_FALSE(Client()->IsAimingInput()) << "the pawn aims from the next frame";
    TickFrames(3);
    // Called by hand so that the step has surely run on the client. The frames after it carry the
    // pawn's aim to the server, where m_holder is checked.
    Client()->UpdateCombatInputFrame();
    TickFrames(3);
    EXPECT_TRUE(Server()->WantsToAim());
    EXPECT_TRUE(Client()->IsAimingInput());
    EXPECT_TRUE(ClientPawn()->IsAiming());
    EXPECT_TRUE(m_holder->IsAiming()) << "the server's pawn aims as well";

    Client()->StopAiming();
    // Stopping takes the same route as starting: the wish drops at once, the step takes the aim
    // off the client's pawn, and the frames bring that to the server.
    Client()->UpdateCombatInputFrame();
    TickFrames(3);
    EXPECT_FALSE(Server()->WantsToAim());
    EXPECT_FALSE(Client()->IsAimingInput());
    EXPECT_FALSE(m_holder->IsAiming());
}

TEST_F(QPlayerControllerCombatInputTest, TheAimRestrictionBlocksStartingButNotStoppingAndEndsAnAim)
{
    ArmFirearm(5);
    Client()->StartAiming();
    TickFrames(3);
    ASSERT_TRUE(Server()->WantsToAim());

    // the server blocks aiming: the running aim ends on both sides
    Server()->SetSingleControlRestriction(QCR_Aim, FName("Test"));
    // No client call is made in between. The client's wish has to fall because of what the server
    // sends, not because the player let go of the button.
    TickFrames(3);
    EXPECT_FALSE(Server()->WantsToAim());
    EXPECT_FALSE(Client()->WantsToAim());
    Client()->StartAiming();
    TickFrames(3);
    EXPECT_FALSE(Client()->WantsToAim());
    EXPECT_FALSE(Server()->WantsToAim());

    // a wish held under the block still ends by the stop
    Server()->SetWantsToAim(true);
    // Setting the wish on the server directly is not stopped by the restriction, and the value
    // still reaches the client. This gives the client a wish to stop while the block is in force,
    // which StartAiming() could not have produced.
    TickFrames(3);
    ASSERT_TRUE(Client()->WantsToAim());
    Client()->StopAiming();
    TickFrames(3);
    EXPECT_FALSE(Client()->WantsToAim());
    EXPECT_FALSE(Server()->WantsToAim());
}

TEST_F(QPlayerControllerCombatInputTest, WhileTheServerRestrictsAimingAClientsCallsToAimChangeNothing)
{
    ArmFirearm(5);
    Server()->SetSingleControlRestriction(QCR_Aim, FName("Test"));
    TickFrames(3);
    // a client that skips its own check still asks the server
    Client()->ServerSetWantsToAim(true);
    // Two separate requests: the wish belongs to the controller and the aim to the pawn. Each is
    // checked on the server by itself, so each leaves a refusal line under its own log category.
    ClientPawn()->ServerSetAiming(true);
    TickFrames(3);
    EXPECT_FALSE(Server()->WantsToAim());
    EXPECT_FALSE(Client()->WantsToAim()) << "the client hears the server's value";
    EXPECT_FALSE(m_holder->IsAiming());
    EXPECT_EQ(RefusalLines("LogQPlayerController", "ServerSetWantsToAim", "aiming is restricted"), 1);
    EXPECT_EQ(RefusalLines("LogQPawn", "ServerSetAiming", "aiming is restricted"), 1);

    // once the block ends the same calls aim
    Server()->ClearSingleControlRestriction(QCR_Aim, FName("Test"));
    // The block was set on the server, so its end needs a few frames to reach the client as well.
    TickFrames(3);
    Client()->ServerSetWantsToAim(true);
    ClientPawn()->ServerSetAiming(true);
    TickFrames(3);
    EXPECT_TRUE(Server()->WantsToAim());
    EXPECT_TRUE(m_holder->IsAiming());
    // Refused calls must not cost the player the connection. The test would otherwise pass with a
    // client that had been dropped.
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QPlayerControllerCombatInputTest, TheServerChangingTheWishTellsTheOwningClient)
{
    ArmFirearm(5);
    // The other direction from the tests above: the wish starts on the server and the client makes
    // no call. Both values are tried, so a client that merely kept its initial state would fail
    // the first check.
    Server()->SetWantsToAim(true);
    TickFrames(3);
    EXPECT_TRUE(Client()->WantsToAim());
    Server()->SetWantsToAim(false);
    TickFrames(3);
    EXPECT_FALSE(Client()->WantsToAim());
}

TEST_F(QPlayerControllerCombatInputTest, AFloodOfAimWishesIsRefusedPastTheRateAndTheClientHearsTheServersValue)
{
    Server()->m_maxAimChangesPerSecond = 4.0f;
    // The calls repeat the same value and still use up the budget: with a rate of 4.0, four calls
    // pass and the fifth, which asks for false, is refused. The limit counts calls, not changes of
    // the value.
    for (int32 i = 0; i < 4; ++i) Client()->ServerSetWantsToAim(true);
    Client()->ServerSetWantsToAim(false);  // past the budget
    TickFrames(3);
    EXPECT_TRUE(Server()->WantsToAim()) << "the refused call changed nothing";
    // The client never called StartAiming(), so its local wish can be true only because the server
    // sent its own value back.
    EXPECT_TRUE(Client()->WantsToAim()) << "the client was told the server's value";
    EXPECT_EQ(RefusalLines("LogQPlayerController", "ServerSetWantsToAim", "more than 4.0 aim changes per second"), 1);

    // A full second at 4 per second is enough for at least one more call. The same request that
    // was refused above is then accepted.
    AdvanceSeconds(1.0f);  // the budget refills
    Client()->ServerSetWantsToAim(false);
    TickFrames(3);
    EXPECT_FALSE(Server()->WantsToAim());
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QPlayerControllerCombatInputTest, FireOnTheClientReachesTheServersWeaponAndReleaseStopsIt)
{
    AQTestFirearm* weapon = ArmFirearm(5);
    AQTestFirearm* copy = FindClientCopy(0, weapon);
    ASSERT_NE(copy, nullptr);
    Client()->StartPrimaryFire();
    TickFrames(5);
    // The copy shows that the press started shooting on the client, and the next line reads the
    // server's own count of fired shots. Equal magazines afterwards mean that both sides took the
    // same number of rounds.
    EXPECT_GE(copy->m_shooting->GetShotRequests(), 1);
    EXPECT_GE(weapon->m_shooting->m_shotsFiredData.m_numShots, 1) << "the shots the client fired reached the server";
    EXPECT_EQ(weapon->GetAmmoInMagazine(), copy->GetAmmoInMagazine());

    Client()->StopPrimaryFire();
    TickFrames(3);
    EXPECT_FALSE(copy->m_shooting->IsShooting());
    EXPECT_FALSE(weapon->m_shooting->IsShooting());

    // with fire blocked the press does nothing
    const int32 requests = copy->m_shooting->GetShotRequests();
    // The block is set on the client's controller alone, so it is the client's own check that has
    // to swallow the press.
    Client()->SetSingleControlRestriction(QCR_Fire, FName("Test"));
    Client()->StartPrimaryFire();
    TickFrames(3);
    EXPECT_EQ(copy->m_shooting->GetShotRequests(), requests);
}

TEST_F(QPlayerControllerCombatInputTest, TwoFirePressesWithinTheTriggerTimeFormTheDoubleAttack)
{
    AQTestRecordingEquippable* mainHand = SpawnWeapon<AQTestRecordingEquippable>(m_holder, AQTestRecordingEquippable::StaticClass());
    AQTestRecordingEquippable* offHand = SpawnWeapon<AQTestRecordingEquippable>(m_holder, AQTestRecordingEquippable::StaticClass());
    mainHand->m_supportsDoubleAttackFire = true;
    offHand->m_supportsDoubleAttackFire = true;
    // Switched on explicitly, since the test needs a copy of each actor on the owning client.
    // Without those copies the assert on ownMain and ownOff stops the test.
    mainHand->SetReplicates(true);
    offHand->SetReplicates(true);
    TickFrames(5);
    Draw(mainHand, QIST_MainHand);
    Draw(offHand, QIST_OffHand);
    AQTestRecordingEquippable* ownMain = FindClientCopy(0, mainHand);
    AQTestRecordingEquippable* ownOff = FindClientCopy(0, offHand);
    ASSERT_TRUE(ownMain && ownOff);
    // The client decides whether two presses form a double attack, so its copies need the flag
    // too. The one on the off hand is set anew for each case in the loop.
    ownMain->m_supportsDoubleAttackFire = true;
    // a trigger time of whole frames: the clock moves in frames
    Client()->m_doubleAttackInputTriggerTime = 0.2f;

    struct FCase
    {
        const char* m_name;
        float m_gap;         // seconds between the presses
        bool m_releaseFirst;  // the first button is released in between
        bool m_combined;      // both hands' flags
        TArray<int32> m_mainStarts;
        TArray<int32> m_offStarts;
    };
    // The recorded numbers are 0 for a primary press, 1 for a secondary press and 4 for the double
    // attack, which goes to the main hand alone. In the first case the second press comes 0.1
    // seconds after the first, below 0.2, so the main hand gets 0 and then 4 and the off hand gets
    // nothing. At 0.3 seconds the off hand gets its own 1 instead.
    const FCase cases[] = {
        {"the second press soon after", 0.1f, false, true, {0, 4}, {}},
        {"the second press later", 0.3f, false, true, {0}, {1}},
        {"a release in between", 0.1f, true, true, {0}, {1}},
        {"one hand without the flag", 0.1f, false, false, {0}, {1}},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Only the off hand's flag varies. One hand without it is enough to keep the two presses
        // apart, even when the timing would fit.
        ownOff->m_supportsDoubleAttackFire = c.m_combined;
        ownMain->m_starts.Reset();
        ownOff->m_starts.Reset();
        // The first press fires at once and does not wait to see whether a second one follows.
        // That is why the double attack's list still begins with 0.
        Client()->StartPrimaryFire();
        // Letting go of the first button ends the pairing although the gap is short: both buttons
        // have to be down together.
        if (c.m_releaseFirst) Client()->StopPrimaryFire();
        AdvanceSeconds(c.m_gap);
        Client()->StartSecondaryFire();
        EXPECT_EQ(ownMain->m_starts, c.m_mainStarts);
        EXPECT_EQ(ownOff->m_starts, c.m_offStarts);
        Client()->StopPrimaryFire();
        Client()->StopSecondaryFire();
        // Longer than the trigger time of 0.2 seconds, so a press from this case cannot pair with
        // the first press of the next one.
        AdvanceSeconds(0.5f);
    }
}

TEST_F(QPlayerControllerCombatInputTest, ReloadOnTheClientReloadsTheServersWeaponUnlessAnInteractionTakesTheButton)
{
    AQTestFirearm* weapon = ArmFirearm(4);
    // The direct reload, without the press and release handling that the cases below go through.
    // It already accounts for one reload start, so those cases compare differences.
    Client()->Reload();
    TickFrames(3);
    EXPECT_EQ(weapon->m_ammo->GetReloadStarts(), 1);
    EXPECT_TRUE(weapon->m_ammo->IsReloading());
    // Past the reload time of 2 seconds that ArmFirearm() sets. The assert makes sure that the
    // cases do not begin in the middle of a reload.
    AdvanceSeconds(3.0f);
    ASSERT_FALSE(weapon->m_ammo->IsReloading());

    struct FCase
    {
        const char* m_name;
        bool m_interactionOffered;
        bool m_restrictedBeforeRelease;
        int32 m_reloads;
    };
    const FCase cases[] = {
        {"nothing to interact with", false, false, 1},
        {"an interaction takes the button", true, false, 0},
        {"reload blocked before the release", false, true, 0},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A finished reload changes the magazine, so each case puts both sides back to 4 rounds.
        // If only one side were reset, the client and the server would start from different
        // magazines.
        weapon->m_ammo->SetAmmoInMagazine(4, false);
        FindClientCopy(0, weapon)->m_ammo->SetAmmoInMagazine(4, false);
        TickFrames(3);
        const int32 before = weapon->m_ammo->GetReloadStarts();
        // an interactable in front of the player whose entry is on the reload button (B)
        AQTestInteractable* interactable = nullptr;
        if (c.m_interactionOffered)
        {
            // With a zero rotation the player looks along +X, so the offset of 80 units on X puts
            // the interactable straight ahead.
            Client()->SetControlRotation(FRotator::ZeroRotator);
            FActorSpawnParameters params;
            params.bNoFail = true;
            interactable = ServerWorld()->SpawnActor<AQTestInteractable>(AQTestInteractable::StaticClass(),
                                                                         ClientPawn()->GetPawnViewLocation() + FVector(80.0f, 0.0f, 0.0f),
                                                                         FRotator::ZeroRotator, params);
            TickFrames(4);
            AQTestInteractable* copy = FindClientCopy(0, interactable);
            ASSERT_NE(copy, nullptr);
            // Changed on the client's copy, because the client's sensor and controller decide what
            // the button does.
            copy->m_interaction->m_interactions[0].m_button = QICK_B;
            // the pawn may have moved meanwhile (this world has no floor)
            copy->SetActorLocation(ClientPawn()->GetPawnViewLocation() + FVector(80.0f, 0.0f, 0.0f));
            // Run by hand after the copy has been moved, so the result belongs to the new
            // position. The assert then proves that an interaction is offered; otherwise a missing
            // reload could have some other cause.
            Client()->m_interactionSensor->CheckForInteractions();
            ASSERT_EQ(Client()->m_interactionSensor->GetCurrentInteraction(), copy->m_interaction);
        }
        // The press alone does not reload; the choice is made on the release, in
        // ReloadIfNotInteracting(). A restriction that arrives between the two therefore still
        // counts, which is what the third case checks.
        Client()->ReloadButtonPressed();
        if (c.m_restrictedBeforeRelease) Client()->SetSingleControlRestriction(QCR_Reload, FName("Test"));
        Client()->ReloadIfNotInteracting();
        TickFrames(3);
        EXPECT_EQ(weapon->m_ammo->GetReloadStarts() - before, c.m_reloads);
        // Cleared in each case whether or not it was set, so a block cannot leak into a later case
        // added to the table.
        Client()->ClearSingleControlRestriction(QCR_Reload, FName("Test"));
        if (interactable)
        {
            // The offer has to be gone before the next case. Destroying the server's actor removes
            // the client's copy after a few frames, and the sensor is then reset so that it does
            // not keep the old interaction.
            interactable->Destroy();
            TickFrames(4);
            Client()->m_interactionSensor->ResetInteraction();
        }
        AdvanceSeconds(3.0f);
    }
}

TEST_F(QPlayerControllerCombatInputTest, TheQuickSwitchDrawsTheLastWeaponOnTheClientAndTheServer)
{
    AQTestFirearm* first = ArmFirearm(5);
    AQTestFirearm* second = ArmFirearm(5);  // drawn after the first: the first is the last active one
    // Drawing the second weapon changes the inventory's active actor but does not deactivate the
    // first, because Draw() sets the state directly. This is done by hand on both sides, so only
    // one weapon is activated before the switch.
    first->DeactivateItem();
    FindClientCopy(0, first)->DeactivateItem();
    ASSERT_EQ(ServerInventory()->GetLastActiveItemActor(QIST_MainHand), first);
    ASSERT_EQ(ClientInventory()->GetLastActiveItemActor(QIST_MainHand), FindClientCopy(0, first));

    // Called on the client only. The server's inventory and the equip states of its weapons have
    // to follow from that one call.
    Client()->ActivateLastActiveInventoryActor();
    TickFrames(3);
    EXPECT_EQ(ClientInventory()->GetActiveItemActor(QIST_MainHand), FindClientCopy(0, first));
    EXPECT_EQ(ServerInventory()->GetActiveItemActor(QIST_MainHand), first) << "the server holds the same weapon";
    EXPECT_EQ(first->GetCurrentItemEquipState(), IES_Activated);
    EXPECT_NE(second->GetCurrentItemEquipState(), IES_Activated);

    // and back again
    Client()->ActivateLastActiveInventoryActor();
    // The first switch made the second weapon the last active one, so the same call now returns to
    // it. The quick switch alternates between two weapons.
    TickFrames(3);
    EXPECT_EQ(ServerInventory()->GetActiveItemActor(QIST_MainHand), second);
    EXPECT_EQ(second->GetCurrentItemEquipState(), IES_Activated);

    // blocked inventory input switches nothing
    Client()->SetSingleControlRestriction(QCR_ToggleInventory, FName("Test"));
    // Without the block this call would draw the first weapon again, so finding the second still
    // active shows that nothing was switched.
    Client()->ActivateLastActiveInventoryActor();
    TickFrames(3);
    EXPECT_EQ(ServerInventory()->GetActiveItemActor(QIST_MainHand), second);
}

TEST_F(QPlayerControllerCombatInputTest, TheServerRefusesAnItemActivationForAnotherPawnsItemOrABadSlot)
{
    AQTestFirearm* held = ArmFirearm(5);
    // Owned by the pawn and held in the inventory, but not drawn. It is a valid item for the slot
    // cases, so the slot is the one thing wrong with those calls.
    AQTestFirearm* spare = SpawnWeapon<AQTestFirearm>(m_holder);
    GiveWeaponItem(ServerInventory(), spare, 30, 5);
    // the pawn's weapon whose item is not in the inventory (used up, dropped)
    AQTestFirearm* loose = SpawnWeapon<AQTestFirearm>(m_holder);
    AQPawn* otherPawn = ServerPawn(1);
    AQTestFirearm* othersWeapon = SpawnWeapon<AQTestFirearm>(otherPawn);
    // The weapon of the other player needs a copy on this client too: a call can only name an
    // actor that the client knows.
    TickFrames(5);
    AQInventory* own = ClientInventory();
    ASSERT_NE(own, nullptr);
    AQTestFirearm* spareCopy = FindClientCopy(0, spare);
    AQTestFirearm* looseCopy = FindClientCopy(0, loose);
    AQTestFirearm* othersCopy = FindClientCopy(0, othersWeapon);
    ASSERT_TRUE(spareCopy && looseCopy && othersCopy);

    struct FCase
    {
        const char* m_name;
        std::function<void()> m_call;
        const char* m_reason;
    };
    // A slot of -1 names no slot and is accepted, as the good calls further down show, so -2 is
    // the first value below the range. On the upper side 6 is the first value refused. The lambdas
    // capture the local pointers by reference and are called in this scope only.
    const FCase cases[] = {
        {"another player's weapon", [&] { own->ServerActivateItemActor(othersCopy, -1, false); }, "is not one of pawn"},
        {"no item actor", [&] { own->ServerActivateItemActor(nullptr, -1, false); }, "no item actor"},
        {"an actor without an item of the inventory", [&] { own->ServerActivateItemActor(looseCopy, -1, false); }, "holds no item of the inventory"},
        {"a slot past the last", [&] { own->ServerActivateItemActor(spareCopy, 6, false); }, "slot 6 out of range"},
        {"a slot below none", [&] { own->ServerActivateItemActor(spareCopy, -2, false); }, "slot -2 out of range"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        c.m_call();
        TickFrames(3);
        // The refusal has to leave everything as it was: the drawn weapon stays active, and
        // neither of the weapons named in the bad calls becomes activated.
        EXPECT_EQ(ServerInventory()->GetActiveItemActor(QIST_MainHand), held);
        EXPECT_EQ(othersWeapon->GetCurrentItemEquipState(), IES_Deactivated);
        EXPECT_EQ(loose->GetCurrentItemEquipState(), IES_Deactivated);
        EXPECT_EQ(RefusalLines("LogQInventory", "ServerActivateItemActor", c.m_reason), 1);
        // All the cases call the same server function, so the refusal windows are opened afresh to
        // have the next case's line logged and counted by itself.
        OpenFreshRefusalWindows(ServerDriver());
    }

    // past the rate the switches stop; the player stays connected and a good call works later
    ServerInventory()->m_maxItemActivationsPerSecond = 2.0f;
    // With a rate of 2.0 the first two calls pass: spare is drawn, then held again. The third, for
    // spare, is refused, so held remains active. Had it gone through, the check below would find
    // spare.
    own->ServerActivateItemActor(spareCopy, -1, false);
    own->ServerActivateItemActor(FindClientCopy(0, held), -1, false);
    own->ServerActivateItemActor(spareCopy, -1, false);
    TickFrames(3);
    EXPECT_EQ(ServerInventory()->GetActiveItemActor(QIST_MainHand), held);
    EXPECT_EQ(RefusalLines("LogQInventory", "ServerActivateItemActor", "more than 2.0 activations per second"), 1);
    AdvanceSeconds(1.0f);
    // The same call as the refused one, a second later. That it works shows that the limit delays
    // the player but does not lock the switching.
    own->ServerActivateItemActor(spareCopy, -1, false);
    TickFrames(3);
    EXPECT_EQ(ServerInventory()->GetActiveItemActor(QIST_MainHand), spare);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QPlayerControllerCombatInputTest, EquipSlotRequestsGoThroughTheQueueOnTheClientAndStraightToTheInventoryOnTheServer)
{
    AQInventory* own = ClientInventory();
    ASSERT_NE(own, nullptr);
    Client()->ActivateEquipSlotNext();
    Client()->ActivateEquipSlotPrev();
    Client()->ActivateLastActiveInventoryActor();  // nothing was active before: the next slot
    // The count of 2 is the direct call plus the quick switch, which falls back to the next slot
    // when no weapon was active before. The single request for the previous slot comes from the
    // direct call. No frames are ticked, so the requests are counted within the calls.
    EXPECT_EQ(own->GetNextEquipSlotRequests(), 2);
    EXPECT_EQ(own->GetPreviousEquipSlotRequests(), 1);

    Server()->ActivateEquipSlotNext();
    Server()->ActivateEquipSlotPrev();
    // The server's inventory counts apart from the client's copy. It has 1 and 1 here, so the
    // client's three calls above did not add to it.
    EXPECT_EQ(ServerInventory()->GetNextEquipSlotRequests(), 1);
    EXPECT_EQ(ServerInventory()->GetPreviousEquipSlotRequests(), 1);

    Client()->SetSingleControlRestriction(QCR_ToggleInventory, FName("Test"));
    Client()->ActivateEquipSlotNext();
    Client()->EquipFirstSlotItem();
    // Still the 2 from before the block, so the blocked call added no request.
    EXPECT_EQ(own->GetNextEquipSlotRequests(), 2);
}

TEST_F(QPlayerControllerCombatInputTest, SmallQueriesAndTheDirectionFlags)
{
    EXPECT_FLOAT_EQ(Client()->GetAccuracy(), ClientPawn()->GetAccuracy());
    Client()->OnInventoryPressedLeft();
    // Index 3 stands for left and index 0, used below, for down.
    EXPECT_TRUE(Client()->IsInventoryDirectionHeld(3));
    Client()->OnInventoryReleasedLeft();
    EXPECT_FALSE(Client()->IsInventoryDirectionHeld(3));
    Client()->SetSingleControlRestriction(QCR_ToggleInventory, FName("Test"));
    Client()->OnInventoryPressedDown();
    // A press under the block must not set the flag at all. Index 9 is outside the directions and
    // is answered with false.
    EXPECT_FALSE(Client()->IsInventoryDirectionHeld(0));
    EXPECT_FALSE(Client()->IsInventoryDirectionHeld(9));

    // Comes last because the server's controller has no pawn from here on. The accuracy is read
    // from the pawn, so without one the answer is 0.
    Server()->UnPossess();
    EXPECT_EQ(Server()->GetAccuracy(), 0.0f) << "no pawn";
}

TEST_F(QPlayerControllerCombatInputTest, TheHandlersAreReflectedUnderTheirNames)
{
    // Callers that go by name, such as the console, find only reflected functions. Renaming a
    // handler or taking it out of reflection would still compile, so this list is what notices it.
    // A handler added to the controller should be added here as well.
    const char* const names[] = {"StartAiming", "StopAiming", "ServerSetWantsToAim", "ClientSetWantsToAim", "StartPrimaryFire",
                                 "StartSecondaryFire", "StopPrimaryFire", "StopSecondaryFire", "DoKickAttack", "Reload",
                                 "ReloadButtonPressed", "ReloadIfNotInteracting", "ActivateEquipSlotItems", "ActivateEquipSlotNext",
                                 "ActivateEquipSlotPrev", "ActivateLastActiveInventoryActor", "EquipFirstSlotItem", "EquipSecondSlotItem",
                                 "EquipThirdSlotItem", "EquipFourthSlotItem", "OnInventoryPressedDown", "OnInventoryPressedUp",
                                 "OnInventoryPressedRight", "OnInventoryPressedLeft", "OnInventoryReleasedDown", "OnInventoryReleasedUp",
                                 "OnInventoryReleasedRight", "OnInventoryReleasedLeft", "ActivateNextShootingComponent", "ActivateHealth",
                                 "DrugsPressed", "DrugsReleased", "ToggleFlashLight", "HandleFuryInputPressed", "HandleFuryInputHeld",
                                 "HandleFuryInputReleased", "GetAccuracy", "GetFocusedActorCurrent", "GetFocusedActorLast",
                                 "InteractKeyInterrupted"};
    for (const char* name : names) EXPECT_NE(Server()->FindFunction(FName(name)), nullptr) << name;
    // the console reaches them too
    EXPECT_TRUE(Client()->CallFunctionByNameWithArguments("ToggleFlashLight", *GLog));
}

TEST_F(QPlayerControllerCombatInputTest, TheFocusTraceKeepsTheCurrentAndTheLastFocusedActor)
{
    AQPlayerController* controller = Server();
    controller->SetControlRotation(FRotator::ZeroRotator);
    // Position and direction are taken once and reused for every placement of the box, so the
    // distances below are all measured along the same line.
    const FVector eyes = m_holder->GetPawnViewLocation();
    const FVector direction = m_holder->GetViewRotation().Vector();
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQTestFocusBox* box = ServerWorld()->SpawnActor<AQTestFocusBox>(AQTestFocusBox::StaticClass(), eyes + direction * 500.0f,
                                                                    FRotator::ZeroRotator, params);
    ASSERT_NE(box, nullptr);

    // Each update moves the current actor to the last and then stores the new hit. After the first
    // one the box is current and the last is null; after the second it is both.
    controller->UpdateFocusedActor();
    EXPECT_EQ(controller->GetFocusedActorCurrent(), box);
    EXPECT_EQ(controller->GetFocusedActorLast(), nullptr);
    controller->UpdateFocusedActor();
    EXPECT_EQ(controller->GetFocusedActorCurrent(), box) << "the same actor twice is current and last";
    EXPECT_EQ(controller->GetFocusedActorLast(), box);

    // out of range: the current one moves to the last
    box->SetActorLocation(eyes + direction * (controller->m_focusedActorRange + 500.0f));
    controller->UpdateFocusedActor();
    EXPECT_EQ(controller->GetFocusedActorCurrent(), nullptr);
    EXPECT_EQ(controller->GetFocusedActorLast(), box);
    // When there is neither a hit nor a current actor, nothing is moved. Otherwise the second miss
    // in a row would overwrite the last actor with null.
    controller->UpdateFocusedActor();
    EXPECT_EQ(controller->GetFocusedActorLast(), box) << "nothing hit and nothing current: both stay";

    box->SetActorLocation(eyes + direction * 500.0f);
    controller->UpdateFocusedActor();
    // The box has to be current again before the pawn goes away; otherwise the null below would
    // prove nothing. Losing the pawn clears both actors, unlike a miss, which keeps the last one.
    ASSERT_EQ(controller->GetFocusedActorCurrent(), box);
    controller->UnPossess();
    controller->UpdateFocusedActor();
    EXPECT_EQ(controller->GetFocusedActorCurrent(), nullptr);
    EXPECT_EQ(controller->GetFocusedActorLast(), nullptr);
}

TEST_F(QPlayerControllerCombatInputTest, TheFuryButtonWithoutARageComponentLogsAndDoesNothing)
{
    AQPawnPlayer* pawn = Server()->GetQPawnPlayer();
    ASSERT_NE(pawn, nullptr);
    // Kept so that it can be put back. No frame is ticked while the pawn is without it, so nothing
    // else runs in that state.
    UQRageComponent* rage = pawn->m_rageComponent;
    pawn->m_rageComponent = nullptr;
    // True although the attack does not start: the result says that the handler was found and
    // called. The logged line is what shows the missing component.
    EXPECT_TRUE(Server()->CallFunctionByNameWithArguments("HandleFuryInputPressed", *GLog));
    int32 lines = 0;
    for (const FCapturedLogLine& line : m_log.Lines("LogQRage", ELogVerbosity::Error))
        lines += line.Text.Contains(FString("AQPlayerController::StartFuryAttack() : the pawn does not have a QRageComponent")) ? 1 : 0;
    // Exactly one line, so one press logs once, and the handler returned without touching the null
    // component.
    EXPECT_EQ(lines, 1);
    // Restored before the hold and the release, so that those two run against the pawn's real
    // component and their result means something.
    pawn->m_rageComponent = rage;
    // the hold and the release never switch fury mode on
    Server()->CallFunctionByNameWithArguments("HandleFuryInputHeld", *GLog);
    Server()->CallFunctionByNameWithArguments("HandleFuryInputReleased", *GLog);
    // The component can be null on this pawn, so it is tested before it is asked.
    EXPECT_FALSE(rage && rage->IsFuryModeActive());
}

TEST_F(QPlayerControllerCombatInputTest, AHoldTakesTheHealthItemAndATapTakesTheDrugs)
{
    // a fresh inventory with a drugs slot, on the server's pawn
    m_holder->m_inventoryBlueprint = AQTestDrugsInventory::StaticClass();
    // The class has to be set before this call, which creates the inventory from it and replaces
    // the one from SetUp. The cast below confirms that the new one is of the test's type.
    m_holder->SpawnInventory();
    AQTestDrugsInventory* inventory = Cast<AQTestDrugsInventory>(m_holder->GetInventory());
    ASSERT_NE(inventory, nullptr);
    UQInventoryItem_Consumable* item = NewObject<UQInventoryItem_Consumable>(inventory);
    inventory->m_inventoryItems.Add(item);
    FActorSpawnParameters params;
    params.Owner = m_holder;
    params.bNoFail = true;
    AQEquippableActor_Consumable* drugs =
        Cast<AQEquippableActor_Consumable>(ServerWorld()->SpawnActor(AQEquippableActor_Consumable::StaticClass(), nullptr, nullptr, params));
    ASSERT_NE(drugs, nullptr);
    // The controller finds the actor through the drugs slot, but the checks look at the item in
    // the inventory. This link is what ties the two together.
    drugs->SetInventoryItem(item);
    inventory->m_drugs = drugs;
    // The server's own controller is used, so the effects are there when the calls return and no
    // frames are needed between them.
    AQPlayerController* controller = Server();

    // held: the health hold took the button, the release takes nothing more
    controller->DrugsPressed();
    // Called between the press and the release, as a hold would do. It marks the press as used, so
    // the release that follows is not taken for a tap.
    controller->ActivateHealth();
    controller->DrugsReleased();
    EXPECT_EQ(inventory->GetActiveItem(item->GetActivationSlotType()), nullptr);

    // blocked consumables: a tap takes nothing
    controller->SetSingleControlRestriction(QCR_ConsumeItem, FName("Test"));
    controller->DrugsPressed();
    controller->DrugsReleased();
    EXPECT_EQ(inventory->GetActiveItem(item->GetActivationSlotType()), nullptr);
    // Without this the final tap would be blocked as well.
    controller->ClearSingleControlRestriction(QCR_ConsumeItem, FName("Test"));

    // a tap takes the drugs
    controller->DrugsPressed();
    controller->DrugsReleased();
    // This case is last on purpose: it fills the activation slot that the two cases before it
    // expect to be empty.
    EXPECT_EQ(inventory->GetActiveItem(item->GetActivationSlotType()), item);
}

TEST_F(QPlayerControllerCombatInputTest, TheFlashlightTogglesOnTheClientAndTheServer)
{
    AQPawnPlayer* own = Cast<AQPawnPlayer>(ClientPawn());
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(m_holder);
    ASSERT_TRUE(own && pawn);
    Client()->ToggleFlashLight();
    // Checked before any frame has passed: the client switches its own light at once, and the
    // server's pawn follows after the ticks.
    EXPECT_TRUE(own->IsFlashLightActive());
    TickFrames(3);
    EXPECT_TRUE(pawn->IsFlashLightActive());
    Client()->ToggleFlashLight();
    TickFrames(3);
    EXPECT_FALSE(pawn->IsFlashLightActive());
    // The flashlight shares its restriction with the consumables. The light is off at this point,
    // so an unblocked toggle would turn it on, and both checks below would fail.
    Client()->SetSingleControlRestriction(QCR_ConsumeItem, FName("Test"));
    Client()->ToggleFlashLight();
    TickFrames(3);
    EXPECT_FALSE(own->IsFlashLightActive());
    EXPECT_FALSE(pawn->IsFlashLightActive());
}

TEST_F(QPlayerControllerCombatInputTest, AimingZoomsTheCameraWithTheWeaponsViewAndBlendsBackWhenItEnds)
{
    AQTestFirearm* weapon = ArmFirearm(5);
    AQTestFirearm* copy = FindClientCopy(0, weapon);
    ASSERT_NE(copy, nullptr);
    FActorSpawnParameters params;
    params.Owner = Client();
    params.bNoFail = true;
    AQPlayerCamera* camera = Cast<AQPlayerCamera>(ClientWorld(0)->SpawnActor(AQPlayerCamera::StaticClass(), nullptr, nullptr, params));
    ASSERT_NE(camera, nullptr);
    // The controller drives whatever camera manager is set here, so the camera spawned for the
    // test has to be assigned before the first aiming step.
    Client()->PlayerCameraManager = camera;
    // the weapon's aimed view
    copy->m_aimedFOV = 55.0f;
    copy->m_aimedFOVBlendTime = 0.3f;

    Client()->StartAiming();
    // One step is enough: the pawn's aim and all the camera settings change within it, so no
    // frames are ticked before the checks.
    Client()->UpdateCombatInputFrame();
    EXPECT_TRUE(Client()->IsZooming());
    EXPECT_TRUE(camera->IsAiming());
    EXPECT_FLOAT_EQ(camera->GetAimRotationScale(), copy->CalcCameraRotationAimingScale());
    EXPECT_TRUE(camera->IsUsingCustomFOV());
    EXPECT_FLOAT_EQ(camera->m_customFOVData.m_customFOV, copy->CalcAimedFOV());
    EXPECT_FLOAT_EQ(camera->m_customFOVData.m_blendTime, copy->CalcAimedFOVBlendTime());
    EXPECT_EQ(camera->m_customFOVData.m_blendFunction, copy->m_aimedFOVBlendFunction);
    // no change, no new blend
    camera->m_customFOVData.m_blendTimeToGo = 0.0f;
    Client()->UpdateCombatInputFrame();
    EXPECT_FLOAT_EQ(camera->m_customFOVData.m_blendTimeToGo, 0.0f);

    Client()->StopAiming();
    Client()->UpdateCombatInputFrame();
    EXPECT_FALSE(Client()->IsZooming());
    EXPECT_FALSE(camera->IsAiming());
    // A scale of 1 leaves the camera's rotation as it is, so no slowdown from aiming remains.
    EXPECT_FLOAT_EQ(camera->GetAimRotationScale(), 1.0f);
    EXPECT_FALSE(camera->IsUsingCustomFOV());
    // The custom view is no longer in use, but its blend data still is: the way back runs with the
    // weapon's separate blend-out time instead of jumping.
    EXPECT_TRUE(camera->IsCustomFOVBlending()) << "it blends back";
    EXPECT_FLOAT_EQ(camera->m_customFOVData.m_blendTime, copy->CalcAimedFOVBlendOutTime());
}
