// The shape sweeps work out a moving shape's box once, where it stands turned but at the origin, and
// move that box to both ends of the sweep. That only holds while Bullet's box of these shapes placed
// anywhere is, to the bit, their box at the origin moved there; a Bullet that rounds otherwise fails here.
// The capsule box the queries inline must also be the library's own.
#include <btBulletCollisionCommon.h>

#include "Physics/ShapeBounds.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ShapeBoundsTestCases
{
struct FShapeCase
{
    const char* Name;
    std::shared_ptr<btConvexShape> Shape;
};

std::vector<FShapeCase> MovingShapes()
{
    auto box = std::make_shared<btBoxShape>(btVector3(0.3f, 0.45f, 0.9f));
    box->setMargin(0.04f);  // the scene's box margin
    return {
        {"walker capsule", std::make_shared<btCapsuleShapeZ>(0.34f, 1.08f)},
        {"thin floor-check capsule", std::make_shared<btCapsuleShapeZ>(0.1873f, 0.0117f)},
        {"sphere", std::make_shared<btSphereShape>(0.217f)},
        {"box", box},
    };
}

std::vector<btTransform> Places()
{
    const btQuaternion turns[] = {
        btQuaternion::getIdentity(),
        btQuaternion(btVector3(0, 0, 1), 0.7f),
        btQuaternion(btVector3(1, 0.3f, 0.2f).normalized(), 1.3f),
        btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI),
    };
    const btVector3 origins[] = {
        btVector3(0, 0, 0),
        btVector3(12.345f, -67.891f, 0.9237f),
        btVector3(-1234.56f, 987.654f, -31.4159f),
        btVector3(0.001f, -0.003f, 20000.7f),
        btVector3(-0.f, 1e-7f, -1e-3f),
    };
    std::vector<btTransform> places;
    for (const btQuaternion& turn : turns)
        for (const btVector3& origin : origins) places.emplace_back(turn, origin);
    return places;
}

TEST(ShapeBoundsTest, APlacedShapesBoxIsItsBoxAtTheOriginMovedThereBitForBit)
{
    for (const FShapeCase& shape : MovingShapes())
    {
        for (const btTransform& place : Places())
        {
            btVector3 atOriginMin, atOriginMax, placedMin, placedMax;
            shape.Shape->getAabb(btTransform(place.getBasis(), btVector3(0, 0, 0)), atOriginMin, atOriginMax);
            shape.Shape->getAabb(place, placedMin, placedMax);
            const btVector3 movedMin = place.getOrigin() + atOriginMin;
            const btVector3 movedMax = place.getOrigin() + atOriginMax;
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_EQ(placedMin[axis], movedMin[axis]) << shape.Name << " axis " << axis << " at " << place.getOrigin().x();
                EXPECT_EQ(placedMax[axis], movedMax[axis]) << shape.Name << " axis " << axis << " at " << place.getOrigin().x();
            }
        }
    }
}
}  // namespace ShapeBoundsTestCases

namespace ShapeBoundsTestCases
{
// The library's own getAabb, through a pointer the compiler cannot see the type behind.
void LibraryAabb(const btCollisionShape* shape, const btTransform& place, btVector3& outMin, btVector3& outMax)
{
    asm volatile("" : "+r"(shape));
    shape->getAabb(place, outMin, outMax);
}

TEST(ShapeBoundsTest, ACapsulesInlinedBoxIsTheLibrarysBitForBit)
{
    const std::shared_ptr<btCapsuleShape> capsules[] = {
        std::make_shared<btCapsuleShapeZ>(0.34f, 1.08f),
        std::make_shared<btCapsuleShapeZ>(0.1873f, 0.0117f),
        std::make_shared<btCapsuleShape>(0.25f, 0.8f),
        std::make_shared<btCapsuleShapeX>(0.12f, 0.33f),
    };
    std::vector<btTransform> places = Places();
    // yaw-only turns, as walkers stand
    for (int step = 0; step < 64; ++step)
        places.emplace_back(btQuaternion(btVector3(0, 0, 1), step * 0.1037f), btVector3(step * 3.71f - 100.f, 55.5f - step * 1.9f, step * 0.013f));
    for (const std::shared_ptr<btCapsuleShape>& capsule : capsules)
    {
        for (const btTransform& place : places)
        {
            btVector3 inlinedMin, inlinedMax, libraryMin, libraryMax;
            PhysSceneQuery::ShapeAabb(*capsule, place, inlinedMin, inlinedMax);
            LibraryAabb(capsule.get(), place, libraryMin, libraryMax);
            for (int axis = 0; axis < 3; ++axis)
            {
                EXPECT_EQ(inlinedMin[axis], libraryMin[axis]) << "axis " << axis << " at " << place.getOrigin().x();
                EXPECT_EQ(inlinedMax[axis], libraryMax[axis]) << "axis " << axis << " at " << place.getOrigin().x();
            }
        }
    }
}
}  // namespace ShapeBoundsTestCases
