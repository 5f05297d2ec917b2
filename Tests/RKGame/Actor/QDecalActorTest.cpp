/*
 * Builds a path of decal segments that starts at a template decal and checks where the segments
 * end up. Adding a node stores an offset from the path's current end and marks the path dirty;
 * UpdateDecalPath, or asking a segment for its corners, then does the layout. The test actor
 * provides the template whose material, sort order and size the segments depend on. Each test gets
 * a fresh world, with the actor at the origin so that world and path coordinates agree.
 */
#include "Actor/QDecalActor.h"
#include "Components/QDecalComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/World.h"
#include "Materials/Material.h"

#include <gtest/gtest.h>

namespace
{
// A decal actor whose template is a decal of half size (10, 20, 20).
class AQTestPathDecal : public AQDecalActor
{
    DECLARE_CLASS(AQTestPathDecal, AQDecalActor)
public:
    explicit AQTestPathDecal(const FObjectInitializer& init) : Super(init)
    {
        // The path needs an existing decal to copy from; a bare AQDecalActor has none and refuses
        // nodes. Sort order 3 makes the copy visible in the segments.
        m_template = CreateDefaultSubobject<UDecalComponent>("Template");
        m_template->SortOrder = 3;
        RootComponent = m_template;
    }
    UDecalComponent* m_template = nullptr;
};
}

IMPLEMENT_CLASS(AQTestPathDecal, "/Script/RKGameTests", CLASS_None)

class QDecalActorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/DecalMap");
        m_world->BeginPlay();
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_decal = m_world->SpawnActor<AQTestPathDecal>(AQTestPathDecal::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        ASSERT_NE(m_decal, nullptr);
        m_decal->m_template->RelativeScale3D = FVector(10, 20, 20);  // the spawn set the root's scale to 1
        // The scale was written straight to the field, so the world transform has to be recomputed
        // explicitly.
        m_decal->m_template->UpdateComponentToWorld(true);
        m_decal->m_template->SetDecalMaterial(NewObject<UMaterial>());
    }
    void TearDown() override
    {
        m_world->DestroyWorld();
        CollectGarbage();
    }
    FLogCapture m_log;
    UWorld* m_world = nullptr;
    AQTestPathDecal* m_decal = nullptr;
};

TEST_F(QDecalActorTest, TinyOffsetsAndMissingTemplatesAddNothing)
{
    EXPECT_FALSE(m_decal->AddDecalPathNode(FVector(0.00005f, 0, 0)));
    EXPECT_TRUE(m_decal->GetDecalPathNodes().IsEmpty());

    AQDecalActor* bare = m_world->SpawnActor<AQDecalActor>();
    ASSERT_NE(bare, nullptr);
    EXPECT_FALSE(bare->AddDecalPathNode(FVector(100, 0, 0)));
    EXPECT_FALSE(bare->AddDecalPathNodeToWorldLocation(FVector(100, 0, 0)));
    EXPECT_EQ(m_log.Count("Trying to add a decal path to a decal actor which does not have any other decal component. Actor:"), 2);
}

TEST_F(QDecalActorTest, TheFirstSegmentIsShortenedByTheTemplateAndLaidOutWithTheCarry)
{
    ASSERT_TRUE(m_decal->AddDecalPathNode(FVector(100, 0, 0)));
    ASSERT_TRUE(m_decal->AddDecalPathNode(FVector(0, 100, 0)));
    // A reference to the actor's own array, so nodes.Last() further down sees the segment added
    // later.
    const TArray<UQDecalComponent*>& nodes = m_decal->GetDecalPathNodes();
    ASSERT_EQ(nodes.Num(), 2);
    EXPECT_EQ(nodes[0]->m_pathOffset, FVector(90, 0, 0));   // 100 less the template's 10 along the path
    EXPECT_EQ(nodes[1]->m_pathOffset, FVector(0, 100, 0));  // later segments keep theirs
    EXPECT_EQ(nodes[0]->GetDecalMaterial(), m_decal->m_template->GetDecalMaterial());
    EXPECT_EQ(nodes[0]->SortOrder, 3);
    EXPECT_TRUE(m_decal->IsDecalPathDirty());

    m_decal->UpdateDecalPath();
    EXPECT_FALSE(m_decal->IsDecalPathDirty());
    // The end is the sum of the stored offsets, (90, 0, 0) + (0, 100, 0); the carry of 10 shifts a
    // segment's placement but is not part of this sum.
    EXPECT_EQ(m_decal->GetDecalPathEnd(), FVector(90, 100, 0));
    // half length 45 > 2 x 20: placed at its midpoint plus the template's carry (10, 0, 0)
    EXPECT_TRUE(nodes[0]->RelativeLocation.Equals(FVector(55, 0, 0), 1e-3f)) << nodes[0]->RelativeLocation.ToString().GetStd();
    EXPECT_TRUE(nodes[0]->RelativeScale3D.Equals(FVector(10, 20, 45), 1e-3f)) << nodes[0]->RelativeScale3D.ToString().GetStd();
    // stretched along the path: its Z axis (the decal's depth) follows the offset
    const FVector depthAxis = nodes[0]->RelativeRotation.RotateVector(FVector(0, 0, 1));
    EXPECT_NEAR(FMath::Abs(depthAxis.X), 1.0f, 1e-3f) << depthAxis.ToString().GetStd();

    // the path's end is no new segment
    EXPECT_FALSE(m_decal->AddDecalPathNodeToWorldLocation(FVector(90, 100, 0)));
    // World point less path end gives the stored offset: (90, 100, 50) - (90, 100, 0) = (0, 0,
    // 50).
    ASSERT_TRUE(m_decal->AddDecalPathNodeToWorldLocation(FVector(90, 100, 50)));
    EXPECT_TRUE(nodes.Last()->m_pathOffset.Equals(FVector(0, 0, 50), 1e-3f));
}

TEST_F(QDecalActorTest, AShortSegmentDropsTheCarry)
{
    ASSERT_TRUE(m_decal->AddDecalPathNode(FVector(60, 0, 0)));  // offset 50, half length 25 <= 40
    m_decal->UpdateDecalPath();
    // Just the midpoint 50 / 2 = 25 remains; with the carry it would be 35.
    EXPECT_TRUE(m_decal->GetDecalPathNodes()[0]->RelativeLocation.Equals(FVector(25, 0, 0), 1e-3f));
}

TEST_F(QDecalActorTest, CornersComeFromTheSegmentsBoxAfterAnUpdate)
{
    ASSERT_TRUE(m_decal->AddDecalPathNode(FVector(100, 0, 0)));
    UQDecalComponent* segment = m_decal->GetDecalPathNodes()[0];
    FVector corners[8];
    const FTransform box(FRotator::ZeroRotator, FVector(1, 2, 3), FVector(2, 3, 4));
    // The path is still dirty here, and the call brings it up to date before answering. Corners
    // are the centre plus or minus the box's scale, plus the offset: X is 1 + 2 + 10 = 13 or 1 - 2
    // + 10 = 9. In the index, bit 0 turns Z negative, bit 1 Y and bit 2 X.
    ASSERT_TRUE(segment->GetCornerPoints(box, FVector(10, 0, 0), corners));
    EXPECT_FALSE(m_decal->IsDecalPathDirty());
    EXPECT_EQ(corners[0], FVector(13, 5, 7));    // (+, +, +)
    EXPECT_EQ(corners[1], FVector(13, 5, -1));   // i: Z negative
    EXPECT_EQ(corners[2], FVector(13, -1, 7));   // j: Y negative
    EXPECT_EQ(corners[4], FVector(9, 5, 7));     // m: X negative
    EXPECT_EQ(corners[7], FVector(9, -1, -1));
    // Having the actor as outer does not make a component part of its path, so this one gets no
    // corners.
    UQDecalComponent* loose = NewObject<UQDecalComponent>(m_decal);
    EXPECT_FALSE(loose->GetCornerPoints(box, FVector::ZeroVector, corners));
    EXPECT_FALSE(m_decal->m_template->GetCornerPoints(box, FVector::ZeroVector, corners));
}

TEST_F(QDecalActorTest, DestroyingTheActorDestroysItsSegments)
{
    ASSERT_TRUE(m_decal->AddDecalPathNode(FVector(100, 0, 0)));
    ASSERT_TRUE(m_decal->AddDecalPathNode(FVector(0, 100, 0)));
    // A copy, because the actor's own array may change while it is destroyed. The nodes can still
    // be read afterwards, as the test runs no garbage collection in between.
    const TArray<UQDecalComponent*> nodes = m_decal->GetDecalPathNodes();
    m_decal->Destroy();
    for (UQDecalComponent* node : nodes) EXPECT_TRUE(node->IsBeingDestroyed());
}
