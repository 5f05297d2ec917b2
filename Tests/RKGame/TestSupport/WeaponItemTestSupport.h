// What the weapon item tests share: feat configuration tables of their own (a rarity's ranges, kept
// rooted while the owner lives), mod records of a slot, weapon items of a weapon class and their
// records as a pickup or a profile carries them.
#pragma once

#include "CoreUObject/Package.h"
#include "CoreUObject/UObjectGlobals.h"
#include "DataTable/QDataTable.h"
#include "Inventory/QInvItemRepData.h"
#include "Inventory/QInventoryItem_Weapon.h"
#include "Inventory/QInventoryWeaponMod.h"
#include "Inventory/QInventoryWeaponType.h"
#include "RPG/QFeatConfigsDataTableRow.h"
#include "Weapons/Mods/QWeaponModification.h"

#include <initializer_list>
#include <utility>

// Configuration tables (rows name=value: a number, a range low:high or a text) that stay rooted until
// the owner goes.
class FFeatConfigTables
{
public:
    FFeatConfigTables() = default;
    FFeatConfigTables(const FFeatConfigTables&) = delete;
    FFeatConfigTables& operator=(const FFeatConfigTables&) = delete;
    ~FFeatConfigTables() { Release(); }

    UQDataTable* Table(std::initializer_list<std::pair<const char*, const char*>> rows)
    {
        UQDataTable* table = NewObject<UQDataTable>(GetTransientPackage());
        table->AddToRoot();
        m_tables.Add(table);
        table->SetRowStruct(FQS_FeatConfigsDataTableRow::StaticStruct());
        for (const auto& [name, value] : rows)
        {
            FQS_FeatConfigsDataTableRow row;
            row.m_value = FString(value);
            table->AddRow(FName(name), row);
        }
        return table;
    }
    // Lets the tables go (before the owner does, when a test tears its world down first).
    void Release()
    {
        for (UObject* table : m_tables) table->RemoveFromRoot();
        m_tables.Reset();
    }

    static FQItemRarityConfig Config(EQItemRarity rarity, UQDataTable* table)
    {
        FQItemRarityConfig config;
        config.m_rarityLevel = rarity;
        config.m_featConfigsDataTable = table;
        return config;
    }

private:
    TArray<UObject*> m_tables;
};

// The mod record of a slot: its class (none: a free slot) and rarity.
inline FQInventoryWeaponMod MakeWeaponModEntry(const char* slot, UClass* modClass, EQItemRarity rarity = QIR_Common)
{
    FQInventoryWeaponMod entry;
    entry.m_modSlot = FName(slot);
    entry.m_weaponModBlueprint = modClass;
    entry.m_itemRarity = rarity;
    return entry;
}

// A weapon item of type T in outer for the weapon class, a stack of one, with the rarity and the kind
// of weapon the item says it is.
template <typename T>
T* MakeWeaponItem(UObject* outer, UClass* weaponClass, EQItemRarity rarity, QE_InventoryWeaponType type = QIWT_Melee)
{
    T* item = NewObject<T>(outer);
    item->m_activeItemActor = weaponClass;
    item->m_weaponRarity = rarity;
    item->m_inventoryWeaponType = type;
    item->m_itemCount = 1;
    return item;
}

// The record of a weapon item class as a pickup or a profile carries it.
inline FQInvItemRepData MakeWeaponRecord(UClass* itemClass, EQItemRarity rarity, const TArray<FQInventoryWeaponMod>& mods = {}, FName variation = NAME_None,
                                         uint16 level = 0)
{
    FQInvItemRepData record;
    record.m_itemBlueprintAsset = itemClass;
    record.m_itemRarity = rarity;
    record.m_materialVariation = variation;
    record.m_itemLevel = level;
    record.m_weaponMods = mods;
    return record;
}
