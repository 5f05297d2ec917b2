// The trigger component: its shape switched at run time overlaps what that shape covers, sizes too
// small for physics become 1, unchanged values rebuild nothing, and its bounds and zero extent.
#include "Components/QTriggerComponent.h"
#include "Components/SphereComponent.h"
#include "Engine/World.h"
#include "TestUtilities/NetTestFixture.h"

#include <limits>

// An actor whose root is a trigger.
class AQTriggerTestActor : public AActor
{
    DECLARE_CLASS(AQTriggerTestActor, AActor)

public:
    explicit AQTriggerTestActor(const FObjectInitializer& init) : Super(init)
    {
        m_trigger = CreateDefaultSubobject<UQTriggerComponent>("Trigger");
        // The trigger is the root, so the actor's spawn location is also the centre of the shape.
        RootComponent = m_trigger;
    }
    UQTriggerComponent* m_trigger = nullptr;
};
IMPLEMENT_CLASS(AQTriggerTestActor, "/Script/RKGameTests", CLASS_None)

// A small ball that overlaps triggers.
class AQTriggerProbeActor : public AActor
{
    DECLARE_CLASS(AQTriggerProbeActor, AActor)

public:
    explicit AQTriggerProbeActor(const FObjectInitializer& init) : Super(init)
    {
        USphereComponent* sphere = CreateDefaultSubobject<USphereComponent>("Ball");
        sphere->SphereRadius = 1.0f;
        RootComponent = sphere;
    }
};
IMPLEMENT_CLASS(AQTriggerProbeActor, "/Script/RKGameTests", CLASS_None)

class QTriggerComponentTest : public FNetTestFixture
{
protected:
    template <typename T>
    T* Spawn(const FVector& location)
    {
        FActorSpawnParameters params;
        // Probes are put right inside the trigger's volume, so the spawn asks not to be refused
        // because of where it lands.
        params.bNoFail = true;
        return ServerWorld()->SpawnActor<T>(T::StaticClass(), location, FRotator::ZeroRotator, params);
    }
};

// Three of the four probes are placed so that each shape covers a different set of them, and a
// wrong or left-over shape shows up as a wrong overlap. The sizes of all three shapes are set
// once, while the box is the current shape, and must survive the switches.
TEST_F(QTriggerComponentTest, ASwitchedShapeOverlapsWhatItCovers)
{
    StartServer(0);
    AQTriggerTestActor* trigger = Spawn<AQTriggerTestActor>(FVector::ZeroVector);
    UQTriggerComponent* shape = trigger->m_trigger;
    EXPECT_EQ(shape->GetCollisionProfileName(), FName("Trigger"));
    EXPECT_EQ(shape->ShapeColor, FColor(100, 255, 100, 255));
    shape->SetBoxExtent(FVector(100.0f, 100.0f, 100.0f));
    shape->SetCapsuleRadius(30.0f);
    shape->SetCapsuleLength(200.0f);  // along Z: reaches 130 up and down
    shape->SetSphereRadius(100.0f);

    // The centre lies about 127 from the origin, outside the sphere of 100 even with the ball's
    // radius of 1, but within 100 on each axis of the box.
    AQTriggerProbeActor* corner = Spawn<AQTriggerProbeActor>(FVector(90.0f, 90.0f, 0.0f));  // box only
    // The ball's lowest point is at 119, above the box and the sphere, which both end at 100, and
    // below the capsule's tip at 200 / 2 + 30 = 130.
    AQTriggerProbeActor* top = Spawn<AQTriggerProbeActor>(FVector(0.0f, 0.0f, 120.0f));     // capsule only
    AQTriggerProbeActor* side = Spawn<AQTriggerProbeActor>(FVector(95.0f, 0.0f, 0.0f));     // box and sphere
    AQTriggerProbeActor* away = Spawn<AQTriggerProbeActor>(FVector(500.0f, 0.0f, 0.0f));    // none
    // The loop does not call this again, so after each real switch SetCollisionShape itself has to
    // bring the overlaps up to date.
    trigger->UpdateOverlaps();

    // The box comes back at the end to show that a return to an earlier shape rebuilds it from its
    // stored extent.
    const struct
    {
        QE_TriggerCollisionShape shape;
        bool corner, top, side;
    } cases[] = {
        {QTCS_Box, true, false, true},
        {QTCS_Capsule, false, true, false},
        {QTCS_Sphere, false, false, true},
        {QTCS_Box, true, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int32>(c.shape));
        shape->SetCollisionShape(c.shape);
        const FKAggregateGeom& geom = shape->GetBodySetup();
        // A switch has to replace the old element. If it only added the new one, the trigger would
        // go on overlapping what the earlier shape covered.
        EXPECT_EQ(geom.GetElementCount(), 1);
        EXPECT_EQ(geom.BoxElems.Num(), c.shape == QTCS_Box ? 1 : 0);
        EXPECT_EQ(geom.SphylElems.Num(), c.shape == QTCS_Capsule ? 1 : 0);
        EXPECT_EQ(geom.SphereElems.Num(), c.shape == QTCS_Sphere ? 1 : 0);
        EXPECT_EQ(shape->IsOverlappingActor(corner), c.corner);
        EXPECT_EQ(shape->IsOverlappingActor(top), c.top);
        EXPECT_EQ(shape->IsOverlappingActor(side), c.side);
        EXPECT_FALSE(shape->IsOverlappingActor(away));
    }
}

TEST_F(QTriggerComponentTest, SizesTooSmallForPhysicsBecomeOneAndUnchangedValuesRebuildNothing)
{
    StartServer(0);
    AQTriggerTestActor* trigger = Spawn<AQTriggerTestActor>(FVector::ZeroVector);
    UQTriggerComponent* shape = trigger->m_trigger;
    // The sizes are corrected only while a physics state exists, as the last part of this test
    // shows, so the rest depends on this.
    ASSERT_TRUE(shape->HasValidPhysicsState());

    shape->SetBoxExtent(FVector(0.0f, 50.0f, 50.0f));
    EXPECT_EQ(shape->m_boxExtent, FVector(1.0f, 50.0f, 50.0f));
    // Only the axis that is too small is raised. The element holds full edge lengths, twice the
    // extent: 2 x 1 = 2 and 2 x 50 = 100.
    EXPECT_EQ(shape->GetBodySetup().BoxElems[0].X, 2.0f);
    EXPECT_EQ(shape->GetBodySetup().BoxElems[0].Y, 100.0f);

    shape->SetCollisionShape(QTCS_Sphere);
    // The handle identifies the body, so an equal handle later means that nothing was rebuilt.
    const FPhysicsBodyHandle body = shape->GetBodyHandleForBone(NAME_None);
    shape->SetSphereRadius(shape->m_sphereRadius);  // the current radius: the body stays
    EXPECT_EQ(shape->GetBodyHandleForBone(NAME_None), body);
    shape->SetSphereRadius(0.00001f);
    EXPECT_EQ(shape->m_sphereRadius, 1.0f);
    // NaN differs even from itself and fails every "less than" test, so neither a check for an
    // unchanged value nor a plain minimum would catch it.
    shape->SetSphereRadius(std::numeric_limits<float>::quiet_NaN());  // not a number: no size at all
    EXPECT_EQ(shape->m_sphereRadius, 1.0f);
    EXPECT_FALSE(shape->GetBodyHandleForBone(NAME_None) == body);

    shape->SetCollisionShape(QTCS_Capsule);
    shape->SetCapsuleLength(-3.0f);
    EXPECT_EQ(shape->m_capsuleLength, 1.0f);
    // The element's length is the straight part without the round caps, and it takes the corrected
    // value, not the -3 passed in.
    EXPECT_EQ(shape->GetBodySetup().SphylElems[0].Length, 1.0f);

    // without a physics state a new value waits for it
    UQTriggerComponent* loose = NewObject<UQTriggerComponent>(GetTransientPackage());
    // With no physics state the zero is stored as given and no geometry is built.
    loose->SetSphereRadius(0.0f);
    EXPECT_EQ(loose->m_sphereRadius, 0.0f);
    EXPECT_TRUE(loose->GetBodySetup().IsEmpty());
}

// The fields are written directly, past the setters, so CalcBounds and IsZeroExtent are tested on
// the raw values with no correction to 1.
TEST_F(QTriggerComponentTest, BoundsAndZeroExtentFollowTheShape)
{
    UQTriggerComponent* shape = NewObject<UQTriggerComponent>(GetTransientPackage());
    // A quarter turn, an offset and a scale of 2 together, so that each part of the transform a
    // shape uses or ignores can be told from the numbers.
    const FTransform moved(FRotator(0.0f, 90.0f, 0.0f).Quaternion(), FVector(10.0f, 20.0f, 30.0f), FVector(2.0f, 2.0f, 2.0f));

    shape->m_boxExtent = FVector(10.0f, 20.0f, 30.0f);
    FBoxSphereBounds box = shape->CalcBounds(FTransform::Identity);
    EXPECT_EQ(box.BoxExtent, FVector(10.0f, 20.0f, 30.0f));
    EXPECT_NEAR(box.SphereRadius, FVector(10.0f, 20.0f, 30.0f).Size(), 1e-3f);

    shape->m_collisionShape = QTCS_Capsule;
    shape->m_capsuleRadius = 5.0f;
    shape->m_capsuleLength = 40.0f;
    const FBoxSphereBounds capsule = shape->CalcBounds(moved);  // neither turned nor scaled
    EXPECT_EQ(capsule.Origin, FVector(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(capsule.BoxExtent, FVector(5.0f, 40.0f, 5.0f));
    // The radius is the length of the extent (5, 40, 5): the root of 1600 + 50, about 40.6.
    EXPECT_NEAR(capsule.SphereRadius, FMath::Sqrt(40.0f * 40.0f + 2.0f * 25.0f), 1e-3f);

    shape->m_collisionShape = QTCS_Sphere;
    shape->m_sphereRadius = 8.0f;
    const FBoxSphereBounds sphere = shape->CalcBounds(moved);
    EXPECT_TRUE(sphere.Origin.Equals(FVector(10.0f, 20.0f, 30.0f), 1e-3f));
    // Unlike the capsule, the sphere follows the scale: 8 x 2 = 16.
    EXPECT_NEAR(sphere.SphereRadius, 16.0f, 1e-3f);

    // Each shape looks at its own sizes alone. A capsule is zero when its radius is 0, whatever
    // its length; a box only when all three axes are 0; and a value that names no shape is never
    // zero.
    const struct
    {
        QE_TriggerCollisionShape shape;
        FVector extent;
        float capsuleRadius, capsuleLength, sphereRadius;
        bool zero;
    } cases[] = {
        {QTCS_Capsule, FVector(1.0f), 0.0f, 40.0f, 1.0f, true},
        {QTCS_Capsule, FVector(0.0f), 2.0f, 0.0f, 0.0f, false},
        {QTCS_Box, FVector(0.0f, 0.0f, 1.0f), 0.0f, 0.0f, 0.0f, false},
        {QTCS_Box, FVector(0.0f), 1.0f, 1.0f, 1.0f, true},
        {QTCS_Sphere, FVector(0.0f), 0.0f, 0.0f, 0.0f, true},
        {QTCS_MAX, FVector(0.0f), 0.0f, 0.0f, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int32>(c.shape));
        shape->m_collisionShape = c.shape;
        shape->m_boxExtent = c.extent;
        shape->m_capsuleRadius = c.capsuleRadius;
        shape->m_capsuleLength = c.capsuleLength;
        shape->m_sphereRadius = c.sphereRadius;
        EXPECT_EQ(shape->IsZeroExtent(), c.zero);
    }
}
