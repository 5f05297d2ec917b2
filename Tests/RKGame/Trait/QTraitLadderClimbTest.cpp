// Ladder climbing: on the player's machine the view goes to the ladder camera (limits and blend times
// handed over once, the start rotation at every climb) and the look input comes through the trait's
// own input component, pushed for the climb only; on the server a climb touches no camera and only
// pushes and pops the input on the server's controller; an AI pawn climbs without a view; and the
// server takes a client's start only for a ladder in reach, walking the pawn to where the ladder says.
#include "Camera/QCameraModifier_LadderClimb.h"
#include "Components/BoxComponent.h"
#include "Core/Logging/LogCapture.h"
#include "GameFramework/AIController.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/PlayerCameraManager.h"
#include "Inventory/QInterface_Ladder.h"
#include "Net/NetLogLimiter.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/Pawn/QPawnTestSupport.h"
#include "Trait/QTrait_LadderClimb.h"
#include "TestUtilities/NetRefusalWindows.h"

#include <gtest/gtest.h>

namespace
{
class AQLadderTestPawn : public AQPawnPlayer
{
    DECLARE_CLASS(AQLadderTestPawn, AQPawnPlayer)
public:
    explicit AQLadderTestPawn(const FObjectInitializer& init) : Super(init) { m_traitBlueprints = {UQTrait_LadderClimb::StaticClass()}; }
    UQTrait_LadderClimb* Ladder() const { return Cast<UQTrait_LadderClimb>(GetTraitByName(FName("QTrait_LadderClimb"))); }
};

// A ladder: a box, climbed from 50 in front of its foot.
class AQLadderTestActor : public AActor, public IQInterface_Ladder
{
    DECLARE_CLASS(AQLadderTestActor, AActor)
public:
    explicit AQLadderTestActor(const FObjectInitializer& init) : Super(init)
    {
        m_box = CreateDefaultSubobject<UBoxComponent>("Box");
        m_box->SetBoxExtent(FVector(10.0f, 40.0f, 150.0f));
        m_box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
        m_box->SetCollisionResponseToAllChannels(ECR_Ignore);
        RootComponent = m_box;
    }
    FVector GetClimbLocation(AQPawn* pawn) const override { return GetActorLocation() + FVector(-50.0f, 0.0f, 0.0f); }
    UBoxComponent* m_box = nullptr;
};
}  // namespace

IMPLEMENT_CLASS(AQLadderTestPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(AQLadderTestActor, "/Script/RKGameTests", CLASS_None)

class QTraitLadderClimbTest : public FQPawnTest
{
protected:
    // Client 0's pawn at the spot, hanging in the air, looking along +X.
    AQLadderTestPawn* StartPlayer(const FVector& at = FVector::ZeroVector)
    {
        StartServer(1);
        m_pawn = SpawnPawn<AQLadderTestPawn>(at);
        m_pawn->GetCharacterMovement()->GravityScale = 0.0f;
        ServerControllerOf(0)->Possess(m_pawn);
        TickFrames(10);
        m_own = FindClientCopy(0, m_pawn);
        return m_own;
    }
    // A start as a ladder makes it: to its foot, the view starting at the rotation.
    static FQS_TraitExecutionData Start(AQLadderTestActor* ladder, const FRotator& view, AQPawn* pawn)
    {
        FQS_TraitExecutionData data;
        data.m_vecParam1 = ladder ? ladder->GetClimbLocation(pawn) : FVector::ZeroVector;
        data.m_rotParam1 = view;
        data.m_actorParam1 = ladder;
        return data;
    }
    // The view the modifier makes at full strength for one frame.
    static FRotator ViewOf(UQCameraModifier_LadderClimb* modifier)
    {
        modifier->Alpha = 1.0f;
        FMinimalViewInfo view;
        modifier->ModifyCamera(0.0f, view);
        return view.Rotation;
    }
    static const FInputAxisBinding* FindAxis(const UInputComponent* input, const char* name)
    {
        for (const FInputAxisBinding& binding : input->AxisBindings)
            if (binding.AxisName == FName(name)) return &binding;
        return nullptr;
    }

    AQLadderTestPawn* m_pawn = nullptr;  // the server's
    AQLadderTestPawn* m_own = nullptr;   // client 0's copy, its own pawn
};

TEST_F(QTraitLadderClimbTest, ThePlayersMachineHandsTheViewToTheLadderCameraAndReadsTheLookThroughItsOwnInput)
{
    ASSERT_NE(StartPlayer(), nullptr);
    ASSERT_TRUE(m_own->IsLocallyControlled());
    APlayerController* controller = ClientController(0);
    UQTrait_LadderClimb* trait = m_own->Ladder();
    ASSERT_NE(trait, nullptr);
    EXPECT_TRUE(trait->m_disableAI);

    // the input component came with the controller, made once and bound afresh on every arrival
    UInputComponent* input = trait->GetLadderInputComponent();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetOuter(), controller);
    EXPECT_EQ(input->GetFName(), FName("LadderInputComponent"));
    trait->OnPawnGainedController();
    EXPECT_EQ(trait->GetLadderInputComponent(), input);
    EXPECT_EQ(input->AxisBindings.Num(), 2);
    EXPECT_FALSE(controller->GetInputStack().Contains(input)) << "only while climbing";

    AQLadderTestActor* ladder = SpawnReplicated<AQLadderTestActor>(FVector(100.0f, 0.0f, 0.0f));
    TickFrames(3);
    FQS_TraitExecutionData data = Start(FindClientCopy(0, ladder), FRotator(10.0f, 90.0f, 0.0f), m_own);
    ASSERT_TRUE(trait->ActivateTrait(data));
    UQCameraModifier_LadderClimb* modifier = trait->m_cameraModifier;
    ASSERT_NE(modifier, nullptr);
    EXPECT_EQ(trait->m_modifiedCamera, controller->PlayerCameraManager);
    EXPECT_FLOAT_EQ(modifier->AlphaInTime, 1.0f);
    EXPECT_FLOAT_EQ(modifier->AlphaOutTime, 1.0f);
    EXPECT_FALSE(modifier->IsDisabled());
    EXPECT_TRUE(controller->GetInputStack().Contains(input));
    EXPECT_EQ(trait->GetInitialRotation(), FRotator(10.0f, 90.0f, 0.0f));

    // the axes as the input delivers them: up/down inverted; each tick hands them to the view
    const FInputAxisBinding* lookRL = FindAxis(input, "Ladder LookRL");
    const FInputAxisBinding* lookUD = FindAxis(input, "Ladder LookUD");
    ASSERT_TRUE(lookRL && lookUD);
    lookRL->AxisDelegate.Execute(10.0f);
    lookUD->AxisDelegate.Execute(0.5f);
    EXPECT_FLOAT_EQ(trait->GetLookInputRL(), 10.0f);
    EXPECT_FLOAT_EQ(trait->GetLookInputUD(), -0.5f);
    lookUD->AxisDelegate.Execute(-5.0f);
    trait->OnTickTrait(0.1f, false);
    {
        const FRotator view = ViewOf(modifier);
        EXPECT_TRUE(view.Equals(FRotator(15.0f, 100.0f, 0.0f), 1e-3f)) << *view.ToString();
    }
    // within the limits: 65 up, 45 to either side
    lookRL->AxisDelegate.Execute(100.0f);
    lookUD->AxisDelegate.Execute(-100.0f);
    trait->OnTickTrait(0.1f, false);
    {
        const FRotator view = ViewOf(modifier);
        EXPECT_TRUE(view.Equals(FRotator(75.0f, 135.0f, 0.0f), 1e-3f)) << *view.ToString();
    }

    // the finish pops the input and switches the view off at once
    trait->FinishTrait();
    EXPECT_FALSE(trait->IsTraitRunning());
    EXPECT_TRUE(modifier->IsDisabled());
    EXPECT_FALSE(controller->GetInputStack().Contains(input));

    // a second climb reuses the modifier as it is, with the new start rotation
    trait->m_cameraEaseInTime = 0.25f;
    trait->m_cameraEaseOutTime = 0.25f;
    lookRL->AxisDelegate.Execute(0.0f);
    lookUD->AxisDelegate.Execute(0.0f);
    FQS_TraitExecutionData again = Start(FindClientCopy(0, ladder), FRotator(0.0f, -30.0f, 0.0f), m_own);
    ASSERT_TRUE(trait->ActivateTrait(again));
    EXPECT_EQ(trait->m_cameraModifier, modifier);
    EXPECT_FLOAT_EQ(modifier->AlphaInTime, 1.0f);
    EXPECT_FALSE(modifier->IsDisabled());
    trait->OnTickTrait(0.1f, false);
    {
        const FRotator view = ViewOf(modifier);
        EXPECT_TRUE(view.Equals(FRotator(0.0f, -30.0f, 0.0f), 1e-3f)) << *view.ToString();
    }

    // blended out before the end: pending, and the finish then switches it off for good
    modifier->Alpha = 1.0f;
    trait->DisableCameraModifier();
    EXPECT_TRUE(modifier->IsPendingDisable());
    EXPECT_FALSE(modifier->IsDisabled());
    trait->FinishTrait();
    EXPECT_TRUE(modifier->IsDisabled());
    EXPECT_FALSE(controller->GetInputStack().Contains(input));
}

TEST_F(QTraitLadderClimbTest, OnTheServerAClimbTouchesNoCameraAndAnAIPawnClimbsWithoutAView)
{
    ASSERT_NE(StartPlayer(), nullptr);
    ASSERT_FALSE(m_pawn->IsLocallyControlled());
    APlayerController* server = Cast<APlayerController>(ServerControllerOf(0));
    ASSERT_NE(server, nullptr);
    UQTrait_LadderClimb* trait = m_pawn->Ladder();
    UInputComponent* input = trait->GetLadderInputComponent();
    ASSERT_NE(input, nullptr) << "made for the server's controller as well";
    EXPECT_EQ(input->GetOuter(), server);
    AQLadderTestActor* ladder = SpawnReplicated<AQLadderTestActor>(FVector(100.0f, 0.0f, 0.0f));

    FQS_TraitExecutionData data = Start(ladder, FRotator(0.0f, 45.0f, 0.0f), m_pawn);
    ASSERT_TRUE(trait->ActivateTrait(data));
    EXPECT_EQ(trait->m_cameraModifier, nullptr);
    EXPECT_EQ(trait->m_modifiedCamera, nullptr);
    EXPECT_TRUE(server->GetInputStack().Contains(input));
    trait->OnTickTrait(0.1f, false);
    trait->ForceFinishTrait();
    EXPECT_FALSE(server->GetInputStack().Contains(input));
    EXPECT_EQ(trait->m_cameraModifier, nullptr);

    // an AI pawn counts as locally controlled here: it climbs, without view and input
    FLogCapture log;
    AQLadderTestPawn* ai = SpawnPawn<AQLadderTestPawn>(FVector(0.0f, 500.0f, 0.0f));
    FActorSpawnParameters params;
    params.bNoFail = true;
    ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params)->Possess(ai);
    ASSERT_TRUE(ai->IsLocallyControlled());
    FQS_TraitExecutionData aiData = Start(ladder, FRotator::ZeroRotator, ai);
    ASSERT_TRUE(ai->Ladder()->ActivateTrait(aiData));
    EXPECT_EQ(ai->Ladder()->m_cameraModifier, nullptr);
    EXPECT_EQ(ai->Ladder()->GetLadderInputComponent(), nullptr);
    EXPECT_EQ(log.Count("climbs without a player camera"), 1);
    ai->Ladder()->ForceFinishTrait();
    EXPECT_FALSE(ai->Ladder()->IsTraitRunning());
}

TEST_F(QTraitLadderClimbTest, TheServerRefusesAClientsClimbStartOutOfReachAndWalksAnAcceptedOneToTheLadder)
{
    ASSERT_NE(StartPlayer(), nullptr);
    AQLadderTestActor* near = SpawnReplicated<AQLadderTestActor>(FVector(100.0f, 0.0f, 0.0f));
    AQLadderTestActor* far = SpawnReplicated<AQLadderTestActor>(FVector(3000.0f, 0.0f, 0.0f));
    TickFrames(5);
    const int32 index = m_pawn->GetTraitIndex(m_pawn->Ladder());
    // what the client sends: its own copy of the ladder and a walk target of its choosing
    auto clientStart = [&](AQLadderTestActor* ladder) {
        FQS_TraitExecutionData data = Start(FindClientCopy(0, ladder), FRotator::ZeroRotator, m_own);
        data.m_vecParam1 = FVector(100000.0f, 0.0f, 0.0f);
        data.m_createdOnClient = true;
        data.m_startResult = QTSR_StartForeground;
        return data;
    };
    struct FCase
    {
        const char* m_what;
        AQLadderTestActor* m_ladder;
        const char* m_refusal;  // null: climbed
    } cases[] = {
        {"a ladder out of reach", far, "out of the pawn's reach"},
        {"no ladder", nullptr, "names no ladder"},
        {"the ladder in reach", near, nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        OpenFreshRefusalWindows(ServerDriver());  // each refusal gets its log line
        m_log.Clear();
        m_own->ServerOnActivatedTrait(index, clientStart(c.m_ladder));
        TickFrames(3);
        UQTrait_LadderClimb* trait = m_pawn->Ladder();
        EXPECT_EQ(trait->IsTraitRunning(), c.m_refusal == nullptr);
        if (c.m_refusal)
        {
            EXPECT_GE(m_log.Count(c.m_refusal), 1);
        }
        else
        {
            EXPECT_TRUE(trait->m_targetLocation.Equals(near->GetClimbLocation(m_pawn), 0.5f)) << "the ladder's own foot, not the client's point";
            EXPECT_TRUE(trait->m_traitExecutionData.m_vecParam1.Equals(near->GetClimbLocation(m_pawn), 0.5f));
            trait->ForceFinishTrait();
        }
        EXPECT_NE(ServerConnectionOf(0), nullptr) << "a refusal is logged, the player stays";
    }
}
