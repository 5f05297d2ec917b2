#include "Weapons/Components/QWeaponComponentAmmo.h"

#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayNames.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQWeaponComponentAmmo, "/Script/RKGame", CLASS_None)

void UQWeaponComponentAmmo::DeclareReflection(FClassBuilder& c)
{
    using T = UQWeaponComponentAmmo;
    c.Config("Weapon");
    c.Property("m_maxAmmoPerMagazine", &T::m_maxAmmoPerMagazine, CPF_Edit);
    c.Property("m_reloadTime", &T::m_reloadTime, CPF_Edit);
}

int32 UQWeaponComponentAmmo::GetAmmoInReserve() const
{
    const AQWeapon* weapon = GetOwningWeapon();
    const UQInventoryItem_Weapon* item = weapon ? Cast<UQInventoryItem_Weapon>(weapon->GetInventoryItem()) : nullptr;
    return item ? item->GetAmmoItemCount() : 0;
}

void UQWeaponComponentAmmo::StartReload(bool queued)
{
    if (m_isReloading || GetAmmoInReserve() <= 0) return;
    const AQWeapon* weapon = GetOwningWeapon();
    if (weapon && m_ammoInMagazine >= weapon->GetMaxAmmoInMagazine()) return;
    m_isReloading = true;
    ++m_reloadStarts;
}

void UQWeaponComponentAmmo::RegisterAttributes(UQGameplayAttributeComponent* attributeComponent)
{
    if (!ensure(attributeComponent)) return;
    using namespace QGameplayNames;
    for (const FName& name : {AmmoWeaponMaxAmmoPerMagazine, AmmoWeaponReloadTime, AmmoWeaponPrepareReloadTime, AmmoWeaponFinishReloadTime})
        attributeComponent->AddAttribute(name, 0.0f);
}

void UQWeaponComponentAmmo::GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent,
                                               const UQInventoryItem_Weapon* weaponItem, const UObject* contextObject) const
{
    float reloadTime = m_reloadTime;
    float magazine = static_cast<float>(m_maxAmmoPerMagazine);
    if (attributeComponent)
    {
        attributeComponent->AdjustValueByAttributeQuery(QGameplayNames::AmmoWeaponReloadTime, nullptr, reloadTime);
        attributeComponent->AdjustValueByAttributeQuery(QGameplayNames::AmmoWeaponMaxAmmoPerMagazine, nullptr, magazine);
    }
    r_stats.Add(FName("ReloadSpeedStat"), FText::FromString(FString::Printf("%.01f", reloadTime)));
    r_stats.Add(FName("MagazineSizeStat"), FText::FromString(FString::Printf("%d", FMath::IsFinite(magazine) ? static_cast<int32>(magazine) : 0)));
}
