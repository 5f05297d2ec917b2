/*
 * Puts one AAIController in charge of a plain pawn at the world origin and checks two linked
 * stages: which focus the controller reports when several priorities hold one, and how
 * UpdateControlRotation turns that focus into a control rotation and a pawn yaw. SetUp must spawn
 * the controller and the pawn before Possess joins them, and TargetAt adds actors to look at.
 * Since the pawn stands at the origin with no eye height, the expected angles follow directly from
 * the focal point's coordinates.
 */
#include "GameFrameworkTestClasses.h"

namespace
{
class AFocusPawn : public APawn
{
    DECLARE_CLASS(AFocusPawn, APawn)
public:
    explicit AFocusPawn(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        // The fixture possesses this pawn with its own m_ai, so spawning must not bring in a
        // second controller.
        AutoPossessAI = EAutoPossessAI::Disabled;
        BaseEyeHeight = 0.0f;
    }
};

// An actor that is not a pawn. It needs a root component, because an actor without one has no
// transform to hold the location that the focal point follows.
class AFocusTarget : public AActor
{
    DECLARE_CLASS(AFocusTarget, AActor)
public:
    explicit AFocusTarget(const FObjectInitializer& init) : Super(init) { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
};
}

IMPLEMENT_CLASS(AFocusPawn, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AFocusTarget, "/Script/EngineTests", CLASS_None)

class AIControllerTest : public FrameworkTestBase
{
protected:
    void SetUp() override
    {
        // m_world comes from the base class, so the base set-up and StartWorld have to come before
        // the first spawn.
        FrameworkTestBase::SetUp();
        StartWorld();
        m_ai = m_world->SpawnActor<AAIController>();
        m_pawn = m_world->SpawnActor<AFocusPawn>(nullptr, FVector::ZeroVector, FRotator::ZeroRotator);
        m_ai->Possess(m_pawn);
    }
    AFocusTarget* TargetAt(const FVector& at) { return m_world->SpawnActor<AFocusTarget>(nullptr, at, FRotator::ZeroRotator); }

    AAIController* m_ai = nullptr;
    AFocusPawn* m_pawn = nullptr;
};

TEST_F(AIControllerTest, NothingSetMeansNoFocalPoint)
{
    // With nothing set the result is an invalid location rather than the origin, which would be a
    // legal point to look at.
    EXPECT_FALSE(FAISystem::IsValidLocation(m_ai->GetFocalPoint()));
    EXPECT_EQ(m_ai->GetFocusActor(), nullptr);
    EXPECT_FALSE(m_ai->bWantsPlayerState);
    EXPECT_EQ(m_ai->PlayerState, nullptr);
}

TEST_F(AIControllerTest, HighestSetPriorityWins)
{
    AFocusTarget* target = TargetAt(FVector(0.0f, 500.0f, 0.0f));
    m_ai->SetFocalPoint(FVector(100.0f, 0.0f, 0.0f), EAIFocusPriority::Default);
    EXPECT_EQ(m_ai->GetFocalPoint(), FVector(100.0f, 0.0f, 0.0f));
    m_ai->SetFocalPoint(FVector(0.0f, 0.0f, 200.0f), EAIFocusPriority::Move);
    EXPECT_EQ(m_ai->GetFocalPoint(), FVector(0.0f, 0.0f, 200.0f));
    m_ai->SetFocus(target);  // gameplay priority
    EXPECT_EQ(m_ai->GetFocusActor(), target);
    EXPECT_EQ(m_ai->GetFocalPoint(), target->GetActorLocation());
    // the focal point follows the actor
    target->SetActorLocation(FVector(0.0f, 700.0f, 0.0f));
    EXPECT_EQ(m_ai->GetFocalPoint(), FVector(0.0f, 700.0f, 0.0f));

    // Hidden entries are kept, not overwritten: clearing from the top down uncovers the Move
    // point, then the Default point, then nothing.
    m_ai->ClearFocus(EAIFocusPriority::Gameplay);
    EXPECT_EQ(m_ai->GetFocusActor(), nullptr);
    EXPECT_EQ(m_ai->GetFocalPoint(), FVector(0.0f, 0.0f, 200.0f));
    m_ai->ClearFocus(EAIFocusPriority::Move);
    EXPECT_EQ(m_ai->GetFocalPoint(), FVector(100.0f, 0.0f, 0.0f));
    m_ai->ClearFocus(EAIFocusPriority::Default);
    EXPECT_FALSE(FAISystem::IsValidLocation(m_ai->GetFocalPoint()));
}

TEST_F(AIControllerTest, APointAboveAnActorHidesIt)
{
    AFocusTarget* target = TargetAt(FVector(0.0f, 500.0f, 0.0f));
    m_ai->SetFocus(target, EAIFocusPriority::Move);
    m_ai->SetFocalPoint(FVector(1.0f, 2.0f, 3.0f), EAIFocusPriority::Gameplay);
    // The search stops at the highest priority that is set. That entry is a point, so no actor is
    // reported although Move still holds one.
    EXPECT_EQ(m_ai->GetFocusActor(), nullptr);
    EXPECT_EQ(m_ai->GetFocalPoint(), FVector(1.0f, 2.0f, 3.0f));
    // setting a point at a priority forgets the actor held there, and a null actor clears it
    m_ai->SetFocalPoint(FVector(9.0f, 9.0f, 9.0f), EAIFocusPriority::Move);
    m_ai->ClearFocus(EAIFocusPriority::Gameplay);
    // Move is now the highest entry. A null actor here shows that its point replaced the target
    // instead of lying over it.
    EXPECT_EQ(m_ai->GetFocusActor(), nullptr);
    m_ai->SetFocus(nullptr, EAIFocusPriority::Move);
    EXPECT_FALSE(FAISystem::IsValidLocation(m_ai->GetFocalPoint()));
}

TEST_F(AIControllerTest, DestroyedFocusActorFallsThroughToLowerPriorities)
{
    AFocusTarget* target = TargetAt(FVector(0.0f, 500.0f, 0.0f));
    m_ai->SetFocalPoint(FVector(100.0f, 0.0f, 0.0f), EAIFocusPriority::Default);
    m_ai->SetFocus(target);
    target->Destroy();
    // After the collection the target object itself is gone, so the Gameplay entry must count as
    // unset and not block the Default point below it.
    CollectGarbage();
    EXPECT_EQ(m_ai->GetFocusActor(), nullptr);
    EXPECT_EQ(m_ai->GetFocalPoint(), FVector(100.0f, 0.0f, 0.0f));
}

TEST_F(AIControllerTest, ControlRotationTurnsTowardTheFocalPoint)
{
    struct Case
    {
        FVector point;
        float expectedYaw;
    };
    // Yaw is the angle of (X, Y) seen from the origin: (0, -100) gives -90, kept as 270. The last
    // point would need a pitch of about 74 degrees, so it shows that height is ignored.
    const Case cases[] = {
        {FVector(0.0f, 100.0f, 0.0f), 90.0f},
        {FVector(-100.0f, 0.0f, 0.0f), 180.0f},
        {FVector(0.0f, -100.0f, 0.0f), 270.0f},  // yaw is kept in [0, 360)
        {FVector(100.0f, 100.0f, 500.0f), 45.0f},
    };
    for (const Case& c : cases)
    {
        m_ai->SetFocalPoint(c.point);
        // One step of 0.1 s covers the whole turn, even the 135 degrees from 270 to 45, so no turn
        // rate limits the control rotation.
        m_ai->UpdateControlRotation(0.1f);
        EXPECT_NEAR(m_ai->GetControlRotation().Yaw, c.expectedYaw, 1e-2f);
        // no looking up at a mere point
        EXPECT_NEAR(m_ai->GetControlRotation().Pitch, 0.0f, 1e-3f);
        // the pawn turns its yaw with the controller
        EXPECT_NEAR(FRotator::ClampAxis(m_pawn->GetActorRotation().Yaw), c.expectedYaw, 1e-2f);
    }
}

TEST_F(AIControllerTest, LooksUpAtAPawnInFocus)
{
    // 100 ahead and 100 up gives a pitch of 45 degrees. A pawn in focus lets the pitch through,
    // unlike a bare point.
    AFocusPawn* other = m_world->SpawnActor<AFocusPawn>(nullptr, FVector(100.0f, 0.0f, 100.0f), FRotator::ZeroRotator);
    m_ai->SetFocus(other);
    m_ai->UpdateControlRotation(0.1f, false);
    EXPECT_NEAR(m_ai->GetControlRotation().Pitch, 45.0f, 1e-2f);
    EXPECT_NEAR(m_ai->GetControlRotation().Yaw, 0.0f, 1e-2f);
    // without bUpdatePawn the pawn keeps its rotation
    EXPECT_TRUE(m_pawn->GetActorRotation().Equals(FRotator::ZeroRotator, 1e-3f));
}

TEST_F(AIControllerTest, WithoutFocusTheControlFollowsThePawn)
{
    m_pawn->SetActorRotation(FRotator(0.0f, -30.0f, 0.0f));
    m_ai->UpdateControlRotation(0.1f);
    // The pawn's yaw of -30 comes back as 330, in the controller's range of [0, 360).
    EXPECT_NEAR(m_ai->GetControlRotation().Yaw, 330.0f, 1e-2f);
}

TEST_F(AIControllerTest, TickUpdatesTheControlRotation)
{
    m_ai->SetFocalPoint(FVector(0.0f, 100.0f, 0.0f));
    // No direct call to UpdateControlRotation here: ticking the world has to reach it through the
    // controller's own tick.
    m_world->Tick(LEVELTICK_All, 0.05f);
    EXPECT_NEAR(m_ai->GetControlRotation().Yaw, 90.0f, 1e-2f);
}
