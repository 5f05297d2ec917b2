/*
 * Settles each hit against the armour before the inherited health sees it, and brings the armour
 * into line when the owner dies. TakeDamage tells the base class through applyDamage whether the
 * health may change, and the death methods write the armour before or after the inherited call,
 * depending on whether a refused death should keep it.
 */
#include "Pawn/Component/QHealthArmorComponent.h"

#include "Engine/Actor.h"
#include "GameFramework/DamageEvents.h"
#include "Net/UnrealNetwork.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQHealthArmorComponent, "/Script/RKGame", CLASS_None)

void UQHealthArmorComponent::DeclareReflection(FClassBuilder& c)
{
    using T = UQHealthArmorComponent;
    c.Property("m_armor", &T::m_armor, CPF_Net | CPF_Transient).RepNotify("OnRep_Armor");
    c.Property("m_armorMax", &T::m_armorMax, CPF_Edit | CPF_Net).RepNotify("OnRep_Armor");
    c.Function("OnRep_Armor", &T::OnRep_Armor);
    c.Function("RestoreArmor", &T::RestoreArmor, FUNC_BlueprintCallable);
    c.Function("SetArmor", &T::SetArmor, FUNC_BlueprintCallable);
    c.Function("SetArmorMax", &T::SetArmorMax, FUNC_BlueprintCallable);
}

void UQHealthArmorComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(UQHealthArmorComponent, m_armor);
    DOREPLIFETIME(UQHealthArmorComponent, m_armorMax);
}

void UQHealthArmorComponent::TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser)
{
    // The negated test also refuses a NaN. A negative amount would otherwise add to the armour
    // below.
    if (!(damage > 0.0f))
    {
        UE_LOG(LogQPawn, Warning, "UQHealthArmorComponent::TakeDamage: <= 0 damage specified, ignoring");
        return;
    }
    const UClass* typeClass = damageEvent.DamageTypeClass.Get();
    if (!typeClass || !typeClass->IsChildOf(UDamageType::StaticClass()) || !typeClass->GetDefaultObject())
    {
        UE_LOG(LogQPawn, Warning, "UQHealthArmorComponent::TakeDamage: null damageType specified, ignoring");
        return;
    }
    float passed = damage;
    bool applyDamage = false;
    // With 30 armour, a hit of 50 empties it and passes on 20 for the health. A hit of exactly 30
    // also empties it but passes on 30 with applyDamage false, so the health stays.
    if (damage > m_armor)
    {
        passed = damage - m_armor;
        m_armor = 0.0f;
        applyDamage = true;
    }
    else
    {
        m_armor -= damage;
    }
    UQHealthComponent::TakeDamage(passed, damageEvent, eventInstigator, damageCauser, applyDamage);
}

void UQHealthArmorComponent::FellOutOfWorld(const UDamageType& damageType)
{
    const AActor* owner = GetOwner();
    // Super ends in the virtual Die, whose override below sets the armour to 0 once the death is
    // accepted; until then it stands at -1.
    if (!m_isDying && owner && owner->HasAuthority()) m_armor = -1.0f;
    Super::FellOutOfWorld(damageType);
}

void UQHealthArmorComponent::KilledBy(APawn* instigator)
{
    // Cleared before the inherited call, so the armour is gone even if Die then refuses the death.
    m_armor = 0.0f;
    Super::KilledBy(instigator);
}

bool UQHealthArmorComponent::Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser)
{
    // A refused death, such as one the game mode prevents, leaves the armour as it was.
    if (!Super::Die(killingDamage, damageEvent, killer, damageCauser)) return false;
    m_armor = 0.0f;
    return true;
}

void UQHealthArmorComponent::RestoreArmor()
{
    m_armor = m_armorMax > 0.0f ? m_armorMax : 0.0f;
}

void UQHealthArmorComponent::SetArmor(float value)
{
    m_armor = value > 0.0f ? value : 0.0f;
}

void UQHealthArmorComponent::SetArmorMax(float value)
{
    // Lowering the maximum does not cut the armour already held.
    m_armorMax = value > 0.0f ? value : 0.0f;
}

void UQHealthArmorComponent::OnRep_Armor()
{
    // When only the armour changed, m_health equals m_oldHealth, so no loss is broadcast, but the
    // health listeners still hear the unchanged health.
    OnRep_Health();
}
