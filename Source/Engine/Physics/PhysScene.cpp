#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <LinearMath/btConvexHullComputer.h>

#include "Physics/PhysSceneImpl.h"

#include "Core/Math/UnrealMathUtility.h"
#include "Physics/CollisionProfile.h"
#include "Physics/PhysicalMaterial.h"
#include "Physics/PhysicsLog.h"

using namespace PhysUnits;

// ---------------------------------------------------------------------------------------------
// Bullet hooks: which pairs collide physically
// ---------------------------------------------------------------------------------------------

class FBodyDispatcher : public btCollisionDispatcher
{
public:
    FBodyDispatcher(btCollisionConfiguration* configuration, const FPhysScene::FImpl& impl)
        : btCollisionDispatcher(configuration), m_impl(impl)
    {
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override
    {
        return btCollisionDispatcher::needsCollision(a, b) && m_impl.IsPhysicsPair(a, b);
    }
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override
    {
        return btCollisionDispatcher::needsResponse(a, b) && m_impl.IsPhysicsPair(a, b);
    }

private:
    const FPhysScene::FImpl& m_impl;
};

class FBodyPairFilter : public btOverlapFilterCallback
{
public:
    explicit FBodyPairFilter(const FPhysScene::FImpl& impl) : m_impl(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        return m_impl.IsPhysicsPair(static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                                    static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    }

private:
    const FPhysScene::FImpl& m_impl;
};

// A query-only body makes no pairs (it has no physics collision), so the pair search a move of its
// leaf starts would find nothing to keep: its moves update the tree alone.
//
// Between its moves a query-only body's leaf is parked: out of the broadphase's stage lists, so that
// the step neither refits it nor moves it to the tree of bodies at rest. The step used to hand such a
// leaf its own bounds again, which changed nothing but the leaf's stage, and that kept it in the moving
// bodies' tree; a parked leaf stays there too, so both trees and the order of every other leaf in the
// stage lists are what they were. A parked leaf joins the current stage again before any call that
// reads its stage (a move, a removal).
class FBodyBroadphase : public btDbvtBroadphase
{
public:
    // a stage no list has
    static constexpr int ParkedStage = STAGECOUNT + 1;

    static bool IsParked(const btBroadphaseProxy* proxy) { return static_cast<const btDbvtProxy*>(proxy)->stage == ParkedStage; }

    // Only a leaf that has just been refit is parked: it sits in the current stage of the moving bodies'
    // tree then.
    void Park(btBroadphaseProxy* absProxy)
    {
        btDbvtProxy* proxy = static_cast<btDbvtProxy*>(absProxy);
        if (proxy->stage != m_stageCurrent) return;
        Unlink(proxy);
        proxy->stage = ParkedStage;
        static_cast<btCollisionObject*>(proxy->m_clientObject)->setUserIndex3(QueryOnlyParkedMark);
    }

    // What refitting the parked leaves with their own bounds would have counted.
    void CountParkedRefits(unsigned count) { m_updates_call += count; }

    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher) override
    {
        Unpark(proxy);
        if (!IsQueryOnlyObject(*static_cast<const btCollisionObject*>(proxy->m_clientObject)))
        {
            btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
            return;
        }
        const bool bDeferred = m_deferedcollide;
        m_deferedcollide = true;
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        m_deferedcollide = bDeferred;
    }

    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override
    {
        Unpark(proxy);
        btDbvtBroadphase::destroyProxy(proxy, dispatcher);
    }

private:
    void Unlink(btDbvtProxy* proxy)
    {
        btDbvtProxy*& list = m_stageRoots[proxy->stage];
        if (proxy->links[0]) proxy->links[0]->links[1] = proxy->links[1];
        else list = proxy->links[1];
        if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
        proxy->links[0] = proxy->links[1] = nullptr;
    }

    // back at the head of the current stage, where a refit would have put it
    void Unpark(btBroadphaseProxy* absProxy)
    {
        btDbvtProxy* proxy = static_cast<btDbvtProxy*>(absProxy);
        if (proxy->stage != ParkedStage) return;
        btCollisionObject& object = *static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object.getUserIndex3() == QueryOnlyParkedMark) object.setUserIndex3(QueryOnlyMark);
        proxy->stage = m_stageCurrent;
        btDbvtProxy*& list = m_stageRoots[m_stageCurrent];
        proxy->links[0] = nullptr;
        proxy->links[1] = list;
        if (list) list->links[0] = proxy;
        list = proxy;
    }
};

// The step refits every body's bounds; a query-only body's place changes only where it is placed (which
// sets its bounds then), so the step hands the broadphase the bounds it has instead of working them out
// from the shape again. The broadphase sees the same calls either way, so its tree stays the same.
class FBodyWorld : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override
    {
        FBodyBroadphase& broadphase = static_cast<FBodyBroadphase&>(*m_broadphasePairCache);
        unsigned numParked = 0;
        for (int i = 0; i < m_collisionObjects.size(); ++i)
        {
            btCollisionObject* object = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
            // most query-only leaves are parked, which the object tells without a look at the leaf (a
            // body re-filed while its leaf was parked carries the plain mark still)
            if (object->getUserIndex3() == QueryOnlyParkedMark)
            {
                ++numParked;
                continue;
            }
            if (object->getUserIndex3() == QueryOnlyMark)
            {
                btBroadphaseProxy* proxy = object->getBroadphaseHandle();
                if (FBodyBroadphase::IsParked(proxy))
                {
                    ++numParked;
                    continue;
                }
                const btVector3 aabbMin = proxy->m_aabbMin;
                const btVector3 aabbMax = proxy->m_aabbMax;
                broadphase.setAabb(proxy, aabbMin, aabbMax, m_dispatcher1);
                broadphase.Park(proxy);
                continue;
            }
            updateSingleAabb(object);
            if (object->getUserIndex3() == QueryOnlyMovedMark)
            {
                object->setUserIndex3(QueryOnlyMark);
                broadphase.Park(object->getBroadphaseHandle());
            }
        }
        broadphase.CountParkedRefits(numParked);
    }

    // Bullet's own walks of every non-static body, which for a kinematic or query-only body (most of a
    // crowd's) do nothing but read its motion state's pointer and clear forces it never had: only a
    // simulated body takes forces and hands its motion to its motion state. The flags are read first, in
    // the line the step's other walks read too.
    void synchronizeMotionStates() override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isActive() && !body->isStaticOrKinematicObject()) synchronizeSingleMotionState(body);
        }
    }
    void clearForces() override
    {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticOrKinematicObject()) body->clearForces();
        }
    }
};

// ---------------------------------------------------------------------------------------------
// FImpl
// ---------------------------------------------------------------------------------------------

FPhysScene::FImpl::FImpl()
{
    Configuration = std::make_unique<btDefaultCollisionConfiguration>();
    Dispatcher = std::make_unique<FBodyDispatcher>(Configuration.get(), *this);
    Broadphase = std::make_unique<FBodyBroadphase>();
    // A moved body's leaf is stretched ahead along its motion by a quarter of its size, so that a walking
    // capsule refits its leaf (and looks for new pairs) every few steps rather than on every step.
    // The narrow phase decides every query and contact, so no result depends on it.
    Broadphase->m_prediction = 0.5f;
    Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    World = std::make_unique<FBodyWorld>(Dispatcher.get(), Broadphase.get(), Solver.get(), Configuration.get());
    PairFilter = std::make_unique<FBodyPairFilter>(*this);
    World->getPairCache()->setOverlapFilterCallback(PairFilter.get());
}

FPhysScene::FImpl::~FImpl()
{
    for (auto& constraint : Constraints)
    {
        if (constraint && constraint->Constraint) World->removeConstraint(constraint->Constraint.get());
    }
    Constraints.clear();
    for (auto& body : Bodies)
    {
        if (body && body->bInUse) RemoveFromWorld(*body);
    }
    Bodies.clear();
}

FBodyRecord* FPhysScene::FImpl::Find(FPhysicsBodyHandle handle)
{
    if (!handle.IsValid() || handle.Index >= Bodies.size()) return nullptr;
    FBodyRecord* record = Bodies[handle.Index].get();
    return record->bInUse && record->Serial == handle.Serial ? record : nullptr;
}

const FBodyRecord* FPhysScene::FImpl::Find(FPhysicsBodyHandle handle) const
{
    return const_cast<FImpl*>(this)->Find(handle);
}

const FBodyRecord* FPhysScene::FImpl::RecordOf(const btCollisionObject* object) const
{
    const int32 index = object ? object->getUserIndex() : -1;
    if (index < 0 || static_cast<size_t>(index) >= Bodies.size()) return nullptr;
    const FBodyRecord* record = Bodies[index].get();
    return record->bInUse ? record : nullptr;
}

bool FPhysScene::FImpl::IsPhysicsPair(const btCollisionObject* a, const btCollisionObject* b) const
{
    // known from the objects: a query-only body has no physics collision
    if (IsQueryOnlyObject(*a) || IsQueryOnlyObject(*b)) return false;
    const FBodyRecord* ra = RecordOf(a);
    const FBodyRecord* rb = RecordOf(b);
    if (!ra || !rb || ra == rb) return false;
    if (a->getUserIndex2() == static_cast<int>(EObjectRole::Complex) || b->getUserIndex2() == static_cast<int>(EObjectRole::Complex)) return false;
    if (!ra->IsDynamic() && !rb->IsDynamic()) return false;
    const FBodyInstance& ia = ra->Instance;
    const FBodyInstance& ib = rb->Instance;
    if (!CollisionEnabledHasPhysics(ia.CollisionEnabled) || !CollisionEnabledHasPhysics(ib.CollisionEnabled)) return false;
    return MinResponse(ia.CollisionResponses.GetResponse(ib.ObjectType), ib.CollisionResponses.GetResponse(ia.ObjectType)) == ECR_Block;
}

ECollisionResponse FPhysScene::FImpl::Evaluate(const btCollisionObject* object, const FQueryFilter& filter) const
{
    const FBodyRecord* record = RecordOf(object);
    if (!record) return ECR_Ignore;
    const FBodyInstance& body = record->Instance;
    if (!CollisionEnabledHasQuery(body.CollisionEnabled)) return ECR_Ignore;

    const FCollisionQueryParams& params = filter.Params ? *filter.Params : FCollisionQueryParams::DefaultQueryParam;
    const EObjectRole role = static_cast<EObjectRole>(object->getUserIndex2());
    if (role == EObjectRole::Complex && !params.bTraceComplex) return ECR_Ignore;
    if (role == EObjectRole::Simple && params.bTraceComplex) return ECR_Ignore;
    if (params.IsActorIgnored(body.OwnerActorId) || params.IsComponentIgnored(body.OwnerComponentId)) return ECR_Ignore;

    ECollisionResponse response = ECR_Ignore;
    switch (filter.Mode)
    {
    case FQueryFilter::ByChannel:
        response = MinResponse(body.CollisionResponses.GetResponse(filter.Channel),
                               filter.QueryResponses ? filter.QueryResponses->GetResponse(body.ObjectType) : ECR_Block);
        break;
    case FQueryFilter::ByObjectType:
        // Object queries ignore responses: a single query stops at the first body of the types, a
        // multi query reports them all.
        if (body.ObjectType < 32 && (filter.ObjectMask & (1u << body.ObjectType)) != 0) response = filter.bMulti ? ECR_Overlap : ECR_Block;
        break;
    case FQueryFilter::ByBody:
    {
        const FBodyInstance& query = *filter.QueryBody;
        if (object->getUserIndex() == filter.QueryBodyIndex) return ECR_Ignore;
        if (query.OwnerComponentId != 0 && query.OwnerComponentId == body.OwnerComponentId) return ECR_Ignore;
        response = MinResponse(query.CollisionResponses.GetResponse(body.ObjectType), body.CollisionResponses.GetResponse(query.ObjectType));
        break;
    }
    }
    if (response == ECR_Block && params.bIgnoreBlocks) return ECR_Ignore;
    // A single or test query answers with its nearest block only: an overlap it would meet on the
    // way (a trigger volume it stands in) is never reported, so it is never put to the narrow phase.
    if (response == ECR_Overlap && (params.bIgnoreTouches || !filter.bMulti)) return ECR_Ignore;
    return response;
}

namespace
{
float ConvexHullVolume(const TArray<FVector>& points)
{
    if (points.Num() < 4) return 0.f;
    std::vector<btScalar> coords;
    coords.reserve(points.Num() * 3);
    for (const FVector& p : points)
    {
        coords.push_back(p.X);
        coords.push_back(p.Y);
        coords.push_back(p.Z);
    }
    btConvexHullComputer hull;
    if (hull.compute(coords.data(), sizeof(btScalar) * 3, points.Num(), 0.f, 0.f) <= 0) return 0.f;
    // Sum of the tetrahedra from the first vertex to every face fan triangle.
    const btVector3 origin = hull.vertices[0];
    double volume = 0.0;
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btVector3 a = hull.vertices[first->getSourceVertex()];
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        while (edge->getTargetVertex() != first->getSourceVertex())
        {
            const btVector3 b = hull.vertices[edge->getSourceVertex()];
            const btVector3 c = hull.vertices[edge->getTargetVertex()];
            volume += (a - origin).dot((b - origin).cross(c - origin)) / 6.0;
            edge = edge->getNextEdgeOfFace();
        }
    }
    return static_cast<float>(FMath::Abs(volume));
}

btTransform ElemTransform(const FVector& center, const FRotator& rotation, const FVector& scale)
{
    return btTransform(ToBt(rotation.Quaternion()), ToBt(center * scale));
}
}

bool FPhysScene::FImpl::BuildShapes(FBodyRecord& record)
{
    record.Shapes.clear();
    record.MeshInterface.reset();
    record.VolumeCm3 = 0.f;
    const FVector scale = record.Instance.Scale3D.GetAbs();
    const float minScale = FMath::Max(scale.GetMin(), KINDA_SMALL_NUMBER);

    struct FChild
    {
        btCollisionShape* Shape;
        btTransform Local;
    };
    std::vector<FChild> children;
    auto own = [&](btCollisionShape* shape) {
        record.Shapes.emplace_back(shape);
        return shape;
    };

    const FKAggregateGeom& geom = record.SimpleGeom;
    for (const FKSphereElem& elem : geom.SphereElems)
    {
        const float radius = elem.Radius * minScale;
        if (radius <= 0.f) continue;
        children.push_back({own(new btSphereShape(radius * CmToM)), ElemTransform(elem.Center, FRotator::ZeroRotator, scale)});
        record.VolumeCm3 += 4.f / 3.f * PI * radius * radius * radius;
    }
    for (const FKBoxElem& elem : geom.BoxElems)
    {
        const FVector half = FVector(elem.X, elem.Y, elem.Z).GetAbs() * 0.5f * scale;
        if (half.GetMin() <= 0.f) continue;
        const btVector3 halfBt = ToBt(half);
        // btBoxShape keeps its outer extents when the margin changes: the margin rounds the corners inward.
        btBoxShape* box = new btBoxShape(halfBt);
        box->setMargin(BoxMargin(halfBt));
        children.push_back({own(box), ElemTransform(elem.Center, elem.Rotation, scale)});
        record.VolumeCm3 += 8.f * half.X * half.Y * half.Z;
    }
    for (const FKSphylElem& elem : geom.SphylElems)
    {
        const float radius = elem.Radius * FMath::Max(scale.X, scale.Y);
        const float length = FMath::Max(elem.Length, 0.f) * scale.Z;
        if (radius <= 0.f) continue;
        children.push_back({own(new btCapsuleShapeZ(radius * CmToM, length * CmToM)), ElemTransform(elem.Center, elem.Rotation, scale)});
        record.VolumeCm3 += PI * radius * radius * length + 4.f / 3.f * PI * radius * radius * radius;
    }
    for (const FKConvexElem& elem : geom.ConvexElems)
    {
        if (elem.VertexData.Num() < 4) continue;
        btConvexHullShape* hull = new btConvexHullShape();
        TArray<FVector> scaled;
        for (const FVector& v : elem.VertexData)
        {
            const FVector p = elem.Transform.TransformPosition(v) * scale;
            scaled.Add(p);
            hull->addPoint(ToBt(p), false);
        }
        hull->recalcLocalAabb();
        hull->setMargin(ShapeMargin);
        // its faces, so that a sweep can tell which one it met
        hull->initializePolyhedralFeatures();
        children.push_back({own(hull), btTransform::getIdentity()});
        record.VolumeCm3 += ConvexHullVolume(scaled);
    }

    record.bHasSimple = !children.empty();
    btCollisionShape* simple = nullptr;
    if (children.size() == 1 && children[0].Local == btTransform::getIdentity())
    {
        simple = children[0].Shape;
    }
    else if (!children.empty())
    {
        btCompoundShape* compound = new btCompoundShape(true, static_cast<int>(children.size()));
        for (const FChild& child : children) compound->addChildShape(child.Local, child.Shape);
        simple = own(compound);
    }

    // complex: a static triangle mesh, triangles with bad indices dropped
    btCollisionShape* complex = nullptr;
    record.MeshVertices.clear();
    record.MeshIndices.clear();
    record.MeshTriangleSource.clear();
    const FTriMeshCollisionData& mesh = record.ComplexGeom;
    if (!mesh.IsEmpty())
    {
        for (const FVector& v : mesh.Vertices)
        {
            const btVector3 p = ToBt(v * record.Instance.Scale3D);
            record.MeshVertices.push_back(p.x());
            record.MeshVertices.push_back(p.y());
            record.MeshVertices.push_back(p.z());
        }
        const int32 numVertices = mesh.Vertices.Num();
        int32 dropped = 0;
        for (int32 t = 0; t < mesh.Indices.Num(); ++t)
        {
            const FTriIndices& tri = mesh.Indices[t];
            if (tri.v0 < 0 || tri.v1 < 0 || tri.v2 < 0 || tri.v0 >= numVertices || tri.v1 >= numVertices || tri.v2 >= numVertices)
            {
                ++dropped;
                continue;
            }
            record.MeshIndices.push_back(tri.v0);
            record.MeshIndices.push_back(tri.v1);
            record.MeshIndices.push_back(tri.v2);
            record.MeshTriangleSource.push_back(t);
        }
        if (dropped > 0) UE_LOG(LogPhysics, Warning, "Collision mesh has %d triangles with vertex indices out of range; dropped", dropped);
        if (!record.MeshTriangleSource.empty())
        {
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(record.MeshTriangleSource.size());
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(record.MeshIndices.data());
            part.m_triangleIndexStride = 3 * sizeof(int);
            part.m_numVertices = numVertices;
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(record.MeshVertices.data());
            part.m_vertexStride = 3 * sizeof(btScalar);
            record.MeshInterface = std::make_unique<btTriangleIndexVertexArray>();
            record.MeshInterface->addIndexedMesh(part, PHY_INTEGER);
            complex = own(new btBvhTriangleMeshShape(record.MeshInterface.get(), true));
        }
    }
    record.bHasComplex = complex != nullptr;
    if (!simple && !complex) return false;

    // The rigid body carries the simple shape when there is one; the mesh then rides along as a
    // second object that answers complex queries only.
    btCollisionShape* main = simple ? simple : complex;
    if (!record.MotionState) record.MotionState = std::make_unique<btDefaultMotionState>();
    btRigidBody::btRigidBodyConstructionInfo info(0.f, record.MotionState.get(), main);
    record.Rigid = std::make_unique<btRigidBody>(info);
    record.Rigid->setUserIndex2(static_cast<int>(simple && complex ? EObjectRole::Simple : EObjectRole::Both));
    record.ComplexObject.reset();
    if (simple && complex)
    {
        record.ComplexObject = std::make_unique<btCollisionObject>();
        record.ComplexObject->setCollisionShape(complex);
        record.ComplexObject->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        record.ComplexObject->setUserIndex2(static_cast<int>(EObjectRole::Complex));
    }
    return true;
}

void FPhysScene::FImpl::FilterFieldsOf(const FBodyInstance& body, int& outGroup, int& outMask)
{
    // The pair filter callback decides the broadphase's pairs; Bullet's own group test (its swept
    // contacts of fast bodies) still reads these, and lets through every pair that may block.
    outGroup = static_cast<int>(ObjectTypeBit(body.ObjectType));
    outMask = body.CollisionEnabled == ECollisionEnabled::NoCollision ? 0 : static_cast<int>(UnignoredChannels(body.CollisionResponses));
}

void FPhysScene::FImpl::AddToWorld(FBodyRecord& record)
{
    int group = 0, mask = 0;
    FilterFieldsOf(record.Instance, group, mask);
    NoteFilingChange();
    World->addRigidBody(record.Rigid.get(), group, mask);
    if (record.ComplexObject) World->addCollisionObject(record.ComplexObject.get(), group, mask);
}

void FPhysScene::FImpl::RemoveFromWorld(FBodyRecord& record)
{
    NoteFilingChange();
    if (record.Rigid) World->removeRigidBody(record.Rigid.get());
    if (record.ComplexObject) World->removeCollisionObject(record.ComplexObject.get());
}

void FPhysScene::FImpl::ApplySimulationState(FBodyRecord& record)
{
    btRigidBody& rigid = *record.Rigid;
    FBodyInstance& body = record.Instance;
    record.NoteSettings();
    const bool bWasQueryOnly = record.bQueryOnly;
    const uint32 interpolationStep = record.InterpolationStep;
    record.BringMotionStateUpToDate();
    NoteFilingChange();
    World->removeRigidBody(&rigid);
    // added back as the kinematic (or other) body it is: the pair search of the add must not take it for
    // a query-only one
    record.bQueryOnly = false;
    rigid.setUserIndex3(0);

    const UPhysicalMaterial* material = body.PhysMaterialOverride;
    rigid.setFriction(material ? material->Friction : UPhysicalMaterial::DefaultFriction);
    rigid.setRestitution(material ? material->Restitution : UPhysicalMaterial::DefaultRestitution);

    int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (body.bSimulatePhysics)
    {
        const float density = material ? material->Density : UPhysicalMaterial::DefaultDensity;
        float mass = body.bOverrideMass ? body.MassInKgOverride : density * record.VolumeCm3 / 1000.f;
        mass = FMath::Max(mass, 0.001f);
        record.MassKg = mass;
        btVector3 inertia(0, 0, 0);
        rigid.getCollisionShape()->calculateLocalInertia(mass, inertia);
        rigid.setMassProps(mass, inertia);
        rigid.updateInertiaTensor();
        rigid.setDamping(FMath::Clamp(body.LinearDamping, 0.f, 1.f), FMath::Clamp(body.AngularDamping, 0.f, 1.f));
        rigid.setSleepingThresholds(0.05f, 0.1f);
        // Small fast props would pass through thin walls in one substep without swept contacts.
        btVector3 aabbMin, aabbMax;
        rigid.getCollisionShape()->getAabb(btTransform::getIdentity(), aabbMin, aabbMax);
        const float extent = (aabbMax - aabbMin).minAxis() * 0.5f;
        rigid.setCcdMotionThreshold(extent * 0.5f);
        rigid.setCcdSweptSphereRadius(extent * 0.4f);
        // Bullet files bodies added as static asleep; a body that starts simulating starts awake.
        if (rigid.getActivationState() == DISABLE_DEACTIVATION || rigid.getActivationState() == ISLAND_SLEEPING)
        {
            rigid.forceActivationState(ACTIVE_TAG);
        }
        rigid.setDeactivationTime(0.f);
    }
    else
    {
        record.MassKg = 0.f;
        rigid.setMassProps(0.f, btVector3(0, 0, 0));
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        flags |= body.bKinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    }
    rigid.setCollisionFlags(flags);
    if (body.bKinematic && !body.bSimulatePhysics) rigid.forceActivationState(DISABLE_DEACTIVATION);
    rigid.setFlags(body.bEnableGravity ? (rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY) : (rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    // added again with the body's settings as they are now: every change of them comes through here
    int group = 0, mask = 0;
    FilterFieldsOf(body, group, mask);
    World->addRigidBody(&rigid, group, mask);
    if (btBroadphaseProxy* complex = record.ComplexObject ? record.ComplexObject->getBroadphaseHandle() : nullptr)
    {
        complex->m_collisionFilterGroup = group;
        complex->m_collisionFilterMask = mask;
    }
    if (!body.bEnableGravity) rigid.setGravity(btVector3(0, 0, 0));
    record.bMovedSinceTick = true;

    // Added as a kinematic body (Bullet lists it with the moving ones, as before), then filed as static
    // when only queries use it.
    if (QualifiesAsQueryOnly(record))
    {
        SetQueryOnly(record, true);
        if (bWasQueryOnly) record.InterpolationStep = interpolationStep;
    }
    else if (bWasQueryOnly && interpolationStep != StepCount)
    {
        rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    }
    RefreshJointPartners(record);
}

bool FPhysScene::FImpl::QualifiesAsQueryOnly(const FBodyRecord& record) const
{
    const FBodyInstance& body = record.Instance;
    if (!record.bInUse || body.bSimulatePhysics || !body.bKinematic || CollisionEnabledHasPhysics(body.CollisionEnabled)) return false;
    for (int32 slot : record.Joints)
    {
        const FConstraintRecord& joint = *Constraints[slot];
        const FBodyRecord* a = Find(joint.Body1);
        const FBodyRecord* b = Find(joint.Body2);
        if ((a && a != &record && a->IsDynamic()) || (b && b != &record && b->IsDynamic())) return false;
    }
    return true;
}

void FPhysScene::FImpl::SetQueryOnly(FBodyRecord& record, bool bQueryOnly)
{
    if (record.bQueryOnly == bQueryOnly) return;
    record.BringMotionStateUpToDate();
    // Re-filed, its leaf is kept by other rules from here on (refit from its placed bounds, no pairs
    // looked for); a kept walk is let go rather than argued to still hold, as a re-filing is rare.
    NoteFilingChange();
    btRigidBody& rigid = *record.Rigid;
    const int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (bQueryOnly)
    {
        // as a kinematic body its interpolation transform is the step's (or a teleport's) already
        rigid.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        rigid.setUserIndex3(QueryOnlyMark);
        record.InterpolationStep = StepCount;
        // the step would take a kinematic body's place from its motion state, which may differ from it
        // (a ragdoll bone put back)
        btTransform motion;
        record.MotionState->getWorldTransform(motion);
        if (!(motion == rigid.getWorldTransform())) PendingMotionSync.Add(HandleOf(rigid.getUserIndex()));
    }
    else
    {
        // the next step works its velocity out from where it was at the last one, as for any kinematic body
        rigid.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setUserIndex3(0);
        if (record.InterpolationStep != StepCount) rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    }
    record.bQueryOnly = bQueryOnly;
}

void FPhysScene::FImpl::RefreshJointPartners(const FBodyRecord& record)
{
    for (int32 slot : record.Joints)
    {
        const FConstraintRecord& joint = *Constraints[slot];
        for (const FPhysicsBodyHandle handle : {joint.Body1, joint.Body2})
        {
            FBodyRecord* other = Find(handle);
            if (other && other != &record) RefileQueryOnly(*other);
        }
    }
}

void FPhysScene::FImpl::SyncQueryOnlyMotionStates()
{
    for (const FPhysicsBodyHandle handle : PendingMotionSync)
    {
        FBodyRecord* record = Find(handle);
        if (!record || !record->bQueryOnly) continue;
        record->BringMotionStateUpToDate();
        btTransform motion;
        record->MotionState->getWorldTransform(motion);
        if (motion == record->Rigid->getWorldTransform()) continue;
        // moved as by a placement, only its bounds wait for the step's refit
        if (SweepLeaves.bValid) NoteMoveForSweepLeaves(*record);
        record->Rigid->setWorldTransform(motion);
        record->Rigid->setUserIndex3(QueryOnlyMovedMark);
        ++PlacementCounts[handle.Index];
    }
    PendingMotionSync.Reset();
}

void FPhysScene::FImpl::NoteMoveForSweepLeaves(const FBodyRecord& record)
{
    const btBroadphaseProxy* proxy = record.Rigid->getBroadphaseHandle();
    const btBroadphaseProxy* complex = record.ComplexObject ? record.ComplexObject->getBroadphaseHandle() : nullptr;
    FQueryFilter kept;
    kept.ObjectTypes = SweepLeaves.ObjectTypes;
    kept.ChannelBit = SweepLeaves.ChannelBit;
    if (proxy && !ProxyMayAnswer(*proxy, kept) && !(complex && ProxyMayAnswer(*complex, kept))) return;
    const int32 index = record.Rigid->getUserIndex();
    if (!proxy || index < 0)
    {
        ForgetSweepLeaves();
        return;
    }
    for (int32 i = 0; i < SweepLeaves.NumMoved; ++i)
    {
        if (SweepLeaves.Moved[i] == index) return;
    }
    if (SweepLeaves.NumMoved == FSweepLeaves::MaxMoved) ForgetSweepLeaves();
    else SweepLeaves.Moved[SweepLeaves.NumMoved++] = index;
}

void FPhysScene::FImpl::SetWorldTransform(FBodyRecord& record, const btTransform& transform, ETeleportType teleport)
{
    btRigidBody& rigid = *record.Rigid;
    const bool bKinematicMove = record.bKinematic && !record.bSimulating && teleport == ETeleportType::None;
    if (record.bQueryOnly && record.InterpolationStep != StepCount)
    {
        // The first move since a step: where it is now is where that step left a kinematic body's
        // interpolation transform, which the step did not keep for this one.
        if (bKinematicMove) rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
        record.InterpolationStep = StepCount;
    }
    rigid.setWorldTransform(transform);
    if (record.bQueryOnly) record.bMotionStateBehind = true;
    else record.MotionState->setWorldTransform(transform);
    ++PlacementCounts[rigid.getUserIndex()];
    if (!bKinematicMove)
    {
        // The step works a kinematic body's velocity out from here to the new place; a teleport has none.
        rigid.setInterpolationWorldTransform(transform);
    }
    if (record.bSimulating)
    {
        rigid.setCenterOfMassTransform(transform);
        if (teleport == ETeleportType::ResetPhysics)
        {
            rigid.setLinearVelocity(btVector3(0, 0, 0));
            rigid.setAngularVelocity(btVector3(0, 0, 0));
        }
        rigid.activate(true);
    }
    if (SweepLeaves.bValid) NoteMoveForSweepLeaves(record);
    World->updateSingleAabb(&rigid);
    if (record.ComplexObject)
    {
        record.ComplexObject->setWorldTransform(transform);
        World->updateSingleAabb(record.ComplexObject.get());
    }
    record.bMovedSinceTick = true;
}

// ---------------------------------------------------------------------------------------------
// FPhysScene: scene and bodies
// ---------------------------------------------------------------------------------------------

FPhysScene::FPhysScene() : m_impl(std::make_unique<FImpl>())
{
    SetGravityZ(m_gravityZ);
}

FPhysScene::~FPhysScene() { m_impl->DetachVehicles(FPhysicsBodyHandle()); }

void FPhysScene::SetGravityZ(float gravityZ)
{
    m_gravityZ = gravityZ;
    m_impl->World->setGravity(btVector3(0, 0, gravityZ * CmToM));
    for (auto& record : m_impl->Bodies)
    {
        if (record->bInUse && !record->Instance.bEnableGravity) record->Rigid->setGravity(btVector3(0, 0, 0));
    }
}

void FPhysScene::SetSubstepDeltaTime(float seconds)
{
    if (!(seconds > 0.f))
    {
        UE_LOG(LogPhysics, Warning, "Substep time must be positive (got %f); keeping %f", seconds, m_substepDeltaTime);
        return;
    }
    m_substepDeltaTime = seconds;
}

void FPhysScene::SetOwnerResolver(const FPhysicsOwnerResolver& resolver)
{
    m_ownerResolver = resolver;
    // what the last one found is not this one's answer
    for (const auto& record : m_impl->Bodies)
    {
        record->ResolvedActor.Reset();
        record->ResolvedComponent.Reset();
    }
}

FPhysicsBodyHandle FPhysScene::CreateBody(const FBodyInstance& setup, const FKAggregateGeom& simpleGeom, const FTransform& transform,
                                          const FTriMeshCollisionData* complexGeom, const TArray<UPhysicalMaterial*>& complexMaterials)
{
    if (transform.ContainsNaN() || setup.Scale3D.ContainsNaN())
    {
        UE_LOG(LogPhysics, Warning, "CreateBody: transform or scale is not a number; no body created");
        return FPhysicsBodyHandle();
    }
    const int32 index = AcquireRecordSlot(m_impl->Bodies, m_impl->FreeBodies);
    // a count for every slot, a free one's too (the Tick counts them all)
    if (m_impl->PlacementCounts.size() < m_impl->Bodies.size()) m_impl->PlacementCounts.resize(m_impl->Bodies.size(), 0);
    FBodyRecord& record = *m_impl->Bodies[index];
    record = FBodyRecord();
    record.Instance = setup;
    record.SimpleGeom = simpleGeom;
    if (complexGeom) record.ComplexGeom = *complexGeom;
    record.ComplexMaterials = complexMaterials;
    if (!m_impl->BuildShapes(record))
    {
        UE_LOG(LogPhysics, Warning, "CreateBody: body for bone '%s' has no usable collision geometry", *setup.BoneName.ToString());
        record = FBodyRecord();
        m_impl->FreeBodies.Add(index);
        return FPhysicsBodyHandle();
    }
    record.bInUse = true;
    record.Serial = m_impl->NextSerial++;
    record.Rigid->setUserIndex(index);
    if (record.ComplexObject) record.ComplexObject->setUserIndex(index);
    if (record.Instance.bSimulatePhysics && (!record.bHasSimple || !CollisionEnabledHasPhysics(record.Instance.CollisionEnabled)))
    {
        UE_LOG(LogPhysics, Warning, "CreateBody: body for bone '%s' cannot simulate without simple geometry and physics collision",
               *setup.BoneName.ToString());
        record.Instance.bSimulatePhysics = false;
    }
    record.NoteSettings();
    const btTransform world = ToBt(transform);
    record.Rigid->setWorldTransform(world);
    record.Rigid->setInterpolationWorldTransform(world);
    record.MotionState->setWorldTransform(world);
    record.bMotionStateBehind = false;
    if (record.ComplexObject) record.ComplexObject->setWorldTransform(world);
    m_impl->AddToWorld(record);
    m_impl->ApplySimulationState(record);
    if (record.Instance.bSimulatePhysics && !record.Instance.bStartAwake) record.Rigid->setActivationState(ISLAND_SLEEPING);
    ++m_numBodies;
    return m_impl->HandleOf(index);
}

void FPhysScene::DestroyBody(FPhysicsBodyHandle body)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record) return;
    m_impl->DetachVehicles(body);
    // its joints, in slot order (the order they leave Bullet's list in decides the solver's order)
    TArray<int32> joints = record->Joints;
    joints.Sort();
    for (int32 i = 0; i < joints.Num(); ++i)
    {
        if (i > 0 && joints[i] == joints[i - 1]) continue;
        const FConstraintRecord& constraint = *m_impl->Constraints[static_cast<size_t>(joints[i])];
        if (constraint.bInUse && (constraint.Body1 == body || constraint.Body2 == body))
        {
            DestroyConstraint(FPhysicsConstraintHandle{static_cast<uint32>(joints[i]), constraint.Serial});
        }
    }
    TArray<uint64> stale;
    for (uint64 key : m_impl->ContactPairs)
    {
        if ((key >> 32) == body.Index || (key & 0xFFFFFFFFu) == body.Index) stale.Add(key);
    }
    for (uint64 key : stale) m_impl->ContactPairs.Remove(key);
    m_impl->RemoveFromWorld(*record);
    *record = FBodyRecord();
    m_impl->FreeBodies.Add(static_cast<int32>(body.Index));
    --m_numBodies;
}

bool FPhysScene::IsValidBody(FPhysicsBodyHandle body) const { return m_impl->Find(body) != nullptr; }

bool FPhysScene::IsQueryOnlyBody(FPhysicsBodyHandle body) const
{
    const FBodyRecord* record = m_impl->Find(body);
    return record && record->bQueryOnly;
}

int32 FPhysScene::GetNumBroadphasePairs() const { return m_impl->World->getPairCache()->getNumOverlappingPairs(); }

FPhysScene::FBroadphaseShape FPhysScene::GetBroadphaseShape() const
{
    const btDbvtBroadphase& broadphase = *m_impl->Broadphase;
    FBroadphaseShape shape;
    shape.MovingLeaves = broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET].m_leaves;
    shape.RestingLeaves = broadphase.m_sets[btDbvtBroadphase::FIXED_SET].m_leaves;
    for (int stage = 0; stage < btDbvtBroadphase::STAGECOUNT; ++stage)
    {
        for (const btDbvtProxy* proxy = broadphase.m_stageRoots[stage]; proxy; proxy = proxy->links[1]) ++shape.StagedLeaves;
    }
    return shape;
}

const FBodyInstance* FPhysScene::GetBodyInstance(FPhysicsBodyHandle body) const
{
    const FBodyRecord* record = m_impl->Find(body);
    return record ? &record->Instance : nullptr;
}

void FPhysScene::SetBodyTransform(FPhysicsBodyHandle body, const FTransform& transform, ETeleportType teleport)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record) return;
    if (transform.ContainsNaN())
    {
        UE_LOG(LogPhysics, Warning, "SetBodyTransform: transform is not a number; body not moved");
        return;
    }
    m_impl->SetWorldTransform(*record, ToBt(transform), teleport);
}

uint32 FPhysScene::GetBodyPlacementCount(FPhysicsBodyHandle body) const
{
    return body.Index < m_impl->PlacementCounts.size() ? m_impl->PlacementCounts[body.Index] : 0;
}

uint64 FPhysScene::GetFilingEpoch() const { return m_impl->FilingEpoch; }

FTransform FPhysScene::GetBodyTransform(FPhysicsBodyHandle body) const
{
    const FBodyRecord* record = m_impl->Find(body);
    return record ? FromBt(record->Rigid->getWorldTransform(), record->Instance.Scale3D) : FTransform::Identity;
}

void FPhysScene::SetBodyScale3D(FPhysicsBodyHandle body, const FVector& scale)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || scale.ContainsNaN() || scale.Equals(record->Instance.Scale3D)) return;
    const btTransform world = record->Rigid->getWorldTransform();
    const btVector3 linear = record->Rigid->getLinearVelocity();
    const btVector3 angular = record->Rigid->getAngularVelocity();
    // Constraints hold pointers to the Bullet body; a rebuilt body would leave them dangling.
    TArray<FPhysicsConstraintHandle> attached;
    for (size_t i = 0; i < m_impl->Constraints.size(); ++i)
    {
        const FConstraintRecord& c = *m_impl->Constraints[i];
        if (c.bInUse && (c.Body1 == body || c.Body2 == body)) attached.Add(FPhysicsConstraintHandle{static_cast<uint32>(i), c.Serial});
    }
    if (!attached.IsEmpty())
    {
        UE_LOG(LogPhysics, Warning, "SetBodyScale3D: body has constraints; scale not changed");
        return;
    }
    // the rebuilt body is a new Bullet body: a vehicle on the old one lets go (its owner makes a new one)
    m_impl->DetachVehicles(body);
    m_impl->RemoveFromWorld(*record);
    const FVector oldScale = record->Instance.Scale3D;
    record->Instance.Scale3D = scale;
    if (!m_impl->BuildShapes(*record))
    {
        record->Instance.Scale3D = oldScale;
        m_impl->BuildShapes(*record);
    }
    const int32 index = static_cast<int32>(body.Index);
    record->Rigid->setUserIndex(index);
    if (record->ComplexObject) record->ComplexObject->setUserIndex(index);
    record->Rigid->setWorldTransform(world);
    record->Rigid->setInterpolationWorldTransform(world);
    record->MotionState->setWorldTransform(world);
    record->bMotionStateBehind = false;
    if (record->ComplexObject) record->ComplexObject->setWorldTransform(world);
    m_impl->AddToWorld(*record);
    m_impl->ApplySimulationState(*record);
    record->Rigid->setLinearVelocity(linear);
    record->Rigid->setAngularVelocity(angular);
}

FBox FPhysScene::GetBodyBounds(FPhysicsBodyHandle body) const
{
    const FBodyRecord* record = m_impl->Find(body);
    if (!record) return FBox(ForceInit);
    btVector3 aabbMin, aabbMax;
    record->Rigid->getCollisionShape()->getAabb(record->Rigid->getWorldTransform(), aabbMin, aabbMax);
    return FBox(FromBt(aabbMin), FromBt(aabbMax));
}

// ---- collision settings ----

void FPhysScene::SetCollisionEnabled(FPhysicsBodyHandle body, ECollisionEnabled::Type value)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || record->Instance.CollisionEnabled == value) return;
    record->Instance.CollisionEnabled = value;
    if (record->Instance.bSimulatePhysics && !CollisionEnabledHasPhysics(value)) record->Instance.bSimulatePhysics = false;
    m_impl->ApplySimulationState(*record);
}

void FPhysScene::SetObjectType(FPhysicsBodyHandle body, ECollisionChannel channel)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record) return;
    record->Instance.SetObjectType(channel);
    // Broadphase pairs were filtered with the old settings; adding the body again sorts them anew.
    m_impl->ApplySimulationState(*record);
}

void FPhysScene::SetResponseToChannel(FPhysicsBodyHandle body, ECollisionChannel channel, ECollisionResponse response)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record) return;
    record->Instance.SetResponseToChannel(channel, response);
    // Broadphase pairs were filtered with the old settings; adding the body again sorts them anew.
    m_impl->ApplySimulationState(*record);
}

void FPhysScene::SetResponseToAllChannels(FPhysicsBodyHandle body, ECollisionResponse response)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record) return;
    record->Instance.SetResponseToAllChannels(response);
    // Broadphase pairs were filtered with the old settings; adding the body again sorts them anew.
    m_impl->ApplySimulationState(*record);
}

void FPhysScene::SetResponseToChannels(FPhysicsBodyHandle body, const FCollisionResponseContainer& responses)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record) return;
    record->Instance.SetResponseToChannels(responses);
    // Broadphase pairs were filtered with the old settings; adding the body again sorts them anew.
    m_impl->ApplySimulationState(*record);
}

bool FPhysScene::SetCollisionProfileName(FPhysicsBodyHandle body, FName profileName)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record) return false;
    if (!record->Instance.SetCollisionProfileName(profileName)) return false;
    if (record->Instance.bSimulatePhysics && !CollisionEnabledHasPhysics(record->Instance.CollisionEnabled))
    {
        record->Instance.bSimulatePhysics = false;
    }
    m_impl->ApplySimulationState(*record);
    return true;
}

void FPhysScene::SetNotifyRigidBodyCollision(FPhysicsBodyHandle body, bool bNotify)
{
    if (FBodyRecord* record = m_impl->Find(body)) record->Instance.bNotifyRigidBodyCollision = bNotify;
}

void FPhysScene::SetGenerateOverlapEvents(FPhysicsBodyHandle body, bool bGenerate)
{
    if (FBodyRecord* record = m_impl->Find(body))
    {
        record->Instance.bGenerateOverlapEvents = bGenerate;
        record->NoteSettings();
        record->bMovedSinceTick = true;
    }
}

void FPhysScene::SetPhysMaterialOverride(FPhysicsBodyHandle body, UPhysicalMaterial* material)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record) return;
    record->Instance.PhysMaterialOverride = material;
    m_impl->ApplySimulationState(*record);
}

// ---- simulation state ----

void FPhysScene::SetSimulatePhysics(FPhysicsBodyHandle body, bool bSimulate)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || record->Instance.bSimulatePhysics == bSimulate) return;
    if (bSimulate && !record->bHasSimple)
    {
        UE_LOG(LogPhysics, Warning, "SetSimulatePhysics: body for bone '%s' has only complex collision and cannot simulate",
               *record->Instance.BoneName.ToString());
        return;
    }
    if (bSimulate && !CollisionEnabledHasPhysics(record->Instance.CollisionEnabled))
    {
        UE_LOG(LogPhysics, Warning, "SetSimulatePhysics: body for bone '%s' has no physics collision; enable it before simulating",
               *record->Instance.BoneName.ToString());
        return;
    }
    record->Instance.bSimulatePhysics = bSimulate;
    m_impl->ApplySimulationState(*record);
    if (bSimulate) record->Rigid->activate(true);
}

bool FPhysScene::IsSimulatingPhysics(FPhysicsBodyHandle body) const
{
    const FBodyRecord* record = m_impl->Find(body);
    return record && record->bSimulating;
}

void FPhysScene::SetKinematic(FPhysicsBodyHandle body, bool bKinematic)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || record->Instance.bKinematic == bKinematic) return;
    record->Instance.bKinematic = bKinematic;
    m_impl->ApplySimulationState(*record);
}

void FPhysScene::SetEnableGravity(FPhysicsBodyHandle body, bool bEnable)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || record->Instance.bEnableGravity == bEnable) return;
    record->Instance.bEnableGravity = bEnable;
    m_impl->ApplySimulationState(*record);
    record->Rigid->activate(true);
}

void FPhysScene::SetMassOverrideInKg(FPhysicsBodyHandle body, float massKg, bool bOverride)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record) return;
    if (bOverride && !(massKg > 0.f))
    {
        UE_LOG(LogPhysics, Warning, "SetMassOverrideInKg: mass must be positive (got %f)", massKg);
        return;
    }
    record->Instance.bOverrideMass = bOverride;
    if (bOverride) record->Instance.MassInKgOverride = massKg;
    const btVector3 linear = record->Rigid->getLinearVelocity();
    const btVector3 angular = record->Rigid->getAngularVelocity();
    m_impl->ApplySimulationState(*record);
    record->Rigid->setLinearVelocity(linear);
    record->Rigid->setAngularVelocity(angular);
}

float FPhysScene::GetMass(FPhysicsBodyHandle body) const
{
    const FBodyRecord* record = m_impl->Find(body);
    return record && record->Instance.bSimulatePhysics ? record->MassKg : 0.f;
}

void FPhysScene::SetLinearDamping(FPhysicsBodyHandle body, float damping)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record) return;
    record->Instance.LinearDamping = damping;
    record->Rigid->setDamping(FMath::Clamp(damping, 0.f, 1.f), FMath::Clamp(record->Instance.AngularDamping, 0.f, 1.f));
}

void FPhysScene::SetAngularDamping(FPhysicsBodyHandle body, float damping)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record) return;
    record->Instance.AngularDamping = damping;
    record->Rigid->setDamping(FMath::Clamp(record->Instance.LinearDamping, 0.f, 1.f), FMath::Clamp(damping, 0.f, 1.f));
}

void FPhysScene::SetPhysicsBlendWeight(FPhysicsBodyHandle body, float weight)
{
    if (FBodyRecord* record = m_impl->Find(body)) record->Instance.PhysicsBlendWeight = FMath::Clamp(weight, 0.f, 1.f);
}

// ---- motion ----

void FPhysScene::SetLinearVelocity(FPhysicsBodyHandle body, const FVector& velocity, bool bAddToCurrent)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || !record->Instance.bSimulatePhysics || velocity.ContainsNaN()) return;
    const btVector3 v = ToBt(velocity);
    record->Rigid->setLinearVelocity(bAddToCurrent ? record->Rigid->getLinearVelocity() + v : v);
    record->Rigid->activate(true);
}

FVector FPhysScene::GetLinearVelocity(FPhysicsBodyHandle body) const
{
    const FBodyRecord* record = m_impl->Find(body);
    return record && record->Instance.bSimulatePhysics ? FromBt(record->Rigid->getLinearVelocity()) : FVector::ZeroVector;
}

void FPhysScene::SetAngularVelocityInRadians(FPhysicsBodyHandle body, const FVector& velocity, bool bAddToCurrent)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || !record->Instance.bSimulatePhysics || velocity.ContainsNaN()) return;
    const btVector3 w = ToBtDir(velocity);
    record->Rigid->setAngularVelocity(bAddToCurrent ? record->Rigid->getAngularVelocity() + w : w);
    record->Rigid->activate(true);
}

FVector FPhysScene::GetAngularVelocityInRadians(FPhysicsBodyHandle body) const
{
    const FBodyRecord* record = m_impl->Find(body);
    return record && record->Instance.bSimulatePhysics ? FromBtDir(record->Rigid->getAngularVelocity()) : FVector::ZeroVector;
}

void FPhysScene::AddImpulse(FPhysicsBodyHandle body, const FVector& impulse, bool bVelChange)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || !record->Instance.bSimulatePhysics || impulse.ContainsNaN()) return;
    if (bVelChange)
    {
        record->Rigid->setLinearVelocity(record->Rigid->getLinearVelocity() + ToBt(impulse));
    }
    else
    {
        record->Rigid->applyCentralImpulse(ToBt(impulse));
    }
    record->Rigid->activate(true);
}

void FPhysScene::AddImpulseAtLocation(FPhysicsBodyHandle body, const FVector& impulse, const FVector& location)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || !record->Instance.bSimulatePhysics || impulse.ContainsNaN() || location.ContainsNaN()) return;
    record->Rigid->applyImpulse(ToBt(impulse), ToBt(location) - record->Rigid->getCenterOfMassPosition());
    record->Rigid->activate(true);
}

void FPhysScene::AddAngularImpulseInRadians(FPhysicsBodyHandle body, const FVector& impulse, bool bVelChange)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || !record->Instance.bSimulatePhysics || impulse.ContainsNaN()) return;
    if (bVelChange)
    {
        record->Rigid->setAngularVelocity(record->Rigid->getAngularVelocity() + ToBtDir(impulse));
    }
    else
    {
        record->Rigid->applyTorqueImpulse(ToBtDir(impulse) * (CmToM * CmToM));
    }
    record->Rigid->activate(true);
}

void FPhysScene::AddForce(FPhysicsBodyHandle body, const FVector& force, bool bAccelChange)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || !record->Instance.bSimulatePhysics || force.ContainsNaN()) return;
    record->PendingForce += bAccelChange ? force * record->MassKg : force;
    record->bPendingForce = true;
    record->Rigid->activate(true);
}

void FPhysScene::AddForceAtLocation(FPhysicsBodyHandle body, const FVector& force, const FVector& location)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || !record->Instance.bSimulatePhysics || force.ContainsNaN() || location.ContainsNaN()) return;
    record->PendingForce += force;
    const FVector arm = location - FromBt(record->Rigid->getCenterOfMassPosition());
    record->PendingTorque += arm ^ force;
    record->bPendingForce = true;
    record->Rigid->activate(true);
}

void FPhysScene::AddTorqueInRadians(FPhysicsBodyHandle body, const FVector& torque, bool bAccelChange)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || !record->Instance.bSimulatePhysics || torque.ContainsNaN()) return;
    if (bAccelChange)
    {
        // An angular acceleration: through the inertia, in the body's frame.
        const btVector3 accel = ToBtDir(torque);
        const btMatrix3x3& basis = record->Rigid->getWorldTransform().getBasis();
        const btVector3 localInertia = record->Rigid->getLocalInertia();
        const btVector3 local = accel * basis;
        const btVector3 torqueBt = basis * (local * localInertia);
        record->PendingTorque += FromBtDir(torqueBt) * (MToCm * MToCm);
    }
    else
    {
        record->PendingTorque += torque;
    }
    record->bPendingForce = true;
    record->Rigid->activate(true);
}

void FPhysScene::AddRadialImpulse(const FVector& origin, float radius, float strength, bool bLinearFalloff, bool bVelChange)
{
    if (!(radius > 0.f)) return;
    for (size_t i = 0; i < m_impl->Bodies.size(); ++i)
    {
        FBodyRecord& record = *m_impl->Bodies[i];
        if (!record.IsDynamic()) continue;
        const FVector center = FromBt(record.Rigid->getCenterOfMassPosition());
        const FVector delta = center - origin;
        const float distance = delta.Size();
        if (distance > radius) continue;
        const float scale = bLinearFalloff ? 1.f - distance / radius : 1.f;
        const FVector direction = distance > KINDA_SMALL_NUMBER ? delta / distance : FVector::UpVector;
        AddImpulse(m_impl->HandleOf(static_cast<int32>(i)), direction * (strength * scale), bVelChange);
    }
}

// ---- sleep ----

bool FPhysScene::IsAwake(FPhysicsBodyHandle body) const
{
    const FBodyRecord* record = m_impl->Find(body);
    return record && record->Instance.bSimulatePhysics && record->Rigid->isActive();
}

void FPhysScene::WakeUp(FPhysicsBodyHandle body)
{
    FBodyRecord* record = m_impl->Find(body);
    if (record && record->Instance.bSimulatePhysics) record->Rigid->activate(true);
}

void FPhysScene::PutToSleep(FPhysicsBodyHandle body)
{
    FBodyRecord* record = m_impl->Find(body);
    if (!record || !record->Instance.bSimulatePhysics) return;
    record->Rigid->setLinearVelocity(btVector3(0, 0, 0));
    record->Rigid->setAngularVelocity(btVector3(0, 0, 0));
    record->Rigid->setActivationState(ISLAND_SLEEPING);
}
