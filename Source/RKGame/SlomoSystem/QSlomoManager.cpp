#include "SlomoSystem/QSlomoManager.h"

#include "CoreGame/QGameReplicationInfo.h"

IMPLEMENT_CLASS(UQSlomoManager, "/Script/RKGame", CLASS_None)

void UQSlomoManager::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_gameReplicationInfo", &UQSlomoManager::m_gameReplicationInfo, CPF_Transient);
}
