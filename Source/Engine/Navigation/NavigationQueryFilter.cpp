/*
 * Stores travel and entering costs by area and keeps the smallest travel cost at hand, so a search
 * reads it without a scan.
 */
#include "Navigation/NavigationQueryFilter.h"

#include <cmath>

FNavigationQueryFilter::FNavigationQueryFilter()
{
    for (int32 i = 0; i < NavAreaIds::MaxAreas; ++i)
    {
        m_areaCost[i] = 1.f;
        m_areaFixedCost[i] = 0.f;
    }
}

void FNavigationQueryFilter::SetAreaCost(uint8 areaId, float cost)
{
    if (areaId >= NavAreaIds::MaxAreas) return;
    // a cost below zero (or NaN) would let the search loop; hold it at zero
    m_areaCost[areaId] = (cost > 0.f) ? cost : 0.f;
    // Rescanned in full, because raising the cheapest area can raise the minimum. With all areas
    // at 1, setting one to 0.5 gives 0.5; setting it back to 2 gives 1.
    m_minWalkableAreaCost = NAV_UNWALKABLE_AREA_COST;
    for (int32 i = 0; i < NavAreaIds::MaxAreas; ++i) m_minWalkableAreaCost = FMath::Min(m_minWalkableAreaCost, m_areaCost[i]);
}

void FNavigationQueryFilter::SetFixedAreaEnteringCost(uint8 areaId, float cost)
{
    if (areaId >= NavAreaIds::MaxAreas) return;
    // An infinite entering cost becomes 0, so it cannot be used to close an area.
    m_areaFixedCost[areaId] = (cost > 0.f && std::isfinite(cost)) ? cost : 0.f;
}

void FNavigationQueryFilter::SetAllAreaCosts(const float* costs, int32 count)
{
    // Going through SetAreaCost clamps each value and keeps the minimum right.
    for (int32 i = 0; i < count && i < NavAreaIds::MaxAreas; ++i) SetAreaCost(static_cast<uint8>(i), costs[i]);
}

void FNavigationQueryFilter::GetAllAreaCosts(float* outCosts, float* outFixedCosts, int32 count) const
{
    for (int32 i = 0; i < count && i < NavAreaIds::MaxAreas; ++i)
    {
        if (outCosts) outCosts[i] = m_areaCost[i];
        if (outFixedCosts) outFixedCosts[i] = m_areaFixedCost[i];
    }
}

float FNavigationQueryFilter::GetMinWalkableAreaCost() const { return m_minWalkableAreaCost; }
