#include "Weapons/QMeleeAttackBase.h"

#include "CoreGame/QDamageType.h"
#include "Weapons/Components/QWeaponComponentMelee.h"

IMPLEMENT_CLASS(UQMeleeAttackBase, "/Script/RKGame", CLASS_None)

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

UWorld* UQMeleeAttackBase::GetWorld() const
{
    if (m_owningComponent) return m_owningComponent->GetWorld();
    UObject* outer = GetOuter();
    if (!outer || outer->IsA<UPackage>()) return nullptr;
    return outer->GetWorld();
}

TSubclassOf<UQDamageType> UQMeleeAttackBase::GetDamageType() const { return nullptr; }

void UQMeleeAttackBase::InitializeAttack(AQWeapon* weapon) {}

void UQMeleeAttackBase::StartAttack(AQWeapon* weapon, EQFireInputType fireType) { OnAttackStarted(weapon); }

void UQMeleeAttackBase::EndAttack(AQWeapon* weapon) { OnAttackEnded(weapon); }

bool UQMeleeAttackBase::TickAttack(float deltaTime, AQPawn* pawn, TArray<FHitResult>& outHits) { return true; }

bool UQMeleeAttackBase::TickAttackFromScript(float deltaTime, AQPawn* fromPawn, FHitResult& hitResult)
{
    TArray<FHitResult> hits;
    const bool result = TickAttack(deltaTime, fromPawn, hits);
    if (result && hits.Num() > 0) hitResult = hits[0];
    return result;
}

float UQMeleeAttackBase::GetDamage(float baseDamage, bool limbHit) const { return baseDamage * GetDamageModifier(); }
float UQMeleeAttackBase::GetStabilityDamage(float baseDamage) const { return baseDamage * GetStabilityDamageModifier(); }
float UQMeleeAttackBase::GetMaxDamage(float baseDamage) const { return GetDamage(baseDamage, false); }
float UQMeleeAttackBase::GetMaxStabilityDamage(float baseDamage) const { return GetStabilityDamage(baseDamage); }

// Until the melee component's rows are here, the values stay at their defaults.
bool UQMeleeAttackBase::GetStopOnFirstHit() const { return true; }
float UQMeleeAttackBase::GetDamageReductionPerHit() const { return 0.0f; }
float UQMeleeAttackBase::GetStabilityDamageReductionPerHit() const { return 0.0f; }
float UQMeleeAttackBase::GetViewDirectionImpactOnNormal() const { return 1.0f; }
float UQMeleeAttackBase::GetOnDeathViewDirectionImpact() const { return 0.0f; }
float UQMeleeAttackBase::GetMovementSlowdownDelay() const { return 0.0f; }
float UQMeleeAttackBase::GetMovementSlowdownFactor() const { return 0.0f; }
float UQMeleeAttackBase::GetMovementSlowdownDuration() const { return 0.0f; }
float UQMeleeAttackBase::GetWeaponLength() const { return 1.0f; }
float UQMeleeAttackBase::GetWeaponWidth() const { return 0.0f; }
float UQMeleeAttackBase::GetLimbDamageModifier() const { return 1.0f; }
const FQMeleeAttackSound* UQMeleeAttackBase::GetStartAttackSound() const { return nullptr; }
const FQMeleeAttackSound* UQMeleeAttackBase::GetHitEnemySound() const { return nullptr; }
float UQMeleeAttackBase::GetVoiceLineDelay() const { return -1.0f; }
UCurveFloat* UQMeleeAttackBase::GetDamageCurve() const { return nullptr; }
float UQMeleeAttackBase::GetInverseAttackSpeed() const { return 1.0f; }
float UQMeleeAttackBase::GetDamageModifier() const { return 1.0f; }
float UQMeleeAttackBase::GetStabilityDamageModifier() const { return 1.0f; }
float UQMeleeAttackBase::GetRetriggerScale() const { return 1.0f; }
const FQVelocityOverrideData* UQMeleeAttackBase::GetVelocityOverride() const { return nullptr; }
bool UQMeleeAttackBase::GetIgnoreWorldGeometry() const { return false; }
