#include "CoreGame/QPlayerReplicationInfo.h"

#include "Net/UnrealNetwork.h"

IMPLEMENT_CLASS(AQPlayerReplicationInfo, "/Script/RKGame", CLASS_None)

void AQPlayerReplicationInfo::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_teamIndex", &AQPlayerReplicationInfo::m_teamIndex, CPF_Net);
    c.Property("m_hostileState", &AQPlayerReplicationInfo::m_hostileState, CPF_Net);
}

void AQPlayerReplicationInfo::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    DOREPLIFETIME(AQPlayerReplicationInfo, m_teamIndex);
    DOREPLIFETIME(AQPlayerReplicationInfo, m_hostileState);
}
