/*
 * Keeps a team's index, member count and shared quest records and replicates them to clients.
 * Joining or leaving changes the count and writes the index into the player's state, which is
 * where membership is read from. On a client, arriving records are applied to each player
 * controller of the same team; a controller without a player state is bound to a delegate, and
 * OnPriReplicated finishes the work later. When a team actor is destroyed on the server, a live
 * actor of the same index takes its slot.
 */
#include "CoreGame/QTeamInfo.h"

#include "CoreGame/QGameReplicationInfo.h"
#include "CoreGame/QPlayerReplicationInfo.h"
#include "CoreUObject/ObjectIterator.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "Net/UnrealNetwork.h"
#include "PlayerController/QPlayerController.h"
#include "QuestSystem/Components/QQuestStateComponent.h"
#include "RKGameModule.h"

IMPLEMENT_CLASS(AQTeamInfo, "/Script/RKGame", CLASS_None)

namespace
{
constexpr float TeamNetUpdateFrequency = 2.0f;  // per second; sizes change rarely
}

AQTeamInfo::AQTeamInfo(const FObjectInitializer& init) : Super(init)
{
    bReplicates = true;
    bAlwaysRelevant = true;
    bReplicateMovement = false;
    bNetLoadOnClient = false;
    NetUpdateFrequency = TeamNetUpdateFrequency;
    PrimaryActorTick.TickGroup = TG_DuringPhysics;
}

void AQTeamInfo::DeclareReflection(FClassBuilder& c)
{
    c.Property("m_teamIndex", &AQTeamInfo::m_teamIndex, CPF_Net);
    c.Property("m_size", &AQTeamInfo::m_size, CPF_Net);
    // The notify is named by string, so it must match the function registered as OnRep_QuestState
    // below.
    c.Property("m_questStateTeamShared", &AQTeamInfo::m_questStateTeamShared, CPF_Net).RepNotify("OnRep_QuestState");
    c.Function("OnPriReplicated", &AQTeamInfo::OnPriReplicated);
    c.Function("OnRep_QuestState", &AQTeamInfo::OnRep_QuestState);
}

void AQTeamInfo::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const
{
    Super::GetLifetimeReplicatedProps(outLifetimeProps);
    // The index goes out only with the actor's first replication, so a later change on the server
    // does not reach clients that already have the actor.
    DOREPLIFETIME_CONDITION(AQTeamInfo, m_teamIndex, COND_InitialOnly);
    DOREPLIFETIME(AQTeamInfo, m_size);
    DOREPLIFETIME(AQTeamInfo, m_questStateTeamShared);
}

void AQTeamInfo::OnRep_QuestState()
{
    if (m_questStateTeamShared.m_items.IsEmpty()) return;
    UWorld* world = GetWorld();
    for (APlayerController* controller : world ? world->GetPlayerControllers() : TArray<APlayerController*>())
    {
        AQPlayerController* player = Cast<AQPlayerController>(controller);
        if (!player) continue;
        if (player->PlayerState)
        {
            OnPriReplicated(player);
            continue;
        }
        // once: the handler unbinds itself when the player state arrives
        player->m_onPlayerStateReplicated.RemoveAll(this);
        // Removing first leaves a single binding when records arrive twice before the player state
        // does.
        player->m_onPlayerStateReplicated.AddUObject(this, &AQTeamInfo::OnPriReplicated);
    }
}

void AQTeamInfo::OnPriReplicated(AQPlayerController* pCtrl)
{
    if (!pCtrl) return;
    // Unbinding comes before the team test, so a player of another team leaves the delegate too.
    pCtrl->m_onPlayerStateReplicated.RemoveAll(this);
    if (!pCtrl->PlayerState || pCtrl->GetTeamIndex() != m_teamIndex || !pCtrl->m_questStateComponent) return;
    pCtrl->m_questStateComponent->ApplyQuestStateRecords(m_questStateTeamShared.m_items, EQQuestChangeEventType::Replication);
}

bool AQTeamInfo::AddPlayer(AController* controller)
{
    UE_LOG(LogQTeamGame, Log, "AQTeamInfo::AddPlayer()  %s  new size: %d", controller ? *controller->GetHumanReadableName() : "NULL", m_size + 1);
    check(controller);
    AQPlayerReplicationInfo* playerState = Cast<AQPlayerReplicationInfo>(controller->PlayerState);
    check(playerState);
    ++m_size;
    // Sends the new size without waiting for the regular update, which at 2 per second can be half
    // a second away.
    ForceNetUpdate();
    playerState->SetTeamIndex(m_teamIndex);
    return true;
}

void AQTeamInfo::RemovePlayer(AController* controller)
{
    UE_LOG(LogQTeamGame, Log, "AQTeamInfo::RemovePlayer()  %s", controller ? *controller->GetHumanReadableName() : "NULL");
    AQPlayerReplicationInfo* playerState = controller ? Cast<AQPlayerReplicationInfo>(controller->PlayerState) : nullptr;
    if (!playerState) return;
    playerState->SetTeamIndex(QTI_NoTeam);
    --m_size;
    ForceNetUpdate();
}

void AQTeamInfo::Destroyed()
{
    Super::Destroyed();
    UWorld* world = GetWorld();
    AQGameReplicationInfo* gameState = world ? Cast<AQGameReplicationInfo>(world->GetGameState()) : nullptr;
    // Only the server registers teams; a client's copy of the game state gets its array replicated.
    if (!gameState || !gameState->HasAuthority()) return;
    // The iterator walks the objects of the whole process, so the class default object, dying
    // actors and teams of other worlds must be filtered out. The first match wins; without one the
    // slot is not touched here.
    for (TObjectIterator<AQTeamInfo> it; it; ++it)
    {
        AQTeamInfo* other = *it;
        if (other == this || other->HasAnyFlags(RF_ClassDefaultObject) || other->IsPendingKillPending()) continue;
        if (other->GetWorld() != world || other->m_teamIndex != m_teamIndex) continue;
        gameState->SetTeam(m_teamIndex, other);
        return;
    }
}
