/*
 * Keeps computed amounts inside the range a stack count can hold, and measures what one add really
 * brought in. ScaledStackLimit passes an attribute-adjusted float through RoundToCount, while
 * FAddedCount compares before with after, so it must be constructed ahead of the add and asked
 * once the add is done.
 */
#include "Inventory/QInventoryItemLimits.h"

#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "GameplayContext/QGameplayContextInformation.h"
#include "Inventory/QInventory.h"
#include "Inventory/QInventoryItem.h"
#include "Pawn/QPawn.h"

#include <cmath>

namespace UE::QInventory
{
int32 RoundToCount(double value)
{
    // NaN compares false with everything, so without its own test it would slip past both range
    // checks and reach the integer cast, where the result is undefined.
    if (std::isnan(value) || value <= 0.0) return 0;
    const double rounded = std::floor(value + 0.5);
    if (rounded >= static_cast<double>(MAX_int32)) return MAX_int32;
    return static_cast<int32>(rounded);
}

uint16 ToRecordCount16(int64 count)
{
    // 70000 is stored as 65535; a bare cast would keep only the low 16 bits, 4464.
    return static_cast<uint16>(FMath::Clamp<int64>(count, 0, 65535));
}

int32 ScaledStackLimit(const UQInventoryItem& item, int32 base, FName attribute, FName contextKey)
{
    const AQInventory* inventory = item.GetOwningInventory();
    const AQPawn* pawn = inventory ? inventory->GetQPawn() : nullptr;
    const UQGameplayAttributeComponent* attributes = pawn ? pawn->GetGameplayAttributeComponent() : nullptr;
    if (!attributes) return FMath::Max(0, base);
    QGameplayContextInformation context;
    context.AddNameValue(item.m_itemName, contextKey);
    float value = static_cast<float>(base);
    attributes->AdjustValueByAttributeQuery(attribute, &context, value);
    return RoundToCount(value);
}

FAddedCount::FAddedCount(const AQInventory& inventory) : m_inventory(inventory)
{
    for (const UQInventoryItem* item : inventory.GetInventoryItems())
        if (item) m_before.Emplace(item, item->m_itemCount);
}

int32 FAddedCount::Of(const UQInventoryItem* added) const
{
    // Membership is tested by pointer before the count is read, so an item that is not in the
    // inventory counts as 0.
    if (!added || !m_inventory.GetInventoryItems().Contains(const_cast<UQInventoryItem*>(added))) return 0;
    // A stack that went from 30 to 50 answers 20; one that shrank answers 0 rather than a negative
    // amount.
    for (const TPair<const UQInventoryItem*, int32>& held : m_before)
        if (held.Key == added) return FMath::Max(0, added->m_itemCount - held.Value);
    return added->m_itemCount;
}
}  // namespace UE::QInventory
