// Dialogue sequences on the server with graphs built in code: lanes by geometry, the player's lane by
// the pawn's class, statements spoken on the voice-line timer of the speaker, delays on the 0.1 s
// playback tick, who looks at whom, and one playback at a time.
#include "Animation/QAnimGraphInstanceNpc.h"
#include "Components/SkeletalMeshComponent.h"
#include "DialogueSystem/Nodes/QDialogueNodeActionDialogSequenceSimple.h"
#include "DialogueSystem/Nodes/QDialogueSequenceNodeStatementStart.h"
#include "DialogueSystem/QDialogueSequence.h"
#include "Engine/World.h"
#include "Actor/QSkeletalMeshActor.h"
#include "Pawn/QPawnPlayer.h"
#include "PlayerController/QPlayerController.h"
#include "RKGame/DialogueSystem/DialogueTestSupport.h"
#include "RPG/QPlayerCharacterClassComponent.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "VoiceLines/QVoiceLineRandom.h"
#include "VoiceLines/QVoiceLineUnique.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
// Fixture for building a sequence in code and playing it in the server world. Tests add lanes
// first, then statements whose position decides the lane, then voice-line entries, and hand Play a
// context naming the participants. Connections give the order of speech, positions only the
// speaker, so moving a statement can change who says it. Playback advances only while the test
// ticks frames, which is why expectations about speech follow a TickFrames call or a bounded loop.
class QDialogueSequenceTest : public FDialogueGraphTest
{
protected:
    // The sequence is rooted because the tests hold it by raw pointer only, and a garbage
    // collection during ticking could otherwise destroy it. Its name is fixed, so call it once per
    // test: a second call would ask for the same name in the same package.
    UQDialogueSequence* MakeSequence()
    {
        UQDialogueSequence* sequence = NewObject<UQDialogueSequence>(GetTransientPackage(), UQDialogueSequence::StaticClass(), FName("SEQ_Test"));
        sequence->AddToRoot();
        m_kept.Add(sequence);
        return sequence;
    }
    // The order of calls matters: where lanes overlap, the one added first is expected to own the
    // statement.
    UQDialogueSequenceNodeCharacterLane* AddLane(UQDialogueSequence* sequence, EQDialogueSequenceNodeCharacterLaneType who, FVector2D at, FVector2D size)
    {
        UQDialogueSequenceNodeCharacterLane* lane = NewObject<UQDialogueSequenceNodeCharacterLane>(sequence);
        lane->Character = who;
        lane->NodePosition = at;
        lane->NodeSize = size;
        sequence->AddGraphNode(lane);
        return lane;
    }
    // Makes a 10x10 statement and, given a predecessor, links it from that node's "Out" pin, so a
    // chain is built front to back. Without a predecessor nothing leads to the statement, which
    // suits a start node or a pure geometry check.
    template <typename T = UQDialogueSequenceNodeStatement>
    T* AddStatement(UQDialogueSequence* sequence, FVector2D at, UQDialogueSequenceNodeStatement* after = nullptr)
    {
        T* statement = NewObject<T>(sequence, T::StaticClass());
        statement->NodePosition = at;
        statement->NodeSize = FVector2D(10.0f, 10.0f);
        sequence->AddGraphNode(statement);
        if (after)
        {
            FQDialogueSequenceNodeConnectionsEntry link;
            link.PinName = "Out";
            link.Target = statement;
            after->Connections.Add(link);
        }
        return statement;
    }
    // The duration set here is what makes the line end, so it fixes the timing a test can expect.
    // The line is rooted for the same reason as the sequence.
    UQVoiceLineUnique* MakeLine(const char* name, float seconds)
    {
        UQVoiceLineUnique* line = NewObject<UQVoiceLineUnique>(GetTransientPackage(), UQVoiceLineUnique::StaticClass(), FName(name));
        line->m_duration = seconds;
        line->AddToRoot();
        m_kept.Add(line);
        return line;
    }
    // Entries keep the order of the calls. Tests use that to put a wrong entry first and show that
    // the choice goes by class, not by position.
    static void AddLine(UQDialogueSequenceNodeStatement* statement, UQVoiceLine* line, EQDialogueSequenceNodeStatementPlayerClass playerClass)
    {
        FDialogueSequenceNodeStatementEntry entry;
        entry.VoLine = line;
        entry.PlayerClass = playerClass;
        statement->VoLines.Add(entry);
    }
    // An NPC on a skeletal mesh with the NPC animation instance and a voice.
    AQSkeletalMeshActor* SpawnNpc(const FVector& at)
    {
        // A bare actor has neither part that playback is checked through: the animation instance
        // records the dialogue partner, and the voice component plays the lines. Both are set up
        // here, so NpcAnimation and FindComponentByClass find them.
        AQSkeletalMeshActor* npc = ServerWorld()->SpawnActor<AQSkeletalMeshActor>(AQSkeletalMeshActor::StaticClass(), at, FRotator::ZeroRotator);
        npc->GetSkeletalMeshComponent()->SetAnimInstanceClass(UQAnimGraphInstanceNpc::StaticClass());
        UQPlayVoiceLinesComponent* voice = NewObject<UQPlayVoiceLinesComponent>(npc, UQPlayVoiceLinesComponent::StaticClass(), FName("Voice"));
        voice->RegisterComponent();
        return npc;
    }
    // Null when the actor, its mesh or an instance of the NPC class is absent, so assert the
    // result once before dereferencing it.
    static UQAnimGraphInstanceNpc* NpcAnimation(AActor* npc)
    {
        const USkeletalMeshComponent* mesh = npc ? npc->FindComponentByClass<USkeletalMeshComponent>() : nullptr;
        return mesh ? Cast<UQAnimGraphInstanceNpc>(mesh->GetAnimInstance()) : nullptr;
    }
};
}  // namespace

TEST_F(QDialogueSequenceTest, AStatementBelongsToTheFirstLaneItTouches)
{
    UQDialogueSequence* sequence = MakeSequence();
    UQDialogueSequenceNodeCharacterLane* first = AddLane(sequence, QDSNCLT_Character1, FVector2D(0, 0), FVector2D(100, 100));
    UQDialogueSequenceNodeCharacterLane* second = AddLane(sequence, QDSNCLT_Character2, FVector2D(0, 50), FVector2D(100, 100));
    // The first lane spans x 0 to 100 and y 0 to 100, the second y 50 to 150. At (20, 60) a
    // statement lies in both and goes to the lane added first. At (100, 20) it only meets the
    // first lane's edge at x = 100, and at (20, 150) only the second's at y = 150; a shared border
    // still counts as touching.
    struct FCase
    {
        const char* what;
        FVector2D at;
        UQDialogueSequenceNodeCharacterLane* lane;
    } cases[] = {
        {"inside both", FVector2D(20, 60), first},
        {"only in the second", FVector2D(20, 130), second},
        {"touching the first's right border", FVector2D(100, 20), first},
        {"touching the second's bottom border from below", FVector2D(20, 150), second},
        {"outside every lane", FVector2D(300, 300), nullptr},
    };
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        UQDialogueSequenceNodeStatement* statement = AddStatement(sequence, c.at);
        EXPECT_EQ(sequence->FindLaneOfStatement(statement), c.lane);
    }
    EXPECT_EQ(sequence->GetStartStatement(), nullptr) << "no start statement";
    // The order of these two additions is the point of the check: the second start node does lie
    // in the first lane, yet it must not serve as a fallback for the first one.
    UQDialogueSequenceNodeStatementStart* outside = AddStatement<UQDialogueSequenceNodeStatementStart>(sequence, FVector2D(500, 500));
    AddStatement<UQDialogueSequenceNodeStatementStart>(sequence, FVector2D(10, 10));
    EXPECT_EQ(sequence->FindLaneOfStatement(outside), nullptr);
    EXPECT_EQ(sequence->GetStartStatement(), nullptr) << "only the first start statement counts, and it lies in no lane";
}

TEST_F(QDialogueSequenceTest, ThePlayersLaneSpeaksTheEntryOfThePawnsClassAndSkipsAStatementWithoutOne)
{
    FActorSpawnParameters params;
    params.bNoFail = true;
    AQPawnPlayer* pawn = ServerWorld()->SpawnActor<AQPawnPlayer>(AQPawnPlayer::StaticClass(), FVector(0, 0, 100), FRotator::ZeroRotator, params);
    ASSERT_NE(pawn, nullptr);
    m_server->Possess(pawn);
    ASSERT_EQ(m_server->GetPawn(), pawn);
    // The class is set up by hand and checked before any graph exists, so a wrong class shows up
    // here and not as a wrongly chosen line further down.
    UQPlayerCharacterClassComponent* classComponent =
        NewObject<UQPlayerCharacterClassComponent>(pawn, UQPlayerCharacterClassComponent::StaticClass(), FName("CharacterClass"));
    classComponent->RegisterComponent();
    pawn->m_characterClassComponent = classComponent;
    pawn->SetPawnClass(FName("Support"));
    ASSERT_EQ(pawn->GetPlayerClass(), QPC_Support);

    UQDialogueSequence* sequence = MakeSequence();
    AddLane(sequence, QDSNCLT_Player, FVector2D(0, 0), FVector2D(400, 100));
    AddLane(sequence, QDSNCLT_Character1, FVector2D(0, 200), FVector2D(400, 100));
    UQVoiceLineUnique* npcLine = MakeLine("VO_Npc", 0.5f);
    UQVoiceLineUnique* supportLine = MakeLine("VO_Support", 0.5f);
    // The NPC entry comes first as a decoy: in the player's lane the Support entry must win
    // although it is second.
    UQDialogueSequenceNodeStatementStart* start = AddStatement<UQDialogueSequenceNodeStatementStart>(sequence, FVector2D(10, 10));
    AddLine(start, npcLine, QDSNSPC_Npc);
    AddLine(start, supportLine, QDSNSPC_Support);
    UQDialogueSequenceNodeStatement* noEntry = AddStatement(sequence, FVector2D(50, 10), start);
    AddLine(noEntry, npcLine, QDSNSPC_Berserker);
    // Here the decoy is reversed. At y = 210 the statement lies in the Character1 lane (200 to
    // 300), so the NPC entry must win even though the player is a Support and that entry is listed
    // first.
    UQDialogueSequenceNodeStatement* character = AddStatement(sequence, FVector2D(100, 210), noEntry);
    AddLine(character, supportLine, QDSNSPC_Support);
    AddLine(character, npcLine, QDSNSPC_Npc);

    // Play comes before the resolve checks because ResolveStatement takes no context of its own,
    // while the pawn's class is reachable only through the player.
    ASSERT_TRUE(sequence->Play(Context(MakeDialogue())));
    struct FCase
    {
        UQDialogueSequenceNodeStatement* statement;
        bool resolves;
        UQVoiceLine* line;
    } cases[] = {{start, true, supportLine}, {noEntry, false, nullptr}, {character, true, npcLine}};
    for (const FCase& c : cases)
    {
        // Reset for each case, so a statement that does not resolve must also leave the line null.
        UQVoiceLine* line = nullptr;
        EQDialogueSequenceNodeCharacterLaneType lane = QDSNCLT_Player;
        EXPECT_EQ(sequence->ResolveStatement(c.statement, line, lane), c.resolves) << *c.statement->GetName();
        EXPECT_EQ(line, c.line) << *c.statement->GetName();
    }
    // Has to be tried while the first playback is still running. The checks below then show that
    // the refused call left the first line and speaker in place.
    EXPECT_FALSE(sequence->Play(Context(MakeDialogue()))) << "one playback at a time";

    // the player speaks through his controller's radio component
    TickFrames(4);
    ASSERT_NE(m_server->m_playRadioVoiceLinesComponent, nullptr);
    EXPECT_EQ(m_server->m_playRadioVoiceLinesComponent->GetCurrentVoiceLine(), supportLine);
    EXPECT_EQ(sequence->GetCurrentSpeaker(), m_server);
}

TEST_F(QDialogueSequenceTest, StatementsGoOnOnTheVoiceLineTimerAndADelayOnTheFirstTickAfterIt)
{
    AQSkeletalMeshActor* npc = SpawnNpc(FVector(300, 0, 0));
    AQSkeletalMeshActor* other = SpawnNpc(FVector(300, 300, 0));
    ASSERT_NE(NpcAnimation(npc), nullptr);
    UQDialogueSequence* sequence = MakeSequence();
    AddLane(sequence, QDSNCLT_Character1, FVector2D(0, 0), FVector2D(400, 100));
    AddLane(sequence, QDSNCLT_Character2, FVector2D(0, 200), FVector2D(400, 100));
    UQVoiceLineUnique* first = MakeLine("VO_First", 0.5f);
    UQVoiceLineUnique* second = MakeLine("VO_Second", 0.5f);
    UQVoiceLineUnique* third = MakeLine("VO_Third", 0.5f);
    UQDialogueSequenceNodeStatementStart* start = AddStatement<UQDialogueSequenceNodeStatementStart>(sequence, FVector2D(10, 10));
    AddLine(start, first, QDSNSPC_Npc);
    // The delay counts from the end of the 0.5 s line. Counted from its start, the gap measured
    // below would be only 1.0 s and miss the lower bound.
    start->Delay = 1.5f;
    UQDialogueSequenceNodeStatement* reply = AddStatement(sequence, FVector2D(50, 210), start);
    AddLine(reply, second, QDSNSPC_Npc);
    UQDialogueSequenceNodeStatement* last = AddStatement(sequence, FVector2D(90, 10), reply);
    AddLine(last, third, QDSNSPC_Npc);
    last->Delay = 5.0f;

    FQDialogueContext context = Context(MakeDialogue());
    context.m_character1 = npc;
    context.m_character2 = other;
    UQPlayVoiceLinesComponent* npcVoice = npc->FindComponentByClass<UQPlayVoiceLinesComponent>();
    UQPlayVoiceLinesComponent* otherVoice = other->FindComponentByClass<UQPlayVoiceLinesComponent>();
    ASSERT_TRUE(sequence->Play(context));
    TickFrames(4);
    ASSERT_EQ(npcVoice->GetCurrentVoiceLine(), first);
    // the first speaker looks at the first other participant: the player
    EXPECT_EQ(NpcAnimation(npc)->GetDialoguePartner(), m_server);
    EXPECT_EQ(NpcAnimation(other)->GetDialoguePartner(), npc);

    // the line ends on its timer; the delay holds the reply for 1.5 s, then the first 0.1 s tick speaks it
    float endedAt = -1.0f;
    for (int32 i = 0; i < 60 && endedAt < 0.0f; ++i)
    {
        TickFrames(1);
        if (!npcVoice->IsPlayingVoiceLine()) endedAt = ServerWorld()->GetTimeSeconds();
    }
    ASSERT_GE(endedAt, 0.0f);
    float spokenAt = -1.0f;
    // The frame cap has to cover the 1.5 s delay plus one 0.1 s tick, so 90 frames are enough only
    // while FrameSeconds is about 0.018 or more. A shorter frame needs a higher cap here and in
    // the loops of 60.
    for (int32 i = 0; i < 90 && spokenAt < 0.0f; ++i)
    {
        TickFrames(1);
        if (otherVoice->GetCurrentVoiceLine() == second) spokenAt = ServerWorld()->GetTimeSeconds();
    }
    ASSERT_GE(spokenAt, 0.0f);
    EXPECT_GE(spokenAt - endedAt, 1.5f - FrameSeconds);
    // The reply may come up to 1.6 s after the line's end, since the delay can run out just after
    // a playback tick; two more frames allow for sampling once per frame.
    EXPECT_LE(spokenAt - endedAt, 1.5f + UQDialogueSequence::PlaybackTickSeconds + 2 * FrameSeconds);
    // a later speaker looks at the one who spoke before
    EXPECT_EQ(NpcAnimation(other)->GetDialoguePartner(), npc);
    // The first speaker is now a listener and has turned from the player to the new speaker.
    EXPECT_EQ(NpcAnimation(npc)->GetDialoguePartner(), other);
    EXPECT_EQ(sequence->GetPreviousSpeaker(), npc);

    // the last statement's delay does not hold the end
    for (int32 i = 0; i < 60 && sequence->IsPlaying(); ++i) TickFrames(1);
    EXPECT_FALSE(sequence->IsPlaying());
    EXPECT_EQ(NpcAnimation(npc)->GetDialoguePartner(), nullptr) << "nobody talks or listens once it ended";
    // Two lines of 0.5 s remain, about 1 s plus ticks. Had the last delay of 5 s been waited for,
    // the end would come after 6 s.
    EXPECT_LT(ServerWorld()->GetTimeSeconds() - spokenAt, 2.0f);
}

// The single-line node is executed by hand here: it stands in for the manager's queue starting it.
TEST_F(QDialogueSequenceTest, ASingleLineNodeGoesOnWhenItsLineCannotStartAndWaitsForItsOwnLineNotTheOneBefore)
{
    AQSkeletalMeshActor* npc = SpawnNpc(FVector(300, 0, 0));
    UQPlayVoiceLinesComponent* voice = npc->FindComponentByClass<UQPlayVoiceLinesComponent>();
    UQDialogue* dialogue = MakeDialogue();
    // Builds a node followed by a counting node, whose m_evaluations tells whether and how often
    // the flow went on. The context is filled in by hand because Execute is called directly, and
    // it names the NPC as the speaker.
    auto makeNode = [&](const char* name, UQVoiceLine* line) {
        UQDialogueNodeActionDialogSequenceSimple* node = AddNode<UQDialogueNodeActionDialogSequenceSimple>(dialogue, name);
        node->VoLine = line;
        UQTestDialogueCountNode* after = AddNode<UQTestDialogueCountNode>(dialogue, (std::string(name) + "_After").c_str());
        Link(node, after);
        node->m_context = Context(dialogue);
        node->m_context.m_character1 = npc;
        return std::make_pair(node, after);
    };

    // a random line with nothing to choose from never starts: the node goes on at once
    UQVoiceLineRandom* empty = NewObject<UQVoiceLineRandom>(GetTransientPackage(), UQVoiceLineRandom::StaticClass(), FName("VO_Empty"));
    empty->AddToRoot();
    m_kept.Add(empty);
    auto [silent, afterSilent] = makeNode("Silent", empty);
    silent->Execute();
    // No frame is ticked between Execute and this check, so the node has to go on within the call
    // itself.
    EXPECT_EQ(afterSilent->m_evaluations, 1);
    EXPECT_FALSE(voice->IsPlayingVoiceLine());

    // the speaker is still saying an earlier line: its end is not this node's
    UQVoiceLineUnique* earlier = MakeLine("VO_Earlier", 5.0f);
    UQVoiceLineUnique* own = MakeLine("VO_Own", 0.5f);
    ASSERT_TRUE(voice->PlayVoiceLineImmediately(earlier, QVLAT_3D_Default));
    auto [spoken, afterSpoken] = makeNode("Spoken", own);
    spoken->Execute();
    EXPECT_EQ(voice->GetCurrentVoiceLine(), own);
    // Starting the node's own line cut off the 5 s one. A node that took the end of just any line
    // as its cue would already have gone on here.
    EXPECT_EQ(afterSpoken->m_evaluations, 0);
    for (int32 i = 0; i < 60 && afterSpoken->m_evaluations == 0; ++i) TickFrames(1);
    // Exactly one: the end of the node's own 0.5 s line moves the flow on once, and the
    // interrupted line is not taken up again afterwards.
    EXPECT_EQ(afterSpoken->m_evaluations, 1);
    EXPECT_FALSE(voice->IsPlayingVoiceLine());
}
