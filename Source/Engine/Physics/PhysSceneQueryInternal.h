// The query machinery that the traces, sweeps and overlaps of FPhysScene share, for those source
// files only. Include <btBulletDynamicsCommon.h> and
// <BulletCollision/CollisionShapes/btConvexPolyhedron.h> first, as for PhysSceneImpl.h.
#pragma once

#ifndef _BT_POLYHEDRAL_FEATURES_H
#error "Include <BulletCollision/CollisionShapes/btConvexPolyhedron.h> before PhysSceneQueryInternal.h"
#endif

#include "Physics/PhysSceneImpl.h"

#include "Core/Containers/ScratchArray.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Physics/PhysicalMaterial.h"
#include "Physics/ShapeBounds.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#if DBVT_INT0_IMPL == DBVT_IMPL_SSE
#include <xmmintrin.h>
#endif

namespace PhysSceneQuery
{
using namespace PhysUnits;

// Keeps, per body, the nearest hit; what counts as nearest is the fraction, then block before overlap.
inline void KeepNearest(TArray<FRawHit>& hits, const FRawHit& hit)
{
    for (FRawHit& existing : hits)
    {
        if (existing.BodyIndex != hit.BodyIndex) continue;
        if (hit.Fraction < existing.Fraction) existing = hit;
        return;
    }
    hits.Add(hit);
}

// Slack around a query's own bounds (metres) for the bounds test below: wider than the distance at
// which Bullet's sweeps and contacts call two shapes touching.
inline constexpr btScalar QueryBoundsSlack = 0.01f;

// Whether a body's own bounds meet a query's. The broadphase hands over candidates by its padded
// tree nodes (and proxies padded by the contact threshold): a shape walking 2 cm above a floor is
// one for the floor on every move. Shapes whose bounds are apart cannot touch, so the narrow phase
// (a collision algorithm and GJK per candidate) is spared for them.
inline bool BodyBoundsMeet(const btCollisionObject& object, const btVector3& queryMin, const btVector3& queryMax)
{
    btVector3 aabbMin, aabbMax;
    ShapeAabb(*object.getCollisionShape(), object.getWorldTransform(), aabbMin, aabbMax);
    return TestAabbAgainstAabb2(aabbMin, aabbMax, queryMin, queryMax);
}

// Bullet's test of a tree node's box against the query's, with the query's box in registers and the
// three lanes' answer taken by one movemask instead of through memory: the walk does it for every
// node it meets. The same compares as Bullet's, so a box with a NaN bound answers alike.
struct FWalkBox
{
    explicit FWalkBox(const btDbvtVolume& box) : Box(box)
    {
#if DBVT_INT0_IMPL == DBVT_IMPL_SSE
        Min = _mm_loadu_ps(box.Mins().m_floats);
        Max = _mm_loadu_ps(box.Maxs().m_floats);
#endif
    }
    __attribute__((always_inline)) bool Meets(const btDbvtVolume& volume) const
    {
#if DBVT_INT0_IMPL == DBVT_IMPL_SSE
        const __m128 apart = _mm_or_ps(_mm_cmplt_ps(Max, _mm_loadu_ps(volume.Mins().m_floats)), _mm_cmplt_ps(_mm_loadu_ps(volume.Maxs().m_floats), Min));
        return (_mm_movemask_ps(apart) & 7) == 0;
#else
        return Intersect(volume, Box);
#endif
    }
    const btDbvtVolume& Box;
#if DBVT_INT0_IMPL == DBVT_IMPL_SSE
    __m128 Min;
    __m128 Max;
#endif
};

// The broadphase's own walk of its two trees over a box (the moving bodies' tree, then the still
// ones'), visiting the leaves that meet the box in the order its aabbTest does, each handed to
// onLeaf. Only nodes that meet the box go on the stack (a child is tested as its parent is opened,
// which keeps the walk's order), and the children of each node stacked are asked for then: the
// nodes are spread over the heap and the walk is a chain of their misses otherwise.
template <typename OnLeaf>
void WalkLeavesInBox(const btDbvtBroadphase& broadphase, const btVector3& boxMin, const btVector3& boxMax, OnLeaf&& onLeaf)
{
    const btDbvtVolume box = btDbvtVolume::FromMM(boxMin, boxMax);
    const FWalkBox walkBox(box);
    const btDbvtNode* stack[128];
    for (const btDbvt& tree : broadphase.m_sets)
    {
        if (!tree.m_root || !walkBox.Meets(tree.m_root->volume)) continue;
        int32 size = 0;
        stack[size++] = tree.m_root;
        while (size > 0)
        {
            const btDbvtNode* node = stack[--size];
            if (node->isleaf())
            {
                onLeaf(node);
                continue;
            }
            // a tree deeper than the stack (far from balanced) is walked by Bullet itself
            if (size + 2 > static_cast<int32>(std::size(stack)))
            {
                struct FRelay : btDbvt::ICollide
                {
                    explicit FRelay(OnLeaf& into) : Into(into) {}
                    void Process(const btDbvtNode* leaf) override { Into(leaf); }
                    OnLeaf& Into;
                } relay(onLeaf);
                tree.collideTV(node, box, relay);
                continue;
            }
            for (const btDbvtNode* child : {node->childs[0], node->childs[1]})
            {
                if (!walkBox.Meets(child->volume)) continue;
                if (child->isinternal())
                {
                    __builtin_prefetch(child->childs[0]);
                    __builtin_prefetch(child->childs[1]);
                }
                stack[size++] = child;
            }
        }
    }
}

// Whether the shape's box placed anywhere is, to the bit, its box turned the same way at the origin
// moved there (ShapeBoundsTest holds Bullet to it), so that a sweep works out its box once.
inline bool BoundsMoveWithShape(const btCollisionShape& shape)
{
    const int type = shape.getShapeType();
    return type == CAPSULE_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == BOX_SHAPE_PROXYTYPE;
}

// A query's answer to the candidate in hand, when the caller worked it out already: the filter is
// asked once per candidate instead of again for the hit it gives and for the next part of the query.
struct FKnownResponse
{
    ECollisionResponse Of(const FPhysScene::FImpl& impl, const btCollisionObject* object, const FQueryFilter& filter) const
    {
        return object == Object ? Response : impl.Evaluate(object, filter);
    }
    const btCollisionObject* Object = nullptr;
    ECollisionResponse Response = ECR_Ignore;
};

struct FContactCallback : public btCollisionWorld::ContactResultCallback
{
    FContactCallback(const FPhysScene::FImpl& impl, const FQueryFilter& filter, const btCollisionObject& query)
        : m_impl(impl), m_filter(filter), m_query(query)
    {
        btVector3 queryMin, queryMax;
        ShapeAabb(*query.getCollisionShape(), query.getWorldTransform(), queryMin, queryMax);
        SetQueryBounds(queryMin, queryMax);
    }
    // With the query's bounds where it stands, when the caller has them already.
    FContactCallback(const FPhysScene::FImpl& impl, const FQueryFilter& filter, const btCollisionObject& query, const btVector3& queryMin,
                     const btVector3& queryMax)
        : m_impl(impl), m_filter(filter), m_query(query)
    {
        SetQueryBounds(queryMin, queryMax);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // Only a penetration counts, and shapes whose bounds are apart do not penetrate.
        // the filter first: most candidates in a crowd are other characters' bones the query ignores
        return FilterAnswers(*proxy) && BoundsMeet(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // The two parts of needsCollision, for a caller that asks the bounds first.
    bool FilterAnswers(const btBroadphaseProxy& proxy) const
    {
        const btCollisionObject* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        return ProxyMayAnswer(proxy, m_filter) && object != &m_query && Known.Of(m_impl, object, m_filter) != ECR_Ignore;
    }
    bool BoundsMeet(const btCollisionObject& object) const { return BodyBoundsMeet(object, m_queryMin, m_queryMax); }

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
        hit.Response = Known.Of(m_impl, &object, m_filter);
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
    FKnownResponse Known;

private:
    void SetQueryBounds(const btVector3& queryMin, const btVector3& queryMax)
    {
        const btVector3 slack(QueryBoundsSlack, QueryBoundsSlack, QueryBoundsSlack);
        m_queryMin = queryMin - slack;
        m_queryMax = queryMax + slack;
    }

    const FPhysScene::FImpl& m_impl;
    const FQueryFilter& m_filter;
    const btCollisionObject& m_query;
    btVector3 m_queryMin;
    btVector3 m_queryMax;
};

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

// The query shape in Bullet's terms; a line (or a shape without volume) has none. It lives in the
// query's own frame: a query is made every step of every walker, and a heap shape each time costs
// more than the sweep's narrow phase against a floor.
struct FQueryShape
{
    explicit FQueryShape(const FCollisionShape& shape)
    {
        if (shape.IsNearlyZero()) return;
        switch (shape.ShapeType)
        {
        case ECollisionShape::Sphere:
            Shape = &m_sphere.emplace(shape.GetSphereRadius() * CmToM);
            break;
        case ECollisionShape::Box:
        {
            const btVector3 half = ToBt(shape.GetBox()).absolute();
            btBoxShape& box = m_box.emplace(half);
            box.setMargin(BoxMargin(half));
            Shape = &box;
            break;
        }
        case ECollisionShape::Capsule:
            Shape = &m_capsule.emplace(shape.GetCapsuleRadius() * CmToM, 2.f * shape.GetCapsuleAxisHalfLength() * CmToM);
            break;
        case ECollisionShape::Line:
            break;
        }
    }
    FQueryShape(const FQueryShape&) = delete;
    FQueryShape& operator=(const FQueryShape&) = delete;

    btConvexShape* Shape = nullptr;

private:
    std::optional<btSphereShape> m_sphere;
    std::optional<btBoxShape> m_box;
    std::optional<btCapsuleShapeZ> m_capsule;
};

inline FQueryFilter ChannelFilter(ECollisionChannel channel, const FCollisionQueryParams& params, const FCollisionResponseParams& responses, bool bMulti)
{
    FQueryFilter filter;
    filter.Mode = FQueryFilter::ByChannel;
    filter.Channel = channel;
    filter.QueryResponses = &responses.CollisionResponse;
    filter.Params = &params;
    filter.bMulti = bMulti;
    filter.ObjectTypes = UnignoredChannels(responses.CollisionResponse);
    filter.ChannelBit = channel < 32 ? 1u << channel : 0u;
    return filter;
}

// A body's own collision settings decide what it meets; it never meets itself.
inline FQueryFilter BodyFilter(const FBodyRecord& record, int32 bodyIndex, const FCollisionQueryParams& params)
{
    FQueryFilter filter;
    filter.Mode = FQueryFilter::ByBody;
    filter.QueryBody = &record.Instance;
    filter.QueryBodyIndex = bodyIndex;
    filter.Params = &params;
    filter.bMulti = true;
    filter.ObjectTypes = UnignoredChannels(record.Instance.CollisionResponses);
    filter.ChannelBit = record.Instance.ObjectType < 32 ? 1u << record.Instance.ObjectType : 0u;
    return filter;
}

inline FQueryFilter ObjectFilter(const FCollisionObjectQueryParams& objects, const FCollisionQueryParams& params, bool bMulti)
{
    FQueryFilter filter;
    filter.Mode = FQueryFilter::ByObjectType;
    filter.ObjectMask = objects.GetQueryBitfield();
    filter.Params = &params;
    filter.bMulti = bMulti;
    filter.ObjectTypes = filter.ObjectMask;
    return filter;
}

inline void SortHits(TArray<FRawHit>& hits)
{
    const auto before = [](const FRawHit& a, const FRawHit& b) {
        if (a.Fraction != b.Fraction) return a.Fraction < b.Fraction;
        return a.Response < b.Response;  // at equal distance the overlaps come before the block
    };
    // A query finds a handful of bodies: an insertion sort (stable, as the order of equals is the
    // order found) spares the merge sort's buffer from the heap.
    constexpr int32 FewHits = 16;
    if (hits.Num() > FewHits)
    {
        std::stable_sort(hits.begin(), hits.end(), before);
        return;
    }
    for (int32 i = 1; i < hits.Num(); ++i)
    {
        if (!before(hits[i], hits[i - 1])) continue;
        FRawHit moving = hits[i];
        int32 j = i;
        for (; j > 0 && before(moving, hits[j - 1]); --j) hits[j] = hits[j - 1];
        hits[j] = moving;
    }
}

// Leaves the hits a query reports: for a single query the nearest block (or nothing), for a multi
// query the overlaps in front of the nearest block and that block.
inline void SelectHits(TArray<FRawHit>& hits, bool bMulti)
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

// How far off a face's plane a contact may lie and still be on that face: the shape's margin
// rounds edges and corners, plus what the sweep's convergence leaves (m).
inline constexpr btScalar FaceContactSlack = 2e-3f;

// The point of a triangle closest to p: a corner, a point of an edge or of the inside, by the region p lies in.
inline btVector3 ClosestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c)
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
inline btVector3 FaceNormalAtContact(const FPhysScene::FImpl& impl, const FRawHit& hit, const btVector3& direction)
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

// ---------------------------------------------------------------------------------------------
// Shared query paths
// ---------------------------------------------------------------------------------------------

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

// Runs a line or shape query and turns what it found into hit results, each written into the one
// newHit() hands out (made from the query's start and end).
template <typename NewHit>
void RunQueryInto(const FPhysScene::FImpl& impl, const FPhysicsOwnerResolver& resolver, const FQueryRequest& request, NewHit&& newHit)
{
    const btVector3 from = ToBt(request.Start);
    const btVector3 to = ToBt(request.End);
    const btVector3 delta = to - from;
    const bool bZeroLength = delta.length2() < 1e-12f;
    // kept for the thread between queries; one run from inside another takes a list of its own
    TScratchArray<FRawHit> rawScratch;
    TArray<FRawHit>& raw = *rawScratch;

    const FCollisionShape& shape = request.Shape ? *request.Shape : FCollisionShape::LineShape;
    FQueryShape queryShape(shape);
    const btQuaternion rotation = ToBt(request.Rot.GetNormalized());
    if (!queryShape.Shape)
    {
        // A ray misses a convex body it starts in, so the start is checked on its own.
        impl.PointInside(from, *request.Filter, raw);
        // lists kept for the thread: a ray's steps call nothing that runs another query before they are read
        static thread_local TArray<int32> inside;
        inside.Reset();
        for (const FRawHit& hit : raw) inside.Add(hit.BodyIndex);
        if (!bZeroLength)
        {
            static thread_local TArray<FRawHit> cast;
            cast.Reset();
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
        FHitResult& hit = newHit();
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
        if (rawHit.TriangleIndex >= 0 && request.Params->bReturnFaceIndex)
        {
            hit.FaceIndex = rawHit.TriangleIndex < static_cast<int32>(record.MeshTriangleSource.size())
                                ? record.MeshTriangleSource[rawHit.TriangleIndex]
                                : INDEX_NONE;
        }
        if (request.Params->bReturnPhysicalMaterial) hit.PhysMaterial = impl.PhysMaterialOf(rawHit);
        hit.Item = body.InstanceBodyIndex;
        hit.BoneName = body.BoneName;
        hit.Body = impl.HandleOf(rawHit.BodyIndex);
        hit.OwnerActorId = body.OwnerActorId;
        hit.OwnerComponentId = body.OwnerComponentId;
        FPhysScene::FImpl::ResolveOwners(resolver, record, hit.Actor, hit.Component);
    }
}

inline bool RunQuery(const FPhysScene::FImpl& impl, const FPhysicsOwnerResolver& resolver, const FQueryRequest& request,
                     TArray<FHitResult>& outHits)
{
    outHits.Reset();
    RunQueryInto(impl, resolver, request, [&]() -> FHitResult& { return outHits.Emplace_GetRef(request.Start, request.End); });
    return FHitResult::GetFirstBlockingHit(outHits) != nullptr;
}

// A single query has one block at most, written straight into the caller's hit.
inline bool RunSingle(const FPhysScene::FImpl& impl, const FPhysicsOwnerResolver& resolver, FQueryRequest request, FHitResult& outHit)
{
    request.bMulti = false;
    bool bFound = false;
    RunQueryInto(impl, resolver, request, [&]() -> FHitResult& {
        bFound = true;
        outHit = FHitResult(request.Start, request.End);
        return outHit;
    });
    const bool bHit = bFound && outHit.bBlockingHit;
    if (!bHit)
    {
        outHit = FHitResult(request.Start, request.End);
        outHit.Location = request.End;
    }
    return bHit;
}

inline void ResolveOverlaps(const FPhysScene::FImpl& impl, const FPhysicsOwnerResolver& resolver, const TArray<FRawHit>& raw,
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
inline void RunOverlap(const FPhysScene::FImpl& impl, const FVector& pos, const FQuat& rot, const FCollisionShape& shape,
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
}
