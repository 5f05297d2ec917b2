// A player's merchant stock: slots by unique id over three level bands, level changes on a level-up,
// pending restock items, and the per-merchant and shared forms seen through the accessor.
#include "Inventory/QInventoryItem.h"
#include "Inventory/QMerchantComponent.h"
#include "Inventory/QMerchantSlots.h"

#include <gtest/gtest.h>

namespace
{
// The one item class shared by the slots and pending items here; slots differ by id, not by class.
class UQTestSlotCoinItem : public UQInventoryItem
{
    DECLARE_CLASS(UQTestSlotCoinItem, UQInventoryItem)

public:
    using Super::Super;
};
}  // namespace

IMPLEMENT_CLASS(UQTestSlotCoinItem, "/Script/RKGameTests", CLASS_None)

namespace
{
// Builds a slot ready to add. The count is narrowed to uint16, so a negative one would wrap to a
// large number; counts below zero are tested through SetSlotCount instead.
FQMerchantSlot Slot(uint16 id, int32 count, uint16 buyPrice = 5)
{
    FQMerchantSlot slot;
    slot.m_item.m_uniqueItemID = id;
    slot.m_item.m_itemCount = static_cast<uint16>(count);
    slot.m_item.m_itemBlueprintAsset = UQTestSlotCoinItem::StaticClass();
    slot.m_buyPrice = buyPrice;
    return slot;
}

FQMerchantSlotPendingItem Pending(EQMerchantSlotLevel level)
{
    FQMerchantSlotPendingItem item;
    item.m_itemClass = UQTestSlotCoinItem::StaticClass();
    item.m_level = level;
    return item;
}

// The level of each entry, in order.
TArray<EQMerchantSlotLevel> Levels(const FQMerchantSlotsAccessor& stock)
{
    TArray<EQMerchantSlotLevel> levels;
    for (const FQMerchantSlotsEntry& entry : stock.GetEntries()) levels.Add(entry.m_level);
    return levels;
}
}  // namespace

TEST(QMerchantSlotsTest, ASlotKeepsItsLevelWhenMoreOfItsIdIsAddedAndCountsBelowOneAreStoredAsZero)
{
    FQMerchantSlots shared;
    // The accessor keeps a pointer to the stock, so it sees slots added later and must not outlive
    // it.
    const FQMerchantSlotsAccessor stock(&shared);
    shared.AddSlot(Slot(7, 2, 9), QMSL_Above);
    shared.AddSlot(Slot(7, 3, 1), QMSL_Below);  // the same id on another level
    shared.AddSlot(Slot(8, 1), QMSL_Below);
    // The second add of id 7 raised the slot already in the above band to 2 + 3 = 5 and created no
    // below entry; that entry comes from id 8.
    ASSERT_EQ(Levels(stock), (TArray<EQMerchantSlotLevel>{QMSL_Above, QMSL_Below}));
    const FQMerchantSlot* seven = stock.FindSlotByUniqueID(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->m_item.m_itemCount, 5);
    EXPECT_EQ(seven->m_buyPrice, 9) << "the first slot's price stays";
    EXPECT_EQ(stock.GetSlotLevel(*seven), QMSL_Above);
    EXPECT_EQ(stock.GetSlots(QMSL_Below)->Num(), 1);
    EXPECT_EQ(stock.GetSlots(QMSL_Equal), nullptr);

    // True means the slot was found, even though the count of -4 was raised to 0. An unknown id,
    // as with 9 below, gives false.
    EXPECT_TRUE(shared.SetSlotCount(8, -4));
    EXPECT_EQ(stock.FindSlotByUniqueID(8)->m_item.m_itemCount, 0) << "the slot stays, empty";
    EXPECT_FALSE(shared.SetSlotCount(9, 1));
    EXPECT_EQ(stock.FindSlotByUniqueID(0), nullptr) << "id 0 names no slot";
    // Both slots hold this class, and the lookup returns the first one, in the above band.
    EXPECT_EQ(stock.FindSlotByClass(UQTestSlotCoinItem::StaticClass()), seven);
    EXPECT_EQ(stock.FindSlotByClass(UQMerchantComponent::StaticClass()), nullptr) << "no item class";

    // Removal matches on the unique id; the record's other fields keep their defaults and needn't
    // agree with the slot.
    FQInvItemRepData eight;
    eight.m_uniqueItemID = 8;
    EXPECT_TRUE(shared.RemoveSlot(eight));
    EXPECT_FALSE(shared.RemoveSlot(eight));
    // Removing the last slot leaves the band's entry with an empty list. A band that never had a
    // slot gives a null pointer instead, as the equal band did above.
    EXPECT_TRUE(stock.GetSlots(QMSL_Below)->IsEmpty());
}

TEST(QMerchantSlotsTest, LevelChangesDropTheTargetBandAndCarryThePendingItems)
{
    FQMerchantSlots shared;
    const FQMerchantSlotsAccessor stock(&shared);
    shared.AddSlot(Slot(1, 1), QMSL_Above);
    shared.AddSlot(Slot(2, 1), QMSL_Equal);
    shared.AddSlot(Slot(3, 1), QMSL_Below);
    // One pending item per band, in an order unlike that of the slots, to show that each follows
    // its own level.
    shared.m_pendingRestockItems = {Pending(QMSL_Equal), Pending(QMSL_Below), Pending(QMSL_Above)};

    // a level-up: equal becomes below (the old below goes), then above becomes equal
    EXPECT_TRUE(shared.ChangeSlotLevel(QMSL_Equal, QMSL_Below));
    EXPECT_EQ(Levels(stock), (TArray<EQMerchantSlotLevel>{QMSL_Above, QMSL_Below}));
    EXPECT_EQ(stock.FindSlotByUniqueID(3), nullptr);
    EXPECT_NE(stock.FindSlotByUniqueID(2), nullptr);
    // This step must come second. Done first, it would have dropped the equal band before that
    // could become the below band.
    EXPECT_TRUE(shared.ChangeSlotLevel(QMSL_Above, QMSL_Equal));
    EXPECT_EQ(Levels(stock), (TArray<EQMerchantSlotLevel>{QMSL_Equal, QMSL_Below}));
    ASSERT_EQ(stock.GetPending().Num(), 2);
    // The old below item went with its band. The first survivor was equal and is now below, the
    // second was above and is now equal; their order is kept.
    EXPECT_EQ(stock.GetPending()[0].m_level, QMSL_Below);
    EXPECT_EQ(stock.GetPending()[1].m_level, QMSL_Equal);

    // a band without an entry: its pending items still go, and the result is false
    shared.m_pendingRestockItems.Add(Pending(QMSL_Above));
    EXPECT_FALSE(shared.ClearLevel(QMSL_Above));
    // The count went from 2 to 3 with the item added above and is back to 2, although the call
    // returned false.
    EXPECT_EQ(stock.GetPending().Num(), 2);
    // with no above band left, the change still drops the equal band it would have replaced
    EXPECT_FALSE(shared.ChangeSlotLevel(QMSL_Above, QMSL_Equal));
    EXPECT_EQ(Levels(stock), (TArray<EQMerchantSlotLevel>{QMSL_Below}));

    EXPECT_TRUE(shared.Clear());
    EXPECT_TRUE(stock.GetEntries().IsEmpty());
    EXPECT_TRUE(stock.GetPending().IsEmpty());
}

TEST(QMerchantSlotsTest, EachUnsafeMerchantHasItsOwnStockEntry)
{
    UQMerchantComponent* first = NewObject<UQMerchantComponent>();
    UQMerchantComponent* second = NewObject<UQMerchantComponent>();
    FQMerchantComponentSlotsArray perMerchant;
    // Find gives null for a merchant without stock, and the accessor accepts that and reports
    // itself unassigned.
    EXPECT_FALSE(FQMerchantSlotsAccessor(perMerchant.Find(first)).IsAssigned()) << "no stock before the first slot";
    perMerchant.AddSlot(first, Slot(4, 2), QMSL_Equal);
    perMerchant.AddSlot(second, Slot(4, 6), QMSL_Equal);
    // The first merchant already has id 4 in its equal band, so this adds to that slot, 2 + 1 = 3,
    // and ignores the level asked for. The second merchant's slot with the same id keeps its 6.
    perMerchant.AddSlot(first, Slot(4, 1), QMSL_Above);
    ASSERT_EQ(perMerchant.m_merchantSlots.Num(), 2);
    EXPECT_EQ(perMerchant.Find(first)->m_merchant, first);
    EXPECT_EQ(FQMerchantSlotsAccessor(perMerchant.Find(first)).FindSlotByUniqueID(4)->m_item.m_itemCount, 3);
    EXPECT_EQ(FQMerchantSlotsAccessor(perMerchant.Find(second)).FindSlotByUniqueID(4)->m_item.m_itemCount, 6);

    EXPECT_TRUE(perMerchant.SetSlotCount(second, 4, 1));
    EXPECT_FALSE(perMerchant.ClearLevel(first, QMSL_Below));
    // Clearing the band takes away the slot but not the merchant's entry, which is why the first
    // RemoveMerchant below still finds something to remove and the second doesn't.
    EXPECT_TRUE(perMerchant.ClearLevel(first, QMSL_Equal));
    EXPECT_TRUE(perMerchant.RemoveMerchant(first));
    EXPECT_FALSE(perMerchant.RemoveMerchant(first));
    EXPECT_EQ(perMerchant.Find(first), nullptr);
    // The count of 1 set earlier shows that clearing and removing the first merchant left the
    // second one's stock alone.
    EXPECT_EQ(FQMerchantSlotsAccessor(perMerchant.Find(second)).FindSlotByUniqueID(4)->m_item.m_itemCount, 1);
}
