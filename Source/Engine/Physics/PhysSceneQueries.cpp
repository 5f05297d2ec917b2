// FPhysScene: traces, sweeps, overlaps, geometry helpers and asynchronous queries.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "Physics/PhysSceneImpl.h"

#include "Core/Math/UnrealMathUtility.h"
#include "Physics/PhysicalMaterial.h"
#include "Physics/PhysicsLog.h"

#include <algorithm>
#include <optional>
#include <vector>

using namespace PhysUnits;

namespace
{
// Keeps, per body, the nearest hit; what counts as nearest is the fraction, then block before overlap.
void KeepNearest(TArray<FRawHit>& hits, const FRawHit& hit)
{
    for (FRawHit& existing : hits)
    {
        if (existing.BodyIndex != hit.BodyIndex) continue;
        if (hit.Fraction < existing.Fraction) existing = hit;
        return;
    }
    hits.Add(hit);
}

// Ray against a box in its own frame: the entry distance along the unit direction and the face
// normal. A ray starting inside is left to the point test.
bool RayBox(const btVector3& origin, const btVector3& dir, const btVector3& half, float maxT, float& outT, btVector3& outNormal)
{
    float tEnter = -BT_LARGE_FLOAT;
    float tExit = BT_LARGE_FLOAT;
    int32 axis = -1;
    float sign = 0.f;
    for (int32 i = 0; i < 3; ++i)
    {
        if (FMath::Abs(dir[i]) < 1e-12f)
        {
            if (origin[i] < -half[i] || origin[i] > half[i]) return false;
            continue;
        }
        const float inv = 1.f / dir[i];
        float t1 = (-half[i] - origin[i]) * inv;
        float t2 = (half[i] - origin[i]) * inv;
        float faceSign = -1.f;
        if (t1 > t2)
        {
            std::swap(t1, t2);
            faceSign = 1.f;
        }
        if (t1 > tEnter)
        {
            tEnter = t1;
            axis = i;
            sign = faceSign;
        }
        tExit = FMath::Min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    if (axis < 0 || tEnter < 0.f || tEnter > maxT) return false;
    outT = tEnter;
    outNormal.setZero();
    outNormal[axis] = sign;
    return true;
}

bool RaySphere(const btVector3& origin, const btVector3& dir, const btVector3& center, float radius, float maxT, float& outT, btVector3& outNormal)
{
    const btVector3 oc = origin - center;
    const float b = oc.dot(dir);
    const float c = oc.length2() - radius * radius;
    if (c < 0.f) return false;
    const float disc = b * b - c;
    if (disc < 0.f) return false;
    const float t = -b - btSqrt(disc);
    if (t < 0.f || t > maxT) return false;
    outT = t;
    outNormal = (origin + dir * t - center) / radius;
    return true;
}

// The nearest hit of a ray on one object, for shapes without a closed form here.
struct FSingleObjectRayCallback : public btCollisionWorld::RayResultCallback
{
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool bNormalInWorldSpace) override
    {
        if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        Normal = bNormalInWorldSpace ? result.m_hitNormalLocal : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        TriangleIndex = result.m_localShapeInfo && result.m_collisionObject->getCollisionShape()->isConcave()
                            ? result.m_localShapeInfo->m_triangleIndex
                            : INDEX_NONE;
        return m_closestHitFraction;
    }
    btVector3 Normal{0, 0, 0};
    int32 TriangleIndex = INDEX_NONE;
};

// Walks the broadphase along the ray and tests each candidate: boxes and spheres in closed form,
// everything else through Bullet. Blocks shorten the ray for the candidates after them.
struct FRayCallback : public btBroadphaseRayCallback
{
    FRayCallback(const FPhysScene::FImpl& impl, const FQueryFilter& filter, const btVector3& from, const btVector3& to, bool bTestOnly)
        : m_impl(impl), m_filter(filter), m_from(from), m_to(to), m_bTestOnly(bTestOnly)
    {
        m_length = (to - from).length();
        m_dir = (to - from) / m_length;
        for (int32 i = 0; i < 3; ++i)
        {
            m_rayDirectionInverse[i] = m_dir[i] == 0.f ? BT_LARGE_FLOAT : 1.f / m_dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f;
        }
        m_lambda_max = m_length;
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        if (m_lambda_max <= 0.f) return false;
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ECollisionResponse response = m_impl.Evaluate(object, m_filter);
        if (response == ECR_Ignore) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& world = object->getWorldTransform();
        float t = 0.f;
        btVector3 normal(0, 0, 0);
        int32 triangle = INDEX_NONE;
        bool bHit = false;
        switch (shape->getShapeType())
        {
        case BOX_SHAPE_PROXYTYPE:
        {
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            btVector3 localNormal;
            bHit = RayBox(world.invXform(m_from), world.getBasis().transpose() * m_dir, half, m_lambda_max, t, localNormal);
            normal = world.getBasis() * localNormal;
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            bHit = RaySphere(m_from, m_dir, world.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), m_lambda_max, t, normal);
            break;
        default:
        {
            FSingleObjectRayCallback single;
            single.m_closestHitFraction = m_lambda_max / m_length;
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), m_from), btTransform(btQuaternion::getIdentity(), m_to),
                                            const_cast<btCollisionObject*>(object), shape, world, single);
            if (single.hasHit())
            {
                bHit = true;
                t = single.m_closestHitFraction * m_length;
                normal = single.Normal;
                triangle = single.TriangleIndex;
            }
            break;
        }
        }
        if (!bHit) return true;
        FRawHit hit;
        hit.BodyIndex = object->getUserIndex();
        hit.Response = response;
        hit.Fraction = t / m_length;
        hit.Normal = normal.dot(m_dir) > 0.f ? -normal : normal;  // a back face seen from inside
        hit.Normal.safeNormalize();
        hit.TriangleIndex = triangle;
        KeepNearest(Hits, hit);
        // Nothing behind the nearest block matters; a test needs no more than one.
        if (response == ECR_Block) m_lambda_max = m_bTestOnly ? 0.f : FMath::Min(m_lambda_max, t);
        return true;
    }

    TArray<FRawHit> Hits;

private:
    const FPhysScene::FImpl& m_impl;
    const FQueryFilter& m_filter;
    btVector3 m_from;
    btVector3 m_to;
    btVector3 m_dir;
    float m_length = 0.f;
    bool m_bTestOnly;
};

// Slack around a query's own bounds (metres) for the bounds test below: wider than the distance at
// which Bullet's sweeps and contacts call two shapes touching.
constexpr btScalar QueryBoundsSlack = 0.01f;

// Whether a body's own bounds meet a query's. The broadphase hands over candidates by its padded
// tree nodes (and proxies padded by the contact threshold): a shape walking 2 cm above a floor is
// one for the floor on every move. Shapes whose bounds are apart cannot touch, so the narrow phase
// (a collision algorithm and GJK per candidate) is spared for them.
bool BodyBoundsMeet(const btCollisionObject& object, const btVector3& queryMin, const btVector3& queryMax)
{
    btVector3 aabbMin, aabbMax;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), aabbMin, aabbMax);
    return TestAabbAgainstAabb2(aabbMin, aabbMax, queryMin, queryMax);
}

struct FSweepCallback : public btCollisionWorld::ConvexResultCallback
{
    FSweepCallback(const FPhysScene::FImpl& impl, const FQueryFilter& filter, const btVector3& direction, const TArray<int32>& skip,
                   bool bTestOnly)
        : m_impl(impl), m_filter(filter), m_direction(direction), m_skip(skip), m_bTestOnly(bTestOnly)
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
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (m_bHasSweptBounds && !BodyBoundsMeet(*object, m_sweptMin, m_sweptMax)) return false;
        return !m_skip.Contains(object->getUserIndex()) && m_impl.Evaluate(object, m_filter) != ECR_Ignore;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool bNormalInWorldSpace) override
    {
        const btCollisionObject* object = result.m_hitCollisionObject;
        btVector3 normal = bNormalInWorldSpace ? result.m_hitNormalLocal : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        normal.safeNormalize();
        // A shape that starts on a surface and moves along or away from it is not stopped by it.
        if (result.m_hitFraction <= 1e-4f && normal.dot(m_direction) >= -1e-3f) return m_closestHitFraction;
        FRawHit hit;
        hit.BodyIndex = object->getUserIndex();
        hit.Response = m_impl.Evaluate(object, m_filter);
        hit.Fraction = result.m_hitFraction;
        hit.Normal = normal;
        hit.Point = result.m_hitPointLocal;
        if (result.m_localShapeInfo && object->getCollisionShape()->isConcave()) hit.TriangleIndex = result.m_localShapeInfo->m_triangleIndex;
        KeepNearest(Hits, hit);
        if (hit.Response == ECR_Block) m_closestHitFraction = m_bTestOnly ? 0.f : FMath::Min(m_closestHitFraction, hit.Fraction);
        return m_closestHitFraction;
    }

    TArray<FRawHit> Hits;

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

struct FContactCallback : public btCollisionWorld::ContactResultCallback
{
    FContactCallback(const FPhysScene::FImpl& impl, const FQueryFilter& filter, const btCollisionObject& query)
        : m_impl(impl), m_filter(filter), m_query(query)
    {
        const btVector3 slack(QueryBoundsSlack, QueryBoundsSlack, QueryBoundsSlack);
        query.getCollisionShape()->getAabb(query.getWorldTransform(), m_queryMin, m_queryMax);
        m_queryMin -= slack;
        m_queryMax += slack;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Only a penetration counts, and shapes whose bounds are apart do not penetrate.
        return object != &m_query && BodyBoundsMeet(*object, m_queryMin, m_queryMax) && m_impl.Evaluate(object, m_filter) != ECR_Ignore;
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int, const btCollisionObjectWrapper* wrap1,
                             int, int) override
    {
        // The normal on B points from B to A: pushing the query out is along it when the query is A.
        const bool bQueryIsA = wrap0->getCollisionObject() == &m_query;
        const btCollisionObject* object = bQueryIsA ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        AddContact(*object, point.getDistance(), bQueryIsA ? point.m_normalWorldOnB : -point.m_normalWorldOnB,
                   bQueryIsA ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
        return 0.f;
    }

    // A contact at this distance (negative: inside), its normal pushing the query out, its point on the body.
    void AddContact(const btCollisionObject& object, btScalar distance, const btVector3& normal, const btVector3& point)
    {
        if (distance >= 0.f) return;
        FRawHit hit;
        hit.BodyIndex = object.getUserIndex();
        hit.Response = m_impl.Evaluate(&object, m_filter);
        hit.Fraction = 0.f;
        hit.bStartPenetrating = true;
        hit.PenetrationDepth = -distance;
        hit.Normal = normal;
        hit.Point = point;
        for (FRawHit& existing : Hits)
        {
            if (existing.BodyIndex != hit.BodyIndex) continue;
            if (hit.PenetrationDepth > existing.PenetrationDepth) existing = hit;
            return;
        }
        Hits.Add(hit);
    }

    TArray<FRawHit> Hits;

private:
    const FPhysScene::FImpl& m_impl;
    const FQueryFilter& m_filter;
    const btCollisionObject& m_query;
    btVector3 m_queryMin;
    btVector3 m_queryMax;
};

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

struct FAabbCollector : public btBroadphaseAabbCallback
{
    bool process(const btBroadphaseProxy* proxy) override
    {
        Objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*> Objects;
};

// The broadphase's leaves that meet a box, in the order its tree walks visit them (every walk of the
// tree, the ray walk included, goes through the same leaves in the same relative order).
struct FLeafCollector
{
    FLeafCollector() { Proxies.reserve(32); }
    void Add(const btDbvtNode* leaf)
    {
        const btDbvtProxy* proxy = static_cast<const btDbvtProxy*>(leaf->data);
        Proxies.push_back(proxy);
        // Each candidate's object (its place, shape and index) is read next; asked for while the walk
        // goes on, the candidates' misses overlap instead of coming one after another.
        const char* object = static_cast<const char*>(proxy->m_clientObject);
        for (size_t offset = 0; offset < sizeof(btCollisionObject); offset += 64) __builtin_prefetch(object + offset);
    }
    std::vector<const btDbvtProxy*> Proxies;
};

// The broadphase's own walk of its two trees over a box (the moving bodies' tree, then the still
// ones'), visiting nodes in the same order, with each node's children asked for as it is opened:
// the nodes are spread over the heap and the walk is a chain of their misses otherwise.
void CollectLeaves(const btDbvtBroadphase& broadphase, const btVector3& boxMin, const btVector3& boxMax, FLeafCollector& out)
{
    const btDbvtVolume box = btDbvtVolume::FromMM(boxMin, boxMax);
    const btDbvtNode* stack[128];
    for (const btDbvt& tree : broadphase.m_sets)
    {
        if (!tree.m_root) continue;
        int32 size = 0;
        stack[size++] = tree.m_root;
        while (size > 0)
        {
            const btDbvtNode* node = stack[--size];
            if (!Intersect(node->volume, box)) continue;
            if (node->isleaf())
            {
                out.Add(node);
                continue;
            }
            // a tree deeper than the stack (far from balanced) is walked by Bullet itself
            if (size + 2 > static_cast<int32>(std::size(stack)))
            {
                struct FRelay : btDbvt::ICollide
                {
                    explicit FRelay(FLeafCollector& into) : Into(into) {}
                    void Process(const btDbvtNode* leaf) override { Into.Add(leaf); }
                    FLeafCollector& Into;
                } relay(out);
                tree.collideTV(node, box, relay);
                continue;
            }
            __builtin_prefetch(node->childs[0]);
            __builtin_prefetch(node->childs[1]);
            stack[size++] = node->childs[0];
            stack[size++] = node->childs[1];
        }
    }
}

// The broadphase's candidates for a box, kept when the query answers to them and their own bounds
// meet the box (the broadphase's are padded, and moving bodies' tree nodes more so).
struct FBoundsCallback : public btBroadphaseAabbCallback
{
    FBoundsCallback(const FPhysScene::FImpl& impl, const FQueryFilter& filter, const btVector3& boxMin, const btVector3& boxMax,
                    TArray<FRawHit>& outHits)
        : m_impl(impl), m_filter(filter), m_min(boxMin), m_max(boxMax), m_hits(outHits)
    {
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        if (!TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, m_min, m_max)) return true;
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ECollisionResponse response = m_impl.Evaluate(object, m_filter);
        if (response == ECR_Ignore) return true;
        btVector3 aabbMin, aabbMax;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), aabbMin, aabbMax);
        if (!TestAabbAgainstAabb2(aabbMin, aabbMax, m_min, m_max)) return true;
        FRawHit& hit = m_hits.Emplace_GetRef();
        hit.BodyIndex = object->getUserIndex();
        hit.Response = response;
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

// Distance from a point to a convex shape (negative inside), with the nearest surface point. Boxes
// and spheres in closed form; other shapes through GJK (and EPA inside).
bool PointToConvex(const btConvexShape& shape, const btTransform& shapeWorld, const btVector3& point, float& outDistance, btVector3& outClosest)
{
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
    {
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        const btVector3 local = shapeWorld.invXform(point);
        const btVector3 clamped(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
                                btClamped(local.z(), -half.z(), half.z()));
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
            const float gap = half[i] - btFabs(local[i]);
            if (gap < best)
            {
                best = gap;
                axis = i;
            }
        }
        btVector3 surface = local;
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
        outClosest = shapeWorld.getOrigin() + (length > 1e-6f ? offset / length : btVector3(0, 0, 1)) * radius;
        return true;
    }
    btSphereShape pointShape(0.f);
    pointShape.setMargin(0.f);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector detector(&pointShape, &shape, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = btTransform(btQuaternion::getIdentity(), point);
    input.m_transformB = shapeWorld;
    btPointCollector output;
    detector.getClosestPoints(input, output, nullptr);
    if (!output.m_hasResult) return false;
    outDistance = output.m_distance;
    outClosest = output.m_pointInWorld;
    return true;
}

// Visits the convex shapes of a shape (compound children included) with their world transforms.
template <typename Visitor>
void ForEachConvex(const btCollisionShape& shape, const btTransform& world, Visitor&& visit)
{
    if (shape.isCompound())
    {
        const btCompoundShape& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
        {
            ForEachConvex(*compound.getChildShape(i), world * compound.getChildTransform(i), visit);
        }
    }
    else if (shape.isConvex())
    {
        visit(static_cast<const btConvexShape&>(shape), world);
    }
}

// The query shape in Bullet's terms; a line (or a shape without volume) has none.
struct FQueryShape
{
    explicit FQueryShape(const FCollisionShape& shape)
    {
        if (shape.IsNearlyZero()) return;
        switch (shape.ShapeType)
        {
        case ECollisionShape::Sphere:
            Shape.reset(new btSphereShape(shape.GetSphereRadius() * CmToM));
            break;
        case ECollisionShape::Box:
        {
            const btVector3 half = ToBt(shape.GetBox()).absolute();
            btBoxShape* box = new btBoxShape(half);
            box->setMargin(BoxMargin(half));
            Shape.reset(box);
            break;
        }
        case ECollisionShape::Capsule:
            Shape.reset(new btCapsuleShapeZ(shape.GetCapsuleRadius() * CmToM, 2.f * shape.GetCapsuleAxisHalfLength() * CmToM));
            break;
        case ECollisionShape::Line:
            break;
        }
    }
    std::unique_ptr<btConvexShape> Shape;
};

FQueryFilter ChannelFilter(ECollisionChannel channel, const FCollisionQueryParams& params, const FCollisionResponseParams& responses, bool bMulti)
{
    FQueryFilter filter;
    filter.Mode = FQueryFilter::ByChannel;
    filter.Channel = channel;
    filter.QueryResponses = &responses.CollisionResponse;
    filter.Params = &params;
    filter.bMulti = bMulti;
    return filter;
}

// A body's own collision settings decide what it meets; it never meets itself.
FQueryFilter BodyFilter(const FBodyRecord& record, int32 bodyIndex, const FCollisionQueryParams& params)
{
    FQueryFilter filter;
    filter.Mode = FQueryFilter::ByBody;
    filter.QueryBody = &record.Instance;
    filter.QueryBodyIndex = bodyIndex;
    filter.Params = &params;
    filter.bMulti = true;
    return filter;
}

FQueryFilter ObjectFilter(const FCollisionObjectQueryParams& objects, const FCollisionQueryParams& params, bool bMulti)
{
    FQueryFilter filter;
    filter.Mode = FQueryFilter::ByObjectType;
    filter.ObjectMask = objects.GetQueryBitfield();
    filter.Params = &params;
    filter.bMulti = bMulti;
    return filter;
}

void SortHits(TArray<FRawHit>& hits)
{
    std::stable_sort(hits.begin(), hits.end(), [](const FRawHit& a, const FRawHit& b) {
        if (a.Fraction != b.Fraction) return a.Fraction < b.Fraction;
        return a.Response < b.Response;  // at equal distance the overlaps come before the block
    });
}

// Leaves the hits a query reports: for a single query the nearest block (or nothing), for a multi
// query the overlaps in front of the nearest block and that block.
void SelectHits(TArray<FRawHit>& hits, bool bMulti)
{
    SortHits(hits);
    int32 firstBlock = INDEX_NONE;
    for (int32 i = 0; i < hits.Num(); ++i)
    {
        if (hits[i].Response == ECR_Block)
        {
            firstBlock = i;
            break;
        }
    }
    if (!bMulti)
    {
        if (firstBlock == INDEX_NONE) hits.Reset();
        else
        {
            const FRawHit block = hits[firstBlock];
            hits.Reset();
            hits.Add(block);
        }
        return;
    }
    if (firstBlock != INDEX_NONE) hits.SetNum(firstBlock + 1);
}
}

namespace
{
// How far off a face's plane a contact may lie and still be on that face: the shape's margin
// rounds edges and corners, plus what the sweep's convergence leaves (m).
constexpr btScalar FaceContactSlack = 2e-3f;

// The point of a triangle closest to p: a corner, a point of an edge or of the inside, by the region p lies in.
btVector3 ClosestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c)
{
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0.f && d2 <= 0.f) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0.f && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0.f && d1 >= 0.f && d3 <= 0.f) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0.f && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0.f && d2 >= 0.f && d6 <= 0.f) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0.f && (d4 - d3) >= 0.f && (d5 - d6) >= 0.f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar denom = 1.f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The normals of the triangles a point lies on, each turned to the given side.
struct FTrianglesAtPoint : public btTriangleCallback
{
    FTrianglesAtPoint(const btVector3& point, btScalar slack, const btVector3& side) : Point(point), Slack(slack), Side(side) {}
    void processTriangle(btVector3* triangle, int partId, int triangleIndex) override
    {
        if ((ClosestPointOnTriangle(Point, triangle[0], triangle[1], triangle[2]) - Point).length2() > Slack * Slack) return;
        btVector3 normal = (triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]);
        if (normal.length2() < 1e-12f) return;
        Normals.push_back(normal.dot(Side) < 0.f ? -normal : normal);
    }
    btVector3 Point;
    btScalar Slack;
    btVector3 Side;
    std::vector<btVector3> Normals;
};

// The normal of the face of the hit body that a sweep ran into. Bullet reports the direction
// between the closest points, which at an edge or a corner points from the edge to the swept shape;
// of the faces that meet at the contact the one turned most against the sweep is the one it met.
// Round bodies have no faces: their contact normal stands.
btVector3 FaceNormalAtContact(const FPhysScene::FImpl& impl, const FRawHit& hit, const btVector3& direction)
{
    const FBodyRecord& record = *impl.Bodies[hit.BodyIndex];
    btVector3 best = hit.Normal;
    btScalar bestDot = BT_LARGE_FLOAT;
    auto consider = [&](btVector3 normal) {
        if (normal.length2() < 1e-12f) return;
        normal.normalize();
        const btScalar along = normal.dot(direction);
        if (along < bestDot)
        {
            bestDot = along;
            best = normal;
        }
    };
    if (hit.TriangleIndex >= 0)
    {
        // the hit triangle and every other one at the contact (an edge is two triangles' border), each
        // turned to the side the contact faces
        const btCollisionObject* object = record.ComplexObject ? record.ComplexObject.get() : record.Rigid.get();
        if (!object || !object->getCollisionShape()->isConcave()) return hit.Normal;
        const btTransform& world = object->getWorldTransform();
        const btVector3 local = world.invXform(hit.Point);
        const btVector3 towardsQuery = world.getBasis().transpose() * hit.Normal;
        FTrianglesAtPoint triangles(local, FaceContactSlack, towardsQuery);
        const btVector3 slack(FaceContactSlack, FaceContactSlack, FaceContactSlack);
        static_cast<const btConcaveShape*>(object->getCollisionShape())->processAllTriangles(&triangles, local - slack, local + slack);
        for (const btVector3& normal : triangles.Normals) consider(world.getBasis() * normal);
        return bestDot < BT_LARGE_FLOAT ? best : hit.Normal;
    }
    if (!record.Rigid) return hit.Normal;
    ForEachConvex(*record.Rigid->getCollisionShape(), record.Rigid->getWorldTransform(), [&](const btConvexShape& shape, const btTransform& world) {
        const btVector3 local = world.invXform(hit.Point);
        const btScalar slack = shape.getMargin() + FaceContactSlack;
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
        {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            for (int axis = 0; axis < 3; ++axis)
            {
                const int b = (axis + 1) % 3;
                const int c = (axis + 2) % 3;
                if (btFabs(local[b]) > half[b] + slack || btFabs(local[c]) > half[c] + slack) continue;
                for (const btScalar sign : {btScalar(-1), btScalar(1)})
                {
                    if (btFabs(sign * local[axis] - half[axis]) > slack) continue;
                    btVector3 normal(0, 0, 0);
                    normal[axis] = sign;
                    consider(world.getBasis() * normal);
                }
            }
        }
        else if (shape.isPolyhedral())
        {
            const btConvexPolyhedron* polyhedron = static_cast<const btPolyhedralConvexShape&>(shape).getConvexPolyhedron();
            if (!polyhedron) return;
            for (int f = 0; f < polyhedron->m_faces.size(); ++f)
            {
                const btFace& face = polyhedron->m_faces[f];
                const btVector3 normal(face.m_plane[0], face.m_plane[1], face.m_plane[2]);
                if (btFabs(normal.dot(local) + face.m_plane[3]) <= slack) consider(world.getBasis() * normal);
            }
        }
    });
    return bestDot < BT_LARGE_FLOAT ? best : hit.Normal;
}
}

// ---------------------------------------------------------------------------------------------
// FImpl query building blocks
// ---------------------------------------------------------------------------------------------

void FPhysScene::FImpl::RayCast(const btVector3& from, const btVector3& to, const FQueryFilter& filter, bool bTestOnly,
                                TArray<FRawHit>& outHits) const
{
    FRayCallback callback(*this, filter, from, to, bTestOnly);
    World->getBroadphase()->rayTest(from, to, callback);
    for (FRawHit& hit : callback.Hits)
    {
        hit.Point = from.lerp(to, hit.Fraction);
        KeepNearest(outHits, hit);
    }
}

void FPhysScene::FImpl::PointInside(const btVector3& point, const FQueryFilter& filter, TArray<FRawHit>& outHits) const
{
    const btVector3 slack(1e-4f, 1e-4f, 1e-4f);
    FAabbCollector collector;
    World->getBroadphase()->aabbTest(point - slack, point + slack, collector);
    for (const btCollisionObject* object : collector.Objects)
    {
        const ECollisionResponse response = Evaluate(object, filter);
        if (response == ECR_Ignore) continue;
        float deepest = 0.f;
        btVector3 closest = point;
        bool bInside = false;
        ForEachConvex(*object->getCollisionShape(), object->getWorldTransform(), [&](const btConvexShape& shape, const btTransform& world) {
            float distance;
            btVector3 surface;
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
        hit.Normal = (closest - point).length2() > 1e-12f ? (closest - point).normalized() : btVector3(0, 0, 1);
        KeepNearest(outHits, hit);
    }
}

void FPhysScene::FImpl::ShapeSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, const FQueryFilter& filter,
                                   const TArray<int32>& skipBodies, bool bTestOnly, TArray<FRawHit>& outHits) const
{
    FSweepCallback callback(*this, filter, (to.getOrigin() - from.getOrigin()).normalized(), skipBodies, bTestOnly);
    if (from.getBasis() == to.getBasis())
    {
        // Moved without turning, the shape stays inside the box around its bounds at both ends.
        btVector3 startMin, startMax, endMin, endMax;
        shape.getAabb(from, startMin, startMax);
        shape.getAabb(to, endMin, endMax);
        startMin.setMin(endMin);
        startMax.setMax(endMax);
        const btVector3 slack(QueryBoundsSlack, QueryBoundsSlack, QueryBoundsSlack);
        callback.SetSweptBounds(startMin - slack, startMax + slack);
    }
    World->convexSweepTest(&shape, from, to, callback, 0.f);
    for (const FRawHit& hit : callback.Hits) KeepNearest(outHits, hit);
}

void FPhysScene::FImpl::ShapeContacts(const btCollisionShape& shape, const btTransform& at, const FQueryFilter& filter,
                                      TArray<FRawHit>& outHits) const
{
    btCollisionObject query;
    query.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    query.setWorldTransform(at);
    query.setUserIndex(-1);
    FContactCallback callback(*this, filter, query);
    World->contactTest(&query, callback);
    for (const FRawHit& hit : callback.Hits) outHits.Add(hit);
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
    shape.getAabb(from, startMin, startMax);
    shape.getAabb(to, endMin, endMax);
    const btVector3 slack(QueryBoundsSlack, QueryBoundsSlack, QueryBoundsSlack);
    btVector3 sweptMin = startMin;
    btVector3 sweptMax = startMax;
    sweptMin.setMin(endMin);
    sweptMax.setMax(endMax);
    FLeafCollector leaves;
    CollectLeaves(*Broadphase, sweptMin - slack, sweptMax + slack, leaves);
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
        FContactCallback callback(*this, filter, query);
        const btDbvtVolume startBox = btDbvtVolume::FromMM(startMin, startMax);
        for (const btDbvtProxy* proxy : leaves.Proxies)
        {
            if (!Intersect(proxy->leaf->volume, startBox)) continue;
            btBroadphaseProxy* handle = const_cast<btDbvtProxy*>(proxy);
            if (!callback.needsCollision(handle)) continue;
            btCollisionObject* object = static_cast<btCollisionObject*>(handle->m_clientObject);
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
        const btTransform partFrom = from * local;
        const btTransform partTo = to * local;
        FSweepCallback callback(*this, filter, (partTo.getOrigin() - partFrom.getOrigin()).normalized(), skip, bTestOnly);
        btVector3 partMin, partMax, partEndMin, partEndMax;
        part.getAabb(partFrom, partMin, partMax);
        part.getAabb(partTo, partEndMin, partEndMax);
        partMin.setMin(partEndMin);
        partMax.setMax(partEndMax);
        callback.SetSweptBounds(partMin - slack, partMax + slack);

        // The ray walk's own test of a leaf: its box grown by the shape's, met by the path. The shape
        // does not turn here, so its box is the turned shape's at the origin (Bullet's walk grows it by
        // the rounding of a turn of zero, well under the contact padding of every leaf).
        btVector3 castMin, castMax;
        part.getAabb(btTransform(partFrom.getBasis(), btVector3(0, 0, 0)), castMin, castMax);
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

        for (const btDbvtProxy* proxy : leaves.Proxies)
        {
            const btVector3 bounds[2] = {proxy->leaf->volume.Mins() - castMax, proxy->leaf->volume.Maxs() - castMin};
            btScalar tmin = 1.f;
            if (!btRayAabb2(rayFrom, inverse, signs, bounds, tmin, 0.f, lambdaMax)) continue;
            if (callback.m_closestHitFraction == btScalar(0)) break;
            btBroadphaseProxy* handle = const_cast<btDbvtProxy*>(proxy);
            if (!callback.needsCollision(handle)) continue;
            btCollisionObject* object = static_cast<btCollisionObject*>(handle->m_clientObject);
            if (SweepCapsuleDownOntoBox(part, partFrom, partTo, *object, callback)) continue;
            if (SweepCapsuleAgainstCapsule(part, partFrom, partTo, *object, callback)) continue;
            btCollisionWorld::objectQuerySingle(&part, partFrom, partTo, object, object->getCollisionShape(), object->getWorldTransform(),
                                                callback, 0.f);
        }
        for (const FRawHit& hit : callback.Hits) KeepNearest(outHits, hit);
    });
}

void FPhysScene::FImpl::BoundsInBox(const btVector3& boxMin, const btVector3& boxMax, const FQueryFilter& filter, TArray<FRawHit>& outHits) const
{
    FBoundsCallback callback(*this, filter, boxMin, boxMax, outHits);
    World->getBroadphase()->aabbTest(boxMin, boxMax, callback);
}

// ---------------------------------------------------------------------------------------------
// Shared query paths
// ---------------------------------------------------------------------------------------------

namespace
{
struct FQueryRequest
{
    FVector Start;
    FVector End;
    FQuat Rot = FQuat::Identity;
    const FCollisionShape* Shape = nullptr;
    const FQueryFilter* Filter = nullptr;
    const FCollisionQueryParams* Params = nullptr;
    bool bMulti = false;
    bool bTestOnly = false;
};
}

void FPhysScene::FImpl::ResolveOwners(const FPhysicsOwnerResolver& resolver, const FBodyRecord& record, TWeakObjectPtr<AActor>& outActor,
                                      TWeakObjectPtr<UPrimitiveComponent>& outComponent)
{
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
    record.ResolvedActor = outActor;
    record.ResolvedComponent = outComponent;
}

// Runs a line or shape query and turns what it found into hit results.
static bool RunQuery(const FPhysScene::FImpl& impl, const FPhysicsOwnerResolver& resolver, const FQueryRequest& request,
                     TArray<FHitResult>& outHits)
{
    outHits.Reset();
    const btVector3 from = ToBt(request.Start);
    const btVector3 to = ToBt(request.End);
    const btVector3 delta = to - from;
    const bool bZeroLength = delta.length2() < 1e-12f;
    TArray<FRawHit> raw;

    const FCollisionShape& shape = request.Shape ? *request.Shape : FCollisionShape::LineShape;
    FQueryShape queryShape(shape);
    const btQuaternion rotation = ToBt(request.Rot.GetNormalized());
    if (!queryShape.Shape)
    {
        // A ray misses a convex body it starts in, so the start is checked on its own.
        impl.PointInside(from, *request.Filter, raw);
        TArray<int32> inside;
        for (const FRawHit& hit : raw) inside.Add(hit.BodyIndex);
        if (!bZeroLength)
        {
            TArray<FRawHit> cast;
            impl.RayCast(from, to, *request.Filter, request.bTestOnly, cast);
            for (const FRawHit& hit : cast)
            {
                if (!inside.Contains(hit.BodyIndex)) raw.Add(hit);
            }
        }
    }
    else
    {
        const btTransform start(rotation, from);
        if (bZeroLength) impl.ShapeContacts(*queryShape.Shape, start, *request.Filter, raw);
        else
        {
            impl.ShapeContactsAndSweep(*queryShape.Shape, start, btTransform(rotation, to), *request.Filter, request.Params->bFindInitialOverlaps,
                                       request.bTestOnly, raw);
        }
    }
    SelectHits(raw, request.bMulti);

    const float length = (request.End - request.Start).Size();
    for (const FRawHit& rawHit : raw)
    {
        const FBodyRecord& record = *impl.Bodies[rawHit.BodyIndex];
        const FBodyInstance& body = record.Instance;
        FHitResult& hit = outHits.Emplace_GetRef(request.Start, request.End);
        hit.bBlockingHit = rawHit.Response == ECR_Block;
        hit.bStartPenetrating = rawHit.bStartPenetrating;
        hit.Time = rawHit.Fraction;
        hit.Distance = length * rawHit.Fraction;
        hit.Location = request.Start + (request.End - request.Start) * rawHit.Fraction;
        hit.ImpactNormal = FromBtDir(rawHit.Normal).GetSafeNormal();
        hit.PenetrationDepth = rawHit.PenetrationDepth * MToCm;
        if (!queryShape.Shape)
        {
            hit.ImpactPoint = hit.Location;
            hit.Normal = hit.ImpactNormal;
            if (rawHit.bStartPenetrating) hit.Normal = hit.ImpactNormal = bZeroLength ? FVector(hit.ImpactNormal) : -(request.End - request.Start) / length;
        }
        else
        {
            hit.ImpactPoint = FromBt(rawHit.Point);
            // The sweep's normal is the query shape's at the contact: for round shapes it points from
            // the contact to the shape's centre (or to its axis), which differs from the surface's at edges.
            FVector normal = hit.ImpactNormal;
            if (!rawHit.bStartPenetrating && !bZeroLength) hit.ImpactNormal = FromBtDir(FaceNormalAtContact(impl, rawHit, delta.normalized())).GetSafeNormal();
            if (!rawHit.bStartPenetrating && (shape.IsSphere() || shape.IsCapsule()))
            {
                FVector center = hit.Location;
                if (shape.IsCapsule())
                {
                    const FVector axis = request.Rot.GetAxisZ() * shape.GetCapsuleAxisHalfLength();
                    center = FMath::ClosestPointOnSegment(hit.ImpactPoint, hit.Location - axis, hit.Location + axis);
                }
                const FVector fromContact = center - hit.ImpactPoint;
                if (fromContact.SizeSquared() > KINDA_SMALL_NUMBER) normal = fromContact.GetSafeNormal();
            }
            hit.Normal = normal;
        }
        if (rawHit.TriangleIndex >= 0)
        {
            const int32 source = rawHit.TriangleIndex < static_cast<int32>(record.MeshTriangleSource.size())
                                     ? record.MeshTriangleSource[rawHit.TriangleIndex]
                                     : INDEX_NONE;
            if (request.Params->bReturnFaceIndex) hit.FaceIndex = source;
            if (request.Params->bReturnPhysicalMaterial && source >= 0 && source < record.ComplexGeom.MaterialIndices.Num())
            {
                const int32 slot = record.ComplexGeom.MaterialIndices[source];
                if (record.ComplexMaterials.IsValidIndex(slot)) hit.PhysMaterial = record.ComplexMaterials[slot];
            }
        }
        if (request.Params->bReturnPhysicalMaterial && !hit.PhysMaterial.IsValid())
        {
            if (body.PhysMaterialOverride) hit.PhysMaterial = body.PhysMaterialOverride;
            else if (record.ComplexMaterials.Num() == 1) hit.PhysMaterial = record.ComplexMaterials[0];
        }
        hit.Item = body.InstanceBodyIndex;
        hit.BoneName = body.BoneName;
        hit.Body = impl.HandleOf(rawHit.BodyIndex);
        hit.OwnerActorId = body.OwnerActorId;
        hit.OwnerComponentId = body.OwnerComponentId;
        FPhysScene::FImpl::ResolveOwners(resolver, record, hit.Actor, hit.Component);
    }
    return FHitResult::GetFirstBlockingHit(outHits) != nullptr;
}

static bool RunSingle(const FPhysScene::FImpl& impl, const FPhysicsOwnerResolver& resolver, FQueryRequest request, FHitResult& outHit)
{
    TArray<FHitResult> hits;
    request.bMulti = false;
    const bool bHit = RunQuery(impl, resolver, request, hits);
    if (bHit)
    {
        outHit = hits[0];
    }
    else
    {
        outHit = FHitResult(request.Start, request.End);
        outHit.Location = request.End;
    }
    return bHit;
}

static void ResolveOverlaps(const FPhysScene::FImpl& impl, const FPhysicsOwnerResolver& resolver, const TArray<FRawHit>& raw,
                            TArray<FOverlapResult>& outOverlaps)
{
    for (const FRawHit& hit : raw)
    {
        const FBodyRecord& record = *impl.Bodies[hit.BodyIndex];
        const FBodyInstance& body = record.Instance;
        FOverlapResult& result = outOverlaps.Emplace_GetRef();
        result.bBlockingHit = hit.Response == ECR_Block;
        result.ItemIndex = body.InstanceBodyIndex;
        result.Body = impl.HandleOf(hit.BodyIndex);
        result.OwnerActorId = body.OwnerActorId;
        result.OwnerComponentId = body.OwnerComponentId;
        FPhysScene::FImpl::ResolveOwners(resolver, record, result.Actor, result.Component);
    }
}

// A shape placed somewhere: which bodies it is in. A line shape is a point.
static void RunOverlap(const FPhysScene::FImpl& impl, const FVector& pos, const FQuat& rot, const FCollisionShape& shape,
                       const FQueryFilter& filter, TArray<FRawHit>& outRaw)
{
    FQueryShape queryShape(shape);
    if (!queryShape.Shape)
    {
        impl.PointInside(ToBt(pos), filter, outRaw);
        return;
    }
    impl.ShapeContacts(*queryShape.Shape, btTransform(ToBt(rot.GetNormalized()), ToBt(pos)), filter, outRaw);
}

// ---------------------------------------------------------------------------------------------
// Line traces
// ---------------------------------------------------------------------------------------------

bool FPhysScene::LineTraceSingleByChannel(FHitResult& outHit, const FVector& start, const FVector& end, ECollisionChannel channel,
                                          const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, false);
    return RunSingle(*m_impl, m_ownerResolver, FQueryRequest{start, end, FQuat::Identity, nullptr, &filter, &params}, outHit);
}

bool FPhysScene::LineTraceMultiByChannel(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, ECollisionChannel channel,
                                         const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, true);
    return RunQuery(*m_impl, m_ownerResolver, FQueryRequest{start, end, FQuat::Identity, nullptr, &filter, &params, true}, outHits);
}

bool FPhysScene::LineTraceTestByChannel(const FVector& start, const FVector& end, ECollisionChannel channel,
                                        const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, false);
    TArray<FHitResult> hits;
    return RunQuery(*m_impl, FPhysicsOwnerResolver(), FQueryRequest{start, end, FQuat::Identity, nullptr, &filter, &params, false, true}, hits);
}

bool FPhysScene::LineTraceSingleByObjectType(FHitResult& outHit, const FVector& start, const FVector& end,
                                             const FCollisionObjectQueryParams& objectParams, const FCollisionQueryParams& params) const
{
    const FQueryFilter filter = ObjectFilter(objectParams, params, false);
    return RunSingle(*m_impl, m_ownerResolver, FQueryRequest{start, end, FQuat::Identity, nullptr, &filter, &params}, outHit);
}

bool FPhysScene::LineTraceMultiByObjectType(TArray<FHitResult>& outHits, const FVector& start, const FVector& end,
                                            const FCollisionObjectQueryParams& objectParams, const FCollisionQueryParams& params) const
{
    const FQueryFilter filter = ObjectFilter(objectParams, params, true);
    RunQuery(*m_impl, m_ownerResolver, FQueryRequest{start, end, FQuat::Identity, nullptr, &filter, &params, true}, outHits);
    return !outHits.IsEmpty();
}

bool FPhysScene::LineTraceTestByObjectType(const FVector& start, const FVector& end, const FCollisionObjectQueryParams& objectParams,
                                           const FCollisionQueryParams& params) const
{
    const FQueryFilter filter = ObjectFilter(objectParams, params, false);
    TArray<FHitResult> hits;
    return RunQuery(*m_impl, FPhysicsOwnerResolver(), FQueryRequest{start, end, FQuat::Identity, nullptr, &filter, &params, false, true}, hits);
}

// ---------------------------------------------------------------------------------------------
// Sweeps
// ---------------------------------------------------------------------------------------------

bool FPhysScene::SweepSingleByChannel(FHitResult& outHit, const FVector& start, const FVector& end, const FQuat& rot, ECollisionChannel channel,
                                      const FCollisionShape& shape, const FCollisionQueryParams& params,
                                      const FCollisionResponseParams& responseParams) const
{
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, false);
    return RunSingle(*m_impl, m_ownerResolver, FQueryRequest{start, end, rot, &shape, &filter, &params}, outHit);
}

bool FPhysScene::SweepMultiByChannel(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, const FQuat& rot,
                                     ECollisionChannel channel, const FCollisionShape& shape, const FCollisionQueryParams& params,
                                     const FCollisionResponseParams& responseParams) const
{
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, true);
    return RunQuery(*m_impl, m_ownerResolver, FQueryRequest{start, end, rot, &shape, &filter, &params, true}, outHits);
}

bool FPhysScene::SweepTestByChannel(const FVector& start, const FVector& end, const FQuat& rot, ECollisionChannel channel,
                                    const FCollisionShape& shape, const FCollisionQueryParams& params,
                                    const FCollisionResponseParams& responseParams) const
{
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, false);
    TArray<FHitResult> hits;
    return RunQuery(*m_impl, FPhysicsOwnerResolver(), FQueryRequest{start, end, rot, &shape, &filter, &params, false, true}, hits);
}

bool FPhysScene::SweepSingleByObjectType(FHitResult& outHit, const FVector& start, const FVector& end, const FQuat& rot,
                                         const FCollisionObjectQueryParams& objectParams, const FCollisionShape& shape,
                                         const FCollisionQueryParams& params) const
{
    const FQueryFilter filter = ObjectFilter(objectParams, params, false);
    return RunSingle(*m_impl, m_ownerResolver, FQueryRequest{start, end, rot, &shape, &filter, &params}, outHit);
}

bool FPhysScene::SweepMultiByObjectType(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, const FQuat& rot,
                                        const FCollisionObjectQueryParams& objectParams, const FCollisionShape& shape,
                                        const FCollisionQueryParams& params) const
{
    const FQueryFilter filter = ObjectFilter(objectParams, params, true);
    RunQuery(*m_impl, m_ownerResolver, FQueryRequest{start, end, rot, &shape, &filter, &params, true}, outHits);
    return !outHits.IsEmpty();
}

bool FPhysScene::ComponentSweepMulti(TArray<FHitResult>& outHits, FPhysicsBodyHandle body, const FVector& start, const FVector& end,
                                     const FQuat& rot, const FCollisionQueryParams& params) const
{
    outHits.Reset();
    const FBodyRecord* record = m_impl->Find(body);
    if (!record || !record->bHasSimple) return false;
    const FQueryFilter filter = BodyFilter(*record, static_cast<int32>(body.Index), params);

    // Each convex shape of the body is swept; the nearest hit per body wins.
    TArray<FRawHit> raw;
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

// ---------------------------------------------------------------------------------------------
// Overlaps
// ---------------------------------------------------------------------------------------------

bool FPhysScene::OverlapMultiByChannel(TArray<FOverlapResult>& outOverlaps, const FVector& pos, const FQuat& rot, ECollisionChannel channel,
                                       const FCollisionShape& shape, const FCollisionQueryParams& params,
                                       const FCollisionResponseParams& responseParams) const
{
    outOverlaps.Reset();
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, true);
    TArray<FRawHit> raw;
    RunOverlap(*m_impl, pos, rot, shape, filter, raw);
    ResolveOverlaps(*m_impl, m_ownerResolver, raw, outOverlaps);
    return raw.ContainsByPredicate([](const FRawHit& hit) { return hit.Response == ECR_Block; });
}

bool FPhysScene::OverlapMultiByObjectType(TArray<FOverlapResult>& outOverlaps, const FVector& pos, const FQuat& rot,
                                          const FCollisionObjectQueryParams& objectParams, const FCollisionShape& shape,
                                          const FCollisionQueryParams& params) const
{
    outOverlaps.Reset();
    const FQueryFilter filter = ObjectFilter(objectParams, params, true);
    TArray<FRawHit> raw;
    RunOverlap(*m_impl, pos, rot, shape, filter, raw);
    ResolveOverlaps(*m_impl, m_ownerResolver, raw, outOverlaps);
    return !outOverlaps.IsEmpty();
}

bool FPhysScene::OverlapBlockingTestByChannel(const FVector& pos, const FQuat& rot, ECollisionChannel channel, const FCollisionShape& shape,
                                              const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, false);
    TArray<FRawHit> raw;
    RunOverlap(*m_impl, pos, rot, shape, filter, raw);
    return raw.ContainsByPredicate([](const FRawHit& hit) { return hit.Response == ECR_Block; });
}

bool FPhysScene::OverlapAnyTestByChannel(const FVector& pos, const FQuat& rot, ECollisionChannel channel, const FCollisionShape& shape,
                                         const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, true);
    TArray<FRawHit> raw;
    RunOverlap(*m_impl, pos, rot, shape, filter, raw);
    return !raw.IsEmpty();
}

bool FPhysScene::OverlapAnyTestByObjectType(const FVector& pos, const FQuat& rot, const FCollisionObjectQueryParams& objectParams,
                                            const FCollisionShape& shape, const FCollisionQueryParams& params) const
{
    const FQueryFilter filter = ObjectFilter(objectParams, params, true);
    TArray<FRawHit> raw;
    RunOverlap(*m_impl, pos, rot, shape, filter, raw);
    return !raw.IsEmpty();
}

bool FPhysScene::ComponentOverlapMulti(TArray<FOverlapResult>& outOverlaps, FPhysicsBodyHandle body, const FVector& pos, const FQuat& rot,
                                       const FCollisionQueryParams& params) const
{
    outOverlaps.Reset();
    const FBodyRecord* record = m_impl->Find(body);
    if (!record) return false;
    const FQueryFilter filter = BodyFilter(*record, static_cast<int32>(body.Index), params);
    TArray<FRawHit> raw;
    m_impl->ShapeContacts(*record->Rigid->getCollisionShape(), btTransform(ToBt(rot.GetNormalized()), ToBt(pos)), filter, raw);
    ResolveOverlaps(*m_impl, m_ownerResolver, raw, outOverlaps);
    return raw.ContainsByPredicate([](const FRawHit& hit) { return hit.Response == ECR_Block; });
}

// The box in metres; false (logged) when it cannot be queried.
static bool BoundsQueryBox(const FBox& box, btVector3& outMin, btVector3& outMax)
{
    if (!box.IsValid || box.Min.ContainsNaN() || box.Max.ContainsNaN() || box.Min.X > box.Max.X || box.Min.Y > box.Max.Y || box.Min.Z > box.Max.Z)
    {
        UE_LOG(LogCollision, Warning, "Bounds overlap with an invalid box (%s - %s); nothing found", *box.Min.ToString(), *box.Max.ToString());
        return false;
    }
    outMin = ToBt(box.Min);
    outMax = ToBt(box.Max);
    return true;
}

bool FPhysScene::OverlapBoundsMultiByChannel(TArray<FOverlapResult>& outOverlaps, const FBox& box, ECollisionChannel channel,
                                             const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    outOverlaps.Reset();
    btVector3 boxMin, boxMax;
    if (!BoundsQueryBox(box, boxMin, boxMax)) return false;
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, true);
    TArray<FRawHit> raw;
    m_impl->BoundsInBox(boxMin, boxMax, filter, raw);
    ResolveOverlaps(*m_impl, m_ownerResolver, raw, outOverlaps);
    return raw.ContainsByPredicate([](const FRawHit& hit) { return hit.Response == ECR_Block; });
}

bool FPhysScene::OverlapBoundsMultiByObjectType(TArray<FOverlapResult>& outOverlaps, const FBox& box,
                                                const FCollisionObjectQueryParams& objectParams, const FCollisionQueryParams& params) const
{
    outOverlaps.Reset();
    btVector3 boxMin, boxMax;
    if (!BoundsQueryBox(box, boxMin, boxMax)) return false;
    const FQueryFilter filter = ObjectFilter(objectParams, params, true);
    TArray<FRawHit> raw;
    m_impl->BoundsInBox(boxMin, boxMax, filter, raw);
    ResolveOverlaps(*m_impl, m_ownerResolver, raw, outOverlaps);
    return !outOverlaps.IsEmpty();
}

// ---------------------------------------------------------------------------------------------
// Geometry helpers
// ---------------------------------------------------------------------------------------------

float FPhysScene::GetClosestPointOnBody(FPhysicsBodyHandle body, const FVector& point, FVector& outClosestPoint) const
{
    const FBodyRecord* record = m_impl->Find(body);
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
        if (!bFound || distance < best)
        {
            bFound = true;
            best = distance;
            bestPoint = closest;
        }
    });
    if (!bFound) return -1.f;
    if (best <= 0.f) return 0.f;
    outClosestPoint = FromBt(bestPoint);
    return best * MToCm;
}

bool FPhysScene::EncroachingBlockingGeometry(const FCollisionShape& shape, const FTransform& transform, ECollisionChannel channel,
                                             const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams,
                                             FVector* outProposedAdjustment) const
{
    if (outProposedAdjustment) *outProposedAdjustment = FVector::ZeroVector;
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, false);
    TArray<FRawHit> raw;
    RunOverlap(*m_impl, transform.GetTranslation(), transform.GetRotation(), shape, filter, raw);
    bool bEncroaching = false;
    FVector adjustment = FVector::ZeroVector;
    for (const FRawHit& hit : raw)
    {
        // Resting against a wall or on a floor is not being inside it.
        if (hit.Response != ECR_Block || hit.PenetrationDepth <= PenetrationTolerance) continue;
        bEncroaching = true;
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
    if (fits(location, &adjustment)) return true;

    const FVector extent = shape.IsLine() ? FVector(1.f, 1.f, 1.f) : shape.GetExtent();
    const float step = FMath::Max(extent.GetMin() * 0.5f, 1.f);
    const float maxDistance = FMath::Max(extent.GetMax() * 4.f, step * 4.f);

    // First follow the push out of what the shape overlaps; it is usually the smallest move.
    FVector candidate = location;
    for (int32 i = 0; i < 4 && !adjustment.IsNearlyZero(); ++i)
    {
        candidate += adjustment;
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
    for (float distance = step; distance <= maxDistance + KINDA_SMALL_NUMBER; distance += step)
    {
        for (const FVector& direction : directions)
        {
            const FVector at = location + direction.GetSafeNormal() * distance;
            if (fits(at, nullptr))
            {
                location = at;
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Asynchronous queries
// ---------------------------------------------------------------------------------------------

// What every queued trace carries; the kind of trace fills in the rest.
static FTraceDatum MakeTraceDatum(EAsyncTraceType type, const FVector& start, const FVector& end, const FCollisionQueryParams& params,
                                  uint32 userData)
{
    FTraceDatum datum;
    datum.TraceType = type;
    datum.Start = start;
    datum.End = end;
    datum.CollisionParams = params;
    datum.UserData = userData;
    return datum;
}

FTraceHandle FPhysScene::QueueTrace(FTraceDatum&& datum, const FTraceDelegate* delegate)
{
    datum.FrameNumber = m_traceFrame;
    FPendingTrace& pending = m_pendingTraces.Emplace_GetRef();
    pending.Datum = std::move(datum);
    if (delegate) pending.Delegate = *delegate;
    return FTraceHandle(m_traceFrame, static_cast<uint32>(m_pendingTraces.Num() - 1));
}

FTraceHandle FPhysScene::AsyncLineTraceByChannel(EAsyncTraceType type, const FVector& start, const FVector& end, ECollisionChannel channel,
                                                 const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams,
                                                 const FTraceDelegate* delegate, uint32 userData)
{
    FTraceDatum datum = MakeTraceDatum(type, start, end, params, userData);
    datum.TraceChannel = channel;
    datum.ResponseParams = responseParams;
    return QueueTrace(std::move(datum), delegate);
}

FTraceHandle FPhysScene::AsyncSweepByChannel(EAsyncTraceType type, const FVector& start, const FVector& end, const FQuat& rot,
                                             ECollisionChannel channel, const FCollisionShape& shape, const FCollisionQueryParams& params,
                                             const FCollisionResponseParams& responseParams, const FTraceDelegate* delegate, uint32 userData)
{
    FTraceDatum datum = MakeTraceDatum(type, start, end, params, userData);
    datum.Rot = rot;
    datum.CollisionShape = shape;
    datum.TraceChannel = channel;
    datum.ResponseParams = responseParams;
    return QueueTrace(std::move(datum), delegate);
}

FTraceHandle FPhysScene::AsyncLineTraceByObjectType(EAsyncTraceType type, const FVector& start, const FVector& end,
                                                    const FCollisionObjectQueryParams& objectParams, const FCollisionQueryParams& params,
                                                    const FTraceDelegate* delegate, uint32 userData)
{
    FTraceDatum datum = MakeTraceDatum(type, start, end, params, userData);
    datum.bByObjectType = true;
    datum.ObjectQueryParams = objectParams;
    return QueueTrace(std::move(datum), delegate);
}

void FPhysScene::RunTrace(FTraceDatum& datum) const
{
    const bool bMulti = datum.TraceType == EAsyncTraceType::Multi;
    const FQueryFilter filter = datum.bByObjectType ? ObjectFilter(datum.ObjectQueryParams, datum.CollisionParams, bMulti)
                                                    : ChannelFilter(datum.TraceChannel, datum.CollisionParams, datum.ResponseParams, bMulti);
    FQueryRequest request{datum.Start, datum.End, datum.Rot, &datum.CollisionShape, &filter, &datum.CollisionParams, bMulti,
                          datum.TraceType == EAsyncTraceType::Test};
    RunQuery(*m_impl, m_ownerResolver, request, datum.OutHits);
    datum.bDone = true;
}

void FPhysScene::DeliverAsyncTraces()
{
    // Traces asked for from a delegate go to the next delivery's list.
    TArray<FPendingTrace> pending = std::move(m_pendingTraces);
    m_pendingTraces.Reset();
    m_finishedTraces.Reset();
    m_finishedFrame = m_traceFrame++;
    for (FPendingTrace& trace : pending)
    {
        RunTrace(trace.Datum);
        m_finishedTraces.Add(trace.Datum);
    }
    for (int32 i = 0; i < pending.Num(); ++i)
    {
        if (pending[i].Delegate.IsBound()) pending[i].Delegate.Execute(FTraceHandle(m_finishedFrame, static_cast<uint32>(i)), pending[i].Datum);
    }
}

bool FPhysScene::QueryTraceData(const FTraceHandle& handle, FTraceDatum& outData) const
{
    if (!IsTraceHandleValid(handle) || handle.FrameNumber != m_finishedFrame) return false;
    outData = m_finishedTraces[static_cast<int32>(handle.Index) - 1];
    return true;
}

bool FPhysScene::IsTraceHandleValid(const FTraceHandle& handle) const
{
    if (!handle.IsValid()) return false;
    if (handle.FrameNumber == m_traceFrame) return static_cast<int32>(handle.Index) <= m_pendingTraces.Num();
    return handle.FrameNumber == m_finishedFrame && static_cast<int32>(handle.Index) <= m_finishedTraces.Num();
}
