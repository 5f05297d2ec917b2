#include "Automation/AutomationTest.h"
#include "Core/Logging/LogCapture.h"
#include "Utilities/QPointCloudClustering.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
TArray<FQPointCloudPoint> Points(std::initializer_list<FVector> positions)
{
    TArray<FQPointCloudPoint> points;
    int32 id = 100;
    for (const FVector& position : positions) points.Add({position, id++});
    return points;
}

// The full run, as the automated clustering test does it.
TArray<FQPointCloudClusterResult> Cluster(const TArray<FQPointCloudPoint>& points, int32 maxCount = FQPointCloudClustering::NoCountLimit,
                                          float maxSize = FQPointCloudClustering::NoSizeLimit, float link = 2.0f, float height = 2.0f)
{
    FQPointCloudClustering clustering;
    EXPECT_TRUE(clustering.Initialize(link, height, points, maxCount, maxSize));
    clustering.BuildDistanceMatrices();
    clustering.BuildInitialClusters();
    clustering.MergeClusters();
    clustering.RemoveSharedPoints();
    TArray<FQPointCloudClusterResult> clusters;
    clustering.GetClusters(clusters);
    return clusters;
}

TArray<int32> SortedIds(const FQPointCloudClusterResult& cluster)
{
    TArray<int32> ids;
    for (const FQPointCloudPoint& point : cluster.m_points) ids.Add(point.m_id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Every input id exactly once over all clusters.
void ExpectPartition(const TArray<FQPointCloudClusterResult>& clusters, int32 pointCount)
{
    TArray<int32> ids;
    for (const FQPointCloudClusterResult& cluster : clusters)
        for (const FQPointCloudPoint& point : cluster.m_points) ids.Add(point.m_id);
    std::sort(ids.begin(), ids.end());
    TArray<int32> expected;
    for (int32 i = 0; i < pointCount; ++i) expected.Add(100 + i);
    EXPECT_EQ(ids, expected);
}

// A 3 x 3 grid of linked points, 1 apart.
TArray<FQPointCloudPoint> Grid()
{
    TArray<FQPointCloudPoint> points;
    for (int32 i = 0; i < 9; ++i) points.Add({FVector(float(i % 3), float(i / 3), 0.0f), 100 + i});
    return points;
}
}

TEST(FQPointCloudClusteringTest, LinkedPointsFormOneClusterCentredAmongThem)
{
    // a square of side 2: the sides link at exactly the limit, the diagonals (2.83) need not
    const auto clusters = Cluster(Points({FVector(0, 0, 0), FVector(2, 0, 0), FVector(2, 2, 0), FVector(0, 2, 0)}));
    ASSERT_EQ(clusters.Num(), 1);
    EXPECT_EQ(SortedIds(clusters[0]), (TArray<int32>{100, 101, 102, 103}));
    EXPECT_TRUE(clusters[0].m_centre.Equals(FVector(1, 1, 0), 1e-5f));
    EXPECT_TRUE(clusters[0].m_bounds.IsValid);
    EXPECT_TRUE(clusters[0].m_bounds.Min.Equals(FVector(0, 0, 0)) && clusters[0].m_bounds.Max.Equals(FVector(2, 2, 0)));
}

TEST(FQPointCloudClusteringTest, HeightDistanceAndCoincidencePartThePoints)
{
    struct FCase
    {
        const char* what;
        TArray<FQPointCloudPoint> points;
        int32 clusterCount;
    };
    const FCase cases[] = {
        {"a point 5 above a corner", Points({FVector(0, 0, 0), FVector(2, 0, 0), FVector(2, 2, 0), FVector(0, 2, 0), FVector(0, 0, 5)}), 2},
        {"two points at one place", Points({FVector(1, 1, 1), FVector(1, 1, 1)}), 2},
        {"two points just too far", Points({FVector(0, 0, 0), FVector(2.01f, 0, 0)}), 2},
        {"a chain linked end to end", Points({FVector(0, 0, 0), FVector(1.5f, 0, 0), FVector(3, 0, 0), FVector(4.5f, 0, 1)}), 1},
        {"a single point", Points({FVector(7, 7, 7)}), 1},
    };
    for (const FCase& c : cases)
    {
        const auto clusters = Cluster(c.points);
        EXPECT_EQ(clusters.Num(), c.clusterCount) << c.what;
        ExpectPartition(clusters, c.points.Num());
    }
    // the height limit alone: close in 3D, but a height difference above the limit
    const auto steep = Cluster(Points({FVector(0, 0, 0), FVector(0, 0, 1.5f)}), FQPointCloudClustering::NoCountLimit,
                               FQPointCloudClustering::NoSizeLimit, 2.0f, 1.0f);
    EXPECT_EQ(steep.Num(), 2);
}

TEST(FQPointCloudClusteringTest, ACountLimitSplitsALinkedGroupAndKeepsEachSeed)
{
    FQPointCloudClustering clustering;
    ASSERT_TRUE(clustering.Initialize(2.0f, 2.0f, Grid(), 4, FQPointCloudClustering::NoSizeLimit));
    clustering.BuildDistanceMatrices();
    clustering.BuildInitialClusters();
    // after limiting: one cluster per seed, at most 4 points, the seed among them
    ASSERT_EQ(clustering.GetWorkingClusters().Num(), 9);
    for (const FQPointCloudCluster& cluster : clustering.GetWorkingClusters())
    {
        EXPECT_LE(cluster.m_pointIndices.Num(), 4);
        EXPECT_TRUE(cluster.m_pointIndices.Contains(cluster.m_pointOfReference));
    }
    clustering.MergeClusters();
    clustering.RemoveSharedPoints();
    TArray<FQPointCloudClusterResult> clusters;
    EXPECT_TRUE(clustering.GetClusters(clusters));
    EXPECT_GE(clusters.Num(), 3);
    for (const FQPointCloudClusterResult& cluster : clusters) EXPECT_LE(cluster.m_points.Num(), 4);
    ExpectPartition(clusters, 9);  // the other points end in other clusters, none is lost
}

TEST(FQPointCloudClusteringTest, ASizeLimitKeepsEveryMemberNearItsCentre)
{
    // a long linked line and a grid: limiting must leave no member beyond 1.5 of its centre, even where
    // the centre moves as members go
    TArray<FQPointCloudPoint> line;
    for (int32 i = 0; i < 12; ++i) line.Add({FVector(float(i), (i % 3) * 0.3f, 0.0f), 100 + i});
    for (const TArray<FQPointCloudPoint>& points : {line, Grid()})
    {
        FQPointCloudClustering clustering;
        ASSERT_TRUE(clustering.Initialize(2.0f, 2.0f, points, FQPointCloudClustering::NoCountLimit, 1.5f));
        clustering.BuildDistanceMatrices();
        clustering.BuildInitialClusters();
        for (const FQPointCloudCluster& cluster : clustering.GetWorkingClusters())
        {
            EXPECT_TRUE(cluster.m_pointIndices.Contains(cluster.m_pointOfReference));
            for (const int32 m : cluster.m_pointIndices) EXPECT_LE(FVector::Dist(points[m].m_position, cluster.m_centre), 1.5f + 1e-4f);
        }
        clustering.MergeClusters();
        clustering.RemoveSharedPoints();
        TArray<FQPointCloudClusterResult> clusters;
        clustering.GetClusters(clusters);
        ExpectPartition(clusters, points.Num());
        for (const FQPointCloudClusterResult& cluster : clusters)
            for (const FQPointCloudPoint& point : cluster.m_points) EXPECT_LE(FVector::Dist(point.m_position, cluster.m_centre), 1.5f + 1e-4f);
    }
}

TEST(FQPointCloudClusteringTest, BothLimitsTogether)
{
    TArray<FQPointCloudPoint> points;
    for (int32 i = 0; i < 30; ++i) points.Add({FVector(float(i % 6) * 0.8f, float(i / 6) * 0.8f, (i % 2) * 0.5f), 100 + i});
    const auto clusters = Cluster(points, 5, 1.2f);
    ExpectPartition(clusters, 30);
    for (const FQPointCloudClusterResult& cluster : clusters)
    {
        EXPECT_LE(cluster.m_points.Num(), 5);
        for (const FQPointCloudPoint& point : cluster.m_points) EXPECT_LE(FVector::Dist(point.m_position, cluster.m_centre), 1.2f + 1e-4f);
    }
}

TEST(FQPointCloudClusteringTest, NoPointsNoClustersAndTooManyPointsAreRefused)
{
    FQPointCloudClustering clustering;
    EXPECT_TRUE(clustering.Initialize(2.0f, 2.0f, {}, FQPointCloudClustering::NoCountLimit, FQPointCloudClustering::NoSizeLimit));
    clustering.BuildDistanceMatrices();
    clustering.BuildInitialClusters();
    clustering.MergeClusters();
    clustering.RemoveSharedPoints();
    TArray<FQPointCloudClusterResult> clusters;
    EXPECT_FALSE(clustering.GetClusters(clusters));
    EXPECT_TRUE(clusters.IsEmpty());

    FLogCapture capture;
    TArray<FQPointCloudPoint> many;
    many.SetNumZeroed(FQPointCloudClustering::MaxPoints + 1);
    EXPECT_FALSE(clustering.Initialize(2.0f, 2.0f, many, 4, 1.0f));
    EXPECT_EQ(capture.Count("46341 points are more than the 46340 a clustering takes", "LogRKGame", ELogVerbosity::Warning), 1);
    clustering.BuildDistanceMatrices();
    clustering.BuildInitialClusters();
    EXPECT_FALSE(clustering.GetClusters(clusters));
}

// The game's automated clustering test, run as the game runs it.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FTestPointCloudClustering, "QGameTests.Math.PointCloudClusteting", 7)
bool FTestPointCloudClustering::RunTest(const FString&) { return FQPointCloudClustering::RunSelfTest(this); }

TEST(FQPointCloudClusteringTest, TheAutomatedTestPassesBothScenarios)
{
    FAutomationTestFramework& framework = FAutomationTestFramework::Get();
    ASSERT_TRUE(framework.StartTestByName("FTestPointCloudClustering"));
    FAutomationTestExecutionInfo info;
    EXPECT_TRUE(framework.StopTest(info));
    EXPECT_EQ(info.Errors, TArray<FString>());
}

TEST(FQPointCloudClusteringTest, PointSetsGiveTheirClustersAndCentres)
{
    struct FCluster
    {
        TArray<int32> ids;  // sorted, from 100
        FVector centre;
    };
    struct FCase
    {
        const char* what;
        TArray<FQPointCloudPoint> points;
        float link;
        float vertical;
        int32 maxCount;
        float maxSize;
        TArray<FCluster> clusters;  // in any order
    };
    constexpr int32 NoCount = FQPointCloudClustering::NoCountLimit;
    constexpr float NoSize = FQPointCloudClustering::NoSizeLimit;
    const FCase cases[] = {
        {"two squares, a lone point and one above (the unbounded scenario)",
         Points({FVector(2, 2, 0), FVector(2, 4, 0), FVector(4, 2, 0), FVector(4, 4, 0), FVector(6, 6, 0), FVector(6, 8, 0), FVector(8, 6, 0),
                 FVector(8, 8, 0), FVector(8, 2, 0), FVector(2, 2, 5)}),
         2.0f, 2.0f, NoCount, NoSize,
         {{{100, 101, 102, 103}, FVector(3, 3, 0)}, {{104, 105, 106, 107}, FVector(7, 7, 0)}, {{108}, FVector(8, 2, 0)}, {{109}, FVector(2, 2, 5)}}},
        {"two diamonds joined through a middle point, limited to 4 within 1.5 (the limited scenario)",
         Points({FVector(1, 2, 0), FVector(2, 1, 0), FVector(2, 3, 0), FVector(3, 2, 0), FVector(5, 2, 0), FVector(6, 1, 0), FVector(6, 3, 0),
                 FVector(7, 2, 0), FVector(4, 2, 0)}),
         2.1f, 2.1f, 4, 1.5f, {{{100, 101, 102, 103}, FVector(2, 2, 0)}, {{104, 105, 106, 107}, FVector(6, 2, 0)}, {{108}, FVector(4, 2, 0)}}},
        {"two pairs far apart", Points({FVector(0, 0, 0), FVector(1, 0, 0), FVector(10, 0, 0), FVector(11, 0, 0)}), 2.0f, 2.0f, NoCount, NoSize,
         {{{100, 101}, FVector(0.5f, 0, 0)}, {{102, 103}, FVector(10.5f, 0, 0)}}},
        {"a pair close in space but steep", Points({FVector(0, 0, 0), FVector(1, 0, 3)}), 5.0f, 2.0f, NoCount, NoSize,
         {{{100}, FVector(0, 0, 0)}, {{101}, FVector(1, 0, 3)}}},
        {"two points at one place meet through a third", Points({FVector(0, 0, 0), FVector(0, 0, 0), FVector(1, 0, 0)}), 2.0f, 2.0f, NoCount, NoSize,
         {{{100, 101, 102}, FVector(1.0f / 3.0f, 0, 0)}}},
    };
    for (const FCase& c : cases)
    {
        const auto clusters = Cluster(c.points, c.maxCount, c.maxSize, c.link, c.vertical);
        ASSERT_EQ(clusters.Num(), c.clusters.Num()) << c.what;
        ExpectPartition(clusters, c.points.Num());
        for (const FCluster& expected : c.clusters)
        {
            const FQPointCloudClusterResult* found =
                clusters.FindByPredicate([&](const FQPointCloudClusterResult& cluster) { return SortedIds(cluster) == expected.ids; });
            ASSERT_NE(found, nullptr) << c.what << ": the cluster of " << expected.ids[0];
            EXPECT_TRUE(found->m_centre.Equals(expected.centre, 1e-5f)) << c.what << ": the centre of the cluster of " << expected.ids[0];
        }
    }
}

TEST(FQPointCloudClusteringTest, PrecedenceTakesCountsBeforeVolumesOnlyWhenTheyDifferEnough)
{
    FQPointCloudClustering clustering;
    clustering.m_points = Points({FVector(0, 0, 0), FVector(1, 1, 1), FVector(2, 2, 2), FVector(0, 0, 0), FVector(4, 4, 4)});
    auto make = [&](TArray<int32> members) {
        FQPointCloudCluster cluster;
        cluster.m_pointIndices = members;
        cluster.m_pointOfReference = members[0];
        cluster.Update(clustering.m_points);
        return cluster;
    };
    const FQPointCloudCluster small = make({0, 1});        // volume 1, two points
    const FQPointCloudCluster large = make({0, 1, 2, 3});  // volume 8, four points
    const FQPointCloudCluster wide = make({0, 4});         // volume 64, two points

    // unbounded count: every difference is below a tenth of it, so the tighter box comes first
    EXPECT_TRUE(clustering.ComesBefore(small, large));
    EXPECT_FALSE(clustering.ComesBefore(large, small));
    EXPECT_TRUE(clustering.ComesBefore(large, wide));
    // a count limit below 10: counts alone, more members first, equal counts in neither order
    clustering.m_maxCount = 4;
    EXPECT_TRUE(clustering.ComesBefore(large, small));
    EXPECT_FALSE(clustering.ComesBefore(small, large));
    EXPECT_FALSE(clustering.ComesBefore(small, wide));
    EXPECT_FALSE(clustering.ComesBefore(wide, small));
    // a limit of 20: a difference of 2 is the threshold, so counts decide
    clustering.m_maxCount = 20;
    EXPECT_TRUE(clustering.ComesBefore(large, small));
    // of 30: below the threshold of 3, the box decides
    clustering.m_maxCount = 30;
    EXPECT_TRUE(clustering.ComesBefore(small, large));
}

TEST(FQPointCloudClusteringTest, TheLinkTestNeedsDistanceAboveZeroAndWithinBothLimits)
{
    FQPointCloudClustering clustering;
    ASSERT_TRUE(clustering.Initialize(2.0f, 1.0f, Points({FVector(0, 0, 0), FVector(0, 0, 0), FVector(2, 0, 0), FVector(1, 0, 1.5f), FVector(2.5f, 0, 0)}),
                                      FQPointCloudClustering::NoCountLimit, FQPointCloudClustering::NoSizeLimit));
    clustering.BuildDistanceMatrices();
    FQPointCloudCluster first;
    first.m_pointIndices = {0};
    EXPECT_TRUE(clustering.IsLinkedToCluster(first, 0)) << "a member";
    EXPECT_FALSE(clustering.IsLinkedToCluster(first, 1)) << "at the same place";
    EXPECT_TRUE(clustering.IsLinkedToCluster(first, 2)) << "at exactly the link distance";
    EXPECT_FALSE(clustering.IsLinkedToCluster(first, 3)) << "near, but higher than the vertical distance";
    EXPECT_FALSE(clustering.IsLinkedToCluster(first, 4)) << "too far";
}

TEST(FQPointCloudClusteringTest, GetClustersAppendsAndTheFieldsMayBeSetDirectly)
{
    FQPointCloudClustering clustering;
    EXPECT_EQ(clustering.m_maxLinkDistance, 10.0f);
    EXPECT_EQ(clustering.m_maxVerticalDistance, 10.0f);
    clustering.m_points = Points({FVector(0, 0, 0), FVector(5, 0, 0), FVector(50, 0, 0)});
    clustering.BuildDistanceMatrices();
    clustering.BuildInitialClusters();
    clustering.MergeClusters();
    clustering.RemoveSharedPoints();
    TArray<FQPointCloudClusterResult> clusters;
    EXPECT_TRUE(clustering.GetClusters(clusters));
    ASSERT_EQ(clusters.Num(), 2);
    EXPECT_TRUE(clustering.GetClusters(clusters));
    EXPECT_EQ(clusters.Num(), 4);
    EXPECT_EQ(SortedIds(clusters[2]), SortedIds(clusters[0]));
}
