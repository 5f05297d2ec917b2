/*
 * Defines the sample weapons and their ammunition as items and gives them to a player's inventory.
 * Each weapon item names its ammunition class and the actor that is held in the hand.
 * ResetInventory empties the inventory and fills it anew, while ValidateInventorySetup keeps what
 * is there; both end in EquipHeldWeapons, which puts weapons into slots and makes sure one is
 * drawn. Both change the inventory only with authority.
 */
#include "Inventory/BP_SampleInventory.h"

#include "Content/NativeScriptClassRegistry.h"
#include "Engine/World.h"
#include "Inventory/QEquippableActor.h"
#include "Inventory/QInventoryEquipSlots.h"
#include "Pawn/QPawn.h"
#include "Weapons/BP_SampleRifle.h"
#include "Weapons/BP_SampleShotgun.h"

IMPLEMENT_CLASS(UBP_SampleRifleAmmoItem, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleRifleAmmoItem, "/Game/Blueprints/Items/BP_SampleRifleAmmoItem")
IMPLEMENT_CLASS(UBP_SampleShotgunShellItem, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleShotgunShellItem, "/Game/Blueprints/Items/BP_SampleShotgunShellItem")
IMPLEMENT_CLASS(UBP_SampleRifleItem, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleRifleItem, "/Game/Blueprints/Items/BP_SampleRifleItem")
IMPLEMENT_CLASS(UBP_SampleShotgunItem, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(UBP_SampleShotgunItem, "/Game/Blueprints/Items/BP_SampleShotgunItem")
IMPLEMENT_CLASS(ABP_SampleInventory, "/Script/RKGameContent", CLASS_None)
REGISTER_NATIVE_SCRIPT_CLASS(ABP_SampleInventory, "/Game/Blueprints/Inventory/BP_SampleInventory")

UBP_SampleRifleAmmoItem::UBP_SampleRifleAmmoItem(const FObjectInitializer& init) : Super(init)
{
    m_maximumAmmo = 300;
}

UBP_SampleShotgunShellItem::UBP_SampleShotgunShellItem(const FObjectInitializer& init) : Super(init)
{
    m_maximumAmmo = 60;
}

UBP_SampleRifleItem::UBP_SampleRifleItem(const FObjectInitializer& init) : Super(init)
{
    m_ammoItem = TSubclassOf<UQInventoryItem_Ammo>(UBP_SampleRifleAmmoItem::StaticClass());
    m_activeItemActor = TSubclassOf<AQEquippableActor>(ABP_SampleRifle::StaticClass());
}

UBP_SampleShotgunItem::UBP_SampleShotgunItem(const FObjectInitializer& init) : Super(init)
{
    m_ammoItem = TSubclassOf<UQInventoryItem_Ammo>(UBP_SampleShotgunShellItem::StaticClass());
    m_activeItemActor = TSubclassOf<AQEquippableActor>(ABP_SampleShotgun::StaticClass());
}

ABP_SampleInventory::ABP_SampleInventory(const FObjectInitializer& init) : Super(init) {}

void ABP_SampleInventory::DeclareReflection(FClassBuilder& c)
{
    // The two events are overridden in C++ below; these lines tell reflection that the class
    // implements them.
    c.ImplementsScriptEvent("ResetInventory");
    c.ImplementsScriptEvent("ValidateInventorySetup");
}

void ABP_SampleInventory::ResetInventory(FName /*forClass*/)
{
    if (!HasAuthority()) return;
    // Must come first: a second reset then leaves 90 rounds and one rifle again instead of adding
    // to what was held.
    RemoveAllItems();
    AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UBP_SampleRifleAmmoItem::StaticClass()), RifleAmmo, false, false, 0, false);
    AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UBP_SampleShotgunShellItem::StaticClass()), ShotgunShells, false, false, 0, false);
    // The rifle is added before the shotgun, so the walk in EquipHeldWeapons meets it first and it
    // takes slot 0, the slot drawn at the start.
    AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UBP_SampleRifleItem::StaticClass()), 1, true, false, 0, false);
    AddInventoryItemFromClass(TSubclassOf<UQInventoryItem>(UBP_SampleShotgunItem::StaticClass()), 1, true, false, 0, false);
    EquipHeldWeapons();
    ForceNetUpdate();
}

void ABP_SampleInventory::ValidateInventorySetup(FName /*forClass*/)
{
    if (HasAuthority()) EquipHeldWeapons();
}

void ABP_SampleInventory::EquipHeldWeapons()
{
    // Walks a copy, so the loop stays valid if equipping changes m_inventoryItems.
    for (UQInventoryItem* item : TArray<UQInventoryItem*>(m_inventoryItems))
    {
        UQInventoryItem_Weapon* weapon = Cast<UQInventoryItem_Weapon>(item);
        // Weapons that already stand in a slot are skipped, which lets this run repeatedly without
        // moving them. The -1 names no particular slot.
        if (weapon && (!GetEquipSlots() || GetEquipSlots()->GetSlotIndexOfItem(weapon) == INDEX_NONE)) EquipItemFromInventory(weapon, -1, false);
    }
    UQInventoryEquipSlots* slots = GetEquipSlots();
    if (!slots) return;
    const AQEquippableActor* inHand = GetActiveItemActor(QIST_MainHand);
    // An item in hand that stands in no slot also gives INDEX_NONE, and slot 0 is then drawn in
    // its place.
    const int32 inUse = inHand ? slots->GetSlotIndexOfItem(inHand->GetInventoryItem()) : INDEX_NONE;
    if (inUse != INDEX_NONE)
    {
        // The weapon is already out, so only the slot number is brought into line with it; nothing
        // is drawn again.
        m_currentActivatedEquipSlot = inUse;
        return;
    }
    // the start draws at once: a new pawn holds its weapon from its first frame
    UQInventoryItem_Equippable* first = slots->GetEquippedItem(0, false);
    // With slot 0 empty nothing is drawn, and m_currentActivatedEquipSlot keeps its value.
    if (!first) return;
    SetActiveItem(first, GetActivationSlotIndexForType(QIST_MainHand), true, false);
    m_currentActivatedEquipSlot = 0;
}
