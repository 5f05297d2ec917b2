// FPhysScene: sweeps of shapes and of bodies, with the shortcuts of capsules that sweep past boxes and capsules.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include "Physics/PhysSceneQueryInternal.h"

#include "Core/Stats/FrameParts.h"

#include "Core/Math/UnrealMathUtility.h"

#include <utility>
#include <vector>

using namespace PhysUnits;
using namespace PhysSceneQuery;

namespace
{
struct FSweepCallback : public btCollisionWorld::ConvexResultCallback
{
    // The nearest hit per body goes into hits, which may hold other bodies' hits already.
    FSweepCallback(const FPhysScene::FImpl& impl, const FQueryFilter& filter, const btVector3& direction, const TArray<int32>& skip,
                   bool bTestOnly, TArray<FRawHit>& hits)
        : Hits(hits), m_impl(impl), m_filter(filter), m_direction(direction), m_skip(skip), m_bTestOnly(bTestOnly)
    {
    }

    // The box that holds the whole sweep; without one every candidate goes to the narrow phase.
    void SetSweptBounds(const btVector3& sweptMin, const btVector3& sweptMax)
    {
        m_sweptMin = sweptMin;
        m_sweptMax = sweptMax;
        m_bHasSweptBounds = true;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // the filter first: most candidates in a crowd are other characters' bones the query ignores
        return FilterAnswers(*proxy) && BoundsMeet(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // The two parts of needsCollision, for a caller that asks the bounds first.
    bool FilterAnswers(const btBroadphaseProxy& proxy) const
    {
        if (!ProxyMayAnswer(proxy, m_filter)) return false;
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        return !m_skip.Contains(object->getUserIndex()) && Known.Of(m_impl, object, m_filter) != ECR_Ignore;
    }
    bool BoundsMeet(const btCollisionObject& object) const { return !m_bHasSweptBounds || BodyBoundsMeet(object, m_sweptMin, m_sweptMax); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool bNormalInWorldSpace) override
    {
        const btCollisionObject* object = result.m_hitCollisionObject;
        btVector3 normal = bNormalInWorldSpace ? result.m_hitNormalLocal : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        normal.safeNormalize();
        // A shape that starts on a surface and moves along or away from it is not stopped by it.
        if (result.m_hitFraction <= 1e-4f && normal.dot(m_direction) >= -1e-3f) return m_closestHitFraction;
        FRawHit hit;
        hit.BodyIndex = object->getUserIndex();
        hit.Response = Known.Of(m_impl, object, m_filter);
        hit.Fraction = result.m_hitFraction;
        hit.Normal = normal;
        hit.Point = result.m_hitPointLocal;
        if (result.m_localShapeInfo && object->getCollisionShape()->isConcave()) hit.TriangleIndex = result.m_localShapeInfo->m_triangleIndex;
        KeepNearest(Hits, hit);
        if (hit.Response == ECR_Block) m_closestHitFraction = m_bTestOnly ? 0.f : FMath::Min(m_closestHitFraction, hit.Fraction);
        return m_closestHitFraction;
    }

    TArray<FRawHit>& Hits;
    FKnownResponse Known;

private:
    const FPhysScene::FImpl& m_impl;
    const FQueryFilter& m_filter;
    btVector3 m_direction;
    const TArray<int32>& m_skip;
    bool m_bTestOnly;
    btVector3 m_sweptMin{0, 0, 0};
    btVector3 m_sweptMax{0, 0, 0};
    bool m_bHasSweptBounds = false;
};

// Turned less than this far off the vertical (the cosine of the angle), a body counts as upright.
constexpr btScalar UprightCosine = 1.f - 1e-6f;

// The shape as a capsule along its own vertical axis standing upright where it is, or null.
const btCapsuleShape* AsUprightCapsule(const btCollisionShape& shape, const btTransform& world)
{
    if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return nullptr;
    const btCapsuleShape& capsule = static_cast<const btCapsuleShape&>(shape);
    return capsule.getUpAxis() == 2 && world.getBasis()[2][2] >= UprightCosine ? &capsule : nullptr;
}

// An upright capsule moving straight down onto the top face of a box that only turns about the
// vertical, its lower end over the flat of the face: its lowest point meets the face first, so the
// hit is closed form. It is what Bullet's conservative advancement finds in one step there (the
// closest points lie along the face normal), with the point on the face below the capsule. Anything
// else, or a capsule within Bullet's touching distance of the face, is left to Bullet.
bool SweepCapsuleDownOntoBox(const btConvexShape& shape, const btTransform& from, const btTransform& to, const btCollisionObject& object,
                             btCollisionWorld::ConvexResultCallback& callback)
{
    if (object.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btCapsuleShape* upright = AsUprightCapsule(shape, from);
    if (!upright) return false;
    const btCapsuleShape& capsule = *upright;
    const btVector3 move = to.getOrigin() - from.getOrigin();
    if (move.x() != 0.f || move.y() != 0.f || move.z() >= 0.f) return false;
    const btTransform& boxWorld = object.getWorldTransform();
    const btMatrix3x3& boxBasis = boxWorld.getBasis();
    if (boxBasis[2][2] < UprightCosine) return false;

    const btBoxShape& box = static_cast<const btBoxShape&>(*object.getCollisionShape());
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btScalar flat = box.getMargin() + 1e-5f;  // the edges are rounded by the margin
    const btVector3 lowerCentre = from.getOrigin() - btVector3(0, 0, capsule.getHalfHeight());
    const btVector3 local = boxWorld.invXform(lowerCentre);
    if (btFabs(local.x()) > half.x() - flat || btFabs(local.y()) > half.y() - flat) return false;
    const btScalar gap = local.z() - capsule.getRadius() - half.z();
    constexpr btScalar BulletTouching = 0.001f;  // closer than this, Bullet's advancement stops at once
    if (gap <= BulletTouching) return false;
    const btScalar fraction = gap / -move.z();
    if (fraction > 1.f || fraction >= callback.m_closestHitFraction) return true;
    btVector3 normal = boxBasis.getColumn(2);
    normal.normalize();
    const btVector3 point = boxWorld * btVector3(local.x(), local.y(), half.z());
    btCollisionWorld::LocalConvexResult result(&object, nullptr, normal, point, fraction);
    callback.addSingleResult(result, true);
    return true;
}

// An upright capsule moving (without turning) against another upright capsule. Their Minkowski sum
// is an upright capsule, so the gap at any point of the path is the moving centre's distance to a
// vertical segment less both radii, in closed form. Bullet's conservative advancement stops up to its
// touching distance short of contact, which on a glancing path lies centimetres before the exact
// entry; so the same advancement is stepped here on the closed-form gap, and stops where Bullet's
// does without running GJK at each step. A start within touching distance is a hit where the capsule
// stands when it moves in, as Bullet's advancement stops at once there. A capsule whose segment's half
// is under a centimetre (Bullet's GJK is inexact there), one that starts inside the other and anything
// else are left to Bullet.
bool SweepCapsuleAgainstCapsule(const btConvexShape& shape, const btTransform& from, const btTransform& to, const btCollisionObject& object,
                                btCollisionWorld::ConvexResultCallback& callback)
{
    const btTransform& otherWorld = object.getWorldTransform();
    const btCapsuleShape* upright = AsUprightCapsule(shape, from);
    const btCapsuleShape* otherUpright = upright ? AsUprightCapsule(*object.getCollisionShape(), otherWorld) : nullptr;
    if (!otherUpright) return false;
    const btCapsuleShape& capsule = *upright;
    const btCapsuleShape& other = *otherUpright;
    constexpr btScalar ShortestSegment = 0.01f;
    if (capsule.getHalfHeight() < ShortestSegment || other.getHalfHeight() < ShortestSegment) return false;
    const btVector3 move = to.getOrigin() - from.getOrigin();
    if (move.fuzzyZero()) return false;

    const btVector3& centre = otherWorld.getOrigin();
    const btScalar radius = capsule.getRadius() + other.getRadius();
    const btScalar halfHeight = capsule.getHalfHeight() + other.getHalfHeight();
    // From the closest point of the Minkowski segment to the moving centre, and the gap there.
    auto offsetAt = [&](const btVector3& at, btScalar& outGap) {
        const btVector3 offset(at.x() - centre.x(), at.y() - centre.y(), at.z() - btClamped(at.z(), centre.z() - halfHeight, centre.z() + halfHeight));
        const btScalar length = offset.length();
        outGap = length - radius;
        return offset / length;
    };
    constexpr btScalar BulletTouching = 0.001f;  // closer than this, Bullet's advancement stops
    constexpr int32 BulletMaxSteps = 64;         // past this many steps it gives up and reports no hit
    btScalar gap;
    btVector3 normal = offsetAt(from.getOrigin(), gap);
    if (!(gap >= 0.f)) return false;
    if (gap <= BulletTouching && -move.dot(normal) <= SIMD_EPSILON) return true;  // touching, moving along or away

    btScalar fraction = 0.f;
    btVector3 at = from.getOrigin();
    for (int32 step = 1; gap > BulletTouching; ++step)
    {
        const btScalar closing = -move.dot(normal);
        if (closing <= SIMD_EPSILON) return true;  // moving along or away: no hit
        const btScalar next = fraction + gap / closing;
        if (next > 1.f || next <= fraction) return true;
        // the fraction only grows, so a nearer hit already found stays nearer
        if (next >= callback.m_closestHitFraction) return true;
        fraction = next;
        at = from.getOrigin() + move * fraction;
        normal = offsetAt(at, gap);
        if (step > BulletMaxSteps) return true;
    }

    if (fraction >= callback.m_closestHitFraction) return true;

    // Side by side the closest points form a vertical run; Bullet's GJK reports its top.
    const btScalar pointZ = btMax(btMin(at.z() + capsule.getHalfHeight(), centre.z() + other.getHalfHeight()), centre.z() - other.getHalfHeight());
    const btVector3 point = btVector3(centre.x(), centre.y(), pointZ) + normal * other.getRadius();
    btCollisionWorld::LocalConvexResult result(&object, nullptr, normal, point, fraction);
    callback.addSingleResult(result, true);
    return true;
}

// An upright capsule standing against another upright capsule: the closest points of their vertical
// segments in closed form, as Bullet's capsule pair test finds them (side by side, the point level
// with the query's centre), without a collision algorithm and a manifold per pair. Coinciding
// segments and anything else are left to Bullet.
bool CapsuleContactsCapsule(const btCollisionShape& shape, const btTransform& at, const btCollisionObject& object, FContactCallback& callback)
{
    const btTransform& otherWorld = object.getWorldTransform();
    const btCapsuleShape* upright = AsUprightCapsule(shape, at);
    const btCapsuleShape* otherUpright = upright ? AsUprightCapsule(*object.getCollisionShape(), otherWorld) : nullptr;
    if (!otherUpright) return false;
    const btCapsuleShape& capsule = *upright;
    const btCapsuleShape& other = *otherUpright;

    const btVector3& centre = at.getOrigin();
    const btVector3& otherCentre = otherWorld.getOrigin();
    const btScalar onOther = btClamped(centre.z(), otherCentre.z() - other.getHalfHeight(), otherCentre.z() + other.getHalfHeight());
    const btScalar onQuery = btClamped(onOther, centre.z() - capsule.getHalfHeight(), centre.z() + capsule.getHalfHeight());
    const btVector3 between(centre.x() - otherCentre.x(), centre.y() - otherCentre.y(), onQuery - onOther);
    const btScalar length = between.length();
    if (length < SIMD_EPSILON) return false;
    const btVector3 normal = between / length;
    const btVector3 point = btVector3(otherCentre.x(), otherCentre.y(), onOther) + normal * other.getRadius();
    callback.AddContact(object, length - capsule.getRadius() - other.getRadius(), normal, point);
    return true;
}

// Per-leaf values in the order found, in room of their own for the few a movement sweep meets (a
// heap array per sweep costs as much as the walk), on the heap past that.
template <typename T>
class TLeafArray
{
public:
    // inlined where the walk and the kept leaves add one leaf at a time; past the room is rare
    __attribute__((always_inline)) void Add(const T& value)
    {
        if (m_num < InlineRoom) m_inline[m_num++] = value;
        else AddPastRoom(value);
    }
    void assign(size_t count, const T& value)
    {
        m_num = count;
        if (count > InlineRoom) m_overflow.assign(count, value);
        else std::fill(m_inline, m_inline + count, value);
    }
    T* begin() { return m_num <= InlineRoom ? m_inline : m_overflow.data(); }
    const T* begin() const { return m_num <= InlineRoom ? m_inline : m_overflow.data(); }
    const T* end() const { return begin() + m_num; }
    size_t Num() const { return m_num; }
    T& operator[](size_t index) { return begin()[index]; }
    const T& operator[](size_t index) const { return begin()[index]; }

private:
    __attribute__((noinline)) void AddPastRoom(const T& value)
    {
        if (m_num == InlineRoom) m_overflow.assign(m_inline, m_inline + InlineRoom);
        m_overflow.push_back(value);
        ++m_num;
    }
    static constexpr size_t InlineRoom = 48;
    T m_inline[InlineRoom];
    std::vector<T> m_overflow;
    size_t m_num = 0;
};

// The broadphase's leaves that meet a box and that the query may answer to, in the order its tree
// walks visit them (every walk of the tree, the ray walk included, goes through the same leaves in
// the same relative order).
struct FLeafCollector
{
    explicit FLeafCollector(const FQueryFilter& filter) : Filter(filter) {}
    // Inlined into the walk: in a crowd most leaves met are other walkers' bones, turned away here.
    __attribute__((always_inline)) void Add(const btDbvtNode* leaf)
    {
        const btDbvtProxy* proxy = static_cast<const btDbvtProxy*>(leaf->data);
        if (!ProxyMayAnswer(*proxy, Filter)) return;
        Proxies.Add(proxy);
        // Each candidate's object (its place, shape and index) is read next; asked for while the walk
        // goes on, the candidates' misses overlap instead of coming one after another.
        PrefetchLines(static_cast<const char*>(proxy->m_clientObject), std::make_index_sequence<(sizeof(btCollisionObject) + 63) / 64>());
    }
    template <size_t... Line>
    static __attribute__((always_inline)) void PrefetchLines(const char* object, std::index_sequence<Line...>)
    {
        (__builtin_prefetch(object + Line * 64), ...);
    }
    const FQueryFilter& Filter;
    TLeafArray<const btDbvtProxy*> Proxies;
    TLeafArray<uint8> Responses;
};

// The broadphase's leaves over a box that the query may answer to, in its own walk's order.
void CollectLeaves(const btDbvtBroadphase& broadphase, const btVector3& boxMin, const btVector3& boxMax, FLeafCollector& out)
{
    WalkLeavesInBox(broadphase, boxMin, boxMax, [&out](const btDbvtNode* leaf) { out.Add(leaf); });
}

// A sweep's leaves over the walk's box: the kept leaves that meet it and that it may answer to, when
// the kept walk's wider box holds it, its filter turns away no leaf this one answers to, and this
// sweep ignores every body noted as moved since. Else a body's sweep walks a box wider than its own
// by the length of the move, and deeper by the reach of a walker's look for its floor, and keeps the
// leaves for the sweeps that follow (a slide from where it stops goes no further than the move's
// length, the floor check looks a step below its feet); any other sweep walks its own box and leaves
// the kept leaves be.
void SweepLeavesOver(const FPhysScene::FImpl& impl, const btVector3& walkMin, const btVector3& walkMax, btScalar reach, const FQueryFilter& filter,
                     FLeafCollector& out)
{
    FPhysScene::FImpl::FSweepLeaves& kept = impl.SweepLeaves;
    bool bHolds = kept.bValid && (filter.ObjectTypes & ~kept.ObjectTypes) == 0 && (kept.ChannelBit == 0 || kept.ChannelBit == filter.ChannelBit) &&
                  kept.Min.x() <= walkMin.x() && kept.Min.y() <= walkMin.y() && kept.Min.z() <= walkMin.z() && walkMax.x() <= kept.Max.x() &&
                  walkMax.y() <= kept.Max.y() && walkMax.z() <= kept.Max.z();
    for (int32 i = 0; bHolds && i < kept.NumMoved; ++i)
    {
        const FBodyRecord& moved = *impl.Bodies[kept.Moved[i]];
        bHolds = impl.Evaluate(moved.Rigid.get(), filter) == ECR_Ignore &&
                 (!moved.ComplexObject || impl.Evaluate(moved.ComplexObject.get(), filter) == ECR_Ignore);
    }
    if (!bHolds && filter.Mode != FQueryFilter::ByBody)
    {
        // a look around (a floor check elsewhere, an attack's sweep) is followed by nothing inside a
        // wider box, and the leaves of the body's move it came between may still serve its slide
        CollectLeaves(*impl.Broadphase, walkMin, walkMax, out);
        return;
    }
    if (!bHolds)
    {
        // a long sweep (a teleport's, a look down a corridor) is not worth the walk of a wider box
        constexpr btScalar LongestReach = 0.5f;
        // the floor check where a walker stops reaches a step's height (45 cm) and a little below its feet
        constexpr btScalar FloorCheckDepth = 0.5f;
        const btScalar grown = reach <= LongestReach ? reach : 0.f;
        const btVector3 below(grown, grown, btMax(grown, FloorCheckDepth));
        const btVector3 above(grown, grown, grown);
        FLeafCollector wide(filter);
        CollectLeaves(*impl.Broadphase, walkMin - below, walkMax + above, wide);
        kept.Proxies.assign(std::as_const(wide).Proxies.begin(), std::as_const(wide).Proxies.end());
        kept.Min = walkMin - below;
        kept.Max = walkMax + above;
        kept.ObjectTypes = filter.ObjectTypes;
        kept.ChannelBit = filter.ChannelBit;
        kept.NumMoved = 0;
        kept.bValid = true;
    }
    const btDbvtVolume box = btDbvtVolume::FromMM(walkMin, walkMax);
    const FWalkBox walkBox(box);
    for (const btDbvtProxy* proxy : kept.Proxies)
    {
        if (ProxyMayAnswer(*proxy, filter) && walkBox.Meets(proxy->leaf->volume)) out.Proxies.Add(proxy);
    }
}
}

// ---------------------------------------------------------------------------------------------
// FImpl query building blocks
// ---------------------------------------------------------------------------------------------

void FPhysScene::FImpl::ShapeSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, const FQueryFilter& filter,
                                   const TArray<int32>& skipBodies, bool bTestOnly, TArray<FRawHit>& outHits) const
{
    FSweepCallback callback(*this, filter, (to.getOrigin() - from.getOrigin()).normalized(), skipBodies, bTestOnly, outHits);
    if (from.getBasis() == to.getBasis())
    {
        // Moved without turning, the shape stays inside the box around its bounds at both ends.
        btVector3 startMin, startMax, endMin, endMax;
        ShapeAabb(shape, from, startMin, startMax);
        ShapeAabb(shape, to, endMin, endMax);
        startMin.setMin(endMin);
        startMax.setMax(endMax);
        const btVector3 slack(QueryBoundsSlack, QueryBoundsSlack, QueryBoundsSlack);
        callback.SetSweptBounds(startMin - slack, startMax + slack);
    }
    World->convexSweepTest(&shape, from, to, callback, 0.f);
}

void FPhysScene::FImpl::ShapeContactsAndSweep(const btCollisionShape& shape, const btTransform& from, const btTransform& to,
                                              const FQueryFilter& filter, bool bContacts, bool bTestOnly, TArray<FRawHit>& outHits) const
{
    if (!(from.getBasis() == to.getBasis()))
    {
        // Turning: the box around both ends does not hold the path; each step walks the tree itself.
        if (bContacts) ShapeContacts(shape, from, filter, outHits);
        TArray<int32> skip;
        for (const FRawHit& hit : outHits) skip.Add(hit.BodyIndex);
        ForEachConvex(shape, btTransform::getIdentity(), [&](const btConvexShape& part, const btTransform& local) {
            ShapeSweep(part, from * local, to * local, filter, skip, bTestOnly, outHits);
        });
        return;
    }

    // One walk of the tree over the box that holds the whole move serves the contact test at the
    // start and every part's sweep; each then takes the leaves its own walk would have visited.
    btVector3 startMin, startMax, endMin, endMax;
    // the box of the shape turned as it moves, at the origin, for a shape whose box moves with it
    btVector3 turnedMin, turnedMax;
    const bool bBoundsMove = BoundsMoveWithShape(shape);
    if (bBoundsMove)
    {
        ShapeAabb(shape, btTransform(from.getBasis(), btVector3(0, 0, 0)), turnedMin, turnedMax);
        startMin = from.getOrigin() + turnedMin;
        startMax = from.getOrigin() + turnedMax;
        endMin = to.getOrigin() + turnedMin;
        endMax = to.getOrigin() + turnedMax;
    }
    else
    {
        ShapeAabb(shape, from, startMin, startMax);
        ShapeAabb(shape, to, endMin, endMax);
    }
    const btVector3 slack(QueryBoundsSlack, QueryBoundsSlack, QueryBoundsSlack);
    btVector3 sweptMin = startMin;
    btVector3 sweptMax = startMax;
    sweptMin.setMin(endMin);
    sweptMax.setMax(endMax);
    FLeafCollector leaves(filter);
    SweepLeavesOver(*this, sweptMin - slack, sweptMax + slack, (to.getOrigin() - from.getOrigin()).length(), filter, leaves);
    // the filter's answer per leaf, asked for the first time a leaf needs it
    constexpr uint8 NotAsked = 0xff;
    leaves.Responses.assign(leaves.Proxies.Num(), NotAsked);
    auto knownFor = [&](size_t leaf, const btCollisionObject* object) {
        uint8& response = leaves.Responses[leaf];
        if (response == NotAsked) response = static_cast<uint8>(Evaluate(object, filter));
        return FKnownResponse{object, static_cast<ECollisionResponse>(response)};
    };
    for (const btDbvtProxy* proxy : leaves.Proxies)
    {
        // the candidates' shapes and records, which the bounds test and the filter read
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        __builtin_prefetch(object->getCollisionShape());
        const int32 index = object->getUserIndex();
        if (index >= 0 && static_cast<size_t>(index) < Bodies.size()) __builtin_prefetch(&Bodies[index]->Instance);
    }

    TArray<int32> skip;
    if (bContacts)
    {
        btCollisionObject query;
        query.setCollisionShape(const_cast<btCollisionShape*>(&shape));
        query.setWorldTransform(from);
        query.setUserIndex(-1);
        FContactCallback callback(*this, filter, query, startMin, startMax);
        const btDbvtVolume startBox = btDbvtVolume::FromMM(startMin, startMax);
        for (size_t leaf = 0; leaf < leaves.Proxies.Num(); ++leaf)
        {
            const btDbvtProxy* proxy = leaves.Proxies[leaf];
            if (!Intersect(proxy->leaf->volume, startBox)) continue;
            btBroadphaseProxy* handle = const_cast<btDbvtProxy*>(proxy);
            btCollisionObject* object = static_cast<btCollisionObject*>(handle->m_clientObject);
            // the bounds before the filter: a neighbour whose padded leaf meets the box but whose body
            // stands clear is turned away without a look at its record
            if (!callback.BoundsMeet(*object)) continue;
            callback.Known = knownFor(leaf, object);
            if (!callback.FilterAnswers(*handle)) continue;
            if (CapsuleContactsCapsule(shape, from, *object, callback)) continue;
            World->contactPairTest(&query, object, callback);
        }
        for (const FRawHit& hit : callback.Hits)
        {
            outHits.Add(hit);
            skip.Add(hit.BodyIndex);
        }
    }

    ForEachConvex(shape, btTransform::getIdentity(), [&](const btConvexShape& part, const btTransform& local) {
        // a shape that is its only part (a capsule) sits where the shape does, with the box around the
        // whole move made already
        const bool bWhole = &part == &shape;
        const btTransform partFrom = bWhole ? from : from * local;
        const btTransform partTo = bWhole ? to : to * local;
        FSweepCallback callback(*this, filter, (partTo.getOrigin() - partFrom.getOrigin()).normalized(), skip, bTestOnly, outHits);
        btVector3 partMin = sweptMin, partMax = sweptMax;
        if (!bWhole)
        {
            btVector3 partEndMin, partEndMax;
            ShapeAabb(part, partFrom, partMin, partMax);
            ShapeAabb(part, partTo, partEndMin, partEndMax);
            partMin.setMin(partEndMin);
            partMax.setMax(partEndMax);
        }
        callback.SetSweptBounds(partMin - slack, partMax + slack);

        // The ray walk's own test of a leaf: its box grown by the shape's, met by the path. The shape
        // does not turn here, so its box is the turned shape's at the origin (Bullet's walk grows it by
        // the rounding of a turn of zero, well under the contact padding of every leaf).
        btVector3 castMin = turnedMin, castMax = turnedMax;
        if (!bWhole || !bBoundsMove) ShapeAabb(part, btTransform(partFrom.getBasis(), btVector3(0, 0, 0)), castMin, castMax);
        const btVector3 rayFrom = partFrom.getOrigin();
        const btVector3 unnormalized = partTo.getOrigin() - rayFrom;
        const btVector3 rayDir = unnormalized.fuzzyZero() ? btVector3(0, 0, 0) : unnormalized.normalized();
        btVector3 inverse;
        unsigned int signs[3];
        for (int i = 0; i < 3; ++i)
        {
            inverse[i] = rayDir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / rayDir[i];
            signs[i] = inverse[i] < 0.f;
        }
        const btScalar lambdaMax = rayDir.dot(unnormalized);

        for (size_t leaf = 0; leaf < leaves.Proxies.Num(); ++leaf)
        {
            const btDbvtProxy* proxy = leaves.Proxies[leaf];
            const btVector3 bounds[2] = {proxy->leaf->volume.Mins() - castMax, proxy->leaf->volume.Maxs() - castMin};
            btScalar tmin = 1.f;
            if (!btRayAabb2(rayFrom, inverse, signs, bounds, tmin, 0.f, lambdaMax)) continue;
            if (callback.m_closestHitFraction == btScalar(0)) break;
            btBroadphaseProxy* handle = const_cast<btDbvtProxy*>(proxy);
            btCollisionObject* object = static_cast<btCollisionObject*>(handle->m_clientObject);
            // the bounds before the filter, as for the contacts; the skip list comes first in
            // needsCollision, and a skipped leaf is never asked
            if (!callback.BoundsMeet(*object)) continue;
            if (!skip.Contains(object->getUserIndex())) callback.Known = knownFor(leaf, object);
            if (!callback.FilterAnswers(*handle)) continue;
            if (SweepCapsuleDownOntoBox(part, partFrom, partTo, *object, callback)) continue;
            if (SweepCapsuleAgainstCapsule(part, partFrom, partTo, *object, callback)) continue;
            btCollisionWorld::objectQuerySingle(&part, partFrom, partTo, object, object->getCollisionShape(), object->getWorldTransform(),
                                                callback, 0.f);
        }
    });
}

// ---------------------------------------------------------------------------------------------
// Sweeps
// ---------------------------------------------------------------------------------------------

bool FPhysScene::SweepSingleByChannel(FHitResult& outHit, const FVector& start, const FVector& end, const FQuat& rot, ECollisionChannel channel,
                                      const FCollisionShape& shape, const FCollisionQueryParams& params,
                                      const FCollisionResponseParams& responseParams) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, false);
    return RunSingle(*m_impl, m_ownerResolver, FQueryRequest{start, end, rot, &shape, &filter, &params}, outHit);
}

bool FPhysScene::SweepMultiByChannel(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, const FQuat& rot,
                                     ECollisionChannel channel, const FCollisionShape& shape, const FCollisionQueryParams& params,
                                     const FCollisionResponseParams& responseParams) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, true);
    return RunQuery(*m_impl, m_ownerResolver, FQueryRequest{start, end, rot, &shape, &filter, &params, true}, outHits);
}

bool FPhysScene::SweepTestByChannel(const FVector& start, const FVector& end, const FQuat& rot, ECollisionChannel channel,
                                    const FCollisionShape& shape, const FCollisionQueryParams& params,
                                    const FCollisionResponseParams& responseParams) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, false);
    TArray<FHitResult> hits;
    return RunQuery(*m_impl, FPhysicsOwnerResolver(), FQueryRequest{start, end, rot, &shape, &filter, &params, false, true}, hits);
}

bool FPhysScene::SweepSingleByObjectType(FHitResult& outHit, const FVector& start, const FVector& end, const FQuat& rot,
                                         const FCollisionObjectQueryParams& objectParams, const FCollisionShape& shape,
                                         const FCollisionQueryParams& params) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ObjectFilter(objectParams, params, false);
    return RunSingle(*m_impl, m_ownerResolver, FQueryRequest{start, end, rot, &shape, &filter, &params}, outHit);
}

bool FPhysScene::SweepMultiByObjectType(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, const FQuat& rot,
                                        const FCollisionObjectQueryParams& objectParams, const FCollisionShape& shape,
                                        const FCollisionQueryParams& params) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ObjectFilter(objectParams, params, true);
    RunQuery(*m_impl, m_ownerResolver, FQueryRequest{start, end, rot, &shape, &filter, &params, true}, outHits);
    return !outHits.IsEmpty();
}

bool FPhysScene::ComponentSweepMulti(TArray<FHitResult>& outHits, FPhysicsBodyHandle body, const FVector& start, const FVector& end,
                                     const FQuat& rot, const FCollisionQueryParams& params) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    outHits.Reset();
    const FBodyRecord* record = m_impl->Find(body);
    if (!record || !record->bHasSimple) return false;
    const FQueryFilter filter = BodyFilter(*record, static_cast<int32>(body.Index), params);

    // Each convex shape of the body is swept; the nearest hit per body wins.
    TScratchArray<FRawHit> rawScratch;  // storage kept for the thread's next query
    TArray<FRawHit>& raw = *rawScratch;
    const btTransform from(ToBt(rot.GetNormalized()), ToBt(start));
    const btTransform to(ToBt(rot.GetNormalized()), ToBt(end));
    const btCollisionShape& shape = *record->Rigid->getCollisionShape();
    if ((end - start).SizeSquared() > KINDA_SMALL_NUMBER) m_impl->ShapeContactsAndSweep(shape, from, to, filter, params.bFindInitialOverlaps, false, raw);
    else if (params.bFindInitialOverlaps) m_impl->ShapeContacts(shape, from, filter, raw);
    SelectHits(raw, true);
    const float length = (end - start).Size();
    for (const FRawHit& rawHit : raw)
    {
        const FBodyRecord& otherRecord = *m_impl->Bodies[rawHit.BodyIndex];
        const FBodyInstance& other = otherRecord.Instance;
        FHitResult& hit = outHits.Emplace_GetRef(start, end);
        hit.bBlockingHit = rawHit.Response == ECR_Block;
        hit.bStartPenetrating = rawHit.bStartPenetrating;
        hit.Time = rawHit.Fraction;
        hit.Distance = length * rawHit.Fraction;
        hit.Location = start + (end - start) * rawHit.Fraction;
        hit.ImpactPoint = FromBt(rawHit.Point);
        hit.Normal = hit.ImpactNormal = FromBtDir(rawHit.Normal).GetSafeNormal();
        if (!rawHit.bStartPenetrating && length > KINDA_SMALL_NUMBER)
        {
            hit.ImpactNormal = FromBtDir(FaceNormalAtContact(*m_impl, rawHit, ToBtDir((end - start) / length))).GetSafeNormal();
        }
        hit.PenetrationDepth = rawHit.PenetrationDepth * MToCm;
        hit.Item = other.InstanceBodyIndex;
        hit.BoneName = other.BoneName;
        hit.MyBoneName = record->Instance.BoneName;
        hit.Body = m_impl->HandleOf(rawHit.BodyIndex);
        hit.OwnerActorId = other.OwnerActorId;
        hit.OwnerComponentId = other.OwnerComponentId;
        if (params.bReturnPhysicalMaterial && other.PhysMaterialOverride) hit.PhysMaterial = other.PhysMaterialOverride;
        FImpl::ResolveOwners(m_ownerResolver, otherRecord, hit.Actor, hit.Component);
    }
    return FHitResult::GetFirstBlockingHit(outHits) != nullptr;
}
