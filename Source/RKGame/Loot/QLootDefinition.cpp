/*
 * Pairs a loot actor class with an item setup, and can set, replicate, check and report both to
 * garbage collection. The actor class leads: without one, neither the availability nor the item
 * setup is sent.
 */
#include "Loot/QLootDefinition.h"

#include "CoreUObject/GarbageCollection.h"
#include "Engine/Actor.h"
#include "Inventory/QInventoryItem.h"
#include "Inventory/QPickup.h"
#include "RKGameModule.h"

IMPLEMENT_STRUCT(FQLootDefinition, "/Script/RKGame")

void FQLootDefinition::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_lootItemSetup", &FQLootDefinition::m_lootItemSetup);
    c.Property("m_isLootAvailable", &FQLootDefinition::m_isLootAvailable);
    c.Property("m_lootActor", &FQLootDefinition::m_lootActor);
}

const FQLootDefinition& FQLootDefinition::Empty()
{
    static const FQLootDefinition empty;
    return empty;
}

void FQLootDefinition::SetLootActorAsset(UClass* cls)
{
    if (!cls)
    {
        // The item setup is left as it was.
        m_lootActor = nullptr;
        return;
    }
    if (cls->IsChildOf(AActor::StaticClass()))
    {
        m_lootActor = cls;
        // A pickup class names its item on the default object, so the setup follows from the actor
        // class. Other actor classes leave the setup unchanged.
        const AQPickup* pickup = Cast<AQPickup>(cls->GetDefaultObject());
        if (!pickup) return;
        UClass* itemClass = pickup->m_inventoryItemRepData.GetItemBlueprint();
        if (itemClass && itemClass->IsChildOf(UQInventoryItem::StaticClass())) m_lootItemSetup.m_itemBlueprintAsset = itemClass;
        else UE_LOG(LogQInventory, Error, "FQLootDefinition::SetLootActorAsset: Couldn't resolve inventory item from pickup for %s.", *cls->GetName());
        return;
    }
    // An item class changes the setup alone; a class of neither kind is ignored.
    if (cls->IsChildOf(UQInventoryItem::StaticClass())) m_lootItemSetup.m_itemBlueprintAsset = cls;
}

bool FQLootDefinition::NetSerialize(FArchive& ar, UPackageMap* map, bool& bOutSuccess)
{
    UClass* actorClass = ar.IsSaving() ? m_lootActor.Get() : nullptr;
    bool bPresent = false;
    bool bMapped = UE::QInventory::SerializeClassReference(ar, map, actorClass, bPresent);
    if (ar.IsLoading()) m_lootActor.GetRawRef() = actorClass;
    // Writer and reader must branch alike here. Presence decides, not the mapping result, so that
    // the fields of a class that did not resolve are still read and the stream stays aligned.
    if (bPresent && !ar.IsError())
    {
        uint32 available = m_isLootAvailable ? 1 : 0;
        ar << available;
        if (ar.IsLoading()) m_isLootAvailable = available != 0;
        bool bSetupOk = true;
        if (!m_lootItemSetup.NetSerialize(ar, map, bSetupOk)) bMapped = false;
    }
    bOutSuccess = bMapped && !ar.IsError();
    return bOutSuccess;
}

bool FQLootDefinition::CheckIntegrity() const
{
    // The cast only reaches GetRawRef; nothing is written.
    const UObject* actorClass = const_cast<TSubclassOf<AActor>&>(m_lootActor).GetRawRef();
    if (actorClass && actorClass->IsPendingKill()) return false;
    return m_lootItemSetup.CheckIntegrity();
}

void FQLootDefinition::AddReferencedObjects(FReferenceCollector& collector, const UObject* referencer)
{
    // Raw references are passed so that the collector works on the stored pointers themselves.
    collector.AddReferencedObject(m_lootActor.GetRawRef(), referencer);
    collector.AddReferencedObject(m_lootItemSetup.m_itemBlueprintAsset.GetRawRef(), referencer);
    for (FQInventoryWeaponMod& mod : m_lootItemSetup.m_weaponMods) collector.AddReferencedObject(mod.m_weaponModBlueprint.GetRawRef(), referencer);
}
