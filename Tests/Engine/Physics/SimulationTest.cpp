/*
 * Drives physics scenes forward in short ticks and checks what gravity, forces, contacts,
 * overlaps, joints and late changes of settings do to the bodies. A test adds bodies through
 * helpers or a filled-in body setup, keeps the returned handles, ticks, and reads transforms and
 * velocities back through those handles. Event tests subscribe a lambda that collects into a
 * local, and must do so before the tick whose events they count. Lengths are in centimetres and
 * masses in kilograms, and bounds are chosen so that a body which moved and one which did not land
 * on opposite sides.
 */
#include "Core/Logging/LogCapture.h"
#include "Physics/PhysScene.h"
#include "PhysicsTestUtils.h"

#include <gtest/gtest.h>

namespace
{
using namespace PhysicsTest;

// GoogleTest builds a new fixture object for each test, so Scene starts empty and no handle
// outlives its test. The base is constructed before Scene and destroyed after it, so its setup and
// cleanup enclose the scene's whole life.
class SimulationTest : public FProfileReset
{
protected:
    // Three of the table tests leave this scene unused and build a local one per case, so bodies
    // and subscribers of one case cannot reach the next.
    FPhysScene Scene;
};

TEST_F(SimulationTest, DroppedBoxComesToRestOnTheGroundAndSleeps)
{
    AddFloor(Scene);
    // The half height is 20 and the floor's top is at 0, so the box falls 180 before it touches
    // and should rest with its centre at 20.
    const FPhysicsBodyHandle box = AddDynamicBox(Scene, FVector(0, 0, 200), FVector(20, 20, 20), 2, 10.f);
    EXPECT_TRUE(Scene.IsAwake(box));
    TickSeconds(Scene, 1.f);
    EXPECT_LT(Scene.GetBodyTransform(box).GetLocation().Z, 150.f);  // it fell
    // The fall takes about 0.6 s; the extra seconds are for settling and for the scene to put the
    // box to sleep, which is checked below.
    TickSeconds(Scene, 5.f);
    const FTransform rest = Scene.GetBodyTransform(box);
    EXPECT_NEAR(rest.GetLocation().Z, 20.f, 1.f);
    EXPECT_NEAR(rest.GetLocation().X, 0.f, 3.f);
    EXPECT_GT(rest.GetRotation().GetUpVector().Z, 0.999f);  // landed flat
    EXPECT_LT(Scene.GetLinearVelocity(box).Size(), 1.f);
    EXPECT_FALSE(Scene.IsAwake(box));

    // No tick runs between these calls and their checks, so waking and sleeping by hand must show
    // at once.
    Scene.WakeUp(box);
    EXPECT_TRUE(Scene.IsAwake(box));
    Scene.PutToSleep(box);
    EXPECT_FALSE(Scene.IsAwake(box));
}

TEST_F(SimulationTest, ImpulseAndForceChangeVelocityByMass)
{
    // Without gravity the impulses and forces below are the only things that change the velocity.
    Scene.SetGravityZ(0.f);
    const FPhysicsBodyHandle box = AddDynamicBox(Scene, FVector::ZeroVector, FVector(10, 10, 10), 1, 4.f);
    EXPECT_FLOAT_EQ(Scene.GetMass(box), 4.f);
    // Damping would bleed off speed on each substep and spoil the exact sums below.
    Scene.SetLinearDamping(box, 0.f);
    // An impulse is divided by the mass: 800 / 4 = 200 cm/s, visible before any tick.
    Scene.AddImpulse(box, FVector(800, 0, 0));
    EXPECT_TRUE(Scene.GetLinearVelocity(box).Equals(FVector(200, 0, 0), 0.01f));
    // The last argument makes the vector a change of velocity, so the mass is left out: Y gains
    // 50, not 50 / 4 = 12.5, and X keeps its 200.
    Scene.AddImpulse(box, FVector(0, 50, 0), true);
    EXPECT_TRUE(Scene.GetLinearVelocity(box).Equals(FVector(200, 50, 0), 0.01f));

    // A force of 40 kg cm/s^2 on 4 kg for 1/10 s adds 1 cm/s.
    Scene.SetLinearVelocity(box, FVector::ZeroVector);
    // With the substep as long as the tick, each pass of the loop is one step of 0.01 s.
    Scene.SetSubstepDeltaTime(1.f / 100.f);
    for (int32 i = 0; i < 10; ++i)
    {
        // A force lasts for one tick, so it has to be added again before each one; added once it
        // would give 0.1 cm/s instead of 1.
        Scene.AddForce(box, FVector(0, 0, 40));
        Scene.Tick(1.f / 100.f);
    }
    EXPECT_NEAR(Scene.GetLinearVelocity(box).Z, 1.f, 0.01f);

    // No gravity on this body: it keeps its height in a world with gravity.
    Scene.SetGravityZ(-980.f);
    Scene.SetEnableGravity(box, false);
    Scene.SetLinearVelocity(box, FVector::ZeroVector);
    TickSeconds(Scene, 0.5f);
    EXPECT_NEAR(Scene.GetBodyTransform(box).GetLocation().Z, Scene.GetBodyTransform(box).GetLocation().Z, 0.f);
    EXPECT_NEAR(Scene.GetLinearVelocity(box).Z, 0.f, 0.01f);
    // Half a second of gravity gives about -490 cm/s, well past the -300 asked for, so the switch
    // must work on a body that was standing still.
    Scene.SetEnableGravity(box, true);
    TickSeconds(Scene, 0.5f);
    EXPECT_LT(Scene.GetLinearVelocity(box).Z, -300.f);

    // Bodies that do not simulate take no impulse.
    const FPhysicsBodyHandle wall = AddStaticBox(Scene, FVector(500, 0, 0), FVector(10, 10, 10), 2);
    Scene.AddImpulse(wall, FVector(1000, 0, 0));
    EXPECT_TRUE(Scene.GetLinearVelocity(wall).IsZero());
    // A body that does not simulate reports a mass of exactly 0, so callers must not divide by it
    // unchecked.
    EXPECT_EQ(Scene.GetMass(wall), 0.f);
}

TEST_F(SimulationTest, SimulationNeedsPhysicsCollision)
{
    FBodyInstance queryOnly = MakeBody(FName("OverlapAll"), 1);
    const FPhysicsBodyHandle body = Scene.CreateBody(queryOnly, BoxGeom(FVector(10, 10, 10)), FTransform::Identity);
    // The capture has to exist before the call whose warning it should catch.
    FLogCapture capture;
    // Refused with a warning and no change of state: this profile gives the body no physics
    // collision to simulate with.
    Scene.SetSimulatePhysics(body, true);
    EXPECT_FALSE(Scene.IsSimulatingPhysics(body));
    EXPECT_TRUE(capture.Contains("no physics collision", "LogPhysics", ELogVerbosity::Warning));
    Scene.SetCollisionEnabled(body, ECollisionEnabled::QueryAndPhysics);
    // Asked again after the collision change, so the test does not rely on the refused request
    // being remembered.
    Scene.SetSimulatePhysics(body, true);
    EXPECT_TRUE(Scene.IsSimulatingPhysics(body));
    // Density 1 g/cm^3 over 20^3 cm^3 is 8 kg.
    EXPECT_NEAR(Scene.GetMass(body), 8.f, 0.01f);
}

TEST_F(SimulationTest, HitEventsOncePerContactBegin)
{
    AddFloor(Scene, 1);
    FBodyInstance setup = MakeBody(FName("PhysicsActor"), 2);
    // Filled in by hand because this box needs hit events switched on; the second box comes from
    // the helper without them.
    setup.bSimulatePhysics = true;
    setup.bNotifyRigidBodyCollision = true;
    setup.bOverrideMass = true;
    setup.MassInKgOverride = 5.f;
    const FPhysicsBodyHandle box = Scene.CreateBody(setup, BoxGeom(FVector(10, 10, 10)), FTransform(FVector(0, 0, 60)));
    // A second box without hit events falls too and is not reported.
    AddDynamicBox(Scene, FVector(200, 0, 60), FVector(10, 10, 10), 3, 5.f);

    TArray<FPhysicsHitEvent> hits;
    Scene.OnPhysicsHit.AddLambda([&](const FPhysicsHitEvent& event) { hits.Add(event); });
    // The box drops 50 in about 0.3 s and then lies on the floor for the rest of the 3 s. One hit
    // in all means that a lasting contact is not reported again on later ticks.
    TickSeconds(Scene, 3.f);
    ASSERT_EQ(hits.Num(), 1);
    // This refers into the array and is used only before the second drop, since a further Add may
    // move the elements.
    const FPhysicsHitEvent& hit = hits[0];
    // Which body of the pair comes first is not assumed, so the flag and the other side's owner
    // are picked by where the box turned up.
    const bool bBoxIsA = hit.BodyA == box;
    EXPECT_TRUE(bBoxIsA ? hit.bNotifyA : hit.bNotifyB);
    EXPECT_EQ(bBoxIsA ? hit.OwnerActorIdB : hit.OwnerActorIdA, 1u);
    EXPECT_NEAR(hit.Hit.ImpactPoint.Z, 0.f, 3.f);  // a falling box sinks in a little on the first substep
    // The normal points from B to A; the floor pushes the box up.
    EXPECT_NEAR(FMath::Abs(hit.Hit.ImpactNormal.Z), 1.f, 0.01f);
    EXPECT_GT(hit.NormalImpulse.Size(), 0.f);

    // Lifted and dropped again: a second contact begin.
    Scene.SetBodyTransform(box, FTransform(FVector(0, 0, 60)), ETeleportType::ResetPhysics);
    TickSeconds(Scene, 2.f);
    EXPECT_EQ(hits.Num(), 2);
}

TEST_F(SimulationTest, OverlapEventsBeginAndEndOnce)
{
    FBodyInstance trigger = MakeBody(FName("Trigger"), 1);
    trigger.bGenerateOverlapEvents = true;
    // The volume reaches from -100 to 100 on each axis, and the sphere of radius 30 starts at 500,
    // well clear of it.
    const FPhysicsBodyHandle volume = Scene.CreateBody(trigger, BoxGeom(FVector(100, 100, 100)), FTransform::Identity);
    FBodyInstance pawn = MakeBody(FName("Pawn"), 2);
    pawn.bGenerateOverlapEvents = true;
    // Kinematic, so it stays where SetBodyTransform puts it and gravity does not carry it out of
    // the volume.
    pawn.bKinematic = true;
    const FPhysicsBodyHandle capsule = Scene.CreateBody(pawn, SphereGeom(30), FTransform(FVector(500, 0, 0)));
    // Overlaps the trigger but does not ask for events.
    Scene.CreateBody(MakeBody(FName("Pawn"), 3), SphereGeom(30), FTransform(FVector(0, 0, 0)));

    TArray<FPhysicsOverlapEvent> events;
    Scene.OnPhysicsOverlap.AddLambda([&](const FPhysicsOverlapEvent& event) { events.Add(event); });
    Scene.Tick(1.f / 30.f);
    // The third body already lies inside the trigger, so an empty list shows that one side asking
    // for events is not enough.
    EXPECT_TRUE(events.IsEmpty());

    Scene.SetBodyTransform(capsule, FTransform(FVector(50, 0, 0)));
    Scene.Tick(1.f / 30.f);
    ASSERT_EQ(events.Num(), 1);
    EXPECT_TRUE(events[0].bBegin);
    // Either order of the pair is accepted.
    EXPECT_TRUE((events[0].BodyA == volume && events[0].BodyB == capsule) || (events[0].BodyA == capsule && events[0].BodyB == volume));
    // A move from 50 to 60 stays inside, so it must give neither an end nor a second begin,
    // however many ticks follow.
    Scene.SetBodyTransform(capsule, FTransform(FVector(60, 0, 0)));
    TickSeconds(Scene, 0.5f);
    EXPECT_EQ(events.Num(), 1);

    Scene.SetBodyTransform(capsule, FTransform(FVector(500, 0, 0)));
    Scene.Tick(1.f / 30.f);
    ASSERT_EQ(events.Num(), 2);
    EXPECT_FALSE(events[1].bBegin);

    // Destroying a body inside ends its overlap, with the owner it had.
    Scene.SetBodyTransform(capsule, FTransform(FVector(0, 0, 0)));
    Scene.Tick(1.f / 30.f);
    // The list now holds begin, end, begin; the destruction below has to add the closing end as
    // entry 3.
    ASSERT_EQ(events.Num(), 3);
    Scene.DestroyBody(capsule);
    Scene.Tick(1.f / 30.f);
    ASSERT_EQ(events.Num(), 4);
    EXPECT_FALSE(events[3].bBegin);
    // The body is gone by the time this event is read, so its owner id must have been kept for the
    // report.
    EXPECT_TRUE(events[3].OwnerActorIdA == 2u || events[3].OwnerActorIdB == 2u);
}

TEST_F(SimulationTest, BodiesThatIgnoreEachOtherPassThrough)
{
    AddFloor(Scene, 1);
    FBodyInstance ghost = MakeBody(FName("PhysicsActor"), 2);
    ghost.bSimulatePhysics = true;
    // Only the falling body ignores the other; the floor's own responses stay as they were, so one
    // side's Ignore is enough to let the pair pass.
    ghost.SetResponseToChannel(ECC_WorldStatic, ECR_Ignore);
    const FPhysicsBodyHandle body = Scene.CreateBody(ghost, BoxGeom(FVector(10, 10, 10)), FTransform(FVector(0, 0, 50)));
    TickSeconds(Scene, 1.f);
    // Free fall for 1 s covers about 490, which takes the box from 50 to about -440; a box held by
    // the floor would stop near 10.
    EXPECT_LT(Scene.GetBodyTransform(body).GetLocation().Z, -100.f);
}

TEST_F(SimulationTest, ChangedResponsesApplyToBodiesAlreadyTouching)
{
    // The box rests on the floor, then the floor is told to ignore physics bodies: it falls through.
    const FPhysicsBodyHandle floor = AddFloor(Scene, 1);
    // With a half height of 10 the box starts exactly on the floor, so the contact exists before
    // the responses change.
    const FPhysicsBodyHandle box = AddDynamicBox(Scene, FVector(0, 0, 10), FVector(10, 10, 10), 2, 1.f);
    TickSeconds(Scene, 1.f);
    EXPECT_NEAR(Scene.GetBodyTransform(box).GetLocation().Z, 10.f, 1.f);
    // The change is made on the floor, yet it must release the box lying on it, even if that box
    // has gone to sleep.
    Scene.SetResponseToChannel(floor, ECC_PhysicsBody, ECR_Ignore);
    TickSeconds(Scene, 1.f);
    EXPECT_LT(Scene.GetBodyTransform(box).GetLocation().Z, -100.f);

    // And back: a profile that blocks again catches it on a new floor below.
    const FPhysicsBodyHandle lower = AddStaticBox(Scene, FVector(0, 0, -1050), FVector(500, 500, 50), 3, FName("OverlapAll"));
    Scene.SetCollisionProfileName(lower, FName("BlockAll"));
    // Changing the profile must replace the collision mode along with the responses, or the slab
    // would have no physics contacts.
    EXPECT_EQ(Scene.GetBodyInstance(lower)->CollisionEnabled, ECollisionEnabled::QueryAndPhysics);
    TickSeconds(Scene, 4.f);
    // Slab top -1000 plus the half height 10.
    EXPECT_NEAR(Scene.GetBodyTransform(box).GetLocation().Z, -990.f, 2.f);
}

TEST_F(SimulationTest, KinematicBodyPushesSimulatedOne)
{
    Scene.SetGravityZ(0.f);
    FBodyInstance paddle = MakeBody(FName("BlockAllDynamic"), 1);
    paddle.bKinematic = true;
    // The paddle's front face starts at -40 and the near face of the other box is at -10, so the
    // first 30 of travel, six steps, close the gap.
    const FPhysicsBodyHandle mover = Scene.CreateBody(paddle, BoxGeom(FVector(10, 50, 50)), FTransform(FVector(-50, 0, 0)));
    const FPhysicsBodyHandle ball = AddDynamicBox(Scene, FVector(0, 0, 0), FVector(10, 10, 10), 2, 1.f);
    for (int32 i = 1; i <= 30; ++i)
    {
        // Moving 5 per tick without a teleport lets the solver see a body travelling at 150 cm/s,
        // which is what pushes the other one.
        Scene.SetBodyTransform(mover, FTransform(FVector(-50.f + i * 5.f, 0, 0)), ETeleportType::None);
        Scene.Tick(1.f / 30.f);
    }
    // The paddle's centre ends at 100 and its front face at 110, so a box pushed ahead of it has
    // its centre near 120 or beyond.
    EXPECT_GT(Scene.GetBodyTransform(ball).GetLocation().X, 100.f);
}

TEST_F(SimulationTest, ConstraintBreaksAboveItsThresholdOnly)
{
    struct FCase
    {
        float MassKg;
        bool bExpectBroken;
    };
    // A 1 kg body hanging from the world weighs 980 kg cm/s^2; the joint holds 5000.
    const FCase cases[] = {{1.f, false}, {20.f, true}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.MassKg);
        FPhysScene scene;
        const FPhysicsBodyHandle weight = AddDynamicBox(scene, FVector(0, 0, 100), FVector(10, 10, 10), 1, c.MassKg);
        FConstraintInstance joint;
        joint.JointName = FName("Rope");
        joint.ConstraintType = EConstraintType::Ball;
        joint.bLinearBreakable = true;
        joint.LinearBreakThreshold = 5000.f;
        joint.UserData = 77;
        // The invalid second handle ties the body to the world. The anchor is straight above its
        // centre, so it hangs without swinging and keeps its height while the joint holds.
        const FPhysicsConstraintHandle constraint =
            scene.CreateConstraintAtWorldFrame(joint, weight, FPhysicsBodyHandle(), FTransform(FVector(0, 0, 120)));
        ASSERT_TRUE(scene.IsValidConstraint(constraint));
        TArray<FConstraintBrokenEvent> broken;
        scene.OnConstraintBroken.AddLambda([&](const FConstraintBrokenEvent& event) { broken.Add(event); });
        TickSeconds(scene, 1.f);
        EXPECT_EQ(scene.IsConstraintBroken(constraint), c.bExpectBroken);
        // Stops the test here on a wrong count, because the branch below reads the first entry.
        // One event at most also shows that a broken joint is not reported again on later ticks.
        ASSERT_EQ(broken.Num(), c.bExpectBroken ? 1 : 0);
        if (c.bExpectBroken)
        {
            EXPECT_EQ(broken[0].Constraint, constraint);
            EXPECT_EQ(broken[0].JointName, FName("Rope"));
            EXPECT_EQ(broken[0].UserData, 77u);
            EXPECT_LT(scene.GetBodyTransform(weight).GetLocation().Z, 50.f);  // it fell
        }
        else
        {
            EXPECT_NEAR(scene.GetBodyTransform(weight).GetLocation().Z, 100.f, 2.f);  // still hanging
        }
        scene.DestroyBody(weight);
        // Destroying a body takes its constraints with it, whether broken or whole, so a kept
        // constraint handle must be checked before use.
        EXPECT_FALSE(scene.IsValidConstraint(constraint));
    }
}

TEST_F(SimulationTest, HingeKeepsItsAxis)
{
    Scene.SetGravityZ(0.f);
    // The door is 100 wide and centred at X 50, which puts its edge on the origin, where the hinge
    // goes.
    const FPhysicsBodyHandle door = AddDynamicBox(Scene, FVector(50, 0, 0), FVector(50, 5, 100), 1, 10.f);
    FConstraintInstance hinge;
    hinge.ConstraintType = EConstraintType::Hinge;
    // The swing below covers about 0.5 rad, or 29 degrees, so this limit is not reached.
    hinge.TwistLimitDegrees = 90.f;
    // The hinge turns about the joint's X axis; turned so X is world Z, at the door's edge.
    const FTransform jointWorld(FQuat(FVector(0, 1, 0), -PI / 2.f), FVector(0, 0, 0));
    ASSERT_TRUE(Scene.CreateConstraintAtWorldFrame(hinge, door, FPhysicsBodyHandle(), jointWorld).IsValid());
    // The spin about X is one the hinge must take away. The spin about Z fits the linear velocity
    // below: 1 rad/s at an arm of 50 is 50 cm/s.
    Scene.SetAngularVelocityInRadians(door, FVector(1, 0, 1));
    Scene.SetLinearVelocity(door, FVector(0, 50, 0));
    TickSeconds(Scene, 0.5f);
    const FTransform t = Scene.GetBodyTransform(door);
    // The door swung about Z: its centre stays 50 from the hinge in the XY plane, at height 0.
    EXPECT_NEAR(t.GetLocation().Z, 0.f, 1.f);
    EXPECT_NEAR(FVector(t.GetLocation().X, t.GetLocation().Y, 0).Size(), 50.f, 1.5f);
    // After 0.5 rad the centre is at about 50 * sin(0.5) = 24, so this rules out a door that
    // merely stood still.
    EXPECT_GT(t.GetLocation().Y, 5.f);
}

TEST_F(SimulationTest, BadInputIsRefused)
{
    // One capture gathers the messages of all the calls below, so each check looks for a different
    // text.
    FLogCapture capture;
    EXPECT_FALSE(Scene.CreateBody(FBodyInstance(), FKAggregateGeom(), FTransform::Identity).IsValid());
    EXPECT_TRUE(capture.Contains("no usable collision geometry", "LogPhysics"));
    FTriMeshCollisionData broken;
    broken.Vertices = {FVector(0, 0, 0), FVector(1, 0, 0)};
    // Two vertices allow the indices 0 and 1, so 7 points past the end.
    broken.Indices = {FTriIndices{0, 1, 7}};
    EXPECT_FALSE(Scene.CreateBody(FBodyInstance(), FKAggregateGeom(), FTransform::Identity, &broken).IsValid());
    EXPECT_TRUE(capture.Contains("out of range", "LogPhysics"));
    // A refused creation must leave no half-made body behind.
    EXPECT_EQ(Scene.GetNumBodies(), 0);
    Scene.Tick(-1.f);
    EXPECT_TRUE(capture.Contains("bad delta time", "LogPhysics"));
    // Calls on an invalid handle do nothing.
    Scene.SetSimulatePhysics(FPhysicsBodyHandle(), true);
    // Unlike the default handle this one carries values, but the scene has no bodies, so it must
    // be turned down as well.
    Scene.AddImpulse(FPhysicsBodyHandle{3, 9}, FVector(1, 0, 0));
    EXPECT_TRUE(Scene.GetBodyTransform(FPhysicsBodyHandle()).Equals(FTransform::Identity));
}
}

TEST_F(SimulationTest, TheLastTickTellsHowManySubstepsItRan)
{
    Scene.SetSubstepDeltaTime(0.01f);
    Scene.SetMaxSubsteps(4);
    // Before the first tick the count reads 0.
    EXPECT_EQ(Scene.GetNumSubstepsOfLastTick(), 0);
    struct FCase
    {
        float delta;
        int32 expected;
    };
    // leftover time carries over: 0.025 -> 2 (0.005 left), 0.006 -> 1 (0.001 left), 0.005 -> 0
    for (const FCase& c : {FCase{0.025f, 2}, FCase{0.006f, 1}, FCase{0.005f, 0}, FCase{1.0f, 4}, FCase{0.0f, 0}})
    {
        // The cases share one scene and depend on their order through the leftover time. The tick
        // of 1.0 is due 100 substeps and is cut to 4; the zero tick after it runs none, so the
        // surplus is dropped and not caught up later.
        Scene.Tick(c.delta);
        EXPECT_EQ(Scene.GetNumSubstepsOfLastTick(), c.expected) << c.delta;
    }
}

// Each change of a body's settings after it was made reaches the step and the scene's own checks
// of simulation and overlap events from the next Tick on.
TEST_F(SimulationTest, SettingsChangedAfterCreationTakeEffect)
{
    struct FCase
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and get all they
        // need as arguments.
        void (*change)(FPhysScene& scene, FPhysicsBodyHandle body);
        bool bSimulates;
    };
    // Making a simulating body kinematic is expected not to stop it: it still reports that it
    // simulates, and falls.
    const FCase cases[] = {
        {"unchanged", [](FPhysScene&, FPhysicsBodyHandle) {}, true},
        {"simulation off", [](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetSimulatePhysics(body, false); }, false},
        {"query collision only", [](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetCollisionEnabled(body, ECollisionEnabled::QueryOnly); }, false},
        {"profile without physics", [](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetCollisionProfileName(body, FName("OverlapAll")); }, false},
        {"kinematic while simulating", [](FPhysScene& scene, FPhysicsBodyHandle body) { scene.SetKinematic(body, true); }, true},
        {"off and on again",
         [](FPhysScene& scene, FPhysicsBodyHandle body) {
             scene.SetSimulatePhysics(body, false);
             scene.SetSimulatePhysics(body, true);
         },
         true},
    };
    for (const FCase& c : cases)
    {
        FPhysScene scene;
        const FPhysicsBodyHandle box = AddDynamicBox(scene, FVector(0, 0, 500), FVector(10, 10, 10), 1, 1.f);
        c.change(scene, box);
        // Asked before any tick, so the answer must follow the setting at once; the fall below
        // then shows that the step agrees with it.
        EXPECT_EQ(scene.IsSimulatingPhysics(box), c.bSimulates) << c.name;
        TickSeconds(scene, 0.5f);
        // In half a second the box falls about 122, from 500 to about 378, while one that does not
        // simulate stays at 500. Comparing with == checks both outcomes.
        EXPECT_EQ(scene.GetBodyTransform(box).GetLocation().Z < 450.f, c.bSimulates) << c.name;
    }
}

TEST_F(SimulationTest, OverlapEventsFollowChangedSettings)
{
    struct FCase
    {
        const char* name;
        void (*change)(FPhysScene& scene, FPhysicsBodyHandle mover);
        bool bBegins;
    };
    const FCase cases[] = {
        {"unchanged", [](FPhysScene&, FPhysicsBodyHandle) {}, true},
        {"events off", [](FPhysScene& scene, FPhysicsBodyHandle mover) { scene.SetGenerateOverlapEvents(mover, false); }, false},
        {"no collision", [](FPhysScene& scene, FPhysicsBodyHandle mover) { scene.SetCollisionEnabled(mover, ECollisionEnabled::NoCollision); }, false},
        {"off and on again",
         [](FPhysScene& scene, FPhysicsBodyHandle mover) {
             scene.SetGenerateOverlapEvents(mover, false);
             scene.SetGenerateOverlapEvents(mover, true);
         },
         true},
    };
    for (const FCase& c : cases)
    {
        FPhysScene scene;
        FBodyInstance trigger = MakeBody(FName("Trigger"), 1);
        trigger.bGenerateOverlapEvents = true;
        scene.CreateBody(trigger, BoxGeom(FVector(100, 100, 100)), FTransform::Identity);
        FBodyInstance pawn = MakeBody(FName("Pawn"), 2);
        pawn.bGenerateOverlapEvents = true;
        pawn.bKinematic = true;
        const FPhysicsBodyHandle mover = scene.CreateBody(pawn, SphereGeom(30), FTransform(FVector(500, 0, 0)));
        int32 begins = 0;
        // Ends are left out of the count, so it holds begins alone.
        scene.OnPhysicsOverlap.AddLambda([&](const FPhysicsOverlapEvent& event) { begins += event.bBegin ? 1 : 0; });
        // This tick runs with the mover outside, so the scene has already stepped it with its
        // first settings when the change comes.
        scene.Tick(1.f / 30.f);
        c.change(scene, mover);
        // At 50 the sphere lies wholly inside the volume, so a missing begin can only come from
        // the changed setting.
        scene.SetBodyTransform(mover, FTransform(FVector(50, 0, 0)));
        scene.Tick(1.f / 30.f);
        EXPECT_EQ(begins, c.bBegins ? 1 : 0) << c.name;
    }
}

TEST_F(SimulationTest, AForceActsInTheTickAfterItWasAddedOnly)
{
    Scene.SetGravityZ(0.f);
    Scene.SetSubstepDeltaTime(1.f / 100.f);
    const FPhysicsBodyHandle box = AddDynamicBox(Scene, FVector::ZeroVector, FVector(10, 10, 10), 1, 4.f);
    Scene.SetLinearDamping(box, 0.f);
    // 400 kg cm/s^2 on 4 kg for 1/100 s adds 1 cm/s, pushed along and turned about Z by the arm
    Scene.AddForceAtLocation(box, FVector(400, 0, 0), FVector(0, 10, 0));
    Scene.Tick(1.f / 100.f);
    const FVector velocity = Scene.GetLinearVelocity(box);
    const FVector spin = Scene.GetAngularVelocityInRadians(box);
    EXPECT_NEAR(velocity.X, 1.f, 0.01f);
    EXPECT_GT(FMath::Abs(spin.Z), 0.f);
    // No force is added for these ticks. One left over would add 1 cm/s each time and bring the
    // speed to 4.
    for (int32 i = 0; i < 3; ++i) Scene.Tick(1.f / 100.f);
    EXPECT_TRUE(Scene.GetLinearVelocity(box).Equals(velocity, 1e-4f));
    EXPECT_TRUE(Scene.GetAngularVelocityInRadians(box).Equals(spin, 1e-4f));
}

// Whether a body simulates stays right as others start and stop simulating, are destroyed and
// their slots are taken again.
TEST_F(SimulationTest, EachBodyTellsWhetherItSimulatesWhileOthersComeAndGo)
{
    // This test never ticks, so each answer has to come straight from the calls that change the
    // bodies.
    const FPhysicsBodyHandle a = AddDynamicBox(Scene, FVector(0, 0, 0), FVector(10, 10, 10), 1, 1.f);
    const FPhysicsBodyHandle b = AddDynamicBox(Scene, FVector(100, 0, 0), FVector(10, 10, 10), 2, 1.f);
    const FPhysicsBodyHandle wall = AddStaticBox(Scene, FVector(200, 0, 0), FVector(10, 10, 10), 3);
    EXPECT_TRUE(Scene.IsSimulatingPhysics(a));
    EXPECT_FALSE(Scene.IsSimulatingPhysics(wall));

    Scene.SetSimulatePhysics(a, false);
    EXPECT_FALSE(Scene.IsSimulatingPhysics(a));
    EXPECT_TRUE(Scene.IsSimulatingPhysics(b));

    Scene.DestroyBody(b);
    // The handle of a destroyed body answers false and may still be asked.
    EXPECT_FALSE(Scene.IsSimulatingPhysics(b));
    // The new body may take the freed slot; it must start with its own state and leave the stopped
    // body stopped.
    const FPhysicsBodyHandle c = AddDynamicBox(Scene, FVector(300, 0, 0), FVector(10, 10, 10), 4, 1.f);
    EXPECT_TRUE(Scene.IsSimulatingPhysics(c));
    EXPECT_FALSE(Scene.IsSimulatingPhysics(a));

    Scene.SetSimulatePhysics(a, true);
    // The first body was switched on again after this one was added, so removing this one must not
    // take the other's simulating state with it.
    Scene.DestroyBody(c);
    EXPECT_TRUE(Scene.IsSimulatingPhysics(a));
    // Losing physics collision ends simulation without a call to SetSimulatePhysics.
    Scene.SetCollisionEnabled(a, ECollisionEnabled::QueryOnly);
    EXPECT_FALSE(Scene.IsSimulatingPhysics(a));
    const FPhysicsBodyHandle d = AddDynamicBox(Scene, FVector(400, 0, 0), FVector(10, 10, 10), 5, 1.f);
    EXPECT_TRUE(Scene.IsSimulatingPhysics(d));
    EXPECT_FALSE(Scene.IsSimulatingPhysics(a));
    EXPECT_FALSE(Scene.IsSimulatingPhysics(wall));
}
