// Custom montages on a pawn: the play time, the blend-out and end events and callbacks, the reset at
// blend-out with the world-collision counter, stops, and the montage rates under time dilation.
#include "Animation/AnimMontage.h"
#include "Animation/AnimMontageInstance.h"
#include "Animation/QAnimGraphInstance.h"
#include "Animation/Skeleton.h"
#include "Components/CapsuleComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "RKGame/Pawn/QPawnTestSupport.h"

// Records the callbacks it is bound to, in order.
class UQMontageCallbackListener : public UObject
{
    DECLARE_CLASS(UQMontageCallbackListener, UObject)

public:
    using Super::Super;
    // BindUFunction finds its target by name, so a handler that Callback is to bind has to be
    // registered here under the same string.
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Function("OnBlendingOut", &UQMontageCallbackListener::OnBlendingOut);
        c.Function("OnEnded", &UQMontageCallbackListener::OnEnded);
    }
    void OnBlendingOut() { m_events.Add(FString("BlendingOut")); }
    void OnEnded() { m_events.Add(FString("Ended")); }
    // Returns a delegate bound to this object by function name. The callers pass "OnBlendingOut"
    // or "OnEnded", which must match the names registered in DeclareReflection.
    FQPlayCustomMontageCallback Callback(const char* function)
    {
        FQPlayCustomMontageCallback callback;
        callback.BindUFunction(this, FName(function));
        return callback;
    }
    // Kept in firing order, so a test can check both how many callbacks came and which came first.
    TArray<FString> m_events;
};
IMPLEMENT_CLASS(UQMontageCallbackListener, "/Script/RKGameTests", CLASS_None)

namespace
{
// One second long, blending out over the last quarter second.
UAnimMontage* MakeCustomMontage(const char* name, bool bTimeDilated = false)
{
    // The name is made unique because the same one is asked for repeatedly: the stop test creates
    // "Stopped" once per case, and each case needs a montage of its own.
    UAnimMontage* montage =
        NewObject<UAnimMontage>(GetTransientPackage(), MakeUniqueObjectName(GetTransientPackage(), UAnimMontage::StaticClass(), FName(name)));
    montage->SequenceLength = 1.0f;
    montage->BlendIn.SetBlendTime(0.0f);
    // With a length of 1 s this puts the start of the blend-out at 0.75 s when played at rate 1.
    // The time steps in the callback test are chosen around that moment.
    montage->BlendOut.SetBlendTime(0.25f);
    montage->AddAnimCompositeSection("Default", 0.0f);
    montage->AddSlot(FAnimSlotGroup::DefaultSlotName);
    montage->bEnableTimeDilation = bTimeDilated;
    return montage;
}
}

class QPawnMontageTest : public FQPawnTest
{
protected:
    void SetUp() override
    {
        FQPawnTest::SetUp();
        StartServer(0);
        m_pawn = SpawnPawn();
        // The class has to be set before GetAnimInstance is read, since the cast below expects an
        // instance of exactly this kind of class.
        m_pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
        m_anim = Cast<UQAnimGraphInstance>(m_pawn->GetMesh()->GetAnimInstance());
        ASSERT_NE(m_anim, nullptr);
        m_listener = NewObject<UQMontageCallbackListener>(GetTransientPackage());
        // The fixture holds the listener through a raw pointer that the garbage collector does not
        // see. Rooting keeps it alive until TearDown takes it off the root again.
        m_listener->AddToRoot();
    }
    void TearDown() override
    {
        m_listener->RemoveFromRoot();
        FQPawnTest::TearDown();
    }
    // Plays with fixed arguments except the ones the tests vary, and returns the play time in
    // seconds that the pawn reports. The 90 degree yaw is the rotation rate that the first test
    // finds again on the montage.
    float Play(UAnimMontage* montage, bool disableCollision = false, float rate = 1.0f)
    {
        return m_pawn->PlayCustomMontage(montage, 1.0f, FVector::ZeroVector, FRotator::ZeroRotator, 0.0f, FRotator(0.0f, 90.0f, 0.0f), false,
                                         disableCollision, rate, false);
    }
    // Looks the montage up among the live instances. A montage without an instance gives -1, which
    // no expected rate equals, so a missing montage fails the comparison instead of passing as a
    // slow one.
    float RateOf(const UAnimMontage* montage) const
    {
        for (const FAnimMontageInstance* instance : m_anim->MontageInstances)
            if (instance && instance->Montage == montage) return instance->GetPlayRate();
        return -1.0f;
    }
    AQTestPawn* m_pawn = nullptr;
    // Read once in SetUp and not refreshed, so it does not follow a later change of the mesh's
    // animation class.
    UQAnimGraphInstance* m_anim = nullptr;
    UQMontageCallbackListener* m_listener = nullptr;
};

TEST_F(QPawnMontageTest, CallbacksFireAtBlendOutAndEndAndTheStateResetsAtBlendOut)
{
    UAnimMontage* montage = MakeCustomMontage("Struggle");
    m_pawn->RegisterMontageBlendingOutCallback(montage, m_listener->Callback("OnBlendingOut"));
    m_pawn->RegisterMontageEndedCallback(montage, m_listener->Callback("OnEnded"));
    // Shows that callbacks are matched by montage: this one shares the listener but must neither
    // fire nor be removed when the other montage ends.
    m_pawn->RegisterMontageEndedCallback(MakeCustomMontage("NeverPlayed"), m_listener->Callback("OnEnded"));

    EXPECT_FLOAT_EQ(Play(montage, true), 1.0f);
    EXPECT_TRUE(m_pawn->IsPlayingCustomMontage());
    EXPECT_TRUE(m_pawn->IsPlayingCustomMontageNotBlendingOut());
    EXPECT_EQ(m_pawn->GetWorldCollisionOffCount(), 1);
    EXPECT_EQ(montage->m_rootMotionRotationRate, FRotator(0.0f, 90.0f, 0.0f));

    // 0.6 s is still short of the blend-out at 0.75 s, so nothing may have fired and collision
    // stays off.
    AdvanceSeconds(0.6f);
    EXPECT_TRUE(m_listener->m_events.IsEmpty());
    EXPECT_EQ(m_pawn->GetWorldCollisionOffCount(), 1);

    // The blend-out starts a quarter second before the end: callbacks, reset, collision back.
    AdvanceSeconds(0.25f);
    // 0.6 + 0.25 = 0.85 s lies after the blend-out at 0.75 s and before the end at 1 s, so exactly
    // one event is due.
    ASSERT_EQ(m_listener->m_events.Num(), 1);
    EXPECT_EQ(m_listener->m_events[0], FString("BlendingOut"));
    // The pawn counts as no longer playing from the blend-out on, although the montage has not
    // ended yet.
    EXPECT_FALSE(m_pawn->IsPlayingCustomMontage());
    EXPECT_FALSE(m_pawn->IsPlayingCustomMontageNotBlendingOut());
    EXPECT_FLOAT_EQ(m_pawn->m_customMontagePlayRate, 1.0f);
    EXPECT_EQ(m_pawn->GetWorldCollisionOffCount(), 0);
    EXPECT_EQ(m_pawn->GetCapsuleComponent()->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Block);

    // This brings the total to 1.15 s, past the end of the montage.
    AdvanceSeconds(0.3f);
    ASSERT_EQ(m_listener->m_events.Num(), 2);
    EXPECT_EQ(m_listener->m_events[1], FString("Ended"));
    // Consumed once; the entry of the montage that never played stays queued.
    EXPECT_TRUE(m_pawn->m_queuedMontageBlendingOutCallbacks.IsEmpty());
    ASSERT_EQ(m_pawn->m_queuedMontageEndedCallbacks.Num(), 1);

    // The capture starts here, so the count below covers just the registration with a null
    // montage, which is logged and leaves the queue as it was.
    FLogCapture log;
    m_pawn->RegisterMontageEndedCallback(nullptr, m_listener->Callback("OnEnded"));
    EXPECT_EQ(log.Count("AQPawn::RegisterMontageEndedCallback: called with null animmontage"), 1);
    EXPECT_EQ(m_pawn->m_queuedMontageEndedCallbacks.Num(), 1);
}

TEST_F(QPawnMontageTest, TheCollisionCounterFollowsEachDisablingMontagesBlendOut)
{
    UAnimMontage* first = MakeCustomMontage("First");
    UAnimMontage* second = MakeCustomMontage("Second");
    Play(first, true);
    EXPECT_EQ(m_pawn->GetWorldCollisionOffCount(), 1);
    // The second interrupts the first, whose blend-out gives its request back.
    Play(second, true);
    // One request added and one given back leave 1. A request that was never returned would show
    // as 2, and a plain reset at the interruption as 0.
    EXPECT_EQ(m_pawn->GetWorldCollisionOffCount(), 1);
    EXPECT_EQ(m_pawn->GetCapsuleComponent()->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Overlap);
    AdvanceSeconds(1.0f);
    EXPECT_EQ(m_pawn->GetWorldCollisionOffCount(), 0);
    EXPECT_EQ(m_pawn->GetCapsuleComponent()->GetCollisionResponseToChannel(ECC_WorldStatic), ECR_Block);

    // A montage that does not disable collision leaves the counter alone.
    Play(first, false);
    EXPECT_EQ(m_pawn->GetWorldCollisionOffCount(), 0);
}

TEST_F(QPawnMontageTest, StopsBlendAsAskedAndIgnoringDelegatesSkipsTheCallbacks)
{
    // The expected values hold right after the stop, before time advances. With the last stop
    // argument true the instance is already gone and both events have come; with false the
    // instance is still there and just the blend-out event has come.
    struct FCase
    {
        bool m_ignoreDelegates;
        bool m_blendOut;
        int32 m_callbacks;
        bool m_goneAtOnce;
    } cases[] = {{false, true, 2, true}, {false, false, 1, false}, {true, true, 0, true}, {true, false, 0, false}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ignore " << c.m_ignoreDelegates << " blendOut " << c.m_blendOut);
        m_listener->m_events.Reset();
        UAnimMontage* montage = MakeCustomMontage("Stopped");
        m_pawn->RegisterMontageBlendingOutCallback(montage, m_listener->Callback("OnBlendingOut"));
        m_pawn->RegisterMontageEndedCallback(montage, m_listener->Callback("OnEnded"));
        Play(montage, true);
        m_pawn->StopCustomMontage(montage, c.m_ignoreDelegates, c.m_blendOut);
        EXPECT_EQ(m_listener->m_events.Num(), c.m_callbacks);
        EXPECT_FALSE(m_pawn->IsPlayingCustomMontage());
        EXPECT_FALSE(m_pawn->IsPlayingCustomMontageNotBlendingOut());
        // The collision request is given back in every case, including those where the callbacks
        // are skipped.
        EXPECT_EQ(m_pawn->GetWorldCollisionOffCount(), 0);
        EXPECT_EQ(m_anim->MontageInstances.IsEmpty(), c.m_goneAtOnce);
        // Twice the 0.25 s blend-out, so an instance that was still blending has to be gone.
        AdvanceSeconds(0.5f);
        EXPECT_TRUE(m_anim->MontageInstances.IsEmpty());
        // Cleared by hand so that each case starts with empty queues, whatever the previous one
        // consumed.
        m_pawn->m_queuedMontageBlendingOutCallbacks.Reset();
        m_pawn->m_queuedMontageEndedCallbacks.Reset();
    }

    // Stopping a montage that is not playing does nothing, even ignoring delegates.
    UAnimMontage* playing = MakeCustomMontage("Playing");
    Play(playing);
    m_pawn->StopCustomMontage(MakeCustomMontage("Other"), true, true);
    EXPECT_TRUE(m_pawn->IsPlayingCustomMontage());
    EXPECT_TRUE(m_pawn->IsPlayingCustomMontageNotBlendingOut());
}

TEST_F(QPawnMontageTest, ARateOfZeroStillPlaysAtTheSlowestRate)
{
    UAnimMontage* montage = MakeCustomMontage("Frozen", true);
    // The rate is raised to 0.001, so one second of montage takes 1 / 0.001 = 1000 s. The
    // tolerance absorbs float rounding.
    EXPECT_NEAR(Play(montage, false, 0.0f), 1.0f / 0.001f, 0.5f);
    EXPECT_FLOAT_EQ(RateOf(montage), 0.001f);
    // Without an animation instance nothing plays.
    m_pawn->GetMesh()->SetAnimInstanceClass(nullptr);
    FLogCapture log;
    EXPECT_FLOAT_EQ(Play(montage), 0.0f);
    EXPECT_EQ(log.Count("has no animScriptInstance!"), 1);
}

TEST_F(QPawnMontageTest, TimeDilationDoesNotCompoundAndAResetAfterZeroRestoresTheRate)
{
    UAnimMontage* montage = MakeCustomMontage("Dilated", true);
    montage->SequenceLength = 100.0f;
    Play(montage, false, 2.0f);
    EXPECT_FLOAT_EQ(RateOf(montage), 2.0f);

    m_pawn->SetTimeDilation(0.5f, 0.0f);
    m_pawn->SetTimeDilation(0.5f, 0.0f);
    // Set twice on purpose: 2.0 * 0.5 = 1.0. Applying the dilation to the already dilated rate
    // would give 0.5.
    EXPECT_FLOAT_EQ(RateOf(montage), 1.0f);
    m_pawn->SetTimeDilation(0.25f, 0.0f);
    // Again taken from the montage's own rate: 2.0 * 0.25 = 0.5, not 1.0 * 0.25.
    EXPECT_FLOAT_EQ(RateOf(montage), 0.5f);
    m_pawn->ResetTimeDilation();
    EXPECT_FLOAT_EQ(RateOf(montage), 2.0f);

    m_pawn->SetTimeDilation(0.0f, 0.0f);
    // Even a dilation of zero leaves a positive rate, and the reset must then lead back to 2.0
    // within rounding.
    EXPECT_GT(RateOf(montage), 0.0f);
    m_pawn->ResetTimeDilation();
    EXPECT_NEAR(RateOf(montage), 2.0f, 1e-4f);

    // A montage started under dilation comes back to its own rate at the reset.
    UAnimMontage* later = MakeCustomMontage("Later", true);
    later->SequenceLength = 100.0f;
    m_pawn->SetTimeDilation(0.5f, 0.0f);
    // 100 s at a rate of 1.0 * 0.5 take 200 s, so the returned play time already includes the
    // dilation.
    EXPECT_FLOAT_EQ(Play(later, false, 1.0f), 200.0f);
    EXPECT_FLOAT_EQ(RateOf(later), 0.5f);
    m_pawn->ResetTimeDilation();
    EXPECT_FLOAT_EQ(RateOf(later), 1.0f);
}
