#include "Inventory/QInventoryItem_ModdedWeapon.h"

#include "RKGameModule.h"
#include "Weapons/Components/QWeaponComponentModdable.h"
#include "Weapons/Mods/QWeaponModification.h"
#include "Weapons/QWeapon.h"

IMPLEMENT_CLASS(UQInventoryItem_ModdedWeapon, "/Script/RKGame", CLASS_None)

void UQInventoryItem_ModdedWeapon::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_modSetup", &UQInventoryItem_ModdedWeapon::m_modSetup, CPF_Edit | CPF_SaveGame);
}

void UQInventoryItem_ModdedWeapon::SaveWeaponMods(const UQWeaponComponentModdable* component, bool force)
{
    if (!component) return;
    const AActor* owner = component->GetOwner();
    if (!force && !(owner && owner->HasAuthority())) return;
    m_modSetup.Reset();
    for (const FQS_WeaponModSlot& slot : component->GetSlots())
    {
        FQInventoryWeaponMod& record = m_modSetup.Emplace_GetRef();
        if (const UQWeaponModification* mod = slot.m_appliedModification) record = mod->m_modStats;
        // a mod a script mounted has no record of its own: without these the item would forget it
        if (!record.m_weaponModBlueprint.Get()) record.m_weaponModBlueprint = slot.m_appliedModBlueprint.Get();
        if (record.m_modSlot.IsNone()) record.m_modSlot = slot.m_slotName;
    }
}

void UQInventoryItem_ModdedWeapon::ApplyItemConfiguration(AQWeapon* weapon)
{
    UQWeaponComponentModdable* component = weapon ? weapon->m_moddableComponent : nullptr;
    if (!component) return;
    if (!weapon->HasAuthority())
    {
        component->MarkModificationsDirty(true);
        return;
    }
    component->SuspendModificationUpdates();
    // a copy: mounting may save the slots back into m_modSetup
    const TArray<FQInventoryWeaponMod> records = m_modSetup;
    for (const FQInventoryWeaponMod& record : records)
    {
        UClass* modClass = record.m_weaponModBlueprint.Get();
        if (!modClass) component->RemoveModFromSlotOnServer(record.m_modSlot);
        else component->AddModFromBlueprint(record);  // false, quietly, for a mod the weapon does not take
    }
    component->MarkModificationsDirty(true);
}

void UQInventoryItem_ModdedWeapon::LoadModSetup(const TArray<FQInventoryWeaponMod>& records)
{
    m_modSetup.Reset();
    for (const FQInventoryWeaponMod& record : records)
    {
        if (m_modSetup.Num() >= MaxModRecords)
        {
            UE_LOG(LogQInventory, Warning, "UQInventoryItem_ModdedWeapon::LoadModSetup: %d mod records for %s, more than %d; the rest are dropped", records.Num(),
                   *GetName(), MaxModRecords);
            break;
        }
        m_modSetup.Add(record);
    }
}
