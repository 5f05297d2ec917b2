// UQTrait_Repair ("MeleeRepair"): the pawn repairs the weapons in its hands in three timed phases
// (weapons away, repairing, weapons out). The durability and the repair resources change on the server
// only, as the last phase begins, by amounts the server works out from its own inventory. The machine
// with gameplay authority over the pawn drives the phases and sends each change; the server takes a
// client's phase only as the next one once the current phase has run (m_phaseTimeTolerance early at
// most) or as the end, and never from a pawn that is not a player's.
#pragma once

#include "Core/Delegates/DelegateCombinations.h"
#include "Engine/TimerManager.h"
#include "Trait/QTrait.h"

class AQWeapon;
class UQWeaponComponentDurability;

enum EQRepairState : uint8
{
    QRepairState_None = 0,
    QRepairState_Into = 1,       // putting the weapons away
    QRepairState_Repairing = 2,
    QRepairState_Out = 3,        // taking them out again
    QRepairState_MAX = 4,
};
DECLARE_ENUM(EQRepairState)

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnRepairStarted);

class UQTrait_Repair : public UQTrait
{
    DECLARE_CLASS(UQTrait_Repair, UQTrait)

public:
    explicit UQTrait_Repair(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // Starts a repair of the hands' weapons that need one and that the resources allow; without any,
    // false (a player whose broken weapon lacks the resources is told so).
    bool BeginRepair();
    // The phase timer: Into -> Repairing -> Out -> None.
    void IncrementState();
    EQRepairState GetRepairState() const { return static_cast<EQRepairState>(m_repairState); }
    const TArray<AQWeapon*>& GetRepairedWeapons() const { return m_repairedWeapons; }

    // The durability fraction a repair of the component's weapon adds now and, through r_cost, the
    // resource items it takes: all that is missing when the resources suffice, the share they pay
    // for otherwise (0 without any).
    float GetRepairAmount(const UQWeaponComponentDurability* forDurability, int32& r_cost) const;

    // Script event of every phase change.
    virtual void OnRepairStateChanged(EQRepairState state) {}

    // ---- trait -------------------------------------------------------------------------------
    EQQueuedActionResponse HandleQueuedAction(const FQQueuedAction& action) override;
    void OnActivateTrait(FQS_TraitExecutionData& data) override;
    void PackRuntimeData(FQS_TraitRuntimeData& data) override;
    void ApplyRuntimeData(const FQS_TraitRuntimeData& data) override;
    void FinishTraitInternal() override;
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;
    bool AcceptClientRuntimeData(const UObject* caller, const FQS_TraitRuntimeData& data) override;

    FQOnRepairStarted OnRepairStarted;
    // config, server: how much earlier (seconds) than its own clock the server takes a client's next phase
    float m_phaseTimeTolerance = 0.5f;

protected:
    // Fills m_repairedWeapons; whether any weapon of the hands needs a repair (one the resources do
    // not allow counts).
    bool CollectWeaponsToRepair();
    void SetRepairState(int32 state);
    void UpdateRepairState();
    void ApplyRepair();
    void ShowNotEnoughResourcesWarning() const;
    bool IsServer() const;

    TArray<AQWeapon*> m_repairedWeapons;
    int32 m_repairState = QRepairState_None;
    FTimerHandle m_phaseTimer;
    float m_phaseStartTime = 0.0f;  // world seconds the current phase began
    float m_phaseDuration = 0.0f;   // its length, seconds
};
