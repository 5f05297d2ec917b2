// A simulating root's body state travels with the actor's transform: its velocities and sleep flag
// reach every client, whose copy of the body is pulled towards it through PostNetReceivePhysicState.
// Classes whose root does not simulate keep the transform as it was on the wire: location and
// rotation alone.
#include "TestUtilities/NetTestFixture.h"

#include "Components/BoxComponent.h"
#include "Core/Serialization/BitReader.h"
#include "Core/Serialization/BitWriter.h"
#include "GameFramework/RepMovement.h"
#include "Physics/CollisionProfile.h"
#include "Physics/PhysScene.h"

#include <cstring>

namespace PhysicsReplicationTest
{
// A crate whose box simulates; it notes what the net layer hands it.
class APhysicsRepTestCrate : public AActor
{
    DECLARE_CLASS(APhysicsRepTestCrate, AActor)

public:
    explicit APhysicsRepTestCrate(const FObjectInitializer& init) : Super(init)
    {
        Box = CreateDefaultSubobject<UBoxComponent>("Box");
        RootComponent = Box;
        Box->SetBoxExtent(FVector(20, 20, 20));
        Box->SetCollisionProfileName(UCollisionProfile::PhysicsActor_ProfileName);
        // Set in the constructor so that the class defaults carry it. SendsPhysics is given only a
        // class and could not see a flag set later on one actor.
        Box->BodyInstance.bSimulatePhysics = true;
        bReplicates = true;
        bReplicateMovement = true;
        // Distance must not decide who gets the crate, since the tests look for a copy on both
        // clients.
        bAlwaysRelevant = true;
    }
    static void DeclareReflection(FClassBuilder& c) {}
    void PostNetReceivePhysicState(const FRepMovement& state) override
    {
        ++m_physicStates;
        // Kept before the base acts on it, so the tests can tell what came over the wire from what
        // the body made of it.
        m_lastState = state;
        Super::PostNetReceivePhysicState(state);
    }
    void PostNetReceiveTransform(const FVector& location, const FRotator& rotation) override
    {
        // Counted apart from the physics states, which shows by which of the two ways an update
        // reached the actor.
        ++m_transforms;
        Super::PostNetReceiveTransform(location, rotation);
    }
    // A handle belongs to the scene of the actor's own world: the server's crate goes with the
    // server's scene, a client's copy with that client's scene.
    FPhysicsBodyHandle Body() const { return Box->GetBodyHandle(); }

    UBoxComponent* Box = nullptr;
    int32 m_physicStates = 0;
    int32 m_transforms = 0;
    FRepMovement m_lastState;
};

// The same crate held still by default: it moves only where it is put.
class APhysicsRepTestPlainCrate : public APhysicsRepTestCrate
{
    DECLARE_CLASS(APhysicsRepTestPlainCrate, APhysicsRepTestCrate)

public:
    // The base constructor has already made the box and switched simulation on, so switching it
    // off here leaves everything else about the crate the same.
    explicit APhysicsRepTestPlainCrate(const FObjectInitializer& init) : Super(init) { Box->BodyInstance.bSimulatePhysics = false; }
    static void DeclareReflection(FClassBuilder& c) {}
};

class PhysicsReplicationTest : public FNetTestFixture
{
protected:
    // Gravity goes off in the server's world and in both clients' worlds. A body left falling in
    // one of them would drift from the others and spoil the velocity and sleep checks.
    void StartWithoutGravity()
    {
        StartServer(2);
        ServerWorld()->GetPhysicsScene()->SetGravityZ(0.0f);
        for (int32 client = 0; client < 2; ++client) ClientWorld(client)->GetPhysicsScene()->SetGravityZ(0.0f);
    }
};
}
using namespace PhysicsReplicationTest;

IMPLEMENT_CLASS(APhysicsRepTestCrate, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(APhysicsRepTestPlainCrate, "/Script/EngineTests", CLASS_None)

TEST_F(PhysicsReplicationTest, ASimulatingBodysVelocitiesAndSleepReachBothClientsAndTheirBodiesFollow)
{
    StartWithoutGravity();
    APhysicsRepTestCrate* crate = SpawnReplicated<APhysicsRepTestCrate>(FVector(0, 0, 500));
    Tick();
    FPhysScene& scene = *ServerWorld()->GetPhysicsScene();
    ASSERT_TRUE(scene.IsSimulatingPhysics(crate->Body()));
    // Set after the first tick, once the body is known to simulate. The spin is given in radians
    // per second, while the record on the wire is in degrees.
    scene.SetLinearVelocity(crate->Body(), FVector(300, 0, 0));
    scene.SetAngularVelocityInRadians(crate->Body(), FVector(0, 0, 1));
    for (int32 i = 0; i < 3; ++i) Tick();
    // what the server's body has after its step is what went out (damping slows it a little)
    const FVector sentLinear = scene.GetLinearVelocity(crate->Body());
    // Converted before comparing: 1 radian per second is about 57.3 degrees per second, less what
    // damping takes.
    const float sentAngularZ = FMath::RadiansToDegrees(scene.GetAngularVelocityInRadians(crate->Body()).Z);
    ASSERT_TRUE(sentLinear.Equals(FVector(300, 0, 0), 10.0f)) << sentLinear.X;
    for (int32 client = 0; client < 2; ++client)
    {
        APhysicsRepTestCrate* copy = FindClientCopy(client, crate);
        ASSERT_NE(copy, nullptr) << client;
        EXPECT_GT(copy->m_physicStates, 0) << client;
        // Velocities travel in steps of a tenth, so rounding alone can be off by 0.05; the rest of
        // the 0.06 is room for float error.
        EXPECT_TRUE(copy->m_lastState.LinearVelocity.Equals(sentLinear, 0.06f)) << client << " " << copy->m_lastState.LinearVelocity.X;
        EXPECT_NEAR(copy->m_lastState.AngularVelocity.Z, sentAngularZ, 0.06f) << client;  // degrees per second
        EXPECT_NEAR(sentAngularZ, 57.29578f, 3.0f);
        EXPECT_FALSE(copy->m_lastState.bSimulatedPhysicSleep) << client;
        FPhysScene& clientScene = *ClientWorld(client)->GetPhysicsScene();
        // Looser than the check on the received state, because the client's body also takes steps
        // of its own between updates.
        EXPECT_TRUE(clientScene.GetLinearVelocity(copy->Body()).Equals(sentLinear, 5.0f)) << client;
        // At 300 units per second, 15 units are a twentieth of a second of travel, which is the
        // lag allowed to the copy.
        EXPECT_TRUE(copy->GetActorLocation().Equals(crate->GetActorLocation(), 15.0f)) << client;
    }

    // knocked off its place on a client, the next state snaps the body back
    APhysicsRepTestCrate* knocked = FindClientCopy(0, crate);
    FPhysScene& knockedScene = *ClientWorld(0)->GetPhysicsScene();
    // Pushed along Y, where the crate has no speed of its own. Any Y offset left after the next
    // tick is therefore an error that was not corrected.
    knockedScene.SetBodyTransform(knocked->Body(), FTransform(knocked->GetActorLocation() + FVector(0, 80, 0)), ETeleportType::TeleportPhysics);
    Tick();
    EXPECT_NEAR(knockedScene.GetBodyTransform(knocked->Body()).GetLocation().Y, crate->GetActorLocation().Y, 1.0f);

    // the server's body stops and sleeps: the clients' copies stop and hear it sleeps
    scene.SetLinearVelocity(crate->Body(), FVector::ZeroVector);
    scene.SetAngularVelocityInRadians(crate->Body(), FVector::ZeroVector);
    // Comes after the velocities are zeroed, since setting a velocity can wake a body again.
    scene.PutToSleep(crate->Body());
    for (int32 i = 0; i < 3; ++i) Tick();
    ASSERT_FALSE(scene.IsAwake(crate->Body()));
    for (int32 client = 0; client < 2; ++client)
    {
        APhysicsRepTestCrate* copy = FindClientCopy(client, crate);
        EXPECT_TRUE(copy->m_lastState.bSimulatedPhysicSleep) << client;
        EXPECT_TRUE(copy->m_lastState.LinearVelocity.IsNearlyZero()) << client;
        // A small remainder is allowed, as the client's body is steered towards the state and need
        // not come to an exact stop.
        EXPECT_LT(ClientWorld(client)->GetPhysicsScene()->GetLinearVelocity(copy->Body()).Size(), 3.0f) << client;
    }
    // asleep and still, nothing more goes out
    const int32 received = FindClientCopy(1, crate)->m_physicStates;
    for (int32 i = 0; i < 3; ++i) Tick();
    // The count must stand still over three ticks: a sleeping body whose state does not change
    // costs no further updates.
    EXPECT_EQ(FindClientCopy(1, crate)->m_physicStates, received);
}

TEST_F(PhysicsReplicationTest, ABodyThatStoppedSimulatingMovesItsCopiesAsABareTransform)
{
    StartWithoutGravity();
    APhysicsRepTestCrate* crate = SpawnReplicated<APhysicsRepTestCrate>(FVector(0, 0, 500));
    Tick();
    // Only this actor stops simulating; its class still counts as one that sends physics. The
    // update therefore says "no body state", and the copy takes the bare transform.
    crate->Box->SetSimulatePhysics(false);
    crate->SetActorLocation(FVector(200, 0, 500));
    Tick();
    for (int32 client = 0; client < 2; ++client)
    {
        APhysicsRepTestCrate* copy = FindClientCopy(client, crate);
        ASSERT_NE(copy, nullptr) << client;
        EXPECT_GT(copy->m_transforms, 0) << client;
        // Compared exactly, which works because the location crosses the wire as unrounded floats.
        EXPECT_EQ(copy->GetActorLocation(), FVector(200, 0, 500)) << client;
    }
}

TEST_F(PhysicsReplicationTest, AClassThatDoesNotSimulateMovesItsCopiesAsBefore)
{
    StartWithoutGravity();
    APhysicsRepTestPlainCrate* crate = SpawnReplicated<APhysicsRepTestPlainCrate>(FVector(0, 0, 100));
    Tick();
    crate->SetActorLocation(FVector(50, 60, 100));
    Tick();
    for (int32 client = 0; client < 2; ++client)
    {
        APhysicsRepTestPlainCrate* copy = FindClientCopy(client, crate);
        ASSERT_NE(copy, nullptr) << client;
        EXPECT_EQ(copy->m_physicStates, 0) << client;
        // Exactly one: the move. The transform that came with the actor's opening is not counted
        // as a received update.
        EXPECT_EQ(copy->m_transforms, 1) << client;
        EXPECT_EQ(copy->GetActorLocation(), FVector(50, 60, 100)) << client;
    }
}

TEST(PhysicsReplicationWireTest, OnlyClassesWithASimulatingRootAddTheBodyRecordToTheTransform)
{
    EXPECT_TRUE(FActorReplicationFrame::SendsPhysics(APhysicsRepTestCrate::StaticClass()));
    EXPECT_FALSE(FActorReplicationFrame::SendsPhysics(APhysicsRepTestPlainCrate::StaticClass()));
    EXPECT_FALSE(FActorReplicationFrame::SendsPhysics(AActor::StaticClass()));
    EXPECT_FALSE(FActorReplicationFrame::SendsPhysics(nullptr));

    const FVector location(12.5f, -3.0f, 700.25f);
    const FRotator rotation(10.0f, 95.0f, -2.0f);
    // the wire of the others: the location's and the rotation's bytes, nothing more
    FBitWriter plain(0, true);
    // A null record writes no physics part at all, not even the bit saying that there is none.
    UActorChannel::WriteTransform(plain, location, rotation, nullptr);
    // With three 4-byte floats in each type this is (12 + 12) * 8 = 192 bits.
    ASSERT_EQ(plain.GetNumBits(), static_cast<int64>((sizeof(FVector) + sizeof(FRotator)) * 8));
    uint8 expected[sizeof(FVector) + sizeof(FRotator)];
    std::memcpy(expected, &location, sizeof(FVector));
    std::memcpy(expected + sizeof(FVector), &rotation, sizeof(FRotator));
    EXPECT_EQ(std::memcmp(plain.GetData(), expected, sizeof(expected)), 0);
    {
        FBitReader reader(plain.GetData(), plain.GetNumBits());
        FVector readLocation;
        FRotator readRotation;
        FActorReplicationFrame::FPhysics physics;
        // The reader is told the class and works out from it whether a body record follows. Writer
        // and reader must agree on that, or everything after it is read out of place.
        ASSERT_TRUE(UActorChannel::ReadTransform(reader, APhysicsRepTestPlainCrate::StaticClass(), readLocation, readRotation, physics));
        EXPECT_EQ(readLocation, location);
        EXPECT_EQ(readRotation, rotation);
        EXPECT_FALSE(physics.bRepPhysics);
        EXPECT_EQ(reader.GetPosBits(), plain.GetNumBits());
    }

    // a simulating body: its velocities to a tenth of a unit and its sleep flag; a still one, one bit
    struct FCase
    {
        const char* Name;
        FActorReplicationFrame::FPhysics Sent;
        FVector ExpectedLinear;
    };
    FActorReplicationFrame::FPhysics rolling;
    rolling.bRepPhysics = true;
    // Rounding to a tenth is traced here: 1234.56 becomes 1234.6, -0.04 becomes 0, and 7 stays.
    // The spin of 57.29 arrives as 57.3.
    rolling.LinearVelocity = FVector(1234.56f, -0.04f, 7.0f);
    rolling.AngularVelocity = FVector(0.0f, 0.0f, 57.29f);
    FActorReplicationFrame::FPhysics sleeping = rolling;
    sleeping.bSleeping = true;
    const FCase cases[] = {
        {"rolling", rolling, FVector(1234.6f, 0.0f, 7.0f)},
        {"sleeping", sleeping, FVector(1234.6f, 0.0f, 7.0f)},
        {"not simulating", FActorReplicationFrame::FPhysics(), FVector::ZeroVector},
    };
    for (const FCase& c : cases)
    {
        FBitWriter writer(0, true);
        UActorChannel::WriteTransform(writer, location, rotation, &c.Sent);
        // For a class that can simulate, a body at rest from physics costs one flag bit: 193 bits
        // where the plain transform takes 192.
        if (!c.Sent.bRepPhysics) EXPECT_EQ(writer.GetNumBits(), plain.GetNumBits() + 1) << c.Name;
        FBitReader reader(writer.GetData(), writer.GetNumBits());
        FVector readLocation;
        FRotator readRotation;
        FActorReplicationFrame::FPhysics physics;
        ASSERT_TRUE(UActorChannel::ReadTransform(reader, APhysicsRepTestCrate::StaticClass(), readLocation, readRotation, physics)) << c.Name;
        EXPECT_EQ(readLocation, location) << c.Name;
        EXPECT_EQ(physics.bRepPhysics, c.Sent.bRepPhysics) << c.Name;
        EXPECT_EQ(physics.bSleeping, c.Sent.bSleeping) << c.Name;
        EXPECT_TRUE(physics.LinearVelocity.Equals(c.ExpectedLinear, 0.001f)) << c.Name;
        EXPECT_NEAR(physics.AngularVelocity.Z, c.Sent.bRepPhysics ? 57.3f : 0.0f, 0.001f) << c.Name;
        // Everything written has to be used up, so whatever follows in the same stream would start
        // at the right bit.
        EXPECT_EQ(reader.GetPosBits(), writer.GetNumBits()) << c.Name;

        // cut short, the record is a broken stream rather than a guess
        if (!c.Sent.bRepPhysics) continue;
        // One bit short is enough to make the read fail. The case that does not simulate is
        // skipped, as it has no velocities to cut into.
        FBitReader cut(writer.GetData(), writer.GetNumBits() - 1);
        EXPECT_FALSE(UActorChannel::ReadTransform(cut, APhysicsRepTestCrate::StaticClass(), readLocation, readRotation, physics)) << c.Name;
    }
}
