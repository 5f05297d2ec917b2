// A merchant's stock as one player sees it: slots (an item record with its buy and sale price) in up
// to three level bands around the player's level, and the bought items waiting to come back. Unsafe
// merchants keep a stock per merchant (FQMerchantComponentSlotsArray); all safe merchants share one
// per player (FQMerchantSlots). FQMerchantSlotsAccessor hides which one a merchant uses.
#pragma once

#include "CoreUObject/SubclassOf.h"
#include "Inventory/QInvItemRepData.h"
#include "Net/FastArraySerializer.h"

class UQInventoryItem;
class UQMerchantComponent;

enum EQMerchantSlotLevel : uint8
{
    QMSL_Above,  // items above the player's level
    QMSL_Equal,
    QMSL_Below,
};
DECLARE_ENUM(EQMerchantSlotLevel)

constexpr int32 QMerchantSlotLevelCount = 3;

struct FQMerchantSlot
{
    DECLARE_STRUCT(FQMerchantSlot)
public:
    static void DeclareReflection(FClassBuilder& c);

    FQInvItemRepData m_item;  // its unique id names the slot
    uint16 m_buyPrice = 0;    // per item, before the merchant's factors
    uint16 m_salePrice = 0;
};

struct FQMerchantSlotsEntry : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQMerchantSlotsEntry, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    TArray<FQMerchantSlot> m_slots;
    EQMerchantSlotLevel m_level = QMSL_Above;
};

// A bought item that returns to stock as one new item; the server's world seconds when it was bought.
// Kept on the server only.
struct FQMerchantSlotPendingItem
{
    TSubclassOf<UQInventoryItem> m_itemClass;
    double m_timeAdded = 0.0;
    EQMerchantSlotLevel m_level = QMSL_Above;
};

// The shared stock of the safe merchants.
struct FQMerchantSlots : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQMerchantSlots, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override { return FastArrayDeltaSerialize<FQMerchantSlotsEntry>(m_entries, parms, *this); }

    void AddSlot(const FQMerchantSlot& slot, EQMerchantSlotLevel level);
    bool RemoveSlot(const FQInvItemRepData& record);
    bool SetSlotCount(uint16 uniqueItemID, int32 count);
    bool ClearLevel(EQMerchantSlotLevel level);
    bool ChangeSlotLevel(EQMerchantSlotLevel from, EQMerchantSlotLevel to);
    bool Clear();

    TArray<FQMerchantSlotsEntry> m_entries;
    TArray<FQMerchantSlotPendingItem> m_pendingRestockItems;  // server only
    TArray<uint16> m_buyBackItemIDs;                          // server only: slots the player sold, offered once
};

// One unsafe merchant's stock for the player.
struct FQMerchantComponentSlots : public FFastArraySerializerItem
{
    DECLARE_STRUCT_DERIVED(FQMerchantComponentSlots, FFastArraySerializerItem)
public:
    static void DeclareReflection(FClassBuilder& c);

    TArray<FQMerchantSlotsEntry> m_entries;
    TArray<FQMerchantSlotPendingItem> m_pendingRestockItems;  // server only
    TArray<uint16> m_buyBackItemIDs;                          // server only: slots the player sold, offered once
    UQMerchantComponent* m_merchant = nullptr;
};

struct FQMerchantComponentSlotsArray : public FFastArraySerializer
{
    DECLARE_STRUCT_DERIVED(FQMerchantComponentSlotsArray, FFastArraySerializer)
public:
    static void DeclareReflection(FClassBuilder& c);

    bool NetDeltaSerialize(FNetDeltaSerializeInfo& parms) override
    {
        return FastArrayDeltaSerialize<FQMerchantComponentSlots>(m_merchantSlots, parms, *this);
    }

    FQMerchantComponentSlots* Find(const UQMerchantComponent* merchant);
    const FQMerchantComponentSlots* Find(const UQMerchantComponent* merchant) const;
    void AddSlot(UQMerchantComponent* merchant, const FQMerchantSlot& slot, EQMerchantSlotLevel level);
    bool RemoveSlot(const UQMerchantComponent* merchant, const FQInvItemRepData& record);
    bool SetSlotCount(const UQMerchantComponent* merchant, uint16 uniqueItemID, int32 count);
    bool ClearLevel(const UQMerchantComponent* merchant, EQMerchantSlotLevel level);
    bool ChangeSlotLevel(const UQMerchantComponent* merchant, EQMerchantSlotLevel from, EQMerchantSlotLevel to);
    bool RemoveMerchant(const UQMerchantComponent* merchant);

    TArray<FQMerchantComponentSlots> m_merchantSlots;
};

// Refers to one stock (a merchant's or the shared one) or to none.
class FQMerchantSlotsAccessor
{
public:
    FQMerchantSlotsAccessor() = default;
    explicit FQMerchantSlotsAccessor(FQMerchantComponentSlots* merchantSlots) : m_merchantSlots(merchantSlots) {}
    explicit FQMerchantSlotsAccessor(FQMerchantSlots* sharedSlots) : m_sharedSlots(sharedSlots) {}

    bool IsAssigned() const { return m_merchantSlots || m_sharedSlots; }
    TArray<FQMerchantSlotsEntry>& GetEntries() const;
    TArray<FQMerchantSlotPendingItem>& GetPending() const;
    // The ids of the slots the player sold: each is a record that exists once, whatever the stock.
    TArray<uint16>& GetBuyBacks() const;
    TArray<FQMerchantSlot>* GetSlots(EQMerchantSlotLevel level) const;
    FQMerchantSlot* FindSlotByUniqueID(uint16 uniqueItemID) const;
    FQMerchantSlot* FindSlotByClass(UClass* itemClass) const;
    // The level of the entry that holds the slot.
    EQMerchantSlotLevel GetSlotLevel(const FQMerchantSlot& slot) const;

private:
    // The list of whichever slots the accessor holds; an empty one (and an ensure) when it holds none.
    template <typename T>
    TArray<T>& PickList(TArray<T> FQMerchantComponentSlots::*own, TArray<T> FQMerchantSlots::*shared, const char* what) const;

    FQMerchantComponentSlots* m_merchantSlots = nullptr;
    FQMerchantSlots* m_sharedSlots = nullptr;
};
