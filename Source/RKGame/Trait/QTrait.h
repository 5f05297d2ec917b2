// UQTrait: a unit of pawn behaviour (melee, hit reaction, burning, ...) that runs on a pawn in the
// foreground or in the background. So far what the pawn asks of a trait: its name and replication
// switches, whether it runs, the possession notices, cancelling, and the fire-input hook through which
// a running trait may take the fire input away from the weapon. Activation and the network relay come
// with the trait system.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Trait/QTraitReplicationData.h"

class AQPawn;

enum QE_TraitState : uint8
{
    QTS_Starting,
    QTS_Started,
    QTS_Foreground,
    QTS_Background,
    QTS_Stopped,
};
DECLARE_ENUM(QE_TraitState)

class UQTrait : public UObject
{
    DECLARE_CLASS(UQTrait, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The pawn the trait runs on: its outer when that is a pawn.
    AQPawn* GetOwningPawn() const;
    bool IsTraitRunning() const { return m_state != QTS_Stopped; }

    // ---- notices from the pawn -------------------------------------------------------------
    virtual void OnPawnPossessed() {}
    virtual void OnPawnUnPossessed() {}
    // The pawn died while this trait ran in the background.
    virtual void OnPawnDiedWhileInBackground() {}
    // Ends a running trait without its finish relay (the pawn goes away).
    virtual void CancelTrait() { m_state = QTS_Stopped; }
    // Offered the primary fire input while running. Returns whether the trait handled it; sets
    // r_stopInput when no other trait may see the input after this one.
    virtual bool HandleFireInput(bool& r_stopInput)
    {
        r_stopInput = false;
        return false;
    }
    // The record a late joiner needs to start this trait (execution, runtime, name).
    virtual FQS_TraitInitialReplicationData CreateInitialReplicationTraitData() const;

    FName m_name;                        // looks the trait up on its pawn; addresses a finish
    QE_TraitState m_state = QTS_Stopped;
    bool m_shouldReplicate = false;      // a start is handed to the pawn for replication
    bool m_initialReplication = false;   // while running, part of the pawn's initial trait state
    bool m_endDictatedByServer = false;  // the finish is relayed through the pawn
    bool m_supportsEarlyRestart = false;
    bool m_disableAITargetting = false;  // as the foreground trait, the pawn is no AI target
    bool m_supportsRagdoll = false;      // as the foreground trait, not cancelled by a ragdoll
    FQS_TraitExecutionData m_currentExecutionData;
    FQS_TraitRuntimeData m_currentRuntimeData;
};
