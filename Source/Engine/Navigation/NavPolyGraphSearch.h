// The search over the mesh's polygon graph behind path queries and the "what can I reach" queries.
// Detour's own findPath takes a filter whose cost function is fixed at compile time; ours must honour
// per-area entering costs, unwalkable areas and the filter's node budget, so the A* lives here, on
// Detour's mesh data. With a goal it is A* and stops at the goal (or keeps the node closest to it);
// without one it is Dijkstra and visits everything within MaxCost (and, optionally, a circle).
//
// Nodes sit on the middle of the edge through which their polygon was entered, as in Detour, so costs
// are measured between edge midpoints. The open list is a binary heap ordered and updated the way
// Detour's is, so with Detour's costs both searches expand the same nodes in the same order and find
// the same corridors, ties included. One search object is reused query after query (its buffers keep
// their capacity and nothing is allocated per node); it is not shared between threads.
#pragma once

#include "Core/CoreMinimal.h"

#include <vector>

class dtNavMesh;
struct dtMeshTile;
struct dtPoly;
struct dtLink;
class FNavigationQueryFilter;

class FNavPolyGraphSearch
{
public:
    using FPolyRef = uint32;  // Detour's dtPolyRef in this build

    struct FParams
    {
        const dtNavMesh* NavMesh = nullptr;
        const FNavigationQueryFilter* Filter = nullptr;
        FPolyRef StartRef = 0;
        float StartPos[3] = {0, 0, 0};  // Recast space
        FPolyRef EndRef = 0;            // 0: no goal
        float EndPos[3] = {0, 0, 0};
        bool bUseAreaCosts = true;      // false: costs are plain distances
        float MaxCost = 3.4e+38f;       // nothing costing more is kept
        // With a radius, a polygon is entered only through an edge that touches the circle around
        // StartPos (in the horizontal plane).
        float CircleRadius = -1.f;
    };

    struct FNode
    {
        FPolyRef Ref = 0;
        int32 Parent = -1;
        float Pos[3] = {0, 0, 0};
        float Cost = 0.f;   // from the start to Pos
        float Total = 0.f;  // Cost plus the estimate to the goal
        bool bClosed = false;
    };

    // False when the parameters are unusable (no mesh, no filter, no start).
    bool Run(const FParams& params);

    bool ReachedGoal() const { return m_goalNode >= 0; }
    bool RanOutOfNodes() const { return m_outOfNodes; }
    // The goal's node when reached, else the node whose position is closest to the goal.
    int32 GetResultNode() const { return m_goalNode >= 0 ? m_goalNode : m_bestNode; }
    const std::vector<FNode>& GetNodes() const { return m_nodes; }
    // The polygons from the start to the node, in order.
    void GetCorridor(int32 nodeIndex, std::vector<FPolyRef>& out) const;

    // The edge (or, for a navigation link, the point) shared by two linked polygons.
    static bool GetPortalPoints(const dtNavMesh& nav, FPolyRef from, FPolyRef to, float* outLeft, float* outRight);

private:
    // One slot of the polygon-to-node index (open addressing). A slot belongs to the run whose stamp
    // it carries, so a new run starts with an empty index without clearing it.
    struct FSlot
    {
        FPolyRef Ref = 0;
        int32 Node = -1;
        uint32 Stamp = 0;
    };

    void BeginIndex();
    int32 FindNode(FPolyRef ref) const;
    int32 AddNode(FPolyRef ref);
    void GrowIndex();

    void PushOpen(int32 node);
    int32 PopOpen();
    void BubbleUp(int32 at, int32 node);
    void TrickleDown(int32 at, int32 node);

    std::vector<FNode> m_nodes;
    struct FOpenEntry
    {
        float Total;  // the node's, kept beside it so the heap never looks into the nodes
        int32 Node;
    };
    std::vector<int32> m_heapAt;      // each node's place in m_open, -1 when not there
    std::vector<FOpenEntry> m_open;   // min-heap on Total
    std::vector<FSlot> m_slots;   // power-of-two size, at most half full
    uint32 m_stamp = 0;
    int32 m_goalNode = -1;
    int32 m_bestNode = -1;
    bool m_outOfNodes = false;
};
