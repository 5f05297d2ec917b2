// The melee attack objects on a held weapon with a melee component: the swing's timing read off its
// velocity curve, the retrigger windows, curve swings traced in segments whose results come one world
// frame later, straight thrusts swept at once, which hits count (volumes, world geometry, an actor once
// per swing unless repeating), the impact direction, off-hand mirroring, and the per-attack values.
#include "RKGame/Weapons/InstantShotTestSupport.h"

#include "Engine/Curves/CurveFloat.h"
#include "GameFramework/Volume.h"
#include "Inventory/QInventory.h"
#include "Weapons/QMeleeAttack.h"

namespace
{
// A volume that answers the weapon channel (a trigger a swing must pass through).
class AQTestMeleeVolume : public AVolume
{
    DECLARE_CLASS(AQTestMeleeVolume, AVolume)

public:
    explicit AQTestMeleeVolume(const FObjectInitializer& init) : Super(init)
    {
        // The box is the volume's root, so spawning the actor at a point centres it there. Placed
        // 150 ahead of the holder, with a half size of 30, it has its near face 120 away, well
        // inside the blade's reach of 200.
        m_box = CreateDefaultSubobject<UBoxComponent>("Box");
        SetRootComponent(m_box);
        m_box->SetBoxExtent(FVector(30.0f, 30.0f, 85.0f), false);
        m_box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        m_box->SetCollisionObjectType(ECC_WorldDynamic);
        // The order of these two calls matters: the first resets the response to every channel, so
        // the block on the weapon channel has to come after it. With the block in place a swing's
        // trace does report the volume, and it is left to the attack to throw the hit out.
        m_box->SetCollisionResponseToAllChannels(ECR_Ignore);
        m_box->SetCollisionResponseToChannel(ECC_GameTraceChannel8, ECR_Block);
    }
    UBoxComponent* m_box = nullptr;
};

// The keys are added in the order given, and the curve belongs to the given outer. The tests count
// on straight lines between keys: with {0, 0} and {0.5, 1} a time of 0.08 s reads 0.16.
UCurveFloat* MakeMeleeTestCurve(UObject* outer, std::initializer_list<std::pair<float, float>> keys)
{
    UCurveFloat* curve = NewObject<UCurveFloat>(outer);
    for (const auto& [time, value] : keys) curve->FloatCurve.AddKey(time, value);
    return curve;
}
}  // namespace
// Stands outside the unnamed namespace, whose names can be used unqualified in the rest of this
// source file.
IMPLEMENT_CLASS(AQTestMeleeVolume, "/Script/RKGameTests", CLASS_None)

class QMeleeAttackTest : public FWeaponNetTest
{
protected:
    void SetUp() override
    {
        FWeaponNetTest::SetUp();
        StartServer(1);
        m_holder = ServerPawn(0);
        // Hold puts its weapons into this inventory, so one must exist before the first weapon is
        // held.
        if (!m_holder->GetInventory()) m_holder->SpawnInventory();
        // the holder hovers at the pivot looking along +X, on the server and on its own client (whose
        // moves and view the server takes over)
        TickFrames(3);
        // The client's copy is found only once it has been replicated, hence the frames run before
        // this. If there is none yet, just the server's pawn is placed, and the position checks
        // below decide whether the scene is usable.
        TArray<AQPawn*> copies = {m_holder};
        if (AQPawn* copy = FindClientCopy(0, static_cast<AQPawn*>(m_holder))) copies.Add(copy);
        for (AQPawn* copy : copies)
        {
            if (UCharacterMovementComponent* movement = copy->GetCharacterMovement())
            {
                // Both settings are needed: without gravity the pawn gains no more speed, but it
                // would keep drifting with what it picked up while falling since its spawn.
                movement->GravityScale = 0.0f;
                movement->Velocity = FVector::ZeroVector;
            }
            copy->SetActorLocation(m_pivot);
            copy->SetActorRotation(FRotator::ZeroRotator);
        }
        if (APlayerController* client = ClientController(0)) client->SetControlRotation(FRotator::ZeroRotator);
        ServerPlayer(0)->SetControlRotation(FRotator::ZeroRotator);
        TickFrames(3);
        // Expected trace ends are worked out from the pivot and a view along +X, so a holder that
        // is off by more than this would fail the tests for the wrong reason. A fatal failure in
        // SetUp makes GoogleTest skip the test body.
        ASSERT_TRUE(m_holder->GetActorLocation().Equals(m_pivot, 0.01f));
        ASSERT_TRUE(m_holder->GetViewRotation().Equals(FRotator::ZeroRotator, 0.01f));
        m_weapon = Hold(QIST_MainHand);
        m_melee = AddComponent<UQWeaponComponentMelee>(m_weapon, "Melee");
        // With a length of 200 and a width of 0 a trace ends 200 from the pivot, on a single line.
        // The zero view impact leaves the hit normal as the pure swing direction until a test
        // changes it.
        m_melee->m_weaponDataTableRow.m_weaponLength = 200.0f;
        m_melee->m_weaponDataTableRow.m_weaponWidth = 0.0f;
        m_melee->m_weaponDataTableRow.m_viewDirectionImpactOnNormal = 0.0f;
        m_definition.m_meleeAttackDatatableRow.m_weaponWidthModifier = 0.0f;  // a thin blade: one line a step
    }
    AQTestScriptedWeapon* Hold(uint8 slot)
    {
        // The weapon is put into the inventory first, then made the active one of its slot, and
        // activated last. The slot passed here is what GetActivationSlot reports later, which the
        // off-hand test checks.
        AQTestScriptedWeapon* weapon = SpawnWeapon<AQTestScriptedWeapon>(m_holder);
        GiveWeaponItem(m_holder->GetInventory(), weapon, 0);
        m_holder->GetInventory()->SetActiveItemActor(slot, weapon);
        EXPECT_TRUE(weapon->ActivateItem(m_holder, slot, true));
        return weapon;
    }
    // A swing from -60 to +60 degrees (right is +) over 0.5 s with a 0.2 s tail, in 10 segments
    // (0.05 s each), made and initialised the way the melee component makes its attacks.
    UQMeleeAttack* MakeSwing(const std::function<void(UQMeleeAttack&)>& tune = nullptr)
    {
        UQMeleeAttack* attack = NewObject<UQMeleeAttack>(m_melee);
        attack->m_arcName = FName("Slash");
        attack->m_owningComponent = m_melee;
        // The attack keeps a pointer to the fixture's definition, not a copy. Tests use this both
        // ways: a row changed before MakeSwing shapes the new attack, and a row changed afterwards
        // shows up in the getters of an attack already made.
        attack->m_meleeAttackDefinition = &m_definition;
        attack->m_startingAngle = -60.0f;
        attack->m_endAngle = 60.0f;
        attack->m_numberOfSegments = 10;
        // The value rises to 1 at 0.5 s and stays there until 0.7 s, so the swing ends at 0.5 s
        // and 0.2 s of tail follow. Ten segments of 0.05 s cover 120 degrees, 12 degrees apiece.
        attack->m_velocityCurve = MakeMeleeTestCurve(attack, {{0.0f, 0.0f}, {0.5f, 1.0f}, {0.7f, 1.0f}});
        // The callback has to run after the defaults, so that it can replace them, and before
        // InitializeAttack, which derives the swing end, the tail and the segment time from the
        // curve and the segment count. A change to those made later would leave the derived times
        // as they were.
        if (tune) tune(*attack);
        attack->InitializeAttack(m_weapon);
        return attack;
    }
    AQTestShotTarget* SpawnTargetAt(const FVector& location)
    {
        FActorSpawnParameters params;
        // Spawns the target even where something already overlaps the spot. Its gravity is turned
        // off below because there is no floor to hold it at the height of the blade.
        params.bNoFail = true;
        AQTestShotTarget* target = ServerWorld()->SpawnActor<AQTestShotTarget>(AQTestShotTarget::StaticClass(), location, FRotator::ZeroRotator, params);
        if (UCharacterMovementComponent* movement = target->GetCharacterMovement()) movement->GravityScale = 0.0f;
        return target;
    }
    // Ticks the attack as the component does, a world frame between ticks; collects the hits.
    TArray<FHitResult> Run(UQMeleeAttack* attack, float deltaTime, int32 ticks, int32* outTrueTicks = nullptr)
    {
        TArray<FHitResult> hits;
        for (int32 i = 0; i < ticks; ++i)
        {
            // TickAttack is the left operand, so it runs whether or not a counter was passed. The
            // counter is added to and not reset, which lets a test carry one count over several
            // runs. Traces asked for in the last tick are answered by the Tick after it, but this
            // run no longer reads them.
            if (attack->TickAttack(deltaTime, m_holder, hits) && outTrueTicks) ++*outTrueTicks;
            Tick();
        }
        return hits;
    }
    static int32 CountHitsOn(const TArray<FHitResult>& hits, const AActor* actor)
    {
        int32 count = 0;
        for (const FHitResult& hit : hits) count += hit.GetActor() == actor ? 1 : 0;
        return count;
    }

    const FVector m_pivot = FVector(0.0f, 3000.0f, 300.0f);
    AQTestDamagePlayerPawn* m_holder = nullptr;
    AQTestScriptedWeapon* m_weapon = nullptr;
    UQWeaponComponentMelee* m_melee = nullptr;
    FQMeleeAttackDefinition m_definition;
};

// ---------------------------------------------------------------------------------------------
// timing

TEST_F(QMeleeAttackTest, TheSwingEndsWhereTheCurvesFinalPlateauBegins)
{
    struct FCase
    {
        const char* Name;
        // An initializer_list owns no keys of its own. These stay valid because the cases array is
        // brace-initialised in place and lives to the end of the test; a case built elsewhere and
        // copied in would point to keys that are gone.
        std::initializer_list<std::pair<float, float>> Keys;
        float CurveStart, SwingEnd, Tail;
    };
    // The swing ends at the key where the closing run of full values begins. In the first case
    // that is the key at 0.6 s, which leaves 0.9 - 0.6 = 0.3 s of tail. A key of 0.999 is not yet
    // full, so the second case swings up to 0.9 s. In the last case all three keys are full, but
    // the first is not taken, and the end falls on 0.4 s.
    const FCase cases[] = {
        {"a plateau from 0.6 s to 0.9 s is the tail", {{0.0f, 0.0f}, {0.5f, 0.98f}, {0.6f, 1.0f}, {0.9f, 1.0f}}, 0.0f, 0.6f, 0.3f},
        {"a second-to-last key of 0.999 keeps the last key", {{0.0f, 0.0f}, {0.5f, 0.999f}, {0.9f, 1.0f}}, 0.0f, 0.9f, 0.0f},
        {"two keys have no tail", {{0.1f, 0.0f}, {0.6f, 1.0f}}, 0.1f, 0.6f, 0.0f},
        {"the first key is never plateau", {{0.2f, 1.0f}, {0.4f, 1.0f}, {0.8f, 1.0f}}, 0.2f, 0.4f, 0.4f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        UQMeleeAttack* attack = MakeSwing([&](UQMeleeAttack& a) {
            a.m_velocityCurve = MakeMeleeTestCurve(&a, c.Keys);
            a.m_numberOfSegments = 4;
        });
        EXPECT_FLOAT_EQ(attack->GetCurveStartTime(), c.CurveStart);
        EXPECT_FLOAT_EQ(attack->GetSwingEndTime(), c.SwingEnd);
        EXPECT_NEAR(attack->GetTailTime(), c.Tail, 1e-6f);
        // Segments divide the time from the first key to the swing end and leave out the tail: 0.6
        // / 4 = 0.15 s in the first case, and (0.6 - 0.1) / 4 = 0.125 s for the curve that starts
        // at 0.1 s.
        EXPECT_FLOAT_EQ(attack->GetSegmentTime(), (c.SwingEnd - c.CurveStart) / 4.0f);
    }
}

TEST_F(QMeleeAttackTest, RetriggerWindowsFollowTheScaleAndAreDerivedAfreshAtEveryStart)
{
    struct FCase
    {
        const char* Name;
        float SavedInterrupt, Scale;
        float Retrigger, Interrupt, RetriggerTime, InterruptEnd;
    };
    // The swing ends at 1 s, the saved retrigger window is 1 s and the ignore time 0.25 s. At
    // scale 0.5 the window is 0.5 and the retrigger time 0.25 + 0.5 = 0.75, leaving 0.25 up to the
    // swing end. A saved interrupt window of 0.2 gains the lost 0.5 and becomes 0.7, ending at
    // 1.45. At scale 1 the retrigger time is 1.25, past the swing end, so the interrupt window is
    // 0.
    const FCase cases[] = {
        {"a derived interrupt window fills up to the swing end", 0.0f, 0.5f, 0.5f, 0.25f, 0.75f, 1.0f},
        {"a set interrupt window grows by what the retrigger window shrank", 0.2f, 0.5f, 0.5f, 0.7f, 0.75f, 1.45f},
        {"a retrigger time past the swing end leaves no interrupt window", 0.0f, 1.0f, 1.0f, 0.0f, 1.25f, 1.25f},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Initialisation already applies this scale once. If the start scaled the result again and
        // not the saved durations, the first case would come out at 0.25 instead of 0.5, and the
        // last could not get back to the full 1.0.
        m_definition.m_meleeAttackDatatableRow.m_retriggerScale = 0.5f;
        UQMeleeAttack* attack = MakeSwing([&](UQMeleeAttack& a) {
            a.m_velocityCurve = MakeMeleeTestCurve(&a, {{0.0f, 0.0f}, {1.0f, 1.0f}});
            a.m_retriggerWindowDuration = 1.0f;
            a.m_interruptWindowDuration = c.SavedInterrupt;
            a.m_retriggerIgnoreTime = 0.25f;
        });
        // the start recomputes with the scale of the moment
        m_definition.m_meleeAttackDatatableRow.m_retriggerScale = c.Scale;
        attack->StartAttack(m_weapon, QFT_Primary);
        EXPECT_FLOAT_EQ(attack->m_retriggerWindowDuration, c.Retrigger);
        EXPECT_NEAR(attack->m_interruptWindowDuration, c.Interrupt, 1e-6f);
        EXPECT_FLOAT_EQ(attack->GetRetriggerTime(), c.RetriggerTime);
        EXPECT_FLOAT_EQ(attack->GetInterruptEndTime(), c.InterruptEnd);
    }
}

// ---------------------------------------------------------------------------------------------
// curve traces

TEST_F(QMeleeAttackTest, ACurveSwingTracesEvenlySpacedSegmentsWhoseResultsComeOneFrameLater)
{
    UQMeleeAttack* attack = MakeSwing();
    attack->StartAttack(m_weapon, QFT_Primary);
    TArray<FHitResult> hits;
    EXPECT_FALSE(attack->TickAttack(0.12f, m_holder, hits));
    // 0.12 s untraced at 0.05 s a segment: two steps of 0.04 s, the last one step short
    EXPECT_NEAR(attack->GetTraceTime(), 0.08f, 1e-6f);
    EXPECT_TRUE(attack->GetCompletedLineTraces().IsEmpty()) << "nothing arrives in the frame that asked";
    Tick();
    const TArray<FTraceDatum>& traces = attack->GetCompletedLineTraces();
    ASSERT_EQ(traces.Num(), 2);
    for (int32 i = 0; i < 2; ++i)
    {
        // The velocity curve is linear up to 0.5 s, so the angle follows time directly. The first
        // step at 0.04 s is 8% of the swing, -60 + 9.6 = -50.4 degrees, and the second at 0.08 s
        // is -40.8 degrees.
        const float time = 0.04f * (i + 1);
        const float angle = FMath::DegreesToRadians(-60.0f + 120.0f * (time / 0.5f));
        EXPECT_TRUE(traces[i].Start.Equals(m_pivot, 0.5f)) << i;
        EXPECT_TRUE(traces[i].End.Equals(m_pivot + FVector(FMath::Cos(angle), FMath::Sin(angle), 0.0f) * 200.0f, 0.5f)) << i;
        EXPECT_EQ(traces[i].TraceChannel, ECC_GameTraceChannel8);
        EXPECT_EQ(traces[i].CollisionParams.TraceTag, FName("MeleeArcCheck"));
        EXPECT_TRUE(traces[i].CollisionParams.IsActorIgnored(FCollisionQueryParams::GetObjectId(m_holder)));
    }
    // the next tick takes them; less than a segment untraced issues none
    EXPECT_FALSE(attack->TickAttack(0.0f, m_holder, hits));
    // Of the 0.12 s, 0.04 s is still untraced, less than the 0.05 s of a segment. The zero-length
    // tick therefore asks for nothing, and this frame has nothing to deliver.
    Tick();
    EXPECT_TRUE(attack->GetCompletedLineTraces().IsEmpty());
}

TEST_F(QMeleeAttackTest, ARestartDropsTracesOfTheRunBeforeEvenWhenTheyArriveLater)
{
    AQTestShotTarget* target = SpawnTargetAt(m_pivot + FVector(150.0f, 0.0f, 0.0f));
    Tick();
    UQMeleeAttack* attack = MakeSwing();
    attack->StartAttack(m_weapon, QFT_Primary);
    TArray<FHitResult> hits;
    attack->TickAttack(0.3f, m_holder, hits);  // traces across the target, answered next frame
    // The restart comes while the traces are still under way, before the world frame that answers
    // them. Clearing the list of finished traces would not be enough here: late answers must also
    // be recognised as belonging to the earlier run.
    attack->StartAttack(m_weapon, QFT_Primary);
    Tick();
    EXPECT_TRUE(attack->GetCompletedLineTraces().IsEmpty());
    EXPECT_FALSE(attack->TickAttack(0.0f, m_holder, hits));
    EXPECT_EQ(CountHitsOn(hits, target), 0);
}

TEST_F(QMeleeAttackTest, AWideBladeTracesBothEdgesOfTheSwingPlane)
{
    // The width is the product of these two values. SetUp sets both to 0, so both have to be
    // raised to get a blade 20 wide.
    m_melee->m_weaponDataTableRow.m_weaponWidth = 20.0f;
    m_definition.m_meleeAttackDatatableRow.m_weaponWidthModifier = 1.0f;
    UQMeleeAttack* attack = MakeSwing();
    attack->StartAttack(m_weapon, QFT_Primary);
    TArray<FHitResult> hits;
    // 0.06 s is a little over one segment, so it is split into two steps of 0.03 s, and the last
    // is held back. One step is traced, and its two edges give the two traces expected below.
    attack->TickAttack(0.06f, m_holder, hits);
    Tick();
    const TArray<FTraceDatum>& traces = attack->GetCompletedLineTraces();
    ASSERT_EQ(traces.Num(), 2);
    // a level swing's plane normal is vertical: the two lines lie 10 above and 10 below it
    EXPECT_NEAR(FMath::Abs(traces[0].Start.Z - m_pivot.Z), 10.0f, 0.01f);
    EXPECT_NEAR(traces[0].Start.Z + traces[1].Start.Z, 2.0f * m_pivot.Z, 0.01f);
    EXPECT_NEAR(traces[0].End.Z + traces[1].End.Z, 2.0f * m_pivot.Z, 0.01f);
    EXPECT_TRUE(FVector(traces[0].End.X, traces[0].End.Y, 0.0f).Equals(FVector(traces[1].End.X, traces[1].End.Y, 0.0f), 0.01f));
}

TEST_F(QMeleeAttackTest, TheSwingRunsOutAfterItsTailWithoutTracingIt)
{
    UQMeleeAttack* attack = MakeSwing();
    attack->StartAttack(m_weapon, QFT_Primary);
    int32 trueTicks = 0;
    // Hits and the end of the swing are both reported by a true tick. With nothing in the blade's
    // way, a count still at 0 shows that the attack has not ended, and the same counter goes on
    // through the tail.
    Run(attack, 0.1f, 5, &trueTicks);  // 0.5 s: the swing is traced up to one step short of its end
    EXPECT_EQ(trueTicks, 0);
    EXPECT_LT(attack->GetTraceTime(), attack->GetSwingEndTime());
    Run(attack, 0.1f, 2, &trueTicks);  // past the swing end: into the tail
    EXPECT_GT(attack->GetTraceTime(), attack->GetSwingEndTime());
    EXPECT_EQ(trueTicks, 0);
    EXPECT_TRUE(attack->GetCompletedLineTraces().IsEmpty()) << "the tail is not traced";
    TArray<FHitResult> hits;
    attack->TickAttack(0.1f, m_holder, hits);  // trace time 0.8 > 0.5 + 0.2
    // The result of the tick before is left open. What is checked is that an attack whose trace
    // time already stands at 0.8 s, beyond the 0.7 s of swing and tail, reports its end.
    EXPECT_TRUE(attack->TickAttack(0.1f, m_holder, hits)) << "the swing has run out";
}

TEST_F(QMeleeAttackTest, WithoutAPawnATickOnlyAdvancesTheTime)
{
    UQMeleeAttack* attack = MakeSwing();
    attack->StartAttack(m_weapon, QFT_Primary);
    TArray<FHitResult> hits;
    // A true result does not always mean a hit: with no pawn to trace from, the tick returns true
    // and leaves the hit list empty. The elapsed time moves on by 0.3 s while the trace time stays
    // at 0.
    EXPECT_TRUE(attack->TickAttack(0.3f, nullptr, hits));
    EXPECT_FLOAT_EQ(attack->GetElapsedTime(), 0.3f);
    EXPECT_FLOAT_EQ(attack->GetTraceTime(), 0.0f);
    Tick();
    EXPECT_TRUE(attack->GetCompletedLineTraces().IsEmpty());
    EXPECT_TRUE(hits.IsEmpty());
}

TEST_F(QMeleeAttackTest, AnAttackWithoutSegmentsTracesNothingButStillRunsOut)
{
    UQMeleeAttack* attack = MakeSwing([](UQMeleeAttack& a) { a.m_numberOfSegments = 0; });
    // Zero segments must give a segment time of 0 and not a division by zero. The four ticks of
    // 0.3 s below add up to 1.2 s, past the 0.7 s at which the attack ends.
    EXPECT_EQ(attack->GetSegmentTime(), 0.0f);
    attack->StartAttack(m_weapon, QFT_Primary);
    int32 trueTicks = 0;
    Run(attack, 0.3f, 4, &trueTicks);
    EXPECT_TRUE(attack->GetCompletedLineTraces().IsEmpty());
    EXPECT_GT(trueTicks, 0);
}

// ---------------------------------------------------------------------------------------------
// hits

TEST_F(QMeleeAttackTest, AnActorIsHitOncePerSwingUnlessTheAttackRepeats)
{
    AQTestShotTarget* target = SpawnTargetAt(m_pivot + FVector(150.0f, 0.0f, 0.0f));
    Tick();
    // Both modes and both runs use the same target. Being hit before must therefore leave no mark
    // on the target that counts later; what has been hit is remembered by the attack, and for one
    // run.
    for (bool repeating : {false, true})
    {
        SCOPED_TRACE(repeating ? "repeating" : "once");
        UQMeleeAttack* attack = MakeSwing([&](UQMeleeAttack& a) { a.m_repeatingAttack = repeating; });
        attack->StartAttack(m_weapon, QFT_Primary);
        int32 trueTicks = 0;
        // 0.01 s ticks: every segment is its own trace, several of them cross the target
        const TArray<FHitResult> hits = Run(attack, 0.01f, 60, &trueTicks);
        if (repeating)
            EXPECT_GT(CountHitsOn(hits, target), 1);
        else
            EXPECT_EQ(CountHitsOn(hits, target), 1);
        // A repeating attack reports the target several times but still lists it once here.
        EXPECT_EQ(attack->m_damagedActors, TArray<AActor*>{target});
        // Sixty ticks of 0.01 s reach 0.6 s, which is inside the tail and short of the end at 0.7
        // s. A true tick in this run therefore comes from a hit and not from the swing running
        // out.
        EXPECT_GE(trueTicks, 1);
        // a new run may hit it again
        attack->StartAttack(m_weapon, QFT_Primary);
        EXPECT_TRUE(attack->m_damagedActors.IsEmpty());
        const int32 again = CountHitsOn(Run(attack, 0.01f, 60), target);
        if (repeating)
            EXPECT_GT(again, 1);
        else
            EXPECT_EQ(again, 1);
    }
}

TEST_F(QMeleeAttackTest, TheImpactNormalLeansFromTheSwingDirectionToTheView)
{
    AQTestShotTarget* target = SpawnTargetAt(m_pivot + FVector(150.0f, 0.0f, 0.0f));
    Tick();
    struct FCase
    {
        float ViewImpact;
        FVector Expected;  // the swing sweeps from left to right (+Y) across the target ahead (+X)
    };
    for (const FCase& c : {FCase{0.0f, FVector(0.0f, 1.0f, 0.0f)}, FCase{1.0f, FVector(1.0f, 0.0f, 0.0f)}, FCase{0.5f, FVector(0.5f, 0.5f, 0.0f)}})
    {
        SCOPED_TRACE(c.ViewImpact);
        // The reported normal is the direction of the blow, not the surface's own normal. At 0 it
        // is the sweep, at 1 the view, which points away from the holder, and at 0.5 a mix of the
        // two.
        m_melee->m_weaponDataTableRow.m_viewDirectionImpactOnNormal = c.ViewImpact;
        UQMeleeAttack* attack = MakeSwing();
        attack->StartAttack(m_weapon, QFT_Primary);
        const TArray<FHitResult> hits = Run(attack, 0.01f, 60);
        // Also makes sure that the first entry read below exists. The target spans about 11.5
        // degrees to either side of straight ahead (radius 30 at distance 150), so at first
        // contact the sweep may carry up to 0.2 on the other axis, within the tolerance of 0.35.
        ASSERT_EQ(CountHitsOn(hits, target), 1);
        // the blade meets the target a little before it points straight at it
        EXPECT_TRUE(FVector(hits[0].ImpactNormal).Equals(c.Expected, 0.35f)) << *FVector(hits[0].ImpactNormal).ToString();
    }
}

TEST_F(QMeleeAttackTest, VolumesAndIgnoredWorldGeometryAreNeverHit)
{
    struct FCase
    {
        const char* Name;
        bool Volume;
        bool IgnoreWorldGeometry;
        bool Accepted;
    };
    const FCase cases[] = {
        {"a volume", true, false, false},
        {"world geometry", false, false, true},
        {"world geometry the attack ignores", false, true, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FActorSpawnParameters params;
        params.bNoFail = true;
        const FVector at = m_pivot + FVector(150.0f, 0.0f, 0.0f);
        // Both kinds of object stand in the same place across the blade's path, so the outcome
        // depends on what they are and not on where they are. The cast gives both branches of the
        // conditional the common type AActor*.
        AActor* thing = c.Volume ? static_cast<AActor*>(ServerWorld()->SpawnActor<AQTestMeleeVolume>(AQTestMeleeVolume::StaticClass(), at, FRotator::ZeroRotator, params))
                                 : ServerWorld()->SpawnActor<AQTestShotSlab>(AQTestShotSlab::StaticClass(), at, FRotator::ZeroRotator, params);
        Tick();
        m_definition.m_bIgnoreWorldGeometry = c.IgnoreWorldGeometry;
        UQMeleeAttack* attack = MakeSwing();
        attack->StartAttack(m_weapon, QFT_Primary);
        const TArray<FHitResult> hits = Run(attack, 0.01f, 60);
        EXPECT_EQ(CountHitsOn(hits, thing), c.Accepted ? 1 : 0);
        // A rejected hit must not be noted as damaged either. The list and the reported hits have
        // to agree in each case.
        EXPECT_EQ(attack->m_damagedActors.Contains(thing), c.Accepted);
        // The object is removed, and a frame run, before the next case puts another in the same
        // spot; otherwise the old one could take the blade's trace.
        thing->Destroy();
        Tick();
    }
}

TEST_F(QMeleeAttackTest, AStraightThrustSweepsASphereAlongItsLineAtOnce)
{
    m_melee->m_weaponDataTableRow.m_weaponWidth = 40.0f;
    m_definition.m_meleeAttackDatatableRow.m_weaponWidthModifier = 1.0f;
    AQTestShotTarget* target = SpawnTargetAt(m_pivot + FVector(150.0f, 0.0f, 0.0f));
    Tick();
    UQMeleeAttack* attack = MakeSwing([](UQMeleeAttack& a) {
        a.m_traceType = QMT_StraightLine;
        // With both angles at 0 the thrust runs straight along the view. Its reach grows with the
        // velocity curve: at 0.1 s the curve reads 0.2, and 0.2 of the length of 200 is 40.
        a.m_startingAngle = 0.0f;
        a.m_endAngle = 0.0f;
    });
    attack->StartAttack(m_weapon, QFT_Primary);
    TArray<FHitResult> hits;
    // at 0.1 s the thrust reaches 40: short of the target's near face at 120
    EXPECT_FALSE(attack->TickAttack(0.1f, m_holder, hits));
    // A thrust is swept right up to the present time, whereas a curve swing holds back its last
    // step. The trace time is therefore the full 0.1 s here.
    EXPECT_FLOAT_EQ(attack->GetTraceTime(), 0.1f);
    // at 0.4 s it reaches 160: the hit comes in the same tick, along the thrust
    EXPECT_TRUE(attack->TickAttack(0.3f, m_holder, hits));
    ASSERT_EQ(CountHitsOn(hits, target), 1);
    EXPECT_TRUE(FVector(hits[0].ImpactNormal).Equals(FVector(1.0f, 0.0f, 0.0f), 0.01f));
    // At 0.45 s the thrust still reaches through the target, but the target is already listed as
    // damaged, and the attack has not run out, so the tick has nothing to report.
    EXPECT_FALSE(attack->TickAttack(0.05f, m_holder, hits)) << "once per swing";
}

TEST_F(QMeleeAttackTest, AnOffHandSwingIsTheMirrorImageOfTheMainHandSwing)
{
    TArray<FVector> ends[2];
    for (int32 hand = 0; hand < 2; ++hand)
    {
        SCOPED_TRACE(hand);
        if (hand == 1)
        {
            // The main-hand weapon is put away before another is held in the other hand. The new
            // melee component starts with its own row, so the length is set again; the width
            // modifier of 0 in the shared definition still keeps the blade to one line a step.
            m_weapon->DeactivateItem();
            m_weapon = Hold(QIST_OffHand);
            m_melee = AddComponent<UQWeaponComponentMelee>(m_weapon, "Melee");
            m_melee->m_weaponDataTableRow.m_weaponLength = 200.0f;
        }
        ASSERT_EQ(m_weapon->GetActivationSlot(), hand == 0 ? QIST_MainHand : QIST_OffHand);
        UQMeleeAttack* attack = MakeSwing();
        attack->StartAttack(m_weapon, QFT_Primary);
        TArray<FHitResult> hits;
        attack->TickAttack(0.12f, m_holder, hits);
        Tick();
        for (const FTraceDatum& trace : attack->GetCompletedLineTraces()) ends[hand].Add(trace.End);
    }
    // the view looks along +X from the view location: the mirror flips the sideways (Y) offset
    const FVector view = m_holder->GetPawnViewLocation();
    // The offsets are taken from the view because the holder stands at Y 3000, and negating the
    // world coordinate would be meaningless. The first trace ends near Y 3000 - 154 for the main
    // hand and must end near 3000 + 154 for the off hand, with X and Z unchanged.
    ASSERT_EQ(ends[0].Num(), 2);
    ASSERT_EQ(ends[1].Num(), 2);
    for (int32 i = 0; i < 2; ++i)
    {
        EXPECT_NEAR(ends[1][i].X, ends[0][i].X, 0.01f);
        EXPECT_NEAR(ends[1][i].Y - view.Y, -(ends[0][i].Y - view.Y), 0.01f);
        EXPECT_NEAR(ends[1][i].Z, ends[0][i].Z, 0.01f);
    }
}

// ---------------------------------------------------------------------------------------------
// movement

TEST_F(QMeleeAttackTest, TheStartSlowsTheAttackerAfterTheDelayAndAppliesTheVelocityOverride)
{
    UQMovementComp_Character* movement = m_holder->GetQMovementComponent();
    ASSERT_NE(movement, nullptr);
    // Returns a pointer into the movement component's own list, or null when the modifier is
    // absent. It is looked up again after time has passed, since the list may have changed by
    // then.
    auto slowdown = [movement]() -> const FQS_SpeedModifierData* {
        for (const FQS_SpeedModifierData& modifier : movement->GetActiveSpeedModifiers())
            if (modifier.m_name == FName("MeleeArcModifier")) return &modifier;
        return nullptr;
    };
    m_melee->m_weaponDataTableRow.m_movementSlowdownFactor = 0.5f;
    m_melee->m_weaponDataTableRow.m_movementSlowdownDuration = 1.0f;
    for (float delay : {0.0f, 0.2f})
    {
        SCOPED_TRACE(delay);
        // Removes what the case before left behind. Its slowdown lasts 1 s and just 0.3 s have
        // passed, so without this the delayed case would find a modifier at once.
        movement->StopAllSpeedModifiersInternal();
        m_melee->m_weaponDataTableRow.m_movementSlowdownDelay = delay;
        UQMeleeAttack* attack = MakeSwing();
        attack->StartAttack(m_weapon, QFT_Primary);
        EXPECT_EQ(slowdown() != nullptr, delay == 0.0f);
        // The attack itself is not ticked here, so the delay has to run on world time. After 0.3 s
        // both cases are inside their slowdown, which lasts from 0 to 1 s without a delay and from
        // 0.2 to 1.2 s with one.
        AdvanceSeconds(0.3f);
        const FQS_SpeedModifierData* applied = slowdown();
        ASSERT_NE(applied, nullptr);
        EXPECT_FLOAT_EQ(applied->m_value, 0.5f);
        EXPECT_EQ(applied->m_direction, QSMD_All);
        EXPECT_TRUE(applied->m_influencedByGameplayAttributes);
    }

    m_definition.m_velocityOverride.m_direction = FVector(1.0f, 0.0f, 0.0f);
    m_definition.m_velocityOverride.m_magnitude = MakeMeleeTestCurve(m_melee, {{0.0f, 300.0f}, {0.5f, 0.0f}});
    MakeSwing()->StartAttack(m_weapon, QFT_Primary);
    bool found = false;
    // The magnitude is compared as a pointer: the override in force must use the very curve object
    // of the definition.
    for (const FQVelocityOverrideData& velocity : movement->GetActiveVelocityOverrides())
        found |= velocity.m_name == FName("UQMeleeAttack::StartMovementModifiers") && velocity.m_magnitude == m_definition.m_velocityOverride.m_magnitude;
    EXPECT_TRUE(found);
}

// ---------------------------------------------------------------------------------------------
// values

TEST_F(QMeleeAttackTest, AttackRowOverridesReplaceWeaponRowValuesUnlessMinusOne)
{
    // Both rows are held by reference and changed after the attack was made. The getters have to
    // read them at the time of the call, since nothing initialises the attack again in between.
    FQMeleeWeaponDataTableRow& weaponRow = m_melee->m_weaponDataTableRow;
    weaponRow.m_stopOnFirstHit = false;
    weaponRow.m_damageReductionPerHit = 0.2f;
    weaponRow.m_movementSlowdownFactor = 0.5f;
    weaponRow.m_weaponWidth = 10.0f;
    weaponRow.m_limbDamageModifier = 0.5f;
    UQMeleeAttack* attack = MakeSwing();
    FQMeleeAttackDataTableRow& row = m_definition.m_meleeAttackDatatableRow;
    row.m_weaponWidthModifier = 1.0f;

    // unset overrides: the weapon's values; factors of 1
    EXPECT_FALSE(attack->GetStopOnFirstHit());
    EXPECT_FLOAT_EQ(attack->GetDamageReductionPerHit(), 0.2f);
    EXPECT_FLOAT_EQ(attack->GetMovementSlowdownFactor(), 0.5f);
    EXPECT_FLOAT_EQ(attack->GetWeaponLength(), 200.0f);
    EXPECT_FLOAT_EQ(attack->GetWeaponWidth(), 10.0f);
    EXPECT_FLOAT_EQ(attack->GetLimbDamageModifier(), 0.5f);

    row.m_stopOnFirstHitOverride = 1;
    // Zero is a real override and replaces the weapon's 0.2; -1 is the value that stands for
    // unset. The stop override works the same way further down, where 0 forces false.
    row.m_damageReductionPerHitOverride = 0.0f;
    row.m_movementSlowdownFactorOverride = 0.8f;
    row.m_weaponLengthModifier = 1.5f;
    row.m_weaponWidthModifier = 3.0f;
    row.m_limbDamageModifier = 2.0f;
    EXPECT_TRUE(attack->GetStopOnFirstHit());
    EXPECT_FLOAT_EQ(attack->GetDamageReductionPerHit(), 0.0f);
    EXPECT_FLOAT_EQ(attack->GetMovementSlowdownFactor(), 0.8f);
    // Overrides replace, modifiers multiply: the length is 200 * 1.5 = 300, the width 10 * 3 = 30
    // and the limb factor 0.5 * 2 = 1, while the slowdown factor of 0.8 simply takes the place of
    // 0.5.
    EXPECT_FLOAT_EQ(attack->GetWeaponLength(), 300.0f);
    EXPECT_FLOAT_EQ(attack->GetWeaponWidth(), 30.0f);
    EXPECT_FLOAT_EQ(attack->GetLimbDamageModifier(), 1.0f);
    row.m_stopOnFirstHitOverride = 0;
    EXPECT_FALSE(attack->GetStopOnFirstHit());

    // a weapon without width or limb factor of its own takes the attack's values
    weaponRow.m_weaponWidth = 0.0f;
    weaponRow.m_limbDamageModifier = 0.0f;
    EXPECT_FLOAT_EQ(attack->GetWeaponWidth(), 3.0f);
    EXPECT_FLOAT_EQ(attack->GetLimbDamageModifier(), 2.0f);
    // Now neither side supplies a limb factor, the weapon having 0 and the attack -1. The result
    // must be 0, and the -1 must not leak out as a factor.
    row.m_limbDamageModifier = -1.0f;
    EXPECT_FLOAT_EQ(attack->GetLimbDamageModifier(), 0.0f);
}

TEST_F(QMeleeAttackTest, DamageScalesByTheRowTheDamageCurveAtTheSwingsProgressAndLimbs)
{
    m_definition.m_meleeAttackDatatableRow.m_damageModifier = 2.0f;
    m_definition.m_meleeAttackDatatableRow.m_stabilityDamageModifier = 0.5f;
    m_definition.m_meleeAttackDatatableRow.m_limbDamageModifier = 0.5f;
    UQMeleeAttack* attack = MakeSwing();
    // 10 times the row's 2 is 20, and the limb factor of 0.5 halves that to 10. Stability damage
    // has a modifier of its own, 10 * 0.5 = 5, and is not doubled along with the damage.
    EXPECT_FLOAT_EQ(attack->GetDamage(10.0f, false), 20.0f);
    EXPECT_FLOAT_EQ(attack->GetDamage(10.0f, true), 10.0f);
    EXPECT_FLOAT_EQ(attack->GetStabilityDamage(10.0f), 5.0f);
    EXPECT_FLOAT_EQ(attack->GetMaxStabilityDamage(10.0f), 5.0f);

    // the damage curve over the swing's progress: 0.5 at the start, 1.5 at full swing
    m_melee->m_damageCurve = MakeMeleeTestCurve(m_melee, {{0.0f, 0.5f}, {1.0f, 1.5f}});
    attack->StartAttack(m_weapon, QFT_Primary);
    // At the start the progress is 0, where the damage curve reads 0.5, so the 20 from before
    // becomes 10.
    EXPECT_FLOAT_EQ(attack->GetDamage(10.0f, false), 10.0f);
    TArray<FHitResult> hits;
    attack->TickAttack(0.3f, m_holder, hits);
    const float progress = attack->GetTraceTime() / 0.5f;  // the velocity curve is linear up to 0.5 s
    // Makes sure that the swing has really moved on, so the checks below do not just repeat the
    // value at the start. Between its keys the damage curve reads 0.5 + progress; at half the
    // swing that is 1 and the damage 20.
    ASSERT_GT(progress, 0.4f);
    EXPECT_FLOAT_EQ(attack->GetDamage(10.0f, false), 20.0f * (0.5f + progress));
    // The maximum carries a further factor of 1.5, equal to the damage curve's highest key, on top
    // of the damage at the present progress.
    EXPECT_FLOAT_EQ(attack->GetMaxDamage(10.0f), 20.0f * (0.5f + progress) * 1.5f);
    // the definition's curve replaces the component's
    m_definition.m_damageCurveOverride = MakeMeleeTestCurve(m_melee, {{0.0f, 3.0f}, {1.0f, 3.0f}});
    // The override reads 3 at any progress, so the result is 10 * 2 * 3 = 60. The component's
    // curve is still set and must not be multiplied in as well.
    EXPECT_FLOAT_EQ(attack->GetDamage(10.0f, false), 60.0f);
}

TEST_F(QMeleeAttackTest, TheDeathImpactDirectionFollowsTheSwingInTheOwnersFrame)
{
    struct FCase
    {
        const char* Name;
        QE_MeleeAttackType Type;
        float Start, End, Impact;
        FVector Expected;
    };
    // A swing from -90 to 90 degrees goes from the left (0, -1) to the right (0, 1), which gives
    // +Y. Equal angles give a curve swing no direction and the result is zero, while a thrust with
    // equal angles still has its forward line. The directions are read without the attack having
    // been started.
    const FCase cases[] = {
        {"a left-to-right swing", QMT_Curve, -90.0f, 90.0f, 0.0f, FVector(0.0f, 1.0f, 0.0f)},
        {"bent fully to the owner's forward", QMT_Curve, -90.0f, 90.0f, 1.0f, FVector(1.0f, 0.0f, 0.0f)},
        {"a thrust from the pivot", QMT_StraightLine, 0.0f, 0.0f, 0.0f, FVector(1.0f, 0.0f, 0.0f)},
        {"a swing without sweep has no direction", QMT_Curve, 30.0f, 30.0f, 0.0f, FVector::ZeroVector},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_definition.m_meleeAttackDatatableRow.m_onDeathViewDirectionImpactOverride = c.Impact;
        UQMeleeAttack* attack = MakeSwing([&](UQMeleeAttack& a) {
            a.m_traceType = c.Type;
            a.m_startingAngle = c.Start;
            a.m_endAngle = c.End;
        });
        EXPECT_TRUE(attack->GetDeathImpactDirection().Equals(c.Expected, 1e-4f)) << *attack->GetDeathImpactDirection().ToString();
    }
    // This attack has no owning component, no definition and no initialisation. The query has to
    // cope with that and answer with the zero vector.
    UQMeleeAttack* ownerless = NewObject<UQMeleeAttack>(m_melee);
    EXPECT_EQ(ownerless->GetDeathImpactDirection(), FVector::ZeroVector);
}
