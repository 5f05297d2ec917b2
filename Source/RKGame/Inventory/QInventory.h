// AQInventory: the inventory actor a pawn spawns for itself (SpawnInventory). It holds the pawn's
// items and the item actors active in each slot; fire inputs and weapon queries of the pawn go through
// it. So far the active item actors per slot type and what the pawn asks of them; items, equip slots
// and their replication come with the inventory area.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/SubclassOf.h"
#include "Engine/Actor.h"
#include "Net/RemoteCall.h"
#include "Inventory/QInventorySlot.h"
#include "Utilities/QRefillingBudget.h"
#include "Weapons/QWeapon.h"  // the weak pointers below need the whole class

class UQInventoryItem;
struct FQInvItemRepData;
struct FQPlayerCharacterSaveData;
class AQInventory;

// An item of the inventory was added, changed or removed; the equip set-up changed.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FQOnInventoryItemsChanged, AQInventory*, pInv, UQInventoryItem*, pItem);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnInventorySetupChanged);

// Slot types of active item actors.
enum EQInventorySlotType : uint8
{
    QIST_MainHand = 0,
    QIST_Foot = 1,  // the kick weapon
    QIST_Fury = 2,  // the fury equippable of fury mode
    QIST_OffHand = 3,
    QIST_Num = 6,
};

class AQInventory : public AActor
{
    DECLARE_CLASS(AQInventory, AActor)

public:
    explicit AQInventory(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The owner's answers: the inventory acts for its pawn.
    AQPawn* GetQPawn() const override;

    // ---- activation slots, active item and item switching -----------------------------------
    // Every slot holds one active equippable actor; switching holsters the old one and draws the new
    // one on the slot's timers. The server decides and replicates its choice per slot
    // (m_activatedItemActors); the owning client switches at once, other clients follow the choice.
    // Index of the first activation slot of the slot type; -1.
    int32 GetActivationSlotIndexForType(uint8 slotType) const;
    // Index of the activation slot whose active actor is actor; -1.
    int32 GetActivationSlotIndexOfActor(const AQEquippableActor* actor) const;
    // The active (last active) item actor of the first slot of the slot type, or null.
    AQEquippableActor* GetActiveItemActor(uint8 slotType) const;
    AQEquippableActor* GetLastActiveItemActor(uint8 slotType) const;
    // The same when it is a weapon.
    AQWeapon* GetActiveWeaponForType(uint8 slotType) const;
    AQWeapon* GetActiveWeapon() const { return GetActiveWeaponForType(QIST_MainHand); }
    // The foot slot's weapon; without one the kick weapon set by code.
    AQWeapon* GetKickWeapon() const;
    void SetKickWeapon(AQWeapon* weapon) { m_kickWeapon = weapon; }
    // The active actor that receives the fire input: the secondary input goes to the main hand's
    // actor when it supports secondary fire and the off hand is empty; otherwise the first slot that
    // accepts the input and has an active actor. Null when none does.
    AQEquippableActor* GetActiveActorForFireInput(uint8 fireInput) const;
    // Whether the activation slot at that index (an index, not a type) is switching; an index out of
    // range logs an error and answers false.
    bool IsItemSwitchOccurring(int32 slotIndex) const;
    // The same for the first slot of the slot type (false without one).
    bool IsItemSwitchRunning(uint8 slotType) const;
    // The item of the active actor of the first slot of the slot type, or null.
    UQInventoryItem* GetActiveItem(uint8 slotType) const;
    // Makes the item active in the slot at inSlotWithIndex (-1: the first slot of its type). Null
    // item: the slot is emptied. On the server the item's actor is spawned when it has none; a client
    // switches at once and, with replicateToServer, asks the server. An item that has no actor is
    // held in the slot without one. False when nothing started.
    virtual bool SetActiveItem(UQInventoryItem* inventoryItem, int32 inSlotWithIndex, bool instant, bool replicateToServer);
    // Empties the first slot of the slot type (an error when there is none).
    void ActivateNoneInventoryItem(uint8 slotType, bool instant = false, bool replicateToServer = false);
    // Places actor [opt] in the first slot of the slot type at once, without a switch or activating it
    // (set-up by code; a slot of the type is added when there is none). False for a slot type out of
    // range. The actor it replaces becomes the slot's last active one.
    bool SetActiveItemActor(uint8 slotType, AQEquippableActor* actor);
    // Switches one of the pawn's item actors into slotIndex (-1: the first slot of its type): here,
    // and from the owning client on the server through ServerActivateItemActor.
    void ActivateItemActor(AQEquippableActor* actor, int32 slotIndex, bool instant);
    // Only an item actor of this inventory's own pawn holding one of its items, a slot -1 or in range, at most
    // m_maxItemActivationsPerSecond on average; anything else is refused and changes nothing.
    DECLARE_SERVER_RPC(ServerActivateItemActor, Reliable, WithValidation, AQEquippableActor*, actor, int32, slotIndex, bool, instant)
    // The owning client's switch: an item of this inventory that is equippable, a slot -1 or in range.
    DECLARE_SERVER_RPC(ServerSetActiveItem, Reliable, WithValidation, uint16, uniqueItemID, int32, inSlotWithIndex, bool, instant)
    // The owning client's switch to actor [opt]: none, or an item actor of this inventory; a slot in
    // range (or -1 with an actor).
    DECLARE_SERVER_RPC(ServerStartItemSwitchProcess, Reliable, WithValidation, AQEquippableActor*, actor, int32, activeSlotIndex, bool, instant)
    float m_maxItemActivationsPerSecond = 10.0f;  // config
    // Clients: the server's choice per slot arrived (also after new actor records and owner changes).
    void OnRep_ActiveItem();
    // Clients: the actor records arrived; items learn their actors and pending switches complete.
    void OnRep_InventoryActors();
    // The record of the item's actor (created when asked on a machine that is not a network client).
    FQEquippableActorRecord* FindEquippableActorRecord(uint16 uniqueItemID, bool create);
    void RemoveEquippableActorRecord(uint16 uniqueItemID);
    // Binds the slots' timers to this inventory and, on the server, gives every slot its entry in
    // m_activatedItemActors. Runs before the components initialise and again whenever slots were added.
    void InitializeActivationSlots();
    void PreInitializeComponents() override;
    static void DeclareActivationReflection(FClassBuilder& c);
    // The default slots: main hand (primary, double attack), foot (kick), fury, off hand (secondary).
    void InitDefaultActivationSlots();
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // The activation slot at an index, or null.
    FQInventorySlot* GetActivationSlot(int32 slotIndex) { return m_inventorySlots.IsValidIndex(slotIndex) ? &m_inventorySlots[slotIndex] : nullptr; }

    TArray<FQInventorySlot> m_inventorySlots;          // the activation slots
    TArray<FQItemToActivate> m_activatedItemActors;    // replicated: per activation slot the server's choice
    TArray<FQEquippableActorRecord> m_inventoryActorData;  // replicated: the actor spawned for each item
    // Seconds an item's actor lives on (hidden) after the item left the hands; 0 destroys it at once.
    float m_itemActorDestroyDelay = 10.0f;

    // The weapon actor of the first weapon item named itemName whose item actor is a weapon; null.
    AQWeapon* GetWeaponByItemName(FName itemName) const;
    // The item actor at an equip slot and index (equip slot 4 holds the drugs); the equip slots of the
    // inventory area answer it, none so far.
    virtual AQEquippableActor* GetEquipSlotItemActor(int32 equipSlot, int32 index) const { return nullptr; }
    static constexpr int32 DrugsEquipSlot = 4;
    // Activates the items of an equip slot (the inventory area's equip slots).
    virtual void ActivateEquipSlotItems(int32 slot) {}
    // The inventory's items in their order.
    virtual void GetItems(TArray<UQInventoryItem*>& r_items) const { r_items = m_inventoryItems; }

    // ---- items -----------------------------------------------------------------------------
    // So far a plain list held on the inventory's machine; its delta replication, equip slots and
    // item actors come with the inventory area.
    // Equip type that matches every item in GetInventoryItemByClass.
    static constexpr uint8 AnyEquipType = 5;
    // Stack count of the first item of the class (or a subclass); 0 without one.
    int32 GetInventoryItemCountByClass(UClass* itemClass) const;
    // The first item of the class or a subclass whose equip type matches (AnyEquipType: any); null.
    UQInventoryItem* GetInventoryItemByClass(UClass* itemClass, uint8 equipType = AnyEquipType) const;
    // Adds itemCount items of the class (a stackable class to its first stack). Null class: an error;
    // a count of 0 or less adds nothing. Returns the item that took them, or null.
    virtual UQInventoryItem* AddInventoryItemFromClass(TSubclassOf<UQInventoryItem> inventoryItemBlueprint, int32 itemCount, bool equipRightAway,
                                                       bool activateRightAway, uint8 withRarity, bool displayEventTracker);
    // A new item object joined the inventory: a weapon's is told to the owning pawn's player controller
    // (OnWeaponItemAdded).
    void OnItemAdded(UQInventoryItem* item);
    // Server: removes up to quantityToRemove of the first item of the class; an emptied item leaves
    // the inventory and, with activateNextEquipSlot, the next equip slot is asked to activate when it
    // was the held one. Returns how many were removed.
    virtual int32 RemoveInventoryItemFromClass(TSubclassOf<UQInventoryItem> item, int32 quantityToRemove, bool activateNextEquipSlot);
    // Server: the same for that item of this inventory (nothing for one that is not here).
    int32 RemoveInventoryItem(UQInventoryItem* item, int32 quantityToRemove, bool activateNextEquipSlot);
    // The first item of the soft class (loaded only when it is in memory) matching equipType; null.
    UQInventoryItem* GetInventoryItemByClassRef(const TAssetSubclassOf<UQInventoryItem>& itemClass, uint8 equipType = AnyEquipType) const;
    // [out] r_items: every item of the class or a subclass matching equipType, in order (emptied first).
    void GetInventoryItemsByClass(UClass* itemClass, TArray<UQInventoryItem*>& r_items, uint8 equipType = AnyEquipType) const;
    // Re-activates the remembered equip slot (the inventory area's equip slots); counted.
    virtual void RestoreCurrentActivatedEquipSlot() { ++m_restoreEquipSlotRequests; }
    int32 GetRestoreEquipSlotRequests() const { return m_restoreEquipSlotRequests; }
    const TArray<UQInventoryItem*>& GetInventoryItems() const { return m_inventoryItems; }
    // Asks the equip slots for the next one to activate (the inventory area's equip slots); counted.
    virtual void ActivateNextEquipSlot() { ++m_nextEquipSlotRequests; }
    int32 GetNextEquipSlotRequests() const { return m_nextEquipSlotRequests; }
    virtual void ActivatePreviousEquipSlot() { ++m_previousEquipSlotRequests; }
    int32 GetPreviousEquipSlotRequests() const { return m_previousEquipSlotRequests; }

    // ---- owner -----------------------------------------------------------------------------
    // Gives active item actors without an owner the inventory's owner.
    virtual void OnOwnerChanged();
    // Every active item actor is forgotten (the pawn goes away).
    virtual void DeactivateAllItemActors();
    // The owner died: every item (and its item actor) hears of it. Items come with the inventory area.
    virtual void OnOwnerDied() {}

    // ---- persistence -----------------------------------------------------------------------
    // Every item copies its live state into its record (the records are built from the items).
    void SaveItemStatesToRepData() {}
    // [out] r_data: the inventory as the character profile keeps it (its records, and the active item
    // of every activation slot by unique id).
    void FillPersistantData(FQPlayerCharacterSaveData& r_data) const;
    // Server: rebuilds the inventory from the profile's records. Records of classes that are not live
    // item classes are dropped, counts are kept within what a stack may hold, and at most
    // MaxPersistedRecords records are read (the profile comes from the client). Without any usable
    // record the inventory is reset to the class's default (ResetInventory).
    void SetupInventoryFromPersistantData(const FQPlayerCharacterSaveData& data, FName forClass);
    static constexpr int32 MaxPersistedRecords = 256;
    // Script event: the default inventory of the character class is given.
    virtual void ResetInventory(FName forClass) {}

    // ---- pickups and quick loot -------------------------------------------------------------
    // Server: adds the pickup's item (its record's class and count). An equippable item is
    // remembered for ServerQuickActivateLastPickup and marks the owning controller's time of its last
    // equippable pickup. Returns the item that took it, or null (with an error for a record without an
    // item class).
    UQInventoryItem* AddInventoryItemFromPickup(const FQInvItemRepData& repData);
    // Whether there is room for another item of the class; the player inventory's rules come with
    // the inventory area: so far always, with an error for no item class.
    virtual bool CanHoldMoreItemsOfType(TSubclassOf<UQInventoryItem> itemBlueprint) const;
    // Activates the remembered last picked-up item (when it is still here) and forgets it.
    DECLARE_SERVER_RPC(ServerQuickActivateLastPickup, Reliable, WithValidation)
    // Drops count of the item as a pickup (its class's m_pickupToSpawn, when that is a pickup class)
    // before the pawn. Refused unless the item is in this inventory and count is 1 to its count.
    DECLARE_SERVER_RPC(ServerDropItem, Reliable, WithValidation, uint16, uniqueItemID, int32, count)
    UQInventoryItem* GetInventoryItemByUniqueID(uint16 uniqueItemID) const;
    uint16 m_lastPickupUniqueID = 0;  // the last picked-up equippable item, 0 for none
    static constexpr float DropDistance = 50.0f;  // before the pawn

    FQOnInventoryItemsChanged OnItemsChanged;
    FQOnInventorySetupChanged OnSetupChanged;

    TArray<UQInventoryItem*> m_inventoryItems;  // owned by the inventory (outer), in order of arrival
    // The item a weapon repair consumes when the weapon names none.
    TSubclassOf<UQInventoryItem> m_defaultRepairResource;
    // The item of the empty equip slot (the bare hands an aligned attack that puts the weapon away
    // plays with); the equip slots of the inventory area set it.
    UQInventoryItem* m_emptyEquipSlotItem = nullptr;

private:
    int32 m_nextEquipSlotRequests = 0;
    int32 m_previousEquipSlotRequests = 0;
    FQRefillingBudget m_itemActivationBudget;
    int32 m_restoreEquipSlotRequests = 0;
    TWeakObjectPtr<AQWeapon> m_kickWeapon;

protected:
    // The common entry of every switch (activeSlotIndex -1: the slot of the actor's item's type).
    // False when the switch was refused.
    bool StartItemSwitchProcessInternal(AQEquippableActor* itemActor, int32 activeSlotIndex, bool instant);
    // The activation here, without a server call.
    bool ApplyItemActorActivation(AQEquippableActor* actor, int32 slotIndex, bool instant = false);
    // A server call of the owning client may switch once more now (shared budget).
    bool TakeItemActivationBudget();
    // Empties at once every slot whose active actor (or switch target) holds the item; whether any did.
    bool EmptySlotsHoldingItem(const UQInventoryItem* item);
    // The item of the slot's active actor (or the item it holds without one), or null.
    UQInventoryItem* GetActiveItemOfSlot(int32 slotIndex) const;
    // An item without an actor is held in the slot (-1: of its type): the slot's actor is let go.
    bool HoldItemWithoutActor(UQInventoryItem* item, int32 slotIndex);
    // A copy that does not know the actor's item yet places it at once, without a switch.
    void PlaceActorWithoutItem(AQEquippableActor* actor, int32 slotIndex);
};
