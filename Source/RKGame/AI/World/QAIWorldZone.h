// AQAIWorldZone: the zone actor of the AI world, spawned beside it by the game mode. It lists who the
// AI may sense or attack: every registered target, the hearing and vision sensors of the registered
// AI, the players among the targets and, per team, the targets that team may attack.
//
// The lists hold weak references and never shrink: a removed or destroyed actor leaves a dead entry
// that a later addition takes over, so readers skip null entries.
#pragma once

#include "Core/Logging/LogMacros.h"
#include "CoreTypes/QTeamIndex.h"
#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/Info.h"

DECLARE_LOG_CATEGORY_EXTERN(LogQAIWorldZone, Display, All);

class AQAIController;
class APawn;
class UQAISensorHearingComponent;
class UQAISensorVisionComponent;

class AQAIWorldZone : public AInfo
{
    DECLARE_CLASS(AQAIWorldZone, AInfo)

public:
    using Super::Super;

    // One for each of the teams QTI_Team0 .. QTI_CagedZombies.
    static constexpr int32 NumTeams = static_cast<int32>(QTI_CagedZombies) + 1;

    // The zone of the AI world of worldContextObject's world; null when that world has none.
    static AQAIWorldZone* GetInstance(const UObject* worldContextObject);

    // Registers target [opt]: in the target list, its controller's sensors in the sensor lists, a
    // player's in the player list, and in the list of every team that may attack it now (its team as it
    // is now decides). Registering twice leaves one entry per list.
    void AddTarget(AActor* target);
    // Clears the actor's entries, taking the same decisions again: an actor whose team changed since it
    // was added stays in its old teams' lists until it dies.
    void RemoveTarget(AActor* target);
    void RemovePawnFromTargets(APawn* pawn);  // the same for a pawn
    // A registered target whose team changed is filed again under the teams that attack it now.
    void RefileTarget(AActor* target);
    bool IsTarget(const AActor* target) const;
    // The registered targets whose own team is team (live ones only).
    TArray<AActor*> GetTeamTargets(uint8 team) const;

    // ---- perception ----
    // The targets team may attack (rules of engagement 3 or 4), dead entries included; a team outside
    // 0..20 is logged and answered with team 0's list.
    const TArray<TWeakObjectPtr<AActor>>& GetAttackTargetsForTeam(int32 team) const;
    // The registered targets a player controlled when they were registered.
    const TArray<TWeakObjectPtr<AActor>>& GetPlayerControlledActors() const { return m_playerTargets; }
    const TArray<TWeakObjectPtr<AActor>>& GetAllTargets() const { return m_allTargets; }
    // Lists the controller's hearing and vision sensors (each once) for an AI that possesses before
    // its pawn is registered; RemoveAISensors clears them.
    void AddAISensors(const AQAIController* controller);
    void RemoveAISensors(const AQAIController* controller);
    const TArray<TWeakObjectPtr<UQAISensorHearingComponent>>& GetHearingSensors() const { return m_hearingSensors; }
    const TArray<TWeakObjectPtr<UQAISensorVisionComponent>>& GetVisionSensors() const { return m_visionSensors; }

private:
    TArray<TWeakObjectPtr<AActor>> m_allTargets;
    TArray<TWeakObjectPtr<UQAISensorHearingComponent>> m_hearingSensors;
    TArray<TWeakObjectPtr<UQAISensorVisionComponent>> m_visionSensors;
    TArray<TWeakObjectPtr<AActor>> m_attackTargetsByTeam[NumTeams];  // list i: whom team i may attack
    TArray<TWeakObjectPtr<AActor>> m_playerTargets;
};
