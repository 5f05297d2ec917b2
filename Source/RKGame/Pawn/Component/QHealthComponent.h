// UQHealthComponent: a pawn's health. So far the health and its previous value, the health-changed
// event, the setter the pawn uses to start at full health, and the dying flag that the game-wide
// damage rule reads; damage, regeneration and death come with the pawn components.
#pragma once

#include "Engine/ActorComponent.h"

class UDamageType;

DECLARE_MULTICAST_DELEGATE_OneParam(FQOnHealthChanged, float);

class UQHealthComponent : public UActorComponent
{
    DECLARE_CLASS(UQHealthComponent, UActorComponent)

public:
    explicit UQHealthComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    float GetHealth() const { return m_health; }
    // Sets health and previous health; broadcasts OnHealthChangedDelegate when the value changes.
    void SetHealth(float value);
    // The owner fell out of the world: damage and death of that kind come with the pawn components.
    virtual void OnOwnerFellOutOfWorld(const UDamageType& damageType) {}

    float m_health = 100.0f;     // replicated
    float m_oldHealth = 100.0f;  // health before the latest change
    bool m_isDying = false;      // set while the owner dies: no more damage
    FQOnHealthChanged OnHealthChangedDelegate;  // (new health)
};
