// The audio module's framework layers: where each sits in the class chains the game builds on,
// the voice components every pawn and player controller carries, and what the layers answer.
#include "QAkAudioEngine/TestSupport/QAkAudioTestSupport.h"

#include "Debug/DebugDrawRecorder.h"
#include "Debug/OnScreenDebugMessages.h"
#include "GameFramework/Character.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/GameState.h"
#include "GameFramework/QAkAudioEngineGameMode.h"
#include "GameFramework/QAkEquippableActor.h"
#include "GameFramework/QAkGameState.h"
#include "GameFramework/QAkWorldSettings.h"
#include "GameFramework/QEngineGameMode.h"
#include "GameFramework/QEnginePawn.h"
#include "GameFramework/QEnginePlayerController.h"
#include "Components/QAkSceneComponent.h"

namespace
{
// Compares the audio layers with the classes they build on, first through reflection alone and
// then on a running server. The first test needs no world, because class objects answer it. The
// others spawn actors on the server to see what a layer adds and what it leaves as it was, and the
// voice chat test also needs a Tick to carry a server call to its client.
TEST(QAkFrameworkClassesTest, EachLayerSitsDirectlyOnTheOneBelowIt)
{
    // Pairs of a layer and its direct superclass. Equality is stricter than IsChildOf: a class
    // slipped in between the two would fail here.
    const TPair<UClass*, UClass*> layers[] = {
        {AQAkAudioEngineGameMode::StaticClass(), AQEngineGameMode::StaticClass()},
        {AQAkAudioEnginePawn::StaticClass(), AQEnginePawn::StaticClass()},
        {AQAkAudioEnginePlayerController::StaticClass(), AQEnginePlayerController::StaticClass()},
        {AQAkGameState::StaticClass(), AGameState::StaticClass()},
        {AQAkWorldSettings::StaticClass(), AWorldSettings::StaticClass()},
        {AQAkEquippableActor::StaticClass(), AActor::StaticClass()},
        {UQAkSceneComponent::StaticClass(), USceneComponent::StaticClass()},
    };
    for (const auto& layer : layers) EXPECT_EQ(layer.Key->GetSuperClass(), layer.Value) << *layer.Key->GetName();
    // GetSuperClass looks one step up. These follow the whole chain, so a middle layer that lost
    // its engine base would be noticed even though the pairs above still matched.
    EXPECT_TRUE(AQAkAudioEngineGameMode::StaticClass()->IsChildOf(AGameMode::StaticClass()));
    EXPECT_TRUE(AQAkAudioEnginePawn::StaticClass()->IsChildOf(ACharacter::StaticClass()));
    EXPECT_TRUE(AQAkAudioEnginePlayerController::StaticClass()->IsChildOf(APlayerController::StaticClass()));
}

// Adds nothing to the network fixture, but gives these tests a suite name of their own: GoogleTest
// does not let TEST and TEST_F share one suite.
class QAkFrameworkLayersTest : public FQAkAudioNetTest
{
};

TEST_F(QAkFrameworkLayersTest, PawnsAndPlayerControllersCarryTheirVoiceUnderFixedNames)
{
    StartServer(1);
    AQAkAudioEnginePawn* pawn = SpawnReplicated<AQAkAudioEnginePawn>();
    ASSERT_NE(pawn->GetPlayVoiceLineComponent(), nullptr);
    EXPECT_EQ(pawn->GetPlayVoiceLineComponent()->GetFName(), FName("QPlayVoiceLinesComponent"));
    EXPECT_EQ(pawn->GetPlayVoiceLineComponent()->GetOwner(), pawn);
    EXPECT_NE(pawn->GetGameplayAttributeComponent(), nullptr);  // the layer below is kept
    EXPECT_FALSE(pawn->IsDead());
    EXPECT_TRUE(pawn->CanPlayVoiceLines());

    AQAkAudioEnginePlayerController* controller = Cast<AQAkAudioEnginePlayerController>(ServerControllerOf(0));
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->m_playRadioVoiceLinesComponent, nullptr);
    EXPECT_EQ(controller->m_playRadioVoiceLinesComponent->GetFName(), FName("QPlayRadioVoiceLinesComponent"));
    // A search by the voice line class has to yield the radio component, so another voice
    // component found ahead of it on the controller would fail here.
    EXPECT_EQ(controller->FindComponentByClass<UQPlayVoiceLinesComponent>(), controller->m_playRadioVoiceLinesComponent);
}

TEST_F(QAkFrameworkLayersTest, TheDamageParametersAreShownOnlyWhileTheirSwitchIsOn)
{
    StartServer(0);
    AQAkAudioEnginePawn* pawn = SpawnReplicated<AQAkAudioEnginePawn>();
    FDebugDrawRecorder::SetRecordingEnabled(true);
    // Messages left from before would spoil the count of 0 below, which has to speak for this one
    // call.
    FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
    EXPECT_FALSE(AQAkAudioEnginePawn::s_showDamageParameters);
    pawn->ShowDamageParameters(12.5f, 3.0f);
    EXPECT_EQ(FOnScreenDebugMessages::Get().Num(), 0);
    AQAkAudioEnginePawn::s_showDamageParameters = true;
    pawn->ShowDamageParameters(12.5f, 3.0f);
    TArray<FString> texts;
    for (const FScreenMessageString& m : FOnScreenDebugMessages::Get().GetPriorityMessages()) texts.Add(m.ScreenMessage);
    // The values are printed with six decimals, so 12.5 appears as 12.500000. The text is compared
    // whole, and a change of wording or format shows up here.
    EXPECT_TRUE(texts.Contains(FString("Damage value: 12.500000")));
    EXPECT_TRUE(texts.Contains(FString("Health damage value: 3.000000")));
    FOnScreenDebugMessages::Get().ClearOnScreenDebugMessages();
    FDebugDrawRecorder::SetRecordingEnabled(false);
}

TEST_F(QAkFrameworkLayersTest, VoiceChatInputTalksOnlyWhileEnabled)
{
    StartServer(1);
    AQAkAudioEnginePlayerController* client = Cast<AQAkAudioEnginePlayerController>(ClientController(0));
    ASSERT_NE(client, nullptr);
    client->StartTalking();
    EXPECT_TRUE(client->IsTalking());
    // Called on the server's controller but carried out on the client's, so the client knows of it
    // after the Tick. Disabling also ends the talking already under way, and a later StartTalking
    // has no effect.
    Cast<AQAkAudioEnginePlayerController>(ServerControllerOf(0))->ClientEnableVoiceChat(false);
    Tick();
    EXPECT_FALSE(client->IsVoiceChatEnabled());
    EXPECT_FALSE(client->IsTalking());
    client->StartTalking();
    EXPECT_FALSE(client->IsTalking());
}

TEST_F(QAkFrameworkLayersTest, TheGameStateLayerKeepsTheEnginesReplicationAndLifecycle)
{
    StartServer(0);
    AQAkGameState* state = SpawnReplicated<AQAkGameState>();
    TArray<FLifetimeProperty> base;
    TArray<FLifetimeProperty> layer;
    AGameState::StaticClass()->GetDefaultObject<AGameState>()->GetLifetimeReplicatedProps(base);
    state->GetLifetimeReplicatedProps(layer);
    // Equal counts show two things at once: a layer that left out its base's properties would come
    // up short, and one that replicated something of its own would come up long.
    EXPECT_EQ(layer.Num(), base.Num());
    // Nothing is compared here; the test passes if a tick and the destruction run through.
    state->Tick(0.1f);
    state->Destroy();
}
}
