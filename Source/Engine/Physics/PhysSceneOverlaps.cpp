// FPhysScene: overlaps of shapes, of bodies and of bounds.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include "Physics/PhysSceneQueryInternal.h"

#include "Core/Stats/FrameParts.h"

#include "Physics/PhysicsLog.h"

using namespace PhysUnits;
using namespace PhysSceneQuery;

namespace
{
// The broadphase's candidates for a box, kept when the query answers to them and their own bounds
// meet the box (the broadphase's are padded, and moving bodies' tree nodes more so).
struct FBoundsCallback : public btBroadphaseAabbCallback
{
    // The filter and the hit list are held by reference, so both must outlive the callback;
    // BoundsInBox keeps it on its stack for a single walk. The box corners are copied.
    FBoundsCallback(const FPhysScene::FImpl& impl, const FQueryFilter& filter, const btVector3& boxMin, const btVector3& boxMax,
                    TArray<FRawHit>& outHits)
        : m_impl(impl), m_filter(filter), m_min(boxMin), m_max(boxMax), m_hits(outHits)
    {
    }

    // Called for each proxy the broadphase offers. The tests run from cheap to dear: the proxy's
    // own fields, then the filter's verdict on the object, then bounds worked out from its shape.
    // Every path returns true, since a candidate turned down says nothing about the next one, and
    // a hit does not end the search either.
    bool process(const btBroadphaseProxy* proxy) override
    {
        if (!TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, m_min, m_max) || !ProxyMayAnswer(*proxy, m_filter)) return true;
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ECollisionResponse response = m_impl.Evaluate(object, m_filter);
        if (response == ECR_Ignore) return true;
        btVector3 aabbMin, aabbMax;
        // Worked out from the shape where the object stands now rather than read from the proxy,
        // whose wider box would report bodies that only come near the queried box.
        ShapeAabb(*object->getCollisionShape(), object->getWorldTransform(), aabbMin, aabbMax);
        // Bounds that merely touch count as meeting: bounds that end at z = 1.0 m are found by a
        // box that starts at z = 1.0 m.
        if (!TestAabbAgainstAabb2(aabbMin, aabbMax, m_min, m_max)) return true;
        // Normal, point and depth keep their defaults, as no contact is computed here; code that
        // takes these hits must not read a push direction from them.
        FRawHit& hit = m_hits.Emplace_GetRef();
        hit.BodyIndex = object->getUserIndex();
        hit.Response = response;
        // A raw hit starts with fraction 1, the end of a move. An overlap has no move, so its hits
        // are put at the start.
        hit.Fraction = 0.f;
        return true;
    }

private:
    const FPhysScene::FImpl& m_impl;
    const FQueryFilter& m_filter;
    btVector3 m_min;
    btVector3 m_max;
    TArray<FRawHit>& m_hits;
};
}

// ---------------------------------------------------------------------------------------------
// FImpl query building blocks
// ---------------------------------------------------------------------------------------------

void FPhysScene::FImpl::ShapeContacts(const btCollisionShape& shape, const btTransform& at, const FQueryFilter& filter,
                                      TArray<FRawHit>& outHits) const
{
    // A throwaway object that is never added to the world: it only lends the shape a place for the
    // contact test, and its end leaves the caller's shape alone, which it does not own.
    btCollisionObject query;
    // Bullet's setter takes a non-const pointer, hence the cast.
    query.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    query.setWorldTransform(at);
    // Body slots count up from 0, so -1 names no body and the query object cannot be mistaken for
    // one.
    query.setUserIndex(-1);
    FContactCallback callback(*this, filter, query);
    World->contactTest(&query, callback);
    // Appended rather than assigned: hits already in the caller's list stay, so a caller that
    // wants only these must pass an empty list.
    for (const FRawHit& hit : callback.Hits) outHits.Add(hit);
}

void FPhysScene::FImpl::BoundsInBox(const btVector3& boxMin, const btVector3& boxMax, const FQueryFilter& filter, TArray<FRawHit>& outHits) const
{
    // The broadphase walk supplies candidates by their padded boxes; the callback makes the exact
    // check and writes straight into outHits.
    FBoundsCallback callback(*this, filter, boxMin, boxMax, outHits);
    World->getBroadphase()->aabbTest(boxMin, boxMax, callback);
}

// ---------------------------------------------------------------------------------------------
// Overlaps
// ---------------------------------------------------------------------------------------------

bool FPhysScene::OverlapMultiByChannel(TArray<FOverlapResult>& outOverlaps, const FVector& pos, const FQuat& rot, ECollisionChannel channel,
                                       const FCollisionShape& shape, const FCollisionQueryParams& params,
                                       const FCollisionResponseParams& responseParams) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    outOverlaps.Reset();
    // The last argument is true in the queries where any answer counts, and false in those that
    // look only for a block.
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, true);
    TScratchArray<FRawHit> rawScratch;  // storage kept for the thread's next query
    TArray<FRawHit>& raw = *rawScratch;
    RunOverlap(*m_impl, pos, rot, shape, filter, raw);
    ResolveOverlaps(*m_impl, m_ownerResolver, raw, outOverlaps);
    // The answer is about blocking, not about whether anything was found: three bodies that are
    // only touched give false, and one blocker among them gives true. It is read from the raw
    // hits, which still carry each body's response.
    return raw.ContainsByPredicate([](const FRawHit& hit) { return hit.Response == ECR_Block; });
}

bool FPhysScene::OverlapMultiByObjectType(TArray<FOverlapResult>& outOverlaps, const FVector& pos, const FQuat& rot,
                                          const FCollisionObjectQueryParams& objectParams, const FCollisionShape& shape,
                                          const FCollisionQueryParams& params) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    outOverlaps.Reset();
    const FQueryFilter filter = ObjectFilter(objectParams, params, true);
    TScratchArray<FRawHit> rawScratch;  // storage kept for the thread's next query
    TArray<FRawHit>& raw = *rawScratch;
    RunOverlap(*m_impl, pos, rot, shape, filter, raw);
    ResolveOverlaps(*m_impl, m_ownerResolver, raw, outOverlaps);
    // A query by object type has no channel to block, so finding anything at all is the answer,
    // unlike in the channel version.
    return !outOverlaps.IsEmpty();
}

bool FPhysScene::OverlapBlockingTestByChannel(const FVector& pos, const FQuat& rot, ECollisionChannel channel, const FCollisionShape& shape,
                                              const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, false);
    TScratchArray<FRawHit> rawScratch;  // storage kept for the thread's next query
    TArray<FRawHit>& raw = *rawScratch;
    RunOverlap(*m_impl, pos, rot, shape, filter, raw);
    // Raw hits are enough for a yes or no, so no owners are looked up. The response is still
    // checked, since a hit alone does not mean a block.
    return raw.ContainsByPredicate([](const FRawHit& hit) { return hit.Response == ECR_Block; });
}

bool FPhysScene::OverlapAnyTestByChannel(const FVector& pos, const FQuat& rot, ECollisionChannel channel, const FCollisionShape& shape,
                                         const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, true);
    TScratchArray<FRawHit> rawScratch;  // storage kept for the thread's next query
    TArray<FRawHit>& raw = *rawScratch;
    RunOverlap(*m_impl, pos, rot, shape, filter, raw);
    // A touch is as good as a block here: any raw hit makes it true, and no owners are looked up.
    return !raw.IsEmpty();
}

bool FPhysScene::OverlapAnyTestByObjectType(const FVector& pos, const FQuat& rot, const FCollisionObjectQueryParams& objectParams,
                                            const FCollisionShape& shape, const FCollisionQueryParams& params) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ObjectFilter(objectParams, params, true);
    TScratchArray<FRawHit> rawScratch;  // storage kept for the thread's next query
    TArray<FRawHit>& raw = *rawScratch;
    RunOverlap(*m_impl, pos, rot, shape, filter, raw);
    return !raw.IsEmpty();
}

bool FPhysScene::ComponentOverlapMulti(TArray<FOverlapResult>& outOverlaps, FPhysicsBodyHandle body, const FVector& pos, const FQuat& rot,
                                       const FCollisionQueryParams& params) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    // Emptied before the handle is checked, so a stale handle gives false with an empty list and
    // not the results of an earlier call.
    outOverlaps.Reset();
    const FBodyRecord* record = m_impl->Find(body);
    if (!record) return false;
    const FQueryFilter filter = BodyFilter(*record, static_cast<int32>(body.Index), params);
    TScratchArray<FRawHit> rawScratch;  // storage kept for the thread's next query
    TArray<FRawHit>& raw = *rawScratch;
    // Tests the body's own Bullet shape at the given pose, not where the body stands, so a place
    // can be tried without moving it. Rigid holds the simple shape, or the only one the body has.
    // The shape is a Bullet shape already, so RunOverlap, which starts from an FCollisionShape, is
    // passed by.
    m_impl->ShapeContacts(*record->Rigid->getCollisionShape(), btTransform(ToBt(rot.GetNormalized()), ToBt(pos)), filter, raw);
    ResolveOverlaps(*m_impl, m_ownerResolver, raw, outOverlaps);
    return raw.ContainsByPredicate([](const FRawHit& hit) { return hit.Response == ECR_Block; });
}

// The box in metres; false (logged) when it cannot be queried.
static bool BoundsQueryBox(const FBox& box, btVector3& outMin, btVector3& outMax)
{
    // NaN needs its own test because every ordering comparison with it is false, so the min and
    // max checks would let it through. Those checks are strict: a flat box, with Min.Z equal to
    // Max.Z, is valid.
    if (!box.IsValid || box.Min.ContainsNaN() || box.Max.ContainsNaN() || box.Min.X > box.Max.X || box.Min.Y > box.Max.Y || box.Min.Z > box.Max.Z)
    {
        UE_LOG(LogCollision, Warning, "Bounds overlap with an invalid box (%s - %s); nothing found", *box.Min.ToString(), *box.Max.ToString());
        return false;
    }
    // Written only on success. Callers declare the corners without values and must return on false
    // before reading them. A corner at 200 cm becomes 2 m.
    outMin = ToBt(box.Min);
    outMax = ToBt(box.Max);
    return true;
}

bool FPhysScene::OverlapBoundsMultiByChannel(TArray<FOverlapResult>& outOverlaps, const FBox& box, ECollisionChannel channel,
                                             const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    outOverlaps.Reset();
    btVector3 boxMin, boxMax;
    if (!BoundsQueryBox(box, boxMin, boxMax)) return false;
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, true);
    TScratchArray<FRawHit> rawScratch;  // storage kept for the thread's next query
    TArray<FRawHit>& raw = *rawScratch;
    // Bounds against bounds, with no look at the geometry: a sphere of radius 50 cm at the origin
    // is found by a box whose nearest corner is (45, 45, 0), although that corner lies about 64 cm
    // from its centre.
    m_impl->BoundsInBox(boxMin, boxMax, filter, raw);
    ResolveOverlaps(*m_impl, m_ownerResolver, raw, outOverlaps);
    return raw.ContainsByPredicate([](const FRawHit& hit) { return hit.Response == ECR_Block; });
}

bool FPhysScene::OverlapBoundsMultiByObjectType(TArray<FOverlapResult>& outOverlaps, const FBox& box,
                                                const FCollisionObjectQueryParams& objectParams, const FCollisionQueryParams& params) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    outOverlaps.Reset();
    btVector3 boxMin, boxMax;
    // The list is already empty here, so an invalid box reads to the caller as nothing found.
    if (!BoundsQueryBox(box, boxMin, boxMax)) return false;
    const FQueryFilter filter = ObjectFilter(objectParams, params, true);
    TScratchArray<FRawHit> rawScratch;  // storage kept for the thread's next query
    TArray<FRawHit>& raw = *rawScratch;
    m_impl->BoundsInBox(boxMin, boxMax, filter, raw);
    ResolveOverlaps(*m_impl, m_ownerResolver, raw, outOverlaps);
    return !outOverlaps.IsEmpty();
}
