// The animation helper on the game's skeletal mesh actor: montages it plays, the callbacks queued per
// montage that fire on that montage's blend-out (newest first), the drops of a new custom montage and
// of a stop, and what it logs when its owner has no mesh or animation instance.
#include "Actor/QSkeletalMeshActor.h"
#include "Animation/AnimMontage.h"
#include "Animation/Skeleton.h"
#include "Components/QAnimationHelperComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "TestUtilities/TestMontage.h"

#include <gtest/gtest.h>

namespace
{
// Records the order its callbacks ran in, bound by name as a script binds them.
class UQMontageCallbackRecorder : public UObject
{
    DECLARE_CLASS(UQMontageCallbackRecorder, UObject)

public:
    using Super::Super;
    // BindUFunction looks a function up by its name, so a callback has to be listed here before
    // Callback() can bind it.
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Function("OnFirst", &UQMontageCallbackRecorder::OnFirst);
        c.Function("OnSecond", &UQMontageCallbackRecorder::OnSecond);
        c.Function("OnThird", &UQMontageCallbackRecorder::OnThird);
    }
    void OnFirst() { m_fired.Add("First"); }
    void OnSecond() { m_fired.Add("Second"); }
    void OnThird() { m_fired.Add("Third"); }
    // The name must be one of those listed in DeclareReflection. The callback is bound to this
    // recorder, which therefore has to outlive the montage it waits for.
    FQMontageEventCallback Callback(const char* function)
    {
        FQMontageEventCallback callback;
        callback.BindUFunction(this, FName(function));
        return callback;
    }
    TArray<FString> m_fired;
};
}
IMPLEMENT_CLASS(UQMontageCallbackRecorder, "/Script/RKGameTests", CLASS_None)

namespace
{
// Builds a queue entry by hand, which lets a test queue callbacks for a montage that is not
// playing, in an order of its choice.
FQQueuedMontageEventDelegate Queued(UAnimMontage* montage, const FQMontageEventCallback& callback)
{
    FQQueuedMontageEventDelegate entry;
    entry.m_fireForMontage = montage;
    entry.m_callback = callback;
    return entry;
}
}

// Gives each test a server without clients, a skeletal mesh actor with an animation instance, and
// a recorder for the callbacks. Tests advance the world's time and then read from m_fired which
// callbacks ran and in what order.
class QAnimationHelperComponentTest : public FQPawnTest
{
protected:
    void SetUp() override
    {
        FQPawnTest::SetUp();
        StartServer(0);
        m_recorder = NewObject<UQMontageCallbackRecorder>();
        // The fixture's plain pointer does not keep the recorder alive through a garbage
        // collection; the root set does, until TearDown takes it out again.
        m_recorder->AddToRoot();
        m_actor = ServerWorld()->SpawnActor<AQSkeletalMeshActor>(AQSkeletalMeshActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
        // Without an instance class the mesh has no animation instance and the helper can only log
        // an error. The last test leaves this step out on a second actor for that very reason.
        m_actor->GetSkeletalMeshComponent()->SetAnimInstanceClass(UAnimInstance::StaticClass());
        m_helper = m_actor->m_animationHelperComponent;
    }
    void TearDown() override
    {
        m_recorder->RemoveFromRoot();
        FQPawnTest::TearDown();
    }
    UAnimInstance* Anim() const { return m_actor->GetSkeletalMeshComponent()->GetAnimInstance(); }

    UQMontageCallbackRecorder* m_recorder = nullptr;
    AQSkeletalMeshActor* m_actor = nullptr;
    UQAnimationHelperComponent* m_helper = nullptr;
};

TEST_F(QAnimationHelperComponentTest, TheSkeletalMeshActorCarriesTheHelper)
{
    ASSERT_NE(m_helper, nullptr);
    EXPECT_EQ(m_helper->GetFName(), FName("Animation Helper Component"));
    EXPECT_EQ(m_helper->GetOwner(), m_actor);
    EXPECT_EQ(m_helper->GetAnimationInstanceFromOwner(), Anim());
}

TEST_F(QAnimationHelperComponentTest, ABlendOutFiresItsOwnMontagesCallbacksNewestFirst)
{
    UAnimMontage* a = MakeTestMontage("A", 0.5f);
    UAnimMontage* b = MakeTestMontage("B", 0.5f);
    // The entry for b sits between the two for a, so the test shows that entries are picked by
    // montage and not by their place in the queue.
    m_helper->m_montageDelegates.Add(Queued(a, m_recorder->Callback("OnFirst")));
    m_helper->m_montageDelegates.Add(Queued(b, m_recorder->Callback("OnThird")));
    m_helper->m_montageDelegates.Add(Queued(a, m_recorder->Callback("OnSecond")));

    m_helper->PlayCustomMontage(a, 1.0f);
    ASSERT_TRUE(Anim()->Montage_IsPlaying(a));
    // The montage lasts 0.5 s. At 0.3 s nothing may have fired, and by 0.8 s both callbacks of a
    // must have.
    AdvanceSeconds(0.3f);
    EXPECT_TRUE(m_recorder->m_fired.IsEmpty());
    AdvanceSeconds(0.5f);
    EXPECT_EQ(m_recorder->m_fired, (TArray<FString>{"Second", "First"}));
    // Fired entries leave the queue; the one for b stays because its montage has not played yet.
    ASSERT_EQ(m_helper->m_montageDelegates.Num(), 1);
    EXPECT_EQ(m_helper->m_montageDelegates[0].m_fireForMontage, b);

    m_helper->PlayCustomMontage(b, 2.0f);  // twice as fast: over after 0.25 s
    AdvanceSeconds(0.4f);
    EXPECT_EQ(m_recorder->m_fired, (TArray<FString>{"Second", "First", "Third"}));
    EXPECT_TRUE(m_helper->m_montageDelegates.IsEmpty());
}

TEST_F(QAnimationHelperComponentTest, ACustomMontageWithBlendOutDropsTheCallbacksOfTheOneBefore)
{
    UAnimMontage* a = MakeTestMontage("A", 1.0f);
    UAnimMontage* b = MakeTestMontage("B", 0.5f);
    m_helper->PlayCustomMontageWithBlendOut(a, 1.0f, m_recorder->Callback("OnFirst"));
    AdvanceSeconds(0.2f);
    ASSERT_TRUE(Anim()->Montage_IsPlaying(a));

    m_helper->PlayCustomMontageWithBlendOut(b, 1.0f, m_recorder->Callback("OnSecond"));
    EXPECT_FALSE(Anim()->Montage_IsActive(a));  // stopped, its blend-out fired nothing
    EXPECT_TRUE(m_recorder->m_fired.IsEmpty());
    // The entry for a was dropped when b was started, so the one left is b's "OnSecond".
    ASSERT_EQ(m_helper->m_montageDelegates.Num(), 1);
    // Longer than either montage lasts, so a callback of a that had survived would have fired by
    // now and shown up as "First".
    AdvanceSeconds(1.5f);
    EXPECT_EQ(m_recorder->m_fired, TArray<FString>{"Second"});

    // a stop drops what is queued; the blend-outs it starts fire nothing
    m_helper->PlayCustomMontageWithBlendOut(a, 1.0f, m_recorder->Callback("OnThird"));
    // The stop has to drop the entries before a blend-out can reach them, or "Third" would be
    // recorded.
    m_helper->StopAllMontagesIgnoreDelegates();
    AdvanceSeconds(1.5f);
    EXPECT_EQ(m_recorder->m_fired, TArray<FString>{"Second"});
    EXPECT_TRUE(m_helper->m_montageDelegates.IsEmpty());
}

TEST_F(QAnimationHelperComponentTest, AZeroLengthMontageLogsAndFiresNothingButKeepsItsCallback)
{
    UAnimMontage* empty = MakeTestMontage("Empty", 0.0f);
    FLogCapture capture;
    m_helper->PlayCustomMontageWithBlendOut(empty, 1.0f, m_recorder->Callback("OnFirst"));
    EXPECT_EQ(capture.Count(FString::Printf("UQAnimationHelperComponent::PlayCustomMontage: When trying to play montage %s it ended up with a playing "
                                            "length of 0.0f. This is not intended. Aborting! ",
                                            *empty->GetName()),
                            "LogQAnimationHelperComponent", ELogVerbosity::Error),
              1);
    // The entry is queued even though the montage did not play. No blend-out follows to fire it,
    // so it stays.
    ASSERT_EQ(m_helper->m_montageDelegates.Num(), 1);
    EXPECT_EQ(m_helper->m_montageDelegates[0].m_fireForMontage, empty);
    AdvanceSeconds(1.0f);
    EXPECT_TRUE(m_recorder->m_fired.IsEmpty());

    // A null montage ends in the same zero-length error, with "None" in place of the name.
    m_helper->PlayCustomMontage(nullptr, 1.0f);
    EXPECT_TRUE(capture.Contains("When trying to play montage None it ended up with a playing length of 0.0f"));
}

TEST_F(QAnimationHelperComponentTest, AnOwnerWithoutMeshOrAnimationInstanceIsLoggedAndKeepsTheQueue)
{
    UAnimMontage* a = MakeTestMontage("A", 1.0f);
    AActor* bare = ServerWorld()->SpawnActor<AActor>(AActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    auto* bareHelper = NewObject<UQAnimationHelperComponent>(bare, UQAnimationHelperComponent::StaticClass(), FName("BareHelper"));
    bareHelper->RegisterComponent();
    AQSkeletalMeshActor* noAnim = ServerWorld()->SpawnActor<AQSkeletalMeshActor>(AQSkeletalMeshActor::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator);
    // The outer is a package and not an actor, so this helper has no owner. The other two have
    // one: a plain actor without a mesh, and a mesh actor without an animation instance class.
    auto* orphan = NewObject<UQAnimationHelperComponent>(GetTransientPackage(), UQAnimationHelperComponent::StaticClass(), FName("OrphanHelper"));

    struct FCase
    {
        const char* Name;
        UQAnimationHelperComponent* Helper;
        FString Expected;
    };
    // The expected texts hold the names the actors were given on spawning, so the table can only
    // be built after them.
    const FCase cases[] = {
        {"no owner", orphan, "UQAnimationHelperComponent::GetAnimationInstanceFromOwner: no valid actor, Aborting. "},
        {"no mesh", bareHelper,
         FString::Printf("UQAnimationHelperComponent::GetAnimationInstanceFromOwner: actor %s have no valid mesh but tried playing a custom montage! Aborting. ",
                         *bare->GetName())},
        {"no instance", noAnim->m_animationHelperComponent,
         FString::Printf("UQAnimationHelperComponent::GetAnimationInstanceFromOwner: actor %s with mesh %s has no animScriptInstance! Aborting. ",
                         *noAnim->GetName(), *noAnim->GetSkeletalMeshComponent()->GetName())},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        FLogCapture capture;
        c.Helper->PlayCustomMontageWithBlendOut(a, 1.0f, m_recorder->Callback("OnFirst"));
        c.Helper->StopAllMontagesIgnoreDelegates();
        EXPECT_EQ(c.Helper->GetAnimationInstanceFromOwner(), nullptr);
        // Every failed lookup of the instance logs once, and the three calls above make four
        // lookups between them. A change in how often the helper asks for the instance changes
        // this count.
        EXPECT_EQ(capture.Count(c.Expected, "LogQAnimationHelperComponent", ELogVerbosity::Error), 4);
        // the callback is queued though nothing played, and a stop without an instance keeps it
        EXPECT_EQ(c.Helper->m_montageDelegates.Num(), 1);
    }
}
