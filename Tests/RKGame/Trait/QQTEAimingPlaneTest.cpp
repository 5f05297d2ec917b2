// The struggle's aiming plane (plane and world points, the aim, the pull point) and its random draws.
#include "Core/Math/RotationMatrix.h"
#include "Trait/QQTEAimingPlane.h"
#include "Trait/QQTERandom.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// An eye at the origin looking along +X at a target 100 ahead; the camera slightly turned.
FQQTEAimingPlane MakeTestPlane(const FRotator& camera = FRotator(10.0f, 20.0f, 5.0f))
{
    const FVector eye(0.0f, 0.0f, 0.0f);
    const FVector centre = FQQTEAimingPlane::GetTargetCentre(FVector(300.0f, 0.0f, 0.0f), eye, 100.0f);
    return FQQTEAimingPlane::Make(centre, eye, camera);
}
}  // namespace

TEST(QQTEAimingPlaneTest, TheCentreSitsAtTheDistanceFromTheEyeOrOnTheSocket)
{
    const FVector eye(10.0f, 0.0f, 50.0f);
    const FVector socket(10.0f, 400.0f, 50.0f);
    EXPECT_TRUE(FQQTEAimingPlane::GetTargetCentre(socket, eye, 75.0f).Equals(FVector(10.0f, 75.0f, 50.0f), 1e-3f));
    EXPECT_EQ(FQQTEAimingPlane::GetTargetCentre(socket, eye, 0.0f), socket);

    const FQQTEAimingPlane plane = FQQTEAimingPlane::Make(FVector(100.0f, 0.0f, 0.0f), FVector::ZeroVector, FRotator(0.0f, 30.0f, 0.0f));
    EXPECT_TRUE(plane.m_normal.Equals(FVector::ForwardVector, 1e-5f)) << "the normal faces from the eye to the centre";
    const FRotationMatrix camera(FRotator(0.0f, 30.0f, 0.0f));
    EXPECT_TRUE(plane.m_right.Equals(camera.GetScaledAxis(EAxis::Y), 1e-5f));
    EXPECT_TRUE(plane.m_up.Equals(camera.GetScaledAxis(EAxis::Z), 1e-5f));
    // a centre on the eye itself faces the camera's forward axis
    const FQQTEAimingPlane onEye = FQQTEAimingPlane::Make(FVector::ZeroVector, FVector::ZeroVector, FRotator(0.0f, 90.0f, 0.0f));
    EXPECT_TRUE(onEye.m_normal.Equals(FVector::RightVector, 1e-5f));
}

TEST(QQTEAimingPlaneTest, PlanePointsAndPolarPointsRoundTrip)
{
    const FQQTEAimingPlane plane = MakeTestPlane();
    for (const FVector2D point : {FVector2D(1.0f, 0.0f), FVector2D(-1.0f, 0.0f), FVector2D(0.0f, 1.0f), FVector2D(0.0f, -1.0f), FVector2D(12.5f, -7.0f)})
    {
        SCOPED_TRACE(testing::Message() << point.X << ", " << point.Y);
        EXPECT_TRUE(plane.WorldToPlane(plane.PlaneToWorld(point)).Equals(point, 0.01f));
    }
    for (const float angle : {-170.0f, -100.0f, -20.0f, 0.0f, 20.0f, 100.0f, 170.0f})
    {
        SCOPED_TRACE(angle);
        const FVector2D offset = plane.WorldToPlane(plane.GetPullPoint(50.0f, angle));
        EXPECT_NEAR(offset.Size(), 50.0f, 0.01f);
        EXPECT_NEAR(FMath::RadiansToDegrees(FMath::Atan2(offset.Y, offset.X)), angle, 0.01f);
    }
    // angles out of range wrap: 190 degrees is -170, 540 is 180
    EXPECT_TRUE(plane.GetPullPoint(20.0f, 190.0f).Equals(plane.GetPullPoint(20.0f, -170.0f), 1e-3f));
    EXPECT_TRUE(plane.GetPullPoint(20.0f, 540.0f).Equals(plane.PlaneToWorld(FVector2D(-20.0f, 0.0f)), 1e-3f));
    EXPECT_FLOAT_EQ(FQQTEAimingPlane::WrapAngle(-180.0f), 180.0f);
    EXPECT_FLOAT_EQ(FQQTEAimingPlane::WrapAngle(270.0f), -90.0f);
}

TEST(QQTEAimingPlaneTest, TheAimIsWhereTheViewMeetsThePlane)
{
    const FQQTEAimingPlane plane = MakeTestPlane(FRotator::ZeroRotator);
    // looking at the centre: no offset
    EXPECT_TRUE(plane.WorldToPlane(plane.GetAimPoint(FVector::ZeroVector, FVector::ForwardVector)).Equals(FVector2D::ZeroVector, 1e-3f));
    // 45 degrees to the right meets the plane 100 to the right, 45 up 100 up
    const FVector2D right = plane.WorldToPlane(plane.GetAimPoint(FVector::ZeroVector, FVector(1.0f, 1.0f, 0.0f).GetSafeNormal()));
    EXPECT_TRUE(right.Equals(FVector2D(100.0f, 0.0f), 1e-2f)) << right.X << ", " << right.Y;
    const FVector2D up = plane.WorldToPlane(plane.GetAimPoint(FVector::ZeroVector, FVector(1.0f, 0.0f, 1.0f).GetSafeNormal()));
    EXPECT_TRUE(up.Equals(FVector2D(0.0f, 100.0f), 1e-2f)) << up.X << ", " << up.Y;
    // along the plane the view meets it nowhere: far out, off any target, and a number all the same
    const FVector along = plane.GetAimPoint(FVector::ZeroVector, FVector::RightVector);
    EXPECT_FALSE(along.ContainsNaN());
    EXPECT_GT(plane.WorldToPlane(along).X, 1000.0f);
    EXPECT_NEAR(FVector::DotProduct(along - plane.m_centre, plane.m_normal), 0.0f, 1.0f);
}

TEST(QQTEAimingPlaneTest, TheDrawsFollowTheProcessGeneratorsFormulas)
{
    // the same seed gives the same numbers, so each draw can be checked against its formula
    auto drawsAfter = [](int32 seed, int32 count) {
        FMath::RandInit(seed);
        TArray<int32> k;
        for (int32 i = 0; i < count; ++i) k.Add(FMath::Rand());
        return k;
    };
    const TArray<int32> k = drawsAfter(77, 300);
    FMath::RandInit(77);
    std::set<int32> steps;
    std::set<float> signs;
    for (int32 i = 0; i < k.Num(); i += 3)
    {
        EXPECT_FLOAT_EQ(FQQTERandom::Uniform(2.5f, 5.0f), 2.5f + 2.5f * static_cast<float>(k[i]) / 32767.0f);
        EXPECT_EQ(FQQTERandom::Sign(), k[i + 1] >= 16384 ? -1.0f : 1.0f);
        const int32 step = FQQTERandom::Step();
        EXPECT_EQ(step, (3 * k[i + 2]) / 32768 - 1);
        steps.insert(step);
        signs.insert(k[i + 1] >= 16384 ? -1.0f : 1.0f);
    }
    EXPECT_EQ(steps, (std::set<int32>{-1, 0, 1}));
    EXPECT_EQ(signs.size(), 2u);
    FMath::ResetRandForTests();
}
