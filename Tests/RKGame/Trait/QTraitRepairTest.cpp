// Repairing the weapons in the hands: the three phases, each as long as the slowest weapon's, the
// weapons hidden while repaired, the animation events on the pawn and the weapons, the durability and
// the resources changed on the server as the last phase begins (all, a share, nothing without
// resources, nothing taken at no cost), the warning to the player, the queued actions that go on or
// cancel; and over the network the owner's repair as the server runs it, and the starts and phases
// the server refuses (a second start, a phase too early, a phase skipped, no phase), a cancel ending
// the server's repair before it repairs.
#include "RKGame/Weapons/WeaponTestSupport.h"

#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "GUI/HUD/QHUD.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Net/NetLogLimiter.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Trait/QTrait_Repair.h"
#include "TestUtilities/NetRefusalWindows.h"

#include <gtest/gtest.h>

namespace
{
// A class of its own, so that Kits() can count the repair resource by class apart from the weapon
// items in the same inventory.
class UQTestRepairKit : public UQInventoryItem
{
    DECLARE_CLASS(UQTestRepairKit, UQInventoryItem)
public:
    using Super::Super;
};

// A weapon whose durability every copy has; its repair takes kits, 0.2 a missing point.
class AQRepairTestWeapon : public AQWeapon
{
    DECLARE_CLASS(AQRepairTestWeapon, AQWeapon)
public:
    explicit AQRepairTestWeapon(const FObjectInitializer& init) : Super(init)
    {
        m_durability = CreateDefaultSubobject<UQWeaponComponentDurability>("Durability");
        m_durability->m_repairResource = UQTestRepairKit::StaticClass();
        // Durability counts 100 points, so the half that GiveWeapon leaves missing costs 50 * 0.2
        // = 10 kits, and a broken weapon costs 20. The kit counts in the tests rest on this.
        m_durability->m_ASPCostPerDurabilityPoint = 0.2f;
        m_durability->m_repairTime = 2.0f;
        // The holster time sets the length of the first phase and the equip time that of the last.
        // With the 2 s repair between them a full repair takes 0.5 + 2.0 + 0.25 = 2.75 s, which is
        // why a wait of 3.5 s outlasts it.
        m_holsterProcessDuration = 0.5f;
        m_equipProcessDuration = 0.25f;
        m_weaponType = QWT_Melee_1Handed;
    }
    UQWeaponComponentDurability* m_durability = nullptr;
};

// Writes down the repair events it hears: "1 0.50" (phase, duration).
class UQTestRepairAnim : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQTestRepairAnim, UQAnimGraphInstance)
public:
    using Super::Super;
    void OnRepairStateChanged(EQRepairState state, float duration) override { m_events.Add(FString::Printf("%d %.2f", static_cast<int32>(state), duration)); }
    TArray<FString> m_events;
};

// Records what the trait announces in two ways: the overridden state hook fills m_states in order,
// and OnStarted, bound to the OnRepairStarted delegate in AddRepairTrait, counts the starts.
class UQTestRepairTrait : public UQTrait_Repair
{
    DECLARE_CLASS(UQTestRepairTrait, UQTrait_Repair)
public:
    using Super::Super;
    void OnRepairStateChanged(EQRepairState state) override { m_states.Add(static_cast<int32>(state)); }
    void OnStarted() { ++m_started; }
    TArray<int32> m_states;
    int32 m_started = 0;
};
}  // namespace

IMPLEMENT_CLASS(UQTestRepairKit, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQRepairTestWeapon, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestRepairAnim, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestRepairTrait, "/Script/RKGameTests", CLASS_None)

class QTraitRepairTest : public FWeaponNetTest
{
protected:
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        StartServer(1);
        // The pawn has to reach the client before FindClientCopy can find its copy there.
        TickFrames(5);
        m_holder = ServerPawn(0);
        ASSERT_NE(m_holder, nullptr);
        if (!m_holder->GetInventory()) m_holder->SpawnInventory();
        m_own = FindClientCopy(0, m_holder);
        ASSERT_NE(m_own, nullptr);
        // the same trait at the same index on both copies
        m_repair = AddRepairTrait(m_holder);
        // The calls to the server name a trait by its index in the pawn's list alone, so a trait
        // added on one side, or in another order, would be addressed wrongly.
        m_ownRepair = AddRepairTrait(m_own);
        m_holder->GetMesh()->SetAnimInstanceClass(UQTestRepairAnim::StaticClass());
        m_weapon = GiveWeapon(QIST_MainHand);
        // Gives the weapon time to reach the client, where a later test looks up its copy.
        TickFrames(5);
    }
    static UQTestRepairTrait* AddRepairTrait(AQPawn* pawn)
    {
        // Takes the server's pawn as well as the client's copy, and uses the same component name
        // on both.
        UQTestRepairTrait* trait = NewObject<UQTestRepairTrait>(pawn, UQTestRepairTrait::StaticClass(), FName("Repair"));
        pawn->m_traits.Add(trait);
        trait->RegisterComponent();
        trait->OnRepairStarted.AddDynamic(trait, &UQTestRepairTrait::OnStarted);
        return trait;
    }
    // A drawn repair-test weapon in the hand, with its item at half its durability.
    AQRepairTestWeapon* GiveWeapon(uint8 slot)
    {
        AQRepairTestWeapon* weapon = SpawnWeapon<AQRepairTestWeapon>(m_holder);
        UQInventoryItem_Weapon* item = GiveWeaponItem(m_holder->GetInventory(), weapon, 0);
        // Half of the durability is missing, so a repair has work to do; an intact weapon would
        // make BeginRepair return false.
        item->m_currentWeaponDurabilityPercentage = 0.5f;
        m_holder->GetInventory()->SetActiveItemActor(slot, weapon);
        weapon->SetCurrentItemEquipState(IES_Activated, false);
        // AnimEvents casts the mesh's instance to this class, so a weapon whose events are read
        // needs it too.
        weapon->GetMesh()->SetAnimInstanceClass(UQTestRepairAnim::StaticClass());
        return weapon;
    }
    // Read through the weapon's component although the tests write to the item, so the two must
    // agree on one value.
    static float Fraction(const AQWeapon* weapon) { return weapon->GetDurabilityComponent()->GetDurabilityFraction(); }
    int32 Kits() const { return m_holder->GetInventory()->GetInventoryItemCountByClass(UQTestRepairKit::StaticClass()); }
    // Sets an exact count whatever the last case left: the old kits go first, then the new ones
    // are added. With 0 the inventory ends without kits.
    void SetKits(int32 count)
    {
        const int32 have = Kits();
        if (have > 0) m_holder->GetInventory()->RemoveInventoryItemFromClass(UQTestRepairKit::StaticClass(), have, false);
        if (count > 0) GiveItems(m_holder->GetInventory(), UQTestRepairKit::StaticClass(), count);
    }
    static FString Join(const TArray<FString>& events) { return FString::Join(events, TEXT(",")); }
    static FString Join(const TArray<int32>& states)
    {
        TArray<FString> text;
        for (int32 state : states) text.Add(FString::Printf("%d", state));
        return FString::Join(text, TEXT(","));
    }
    // Meant for meshes that were given UQTestRepairAnim, here the holder's and those of weapons
    // from GiveWeapon; the cast yields null for another class.
    const TArray<FString>& AnimEvents(const USkeletalMeshComponent* mesh) const { return Cast<UQTestRepairAnim>(mesh->GetAnimInstance())->m_events; }
    // Counts on the player's own HUD, so a warning must have crossed the network to be seen.
    // Without a HUD the result is -1, which no check can mistake for "no warnings".
    int32 Warnings() const
    {
        const AQPlayerController* client = Cast<AQPlayerController>(ClientController(0));
        const AQHUD* hud = client ? client->GetQHUD() : nullptr;
        if (!hud) return -1;
        int32 count = 0;
        for (const FQHUDEventTrackerMessage& message : hud->GetEventTrackerMessages())
            if (message.m_message.ToString().StartsWith("You do not have enough ")) ++count;
        return count;
    }

    AQPawn* m_holder = nullptr;
    AQPawn* m_own = nullptr;  // the player's copy
    UQTestRepairTrait* m_repair = nullptr;
    UQTestRepairTrait* m_ownRepair = nullptr;
    AQRepairTestWeapon* m_weapon = nullptr;
};

// ---- on the server ------------------------------------------------------------------------------------

TEST_F(QTraitRepairTest, EachPhaseWaitsForTheSlowestWeaponAndTheServerRepairsAsTheLastBegins)
{
    AQRepairTestWeapon* offHand = GiveWeapon(QIST_OffHand);
    // The slow times are spread over both weapons: the off hand is slower to holster (1.0 against
    // 0.5 s) and to repair (3.0 against 2.0 s), the main hand slower to draw (0.6 against 0.1 s).
    // Taking one weapon's times for the whole repair would fail in some phase.
    offHand->m_holsterProcessDuration = 1.0f;
    offHand->m_durability->m_repairTime = 3.0f;
    offHand->m_equipProcessDuration = 0.1f;
    m_weapon->m_equipProcessDuration = 0.6f;
    SetKits(30);
    TickFrames(2);

    ASSERT_TRUE(m_repair->BeginRepair());
    EXPECT_EQ(m_repair->GetRepairState(), QRepairState_Into);
    EXPECT_EQ(m_repair->GetRepairedWeapons().Num(), 2);
    EXPECT_EQ(m_repair->m_started, 1);
    // Past the main hand's 0.5 s and short of the off hand's 1.0 s. The next step reaches 1.1 s
    // and so the second phase.
    AdvanceSeconds(0.9f);
    EXPECT_EQ(m_repair->GetRepairState(), QRepairState_Into) << "the slower holster";
    AdvanceSeconds(0.2f);
    EXPECT_EQ(m_repair->GetRepairState(), QRepairState_Repairing);
    EXPECT_TRUE(m_weapon->IsHidden());
    EXPECT_TRUE(offHand->IsHidden());
    EXPECT_FLOAT_EQ(Fraction(m_weapon), 0.5f) << "not before the last phase";
    EXPECT_EQ(Kits(), 30);
    // About 3.8 s in: the main hand's 2 s of repair are long over, but the off hand's 3 s run
    // until about 4.0 s.
    AdvanceSeconds(2.7f);
    EXPECT_EQ(m_repair->GetRepairState(), QRepairState_Repairing) << "the slower repair";
    AdvanceSeconds(0.4f);
    EXPECT_EQ(m_repair->GetRepairState(), QRepairState_Out);
    EXPECT_FLOAT_EQ(Fraction(m_weapon), 1.0f);
    EXPECT_FLOAT_EQ(Fraction(offHand), 1.0f);
    EXPECT_EQ(Kits(), 10) << "ten kits each";
    EXPECT_FALSE(m_weapon->IsHidden());
    // The last phase began at about 4.0 s and lasts 0.6 s; this step goes to about 4.8 s, past its
    // end.
    AdvanceSeconds(0.6f);
    EXPECT_FALSE(m_repair->IsTraitRunning());
    EXPECT_EQ(m_repair->GetRepairState(), QRepairState_None);
    EXPECT_TRUE(m_repair->GetRepairedWeapons().IsEmpty());

    // The return to no phase is announced too, as the closing 0.
    EXPECT_EQ(Join(m_repair->m_states), FString("1,2,3,0"));
    EXPECT_EQ(Join(AnimEvents(m_holder->GetMesh())), FString("1 1.00,2 3.00,3 0.60,0 0.00"));
    // The off hand hears the shared length of each phase: its last event says 0.60 although it
    // draws in 0.1 s itself, so that its animation lasts as long as the phase.
    EXPECT_EQ(Join(AnimEvents(offHand->GetMesh())), FString("1 1.00,2 3.00,3 0.60,0 0.00"));
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(QTraitRepairTest, TheResourcesPayForAllOrAShareAndNoneMeansAWarning)
{
    // The share follows from the cost. Five kits at 0.2 a point pay for 25 points, so 0.5 rises to
    // 0.75 and no kit is left; twelve cover the 50 missing points with ten, and two remain. At a
    // cost of 0 there is nothing to divide the kits by, yet the weapon becomes whole.
    struct FCase
    {
        const char* m_what;
        float m_fraction;
        float m_costPerPoint;
        int32 m_kits;
        bool m_begins;
        float m_expectedFraction;
        int32 m_expectedKits;
        int32 m_expectedWarnings;
    } cases[] = {
        {"intact: nothing to do, nothing said", 1.0f, 0.2f, 10, false, 1.0f, 10, 0},
        {"broken without kits: the warning", 0.0f, 0.2f, 0, false, 0.0f, 0, 1},
        {"half the kits: half the missing durability", 0.5f, 0.2f, 5, true, 0.75f, 0, 0},
        {"enough kits: whole, the rest kept", 0.5f, 0.2f, 12, true, 1.0f, 2, 0},
        {"a repair that costs nothing takes nothing", 0.5f, 0.0f, 3, true, 1.0f, 3, 0},
    };
    // The HUD's messages add up over the cases, so each case is judged by the difference to the
    // count before it.
    int32 warningsBefore = Warnings();
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // One weapon serves all the cases, so the durability, the cost and the kits are set anew
        // each time.
        Cast<UQInventoryItem_Weapon>(m_weapon->GetInventoryItem())->m_currentWeaponDurabilityPercentage = c.m_fraction;
        m_weapon->m_durability->m_ASPCostPerDurabilityPoint = c.m_costPerPoint;
        SetKits(c.m_kits);
        EXPECT_EQ(m_repair->BeginRepair(), c.m_begins);
        // Longer than the 2.75 s of a full repair, and time enough for a warning to arrive on the
        // client in the cases that do not begin.
        AdvanceSeconds(3.5f);
        EXPECT_FALSE(m_repair->IsTraitRunning());
        EXPECT_FLOAT_EQ(Fraction(m_weapon), c.m_expectedFraction);
        EXPECT_EQ(Kits(), c.m_expectedKits);
        const int32 warnings = Warnings();
        EXPECT_EQ(warnings - warningsBefore, c.m_expectedWarnings);
        warningsBefore = warnings;
    }
}

TEST_F(QTraitRepairTest, QueuedActionsOtherThanTheKeptOnesCancelTheRepairBeforeItRepairs)
{
    const auto action = [](EQQueuedActionType type) {
        FQQueuedAction made;
        made.m_type = type;
        return made;
    };
    const FQQueuedAction repair = action(QQA_Repair);
    FQQueuedAction keptInteraction = action(QQA_Interact);
    // The two interactions differ in this parameter alone: with 10 the repair goes on, with 3 it
    // ends.
    keptInteraction.m_param1 = 10;
    FQQueuedAction otherInteraction = action(QQA_Interact);
    otherInteraction.m_param1 = 3;
    FQQueuedAction swing = action(QQA_Melee);
    // The swing names the weapon's durability component, which ties it to a weapon under repair.
    // The same swing is then tried at 0.0, where it is dropped, and at 0.5, where it runs and
    // cancels.
    swing.m_target = m_weapon->m_durability;
    const FQQueuedAction shot = action(QQA_Shoot);
    struct FCase
    {
        const char* m_what;
        const FQQueuedAction* m_action;
        float m_fraction;
        EQQueuedActionResponse m_expected;
        bool m_cancels;
    } cases[] = {
        {"another repair is dropped", &repair, 0.5f, QQAR_Discard, false},
        {"the kept interaction goes on", &keptInteraction, 0.5f, QQAR_Execute, false},
        {"another interaction cancels", &otherInteraction, 0.5f, QQAR_Execute, true},
        {"a swing of the broken weapon under repair is dropped", &swing, 0.0f, QQAR_Discard, false},
        {"a swing of a weapon that still works cancels", &swing, 0.5f, QQAR_Execute, true},
        {"a shot cancels", &shot, 0.5f, QQAR_Execute, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        UQInventoryItem_Weapon* item = Cast<UQInventoryItem_Weapon>(m_weapon->GetInventoryItem());
        item->m_currentWeaponDurabilityPercentage = c.m_fraction;
        // Enough for the most expensive case: a weapon at 0.0 misses 100 points and takes all 20
        // kits.
        SetKits(20);
        ASSERT_TRUE(m_repair->BeginRepair());
        // No frame passes before the checks below, so a cancel has to be complete when the call
        // returns.
        EXPECT_EQ(m_repair->HandleQueuedAction(*c.m_action), c.m_expected);
        EXPECT_EQ(m_repair->IsTraitRunning(), !c.m_cancels);
        if (c.m_cancels)
        {
            EXPECT_EQ(m_repair->GetRepairState(), QRepairState_None);
            EXPECT_FALSE(m_weapon->IsHidden());
        }
        // The time a full repair would need. After a cancel the durability must still be the
        // case's own, so no timer of the ended repair may fire.
        AdvanceSeconds(3.5f);
        EXPECT_FALSE(m_repair->IsTraitRunning());
        EXPECT_FLOAT_EQ(Fraction(m_weapon), c.m_cancels ? c.m_fraction : 1.0f);
    }
}

// ---- over the network ---------------------------------------------------------------------------------

TEST_F(QTraitRepairTest, TheOwnersRepairRunsOnTheServerWhichRepairsFromItsOwnInventory)
{
    SetKits(20);
    // the player's machine has its own copy of the weapon's item and kits (items do not replicate yet)
    AQRepairTestWeapon* ownWeapon = FindClientCopy(0, m_weapon);
    ASSERT_NE(ownWeapon, nullptr);
    AQInventory* ownInventory = m_own->GetInventory();
    ASSERT_NE(ownInventory, nullptr);
    UQInventoryItem_Weapon* ownItem = GiveWeaponItem(ownInventory, ownWeapon, 0);
    // The trait on the player's machine judges by this item and the kits added below; with an
    // intact item it would not begin and the server would hear nothing.
    ownItem->m_currentWeaponDurabilityPercentage = 0.5f;
    ownInventory->SetActiveItemActor(QIST_MainHand, ownWeapon);
    GiveItems(ownInventory, UQTestRepairKit::StaticClass(), 20);
    // Drops what the setup logged, so the count of refusals at the end covers the repair alone.
    m_log.Clear();

    ASSERT_TRUE(m_ownRepair->BeginRepair());
    TickFrames(3);
    EXPECT_TRUE(m_repair->IsTraitRunning());
    EXPECT_EQ(m_repair->GetRepairState(), QRepairState_Into);
    // With the frames before it this passes the 0.5 s and 2.0 s of the first two phases but not
    // the 0.25 s of the last, so the server is seen just after it has repaired.
    AdvanceSeconds(2.5f);
    EXPECT_EQ(m_repair->GetRepairState(), QRepairState_Out);
    EXPECT_FLOAT_EQ(Fraction(m_weapon), 1.0f) << "the server's item";
    EXPECT_EQ(Kits(), 10);
    EXPECT_FLOAT_EQ(ownItem->GetCurrentDurability(), 0.5f) << "only the server repairs";
    AdvanceSeconds(0.5f);
    EXPECT_FALSE(m_repair->IsTraitRunning());
    EXPECT_FALSE(m_ownRepair->IsTraitRunning());
    // The owner reports its phases while the server times its own; none of the reports may be
    // taken as too early or out of turn.
    EXPECT_EQ(m_log.Count("Rejected RPC "), 0);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}

TEST_F(QTraitRepairTest, TheServerTakesAClientsPhaseOnlyInTurnAndInTime)
{
    SetKits(20);
    // So long a phase can not end by itself while the refusals are tried, so a change of state
    // could come just from a client's record.
    m_weapon->m_holsterProcessDuration = 30.0f;  // the server's phase, against its 0.5 s tolerance
    const int32 index = m_holder->GetTraitIndex(m_repair);
    // Sends a phase straight through the player's pawn without starting m_ownRepair, so the test
    // alone decides which phases the server hears and when. The two frames let the call arrive.
    auto phase = [&](uint8 state) {
        FQS_TraitRuntimeData data;
        data.m_byteParam1 = state;
        data.m_createdOnClient = true;
        m_own->ServerReplicateTraitRuntimeData(index, data);
        TickFrames(2);
    };
    auto start = [&]() {
        FQS_TraitExecutionData data;
        data.m_createdOnClient = true;
        data.m_startResult = QTSR_StartForeground;
        m_own->ServerOnActivatedTrait(index, data);
        TickFrames(2);
    };
    auto fresh = [&]() {
        OpenFreshRefusalWindows(ServerDriver());  // every refusal gets its line
        Cast<UQInventoryItem_Weapon>(m_weapon->GetInventoryItem())->m_currentWeaponDurabilityPercentage = 0.5f;
        m_log.Clear();
    };

    fresh();
    start();
    // The base for the timing further down, where the first phase must be almost over however long
    // the refused calls took.
    const float started = ServerWorld()->GetTimeSeconds();
    ASSERT_TRUE(m_repair->IsTraitRunning());
    const int32 starts = m_repair->m_started;
    // Copies taken before the second start, since a repeated start must leave the announced states
    // as well as the current one untouched.
    const TArray<int32> states = m_repair->m_states;
    const EQRepairState state = m_repair->GetRepairState();
    const int32 kits = Kits();
    start();
    EXPECT_GE(m_log.Count("while it repairs already"), 1);
    EXPECT_EQ(m_repair->m_started, starts) << "the running repair is not started again";
    EXPECT_EQ(m_repair->m_states, states);
    EXPECT_EQ(m_repair->GetRepairState(), state);
    EXPECT_EQ(Kits(), kits);
    EXPECT_FLOAT_EQ(Fraction(m_weapon), 0.5f);
    OpenFreshRefusalWindows(ServerDriver());  // room in the refusal log

    // With the server in phase 1, phase 2 comes far ahead of its 30 s, phase 3 leaves out phase 2,
    // and 9 is no phase. In each case the state, the durability and the connection must stay as
    // they were.
    const struct
    {
        const char* m_what;
        uint8 m_state;
        const char* m_refusal;
        EQRepairState m_expected;
    } refused[] = {
        {"the next phase before its time", QRepairState_Repairing, "of a phase of 30.00 s", QRepairState_Into},
        {"a phase skipped", QRepairState_Out, "skipping from phase 1", QRepairState_Into},
        {"no phase at all", 9, "a repair phase 9, which is none", QRepairState_Into},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.m_what);
        // A refusal found after the call then belongs to this case and not to the one before.
        m_log.Clear();
        phase(c.m_state);
        EXPECT_GE(m_log.Count(c.m_refusal), 1);
        EXPECT_EQ(m_repair->GetRepairState(), c.m_expected);
        EXPECT_FLOAT_EQ(Fraction(m_weapon), 0.5f);
        EXPECT_NE(ServerConnectionOf(0), nullptr);
    }

    // in turn and in time, and a cancel: the server stops before it repairs
    AdvanceSeconds(started + 29.7f - ServerWorld()->GetTimeSeconds());  // short of the holster, within the tolerance
    m_log.Clear();
    // Sent about 0.3 s before the 30 s are over, which the 0.5 s tolerance accepts; the same
    // record was refused at the start of the phase.
    phase(QRepairState_Repairing);
    EXPECT_EQ(m_repair->GetRepairState(), QRepairState_Repairing);
    // The phase "none" is a cancel. It is accepted in the middle of the 2 s repair phase, without
    // waiting for that phase to end.
    phase(QRepairState_None);
    EXPECT_FALSE(m_repair->IsTraitRunning());
    // Longer than the rest of the repair would have taken, so the unchanged durability and the 20
    // kits show that the cancel stopped it for good.
    AdvanceSeconds(3.0f);
    EXPECT_FLOAT_EQ(Fraction(m_weapon), 0.5f);
    EXPECT_EQ(Kits(), 20);
    EXPECT_EQ(m_log.Count("Rejected RPC "), 0);

    // a late phase of a repair the server ended already is dropped without a word
    phase(QRepairState_Out);
    // The record must neither start the repair again nor count as a refusal, since a client can
    // send a phase before it learns that the server has ended.
    EXPECT_FALSE(m_repair->IsTraitRunning());
    EXPECT_EQ(m_log.Count("Rejected RPC "), 0);
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}
