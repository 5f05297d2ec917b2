/*
 * Computes the player's view each frame from targets that other code sets at any time.
 * DoUpdateCamera first settles vehicle mode and the field-of-view blend, then the engine's update
 * calls back into UpdateViewTarget, which writes field of view and post-process over the finished
 * view. Turn input takes a separate path through ProcessViewRotation, where it is smoothed,
 * accelerated and joined by recoil before the engine applies it. The vehicle flag is shared by
 * both paths: it selects who calculates the view and whose pitch limits hold.
 */
#include "Camera/QPlayerCamera.h"

#include "Camera/QCameraData.h"
#include "Camera/QCameraModifier_CameraShake.h"
#include "Engine/Curves/CurveFloat.h"
#include "GameFramework/PlayerInput.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "Trait/QTrait.h"
#include "Vehicle/QVehicle.h"

IMPLEMENT_STRUCT(FQS_CustomFOV, "/Script/RKGame")
IMPLEMENT_STRUCT(FQS_CustomPostProcessSettings, "/Script/RKGame")
IMPLEMENT_CLASS(AQPlayerCamera, "/Script/RKGame", CLASS_None)

DEFINE_LOG_CATEGORY(LogQPlayerCamera);

namespace
{
constexpr float CustomFOVMinimum = 1e-8f;          // degrees; a custom field of view must be above it
constexpr float LastDeltaZeroTolerance = 0.01f;    // degrees per axis: no turn to smooth from
const FName GamepadRightXKey("Gamepad_RightX");
const FName GamepadRightYKey("Gamepad_RightY");
}

void FQS_CustomFOV::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_customFOV", &FQS_CustomFOV::m_customFOV);
    c.Property("m_blendTime", &FQS_CustomFOV::m_blendTime);
    c.Property("m_blendTimeToGo", &FQS_CustomFOV::m_blendTimeToGo);
    c.Property("m_blendFunction", &FQS_CustomFOV::m_blendFunction);
    c.Property("m_blendExp", &FQS_CustomFOV::m_blendExp);
    c.Property("m_blendPending", &FQS_CustomFOV::m_blendPending);
}

void FQS_CustomPostProcessSettings::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_name", &FQS_CustomPostProcessSettings::m_name, CPF_Edit);
    c.Property("m_postprocesssettings", &FQS_CustomPostProcessSettings::m_postprocesssettings, CPF_Edit);
}

AQPlayerCamera::AQPlayerCamera(const FObjectInitializer& init) : Super(init)
{
    // our shake modifier in place of the engine's defaults
    DefaultModifiers.Reset();
    DefaultModifiers.Add(UQCameraModifier_CameraShake::StaticClass());
}

void AQPlayerCamera::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_customFOVData", &AQPlayerCamera::m_customFOVData);
    c.Property("m_customFOV", &AQPlayerCamera::m_customFOV);
    c.Property("m_useCustomFOV", &AQPlayerCamera::m_useCustomFOV);
    c.Property("m_cameraData", &AQPlayerCamera::m_cameraData, CPF_Edit);
    c.Property("QCameraShakeCamMod", &AQPlayerCamera::QCameraShakeCamMod, CPF_Transient);
    c.Property("m_overridePostProcessBlendWeight", &AQPlayerCamera::m_overridePostProcessBlendWeight);
    c.Property("m_overridePostProcessSettings", &AQPlayerCamera::m_overridePostProcessSettings);
    c.Property("m_currentOverridePostProcessName", &AQPlayerCamera::m_currentOverridePostProcessName);
    c.Property("CustomPostProcessSettings", &AQPlayerCamera::CustomPostProcessSettings, CPF_Edit);
    c.Property("m_useVehicleCam", &AQPlayerCamera::m_useVehicleCam);
    c.Property("m_playerInput", &AQPlayerCamera::m_playerInput, CPF_Transient);
    c.Function("SetCustomPostProcess", &AQPlayerCamera::SetCustomPostProcess);
    c.Function("SetCustomPostProcessBlendWeight", &AQPlayerCamera::SetCustomPostProcessBlendWeight);
    c.Function("GetCustomPostProcessBlendWeight", &AQPlayerCamera::GetCustomPostProcessBlendWeight);
    c.Function("GetCustomPostProcessName", &AQPlayerCamera::GetCustomPostProcessName);
    c.Function("ResetCustomPostProcess", &AQPlayerCamera::ResetCustomPostProcess);
}

void AQPlayerCamera::PostInitializeComponents()
{
    Super::PostInitializeComponents();
    // The engine creates the modifiers from DefaultModifiers inside Super, so this lookup has to
    // come after it. If none is found the pointer stays null and the two shake calls that forward
    // to it do nothing.
    if (!QCameraShakeCamMod) QCameraShakeCamMod = Cast<UQCameraModifier_CameraShake>(FindCameraModifierByClass(UQCameraModifier_CameraShake::StaticClass()));
    ensure(QCameraShakeCamMod != nullptr);
}

void AQPlayerCamera::SetAiming(bool isAiming, float aimRotationScale)
{
    m_isAiming = isAiming;
    // The scale multiplies the turn in AccelerateDeltaRotation, where a value that is not finite
    // would spoil the view rotation; 1 leaves the turn unchanged.
    m_aimRotationScale = FMath::IsFinite(aimRotationScale) ? aimRotationScale : 1.0f;
}

// ---------------------------------------------------------------------------------------------
// custom field of view

void AQPlayerCamera::SetCustomFOV(float fov, float blendTime, EViewTargetBlendFunction blendFunction)
{
    // Written as a negated comparison so that NaN is refused too, since every comparison with NaN
    // is false. Infinity passes it and is caught by the second test. A refused value leaves a
    // running blend as it was.
    if (!(fov >= CustomFOVMinimum) || !FMath::IsFinite(fov))
    {
        UE_LOG(LogQPlayerCamera, Warning, "AQPlayerCamera::SetCustomFOV: Attempt to set custom FOV of %.02f; ignoring", fov);
        return;
    }
    const float time = FMath::IsFinite(blendTime) ? FMath::Max(blendTime, 0.0f) : 0.0f;
    m_customFOVData.m_customFOV = fov;
    m_customFOVData.m_blendTime = time;
    m_customFOVData.m_blendTimeToGo = time;
    // A value outside the enumeration falls back to a linear blend.
    m_customFOVData.m_blendFunction = blendFunction < VTBlend_MAX ? blendFunction : VTBlend_Linear;
    m_customFOVData.m_blendPending = true;
    m_useCustomFOV = true;
}

void AQPlayerCamera::ResetCustomFOV(float blendTime)
{
    // already at the normal field of view: a blend back would start from a target never set
    if (!m_useCustomFOV && !m_customFOVData.m_blendPending) return;
    const float time = FMath::IsFinite(blendTime) ? FMath::Max(blendTime, 0.0f) : 0.0f;
    // The custom angle and the blend function stay as SetCustomFOV left them: the way back starts
    // from that angle and follows the same curve.
    m_customFOVData.m_blendTime = time;
    m_customFOVData.m_blendTimeToGo = time;
    m_customFOVData.m_blendPending = true;
    m_useCustomFOV = false;
}

void AQPlayerCamera::UpdateCustomFOVBlend(float deltaTime)
{
    FQS_CustomFOV& blend = m_customFOVData;
    if (!blend.m_blendPending) return;
    blend.m_blendTimeToGo -= deltaTime;
    // a blend time of 0 ends at once (and never divides by it)
    const float alpha = blend.m_blendTime > 0.0f ? (blend.m_blendTime - blend.m_blendTimeToGo) / blend.m_blendTime : 1.0f;
    if (alpha >= 1.0f)
    {
        blend.m_blendPending = false;
        // After a blend back this stores the custom angle, not the default one, which has no
        // effect: with both flags off GetFOVAngle no longer reads m_customFOV.
        m_customFOV = blend.m_customFOV;
        return;
    }
    // The ends are fixed angles, not the angle currently shown. With a default of 90, a custom
    // angle of 60 and 0.2 s of blend time, 0.05 s gives an alpha of 0.25, and a linear blend
    // yields 90 - 30 * 0.25 = 82.5.
    const float from = m_useCustomFOV ? DefaultFOV : blend.m_customFOV;
    const float to = m_useCustomFOV ? blend.m_customFOV : DefaultFOV;
    FViewTargetTransitionParams curve;
    curve.BlendFunction = blend.m_blendFunction;
    curve.BlendExp = blend.m_blendExp;
    m_customFOV = from + (to - from) * curve.GetBlendAlpha(alpha);
}

float AQPlayerCamera::GetFOVAngle() const
{
    // A pending blend counts as custom even after a reset, or the view would jump to the normal
    // angle instead of easing back. A custom angle also takes precedence over LockedFOV.
    if (m_useCustomFOV || m_customFOVData.m_blendPending) return m_customFOV;
    return LockedFOV > 0.0f ? LockedFOV : DefaultFOV;
}

// ---------------------------------------------------------------------------------------------
// custom post-process

void AQPlayerCamera::SetCustomPostProcess(FName postProcessName, float blendWeight)
{
    const FQS_CustomPostProcessSettings* entry = CustomPostProcessSettings.FindByPredicate(
        [&](const FQS_CustomPostProcessSettings& candidate) { return candidate.m_name == postProcessName; });
    // Leaving before any assignment keeps the settings, weight and name of the last successful
    // call. Where two entries share a name, the first one is used.
    if (!entry)
    {
        UE_LOG(LogQPlayerCamera, Warning, "%s::SetCustomPostProcess: Didn't find custom post process setting with name \"%s\"", *GetName(),
               *postProcessName.ToString());
        return;
    }
    m_overridePostProcessSettings = entry->m_postprocesssettings;
    SetCustomPostProcessBlendWeight(blendWeight);
    m_currentOverridePostProcessName = postProcessName;
}

void AQPlayerCamera::SetCustomPostProcessBlendWeight(float blendWeight)
{
    // a weight that is no number shows nothing rather than anything
    m_overridePostProcessBlendWeight = FMath::IsFinite(blendWeight) ? FMath::Clamp(blendWeight, 0.0f, 1.0f) : 0.0f;
}

FName AQPlayerCamera::GetCustomPostProcessName() const
{
    // Weight 0 hides the name without forgetting it, so raising the weight again brings it back;
    // only ResetCustomPostProcess clears it.
    return m_overridePostProcessBlendWeight > 0.0f ? m_currentOverridePostProcessName : NAME_None;
}

void AQPlayerCamera::ResetCustomPostProcess()
{
    m_overridePostProcessBlendWeight = 0.0f;
    m_currentOverridePostProcessName = NAME_None;
}

// ---------------------------------------------------------------------------------------------
// recoil and shakes

void AQPlayerCamera::AddRecoilRotation(const FRotator& rotation)
{
    // Recoil adds up until the next ProcessViewRotation takes it: kicks of 1 and 0.5 degrees
    // within one frame turn the view by 1.5. A single NaN would ruin the whole sum, so it is
    // dropped here.
    if (!rotation.ContainsNaN()) m_recoilRotation += rotation;
}

void AQPlayerCamera::BlendOutCameraShake(TSubclassOf<UCameraShake> shake)
{
    if (QCameraShakeCamMod) QCameraShakeCamMod->BlendOutCameraShake(shake);
}

void AQPlayerCamera::SetCameraShakeScale(TSubclassOf<UCameraShake> shake, float scale)
{
    if (QCameraShakeCamMod) QCameraShakeCamMod->SetCameraShakeScale(shake, scale);
}

void AQPlayerCamera::PlayCameraShake(TSubclassOf<UCameraShake> shake, float scale, ECameraAnimPlaySpace::Type playSpace,
                                     FRotator userPlaySpaceRot)
{
    // a camera that never updates here would keep the shake for good
    if (IsViewComputedElsewhere()) return;
    // a foreground trait that keeps the view steady (a struggle) gets no shake
    const AQPlayerController* controller = Cast<AQPlayerController>(GetOwner());
    const AQPawn* pawn = controller ? Cast<AQPawn>(controller->GetPawn()) : nullptr;
    // Without a pawn or a foreground trait nothing objects, and the shake plays.
    if (pawn && pawn->m_foregroundTrait && !pawn->m_foregroundTrait->AllowsCameraShake()) return;
    Super::PlayCameraShake(shake, scale, playSpace, userPlaySpaceRot);
}

// ---------------------------------------------------------------------------------------------
// per frame

void AQPlayerCamera::DoUpdateCamera(float deltaTime)
{
    // only where the view is computed: the engine skips this for a remote player's camera
    UpdateVehicleCamera();
    // This and the vehicle check must precede Super, whose update reads their results through
    // UpdateViewTarget; run later, the view would lag a frame behind.
    UpdateCustomFOVBlend(deltaTime);
    // Comparing with the last seen style refreshes the pawn once per change, at the first update
    // after it. The change counts as seen even if there is no controller to tell.
    if (CameraStyle != m_lastCameraStyle)
    {
        if (AQPlayerController* controller = Cast<AQPlayerController>(GetOwningPlayerController())) controller->RefreshPawnCharacterClass();
        m_lastCameraStyle = CameraStyle;
    }
    Super::DoUpdateCamera(deltaTime);
}

bool AQPlayerCamera::IsViewComputedElsewhere() const
{
    // True for example on a server whose remote client works out its own view. A camera without
    // PCOwner counts as computed here.
    return bUseClientSideCameraUpdates && PCOwner && !PCOwner->IsLocalController();
}

void AQPlayerCamera::UpdateVehicleCamera()
{
    const APlayerController* controller = GetOwningPlayerController();
    // the driver possesses the vehicle; a passenger keeps his pawn, seated in it
    AQVehicle* vehicle = controller ? Cast<AQVehicle>(controller->GetPawn()) : nullptr;
    if (!vehicle)
    {
        const AQPawnPlayer* pawn = controller ? Cast<AQPawnPlayer>(controller->GetPawn()) : nullptr;
        vehicle = pawn ? pawn->GetVehicle() : nullptr;
    }
    // The last vehicle is remembered after the player has left it, so m_vehicle alone does not
    // mean he is in one; readers have to test m_useVehicleCam first.
    if (vehicle) m_vehicle = vehicle;
    const bool useVehicleCam = vehicle != nullptr;
    if (useVehicleCam == m_useVehicleCam) return;
    m_useVehicleCam = useVehicleCam;
}

void AQPlayerCamera::UpdateViewTarget(FTViewTarget& outVT, float deltaTime)
{
    // the engine's step already ran the modifiers on the view
    Super::UpdateViewTarget(outVT, deltaTime);
    // Outside a vehicle this replaces whatever field of view the engine's step and the modifiers
    // produced, so it has to follow Super. In a vehicle the angle already in the view is kept and
    // a custom one is not applied.
    if (!m_useVehicleCam) outVT.POV.FOV = GetFOVAngle();
    // every view target gets the settings each frame: the one a blend ends on must show them too
    outVT.POV.PostProcessBlendWeight = m_overridePostProcessBlendWeight;
    outVT.POV.PostProcessSettings = m_overridePostProcessSettings;
}

void AQPlayerCamera::UpdateViewTargetInternal(FTViewTarget& outVT, float deltaTime)
{
    // The choice is made per view target, so in a blend between two targets each gets its own
    // calculation. The vehicle itself as target means the driver's view, a pawn seated in it the
    // passenger's, and anything else the engine's.
    AQVehicle* vehicle = m_useVehicleCam ? m_vehicle.Get() : nullptr;
    if (!vehicle || !outVT.Target) return Super::UpdateViewTargetInternal(outVT, deltaTime);
    if (outVT.Target == vehicle) return vehicle->CalcCamera(deltaTime, outVT.POV);
    APawn* pawn = Cast<APawn>(outVT.Target);
    if (pawn && vehicle->IsPassenger(pawn)) return vehicle->CalcPassengerCamera(pawn, deltaTime, outVT.POV);
    Super::UpdateViewTargetInternal(outVT, deltaTime);
}

void AQPlayerCamera::ProcessViewRotation(float deltaTime, FRotator& outViewRotation, FRotator& outDeltaRot)
{
    if (m_cameraData)
    {
        SmoothDeltaRotation(deltaTime, outDeltaRot);
        AccelerateDeltaRotation(deltaTime, outDeltaRot);
    }
    // Recoil joins after smoothing and acceleration, so neither alters the kick and it never
    // enters m_lastDeltaRotation. It is cleared right away, or the same kick would repeat every
    // frame.
    outDeltaRot += m_recoilRotation;
    m_recoilRotation = FRotator::ZeroRotator;
    Super::ProcessViewRotation(deltaTime, outViewRotation, outDeltaRot);
}

void AQPlayerCamera::SmoothDeltaRotation(float deltaTime, FRotator& deltaRot)
{
    const bool lastIsZero = FMath::Abs(FRotator::NormalizeAxis(m_lastDeltaRotation.Pitch)) <= LastDeltaZeroTolerance &&
                            FMath::Abs(FRotator::NormalizeAxis(m_lastDeltaRotation.Yaw)) <= LastDeltaZeroTolerance &&
                            FMath::Abs(FRotator::NormalizeAxis(m_lastDeltaRotation.Roll)) <= LastDeltaZeroTolerance;
    // From rest the new turn is taken at once, without easing. When input stops, the last turn is
    // still above the tolerance, so the view runs on with shrinking steps until it falls below.
    if (deltaRot != m_lastDeltaRotation && !lastIsZero)
    {
        // One growing axis is enough to choose the ease-in speed. Only sizes are compared, so a
        // yaw going from -2 to 1 counts as shrinking.
        const bool grows = FMath::Abs(deltaRot.Yaw) > FMath::Abs(m_lastDeltaRotation.Yaw) ||
                           FMath::Abs(deltaRot.Pitch) > FMath::Abs(m_lastDeltaRotation.Pitch);
        const UQCameraData& data = *m_cameraData;
        const float speed = grows ? (m_isAiming ? data.m_cameraEaseInWhileAming : data.m_cameraEaseIn)
                                  : (m_isAiming ? data.m_cameraEaseOutWhileAming : data.m_cameraEaseOut);
        // Covers the share deltaTime * speed of the difference, at most all of it: from a yaw of 1
        // toward 3 at speed 15 and 0.02 s, the share is 0.3 and the result 1.6.
        deltaRot = FMath::RInterpTo(m_lastDeltaRotation, deltaRot, deltaTime, speed);
    }
    // Keeps the smoothed turn before acceleration; otherwise the curve's factor would feed into
    // the next frame's smoothing and build up.
    m_lastDeltaRotation = deltaRot;
}

void AQPlayerCamera::AccelerateDeltaRotation(float deltaTime, FRotator& deltaRot)
{
    const UQCameraData& data = *m_cameraData;
    const UCurveFloat* curve = m_isAiming ? data.m_cameraRotationAccelCurveWhileAiming : data.m_cameraRotationAccelCurve;
    if (!curve || !m_playerInput) return;
    const float x = m_playerInput->GetKeyValue(FKey(GamepadRightXKey));
    const float y = m_playerInput->GetKeyValue(FKey(GamepadRightYKey));
    // A full diagonal of (1, 1) has length 1.41 and is cut to 1, which keeps the deflection in the
    // range of the thresholds.
    const float deflection = FMath::Clamp(FMath::Sqrt(x * x + y * y), 0.0f, 1.0f);
    const float thresholdIn = m_isAiming ? data.m_cameraRotationAccelThresholdInWhileAiming : data.m_cameraRotationAccelThresholdIn;
    const float thresholdOut = m_isAiming ? data.m_cameraRotationAccelThresholdOutWhileAiming : data.m_cameraRotationAccelThresholdOut;
    // The threshold depends on the previous frame's state, so a wavering stick does not switch
    // acceleration on and off. With 1.0 In and 0.35 Out, a deflection of 0.8 does not start it but
    // does keep it going, and 0.3 ends it.
    m_stickAboveThreshold = deflection >= (m_stickAboveThreshold ? thresholdOut : thresholdIn);
    if (m_stickAboveThreshold)
    {
        // Time is added before the curve is read, so the first frame samples it at deltaTime, not
        // at 0. A change of aiming swaps curve and thresholds but keeps the time.
        m_stickAccelTime += deltaTime;
        deltaRot = deltaRot * curve->GetFloatValue(m_stickAccelTime);
    }
    else
    {
        // The next push starts again at the beginning of the curve.
        m_stickAccelTime = 0.0f;
    }
    // Applies below the threshold too, so slow stick turns and turns from other input are scaled
    // as well.
    deltaRot = deltaRot * m_aimRotationScale;
}

void AQPlayerCamera::LimitViewPitch(FRotator& viewRotation, float inViewPitchMin, float inViewPitchMax)
{
    if (m_useVehicleCam)
    {
        const AQVehicle* vehicle = m_vehicle.Get();
        if (!vehicle) return;
        // The vehicle's limits replace the caller's for driver and passenger alike, as the flag is
        // set for both; the engine then clamps with them.
        inViewPitchMin = vehicle->m_camMinPitch;
        inViewPitchMax = vehicle->m_camMaxPitch;
    }
    Super::LimitViewPitch(viewRotation, inViewPitchMin, inViewPitchMax);
}
