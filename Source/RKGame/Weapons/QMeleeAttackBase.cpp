/*
 * Supplies the default behaviour of a melee attack and resolves the values an attack runs with.
 * Most of these come from two layers: the attack definition, which is optional, and the owning
 * component with its weapon row. Some getters let the attack value replace the weapon value,
 * others multiply the two, and a missing layer falls back to the other one or to a neutral
 * default. The run methods do little here beyond raising the script events, so a derived attack
 * adds its own timing and hits and then reads its numbers through these getters.
 */
#include "Weapons/QMeleeAttackBase.h"

#include "CoreTypes/QDamageType.h"
#include "Pawn/QPawn.h"
#include "Weapons/Components/QWeaponComponentDamage.h"
#include "Weapons/Components/QWeaponComponentMelee.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQMeleeAttackBase, "/Script/RKGame", CLASS_None)

namespace
{
// An override column of the attack row counts as unset at -1.
float MeleeAttackOverride(float attackRowValue, float weaponRowValue) { return attackRowValue != -1.0f ? attackRowValue : weaponRowValue; }
}  // namespace

// The strings are the names scripts see. StartAttack and TickAttack are bound to the FromScript
// wrappers, so a changed signature of the C++ virtuals has to be carried into those wrappers as
// well.
void UQMeleeAttackBase::DeclareReflection(FClassBuilder& c)
{
    using T = UQMeleeAttackBase;
    c.Config("Melee");
    c.Property("m_arcName", &T::m_arcName, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_damage", &T::m_damage, CPF_None);
    c.Property("m_damageType", &T::m_damageType, CPF_None);
    c.Property("m_stabilityDamage", &T::m_stabilityDamage, CPF_None);
    c.Property("m_owningComponent", &T::m_owningComponent, CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Function("StartAttack", &T::StartAttackFromScript, FUNC_BlueprintCallable);
    c.Function("TickAttack", &T::TickAttackFromScript, FUNC_BlueprintCallable);
    c.ScriptEvent("OnAttackStarted");
    c.ScriptEvent("OnAttackHit");
    c.ScriptEvent("OnAttackEnded");
}

// The owning component decides the world. Without one the outer is asked, except when it is
// missing or a package, where the answer is null, so callers must check the result.
UWorld* UQMeleeAttackBase::GetWorld() const
{
    if (m_owningComponent) return m_owningComponent->GetWorld();
    UObject* outer = GetOuter();
    if (!outer || outer->IsA<UPackage>()) return nullptr;
    return outer->GetWorld();
}

// The attack's override wins over the weapon's damage component. A class that doesn't derive from
// UQDamageType is passed over as if unset, so the result is either a valid damage type or null.
TSubclassOf<UQDamageType> UQMeleeAttackBase::GetDamageType() const
{
    if (m_meleeAttackDefinition)
        if (UClass* type = m_meleeAttackDefinition->m_damageTypeOverride.Get(); type && type->IsChildOf(UQDamageType::StaticClass())) return type;
    if (const UQWeaponComponentDamage* damage = m_owningComponent ? m_owningComponent->GetDamageComponent() : nullptr)
        if (UClass* type = damage->m_damageType.Get(); type && type->IsChildOf(UQDamageType::StaticClass())) return type;
    return nullptr;
}

void UQMeleeAttackBase::InitializeAttack(AQWeapon* weapon) {}

// Raises the script event and nothing else; an override that doesn't call this base version has to
// raise OnAttackStarted itself or scripts won't hear of the start.
void UQMeleeAttackBase::StartAttack(AQWeapon* weapon, EQFireInputType fireType) { OnAttackStarted(weapon); }

void UQMeleeAttackBase::EndAttack(AQWeapon* weapon) { OnAttackEnded(weapon); }

bool UQMeleeAttackBase::TickAttack(float deltaTime, AQPawn* pawn, TArray<FHitResult>& outHits) { return true; }

// Scripts receive a single hit: the first of the array, and only when the tick returns true.
// Otherwise hitResult keeps whatever the caller had in it, so it says nothing about a hit by
// itself.
bool UQMeleeAttackBase::TickAttackFromScript(float deltaTime, AQPawn* fromPawn, FHitResult& hitResult)
{
    TArray<FHitResult> hits;
    const bool result = TickAttack(deltaTime, fromPawn, hits);
    if (result && hits.Num() > 0) hitResult = hits[0];
    return result;
}

// limbHit has no effect at this level; a derived class has to override this to treat limb hits
// differently.
float UQMeleeAttackBase::GetDamage(float baseDamage, bool limbHit) const { return baseDamage * GetDamageModifier(); }
float UQMeleeAttackBase::GetStabilityDamage(float baseDamage) const { return baseDamage * GetStabilityDamageModifier(); }
// Goes through the virtual GetDamage, so an override there changes the maximum too, unless this
// method is overridden as well.
float UQMeleeAttackBase::GetMaxDamage(float baseDamage) const { return GetDamage(baseDamage, false); }
float UQMeleeAttackBase::GetMaxStabilityDamage(float baseDamage) const { return GetStabilityDamage(baseDamage); }

// ---- per-attack values --------------------------------------------------------------------------

const FQMeleeAttackDataTableRow* UQMeleeAttackBase::GetAttackRow() const
{
    return m_meleeAttackDefinition ? &m_meleeAttackDefinition->m_meleeAttackDatatableRow : nullptr;
}

// Returns a reference, so the fallback row is static: it must outlive the call when there is no
// component.
const FQMeleeWeaponDataTableRow& UQMeleeAttackBase::GetWeaponRow() const
{
    static const FQMeleeWeaponDataTableRow defaults;
    return m_owningComponent ? m_owningComponent->m_weaponDataTableRow : defaults;
}

bool UQMeleeAttackBase::GetStopOnFirstHit() const
{
    const FQMeleeAttackDataTableRow* row = GetAttackRow();
    // The override has three states: -1 defers to the weapon, 1 means stop, and any other value
    // means don't stop.
    if (row && row->m_stopOnFirstHitOverride != -1) return row->m_stopOnFirstHitOverride == 1;
    return GetWeaponRow().m_stopOnFirstHit;
}

// Expands to a whole function body, including the row variable and the return, so it must be the
// only statement in its getter. Zero is a real override: with a weapon value of 0.3, an attack
// value of 0 gives 0, while -1 gives 0.3.
#define QMELEE_ATTACK_OVERRIDE(attackColumn, weaponColumn)                                          \
    const FQMeleeAttackDataTableRow* row = GetAttackRow();                                         \
    return row ? MeleeAttackOverride(row->attackColumn, GetWeaponRow().weaponColumn) : GetWeaponRow().weaponColumn

float UQMeleeAttackBase::GetDamageReductionPerHit() const { QMELEE_ATTACK_OVERRIDE(m_damageReductionPerHitOverride, m_damageReductionPerHit); }
float UQMeleeAttackBase::GetStabilityDamageReductionPerHit() const
{
    QMELEE_ATTACK_OVERRIDE(m_stabilityDamageReductionPerHitOverride, m_stabilityDamageReductionPerHit);
}
float UQMeleeAttackBase::GetViewDirectionImpactOnNormal() const
{
    QMELEE_ATTACK_OVERRIDE(m_viewDirectionImpactOnNormalOverride, m_viewDirectionImpactOnNormal);
}
float UQMeleeAttackBase::GetOnDeathViewDirectionImpact() const
{
    QMELEE_ATTACK_OVERRIDE(m_onDeathViewDirectionImpactOverride, m_onDeathViewDirectionImpactOverride);
}
float UQMeleeAttackBase::GetMovementSlowdownDelay() const { QMELEE_ATTACK_OVERRIDE(m_movementSlowdownDelayOverride, m_movementSlowdownDelay); }
float UQMeleeAttackBase::GetMovementSlowdownFactor() const { QMELEE_ATTACK_OVERRIDE(m_movementSlowdownFactorOverride, m_movementSlowdownFactor); }
float UQMeleeAttackBase::GetMovementSlowdownDuration() const
{
    QMELEE_ATTACK_OVERRIDE(m_movementSlowdownDurationOverride, m_movementSlowdownDuration);
}
#undef QMELEE_ATTACK_OVERRIDE

float UQMeleeAttackBase::GetWeaponLength() const
{
    const FQMeleeAttackDataTableRow* row = GetAttackRow();
    return GetWeaponRow().m_weaponLength * (row ? row->m_weaponLengthModifier : 1.0f);
}

// The attack column changes meaning with the weapon: width 10 and modifier 1.5 give 15, but width
// 0 and modifier 20 give 20.
float UQMeleeAttackBase::GetWeaponWidth() const
{
    const float width = GetWeaponRow().m_weaponWidth;
    const FQMeleeAttackDataTableRow* row = GetAttackRow();
    if (!row) return width;
    // A weapon without width of its own takes the attack's value as the width.
    return width > 0.0f ? width * row->m_weaponWidthModifier : row->m_weaponWidthModifier;
}

// Any negative attack value counts as unset, while 0 is used. With both set they multiply: 0.8 on
// a weapon value of 0.5 gives 0.4. A weapon value of 0 or less is ignored in favour of the
// attack's own.
float UQMeleeAttackBase::GetLimbDamageModifier() const
{
    const float weaponValue = GetWeaponRow().m_limbDamageModifier;
    const FQMeleeAttackDataTableRow* row = GetAttackRow();
    if (!row || row->m_limbDamageModifier < 0.0f) return weaponValue;
    return weaponValue > 0.0f ? row->m_limbDamageModifier * weaponValue : row->m_limbDamageModifier;
}

// The override counts only once its m_sound is set; its other settings alone don't replace the
// component's sound. The pointer refers into the definition or the component, and is null when
// neither can supply one.
const FQMeleeAttackSound* UQMeleeAttackBase::GetStartAttackSound() const
{
    if (m_meleeAttackDefinition && m_meleeAttackDefinition->m_startAttackSoundOverride.m_sound) return &m_meleeAttackDefinition->m_startAttackSoundOverride;
    return m_owningComponent ? &m_owningComponent->m_startAttackSound : nullptr;
}

const FQMeleeAttackSound* UQMeleeAttackBase::GetHitEnemySound() const
{
    if (m_meleeAttackDefinition && m_meleeAttackDefinition->m_hitEnemySoundOverride.m_sound) return &m_meleeAttackDefinition->m_hitEnemySoundOverride;
    return m_owningComponent ? &m_owningComponent->m_hitEnemySound : nullptr;
}

// A negative override defers to the component, so 0 is a valid delay. Without a component the
// result is -1.
float UQMeleeAttackBase::GetVoiceLineDelay() const
{
    if (m_meleeAttackDefinition && m_meleeAttackDefinition->m_voiceLineDelayOverride >= 0.0f) return m_meleeAttackDefinition->m_voiceLineDelayOverride;
    return m_owningComponent ? m_owningComponent->m_voiceLineDelay : -1.0f;
}

UCurveFloat* UQMeleeAttackBase::GetDamageCurve() const
{
    if (m_meleeAttackDefinition && m_meleeAttackDefinition->m_damageCurveOverride) return m_meleeAttackDefinition->m_damageCurveOverride;
    return m_owningComponent ? m_owningComponent->m_damageCurve : nullptr;
}

// Turns a play rate into a time factor: rate 2 gives 0.5. A rate of practically 0 is returned
// unchanged to avoid dividing by it, so callers can get a factor of about 0.
float UQMeleeAttackBase::GetInverseAttackSpeed() const
{
    if (!m_owningComponent) return 1.0f;
    const float playRate = m_owningComponent->GetEffectivePlayRate();
    if (FMath::Abs(playRate - 1.0f) <= 1e-8f || FMath::Abs(playRate) <= 1e-8f) return playRate;
    return 1.0f / playRate;
}

// Without an attack definition this and the two scales below are 1, which leaves the weapon's
// numbers unchanged.
float UQMeleeAttackBase::GetDamageModifier() const { return GetAttackRow() ? GetAttackRow()->m_damageModifier : 1.0f; }
float UQMeleeAttackBase::GetStabilityDamageModifier() const { return GetAttackRow() ? GetAttackRow()->m_stabilityDamageModifier : 1.0f; }
float UQMeleeAttackBase::GetRetriggerScale() const { return GetAttackRow() ? GetAttackRow()->m_retriggerScale : 1.0f; }

const FQVelocityOverrideData* UQMeleeAttackBase::GetVelocityOverride() const
{
    return m_meleeAttackDefinition ? &m_meleeAttackDefinition->m_velocityOverride : nullptr;
}

bool UQMeleeAttackBase::GetIgnoreWorldGeometry() const { return m_meleeAttackDefinition && m_meleeAttackDefinition->m_bIgnoreWorldGeometry; }
