// UQInventoryItem: one stack of one kind of item inside an inventory (its outer). The inventory keeps
// the objects and replicates them as records (FQInvItemRepData); an item fills and reads its record,
// answers its value, salvage yield, display name and card text, and leaves the inventory as a pickup.
// The kinds (ammunition, consumables, equippables, weapons) derive from it.
#pragma once

#include "Core/Strings/Text.h"
#include "CoreUObject/CoreUObject.h"
#include "CoreUObject/Enum.h"
#include "CoreUObject/SoftObjectPtr.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Inventory/QItemRarity.h"

class AActor;
class AQInventory;
class AQPawn;
class UObject;
class USkeletalMesh;
class UWorld;
struct FQCraftingIngredient;
struct FQInvItemRepData;

// The icon the HUD announces an item with.
enum EQEventTrackerIconType : uint8
{
    EEIT_Ammo = 0,
    EEIT_Blueprint,
    EEIT_Consumable,
    EEIT_CraftingIngredient,
    EEIT_Medkit,
    EEIT_Money,
    EEIT_Weapon,
};
DECLARE_ENUM(EQEventTrackerIconType)

// The icon on an item card's title.
enum class EQItemcardTitleIconType : uint8
{
    Empty = 0,
    Vendor,
    Medikit,
    Metal,
    Chemical,
    Flammable,
    Electronics,
    Medicine,
    Special,
    AmmoPistols,
    AmmoShotguns,
    AmmoRifles,
    AmmoCrossbows,
};
DECLARE_ENUM(EQItemcardTitleIconType)

// An item's value for pricing: its base price and its power level.
struct FQItemPriceValue
{
    int32 m_basePrice = 0;
    int32 m_powerLevel = 0;
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FQOnItemDropped, AQPawn*, byPawn);

class UQInventoryItem : public UObject
{
    DECLARE_CLASS(UQInventoryItem, UObject)

public:
    using UObject::UObject;
    static void DeclareReflection(FClassBuilder& c);

    // Class defaults and fresh objects never carry an id.
    void PostInitProperties() override;
    // A display name that is empty or the editor's test text is repaired from m_itemName first.
    void Serialize(FArchive& ar) override;

    // ---- unique ids ------------------------------------------------------------------------
    // The next id of the process-wide 16-bit counter: incremented before use, 65535 is followed by 1,
    // so 0 (no id) is never handed out. Once the counter has wrapped, ids still held by a live item are
    // skipped, so two items never share one; 0 (with an error) only when every id is held.
    static uint16 GenerateUniqueID();
    // Restored items keep their ids: the counter continues after the largest.
    static void RaiseUniqueIDCounter(uint16 atLeast);
    // Tests: puts the counter at lastId (the next id is lastId + 1) and forgets whether it wrapped.
    static void SetUniqueIDCounterForTesting(uint16 lastId);
    static uint16 GetLastUniqueID();

    // ---- owner and record ------------------------------------------------------------------
    // The outer when it is an inventory, else null.
    AQInventory* GetOwningInventory() const;
    // The item's record in the owning inventory's record array (found by m_uniqueItemID; markDirty
    // publishes a change); null without an owning inventory or a record.
    FQInvItemRepData* GetRepData(bool markDirty = true) const;
    // The item's row in the item data table: its class name without a trailing "_C" (any case).
    FName GetItemDataTableRowName() const;

    // ---- events and kind answers (virtual) -------------------------------------------------
    // Script events: items were added to (removed from) this stack by the inventory.
    virtual void OnAdded(int32 numItems, AQInventory* inventory) {}
    virtual void OnRemoved(int32 numItems, AQInventory* inventory) {}
    // [out] outLevel: the item's level, when it has one (base: 0, false).
    virtual bool GetItemLevel(int32& outLevel) const;
    // Stack limit: the largest int32 for a stackable item, else 1.
    virtual int32 GetMaximumItemCount() const;
    // [out] itemsOut: what salvaging one of this item yields (appended); false for none. Hidden and
    // soulbound items yield nothing; forWorld's settings must be the game's world settings.
    virtual bool GetSalvagedItems(bool resourcesOnly, const UWorld* forWorld, TArray<FQCraftingIngredient>& itemsOut) const;
    // [out] value: base price from the item data table row (5 without table or row, logged) and power
    // level (rarity + 1, 1 without rarity); [out] modValues / numMods: the weapon mods' (none here).
    virtual void GetBasePrice(FQItemPriceValue& value, TArray<FQItemPriceValue>& modValues, int32& numMods, const UWorld* forWorld) const;
    virtual void SetItemRarity(EQItemRarity rarity) {}
    virtual EQItemRarity GetItemRarity() const { return QIR_None; }
    virtual USkeletalMesh* GetMesh(const UWorld* forWorld) const { return nullptr; }
    // m_itemDisplayName, or m_itemName as text when that is empty. withMarkup is for the kinds that colour.
    virtual FText GetItemDisplayName(bool withMarkup) const;
    // Stores min(count, max(current count, GetMaximumItemCount())): a request above the limit is cut,
    // but a limit that has dropped never takes items away. Written into the record on the server.
    virtual void SetItemCount(int32 count);
    // The inventory let the item go (equippables destroy their actor).
    virtual void OnRemovedFromInventory() {}
    // Takes the record's id and count; true when anything changed.
    virtual bool ApplyRepData(const FQInvItemRepData& repData);
    // [out] r_data: the item's id, count (16 bits; a larger stack as 65535) and class.
    virtual void FillRepData(FQInvItemRepData& r_data) const;
    // Puts count of the item into the world at location and rotation: a replicated pickup spawned here
    // (m_spawnDroppedPickupOnServer) or a dynamic loot entry of the loot manager. The loot id, or -1.
    virtual int32 SpawnPickup(const FVector& location, const FRotator& rotation, int32 count, UWorld* world);
    // Whether the item may leave as a pickup: not soulbound, not hidden, and it names one.
    bool CanDrop() const { return !m_isSoulbound && !m_pickupToSpawn.IsNull() && !m_isHidden; }
    // The card's lines: rarity, buy and sell price (given factors above 0), level, value, salvage.
    virtual FString GetItemInfoText(const UWorld* world, float sellFactor, float buyFactor) const;

    // ---- prices ----------------------------------------------------------------------------
    // The merchant's prices of one item (16 bits); the game state computes them. 0 while it does not.
    uint16 GetShopBuyPrice(const UWorld* world) const;
    uint16 GetShopPrice(const UWorld* world) const;

    // The localised word of a rarity ("UNKNOWN" for a value out of range, empty for QIR_None).
    static FString GetRarityText(EQItemRarity rarity);

    // The slot type whose held item it becomes (EQInventorySlotType).
    virtual uint8 GetActivationSlotType() const { return 0; }

    // ---- configuration and state -------------------------------------------------------------
    EQEventTrackerIconType m_eventTrackerIconType = EEIT_Ammo;
    EQItemcardTitleIconType m_itemCardTitleIconType = EQItemcardTitleIconType::Empty;
    FQOnItemDropped OnItemDropped;       // dropped from an inventory as a pickup
    bool m_canBeQuickLooted = false;     // read on the class default: quick loot takes its pickups
    FName m_itemName;                    // internal name, fallback display name, capacity modifier key
    FText m_itemDisplayName;
    FName m_itemTutorialEntryName;
    int32 m_itemCount = 0;               // items in this stack; SetItemCount keeps it within the limit
    TAssetSubclassOf<AActor> m_pickupToSpawn;  // the pickup the item becomes in the world
    bool m_spawnDroppedPickupOnServer = false; // dropped: a replicated pickup instead of dynamic loot
    bool m_isStackable = true;
    FName m_amountIsModifiedByGameplayAttribute;  // scales looted amounts
    bool m_isTriggeringFeatsOnResourceGain = false;
    bool m_isHidden = false;             // kept out of prices and salvage
    bool m_isSoulbound = false;          // no prices, no salvage, no value lines
    bool m_isUnique = false;
    FText m_itemDisplayDescription;
    uint16 m_uniqueItemID = 0;           // transient: identity in its inventory and its record; 0 none

    // The base price of an item without an item table row.
    static constexpr int32 DefaultBasePrice = 5;

protected:
    // Writes the item's replicated state into its record where the owning inventory is no client.
    bool ShouldWriteRepData() const;
};
