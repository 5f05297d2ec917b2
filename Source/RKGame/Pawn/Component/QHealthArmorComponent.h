// UQHealthArmorComponent: a health component with an armour pool that takes damage before the
// health (vehicles). A hit the armour holds shows its full damage and leaves the health alone; a
// larger one empties the armour and passes on what is left. The armour replicates beside the health.
#pragma once

#include "Pawn/Component/QHealthComponent.h"

class UQHealthArmorComponent : public UQHealthComponent
{
    DECLARE_CLASS(UQHealthArmorComponent, UQHealthComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;

    // The armour first; then the health intake with what the armour did not hold. A damage type that
    // is not the game's still uses up armour (the health intake refuses it afterwards).
    void TakeDamage(float damage, const FDamageEvent& damageEvent, AController* eventInstigator, AActor* damageCauser) override;
    using UQHealthComponent::TakeDamage;
    void FellOutOfWorld(const UDamageType& damageType) override;
    void KilledBy(APawn* instigator) override;
    bool Die(float killingDamage, const FDamageEvent& damageEvent, AController* killer, AActor* damageCauser) override;

    // The armour back to m_armorMax (0 when that is not positive).
    void RestoreArmor();
    // 0 for a value that is not positive; no upper clamp.
    void SetArmor(float value);
    void SetArmorMax(float value);
    float GetArmor() const { return m_armor; }
    // Runs exactly what OnRep_Health runs.
    void OnRep_Armor();

    float m_armor = 0.0f;     // replicated
    float m_armorMax = 0.0f;  // replicated
};
