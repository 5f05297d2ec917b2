// UQWeaponComponentAmmo: a weapon's magazine and its reload. So far what the weapon asks of it: the
// magazine count, the reserve (the weapon item's ammunition stack), whether it reloads, a reload
// start and cancel, its attributes and card entries. Timed reload stages, the inventory's ammunition
// and the replicated counters come with the ammunition component.
#pragma once

#include "Weapons/Components/QWeaponComponent.h"

class UQWeaponComponentAmmo : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentAmmo, UQWeaponComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    int32 GetAmmoInMagazine() const { return m_ammoInMagazine; }
    void SetAmmoInMagazine(int32 count) { m_ammoInMagazine = FMath::Max(0, count); }
    // The weapon item's ammunition stack; 0 without item.
    int32 GetAmmoInReserve() const;
    bool IsReloading() const { return m_isReloading; }
    // Starts a reload when the magazine is not full and there is a reserve.
    virtual void StartReload(bool queued);
    virtual void CancelReload() { m_isReloading = false; }
    int32 GetReloadStarts() const { return m_reloadStarts; }

    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;
    // ReloadSpeedStat and MagazineSizeStat.
    void GetWeaponCardStats(FQWeaponCardStats& r_stats, const UQGameplayAttributeComponent* attributeComponent, const UQInventoryItem_Weapon* weaponItem,
                            const UObject* contextObject) const override;

    int32 m_maxAmmoPerMagazine = 0;
    float m_reloadTime = 0.0f;  // seconds

protected:
    int32 m_ammoInMagazine = 0;
    bool m_isReloading = false;
    int32 m_reloadStarts = 0;
};
