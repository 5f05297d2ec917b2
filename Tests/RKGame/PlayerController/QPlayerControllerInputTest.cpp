// The player controller's input: the binding table in its order with its exact names, handlers that
// are not there yet skipped with one warning, the cheat manager's keys; a standalone player whose keys
// walk, sprint, jump and crouch the pawn under the control restrictions, with the stick's walk speed,
// the crouch's camera pitch limit and the turn-speed factors; and the server calls that repeat the
// toggles on the server, refused for a dead or restricted player and beyond their rate.
#include "Audio/QVoiceEventManager.h"
#include "Camera/QPlayerCamera.h"
#include "Core/Logging/LogCapture.h"
#include "CoreUObject/GarbageCollection.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "Engine/WorldSettings.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/PlayerInput.h"
#include "Input/QPlayerInput.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/Component/QStaminaComponent.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QCheatManager.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "RKGameModule.h"
#include "TestUtilities/TestGeometry.h"
#include "Trait/QTrait_Interaction.h"

#include "GameFramework/InputSettings.h"

#include <gtest/gtest.h>

#include <limits>

// A controller that can be made to set up without the game's player input.
class AQInputTestController : public AQPlayerController
{
    DECLARE_CLASS(AQInputTestController, AQPlayerController)

public:
    using Super::Super;
    UClass* GetGamePlayerInputClass() const override { return m_useGameInput ? Super::GetGamePlayerInputClass() : nullptr; }
    bool m_useGameInput = true;
};
IMPLEMENT_CLASS(AQInputTestController, "/Script/RKGameTests", CLASS_None)

namespace
{
const FName InputTestHolder("InputTest");

// The table as the controller binds it: "action|event|handler", in binding order.
const char* const ExpectedInputActionRows[] = {
    "Toggle sprint|0|ToggleSprint",
    "HoldRelease sprint|6|HoldReleaseSprint",
    "Do Jump|0|DoJump",
    "Do Jump|1|EndJumpInput",
    "Toggle crouch|0|ToggleCrouch",
    "Do Kick|0|DoKickAttack",
    "Start Aiming|0|StartAiming",
    "Stop Aiming|1|StopAiming",
    "Start primary fire|0|StartPrimaryFire",
    "Stop primary fire|1|StopPrimaryFire",
    "Start secondary fire|0|StartSecondaryFire",
    "Stop secondary fire|1|StopSecondaryFire",
    "Reload|0|Reload",
    "Interact or Reload|0|ReloadButtonPressed",
    "Interact or Reload|1|ReloadIfNotInteracting",
    "Next weapon switch|0|ActivateEquipSlotNext",
    "Previous weapon switch|0|ActivateEquipSlotPrev",
    "Quick weapon switch|0|ActivateLastActiveInventoryActor",
    "Equip Drugs|0|DrugsPressed",
    "Equip Drugs|1|DrugsReleased",
    "Activate Health|5|ActivateHealth",
    "Inventory Down|0|OnInventoryPressedDown",
    "Inventory Up|0|OnInventoryPressedUp",
    "Inventory Right|0|OnInventoryPressedRight",
    "Inventory Left|0|OnInventoryPressedLeft",
    "Inventory Down|1|OnInventoryReleasedDown",
    "Inventory Up|1|OnInventoryReleasedUp",
    "Inventory Right|1|OnInventoryReleasedRight",
    "Inventory Left|1|OnInventoryReleasedLeft",
    "Quick Loot|5|HandleQuickLootInput",
    "Quick Loot|1|HandleQuickLootReleased",
    "Equip Item 1|0|EquipFirstSlotItem",
    "Equip Item 2|0|EquipSecondSlotItem",
    "Equip Item 3|0|EquipThirdSlotItem",
    "Equip Item 4|0|EquipFourthSlotItem",
    "Make Noise/Communicate|0|CommunicateOrMakeNoise_Pressed",
    "Make Noise/Communicate|5|CommunicateOrMakeNoise_Hold",
    "Make Noise/Communicate|1|CommunicateOrMakeNoise_Released",
    "Respawn|0|DoRespawn",
    "Toggle Scaleform HUD|0|ToggleScaleformHUD",
    "Toggle Slate HUD|0|ToggleSlateHUD",
    "Toggle Debug HUD|0|ToggleDebugHUD",
    "Trace AI Debug|0|TraceAIDebug",
    "Debug AI Cover|0|DebugAICover",
    "Trace AI Log|0|RequestAILogData",
    "Toggle AI Debug|0|ToggleAIDebug",
    "Toggle Quests Menu|0|ToggleQuestHUD",
    "Toggle Skills Menu|0|ToggleSkillsHUD",
    "Toggle Inventory Menu|0|ToggleInventoryHUD",
    "Toggle Map Menu|0|ToggleMapHUD",
    "Toggle Team Menu|0|ToggleTeamBrowserHUD",
    "Toggle Crafting Menu|0|ToggleCraftingHUD",
    "Toggle Fury Skill|0|HandleFuryInputPressed",
    "Toggle Fury Skill|1|HandleFuryInputReleased",
    "Toggle Fury Skill|5|HandleFuryInputHeld",
    "Toggle Menu|0|ToggleIngameMenu",
    "Toggle OptionsMenu|0|ToggleOptionsMenu",
    "Close OptionsMenu|0|CloseOptionsMenu",
    "Return to MainMenu from Options|0|GoToMainMenuFromOptions",
    "Quit Game from Options|0|QuitFromOptions",
    "Toggle Flash Light|0|ToggleFlashLight",
    "Confirm UI Interaction|5|OnConfirmUiInteractionPressed",
    "Confirm UI Interaction|6|OnConfirmUiInteractionReleased",
    "Skip Movie|0|OnSkipMovie",
    "Toggle Debug Quest HUD|0|ToggleDebugQuestHUD",
    "Toggle Session Browser|0|ToggleSessionBrowserHUD",
};
const char* const ExpectedCheatRows[] = {
    "Debug_Slomo1|0|Slomo1", "Debug_Slomo2|0|Slomo2", "Debug_Slomo3|0|Slomo3", "Debug_Slomo4|0|Slomo4",
    "Debug_Slomo5|0|Slomo5", "Debug_Slomo5|0|Slomo6", "Debug_Hero|0|Hero", "Debug_ZombiefyAI|0|TurnAILookingAtIntoZombie",
    "Debug_AIOverlays|0|ToggleAIOverlays", "Debug_AIIgnorePlayers|0|ToggleAIIgnorePlayers", "Debug_God|0|God",
};
const char* const ExpectedDebugHUDRows[] = {
    "Toggle Debug Collectibles HUD|0|ToggleDebugCollectiblesHUD",
    "Toggle Debug Achievements HUD|0|ToggleDebugAchievementsHUD",
    "Toggle Debug Challenges HUD|0|ToggleDebugChallengesHUD",
    "Toggle Debug Inventory|0|ToggleDebugInventoryHUD",
};

FString InputRowHandler(const FString& row)
{
    TArray<FString> parts;
    row.ParseIntoArray(parts, "|", false);
    return parts.Num() == 3 ? parts[2] : FString();
}

// The rows whose handler the object has: those the set-up binds.
void AppendPresentRows(TArray<FString>& out, const UObject& owner, const char* const* rows, int32 count)
{
    for (int32 i = 0; i < count; ++i)
    {
        if (owner.FindFunction(FName(*InputRowHandler(rows[i])))) out.Add(rows[i]);
    }
}

TArray<FString> BoundActionRows(UInputComponent& input)
{
    TArray<FString> rows;
    for (int32 i = 0; i < input.GetNumActionBindings(); ++i)
    {
        const FInputActionBinding& binding = input.GetActionBinding(i);
        rows.Add(FString::Printf("%s|%d|%s", *binding.ActionName.ToString(), static_cast<int32>(binding.KeyEvent),
                                 *binding.ActionDelegate.GetFunctionName().ToString()));
    }
    return rows;
}

UCurveFloat* MakeInputTestCurve(std::initializer_list<std::pair<float, float>> keys)
{
    UCurveFloat* curve = NewObject<UCurveFloat>(GetTransientPackage(), MakeUniqueObjectName(GetTransientPackage(), UCurveFloat::StaticClass(), FName("InputCurve")));
    for (const auto& [time, value] : keys) curve->FloatCurve.AddKey(time, value);
    return curve;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// a standalone game's own player

class QPlayerControllerInputLocalTest : public ::testing::Test
{
protected:
    static constexpr float Frame = 0.05f;

    void SetUp() override
    {
        LogQPlayerController.SetVerbosity(ELogVerbosity::Log);
        // no key is mapped here, whatever an earlier test of the process read into the project's settings
        UInputSettings* settings = UInputSettings::GetInputSettings();
        m_savedActions = settings->ActionMappings;
        m_savedAxes = settings->AxisMappings;
        settings->ActionMappings.Reset();
        settings->AxisMappings.Reset();
        m_world = UWorld::CreateWorld(EWorldType::Game, "/Game/Tests/ControllerInputMap");
        m_world->SetNetMode(NM_Standalone);
        AddTestFloor(*m_world->PersistentLevel);
    }
    void TearDown() override
    {
        if (m_curve) m_curve->RemoveFromRoot();
        m_world->DestroyWorld();
        CollectGarbage();
        LogQPlayerController.ResetVerbosity();
        UInputSettings::GetInputSettings()->ActionMappings = m_savedActions;
        UInputSettings::GetInputSettings()->AxisMappings = m_savedAxes;
    }
    TArray<FInputActionKeyMapping> m_savedActions;
    TArray<FInputAxisKeyMapping> m_savedAxes;
    // The controller with its input set up (the game's input unless told otherwise).
    AQInputTestController* StartController(bool useGameInput = true)
    {
        FActorSpawnParameters params;
        params.bDeferConstruction = false;
        m_controller = m_world->SpawnActor<AQInputTestController>(AQInputTestController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        if (!m_controller) return nullptr;
        m_controller->m_useGameInput = useGameInput;
        m_controller->SetAsLocalPlayerController();
        m_controller->InitInputSystem();
        return m_controller;
    }
    // The controller and a player pawn standing on the floor, with keys for moving and the toggles.
    void StartPlayer()
    {
        ASSERT_NE(StartController(), nullptr);
        FActorSpawnParameters params;
        params.bNoFail = true;
        m_pawn = m_world->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(0.0f, 0.0f, 0.0f), FRotator::ZeroRotator, params);
        ASSERT_NE(m_pawn, nullptr);
        m_controller->Possess(m_pawn);
        m_controller->SetControlRotation(FRotator::ZeroRotator);
        UPlayerInput* input = m_controller->PlayerInput;
        input->AddAxisMapping(FInputAxisKeyMapping("MoveForward", EKeys::W, 1.0f));
        input->AddAxisMapping(FInputAxisKeyMapping("MoveRight", EKeys::D, 1.0f));
        input->AddActionMapping(FInputActionKeyMapping("Toggle sprint", EKeys::LeftShift));
        input->AddActionMapping(FInputActionKeyMapping("Do Jump", EKeys::SpaceBar));
        input->AddActionMapping(FInputActionKeyMapping("Toggle crouch", EKeys::C));
        TickFrames(20);  // lands
        ASSERT_TRUE(Movement()->IsMovingOnGround());
    }
    void TickFrames(int32 frames)
    {
        for (int32 i = 0; i < frames; ++i) m_world->Tick(LEVELTICK_All, Frame);
    }
    void Tap(FKey key)
    {
        m_controller->InputKey(key, IE_Pressed, 1.0f, false);
        m_controller->InputKey(key, IE_Released, 0.0f, false);
        TickFrames(1);
    }
    UQMovementComp_Character* Movement() const { return m_pawn->GetQMovementComponent(); }
    void UseCurve(std::initializer_list<std::pair<float, float>> keys)
    {
        m_curve = MakeInputTestCurve(keys);
        m_curve->AddToRoot();
        m_controller->m_walkSpeedCurve = m_curve;
    }

    FLogCapture m_log;
    UWorld* m_world = nullptr;
    AQInputTestController* m_controller = nullptr;
    AQPawnPlayer* m_pawn = nullptr;
    UCurveFloat* m_curve = nullptr;
};

TEST_F(QPlayerControllerInputLocalTest, TheTableIsBoundInItsOrderWithItsNamesAndMissingHandlersAreSkippedWithOneWarning)
{
    ASSERT_NE(StartController(), nullptr);
    ASSERT_NE(m_controller->InputComponent, nullptr);
    EXPECT_TRUE(m_controller->PlayerInput->IsA(UQPlayerInput::StaticClass()));

    TArray<FString> expected;
    AppendPresentRows(expected, *m_controller, ExpectedInputActionRows, static_cast<int32>(ARRAY_COUNT(ExpectedInputActionRows)));
    AppendPresentRows(expected, *m_controller, ExpectedDebugHUDRows, static_cast<int32>(ARRAY_COUNT(ExpectedDebugHUDRows)));
    EXPECT_EQ(BoundActionRows(*m_controller->InputComponent), expected);
    // this controller's own handlers are all there
    for (const char* own : {"ToggleSprint", "HoldReleaseSprint", "DoJump", "EndJumpInput", "ToggleCrouch", "DoRespawn", "StopPrimaryFire"})
    {
        EXPECT_TRUE(expected.ContainsByPredicate([own](const FString& row) { return InputRowHandler(row) == own; })) << own;
    }

    // the axes: both move axes let their keys through, the look axes take them
    const TArray<FInputAxisBinding>& axes = m_controller->InputComponent->AxisBindings;
    ASSERT_EQ(axes.Num(), 4);
    const struct
    {
        const char* m_axis;
        const char* m_handler;
        bool m_consumes;
    } axisCases[] = {{"MoveForward", "AddMoveForwardInput", false}, {"MoveRight", "AddMoveRightInput", false}, {"Turn", "AddYawInput", true},
                     {"LookUp", "AddPitchInput", true}};
    for (int32 i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(axisCases[i].m_axis);
        EXPECT_EQ(axes[i].AxisName, FName(axisCases[i].m_axis));
        EXPECT_EQ(axes[i].AxisDelegate.GetFunctionName(), FName(axisCases[i].m_handler));
        EXPECT_EQ(axes[i].bConsumeInput, axisCases[i].m_consumes);
    }

    // every handler the controller lacks: one warning naming it
    int32 missing = 0;
    for (const char* row : ExpectedInputActionRows)
    {
        const FString handler = InputRowHandler(row);
        if (m_controller->FindFunction(FName(*handler))) continue;
        ++missing;
        EXPECT_EQ(m_log.Count(FString::Printf("has no input handler %s for", *handler)), 1) << *handler;
    }
    EXPECT_GT(missing, 0);  // the combat and menu handlers join later
    // no key is mapped in this world: said once, and the set-up goes on
    EXPECT_EQ(m_log.Count("AQPlayerController::InitInputSystem: no key is mapped to"), 1);
    EXPECT_TRUE(m_log.Contains("Toggle sprint", "LogQPlayerController", ELogVerbosity::Log));

    // a second set-up binds the same table once, not twice
    m_controller->InitInputSystem();
    EXPECT_EQ(BoundActionRows(*m_controller->InputComponent), expected);
    EXPECT_EQ(m_controller->InputComponent->AxisBindings.Num(), 4);
}

TEST_F(QPlayerControllerInputLocalTest, TheCheatManagersKeysComeBetweenTheTableAndTheDebugHUDToggles)
{
    ASSERT_NE(StartController(), nullptr);
    m_controller->AddCheats(true);
    ASSERT_NE(Cast<UQCheatManager>(m_controller->CheatManager), nullptr);
    m_controller->InitInputSystem();

    TArray<FString> expected;
    AppendPresentRows(expected, *m_controller, ExpectedInputActionRows, static_cast<int32>(ARRAY_COUNT(ExpectedInputActionRows)));
    AppendPresentRows(expected, *m_controller->CheatManager, ExpectedCheatRows, static_cast<int32>(ARRAY_COUNT(ExpectedCheatRows)));
    AppendPresentRows(expected, *m_controller, ExpectedDebugHUDRows, static_cast<int32>(ARRAY_COUNT(ExpectedDebugHUDRows)));
    const TArray<FString> bound = BoundActionRows(*m_controller->InputComponent);
    EXPECT_EQ(bound, expected);
    // the slow-motion keys and the engine's god mode are there now; the fifth key binds two steps
    for (const char* row : {"Debug_Slomo1|0|Slomo1", "Debug_Slomo5|0|Slomo5", "Debug_Slomo5|0|Slomo6", "Debug_God|0|God"})
    {
        EXPECT_TRUE(bound.Contains(row)) << row;
    }
    // the steps set the world's time dilation
    UQCheatManager* cheats = Cast<UQCheatManager>(m_controller->CheatManager);
    const struct
    {
        void (UQCheatManager::*m_step)();
        float m_dilation;
    } steps[] = {{&UQCheatManager::Slomo1, 0.01f}, {&UQCheatManager::Slomo2, 0.1f}, {&UQCheatManager::Slomo3, 0.5f},
                 {&UQCheatManager::Slomo4, 1.0f},  {&UQCheatManager::Slomo5, 2.0f}, {&UQCheatManager::Slomo6, 4.0f}};
    for (const auto& step : steps)
    {
        (cheats->*step.m_step)();
        EXPECT_FLOAT_EQ(m_world->GetWorldSettings()->TimeDilation, step.m_dilation);
    }
}

TEST_F(QPlayerControllerInputLocalTest, WithoutTheGameInputTheEnginesIsUsedAndTheTurnSpeedFactorsAreNotThere)
{
    ASSERT_NE(StartController(false), nullptr);
    EXPECT_EQ(m_controller->PlayerInput->GetClass(), UPlayerInput::StaticClass());
    float yaw = 7.0f;
    float pitch = 7.0f;
    EXPECT_FALSE(m_controller->GetPlayerTurnSpeedModifiers(yaw, pitch));
    EXPECT_FLOAT_EQ(yaw, 7.0f);
    EXPECT_FLOAT_EQ(pitch, 7.0f);
    m_controller->SetPlayerTurnSpeedModifiers(2.0f, 3.0f);  // nowhere to keep them: nothing happens
    EXPECT_FALSE(m_controller->GetPlayerTurnSpeedModifiers(yaw, pitch));
}

TEST_F(QPlayerControllerInputLocalTest, TheTurnSpeedFactorsScaleTheFramesLookInputAndRestartsResetThem)
{
    ASSERT_NE(StartController(), nullptr);
    m_controller->SetPlayerTurnSpeedModifiers(2.0f, 0.5f);
    float yaw = 0.0f;
    float pitch = 0.0f;
    ASSERT_TRUE(m_controller->GetPlayerTurnSpeedModifiers(yaw, pitch));
    EXPECT_FLOAT_EQ(yaw, 2.0f);
    EXPECT_FLOAT_EQ(pitch, 0.5f);

    m_controller->AddYawInput(10.0f);
    m_controller->AddPitchInput(4.0f);
    m_controller->PostProcessInput(Frame, false);
    EXPECT_FLOAT_EQ(m_controller->RotationInput.Yaw, 20.0f);
    EXPECT_FLOAT_EQ(m_controller->RotationInput.Pitch, 2.0f);

    // ignored look input is dropped before the factors apply
    m_controller->SetIgnoreLookInput(true);
    m_controller->RotationInput = FRotator(5.0f, 5.0f, 0.0f);
    m_controller->PostProcessInput(Frame, false);
    EXPECT_TRUE(m_controller->RotationInput.IsZero());
    m_controller->SetIgnoreLookInput(false);

    // a factor that is not a number falls back to 1
    m_controller->SetPlayerTurnSpeedModifiers(std::numeric_limits<float>::quiet_NaN(), 3.0f);
    ASSERT_TRUE(m_controller->GetPlayerTurnSpeedModifiers(yaw, pitch));
    EXPECT_FLOAT_EQ(yaw, 1.0f);
    EXPECT_FLOAT_EQ(pitch, 3.0f);

    // the owning side's restart and acknowledgement start from 1 again
    m_controller->AcknowledgePossession(nullptr);
    ASSERT_TRUE(m_controller->GetPlayerTurnSpeedModifiers(yaw, pitch));
    EXPECT_FLOAT_EQ(yaw, 1.0f);
    EXPECT_FLOAT_EQ(pitch, 1.0f);
}

TEST_F(QPlayerControllerInputLocalTest, TheInputNotificationsRestartTheIdleTimerAndReportADeviceChangeOnce)
{
    StartPlayer();
    m_controller->InitInputSystem();  // bound once, however often the input is set up (a change below is reported once)
    auto* input = Cast<UQPlayerInput>(m_controller->PlayerInput);
    ASSERT_NE(input, nullptr);

    TArray<bool> reported;
    m_controller->OnLastInputMethodChanged.AddLambda([&reported](bool isGamepad) { reported.Add(isGamepad); });
    input->OnInputMethodChanged.Broadcast(false);  // unchanged: nothing
    input->OnInputMethodChanged.Broadcast(true);
    input->OnInputMethodChanged.Broadcast(true);
    input->OnInputMethodChanged.Broadcast(false);
    EXPECT_EQ(reported, (TArray<bool>{true, false}));
    EXPECT_FALSE(m_controller->WasLastInputGamepad());

    UQVoiceEventManager* voice = m_controller->m_voiceEventManager;
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->GetOwningPawn(), m_pawn);
    voice->m_playerIdleTimeForVoiceEvent = 5.0f;
    input->OnAnyInput.Broadcast();
    EXPECT_NEAR(voice->GetIdleTimeRemaining(), 5.0f, 1e-3f);
    TickFrames(20);  // a second
    EXPECT_NEAR(voice->GetIdleTimeRemaining(), 4.0f, 0.06f);
    input->OnAnyInput.Broadcast();
    EXPECT_NEAR(voice->GetIdleTimeRemaining(), 5.0f, 1e-3f);
}

TEST_F(QPlayerControllerInputLocalTest, TheNotificationsAreNotBoundOnADedicatedServer)
{
    m_world->SetNetMode(NM_DedicatedServer);
    FActorSpawnParameters params;
    m_controller = m_world->SpawnActor<AQInputTestController>(AQInputTestController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_NE(m_controller, nullptr);
    m_controller->InitInputSystem();
    const UQPlayerInput* input = Cast<UQPlayerInput>(m_controller->PlayerInput);
    ASSERT_NE(input, nullptr);
    EXPECT_FALSE(input->OnAnyInput.IsBoundToObject(m_controller));
    EXPECT_FALSE(input->OnInputMethodChanged.IsBoundToObject(m_controller));
}

TEST_F(QPlayerControllerInputLocalTest, TheKeysWalkSprintCrouchAndJumpThePawn)
{
    StartPlayer();
    UQMovementComp_Character* movement = Movement();
    const float walk = movement->MaxWalkSpeed;

    // forward: along the view, flat
    m_controller->SetControlRotation(FRotator(-30.0f, 0.0f, 0.0f));
    const FVector start = m_pawn->GetActorLocation();
    m_controller->InputKey(EKeys::W, IE_Pressed, 1.0f, false);
    TickFrames(10);
    EXPECT_GT(m_pawn->GetActorLocation().X, start.X + 50.0f);
    EXPECT_NEAR(m_pawn->GetActorLocation().Y, start.Y, 1.0f);
    EXPECT_FLOAT_EQ(m_controller->GetLastMoveForwardInput(), 1.0f);
    EXPECT_TRUE(movement->IsMovingOnGround());

    // sprint on, faster
    Tap(EKeys::LeftShift);
    EXPECT_TRUE(movement->IsSprinting());
    EXPECT_TRUE(m_controller->m_shouldSprint);
    EXPECT_GT(movement->MaxWalkSpeed, walk);

    // crouch: the sprint ends and the pawn crouches
    Tap(EKeys::C);
    TickFrames(2);
    EXPECT_FALSE(movement->IsSprinting());
    EXPECT_FALSE(m_controller->m_shouldSprint);
    EXPECT_TRUE(m_pawn->bIsCrouched);

    // a jump from the crouch only stands up
    Tap(EKeys::SpaceBar);
    TickFrames(2);
    EXPECT_FALSE(m_pawn->bIsCrouched);
    EXPECT_FALSE(m_controller->IsJumpButtonDown());
    EXPECT_TRUE(movement->IsMovingOnGround());

    // a sprint started while crouched stands up first
    Tap(EKeys::C);
    TickFrames(2);
    ASSERT_TRUE(m_pawn->bIsCrouched);
    Tap(EKeys::LeftShift);
    TickFrames(2);
    EXPECT_FALSE(m_pawn->bIsCrouched);
    EXPECT_TRUE(movement->IsSprinting());
    Tap(EKeys::LeftShift);
    EXPECT_FALSE(movement->IsSprinting());

    // standing: the jump leaves the ground
    const float groundZ = m_pawn->GetActorLocation().Z;
    m_controller->InputKey(EKeys::SpaceBar, IE_Pressed, 1.0f, false);
    TickFrames(1);
    EXPECT_TRUE(m_controller->IsJumpButtonDown());
    TickFrames(2);
    EXPECT_TRUE(movement->IsFalling());
    EXPECT_GT(m_pawn->GetActorLocation().Z, groundZ);
    m_controller->InputKey(EKeys::SpaceBar, IE_Released, 0.0f, false);
    TickFrames(1);
    EXPECT_FALSE(m_controller->IsJumpButtonDown());
    m_controller->InputKey(EKeys::W, IE_Released, 0.0f, false);
}

TEST_F(QPlayerControllerInputLocalTest, RestrictionsBlockTheTogglesAndEndWhatTheyBlock)
{
    StartPlayer();
    UQMovementComp_Character* movement = Movement();

    // jump: nothing changes, not even the button flag
    m_controller->SetSingleControlRestriction(QCR_Jump, InputTestHolder);
    m_controller->DoJump();
    EXPECT_FALSE(m_controller->IsJumpButtonDown());
    EXPECT_FALSE(m_pawn->bPressedJump);
    m_controller->ClearSingleControlRestriction(QCR_Jump, InputTestHolder);
    m_controller->DoJump();
    EXPECT_TRUE(m_controller->IsJumpButtonDown());
    EXPECT_TRUE(m_pawn->bPressedJump);
    m_controller->EndJumpInput();
    TickFrames(20);  // lands again

    // sprint: the restriction ends a running sprint, and the toggle does nothing until it goes
    m_controller->ToggleSprint();
    ASSERT_TRUE(movement->IsSprinting());
    m_controller->SetSingleControlRestriction(QCR_Sprint, InputTestHolder);
    EXPECT_FALSE(movement->IsSprinting());
    EXPECT_FALSE(m_controller->m_shouldSprint);
    m_controller->ToggleSprint();
    EXPECT_FALSE(movement->IsSprinting());
    m_controller->ClearSingleControlRestriction(QCR_Sprint, InputTestHolder);
    m_controller->ToggleSprint();
    EXPECT_TRUE(movement->IsSprinting());
    m_controller->ForceEndSprint();
    EXPECT_FALSE(movement->IsSprinting());

    // crouch: the restriction stands a crouching pawn up and keeps it up
    m_controller->ToggleCrouch();
    TickFrames(2);
    ASSERT_TRUE(m_pawn->bIsCrouched);
    m_controller->SetSingleControlRestriction(QCR_Crouch, InputTestHolder);
    TickFrames(2);
    EXPECT_FALSE(m_pawn->bIsCrouched);
    m_controller->ToggleCrouch();
    TickFrames(2);
    EXPECT_FALSE(m_pawn->bIsCrouched);
    // the restriction is the crouch's only: a jump still stands up, and a hold-release ends a sprint
    m_controller->ClearSingleControlRestriction(QCR_Crouch, InputTestHolder);
    m_controller->ToggleSprint();
    ASSERT_TRUE(movement->IsSprinting());
    m_controller->HoldReleaseSprint();
    EXPECT_FALSE(movement->IsSprinting());
    m_controller->HoldReleaseSprint();  // not sprinting: does not start one
    EXPECT_FALSE(movement->IsSprinting());
}

TEST_F(QPlayerControllerInputLocalTest, TheSticksDeflectionSetsTheWalkSpeedAndAShallowStickEndsTheSprint)
{
    StartPlayer();
    UseCurve({{0.0f, 0.0f}, {0.5f, 0.8f}, {1.0f, 1.0f}});
    UQMovementComp_Character* movement = Movement();
    struct FCase
    {
        float m_forward;
        float m_right;
        float m_factor;
    };
    const FCase cases[] = {{1.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.8f}, {0.3f, 0.4f, 0.8f}, {0.0f, 0.0f, 0.0f}};
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(*FString::Printf("%g %g", c.m_forward, c.m_right));
        m_controller->AddMoveForwardInput(c.m_forward);
        m_controller->AddMoveRightInput(c.m_right);
        EXPECT_NEAR(movement->GetWalkSpeedModifier(), c.m_factor, 1e-4f);
    }

    // sprinting with the stick full on, then at 0.8 (below 0.9): the sprint ends on that input
    m_controller->AddMoveForwardInput(1.0f);
    m_controller->AddMoveRightInput(0.0f);
    m_controller->ToggleSprint();
    ASSERT_TRUE(movement->IsSprinting());
    m_controller->AddMoveForwardInput(0.5f);
    EXPECT_FALSE(movement->IsSprinting());
    EXPECT_FALSE(m_controller->m_shouldSprint);

    // off the ground the factor is 1 whatever the stick
    movement->SetMovementMode(MOVE_Falling);
    m_controller->AddMoveForwardInput(0.5f);
    EXPECT_FLOAT_EQ(movement->GetWalkSpeedModifier(), 1.0f);

    // so it is while an interaction trait holds the foreground (it moves the pawn itself)
    movement->SetMovementMode(MOVE_Walking);
    UQTrait_Interaction* interaction = NewObject<UQTrait_Interaction>(m_pawn, UQTrait_Interaction::StaticClass(), FName("Interaction"));
    interaction->m_state = QTS_Foreground;
    m_pawn->m_foregroundTrait = interaction;
    m_controller->AddMoveForwardInput(0.5f);
    EXPECT_FLOAT_EQ(movement->GetWalkSpeedModifier(), 1.0f);
    m_pawn->m_foregroundTrait = nullptr;
    m_controller->AddMoveForwardInput(0.5f);
    EXPECT_NEAR(movement->GetWalkSpeedModifier(), 0.8f, 1e-4f);
}

TEST_F(QPlayerControllerInputLocalTest, CrouchingMovesTheCamerasPitchLimitTowardItsTargetAndBack)
{
    StartPlayer();
    AQPlayerCamera* camera = m_controller->GetQPlayerCamera();
    ASSERT_NE(camera, nullptr);
    const float standing = camera->ViewPitchMin;

    // no limit of its own: crouching leaves the camera alone
    m_controller->ToggleCrouch();
    TickFrames(10);
    EXPECT_FLOAT_EQ(camera->ViewPitchMin, standing);
    m_controller->ToggleCrouch();
    TickFrames(5);

    m_controller->m_viewPitchMinCrouched = -30.0f;
    m_controller->ToggleCrouch();
    m_world->Tick(LEVELTICK_All, 0.01f);
    // one frame blends by its time x 20 toward the target
    EXPECT_NEAR(camera->ViewPitchMin, standing + (-30.0f - standing) * 0.2f, 0.01f);
    TickFrames(30);
    EXPECT_NEAR(camera->ViewPitchMin, -30.0f, 0.01f);
    // standing again goes back to the limit the camera had
    m_controller->ToggleCrouch();
    TickFrames(40);
    EXPECT_NEAR(camera->ViewPitchMin, standing, 0.01f);
    // so does a forced end
    m_controller->ToggleCrouch();
    TickFrames(40);
    m_controller->ForceEndCrouch();
    TickFrames(40);
    EXPECT_FALSE(m_pawn->bIsCrouched);
    EXPECT_NEAR(camera->ViewPitchMin, standing, 0.01f);
}

// ---------------------------------------------------------------------------------------------
// the server's side of the toggles

class QPlayerControllerInputNetTest : public FPawnDamageNetTest
{
protected:
    void PopulateWorld(UWorld* world, bool bServer) override
    {
        FPawnDamageNetTest::PopulateWorld(world, bServer);
        AddTestFloor(*world->PersistentLevel);
    }
    void Start()
    {
        StartServer(1);
        TickFrames(10);
        ASSERT_NE(ServerMovement(), nullptr);
        ASSERT_NE(Client(), nullptr);
        // on its feet, whatever moves the client's pawn on the server
        ServerMovement()->SetMovementMode(MOVE_Walking);
        ASSERT_TRUE(ServerMovement()->IsMovingOnGround());
    }
    bool ServerWantsToCrouch() const { return ServerQPawn()->GetCharacterMovement()->bWantsToCrouch; }
    AQPlayerController* Client() const { return Cast<AQPlayerController>(ClientController(0)); }
    AQPawn* ServerQPawn() const { return Cast<AQPawn>(ServerPlayer(0)->GetPawn()); }
    UQMovementComp_Character* ServerMovement() const { return ServerQPawn() ? ServerQPawn()->GetQMovementComponent() : nullptr; }
};

TEST_F(QPlayerControllerInputNetTest, TheClientsTogglesChangeTheServersPawn)
{
    Start();
    AQPlayerController* server = ServerPlayer(0);

    Client()->ServerToggleSprint();
    TickFrames(3);
    EXPECT_TRUE(ServerMovement()->IsSprinting());
    EXPECT_TRUE(server->m_shouldSprint);
    Client()->ServerForceEndSprint();
    TickFrames(3);
    EXPECT_FALSE(ServerMovement()->IsSprinting());
    Client()->ServerForceEndSprint();  // a force-end never starts one
    TickFrames(3);
    EXPECT_FALSE(ServerMovement()->IsSprinting());

    Client()->ServerToggleCrouch();
    TickFrames(3);
    EXPECT_TRUE(ServerWantsToCrouch());
    Client()->ServerForceEndCrouch();
    TickFrames(3);
    EXPECT_FALSE(ServerWantsToCrouch());
    Client()->ServerForceEndCrouch();  // nor a crouch
    TickFrames(3);
    EXPECT_FALSE(ServerWantsToCrouch());

    Client()->ServerSetJumpInputDown(true);
    TickFrames(3);
    EXPECT_TRUE(server->IsJumpButtonDown());
    Client()->ServerSetJumpInputDown(false);
    TickFrames(3);
    EXPECT_FALSE(server->IsJumpButtonDown());
}

TEST_F(QPlayerControllerInputNetTest, TheOwningClientsHandlersChangeItsOwnCopyAndTheServers)
{
    Start();
    AQPlayerController* server = ServerPlayer(0);
    ASSERT_NE(Client()->GetPawn(), nullptr);
    UCharacterMovementComponent* clientMovement = Cast<ACharacter>(Client()->GetPawn())->GetCharacterMovement();
    ASSERT_NE(clientMovement, nullptr);

    Client()->ToggleCrouch();
    EXPECT_TRUE(clientMovement->bWantsToCrouch);  // at once here
    TickFrames(3);
    EXPECT_TRUE(ServerWantsToCrouch());
    Client()->ForceEndCrouch();
    EXPECT_FALSE(clientMovement->bWantsToCrouch);
    TickFrames(3);
    EXPECT_FALSE(ServerWantsToCrouch());

    Client()->DoJump();
    EXPECT_TRUE(Client()->IsJumpButtonDown());
    TickFrames(3);
    EXPECT_TRUE(server->IsJumpButtonDown());
    Client()->EndJumpInput();
    TickFrames(3);
    EXPECT_FALSE(server->IsJumpButtonDown());
}

TEST_F(QPlayerControllerInputNetTest, TheServersRestrictionsHoldAgainstTheClientsCalls)
{
    Start();
    AQPlayerController* server = ServerPlayer(0);
    server->SetSingleControlRestriction(QCR_Sprint, InputTestHolder);
    server->SetSingleControlRestriction(QCR_Jump, InputTestHolder);
    server->SetSingleControlRestriction(QCR_Crouch, InputTestHolder);
    TickFrames(3);

    Client()->ServerToggleSprint();
    Client()->ServerSetJumpInputDown(true);
    Client()->ServerToggleCrouch();
    TickFrames(5);
    EXPECT_FALSE(ServerMovement()->IsSprinting());
    EXPECT_FALSE(server->IsJumpButtonDown());
    EXPECT_FALSE(ServerWantsToCrouch());
    EXPECT_TRUE(m_log.Contains("AQPlayerController::ServerToggleSprint"));

    // lifted: the same calls work
    server->ClearControlRestrictions(InputTestHolder);
    TickFrames(3);
    Client()->ServerToggleSprint();
    Client()->ServerSetJumpInputDown(true);
    TickFrames(3);
    EXPECT_TRUE(ServerMovement()->IsSprinting());
    EXPECT_TRUE(server->IsJumpButtonDown());
}

TEST_F(QPlayerControllerInputNetTest, ARestrictedClientsSprintKeySendsNothingTheServerWouldRefuse)
{
    Start();
    AQPlayerController* server = ServerPlayer(0);
    server->SetSingleControlRestriction(QCR_Sprint, InputTestHolder);
    TickFrames(3);
    ASSERT_TRUE(Client()->IsControlRestricted(QCR_Sprint));

    Client()->ToggleSprint();
    TickFrames(3);
    EXPECT_FALSE(ServerMovement()->IsSprinting());
    EXPECT_FALSE(m_log.Contains("ServerToggleSprint"));

    // lifted on both sides: the key reaches the server again
    server->ClearControlRestrictions(InputTestHolder);
    TickFrames(3);
    Client()->ToggleSprint();
    TickFrames(3);
    EXPECT_TRUE(ServerMovement()->IsSprinting());
}

TEST_F(QPlayerControllerInputNetTest, ADeadPlayerCannotToggle)
{
    Start();
    AQPawn* pawn = ServerQPawn();
    DamageGameMode()->m_preventDeath = false;
    pawn->TakeDamage(100000.0f, FDamageEvent(UQTestUnresistedDamageType::StaticClass()), nullptr, nullptr);
    ASSERT_TRUE(pawn->IsDead());
    const bool crouchWanted = pawn->GetCharacterMovement()->bWantsToCrouch;
    Client()->ServerToggleSprint();
    Client()->ServerToggleCrouch();
    Client()->ServerSetJumpInputDown(true);
    TickFrames(3);
    EXPECT_FALSE(pawn->GetQMovementComponent()->IsSprinting());
    EXPECT_EQ(pawn->GetCharacterMovement()->bWantsToCrouch, crouchWanted);
    EXPECT_FALSE(ServerPlayer(0)->IsJumpButtonDown());
}

TEST_F(QPlayerControllerInputNetTest, TogglesBeyondTheirRateAreRefused)
{
    Start();
    AQPlayerController* server = ServerPlayer(0);
    server->m_maxMovementInputCallsPerSecond = 10.0f;
    // eleven in one burst: ten are taken (an even count of toggles leaves the sprint off), the
    // eleventh is refused
    for (int32 i = 0; i < 11; ++i) Client()->ServerToggleSprint();
    TickFrames(3);
    EXPECT_FALSE(ServerMovement()->IsSprinting());
    // a second later the budget has room again
    AdvanceSeconds(1.0f);
    Client()->ServerToggleSprint();
    TickFrames(3);
    EXPECT_TRUE(ServerMovement()->IsSprinting());
}

TEST_F(QPlayerControllerInputNetTest, TheServerEndsASprintItsOwnStaminaCannotPayAndStartsNoneOnAnEmptyOne)
{
    Start();
    AQPawnPlayer* pawn = Cast<AQPawnPlayer>(ServerQPawn());
    ASSERT_NE(pawn, nullptr);
    // the stamina component a player's class brings, activated as the pawn does it
    UQStaminaComponent* stamina = NewObject<UQStaminaComponent>(pawn, UQStaminaComponent::StaticClass(), FName("Stamina"));
    stamina->RegisterComponent();
    pawn->ActivateStaminaIfLocallyControlled();
    ASSERT_TRUE(stamina->IsActive()) << "the server keeps a remote player's stamina";
    ASSERT_EQ(pawn->GetStaminaComponent(), stamina);
    // half a second of sprint left at its 10 a second
    ASSERT_TRUE(stamina->ReduceStamina(stamina->GetMaxStamina() - 5.0f));
    Client()->ServerToggleSprint();
    TickFrames(3);
    ASSERT_TRUE(ServerMovement()->IsSprinting());

    // the client never ends it: the server does, when its stamina runs out (after half a second; its
    // regeneration waits a second after that)
    AdvanceSeconds(1.0f);
    EXPECT_FALSE(ServerMovement()->IsSprinting());
    EXPECT_FALSE(ServerPlayer(0)->m_shouldSprint);
    EXPECT_FLOAT_EQ(stamina->GetStamina(), 0.0f);

    // a start on the empty stamina is refused, and not counted: the client's own may lag behind
    m_log.Clear();
    Client()->ServerToggleSprint();
    TickFrames(3);
    EXPECT_FALSE(ServerMovement()->IsSprinting());
    EXPECT_TRUE(m_log.Contains("without stamina"));

    // once it regenerates the sprint starts again
    AdvanceSeconds(3.0f);
    ASSERT_GT(stamina->GetStamina(), 0.0f);
    Client()->ServerToggleSprint();
    TickFrames(3);
    EXPECT_TRUE(ServerMovement()->IsSprinting());
    EXPECT_NE(ServerConnectionOf(0), nullptr);
}
