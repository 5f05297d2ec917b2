// FPhysScene: stepping, contact and overlap events, constraints.
#include <btBulletDynamicsCommon.h>

#include "Physics/PhysSceneImpl.h"

#include "Core/Stats/FrameParts.h"
#include "Core/Math/UnrealMathUtility.h"
#include "Physics/PhysicalMaterial.h"
#include "Physics/PhysicsLog.h"

using namespace PhysUnits;

namespace
{
// Overlaps need both bodies to ask for events and to answer each other with Overlap exactly: bodies
// that block each other touch, they do not overlap.
bool WantsOverlapEvents(const FBodyRecord& record)
{
    return record.bInUse && record.bOverlapEvents;
}

// The two bodies of a hit or overlap event and whose they are.
template <typename TPairEvent>
void SetEventBodies(const FPhysScene::FImpl& impl, int32 indexA, const FBodyRecord& a, int32 indexB, const FBodyRecord& b, TPairEvent& event)
{
    // The owner ids are copied into the event, so an end event raised after a body is gone still
    // says whose it was.
    event.BodyA = impl.HandleOf(indexA);
    event.BodyB = impl.HandleOf(indexB);
    event.OwnerActorIdA = a.Instance.OwnerActorId;
    event.OwnerComponentIdA = a.Instance.OwnerComponentId;
    event.OwnerActorIdB = b.Instance.OwnerActorId;
    event.OwnerComponentIdB = b.Instance.OwnerComponentId;
}

ECollisionResponse PairResponse(const FBodyInstance& a, const FBodyInstance& b)
{
    // Each body is asked about the other's object type and both answers are folded into one, so a
    // pair overlaps only if neither side alone decides it.
    return MinResponse(a.CollisionResponses.GetResponse(b.ObjectType), b.CollisionResponses.GetResponse(a.ObjectType));
}

// Collects the bodies an overlap-event body penetrates.
struct FOverlapPairCallback : public btCollisionWorld::ContactResultCallback
{
    FOverlapPairCallback(const FPhysScene::FImpl& impl, const btCollisionObject& self) : m_impl(impl), m_self(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const btCollisionObject* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Objects in the Complex role give no overlaps here, whichever body they belong to.
        if (other->getUserIndex2() == static_cast<int>(EObjectRole::Complex)) return false;
        const FBodyRecord* a = m_impl.RecordOf(&m_self);
        const FBodyRecord* b = m_impl.RecordOf(other);
        // WantsOverlapEvents is asked of b alone because Tick has asked it of the tested body
        // before making this callback. The a != b test keeps a body from overlapping itself.
        return a && b && a != b && WantsOverlapEvents(*b) && PairResponse(a->Instance, b->Instance) == ECR_Overlap;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int, const btCollisionObjectWrapper* wrap1,
                             int, int) override
    {
        // Bullet also reports points of shapes that are merely close, with a distance of zero or
        // more; only a negative distance is penetration.
        if (point.getDistance() >= 0.f) return 0.f;
        // Bullet may pass the tested body as either of the two wrappers, so the other one is
        // picked by comparison.
        const btCollisionObject* other = wrap0->getCollisionObject() == &m_self ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        // A pair can give several contact points; the index is kept once.
        Found.AddUnique(other->getUserIndex());
        return 0.f;
    }

    TArray<int32> Found;

private:
    const FPhysScene::FImpl& m_impl;
    const btCollisionObject& m_self;
};

btTransform ConstraintFrame(const FTransform& frame)
{
    // A Bullet frame is a rotation and an origin, so any scale in the setup's frame is dropped.
    return btTransform(ToBt(frame.GetRotation().GetNormalized()), ToBt(frame.GetTranslation()));
}
}

// ---------------------------------------------------------------------------------------------
// Tick
// ---------------------------------------------------------------------------------------------

void FPhysScene::Tick(float deltaSeconds)
{
    SCOPE_EXCLUSIVE_CYCLE_COUNTER(STAT_FramePart_PhysicsSimulation);
    // The event lists are emptied here and not after reporting, so a tick's events stay in them
    // until the next Tick starts.
    m_hitEvents.Reset();
    m_overlapEvents.Reset();
    m_brokenEvents.Reset();
    // Written as a negated comparison so that NaN fails it along with negative values; IsFinite
    // catches infinity. The tick still goes on with zero time, so overlaps are brought up to date
    // and events go out.
    if (!(deltaSeconds >= 0.f) || !FMath::IsFinite(deltaSeconds))
    {
        UE_LOG(LogPhysics, Warning, "FPhysScene::Tick: bad delta time %f; nothing stepped", deltaSeconds);
        deltaSeconds = 0.f;
    }

    m_accumulatedTime += deltaSeconds;
    int32 steps = 0;
    // Time is spent in whole substeps and the rest waits for the next Tick. With a substep of 0.01
    // s, a limit of 4 and nothing saved up, 0.025 s runs two steps and carries 0.005 s. With 0.075
    // s it runs four, and of the 0.035 s left the Fmod below keeps 0.005 s.
    while (m_accumulatedTime >= m_substepDeltaTime && steps < m_maxSubsteps)
    {
        for (auto& recordPtr : m_impl->Bodies)
        {
            FBodyRecord& record = *recordPtr;
            if (!record.IsDynamic()) continue;
            // Bullet clears the applied forces at the end of stepSimulation, so the pending ones
            // are applied again before every substep.
            if (!record.PendingForce.IsZero()) record.Rigid->applyCentralForce(ToBt(record.PendingForce));
            // Torque contains length squared, so the change from centimetres to metres is made
            // twice: 10,000 kg cm²/s² become 1 N m.
            if (!record.PendingTorque.IsZero()) record.Rigid->applyTorque(ToBtDir(record.PendingTorque) * (CmToM * CmToM));
            // The solver has already changed the velocities when contacts are read below, so the
            // speeds at impact have to be saved before the step.
            record.PreStepLinearVelocity = FromBt(record.Rigid->getLinearVelocity());
            record.PreStepAngularVelocity = FromBtDir(record.Rigid->getAngularVelocity());
        }
        if (!m_impl->PendingMotionSync.IsEmpty()) m_impl->SyncQueryOnlyMotionStates();
        // The leaves kept by a body's sweep are those found over one box. The step may bring other
        // bodies into that box, so a later sweep must not reuse them.
        m_impl->ForgetSweepLeaves();
        // With zero as its substep limit, Bullet advances by exactly the time given and neither
        // saves up nor interpolates time itself; the loop around it does the saving.
        m_impl->World->stepSimulation(m_substepDeltaTime, 0, m_substepDeltaTime);
        ++m_impl->StepCount;
        m_accumulatedTime -= m_substepDeltaTime;
        ++steps;

        // contacts that began in this substep
        TSet<uint64> touching;
        btDispatcher* dispatcher = m_impl->World->getDispatcher();
        for (int m = 0; m < dispatcher->getNumManifolds(); ++m)
        {
            const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
            const btCollisionObject* objA = manifold->getBody0();
            const btCollisionObject* objB = manifold->getBody1();
            // Bullet keeps manifolds for pairs that are only near each other too, so having one
            // does not yet mean a contact.
            if (!m_impl->IsPhysicsPair(objA, objB)) continue;
            int32 deepest = -1;
            btVector3 impulse(0, 0, 0);
            for (int p = 0; p < manifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                // Points farther apart than TouchingDistance add neither impulse nor contact; if
                // no point is left, deepest stays -1 and the pair does not count as touching.
                if (point.getDistance() > TouchingDistance) continue;
                // The normal points from B towards A, so the sum is the push on A. Two points with
                // an upward normal and impulses of 3 and 5 give 8 upwards, while opposed normals
                // cancel out.
                impulse += point.m_normalWorldOnB * point.getAppliedImpulse();
                if (deepest < 0 || point.getDistance() < manifold->getContactPoint(deepest).getDistance()) deepest = p;
            }
            if (deepest < 0) continue;
            const uint64 key = MakePairKey(static_cast<uint32>(objA->getUserIndex()), static_cast<uint32>(objB->getUserIndex()));
            // Noted before the notify flags are looked at, so switching them on in the middle of a
            // contact does not raise a hit for it.
            touching.Add(key);
            // ContactPairs holds the pairs that touched after the previous substep. A pair
            // touching through three substeps gives one hit; one that touches, parts and touches
            // again gives two, even within one Tick.
            if (m_impl->ContactPairs.Contains(key)) continue;

            const FBodyRecord& a = *m_impl->RecordOf(objA);
            const FBodyRecord& b = *m_impl->RecordOf(objB);
            // One interested side is enough for an event; bNotifyA and bNotifyB tell the listener
            // which side asked.
            if (!a.Instance.bNotifyRigidBodyCollision && !b.Instance.bNotifyRigidBodyCollision) continue;
            const btManifoldPoint& point = manifold->getContactPoint(deepest);
            FPhysicsHitEvent event;
            SetEventBodies(*m_impl, objA->getUserIndex(), a, objB->getUserIndex(), b, event);
            event.bNotifyA = a.Instance.bNotifyRigidBodyCollision;
            event.bNotifyB = b.Instance.bNotifyRigidBodyCollision;
            event.NormalImpulse = FromBt(impulse);
            // B's material travels in Hit.PhysMaterial instead.
            event.PhysMaterialA = a.Instance.PhysMaterialOverride;
            // The saved velocities are written for dynamic bodies only, so for others the event
            // keeps its defaults.
            if (a.IsDynamic())
            {
                event.ImpactLinearVelocityA = a.PreStepLinearVelocity;
                event.ImpactAngularVelocityA = a.PreStepAngularVelocity;
            }
            if (b.IsDynamic())
            {
                event.ImpactLinearVelocityB = b.PreStepLinearVelocity;
                event.ImpactAngularVelocityB = b.PreStepAngularVelocity;
            }
            // The hit is told from A's side: B is what was struck, and MyBoneName is A's bone.
            FHitResult& hit = event.Hit;
            hit.bBlockingHit = true;
            hit.Time = 0.f;
            hit.ImpactPoint = FromBt(point.getPositionWorldOnB());
            hit.Location = FromBt(point.getPositionWorldOnA());
            hit.Normal = hit.ImpactNormal = FromBtDir(point.m_normalWorldOnB).GetSafeNormal();
            // Distance is negative inside the other body: -0.02 m gives a depth of 2 cm, and a
            // small gap gives 0.
            hit.PenetrationDepth = FMath::Max(0.f, -point.getDistance() * MToCm);
            hit.Body = event.BodyB;
            hit.OwnerActorId = b.Instance.OwnerActorId;
            hit.OwnerComponentId = b.Instance.OwnerComponentId;
            hit.BoneName = b.Instance.BoneName;
            hit.MyBoneName = a.Instance.BoneName;
            hit.Item = b.Instance.InstanceBodyIndex;
            hit.PhysMaterial = b.Instance.PhysMaterialOverride;
            FImpl::ResolveOwners(m_ownerResolver, b, hit.Actor, hit.Component);
            m_hitEvents.Add(event);
        }
        // Replaced in every substep, not once per Tick, since the next substep compares against
        // it.
        m_impl->ContactPairs = std::move(touching);

        // constraints that gave way
        for (size_t c = 0; c < m_impl->Constraints.size(); ++c)
        {
            FConstraintRecord& record = *m_impl->Constraints[c];
            // Bullet disables a constraint whose breaking impulse is exceeded, which is how a
            // break shows here. bBroken makes it reported once; the record stays in use, so its
            // handle is valid until DestroyConstraint.
            if (!record.bInUse || record.bBroken || record.Constraint->isEnabled()) continue;
            record.bBroken = true;
            FConstraintBrokenEvent event;
            event.Constraint = FPhysicsConstraintHandle{static_cast<uint32>(c), record.Serial};
            event.Body1 = record.Body1;
            event.Body2 = record.Body2;
            event.JointName = record.Instance.JointName;
            event.UserData = record.Instance.UserData;
            m_brokenEvents.Add(event);
        }
    }
    m_numSubstepsOfLastTick = steps;
    if (steps == m_maxSubsteps && m_accumulatedTime >= m_substepDeltaTime)
    {
        // A long frame is not caught up over the next ones: that would only make them long too.
        m_accumulatedTime = FMath::Fmod(m_accumulatedTime, m_substepDeltaTime);
    }
    // Cleared after the loop and not inside it, so that all substeps of this tick feel the same
    // force and torque.
    for (auto& record : m_impl->Bodies)
    {
        if (!record->bPendingForce) continue;
        record->PendingForce = FVector::ZeroVector;
        record->PendingTorque = FVector::ZeroVector;
        record->bPendingForce = false;
    }

    // overlap begin and end
    TMap<uint64, FPhysicsOverlapEvent> current;
    // A simulated body that has gone to sleep counts as still unless it was placed since the last
    // Tick; a kinematic one counts as moving at all times.
    auto isMoving = [](const FBodyRecord& record) {
        return record.bMovedSinceTick || record.bKinematic || (record.bSimulating && record.Rigid->isActive());
    };
    for (const auto& pair : m_impl->OverlapPairs)
    {
        const FPhysicsOverlapEvent& known = pair.Value;
        const FBodyRecord* a = m_impl->Find(known.BodyA);
        const FBodyRecord* b = m_impl->Find(known.BodyB);
        // A pair of two still bodies cannot have changed, so it is carried over without a test. A
        // pair with a vanished body, or one that no longer wants events, is left out and ends
        // below.
        if (a && b && WantsOverlapEvents(*a) && WantsOverlapEvents(*b) && !isMoving(*a) && !isMoving(*b)) current.Add(pair.Key, known);
    }
    for (size_t i = 0; i < m_impl->Bodies.size(); ++i)
    {
        FBodyRecord& record = *m_impl->Bodies[i];
        // Testing from the moving side is enough: a sleeping body is found by whatever moves into
        // it.
        if (!WantsOverlapEvents(record) || !isMoving(record)) continue;
        FOverlapPairCallback callback(*m_impl, *record.Rigid);
        m_impl->World->contactTest(record.Rigid.get(), callback);
        for (int32 otherIndex : callback.Found)
        {
            const uint64 key = MakePairKey(static_cast<uint32>(i), static_cast<uint32>(otherIndex));
            // When both bodies move, the pair is met from each side; the second meeting is dropped
            // here, which needs a key that does not depend on the order.
            if (current.Contains(key)) continue;
            const FBodyRecord& other = *m_impl->Bodies[otherIndex];
            const int32 self = static_cast<int32>(i);
            FPhysicsOverlapEvent event;
            // The lower index becomes BodyA, whichever body found the pair: body 7 finding body 3
            // gives 3 as A and 7 as B.
            if (self < otherIndex) SetEventBodies(*m_impl, self, record, otherIndex, other, event);
            else SetEventBodies(*m_impl, otherIndex, other, self, record, event);
            current.Add(key, event);
        }
    }
    // Begin and end come from comparing last Tick's pairs with the current ones. This happens
    // once, after the last substep, so an overlap that comes and goes between two substeps raises
    // nothing. Ends are listed before begins.
    for (const auto& pair : m_impl->OverlapPairs)
    {
        if (current.Contains(pair.Key)) continue;
        FPhysicsOverlapEvent event = pair.Value;
        event.bBegin = false;
        m_overlapEvents.Add(event);
    }
    for (const auto& pair : current)
    {
        if (m_impl->OverlapPairs.Contains(pair.Key)) continue;
        FPhysicsOverlapEvent event = pair.Value;
        event.bBegin = true;
        m_overlapEvents.Add(event);
    }
    m_impl->OverlapPairs = std::move(current);
    for (size_t i = 0; i < m_impl->Bodies.size(); ++i)
    {
        FBodyRecord& record = *m_impl->Bodies[i];
        // Cleared only after isMoving has read it for the overlaps, and before listeners run, so a
        // mark set by a listener lasts into the next Tick.
        record.bMovedSinceTick = false;
        // The steps move the other bodies (a kinematic one to its motion state), so they count as placed.
        // A query-only body stays where it was placed (one moved to its motion state is counted there),
        // and placing it there again after a step would change nothing that is read: the next move or
        // re-filing takes its step's interpolation alike, and overlaps take every kinematic body as moving.
        if (!record.bQueryOnly) ++m_impl->PlacementCounts[i];
    }
    if (steps > 0) m_impl->RecordVehicleTelemetry();

    if (!m_tracesDeliveredByOwner) DeliverAsyncTraces();
    // Comes after the pair sets and flags are settled, because listeners may change the bodies.
    // The frame number rises only afterwards, so listeners still see this tick's.
    ReportEvents();
    ++m_frameNumber;
}

// Hits go out first, then overlaps, then broken constraints. A later event may hold the handle of
// a body that an earlier listener destroyed, so listeners have to look handles up again.
void FPhysScene::ReportEvents()
{
    // Listeners may create or destroy bodies; they work from copies.
    const TArray<FPhysicsHitEvent> hits = m_hitEvents;
    const TArray<FPhysicsOverlapEvent> overlaps = m_overlapEvents;
    const TArray<FConstraintBrokenEvent> broken = m_brokenEvents;
    for (const FPhysicsHitEvent& event : hits) OnPhysicsHit.Broadcast(event);
    for (const FPhysicsOverlapEvent& event : overlaps) OnPhysicsOverlap.Broadcast(event);
    for (const FConstraintBrokenEvent& event : broken) OnConstraintBroken.Broadcast(event);
}

// ---------------------------------------------------------------------------------------------
// Constraints
// ---------------------------------------------------------------------------------------------

FPhysicsConstraintHandle FPhysScene::CreateConstraint(const FConstraintInstance& setup, FPhysicsBodyHandle body1, FPhysicsBodyHandle body2)
{
    FBodyRecord* record1 = m_impl->Find(body1);
    FBodyRecord* record2 = body2.IsValid() ? m_impl->Find(body2) : nullptr;
    // An empty body2 means the world, but a handle whose body is gone is refused rather than
    // quietly jointed to the world. The caller gets an empty handle, which IsValidConstraint
    // rejects.
    if (!record1 || (body2.IsValid() && !record2) || record1 == record2)
    {
        UE_LOG(LogPhysics, Warning, "CreateConstraint '%s': needs two different valid bodies (or one and the world)", *setup.JointName.ToString());
        return FPhysicsConstraintHandle();
    }
    btRigidBody& rb1 = *record1->Rigid;
    // Bullet's fixed body is shared by all users and stands at the origin, so for a joint to the
    // world Frame2 is in world space.
    btRigidBody& rb2 = record2 ? *record2->Rigid : btTypedConstraint::getFixedBody();
    const btTransform frame1 = ConstraintFrame(setup.Frame1);
    const btTransform frame2 = ConstraintFrame(setup.Frame2);

    std::unique_ptr<btTypedConstraint> constraint;
    switch (setup.ConstraintType)
    {
    case EConstraintType::Fixed:
        constraint = std::make_unique<btFixedConstraint>(rb1, rb2, frame1, frame2);
        break;
    case EConstraintType::Hinge:
    {
        // Bullet turns hinges about the frame's Z; ours turn about X.
        const btTransform zToX(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
        // Multiplied on the right, the quarter turn about Y happens in the joint's own frame and
        // lays the hinge's Z along the joint's X.
        auto hinge = std::make_unique<btHingeConstraint>(rb1, rb2, frame1 * zToX, frame2 * zToX);
        // The limit is counted to each side: 30 degrees allow about 0.52 radians either way.
        const float limit = FMath::DegreesToRadians(FMath::Clamp(setup.TwistLimitDegrees, 0.f, 180.f));
        hinge->setLimit(-limit, limit);
        constraint = std::move(hinge);
        break;
    }
    case EConstraintType::ConeTwist:
    {
        // Bullet twists this joint about the frame's X already, so the frames need no turn as the
        // hinge's do. Its setLimit takes both swings first and the twist last.
        auto cone = std::make_unique<btConeTwistConstraint>(rb1, rb2, frame1, frame2);
        cone->setLimit(FMath::DegreesToRadians(FMath::Clamp(setup.Swing1LimitDegrees, 0.f, 180.f)),
                       FMath::DegreesToRadians(FMath::Clamp(setup.Swing2LimitDegrees, 0.f, 180.f)),
                       FMath::DegreesToRadians(FMath::Clamp(setup.TwistLimitDegrees, 0.f, 180.f)));
        constraint = std::move(cone);
        break;
    }
    case EConstraintType::Ball:
        // Only the positions of the frames matter here; a ball joint leaves rotation free.
        constraint = std::make_unique<btPoint2PointConstraint>(rb1, rb2, frame1.getOrigin(), frame2.getOrigin());
        break;
    }
    if (setup.bLinearBreakable || setup.bAngularBreakable)
    {
        // Bullet breaks on the impulse of one substep; the threshold is a force in engine units.
        float threshold = BT_LARGE_FLOAT;
        // A Bullet constraint has a single breaking threshold, so with both kinds switched on the
        // smaller one counts.
        if (setup.bLinearBreakable) threshold = FMath::Min(threshold, setup.LinearBreakThreshold);
        if (setup.bAngularBreakable) threshold = FMath::Min(threshold, setup.AngularBreakThreshold);
        // A force of 60,000 kg cm/s² is 600 N, which over a substep of 0.01 s makes an impulse of
        // 6 N s. The substep length is read once, at creation.
        constraint->setBreakingImpulseThreshold(FMath::Max(threshold, 0.f) * CmToM * m_substepDeltaTime);
    }

    const int32 index = AcquireRecordSlot(m_impl->Constraints, m_impl->FreeConstraints);
    FConstraintRecord& record = *m_impl->Constraints[index];
    record.Instance = setup;
    // A fresh serial makes old handles to a reused slot fail, as IsValidConstraint compares it.
    record.Serial = m_impl->NextSerial++;
    record.bInUse = true;
    record.bBroken = false;
    record.Body1 = body1;
    record.Body2 = record2 ? body2 : FPhysicsBodyHandle();
    // The record owns the constraint and the world gets only a plain pointer, so it must leave the
    // world before the record lets go of it.
    record.Constraint = std::move(constraint);
    m_impl->World->addConstraint(record.Constraint.get(), setup.bDisableCollision);
    // A sleeping body would not follow its new joint until something else woke it.
    rb1.activate(true);
    if (record2) rb2.activate(true);
    // a joint to a simulated body reads the velocity of the other one
    record1->Joints.Add(index);
    if (record2) record2->Joints.Add(index);
    m_impl->RefileQueryOnly(*record1);
    if (record2) m_impl->RefileQueryOnly(*record2);
    return FPhysicsConstraintHandle{static_cast<uint32>(index), record.Serial};
}

FPhysicsConstraintHandle FPhysScene::CreateConstraintAtWorldFrame(const FConstraintInstance& setup, FPhysicsBodyHandle body1,
                                                                  FPhysicsBodyHandle body2, const FTransform& jointWorld)
{
    FConstraintInstance local = setup;
    // Scale is stripped from the joint and the bodies, so that the frames relative to them hold
    // true distances. With an unturned body at x = 100 and the joint at x = 150, Frame1 sits at x
    // = 50.
    const FTransform joint(jointWorld.GetRotation(), jointWorld.GetTranslation());
    const FTransform world1 = GetBodyTransform(body1);
    const FTransform body1World(world1.GetRotation(), world1.GetTranslation());
    local.Frame1 = joint.GetRelativeTransform(body1World);
    if (IsValidBody(body2))
    {
        const FTransform world2 = GetBodyTransform(body2);
        local.Frame2 = joint.GetRelativeTransform(FTransform(world2.GetRotation(), world2.GetTranslation()));
    }
    else
    {
        // Right for a joint to the world, whose second frame is in world space. If body2 is a
        // handle to a body that is gone, CreateConstraint turns the request down.
        local.Frame2 = joint;
    }
    return CreateConstraint(local, body1, body2);
}

void FPhysScene::DestroyConstraint(FPhysicsConstraintHandle constraint)
{
    if (!IsValidConstraint(constraint)) return;
    FConstraintRecord& record = *m_impl->Constraints[constraint.Index];
    // Has to come before the record is reset, which deletes the constraint the world still points
    // to.
    m_impl->World->removeConstraint(record.Constraint.get());
    // Both bodies are looked up now because the reset below wipes their handles. Either may be
    // null: the world, or a body already gone.
    FBodyRecord* body1 = m_impl->Find(record.Body1);
    FBodyRecord* body2 = m_impl->Find(record.Body2);
    // A sleeping body that hung on the joint would otherwise stay in the air.
    if (body1) body1->Rigid->activate(true);
    if (body2) body2->Rigid->activate(true);
    record = FConstraintRecord();
    const int32 slot = static_cast<int32>(constraint.Index);
    m_impl->FreeConstraints.Add(slot);
    for (FBodyRecord* body : {body1, body2})
    {
        if (!body) continue;
        // The slot number can go to another constraint later, so no body may keep it in its list.
        body->Joints.Remove(slot);
        m_impl->RefileQueryOnly(*body);
    }
}

bool FPhysScene::IsValidConstraint(FPhysicsConstraintHandle constraint) const
{
    if (!constraint.IsValid() || constraint.Index >= m_impl->Constraints.size()) return false;
    const FConstraintRecord& record = *m_impl->Constraints[constraint.Index];
    // The serial tells a constraint from a later one in the same slot, so a second destroy with an
    // old handle does nothing.
    return record.bInUse && record.Serial == constraint.Serial;
}

bool FPhysScene::IsConstraintBroken(FPhysicsConstraintHandle constraint) const
{
    // False also for a handle that is not valid, so it does not prove that the joint still holds.
    return IsValidConstraint(constraint) && m_impl->Constraints[constraint.Index]->bBroken;
}

const FConstraintInstance* FPhysScene::GetConstraintInstance(FPhysicsConstraintHandle constraint) const
{
    // Points into the record itself, which DestroyConstraint resets and a later constraint may
    // take over, so the pointer should not be kept.
    return IsValidConstraint(constraint) ? &m_impl->Constraints[constraint.Index]->Instance : nullptr;
}
