/*
 * Keeps the list of playing shakes and runs their timing. AddCameraShake reads the class defaults,
 * adds an entry and starts its animation through the camera; ModifyCamera counts the oscillation
 * down and drops entries whose oscillation and animation are both done. It reads the animation's
 * bFinished but does not advance the animation itself.
 */
#include "GameFramework/CameraModifier_CameraShake.h"

#include "GameFramework/CameraAnim.h"
#include "GameFramework/PlayerCameraManager.h"

IMPLEMENT_CLASS(UCameraModifier_CameraShake, "/Script/Engine", CLASS_None)

UCameraModifier_CameraShake::UCameraModifier_CameraShake(const FObjectInitializer& init) : Super(init)
{
    // shakes run whatever else the camera does, so the modifier is never blended away
    AlphaInTime = 0.0f;
    AlphaOutTime = 0.0f;
    // Modifiers run from the lowest priority value up, so 0 puts the shakes at the front.
    Priority = 0;
}

void UCameraModifier_CameraShake::AddReferencedObjects(FReferenceCollector& collector)
{
    Super::AddReferencedObjects(collector);
    // The animation pointers sit in plain structs that are not declared for reflection, so they
    // are reported to the collector by hand.
    for (FActiveCameraShake& shake : ActiveShakes) collector.AddReferencedObject(shake.AnimInst, this);
}

void UCameraModifier_CameraShake::AddCameraShake(TSubclassOf<UCameraShake> shakeClass, float scale, ECameraAnimPlaySpace::Type /*playSpace*/,
                                                 FRotator /*userPlaySpaceRot*/)
{
    const UCameraShake* defaults = shakeClass.GetDefaultObject();
    // Written as a negated comparison so that a NaN scale is turned away too.
    if (!defaults || !(scale > 0.0f)) return;
    FActiveCameraShake& shake = ActiveShakes.Emplace_GetRef();
    shake.ShakeClass = shakeClass;
    shake.Scale = scale;
    // Any negative duration becomes -1, meaning endless. A duration of 0 counts as done from the
    // start, so such a shake lasts as long as its animation.
    shake.OscillatorTimeRemaining = defaults->OscillationDuration < 0.0f ? -1.0f : defaults->OscillationDuration;
    if (defaults->Anim && CameraOwner)
    {
        shake.AnimInst = CameraOwner->PlayCameraAnim(defaults->Anim, defaults->AnimPlayRate, defaults->AnimScale * scale,
                                                     defaults->AnimBlendInTime, defaults->AnimBlendOutTime, false);
    }
}

void UCameraModifier_CameraShake::RemoveAllCameraShakesOfClass(TSubclassOf<UCameraShake> shakeClass)
{
    // Walks backward so that removing an entry does not shift one that is still to be visited.
    for (int32 i = ActiveShakes.Num() - 1; i >= 0; --i)
    {
        if (ActiveShakes[i].ShakeClass.Get() != shakeClass.Get()) continue;
        StopShakeAnim(ActiveShakes[i], true);
        ActiveShakes.RemoveAt(i);
    }
}

bool UCameraModifier_CameraShake::ModifyCamera(float deltaTime, FMinimalViewInfo& /*inOutPOV*/)
{
    // the shake motion moves only the presented view; what runs here is the shakes' timing
    for (int32 i = ActiveShakes.Num() - 1; i >= 0; --i)
    {
        FActiveCameraShake& shake = ActiveShakes[i];
        // Clamping lands on exactly 0, which IsShakeFinished compares against: 0.01 s left and a
        // 0.016 s frame give 0, not -0.006, which would read as endless.
        if (shake.OscillatorTimeRemaining > 0.0f) shake.OscillatorTimeRemaining = FMath::Max(shake.OscillatorTimeRemaining - deltaTime, 0.0f);
        if (IsShakeFinished(shake)) ActiveShakes.RemoveAt(i);
    }
    return false;
}

bool UCameraModifier_CameraShake::IsShakeFinished(const FActiveCameraShake& shake)
{
    // An endless shake stays below 0, so it is not dropped here even when its animation has
    // finished.
    const bool oscillationDone = shake.OscillatorTimeRemaining == 0.0f;
    const bool animDone = !shake.AnimInst || shake.AnimInst->bFinished;
    return oscillationDone && animDone;
}

void UCameraModifier_CameraShake::StopShakeAnim(FActiveCameraShake& shake, bool bImmediate)
{
    if (shake.AnimInst) shake.AnimInst->Stop(bImmediate);
    shake.AnimInst = nullptr;
}
