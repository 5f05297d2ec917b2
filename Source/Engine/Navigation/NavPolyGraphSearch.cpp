#include "DetourCommon.h"
#include "DetourNavMesh.h"

#include "Navigation/NavPolyGraphSearch.h"

#include "Navigation/NavigationQueryFilter.h"

#include <algorithm>
#include <type_traits>

static_assert(std::is_same_v<dtPolyRef, FNavPolyGraphSearch::FPolyRef>, "the search keeps Detour's polygon references");

namespace
{
// Detour's heuristic scale: just under the true distance, so the estimate never overshoots.
constexpr float HeuristicScale = 0.999f;

struct FHeapGreater
{
    bool operator()(const std::pair<float, int32>& a, const std::pair<float, int32>& b) const { return a.first > b.first; }
};

void EdgeMidpointFromLink(const dtMeshTile* tile, const dtPoly* poly, const dtLink& link, float* outLeft, float* outRight)
{
    const float* v0 = &tile->verts[poly->verts[link.edge] * 3];
    const float* v1 = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
    dtVcopy(outLeft, v0);
    dtVcopy(outRight, v1);
    // a link across a tile border covers only part of the edge
    if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255))
    {
        const float s = 1.0f / 255.0f;
        dtVlerp(outLeft, v0, v1, link.bmin * s);
        dtVlerp(outRight, v0, v1, link.bmax * s);
    }
}

// A navigation link meets the ground at one of its two end points: the one whose link goes to other.
bool LinkEndPointToward(const dtMeshTile* linkTile, const dtPoly* linkPoly, dtPolyRef other, float* outLeft, float* outRight)
{
    for (unsigned int i = linkPoly->firstLink; i != DT_NULL_LINK; i = linkTile->links[i].next)
    {
        if (linkTile->links[i].ref != other) continue;
        const float* v = &linkTile->verts[linkPoly->verts[linkTile->links[i].edge] * 3];
        dtVcopy(outLeft, v);
        dtVcopy(outRight, v);
        return true;
    }
    return false;
}
}

bool FNavPolyGraphSearch::GetPortalPoints(const dtNavMesh& nav, FPolyRef from, FPolyRef to, float* outLeft, float* outRight)
{
    const dtMeshTile* fromTile = nullptr;
    const dtPoly* fromPoly = nullptr;
    const dtMeshTile* toTile = nullptr;
    const dtPoly* toPoly = nullptr;
    if (dtStatusFailed(nav.getTileAndPolyByRef(from, &fromTile, &fromPoly)) || dtStatusFailed(nav.getTileAndPolyByRef(to, &toTile, &toPoly)))
        return false;
    if (fromPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) return LinkEndPointToward(fromTile, fromPoly, to, outLeft, outRight);
    if (toPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) return LinkEndPointToward(toTile, toPoly, from, outLeft, outRight);
    for (unsigned int i = fromPoly->firstLink; i != DT_NULL_LINK; i = fromTile->links[i].next)
    {
        if (fromTile->links[i].ref != to) continue;
        EdgeMidpointFromLink(fromTile, fromPoly, fromTile->links[i], outLeft, outRight);
        return true;
    }
    return false;
}

int32 FNavPolyGraphSearch::AddNode(FPolyRef ref)
{
    const int32 index = static_cast<int32>(m_nodes.size());
    m_nodes.emplace_back();
    m_nodes.back().Ref = ref;
    m_nodeIndex.emplace(ref, index);
    return index;
}

bool FNavPolyGraphSearch::Run(const FParams& params)
{
    m_nodes.clear();
    m_nodeIndex.clear();
    m_open.clear();
    m_goalNode = -1;
    m_bestNode = -1;
    m_outOfNodes = false;
    if (!params.NavMesh || !params.Filter || !params.StartRef) return false;
    const dtNavMesh& nav = *params.NavMesh;
    const FNavigationQueryFilter& filter = *params.Filter;
    const size_t maxNodes = std::max<uint32>(filter.GetMaxSearchNodes(), 1);
    const bool hasGoal = params.EndRef != 0;
    const float minCost = params.bUseAreaCosts ? std::min(filter.GetMinWalkableAreaCost(), 1.f) : 1.f;
    const float heuristicScale = HeuristicScale * minCost;
    const float radiusSqr = params.CircleRadius >= 0.f ? params.CircleRadius * params.CircleRadius : -1.f;
    auto areaCost = [&](const dtPoly* poly) { return params.bUseAreaCosts ? filter.GetAreaCost(poly->getArea()) : 1.f; };

    const int32 start = AddNode(params.StartRef);
    dtVcopy(m_nodes[start].Pos, params.StartPos);
    float bestDistance = hasGoal ? dtVdist(params.StartPos, params.EndPos) : 0.f;
    m_nodes[start].Total = bestDistance * heuristicScale;
    m_bestNode = start;
    m_open.emplace_back(m_nodes[start].Total, start);

    while (!m_open.empty())
    {
        std::pop_heap(m_open.begin(), m_open.end(), FHeapGreater());
        const auto [total, current] = m_open.back();
        m_open.pop_back();
        if (m_nodes[current].bClosed || total != m_nodes[current].Total) continue;
        m_nodes[current].bClosed = true;
        if (hasGoal && m_nodes[current].Ref == params.EndRef)
        {
            m_goalNode = current;
            return true;
        }

        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        nav.getTileAndPolyByRefUnsafe(m_nodes[current].Ref, &tile, &poly);
        const FPolyRef parentRef = m_nodes[current].Parent >= 0 ? m_nodes[m_nodes[current].Parent].Ref : 0;
        const float currentAreaCost = areaCost(poly);

        for (unsigned int li = poly->firstLink; li != DT_NULL_LINK; li = tile->links[li].next)
        {
            const dtLink& link = tile->links[li];
            const FPolyRef neighbourRef = link.ref;
            if (!neighbourRef || neighbourRef == parentRef) continue;
            const dtMeshTile* neighbourTile = nullptr;
            const dtPoly* neighbourPoly = nullptr;
            nav.getTileAndPolyByRefUnsafe(neighbourRef, &neighbourTile, &neighbourPoly);
            if (!filter.PassesFilter(neighbourPoly->flags, neighbourPoly->getArea())) continue;

            auto found = m_nodeIndex.find(neighbourRef);
            int32 neighbour = found != m_nodeIndex.end() ? found->second : -1;
            float pos[3];
            if (neighbour < 0)
            {
                float left[3], right[3];
                if (poly->getType() == DT_POLYTYPE_GROUND && neighbourPoly->getType() == DT_POLYTYPE_GROUND && link.edge < poly->vertCount)
                {
                    EdgeMidpointFromLink(tile, poly, link, left, right);
                }
                else if (!GetPortalPoints(nav, m_nodes[current].Ref, neighbourRef, left, right))
                {
                    continue;
                }
                if (radiusSqr >= 0.f)
                {
                    float t = 0.f;
                    if (dtDistancePtSegSqr2D(params.StartPos, left, right, t) > radiusSqr) continue;
                }
                dtVlerp(pos, left, right, 0.5f);
            }
            else
            {
                dtVcopy(pos, m_nodes[neighbour].Pos);
            }

            float cost = m_nodes[current].Cost + dtVdist(m_nodes[current].Pos, pos) * currentAreaCost;
            if (params.bUseAreaCosts && neighbourPoly->getArea() != poly->getArea())
            {
                cost += filter.GetFixedAreaEnteringCost(neighbourPoly->getArea());
            }
            float heuristic = 0.f;
            if (hasGoal && neighbourRef == params.EndRef) cost += dtVdist(pos, params.EndPos) * areaCost(neighbourPoly);
            else if (hasGoal) heuristic = dtVdist(pos, params.EndPos) * heuristicScale;
            if (cost > params.MaxCost) continue;
            const float newTotal = cost + heuristic;

            if (neighbour >= 0)
            {
                if (newTotal >= m_nodes[neighbour].Total) continue;
            }
            else
            {
                if (m_nodes.size() >= maxNodes)
                {
                    m_outOfNodes = true;
                    continue;
                }
                neighbour = AddNode(neighbourRef);
                dtVcopy(m_nodes[neighbour].Pos, pos);
            }
            FNode& node = m_nodes[neighbour];
            node.Parent = current;
            node.Cost = cost;
            node.Total = newTotal;
            node.bClosed = false;
            m_open.emplace_back(newTotal, neighbour);
            std::push_heap(m_open.begin(), m_open.end(), FHeapGreater());

            if (hasGoal)
            {
                const float distance = dtVdist(pos, params.EndPos);
                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    m_bestNode = neighbour;
                }
            }
        }
    }
    return true;
}

void FNavPolyGraphSearch::GetCorridor(int32 nodeIndex, std::vector<FPolyRef>& out) const
{
    out.clear();
    for (int32 i = nodeIndex; i >= 0 && i < static_cast<int32>(m_nodes.size()); i = m_nodes[i].Parent) out.push_back(m_nodes[i].Ref);
    std::reverse(out.begin(), out.end());
}
