// AQWeapon: a held weapon, ranged or melee. So far what its pawn asks of it: whether it can aim, its
// muzzle, its busy states (melee attacking, reloading, shooting), the reload start, the aiming-changed
// event, and its share of gameplay contexts and attribute queries. Firing, ammunition and melee come
// with the weapons area.
#pragma once

#include "Inventory/QEquippableActor.h"

class QGameplayContextInformation;
class UActorComponent;
class UQWeaponComponentMelee;

class AQWeapon : public AQEquippableActor
{
    DECLARE_CLASS(AQWeapon, AQEquippableActor)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- state the pawn reads --------------------------------------------------------------
    virtual bool CanAim() const { return m_canAim; }
    // The muzzle's location and direction; the actor's own without a muzzle.
    virtual void GetMuzzleOrigin(FVector& r_location, FRotator& r_rotation) const;
    virtual bool IsMeleeAttacking() const { return m_isMeleeAttacking; }
    virtual bool IsReloading() const { return m_isReloading; }
    virtual bool IsShooting() const { return m_isShooting; }
    // The active shooting component, or null for a weapon that does not shoot.
    virtual UActorComponent* GetActiveShootingComponent() const { return m_activeShootingComponent; }
    // The active melee component, or null for a weapon without melee attacks.
    virtual UQWeaponComponentMelee* GetActiveMeleeComponent() const { return m_activeMeleeComponent; }

    // ---- requests from the pawn ------------------------------------------------------------
    // Asks the ammunition to reload.
    virtual void StartReload(bool fromInput);
    // Script event: the holder started or stopped aiming (owning machine only).
    virtual void OnAimingChanged(bool aiming) { m_lastAimingEvent = aiming ? 1 : 0; }
    // Whether the weapon is damaged and may be repaired now (ignoreResources: without asking for the
    // repair resource). Durability comes with the weapons area.
    virtual bool CanBeRepaired(bool ignoreResources) const { return m_canBeRepaired; }
    // Script event: switch to the weapon's next shooting component.
    virtual void ActivateNextShootingComponent() {}

    // ---- gameplay data ---------------------------------------------------------------------
    // Adds the weapon's values under subKey (MainHand, OffHand). Nothing yet: the weapon's values come
    // with the weapons area.
    virtual void AddGameplayConextInfo(QGameplayContextInformation& context, FName roleName, FName subKey, bool flag) const {}
    // Adjusts value by the attribute over the holder's attribute component (and, later, the weapon's).
    virtual void GetGameplayAttributeValue(FName attributeName, const QGameplayContextInformation* context, float& inOutValue) const;

    bool m_canAim = true;
    bool m_isMeleeAttacking = false;
    bool m_isReloading = false;
    bool m_isShooting = false;
    bool m_canBeRepaired = false;
    UActorComponent* m_activeShootingComponent = nullptr;  // owned by this weapon
    UQWeaponComponentMelee* m_activeMeleeComponent = nullptr;  // owned by this weapon
    int32 m_reloadRequests = 0;   // reloads asked for since spawn
    int32 m_lastAimingEvent = -1; // -1 none, else the last aiming-changed value
};
