/*
 * Wheeled vehicles are simulated here by Bullet's raycast vehicle, fed with rays from the physics
 * scene and with sizes and forces converted from centimetres to metres. Create builds a vehicle on
 * a dynamic chassis and registers it with the scene, but nothing drives it until AddVehicle puts
 * it in the Bullet world as an action. From then on a world step casts the wheel rays through
 * FWheelRaycaster, which also remembers the material under each wheel for GetWheelState. The scene
 * holds plain pointers to vehicles owned by the caller, so destruction and Detach must both take
 * them out of the telemetry, the manager and the vehicle list. Detach leaves an empty shell whose
 * calls do nothing or return zeros.
 */
#include <btBulletDynamicsCommon.h>

#include "Physics/PhysSceneImpl.h"
#include "Physics/PhysVehicle.h"

#include "Core/Math/UnrealMathUtility.h"
#include "Physics/PhysicsLog.h"

#include <cmath>
#include <vector>

using namespace PhysUnits;

namespace PhysVehicleDetail
{
// The wheels see what the chassis blocks, never the chassis itself, through the scene's own exact rays.
// Each cast also keeps the material it met for the wheel it was cast for, which a reading hands on.
class FWheelRaycaster : public btVehicleRaycaster
{
public:
    FWheelRaycaster(const FPhysScene::FImpl& scene, FPhysicsBodyHandle chassis) : m_scene(scene), m_chassis(chassis) {}

    void SetVehicle(const btRaycastVehicle* vehicle) { m_vehicle = vehicle; }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override
    {
        // The slot is cleared before anything can fail, so a wheel that leaves the ground doesn't
        // keep the material of its previous hit.
        UPhysicalMaterial** material = MaterialSlotFor(from);
        if (material) *material = nullptr;
        // The chassis is looked up by handle on every cast instead of being kept as a pointer; if
        // it is gone, the ray simply meets nothing.
        const FBodyRecord* chassis = m_scene.Find(m_chassis);
        if (!chassis) return nullptr;
        FQueryFilter filter;
        filter.Mode = FQueryFilter::ByBody;
        filter.QueryBody = &chassis->Instance;
        filter.QueryBodyIndex = static_cast<int32>(m_chassis.Index);
        filter.Params = &FCollisionQueryParams::DefaultQueryParam;
        TArray<FRawHit> hits;
        m_scene.RayCast(from, to, filter, false, hits);
        const FRawHit* nearest = nullptr;
        for (const FRawHit& hit : hits)
        {
            // The list may hold hits that don't block, so those are skipped and the smallest
            // fraction wins; of fractions 0.6 (block), 0.2 (overlap) and 0.4 (block), the hit at
            // 0.4 is taken.
            if (hit.Response == ECR_Block && (!nearest || hit.Fraction < nearest->Fraction)) nearest = &hit;
        }
        // Null tells Bullet that the wheel is in the air.
        if (!nearest) return nullptr;
        result.m_hitPointInWorld = nearest->Point;
        result.m_hitNormalInWorld = nearest->Normal;
        result.m_distFraction = nearest->Fraction;
        if (material) *material = m_scene.PhysMaterialOf(*nearest);
        // the raycast vehicle treats what it stands on as fixed ground; a body of its own keeps that true
        return &m_ground;
    }

    // What the wheel's last cast met; null for the default material or no ground.
    UPhysicalMaterial* MaterialOf(int32 wheel) const
    {
        return wheel >= 0 && wheel < static_cast<int32>(m_wheelMaterials.size()) ? m_wheelMaterials[wheel] : nullptr;
    }

private:
    // A wheel casts from its suspension mount: the wheel whose mount is nearest the ray's start.
    UPhysicalMaterial** MaterialSlotFor(const btVector3& from)
    {
        // Bullet's ray callback carries no wheel index, so the wheel has to be worked out from the
        // ray's start. Null here means no vehicle is attached, and castRay then runs without
        // recording a material.
        if (!m_vehicle || m_vehicle->getNumWheels() <= 0) return nullptr;
        // Resizing may move the storage, so the returned pointer is good only until the next call;
        // castRay uses it at once and doesn't keep it.
        m_wheelMaterials.resize(m_vehicle->getNumWheels(), nullptr);
        int32 best = 0;
        btScalar bestDistance = BT_LARGE_FLOAT;
        for (int32 i = 0; i < m_vehicle->getNumWheels(); ++i)
        {
            // Both points are in world space and Bullet starts the ray at the mount, so the right
            // wheel is at distance zero or very near it. On a tie the lower index stays.
            const btScalar distance = m_vehicle->getWheelInfo(i).m_raycastInfo.m_hardPointWS.distance2(from);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = i;
            }
        }
        return &m_wheelMaterials[best];
    }

    const FPhysScene::FImpl& m_scene;
    FPhysicsBodyHandle m_chassis;
    const btRaycastVehicle* m_vehicle = nullptr;
    std::vector<UPhysicalMaterial*> m_wheelMaterials;
    // Zero mass makes this a static body, so Bullet reads no velocity from the ground under a
    // wheel.
    btRigidBody m_ground{0.f, nullptr, nullptr};
};
}

struct FPhysVehicle::FVehicleImpl
{
    // Declared before Vehicle so that it is destroyed after it: the Bullet vehicle keeps a raw
    // pointer to its raycaster.
    std::unique_ptr<PhysVehicleDetail::FWheelRaycaster> Raycaster;
    std::unique_ptr<btRaycastVehicle> Vehicle;
    btRigidBody* Chassis = nullptr;
    btDiscreteDynamicsWorld* World = nullptr;
    // Read from the scene once, in Create. It turns brake force into impulse per step and wheel
    // rotation per step into speed, so it has to match the step the world really takes.
    float SubstepSeconds = 1.f / 60.f;
};

// Returns null, with a warning, unless the chassis is a simulating rigid body and there is at
// least one wheel. The caller owns the result.
std::unique_ptr<FPhysVehicle> FPhysVehicle::Create(FPhysScene& scene, FPhysicsBodyHandle chassis, const TArray<FPhysVehicleWheelSetup>& wheels)
{
    FBodyRecord* record = scene.m_impl->Find(chassis);
    if (!record || !record->Rigid || !record->IsDynamic())
    {
        UE_LOG(LogPhysics, Warning, "A vehicle needs a simulating chassis body; none made");
        return nullptr;
    }
    if (wheels.IsEmpty())
    {
        UE_LOG(LogPhysics, Warning, "A vehicle needs at least one wheel; none made");
        return nullptr;
    }
    std::unique_ptr<FPhysVehicle> out(new FPhysVehicle());
    out->m_scene = &scene;
    out->m_chassis = chassis;
    out->m_impl = std::make_unique<FVehicleImpl>();
    FVehicleImpl& impl = *out->m_impl;
    impl.Chassis = record->Rigid.get();
    impl.World = scene.m_impl->World.get();
    impl.SubstepSeconds = scene.GetSubstepDeltaTime();
    impl.Raycaster = std::make_unique<PhysVehicleDetail::FWheelRaycaster>(*scene.m_impl, chassis);
    // addWheel copies these values into the wheel, so one tuning object can be refilled for every
    // wheel in the loop.
    btRaycastVehicle::btVehicleTuning tuning;
    impl.Vehicle = std::make_unique<btRaycastVehicle>(tuning, impl.Chassis, impl.Raycaster.get());
    impl.Raycaster->SetVehicle(impl.Vehicle.get());
    // the engine's axes: X forward, Y right, Z up
    impl.Vehicle->setCoordinateSystem(1, 2, 0);
    // The fallback keeps the suspension force limit above zero, since a limit of zero would leave
    // the springs unable to carry anything. A 1200 kg chassis gets 2 * 1200 * 9.81 = 23544 N per
    // wheel.
    const float massKg = record->MassKg > 0.f ? record->MassKg : 1.f;
    for (const FPhysVehicleWheelSetup& wheel : wheels)
    {
        const float raise = FMath::Max(wheel.SuspensionMaxRaise, 0.f);
        const float drop = FMath::Max(wheel.SuspensionMaxDrop, 0.f);
        tuning.m_suspensionStiffness = wheel.SuspensionStiffness;
        tuning.m_suspensionCompression = wheel.SuspensionDamping;
        tuning.m_suspensionDamping = wheel.SuspensionDamping;
        // Bullet takes one travel distance for both directions, so the larger is used: a raise of
        // 8 and a drop of 12 give 12. The floor keeps some travel when both are zero.
        tuning.m_maxSuspensionTravelCm = FMath::Max(FMath::Max(raise, drop), 0.1f);  // Bullet's centimetres are our metres / 100
        tuning.m_frictionSlip = wheel.FrictionSlip;
        // room for a hard landing: each wheel may carry twice the whole chassis
        tuning.m_maxSuspensionForce = 2.f * massKg * 9.81f;
        // The mount sits above the wheel by the raise, and the same raise is the rest length
        // below, so at rest length the wheel centre lands on wheel.Position.
        const btVector3 mount = ToBt(wheel.Position + FVector(0, 0, raise));
        btWheelInfo& info = impl.Vehicle->addWheel(mount, btVector3(0, 0, -1), btVector3(0, -1, 0), raise * CmToM,
                                                   FMath::Max(wheel.Radius, 1.f) * CmToM, tuning, wheel.Position.X > 0.f);
        info.m_rollInfluence = wheel.RollInfluence;
    }
    scene.m_impl->Vehicles.Add(out.get());
    return out;
}

FPhysVehicle::~FPhysVehicle()
{
    if (m_scene)
    {
        // This must come while m_impl is still alive, because RemoveVehicle needs the Bullet
        // vehicle to take its action out of the world.
        m_scene->m_impl->ForgetTelemetryOf(this);
        m_scene->RemoveVehicle(this);
        m_scene->m_impl->Vehicles.Remove(this);
        if (m_impl && m_impl->Chassis) m_impl->Chassis->forceActivationState(ACTIVE_TAG);
    }
}

// Cuts the vehicle loose from its scene while the caller still holds it. It must run while the
// chassis body still exists, since RemoveVehicle touches that body. With m_scene null afterwards,
// the destructor leaves the scene alone.
void FPhysVehicle::Detach()
{
    if (m_scene)
    {
        m_scene->m_impl->ForgetTelemetryOf(this);
        m_scene->RemoveVehicle(this);
        m_scene->m_impl->Vehicles.Remove(this);
    }
    m_scene = nullptr;
    m_chassis.Reset();
    if (m_impl)
    {
        if (m_impl->Raycaster) m_impl->Raycaster->SetVehicle(nullptr);
        m_impl->Vehicle.reset();
        m_impl->Chassis = nullptr;
        m_impl->World = nullptr;
    }
}

FPhysScene* FPhysVehicle::GetScene() const { return m_scene; }

int32 FPhysVehicle::GetNumWheels() const { return m_impl && m_impl->Vehicle ? m_impl->Vehicle->getNumWheels() : 0; }

void FPhysVehicle::SetWheelInput(int32 wheel, float driveForce, float brakeForce, float steerAngle)
{
    if (wheel < 0 || wheel >= GetNumWheels()) return;
    // One bad number rejects the whole call, and the wheel keeps its earlier drive, brake and
    // steering.
    if (!std::isfinite(driveForce) || !std::isfinite(brakeForce) || !std::isfinite(steerAngle)) return;
    btRaycastVehicle& vehicle = *m_impl->Vehicle;
    const bool bBraking = brakeForce > 0.f;
    // Bullet's brake is the most rolling impulse a wheel may take in one step
    vehicle.setBrake(bBraking ? brakeForce * CmToM * m_impl->SubstepSeconds : 0.f, wheel);
    // Bullet ignores the brake on a wheel with a non-zero engine force, so drive is cut to zero
    // whenever the brake is on.
    vehicle.applyEngineForce(bBraking ? 0.f : driveForce * CmToM, wheel);
    vehicle.setSteeringValue(FMath::DegreesToRadians(steerAngle), wheel);
}

FPhysVehicleWheelState FPhysVehicle::GetWheelState(int32 wheel) const
{
    FPhysVehicleWheelState out;
    if (wheel < 0 || wheel >= GetNumWheels()) return out;
    const btWheelInfo& info = m_impl->Vehicle->getWheelInfo(wheel);
    out.bInContact = info.m_raycastInfo.m_isInContact;
    // Positive when the spring is shorter than at rest: rest 0.10 m and current 0.07 m give 3 cm.
    out.SuspensionOffset = (info.m_suspensionRestLength1 - info.m_raycastInfo.m_suspensionLength) * MToCm;
    out.SteerAngle = FMath::RadiansToDegrees(info.m_steering);
    out.RotationSpeed = m_impl->SubstepSeconds > 0.f ? info.m_deltaRotation / m_impl->SubstepSeconds : 0.f;
    out.SkidFactor = info.m_skidInfo;
    out.ContactPoint = FromBt(info.m_raycastInfo.m_contactPointWS);
    // In the air, the material and both slips keep their default values.
    if (!out.bInContact || !m_scene) return out;
    out.PhysMaterial = m_impl->Raycaster->MaterialOf(wheel);
    // Bullet's skid value is 1 at full grip and falls as the tyre slides, so 0.7 reads as a slip
    // of 0.3.
    out.LongSlip = 1.f - FMath::Clamp(out.SkidFactor, 0.f, 1.f);
    const FTransform frame = m_scene->GetBodyTransform(m_chassis);
    const FVector linear = m_scene->GetLinearVelocity(m_chassis);
    const FVector angular = m_scene->GetAngularVelocityInRadians(m_chassis);
    // Velocity of the chassis at the contact point: its linear part plus the part that comes from
    // turning about the body's origin.
    const FVector atWheel = linear + FVector::CrossProduct(angular, out.ContactPoint - frame.GetLocation());
    // The steering turn is applied in the chassis frame first, so slip is measured against the way
    // the wheel points.
    const FQuat heading = frame.GetRotation() * FQuat(FVector::UpVector, FMath::DegreesToRadians(out.SteerAngle));
    const float along = FVector::DotProduct(atWheel, heading.GetForwardVector());
    // The absolute value of the forward part below keeps the angle within a quarter turn either
    // way, in radians, so reversing isn't read as slip: along -300 and across 300 give about
    // 0.785.
    const float across = FVector::DotProduct(atWheel, heading.GetRightVector());
    // a wheel barely moving has no direction to slip from
    if (FMath::Abs(along) + FMath::Abs(across) > 1.f) out.LatSlip = std::atan2(across, FMath::Abs(along));
    return out;
}

FVector FPhysVehicle::GetLinearVelocity() const
{
    return m_impl && m_impl->Chassis && m_scene ? FromBt(m_impl->Chassis->getLinearVelocity()) : FVector::ZeroVector;
}

float FPhysVehicle::GetForwardSpeed() const
{
    if (!m_impl || !m_impl->Chassis || !m_scene) return 0.f;
    // Column 0 of the basis is the chassis's X axis in world space, so the speed is signed and
    // negative in reverse.
    const btVector3 forward = m_impl->Chassis->getWorldTransform().getBasis().getColumn(0);
    return m_impl->Chassis->getLinearVelocity().dot(forward) * MToCm;
}

float FPhysVehicle::GetChassisMass() const
{
    if (!m_impl || !m_impl->Chassis || !m_scene) return 0.f;
    const btScalar inv = m_impl->Chassis->getInvMass();
    // Bullet stores the inverse mass, where zero means immovable; that case reports 0 instead of
    // dividing by zero.
    return inv > 0.f ? 1.f / inv : 0.f;
}

// ---------------------------------------------------------------------------------------------
// the scene's vehicle manager

void FPhysScene::FImpl::DetachVehicles(FPhysicsBodyHandle chassis)
{
    // Detach removes the vehicle from Vehicles, so matches are gathered first and the list isn't
    // changed while it is being walked. An invalid handle matches every vehicle.
    TArray<FPhysVehicle*> gone;
    for (FPhysVehicle* vehicle : Vehicles)
    {
        if (!chassis.IsValid() || vehicle->GetChassis() == chassis) gone.Add(vehicle);
    }
    for (FPhysVehicle* vehicle : gone) vehicle->Detach();
}

void FPhysScene::FImpl::ForgetTelemetryOf(const FPhysVehicle* vehicle)
{
    if (TelemetryVehicle != vehicle) return;
    TelemetryVehicle = nullptr;
    TelemetryData.Reset();
}

void FPhysScene::AddVehicle(FPhysVehicle* vehicle)
{
    if (!vehicle || vehicle->m_scene != this || !vehicle->m_impl || !vehicle->m_impl->Vehicle) return;
    if (m_impl->ManagedVehicles.Contains(vehicle)) return;
    m_impl->ManagedVehicles.Add(vehicle);
    m_impl->World->addAction(vehicle->m_impl->Vehicle.get());
    // Wheel inputs don't wake a sleeping body, so a managed chassis is kept from falling asleep.
    vehicle->m_impl->Chassis->setActivationState(DISABLE_DEACTIVATION);
}

void FPhysScene::RemoveVehicle(FPhysVehicle* vehicle)
{
    if (!vehicle || !m_impl->ManagedVehicles.Contains(vehicle)) return;
    m_impl->ManagedVehicles.Remove(vehicle);
    if (vehicle->m_impl && vehicle->m_impl->Vehicle) m_impl->World->removeAction(vehicle->m_impl->Vehicle.get());
    // out of the manager the chassis is a plain body again, free to fall asleep
    if (vehicle->m_impl && vehicle->m_impl->Chassis) vehicle->m_impl->Chassis->forceActivationState(ACTIVE_TAG);
}

// Choosing the vehicle already being recorded keeps its samples; another one, or null, clears
// them.
void FPhysScene::SetVehicleTelemetry(const FPhysVehicle* vehicle)
{
    if (m_impl->TelemetryVehicle == vehicle) return;
    m_impl->TelemetryVehicle = vehicle;
    m_impl->TelemetryData.Reset();
}

const FPhysVehicle* FPhysScene::GetVehicleTelemetry() const { return m_impl->TelemetryVehicle; }

const TArray<TArray<float>>& FPhysScene::GetVehicleTelemetryData() const { return m_impl->TelemetryData; }

void FPhysScene::FImpl::RecordVehicleTelemetry()
{
    const FPhysVehicle* vehicle = TelemetryVehicle;
    if (!vehicle || !ManagedVehicles.Contains(const_cast<FPhysVehicle*>(vehicle))) return;
    const int32 wheels = vehicle->GetNumWheels();
    // Two channels per wheel, longitudinal slip then lateral: four wheels make eight arrays, with
    // wheel 2 at indices 4 and 5. A different wheel count starts the history afresh.
    if (TelemetryData.Num() != wheels * 2)
    {
        TelemetryData.Reset();
        TelemetryData.SetNum(wheels * 2);
    }
    for (int32 i = 0; i < wheels; ++i)
    {
        const FPhysVehicleWheelState state = vehicle->GetWheelState(i);
        for (int32 channel = 0; channel < 2; ++channel)
        {
            TArray<float>& samples = TelemetryData[i * 2 + channel];
            // A full channel drops its oldest sample first, so samples stay in time order and the
            // length stays bounded.
            if (samples.Num() >= FPhysScene::VehicleTelemetrySamples) samples.RemoveAt(0);
            samples.Add(channel == 0 ? state.LongSlip : state.LatSlip);
        }
    }
}

bool FPhysScene::HasVehicle(const FPhysVehicle* vehicle) const { return m_impl->ManagedVehicles.Contains(const_cast<FPhysVehicle*>(vehicle)); }

int32 FPhysScene::GetNumVehicles() const { return m_impl->ManagedVehicles.Num(); }
