// UQFeatsComponent: the feats of a pawn and the triggers that evaluate them. So far the feat names,
// their enabled state and a record of the triggers fired, which the pawn's attack contexts produce;
// evaluating feats comes with the RPG progression.
#pragma once

#include "Engine/ActorComponent.h"
#include "RPG/QFeatConfigSet.h"

class AActor;
class QGameplayContextInformation;
class UQDataTable;
class UQGameplayAttributeComponent;

DECLARE_LOG_CATEGORY_EXTERN(LogQFeat, Log, All);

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
    // The attributes the feats read; the weapon item that prepares a weapon's feats sets it.
    UQGameplayAttributeComponent* m_gameplayAttributeComponent = nullptr;
    // The triggers handled, in order, with the other party (what tests and diagnostics read).
    TArray<TPair<FName, TWeakObjectPtr<AActor>>> m_handledTriggers;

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
