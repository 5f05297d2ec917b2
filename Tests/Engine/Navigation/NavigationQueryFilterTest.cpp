/*
 * Tests the query filter, the engine's area classes and the registry that links them. A filter
 * holds costs by area id, an area class holds its default costs, and the registry gives classes
 * their ids and copies those costs into a filter. The last test runs the whole chain on a mesh: a
 * strip painted with a registry id is crossed under the bare filter and walked around once the
 * class costs are applied.
 */
#include "NavTestMap.h"

#include "Core/Logging/LogCapture.h"
#include "Navigation/NavArea.h"
#include "Navigation/NavAreaRegistry.h"
#include "Navigation/NavArea_Default.h"
#include "Navigation/NavArea_LowHeight.h"
#include "Navigation/NavArea_Null.h"
#include "Navigation/NavArea_Obstacle.h"
#include "Navigation/NavMeshBuilder.h"

#include <gtest/gtest.h>

using namespace NavTestMap;

namespace
{
// A game's own area, as the game module would declare one.
class UTestNavArea_Mud : public UNavArea
{
    DECLARE_CLASS(UTestNavArea_Mud, UNavArea)
public:
    explicit UTestNavArea_Mud(const FObjectInitializer& init) : Super(init)
    {
        // Both values differ from the filter's defaults of 1 and 0, so finding 5 and 20 in a
        // filter proves that they were copied from this class.
        DefaultCost = 5.f;
        FixedAreaEnteringCost = 20.f;
    }
};
IMPLEMENT_CLASS(UTestNavArea_Mud, "/Script/Tests", CLASS_None)
}

TEST(NavigationQueryFilter, DefaultsAndLimits)
{
    FNavigationQueryFilter filter;
    EXPECT_EQ(filter.GetIncludeFlags(), NavPolyFlags::All);
    EXPECT_EQ(filter.GetExcludeFlags(), 0);
    EXPECT_EQ(filter.GetMaxSearchNodes(), FNavigationQueryFilter::DefaultMaxSearchNodes);
    for (int32 id = 0; id < NavAreaIds::MaxAreas; ++id)
    {
        EXPECT_EQ(filter.GetAreaCost(static_cast<uint8>(id)), 1.f);
        EXPECT_EQ(filter.GetFixedAreaEnteringCost(static_cast<uint8>(id)), 0.f);
    }
    // A negative cost is clamped to 0. Area 3 keeps that 0, and the minimum cost check further
    // down depends on it.
    filter.SetAreaCost(3, -2.f);
    EXPECT_EQ(filter.GetAreaCost(3), 0.f);
    filter.SetAreaCost(200, 5.f);  // out of range: ignored, and unwalkable to read
    EXPECT_FALSE(filter.IsAreaWalkable(200));
    filter.SetExcludedArea(4);
    EXPECT_FALSE(filter.IsAreaWalkable(4));
    EXPECT_FALSE(filter.PassesFilter(NavPolyFlags::Walk, 4));
    EXPECT_TRUE(filter.PassesFilter(NavPolyFlags::Walk, 5));
    // Exclusion wins: a polygon with the Walk flag still fails as soon as it carries one excluded
    // bit.
    filter.SetExcludeFlags(2);
    EXPECT_FALSE(filter.PassesFilter(NavPolyFlags::Walk | 2, 5));
    // Walk shares no bit with 4, so the polygon now fails on the include side, without any
    // excluded bit set on it.
    filter.SetIncludeFlags(4);
    EXPECT_FALSE(filter.PassesFilter(NavPolyFlags::Walk, 5));
    // The 0 comes from area 3, clamped above. Excluded area 4 does not count as walkable.
    EXPECT_EQ(filter.GetMinWalkableAreaCost(), 0.f);

    const float costs[3] = {2.f, 3.f, 4.f};
    filter.SetAllAreaCosts(costs, 3);
    float readBack[3];
    // The fixed entering costs are optional: null skips them and fills the area costs alone.
    filter.GetAllAreaCosts(readBack, nullptr, 3);
    EXPECT_EQ(readBack[0], 2.f);
    EXPECT_EQ(readBack[2], 4.f);
}

TEST(NavigationQueryFilter, SearchNodeBudgetEndsLongSearchesEarly)
{
    TSharedPtr<FRecastNavMeshQueries> queries = GetQueries();
    FSharedNavQueryFilter tight = MakeShared<FNavigationQueryFilter>();
    // Two nodes cannot reach the platform from the far corner. Running out of nodes still counts
    // as Success, so a caller has to check IsPartial to learn that the goal was missed. The limit
    // sits in a separate filter because the mesh from GetQueries is shared.
    tight->SetMaxSearchNodes(2);
    FNavMeshPath path;
    ASSERT_EQ(queries->FindPath(FVector(-1500, -1500, 0), FVector(1500, 0, PlatformHeight), path, tight), ENavigationQueryResult::Success);
    EXPECT_TRUE(path.IsPartial());
    EXPECT_LE(path.PathCorridor.Num(), 2);
}

TEST(NavArea, EngineAreasCarryTheirDefaults)
{
    struct FCase
    {
        UClass* cls;
        const char* name;
        float cost;
        bool walkable;
    };
    const FCase cases[] = {
        {UNavArea_Default::StaticClass(), "NavArea_Default", 1.f, true},
        {UNavArea_Obstacle::StaticClass(), "NavArea_Obstacle", 1000000.f, true},
        {UNavArea_Null::StaticClass(), "NavArea_Null", NAV_UNWALKABLE_AREA_COST, false},
        {UNavArea_LowHeight::StaticClass(), "NavArea_LowHeight", NAV_UNWALKABLE_AREA_COST, false},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.cls->GetName(), FString(c.name));
        EXPECT_TRUE(c.cls->IsChildOf(UNavArea::StaticClass()));
        EXPECT_EQ(c.cls->GetPathName(), FString("/Script/Engine.") + c.name);
        const UNavArea* cdo = c.cls->GetDefaultObject<UNavArea>();
        ASSERT_NE(cdo, nullptr);
        EXPECT_FLOAT_EQ(cdo->DefaultCost, c.cost);
        EXPECT_EQ(cdo->IsWalkable(), c.walkable);
        EXPECT_EQ(cdo->GetFixedAreaEnteringCost(), 0.f);
    }
    // The abstract base has no area of its own, which is why the registry test below expects it to
    // be refused.
    EXPECT_TRUE(UNavArea::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
    for (const char* property : {"DefaultCost", "FixedAreaEnteringCost", "DrawColor"})
    {
        EXPECT_NE(UNavArea::StaticClass()->FindPropertyByName(FName(property)), nullptr) << property;
    }
}

TEST(NavAreaRegistry, IdsAndCosts)
{
    FNavAreaRegistry registry;
    EXPECT_EQ(registry.GetAreaID(UNavArea_Default::StaticClass()), NavAreaIds::Default);
    EXPECT_EQ(registry.GetAreaID(UNavArea_Null::StaticClass()), NavAreaIds::Null);
    EXPECT_EQ(registry.GetAreaIDByName("NavArea_Obstacle"), FNavAreaRegistry::ObstacleAreaId);
    EXPECT_EQ(registry.GetAreaIDByName("NavArea_LowHeight"), FNavAreaRegistry::LowHeightAreaId);
    EXPECT_EQ(registry.GetAreaClass(FNavAreaRegistry::ObstacleAreaId), UNavArea_Obstacle::StaticClass());
    EXPECT_EQ(registry.GetAreaID(UTestNavArea_Mud::StaticClass()), INDEX_NONE);

    // a game area gets the lowest free id, or the one it asks for
    EXPECT_EQ(registry.RegisterArea(UTestNavArea_Mud::StaticClass()), 1);
    EXPECT_EQ(registry.RegisterArea(UTestNavArea_Mud::StaticClass(), 9), 1);  // already has one
    // A registered class keeps its id even when another is requested, so it must be unregistered
    // before it can move from 1 to 9.
    registry.UnregisterArea(UTestNavArea_Mud::StaticClass());
    EXPECT_EQ(registry.RegisterArea(UTestNavArea_Mud::StaticClass(), 9), 9);
    {
        // The abstract base and null are both refused with INDEX_NONE, and each logs one warning,
        // hence the count of 2.
        FLogCapture capture;
        EXPECT_EQ(registry.RegisterArea(UNavArea::StaticClass()), INDEX_NONE);
        EXPECT_EQ(registry.RegisterArea(nullptr), INDEX_NONE);
        EXPECT_EQ(capture.Count("not a navigation area class", "LogNavigation", ELogVerbosity::Warning), 2);
    }

    FNavigationQueryFilter filter;
    registry.ApplyDefaultCosts(filter);
    EXPECT_EQ(filter.GetAreaCost(NavAreaIds::Default), 1.f);
    EXPECT_EQ(filter.GetAreaCost(FNavAreaRegistry::ObstacleAreaId), 1000000.f);
    EXPECT_FALSE(filter.IsAreaWalkable(FNavAreaRegistry::LowHeightAreaId));
    EXPECT_EQ(filter.GetAreaCost(9), 5.f);
    EXPECT_EQ(filter.GetFixedAreaEnteringCost(9), 20.f);
    EXPECT_EQ(filter.GetAreaCost(10), 1.f);  // no class: untouched
    EXPECT_EQ(registry.GetAreaDrawColor(FNavAreaRegistry::ObstacleAreaId), UNavArea_Obstacle::StaticClass()->GetDefaultObject<UNavArea>()->DrawColor);
}

TEST(NavAreaRegistry, ObstacleStripIsWalkedAroundWithRegistryCosts)
{
    FNavAreaRegistry registry;
    FNavMeshBuildInput input = MakeInput();
    // The id comes from the registry, so the painted polygons and the costs applied later agree on
    // the same number. This mesh is built here because its default filter is changed below.
    input.AreaModifiers.Add(FAreaNavModifier(GetStripBox(), static_cast<uint8>(registry.GetAreaID(UNavArea_Obstacle::StaticClass()))));
    TSharedPtr<FRecastNavMeshQueries> queries = MakeShared<FRecastNavMeshQueries>(FNavMeshBuilder::Build(input, MakeSettings()));
    ASSERT_TRUE(queries->HasNavData());

    const FVector start(-1200, -1000, 0);
    const FVector end(-1200, 1000, 0);
    FNavMeshPath plain;
    ASSERT_EQ(queries->FindPath(start, end, plain), ENavigationQueryResult::Success);
    EXPECT_EQ(plain.PathPoints.Num(), 2);  // the mesh's bare filter: every area costs 1

    // FindPath without a filter argument uses this default filter, so writing the costs into it
    // changes the next search without rebuilding the mesh.
    registry.ApplyDefaultCosts(*queries->GetDefaultQueryFilter());
    FNavMeshPath around;
    ASSERT_EQ(queries->FindPath(start, end, around), ENavigationQueryResult::Success);
    EXPECT_FALSE(around.IsPartial());
    EXPECT_GT(around.PathPoints.Num(), 2);
    // The straight way is 2000 long. Passing an end of the strip, 600 to the side, takes about
    // 1082 + 200 + 1082 = 2364, well above the margin of 100.
    EXPECT_GT(around.GetLength(), plain.GetLength() + 100.f);
    const FBox strip = GetStripBox();
    for (int32 i = 1; i < around.PathPoints.Num(); ++i)
    {
        // The strip is shrunk by 20 on its four sides, to X [-1780, -620] and Y [-80, 80], so a
        // path that hugs the painted edge does not count as entering it.
        EXPECT_FALSE(SegmentEntersRectXY(around.PathPoints[i - 1].Location, around.PathPoints[i].Location,
                                         FVector2D(strip.Min.X + 20, strip.Min.Y + 20), FVector2D(strip.Max.X - 20, strip.Max.Y - 20)));
    }
}
