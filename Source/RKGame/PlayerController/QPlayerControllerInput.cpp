// The player controller's input: the set-up of the player input and the table of action and axis
// bindings, and the movement side of input (moving, looking with the player's turn-speed factors,
// jumping, crouching with the camera's pitch limit, sprinting with the stick-dependent walk speed)
// with the server calls that repeat the toggles on the server.
#include "QPlayerController.h"

#include "Input/QPlayerInput.h"

#include "Audio/QVoiceEventManager.h"
#include "Camera/QPlayerCamera.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "Engine/Curves/CurveFloat.h"
#include "Engine/World.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/PlayerInput.h"
#include "Net/RemoteCallRefusal.h"
#include "Net/RemoteFunction.h"
#include "Pawn/Component/QStaminaComponent.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/QPawn.h"
#include "Pawn/QPawnPlayer.h"
#include "QCheatManager.h"
#include "RKGameModule.h"
#include "Trait/QTrait.h"
#include "Trait/QTrait_Interaction.h"
#include "Pawn/QPawnPlayer.h"

namespace
{
enum class EQInputBindingKind : uint8
{
    Action,
    Axis,
    // an axis whose keys stay visible to the components below
    AxisPassThrough,
};

// One row of the binding table: an action with one key event, or an axis, and its handler's name.
struct FQInputBindingRow
{
    const char* m_name;
    // Read for actions only; the axis rows carry IE_Axis merely to fill the column.
    EInputEvent m_event;
    // Looked up through reflection on the object being bound, so it must match a declared function
    // name exactly; a mismatch shows up when the game runs, not when it is built.
    const char* m_handler;
    // The default lets a row with three values be an action; an axis has to name its kind.
    EQInputBindingKind m_kind = EQInputBindingKind::Action;
};

constexpr EQInputBindingKind InputRowAxis = EQInputBindingKind::Axis;
constexpr EQInputBindingKind InputRowAxisPassThrough = EQInputBindingKind::AxisPassThrough;

// In binding order; an action with several events has one row per event.
const FQInputBindingRow ControllerInputTable[] = {
    {"Toggle sprint", IE_Pressed, "ToggleSprint"},
    {"HoldRelease sprint", QIE_HoldReleased, "HoldReleaseSprint"},
    {"Do Jump", IE_Pressed, "DoJump"},
    {"Do Jump", IE_Released, "EndJumpInput"},
    {"Toggle crouch", IE_Pressed, "ToggleCrouch"},
    {"Do Kick", IE_Pressed, "DoKickAttack"},
    {"Start Aiming", IE_Pressed, "StartAiming"},
    {"Stop Aiming", IE_Released, "StopAiming"},
    {"Start primary fire", IE_Pressed, "StartPrimaryFire"},
    {"Stop primary fire", IE_Released, "StopPrimaryFire"},
    {"Start secondary fire", IE_Pressed, "StartSecondaryFire"},
    {"Stop secondary fire", IE_Released, "StopSecondaryFire"},
    {"Reload", IE_Pressed, "Reload"},
    {"Interact or Reload", IE_Pressed, "ReloadButtonPressed"},
    {"Interact or Reload", IE_Released, "ReloadIfNotInteracting"},
    {"Next weapon switch", IE_Pressed, "ActivateEquipSlotNext"},
    {"Previous weapon switch", IE_Pressed, "ActivateEquipSlotPrev"},
    {"Quick weapon switch", IE_Pressed, "ActivateLastActiveInventoryActor"},
    {"Equip Drugs", IE_Pressed, "DrugsPressed"},
    {"Equip Drugs", IE_Released, "DrugsReleased"},
    {"Activate Health", QIE_Hold, "ActivateHealth"},
    {"Inventory Down", IE_Pressed, "OnInventoryPressedDown"},
    {"Inventory Up", IE_Pressed, "OnInventoryPressedUp"},
    {"Inventory Right", IE_Pressed, "OnInventoryPressedRight"},
    {"Inventory Left", IE_Pressed, "OnInventoryPressedLeft"},
    {"Inventory Down", IE_Released, "OnInventoryReleasedDown"},
    {"Inventory Up", IE_Released, "OnInventoryReleasedUp"},
    {"Inventory Right", IE_Released, "OnInventoryReleasedRight"},
    {"Inventory Left", IE_Released, "OnInventoryReleasedLeft"},
    {"Quick Loot", QIE_Hold, "HandleQuickLootInput"},
    {"Quick Loot", IE_Released, "HandleQuickLootReleased"},
    {"Equip Item 1", IE_Pressed, "EquipFirstSlotItem"},
    {"Equip Item 2", IE_Pressed, "EquipSecondSlotItem"},
    {"Equip Item 3", IE_Pressed, "EquipThirdSlotItem"},
    {"Equip Item 4", IE_Pressed, "EquipFourthSlotItem"},
    {"Make Noise/Communicate", IE_Pressed, "CommunicateOrMakeNoise_Pressed"},
    {"Make Noise/Communicate", QIE_Hold, "CommunicateOrMakeNoise_Hold"},
    {"Make Noise/Communicate", IE_Released, "CommunicateOrMakeNoise_Released"},
    {"Respawn", IE_Pressed, "DoRespawn"},
    {"Toggle Scaleform HUD", IE_Pressed, "ToggleScaleformHUD"},
    {"Toggle Slate HUD", IE_Pressed, "ToggleSlateHUD"},
    {"Toggle Debug HUD", IE_Pressed, "ToggleDebugHUD"},
    {"Trace AI Debug", IE_Pressed, "TraceAIDebug"},
    {"Debug AI Cover", IE_Pressed, "DebugAICover"},
    {"Trace AI Log", IE_Pressed, "RequestAILogData"},
    {"Toggle AI Debug", IE_Pressed, "ToggleAIDebug"},
    {"Toggle Quests Menu", IE_Pressed, "ToggleQuestHUD"},
    {"Toggle Skills Menu", IE_Pressed, "ToggleSkillsHUD"},
    {"Toggle Inventory Menu", IE_Pressed, "ToggleInventoryHUD"},
    {"Toggle Map Menu", IE_Pressed, "ToggleMapHUD"},
    {"Toggle Team Menu", IE_Pressed, "ToggleTeamBrowserHUD"},
    {"Toggle Crafting Menu", IE_Pressed, "ToggleCraftingHUD"},
    {"Toggle Fury Skill", IE_Pressed, "HandleFuryInputPressed"},
    {"Toggle Fury Skill", IE_Released, "HandleFuryInputReleased"},
    {"Toggle Fury Skill", QIE_Hold, "HandleFuryInputHeld"},
    {"Toggle Menu", IE_Pressed, "ToggleIngameMenu"},
    {"Toggle OptionsMenu", IE_Pressed, "ToggleOptionsMenu"},
    {"Close OptionsMenu", IE_Pressed, "CloseOptionsMenu"},
    {"Return to MainMenu from Options", IE_Pressed, "GoToMainMenuFromOptions"},
    {"Quit Game from Options", IE_Pressed, "QuitFromOptions"},
    {"MoveForward", IE_Axis, "AddMoveForwardInput", InputRowAxisPassThrough},
    {"MoveRight", IE_Axis, "AddMoveRightInput", InputRowAxisPassThrough},
    {"Turn", IE_Axis, "AddYawInput", InputRowAxis},
    {"LookUp", IE_Axis, "AddPitchInput", InputRowAxis},
    {"Toggle Flash Light", IE_Pressed, "ToggleFlashLight"},
    {"Confirm UI Interaction", QIE_Hold, "OnConfirmUiInteractionPressed"},
    {"Confirm UI Interaction", QIE_HoldReleased, "OnConfirmUiInteractionReleased"},
    {"Skip Movie", IE_Pressed, "OnSkipMovie"},
    {"Toggle Debug Quest HUD", IE_Pressed, "ToggleDebugQuestHUD"},
    {"Toggle Session Browser", IE_Pressed, "ToggleSessionBrowserHUD"},
};

// The cheat manager's, bound after the table when the cheat manager is the game's.
const FQInputBindingRow CheatInputTable[] = {
    {"Debug_Slomo1", IE_Pressed, "Slomo1"},
    {"Debug_Slomo2", IE_Pressed, "Slomo2"},
    {"Debug_Slomo3", IE_Pressed, "Slomo3"},
    {"Debug_Slomo4", IE_Pressed, "Slomo4"},
    {"Debug_Slomo5", IE_Pressed, "Slomo5"},
    {"Debug_Slomo5", IE_Pressed, "Slomo6"},
    {"Debug_Hero", IE_Pressed, "Hero"},
    {"Debug_ZombiefyAI", IE_Pressed, "TurnAILookingAtIntoZombie"},
    {"Debug_AIOverlays", IE_Pressed, "ToggleAIOverlays"},
    {"Debug_AIIgnorePlayers", IE_Pressed, "ToggleAIIgnorePlayers"},
    {"Debug_God", IE_Pressed, "God"},
};

// The debug HUD toggles come last, after the cheats.
const FQInputBindingRow DebugHUDInputTable[] = {
    {"Toggle Debug Collectibles HUD", IE_Pressed, "ToggleDebugCollectiblesHUD"},
    {"Toggle Debug Achievements HUD", IE_Pressed, "ToggleDebugAchievementsHUD"},
    {"Toggle Debug Challenges HUD", IE_Pressed, "ToggleDebugChallengesHUD"},
    {"Toggle Debug Inventory", IE_Pressed, "ToggleDebugInventoryHUD"},
};

// Binds each row to the function of that name on handlerOwner and answers false if a handler was
// missing. Actions and axes without a key are added to unmappedActions; a null playerInput skips
// that test, which is how the cheats stay out of the list.
bool BindControllerInputRows(UInputComponent& input, UObject& handlerOwner, const FQInputBindingRow* rows, int32 count, const UPlayerInput* playerInput,
                   TArray<FString>& unmappedActions)
{
    bool allBound = true;
    TSet<FName> missingHandlers;
    for (int32 i = 0; i < count; ++i)
    {
        const FQInputBindingRow& row = rows[i];
        const FName handler(row.m_handler);
        if (!handlerOwner.FindFunction(handler))
        {
            // one line per handler, however many rows name it
            if (!missingHandlers.Contains(handler))
            {
                missingHandlers.Add(handler);
                UE_LOG(LogQPlayerController, Warning, "AQPlayerController::InitInputSystem: %s has no input handler %s for \"%s\"; not bound",
                       *handlerOwner.GetClass()->GetName(), row.m_handler, row.m_name);
            }
            // One missing handler does not stop the rest: the loop goes on and the remaining rows
            // are still bound.
            allBound = false;
            continue;
        }
        const FName name(row.m_name);
        if (row.m_kind == EQInputBindingKind::Action)
        {
            // Bound whether or not a key is mapped; the key test below only collects names for the
            // log.
            input.BindAction(name, row.m_event, &handlerOwner, handler);
            // AddUnique, since an action has one row per event: "Do Jump" comes with press and
            // release but is listed once.
            if (playerInput && playerInput->GetKeysForAction(name).IsEmpty()) unmappedActions.AddUnique(row.m_name);
            continue;
        }
        // The reference points into the component's own list of axes, so it is used up before the
        // next BindAxis can grow that list.
        FInputAxisBinding& binding = input.BindAxis(name, &handlerOwner, handler);
        // "Turn" and "LookUp" keep their keys to themselves; "MoveForward" and "MoveRight" leave
        // them to the components below.
        binding.bConsumeInput = row.m_kind != EQInputBindingKind::AxisPassThrough;
        if (playerInput && playerInput->GetKeysForAxis(name).IsEmpty()) unmappedActions.AddUnique(row.m_name);
    }
    return allBound;
}

bool IsInVehicleSeat(const AQPlayerController& controller)
{
    const AQPlayerReplicationInfo* playerState = controller.GetQPRI();
    // The player state's vehicle decides, so a controller without a player state counts as on
    // foot.
    return playerState && playerState->m_rvVehicle;
}

// An interaction runs in the foreground.
bool IsPawnInInteractionTrait(const AQPawn& pawn)
{
    return pawn.m_foregroundTrait && pawn.m_foregroundTrait->IsA<UQTrait_Interaction>();
}
}  // namespace

// The movement and look rows of the input table find their handlers through the names declared
// here. The curve and the two limits are set in the editor, while the call rate comes from the
// configuration.
void AQPlayerController::DeclareInputReflection(FClassBuilder& c)
{
    c.Property("m_shouldSprint", &AQPlayerController::m_shouldSprint, CPF_Transient);
    c.Property("m_isJumpButtonDown", &AQPlayerController::m_isJumpButtonDown, CPF_Transient);
    c.Property("m_walkSpeedCurve", &AQPlayerController::m_walkSpeedCurve, CPF_Edit);
    c.Property("m_minSprintWalkSpeedModifier", &AQPlayerController::m_minSprintWalkSpeedModifier, CPF_Edit);
    c.Property("m_viewPitchMinCrouched", &AQPlayerController::m_viewPitchMinCrouched, CPF_Edit);
    c.Property("m_maxMovementInputCallsPerSecond", &AQPlayerController::m_maxMovementInputCallsPerSecond, CPF_Config);
    c.Function("AddMoveForwardInput", &AQPlayerController::AddMoveForwardInput);
    c.Function("AddMoveRightInput", &AQPlayerController::AddMoveRightInput);
    c.Function("AddPitchInput", &AQPlayerController::AddPitchInput);
    c.Function("AddYawInput", &AQPlayerController::AddYawInput);
    c.Function("SetPlayerTurnSpeedModifiers", &AQPlayerController::SetPlayerTurnSpeedModifiers, FUNC_BlueprintCallable);
    c.Function("GetPlayerTurnSpeedModifiers", &AQPlayerController::GetPlayerTurnSpeedModifiers, FUNC_BlueprintCallable);
    c.Function("DoJump", &AQPlayerController::DoJump, FUNC_Exec);
    c.Function("EndJumpInput", &AQPlayerController::EndJumpInput, FUNC_Exec);
    c.Function("ToggleCrouch", &AQPlayerController::ToggleCrouch, FUNC_Exec);
    c.Function("LocalToggleCrouch", &AQPlayerController::LocalToggleCrouch);
    c.Function("ForceEndCrouch", &AQPlayerController::ForceEndCrouch, FUNC_BlueprintCallable);
    c.Function("ToggleSprint", &AQPlayerController::ToggleSprint, FUNC_Exec);
    c.Function("HoldReleaseSprint", &AQPlayerController::HoldReleaseSprint, FUNC_Exec);
    c.Function("LocalToggleSprint", &AQPlayerController::LocalToggleSprint);
    c.Function("ForceEndSprint", &AQPlayerController::ForceEndSprint, FUNC_BlueprintCallable);
    c.Function("HandleInputEvent", &AQPlayerController::HandleInputEvent);
    c.Function("HandleLastInputMethodChanged", &AQPlayerController::HandleLastInputMethodChanged);
}

// ---------------------------------------------------------------------------------------------
// set-up

UClass* AQPlayerController::GetGamePlayerInputClass() const
{
    return UQPlayerInput::StaticClass();
}

void AQPlayerController::BindPlayerInputNotifications()
{
    UQPlayerInput* input = Cast<UQPlayerInput>(PlayerInput);
    if (!input) return;
    // InitInputSystem can run again with the same input object. Without this test each run would
    // add another binding, and one input would then call the handler several times.
    if (!input->OnAnyInput.IsBoundToObject(this)) input->OnAnyInput.AddUObject(this, &AQPlayerController::HandleInputEvent);
    if (!input->OnInputMethodChanged.IsBoundToObject(this))
        input->OnInputMethodChanged.AddUObject(this, &AQPlayerController::HandleLastInputMethodChanged);
}

void AQPlayerController::InitInputSystem()
{
    // An input object that is already of the right class is kept, and with it the turn-speed
    // factors stored in it. The replacement has to exist before Super runs, which would otherwise
    // create the engine's default.
    if (UClass* inputClass = GetGamePlayerInputClass(); inputClass && (!PlayerInput || !PlayerInput->IsA(inputClass)))
    {
        PlayerInput = NewObject<UPlayerInput>(this, inputClass);
    }
    // A dedicated server has no player at its keys, so these notifications are not bound there.
    if (!IsNetMode(NM_DedicatedServer)) BindPlayerInputNotifications();
    Super::InitInputSystem();
    // Handed over after any replacement above, so the camera does not hold on to an input object
    // that is no longer in use.
    if (AQPlayerCamera* camera = GetQPlayerCamera()) camera->SetPlayerInput(PlayerInput);
    // Comes after Super, which sets up the input component; without that component the table is
    // not bound at all.
    BindInputTable();
    ResetControlRestrictions();
}

void AQPlayerController::BindInputTable()
{
    if (!InputComponent) return;
    // a second set-up starts from an empty table rather than doubling every binding
    InputComponent->ClearActionBindings();
    InputComponent->AxisBindings.Reset();
    TArray<FString> unmapped;
    BindControllerInputRows(*InputComponent, *this, ControllerInputTable, static_cast<int32>(ARRAY_COUNT(ControllerInputTable)), PlayerInput, unmapped);
    // The cheats go between the two tables, keeping the debug HUD toggles last in binding order.
    BindCheatInput();
    BindControllerInputRows(*InputComponent, *this, DebugHUDInputTable, static_cast<int32>(ARRAY_COUNT(DebugHUDInputTable)), PlayerInput, unmapped);
    // One line for both tables together, and no warning, as an action without a key is an ordinary
    // configuration.
    if (!unmapped.IsEmpty())
    {
        UE_LOG(LogQPlayerController, Log, "AQPlayerController::InitInputSystem: no key is mapped to %s; their bindings stay idle",
               *FString::Join(unmapped, ", "));
    }
}

void AQPlayerController::BindCheatInput()
{
    // Null when there is no cheat manager or it is of another class; none of the cheat rows is
    // bound then.
    UQCheatManager* cheats = Cast<UQCheatManager>(CheatManager);
    if (!cheats || !InputComponent) return;
    TArray<FString> unmapped;  // developer keys: no line for those without a key
    // The cheat manager is the handler owner here, so the names are looked up on it and not on the
    // controller. With no player input given, the list stays empty.
    BindControllerInputRows(*InputComponent, *cheats, CheatInputTable, static_cast<int32>(ARRAY_COUNT(CheatInputTable)), nullptr, unmapped);
}

// ---------------------------------------------------------------------------------------------
// movement and look

void AQPlayerController::AddMoveForwardInput(float Val)
{
    if (Val != 0.0f)
    {
        FRotator rotation = GetControlRotation();
        const ACharacter* character = Cast<ACharacter>(GetPawn());
        const UCharacterMovementComponent* movement = character ? character->GetCharacterMovement() : nullptr;
        // On the ground or in the air the view's pitch must not weaken the step: looking 60
        // degrees down, the forward vector has only cos 60 = 0.5 of its length along the ground.
        // In the other movement modes, such as swimming, forward follows the view up and down.
        if (movement && (movement->IsMovingOnGround() || movement->IsFalling())) rotation.Pitch = 0.0f;
        if (APawn* pawn = GetPawn()) pawn->AddMovementInput(rotation.Vector(), Val, false);
    }
    // Stored for zero as well, outside the test above, so that letting go of the stick brings the
    // walk speed down.
    m_lastMoveForwardInput = Val;
    UpdateWalkSpeedFromStick();
}

void AQPlayerController::AddMoveRightInput(float Val)
{
    if (Val != 0.0f)
    {
        // The right axis needs no levelling as in AddMoveForwardInput: pitch turns the view about
        // this very axis and does not tilt it.
        if (APawn* pawn = GetPawn()) pawn->AddMovementInput(FRotationMatrix(GetControlRotation()).GetScaledAxis(EAxis::Y), Val, false);
    }
    m_lastMoveRightInput = Val;
    UpdateWalkSpeedFromStick();
}

void AQPlayerController::UpdateWalkSpeedFromStick()
{
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
    // Without a curve the walk speed modifier is not touched at all, and the stick can not end a
    // sprint.
    if (!movement || !m_walkSpeedCurve) return;
    // Full speed is the answer for every case the curve does not cover. It is still written below,
    // so a factor left from walking does not linger in a fall or an interaction.
    float factor = 1.0f;
    const bool walksOrSwims = movement->MovementMode == MOVE_Walking || movement->MovementMode == MOVE_Swimming;
    if (walksOrSwims && !IsPawnInInteractionTrait(*pawn) && !IsInVehicleSeat(*this))
    {
        // The length of the stick's vector: 0.6 forward and 0.8 right give 1.0, while both axes at
        // 1 give about 1.41, so the curve can be read beyond 1. Either axis handler leads here,
        // with the other axis at its last stored value.
        const float deflection = FMath::Sqrt(m_lastMoveForwardInput * m_lastMoveForwardInput + m_lastMoveRightInput * m_lastMoveRightInput);
        factor = m_walkSpeedCurve->GetFloatValue(deflection);
    }
    movement->SetWalkSpeedModifier(factor);
    // a stick not pushed far enough ends the sprint
    if (movement->IsSprinting() && factor < m_minSprintWalkSpeedModifier) ToggleSprint();
}

// Zero and negative factors are taken as they are, 0 stopping an axis and -1 reversing it; only a
// value that is not finite is replaced by 1. The factors live in the input object and are lost if
// that is replaced.
void AQPlayerController::SetPlayerTurnSpeedModifiers(float turnLRMod, float turnUDMod)
{
    UQPlayerInput* input = Cast<UQPlayerInput>(PlayerInput);
    if (!input) return;
    // a factor that is not a number would freeze the view for good
    input->turnLRMod = FMath::IsFinite(turnLRMod) ? turnLRMod : 1.0f;
    input->turnUDMod = FMath::IsFinite(turnUDMod) ? turnUDMod : 1.0f;
}

bool AQPlayerController::GetPlayerTurnSpeedModifiers(float& turnLRMod, float& turnUDMod) const
{
    const UQPlayerInput* input = Cast<UQPlayerInput>(PlayerInput);
    // On false both references stay unwritten, so a caller needs values of its own to fall back
    // on.
    if (!input) return false;
    turnLRMod = input->turnLRMod;
    turnUDMod = input->turnUDMod;
    return true;
}

void AQPlayerController::PostProcessInput(float deltaTime, bool bGamePaused)
{
    Super::PostProcessInput(deltaTime, bGamePaused);
    float yaw = 1.0f;
    float pitch = 1.0f;
    if (!GetPlayerTurnSpeedModifiers(yaw, pitch)) return;
    // Scales what the look handlers have gathered for this frame, so the factor covers each source
    // of turning at once: a yaw of 2.0 with a factor of 0.5 turns by 1.0.
    RotationInput.Pitch *= pitch;
    RotationInput.Yaw *= yaw;
}

void AQPlayerController::UpdateCrouchViewPitch(float deltaTime)
{
    AQPlayerCamera* camera = GetQPlayerCamera();
    // A target of 0 means that no crouch has set one yet. The tolerance ends the blend, which
    // would otherwise creep towards the target without end.
    if (!camera || m_targetViewPitchMin == 0.0f || FMath::Abs(camera->ViewPitchMin - m_targetViewPitchMin) <= 0.0001f) return;
    // The share of the remaining way covered in this frame. At 0.02 seconds it is 0.4, so a limit
    // of -70 with a target of -40 moves to -58, and the next frame covers 0.4 of the 18 degrees
    // still left.
    const float blend = deltaTime * 20.0f;
    camera->ViewPitchMin = (1.0f - blend) * camera->ViewPitchMin + blend * m_targetViewPitchMin;
}

// ---------------------------------------------------------------------------------------------
// jump

void AQPlayerController::DoJump()
{
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    // Stands before the jump restriction, so a player who may not jump can still stand up with the
    // jump key.
    if (pawn && pawn->bIsCrouched)
    {
        // a jump from a crouch only stands the pawn up
        LocalToggleCrouch();
        // The server makes the same toggle on its own pawn. With authority the local call has
        // already done that, and a second one would undo it.
        if (!HasAuthority()) ServerToggleCrouch();
        return;
    }
    if (IsControlRestricted(QCR_Jump)) return;
    if (pawn) pawn->bPressedJump = true;
    // Set even without a pawn: it records the state of the key, while bPressedJump asks the
    // character for the jump itself.
    m_isJumpButtonDown = true;
    if (!HasAuthority()) ServerSetJumpInputDown(true);
}

void AQPlayerController::EndJumpInput()
{
    // No restriction is tested, so a key released after jumping became restricted does not stay
    // recorded as down.
    m_isJumpButtonDown = false;
    if (!HasAuthority()) ServerSetJumpInputDown(false);
}

// ---------------------------------------------------------------------------------------------
// crouch

void AQPlayerController::ToggleCrouch()
{
    // The server refuses a crouch call without a pawn and counts it against the connection, so
    // none is sent.
    if (!GetPawn()) return;
    LocalToggleCrouch();
    // Sent even if the local toggle was refused by a restriction; the server tests its own before
    // it changes anything.
    if (!HasAuthority()) ServerToggleCrouch();
}

void AQPlayerController::LocalToggleCrouch()
{
    if (IsControlRestricted(QCR_Crouch)) return;
    // A crouching pawn must not go on sprinting. On a client this also sends the server the end of
    // the sprint, ahead of the crouch call.
    ForceEndSprint();
    ACharacter* character = Cast<ACharacter>(GetPawn());
    UCharacterMovementComponent* movement = character ? character->GetCharacterMovement() : nullptr;
    if (!movement) return;
    // Only a wish, taken from the pawn's actual stance; the movement component carries it out
    // later, so bIsCrouched does not change here.
    movement->bWantsToCrouch = !character->bIsCrouched;
    AQPlayerCamera* camera = GetQPlayerCamera();
    // The stance has been decided by now: without the game's camera only the pitch limit is
    // skipped.
    if (!camera) return;
    float target = m_savedViewPitchMin;
    if (movement->bWantsToCrouch)
    {
        // Kept for standing up again. With a limit of -70 and m_viewPitchMinCrouched at -40,
        // crouching saves -70 and aims for -40, and the next toggle aims for the saved -70.
        // UpdateCrouchViewPitch does the moving.
        m_savedViewPitchMin = camera->ViewPitchMin;
        target = m_viewPitchMinCrouched;
    }
    // 0 is "no limit of its own": the previous target stays
    if (target != 0.0f) m_targetViewPitchMin = target;
}

void AQPlayerController::ForceEndCrouch()
{
    ACharacter* character = Cast<ACharacter>(GetPawn());
    UCharacterMovementComponent* movement = character ? character->GetCharacterMovement() : nullptr;
    // A crouch that is wished for but not yet carried out is ended too. With neither, nothing
    // changes and no server call goes out, so this can be called in any stance, unlike the toggle.
    if (!movement || !(movement->IsCrouching() || movement->bWantsToCrouch)) return;
    ForceEndSprint();
    movement->bWantsToCrouch = false;
    if (GetQPlayerCamera() && m_savedViewPitchMin != 0.0f) m_targetViewPitchMin = m_savedViewPitchMin;
    if (!HasAuthority()) ServerForceEndCrouch();
}

// ---------------------------------------------------------------------------------------------
// sprint

void AQPlayerController::LocalToggleSprint()
{
    if (IsControlRestricted(QCR_Sprint)) return;
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
    if (!movement) return;
    // The movement component's state decides and not m_shouldSprint, which merely follows it.
    if (movement->IsSprinting())
    {
        movement->StopSprinting();
        m_shouldSprint = false;
        return;
    }
    // A crouched pawn stands up first. Going through ToggleCrouch sends the server the crouch call
    // on a client, before ToggleSprint sends the sprint call.
    if (pawn->bIsCrouched) ToggleCrouch();
    // mirrors the movement component: a start it refuses (off the ground, backwards) leaves it off
    m_shouldSprint = movement->StartSprinting();
}

void AQPlayerController::ToggleSprint()
{
    // The client acts at once and the server repeats the toggle by itself, so both must start from
    // the same state; ServerForceEndSprint exists for ends that must not depend on it.
    LocalToggleSprint();
    // the server holds the same restriction and would refuse the call against this connection
    if (!HasAuthority() && !IsControlRestricted(QCR_Sprint)) ServerToggleSprint();
}

void AQPlayerController::HoldReleaseSprint()
{
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    const UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
    // Ends a sprint only: without the test, releasing the key on a walking pawn would start one.
    if (movement && movement->IsSprinting()) ToggleSprint();
}

void AQPlayerController::ForceEndSprint()
{
    AQPawn* pawn = Cast<AQPawn>(GetPawn());
    UQMovementComp_Character* movement = pawn ? pawn->GetQMovementComponent() : nullptr;
    // The crouch functions call this whatever the pawn is doing; leaving here spares the server a
    // call when there is no sprint to end.
    if (!movement || !movement->IsSprinting()) return;
    movement->StopSprinting();
    m_shouldSprint = false;
    if (!HasAuthority()) ServerForceEndSprint();
}

// ---------------------------------------------------------------------------------------------
// notifications

void AQPlayerController::HandleInputEvent()
{
    // Any input counts as activity and starts the idle time anew.
    if (m_voiceEventManager) m_voiceEventManager->RestartIdleTimer();
}

void AQPlayerController::HandleLastInputMethodChanged(bool isGamepad)
{
    // Repeated reports of the same method stop here, so listeners hear only a real change between
    // gamepad and keyboard or mouse.
    if (isGamepad == m_lastInputWasGamepad) return;
    m_lastInputWasGamepad = isGamepad;
    OnLastInputMethodChanged.Broadcast(isGamepad);
}

// ---------------------------------------------------------------------------------------------
// server calls

bool AQPlayerController::AcceptMovementInputCall(const char* call, EQPlayerControlRestriction restriction)
{
    // The common gate of the movement calls: true lets the caller go on, false means that the
    // refusal has already been reported. QCR_MAX as the restriction stands for "test none".
    const AQPawn* pawn = Cast<AQPawn>(GetPawn());
    // Stays null while nothing speaks against the call. The chain stops at the first reason, so a
    // refused call does not reach the budget, and IsDead is not asked of a missing pawn.
    const char* reason = nullptr;
    if (!pawn) reason = "without a pawn of the game";
    else if (pawn->IsDead()) reason = "with a dead pawn";
    else if (restriction != QCR_MAX && IsControlRestricted(restriction)) reason = "while the server restricts it";
    else
    {
        const UWorld* world = GetWorld();
        // One call costs 1, so the capacity must not fall below that: a rate of 0.5 per second
        // would otherwise leave room for half a call and refuse them all.
        const float capacity = FMath::Max(1.0f, m_maxMovementInputCallsPerSecond);
        // Jump, crouch and sprint calls share this one budget, so many of one kind leave less for
        // the others.
        if (!m_movementInputCallBudget.Take(world ? world->GetTimeSeconds() : 0.0f, 1.0f, capacity, m_maxMovementInputCallsPerSecond))
            reason = "beyond its calls per second";
    }
    if (!reason) return true;
    UE::Net::RefuseRemoteCall(this, call, FString::Printf("AQPlayerController::%s: %s asked %s; ignored", call, *GetName(), reason),
                              &LogQPlayerController);
    return false;
}

bool AQPlayerController::ServerSetJumpInputDown_Validate(bool) { return true; }

void AQPlayerController::ServerSetJumpInputDown_Implementation(bool isInputKeyDown)
{
    // letting go is always taken: it can only stop a jump
    if (!isInputKeyDown)
    {
        // Draws nothing from the budget either, so a release still gets through when the presses
        // have used it up.
        m_isJumpButtonDown = false;
        return;
    }
    if (!AcceptMovementInputCall("ServerSetJumpInputDown", QCR_Jump)) return;
    m_isJumpButtonDown = true;
}

bool AQPlayerController::ServerToggleCrouch_Validate() { return true; }

void AQPlayerController::ServerToggleCrouch_Implementation()
{
    // the restriction is LocalToggleCrouch's own, silent test: a jump press from a crouch sends this
    // call whatever the client's restrictions, so a restricted one is not counted against it
    if (!AcceptMovementInputCall("ServerToggleCrouch", QCR_MAX)) return;
    // Running with authority, the toggle ends a sprint on this side without sending a further
    // server call.
    LocalToggleCrouch();
}

bool AQPlayerController::ServerToggleSprint_Validate() { return true; }

void AQPlayerController::ServerToggleSprint_Implementation()
{
    // The restriction is counted here, unlike for the crouch: ToggleSprint does not send this call
    // while the client knows of the restriction.
    if (!AcceptMovementInputCall("ServerToggleSprint", QCR_Sprint)) return;
    // no start on an empty stamina the server keeps; the client's own may lag behind it, so not counted
    const AQPawnPlayer* player = Cast<AQPawnPlayer>(GetPawn());
    const UQMovementComp_Character* movement = player ? player->GetQMovementComponent() : nullptr;
    const UQStaminaComponent* stamina = player ? player->GetStaminaComponent() : nullptr;
    // Only a start is held back: a pawn already sprinting passes, so its sprint can be switched
    // off with no stamina left. A sprint that costs no stamina, or an inactive stamina component,
    // is not tested. The negated comparison treats a stamina that is not a number as empty.
    if (movement && !movement->IsSprinting() && stamina && stamina->IsActive() && movement->m_usedStaminaSprint > 0.0f && !(stamina->GetStamina() > 0.0f))
    {
        UE::Net::RefuseRemoteCallUncounted(this, "ServerToggleSprint",
                                           FString::Printf("AQPlayerController::ServerToggleSprint: %s asked to sprint without stamina; ignored", *GetName()),
                                           &LogQPlayerController);
        return;
    }
    LocalToggleSprint();
}

bool AQPlayerController::ServerForceEndCrouch_Validate() { return true; }

// Takes no budget and tests no restriction. For a pawn that neither crouches nor wishes to,
// ForceEndCrouch returns at once, so a repeated call changes nothing.
void AQPlayerController::ServerForceEndCrouch_Implementation()
{
    // standing up never helps a cheat: the caller's own pawn, nothing started
    ForceEndCrouch();
}

bool AQPlayerController::ServerForceEndSprint_Validate() { return true; }

// ForceEndSprint returns at once when there is no sprint, so a late or doubled call can not start
// one, as a toggle would.
void AQPlayerController::ServerForceEndSprint_Implementation()
{
    // ending a sprint never helps a cheat: it only ever slows the caller's own pawn
    ForceEndSprint();
}
