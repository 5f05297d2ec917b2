#include "Inventory/QInventoryItem_Weapon.h"

#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem_Ammo.h"
#include "Engine/SkeletalMesh.h"
#include "Weapons/Components/QWeaponComponentDurability.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQInventoryItem_Weapon, "/Script/RKGame", CLASS_None)

void UQInventoryItem_Weapon::DeclareReflection(FClassBuilder& c)
{
    using T = UQInventoryItem_Weapon;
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

bool UQInventoryItem_Weapon::GetItemLevel(int32& outLevel) const
{
    if (!m_hasLevelsAndRarity) return false;
    outLevel = m_itemLevel;
    return true;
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
