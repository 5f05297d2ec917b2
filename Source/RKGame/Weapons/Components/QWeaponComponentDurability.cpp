#include "Weapons/Components/QWeaponComponentDurability.h"

#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Pawn/QPawn.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponentDurability, "/Script/RKGame", CLASS_None)

void UQWeaponComponentDurability::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentDurability;
    c.Config("Weapon");
    c.Property("m_repairTime", &T::m_repairTime, CPF_Edit);
    c.Property("m_baseMaxDurability", &T::m_baseMaxDurability, CPF_Edit);
    c.Property("m_repairResource", &T::m_repairResource, CPF_Edit);
    c.Function("CalcCurrentDurability", &T::CalcCurrentDurability, FUNC_BlueprintCallable);
}

float UQWeaponComponentDurability::CalculateMaxDurability(const UQGameplayAttributeComponent* attributes) const
{
    const AQWeapon* weapon = GetOwningWeapon();
    if (!attributes && weapon) attributes = weapon->m_gameplayAttributeComponent;
    float value = m_baseMaxDurability;
    if (!attributes || !attributes->QueryAttributeForValue(QGameplayNames::DurableWeaponMaxDurability, nullptr, value)) return m_baseMaxDurability;
    return value;
}

float UQWeaponComponentDurability::GetDurabilityFraction() const
{
    const AQWeapon* weapon = GetOwningWeapon();
    const UQInventoryItem_Weapon* item = weapon ? Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem()) : nullptr;
    return item ? item->GetCurrentDurability() : 1.0f;
}

float UQWeaponComponentDurability::CalcCurrentDurability() const
{
    return CalculateMaxDurability(nullptr) * GetDurabilityFraction();
}

float UQWeaponComponentDurability::CalcRepairTime(const UQGameplayAttributeComponent* attributes) const
{
    float value = m_repairTime;
    if (attributes)
        attributes->AdjustValueByAttributeQuery(QGameplayNames::DurableWeaponRepairTime, nullptr, value);
    else if (const AQWeapon* weapon = GetOwningWeapon())
        weapon->QueryAttribute(QGameplayNames::DurableWeaponRepairTime, nullptr, value);
    return value;
}

UClass* UQWeaponComponentDurability::GetRepairResource() const
{
    if (UClass* resource = m_repairResource.Get()) return resource;
    const AQPawn* pawn = GetOwningPawn();
    const AQInventory* inventory = pawn ? pawn->GetInventory() : nullptr;
    UClass* fallback = inventory ? inventory->m_defaultRepairResource.Get() : nullptr;
    return fallback && fallback->IsChildOf(UQInventoryItem::StaticClass()) ? fallback : nullptr;
}

void UQWeaponComponentDurability::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    if (!ensure(attributeComponent)) return;
    attributeComponent->AddAttribute(QGameplayNames::DurableWeaponMaxDurability, m_baseMaxDurability);
    attributeComponent->AddAttribute(QGameplayNames::DurableWeaponRepairTime, 0.0f);
}

void UQWeaponComponentDurability::GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                                     const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const
{
    const float maximum = CalculateMaxDurability(attributeComponent);
    r_stats.Add(FName("MaxDurabilityStat"), FText::FromString(FString::Printf("%d", static_cast<int32>(FMath::FloorToFloat(maximum + 0.5f)))));
    r_stats.Add(FName("RepairTimeStat"), FText::FromString(FString::Printf("%.01f", CalcRepairTime(attributeComponent))));
}
