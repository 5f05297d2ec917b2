// The AI pawn's debug records over the loopback network: they travel only while a player watches the
// pawn, the last values stay on clients after the watching ends, the behaviour component's node list
// reaches the client, the movement record and the appearance copies the watched pawn's tick fills
// reach it too, and the client's marks of which behaviour arrays have arrived.
#include "AI/Behavior/QAIBehaviorComponent.h"
#include "AI/Controllers/QAIController.h"
#include "AI/Pawns/QPawnAI.h"
#include "Animation/QAnimGraphInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "RKGame/AI/Behavior/QAIBehaviorTestSupport.h"
#include "RKGame/TestSupport/GameFrameworkNetTest.h"

#include <gtest/gtest.h>
#include "Net/UnrealNetwork.h"

namespace
{
// Runs a server and its clients together. The tests write on the server's pawn, tick some frames
// so that the data can travel, and then read the client's copy of the same pawn.
class QPawnAIDebugDataReplicationTest : public FGameFrameworkNetTest
{
protected:
    // The pawn needs a controller because the behaviour component, which builds the node list of a
    // watched pawn, is reached through it. The controller is spawned in the server's world only.
    AQPawnAI* SpawnPossessed()
    {
        AQPawnAI* pawn = SpawnReplicated<AQPawnAI>(FVector(300.0f, 0.0f, 100.0f));
        pawn->GetMesh()->SetAnimInstanceClass(UQAnimGraphInstance::StaticClass());
        FActorSpawnParameters params;
        params.bNoFail = true;
        AQAIController* controller =
            ServerWorld()->SpawnActor<AQAIController>(AQAIController::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator, params);
        controller->Possess(pawn);
        return pawn;
    }
    // Distinct values in all five records.
    static void FillRecords(AQPawnAI* pawn, int32 mark)
    {
        // A mark of 5 gives the active node 5, the texts "trait 5" and "target 5", a path point at
        // X 5, a node with id 5 and a procedure with id 10. The procedure's id is doubled so that
        // the two behaviour arrays cannot be mistaken for each other.
        pawn->m_debugData.m_activeNodeID = mark;
        pawn->m_debugData.m_traitsList = FString::Printf("trait %d", mark);
        FQS_DebugTargetData target;
        target.m_targetName = FString::Printf("target %d", mark);
        // The second element is left at its defaults, so the test also sees that an untouched
        // record arrives on the client with those defaults intact.
        pawn->m_targetDebugData = {target, FQS_DebugTargetData()};
        FQS_DebugPathPoint point;
        point.m_location = FVector(static_cast<float>(mark), 0.0f, 0.0f);
        point.m_isNavLink = true;
        pawn->m_pathDebugData.m_pathForDebugging = {point};
        FQBehaviorNodeDebugData node;
        node.m_id = mark;
        node.m_name = "node";
        pawn->m_behaviorDebugNodes = {node};
        // With push-model replication the engine looks at a property only after it was marked
        // dirty. Without the mark a new list could stay on the server, so each write to these two
        // arrays is followed by one.
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_behaviorDebugNodes, pawn);
        FQBehaviorProcedureDebugData procedure;
        procedure.m_id = 2 * mark;
        procedure.m_name = "procedure";
        pawn->m_behaviorDebugProcedures = {procedure};
        MARK_PROPERTY_DIRTY_FROM_NAME(AQPawnAI, m_behaviorDebugProcedures, pawn);
    }

    FQAITestTreeBuilder m_builder{nullptr};  // its actions record nothing
};

TEST_F(QPawnAIDebugDataReplicationTest, TheRecordsTravelOnlyWhileAPlayerWatchesThePawnAndTheLastValuesStay)
{
    StartServer(1);
    AQPawnAI* pawn = SpawnPossessed();
    FillRecords(pawn, 5);
    // Long enough for the pawn itself to reach the client. The records were filled before these
    // frames, so their empty copies below show that they were held back and not that there was
    // nothing to send.
    TickFrames(3);
    const AQPawnAI* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_debugData.m_activeNodeID, 0);
    EXPECT_TRUE(copy->m_debugData.m_traitsList.IsEmpty());
    EXPECT_TRUE(copy->m_targetDebugData.IsEmpty());
    EXPECT_TRUE(copy->m_pathDebugData.m_pathForDebugging.IsEmpty());
    EXPECT_TRUE(copy->m_behaviorDebugNodes.IsEmpty());
    EXPECT_TRUE(copy->m_behaviorDebugProcedures.IsEmpty());

    pawn->StartDebugging();
    TickFrames(1);  // the behaviour component rebuilt the lists of its (empty) tree
    ASSERT_TRUE(pawn->m_behaviorDebugNodes.IsEmpty());
    // The records are filled a second time because the component's tick has just emptied both
    // behaviour lists. Without this the client would have no node 5 or procedure 10 to receive.
    FillRecords(pawn, 5);
    TickFrames(3);
    EXPECT_TRUE(copy->m_serverWantsBehaviorDebugData);
    EXPECT_EQ(copy->m_debugData.m_activeNodeID, 5);
    EXPECT_EQ(copy->m_debugData.m_traitsList, FString("trait 5"));
    ASSERT_EQ(copy->m_targetDebugData.Num(), 2);
    EXPECT_EQ(copy->m_targetDebugData[0].m_targetName, FString("target 5"));
    EXPECT_EQ(copy->m_targetDebugData[1].m_targetName, FString("[INVALID]"));
    EXPECT_EQ(copy->m_targetDebugData[1].m_visibleTime, -1.0f);
    EXPECT_TRUE(copy->m_targetDebugData[1].m_isVisible);
    ASSERT_EQ(copy->m_pathDebugData.m_pathForDebugging.Num(), 1);
    EXPECT_EQ(copy->m_pathDebugData.m_pathForDebugging[0].m_location, FVector(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(copy->m_pathDebugData.m_pathForDebugging[0].m_isNavLink);
    ASSERT_EQ(copy->m_behaviorDebugNodes.Num(), 1);
    EXPECT_EQ(copy->m_behaviorDebugNodes[0].m_id, 5);
    ASSERT_EQ(copy->m_behaviorDebugProcedures.Num(), 1);
    EXPECT_EQ(copy->m_behaviorDebugProcedures[0].m_id, 10);
    EXPECT_TRUE(copy->m_clientHasGotBehaviorDebugData);

    pawn->StopDebugging();
    // Lets the end of the watching take effect before the new values are written. The 9 then has
    // no watched frame left in which it could travel.
    TickFrames(3);
    FillRecords(pawn, 9);
    TickFrames(3);
    EXPECT_FALSE(copy->m_serverWantsBehaviorDebugData);
    EXPECT_EQ(copy->m_debugData.m_activeNodeID, 5) << "the last values stay";
    EXPECT_EQ(copy->m_targetDebugData[0].m_targetName, FString("target 5"));
    EXPECT_EQ(copy->m_pathDebugData.m_pathForDebugging[0].m_location, FVector(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(copy->m_behaviorDebugNodes[0].m_id, 5);
    EXPECT_EQ(copy->m_behaviorDebugProcedures[0].m_id, 10);
}

TEST_F(QPawnAIDebugDataReplicationTest, AWatchingClientGetsTheNodeListOfTheTreeTheServerRuns)
{
    StartServer(1);
    AQPawnAI* pawn = SpawnPossessed();
    UQAIBehaviorComponent* component = pawn->GetAIController()->GetBehaviorComponent();
    ASSERT_NE(component, nullptr);
    // The tree has five nodes, the two composites seq and sel and the three actions A, B and C,
    // which is where the expected count of 5 comes from. It is built before the watching starts.
    ASSERT_NE(m_builder.Build(component, nullptr, "seq(sel(A:p,B),C)"), nullptr);
    pawn->StartDebugging();
    // The component first has to tick to build the list on the server, and the list then needs
    // further frames to reach the client.
    TickFrames(4);
    ASSERT_EQ(pawn->m_behaviorDebugNodes.Num(), 5) << "built by the component's tick";
    const AQPawnAI* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->m_behaviorDebugNodes.Num(), 5);
    for (int32 i = 0; i < 5; ++i)
    {
        // Compared index by index, so the client must hold the nodes in the server's order and not
        // merely the same set.
        EXPECT_EQ(copy->m_behaviorDebugNodes[i].m_id, pawn->m_behaviorDebugNodes[i].m_id);
        EXPECT_EQ(copy->m_behaviorDebugNodes[i].m_parentID, pawn->m_behaviorDebugNodes[i].m_parentID);
        EXPECT_EQ(copy->m_behaviorDebugNodes[i].m_name, pawn->m_behaviorDebugNodes[i].m_name);
        EXPECT_EQ(copy->m_behaviorDebugNodes[i].m_color, pawn->m_behaviorDebugNodes[i].m_color);
    }
    // The first entry of the list is the action A and not the root of the tree.
    EXPECT_EQ(copy->m_behaviorDebugNodes[0].m_comment, FString("A"));
    EXPECT_EQ(copy->m_debugData.m_activeNodeID, m_builder.Action("A")->m_id) << "the running action";
    // a tree without procedures sends no procedure list: the client has the nodes only
    EXPECT_TRUE(copy->m_replicatedDebugNodes);
    EXPECT_FALSE(copy->m_replicatedDebugProcedures);
    EXPECT_FALSE(copy->m_clientHasGotBehaviorDebugData);
}

TEST_F(QPawnAIDebugDataReplicationTest, TheClientHasTheBehaviourDataOnceBothArraysArrivedInEitherOrder)
{
    StartServer(1);
    AQPawnAI* pawn = SpawnPossessed();
    TickFrames(3);
    AQPawnAI* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    // Nobody watches this pawn, so neither array has come over the network. Calling the
    // notifications by hand lets the test choose the order, here the procedures before the nodes.
    copy->OnRep_BehaviorDebugProcedures();
    EXPECT_TRUE(copy->m_replicatedDebugProcedures);
    EXPECT_FALSE(copy->m_clientHasGotBehaviorDebugData);
    copy->OnRep_BehaviorDebugNodes();
    EXPECT_TRUE(copy->m_clientHasGotBehaviorDebugData);
    // the HUD clears the two marks; the client still has the data
    copy->m_replicatedDebugNodes = false;
    copy->m_replicatedDebugProcedures = false;
    // Only the nodes arrive again after the marks were cleared. The flag stays true although the
    // procedures' mark is false, so it is kept once set and not worked out anew from the two
    // marks.
    copy->OnRep_BehaviorDebugNodes();
    EXPECT_TRUE(copy->m_clientHasGotBehaviorDebugData);
}
TEST_F(QPawnAIDebugDataReplicationTest, TheMovementRecordAndTheAppearanceCopiesOfAWatchedPawnReachTheClient)
{
    StartServer(1);
    AQPawnAI* pawn = SpawnPossessed();
    // These values go into the pawn's own fields and not into its debug record. They can reach the
    // client's record only if UpdateDebugData copies them and the copy is then replicated.
    pawn->m_spawnRuleParameters.m_seed = 31;
    pawn->m_visualDefinition.m_isFemale = true;
    pawn->m_visualDefinition.m_additionalVoiceOverString = "Hoarse";
    pawn->StartDebugging();
    // this pawn never finished spawning, so its own tick leaves the records alone
    pawn->UpdateDebugData();
    TickFrames(4);
    const AQPawnAI* copy = FindClientCopy(0, pawn);
    ASSERT_NE(copy, nullptr);
    // Checks the server's side first, so a failure further down points to the transport and not to
    // a record that was never filled.
    ASSERT_TRUE(pawn->m_debugData.m_movementDebugData.m_dataTransferedGood);
    const FQPawnDebugData& data = copy->m_debugData;
    EXPECT_TRUE(data.m_movementDebugData.m_dataTransferedGood);
    // The client is compared with the server's record instead of fixed numbers, because the record
    // holds whatever the pawn's state was when UpdateDebugData ran.
    EXPECT_EQ(data.m_movementDebugData.m_serverPawnLocation, pawn->m_debugData.m_movementDebugData.m_serverPawnLocation);
    EXPECT_EQ(data.m_movementDebugData.m_capsuleExtents, pawn->m_debugData.m_movementDebugData.m_capsuleExtents);
    EXPECT_EQ(data.m_movementDebugData.m_focusPriority, pawn->m_debugData.m_movementDebugData.m_focusPriority);
    EXPECT_EQ(data.m_spawnRuleParameters.m_seed, 31);
    EXPECT_TRUE(data.m_visualDefinition.m_isFemale);
    EXPECT_EQ(data.m_visualDefinition.m_additionalVoiceOverString, FString("Hoarse"));
    EXPECT_FALSE(data.m_rootMotionDebugData.m_isAnimMontage) << "no montage runs";
    EXPECT_FALSE(data.m_interactionSensorDebug.m_boxSensor.IsValid);
}
}  // namespace
