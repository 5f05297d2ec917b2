// The clustering's automated test: two fixed point sets whose clusters are known.
#include "Automation/AutomationTestBase.h"
#include "Utilities/QPointCloudClustering.h"

namespace
{
struct FExpectedPointCloudCluster
{
    TArray<int32> ids;
    int32 count = 0;
    FVector centre;
    FVector min;
    FVector max;
};

bool SameSelfTestVector(const FVector& a, const FVector& b)
{
    return (a - b).Size() < 1e-8f;
}

bool HoldsIds(const FQPointCloudClusterResult& result, const TArray<int32>& ids)
{
    for (const int32 id : ids)
    {
        if (!result.m_points.ContainsByPredicate([id](const FQPointCloudPoint& point) { return point.m_id == id; })) return false;
    }
    return true;
}

// Every expected row is found: the first row whose ids and count a result has decides it, by geometry.
bool FindsAllExpected(const TArray<FQPointCloudClusterResult>& results, const TArray<FExpectedPointCloudCluster>& expected)
{
    TArray<uint8> found;  // bytes: the engine's array has no bit proxy
    found.Init(0, expected.Num());
    for (const FQPointCloudClusterResult& result : results)
    {
        for (int32 row = 0; row < expected.Num(); ++row)
        {
            const FExpectedPointCloudCluster& e = expected[row];
            if (result.m_points.Num() != e.count || !HoldsIds(result, e.ids)) continue;
            if (SameSelfTestVector(result.m_centre, e.centre) && SameSelfTestVector(result.m_bounds.Min, e.min) && SameSelfTestVector(result.m_bounds.Max, e.max))
                found[row] = 1;
            break;
        }
    }
    return !found.Contains(uint8(0));
}

TArray<FQPointCloudPoint> SelfTestPoints(std::initializer_list<FVector> positions)
{
    TArray<FQPointCloudPoint> points;
    int32 id = 0;
    for (const FVector& position : positions) points.Add({position, id++});
    return points;
}

TArray<FQPointCloudClusterResult> RunPipeline(FQPointCloudClustering& clustering)
{
    clustering.BuildDistanceMatrices();
    clustering.BuildInitialClusters();
    clustering.MergeClusters();
    clustering.RemoveSharedPoints();
    TArray<FQPointCloudClusterResult> results;
    clustering.GetClusters(results);
    return results;
}
}  // namespace

bool FQPointCloudClustering::RunSelfTest(FAutomationTestBase* test)
{
    {
        FQPointCloudClustering clustering;
        clustering.m_maxLinkDistance = 2.0f;
        clustering.m_maxVerticalDistance = 2.0f;
        clustering.m_points = SelfTestPoints({FVector(2, 2, 0), FVector(2, 4, 0), FVector(4, 2, 0), FVector(4, 4, 0), FVector(6, 6, 0), FVector(6, 8, 0),
                                              FVector(8, 6, 0), FVector(8, 8, 0), FVector(8, 2, 0), FVector(2, 2, 5)});
        const TArray<FQPointCloudClusterResult> results = RunPipeline(clustering);
        if (test->TestTrue("unbound clustering: checking the number of clusters", results.Num() == 4))
        {
            const TArray<FExpectedPointCloudCluster> expected = {
                {{0, 1, 2, 3}, 4, FVector(3, 3, 0), FVector(2, 2, 0), FVector(4, 4, 0)},
                {{4, 5, 6, 7}, 4, FVector(7, 7, 0), FVector(6, 6, 0), FVector(8, 8, 0)},
                {{8}, 1, FVector(8, 2, 0), FVector(8, 2, 0), FVector(8, 2, 0)},
                {{9}, 1, FVector(2, 2, 5), FVector(2, 2, 5), FVector(2, 2, 5)},
            };
            test->TestTrue("unbound clustering: checking cluster separation", FindsAllExpected(results, expected));
        }
    }
    FQPointCloudClustering clustering;
    clustering.Initialize(2.1f, 2.1f,
                          SelfTestPoints({FVector(1, 2, 0), FVector(2, 1, 0), FVector(2, 3, 0), FVector(3, 2, 0), FVector(5, 2, 0), FVector(6, 1, 0),
                                          FVector(6, 3, 0), FVector(7, 2, 0), FVector(4, 2, 0)}),
                          4, 1.5f);
    const TArray<FQPointCloudClusterResult> results = RunPipeline(clustering);
    if (!test->TestTrue("maxcount and maxsize clustering: checking the number of clusters", results.Num() == 3)) return false;
    const TArray<FExpectedPointCloudCluster> expected = {
        {{0, 1, 2, 3}, 4, FVector(2, 2, 0), FVector(1, 1, 0), FVector(3, 3, 0)},
        {{4, 5, 6, 7}, 4, FVector(6, 2, 0), FVector(5, 1, 0), FVector(7, 3, 0)},
        {{8}, 1, FVector(4, 2, 0), FVector(4, 2, 0), FVector(4, 2, 0)},
    };
    return test->TestTrue("maxcount and maxsize clustering: checking cluster separation", FindsAllExpected(results, expected));
}
