/*
 * Ammunition as a stackable item whose limit is worked out anew on each call, so the card text and
 * any count check follow the pawn's current attributes.
 */
#include "Inventory/QInventoryItem_Ammo.h"

#include "Inventory/QInventoryItemLimits.h"

IMPLEMENT_CLASS(UQInventoryItem_Ammo, "/Script/RKGame", CLASS_None)
IMPLEMENT_ENUM(EQAmmoTypes, "/Script/RKGame", EQAmmoTypes::None, EQAmmoTypes::Pistol, EQAmmoTypes::Shotgun, EQAmmoTypes::Rifle, EQAmmoTypes::Arrows,
               EQAmmoTypes::Special)

const FName UQInventoryItem_Ammo::MaxAmmoAttribute("PawnMaxAmmoBonus");
const FName UQInventoryItem_Ammo::AmmoTypeContextKey("AmmoType");

UQInventoryItem_Ammo::UQInventoryItem_Ammo(const FObjectInitializer& init) : Super(init)
{
    m_isStackable = true;
    m_eventTrackerIconType = EEIT_Ammo;
    m_canBeQuickLooted = true;
    // This attribute scales looted amounts and is separate from MaxAmmoAttribute, which raises the
    // stack limit.
    m_amountIsModifiedByGameplayAttribute = FName("LootAmmoModifier");
}

void UQInventoryItem_Ammo::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_maximumAmmo", &UQInventoryItem_Ammo::m_maximumAmmo, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_ammoType", &UQInventoryItem_Ammo::m_ammoType, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
}

int32 UQInventoryItem_Ammo::GetMaximumItemCount() const
{
    // With m_maximumAmmo at 100, an attribute that adjusts it to 125.5 gives a limit of 126; an
    // item without an owning pawn stays at 100.
    return UE::QInventory::ScaledStackLimit(*this, m_maximumAmmo, MaxAmmoAttribute, AmmoTypeContextKey);
}

FString UQInventoryItem_Ammo::GetItemInfoText(const UWorld* world, float sellFactor, float buyFactor) const
{
    FString text = Super::GetItemInfoText(world, sellFactor, buyFactor);
    text += "\n";
    // The placeholder is replaced as plain text instead of being used as a format string, so a
    // translation that lacks it merely shows no number.
    text += NSLOCTEXT("QInventory", "MaxAmmoText", "Maximum Ammo: %d").ToString().Replace("%d", *FString::FromInt(GetMaximumItemCount()));
    return text;
}
