/*
 * Places burn decals around the point where a fire struck, in one pass started by ProcessSpawning.
 * ProbeSurface first averages the surroundings into a position, normal and size, and without a
 * result nothing else happens. The actor is then turned to the surface, which must come before
 * GetSidewaysShift and the wall fire effect because both read the actor's rotation. From there
 * m_spawnNormal picks one of two paths: a wall with the floor and ceiling near it, or a floor with
 * a wall found by a fan of traces.
 */
#include "Actor/QFireDecalSpawnerActor.h"

#include "Actor/QFireActor.h"
#include "Actor/QSurfaceProbe.h"
#include "Core/Math/RotationMatrix.h"
#include "Engine/World.h"
#include "FireManager/QDecalManager.h"
#include "Physics/CollisionQueryParams.h"
#include "Physics/PhysicalMaterial.h"

IMPLEMENT_CLASS(AQFireDecalSpawnerActor, "/Script/RKGame", CLASS_None)

namespace
{
constexpr float SteepNormalZ = 0.3f;         // surfaces with a normal below this are walls
constexpr float DecalSurfaceBurnTime = 10.0f;
constexpr float WallFireSurfaceBurnTime = 10.0f;

// The rotation whose X axis lies along x and whose Z axis lies along the unit part of z across x.
FRotator RotationXAlongZAcross(const FVector& x, const FVector& z)
{
    // Takes the part of z along x away, which holds for a unit x: x = (0,0,1) and z = (3,0,4)
    // leave (3,0,0).
    const FVector across = z - x * (z | x);
    return FRotationMatrix::MakeFromXZ(x, QUnitOrSelf(across)).Rotator();
}
}

void AQFireDecalSpawnerActor::DeclareReflection(FClassBuilder& c)
{
    const EPropertyFlags flags = CPF_Edit | CPF_BlueprintVisible;
    c.Property("m_spawnNormal", &AQFireDecalSpawnerActor::m_spawnNormal, flags);
    c.Property("m_momentum", &AQFireDecalSpawnerActor::m_momentum, flags);
    c.Property("m_spawnActor", &AQFireDecalSpawnerActor::m_spawnActor, flags);
    c.Property("m_groundToWallTraceArcRange", &AQFireDecalSpawnerActor::m_groundToWallTraceArcRange, flags);
    c.Property("m_physicalMaterial", &AQFireDecalSpawnerActor::m_physicalMaterial, flags);
    c.Function("ProcessSpawning", &AQFireDecalSpawnerActor::ProcessSpawning, FUNC_BlueprintCallable);
}

AQFireDecalSpawnerActor::AQFireDecalSpawnerActor(const FObjectInitializer& init) : Super(init)
{
    RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
}

bool AQFireDecalSpawnerActor::Trace(FHitResult& outHit, const FVector& from, const FVector& to, ECollisionChannel channel) const
{
    const UWorld* world = GetWorld();
    return world && world->LineTraceSingleByChannel(outHit, from, to, channel, FCollisionQueryParams(FName("FireDecalTrace"), true, this));
}

// Leaves outProbe untouched when it returns false. The ring of traces decides that; the column
// along the frame's Z axis only adds to a probe that already has hits.
bool AQFireDecalSpawnerActor::ProbeSurface(FSurfaceProbe& outProbe) const
{
    const FVector n = m_spawnNormal;
    const FVector l = GetActorLocation();
    const FVector start = l + n * 10.0f;
    const FRotationMatrix frame(n.Rotation());
    const FVector axisY = frame.GetScaledAxis(EAxis::Y), axisZ = frame.GetScaledAxis(EAxis::Z);
    FQSurfaceProbeSum probe;
    float deviation = 0.0f;
    for (int32 j = 0; j < 20; ++j)
    {
        const float angle = 17.0f * j;
        const FVector from = l + n * 30.0f + (axisY * FMath::Cos(angle) + axisZ * FMath::Sin(angle)) * 40.0f;
        FHitResult hit;
        if (!Trace(hit, from, from - n * 60.0f, ECC_WorldDynamic)) continue;
        probe.AddRingHit(hit, from);
        deviation += FMath::Abs(n.X - hit.ImpactNormal.X) + FMath::Abs(n.Y - hit.ImpactNormal.Y);
    }
    if (!probe.HasRingHits()) return false;
    for (int32 k = 1; k <= 6; ++k)
    {
        const FVector from = start + axisZ * (25.0f * k) + n * 50.0f;
        FHitResult hit;
        if (Trace(hit, from, from - n * 90.0f, ECC_WorldDynamic)) probe.AddColumnHit(hit, from);
    }
    // The deviation is a sum over the ring hits, not an average, and leaves Z out. On uneven
    // ground, such as 20 hits that are each off by 0.12 (2.4 in total), the spawn normal is used
    // instead of the average.
    outProbe.m_normal = deviation >= 2.0f ? n : probe.AverageNormal();
    outProbe.m_size = probe.Size();
    outProbe.m_position = probe.Position(l, n);
    return true;
}

// Steps 30 units sideways, then looks back 50 units towards the surface to learn whether it
// continues there. The turn is about the world's Z axis, so a vertical normal stays as it is and
// both traces run along it.
bool AQFireDecalSpawnerActor::ProbeSide(float turnDegrees) const
{
    const FVector start = GetActorLocation() + m_spawnNormal * 10.0f;
    const FVector end = start + FRotator(0, turnDegrees, 0).RotateVector(m_spawnNormal) * 30.0f;
    FHitResult hit;
    if (Trace(hit, start, end, ECC_WorldDynamic)) return true;
    return !Trace(hit, end, end - m_spawnNormal * 50.0f, ECC_WorldDynamic);
}

FVector AQFireDecalSpawnerActor::GetSidewaysShift() const
{
    // none for a spawner upright or upside down (roll 0 or 180), 45 for one on its side (90 or 270)
    float roll = FMath::Fmod(GetActorRotation().Roll, 360.0f);
    // Fmod keeps the sign, so a roll of -90 becomes 270 here. That gives length 45 and side -1:
    // for a normal of (1,0,0) the shift is (0,-45,0).
    if (roll < 0.0f) roll += 360.0f;
    const float length = 45.0f * FMath::Abs(FMath::Sin(FMath::DegreesToRadians(roll)));
    const float side = roll > 180.0f ? -1.0f : 1.0f;
    return FRotator(0, 90, 0).RotateVector(m_spawnNormal) * (length * side);
}

// Does nothing without a manager or with a class that is null or no actor, so ProcessSpawning can
// pass its optional classes on unchecked.
void AQFireDecalSpawnerActor::PlaceDecal(UQDecalManager* decals, UClass* decalClass, float size, const FVector& location,
                                         const FRotator& rotation, const FVector& scale) const
{
    if (!decals || !decalClass || !decalClass->IsChildOf(AActor::StaticClass())) return;
    decals->SpawnDecal(decalClass, size, DecalSurfaceBurnTime, location, rotation, scale);
}

void AQFireDecalSpawnerActor::ProcessSpawning(UClass* wallFireEffect, UClass* wallDecal, UClass* groundDecal, UClass* ceilingDecal)
{
    UWorld* world = GetWorld();
    if (!world) return;
    const FVector n = m_spawnNormal;
    const FVector l = GetActorLocation();
    const FVector start = l + n * 10.0f;
    FSurfaceProbe probe;
    if (!ProbeSurface(probe)) return;

    // X points out of the surface and Z against the momentum, as far as that lies in the surface.
    SetActorRotation(RotationXAlongZAcross(probe.m_normal, -m_momentum));
    const bool wallBeside = ProbeSide(90.0f) || ProbeSide(-90.0f);
    UQDecalManager* decals = UQDecalManager::FindFireDecalManager(this);

    // The given normal decides, not the probed one. Ceilings have a negative Z and take this path
    // too.
    if (n.Z < SteepNormalZ)
    {
        const FVector shift = GetSidewaysShift();
        FRotator wallRotation = GetActorRotation();
        wallRotation.Roll = 0.0f;
        PlaceDecal(decals, wallDecal, probe.m_size, probe.m_position + (wallBeside ? shift : FVector::ZeroVector), wallRotation,
                   wallBeside ? FVector(1.0f, 1.2f, 1.0f) : FVector(1.0f, 0.5f, 0.5f));
        FHitResult floor;
        const FVector floorStart = start + shift;
        // The start is shifted even without a wall beside. A floor nearer than 17 units gets no
        // decal of its own.
        if (Trace(floor, floorStart, floorStart - FVector(0, 0, 80), ECC_WorldStatic) && (floor.ImpactPoint - floorStart).Size() >= 17.0f)
        {
            const FVector normal = floor.ImpactNormal;
            PlaceDecal(decals, groundDecal, probe.m_size, floor.ImpactPoint + normal * 0.2f, normal.Rotation(), FVector(1, 1, 1));
        }
        FHitResult ceiling;
        if (wallBeside && Trace(ceiling, floorStart, floorStart + FVector(0, 0, 200), ECC_WorldStatic))
        {
            const float d = (ceiling.ImpactPoint - floorStart).Size();
            // The decal shrinks with distance: 90 units give 1, 25 give 1.5. The 200-unit trace
            // keeps the scale above zero.
            const float scale = (220.0f - d) / 130.0f;
            PlaceDecal(decals, ceilingDecal, probe.m_size, ceiling.ImpactPoint, FVector(ceiling.ImpactNormal).Rotation(), FVector(scale, scale, scale));
        }
        if (wallFireEffect && wallFireEffect->IsChildOf(AActor::StaticClass()))
        {
            const FTransform transform(GetActorRotation(), l);
            // Spawning is deferred so that the fire's fields are set before FinishSpawning
            // completes it. Effects of other classes are finished as well, just without these
            // settings.
            AActor* effect = world->SpawnActorDeferred<AActor>(wallFireEffect, transform);
            if (AQFireActor* fire = Cast<AQFireActor>(effect))
            {
                fire->m_surfaceBurnTime = WallFireSurfaceBurnTime;
                fire->m_isBigFire = wallBeside;
            }
            if (effect) effect->FinishSpawning(transform);
        }
        return;
    }

    PlaceDecal(decals, groundDecal, probe.m_size, probe.m_position, probe.m_normal.Rotation(), FVector(1, 1, 1));
    // a wall the fire runs into: fan out along the momentum
    const FRotator across = FRotator(0, -90, 0).RotateVector(n).Rotation();
    const FVector m = QUnitOrSelf(m_momentum);
    // Only the level part of the momentum counts, so a steep one reaches less far: (0.6, 0, -0.8)
    // gives 48 units.
    const FVector v = FVector(m.X, m.Y, 0.0f) * 80.0f;
    FVector pointSum = FVector::ZeroVector, normalSum = FVector::ZeroVector;
    int32 hits = 0;
    for (int32 j = 0; j <= 8; ++j)
    {
        const FVector from = l + n * 15.0f;
        // Nine yaw offsets in steps of 30 degrees: a range of 120 runs from 120 down to -120.
        const FVector to = from + FRotator(across.Pitch, across.Yaw + m_groundToWallTraceArcRange - 30.0f * j, 0.0f).RotateVector(v);
        FHitResult hit;
        if (!Trace(hit, from, to, ECC_WorldStatic)) continue;
        pointSum += hit.ImpactPoint;
        normalSum += hit.ImpactNormal;
        ++hits;
    }
    if (hits == 0) return;
    const FVector secondNormal = normalSum / static_cast<float>(hits);
    // An average normal this steep up means the fan met more ground or a slope, not a wall.
    if (secondNormal.Z >= SteepNormalZ) return;
    const FVector secondPosition = pointSum / static_cast<float>(hits) + FVector(0, 0, 40);
    FRotator wallRotation = RotationXAlongZAcross(probe.m_normal, -secondNormal);
    wallRotation.Yaw += 90.0f;
    wallRotation.Roll = 0.0f;
    PlaceDecal(decals, wallDecal, probe.m_size, secondPosition, wallRotation, FVector(1, 1, 1));
}
