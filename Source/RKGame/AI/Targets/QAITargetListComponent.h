// UQAITargetListComponent: the AI controller's eight target slots, which its sensors fill and its
// behaviour reads. It creates and replaces records as the AI perceives things (all slots in use: the
// least recently sensed non-player goes, players always get one), refreshes them every tick (heard
// noises, outdating, validity), ranks them by aggro and keeps the best one, at which the AI pawn's
// head looks. Server game thread only.
#pragma once

#include "AI/Targets/QAITarget.h"
#include "Engine/ActorComponent.h"

class AQAIController;
class AQAISensingVolume;
struct FQS_DebugTargetData;

class UQAITargetListComponent : public UActorComponent
{
    DECLARE_CLASS(UQAITargetListComponent, UActorComponent)

public:
    static constexpr int32 NumTargets = 8;

    explicit UQAITargetListComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The first slot, valid or not, whose actor is actor; null for a null actor or no match.
    FQAITarget* GetTargetByActorSearch(const AActor* actor);
    const FQAITarget* GetTargetByActorSearch(const AActor* actor) const
    {
        return const_cast<UQAITargetListComponent*>(this)->GetTargetByActorSearch(actor);
    }
    // The slot at m_bestTargetIndex; null while there is no best target. It does not recompute.
    FQAITarget* GetTargetWithHighestAggro();
    // Every slot becomes an empty record named "No target".
    void ClearTargets();
    // Whether any slot holds a valid target (the controller keeps its AI active then).
    bool HasAnyValidTarget() const;

    // ---- ranking ----
    // Recomputes the aggro of the valid slots sensed since their last computation (or marked dirty)
    // and makes the highest the best target (ties: the lower slot; none: -1).
    void CalcTargetWithHighestAggro();
    // target's aggro from the row's bonuses: 1 for a location, -1 without row. outBreakdown [opt]
    // receives one "label:value" line per addend.
    float GetTargetAggro(const FQAITarget& target, TArray<FString>* outBreakdown = nullptr) const;
    // The AI pawn's animation looks at the best target's actor.
    void HandleAILookAt(float deltaTime);
    // "TARGET:  " and the best target's actor name; outText unchanged without one.
    void GetCurrentTargetDebugString(FString& outText) const;

    // ---- creation by the sensors ----
    // Whether a slot is free (its record not valid).
    bool CouldCreateTarget() const;
    // The actor's record (whatever its validity), else a new one in the first free slot; with every
    // slot in use, when forced or for a player-controlled actor, the slot FindSlotToReplace picks;
    // otherwise null. actor must not be null nor a controller.
    FQAITarget* GetAndCreateTarget(AActor* actor, bool bForce);
    // The list's location record, else a new record of that name in the first free slot (or, forced,
    // the replaced one); null otherwise.
    FQAITarget* GetAndCreateTargetForLocation(FName name, bool bForce);
    // The least recently sensed slot among 1 to 7 that holds no player, when sensed strictly before
    // slot 0; slot 0 otherwise.
    int32 FindSlotToReplace() const;
    // Whether actor may become a target of the owner's pawn: not that pawn itself, a pawn only while
    // it may be targeted and is no corpse, anything else only while hostile to the owner's pawn.
    // False without an owner pawn (logged) or without the AI world.
    bool IsValidTarget(const AActor* actor) const;
    // The first record of an environmental noise (kind Location); null without one.
    FQAITarget* GetFirstNoiseTarget();
    // The behaviour lost sight of target for too long: it is to be investigated (its investigation
    // mark is set, its sensed time stamped). target must be one of this list's records; null, a
    // foreign record or a list without world is refused (logged).
    void ForceTargetToBeInvestigated(FQAITarget* target);
    // The owner's pawn took damage from instigator (a pawn or its controller): the damage counts for
    // the aggro of instigator's record when the list holds one.
    void NotifyDamageTaken(AActor* instigator, float damage);
    // Tells the AI pawn when its current sighting of a not yet spotted target began (0 for none).
    void HandleTargetVisibleTimeUpdate();
    AQAIController* GetController() const { return m_controller; }
    // A watched AI's debug record of a slot (QAITargetListComponentDebug.cpp): unchanged for a slot out
    // of range, without a valid target with a live actor, or without the controller's character data;
    // without a world it is logged.
    void GetTargetListState(FQS_DebugTargetData& outData, int32 slot) const;

    int32 m_bestTargetIndex = -1;  // slot of the highest aggro, -1 for none
    bool m_targetsChanged = false;  // a slot was taken since the last refresh

protected:
    // Beside the best slot and the activity flag: a record's questions to its row and the tick find
    // the controller on a line they read anyway.
    AQAIController* m_controller = nullptr;

public:
    FQAITarget m_targets[NumTargets];
    // The sensing volumes this list listens to (the sensing-volume manager keeps it).
    TArray<AQAISensingVolume*> m_sensingVolumes;

    // Each tick: noise reactions count down, outdated records are forgotten, validity is refreshed,
    // then the ranking and the look-at. Nothing without row or world (logged each tick).
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;

protected:
    void OnRegister() override;
    void OnUnregister() override;
    void Activate(bool bReset = false) override;
    void Deactivate() override;
    // The owner, which must be an AI controller.
    virtual void CacheOwningController();
    virtual void ClearOwningController() { m_controller = nullptr; }
};
