// The player's stamina: a sprint's consumption empties it and tells the owner once, regeneration
// waits for its delay, costs follow the attribute modifier, AddStamina truncates, and the feedback
// states follow the stamina with their hysteresis, camera shakes and script functions.
#include "Camera/QPlayerCamera.h"
#include "Core/Logging/LogCapture.h"
#include "GameFramework/CameraShake.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameplayAttributes/QGameplayAttributeComponent.h"
#include "Pawn/Component/QMovementComp_Character.h"
#include "Pawn/Component/QStaminaComponent.h"
#include "Pawn/QInterface_Stamina.h"
#include "Pawn/QPawnPlayer.h"
#include "RKGame/Pawn/QPawnTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Stands in for the owning player pawn and records what the component tells it: m_outOfStamina
// counts the interface notice, m_calls keeps the script functions in the order they ran.
class AQTestStaminaPawn : public AQPawnPlayer, public IQInterface_Stamina
{
    DECLARE_CLASS(AQTestStaminaPawn, AQPawnPlayer)

public:
    explicit AQTestStaminaPawn(const FObjectInitializer& init) : Super(init)
    {
        m_stamina = CreateDefaultSubobject<UQStaminaComponent>("Stamina");
    }
    static void DeclareReflection(FClassBuilder& c)
    {
        c.Property("m_stamina", &AQTestStaminaPawn::m_stamina, CPF_InstancedReference);
        // Feedback states refer to pawn functions by name, so the handlers are registered under
        // the same strings that the function feedback test puts into its states.
        c.Function("OnTired", &AQTestStaminaPawn::OnTired);
        c.Function("OnRested", &AQTestStaminaPawn::OnRested);
        c.Function("OnTiredBy", &AQTestStaminaPawn::OnTiredBy);
    }
    void ReceiveOutOfStamina() override { ++m_outOfStamina; }
    void OnTired() { m_calls.Add(FString("Tired")); }
    void OnRested() { m_calls.Add(FString("Rested")); }
    void OnTiredBy(int32 amount) { m_calls.Add(FString::Printf("TiredBy %d", amount)); }
    UQStaminaComponent* m_stamina = nullptr;
    int32 m_outOfStamina = 0;
    TArray<FString> m_calls;
};

// The two shakes add nothing to their base; the camera test needs them as two distinct classes, to
// tell a kept shake from a swapped one.
class UQTestShakeA : public UCameraShake
{
    DECLARE_CLASS(UQTestShakeA, UCameraShake)
public:
    using Super::Super;
};
class UQTestShakeB : public UCameraShake
{
    DECLARE_CLASS(UQTestShakeB, UCameraShake)
public:
    using Super::Super;
};
}
IMPLEMENT_CLASS(AQTestStaminaPawn, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestShakeA, "/Script/RKGameTests", CLASS_None)
IMPLEMENT_CLASS(UQTestShakeB, "/Script/RKGameTests", CLASS_None)

class QStaminaComponentTest : public FQPawnTest
{
protected:
    void SetUp() override
    {
        FQPawnTest::SetUp();
        // Zero clients: the tests read the server's own pawn and component directly.
        StartServer(0);
        m_pawn = SpawnPawn<AQTestStaminaPawn>();
        ASSERT_NE(m_pawn, nullptr);
        m_stamina = m_pawn->m_stamina;
        // the movement of a pawn on no floor would fall: only the stamina runs here
        m_pawn->GetCharacterMovement()->SetComponentTickEnabled(false);
    }
    // Left out of SetUp so that a test can fill the feedback states first. The function feedback
    // test also has to open its log capture before activation.
    void Activate()
    {
        m_stamina->Activate(true);
        ASSERT_EQ(m_pawn->GetStaminaComponent(), m_stamina);
    }
    // Two bands: full to half, half to empty.
    void AddTwoStates()
    {
        // The order matters: GetFeedbackState returns the index in this array, 0 for the upper
        // band and 1 for the lower. The bands meet at 0.5, so no fraction between 0 and 1 falls
        // outside both.
        FQS_FeedbackState fresh;
        fresh.m_staminaMax = 1.0f;
        fresh.m_staminaMin = 0.5f;
        FQS_FeedbackState tired;
        tired.m_staminaMax = 0.5f;
        tired.m_staminaMin = 0.0f;
        m_stamina->m_feedbackStates = {fresh, tired};
    }

    AQTestStaminaPawn* m_pawn = nullptr;
    UQStaminaComponent* m_stamina = nullptr;
};

TEST_F(QStaminaComponentTest, ASprintEmptiesItInFiveSecondsAndRegenerationWaitsForTheDelay)
{
    Activate();
    UQMovementComp_Character* movement = m_pawn->GetQMovementComponent();
    movement->m_usedStaminaSprint = 20.0f;
    movement->SetMovementMode(MOVE_Walking);
    ASSERT_TRUE(movement->StartSprinting());
    EXPECT_FLOAT_EQ(m_stamina->GetStaminaConsumption(), 20.0f);

    // 4.9 s at 20 per second spend 98 of 100 and leave 2. The tolerance of 0.7 is 0.035 s of
    // sprinting, which leaves room for the clock moving in whole ticks.
    AdvanceSeconds(4.9f);
    EXPECT_NEAR(m_stamina->GetStamina(), 2.0f, 0.7f);
    EXPECT_EQ(m_pawn->m_outOfStamina, 0);
    // 5.1 s would cost 102, so this also shows that the value stops at 0 instead of going
    // negative.
    AdvanceSeconds(0.2f);
    EXPECT_FLOAT_EQ(m_stamina->GetStamina(), 0.0f);
    EXPECT_EQ(m_pawn->m_outOfStamina, 1);
    AdvanceSeconds(2.0f);  // sprinting on at 0
    EXPECT_FLOAT_EQ(m_stamina->GetStamina(), 0.0f);
    // Still one: the notice goes with the step onto zero and is not repeated while the sprint
    // keeps drawing on an empty component.
    EXPECT_EQ(m_pawn->m_outOfStamina, 1);

    ASSERT_TRUE(movement->StopSprinting());
    EXPECT_FLOAT_EQ(m_stamina->GetStaminaConsumption(), 0.0f);
    // Just short of the 1 s delay, which runs from the end of the sprint.
    AdvanceSeconds(0.9f);
    EXPECT_FLOAT_EQ(m_stamina->GetStamina(), 0.0f);
    EXPECT_FALSE(m_stamina->IsRegenerating());
    AdvanceSeconds(1.1f);  // 1 s delay, then 10 per second
    EXPECT_NEAR(m_stamina->GetStamina(), 10.0f, 0.7f);
    EXPECT_TRUE(m_stamina->IsRegenerating());
}

TEST_F(QStaminaComponentTest, CostsFollowTheAttributeModifierAndNothingIsSpentFromNothing)
{
    Activate();
    UQGameplayAttributeComponent* attributes = m_pawn->GetGameplayAttributeComponent();
    ASSERT_NE(attributes, nullptr);
    // With -50% the cost of 20 becomes 10, hence 90 of 100 below. An index under 0 counts as a
    // failed modifier.
    ASSERT_GE(attributes->AddAttributeModifier("AM(PawnStaminaCostModifier -50%)", FName("Test")), 0);
    TickFrames(1);  // the modifier is read every tick
    ASSERT_TRUE(m_stamina->ReduceStamina(20.0f));
    EXPECT_FLOAT_EQ(m_stamina->GetStamina(), 90.0f);

    ASSERT_TRUE(m_stamina->TakeAllStamina());
    AdvanceSeconds(0.5f);
    EXPECT_FALSE(m_stamina->ReduceStamina(5.0f));
    EXPECT_FALSE(m_stamina->TakeAllStamina());
    // 1.1 s after the stamina was taken, just past the 1 s delay. Had the refused calls at 0.5 s
    // restarted it, regeneration would wait until 1.5 s and the value would still be 0.
    AdvanceSeconds(0.6f);
    EXPECT_GT(m_stamina->GetStamina(), 0.0f);  // the refused costs did not restart the delay
}

TEST_F(QStaminaComponentTest, AddStaminaTruncatesTheCurrentValue)
{
    Activate();
    m_stamina->ReduceStamina(54.3f);  // 45.7 left
    ASSERT_NEAR(m_stamina->GetStamina(), 45.7f, 0.001f);
    // 45.7 is cut to 45 before the 10 is added, giving 55 and not 55.7. In this call and the next
    // one the result also equals the room up to 100 before the addition: 100 - 45 = 55, then 100 -
    // 55 = 45.
    EXPECT_FLOAT_EQ(m_stamina->AddStamina(10.0f), 55.0f);
    EXPECT_FLOAT_EQ(m_stamina->GetStamina(), 55.0f);
    EXPECT_FLOAT_EQ(m_stamina->AddStamina(100.0f), 45.0f);
    EXPECT_FLOAT_EQ(m_stamina->GetStamina(), 100.0f);
    // A running consumption and a missing amount together, so that the reset has to clear the one
    // and refill the other.
    m_stamina->IncreaseStaminaConsumption(5.0f);
    m_stamina->ReduceStamina(30.0f);
    m_stamina->ResetStamina();
    EXPECT_FLOAT_EQ(m_stamina->GetStamina(), 100.0f);
    EXPECT_FLOAT_EQ(m_stamina->GetStaminaConsumption(), 0.0f);
}

TEST_F(QStaminaComponentTest, FeedbackStatesGoDownWhileSpentAndUpOnlyWhileRegenerating)
{
    AddTwoStates();
    Activate();
    EXPECT_EQ(m_stamina->GetFeedbackState(), 0);
    // 50 per second from 100: 0.9 s leave 55, a fraction of 0.55 in the upper band; 1.1 s leave
    // about 45, which is in the lower one.
    m_stamina->IncreaseStaminaConsumption(50.0f);
    AdvanceSeconds(0.9f);  // 55 left
    EXPECT_EQ(m_stamina->GetFeedbackState(), 0);
    AdvanceSeconds(0.2f);  // below half
    EXPECT_EQ(m_stamina->GetFeedbackState(), 1);
    EXPECT_TRUE(m_stamina->GetStaminaState());

    m_stamina->DecreaseStaminaConsumption(50.0f);
    m_stamina->AddStamina(10.0f);  // above half, but in the regeneration delay
    // Half of the delay. The fraction alone would already select state 0, so staying in state 1
    // shows that the way up also needs regeneration to have begun.
    AdvanceSeconds(0.5f);
    EXPECT_GT(m_stamina->GetStaminaPercentage(), 0.5f);
    EXPECT_EQ(m_stamina->GetFeedbackState(), 1);
    AdvanceSeconds(0.6f);  // regenerating now
    EXPECT_EQ(m_stamina->GetFeedbackState(), 0);
}

TEST_F(QStaminaComponentTest, CameraFeedbackRescalesAKeptShakeAndSwapsADifferentOne)
{
    AddTwoStates();
    // The two numbers are the lowest and highest shake scale of the state.
    m_stamina->m_feedbackStates[0].m_cameraFeedback = {UQTestShakeA::StaticClass(), 0.1f, 0.4f};
    m_stamina->m_feedbackStates[1].m_cameraFeedback = {UQTestShakeA::StaticClass(), 0.6f, 1.0f};
    m_stamina->m_playCameraFeedback = true;
    FActorSpawnParameters params;
    AQPlayerCamera* camera = ServerWorld()->SpawnActor<AQPlayerCamera>(AQPlayerCamera::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_NE(camera, nullptr);
    m_stamina->SetOwningCamera(camera);
    Activate();

    // Started by hand at the minimum of state 0, so that a shake of class A is active when the
    // state changes.
    camera->PlayCameraShake(UQTestShakeA::StaticClass(), 0.1f);
    m_stamina->TakeAllStamina();
    TickFrames(1);
    ASSERT_EQ(m_stamina->GetFeedbackState(), 1);
    ASSERT_EQ(camera->GetActiveCameraShakes().Num(), 1);  // the same class: only the scale changes
    EXPECT_FLOAT_EQ(camera->GetActiveCameraShakes()[0].Scale, 1.0f);  // 1 - fraction, within [0.6, 1]

    // Changed while state 1 is current, so that going back to state 0 meets a different class.
    m_stamina->m_feedbackStates[0].m_cameraFeedback.m_shake = UQTestShakeB::StaticClass();
    // No tick follows: the reset itself updates state and camera. At full stamina 1 - 1 = 0 is
    // raised to the minimum of 0.1.
    m_stamina->ResetStamina();  // back to state 0: A stops, B plays at its minimum
    ASSERT_EQ(camera->GetActiveCameraShakes().Num(), 1);
    EXPECT_EQ(camera->GetActiveCameraShakes()[0].ShakeClass, UQTestShakeB::StaticClass());
    EXPECT_FLOAT_EQ(camera->GetActiveCameraShakes()[0].Scale, 0.1f);
}

TEST_F(QStaminaComponentTest, FunctionFeedbackCallsLeaveThenEnterOnTheOwningPawn)
{
    AddTwoStates();
    m_stamina->m_feedbackStates[1].m_functionFeedback.m_functionNameOnEnter = "OnTired";
    m_stamina->m_feedbackStates[1].m_functionFeedback.m_functionNameOnLeave = "OnRested";
    // A name the pawn does not have: entering state 0 must pass without a call.
    m_stamina->m_feedbackStates[0].m_functionFeedback.m_functionNameOnEnter = "NoSuchFunction";
    m_stamina->m_feedbackStates[0].m_functionFeedback.m_functionNameOnLeave = "OnTiredBy";  // wants an argument
    m_stamina->m_playFunctionFeedback = true;
    FLogCapture log;
    Activate();
    // Reported once during activation, before any state has been left.
    EXPECT_EQ(log.Count("feedback function 'OnTiredBy'", "LogQStamina"), 1);
    m_stamina->TakeAllStamina();
    TickFrames(1);
    m_stamina->ResetStamina();
    // Entering state 1 gives "Tired", leaving it "Rested". The absence of a "TiredBy" entry shows
    // that the function wanting an argument was not called when state 0 was left.
    EXPECT_EQ(m_pawn->m_calls, (TArray<FString>{"Tired", "Rested"}));
}

TEST_F(QStaminaComponentTest, ASecondStaminaComponentStaysEmpty)
{
    Activate();
    // Registered while the pawn already refers to the first component, which must keep its place;
    // the second stays at 0 even after Activate.
    UQStaminaComponent* second = NewObject<UQStaminaComponent>(m_pawn, UQStaminaComponent::StaticClass(), FName("SecondStamina"));
    second->RegisterComponent();
    second->Activate(true);
    EXPECT_EQ(m_pawn->GetStaminaComponent(), m_stamina);
    EXPECT_FLOAT_EQ(second->GetStamina(), 0.0f);
    m_stamina->DestroyComponent();
    EXPECT_EQ(m_pawn->GetStaminaComponent(), nullptr);  // deregistration clears the pawn's reference
}
