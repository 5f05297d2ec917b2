// AQPawnAI's debug data: the records that travel to the players who watch the pawn, their switch and
// the clients' notifications of the behaviour tree's arrays.
#include "AI/Pawns/QPawnAI.h"

#include "AI/PawnComponent/QAIDebugComponent.h"
#include "Net/UnrealNetwork.h"

void AQPawnAI::DeclareDebugDataReflection(FClassBuilder& c)
{
    c.Property("m_serverWantsBehaviorDebugData", &AQPawnAI::m_serverWantsBehaviorDebugData, CPF_Net | CPF_Transient)
        .RepNotify("OnRep_BehaviorDebugNodes");
    c.Property("m_clientHasGotBehaviorDebugData", &AQPawnAI::m_clientHasGotBehaviorDebugData, CPF_Transient);
    c.Property("m_debugData", &AQPawnAI::m_debugData, CPF_Transient);
    c.Property("m_targetDebugData", &AQPawnAI::m_targetDebugData, CPF_Transient);
    c.Property("m_pathDebugData", &AQPawnAI::m_pathDebugData, CPF_Transient);
    c.Property("m_behaviorDebugNodes", &AQPawnAI::m_behaviorDebugNodes, CPF_Transient).RepNotify("OnRep_BehaviorDebugNodes");
    c.Property("m_behaviorDebugProcedures", &AQPawnAI::m_behaviorDebugProcedures, CPF_Transient).RepNotify("OnRep_BehaviorDebugProcedures");
    c.Function("OnRep_BehaviorDebugNodes", &AQPawnAI::OnRep_BehaviorDebugNodes);
    c.Function("OnRep_BehaviorDebugProcedures", &AQPawnAI::OnRep_BehaviorDebugProcedures);
    c.Property("m_aiDebugComponent", &AQPawnAI::m_aiDebugComponent);
}

void AQPawnAI::SwitchDebugDataReplication(IRepChangedPropertyTracker& changedPropertyTracker)
{
    // only watched pawns pay for their records on the wire
    const bool watched = m_serverWantsBehaviorDebugData;
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawnAI, m_pathDebugData, watched);
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawnAI, m_debugData, watched);
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawnAI, m_targetDebugData, watched);
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawnAI, m_behaviorDebugNodes, watched);
    DOREPLIFETIME_ACTIVE_OVERRIDE(AQPawnAI, m_behaviorDebugProcedures, watched);
}

void AQPawnAI::OnRep_BehaviorDebugNodes()
{
    m_replicatedDebugNodes = true;
    if (!m_clientHasGotBehaviorDebugData) m_clientHasGotBehaviorDebugData = m_replicatedDebugProcedures;
}

void AQPawnAI::OnRep_BehaviorDebugProcedures()
{
    m_replicatedDebugProcedures = true;
    if (!m_clientHasGotBehaviorDebugData) m_clientHasGotBehaviorDebugData = m_replicatedDebugNodes;
}
