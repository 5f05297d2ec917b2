// The scene's shape sweeps against Bullet's own sweep of the same shapes in a plain collision world:
// the same body met first, at the same distance, for capsules walking among boxes (turned and not),
// other capsules and spheres, on and above a floor.
#include <btBulletCollisionCommon.h>

#include "Physics/PhysScene.h"
#include "BulletReferenceWorld.h"
#include "PhysicsTestUtils.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace PhysicsTest;

// The same bodies twice: in the scene and in a bare Bullet world, in metres with the scene's margins.
class SweepAgreementTest : public FProfileReset
{
protected:
    void AddBox(const FVector& center, const FVector& half, float yawDegrees)
    {
        const FTransform at(FRotator(0, yawDegrees, 0), center);
        Scene.CreateBody(MakeBody(FName("BlockAll"), Next()), BoxGeom(half), at);
        AddReference(MakeBulletBox(half), at);
    }

    void AddCapsule(const FVector& center, float radius, float halfHeight)
    {
        Scene.CreateBody(MakeBody(FName("BlockAll"), Next()), CapsuleGeom(radius, halfHeight), FTransform(center));
        AddReference(std::make_unique<btCapsuleShapeZ>(radius * 0.01f, 2.f * (halfHeight - radius) * 0.01f), FTransform(center));
    }

    void AddSphere(const FVector& center, float radius)
    {
        Scene.CreateBody(MakeBody(FName("BlockAll"), Next()), SphereGeom(radius), FTransform(center));
        AddReference(std::make_unique<btSphereShape>(radius * 0.01f), FTransform(center));
    }

    struct FReferenceHit
    {
        uint64 Owner = 0;  // 0: nothing met
        float Fraction = 1.f;
        FVector Point = FVector::ZeroVector;
        FVector Normal = FVector::ZeroVector;
    };

    // Bullet's nearest hit of the capsule.
    FReferenceHit ReferenceSweep(const FVector& start, const FVector& end, float radius, float halfHeight)
    {
        btCapsuleShapeZ capsule(radius * 0.01f, 2.f * (halfHeight - radius) * 0.01f);
        const btTransform from(btQuaternion::getIdentity(), ToBulletMetres(start));
        const btTransform to(btQuaternion::getIdentity(), ToBulletMetres(end));
        btCollisionWorld::ClosestConvexResultCallback callback(from.getOrigin(), to.getOrigin());
        Reference.World.convexSweepTest(&capsule, from, to, callback, 0.f);
        FReferenceHit hit;
        if (!callback.hasHit()) return hit;
        hit.Owner = static_cast<uint64>(callback.m_hitCollisionObject->getUserIndex());
        hit.Fraction = callback.m_closestHitFraction;
        const btVector3& point = callback.m_hitPointWorld;
        hit.Point = FVector(point.x(), point.y(), point.z()) * 100.f;
        const btVector3& normal = callback.m_hitNormalWorld;
        hit.Normal = FVector(normal.x(), normal.y(), normal.z()).GetSafeNormal();
        return hit;
    }

    FPhysScene Scene;
    FBulletReferenceWorld Reference;

private:
    uint64 Next() { return ++m_lastOwner; }

    void AddReference(std::unique_ptr<btCollisionShape> shape, const FTransform& at)
    {
        Reference.Add(std::move(shape), ToBulletTransform(at)).setUserIndex(static_cast<int>(m_lastOwner));
    }

    uint64 m_lastOwner = 0;
};

TEST_F(SweepAgreementTest, CapsuleSweepsMeetWhatBulletsSweepMeetsAtTheSameDistance)
{
    AddBox(FVector(0, 0, -50), FVector(2000, 2000, 50), 0.f);  // the floor, owner 1
    AddBox(FVector(300, 0, 100), FVector(50, 200, 100), 0.f);
    AddBox(FVector(-300, 200, 100), FVector(40, 120, 100), 35.f);
    AddCapsule(FVector(0, 300, 90), 34.f, 88.f);
    AddCapsule(FVector(120, -260, 90), 34.f, 88.f);
    AddSphere(FVector(-150, -200, 40), 40.f);
    AddBox(FVector(0, -600, 15), FVector(100, 100, 15), 10.f);  // a step 30 high
    Scene.Tick(1.f / 30.f);

    const float radius = 34.f;
    const float halfHeight = 88.f;
    struct FCase
    {
        FVector Start;
        FVector End;
        uint64 Owner;  // of the body met first, 0 for none
    };
    const FCase cases[] = {
        {FVector(0, 0, 90), FVector(400, 0, 90), 2},         // into the wall
        {FVector(0, 0, 90), FVector(0, 400, 90), 4},         // into a standing capsule
        {FVector(0, 0, 90), FVector(0, 400, 140), 4},        // rising into it
        {FVector(0, 0, 90), FVector(-400, 250, 90), 3},      // into the turned box
        {FVector(0, 0, 90), FVector(-300, -400, 90), 6},     // into the sphere
        {FVector(-150, 0, 90), FVector(-150, -400, 90), 6},  // the capsule's lower end over the sphere
        {FVector(0, -300, 90), FVector(0, -800, 90), 7},     // against the step
        {FVector(0, -300, 130), FVector(0, -800, 130), 0},   // above the step
        {FVector(0, 0, 95), FVector(0, 0, 40), 1},           // down onto the floor
        {FVector(120, -100, 95), FVector(120, -100, 40), 1},
        {FVector(0, 0, 88.05f), FVector(0, 0, 80), 1},        // starting within Bullet's touching distance
        {FVector(0, 0, 120), FVector(0, 0, 100), 0},          // stopping short of the floor
        {FVector(1900, 1900, 95), FVector(1900, 1900, 40), 1},  // near the floor's corner
        {FVector(1980, 0, 95), FVector(1980, 0, 40), 1},      // over its edge
        {FVector(-300, 200, 300), FVector(-300, 200, 150), 3},  // down onto the turned box
        {FVector(-300, 280, 300), FVector(-300, 280, 150), 3},  // onto its rim
        {FVector(30, -620, 130), FVector(30, -620, 60), 7},     // onto the step
        {FVector(300, 0, 400), FVector(300, 0, 200), 2},        // onto the wall's top
        {FVector(0, 300, 400), FVector(0, 300, 100), 4},        // onto a capsule's head
        {FVector(0, 0, 91), FVector(10, 3, 91), 0},          // a short step along the floor, clear of it
        {FVector(60, 200, 91), FVector(60, 260, 91), 0},     // passing a capsule 4 apart
        {FVector(-600, -600, 91), FVector(600, 600, 91), 6},
    };
    for (const FCase& c : cases)
    {
        const FReferenceHit expected = ReferenceSweep(c.Start, c.End, radius, halfHeight);
        ASSERT_EQ(expected.Owner, c.Owner) << "Bullet's own sweep from " << c.Start.X << " " << c.Start.Y << " to " << c.End.X << " " << c.End.Y;
        FHitResult hit;
        const bool bHit = Scene.SweepSingleByChannel(hit, c.Start, c.End, FQuat::Identity, ECC_Pawn, FCollisionShape::MakeCapsule(radius, halfHeight));
        const FString where = FString::Printf("from (%.0f %.0f %.0f) to (%.0f %.0f %.0f)", c.Start.X, c.Start.Y, c.Start.Z, c.End.X, c.End.Y, c.End.Z);
        ASSERT_EQ(bHit, expected.Owner != 0) << *where;
        if (!bHit) continue;
        EXPECT_FALSE(hit.bStartPenetrating) << *where;
        EXPECT_EQ(hit.OwnerActorId, expected.Owner) << *where;
        // within a millimetre along the path and on the body met
        EXPECT_NEAR(hit.Time * (c.End - c.Start).Size(), expected.Fraction * (c.End - c.Start).Size(), 0.1f) << *where;
        EXPECT_LT(FVector::Dist(hit.ImpactPoint, expected.Point), 0.1f) << *where;
        // on a flat top both face up (at edges the scene reports the face run into, Bullet the rounded margin's normal)
        if (expected.Normal.Z > 0.9999f)
        {
            EXPECT_GT(hit.ImpactNormal.Z, 0.9999f) << *where;
        }

        // the character's own move: the same capsule as a body, swept with its start overlaps
        const FPhysicsBodyHandle walker = Scene.CreateBody(MakeBody(FName("Pawn"), 100), CapsuleGeom(radius, halfHeight), FTransform(c.Start));
        TArray<FHitResult> hits;
        ASSERT_TRUE(Scene.ComponentSweepMulti(hits, walker, c.Start, c.End, FQuat::Identity)) << *where;
        const FHitResult* block = FHitResult::GetFirstBlockingHit(hits);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->OwnerActorId, expected.Owner) << *where;
        EXPECT_NEAR(block->Time, hit.Time, 1e-5f) << *where;
        Scene.DestroyBody(walker);
    }
}

// Capsules swept against standing capsules of other sizes: the same hit as Bullet's sweep, at the
// same distance along the path, with its normal and its point on the capsule met.
TEST_F(SweepAgreementTest, CapsuleAgainstCapsuleSweepsMatchBulletsSweep)
{
    AddCapsule(FVector(0, 0, 100), 34.f, 88.f);    // a pawn, owner 1
    AddCapsule(FVector(1000, 0, 100), 20.f, 40.f);  // a short thin one, owner 2
    AddCapsule(FVector(2000, 0, 100), 50.f, 150.f);  // a tall wide one, owner 3
    Scene.Tick(1.f / 30.f);

    struct FCase
    {
        const char* What;
        FVector Start;
        FVector End;
        float Radius;
        float HalfHeight;
        float Yaw;
        uint64 Owner;  // 0 for none
    };
    const FCase cases[] = {
        {"head-on", FVector(-300, 0, 100), FVector(100, 0, 100), 34.f, 88.f, 0.f, 1},
        {"head-on, turned", FVector(-300, 0, 100), FVector(100, 0, 100), 34.f, 88.f, 70.f, 1},
        {"glancing the side", FVector(-300, 60, 100), FVector(100, 60, 100), 34.f, 88.f, 0.f, 1},
        {"grazing the side", FVector(-300, 67.5f, 100), FVector(300, 67.5f, 100), 34.f, 88.f, 25.f, 1},
        {"glancing, lower and rising", FVector(-300, -40, 40), FVector(100, -20, 90), 34.f, 88.f, 0.f, 1},
        {"a short step into it", FVector(-75, 5, 100), FVector(-65, 5, 100), 34.f, 88.f, 0.f, 1},
        {"a short step short of it", FVector(-112, 0, 100), FVector(-102, 0, 100), 34.f, 88.f, 0.f, 0},
        {"onto its head", FVector(0, 10, 400), FVector(0, 10, 150), 34.f, 88.f, 0.f, 1},
        {"from below", FVector(0, -20, -300), FVector(0, -20, 0), 34.f, 88.f, 0.f, 1},
        {"onto its head diagonally", FVector(-200, 0, 400), FVector(0, 30, 150), 34.f, 88.f, 0.f, 1},
        {"under its foot diagonally", FVector(-200, 50, -250), FVector(20, 0, 0), 34.f, 88.f, 0.f, 1},
        {"over the rim of its head", FVector(-300, 30, 250), FVector(300, 30, 250), 34.f, 88.f, 0.f, 1},
        {"just missing the side", FVector(-300, 69, 100), FVector(300, 69, 100), 34.f, 88.f, 0.f, 0},
        {"just passing over its head", FVector(-300, 0, 277), FVector(300, 0, 277), 34.f, 88.f, 0.f, 0},
        {"moving away", FVector(-100, 0, 100), FVector(-400, 0, 100), 34.f, 88.f, 0.f, 0},
        {"stopping short", FVector(-300, 0, 100), FVector(-120, 0, 100), 34.f, 88.f, 0.f, 0},
        {"a thin one into a wide one", FVector(1700, 40, 300), FVector(2100, 60, 250), 20.f, 40.f, 0.f, 3},
        {"a wide one into a thin one", FVector(1000, -400, 150), FVector(1010, 0, 120), 50.f, 150.f, 0.f, 2},
        {"a wide one onto a thin one's head", FVector(1040, 20, 500), FVector(1040, 20, 200), 50.f, 150.f, 0.f, 2},
        {"a thin one under a wide one", FVector(1950, -90, -200), FVector(1990, -40, 100), 20.f, 40.f, 0.f, 3},
        // starting half a millimetre from its side (within Bullet's touching distance)
        {"touching, moving in", FVector(-68.05f, 0, 100), FVector(100, 0, 100), 34.f, 88.f, 0.f, 1},
        {"touching, moving in at a slant", FVector(-68.05f, 0, 120), FVector(100, 150, 160), 34.f, 88.f, 30.f, 1},
        {"touching, moving along", FVector(-68.05f, 0, 100), FVector(-68.05f, 300, 100), 34.f, 88.f, 0.f, 0},
        {"touching, moving away", FVector(-68.05f, 0, 100), FVector(-300, 40, 100), 34.f, 88.f, 0.f, 0},
        {"touching its head, moving down", FVector(0, 0, 276.05f), FVector(0, 20, 200), 34.f, 88.f, 0.f, 1},
        {"touching its head, rising", FVector(0, 0, 276.05f), FVector(0, 0, 300), 34.f, 88.f, 0.f, 0},
    };
    for (const FCase& c : cases)
    {
        const FReferenceHit expected = ReferenceSweep(c.Start, c.End, c.Radius, c.HalfHeight);
        ASSERT_EQ(expected.Owner, c.Owner) << "Bullet's own sweep, " << c.What;
        const FQuat rotation = FRotator(0, c.Yaw, 0).Quaternion();
        FHitResult hit;
        const bool bHit = Scene.SweepSingleByChannel(hit, c.Start, c.End, rotation, ECC_Pawn, FCollisionShape::MakeCapsule(c.Radius, c.HalfHeight));
        ASSERT_EQ(bHit, c.Owner != 0) << c.What;
        if (!bHit) continue;
        EXPECT_FALSE(hit.bStartPenetrating) << c.What;
        EXPECT_EQ(hit.OwnerActorId, c.Owner) << c.What;
        const float length = (c.End - c.Start).Size();
        EXPECT_NEAR(hit.Time * length, expected.Fraction * length, 0.01f) << c.What;
        EXPECT_LT(FVector::Dist(hit.ImpactNormal, expected.Normal), 1e-3f) << c.What;
        EXPECT_LT(FVector::Dist(hit.ImpactPoint, expected.Point), 0.05f) << c.What;

        // the character's own move: its capsule body swept with the start overlaps
        const FPhysicsBodyHandle walker = Scene.CreateBody(MakeBody(FName("Pawn"), 100), CapsuleGeom(c.Radius, c.HalfHeight), FTransform(rotation, c.Start));
        TArray<FHitResult> hits;
        ASSERT_TRUE(Scene.ComponentSweepMulti(hits, walker, c.Start, c.End, rotation)) << c.What;
        const FHitResult* block = FHitResult::GetFirstBlockingHit(hits);
        ASSERT_NE(block, nullptr) << c.What;
        EXPECT_EQ(block->OwnerActorId, c.Owner) << c.What;
        EXPECT_NEAR(block->Time * length, expected.Fraction * length, 0.01f) << c.What;
        EXPECT_LT(FVector::Dist(block->ImpactPoint, expected.Point), 0.05f) << c.What;
        Scene.DestroyBody(walker);
    }
}

// Capsules that start inside standing capsules: the scene's contact at the start of the character's
// move is Bullet's own contact test of the same pair (depth, normal and the point on the one met).
TEST_F(SweepAgreementTest, CapsuleOverlapsAtTheStartMatchBulletsContacts)
{
    AddCapsule(FVector(0, 0, 100), 34.f, 88.f);      // a pawn, owner 1
    AddCapsule(FVector(1000, 0, 100), 20.f, 40.f);   // a short thin one, owner 2
    AddCapsule(FVector(2000, 0, 100), 50.f, 150.f);  // a tall wide one, owner 3
    Scene.Tick(1.f / 30.f);

    struct FReferenceContact : btCollisionWorld::ContactResultCallback
    {
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper* other, int,
                                 int) override
        {
            if (point.getDistance() < Distance)
            {
                Distance = point.getDistance();
                Normal = point.m_normalWorldOnB;
                Point = point.getPositionWorldOnB();
                Owner = static_cast<uint64>(other->getCollisionObject()->getUserIndex());
            }
            return 0.f;
        }
        btScalar Distance = 0.f;
        btVector3 Normal{0, 0, 0};
        btVector3 Point{0, 0, 0};
        uint64 Owner = 0;
    };

    struct FCase
    {
        const char* What;
        FVector At;
        float Radius;
        float HalfHeight;
        uint64 Owner;  // 0 for none
    };
    const FCase cases[] = {
        {"side by side", FVector(-58, 0, 100), 34.f, 88.f, 1},
        {"side by side, lower", FVector(-50, 12, 40), 34.f, 88.f, 1},
        {"higher, beside its top", FVector(30, -40, 220), 34.f, 88.f, 1},
        {"on its head", FVector(0, 5, 268), 34.f, 88.f, 1},
        {"on its head's rim", FVector(-40, 20, 250), 34.f, 88.f, 1},
        {"under its foot", FVector(10, 0, -70), 34.f, 88.f, 1},
        {"half a millimetre apart", FVector(-68.05f, 0, 100), 34.f, 88.f, 0},
        {"a wide one on a thin one", FVector(1030, 10, 250), 50.f, 150.f, 2},
        {"a thin one beside a wide one", FVector(1940, 30, 180), 20.f, 40.f, 3},
    };
    for (const FCase& c : cases)
    {
        btCapsuleShapeZ shape(c.Radius * 0.01f, 2.f * (c.HalfHeight - c.Radius) * 0.01f);
        btCollisionObject query;
        query.setCollisionShape(&shape);
        query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBulletMetres(c.At)));
        FReferenceContact expected;
        for (auto& object : Reference.Objects) Reference.World.contactPairTest(&query, object.get(), expected);
        ASSERT_EQ(expected.Owner, c.Owner) << "Bullet's own contact, " << c.What;

        const FPhysicsBodyHandle walker = Scene.CreateBody(MakeBody(FName("Pawn"), 100), CapsuleGeom(c.Radius, c.HalfHeight), FTransform(c.At));
        TArray<FHitResult> hits;
        Scene.ComponentSweepMulti(hits, walker, c.At, c.At + FVector(5, 0, 0), FQuat::Identity);
        const FHitResult* inside = nullptr;
        for (const FHitResult& hit : hits)
        {
            if (hit.bStartPenetrating) inside = &hit;
        }
        if (c.Owner == 0)
        {
            EXPECT_EQ(inside, nullptr) << c.What;
        }
        else
        {
            ASSERT_NE(inside, nullptr) << c.What;
            EXPECT_EQ(inside->OwnerActorId, c.Owner) << c.What;
            EXPECT_NEAR(inside->PenetrationDepth, -expected.Distance * 100.f, 0.01f) << c.What;
            EXPECT_LT(FVector::Dist(inside->ImpactNormal, FVector(expected.Normal.x(), expected.Normal.y(), expected.Normal.z())), 1e-3f) << c.What;
            EXPECT_LT(FVector::Dist(inside->ImpactPoint, FVector(expected.Point.x(), expected.Point.y(), expected.Point.z()) * 100.f), 0.05f)
                << c.What;
        }
        Scene.DestroyBody(walker);
    }
}

// Boxes added one after another along a line make a lopsided broadphase tree, far deeper than a
// balanced one: a sweep anywhere along the row still meets the box below it, as Bullet's does.
TEST_F(SweepAgreementTest, SweepsAlongALongRowOfBoxesMeetTheBoxBelow)
{
    constexpr int32 NumBoxes = 1500;
    for (int32 i = 0; i < NumBoxes; ++i) AddBox(FVector(30.f * i, 0, 0), FVector(10, 10, 10), 0.f);
    Scene.Tick(1.f / 30.f);

    for (const int32 below : {0, 1, 700, NumBoxes - 2, NumBoxes - 1})
    {
        const FVector start(30.f * below, 0, 150);
        const FVector end(30.f * below, 0, 0);
        const FReferenceHit expected = ReferenceSweep(start, end, 34.f * 0.2f, 88.f * 0.2f);
        ASSERT_EQ(expected.Owner, static_cast<uint64>(below + 1)) << "Bullet's own sweep onto box " << below;
        FHitResult hit;
        ASSERT_TRUE(Scene.SweepSingleByChannel(hit, start, end, FQuat::Identity, ECC_Pawn, FCollisionShape::MakeCapsule(34.f * 0.2f, 88.f * 0.2f)))
            << below;
        EXPECT_EQ(hit.OwnerActorId, expected.Owner) << below;
        EXPECT_NEAR(hit.Time, expected.Fraction, 1e-4f) << below;
    }
}
}
