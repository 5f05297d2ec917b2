// UQInteractionSensorPlayerComponent: the interaction sensor of every player controller. On the
// owning client it searches the player's view a few times per second (a capsule along the view, a
// line trace or the interactable's icons for visibility, the best priority and then the nearest),
// binds the interact buttons of the chosen interactable's possible entries, shows one HUD prompt per
// entry, times the held key against the entry's hold time and triggers it through the controller's
// action queue. Every step is repeated on the server through five server calls; the server believes
// them only for an interactable it finds within reach of the player's own living pawn, with nothing in
// the way, and usable by that player there.
#pragma once

#include "Core/Containers/Map.h"
#include "Core/Strings/Text.h"
#include "GameFramework/Key.h"
#include "Interaction/QInteractionSensorComponent.h"
#include "Net/RemoteCall.h"
#include "Utilities/QRefillingBudget.h"

class AActor;
class AQPlayerController;
class AQPawn;
class APawn;
struct FHitResult;
class UInputComponent;
class UWorld;

class UQInteractionSensorPlayerComponent : public UQInteractionSensorComponent
{
    DECLARE_CLASS(UQInteractionSensorPlayerComponent, UQInteractionSensorComponent)

public:
    explicit UQInteractionSensorPlayerComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // ---- search (owning client) ----------------------------------------------------------------
    void CheckForInteractions() override;
    void InitForOwningPlayer(AQPlayerController* owner);
    // The player rule: the shared one, players allowed, and for a ledge marker the marker, the view
    // and the pawn's climbing state allow it.
    bool IsInteractionPossible(UQInteractionComponent* component, UPrimitiveComponent* collision,
                               const FQS_PossibleInteraction& entry) const override;
    // Whether a possible entry of the current component uses the button.
    virtual bool HasPossibleInteractionForButton(uint8 button) const;
    virtual void ResetInteraction() { SetCurrentInteraction(nullptr, nullptr); }

    // ---- keys --------------------------------------------------------------------------------
    void InteractKeyPressed_A() { HandleKeyEvent(QICK_A, IE_Pressed); }
    void InteractKeyPressed_B() { HandleKeyEvent(QICK_B, IE_Pressed); }
    void InteractKeyPressed_RT() { HandleKeyEvent(QICK_RT, IE_Pressed); }
    void InteractKeyPressed_X() { HandleKeyEvent(QICK_X, IE_Pressed); }
    void InteractKeyPressed_Y() { HandleKeyEvent(QICK_Y, IE_Pressed); }
    void InteractKeyReleased_A() { HandleKeyEvent(QICK_A, IE_Released); }
    void InteractKeyReleased_B() { HandleKeyEvent(QICK_B, IE_Released); }
    void InteractKeyReleased_RT() { HandleKeyEvent(QICK_RT, IE_Released); }
    void InteractKeyReleased_X() { HandleKeyEvent(QICK_X, IE_Released); }
    void InteractKeyReleased_Y() { HandleKeyEvent(QICK_Y, IE_Released); }
    void InteractKeyRepeat_X() { HandleKeyEvent(QICK_X, IE_Repeat); }
    void OnInteractKeyPressed(QE_InteractionButton button);
    void OnInteractKeyReleased(QE_InteractionButton button);
    void OnInteractKeyRepeat(QE_InteractionButton button);
    // The hold is complete (the action queue's interaction action runs it on a local controller).
    void TriggerInteraction();
    void StopActiveInteraction();
    // Hold time of the active entry once the pawn's unlock speed is applied (computed once per hold).
    float GetEffectiveHoldTime();

    // ---- server calls --------------------------------------------------------------------------
    // Each resolves the interactable the client names (its actor and the indices of the collision
    // and interaction components among the actor's own) and then runs the step on the server.
    DECLARE_SERVER_RPC(ServerInteractKeyPressed, Reliable, WithValidation, QE_InteractionButton, button, AActor*, interactionActor,
                       int32, collisionCompIndex, int32, interactionCompIndex)
    DECLARE_SERVER_RPC(ServerInteractKeyReleased, Reliable, WithValidation, QE_InteractionButton, button, AActor*, interactionActor,
                       int32, collisionCompIndex, int32, interactionCompIndex)
    DECLARE_SERVER_RPC(ServerInteractKeyRepeat, Reliable, WithValidation, QE_InteractionButton, button, AActor*, interactionActor,
                       int32, collisionCompIndex, int32, interactionCompIndex)
    DECLARE_SERVER_RPC(ServerInteractionTriggered, Reliable, WithValidation, QE_InteractionButton, button, AActor*, interactionActor,
                       int32, collisionCompIndex, int32, interactionCompIndex)
    DECLARE_SERVER_RPC(ServerActiveInteractionStopped, Reliable, WithValidation)

    // ---- prompts and input -------------------------------------------------------------------
    virtual void BindInteractionInput();
    virtual void RebuildInteractionPrompts();
    virtual void AddInteractionPrompt(const FQS_PossibleInteraction& entry);
    virtual void ClearInteractionPrompts();
    // The prompt text of an entry of component (localized, namespace "QInteractionSensor").
    static FText GetInteractionPromptText(const UQInteractionComponent& component, const FQS_PossibleInteraction& entry);
    // (entry type, HUD prompt id) of the prompts shown.
    const TArray<TPair<QE_InteractionType, int32>>& GetInteractionPrompts() const { return m_interactionPrompts; }

    // ---- state ---------------------------------------------------------------------------------
    int32 GetActiveInteractionIndex() const { return m_activeInteractionIndex; }
    int32 GetLastTriggeredInteractionIndex() const { return m_lastTriggeredInteractionIndex; }
    // The first entry of the current component that is possible and uses the button; -1 without.
    int32 FindFirstPossibleInteractionForButton(uint8 button) const;
    // The same for component [opt] found through collision [opt].
    int32 FindFirstPossibleInteractionForButton(uint8 button, UQInteractionComponent* component, UPrimitiveComponent* collision) const;
    // The indices the server calls name: collision among the actor's primitive components,
    // interaction among its interaction components (-1 when absent).
    static int32 GetCollisionComponentIndex(const AActor& actor, const UPrimitiveComponent* collision);
    static int32 GetInteractionComponentIndex(const AActor& actor, const UQInteractionComponent* component);

    float m_sensorRange = 200.0f;       // units: length of the view search
    float m_sensorDiameter = 20.0f;     // units: diameter of the search capsule
    float m_updateFrequency = 0.2f;     // seconds between searches (clamped to MinUpdateFrequency)
    UInputComponent* m_interactionInputComponent = nullptr;  // "InteractionInputComponent", made on first use
    bool m_activeInteractionKeyIsPressed = false;
    float m_activeInteractionKeyIsPressedTime = 0.0f;  // seconds held
    bool m_activeInteractionTriggered = false;
    AQPlayerController* m_playerController = nullptr;
    // config: how far past m_sensorRange the server still believes a client's interactable is in
    // reach (the pawn moves while the call travels).
    float m_serverReachTolerance = 150.0f;
    // config: interaction calls a client may send per second, on average (bursts up to twice that).
    float m_maxServerCallsPerSecond = 30.0f;
    // config: seconds a client's trigger of a held interaction may come sooner than the hold after its
    // press reached the server (the press travels later than the trigger's own clock started).
    float m_serverHoldTolerance = 0.3f;

    // A search interval of zero or below would make the tick's catch-up endless.
    static constexpr float MinUpdateFrequency = 0.01f;
    static constexpr float PickLockHoldTime = 4.0f;  // seconds, before the pawn's unlock speed

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void InitializeComponent() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    void OnInteractionGained(UQInteractionComponent* component, UPrimitiveComponent* collision) override;
    void RefreshPossibleInteractions(UQInteractionComponent* component, UPrimitiveComponent* collision) override;
    void OnInteractionLost(UQInteractionComponent* oldComponent) override;

public:
    // What the server's sight check of an interaction call meets between the pawn's eye and the
    // candidate's place on the interaction channel; null when the way is clear or the candidate
    // offers no interaction. For server calls that name an interactable outside the sensor's calls.
    const AActor* FindServerSightBlocker(const AQPawn& pawn, AActor& candidate) const;

private:
    void HandleKeyEvent(QE_InteractionButton button, EInputEvent event);
    void StartActiveInteraction(int32 index);
    void TickHold(float deltaTime);
    // The visibility test of a candidate that passed the priority test (eye to end of the view ray).
    bool IsCandidateVisible(AActor& candidate, const FVector& eye, const FVector& end, const AActor* bestActor) const;
    void SetPromptProgress(QE_InteractionType type, float value);
    void ReportInteractionUsed(const FQS_PossibleInteraction& entry) const;
    // Server side of the four calls that name an interactable: the refusal checks (a living pawn,
    // reach, a usable entry, nothing in the way, the hold), then the resolve. False (and nothing
    // changed) when the call is refused. needsButton: an entry on the button must be usable (a
    // release only needs any).
    bool AcceptAndResolve(const char* call, QE_InteractionButton button, AActor* interactionActor, int32 collisionCompIndex,
                          int32 interactionCompIndex, bool needsButton, bool checkHold = false);
    // The trace on the interaction channel from start to end that both the choice and the server's
    // check make: past the controller, the pawn [opt] and what it carries, and the actors attached to
    // the candidate. True when it meets something blocking (outHit).
    bool TraceInteractionSight(UWorld& world, const APawn* pawn, const AActor& candidate, const FVector& start, const FVector& end,
                               FHitResult& outHit) const;
    // What the server's trace on the interaction channel from the pawn's eye to target (on the
    // candidate) meets first that is not the candidate: not the pawn or what it carries, not the
    // actors attached to the candidate, nor a component through which the candidate's interaction is
    // offered. Null when the way is clear.
    const AActor* FindLineOfSightBlocker(UWorld& world, const AQPawn& pawn, AActor& candidate, UQInteractionComponent& interaction,
                                         const FVector& eye, const FVector& target) const;
    // The hold time of the entry for the pawn (its unlock speed); 0 for none.
    static float ComputeHoldTime(const FQS_PossibleInteraction& entry, AQPawn* pawn);
    float GetEffectiveUpdateFrequency() const;

    int32 m_activeInteractionIndex = -1;
    TWeakObjectPtr<UQInteractionComponent> m_lastTriggeredInteraction;
    int32 m_lastTriggeredInteractionIndex = -1;
    TArray<TPair<QE_InteractionType, int32>> m_interactionPrompts;
    float m_effectiveHoldTime = -1.0f;
    double m_activeInteractionStartTime = 0.0;  // world seconds the active entry's hold began
    float m_checkInterval = 0.2f;
    float m_timeSinceCheck = 0.2f;
    FQRefillingBudget m_serverCallBudget;
};
