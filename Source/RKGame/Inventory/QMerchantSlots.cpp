/*
 * Edits and looks up a player's merchant stock, held either as one shared list of level entries or
 * as one such list per merchant. The helpers in the unnamed namespace do the work on a plain entry
 * list, and both stock structs call them so that merging, removal and level changes follow the
 * same rules. The structs then mark what changed for fast array replication, which the helpers
 * leave to them. The accessor picks whichever list it was built on and gives out references and
 * pointers into the live arrays, so a later add or removal can leave these dangling. A slot is
 * found by its item's unique id, and a level is expected to have at most one entry.
 */
#include "Inventory/QMerchantSlots.h"

#include "Inventory/QInventoryItem.h"
#include "Inventory/QInventoryItemLimits.h"
#include "Inventory/QMerchantComponent.h"

IMPLEMENT_ENUM(EQMerchantSlotLevel, "/Script/RKGame", QMSL_Above, QMSL_Equal, QMSL_Below)
IMPLEMENT_STRUCT(FQMerchantSlot, "/Script/RKGame")
IMPLEMENT_STRUCT(FQMerchantSlotsEntry, "/Script/RKGame")
IMPLEMENT_STRUCT(FQMerchantSlots, "/Script/RKGame")
IMPLEMENT_STRUCT(FQMerchantComponentSlots, "/Script/RKGame")
IMPLEMENT_STRUCT(FQMerchantComponentSlotsArray, "/Script/RKGame")

void FQMerchantSlot::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_item", &FQMerchantSlot::m_item);
    c.Property("m_buyPrice", &FQMerchantSlot::m_buyPrice);
    c.Property("m_salePrice", &FQMerchantSlot::m_salePrice);
}

void FQMerchantSlotsEntry::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_slots", &FQMerchantSlotsEntry::m_slots);
    c.Property("m_level", &FQMerchantSlotsEntry::m_level);
}

void FQMerchantSlots::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_entries", &FQMerchantSlots::m_entries);
}

// The pending and buy-back lists are deliberately absent, since they are kept on the server only;
// the same holds for FQMerchantSlots.
void FQMerchantComponentSlots::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_entries", &FQMerchantComponentSlots::m_entries);
    c.Property("m_merchant", &FQMerchantComponentSlots::m_merchant);
}

void FQMerchantComponentSlotsArray::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_merchantSlots", &FQMerchantComponentSlotsArray::m_merchantSlots);
}

// ---------------------------------------------------------------------------------------------
// the operations on one list of level entries; each returns the entry it changed (or null)
// ---------------------------------------------------------------------------------------------
namespace
{
// Searches across all levels and stops at the first match. r_entry is written only on a hit, so
// callers set it to null beforehand.
FQMerchantSlot* SlotWithID(TArray<FQMerchantSlotsEntry>& entries, uint16 uniqueItemID, FQMerchantSlotsEntry** r_entry = nullptr)
{
    // An id of 0 matches nothing, so a slot that carries it is always appended and cannot be
    // recounted or removed by id.
    if (uniqueItemID == 0) return nullptr;
    for (FQMerchantSlotsEntry& entry : entries)
        for (FQMerchantSlot& slot : entry.m_slots)
            if (slot.m_item.m_uniqueItemID == uniqueItemID)
            {
                if (r_entry) *r_entry = &entry;
                return &slot;
            }
    return nullptr;
}

FQMerchantSlotsEntry* EntryOfLevel(TArray<FQMerchantSlotsEntry>& entries, EQMerchantSlotLevel level)
{
    return entries.FindByPredicate([level](const FQMerchantSlotsEntry& entry) { return entry.m_level == level; });
}

// Sums in int32 and clamps before narrowing: 65000 held plus 1000 added gives 65535, where a bare
// cast of 66000 would wrap to 464.
uint16 AddedCount(int32 held, int32 added)
{
    return static_cast<uint16>(FMath::Clamp(held + added, 0, 65535));
}

// Merges the slot into one with the same id and class, or appends it to the entry of the level,
// creating that entry when needed. The result is never null and points into entries, so it holds
// only until that array changes.
FQMerchantSlotsEntry* AddSlotTo(TArray<FQMerchantSlotsEntry>& entries, const FQMerchantSlot& slot, EQMerchantSlotLevel level)
{
    FQMerchantSlotsEntry* holder = nullptr;
    FQMerchantSlot* held = SlotWithID(entries, slot.m_item.m_uniqueItemID, &holder);
    if (held && held->m_item.GetItemBlueprint() == slot.m_item.GetItemBlueprint())
    {
        // Only the count is merged. The held slot keeps its own prices and its own level, even
        // when the caller passed another level.
        held->m_item.m_itemCount = AddedCount(held->m_item.m_itemCount, slot.m_item.m_itemCount);
        return holder;
    }
    // ids wrap, and a slot's id is not held by a live item: another class never joins a slot
    FQMerchantSlot added = slot;
    // The new id goes on the copy, so the caller's slot keeps the old one. For example, if id 7 is
    // held by one class and a slot of another class arrives with id 7, both stay in stock under
    // different ids, and the caller is not told the new one.
    if (held) added.m_item.m_uniqueItemID = UQInventoryItem::GenerateUniqueID();
    if (FQMerchantSlotsEntry* entry = EntryOfLevel(entries, level))
    {
        entry->m_slots.Add(added);
        return entry;
    }
    FQMerchantSlotsEntry& entry = entries[entries.AddDefaulted()];
    entry.m_level = level;
    entry.m_slots.Add(added);
    return &entry;
}

// The entry stays in the list even when its last slot goes, which keeps the returned pointer valid
// for marking.
FQMerchantSlotsEntry* RemoveSlotFrom(TArray<FQMerchantSlotsEntry>& entries, uint16 uniqueItemID)
{
    FQMerchantSlotsEntry* holder = nullptr;
    const FQMerchantSlot* slot = SlotWithID(entries, uniqueItemID, &holder);
    if (!slot) return nullptr;
    // This frees or shifts what slot points to, so only holder may be used afterwards.
    holder->m_slots.RemoveAll([uniqueItemID](const FQMerchantSlot& held) { return held.m_item.m_uniqueItemID == uniqueItemID; });
    return holder;
}

FQMerchantSlotsEntry* SetSlotCountIn(TArray<FQMerchantSlotsEntry>& entries, uint16 uniqueItemID, int32 count)
{
    FQMerchantSlotsEntry* holder = nullptr;
    FQMerchantSlot* slot = SlotWithID(entries, uniqueItemID, &holder);
    if (!slot) return nullptr;
    // The slot stays in its entry whatever the count; taking it out is left to RemoveSlotFrom.
    slot->m_item.m_itemCount = UE::QInventory::ToRecordCount16(count);
    return holder;
}

bool ClearLevelIn(TArray<FQMerchantSlotsEntry>& entries, TArray<FQMerchantSlotPendingItem>& pending, EQMerchantSlotLevel level)
{
    // Pending items of the level go even when it has no entry, so they cannot return to a cleared
    // level. The result reports only whether an entry was removed, as that is the part clients
    // see.
    pending.RemoveAll([level](const FQMerchantSlotPendingItem& item) { return item.m_level == level; });
    const int32 index = entries.IndexOfByPredicate([level](const FQMerchantSlotsEntry& entry) { return entry.m_level == level; });
    if (index == INDEX_NONE) return false;
    entries.RemoveAt(index);
    return true;
}

// Relabels one band as another, replacing what the target held. Going from Above to Equal drops
// the old Equal slots and pending items, turns the Above ones into Equal, and leaves no Above
// entry until a slot is added there.
FQMerchantSlotsEntry* ChangeLevelIn(TArray<FQMerchantSlotsEntry>& entries, TArray<FQMerchantSlotPendingItem>& pending, EQMerchantSlotLevel from,
                                    EQMerchantSlotLevel to, bool& r_cleared)
{
    // Clearing comes first: otherwise two entries would share the level and EntryOfLevel would
    // find only the first, and the moved pending items would be wiped with the old ones. It also
    // shifts the array, so the source entry is looked up afterwards.
    r_cleared = ClearLevelIn(entries, pending, to);
    for (FQMerchantSlotPendingItem& item : pending)
        if (item.m_level == from) item.m_level = to;
    FQMerchantSlotsEntry* entry = EntryOfLevel(entries, from);
    if (entry) entry->m_level = to;
    return entry;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// shared stock
// ---------------------------------------------------------------------------------------------
void FQMerchantSlots::AddSlot(const FQMerchantSlot& slot, EQMerchantSlotLevel level)
{
    if (FQMerchantSlotsEntry* entry = AddSlotTo(m_entries, slot, level)) MarkItemDirty(*entry);
    MarkArrayDirty();
}

// The id is passed on by value, so the record may be the slot's own m_item.
bool FQMerchantSlots::RemoveSlot(const FQInvItemRepData& record)
{
    FQMerchantSlotsEntry* entry = RemoveSlotFrom(m_entries, record.m_uniqueItemID);
    if (!entry) return false;
    MarkItemDirty(*entry);
    MarkArrayDirty();
    return true;
}

bool FQMerchantSlots::SetSlotCount(uint16 uniqueItemID, int32 count)
{
    FQMerchantSlotsEntry* entry = SetSlotCountIn(m_entries, uniqueItemID, count);
    if (!entry) return false;
    MarkItemDirty(*entry);
    MarkArrayDirty();
    return true;
}

bool FQMerchantSlots::ClearLevel(EQMerchantSlotLevel level)
{
    if (!ClearLevelIn(m_entries, m_pendingRestockItems, level)) return false;
    // The entry is gone and has no item left to mark, so the removal is announced through the
    // array alone.
    MarkArrayDirty();
    return true;
}

bool FQMerchantSlots::ChangeSlotLevel(EQMerchantSlotLevel from, EQMerchantSlotLevel to)
{
    bool cleared = false;
    FQMerchantSlotsEntry* entry = ChangeLevelIn(m_entries, m_pendingRestockItems, from, to, cleared);
    if (entry) MarkItemDirty(*entry);
    // The target may have been cleared although the source level had no entry. That still has to
    // replicate, yet the function returns false because nothing moved.
    if (entry || cleared) MarkArrayDirty();
    return entry != nullptr;
}

// Succeeds even when the stock was already empty. The pending and buy-back lists go too, as their
// items and ids refer to the dropped stock.
bool FQMerchantSlots::Clear()
{
    m_entries.Reset();
    m_pendingRestockItems.Reset();
    m_buyBackItemIDs.Reset();
    MarkArrayDirty();
    return true;
}

// ---------------------------------------------------------------------------------------------
// per-merchant stock
// ---------------------------------------------------------------------------------------------
FQMerchantComponentSlots* FQMerchantComponentSlotsArray::Find(const UQMerchantComponent* merchant)
{
    if (!merchant) return nullptr;
    return m_merchantSlots.FindByPredicate([merchant](const FQMerchantComponentSlots& slots) { return slots.m_merchant == merchant; });
}

const FQMerchantComponentSlots* FQMerchantComponentSlotsArray::Find(const UQMerchantComponent* merchant) const
{
    // The cast is sound because the other overload only searches and changes nothing.
    return const_cast<FQMerchantComponentSlotsArray*>(this)->Find(merchant);
}

// A merchant's record is created with his first slot. Growing m_merchantSlots can move the other
// records, so accessors and pointers obtained earlier must be fetched again.
void FQMerchantComponentSlotsArray::AddSlot(UQMerchantComponent* merchant, const FQMerchantSlot& slot, EQMerchantSlotLevel level)
{
    if (!merchant) return;
    FQMerchantComponentSlots* slots = Find(merchant);
    if (!slots)
    {
        const int32 idx = m_merchantSlots.AddDefaulted();
        check(idx != INDEX_NONE);
        slots = &m_merchantSlots[idx];
        slots->m_merchant = merchant;
    }
    AddSlotTo(slots->m_entries, slot, level);
    // The replicated item here is the merchant's whole record, not the level entry inside it, so
    // the record is marked for any change to its nested slots.
    MarkItemDirty(*slots);
    MarkArrayDirty();
}

bool FQMerchantComponentSlotsArray::RemoveSlot(const UQMerchantComponent* merchant, const FQInvItemRepData& record)
{
    FQMerchantComponentSlots* slots = Find(merchant);
    if (!slots || !RemoveSlotFrom(slots->m_entries, record.m_uniqueItemID)) return false;
    MarkItemDirty(*slots);
    MarkArrayDirty();
    return true;
}

bool FQMerchantComponentSlotsArray::SetSlotCount(const UQMerchantComponent* merchant, uint16 uniqueItemID, int32 count)
{
    FQMerchantComponentSlots* slots = Find(merchant);
    if (!slots || !SetSlotCountIn(slots->m_entries, uniqueItemID, count)) return false;
    MarkItemDirty(*slots);
    MarkArrayDirty();
    return true;
}

bool FQMerchantComponentSlotsArray::ClearLevel(const UQMerchantComponent* merchant, EQMerchantSlotLevel level)
{
    FQMerchantComponentSlots* slots = Find(merchant);
    // On false nothing is marked dirty, although pending items may have been dropped, because that
    // list is not replicated.
    if (!slots || !ClearLevelIn(slots->m_entries, slots->m_pendingRestockItems, level)) return false;
    MarkItemDirty(*slots);
    MarkArrayDirty();
    return true;
}

bool FQMerchantComponentSlotsArray::ChangeSlotLevel(const UQMerchantComponent* merchant, EQMerchantSlotLevel from, EQMerchantSlotLevel to)
{
    FQMerchantComponentSlots* slots = Find(merchant);
    if (!slots) return false;
    bool cleared = false;
    const bool changed = ChangeLevelIn(slots->m_entries, slots->m_pendingRestockItems, from, to, cleared) != nullptr;
    if (changed || cleared)
    {
        MarkItemDirty(*slots);
        MarkArrayDirty();
    }
    return changed;
}

bool FQMerchantComponentSlotsArray::RemoveMerchant(const UQMerchantComponent* merchant)
{
    const int32 index = merchant ? m_merchantSlots.IndexOfByPredicate([merchant](const FQMerchantComponentSlots& slots) { return slots.m_merchant == merchant; })
                                 : INDEX_NONE;
    if (index == INDEX_NONE) return false;
    // The merchant's pending and buy-back lists live in the record and disappear with it. Records
    // behind it shift, which invalidates pointers to them.
    m_merchantSlots.RemoveAt(index);
    MarkArrayDirty();
    return true;
}

// ---------------------------------------------------------------------------------------------
// accessor
// ---------------------------------------------------------------------------------------------
template <typename T>
TArray<T>& FQMerchantSlotsAccessor::PickList(TArray<T> FQMerchantComponentSlots::*own, TArray<T> FQMerchantSlots::*shared,
                                             const char* what) const
{
    // The member pointers name the same list in each kind of stock, so one body serves entries,
    // pending items and buy-backs.
    if (m_merchantSlots) return m_merchantSlots->*own;
    if (m_sharedSlots) return m_sharedSlots->*shared;
    ensureMsgf(false, "Accessing %s list on an unassigned accessor", what);
    static TArray<T> none;
    // The fallback list is static and shared by later calls for the same T, so it is emptied each
    // time to drop anything a previous caller wrote into it.
    none.Reset();
    return none;
}

TArray<FQMerchantSlotsEntry>& FQMerchantSlotsAccessor::GetEntries() const
{
    return PickList(&FQMerchantComponentSlots::m_entries, &FQMerchantSlots::m_entries, "entries");
}

TArray<FQMerchantSlotPendingItem>& FQMerchantSlotsAccessor::GetPending() const
{
    return PickList(&FQMerchantComponentSlots::m_pendingRestockItems, &FQMerchantSlots::m_pendingRestockItems, "pending");
}

// Null means no stock or no entry for the level. A level whose slots were all removed one by one
// still gives a list, an empty one.
TArray<FQMerchantSlot>* FQMerchantSlotsAccessor::GetSlots(EQMerchantSlotLevel level) const
{
    if (!IsAssigned())
    {
        ensureMsgf(false, "Accessing slots list on an unassigned accessor");
        return nullptr;
    }
    FQMerchantSlotsEntry* entry = EntryOfLevel(GetEntries(), level);
    return entry ? &entry->m_slots : nullptr;
}

TArray<uint16>& FQMerchantSlotsAccessor::GetBuyBacks() const
{
    return PickList(&FQMerchantComponentSlots::m_buyBackItemIDs, &FQMerchantSlots::m_buyBackItemIDs, "buy-back");
}

FQMerchantSlot* FQMerchantSlotsAccessor::FindSlotByUniqueID(uint16 uniqueItemID) const
{
    // Testing for a stock first makes an unassigned accessor a quiet miss instead of an ensure in
    // PickList.
    return IsAssigned() ? SlotWithID(GetEntries(), uniqueItemID) : nullptr;
}

FQMerchantSlot* FQMerchantSlotsAccessor::FindSlotByClass(UClass* itemClass) const
{
    if (!IsAssigned() || !UQItemContainerComponentBase::IsItemClass(itemClass)) return nullptr;
    for (FQMerchantSlotsEntry& entry : GetEntries())
        for (FQMerchantSlot& slot : entry.m_slots)
            if (slot.m_item.GetItemBlueprint() == itemClass) return &slot;
    return nullptr;
}

// Slots are compared by address, so the argument must be a reference into this stock, taken before
// the slot is removed or moved. A copy, even with the same id, matches nothing and yields
// QMSL_Equal, as does an unassigned accessor.
EQMerchantSlotLevel FQMerchantSlotsAccessor::GetSlotLevel(const FQMerchantSlot& slot) const
{
    if (IsAssigned())
        for (const FQMerchantSlotsEntry& entry : GetEntries())
            for (const FQMerchantSlot& held : entry.m_slots)
                if (&held == &slot) return entry.m_level;
    return QMSL_Equal;
}
