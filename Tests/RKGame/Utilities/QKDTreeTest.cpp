#include "Utilities/QKDTree.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Math/RandomStream.h"
#include "Core/Math/UnrealMathUtility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Payloads are items of one array, so a result names its entry by its address.
struct FItem
{
    FBox Box;
};

class QKDTreeTest : public ::testing::Test
{
protected:
    void SetUp() override { FMath::RandInit(1); }

    void BuildOver(std::vector<FItem>& items, int32 numAxes = FQKDTreeCore::DefaultAxes)
    {
        m_tree.Reset();
        for (FItem& item : items) m_tree.Add(item.Box, &item);
        m_tree.Build(numAxes);
    }

    std::vector<const FItem*> TreeAnswer(const FBox& box) const
    {
        TArray<FItem*> found;
        m_tree.Query(found, box);
        std::vector<const FItem*> result(found.begin(), found.end());
        std::sort(result.begin(), result.end());
        return result;
    }

    static std::vector<const FItem*> BruteForce(const std::vector<FItem>& items, const FBox& box)
    {
        std::vector<const FItem*> result;
        for (const FItem& item : items)
        {
            if (item.Box.Intersect(box)) result.push_back(&item);
        }
        std::sort(result.begin(), result.end());
        return result;
    }

    static FBox RandomBox(const FRandomStream& random, float worldSize, float maxHalfSize)
    {
        const FVector centre(random.FRandRange(-worldSize, worldSize), random.FRandRange(-worldSize, worldSize),
                             random.FRandRange(-worldSize * 0.1f, worldSize * 0.1f));
        const FVector half(random.FRandRange(1.f, maxHalfSize), random.FRandRange(1.f, maxHalfSize), random.FRandRange(1.f, maxHalfSize));
        return FBox::BuildAABB(centre, half);
    }

    static float Centre(const FBox& box, int32 axis) { return (box.Min[axis] + box.Max[axis]) * 0.5f; }

    // Walks the tree and checks what a build promises: ranges tile their parent's, leaves hold at
    // most LeafSize entries, each split orders its range along its axis, bounds hold their boxes.
    void ExpectSoundNode(int32 index, int32 parent, int32 depth) const
    {
        const TArray<FQKDTreeNode>& nodes = m_tree.GetNodes();
        const TArray<FQKDTreeCore::FEntry>& entries = m_tree.GetEntries();
        const FQKDTreeNode& node = nodes[index];
        EXPECT_EQ(node.Parent, parent);
        for (int32 i = node.First; i < node.First + node.Count; ++i)
        {
            EXPECT_TRUE(node.Bounds.Min.X <= entries[i].Box.Min.X && node.Bounds.Max.X >= entries[i].Box.Max.X);
            EXPECT_TRUE(node.Bounds.Min.Y <= entries[i].Box.Min.Y && node.Bounds.Max.Y >= entries[i].Box.Max.Y);
            EXPECT_TRUE(node.Bounds.Min.Z <= entries[i].Box.Min.Z && node.Bounds.Max.Z >= entries[i].Box.Max.Z);
        }
        if (node.IsLeaf())
        {
            EXPECT_LE(node.Count, FQKDTreeCore::LeafSize);
            return;
        }
        EXPECT_GT(node.Count, FQKDTreeCore::LeafSize);
        const FQKDTreeNode& left = nodes[node.Left];
        const FQKDTreeNode& right = nodes[node.Right];
        EXPECT_EQ(left.First, node.First);
        EXPECT_EQ(left.Count, node.Count / 2);
        EXPECT_EQ(right.First, node.First + left.Count);
        EXPECT_EQ(right.Count, node.Count - left.Count);
        const int32 axis = (depth + 1) % FQKDTreeCore::DefaultAxes;  // y at the root, then z, then x
        float leftMax = -std::numeric_limits<float>::infinity();
        for (int32 i = left.First; i < left.First + left.Count; ++i) leftMax = std::max(leftMax, Centre(entries[i].Box, axis));
        for (int32 i = right.First; i < right.First + right.Count; ++i) EXPECT_LE(leftMax, Centre(entries[i].Box, axis));
        float rightMin = std::numeric_limits<float>::infinity();
        for (int32 i = right.First; i < right.First + right.Count; ++i) rightMin = std::min(rightMin, Centre(entries[i].Box, axis));
        EXPECT_EQ(node.Split, rightMin);
        ExpectSoundNode(node.Left, index, depth + 1);
        ExpectSoundNode(node.Right, index, depth + 1);
    }

    // The tree's promise in full: exactly the entries a scan of GetEntries() finds, in that order.
    void ExpectScanAnswer(const FBox& query) const
    {
        TArray<FItem*> found;
        m_tree.Query(found, query);
        std::vector<const FItem*> expected;
        for (int32 i = 0; i < m_tree.NumEntries(); ++i)
        {
            if (m_tree.GetEntries()[i].Box.Intersect(query)) expected.push_back(m_tree.GetPayload(i));
        }
        ASSERT_EQ(std::vector<const FItem*>(found.begin(), found.end()), expected);
    }

    QKDTree<FItem> m_tree;
};
}

TEST_F(QKDTreeTest, BoxQueriesAnswerExactlyAsAScanDoes)
{
    struct FCase
    {
        int32 Items;
        float WorldSize;
        float MaxHalfSize;
    };
    const FCase cases[] = {
        {0, 1000.f, 50.f},  {1, 1000.f, 50.f},    {64, 1000.f, 50.f},     {65, 1000.f, 50.f},
        {300, 500.f, 200.f}, {3000, 20000.f, 100.f}, {5000, 2000.f, 300.f},
    };
    FRandomStream random(42);
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Items);
        std::vector<FItem> items(static_cast<size_t>(c.Items));
        for (FItem& item : items) item.Box = RandomBox(random, c.WorldSize, c.MaxHalfSize);
        BuildOver(items);
        ASSERT_EQ(m_tree.NumEntries(), c.Items);
        if (c.Items > 0) ExpectSoundNode(0, INDEX_NONE, 0);

        for (int32 q = 0; q < 400; ++q)
        {
            const FBox query = RandomBox(random, c.WorldSize * 1.1f, c.WorldSize * 0.2f);
            ASSERT_EQ(TreeAnswer(query), BruteForce(items, query)) << "query " << q;
        }
        // Boxes that only touch an entry on one face, and degenerate (point) query boxes.
        for (size_t i = 0; i < items.size(); i += 97)
        {
            const FBox& box = items[i].Box;
            const FBox touching(FVector(box.Max.X, box.Min.Y, box.Min.Z), FVector(box.Max.X + 10.f, box.Max.Y, box.Max.Z));
            const FBox corner(box.Min, box.Min);
            for (const FBox& query : {touching, corner})
            {
                const std::vector<const FItem*> answer = TreeAnswer(query);
                EXPECT_TRUE(std::binary_search(answer.begin(), answer.end(), &items[i]));
                EXPECT_EQ(answer, BruteForce(items, query));
            }
        }
    }
}

TEST_F(QKDTreeTest, SixtyFourEntriesAreOneLeafAndSixtyFiveSplitOnYIntoThirtyTwoAndThirtyThree)
{
    // y runs against x, so a split on x would give the other halves.
    std::vector<FItem> items(65);
    for (int32 i = 0; i < 65; ++i)
    {
        items[static_cast<size_t>(i)].Box = FBox::BuildAABB(FVector(i * 10.f, (64 - i) * 10.f, 0.f), FVector(2.f, 2.f, 2.f));
    }
    std::vector<FItem> first64(items.begin(), items.begin() + 64);
    BuildOver(first64);
    ASSERT_EQ(m_tree.GetNodes().Num(), 1);
    EXPECT_TRUE(m_tree.GetNodes()[0].IsLeaf());
    EXPECT_EQ(m_tree.GetNodes()[0].Count, 64);

    BuildOver(items);
    const TArray<FQKDTreeNode>& nodes = m_tree.GetNodes();
    ASSERT_EQ(nodes.Num(), 3);
    const FQKDTreeNode& root = nodes[0];
    ASSERT_FALSE(root.IsLeaf());
    EXPECT_EQ(nodes[root.Left].Count, 32);
    EXPECT_EQ(nodes[root.Right].Count, 33);
    EXPECT_TRUE(nodes[root.Left].IsLeaf());
    EXPECT_TRUE(nodes[root.Right].IsLeaf());
    EXPECT_EQ(root.Split, 320.f);  // the median's y centre
    for (int32 i = 0; i < 32; ++i) EXPECT_LT(Centre(m_tree.GetEntries()[i].Box, 1), 320.f);
    for (int32 i = 32; i < 65; ++i) EXPECT_GE(Centre(m_tree.GetEntries()[i].Box, 1), 320.f);
    EXPECT_EQ(nodes[root.Left].Parent, 0);
    // The root's bounds are its children's.
    EXPECT_EQ(root.Bounds.Min, FVector(-2.f, -2.f, -2.f));
    EXPECT_EQ(root.Bounds.Max, FVector(642.f, 642.f, 2.f));
}

TEST_F(QKDTreeTest, EqualCentresAndUnorderableBoxesStillBuild)
{
    // Everyone on one spawn point: ties must still split, and every entry must still be found.
    std::vector<FItem> stacked(1000);
    for (FItem& item : stacked) item.Box = FBox::BuildAABB(FVector(5.f, 5.f, 5.f), FVector(1.f, 1.f, 1.f));
    BuildOver(stacked);
    ExpectSoundNode(0, INDEX_NONE, 0);
    EXPECT_EQ(TreeAnswer(FBox(FVector(5.f, 5.f, 5.f), FVector(5.f, 5.f, 5.f))).size(), 1000u);

    // NaN centres compare with nothing; the build must end all the same and keep finding the rest.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<FItem> mixed(400);
    for (size_t i = 0; i < mixed.size(); ++i)
    {
        mixed[i].Box = i % 2 ? FBox(FVector(nan, nan, nan), FVector(nan, nan, nan))
                             : FBox::BuildAABB(FVector(i * 3.f, i * 2.f, i * 1.f), FVector(1.f, 1.f, 1.f));
    }
    BuildOver(mixed);
    EXPECT_EQ(m_tree.NumEntries(), 400);
    const std::vector<const FItem*> found = TreeAnswer(mixed[100].Box);
    EXPECT_TRUE(std::binary_search(found.begin(), found.end(), &mixed[100]));
}

TEST_F(QKDTreeTest, QueriesAppendAndAnEmptiedTreeAnswersNothing)
{
    std::vector<FItem> items(200);
    for (size_t i = 0; i < items.size(); ++i) items[i].Box = FBox::BuildAABB(FVector(i * 10.f, 0.f, 0.f), FVector(1.f, 1.f, 1.f));
    BuildOver(items);

    FItem other;
    TArray<FItem*> found = {&other};
    m_tree.Query(found, FBox(FVector(-5.f, -5.f, -5.f), FVector(15.f, 5.f, 5.f)));
    ASSERT_EQ(found.Num(), 3);
    EXPECT_EQ(found[0], &other);  // what the caller had stays

    // Emptied and not rebuilt: no stale nodes pointing at entries that are gone.
    m_tree.Empty();
    EXPECT_EQ(m_tree.GetNodes().Num(), 0);
    m_tree.Query(found, FBox(FVector(-1e6f, -1e6f, -1e6f), FVector(1e6f, 1e6f, 1e6f)));
    EXPECT_EQ(found.Num(), 3);

    // Built over nothing: one empty leaf with an invalid box.
    m_tree.Build(3);
    ASSERT_EQ(m_tree.GetNodes().Num(), 1);
    EXPECT_FALSE(m_tree.GetNodes()[0].Bounds.IsValid);
    m_tree.Query(found, FBox(FVector(-1.f, -1.f, -1.f), FVector(1.f, 1.f, 1.f)));
    EXPECT_EQ(found.Num(), 3);
}

TEST_F(QKDTreeTest, AnAxisCountABoxDoesNotHaveIsTakenAsThree)
{
    std::vector<FItem> items(500);
    FRandomStream random(7);
    for (FItem& item : items) item.Box = RandomBox(random, 1000.f, 20.f);
    FLogCapture capture;
    for (const int32 numAxes : {0, -2, 4})
    {
        SCOPED_TRACE(numAxes);
        BuildOver(items, numAxes);
        EXPECT_EQ(m_tree.GetNumAxes(), 3);
        ExpectSoundNode(0, INDEX_NONE, 0);
    }
    EXPECT_TRUE(capture.Contains("QKDTree::Build: 0 axes; a box has 1 to 3"));
    // Fewer axes are honoured: with one, every split is on x.
    BuildOver(items, 1);
    const TArray<FQKDTreeNode>& nodes = m_tree.GetNodes();
    const FQKDTreeNode& root = nodes[0];
    ASSERT_FALSE(root.IsLeaf());
    float leftMax = -1e30f;
    for (int32 i = 0; i < nodes[root.Left].Count; ++i) leftMax = std::max(leftMax, Centre(m_tree.GetEntries()[i].Box, 0));
    for (int32 i = nodes[root.Right].First; i < root.Count; ++i) EXPECT_LE(leftMax, Centre(m_tree.GetEntries()[i].Box, 0));
}

TEST_F(QKDTreeTest, CrowdsAnswerAsAScanInTreeOrderAtEverySize)
{
    // Pawn-sized boxes on one floor, as the game's trees hold them, with some odd sizes among them;
    // query boxes from a point to most of the map.
    FRandomStream random(2718);
    for (const int32 count : {2, 63, 250, 1000, 2500, 10000})
    {
        SCOPED_TRACE(count);
        std::vector<FItem> items(static_cast<size_t>(count));
        for (size_t i = 0; i < items.size(); ++i)
        {
            const FVector at(random.FRandRange(-2000.f, 2000.f), random.FRandRange(-2000.f, 2000.f), 90.f);
            items[i].Box = i % 7 == 0 ? RandomBox(random, 2000.f, 400.f) : FBox::BuildAABB(at, FVector(35.f, 35.f, 90.f));
        }
        BuildOver(items);
        for (int32 q = 0; q < 200; ++q)
        {
            const float half = q % 10 == 0 ? 0.f : random.FRandRange(10.f, q % 3 == 0 ? 2000.f : 300.f);
            const FVector at(random.FRandRange(-2200.f, 2200.f), random.FRandRange(-2200.f, 2200.f), random.FRandRange(-100.f, 300.f));
            ExpectScanAnswer(FBox::BuildAABB(at, FVector(half, half, half * 0.5f)));
        }
    }
}

TEST_F(QKDTreeTest, DegenerateBoxesAnswerAsAScan)
{
    // Points, inside-out boxes, boxes without end on an axis, and a crowd on one spot: each test must
    // answer as the plain box test would.
    const float inf = std::numeric_limits<float>::infinity();
    FRandomStream random(31);
    std::vector<FItem> items(700);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const FVector at(random.FRandRange(-1000.f, 1000.f), random.FRandRange(-1000.f, 1000.f), random.FRandRange(-50.f, 50.f));
        switch (i % 5)
        {
        case 0: items[i].Box = FBox(at, at); break;
        case 1: items[i].Box = FBox(at + FVector(20.f, 20.f, 20.f), at - FVector(20.f, 20.f, 20.f)); break;
        case 2: items[i].Box = FBox(FVector(-inf, at.Y - 5.f, at.Z - 5.f), FVector(at.X, at.Y + 5.f, at.Z + 5.f)); break;
        case 3: items[i].Box = FBox::BuildAABB(FVector(100.f, 100.f, 0.f), FVector(10.f, 10.f, 10.f)); break;
        default: items[i].Box = RandomBox(random, 1000.f, 60.f); break;
        }
    }
    BuildOver(items);
    ExpectSoundNode(0, INDEX_NONE, 0);
    ExpectScanAnswer(FBox(FVector(100.f, 100.f, 0.f), FVector(100.f, 100.f, 0.f)));
    ExpectScanAnswer(FBox(FVector(-inf, -inf, -inf), FVector(inf, inf, inf)));
    ExpectScanAnswer(FBox(FVector(0.f, -inf, -inf), FVector(0.f, inf, inf)));
    for (int32 q = 0; q < 300; ++q)
    {
        const FBox box = RandomBox(random, 1100.f, 150.f);
        ExpectScanAnswer(box);
        ExpectScanAnswer(FBox(box.Max, box.Min));  // inside out
    }
}

TEST_F(QKDTreeTest, InvalidBoxesWidenNoBoundsAndAreFoundOnlyWhereTheirLeafIsReached)
{
    // Two leaves along y, each with some valid boxes far apart and invalid (never added to) boxes,
    // which sit at the origin with their valid flag clear.
    std::vector<FItem> items(128);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const float y = i < 64 ? -1000.f - i : 1000.f + i;
        items[i].Box = i % 5 == 0 ? FBox() : FBox::BuildAABB(FVector(0.f, y, 0.f), FVector(1.f, 1.f, 1.f));
    }
    BuildOver(items);
    const TArray<FQKDTreeNode>& nodes = m_tree.GetNodes();
    ASSERT_EQ(nodes.Num(), 3);
    for (const int32 child : {nodes[0].Left, nodes[0].Right})
    {
        EXPECT_TRUE(nodes[child].Bounds.IsValid);
        EXPECT_GT(FMath::Abs(nodes[child].Bounds.Min.Y), 900.f) << "the invalid boxes at the origin widened nothing";
    }
    // A query at the origin reaches no leaf, so the invalid boxes there are not found...
    EXPECT_TRUE(TreeAnswer(FBox(FVector(-1.f, -1.f, -1.f), FVector(1.f, 1.f, 1.f))).empty());
    // ...while one that reaches a leaf for its valid boxes finds that leaf's invalid ones too.
    const FBox wide(FVector(-1.f, -1100.f, -1.f), FVector(1.f, 0.f, 1.f));
    const std::vector<const FItem*> found = TreeAnswer(wide);
    int32 invalidFound = 0;
    for (const FItem* item : found) invalidFound += item->Box.IsValid ? 0 : 1;
    int32 invalidInLeaf = 0;
    const FQKDTreeNode& reached = nodes[nodes[0].Left];
    for (int32 i = reached.First; i < reached.First + reached.Count; ++i) invalidInLeaf += m_tree.GetEntries()[i].Box.IsValid ? 0 : 1;
    ASSERT_GT(invalidInLeaf, 0);
    EXPECT_EQ(invalidFound, invalidInLeaf);
}
