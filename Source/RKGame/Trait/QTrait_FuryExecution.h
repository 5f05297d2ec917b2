// UQTrait_FuryExecution: fury mode's execution. On activation the server finds the target (the best
// enemy in a widening cone that one of the configured attacks fits), picks the attack that needs the
// least turning, puts the execution weapon in hand and starts the attack for it through the pawn's
// aligned-attack request; the trait ends (on the server's word) once that attack is over, or at once
// when there is no target, no attack or the start is refused. While it runs the player's other inputs
// are held back and sprinting costs no stamina. The fury equippable starts it by name.
//
// A client only asks for the start: the server takes it with its own fury mode on and rage left, and a
// record naming a target is refused (the server finds its own).
#pragma once

#include "Trait/QTrait_Interaction.h"

class AQPawn;
class AQWeapon;
class UQInventoryItem_Weapon;

// One configured execution: an attack of the weapon's melee component.
struct FQS_FuryExecution
{
    DECLARE_STRUCT(FQS_FuryExecution)
public:
    static void DeclareReflection(FClassBuilder& c);

    FName m_alignedAttackName;
    AQWeapon* m_usingWeapon = nullptr;  // set when the entry is chosen
};

class UQTrait_FuryExecution : public UQTrait_Interaction
{
    DECLARE_CLASS(UQTrait_FuryExecution, UQTrait_Interaction)

public:
    static const FName RestrictionID;  // "FuryExecutionRestriction"

    explicit UQTrait_FuryExecution(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The best enemy that an execution attack fits, or null.
    AQPawn* FindTarget();
    // The entry whose attack fits target with the least turning (the first of equals), its weapon
    // set to the execution weapon; null when none fits.
    FQS_FuryExecution* FindAlignedAttack(AQPawn* target);
    // The weapon actor of the inventory's item of m_executionWeapon, or null.
    AQWeapon* GetExecutionWeapon() const;
    uint8 GetExecutionState() const { return m_executionState; }
    bool HasEquippedExecutionWeapon() const { return m_equippedExecutionWeapon; }

    // ---- overrides -----------------------------------------------------------------------------
    void OnActivateTrait(FQS_TraitExecutionData& data) override { ActivatedTrait(); }
    void ActivatedTrait() override;
    void FinishTraitInternal() override;
    void TickComponent(float deltaTime, ELevelTick tickType, FActorComponentTickFunction* thisTickFunction) override;
    bool HandleFireInput(bool& r_stopInput) override;
    void OnReachedTarget() override;
    void OnTimeout(float distanceOnTimeout) override;
    // A client's start: the server's own fury mode and rage; the target is the server's to find.
    bool AcceptClientStart(const UObject* caller, const FQS_TraitExecutionData& data) override;

    // ---- properties ----------------------------------------------------------------------------
    TArray<FQS_FuryExecution> m_furyAttacks;
    float m_maxDistanceToTarget = 1000.0f;
    float m_maxZDistanceToTargetHead = 64.0f;       // the target's aim socket at most this far above the pawn's
    float m_targetSearchConeAngleStepSize = 20.0f;  // degrees
    float m_maxTargetConeAngle = 180.0f;            // degrees, not tried itself
    float m_maxAllowedAlignmentRotation = 60.0f;    // degrees
    TAssetSubclassOf<UQInventoryItem_Weapon> m_executionWeapon;
    AQPawn* m_currentTarget = nullptr;

protected:
    void OnRegister() override;
    // Equips the entry's weapon when needed and asks for the attack; false when refused.
    bool StartExecution(FQS_FuryExecution& execution);

    uint8 m_executionState = 0;  // 1 once the attack was started
    bool m_equippedExecutionWeapon = false;
    float m_savedUsedStaminaSprint = 0.0f;
    bool m_hasSavedStaminaSprint = false;
    int32 m_chosenExecution = -1;  // index into m_furyAttacks of the last search's result
};
