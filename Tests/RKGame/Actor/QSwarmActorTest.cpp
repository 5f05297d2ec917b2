/*
 * Tests the swarm in two layers: the k-d tree that finds nearest neighbours, and the swarm actor
 * that steers the actors attached to it. The tree is compared with a brute-force search and its
 * nodes are checked one by one. The swarm tests attach plain members, reset the swarm so that it
 * collects them, call TickSwarm with a chosen frame time and read headings, speeds and positions.
 * Weights that would add a turn of their own are set to zero where a single effect is measured.
 * Random values come from the shared generator, which is seeded where the result depends on it.
 */
#include "Actor/QSwarmActor.h"
#include "Components/BoxComponent.h"
#include "Core/Math/UnrealMathUtility.h"
#include "RKGame/Actor/WorldActorTestFixture.h"
#include "Kismet/QKismetFunctionLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A bare actor with a root component, which it needs to have a location and to be attached to the
// swarm.
class AQSwarmTestMember : public AActor
{
    DECLARE_CLASS(AQSwarmTestMember, AActor)
public:
    explicit AQSwarmTestMember(const FObjectInitializer& init) : Super(init) { RootComponent = CreateDefaultSubobject<USceneComponent>("Root"); }
};

// An attractor volume: a box of 100 units half-size.
class AQSwarmTestVolume : public AActor
{
    DECLARE_CLASS(AQSwarmTestVolume, AActor)
public:
    explicit AQSwarmTestVolume(const FObjectInitializer& init) : Super(init)
    {
        // The box is the root, so the place where the actor is spawned is the centre of the
        // volume.
        UBoxComponent* box = CreateDefaultSubobject<UBoxComponent>("Box");
        box->SetBoxExtent(FVector(100, 100, 100), false);
        RootComponent = box;
    }
};
}
IMPLEMENT_CLASS(AQSwarmTestMember, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQSwarmTestVolume, "/Script/RKGameTests", CLASS_None)

namespace
{
// The heading as a unit vector. An unrotated entity faces +X, so a Y other than zero shows a turn
// to the side and a negative Z shows a dive.
FVector Forward(const FQSwarmEntity& entity)
{
    return entity.Rotation.RotateVector(FVector(1, 0, 0));
}

class QSwarmActorTest : public FQWorldActorTest
{
protected:
    void SetUp() override { StartWorld(); }

    // The members keep their world position when attached, so the given locations hold wherever
    // the swarm stands. The reset has to come last, because it is what collects the attached
    // actors; a member attached after it would not be simulated.
    AQSwarmActor* MakeSwarm(const TArray<FVector>& memberLocations, const FRotator& heading = FRotator::ZeroRotator)
    {
        AQSwarmActor* swarm = Spawn<AQSwarmActor>();
        for (const FVector& at : memberLocations)
        {
            AQSwarmTestMember* member = Spawn<AQSwarmTestMember>(at, heading);
            member->AttachRootComponentToActor(swarm, NAME_None, EAttachLocation::KeepWorldPosition);
            m_members.Add(member);
        }
        swarm->ResetSwarm();
        return swarm;
    }

    // A lone member that sees no mates and no attractors.
    AQSwarmActor* MakeLoneMember()
    {
        AQSwarmActor* swarm = MakeSwarm({FVector(0, 0, 0)});
        swarm->FlockSize = 1;
        // Without levelling, a turn can come only from what the test adds.
        swarm->HorizontalLevelingAgility = 0.0f;
        return swarm;
    }

    TArray<FVector> Positions() const
    {
        TArray<FVector> positions;
        for (const AActor* member : m_members) positions.Add(member->GetActorLocation());
        return positions;
    }

    // Members of every swarm made in a test, in the order of spawning. With several swarms the
    // newest member is the last entry, and an index only fits the first swarm unless the list is
    // cleared in between.
    TArray<AActor*> m_members;
};

// ---- the k-d tree -------------------------------------------------------------------------------

TEST(QSwarmKDTreeTest, NearestNeighboursMatchABruteForceSearch)
{
    // A fixed seed gives the same points in every run, so a failure can be repeated.
    FMath::RandInit(3);
    FQSwarmKDTree tree;
    TArray<FVector> points;
    for (int32 i = 0; i < 700; ++i)
    {
        // a coarse grid gives many equal coordinates
        points.Add(FVector(FMath::RandRange(0, 40) * 25.0f, FMath::RandRange(0, 40) * 25.0f, FMath::RandRange(0, 5) * 25.0f));
        // The payload is the index into the list of points, which leads from a result back to its
        // point.
        tree.Add(points.Last(), static_cast<uint64>(i));
    }
    tree.Build();

    for (const int32 k : {1, 4, 9, 70})
    {
        for (int32 q = 0; q < 40; ++q)
        {
            // Queries come from the same box as the points: 40 steps of 25 are 1000 units, and 5
            // steps are 125.
            const FVector p(FMath::FRand() * 1000.0f, FMath::FRand() * 1000.0f, FMath::FRand() * 125.0f);
            TArray<FQSwarmKDTree::FResult> results;
            tree.FindNearest(p, k, results);
            TArray<float> expected;
            // Only distances are compared, nearest first. On this grid several points can be
            // equally far away, and their order among themselves is not fixed.
            for (const FVector& point : points) expected.Add(FVector::DistSquared(point, p));
            expected.Sort();
            ASSERT_EQ(results.Num(), k);
            for (int32 r = 0; r < k; ++r)
            {
                EXPECT_FLOAT_EQ(results[r].DistanceSquared, expected[r]) << "k " << k << " result " << r;
                // The payload is checked separately, since a right distance could still come with
                // the wrong point.
                EXPECT_FLOAT_EQ(FVector::DistSquared(points[static_cast<int32>(results[r].Payload)], p), results[r].DistanceSquared);
            }
        }
    }
}

TEST(QSwarmKDTreeTest, NodesSplitAtTheMedianOnTurningAxesWithSmallLeaves)
{
    FMath::RandInit(11);
    FQSwarmKDTree tree;
    // Y takes only ten values for a thousand points, so about a hundred share each of them and the
    // median falls among equal coordinates.
    for (int32 i = 0; i < 1000; ++i) tree.Add(FVector(FMath::FRand(), FMath::RandRange(0, 9), FMath::FRand()), static_cast<uint64>(i));
    tree.Build();
    const TArray<FQSwarmKDTree::FNode>& nodes = tree.GetNodes();
    const TArray<FQSwarmKDTree::FPoint>& points = tree.GetPoints();
    ASSERT_FALSE(nodes.IsEmpty());
    // The root splits on Y. Each level below takes the next axis, so Z and X follow before Y comes
    // round again.
    EXPECT_EQ(nodes[0].Axis, 1);
    EXPECT_EQ(nodes[0].PointCount, 1000);
    int32 leafPoints = 0;
    for (int32 n = 0; n < nodes.Num(); ++n)
    {
        const FQSwarmKDTree::FNode& node = nodes[n];
        if (node.IsLeaf())
        {
            EXPECT_LE(node.PointCount, FQSwarmKDTree::MaxLeafPoints);
            // Added up over all the leaves; the total of 1000 at the end shows that the leaves
            // hold as many points as were added.
            leafPoints += node.PointCount;
            continue;
        }
        EXPECT_GT(node.PointCount, FQSwarmKDTree::MaxLeafPoints);
        const FQSwarmKDTree::FNode& left = nodes[node.Left];
        const FQSwarmKDTree::FNode& right = nodes[node.Right];
        // The left half is rounded down: 1000 points split into 500 and 500, and 125 into 62 and
        // 63.
        EXPECT_EQ(left.PointCount, node.PointCount / 2);
        EXPECT_EQ(left.Parent, n);
        EXPECT_EQ(left.Axis, (node.Axis + 1) % 3);
        // the split is the smallest coordinate of the right half (its first point when it was split)
        float smallestRight = points[right.FirstPoint].Position[node.Axis];
        // Further splits rearrange the points within the right half, so the smallest coordinate
        // has to be searched for.
        for (int32 i = right.FirstPoint; i < right.FirstPoint + right.PointCount; ++i)
            smallestRight = FMath::Min(smallestRight, points[i].Position[node.Axis]);
        EXPECT_EQ(node.Split, smallestRight);
        // Points equal to the split may lie on either side, so neither comparison is strict. A
        // search that left out one side on equality could miss a neighbour.
        for (int32 i = left.FirstPoint; i < left.FirstPoint + left.PointCount; ++i) EXPECT_LE(points[i].Position[node.Axis], node.Split);
        for (int32 i = right.FirstPoint; i < right.FirstPoint + right.PointCount; ++i) EXPECT_GE(points[i].Position[node.Axis], node.Split);
    }
    EXPECT_EQ(leafPoints, 1000);
}

TEST(QSwarmKDTreeTest, AnEmptyTreeAnswersNothing)
{
    FQSwarmKDTree tree;
    tree.Build();
    TArray<FQSwarmKDTree::FResult> results;
    // A leftover entry, to show that a search clears the list it is given even when there is
    // nothing to find.
    results.Add({});
    tree.FindNearest(FVector::ZeroVector, 4, results);
    EXPECT_TRUE(results.IsEmpty());
}

// ---- members ------------------------------------------------------------------------------------

TEST_F(QSwarmActorTest, ResetTakesEveryAttachedActorOnceWithItsRotationAndTheInitialSpeed)
{
    AQSwarmActor* swarm = Spawn<AQSwarmActor>();
    // Differs from the speed of 100 that the other tests start with, so the value must have come
    // from this setting.
    swarm->InitialVelocity = 70.0f;
    // A yaw of 90 degrees makes it face +Y, which the first entity has to take over as its
    // heading.
    AQSwarmTestMember* direct = Spawn<AQSwarmTestMember>(FVector(10, 0, 0), FRotator(0, 90, 0));
    AQSwarmTestMember* nested = Spawn<AQSwarmTestMember>(FVector(20, 0, 0));
    direct->AttachRootComponentToActor(swarm);
    // attached to a member: not the swarm's
    nested->AttachRootComponentToActor(direct);
    // A component of the swarm itself. An actor hanging on it still belongs to the swarm, unlike
    // one attached to another member.
    USceneComponent* holder = NewObject<USceneComponent>(swarm, "Holder");
    holder->RegisterComponent();
    holder->AttachToComponent(swarm->RootComponent, FAttachmentTransformRules::KeepRelativeTransform);
    AQSwarmTestMember* throughComponent = Spawn<AQSwarmTestMember>(FVector(30, 0, 0));
    throughComponent->AttachRootComponentTo(holder);

    swarm->ResetSwarm();
    const TArray<FQSwarmEntity>& entities = swarm->GetSwarmEntities();
    // Three actors hang below the swarm at this point, but the nested one is left out.
    ASSERT_EQ(entities.Num(), 2);
    EXPECT_EQ(entities[0].Actor.Get(), direct);
    EXPECT_EQ(entities[1].Actor.Get(), throughComponent);
    EXPECT_TRUE(Forward(entities[0]).Equals(FVector(0, 1, 0), 1e-5f));
    for (const FQSwarmEntity& entity : entities)
    {
        EXPECT_FLOAT_EQ(entity.Speed, 70.0f);
        EXPECT_EQ(entity.HitState, 0);
    }

    // attached later: ignored until the next reset
    AQSwarmTestMember* late = Spawn<AQSwarmTestMember>(FVector(40, 0, 0));
    late->AttachRootComponentToActor(swarm);
    // A step does not collect new members, so the late one has to wait for the reset.
    swarm->TickSwarm(0.1f);
    EXPECT_EQ(swarm->GetSwarmEntities().Num(), 2);
    swarm->ResetSwarm();
    EXPECT_EQ(swarm->GetSwarmEntities().Num(), 3);
}

TEST_F(QSwarmActorTest, ALoneMemberFliesStraightWithTheMinimumAcceleration)
{
    AQSwarmActor* swarm = MakeLoneMember();
    const float dt = 0.5f;
    swarm->TickSwarm(dt);
    // Drag takes a fifth of the speed: at 100 that is 20 off the minimum acceleration.
    const float accel = swarm->MinAcceleration - 0.2f * 100.0f;
    // The distance uses the average speed over the step, that is 100 * 0.5 plus the acceleration
    // times 0.5 * 0.5 / 2. Using the final speed would move the member too far.
    const float step = (accel * 0.5f * dt + 100.0f) * dt;
    EXPECT_TRUE(m_members[0]->GetActorLocation().Equals(FVector(step, 0, 0), 1e-3f)) << *m_members[0]->GetActorLocation().ToString();
    EXPECT_FLOAT_EQ(swarm->GetSwarmEntities()[0].Speed, 100.0f + accel * dt);
}

TEST_F(QSwarmActorTest, TheFrameTimeIsClampedAndABrokenOneMovesNothing)
{
    struct FCase
    {
        float m_deltaTime;
        float m_simulated;
    };
    // A frame of 2 seconds is cut to 1 and a negative one counts as 0. Infinity is not cut to 1
    // like a long frame; it counts as 0, as NaN does.
    for (const FCase& c : {FCase{2.0f, 1.0f}, FCase{-1.0f, 0.0f}, FCase{NAN, 0.0f}, FCase{INFINITY, 0.0f}})
    {
        AQSwarmActor* clamped = MakeLoneMember();
        // MakeLoneMember adds to the shared list, so each member has to be fetched before the next
        // swarm is made.
        AActor* clampedMember = m_members.Last();
        AQSwarmActor* reference = MakeLoneMember();
        AActor* referenceMember = m_members.Last();
        clamped->TickSwarm(c.m_deltaTime);
        reference->TickSwarm(c.m_simulated);
        // Both swarms start alike and go through the same arithmetic, so the results must be equal
        // to the last bit.
        EXPECT_EQ(clampedMember->GetActorLocation(), referenceMember->GetActorLocation()) << c.m_deltaTime;
        EXPECT_EQ(clamped->GetSwarmEntities()[0].Speed, reference->GetSwarmEntities()[0].Speed) << c.m_deltaTime;
        EXPECT_TRUE(std::isfinite(clamped->GetSwarmEntities()[0].Speed));
    }
}

// ---- attractors ---------------------------------------------------------------------------------

TEST_F(QSwarmActorTest, AttractorsPullRepelAndLeaveMembersInsideAlone)
{
    struct FCase
    {
        const char* m_name;
        FVector m_volumeAt;
        float m_amount;
        float m_expectedSideSign;  // sign of the forward's Y after a step; 0: no turn
    };
    // The box centred at Y 50 reaches from -50 to 150 and so contains the member at the origin.
    // The one nearly ahead lies about 2.3 degrees off the heading (200 to 5000), within the 5 that
    // count as straight.
    const FCase cases[] = {
        {"pull to the left", FVector(0, 1000, 0), 1.0f, 1.0f},
        {"push away", FVector(0, 1000, 0), -1.0f, -1.0f},
        {"inside the box", FVector(0, 50, 0), 1.0f, 0.0f},
        // straight ahead (within 5 degrees): no turn
        {"nearly ahead", FVector(5000, 200, 0), 1.0f, 0.0f},
    };
    for (const FCase& c : cases)
    {
        AQSwarmActor* swarm = MakeLoneMember();
        AQSwarmTestVolume* volume = Spawn<AQSwarmTestVolume>(c.m_volumeAt);
        swarm->SwarmAttractors.Add(UQKismetFunctionLibrary::CreateSwarmAttractor(volume, c.m_amount, FALLOFF_NONE));
        swarm->TickSwarm(0.1f);
        const FQSwarmEntity& entity = swarm->GetSwarmEntities()[0];
        const float side = Forward(entity).Y;
        if (c.m_expectedSideSign == 0.0f)
        {
            EXPECT_NEAR(side, 0.0f, 1e-6f) << c.m_name;
            // No turn means the plain acceleration: the minimum less a drag of 20, over a tenth of
            // a second.
            EXPECT_FLOAT_EQ(entity.Speed, 100.0f + (swarm->MinAcceleration - 20.0f) * 0.1f) << c.m_name << ": not slowed";
        }
        else
        {
            // Multiplying by the expected sign lets one comparison serve both the pull and the
            // push.
            EXPECT_GT(side * c.m_expectedSideSign, 0.01f) << c.m_name;
            EXPECT_LT(entity.Speed, 100.0f) << c.m_name << ": a turn slows";
        }
        volume->Destroy();
    }
}

TEST_F(QSwarmActorTest, FalloffScalesTheStrength)
{
    // Strength 2 at distance 4: linear divides by 4 and quadratic by 16. The two inverse kinds
    // multiply by the same numbers, so their pull grows with the distance.
    EXPECT_FLOAT_EQ(FQSwarmAttractor::ApplyFalloff(2.0f, FALLOFF_NONE, 4.0f), 2.0f);
    EXPECT_FLOAT_EQ(FQSwarmAttractor::ApplyFalloff(2.0f, FALLOFF_LINEAR, 4.0f), 0.5f);
    EXPECT_FLOAT_EQ(FQSwarmAttractor::ApplyFalloff(2.0f, FALLOFF_QUADRATIC, 4.0f), 0.125f);
    EXPECT_FLOAT_EQ(FQSwarmAttractor::ApplyFalloff(2.0f, FALLOFF_INVERSE_LINEAR, 4.0f), 8.0f);
    EXPECT_FLOAT_EQ(FQSwarmAttractor::ApplyFalloff(2.0f, FALLOFF_INVERSE_QUADRATIC, 4.0f), 32.0f);
    // An attractor can be made without an actor, and a negative amount is kept because it stands
    // for pushing away.
    const FQSwarmAttractor made = UQKismetFunctionLibrary::CreateSwarmAttractor(nullptr, -3.0f, FALLOFF_LINEAR);
    EXPECT_EQ(made.Actor, nullptr);
    EXPECT_FLOAT_EQ(made.AttractionAmount, -3.0f);
    EXPECT_EQ(made.Falloff, FALLOFF_LINEAR);
}

TEST_F(QSwarmActorTest, Restrict2DKeepsTheHeight)
{
    AQSwarmActor* swarm = MakeLoneMember();
    swarm->Restrict2D = true;
    swarm->HorizontalLevelingAgility = 1.0f;
    // High above and to the side, so the pull has one part that must be ignored and one that must
    // still act.
    AQSwarmTestVolume* above = Spawn<AQSwarmTestVolume>(FVector(0, 600, 3000));
    swarm->SwarmAttractors.Add(UQKismetFunctionLibrary::CreateSwarmAttractor(above, 1.0f, FALLOFF_NONE));
    for (int32 i = 0; i < 20; ++i) swarm->TickSwarm(0.1f);
    EXPECT_FLOAT_EQ(m_members[0]->GetActorLocation().Z, 0.0f);
    EXPECT_GT(Forward(swarm->GetSwarmEntities()[0]).Y, 0.1f) << "still turns in the plane";
}

// ---- flock mates --------------------------------------------------------------------------------

TEST_F(QSwarmActorTest, TheViewTestUsesTheDirectionFromTheMateToTheMember)
{
    // The mate lies behind-right of the member (45 degrees off its back), so the direction from the
    // mate to the member is 45 degrees off its heading: inside a 120-degree view, outside a 60-degree one.
    struct FCase
    {
        float m_fov;
        bool m_turns;
    };
    for (const FCase& c : {FCase{360.0f, true}, FCase{120.0f, true}, FCase{60.0f, false}})
    {
        // The mate at (-20, -20) gives the direction (1, 1), which is 45 degrees from the heading
        // +X. A view of 120 degrees reaches 60 to either side and includes it; one of 60 reaches
        // only 30.
        AQSwarmActor* swarm = MakeSwarm({FVector(0, 0, 0), FVector(-20, -20, 0)});
        swarm->FlockSize = 2;
        // With cohesion and alignment off, only separation is left, which pushes the member away
        // from the mate and so toward +Y.
        swarm->CohesionWeight = 0.0f;
        swarm->AlignmentWeight = 0.0f;
        swarm->HorizontalLevelingAgility = 0.0f;
        swarm->FOVDegree = c.m_fov;
        swarm->TickSwarm(0.1f);
        const float side = Forward(swarm->GetSwarmEntities()[0]).Y;
        if (c.m_turns) EXPECT_GT(side, 0.01f) << c.m_fov;
        else EXPECT_NEAR(side, 0.0f, 1e-6f) << c.m_fov;
    }
}

TEST_F(QSwarmActorTest, AHitMemberDivesAndPullsTheOthers)
{
    AQSwarmActor* swarm = MakeSwarm({FVector(0, 0, 0), FVector(0, 500, 0)});
    swarm->FlockSize = 1;
    swarm->HorizontalLevelingAgility = 0.0f;
    // the pull falls off with the square of the distance: strong enough to be seen 500 units away
    swarm->HitAttractionWeight = 10000.0f;
    // At 500 units the weight comes down to 10000 / 250000 = 0.04.
    swarm->ChildActorHit(m_members[0]);
    // The logged address is that of the swarm, not of the member that was hit.
    EXPECT_TRUE(m_log.Contains(FString::Printf("Hit:       0x%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(swarm)))));
    swarm->ChildActorHit(Spawn<AQSwarmTestMember>());  // not a member: nothing
    swarm->ChildActorHit(nullptr);
    EXPECT_EQ(swarm->GetSwarmEntities()[0].HitState, 1);
    EXPECT_EQ(swarm->GetSwarmEntities()[1].HitState, 0);

    for (int32 i = 0; i < 5; ++i) swarm->TickSwarm(0.1f);
    EXPECT_LT(Forward(swarm->GetSwarmEntities()[0]).Z, -0.05f) << "dives";
    EXPECT_LT(m_members[0]->GetActorLocation().Z, 0.0f);
    // This member was never hit itself. It turns toward -Y, where the hit one is.
    EXPECT_LT(Forward(swarm->GetSwarmEntities()[1]).Y, -0.05f) << "turns toward the hit member";

    swarm->ResetSwarm();
    EXPECT_EQ(swarm->GetSwarmEntities()[0].HitState, 0);
}

TEST_F(QSwarmActorTest, AStepWithASeededGeneratorIsReproducible)
{
    auto run = [this](int32 seed) {
        // Cleared so that Positions returns only the members of this run and index 7 is one of
        // them.
        m_members.Reset();
        TArray<FVector> start;
        // Ten columns and fifteen rows, 30 units apart, on three heights in turn. That is close
        // enough for the members to affect one another.
        for (int32 i = 0; i < 150; ++i) start.Add(FVector((i % 10) * 30.0f, (i / 10) * 30.0f, (i % 3) * 20.0f));
        AQSwarmActor* swarm = MakeSwarm(start, FRotator(10, 30, 0));
        AQSwarmTestVolume* volume = Spawn<AQSwarmTestVolume>(FVector(2000, 500, 300));
        swarm->SwarmAttractors.Add(UQKismetFunctionLibrary::CreateSwarmAttractor(volume, 2.0f, FALLOFF_LINEAR));
        swarm->FlockSize = 6;
        swarm->ChildActorHit(m_members[7]);
        // Seeded after the set-up, so the steps draw the same numbers whatever the spawning may
        // have used.
        FMath::RandInit(seed);
        for (int32 i = 0; i < 10; ++i) swarm->TickSwarm(1.0f / 30.0f);
        TArray<float> speeds;
        for (const FQSwarmEntity& entity : swarm->GetSwarmEntities()) speeds.Add(entity.Speed);
        return std::make_pair(Positions(), speeds);
    };
    const auto first = run(1234);
    const auto again = run(1234);
    const auto other = run(99);
    // Compared exactly and not within a tolerance, so even a different order of additions between
    // two runs would be noticed.
    EXPECT_EQ(first.first, again.first);
    EXPECT_EQ(first.second, again.second);
    EXPECT_NE(first.second, other.second) << "the random acceleration comes from the seeded generator";
}

TEST_F(QSwarmActorTest, AMemberDestroyedSinceTheResetIsSkipped)
{
    AQSwarmActor* swarm = MakeSwarm({FVector(0, 0, 0), FVector(30, 0, 0), FVector(60, 0, 0)});
    // Hit before it is destroyed, so the swarm has two reasons to look at it again: as a member
    // and as something that attracts the others.
    swarm->ChildActorHit(m_members[1]);
    m_members[1]->Destroy();
    // After the collection the object itself is gone, so the step has to check the weak reference
    // before it uses the actor.
    CollectGarbage();
    swarm->TickSwarm(0.1f);
    // The entry stays in the list with an invalid actor, which keeps the indices of the others as
    // they were until the next reset.
    EXPECT_FALSE(swarm->GetSwarmEntities()[1].Actor.IsValid());
    EXPECT_GT(m_members[0]->GetActorLocation().X, 0.0f);
    EXPECT_GT(m_members[2]->GetActorLocation().X, 60.0f);
}
}
