// The server's own version of a reported hit: a trace toward the point, else the nearest bone.
#include "Weapons/QServerHit.h"

#include "Components/PrimitiveComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "Pawn/QPawn.h"
#include "Physics/CollisionQueryParams.h"

namespace
{
// other actors a trace toward a reported hit may pass before it gives up
constexpr int32 ServerHitMaxTraceSteps = 16;

// The bone of mesh nearest to point, none when none lies within tolerance.
FName ServerHitNearestBone(const USkeletalMeshComponent* mesh, const FVector& point, float tolerance)
{
    FName nearest;
    float best = FMath::Square(tolerance);
    const int32 count = mesh ? mesh->GetNumBones() : 0;
    for (int32 bone = 0; bone < count; ++bone)
    {
        const float distance = FVector::DistSquared(mesh->GetBoneTransform(bone).GetLocation(), point);
        if (distance > best) continue;
        best = distance;
        nearest = mesh->GetBoneName(bone);
    }
    return nearest;
}
}

FHitResult QMakeServerHit(UWorld* world, const FHitResult& reported, const FVector& point, const FVector& from, float tolerance,
                          const FCollisionQueryParams& ignored)
{
    tolerance = FMath::IsFinite(tolerance) ? FMath::Max(0.0f, tolerance) : 0.0f;
    AActor* actor = reported.GetActor();
    const FVector toward = (point - from).GetSafeNormal();
    FHitResult hit;
    hit.bBlockingHit = true;
    hit.Actor = actor;
    hit.TraceStart = from;
    hit.TraceEnd = point;
    hit.Location = point;
    hit.ImpactPoint = point;
    hit.Normal = -toward;
    hit.ImpactNormal = -toward;
    hit.Distance = FVector::Dist(from, point);

    bool reached = false;
    if (world && actor)
    {
        static const FName TraceTag("ServerHitTrace");
        FCollisionQueryParams params = ignored;
        params.TraceTag = TraceTag;
        params.bReturnPhysicalMaterial = true;
        const FVector end = toward.IsZero() ? point : point + toward * tolerance;
        for (int32 step = 0; step < ServerHitMaxTraceSteps && !reached; ++step)
        {
            FHitResult traced;
            if (!world->LineTraceSingleByChannel(traced, from, end, ECC_GameTraceChannel8, params) || !traced.bBlockingHit) break;
            AActor* tracedActor = traced.GetActor();
            if (tracedActor == actor)
            {
                if (FVector::Dist(FVector(traced.ImpactPoint), point) <= tolerance)
                {
                    hit = traced;
                    hit.Actor = actor;
                    reached = true;
                }
                break;
            }
            if (!tracedActor) break;
            params.AddIgnoredActor(tracedActor);
        }
    }
    // a body without per-bone collision (a capsule, a box) tells no bone: the nearest one does
    const AQPawn* pawn = Cast<AQPawn>(actor);
    if (pawn && hit.BoneName.IsNone()) hit.BoneName = ServerHitNearestBone(pawn->GetMesh(), FVector(hit.ImpactPoint), tolerance);
    if (!reached && actor)
    {
        UPrimitiveComponent* body = pawn ? pawn->GetMesh() : nullptr;
        if (!body) body = Cast<UPrimitiveComponent>(actor->GetRootComponent());
        hit.Component = body;
    }
    return hit;
}
