// FQPointCloudClustering: groups 3D points into clusters. Points close together (within a link
// distance in 3D and a height difference) join one cluster; each cluster stays within a largest size
// (distance of its members from its centre) and a largest number of points. The automated clustering
// test drives it with an unbounded run and a run with both limits.
//
// Use, in this order:
//   Init(linkDistance, heightDifference, points, maxCount, maxSize);
//   BuildMatrices(); BuildInitialClusters(); MergeClusters(); RemoveDuplicates();
//   GetClusters(out);
//
// Pairwise distances and height differences are computed once into two N x N matrices, so every
// closeness test is a look-up; memory grows with the square of the point count, and more than
// MaxPoints points are refused.
#pragma once

#include "Utilities/QPointCloudCluster.h"

struct FQPointCloudClustering
{
    // The limits' "no limit" values.
    static constexpr float NoSizeLimit = 3.4e38f;
    static constexpr int32 NoCountLimit = MAX_int32;
    // The largest point count whose matrices an int32 can index.
    static constexpr int32 MaxPoints = 46340;

    // ---- the steps -------------------------------------------------------------------------
    // Forgets earlier work, keeps the limits and copies the points. False (logged) for more than
    // MaxPoints points, which are not taken.
    bool Init(float linkDistance, float heightDifference, const TArray<FQPointCloudPoint>& points, int32 maxCount, float maxSize);
    void BuildMatrices();
    // One cluster per point, grown from it to everything reachable through links, then limited.
    void BuildInitialClusters();
    // Resolves the overlap of the initial clusters: earlier clusters (in cluster order) keep shared
    // points and take close points of later ones while they have room.
    void MergeClusters();
    void RemoveDuplicates();
    // Appends a record per non-empty cluster; true when out is not empty.
    bool GetClusters(TArray<FQPointCloudClusterResult>& out) const;

    // ---- queries ---------------------------------------------------------------------------
    // p is a member, or linked to one: 0 < distance <= m_maxDistance and height difference <= m_maxHeightDifference.
    bool IsPointCloseToCluster(int32 p, const FQPointCloudCluster& cluster) const;
    const TArray<FQPointCloudCluster>& GetWorkingClusters() const { return m_clusters; }

    // ---- limits (may be set directly) ------------------------------------------------------
    float m_maxDistance = 0.0f;
    float m_maxHeightDifference = 0.0f;
    float m_maxSize = NoSizeLimit;
    int32 m_maxCount = NoCountLimit;

private:
    float Distance(int32 a, int32 b) const { return m_distances[a * m_pointCount + b]; }
    float HeightDifference(int32 a, int32 b) const { return m_heightDifferences[a * m_pointCount + b]; }
    const FVector& Position(int32 index) const { return m_pointList[index].m_position; }
    void Recompute(FQPointCloudCluster& cluster) const;
    // Moves the centre towards the seed and drops members until the cluster fits both limits.
    void LimitCluster(FQPointCloudCluster& cluster, int32 maxCount, float maxSize) const;
    // Whether a comes before b: much larger clusters first, else the smaller box.
    bool ComesBefore(const FQPointCloudCluster& a, const FQPointCloudCluster& b) const;
    void SortClusters();
    // Drops from b every point a holds; true when any went.
    bool RemoveShared(const FQPointCloudCluster& a, FQPointCloudCluster& b) const;
    bool FitsSize(const FQPointCloudCluster& cluster) const;
    void RemoveEmptyClusters();

    TArray<FQPointCloudPoint> m_pointList;
    TArray<FQPointCloudCluster> m_clusters;
    int32 m_pointCount = 0;
    TArray<float> m_distances;          // row-major, m_pointCount squared
    TArray<float> m_heightDifferences;  // same
};
