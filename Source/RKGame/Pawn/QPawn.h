// AQPawn: the base pawn of players and AI. So far what the game framework needs of it: its level as
// a player sees it, the record of who damaged it (for kill assists), the kill script event, the team
// refresh and the per-player data a player's reset clears. Damage, body parts and death come with the
// pawn core.
#pragma once

#include "AI/Replication/QReplicatedMovementData.h"
#include "Components/PrimitiveComponent.h"
#include "CoreGame/QTeamIndex.h"
#include "GameFramework/QAkAudioEnginePawn.h"
#include "Pawn/QS_PawnLODInfo.h"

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
    explicit AQPawn(const FObjectInitializer& init);
    static void DeclareReflection(FClassBuilder& c);
    void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const override;
    void Tick(float deltaSeconds) override;
    void BeginDestroy() override;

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

    // ---- movement replication --------------------------------------------------------------
    // Pawn movement reaches clients as compact records by one-byte slot id, through the game
    // state's movement replication handler, not through the engine's per-actor path.
    static void DeclareMovementReflection(FClassBuilder& c);
    // Server: the pawn's slot id. 255 is refused (an ensure): a pawn without a slot has no
    // replicated movement; use ReleaseReplicationID to give a slot back.
    void SetReplicationID(uint8 replicationID);
    uint8 GetReplicationID() const { return m_replicationID; }
    // Server: gives the slot id back (the handler resets it for every player, the game state takes
    // it back) and leaves the pawn without one. Nothing without an id.
    void ReleaseReplicationID();
    // The last gathered (server) or applied (client) record.
    const FQReplicatedMovementData& GetReplicatedMovementData() const { return m_replicatedMovementData; }
    // Server, before replication: compares the actor with the last record and hands the changed
    // parts to the handler. Only with the game's game state.
    void GatherCurrentMovement() override;
    // Compares the actor's movement with source; destination (equal to source on entry) takes the
    // parts that changed and inOutChangeMask their bits. False, with a warning, when destination
    // was not equal to source.
    bool CheckForNewReplicatedMovementData(const FQReplicatedMovementData& source, FQReplicatedMovementData& destination, uint8& inOutChangeMask) const;
    // The engine sends no transform of the pawn: its movement travels by slot id.
    bool ReplicatesTransformThroughChannel() const override { return false; }
    // Whether a simulated proxy still waits for its first record.
    bool IsReplicatedMovementUnset() const override;
    // Client: takes the record (the handler's record of the pawn's id) and applies it.
    void ApplyReplicatedMovement(const FQReplicatedMovementData& record);
    // Client appliers (simulated proxies).
    virtual void OnRep_ReplicationID();
    virtual void OnRep_ReplicatedLocation();
    virtual void OnRep_ReplicatedRotation();
    virtual void OnRep_ReplicatedVelocity();
    virtual void OnRep_CompressedRootMotion();
    void OnRep_ReplicatedMovement() override;
    // The id the pawn is registered under on this client; 255 when none.
    uint8 GetRegisteredReplicationID() const { return m_registeredReplicationID; }
    // The id goes to clients in the pawn's replicated properties.
    void GetMovementLifetimeReplicatedProps(TArray<FLifetimeProperty>& outLifetimeProps) const;
    // Leaves the client tables (BeginDestroy).
    void UnregisterFromMovementTables();
    // Server: a destroyed pawn gives its slot id back.
    void EndPlay(EEndPlayReason::Type reason) override;

    // Scripted moves: toward the target at constant speed (units or degrees per second) until
    // within tolerance; a new request replaces the running one.
    void InterpolateToLocation(const FVector& target, float speed);
    void InterpolateToRotation(const FRotator& target, float speed);
    bool IsInterpolatingLocation() const { return m_isInterpolatingLocation; }
    bool IsInterpolatingRotation() const { return m_isInterpolatingRotation; }
    // Per-frame steps of Tick.
    void TickRootMotion();
    void TickInterpolation(float deltaSeconds);
    // While the mesh's animation instance plays a root-motion montage.
    bool IsPlayingRootMotion() const override;
    // Starts the pending custom montage once no interpolation runs (the custom montages fill it in).
    virtual void StartPendingCustomMontage() {}

    static constexpr float InterpolationLocationTolerance = 25.0f;  // units, per axis
    static constexpr float InterpolationRotationTolerance = 5.0f;   // degrees, per axis

    // ---- level of detail -------------------------------------------------------------------
    // Twice a second, a pawn with LOD enabled picks one of six levels by the distance to the
    // nearest player's pawn and applies it to its mesh and AI controller.
    static void DeclareLODReflection(FClassBuilder& c);
    void EnablePawnLOD();
    // Switches LOD off and applies level 0.
    void DisablePawnLOD();
    // Forces a level (-1 releases); applied at once when LOD is enabled.
    void ForcePawnLOD(int32 level);
    // Stores a level's settings (0..5; others are ignored); they reach the mesh the next time the
    // level is applied. The level's AI setting is kept.
    void SetPawnLODInfo(int32 level, bool useBoneRefreshFrequency, float boneRefreshFreqency, ECollisionEnabled::Type smcCollision,
                        QE_PawnLODInfoMovementType movementType);
    // Applies a level to the mesh and the AI controller; nothing when it is the current one. A level
    // the tables do not have is refused with a warning.
    void SetPawnLODLevel(int32 level);
    // The per-frame step of Tick.
    void UpdatePawnLOD(float deltaSeconds);
    // The level the distance chooses with the current ranges (-1 when none qualifies).
    int32 ChoosePawnLODLevel(float distance) const;
    // Distance to the nearest pawn of a player controller; NoPlayerPawnDistance without one.
    float GetDistanceToNearestPlayerPawn() const;
    int32 GetCurrentPawnLOD() const { return m_currentPawnLOD; }

    static constexpr int32 NumPawnLODLevels = 6;
    static constexpr float PawnLODUpdateInterval = 0.5f;      // seconds
    static constexpr float NoPlayerPawnDistance = 100000.0f;  // units

    bool m_isPawnLODEnabled = false;
    bool m_showPawnLODDebugInfo = false;
    int32 m_currentPawnLOD = -1;
    int32 m_forcedPawnLOD = -1;  // -1: not forced
    float m_timeSinceLastPawnLODUpdate = 0.0f;
    TArray<int32> m_pawnLODRanges{0, 0, 1000, 3000, 5000, 10000};  // units, per level
    TArray<FQS_PawnLODInfo> m_pawnLODLevels{FQS_PawnLODInfo(), FQS_PawnLODInfo(), FQS_PawnLODInfo(),
                                            FQS_PawnLODInfo(), FQS_PawnLODInfo(), FQS_PawnLODInfo()};

protected:
    // ---- movement replication state --------------------------------------------------------
    FQReplicatedMovementData m_replicatedMovementData;                         // last gathered or applied
    uint8 m_replicationID = Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT;            // replicated; 255: no slot
    uint8 m_registeredReplicationID = Q_MAX_NUMBER_OF_REPLICATING_MOVEMENT;  // client: id in the tables
    bool m_isInterpolatingLocation = false;
    FVector m_interpolationTargetLocation = FVector::ZeroVector;
    float m_interpolationLocationSpeed = 0.0f;
    bool m_isInterpolatingRotation = false;
    FRotator m_interpolationTargetRotation = FRotator::ZeroRotator;  // each axis in [0, 360)
    float m_interpolationRotationSpeed = 0.0f;

protected:
    TArray<FQDamagingActorEntry> m_damagingActors;  // in order of first damage
    QE_TeamIndex m_lastKnownTeam = QTI_NoTeam;
};
