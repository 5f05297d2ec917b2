// The vehicle's camera and what its occupants see of the drive: smoothed speed, the driver's view
// turning toward the driving direction, and the two driving achievements.
#include "Vehicle/QVehicle.h"

#include "Engine/SceneComponent.h"
#include "CoreGame/QGameDebugFlags.h"
#include "Debug/DrawDebugHelpers.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "GameFramework/MinimalViewInfo.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/CollisionShape.h"
#include "PlayerController/QPlayerController.h"
#include "Statistics/Achievements/QAchievementsSystem.h"
#include "Vehicle/QVehicleMovementComponent.h"

namespace QVehicleCamera
{
// Serves as the shortest smoothing time, the shortest step, the snap-to-zero limit of SmoothValue
// and the floor of the view's turning speed.
constexpr float MinTime = 0.0001f;
const FName CruiserId("Cruiser");
const FName LittleThingsId("TheLittleThings");
// Counted in seconds, since the tick adds deltaSeconds: 300 is five minutes of driving without
// dropping to idle.
constexpr float CruiserLimit = 300.0f;
// Counted in kills, one per OnKilledWithVehicle call that passes its checks.
constexpr float LittleThingsLimit = 5.0f;
constexpr float SweepHalfSize = 12.0f;

// k and the omega for a step; false when the value must not move (a zero step).
float DampingFactor(float smoothTime, float deltaTime, float& omega)
{
    // The division needs a smoothTime above zero, so both callers return early below MinTime. The
    // polynomial approximates exp(x) and stays stable for long steps. With smoothTime 0.2 and
    // deltaTime 0.1, omega is 10, x is 1 and k is 1 / 2.715, about 0.368.
    omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

// One step of a critically damped spring. The difference is current minus target, and the caller
// keeps velocity between steps.
float SmoothAxis(float difference, float target, float& velocity, float omega, float k, float deltaTime)
{
    // m has to be taken from the old velocity, before the next line overwrites it. Going from 0 to
    // 10 at rest with omega 10, k 0.368 and a step of 0.1, m is -10, the new velocity is 36.8 and
    // the result is 10 - 20 * 0.368, about 2.6.
    const float m = (velocity + omega * difference) * deltaTime;
    velocity = (velocity - omega * m) * k;
    return target + (difference + m) * k;
}
}  // namespace QVehicleCamera

void AQVehicle::DeclareCameraReflection(FClassBuilder& c)
{
    using T = AQVehicle;
    c.Property("m_cameraRotationCenterOffset", &T::m_cameraRotationCenterOffset, CPF_Edit);
    c.Property("m_cameraOffsetDistance", &T::m_cameraOffsetDistance, CPF_Edit);
    c.Property("m_cameraOffsetHeight", &T::m_cameraOffsetHeight, CPF_Edit);
    c.Property("m_cameraPitchAngle", &T::m_cameraPitchAngle, CPF_Edit);
    c.Property("m_camOffsetDistSmoothing", &T::m_camOffsetDistSmoothing, CPF_Edit);
    c.Property("m_fixedCamRotation", &T::m_fixedCamRotation, CPF_Edit);
    c.Property("m_camInterpSpeed", &T::m_camInterpSpeed, CPF_Edit);
    c.Property("m_firstPersonCam", &T::m_firstPersonCam, CPF_Edit);
    c.Property("m_smoothedVelocitySmoothingValue", &T::m_smoothedVelocitySmoothingValue, CPF_Edit);
    c.Property("m_smoothedCamRotationSmoothingValue", &T::m_smoothedCamRotationSmoothingValue, CPF_Edit);
    c.Property("m_smoothedCamRotationSmoothingValueIdle", &T::m_smoothedCamRotationSmoothingValueIdle, CPF_Edit);
    c.Property("m_idleSpeedThreshold", &T::m_idleSpeedThreshold, CPF_Edit);
    c.Function("OnKilledWithVehicle", &T::OnKilledWithVehicle, FUNC_BlueprintCallable);
}

float AQVehicle::SmoothValue(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    using namespace QVehicleCamera;
    // No smoothing wanted, or a negative time: jump to the target and leave velocity as it is.
    if (smoothTime < MinTime) return target;
    if (deltaTime < MinTime) return current;
    float omega = 0.0f;
    const float k = DampingFactor(smoothTime, deltaTime, omega);
    const float result = SmoothAxis(current - target, target, velocity, omega, k, deltaTime);
    // a vehicle at rest reads exactly 0, not a residue
    return FMath::Abs(result) < MinTime ? 0.0f : result;
}

FRotator AQVehicle::SmoothRotation(const FRotator& current, const FRotator& target, FRotator& velocity, float smoothTime, float deltaTime)
{
    using namespace QVehicleCamera;
    if (smoothTime < MinTime) return target;
    if (deltaTime < MinTime) return current;
    float omega = 0.0f;
    const float k = DampingFactor(smoothTime, deltaTime, omega);
    FRotator result;
    // The normalised difference makes each axis turn the short way round. From yaw 170 to -170 the
    // raw difference of 340 becomes -20, so the step runs from -190 up to -170. The result can
    // therefore lie outside -180 to 180, which the next call's normalising absorbs.
    result.Pitch = SmoothAxis(FRotator::NormalizeAxis(current.Pitch - target.Pitch), target.Pitch, velocity.Pitch, omega, k, deltaTime);
    result.Yaw = SmoothAxis(FRotator::NormalizeAxis(current.Yaw - target.Yaw), target.Yaw, velocity.Yaw, omega, k, deltaTime);
    result.Roll = SmoothAxis(FRotator::NormalizeAxis(current.Roll - target.Roll), target.Roll, velocity.Roll, omega, k, deltaTime);
    return result;
}

namespace QVehicleCamera
{
// Where the camera goes behind the pivot along dir: pulled in at once by what blocks the sweep, out
// again smoothly; the distance is the vehicle's one current distance.
FVector PlaceBehindPivot(const AQVehicle& vehicle, const FVector& pivot, const FVector& dir, float deltaTime, float& distance, float& velocity)
{
    // dir is the direction of view, so the camera sits against it, looking at the pivot.
    const FVector wanted = pivot - dir * vehicle.m_cameraOffsetDistance;
    UWorld* world = vehicle.GetWorld();
    if (QGameDebugFlags::s_debugVehicle && world)
    {
        DrawDebugSphere(world, pivot, 14.0f, 15, FColor::Green, false, 0.0f);
        DrawDebugSphere(world, wanted, 12.0f, 15, FColor::Red, false, 0.0f);
    }
    FHitResult hit;
    // The vehicle is left out of the sweep, which starts at its own pivot and could otherwise be
    // blocked by its own body.
    FCollisionQueryParams params(FName("CameraTrace"), true, &vehicle);
    const bool blocked = world && world->SweepSingleByChannel(hit, pivot, wanted, FQuat::Identity, ECC_Camera,
                                                              FCollisionShape::MakeBox(FVector(SweepHalfSize)), params) &&
                         hit.bBlockingHit;
    // For a sweep, Location is the centre of the box where it touched, so the camera keeps the
    // box's half size as clearance from the surface.
    const FVector blockedAt = blocked ? static_cast<FVector>(hit.Location) : wanted;
    const float hitDistance = FVector::Dist(pivot, blockedAt);
    // Smoothing applies unless the camera is farther out than the obstacle. With an offset of 600
    // and a hit at 250, a distance of 600 drops to 250 in this call. Once the way is free the
    // target is 600 again and the distance grows from 250. While still blocked it grows no farther
    // than toward the hit.
    if (!blocked || distance <= hitDistance)
    {
        const float target = blocked ? hitDistance : vehicle.m_cameraOffsetDistance;
        distance = AQVehicle::SmoothValue(distance, target, velocity, vehicle.m_camOffsetDistSmoothing, deltaTime);
        return pivot - dir * distance;
    }
    distance = hitDistance;
    return blockedAt;
}

FVector CameraPivot(const AQVehicle& vehicle)
{
    // The centre offset is in vehicle space and turns with the body. The height is added along the
    // world's Z, so it points up even when the vehicle leans or lies on its roof.
    return vehicle.GetActorTransform().TransformPosition(vehicle.m_cameraRotationCenterOffset) + FVector(0.0f, 0.0f, vehicle.m_cameraOffsetHeight);
}
}  // namespace QVehicleCamera

void AQVehicle::CalcCamera(float deltaTime, FMinimalViewInfo& outResult)
{
    // First person takes the view rotation directly and leaves the smoothed rotation and distance
    // untouched.
    if (m_firstPersonCamera && m_firstPersonCam)
    {
        outResult.Location = m_firstPersonCam->GetComponentLocation();
        outResult.Rotation = GetViewRotation();
        return;
    }
    const FVector pivot = QVehicleCamera::CameraPivot(*this);
    // m_smoothedSpeed comes from TickDrivingPresentation. Its absolute value is used, so reversing
    // fast counts as driving.
    const float smoothTime = FMath::Abs(m_smoothedSpeed) > m_idleSpeedThreshold ? m_smoothedCamRotationSmoothingValue : m_smoothedCamRotationSmoothingValueIdle;
    m_smoothedCamRotation = SmoothRotation(m_smoothedCamRotation, GetViewRotation(), m_smoothedCamRotationVelocity, smoothTime, deltaTime);
    // Position and rotation both come from the smoothed rotation, which keeps the pivot in the
    // middle of the picture while the view lags behind.
    const FVector dir = m_smoothedCamRotation.Vector();
    outResult.Location = QVehicleCamera::PlaceBehindPivot(*this, pivot, dir, deltaTime, m_currentCamDistance, m_currentCamDistanceVelocity);
    outResult.Rotation = m_smoothedCamRotation;
}

void AQVehicle::CalcPassengerCamera(APawn* pawn, float deltaTime, FMinimalViewInfo& outResult)
{
    if (!pawn)
    {
        CalcCamera(deltaTime, outResult);
        return;
    }
    // A passenger looks around with their own unsmoothed view, but uses the same stored distance
    // as CalcCamera.
    const FRotator view = pawn->GetViewRotation();
    const FVector pivot = QVehicleCamera::CameraPivot(*this);
    outResult.Location = QVehicleCamera::PlaceBehindPivot(*this, pivot, view.Vector(), deltaTime, m_currentCamDistance, m_currentCamDistanceVelocity);
    outResult.Rotation = view;
}

void AQVehicle::ResetDrivingCamera()
{
    // Start from the present view with no leftover velocity, so the camera does not swing over
    // from where the last drive ended.
    m_smoothedCamRotation = GetViewRotation();
    m_smoothedCamRotationVelocity = FRotator::ZeroRotator;
    m_currentCamDistance = m_cameraOffsetDistance;
    m_currentCamDistanceVelocity = 0.0f;
    // Clearing the bit here skips the progress reset that the tick makes when reversing turns into
    // forward driving.
    SetStateBit(QVSB_Reversing, false);
}

void AQVehicle::TickDrivingPresentation(float deltaSeconds)
{
    using namespace QVehicleCamera;
    if (!m_simStateParams.m_currentSimulationState) return;
    const float forward = m_vehicleMovement ? m_vehicleMovement->GetForwardSpeed() : 0.0f;
    // Each step builds on the last, so one non-finite speed would stay in the smoothed value for
    // good; it is read as 0. This runs before the local-driver check, so the speed is smoothed on
    // other machines too.
    m_smoothedSpeed = SmoothValue(m_smoothedSpeed, FMath::IsFinite(forward) ? forward : 0.0f, m_smoothedSpeedVelocity, m_smoothedVelocitySmoothingValue, deltaSeconds);
    AQPlayerController* player = GetControllingPlayerController();
    // a dedicated server drives nothing locally: nothing counts there
    if (!m_isLocallyDriven || !player) return;
    // Dropping to idle speed restarts the Cruiser count and leaves the view where the player
    // turned it. The reversing bit survives, so a stop between two stretches of reversing keeps
    // that progress.
    if (FMath::Abs(m_smoothedSpeed) <= m_idleSpeedThreshold)
    {
        UQAchievementsSystem::ResetProgress(player, 0, CruiserId);
        return;
    }
    if (!QGameDebugFlags::s_debugVehicleCamera)
    {
        if (m_firstPersonCamera && m_firstPersonCam)
        {
            m_fixedCamRotation = m_firstPersonCam->GetComponentRotation();
        }
        else
        {
            const FRotator rotation = GetActorRotation();
            // Looking back turns the yaw by half a circle: 120 becomes 300, normalised to -60.
            m_fixedCamRotation.Yaw = m_lookBack ? FRotator::NormalizeAxis(rotation.Yaw + 180.0f) : rotation.Yaw;
            m_fixedCamRotation.Roll = 0.0f;
            m_fixedCamRotation.Pitch = rotation.Pitch + m_cameraPitchAngle;
        }
        // RInterpTo jumps straight to its target at a speed of zero or less, hence the floor. The
        // curve is read with the signed speed, so reversing uses its negative side.
        const float speed = m_camInterpSpeed ? FMath::Max(m_camInterpSpeed->GetFloatValue(m_smoothedSpeed), MinTime) : 10.0f;
        player->SetControlRotation(FMath::RInterpTo(GetViewRotation(), m_fixedCamRotation, deltaSeconds, speed));
    }
    if (m_smoothedSpeed < 0.0f)
    {
        SetStateBit(QVSB_Reversing, true);
    }
    else if (HasStateBit(QVSB_Reversing))
    {
        // The first tick of forward driving above idle speed after reversing ends the series of
        // kills made backwards.
        UQAchievementsSystem::ResetProgress(player, 0, LittleThingsId);
        SetStateBit(QVSB_Reversing, false);
    }
    // Reached in both directions, so reversing adds to the time as well.
    UQAchievementsSystem::IncrementProgress(player, 0, CruiserId, deltaSeconds, CruiserLimit);
}

void AQVehicle::OnKilledWithVehicle()
{
    AQPlayerController* player = GetControllingPlayerController();
    // Tests the actual forward speed, not the smoothed one: a kill counts only while the vehicle
    // is moving backwards at that moment.
    if (!m_isLocallyDriven || !player || GetForwardSpeed() >= 0.0f) return;
    UQAchievementsSystem::IncrementProgress(player, 0, QVehicleCamera::LittleThingsId, 1.0f, QVehicleCamera::LittleThingsLimit);
}
