// UQMeleeAttackBase: one attack of a melee weapon as an object. The melee component creates one per
// attack definition, ticks it while the attack runs and asks it about damage and timing; subclasses
// decide how the attack finds what it hits (traces for swings, animations for paired attacks).
// The per-attack values combine the definition's attack row with the component's weapon row: an
// override column of the attack row counts as unset when it is -1.
#pragma once

#include "CoreUObject/CoreUObject.h"
#include "Physics/HitResult.h"
#include "CoreUObject/SubclassOf.h"
#include "Inventory/QFireInputType.h"

class AQPawn;
class AQWeapon;
class UCurveFloat;
class UQDamageType;
class UQWeaponComponentMelee;
struct FQMeleeAttackDataTableRow;
struct FQMeleeAttackDefinition;
struct FQMeleeAttackSound;
struct FQMeleeWeaponDataTableRow;
struct FQVelocityOverrideData;

class UQMeleeAttackBase : public UObject
{
    DECLARE_CLASS(UQMeleeAttackBase, UObject)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // The owning component's world, else the outer's (none for a package outer).
    UWorld* GetWorld() const override;

    // ---- the run (called by the melee component) --------------------------------------------
    // The definition's damage type override, else the damage component's type, else none.
    virtual TSubclassOf<UQDamageType> GetDamageType() const;
    // Once when the object is made (and on a class default before its retrigger time is read).
    virtual void InitializeAttack(AQWeapon* weapon);
    // Base: raises OnAttackStarted.
    virtual void StartAttack(AQWeapon* weapon, EQFireInputType fireType);
    // Raises OnAttackEnded; timers the run started keep running.
    virtual void EndAttack(AQWeapon* weapon);
    // Advances the attack by the (attack-speed scaled) delta; appends accepted hits to outHits.
    // True when a hit was accepted, the swing ran out, or no pawn was given. Base: true.
    virtual bool TickAttack(float deltaTime, AQPawn* pawn, TArray<FHitResult>& outHits);

    // ---- script events (the attack's script overrides them) ---------------------------------
    virtual void OnAttackHit(const FHitResult& hitResult) {}
    virtual void OnAttackStarted(AQWeapon* hittingWeapon) {}
    virtual void OnAttackEnded(AQWeapon* hittingWeapon) {}

    // ---- damage and timing ------------------------------------------------------------------
    virtual float GetDamage(float baseDamage, bool limbHit) const;  // base x the row's damage modifier
    virtual float GetStabilityDamage(float baseDamage) const;       // base x the row's stability modifier
    virtual float GetMaxDamage(float baseDamage) const;
    virtual float GetMaxStabilityDamage(float baseDamage) const;
    virtual float GetRetriggerTime() const { return 0.0f; }

    // ---- per-attack values (attack row over weapon row) -------------------------------------
    bool GetStopOnFirstHit() const;
    float GetDamageReductionPerHit() const;
    float GetStabilityDamageReductionPerHit() const;
    float GetViewDirectionImpactOnNormal() const;
    float GetOnDeathViewDirectionImpact() const;
    float GetMovementSlowdownDelay() const;
    float GetMovementSlowdownFactor() const;
    float GetMovementSlowdownDuration() const;
    float GetWeaponLength() const;
    float GetWeaponWidth() const;
    float GetLimbDamageModifier() const;
    // The definition's sound when it has one, else the component's; null without a component.
    const FQMeleeAttackSound* GetStartAttackSound() const;
    const FQMeleeAttackSound* GetHitEnemySound() const;
    float GetVoiceLineDelay() const;  // -1 (play at once) without a component
    UCurveFloat* GetDamageCurve() const;
    // 1 / the component's effective play rate (a rate within 1e-8 of 0 or 1 is used as it is).
    float GetInverseAttackSpeed() const;
    // The attack row's factors; 1 without a definition.
    float GetDamageModifier() const;
    float GetStabilityDamageModifier() const;
    float GetRetriggerScale() const;
    // The definition's movement while the attack runs; null without a definition.
    const FQVelocityOverrideData* GetVelocityOverride() const;
    bool GetIgnoreWorldGeometry() const;  // the definition's m_bIgnoreWorldGeometry

    FName m_arcName;  // the attack's name in messages and chains
    float m_damage = 0.0f;
    TSubclassOf<UQDamageType> m_damageType;
    float m_stabilityDamage = 0.0f;
    UQWeaponComponentMelee* m_owningComponent = nullptr;  // the component that made the object

    // Set by the melee component: the definition in its list that made this object (or, briefly,
    // on a class default for the weapon card), and its debug-line switches.
    const FQMeleeAttackDefinition* m_meleeAttackDefinition = nullptr;
    bool m_debugLinesEnabled = false;
    bool m_debugLinesPersistent = false;

protected:
    // The definition's attack row (null without one); the component's weapon row (defaults without).
    const FQMeleeAttackDataTableRow* GetAttackRow() const;
    const FQMeleeWeaponDataTableRow& GetWeaponRow() const;

    // The script-callable forms: StartAttack(fireType, fromWeapon); TickAttack copies the first hit.
    void StartAttackFromScript(EQFireInputType fireType, AQWeapon* fromWeapon) { StartAttack(fromWeapon, fireType); }
    bool TickAttackFromScript(float deltaTime, AQPawn* fromPawn, FHitResult& hitResult);
};
