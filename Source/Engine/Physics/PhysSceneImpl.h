// The Bullet side of FPhysScene, shared by its source files only. Include <btBulletDynamicsCommon.h>
// first: this header names Bullet types but must not bring Bullet in after the engine's macros.
//
// Bullet works in metres (its tolerances, sleep thresholds and margins are tuned for that), the
// engine in centimetres: every value crosses here through the conversions below.
#pragma once

#ifndef BULLET_DYNAMICS_COMMON_H
#error "Include <btBulletDynamicsCommon.h> before PhysSceneImpl.h"
#endif

#include "Core/Containers/Set.h"
#include "Physics/PhysScene.h"

#include <memory>
#include <vector>

namespace PhysUnits
{
inline constexpr float CmToM = 0.01f;
inline constexpr float MToCm = 100.f;
inline constexpr float ShapeMargin = 0.004f;           // m; Bullet's 4 cm default is too coarse for props
inline constexpr float PenetrationTolerance = 0.001f;  // m; contacts shallower than this only touch
inline constexpr float TouchingDistance = 0.005f;      // m; a manifold point this close counts as contact

// A box's margin: the shape margin, but never more than a fifth of its thinnest side.
inline float BoxMargin(const btVector3& halfExtents) { return btMin(ShapeMargin, 0.2f * halfExtents.minAxis()); }

inline btVector3 ToBt(const FVector& v) { return btVector3(v.X * CmToM, v.Y * CmToM, v.Z * CmToM); }
inline btVector3 ToBtDir(const FVector& v) { return btVector3(v.X, v.Y, v.Z); }
inline FVector FromBt(const btVector3& v) { return FVector(v.x() * MToCm, v.y() * MToCm, v.z() * MToCm); }
inline FVector FromBtDir(const btVector3& v) { return FVector(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const FQuat& q) { return btQuaternion(q.X, q.Y, q.Z, q.W); }
inline FQuat FromBt(const btQuaternion& q) { return FQuat(q.x(), q.y(), q.z(), q.w()); }
inline btTransform ToBt(const FTransform& t) { return btTransform(ToBt(t.GetRotation().GetNormalized()), ToBt(t.GetTranslation())); }
inline FTransform FromBt(const btTransform& t, const FVector& scale = FVector::OneVector)
{
    return FTransform(FromBt(t.getRotation()), FromBt(t.getOrigin()), scale);
}
}

// Which of a body's queries a Bullet object answers.
enum class EObjectRole : int
{
    Simple = 0,   // simple collision of a body that also has complex
    Complex = 1,  // complex collision of a body that also has simple
    Both = 2,     // the body's only geometry
};

// The user index 3 of the Bullet object of a body that only queries use (FImpl::QualifiesAsQueryOnly),
// which the step and the broadphase read from the object in hand: its bounds stay as placed, or the next
// step works them out anew (its place was taken from the motion state), or its leaf is parked (the
// broadphase's FBodyBroadphase::Park, told by the object so that the step need not look at the leaf).
inline constexpr int QueryOnlyMark = 1;
inline constexpr int QueryOnlyMovedMark = 2;
inline constexpr int QueryOnlyParkedMark = 3;
inline bool IsQueryOnlyObject(const btCollisionObject& object)
{
    const int mark = object.getUserIndex3();
    return mark == QueryOnlyMark || mark == QueryOnlyMovedMark || mark == QueryOnlyParkedMark;
}

struct FBodyRecord
{
    // What a placement and the scene's per-frame walks of its bodies read comes first, in the record's
    // first line: a record spans nine, and these are read for hundreds of bodies every frame.
    uint32 Serial = 0;
    bool bInUse = false;
    // Kinematic, but only queries use it: Bullet files it as static, so the step works out no velocity for
    // it, keeps its bounds as placed and looks for no pairs with it (FImpl::QualifiesAsQueryOnly).
    bool bQueryOnly = false;
    bool bMovedSinceTick = true;  // overlaps of this body need a fresh look
    bool bPendingForce = false;   // PendingForce or PendingTorque is not zero
    // Instance's simulate, kinematic and overlap-event settings as the scene last filed them (NoteSettings)
    bool bSimulating = false;
    bool bKinematic = false;
    bool bOverlapEvents = false;  // events asked for, with query collision
    // Here rather than with the geometry: a body's sweep asks for it next to the serial its handle is checked by.
    bool bHasSimple = false;
    // While query-only, a placement leaves the motion state as it was (BringMotionStateUpToDate).
    bool bMotionStateBehind = false;
    // While query-only: the step count up to which its interpolation transform is where it was at the last
    // step, as the step would have left it for a kinematic body (SetWorldTransform keeps it so).
    uint32 InterpolationStep = 0;
    std::unique_ptr<btDefaultMotionState> MotionState;
    std::unique_ptr<btRigidBody> Rigid;                 // the simple shape (or the only one)
    std::unique_ptr<btCollisionObject> ComplexObject;   // the triangle mesh when there is simple too

    FBodyInstance Instance;

    FKAggregateGeom SimpleGeom;        // kept to rebuild on scale changes
    FTriMeshCollisionData ComplexGeom;
    TArray<UPhysicalMaterial*> ComplexMaterials;

    std::vector<std::unique_ptr<btCollisionShape>> Shapes;
    std::unique_ptr<btTriangleIndexVertexArray> MeshInterface;
    std::vector<btScalar> MeshVertices;
    std::vector<int> MeshIndices;
    std::vector<int> MeshTriangleSource;  // original triangle index of each kept triangle

    bool bHasComplex = false;
    float VolumeCm3 = 0.f;        // of the simple geometry, scaled
    float MassKg = 0.f;           // when simulating
    FVector PendingForce = FVector::ZeroVector;   // kg cm / s^2, applied every substep of the next Tick
    FVector PendingTorque = FVector::ZeroVector;  // kg cm^2 / s^2
    // before the current substep: what a contact that begins in it hit with (the solver has taken
    // the impact out of the velocity by the time the contact is reported)
    FVector PreStepLinearVelocity = FVector::ZeroVector;   // cm/s
    FVector PreStepAngularVelocity = FVector::ZeroVector;  // rad/s
    TArray<int32> Joints;  // slots of the constraints on it
    // the owners the resolver found for this body, kept while they live (a body's owners never change)
    mutable TWeakObjectPtr<AActor> ResolvedActor;
    mutable TWeakObjectPtr<UPrimitiveComponent> ResolvedComponent;

    bool IsDynamic() const { return bInUse && bSimulating; }
    // A query-only body's motion state is read only where it stops being query-only and where the step
    // takes a put-back bone's place from it, while a crowd's bones are placed every frame and the motion
    // state is lines of its own: so it is written when it is to be read, with what the placements since
    // would have written (the body's place is the last placement's until then).
    void BringMotionStateUpToDate()
    {
        if (!bMotionStateBehind) return;
        MotionState->setWorldTransform(Rigid->getWorldTransform());
        bMotionStateBehind = false;
    }
    // Takes the settings the first line keeps from Instance; done whenever they may have changed, before
    // Bullet hears of the change (its pair search asks whether bodies are dynamic).
    void NoteSettings()
    {
        bSimulating = Instance.bSimulatePhysics;
        bKinematic = Instance.bKinematic;
        bOverlapEvents = Instance.bGenerateOverlapEvents && CollisionEnabledHasQuery(Instance.CollisionEnabled);
    }
};

struct FConstraintRecord
{
    FConstraintInstance Instance;
    uint32 Serial = 0;
    bool bInUse = false;
    bool bBroken = false;
    FPhysicsBodyHandle Body1;
    FPhysicsBodyHandle Body2;
    std::unique_ptr<btTypedConstraint> Constraint;
};

// How a query decides what it answers to.
struct FQueryFilter
{
    enum EMode
    {
        ByChannel,
        ByObjectType,
        ByBody,
    };
    EMode Mode = ByChannel;
    ECollisionChannel Channel = ECC_Visibility;
    const FCollisionResponseContainer* QueryResponses = nullptr;  // ByChannel
    uint32 ObjectMask = 0;                                         // ByObjectType
    bool bMulti = false;
    const FBodyInstance* QueryBody = nullptr;                      // ByBody
    int32 QueryBodyIndex = INDEX_NONE;
    const FCollisionQueryParams* Params = nullptr;
    // What a body's broadphase proxy must show for the query to answer to it (see ProxyMayAnswer):
    // one of these object types, and no Ignore on this channel (0: any channel).
    uint32 ObjectTypes = ~0u;
    uint32 ChannelBit = 0;
};

// A body's proxy carries its collision settings in Bullet's filter fields: the group is its object
// type's bit, the mask the channels it does not ignore (none without collision). Queries and the
// broadphase's own pair tests read them from the proxy, which the tree walk has in hand, so a body
// a query cannot answer to (an AI's bones to a movement sweep) costs no look at its object or record.
inline uint32 ObjectTypeBit(ECollisionChannel type) { return type < 32 ? 1u << type : ~0u; }
inline uint32 UnignoredChannels(const FCollisionResponseContainer& responses)
{
    uint32 bits = 0;
    for (int32 channel = 0; channel < 32; ++channel)
        if (responses.EnumArray[channel] != ECR_Ignore) bits |= 1u << channel;
    return bits;
}
// False only for a body the filter's Evaluate would ignore: a test before its object is read.
inline bool ProxyMayAnswer(const btBroadphaseProxy& proxy, const FQueryFilter& filter)
{
    return (static_cast<uint32>(proxy.m_collisionFilterGroup) & filter.ObjectTypes) != 0 &&
           (filter.ChannelBit == 0 || (static_cast<uint32>(proxy.m_collisionFilterMask) & filter.ChannelBit) != 0);
}

// One body a query found, before it becomes an FHitResult.
struct FRawHit
{
    int32 BodyIndex = INDEX_NONE;
    ECollisionResponse Response = ECR_Ignore;
    float Fraction = 1.f;
    btVector3 Normal{0, 0, 0};  // world, facing the query
    btVector3 Point{0, 0, 0};   // world, metres
    int32 TriangleIndex = INDEX_NONE;
    bool bStartPenetrating = false;
    float PenetrationDepth = 0.f;  // m
};

class FBodyDispatcher;
class FBodyPairFilter;

struct FPhysScene::FImpl
{
    FImpl();
    ~FImpl();

    // records
    FBodyRecord* Find(FPhysicsBodyHandle handle);
    const FBodyRecord* Find(FPhysicsBodyHandle handle) const;
    const FBodyRecord* RecordOf(const btCollisionObject* object) const;
    FPhysicsBodyHandle HandleOf(int32 index) const { return FPhysicsBodyHandle{static_cast<uint32>(index), Bodies[index]->Serial}; }
    // The actor and component a hit on the body names; found by the resolver once, then kept.
    static void ResolveOwners(const FPhysicsOwnerResolver& resolver, const FBodyRecord& record, TWeakObjectPtr<AActor>& outActor,
                              TWeakObjectPtr<UPrimitiveComponent>& outComponent);

    // bodies
    bool BuildShapes(FBodyRecord& record);
    void AddToWorld(FBodyRecord& record);
    void RemoveFromWorld(FBodyRecord& record);
    // The proxy filter fields of the body's collision settings (ProxyMayAnswer).
    static void FilterFieldsOf(const FBodyInstance& body, int& outGroup, int& outMask);
    // Re-applies simulate, kinematic, mass, damping, gravity and material to the Bullet body.
    void ApplySimulationState(FBodyRecord& record);
    void SetWorldTransform(FBodyRecord& record, const btTransform& transform, ETeleportType teleport);
    // A kinematic body nothing simulated can meet (no physics collision, no joint to a simulated body):
    // no contact or joint reads its velocity.
    bool QualifiesAsQueryOnly(const FBodyRecord& record) const;
    // Files a kinematic body as static (or back) in place; the body stays where Bullet keeps it.
    void SetQueryOnly(FBodyRecord& record, bool bQueryOnly);
    // Files it as it qualifies now (after a change of its joints).
    void RefileQueryOnly(FBodyRecord& record) { SetQueryOnly(record, QualifiesAsQueryOnly(record)); }
    // The bodies joined to this one, whose standing may depend on whether it simulates.
    void RefreshJointPartners(const FBodyRecord& record);
    // What the step does first for a kinematic body: take the motion state's transform as its place.
    // Done before the next step for query-only bodies whose motion state differs (a ragdoll bone put back).
    void SyncQueryOnlyMotionStates();

    // filtering
    bool IsPhysicsPair(const btCollisionObject* a, const btCollisionObject* b) const;
    ECollisionResponse Evaluate(const btCollisionObject* object, const FQueryFilter& filter) const;

    // The material a hit met: its triangle's slot, else the body's override, else the single
    // material of its mesh; null for the default.
    UPhysicalMaterial* PhysMaterialOf(const FRawHit& hit) const;

    // query building blocks
    void RayCast(const btVector3& from, const btVector3& to, const FQueryFilter& filter, bool bTestOnly, TArray<FRawHit>& outHits) const;
    void PointInside(const btVector3& point, const FQueryFilter& filter, TArray<FRawHit>& outHits) const;
    void ShapeSweep(const btConvexShape& shape, const btTransform& from, const btTransform& to, const FQueryFilter& filter,
                    const TArray<int32>& skipBodies, bool bTestOnly, TArray<FRawHit>& outHits) const;
    // Bodies the shape penetrates (deepest contact each), normals pushing the shape out.
    void ShapeContacts(const btCollisionShape& shape, const btTransform& at, const FQueryFilter& filter, TArray<FRawHit>& outHits) const;
    // A move from one place to another without turning: what the shape starts in (when asked), then
    // what each of its convex parts meets on the way, the bodies met at the start left out.
    void ShapeContactsAndSweep(const btCollisionShape& shape, const btTransform& from, const btTransform& to, const FQueryFilter& filter,
                               bool bContacts, bool bTestOnly, TArray<FRawHit>& outHits) const;
    // Bodies whose bounds meet the box (metres); only BodyIndex and Response are filled.
    void BoundsInBox(const btVector3& boxMin, const btVector3& boxMax, const FQueryFilter& filter, TArray<FRawHit>& outHits) const;

    std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
    std::unique_ptr<FBodyDispatcher> Dispatcher;
    std::unique_ptr<btDbvtBroadphase> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> World;
    std::unique_ptr<FBodyPairFilter> PairFilter;

    std::vector<std::unique_ptr<FBodyRecord>> Bodies;
    TArray<int32> FreeBodies;
    std::vector<std::unique_ptr<FConstraintRecord>> Constraints;
    TArray<int32> FreeConstraints;
    uint32 NextSerial = 1;
    uint32 StepCount = 0;                          // Bullet steps run
    TArray<FPhysicsBodyHandle> PendingMotionSync;  // see SyncQueryOnlyMotionStates

    // vehicles made on this scene's bodies, and those of them the vehicle manager steps
    TArray<FPhysVehicle*> Vehicles;
    TArray<FPhysVehicle*> ManagedVehicles;
    // Cuts the vehicles on the chassis (every vehicle for an invalid handle) loose from the scene.
    void DetachVehicles(FPhysicsBodyHandle chassis);
    // the vehicle whose wheel slips each Tick records (FPhysScene::SetVehicleTelemetry)
    const FPhysVehicle* TelemetryVehicle = nullptr;
    TArray<TArray<float>> TelemetryData;
    void RecordVehicleTelemetry();
    void ForgetTelemetryOf(const FPhysVehicle* vehicle);

    // The leaves the last body sweep's tree walk found over a box a little wider than its move and
    // deep enough for a floor check, for the sweeps that follow inside it (a slide along what stopped
    // a walker, the floor check where it stops): such a sweep takes the kept leaves that meet its own
    // box and that it may answer to, in the order its own walk would find them. They hold while the
    // tree changes by nothing but moves of bodies the walk's filter turns away, and of a few bodies
    // it answers to that are noted (the walker's own), which the sweep that takes the leaves must
    // ignore: a walk visits every leaf that meets its box and only those, and a leaf taken out and
    // put back elsewhere leaves the order of the others as it was. Anything else that changes the
    // tree forgets them.
    struct FSweepLeaves
    {
        static constexpr int32 MaxMoved = 4;
        bool bValid = false;
        uint32 ObjectTypes = 0;  // the proxy filter of the walk (ProxyMayAnswer)
        uint32 ChannelBit = 0;
        btVector3 Min{0, 0, 0};
        btVector3 Max{0, 0, 0};
        std::vector<const btDbvtProxy*> Proxies;
        int32 Moved[MaxMoved] = {};  // bodies the walk answers to that moved since
        int32 NumMoved = 0;
    };
    mutable FSweepLeaves SweepLeaves;
    void ForgetSweepLeaves() { SweepLeaves.bValid = false; }
    // A body added, removed or re-filed: the kept leaves go, and the filing epoch moves (FPhysScene::GetFilingEpoch).
    void NoteFilingChange()
    {
        ForgetSweepLeaves();
        ++FilingEpoch;
    }
    uint64 FilingEpoch = 0;
    std::vector<uint32> PlacementCounts;  // per body slot (FPhysScene::GetBodyPlacementCount)
    void NoteMoveForSweepLeaves(const FBodyRecord& record);

    TSet<uint64> ContactPairs;                     // physics pairs touching after the last substep
    TMap<uint64, FPhysicsOverlapEvent> OverlapPairs;  // overlapping after the last Tick, with their owners
};

// A slot for a new record: one given back earlier, or a new one at the end. Slots never move, so
// handles keep naming them by index (their serial tells a reused slot apart).
template <typename TRecord>
int32 AcquireRecordSlot(std::vector<std::unique_ptr<TRecord>>& records, TArray<int32>& freeSlots)
{
    if (!freeSlots.IsEmpty()) return freeSlots.Pop();
    records.push_back(std::make_unique<TRecord>());
    return static_cast<int32>(records.size()) - 1;
}

// Pair keys by slot, lower first; destroying a body drops its pairs, so a reused slot starts clean.
inline uint64 MakePairKey(uint32 a, uint32 b)
{
    return a < b ? (static_cast<uint64>(a) << 32) | b : (static_cast<uint64>(b) << 32) | a;
}
