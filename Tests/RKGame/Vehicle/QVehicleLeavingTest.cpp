// Leaving a vehicle in a standalone world: where the step-out placement puts an occupant on test
// geometry, and what the leave gives back (position, rotation, collision, movement).
// TakeSeat stands in for entering throughout; the seat's step-out components are made by hand.
#include "Components/CapsuleComponent.h"
#include "Components/QAiPawnGrabComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawnPlayer.h"
#include "TestUtilities/TestGeometry.h"
#include "Vehicle/QVehicle.h"

#include <gtest/gtest.h>

#include <limits>

namespace QVehicleLeavingTest
{
// Parts of the log messages by which the tests tell which fallback the placement took. The last
// shot comes after mirroring has failed, so the case with all places blocked finds both.
const char* const Mirroring = "Falling back to mirroring positions";
const char* const LastShot = "Falling back to last lucky shot";

// Floor top at z 0; the vehicle stands at (0, 0, 100) facing +X, yaw given.
struct FLeaveWorld
{
    explicit FLeaveWorld(const FRotator& vehicleRotation = FRotator::ZeroRotator)
    {
        World = UWorld::CreateWorld(EWorldType::Game, FString("/Game/Tests/VehicleLeaving"));
        World->SetNetMode(NM_Standalone);
        // Centre and half size: a centre at -50 with a half height of 50 puts the top at 0. The
        // floor reaches 5000 out, far enough to lie under the pawn's waiting place at (3000, 3000)
        // as well.
        World->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(FVector(0.0f, 0.0f, -50.0f), FVector(5000.0f, 5000.0f, 50.0f)));
        World->BeginPlay();
        FActorSpawnParameters params;
        params.bNoFail = true;
        const FTransform at(vehicleRotation, FVector(0.0f, 0.0f, 100.0f));
        Vehicle = Cast<AQVehicle>(World->SpawnActor(AQVehicle::StaticClass(), &at, params));
        const FTransform away(FVector(3000.0f, 3000.0f, 200.0f));
        Pawn = Cast<AQPawnPlayer>(World->SpawnActor(AQPawnPlayer::StaticClass(), &away, params));
        // One frame gives the floor its body; the placement probes downwards and needs something
        // to land on.
        Tick(1);
    }
    ~FLeaveWorld()
    {
        World->DestroyWorld();
        CollectGarbage();
    }
    void Tick(int32 frames)
    {
        for (int32 frame = 0; frame < frames; ++frame) World->Tick(LEVELTICK_All, 1.0f / 30.0f);
    }
    void AddBox(const FVector& centre, const FVector& extent)
    {
        World->PersistentLevel->StaticGeometry.Add(MakeGeometryBox(centre, extent));
        Tick(1);  // the geometry's bodies come with a frame
    }
    // A seat whose step-out places lie at the offsets (vehicle space), with the pawn in it.
    FQVehicleSeat& Seat(EQVehicleSeat seat, std::initializer_list<FVector> offsets)
    {
        TArray<USceneComponent*> places;
        for (const FVector& offset : offsets)
        {
            USceneComponent* place = NewObject<USceneComponent>(Vehicle);
            // Attached to the root, so the offsets turn with the vehicle. At a yaw of 30 a place
            // at (0, 250, 0) lies about 125 back and 217 to the side.
            place->SetupAttachment(Vehicle->GetRootComponent());
            place->RegisterComponent();
            place->SetRelativeLocation(offset);
            places.Add(place);
        }
        // The seat is set up before the pawn takes it. The reference returned below belongs to the
        // vehicle, so it must not be used after the FLeaveWorld is gone.
        Vehicle->SetupSeat(seat, places, false, false);
        EXPECT_TRUE(Vehicle->TakeSeat(Pawn, seat));
        return *Vehicle->FindSeat(seat);
    }
    // The step-out location is the centre of the capsule, so a pawn on the floor is expected at
    // this height plus the 2.5 of clearance.
    float HalfHeight() const { return Pawn->GetCapsuleComponent()->GetScaledCapsuleHalfHeight(); }

    UWorld* World = nullptr;
    AQVehicle* Vehicle = nullptr;
    AQPawnPlayer* Pawn = nullptr;
};

TEST(QVehicleLeavingTest, TheFirstClearPlaceIsUsedOnTheGroundAndUpright)
{
    FLeaveWorld w(FRotator(0.0f, 30.0f, 0.0f));
    ASSERT_NE(w.Pawn, nullptr);
    // Pitch and roll start away from zero so that the upright result means something, and the yaw
    // differs from the vehicle's 30, so a pawn turned to match the vehicle would fail the check.
    w.Pawn->SetActorRotation(FRotator(20.0f, -60.0f, 10.0f));
    FQVehicleSeat& seat = w.Seat(QVS_FrontRow_Right, {FVector(0.0f, 250.0f, 0.0f)});
    FLogCapture log;
    w.Vehicle->ChooseStepOutLocation(seat);
    const FVector expected = FVector(0.0f, 0.0f, 100.0f) + FRotator(0.0f, 30.0f, 0.0f).RotateVector(FVector(0.0f, 250.0f, 0.0f));
    EXPECT_NEAR(seat.m_selectedStepoutLocation.X, expected.X, 1.0f);
    EXPECT_NEAR(seat.m_selectedStepoutLocation.Y, expected.Y, 1.0f);
    EXPECT_NEAR(seat.m_selectedStepoutLocation.Z, w.HalfHeight() + 2.5f, 1.0f) << "on the ground, 2.5 up";
    // a passenger keeps his own yaw
    EXPECT_NEAR(w.Pawn->GetActorRotation().Yaw, -60.0f, 0.01f);
    EXPECT_NEAR(w.Pawn->GetActorRotation().Pitch, 0.0f, 0.01f);
    EXPECT_NEAR(w.Pawn->GetActorRotation().Roll, 0.0f, 0.01f);
    EXPECT_FALSE(log.Contains(Mirroring));
}

TEST(QVehicleLeavingTest, BlockedPlacesFallBackInOrder)
{
    struct FCase
    {
        const char* name;
        TArray<FVector> walls;  // box centres, half size 60 x 60 x 400
        FVector expected;       // x, y of the place used; z 0 means the chassis top
        bool mirrored;
        bool lastShot;
    };
    // The places are tried in order, then again with Y negated in the same order: with both sides
    // at 250 blocked, (0, 250) becomes (0, -250). The walls reach from -400 to 400 in height, too
    // tall for a place to be found on top of them.
    const FCase cases[] = {
        {"the first in a wall, the second used", {FVector(0.0f, 250.0f, 0.0f)}, FVector(-200.0f, 250.0f, 1.0f), false, false},
        {"one side blocked: mirrored", {FVector(0.0f, 250.0f, 0.0f), FVector(-200.0f, 250.0f, 0.0f)}, FVector(0.0f, -250.0f, 1.0f), true, false},
        {"all blocked: the top of the chassis",
         {FVector(0.0f, 250.0f, 0.0f), FVector(-200.0f, 250.0f, 0.0f), FVector(0.0f, -250.0f, 0.0f), FVector(-200.0f, -250.0f, 0.0f)},
         FVector(0.0f, 0.0f, 0.0f), true, true},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FLeaveWorld w;
        // The walls are added before the pawn is seated and the place chosen, and AddBox ticks
        // once per wall so that the probes can hit it.
        for (const FVector& wall : c.walls) w.AddBox(wall, FVector(60.0f, 60.0f, 400.0f));
        FQVehicleSeat& seat = w.Seat(QVS_Driver, {FVector(0.0f, 250.0f, 0.0f), FVector(-200.0f, 250.0f, 0.0f)});
        FLogCapture log;
        w.Vehicle->ChooseStepOutLocation(seat);
        const FVector at = seat.m_selectedStepoutLocation;
        if (!c.lastShot)
        {
            EXPECT_NEAR(at.X, c.expected.X, 1.0f);
            EXPECT_NEAR(at.Y, c.expected.Y, 1.0f);
            EXPECT_NEAR(at.Z, w.HalfHeight() + 2.5f, 1.0f);
        }
        else
        {
            // the test chassis has no body: the probe from the top of its bounds comes down on the floor
            const FBoxSphereBounds bounds = w.Vehicle->VehicleMesh->Bounds;
            EXPECT_NEAR(at.X, bounds.Origin.X, 1.0f);
            EXPECT_NEAR(at.Y, bounds.Origin.Y, 1.0f);
            EXPECT_NEAR(at.Z, w.HalfHeight() + 2.5f, 1.0f);
        }
        EXPECT_EQ(log.Contains(Mirroring), c.mirrored);
        EXPECT_EQ(log.Contains(LastShot), c.lastShot);
    }
}

TEST(QVehicleLeavingTest, ASideLyingVehicleReachesFartherOut)
{
    struct FCase
    {
        float roll;
        float factor;
    };
    // The reach grows from 1 at upright to 3 on the side and is back at 1 upside down, the same
    // for both directions. At 45 the offset (-100, 150) becomes (-200, 300). The roll does not
    // tilt the offset: turned fully by 180, its Y would come out at -150, but 150 is expected.
    for (const FCase& c : {FCase{0.0f, 1.0f}, FCase{45.0f, 2.0f}, FCase{90.0f, 3.0f}, FCase{-90.0f, 3.0f}, FCase{180.0f, 1.0f}})
    {
        SCOPED_TRACE(c.roll);
        FLeaveWorld w(FRotator(0.0f, 0.0f, c.roll));
        FQVehicleSeat& seat = w.Seat(QVS_Driver, {FVector(-100.0f, 150.0f, 0.0f)});
        w.Vehicle->ChooseStepOutLocation(seat);
        EXPECT_NEAR(seat.m_selectedStepoutLocation.X, -100.0f * c.factor, 1.0f);
        EXPECT_NEAR(seat.m_selectedStepoutLocation.Y, 150.0f * c.factor, 1.0f);
    }
}

TEST(QVehicleLeavingTest, APlaceBehindAWallTheChassisCannotSeeIsRefused)
{
    FLeaveWorld w;
    // a thin wall between the chassis and the first place, low enough for the capsule probe above it
    // to come down beyond it
    w.AddBox(FVector(0.0f, 150.0f, 100.0f), FVector(200.0f, 5.0f, 100.0f));
    // The way from the chassis at Y 0 to the first place at 300 crosses the wall, which stands
    // from 145 to 155; the way to -300 is open. The first place itself is free, so the wall
    // between is what rules it out.
    FQVehicleSeat& seat = w.Seat(QVS_Driver, {FVector(0.0f, 300.0f, 0.0f), FVector(0.0f, -300.0f, 0.0f)});
    w.Vehicle->ChooseStepOutLocation(seat);
    EXPECT_NEAR(seat.m_selectedStepoutLocation.Y, -300.0f, 1.0f);
}

TEST(QVehicleLeavingTest, AllLeaveAtPlacesAroundTheGivenLocation)
{
    FLeaveWorld w;
    w.Seat(QVS_Driver, {FVector(0.0f, 250.0f, 0.0f)});
    // The given location replaces the vehicle's own as the base for the offsets: (1000, 0) plus
    // (0, 250) gives (1000, 250), although the vehicle still stands at the origin.
    w.Vehicle->AllLeaveVehicleAt(FVector(1000.0f, 0.0f, 100.0f));
    EXPECT_NEAR(w.Pawn->GetActorLocation().X, 1000.0f, 1.0f);
    EXPECT_NEAR(w.Pawn->GetActorLocation().Y, 250.0f, 1.0f);
    EXPECT_FALSE(w.Vehicle->HasDriver());
    EXPECT_FALSE(w.Vehicle->m_hasForcedStepOutBase) << "normal placement afterwards";
}

TEST(QVehicleLeavingTest, LeavingGivesThePawnBackOnTheGround)
{
    FLeaveWorld w;
    FQVehicleSeat& seat = w.Seat(QVS_FrontRow_Right, {FVector(0.0f, 250.0f, 0.0f)});
    (void)seat;
    // A null pawn is refused and must not disturb the seat, as the leave right after it has to
    // succeed.
    EXPECT_FALSE(w.Vehicle->LeaveVehicle(nullptr));
    ASSERT_TRUE(w.Vehicle->LeaveVehicle(w.Pawn));
    EXPECT_FALSE(w.Vehicle->LeaveVehicle(w.Pawn)) << "no longer seated";
    EXPECT_EQ(w.Pawn->GetVehicle(), nullptr);
    EXPECT_FALSE(w.Pawn->IsHidden());
    EXPECT_TRUE(w.Pawn->GetActorEnableCollision());
    EXPECT_NEAR(w.Pawn->GetActorLocation().Y, 250.0f, 1.0f);
    // The pawn is put down 2.5 above the floor, so it starts out falling and settles by itself.
    // The checks around this one cover the state that sitting in the vehicle had changed.
    EXPECT_EQ(w.Pawn->GetQMovementComponent()->MovementMode, MOVE_Falling);
    EXPECT_FALSE(w.Pawn->GetQMovementComponent()->m_suspendSimulatedMovement);
    EXPECT_TRUE(w.Pawn->m_useBaseTranslationOffset);
}

TEST(QVehicleLeavingTest, AStepOutPlaceThatIsNoNumberIsNeverUsed)
{
    FLeaveWorld w;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // X is not a number, and negating Y does not repair that, so the mirrored place is as useless
    // as the first and the search has to end at the last shot with a finite location.
    FQVehicleSeat& seat = w.Seat(QVS_Driver, {FVector(nan, 250.0f, 0.0f)});
    FLogCapture log;
    w.Vehicle->ChooseStepOutLocation(seat);
    const FVector at = seat.m_selectedStepoutLocation;
    EXPECT_TRUE(FMath::IsFinite(at.X) && FMath::IsFinite(at.Y) && FMath::IsFinite(at.Z));
    EXPECT_TRUE(log.Contains(LastShot));
}
}  // namespace QVehicleLeavingTest
