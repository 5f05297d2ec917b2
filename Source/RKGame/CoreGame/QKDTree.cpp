#include "CoreGame/QKDTree.h"

#include "Core/Math/UnrealMathUtility.h"
#include "RKGameModule.h"

#include <cmath>

namespace
{
// ---------------------------------------------------------------------------------------------
// CentreKey: an entry's centre along the axis, as the selection compares it. NaN compares with
// nothing, so a range of NaN centres could never be split and the selection would spin forever; it
// counts as +infinity instead, which puts such entries together at the far end.
// ---------------------------------------------------------------------------------------------
float CentreKey(const FQKDTreeCore::FEntry& entry, int32 axis)
{
    const float centre = (entry.Box.Min[axis] + entry.Box.Max[axis]) * 0.5f;
    return std::isnan(centre) ? INFINITY : centre;
}
}

// ---------------------------------------------------------------------------------------------
// FQKDTreeCore::MedianCentre
// The selection leaves the back part unordered, so the entry at first + k is any entry not below the
// median; the median itself is the smallest centre of the back part.
// ---------------------------------------------------------------------------------------------
float FQKDTreeCore::MedianCentre(int32 axis, int32 first, int32 count) const
{
    float median = CentreKey(Leafs[first], axis);
    for (int32 i = first + 1; i < first + count; ++i) median = FMath::Min(median, CentreKey(Leafs[i], axis));
    return median;
}

void FQKDTreeCore::Empty()
{
    NodeArray.Empty();
    Leafs.Empty();
    LeafsBuffer.Empty();
}

void FQKDTreeCore::Reset()
{
    NodeArray.Reset();
    Leafs.Reset();
    LeafsBuffer.Reset();
}

void FQKDTreeCore::AddEntry(const FBox& box, void* payload)
{
    Leafs.Add(FEntry{box, payload});
}

// ---------------------------------------------------------------------------------------------
// FQKDTreeCore::Build
// ---------------------------------------------------------------------------------------------
void FQKDTreeCore::Build(int32 numAxes)
{
    if (!ensureMsgf(numAxes >= 1 && numAxes <= DefaultAxes, "QKDTree::Build: %d axes; a box has 1 to 3", numAxes))
    {
        numAxes = DefaultAxes;
    }
    m_numAxes = numAxes;
    LeafsBuffer.Reserve(Leafs.Num());
    NodeArray.Reserve(Leafs.Num());
    NodeArray.Reset();
    MakeNode(INDEX_NONE, 0, 0, Leafs.Num());
}

// ---------------------------------------------------------------------------------------------
// FQKDTreeCore::MakeNode
// Nodes are appended in pre-order; indices, never references, are held across the recursion since
// appending may move the array.
// ---------------------------------------------------------------------------------------------
int32 FQKDTreeCore::MakeNode(int32 parent, int32 axis, int32 first, int32 count)
{
    const int32 index = NodeArray.Add(FQKDTreeNode());
    NodeArray[index].Parent = parent;
    NodeArray[index].First = first;
    NodeArray[index].Count = count;

    if (count > LeafSize)
    {
        const int32 nodeAxis = (axis + 1) % m_numAxes;
        const int32 k = count / 2;
        Select(nodeAxis, first, count, k);
        NodeArray[index].Split = MedianCentre(nodeAxis, first + k, count - k);
        const int32 left = MakeNode(index, nodeAxis, first, k);
        const int32 right = MakeNode(index, nodeAxis, first + k, count - k);
        FQKDTreeNode& node = NodeArray[index];
        node.Left = left;
        node.Right = right;
        node.Bounds = NodeArray[left].Bounds + NodeArray[right].Bounds;
        return index;
    }

    FBox bounds;
    for (int32 i = first; i < first + count; ++i) bounds += Leafs[i].Box;
    NodeArray[index].Bounds = bounds;
    return index;
}

// ---------------------------------------------------------------------------------------------
// FQKDTreeCore::Select
// Quickselect with a random pivot. Entries equal to the pivot fill at most half of the back, the
// rest go to the front, so ranges of equal centres (pawns stacked on one spawn point) still split.
// ---------------------------------------------------------------------------------------------
void FQKDTreeCore::Select(int32 axis, int32 first, int32 count, int32 k)
{
    while (count > 0)
    {
        LeafsBuffer.Reset();
        for (int32 i = 0; i < count; ++i) LeafsBuffer.Add(Leafs[first + i]);

        const int32 pivotIndex = FMath::Min(static_cast<int32>(FMath::Rand() / (FMath::RandMax + 1.0) * count), count - 1);
        const float pivot = CentreKey(LeafsBuffer[pivotIndex], axis);

        const int32 maxEqualAtBack = count / 2;
        int32 front = first;
        int32 back = first + count - 1;
        int32 equalAtBack = 0;
        for (const FEntry& entry : LeafsBuffer)
        {
            const float centre = CentreKey(entry, axis);
            if (centre < pivot)
            {
                Leafs[front++] = entry;
            }
            else if (centre == pivot)
            {
                if (equalAtBack < maxEqualAtBack)
                {
                    ++equalAtBack;
                    Leafs[back--] = entry;
                }
                else
                {
                    Leafs[front++] = entry;
                }
            }
            else
            {
                Leafs[back--] = entry;
            }
        }

        const int32 m = front - first;
        if (m == k) return;
        if (m < k)
        {
            first += m;
            count -= m;
            k -= m;
        }
        else
        {
            count = m;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// FQKDTreeCore::QueryPayloads
// ---------------------------------------------------------------------------------------------
void FQKDTreeCore::QueryPayloads(const FBox& box, FVisitPayload visit, void* context) const
{
    if (NodeArray.Num() == 0) return;
    QueryNode(0, box, visit, context);
}

void FQKDTreeCore::QueryNode(int32 nodeIndex, const FBox& box, FVisitPayload visit, void* context) const
{
    for (;;)
    {
        const FQKDTreeNode& node = NodeArray[nodeIndex];
        if (node.IsLeaf())
        {
            for (int32 i = node.First; i < node.First + node.Count; ++i)
            {
                if (Leafs[i].Box.Intersect(box)) visit(context, Leafs[i].Payload);
            }
            return;
        }
        if (NodeArray[node.Left].Bounds.Intersect(box)) QueryNode(node.Left, box, visit, context);
        if (!NodeArray[node.Right].Bounds.Intersect(box)) return;
        nodeIndex = node.Right;
    }
}
