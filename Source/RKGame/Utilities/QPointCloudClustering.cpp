/*
 * Groups points into clusters by linking near neighbours, within a member count and a distance
 * from the centre. Initialize takes the points and limits, BuildDistanceMatrices fills the pair
 * distances, and BuildInitialClusters grows one cluster from every point, so the first clusters
 * overlap heavily. MergeClusters and RemoveSharedPoints then sort them and let earlier clusters
 * take points from later ones, and GetClusters copies out what is left. Clusters hold indices into
 * m_points, so the points must stay as they are between these steps. Centre and box have to be
 * updated after each change of members, as the size tests read the centre.
 */
#include "Utilities/QPointCloudClustering.h"

#include "RKGameModule.h"

#include <cmath>
#include <utility>

namespace
{
double SquaredDistance(const FVector& a, const FVector& b)
{
    // Widened to double before subtracting, so that squaring large float coordinates does not
    // overflow.
    const double x = double(a.X) - b.X, y = double(a.Y) - b.Y, z = double(a.Z) - b.Z;
    return x * x + y * y + z * z;
}

// A stable insertion sort that stays inside the array whatever the comparison says: the cluster order
// is not transitive when counts and volumes both decide, which the library sorts do not allow.
template <typename T, typename TBefore>
void InsertionSort(TArray<T>& items, TBefore&& before)
{
    for (int32 i = 1; i < items.Num(); ++i)
    {
        // Each item moves left only while it comes strictly before its neighbour, so ties keep
        // their order, and the j > 0 test ends the walk even if the comparison contradicts itself.
        for (int32 j = i; j > 0 && before(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
    }
}
}

// ---------------------------------------------------------------------------------------------
// one cluster

void FQPointCloudCluster::UpdateCentre(const TArray<FQPointCloudPoint>& points)
{
    // The mean below would divide by zero without members.
    if (m_pointIndices.IsEmpty())
    {
        m_centre = FVector::ZeroVector;
        return;
    }
    double x = 0.0, y = 0.0, z = 0.0;
    for (const int32 m : m_pointIndices)
    {
        const FVector& position = points[m].m_position;
        x += position.X;
        y += position.Y;
        z += position.Z;
    }
    const double count = m_pointIndices.Num();
    m_centre = FVector(float(x / count), float(y / count), float(z / count));
}

void FQPointCloudCluster::UpdateBounds(const TArray<FQPointCloudPoint>& points)
{
    // Starts from an invalid box, since adding points can only widen one; after a removal the old
    // box would stay too large.
    m_bounds = FBox(ForceInit);
    for (const int32 m : m_pointIndices) m_bounds += points[m].m_position;
}

double FQPointCloudCluster::GetVolume() const
{
    if (!m_bounds.IsValid) return 0.0;
    return double(m_bounds.Max.X - m_bounds.Min.X) * double(m_bounds.Max.Y - m_bounds.Min.Y) * double(m_bounds.Max.Z - m_bounds.Min.Z);
}

void FQPointCloudCluster::RemovePoints(const TArray<int32>& indices, const TArray<FQPointCloudPoint>& points)
{
    if (indices.IsEmpty()) return;
    // The remaining members are not tested against the size again, although their mean may have
    // moved.
    m_pointIndices.RemoveAll([&](int32 m) { return indices.Contains(m); });
    Update(points);
}

bool FQPointCloudCluster::FitsSize(float maxSize, const TArray<FQPointCloudPoint>& points) const
{
    // With no size limit the centre is not looked at. Otherwise m_centre must match the current
    // members, or the answer is about an older cluster.
    if (maxSize >= FQPointCloudClustering::NoSizeLimit) return true;
    const double limit = double(maxSize) * maxSize;
    for (const int32 m : m_pointIndices)
    {
        if (SquaredDistance(points[m].m_position, m_centre) > limit) return false;
    }
    return true;
}

void FQPointCloudCluster::LimitToCountAndSize(int32 maxCount, float maxSize, const TArray<FQPointCloudPoint>& points)
{
    if (m_pointIndices.IsEmpty()) return;
    check(m_pointOfReference >= 0);
    const int32 seed = m_pointOfReference;
    const FVector reference = points[seed].m_position;
    FVector centre = m_centre;
    const bool bSizeLimited = maxSize < FQPointCloudClustering::NoSizeLimit;
    // A long chain of links can put the mean far from the seed. With maxSize 10, the seed at x = 0
    // and the mean at x = 25, the centre moves to x = 9.99; the factor 0.999 keeps the seed inside
    // the limit despite rounding.
    if (bSizeLimited && std::sqrt(SquaredDistance(reference, centre)) > maxSize)
    {
        const FVector towards = centre - reference;
        const float length = towards.Size();
        const FVector direction = length <= 1e-8f ? FVector::ZeroVector : towards / length;
        centre = reference + direction * (0.999f * maxSize);
    }
    if (bSizeLimited)
    {
        const double limit = double(maxSize) * maxSize;
        // Measures from the local, possibly shifted centre; m_centre still holds the old mean
        // until Update runs.
        m_pointIndices.RemoveAll([&](int32 m) { return SquaredDistance(points[m].m_position, centre) > limit; });
    }
    if (maxCount != FQPointCloudClustering::NoCountLimit && m_pointIndices.Num() > maxCount)
    {
        InsertionSort(m_pointIndices,
                      [&](int32 a, int32 b) { return SquaredDistance(points[a].m_position, centre) < SquaredDistance(points[b].m_position, centre); });
        // Goes from the farthest member inward and steps over the seed. With maxCount 2 and sorted
        // distances 1, 3 and 5, where 5 is the seed, the member at 3 goes. The sort also changes
        // the member order, but only when the count is exceeded.
        for (int32 i = m_pointIndices.Num() - 1; i >= 0 && m_pointIndices.Num() > maxCount; --i)
        {
            if (m_pointIndices[i] != seed) m_pointIndices.RemoveAt(i);
        }
    }
    Update(points);
    // The members' mean moves once members go, so a member may now lie beyond the size: drop the
    // farthest (never the seed, which alone always fits) until every member fits.
    while (bSizeLimited && !FitsSize(maxSize, points))
    {
        // Searched anew each round, because every removal moves the centre and with it all
        // distances.
        int32 farthest = INDEX_NONE;
        double farthestDistance = -1.0;
        for (int32 i = 0; i < m_pointIndices.Num(); ++i)
        {
            const double distance = SquaredDistance(points[m_pointIndices[i]].m_position, m_centre);
            if (m_pointIndices[i] != seed && distance > farthestDistance)
            {
                farthestDistance = distance;
                farthest = i;
            }
        }
        // Only the seed is left to remove, so the loop has to end here.
        if (farthest == INDEX_NONE) break;
        m_pointIndices.RemoveAt(farthest);
        Update(points);
    }
}

// ---------------------------------------------------------------------------------------------
// the clustering

bool FQPointCloudClustering::Initialize(float maxLinkDistance, float maxVerticalDistance, const TArray<FQPointCloudPoint>& points, int32 maxCount,
                                        float maxSize)
{
    // Old results go before the size check, so a refused call leaves no points and no clusters
    // behind. With the matrix size at 0, BuildInitialClusters does nothing for new points until
    // BuildDistanceMatrices has run.
    m_clusters.Empty();
    m_distances.Empty();
    m_verticalDistances.Empty();
    m_points.Empty();
    m_maxLinkDistance = maxLinkDistance;
    m_maxVerticalDistance = maxVerticalDistance;
    m_maxCount = maxCount;
    m_maxSize = maxSize;
    m_matrixSize = 0;
    if (points.Num() > MaxPoints)
    {
        UE_LOG(LogRKGame, Warning, "FQPointCloudClustering::Initialize: %d points are more than the %d a clustering takes", points.Num(), MaxPoints);
        return false;
    }
    m_points = points;
    return true;
}

void FQPointCloudClustering::BuildDistanceMatrices()
{
    // points set directly past the limit are not taken either
    if (m_points.Num() > MaxPoints)
    {
        UE_LOG(LogRKGame, Warning, "FQPointCloudClustering::BuildDistanceMatrices: %d points are more than the %d a clustering takes", m_points.Num(),
               MaxPoints);
        m_points.Empty();
    }
    m_matrixSize = m_points.Num();
    const int32 n = m_matrixSize;
    // Flat n by n tables, row i at i * n: with 4 points the pair (1, 3) is at index 7. Both
    // directions of a pair are stored.
    m_distances.SetNumZeroed(n * n);
    m_verticalDistances.SetNumZeroed(n * n);
    for (int32 i = 0; i < n; ++i)
    {
        for (int32 k = 0; k < n; ++k)
        {
            if (i == k) continue;
            m_distances[i * n + k] = static_cast<float>(std::sqrt(SquaredDistance(Position(i), Position(k))));
            m_verticalDistances[i * n + k] = std::fabs(Position(k).Z - Position(i).Z);
        }
    }
}

bool FQPointCloudClustering::IsLinkedToCluster(const FQPointCloudCluster& cluster, int32 index) const
{
    if (cluster.m_pointIndices.Contains(index)) return true;
    for (const int32 m : cluster.m_pointIndices)
    {
        const float distance = Distance(index, m);
        // Both limits must hold for the same member. A distance of 0 is no link, so two points at
        // one position join only through a third: with A and B at 0, C at 1 and a link distance of
        // 2, A reaches C and C reaches B.
        if (distance > 0.0f && distance <= m_maxLinkDistance && VerticalDistance(index, m) <= m_maxVerticalDistance) return true;
    }
    return false;
}

void FQPointCloudClustering::BuildInitialClusters()
{
    const int32 n = m_matrixSize;
    if (n != m_points.Num()) return;  // the points changed since the matrices were built
    TArray<uint8> member;  // bytes: the engine's array has no bit proxy
    for (int32 i = 0; i < n; ++i)
    {
        FQPointCloudCluster cluster;
        cluster.m_pointOfReference = i;
        cluster.m_pointIndices.Add(i);
        member.Init(0, n);
        member[i] = 1;
        // links are a matter of members only: centre and box once the cluster is whole
        for (bool bGrew = true; bGrew;)
        {
            bGrew = false;
            // Passes repeat until one adds nothing, since a point skipped early may be linked by a
            // later one. With a link distance of 2 and points 0, 1, 2 at x = 0, 4, 2, seed 0 skips
            // point 1, takes point 2, and gets point 1 in the second pass.
            for (int32 j = 0; j < n; ++j)
            {
                if (member[j] || !IsLinkedToCluster(cluster, j)) continue;
                cluster.m_pointIndices.Add(j);
                member[j] = 1;
                bGrew = true;
            }
        }
        cluster.Update(m_points);
        m_clusters.Add(std::move(cluster));
    }
    // Trimming waits until growth is done, so that clusters from different seeds of one linked
    // group can each keep the part around their own seed.
    for (FQPointCloudCluster& cluster : m_clusters) cluster.LimitToCountAndSize(m_maxCount, m_maxSize, m_points);
}

bool FQPointCloudClustering::ComesBefore(const FQPointCloudCluster& a, const FQPointCloudCluster& b) const
{
    // Counts decide when they differ by at least a tenth of the maximum, else the smaller volume
    // comes first. With a maximum of 50 the threshold is 5: 20 members beat 14, but 20 against 17
    // goes by volume. A maximum below 10 gives threshold 0, and volume is never asked.
    const int32 threshold = m_maxCount / 10;
    const int32 countA = a.m_pointIndices.Num();
    const int32 countB = b.m_pointIndices.Num();
    const int64 difference = countA > countB ? int64(countA) - countB : int64(countB) - countA;
    // strict, so that equal counts keep their order
    if (difference >= threshold) return countA > countB;
    return a.GetVolume() < b.GetVolume();
}

void FQPointCloudClustering::SortClusters()
{
    InsertionSort(m_clusters, [this](const FQPointCloudCluster& a, const FQPointCloudCluster& b) { return ComesBefore(a, b); });
}

void FQPointCloudClustering::RemoveEmptyClusters()
{
    m_clusters.RemoveAll([](const FQPointCloudCluster& cluster) { return cluster.m_pointIndices.IsEmpty(); });
}

void FQPointCloudClustering::MergeClusters()
{
    SortClusters();
    const double sizeLimit = double(m_maxSize) * m_maxSize;
    for (int32 b = 0; b < m_clusters.Num(); ++b)
    {
        if (m_clusters[b].m_pointIndices.IsEmpty()) continue;
        // Starts with the last cluster in the order. Emptied clusters stay in the array until the
        // loops end, so indices and the two references below remain valid.
        for (int32 k = m_clusters.Num() - 1; k > b; --k)
        {
            FQPointCloudCluster& earlier = m_clusters[b];
            FQPointCloudCluster& later = m_clusters[k];
            if (later.m_pointIndices.IsEmpty()) continue;
            // 1. the later cluster gives up what the earlier one holds
            TArray<int32> shared;
            for (const int32 m : earlier.m_pointIndices)
            {
                if (later.m_pointIndices.Contains(m)) shared.Add(m);
            }
            // Must come before the candidates are picked: what remains is not in the earlier
            // cluster, so no index can be added to it twice.
            later.RemovePoints(shared, m_points);

            // 2. its points linked to the earlier one and within the size of its centre
            TArray<int32> candidates;
            for (const int32 m : later.m_pointIndices)
            {
                // Links are judged once, against the members the earlier cluster has now; a point
                // linked only through one moved below is not picked in this round.
                if (SquaredDistance(Position(m), earlier.m_centre) < sizeLimit && IsLinkedToCluster(earlier, m)) candidates.Add(m);
            }
            // 3. nearest the earlier centre first
            const FVector centre = earlier.m_centre;
            InsertionSort(candidates, [&](int32 x, int32 y) { return SquaredDistance(Position(x), centre) < SquaredDistance(Position(y), centre); });
            // 4. moved while the earlier one has room and every member stays within the size
            for (const int32 m : candidates)
            {
                if (earlier.m_pointIndices.Num() >= m_maxCount) break;
                earlier.m_pointIndices.Add(m);
                earlier.Update(m_points);
                if (!earlier.FitsSize(m_maxSize, m_points))
                {
                    // Takes back the point just added, which is the last one. The next candidate
                    // is still tried, as it may pull the centre another way and fit.
                    earlier.m_pointIndices.Pop();
                    earlier.Update(m_points);
                    continue;
                }
                // Candidates are a separate list, so shrinking the later cluster does not disturb
                // this loop.
                later.RemovePoints({m}, m_points);
            }
        }
    }
    RemoveEmptyClusters();
}

void FQPointCloudClustering::RemoveSharedPoints()
{
    // Sorted again because merging changed counts and boxes. Overlaps can remain after it: a point
    // moved into an earlier cluster may also sit in one already compared with that cluster.
    SortClusters();
    for (int32 i = 0; i < m_clusters.Num(); ++i)
    {
        if (m_clusters[i].m_pointIndices.IsEmpty()) continue;
        for (int32 j = m_clusters.Num() - 1; j > i; --j)
        {
            FQPointCloudCluster& later = m_clusters[j];
            if (later.m_pointIndices.IsEmpty()) continue;
            TArray<int32> shared;
            for (const int32 m : m_clusters[i].m_pointIndices)
            {
                if (later.m_pointIndices.Contains(m)) shared.Add(m);
            }
            // The cluster earlier in the order keeps a shared point: {1, 2, 3} and {3, 4} become
            // {1, 2, 3} and {4}. Once all pairs are done, no point is in two clusters.
            later.RemovePoints(shared, m_points);
        }
    }
    RemoveEmptyClusters();
}

bool FQPointCloudClustering::GetClusters(TArray<FQPointCloudClusterResult>& out) const
{
    for (const FQPointCloudCluster& cluster : m_clusters)
    {
        if (cluster.m_pointIndices.IsEmpty()) continue;
        // Results are appended and out is not emptied first, so the return value counts entries
        // the caller left in it.
        FQPointCloudClusterResult& result = out.Emplace_GetRef();
        for (const int32 m : cluster.m_pointIndices) result.m_points.Add(m_points[m]);
        result.m_centre = cluster.m_centre;
        result.m_bounds = cluster.m_bounds;
    }
    return !out.IsEmpty();
}
