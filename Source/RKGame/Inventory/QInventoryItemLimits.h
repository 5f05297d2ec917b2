// Counts the inventory derives from floats (attribute-scaled limits, scaled costs and amounts) and
// counts narrowed to a record's 16 bits: all of them clamp, none wraps.
#pragma once

#include "CoreUObject/CoreUObject.h"

class UQInventoryItem;

namespace UE::QInventory
{
// The nearest whole number, a half going up, within [0, MAX_int32]; NaN gives 0.
int32 RoundToCount(double value);
// A count as a record holds it: within [0, 65535].
uint16 ToRecordCount16(int64 count);
// base, adjusted by the owning pawn's attribute with a context of one name value (contextKey = the
// item's m_itemName), rounded with RoundToCount. Without an owning pawn or attributes: base (at least 0).
int32 ScaledStackLimit(const UQInventoryItem& item, int32 base, FName attribute, FName contextKey);
}  // namespace UE::QInventory
