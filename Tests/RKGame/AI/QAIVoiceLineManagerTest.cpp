// The AI world's voice-line manager on a server: an event is voiced by the first other AI in range
// (in the AI world's order, not the nearest), once per frame and name, in the manager's next tick.
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "AI/World/QAIVoiceLineManagerComponent.h"
#include "AI/World/QAIWorld.h"
#include "GameFramework/DamageEvents.h"
#include "Pawn/QInterface_PawnHealth.h"
#include "RKGame/Pawn/PawnDamageTestSupport.h"
#include "VoiceLines/QPlayVoiceLinesComponent.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>

// Writes down the lines a pawn was asked to voice (it has no voice set, so each one fails by name).
class UQTestVoiceManagerListener : public UObject
{
    DECLARE_CLASS(UQTestVoiceManagerListener, UObject)
public:
    using Super::Super;
    // The parameters have to match the delegate it is bound to, although the event's name alone is
    // kept. A failed line counts as spoken here: the failure shows that the pawn was asked.
    void OnFailed(FName eventName, UQVoiceLine* line, FName reason) { m_lines.Add(eventName.ToString()); }
    TArray<FString> m_lines;
};
IMPLEMENT_CLASS(UQTestVoiceManagerListener, "/Script/RKGameTests", CLASS_None)

namespace
{
class QAIVoiceLineManagerTest : public FGameFrameworkNetTest
{
protected:
    // Each test calls this itself before it spawns agents. It leaves m_aiWorld and m_manager ready
    // for use.
    void Start()
    {
        // Set before the server starts, since the AI world fetched below depends on which game
        // mode the server runs.
        m_gameModeClass = AQTestGameInfoWithAI::StaticClass();
        StartServer(0);
        m_aiWorld = AQAIWorld::GetInstance(ServerGameState());
        ASSERT_NE(m_aiWorld, nullptr);
        m_manager = m_aiWorld->GetVoiceLineManager();
        ASSERT_NE(m_manager, nullptr);
    }
    void TearDown() override
    {
        // The listeners were rooted in SpawnAgent and would otherwise never be collected.
        for (UQTestVoiceManagerListener* listener : m_listeners) listener->RemoveFromRoot();
        FGameFrameworkNetTest::TearDown();
    }
    // Agents are spawned one after another, so the index of a listener equals the order in which
    // its pawn joined. The tests use that index as the agent's number.
    AQPawnAI* SpawnAgent(const FVector& location)
    {
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQPawnAI* pawn = ServerWorld()->SpawnActor<AQPawnAI>(AQPawnAI::StaticClass(), location, FRotator::ZeroRotator, params);
        AQAIController* controller = ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), location, FRotator::ZeroRotator, params);
        controller->Possess(pawn);
        auto* listener = NewObject<UQTestVoiceManagerListener>();
        // The fixture's array is plain C++ that the garbage collector does not see, and a dynamic
        // delegate holds its object weakly. Rooting is what keeps the listener alive, even after
        // its pawn is destroyed.
        listener->AddToRoot();
        m_listeners.Add(listener);
        pawn->GetPlayVoiceLineComponent()->OnVoiceLineFailed.AddUniqueDynamic(listener, &UQTestVoiceManagerListener::OnFailed);
        return pawn;
    }
    TArray<FString>& LinesOf(int32 agent) { return m_listeners[agent]->m_lines; }

    AQAIWorld* m_aiWorld = nullptr;
    UQAIVoiceLineManagerComponent* m_manager = nullptr;
    TArray<UQTestVoiceManagerListener*> m_listeners;
};
}

TEST_F(QAIVoiceLineManagerTest, TheFirstOtherAIWithinRangeSpeaks)
{
    Start();
    struct FCase
    {
        const char* Name;
        TArray<FVector> Others;  // in the AI world's order, after the requester at the origin
        int32 Speaker;           // index into Others; -1 none
    };
    // The range is 3000 and includes its end. In the fourth case the agent 5000 away is passed
    // over and the one at 2500 is taken, although a later one stands 100 away.
    const FCase cases[] = {
        {"2999 units away", {FVector(2999.0f, 0.0f, 0.0f)}, 0},
        {"3001 units away", {FVector(3001.0f, 0.0f, 0.0f)}, -1},
        {"exactly at the range", {FVector(0.0f, 3000.0f, 0.0f)}, 0},
        {"the first in range, not the nearest", {FVector(5000.0f, 0.0f, 0.0f), FVector(2500.0f, 0.0f, 0.0f), FVector(100.0f, 0.0f, 0.0f)}, 1},
        {"nobody but the requester", {}, -1},
    };
    int32 round = 0;
    for (const FCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // each case in its own place, far from the others' agents
        const FVector origin(0.0f, 20000.0f * ++round, 0.0f);
        // Agents of earlier rounds stay in the world, so this round's listeners begin at the
        // current count and the requester is the first of them.
        const int32 firstAgent = m_listeners.Num();
        AQPawnAI* requester = SpawnAgent(origin);
        for (const FVector& other : c.Others) SpawnAgent(origin + other);
        // The round number makes each name new, so no earlier event of the same name can get in
        // the way.
        const FName line(*FString::Printf("OnAIAllyDiedNearby%d", round));
        // The answer already tells whether a speaker was found, before the line is voiced. With
        // nobody in range it is false and nothing is queued.
        EXPECT_EQ(m_manager->RegisterVoiceEvent(line, requester->GetActorLocation(), requester), c.Speaker >= 0);
        TickFrames(1);
        EXPECT_EQ(LinesOf(firstAgent).Num(), 0) << "the requester itself never speaks";
        // Checks the silent agents as well as the speaker, so a line voiced by two agents would
        // fail.
        for (int32 i = 0; i < c.Others.Num(); ++i)
            EXPECT_EQ(LinesOf(firstAgent + 1 + i).Num(), i == c.Speaker ? 1 : 0) << "agent " << i;
        EXPECT_EQ(m_manager->GetPendingEvents().Num(), 0) << "voiced and dropped in the next tick";
    }
}

TEST_F(QAIVoiceLineManagerTest, ASecondRequestOfAWaitingEventIsRefusedAndOneLineIsVoiced)
{
    Start();
    AQPawnAI* first = SpawnAgent(FVector(0.0f, 0.0f, 0.0f));
    AQPawnAI* second = SpawnAgent(FVector(500.0f, 0.0f, 0.0f));
    SpawnAgent(FVector(1000.0f, 0.0f, 0.0f));
    const FName line("OnAIAllyDiedNearby");
    EXPECT_TRUE(m_manager->RegisterVoiceEvent(line, first->GetActorLocation(), first));
    // The name alone decides. A different requester at a different place is refused while the
    // first event waits.
    EXPECT_FALSE(m_manager->RegisterVoiceEvent(line, second->GetActorLocation(), second));
    // This event leaves out the second agent, as it is the requester, so it falls to another one.
    // The check that agent 1 voiced just the one line depends on it.
    EXPECT_TRUE(m_manager->RegisterVoiceEvent(FName("OnAIOther"), second->GetActorLocation(), second)) << "another name may wait beside it";
    TickFrames(1);
    int32 voiced = 0;
    // Summed over all three agents, so that a second voicing would be noticed no matter who spoke
    // it.
    for (int32 i = 0; i < 3; ++i)
        for (const FString& heard : LinesOf(i)) voiced += heard == line.ToString() ? 1 : 0;
    EXPECT_EQ(voiced, 1);
    EXPECT_EQ(LinesOf(1), TArray<FString>{line.ToString()}) << "the first other agent in range";
    EXPECT_TRUE(m_manager->RegisterVoiceEvent(line, first->GetActorLocation(), first)) << "once voiced, the name is free again";
}

TEST_F(QAIVoiceLineManagerTest, ASpeakerThatIsGoneByTheTickVoicesNothing)
{
    Start();
    AQPawnAI* requester = SpawnAgent(FVector(0.0f, 0.0f, 0.0f));
    AQPawnAI* speaker = SpawnAgent(FVector(100.0f, 0.0f, 0.0f));
    ASSERT_TRUE(m_manager->RegisterVoiceEvent(FName("OnAIAllyDiedNearby"), requester->GetActorLocation(), requester));
    // The speaker was settled when the event was registered. Destroying it before the tick leaves
    // the event without a voice, yet the event must still be dropped or its name would stay taken.
    speaker->Destroy();
    TickFrames(1);
    // The listener is rooted and separate from the pawn, so it can still be read after the pawn is
    // gone.
    EXPECT_EQ(LinesOf(1).Num(), 0);
    EXPECT_EQ(m_manager->GetPendingEvents().Num(), 0);
}

TEST_F(QAIVoiceLineManagerTest, APawnsRequestIsVoicedByAnotherAgentNearIt)
{
    Start();
    AQPawnAI* requester = SpawnAgent(FVector(0.0f, 0.0f, 0.0f));
    SpawnAgent(FVector(800.0f, 0.0f, 0.0f));
    // The same path entered from the pawn, which is given the name alone and has to supply its own
    // place and itself as the requester.
    requester->RequestOtherAIsToPlayReactionVoiceLine(FName("OnAIAllyDiedNearby"));
    TickFrames(1);
    EXPECT_EQ(LinesOf(0).Num(), 0) << "the requester is left out";
    EXPECT_EQ(LinesOf(1), TArray<FString>{FString("OnAIAllyDiedNearby")});
}

TEST_F(QAIVoiceLineManagerTest, AnAgentsDeathIsAnsweredByAComradeNearby)
{
    Start();
    if (!GameMode()->HasMatchStarted()) GameMode()->StartMatch();
    ASSERT_TRUE(GameMode()->HasMatchStarted()) << "a pawn dies only in a started match";
    AQPawnAI* dying = SpawnAgent(FVector(0.0f, 0.0f, 0.0f));
    SpawnAgent(FVector(800.0f, 0.0f, 0.0f));
    const FDamageEvent blow(UQTestBluntDamageType::StaticClass());
    // The blow equals the full health and names no instigator or causer, so the answer cannot
    // depend on who struck.
    ASSERT_TRUE(Cast<IQInterface_PawnHealth>(dying)->Die(dying->GetMaxHealth(), blow, nullptr, nullptr));
    TickFrames(1);
    // The test never passes this name in. It comes from the pawn's own handling of its death, and
    // the dying pawn counts as the requester, so agent 1 answers.
    EXPECT_EQ(LinesOf(1), TArray<FString>{FString("OnAIAllyDiedNearby")});
}
