/*
 * Exercises the vehicle movement component on its own, with no world, vehicle actor or driver
 * around it. MakeMovement fills the wheel setups and builds the wheels, and the tests start from
 * its result. They then write the component's public fields or call its functions directly, the
 * server's update handler included, and read back the fields, the replicated state and the
 * captured log. The subjects are derived bone names, top speed by gear, stopping and resuming,
 * refused updates, and when wheels are built anew.
 */
#include "Core/Logging/LogCapture.h"
#include "Vehicle/QVehicleMovementComponent.h"
#include "Vehicles/VehicleWheel.h"

#include <gtest/gtest.h>

#include <cmath>

// Its radius of 45 differs from the 30 of the plain wheel class, so ShapeRadius tells which class
// a wheel was built from.
class UQTestBigWheel : public UVehicleWheel
{
    DECLARE_CLASS(UQTestBigWheel, UVehicleWheel)
public:
    explicit UQTestBigWheel(const FObjectInitializer& init) : Super(init) { ShapeRadius = 45.0f; }
};
IMPLEMENT_CLASS(UQTestBigWheel, "/Script/RKGameTests", CLASS_None)

namespace QVehicleMovementComponentTest
{
// The setups must be added before RecreateWheels, because the wheels are built from them. An empty
// list is allowed and gives a component without wheels.
UQVehicleMovementComponent* MakeMovement(std::initializer_list<const char*> bones)
{
    UQVehicleMovementComponent* movement = NewObject<UQVehicleMovementComponent>(GetTransientPackage());
    for (const char* bone : bones)
    {
        FWheelSetup setup;
        setup.WheelClass = UVehicleWheel::StaticClass();
        setup.BoneName = FName(bone);
        movement->WheelSetups.Add(setup);
    }
    movement->RecreateWheels();
    movement->MaxEngineRPM = movement->EngineSetup.MaxRPM;
    return movement;
}
}

using namespace QVehicleMovementComponentTest;

// CompleteAdditionalWheelSetups stands in for the component's registration, which runs it.
TEST(QVehicleMovementComponentTest, ExtraWheelBonesDeriveFromTheWheelBoneUnlessSet)
{
    // The four names cover a plain match, a match in other letter case inside a longer name, no
    // match, and two matches. "rr_WHEEL_b" becomes "rr_Rot_b", "Axle" stays itself and
    // "WheelWheel" becomes "RotRot".
    UQVehicleMovementComponent* movement = MakeMovement({"FL_Wheel", "rr_WHEEL_b", "Axle", "WheelWheel"});
    // The preset sets just the rotation bone of entry 0. That name must survive, while the
    // particle bone left unset is still derived from "FL_Wheel". The call also adds the three
    // entries missing for the other wheels.
    FQAdditionalWheelSetup preset;
    preset.m_wheelRotationBoneName = FName("Spin");
    movement->m_additionalWheelSetups.Add(preset);
    movement->CompleteAdditionalWheelSetups();
    struct FCase
    {
        const char* Rot;
        const char* Fx;
    };
    const FCase expected[] = {{"Spin", "FL_Fx"}, {"rr_Rot_b", "rr_Fx_b"}, {"Axle", "Axle"}, {"RotRot", "FxFx"}};
    ASSERT_EQ(movement->m_additionalWheelSetups.Num(), 4);
    for (int32 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(movement->m_additionalWheelSetups[i].m_wheelRotationBoneName, FName(expected[i].Rot)) << i;
        EXPECT_EQ(movement->m_additionalWheelSetups[i].m_particleEffectBoneName, FName(expected[i].Fx)) << i;
    }
    // entries beyond the wheel setups stay as they are
    movement->m_additionalWheelSetups.AddDefaulted();
    // Now there are five entries for four wheels, so entry 4 has no wheel bone to derive a name
    // from.
    movement->CompleteAdditionalWheelSetups();
    EXPECT_TRUE(movement->m_additionalWheelSetups[4].m_wheelRotationBoneName.IsNone());
}

TEST(QVehicleMovementComponentTest, TopSpeedOfAGearFollowsMaxRPMRatioAndWheelRadius)
{
    UQVehicleMovementComponent* movement = MakeMovement({"FL_Wheel"});
    movement->MaxEngineRPM = 6000.0f;
    // 30 is the radius of the default wheel class, which gives about 188.5 units a turn.
    const float circumference = 2.0f * PI * 30.0f;
    struct FCase
    {
        int32 Gear;
        float Ratio;
    };
    // gear 0 uses the last forward gear, negative gears the reverse ratio
    for (const FCase& c : {FCase{1, 4.25f}, FCase{2, 2.52f}, FCase{5, 1.0f}, FCase{0, 1.0f}, FCase{-1, -4.0f}})
    {
        // 6000 RPM is 100 turns a second. In gear 1 the wheel makes 100 / (4.25 * 4.1) = 5.74
        // turns, so the speed is about 1082 units a second. The negative reverse ratio gives a
        // negative speed, about -1149.
        EXPECT_NEAR(movement->GetMaxSpeedForGear(c.Gear), 6000.0f / 60.0f / (c.Ratio * 4.1f) * circumference, 0.01f) << c.Gear;
    }
    // without wheels the circumference is 1
    UQVehicleMovementComponent* bare = MakeMovement({});
    bare->MaxEngineRPM = 6000.0f;
    EXPECT_NEAR(bare->GetMaxSpeedForGear(1), 6000.0f / 60.0f / (4.25f * 4.1f), 1e-3f);
}

TEST(QVehicleMovementComponentTest, StoppedVehicleIgnoresLateInputAndResumeReleasesOnlyTheBrakes)
{
    UQVehicleMovementComponent* movement = MakeMovement({"FL_Wheel"});
    // Both the raw inputs, through the setters, and the processed fields start above zero, so the
    // zeros read later must come from the stop.
    movement->SetSteeringInput(0.7f);
    movement->SetThrottleInput(0.9f);
    movement->SteeringInput = 0.7f;
    movement->ThrottleInput = 0.9f;
    movement->StopVehicle();
    EXPECT_TRUE(movement->IsVehicleStopped());
    // the driver's client reports after he left: nothing changes
    FLogCapture log;
    movement->ServerUpdateState_Implementation(0.5f, 1.0f, 0.0f, 0.0f, 2);
    // This is a reference, so the checks after ResumeVehicle read the state as it is then, not a
    // copy taken while stopped.
    const FReplicatedVehicleState& state = movement->ReplicatedState;
    EXPECT_EQ(state.SteeringInput, 0.0f);
    EXPECT_EQ(movement->SteeringInput, 0.0f);
    EXPECT_EQ(state.ThrottleInput, 0.0f);
    EXPECT_EQ(movement->ThrottleInput, 0.0f);
    EXPECT_EQ(state.BrakeInput, 1.0f);
    EXPECT_EQ(movement->BrakeInput, 1.0f);
    EXPECT_EQ(state.HandbrakeInput, 1.0f);
    EXPECT_EQ(movement->HandbrakeInput, 1.0f);
    EXPECT_FALSE(log.Contains("Rejected RPC"));  // ignored, not refused

    movement->ResumeVehicle();
    EXPECT_FALSE(movement->IsVehicleStopped());
    EXPECT_EQ(state.BrakeInput, 0.0f);
    EXPECT_EQ(state.HandbrakeInput, 0.0f);
    EXPECT_EQ(movement->HandbrakeInput, 0.0f);
    EXPECT_EQ(state.SteeringInput, 0.0f);
    EXPECT_EQ(state.ThrottleInput, 0.0f);
    // The raw throttle of 0.9 from before the stop must not come back, or the vehicle would drive
    // off on resuming.
    EXPECT_EQ(movement->GetThrottleInput(), 0.0f);
}

TEST(QVehicleMovementComponentTest, UpdatesFromNoDriverAreRefused)
{
    UQVehicleMovementComponent* movement = MakeMovement({"FL_Wheel"});
    // Resuming first rules out the stopped state as the reason the update has no effect. What
    // remains is the missing driver, and that case is logged, unlike a late update to a stopped
    // vehicle.
    movement->ResumeVehicle();
    FLogCapture log;
    movement->ServerUpdateState_Implementation(0.5f, 1.0f, 0.0f, 0.0f, 1);
    EXPECT_TRUE(log.Contains("the vehicle has no driver"));
    EXPECT_EQ(movement->ReplicatedState.ThrottleInput, 0.0f);
}

TEST(QVehicleMovementComponentTest, SetWheelClassesRebuildsOnlyOnAChange)
{
    UQVehicleMovementComponent* movement = MakeMovement({"FL_Wheel", "FR_Wheel", "RL_Wheel"});
    // Keeping the wheel's address shows a rebuild that the counter might miss: the same object
    // must still be there after calls that change nothing.
    UVehicleWheel* first = movement->Wheels[0];
    movement->SetWheelClasses({UVehicleWheel::StaticClass(), UVehicleWheel::StaticClass(), UVehicleWheel::StaticClass()});
    movement->SetWheelClasses({});
    // Neither a list equal to the present classes nor an empty one counts as a change. The build
    // in MakeMovement is not counted either.
    EXPECT_EQ(movement->GetWheelRebuildCount(), 0);
    EXPECT_EQ(movement->Wheels[0], first);

    // fewer classes than setups change only the first ones
    movement->SetWheelClasses({UQTestBigWheel::StaticClass()});
    EXPECT_EQ(movement->GetWheelRebuildCount(), 1);
    ASSERT_EQ(movement->Wheels.Num(), 3);
    EXPECT_EQ(movement->WheelSetups[0].WheelClass.Get(), UQTestBigWheel::StaticClass());
    EXPECT_EQ(movement->WheelSetups[2].WheelClass.Get(), UVehicleWheel::StaticClass());
    // The class in the setup alone does not prove a rebuild. The radius of 45 shows that wheel 0
    // was really made from the new class, while wheel 1 keeps 30.
    EXPECT_FLOAT_EQ(movement->Wheels[0]->ShapeRadius, 45.0f);
    EXPECT_FLOAT_EQ(movement->Wheels[1]->ShapeRadius, 30.0f);
}
