/*
 * Sorts points into a tree of median splits and answers nearest-point queries on it. Callers
 * Reset, Add the points, then Build; a point added after Build is not found until the next Build.
 * Nodes refer to ranges of the one point array, which Build reorders in place, so the payload
 * identifies a point and its array position does not.
 */
#include "Actor/QSwarmKDTree.h"

#include "Core/Math/UnrealMathUtility.h"

#include <cfloat>

void FQSwarmKDTree::Reset()
{
    m_points.Reset();
    m_nodes.Reset();
}

void FQSwarmKDTree::Add(const FVector& position, uint64 payload)
{
    m_points.Add(FPoint{position, payload});
}

// ---------------------------------------------------------------------------------------------
// FQSwarmKDTree::Build

void FQSwarmKDTree::Build()
{
    m_nodes.Reset();
    if (m_points.IsEmpty()) return;
    FNode root;
    root.PointCount = m_points.Num();
    root.Axis = RootAxis;
    m_nodes.Add(root);
    BuildNode(0);
}

void FQSwarmKDTree::BuildNode(int32 nodeIndex)
{
    const int32 count = m_nodes[nodeIndex].PointCount;
    // A count of 64 stays a leaf; 65 splits into 32 and 33.
    if (count <= MaxLeafPoints) return;
    const int32 first = m_nodes[nodeIndex].FirstPoint;
    const int32 axis = m_nodes[nodeIndex].Axis;
    const int32 leftCount = count / 2;
    SelectMedian(first, count, axis);
    m_nodes[nodeIndex].Split = m_points[first + leftCount].Position[axis];

    const uint8 childAxis = static_cast<uint8>((axis + 1) % 3);
    FNode left;
    left.Parent = nodeIndex;
    left.FirstPoint = first;
    left.PointCount = leftCount;
    left.Axis = childAxis;
    // Add can move the node array, so nodes are reached by index and no reference to one is held
    // across it.
    const int32 leftIndex = m_nodes.Add(left);
    m_nodes[nodeIndex].Left = leftIndex;
    BuildNode(leftIndex);

    FNode right;
    right.Parent = nodeIndex;
    right.FirstPoint = first + leftCount;
    right.PointCount = count - leftCount;
    right.Axis = childAxis;
    const int32 rightIndex = m_nodes.Add(right);
    m_nodes[nodeIndex].Right = rightIndex;
    BuildNode(rightIndex);
}

void FQSwarmKDTree::SelectMedian(int32 first, int32 count, int32 axis)
{
    const int32 median = first + count / 2;
    int32 lo = first;
    int32 hi = first + count;
    while (hi - lo > 1)
    {
        const int32 n = hi - lo;
        // Min keeps the pivot inside the range should Rand return 32768 or more.
        const int32 pivotIndex = lo + FMath::Min(n - 1, static_cast<int32>(static_cast<double>(FMath::Rand()) / 32768.0 * n));
        const float pivot = m_points[pivotIndex].Position[axis];

        // below | equal kept left | equal placed right | above
        m_scratch.Reset();
        int32 below = 0;
        for (int32 i = lo; i < hi; ++i)
            if (m_points[i].Position[axis] < pivot) m_scratch.Add(m_points[i]), ++below;
        int32 equal = 0;
        for (int32 i = lo; i < hi; ++i)
        {
            const float v = m_points[i].Position[axis];
            // a coordinate that compares with nothing (NaN) counts as equal, so the range still shrinks
            if (!(v < pivot) && !(v > pivot)) m_scratch.Add(m_points[i]), ++equal;
        }
        for (int32 i = lo; i < hi; ++i)
            if (m_points[i].Position[axis] > pivot) m_scratch.Add(m_points[i]);
        // Sharing out the equal points keeps runs of the same coordinate from stalling the search:
        // with 8 equal points, 4 go right, the left size is 4 and the range halves.
        const int32 equalRight = FMath::Min(equal, n / 2);
        const int32 leftSize = below + (equal - equalRight);
        for (int32 i = 0; i < n; ++i) m_points[lo + i] = m_scratch[i];

        if (median < lo + leftSize) hi = lo + leftSize;
        else lo = lo + leftSize;
    }
}

// ---------------------------------------------------------------------------------------------
// FQSwarmKDTree::FindNearest

void FQSwarmKDTree::FindNearest(const FVector& p, int32 k, TArray<FResult>& results) const
{
    results.Reset();
    if (k <= 0 || m_nodes.IsEmpty()) return;
    float worst = FLT_MAX;
    Visit(0, p, k, results, worst);
}

void FQSwarmKDTree::Visit(int32 nodeIndex, const FVector& p, int32 k, TArray<FResult>& results, float& worst) const
{
    const FNode& node = m_nodes[nodeIndex];
    if (node.IsLeaf())
    {
        for (int32 i = node.FirstPoint; i < node.FirstPoint + node.PointCount; ++i)
        {
            const float d2 = FVector::DistSquared(m_points[i].Position, p);
            // Written as a negated less-than so that a NaN distance is dropped too.
            if (!(d2 < worst)) continue;
            int32 at = results.Num();
            while (at > 0 && results[at - 1].DistanceSquared > d2) --at;
            // A full list ends with the worst distance, and d2 is below it, so the insert position
            // is still valid after the last entry is popped.
            if (results.Num() == k) results.Pop();
            results.Insert(FResult{d2, m_points[i].Payload, nodeIndex}, at);
            if (results.Num() == k) worst = results.Last().DistanceSquared;
        }
        return;
    }
    const float offset = p[node.Axis] - node.Split;
    const bool rightIsNear = node.Split <= p[node.Axis];
    Visit(rightIsNear ? node.Right : node.Left, p, k, results, worst);
    // The far side is at least the offset away: with offset 3 and worst 8, 9 >= 8 rules it out.
    // Until k results are held, it must be visited.
    if (results.Num() == k && offset * offset >= worst) return;
    Visit(rightIsNear ? node.Left : node.Right, p, k, results, worst);
}
