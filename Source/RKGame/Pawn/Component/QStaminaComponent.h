// UQStaminaComponent: the stamina pool of a player pawn. Actions spend it once (a melee swing,
// ReduceStamina) or continuously while they last (a sprint raises the consumption per second and
// lowers it at its end); after spending stops, stamina regenerates at a fixed rate once the
// regeneration delay has run out. The gameplay attribute PawnStaminaCostModifier scales every cost.
// Beside the number it keeps a feedback state per band of the stamina fraction (breathing voice
// lines, a camera shake that follows the stamina, script functions on entering and leaving a state);
// the state follows the stamina down while it is spent and back up only while it regenerates.
//
// It runs where the player is local: the player pawn activates it when its controller is a local
// controller (the owning client, a listen-server host), never for a remote player on a dedicated
// server. Nothing of it replicates and it has no server calls.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "CoreUObject/StructMacros.h"
#include "Engine/ActorComponent.h"

class AQPawnPlayer;
class APlayerCameraManager;
class AQPlayerCamera;
class UCameraShake;
class UFunction;
class UQVoiceLine;

DECLARE_LOG_CATEGORY_EXTERN(LogQStamina, Log, All);

struct FQS_AudioFeedback
{
    DECLARE_STRUCT(FQS_AudioFeedback)
public:
    static void DeclareReflection(FClassBuilder& c);

    TArray<UQVoiceLine*> m_effortLines;  // while spending
    TArray<UQVoiceLine*> m_regenLines;   // while regenerating
};

struct FQS_CameraFeedback
{
    DECLARE_STRUCT(FQS_CameraFeedback)
public:
    static void DeclareReflection(FClassBuilder& c);

    TSubclassOf<UCameraShake> m_shake;
    float m_scaleMin = 0.0f;
    float m_scaleMax = 0.0f;
};

struct FQS_FunctionFeedback
{
    DECLARE_STRUCT(FQS_FunctionFeedback)
public:
    static void DeclareReflection(FClassBuilder& c);

    UObject* m_target = nullptr;  // none: the owning pawn
    FString m_functionNameOnEnter;
    FString m_functionNameOnLeave;
};

// One feedback state: a band of the stamina fraction and what plays while in it.
struct FQS_FeedbackState
{
    DECLARE_STRUCT(FQS_FeedbackState)
public:
    static void DeclareReflection(FClassBuilder& c);

    float m_staminaMax = 1.0f;  // fractions of the maximum stamina
    float m_staminaMin = 0.0f;
    FQS_AudioFeedback m_audioFeedback;
    FQS_CameraFeedback m_cameraFeedback;
    FQS_FunctionFeedback m_functionFeedback;

    // resolved on activation (not reflected): the calls on entering and leaving
    UObject* m_enterTarget = nullptr;
    UFunction* m_enterFunction = nullptr;
    UObject* m_leaveTarget = nullptr;
    UFunction* m_leaveFunction = nullptr;
};

class UQStaminaComponent : public UActorComponent
{
    DECLARE_CLASS(UQStaminaComponent, UActorComponent)

public:
    explicit UQStaminaComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void AddReferencedObjects(FReferenceCollector& collector) override;

    // ---- stamina -----------------------------------------------------------------------------
    // Stamina := min(max, truncated stamina + amount); returns the max minus the truncated old stamina.
    float AddStamina(float amount);
    // Spends amount x the cost modifier (not below 0) and restarts the regeneration delay; false,
    // changing nothing, when there is no stamina.
    bool ReduceStamina(float amount);
    // Spends everything; false when there is no stamina.
    bool TakeAllStamina();
    // Refills (only when not full), empties the playlist, ends every consumption.
    void ResetStamina();
    // A continuous cost per second (a sprint); several consumers add up.
    void IncreaseStaminaConsumption(float amount);
    // Ends a consumption (not below 0) and restarts the regeneration delay.
    void DecreaseStaminaConsumption(float amount);
    float GetMaxStamina() const { return m_maxStamina; }
    float GetStamina() const { return m_stamina; }
    float GetStaminaPercentage() const { return m_maxStamina > 0.0f ? m_stamina / m_maxStamina : 0.0f; }
    float GetStaminaConsumption() const { return m_staminaConsumption; }
    // Whether the feedback left its first state.
    bool GetStaminaState() const { return m_feedbackState != 0; }
    // The delay is over, nothing consumes and the stamina is not full.
    bool IsRegenerating() const;

    // ---- feedback ----------------------------------------------------------------------------
    // The player controller hands its camera on restart; camera feedback needs one.
    void SetOwningCamera(APlayerCameraManager* camera);
    int32 GetFeedbackState() const { return m_feedbackState; }
    const TArray<UQVoiceLine*>& GetPlaylist() const { return m_playlist; }

    // ---- component ---------------------------------------------------------------------------
    void Activate(bool bReset = false) override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

    // ---- settings (editable) -----------------------------------------------------------------
    float m_maxStamina = 100.0f;
    float m_regenStamina = 10.0f;      // per second
    float m_regenStaminaDelay = 1.0f;  // seconds after a cost or the end of a consumption
    TArray<FQS_FeedbackState> m_feedbackStates;  // index 0 is the highest band
    bool m_playAudioFeedback = false;
    bool m_playCameraFeedback = false;
    float m_cameraBlendOutTime = 1.0f;
    bool m_playFunctionFeedback = false;

protected:
    void OnUnregister() override;

private:
    // Enters the state (index clamped, with a warning); re-entering the current one refreshes only the playlist.
    void EnterNewState(int32 index);
    int32 ComputeNextStateIndex() const;
    void AdvancePlaylist();
    void TickCameraScale();
    void RefreshCostModifier();
    void ResolveFunctionFeedback();
    // Checks the owner and registers on it; false when another component holds the pawn's stamina.
    bool BindOwningPawn();
    AQPlayerCamera* GetOwningCamera() const;

    AQPawnPlayer* m_owningQPawn = nullptr;           // transient
    APlayerCameraManager* m_owningCamera = nullptr;  // transient
    bool m_playAudioFeedbackIntern = false;
    bool m_playCameraFeedbackIntern = false;
    bool m_playFunctionFeedbackIntern = false;
    float m_stamina = 0.0f;
    float m_staminaConsumption = 0.0f;
    float m_regenDelayCounter = 0.0f;
    UQVoiceLine* m_currentFeedbackVoiceLine = nullptr;
    int8 m_feedbackState = 0;
    TArray<UQVoiceLine*> m_playlist;  // entries may be none; entry 0 plays or played last
    float m_oldScale = 0.0f;
    float m_cachedStaminaCostModifier = 1.0f;
};
