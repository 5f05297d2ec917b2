// FQPointCloudCluster: one cluster while the clustering works on it (indices into its point list), and
// FQPointCloudClusterResult: a finished cluster as handed out, with copies of its points.
#pragma once

#include "Core/Math/Box.h"
#include "Utilities/QPointCloudPoint.h"

struct FQPointCloudCluster
{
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
