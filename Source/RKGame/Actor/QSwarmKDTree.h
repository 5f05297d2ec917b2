// FQSwarmKDTree: a three-dimensional k-d tree over points, rebuilt by the swarm actor on every step to
// find each member's nearest flock mates and attractors. Built once per step and queried many times,
// so it keeps its storage between builds and allocates nothing once it has grown.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Math/Vector.h"

struct FQSwarmKDTree
{
    // Leaves hold at most this many points.
    static constexpr int32 MaxLeafPoints = 64;
    // Axis of the root's split (Y); each level below takes the next axis.
    static constexpr int32 RootAxis = 1;

    struct FPoint
    {
        FVector Position;
        uint64 Payload = 0;  // the member or attractor index
    };

    struct FNode
    {
        int32 Left = 0;  // node indices; 0 means none, since node 0 is the root
        int32 Right = 0;
        int32 Parent = INDEX_NONE;
        int32 FirstPoint = 0;
        int32 PointCount = 0;
        float Split = 0.0f;
        uint8 Axis = RootAxis;
        bool IsLeaf() const { return Left == 0 && Right == 0; }
    };

    struct FResult
    {
        float DistanceSquared = 0.0f;
        uint64 Payload = 0;
        int32 Leaf = INDEX_NONE;
    };

    // ---- building ----------------------------------------------------------------------------
    void Reset();
    void Add(const FVector& position, uint64 payload);
    // Splits at the median by randomized quickselect; draws from FMath::Rand, so a seeded
    // generator builds the same tree.
    void Build();

    // ---- queries -----------------------------------------------------------------------------
    // [out] results: the k points nearest to p, nearest first (fewer when the tree holds fewer).
    void FindNearest(const FVector& p, int32 k, TArray<FResult>& results) const;

    int32 NumPoints() const { return m_points.Num(); }
    const TArray<FNode>& GetNodes() const { return m_nodes; }
    const TArray<FPoint>& GetPoints() const { return m_points; }

private:
    void BuildNode(int32 nodeIndex);
    // Puts the (count / 2)-th smallest of [first, first + count) on the axis at first + count / 2,
    // smaller or equal ones before it and greater or equal ones after it.
    void SelectMedian(int32 first, int32 count, int32 axis);
    void Visit(int32 nodeIndex, const FVector& p, int32 k, TArray<FResult>& results, float& worst) const;

    TArray<FPoint> m_points;
    TArray<FNode> m_nodes;
    TArray<FPoint> m_scratch;  // partition storage, kept between builds
};
