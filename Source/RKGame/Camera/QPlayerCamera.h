// AQPlayerCamera: the player's camera manager. On top of the engine's camera it blends a custom field of
// view in and out (aiming), shows a named custom post-process picked from the class's list at a weight,
// smooths and stick-accelerates the view rotation by the camera data the controller hands it, turns the
// view by the recoil the weapons add, keeps a vehicle's pitch limits while the player sits in one, and
// plays its shakes through its own shake modifier. It is presentation for the local player: on a
// dedicated server it exists for every player controller but does no per-frame work.
#pragma once

#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PostProcessSettings.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQPlayerCamera, Display, All);

class AQVehicle;
class UPlayerInput;
class UQCameraData;
class UQCameraModifier_CameraShake;

// The custom field of view and its blend.
struct FQS_CustomFOV
{
    DECLARE_STRUCT(FQS_CustomFOV)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_customFOV = 0.0f;      // degrees, the target
    float m_blendTime = 0.0f;      // seconds
    float m_blendTimeToGo = 0.0f;  // seconds left
    EViewTargetBlendFunction m_blendFunction = VTBlend_Linear;
    float m_blendExp = 2.0f;
    bool m_blendPending = false;
};

// One named post-process a camera class offers.
struct FQS_CustomPostProcessSettings
{
    DECLARE_STRUCT(FQS_CustomPostProcessSettings)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_name;
    FPostProcessSettings m_postprocesssettings;
};

class AQPlayerCamera : public APlayerCameraManager
{
    DECLARE_CLASS(AQPlayerCamera, APlayerCameraManager)

public:
    explicit AQPlayerCamera(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- set-up (the player controller) ----------------------------------------------------
    void SetCameraData(UQCameraData* cameraData) { m_cameraData = cameraData; }
    UQCameraData* GetCameraData() const { return m_cameraData; }
    // The player input the stick acceleration reads.
    void SetPlayerInput(UPlayerInput* playerInput) { m_playerInput = playerInput; }
    // The aim update's state: aiming, and the weapon's rotation scale while aiming.
    void SetAiming(bool isAiming, float aimRotationScale = 1.0f);
    bool IsAiming() const { return m_isAiming; }
    float GetAimRotationScale() const { return m_aimRotationScale; }

    // ---- custom field of view --------------------------------------------------------------
    // Blends to fov (degrees, above 0) over blendTime seconds with the blend function; a field of view
    // that is not above 0 is logged and ignored.
    void SetCustomFOV(float fov, float blendTime, EViewTargetBlendFunction blendFunction);
    // Blends back to the normal field of view over blendTime seconds.
    void ResetCustomFOV(float blendTime);
    bool IsUsingCustomFOV() const { return m_useCustomFOV; }
    bool IsCustomFOVBlending() const { return m_customFOVData.m_blendPending; }

    // ---- custom post-process ---------------------------------------------------------------
    // Shows the first entry of CustomPostProcessSettings with the name at the blend weight (clamped
    // to 0..1); a name not in the list is logged and changes nothing.
    void SetCustomPostProcess(FName postProcessName, float blendWeight);
    void SetCustomPostProcessBlendWeight(float blendWeight);
    float GetCustomPostProcessBlendWeight() const { return m_overridePostProcessBlendWeight; }
    // The post-process shown; none while its blend weight is 0.
    FName GetCustomPostProcessName() const;
    // Weight 0 and no name (the copied settings stay but no longer count).
    void ResetCustomPostProcess();

    // ---- recoil and shakes -----------------------------------------------------------------
    // A weapon's recoil: added up and applied once, in the next view-rotation update.
    void AddRecoilRotation(const FRotator& rotation);
    const FRotator& GetPendingRecoilRotation() const { return m_recoilRotation; }
    // Every running shake of the class stops.
    void StopCameraShakeOfClass(TSubclassOf<UCameraShake> shake) { StopAllInstancesOfCameraShake(shake); }
    // Forwarded to the shake modifier (nothing without one).
    virtual void BlendOutCameraShake(TSubclassOf<UCameraShake> shake);
    virtual void SetCameraShakeScale(TSubclassOf<UCameraShake> shake, float scale);
    UQCameraModifier_CameraShake* GetShakeModifier() const { return QCameraShakeCamMod; }

    bool IsUsingVehicleCamera() const { return m_useVehicleCam; }

    // ---- engine overrides ------------------------------------------------------------------
    void PostInitializeComponents() override;
    float GetFOVAngle() const override;
    void ProcessViewRotation(float deltaTime, FRotator& outViewRotation, FRotator& outDeltaRot) override;
    void PlayCameraShake(TSubclassOf<UCameraShake> shake, float scale = 1.0f,
                         ECameraAnimPlaySpace::Type playSpace = ECameraAnimPlaySpace::CameraLocal,
                         FRotator userPlaySpaceRot = FRotator::ZeroRotator) override;
    void LimitViewPitch(FRotator& viewRotation, float inViewPitchMin, float inViewPitchMax) override;
    void UpdateViewTarget(FTViewTarget& outVT, float deltaTime) override;

    // ---- reflected state -------------------------------------------------------------------
    FQS_CustomFOV m_customFOVData;
    float m_customFOV = 0.0f;  // the field of view the custom blend produces now
    bool m_useCustomFOV = false;
    UQCameraData* m_cameraData = nullptr;
    UQCameraModifier_CameraShake* QCameraShakeCamMod = nullptr;
    float m_overridePostProcessBlendWeight = 0.0f;
    FPostProcessSettings m_overridePostProcessSettings;
    FName m_currentOverridePostProcessName;
    TArray<FQS_CustomPostProcessSettings> CustomPostProcessSettings;  // per camera class
    bool m_useVehicleCam = false;
    UPlayerInput* m_playerInput = nullptr;

protected:
    void DoUpdateCamera(float deltaTime) override;
    // A player in a vehicle sees through the vehicle's camera (the driver's, or a passenger's).
    void UpdateViewTargetInternal(FTViewTarget& outVT, float deltaTime) override;

private:
    // A remote player's camera on the server: its machine computes the view, this copy stays idle.
    bool IsViewComputedElsewhere() const;
    void UpdateVehicleCamera();
    void UpdateCustomFOVBlend(float deltaTime);
    // Eases the frame's turn toward the last one (camera data).
    void SmoothDeltaRotation(float deltaTime, FRotator& deltaRot);
    // The right stick held far over speeds the turn up along the camera data's curve.
    void AccelerateDeltaRotation(float deltaTime, FRotator& deltaRot);

    bool m_isAiming = false;
    float m_aimRotationScale = 1.0f;
    TWeakObjectPtr<AQVehicle> m_vehicle;  // the vehicle whose pitch limits apply
    FRotator m_lastDeltaRotation = FRotator::ZeroRotator;
    bool m_stickAboveThreshold = false;
    float m_stickAccelTime = 0.0f;  // seconds
    FRotator m_recoilRotation = FRotator::ZeroRotator;
    FName m_lastCameraStyle;
};
