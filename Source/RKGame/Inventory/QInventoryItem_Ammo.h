// UQInventoryItem_Ammo: the ammunition of a kind of weapon; its stack is the reserve the weapon
// reloads from. How much a stack may hold grows with the pawn's ammunition bonus.
#pragma once

#include "Inventory/QInventoryItem.h"

enum class EQAmmoTypes : uint8
{
    None,
    Pistol,
    Shotgun,
    Rifle,
    Arrows,
    Special,
};
DECLARE_ENUM(EQAmmoTypes)

class UQInventoryItem_Ammo : public UQInventoryItem
{
    DECLARE_CLASS(UQInventoryItem_Ammo, UQInventoryItem)

public:
    explicit UQInventoryItem_Ammo(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // m_maximumAmmo raised by the owning pawn's PawnMaxAmmoBonus (context AmmoType = m_itemName),
    // rounded to the nearest whole number and kept within int32.
    int32 GetMaximumItemCount() const override;
    // The base text, then the largest stack.
    FString GetItemInfoText(const UWorld* world, float sellFactor, float buyFactor) const override;

    static const FName MaxAmmoAttribute;
    static const FName AmmoTypeContextKey;

    int32 m_maximumAmmo = 100;  // the largest stack before attributes
    EQAmmoTypes m_ammoType = EQAmmoTypes::None;
};
