// The small combat traits on a dedicated server with clients: the melee swing and the hit reaction
// read their records on every machine, the hit reaction cuts an AI's swing short, the counter attack
// keeps its instigator, the dodge picks a side, the old execution victim places its pawn, and the
// AI-only starts refuse a client.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "CoreTypes/QDamageType.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Core/Logging/LogCapture.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "Trait/QTrait_AIDodge.h"
#include "Trait/QTrait_CounterAttack.h"
#include "Trait/QTrait_Execution_Victim.h"
#include "Trait/QTrait_HitReaction.h"
#include "Trait/QTrait_Melee.h"
#include "Weapons/QMeleeAttack.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{
// The game's melee trait made to replicate, as a blueprint may.
class UQCombatTestMelee : public UQTrait_Melee
{
    DECLARE_CLASS(UQCombatTestMelee, UQTrait_Melee)
public:
    // The tests read the swing on the clients' copies, which needs the start to be sent to them.
    explicit UQCombatTestMelee(const FObjectInitializer& init) : Super(init) { m_shouldReplicate = true; }
};

// A replicated hit reaction whose script answers CanInterruptTrait as the test sets.
class UQCombatTestHitReaction : public UQTrait_HitReaction
{
    DECLARE_CLASS(UQCombatTestHitReaction, UQTrait_HitReaction)
public:
    explicit UQCombatTestHitReaction(const FObjectInitializer& init) : Super(init) { m_shouldReplicate = true; }
    // Both arguments are ignored, so the answer depends on the flag alone. An interruption that
    // happens while the flag is false must therefore come from the hit reaction's own rule.
    bool CanInterruptTrait(const UQTrait* traitToInterrupt, const FQS_TraitExecutionData& data) const override { return m_scriptInterrupts; }
    // Refuses until a test sets it. The flag is not sent anywhere, so it has to be set on the copy
    // that decides, here the server's.
    bool m_scriptInterrupts = false;
};

// Both pawn classes below call this from their constructors, so the player's and the AI's pawn
// have the same traits, on the server and on the clients' copies.
void ListCombatTraits(AQPawn& pawn)
{
    pawn.m_traitBlueprints = {UQCombatTestMelee::StaticClass(), UQCombatTestHitReaction::StaticClass(), UQTrait_CounterAttack::StaticClass(),
                              UQTrait_AIDodge::StaticClass(), UQTrait_Execution_Victim::StaticClass()};
    // The two subclasses are still found under the names of the game's traits. MeleeOf and
    // ReactionOf look them up by these same names, so the two places have to agree.
    pawn.m_traitMeleeName = FName("QTrait_Melee");
    pawn.m_traitHitReactionName = FName("QTrait_HitReaction");
}

// Stands for a player's pawn, or for any pawn that is no AI pawn.
class AQCombatTestPawn : public AQTestPawn
{
    DECLARE_CLASS(AQCombatTestPawn, AQTestPawn)
public:
    explicit AQCombatTestPawn(const FObjectInitializer& init) : Super(init) { ListCombatTraits(*this); }
};

// The AI counterpart. The hit reaction treats a pawn of this kind differently: it cuts its swing
// short unasked, and it has an exposed flag and a stumble instigator to maintain.
class AQCombatTestPawnAI : public AQPawnAI
{
    DECLARE_CLASS(AQCombatTestPawnAI, AQPawnAI)
public:
    explicit AQCombatTestPawnAI(const FObjectInitializer& init) : Super(init) { ListCombatTraits(*this); }
};
}  // namespace

// These lines complete the DECLARE_CLASS of the four test classes above.
IMPLEMENT_CLASS(UQCombatTestMelee, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQCombatTestHitReaction, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQCombatTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQCombatTestPawnAI, "/Script/RKGameTests", CLASS_None)

class QTraitCombatTest : public FQPawnTest
{
protected:
    // Spawns a pawn with an AI controller on the server, then ticks so that the clients have their
    // copies when the test goes on.
    template <typename T>
    T* SpawnDriven(const FVector& location)
    {
        T* pawn = SpawnPawn<T>(location);
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAIController* brain = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        brain->Possess(pawn);
        TickFrames(5);
        return pawn;
    }
    AQCombatTestPawn* SpawnPlayerPawn(int32 client)
    {
        // The pawns are spread along Y, client 0 at 300 and client 1 at 600, which keeps them
        // apart from each other and from the AI pawns the tests put at X 300.
        AQCombatTestPawn* pawn = SpawnPawn<AQCombatTestPawn>(FVector(0.0f, 300.0f * (client + 1), 0.0f));
        ServerControllerOf(client)->Possess(pawn);
        TickFrames(5);
        return pawn;
    }
    template <typename T>
    static T* TraitOf(const AQPawn* pawn, const char* name)
    {
        // A null pawn gives a null trait, so a client copy that was not found ends in the caller's
        // ASSERT_NE and not in a crash. A trait of another class also comes out as null.
        return pawn ? Cast<T>(pawn->GetTraitByName(FName(name))) : nullptr;
    }
    static UQTrait_Melee* MeleeOf(const AQPawn* pawn) { return TraitOf<UQTrait_Melee>(pawn, "QTrait_Melee"); }
    static UQCombatTestHitReaction* ReactionOf(const AQPawn* pawn) { return TraitOf<UQCombatTestHitReaction>(pawn, "QTrait_HitReaction"); }
    static UQTrait_CounterAttack* CounterOf(const AQPawn* pawn) { return TraitOf<UQTrait_CounterAttack>(pawn, "QTrait_CounterAttack"); }
    static UQTrait_AIDodge* DodgeOf(const AQPawn* pawn) { return TraitOf<UQTrait_AIDodge>(pawn, "QTrait_AIDodge"); }
    static FQS_MeleeStartingData Swing(AQPawn* target, AQWeapon* weapon, float rate = 1.5f)
    {
        FQS_MeleeStartingData data;
        // A fresh attack object, not the class default. That lets a test tell whether a machine
        // kept this object or took the default of its class.
        data.m_meleeAttack = NewObject<UQMeleeAttack>();
        data.m_potentialTarget = target;
        data.m_meleePlayRate = rate;
        data.m_attackingWeapon = weapon;
        return data;
    }
};

// A weapon without an inventory item goes out as slot -1: every machine has the attack's class
// default, the target and the rate, and no weapon. The AI pawn stops before it swings.
TEST_F(QTraitCombatTest, AMeleeSwingWithAnItemlessWeaponReachesEveryMachineWithoutAWeapon)
{
    // Two clients, so the swing is checked on the target's own machine and on one that merely
    // watches.
    StartServer(2);
    AQCombatTestPawnAI* ai = SpawnDriven<AQCombatTestPawnAI>(FVector(300.0f, 0.0f, 0.0f));
    AQCombatTestPawn* target = SpawnPlayerPawn(0);
    AQTestWeapon* weapon = GiveWeapon(ai, QIST_MainHand);
    // The case depends on a weapon that has no item; with one, the record would have a slot to
    // name.
    ASSERT_EQ(weapon->GetInventoryItem(), nullptr);
    TickFrames(5);
    // Set right before the start with no frame between, so the zero velocity below can only come
    // from the start itself.
    ai->GetCharacterMovement()->Velocity = FVector(300.0f, 0.0f, 0.0f);

    ASSERT_TRUE(ai->StartMeleeAttack(Swing(target, weapon)));
    EXPECT_EQ(ai->GetCharacterMovement()->Velocity, FVector::ZeroVector);
    EXPECT_EQ(MeleeOf(ai)->m_traitExecutionData.m_intParam1, -1);
    TickFrames(5);
    // The record carries the attack's class, and the receiving side takes the default object of
    // it. This holds on the server too, which does not keep the object that Swing made.
    const UQMeleeAttack* attackDefault = UQMeleeAttack::StaticClass()->GetDefaultObject<UQMeleeAttack>();
    // -1 stands for the server, 0 and 1 for the clients.
    for (int32 machine : {-1, 0, 1})
    {
        SCOPED_TRACE(machine);
        // Actors are different objects on every machine, so the server's pointer is first mapped
        // to the client's copy. The casts give both branches of the conditional one type.
        const AQPawn* copy = machine < 0 ? static_cast<const AQPawn*>(ai) : FindClientCopy(machine, static_cast<const AQPawn*>(ai));
        const UQTrait_Melee* melee = MeleeOf(copy);
        ASSERT_NE(melee, nullptr);
        EXPECT_TRUE(melee->IsTraitRunning());
        EXPECT_EQ(melee->m_meleeData.m_meleeAttack, attackDefault);
        EXPECT_EQ(melee->m_meleeData.m_potentialTarget, machine < 0 ? static_cast<const AQPawn*>(target) : FindClientCopy(machine, static_cast<const AQPawn*>(target)));
        EXPECT_FLOAT_EQ(melee->m_meleeData.m_meleePlayRate, 1.5f);
        // The server drops the weapon as well although Swing named it: the trait's data is read
        // back from the record, and slot -1 leads to no weapon.
        EXPECT_EQ(melee->m_meleeData.m_attackingWeapon, nullptr);
    }
}

// The record's slot names the weapon through the pawn's inventory; nothing else names one.
TEST_F(QTraitCombatTest, AMeleeRecordFindsItsWeaponInTheInventorySlot)
{
    StartServer(0);
    AQCombatTestPawn* armed = SpawnPawn<AQCombatTestPawn>();
    AQTestWeapon* weapon = GiveWeapon(armed, QIST_MainHand);
    // Gets no weapon and so has no inventory: here the same slot that works for the armed pawn
    // must find nothing.
    AQCombatTestPawn* bare = SpawnPawn<AQCombatTestPawn>(FVector(300.0f, 0.0f, 0.0f));
    struct FCase
    {
        const char* m_what;
        AQCombatTestPawn* m_pawn;
        // Goes into the record unchecked, so reading it has to cope with values outside the
        // inventory. -256 is a case of its own because its low byte is 0: cut down to a byte it
        // would look like slot 0.
        int32 m_slot;
        // A plain object, since the record's parameter can hold anything. The trait takes it only
        // if it is a class, and one of an attack.
        UObject* m_attack;
        AActor* m_target;
        bool m_hasWeapon;
        bool m_hasAttack;
    } cases[] = {
        {"the slot of the held weapon", armed, QIST_MainHand, UQMeleeAttack::StaticClass(), bare, true, true},
        {"no slot", armed, -1, UQMeleeAttack::StaticClass(), bare, false, true},
        {"a slot below -1", armed, -256, UQMeleeAttack::StaticClass(), bare, false, true},
        {"a slot past the last", armed, QIST_Num, UQMeleeAttack::StaticClass(), bare, false, true},
        {"a pawn without an inventory", bare, QIST_MainHand, UQMeleeAttack::StaticClass(), armed, false, true},
        {"a class that is no attack, a target that is no pawn", armed, -1, UQTrait::StaticClass(), weapon, false, false},
        {"an object that is no class", armed, -1, weapon, nullptr, false, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        UQTrait_Melee* melee = MeleeOf(c.m_pawn);
        // Filled with a valid attack, target and weapon first, so a null afterwards shows that the
        // record replaced the old value and did not just leave it unset.
        melee->m_meleeData = Swing(armed, weapon);
        FQS_TraitExecutionData data;
        data.m_objectParam1 = c.m_attack;
        data.m_actorParam1 = c.m_target;
        data.m_floatParam1 = 0.75f;
        data.m_intParam1 = c.m_slot;
        // The record is applied directly, without a start, which tests the reading alone.
        melee->ApplyTraitExecutionData(data);
        EXPECT_EQ(melee->m_meleeData.m_attackingWeapon, c.m_hasWeapon ? weapon : nullptr);
        EXPECT_EQ(melee->m_meleeData.m_meleeAttack != nullptr, c.m_hasAttack);
        // Cast gives null both for the weapon, which is no pawn, and for a null target, so one
        // comparison covers all the cases.
        EXPECT_EQ(melee->m_meleeData.m_potentialTarget, Cast<AQPawn>(c.m_target));
        EXPECT_FLOAT_EQ(melee->m_meleeData.m_meleePlayRate, 0.75f);
    }
    FQS_MeleeStartingData none = Swing(bare, weapon);
    // Weapon and target are still valid, so the refusal is due to the missing attack alone.
    none.m_meleeAttack = nullptr;
    EXPECT_FALSE(MeleeOf(armed)->StartMeleeAttack(none));
    EXPECT_FALSE(MeleeOf(armed)->IsTraitRunning());
}

// A type that is no damage type leaves m_damageType null on every machine; the level and the
// momentum arrive everywhere, and each machine counts the activation.
TEST_F(QTraitCombatTest, AHitReactionKeepsOnlyADamageTypeOnEveryMachine)
{
    StartServer(2);
    AQCombatTestPawnAI* ai = SpawnDriven<AQCombatTestPawnAI>(FVector(300.0f, 0.0f, 0.0f));
    struct FCase
    {
        const char* m_what;
        // Passed on as a plain object. The default object is an instance of the damage type and is
        // kept; the class itself is an object of another kind and is dropped.
        UObject* m_damageType;
        bool m_kept;
    } cases[] = {
        {"a damage type", UQDamageType::StaticClass()->GetDefaultObject(), true},
        {"the class of a damage type", UQDamageType::StaticClass(), false},
        {"none", nullptr, false},
    };
    // Counts across the cases, as the same trait is started again and its counter is not reset by
    // a finish: the third case expects 3.
    int32 activations = 0;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // The damage type is the one argument that changes, so a rejected type must not cost the
        // momentum or the level.
        ReactionOf(ai)->StartHitReaction(FVector(0.0f, 50.0f, 0.0f), FVector(10.0f, 0.0f, 0.0f), c.m_damageType, nullptr, 1);
        ++activations;
        TickFrames(5);
        for (int32 machine : {-1, 0, 1})
        {
            SCOPED_TRACE(machine);
            const UQCombatTestHitReaction* reaction = ReactionOf(machine < 0 ? static_cast<const AQPawn*>(ai) : FindClientCopy(machine, static_cast<const AQPawn*>(ai)));
            ASSERT_NE(reaction, nullptr);
            EXPECT_TRUE(reaction->IsTraitRunning());
            EXPECT_EQ(reaction->m_damageType != nullptr, c.m_kept);
            EXPECT_EQ(reaction->m_pawnStabilityLevel, 1);
            EXPECT_EQ(reaction->m_hitMomentum, FVector(0.0f, 50.0f, 0.0f));
            EXPECT_EQ(reaction->GetActivationCount(), activations);
        }
        // each machine ends its own copy
        for (int32 machine : {-1, 0, 1}) ReactionOf(machine < 0 ? static_cast<const AQPawn*>(ai) : FindClientCopy(machine, static_cast<const AQPawn*>(ai)))->ForceFinishTrait();
        // Lets the finish settle on the server and both clients before the next case starts the
        // same trait.
        TickFrames(5);
    }
}

// An AI's swing always gives way to a hit; a player's swing only when the reaction's script says so.
// Another running trait is the script's to decide for the AI too.
TEST_F(QTraitCombatTest, AHitReactionCutsAnAISwingShortAndLetsTheScriptDecideForAPlayer)
{
    StartServer(1);
    struct FCase
    {
        const char* m_what;
        bool m_ai;
        // Puts a counter attack in the swing's place, to show that the AI's special rule covers
        // its melee swing and nothing else.
        bool m_runCounter;
        bool m_scriptInterrupts;
        // Expected outcome. For the AI's swing it is true whatever the script answers; in the
        // other cases it equals the script's answer.
        bool m_interrupts;
    } cases[] = {
        {"AI, script refuses", true, false, false, true},
        {"AI, script allows", true, false, true, true},
        {"AI counter attack, script refuses", true, true, false, false},
        {"AI counter attack, script allows", true, true, true, true},
        {"player, script refuses", false, false, false, false},
        {"player, script allows", false, false, true, true},
    };
    AQCombatTestPawnAI* ai = SpawnDriven<AQCombatTestPawnAI>(FVector(300.0f, 0.0f, 0.0f));
    AQCombatTestPawn* player = SpawnPlayerPawn(0);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        AQPawn* pawn = c.m_ai ? static_cast<AQPawn*>(ai) : static_cast<AQPawn*>(player);
        UQTrait* running = nullptr;
        if (c.m_runCounter)
        {
            // The counter attack is started on the server, which the trait requires.
            ASSERT_TRUE(CounterOf(pawn)->StartCounterAttack(FVector(1.0f, 0.0f, 0.0f), player));
            running = CounterOf(pawn);
        }
        else
        {
            // The attack alone is enough for a start; target and weapon may both be null.
            ASSERT_TRUE(MeleeOf(pawn)->StartMeleeAttack(Swing(nullptr, nullptr)));
            running = MeleeOf(pawn);
        }
        // Has to be set before the start, which asks for the answer at once.
        ReactionOf(pawn)->m_scriptInterrupts = c.m_scriptInterrupts;
        ReactionOf(pawn)->StartHitReaction(FVector::ZeroVector, FVector::ZeroVector, nullptr, nullptr, 0);
        EXPECT_EQ(ReactionOf(pawn)->IsTraitRunning(), c.m_interrupts);
        // Exactly one of the two traits is running afterwards, and the foreground trait checked
        // next has to be that one.
        EXPECT_EQ(running->IsTraitRunning(), !c.m_interrupts);
        EXPECT_EQ(pawn->m_foregroundTrait, c.m_interrupts ? static_cast<UQTrait*>(ReactionOf(pawn)) : running);
        // One of the two has already ended, depending on the case. Finishing both leaves the pawn
        // idle either way, which the next case needs as the pawns are reused.
        running->ForceFinishTrait();
        ReactionOf(pawn)->ForceFinishTrait();
        TickFrames(2);
    }
}

// The debug line counts activations and names the runtime record's name, else the start's; the
// finish clears an AI pawn's stumble instigator; SetExposed reaches only an AI pawn.
TEST_F(QTraitCombatTest, AHitReactionReportsItselfAndTidiesTheAIPawn)
{
    StartServer(0);
    AQCombatTestPawnAI* ai = SpawnPawn<AQCombatTestPawnAI>();
    AQCombatTestPawn* other = SpawnPawn<AQCombatTestPawn>(FVector(300.0f, 0.0f, 0.0f));
    UQCombatTestHitReaction* reaction = ReactionOf(ai);
    // This is the first activation and there is no runtime name yet, so the line reads 1 and the
    // name of the start.
    FQS_TraitExecutionData start;
    start.m_nameParam1 = FName("Stagger");
    ASSERT_TRUE(reaction->ActivateTrait(start));
    EXPECT_EQ(reaction->GetDebugText(), FString("1: Stagger"));
    FQS_TraitRuntimeData runtime;
    runtime.m_nameParam1 = FName("Flinch");
    // Applying the runtime record replaces the shown name but is no activation, so the count stays
    // at 1.
    reaction->ApplyRuntimeData(runtime);
    EXPECT_EQ(reaction->GetDebugText(), FString("1: Flinch"));

    // Set by hand so that the finish has something to clear.
    ai->m_lastStumbleCascadeInstigator = other;
    reaction->SetExposed(true);
    EXPECT_TRUE(ai->m_isExposed);
    reaction->FinishTrait();
    EXPECT_FALSE(reaction->IsTraitRunning());
    EXPECT_EQ(ai->m_lastStumbleCascadeInstigator, nullptr);
    reaction->SetExposed(false);
    EXPECT_FALSE(ai->m_isExposed);

    // This start has no name. The count goes up to 2, and the name from the earlier runtime record
    // is still shown, so that record outlives the finish.
    FQS_TraitExecutionData again;
    ASSERT_TRUE(reaction->ActivateTrait(again));
    EXPECT_EQ(reaction->GetDebugText(), FString("2: Flinch"));

    // a pawn that is no AI pawn: nothing to set, nothing to clear
    ReactionOf(other)->SetExposed(true);
    // A full start and finish on the other pawn shows that the clearing step also copes with a
    // pawn that has no such field.
    FQS_TraitExecutionData plain;
    ASSERT_TRUE(ReactionOf(other)->ActivateTrait(plain));
    ReactionOf(other)->FinishTrait();
    EXPECT_FALSE(ReactionOf(other)->IsTraitRunning());
}

// Over many draws the two sides come out evenly, and Invalid never; a started dodge carries its
// side to every machine.
TEST_F(QTraitCombatTest, DodgesSplitEvenlyBetweenLeftAndRight)
{
    // Starts the random sequence from a known point, so the counts are the same from run to run.
    FMath::ResetRandForTests();
    // One counter for each enum value, Invalid included, so a wrong draw would be seen and not
    // lost.
    int32 counts[QEAIDT_MAX] = {};
    constexpr int32 Draws = 20000;
    for (int32 i = 0; i < Draws; ++i) ++counts[UQTrait_AIDodge::DrawDodgeType()];
    EXPECT_EQ(counts[QEAIDT_Invalid], 0);
    EXPECT_EQ(counts[QEAIDT_Left] + counts[QEAIDT_Right], Draws);
    // Allows 20000 / 50 = 400 either way from 10000. The standard deviation of a fair draw is
    // about 71 here, so an even split stays well inside.
    EXPECT_NEAR(counts[QEAIDT_Left], Draws / 2, Draws / 50);

    StartServer(1);
    AQCombatTestPawnAI* ai = SpawnDriven<AQCombatTestPawnAI>(FVector(300.0f, 0.0f, 0.0f));
    ASSERT_TRUE(DodgeOf(ai)->TryStartDodge());
    // The side is drawn during the start, so it is read afterwards and then compared with the
    // record and with the client's copy.
    const EQAIDodgeType side = DodgeOf(ai)->m_dodgeType;
    EXPECT_NE(side, QEAIDT_Invalid);
    EXPECT_EQ(DodgeOf(ai)->m_traitExecutionData.m_byteParam1, side);
    TickFrames(5);
    const UQTrait_AIDodge* copy = DodgeOf(FindClientCopy(0, static_cast<const AQPawn*>(ai)));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsTraitRunning());
    EXPECT_EQ(copy->m_dodgeType, side);
}

// The counter keeps the countered pawn where it started; the hit's momentum travels in the record.
TEST_F(QTraitCombatTest, ACounterAttackKeepsItsInstigatorAndSendsTheMomentum)
{
    StartServer(1);
    AQCombatTestPawnAI* ai = SpawnDriven<AQCombatTestPawnAI>(FVector(300.0f, 0.0f, 0.0f));
    AQCombatTestPawn* player = SpawnPlayerPawn(0);
    UQTrait_CounterAttack* counter = CounterOf(ai);
    ASSERT_TRUE(counter->StartCounterAttack(FVector(0.0f, -40.0f, 0.0f), player));
    // Checked on the server, where the start was given the player. On the client's copy the test
    // looks at the momentum alone.
    EXPECT_EQ(counter->GetCounterAttackInstigator(), player);
    TickFrames(5);
    const UQTrait_CounterAttack* copy = CounterOf(FindClientCopy(0, static_cast<const AQPawn*>(ai)));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsTraitRunning());
    EXPECT_EQ(copy->m_traitExecutionData.m_vecParam1, FVector(0.0f, -40.0f, 0.0f));
}

// A client can not start its pawn's counter attack or dodge: the server refuses and logs it, no
// machine runs it, and the client stays connected.
TEST_F(QTraitCombatTest, AClientsCounterAttackOrDodgeIsRefused)
{
    // The second client shows that a refused start does not spread to a machine other than the one
    // that tried it.
    StartServer(2);
    AQCombatTestPawn* own = SpawnPlayerPawn(0);
    AQCombatTestPawn* ownCopy = FindClientCopy(0, own);
    ASSERT_NE(ownCopy, nullptr);
    struct FCase
    {
        const char* m_what;
        const char* m_trait;
        // Runs the start on the owning client's copy. The lambdas capture by reference, so they
        // must be called while this test's locals are alive, as the loop below does.
        std::function<void()> m_start;
    } cases[] = {
        {"counter attack", "QTrait_CounterAttack", [&] { CounterOf(ownCopy)->StartCounterAttack(FVector(1.0f, 0.0f, 0.0f), nullptr); }},
        {"dodge", "QTrait_AIDodge", [&] { DodgeOf(ownCopy)->TryStartDodge(); }},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        // A new capture for each case, so the single message expected below belongs to this start.
        FLogCapture log;
        c.m_start();
        TickFrames(5);
        // Counted before the direct call below, so that call can not add to the number.
        EXPECT_EQ(log.Count("which only the server starts"), 1);
        EXPECT_FALSE(TraitOf<UQTrait>(own, c.m_trait)->IsTraitRunning());
        EXPECT_FALSE(TraitOf<UQTrait>(FindClientCopy(1, own), c.m_trait)->IsTraitRunning());
        FQS_TraitExecutionData record;
        // A record as a client's start would describe it, claiming to run in the foreground and to
        // come from a client. Handing it straight to the server's entry point shows that the
        // refusal is made there, whatever result the record claims.
        record.m_startResult = QTSR_StartForeground;
        record.m_createdOnClient = true;
        EXPECT_FALSE(TraitOf<UQTrait>(own, c.m_trait)->ActivateTraitFromClient(own, record));
        EXPECT_FALSE(TraitOf<UQTrait>(own, c.m_trait)->IsTraitRunning());
        ASSERT_NE(ServerConnectionOf(0), nullptr);
        // The refusal costs the client its start but not its connection.
        EXPECT_TRUE(ServerConnectionOf(0)->IsOpen());
        // the owner ran its own start at once; it ends it here before the next case
        TraitOf<UQTrait>(ownCopy, c.m_trait)->ForceFinishTrait();
    }
}

// The old execution victim is placed at its spot unless it lies in ragdoll, then starts.
TEST_F(QTraitCombatTest, AnExecutionVictimTakesItsSpotAndStarts)
{
    // No clients: the placement and the start are both checked on the server's pawn.
    StartServer(0);
    AQCombatTestPawn* victim = SpawnPawn<AQCombatTestPawn>();
    AQCombatTestPawn* attacker = SpawnPawn<AQCombatTestPawn>(FVector(300.0f, 0.0f, 0.0f));
    UQTrait_Execution_Victim* trait = TraitOf<UQTrait_Execution_Victim>(victim, "QTrait_Execution_Victim");
    ASSERT_NE(trait, nullptr);
    // The class defaults of the two offsets, which mirror each other through the origin: (65, -5)
    // for the back and (-65, 5) for the belly.
    EXPECT_EQ(trait->m_attackPositionBack, FVector(65.0f, -5.0f, 0.0f));
    EXPECT_EQ(trait->m_attackPositionBelly, FVector(-65.0f, 5.0f, 0.0f));
    // The spot and the yaw of 90 differ from where the victim spawned, so the checks below can not
    // pass unless it was moved and turned.
    ASSERT_TRUE(trait->StartVictimAnimation(attacker, FVector(100.0f, 200.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f)));
    EXPECT_EQ(trait->m_attacker, attacker);
    EXPECT_TRUE(trait->IsTraitRunning());
    EXPECT_TRUE(victim->GetActorLocation().Equals(FVector(100.0f, 200.0f, 0.0f), 0.01f));
    EXPECT_NEAR(victim->GetActorRotation().Yaw, 90.0f, 0.01f);
    // Cancelling the animation does not finish the trait; it is still running afterwards.
    trait->CancelVictimAnimation();
    EXPECT_TRUE(trait->IsTraitRunning());
}
