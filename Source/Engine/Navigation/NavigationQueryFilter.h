// How one kind of agent sees the mesh: what each area costs per unit travelled and once on entering
// it, which polygon flags it needs (include) and which it must avoid (exclude), and how many search
// nodes a path query may use. The mesh keeps a shared default filter; an agent's filter is usually a
// copy with its own costs and exclude flags. An area whose travel cost is NAV_UNWALKABLE_AREA_COST
// (or more) is not walkable for the filter at all.
#pragma once

#include "Core/CoreMinimal.h"
#include "Navigation/NavigationTypes.h"

class FNavigationQueryFilter
{
public:
    static constexpr uint32 DefaultMaxSearchNodes = 2048;

    FNavigationQueryFilter();

    // ---- areas --------------------------------------------------------------------------------
    void SetAreaCost(uint8 areaId, float cost);
    // inline: the path search asks once a node
    float GetAreaCost(uint8 areaId) const { return areaId < NavAreaIds::MaxAreas ? m_areaCost[areaId] : NAV_UNWALKABLE_AREA_COST; }
    void SetFixedAreaEnteringCost(uint8 areaId, float cost);
    float GetFixedAreaEnteringCost(uint8 areaId) const { return areaId < NavAreaIds::MaxAreas ? m_areaFixedCost[areaId] : 0.f; }
    // Makes the area unwalkable for this filter.
    void SetExcludedArea(uint8 areaId) { SetAreaCost(areaId, NAV_UNWALKABLE_AREA_COST); }
    bool IsAreaWalkable(uint8 areaId) const { return GetAreaCost(areaId) < NAV_UNWALKABLE_AREA_COST; }
    // count entries from area 0; extra ones are ignored.
    void SetAllAreaCosts(const float* costs, int32 count);
    void GetAllAreaCosts(float* outCosts, float* outFixedCosts, int32 count) const;
    // The smallest travel cost over the walkable areas: the path search's heuristic may not exceed it.
    float GetMinWalkableAreaCost() const;

    // ---- flags --------------------------------------------------------------------------------
    // A polygon passes when it has at least one include flag and none of the exclude flags.
    void SetIncludeFlags(uint16 flags) { m_includeFlags = flags; }
    uint16 GetIncludeFlags() const { return m_includeFlags; }
    void SetExcludeFlags(uint16 flags) { m_excludeFlags = flags; }
    uint16 GetExcludeFlags() const { return m_excludeFlags; }

    // ---- search -------------------------------------------------------------------------------
    void SetMaxSearchNodes(uint32 maxNodes) { m_maxSearchNodes = maxNodes > 0 ? maxNodes : 1; }
    uint32 GetMaxSearchNodes() const { return m_maxSearchNodes; }

    // Whether a polygon with these flags and area may be used.
    bool PassesFilter(uint16 polyFlags, uint8 areaId) const
    {
        return (polyFlags & m_includeFlags) != 0 && (polyFlags & m_excludeFlags) == 0 && areaId < NavAreaIds::MaxAreas &&
               m_areaCost[areaId] < NAV_UNWALKABLE_AREA_COST;
    }

private:
    float m_areaCost[NavAreaIds::MaxAreas];
    float m_areaFixedCost[NavAreaIds::MaxAreas];
    float m_minWalkableAreaCost = 1.f;  // kept up by SetAreaCost: every path search asks for it
    uint16 m_includeFlags = NavPolyFlags::All;
    uint16 m_excludeFlags = 0;
    uint32 m_maxSearchNodes = DefaultMaxSearchNodes;
};

using FSharedNavQueryFilter = TSharedPtr<FNavigationQueryFilter>;
using FSharedConstNavQueryFilter = TSharedPtr<const FNavigationQueryFilter>;
