// UQWeaponComponentDurability: a weapon's wear. The weapon item stores the durability as a fraction
// of the maximum; the component turns it into points and answers the repair questions. So far what
// the weapon asks of it: maximum and current durability, the repair resource and time, its
// attributes and card entries. Wear per hit, durability states and the repair itself come with the
// durability component.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Weapons/Components/QWeaponComponent.h"

class UQInventoryItem;

class UQWeaponComponentDurability : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentDurability, UQWeaponComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Below this many points a weapon is broken.
    static constexpr float BrokenDurability = 0.5f;

    // DurableWeaponMaxDurability on attributes [opt], else on the weapon's; m_baseMaxDurability
    // without either (or without the attribute).
    float CalculateMaxDurability(const UQGameplayAttributeComponent* attributes) const;
    // Maximum durability x the item's fraction (1 without item).
    float CalcCurrentDurability() const;
    float GetDurabilityFraction() const;
    // m_repairTime after DurableWeaponRepairTime on attributes [opt], else through the weapon.
    float CalcRepairTime(const UQGameplayAttributeComponent* attributes) const;
    // m_repairResource, else the inventory's default repair resource; null.
    UClass* GetRepairResource() const;
    // The item's fraction changed (the durability states follow with the durability component).
    void HandleChangedDurability(bool displayWarning) {}

    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;
    // MaxDurabilityStat and RepairTimeStat.
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const override;

    float m_repairTime = 5.0f;          // seconds
    float m_baseMaxDurability = 100.0f;  // points
    TSubclassOf<UQInventoryItem> m_repairResource;
};
