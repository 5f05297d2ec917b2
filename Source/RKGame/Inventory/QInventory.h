// AQInventory: the actor that holds everything a pawn carries: the item objects (one per stack, the
// inventory their outer), their records, and the item actors active in each slot; fire inputs and
// weapon queries of the pawn go through it. The pawn spawns it on the server with itself as owner
// (SpawnInventory) and destroys it with itself. Item changes run on the server only; clients see the
// records. AQInventoryPlayer serves players, AQInventoryAI (server only, never replicated) AI pawns.
#pragma once

#include "CoreUObject/SoftObjectPtr.h"
#include "CoreUObject/SubclassOf.h"
#include "Engine/Actor.h"
#include "Inventory/QEquippableActorRecord.h"
#include "Inventory/QInvItemRepArray.h"
#include "Inventory/QItemRarity.h"
#include "Net/RemoteCall.h"
#include "Inventory/QInventorySlot.h"
#include "Utilities/QRefillingBudget.h"

class AQWeapon;
class UQDataTable;
class UQInventoryItem;
class UQInventoryItem_Equippable;
class UQInventoryEquipSlots;
struct FQPlayerCharacterSaveData;
class AQInventory;

// An item of the inventory was added, changed or removed; the equip set-up changed.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FQOnInventoryItemsChanged, AQInventory*, pInv, UQInventoryItem*, pItem);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FQOnInventorySetupChanged);
// Any inventory's item was added, changed or removed (the HUD listens to all of them).
DECLARE_MULTICAST_DELEGATE_TwoParams(FQOnAnyInventoryItemChanged, AQInventory*, UQInventoryItem*);

// What follows an add: equip and activate the item, the HUD message, and a callback with the item.
DECLARE_DYNAMIC_DELEGATE_OneParam(FQOnInventoryItemAdded, UQInventoryItem*, item);
struct FQItemAddedCallbackParams
{
    bool m_equipRightAway = false;
    bool m_activateRightAway = false;
    bool m_displayEventTracker = false;
    bool m_forceToOwnerLevel = false;  // the item takes the owning pawn's level
    int32 m_numAdded = 0;              // items the add brought, for the HUD message
    FQOnInventoryItemAdded m_callback;
};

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

    // The owner's answers: the inventory acts for its pawn (the owner, asked up its owner chain) and
    // that pawn's player controller; null without an owner.
    AQPawn* GetQPawn() const override;
    AQPlayerController* GetQPlayerController() const override;
    // Destroys the item actors it spawned (those listed in m_inventoryActorData), after the active ones
    // were put away.
    void Destroyed() override;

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
    void SetKickWeapon(AQWeapon* weapon);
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
    // Binds the slots' timers to this inventory and, on the server, gives every slot its entry in
    // m_activatedItemActors. Runs before the components initialise and again whenever slots were added.
    void InitializeActivationSlots();
    void PreInitializeComponents() override;
    static void DeclareActivationReflection(FClassBuilder& c);
    // The default slots: main hand (primary, double attack), foot (kick), fury, off hand (secondary).
    void InitDefaultActivationSlots();
    // The activation slot at an index, or null.
    FQInventorySlot* GetActivationSlot(int32 slotIndex) { return m_inventorySlots.IsValidIndex(slotIndex) ? &m_inventorySlots[slotIndex] : nullptr; }

    TArray<FQInventorySlot> m_inventorySlots;          // the activation slots
    TArray<FQItemToActivate> m_activatedItemActors;    // replicated: per activation slot the server's choice

    // The weapon actor of the first weapon item named itemName whose item actor is a weapon; null.
    AQWeapon* GetWeaponByItemName(FName itemName) const;
    // The inventory's items in their order.
    virtual void GetItems(TArray<UQInventoryItem*>& r_items) const { r_items = m_inventoryItems; }

    // ---- look-ups ---------------------------------------------------------------------------
    // All scan m_inventoryItems in order and answer the first match. A class matches only an item of
    // exactly that class (a subclass's item is another item); ofRarity QIR_None matches any rarity.
    UQInventoryItem* GetInventoryItemByBlueprint(UClass* blueprint, EQItemRarity ofRarity = QIR_None) const;
    // The same; none for a class that is no item class.
    UQInventoryItem* GetInventoryItemByClass(UClass* itemClass, EQItemRarity ofRarity = QIR_None) const;
    // The same for a soft class (resolved only when it is in memory).
    UQInventoryItem* GetInventoryItemByClassRef(const TAssetSubclassOf<UQInventoryItem>& itemClass, EQItemRarity ofRarity = QIR_None) const;
    // Element idx of m_inventoryItems; an index outside is a programming error: logged, null.
    UQInventoryItem* GetInventoryItemByIdx(int32 idx) const;
    // The item of that unique id; null for 0 or an id not here.
    UQInventoryItem* GetInventoryItemByUniqueID(uint16 uniqueItemID) const;
    UQInventoryItem* FindItemByUniqueID(uint16 uniqueItemID) const { return GetInventoryItemByUniqueID(uniqueItemID); }
    // Stack count of the first item of the class (any rarity); 0 without one.
    int32 GetInventoryItemCountByBlueprint(UClass* blueprint) const;
    int32 GetInventoryItemCountByClass(UClass* itemClass) const;
    // [out] r_items: every item of the class matching ofRarity, appended in order.
    void GetInventoryItemsByClass(UClass* itemClass, TArray<UQInventoryItem*>& r_items, EQItemRarity ofRarity = QIR_None) const;
    int32 GetNumInventoryItems() const { return m_inventoryItems.Num(); }
    // The items of all consumable stacks together.
    int32 GetConsumableItemsCount() const;
    // GetMaximumWeaponCount minus the weapons carried that are neither hidden nor stackable; negative
    // when more are carried than allowed.
    int32 GetSpareWeaponSlotCount() const;

    // ---- adding items (QInventoryAdding.cpp) ---------------------------------------------------
    // Items are made on the server only; a client mirrors the records and asks through the server
    // calls. Every add answers the item object that holds the items (an unchanged full stack too), or
    // null when nothing fits or the add failed; a failed add changes nothing.
    // The core add. newInventoryItem is a template (a class default or a detached item), never put in
    // itself. Stackable and unique items join the stack of their class and rarity (a unique item that
    // does not stack is held once per rarity); otherwise a copy with the inventory as outer joins, with
    // initialUniqueID (0, or an id held already: the next id) and a record. The limit is the item's
    // GetMaximumItemCount against the first item of the class: what does not fit is left out, and a
    // non-stackable item whose class is held already adds nothing. A count of 0 adds nothing quietly, a
    // negative one with a warning. Stacks of money and crafting resources that grow tell the owning
    // client (OnPlayerGotMoney_Rep, OnPlayerGotResources_Rep). Not on the server: an error.
    virtual UQInventoryItem* AddInventoryItem(UQInventoryItem* newInventoryItem, int32 numberToAdd, uint16 initialUniqueID, bool fromReplicatedData);
    // itemCount of the class's default, then the follow-up (HandleAddedInventoryItem). withRarity is
    // given to the item when it differs. Not on the server: a warning.
    virtual UQInventoryItem* AddInventoryItemFromClass(TSubclassOf<UQInventoryItem> inventoryItemBlueprint, int32 itemCount, bool equipRightAway,
                                                       bool activateRightAway, uint8 withRarity, bool displayEventTracker);
    // The same once the class is loaded (at once when it is); m_numPendingAsyncOperations counts the
    // loads under way. A class that fails to load adds nothing ("No class specified!").
    void AddInventoryItemFromClassAsync(const TAssetSubclassOf<UQInventoryItem>& inventoryItemBlueprint, int32 itemCount, bool equipRightAway,
                                        bool activateRightAway, uint8 withRarity, bool displayEventTracker);
    // Server: one item drawn from an item-randomizer table at the requested rarity, added once the
    // loot manager has evaluated it (m_numPendingAsyncOperations counts it until then), then the
    // follow-up; forceToOwnerLevel gives it the owning pawn's level. The callback variant calls back
    // with the item. Not on the server: a warning.
    void AddInventoryItemFromItemRandomiserASync(const TAssetPtr<UQDataTable>& itemRandomizerDT, int32 forRarity, bool equipRightAway,
                                                 bool activateRightAway, bool displayEventTracker, bool forceToOwnerLevel);
    void AddInventoryItemFromItemRandomiserASyncWithCallback(const TAssetPtr<UQDataTable>& itemRandomizerDT, int32 forRarity,
                                                             FQOnInventoryItemAdded itemAddedCallback, bool equipRightAway, bool activateRightAway,
                                                             bool displayEventTracker);
    // The loot manager's answer to a randomiser add: the record joins the inventory with the options.
    void OnItemRandomiserEvaluated(FQInvItemRepData record, FQItemAddedCallbackParams options);
    // Asks the server (ServerAddInventoryItemFromClass: players allowed cheats only).
    void AddInventoryItemFromClassReplicated(TSubclassOf<UQInventoryItem> inventoryItemBlueprint, int32 itemCount, bool equipRightAway,
                                             bool activateRightAway, uint8 withRarity, bool displayEventTracker);
    // numberToAdd of the template item; an equippable is made active with activateRightAway.
    UQInventoryItem* AddInventoryItemFromItem(UQInventoryItem* newInventoryItem, int32 numberToAdd, uint16 initialUniqueID, bool equipRightAway,
                                              bool activateRightAway);
    // count of the record's item (containers, merchants): a record whose id is held grows that item;
    // otherwise a new item from the record. Null for a count of 0 or less.
    UQInventoryItem* AddInventoryItemFromReplicationData(const FQInvItemRepData& record, int32 count, bool equipRightAway, bool activateRightAway);
    // Server: the record's item (its id, or the next one for 0) through AddInventoryItem. Client: a new
    // item object that mirrors the record as it is. A class that is not a loaded item class makes none.
    UQInventoryItem* AddInventoryItemFromReplicatedData(const FQInvItemRepData& record, bool fromReplicatedData);
    // The follow-up of an add: activate an equippable, the HUD message, the callback and, for the
    // owning player, the menu tab a new recipe or weapon opens. No item: an error.
    void HandleAddedInventoryItem(UQInventoryItem* addedItem, const FQItemAddedCallbackParams& params);
    // The HUD message of amount new items of the item for the owning player.
    void DisplayEventTrackerForAddedItem(UQInventoryItem* item, int32 amount);
    // A new item object joined the inventory: a weapon's is told to the owning pawn's player controller
    // (OnWeaponItemAdded).
    void OnItemAdded(UQInventoryItem* item);
    // The owning client: a stack of money (resources) grew by amount; the achievements count it.
    DECLARE_CLIENT_RPC(OnPlayerGotMoney_Rep, Reliable, int32, amount)
    DECLARE_CLIENT_RPC(OnPlayerGotResources_Rep, Reliable, int32, amount)
    // The pickup's record where the pickup was taken: the tutorial entries and the weapon achievement
    // for the player there; the server adds it (AddPickedUpRecord), a client asks the server
    // (ServerAddInventoryItemFromPickup) and answers null. An equippable marks the owning controller's
    // time of its last equippable pickup. An error for a record without an item class.
    UQInventoryItem* AddInventoryItemFromPickup(const FQInvItemRepData& repData);
    // After a pickup: the follow-up with the HUD message; an equippable is made active at once when
    // the main hand holds nothing, else remembered for ServerQuickActivateLastPickup; an active weapon
    // that was completely empty before starts reloading.
    void HandleAddedInventoryItemFromPickup(UQInventoryItem* addedItem, int32 numPickedUp);
    // Script event: a picked-up item arrived.
    virtual void ReceiveInventoryItemPickedUp(UQInventoryItem* item) {}
    // Whether another item of the class fits: a stack below its limit, a weapon below the weapon limit;
    // anything else always. Errors (and true) for no class or no item class.
    virtual bool CanHoldMoreItemsOfType(TSubclassOf<UQInventoryItem> itemBlueprint) const;
    // The limit of weapons held: 4 in an event demo, else m_maximumWeaponCount adjusted by the owning
    // pawn's WeaponCapacityAttribute (rounded, halves upward).
    virtual int32 GetMaximumWeaponCount() const;
    static const FName MoneyItemName;            // m_itemName of money
    static const FName WeaponCapacityAttribute;
    static const FName ResourceGainFeatTrigger;  // fired for items that trigger feats on resource gain
    static const FName ResourceGainContextKey;   // the item's m_itemName in that trigger's context
    // ---- removing and dropping (server; elsewhere a log line and nothing) ----------------------
    // Takes quantityToRemove of the item away: 0 is a success that changes nothing; a negative count,
    // no item or an item with no count fail; the whole count or more (the latter with a warning)
    // takes the item out entirely (RemoveItemInternal).
    bool RemoveInventoryItemInstance(UQInventoryItem* inventoryItem, int32 quantityToRemove, bool activateNextEquipSlot);
    // The same for the first item of exactly the class (any rarity). Returns how many were removed
    // (0: failed or nothing asked).
    virtual int32 RemoveInventoryItemFromClass(TSubclassOf<UQInventoryItem> item, int32 quantityToRemove, bool activateNextEquipSlot);
    // The same for that item of this inventory (nothing for one that is not here); how many went.
    int32 RemoveInventoryItem(UQInventoryItem* item, int32 quantityToRemove, bool activateNextEquipSlot);
    // As RemoveInventoryItemFromClass, but more than the stack holds removes nothing; never activates
    // another equip slot.
    bool RemoveInventoryItemByBlueprint(TSubclassOf<UQInventoryItem> inventoryItemBlueprint, int32 quantityToRemove);
    // One of the item.
    bool RemoveItem(UQInventoryItem* item, bool activateNextEquipSlot);
    // Empties the inventory: item actors go at once, asynchronous adds still on their way never arrive.
    void RemoveAllItems();
    // Drops at most what the stack holds as the item's pickup, before the owner (or where its actor is
    // held), and removes what the pickup carries. An item without a pickup is kept.
    void DropItem(UQInventoryItem* item, int32 itemQuantity);
    void DropAllItems();
    // One of the item active in the activation slot of the type, when it may be dropped.
    void DropActiveItem(uint8 slotType);
    // Forward to the server calls below (run at once on the server).
    void RemoveInventoryItemByUniqueID(uint16 uniqueItemID, int32 quantityToRemove, bool activateNextEquipSlot);
    void RemoveInventoryFromClassReplicated(TSubclassOf<UQInventoryItem> item, int32 quantityToRemove, bool activateNextEquipSlot);

    // ---- the owning client's item calls --------------------------------------------------------
    // Every one is refused (logged against the caller, nothing changes) unless it is about the
    // caller's own things: removals and drops name an item held here and a count from 1 to its stack.
    DECLARE_SERVER_RPC(ServerRemoveInventoryItemByUniqueID, Reliable, WithValidation, uint16, uniqueItemID, int32, quantityToRemove, bool,
                       activateNextEquipSlot)
    // (Item classes travel as classes: one that is no item class is none.)
    DECLARE_SERVER_RPC(ServerRemoveInventoryItemFromClass, Reliable, WithValidation, UClass*, item, int32, quantityToRemove, bool,
                       activateNextEquipSlot)
    // Items from nothing (a record, a class) only for a player allowed cheats.
    DECLARE_SERVER_RPC(ServerAddInventoryItem, Reliable, WithValidation, FQInvItemRepData, fromRepData, bool, equipRightAway, bool,
                       activateRightAway, bool, displayEventTracker)
    DECLARE_SERVER_RPC(ServerAddInventoryItemFromClass, Reliable, WithValidation, UClass*, inventoryItemBlueprint, int32, itemCount, bool, equipRightAway, bool, activateRightAway, uint8, withRarity, bool, displayEventTracker)
    // The item of a pickup within m_pickupReach of the pawn that carries the record's class and count
    // and nobody is taking yet: the pickup's own record is added and the pickup is this inventory's
    // to destroy (ServerDestroyPickupActor).
    DECLARE_SERVER_RPC(ServerAddInventoryItemFromPickup, Reliable, WithValidation, FQInvItemRepData, itemRepData)
    DECLARE_SERVER_RPC(ServerDestroyPickupActor, Reliable, WithValidation, AActor*, actorToDestroy)
    // Whether a pickup is being taken by this inventory (its item was added, it awaits destruction).
    bool IsTakingPickup(const AActor* pickup) const;
    float m_pickupReach = 400.0f;  // config: how far from its pawn a client may take a pickup

    const TArray<UQInventoryItem*>& GetInventoryItems() const { return m_inventoryItems; }

    // ---- equip slots ------------------------------------------------------------------------
    // The five quick-select slots, each with an item for the main hand and, where the pawn can wield
    // two one-handed items (an off-hand activation slot exists), one for the off hand. They are two
    // replicated arrays of unique item ids (0: empty) seen through the view m_equippedItemActors.
    // Consumables always sit in DrugsEquipSlot; the automatic choice of a slot never takes it.
    static constexpr int32 NumEquipSlots = 5;
    static constexpr int32 DrugsEquipSlot = 4;
    // Both arrays become NumEquipSlots zeros (the off hand only with dual wielding) and the view is
    // made anew. Runs before the components initialise.
    void SetupEquipSlots();
    UQInventoryEquipSlots* GetEquipSlots() const { return m_equippedItemActors; }
    // Server: puts an equippable item of this inventory into equip slot inSlot (-1: the first free
    // one below DrugsEquipSlot; a slot holding the empty-hand item counts as free), in the off hand
    // when asked and possible. A two-handed item takes both hands; an item equipped elsewhere leaves
    // its old slots; an item in the slot in use is drawn at once. False (with a warning) when the
    // item may not go there; the slots are then unchanged.
    bool EquipItemFromInventory(UQInventoryItem* inventoryItem, int32 inSlot, bool offHand);
    // Server: takes the item out of inSlot (-1: every slot). An item in no slot any more leaves the
    // hands (or its actor goes); an off-hand item left alone moves to the main hand; with an
    // empty-hand class the empty-hand item fills the first free slot. False for a slot out of range
    // or an item that is not equippable.
    bool UnequipItemFromInventory(UQInventoryItem* inventoryItem, int32 inSlot);
    // Makes the items of an equip slot active in the hands (a hand without one is emptied) and
    // remembers the slot; a client also asks the server. False, changing nothing, for a slot that
    // is empty or out of range.
    virtual bool ActivateEquipSlotItems(int32 activateIndex);
    // ActivateEquipSlotItems of the slot the item stands in, when it stands in one.
    void ActivateEquippedInventoryItem(UQInventoryItem* invItem);
    // The next (previous) slot after the one in use that holds an item, wrapping around; nothing
    // when only the slot in use holds one. Without a slot in use every slot is a candidate. Counted.
    virtual void ActivateNextEquipSlot();
    virtual void ActivatePreviousEquipSlot();
    int32 GetNextEquipSlotRequests() const { return m_nextEquipSlotRequests; }
    int32 GetPreviousEquipSlotRequests() const { return m_previousEquipSlotRequests; }
    // Activates the remembered slot again; false without one. Counted.
    virtual bool RestoreCurrentActivatedEquipSlot();
    int32 GetRestoreEquipSlotRequests() const { return m_restoreEquipSlotRequests; }
    // Whether the item has a level above the owning pawn's (a pawn of level 0 takes any item).
    bool IsItemLevelTooHigh(const UQInventoryItem* item) const;
    // Logs the refusal and tells the owning player ("Can't equip: ...").
    void ShowItemTooHighLevelMessage(const UQInventoryItem* item) const;
    // The equip slot of the actor's item; -1.
    int32 GetEquipSlotIndexOfActor(const AQEquippableActor* actor) const;
    // The actor of the index-th item of an equip slot (main hand first); null.
    virtual AQEquippableActor* GetEquipSlotItemActor(int32 equipSlot, int32 index) const;
    // The item leaves every equip slot (it leaves the inventory); nothing else happens.
    void ClearItemFromEquipSlots(const UQInventoryItem* item);
    // The owning client's equip calls: a slot in range (-1 where it lets the server choose), an item
    // held here, at most m_maxItemActivationsPerSecond activations; anything else is refused.
    DECLARE_SERVER_RPC(ServerActivateEquipSlotItems, Reliable, WithValidation, int32, activateIndex)
    DECLARE_SERVER_RPC(ServerEquipItemFromInventory, Reliable, WithValidation, uint16, uniqueItemID, int32, inSlot, bool, offHand)
    DECLARE_SERVER_RPC(ServerUnequipItemFromInventory, Reliable, WithValidation, uint16, uniqueItemID, int32, inSlot)
    // The off-hand ids replicate only while the view supports dual wielding.
    void PreReplication(IRepChangedPropertyTracker& changedPropertyTracker) override;
    // Clients: the equip ids arrived; the set-up changed.
    void OnRep_EquippedItems();
    TArray<uint16> m_equippedItemsMainHand;  // replicated: per equip slot the main-hand item's id
    TArray<uint16> m_equippedItemsOffHand;   // replicated with dual wielding: the off hand's
    UQInventoryEquipSlots* m_equippedItemActors = nullptr;  // the view over both; owned (outer)

    // ---- owner -----------------------------------------------------------------------------
    // Gives the item actors it spawned and the active ones that have no owner the inventory's owner.
    virtual void OnOwnerChanged();
    // Every active item actor is forgotten (the pawn goes away).
    virtual void DeactivateAllItemActors();
    // The owner died: every item (and its item actor) hears of it. Items come with the inventory area.
    virtual void OnOwnerDied() {}

    // ---- persistence (QInventoryPersistence.cpp) ------------------------------------------------
    // Every equippable item copies the live state of its actor (durability, magazine) into its record.
    void SaveItemStatesToRepData();
    // [out] r_data: the inventory as the character profile keeps it: a copy of the records, per equip
    // slot the ids of both hands (the plain view repeats the main hand's), per activation slot the id
    // of its item, and the equip slot in use.
    void FillPersistantData(FQPlayerCharacterSaveData& r_data) const;
    // Server: rebuilds the inventory from the profile's records. The profile comes from the client:
    // records of classes that are not live item classes are dropped, at most MaxPersistedRecords are
    // read, an id that is missing or repeated gets a fresh one, counts stay within what a stack may
    // hold. Without any usable record the inventory is reset to the class's default (ResetInventory).
    virtual void SetupInventoryFromPersistantData(const FQPlayerCharacterSaveData& data, FName forClass);
    // The second half of the restore, once the item objects exist: equip slots, hands and the other
    // activation slots, all instantly, then ValidateInventorySetup.
    virtual void PostInventorySetupFromPersistantData(const FQPlayerCharacterSaveData& data, FName forClass);
    static constexpr int32 MaxPersistedRecords = 256;
    // Script event: the default inventory of the character class is given.
    virtual void ResetInventory(FName forClass) {}
    // Script event: a restored inventory is completed.
    virtual void ValidateInventorySetup(FName forClass) {}

    // ---- using, crafting and salvaging (QInventoryCalls.cpp) ----------------------------------
    // Server operations; the calls below reach them after their checks.
    // Uses one of the consumable (nothing while the owning player's consumption is restricted). False
    // when nothing was used.
    bool ConsumeInventoryItem(UQInventoryItem* item);
    // Gives what one of the item yields (weapons at the item's level, else the pawn's) and takes one
    // of it, also when it yields nothing. False for an item that is not here.
    bool SalvageInventoryItem(UQInventoryItem* item);
    // Puts the equippable into an equip slot (its own, the first empty one, else the one of the item in
    // hand, else 0) and draws that slot. False when it could not.
    bool QuickActivateInventoryItem(UQInventoryItem* item);
    // The owning client's calls. Each names an item of this inventory by id (a consumable by class:
    // one this inventory holds); anything else is refused, logged against the caller, and changes
    // nothing. Crafting needs a recipe held here, every ingredient held and, for a mod, a modded
    // weapon held here that takes it; the server prices and charges the craft.
    DECLARE_SERVER_RPC(ServerConsumeItem, Reliable, WithValidation, UClass*, inventoryItemBlueprint)
    DECLARE_SERVER_RPC(ServerConsumeItemByUniqueID, Reliable, WithValidation, uint16, uniqueID)
    DECLARE_SERVER_RPC(ServerCraftRecipe, Reliable, WithValidation, uint16, uniqueItemID, uint16, targetWeaponUniqueItemID)
    DECLARE_SERVER_RPC(ServerSalvageItem, Reliable, WithValidation, uint16, uniqueItemID)
    DECLARE_SERVER_RPC(ServerQuickActivateItem, Reliable, WithValidation, uint16, equippableUniqueID)
    // The owning client: a recipe of it made something; its controller's OnItemCrafted is raised.
    DECLARE_CLIENT_RPC(ClientBroadcastOnItemCrafted, Reliable, uint16, craftedItemUniqueID, uint16, recipeUsedUniqueID)

    // ---- pickups and quick loot -------------------------------------------------------------
    // Activates the remembered last picked-up item (when it is still here) and forgets it.
    DECLARE_SERVER_RPC(ServerQuickActivateLastPickup, Reliable, WithValidation)
    // DropItem for the item of that id. Refused unless the item is in this inventory and count is 1
    // to its count.
    DECLARE_SERVER_RPC(ServerDropItem, Reliable, WithValidation, uint16, uniqueItemID, int32, count)
    uint16 m_lastPickupUniqueID = 0;  // the last picked-up equippable item, 0 for none
    static constexpr float DropDistance = 64.0f;  // before the owner

    FQOnInventoryItemsChanged OnItemsChanged;
    FQOnInventorySetupChanged OnSetupChanged;

    // ---- item records ----------------------------------------------------------------------
    // The server keeps one record per item in m_inventoryRepData and delta-replicates it to every
    // connection the inventory is relevant to; clients build and update their item objects from it.
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // Index in m_inventoryRepData of the first record with the id; INDEX_NONE.
    int32 FindRepDataIndexByUniqueID(uint16 uniqueItemID) const;
    // That record, or null. markDirty: it is sent again (items publish their changes this way).
    FQInvItemRepData* FindRepDataByUniqueID(uint16 uniqueItemID, bool markDirty);
    // The first actor record of the id; with create a missing one is appended as {id, none}. Null.
    FQEquippableActorRecord* FindEquippableActorRecord(uint16 uniqueItemID, bool create);
    // Removes the first actor record of the id; the last record takes its place.
    void RemoveEquippableActorRecord(uint16 uniqueItemID);
    // Server: a new item's record joins the array (once per id: an id with a record appends nothing).
    void PublishItemRecord(const UQInventoryItem* item);
    // Server: the item's record is written anew from the item and sent again. Nothing on a client.
    void UpdateItemRecord(const UQInventoryItem* item);
    // Server: the record and the actor record of the id leave.
    void UnpublishItemRecord(uint16 uniqueItemID);
    // Clients: the records changed: item objects follow them; with the actor records items learn
    // their actors and pending switches complete.
    void OnRep_InventoryItems();
    void OnRep_InventoryActors();
    // Removes the items without a record, makes one for each record without an item, gives owner-less
    // item actors the inventory's owner, then applies every record (SyncItemStates).
    void SyncItemsFromRepData();
    // Every item takes its record (unless actorRecordsOnly) and its actor record; a changed item is
    // announced on OnItemsChanged and OnAnyItemChanged.
    void SyncItemStates(bool actorRecordsOnly);
    // The item leaves this machine's list (its held slots are emptied); OnItemsChanged and OnRemoveItem.
    void RemoveItemInternal(UQInventoryItem* item, bool activateNextEquipSlot);
    // Script event: an item left the inventory.
    virtual void OnRemoveItem(UQInventoryItem* removedItem) {}

    static FQOnAnyInventoryItemChanged OnAnyItemChanged;
    FQInvItemRepArray m_inventoryRepData;                    // replicated, OnRep_InventoryItems
    TArray<FQEquippableActorRecord> m_inventoryActorData;  // replicated, OnRep_InventoryActors
    int32 m_numPendingAsyncOperations = 0;                  // replicated to the owner only

private:
    static void DeclareItemRecordReflection(FClassBuilder& c);

public:

    // ---- data ------------------------------------------------------------------------------
    // The empty-hand item class (bare fists) that fills a freed equip slot; its item never counts as
    // occupying a slot.
    TSubclassOf<UQInventoryItem_Equippable> m_emptyEquipSlotItem;
    // The item a weapon repair consumes when the weapon names none (for scripts; not read here).
    TSubclassOf<UQInventoryItem> m_defaultRepairResource;
    int32 m_maximumWeaponCount = 1000;          // base limit of weapons held
    TArray<UQInventoryItem*> m_inventoryItems;  // owned by the inventory (outer), in order of arrival
    int32 m_currentActivatedEquipSlot = -1;     // equip slot activated last, -1 none
    // Seconds an item's actor lives on (hidden) after the item left the hands; 0 destroys it at once.
    float m_itemActorDestroyDelay = 10.0f;

private:
    static void DeclareEquipSlotReflection(FClassBuilder& c);
    // The hands take the equip slot's items (instantly or not; an emptied hand replicates its
    // emptiness with replicateEmptyHand) and the slot becomes the one in use. False, changing
    // nothing, for a slot that is empty or out of range.
    bool DrawEquipSlotItems(int32 index, bool instant, bool replicateEmptyHand);
    // The view, made when it is missing.
    UQInventoryEquipSlots* EquipSlots();
    // The first item of exactly the empty-hand class; null.
    UQInventoryItem_Equippable* GetEmptyHandItem() const;
    // Takes whatever stands in one hand of an equip slot out of it (ReleaseUnequippedItem follows).
    void TakeOutOfHand(int32 equipSlot, bool offHand);
    // An item that stands in no equip slot any more leaves its activation slot, else its actor goes.
    void ReleaseUnequippedItem(UQInventoryItem_Equippable* item);
    // A slot whose main hand is empty takes its off-hand item into the main hand.
    void MoveOffHandToMainHand(int32 equipSlot);
    static void DeclareRemovalReflection(FClassBuilder& c);
    static void DeclareAddingReflection(FClassBuilder& c);
    // Server: the pickup's record (a new id) is added and followed up.
    UQInventoryItem* AddPickedUpRecord(FQInvItemRepData record);
    // Whether the main hand's weapon has ammunition but none in its magazine or reserve.
    bool IsActiveWeaponEmpty() const;
    void FollowUpPickup(UQInventoryItem* addedItem, int32 numPickedUp, bool weaponWasEmpty);
    // Refuses a client's call (logged against its connection); nothing changes. counted false: a
    // refusal an honest client meets by latency (the server changed its state first).
    void RefuseItemCall(const char* call, const FString& reason, bool counted = true) const;
    // The owning player may create items from nothing (cheats); else the call is refused.
    bool MayCallCheat(const char* call) const;
    TArray<TWeakObjectPtr<AActor>> m_pickupsBeingTaken;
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
