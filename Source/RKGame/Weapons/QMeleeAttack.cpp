#include "Weapons/QMeleeAttack.h"

#include "Engine/Curves/CurveFloat.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_ENUM(QE_MeleeAttackType, "/Script/RKGame", QMT_Curve, QMT_StraightLine, QMT_MAX)
IMPLEMENT_CLASS(UQMeleeAttack, "/Script/RKGame", CLASS_None)

UQMeleeAttack::UQMeleeAttack(const FObjectInitializer& init) : Super(init)
{
    m_damagedActors.Reserve(3);
}

void UQMeleeAttack::DeclareReflection(FClassBuilder& c)
{
    using T = UQMeleeAttack;
    c.Config("Game");
    constexpr EPropertyFlags editable = CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly;
    c.Property("m_ignorePawnPitch", &T::m_ignorePawnPitch, editable);
    c.Property("m_traceType", &T::m_traceType, editable);
    c.Property("m_repeatingAttack", &T::m_repeatingAttack, editable);
    c.Property("m_startingAngle", &T::m_startingAngle, editable);
    c.Property("m_endAngle", &T::m_endAngle, editable);
    c.Property("m_numberOfSegments", &T::m_numberOfSegments, editable);
    c.Property("m_weaponLengthModifier", &T::m_weaponLengthModifier, editable);
    c.Property("m_offset", &T::m_offset, editable);
    c.Property("m_rotation", &T::m_rotation, editable);
    c.Property("m_useCamSocketForPawnTransform", &T::m_useCamSocketForPawnTransform, editable);
    c.Property("m_velocityCurve", &T::m_velocityCurve, editable);
    c.Property("m_retriggerIgnoreTime", &T::m_retriggerIgnoreTime, editable | CPF_Config);
    c.Property("m_retriggerWindowDuration", &T::m_retriggerWindowDuration, editable);
    c.Property("m_interruptWindowDuration", &T::m_interruptWindowDuration, editable);
    c.Property("m_damagedActors", &T::m_damagedActors, CPF_Transient);
    c.Function("GetWeapon", &T::GetWeapon, FUNC_BlueprintCallable | FUNC_BlueprintPure);
    c.ScriptEvent("PreventProcessHitResult");
}

void UQMeleeAttack::InitializeAttack(AQWeapon* weapon) {}
void UQMeleeAttack::StartAttack(AQWeapon* weapon, EQFireInputType fireType) { OnAttackStarted(weapon); }
void UQMeleeAttack::EndAttack(AQWeapon* weapon) { OnAttackEnded(weapon); }
bool UQMeleeAttack::TickAttack(float deltaTime, AQPawn* pawn, TArray<FHitResult>& outHits)
{
    m_elapsedTime += deltaTime;
    return true;
}
float UQMeleeAttack::GetDamage(float baseDamage, bool limbHit) const { return baseDamage; }
float UQMeleeAttack::GetStabilityDamage(float baseDamage) const { return baseDamage; }
float UQMeleeAttack::GetMaxDamage(float baseDamage) const { return baseDamage; }
AQWeapon* UQMeleeAttack::GetWeapon() const { return nullptr; }
FVector UQMeleeAttack::GetDeathImpactDirection() const { return FVector::ZeroVector; }
FTransform UQMeleeAttack::GetWorldAttackTransform(const AQPawn& pawn, FRotator* outPawnRotation) const { return m_localAttackTransform; }
float UQMeleeAttack::GetSwingAngle(float curveTime) const { return m_startingAngle; }
