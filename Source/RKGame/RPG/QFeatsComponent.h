// UQFeatsComponent: the feats of a pawn and the triggers that evaluate them. So far the feat names,
// their enabled state and a record of the triggers fired, which the pawn's attack contexts produce;
// evaluating feats comes with the RPG progression.
#pragma once

#include "Core/Templates/SharedPointer.h"
#include "Engine/ActorComponent.h"
#include "RPG/QFeatConfigSet.h"

class AActor;
class QGameplayContextInformation;
class UQDataTable;
class QFeatEffect_EnableFeatInRange;
class UQGameplayAttributeComponent;

DECLARE_LOG_CATEGORY_EXTERN(LogQFeat, Log, All);

// A hold on a feat that an effect enabled on a feats component: the feat stays enabled for the
// effect while a strong reference to the handle lives.
struct FQRemotelyEnabledFeatHandle
{
    FName m_featName;
};

class UQFeatsComponent : public UActorComponent
{
    DECLARE_CLASS(UQFeatsComponent, UActorComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Evaluates the feats with this trigger in the context; otherActor [opt] is the other party.
    virtual void HandleFeatTrigger(FName trigger, const QGameplayContextInformation& context, AActor* otherActor);
    // Authority: removes every feat of the component.
    virtual void RemoveAllFeats();
    // Passes a trigger to the feats component of an actor [opt], if it has one. context [opt].
    static void TriggerOn(AActor* actor, FName trigger, const QGameplayContextInformation* context, AActor* otherActor);
    bool HasFeat(FName featName) const { return m_feats.Contains(featName); }
    // Adds the feat once; removes it (and its disabled mark).
    void AddFeat(FName featName) { m_feats.AddUnique(featName); }
    void RemoveFeat(FName featName);
    bool IsFeatEnabled(FName featName) const { return HasFeat(featName) && !m_disabledFeats.Contains(featName); }
    // Adds the feat with its configuration values; false (nothing changes) when it is owned already.
    bool AddFeatWithConfigs(FName featName, const FQS_FeatConfigSet& configs);
    // The configuration values a feat was added with, or null.
    const FQS_FeatConfigSet* GetFeatConfigs(FName featName) const { return m_featConfigs.Find(featName); }
    // An owned feat stops (starts again) reacting; it stays owned. Nothing for a feat not owned.
    void DisableFeat(FName featName);
    void EnableFeat(FName featName) { m_disabledFeats.Remove(featName); }

    TArray<FName> m_feats;
    TArray<FName> m_disabledFeats;
    TArray<UQDataTable*> m_featsDataTablesToLookUp;  // where feat rows (FQS_FeatsDataTableRow) are looked up
    TMap<FName, FQS_FeatConfigSet> m_featConfigs;  // of the feats added with configuration values
    // The attributes the feats read and their attribute modifiers go to; the owner's own (found on
    // registration) unless the weapon item that prepares a weapon's feats set it.
    UQGameplayAttributeComponent* m_gameplayAttributeComponent = nullptr;
    UQGameplayAttributeComponent* GetTargetAttributeComponent() const { return m_gameplayAttributeComponent; }
    void OnRegister() override;

    // ---- feats enabled by other feats' effects (EFS, EFT, EFR) ----
    // Authority: owns and enables the feat (with the configuration values [opt] when it is new). For
    // "EFS" and "EFR" the returned handle is the hold; "EFT" holds nothing (empty). Empty for None.
    TSharedPtr<FQRemotelyEnabledFeatHandle> AddRemotelyEnabledFeat(const FName& featName, const FQS_FeatConfigSet* configs, FName responsibleType);
    // Registers (takes back) an effect that enables the feat on the pawns in range of the owner.
    void ApplyRemotelyEnabledFeatInRange(const FName& featName, const QFeatEffect_EnableFeatInRange* responsibleEffect);
    void RemoveRemotelyEnabledFeatInRange(const FName& featName, const QFeatEffect_EnableFeatInRange* responsibleEffect);
    // The effects registered for the feat's in-range enabling.
    int32 GetRemotelyEnabledInRangeCount(const FName& featName) const;
    // Whether a hold on the feat is still kept by someone.
    bool IsFeatRemotelyHeld(const FName& featName) const;
    // The triggers handled, in order, with the other party (what tests and diagnostics read).
    TArray<TPair<FName, TWeakObjectPtr<AActor>>> m_handledTriggers;

    TArray<TWeakPtr<FQRemotelyEnabledFeatHandle>> m_remoteHolds;
    TMap<FName, TArray<const QFeatEffect_EnableFeatInRange*>> m_inRangeEffects;

    // ---- debug display of all feats (ToggleDebugDisplayForAllFeats) ----
    // Whether the feats show their debug display; one switch for all of the component's feats.
    void ToggleDebugDisplayForAllFeats() { m_debugDisplayAllFeats = !m_debugDisplayAllFeats; }
    bool m_debugDisplayAllFeats = false;

    // ---- feat trigger log filter (process-wide; ToggleFeatTriggerLog) ----
    // A trigger evaluation is logged while logging is on (default) and either everything is logged
    // (default off) or the feat's or the trigger's name is selected (none at first). Reset for tests.
    static bool s_featTriggerLoggingOn;
    static bool s_featTriggerLogAll;
    static TArray<FName> s_featTriggerLogSelection;
    static constexpr int32 MaxFeatTriggerLogSelection = 256;
    // Adds the name or takes it out; true when it is selected now (a full selection takes no more).
    static bool ToggleFeatTriggerLogSelection(FName featOrTriggerName);
    static bool ShouldLogFeatTrigger(FName featName, FName triggerName);
};
