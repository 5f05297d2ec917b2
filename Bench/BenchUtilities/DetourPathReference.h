// What a caller of Detour alone does for one path between two world points (nearest polygons,
// findPath, the closest point on the last polygon when the goal is out of reach, findStraightPath):
// the reference that path benchmarks run beside the platform's and the game's path queries.
#pragma once

#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"

#include "Navigation/RecastHelpers.h"
#include "Navigation/RecastNavMeshQueries.h"

#include <vector>

class FDetourPathReference
{
public:
    static constexpr int MaxNodes = FNavigationQueryFilter::DefaultMaxSearchNodes;

    explicit FDetourPathReference(const FRecastNavMeshQueries& queries)
        : m_query(dtAllocNavMeshQuery()), m_corridor(MaxNodes), m_points(MaxNodes * 3), m_flags(MaxNodes), m_refs(MaxNodes)
    {
        m_query->init(queries.GetNavData()->GetDetourMesh(), MaxNodes);
        Unreal2RecastExtent(queries.GetDefaultQueryExtent(), m_extent);
    }
    ~FDetourPathReference() { dtFreeNavMeshQuery(m_query); }
    FDetourPathReference(const FDetourPathReference&) = delete;
    FDetourPathReference& operator=(const FDetourPathReference&) = delete;

    // The number of points of the string-pulled path; 0 when an end is off the mesh.
    int FindPath(const FVector& start, const FVector& end, bool& outPartial)
    {
        float startRaw[3], endRaw[3], startPos[3], endPos[3];
        Unreal2RecastPoint(start, startRaw);
        Unreal2RecastPoint(end, endRaw);
        dtPolyRef startRef = 0, endRef = 0;
        m_query->findNearestPoly(startRaw, m_extent, &m_filter, &startRef, startPos);
        m_query->findNearestPoly(endRaw, m_extent, &m_filter, &endRef, endPos);
        outPartial = false;
        if (!startRef || !endRef) return 0;
        int corridorSize = 0;
        m_query->findPath(startRef, endRef, startPos, endPos, &m_filter, m_corridor.data(), &corridorSize, MaxNodes);
        if (corridorSize == 0) return 0;
        outPartial = m_corridor[corridorSize - 1] != endRef;
        if (outPartial) m_query->closestPointOnPoly(m_corridor[corridorSize - 1], endPos, endPos, nullptr);
        int count = 0;
        m_query->findStraightPath(startPos, endPos, m_corridor.data(), corridorSize, m_points.data(), m_flags.data(), m_refs.data(), &count,
                                  MaxNodes);
        return count;
    }

private:
    dtNavMeshQuery* m_query;
    dtQueryFilter m_filter;
    float m_extent[3];
    std::vector<dtPolyRef> m_corridor;
    std::vector<float> m_points;
    std::vector<unsigned char> m_flags;
    std::vector<dtPolyRef> m_refs;
};

// The same without asking whether the path is partial.
inline int FindDetourPath(FDetourPathReference& reference, const FVector& start, const FVector& end)
{
    bool partial = false;
    return reference.FindPath(start, end, partial);
}
