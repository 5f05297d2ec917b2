// FPhysScene: line traces (the ray walk of the broadphase) and asynchronous traces.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>

#include "Physics/PhysSceneQueryInternal.h"

#include "Core/Stats/FrameParts.h"

#include "Core/Math/UnrealMathUtility.h"

#include <iterator>
#include <utility>

using namespace PhysUnits;
using namespace PhysSceneQuery;

namespace
{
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

// How a ray meets a capsule in its own frame (the segment along upAxis, halfHeight either side of
// the centre, swept by radius).
enum class ERayCapsuleHit
{
    Miss,
    Hit,
    StartsInside,  // left to the general path, which knows what a ray from inside reports
};

// The capsule is the union of its side and its two end spheres, each convex, so the ray enters it
// at the earliest entry into any of them (the side counted only between the ends).
ERayCapsuleHit RayCapsule(const btVector3& origin, const btVector3& dir, int32 upAxis, float radius, float halfHeight, float maxT, float& outT,
                          btVector3& outNormal)
{
    btVector3 axis(0, 0, 0);
    axis[upAxis] = 1.f;
    const float along = FMath::Clamp(origin[upAxis], -halfHeight, halfHeight);
    if ((origin - axis * along).length2() <= radius * radius) return ERayCapsuleHit::StartsInside;
    float best = BT_LARGE_FLOAT;
    btVector3 bestNormal(0, 0, 0);
    // the side: the ray's distance from the axis reaches the radius
    const btVector3 originAcross = origin - axis * origin[upAxis];
    const btVector3 dirAcross = dir - axis * dir[upAxis];
    const float a = dirAcross.length2();
    if (a > 1e-12f)
    {
        const float b = originAcross.dot(dirAcross);
        const float c = originAcross.length2() - radius * radius;
        const float disc = b * b - a * c;
        if (disc >= 0.f)
        {
            const float t = (-b - btSqrt(disc)) / a;
            const float height = origin[upAxis] + t * dir[upAxis];
            if (t >= 0.f && height >= -halfHeight && height <= halfHeight)
            {
                best = t;
                bestNormal = (originAcross + dirAcross * t) / radius;
            }
        }
    }
    for (const float end : {-halfHeight, halfHeight})
    {
        const btVector3 centre = axis * end;
        const btVector3 oc = origin - centre;
        const float b = oc.dot(dir);
        const float c = oc.length2() - radius * radius;
        const float disc = b * b - c;
        if (c < 0.f || disc < 0.f) continue;
        const float t = -b - btSqrt(disc);
        if (t < 0.f || t >= best) continue;
        best = t;
        bestNormal = (oc + dir * t) / radius;
    }
    if (best > maxT) return ERayCapsuleHit::Miss;
    outT = best;
    outNormal = bestNormal;
    return ERayCapsuleHit::Hit;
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
struct FRayCallback final : public btBroadphaseRayCallback
{
    FRayCallback(const FPhysScene::FImpl& impl, const FQueryFilter& filter, const btVector3& from, const btVector3& to, bool bTestOnly,
                 TArray<FRawHit>& outHits)
        : Hits(outHits), m_impl(impl), m_filter(filter), m_from(from), m_to(to), m_bTestOnly(bTestOnly)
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
        if (!ProxyMayAnswer(*proxy, m_filter)) return true;
        return ProcessAnswering(proxy);
    }

    // The walk's own filter passed: the candidate's object is read from here on.
    bool ProcessAnswering(const btBroadphaseProxy* proxy)
    {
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
        case CAPSULE_SHAPE_PROXYTYPE:
        {
            // characters and their bones are capsules: the closed form spares the general convex cast
            const btCapsuleShape* capsule = static_cast<const btCapsuleShape*>(shape);
            btVector3 localNormal;
            const ERayCapsuleHit capsuleHit = RayCapsule(world.invXform(m_from), world.getBasis().transpose() * m_dir, capsule->getUpAxis(),
                                                         capsule->getRadius(), capsule->getHalfHeight(), m_lambda_max, t, localNormal);
            if (capsuleHit == ERayCapsuleHit::StartsInside)
            {
                bHit = RayGeneral(object, shape, world, t, normal, triangle);
                break;
            }
            bHit = capsuleHit == ERayCapsuleHit::Hit;
            normal = world.getBasis() * localNormal;
            break;
        }
        default:
            bHit = RayGeneral(object, shape, world, t, normal, triangle);
            break;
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

    TArray<FRawHit>& Hits;
    const FQueryFilter& Filter() const { return m_filter; }
    const btVector3& From() const { return m_from; }
    float Length() const { return m_length; }

private:
    // Bullet's own ray test of one object, within the ray left.
    bool RayGeneral(const btCollisionObject* object, const btCollisionShape* shape, const btTransform& world, float& outT, btVector3& outNormal,
                    int32& outTriangle) const
    {
        FSingleObjectRayCallback single;
        single.m_closestHitFraction = m_lambda_max / m_length;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), m_from), btTransform(btQuaternion::getIdentity(), m_to),
                                        const_cast<btCollisionObject*>(object), shape, world, single);
        if (!single.hasHit()) return false;
        outT = single.m_closestHitFraction * m_length;
        outNormal = single.Normal;
        outTriangle = single.TriangleIndex;
        return true;
    }

    const FPhysScene::FImpl& m_impl;
    const FQueryFilter& m_filter;
    btVector3 m_from;
    btVector3 m_to;
    btVector3 m_dir;
    float m_length = 0.f;
    bool m_bTestOnly;
};

// Bullet's ray walk hands every leaf the whole ray meets to the callback: the ray is never cut
// short by the blocks found on the way. This walk goes through the same nodes in the same order
// (the moving bodies' tree, then the still ones') and with the same box test, but passes over a
// node the ray enters only beyond the nearest block found so far: nothing in it can be hit any
// more, as every hit is inside its leaf's box and the callback turns away hits beyond the block.
// The slack keeps rounding between the box test and the shapes' own from turning a hit away.
struct FRayWalk
{
    explicit FRayWalk(FRayCallback& callback) : Callback(callback), From(callback.From()), Inverse(callback.m_rayDirectionInverse)
    {
        Slack = 1e-3f + 1e-4f * callback.Length();
        Length = callback.Length();
        Cut = callback.m_lambda_max + Slack;
    }

    // btRayAabb2's test (the ray against the node's box, the same sums in the same order), plus the
    // cut at the nearest block. The box's near and far corner per axis are picked once per ray.
    __attribute__((always_inline)) bool Enters(const btDbvtVolume& volume) const
    {
        const btScalar* bounds = reinterpret_cast<const btScalar*>(&volume);
        btScalar tmin = (bounds[Near[0]] - From.getX()) * Inverse.getX();
        btScalar tmax = (bounds[Far[0]] - From.getX()) * Inverse.getX();
        const btScalar tymin = (bounds[Near[1]] - From.getY()) * Inverse.getY();
        const btScalar tymax = (bounds[Far[1]] - From.getY()) * Inverse.getY();
        if (tmin > tymax || tymin > tmax) return false;
        if (tymin > tmin) tmin = tymin;
        if (tymax < tmax) tmax = tymax;
        const btScalar tzmin = (bounds[Near[2]] - From.getZ()) * Inverse.getZ();
        const btScalar tzmax = (bounds[Far[2]] - From.getZ()) * Inverse.getZ();
        if (tmin > tzmax || tzmin > tmax) return false;
        if (tzmin > tmin) tmin = tzmin;
        if (tzmax < tmax) tmax = tzmax;
        return tmin < Length && tmax > 0.f && tmin <= Cut;
    }

    __attribute__((always_inline)) void Leaf(const btDbvtNode* leaf)
    {
        const btBroadphaseProxy* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
        // in a crowd most leaves met are other walkers' bones, turned away before their object is read
        if (!ProxyMayAnswer(*proxy, Callback.Filter())) return;
        Callback.ProcessAnswering(proxy);
        Cut = Callback.m_lambda_max + Slack;
    }

    void Run(const btDbvtBroadphase& broadphase)
    {
        const btDbvtNode* stack[128];
        for (const btDbvt& tree : broadphase.m_sets)
        {
            if (!tree.m_root) continue;
            // where a box keeps its minima and maxima, counted in scalars from its start
            const btDbvtVolume& any = tree.m_root->volume;
            const int32 mins = static_cast<int32>((reinterpret_cast<const char*>(&any.Mins()) - reinterpret_cast<const char*>(&any)) / sizeof(btScalar));
            const int32 maxs = static_cast<int32>((reinterpret_cast<const char*>(&any.Maxs()) - reinterpret_cast<const char*>(&any)) / sizeof(btScalar));
            for (int32 axis = 0; axis < 3; ++axis)
            {
                Near[axis] = (Callback.m_signs[axis] ? maxs : mins) + axis;
                Far[axis] = (Callback.m_signs[axis] ? mins : maxs) + axis;
            }
            int32 size = 0;
            stack[size++] = tree.m_root;
            while (size > 0)
            {
                const btDbvtNode* node = stack[--size];
                if (!Enters(node->volume)) continue;
                if (node->isleaf())
                {
                    Leaf(node);
                    // a test that found its block needs nothing more
                    if (Callback.m_lambda_max <= 0.f) return;
                    continue;
                }
                // a tree deeper than the stack (far from balanced) is walked by Bullet itself
                if (size + 2 > static_cast<int32>(std::size(stack)))
                {
                    struct FRelay : btDbvt::ICollide
                    {
                        explicit FRelay(FRayWalk& walk) : Walk(walk) {}
                        void Process(const btDbvtNode* leaf) override
                        {
                            if (Walk.Callback.m_lambda_max > 0.f) Walk.Leaf(leaf);
                        }
                        FRayWalk& Walk;
                    } relay(*this);
                    btAlignedObjectArray<const btDbvtNode*> deep;
                    tree.rayTestInternal(node, From, From, Inverse, Callback.m_signs, Length, btVector3(0, 0, 0), btVector3(0, 0, 0), deep, relay);
                    if (Callback.m_lambda_max <= 0.f) return;
                    continue;
                }
                // the nodes are spread over the heap: each node's children are asked for as it is opened
                __builtin_prefetch(node->childs[0]);
                __builtin_prefetch(node->childs[1]);
                stack[size++] = node->childs[0];
                stack[size++] = node->childs[1];
            }
        }
    }

    FRayCallback& Callback;
    const btVector3 From;
    const btVector3 Inverse;
    float Length = 0.f;
    float Slack = 0.f;
    float Cut = 0.f;  // the farthest a node may be entered and still be opened
    int32 Near[3] = {0, 1, 2};
    int32 Far[3] = {4, 5, 6};
};
}

// ---------------------------------------------------------------------------------------------
// FImpl query building blocks
// ---------------------------------------------------------------------------------------------

UPhysicalMaterial* FPhysScene::FImpl::PhysMaterialOf(const FRawHit& hit) const
{
    if (hit.BodyIndex < 0 || hit.BodyIndex >= static_cast<int32>(Bodies.size()) || !Bodies[hit.BodyIndex]) return nullptr;
    const FBodyRecord& record = *Bodies[hit.BodyIndex];
    if (hit.TriangleIndex >= 0 && hit.TriangleIndex < static_cast<int32>(record.MeshTriangleSource.size()))
    {
        const int32 source = record.MeshTriangleSource[hit.TriangleIndex];
        if (source >= 0 && source < record.ComplexGeom.MaterialIndices.Num())
        {
            const int32 slot = record.ComplexGeom.MaterialIndices[source];
            if (record.ComplexMaterials.IsValidIndex(slot) && record.ComplexMaterials[slot]) return record.ComplexMaterials[slot];
        }
    }
    if (record.Instance.PhysMaterialOverride) return record.Instance.PhysMaterialOverride;
    return record.ComplexMaterials.Num() == 1 ? record.ComplexMaterials[0] : nullptr;
}

void FPhysScene::FImpl::RayCast(const btVector3& from, const btVector3& to, const FQueryFilter& filter, bool bTestOnly,
                                TArray<FRawHit>& outHits) const
{
    // the candidates' hits in a list kept for the thread: rays run by the thousand a frame
    TScratchArray<FRawHit> scratch;
    FRayCallback callback(*this, filter, from, to, bTestOnly, *scratch);
    FRayWalk(callback).Run(*Broadphase);
    for (FRawHit& hit : *scratch)
    {
        hit.Point = from.lerp(to, hit.Fraction);
        KeepNearest(outHits, hit);
    }
}

// ---------------------------------------------------------------------------------------------
// Line traces
// ---------------------------------------------------------------------------------------------

bool FPhysScene::LineTraceSingleByChannel(FHitResult& outHit, const FVector& start, const FVector& end, ECollisionChannel channel,
                                          const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, false);
    return RunSingle(*m_impl, m_ownerResolver, FQueryRequest{start, end, FQuat::Identity, nullptr, &filter, &params}, outHit);
}

bool FPhysScene::LineTraceMultiByChannel(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, ECollisionChannel channel,
                                         const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, true);
    return RunQuery(*m_impl, m_ownerResolver, FQueryRequest{start, end, FQuat::Identity, nullptr, &filter, &params, true}, outHits);
}

bool FPhysScene::LineTraceTestByChannel(const FVector& start, const FVector& end, ECollisionChannel channel,
                                        const FCollisionQueryParams& params, const FCollisionResponseParams& responseParams) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ChannelFilter(channel, params, responseParams, false);
    TArray<FHitResult> hits;
    return RunQuery(*m_impl, FPhysicsOwnerResolver(), FQueryRequest{start, end, FQuat::Identity, nullptr, &filter, &params, false, true}, hits);
}

bool FPhysScene::LineTraceSingleByObjectType(FHitResult& outHit, const FVector& start, const FVector& end,
                                             const FCollisionObjectQueryParams& objectParams, const FCollisionQueryParams& params) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ObjectFilter(objectParams, params, false);
    return RunSingle(*m_impl, m_ownerResolver, FQueryRequest{start, end, FQuat::Identity, nullptr, &filter, &params}, outHit);
}

bool FPhysScene::LineTraceMultiByObjectType(TArray<FHitResult>& outHits, const FVector& start, const FVector& end,
                                            const FCollisionObjectQueryParams& objectParams, const FCollisionQueryParams& params) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ObjectFilter(objectParams, params, true);
    RunQuery(*m_impl, m_ownerResolver, FQueryRequest{start, end, FQuat::Identity, nullptr, &filter, &params, true}, outHits);
    return !outHits.IsEmpty();
}

bool FPhysScene::LineTraceTestByObjectType(const FVector& start, const FVector& end, const FCollisionObjectQueryParams& objectParams,
                                           const FCollisionQueryParams& params) const
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsQueries);
    const FQueryFilter filter = ObjectFilter(objectParams, params, false);
    TArray<FHitResult> hits;
    return RunQuery(*m_impl, FPhysicsOwnerResolver(), FQueryRequest{start, end, FQuat::Identity, nullptr, &filter, &params, false, true}, hits);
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
