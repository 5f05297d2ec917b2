// AQTeamInfo: one team's replicated actor. The co-op game mode spawns one per team index and the
// game mode and the game state keep them by that index; the faction rule and the start choice read
// the index. AQTeamInfoPlayer is the player teams' subclass, which keeps its member count by itself.
// A team also carries the records of its team quests (m_questStateTeamShared), which its members'
// clients apply to their quests.
#pragma once

#include "CoreTypes/QTeamIndex.h"
#include "Engine/Actor.h"
#include "QuestSystem/QQuestStateArray.h"

class AController;
class AQPlayerController;

class AQTeamInfo : public AActor
{
    DECLARE_CLASS(AQTeamInfo, AActor)

public:
    explicit AQTeamInfo(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    // Server: a second live team actor of the same index takes this one's place in the game state.
    void Destroyed() override;

    // ---- membership ------------------------------------------------------------------------
    virtual void SetTeamIndex(QE_TeamIndex teamIndex) { m_teamIndex = teamIndex; }
    // Puts the controller's player into this team (the controller and its player state must exist);
    // always true.
    virtual bool AddPlayer(AController* controller);
    // Takes the controller's player out of this team; nothing without a controller or player state.
    virtual void RemovePlayer(AController* controller);
    virtual bool IsPlayerTeam() const { return false; }

    // ---- replication handlers --------------------------------------------------------------
    // Client: the team's quest records go to the quests of every player of this team; a player whose
    // player state has not arrived yet gets them when it does (OnPriReplicated).
    void OnRep_QuestState();
    // Client: the controller's player state arrived; the team's records, when it is of this team.
    void OnPriReplicated(AQPlayerController* pCtrl);

    QE_TeamIndex m_teamIndex = QTI_NoTeam;  // sent with the initial state only
    int32 m_size = 0;                       // members
    FQQuestStateArray m_questStateTeamShared;  // replicated: the records of the team's quests
};
