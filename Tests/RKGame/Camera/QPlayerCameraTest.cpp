// The player camera of a local player in a standalone game: the custom field of view and its blends, the
// custom post-process, recoil, the smoothing and stick acceleration of the view rotation, the vehicle's
// pitch limits, the shakes through the camera's own shake modifier, and the character class applied
// again when the camera style changes.
#include "Camera/QCameraData.h"
#include "Camera/QCameraModifier_CameraShake.h"
#include "Camera/QPlayerCamera.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "GameFramework/CameraAnim.h"
#include "GameFramework/PlayerInput.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/TestSupport/LocalPlayerCameraTest.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "Trait/QTrait.h"
#include "Vehicle/QVehicle.h"

#include <gtest/gtest.h>

namespace
{
// A player input whose stick values the test sets.
class UQTestStickInput : public UPlayerInput
{
    DECLARE_CLASS(UQTestStickInput, UPlayerInput)

public:
    using Super::Super;
    // Writes straight into the key states, creating an entry on first use, so no input event or
    // input tick is needed. The values hold until the next call, which replaces both axes.
    void SetStick(float x, float y)
    {
        KeyStateMap.FindOrAdd(FKey("Gamepad_RightX")).Value.X = x;
        KeyStateMap.FindOrAdd(FKey("Gamepad_RightY")).Value.X = y;
    }
};

// A and B add nothing to the base shake, so they differ only by class. That is enough to show that
// rescaling and blending out pick a shake by its class and leave the other class alone.
class UQTestCameraShakeA : public UCameraShake
{
    DECLARE_CLASS(UQTestCameraShakeA, UCameraShake)

public:
    using Super::Super;
};

class UQTestCameraShakeB : public UCameraShake
{
    DECLARE_CLASS(UQTestCameraShakeB, UCameraShake)

public:
    using Super::Super;
};

// A foreground trait that keeps the view steady.
class UQTestSteadyViewTrait : public UQTrait
{
    DECLARE_CLASS(UQTestSteadyViewTrait, UQTrait)

public:
    using Super::Super;
    // The answer is read from the field on each call, so a test can change it after the trait is
    // already on the pawn.
    bool AllowsCameraShake() const override { return m_allows; }
    bool m_allows = false;
};

// A pawn with a character class.
class AQTestClassPawn : public AQPawn
{
    DECLARE_CLASS(AQTestClassPawn, AQPawn)

public:
    explicit AQTestClassPawn(const FObjectInitializer& init) : Super(init)
    {
        // Created in the constructor as a default subobject, so a spawned pawn has the component
        // from the start and a test can fetch it right after SpawnActor.
        CreateDefaultSubobject<UQPlayerCharacterClassComponent>("CharacterClassComponent");
    }
};

}  // namespace

// Names from the unnamed namespace are visible in the rest of this source file, so the class
// definitions can stand outside it at file scope.
IMPLEMENT_CLASS(UQTestStickInput, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCameraShakeA, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestCameraShakeB, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestSteadyViewTrait, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQTestClassPawn, "/Script/RKGameTests", CLASS_None)

class QPlayerCameraTest : public FLocalPlayerCameraTest
{
protected:
    // The data keeps its class defaults, and a test overrides just the fields it needs. The easing
    // speeds of 15/s and 30/s in the easing test are such defaults, so changing them changes the
    // numbers expected there.
    UQCameraData* MakeCameraData()
    {
        UQCameraData* data = NewObject<UQCameraData>(m_controller);
        return data;
    }
    // Two keys of equal value give the same result at any time between 0 and 10, so the expected
    // turn doesn't depend on how long the stick has been held.
    UCurveFloat* MakeConstantCurve(float value)
    {
        UCurveFloat* curve = NewObject<UCurveFloat>(m_controller);
        curve->FloatCurve.AddKey(0.0f, value);
        curve->FloatCurve.AddKey(10.0f, value);
        return curve;
    }
    // One view-rotation update from a zero view; returns the turn the view made.
    FRotator Turn(const FRotator& delta, float deltaTime = 0.02f)
    {
        // Starting from zero makes the resulting view equal to the turn itself. The camera keeps
        // its smoothing, stick and recoil state between calls, so the order of Turn calls within a
        // test matters.
        FRotator view = FRotator::ZeroRotator;
        FRotator frameDelta = delta;
        m_camera->ProcessViewRotation(deltaTime, view, frameDelta);
        // The camera must use up the delta it was given. A rest left in it could be applied a
        // second time by whoever handles the rotation next.
        EXPECT_TRUE(frameDelta.IsZero());
        // Folded to the range around zero, so a small negative turn compares as -0.25 even if the
        // view holds it as 359.75.
        return FRotator(FRotator::NormalizeAxis(view.Pitch), FRotator::NormalizeAxis(view.Yaw), FRotator::NormalizeAxis(view.Roll));
    }
    // Messages pile up over a test, so a test that counts them has to clear the capture before
    // each case.
    FLogCapture m_log;
};

TEST_F(QPlayerCameraTest, TheCameraPlaysItsShakesThroughItsOwnShakeModifier)
{
    ASSERT_NE(m_camera->GetShakeModifier(), nullptr);
    EXPECT_EQ(m_camera->GetShakeModifier(), m_camera->CachedCameraShakeMod);
    // Nothing else may be in the list of a fresh camera. The class is then compared exactly,
    // because a cast would also accept a subclass.
    ASSERT_EQ(m_camera->GetModifierList().Num(), 1);
    EXPECT_EQ(m_camera->GetModifierList()[0]->GetClass(), UQCameraModifier_CameraShake::StaticClass());
    m_camera->PlayCameraShake(UQTestCameraShakeA::StaticClass(), 0.5f);
    // The shake was started on the camera but is looked up in the modifier, and its scale is then
    // read through the camera, which ties both accessors to the shake that was played.
    ASSERT_EQ(m_camera->GetShakeModifier()->ActiveShakes.Num(), 1);
    EXPECT_FLOAT_EQ(m_camera->GetActiveCameraShakes()[0].Scale, 0.5f);
}

TEST_F(QPlayerCameraTest, CustomFOVBlendsInAlongTheBlendFunction)
{
    // default 90 toward 60 over one second
    struct FCase
    {
        EViewTargetBlendFunction m_function;
        float m_elapsed;
        float m_expected;
    };
    // The expected value is 90 - 30 x f(a), with a the elapsed share of the one second. Cubic at
    // 0.25 gives 0.1875 - 0.03125 = 0.15625, so 85.3125; ease-in-out at 0.75 gives 1 - 0.5^2 / 2 =
    // 0.875, so 63.75.
    const FCase cases[] = {
        {VTBlend_Linear, 0.5f, 75.0f},
        {VTBlend_Cubic, 0.25f, 90.0f - 30.0f * 0.15625f},    // 3a^2 - 2a^3
        {VTBlend_EaseIn, 0.5f, 90.0f - 30.0f * 0.25f},       // a^2
        {VTBlend_EaseOut, 0.25f, 90.0f - 30.0f * 0.5f},      // a^(1/2)
        {VTBlend_EaseInOut, 0.25f, 90.0f - 30.0f * 0.125f},  // (2a)^2 / 2
        {VTBlend_EaseInOut, 0.75f, 90.0f - 30.0f * 0.875f},  // 1 - (2(1 - a))^2 / 2
    };
    ASSERT_FLOAT_EQ(m_camera->DefaultFOV, 90.0f);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "function " << int(c.m_function) << " at " << c.m_elapsed);
        m_camera->SetCustomFOV(60.0f, 1.0f, c.m_function);
        m_camera->UpdateCamera(c.m_elapsed);
        EXPECT_NEAR(m_camera->GetFOVAngle(), c.m_expected, 1e-3f);
        // The getter and the cached view are checked separately, since the view that is rendered
        // from must carry the blended value too.
        EXPECT_NEAR(m_camera->GetCameraCachePOV().FOV, c.m_expected, 1e-3f);
        // This step runs past the end of the blend, at 0.5 + 1.0 of 1.0 second for the first case.
        // The result must stop at 60 exactly and not carry on beyond the target.
        m_camera->UpdateCamera(1.0f);
        EXPECT_FALSE(m_camera->IsCustomFOVBlending());
        EXPECT_FLOAT_EQ(m_camera->GetFOVAngle(), 60.0f);
        EXPECT_FLOAT_EQ(m_camera->GetCameraCachePOV().FOV, 60.0f);
        // A reset without blend time and an update of zero length bring the camera back to 90 for
        // the next case. The expected values count from 90, so a leftover would spoil the cases
        // that follow, hence the ASSERT.
        m_camera->ResetCustomFOV(0.0f);
        m_camera->UpdateCamera(0.0f);
        ASSERT_FLOAT_EQ(m_camera->GetFOVAngle(), 90.0f);
    }
}

TEST_F(QPlayerCameraTest, ResetCustomFOVBlendsBackToTheNormalFOVThenTheEngineFOVApplies)
{
    // With a blend time of 0 the new field of view is fully there after the first update, which
    // gives the way back a clean start at 60.
    m_camera->SetCustomFOV(60.0f, 0.0f, VTBlend_Linear);
    m_camera->UpdateCamera(0.1f);
    ASSERT_FLOAT_EQ(m_camera->GetFOVAngle(), 60.0f);
    m_camera->ResetCustomFOV(0.5f);
    // The custom field of view counts as left at once, although the blend back is still running.
    // The two questions are separate: IsCustomFOVBlending turns false only at the end of the
    // blend.
    EXPECT_FALSE(m_camera->IsUsingCustomFOV());
    m_camera->UpdateCamera(0.25f);
    EXPECT_NEAR(m_camera->GetFOVAngle(), 75.0f, 1e-3f);  // halfway from 60 back to 90
    m_camera->UpdateCamera(0.2f);
    // 0.45 of 0.5 seconds have passed, a share of 0.9: 60 + 30 x 0.9 = 87.
    EXPECT_NEAR(m_camera->GetFOVAngle(), 87.0f, 1e-3f);
    m_camera->UpdateCamera(0.1f);
    EXPECT_FALSE(m_camera->IsCustomFOVBlending());
    EXPECT_FLOAT_EQ(m_camera->GetFOVAngle(), 90.0f);
    m_camera->SetFOV(70.0f);  // a locked field of view wins once the custom one is gone
    // Read without another update, so the locked value has to show in the getter straight away.
    EXPECT_FLOAT_EQ(m_camera->GetFOVAngle(), 70.0f);
}

TEST_F(QPlayerCameraTest, ABadCustomFOVIsLoggedAndChangesNothing)
{
    // The value 1e-9 is positive and must still be refused, so comparing with 0 alone is not
    // enough. NAN fails every ordered comparison, so a plain "fov <= 0" would let it through.
    for (const float fov : {0.0f, -5.0f, 1e-9f, NAN})
    {
        // Without clearing, the count of 1 would include the warnings of the values before.
        m_log.Clear();
        m_camera->SetCustomFOV(fov, 0.5f, VTBlend_Linear);
        EXPECT_EQ(m_log.Count("AQPlayerCamera::SetCustomFOV: Attempt to set custom FOV of", "LogQPlayerCamera", ELogVerbosity::Warning), 1) << fov;
        EXPECT_FALSE(m_camera->IsUsingCustomFOV());
        EXPECT_FALSE(m_camera->IsCustomFOVBlending());
        if (fov == -5.0f) { EXPECT_TRUE(m_log.Contains("AQPlayerCamera::SetCustomFOV: Attempt to set custom FOV of -5.00; ignoring")); }
    }
    // leaving a custom FOV never set does not blend from a field of view of 0
    m_camera->ResetCustomFOV(0.5f);
    // No blend may start here, as there is no custom value to come back from. The following update
    // then has to show the plain default of 90.
    EXPECT_FALSE(m_camera->IsCustomFOVBlending());
    m_camera->UpdateCamera(0.25f);
    EXPECT_FLOAT_EQ(m_camera->GetFOVAngle(), 90.0f);
}

TEST_F(QPlayerCameraTest, CustomPostProcessComesFromTheClassListAndReachesTheView)
{
    FQS_CustomPostProcessSettings first;
    first.m_name = FName("PP_Fury");
    first.m_postprocesssettings.ColorSaturation = 0.2f;
    // A copy under the same name that differs only in saturation, so the value that reaches the
    // view tells which of the two entries was picked: 0.2 for the first, 0.9 for the second.
    FQS_CustomPostProcessSettings shadowed = first;
    shadowed.m_postprocesssettings.ColorSaturation = 0.9f;
    FQS_CustomPostProcessSettings other;
    other.m_name = FName("PP_Night");
    other.m_postprocesssettings.BloomIntensity = 3.0f;
    m_camera->CustomPostProcessSettings.Add(first);
    m_camera->CustomPostProcessSettings.Add(shadowed);
    m_camera->CustomPostProcessSettings.Add(other);

    m_camera->SetCustomPostProcess(FName("PP_Fury"), 0.7f);
    EXPECT_EQ(m_camera->GetCustomPostProcessName(), FName("PP_Fury"));
    EXPECT_FLOAT_EQ(m_camera->GetCustomPostProcessBlendWeight(), 0.7f);
    // The setter changes the camera's own name and weight; the cached view is checked after an
    // update has carried them over.
    m_camera->UpdateCamera(0.1f);
    EXPECT_FLOAT_EQ(m_camera->GetCameraCachePOV().PostProcessBlendWeight, 0.7f);
    EXPECT_FLOAT_EQ(m_camera->GetCameraCachePOV().PostProcessSettings.ColorSaturation, 0.2f);  // the first entry

    // an unknown name changes nothing
    m_camera->SetCustomPostProcess(FName("PP_Missing"), 1.0f);
    EXPECT_TRUE(m_log.Contains(FString::Printf("%s::SetCustomPostProcess: Didn't find custom post process setting with name \"PP_Missing\"",
                                               *m_camera->GetName()),
                               "LogQPlayerCamera", ELogVerbosity::Warning));
    // The failed call asked for a weight of 1.0, yet both the old name and the old weight of 0.7
    // stay. The lookup has to succeed before either is changed.
    EXPECT_EQ(m_camera->GetCustomPostProcessName(), FName("PP_Fury"));
    EXPECT_FLOAT_EQ(m_camera->GetCustomPostProcessBlendWeight(), 0.7f);

    // a weight of 0 names none, though the name stays set
    m_camera->SetCustomPostProcessBlendWeight(0.0f);
    // The name getter depends on the weight. At 0 it answers none, and raising the weight to 0.4
    // brings the stored name back without naming it again.
    EXPECT_TRUE(m_camera->GetCustomPostProcessName().IsNone());
    m_camera->SetCustomPostProcessBlendWeight(0.4f);
    EXPECT_EQ(m_camera->GetCustomPostProcessName(), FName("PP_Fury"));

    m_camera->SetCustomPostProcess(FName("PP_Night"), 1.0f);
    m_camera->UpdateCamera(0.1f);
    EXPECT_FLOAT_EQ(m_camera->GetCameraCachePOV().PostProcessSettings.BloomIntensity, 3.0f);
    m_camera->ResetCustomPostProcess();
    EXPECT_TRUE(m_camera->GetCustomPostProcessName().IsNone());
    m_camera->UpdateCamera(0.1f);
    EXPECT_FLOAT_EQ(m_camera->GetCameraCachePOV().PostProcessBlendWeight, 0.0f);
    EXPECT_FLOAT_EQ(m_camera->GetCameraCachePOV().PostProcessSettings.BloomIntensity, 3.0f);  // kept, weighted out
}

TEST_F(QPlayerCameraTest, CustomPostProcessStaysOnTheViewAcrossABlendToAnotherViewTarget)
{
    FQS_CustomPostProcessSettings fury;
    fury.m_name = FName("PP_Fury");
    fury.m_postprocesssettings.ColorSaturation = 0.2f;
    m_camera->CustomPostProcessSettings.Add(fury);
    m_camera->SetCustomPostProcess(FName("PP_Fury"), 0.8f);
    m_camera->UpdateCamera(0.1f);
    ASSERT_FLOAT_EQ(m_camera->GetCameraCachePOV().PostProcessSettings.ColorSaturation, 0.2f);

    AActor* lookout = m_world->SpawnActor<AActor>(AActor::StaticClass(), FVector(500.0f, 0.0f, 100.0f), FRotator::ZeroRotator);
    ASSERT_NE(lookout, nullptr);
    FViewTargetTransitionParams blend;
    // Five frames of 0.1 seconds outlast the 0.25 second blend, so the loop checks frames in the
    // middle of the blend as well as frames settled on the new target.
    blend.BlendTime = 0.25f;
    m_camera->SetViewTarget(lookout, blend);
    for (int32 frame = 0; frame < 5; ++frame)
    {
        SCOPED_TRACE(frame);
        m_camera->UpdateCamera(0.1f);
        // Checked on each frame, since a setting lost just while two views are mixed would show as
        // a short flicker and be missed by a check at the end.
        EXPECT_FLOAT_EQ(m_camera->GetCameraCachePOV().PostProcessBlendWeight, 0.8f);
        EXPECT_FLOAT_EQ(m_camera->GetCameraCachePOV().PostProcessSettings.ColorSaturation, 0.2f);
    }
    // Confirms that the switch really took place; otherwise the loop would have proved nothing
    // about a change of target.
    EXPECT_EQ(m_camera->GetViewTarget(), lookout);
}

TEST_F(QPlayerCameraTest, RecoilIsAppliedOnceInTheNextViewRotationUpdate)
{
    m_camera->AddRecoilRotation(FRotator(1.0f, -0.5f, 0.0f));
    m_camera->AddRecoilRotation(FRotator(0.5f, 0.25f, 0.0f));
    m_camera->AddRecoilRotation(FRotator(NAN, 0.0f, 0.0f));  // no number turns nothing
    // The two real kicks add up: 1.0 + 0.5 in pitch and -0.5 + 0.25 in yaw. The third has to be
    // dropped before the sum, because one NAN added in would make the pitch NAN for good.
    EXPECT_TRUE(m_camera->GetPendingRecoilRotation().Equals(FRotator(1.5f, -0.25f, 0.0f)));
    EXPECT_TRUE(Turn(FRotator::ZeroRotator).Equals(FRotator(1.5f, -0.25f, 0.0f), 1e-4f));
    EXPECT_TRUE(m_camera->GetPendingRecoilRotation().IsZero());
    // A second update with no input must stay still, which shows that the recoil was used up and
    // not merely hidden from the getter.
    EXPECT_TRUE(Turn(FRotator::ZeroRotator).IsNearlyZero(1e-4f));
    // without camera data the player's own turn passes unchanged
    EXPECT_TRUE(Turn(FRotator(0.0f, 7.0f, 0.0f)).Equals(FRotator(0.0f, 7.0f, 0.0f), 1e-4f));
}

TEST_F(QPlayerCameraTest, CameraDataEasesTheTurnInAndOut)
{
    UQCameraData* data = MakeCameraData();
    // The data has to be on the controller before the camera manager is spawned, as the new
    // manager takes it over at that point. The fixture's pointer must then be moved to the new
    // camera, or Turn would go on driving the old one.
    m_controller->m_cameraData = data;
    m_controller->SpawnPlayerCameraManager();
    m_camera = Cast<AQPlayerCamera>(m_controller->PlayerCameraManager);
    ASSERT_NE(m_camera, nullptr);
    ASSERT_EQ(m_camera->GetCameraData(), data);

    // from no turn the first is taken as it is
    EXPECT_TRUE(Turn(FRotator(0.0f, 10.0f, 0.0f)).Equals(FRotator(0.0f, 10.0f, 0.0f), 1e-4f));
    // a larger turn eases in at 15/s: 10 + 10 x 0.3
    EXPECT_TRUE(Turn(FRotator(0.0f, 20.0f, 0.0f)).Equals(FRotator(0.0f, 13.0f, 0.0f), 1e-3f));
    // a smaller one eases out at 30/s: 13 - (13 - 1) x 0.6
    EXPECT_TRUE(Turn(FRotator(0.0f, 1.0f, 0.0f)).Equals(FRotator(0.0f, 5.8f, 0.0f), 1e-3f));
    // the aiming speeds while aiming
    data->m_cameraEaseOutWhileAming = 5.0f;
    // The aiming speed was changed after the camera had received the data, and it still counts, so
    // the camera reads the shared object at each update. At 5/s and 0.02 seconds the step is 0.1
    // of the remaining distance.
    m_camera->SetAiming(true);
    EXPECT_TRUE(Turn(FRotator(0.0f, 0.8f, 0.0f)).Equals(FRotator(0.0f, 5.3f, 0.0f), 1e-3f));  // 5.8 - 5 x 0.1
}

TEST_F(QPlayerCameraTest, TheControllerHandsItsCameraDataOverWhenItRestartsOnAPlayerPawn)
{
    UQCameraData* data = MakeCameraData();
    m_controller->m_cameraData = data;
    // The camera was spawned before the controller had any data, so it starts without, and what it
    // holds later can only have come from the restart.
    ASSERT_EQ(m_camera->GetCameraData(), nullptr);
    FActorSpawnParameters params;
    // Lets the spawn go ahead even if something already stands at the place.
    params.bNoFail = true;
    AQPawn* other = m_world->SpawnActor<AQPawn>(AQPawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_NE(other, nullptr);
    m_controller->ClientRestart_Implementation(other);  // not a player pawn: nothing
    EXPECT_EQ(m_camera->GetCameraData(), nullptr);
    AQPawnPlayer* player = m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(0.0f, 500.0f, 0.0f), FRotator::ZeroRotator, params);
    ASSERT_NE(player, nullptr);
    // Set to a full weight first so that the reset made by the restart can be seen; from 0 the
    // last check would pass without any reset.
    m_camera->SetCustomPostProcessBlendWeight(1.0f);
    m_controller->ClientRestart_Implementation(player);
    EXPECT_EQ(m_camera->GetCameraData(), data);
    EXPECT_FLOAT_EQ(m_camera->GetCustomPostProcessBlendWeight(), 0.0f);
}

TEST_F(QPlayerCameraTest, StickAccelerationStartsAtFullDeflectionAndStopsOnlyBelowTheOutThreshold)
{
    UQCameraData* data = MakeCameraData();
    // Twice the turn at any time, so 4 degrees become 8 while the acceleration is on. Only the
    // curve for turning without aiming is set, which the aiming step at the end relies on.
    data->m_cameraRotationAccelCurve = MakeConstantCurve(2.0f);
    m_camera->SetCameraData(data);
    UQTestStickInput* input = NewObject<UQTestStickInput>(m_controller);
    // Handed to the camera directly, which then reads the stick from this object.
    m_camera->SetPlayerInput(input);
    const FRotator delta(0.0f, 4.0f, 0.0f);  // the same turn each frame: nothing to smooth
    struct FStep
    {
        float m_x;
        float m_y;
        float m_expectedYaw;
    };
    // The steps share one camera and must run in this order, since the acceleration has a memory.
    // A stick at 0.5 turns by 8 in the third step, where it was already on, and by 4 in the fifth,
    // where it had stopped.
    const FStep steps[] = {
        {0.9f, 0.0f, 4.0f},   // below the in threshold 1.0
        {0.6f, 0.8f, 8.0f},   // deflection 1.0: accelerated
        {0.5f, 0.0f, 8.0f},   // still above the out threshold 0.35
        {0.3f, 0.0f, 4.0f},   // below it: stops
        {0.5f, 0.0f, 4.0f},   // and needs full deflection again
        {3.0f, 0.0f, 8.0f},   // clamped to 1
    };
    for (const FStep& step : steps)
    {
        input->SetStick(step.m_x, step.m_y);
        EXPECT_NEAR(Turn(delta).Yaw, step.m_expectedYaw, 1e-3f) << step.m_x << ", " << step.m_y;
    }
    // the weapon's aim rotation scale applies while the curve and the input are there; the aiming
    // curve is missing, so aiming turns without acceleration and without the scale
    m_camera->SetAiming(false, 0.5f);
    // A centred stick switches the acceleration off, which leaves the scale alone: 4 x 0.5 = 2.
    input->SetStick(0.0f, 0.0f);
    EXPECT_NEAR(Turn(delta).Yaw, 2.0f, 1e-3f);
    m_camera->SetAiming(true, 0.5f);
    // The same scale of 0.5 was passed, yet the full turn of 4 comes out.
    EXPECT_NEAR(Turn(delta).Yaw, 4.0f, 1e-3f);
}

TEST_F(QPlayerCameraTest, AVehicleGivesItsPitchLimitsWhileThePlayerSitsInIt)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQVehicle* vehicle = m_world->SpawnActor<AQVehicle>(AQVehicle::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_NE(vehicle, nullptr);
    vehicle->m_camMinPitch = -10.0f;
    vehicle->m_camMaxPitch = 20.0f;
    // Set before entering the vehicle, so the test can tell a custom value that is held back from
    // one that is lost: 90 while seated and 50 again afterwards.
    m_camera->SetCustomFOV(50.0f, 0.0f, VTBlend_Linear);
    m_controller->Possess(vehicle);
    // Possession alone is not enough for this check: the camera notices the vehicle, and later its
    // absence, during its update.
    m_camera->UpdateCamera(0.1f);
    ASSERT_TRUE(m_camera->IsUsingVehicleCamera());
    EXPECT_FLOAT_EQ(m_camera->GetCameraCachePOV().FOV, 90.0f);  // the vehicle view keeps its own field of view
    struct FCase
    {
        float m_pitch;
        float m_expected;
    };
    for (const FCase& c : {FCase{40.0f, 20.0f}, FCase{-30.0f, -10.0f}, FCase{5.0f, 5.0f}})
    {
        FRotator rotation(c.m_pitch, 0.0f, 0.0f);
        // The camera's own limits are passed in, but the results must follow the vehicle's -10 to
        // 20. While the player is seated the arguments give way to the vehicle.
        m_camera->LimitViewPitch(rotation, m_camera->ViewPitchMin, m_camera->ViewPitchMax);
        EXPECT_NEAR(FRotator::NormalizeAxis(rotation.Pitch), c.m_expected, 1e-3f) << c.m_pitch;
    }
    // the vehicle gone before the camera noticed: nothing is limited
    vehicle->Destroy();
    // Collecting makes sure the vehicle object is really gone and not just marked as destroyed. No
    // update runs in between, so the camera is still in its vehicle mode with nothing to ask for
    // limits.
    CollectGarbage();
    // 95 lies above both the vehicle's 20 and the camera's 89.9, so clamping by either would show.
    FRotator rotation(95.0f, 0.0f, 0.0f);
    m_camera->LimitViewPitch(rotation, m_camera->ViewPitchMin, m_camera->ViewPitchMax);
    EXPECT_FLOAT_EQ(rotation.Pitch, 95.0f);
    // out of the vehicle the camera's own limits and the custom field of view are back
    m_camera->UpdateCamera(0.1f);
    EXPECT_FALSE(m_camera->IsUsingVehicleCamera());
    // The rotation is still at 95 from the step before, so the same input now gives 89.9 under the
    // camera's own limits.
    m_camera->LimitViewPitch(rotation, m_camera->ViewPitchMin, m_camera->ViewPitchMax);
    EXPECT_NEAR(rotation.Pitch, 89.9f, 1e-3f);
    EXPECT_FLOAT_EQ(m_camera->GetCameraCachePOV().FOV, 50.0f);
}

TEST_F(QPlayerCameraTest, ShakesOfAClassAreRescaledAndBlendedOutFirstOnly)
{
    UCameraAnim* anim = NewObject<UCameraAnim>(m_controller);
    // Far longer than the time this test runs, so an animation that ends was stopped and did not
    // simply run out.
    anim->AnimLength = 10.0f;
    UQTestCameraShakeA* defaults = Cast<UQTestCameraShakeA>(UQTestCameraShakeA::StaticClass()->GetDefaultObject());
    // A shake takes its settings from the class's default object, so the animation is put there.
    // That object is shared by everything using the class in this process, which is why it is
    // cleared again once the shakes are playing.
    defaults->Anim = anim;
    // The times further down are worked out from this default of 0.2, so a change to it should
    // fail here first.
    ASSERT_FLOAT_EQ(defaults->OscillationBlendOutTime, 0.2f);
    m_camera->PlayCameraShake(UQTestCameraShakeA::StaticClass(), 1.0f);
    m_camera->PlayCameraShake(UQTestCameraShakeB::StaticClass(), 1.0f);
    m_camera->PlayCameraShake(UQTestCameraShakeA::StaticClass(), 1.0f);
    defaults->Anim = nullptr;
    // A reference to the live list and not a copy, so the later checks through it see the changes.
    // The order is A, B, A.
    const TArray<FActiveCameraShake>& shakes = m_camera->GetActiveCameraShakes();
    ASSERT_EQ(shakes.Num(), 3);
    // Two for three shakes, because class B has no animation.
    ASSERT_EQ(m_camera->GetActiveAnims().Num(), 2);
    // Kept now because the list of active animations will be empty when its finished flag is
    // checked.
    UCameraAnimInst* secondAnim = shakes[2].AnimInst;

    m_camera->SetCameraShakeScale(UQTestCameraShakeA::StaticClass(), 0.3f);
    EXPECT_FLOAT_EQ(shakes[0].Scale, 0.3f);
    EXPECT_FLOAT_EQ(shakes[1].Scale, 1.0f);
    // The second shake of class A keeps its scale: the search stops at the first match.
    EXPECT_FLOAT_EQ(shakes[2].Scale, 1.0f);

    // not a shake class: nothing
    m_camera->BlendOutCameraShake(TSubclassOf<UCameraShake>(UCameraShake::StaticClass()));
    m_camera->BlendOutCameraShake(TSubclassOf<UCameraShake>());
    // A negative remaining time means the shake runs until stopped, so this shows that neither
    // call started a blend-out.
    EXPECT_LT(shakes[0].OscillatorTimeRemaining, 0.0f);  // still without end
    EXPECT_EQ(m_camera->GetActiveAnims().Num(), 2);

    // the first of the class stops its animation at once and oscillates for the blend-out only; both
    // shakes share the animation asset, so the second's animation stops with it
    m_camera->BlendOutCameraShake(UQTestCameraShakeA::StaticClass());
    EXPECT_FLOAT_EQ(shakes[0].OscillatorTimeRemaining, 0.2f);
    EXPECT_LT(shakes[2].OscillatorTimeRemaining, 0.0f);
    EXPECT_TRUE(m_camera->GetActiveAnims().IsEmpty());
    EXPECT_TRUE(secondAnim->bFinished);
    m_camera->UpdateCamera(0.1f);
    // 0.1 of the 0.2 seconds are left, so the shake being blended out is still in the list.
    EXPECT_EQ(m_camera->GetActiveCameraShakes().Num(), 3);
    m_camera->UpdateCamera(0.15f);
    // Another 0.15 seconds use up the last 0.1, and the shake is removed. What is left keeps its
    // order, B before A, which shows that the first A went and not the second.
    ASSERT_EQ(m_camera->GetActiveCameraShakes().Num(), 2);
    EXPECT_EQ(m_camera->GetActiveCameraShakes()[0].ShakeClass, UQTestCameraShakeB::StaticClass());
    EXPECT_EQ(m_camera->GetActiveCameraShakes()[1].ShakeClass, UQTestCameraShakeA::StaticClass());
}

TEST_F(QPlayerCameraTest, AForegroundTraitThatKeepsTheViewSteadyGetsNoShake)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawn* pawn = m_world->SpawnActor<AQPawn>(AQPawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_NE(pawn, nullptr);
    // The trait is looked for on the pawn the controller possesses, so possession has to come
    // before the shake is played.
    m_controller->Possess(pawn);
    UQTestSteadyViewTrait* trait = NewObject<UQTestSteadyViewTrait>(pawn);
    pawn->m_foregroundTrait = trait;
    m_camera->PlayCameraShake(UQTestCameraShakeA::StaticClass(), 1.0f);
    // The shake is turned away when it is played and not muted later.
    EXPECT_TRUE(m_camera->GetActiveCameraShakes().IsEmpty());
    trait->m_allows = true;
    m_camera->PlayCameraShake(UQTestCameraShakeA::StaticClass(), 1.0f);
    // One and not two: the refused shake was not stored to start once the trait allows it.
    EXPECT_EQ(m_camera->GetActiveCameraShakes().Num(), 1);
    pawn->m_foregroundTrait = nullptr;
}

TEST_F(QPlayerCameraTest, ACameraStyleChangeAppliesThePawnsCharacterClassAgain)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawn* pawn = m_world->SpawnActor<AQTestClassPawn>(AQTestClassPawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_NE(pawn, nullptr);
    UQCharacterClassComponent* classComponent = pawn->GetCharacterClassComponent();
    ASSERT_NE(classComponent, nullptr);
    m_controller->Possess(pawn);
    // Gives the component a current class, so that there is something to apply again when the
    // style changes.
    classComponent->SetCurrentClass(FName("Berserker"));
    // the class's mesh goes on again
    int32 meshesSet = 0;
    classComponent->OnMeshSet.AddLambda([&meshesSet]() { ++meshesSet; });
    m_camera->UpdateCamera(0.1f);
    // Taken after the first update, because that one may itself count as a change of style. The
    // checks below are relative to this number and don't depend on what happened at the start.
    const int32 atStart = meshesSet;
    m_camera->UpdateCamera(0.1f);
    EXPECT_EQ(meshesSet, atStart);  // the same style: nothing
    // Assigned directly to the field, so the camera has to find the change itself by comparing
    // styles in its next update.
    m_camera->CameraStyle = FName("FirstPerson");
    m_camera->UpdateCamera(0.1f);
    EXPECT_EQ(meshesSet, atStart + 1);
    m_camera->UpdateCamera(0.1f);
    // The new style must be remembered after one reaction; otherwise the class would be applied
    // again on each frame.
    EXPECT_EQ(meshesSet, atStart + 1);
}
