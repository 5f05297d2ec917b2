// The grid behind the loot manager's box and radius lookups answers what a walk over every point
// answers: the same points, faces included, in ascending order, for boxes inside one cell, across cell
// borders and negative coordinates, and for boxes larger than the map.
#include "Core/Math/RandomStream.h"
#include "Loot/QLootPositionGrid.h"

#include <gtest/gtest.h>

namespace
{
TArray<int32> WalkAll(const TArray<FVector>& points, const FBox& box)
{
    TArray<int32> found;
    for (int32 i = 0; i < points.Num(); ++i)
    {
        const FVector& p = points[i];
        if (p.X >= box.Min.X && p.X <= box.Max.X && p.Y >= box.Min.Y && p.Y <= box.Max.Y && p.Z >= box.Min.Z && p.Z <= box.Max.Z) found.Add(i);
    }
    return found;
}
}

TEST(QLootPositionGridTest, AnswersAsAWalkOverEveryPointDoes)
{
    FRandomStream random(4117);
    TArray<FVector> points;
    for (int32 i = 0; i < 3000; ++i)
        points.Add(FVector(random.FRandRange(-20000.0f, 20000.0f), random.FRandRange(-20000.0f, 20000.0f), random.FRandRange(-500.0f, 500.0f)));
    points.Add(FVector(1024.0f, 1024.0f, 0.0f));  // on a cell corner
    points.Add(points[5]);                        // two positions at one spot
    FQLootPositionGrid grid;
    grid.Build(points);
    ASSERT_EQ(grid.Num(), points.Num());

    TArray<FBox> boxes = {
        FBox(FVector(1024.0f, 1024.0f, 0.0f), FVector(1024.0f, 1024.0f, 0.0f)),  // the corner point alone, on every face
        FBox(FVector(1000.0f, 1000.0f, -1.0f), FVector(1100.0f, 1100.0f, 1.0f)),
        FBox(points[5], points[5]),
        FBox(FVector(-1.0e9f), FVector(1.0e9f)),  // larger than the map
    };
    for (int32 i = 0; i < 200; ++i)
    {
        const FVector centre(random.FRandRange(-21000.0f, 21000.0f), random.FRandRange(-21000.0f, 21000.0f), random.FRandRange(-600.0f, 600.0f));
        const FVector half(random.FRandRange(0.0f, 3000.0f), random.FRandRange(0.0f, 3000.0f), random.FRandRange(0.0f, 600.0f));
        boxes.Add(FBox(centre - half, centre + half));
    }
    for (int32 i = 0; i < boxes.Num(); ++i)
    {
        SCOPED_TRACE(i);
        TArray<int32> found = {-7};  // what the array held stays
        grid.QueryBox(boxes[i], found);
        TArray<int32> expected = {-7};
        expected.Append(WalkAll(points, boxes[i]));
        EXPECT_EQ(found, expected);
    }
    TArray<int32> found;
    grid.QueryBox(boxes[0], found);
    EXPECT_EQ(found, TArray<int32>({3000}));
    grid.QueryBox(boxes[2], found);
    EXPECT_EQ(found, TArray<int32>({3000, 5, 3001}));

    grid.Reset();
    found.Reset();
    grid.QueryBox(boxes[3], found);
    EXPECT_TRUE(found.IsEmpty()) << "an empty grid finds nothing";
}
