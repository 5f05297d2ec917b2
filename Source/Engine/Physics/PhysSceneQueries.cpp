// FPhysScene: the query machinery that traces, sweeps and overlaps share, and the geometry helpers.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "Physics/PhysSceneQueryInternal.h"

#include "Core/Stats/FrameParts.h"

#include "Core/Math/UnrealMathUtility.h"

using namespace PhysUnits;
using namespace PhysSceneQuery;

namespace
{
// Distance from a point to a convex shape (negative inside), with the nearest surface point. Boxes
// and spheres in closed form; other shapes through GJK (and EPA inside).
bool PointToConvex(const btConvexShape& shape, const btTransform& shapeWorld, const btVector3& point, float& outDistance, btVector3& outClosest)
{
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
    {
        // Bullet keeps a box's core shrunk by its margin; the extents with the margin added back
        // are the real surface.
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        const btVector3 local = shapeWorld.invXform(point);
        const btVector3 clamped(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
                                btClamped(local.z(), -half.z(), half.z()));
        // Clamping leaves a coordinate within range exactly as it was, so any difference means the
        // point is outside, and the clamped point is then the nearest one on the box. A point
        // exactly on a face counts as inside, with distance 0.
        if (clamped != local)
        {
            outClosest = shapeWorld * clamped;
            outDistance = (local - clamped).length();
            return true;
        }
        // Inside: the nearest face is where the point leaves soonest.
        int32 axis = 0;
        float best = BT_LARGE_FLOAT;
        for (int32 i = 0; i < 3; ++i)
        {
            // With half extents (1, 0.5, 2) and a local point (0.2, -0.4, 0) the gaps are 0.8, 0.1
            // and 2: the y axis wins, the surface point is (0.2, -0.5, 0) and the distance -0.1.
            // Equal gaps keep the earlier axis.
            const float gap = half[i] - btFabs(local[i]);
            if (gap < best)
            {
                best = gap;
                axis = i;
            }
        }
        btVector3 surface = local;
        // Only the chosen axis moves, to the face on the point's own side; a coordinate of 0 goes
        // to the positive face.
        surface[axis] = local[axis] >= 0.f ? half[axis] : -half[axis];
        outClosest = shapeWorld * surface;
        outDistance = -best;
        return true;
    }
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    {
        const float radius = static_cast<const btSphereShape&>(shape).getRadius();
        const btVector3 offset = point - shapeWorld.getOrigin();
        const float length = offset.length();
        outDistance = length - radius;
        // At the centre every direction is equally near and the offset cannot be normalised, so
        // world up is taken; the distance is then minus the radius.
        outClosest = shapeWorld.getOrigin() + (length > 1e-6f ? offset / length : btVector3(0, 0, 1)) * radius;
        return true;
    }
    // The point goes to GJK as a sphere without radius or margin, so nothing is taken off the
    // measured distance.
    btSphereShape pointShape(0.f);
    pointShape.setMargin(0.f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    // The order matters: the detector reports its point on the second shape. Swapped, outClosest
    // would be the query point instead of the surface of the shape.
    btGjkPairDetector detector(&pointShape, &shape, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = btTransform(btQuaternion::getIdentity(), point);
    input.m_transformB = shapeWorld;
    btPointCollector output;
    detector.getClosestPoints(input, output, nullptr);
    // Without a result the outputs are not written, so callers must skip the shape on false.
    if (!output.m_hasResult) return false;
    outDistance = output.m_distance;
    outClosest = output.m_pointInWorld;
    return true;
}
}

// ---------------------------------------------------------------------------------------------
// FImpl query building blocks
// ---------------------------------------------------------------------------------------------

void FPhysScene::FImpl::PointInside(const btVector3& point, const FQueryFilter& filter, TArray<FRawHit>& outHits) const
{
    // A tenth of a millimetre on each side. It widens only the search for candidates; whether the
    // point is inside is still decided by the exact distance below.
    const btVector3 slack(1e-4f, 1e-4f, 1e-4f);
    // every ray starts with this test: the candidates' list is kept for the thread
    TScratchArray<const btCollisionObject*> objects;
    WalkLeavesInBox(*Broadphase, point - slack, point + slack, [&](const btDbvtNode* leaf) {
        const btBroadphaseProxy* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        if (ProxyMayAnswer(*proxy, filter)) objects->Add(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    });
    for (const btCollisionObject* object : *objects)
    {
        const ECollisionResponse response = Evaluate(object, filter);
        if (response == ECR_Ignore) continue;
        float deepest = 0.f;
        btVector3 closest = point;
        bool bInside = false;
        ForEachConvex(*object->getCollisionShape(), object->getWorldTransform(), [&](const btConvexShape& shape, const btTransform& world) {
            float distance;
            btVector3 surface;
            // Of a body's convex parts the one the point is deepest in counts: distances -0.02 and
            // -0.05 keep -0.05. A point exactly on a surface, at distance 0, is not inside.
            if (PointToConvex(shape, world, point, distance, surface) && distance < 0.f && (!bInside || distance < deepest))
            {
                bInside = true;
                deepest = distance;
                closest = surface;
            }
        });
        if (!bInside) continue;
        FRawHit hit;
        hit.BodyIndex = object->getUserIndex();
        hit.Response = response;
        hit.Fraction = 0.f;
        hit.bStartPenetrating = true;
        hit.PenetrationDepth = -deepest;
        hit.Point = point;
        // Points from the query point to the nearest surface, the shortest way out of that part.
        // The limit is on the squared length, so below a micrometre there is no usable direction
        // and up stands in.
        hit.Normal = (closest - point).length2() > 1e-12f ? (closest - point).normalized() : btVector3(0, 0, 1);
        KeepNearest(outHits, hit);
    }
}

// ---------------------------------------------------------------------------------------------
// Shared query paths
// ---------------------------------------------------------------------------------------------

void FPhysScene::FImpl::ResolveOwners(const FPhysicsOwnerResolver& resolver, const FBodyRecord& record, TWeakObjectPtr<AActor>& outActor,
                                      TWeakObjectPtr<UPrimitiveComponent>& outComponent)
{
    // Without a resolver the outputs are left as the caller passed them.
    if (!resolver.IsBound()) return;
    // A hit names its owners by looking them up, and most queries hit the same few bodies frame after
    // frame: what was found is kept, and asked for again only once it is gone.
    if (record.ResolvedComponent.IsValid() || (record.Instance.OwnerComponentId == 0 && record.ResolvedActor.IsValid()))
    {
        outActor = record.ResolvedActor;
        outComponent = record.ResolvedComponent;
        return;
    }
    resolver.Execute(record.Instance, outActor, outComponent);
    // Kept even when nothing was found: empty pointers fail the check above, so the next hit asks
    // again. The fields are mutable because queries hold the record as const.
    record.ResolvedActor = outActor;
    record.ResolvedComponent = outComponent;
}

// ---------------------------------------------------------------------------------------------
// Geometry helpers
// ---------------------------------------------------------------------------------------------

float FPhysScene::GetClosestPointOnBody(FPhysicsBodyHandle body, const FVector& point, FVector& outClosestPoint) const
{
    const FBodyRecord* record = m_impl->Find(body);
    // Set first, so that each return without a surface point, including the one for a point inside
    // the body, hands back the query point itself.
    outClosestPoint = point;
    if (!record || !record->bHasSimple) return -1.f;
    const btVector3 p = ToBt(point);
    bool bFound = false;
    float best = 0.f;
    btVector3 bestPoint = p;
    ForEachConvex(*record->Rigid->getCollisionShape(), record->Rigid->getWorldTransform(), [&](const btConvexShape& shape, const btTransform& world) {
        float distance;
        btVector3 closest;
        if (!PointToConvex(shape, world, p, distance, closest)) return;
        // The smallest signed distance wins, so a part that contains the point beats any part
        // outside it: 0.3 m and -0.1 m keep -0.1, which is returned as 0 below.
        if (!bFound || distance < best)
        {
            bFound = true;
            best = distance;
            bestPoint = closest;
        }
    });
    // The results stay apart by sign: -1 when there is no body, no simple collision or no
    // measurable part, 0 when the point is inside or on the surface, otherwise the distance in
    // centimetres.
    if (!bFound) return -1.f;
    if (best <= 0.f) return 0.f;
    outClosestPoint = FromBt(bestPoint);
    return best * MToCm;
}

bool FPhysScene::EncroachingBlockingGeometry(const FCollisionShape& shape, const FTransform& transform, ECollisionChannel channel,
                                             const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams,
                                             FVector* outProposedAdjustment) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    if (outProposedAdjustment) *outProposedAdjustment = FVector::ZeroVector;
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, false);
    TScratchArray<FRawHit> rawScratch;  // storage kept for the thread's next query
    TArray<FRawHit>& raw = *rawScratch;
    RunOverlap(*m_impl, transform.GetTranslation(), transform.GetRotation(), shape, filter, raw);
    bool bEncroaching = false;
    FVector adjustment = FVector::ZeroVector;
    for (const FRawHit& hit : raw)
    {
        // Resting against a wall or on a floor is not being inside it.
        if (hit.Response != ECR_Block || hit.PenetrationDepth <= PenetrationTolerance) continue;
        bEncroaching = true;
        // The extra tolerance moves the shape clear of the surface: 0.01 m deep gives a push of
        // 1.1 cm. Pushes of several bodies are summed, so two on the same side add up and two on
        // opposite sides can cancel to zero while the result is still true. The sum is a proposal
        // to be tested again, as FindTeleportSpot does.
        adjustment += FromBtDir(hit.Normal) * ((hit.PenetrationDepth + PenetrationTolerance) * MToCm);
    }
    if (outProposedAdjustment) *outProposedAdjustment = adjustment;
    return bEncroaching;
}

bool FPhysScene::FindTeleportSpot(const FCollisionShape& shape, FVector& location, const FQuat& rotation, ECollisionChannel channel,
                                  const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    auto fits = [&](const FVector& at, FVector* adjustment) {
        return !EncroachingBlockingGeometry(shape, FTransform(rotation, at), channel, params, responseParams, adjustment);
    };
    FVector adjustment;
    // A place that already fits is kept as it is; otherwise this call leaves the first push in
    // adjustment.
    if (fits(location, &adjustment)) return true;

    const FVector extent = shape.IsLine() ? FVector(1.f, 1.f, 1.f) : shape.GetExtent();
    // An extent of (34, 34, 88) gives steps of 17 cm up to 352 cm, which makes 20 rings. The lower
    // limit of 1 cm keeps very thin shapes from searching in tiny steps.
    const float step = FMath::Max(extent.GetMin() * 0.5f, 1.f);
    const float maxDistance = FMath::Max(extent.GetMax() * 4.f, step * 4.f);

    // First follow the push out of what the shape overlaps; it is usually the smallest move.
    FVector candidate = location;
    // Each failed try replaces the push with the one for the new place, so the moves build on each
    // other. A push near zero, as between opposing bodies, gives no direction to follow, and four
    // tries bound a shape sent back and forth.
    for (int32 i = 0; i < 4 && !adjustment.IsNearlyZero(); ++i)
    {
        candidate += adjustment;
        // Measured straight from the start, not along the path taken.
        if ((candidate - location).Size() > maxDistance) break;
        if (fits(candidate, &adjustment))
        {
            location = candidate;
            return true;
        }
    }

    // Then search outward in growing rings of directions, nearest first.
    static const FVector directions[] = {
        FVector(0, 0, 1),  FVector(1, 0, 0),   FVector(-1, 0, 0),  FVector(0, 1, 0),   FVector(0, -1, 0),  FVector(1, 1, 0),   FVector(1, -1, 0),
        FVector(-1, 1, 0), FVector(-1, -1, 0), FVector(1, 0, 1),   FVector(-1, 0, 1),  FVector(0, 1, 1),   FVector(0, -1, 1),  FVector(0, 0, -1),
        FVector(1, 1, 1),  FVector(1, -1, 1),  FVector(-1, 1, 1),  FVector(-1, -1, 1), FVector(1, 0, -1),  FVector(-1, 0, -1), FVector(0, 1, -1),
        FVector(0, -1, -1), FVector(1, 1, -1), FVector(1, -1, -1), FVector(-1, 1, -1), FVector(-1, -1, -1),
    };
    // Adding up floats can end slightly above the limit; the small allowance keeps the last ring
    // from being lost to rounding.
    for (float distance = step; distance <= maxDistance + KINDA_SMALL_NUMBER; distance += step)
    {
        for (const FVector& direction : directions)
        {
            // Normalising puts all directions of a ring at the same distance; otherwise (1, 1, 1)
            // would lie 1.73 times as far out as (1, 0, 0). The offsets follow the world axes
            // whatever the rotation. Within a ring the first fit in table order wins, so straight
            // up comes before the sides.
            const FVector at = location + direction.GetSafeNormal() * distance;
            if (fits(at, nullptr))
            {
                location = at;
                return true;
            }
        }
    }
    // Nothing has been written to location by now, so on failure the caller still has its original
    // place.
    return false;
}
