#include "Components/QStabilityComponent.h"

#include "Engine/Actor.h"
#include "GameFramework/DamageType.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQStabilityComponent, "/Script/RKGame", CLASS_None)

void UQStabilityComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_levels", &UQStabilityComponent::m_levels, CPF_Edit);
    c.Function("GetStability", &UQStabilityComponent::GetStability, FUNC_BlueprintCallable);
    c.Function("GetStabilityLevel", &UQStabilityComponent::GetStabilityLevel, FUNC_BlueprintCallable);
    c.Function("GetMaxStability", &UQStabilityComponent::GetMaxStability, FUNC_BlueprintCallable);
    c.Function("GetMaxStabilityLevel", &UQStabilityComponent::GetMaxStabilityLevel, FUNC_BlueprintCallable);
    c.Function("SetStabilityAlpha", &UQStabilityComponent::SetStabilityAlpha, FUNC_BlueprintCallable);
}

float UQStabilityComponent::GetMaxStability() const
{
    return m_levels.IsEmpty() ? 0.0f : m_levels.Last();
}

int32 UQStabilityComponent::GetMaxStabilityLevel() const
{
    return m_levels.IsEmpty() ? 0 : m_levels.Num() - 1;
}

int32 UQStabilityComponent::GetLevelOf(float stability) const
{
    for (int32 i = 0; i < m_levels.Num(); ++i)
        if (stability <= m_levels[i]) return i;
    return m_levels.Num() - 1;
}

void UQStabilityComponent::GetStabilityLevelChange(float stabilityDamage, int32& outOldLevel, int32& outNewLevel) const
{
    outOldLevel = m_stabilityLevel;
    outNewLevel = GetLevelOf(FMath::Max(0.0f, m_stability - stabilityDamage));
}

bool UQStabilityComponent::TakeStabilityDamage(float stabilityDamage, const UDamageType* damageType)
{
    const int32 oldLevel = m_stabilityLevel;
    const float oldStability = m_stability;
    m_stability = FMath::Max(0.0f, m_stability - stabilityDamage);
    m_stabilityLevel = GetLevelOf(m_stability);
    UE_LOG(LogQStability, Verbose, "ReduceStability on %s -> stabilityDmg: %f, dmgType: %s, stability before/after: %f (%i) / %f (%i)",
           GetOwner() ? *GetOwner()->GetName() : "None", stabilityDamage, damageType ? *damageType->GetName() : "None", oldStability, oldLevel,
           m_stability, m_stabilityLevel);
    return m_stabilityLevel < oldLevel;
}

void UQStabilityComponent::SetStabilityAlpha(float alpha)
{
    m_stability = GetMaxStability() * alpha;
    m_stabilityLevel = GetLevelOf(m_stability);
}

void UQStabilityComponent::ResetToMaximum()
{
    m_stability = GetMaxStability();
    m_stabilityLevel = GetLevelOf(m_stability);
}

void UQStabilityComponent::OnRegister()
{
    ResetToMaximum();
    Super::OnRegister();
}

void UQStabilityComponent::Activate(bool bReset)
{
    ResetToMaximum();
    Super::Activate(bReset);
}
