// UQWeaponComponentShooting: the part of a weapon that fires. So far what the weapon asks of it: a
// begin of shooting that records the shot request, whether it shoots, its stop, the reserve its
// ammunition reports, the refire interval the aiming rule reads, the reload cancel, its attributes and
// the queue's shoot action. Fire modes, traces, recoil and the shot reports come with the shooting
// component.
#pragma once

#include "Weapons/Components/QWeaponComponent.h"
#include "Weapons/QFireInputType.h"

class UQWeaponComponentAmmo;

class UQWeaponComponentShooting : public UQWeaponComponent
{
    DECLARE_CLASS(UQWeaponComponentShooting, UQWeaponComponent)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // Starts shooting numberOfShots (0: the fire mode's count) with the input.
    virtual void BeginShooting(int32 randomSeed, int32 numberOfShots, EQFireInputType fireInput);
    virtual void StopShooting() { m_isShooting = false; }
    bool IsShooting() const { return m_isShooting; }
    // Whether the refire interval since the last shot has passed (true before the first).
    bool IsPastRefireInterval() const;
    virtual bool CanFireDuringReload() const { return false; }
    // The weapon's ammunition component, or null.
    UQWeaponComponentAmmo* GetAmmoComponent() const;
    // The reserve the ammunition reports; 0 without it.
    int32 GetAmmoInReserve() const;
    void CancelReload();

    void RegisterAttributes(UQGameplayAttributeComponent* attributeComponent) override;

    // The queue's shoot action (type 2): BeginShooting(m_param3, m_param2, m_param1).
    bool CanExecuteQueuedAction(EQQueuedActionType type) const override { return type == QQA_Shoot; }
    int32 ExecuteQueuedAction(const FQQueuedAction& action) override;

    float m_refireInterval = 0.0f;  // seconds between shots
    int32 GetShotRequests() const { return m_shotRequests; }
    EQFireInputType GetLastFireInput() const { return m_lastFireInput; }

protected:
    bool m_isShooting = false;
    float m_lastShotTime = -1.0f;  // world seconds; negative before the first shot
    int32 m_shotRequests = 0;
    EQFireInputType m_lastFireInput = QFT_Primary;
};
