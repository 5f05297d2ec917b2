#include "Inventory/QInventoryItem_Weapon.h"

#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Engine/SkeletalMesh.h"
#include "Weapons/Components/QWeaponComponentDurability.h"
#include "RKGameModule.h"
#include "Weapons/QWeapon.h"
#include "Weapons/QWeaponPowerThresholdsDataTableRow.h"

IMPLEMENT_CLASS(UQInventoryItem_Weapon, "/Script/RKGame", CLASS_None)

void UQInventoryItem_Weapon::DeclareReflection(FClassBuilder& c)
{
    using T = UQInventoryItem_Weapon;
    c.Property("m_powerPointsTableRow", &T::m_powerPointsTableRow, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_nameColorThresholdsTableRow", &T::m_nameColorThresholdsTableRow, CPF_Edit | CPF_BlueprintVisible);
    c.Property("m_inventoryWeaponCategory", &T::m_inventoryWeaponCategory, CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly);
    c.Property("m_weaponRarity", &T::m_weaponRarity, CPF_Transient);
    c.Property("m_ammoItem", &T::m_ammoItem, CPF_Edit);
    c.Property("m_weaponUIDamageType", &T::m_weaponUIDamageType, CPF_Edit);
    c.Property("m_ammoInMagazine", &T::m_ammoInMagazine, CPF_SaveGame);
    c.Property("m_currentWeaponDurabilityPercentage", &T::m_currentWeaponDurabilityPercentage, CPF_SaveGame);
    c.Property("m_hasLevelsAndRarity", &T::m_hasLevelsAndRarity, CPF_Edit);
    c.Property("m_itemLevel", &T::m_itemLevel, CPF_SaveGame);
    c.Property("m_appearanceLevel", &T::m_appearanceLevel, CPF_SaveGame);
    c.Property("m_materialVariation", &T::m_materialVariation, CPF_SaveGame);
}

UQInventoryItem* UQInventoryItem_Weapon::GetAmmoInventoryItem() const
{
    const AQInventory* inventory = Cast<AQInventory>(GetOuter());
    return inventory && m_ammoItem.Get() ? inventory->GetInventoryItemByClass(m_ammoItem.Get()) : nullptr;
}

int32 UQInventoryItem_Weapon::GetAmmoItemCount() const
{
    const UQInventoryItem* ammo = GetAmmoInventoryItem();
    return ammo ? ammo->m_itemCount : 0;
}

void UQInventoryItem_Weapon::SetCurrentDurabilityPercentage(float fraction, bool displayWarning)
{
    const float clamped = FMath::IsNaN(fraction) ? 0.0f : FMath::Clamp(fraction, 0.0f, 1.0f);
    if (clamped == m_currentWeaponDurabilityPercentage) return;
    m_currentWeaponDurabilityPercentage = clamped;
    const AQWeapon* weapon = Cast<AQWeapon>(GetItemActor());
    if (UQWeaponComponentDurability* durability = weapon ? weapon->GetDurabilityComponent() : nullptr) durability->HandleChangedDurability(displayWarning);
}

int32 UQInventoryItem_Weapon::GetMaximumItemCount() const
{
    if (m_isStackable) return Super::GetMaximumItemCount();
    if (m_isHidden) return MAX_int32;
    if (const AQInventory* inventory = Cast<AQInventory>(GetOuter())) return inventory->GetMaximumWeaponCount();
    return 1;
}

bool UQInventoryItem_Weapon::GetItemLevel(int32& outLevel) const
{
    if (!m_hasLevelsAndRarity) return false;
    outLevel = m_itemLevel;
    return true;
}

int32 UQInventoryItem_Weapon::GetPowerValue() const
{
    if (m_powerPointsTableRow.IsNone()) return 0;
    const FQWeaponPowerThresholdsDataTableRow* row = FQWeaponPowerThresholdsDataTableRow::GetByName(m_powerPointsTableRow);
    if (!row)
    {
        UE_LOG(LogQInventory, Warning, "Power points row %s not found for weapon %s", *m_powerPointsTableRow.ToString(), *GetName());
        return 0;
    }
    // QIR_None is past the five tiers: no points
    return row->GetThreshold(static_cast<int32>(m_weaponRarity));
}

EQNameColor UQInventoryItem_Weapon::GetNameColor() const
{
    if (m_nameColorThresholdsTableRow.IsNone()) return QNC_White;
    const FQWeaponPowerThresholdsDataTableRow* row = FQWeaponPowerThresholdsDataTableRow::GetByName(m_nameColorThresholdsTableRow);
    if (!row)
    {
        UE_LOG(LogQInventory, Warning, "name color thresholds row %s not found for weapon %s", *m_nameColorThresholdsTableRow.ToString(), *GetName());
        return QNC_White;
    }
    const int32 power = GetPowerValue();
    if (power < row->m_tier2Points) return QNC_White;
    if (power < row->m_tier3Points) return QNC_Green;
    if (power < row->m_tier4Points) return QNC_Blue;
    if (power < row->m_tier5Points) return QNC_Purple;
    return QNC_Orange;
}

USkeletalMesh* UQInventoryItem_Weapon::CopyMaterialsToMesh(USkeletalMesh* mesh, const TArray<UMaterialInterface*>& materials) const
{
    if (!mesh) return nullptr;
    // the asset is shared by every weapon that shows it: the materials go on a copy
    USkeletalMesh* copy = NewObject<USkeletalMesh>(GetTransientPackage());
    copy->RefSkeleton = mesh->RefSkeleton;
    copy->Skeleton = mesh->Skeleton;
    copy->PhysicsAsset = mesh->PhysicsAsset;
    copy->Sockets = mesh->Sockets;
    copy->Materials = mesh->Materials;
    copy->ExplicitBounds = mesh->ExplicitBounds;
    for (int32 i = 0; i < materials.Num() && i < copy->Materials.Num(); ++i) copy->Materials[i].Material = materials[i];
    return copy;
}
