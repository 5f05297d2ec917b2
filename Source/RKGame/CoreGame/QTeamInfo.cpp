#include "CoreGame/QTeamInfo.h"

#include "CoreGame/QPlayerReplicationInfo.h"
#include "GameFramework/Controller.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQTeamInfo, "/Script/RKGame", CLASS_None)

AQTeamInfo::AQTeamInfo(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    bAlwaysRelevant = true;
}

void AQTeamInfo::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_teamIndex", &AQTeamInfo::m_teamIndex, CPF_Net);
    c.Property("m_size", &AQTeamInfo::m_size, CPF_Net);
}

bool AQTeamInfo::AddPlayer(AController* controller)
{
    check(controller);
    AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(controller->PlayerState);
    check(playerState);
    ++m_size;
    UE_LOG(LogQTeamGame, Log, "AQTeamInfo::AddPlayer()  %s  new size: %d", *controller->GetName(), m_size);
    ForceNetUpdate();
    playerState->SetTeamIndex(m_teamIndex);
    return true;
}
