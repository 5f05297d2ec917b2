#include "Utilities/QKDTree.h"

#include "Core/Math/UnrealMathUtility.h"
#include "RKGameModule.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    m_leafQuads.Empty();
    m_leafOfNode.Empty();
}

void FQKDTreeCore::Reset()
{
    NodeArray.Reset();
    Leafs.Reset();
    LeafsBuffer.Reset();
    m_leafQuads.Reset();
    m_leafOfNode.Reset();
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
    Split(INDEX_NONE, 0, 0, Leafs.Num());
    BuildLeafQuads();
}

// ---------------------------------------------------------------------------------------------
// FQKDTreeCore::BuildLeafQuads
// Each leaf's entries are packed into sixteen quads of neighbours. Deterministic, and it draws
// nothing from FMath::Rand, so a build advances the shared generator as it always has.
// ---------------------------------------------------------------------------------------------
namespace
{
static_assert(FQKDTreeCore::LeafSize <= 64, "a query gathers a leaf's hits in 64 bits");

struct FBoundsSum
{
    float Lo[3] = {INFINITY, INFINITY, INFINITY};
    float Hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    bool bAny = false;

    // NaN sticks: a box with a NaN coordinate is never apart from a query on that axis, so neither
    // may the bounds over it be.
    void Add(const float* lo, const float* hi)
    {
        for (int32 axis = 0; axis < 3; ++axis)
        {
            if (std::isnan(lo[axis]) || lo[axis] < Lo[axis]) Lo[axis] = lo[axis];
            if (std::isnan(hi[axis]) || hi[axis] > Hi[axis]) Hi[axis] = hi[axis];
        }
        bAny = true;
    }
};

template <typename TQuad>
void SetLane(TQuad& quad, int32 lane, const float* lo, const float* hi)
{
    quad.MinX[lane] = lo[0];
    quad.MinY[lane] = lo[1];
    quad.MinZ[lane] = lo[2];
    quad.MaxX[lane] = hi[0];
    quad.MaxY[lane] = hi[1];
    quad.MaxZ[lane] = hi[2];
}

struct FRange
{
    int32 First;
    int32 Count;
};

// A centre's place, 0 to 63, between lo and hi; anything unorderable lands at an end.
uint8 Bucket(float centre, float lo, float scale)
{
    const float t = (centre - lo) * scale;
    return t >= 0.f && t < 64.f ? static_cast<uint8>(t) : (t >= 64.f ? 63 : 0);
}

// Stable counting sort of the entry numbers in[0, n) by their bucket.
void SortByBucket(const uint8* buckets, const uint8* in, uint8* out, int32 n)
{
    uint8 start[65] = {};
    for (int32 i = 0; i < n; ++i) ++start[buckets[in[i]] + 1];
    for (int32 b = 1; b < 65; ++b) start[b] += start[b - 1];
    for (int32 i = 0; i < n; ++i) out[start[buckets[in[i]]]++] = in[i];
}
}

void FQKDTreeCore::BuildLeafQuads()
{
    m_leafQuads.Reset();
    m_leafOfNode.Reset();
    m_leafOfNode.SetNum(NodeArray.Num());
    for (int32 n = 0; n < NodeArray.Num(); ++n)
    {
        const FQKDTreeNode& node = NodeArray[n];
        m_leafOfNode[n] = INDEX_NONE;
        if (!node.IsLeaf()) continue;
        m_leafOfNode[n] = m_leafQuads.Num();
        FLeafQuads& quads = m_leafQuads.Emplace_GetRef();
        quads = FLeafQuads{};

        // Sort-tile packing: four strips across the axis the centres spread most, each cut into four
        // quads along the next; counting sorts on a coarse grid, cheap enough for a rebuild a frame.
        const FEntry* entries = Leafs.GetData() + node.First;
        const int32 count = node.Count;
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (int32 i = 0; i < count; ++i)
        {
            for (int32 a = 0; a < 3; ++a)
            {
                const float centre = CentreKey(entries[i], a);
                lo[a] = FMath::Min(lo[a], centre);
                hi[a] = FMath::Max(hi[a], centre);
            }
        }
        int32 axes[3] = {0, 1, 2};
        std::sort(axes, axes + 3, [&](int32 a, int32 b) { return hi[a] - lo[a] > hi[b] - lo[b]; });
        uint8 buckets[2][64];
        for (int32 k = 0; k < 2; ++k)
        {
            const int32 a = axes[k];
            const float range = hi[a] - lo[a];
            const float scale = range > 0.f && range < INFINITY ? 63.99f / range : 0.f;
            for (int32 i = 0; i < count; ++i) buckets[k][i] = Bucket(CentreKey(entries[i], a), lo[a], scale);
        }
        uint8 identity[64], order[64], strip[16];
        for (int32 i = 0; i < count; ++i) identity[i] = static_cast<uint8>(i);
        SortByBucket(buckets[0], identity, order, count);
        FRange ranges[16];
        for (int32 s = 0; s < 4; ++s)
        {
            const int32 first = s * count / 4;
            const int32 size = (s + 1) * count / 4 - first;
            SortByBucket(buckets[1], order + first, strip, size);
            std::copy(strip, strip + size, order + first);
            for (int32 q = 0; q < 4; ++q) ranges[s * 4 + q] = FRange{first + q * size / 4, (q + 1) * size / 4 - q * size / 4};
        }

        for (int32 q = 0; q < 16; ++q)
        {
            FBoundsSum bounds;
            for (int32 lane = 0; lane < ranges[q].Count; ++lane)
            {
                const uint8 entry = order[ranges[q].First + lane];
                const FBox& box = entries[entry].Box;
                const float lo[3] = {box.Min.X, box.Min.Y, box.Min.Z};
                const float hi[3] = {box.Max.X, box.Max.Y, box.Max.Z};
                SetLane(quads.Entries[q], lane, lo, hi);
                quads.Slot[q * 4 + lane] = entry;
                quads.EntryLanes[q] |= static_cast<uint8>(1 << lane);
                bounds.Add(lo, hi);
            }
            if (!bounds.bAny) continue;
            SetLane(quads.Bounds[q / 4], q % 4, bounds.Lo, bounds.Hi);
            quads.QuadLanes |= static_cast<uint16>(1 << q);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// FQKDTreeCore::Split
// Nodes are appended in pre-order; indices, never references, are held across the recursion since
// appending may move the array.
// ---------------------------------------------------------------------------------------------
int32 FQKDTreeCore::Split(int32 parent, int32 axis, int32 first, int32 count)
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
        const int32 left = Split(index, nodeAxis, first, k);
        const int32 right = Split(index, nodeAxis, first + k, count - k);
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
// Boxes are tested as FBox::Intersect does (apart on an axis when one's min is above the other's
// max), so NaN and invalid boxes answer exactly as a scan with it would.
// ---------------------------------------------------------------------------------------------
struct FQKDTreeCore::FQueryBox
{
    explicit FQueryBox(const FBox& box) : Box(box)
    {
#if defined(__SSE2__)
        MinX = _mm_set1_ps(box.Min.X);
        MinY = _mm_set1_ps(box.Min.Y);
        MinZ = _mm_set1_ps(box.Min.Z);
        MaxX = _mm_set1_ps(box.Max.X);
        MaxY = _mm_set1_ps(box.Max.Y);
        MaxZ = _mm_set1_ps(box.Max.Z);
#endif
    }

    bool Overlaps(const FBox& other) const
    {
        return !(other.Min.X > Box.Max.X || Box.Min.X > other.Max.X || other.Min.Y > Box.Max.Y || Box.Min.Y > other.Max.Y ||
                 other.Min.Z > Box.Max.Z || Box.Min.Z > other.Max.Z);
    }

    // Bit i set when lane i of the quad overlaps.
    int32 OverlapMask(const FBoxQuad& quad) const
    {
#if defined(__SSE2__)
        __m128 apart = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(quad.MinX), MaxX), _mm_cmpgt_ps(MinX, _mm_loadu_ps(quad.MaxX)));
        apart = _mm_or_ps(apart, _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(quad.MinY), MaxY), _mm_cmpgt_ps(MinY, _mm_loadu_ps(quad.MaxY))));
        apart = _mm_or_ps(apart, _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(quad.MinZ), MaxZ), _mm_cmpgt_ps(MinZ, _mm_loadu_ps(quad.MaxZ))));
        return ~_mm_movemask_ps(apart) & 0xF;
#else
        int32 mask = 0;
        for (int32 lane = 0; lane < 4; ++lane)
        {
            const bool apart = quad.MinX[lane] > Box.Max.X || Box.Min.X > quad.MaxX[lane] || quad.MinY[lane] > Box.Max.Y ||
                               Box.Min.Y > quad.MaxY[lane] || quad.MinZ[lane] > Box.Max.Z || Box.Min.Z > quad.MaxZ[lane];
            mask |= apart ? 0 : 1 << lane;
        }
        return mask;
#endif
    }

    FBox Box;
#if defined(__SSE2__)
    __m128 MinX, MinY, MinZ, MaxX, MaxY, MaxZ;
#endif
};

void FQKDTreeCore::QueryPayloads(const FBox& box, FVisitPayload visit, void* context) const
{
    if (NodeArray.Num() == 0) return;
    const FQueryBox query(box);
    QueryNode(0, query, visit, context);
}

void FQKDTreeCore::QueryNode(int32 nodeIndex, const FQueryBox& box, FVisitPayload visit, void* context) const
{
    const FQKDTreeNode* nodes = NodeArray.GetData();
    for (;;)
    {
        const FQKDTreeNode& node = nodes[nodeIndex];
        if (node.IsLeaf())
        {
            QueryLeaf(node, m_leafQuads[m_leafOfNode[nodeIndex]], box, visit, context);
            return;
        }
        if (box.Overlaps(nodes[node.Left].Bounds)) QueryNode(node.Left, box, visit, context);
        if (!box.Overlaps(nodes[node.Right].Bounds)) return;
        nodeIndex = node.Right;
    }
}

// The hits are gathered as bits of their place in the leaf, then visited in that order: the order
// of a scan of the leaf's entries. Few branches: the quad bounds are tested all at once, and a
// quad's lanes become bits without a loop.
void FQKDTreeCore::QueryLeaf(const FQKDTreeNode& leaf, const FLeafQuads& quads, const FQueryBox& box, FVisitPayload visit, void* context) const
{
    uint32 inQuads = static_cast<uint32>(box.OverlapMask(quads.Bounds[0]) | box.OverlapMask(quads.Bounds[1]) << 4 |
                                         box.OverlapMask(quads.Bounds[2]) << 8 | box.OverlapMask(quads.Bounds[3]) << 12);
    inQuads &= quads.QuadLanes;
    uint64 hits = 0;
    for (; inQuads != 0; inQuads &= inQuads - 1)
    {
        const int32 q = __builtin_ctz(inQuads);
        const uint32 lanes = static_cast<uint32>(box.OverlapMask(quads.Entries[q])) & quads.EntryLanes[q];
        const uint8* slot = &quads.Slot[q * 4];
        hits |= (uint64(lanes & 1) << slot[0]) | (uint64((lanes >> 1) & 1) << slot[1]) | (uint64((lanes >> 2) & 1) << slot[2]) |
                (uint64((lanes >> 3) & 1) << slot[3]);
    }
    const FEntry* entries = Leafs.GetData() + leaf.First;
    for (; hits != 0; hits &= hits - 1) visit(context, entries[__builtin_ctzll(hits)].Payload);
}
