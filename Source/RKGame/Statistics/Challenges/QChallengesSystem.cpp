#include "Statistics/Challenges/QChallengesSystem.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "DataTable/QDataTable.h"
#include "Engine/World.h"
#include "GUI/HUD/QHUD.h"
#include "PlayerController/QPlayerController.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(UQChallengesSystem, "/Script/RKGame", CLASS_None)

// The entries themselves come with the challenge rows.
void UQChallengesSystem::Initialize(const FQChallengeData& setting, bool bServer)
{
    m_setting = setting;
    m_isServer = bServer;
    ++m_initializeCount;
    UE_LOG(LogQStatistics, Display, "UQChallengesSystem::Initialize: %d challenges from %s (%s)", setting.m_challengesDataTable ? setting.m_challengesDataTable->GetNumRows() : 0,
           setting.m_challengesDataTable ? *setting.m_challengesDataTable->GetPathName() : "None", bServer ? "server" : "client");
}

UQChallengesSystem* UQChallengesSystem::GetInstance(const UObject* worldContextObject)
{
    const UWorld* world = worldContextObject ? worldContextObject->GetWorld() : nullptr;
    if (!world)
    {
        UE_LOG(LogQChallenges, Warning, "Missing world for context item");
        return nullptr;
    }
    const AQGameReplicationInfo* gameState = Cast<AQGameReplicationInfo>(world->GetGameState());
    return gameState ? gameState->GetChallengeSystem() : nullptr;
}

void UQChallengesSystem::ShowChallengeCompletedMessage(AQPlayerController* controller, FName challengeId, int32 challengeLevel) const
{
    AQHUD* hud = controller ? controller->GetQHUD() : nullptr;
    if (!hud) return;
    hud->ShowHUDMessage(ChallengeCompletedMessageSeconds, challengeId.ToString(), FString::Printf("Level %d", challengeLevel));
}
