/*
 * Checks how controllers and pawns are tied together and parted in a running world: by possessing,
 * taking over, releasing and destroying, and what passes between the two, such as rotation, player
 * state and movement input. SetUp starts the world; the tests then spawn pawns and controllers
 * into it and mostly look at both ends of the link. ARecordingPawn logs its possession events, so
 * their order can be checked, and it gets no controller on its own. AAutoPossessedPawn is its
 * counterpart and receives an AI when spawned. Tests with a player controller add a start point
 * before they let the player join.
 */
#include "GameFrameworkTestClasses.h"

#include "GameFramework/DefaultPawn.h"

namespace
{
class ARecordingPawn : public APawn
{
    DECLARE_CLASS(ARecordingPawn, APawn)
public:
    explicit ARecordingPawn(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        // No AI is made for this pawn, so any controller it has was given to it by the test.
        AutoPossessAI = EAutoPossessAI::Disabled;
    }
    // The controller's name is part of the entry, so a takeover shows who let go and who came
    // after.
    void ReceivePossessed(AController* c) override { m_events.Add("Possessed:" + c->GetName()); }
    void ReceiveUnpossessed(AController* c) override { m_events.Add("Unpossessed:" + c->GetName()); }
    TArray<FString> m_events;
};

class AAutoPossessedPawn : public APawn
{
    DECLARE_CLASS(AAutoPossessedPawn, APawn)
public:
    explicit AAutoPossessedPawn(const FObjectInitializer& init) : Super(init)
    {
        RootComponent = CreateDefaultSubobject<USceneComponent>("Root");
        // Asks for an AI controller when the pawn is spawned during play, without a call to
        // Possess in the test.
        AutoPossessAI = EAutoPossessAI::Spawned;
    }
};
}

IMPLEMENT_CLASS(ARecordingPawn, "/Script/EngineTests", CLASS_None)
IMPLEMENT_CLASS(AAutoPossessedPawn, "/Script/EngineTests", CLASS_None)

class PossessionTest : public FrameworkTestBase
{
protected:
    // The base fixture goes first, as StartWorld and the spawn helpers build on it. With play
    // already started, pawns spawned by the tests count as spawned during play.
    void SetUp() override
    {
        FrameworkTestBase::SetUp();
        StartWorld();
    }
    ARecordingPawn* SpawnPawn(const FVector& at = FVector::ZeroVector, float yaw = 0.0f)
    {
        // FRotator takes pitch, yaw and roll in that order, so the yaw goes in the middle.
        return m_world->SpawnActor<ARecordingPawn>(nullptr, at, FRotator(0.0f, yaw, 0.0f));
    }
    AAIController* SpawnAI() { return m_world->SpawnActor<AAIController>(); }
};

TEST_F(PossessionTest, PossessLinksBothWaysAndTakesThePawnsRotation)
{
    ARecordingPawn* pawn = SpawnPawn(FVector(10.0f, 0.0f, 0.0f), 45.0f);
    AAIController* ai = SpawnAI();
    ai->Possess(pawn);
    EXPECT_EQ(ai->GetPawn(), pawn);
    EXPECT_EQ(pawn->GetController(), ai);
    // Possession also makes the controller the owner of the pawn; releasing it below has to clear
    // both.
    EXPECT_EQ(pawn->GetOwner(), ai);
    // The controller takes over the pawn's facing, so the view does not jump when control begins.
    EXPECT_NEAR(ai->GetControlRotation().Yaw, 45.0f, 1e-3f);
    EXPECT_EQ(pawn->m_events, TArray<FString>{"Possessed:" + ai->GetName()});
    EXPECT_TRUE(pawn->IsControlled());
    EXPECT_FALSE(pawn->IsPlayerControlled());

    ai->UnPossess();
    EXPECT_EQ(ai->GetPawn(), nullptr);
    EXPECT_EQ(pawn->GetController(), nullptr);
    EXPECT_EQ(pawn->GetOwner(), nullptr);
    EXPECT_EQ(pawn->m_events.Last(), "Unpossessed:" + ai->GetName());
}

TEST_F(PossessionTest, PossessingAnotherPawnReleasesTheFirst)
{
    ARecordingPawn* first = SpawnPawn();
    ARecordingPawn* second = SpawnPawn();
    AAIController* ai = SpawnAI();
    ai->Possess(first);
    // There is no UnPossess in between: Possess itself has to let go of the first pawn.
    ai->Possess(second);
    EXPECT_EQ(ai->GetPawn(), second);
    EXPECT_EQ(first->GetController(), nullptr);
    EXPECT_EQ(second->GetController(), ai);
}

TEST_F(PossessionTest, TakingAPawnFromAnotherControllerLeavesThatOneWithout)
{
    ARecordingPawn* pawn = SpawnPawn();
    AAIController* a = SpawnAI();
    AAIController* b = SpawnAI();
    a->Possess(pawn);
    b->Possess(pawn);
    EXPECT_EQ(a->GetPawn(), nullptr);
    EXPECT_EQ(b->GetPawn(), pawn);
    EXPECT_EQ(pawn->GetController(), b);
    // The old controller's release must come before the new possession, so that code reacting to
    // these events never sees two controllers at once.
    const TArray<FString> expected = {"Possessed:" + a->GetName(), "Unpossessed:" + a->GetName(), "Possessed:" + b->GetName()};
    EXPECT_EQ(pawn->m_events, expected);
}

TEST_F(PossessionTest, ClientsCanNotPossess)
{
    ARecordingPawn* pawn = SpawnPawn();
    AAIController* ai = SpawnAI();
    // Without authority over the controller, Possess must do nothing, and neither side may end up
    // half linked.
    ai->SetRole(ROLE_SimulatedProxy);
    ai->Possess(pawn);
    EXPECT_EQ(ai->GetPawn(), nullptr);
    EXPECT_EQ(pawn->GetController(), nullptr);
}

TEST_F(PossessionTest, DestroyedPawnTakesItsAIControllerAlong)
{
    ARecordingPawn* pawn = SpawnPawn();
    AAIController* ai = SpawnAI();
    ai->Possess(pawn);
    pawn->Destroy();
    // an AI without a player state has nothing to wait for
    EXPECT_TRUE(ai->IsPendingKillPending());
    // Checked without a world tick in between: the world's lists must drop both objects as soon as
    // the pawn is destroyed.
    EXPECT_FALSE(m_world->GetControllers().Contains(ai));
    EXPECT_FALSE(m_world->GetPawns().Contains(pawn));
}

TEST_F(PossessionTest, DestroyedControllerReleasesItsPawn)
{
    ARecordingPawn* pawn = SpawnPawn();
    AAIController* ai = SpawnAI();
    ai->Possess(pawn);
    // The dependence is one-sided: a pawn outlives its controller, but it must not keep pointing
    // at it.
    ai->Destroy();
    EXPECT_EQ(pawn->GetController(), nullptr);
    EXPECT_FALSE(pawn->IsPendingKillPending());
}

TEST_F(PossessionTest, AIWithAPlayerStateStaysInactiveAfterItsPawnDies)
{
    // Spawned in two steps because bWantsPlayerState has to be set before FinishSpawning, which is
    // where the player state comes from.
    AAIController* ai = m_world->SpawnActorDeferred<AAIController>(nullptr, FTransform());
    ai->bWantsPlayerState = true;
    ai->FinishSpawning(FTransform());
    ASSERT_NE(ai->PlayerState, nullptr);
    EXPECT_TRUE(ai->PlayerState->bIsABot);
    EXPECT_TRUE(m_world->GetGameState()->PlayerArray.Contains(ai->PlayerState));
    ARecordingPawn* pawn = SpawnPawn();
    ai->Possess(pawn);
    // Possession hands the controller's player state to the pawn, and through it the pawn is known
    // to be run by a bot.
    EXPECT_EQ(pawn->PlayerState, ai->PlayerState);
    EXPECT_TRUE(pawn->IsBotControlled());
    pawn->Destroy();
    // Unlike the AI without a player state in the earlier test, this one survives its pawn and
    // waits in the inactive state.
    EXPECT_FALSE(ai->IsPendingKillPending());
    EXPECT_EQ(ai->GetStateName(), NAME_Inactive);
}

TEST_F(PossessionTest, PawnsSpawnedDuringPlayGetTheirAIWhenAsked)
{
    AAutoPossessedPawn* pawn = m_world->SpawnActor<AAutoPossessedPawn>();
    ASSERT_NE(pawn, nullptr);
    ASSERT_NE(pawn->GetController(), nullptr);
    EXPECT_TRUE(pawn->GetController()->IsA<AAIController>());
    EXPECT_EQ(pawn->GetController()->GetPawn(), pawn);
    // the default (placed in world) gives nothing to a pawn spawned during play
    EXPECT_EQ(SpawnPawn()->GetController(), nullptr);
}

TEST_F(PossessionTest, FaceRotationFollowsOnlyTheChosenAxes)
{
    struct Case
    {
        bool pitch, yaw, roll;
        FRotator expected;
    };
    // The two rotations differ on every axis, so each result shows where its parts came from. With
    // yaw alone chosen, pitch 5 and roll 15 stay from the start and yaw 60 comes from the control
    // rotation.
    const FRotator start(5.0f, 10.0f, 15.0f);
    const FRotator control(30.0f, 60.0f, 90.0f);
    const Case cases[] = {
        {false, true, false, FRotator(5.0f, 60.0f, 15.0f)},
        {true, true, true, control},
        {true, false, false, FRotator(30.0f, 10.0f, 15.0f)},
        {false, false, false, start},
    };
    for (const Case& c : cases)
    {
        // A new pawn for each case, because FaceRotation changes the actor. No controller is
        // needed, as the control rotation is passed in.
        ARecordingPawn* pawn = m_world->SpawnActor<ARecordingPawn>(nullptr, FVector::ZeroVector, start);
        pawn->bUseControllerRotationPitch = c.pitch;
        pawn->bUseControllerRotationYaw = c.yaw;
        pawn->bUseControllerRotationRoll = c.roll;
        pawn->FaceRotation(control);
        EXPECT_TRUE(pawn->GetActorRotation().Equals(c.expected, 1e-2f)) << *pawn->GetActorRotation().ToString();
    }
}

TEST_F(PossessionTest, MovementInputGathersUntilConsumedAndHonoursTheIgnoreCount)
{
    ARecordingPawn* pawn = SpawnPawn();
    AAIController* ai = SpawnAI();
    ai->Possess(pawn);
    // The direction is multiplied by the scale and added up: (1,0,0) * 2 plus (0,1,0) * 1, the
    // default scale, gives (2,1,0).
    pawn->AddMovementInput(FVector(1.0f, 0.0f, 0.0f), 2.0f);
    pawn->AddMovementInput(FVector(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(pawn->GetPendingMovementInputVector(), FVector(2.0f, 1.0f, 0.0f));
    // Consuming returns the sum, clears it, and keeps it as the last input for later readers.
    EXPECT_EQ(pawn->ConsumeMovementInputVector(), FVector(2.0f, 1.0f, 0.0f));
    EXPECT_EQ(pawn->GetPendingMovementInputVector(), FVector::ZeroVector);
    EXPECT_EQ(pawn->GetLastMovementInputVector(), FVector(2.0f, 1.0f, 0.0f));

    // Ignoring is counted, not switched: two calls with true and one with false leave a count of
    // 1, so input is still ignored.
    ai->SetIgnoreMoveInput(true);
    ai->SetIgnoreMoveInput(true);
    ai->SetIgnoreMoveInput(false);
    pawn->AddMovementInput(FVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(pawn->GetPendingMovementInputVector(), FVector::ZeroVector);
    // The last argument forces the input through in spite of the ignore count. The result has X =
    // 0, which also shows that the ignored input before it was dropped and not saved up.
    pawn->AddMovementInput(FVector(0.0f, 0.0f, 3.0f), 1.0f, true);
    EXPECT_EQ(pawn->GetPendingMovementInputVector(), FVector(0.0f, 0.0f, 3.0f));
    ai->SetIgnoreMoveInput(false);
    EXPECT_FALSE(ai->IsMoveInputIgnored());
    // more "stop ignoring" than "ignore" never goes below zero
    ai->SetIgnoreMoveInput(false);
    // If the count had gone to -1, this call would only bring it back to 0 and input would not be
    // ignored.
    ai->SetIgnoreMoveInput(true);
    EXPECT_TRUE(ai->IsMoveInputIgnored());
}

TEST_F(PossessionTest, ViewPointAndAimComeFromTheController)
{
    ARecordingPawn* pawn = SpawnPawn(FVector(100.0f, 0.0f, 0.0f));
    AAIController* ai = SpawnAI();
    ai->Possess(pawn);
    // possession resets the eye height to the class's
    EXPECT_EQ(pawn->BaseEyeHeight, 64.0f);
    // Set after Possess, which would otherwise overwrite it. The view then sits at the pawn's
    // height plus 50.
    pawn->BaseEyeHeight = 50.0f;
    ai->SetControlRotation(FRotator(-10.0f, 30.0f, 0.0f));
    FVector location;
    FRotator rotation;
    ai->GetPlayerViewPoint(location, rotation);
    EXPECT_EQ(location, FVector(100.0f, 0.0f, 50.0f));
    EXPECT_TRUE(rotation.Equals(FRotator(-10.0f, 30.0f, 0.0f), 1e-3f));
    EXPECT_TRUE(pawn->GetBaseAimRotation().Equals(FRotator(-10.0f, 30.0f, 0.0f), 1e-3f));
    EXPECT_TRUE(ai->LineOfSightTo(pawn));
    EXPECT_FALSE(ai->LineOfSightTo(nullptr));

    ai->UnPossess();
    // without a controller a pawn aims along itself, with the replicated pitch
    pawn->SetRemoteViewPitch(45.0f);
    // The pitch is sent as one byte: 45 * 255 / 360 = 31.875, rounded to 32. Turned back that is
    // about 45.18 degrees, which is why the next check does not expect exactly 45.
    EXPECT_EQ(pawn->RemoteViewPitch, 32);
    EXPECT_NEAR(pawn->GetBaseAimRotation().Pitch, 32 * 360.0f / 255.0f, 1e-3f);
}

TEST_F(PossessionTest, PlayerControllerPossessionAndUnpossession)
{
    // Gives the joining player a place to start, and so a first pawn, which the test needs for the
    // switch to another one.
    AddStart(FVector::ZeroVector);
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    APawn* startPawn = pc->GetPawn();
    ARecordingPawn* other = SpawnPawn(FVector(0.0f, 0.0f, 0.0f), 120.0f);
    pc->Possess(other);
    EXPECT_EQ(pc->GetPawn(), other);
    EXPECT_EQ(startPawn->GetController(), nullptr);
    EXPECT_EQ(other->PlayerState, pc->PlayerState);
    // The player here is local, so the new pawn is acknowledged at once, without a reply from a
    // client.
    EXPECT_EQ(pc->AcknowledgedPawn, other);
    EXPECT_NEAR(pc->GetControlRotation().Yaw, 120.0f, 1e-3f);
    EXPECT_TRUE(other->IsLocallyControlled());

    pc->UnPossess();
    EXPECT_EQ(pc->GetPawn(), nullptr);
    // The player state leaves with the player; a pawn that kept it would still look like that
    // player's.
    EXPECT_EQ(other->PlayerState, nullptr);
    EXPECT_EQ(other->GetController(), nullptr);
}

TEST_F(PossessionTest, SpectatorOnlyPlayersNeverPossess)
{
    AddStart(FVector::ZeroVector);
    APlayerController* pc = Join("?SpectatorOnly=1");
    ASSERT_NE(pc, nullptr);
    EXPECT_TRUE(pc->PlayerState->bOnlySpectator);
    EXPECT_EQ(pc->GetPawn(), nullptr);
    EXPECT_EQ(m_gameMode->GetNumSpectators(), 1);
    EXPECT_EQ(m_gameMode->GetNumPlayers(), 0);
    // Even a direct call to Possess must be refused for a player who only watches.
    pc->Possess(SpawnPawn());
    EXPECT_EQ(pc->GetPawn(), nullptr);
}

TEST_F(PossessionTest, PlayerControllerRotationInputTurnsThePawn)
{
    AddStart(FVector::ZeroVector);
    APlayerController* pc = Join();
    ASSERT_NE(pc, nullptr);
    APawn* pawn = pc->GetPawn();
    // Starts from zero, so the angles checked below are just what the input added.
    pc->SetControlRotation(FRotator::ZeroRotator);
    pc->AddYawInput(30.0f);
    pc->AddPitchInput(-100.0f);
    // Input gathers in RotationInput until this call applies it to the control rotation, clears
    // it, and turns the pawn to the new yaw.
    pc->UpdateRotation(0.1f);
    EXPECT_NEAR(pc->GetControlRotation().Yaw, 30.0f, 1e-3f);
    // the camera keeps the view pitch within its limits (stored as 0..360)
    EXPECT_NEAR(FRotator::NormalizeAxis(pc->GetControlRotation().Pitch), -89.9f, 1e-3f);
    EXPECT_EQ(pc->RotationInput, FRotator::ZeroRotator);
    EXPECT_NEAR(pawn->GetActorRotation().Yaw, 30.0f, 1e-2f);
    pc->SetIgnoreLookInput(true);
    pc->AddYawInput(10.0f);
    // Ignored look input is dropped when it is added, so it cannot show up later when looking is
    // allowed again.
    EXPECT_EQ(pc->RotationInput, FRotator::ZeroRotator);
}
