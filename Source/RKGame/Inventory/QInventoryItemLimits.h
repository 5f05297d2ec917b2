// Counts the inventory derives from floats (attribute-scaled limits, scaled costs and amounts) and
// counts narrowed to a record's 16 bits: all of them clamp, none wraps.
#pragma once

#include "Core/Containers/Map.h"
#include "CoreUObject/CoreUObject.h"

class AQInventory;
class UQInventoryItem;

namespace UE::QInventory
{
// The nearest whole number, a half going up, within [0, MAX_int32]; NaN gives 0.
int32 RoundToCount(double value);
// The most a record, a pickup or the profile carries of one stack: no stack holds more.
constexpr int32 MaxRecordCount = 65535;
// A count as a record holds it: within [0, 65535].
uint16 ToRecordCount16(int64 count);
// base, adjusted by the owning pawn's attribute with a context of one name value (contextKey = the
// item's m_itemName), rounded with RoundToCount. Without an owning pawn or attributes: base (at least 0).
int32 ScaledStackLimit(const UQInventoryItem& item, int32 base, FName attribute, FName contextKey);

// What one add put into an inventory: the counts of its items are taken before the add; asked with
// the item the add returned, the rise of the stack it joined or the whole count of a new item.
class FAddedCount
{
public:
    explicit FAddedCount(const AQInventory& inventory);
    int32 Of(const UQInventoryItem* added) const;

private:
    const AQInventory& m_inventory;
    TArray<TPair<const UQInventoryItem*, int32>> m_before;
};
}  // namespace UE::QInventory
