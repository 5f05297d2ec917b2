// UQFeat: one feat of a pawn, built on the server from its row's three texts (enabling, triggers,
// effects) after a feat configuration set filled their placeholders. This file holds the feat's data
// and the parsers of its texts: the keyword table they share, the tokenizer, the enabling rule, the
// trigger list with its gameplay-context conditions and the effect list (QFeatEffect.h); then the
// feat's life on the server: enabling, trigger evaluation with its optional trace, activation of the
// effects, their durations and the fury-mode watch. Clients hold name-only feats (no texts parsed).
//
// The texts (spaces matter only where shown):
//   enabling  Keyword(Duration)                   OnAcquire() / OnAcquire(12.5)
//   triggers  Keyword(CC(...)|CC(...));Keyword()   all conditions of one trigger must hold
//   effects   Code(Params)[:d(Seconds)][:stacks(N)];...   Code one of AM RM EFS EFT EFR ATS ATT
// A text that does not parse is logged and skipped piece by piece; the feat keeps what did parse.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "GameplayContext/QGameplayContextCondition.h"

#include <memory>

class AQPawn;
class QFeatEffect;
class QGameplayContextInformation;
class UQFeatsComponent;
struct FQS_FeatConfigSet;

// The feat keywords in their letter case: trigger types (also enabling types) and effect codes.
namespace QFeatKeywords
{
extern const FName OnAcquire, ByRemote, OnEnable, Hit, BeHit, StabilityHit, StabilityBeHit, Kill, BeKilled, Assist, OnAnyAttack, OnAttack,
    EndSprint, Dodge, HealthDrop, ActivateFuryMode, DeactivateFuryMode, OnFuryAttackBegun, OnResourceGain, OnBlock, OnPlayerCommunicate,
    LevelUp, AM, RM, EFS, EFT, EFR, ATS, ATT;
}

// The keyword of the table equal to the text without regard to case, in the table's letter case;
// the none name for any other text.
FName ResolveFeatKeyword(const FString& keyword);
// Splits Keyword(Params): r_params gets what lies between the first '(' and the last ')' (empty when
// the ')' comes first); the result is the text before the '(' without leading white space,
// lower-cased. Without either parenthesis: an error, the empty keyword, r_params untouched.
FString ParseParamString(FString text, FString& r_params);

// One trigger of a feat: its type and the conditions that must all hold.
class QFeatTrigger
{
public:
    // Appends a condition for each '|'-separated piece the condition parser takes.
    void GenerateConditionsFromString(const FString& conditionText);
    // Whether the trigger fires for the event: its type first (nothing else is looked at for another
    // type), then its conditions against the context [opt]; no context fires every trigger of the
    // type. Writes the trace the feat-trigger log switches ask for unless bSuppressTrace.
    bool Evaluate(FName triggerType, const QGameplayContextInformation* context, bool bSuppressTrace) const;

    FName m_triggerType;
    TArray<QGameplayContextCondition> m_conditions;
};

class UQFeat
{
public:
    explicit UQFeat(FName featName);
    // Destroys the effects, telling them first while the feats component still exists.
    virtual ~UQFeat();
    UQFeat(const UQFeat&) = delete;
    UQFeat& operator=(const UQFeat&) = delete;

    // Server: the feat from its row's texts; a set [opt] first fills their placeholders. Texts that
    // do not parse leave a feat with what did.
    static std::unique_ptr<UQFeat> Create(FName featName, const FString& enabling, const FString& triggers, const FString& effects,
                                          const FQS_FeatConfigSet* configs);

    // Each false when a part of the text was unusable (logged); what parsed is kept either way.
    bool GenerateEnablingFromString(const FString& text);
    bool GenerateTriggersFromString(const FString& text);
    bool GenerateEffectsFromString(const FString& text, const FQS_FeatConfigSet* configs);

    // The feat's and every effect's debug display.
    void SetDebugDisplay(bool bDebugDisplay);

    // ---- life on the server ----------------------------------------------------------------
    // An OnAcquire feat is enabled now; any other enabling type waits to be enabled from outside.
    void OnAcquired();
    // Enabling restarts an enabling duration; an OnEnable trigger activates on enabling and
    // deactivates on disabling.
    void Enable(bool bEnabled);
    // An enabled feat activates through its component at the first trigger that fires (at most once
    // per event). context [opt]: none fires every trigger of the type. otherPawn [opt].
    void ProcessTrigger(FName triggerType, const QGameplayContextInformation* context, AQPawn* otherPawn);
    // Applies every effect again (stacks, traits, resources) and restarts the effect durations.
    // Nested activations (a feat enabling a feat that activates ...) stop at MaxActivationDepth.
    void Activate(FName triggerType, AQPawn* otherPawn);
    // Removes the applied effects; nothing when not activated.
    void Deactivate();
    // Removes one effect as Deactivate would; an index outside the list does nothing.
    void DisableEffect(int32 effectIndex);
    // The fury watch, the enabling duration and the effect durations, in that order.
    void TickFeat(float deltaSeconds);
    // The sum of the effects' active counts: whether the feat is in use.
    int32 GetActiveCount() const;
    bool NeedsTick() const { return m_tickMask != 0 || m_furyFlag == 1; }
    bool IsEnabled() const { return m_enabled; }
    bool IsActivated() const { return m_activated; }
    static constexpr int32 MaxActivationDepth = 16;
    // The debug context and the activation chain back to idle (between tests).
    static void ResetDebugContextForTests();

    FName GetFeatName() const { return m_name; }
    FName GetEnablingType() const { return m_enablingType; }
    float GetEnablingDuration() const { return m_enablingDuration; }
    const TArray<QFeatTrigger>& GetTriggers() const { return m_triggers; }
    const TArray<QFeatEffect*>& GetEffects() const { return m_effects; }
    uint32 GetTickMask() const { return m_tickMask; }
    bool GetDebugDisplay() const { return m_debugDisplay; }

    // The feat whose effects are being applied (none when idle): effects name it in their messages.
    static FName GetCurrentFeatName() { return s_currentFeatName; }
    // The owner and other party of the trigger being evaluated (none when idle): the trace names them.
    static FName GetCurrentOwnerName() { return s_currentOwnerName; }
    static FName GetCurrentOtherName() { return s_currentOtherName; }
    // Sets the current feat name while it lives, then what it was before (none when idle): an
    // activation nested in another gives the outer one its name back.
    struct FScopedCurrentFeat
    {
        explicit FScopedCurrentFeat(FName featName) : m_previous(s_currentFeatName) { s_currentFeatName = featName; }
        ~FScopedCurrentFeat() { s_currentFeatName = m_previous; }
        FScopedCurrentFeat(const FScopedCurrentFeat&) = delete;
        FScopedCurrentFeat& operator=(const FScopedCurrentFeat&) = delete;
        FName m_previous;
    };

    FName m_name;
    FName m_enablingType;
    float m_enablingDuration = 0.0f;
    bool m_enabled = false;
    bool m_debugDisplay = false;
    TArray<QFeatTrigger> m_triggers;
    TArray<QFeatEffect*> m_effects;  // owned
    TWeakObjectPtr<UQFeatsComponent> m_featsComponent;
    bool m_activated = false;
    float m_enabledTime = 0.0f;
    // bit 0: the feat's own timer; bit (n + 1) % 32: the effect of entry n while its duration runs
    uint32 m_tickMask = 0;
    int32 m_furyFlag = 0;

private:
    void ApplyOnEnableTriggers(bool bEnabled);
    // The owner's object name, the empty text without a component.
    FString GetOwnerNameText() const;

    static FName s_currentFeatName;
    static FName s_currentOwnerName;
    static FName s_currentOtherName;
    // the feats being activated, outermost first: the nesting bound's error names them
    static TArray<FName> s_activationChain;
};
