// FQPointCloudClustering: groups 3D points into clusters that share no point. Two points are linked
// when their distance is above 0 and at most a link distance and their height difference at most a
// vertical distance; each cluster stays within a largest size (distance of its members from its
// centre, the seed always kept) and a largest number of points. The automated clustering test drives
// it with an unbounded run and a run with both limits.
//
// Use, in this order:
//   Initialize(linkDistance, verticalDistance, points, maxCount, maxSize);  (or set the fields)
//   BuildDistanceMatrices(); BuildInitialClusters(); MergeClusters(); RemoveSharedPoints();
//   GetClusters(out);
//
// Pairwise distances and height differences are computed once into two N x N matrices, so every
// link test is a look-up; memory grows with the square of the point count, and more than MaxPoints
// points are refused.
#pragma once

#include "Utilities/QPointCloudCluster.h"

class FAutomationTestBase;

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
    bool Initialize(float maxLinkDistance, float maxVerticalDistance, const TArray<FQPointCloudPoint>& points, int32 maxCount, float maxSize);
    void BuildDistanceMatrices();
    // One cluster per point, grown from it to everything reachable through links, then limited.
    void BuildInitialClusters();
    // Resolves the overlap of the initial clusters in precedence order: for each cluster and each later
    // one (last first), the later one drops the points the earlier holds, then the earlier takes the
    // later one's points linked to it, nearest its centre first, while it has room and stays in size.
    void MergeClusters();
    // Leaves each point only in the first cluster (in precedence order) holding it; drops empty ones.
    void RemoveSharedPoints();
    // Appends a record per non-empty cluster; true when out is not empty.
    bool GetClusters(TArray<FQPointCloudClusterResult>& out) const;

    // ---- queries ---------------------------------------------------------------------------
    // The point is a member, or linked to one.
    bool IsLinkedToCluster(const FQPointCloudCluster& cluster, int32 index) const;
    // Whether a comes first: with counts closer than m_maxCount / 10 the smaller box, else the larger count.
    bool ComesBefore(const FQPointCloudCluster& a, const FQPointCloudCluster& b) const;
    const TArray<FQPointCloudCluster>& GetWorkingClusters() const { return m_clusters; }

    // The clustering's automated test: an unbounded run and one with both limits, each checked for
    // its cluster count and then its clusters; a failed check is an error on the test. The outcome of
    // the last check of the limited run.
    static bool RunSelfTest(FAutomationTestBase* test);

    // ---- limits and input (may be set directly) --------------------------------------------
    float m_maxLinkDistance = 10.0f;
    float m_maxVerticalDistance = 10.0f;
    float m_maxSize = NoSizeLimit;
    int32 m_maxCount = NoCountLimit;
    TArray<FQPointCloudPoint> m_points;

private:
    float Distance(int32 a, int32 b) const { return m_distances[a * m_matrixSize + b]; }
    float VerticalDistance(int32 a, int32 b) const { return m_verticalDistances[a * m_matrixSize + b]; }
    const FVector& Position(int32 index) const { return m_points[index].m_position; }
    void SortClusters();
    void RemoveEmptyClusters();

    TArray<FQPointCloudCluster> m_clusters;
    int32 m_matrixSize = 0;
    TArray<float> m_distances;          // row-major, m_matrixSize squared
    TArray<float> m_verticalDistances;  // same
};
