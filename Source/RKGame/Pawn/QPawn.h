// AQPawn: the base pawn of players and AI. So far what the game framework needs of it: its level as
// a player sees it, the record of who damaged it (for kill assists), the kill script event, the team
// refresh and the per-player data a player's reset clears. Damage, body parts and death come with the
// pawn core.
#pragma once

#include "Components/PrimitiveComponent.h"
#include "CoreGame/QTeamIndex.h"
#include "GameFramework/QAkAudioEnginePawn.h"

class AQPlayerController;
class AQPlayerReplicationInfo;

// One actor that damaged the pawn, with the world time of its last damage.
struct FQDamagingActorEntry
{
    TWeakObjectPtr<AActor> m_actor;
    float m_lastDamageTime = 0.0f;
};

class AQPawn : public AQAkAudioEnginePawn
{
    DECLARE_CLASS(AQPawn, AQAkAudioEnginePawn)

public:
    using Super::Super;
    static void DeclareReflection(FClassBuilder& c);

    // ---- owners and team -------------------------------------------------------------------
    AQPawn* GetQPawn() const override { return const_cast<AQPawn*>(this); }
    AQPlayerReplicationInfo* GetQPRI() const;
    // The player state's team; QTI_NoTeam without one.
    virtual QE_TeamIndex GetTeamIndex() const;
    // When the player state's team differs from the one last known (and the pawn lives), remembers
    // it and fires OnNotifyTeamChanged.
    virtual void RefreshTeam();
    // Script event after a team change.
    virtual void OnNotifyTeamChanged() {}

    // ---- level -----------------------------------------------------------------------------
    // The level this pawn has for the controller [opt]; 0 without an actor level component.
    int32 GetLevel(AQPlayerController* controller) const;
    // Forgets what was computed for the player (his level entry).
    virtual void ResetPerPlayerData(AQPlayerController* controller);

    // ---- damage and death ------------------------------------------------------------------
    virtual bool IsDead() const { return false; }
    // Current health. The pawn core keeps it in the health component; until then a plain value that
    // tests and scripts may set.
    virtual float GetHealth() const { return m_health; }
    virtual float GetMaxHealth() const { return m_maxHealth; }
    float m_health = 100.0f;
    float m_maxHealth = 100.0f;
    // Whether the pawn is down (stumbled) and not dead. So far the down flag; the ragdoll and the
    // animation graph's down weight come with the pawn core.
    bool IsDown() const { return !IsDead() && m_isFlaggedDown; }
    // The axis-aligned box of the capsule around the actor's location (a point box without a capsule).
    FBox GetCapsuleBoundingBox() const;
    // Records the actor (one entry per actor, the time of its last damage).
    void RecordDamagingActor(AActor* actor);
    const TArray<FQDamagingActorEntry>& GetDamagingActors() const { return m_damagingActors; }
    // Script event on the killer's pawn after a kill.
    virtual void OnKilledBy(AQPawn* Victim, AQPawn* Killer) {}

    bool m_isFlaggedDown = false;

protected:
    TArray<FQDamagingActorEntry> m_damagingActors;  // in order of first damage
    QE_TeamIndex m_lastKnownTeam = QTI_NoTeam;
};
