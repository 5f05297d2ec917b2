/*
 * Turns one item record into a compact network form and back. A class reference goes first, then a
 * byte of field bits, then only the fields that differ from a fresh record; a null class ends the
 * record at once. GetNetFields chooses the bits when saving, and ResetNetFields clears whatever
 * the sender left out when loading. Counts are checked against the bytes left before arrays grow,
 * and a read that fails among the fields leaves an empty record. The helpers in UE::QInventory do
 * the class, feat and rarity parts and send their complaints through one shared log limiter.
 */
#include "Inventory/QInvItemRepData.h"

#include "Core/Platform/PlatformTime.h"
#include "Inventory/QInventoryItem.h"
#include "Net/NetLogLimiter.h"
#include "Net/NetSerialization.h"
#include "Net/PackageMap.h"
#include "RKGameModule.h"
#include "Weapons/Mods/QWeaponModification.h"

IMPLEMENT_STRUCT(FQInvItemRepData, "/Script/RKGame")

void FQInvItemRepData::DeclareReflection(FClassBuilder& c)
{
    using T = FQInvItemRepData;
    c.Property("m_uniqueItemID", &T::m_uniqueItemID, CPF_SaveGame);
    c.Property("m_itemCount", &T::m_itemCount, CPF_SaveGame);
    c.Property("m_ammoInMagazine", &T::m_ammoInMagazine, CPF_SaveGame);
    c.Property("m_itemLevel", &T::m_itemLevel, CPF_SaveGame);
    c.Property("m_itemRarity", &T::m_itemRarity, CPF_SaveGame);
    c.Property("m_currentDurability", &T::m_currentDurability, CPF_SaveGame);
    c.Property("m_materialVariation", &T::m_materialVariation, CPF_SaveGame);
    c.Property("m_weaponMods", &T::m_weaponMods, CPF_SaveGame);
    c.Property("m_featConfigs", &T::m_featConfigs, CPF_SaveGame);
    c.Property("m_itemBlueprintAsset", &T::m_itemBlueprintAsset, CPF_SaveGame);
    // Neither saved nor replicated, and NetSerialize does not carry it either, so each machine has
    // to fill it in for itself.
    c.Property("m_itemDisplayName", &T::m_itemDisplayName, CPF_Transient | CPF_NotReplicated);
}

UClass* FQInvItemRepData::GetItemBlueprint() const
{
    UClass* cls = m_itemBlueprintAsset.Get();
    return cls && !cls->IsPendingKill() ? cls : nullptr;
}

// ---------------------------------------------------------------------------------------------
// network form
// ---------------------------------------------------------------------------------------------
uint8 FQInvItemRepData::GetNetFields() const
{
    uint8 fields = 0;
    if (m_uniqueItemID != 0) fields |= NetField_UniqueID;
    if (m_itemCount != 1) fields |= NetField_Count;
    if (m_ammoInMagazine != -1) fields |= NetField_Ammo;
    // Level and rarity share one bit, so a level 0 item with a rarity still sends both.
    if (m_itemLevel != 0 || m_itemRarity != QIR_None) fields |= NetField_LevelAndRarity;
    // not a number is never near whole: it is sent as it is
    if (!(FMath::Abs(m_currentDurability - 1.0f) < DurabilityTolerance)) fields |= NetField_Durability;
    if (!m_materialVariation.IsNone()) fields |= NetField_MaterialVariation;
    if (!m_featConfigs.m_configs.IsEmpty()) fields |= NetField_FeatConfigs;
    if (!m_weaponMods.IsEmpty()) fields |= NetField_WeaponMods;
    return fields;
}

// Puts every field whose bit is missing back to its default; 0 clears them all. The record being
// read may still hold an earlier update: if its count was 5 and is now 1, the count bit is absent
// and only this reset brings it back to 1. The class reference and display name are not touched.
void FQInvItemRepData::ResetNetFields(uint8 fieldsToKeep)
{
    const FQInvItemRepData defaults;
    if (!(fieldsToKeep & NetField_UniqueID)) m_uniqueItemID = defaults.m_uniqueItemID;
    if (!(fieldsToKeep & NetField_Count)) m_itemCount = defaults.m_itemCount;
    if (!(fieldsToKeep & NetField_Ammo)) m_ammoInMagazine = defaults.m_ammoInMagazine;
    if (!(fieldsToKeep & NetField_LevelAndRarity))
    {
        m_itemLevel = defaults.m_itemLevel;
        m_itemRarity = defaults.m_itemRarity;
    }
    if (!(fieldsToKeep & NetField_Durability)) m_currentDurability = defaults.m_currentDurability;
    if (!(fieldsToKeep & NetField_MaterialVariation)) m_materialVariation = NAME_None;
    if (!(fieldsToKeep & NetField_FeatConfigs)) m_featConfigs.m_configs.Reset();
    if (!(fieldsToKeep & NetField_WeaponMods)) m_weaponMods.Reset();
}

// One body serves both directions, so the order of the fields below is the wire format and has to
// be the same on both ends. The result is false when the archive failed or when a reference could
// not be resolved, even though the rest of the record was read.
bool FQInvItemRepData::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    UClass* itemClass = m_itemBlueprintAsset.Get();
    bool bPresent = false;
    bool bMapped = UE::QInventory::SerializeClassReference(ar, map, itemClass, bPresent);
    if (ar.IsLoading())
    {
        // the null reference: nothing follows and the rest of the record stays as it is
        if (!bPresent || ar.IsError())
        {
            if (!ar.IsError()) m_itemBlueprintAsset = nullptr;
            bOutSuccess = bMapped && !ar.IsError();
            return bOutSuccess;
        }
        // the raw class: a class that is no item class is kept, and GetItemBlueprint refuses it
        m_itemBlueprintAsset.GetRawRef() = itemClass;
    }
    else if (!itemClass)
    {
        bOutSuccess = !ar.IsError();
        return bOutSuccess;
    }

    // When loading this starts at 0 and is overwritten by the byte from the stream.
    uint8 fields = ar.IsSaving() ? GetNetFields() : 0;
    ar << fields;
    if (ar.IsLoading())
    {
        if (ar.IsError())
        {
            ResetNetFields(0);
            bOutSuccess = false;
            return false;
        }
        // Has to run before the reads, which then fill in just the announced fields.
        ResetNetFields(fields);
    }
    if (fields & NetField_UniqueID) ar << m_uniqueItemID;
    if (fields & NetField_Count) ar << m_itemCount;
    if (fields & NetField_Ammo) ar << m_ammoInMagazine;
    if (fields & NetField_LevelAndRarity)
    {
        ar << m_itemLevel;
        UE::QInventory::SerializeRarity(ar, m_itemRarity, "FQInvItemRepData");
    }
    if (fields & NetField_Durability) ar << m_currentDurability;
    if (fields & NetField_MaterialVariation) ar << m_materialVariation;
    if (fields & NetField_FeatConfigs) UE::QInventory::SerializeFeatConfigs(ar, m_featConfigs.m_configs, "FQInvItemRepData");
    if ((fields & NetField_WeaponMods) && !ar.IsError())
    {
        // Modifications beyond MaxNetWeaponMods are not sent; that limit has to fit the one-byte
        // count.
        uint8 numMods = static_cast<uint8>(FMath::Min(m_weaponMods.Num(), MaxNetWeaponMods));
        ar << numMods;
        if (ar.IsLoading())
        {
            // every modification takes at least its class reference and its slot name
            const int64 bytesLeft = ar.TotalSize() - ar.Tell();
            // A negative bytesLeft means the size is unknown and skips the check. Otherwise one
            // unit of slack is allowed: with 3 bytes left, 4 modifications pass and 5 are refused.
            if (ar.IsError() || (bytesLeft >= 0 && static_cast<int64>(numMods) > bytesLeft + 1))
            {
                UE::QInventory::LogMalformedRecord("FQInvItemRepData", FString::Printf("%d weapon modifications announced, more than the stream holds", static_cast<int32>(numMods)));
                ar.SetError();
            }
            else
            {
                m_weaponMods.Empty(numMods);
                for (int32 i = 0; i < numMods && !ar.IsError(); ++i)
                {
                    bool bModOk = true;
                    // An unresolved modification marks the record as not fully mapped but does not
                    // stop the loop; only an archive error does.
                    if (!m_weaponMods.Emplace_GetRef().NetSerialize(ar, map, bModOk)) bMapped = false;
                }
            }
        }
        else
        {
            for (int32 i = 0; i < numMods; ++i)
            {
                bool bModOk = true;
                if (!m_weaponMods[i].NetSerialize(ar, map, bModOk)) bMapped = false;
            }
        }
    }
    if (ar.IsLoading() && ar.IsError())
    {
        // a record read halfway is no record
        ResetNetFields(0);
        m_itemBlueprintAsset = nullptr;
    }
    bOutSuccess = bMapped && !ar.IsError();
    return bOutSuccess;
}

// Null references pass; the first class found pending kill, the item's own or a modification's,
// gives false.
bool FQInvItemRepData::CheckIntegrity() const
{
    // the raw references: a class of the wrong kind is still a live object
    const auto isNullOrLive = [](const auto& reference) {
        // GetRawRef hands out a writable reference, as NetSerialize uses it, hence the cast on a
        // const record.
        const UObject* object = const_cast<std::remove_cvref_t<decltype(reference)>&>(reference).GetRawRef();
        return !object || !object->IsPendingKill();
    };
    if (!isNullOrLive(m_itemBlueprintAsset)) return false;
    for (const FQInventoryWeaponMod& mod : m_weaponMods)
    {
        if (!isNullOrLive(mod.m_weaponModBlueprint)) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// shared pieces of the records' network forms
// ---------------------------------------------------------------------------------------------
namespace UE::QInventory
{
// When saving it succeeds whatever the map says. When loading, r_bPresent tells the caller whether
// the record's fields follow, and the result whether the reference is usable or truly null.
bool SerializeClassReference(FArchive& ar, UPackageMap* map, UClass*& r_class, bool& r_bPresent)
{
    UObject* object = r_class;
    bool bMapped = true;
    if (map) bMapped = map->SerializeObject(ar, UClass::StaticClass(), object);
    else ar << object;
    if (ar.IsSaving())
    {
        r_bPresent = r_class != nullptr;
        return true;
    }
    r_class = Cast<UClass>(object);
    // a map tells the null reference (mapped, nothing) from one it could not resolve or that named
    // something else; without one only what was read is known
    r_bPresent = map ? !(bMapped && !object) : object != nullptr;
    if (!map) bMapped = true;
    // An object that is no class leaves r_class null and gives false.
    return bMapped && (r_class || !object);
}

void SerializeFeatConfigs(FArchive& ar, TArray<FQS_FeatConfigValue>& r_configs, const char* context)
{
    int32 num = r_configs.Num();
    ar << num;
    if (ar.IsLoading())
    {
        // every value holds at least its four-byte name hash
        const int64 bytesLeft = ar.TotalSize() - ar.Tell();
        // Checked before SetNum, so a forged count cannot cause a huge allocation. With 398 bytes
        // left, 99 values (396 bytes) pass, while 100 (400 bytes) exceed 399 and are refused.
        if (ar.IsError() || num < 0 || num > UE::Net::MaxNetArrayNum || (bytesLeft >= 0 && static_cast<int64>(num) * 4 > bytesLeft + 1))
        {
            LogMalformedRecord(context, FString::Printf("%d feat configuration values announced, more than the stream holds", num));
            ar.SetError();
            r_configs.Reset();
            return;
        }
        r_configs.Reset();
        r_configs.SetNum(num);
    }
    for (int32 i = 0; i < num && !ar.IsError(); ++i) UE::Net::SerializeNetValue(ar, r_configs[i]);
    // A list cut short by an error is emptied rather than kept half filled.
    if (ar.IsLoading() && ar.IsError()) r_configs.Reset();
}

void SerializeRarity(FArchive& ar, EQItemRarity& r_rarity, const char* context)
{
    uint8 rarity = static_cast<uint8>(r_rarity);
    ar << rarity;
    if (!ar.IsLoading()) return;
    // QIR_None is the highest value accepted. A larger one becomes QIR_None without setting the
    // archive error, since its byte was consumed and the following fields still line up.
    if (!ar.IsError() && rarity > QIR_None)
    {
        LogMalformedRecord(context, FString::Printf("rarity %d out of range", static_cast<int32>(rarity)));
        rarity = QIR_None;
    }
    r_rarity = ar.IsError() ? QIR_None : static_cast<EQItemRarity>(rarity);
}

namespace
{
FNetLogLimiter& MalformedRecordLogLimiter()
{
    // Created on first use and shared by all callers, so every kind of malformed record draws on
    // the same limit.
    static FNetLogLimiter limiter;
    return limiter;
}
}  // namespace

void ResetMalformedRecordLogLimit()
{
    MalformedRecordLogLimiter() = FNetLogLimiter();
}

void LogMalformedRecord(const char* context, const FString& what)
{
    FNetLogLimiter& limiter = MalformedRecordLogLimiter();
    int32 heldBack = 0;
    // The remote side decides how many bad records arrive, so a refused message is dropped here
    // before any text is formatted for the log.
    if (!limiter.Allow(FPlatformTime::Seconds(), heldBack)) return;
    UE_LOG(LogQInventory, Warning, "%s::NetSerialize: dropped a malformed record: %s%s", context, *what, *FNetLogLimiter::HeldBackText(heldBack));
}
}
