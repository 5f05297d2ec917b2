// UCameraModifier: a change a player camera applies to its view every frame (a shake, a ladder view, a
// scripted look). The camera manager keeps its modifiers ordered by Priority (lower values first) and
// runs each enabled one on the view target's view. A modifier fades in over AlphaInTime when enabled and
// out over AlphaOutTime when disabled without bImmediate; the base step moves the view toward the
// modifier's result by Alpha, so a subclass writes its full effect and gets the blend for free.
#pragma once

#include "GameFramework/MinimalViewInfo.h"

class AActor;
class APlayerCameraManager;

class UCameraModifier : public UObject
{
    DECLARE_CLASS(UCameraModifier, UObject)

public:
    explicit UCameraModifier(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The camera took this modifier.
    virtual void AddedToCamera(APlayerCameraManager* camera);
    // The frame's step: advances Alpha, blends in the result of the detailed ModifyCamera below, and
    // disables the modifier once a pending disable has faded out. True stops later modifiers.
    virtual bool ModifyCamera(float deltaTime, FMinimalViewInfo& inOutPOV);
    // The effect at full strength: the new location, rotation and field of view for the given ones.
    // The base changes nothing.
    virtual void ModifyCamera(float deltaTime, FVector viewLocation, FRotator viewRotation, float fov, FVector& newViewLocation,
                              FRotator& newViewRotation, float& newFOV);
    // May change the player's view rotation input before the camera applies it; true stops later modifiers.
    virtual bool ProcessViewRotation(AActor* viewTarget, float deltaTime, FRotator& outViewRotation, FRotator& outDeltaRot) { return false; }

    // enabling
    virtual void EnableModifier();
    // bImmediate: off at once; otherwise fades out over AlphaOutTime first.
    virtual void DisableModifier(bool bImmediate = false);
    void ToggleModifier();
    bool IsDisabled() const { return bDisabled; }
    bool IsPendingDisable() const { return bPendingDisable; }

    // blending
    virtual float GetTargetAlpha() const { return bPendingDisable ? 0.0f : 1.0f; }
    virtual void UpdateAlpha(float deltaTime);

    AActor* GetViewTarget() const;

    bool bDisabled = false;
    bool bPendingDisable = false;
    // An exclusive modifier refuses to share its priority with another exclusive one.
    bool bExclusive = false;
    uint8 Priority = 127;
    APlayerCameraManager* CameraOwner = nullptr;
    float AlphaInTime = 0.0f;
    float AlphaOutTime = 0.0f;
    float Alpha = 0.0f;
};
