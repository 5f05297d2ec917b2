// FQInvItemRepData: the record of one item stack as it travels: in the inventory's replicated array,
// in pickups, containers, merchant slots and loot definitions, in server calls and in the character
// profile. Item objects fill and read it; the inventory itself only sets the unique id and the count.
//
// On the wire it is compact (NetSerialize): the item class, one byte that says which fields differ
// from their defaults, then only those fields. A receiver resets every field it is not sent.
#pragma once

#include "Core/Strings/Text.h"
#include "CoreUObject/SubclassOf.h"
#include "Inventory/QInventoryWeaponMod.h"
#include "Inventory/QItemRarity.h"
#include "Net/FastArraySerializer.h"
#include "RPG/QFeatConfigSet.h"

class UPackageMap;
class UQInventoryItem;

struct FQInvItemRepData : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQInvItemRepData, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    // The item class when it is a live item class, else null.
    UClass* GetItemBlueprint() const;

    // ---- network form ----------------------------------------------------------------------
    // Saves or loads the compact form. Returns whether every object reference (the class, the
    // modifications' classes) resolved; a stream that lies (a count beyond what is left) sets the
    // archive's error, is logged and leaves the record at its defaults.
    bool NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess);
    // The class and every modification's class are null or live objects.
    bool CheckIntegrity() const;

    // Which fields follow the class reference (the flags byte).
    enum ENetFields : uint8
    {
        NetField_UniqueID = 1 << 0,
        NetField_Count = 1 << 1,
        NetField_Ammo = 1 << 2,
        NetField_LevelAndRarity = 1 << 3,
        NetField_Durability = 1 << 4,
        NetField_MaterialVariation = 1 << 5,
        NetField_FeatConfigs = 1 << 6,
        NetField_WeaponMods = 1 << 7,
    };
    // The modification count travels as one byte: more are not sent.
    static constexpr int32 MaxNetWeaponMods = 255;
    // A durability this close to whole is not sent.
    static constexpr float DurabilityTolerance = 1e-8f;

    // The fields of the flags byte that differ from their defaults.
    uint8 GetNetFields() const;
    // Every field the flags byte covers back to its default.
    void ResetNetFields(uint8 fieldsToKeep);

    uint16 m_uniqueItemID = 0;  // 0: not assigned yet
    uint16 m_itemCount = 1;
    int16 m_ammoInMagazine = -1;  // -1: not recorded
    uint16 m_itemLevel = 0;       // weapons; 0: none
    EQItemRarity m_itemRarity = QIR_None;
    float m_currentDurability = 1.0f;  // fraction of the maximum (weapons)
    FName m_materialVariation;
    TArray<FQInventoryWeaponMod> m_weaponMods;
    FQS_FeatConfigSet m_featConfigs;
    TSubclassOf<UQInventoryItem> m_itemBlueprintAsset;
    FText m_itemDisplayName;  // filled locally where needed; never sent nor saved
};

namespace UE::QInventory
{
// An object reference on the wire as the item records send it (class of the reference: UClass).
// Loading: anything but a class reads as null. Returns whether the reference resolved (a null
// reference counts as resolved); r_bPresent: the reference was not the null reference.
bool SerializeClassReference(FArchive& ar, UPackageMap* map, UClass*& r_class, bool& r_bPresent);
// A feat configuration list on the wire: an int32 count, then each value in its own form. A count
// below zero or beyond what the stream holds sets the archive's error.
void SerializeFeatConfigs(FArchive& ar, TArray<FQS_FeatConfigValue>& r_configs, const char* context);
// A rarity as one byte; a byte past QIR_None is logged and read as QIR_None.
void SerializeRarity(FArchive& ar, EQItemRarity& r_rarity, const char* context);
// One line per malformed record, limited so a peer can not fill the log.
void LogMalformedRecord(const char* context, const FString& what);
// The lines above are limited process-wide; a test that expects one starts a fresh window.
void ResetMalformedRecordLogLimit();
}
