// A local player's controller with its view and input: the camera manager it spawns, the HUD the game
// mode gives it, the input stack its player input walks, and the pawn movement input its bindings
// feed; and the server's copy of a remote player, which has none of the local parts.
#include "GameFrameworkTestClasses.h"

#include "GameFramework/Canvas.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/HUD.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PawnMovementComponent.h"
#include "GameFramework/PhysicsVolume.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerInput.h"

namespace
{
// The settings object these names are added to is shared beyond one test, so the prefix keeps them
// apart from other mappings there.
const FName NAME_Jump("ViewInputTest_Jump");
const FName NAME_Use("ViewInputTest_Use");
const FName NAME_Crouch("ViewInputTest_Crouch");
const FName NAME_MoveForward("ViewInputTest_MoveForward");

// Adds nothing to the base, so input handed to it stays pending until a test consumes it. That is
// what lets the tests read the pending vector even after a tick.
class UViewInputTestMovement : public UPawnMovementComponent
{
    DECLARE_CLASS(UViewInputTestMovement, UPawnMovementComponent)
public:
    using UPawnMovementComponent::UPawnMovementComponent;
};

// Jumps (50 units up) on the jump action and walks forward on the move axis.
class AViewInputTestPawn : public APawn
{
    DECLARE_CLASS(AViewInputTestPawn, APawn)
public:
    explicit AViewInputTestPawn(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        Movement = CreateDefaultSubobject<UViewInputTestMovement>("Movement");
        // Keeps an AI controller from taking the pawn, so a pawn spawned directly by a test stays
        // free until the player's controller possesses it.
        AutoPossessAI = EAutoPossessAI::Disabled;
    }
    // Runs once for each possession by a local player, as each one makes a new input component
    // that needs its bindings; m_setupCalls counts this. On the dedicated server it does not run.
    void SetupPlayerInputComponent(UInputComponent* input) override
    {
        ++m_setupCalls;
        input->BindAction(NAME_Jump, IE_Pressed, this, &AViewInputTestPawn::Jump);
        input->BindAction(NAME_Crouch, IE_Pressed, this, &AViewInputTestPawn::Crouch);
        input->BindAxis(NAME_MoveForward, this, &AViewInputTestPawn::MoveForward);
    }
    void Jump()
    {
        ++m_jumps;
        // Moves the actor at once instead of through the movement component, so a camera updated
        // later in the same frame already sees the pawn 50 higher.
        AddActorWorldOffset(FVector(0.0f, 0.0f, 50.0f));
    }
    void Crouch() { ++m_crouches; }
    // Adds the axis value along the pawn's facing. At yaw 90 with the key held (value 1) this is
    // (0, 1, 0).
    void MoveForward(float value) { AddMovementInput(GetActorForwardVector(), value); }

    UViewInputTestMovement* Movement = nullptr;
    int32 m_setupCalls = 0;
    int32 m_jumps = 0;
    int32 m_crouches = 0;
};

// Its own bindings: the use action, and crouch (which the pawn binds too).
class AViewInputTestController : public ATestPlayerController
{
    DECLARE_CLASS(AViewInputTestController, ATestPlayerController)
public:
    using ATestPlayerController::ATestPlayerController;
    void SetupInputComponent() override
    {
        // The base call comes first because InputComponent is used right after it and has to exist
        // by then.
        Super::SetupInputComponent();
        InputComponent->BindAction(NAME_Use, IE_Pressed, this, &AViewInputTestController::Use);
        InputComponent->BindAction(NAME_Crouch, IE_Pressed, this, &AViewInputTestController::Crouch);
    }
    void Use() { ++m_uses; }
    void Crouch() { ++m_crouches; }
    int32 m_uses = 0;
    int32 m_crouches = 0;
};

// Differs from its base only in its class, which is enough to see that the controller spawned the
// class it was told to.
class AViewInputTestCamera : public APlayerCameraManager
{
    DECLARE_CLASS(AViewInputTestCamera, APlayerCameraManager)
public:
    using APlayerCameraManager::APlayerCameraManager;
};

// Lifts the view by a metre and narrows it.
class UViewInputTestLift : public UCameraModifier
{
    DECLARE_CLASS(UViewInputTestLift, UCameraModifier)
public:
    using UCameraModifier::UCameraModifier;
    // The field of view is a fixed 60, whatever comes in, so the test needs no knowledge of the
    // camera's default. The time step and incoming angle are unused and left unnamed.
    void ModifyCamera(float, FVector viewLocation, FRotator viewRotation, float, FVector& newViewLocation, FRotator& newViewRotation,
                      float& newFOV) override
    {
        newViewLocation = viewLocation + FVector(0.0f, 0.0f, 100.0f);
        newViewRotation = viewRotation;
        newFOV = 60.0f;
    }
};

class AViewInputTestHUD : public AHUD
{
    DECLARE_CLASS(AViewInputTestHUD, AHUD)
public:
    using AHUD::AHUD;
    // Draws exactly one text, so one frame with this HUD leaves one record in the canvas's draw
    // list.
    void DrawHUD() override { DrawText("score", FLinearColor::White, 10.0f, 20.0f); }
};

class AViewInputTestGameMode : public ATestGameMode
{
    DECLARE_CLASS(AViewInputTestGameMode, ATestGameMode)
public:
    explicit AViewInputTestGameMode(const FObjectInitializer& init) : Super(init)
    {
        DefaultPawnClass = AViewInputTestPawn::StaticClass();
        PlayerControllerClass = AViewInputTestController::StaticClass();
        HUDClass = AViewInputTestHUD::StaticClass();
    }
    // Noted before the base call, so a test can tell that the game mode asked for a HUD even where
    // none is made, as on the dedicated server.
    void InitializeHUDForPlayer(APlayerController* newPlayer) override
    {
        FrameworkTest::Events().Add("InitializeHUDForPlayer");
        Super::InitializeHUDForPlayer(newPlayer);
    }
};
}

IMPLEMENT_CLASS(UViewInputTestMovement, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AViewInputTestPawn, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AViewInputTestController, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AViewInputTestCamera, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(UViewInputTestLift, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AViewInputTestHUD, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AViewInputTestGameMode, "/Script/EngineTests", CLASS_None)

class PlayerControllerViewInputTest : public FrameworkTestBase
{
protected:
    void SetUp() override
    {
        FrameworkTestBase::SetUp();
        // the player input takes its mappings from the project's settings when it is made
        UInputSettings* settings = UInputSettings::GetInputSettings();
        // Must happen before StartLocalPlayer or any other login: a player input made earlier
        // would not have these mappings, and key presses would reach no binding.
        for (const FInputActionKeyMapping& mapping : m_actions) settings->AddActionMapping(mapping);
        settings->AddAxisMapping(m_axis);
    }
    void TearDown() override
    {
        // The settings outlive the test, so what SetUp added is taken out again; otherwise the
        // next SetUp would add to mappings left from this test.
        UInputSettings* settings = UInputSettings::GetInputSettings();
        for (const FInputActionKeyMapping& mapping : m_actions) settings->RemoveActionMapping(mapping);
        settings->RemoveAxisMapping(m_axis);
        FrameworkTestBase::TearDown();
    }
    // A standalone game with this machine's player logged in through its viewport.
    AViewInputTestController* StartLocalPlayer()
    {
        StartWorld(NM_Standalone, FString(), AViewInputTestGameMode::StaticClass());
        // The start has to be there before the player logs in, as the pawn is spawned at it. Its
        // yaw of 90 is what later tests expect for the camera and for forward movement.
        AddStart(FVector(100.0f, 200.0f, 0.0f), NAME_None, 90.0f);
        m_viewport = NewObject<UGameViewportClient>();
        m_viewport->Init(nullptr, m_world);
        m_player = NewObject<ULocalPlayer>();
        // The viewport learns of the player before the login below, so the controller is made for
        // a player that already has a viewport.
        m_viewport->NotifyPlayerAdded(0, m_player);
        FString error;
        // A function that returns a value cannot use ASSERT, so a failed login is only recorded
        // here. Callers have to check the result for null before they use it, since the cast gives
        // null for a missing or different controller.
        EXPECT_TRUE(m_player->SpawnPlayActor("/Game/Tests/FrameworkMap", error, m_world)) << *error;
        return Cast<AViewInputTestController>(m_player->PlayerController);
    }
    void Tick(float deltaSeconds = 0.1f) { m_world->Tick(LEVELTICK_All, deltaSeconds); }
    // Presses and releases the key in one frame.
    void Tap(APlayerController* pc, FKey key)
    {
        // Both events are queued before the tick, so a pressed binding fires once when the frame's
        // input is processed, and no key stays held for the next tap.
        pc->InputKey(key, IE_Pressed, 1.0f, false);
        pc->InputKey(key, IE_Released, 0.0f, false);
        Tick();
    }

    // The order matters to one test, which takes m_actions[0] as the jump mapping. The members are
    // const and built anew with each fixture, so SetUp and TearDown work on the same set.
    const TArray<FInputActionKeyMapping> m_actions = {FInputActionKeyMapping(NAME_Jump, EKeys::SpaceBar), FInputActionKeyMapping(NAME_Use, EKeys::E),
                                                      FInputActionKeyMapping(NAME_Crouch, EKeys::C)};
    const FInputAxisKeyMapping m_axis = FInputAxisKeyMapping(NAME_MoveForward, EKeys::W, 1.0f);
    UGameViewportClient* m_viewport = nullptr;
    ULocalPlayer* m_player = nullptr;
};

// ---------------------------------------------------------------------------------------------
// camera

TEST_F(PlayerControllerViewInputTest, CameraManagerIsSpawnedOwnedAndBound)
{
    AViewInputTestController* pc = StartLocalPlayer();
    ASSERT_NE(pc, nullptr);
    APlayerCameraManager* camera = pc->PlayerCameraManager;
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetClass(), APlayerCameraManager::StaticClass());
    EXPECT_EQ(camera->GetOwner(), pc);
    EXPECT_EQ(camera->GetOwningPlayerController(), pc);
    EXPECT_TRUE(camera->HasAnyFlags(RF_Transient));
    // both are reflected, so the game's classes can name them in data
    EXPECT_NE(APlayerController::StaticClass()->FindPropertyByName("PlayerCameraManagerClass"), nullptr);
    EXPECT_NE(APlayerController::StaticClass()->FindPropertyByName("PlayerCameraManager"), nullptr);
    EXPECT_NE(APlayerController::StaticClass()->FindPropertyByName("MyHUD"), nullptr);
    EXPECT_NE(AGameMode::StaticClass()->FindPropertyByName("HUDClass"), nullptr);

    // a class of the game's own is spawned instead, and the old camera goes
    pc->PlayerCameraManagerClass = AViewInputTestCamera::StaticClass();
    // Spawning again is how a changed class takes effect; setting the class alone leaves the
    // current camera in place. The old pointer is still held here to see that the call destroys
    // that camera.
    pc->SpawnPlayerCameraManager();
    EXPECT_TRUE(camera->IsPendingKillPending());
    ASSERT_NE(pc->PlayerCameraManager, nullptr);
    EXPECT_EQ(pc->PlayerCameraManager->GetClass(), AViewInputTestCamera::StaticClass());
    EXPECT_EQ(pc->PlayerCameraManager->GetOwningPlayerController(), pc);

    // the camera goes with its controller
    APlayerCameraManager* current = pc->PlayerCameraManager;
    pc->Destroy();
    EXPECT_TRUE(current->IsPendingKillPending());
}

TEST_F(PlayerControllerViewInputTest, CameraFollowsThePossessedPawnsEyesAndModifiersChangeTheView)
{
    AViewInputTestController* pc = StartLocalPlayer();
    ASSERT_NE(pc, nullptr);
    APawn* pawn = pc->GetPawn();
    ASSERT_NE(pawn, nullptr);
    EXPECT_EQ(pc->GetViewTarget(), pawn);
    EXPECT_EQ(pc->PlayerCameraManager->GetViewTarget(), pawn);

    // The camera's view is worked out during the tick, so one has to run after each change before
    // the view is read.
    Tick();
    const FVector eyes = FVector(100.0f, 200.0f, 0.0f) + FVector(0.0f, 0.0f, pawn->BaseEyeHeight);
    EXPECT_TRUE(pc->PlayerCameraManager->GetCameraLocation().Equals(eyes, 1e-3f));
    EXPECT_NEAR(pc->PlayerCameraManager->GetCameraRotation().Yaw, 90.0f, 1e-3f);
    FVector location;
    FRotator rotation;
    pc->GetPlayerViewPoint(location, rotation);
    EXPECT_TRUE(location.Equals(eyes, 1e-3f));
    EXPECT_NEAR(rotation.Yaw, 90.0f, 1e-3f);

    pawn->SetActorLocation(FVector(-300.0f, 0.0f, 20.0f));
    Tick();
    pc->GetPlayerViewPoint(location, rotation);
    EXPECT_TRUE(location.Equals(FVector(-300.0f, 0.0f, 20.0f + pawn->BaseEyeHeight), 1e-3f));

    ASSERT_NE(pc->PlayerCameraManager->AddNewCameraModifier(UViewInputTestLift::StaticClass()), nullptr);
    Tick();
    pc->GetPlayerViewPoint(location, rotation);
    // The pawn stands at 20 and the modifier adds 100, so the view is 120 plus the eye height. One
    // tick is enough for full strength, as no fade-in time was set on the modifier.
    EXPECT_TRUE(location.Equals(FVector(-300.0f, 0.0f, 120.0f + pawn->BaseEyeHeight), 1e-3f));
    FMinimalViewInfo view;
    // The local player takes its view from the same camera, so the modifier shows in its location
    // and in the field of view of 60.
    ASSERT_TRUE(m_player->GetViewPoint(view));
    EXPECT_TRUE(view.Location.Equals(location, 1e-3f));
    EXPECT_NEAR(view.FOV, 60.0f, 1e-3f);
}

TEST_F(PlayerControllerViewInputTest, TheFramesInputIsSeenByTheSameFramesCamera)
{
    AViewInputTestController* pc = StartLocalPlayer();
    ASSERT_NE(pc, nullptr);
    AViewInputTestPawn* pawn = Cast<AViewInputTestPawn>(pc->GetPawn());
    ASSERT_NE(pawn, nullptr);
    Tick();
    const float eyesZ = pc->PlayerCameraManager->GetCameraLocation().Z;
    Tap(pc, EKeys::SpaceBar);
    EXPECT_EQ(pawn->m_jumps, 1);
    // This holds only if the tick handles input before it updates the camera. In the other order
    // the camera would still be at eyesZ, one frame behind the jump.
    EXPECT_NEAR(pc->PlayerCameraManager->GetCameraLocation().Z, eyesZ + 50.0f, 1e-3f);
}

TEST_F(PlayerControllerViewInputTest, ViewTargetFollowsPossessionAndCanBeSetOrBlended)
{
    AViewInputTestController* pc = StartLocalPlayer();
    ASSERT_NE(pc, nullptr);
    APawn* pawn = pc->GetPawn();
    ASSERT_NE(pawn, nullptr);
    // A player start serves here as a plain actor to look at; nobody spawns at it.
    APlayerStart* other = AddStart(FVector(0.0f, 0.0f, 500.0f));

    pc->SetViewTarget(other);
    EXPECT_EQ(pc->GetViewTarget(), other);
    pc->SetViewTargetWithBlend(pawn, 2.0f);
    EXPECT_TRUE(pc->PlayerCameraManager->IsBlendingViewTarget());
    // Four frames of 0.25 make 1 of the 2 seconds, so the blend is still running. Five more bring
    // it to 2.25, past the end with one frame to spare.
    for (int32 frame = 0; frame < 4; ++frame) Tick(0.25f);
    EXPECT_TRUE(pc->PlayerCameraManager->IsBlendingViewTarget());
    for (int32 frame = 0; frame < 5; ++frame) Tick(0.25f);
    EXPECT_FALSE(pc->PlayerCameraManager->IsBlendingViewTarget());
    EXPECT_EQ(pc->GetViewTarget(), pawn);

    pc->UnPossess();
    // With no pawn the controller becomes its own view target, so the camera always has something
    // to view from.
    EXPECT_EQ(pc->GetViewTarget(), pc);
    pc->Possess(pawn);
    EXPECT_EQ(pc->GetViewTarget(), pawn);

    // a game that manages the camera itself keeps its target through possession
    pc->bAutoManageActiveCameraTarget = false;
    pc->SetViewTarget(other);
    APawn* second = m_world->SpawnActor<AViewInputTestPawn>(nullptr, FVector(0.0f, 500.0f, 0.0f), FRotator::ZeroRotator);
    pc->Possess(second);
    EXPECT_EQ(pc->GetViewTarget(), other);
}

TEST_F(PlayerControllerViewInputTest, LookInputPassesTheCamerasViewLimits)
{
    AViewInputTestController* pc = StartLocalPlayer();
    ASSERT_NE(pc, nullptr);
    // Limits much narrower than the default, so that a single input of 50 runs into them.
    pc->PlayerCameraManager->ViewPitchMin = -30.0f;
    pc->PlayerCameraManager->ViewPitchMax = 30.0f;
    pc->SetControlRotation(FRotator(0.0f, 90.0f, 0.0f));
    pc->AddPitchInput(50.0f);
    pc->AddYawInput(15.0f);
    Tick();
    // Pitch 0 + 50 is cut to the limit of 30, while yaw has no such limit in the way: 90 + 15 =
    // 105. The input collected for the frame is then zeroed, or it would turn the view again on
    // the next tick.
    EXPECT_NEAR(pc->GetControlRotation().Pitch, 30.0f, 1e-3f);
    EXPECT_NEAR(pc->GetControlRotation().Yaw, 105.0f, 1e-3f);
    EXPECT_EQ(pc->RotationInput, FRotator::ZeroRotator);
    // the camera looked along the new rotation in the same frame
    EXPECT_NEAR(pc->PlayerCameraManager->GetCameraRotation().Yaw, 105.0f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// HUD

TEST_F(PlayerControllerViewInputTest, GameModeGivesTheHUDAndTheViewportDrawsIt)
{
    AViewInputTestController* pc = StartLocalPlayer();
    ASSERT_NE(pc, nullptr);
    EXPECT_TRUE(FrameworkTest::Events().Contains("InitializeHUDForPlayer"));
    AHUD* hud = pc->MyHUD;
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetClass(), AViewInputTestHUD::StaticClass());
    EXPECT_EQ(hud->GetOwningPlayerController(), pc);
    EXPECT_EQ(pc->GetHUD(), hud);

    m_viewport->DrawFrame();
    const TArray<FCanvasDrawRecord>& list = m_viewport->GetCanvas()->GetDrawList();
    // Asserted and not just expected, because the next line reads element 0.
    ASSERT_EQ(list.Num(), 1);
    EXPECT_EQ(list[0].Text, "score");

    // a new class replaces the HUD: the old one goes and draws no more
    pc->ClientSetHUD(AHUD::StaticClass());
    EXPECT_TRUE(hud->IsPendingKillPending());
    ASSERT_NE(pc->MyHUD, nullptr);
    EXPECT_EQ(pc->MyHUD->GetClass(), AHUD::StaticClass());
    m_viewport->DrawFrame();
    EXPECT_TRUE(m_viewport->GetCanvas()->GetDrawList().IsEmpty());
    TArray<AHUD*> huds;
    m_world->GetActorsOfClass(huds);
    // The replaced HUD no longer counts as an actor of the world, so only the new one is found.
    EXPECT_EQ(huds.Num(), 1);

    // without a HUD, nothing is drawn for the player
    pc->MyHUD->Destroy();
    pc->MyHUD = nullptr;
    m_viewport->DrawFrame();
    EXPECT_TRUE(m_viewport->GetCanvas()->GetDrawList().IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// input

TEST_F(PlayerControllerViewInputTest, InputSystemIsMadeForTheLocalPlayer)
{
    AViewInputTestController* pc = StartLocalPlayer();
    ASSERT_NE(pc, nullptr);
    ASSERT_NE(pc->PlayerInput, nullptr);
    EXPECT_EQ(pc->PlayerInput->GetOuter(), pc);
    // The mapping comes from the settings filled in SetUp, which shows that the player input read
    // them when it was made.
    EXPECT_EQ(pc->PlayerInput->GetKeysForAction(NAME_Jump), TArray<FInputActionKeyMapping>({m_actions[0]}));
    ASSERT_NE(pc->InputComponent, nullptr);
    EXPECT_TRUE(pc->InputComponent->IsRegistered());
    EXPECT_EQ(pc->InputComponent->GetOwner(), pc);

    AViewInputTestPawn* pawn = Cast<AViewInputTestPawn>(pc->GetPawn());
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(pawn->InputComponent, nullptr);
    EXPECT_EQ(pawn->m_setupCalls, 1);
    EXPECT_EQ(pawn->InputComponent->GetOwner(), pawn);
    // Jump and crouch; the move binding is an axis and is not counted here.
    EXPECT_EQ(pawn->InputComponent->GetNumActionBindings(), 2);

    TArray<UInputComponent*> stack;
    pc->BuildInputStack(stack);
    // The stack is listed from the bottom up: the pawn's component first, the controller's above
    // it. Input is offered from the last entry down, so the controller gets a key before the pawn
    // does.
    const TArray<UInputComponent*> expected = {pawn->InputComponent, pc->InputComponent};
    EXPECT_EQ(stack, expected);

    // letting go of the pawn takes its bindings away; a new possession makes them anew
    UInputComponent* old = pawn->InputComponent;
    pc->UnPossess();
    EXPECT_EQ(pawn->InputComponent, nullptr);
    EXPECT_TRUE(old->IsBeingDestroyed());
    pc->Possess(pawn);
    ASSERT_NE(pawn->InputComponent, nullptr);
    EXPECT_EQ(pawn->m_setupCalls, 2);
}

TEST_F(PlayerControllerViewInputTest, ActionsReachTheTopmostBinding)
{
    AViewInputTestController* pc = StartLocalPlayer();
    ASSERT_NE(pc, nullptr);
    AViewInputTestPawn* pawn = Cast<AViewInputTestPawn>(pc->GetPawn());
    ASSERT_NE(pawn, nullptr);

    Tap(pc, EKeys::SpaceBar);  // only the pawn binds it
    EXPECT_EQ(pawn->m_jumps, 1);
    Tap(pc, EKeys::E);  // only the controller binds it
    EXPECT_EQ(pc->m_uses, 1);
    // both bind it: the controller's component sits above the pawn's and takes the key
    Tap(pc, EKeys::C);
    EXPECT_EQ(pc->m_crouches, 1);
    EXPECT_EQ(pawn->m_crouches, 0);
    // an unmapped key reaches nobody
    Tap(pc, EKeys::F);
    EXPECT_EQ(pawn->m_jumps, 1);
    EXPECT_EQ(pc->m_uses, 1);
}

TEST_F(PlayerControllerViewInputTest, PushedComponentsSitOnTopAndMayBlock)
{
    AViewInputTestController* pc = StartLocalPlayer();
    ASSERT_NE(pc, nullptr);
    AViewInputTestPawn* pawn = Cast<AViewInputTestPawn>(pc->GetPawn());
    ASSERT_NE(pawn, nullptr);
    // Blocking and binding are separate ways to keep a key from the pawn. Either block flag stops
    // everything below even when nothing is bound, while a binding without a block takes only its
    // own key. A component that does neither lets the jump through to the pawn.
    struct FCase
    {
        const char* name;
        bool bComponentBlocks;
        bool bActorBlocks;
        bool bBindsJump;
        int32 pawnJumps;    // after one tap of the jump key
        int32 pushedJumps;
    } cases[] = {
        {"transparent", false, false, false, 1, 0},
        {"component blocks", true, false, false, 0, 0},
        {"its actor blocks", false, true, false, 0, 0},
        {"binds the key", false, false, true, 0, 1},
        {"blocks and binds", true, false, true, 0, 1},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        AActor* owner = m_world->SpawnActor<APlayerStart>();
        owner->bBlockInput = c.bActorBlocks;
        UInputComponent* pushed = NewObject<UInputComponent>(owner);
        // The component is made by hand and not by its owner's constructor, so it has to be
        // registered here.
        pushed->RegisterComponent();
        pushed->bBlockInput = c.bComponentBlocks;
        int32 pushedJumps = 0;
        if (c.bBindsJump)
        {
            FInputActionBinding binding;
            binding.ActionName = NAME_Jump;
            // Holds a reference to a local of this loop turn, so the component must be off the
            // stack before the turn ends; the pop below sees to that.
            binding.ActionDelegate.BindLambda([&pushedJumps]() { ++pushedJumps; });
            pushed->AddActionBinding(binding);
        }
        pc->PushInputComponent(pushed);
        TArray<UInputComponent*> stack;
        pc->BuildInputStack(stack);
        ASSERT_FALSE(stack.IsEmpty());
        EXPECT_EQ(stack.Last(), pushed);
        // A blocking actor cuts the stack while it is built, leaving only its own component. A
        // blocking component leaves all three in place (pawn, controller, pushed) and stops the
        // key later, when the stack is walked.
        EXPECT_EQ(stack.Num(), c.bActorBlocks ? 1 : 3);

        // The pawn is shared by all cases and its count keeps growing, so each case compares with
        // the count at its own start.
        const int32 jumpsBefore = pawn->m_jumps;
        Tap(pc, EKeys::SpaceBar);
        EXPECT_EQ(pawn->m_jumps - jumpsBefore, c.pawnJumps);
        EXPECT_EQ(pushedJumps, c.pushedJumps);

        // popped, the pawn has the key again
        EXPECT_TRUE(pc->PopInputComponent(pushed));
        Tap(pc, EKeys::SpaceBar);
        // The second tap adds one jump to whatever the first gave: 1 + 1 = 2 for the transparent
        // case, 0 + 1 = 1 for the others.
        EXPECT_EQ(pawn->m_jumps - jumpsBefore, c.pawnJumps + 1);
        owner->Destroy();
    }
}

TEST_F(PlayerControllerViewInputTest, DestroyedPushedComponentsLeaveTheStack)
{
    AViewInputTestController* pc = StartLocalPlayer();
    ASSERT_NE(pc, nullptr);
    AActor* owner = m_world->SpawnActor<APlayerStart>();
    UInputComponent* pushed = NewObject<UInputComponent>(owner);
    pushed->RegisterComponent();
    // Blocking makes the last check telling: if the destroyed component were still on the stack it
    // would swallow the key and the pawn would not jump.
    pushed->bBlockInput = true;
    pc->PushInputComponent(pushed);
    pushed->DestroyComponent();
    TArray<UInputComponent*> stack;
    pc->BuildInputStack(stack);
    // Only the pawn's and the controller's components are left, although the pushed one was never
    // popped.
    EXPECT_EQ(stack.Num(), 2);
    EXPECT_FALSE(pc->GetInputStack().Contains(pushed));
    Tap(pc, EKeys::SpaceBar);
    EXPECT_EQ(Cast<AViewInputTestPawn>(pc->GetPawn())->m_jumps, 1);
}

// ---------------------------------------------------------------------------------------------
// movement input

TEST_F(PlayerControllerViewInputTest, MovementInputReachesThePawnsMovementComponent)
{
    AViewInputTestController* pc = StartLocalPlayer();
    ASSERT_NE(pc, nullptr);
    AViewInputTestPawn* pawn = Cast<AViewInputTestPawn>(pc->GetPawn());
    ASSERT_NE(pawn, nullptr);
    UViewInputTestMovement* movement = pawn->Movement;
    ASSERT_EQ(pawn->GetMovementComponent(), movement);
    ASSERT_EQ(movement->GetPawnOwner(), pawn);
    EXPECT_EQ(movement->GetPhysicsVolume(), m_world->GetDefaultPhysicsVolume());

    // Inputs add up, each scaled by its value: (1, 0, 0) * 0.5 + (0, 2, 0) * 1 = (0.5, 2, 0). The
    // sum is not cut to length 1. Consuming returns it, clears what is pending and keeps it as the
    // last input.
    pawn->AddMovementInput(FVector(1.0f, 0.0f, 0.0f), 0.5f);
    pawn->AddMovementInput(FVector(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(movement->GetPendingInputVector(), FVector(0.5f, 2.0f, 0.0f));
    EXPECT_EQ(pawn->GetPendingMovementInputVector(), FVector(0.5f, 2.0f, 0.0f));
    EXPECT_EQ(pawn->ConsumeMovementInputVector(), FVector(0.5f, 2.0f, 0.0f));
    EXPECT_EQ(movement->GetPendingInputVector(), FVector::ZeroVector);
    EXPECT_EQ(pawn->GetLastMovementInputVector(), FVector(0.5f, 2.0f, 0.0f));

    // the controller's ignore count holds for the component too, unless forced
    pc->SetIgnoreMoveInput(true);
    EXPECT_TRUE(movement->IsMoveInputIgnored());
    pawn->AddMovementInput(FVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(movement->GetPendingInputVector(), FVector::ZeroVector);
    // The third argument forces the input through in spite of the ignore count.
    pawn->AddMovementInput(FVector(1.0f, 0.0f, 0.0f), 1.0f, true);
    EXPECT_EQ(movement->GetPendingInputVector(), FVector(1.0f, 0.0f, 0.0f));
    pc->SetIgnoreMoveInput(false);
    EXPECT_FALSE(movement->IsMoveInputIgnored());
    // Clears the forced input; left pending, it would add to the forward key below and give (1, 1,
    // 0) instead of (0, 1, 0).
    pawn->ConsumeMovementInputVector();

    // held forward key: the pawn's axis binding feeds the component along its facing (yaw 90: +Y)
    pc->InputKey(EKeys::W, IE_Pressed, 1.0f, false);
    Tick();
    EXPECT_TRUE(movement->GetPendingInputVector().Equals(FVector(0.0f, 1.0f, 0.0f), 1e-4f));

    // a movement component with no pawn to move takes no input
    UViewInputTestMovement* loose = NewObject<UViewInputTestMovement>(m_world->SpawnActor<APlayerStart>());
    EXPECT_TRUE(loose->IsMoveInputIgnored());
    loose->AddInputVector(FVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(loose->GetPendingInputVector(), FVector::ZeroVector);
}

// ---------------------------------------------------------------------------------------------
// the dedicated server

TEST_F(PlayerControllerViewInputTest, RemotePlayerOnADedicatedServerHasNoLocalParts)
{
    StartWorld(NM_DedicatedServer, FString(), AViewInputTestGameMode::StaticClass());
    AddStart(FVector(100.0f, 200.0f, 0.0f), NAME_None, 90.0f);
    AViewInputTestController* pc = Cast<AViewInputTestController>(Join());
    ASSERT_NE(pc, nullptr);
    EXPECT_FALSE(pc->IsLocalController());
    AViewInputTestPawn* pawn = Cast<AViewInputTestPawn>(pc->GetPawn());
    ASSERT_NE(pawn, nullptr);

    // the game mode asked for a HUD; the server draws none
    EXPECT_TRUE(FrameworkTest::Events().Contains("InitializeHUDForPlayer"));
    EXPECT_EQ(pc->MyHUD, nullptr);
    // Calls the body directly, so it runs on the server itself; it still has to refuse, as the
    // controller is not local.
    pc->ClientSetHUD_Implementation(AHUD::StaticClass());
    EXPECT_EQ(pc->MyHUD, nullptr);
    TArray<AHUD*> huds;
    // Looks through the world too, as a HUD could have been spawned without being stored in MyHUD.
    m_world->GetActorsOfClass(huds);
    EXPECT_TRUE(huds.IsEmpty());

    // no player input, no input components
    EXPECT_EQ(pc->PlayerInput, nullptr);
    EXPECT_EQ(pc->InputComponent, nullptr);
    EXPECT_EQ(pawn->InputComponent, nullptr);
    EXPECT_EQ(pawn->m_setupCalls, 0);
    // With no player input to take the key the call reports it as not handled, and the tick below
    // shows that the pawn did not jump.
    EXPECT_FALSE(pc->InputKey(EKeys::SpaceBar, IE_Pressed, 1.0f, false));

    // the server keeps the player's camera, which follows the pawn but computes no view here
    ASSERT_NE(pc->PlayerCameraManager, nullptr);
    EXPECT_EQ(pc->GetViewTarget(), pawn);
    Tick();
    EXPECT_EQ(pawn->m_jumps, 0);
    // No view is cached even after a tick, which is what makes GetPlayerViewPoint turn to the
    // controller below.
    EXPECT_FALSE(pc->PlayerCameraManager->HasCachedView());
    // so the view point is the controller's: the pawn's eyes and the control rotation
    pc->SetControlRotation(FRotator(10.0f, 45.0f, 0.0f));
    FVector location;
    FRotator rotation;
    pc->GetPlayerViewPoint(location, rotation);
    EXPECT_TRUE(location.Equals(pawn->GetPawnViewLocation(), 1e-3f));
    EXPECT_TRUE(rotation.Equals(FRotator(10.0f, 45.0f, 0.0f), 1e-3f));
}
