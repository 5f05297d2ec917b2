#include "Pawn/Component/QHealthComponent.h"

#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(UQHealthComponent, "/Script/RKGame", CLASS_None)

UQHealthComponent::UQHealthComponent(const FObjectInitializer& init) : Super(init)
{
}

void UQHealthComponent::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_health", &UQHealthComponent::m_health, CPF_Net);
    c.Property("m_oldHealth", &UQHealthComponent::m_oldHealth, CPF_Transient);
    c.Property("m_isDying", &UQHealthComponent::m_isDying, CPF_Transient);
}

void UQHealthComponent::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(UQHealthComponent, m_health);
}

void UQHealthComponent::SetHealth(float value)
{
    if (value == m_health && value == m_oldHealth) return;
    const bool changed = value != m_health;
    m_health = value;
    m_oldHealth = value;
    if (changed) OnHealthChangedDelegate.Broadcast(value);
}
