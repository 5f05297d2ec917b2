#include "Trait/QTrait.h"

#include "Pawn/QPawn.h"

IMPLEMENT_ENUM(QE_TraitState, "/Script/RKGame", QTS_Starting, QTS_Started, QTS_Foreground, QTS_Background, QTS_Stopped)
IMPLEMENT_CLASS(UQTrait, "/Script/RKGame", CLASS_None)

void UQTrait::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_name", &UQTrait::m_name, CPF_Edit);
    c.Property("m_shouldReplicate", &UQTrait::m_shouldReplicate, CPF_Edit);
    c.Property("m_initialReplication", &UQTrait::m_initialReplication, CPF_Edit);
    c.Property("m_endDictatedByServer", &UQTrait::m_endDictatedByServer, CPF_Edit);
    c.Property("m_supportsEarlyRestart", &UQTrait::m_supportsEarlyRestart, CPF_Edit);
    c.Property("m_disableAITargetting", &UQTrait::m_disableAITargetting, CPF_Edit);
    c.Property("m_supportsRagdoll", &UQTrait::m_supportsRagdoll, CPF_Edit);
    c.Function("IsTraitRunning", &UQTrait::IsTraitRunning);
}

AQPawn* UQTrait::GetOwningPawn() const
{
    return Cast<AQPawn>(GetOuter());
}

FQS_TraitInitialReplicationData UQTrait::CreateInitialReplicationTraitData() const
{
    FQS_TraitInitialReplicationData data;
    data.m_executionData = m_currentExecutionData;
    data.m_runtimeData = m_currentRuntimeData;
    data.m_traitName = m_name;
    return data;
}
