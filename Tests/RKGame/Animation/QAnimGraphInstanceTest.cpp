// The pawn animation instance on the server: the graph's native conditions and values, the
// variations it draws for an AI pawn, the gameplay curves of an update and what the pawn code reads
// of them, the play requests, the head look-at, the stumble and death montage choice and the
// montage look-ups.
#include "AI/Pawns/QPawnAI.h"
#include "AI/Pawns/QS_CharacterDataTableRow.h"
#include "Animation/AnimMontage.h"
#include "Animation/QAnimGraphInstance.h"
#include "Animation/Skeleton.h"
#include "Components/QStabilityComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreTypes/QDamageType.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/TestMontage.h"
#include "Trait/QTrait.h"

#include <gtest/gtest.h>

namespace
{
// An animation blueprint as content makes one: variation counts and recorded events.
class UQTestAnimGraph : public UQAnimGraphInstance
{
    DECLARE_CLASS(UQTestAnimGraph, UQAnimGraphInstance)

public:
    // The three counts are the ranges the variation test checks against: idle below 3, alert below
    // 4, and a combat count of 0 for the case with nothing to choose from.
    explicit UQTestAnimGraph(const FObjectInitializer& init) : Super(init)
    {
        m_nIdleVariations = 3;
        m_nAlertVariations = 4;
        m_nCombatVariations = 0;
    }
    // Only the state is kept, which is enough to show which requests got through and in what
    // order; the evade flag and direction are not recorded.
    void OnPlayJump(QE_JumpState state, bool isEvadeJump, FVector direction) override { m_jumps.Add(state); }
    void OnPlayShoot(uint8 inSlot) override { ++m_shots; }
    void OnStartBurning() override { ++m_burnStarts; }
    void OnStopBurning() override { ++m_burnStops; }
    TArray<QE_JumpState> m_jumps;
    int32 m_shots = 0;
    int32 m_burnStarts = 0;
    int32 m_burnStops = 0;
};

// A hit-reaction trait that records how it was started or fed.
class UQAnimTestHitReactionTrait : public UQTrait
{
    DECLARE_CLASS(UQAnimTestHitReactionTrait, UQTrait)

public:
    // The default name is replaced by the test that uses the trait, because the pawn finds its hit
    // reaction by name.
    explicit UQAnimTestHitReactionTrait(const FObjectInitializer& init) : Super(init)
    {
        m_name = FName("TestHitReaction");
        m_shouldReplicate = false;
    }
    // Keeps a copy, because the data arrives by reference and the test reads it after the call has
    // returned.
    void OnActivateTrait(FQS_TraitExecutionData& data) override
    {
        m_started = data;
        ++m_starts;
    }
    // The path for a trait that is already running. It is counted apart from the starts, so a test
    // can tell feeding from restarting.
    void ApplyRuntimeData(const FQS_TraitRuntimeData& data) override
    {
        m_runtime = data;
        ++m_runtimeRecords;
    }
    FQS_TraitExecutionData m_started;
    FQS_TraitRuntimeData m_runtime;
    int32 m_starts = 0;
    int32 m_runtimeRecords = 0;
};
}
IMPLEMENT_CLASS(UQTestAnimGraph, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQAnimTestHitReactionTrait, "/Script/RKGameTests", CLASS_None)

namespace
{
// Equal keys at both ends hold the value over the whole montage, so it does not matter at which
// frame it is sampled. The end key uses SequenceLength, so the length must be set before the curve
// is added.
void AddConstantCurve(UAnimMontage* montage, const char* name, float value)
{
    FFloatCurve& curve = montage->RawCurveData.FindOrAddCurve(FName(name));
    curve.FloatCurve.AddKey(0.0f, value);
    curve.FloatCurve.AddKey(montage->SequenceLength, value);
}
}

class QAnimGraphInstanceTest : public FQPawnTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then a server without clients, so every test here acts
        // with authority from its first line.
        FQPawnTest::SetUp();
        StartServer(0);
    }
    // T is deduced from the pointer passed in, so declaring an AQTestPawn* instead of an AQPawnAI*
    // is all it takes to test an owner that is not an AI. The result is null if the instance has
    // another class.
    template <typename T = AQPawnAI>
    UQTestAnimGraph* SpawnWithAnimGraph(T*& outPawn, const FVector& at = FVector::ZeroVector)
    {
        outPawn = SpawnPawn<T>(at);
        outPawn->GetMesh()->SetAnimInstanceClass(UQTestAnimGraph::StaticClass());
        return Cast<UQTestAnimGraph>(outPawn->GetMesh()->GetAnimInstance());
    }
    // Each pair is a condition id followed by a negate flag, where 1 turns the answer around.
    static TArray<FAnimNativeCondition> Conditions(std::initializer_list<std::pair<uint8, uint8>> entries)
    {
        TArray<FAnimNativeCondition> list;
        for (const auto& [id, negate] : entries) list.Add(FAnimNativeCondition{id, negate});
        return list;
    }
};

TEST_F(QAnimGraphInstanceTest, NativeConditionsFollowTheOwnersStanceAndMovement)
{
    AQPawnAI* ai = nullptr;
    UQTestAnimGraph* anim = SpawnWithAnimGraph(ai);
    ASSERT_NE(anim, nullptr);
    ai->GetCharacterMovement()->Velocity = FVector(anim->m_consideredMovingSpeed, 0.0f, 0.0f);  // exactly the threshold: not moving

    struct FCase
    {
        const char* m_name;
        QE_AIStance m_stance;
        float m_speed;
        TArray<FAnimNativeCondition> m_conditions;
        bool m_expected;
    };
    // All conditions of a list must hold, so the empty list is true. By these rows 1 is moving, 2
    // not moving, 3 in combat, 4 searching, 5 calm and 6 stuck. The pair {6, 0}, {5, 1} reads as
    // stuck and not calm. While searching, {3, 0}, {4, 0} fails on its first entry although the
    // second holds.
    const FCase cases[] = {
        {"empty list", QAIS_Idle, 0.0f, {}, true},
        {"at the threshold is not moving", QAIS_Idle, 5.0f, Conditions({{1, 0}}), false},
        {"just above moves", QAIS_Idle, 5.1f, Conditions({{1, 0}}), true},
        {"not moving negated is moving", QAIS_Idle, 10.0f, Conditions({{2, 1}}), true},
        {"in combat", QAIS_InCombat, 0.0f, Conditions({{3, 0}}), true},
        {"searching is not combat", QAIS_Searching, 0.0f, Conditions({{3, 0}, {4, 0}}), false},
        {"searching", QAIS_Searching, 0.0f, Conditions({{4, 0}}), true},
        {"roaming is calm", QAIS_Roaming, 0.0f, Conditions({{5, 0}}), true},
        {"stuck", QAIS_InStuck, 0.0f, Conditions({{6, 0}, {5, 1}}), true},
        {"an id of 7 spoils every list", QAIS_InCombat, 0.0f, Conditions({{3, 0}, {7, 0}}), false},
        {"the invalid condition", QAIS_Idle, 0.0f, Conditions({{0, 0}}), false},
    };
    for (const FCase& c : cases)
    {
        // Stance and speed are both written for every row, so no row depends on what the one
        // before it left behind.
        ai->m_stance = c.m_stance;
        ai->GetCharacterMovement()->Velocity = FVector(c.m_speed, 0.0f, 0.0f);
        EXPECT_EQ(anim->EvaluateNativeConditions(c.m_conditions), c.m_expected) << c.m_name;
    }
}

TEST_F(QAnimGraphInstanceTest, WithoutAnAIOwnerTheStanceConditionsAnswerTheirDefaults)
{
    AQTestPawn* pawn = nullptr;
    UQTestAnimGraph* anim = SpawnWithAnimGraph(pawn);
    ASSERT_NE(anim, nullptr);
    // An owner with no stance counts as calm: in combat and stuck are false and calm is true. A
    // graph on such a pawn therefore settles in its calm branch.
    EXPECT_FALSE(anim->EvaluateNativeConditions(Conditions({{3, 0}})));
    EXPECT_FALSE(anim->EvaluateNativeConditions(Conditions({{6, 0}})));
    EXPECT_TRUE(anim->EvaluateNativeConditions(Conditions({{5, 0}})));
    // without an AI pawn the variation getters fall back to the invalid value
    EXPECT_EQ(anim->GetNativeValue(4), -1);
}

TEST_F(QAnimGraphInstanceTest, NativeValuesAnswerTheTableAndRefuseUnknownIds)
{
    AQPawnAI* ai = nullptr;
    UQTestAnimGraph* anim = SpawnWithAnimGraph(ai);
    ASSERT_NE(anim, nullptr);

    struct FCase
    {
        const char* m_name;
        QE_EnemyType m_type;
        QE_CharacterAttribute m_attribute;
        int32 m_expected;
    };
    // The animation type is not always the pawn's own type. In these rows the fat and hazmat
    // attributes turn a walker and a thug into a shambler, while a fat runner keeps its type, so
    // the attribute alone does not decide.
    const FCase enemyTypes[] = {
        {"a walker stays a walker", QET_Walker, QCA_None, QET_Walker},
        {"a fat walker animates as a shambler", QET_Walker, QCA_Fat, QET_Shambler},
        {"a hazmat thug animates as a shambler", QET_Thug, QCA_HazmatPoison, QET_Shambler},
        {"a fat runner still runs", QET_Runner, QCA_Fat, QET_Runner},
        {"a boss keeps its type", QET_Leader, QCA_Boss, QET_Leader},
    };
    for (const FCase& c : enemyTypes)
    {
        ai->m_enemyType = c.m_type;
        ai->m_characterAttribute = c.m_attribute;
        EXPECT_EQ(anim->GetNativeValue(1), c.m_expected) << c.m_name;
    }

    // The speed is the length over both axes, since 4.9 alone would give 4. It is cut and not
    // rounded, since rounding 5.74 would give 6.
    ai->GetCharacterMovement()->Velocity = FVector(3.0f, 4.9f, 0.0f);  // 5.74: truncated
    EXPECT_EQ(anim->GetNativeValue(8), 5);
    ai->m_combatIdleStance = 2;
    EXPECT_EQ(anim->GetNativeValue(12), 2);
    ai->m_visualDefinition.m_isFemale = true;
    EXPECT_EQ(anim->GetNativeValue(13), 1);
    // Value 7 follows the world's net mode at the moment of asking, so the mode is switched in
    // place just before the question.
    ServerWorld()->SetNetMode(NM_DedicatedServer);
    EXPECT_EQ(anim->GetNativeValue(7), 1);

    FLogCapture log;
    // Unknown ids answer -1 and log an error of their own. Id 0 answers -1 as well but has a
    // different message, so it is counted separately.
    EXPECT_EQ(anim->GetNativeValue(14), -1);
    EXPECT_EQ(anim->GetNativeValue(255), -1);
    EXPECT_EQ(log.Count("Invalid setup "), 2);
    EXPECT_EQ(anim->GetNativeValue(0), -1);
    EXPECT_EQ(log.Count("UQAnimGraphInstance::InvalidNativeValue : Invalid native type attempted to be retrieved"), 1);
}

TEST_F(QAnimGraphInstanceTest, AnAuthorityAIPawnGetsItsVariationsDrawnOnceWithinTheCounts)
{
    // The draw is random, so one pawn could land inside the range by luck; twenty fresh pawns make
    // an off-by-one in the range likely to show.
    for (int32 attempt = 0; attempt < 20; ++attempt)
    {
        AQPawnAI* ai = nullptr;
        UQTestAnimGraph* anim = SpawnWithAnimGraph(ai);
        ASSERT_NE(anim, nullptr);
        EXPECT_LT(anim->GetIdleVariation(), 3);
        EXPECT_GE(anim->GetIdleVariation(), 0);
        EXPECT_LT(anim->GetAlertVariation(), 4);
        // The table's id 5 and the getter must agree, and a second read must not draw again.
        EXPECT_EQ(anim->GetNativeValue(5), anim->GetAlertVariation());
        // A count of zero must answer 0 and not draw from an empty range.
        EXPECT_EQ(anim->GetCombatVariation(), 0);  // no combat variations
        // The alert variation is also stored on the pawn, so the pawn and its animation work from
        // the same number.
        EXPECT_EQ(ai->m_alertAnimationVariation, anim->GetAlertVariation());
    }
}

TEST_F(QAnimGraphInstanceTest, GameplayCurvesKeepTheHeaviestOfAnUpdateAndResetWithTheNext)
{
    AQPawnAI* ai = nullptr;
    UQTestAnimGraph* anim = SpawnWithAnimGraph(ai);
    ASSERT_NE(anim, nullptr);

    // Opens an update, so the values received next belong to it and start from their defaults.
    anim->NativeUpdateAnimation(FrameSeconds);
    // Several animations may send the same curve in one update. 1.0 arrives at weight 0.4; 2.0 at
    // the same weight is not heavier and is dropped; 3.0 at 0.6 replaces it. The values themselves
    // are never compared or blended.
    anim->ReceiveCurveValue("Priority", 1.0f, 0.4f, ACF_DefaultCurve);
    anim->ReceiveCurveValue("Priority", 2.0f, 0.4f, ACF_DefaultCurve);
    EXPECT_FLOAT_EQ(anim->m_priorityCurveValue, 1.0f);  // equal weight: the first stays
    anim->ReceiveCurveValue("Priority", 3.0f, 0.6f, ACF_DefaultCurve);
    EXPECT_FLOAT_EQ(anim->m_priorityCurveValue, 3.0f);
    anim->ReceiveCurveValue("Stability", 0.25f, 1.0f, ACF_DefaultCurve);
    anim->ReceiveCurveValue("vulnerability9", 0.75f, 1.0f, ACF_DefaultCurve);  // any letter case
    // The number at the end of the curve name is the index, so type 9 needs a list of ten. An
    // index beyond the list answers 0 and reads nothing.
    ASSERT_EQ(anim->m_vulnerabilityCurveValues.Num(), 10);
    EXPECT_FLOAT_EQ(anim->GetVulnerabilityCurveValue(9), 0.75f);
    EXPECT_FLOAT_EQ(anim->GetVulnerabilityCurveValue(12), 0.0f);
    anim->ReceiveCurveValue("SomethingElse", 0.5f, 1.0f, ACF_DefaultCurve);
    ASSERT_NE(anim->FindCurveValue("SomethingElse"), nullptr);  // other curves go to the engine
    // Curves the game keeps for itself are not passed on, so the engine's lookup does not find
    // them.
    EXPECT_EQ(anim->FindCurveValue("Priority"), nullptr);

    anim->NativeUpdateAnimation(FrameSeconds);
    EXPECT_FLOAT_EQ(anim->m_priorityCurveValue, 0.0f);
    // Stability resets to -1 where the others reset to 0, because 0 would be a valid stability.
    // That keeps "no curve" apart from "a curve that says zero".
    EXPECT_FLOAT_EQ(anim->m_stabilityCurveValue, -1.0f);
    EXPECT_FLOAT_EQ(anim->GetVulnerabilityCurveValue(9), 0.0f);
}

TEST_F(QAnimGraphInstanceTest, ContentCurvesWithBadVulnerabilityTypesAreLoggedAndIgnored)
{
    AQPawnAI* ai = nullptr;
    UQTestAnimGraph* anim = SpawnWithAnimGraph(ai);
    ASSERT_NE(anim, nullptr);
    FLogCapture log;
    // A negative number, an enormous one, a letter and nothing at all. The enormous one matters
    // most: used as an index, it would grow the list to two billion entries.
    for (const char* name : {"Vulnerability-3", "Vulnerability2000000000", "VulnerabilityX", "Vulnerability"})
    {
        anim->ReceiveCurveValue(FName(name), 1.0f, 1.0f, ACF_DefaultCurve);
    }
    EXPECT_EQ(log.Count("has no valid type"), 4);
    // The list still has its initial size, so a refused name was turned away before any resizing.
    EXPECT_EQ(anim->m_vulnerabilityCurveValues.Num(), UQAnimGraphInstance::INITIAL_VULNERABLE_CURVES_NUM);
    EXPECT_FLOAT_EQ(anim->GetVulnerabilityCurveValue(-1), 0.0f);  // a script's bad question is answered, not fatal
}

TEST_F(QAnimGraphInstanceTest, AMontagesCurvesDriveThePawnsPriorityDownStateAndAIStability)
{
    AQPawnAI* ai = nullptr;
    UQTestAnimGraph* anim = SpawnWithAnimGraph(ai);
    ASSERT_NE(anim, nullptr);
    ai->GetCharacterMovement()->SetComponentTickEnabled(false);  // no floor here: only the animation runs
    ai->m_finishedSpawning = true;  // an AI pawn ticks once its spawning is done
    // The highest level, 100, is the full stability, so an alpha of 1 means 100 points.
    ai->m_stabilityComponent->m_levels = {25.0f, 50.0f, 100.0f};
    ai->m_stabilityComponent->SetStabilityAlpha(1.0f);
    ASSERT_FLOAT_EQ(ai->m_stabilityComponent->GetStability(), 100.0f);

    UAnimMontage* execution = MakeTestMontage("Execution", 0.5f);
    // One montage carries all three curves, so a single play shows each of them reaching its own
    // reader: the priority, the down state and the stability component.
    AddConstantCurve(execution, "Priority", 7.0f);
    AddConstantCurve(execution, "IsExecutable", 1.0f);
    AddConstantCurve(execution, "Stability", 0.4f);
    ASSERT_GT(anim->Montage_Play(execution), 0.0f);
    TickFrames(3);
    EXPECT_FLOAT_EQ(ai->GetAnimPriority(), 7.0f);
    EXPECT_TRUE(ai->IsDown());
    // The curve is a share of the maximum: 0.4 of 100 is 40. That lies above the 25 of the first
    // level and within the 50 of the second, hence level index 1.
    EXPECT_NEAR(ai->m_stabilityComponent->GetStability(), 40.0f, 0.01f);
    EXPECT_EQ(ai->m_stabilityComponent->GetStabilityLevel(), 1);

    // One second is more than the montage's 0.5. With no curve coming in, the next updates fall
    // back to the defaults, and the pawn gets up without anyone resetting it.
    AdvanceSeconds(1.0f);  // the montage is over: its curves are gone
    EXPECT_FLOAT_EQ(ai->GetAnimPriority(), 0.0f);
    EXPECT_FALSE(ai->IsDown());
    EXPECT_FLOAT_EQ(anim->m_stabilityCurveValue, -1.0f);
}

TEST_F(QAnimGraphInstanceTest, PlayRequestsRaiseTheirEvents)
{
    AQPawnAI* ai = nullptr;
    UQTestAnimGraph* anim = SpawnWithAnimGraph(ai);
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->PlayJump(QJS_Falling, false, FVector::ZeroVector));
    // The flag is set by hand because the overridden event only records and starts no real jump.
    anim->m_isJumping = true;
    EXPECT_FALSE(anim->PlayJump(QJS_Falling, false, FVector::ZeroVector));  // already in a jump
    // Being in a jump blocks the falling request but not this one, so the state asked for matters
    // as well as the flag.
    EXPECT_TRUE(anim->PlayJump(QJS_JumpInto, true, FVector::ZeroVector));
    // The refused request is missing from the list, so a false result also means that no event was
    // raised.
    EXPECT_EQ(anim->m_jumps, (TArray<QE_JumpState>{QJS_Falling, QJS_JumpInto}));
    EXPECT_TRUE(anim->PlayShoot(0));
    EXPECT_EQ(anim->m_shots, 1);
    // Passing false raises the stop event even though nothing was burning; the request does not
    // check the current state.
    anim->PlayBurning(false);
    anim->PlayBurning(true);
    EXPECT_EQ(anim->m_burnStarts, 1);
    EXPECT_EQ(anim->m_burnStops, 1);

    FLogCapture log;
    // No montage means a length of 0 and a log entry, so a caller that waits for the returned time
    // does not wait at all.
    EXPECT_FLOAT_EQ(anim->PlayCustomMontageOnSlot(nullptr, "UpperBody", 1.0f), 0.0f);
    EXPECT_EQ(log.Count("Invalid montage sent to try playing an animaton on a certain slot"), 1);
    UAnimMontage* montage = MakeTestMontage("OnSlot", 2.0f);
    EXPECT_FLOAT_EQ(anim->PlayCustomMontageOnSlot(montage, "UpperBody", 1.0f), 2.0f);
    // The slot name is written into the montage itself, so a montage shared between callers keeps
    // the slot of the last request.
    EXPECT_EQ(montage->SlotAnimTracks[0].SlotName, FName("UpperBody"));
}

TEST_F(QAnimGraphInstanceTest, TheHeadFollowsNearTargetsAtItsTurnRateAndStaysWithinItsLimit)
{
    AQPawnAI* ai = nullptr;
    UQTestAnimGraph* anim = SpawnWithAnimGraph(ai);
    ASSERT_NE(anim, nullptr);
    const auto yawOf = [](const FVector& v) { return FMath::RadiansToDegrees(std::atan2(v.Y, v.X)); };

    // 4 degrees away: turns by at most delta x 150 degrees per axis (0.01 s: 1.5 degrees)
    anim->SetLookAtTargetLoc(FRotator(0.0f, 4.0f, 0.0f).Vector() * 300.0f, 0.01f);
    EXPECT_NEAR(yawOf(anim->m_currentRotHeadDir), 1.5f, 0.01f);
    EXPECT_NEAR(anim->m_currentRotHeadDir.Size(), 500.0f, 0.01f);
    // The same direction is written to the pawn and returned by the getter, so all three must stay
    // in step.
    EXPECT_TRUE(ai->m_desiredLookAtDir.Equals(anim->m_currentRotHeadDir, 0.001f));
    EXPECT_TRUE(anim->GetLookAtTargetDir().Equals(anim->m_currentRotHeadDir, 0.001f));

    // 30 degrees away: the head stays where it looks
    const FVector before = anim->m_currentRotHeadDir;
    // With a delta of 1 second the turn rate would allow 150 degrees, so it is the 30 degree gap
    // and not the rate that keeps the head still.
    anim->SetLookAtTargetLoc(FRotator(0.0f, 31.5f, 0.0f).Vector() * 300.0f, 1.0f);
    EXPECT_TRUE(anim->m_currentRotHeadDir.Equals(before, 0.01f));

    // a head turned 120 degrees is pulled back to 90
    anim->m_currentRotHeadDir = FRotator(0.0f, 120.0f, 0.0f).Vector() * 500.0f;
    anim->SetLookAtTargetLoc(FRotator(0.0f, 120.0f, 0.0f).Vector(), 0.01f);
    EXPECT_NEAR(yawOf(anim->m_currentRotHeadDir), 90.0f, 0.05f);
    EXPECT_NEAR(anim->m_currentRotHeadDir.Size(), 500.0f, 0.01f);
}

TEST_F(QAnimGraphInstanceTest, StumblesAreChosenByStabilityHitDirectionAndInstigator)
{
    AQPawnAI* ai = nullptr;
    UQTestAnimGraph* anim = SpawnWithAnimGraph(ai);
    ASSERT_NE(anim, nullptr);
    using enum QE_StumbleAnimationAssociationTypes;
    // One entry for each type the rows expect, so a wrong choice shows up as another type. Both
    // lists are filled in the same order, as either may be asked for.
    for (QE_StumbleAnimationAssociationTypes type : {BackwardLight, Backward, BackwardHeavy, ForwardLight, Forward, ForwardHeavy, RightLight, LeftLight,
                                                     SideHitRightLight, SideHitLeft, Special})
    {
        FQS_AnimationMontageStumbleAssociation entry;
        entry.m_type = type;
        anim->m_stumbleAnimations.Add(entry);
        anim->m_torsoStumbleAnimations.Add(entry);
    }
    const auto typeOf = [&](int32 index) { return index >= 0 ? anim->m_stumbleAnimations[index].m_type : Invalid; };
    const FVector front(300.0f, 0.0f, 0.0f);
    struct FCase
    {
        const char* m_name;
        FVector m_momentum;
        int32 m_old, m_new;
        QE_StumbleImpact m_impact;
        bool m_special;
        QE_StumbleMode m_mode;
        FVector m_instigator;
        QE_StumbleAnimationAssociationTypes m_expected;  // Invalid: no stumble
    };
    // Momentum is the way the hit travels: the pawn faces +X, so (-1, 0, 0) comes from the front
    // and throws it backward. Normally the level must drop, as from 2 to 1, and the impact be
    // valid. The special row has neither and still gets its stumble. PerImpact mode looks at where
    // the instigator stands and picks a side hit.
    const FCase cases[] = {
        {"stability rose", FVector(-1, 0, 0), 2, 3, QE_StumbleImpact::Light, false, QE_StumbleMode::Fullbody, front, Invalid},
        {"both at zero", FVector(-1, 0, 0), 0, 0, QE_StumbleImpact::Light, false, QE_StumbleMode::Fullbody, front, Invalid},
        {"an invalid impact", FVector(-1, 0, 0), 2, 1, QE_StumbleImpact::Invalid, false, QE_StumbleMode::Fullbody, front, Invalid},
        {"hit from the front, light", FVector(-1, 0, 0), 2, 1, QE_StumbleImpact::Light, false, QE_StumbleMode::Fullbody, front, BackwardLight},
        {"hit from the front, heavy", FVector(-1, 0, 0), 2, 0, QE_StumbleImpact::Heavy, false, QE_StumbleMode::Fullbody, front, BackwardHeavy},
        {"hit from behind", FVector(1, 0, 0), 2, 1, QE_StumbleImpact::Medium, false, QE_StumbleMode::Fullbody, front, Forward},
        {"hit from the left", FVector(0, 1, 0), 2, 1, QE_StumbleImpact::Light, false, QE_StumbleMode::Fullbody, front, RightLight},
        {"hit from the right", FVector(0, -1, 0), 2, 1, QE_StumbleImpact::Light, false, QE_StumbleMode::Fullbody, front, LeftLight},
        {"instigator at the side", FVector(0, 1, 0), 2, 1, QE_StumbleImpact::Light, false, QE_StumbleMode::PerImpact, FVector(0, -300, 0), SideHitRightLight},
        {"special", FVector(0, 1, 0), 0, 0, QE_StumbleImpact::Invalid, true, QE_StumbleMode::Fullbody, front, Special},
    };
    for (const FCase& c : cases)
    {
        anim->m_stumbleMode = c.m_mode;
        // Reset for every row, so an index left from the previous one cannot pass for a result.
        int32 index = -1;
        FVector rotation;
        const bool found = anim->EvaluateStumbleAnimation(c.m_momentum, c.m_old, c.m_new, c.m_impact, c.m_special, QE_StumbleImpactPlaces::Torso,
                                                          c.m_instigator, index, rotation);
        EXPECT_EQ(found, c.m_expected != Invalid) << c.m_name;
        // The index belongs to the list that the current mode and impact place select, so it must
        // be read from the same list the choice was made from.
        const TArray<FQS_AnimationMontageStumbleAssociation>& list = anim->GetMontageStumbleArray(QE_StumbleImpactPlaces::Torso);
        EXPECT_EQ(index >= 0 ? list[index].m_type : Invalid, c.m_expected) << c.m_name;
    }
    // prone pawns never stumble
    anim->m_isProne = true;
    int32 index = -1;
    FVector rotation;
    EXPECT_FALSE(anim->EvaluateStumbleAnimation(FVector(-1, 0, 0), 2, 1, QE_StumbleImpact::Light, false, QE_StumbleImpactPlaces::Torso, front, index,
                                                rotation));
    (void)typeOf;
}

TEST_F(QAnimGraphInstanceTest, HitStabilityFeedbackMapsTheLevelToTheImpactAndStartsTheHitReaction)
{
    AQPawnAI* ai = nullptr;
    UQTestAnimGraph* anim = SpawnWithAnimGraph(ai);
    ASSERT_NE(anim, nullptr);
    UQAnimTestHitReactionTrait* trait = NewObject<UQAnimTestHitReactionTrait>(ai, UQAnimTestHitReactionTrait::StaticClass(), FName("HitReaction"));
    // Replaces the name given in the constructor, since it must equal m_traitHitReactionName for
    // the pawn to find the trait.
    trait->m_name = FName("HitReaction");
    ai->m_traits.Add(trait);
    ai->m_traitHitReactionName = FName("HitReaction");
    using enum QE_StumbleAnimationAssociationTypes;
    // Just the two ends of the scale for a hit from the front, so picking light or heavy shows how
    // the level was mapped.
    for (QE_StumbleAnimationAssociationTypes type : {BackwardLight, BackwardHeavy})
    {
        FQS_AnimationMontageStumbleAssociation entry;
        entry.m_type = type;
        anim->m_stumbleAnimations.Add(entry);
    }
    int32 index = -1;
    FVector rotation;
    QE_StumbleImpactPlaces place = QE_StumbleImpactPlaces::MAX;

    FLogCapture log;
    // The native stumble system is still off, so the call logs, leaves without choosing and must
    // not start the trait.
    anim->PerformHitStabilityFeedback(nullptr, 10.0f, FVector(300, 0, 0), FVector(-1, 0, 0), nullptr, NAME_None, 3, 0, true, index, rotation, place);
    EXPECT_EQ(log.Count("Native stumble animation not set. Aborting"), 1);
    EXPECT_EQ(trait->m_starts, 0);

    anim->m_useNativeStumbleSystem = true;
    // The level falls from 3 to 0. The lowest level gives a heavy impact and the momentum throws
    // the pawn backward, which together select BackwardHeavy.
    anim->PerformHitStabilityFeedback(ai, 10.0f, FVector(300, 0, 0), FVector(-1, 0, 0), nullptr, NAME_None, 3, 0, true, index, rotation, place);
    ASSERT_GE(index, 0);
    EXPECT_EQ(anim->m_stumbleAnimations[index].m_type, BackwardHeavy);  // level 0: heavy
    EXPECT_EQ(trait->m_starts, 1);
    // The trait gets the index and not the montage, so it must look it up in the same list;
    // changing the list's order in between would play another montage.
    EXPECT_EQ(trait->m_started.m_intParam1, index);
    EXPECT_EQ(trait->m_started.m_actorParam1, ai);

    // Set by hand, because the test trait does not move itself to a running state when activated.
    trait->m_state = QTS_Foreground;  // running: fed a runtime record instead of a start
    anim->PerformHitStabilityFeedback(ai, 10.0f, FVector(300, 0, 0), FVector(-1, 0, 0), nullptr, NAME_None, 6, 5, true, index, rotation, place);
    ASSERT_GE(index, 0);
    EXPECT_EQ(anim->m_stumbleAnimations[index].m_type, BackwardLight);  // level 5: light
    // The start count has not moved: a second hit during the reaction updates the running trait
    // and does not start another.
    EXPECT_EQ(trait->m_starts, 1);
    EXPECT_GE(trait->m_runtimeRecords, 1);
    // In the runtime record the index travels as a single byte, so a list longer than 256 entries
    // could not be addressed this way.
    EXPECT_EQ(trait->m_runtime.m_byteParam1, static_cast<uint8>(index));
}

TEST_F(QAnimGraphInstanceTest, DeathMontagesAndLookUpsPickByTheirKeys)
{
    AQPawnAI* ai = nullptr;
    UQTestAnimGraph* anim = SpawnWithAnimGraph(ai);
    ASSERT_NE(anim, nullptr);
    UAnimMontage* headshot = MakeTestMontage("Headshot");
    UAnimMontage* forward = MakeTestMontage("Forward");
    anim->m_deathAnimations.Add({QE_DeathAnimationType::Headshot, headshot});
    anim->m_deathAnimations.Add({QE_DeathAnimationType::Forward, forward});
    // The bone decides before the direction does: this momentum would ask for a backward death,
    // for which no montage exists. The name is matched in any letter case.
    EXPECT_EQ(anim->GetDeathAnimation("HEAD", FVector(-1, 0, 0)), headshot);
    // A body hit falls back to the direction; a push along the pawn's facing makes it fall
    // forward.
    EXPECT_EQ(anim->GetDeathAnimation("Spine", FVector(1, 0, 0)), forward);
    FLogCapture log;
    // A missing montage gives null and a log entry. No other death is put in its place, so callers
    // must handle null.
    EXPECT_EQ(anim->GetDeathAnimation("Spine", FVector(-1, 0, 0)), nullptr);  // no backward montage
    EXPECT_EQ(log.Count("UQAnimGraphInstance::GetDeathAnimation did not have somehting valid for type 2"), 1);

    anim->m_impactZones.Add({FName("Neck"), QE_StumbleImpactPlaces::Head});
    EXPECT_EQ(anim->GetImpactPlaceFromHitBone("Neck"), QE_StumbleImpactPlaces::Head);
    // A bone that is not listed answers Invalid, the value the search starts from, and not the
    // place of some other bone.
    EXPECT_EQ(anim->GetImpactPlaceFromHitBone("Foot"), QE_StumbleImpactPlaces::Invalid);

    TArray<FQS_AnimationMontageNameAssociation> named;
    // Two entries share a name on purpose: without the random flag the first one wins, and with it
    // either may come back, so the test accepts both.
    named.Add({FName("Roar"), headshot});
    named.Add({FName("Roar"), forward});
    bool found = false;
    FQS_AnimationMontageNameAssociation pick;
    anim->GetAssociatedAnimationDataWithID(named, "Roar", false, found, pick);
    EXPECT_TRUE(found);
    EXPECT_EQ(pick.m_animMontage, headshot);
    anim->GetAssociatedAnimationDataWithID(named, "Roar", true, found, pick);
    EXPECT_TRUE(pick.m_animMontage == headshot || pick.m_animMontage == forward);
    // A miss must clear the flag, which is still true from the call before, and it names the id in
    // the log.
    anim->GetAssociatedAnimationDataWithID(named, "Cry", false, found, pick);
    EXPECT_FALSE(found);
    EXPECT_EQ(log.Count("Invalid id when requesting an animation. ID:Cry"), 1);

    TArray<FQS_AnimationMontageEnumAssociation> special;
    FQS_AnimationMontageEnumAssociation feastExit;
    feastExit.m_animMontage = forward;
    feastExit.m_specialAction = QAISA_Feasting;
    feastExit.m_animationState = ASTT_Exit;
    feastExit.m_socketID = 3;
    special.Add(feastExit);
    FQS_AnimationMontageEnumAssociation out;
    // Action and animation state must both match: the same feasting entry is found for Exit and
    // refused for Enter.
    anim->GetAssociatedAnimationDataWithEnumSpecial(special, QAISA_Feasting, false, ASTT_Exit, found, out);
    EXPECT_TRUE(found);
    anim->GetAssociatedAnimationDataWithEnumSpecial(special, QAISA_Feasting, false, ASTT_Enter, found, out);
    EXPECT_FALSE(found);
    // The same entry is reached through its socket number this time, again together with its
    // animation state.
    anim->GetAssociatedAnimationDataWithSocket(special, 3, true, ASTT_Exit, found, out);
    EXPECT_TRUE(found);
    EXPECT_EQ(out.m_animMontage, forward);
}

TEST_F(QAnimGraphInstanceTest, UpdatesPullTheOwnersStateAndTheAnglesToItsTarget)
{
    AQPawnAI* ai = nullptr;
    UQTestAnimGraph* anim = SpawnWithAnimGraph(ai);
    ASSERT_NE(anim, nullptr);
    // The pawn is at the origin facing +X. With 500 to the right the horizontal angle is 90
    // degrees, and 500 up over 500 along the ground gives 45 degrees.
    AQTestPawn* target = SpawnPawn(FVector(0.0f, 500.0f, 500.0f));  // to the right and above
    ai->m_currentAttackTarget = target;
    ai->m_isCharging = true;
    ai->m_isAiming = true;
    // The pawn's down state is what the animation calls prone; the stumble choice reads that flag
    // and refuses while it is set.
    ai->SetIsDown(true);
    anim->NativeUpdateAnimation(FrameSeconds);
    EXPECT_EQ(anim->m_lookingAtTarget, target);
    EXPECT_NEAR(anim->m_horizontalAngleToTarget, 90.0f, 0.1f);
    EXPECT_NEAR(anim->m_verticalAngleToTarget, 45.0f, 0.1f);
    EXPECT_TRUE(anim->m_isCharging);
    EXPECT_TRUE(anim->m_isAiming);
    EXPECT_TRUE(anim->m_isProne);
    EXPECT_FALSE(anim->m_isFirstPerson);  // a server has no local camera

    ai->m_currentAttackTarget = nullptr;
    // Without a target the angle returns to 0, so the graph does not go on aiming at the last one.
    anim->NativeUpdateAnimation(FrameSeconds);
    EXPECT_FLOAT_EQ(anim->m_horizontalAngleToTarget, 0.0f);

    FQS_CharacterDataTableRow row;
    row.m_combatMovementSpeed = 3.0f;
    anim->SetMovementData(&row);
    EXPECT_FLOAT_EQ(anim->m_combatMovementSpeed, 3.0f);
    FLogCapture log;
    // A null row is reported and not dereferenced; the call must return normally.
    anim->SetMovementData(nullptr);
    EXPECT_EQ(log.Count("Invalid movement data sent to pawn."), 1);
}
