/*
 * Checks how a player camera manager turns a view target into a location, rotation and field of
 * view, and what modifiers then do to that view. The fixture spawns a controller and a camera
 * manager and binds them, and the tests never tick the world, so blends and fades advance by
 * exactly the time steps passed to UpdateCamera. The test actors have fixed, easily computed
 * views, so the expected numbers follow from their spawn positions. The order modifiers share one
 * static list of labels, which the fixture empties before each test.
 */
#include "Engine/World.h"
#include "GameFramework/CameraComponent.h"
#include "GameFramework/CameraModifier.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"

#include <gtest/gtest.h>

namespace
{
// The eye point is 64 above the actor and the eye rotation is a constant, so a view taken from the
// eyes can be told from one taken from the actor's transform.
class AEyesActor : public AActor
{
    DECLARE_CLASS(AEyesActor, AActor)
public:
    explicit AEyesActor(const FObjectInitializer& init) : Super(init) { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
    void GetActorEyesViewPoint(FVector& outLocation, FRotator& outRotation) const override
    {
        outLocation = GetActorLocation() + FVector(0.0f, 0.0f, 64.0f);
        outRotation = FRotator(-10.0f, 45.0f, 0.0f);
    }
};

// Has two views that differ: the inherited eyes, 64 up, and the component, 200 back and 80 up at
// 70 degrees. The numbers tell which one the camera manager used.
class ACameraActorForTest : public AEyesActor
{
    DECLARE_CLASS(ACameraActorForTest, AEyesActor)
public:
    explicit ACameraActorForTest(const FObjectInitializer& init) : Super(init)
    {
        m_camera = CreateDefaultSubobject<UCameraComponent>("Camera");
        m_camera->SetupAttachment(RootComponent);
        m_camera->RelativeLocation = FVector(-200.0f, 0.0f, 80.0f);
        m_camera->FieldOfView = 70.0f;
    }
    UCameraComponent* m_camera = nullptr;
};

class APawnWithCamera : public APawn
{
    DECLARE_CLASS(APawnWithCamera, APawn)
public:
    explicit APawnWithCamera(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        m_camera = CreateDefaultSubobject<UCameraComponent>("Camera");
        m_camera->SetupAttachment(RootComponent);
        m_camera->bUsePawnControlRotation = true;
    }
    UCameraComponent* m_camera = nullptr;
};

// Lifts the view by 100 and narrows it by 30 degrees at full strength.
class ULiftModifier : public UCameraModifier
{
    DECLARE_CLASS(ULiftModifier, UCameraModifier)
public:
    using UCameraModifier::UCameraModifier;
    using UCameraModifier::ModifyCamera;
    // Gives the result at full strength; the base class mixes it with the incoming view by Alpha.
    // At Alpha 0.5 a view at height 64 with 90 degrees comes out at 114 and 75.
    void ModifyCamera(float, FVector location, FRotator rotation, float fov, FVector& newLocation, FRotator& newRotation, float& newFOV) override
    {
        newLocation = location + FVector(0.0f, 0.0f, 100.0f);
        newRotation = rotation;
        newFOV = fov - 30.0f;
    }
};

// One list for all order modifiers, living as long as the test program, so labels would carry over
// from test to test without a reset.
TArray<FString>& Order()
{
    static TArray<FString> order;
    return order;
}

// Notes its name when run; stops the later modifiers when asked.
class UOrderModifier : public UCameraModifier
{
    DECLARE_CLASS(UOrderModifier, UCameraModifier)
public:
    using UCameraModifier::UCameraModifier;
    using UCameraModifier::ModifyCamera;
    // The label goes in before the base call, so the list shows the order in which modifiers are
    // reached. Returning true tells the camera manager to run none of the later ones.
    bool ModifyCamera(float deltaTime, FMinimalViewInfo& pov) override
    {
        Order().Add(m_label);
        Super::ModifyCamera(deltaTime, pov);
        return m_stop;
    }
    FString m_label;
    bool m_stop = false;
};

class UOtherOrderModifier : public UOrderModifier
{
    DECLARE_CLASS(UOtherOrderModifier, UOrderModifier)
public:
    using UOrderModifier::UOrderModifier;
};
}

IMPLEMENT_CLASS(AEyesActor, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ACameraActorForTest, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(APawnWithCamera, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(ULiftModifier, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UOrderModifier, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UOtherOrderModifier, "/Script/EngineTests", CLASS_None)

class PlayerCameraManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Order().Reset();
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/CameraTest");
        m_pc = m_world->SpawnActor<APlayerController>();
        m_camera = m_world->SpawnActor<APlayerCameraManager>(FActorSpawnParameters());
        // The camera manager is spawned directly, so this call is what ties it to the controller,
        // which is then its first view target.
        m_camera->InitializeFor(m_pc);
    }
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    UWorld* m_world = nullptr;
    APlayerController* m_pc = nullptr;
    APlayerCameraManager* m_camera = nullptr;
};

TEST_F(PlayerCameraManagerTest, ViewsThroughTheTargetsEyes)
{
    EXPECT_EQ(m_camera->GetViewTarget(), m_pc);
    AEyesActor* target = m_world->SpawnActor<AEyesActor>(nullptr, FVector(100.0f, 200.0f, 0.0f), FRotator::ZeroRotator);
    m_camera->SetViewTarget(target);
    m_camera->UpdateCamera(0.1f);
    EXPECT_EQ(m_camera->GetViewTarget(), target);
    EXPECT_EQ(m_camera->GetCameraLocation(), FVector(100.0f, 200.0f, 64.0f));
    EXPECT_TRUE(m_camera->GetCameraRotation().Equals(FRotator(-10.0f, 45.0f, 0.0f)));
    EXPECT_FLOAT_EQ(m_camera->GetFOVAngle(), 90.0f);
    // The camera actor stands at the view.
    EXPECT_EQ(m_camera->GetActorLocation(), FVector(100.0f, 200.0f, 64.0f));

    m_camera->SetFOV(60.0f);
    EXPECT_FLOAT_EQ(m_camera->GetFOVAngle(), 60.0f);
    m_camera->UnlockFOV();
    EXPECT_FLOAT_EQ(m_camera->GetFOVAngle(), 90.0f);

    // A destroyed target falls back to the controller.
    target->Destroy();
    m_camera->UpdateCamera(0.1f);
    EXPECT_EQ(m_camera->GetViewTarget(), m_pc);
}

TEST_F(PlayerCameraManagerTest, ViewsThroughAnActiveCameraComponentWhenAsked)
{
    ACameraActorForTest* target = m_world->SpawnActor<ACameraActorForTest>(nullptr, FVector(1000.0f, 0.0f, 0.0f), FRotator(0.0f, 90.0f, 0.0f));
    m_camera->SetViewTarget(target);
    m_camera->UpdateCamera(0.1f);
    // The component sits 200 behind (along -X of a yaw-90 actor: -Y) and 80 up.
    EXPECT_TRUE(m_camera->GetCameraLocation().Equals(FVector(1000.0f, -200.0f, 80.0f), 1e-3f));
    EXPECT_TRUE(m_camera->GetCameraRotation().Equals(FRotator(0.0f, 90.0f, 0.0f)));
    EXPECT_FLOAT_EQ(m_camera->GetFOVAngle(), 70.0f);

    target->bFindCameraComponentWhenViewTarget = false;
    m_camera->UpdateCamera(0.1f);
    EXPECT_EQ(m_camera->GetCameraLocation(), FVector(1000.0f, 0.0f, 64.0f));

    target->bFindCameraComponentWhenViewTarget = true;
    // The flag is on again, so only the inactive component can explain the eye view.
    target->m_camera->Deactivate();
    m_camera->UpdateCamera(0.1f);
    EXPECT_EQ(m_camera->GetCameraLocation(), FVector(1000.0f, 0.0f, 64.0f));
}

TEST_F(PlayerCameraManagerTest, PawnCameraFollowsControlRotation)
{
    APawnWithCamera* pawn = m_world->SpawnActor<APawnWithCamera>();
    m_pc->Possess(pawn);
    // Set after possession, so that nothing Possess does to the control rotation can replace the
    // value under test.
    m_pc->ControlRotation = FRotator(-15.0f, 120.0f, 0.0f);
    m_camera->SetViewTarget(pawn);
    m_camera->UpdateCamera(0.1f);
    EXPECT_TRUE(m_camera->GetCameraRotation().Equals(FRotator(-15.0f, 120.0f, 0.0f), 1e-3f));
}

TEST_F(PlayerCameraManagerTest, BlendsToANewViewTargetOverTheBlendTime)
{
    AEyesActor* from = m_world->SpawnActor<AEyesActor>(nullptr, FVector(0.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    AEyesActor* to = m_world->SpawnActor<AEyesActor>(nullptr, FVector(1000.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    m_camera->SetViewTarget(from);
    m_camera->UpdateCamera(0.1f);
    m_camera->UpdateCamera(0.1f);
    FViewTargetTransitionParams blend;
    blend.BlendTime = 1.0f;
    blend.BlendFunction = VTBlend_Linear;
    m_camera->SetViewTarget(to, blend);
    // While a blend runs the old target is still the reported one; the new one takes over when the
    // blend ends.
    EXPECT_EQ(m_camera->GetViewTarget(), from);
    // A linear blend over 1 second from X 0 to 1000: 0.25 gives 250, 0.25 + 0.5 gives 750, and the
    // last step would reach 1.25 but stops at the end, 1000.
    m_camera->UpdateCamera(0.25f);
    EXPECT_NEAR(m_camera->GetCameraLocation().X, 250.0f, 1e-3f);
    m_camera->UpdateCamera(0.5f);
    EXPECT_NEAR(m_camera->GetCameraLocation().X, 750.0f, 1e-3f);
    m_camera->UpdateCamera(0.5f);
    EXPECT_EQ(m_camera->GetViewTarget(), to);
    EXPECT_NEAR(m_camera->GetCameraLocation().X, 1000.0f, 1e-3f);
    EXPECT_FALSE(m_camera->IsBlendingViewTarget());
}

TEST_F(PlayerCameraManagerTest, ViewRotationIsLimited)
{
    // Each row adds delta to view, then limits it. Pitch 80 + 20 = 100 stops at 89.9; -80 - 20 =
    // -100 stops at -89.9, which is kept as 270.1. Yaw only wraps: 370 becomes 10, and 10 - 20 =
    // -10 becomes 350. Roll 95 stops at 89.9.
    struct FCase
    {
        FRotator view;
        FRotator delta;
        FRotator expected;  // pitch and yaw in 0..360 as the engine keeps them
    } cases[] = {
        {FRotator(80.0f, 0.0f, 0.0f), FRotator(20.0f, 370.0f, 0.0f), FRotator(89.9f, 10.0f, 0.0f)},
        {FRotator(-80.0f, 10.0f, 0.0f), FRotator(-20.0f, -20.0f, 0.0f), FRotator(270.1f, 350.0f, 0.0f)},
        {FRotator(0.0f, 0.0f, 0.0f), FRotator(10.0f, 5.0f, 95.0f), FRotator(10.0f, 5.0f, 89.9f)},
    };
    for (const FCase& c : cases)
    {
        // Both arguments are written to: view takes the result and delta is used up, so copies are
        // passed and the table stays const.
        FRotator view = c.view;
        FRotator delta = c.delta;
        m_camera->ProcessViewRotation(0.1f, view, delta);
        EXPECT_NEAR(view.Pitch, c.expected.Pitch, 1e-3f);
        EXPECT_NEAR(view.Yaw, c.expected.Yaw, 1e-3f);
        EXPECT_NEAR(view.Roll, c.expected.Roll, 1e-3f);
        EXPECT_TRUE(delta.IsZero());
    }
}

TEST_F(PlayerCameraManagerTest, ModifierBlendsInAndOutOverItsAlphaTimes)
{
    AEyesActor* target = m_world->SpawnActor<AEyesActor>();
    m_camera->SetViewTarget(target);
    ULiftModifier* lift = Cast<ULiftModifier>(m_camera->AddNewCameraModifier(ULiftModifier::StaticClass()));
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->CameraOwner, m_camera);
    EXPECT_EQ(lift->GetViewTarget(), target);
    lift->AlphaInTime = 0.5f;
    lift->AlphaOutTime = 1.0f;

    // With an AlphaInTime of 0.5 a step of 0.25 adds half: Alpha goes to 0.5, then 1, and the
    // third step shows it held at 1. Height follows as 114, 164, 164 and field of view as 75, 60,
    // 60.
    struct FStep
    {
        float deltaTime;
        float alpha;
    } blendIn[] = {{0.25f, 0.5f}, {0.25f, 1.0f}, {0.25f, 1.0f}};
    for (const FStep& step : blendIn)
    {
        m_camera->UpdateCamera(step.deltaTime);
        EXPECT_FLOAT_EQ(lift->Alpha, step.alpha);
        EXPECT_NEAR(m_camera->GetCameraLocation().Z, 64.0f + 100.0f * step.alpha, 1e-3f);
        EXPECT_NEAR(m_camera->GetFOVAngle(), 90.0f - 30.0f * step.alpha, 1e-3f);
    }

    // Disabling without the immediate flag only starts the fade out. Over an AlphaOutTime of 1 the
    // first 0.5 leaves Alpha at 0.5, the second brings it to 0, and then the modifier counts as
    // disabled.
    lift->DisableModifier();
    EXPECT_TRUE(lift->IsPendingDisable());
    m_camera->UpdateCamera(0.5f);
    EXPECT_FLOAT_EQ(lift->Alpha, 0.5f);
    EXPECT_NEAR(m_camera->GetCameraLocation().Z, 114.0f, 1e-3f);
    m_camera->UpdateCamera(0.5f);
    EXPECT_TRUE(lift->IsDisabled());
    m_camera->UpdateCamera(0.5f);
    EXPECT_NEAR(m_camera->GetCameraLocation().Z, 64.0f, 1e-3f);

    // Enabled again it fades in from nothing; disabled at once it stops at once.
    lift->EnableModifier();
    m_camera->UpdateCamera(0.25f);
    EXPECT_NEAR(m_camera->GetCameraLocation().Z, 114.0f, 1e-3f);
    lift->DisableModifier(true);
    m_camera->UpdateCamera(0.25f);
    EXPECT_NEAR(m_camera->GetCameraLocation().Z, 64.0f, 1e-3f);
}

TEST_F(PlayerCameraManagerTest, ModifiersRunInPriorityOrderAndMayStopTheChain)
{
    auto add = [&](UClass* cls, const char* label, uint8 priority) {
        UOrderModifier* modifier = NewObject<UOrderModifier>(m_camera, cls);
        modifier->m_label = label;
        modifier->Priority = priority;
        EXPECT_TRUE(m_camera->AddCameraModifierToList(modifier));
        return modifier;
    };
    // Added out of order on purpose. Lower priorities run first, and the two at 100 keep the order
    // in which they were added.
    UOrderModifier* late = add(UOrderModifier::StaticClass(), "late", 200);
    UOrderModifier* early = add(UOrderModifier::StaticClass(), "early", 10);
    add(UOtherOrderModifier::StaticClass(), "middle", 100);
    UOrderModifier* sameAsMiddle = add(UOrderModifier::StaticClass(), "middle2", 100);
    EXPECT_FALSE(m_camera->AddCameraModifierToList(early));  // already there

    m_camera->UpdateCamera(0.1f);
    EXPECT_EQ(Order(), (TArray<FString>{"early", "middle", "middle2", "late"}));

    Order().Reset();
    // Early is disabled and skipped, middle runs, and middle2 runs but returns true, so late is
    // not reached.
    sameAsMiddle->m_stop = true;
    early->DisableModifier(true);
    m_camera->UpdateCamera(0.1f);
    EXPECT_EQ(Order(), (TArray<FString>{"middle", "middle2"}));

    EXPECT_EQ(m_camera->FindCameraModifierByClass(UOtherOrderModifier::StaticClass())->GetClass(), UOtherOrderModifier::StaticClass());
    EXPECT_EQ(m_camera->FindCameraModifierByClass(ULiftModifier::StaticClass()), nullptr);
    EXPECT_TRUE(m_camera->RemoveCameraModifier(late));
    EXPECT_FALSE(m_camera->RemoveCameraModifier(late));
    // Four were added and one removed; the disabled early still has its place, so disabling alone
    // does not take a modifier out.
    EXPECT_EQ(m_camera->GetModifierList().Num(), 3);
    EXPECT_EQ(m_camera->AddNewCameraModifier(nullptr), nullptr);
}
