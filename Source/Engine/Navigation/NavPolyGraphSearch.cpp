/*
 * Runs a best-first search over the polygons of a Detour mesh and leaves its result as an array of
 * nodes linked by parent indices. Run takes the cheapest open node, follows its polygon's links
 * and adds or improves the neighbours; GetCorridor later walks the parents back to the start. The
 * hash slots, the heap and m_heapAt all refer to nodes by index, so they have to change together.
 * BeginIndex must come before FindNode and AddNode in a run, and node indices mean nothing after
 * the next Run.
 */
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

// Must be a power of two, because SlotOf masks with size - 1. 256 slots take 128 nodes before
// GrowIndex doubles them.
constexpr size_t InitialSlots = 256;

// Fibonacci hashing: a tile's polygon references are consecutive, which this spreads evenly.
size_t SlotOf(dtPolyRef ref, size_t mask) { return (static_cast<uint32>(ref) * 2654435769u >> 7) & mask; }

// Writes the two ends of the crossable part of the edge, not its middle; Run averages them itself.
void EdgeMidpointFromLink(const dtMeshTile* tile, const dtPoly* poly, const dtLink& link, float* outLeft, float* outRight)
{
    const float* v0 = &tile->verts[poly->verts[link.edge] * 3];
    // The modulo closes the polygon: the last edge runs from the last vertex back to vertex 0.
    const float* v1 = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
    dtVcopy(outLeft, v0);
    dtVcopy(outRight, v1);
    // a link across a tile border covers only part of the edge
    if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255))
    {
        const float s = 1.0f / 255.0f;
        // bmin and bmax are fractions of the edge in 255ths: 51 and 204 keep the stretch from 0.2
        // to 0.8.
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
        // Both sides get the same point, so the portal has no width and its middle is the end
        // point itself.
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
    // This lookup validates both references, so a zero or stale one gives false instead of a bad
    // read.
    if (dtStatusFailed(nav.getTileAndPolyByRef(from, &fromTile, &fromPoly)) || dtStatusFailed(nav.getTileAndPolyByRef(to, &toTile, &toPoly)))
        return false;
    // Navigation links go first, on either side, because they are crossed at an end point and not
    // along a shared edge.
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

// ---------------------------------------------------------------------------------------------
// The node index
// ---------------------------------------------------------------------------------------------
void FNavPolyGraphSearch::BeginIndex()
{
    if (m_slots.empty()) m_slots.resize(InitialSlots);
    // Stamp 0 is kept for slots that were never used, so a live stamp is at least 1 and fresh
    // slots read as empty.
    if (++m_stamp == 0)
    {
        // after four billion runs the stamps wrap: forget them all once
        for (FSlot& slot : m_slots) slot.Stamp = 0;
        m_stamp = 1;
    }
}

// Returns -1 for a polygon without a node in this run. Probing stops at the first slot of another
// run; that is enough because slots are never freed during a run, and it ends because at least
// half of them stay empty.
int32 FNavPolyGraphSearch::FindNode(FPolyRef ref) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = SlotOf(ref, mask);; i = (i + 1) & mask)
    {
        const FSlot& slot = m_slots[i];
        if (slot.Stamp != m_stamp) return -1;
        if (slot.Ref == ref) return slot.Node;
    }
}

// The caller must know from FindNode that the polygon has no node yet, since a duplicate is not
// noticed here. The new node is outside the heap until PushOpen. Growing m_nodes can move it, so
// references to nodes do not survive this call.
int32 FNavPolyGraphSearch::AddNode(FPolyRef ref)
{
    if ((m_nodes.size() + 1) * 2 > m_slots.size()) GrowIndex();
    const int32 index = static_cast<int32>(m_nodes.size());
    m_nodes.emplace_back();
    m_nodes.back().Ref = ref;
    m_heapAt.push_back(-1);
    const size_t mask = m_slots.size() - 1;
    size_t i = SlotOf(ref, mask);
    while (m_slots[i].Stamp == m_stamp) i = (i + 1) & mask;
    m_slots[i] = FSlot{ref, index, m_stamp};
    return index;
}

void FNavPolyGraphSearch::GrowIndex()
{
    // The mask changes with the size, so old positions are useless. The table is wiped and
    // refilled from m_nodes, and the node indices stay as they were.
    m_slots.assign(m_slots.size() * 2, FSlot());
    const size_t mask = m_slots.size() - 1;
    for (size_t node = 0; node < m_nodes.size(); ++node)
    {
        size_t i = SlotOf(m_nodes[node].Ref, mask);
        while (m_slots[i].Stamp == m_stamp) i = (i + 1) & mask;
        m_slots[i] = FSlot{m_nodes[node].Ref, static_cast<int32>(node), m_stamp};
    }
}

// ---------------------------------------------------------------------------------------------
// The open list: Detour's heap discipline (a popped hole sinks to a leaf, then the last node bubbles
// up from there; an improved node bubbles up from where it is), so equal totals leave in the order
// they would leave Detour's.
// ---------------------------------------------------------------------------------------------
void FNavPolyGraphSearch::BubbleUp(int32 at, int32 node)
{
    // The node's Total must be final before this call, since the heap entry takes its copy from
    // here.
    const float total = m_nodes[node].Total;
    while (at > 0)
    {
        const int32 parent = (at - 1) / 2;
        // Only a strictly larger parent gives way, so a node does not overtake an equal one above
        // it.
        if (!(m_open[parent].Total > total)) break;
        m_open[at] = m_open[parent];
        m_heapAt[m_open[at].Node] = at;
        at = parent;
    }
    m_open[at] = FOpenEntry{total, node};
    m_heapAt[node] = at;
}

// Fills the hole at the given place. With totals 1, 3, 2, 5, 4 a pop removes 1 and takes 4 from
// the end; 2 moves up into the root, the hole stops at index 2, and 4 lands there, giving 2, 3, 4,
// 5.
void FNavPolyGraphSearch::TrickleDown(int32 at, int32 node)
{
    const int32 size = static_cast<int32>(m_open.size());
    for (int32 child = at * 2 + 1; child < size; child = at * 2 + 1)
    {
        // Takes the smaller child, and the left one when both are equal.
        if (child + 1 < size && m_open[child].Total > m_open[child + 1].Total) ++child;
        m_open[at] = m_open[child];
        m_heapAt[m_open[at].Node] = at;
        at = child;
    }
    BubbleUp(at, node);
}

void FNavPolyGraphSearch::PushOpen(int32 node)
{
    // The entry only makes room; BubbleUp writes the final place and records it in m_heapAt.
    m_open.push_back(FOpenEntry{m_nodes[node].Total, node});
    BubbleUp(static_cast<int32>(m_open.size()) - 1, node);
}

int32 FNavPolyGraphSearch::PopOpen()
{
    // The heap must not be empty here; Run checks that before each pop.
    const int32 top = m_open[0].Node;
    const int32 last = m_open.back().Node;
    m_open.pop_back();
    m_heapAt[top] = -1;
    // When the popped node was the only one, top and last are the same and there is nothing to
    // place.
    if (!m_open.empty()) TrickleDown(0, last);
    return top;
}

bool FNavPolyGraphSearch::Run(const FParams& params)
{
    // The old result is cleared before the parameters are checked, so a refused run leaves no
    // nodes and GetResultNode answers -1.
    m_nodes.clear();
    m_heapAt.clear();
    m_open.clear();
    m_goalNode = -1;
    m_bestNode = -1;
    m_outOfNodes = false;
    if (!params.NavMesh || !params.Filter || !params.StartRef) return false;
    const dtNavMesh& nav = *params.NavMesh;
    const FNavigationQueryFilter& filter = *params.Filter;
    const size_t maxNodes = std::max<uint32>(filter.GetMaxSearchNodes(), 1);
    const bool hasGoal = params.EndRef != 0;
    // The estimate has to stay below the cheapest possible travel. With a cheapest area of 0.5 the
    // scale becomes 0.4995; with a cheapest of 2 it stays at 0.999.
    const float minCost = params.bUseAreaCosts ? std::min(filter.GetMinWalkableAreaCost(), 1.f) : 1.f;
    const float heuristicScale = HeuristicScale * minCost;
    // A negative radius means no circle, while 0 is a real radius, so the limit is marked by -1
    // and not by zero.
    const float radiusSqr = params.CircleRadius >= 0.f ? params.CircleRadius * params.CircleRadius : -1.f;
    auto areaCost = [&](const dtPoly* poly) { return params.bUseAreaCosts ? filter.GetAreaCost(poly->getArea()) : 1.f; };

    BeginIndex();
    const int32 start = AddNode(params.StartRef);
    dtVcopy(m_nodes[start].Pos, params.StartPos);
    float bestDistance = hasGoal ? dtVdist(params.StartPos, params.EndPos) : 0.f;
    m_nodes[start].Total = bestDistance * heuristicScale;
    m_bestNode = start;
    PushOpen(start);

    while (!m_open.empty())
    {
        const int32 current = PopOpen();
        m_nodes[current].bClosed = true;
        // The goal counts only once it is popped, not when it is first seen, because a cheaper way
        // to it may still be open until then.
        if (hasGoal && m_nodes[current].Ref == params.EndRef)
        {
            m_goalNode = current;
            return true;
        }

        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        // a copy: adding a neighbour may move the nodes
        const FPolyRef currentRef = m_nodes[current].Ref;
        const float currentCost = m_nodes[current].Cost;
        float currentPos[3];
        dtVcopy(currentPos, m_nodes[current].Pos);
        nav.getTileAndPolyByRefUnsafe(currentRef, &tile, &poly);
        // Used to skip the step straight back to the polygon this one was entered from.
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

            int32 neighbour = FindNode(neighbourRef);
            float pos[3];
            // A polygon's position is fixed when its node is made. Reached later through another
            // edge, it keeps that position, and the new cost is measured to the same point, so
            // costs of different routes can be compared.
            if (neighbour < 0)
            {
                float left[3], right[3];
                if (poly->getType() == DT_POLYTYPE_GROUND && neighbourPoly->getType() == DT_POLYTYPE_GROUND && link.edge < poly->vertCount)
                {
                    EdgeMidpointFromLink(tile, poly, link, left, right);
                }
                else if (!GetPortalPoints(nav, currentRef, neighbourRef, left, right))
                {
                    continue;
                }
                if (radiusSqr >= 0.f)
                {
                    float t = 0.f;
                    // The circle is tested against the edge, not its middle, so a long edge that
                    // only grazes the circle still lets the search through.
                    if (dtDistancePtSegSqr2D(params.StartPos, left, right, t) > radiusSqr) continue;
                }
                dtVlerp(pos, left, right, 0.5f);
            }
            else
            {
                dtVcopy(pos, m_nodes[neighbour].Pos);
            }

            // The leg is charged at the rate of the polygon being crossed, not the one entered: 10
            // units through an area of cost 3 add 30.
            float cost = currentCost + dtVdist(currentPos, pos) * currentAreaCost;
            if (params.bUseAreaCosts && neighbourPoly->getArea() != poly->getArea())
            {
                cost += filter.GetFixedAreaEnteringCost(neighbourPoly->getArea());
            }
            const float toGoal = hasGoal ? dtVdist(pos, params.EndPos) : 0.f;
            float heuristic = 0.f;
            // The goal also pays for the last stretch to EndPos and needs no estimate. With 40
            // spent and 5 units left in an area of cost 2, its total is 50.
            if (hasGoal && neighbourRef == params.EndRef) cost += toGoal * areaCost(neighbourPoly);
            else if (hasGoal) heuristic = toGoal * heuristicScale;
            // The limit applies to the cost alone, without the estimate.
            if (cost > params.MaxCost) continue;
            const float newTotal = cost + heuristic;

            if (neighbour >= 0)
            {
                // A tie keeps the earlier parent. A cheaper way is accepted even for a node that
                // was already expanded.
                if (newTotal >= m_nodes[neighbour].Total) continue;
            }
            else
            {
                if (m_nodes.size() >= maxNodes)
                {
                    // The search goes on with a spent budget: known nodes can still improve, and
                    // the goal can still be reached if it has a node.
                    m_outOfNodes = true;
                    continue;
                }
                neighbour = AddNode(neighbourRef);
                dtVcopy(m_nodes[neighbour].Pos, pos);
            }
            // Taken only after AddNode, which may have moved the array.
            FNode& node = m_nodes[neighbour];
            node.Parent = current;
            node.Cost = cost;
            node.Total = newTotal;
            node.bClosed = false;
            // A node still in the heap only got cheaper, so moving it up is enough. A new or
            // already expanded one is not in the heap and is pushed.
            if (m_heapAt[neighbour] >= 0) BubbleUp(m_heapAt[neighbour], neighbour);
            else PushOpen(neighbour);

            // Closest means straight-line distance to the goal, whatever the route there costs.
            if (hasGoal && toGoal < bestDistance)
            {
                bestDistance = toGoal;
                m_bestNode = neighbour;
            }
        }
    }
    // True here means the search ran to its end, not that the goal was found; ReachedGoal tells
    // that.
    return true;
}

void FNavPolyGraphSearch::GetCorridor(int32 nodeIndex, std::vector<FPolyRef>& out) const
{
    if (nodeIndex < 0 || nodeIndex >= static_cast<int32>(m_nodes.size()))
    {
        out.clear();
        return;
    }
    size_t length = 0;
    for (int32 i = nodeIndex; i >= 0; i = m_nodes[i].Parent) ++length;
    // every element is written below: only a longer corridor than the last needs new ones
    out.resize(length);
    // The parents lead from the end to the start, so the list is filled from the back: nodes 0, 2,
    // 5 are written as out[2], out[1], out[0].
    for (int32 i = nodeIndex; i >= 0; i = m_nodes[i].Parent) out[--length] = m_nodes[i].Ref;
}
