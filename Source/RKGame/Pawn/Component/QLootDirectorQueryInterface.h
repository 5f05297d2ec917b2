// IQLootDirectorQueryInterface: what the loot director asks of its player (health, health packs,
// ammunition, class, carried and equipped items). The player pawn answers; the director holds no game
// data of its own, so a stand-in can answer in its place. Plain native interface, not reflected.
#pragma once

#include "Core/CoreMinimal.h"

class UClass;

class IQLootDirectorQueryInterface
{
public:
    virtual ~IQLootDirectorQueryInterface() = default;

    // Current health over maximum health; 1 when the maximum is 0.
    virtual float GetHealthPercentage() const = 0;
    // Health-pack items the player carries.
    virtual int32 GetHealthPackCount() const = 0;
    // The health-pack item class [opt].
    virtual UClass* GetHealthItemClass() const = 0;
    // [out] ammunition of the type (an ammunition item's m_itemName) held for the first weapon that
    // uses it, and the most that can be held; 0 and 0 when no weapon uses it.
    virtual void GetAmmo(FName ammoTypeName, int32& r_current, int32& r_maximum) const = 0;
    // The character class name; None without one.
    virtual FName GetPlayerClassName() const = 0;
    // An item of that m_itemName and rarity (EQLootRarity) is carried.
    virtual bool HasItem(FName itemName, uint8 rarity) const = 0;
    // One of the equipped items has that m_itemName.
    virtual bool IsItemEquipped(FName itemName) const = 0;
};
