/*
 * Fades a camera change in and out and blends it into the view. The frame's ModifyCamera advances
 * Alpha, asks the detailed overload for the full effect and mixes it in by Alpha. A soft disable
 * just sets bPendingDisable, which makes the target alpha 0; the frame step completes the disable
 * when the fade has ended, so the modifier must keep being run until then.
 */
#include "GameFramework/CameraModifier.h"

#include "GameFramework/PlayerCameraManager.h"

IMPLEMENT_CLASS(UCameraModifier, "/Script/Engine", CLASS_None)

UCameraModifier::UCameraModifier(const FObjectInitializer& init) : Super(init) {}

void UCameraModifier::DeclareReflection(FClassBuilder& c)
{
    c.Property("bDisabled", &UCameraModifier::bDisabled);
    c.Property("bPendingDisable", &UCameraModifier::bPendingDisable);
    c.Property("bExclusive", &UCameraModifier::bExclusive, CPF_Edit);
    c.Property("Priority", &UCameraModifier::Priority, CPF_Edit);
    c.Property("CameraOwner", &UCameraModifier::CameraOwner);
    c.Property("AlphaInTime", &UCameraModifier::AlphaInTime, CPF_Edit);
    c.Property("AlphaOutTime", &UCameraModifier::AlphaOutTime, CPF_Edit);
    c.Property("Alpha", &UCameraModifier::Alpha, CPF_Transient);
}

void UCameraModifier::AddedToCamera(APlayerCameraManager* camera)
{
    CameraOwner = camera;
}

bool UCameraModifier::ModifyCamera(float deltaTime, FMinimalViewInfo& inOutPOV)
{
    UpdateAlpha(deltaTime);
    FVector newLocation = inOutPOV.Location;
    FRotator newRotation = inOutPOV.Rotation;
    float newFOV = inOutPOV.FOV;
    ModifyCamera(deltaTime, inOutPOV.Location, inOutPOV.Rotation, inOutPOV.FOV, newLocation, newRotation, newFOV);
    inOutPOV.Location = FMath::Lerp(inOutPOV.Location, newLocation, Alpha);
    // Normalizing the difference turns the view the short way round: from yaw 350 to 10 the raw
    // difference is -340, normalized 20, so Alpha 0.5 gives 360 and not 180.
    inOutPOV.Rotation = inOutPOV.Rotation + (newRotation - inOutPOV.Rotation).GetNormalized() * Alpha;
    inOutPOV.FOV = FMath::Lerp(inOutPOV.FOV, newFOV, Alpha);
    // Tested after the blend, so the last step of the fade is still applied to the view.
    if (bPendingDisable && Alpha <= 0.0f) DisableModifier(true);
    return false;
}

void UCameraModifier::ModifyCamera(float deltaTime, FVector viewLocation, FRotator viewRotation, float fov, FVector& newViewLocation,
                                   FRotator& newViewRotation, float& newFOV)
{
    newViewLocation = viewLocation;
    newViewRotation = viewRotation;
    newFOV = fov;
}

void UCameraModifier::EnableModifier()
{
    // Alpha is not reset, so enabling during a fade-out fades back in from the strength reached.
    bDisabled = false;
    bPendingDisable = false;
}

void UCameraModifier::DisableModifier(bool bImmediate)
{
    if (bImmediate)
    {
        bDisabled = true;
        bPendingDisable = false;
    }
    else if (!bDisabled)
    {
        bPendingDisable = true;
    }
}

void UCameraModifier::ToggleModifier()
{
    // While a fade-out is pending bDisabled is still false, so toggling then lets the fade go on
    // and does not turn it back.
    if (bDisabled) EnableModifier();
    else DisableModifier();
}

void UCameraModifier::UpdateAlpha(float deltaTime)
{
    const float targetAlpha = GetTargetAlpha();
    const float blendTime = targetAlpha == 0.0f ? AlphaOutTime : AlphaInTime;
    // A time that is not positive jumps straight to the target and avoids the division. Otherwise
    // the step is the share of the full range: with a blend time of 0.5 s and a frame of 0.1 s,
    // Alpha moves by 0.2.
    if (blendTime <= 0.0f) Alpha = targetAlpha;
    else if (Alpha > targetAlpha) Alpha = FMath::Max(Alpha - deltaTime / blendTime, targetAlpha);
    else if (Alpha < targetAlpha) Alpha = FMath::Min(Alpha + deltaTime / blendTime, targetAlpha);
}

AActor* UCameraModifier::GetViewTarget() const
{
    return CameraOwner ? CameraOwner->GetViewTarget() : nullptr;
}
