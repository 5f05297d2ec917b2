// A body's sweeps that follow one another (a slide along what stopped the first) take the leaves the
// first one's tree walk found, and so does the floor check where it stops. They must find what a
// fresh walk finds, to the bit, and a body moved between them must be met where it is now.
#include "Physics/PhysScene.h"
#include "PhysicsTestUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using namespace PhysicsTest;

constexpr float WalkerRadius = 34.f;
constexpr float WalkerHalfHeight = 88.f;
constexpr float FloorCheckDepth = 47.4f;  // a step and the floor distance

FCollisionResponseContainer WalkerResponses() { return MakeBody(FName("Pawn"), 0).GetResponseToChannels(); }

struct FCrowd
{
    FPhysScene Scene;
    FPhysicsBodyHandle Walker;
    FPhysicsBodyHandle Bystander;
    // a kinematic body only queries use (a hit bone that blocks), and a prop a joint may tie it to
    FPhysicsBodyHandle QueryOnlyBlocker;
    FPhysicsBodyHandle Prop;
    std::vector<FPhysicsBodyHandle> Standing;

    FCrowd()
    {
        AddStaticBox(Scene, FVector(0, 0, -10), FVector(2000, 2000, 10), 1);
        uint64 owner = 10;
        for (int32 x = 0; x < 6; ++x)
        {
            for (int32 y = 0; y < 6; ++y)
            {
                const FVector at(x * 95.f - 240.f + (y % 2) * 30.f, y * 90.f - 230.f, WalkerHalfHeight + 3.f);
                Standing.push_back(Scene.CreateBody(MakeBody(FName("BlockAll"), ++owner), CapsuleGeom(WalkerRadius, WalkerHalfHeight), FTransform(at)));
            }
        }
        // bones: bodies a walker's sweep cannot answer to
        for (int32 i = 0; i < 12; ++i)
        {
            Scene.CreateBody(MakeBody(FName("NoCollision"), 500 + i), SphereGeom(8.f), FTransform(FVector(i * 37.f - 200.f, 10.f, 120.f)));
        }
        Walker = Scene.CreateBody(MakeBody(FName("Pawn"), 100), CapsuleGeom(WalkerRadius, WalkerHalfHeight), FTransform(FVector(-300, -300, 91)));
        Bystander = Scene.CreateBody(MakeBody(FName("Pawn"), 200), CapsuleGeom(WalkerRadius, WalkerHalfHeight), FTransform(FVector(1500, 1500, 91)));
        FBodyInstance blocker = MakeBody(FName("BlockAllDynamic"), 300);
        blocker.bKinematic = true;
        blocker.CollisionEnabled = ECollisionEnabled::QueryOnly;
        QueryOnlyBlocker = Scene.CreateBody(blocker, CapsuleGeom(WalkerRadius, WalkerHalfHeight), FTransform(FVector(1500, -1500, 91)));
        Prop = AddDynamicBox(Scene, FVector(-1500, 1500, 50), FVector(10, 10, 10), 400, 1.f);
    }
};

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }
bool SameBits(const FVector& a, const FVector& b) { return SameBits(a.X, b.X) && SameBits(a.Y, b.Y) && SameBits(a.Z, b.Z); }

void ExpectSameHits(const TArray<FHitResult>& kept, const TArray<FHitResult>& fresh, int32 step)
{
    ASSERT_EQ(kept.Num(), fresh.Num()) << "step " << step;
    for (int32 i = 0; i < kept.Num(); ++i)
    {
        EXPECT_EQ(kept[i].OwnerActorId, fresh[i].OwnerActorId) << "step " << step;
        EXPECT_EQ(kept[i].bBlockingHit, fresh[i].bBlockingHit) << "step " << step;
        EXPECT_EQ(kept[i].bStartPenetrating, fresh[i].bStartPenetrating) << "step " << step;
        EXPECT_TRUE(SameBits(kept[i].Time, fresh[i].Time)) << "step " << step;
        EXPECT_TRUE(SameBits(kept[i].PenetrationDepth, fresh[i].PenetrationDepth)) << "step " << step;
        EXPECT_TRUE(SameBits(kept[i].Location, fresh[i].Location)) << "step " << step;
        EXPECT_TRUE(SameBits(kept[i].ImpactPoint, fresh[i].ImpactPoint)) << "step " << step;
        EXPECT_TRUE(SameBits(kept[i].Normal, fresh[i].Normal)) << "step " << step;
        EXPECT_TRUE(SameBits(kept[i].ImpactNormal, fresh[i].ImpactNormal)) << "step " << step;
    }
}

// Moves the walker as a character does: to where the sweep stopped, then along what stopped it, then
// looks for the floor below where it ends.
FVector MoveAndSlide(FCrowd& crowd, const FVector& from, const FVector& delta, TArray<FHitResult>& outFirst, TArray<FHitResult>& outSlide,
                     FHitResult& outFloor, bool bFreshWalks)
{
    FCollisionQueryParams params;
    params.bFindInitialOverlaps = true;
    const FVector bystanderAt(1500, 1500, 91);
    // another body's sweep in between: the walker's next sweep walks the tree afresh
    auto forget = [&] {
        if (!bFreshWalks) return;
        TArray<FHitResult> ignored;
        crowd.Scene.ComponentSweepMulti(ignored, crowd.Bystander, bystanderAt, bystanderAt + FVector(1, 0, 0), FQuat::Identity, params);
    };
    forget();
    crowd.Scene.ComponentSweepMulti(outFirst, crowd.Walker, from, from + delta, FQuat::Identity, params);
    const FHitResult* block = FHitResult::GetFirstBlockingHit(outFirst);
    const FVector stop = block ? FVector(block->Location) : from + delta;
    crowd.Scene.SetBodyTransform(crowd.Walker, FTransform(stop), ETeleportType::None);
    outSlide.Reset();
    // as a character looks for its floor: with its own responses, a step's height and a little below
    auto floorBelow = [&](const FVector& at) {
        FCollisionQueryParams floorParams;
        floorParams.AddIgnoredActorId(100);
        forget();
        outFloor = FHitResult();
        crowd.Scene.SweepSingleByChannel(outFloor, at, at - FVector(0, 0, FloorCheckDepth), FQuat::Identity, ECC_Pawn,
                                         FCollisionShape::MakeCapsule(WalkerRadius - 0.15f, WalkerHalfHeight - 0.15f), floorParams,
                                         FCollisionResponseParams(WalkerResponses()));
        return at;
    };
    if (!block || block->bStartPenetrating) return floorBelow(stop);
    const FVector normal = FVector(block->Normal.X, block->Normal.Y, 0).GetSafeNormal();
    const FVector rest = delta * (1.f - block->Time);
    const FVector slide = rest - normal * FVector::DotProduct(rest, normal);
    if (slide.SizeSquared() < 1.f) return floorBelow(stop);
    forget();
    crowd.Scene.ComponentSweepMulti(outSlide, crowd.Walker, stop, stop + slide, FQuat::Identity, params);
    const FHitResult* slideBlock = FHitResult::GetFirstBlockingHit(outSlide);
    const FVector end = slideBlock ? FVector(slideBlock->Location) : stop + slide;
    crowd.Scene.SetBodyTransform(crowd.Walker, FTransform(end), ETeleportType::None);
    return floorBelow(end);
}

class SweepLeavesTest : public FProfileReset
{
};

TEST_F(SweepLeavesTest, ASlideFindsWhatAFreshWalkFindsToTheBit)
{
    FCrowd kept;
    FCrowd fresh;
    FVector keptAt(-300, -300, 91);
    FVector freshAt = keptAt;
    int32 slides = 0;
    int32 floors = 0;
    int32 refiled = 0;
    FPhysicsConstraintHandle keptJoint;
    FPhysicsConstraintHandle freshJoint;
    for (int32 step = 0; step < 400; ++step)
    {
        // a walk through the crowd to one far point after another, wavering on the way
        const FVector targets[] = {FVector(300, 300, 91), FVector(-300, 250, 91), FVector(280, -320, 91), FVector(-300, -300, 91)};
        const FVector toTarget = (targets[(step / 50) % 4] - keptAt) * FVector(1, 1, 0);
        const float heading = FMath::Atan2(toTarget.Y, toTarget.X) + FMath::Sin(step * 0.9f) * 0.6f;
        const FVector delta(FMath::Cos(heading) * 14.f, FMath::Sin(heading) * 14.f, 0.f);
        TArray<FHitResult> keptFirst, keptSlide, freshFirst, freshSlide;
        FHitResult keptFloor, freshFloor;
        keptAt = MoveAndSlide(kept, keptAt, delta, keptFirst, keptSlide, keptFloor, false);
        freshAt = MoveAndSlide(fresh, freshAt, delta, freshFirst, freshSlide, freshFloor, true);
        ExpectSameHits(keptFirst, freshFirst, step);
        ExpectSameHits(keptSlide, freshSlide, step);
        ExpectSameHits(TArray<FHitResult>{keptFloor}, TArray<FHitResult>{freshFloor}, step);
        floors += keptFloor.bBlockingHit ? 1 : 0;
        ASSERT_TRUE(SameBits(keptAt, freshAt)) << "step " << step;
        slides += keptSlide.IsEmpty() ? 0 : 1;
        // a standing body moves now and then, as the other walkers do between this one's moves
        if (step % 7 == 3)
        {
            const size_t who = static_cast<size_t>(step) % kept.Standing.size();
            const FVector to(FMath::Cos(step * 1.3f) * 200.f, FMath::Sin(step * 0.7f) * 200.f, WalkerHalfHeight + 3.f);
            kept.Scene.SetBodyTransform(kept.Standing[who], FTransform(to), ETeleportType::None);
            fresh.Scene.SetBodyTransform(fresh.Standing[who], FTransform(to), ETeleportType::None);
        }
        // so does a blocking body only queries use, and a joint now and then files it as kinematic or back
        if (step % 5 == 1)
        {
            const FVector to = keptAt + FVector(FMath::Cos(step * 0.4f) * 90.f, FMath::Sin(step * 0.4f) * 90.f, 0.f);
            kept.Scene.SetBodyTransform(kept.QueryOnlyBlocker, FTransform(to), ETeleportType::None);
            fresh.Scene.SetBodyTransform(fresh.QueryOnlyBlocker, FTransform(to), ETeleportType::None);
        }
        if (step % 13 == 6)
        {
            for (FCrowd* crowd : {&kept, &fresh})
            {
                FPhysicsConstraintHandle& joint = crowd == &kept ? keptJoint : freshJoint;
                if (crowd->Scene.IsValidConstraint(joint))
                {
                    crowd->Scene.DestroyConstraint(joint);
                    joint = FPhysicsConstraintHandle();
                }
                else
                {
                    FConstraintInstance setup;
                    setup.ConstraintType = EConstraintType::Ball;
                    joint = crowd->Scene.CreateConstraintAtWorldFrame(setup, crowd->Prop, crowd->QueryOnlyBlocker, FTransform(FVector(-1500, 1500, 50)));
                }
                refiled += crowd->Scene.IsQueryOnlyBody(crowd->QueryOnlyBlocker) ? 0 : 1;
            }
        }
    }
    EXPECT_GT(slides, 20);
    EXPECT_GT(floors, 100);
    EXPECT_GT(refiled, 10);
}

// A body that steps into the kept box between a walker's move and the sweep that follows it (its
// slide, or a look along the same way with its responses) is met where it now stands: another
// walker, or a kinematic body only queries use, also when a joint files it as kinematic again.
TEST_F(SweepLeavesTest, ABodyMovedIntoTheBoxBetweenTheSweepsIsMet)
{
    enum class ENext
    {
        Slide,
        ChannelSweep,
    };
    enum class EMover
    {
        Walker,
        QueryOnly,
        QueryOnlyJoined,
    };
    struct FCase
    {
        ENext Next;
        EMover Mover;
        const char* Name;
    };
    const FCase cases[] = {
        {ENext::Slide, EMover::Walker, "slide, walker"},
        {ENext::ChannelSweep, EMover::Walker, "channel sweep, walker"},
        {ENext::Slide, EMover::QueryOnly, "slide, query-only"},
        {ENext::ChannelSweep, EMover::QueryOnly, "channel sweep, query-only"},
        {ENext::Slide, EMover::QueryOnlyJoined, "slide, query-only joined"},
        {ENext::ChannelSweep, EMover::QueryOnlyJoined, "channel sweep, query-only joined"},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const ENext next = c.Next;
        FCrowd crowd;
        ASSERT_TRUE(crowd.Scene.IsQueryOnlyBody(crowd.QueryOnlyBlocker));
        const FPhysicsBodyHandle mover = c.Mover == EMover::Walker ? crowd.Bystander : crowd.QueryOnlyBlocker;
        const uint64 moverId = c.Mover == EMover::Walker ? 200u : 300u;
        FCollisionQueryParams params;
        params.bFindInitialOverlaps = true;
        // the walker runs into the first standing body: a short move, whose walk is kept
        const FVector blockerAt = crowd.Scene.GetBodyTransform(crowd.Standing[0]).GetLocation();
        const FVector start = blockerAt - FVector(100, 0, 0);
        crowd.Scene.SetBodyTransform(crowd.Walker, FTransform(start), ETeleportType::TeleportPhysics);
        TArray<FHitResult> hits;
        ASSERT_TRUE(crowd.Scene.ComponentSweepMulti(hits, crowd.Walker, start, start + FVector(40, 0, 0), FQuat::Identity, params));
        const FHitResult* block = FHitResult::GetFirstBlockingHit(hits);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->OwnerActorId, 11u);
        const FVector stop = block->Location;
        crowd.Scene.SetBodyTransform(crowd.Walker, FTransform(stop), ETeleportType::None);

        // the mover (far off when the move walked the tree) steps into the way
        const FVector into = stop + FVector(-40, -60, 0);
        crowd.Scene.SetBodyTransform(mover, FTransform(into), ETeleportType::None);
        if (c.Mover == EMover::QueryOnlyJoined)
        {
            FConstraintInstance setup;
            setup.ConstraintType = EConstraintType::Ball;
            ASSERT_TRUE(crowd.Scene.IsValidConstraint(crowd.Scene.CreateConstraintAtWorldFrame(setup, crowd.Prop, mover, FTransform(into))));
            EXPECT_FALSE(crowd.Scene.IsQueryOnlyBody(mover));
        }
        const FVector end = stop + FVector(-30, -30, 0);
        if (next == ENext::Slide)
        {
            ASSERT_TRUE(crowd.Scene.ComponentSweepMulti(hits, crowd.Walker, stop, end, FQuat::Identity, params));
            const FHitResult* slideBlock = FHitResult::GetFirstBlockingHit(hits);
            ASSERT_NE(slideBlock, nullptr);
            EXPECT_EQ(slideBlock->OwnerActorId, moverId);
        }
        else
        {
            FCollisionQueryParams lookParams;
            lookParams.AddIgnoredActorId(100);
            FHitResult hit;
            ASSERT_TRUE(crowd.Scene.SweepSingleByChannel(hit, stop, end, FQuat::Identity, ECC_Pawn, FCollisionShape::MakeCapsule(WalkerRadius, WalkerHalfHeight),
                                                         lookParams, FCollisionResponseParams(WalkerResponses())));
            EXPECT_EQ(hit.OwnerActorId, moverId);
        }
    }
}
}  // namespace
