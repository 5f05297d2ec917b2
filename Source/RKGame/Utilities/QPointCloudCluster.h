// FQPointCloudCluster: one cluster while the clustering works on it (indices into its point list), and
// FQPointCloudClusterResult: a finished cluster as handed out, with copies of its points.
#pragma once

#include "Core/Math/Box.h"
#include "Utilities/QPointCloudPoint.h"

struct FQPointCloudCluster
{
    // Drops every listed index from the members (the rest keep their order), then centre and box.
    void RemovePoints(const TArray<int32>& indices, const TArray<FQPointCloudPoint>& points);
    // Trims the cluster to at most maxCount members within maxSize of its centre, never losing the
    // seed: the centre is pulled within maxSize of the seed first, members beyond maxSize of it go,
    // then the farthest beyond maxCount; as the centre moves once members go, the farthest are dropped
    // until every member fits. Needs m_pointOfReference; nothing for an empty cluster.
    void LimitToCountAndSize(int32 maxCount, float maxSize, const TArray<FQPointCloudPoint>& points);
    // Every member within maxSize of the centre (always so for the unbounded size).
    bool FitsSize(float maxSize, const TArray<FQPointCloudPoint>& points) const;
    void UpdateCentre(const TArray<FQPointCloudPoint>& points);
    void UpdateBounds(const TArray<FQPointCloudPoint>& points);
    // Both, after any change of the members.
    void Update(const TArray<FQPointCloudPoint>& points)
    {
        UpdateCentre(points);
        UpdateBounds(points);
    }
    // The box's volume; 0 for a flat box or one point.
    double GetVolume() const;

    TArray<int32> m_pointIndices;        // into the point list, in the order they joined
    FVector m_centre = FVector::ZeroVector;  // the mean of the member positions
    FBox m_bounds{ForceInit};            // the members' box; invalid while empty
    int32 m_pointOfReference = -1;       // the seed point, -1 until set
};

struct FQPointCloudClusterResult
{
    TArray<FQPointCloudPoint> m_points;  // in member order
    FVector m_centre = FVector::ZeroVector;
    FBox m_bounds{ForceInit};
};
