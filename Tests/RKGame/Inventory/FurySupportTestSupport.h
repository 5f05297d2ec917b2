// The support fury's test items: a bottle whose fire is recorded, and a support item that throws it.
// Registered once, in QEquippableActorFuryTest.cpp.
#pragma once

#include "Inventory/QEquippableActor_FurySupport.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Weapons/Components/QWeaponComponentThrowing.h"
#include "Weapons/QWeapon.h"

// A bottle: its fire is recorded; the test releases its throw.
class AQTestBottle : public AQWeapon
{
    DECLARE_CLASS(AQTestBottle, AQWeapon)
public:
    explicit AQTestBottle(const FObjectInitializer& init) : Super(init) { m_throwing = CreateDefaultSubobject<UQWeaponComponentThrowing>("Throwing"); }
    bool StartFire(EQFireInputType fireType, int32 numShots) override
    {
        m_fired.Add(fireType);
        return true;
    }
    UQWeaponComponentThrowing* m_throwing = nullptr;
    TArray<EQFireInputType> m_fired;
};

class UQTestBottleItem : public UQInventoryItem_Weapon
{
    DECLARE_CLASS(UQTestBottleItem, UQInventoryItem_Weapon)
public:
    explicit UQTestBottleItem(const FObjectInitializer& init) : Super(init)
    {
        m_activeItemActor = AQTestBottle::StaticClass();
        m_slotType = QIST_MainHand;
        m_isStackable = true;
    }
};

class AQTestSupport : public AQEquippableActor_FurySupport
{
    DECLARE_CLASS(AQTestSupport, AQEquippableActor_FurySupport)
public:
    explicit AQTestSupport(const FObjectInitializer& init) : Super(init) { m_bottleBlueprint = UQTestBottleItem::StaticClass(); }
};

class UQTestSupportItem : public UQInventoryItem_Equippable
{
    DECLARE_CLASS(UQTestSupportItem, UQInventoryItem_Equippable)
public:
    explicit UQTestSupportItem(const FObjectInitializer& init) : Super(init)
    {
        m_activeItemActor = AQTestSupport::StaticClass();
        m_slotType = QIST_Fury;
    }
};
