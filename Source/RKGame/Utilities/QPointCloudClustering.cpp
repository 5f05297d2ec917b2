#include "Utilities/QPointCloudClustering.h"

#include "RKGameModule.h"

#include <cmath>
#include <utility>

namespace
{
double SquaredDistance(const FVector& a, const FVector& b)
{
    const double x = double(a.X) - b.X, y = double(a.Y) - b.Y, z = double(a.Z) - b.Z;
    return x * x + y * y + z * z;
}

double BoxVolume(const FBox& box)
{
    if (!box.IsValid) return 0.0;
    return double(box.Max.X - box.Min.X) * double(box.Max.Y - box.Min.Y) * double(box.Max.Z - box.Min.Z);
}

// A stable insertion sort that stays inside the array whatever the comparison says: the cluster order
// is not transitive when counts and volumes both decide, which the library sorts do not allow.
template <typename T, typename TBefore>
void InsertionSort(TArray<T>& items, TBefore&& before)
{
    for (int32 i = 1; i < items.Num(); ++i)
    {
        for (int32 j = i; j > 0 && before(items[j], items[j - 1]); --j) std::swap(items[j], items[j - 1]);
    }
}
}

bool FQPointCloudClustering::Init(float linkDistance, float heightDifference, const TArray<FQPointCloudPoint>& points, int32 maxCount, float maxSize)
{
    m_clusters.Empty();
    m_distances.Empty();
    m_heightDifferences.Empty();
    m_pointList.Empty();
    m_maxDistance = linkDistance;
    m_maxHeightDifference = heightDifference;
    m_maxCount = maxCount;
    m_maxSize = maxSize;
    m_pointCount = 0;
    if (points.Num() > MaxPoints)
    {
        UE_LOG(LogRKGame, Warning, "FQPointCloudClustering::Init: %d points are more than the %d a clustering takes", points.Num(), MaxPoints);
        return false;
    }
    m_pointList = points;
    return true;
}

void FQPointCloudClustering::BuildMatrices()
{
    m_pointCount = m_pointList.Num();
    const int32 n = m_pointCount;
    m_distances.SetNumZeroed(n * n);
    m_heightDifferences.SetNumZeroed(n * n);
    for (int32 i = 0; i < n; ++i)
    {
        for (int32 j = 0; j < n; ++j)
        {
            m_distances[i * n + j] = static_cast<float>(std::sqrt(SquaredDistance(Position(i), Position(j))));
            m_heightDifferences[i * n + j] = std::fabs(Position(i).Z - Position(j).Z);
        }
    }
}

bool FQPointCloudClustering::IsPointCloseToCluster(int32 p, const FQPointCloudCluster& cluster) const
{
    if (cluster.m_pointIndices.Contains(p)) return true;
    for (const int32 m : cluster.m_pointIndices)
    {
        const float distance = Distance(p, m);
        if (distance > 0.0f && distance <= m_maxDistance && HeightDifference(p, m) <= m_maxHeightDifference) return true;
    }
    return false;
}

void FQPointCloudClustering::Recompute(FQPointCloudCluster& cluster) const
{
    cluster.m_bounds = FBox(ForceInit);
    if (cluster.m_pointIndices.IsEmpty())
    {
        cluster.m_centre = FVector::ZeroVector;
        return;
    }
    double x = 0.0, y = 0.0, z = 0.0;
    for (const int32 m : cluster.m_pointIndices)
    {
        const FVector& position = Position(m);
        x += position.X;
        y += position.Y;
        z += position.Z;
        cluster.m_bounds += position;
    }
    const double count = cluster.m_pointIndices.Num();
    cluster.m_centre = FVector(float(x / count), float(y / count), float(z / count));
}

bool FQPointCloudClustering::FitsSize(const FQPointCloudCluster& cluster) const
{
    if (m_maxSize >= NoSizeLimit) return true;
    const double limit = double(m_maxSize) * m_maxSize;
    for (const int32 m : cluster.m_pointIndices)
    {
        if (SquaredDistance(Position(m), cluster.m_centre) > limit) return false;
    }
    return true;
}

void FQPointCloudClustering::LimitCluster(FQPointCloudCluster& cluster, int32 maxCount, float maxSize) const
{
    if (cluster.m_pointIndices.IsEmpty()) return;
    check(cluster.m_pointOfReference >= 0);
    const int32 seed = cluster.m_pointOfReference;
    const FVector reference = Position(seed);
    FVector centre = cluster.m_centre;
    const bool bSizeLimited = maxSize < NoSizeLimit;
    if (bSizeLimited && std::sqrt(SquaredDistance(reference, centre)) > maxSize)
    {
        const FVector towards = centre - reference;
        const float length = towards.Size();
        const FVector direction = length < 1e-8f ? FVector::ZeroVector : towards / length;
        centre = reference + direction * (0.999f * maxSize);
    }
    if (bSizeLimited)
    {
        const double limit = double(maxSize) * maxSize;
        cluster.m_pointIndices.RemoveAll([&](int32 m) { return SquaredDistance(Position(m), centre) > limit; });
    }
    if (maxCount != NoCountLimit && cluster.m_pointIndices.Num() > maxCount)
    {
        InsertionSort(cluster.m_pointIndices, [&](int32 a, int32 b) { return SquaredDistance(Position(a), centre) < SquaredDistance(Position(b), centre); });
        for (int32 i = cluster.m_pointIndices.Num() - 1; i >= 0 && cluster.m_pointIndices.Num() > maxCount; --i)
        {
            if (cluster.m_pointIndices[i] != seed) cluster.m_pointIndices.RemoveAt(i);
        }
    }
    Recompute(cluster);
    // The members' mean moves once members go, so a member may now lie beyond the size: drop the
    // farthest (never the seed, which alone always fits) until every member fits.
    while (bSizeLimited && !FitsSize(cluster))
    {
        int32 farthest = INDEX_NONE;
        double farthestDistance = -1.0;
        for (int32 i = 0; i < cluster.m_pointIndices.Num(); ++i)
        {
            const double distance = SquaredDistance(Position(cluster.m_pointIndices[i]), cluster.m_centre);
            if (cluster.m_pointIndices[i] != seed && distance > farthestDistance)
            {
                farthestDistance = distance;
                farthest = i;
            }
        }
        if (farthest == INDEX_NONE) break;
        cluster.m_pointIndices.RemoveAt(farthest);
        Recompute(cluster);
    }
}

void FQPointCloudClustering::BuildInitialClusters()
{
    const int32 n = m_pointList.Num();
    if (m_pointCount != n) return;  // BuildMatrices has not run for these points
    TArray<uint8> member;  // bytes: the engine's array has no bit proxy
    for (int32 i = 0; i < n; ++i)
    {
        FQPointCloudCluster cluster;
        cluster.m_pointOfReference = i;
        cluster.m_pointIndices.Add(i);
        member.Init(0, n);
        member[i] = 1;
        Recompute(cluster);
        for (bool bGrew = true; bGrew;)
        {
            bGrew = false;
            for (int32 j = 0; j < n; ++j)
            {
                if (member[j] || !IsPointCloseToCluster(j, cluster)) continue;
                cluster.m_pointIndices.Add(j);
                member[j] = 1;
                Recompute(cluster);
                bGrew = true;
            }
        }
        m_clusters.Add(std::move(cluster));
    }
    for (FQPointCloudCluster& cluster : m_clusters) LimitCluster(cluster, m_maxCount, m_maxSize);
}

bool FQPointCloudClustering::ComesBefore(const FQPointCloudCluster& a, const FQPointCloudCluster& b) const
{
    const int32 threshold = m_maxCount / 10;
    const int32 countA = a.m_pointIndices.Num();
    const int32 countB = b.m_pointIndices.Num();
    const int64 difference = countA > countB ? int64(countA) - countB : int64(countB) - countA;
    if (difference >= threshold) return countA > countB;
    return BoxVolume(a.m_bounds) < BoxVolume(b.m_bounds);
}

void FQPointCloudClustering::SortClusters()
{
    InsertionSort(m_clusters, [this](const FQPointCloudCluster& a, const FQPointCloudCluster& b) { return ComesBefore(a, b); });
}

bool FQPointCloudClustering::RemoveShared(const FQPointCloudCluster& a, FQPointCloudCluster& b) const
{
    const int32 removed = b.m_pointIndices.RemoveAll([&](int32 m) { return a.m_pointIndices.Contains(m); });
    if (removed > 0) Recompute(b);
    return removed > 0;
}

void FQPointCloudClustering::RemoveEmptyClusters()
{
    m_clusters.RemoveAll([](const FQPointCloudCluster& cluster) { return cluster.m_pointIndices.IsEmpty(); });
}

void FQPointCloudClustering::MergeClusters()
{
    SortClusters();
    const double sizeLimit = double(m_maxSize) * m_maxSize;
    for (int32 a = 0; a < m_clusters.Num(); ++a)
    {
        if (m_clusters[a].m_pointIndices.IsEmpty()) continue;
        for (int32 b = m_clusters.Num() - 1; b > a; --b)
        {
            FQPointCloudCluster& clusterA = m_clusters[a];
            FQPointCloudCluster& clusterB = m_clusters[b];
            if (clusterB.m_pointIndices.IsEmpty()) continue;
            RemoveShared(clusterA, clusterB);

            TArray<int32> candidates;
            for (const int32 m : clusterB.m_pointIndices)
            {
                if (!clusterA.m_pointIndices.Contains(m) && SquaredDistance(Position(m), clusterA.m_centre) < sizeLimit && IsPointCloseToCluster(m, clusterA))
                    candidates.Add(m);
            }
            const FVector centreA = clusterA.m_centre;
            InsertionSort(candidates, [&](int32 x, int32 y) { return SquaredDistance(Position(x), centreA) < SquaredDistance(Position(y), centreA); });
            for (const int32 m : candidates)
            {
                if (clusterA.m_pointIndices.Num() >= m_maxCount) break;
                clusterA.m_pointIndices.Add(m);
                if (clusterA.m_pointOfReference < 0) clusterA.m_pointOfReference = m;
                Recompute(clusterA);
                // a point that would pull a member of A beyond the size stays where it is
                if (!FitsSize(clusterA))
                {
                    clusterA.m_pointIndices.Pop();
                    Recompute(clusterA);
                    continue;
                }
                clusterB.m_pointIndices.Remove(m);
                Recompute(clusterB);
            }
        }
    }
    RemoveEmptyClusters();
}

void FQPointCloudClustering::RemoveDuplicates()
{
    SortClusters();
    for (int32 a = 0; a < m_clusters.Num(); ++a)
    {
        if (m_clusters[a].m_pointIndices.IsEmpty()) continue;
        for (int32 b = m_clusters.Num() - 1; b > a; --b)
        {
            if (!m_clusters[b].m_pointIndices.IsEmpty()) RemoveShared(m_clusters[a], m_clusters[b]);
        }
    }
    RemoveEmptyClusters();
}

bool FQPointCloudClustering::GetClusters(TArray<FQPointCloudClusterResult>& out) const
{
    for (const FQPointCloudCluster& cluster : m_clusters)
    {
        if (cluster.m_pointIndices.IsEmpty()) continue;
        FQPointCloudClusterResult& result = out.Emplace_GetRef();
        for (const int32 m : cluster.m_pointIndices) result.m_points.Add(m_pointList[m]);
        result.m_centre = cluster.m_centre;
        result.m_bounds = cluster.m_bounds;
    }
    return !out.IsEmpty();
}
