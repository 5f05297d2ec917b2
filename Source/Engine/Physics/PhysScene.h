// FPhysScene: one physics world (Bullet underneath) that owns every body of a game world and answers
// its traces, sweeps and overlaps. The component layer creates a body per primitive component (or
// per bone of a ragdoll) from an FBodyInstance, keeps the handle, and drives it through this flat
// API; the world ticks the scene once a frame, which steps the simulation in fixed substeps, runs the
// asynchronous queries asked for since, and reports hits, overlaps and broken constraints.
//
// Units are the engine's: centimetres, kilograms, seconds, degrees where named, radians otherwise.
// Queries follow the engine's rules: a body answers only when its collision includes queries, the
// response of a query by channel to a body is the minimum of the body's response to the channel and
// the query's response to the body's object type; Block stops a trace, Overlap is reported by multi
// queries in front of the first block, Ignore passes. A body with both simple and complex geometry
// answers complex queries with the complex one. Physics contacts happen between bodies whose
// collision includes physics and whose responses to each other's object types are both Block.
#pragma once

#include "Core/Containers/Array.h"
#include "Core/Containers/Map.h"
#include "Core/Delegates/DelegateCombinations.h"
#include "Core/Math/Box.h"
#include "Core/Math/Transform.h"
#include "Physics/AggregateGeom.h"
#include "Physics/BodyInstance.h"
#include "Physics/ConstraintBrokenEvent.h"
#include "Physics/ConstraintInstance.h"
#include "Physics/OverlapResult.h"
#include "Physics/PhysicsHitEvent.h"
#include "Physics/PhysicsOverlapEvent.h"
#include "Physics/TraceHandle.h"
#include "Physics/TriMeshCollisionData.h"

#include <memory>

// Fills a result's Actor and Component from the body's owner ids (the component layer knows the
// classes; this layer does not).
DECLARE_DELEGATE_ThreeParams(FPhysicsOwnerResolver, const FBodyInstance& /*body*/, TWeakObjectPtr<AActor>& /*outActor*/,
                             TWeakObjectPtr<UPrimitiveComponent>& /*outComponent*/);
class FPhysVehicle;

DECLARE_MULTICAST_DELEGATE_OneParam(FOnPhysicsHit, const FPhysicsHitEvent&);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnPhysicsOverlap, const FPhysicsOverlapEvent&);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnConstraintBroken, const FConstraintBrokenEvent&);

class FPhysScene
{
public:
    FPhysScene();
    ~FPhysScene();
    FPhysScene(const FPhysScene&) = delete;
    FPhysScene& operator=(const FPhysScene&) = delete;

    // ---- scene ----
    // Steps the simulation by deltaSeconds in fixed substeps (time left over carries to the next
    // call), then runs the pending asynchronous queries and broadcasts this tick's events.
    void Tick(float deltaSeconds);
    void SetGravityZ(float gravityZ);  // cm/s^2, default -980
    float GetGravityZ() const { return m_gravityZ; }
    void SetSubstepDeltaTime(float seconds);  // default 1/60
    float GetSubstepDeltaTime() const { return m_substepDeltaTime; }
    void SetMaxSubsteps(int32 maxSubsteps) { m_maxSubsteps = maxSubsteps > 0 ? maxSubsteps : 1; }
    uint32 GetFrameNumber() const { return m_frameNumber; }
    // How many substeps the last Tick ran (0 before the first, or when too little time had passed).
    int32 GetNumSubstepsOfLastTick() const { return m_numSubstepsOfLastTick; }
    void SetOwnerResolver(const FPhysicsOwnerResolver& resolver);

    // ---- bodies ----
    // A body from its settings and geometry at a world transform (its scale is ignored; the body's
    // Scale3D applies). Simple geometry may be empty when complex is given, and complex may be null.
    // A body with complex geometry only cannot simulate. Returns an invalid handle (and logs) when
    // there is no usable geometry.
    FPhysicsBodyHandle CreateBody(const FBodyInstance& setup, const FKAggregateGeom& simpleGeom, const FTransform& transform,
                                  const FTriMeshCollisionData* complexGeom = nullptr, const TArray<UPhysicalMaterial*>& complexMaterials = {});
    void DestroyBody(FPhysicsBodyHandle body);
    bool IsValidBody(FPhysicsBodyHandle body) const;
    int32 GetNumBodies() const { return m_numBodies; }
    // A kinematic body that nothing simulated can meet (no physics collision, no joint to a simulated
    // body): only queries use it, so the simulation step leaves it out. It turns back into a kinematic
    // body as soon as one of those changes.
    bool IsQueryOnlyBody(FPhysicsBodyHandle body) const;
    // The pairs of bodies whose bounds meet that the broadphase keeps for the simulation's contacts.
    int32 GetNumBroadphasePairs() const;
    // How the broadphase holds its leaves: in the tree of moving bodies, in the tree of bodies at rest,
    // and in its stage lists (the moving tree's leaves that a step may move to the resting one).
    struct FBroadphaseShape
    {
        int32 MovingLeaves = 0;
        int32 RestingLeaves = 0;
        int32 StagedLeaves = 0;
        bool operator==(const FBroadphaseShape&) const = default;
    };
    FBroadphaseShape GetBroadphaseShape() const;
    // The body's record; null for an invalid handle.
    const FBodyInstance* GetBodyInstance(FPhysicsBodyHandle body) const;

    // placement
    // Moves the body. A simulated body is teleported (its velocity kept unless ResetPhysics); a
    // kinematic body moves with the velocity the move implies unless teleported.
    void SetBodyTransform(FPhysicsBodyHandle body, const FTransform& transform, ETeleportType teleport = ETeleportType::TeleportPhysics);
    // What tells that placing a body again where it was placed last would change nothing: the count of
    // the body's placements (a Tick counts one for every body it may move), and an epoch that moves with
    // every change of how bodies are filed (added, removed, re-filed, rebuilt). While both stay as they
    // were after a placement, the body, its bounds and its leaf are as that placement left them.
    uint32 GetBodyPlacementCount(FPhysicsBodyHandle body) const;
    uint64 GetFilingEpoch() const;
    FTransform GetBodyTransform(FPhysicsBodyHandle body) const;
    void SetBodyScale3D(FPhysicsBodyHandle body, const FVector& scale);
    // World-space bounds of the body's simple collision (complex when it has no simple).
    FBox GetBodyBounds(FPhysicsBodyHandle body) const;

    // collision settings
    void SetCollisionEnabled(FPhysicsBodyHandle body, ECollisionEnabled::Type value);
    void SetObjectType(FPhysicsBodyHandle body, ECollisionChannel channel);
    void SetResponseToChannel(FPhysicsBodyHandle body, ECollisionChannel channel, ECollisionResponse response);
    void SetResponseToAllChannels(FPhysicsBodyHandle body, ECollisionResponse response);
    void SetResponseToChannels(FPhysicsBodyHandle body, const FCollisionResponseContainer& responses);
    bool SetCollisionProfileName(FPhysicsBodyHandle body, FName profileName);
    void SetNotifyRigidBodyCollision(FPhysicsBodyHandle body, bool bNotify);
    void SetGenerateOverlapEvents(FPhysicsBodyHandle body, bool bGenerate);
    void SetPhysMaterialOverride(FPhysicsBodyHandle body, UPhysicalMaterial* material);

    // simulation state
    // A body simulates only with physics collision and simple geometry (a warning says why not).
    void SetSimulatePhysics(FPhysicsBodyHandle body, bool bSimulate);
    bool IsSimulatingPhysics(FPhysicsBodyHandle body) const;
    // A non-simulated body that its owner moves (and that pushes simulated ones).
    void SetKinematic(FPhysicsBodyHandle body, bool bKinematic);
    void SetEnableGravity(FPhysicsBodyHandle body, bool bEnable);
    void SetMassOverrideInKg(FPhysicsBodyHandle body, float massKg, bool bOverride = true);
    float GetMass(FPhysicsBodyHandle body) const;  // kg; 0 for a body that does not simulate
    void SetLinearDamping(FPhysicsBodyHandle body, float damping);
    void SetAngularDamping(FPhysicsBodyHandle body, float damping);
    void SetPhysicsBlendWeight(FPhysicsBodyHandle body, float weight);

    // motion (no effect on a body that does not simulate)
    void SetLinearVelocity(FPhysicsBodyHandle body, const FVector& velocity, bool bAddToCurrent = false);
    FVector GetLinearVelocity(FPhysicsBodyHandle body) const;  // cm/s
    void SetAngularVelocityInRadians(FPhysicsBodyHandle body, const FVector& velocity, bool bAddToCurrent = false);
    FVector GetAngularVelocityInRadians(FPhysicsBodyHandle body) const;
    // An impulse in kg cm/s, or a velocity change in cm/s when bVelChange.
    void AddImpulse(FPhysicsBodyHandle body, const FVector& impulse, bool bVelChange = false);
    void AddImpulseAtLocation(FPhysicsBodyHandle body, const FVector& impulse, const FVector& location);
    void AddAngularImpulseInRadians(FPhysicsBodyHandle body, const FVector& impulse, bool bVelChange = false);
    // A force in kg cm/s^2 (an acceleration in cm/s^2 when bAccelChange) applied through the next Tick.
    void AddForce(FPhysicsBodyHandle body, const FVector& force, bool bAccelChange = false);
    void AddForceAtLocation(FPhysicsBodyHandle body, const FVector& force, const FVector& location);
    void AddTorqueInRadians(FPhysicsBodyHandle body, const FVector& torque, bool bAccelChange = false);
    // Impulse on every simulating body within radius, falling off linearly with distance when
    // bLinearFalloff; a velocity change when bVelChange.
    void AddRadialImpulse(const FVector& origin, float radius, float strength, bool bLinearFalloff, bool bVelChange = false);

    // sleep
    bool IsAwake(FPhysicsBodyHandle body) const;
    void WakeUp(FPhysicsBodyHandle body);
    void PutToSleep(FPhysicsBodyHandle body);

    // ---- constraints ----
    // A joint between two bodies (body2 may be invalid: the joint holds body1 to the world).
    FPhysicsConstraintHandle CreateConstraint(const FConstraintInstance& setup, FPhysicsBodyHandle body1, FPhysicsBodyHandle body2);
    // The same with the joint given in world space; its frames in the bodies are worked out here.
    FPhysicsConstraintHandle CreateConstraintAtWorldFrame(const FConstraintInstance& setup, FPhysicsBodyHandle body1,
                                                          FPhysicsBodyHandle body2, const FTransform& jointWorld);
    void DestroyConstraint(FPhysicsConstraintHandle constraint);
    bool IsValidConstraint(FPhysicsConstraintHandle constraint) const;
    bool IsConstraintBroken(FPhysicsConstraintHandle constraint) const;
    const FConstraintInstance* GetConstraintInstance(FPhysicsConstraintHandle constraint) const;

    // ---- events of the last Tick ----
    const TArray<FPhysicsHitEvent>& GetHitEvents() const { return m_hitEvents; }
    const TArray<FPhysicsOverlapEvent>& GetOverlapEvents() const { return m_overlapEvents; }
    const TArray<FConstraintBrokenEvent>& GetConstraintBrokenEvents() const { return m_brokenEvents; }
    FOnPhysicsHit OnPhysicsHit;
    FOnPhysicsOverlap OnPhysicsOverlap;
    FOnConstraintBroken OnConstraintBroken;

    // ---- line traces ----
    // True on a blocking hit; outHit is filled either way (a miss keeps Time 1 and the trace ends).
    bool LineTraceSingleByChannel(FHitResult& outHit, const FVector& start, const FVector& end, ECollisionChannel channel,
                                  const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                  const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam) const;
    // Overlaps in front of the first block, then that block, nearest first. True when it ends in a block.
    bool LineTraceMultiByChannel(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, ECollisionChannel channel,
                                 const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                 const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam) const;
    bool LineTraceTestByChannel(const FVector& start, const FVector& end, ECollisionChannel channel,
                                const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam) const;
    // By object type every body of the types counts: the single form returns the nearest, the
    // multi form every one along the line (as overlaps, nearest first).
    bool LineTraceSingleByObjectType(FHitResult& outHit, const FVector& start, const FVector& end,
                                     const FCollisionObjectQueryParams& objectParams,
                                     const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    bool LineTraceMultiByObjectType(TArray<FHitResult>& outHits, const FVector& start, const FVector& end,
                                    const FCollisionObjectQueryParams& objectParams,
                                    const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    bool LineTraceTestByObjectType(const FVector& start, const FVector& end, const FCollisionObjectQueryParams& objectParams,
                                   const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;

    // ---- sweeps ----
    // The shape moved from start to end at rotation rot; a line shape makes it a line trace. A
    // sweep that starts inside a blocking body returns it with bStartPenetrating, Time 0.
    bool SweepSingleByChannel(FHitResult& outHit, const FVector& start, const FVector& end, const FQuat& rot, ECollisionChannel channel,
                              const FCollisionShape& shape,
                              const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                              const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepMultiByChannel(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, const FQuat& rot,
                             ECollisionChannel channel, const FCollisionShape& shape,
                             const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                             const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepTestByChannel(const FVector& start, const FVector& end, const FQuat& rot, ECollisionChannel channel,
                            const FCollisionShape& shape,
                            const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                            const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam) const;
    bool SweepSingleByObjectType(FHitResult& outHit, const FVector& start, const FVector& end, const FQuat& rot,
                                 const FCollisionObjectQueryParams& objectParams, const FCollisionShape& shape,
                                 const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    bool SweepMultiByObjectType(TArray<FHitResult>& outHits, const FVector& start, const FVector& end, const FQuat& rot,
                                const FCollisionObjectQueryParams& objectParams, const FCollisionShape& shape,
                                const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    // A body's own shape (all its simple elements) swept from start to end, filtered by the body's
    // object type and responses; the body and its component never hit themselves.
    bool ComponentSweepMulti(TArray<FHitResult>& outHits, FPhysicsBodyHandle body, const FVector& start, const FVector& end,
                             const FQuat& rot, const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;

    // ---- overlaps ----
    // Every body the shape at pos/rot is inside of, or touches, with a response of Overlap or Block.
    bool OverlapMultiByChannel(TArray<FOverlapResult>& outOverlaps, const FVector& pos, const FQuat& rot, ECollisionChannel channel,
                               const FCollisionShape& shape,
                               const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                               const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapMultiByObjectType(TArray<FOverlapResult>& outOverlaps, const FVector& pos, const FQuat& rot,
                                  const FCollisionObjectQueryParams& objectParams, const FCollisionShape& shape,
                                  const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    bool OverlapBlockingTestByChannel(const FVector& pos, const FQuat& rot, ECollisionChannel channel, const FCollisionShape& shape,
                                      const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                      const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapAnyTestByChannel(const FVector& pos, const FQuat& rot, ECollisionChannel channel, const FCollisionShape& shape,
                                 const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                 const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapAnyTestByObjectType(const FVector& pos, const FQuat& rot, const FCollisionObjectQueryParams& objectParams,
                                    const FCollisionShape& shape,
                                    const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    // The body's own shape placed at pos/rot against the world, filtered by the body's object type
    // and responses (its own component excluded). True when any result blocks.
    bool ComponentOverlapMulti(TArray<FOverlapResult>& outOverlaps, FPhysicsBodyHandle body, const FVector& pos, const FQuat& rot,
                               const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;
    // Every body whose bounds meet the box (touching counts), filtered and ignored as the overlaps
    // are, without testing the shapes: much cheaper than an overlap, for callers that test what
    // they find themselves. The bounds are GetBodyBounds' (the complex geometry's with
    // bTraceComplex), so a body whose shape misses the box's corner may be found. An invalid or
    // non-finite box finds nothing (and logs).
    bool OverlapBoundsMultiByChannel(TArray<FOverlapResult>& outOverlaps, const FBox& box, ECollisionChannel channel,
                                     const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                     const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam) const;
    bool OverlapBoundsMultiByObjectType(TArray<FOverlapResult>& outOverlaps, const FBox& box, const FCollisionObjectQueryParams& objectParams,
                                        const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam) const;

    // ---- geometry helpers ----
    // Distance from point to the body's simple collision, with the nearest point on it: 0 (and the
    // point itself) inside, -1 when the body has no convex geometry to measure.
    float GetClosestPointOnBody(FPhysicsBodyHandle body, const FVector& point, FVector& outClosestPoint) const;
    // Whether the shape at the transform sits in something that blocks the channel (touching does not
    // count). outProposedAdjustment, when given, is a push that would get it out of what it found.
    bool EncroachingBlockingGeometry(const FCollisionShape& shape, const FTransform& transform, ECollisionChannel channel,
                                     const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                     const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam,
                                     FVector* outProposedAdjustment = nullptr) const;
    // Moves location to where the shape fits: unchanged when it already does, else by the smallest
    // push found (first the push out of what it overlaps, then a search outward in growing steps).
    // False, location unchanged, when no free spot is found within a few shape sizes.
    bool FindTeleportSpot(const FCollisionShape& shape, FVector& location, const FQuat& rotation, ECollisionChannel channel = ECC_Pawn,
                          const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                          const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam) const;

    // ---- asynchronous queries ----
    // Run at the next delivery; the delegate (when bound) gets the result then, and QueryTraceData
    // reads it until the delivery after. A scene of its own delivers in its Tick; a world's scene is
    // delivered by the world at the start of each frame (SetAsyncTracesDeliveredByOwner), so that a
    // trace asked for during a frame, from any tick group, arrives in the next one.
    FTraceHandle AsyncLineTraceByChannel(EAsyncTraceType type, const FVector& start, const FVector& end, ECollisionChannel channel,
                                         const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                         const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam,
                                         const FTraceDelegate* delegate = nullptr, uint32 userData = 0);
    FTraceHandle AsyncSweepByChannel(EAsyncTraceType type, const FVector& start, const FVector& end, const FQuat& rot,
                                     ECollisionChannel channel, const FCollisionShape& shape,
                                     const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                     const FCollisionResponseParams& responseParams = FCollisionResponseParams::DefaultResponseParam,
                                     const FTraceDelegate* delegate = nullptr, uint32 userData = 0);
    FTraceHandle AsyncLineTraceByObjectType(EAsyncTraceType type, const FVector& start, const FVector& end,
                                            const FCollisionObjectQueryParams& objectParams,
                                            const FCollisionQueryParams& params = FCollisionQueryParams::DefaultQueryParam,
                                            const FTraceDelegate* delegate = nullptr, uint32 userData = 0);
    // False when the handle names no finished query (not run yet, or too old).
    bool QueryTraceData(const FTraceHandle& handle, FTraceDatum& outData) const;
    bool IsTraceHandleValid(const FTraceHandle& handle) const;
    // Tick leaves the traces alone; the owner calls DeliverAsyncTraces once a frame.
    void SetAsyncTracesDeliveredByOwner(bool bByOwner) { m_tracesDeliveredByOwner = bByOwner; }
    // Runs every trace asked for since the last delivery and calls their delegates; traces asked for
    // from a delegate wait for the next delivery.
    void DeliverAsyncTraces();

    // ---- vehicles ----
    // The vehicle manager: a vehicle added here is stepped with the simulation (its wheels find the
    // ground and push and steer its chassis) until it is removed, or its chassis body is destroyed.
    // Adding twice, or removing one that is not here, changes nothing.
    void AddVehicle(FPhysVehicle* vehicle);
    void RemoveVehicle(FPhysVehicle* vehicle);
    bool HasVehicle(const FPhysVehicle* vehicle) const;
    int32 GetNumVehicles() const;
    // Wheel telemetry of one vehicle at a time (the one the vehicle debug display shows; null: none):
    // after each simulation step the scene keeps the last VehicleTelemetrySamples longitudinal and
    // lateral slips of each of its wheels. Another vehicle, or its going, clears what was kept.
    static constexpr int32 VehicleTelemetrySamples = 100;
    void SetVehicleTelemetry(const FPhysVehicle* vehicle);
    const FPhysVehicle* GetVehicleTelemetry() const;
    // Two channels a wheel, longitudinal then lateral slip (index wheel * 2 + channel), oldest sample
    // first; empty while nothing was recorded.
    const TArray<TArray<float>>& GetVehicleTelemetryData() const;

    struct FImpl;  // the Bullet side, kept out of this header

private:
    friend class FPhysVehicle;

    FTraceHandle QueueTrace(FTraceDatum&& datum, const FTraceDelegate* delegate);
    void RunTrace(FTraceDatum& datum) const;
    void ReportEvents();

    std::unique_ptr<FImpl> m_impl;
    FPhysicsOwnerResolver m_ownerResolver;
    float m_gravityZ = -980.f;
    float m_substepDeltaTime = 1.f / 60.f;
    float m_accumulatedTime = 0.f;
    int32 m_maxSubsteps = 8;
    uint32 m_frameNumber = 1;
    int32 m_numSubstepsOfLastTick = 0;
    int32 m_numBodies = 0;

    TArray<FPhysicsHitEvent> m_hitEvents;
    TArray<FPhysicsOverlapEvent> m_overlapEvents;
    TArray<FConstraintBrokenEvent> m_brokenEvents;

    struct FPendingTrace
    {
        FTraceDatum Datum;
        FTraceDelegate Delegate;
    };
    TArray<FPendingTrace> m_pendingTraces;  // asked for since the last delivery, trace frame m_traceFrame
    TArray<FTraceDatum> m_finishedTraces;   // run in the last delivery, trace frame m_finishedFrame
    uint32 m_traceFrame = 1;
    uint32 m_finishedFrame = 0;
    bool m_tracesDeliveredByOwner = false;
};
