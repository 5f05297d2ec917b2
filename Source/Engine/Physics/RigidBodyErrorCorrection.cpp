/*
 * Registers the correction settings with reflection and pulls a body towards a received state in a
 * single pass. ApplyRigidBodyState refuses a missing body or a bad quaternion before it writes
 * anything to the scene. It then reads the current pose and velocity, works out a linear and an
 * angular fix from them, and only afterwards writes transform, velocities and sleep state. It
 * keeps nothing between calls, so each call measures the remaining gap afresh.
 */
#include "Physics/RigidBodyErrorCorrection.h"

#include "Physics/PhysScene.h"
#include "Physics/PhysicsLog.h"

IMPLEMENT_STRUCT(FRigidBodyErrorCorrection, "/Script/Engine")

void FRigidBodyErrorCorrection::DeclareReflection(FClassBuilder& c)
{
    c.Property("LinearDeltaThresholdSq", &FRigidBodyErrorCorrection::LinearDeltaThresholdSq);
    c.Property("LinearInterpAlpha", &FRigidBodyErrorCorrection::LinearInterpAlpha);
    c.Property("LinearRecipFixTime", &FRigidBodyErrorCorrection::LinearRecipFixTime);
    c.Property("AngularDeltaThreshold", &FRigidBodyErrorCorrection::AngularDeltaThreshold);
    c.Property("AngularInterpAlpha", &FRigidBodyErrorCorrection::AngularInterpAlpha);
    c.Property("AngularRecipFixTime", &FRigidBodyErrorCorrection::AngularRecipFixTime);
    c.Property("BodySpeedThresholdSq", &FRigidBodyErrorCorrection::BodySpeedThresholdSq);
}

bool UE::Physics::ApplyRigidBodyState(FPhysScene& scene, FPhysicsBodyHandle body, const FRigidBodyState& target, const FRigidBodyErrorCorrection& fix,
                                      const FString& ownerName)
{
    if (!scene.IsValidBody(body)) return false;
    const FQuat q = target.Quaternion;
    const float sizeSq = q.SizeSquared();
    if (sizeSq < 0.0001f)
    {
        UE_LOG(LogPhysics, Warning, "Invalid zero quaternion set for body. (%s)", *ownerName);
        return false;
    }
    // The tolerance applies to the squared length, so a length of 1.0001 (squared about 1.0002) is
    // already refused.
    if (FMath::Abs(sizeSq - 1.0f) > 0.0001f)
    {
        UE_LOG(LogPhysics, Warning, "Quaternion (%f %f %f %f) with non-unit magnitude detected. (%s)", q.X, q.Y, q.Z, q.W, *ownerName);
        return false;
    }
    const FTransform current = scene.GetBodyTransform(body);
    const FVector currentLinVel = scene.GetLinearVelocity(body);

    // position: a fix velocity closes a small gap within LinearRecipFixTime; LinearInterpAlpha plays no part
    const FVector delta = target.Position - current.GetLocation();
    // With the default settings a gap of 2 on a moving body (4 < 5) gives a fix velocity of 2,
    // while a gap of 3 (9) snaps. A body slower than about 0.45 snaps whatever the gap.
    const bool bSnap = delta.SizeSquared() >= fix.LinearDeltaThresholdSq || currentLinVel.SizeSquared() < fix.BodySpeedThresholdSq;
    const FVector linearFix = bSnap ? FVector::ZeroVector : delta * fix.LinearRecipFixTime;

    // orientation: turned towards the target only while it is near; set only with a snap
    FQuat deltaQ = q * current.GetRotation().Inverse();
    if (deltaQ.W < 0.0f) deltaQ = FQuat(-deltaQ.X, -deltaQ.Y, -deltaQ.Z, -deltaQ.W);  // the short way round
    FVector axis;
    float angle;
    deltaQ.ToAxisAndAngle(axis, angle);
    if (angle > PI) angle -= 2.0f * PI;
    // So small a turn has no dependable axis. Any unit axis will do, because the angle that scales
    // it is almost zero.
    if (FMath::Abs(angle) < 1e-6f) axis = FVector(1, 0, 0);
    FVector angularFixDeg = FVector::ZeroVector;
    if (FMath::Abs(angle) < fix.AngularDeltaThreshold)
    {
        // With the defaults, 0.1 rad is 5.73 degrees, times 0.9 and 1.0, so about 5.16 degrees per
        // second.
        angularFixDeg = axis * FMath::RadiansToDegrees(angle) * (1.0f - fix.AngularInterpAlpha) * fix.AngularRecipFixTime;
    }

    if (bSnap) scene.SetBodyTransform(body, FTransform(q, target.Position), ETeleportType::TeleportPhysics);
    scene.SetLinearVelocity(body, target.LinVel + linearFix);
    const FVector angularDeg = target.AngVel + angularFixDeg;
    scene.SetAngularVelocityInRadians(
        body, FVector(FMath::DegreesToRadians(angularDeg.X), FMath::DegreesToRadians(angularDeg.Y), FMath::DegreesToRadians(angularDeg.Z)));
    if (!scene.IsAwake(body)) scene.WakeUp(body);
    else if (target.bSleeping && linearFix.SizeSquared() < 0.0001f && angularFixDeg.SizeSquared() < 0.0001f) scene.PutToSleep(body);
    return true;
}
