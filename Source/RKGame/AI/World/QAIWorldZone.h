// AQAIWorldZone: the zone actor of the AI world, spawned beside it by the game mode. It keeps the
// zone's targets: every actor the AI may sense or attack, the sources its hearing and vision sensors
// follow, the pawns among them and the targets of each team.
#pragma once

#include "CoreUObject/WeakObjectPtr.h"
#include "Engine/Info.h"

class AQAIController;
class APawn;
class UQAISensorHearingComponent;
class UQAISensorVisionComponent;

class AQAIWorldZone : public AInfo
{
    DECLARE_CLASS(AQAIWorldZone, AInfo)

public:
    using Super::Super;

    // Registers target [opt] in every list; an actor already registered only has its sensor sources
    // refreshed.
    void AddTarget(AActor* target);
    // Puts a registered target back into the hearing and vision sources (a pawn that came back).
    void RefreshSensorSources(AActor* target);
    // Removes the actor from every list of the zone (an attack target that stops being attackable).
    void RemoveTarget(AActor* target);
    void RemovePawnFromTargets(APawn* pawn);  // the same for a pawn
    bool IsTarget(const AActor* target) const;
    bool IsHearingSource(const AActor* target) const;
    bool IsVisionSource(const AActor* target) const;
    // The targets of one team (QE_TeamIndex); empty for a team without any.
    TArray<AActor*> GetTeamTargets(uint8 team) const;

    // ---- perception ----
    // The targets hostile to team (rules of engagement 3 or 4 toward their team), in registration
    // order; a team outside 0..20 is logged and answered with team 0's.
    TArray<TWeakObjectPtr<AActor>> GetAttackTargetsForTeam(int32 team) const;
    // The registered targets a player controls.
    TArray<TWeakObjectPtr<AActor>> GetPlayerControlledActors() const;
    // Lists the controller's hearing and vision sensors for the zone's noises and shared targets
    // (each once); RemoveAISensors drops them.
    void AddAISensors(const AQAIController* controller);
    void RemoveAISensors(const AQAIController* controller);
    const TArray<TWeakObjectPtr<UQAISensorHearingComponent>>& GetHearingSensors() const { return m_hearingSensors; }
    const TArray<TWeakObjectPtr<UQAISensorVisionComponent>>& GetVisionSensors() const { return m_visionSensors; }

private:
    TArray<TWeakObjectPtr<UQAISensorHearingComponent>> m_hearingSensors;
    TArray<TWeakObjectPtr<UQAISensorVisionComponent>> m_visionSensors;
    TArray<TWeakObjectPtr<AActor>> m_allTargets;
    TArray<TWeakObjectPtr<AActor>> m_hearingSources;
    TArray<TWeakObjectPtr<AActor>> m_visionSources;
    TArray<TWeakObjectPtr<APawn>> m_pawns;
    TMap<uint8, TArray<TWeakObjectPtr<AActor>>> m_teamTargets;
};
