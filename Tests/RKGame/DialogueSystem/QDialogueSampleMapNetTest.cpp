// The sample map's dialogues as played: a dedicated server on the map and two headless clients. The
// harbormaster's trigger sphere starts his dialogue on the machine of the player who walks in (and
// only there): the scene is set up, the greeting plays, four sentences wait on "Dlg_Select1".."4",
// and the player's key 2 picks the second, whose answer alone runs before the dialogue ends and the
// scene is undone. The fisher's chatter runs on the server, and its lines and texts reach both
// clients on the voice-line timer. An AI pawn walking in starts nothing.
#include "GameFramework/AIController.h"
#include "Animation/QAnimGraphInstanceNpc.h"
#include "Components/QDialogueTriggerComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Core/Logging/LogCapture.h"
#include "DialogueSystem/Nodes/QDialogueNodeActionTriggerSentence.h"
#include "DialogueSystem/QDialogueChatter.h"
#include "DialogueSystem/QDialogueManager.h"
#include "GameFramework/InputComponent.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/Character.h"
#include "GUI/HUD/QHUD.h"
#include "TestUtilities/SampleMapNetFixture.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLine.h"

#include <gtest/gtest.h>

namespace
{
const FVector HarbormasterAt(-800.0f, -1000.0f, 0.0f);
const FVector FisherAt(2200.0f, 800.0f, 0.0f);

class QDialogueSampleMapNetTest : public FSampleMapNetTest
{
protected:
    void TearDown() override
    {
        AQPawn::s_aiIgnorePlayers = false;
        FSampleMapNetTest::TearDown();
    }
    static UQDialogueManager* Manager(const UObject* context) { return UQDialogueManager::GetDialogueManager(context); }
    static UQAnimGraphInstanceNpc* NpcAnimation(const AActor* npc)
    {
        const USkeletalMeshComponent* mesh = npc ? npc->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
        return mesh ? Cast<UQAnimGraphInstanceNpc>(mesh->GetAnimInstance()) : nullptr;
    }
    static FString LineOf(const AActor* npc)
    {
        const UQPlayVoiceLinesComponent* voice = npc ? npc->FindComponentByClass<UQPlayVoiceLinesComponent>() : nullptr;
        const UQVoiceLine* line = voice ? voice->GetCurrentVoiceLine() : nullptr;
        return line ? line->GetName() : FString();
    }
    static int32 CountDialogueBindings(const APlayerController* controller)
    {
        int32 count = 0;
        UInputComponent* input = controller ? controller->InputComponent : nullptr;
        for (int32 i = 0; input && i < input->GetNumActionBindings(); ++i)
        {
            if (input->GetActionBinding(i).ActionName.ToString().StartsWith("Dlg_Select")) ++count;
        }
        return count;
    }
    // Ticks until done() holds (at most seconds); whether it did.
    bool TickUntil(float seconds, const std::function<bool()>& done)
    {
        for (float t = 0.0f; t < seconds; t += FrameSeconds)
        {
            if (done()) return true;
            TickFrames(1);
        }
        return done();
    }
};
}  // namespace

TEST_F(QDialogueSampleMapNetTest, TheHarbormasterTalksWithThePlayerWhoWalksInOnThatPlayersMachine)
{
    StartPlayers(2);
    AActor* serverNpc = FindActorNamed<AActor>(ServerWorld(), "Npc_Harbormaster");
    ASSERT_NE(serverNpc, nullptr) << "the sample map places the harbormaster";
    AActor* ownNpc = FindActorNamed<AActor>(ClientWorld(0), "Npc_Harbormaster");
    ASSERT_NE(ownNpc, nullptr);
    ASSERT_NE(NpcAnimation(ownNpc), nullptr);
    UQDialogueManager* own = Manager(OwnPlayer(0));
    ASSERT_NE(own, nullptr);
    AQPawn::s_aiIgnorePlayers = false;
    // stands in for the client process: its controller gets the machine's local player, and with it
    // the input the choice keys are bound to (the loopback client has none)
    OwnPlayer(0)->SetPlayer(NewObject<ULocalPlayer>());
    ASSERT_NE(OwnPlayer(0)->InputComponent, nullptr);

    PlacePlayer(0, HarbormasterAt + FVector(0.0f, 150.0f, 0.0f), FRotator::ZeroRotator);
    ASSERT_TRUE(TickUntil(1.0f, [&] { return own->IsDialogueRunning(); })) << "client 0's manager runs the dialogue";
    EXPECT_FALSE(Manager(OwnPlayer(1))->IsDialogueRunning()) << "nobody else's";
    EXPECT_FALSE(Manager(ServerPlayer(0))->IsDialogueRunning()) << "not the server's";
    EXPECT_EQ(own->GetCurrentContext().m_player.Get(), OwnPlayer(0));
    EXPECT_EQ(own->GetCurrentContext().m_character1.Get(), ownNpc);
    EXPECT_EQ(own->GetCurrentContext().m_dialogue->GetName(), "DLG_SampleHarbormaster");

    // the scene: eleven restrictions, aiming free, AI ignores players, the choice keys, the partner in dialogue mode
    EXPECT_EQ(own->GetDialogueState(), QDMS_Scene);
    const EQPlayerControlRestriction restricted[] = {QCR_Jump,    QCR_Sprint, QCR_Crouch,          QCR_Fire,        QCR_Kick,        QCR_Execution,
                                                     QCR_Reload, QCR_ToggleInventory, QCR_ConsumeItem, QCR_Interactions, QCR_Movement};
    TickFrames(3);
    for (EQPlayerControlRestriction r : restricted)
    {
        EXPECT_TRUE(OwnPlayer(0)->IsControlRestricted(r)) << *AQPlayerController::GetControlRestrictionName(r);
        EXPECT_TRUE(ServerPlayer(0)->IsControlRestricted(r)) << "the server hears of it: " << *AQPlayerController::GetControlRestrictionName(r);
    }
    EXPECT_FALSE(OwnPlayer(0)->IsControlRestricted(QCR_Aim));
    EXPECT_TRUE(AQPawn::s_aiIgnorePlayers);
    EXPECT_EQ(CountDialogueBindings(OwnPlayer(0)), 4);
    EXPECT_EQ(NpcAnimation(ownNpc)->GetDialogueMode(), QDM_Dialogue);

    // the greeting: the harbormaster speaks first and looks at the player
    ASSERT_TRUE(TickUntil(1.0f, [&] { return LineOf(ownNpc) == "VO_SampleHarbormaster_Hello"; }));
    EXPECT_EQ(NpcAnimation(ownNpc)->GetDialoguePartner(), OwnPlayer(0));
    EXPECT_EQ(LineOf(FindActorNamed<AActor>(ClientWorld(1), "Npc_Harbormaster")), "") << "not a chatter: the other player hears nothing";

    // after it, four sentences together
    ASSERT_TRUE(TickUntil(4.0f, [&] { return own->GetSentences().Num() == 4; }));
    const char* expected[] = {"When does the next boat leave?", "Any work around the harbor?", "Have you seen a radio?", "Goodbye."};
    for (int32 i = 0; i < 4; ++i) EXPECT_EQ(own->GetSentences()[i]->Sentence, expected[i]);

    // the player presses 2: only the second sentence's answer runs
    OwnPlayer(0)->InputKey(EKeys::Two, IE_Pressed, 1.0f, false);
    TickFrames(1);
    OwnPlayer(0)->InputKey(EKeys::Two, IE_Released, 0.0f, false);
    TickFrames(1);
    EXPECT_EQ(own->GetSentences().Num(), 0);
    ASSERT_TRUE(TickUntil(0.5f, [&] { return own->GetDefaultText() == "Ask the fisher; he always needs hands."; }));
    const AQHUD* hud = Cast<AQHUD>(OwnPlayer(0)->GetHUD());
    ASSERT_NE(hud, nullptr);
    TickFrames(1);
    ASSERT_FALSE(hud->GetSubtitles().IsEmpty());
    EXPECT_EQ(hud->GetSubtitles().Last().m_text.ToString(), "Ask the fisher; he always needs hands.");

    // the dialogue ends; the scene is undone
    ASSERT_TRUE(TickUntil(3.0f, [&] { return !own->IsDialogueRunning(); }));
    EXPECT_EQ(own->GetDialogueState(), QDMS_Idle);
    EXPECT_NE(LineOf(ownNpc), "VO_SampleHarbormaster_Boats");
    EXPECT_NE(LineOf(ownNpc), "VO_SampleHarbormaster_Farewell");
    EXPECT_TRUE(own->GetDefaultText().IsEmpty());
    TickFrames(3);
    for (EQPlayerControlRestriction r : restricted)
    {
        EXPECT_FALSE(OwnPlayer(0)->IsControlRestricted(r));
        EXPECT_FALSE(ServerPlayer(0)->IsControlRestricted(r));
    }
    EXPECT_FALSE(AQPawn::s_aiIgnorePlayers) << "restored to what it was";
    EXPECT_EQ(CountDialogueBindings(OwnPlayer(0)), 0);
    EXPECT_EQ(NpcAnimation(ownNpc)->GetDialogueMode(), QDM_Idle);
}

TEST_F(QDialogueSampleMapNetTest, TheFishersChatterRunsOnTheServerAndEveryClientHearsIt)
{
    StartPlayers(2);
    const AActor* serverFisher = FindActorNamed<AActor>(ServerWorld(), "Npc_Fisher");
    ASSERT_NE(serverFisher, nullptr);
    const AActor* fishers[2] = {FindActorNamed<AActor>(ClientWorld(0), "Npc_Fisher"), FindActorNamed<AActor>(ClientWorld(1), "Npc_Fisher")};
    UQDialogueManager* server = Manager(ServerPlayer(1));

    PlacePlayer(1, FisherAt + FVector(-150.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
    ASSERT_TRUE(TickUntil(1.0f, [&] { return server->IsDialogueRunning(); }));
    EXPECT_EQ(server->GetDialogueState(), QDMS_Chatter);
    EXPECT_FALSE(Manager(OwnPlayer(1))->IsDialogueRunning()) << "a chatter runs on the server only";
    EXPECT_FALSE(ServerPlayer(1)->IsControlRestricted(QCR_Movement)) << "a chatter sets up no scene";

    // its lines, then its text, then its last line reach both clients on the voice-line timer
    ASSERT_TRUE(TickUntil(1.0f, [&] { return LineOf(fishers[0]) == "VO_SampleFisher_Weather" && LineOf(fishers[1]) == "VO_SampleFisher_Weather"; }));
    const float weatherAt = ServerWorld()->GetTimeSeconds();
    ASSERT_TRUE(TickUntil(2.0f, [&] {
        return Manager(OwnPlayer(0))->GetDefaultText() == "Nets don't mend themselves." &&
               Manager(OwnPlayer(1))->GetDefaultText() == "Nets don't mend themselves.";
    }));
    EXPECT_GE(ServerWorld()->GetTimeSeconds() - weatherAt, 1.0f - 3 * FrameSeconds) << "the line's length passed first";
    for (int32 client = 0; client < 2; ++client)
    {
        const AQHUD* hud = Cast<AQHUD>(OwnPlayer(client)->GetHUD());
        ASSERT_NE(hud, nullptr);
        TickFrames(1);
        ASSERT_FALSE(hud->GetSubtitles().IsEmpty()) << client;
        EXPECT_EQ(hud->GetSubtitles().Last().m_text.ToString(), "Nets don't mend themselves.") << client;
    }
    ASSERT_TRUE(TickUntil(2.0f, [&] { return LineOf(fishers[0]) == "VO_SampleFisher_Nets" && LineOf(fishers[1]) == "VO_SampleFisher_Nets"; }));
    EXPECT_TRUE(Manager(OwnPlayer(0))->GetDefaultText().IsEmpty());
    ASSERT_TRUE(TickUntil(2.0f, [&] { return !server->IsDialogueRunning(); }));
}

// A character under an AI controller stands in for the game's AI pawn: what the trigger looks at is
// the controller the pawn has.
TEST_F(QDialogueSampleMapNetTest, AnAIPawnWalkingIntoATriggerStartsNothing)
{
    StartPlayers(1);
    FLogCapture log;
    FActorSpawnParameters params;
    params.bNoFail = true;
    ACharacter* walker = ServerWorld()->SpawnActor<ACharacter>(ACharacter::StaticClass(), FVector(0.0f, -600.0f, 100.0f), FRotator::ZeroRotator, params);
    AAIController* brain = ServerWorld()->SpawnActor<AAIController>(AAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(brain, nullptr);
    brain->Possess(walker);
    walker->SetActorLocation(HarbormasterAt + FVector(0.0f, 100.0f, 100.0f));
    TickFrames(5);
    const UQDialogueTriggerComponent* trigger = FindActorNamed<AActor>(ServerWorld(), "Npc_Harbormaster")->FindComponentByClass<UQDialogueTriggerComponent>();
    ASSERT_NE(trigger, nullptr);
    bool overlapping = false;
    for (const FOverlapInfo& info : trigger->OverlappingComponents) overlapping = overlapping || (info.GetComponent() && info.GetComponent()->GetOwner() == walker);
    ASSERT_TRUE(overlapping) << "the AI pawn stands in the sphere";
    EXPECT_FALSE(Manager(OwnPlayer(0))->IsDialogueRunning());
    EXPECT_FALSE(Manager(ServerPlayer(0))->IsDialogueRunning());
    EXPECT_FALSE(log.Contains("dialogue")) << "nothing was even tried";
}
