// UQAnalyticsComponent: the player controller's telemetry. It decides when a player event is due
// (a death, a class skill unlocked, the periodic player snapshot), gathers its data through
// QAnalytics and hands it to the telemetry module.
#pragma once

#include "Engine/ActorComponent.h"
#include "Engine/TimerManager.h"

class APawn;
class UDamageType;

class UQAnalyticsComponent : public UActorComponent
{
    DECLARE_CLASS(UQAnalyticsComponent, UActorComponent)

public:
    explicit UQAnalyticsComponent(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);

    // The controller got a pawn (locally controlled): the snapshot every second until one is sent,
    // then every 30 s. Nothing when the timer already runs.
    void StartSnapshotTimer();
    void OnSnapshotTimer();
    // The controller lost its pawn: stops the snapshot timer when it runs.
    void StopSnapshotTimer();
    // The local player's pawn died; the controller must be locally controlled. killerPawn and
    // damageType [opt].
    void SendPlayerDiedEvent(float damage, APawn* killerPawn, const UDamageType* damageType);
    // A class skill was unlocked; reported for remote players only (by the server).
    void SendSkillUnlockedEvent(const FString& skillName);

    const FTimerHandle& GetSnapshotTimerHandle() const { return m_snapshotTimerHandle; }

    static constexpr float FirstSnapshotInterval = 1.0f;  // seconds, looping until one is sent
    static constexpr float SnapshotInterval = 30.0f;      // seconds, re-armed after each one

    float m_analyticsPlayerSpawnTime = 0.0f;  // world time of the local controller's last pawn

private:
    FTimerHandle m_snapshotTimerHandle;
};
