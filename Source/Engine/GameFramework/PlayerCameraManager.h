// APlayerCameraManager: the camera of one player controller. Every frame UpdateCamera computes the
// player's point of view from the view target (its active camera component when it has one and asks for
// it, else its eyes), lets the camera modifiers change it in priority order, blends toward a new view
// target during a transition, and caches the result that the rest of the game reads (GetCameraLocation,
// GetCameraRotation, GetFOVAngle). It also limits the player's view rotation (pitch, yaw and roll). It
// lives on the server for every player controller too; for a remote player the client's camera is the
// one that runs (bUseClientSideCameraUpdates), the server's stays idle.
#pragma once

#include "Engine/Actor.h"
#include "GameFramework/CameraModifier.h"
#include "GameFramework/CameraShake.h"

class APlayerController;
class UCameraAnim;
class UCameraAnimInst;
class UCameraModifier_CameraShake;

enum EViewTargetBlendFunction : uint8
{
    VTBlend_Linear,
    VTBlend_Cubic,
    VTBlend_EaseIn,
    VTBlend_EaseOut,
    VTBlend_EaseInOut,
    VTBlend_MAX,
};

// How SetViewTarget moves to a new target: at once (BlendTime 0) or blended over BlendTime seconds.
struct FViewTargetTransitionParams
{
    float BlendTime = 0.0f;
    EViewTargetBlendFunction BlendFunction = VTBlend_Cubic;
    float BlendExp = 2.0f;
    // The outgoing target's view is frozen during the blend.
    bool bLockOutgoing = false;

    // The blend fraction after timePct (0..1) of the blend time, by BlendFunction.
    float GetBlendAlpha(float timePct) const;
};

// A view target and its last computed point of view.
struct FTViewTarget
{
    AActor* Target = nullptr;
    FMinimalViewInfo POV;

    // A missing or dying target falls back to the controller's pawn, then the controller.
    void CheckViewTarget(APlayerController* owningController);
};

struct FCameraCacheEntry
{
    float TimeStamp = 0.0f;
    FMinimalViewInfo POV;
};

class APlayerCameraManager : public AActor
{
    DECLARE_CLASS(APlayerCameraManager, AActor)

public:
    explicit APlayerCameraManager(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    void PostInitializeComponents() override;
    void AddReferencedObjects(FReferenceCollector& collector) override;

    // ---- set-up ----------------------------------------------------------------------------
    // Binds the camera to its controller, views through the controller, and computes a first view.
    virtual void InitializeFor(APlayerController* pc);
    APlayerController* GetOwningPlayerController() const { return PCOwner; }

    // ---- per frame -------------------------------------------------------------------------
    virtual void UpdateCamera(float deltaTime);
    // Computes the view of one view target into its POV (the target's camera, then the modifiers).
    virtual void UpdateViewTarget(FTViewTarget& outVT, float deltaTime);
    // Runs every enabled modifier on the view, in order, until one asks to stop.
    virtual void ApplyCameraModifiers(float deltaTime, FMinimalViewInfo& inOutPOV);
    // The player's rotation input: modifiers may change it, then it is added to the view rotation,
    // zeroed, and the result limited.
    virtual void ProcessViewRotation(float deltaTime, FRotator& outViewRotation, FRotator& outDeltaRot);
    virtual void LimitViewPitch(FRotator& viewRotation, float inViewPitchMin, float inViewPitchMax);
    virtual void LimitViewRoll(FRotator& viewRotation, float inViewRollMin, float inViewRollMax);
    virtual void LimitViewYaw(FRotator& viewRotation, float inViewYawMin, float inViewYawMax);

    // ---- view target -----------------------------------------------------------------------
    // Null views through the controller.
    virtual void SetViewTarget(AActor* newViewTarget, FViewTargetTransitionParams transitionParams = FViewTargetTransitionParams());
    AActor* GetViewTarget() const { return ViewTarget.Target; }
    APawn* GetViewTargetPawn() const;
    bool IsBlendingViewTarget() const { return PendingViewTarget.Target != nullptr; }

    // ---- results ---------------------------------------------------------------------------
    FVector GetCameraLocation() const { return CameraCache.POV.Location; }
    FRotator GetCameraRotation() const { return CameraCache.POV.Rotation; }
    void GetCameraViewPoint(FVector& outCamLoc, FRotator& outCamRot) const;
    // Whether a view was computed here (the server's copy of a remote player's camera computes none).
    bool HasCachedView() const { return m_hasCachedView; }
    // The locked field of view when one is set, else the cached view's.
    virtual float GetFOVAngle() const;
    void SetFOV(float newFOV) { LockedFOV = newFOV; }
    void UnlockFOV() { LockedFOV = 0.0f; }
    const FMinimalViewInfo& GetCameraCachePOV() const { return CameraCache.POV; }
    const FMinimalViewInfo& GetLastFrameCameraCachePOV() const { return LastFrameCameraCache.POV; }

    // ---- modifiers -------------------------------------------------------------------------
    // A new modifier of the class, added in priority order; null for no class or when refused.
    virtual UCameraModifier* AddNewCameraModifier(TSubclassOf<UCameraModifier> modifierClass);
    // Adds an existing modifier in priority order (after those of equal priority); false when it is
    // already there or an exclusive modifier of its priority is.
    virtual bool AddCameraModifierToList(UCameraModifier* newModifier);
    virtual bool RemoveCameraModifier(UCameraModifier* modifierToRemove);
    // The first modifier of exactly that class.
    UCameraModifier* FindCameraModifierByClass(TSubclassOf<UCameraModifier> modifierClass) const;
    const TArray<UCameraModifier*>& GetModifierList() const { return ModifierList; }

    // ---- camera shakes ----------------------------------------------------------------------
    // Starts a shake of the class at the scale through the shake modifier (added on first use when the
    // camera has none); nothing for no class or a scale that is not positive.
    virtual void PlayCameraShake(TSubclassOf<UCameraShake> shake, float scale = 1.0f,
                                 ECameraAnimPlaySpace::Type playSpace = ECameraAnimPlaySpace::CameraLocal,
                                 FRotator userPlaySpaceRot = FRotator::ZeroRotator);
    // Stops every running shake of the class.
    virtual void StopAllInstancesOfCameraShake(TSubclassOf<UCameraShake> shake);
    // The shake modifier's shakes (none without one).
    const TArray<FActiveCameraShake>& GetActiveCameraShakes() const;

    // ---- camera animations -----------------------------------------------------------------
    // Plays the animation; null without one.
    virtual UCameraAnimInst* PlayCameraAnim(UCameraAnim* anim, float rate = 1.0f, float scale = 1.0f, float blendInTime = 0.0f,
                                            float blendOutTime = 0.0f, bool bLoop = false);
    // Stops every playing instance of the animation (bImmediate: without blending out).
    virtual void StopAllInstancesOfCameraAnim(UCameraAnim* anim, bool bImmediate = false);
    const TArray<UCameraAnimInst*>& GetActiveAnims() const { return ActiveAnims; }

    // ---- members (the engine's names) ------------------------------------------------------
    APlayerController* PCOwner = nullptr;
    USceneComponent* TransformComponent = nullptr;
    FName CameraStyle;
    float DefaultFOV = 90.0f;
    float LockedFOV = 0.0f;
    float DefaultOrthoWidth = 512.0f;
    float DefaultAspectRatio = 1.33333f;
    bool bIsOrthographic = false;
    bool bDefaultConstrainAspectRatio = false;
    bool bUseClientSideCameraUpdates = true;
    bool bAlwaysApplyModifiers = false;
    float ViewPitchMin = -89.9f;
    float ViewPitchMax = 89.9f;
    float ViewYawMin = 0.0f;
    float ViewYawMax = 359.999f;
    float ViewRollMin = -89.9f;
    float ViewRollMax = 89.9f;
    // Created at PostInitializeComponents, in this order.
    TArray<TSubclassOf<UCameraModifier>> DefaultModifiers;
    TArray<UCameraModifier*> ModifierList;
    FTViewTarget ViewTarget;
    FTViewTarget PendingViewTarget;
    FViewTargetTransitionParams BlendParams;
    float BlendTimeToGo = 0.0f;
    FCameraCacheEntry CameraCache;
    FCameraCacheEntry LastFrameCameraCache;
    // The modifier that plays this camera's shakes.
    UCameraModifier_CameraShake* CachedCameraShakeMod = nullptr;
    TArray<UCameraAnimInst*> ActiveAnims;

protected:
    virtual void DoUpdateCamera(float deltaTime);
    // The target's own view: its active camera component when it asks for one, else its eyes.
    virtual void UpdateViewTargetInternal(FTViewTarget& outVT, float deltaTime);
    void FillCameraCache(const FMinimalViewInfo& newInfo);
    // Advances the playing camera animations and drops the finished ones.
    void UpdateCameraAnims(float deltaTime);

private:
    void AssignViewTarget(AActor* newTarget, FTViewTarget& vt, FViewTargetTransitionParams transitionParams = FViewTargetTransitionParams());

    bool m_hasCachedView = false;
};
