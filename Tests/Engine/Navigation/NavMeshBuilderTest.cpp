/*
 * Small geometry inputs are turned into navigation meshes, and the tests check the outcome by
 * querying the mesh rather than by looking at its polygons. Most start from the shared test map,
 * change one thing such as an area, a modifier or a link, build, and wrap the data in a query
 * object. Path tests read the result and the partial flag together, because a search that cannot
 * reach its goal still reports success. The last tests skip the builder's input and feed raw tile
 * bytes, cut, random or mutated, to the validator and loader.
 */
#include "NavTestMap.h"

#include "Core/Logging/LogCapture.h"
#include "Core/Math/RandomStream.h"
#include "Navigation/NavMeshBuilder.h"

#include <gtest/gtest.h>

using namespace NavTestMap;

TEST(NavMeshBuilder, MalformedInputIsRefusedWithAReason)
{
    struct FCase
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*spoil)(FNavMeshBuildInput&);
        const char* logText;
    };
    // Each entry breaks one rule and names a fragment of the warning it must cause. Checking the
    // fragment matters: an input refused for some other reason would also give no mesh, and the
    // case would pass without testing its rule.
    const FCase cases[] = {
        {"index past the vertices", [](FNavMeshBuildInput& in) { in.Indices[2] = in.Vertices.Num(); }, "outside the"},
        {"negative index", [](FNavMeshBuildInput& in) { in.Indices[0] = -1; }, "outside the"},
        {"partial triangle", [](FNavMeshBuildInput& in) { in.Indices.Add(0); }, "whole triangles"},
        {"not a number", [](FNavMeshBuildInput& in) { in.Vertices[1].X = std::numeric_limits<float>::quiet_NaN(); }, "not finite"},
        {"areas out of step", [](FNavMeshBuildInput& in) { in.TriangleAreas.SetNum(1); }, "triangle areas"},
        {"area id out of range", [](FNavMeshBuildInput& in) { in.TriangleAreas.Init(70, in.GetNumTriangles()); }, "not an area id"},
        {"flat modifier", [](FNavMeshBuildInput& in) { in.AreaModifiers.AddDefaulted(); }, "area modifier 0"},
        {"link without snap radius", [](FNavMeshBuildInput& in) { in.Links.Add(FNavigationLink()); in.Links[0].SnapRadius = 0.f; }, "navigation link 0"},
        {"no geometry", [](FNavMeshBuildInput& in) { in = FNavMeshBuildInput(); }, "no geometry"},
        {"walls only", [](FNavMeshBuildInput& in) {
             in = FNavMeshBuildInput();
             // Both quads stand upright, spanning X and Z at a fixed Y, so there are triangles but
             // nothing to walk on. That sets this case apart from the one with no geometry.
             in.AddQuad(FVector(0, 0, 0), FVector(1000, 0, 0), FVector(1000, 0, 300), FVector(0, 0, 300));
             in.AddQuad(FVector(1000, 500, 0), FVector(0, 500, 0), FVector(0, 500, 300), FVector(1000, 500, 300));
         }, "no ground"},
        {"floor facing down", [](FNavMeshBuildInput& in) {
             in = FNavMeshBuildInput();
             // Winding decides which way a quad faces. The first two edge directions here are (0,
             // 1000) and (1000, 0), whose cross product has Z = 0 * 0 - 1000 * 1000, which is
             // negative, so the floor faces down. The usual order, along X first, gives a positive
             // Z.
             in.AddQuad(FVector(0, 0, 0), FVector(0, 1000, 0), FVector(1000, 1000, 0), FVector(1000, 0, 0));
         }, "no ground"},
        {"vertices far apart", [](FNavMeshBuildInput& in) { in.Vertices[0] = FVector(-1.0e7f, -1.0e7f, 0); }, "too large"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh input for each case keeps one case's damage out of the next.
        FNavMeshBuildInput input = MakeInput();
        c.spoil(input);
        // The capture starts after the spoiling and lives for one round, so a warning from an
        // earlier case cannot satisfy this one.
        FLogCapture capture;
        EXPECT_FALSE(FNavMeshBuilder::Build(input, MakeSettings()).IsValid());
        EXPECT_TRUE(capture.Contains(c.logText, "LogNavigation", ELogVerbosity::Warning)) << *FString::Join(capture.Texts(), "\n");
    }
}

TEST(NavMeshBuilder, InputHashFollowsEverythingThatShapesTheMesh)
{
    const FNavMeshBuildInput input = MakeInput();
    const FNavMeshBuildSettings settings = MakeSettings();
    const uint64 hash = FNavMeshBuilder::ComputeInputHash(input, settings);
    // Two separately made but equal inputs must hash alike. A hash that picked up addresses or
    // padding would fail here and would make a cache file look out of date on each run.
    EXPECT_EQ(FNavMeshBuilder::ComputeInputHash(MakeInput(), MakeSettings()), hash);

    FNavMeshBuildSettings wider = settings;
    wider.AgentRadius = 50.f;
    EXPECT_NE(FNavMeshBuilder::ComputeInputHash(input, wider), hash);
    FNavMeshBuildInput moved = input;
    // One unit on one vertex is enough to change the hash, so small edits to a level are not
    // missed.
    moved.Vertices[3].Z += 1.f;
    EXPECT_NE(FNavMeshBuilder::ComputeInputHash(moved, settings), hash);
    FNavMeshBuildInput painted = input;
    painted.AreaModifiers.Add(FAreaNavModifier(GetStripBox(), StripAreaId));
    EXPECT_NE(FNavMeshBuilder::ComputeInputHash(painted, settings), hash);
    FNavMeshBuildInput linked = input;
    linked.Links.Add(FNavigationLink(FVector(0, 0, 0), FVector(100, 0, 0)));
    EXPECT_NE(FNavMeshBuilder::ComputeInputHash(linked, settings), hash);

    TSharedPtr<FRecastNavMeshData> data = FNavMeshBuilder::Build(input, settings);
    ASSERT_TRUE(data.IsValid());
    // The mesh carries the hash of the input it was built from, the same value a caller can
    // compute beforehand to tell whether stored data still fits.
    EXPECT_EQ(data->GetInputHash(), hash);
}

TEST(NavMeshBuilder, TriangleAreasAndSlopes)
{
    FNavMeshBuildInput input;
    // The last argument is the area id given to the quad's triangles; it is read back from the
    // polygon below.
    input.AddQuad(FVector(0, 0, 0), FVector(1000, 0, 0), FVector(1000, 1000, 0), FVector(0, 1000, 0), 7);
    // a 60 degree slope beside it: too steep for a 44 degree agent
    input.AddQuad(FVector(1000, 0, 0), FVector(1500, 0, 866), FVector(1500, 1000, 866), FVector(1000, 1000, 0));
    TSharedPtr<FRecastNavMeshQueries> queries = MakeShared<FRecastNavMeshQueries>(FNavMeshBuilder::Build(input, MakeSettings()));
    ASSERT_TRUE(queries->HasNavData());
    FNavLocation location;
    ASSERT_TRUE(queries->ProjectPoint(FVector(500, 500, 0), location, INVALID_NAVEXTENT));
    uint8 area = 0;
    ASSERT_TRUE(queries->GetPolyArea(location.NodeRef, area));
    EXPECT_EQ(area, 7);
    // The point is the middle of the slope: 250 of its 500 units along X, and half of 866 up,
    // which is 433. The search box reaches back only to X = 1200, well short of the flat floor
    // that ends at 1000, so a hit could only come from the slope.
    EXPECT_FALSE(queries->ProjectPoint(FVector(1250, 500, 433), location, FVector(50, 50, 50)));

    // the null area as a triangle's area is no ground at all
    FNavMeshBuildInput nothing;
    nothing.AddQuad(FVector(0, 0, 0), FVector(1000, 0, 0), FVector(1000, 1000, 0), FVector(0, 1000, 0), NavAreaIds::Null);
    FLogCapture capture;
    EXPECT_FALSE(FNavMeshBuilder::Build(nothing, MakeSettings()).IsValid());
}

TEST(NavMeshBuilder, NullModifierCutsAHoleAgentsKeepClearOf)
{
    FNavMeshBuildInput input = MakeInput();
    input.AreaModifiers.Add(FAreaNavModifier(GetStripBox(), NavAreaIds::Null));
    TSharedPtr<FRecastNavMeshQueries> queries = MakeShared<FRecastNavMeshQueries>(FNavMeshBuilder::Build(input, MakeSettings()));
    ASSERT_TRUE(queries->HasNavData());
    FNavLocation location;
    // The small horizontal extent keeps the search inside the hole. A wider one could reach the
    // ground beside it and hide a missing cut.
    EXPECT_FALSE(queries->ProjectPoint(FVector(-1200, 0, 0), location, FVector(10, 10, 100)));
    // eroded like a wall: the nearest ground keeps the agent's radius from the cut
    ASSERT_TRUE(queries->ProjectPoint(FVector(-1200, -110, 0), location, FVector(60, 60, 100)));
    // The strip's lower Y edge less 34 is where the ground should end. The 20 on top is slack, as
    // the mesh follows voxels and not the exact edge.
    EXPECT_LT(location.Location.Y, GetStripBox().Min.Y - 34.f + 20.f);
    FVector hit;
    ASSERT_TRUE(queries->Raycast(FVector(-1200, -1000, 0), FVector(-1200, 1000, 0), hit));
    // The ray travels towards positive Y, so it meets the near side of the cut first and must stop
    // at the same eroded edge.
    EXPECT_NEAR(hit.Y, GetStripBox().Min.Y - 34.f, 20.f);
    FNavMeshPath path;
    ASSERT_EQ(queries->FindPath(FVector(-1200, -1000, 0), FVector(-1200, 1000, 0), path), ENavigationQueryResult::Success);
    EXPECT_FALSE(path.IsPartial());
    // The straight line between the two points is 2000 long. A length above 2100 shows that the
    // path went round the hole and did not cross it.
    EXPECT_GT(path.GetLength(), 2100.f);
}

TEST(NavMeshBuilder, RotatedModifierPaintsItsFootprint)
{
    // a 400 x 100 box turned 90 degrees about Z covers X [-50, 50], Y [-200, 200] around (-1200, -1200)
    const FTransform placement(FQuat(FVector::UpVector, PI / 2), FVector(-1200, -1200, 0));
    FAreaNavModifier modifier(FBox(FVector(-200, -50, -50), FVector(200, 50, 50)), placement, StripAreaId);
    // A turned box cannot be described by an axis-aligned one, so the modifier keeps the four
    // corners of its outline.
    ASSERT_EQ(modifier.Footprint.Num(), 4);
    const FBox bounds = modifier.GetBounds();
    EXPECT_NEAR(bounds.Min.X, -1250.f, 0.1f);
    EXPECT_NEAR(bounds.Max.Y, -1000.f, 0.1f);
    FNavMeshBuildInput input = MakeInput();
    input.AreaModifiers.Add(modifier);
    TSharedPtr<FRecastNavMeshQueries> queries = MakeShared<FRecastNavMeshQueries>(FNavMeshBuilder::Build(input, MakeSettings()));
    ASSERT_TRUE(queries->HasNavData());
    // The probes tell the turned box from the unturned one. (-1200, -1050) is 150 from the centre
    // along Y, inside only after turning, since the unturned box reaches 50 that way. (-1100,
    // -1200) is 100 off along X, inside only before turning, so it must keep the default area.
    const struct
    {
        FVector point;
        uint8 area;
    } probes[] = {{FVector(-1200, -1050, 0), StripAreaId}, {FVector(-1200, -1350, 0), StripAreaId}, {FVector(-1100, -1200, 0), NavAreaIds::Default}};
    for (const auto& probe : probes)
    {
        FNavLocation location;
        // An extent of 5 pins the answer to the probe itself, so it cannot snap to a neighbouring
        // polygon with another area.
        ASSERT_TRUE(queries->ProjectPoint(probe.point, location, FVector(5, 5, 100)));
        // Starting from a value that no probe expects means an area left unwritten cannot pass as
        // a match.
        uint8 area = 0xFF;
        ASSERT_TRUE(queries->GetPolyArea(location.NodeRef, area));
        EXPECT_EQ(area, probe.area);
    }
}

TEST(NavMeshBuilder, NavLinksJoinWhatTheVoxelsCannot)
{
    // no ramp: the platform can be reached only through the link, from the floor south of it
    FNavMeshBuildInput input = MakeInput(false);
    FNavigationLink link(FVector(1500, -500, 0), FVector(1500, -150, PlatformHeight), ENavLinkDirection::LeftToRight);
    link.UserId = 77;
    link.AreaId = 4;
    input.Links.Add(link);
    TSharedPtr<FRecastNavMeshQueries> queries = MakeShared<FRecastNavMeshQueries>(FNavMeshBuilder::Build(input, MakeSettings()));
    ASSERT_TRUE(queries->HasNavData());
    EXPECT_EQ(queries->GetNavData()->GetNumOffMeshLinks(), 1);

    const FVector floor(1500, -1500, 0);
    const FVector platform(1500, 100, PlatformHeight);
    FNavMeshPath up;
    ASSERT_EQ(queries->FindPath(floor, platform, up), ENavigationQueryResult::Success);
    EXPECT_FALSE(up.IsPartial());
    // The height shows that the path ends on the platform, not on the floor beneath it.
    EXPECT_NEAR(up.GetEndLocation().Z, PlatformHeight, 15.f);
    int32 linkPoints = 0;
    for (int32 i = 0; i < up.PathPoints.Num(); ++i)
    {
        const FNavPathPoint& point = up.PathPoints[i];
        if (!point.bIsNavLink) continue;
        ++linkPoints;
        EXPECT_NEAR(point.Location.X, 1500.f, 5.f);
        // The marked point is where the path enters the link, at its floor end, not where it
        // lands.
        EXPECT_NEAR(point.Location.Y, -500.f, 5.f);
        EXPECT_EQ(point.AreaId, 4);
        uint32 userId = 0;
        ASSERT_TRUE(queries->GetNavLinkUserId(point.NodeRef, userId));
        EXPECT_EQ(userId, 77u);
    }
    // Without this count the checks inside the loop would pass on a path that has no link point at
    // all.
    EXPECT_EQ(linkPoints, 1);

    // one way: back down there is no way
    FNavMeshPath down;
    ASSERT_EQ(queries->FindPath(platform, floor, down), ENavigationQueryResult::Success);
    // Success alone does not tell the directions apart; the partial flag shows that the descent
    // was not found.
    EXPECT_TRUE(down.IsPartial());

    // the link's area is costed like any other area
    FSharedNavQueryFilter noLinks = MakeShared<FNavigationQueryFilter>();
    // The link is the sole way up, so shutting out its area must leave the path partial.
    noLinks->SetExcludedArea(4);
    FNavMeshPath blocked;
    queries->FindPath(floor, platform, blocked, noLinks);
    EXPECT_TRUE(blocked.IsPartial());

    // and a link whose ends find no ground is dropped at build time
    FNavMeshBuildInput stray = MakeInput(false);
    stray.Links.Add(FNavigationLink(FVector(9000, 9000, 0), FVector(9100, 9000, 0)));
    TSharedPtr<FRecastNavMeshData> strayData = FNavMeshBuilder::Build(stray, MakeSettings());
    // A stray link costs only itself: the rest of the mesh is still built.
    ASSERT_TRUE(strayData.IsValid());
    EXPECT_EQ(strayData->GetNumOffMeshLinks(), 0);
}

TEST(NavMeshBuilder, BothWaysLinkWorksInReverse)
{
    FNavMeshBuildInput input = MakeInput(false);
    // The link is declared from the platform down to the floor, so the climb uses it against its
    // declared direction.
    input.Links.Add(FNavigationLink(FVector(1500, -150, PlatformHeight), FVector(1500, -500, 0), ENavLinkDirection::BothWays));
    TSharedPtr<FRecastNavMeshQueries> queries = MakeShared<FRecastNavMeshQueries>(FNavMeshBuilder::Build(input, MakeSettings()));
    ASSERT_TRUE(queries->HasNavData());
    FNavMeshPath up;
    FNavMeshPath down;
    ASSERT_EQ(queries->FindPath(FVector(1500, -1500, 0), FVector(1500, 100, PlatformHeight), up), ENavigationQueryResult::Success);
    ASSERT_EQ(queries->FindPath(FVector(1500, 100, PlatformHeight), FVector(1500, -1500, 0), down), ENavigationQueryResult::Success);
    EXPECT_FALSE(up.IsPartial());
    EXPECT_FALSE(down.IsPartial());

    // right to left runs only from Right to Left
    FNavMeshBuildInput reversed = MakeInput(false);
    // The ends are the same, but travel now runs only from the second point to the first, from
    // floor to platform. The climb is complete and the descent partial.
    reversed.Links.Add(FNavigationLink(FVector(1500, -150, PlatformHeight), FVector(1500, -500, 0), ENavLinkDirection::RightToLeft));
    queries = MakeShared<FRecastNavMeshQueries>(FNavMeshBuilder::Build(reversed, MakeSettings()));
    ASSERT_EQ(queries->FindPath(FVector(1500, -1500, 0), FVector(1500, 100, PlatformHeight), up), ENavigationQueryResult::Success);
    ASSERT_EQ(queries->FindPath(FVector(1500, 100, PlatformHeight), FVector(1500, -1500, 0), down), ENavigationQueryResult::Success);
    EXPECT_FALSE(up.IsPartial());
    EXPECT_TRUE(down.IsPartial());
}

TEST(NavMeshBuilder, TileDataValidationRefusesGarbage)
{
    TSharedPtr<FRecastNavMeshData> data = FNavMeshBuilder::Build(MakeInput(), MakeSettings());
    ASSERT_TRUE(data.IsValid());
    const TArray<uint8>& tile = data->GetTileData();
    FString error;
    EXPECT_TRUE(FRecastNavMeshData::ValidateTileData(tile.GetData(), tile.Num(), error)) << *error;
    // Dropping the last 4 bytes leaves the header intact, so the refusal has to come from
    // comparing the sizes it implies with the real length.
    EXPECT_FALSE(FRecastNavMeshData::ValidateTileData(tile.GetData(), tile.Num() - 4, error));
    EXPECT_FALSE(FRecastNavMeshData::ValidateTileData(nullptr, 0, error));
    TArray<uint8> noise;
    uint32 x = 12345;
    for (int32 i = 0; i < tile.Num(); ++i)
    {
        // Unsigned arithmetic wraps, so the noise is the same on each run and platform. From 12345
        // the first state is 3554416254, and its bits 16 to 23 give the byte 220.
        x = x * 1103515245u + 12345u;
        noise.Add(static_cast<uint8>(x >> 16));
    }
    EXPECT_FALSE(FRecastNavMeshData::ValidateTileData(noise.GetData(), noise.Num(), error));
    FLogCapture capture;
    // The loader must apply the validation itself and log it, since its callers may pass bytes
    // straight from a file.
    EXPECT_FALSE(FRecastNavMeshData::CreateFromTileData(noise.GetData(), noise.Num(), 0).IsValid());
    EXPECT_TRUE(capture.Contains("refusing tile data", "LogNavigation", ELogVerbosity::Warning));
}

TEST(NavMeshBuilder, MutatedTilesAreRefusedOrSafeToQuery)
{
    // Whatever a damaged file holds past its checksum, the mesh is either refused or answers queries
    // without reading outside its memory or looping (the sanitizer build checks the former).
    FNavMeshBuildInput input = MakeInput(false);
    input.Links.Add(FNavigationLink(FVector(1500, -500, 0), FVector(1500, -150, PlatformHeight)));
    input.Links.Add(FNavigationLink(FVector(1000, 1500, 0), FVector(1700, 1500, 0), ENavLinkDirection::LeftToRight));
    TSharedPtr<FRecastNavMeshData> data = FNavMeshBuilder::Build(input, MakeSettings());
    ASSERT_TRUE(data.IsValid());
    const TArray<uint8>& tile = data->GetTileData();
    // The fixed seed repeats the same mutations each run, so a failing round can be reproduced.
    FRandomStream stream(94);
    FLogCapture capture;
    int32 accepted = 0;
    for (int32 round = 0; round < 2000; ++round)
    {
        TArray<uint8> bytes = tile;
        // RandHelper(3) yields 0 to 2, so one to three bytes are written. A write may hit the same
        // byte twice or keep its value, which does no harm here.
        const int32 changes = 1 + stream.RandHelper(3);
        for (int32 k = 0; k < changes; ++k) bytes[stream.RandHelper(bytes.Num())] = static_cast<uint8>(stream.RandHelper(256));
        TSharedPtr<FRecastNavMeshData> mutated = FRecastNavMeshData::CreateFromTileData(bytes.GetData(), bytes.Num(), 0);
        // Refusal is a valid outcome; the queries below are for the tiles that pass validation.
        if (!mutated) continue;
        ++accepted;
        FRecastNavMeshQueries queries(mutated);
        FNavMeshPath path;
        // Results are ignored from here on, because a damaged mesh may answer anything. What
        // counts is that each call returns.
        queries.FindPath(FVector(-1000, -1000, 0), FVector(1500, 0, PlatformHeight), path);
        queries.FindPath(FVector(1500, 0, PlatformHeight), FVector(-1000, 1500, 0), path);
        uint32 userId = 0;
        for (const FNavPathPoint& point : path.PathPoints) queries.GetNavLinkUserId(point.NodeRef, userId);
        FNavMeshPath corridor;
        // With string pulling off, the path keeps its polygon corridor, which takes a different
        // route through the query code.
        corridor.SetWantsStringPulling(false);
        queries.FindPath(FVector(-1000, -1500, 0), FVector(3300, 0, 0), corridor);
        FVector hit;
        queries.Raycast(FVector(-1000, 0, 0), FVector(1000, 0, 0), hit);
        queries.Raycast(FVector(520, 0, 0), FVector(1500, 0, PlatformHeight), hit);
        FNavLocation location;
        queries.ProjectPoint(FVector(900, 0, 150), location, INVALID_NAVEXTENT);
        queries.GetRandomPoint(location, stream);
        queries.GetRandomReachablePointInRadius(FVector(-1000, -1000, 0), 800.f, location, stream);
        queries.GetRandomPointInNavigableRadius(FVector(1900, 0, 0), 1500.f, location, stream);
        TArray<NavNodeRef> polys;
        queries.GetPolysWithinPathingDistance(FVector(-1000, -1000, 0), 5000.f, polys);
        queries.GetPolysInRadius(FVector(0, -1200, 0), 900.f, polys);
    }
    EXPECT_GT(accepted, 0);  // many changes are to values (heights, flags, bounds), not structure
}
