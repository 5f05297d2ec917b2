/*
 * Checks how the vehicle's input handlers turn keys and axes into the raw throttle, steering and
 * handbrake values of its movement component, and how the horn, the camera switches and the
 * customization menu answer. FControlsWorld supplies a world with one vehicle, and the tests call
 * a handler and read the result directly; no world tick is needed in between. Held keys and the
 * last axis value live in the vehicle, so the order of calls decides the result and each table row
 * gets a fresh world. One test takes the longer way, from configured keys through the player input
 * and the bindings to the same values.
 */
#include "Components/SkeletalMeshComponent.h"
#include "Engine/World.h"
#include "GameFramework/InputComponent.h"
#include "GUI/HUD/QHUD.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"
#include "Core/Logging/LogCapture.h"
#include "TestUtilities/ProjectInputMappings.h"
#include "Vehicle/QVehicle.h"
#include "Vehicle/QVehicleMovementComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>


// The horn and D-pad events a vehicle's script would take.
class AQControlsTestVehicle : public AQVehicle
{
    DECLARE_CLASS(AQControlsTestVehicle, AQVehicle)
public:
    using Super::Super;
    // The horn events are only counted and the base handlers are not called, so a test sees
    // exactly how often the vehicle raised each one.
    void OnHornPressed() override { ++m_hornPresses; }
    void OnHornReleased(float duration) override { ++m_hornReleases; }
    int32 m_hornPresses = 0;
    int32 m_hornReleases = 0;
};
IMPLEMENT_CLASS(AQControlsTestVehicle, "/Script/RKGameTests", CLASS_None)

namespace QVehicleControlsTest
{
struct FControlsWorld
{
    FControlsWorld()
    {
        World = UWorld::CreateWorld(EWorldType::Game, FString("/Game/Tests/VehicleControls"));
        World->BeginPlay();
        FActorSpawnParameters params;
        params.bNoFail = true;
        const FTransform at(FVector::ZeroVector);
        // The object is always an AQControlsTestVehicle although the member is typed as its base;
        // the static casts in the horn and key tests rely on this.
        Vehicle = Cast<AQVehicle>(World->SpawnActor(AQControlsTestVehicle::StaticClass(), &at, params));
    }
    ~FControlsWorld()
    {
        World->DestroyWorld();
        CollectGarbage();
    }
    // These read what the handlers handed to the movement component, before any movement is
    // simulated from it.
    float Throttle() const { return Vehicle->m_vehicleMovement->RawThrottleInput; }
    float Steering() const { return Vehicle->m_vehicleMovement->RawSteeringInput; }
    bool Handbrake() const { return Vehicle->m_vehicleMovement->bRawHandbrakeInput; }
    UWorld* World = nullptr;
    AQVehicle* Vehicle = nullptr;
};

TEST(QVehicleControlsTest, ForwardAndBackwardInputsGiveTheThrottleBetweenTheMinimumAndTheMaximum)
{
    struct FCase
    {
        const char* name;
        std::function<void(AQVehicle&)> input;
        float throttle;
    };
    // An axis value is spread between a minimum and full throttle: 0.5 gives 0.55, which fits 0.1
    // + 0.5 * 0.9. The backward axis takes positive values and yields negative throttle. Both keys
    // cancel to 0, and a value that is not a number counts as no input.
    const FCase cases[] = {
        {"forward axis 0.5", [](AQVehicle& v) { v.OnMoveForward(0.5f); }, 0.55f},
        {"accelerate key", [](AQVehicle& v) { v.OnMoveForwardPressed(); }, 1.0f},
        {"reverse key", [](AQVehicle& v) { v.OnMoveBackwardPressed(); }, -1.0f},
        {"backward axis 0.5", [](AQVehicle& v) { v.OnMoveBackward(0.5f); }, -0.55f},
        {"both keys", [](AQVehicle& v) { v.OnMoveForwardPressed(); v.OnMoveBackwardPressed(); }, 0.0f},
        {"axis 2 is limited by the movement", [](AQVehicle& v) { v.OnMoveForward(2.0f); }, 1.0f},
        {"the key beats the axis", [](AQVehicle& v) { v.OnMoveForward(0.2f); v.OnMoveForwardPressed(); }, 1.0f},
        {"key released, axis left", [](AQVehicle& v) { v.OnMoveForward(0.5f); v.OnMoveForwardPressed(); v.OnMoveForwardReleased(); }, 0.55f},
        {"no number on the axis", [](AQVehicle& v) { v.OnMoveForward(std::numeric_limits<float>::quiet_NaN()); }, 0.0f},
    };
    for (const FCase& c : cases)
    {
        // A key pressed in one row would still be held in the next, so the vehicle is not shared
        // between rows.
        FControlsWorld w;
        c.input(*w.Vehicle);
        EXPECT_NEAR(w.Throttle(), c.throttle, 1e-5f) << c.name;
    }
}

TEST(QVehicleControlsTest, TurnKeysOverrideTheAxisUntilTheLastOneIsReleased)
{
    struct FCase
    {
        const char* name;
        std::function<void(AQVehicle&)> input;
        float steering;
    };
    // Keys win over the axis for as long as one is held. Letting go of one of two keys does not
    // work the steering out again: it stays 0 although the right key is still down. Axis values
    // that arrive meanwhile are dropped, not stored, so the last row returns to 0.3 and not to
    // -0.8.
    const FCase cases[] = {
        {"axis clamped", [](AQVehicle& v) { v.OnAxisTurn(-3.0f); }, -1.0f},
        {"right key", [](AQVehicle& v) { v.OnTurnRight(); }, 1.0f},
        {"left key", [](AQVehicle& v) { v.OnTurnLeft(); }, -1.0f},
        {"both keys", [](AQVehicle& v) { v.OnTurnLeft(); v.OnTurnRight(); }, 0.0f},
        {"one of both released keeps 0", [](AQVehicle& v) { v.OnTurnLeft(); v.OnTurnRight(); v.OnTurnLeftReleased(); }, 0.0f},
        {"the axis is ignored while a key is held", [](AQVehicle& v) { v.OnAxisTurn(0.3f); v.OnTurnRight(); v.OnAxisTurn(-0.8f); }, 1.0f},
        {"after the last key the stored axis applies",
         [](AQVehicle& v) { v.OnAxisTurn(0.3f); v.OnTurnRight(); v.OnAxisTurn(-0.8f); v.OnTurnRightReleased(); }, 0.3f},
    };
    for (const FCase& c : cases)
    {
        FControlsWorld w;
        c.input(*w.Vehicle);
        EXPECT_NEAR(w.Steering(), c.steering, 1e-5f) << c.name;
    }
}

TEST(QVehicleControlsTest, TheEntryHandbrakeHoldsUntilTheFirstDriveInputAndTheHandbrakeKeyKeepsItsFlag)
{
    FControlsWorld w;
    AQVehicle& v = *w.Vehicle;
    // a fresh driver starts parked (the entry steps do this)
    v.StartDriving();
    v.EngageEntryHandbrake();
    EXPECT_TRUE(v.IsHandbrakeActive());
    EXPECT_TRUE(w.Handbrake());
    v.OnAxisTurn(0.5f);
    EXPECT_TRUE(v.IsHandbrakeActive()) << "steering is no drive input";
    // The call alone counts as a drive input, even with the value 0, so the entry handbrake lets
    // go without any throttle being given.
    v.OnMoveForward(0.0f);
    EXPECT_FALSE(v.IsHandbrakeActive()) << "the first drive input releases it";
    EXPECT_FALSE(w.Handbrake());
    EXPECT_FALSE(v.m_entryHandbrake);

    // the handbrake key alone: released brake, entry flag kept until a drive input
    v.EngageEntryHandbrake();
    v.OnHandbrakePressed();
    v.OnHandbrakeReleased();
    EXPECT_FALSE(v.IsHandbrakeActive());
    EXPECT_FALSE(w.Handbrake());
    EXPECT_TRUE(v.m_entryHandbrake);
    v.OnMoveBackwardPressed();
    EXPECT_FALSE(v.m_entryHandbrake);
    EXPECT_FALSE(v.IsHandbrakeActive()) << "a released handbrake stays released";

    // stopping: neutral inputs, handbrake on
    v.OnMoveForwardPressed();
    v.OnTurnLeft();
    v.StopDriving();
    EXPECT_FLOAT_EQ(w.Throttle(), 0.0f);
    EXPECT_FALSE(v.m_keySteering);
    EXPECT_TRUE(v.IsHandbrakeActive());
    EXPECT_FALSE(v.VehicleMesh->m_bShouldUpdateOverlaps);
}

// The keys of Config/DefaultInput.ini through the engine's input path into the bindings the vehicle
// makes for its driver (the controller's stack stands in with the vehicle's component alone).
TEST(QVehicleControlsTest, TheConfiguredKeysAndAxesReachTheDriversControls)
{
    FControlsWorld w;
    AQControlsTestVehicle& vehicle = *static_cast<AQControlsTestVehicle*>(w.Vehicle);
    UPlayerInput* input = NewObject<UPlayerInput>(w.Vehicle);
    // Without the mappings no key would reach a binding, so the test stops here instead of failing
    // at every check below.
    ASSERT_TRUE(AddProjectInputMappings(*input));
    UInputComponent* component = NewObject<UInputComponent>(w.Vehicle);
    vehicle.SetupPlayerInputComponent(component);
    const TArray<UInputComponent*> stack = {component};
    // InputKey only records the change; the bindings run when the stack is processed. Doing both
    // for each change keeps a press and its release in separate passes, so each one has its own
    // effect.
    auto key = [&](const FKey& k, bool down) {
        input->InputKey(k, down ? IE_Pressed : IE_Released, down ? 1.0f : 0.0f, k.IsGamepadKey());
        input->ProcessInputStack(stack, 1.0f / 60.0f, false);
    };
    key(EKeys::W, true);
    EXPECT_FLOAT_EQ(w.Throttle(), 1.0f) << "accelerate";
    // W is let go before S goes down, because both held together would give 0 instead of -1.
    key(EKeys::W, false);
    key(EKeys::S, true);
    EXPECT_FLOAT_EQ(w.Throttle(), -1.0f) << "brake and reverse";
    key(EKeys::S, false);
    EXPECT_FLOAT_EQ(w.Throttle(), 0.0f);
    key(EKeys::D, true);
    EXPECT_FLOAT_EQ(w.Steering(), 1.0f);
    key(EKeys::A, true);
    EXPECT_FLOAT_EQ(w.Steering(), 0.0f) << "both turn keys";
    key(EKeys::D, false);
    key(EKeys::A, false);
    key(EKeys::SpaceBar, true);
    EXPECT_TRUE(w.Handbrake());
    key(EKeys::SpaceBar, false);
    EXPECT_FALSE(w.Handbrake());
    key(EKeys::H, true);
    key(EKeys::H, false);
    EXPECT_EQ(vehicle.m_hornPresses, 1);
    EXPECT_EQ(vehicle.m_hornReleases, 1);
    // C is pressed and never released: the switch to the first person camera happens on the press,
    // while looking back lasts only as long as X is held.
    key(EKeys::C, true);
    EXPECT_TRUE(vehicle.m_firstPersonCamera) << "camera switch";
    key(EKeys::X, true);
    EXPECT_TRUE(vehicle.m_lookBack);
    key(EKeys::X, false);
    EXPECT_FALSE(vehicle.m_lookBack);
    // the trigger axis: half pressed gives the throttle between the minimum and the maximum
    input->InputAxis(EKeys::Gamepad_RightTriggerAxis, 0.5f, 1.0f / 60.0f, 1, true);
    input->ProcessInputStack(stack, 1.0f / 60.0f, false);
    EXPECT_NEAR(w.Throttle(), 0.55f, 1e-5f);
    input->InputAxis(EKeys::Gamepad_LeftX, -0.25f, 1.0f / 60.0f, 1, true);
    input->ProcessInputStack(stack, 1.0f / 60.0f, false);
    // The stick value arrives unchanged; unlike the throttle, steering has no minimum mixed in.
    EXPECT_FLOAT_EQ(w.Steering(), -0.25f);
}

// The HUD's screen stands in for the customisation menu (nothing is drawn here).
TEST(QVehicleControlsTest, TheCustomizationMenuOpensOnceForAPlayerWithAHudAndCloses)
{
    FControlsWorld w;
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPlayerController* player = w.World->SpawnActor<AQPlayerController>(AQPlayerController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_NE(player, nullptr);
    // Without a HUD there is nowhere to put the menu, so opening and closing both report failure,
    // and asking about no player at all gives false.
    EXPECT_FALSE(w.Vehicle->OpenCustomizationMenu(player)) << "no HUD";
    EXPECT_FALSE(w.Vehicle->CloseCustomizationMenu(player));
    EXPECT_FALSE(w.Vehicle->IsCustomizationMenuOpen(nullptr));
    // The implementation is called directly, so the HUD exists at once and no remote call has to
    // travel first.
    player->ClientSetHUD_Implementation(AQHUD::StaticClass());
    AQHUD* hud = player->GetQHUD();
    ASSERT_NE(hud, nullptr);
    FLogCapture log;
    ASSERT_TRUE(w.Vehicle->OpenCustomizationMenu(player));
    EXPECT_TRUE(w.Vehicle->IsCustomizationMenuOpen(player));
    // The shared pointer keeps the screen alive after the HUD lets go of it, so its visibility can
    // still be checked once the menu is closed.
    const TSharedPtr<SQHUDWidget_VehicleCustomization> screen = hud->GetVehicleCustomizationScreen();
    ASSERT_TRUE(screen.IsValid());
    EXPECT_EQ(screen->GetVehicle(), w.Vehicle);
    EXPECT_EQ(screen->GetPlayer(), player);
    // Each refused attempt logs one line, which gives the count of 2, and must not replace the
    // screen that is already showing.
    for (int32 attempt = 0; attempt < 2; ++attempt) EXPECT_FALSE(w.Vehicle->OpenCustomizationMenu(player));
    EXPECT_EQ(log.Count("AQVehicle::OpenCustomizationMenu. Another vehicle customization menu is already open.", "LogQInventory"), 2);
    EXPECT_EQ(hud->GetVehicleCustomizationScreen(), screen) << "the first screen stays";
    EXPECT_TRUE(w.Vehicle->CloseCustomizationMenu(player));
    EXPECT_FALSE(w.Vehicle->IsCustomizationMenuOpen(player));
    EXPECT_FALSE(hud->GetVehicleCustomizationScreen().IsValid());
    EXPECT_FALSE(screen->IsVisible());
    // With a HUD present, closing succeeds even if nothing is open, so a caller need not check
    // first.
    EXPECT_TRUE(w.Vehicle->CloseCustomizationMenu(player)) << "closing a closed menu";
}

// A listen server's driver leaving with the horn held: the horn lets go.
TEST(QVehicleControlsTest, ALeavingDriversHeldHornLetsGo)
{
    FControlsWorld w;
    AQControlsTestVehicle& vehicle = *static_cast<AQControlsTestVehicle*>(w.Vehicle);
    vehicle.OnHornKeyPressed();
    // Leaving ends the held state along with the sound of the horn, which is why the second call
    // raises no further release.
    vehicle.ReleaseHornOnLeave();
    EXPECT_EQ(vehicle.m_hornReleases, 1);
    vehicle.ReleaseHornOnLeave();
    EXPECT_EQ(vehicle.m_hornReleases, 1) << "nothing held, nothing let go";
}
}  // namespace QVehicleControlsTest
